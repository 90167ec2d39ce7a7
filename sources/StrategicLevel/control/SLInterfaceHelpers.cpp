/** @file SLInterfaceHelpers.cpp Ownership check, person selection, the interface under the cursor, the sea and war questions. */
#include "StrategicLevel/control/SLInterfaceHelpers.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/control/SLControlInput.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLControlWorld.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaText.h"

#include <algorithm>

namespace {

// Answers what the map's clicks need to know about persons and the interface, and puts the sea and
// war questions to the player. A question pauses the game and gives the message box Lua text for
// each answer; that text names persons and cities by id, so they are looked up again when the
// answer runs. A Yes to war can lead on to the sea question, which then takes over the pause. Two
// things last between calls: the remembered cursor answer and the level's war video flags.
bool& cursorOverInterface()
{
    static bool over = false;
    return over;
}

// Zero stands both for a missing army manager and for a person without an army, so callers need
// only one test. The person must not be null.
int squadsOf(const SLControlWorld& world, const SLPerson* person)
{
    SLArmiesManager* armies = world.armies();
    const SLArmy* army = armies ? armies->findArmy(SLArmyRef::person(person->getId()), false) : nullptr;
    return army ? army->getSquadCount() : 0;
}

}  // namespace

// The result is a Lua expression that callers extend with a method: id 7 gives
// "SLPersMan:get_person(7)", to which ":stop()" can be added.
std::string sllua::person(int personId) { return "SLPersMan:get_person(" + std::to_string(personId) + ")"; }

// Compares two records of ownership: the players' lists of person ids and the person's own player.
// Each list holding the id must belong to that player, so a person listed under two players with
// different ids fails. A person in no list passes, as does a null person or a world without a
// players manager.
bool SLCheckers::checkPersonOwner(const SLControlWorld& world, const SLPerson* person)
{
    const SLPlayersManager* players = world.players();
    if (!person || !players) return true;
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        SLPlayer* player = players->getPlayer(id);
        // Ids can have gaps, so an empty slot is passed over and does not end the search.
        if (!player) continue;
        const std::vector<int>& persons = player->persons();
        if (std::find(persons.begin(), persons.end(), person->getId()) == persons.end()) continue;
        const SLPlayer* owner = person->getPlayer();
        if (!owner || owner->getId() != player->getId()) {
            OCC::LogStream::writeLine("ERROR", "Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#Common\tSLCheckers::checkPersonOwnerFAILED");
            return false;
        }
    }
    return true;
}

bool SelectPerson(SLControlWorld& world, SLPerson* person)
{
    CStrategicLevel* level = world.level();
    // Checked before the state is created, so none is made when there is no level to take it.
    if (!level || !person) return false;
    return level->setControlState(new SLPersonSelectedState(world, person), false);
}

bool IsCursorOverInterface(const SLControlWorld& world, bool refresh)
{
    // Only a refresh asks the input; other calls repeat the last answer, which is false until the
    // first refresh. The value is shared by all callers.
    if (refresh) cursorOverInterface() = world.input().isCursorOverElement();
    return cursorOverInterface();
}

bool NeedsSeaMovementConfirmation(const SLControlWorld& world, const SLPerson* person, const SLCity* city)
{
    if (!person || !city) return false;
    const SLPlayer* owner = person->getPlayer();
    const SLPlayer* cityOwner = city->getPlayer();
    // A city of the person's own player or of an ally needs no question. If either side has no
    // player, this exit is skipped and the checks below decide.
    if (owner && cityOwner && (cityOwner->getId() == owner->getId() || owner->isAlly(cityOwner->getId()))) return false;
    if (!world.cityParts().hasBuilding(city->getId(), "NavalBase")) return false;
    if (squadsOf(world, person) < 1) return false;
    // Reached only for a city with a naval base and a person with at least one squad; the question
    // is then needed exactly when the path check fails.
    return !person->checkPathTo(city->getPos(), 0);
}

void ConfirmSeaMovement(const SLControlWorld& world, int personId, int cityId)
{
    const SLCityManager* cities = world.cities();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    // Leaves before the pause is set, since without a message box no answer would lift it.
    if (!city) return;
    world.setPause(true);
    const std::wstring text = GetSpecString("IDS_MSG_OnMyPlayerSeaMovementConfirmation", city->getName(), L"", L"");
    // Both answers take the pause back: a Yes without it would leave the game paused for good.
    world.diplomacyGui().showMessageBox(
        text, 1, "MsgBox/Yes|set_pause(false)|MsgBox/No|" + sllua::person(personId) + ":stop() set_pause(false)");
}

// Asks before a person's order starts a war. The Yes text is put together in running order:
// declare the war, then either ask about the sea crossing or resume the game, then play a video if
// one is due. No stops the person and resumes.
void ConfirmPersonWarDeclaration(const SLControlWorld& world, int personId, int target)
{
    const SLPersonManager* persons = world.persons();
    SLPerson* person = persons ? persons->getPerson(personId) : nullptr;
    const SLPlayersManager* players = world.players();
    const SLPlayer* targetPlayer = players ? players->getPlayer(target) : nullptr;
    if (!person || !targetPlayer) return;
    SLDiplomacyPrompts* prompts = world.prompts();
    // A blocked declaration ends the order here, before the pause, so the person stops and no
    // question appears.
    if (prompts && prompts->checkDirectBlocking(target, 4, "IDS_MSG_OnWarDeclarationBlocking")) {
        person->stop();
        return;
    }
    world.setPause(true);
    std::wstring text = GetSpecString("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_4", L"", L"", L"");
    if (prompts) text += L"\n" + prompts->confirmWarDeclaration(target);
    // The nation key is quoted for Lua because it becomes a string argument inside the script
    // text.
    std::string yes = sllua::person(personId) + ":declare_war(" + ScriptMgr::LuaQuote(targetPlayer->getNationKey()) + ")";
    const SLCityManager* cities = world.cities();
    const int port = person->getSeaTravel().getLandingPort();
    // A negative port means there is no landing city to look up, and Yes then simply resumes the
    // game.
    const SLCity* landing = cities && port >= 0 ? cities->getCityById(port) : nullptr;
    // Just one of the two endings is added. For person 7 and port 12 the text goes on with
    // "sl_confirm_sea_movement(7,12)" and does not lift the pause, so the game stays stopped for
    // the second question.
    if (landing && NeedsSeaMovementConfirmation(world, person, landing))
        yes += " sl_confirm_sea_movement(" + std::to_string(personId) + "," + std::to_string(port) + ")";
    else
        yes += " set_pause(false)";
    const std::string video = GetWarStartVideoCommand(world);
    if (!video.empty()) yes += " " + video;
    const std::string no = sllua::person(personId) + ":stop() set_pause(false)";
    world.diplomacyGui().showMessageBox(text, 1, "MsgBox/Yes|" + yes + "|MsgBox/No|" + no);
}

// Asking has an effect: the matching flag is removed even when videos are switched off and the
// result is empty. Call it once per question, as a second call can give a different answer.
// Without a level or in the tutorial the flags stay untouched.
std::string GetWarStartVideoCommand(const SLControlWorld& world)
{
    CStrategicLevel* level = world.level();
    if (!level || world.gui().isTutorial()) return {};
    const bool videos = slcvars::d_playVideoOnWar->getBool();
    // Tested first and always returns, so one call never uses up both flags.
    if (level->hasFlag(CStrategicLevel::FLAG_FIRST_WAR_VIDEO)) {
        level->removeFlag(CStrategicLevel::FLAG_FIRST_WAR_VIDEO);
        return videos ? "SL:play_video('InGameVideo.FirstWarStart')" : std::string();
    }
    const SLPlayersManager* players = world.players();
    const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    // The second video also needs a local player who has no enemies yet and a date from 1931 on;
    // until then its flag is kept for a later war.
    if (level->hasFlag(CStrategicLevel::FLAG_SECOND_WAR_VIDEO) && me && !me->hasEnemies() && level->getCurrentDate().year > 1930) {
        level->removeFlag(CStrategicLevel::FLAG_SECOND_WAR_VIDEO);
        return videos ? "SL:play_video('InGameVideo.SecondWarStart')" : std::string();
    }
    return {};
}
