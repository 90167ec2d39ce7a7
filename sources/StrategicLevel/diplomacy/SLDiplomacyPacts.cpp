/** @file SLDiplomacyPacts.cpp Pacts between alliances, leaving an alliance, peace and war by script, and carrying out a consulted offer. */
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"

#include <algorithm>

namespace {

bool pactContains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

std::wstring pactText(const std::string& key, const std::wstring& first, const std::wstring& second = L"")
{
    return GetSpecString(key, first, second, L"");
}

// The line that tells the local player who left his alliance; empty when nobody did.
std::wstring breakupLine(const std::vector<int>& leavers)
{
    if (leavers.empty()) return {};
    // The leading line break lets callers append the result to a finished text, and the empty case
    // then adds no blank line.
    return L"\n" + pactText("IDS_MSG_OnAIBreakupAllianceWithMyPlayer_" + DiplomacyCount(leavers), DiplomacyNames(leavers));
}

}  // namespace

void SLDiplomacy::postPactMessage(int relationType, const std::vector<int>& first, const std::vector<int>& second) const
{
    // Any relation other than allies or opponents is announced as peace, which signPact makes by
    // passing Neutral.
    int type = 0;
    std::string prefix = "IDS_MSG_OnPeacePact_";
    if (relationType == SLRelationsFace::Allies) type = 1, prefix = "IDS_MSG_OnAlliancePact_";
    else if (relationType == SLRelationsFace::Opponents) type = 2, prefix = "IDS_MSG_OnWarDeclaration_";
    SLDiplomacyGuiFace::get().addGameMessage(type, prefix + DiplomacyCount(first) + "_" + DiplomacyCount(second), DiplomacyNames(first),
                                             DiplomacyNames(second));
}

// Takes the leavers out of both alliances, then sets the new relation between every remaining
// member of one side and every one of the other. Two nations against three change six pairs. An
// unknown partner or the owner itself is ignored without a message.
void SLDiplomacy::signPact(int other, int relationType, const std::vector<int>& othersLeavers, const std::vector<int>& ownLeavers)
{
    const int x = getOwnerId();
    if (!playerOf(other) || other == x) return;
    if (relationType == SLRelationsFace::Allies) LastAllianceTime = 0;
    if (SLDiplomacy* theirs = diplomacyOf(other)) theirs->removeFromAlliance(othersLeavers);
    removeFromAlliance(ownLeavers);
    // The sides are read after the leavers have gone, so the pact does not bind them. They are
    // kept as copies because the changes below alter who is allied, while the closing message must
    // still name the two sides as they were.
    const std::vector<int> sideA = sideOf(x), sideB = sideOf(other);
    const int blockDays = slcvars::ai_slBreakupAllianceBlocking->getInt();
    for (int a : sideA)
        for (int b : sideB) {
            changeRelationType(a, b, relationType);
            if (relationType == SLRelationsFace::Allies) {
                SLPlayer* pa = playerOf(a);
                SLPlayer* pb = playerOf(b);
                // A computer nation may not think of leaving a new ally for blockDays. Both
                // directions are set because each nation holds its own blocks.
                if (pa && pa->isAIControlled()) diplomacyOf(a)->addBlocking(b, otBreakupAlliance, blockDays, GameDate(), true);
                if (pb && pb->isAIControlled()) diplomacyOf(b)->addBlocking(a, otBreakupAlliance, blockDays, GameDate(), true);
            } else if (relationType == SLRelationsFace::Opponents) {
                stopTradeOnWar(a, b);
            }
        }
    // A new alliance shares its wars: every member of the joined alliance becomes an opponent of
    // each enemy that either founder has.
    if (relationType == SLRelationsFace::Allies) {
        std::vector<int> enemies = enemiesOf(x);
        for (int e : enemiesOf(other)) enemies.push_back(e);
        // Read after the pairs above were changed, so the partner's side is among the friends as
        // well.
        std::vector<int> friends = alliesOf(x);
        friends.push_back(x);
        for (int f : friends)
            for (int e : enemies) {
                const CRelationsManager::Relation* r = m_relations ? m_relations->getRelation(f, e) : nullptr;
                // Pairs already at war are passed over, so an enemy that both founders share, and
                // that is therefore listed twice, is handled once.
                if (!r || r->Type == SLRelationsFace::Opponents) continue;
                changeRelationType(f, e, SLRelationsFace::Opponents);
                stopTradeOnWar(f, e);
            }
    }
    // The relations table lists the pact between the two who made it.
    const int offer = relationType == SLRelationsFace::Allies      ? otAlliance
                      : relationType == SLRelationsFace::Opponents ? otWarDeclaration
                                                                   : otPeace;
    addHistoryEntry({SLDiplomacyWorldFace::get().currentDate(), x, other, offer});
    postPactMessage(relationType, sideA, sideB);
}

// Makes each leaver neutral towards everyone who stays and changes their mutual relation value.
// Relations among the leavers themselves are not touched, so leavers who were allied to each other
// remain so. The list is not checked: it must hold only allies, each once, since a nation listed
// twice gets the relation change twice.
void SLDiplomacy::removeFromAlliance(const std::vector<int>& leavers)
{
    if (leavers.empty()) return;
    const int x = getOwnerId();
    std::vector<int> stay;
    for (int ally : alliesOf(x))
        if (!pactContains(leavers, ally)) stay.push_back(ally);
    stay.push_back(x);
    const float breakup = slcvars::sl_allianceBreakupDRelations->getFloat();
    const int wait = int(slcvars::ai_slSuggestionTimer->getFloat());
    for (int s : stay)
        for (int e : leavers) {
            changeRelationType(s, e, SLRelationsFace::Neutral);
            if (m_relations) m_relations->addMutualRelationValue(s, e, breakup);
            if (SLDiplomacy* leaver = diplomacyOf(e)) {
                // The leaver may not offer the owner a new alliance until the suggestion timer has
                // run out.
                leaver->noteSuggestion(otAlliance, x, "");
                leaver->addBlocking(x, otAlliance, wait, GameDate(), true);
            }
        }
    SLDiplomacyGuiFace::get().addGameMessage(1, "IDS_MSG_OnBreakupAlliance_" + DiplomacyCount(leavers) + "_" + DiplomacyCount(stay),
                                             DiplomacyNames(leavers), DiplomacyNames(stay));
}

// The named player and the further leavers go in one step, so there is one message for all of
// them. Only the named player enters the history. The further list must not contain that player
// again.
void SLDiplomacy::breakupAllianceWith(int player, const std::vector<int>& furtherLeavers)
{
    std::vector<int> leavers{player};
    leavers.insert(leavers.end(), furtherLeavers.begin(), furtherLeavers.end());
    removeFromAlliance(leavers);
    addHistoryEntry({SLDiplomacyWorldFace::get().currentDate(), getOwnerId(), player, otBreakupAlliance});
}

// The allies are asked, but their verdict does not stop the breakup: those who refuse simply leave
// together with the player. A local player who would have to be asked is in neither list and
// stays.
bool SLDiplomacy::breakupAlliance(int player)
{
    if (!m_owner || !m_owner->isAlly(player) || player == getOwnerId()) return false;
    OfferReply reply;
    considerOfferWithAllies(otBreakupAlliance, player, reply);
    breakupAllianceWith(player, reply.refusing);
    return true;
}

// Trade is ended from both sides, and a side without a diplomacy is skipped. The order of
// arguments matters, because only x notes a peace suggestion towards y.
void SLDiplomacy::stopTradeOnWar(int x, int y)
{
    SLDiplomacy* dx = diplomacyOf(x);
    SLDiplomacy* dy = diplomacyOf(y);
    if (dx) {
        dx->noteSuggestion(otPeace, y, "");
        dx->signTradeAgreement(y, false);
    }
    if (dy) dy->signTradeAgreement(x, false);
}

// Makes peace without asking the enemy's side, from which nobody leaves. With consultAllies, own
// allies who refuse leave the alliance and stay at war; without it the whole alliance makes peace.
bool SLDiplomacy::signPeacePact(int player, bool consultAllies)
{
    if (!m_owner || !m_owner->isEnemy(player)) return false;
    std::vector<int> own;
    if (consultAllies) {
        OfferReply reply;
        considerOfferWithAllies(otPeace, player, reply);
        own = reply.refusing;
    }
    signPact(player, SLRelationsFace::Neutral, {}, own);
    return true;
}

// Consults both alliances before signing. Allies who will not fight leave their side first and so
// stay out of the war, whatever the overall verdict was. The owner itself, a current enemy or a
// player without a diplomacy is turned down.
bool SLDiplomacy::declareWar(int player)
{
    const int x = getOwnerId();
    SLDiplomacy* theirs = diplomacyOf(player);
    if (!m_owner || !theirs || player == x || m_owner->isEnemy(player)) return false;
    OfferReply a, b;
    considerOfferWithAllies(otWarDeclaration, player, a);
    theirs->considerOfferWithAllies(otWarDeclaration, x, b);
    std::vector<int> first = b.refusing;
    // With such a block in place nobody leaves the target's side, so all its allies are drawn into
    // the war.
    if (SLDiplomacyGuiFace::get().checkIndirectBlocking(player, x, otWarDeclaration)) first.clear();
    signPact(player, SLRelationsFace::Opponents, first, a.refusing);
    // Shown only after signing, because the message adds the owner to the first reply's consenting
    // list.
    if (isMyPlayer(player)) showAIDeclaredWarMessage(a, b);
    if (m_relations) m_relations->addMutualRelationValueByLevel(x, player, "Antagonism", true);
    return true;
}

void SLDiplomacy::declareWarAll()
{
    // Only real nations that still live: the pseudo players and the dead have no war to fight.
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    for (int id = 0; players && id < players->getPlayerCount(); ++id) {
        const SLPlayer* p = players->getPlayer(id);
        // declareWar itself turns down the owner's own id and nations already at war, including
        // those drawn in as allies earlier in this loop.
        if (p->isAlive() && !p->isNeutral() && !p->isRebel()) declareWar(id);
    }
}

void SLDiplomacy::forceAlliance(int player)
{
    SLDiplomacy* theirs = diplomacyOf(player);
    if (!theirs || player == getOwnerId()) return;
    // The consultations only add to a reply's lists, so remnants of an earlier offer would
    // otherwise be signed along with this one.
    m_outgoing.reset();
    considerOfferWithAllies(otAlliance, player, m_outgoing);
    // A forced alliance is made whatever the allies say: those against it leave first, once, and
    // the pact then goes ahead (it would otherwise end at the refused verdict, having only split
    // the alliance, and a leaver still listed would lose the relation points a second time).
    if (!m_outgoing.needsLocalPlayer && !m_outgoing.accepted) {
        removeFromAlliance(m_outgoing.refusing);
        m_outgoing.refusing.clear();
        m_outgoing.accepted = true;
    }
    m_incoming.reset();
    theirs->considerOffer(otAlliance, getOwnerId(), m_incoming);
    // If the other nation itself refuses, its allies were not asked and nobody leaves. The pact is
    // still made, because executeOffer looks only at the outgoing verdict.
    if (!m_incoming.needsLocalPlayer && !m_incoming.accepted) {
        theirs->removeFromAlliance(m_incoming.refusing);
        m_incoming.refusing.clear();
    }
    executeOffer(true, false);
}

void SLDiplomacy::showAIDeclaredWarMessage(OfferReply& aggressor, const OfferReply& defender)
{
    aggressor.consenting.push_back(getOwnerId());
    std::wstring text = pactText("IDS_MSG_OnAIDeclareWar_2_" + DiplomacyCount(aggressor.consenting), DiplomacyNames(aggressor.consenting));
    if (!defender.consenting.empty())
        text += L"\n" + pactText("IDS_MSG_OnAIDeclareWar_3_" + DiplomacyCount(defender.consenting), DiplomacyNames(defender.consenting));
    text += breakupLine(defender.refusing);
    const std::string video = SLDiplomacyGuiFace::get().getWarStartVideoCommand();
    // The video command hangs on the OK button, so it runs when the player closes the message;
    // without a video the box has no script.
    SLDiplomacyGuiFace::get().showMessageBox(text, 0, video.empty() ? std::string() : "MsgBox/OK|" + video);
}

// Signs the pact and writes the summary for the local player; the result says whether there is a
// summary, not whether a pact was signed. With u set the outgoing reply is carried out, otherwise
// the incoming one. The target comes from the outgoing reply in both cases.
bool SLDiplomacy::executePeaceOrAlliance(bool u, int k, std::wstring& summary)
{
    OfferReply& o = m_outgoing;
    OfferReply& in = m_incoming;
    const int t = o.target;
    const bool peace = k == SLRelationsFace::Neutral;
    // The first list leaves the target's alliance and the second the owner's, matching signPact's
    // order of arguments.
    const std::vector<int> l1 = in.refusing, l2 = o.refusing;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int me = players ? players->getMyPlayerId() : -1;
    if (u) {
        signPact(t, k, l1, l2);
        if (!o.needsLocalPlayer) return false;
        if (o.localPlayerConsented) {
            summary = pactText((peace ? "IDS_MSG_OnYourAllianceSignPeaceWithAI_" : "IDS_MSG_OnYourAllianceSignAllianceWithAI_") +
                                   DiplomacyCount(in.consenting),
                               DiplomacyNames(in.consenting)) +
                      breakupLine(o.refusing);
        } else {
            // The owner is not in its own reply, so it is added to be named along with its
            // consenting allies.
            o.consenting.push_back(getOwnerId());
            summary = pactText(std::string(peace ? "IDS_MSG_OnPeaceRequestPlayerFromAI_" : "IDS_MSG_OnAllianceRequestPlayerFromAI_") +
                                   (o.consenting.size() == 1 ? "2" : "3") + "_" + DiplomacyCount(in.consenting),
                               DiplomacyNames(o.consenting), DiplomacyNames(in.consenting));
        }
        return true;
    }
    // When the offer goes to the local player himself, his consent alone decides, and nothing is
    // signed without it.
    if (me == t) {
        if (!in.localPlayerConsented) return false;
        signPact(t, k, l1, l2);
        summary = pactText((peace ? "IDS_MSG_OnPeaceRequestPlayerFromAI_4_" : "IDS_MSG_OnMyPlayerSignAllianceWithAI_") +
                               DiplomacyCount(o.consenting),
                           DiplomacyNames(o.consenting)) +
                  breakupLine(in.refusing);
        return true;
    }
    if (!in.accepted) {
        // A refusal is reported only if the local player had been asked; otherwise the offer ends
        // silently.
        if (!in.needsLocalPlayer) return false;
        summary = pactText(peace ? "IDS_MSG_YourAllianceRejectedAIPeaceOffer" : "IDS_MSG_YourAllianceRejectedAIAllianceOffer", L"");
        return true;
    }
    signPact(t, k, l1, l2);
    if (!in.needsLocalPlayer) return false;
    if (in.localPlayerConsented) {
        summary = pactText((peace ? "IDS_MSG_OnPeaceRequestPlayerFromAI_4_" : "IDS_MSG_OnAllianceRequestPlayerFromAI_4_") +
                               DiplomacyCount(o.consenting),
                           DiplomacyNames(o.consenting)) +
                  breakupLine(in.refusing);
    } else {
        summary = pactText(std::string(peace ? "IDS_MSG_OnPeaceRequestPlayerFromAI_" : "IDS_MSG_OnAllianceRequestPlayerFromAI_") +
                               (in.consenting.size() == 1 ? "2" : "3") + "_" + DiplomacyCount(o.consenting),
                           DiplomacyNames(in.consenting), DiplomacyNames(o.consenting));
    }
    return true;
}

// Carries out a consulted offer and returns false only for an outgoing one whose verdict is no.
// Incoming verdicts are judged in the branches, and even an offer that comes to nothing there
// returns true.
bool SLDiplomacy::executeOffer(bool useOutgoing, bool showSummary)
{
    OfferReply& o = m_outgoing;
    OfferReply& in = m_incoming;
    if (useOutgoing && !o.accepted) return false;
    OfferReply& r = useOutgoing ? o : in;
    const int x = getOwnerId();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int me = players ? players->getMyPlayerId() : -1;
    std::wstring summary;
    bool hasSummary = false;
    switch (r.offerType) {
    case otBreakupAlliance: {
        // Must come before the target is added to the refusing list below: breakupAllianceWith
        // already puts the target among the leavers, and listing it twice would change its
        // relation value twice.
        breakupAllianceWith(r.target, r.refusing);
        r.consenting.push_back(x);
        r.refusing.push_back(r.target);
        // A local player who agreed stays with the owner and reads who left. One who did not agree
        // reads who remains on the owner's side.
        const std::vector<int>& l = r.localPlayerConsented ? r.refusing : r.consenting;
        summary = pactText("IDS_MSG_OnAIBreakupAllianceWithMyPlayer_" + DiplomacyCount(l), DiplomacyNames(l));
        hasSummary = true;
        // A local player who is thrown out or leaves is told so even when the caller asked for no
        // summary.
        if (r.target == me || pactContains(r.refusing, me)) showSummary = true;
        break;
    }
    case otWarDeclaration: {
        const int t = o.target;
        SLDiplomacy* theirs = diplomacyOf(t);
        if (!theirs) return true;
        if (useOutgoing) {
            logLine("", {"Asks help from allies in war with:", DiplomacyPlayerKey(x)}, DiplomacyPlayerKey(t));
            OfferReply c;
            // The target's allies are consulted only now, once the owner's side has settled on
            // war; those who refuse leave the target before the war is signed.
            theirs->considerOfferWithAllies(otWarDeclaration, x, c);
            signPact(t, SLRelationsFace::Opponents, c.refusing, o.refusing);
            c.consenting.push_back(t);
            if (o.localPlayerConsented) {
                summary = pactText("IDS_MSG_OnAIDeclareWar_1_1", playerOf(x) ? playerOf(x)->getName() : L"", DiplomacyNames(c.consenting));
            } else {
                o.consenting.push_back(x);
                summary = pactText("IDS_MSG_OnAIBreakupAllianceWithMyPlayerAndDeclareWar_" + DiplomacyCount(o.consenting) + "_" +
                                       DiplomacyCount(c.consenting),
                                   DiplomacyNames(o.consenting), DiplomacyNames(c.consenting));
            }
            hasSummary = true;
        } else {
            signPact(t, SLRelationsFace::Opponents, in.refusing, o.refusing);
            if (in.localPlayerConsented) {
                // The local player stands by the target and nobody left it, so there is nothing to
                // report beyond the pact message.
                if (in.refusing.empty()) return true;
                summary = pactText("IDS_MSG_OnAIDeclareWarToMyAllies_3_" + DiplomacyCount(in.refusing), DiplomacyNames(in.refusing));
            } else {
                in.consenting.push_back(t);
                summary = pactText("IDS_MSG_OnAIBreakupAllianceWithMyPlayer_" + DiplomacyCount(in.consenting), DiplomacyNames(in.consenting));
            }
            hasSummary = true;
        }
        break;
    }
    case otPeace:
    case otAlliance:
        // With the target gone nothing is signed, yet the result is true, so no cancellation
        // message appears.
        if (!playerOf(o.target)) return true;
        hasSummary = executePeaceOrAlliance(useOutgoing, r.offerType == otPeace ? SLRelationsFace::Neutral : SLRelationsFace::Allies, summary);
        break;
    default: return true;
    }
    if (showSummary && hasSummary) SLDiplomacyGuiFace::get().showMessageBox(summary, 0, "");
    return true;
}
