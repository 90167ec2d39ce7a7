/** @file Clipboard.cpp The clipboard through SDL's video subsystem. */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace plat {

std::string getClipboardText()
{
    // The clipboard belongs to the video subsystem; without it there is nothing to read.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return std::string();
    char* text = SDL_GetClipboardText();
    if (!text) return std::string();
    std::string result(text);
    SDL_free(text);
    return result;
}

bool setClipboardText(const std::string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace plat
