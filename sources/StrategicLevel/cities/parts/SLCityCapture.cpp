/** @file SLCityCapture.cpp A city changing hands: capture, rebellion and its end, the fall back to Neutral, the capital's move. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"

namespace {

// Game messages of captures and rebellions, and of the fall back to Neutral.
constexpr int kCaptureMessage = 6;
constexpr int kNoticeMessage = 8;
constexpr int kNeutrals = 0;   ///< the city's faction without system
constexpr int kAnarchists = 5; ///< the faction of Anarchism
constexpr int kRebellionWithBattle = 5;
constexpr int kRebellionWithoutBattle = 3;
constexpr int kToNeutral = 0;

SLPlayersManager* captureManager(const SLCityWorld& world) { return world.players(); }

// True when the AI plays for the local player. The hypertext boxes of this file are held back
// then, while messages and log lines still go out.
bool captureLocalAI(const SLCityWorld& world)
{
    const SLPlayersManager* manager = captureManager(world);
    return manager && manager->isMyPlayerAIEnabled();
}

std::string captureKeyOf(const SLPlayer* player) { return player ? player->getNationKey() : std::string(); }

// Rebels and neutrals are no ordinary owners: diplomacy is not told of their captures, and the
// message texts differ. A null player is not special.
bool captureIsSpecial(const SLPlayer* player) { return player && (player->isRebel() || player->isNeutral()); }

/// One strategic log line: the keyed fields, then the plain ones.
void captureLog(const char* subType, const std::string& player, bool gap, const char* operation, const std::string& city,
                  const std::string& tail = {})
{
    // `gap` puts a second tab after the player's key, which leaves an empty column before the
    // operation; `tail` has to bring its own leading tab.
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#" << subType << "\tPlayer#" << player << (gap ? "\t" : "") << "\tSLOperations#" << operation
        << "\tSLCity#" << city << tail;
    OCC::LogStream::endl(log);
}

SLArmy* captureArmy(const SLCityWorld& world, const SLArmyRef& ref, bool create)
{
    SLArmyLookup* armies = world.armies();
    return armies ? armies->findArmy(ref, create) : nullptr;
}

}  // namespace

// Everything that must see the former owner (capital, timers, skill hooks, the loss message) runs
// before PlayerId changes, and everything that must see the captor runs after it. An unknown
// captor, or one who holds the city already, changes nothing. A city without owner skips the first
// half and gets no history record.
void SLCityParts::captureCity(SLCity& city, int newOwner, int kind)
{
    SLPlayersManager* manager = captureManager(m_world);
    SLPlayer* captor = manager ? manager->getPlayer(newOwner) : nullptr;
    if (!captor || newOwner == city.PlayerId) return;
    const int cityId = city.getId();
    // The map's pictures of zones and relations are drawn anew with the new owner.
    if (CStrategicMap* map = m_world.map())
        map->setFlag(CStrategicMap::FLAG_ZONE_PICTURE | CStrategicMap::FLAG_RELATIONS_PICTURE, true);
    SLPlayer* old = city.getPlayer();
    const int oldId = old ? old->getId() : -1;
    if (old) {
        captureLog("AI", captor->getNationKey(), false, "captureCity", city.getKeyName(), "\toldPlayer\t" + old->getNationKey());
        if (city.isSelected()) city.deselect();
        // The lost city's orders must be out of the old owner's stack before autoMigrateCapital,
        // which refunds the residence and then has that same stack process its waiting queries.
        old->removeCity(city.getKeyName());
        // The old owner's waiting orders for the city go with it, unpaid as they are.
        old->getGlobalConstructionStack().removeCityQueries(cityId);
        // Has to run while city.PlayerId is still the old owner's: migrateCapitalTo refuses a
        // target whose owner differs from the city's, and the refund goes to city.getPlayer().
        if (!captureIsSpecial(captor)) m_world.diplomacy().onCityCaptured(cityId, oldId, newOwner);
        autoMigrateCapital(city);
        // The timers that end here run their time-out while the city is still the old owner's,
        // hence the captor is handed over as an id.
        removeTimersOnCapture(city, newOwner);
        // The skills of persons whose radius holds the city let go of it while the old owner still has it.
        city.runRadiusHooks(true, false);
        // One side being rebel or neutral is enough, so a city taken back from rebels uses these
        // texts too.
        const bool byRebels = captureIsSpecial(captor) || captureIsSpecial(old);
        m_world.gui().postGameMessage(kCaptureMessage, byRebels ? "IDS_MSG_OnCityCaptureByRebel" : "IDS_MSG_OnCityCapture",
                                               {{"nation", captor->getName(), ""}, {"city", city.getName(), city.getClickScript()}},
                                               captor->getName());
        // The player who loses a city hears it at once, in a box of his own: the log alone went unseen, and the
        // yield's question is the taker's. A city lost in a battle he fought has its battle report instead.
        if (old->isMyPlayer() && !captor->isMyPlayer() && !m_captureInBattle && !captureLocalAI(m_world))
            m_world.gui().showHyperTextBox("", byRebels ? "IDS_MSG_OnMyCityCaptureByRebel" : "IDS_MSG_OnMyCityCapture",
                                           {{"nation", captor->getName(), ""}, {"city", city.getName(), ""}}, "");
    }
    city.Nation = captor->getNationKey();
    city.PlayerId = newOwner;
    // Restarts the count of days under this owner, from which convertRebelToNeutral tells when a
    // rebel city falls to Neutral.
    city.PlayerChangingDay = 0;
    // Looked up without creating: a city that has no fortification army does not get one by
    // changing hands. The same holds for the garrison below.
    if (SLArmy* fort = captureArmy(m_world, SLArmyRef::fortification(cityId), false)) fort->setPlayer(newOwner);
    // Rebels keep both fields, as startRebellion has just set them and the fight, the new rebel
    // squads and stopRebellion still need the former owner's id. With any other captor the
    // rebellion is over and the trace of it is wiped.
    if (!captor->isRebel()) {
        city.OldPlayerId = -1;
        city.GameState = 0;
    }
    captor->addCity(city.getKeyName());
    if (SLZoneBorders* borders = m_world.borders()) borders->updateZoneBorders(cityId);
    if (SLArmy* garrison = captureArmy(m_world, SLArmyRef::garrison(cityId), false)) garrison->setPlayer(newOwner);
    city.IsAutoBuilding = !captor->isMyPlayer();
    // A rising stops no attacks, sends nobody the news of the capture and frees no captives; a
    // capture by Neutral goes through all of it.
    if (!captor->isRebel()) {
        for (int id = 0; id < manager->getPlayerCount(); ++id) {
            SLPlayer* other = manager->getPlayer(id);
            if (!other || id == newOwner) continue;
            // Those not at war with the captor give up their attacks on it; everyone's persons in the
            // city's zone, the old owner's too, face the new owner's land.
            if (id != oldId && !other->isEnemy(newOwner)) other->stopAttacksOn(newOwner);
            other->onCityCaptured(newOwner, cityId);
        }
        captor->processCaptives();
    }
    city.removeAgent(newOwner);
    if (city.isPlaced())
        if (CStrategicMap* map = m_world.map()) map->refreshMiniMap();
    // The counterpart of the hooks run above for the old owner: the skills whose radius holds the
    // city take hold again, now under the new one.
    city.runRadiusHooks(false, true);
    ScriptMgr::CallLuaGlobal("sl_skills_on_city_captured", {city.getScriptObject()});
    // Kind 5 leaves the record to others: when no battle comes about, fightForTheCity writes it.
    if (!old || kind == kRebellionWithBattle) return;
    SLBattleRecord record;
    // The first match wins, so the kind goes before the state of war, and war before the battle
    // flag. With kind 6, a city taken from a player who is no enemy is an Annexation even inside a
    // BattleCapture; from an enemy it is Battle inside one and Capture outside.
    record.kind = kind == kToNeutral                ? SLBattleRecord::RebelsToNeutral
                  : kind == kRebellionWithoutBattle ? SLBattleRecord::RebelCapture
                  : !old->isEnemy(newOwner)         ? SLBattleRecord::Annexation
                  : m_captureInBattle               ? SLBattleRecord::Battle
                                                    : SLBattleRecord::Capture;
    record.winner = newOwner;
    record.loser = oldId;
    if (const CStrategicLevel* level = m_world.level()) record.date = level->getCurrentDate();
    if (SLZoneMap* zones = m_world.zones()) zones->addBattleHistory(city.getZoneId(), record);
}

// Hands the city to the player "Rebel" and then lets the loyal part of the garrison fight for it,
// if asked. It needs that player and an owner who is not a rebel himself; otherwise it warns and
// changes nothing.
void SLCityParts::startRebellion(SLCity& city, bool withBattle)
{
    SLPlayersManager* manager = captureManager(m_world);
    const int rebels = manager ? manager->getPlayerIdByName("Rebel") : -1;
    SLPlayer* owner = city.getPlayer();
    if (rebels < 0 || !owner || owner->isRebel()) {
        OCC::LogStream::writeLine("WARNING", "SLCity::startRebellion: the city \"" + city.getKeyName() +
                                                 (owner ? "\" cannot rise: there is no player \"Rebel\" or it rules already"
                                                        : "\" has no owner to rise against") + "; nothing changes");
        return;
    }
    // Sent before the capture because message() names the city's present owner, here the one who
    // is about to lose it.
    message(city, kCaptureMessage, "IDS_MSG_StartRebellion");
    captureLog("Common", owner->getNationKey(), true, "startRebellion", city.getKeyName());
    // Both must be set before captureCity: it overwrites PlayerId, and the former owner could not
    // be found afterwards.
    city.GameState = 1;
    city.OldPlayerId = city.PlayerId;
    captureCity(city, rebels, withBattle ? kRebellionWithBattle : kRebellionWithoutBattle);
    // Lowered before the fight, since a victory of the loyalists ends the rebellion there and
    // stopRebellion adds the same three values back.
    const CVar* factors = slcvars::sl_RebellionFactors;
    CCityFactors& f = city.getFactors();
    f.BonusIndustry -= factors->value.f[0];
    f.BonusEducation -= factors->value.f[1];
    f.ProductionSpeed -= factors->value.f[2];
    SLCityPolitics& politics = city.getPolitics();
    // The share without system goes over to Anarchism. It has to be read before the next line sets
    // it to zero: with 30 percent neutral, 30 are added first and 0 is set after.
    politics.addFactionPercent(kAnarchists, politics.getFactionPercent(kNeutrals));
    politics.setFactionPercent(kNeutrals, 0.0f);
    politics.setDissentLevel(politics.getDissentLevel() - 20.0f);
    if (withBattle) fightForTheCity(city);
    // The loyalists may have won the city back by now; then PlayerId is no longer the rebels' and
    // no rebel squads are raised.
    if (city.PlayerId == rebels) addRebelSquads(city);
    ScriptMgr::CallLuaGlobal("sl_special_political_on_rebellion", {city.getScriptObject()});
}

// Draws the loyalists from the garrison, puts them into a temporary army of the former owner and
// has it attack at once. Runs after captureCity, so the garrison already belongs to the rebels and
// OldPlayerId names the loyalists' side.
void SLCityParts::fightForTheCity(SLCity& city)
{
    SLArmy* garrison = captureArmy(m_world, SLArmyRef::garrison(city.getId()), false);
    StrategicRandom& random = StrategicRandom::current();
    const float r = random.nextUnit();
    // Between 20 and 80 percent of the squads, rounded down: with 9 squads and r = 0.5 it is 0.5 ×
    // 9 = 4.5, so 4. A single squad gives 0.8 at most, hence 0, and such a city rises without
    // battle. A missing garrison counts as 0 too, which keeps the loop below from touching the
    // null pointer.
    const int chosen = int((r * 0.6f + 0.2f) * float(garrison ? garrison->getSquadCount() : 0));
    int loyal = chosen;
    bool fought = false;
    if (loyal > 0) {
        // The loyalists' leader lives for this battle only: no person of the game, so no id of one.
        SLArmy loyalists(SLArmyRef::person(-1));
        loyalists.setPlayer(city.OldPlayerId);
        // The garrison is walked round in its order until enough have chosen to stay loyal.
        size_t at = 0;
        // Each squad asked joins with an even chance, and those who refuse are asked again on the
        // next round, so the number drawn is reached unless the garrison runs empty or the
        // loyalists' army is full.
        while (loyal > 0 && garrison->getSquadCount() > 0 && loyalists.canAddSquads(1)) {
            // Fetched anew on every turn, as the removal below changes the list and `at` may then
            // lie past its end.
            const SLArmySquads::List& squads = garrison->getSquads().getGroup(0);
            if (at >= squads.size()) at = 0;
            SLSquad* squad = squads[at];
            if (random.nextUnit() < 0.5f) {
                ++at;
                continue;
            }
            loyalists.addSquad(squad);
            garrison->removeSquad(squad);  // the next squad moves up into this place
            --loyal;
        }
        // Lets returnLoyalists find this army while the battle is being settled, also when it is
        // reached through stopRebellion.
        m_loyalists = &loyalists;
        m_loyalCity = city.getId();
        fought = m_world.battles().attackCityWithLoyalists(city.getId(), loyalists);
        // A battle not fought, or not decided, leaves the loyalists standing: they stay in their city.
        if (!loyalists.isEmpty()) returnLoyalists(city);
        // The army is a local object, so the pointer must be gone before this block ends; a null
        // pointer also makes later calls of returnLoyalists do nothing.
        m_loyalists = nullptr;
        m_loyalCity = -1;
    }
    if (fought) return;
    // Warns when loyalists had been drawn and still no battle came of it; a rising without any
    // loyalists is an ordinary case and stays silent.
    if (chosen > 0)
        OCC::LogStream::writeLine("WARNING", "SLCity::startRebellion: the loyalists of \"" + city.getKeyName() +
                                                 "\" could not fight; the city rises without battle");
    // captureCity wrote no record for kind 5, so the bloodless outcome is entered here. Winner and
    // loser keep the record's defaults.
    SLBattleRecord record;
    record.kind = SLBattleRecord::RebelCapture;
    if (const CStrategicLevel* level = m_world.level()) record.date = level->getCurrentDate();
    if (SLZoneMap* zones = m_world.zones()) zones->addBattleHistory(city.getZoneId(), record);
}

// Moves what is left of the loyalists into the garrison, which is created if the city has none.
// Does nothing outside a running fight or for another city than the one fought for.
void SLCityParts::returnLoyalists(SLCity& city)
{
    SLArmy* garrison = captureArmy(m_world, SLArmyRef::garrison(city.getId()), true);
    if (!m_loyalists || m_loyalCity != city.getId() || !garrison) return;
    // Walks a copy of the list, because removeSquad changes the original.
    for (SLSquad* squad : SLArmySquads::List(m_loyalists->getSquads().getGroup(0))) {
        m_loyalists->removeSquad(squad);
        if (garrison->canAddSquads(1)) {
            garrison->addSquad(squad);
            continue;
        }
        // They came out of this garrison: it takes them back even over its new owner's smaller limit.
        garrison->getSquads().addSquad(squad);
        // This way goes past SLArmy::addSquad, so the squad is told its new army here.
        squad->setArmy(garrison);
    }
}

// Undoes the factor losses of startRebellion and gives the city to the winner. The shifted faction
// shares and the lowered dissent stay as the rebellion left them.
void SLCityParts::stopRebellion(SLCity& city, int personId)
{
    const CVar* factors = slcvars::sl_RebellionFactors;
    CCityFactors& f = city.getFactors();
    f.BonusIndustry += factors->value.f[0];
    f.BonusEducation += factors->value.f[1];
    f.ProductionSpeed += factors->value.f[2];
    const SLPersonManager* persons = m_world.persons();
    const SLPerson* person = persons && personId >= 0 ? persons->getPerson(personId) : nullptr;
    // Must be read before captureCity, which resets OldPlayerId to −1 for any captor who is not a
    // rebel.
    const int winner = personId < 0 ? city.OldPlayerId : person ? person->getPlayerId() : -1;
    captureCity(city, winner, kRebellionWithBattle);
    // Comes after the capture, when an existing garrison already belongs to the former owner
    // again, so his squads return to an army of his own.
    if (personId < 0) returnLoyalists(city);
    // Sent after the capture, so that message() names the winner and not the rebels.
    message(city, kCaptureMessage, "IDS_MSG_StopRebellion");
    captureLog("Common", captureKeyOf(city.getPlayer()), true, "stopRebellion", city.getKeyName());
}

// The new soldiers carry the units' nation of the former owner, not one of the rebels; if he
// cannot be found, no squads come.
void SLCityParts::addRebelSquads(SLCity& city)
{
    const int count = slcvars::sl_squadsCountToAddOnRebellion->getInt();
    SLPlayersManager* manager = captureManager(m_world);
    const SLPlayer* former = manager ? manager->getPlayer(city.OldPlayerId) : nullptr;
    SLArmy* garrison = captureArmy(m_world, SLArmyRef::garrison(city.getId()), true);
    if (count <= 0 || !former || !garrison) return;
    // The garrison may have just been created by the lookup, so its owner is brought in line
    // before squads are made in it.
    if (garrison->getPlayerId() != city.PlayerId) garrison->setPlayer(city.PlayerId);
    // A full garrison takes no more; every attempt is made all the same, as the count is the data's.
    for (int i = 0; i < count && garrison->canAddSquads(1); ++i) garrison->createSquadOfType("soldier", former->getUnitsNation(), false);
}

// Gives a city to Neutral once its present owner has held it long enough. Whether that owner is a
// rebel is not tested here.
void SLCityParts::convertRebelToNeutral(SLCity& city)
{
    PROFILE_SCOPE("SLCity::convertRebelToNeutral");
    SLPlayersManager* manager = captureManager(m_world);
    SLPlayer* neutral = manager ? manager->getPlayerByName("Neutral") : nullptr;
    const SLPlayer* owner = city.getPlayer();
    if (!neutral || !owner) return;
    // The day step counts PlayerChangingDay down from 0 at every owner change: −value is the days since.
    int limit = slcvars::ai_slRebelToNeutralCityDuration->getInt() + owner->RebelDelay;
    // A city that rose against Neutral falls back in half the time, rounded down. With a duration
    // of 30 and a delay of 15 the limit is 45, halved 22: at PlayerChangingDay −21 the city stays,
    // at −22 it falls.
    if (city.OldPlayerId == neutral->getId()) limit /= 2;
    if (-city.PlayerChangingDay < limit) return;
    captureLog("AI", owner->getNationKey(), false, "convertRebelToNeutral", city.getKeyName());
    neutral->IsAlive = true;
    captureCity(city, neutral->getId(), kToNeutral);
    SLCityPolitics& politics = city.getPolitics();
    // A quarter of the dissent stays: 80 becomes 20.
    politics.setDissentLevel(politics.getDissentLevel() * 0.25f);
    SLPlayerGuiFace& gui = m_world.gui();
    if (!captureLocalAI(m_world)) gui.showHyperTextBox("", "IDS_MSG_OnRebelToNeutralCity", {{"city", city.getName(), ""}}, "");
    message(city, kNoticeMessage, "IDS_MSG_OnRebelToNeutralCityForLog");
}

// Ends the timers that belong to person skills when the skill's table entry asks for it. The skill
// is the first non-empty piece of the timer's name, so both "Skill_7" and "_Skill_7" look up
// "Skill". Timers without such an entry are left running.
void SLCityParts::removeTimersOnCapture(SLCity& city, int newOwner)
{
    const OIP::IAttribute* skills = slparams::child(m_gameParams, "PersonSkills");
    if (!skills) return;
    for (SLCityTimerCmd* timer : city.getTimers()) {
        const std::vector<std::string> pieces = SplitString(timer->Name, "_");
        std::string skill;
        for (const std::string& piece : pieces)
            if (!piece.empty()) {
                skill = piece;
                break;
            }
        const OIP::IAttribute* entry = skill.empty() ? nullptr : slparams::child(skills, skill);
        if (!entry) continue;
        // Two flags, depending on whether the captor is the player who set the timer. A missing
        // flag counts as false and keeps the timer.
        const bool remove = slparams::getBool(entry, timer->PlayerId == newOwner ? "RemoveOnCityCaptureForAuthor" : "RemoveOnCityCaptureForNotAuthor", false);
        if (!remove) continue;
        // The time-out runs before the removal, so the timer ends as if its time had passed.
        timer->onTimeOut();
        city.getDailyQueue().removeCommand(timer);
    }
}

// The residence is taken from the old capital at once but merely ordered in the new one, so until
// it is built no residence stands in either. All refusals come before the first change.
bool SLCityParts::migrateCapitalTo(SLCity& city, SLCity* target)
{
    SLBuildings* buildings = getBuildings(city.getId());
    if (!buildings || !buildings->isBuilt("Residence")) return false;
    if (target && target->PlayerId != city.PlayerId) return false;
    buildings->removeBuilding("Residence");
    if (!target) return true;
    if (SLLocalConstructionStack* stack = getConstructionStack(target->getId())) stack->addBuildingToConstruction("Residence");
    SLPlayer* owner = city.getPlayer();
    // Lets the owner's waiting orders go ahead now, with the resources he has at this moment.
    if (owner) owner->getGlobalConstructionStack().processWaitingQueries();
    captureLog("AI", captureKeyOf(owner), false, "migrateCapitalTo", target->getKeyName(), "\toldCapital\t" + city.getKeyName());
    return true;
}

// Finds a new capital for an owner about to lose the city with his residence: the most populous of
// his other cities, the first in his list on a tie.
void SLCityParts::autoMigrateCapital(SLCity& city)
{
    SLBuildings* buildings = getBuildings(city.getId());
    SLPlayer* owner = city.getPlayer();
    const SLCityManager* cities = m_world.cities();
    if (!buildings || !buildings->isBuilt("Residence") || !owner || !cities) return;
    SLCity* target = nullptr;
    int best = 0;
    for (const std::string& name : owner->getCityNames()) {
        SLCity* other = cities->getCity(name);
        if (!other || other == &city) continue;
        // Cut to a whole number and compared with a start of 0, so a city with a Population below
        // 1 is not chosen.
        const int people = int(other->getFactors().Population);
        if (people > best) {
            best = people;
            target = other;
        }
    }
    // The residence's price is given first, so that the new capital's order is paid with it.
    float industry = 0.0f, science = 0.0f;
    buildings->getBuildingCost("Residence", industry, science);
    owner->addResource(resIndustry, industry, 2);
    owner->addResource(resScience, science, 2);
    // A refusal takes the price back. Without a target the call succeeds, the residence is given
    // up and the owner keeps the price.
    if (!migrateCapitalTo(city, target)) {
        owner->addResource(resIndustry, -industry, 2);
        owner->addResource(resScience, -science, 2);
    }
    if (owner->isMyPlayer() && target && !captureLocalAI(m_world))
        m_world.gui().showHyperTextBox("IDS_TITLE_CapitalMigration", "IDS_MSG_OnAutoCapitalMigration",
                                                {{"newCapital", target->getName(), ""}}, "");
}
