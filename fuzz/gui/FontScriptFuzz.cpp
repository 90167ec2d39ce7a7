/** @file FontScriptFuzz.cpp Font definitions from any bytes, then text measured with the first small fonts. */
#include <cstdint>

#include "gui/drawing/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gui_elements::FontManager fonts;
    DataChunk chunk(reinterpret_cast<const char*>(data), static_cast<int>(size));
    fonts.parseFontScript(chunk, "fuzz.font");
    // Rasterising is costly: a few fonts of modest sizes are enough to reach the packing code.
    int measured = 0;
    for (const char* name : {"Verdana10", "Small", "A", "B"}) {
        gui_elements::Font* f = fonts.getFont(name);
        if (!f || f->m_pointSize > 48 || f->m_pageSize > 512 || ++measured > 2) continue;
        int w = 0, h = 0;
        f->measureText(u"Ab\tW\u0416", w, h);
    }
    return 0;
}
