/** @file AppLuaGlobals.h The application's global functions for every Lua script of the game. */
#pragma once

namespace ScriptMgr {
class ScriptManager;
}

/**
 * Registers show_overlay, hide_overlay, set_pause, is_paused, toggle_pause, show_main_menu,
 * save_visible_overlays (into the debug output folder only), set_background_enabled, set_sndfx_enabled,
 * crash_app, log_message, get_string, get_text, is_msg_box_ht_visible and sl_on_skill_success.
 * A bad argument is a Lua error naming the function.
 */
void RegisterApplicationLuaGlobals(ScriptMgr::ScriptManager& scripts);
/// Registers FinishTacticLevel: the start-up does it last, once the start mode is carried out.
void RegisterFinishTacticLevel(ScriptMgr::ScriptManager& scripts);
