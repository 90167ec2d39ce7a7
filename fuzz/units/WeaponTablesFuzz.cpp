/** @file WeaponTablesFuzz.cpp Feeds arbitrary parameter trees to the weapon tables, then prepares and flies a shot of every weapon. */
#include "core/attr/OIPLoader.h"
#include "engine/factory/EnumRegistry.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// The input becomes a parameter tree from which the weapon tables are built, and each child name
// under "Recoils" is looked up in them to make shot parameters. Invalid parameters must be refused
// by the shot manager, while valid ones are aimed and fired. The shots then fly together for a few
// steps, and those left must still have their ammo record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(data, uint32_t(size), pool);
    if (!root) return 0;
    RebindGameParamEnums(root);
    {
        // The inner scope destroys the shots and then the tables before destroyTree takes the tree
        // they were built from.
        GunsManager guns(root);
        CShotManager shots;
        const OIP::IAttribute* recoils = root->findChild("Recoils");
        // Without a "Recoils" child the condition is false at once and nothing is fired.
        for (uint32_t i = 0; recoils && i < recoils->childCount(); ++i) {
            const RecoilParams* recoil = guns.getRecoil(recoils->childAt(i)->name().c_str());
            if (!recoil) continue;
            ShotParams p(nullptr, recoil, Vector3(0, 150, 0), Vector3(1, 0.5f, 0), Vector3(300, 100, 0), ShotModifiers());
            // A valid record has both of its records, and they hold only finite numbers.
            if (p.isValid() && (!p.ammo || !p.recoil || !std::isfinite(p.ammo->veloMax) || !std::isfinite(recoil->rateOfFire)))
                __builtin_trap();
            if (!p.isValid()) {
                if (shots.createShot(p)) __builtin_trap();  // never flies
                continue;
            }
            p.applyDispersion(0.5f, Vector3(20, 20, 20));
            p.aimLob();
            BallisticLaunchVelocity(p.start, p.target, p.ammo->veloMax, recoil->getMinYAngle(), recoil->getMaxYAngle());
            BallisticLaunchSpeed(p.start, p.target, p.velocity);
            shots.createShot(p);
        }
        // At most 20 steps of 1/30 s, about 0.67 s of flight, ending sooner once no shot remains.
        for (int step = 0; step < 20 && shots.getShotCount() > 0; ++step) shots.update(1.0f / 30.0f);
        for (const CShot* s : shots.getShots())
            if (s->getParams().ammo == nullptr) __builtin_trap();
    }
    OIP::destroyTree(root);
    return 0;
}
