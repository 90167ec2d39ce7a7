-- The orders bar of the panel sample (data/Interface/Overlays/gamepanels.overlay): each state of the
-- bar names one of these functions, which set the buttons it shows with
-- set_button(index, material base name, tool-tip key, command); an empty command greys a button out.

function orders_main()
    set_button(0, "button", "ids_orders_move", "move")
    set_button(1, "button", "ids_orders_attack", "attack")
    set_button(2, "button", "ids_orders_formation", "formations")
end

function orders_formations()
    set_button(0, "button", "ids_orders_line", "line")
    set_button(1, "button", "ids_orders_column", "column")
    set_button(2, "button", "ids_orders_wedge", "")
    set_button(3, "button", "ids_orders_back", "back")
end
