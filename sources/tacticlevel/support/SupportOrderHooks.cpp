/** @file SupportOrderHooks.cpp The mouse orders' support calls and arrange-mode moves, the random task at the battle's start, the developer switches. */
#include "tacticlevel/support/SupportOrderHooks.h"

#include <algorithm>
#include <cmath>

#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/command/GameTimer.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/mission/TLRandomTask.h"
#include "tacticlevel/support/PlayerSupport.h"
#include "units/air/PlaneCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

// Passes the player's mouse orders and keys on to the part of the battle that carries them out:
// support calls to the player's PlayerSupport, arrange-mode moves to the area manager, switches to
// the level or the fog. Targets are looked up anew at each call, and an order whose target is
// missing is dropped silently. The start of the random task either completes the task at once or
// shows its box with the time left. The turn of the test bombers is the one member kept between
// calls.
void SupportOrderHooks::setSupportSign(TLPlayer& player, const Vector3& point)
{
    if (PlayerSupport* support = PlayerSupport::of(&player)) support->setSupportSign(point, false);
}

// The type comes from the caller; the cursor is not read here. Passing false for scripted makes
// this an ordinary call, which uses up a charge and starts the reload. The answer of callSupport
// is dropped, so a refusal is not reported from here.
void SupportOrderHooks::callSupportAtCursor(TLPlayer& player, int type, const Vector3& point)
{
    if (PlayerSupport* support = PlayerSupport::of(&player)) support->callSupport(type, point, false);
}

void SupportOrderHooks::moveSelection(const Vector3& point)
{
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->moveSelection(point);
}

void SupportOrderHooks::turnSelection(const Vector3& point)
{
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->turnSelection(point);
}

void SupportOrderHooks::putSelectionInHouse(CHouse* house)
{
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->putSelectionInHouse(house);
}

void SupportOrderHooks::startRandomTask()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    if (!level) return;
    level->startRandomTask();
    const TLRandomTask* task = level->getRandomTask();
    if (!task || task->isEmpty()) return;
    // Looked up once, when execution first gets here, and kept for later battles; a null result is
    // kept too and counts as switched off.
    static CVar* const completeAtOnce = tlvars::find("tl_CompleteRandom");
    if (completeAtOnce && completeAtOnce->getBool()) {
        level->completeRandomTask();
        return;
    }
    gui_elements::HyperTextGuiElement* text = LevelShell::current().showRichMessageBox(GetString("IDS_RandomTLTask"), L"\n", 1, 0, "");
    if (!text) return;
    if (const ArgStringTable* table = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = table->findRecord("IDS_RandomTLTaskStart");
        FillHyperTextFromRecord(*text, record.markup, record.attributes, true, Colour(1, 1, 1, 1));
    }
    // Stays 0 when there is no timer manager or the task's timer is not one of the level's, and
    // the box then reads 0 and 00.
    float remaining = 0.0f;
    if (GameTimerManager* timers = GameTimerManager::getInstance())
        if (const auto* timer = dynamic_cast<const GameTimer<CTacticLevel>*>(timers->findTimer(GameTimerId(level->getRandomTaskTimer()))))
            remaining = timer->remaining;
    std::wstring minutes, seconds;
    RandomTaskClock(remaining, minutes, seconds);
    text->setWidgetText("task_timer_min", minutes, "", false);
    text->setWidgetText("task_timer_sec", seconds, "", false);
    // Comes after both clock texts are set, so that the layout is worked out with their final
    // widths.
    text->updateLayout(true);
}

void RandomTaskClock(float seconds, std::wstring& minutes, std::wstring& secondsText)
{
    // Rounding comes before the split, so the seconds never read 60: 59.6 becomes 60 and shows as
    // 1 and 00, 125.4 shows as 2 and 05. Negative times count as 0.
    const long whole = std::max(0L, std::lround(seconds));
    minutes = std::to_wstring(whole / 60);
    secondsText = (whole % 60 < 10 ? L"0" : L"") + std::to_wstring(whole % 60);
}

void SupportOrderHooks::toggleFogOfWar() { SetBattleFogOfWar(!CFogOfWar::IsFogEnabled()); }

void SupportOrderHooks::toggleGlow()
{
    if (CTacticLevel* level = CTacticLevel::getInstance()) level->setGlow(!level->isGlowOn());
}

namespace {
const char* const kTestBombers[] = {"Atomic_Russia", "Atomic_Germany", "Atomic_England", "Atomic_France"};
}  // namespace

const char* SupportOrderHooks::nextTestBomber() const { return kTestBombers[testBomberIndex]; }

void SupportOrderHooks::testBomber(const Vector3& point)
{
    // The turn passes even when the template cannot be made, so that the next key tries the next nation.
    const std::string name = nextTestBomber();
    // The name was copied above because this step already moves nextTestBomber on. The 4 must
    // equal the number of entries in kTestBombers, or the index could leave the table; after 3 it
    // returns to 0.
    testBomberIndex = (testBomberIndex + 1) % 4;
    TLUnitManager* units = TLUnitManager::getInstance();
    TLBaseSquad* squad = units ? units->createSquad(name, -1, false) : nullptr;
    if (!squad) return;
    LevelShell::current().addScreenMessage(std::wstring(name.begin(), name.end()), "");
    const CTacticLevel* level = CTacticLevel::getInstance();
    squad->updatePanelIcon(level ? level->getMyPlayerId() : -1);
    TLBaseUnit* leader = squad->getLeader(false);
    if (!leader) return;
    leader->setPosition(Vector3(0, 1500, 0));
    // Only the leader gets a position and orders. The bombing is queued before the return, so the
    // plane heads back after its run.
    leader->addCommand(new AIPlaneCommands::AICLevelBombing(point));
    leader->addCommand(new AIPlaneCommands::AICReturnToBase);
}
