/** @file ShellTextsFuzz.cpp Texts the shell reads from profiles and scripts: stored video modes, number lists, file names. */
#include "app/shell/DisplayModes.h"
#include "app/shell/ShellText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::wstring wide(text.begin(), text.end());
    int w = -1, h = -1, r = -1;
    if (displaymodes::ParseVideoModeText(wide, w, h, r)) {
        // A mode read back is a real size and writes back to a text that reads the same.
        if (w <= 0 || h <= 0 || r < 0) std::abort();
        int w2 = -1, h2 = -1, r2 = -1;
        if (!displaymodes::ParseVideoModeText(displaymodes::VideoModeText(w, h, r), w2, h2, r2) || w2 != w || h2 != h ||
            r2 != r)
            std::abort();
    }
    std::vector<float> floats;
    shelltext::ParseFloats(text, floats, " ,");
    std::vector<int> ints;
    shelltext::ParseInts(text, ints, " ,");
    std::string path;
    if (shelltext::DebugOutputPath(text, path)) {
        // Whatever a script names stays one plain file in the debug folder.
        if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos || text == "..") std::abort();
    }
    return 0;
}
