/** @file SLDiplomacyAI.cpp A computer player's diplomatic initiatives: war, peace, alliance, breakup, and the offers they make. */
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaText.h"

namespace {

// Chooses and carries out a computer player's next diplomatic step. updateAI tries the possible
// steps in a fixed order and stops at the first that returns true. The consider methods check
// limits and blocks, pick a target and pass it to an initiative method. That method collects its
// own side's answer in m_outgoing and, for peace, alliance and war, the other side's in
// m_incoming. It then either executes the offer at once or puts a question to the local player and
// returns, and the answer comes back later through processMyPlayerReply.
std::wstring initiativeText(const std::string& key, const std::wstring& first, const std::wstring& second = L"")
{
    return GetSpecString(key, first, second, L"");
}

std::wstring initiativeName(int player)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* p = players ? players->getPlayer(player) : nullptr;
    return p ? p->getName() : std::wstring();
}

}  // namespace

// otNoOffer lets every step run, while another kind limits the call to the steps tagged with it.
// The order is the priority: trade, breakup, war, peace, alliance. A true result means the turn is
// used up, not that an offer was made; the tutorial returns true without trying anything.
bool SLDiplomacy::updateAI(int kind)
{
    if (SLDiplomacyWorldFace::get().isTutorial()) return true;
    auto runs = [kind](int own) { return kind == otNoOffer || kind == own; };
    if (runs(otTradeAgreement) && tradeAgreementInitiative()) return true;
    if (runs(otBreakupAlliance) && considerAllianceBreakup()) return true;
    if (runs(otWarDeclaration) && considerWar()) return true;
    // Runs before considerPeace, so gaining an ally against a current enemy is preferred to ending
    // the war. The search only decides whether considerAlliance is called; whom it asks follows
    // from the priority order there, so it need not be the player found here. This branch also
    // runs when kind is otPeace.
    if (runs(otPeace) && m_owner && m_owner->hasEnemies()) {
        // A neutral player at war with one of our enemies is the first one to ask for an alliance.
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        const int o = getOwnerId();
        const std::vector<int> enemies = enemiesOf(o);
        bool found = false;
        for (int p = 0; players && p < players->getPlayerCount() && !found; ++p) {
            if (p == o) continue;
            const CRelationsManager::Relation* towardsMe = m_relations ? m_relations->getRelation(p, o) : nullptr;
            for (int e : enemies) {
                const CRelationsManager::Relation* war = m_relations ? m_relations->getRelation(p, e) : nullptr;
                if (war && war->Type == SLRelationsFace::Opponents && towardsMe && towardsMe->Type == SLRelationsFace::Neutral) {
                    found = true;
                    break;
                }
            }
        }
        if (found && considerAlliance()) return true;
    }
    if (runs(otPeace) && considerPeace()) return true;
    return runs(otAlliance) && considerAlliance();
}

bool SLDiplomacy::considerWar()
{
    // A player who already has an enemy starts no further war. The emptiness check must come
    // first, because rbegin() on an empty container cannot be dereferenced.
    if (m_priorities.empty() || (m_owner && m_owner->hasEnemies())) return false;
    const int t = m_priorities.rbegin()->second;
    if (SLDiplomacyGuiFace::get().checkIndirectBlocking(getOwnerId(), t, otWarDeclaration) || isBlockedWithAllies(t, otWarDeclaration))
        return false;
    if (!isOfferAllowed(otWarDeclaration, t, "") || !hasEnoughSquadsPerCity() || !hasEnoughCommanders()) return false;
    // The score acts as a chance: with 0.3 the war goes ahead on a roll below 0.3, and a score of
    // 0 or less does not pass a roll of 0 or more. The roll comes last, so no random number is
    // drawn for a target that the checks above rule out.
    if (!(getWarScore(t) > StrategicRandom::current().nextUnit())) return false;
    // An ally is not attacked directly: this call only starts the breakup, and war on that player
    // has to come from a later call.
    if (m_owner && m_owner->isAlly(t)) allianceBreakupInitiative(t);
    else warDeclarationInitiative(t);
    return true;
}

bool SLDiplomacy::hasEnoughSquadsPerCity() const
{
    // A player without cities passes, which also keeps the division below away from zero.
    if (!m_owner || m_owner->getCityNames().empty()) return true;
    float strength = 0.0f;
    const int squads = SLArmiesFace::get().armiesSize(getOwnerId(), strength);
    // Compared as floats so that the fraction counts: 11 squads in 4 cities give 2.75, which fails
    // a required 3.
    return float(slcvars::ai_slSquadsInCityForWar->getInt()) <= float(squads) / float(m_owner->getCityNames().size());
}

bool SLDiplomacy::hasEnoughCommanders() const
{
    return SLDiplomacyWorldFace::get().countPersonsWithArmy(getOwnerId()) >= slcvars::ai_slCommandersForWar->getInt();
}

// Gives one enemy at most a chance of an offer per call. Enemies that are blocked, have no
// diplomacy or do not allow the offer are skipped, and so are those with a power ratio of 1 or
// more.
bool SLDiplomacy::considerPeace()
{
    const int o = getOwnerId();
    for (int e : enemiesOf(o)) {
        const SLDiplomacy* theirs = diplomacyOf(e);
        if (SLDiplomacyGuiFace::get().checkIndirectBlocking(o, e, otPeace) || findBlocking(e, otPeace) || !theirs ||
            !theirs->isOfferAllowedBetweenAlliances(otPeace, o))
            continue;
        const float x = getPowerRatio(e);
        if (x >= 1.0f) continue;
        // The lower the ratio, the likelier the offer: 0.25 makes one on rolls below 0.75, 0.9 on
        // rolls below about 0.1. A failed roll still returns true, so neither the next enemy nor
        // an alliance is tried in this call.
        if (StrategicRandom::current().nextUnit() < 1.0f - x) peaceInitiative(e);
        return true;
    }
    return false;
}

bool SLDiplomacy::considerAlliance()
{
    // The time is negated before the comparison, so it is expected to be zero or below and to fall
    // as time passes. With a period of 30, a value of -12 gives 12 and is too early, while -30 is
    // late enough.
    if (m_priorities.empty() || -LastAllianceTime < m_peaceAllianceTime) return false;
    const int o = getOwnerId();
    if (m_world && m_world->isPowerShareAbove(o, 45.0f)) return false;
    const std::vector<int> order = getPriorityPlayers();
    // Leaves out the last player of the order, so a list of one yields no candidate. Writing i + 1
    // rather than size() - 1 keeps an empty list from wrapping round to a huge bound.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        const int p = order[i];
        const CRelationsManager::Relation* r = m_relations ? m_relations->getRelation(o, p) : nullptr;
        const SLDiplomacy* theirs = diplomacyOf(p);
        if (!r || r->Type != SLRelationsFace::Neutral || !theirs) continue;
        if (SLDiplomacyGuiFace::get().checkIndirectBlocking(o, p, otAlliance) || findBlocking(p, otAlliance)) continue;
        // Former allies have to wait out the same period, counted from the last change of their
        // relation, before they are asked again.
        if (r->PrevType == SLRelationsFace::Allies && -r->ChangingTime < m_peaceAllianceTime) continue;
        if (!theirs->isOfferAllowedBetweenAlliances(otAlliance, o)) continue;
        allianceInitiative(p);
        return true;
    }
    return false;
}

bool SLDiplomacy::considerAllianceBreakup()
{
    if (m_priorities.empty()) return false;
    const int o = getOwnerId();
    const int t = m_priorities.rbegin()->second;
    if (SLDiplomacyGuiFace::get().checkIndirectBlocking(o, t, otBreakupAlliance) || findBlocking(t, otBreakupAlliance)) return false;
    const std::string suffix = "_" + std::to_string(t);
    if (!isOfferAllowed(otBreakupAlliance, o, suffix) || !m_owner || !m_owner->isAlly(t)) return false;
    // Recorded under the same type, player and suffix that isOfferAllowed has just checked. The
    // suffix holds the target's id, such as "_3", so each target has its own record.
    noteSuggestion(otBreakupAlliance, o, suffix);
    allianceBreakupInitiative(t);
    return true;
}

void SLDiplomacy::peaceOrAllianceInitiative(int type, int player)
{
    SLDiplomacy* theirs = diplomacyOf(player);
    if (!theirs || player == getOwnerId()) return;
    const bool peace = type == otPeace;
    m_outgoing.reset();
    considerOfferWithAllies(type, player, m_outgoing);
    // Goes on if the own side accepts or if its answer still depends on the local player; a plain
    // refusal ends it before the target is asked.
    if (!m_outgoing.needsLocalPlayer && !m_outgoing.accepted) return;
    m_incoming.reset();
    theirs->considerOffer(type, getOwnerId(), m_incoming);
    const bool decides = localPlayerDecides();
    // The target's side is asked first. If the local player is the target or has a say on its
    // side, the question goes out here and the own side's open question below is not reached.
    if ((m_incoming.needsLocalPlayer || isMyPlayer(player)) && decides) {
        SLDiplomacy* mine = SLPlayersManager::getInstance() ? diplomacyOf(SLPlayersManager::getInstance()->getMyPlayerId()) : nullptr;
        if (mine) mine->noteSuggestion(type, getOwnerId(), "");
        // Must precede the text: both the key's count suffix and the list of names are taken from
        // this list, and the asking player belongs in them.
        m_outgoing.consenting.push_back(getOwnerId());
        std::string key;
        if (peace) key = isMyPlayer(player) ? "IDS_MSG_OnPeaceRequestToMyPlayerFromAI_1_" : "IDS_MSG_OnPeaceRequestPlayerFromAI_1_";
        else key = isMyPlayer(player) ? "IDS_MSG_OnAllianceRequestToMyPlayerFromAI_1_" : "IDS_MSG_OnAllianceRequestPlayerFromAI_1_";
        std::wstring text = initiativeText(key + DiplomacyCount(m_outgoing.consenting), DiplomacyNames(m_outgoing.consenting));
        if (!peace)
            if (const std::wstring warning = theirs->getAllianceRequestText(getOwnerId()); !warning.empty()) text += L"\n" + warning;
        askMyPlayer(text, false, 5.0f, -5.0f);
        return;
    }
    // Reached when no question went to the target's side. From here its refusal is final, so the
    // local player is not bothered with an offer that would fail anyway.
    if (!m_incoming.accepted) return;
    if (m_outgoing.needsLocalPlayer && decides) {
        std::wstring text = initiativeText((peace ? "IDS_MSG_OnPeaceRequestFromAI_1_" : "IDS_MSG_OnAllianceRequestFromAI_1_") +
                                               DiplomacyCount(m_incoming.consenting),
                                           initiativeName(getOwnerId()), DiplomacyNames(m_incoming.consenting));
        if (!peace)
            if (const std::wstring warning = getAllianceRequestText(player); !warning.empty()) text += L"\n" + warning;
        askMyPlayer(text, true, 5.0f, -5.0f);
        return;
    }
    executeOffer(true, false);
}

void SLDiplomacy::peaceInitiative(int player) { peaceOrAllianceInitiative(otPeace, player); }

void SLDiplomacy::allianceInitiative(int player)
{
    logLine("allianceInitiative", {DiplomacyPlayerKey(player)});
    peaceOrAllianceInitiative(otAlliance, player);
}

// Returns false if the player is no ally or is the owner. The former ally is not asked for
// consent; only the own side is considered. Once the question to the local player is posted the
// result is true, although nothing has been broken up yet.
bool SLDiplomacy::allianceBreakupInitiative(int player)
{
    if (!m_owner || !m_owner->isAlly(player) || player == getOwnerId()) return false;
    logLine("allianceBreakupInitiative", {DiplomacyPlayerKey(player)});
    m_outgoing.reset();
    considerOfferWithAllies(otBreakupAlliance, player, m_outgoing);
    if (!m_outgoing.needsLocalPlayer) return executeOffer(true, false);
    askMyPlayer(initiativeText("IDS_MSG_OnBreakupAllianceRequestFromAI_1", initiativeName(getOwnerId()), initiativeName(player)), true,
                5.0f, -5.0f);
    return true;
}

void SLDiplomacy::warDeclarationInitiative(int player)
{
    SLDiplomacy* theirs = diplomacyOf(player);
    if (!theirs || player == getOwnerId()) return;
    logLine("warDeclarationInitiative", {DiplomacyPlayerKey(player)});
    m_outgoing.reset();
    considerOfferWithAllies(otWarDeclaration, player, m_outgoing);
    const bool decides = localPlayerDecides();
    // The own side's question comes before m_incoming is filled, so while it is open the target's
    // side has not been considered for this declaration.
    if (m_outgoing.needsLocalPlayer && decides) {
        askMyPlayer(initiativeText("IDS_MSG_OnWarDeclarationRequestFromAI_1", initiativeName(getOwnerId()), initiativeName(player)), true,
                    10.0f, -10.0f);
        return;
    }
    m_incoming.reset();
    theirs->considerOfferWithAllies(otWarDeclaration, getOwnerId(), m_incoming);
    // War needs no consent from its target, so the local player is shown a message and the
    // declaration is executed straight away.
    if (isMyPlayer(player) && decides) {
        showAIDeclaredWarMessage(m_outgoing, m_incoming);
        executeOffer(true, false);
        return;
    }
    // Here the local player is not the target but has a say on its side, so the text names the
    // attackers, then those who refuse to join the defence, if there are any, and ends with the
    // question.
    if (m_incoming.needsLocalPlayer && decides) {
        std::vector<int> aggressors = m_outgoing.consenting;
        aggressors.push_back(getOwnerId());
        std::wstring text = initiativeText("IDS_MSG_OnAIDeclareWarToMyAllies_1_" + DiplomacyCount(m_outgoing.consenting), DiplomacyNames(aggressors));
        if (!m_incoming.refusing.empty())
            text += L"\n" + initiativeText("IDS_MSG_OnAIAllyWarRefusial_" + DiplomacyCount(m_incoming.refusing), DiplomacyNames(m_incoming.refusing));
        text += L"\n" + initiativeText("IDS_MSG_OnAIDeclareWarToMyAllies_2", L"");
        askMyPlayerRaw(text, m_incoming, false);
        return;
    }
    executeOffer(true, false);
}
