/** @file MessageBox.h A blocking notice to the user, or a line on stderr when nobody can see one. */
#pragma once

#include <string_view>

namespace plat {

/** True when a window system is there to show a box (not under offscreen/dummy drivers or without DISPLAY). */
bool hasDisplay();

/**
 * Shows title and text in a modal box and waits for the user. Without a display
 * (CI, tests, a terminal session) it prints "title: text" to stderr and returns at
 * once, so headless runs never block.
 */
void messageBox(std::string_view title, std::string_view text);

} // namespace plat
