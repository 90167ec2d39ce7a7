/** @file WindowEvents.cpp SDL events turned into window messages. */
#include "platform/WindowEvents.h"

#include "platform/input/InputSystem.h"

#include <SDL.h>

namespace plat {

bool nextWindowMessage(WindowMessage& message, bool wait, input::InputSystem* input)
{
    message = WindowMessage::None;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event event;
    if (!(wait ? SDL_WaitEvent(&event) : SDL_PollEvent(&event))) return false;
    // The window's accelerator takes its keystroke: the Return of Alt+Enter is no key of the game's
    // (its release is then that of a key the devices never saw go down), or it would also answer the
    // dialog or type into the line the switch was made over.
    const bool accelerator = event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                             (event.key.keysym.mod & KMOD_ALT);
    if (input && !accelerator) input->handleSdlEvent(event);
    switch (event.type) {
    case SDL_QUIT:
        message = WindowMessage::Close;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: message = WindowMessage::Close; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: message = WindowMessage::Activate; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: message = WindowMessage::Deactivate; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: message = WindowMessage::Resized; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) message = WindowMessage::Escape;
        // The accelerator of the window: Alt+Enter switches between window and full screen.
        if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT))
            message = WindowMessage::ToggleFullscreen;
        break;
    default:
        break;
    }
    return true;
}

}  // namespace plat
