/** @file WindowEvents.h The game window's message loop: SDL's events as the few window messages the shell reacts to. */
#pragma once

namespace plat {

namespace input {
class InputSystem;
}

/// The window messages of the shell's loop.
enum class WindowMessage {
    None,              ///< an event the shell does not act on (input events were already handed on)
    Close,             ///< the window was closed or the process asked to quit
    Activate,          ///< the window gained the keyboard focus
    Deactivate,        ///< the window lost it
    Escape,            ///< the Escape key went down (videos are skipped with it)
    ToggleFullscreen,  ///< Alt+Enter: windowed / full screen
    Resized,           ///< the client area changed size
};

/**
 * Takes the next event off the queue (`wait`: blocks until there is one; else false when the
 * queue is empty). Keyboard, mouse and focus events also go to `input`, when given, so the
 * devices see them in order, but for the Return of Alt+Enter, which the window's switch takes;
 * the answer is the message the event means to the window.
 */
bool nextWindowMessage(WindowMessage& message, bool wait, input::InputSystem* input);

}  // namespace plat
