/** @file Clipboard.cpp The clipboard through SDL. */
#include "platform/Clipboard.h"

#include <SDL_clipboard.h>
#include <SDL_stdinc.h>

namespace plat {

std::string getClipboardText()
{
    if (!SDL_HasClipboardText()) return std::string();
    char* text = SDL_GetClipboardText();
    if (!text) return std::string();
    std::string result(text);
    SDL_free(text);
    return result;
}

bool setClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

}  // namespace plat
