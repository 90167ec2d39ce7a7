/** @file AreaFileFuzz.cpp Arbitrary bytes as a map's area file: loaded, asked for points and rastered as the arrange shading. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/attr/AttrXml.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string bytes;
    bytes.assign(reinterpret_cast<const char*>(data), size);
    Attr::setResourceReader([](const std::string&, std::string& out) {
        out = bytes;
        return true;
    });
    TLArrangeAreaManager manager;
    manager.loadAreas("fuzz.arr", nullptr);
    manager.addDefaultAreas(64, 64, 48, 48);
    for (const TLArrangeArea* area : manager.getContainer().getAreas("")) {
        (void)area->contains(area->getX(), area->getY());
        (void)area->containsCircle(area->getX(), area->getY(), 4.0f);
    }
    manager.showAreas("attack", 64, 64);
    manager.update();
    Attr::setResourceReader(nullptr);
    return 0;
}
