/** @file AircraftContentTest.cpp The aircraft and the balloon of data/: rows, descriptions, ports, weapons, bodies, figures, sounds, effects. */
#include "units/air/AirDataSupport.h"

#include "units/ShippedData.h"

#include "app/media/SoundFxFiles.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "engine/factory/EnumRegistry.h"
#include "render/device/MovableNode.h"
#include "render/model/Animation.h"
#include "render/objects/SkinnedRenderObject.h"
#include "support/LogCapture.h"
#include "units/core/UnitRows.h"
#include "units/weapons/TLCannonRecoilUnit.h"
#include "world/particles/ParticleManager.h"

#include <fstream>
#include <sstream>

using namespace airtest;
using shipped::fileText;
using shipped::soundShipped;

namespace {

// Runs against the shipped data through the AirData fixture, adding a way to list a unit's parts
// by type. The tests share no state beyond what that fixture sets up: one goes row by row through
// the aircraft, one follows the support names from the configuration to their rows, and one brings
// a plane down and watches its effects.
class AircraftContent : public AirData {
protected:
    // Copies the filter's result into a std::vector, so callers can check its size and loop over
    // it. The pointers are borrowed from the unit's tree, and the vector is empty when no part has
    // the type.
    static std::vector<TLBaseUnit*> subUnitsOf(TLBaseUnit* unit, int type)
    {
        SubUnitsFilter filter;
        filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
        filter.unitType = type;
        PtrArray list;
        unit->findSubUnits(filter, &list);
        std::vector<TLBaseUnit*> out;
        for (int i = 0; i < list.getCount(); ++i) out.push_back(list.get<TLBaseUnit>(i));
        return out;
    }
};

/// Errors of the recording device, which has no shaders or textures: not the data's.
bool aircraftDrawingOnly(const std::string& error)
{
    // rfind with position 0 can match only at the very start, so this is a prefix test: an error
    // that merely quotes one of these texts further in still fails the test.
    return error.rfind("Failed to load effect file", 0) == 0 || error.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0;
}

TEST_F(AircraftContent, EveryAircraftRowMakesItsSquadFromItsDescriptionWithItsPortsWeaponsAndBody)
{
    // Declared before any squad is made, so that the errors of creation are in the log for the
    // sweep at the end and for the failure message of createSquad.
    LogCapture log;
    AnimationContainer animations;
    const AttrHolder media = Attr::parseXmlText(fileText(dataFolder() + "xmlFiles/mediacfg.xml").c_str());
    // The speed, engine and guns columns are read only for units that turn out to be
    // TLPlaneUnitEx; the balloon's 0, empty string and 0 are placeholders no check looks at.
    const struct {
        const char* row;
        int unitType, squadSize;
        const char* kind;  ///< the row's "Type"
        float speed;
        const char* engine;
        int guns;  ///< wing guns on the mount
    } cases[] = {
        {"plane_fighter", UnitType::plane, 2, "air_fighter", 340, "EngineFighter", 2},
        {"plane_bomber", UnitType::plane, 3, "air_bomber", 280, "EngineBomber", 0},
        {"plane_scout", UnitType::plane, 1, "air_scout", 300, "EngineScout", 0},
        {"balloon_observer", UnitType::ballone, 1, "balloon", 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TLBaseSquad* squad = manager->createSquad(c.row, 0, false);
        ASSERT_NE(squad, nullptr) << log.text();
        EXPECT_EQ(squad->getUnitCount(), c.squadSize);
        TLBaseUnit* unit = squad->getUnit(0);
        EXPECT_EQ(unit->getUnitType(), c.unitType);
        EXPECT_EQ(unit->getDescriptionName(), c.row) << "the description's root is named like its row";
        EXPECT_EQ(unitrow::getStringOr(unit->getParamTable(), "Type"), c.kind);
        EXPECT_NE(unit->getPhysicsBody(), nullptr) << "the start-up body";
        EXPECT_NE(physics->getDescription(c.row), nullptr) << "the twin beside the description";
        if (auto* plane = dynamic_cast<TLPlaneUnitEx*>(unit)) {
            EXPECT_FLOAT_EQ(plane->getSpeed(), c.speed);
            EXPECT_EQ(plane->getDescriptionText("EngineSndFx"), c.engine);
            for (const char* sound : {c.engine, "DeadPlane"}) EXPECT_TRUE(soundShipped(media, sound)) << sound;
            // Bombs for everything that drops them: "WeaponParams" names no machine gun.
            const std::string bomb = plane->getDescriptionText("WeaponParams");
            // An empty "WeaponParams" stands for the default bomb, so the lookup falls back to
            // "DefAirBomb" and a row without the entry must still resolve to a bomb.
            EXPECT_TRUE(AirWeaponFace::get()->isBomb(bomb.empty() ? "DefAirBomb" : bomb)) << bomb;
            const std::vector<TLBaseUnit*> mounts = subUnitsOf(unit, UnitType::Cannon);
            const std::vector<TLBaseUnit*> guns = subUnitsOf(unit, UnitType::CannonRecoil);
            // Guns hang on a single mount, so the fighter's 2 guns need exactly one Cannon part,
            // while the bomber and the scout must have neither mount nor gun.
            EXPECT_EQ(mounts.size(), c.guns ? 1u : 0u);
            ASSERT_EQ(guns.size(), size_t(c.guns));
            for (TLBaseUnit* gun : guns) {
                auto* weapon = dynamic_cast<TLCannonRecoilUnit*>(gun);
                ASSERT_NE(weapon, nullptr);
                ASSERT_NE(weapon->getWeapon(), nullptr) << "the gun's row names its weapon";
                EXPECT_TRUE(weapon->getWeapon()->machineGun);
                EXPECT_TRUE(soundShipped(media, weapon->getWeapon()->shotSoundFx)) << weapon->getWeapon()->shotSoundFx;
                // The wing guns sit ahead of the wings' leading edge, either side of the fuselage.
                const Vector3 local = plane->getRotation().inverse().rotate(gun->getSceneNode()->getWorldPosition() - plane->getPosition());
                // The world offset from plane to gun was turned back by the plane's inverse
                // rotation, so the result doesn't depend on heading. Ahead is negative z; x is
                // tested by magnitude, so a gun at -40 and one at 40 both pass.
                EXPECT_LT(local.z, 0.0f);
                EXPECT_GT(std::fabs(local.x), 10.0f);
            }
        }
        if (auto* balloon = dynamic_cast<TLBalloneUnit*>(unit)) {
            EXPECT_TRUE(balloon->isLanded()) << "a new balloon stands on the ground";
            auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(balloon->getRenderObject());
            ASSERT_NE(figures, nullptr);
            Scene::SkinnedRenderObject* body = figures->findByName("body");
            ASSERT_NE(body, nullptr);
            for (const char* kind : {"stay", "binocular"})
                EXPECT_TRUE(body->findAnimation(UnitState::STAND, GetEnumTable("AnimationType").getValue(kind), 0)) << kind;
            EXPECT_GT(balloon->getSize().y, 100.0f) << "the envelope stands tall";
        }
    }
    // Sweeps the log once for all rows: entries below ERROR pass, and an ERROR passes only with
    // one of the two recording device prefixes.
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || aircraftDrawingOnly(e.text)) << e.text;
}

TEST_F(AircraftContent, TheSupportCallsBringTheShippedBombersAndScouts)
{
    // config.cfg names the squads of the two support calls.
    const std::string config = fileText(std::string(TARNVALE_SOURCE_DIR) + "/config.cfg");
    // Returns the text between the first pair of quotes after the first occurrence of the name:
    // for a line such as ai_tlScoutSupportName "plane_scout" it gives plane_scout. An absent name
    // gives an empty string, which then fails the row lookup below.
    auto configured = [&config](const std::string& name) {
        const size_t at = config.find(name);
        if (at == std::string::npos) return std::string();
        const size_t from = config.find('"', at) + 1;
        return config.substr(from, config.find('"', from) - from);
    };
    const struct {
        const char* variable;
        const char* kind;
    } cases[] = {{"ai_tlBomberSupportName", "air_bomber"}, {"ai_tlScoutSupportName", "air_scout"}};
    for (const auto& c : cases) {
        const std::string row = configured(c.variable);
        SCOPED_TRACE(row);
        const OIP::IAttribute* template_ = GetGameParam("Units", row.c_str());
        ASSERT_NE(template_, nullptr) << c.variable;
        EXPECT_EQ(unitrow::getStringOr(template_, "TableType"), "plane");
        EXPECT_EQ(unitrow::getStringOr(template_, "Type"), c.kind);
        // One side is wrapped in std::string so that the texts are compared; two bare const char*
        // would compare addresses.
        EXPECT_EQ(airsupport::kindOf(c.kind), c.kind == std::string("air_bomber") ? airsupport::kBomber : airsupport::kScout);
    }
}

TEST_F(AircraftContent, AFallingPlaneTrailsTheShippedSmokeAndLeavesItOverTheCrash)
{
    auto& particles = *dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager());
    // Sees only the systems alive at the moment of the call, so a short effect has to be asked for
    // after every step or it can come and go unnoticed.
    auto made = [&particles](const std::string& name) {
        for (const auto& s : particles.liveSystems())
            if (s->scriptName() == name) return true;
        return false;
    };
    TLPlaneUnitEx* p = plane("plane_scout", 0, Vector3(300, 400, -300));
    p->kill(false);
    step();
    EXPECT_TRUE(made("AirSmokeFragment1")) << "the trail of the hit plane";
    bool crash = false;
    // Counts the steps after the plane has become invisible. The loop runs on for 60 of them so
    // that the wreck's effects have time to appear, and 900 steps in all bound the test if the
    // plane never comes down.
    int afterLanding = 0;
    for (int i = 0; i < 900 && afterLanding < 60; ++i) {
        step();
        // Latches the explosion once seen, because it may have died out again before the loop
        // ends.
        crash = crash || made("GroundExplo");
        if (!p->hasFlag(UF_VISIBLE)) ++afterLanding;
    }
    EXPECT_FALSE(p->hasFlag(UF_VISIBLE)) << "it reached the ground";
    // Asked after the loop and without a latch, so the smoke must still be alive some 60 steps
    // after the plane vanished.
    EXPECT_TRUE(made("PlaneAirSmoke")) << "smoke over the wreck";
    EXPECT_TRUE(crash) << "the crash explosion shows the description's \"DeadEffect\"";
}

}  // namespace
