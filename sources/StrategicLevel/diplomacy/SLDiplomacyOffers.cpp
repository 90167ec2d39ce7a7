/** @file SLDiplomacyOffers.cpp Offers and answers: power figures, each side's answers, consulting allies, asking the local player and his reply. */
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaText.h"

#include <algorithm>

namespace {

// Every question to the local player gets a number of its own, so an answer finds the question it belongs to.
unsigned g_questionSerial = 0;

// Looks up the player's record in the world policy and falls back on one shared default record
// when there is no world policy or no entry. Callers can therefore read power, allies' power and
// forces cost without a null check.
const SLWorldPolicy::PlayerInfo& offerInfo(int player)
{
    static const SLWorldPolicy::PlayerInfo none;
    const SLWorldPolicy* world = SLWorldPolicy::getInstance();
    const SLWorldPolicy::PlayerInfo* info = world ? world->getPlayerInfo(player) : nullptr;
    return info ? *info : none;
}

// The figure is used as a divisor below, so each user either tests it for zero first or divides
// through offerShare.
float offerSide(int player) { return offerInfo(player).power + offerInfo(player).alliesPower; }

// The order of the two players matters: getPowerRatio asks for both directions. Without a world
// policy the result is 0, the same as having no border.
float offerBorder(int a, int b)
{
    const SLWorldPolicy* world = SLWorldPolicy::getInstance();
    return world ? float(world->getBorderKind(a, b)) : 0.0f;
}

// a ÷ b, or 0 when there is nothing to divide by: a player nobody has measured weighs nothing.
float offerShare(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

float clampUnit(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

const char* okText(bool ok) { return ok ? "Ok" : "Failed"; }

int powerPoints(int player)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* p = players ? players->getPlayer(player) : nullptr;
    return p ? p->getRating() : 0;
}

// A reply need not carry a target, since considerOffer never fills one in. A negative id gets a
// fixed word in the log instead of being passed to DiplomacyPlayerKey.
std::string targetKey(int target) { return target < 0 ? std::string("InvalidPlayer") : DiplomacyPlayerKey(target); }

}  // namespace

// Divides the owner's side by the player's side, then weights each nation's forces cost by its
// border kind. With sides of 60 and 40, border kind 1 both ways, an own forces cost of 0.5 and 0
// for the other, it gives 1.5 * 1.5 / 1 = 2.25. An unmeasured opponent gives 0, which getWarScore
// turns into no wish for war.
float SLDiplomacy::getPowerRatio(int player) const
{
    const int o = getOwnerId();
    const float sideP = offerSide(player);
    if (sideP == 0.0f) return 0.0f;
    return offerSide(o) / sideP * (offerBorder(o, player) * offerInfo(o).forcesCost + 1.0f) /
           (offerBorder(player, o) * offerInfo(player).forcesCost + 1.0f);
}

bool SLDiplomacy::acceptsPeace(int proposer)
{
    if (!playerOf(proposer) || !isOfferAllowed(otPeace, proposer, "")) return false;
    const float sideO = offerSide(getOwnerId());
    if (sideO == 0.0f) return false;
    // The proposer's place in the owner's priorities gives up to 0.75, and the relative strength
    // of its side adds to that. At position 2, with a proposing side of 30 against 60, the
    // threshold is 0.25 + 0.125 = 0.375, and the draw must not exceed it.
    const float threshold = float(0.75 / (getPriorityPosition(proposer) + 1) + 0.25 * offerSide(proposer) / sideO);
    return getRandFactor("PeaceOffer_" + std::to_string(proposer)) <= threshold;
}

bool SLDiplomacy::acceptsAlliance(int proposer)
{
    // This comes before every other test, so in the tutorial even a blocked offer is accepted.
    if (SLDiplomacyWorldFace::get().isTutorial()) return true;
    if (!playerOf(proposer) || !isOfferAllowed(otAlliance, proposer, "")) return false;
    const int o = getOwnerId();
    // The question goes to the proposer's diplomacy, so it finds the owner's wars with the
    // proposer's allies, not the proposer's wars with the owner's.
    if (const SLDiplomacy* theirs = diplomacyOf(proposer); theirs && theirs->isAtWarWithMyAllies(o)) return false;
    if (m_world && m_world->isPowerShareAbove(o, 45.0f)) return false;
    if (m_world && m_world->isPowerShareAbove(proposer, slcvars::ai_slLeaderTotalPowerPercent->getFloat())) return false;
    // Two nations that both have enemies never join, even if the enemies are the same. signPact
    // makes each side's wars common to all, so at most one side brings wars with it.
    if (!enemiesOf(o).empty() && !enemiesOf(proposer).empty()) return false;
    const float sideO = offerSide(o);
    if (sideO == 0.0f) return false;
    // Unlike the peace threshold, this counts the proposer's own power without its allies. At
    // position 1, with power 20 against an own side of 80, it is 0.375 + 0.0625 = 0.4375.
    const float threshold = float(0.75 / (getPriorityPosition(proposer) + 1) + 0.25 * offerInfo(proposer).power / sideO);
    return getRandFactor("AllianceOffer_" + std::to_string(proposer)) <= threshold;
}

// Without a list the search ends at the first ally at war with the player. With one, every such
// ally is appended and the result says whether the list holds anything, so pass an empty list.
bool SLDiplomacy::isAtWarWithMyAllies(int player, std::vector<int>* list) const
{
    bool found = false;
    for (int ally : alliesOf(getOwnerId())) {
        const CRelationsManager::Relation* r = m_relations ? m_relations->getRelation(player, ally) : nullptr;
        if (!r || r->Type != SLRelationsFace::Opponents) continue;
        found = true;
        if (!list) return true;
        list->push_back(ally);
    }
    return list ? !list->empty() : found;
}

float SLDiplomacy::getWarScore(int enemy) const
{
    const int o = getOwnerId();
    std::vector<int> coalition = enemiesOf(enemy);
    for (int ally : alliesOf(o)) coalition.push_back(ally);
    coalition.push_back(o);
    // A coalition with over half the power that also far outnumbers the enemy has no need of this
    // war. An enemy without allies facing three nations gives 1 / 3, below 0.4, so the score is 0;
    // facing two it gives 0.5 and the score is worked out.
    if (m_world && m_world->isGroupPowerShareAbove(coalition, 50.0f) &&
        float(alliesOf(enemy).size() + 1) / float(coalition.size()) < 0.4f)
        return 0.0f;
    const float r = getPowerRatio(enemy);
    // Below the cowardice factor the nation does not want the war at all. Above it the score grows
    // with border kind and ratio: kind 2 and ratio 3 give 2 * 3 * 0.05 = 0.3. Without a border it
    // is 0.
    return r >= slcvars::ai_slCowardiceFactor->getFloat() ? offerBorder(o, enemy) * r * 0.05f : 0.0f;
}

float SLDiplomacy::getWarSupport(int initiator, int target) const
{
    const float s = clampUnit(getWarScore(target));
    const float t = clampUnit(float(0.75 / (getPriorityPosition(initiator) + 1)) -
                              0.25f * offerShare(offerInfo(initiator).power, offerSide(getOwnerId())));
    // Both terms are clamped, so the result stays between 0 and 1. With s = 0.3 and t = 0.75 - 0.1
    // = 0.65, the support is 0.5 * 0.65 = 0.325.
    return 0.5f * (s + 1.0f - t);
}

// The result is not clamped and can be negative: position 3 and a target as strong as the owner's
// whole side give 0.1875 - 0.25 = -0.0625.
float SLDiplomacy::getBreakupSupport(int target, int position) const
{
    return float(0.75 / (position + 1)) - 0.25f * offerShare(offerInfo(target).power, offerSide(getOwnerId()));
}

// Weighs the ratings of those for and against, with the owner always counted in favour. A tie
// refuses: an own rating of 30 and a consenting 20 make 51, which loses to a refusing 50 (also 51)
// but beats a refusing 49.
bool SLDiplomacy::getAlliesVerdict(const std::vector<int>& consenting, const std::vector<int>& refusing) const
{
    if (refusing.empty()) return true;
    int yes = 1 + powerPoints(getOwnerId()), no = 1;
    for (int id : consenting) yes += powerPoints(id);
    for (int id : refusing) no += powerPoints(id);
    return no < yes;
}

// Sorts the owner's allies into consenting and refusing and forms the verdict. A local player who
// decides for himself goes into neither list; the verdict is then provisional until
// processMyPlayerReply adds his answer and forms it again.
void SLDiplomacy::considerOfferWithAllies(int type, int target, OfferReply& reply)
{
    reply.offerType = type;
    reply.target = target;
    const std::vector<int> targetSide = sideOf(target);
    for (int ally : alliesOf(getOwnerId())) {
        if (ally == target) continue;
        if (isMyPlayer(ally) && localPlayerDecides()) {
            reply.needsLocalPlayer = true;
            continue;
        }
        SLDiplomacy* a = diplomacyOf(ally);
        bool ok = false;
        if (a) switch (type) {
            case otPeace:
                // Peace and alliance bind whole sides, so the ally must accept each member of the
                // target's side; one refusal is enough to say no.
                ok = std::all_of(targetSide.begin(), targetSide.end(), [a](int x) { return a->acceptsPeace(x); });
                break;
            case otAlliance:
                ok = std::all_of(targetSide.begin(), targetSide.end(), [a](int x) { return a->acceptsAlliance(x); });
                break;
            case otBreakupAlliance:
                ok = a->getBreakupSupport(target, a->getPriorityPosition(getOwnerId())) > a->getRandFactor("3" + std::to_string(target));
                break;
            case otWarDeclaration:
                ok = a->getWarSupport(getOwnerId(), target) > a->getRandFactor("4" + std::to_string(target));
                break;
            default: break;
            }
        (ok ? reply.consenting : reply.refusing).push_back(ally);
        logLine("considerOfferWithAllies", {offerTypeName(type), "OfferTo:", DiplomacyPlayerKey(target), "AllyReply:", DiplomacyPlayerKey(ally), okText(ok)});
    }
    reply.accepted = getAlliesVerdict(reply.consenting, reply.refusing);
    // Refusing allies leave the alliance when the pact is signed, so once the verdict is yes each
    // unblocked one gets a second draw to stay. At position 3 it is won up to 0.7. The loop runs
    // over a copy because it erases from the reply's own list.
    if (type == otAlliance && reply.accepted) {
        const std::vector<int> refusing = reply.refusing;
        for (int ally : refusing) {
            const SLDiplomacy* a = diplomacyOf(ally);
            if (!a || a->isBlockedWithAllies(target, otAlliance)) continue;
            if (getRandFactor("AllianceOffer_" + std::to_string(ally)) <= float(10 - a->getPriorityPosition(getOwnerId())) * 0.1f) {
                reply.refusing.erase(std::find(reply.refusing.begin(), reply.refusing.end(), ally));
                reply.consenting.push_back(ally);
            }
        }
    }
    if (!reply.needsLocalPlayer)
        logLine("considerOfferWithAllies", {offerTypeName(type), "OfferTo:", DiplomacyPlayerKey(target), "FinalReply:", okText(reply.accepted)});
}

// The receiving side's half of an offer: the owner answers first, and its allies are asked only if
// it agrees or is played by hand. The verdict is only ever raised to true here and the lists are
// only added to, so the reply must come in reset.
void SLDiplomacy::considerOffer(int type, int proposer, OfferReply& reply)
{
    reply.offerType = type;
    const int o = getOwnerId();
    const bool handPlayed = isMyPlayer(o) && localPlayerDecides();
    bool own = false;
    if (!handPlayed) {
        if (type == otPeace) own = acceptsPeace(proposer);
        else if (type == otAlliance) own = acceptsAlliance(proposer);
        else return;
    }
    if (own || handPlayed) {
        for (int ally : alliesOf(o)) {
            if (isMyPlayer(ally)) {
                reply.needsLocalPlayer = true;
                continue;
            }
            SLDiplomacy* a = diplomacyOf(ally);
            const bool ok = a && (type == otPeace ? a->acceptsPeace(proposer) : type == otAlliance ? a->acceptsAlliance(proposer) : false);
            (ok ? reply.consenting : reply.refusing).push_back(ally);
            logLine("considerOffer", {offerTypeName(type), "OfferFrom:", DiplomacyPlayerKey(proposer), "OpponentAllyReply:", DiplomacyPlayerKey(ally), okText(ok)});
        }
        if (!isMyPlayer(o)) reply.consenting.push_back(o);
        if (getAlliesVerdict(reply.consenting, reply.refusing)) reply.accepted = true;
    }
    // A refusal is noted and blocks the same offer from this proposer for the time in
    // ai_slSuggestionTimer. The local player's nation gets no such block.
    if (!reply.accepted && !isMyPlayer(o)) {
        noteSuggestion(type, proposer, "");
        addBlocking(proposer, type, int(slcvars::ai_slSuggestionTimer->getFloat()), GameDate(), true);
    }
    logLine("considerOffer", {offerTypeName(type), "OfferFrom:", DiplomacyPlayerKey(proposer), "FinalReply:", okText(reply.accepted)});
}

void SLDiplomacy::askMyPlayerRaw(const std::wstring& text, OfferReply& reply, bool useOutgoing)
{
    // Counting starts at 1, which leaves 0 free to mean an answer without a number or a reply with
    // no open question.
    reply.serial = ++g_questionSerial;
    const std::string head = "sl_diplomacy_reply_on_offer(" + ScriptMgr::LuaNumber(getOwnerId()) + ", " + (useOutgoing ? "true" : "false");
    const std::string tail = ", " + ScriptMgr::LuaNumber(reply.serial) + ")";
    SLDiplomacyGuiFace::get().showMessageBox(text, 1, "MsgBox/Yes|" + head + ", true" + tail + "|MsgBox/No|" + head + ", false" + tail);
}

void SLDiplomacy::askMyPlayer(const std::wstring& text, bool useOutgoing, float consentDelta, float refusalDelta)
{
    OfferReply& r = useOutgoing ? m_outgoing : m_incoming;
    // The deltas wait in the reply until the answer comes, when processMyPlayerReply applies one
    // of them, so they are set before the box is shown.
    r.consentDelta = consentDelta;
    r.refusalDelta = refusalDelta;
    std::wstring message = text;
    if (!r.consenting.empty())
        message += L"\n" + GetSpecString(std::string("IDS_MSG_OnRequestFromAI_Consent_") + (r.consenting.size() == 1 ? "2" : "1"),
                                         DiplomacyNames(r.consenting), L"", L"");
    if (!r.refusing.empty())
        message += L"\n" + GetSpecString(std::string("IDS_MSG_OnRequestFromAI_NotConsent_") + (r.refusing.size() == 1 ? "2" : "1"),
                                         DiplomacyNames(r.refusing), L"", L"");
    message += L"\n" + GetSpecString("IDS_MSG_OnRequestFromAI_IsMyPlayerConsent", L"", L"", L"");
    askMyPlayerRaw(message, r, useOutgoing);
}

// Applies the local player's answer to the waiting reply, forms the verdict again with him in it
// and carries the offer out. The result says whether the answer was applied, not whether the offer
// went through.
bool SLDiplomacy::processMyPlayerReply(bool consent, bool useOutgoing, unsigned serial)
{
    OfferReply& r = useOutgoing ? m_outgoing : m_incoming;
    if (serial != 0 && serial != r.serial) {
        // The reply has been used for a later offer since the question was asked (or the question was answered).
        OCC::LogStream::writeLine("WARNING", "SLDiplomacy::processMyPlayerReply: the answer to question " + std::to_string(serial) + " of " +
                                                 DiplomacyPlayerKey(getOwnerId()) + " comes after a later offer; it is not applied");
        return false;
    }
    // Clearing the number makes a second click on the same question fail the test above.
    r.serial = 0;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int me = players ? players->getMyPlayerId() : -1;
    logLine("processMyPlayerReply", {offerTypeName(r.offerType), "OfferTo:", targetKey(r.target), "Reply:", DiplomacyPlayerKey(me), okText(consent)});
    r.localPlayerConsented = consent;
    const float d = consent ? r.consentDelta : r.refusalDelta;
    if (m_relations && me >= 0) {
        for (int ally : alliesOf(getOwnerId())) m_relations->addMutualRelationValue(ally, me, d);
        m_relations->addMutualRelationValue(getOwnerId(), me, d);
    }
    if (me >= 0) (consent ? r.consenting : r.refusing).push_back(me);
    r.accepted = getAlliesVerdict(r.consenting, r.refusing);
    logLine("considerOfferWithAllies", {offerTypeName(r.offerType), "OfferTo:", targetKey(r.target), "FinalReply:", okText(r.accepted)});
    // executeOffer returns false only for an outgoing offer whose verdict is no, so the
    // cancellation message never follows an answer to an incoming one.
    if (!executeOffer(useOutgoing, true) && m_owner)
        SLDiplomacyGuiFace::get().showMessageBox(GetSpecString("IDS_MSG_OnAIDiplomaticOfferCancellation", m_owner->getName(), L"", L""), 0, "");
    return true;
}

std::wstring SLDiplomacy::getAllianceRequestText(int player) const
{
    std::vector<int> mine = enemiesOf(getOwnerId()), theirs;
    if (m_relations) m_relations->getPlayersWithRelation(player, SLRelationsFace::Opponents, theirs, &mine);
    if (theirs.empty()) return {};
    return GetSpecString("IDS_MSG_OnAllianceRequestFromAI_2_" + DiplomacyCount(theirs), DiplomacyNames(theirs), L"", L"");
}
