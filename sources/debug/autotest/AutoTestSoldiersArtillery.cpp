/** @file AutoTestSoldiersArtillery.cpp The audit of the soldiers' and guns' description files, and the soldiers' fight over a house, run by `--testName`. */
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/DescriptionAudit.h"

#include "app/CBrenmoor.h"
#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/VFSManager.h"
#include "app/shell/ScreenMessage.h"
#include "core/text/StringUtils.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/hud/TLLeftPanel.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

#include <algorithm>
#include <filesystem>
#include <list>

namespace {

/// Where the repaired copies go: beside the game's own writable folders, never over the data it reads.
const char* const kRepairFolder = "repairs";

bool writeRepairedCopy(const std::string& path, const AttrHolder& root)
{
    std::string relative = path;
    for (char& c : relative)
        if (c == '\\') c = '/';
    // The table's paths are the game's own; a path that climbs out of the copy's folder is not followed.
    const std::filesystem::path target = std::filesystem::path(kRepairFolder) / relative;
    for (const auto& step : std::filesystem::path(relative))
        if (step == ".." || step.has_root_directory() || step.has_root_name()) return false;
    std::error_code failed;
    std::filesystem::create_directories(target.parent_path(), failed);
    if (failed) return false;
    return Attr::saveToXmlFile(target.string().c_str(), root, false, true);
}

}  // namespace

/**
 * Audits the description files of every soldier and gun of the unit table: mesh names, the
 * animation files they name, the figures' animations nobody names, and keyframe files a gun's
 * description does not list. "repairSmu" in the test parameters writes a copy of each
 * description with the missing keyframe entries added, under repairs/ in the game root.
 */
class AutoTestSoldiersArtillery : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestSoldiersArtillery);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void testAll()
    {
        const VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("no file system", vfs != nullptr);
        audits::DescriptionAudit audit;
        const CBrenmoor* app = CBrenmoor::getInstance();
        audit.repairDescriptions = app && app->GetTestParams().find("repairSmu") != std::string::npos;
        audit.exists = [vfs](const std::string& name) {
            return vfs->getFile(VFS::bareNameOf(name), VFS::VFSManager::ByName) ||
                   vfs->getFile(name, VFS::VFSManager::ByNameOrPath);
        };
        audit.load = [](const std::string& path) {
            return path.empty() ? AttrHolder() : Attr::loadFromFile("res://" + path, std::string());
        };
        audit.writeRepair = &writeRepairedCopy;
        audit.log = [](const std::string& text) { autotests::LogAuditMessage(text); };

        std::list<VFS::FileHandle> animations;
        vfs->findFilesByExtension(".anim", animations, VFS::VFSManager::ByName);
        for (const VFS::FileHandle& file : animations)
            if (file) audit.addAnimationFile(file->getPath(), VFS::bareNameOf(file->getPath()));
        audit.auditUnits(GetGameParams());

        audits::AuditReport report;
        report.errors = audit.errors;
        for (std::string path : audit.repaired) {
            std::replace(path.begin(), path.end(), '\\', '/');
            report.information += "Repaired copy: " + std::string(kRepairFolder) + "/" + path + "\n";
        }
        autotests::FinishAudit(report, __FILE__, __LINE__);
    }
};

namespace {

/// The test map of the fight over a house: one house, a squad of each side near it.
const char* const kHouseSoldierMap = "!TestMap_HouseSoldier.mpa";
/// Cycles of five game steps the squads have to get into the house, and the fight's ceiling.
constexpr int kGetInCycles = 1000;
constexpr int kFightCycles = 12000;

std::string castTemplate(const char* key, const char* fallback)
{
    const char* text = GetGameParamString(GetGameParam("AutoTestCast", key));
    return text && *text ? std::string(text) : std::string(fallback);
}

std::vector<TLBaseSquad*> squadsOf(const std::string& templateName)
{
    std::vector<TLBaseSquad*> squads;
    if (TLUnitManager* units = TLUnitManager::getInstance())
        for (int i = 0; i < units->getSquadCount(); ++i)
            if (TLBaseSquad* squad = units->getSquad(i); squad && squad->getTemplateName() == templateName) squads.push_back(squad);
    return squads;
}

int livingSquads(const std::string& templateName)
{
    int living = 0;
    for (const TLBaseSquad* squad : squadsOf(templateName))
        if (!squad->hasFlag(UF_DEAD)) ++living;
    return living;
}

/// Every living unit of the squads in the house; with `everyUnit` the dead count too (they must have got in first).
bool allInHouse(const std::vector<TLBaseSquad*>& squads, int houseState, bool everyUnit)
{
    for (const TLBaseSquad* squad : squads)
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            const TLBaseUnit* unit = squad->getUnit(i);
            if (!unit || (!everyUnit && unit->hasFlag(UF_DEAD))) continue;
            if (unit->getUnitState() != houseState) return false;
        }
    return true;
}

}  // namespace

/**
 * The fight over a house, on its test map in the editor: the squads of the test cast's "HouseSoldier"
 * are ordered into the first house and must all get in, must stay in while those of "HouseEnemy"
 * fight them with the battle's computer players on, and one side must be wiped out before the
 * fight's ceiling. The fight ends as soon as one side is gone. "quickFight" in
 * the test parameters lowers the ceiling to a twentieth, for the test command's short run.
 */
class AutoTestHouseSoldiers : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestHouseSoldiers);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void setUp() override
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        if (!app) return;
        app->StartEditor(kHouseSoldierMap);
        // The scene alone on the screen, and it runs on when the window is in the background.
        LevelShell& shell = LevelShell::current();
        for (const char* overlay : {"EditorMenu", "TL_Up_Panel_Overlay", "TL_MiddlePanelOvl", "TL_RightPanelOvl"}) shell.hideOverlay(overlay);
        if (TLLeftPanel* left = TLLeftPanel::getInstance()) left->hidePanel(true);
        app->setFlag(CBrenmoor::FLAG_UPDATE_IN_BACKGROUND, true);
    }

    void tearDown() override
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        if (!app) return;
        app->EndTacticLevel();
        // Every model the fight loaded stays cached in the two containers; the next level makes them anew.
        app->DeleteModelContainers();
    }

    void testAll()
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        auto* level = app ? dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) : nullptr;
        CHouseManager* houses = CHouseManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE(std::string("the editor did not start on \"") + kHouseSoldierMap + "\"", level && houses && level->getLandscape());
        const CLandscape& land = *level->getLandscape();
        if (TLCamera* camera = level->getCamera())
            camera->moveToPoint(Vector3(float(land.cellColumns()) * land.tileSize() * 0.5f, 0, -float(land.cellRows()) * land.tileSize() * 0.5f));
        autotests::RunGameSteps(100);

        CPPUNIT_ASSERT_MESSAGE(std::string("\"") + kHouseSoldierMap + "\" holds no house", !houses->getHouses().empty());
        CHouse* house = houses->getHouses().front();
        const std::string inside = castTemplate("HouseSoldier", "Soldier_Germany"), outside = castTemplate("HouseEnemy", "Soldier_Russia");
        const std::vector<TLBaseSquad*> squads = squadsOf(inside);
        CPPUNIT_ASSERT_MESSAGE("no squad of \"" + inside + "\" on the map", !squads.empty());
        TLTarget target;
        target.setHouse(house);
        // As the player's own order: the house side on our map is the local player's, whose squads hold their
        // position until he tells them otherwise.
        target.addFlag(TF_RUN | TF_USER_ORDER);
        for (TLBaseSquad* squad : squads) squad->giveOrder(target);

        const int houseState = GetEnumTable("UnitState").getValue("HOUSE");
        bool gotIn = false;
        for (int i = 0; i < kGetInCycles && !gotIn; ++i) {
            autotests::RunGameFrames(5, 5);
            gotIn = allInHouse(squads, houseState, true);
        }
        CPPUNIT_ASSERT_MESSAGE("Soldiers dont get in house!", gotIn);

        level->setAIStopped(false);
        const bool quick = app->GetTestParams().find("quickFight") != std::string::npos;
        const int cycles = quick ? kFightCycles / 20 : kFightCycles;
        for (int n = cycles - 1; n >= 0; --n) {
            autotests::RunGameFrames(5, 5);
            if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(IntToWString(n));
            CPPUNIT_ASSERT_MESSAGE("Some unit get out from house!", allInHouse(squads, houseState, false));
            if (livingSquads(inside) == 0 || livingSquads(outside) == 0) break;
        }
        CPPUNIT_ASSERT_MESSAGE("Fight was too long, need to check!", livingSquads(inside) == 0 || livingSquads(outside) == 0);
    }
};

namespace autotests {
void RegisterDescriptionAudit()
{
    static CppUnit::TestSuiteFactory<AutoTestSoldiersArtillery> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestSoldiersArtillery").registerFactory(&factory);
}

void RegisterHouseSoldierScene()
{
    static CppUnit::TestSuiteFactory<AutoTestHouseSoldiers> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestHouseSoldiers").registerFactory(&factory);
}
}  // namespace autotests
