/** @file LongBattleSaveTest.cpp A long battle saved again and again: every order comes back, and a save of a loaded battle is the same save. */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BattleMap.h"
#include "LevelTestSupport.h"
#include "app/GameParams.h"
#include "core/maths/RandomTable.h"
#include "engine/command/AbstractCommand.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "render/model/MeshContainer.h"
#include "support/LogCapture.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/GameSave.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "units/air/AirSupport.h"
#include "units/air/PlaneCommands.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCover.h"
#include "map/bridges/Trench.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/GunsManager.h"
#include "world/WorldTestSupport.h"

namespace {

/// The squads a game save writes: those in play.
std::vector<TLBaseSquad*> savedSquads()
{
    std::vector<TLBaseSquad*> squads;
    const TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; i < units->getSquadCount(); ++i)
        if (!units->getSquad(i)->hasFlag(UF_DEAD)) squads.push_back(units->getSquad(i));
    return squads;
}

/** The units a game save holds by name, with their numbers: how two battles' unit numbers answer each other. */
std::map<std::string, uint32_t> unitNumbers()
{
    std::map<std::string, uint32_t> numbers;
    for (const TLBaseSquad* squad : savedSquads())
        for (int j = 0; j < squad->getUnitCount(); ++j) numbers[squad->getUnit(j)->getName()] = squad->getUnit(j)->getUnikalNumber();
    return numbers;
}

/** What one battle's unit numbers are in another: every unit of both by name. */
std::map<int64_t, int64_t> renumbering(const std::map<std::string, uint32_t>& from, const std::map<std::string, uint32_t>& to)
{
    std::map<int64_t, int64_t> map;
    for (const auto& [name, number] : from)
        if (const auto it = to.find(name); it != to.end()) map[int64_t(int32_t(number))] = int64_t(int32_t(it->second));
    return map;
}

/**
 * Compares two saved trees, counting the commands (the objects with a "CmdType") it passes. An
 * integer that is a unit's number in the first tree must be that unit's number in the second.
 */
struct TreeComparison {
    const std::map<int64_t, int64_t>& numbers;
    int commands = 0;
    std::set<std::string> types;
    std::vector<std::string> differences;

    explicit TreeComparison(const std::map<int64_t, int64_t>& unitNumbers) : numbers(unitNumbers) {}

    void differ(const std::string& path, const std::string& what)
    {
        if (differences.size() < 12) differences.push_back(path + ": " + what);
    }
    void compare(const AttrHolder& a, const AttrHolder& b, const std::string& path)
    {
        if (a.getAttributeCount() != b.getAttributeCount()) differ(path, "a different number of children");
        for (const auto& [name, attribute] : a) {
            const std::string here = path + "/" + name;
            const Attr::AttributePtr other = b.getAttribute(name);
            if (!other || other->getType() != attribute->getType()) {
                differ(here, "missing or of another kind");
                continue;
            }
            if (name == "CmdType") {
                ++commands;
                types.insert(attribute->getText());
            }
            if (attribute->getType() == Attr::TYPE_OBJECT) {
                compare(AttrHolder::fromAttribute(attribute), AttrHolder::fromAttribute(other), here);
            } else if (attribute->getType() == Attr::TYPE_INTEGER) {
                const int64_t x = a.getIntAttribute(name, false)->getValue(), y = b.getIntAttribute(name, false)->getValue();
                const auto mapped = numbers.find(x);
                if (x != y && (mapped == numbers.end() || mapped->second != y))
                    differ(here, std::to_string(x) + " against " + std::to_string(y));
            } else if (attribute->getText() != other->getText()) {
                differ(here, attribute->getText() + " against " + other->getText());
            }
        }
    }
};

/** A unit's two queues as a save writes them. */
AttrHolder queuesOf(const TLBaseUnit& unit)
{
    AttrHolder queues = AttrHolder::createObject("Queues");
    unit.getMainQueue()->save(queues.getObjectAttribute("MainQueue", true));
    unit.getSecondQueue()->save(queues.getObjectAttribute("SecondQueue", true));
    return queues;
}

/// Every unit's queues as a game save writes them: a unit the save holds no record of is named as gone.
std::map<std::string, AttrHolder> everyUnitsQueues()
{
    std::vector<uint32_t> saved;
    for (const auto& [name, number] : unitNumbers()) saved.push_back(number);
    const unitsave::SavedUnitsScope scope(saved);
    std::map<std::string, AttrHolder> queues;
    for (const TLBaseSquad* squad : savedSquads())
        for (int j = 0; j < squad->getUnitCount(); ++j) queues[squad->getUnit(j)->getName()] = queuesOf(*squad->getUnit(j));
    return queues;
}

std::vector<gamesave::Section> sectionsOf(const std::string& path)
{
    const std::vector<uint8_t> file = leveltest::readBytes(path);
    std::vector<gamesave::Section> sections;
    std::string reason;
    EXPECT_TRUE(gamesave::read(file.data(), file.size(), sections, reason)) << reason;
    return sections;
}

TLBaseUnit* firstUnitOf(int player)
{
    const TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; i < units->getUnitCount(); ++i)
        if (units->getUnit(i)->getOwnPlayerId() == player && units->getUnit(i)->getSquad()) return units->getUnit(i);
    return nullptr;
}

CHouse* nearest(const std::vector<CHouse*>& houses, const Vector3& to)
{
    CHouse* best = nullptr;
    for (CHouse* house : houses)
        if (!best || (house->getPosition() - to).squaredLength() < (best->getPosition() - to).squaredLength()) best = house;
    return best;
}

/// A shell that answers with the game's parameters (the house types among them).
struct GameParamsShell : leveltest::TestShell {
    AttrHolder params;
    AttrHolder gameParams() const override { return params; }
};

TLTarget order()
{
    TLTarget t;
    t.cursorName.clear();
    t.setFlag(TGT_USER_ORDER, true);
    return t;
}

}  // namespace

// A small battle: a cottage and a trench line between two sides of two rifle squads, a tank, a field gun and
// horsemen each; the defenders go into the cottage and the trenches, everybody else attacks, and bombers, a scout
// and a fighter patrol are called over each side while more bombers wait on their base. The battle is fought for
// two minutes of game time, saved every ten seconds, each save loaded into the running battle (which goes on from
// it) and checked: every unit's queues command by command against the queues it had before the save, and a save
// of the loaded battle against the save it came from.
TEST(LongBattleSave, EverySaveOfALongBattleBringsBackEveryOrderAndSavesAgainAsItWas)
{
    // The same battle every run: what it must show below is what this table's battle shows.
    RandomTable::init(3);
    const leveltest::Scratch dir;
    std::filesystem::current_path(dir.path);
    worldtest::linkDataFolder();
    GameParamsShell shell;
    {
        std::string text;
        plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", text);
        const AttrHolder tree = Attr::parseXmlText(text.c_str());
        shell.params = tree.getObjectAttribute("GameParams", false) ? tree.getObjectAttribute("GameParams", false) : tree;
    }
    leveltest::VariableScope crows(tlvars::tl_crowsCount, "0");
    leveltest::VariableScope maps(tlvars::g_pathToMaps, dir.path + "/");
    const leveltest::GameTileSizeScope tiles;
    const leveltest::PhysicsFilesScope physicsFiles;
    installTacticCamera();
    {
        BattleMapPlan plan;
        plan.name = "duel";
        plan.houses = 1;
        plan.villages = 1;
        plan.villageSpots = {{0.26f, 0.38f}};
        plan.trees = 0;
        plan.miscs = 0;
        plan.trenches = 2;
        plan.trenchLine = {0.38f, 0.3f};
        plan.road = false;
        plan.squadsPerSide = 2;
        plan.unitsPerSquad = 5;
        plan.starts[0] = {0.3f, 0.3f};
        plan.starts[1] = {0.7f, 0.7f};
        plan.detachments = {{0, "tank_medium", "tank", 1, {0.25f, 0.4f}},       {1, "tank_medium", "tank", 1, {0.75f, 0.6f}},
                            {0, "fieldgun", "artillery", 1, {0.2f, 0.25f}},     {1, "fieldgun", "artillery", 1, {0.8f, 0.75f}},
                            {0, "cavalry_ussr", "cavalry", 3, {0.4f, 0.2f}},    {1, "cavalry_allies", "cavalry", 3, {0.6f, 0.8f}}};
        CLandscape land(nullptr);
        land.Create(48, 48, 60.0f);
        land.setSetName("Data\\LandTextures\\Meadow.xml");
        land.BuildGeometry();
        ASSERT_TRUE(WriteBattleMap(land, plan, dir.path + "/"));
    }
    auto files = std::make_unique<VFS::VFSManager>();
    files->mount("filesystem", dir.path);
    VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
    auto timers = std::make_unique<GameTimerManager>();
    auto queues = std::make_unique<CommonCmdQueueManager>();
    auto meshes = std::make_unique<MeshContainer>();
    LoadGameParams("Data\\XmlFiles\\GameParams.xml");
    RebindGameParamEnums(GetGameParams());
    auto guns = std::make_unique<GunsManager>(GetGameParams());  // the weapons of the soldiers, tanks and guns
    RegisterTacticalObjects();
    InstallManagedLevelParts();
    InstallLevelWarAI();
    int saves = 0, commandsChecked = 0, commandsResaved = 0;
    std::set<std::string> typesChecked;
    {
        CTacticLevel level("duel");
        ASSERT_TRUE(level.load("duel", nullptr));
        level.afterLoad();
        // The battle is set up (its path map among the rest) before the orders are given.
        for (int i = 0; i < 100 && !level.isStartSetUp(); ++i) level.update(0.1f);
        ASSERT_TRUE(level.isStartSetUp());
        TLUnitManager* units = TLUnitManager::getInstance();
        TLBaseUnit* firstOf[2] = {firstUnitOf(0), firstUnitOf(1)};
        ASSERT_TRUE(firstOf[0] && firstOf[1]) << "both sides have men on the map";
        // The defenders' two rifle squads go into the cottage and the trench line; every other squad attacks the
        // other side's first squad.
        CHouseManager* houses = CHouseManager::getInstance();
        CHouse* cottage = nearest(houses->getPlainHouses(), firstOf[0]->getPosition());
        CHouse* trench = nearest(houses->getTrenchList(), firstOf[0]->getPosition());
        ASSERT_TRUE(cottage && trench);
        int defenders = 0;
        TLBaseSquad* cover[2] = {nullptr, nullptr};  // the squads sent into the cottage and the trench line
        for (int i = 0; i < units->getSquadCount(); ++i) {
            TLBaseSquad* squad = units->getSquad(i);
            const int player = squad->getPlayerId();
            if (player != 0 && player != 1) continue;
            TLTarget t = order();
            const bool soldiers = squad->getUnit(0)->getUnitType() == UnitType::soldier;
            if (player == 0 && soldiers && defenders < 2) {
                // The cottage's squad starts at its door: it is inside before the attackers come near.
                if (defenders == 0)
                    if (HouseLocator* door = cottage->getLocator(1, nullptr)) {
                        Vector3 at, facing;
                        door->getPositionAndDirection(at, facing);
                        for (int j = 0; j < squad->getUnitCount(); ++j)
                            squad->getUnit(j)->setPosition(at + Vector3(12.0f * float(j % 3), 0, 12.0f * float(j / 3)));
                    }
                cover[defenders] = squad;
                t.setHouse(defenders++ == 0 ? cottage : trench);
                EXPECT_TRUE(squad->giveOrder(t)) << squad->getName();
            } else if (soldiers) {
                t.setSquad(firstOf[1 - player]->getSquad());
                squad->giveOrder(t);
            } else {
                const bool horsemen = squad->getUnit(0)->getUnitType() == UnitType::cavalry;
                for (int j = 0; j < squad->getUnitCount(); ++j) {
                    TLTarget attack = order();
                    // The horsemen ride up to the enemy; the machines attack him.
                    if (horsemen)
                        attack.setPoint(firstOf[1 - player]->getPosition() + Vector3(100.0f * float(j), 0, 150.0f));
                    else
                        attack.addUnit(firstOf[1 - player]);
                    EXPECT_TRUE(squad->getUnit(j)->giveOrder(attack)) << squad->getUnit(j)->getName();
                }
            }
        }
        ASSERT_EQ(defenders, 2);
        // The second squad is in the trench line already.
        for (int j = 0; j < cover[1]->getUnitCount(); ++j) {
            auto* man = dynamic_cast<TLManUnit*>(cover[1]->getUnit(j));
            man->clearCommands(false);
            man->setPosition(trench->getPosition() + Vector3(0, 0, -40.0f + 8.0f * float(j)));
            man->setTrench(trench);
        }
        // Over each side: bombers on the other side's first man, a scout, and a fighter patrol over the field; more
        // bombers wait on their base, off the map.
        for (int player = 0; player < 2; ++player) {
            airsupport::addSupportSquad(units->createSquad("plane_bomber", player, false));
            for (const char* row : {"plane_bomber", "plane_scout", "plane_fighter"}) {
                TLBaseSquad* squad = units->createSquad(row, player, false);
                ASSERT_NE(squad, nullptr) << row;
                airsupport::addSupportSquad(squad);
                const Vector3 over = firstOf[1 - player]->getPosition();
                if (std::string(row) == "plane_fighter") {
                    for (int i = 0; i < squad->getUnitCount(); ++i) {
                        squad->getUnit(i)->clearCommands(false);
                        squad->getUnit(i)->setPosition(airsupport::entryPoint(over, 900.0f));
                        squad->getUnit(i)->addCommand(new AIPlaneCommands::AICAirReinforcement(over));
                    }
                } else {
                    airsupport::callSupport(squad, std::string(row) == "plane_bomber" ? airsupport::kBomber : airsupport::kScout, over);
                }
            }
        }
        constexpr int kSteps = 1200, kSaveEvery = 100;  // 0.1 s steps: two minutes, a save every ten seconds
        bool houseOrdered = false, trenchOrdered = false;
        for (int step = 1; step <= kSteps; ++step) {
            level.update(0.1f);
            queues->update();
            // From thirty seconds on, the men in the cottage (once they are at its windows) fire at the enemy; those
            // in the trench line move along it to its other piece. A battle saved right then holds those orders.
            // (The battle's units are the loaded ones by now.)
            bool orderedNow = false;
            if (step >= 300 && !(houseOrdered && trenchOrdered)) {
                TLBaseUnit* enemy = firstUnitOf(1);
                for (int i = 0; i < units->getSquadCount(); ++i) {
                    TLBaseSquad* squad = units->getSquad(i);
                    auto* man = dynamic_cast<TLManUnit*>(squad->getUnit(0));
                    if (!man || squad->getPlayerId() != 0 || !enemy) continue;
                    if (man->getHouse() && !houseOrdered) {
                        TLTarget t = order();
                        TLBaseSquad* enemies = enemy->getSquad();
                        t.setSquad(enemies);
                        for (int j = 0; j < enemies->getUnitCount(); ++j) t.addUnit(enemies->getUnit(j));
                        EXPECT_TRUE(squad->giveOrder(t)) << squad->getName();
                        houseOrdered = orderedNow = true;
                    } else if (man->getTrench() && !trenchOrdered) {
                        // Along the piece they are in to its other end (the data's trench pieces name no nodes the
                        // orders' trench routes could follow: the walk is given as such).
                        auto* piece = dynamic_cast<TLTrench*>(man->getTrench());
                        for (int j = 0; j < squad->getUnitCount(); ++j) {
                            TLBaseUnit* m = squad->getUnit(j);
                            const Vector3 end = piece->getPosition() + Vector3(0, 0, 40.0f - 8.0f * float(j));
                            m->clearCommands(false);
                            m->addCommand(new AISoldierCommands::AICMoveInTrench(
                                {{piece, (m->getPosition() + end) * 0.5f, Vector3(0, 0, 1)}, {piece, end, Vector3(0, 0, 1)}}, false, 8.0f));
                        }
                        trenchOrdered = orderedNow = true;
                    }
                }
            }
            if (step % kSaveEvery != 0 && !orderedNow) continue;
            SCOPED_TRACE("the save after " + std::to_string(step / 10) + " s");
            const std::string first = dir / "first.sav", again = dir / "again.sav";
            const std::map<std::string, AttrHolder> before = everyUnitsQueues();
            const std::map<std::string, uint32_t> savedNumbers = unitNumbers();
            ASSERT_TRUE(level.saveGame(first, nullptr));
            {
                LogCapture log;
                std::wstring error;
                ASSERT_TRUE(level.loadGame(first, &error));
                // No command of the save is refused or left out.
                for (const char* refusal : {"LoadCommandTree", "names no command type", "did not load"})
                    EXPECT_FALSE(log.contains(refusal)) << log.text();
            }
            ++saves;
            const std::map<std::string, uint32_t> loadedNumbers = unitNumbers();
            const std::map<int64_t, int64_t> numbers = renumbering(savedNumbers, loadedNumbers);
            // Every unit the save holds is back, each with the queues it had.
            const std::map<std::string, AttrHolder> after = everyUnitsQueues();
            for (const auto& [name, saved] : before) {
                const auto loaded = after.find(name);
                if (loaded == after.end()) {
                    ADD_FAILURE() << name << " is not in the loaded battle";
                    continue;
                }
                TreeComparison queuesCompared(numbers);
                queuesCompared.compare(saved, loaded->second, name);
                EXPECT_TRUE(queuesCompared.differences.empty()) << ::testing::PrintToString(queuesCompared.differences);
                commandsChecked += queuesCompared.commands;
                typesChecked.insert(queuesCompared.types.begin(), queuesCompared.types.end());
            }
            EXPECT_EQ(after.size(), before.size());
            // A save of the loaded battle is the save it was loaded from.
            ASSERT_TRUE(level.saveGame(again, nullptr));
            const std::vector<gamesave::Section> a = sectionsOf(first), b = sectionsOf(again);
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                SCOPED_TRACE(a[i].name);
                if (a[i].name != "units") {
                    EXPECT_TRUE(a[i].bytes == b[i].bytes);
                    continue;
                }
                TreeComparison files(numbers);
                files.compare(gamesave::textToTree(a[i].bytes), gamesave::textToTree(b[i].bytes), "units");
                EXPECT_TRUE(files.differences.empty()) << ::testing::PrintToString(files.differences);
                commandsResaved += files.commands;
            }
            if (::testing::Test::HasFailure()) break;
        }
    }
    ::testing::Test::RecordProperty("saves", saves);
    ::testing::Test::RecordProperty("commandsChecked", commandsChecked);
    ::testing::Test::RecordProperty("commandTypes", int(typesChecked.size()));
    std::string list;
    for (const std::string& type : typesChecked) list += type + " ";
    std::cout << saves << " saves, " << commandsChecked << " commands checked against their units' queues, " << commandsResaved
              << " in the saves of the loaded battles, " << typesChecked.size() << " command types: " << list << "\n";
    // A save every ten seconds, and one at each of the two orders when it falls between them.
    EXPECT_GE(saves, 12);
    EXPECT_LE(saves, 14);
    // What the battle must have shown for the check to count: the orders of every kind of unit at work.
    EXPECT_GE(commandsChecked, 400);
    for (const char* type : {"AISoldierCommands::AICInAttack", "AISoldierCommands::AICMoveToEx", "AICInHouseAttack", "AICMoveInTrench",
                             "AICUnitStep", "AITankCommands::AICInAttack", "AIArtilleryCommands::AICFire",
                             "AICavalryCommands::AICMoveToEx", "AICavalryCommands::AICAttack", "AICLevelBombing", "AICAirScoutPoint", "AICAirReinforcement", "AICWaitOnBase"})
        EXPECT_TRUE(typesChecked.count(type)) << type << " was never saved";
    LevelParts::makers() = LevelParts::Makers();
    TLPlayer::partMakers() = TLPlayer::PartMakers();
    guns.reset();
    UnloadGameParams();
    meshes.reset();
    queues.reset();
    timers.reset();
    files.reset();
    std::filesystem::current_path(std::filesystem::path(dir.path).parent_path());
}
