-- The names in the message log and in the game's message boxes are links: a city's calls
-- sl_game_msg_log_on_city_name_click with the city's key name, a person's
-- sl_game_msg_log_on_person_name_click with his id. A click takes the player's eye there; a
-- name the campaign no longer knows (a city of another map, a person dismissed since) does nothing.

function sl_game_msg_log_on_city_name_click(name)
    if SLLevel == nil or type(name) ~= "string" then return end
    local city = sl_get_city(name)
    if city == nil then return end
    SLLevel:move_camera_to(city:get_pos())
end

-- Only the player's own persons are selected: another nation's he may look at, not command.
function sl_game_msg_log_on_person_name_click(id)
    if SLLevel == nil or SLPersMan == nil or type(id) ~= "number" then return end
    local person = SLPersMan:get_person(id)
    if person == nil then return end
    local pos = person:get_pos()
    if pos == nil then return end
    SLLevel:move_camera_to(pos)
    if person:get_player_id() == SLLevel:get_my_player_num() then
        SLLevel:get_my_player():select_person(person, false)
    end
end
