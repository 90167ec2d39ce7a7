/** @file EffectFileFuzz.cpp Effect descriptions and effect text from arbitrary bytes: refused or read, never a crash. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/Effect.h"
#include "platform/gfx/EffectNullDevice.h"
#include "render/effects/EffectFile.h"
#include "render/device/RenderLog.h"

namespace {
/** Includes answer with a tiny file, or with the input itself to provoke cycles. */
class FuzzInclude : public gfx::EffectInclude {
public:
    // Keeps a reference, not a copy, so the string passed in must outlive this object.
    explicit FuzzInclude(const std::string& self) : self_(self) {}
    bool open(const std::string& name, std::string& text) override
    {
        // Text that includes "self.fxh" receives itself again, so the include handling has to end
        // the recursion on its own.
        if (name == "self.fxh") { text = self_; return true; }
        if (name == "small.fxh") { text = "float4 vSmall;\n"; return true; }
        return false;
    }
private:
    const std::string& self_;
};
} // namespace

// Feeds the same text to two readers in turn: first as an effect description, then as effect
// source that is compiled and, if accepted, run through its passes on a null device.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    rend::setLogWatcher([](const char*, const std::string&) {});
    // "Extra.ofx" also answers with the input, so a description can refer back to its own text;
    // other names fail to open.
    rend::Effect::setFileReader([&text](const std::string& name, std::string& out) {
        if (name == "Extra.ofx") { out = text; return true; }
        return false;
    });
    {
        rend::Effect e;
        e.parse("Fuzz", "Fuzz.ofx", text);
        // Decodes the last permutation, 7 of 8. The test for zero comes first because there is no
        // last one to decode in an empty set.
        if (e.permutationCount() > 0 && !e.techs().empty()) e.decode(e.permutationCount() - 1);
    }
    gfx::EffectNullDevice device;
    gfx::EffectPool pool;
    FuzzInclude include(text);
    std::string errors;
    auto fx = gfx::Effect::create(&device, text, "fuzz.fx", {{"INSTANCING", "1"}}, &include, &pool, errors);
    if (fx) {
        unsigned passes = 0;
        // begin fills in the pass count and runs only once a technique is set. end follows a
        // successful begin, just as endPass follows a successful beginPass.
        if (fx->setTechnique(fx->findNextValidTechnique(0)) && fx->begin(&passes, 0)) {
            for (unsigned p = 0; p < passes; ++p)
                if (fx->beginPass(p)) { fx->commitChanges(); fx->endPass(); }
            fx->end();
        }
    }
    rend::Effect::setFileReader(nullptr);
    rend::setLogWatcher(nullptr);
    return 0;
}
