-- The right orders panel of the battle (data/Interface/Overlays/tl_hud.overlay). Each unit state of the
-- panel names one of these functions when it is entered; a function lays out the panel's numbered
-- buttons with set_button(index, material base name, tool-tip key, command). The panel is built
-- without numbered buttons for now, so the functions set nothing: its four order buttons are fixed.

function activate_common() end
function activate_common_patrol() end
