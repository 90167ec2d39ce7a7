/** @file WeaponDataTest.cpp The shipped weapon tables, their effects, sounds and craters: everything they name is there. */
#include "units/weapons/GunsManager.h"

#include "app/media/SoundFxFiles.h"
#include "core/attr/AttrXml.h"
#include "engine/factory/EnumTables.h"
#include "support/LogCapture.h"
#include "units/core/UnitRows.h"
#include "units/weapons/ShotTestSupport.h"
#include "units/ShippedData.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace shottest;

namespace {

// Points into the source tree given at build time, so these tests read the real data files; the
// trailing slash lets callers append relative paths directly.
const std::string kData = std::string(TARNVALE_SOURCE_DIR) + "/data/";

using shipped::fileText;

// A script counts as present only at LuaScripts/X/X.lua, with folder and file sharing the name.
bool hasScript(const std::string& name) { return std::filesystem::exists(kData + "LuaScripts/" + name + "/" + name + ".lua"); }

/// The shipped weapon tables, loaded as the start-up loads them.
class ShippedWeapons : public Firing {
protected:
    // The base battle is set up first with its own small tables, which are then replaced by the
    // shipped ones. The order matters: drop the manager, copy the files, rescan, load, rebind the
    // enums, and only then build the new manager.
    void SetUp() override
    {
        Firing::SetUp();
        // The manager was built over the test's parameter tree, so it goes before that tree is
        // replaced, as in Armoury::reloadTables().
        guns.reset();
        // Under a name of its own: the parameter loader looks for bare names first, and the battle wrote its own.
        std::filesystem::copy_file(kData + "xmlFiles/GameParams.xml", folder + "/ShippedGameParams.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        // The textures land flat in the test folder, under their file names alone.
        for (const auto& entry : std::filesystem::directory_iterator(kData + "Textures/Particles"))
            std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        // Has to follow the copies, so that the archive's listing includes the files just added.
        vfs.rescanArchive(folder);
        LoadGameParams(folder + "/ShippedGameParams.xml");
        RebindGameParamEnums(GetGameParams());
        guns = std::make_unique<GunsManager>(GetGameParams());
        media = Attr::parseXmlText(fileText(kData + "xmlFiles/mediacfg.xml").c_str());
    }
    /// True when the sound is configured and its first variant's file is there.
    bool hasSound(const std::string& name) const { return shipped::soundShipped(media, name); }
    // Filled at the end of SetUp(); hasSound() looks names up in it.
    AttrHolder media;
};

}  // namespace

TEST_F(ShippedWeapons, EveryWeaponFiresAKnownAmmunitionWithEverythingItNames)
{
    // Guards against a table that loaded empty or nearly so, over which the loop below would pass
    // without checking anything.
    ASSERT_GE(guns->recoilCount(), 10u);
    ASSERT_GE(guns->ammoCount(), 10u);
    const OIP::IAttribute* recoils = GetGameParams()->findChild("Recoils");
    for (uint32_t i = 0; i < recoils->childCount(); ++i) {
        // Goes from the table's row to the manager by name, so a row the manager did not take in
        // shows up as null.
        const RecoilParams* r = guns->getRecoil(recoils->childAt(i)->name().c_str());
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(r->name);
        EXPECT_TRUE(r->valid);
        const AmmoParams* a = guns->getAmmo(r->ammo);
        // An assertion rather than an expectation, because the lines below dereference the record.
        ASSERT_NE(a, nullptr) << r->ammo;
        EXPECT_TRUE(a->valid);
        EXPECT_GE(a->getDamageType(), 0) << a->name;
        EXPECT_GE(a->type, 0) << a->name;
        EXPECT_GT(r->rateOfFire, 0.0f) << "every shipped weapon has a rate of fire";
        EXPECT_LE(r->getMinYAngle(), r->getMaxYAngle());
        EXPECT_LE(a->veloMin, a->veloMax);
        // An empty name means the weapon has no such effect and is skipped; only names that are
        // given must lead to a script.
        for (const std::string& effect : {a->exploFxName, a->traceFxName, a->tracerFxName, r->fxName}) {
            if (!effect.empty()) {
                EXPECT_TRUE(hasScript(effect)) << effect;
            }
        }
        for (const std::string& sound : {r->shotSoundFx, r->exploSoundFx}) {
            if (!sound.empty()) {
                EXPECT_TRUE(hasSound(sound)) << sound;
            }
        }
    }
    // The weapons other parts ask for by name.
    for (const char* name : {"rifle", "soldier_grenade", "DefAirBomb", "TestExplosion"}) EXPECT_TRUE(guns->hasRecoil(name)) << name;
}

TEST_F(ShippedWeapons, SquadsFindTheWeaponsTheirRowsName)
{
    const OIP::IAttribute* units = GetGameParams()->findChild("Units");
    ASSERT_NE(units, nullptr);
    for (uint32_t i = 0; i < units->childCount(); ++i) {
        // Units without the key give an empty string and are passed over, since not every unit
        // carries a weapon.
        const std::string weapon = unitrow::getStringOr(units->childAt(i), "WeaponParams");
        if (!weapon.empty()) {
            EXPECT_TRUE(guns->hasRecoil(weapon)) << units->childAt(i)->name().c_str() << ": " << weapon;
        }
    }
}

TEST_F(ShippedWeapons, TheExplosionsFallBacksAreThere)
{
    // These names are listed by hand, as no weapon row has to mention them.
    for (const char* effect : {"GroundExplo", "FireExplo", "CraterSmoke", "MGunShot3", "Tracer", "Sparks", "Splash"})
        EXPECT_TRUE(hasScript(effect)) << effect;
    for (const char* sound : {"SmallExplosion", "MediumExplosion", "BigExplosion", "BulletHit", "Ricochet"})
        EXPECT_TRUE(hasSound(sound)) << sound;
    for (const char* crater : {"zHole1.dds", "zHole2.dds", "zHole3.dds"})
        EXPECT_TRUE(std::filesystem::exists(kData + "Textures/Decals/" + crater)) << crater;
    EXPECT_TRUE(std::filesystem::exists(kData + "Misc/Explo.xml"));
}

TEST_F(ShippedWeapons, TheShippedEffectsBuildTheirSystems)
{
    // Every script of the game's own folder, under its bare name in the test's folder (effects import each other).
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kData + "LuaScripts")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        const std::string file = entry.path().string() + "/" + name + ".lua";
        // A folder without a script of its own name is no effect and is skipped.
        if (!std::filesystem::exists(file)) continue;
        script(name, fileText(file));
        names.push_back(name);
    }
    // Capturing begins after the copying, so the count below covers only the building of the
    // systems.
    LogCapture log;
    auto& particles = *dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager());
    for (const char* name : {"GroundExplo", "FireExplo", "CraterSmoke", "ShellExplo", "GrenadeExplo", "Tracer", "ShellTrail",
                             "Sparks", "Splash"}) {
        // Asked for by its path with backslashes, although the script was stored under its bare
        // name; the "Tracer" request further down uses the bare form, so both spellings must
        // resolve.
        auto* system = dynamic_cast<AdvParticleSystemContainer*>(effects->createParticleSystem(std::string("LuaScripts\\") + name + "\\" + name + ".lua"));
        // The cast gives null both when nothing was made and when the result is another kind of
        // system, so this covers either case.
        ASSERT_NE(system, nullptr) << name;
        EXPECT_FALSE(system->subSystems().empty()) << name;
    }
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    // The tracer system is a tracer sub-system the shot manager can emit into.
    auto* tracers = dynamic_cast<AdvParticleSystemContainer*>(effects->createParticleSystem("Tracer"));
    ASSERT_NE(tracers, nullptr);
    EXPECT_NE(tracers->subSystems().front()->tracer, 0);
    EXPECT_NE(tracers->emitParticle(), nullptr);
    // Nine systems from the loop and the second Tracer make ten, so none of them may have left the
    // live list.
    EXPECT_GE(particles.liveSystems().size(), 10u);
}
