/** @file LevelScriptFunctions.h The level's mission script functions in the script function registry. */
#pragma once

/**
 * The Lua globals end_mission (code), restart_mission, store_xp_for_player, fade_out,
 * add_mission_task (id, text key, kind), set_mission_task_completed (id, experience),
 * set_mission_task_failed (id), is_mission_task_completed (id), set_mission_timer (name) and
 * show_stats are registered by name before the main entry; the start-up's script functions bind
 * them. Each does nothing (or answers false) without a running level. The answer is whether they
 * are all registered; a reference keeps them linked.
 */
bool LevelScriptFunctionsRegistered();
