/** @file TreeSectionFuzz.cpp Feeds arbitrary bytes to the map's tree section reader, then steps and writes the trees. */
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

/// Two tree kinds and grass, made once.
CTreeManager& types()
{
    // The lambda runs on the first call only. The manager is never deleted, so the returned
    // reference stays valid for the whole run.
    static CTreeManager* manager = [] {
        auto* m = new CTreeManager;
        const char* text = "<root><object name=\"TreesTypes\"><object name=\"a\"><integer name=\"type\" value=\"0\" />"
                           "<integer name=\"GameId\" value=\"1\" /></object><object name=\"b\"><integer name=\"type\" "
                           "value=\"2\" /><integer name=\"GameId\" value=\"4\" /></object></object></root>";
        // The attribute tree is built with this local pool, so it is destroyed below before the
        // pool goes out of scope.
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = OIP::loadAttributeTree(text, uint32_t(std::strlen(text)), pool);
        m->loadTypes("", "", root);
        OIP::destroyTree(root);
        return m;
    }();
    return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Called for its effect alone: the container is not handed the manager, yet the types must be
    // loaded before the section is read.
    types();
    CTreeContainer trees(nullptr);
    map::ByteStream s{data, size, 0};
    trees.readSection(s);
    // A truncated section must leave the cursor at or before the end of the input.
    if (s.position > size) __builtin_trap();
    trees.applyExplosion(Vector3(10, 0, -10), 50.0f, true, true);
    trees.update(0.5f);
    MemoryBuffer out;
    trees.writeSection(out);
    return 0;
}
