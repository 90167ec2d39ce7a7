/** @file MaterialScriptFuzz.cpp The material script reader from any bytes. */
#include <cstdint>

#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"

// Runs the input through the serializer of a manager built anew for each input. A
// MaterialScriptError counts as an ordinary refusal, while an exception of another type escapes
// and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gui_elements::MaterialManager manager;
    manager.init();
    DataChunk chunk(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        manager.serializer().parseScript(chunk, "fuzz.mat");
    } catch (const gui_elements::MaterialScriptError&) {
    }
    // Reached after a refused script too, so cloning is also tried on a manager left half filled.
    if (gui_elements::Material* m = manager.getMaterial("BaseWhite")) (void)m->clone(std::string());
    return 0;
}
