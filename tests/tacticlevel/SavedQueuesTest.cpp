/** @file SavedQueuesTest.cpp The commands a save of a short battle writes, each made again by its key as a loaded save does. */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>
#include <string>

#include "LevelTestSupport.h"
#include "app/GameParams.h"
#include "engine/command/AbstractCommand.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/ObjectFactory.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "render/model/MeshContainer.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/WorldTestSupport.h"

namespace {

/// The factory key a save writes for the command.
std::string savedType(const AbstractCommand* command)
{
    const auto* unitCommand = dynamic_cast<const AICommand*>(command);
    return unitCommand ? unitCommand->getSavedType() : command->getType();
}

/// Every "CmdType" a saved tree holds, at any depth (sub-queues, blocks, branches).
void collectSavedTypes(const AttrHolder& saved, std::set<std::string>& types)
{
    for (const auto& [name, attribute] : saved) {
        if (!attribute) continue;
        if (name == "CmdType" && attribute->getType() == Attr::TYPE_STRING)
            types.insert(Attr::getStringValue(saved.getStringAttribute("CmdType", false), ""));
        else if (attribute->getType() == Attr::TYPE_OBJECT)
            collectSavedTypes(AttrHolder::fromAttribute(attribute), types);
    }
}

/// Every type a save of the queue writes: the steps a command plans again at its start are not written.
void collectQueuedTypes(AbstractCmdQueue* queue, std::set<std::string>& types)
{
    if (!queue) return;
    const AttrHolder saved = AttrHolder::createObject("Queue");
    queue->save(saved);
    collectSavedTypes(saved, types);
}

}  // namespace

// The missions' map with a tank and a field gun beside each side's men: what the soldiers, the tank, the gun and
// their crews hold in their queues during a short battle is what a save writes, and a save whose queues name a
// type the factory cannot make loses the whole queue.
TEST(SavedQueues, EveryCommandASaveOfAShortBattleWritesIsMadeAgainByItsKey)
{
    const leveltest::Scratch dir;
    std::filesystem::current_path(dir.path);
    worldtest::linkDataFolder();
    leveltest::TestShell shell;
    leveltest::VariableScope crows(tlvars::tl_crowsCount, "0");
    const leveltest::GameTileSizeScope tiles;
    const leveltest::PhysicsFilesScope physicsFiles;
    installTacticCamera();
    auto files = std::make_unique<VFS::VFSManager>();
    VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
    auto timers = std::make_unique<GameTimerManager>();
    auto meshes = std::make_unique<MeshContainer>();
    LoadGameParams("Data\\XmlFiles\\GameParams.xml");
    RebindGameParamEnums(GetGameParams());
    RegisterTacticalObjects();
    InstallManagedLevelParts();
    InstallLevelWarAI();
    std::set<std::string> types;
    {
        CTacticLevel level("ashford.mpa");
        ASSERT_TRUE(level.loadMap("ashford.mpa"));
        level.afterLoad();
        TLUnitManager* units = TLUnitManager::getInstance();
        ASSERT_NE(units, nullptr);
        // A tank and a field gun with its crew for each side, beside one of that side's men.
        TLBaseUnit* firstOf[2] = {nullptr, nullptr};
        for (int i = 0; i < units->getUnitCount(); ++i) {
            TLBaseUnit* u = units->getUnit(i);
            const int player = u->getOwnPlayerId();
            if ((player == 0 || player == 1) && !firstOf[player]) firstOf[player] = u;
        }
        ASSERT_TRUE(firstOf[0] && firstOf[1]) << "both sides have men on the map";
        const int squadsOnTheMap = units->getSquadCount();
        std::vector<TLBaseUnit*> machines[2];
        for (int player = 0; player < 2; ++player) {
            float offset = 60.0f;
            for (const char* row : {"tank_medium", "fieldgun"}) {
                TLBaseSquad* squad = units->createSquad(row, player, false);
                ASSERT_NE(squad, nullptr) << row;
                for (int i = 0; i < squad->getUnitCount(); ++i, offset += 60.0f) {
                    squad->getUnit(i)->setPosition(firstOf[player]->getPosition() + Vector3(offset, 0, 0));
                    machines[player].push_back(squad->getUnit(i));
                }
            }
        }
        // The battle starts: each side's machines and first squad attack the other side's first man, every
        // other squad moves towards him.
        for (int player = 0; player < 2; ++player) {
            TLBaseUnit* enemy = firstOf[1 - player];
            auto attack = [enemy] {
                TLTarget t;
                t.addUnit(enemy);
                t.setFlag(TGT_USER_ORDER, true);
                t.cursorName.clear();
                return t;
            };
            for (TLBaseUnit* machine : machines[player]) {
                TLTarget t = attack();
                machine->giveOrder(t);
            }
            bool first = true;
            for (int i = 0; i < squadsOnTheMap; ++i) {
                TLBaseSquad* squad = units->getSquad(i);
                if (squad->getPlayerId() != player) continue;
                TLTarget t = attack();
                if (!first) {
                    t = TLTarget();
                    t.setPoint(enemy->getPosition());
                    t.setFlag(TGT_USER_ORDER, true);
                    t.cursorName.clear();
                }
                squad->giveOrder(t);
                first = false;
            }
        }
        for (int step = 0; step < 450; ++step) {
            level.update(1.0f / 30);
            if (step % 5 != 0) continue;
            for (int i = 0; i < units->getUnitCount(); ++i) {
                const TLBaseUnit* unit = units->getUnit(i);
                collectQueuedTypes(unit->getMainQueue(), types);
                collectQueuedTypes(unit->getSecondQueue(), types);
            }
        }
    }
    EXPECT_TRUE(types.count("AICStayAtPlace")) << "the men stand about";
    EXPECT_TRUE(types.count("AITankCommands::AICInAttack")) << "the battle is fought";
    EXPECT_TRUE(types.count("AISoldierCommands::AICMoveToEx")) << "the men walk";
    const auto& registry = ObjectFactory<AbstractCommand>::getRegistry();
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        if (registry.find(type) == registry.end()) {
            ADD_FAILURE() << "no command type of that name is registered";
            continue;
        }
        std::unique_ptr<AbstractCommand> made(ObjectFactory<AbstractCommand>::createObject(type));
        EXPECT_TRUE(made && savedType(made.get()) == type);
    }
    LevelParts::makers() = LevelParts::Makers();
    TLPlayer::partMakers() = TLPlayer::PartMakers();
    UnloadGameParams();
    meshes.reset();
    timers.reset();
    files.reset();
    std::filesystem::current_path(std::filesystem::path(dir.path).parent_path());
}
