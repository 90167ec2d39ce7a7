/** @file CurveFileFuzz.cpp Movement curve files from arbitrary bytes: refused or read, never an overread. */
#include <cstddef>
#include <cstdint>

#include "render/model/Animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCurve curve("fuzz.crv", 12.5f);
    if (curve.read(data, size)) {
        for (int32_t i = 0; i < curve.getKeyCount(); ++i) (void)curve.getKeyMatrix(i);
        if (curve.getKeyCount() <= 0) __builtin_trap();
    }
    return 0;
}
