/** @file AppLuaGlobals.h The application's global functions for every Lua script of the game. */
#pragma once

namespace ScriptMgr {
class ScriptManager;
}

/**
 * Registers show_overlay, hide_overlay, set_pause, is_paused, toggle_pause, show_main_menu, exit_from_game,
 * save_visible_overlays (into the debug output folder only), set_background_enabled, set_sndfx_enabled,
 * crash_app, log_message, get_string, get_text, is_msg_box_ht_visible, sl_on_skill_success and quit.
 * A bad argument is a Lua error naming the function. exit_from_game and quit end the game, and crash_app
 * crashes a developer's, only from Lua the game or its developer runs (engine/script/TrustedRun.h).
 */
void RegisterApplicationLuaGlobals(ScriptMgr::ScriptManager& scripts);
/// Registers FinishTacticLevel: the start-up does it last, once the start mode is carried out.
void RegisterFinishTacticLevel(ScriptMgr::ScriptManager& scripts);
