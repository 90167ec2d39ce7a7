/** @file MapDressingFuzz.cpp Feeds arbitrary bytes to the readers of the map's decorations and fog sheets. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "StrategicLevel/map/decor/CStrategicObjectSet.h"
#include "StrategicLevel/map/fog/SLFogLayers.h"

namespace {

// Every object of a tree hangs under its parent and names it as its parent.
void checkTree(const CStrategicBaseObject& object, int depth)
{
    if (depth > 64) __builtin_trap();
    for (const auto& child : object.children) {
        if (child->parent != &object) __builtin_trap();
        checkTree(*child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
#if MAP_DRESSING == 1
    CStrategicObjectSet set;
    std::string why;
    if (!set.loadText(text, why) && why.empty()) __builtin_trap();  // a refusal says why
    for (const auto& [name, object] : set.objects()) {
        if (name.empty() || object->name != name) __builtin_trap();
        checkTree(*object, 0);
        const Vector3 at = set.getWorldPosition(name);
        (void)at;
    }
#else
    SLFogLayers fog(nullptr);
    fog.loadText(text);
    for (int i = 0; i < fog.getLayerCount(); ++i)
        if (fog.getLayer(i).skyFog) __builtin_trap();  // no render object without a scene
#endif
    return 0;
}
