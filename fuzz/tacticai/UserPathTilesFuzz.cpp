/** @file UserPathTilesFuzz.cpp Feeds arbitrary bytes as a map file's "UserPathTiles" element to the path map, then builds with them. */
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "core/attr/XmlParsing.h"
#include "tacticai/path/PathMapSources.h"
#include "tacticai/path/TacticPassabilityMap.h"

namespace {

/// Level ground of 8 × 8 tiles with a low corner, so some cells start closed.
class FlatLandscape : public AI::Path::PathLandscape {
public:
    float getTileSize() const override { return 32; }
    int getFullWidth() const override { return 8; }
    int getFullHeight() const override { return 8; }
    int getInnerWidth() const override { return 6; }
    int getInnerHeight() const override { return 6; }
    Vector3 getVertex(int c, int r) const override { return Vector3(c * 32.0f, c + r < 3 ? 20.0f : 100.0f, -r * 32.0f); }
    bool isInsideInnerArea(int c, int r) const override { return c > 1 && r > 1 && c < 7 && r < 7; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    std::string error;
    if (!core::parseXml(doc, text.c_str(), &error)) return 0;
    static FlatLandscape land;
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.loadUserTiles(doc.RootElement(), "fuzz.xml");
    holder.build();
    holder.addUserTiles(Vector3(100, 0, -100), 64, 1, 2);
    TiXmlElement saved("UserPathTiles");
    holder.saveUserTiles(saved);
    holder.rebuild();
    return 0;
}
