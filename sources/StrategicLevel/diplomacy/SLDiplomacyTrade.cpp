/** @file SLDiplomacyTrade.cpp Trade agreements: signing and ending, the percent's steps, a computer player's answer and its initiative. */
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"

// Keeps one trade-agreement record per partner, indexed by player id, and steps its remaining days
// and its percent. Each of the two players holds a record of his own, so signing or ending has to
// be done on both diplomacies, as the initiative and the expiry here do. State 1 is active and 2
// is ended; a record in state 0 is not stepped at all. The records must be resized to the player
// count first, because partners outside the list are ignored.
void SLDiplomacy::resizeTradeAgreements()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (players) m_tradeAgreements.resize(size_t(players->getPlayerCount()));
}

void SLDiplomacy::signTradeAgreement(int partner, bool on)
{
    if (partner < 0 || partner >= int(m_tradeAgreements.size())) return;
    TradeAgreement& r = m_tradeAgreements[size_t(partner)];
    // Returns when nothing would change. Switching off a record still in state 0 also stops here,
    // so a partner who never signed is not marked as ended.
    if (on == (r.state == 1)) return;
    // Both signing and ending start again from the lowest percent, and the period is the wait
    // until its next step.
    r.percent = slcvars::ai_slTradeAgreementPercentMin->getFloat();
    r.state = on ? 1 : 2;
    r.period = slcvars::ai_slTradeAgreementPeriod->getInt();
    r.total = on ? slcvars::ai_slTradeAgreementTotalPeriod->getInt() : 0;
    logLine("signTradeAgreement", {"otTradeAgreement", DiplomacyPlayerKey(partner), "Mode:", on ? "Active" : "NotActive"});
    // Only a real signing gets this far, so repeating the call on an active agreement does not
    // raise the relation again.
    if (on && m_relations) m_relations->addMutualRelationValue(getOwnerId(), partner, 5.0f);
}

void SLDiplomacy::endTradeAgreement(int partner)
{
    if (partner < 0 || partner >= int(m_tradeAgreements.size())) return;
    TradeAgreement& r = m_tradeAgreements[size_t(partner)];
    r.total = 0;
    r.state = 2;
    r.percent = slcvars::ai_slTradeAgreementPercentMin->getFloat();
    // Called after the record is cleared, so whatever reacts to the end already finds the
    // agreement inactive.
    onTradeAgreementEnd(partner);
}

// Each side's diplomacy reports its own end, so the box is limited to the local player's side;
// otherwise one agreement would announce its end twice.
void SLDiplomacy::onTradeAgreementEnd(int partner)
{
    logLine("onTradeAgreementEnd", {DiplomacyPlayerKey(partner), "Mode:", "NotActive"});
    const SLPlayer* p = playerOf(partner);
    if (p && isMyPlayer(getOwnerId()) && !isMyPlayer(partner))
        SLDiplomacyGuiFace::get().showMessageBox(GetSpecString("IDS_MSG_OnTradeAgreementEnd", p->getName(), L"", L""), 0, "");
}

void SLDiplomacy::updateTradeAgreements()
{
    for (size_t i = 0; i < m_tradeAgreements.size(); ++i) {
        const int partner = int(i);
        // The days are counted down only while the agreement is active, because the state is
        // tested first. A total of 1 drops to 0 and ends it on this call.
        if (m_tradeAgreements[i].state == 1 && --m_tradeAgreements[i].total <= 0) {
            endTradeAgreement(partner);
            // The partner's record is ended too, which takes it out of state 1, so his own update
            // does not end the agreement a second time.
            if (SLDiplomacy* other = diplomacyOf(partner)) other->endTradeAgreement(getOwnerId());
        }
        // Read after the possible end above: an agreement that has just expired is already in
        // state 2 and takes the falling branch below.
        TradeAgreement& r = m_tradeAgreements[i];
        if (r.state == 0 || r.period < 0) continue;
        // The step comes when the period falls below zero, so a period of 2 goes 1, 0, -1 and
        // steps on the third call.
        if (--r.period < 0) {
            const float x = r.state == 1 ? r.percent + slcvars::ai_slTradeAgreementPercentInc->getFloat()
                                         : r.percent - slcvars::ai_slTradeAgreementPercentDec->getFloat();
            // The wait restarts only if the new percent was within the limits. With a maximum of
            // 10, a percent of 9 and a step of 3, 12 is stored as 10 and false comes back; the
            // period stays at -1 and the record is no longer stepped.
            if (setTradeAgreementPercent(partner, x)) r.period = slcvars::ai_slTradeAgreementPeriod->getInt();
        }
    }
}

// An ended agreement keeps a stored percent, but reads as 0 here.
float SLDiplomacy::getTradeAgreementPercent(int partner) const
{
    return isTradeAgreementActive(partner) ? m_tradeAgreements[size_t(partner)].percent : 0.0f;
}

bool SLDiplomacy::setTradeAgreementPercent(int partner, float percent)
{
    if (partner < 0 || partner >= int(m_tradeAgreements.size())) return false;
    float& stored = m_tradeAgreements[size_t(partner)].percent;
    const float max = slcvars::ai_slTradeAgreementPercentMax->getFloat();
    const float min = slcvars::ai_slTradeAgreementPercentMin->getFloat();
    // A value equal to a limit is accepted and answers true; only one beyond it is cut back and
    // answers false, which updateTradeAgreements takes as the signal to stop stepping.
    if (percent > max) {
        stored = max;
        return false;
    }
    if (percent < min) {
        stored = min;
        return false;
    }
    stored = percent;
    return true;
}

bool SLDiplomacy::isTradeAgreementActive(int partner) const
{
    return partner >= 0 && partner < int(m_tradeAgreements.size()) && m_tradeAgreements[size_t(partner)].state == 1;
}

int SLDiplomacy::getTradeAgreementDaysLeft(int partner) const
{
    // The state need not be tested, as both ways of ending set the total to 0.
    return partner >= 0 && partner < int(m_tradeAgreements.size()) ? m_tradeAgreements[size_t(partner)].total : 0;
}

bool SLDiplomacy::isTradeAgreementAcceptable(int player)
{
    const SLPlayer* p = playerOf(player);
    if (!p || p->isNeutral() || p->isRebel() || !m_relations) return false;
    const CRelationsManager::Relation* r = m_relations->getRelation(getOwnerId(), player);
    if (!r || r->Type == SLRelationsFace::Opponents || r->Value < 0.0f) return false;
    // The better the relation, the likelier the consent: a value of 40 gives 0.4, which has to
    // exceed the factor drawn for this player.
    return r->Value * 0.01f > getRandFactor("TradeAgreement_" + std::to_string(player));
}

bool SLDiplomacy::tradeAgreementInitiative()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // The counter runs downwards from 0. With a period of 30, -29 is still too early and -30 lets
    // the search begin.
    if (-LastTradeAgreementTime < slcvars::ai_slTradeAgreementAIOfferPeriod->getInt() || !players || players->getPlayerCount() == 0)
        return false;
    const int o = getOwnerId();
    int partner = -1;
    // Starting from the owner's own rating leaves out weaker players. With 50 of his own and
    // acceptable candidates rated 40, 60, 60 and 55, the second 60 is chosen, since an equal
    // rating replaces the earlier one.
    int best = m_owner ? m_owner->getRating() : 0;
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        const SLPlayer* p = players->getPlayer(id);
        if (id == o || p->isNeutral() || p->isRebel()) continue;
        // Reads the relation from the candidate's side; isTradeAgreementAcceptable reads it from
        // the owner's.
        const CRelationsManager::Relation* back = m_relations ? m_relations->getRelation(id, o) : nullptr;
        if (back && back->Type == SLRelationsFace::Opponents) continue;
        // The acceptance test comes last, so its random factor is asked for only when the
        // candidate passes on rating and has no active agreement.
        if (p->getRating() < best || isTradeAgreementActive(id) || !isTradeAgreementAcceptable(id)) continue;
        partner = id;
        best = p->getRating();
    }
    if (partner < 0) return false;
    // Every proposal starts the wait for the next, the local player's question as a computer's offer.
    LastTradeAgreementTime = 0;
    // True here means that the question was put, not that anything was signed.
    if (isMyPlayer(partner) && localPlayerDecides()) {
        SLDiplomacyGuiFace::get().askMyPlayerTradeAgreement(o);
        return true;
    }
    SLDiplomacy* other = diplomacyOf(partner);
    // A computer partner judges the offer by his own relation to the owner. If he refuses, the
    // wait has already restarted, so the next attempt comes a full period later.
    if (!other || !other->isTradeAgreementAcceptable(o)) return false;
    // Both records are signed before the message goes out, and it is posted once for the pair.
    signTradeAgreement(partner, true);
    other->signTradeAgreement(o, true);
    SLDiplomacyGuiFace::get().postTradeAgreementMessage(partner, o, true);
    return true;
}
