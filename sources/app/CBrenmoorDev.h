/** @file CBrenmoorDev.h The shell's side of the developer tools: key dispatch, overlay, console and automatic tests. */
#pragma once

#include <string>

namespace input_events {
struct KeyEvent;
}

/// Every key event of the input: the interface, the console, the camera, the level and the hot keys.
void DevTools_OnKey(input_events::KeyEvent& event);
/// The developer lines over the drawn scene.
void DevTools_DrawOverlay();
/// Runs the automatic tests; 0 when all passed, else 1.
int DevTools_RunAutoTests(const std::string& testName, const std::string& additionalName);
/// Makes the console (when `showConsole` is set) with its files read, or deletes it.
void DevTools_CreateConsole(bool loadFiles);
void DevTools_DestroyConsole();
