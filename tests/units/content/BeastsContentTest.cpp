/** @file BeastsContentTest.cpp The horsemen, cows and crows of data/: rows, descriptions, bodies, every motion they play, sounds; a shipped charge. */
#include "units/cavalry/CavalryTestSupport.h"

#include "units/ShippedData.h"

#include "core/attr/AttrXml.h"
#include "units/core/UnitRows.h"

#include <filesystem>

using namespace cavtest;
using shipped::dataFolder;
using shipped::fileText;
using shipped::soundShipped;

namespace {

/// The test battle with the game's own rows (data/xmlFiles/GameParams.xml) and the beasts' files of data/, found by their bare names.
class BeastsContent : public Cavalry {
protected:
    void SetUp() override
    {
        Cavalry::SetUp();
        if (HasFatalFailure()) return;
        namespace fs = std::filesystem;
        const std::string data = dataFolder();
        auto copyIn = [this](const fs::path& from, const std::string& as) {
            fs::copy_file(from, folder + "/" + as, fs::copy_options::overwrite_existing);
        };
        // Under a name of its own: the parameter loader looks for bare names first, and the battle wrote its own.
        copyIn(data + "xmlFiles/GameParams.xml", "ShippedGameParams.xml");
        for (const char* dir : {"Units/Cavalry", "Objects/Units/Cavalry", "Units/Animals", "Objects/Units/Animals"})
            for (const auto& entry : fs::directory_iterator(data + dir)) copyIn(entry.path(), entry.path().filename().string());
        vfs.rescanArchive(folder);
        LoadGameParams(folder + "/ShippedGameParams.xml");
        RebindGameParamEnums(GetGameParams());
    }
};

/// Errors of the recording device, which has no shaders or textures, and of a squad whose row names no firearm
/// (horsemen fight with the sabre, animals not at all): not the data's.
bool beastsDrawingOnly(const std::string& error)
{
    return error.rfind("Failed to load effect file", 0) == 0 || error.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0 ||
           error == "not find weapon params";
}

}  // namespace

TEST_F(BeastsContent, EveryRowMakesItsSquadFromItsDescriptionWithItsBodyEveryMotionItPlaysAndItsSounds)
{
    LogCapture log;
    const AttrHolder media = Attr::parseXmlText(fileText(dataFolder() + "xmlFiles/mediacfg.xml").c_str());
    const std::vector<const char*> riding = {
        "stay", "walk", "run", "stay_to_walk", "walk_to_run", "run_to_walk", "walk_to_stay", "shoot", "death_by_bullet_stand",
        "death_by_bullet_run", "death_by_gas", "rotate_start_plus", "rotate_plus", "rotate_end_plus", "rotate_start_minus",
        "rotate_minus", "rotate_end_minus", "rotate_start_plus_walk", "rotate_plus_walk", "rotate_end_plus_walk",
        "rotate_start_minus_walk", "rotate_minus_walk", "rotate_end_minus_walk"};
    const std::vector<const char*> grazing = {"stay", "walk", "run", "death_by_bullet_stand"};
    const struct {
        const char* row;
        int unitType, squadSize;
        const std::vector<const char*>* motions;
        bool sounds;
        const char* description;  ///< the description's root and its twin's key: the row's name but for the crow, whose row the map loader names
    } cases[] = {
        {"cavalry_ussr", UnitType::cavalry, 6, &riding, true, "cavalry_ussr"},
        {"cavalry_allies", UnitType::cavalry, 6, &riding, true, "cavalry_allies"},
        {"cow", UnitType::animal, 4, &grazing, false, "cow"},
        {"IDS_ANIMAL_CROW", UnitType::bird, 5, &grazing, false, "crow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TLBaseSquad* squad = manager->createSquad(c.row, 0, false);
        ASSERT_NE(squad, nullptr) << log.text();
        EXPECT_EQ(squad->getUnitCount(), c.squadSize);
        TLBaseUnit* unit = squad->getUnit(0);
        EXPECT_EQ(unit->getUnitType(), c.unitType);
        EXPECT_EQ(unit->getDescriptionName(), c.description) << "the description's root";
        EXPECT_NE(unit->getPhysicsBody(), nullptr) << "the twin's body";
        EXPECT_NE(physics->getDescription(c.description), nullptr) << "the twin beside the description";
        for (const char* kind : *c.motions)
            EXPECT_TRUE(AICPlayAnimation::hasAnimation(*unit, UnitState::STAND, GetEnumTable("AnimationType").getValue(kind))) << kind;
        if (c.sounds) {
            for (const char* column : {"SelectSndFx", "ShotSoundFx"}) {
                const std::string sound = unitrow::getStringOr(unit->getParamTable(), column);
                EXPECT_TRUE(soundShipped(media, sound)) << column << " " << sound;
            }
        }
    }
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || beastsDrawingOnly(e.text)) << e.text;
}

TEST_F(BeastsContent, AShippedHorsemanGallopsAtAnEnemyRiderAndCutsHimDownWithinHisShippedCut)
{
    TLBaseSquad* enemy = manager->createSquad("cavalry_allies", 1, true);
    enemy->setNoAutoAttack(true);  // he waits for the blow instead of charging back
    TLBaseUnit* foe = manager->createUnit("cavalry_allies", 1);
    enemy->addUnit(foe);
    foe->setPosition(Vector3(2000, 0, -2600));
    TLCavalryUnit* r = rider(band("cavalry_ussr", 0, Vector3(2000, 0, -1800), 1), 0);
    ASSERT_NE(r, nullptr);
    TLTarget order;
    order.squad = enemy;
    order.setPoint(foe->getPosition());
    order.flags |= TGT_USER_ORDER;
    ASSERT_TRUE(r->giveOrder(order));
    bool swung = false;
    for (int i = 0; i < 900 && !foe->hasFlag(UF_DEAD); ++i) {
        steps(1);
        swung = swung || showing(r) == AnimationType::shoot;
    }
    EXPECT_TRUE(swung);
    EXPECT_TRUE(foe->hasFlag(UF_DEAD)) << "cut down, and his shipped fall played to its end";
    EXPECT_EQ(foe->getLastHit().kind, 5);
    EXPECT_EQ(foe->getLastHit().attacker, r);
}
