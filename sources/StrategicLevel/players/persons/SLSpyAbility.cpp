/** @file SLSpyAbility.cpp The daily spy search, captures and watching, assassination, and the spy's save node. */
#include "StrategicLevel/players/persons/SLSpyAbility.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Tells whose territory a point lies in, or null when there is no map. Callers compare the result
// with a player they have already checked, so a null owner counts as foreign land.
SLPlayer* spyLandOwner(const Vector3& point)
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    return map ? map->getPlayerOfTerritory(point) : nullptr;
}

bool spyMyPlayerAI()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && players->isMyPlayerAIEnabled();
}

// A player is not its own ally here. onSpyFound relies on this to keep a capture on the finder's
// own land apart from a transfer to an ally.
bool spyAllied(const SLPlayer* a, const SLPlayer* b) { return a && b && a != b && a->isAlly(b->getId()); }

}  // namespace

SLSpyAbility::SLSpyAbility(SLPerson& person) : m_person(person) {}

SLSpyAbility::~SLSpyAbility() = default;

// A person without the profession counts as level 0, so the formulas for finding and killing need
// no special case.
int SLSpyAbility::getSpyLevel() const
{
    const SLProfession* spy = m_person.getAbilities().getProfession("Spy");
    return spy ? spy->level : 0;
}

// The radius belongs to the other person, not to this one: the spy asks whether it stands inside
// the anti-spy's circle. The edge counts as inside. The sign test comes first because a negative
// radius means no reach at all, even at distance 0.
bool SLSpyAbility::isInSpyRadiusOf(const SLPerson& other) const
{
    const float radius = other.getAbilities().getProfessionRadius("Spy");
    return radius >= 0.0f && (m_person.getPos() - other.getPos()).length() <= radius;
}

// Keeps the list free of duplicates, for the daily search may find the same spy again and load
// passes its ids through here too.
void SLSpyAbility::addAntiSpyWatcher(int personId)
{
    if (std::find(m_watchers.begin(), m_watchers.end(), personId) == m_watchers.end()) m_watchers.push_back(personId);
}

bool SLSpyAbility::isWatchedBy(const SLPlayer* player, bool allies) const
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!player || !persons) return false;
    // Watchers are kept as ids and looked up at each question, so one that has died or left play
    // is skipped here even before updateAntiSpyWatchers has dropped it.
    for (int id : m_watchers) {
        const SLPerson* watcher = persons->getPerson(id);
        if (!watcher || !watcher->isInGame() || !watcher->getPlayer()) continue;
        if (watcher->getPlayer() == player || (allies && player->isAlly(watcher->getPlayerId()))) return true;
    }
    return false;
}

void SLSpyAbility::updateAntiSpyWatchers()
{
    PROFILE_SCOPE("SLSpyAbility::updateAntiSpyWatchers");
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // A watcher stays only while it passes every test. Without a person manager no id can be
    // resolved, so the whole list is emptied.
    std::erase_if(m_watchers, [&](int id) {
        const SLPerson* watcher = persons ? persons->getPerson(id) : nullptr;
        const SLSpyAbility* search = watcher ? watcher->getAbilities().getSpyAbility() : nullptr;
        return !watcher || !watcher->isInGame() || !search || !search->isSpySearchEnabled() || !isInSpyRadiusOf(*watcher);
    });
}

// Worked example: a searcher of total level 5 and spy level 3 gives (5 + 3 + 30) × 0.01 = 0.38. A
// spy of spy level 2 and total level 4 has o = 0.06, so with secretiveness 1 the limit is 0.32: a
// draw of 0.30 finds it, 0.35 does not. The limit is not clamped, so high secretiveness can push
// it below 0, where no draw from 0 upwards succeeds.
bool SLSpyAbility::isFoundBy(const SLPerson& searcher, float draw) const
{
    const SLPersonAbilities& seeker = searcher.getAbilities();
    const SLSpyAbility* seekerSpy = seeker.getSpyAbility();
    const float a = float(seeker.getTotalLevel());
    const float b = float(seekerSpy ? seekerSpy->getSpyLevel() : 0);
    float o = float(getSpyLevel() + m_person.getAbilities().getTotalLevel()) * 0.01f;
    const SLPlayer* home = searcher.getPlayer();
    // The factor is the searcher's player's own and counts only on that player's land. A positive
    // value strengthens the spy: 0.5 turns o = 0.06 into 0.09 and lowers the limit.
    if (home && spyLandOwner(m_person.getPos()) == home) o *= 1.0f + home->getFactors().get(ftEnemySpyEfficiency);
    return draw < (a + b + 30.0f) * 0.01f - o * m_secretiveness;
}

void SLSpyAbility::dailyUpdate()
{
    // With the search switched off the captives are not processed from here either.
    if (!m_searchEnabled) return;
    SLPlayer* own = m_person.getPlayer();
    SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPersonManager* persons = SLPersonManager::getInstance();
    if (!own || !players || !persons) return;
    for (int p = 0; p < players->getPlayerCount(); ++p) {
        SLPlayer* other = players->getPlayer(p);
        if (!other || other == own || own->isAlly(other->getId())) continue;
        // A capture changes the other player's list: the search walks it as it stood.
        const std::vector<int> theirs = other->getPersons();
        for (int id : theirs) {
            SLPerson* spy = persons->getPerson(id);
            // The ids come from a copy, so each person is checked anew: an earlier find in this
            // loop may have taken it out of play or changed its player.
            if (!spy || spy == &m_person || !spy->isInGame() || spy->getPlayer() != other) continue;
            const SLSpyAbility* ability = spy->getAbilities().getSpyAbility();
            // Persons leading squads, at sea or out of reach are passed over before the draw, so
            // they use up no random number. Moving the draw above this test would change the
            // sequence for everyone after them.
            if (!ability || spy->hasSquads() || spy->isSeaMode() || !spy->getAbilities().getSpyAbility()->isInSpyRadiusOf(m_person))
                continue;
            if (ability->isFoundBy(m_person, StrategicRandom::current().nextUnit())) onSpyFound(*spy);
        }
    }
    for (int p = 0; p < players->getPlayerCount(); ++p)
        if (SLPlayer* side = players->getPlayer(p); side && (side == own || own->isAlly(side->getId()))) side->processCaptives();
}

// The owner of the land decides. On land of neither the finder nor its ally, or when the spy
// belongs to a quest, the spy stays free and only gains a watcher. On an ally's land the ally gets
// the captive, on the finder's own land the finder keeps it.
void SLSpyAbility::onSpyFound(SLPerson& spy)
{
    SLPlayer* finder = m_person.getPlayer();
    SLPlayer* land = spyLandOwner(spy.getPos());
    if (!finder) return;
    const bool landIsAlly = spyAllied(land, finder);
    if ((land != finder && !landIsAlly) || spy.isForQuest()) {
        if (SLSpyAbility* ability = spy.getAbilities().getSpyAbility()) ability->addAntiSpyWatcher(m_person.getId());
        return;
    }
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int mine = players ? players->getMyPlayerId() : -1;
    bool message = false;
    if (landIsAlly) {
        // When the ally does not take the captive, nothing else happens: no change of relations
        // and no message.
        if (!land->addCaptive(&spy)) return;
        SLRelationsFace::get().addMutualRelationValue(land->getId(), finder->getId(), slcvars::ai_slRelationDValueOnSpyTransfer->getFloat());
        message = land->getId() == mine || finder->getId() == mine;
    } else {
        message = finder->addCaptive(&spy) && finder->getId() == mine;
    }
    // The land cannot be null here: the early return above lets through only the finder itself or
    // an ally, and spyAllied is false for null.
    if (message) showSpyCaughtMessage(spy, *land);
}

// Stays silent while the computer plays for the local player, and when the caught spy is the local
// player's own.
void SLSpyAbility::showSpyCaughtMessage(SLPerson& spy, const SLPlayer& captor)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int mine = players ? players->getMyPlayerId() : -1;
    if (spyMyPlayerAI() || spy.getPlayerId() == mine) return;
    const SLPlayer* finder = m_person.getPlayer();
    const bool own = finder == &captor;
    const bool toMe = captor.getId() == mine;
    // The finder's own capture is tested first, then a transfer to the local player; what remains
    // is a transfer to an ally.
    const char* key = own ? "IDS_MSG_OnSpyFindingMyPlayer" : toMe ? "IDS_MSG_OnSpyTransferToMyPlayer" : "IDS_MSG_OnSpyTransferToAlly";
    const SLPlayer* spyOwner = spy.getPlayer();
    // The "ally" is the other side of the transfer as the local player sees it: the finder when
    // the local player receives the spy, the captor otherwise.
    const std::wstring ally = toMe ? (finder ? finder->getName() : std::wstring()) : captor.getName();
    const std::vector<SLPlayerGuiFace::Argument> args = {
        {"spy", spy.getName(), ""},
        {"antiSpy", m_person.getName(), ""},
        {"ally", ally, ""},
        {"spyCountry", spyOwner ? spyOwner->getName() : std::wstring(), ""},
    };
    // The player that holds the spy now decides its fate at once.
    const std::string buttons = toMe ? "OK|sl_get_player(" + std::to_string(captor.getId()) + "):process_captives()" : "";
    SLPlayerGuiFace::get().showHyperTextBox("IDS_TITLE_Espionage", key, args, buttons);
}

// Worked example: spy level 5 with a chance factor of 10 gives a chance of 0.5. Against a guard of
// 2 and a shield of 1 the try succeeds when draw × 2 <= 0.5, that is for draws up to 0.25, so both
// values divide the chance.
bool SLSpyAbility::tryAssassinate(SLPerson* target, float chanceFactor)
{
    if (!target || !target->getPlayer()) return false;
    float guard = 1.0f;
    // Only a main person gets the city's protection, and only inside a city zone whose factor can
    // be read; otherwise the guard stays 1 and changes nothing.
    if (target->isMainPerson()) {
        const int city = target->getZoneCityId();
        float defence = 1.0f;
        if (city >= 0 && SLCityFace::get().getCityFactor(city, "MainPersonDefence", defence)) guard = defence;
    }
    const float killerShield = target->getAntiKillerFactor();
    // Drawn even when the guard or the shield makes it irrelevant, so each try that gets this far
    // advances the random sequence by one.
    const float draw = StrategicRandom::current().nextUnit();
    const float chance = float(getSpyLevel()) * chanceFactor * 0.01f;
    // Written without dividing by the guard and the shield: a guard or shield of 0 or less protects
    // nothing (any positive chance succeeds), where a division would give an infinity or a NaN.
    const bool success = (guard <= 0.0f || killerShield <= 0.0f) ? chance > 0.0f : chance >= draw * guard * killerShield;
    // Read before the kill, so the choice of message does not depend on what killSelf does to the
    // target's ownership. The target's name is still read afterwards, so the object must outlive
    // killSelf.
    const bool targetIsMine = target->getPlayer()->isMyPlayer();
    if (success) {
        SLArmiesFace::get().disbandPersonArmy(target->getId());
        target->killSelf();
    }
    const SLPlayer* assassinOwner = m_person.getPlayer();
    if (assassinOwner && assassinOwner->isMyPlayer()) SLPlayerGuiFace::get().playEventSound("Assassination", success);
    if (!spyMyPlayerAI()) {
        const std::string key = std::string(targetIsMine ? "IDS_MSG_OnMyPersonAssassination" : "IDS_MSG_OnAssassination") + (success ? "Ok" : "Failed");
        SLPlayerGuiFace::get().showHyperTextBox("", key, {{"spy", m_person.getName(), ""}, {"target", target->getName(), ""}}, "");
    }
    return success;
}

// The clamp forgets any excess: 0.3 with -0.5 added becomes 0, and adding 0.2 then gives 0.2.
void SLSpyAbility::addSecretiveness(float delta) { m_secretiveness = std::max(0.0f, m_secretiveness + delta); }

void SLSpyAbility::store(const AttrHolder& abilitiesNode) const
{
    const AttrHolder node = abilitiesNode.getObjectAttribute("SpyAbility", true);
    node.getBoolAttribute("IsSpySearchEnabled", true)->setValue(m_searchEnabled);
    node.getFloatAttribute("SecretivenessFactor", true)->setValue(m_secretiveness);
    // An empty list writes no attribute; load clears its list first and so reads the absence as no
    // watchers.
    if (m_watchers.empty()) return;
    std::string ids;
    for (int id : m_watchers) ids += (ids.empty() ? "" : " ") + std::to_string(id);
    node.getStringAttribute("AntiSpyWatchers", true)->setValue(ids);
}

bool SLSpyAbility::load(const AttrHolder& abilitiesNode)
{
    const AttrHolder node = abilitiesNode.getObjectAttribute("SpyAbility", false);
    if (!node) return false;
    const Attr::AttributePtr& search = node.getAttribute("IsSpySearchEnabled");
    // The type is checked before the typed read. A missing value or one of another type leaves the
    // current setting as it is.
    if (search && search->getType() == Attr::TYPE_BOOLEAN) m_searchEnabled = node.getBoolAttribute("IsSpySearchEnabled", false)->getValue();
    const Attr::AttributePtr& secret = node.getAttribute("SecretivenessFactor");
    // Clamped like addSecretiveness. The 0 must stay the first argument: std::max then also turns
    // a NaN into 0.
    if (secret && secret->getType() == Attr::TYPE_FLOAT)
        m_secretiveness = std::max(0.0f, float(node.getFloatAttribute("SecretivenessFactor", false)->getValue()));
    m_watchers.clear();
    for (const std::string& token : SplitString(Attr::getStringValue(node.getStringAttribute("AntiSpyWatchers", false), ""), " ")) {
        char* end = nullptr;
        const long id = std::strtol(token.c_str(), &end, 10);
        // The whole token must be a number that fits a non-negative int: "12" is taken, "12x" and
        // "-4" are dropped without failing the load.
        if (end && *end == '\0' && id >= 0 && id <= 0x7FFFFFFF) addAntiSpyWatcher(int(id));
    }
    return true;
}
