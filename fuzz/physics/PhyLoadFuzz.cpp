/** @file PhyLoadFuzz.cpp Physics description files from arbitrary bytes: load, build every body, step once. */
#include "core/config/CVar.h"
#include "core/maths/Matrix.h"
#include "physics/game/PhysicManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

Physics::PhysicManager& manager()
{
    static std::unique_ptr<Physics::PhysicManager> physics = [] {
        // A small body pool keeps start-up quick; running out of bodies is one of the paths worth feeding.
        if (CVar* bodies = CVar_Find("w_maxNumBodies")) bodies->setFromText("32");
        return std::make_unique<Physics::PhysicManager>();
    }();
    return *physics;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Physics::PhysicManager& physics = manager();
    if (physics.loadPhysicBytes("fuzz", data, size)) {
        const OIP::IAttribute* root = physics.getDescription("fuzz");
        const OIP::IAttribute* bodies = root ? root->findChild("Bodies") : nullptr;
        const uint32_t count = bodies ? bodies->childCount() : 0;
        for (uint32_t i = 0; i < count && i < 64; ++i) {
            const std::string spec = std::string("fuzz\\") + bodies->childAt(i)->name().c_str();
            physics.createPhysicObject(spec, "", Vector3(1.0f, 2.0f, 3.0f), Matrix3::identity(), 0);
        }
        physics.update(1.0f / 30.0f);
    }
    physics.clearLevel();
    physics.unloadPhysicFiles();
    return 0;
}
