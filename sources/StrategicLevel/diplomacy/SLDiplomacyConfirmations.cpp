/** @file SLDiplomacyConfirmations.cpp The diplomacy page's confirmations and what their Yes buttons run, as Lua globals. */
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptClass.h"

#include <lua.hpp>

namespace {

// Lets Lua scripts open the diplomacy confirmations and run what their Yes buttons stand for. A
// confirm method looks up the nation, checks whether the step is possible, builds the text and
// shows a box whose Yes command is a Lua call to another global registered here. That call leads
// to signPact, breakupAlliance or setTradeAgreement, which make the change and notify m_onChanged.
// The command carries just the nation and sometimes a number, so the refusing allies travel in
// m_targetSideRefusers and m_ownSideRefusers, and a pact's confirmation has to run before its
// action. An unknown nation ends a request silently.
const SLPlayer* nationPlayer(const std::string& nation)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayerByName(nation) : nullptr;
}

/// A call of `function` with the nation's key as a quoted Lua string (and a number): a key can never run code.
std::string callText(const char* function, const std::string& nation)
{
    return std::string(function) + "(" + ScriptMgr::LuaQuote(nation) + ")";
}

std::string callText(const char* function, const std::string& nation, int number)
{
    return std::string(function) + "(" + ScriptMgr::LuaQuote(nation) + ", " + std::to_string(number) + ")";
}

/// Runs the prompts' operation for a Lua call with the nation as its first argument.
template <void (SLDiplomacyPrompts::*Operation)(const std::string&)>
int nationGlobal(lua_State* L)
{
    // Operation is a template argument, so the lambda needs no capture and every instantiation is
    // a separate plain function that can stand in kBodies.
    return ScriptMgr::guardedCall(
        L,
        [](lua_State* state, void*) {
            const std::string nation = ScriptMgr::detail::argString(state, 1);
            // Without a prompts instance the call does nothing and returns no values to Lua.
            if (SLDiplomacyPrompts* prompts = SLDiplomacyPrompts::getInstance()) (prompts->*Operation)(nation);
            return 0;
        },
        nullptr);
}

int signPactGlobal(lua_State* L)
{
    return ScriptMgr::guardedCall(
        L,
        [](lua_State* state, void*) {
            const std::string nation = ScriptMgr::detail::argString(state, 1);
            // Kept as a double until it has been compared. A value such as 1.5 or NaN equals none
            // of the three and is dropped, whereas converting first would turn 1.5 into 1, and
            // converting a number too large for int is undefined.
            const double type = ScriptMgr::detail::argNumber(state, 2);
            // Only peace, war and alliance: any script can call this, and nothing else is a pact.
            if (SLDiplomacyPrompts* prompts = SLDiplomacyPrompts::getInstance())
                if (type == 0 || type == 1 || type == 2) prompts->signPact(nation, int(type));
            return 0;
        },
        nullptr);
}

// Paired with kBodies by position: the seventh name, sl_diplomacy_sign_pact, runs the seventh
// body, signPactGlobal. Add, remove or move entries in both arrays together. The names are also
// written out in the Yes commands further down, so a renamed global must be changed there too.
const char* const kGlobals[] = {"sl_diplomacy_peace_suggestion_action_conf", "sl_diplomacy_alliance_suggestion_action_conf",
                                "sl_diplomacy_war_declaration_action_conf",  "sl_diplomacy_alliance_breakup_action_conf",
                                "sl_diplomacy_trade_agreement_conf",         "sl_diplomacy_trade_agreement_breakup_conf",
                                "sl_diplomacy_sign_pact",                    "sl_diplomacy_alliance_breakup_action",
                                "sl_diplomacy_sign_trade_agreement",         "sl_diplomacy_breakup_trade_agreement"};
const sldiplomacy::LuaGlobalBody kBodies[] = {
    nationGlobal<&SLDiplomacyPrompts::confirmPeace>,          nationGlobal<&SLDiplomacyPrompts::confirmAlliance>,
    nationGlobal<&SLDiplomacyPrompts::confirmWar>,            nationGlobal<&SLDiplomacyPrompts::confirmAllianceBreakup>,
    nationGlobal<&SLDiplomacyPrompts::confirmTradeAgreement>, nationGlobal<&SLDiplomacyPrompts::confirmTradeAgreementBreakup>,
    signPactGlobal,                                           nationGlobal<&SLDiplomacyPrompts::breakupAlliance>,
    nationGlobal<&SLDiplomacyPrompts::signTradeAgreement>,    nationGlobal<&SLDiplomacyPrompts::breakupTradeAgreement>};
// Catches an entry missing from one array, but not two entries in a different order.
static_assert(std::size(kGlobals) == std::size(kBodies));

}  // namespace

void SLDiplomacyPrompts::registerLuaGlobals() { m_globalsRegistered = sldiplomacy::RegisterLuaGlobals(kGlobals, kBodies, std::size(kGlobals)); }

void SLDiplomacyPrompts::removeLuaGlobals()
{
    // Removes the globals only if this object's registration succeeded. Clearing the flag
    // afterwards makes a second call harmless.
    if (m_globalsRegistered) sldiplomacy::RemoveLuaGlobals(kGlobals, std::size(kGlobals));
    m_globalsRegistered = false;
}

// The command is tied to the Yes button by the text before the bar, so nothing is changed until
// the player presses it.
void SLDiplomacyPrompts::confirm(const std::wstring& text, const std::string& command) { next().showMessageBox(text, 1, "MsgBox/Yes|" + command); }

void SLDiplomacyPrompts::inform(const std::wstring& text) { next().showMessageBox(text, 0, ""); }

// Shared by peace and alliance, which differ in their text keys, the tutorial rule and the number
// passed on. The target's answer decides whether the question is shown at all; the own allies'
// answers only add to its text.
void SLDiplomacyPrompts::confirmPeaceOrAlliance(const std::string& nation, int offerType)
{
    const SLPlayer* target = nationPlayer(nation);
    const int me = myPlayer();
    SLDiplomacy* mine = diplomacyOf(me);
    if (!target || !mine) return;
    const int t = target->getId();
    const bool peace = offerType == otPeace;
    const std::string kind = peace ? "Peace" : "Alliance";
    // The tutorial leads the player to the alliances its quest names, and those are always accepted.
    const bool tutorialAlliance = !peace && SLDiplomacyWorldFace::get().isTutorial();
    // In the tutorial the quest check takes the place of both blocking checks, and a nation it
    // does not confirm gets no box.
    if (tutorialAlliance) {
        if (!ScriptMgr::CallLuaGlobal("sl_active_quest_tmp_script_param_exists", {nation}).isTrue()) return;
    } else if (checkIndirectBlocking(me, t, offerType, "IDS_MSG_On" + kind + "IndirectBlocking") ||
               checkDirectBlocking(t, offerType, "IDS_MSG_On" + kind + "Blocking")) {
        return;
    }
    SLDiplomacy::OfferReply theirs;
    if (SLDiplomacy* d = diplomacyOf(t)) d->considerOffer(offerType, me, theirs);
    const std::string keys = "IDS_MSG_OnMyPlayerSign" + kind + "Pact";
    // A refusal ends here with a notice instead of a question, except for a tutorial alliance,
    // which goes on whatever the target answered.
    if (!theirs.accepted && !tutorialAlliance) {
        inform(GetSpecString(keys + "Failed", target->getName(), L"", L""));
        return;
    }
    // own.accepted is not tested: allies who refuse do not stop the pact, they are listed in the
    // text and remembered for signing.
    SLDiplomacy::OfferReply own;
    mine->considerOfferWithAllies(offerType, t, own);
    // Must come before the text is built, since the follower query and the third sentence read
    // these members. signPact reads them again after Yes.
    setPactLists(theirs.refusing, own.refusing);

    std::wstring text = GetSpecString(keys + "Confirmation_1", target->getName(), L"", L"");
    if (!peace) text += L"\n" + mine->getAllianceRequestText(t);
    std::vector<int> followers;
    if (const CRelationsManager* relations = CRelationsManager::getInstance())
        relations->getPlayersWithRelation(t, SLRelationsFace::Allies, followers, &m_targetSideRefusers);
    if (!followers.empty()) text += L"\n" + GetSpecString(keys + "Confirmation_2", DiplomacyNames(followers), L"", L"");
    if (!m_ownSideRefusers.empty()) text += L"\n" + GetSpecString(keys + "Confirmation_3", DiplomacyNames(m_ownSideRefusers), L"", L"");
    text += L"\n" + GetSpecString(keys + "Confirmation_4", L"", L"", L"");
    // The number is the relation type that signPactGlobal accepts: 0 for peace, 2 for alliance;
    // confirmWar passes 1.
    confirm(text, callText("sl_diplomacy_sign_pact", target->getNationKey(), peace ? 0 : 2));
}

void SLDiplomacyPrompts::confirmPeace(const std::string& nation) { confirmPeaceOrAlliance(nation, otPeace); }

void SLDiplomacyPrompts::confirmAlliance(const std::string& nation) { confirmPeaceOrAlliance(nation, otAlliance); }

void SLDiplomacyPrompts::confirmWar(const std::string& nation)
{
    const SLPlayer* target = nationPlayer(nation);
    if (!target || !diplomacyOf(myPlayer())) return;
    const int t = target->getId();
    // The checks run from left to right, and the first that reports a block ends the request, so
    // the direct one is skipped after an indirect block.
    if (checkIndirectBlocking(myPlayer(), t, otWarDeclaration, "IDS_MSG_OnWarDeclarationIndirectBlocking") ||
        checkDirectBlocking(t, otWarDeclaration, "IDS_MSG_OnWarDeclarationBlocking"))
        return;
    const std::wstring text = confirmWarDeclaration(t);
    std::string command = callText("sl_diplomacy_sign_pact", target->getNationKey(), 1);
    const std::string video = getWarStartVideoCommand();
    // Appended to the same string so that one press of Yes runs both. Lua needs no separator
    // beyond the space between two calls.
    if (!video.empty()) command += " " + video;
    confirm(text, command);
}

void SLDiplomacyPrompts::confirmAllianceBreakup(const std::string& nation)
{
    const SLPlayer* target = nationPlayer(nation);
    SLDiplomacy* mine = diplomacyOf(myPlayer());
    if (!target || !mine) return;
    const int t = target->getId();
    if (checkDirectBlocking(t, otBreakupAlliance, "IDS_MSG_OnBreakupAllianceBlocking")) return;
    SLDiplomacy::OfferReply own;
    mine->considerOfferWithAllies(otBreakupAlliance, t, own);
    // Breaking up an alliance involves no allies of the target, so that list is passed empty;
    // breakupAlliance reads only the own side's.
    setPactLists({}, own.refusing);
    std::wstring text;
    if (!own.refusing.empty())
        text = GetSpecString("IDS_MSG_OnMyPlayerBreakupAllianceConfirmation_1", target->getName(), DiplomacyNames(own.refusing), L"") + L"\n";
    text += GetSpecString("IDS_MSG_OnMyPlayerBreakupAllianceConfirmation_2", L"", L"", L"");
    confirm(text, callText("sl_diplomacy_alliance_breakup_action", target->getNationKey()));
}

// Only the target's willingness counts here; neither side's allies are asked and the refuser lists
// stay untouched.
void SLDiplomacyPrompts::confirmTradeAgreement(const std::string& nation)
{
    const SLPlayer* target = nationPlayer(nation);
    SLDiplomacy* theirs = target ? diplomacyOf(target->getId()) : nullptr;
    const int me = myPlayer();
    if (!theirs || !diplomacyOf(me)) return;
    if (!theirs->isTradeAgreementAcceptable(me)) {
        inform(GetSpecString("IDS_MSG_OnMyPlayerTradeAgreement_2", target->getName(), L"", L""));
        return;
    }
    // Has to precede confirm, because confirm shows the box at once.
    next().requestLargeMessageBox();
    confirm(getTradeAgreementText(target->getId(), "IDS_MSG_OnMyPlayerTradeAgreement_1"),
            callText("sl_diplomacy_sign_trade_agreement", target->getNationKey()));
}

// Asks nobody but the local player: ending a trade agreement needs no consent from the partner.
void SLDiplomacyPrompts::confirmTradeAgreementBreakup(const std::string& nation)
{
    const SLPlayer* target = nationPlayer(nation);
    if (!target) return;
    confirm(GetSpecString("IDS_MSG_OnMyPlayerTradeAgreementBreakUp", target->getName(), L"", L""),
            callText("sl_diplomacy_breakup_trade_agreement", target->getNationKey()));
}

// Runs when Yes is pressed, so the nation and the own diplomacy are looked up afresh instead of
// being kept from the confirmation. The refusers are those stored when the box was built; the
// allies are not asked again.
void SLDiplomacyPrompts::signPact(const std::string& nation, int relationType)
{
    const SLPlayer* target = nationPlayer(nation);
    SLDiplomacy* mine = diplomacyOf(myPlayer());
    if (!target || !mine || target->getId() == myPlayer()) return;
    mine->signPact(target->getId(), relationType, m_targetSideRefusers, m_ownSideRefusers);
    if (m_onChanged) m_onChanged();
}

void SLDiplomacyPrompts::breakupAlliance(const std::string& nation)
{
    const SLPlayer* target = nationPlayer(nation);
    SLDiplomacy* mine = diplomacyOf(myPlayer());
    if (!target || !mine || target->getId() == myPlayer()) return;
    // Passes on the refusers that confirmAllianceBreakup stored, so calling this without that
    // confirmation would use the list of an earlier prompt.
    mine->breakupAllianceWith(target->getId(), m_ownSideRefusers);
    if (m_onChanged) m_onChanged();
}

void SLDiplomacyPrompts::signTradeAgreement(const std::string& nation) { setTradeAgreement(nation, true); }

void SLDiplomacyPrompts::breakupTradeAgreement(const std::string& nation) { setTradeAgreement(nation, false); }

// Signs or ends an agreement for both partners. Each diplomacy holds its own record, so both must
// be written or the two sides would disagree.
void SLDiplomacyPrompts::setTradeAgreement(const std::string& nation, bool on)
{
    const SLPlayer* target = nationPlayer(nation);
    const int me = myPlayer();
    SLDiplomacy* mine = diplomacyOf(me);
    // Stays null for an unknown nation, so the check below also covers target, which is
    // dereferenced after it.
    SLDiplomacy* theirs = target ? diplomacyOf(target->getId()) : nullptr;
    // A key of no player, or the local player's own, signs nothing.
    if (!mine || !theirs || mine == theirs) return;
    mine->signTradeAgreement(target->getId(), on);
    theirs->signTradeAgreement(me, on);
    // Only ending an agreement changes the mutual relations, by the configured amount; signing
    // leaves them as they are here.
    if (!on)
        if (CRelationsManager* relations = CRelationsManager::getInstance())
            relations->addMutualRelationValue(me, target->getId(), slcvars::sl_tradeAgreementBreakupDRelations->getFloat());
    postTradeAgreementMessage(me, target->getId(), on);
    if (m_onChanged) m_onChanged();
}
