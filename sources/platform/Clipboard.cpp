/** @file Clipboard.cpp The clipboard through SDL's video subsystem. */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace plat {

bool setClipboardText(const std::string& text)
{
    // The clipboard belongs to the video subsystem; without it there is nothing to write to.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool getClipboardText(std::string& out)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    out = text;
    SDL_free(text);
    return true;
}

} // namespace plat
