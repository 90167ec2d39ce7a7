/** @file SLDiplomacySC.cpp The diplomacy's script methods. */
#include "StrategicLevel/diplomacy/SLDiplomacySC.h"

#include "StrategicLevel/players/CStrategicPlayerSC.h"

#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"

// Lets scripts act on one player's diplomacy by registering named methods that find the
// SLDiplomacy behind a Lua object and pass the call on. The object carries a handle, which
// diplomacy() resolves again on each call, so a forgotten diplomacy comes out as null and the
// method gives a neutral answer. Methods taking a nation go through onNation, which also resolves
// the player. Those taking numbers go through truncated first, because Lua hands them over as
// doubles.
SLDiplomacySC::SLDiplomacySC()
{
    // Scripts copy the methods into their objects in this order; it is part of the script interface.
    registerMethod("update_ai", this, &SLDiplomacySC::updateAI);
    registerMethod("war_declaration_initiative", this, &SLDiplomacySC::warDeclarationInitiative);
    registerMethod("alliance_breakup_initiative", this, &SLDiplomacySC::allianceBreakupInitiative);
    registerMethod("alliance_initiative", this, &SLDiplomacySC::allianceInitiative);
    registerMethod("peace_initiative", this, &SLDiplomacySC::peaceInitiative);
    registerMethod("breakup_alliance", this, &SLDiplomacySC::breakupAlliance);
    registerMethod("breakup_alliance_with_all", this, &SLDiplomacySC::breakupAllianceWithAll);
    // This name and the next reach the same SLDiplomacy method and differ only in the flag passed
    // to it.
    registerMethod("sign_peace_pact", this, &SLDiplomacySC::signPeacePact);
    registerMethod("sign_peace_pact_dont_ask_allies", this, &SLDiplomacySC::signPeacePactDontAskAllies);
    registerMethod("declare_war", this, &SLDiplomacySC::declareWar);
    registerMethod("declare_war_all", this, &SLDiplomacySC::declareWarAll);
    registerMethod("add_blocking", this, &SLDiplomacySC::addBlocking);
    registerMethod("remove_blocking", this, &SLDiplomacySC::removeBlocking);
    registerMethod("get_trade_agreement_percent", this, &SLDiplomacySC::getTradeAgreementPercent);
    registerMethod("set_trade_agreement_percent", this, &SLDiplomacySC::setTradeAgreementPercent);
    registerMethod("force_alliance", this, &SLDiplomacySC::forceAlliance);
}

LuaPlus::LuaObject SLDiplomacySC::createObject(SLDiplomacy* diplomacy) { return ScriptClassBase::createObject(m_handles.handleOf(diplomacy)); }

// Nil is caught before the object pointer is read from it. Callers must be ready for null, which
// is also the answer for a handle whose diplomacy was forgotten.
SLDiplomacy* SLDiplomacySC::diplomacy(const LuaPlus::LuaObject& self) const
{
    return self.isNil() ? nullptr : m_handles.objectOf(ScriptMgr::getObjectPtr(self));
}

int SLDiplomacySC::truncated(double value)
{
    // A number out of the int range (or NaN) names no player and counts no days; converting it would be undefined.
    return value > -2147483648.0 && value < 2147483648.0 ? static_cast<int>(value) : kNoNumber;
}

// Takes a plain function pointer, so only lambdas without captures fit; extra arguments, such as
// the flag of signPeacePact, have to be written inside the lambda. act runs only when both the
// diplomacy and the player were found, and its answer becomes the result.
bool SLDiplomacySC::onNation(const LuaPlus::LuaObject& self, const std::string& nation, bool (*act)(SLDiplomacy&, int)) const
{
    SLDiplomacy* d = diplomacy(self);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* player = players ? players->getPlayerByName(nation) : nullptr;
    return d && player && act(*d, player->getId());
}

// The text is read by offerTypeFromEnumName, whereas addBlocking reads its own with
// offerTypeFromName.
void SLDiplomacySC::updateAI(LuaPlus::LuaObject self, std::string offerType)
{
    if (SLDiplomacy* d = diplomacy(self)) d->updateAI(SLDiplomacy::offerTypeFromEnumName(offerType));
}

void SLDiplomacySC::warDeclarationInitiative(LuaPlus::LuaObject self, std::string nation)
{
    // The lambda returns true only because onNation expects a bool; the result is dropped, so the
    // script does not learn whether the nation was found. The three initiatives that follow work
    // the same way.
    onNation(self, nation, [](SLDiplomacy& d, int id) {
        d.warDeclarationInitiative(id);
        return true;
    });
}

void SLDiplomacySC::allianceBreakupInitiative(LuaPlus::LuaObject self, std::string nation)
{
    onNation(self, nation, [](SLDiplomacy& d, int id) {
        d.allianceBreakupInitiative(id);
        return true;
    });
}

void SLDiplomacySC::allianceInitiative(LuaPlus::LuaObject self, std::string nation)
{
    onNation(self, nation, [](SLDiplomacy& d, int id) {
        d.allianceInitiative(id);
        return true;
    });
}

void SLDiplomacySC::peaceInitiative(LuaPlus::LuaObject self, std::string nation)
{
    onNation(self, nation, [](SLDiplomacy& d, int id) {
        d.peaceInitiative(id);
        return true;
    });
}

// False can mean a missing diplomacy, an unknown nation or a refusal by the diplomacy itself; the
// script cannot tell them apart.
bool SLDiplomacySC::breakupAlliance(LuaPlus::LuaObject self, std::string nation)
{
    return onNation(self, nation, [](SLDiplomacy& d, int id) { return d.breakupAlliance(id); });
}

void SLDiplomacySC::breakupAllianceWithAll(LuaPlus::LuaObject self)
{
    SLDiplomacy* d = diplomacy(self);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // The owner is needed below to test the alliances, so a diplomacy without one does nothing.
    if (!d || !players || !d->getOwner()) return;
    // In list order; each breakup changes only the pairs it names, so the later allies are still asked.
    for (int id = 0; id < players->getPlayerCount(); ++id)
        if (id != d->getOwnerId() && d->getOwner()->isAlly(id)) d->breakupAlliance(id);
}

// Passes true where signPeacePactDontAskAllies passes false; nothing else differs between the two.
bool SLDiplomacySC::signPeacePact(LuaPlus::LuaObject self, std::string nation)
{
    return onNation(self, nation, [](SLDiplomacy& d, int id) { return d.signPeacePact(id, true); });
}

bool SLDiplomacySC::signPeacePactDontAskAllies(LuaPlus::LuaObject self, std::string nation)
{
    return onNation(self, nation, [](SLDiplomacy& d, int id) { return d.signPeacePact(id, false); });
}

bool SLDiplomacySC::declareWar(LuaPlus::LuaObject self, std::string nation)
{
    return onNation(self, nation, [](SLDiplomacy& d, int id) { return d.declareWar(id); });
}

void SLDiplomacySC::declareWarAll(LuaPlus::LuaObject self)
{
    if (SLDiplomacy* d = diplomacy(self)) d->declareWarAll();
}

void SLDiplomacySC::addBlocking(LuaPlus::LuaObject self, double playerId, std::string offerType, double days, std::string date)
{
    SLDiplomacy* d = diplomacy(self);
    const int id = truncated(playerId);
    // A fraction of a day is dropped, so 2.7 days count as 2. Zero and negative counts are let
    // through, since a blocking without a day count runs until its date; only a number that fits
    // no int is turned away.
    const int count = truncated(days);
    if (!d || count == kNoNumber) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // −1 means every player; any other id must name one, or a script would store a blocking nobody can meet.
    if (id != -1 && !(players && players->isValidPlayerId(id))) return;
    d->addBlocking(id, SLDiplomacy::offerTypeFromName(offerType), count, GameDate::parse(date, "%d.%d.%d"), false);
}

// The offer type goes on as text, unlike in addBlocking, and the id is not checked here: a number
// that fits no int arrives as kNoNumber.
void SLDiplomacySC::removeBlocking(LuaPlus::LuaObject self, double playerId, std::string offerType)
{
    if (SLDiplomacy* d = diplomacy(self)) d->removeBlockings(truncated(playerId), offerType);
}

// 0 is the answer both for an object without a diplomacy and for a partner without an active
// agreement.
float SLDiplomacySC::getTradeAgreementPercent(LuaPlus::LuaObject self, double playerId)
{
    const SLDiplomacy* d = diplomacy(self);
    return d ? d->getTradeAgreementPercent(truncated(playerId)) : 0.0f;
}

// False does not mean that nothing was stored: a percent outside the configured limits is replaced
// by the nearer limit and still answers false.
bool SLDiplomacySC::setTradeAgreementPercent(LuaPlus::LuaObject self, double playerId, float percent)
{
    SLDiplomacy* d = diplomacy(self);
    return d && d->setTradeAgreementPercent(truncated(playerId), percent);
}

void SLDiplomacySC::forceAlliance(LuaPlus::LuaObject self, double playerId)
{
    if (SLDiplomacy* d = diplomacy(self)) d->forceAlliance(truncated(playerId));
}

// Goes from the script's player object to the player and from its id to the diplomacy. A gap on
// the way leaves d null, which createObject turns into nil; without the binding itself, an empty
// object is returned.
LuaPlus::LuaObject SLDiplomacySC::diplomacyOfPlayer(LuaPlus::LuaObject player)
{
    const CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance();
    const SLPlayer* owner = players ? players->playerOf(player) : nullptr;
    SLDiplomacySC* binding = getInstance();
    const SLDiplomacyManager* manager = SLDiplomacyManager::getInstance();
    SLDiplomacy* d = owner && manager ? manager->getDiplomacy(owner->getId()) : nullptr;
    return binding ? binding->createObject(d) : LuaPlus::LuaObject();
}
