/** @file DiplomacyFaces.cpp The installed interface and world of diplomacy, their null and default objects. */
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/text/StringUtils.h"
#include "gui/game/SLQuestManager.h"

namespace {

// Routes diplomacy's calls to whichever interface and world objects are installed, and supplies
// fallbacks when none are. These two pointers are the shared state: install() overwrites them
// without deleting the previous object, and get() reads them on each call. The fallback interface
// turns its calls into text records, while the fallback world looks up the running managers each
// time and answers with a neutral value when one is missing.
SLDiplomacyGuiFace* g_diplomacyGui = nullptr;
SLDiplomacyWorldFace* g_diplomacyWorld = nullptr;

}  // namespace

SLDiplomacyGuiFace& SLDiplomacyGuiFace::get()
{
    // Built on the first call, even if an interface is installed by then, and kept until the
    // program ends. Its record therefore carries on when a later install(nullptr) brings this
    // object back into use.
    static SLNullDiplomacyGui none;
    return g_diplomacyGui ? *g_diplomacyGui : none;
}

void SLDiplomacyGuiFace::install(SLDiplomacyGuiFace* gui) { g_diplomacyGui = gui; }

void SLNullDiplomacyGui::showMessageBox(const std::wstring& text, int kind, const std::string& script)
{
    // The wide text is converted because records are narrow strings; " | " separates the text from
    // the button script.
    record.add("showMessageBox " + std::to_string(kind) + " " + WStringToString(text) + " | " + script);
}

void SLNullDiplomacyGui::addGameMessage(int type, const std::string& key, const std::wstring& nation1, const std::wstring& nation2)
{
    record.add("addGameMessage " + std::to_string(type) + " " + key + " " + WStringToString(nation1) + " / " +
               WStringToString(nation2));
}

void SLNullDiplomacyGui::playSound(const std::string& name) { record.add("playSound " + name); }

bool SLNullDiplomacyGui::checkIndirectBlocking(int a, int target, int offerType)
{
    record.add("checkIndirectBlocking " + std::to_string(a) + " " + std::to_string(target) + " " + std::to_string(offerType));
    // False means "not blocked", so without an interface this check never stops an offer.
    return false;
}

void SLNullDiplomacyGui::askMyPlayerTradeAgreement(int proposer)
{
    record.add("askMyPlayerTradeAgreement " + std::to_string(proposer));
}

void SLNullDiplomacyGui::showBlockingBox(const std::string& key, const std::wstring& country, const std::wstring& ally, const std::wstring& date)
{
    record.add("showBlockingBox " + key + " " + WStringToString(country) + " / " + WStringToString(ally) + " / " + WStringToString(date));
}

void SLNullDiplomacyGui::requestLargeMessageBox() { record.add("requestLargeMessageBox"); }

void SLNullDiplomacyGui::postTradeAgreementMessage(int a, int b, bool signedNow)
{
    // For example, a = 2, b = 5 and signedNow = false record "postTradeAgreementMessage 2 5
    // broken".
    record.add("postTradeAgreementMessage " + std::to_string(a) + " " + std::to_string(b) + (signedNow ? " signed" : " broken"));
}

SLDiplomacyWorldFace& SLDiplomacyWorldFace::get()
{
    static SLDiplomacyWorldFace standard;
    return g_diplomacyWorld ? *g_diplomacyWorld : standard;
}

void SLDiplomacyWorldFace::install(SLDiplomacyWorldFace* world) { g_diplomacyWorld = world; }

GameDate SLDiplomacyWorldFace::currentDate() const
{
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    return level ? level->getCurrentDate() : GameDate();
}

int SLDiplomacyWorldFace::dayNumber() const
{
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    return level ? level->getDayNumber() : 0;
}

bool SLDiplomacyWorldFace::isTutorial() const
{
    const SLQuestManager* quests = SLQuestManager::getInstance();
    // Without a quest manager the answer is false, so the game counts as outside the tutorial.
    return quests && quests->isTutorialMode();
}

void SLDiplomacyWorldFace::getNeighbourCities(int cityId, std::vector<int>& out) const
{
    // Without zone borders, out keeps whatever the caller had in it, so an empty result relies on
    // passing an empty vector.
    if (const SLZoneBorders* borders = SLZoneBorders::getInstance()) borders->getNeighbourCities(cityId, out);
}

int SLDiplomacyWorldFace::countPersonsWithArmy(int playerId) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const SLPlayer* player = players ? players->getPlayer(playerId) : nullptr;
    // An unknown player gives 0 too, so callers cannot tell it from a player without armies.
    if (!player || !persons) return 0;
    int count = 0;
    // Ids that no longer resolve to a person are skipped. With three ids, one unresolved and one
    // whose wantsArmy() is false, the count is 1.
    for (int id : player->getPersons())
        if (const SLPerson* person = persons->getPerson(id); person && person->wantsArmy()) ++count;
    return count;
}

void SLDiplomacyWorldFace::leaveTerritoryOf(int playerId, int otherId)
{
    // Recorded before the lookup, so the call leaves a trace even when the player is unknown and
    // nobody moves.
    record.add("leaveTerritoryOf " + std::to_string(playerId) + " " + std::to_string(otherId));
    SLPlayersManager* players = SLPlayersManager::getInstance();
    if (SLPlayer* player = players ? players->getPlayer(playerId) : nullptr) player->leaveTerritoryOf(otherId);
}
