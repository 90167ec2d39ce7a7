-- A mission that asks the level and the game what it may: state, players, support, saves, timers.
mission = {}
function mission.Init()
  tl_set_state(2)
  tl_set_my_player(0)
  set_cannon_attack_player(0, 3)
  tl_set_support_count(1, 0, 2)
  local n = get_cannon_attack_player(0)
  local p = tl_get_random_param("strength")
  pcall(tl_save_game, "../outside")
  tl_save_game("fuzz")
  add_timer("ticks = (ticks or 0) + 1", 1, 2)
end
function mission.update(t)
  if t > 2 then tl_set_state(2) end
  return 0
end
