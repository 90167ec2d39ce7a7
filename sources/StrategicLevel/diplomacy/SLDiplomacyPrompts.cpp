/** @file SLDiplomacyPrompts.cpp The blocking checks, the war-declaration text and the trade-agreement prompts. */
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaText.h"

namespace {

// Decides whether a standing blocking forbids an offer, and builds the war and trade-agreement
// texts shown to the local player. The checks read player relations through CRelationsManager and
// blockings through each player's SLDiplomacy, both looked up afresh on each call. The object
// installs itself as the interface face and keeps the one installed before it, to which boxes,
// messages and sounds are handed on. confirmWarDeclaration also stores who refuses to follow on
// each side, so it has to run before the pact it asks about is signed.
const SLPlayer* playerOf(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(id) : nullptr;
}

// An id without a player gives an empty name, so the texts built from it still come out, with a
// blank where the nation would stand.
std::wstring nameOf(int id)
{
    const SLPlayer* p = playerOf(id);
    return p ? p->getName() : std::wstring();
}

std::vector<int> playersWithRelation(int player, int type, const std::vector<int>* exclusions = nullptr)
{
    std::vector<int> out;
    if (const CRelationsManager* relations = CRelationsManager::getInstance()) relations->getPlayersWithRelation(player, type, out, exclusions);
    return out;
}

}  // namespace

SLDiplomacy* SLDiplomacyPrompts::diplomacyOf(int player)
{
    const SLDiplomacyManager* manager = SLDiplomacyManager::getInstance();
    return manager ? manager->getDiplomacy(player) : nullptr;
}

int SLDiplomacyPrompts::myPlayer()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getMyPlayerId() : -1;
}

// The earlier face is read in the initialisers, before install(this) replaces it. Read afterwards,
// next() would be this object itself and every forwarded call would recurse without end.
SLDiplomacyPrompts::SLDiplomacyPrompts() : m_next(&SLDiplomacyGuiFace::get()), m_installedBefore(m_next)
{
    install(this);
    registerLuaGlobals();
}

SLDiplomacyPrompts::~SLDiplomacyPrompts()
{
    removeLuaGlobals();
    // Restores the earlier face only while this one is still installed. If another face has been
    // installed since, putting the old one back would throw that one out.
    if (&SLDiplomacyGuiFace::get() == this) install(m_installedBefore);
}

int SLDiplomacyPrompts::daysLeft(const SLDiplomacy::Blocking& blocking, const GameDate& today)
{
    // A day count takes precedence over the date: with Duration 5 the answer is 5 whatever Date
    // holds. Date is read only when Duration is below 1.
    if (blocking.Duration >= 1) return blocking.Duration;
    // The day difference is absolute: a date already passed (the day step removes it later) holds no days.
    if (GameDate::compare(blocking.Date, today) <= 0) return 0;
    // The difference is 64-bit, so it is capped at the largest int instead of being narrowed to a
    // wrong, possibly negative number.
    const int64_t days = today.getDaysBetween(blocking.Date);
    return days > 2147483647 ? 2147483647 : int(days);
}

SLDiplomacyPrompts::Found SLDiplomacyPrompts::findDirectBlocking(int target, int offerType) const
{
    Found found;
    const SLDiplomacy* mine = diplomacyOf(myPlayer());
    if (!mine || !playerOf(target)) return found;
    std::vector<int> candidates = playersWithRelation(target, SLRelationsFace::Allies);
    // The target goes in last, and the comparison below is strict, so on equal days an ally's
    // blocking is kept over the target's. With an ally at 7 days and the target at 7, the ally is
    // reported; with the target at 8, the target is.
    candidates.push_back(target);
    const GameDate today = SLDiplomacyWorldFace::get().currentDate();
    for (int candidate : candidates) {
        const SLDiplomacy::Blocking* b = mine->findBlocking(candidate, offerType);
        if (!b) continue;
        const int days = daysLeft(*b, today);
        // found.daysLeft starts at 0, so a blocking with no days left is never reported, even
        // while it is still stored.
        if (days > found.daysLeft) found = {b, candidate, -1, days};
    }
    return found;
}

bool SLDiplomacyPrompts::checkDirectBlocking(int target, int offerType, const std::string& key)
{
    const Found found = findDirectBlocking(target, offerType);
    if (!found.blocking) return false;
    // The box names the nation the player chose, whichever of its side holds the blocking.
    next().showBlockingBox(key, nameOf(target), std::wstring(), found.blocking->getEndDateText());
    return true;
}

// Looks up the partner's opponents and asks whether the player is blocked from war with one of
// them. The question has a direction: player and partner are not interchangeable, which is why the
// alliance check calls it twice with the two swapped.
bool SLDiplomacyPrompts::isWarOnEnemiesBlocked(int player, int partner, int offerType) const
{
    if (offerType != otWarDeclaration) return false;
    const SLDiplomacy* d = diplomacyOf(player);
    if (!d) return false;
    for (int enemy : playersWithRelation(partner, SLRelationsFace::Opponents))
        if (d->isBlockedWithAllies(enemy, offerType)) return true;
    return false;
}

bool SLDiplomacyPrompts::checkIndirectBlocking(int actor, int target, int offerType, const std::string& key)
{
    // An alliance is tested both ways before allies are looked at. This answer returns at once and
    // opens no box, even when a key was given.
    if (offerType == otAlliance &&
        (isWarOnEnemiesBlocked(actor, target, otWarDeclaration) || isWarOnEnemiesBlocked(target, actor, otWarDeclaration)))
        return true;
    SLDiplomacy* d = diplomacyOf(actor);
    // Without allies there is no alliance the offer could cost, so the search ends here.
    if (!d || playersWithRelation(actor, SLRelationsFace::Allies).empty()) return false;
    // A reply of its own: the check must not overwrite an offer the diplomacy is in the middle of.
    SLDiplomacy::OfferReply reply;
    d->considerOfferWithAllies(offerType, target, reply);
    for (int ally : reply.refusing) {
        // The blocking is read from the refusing ally's own diplomacy, with the actor as its
        // subject, not from the actor's. One that binds only the computer is passed over. The
        // first ally that matches settles the answer and is the one named in the box.
        const SLDiplomacy* theirs = diplomacyOf(ally);
        const SLDiplomacy::Blocking* b = theirs ? theirs->findBlocking(actor, otBreakupAlliance) : nullptr;
        if (!b || b->IsOnlyForAI) continue;
        if (!key.empty()) next().showBlockingBox(key, nameOf(target), nameOf(ally), b->getEndDateText());
        return true;
    }
    return false;
}

bool SLDiplomacyPrompts::checkMyPlayerIndirectBlocking(int target, int offerType, const std::string& key)
{
    return checkIndirectBlocking(myPlayer(), target, offerType, key);
}

std::wstring SLDiplomacyPrompts::confirmWarDeclaration(int target)
{
    const int me = myPlayer();
    // Each side is asked separately which of its allies refuse: own holds those of the local
    // player, theirs those of the target.
    SLDiplomacy::OfferReply own;
    SLDiplomacy::OfferReply theirs;
    if (SLDiplomacy* d = diplomacyOf(me)) d->considerOfferWithAllies(otWarDeclaration, target, own);
    if (SLDiplomacy* d = diplomacyOf(target)) d->considerOfferWithAllies(otWarDeclaration, me, theirs);
    // The target's side comes first in setPactLists. The lists replace those of the previous
    // confirmation, and signPact later works with them, so swapping the arguments would drop the
    // wrong allies from the war.
    setPactLists(theirs.refusing, own.refusing);

    std::wstring text;
    if (!own.refusing.empty()) {
        // The key ends in 2 for a single refusing ally and in 3 for several. With no refusals this
        // paragraph is left out.
        const std::string k1 = std::string("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_") + (own.refusing.size() == 1 ? "2" : "3");
        text = GetSpecString(k1, DiplomacyNames(own.refusing), L"", L"") + L"\n";
    }
    // The enemies named are the target's allies without those refusing to follow, then the target
    // itself. If the target has allies 4 and 5 and 5 refuses, the text names 4 and the target. The
    // list is therefore never empty.
    std::vector<int> enemies = playersWithRelation(target, SLRelationsFace::Allies, &theirs.refusing);
    enemies.push_back(target);
    text += GetSpecString("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_" + DiplomacyCount(enemies), DiplomacyNames(enemies), L"", L"");
    return text;
}

std::wstring SLDiplomacyPrompts::getTradeAgreementDurationHint(int days)
{
    // Multiplies by one seventh to get weeks: 10 days become about 1.43, written with one decimal.
    // Negative days count as 0.
    const float weeks = float(days < 0 ? 0 : days) * 0.14285715f;
    return GetSpecString("IDS_HINT_TradeAgreementDuration", FloatToWStringFixed(weeks, 1), L"", L"");
}

// Shows the configured full length of an agreement, not the days left of a running one.
std::wstring SLDiplomacyPrompts::getTradeAgreementTooltip()
{
    return GetRecordText("IDS_TradeAgreementDesc") + L"\n \n" +
           getTradeAgreementDurationHint(slcvars::ai_slTradeAgreementTotalPeriod->getInt());
}

std::wstring SLDiplomacyPrompts::getTradeAgreementText(int player, const std::string& openingKey)
{
    return GetSpecString(openingKey, nameOf(player), L"", L"") + L"\n\n" + GetRecordText("IDS_TradeAgreementDesc") + L"\n" +
           getTradeAgreementDurationHint(slcvars::ai_slTradeAgreementTotalPeriod->getInt()) + L"\n\n" +
           GetSpecString("IDS_MSG_OnTradeAgreementQuestion", L"", L"", L"");
}

// Only asks. The agreement is signed when the box's Yes runs the script command, so nothing has
// changed yet when this returns. An unknown proposer opens no box.
void SLDiplomacyPrompts::askMyPlayerTradeAgreement(int proposer)
{
    const SLPlayer* p = playerOf(proposer);
    if (!p) return;
    // The large format is requested before the box is shown, as the request concerns the box that
    // follows.
    next().requestLargeMessageBox();
    // The name key goes through the quoting helper: a key from data can never run code of its own.
    next().showMessageBox(getTradeAgreementText(proposer, "IDS_MSG_OnAITradeAgreement_1"), 1,
                          "MsgBox/Yes|sl_diplomacy_sign_trade_agreement(" + ScriptMgr::LuaQuote(p->getNationKey()) + ")");
}

void SLDiplomacyPrompts::postTradeAgreementMessage(int a, int b, bool signedNow)
{
    // The flag picks between the signing and the breakup text; the names are passed in the order
    // of a and b.
    next().addGameMessage(8, signedNow ? "IDS_MSG_OnTradeAgreement" : "IDS_MSG_OnTradeAgreementBreakUp", nameOf(a), nameOf(b));
}

void SLDiplomacyPrompts::showMessageBox(const std::wstring& text, int kind, const std::string& script) { next().showMessageBox(text, kind, script); }

// The message is handed on before the listener is told, so a page that refreshes in answer does so
// after the log's face has received it.
void SLDiplomacyPrompts::addGameMessage(int type, const std::string& key, const std::wstring& nation1, const std::wstring& nation2)
{
    next().addGameMessage(type, key, nation1, nation2);
    // Every pact, war and breakup of any two nations (the computer's and the scripts' too, not only the local
    // player's own from the page) reaches the log here: an open diplomacy page shows the relations as the log tells them.
    if (m_onChanged) m_onChanged();
}

void SLDiplomacyPrompts::playSound(const std::string& name) { next().playSound(name); }

std::string SLDiplomacyPrompts::getWarStartVideoCommand() const { return next().getWarStartVideoCommand(); }

void SLDiplomacyPrompts::showBlockingBox(const std::string& key, const std::wstring& country, const std::wstring& ally, const std::wstring& date)
{
    next().showBlockingBox(key, country, ally, date);
}

void SLDiplomacyPrompts::requestLargeMessageBox() { next().requestLargeMessageBox(); }
