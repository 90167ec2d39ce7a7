/** @file SLPlayer.cpp Creation, day chain steps, timers and the save tree of a strategic player. */
#include "StrategicLevel/players/SLPlayer.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/MathUtil.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Saved player queues re-create their timers by this name.
const bool kPlayerTimerRegistered = ObjectFactory<AbstractCommand>::registerClass(
    &ObjectFactory<AbstractCommand>::createInstance<SLPlayerTimerCmd>, "SLPlayerTimerCmd");

// A number of the player's row; 0 when absent or not a number.
float rowNumber(const OIP::IAttribute* row, const char* key)
{
    // A null row is allowed, so a player without a row gets 0 for each number.
    const OIP::IAttribute* value = row ? row->findChild(key) : nullptr;
    if (!value || (value->type() != OIP::TYPE_INTEGER && value->type() != OIP::TYPE_FLOAT)) return 0.0f;
    const float number = std::strtof(value->valueText(), nullptr);
    // Text such as "1e60" overflows a float to infinity and is turned into 0 here; otherwise one
    // bad entry would spoil each sum the budget makes from it.
    return std::isfinite(number) ? number : 0.0f;
}

void playerLoadError(const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

void setPlayerInt(const AttrHolder& node, const char* key, int value)
{
    // The flag asks for the attribute to be made when it is missing; the pointer is still tested
    // before the write.
    if (Attr::IntPtr v = node.getIntAttribute(key, true)) v->setValue(value);
}

// Leaves the field untouched unless the save holds an integer under the key, so the caller must
// have a sensible value in it beforehand. A missing number is a warning only and doesn't make
// load() fail.
void readPlayerInt(const AttrHolder& node, const char* key, int& field)
{
    const Attr::AttributePtr& child = node.getAttribute(key);
    if (!child || child->getType() != Attr::TYPE_INTEGER) {
        // A save written by another form, or damaged: the value made by creation stays.
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "SLPlayer::load() : \"" << key << "\" is missing, the value of the new game is kept";
        OCC::LogStream::endl(log);
        return;
    }
    // The type was checked above, which is why the result is used without a test.
    field = node.getIntAttribute(key, false)->getValue();
}

std::string joinIds(const std::vector<int>& ids)
{
    // The ids 4, 17 and 203 become "4_17_203", in list order; an empty list becomes an empty text.
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : "_") + std::to_string(id);
    return text;
}

// The ids of a "_"-joined text; pieces that are not whole numbers are left out with a WARNING.
std::vector<int> parseIds(const std::string& text, const char* key)
{
    // "4_x7_12" gives 4 and 12 with one warning for "x7": a damaged piece costs one person and not
    // the whole list.
    std::vector<int> ids;
    for (const std::string& piece : SplitString(text, "_")) {
        char* end = nullptr;
        const long id = std::strtol(piece.c_str(), &end, 10);
        // A piece with anything after its digits is refused, and the upper bound keeps the cast to
        // int below exact where long is wider than int.
        if (!end || *end != '\0' || id < 0 || id > 0x7fffffff) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "SLPlayer::load() : \"" << key << "\" holds \"" << piece << "\", which names no person";
            OCC::LogStream::endl(log);
            continue;
        }
        ids.push_back(int(id));
    }
    return ids;
}

// Checked before getStringAttribute is used with its "false" flag, whose result the callers
// dereference straight away.
bool childIsText(const AttrHolder& node, const char* key)
{
    const Attr::AttributePtr& child = node.getAttribute(key);
    return child && child->getType() == Attr::TYPE_STRING;
}

}  // namespace

// Builds the player of a new game from its row; load() then writes the saved state over it. Nation
// key, name, colour and RebelDelay are not saved, so they come from here in a loaded game too, and
// the same id must be given the same row as when the game was saved.
SLPlayer::SLPlayer(int id, const OIP::IAttribute* row)
    : m_id(id),
      m_row(row),
      m_dailyProcesses(std::make_unique<SLDailyProcessesQueue<SLPlayer, SLPlayerCommand>>(this)),
      m_globalStack(std::make_unique<SLGlobalConstructionStack>(id)),
      m_localStack(std::make_unique<SLPlayerConstructionStack>(id))
{
    (void)kPlayerTimerRegistered;
    // Each player's global stack gets the full set of prototypes, each under its own type.
    const SLConstructionPrototypes::Entry* prototypes = SLConstructionPrototypes::entries();
    for (int i = 0; i < SLConstructionPrototypes::kCount; ++i)
        m_globalStack->registerPrototype(prototypes[i].type, prototypes[i].prototype);
    StrategicRandom& random = StrategicRandom::current();
    // The week's shift is the id itself and takes no random number. The two draws below come from
    // the session's sequence, so adding, removing or swapping one changes what each later draw in
    // the session gives.
    WeekRndShift = id;
    MonthRndShift = random.nextBelow(30);
    YearRndShift = random.nextBelow(365);
    // The peace shares are set before the starting amounts are added below.
    m_budget.setPercentages(resIndustry, slcvars::ai_slPeaceBudgetPercentageIndustry->getString());
    m_budget.setPercentages(resScience, slcvars::ai_slPeaceBudgetPercentageEducation->getString());
    // Without a row the key is empty, and the name is then looked up under the bare "IDS_NATION_".
    m_nation = row ? row->name().c_str() : "";
    m_budget.add(resIndustry, rowNumber(row, "Industry"), biAll);
    m_budget.add(resScience, rowNumber(row, "Science"), biAll);
    const OIP::IAttribute* colour = row ? row->findChild("Color") : nullptr;
    // A missing colour, or one that is not text, becomes "1 1 1".
    m_colour = StringToColour(colour && colour->type() == OIP::TYPE_STRING ? colour->valueText() : "1 1 1");
    m_name = GetString("IDS_NATION_" + m_nation);
    // Not from the session's random numbers: a draw here would shift every later one (and each
    // replay of a saved game), and the delay need not be saved when the key fixes it.
    unsigned hash = 2166136261u;
    // This is the FNV-1a hash of the key. The cast makes a byte above 127 count the same whether
    // char is signed or not, and the unsigned product may wrap by definition, so a key gives the
    // same hash on each machine with a 32-bit unsigned.
    for (const char c : m_nation) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // From 0 to 29. An empty key leaves the starting value, 2166136261, whose remainder is 1.
    RebelDelay = int(hash % 30u);
}

SLPlayer::~SLPlayer()
{
    // The persons belong to the person manager; they only lose their owner.
    for (int id : m_persons) SLPersonsFace::get().detachPerson(id);
}

std::string SLPlayer::getPersonChip() const
{
    // The nation's row of the "Nations" table: the one whose "Nation" names this player's key.
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const OIP::IAttribute* nations = players ? slparams::child(players->getGameParams(), "Nations") : nullptr;
    for (uint32_t i = 0; nations && i < nations->childCount(); ++i) {
        const OIP::IAttribute* nation = nations->childAt(i);
        // The first row that names the nation decides, and "no_chip" is also the answer when that
        // row has no chip of its own. Without the manager or the table the loop never starts.
        if (slparams::getString(nation, "Nation") == m_nation) return slparams::getString(nation, "PersonChip", "no_chip");
    }
    return "no_chip";
}

void SLPlayer::removeCity(const std::string& name)
{
    // Takes out each entry of that name and does nothing when there is none. The player's death is
    // not checked here but in checkAlive().
    m_cities.erase(std::remove(m_cities.begin(), m_cities.end(), name), m_cities.end());
}

// Cities are kept by name and turned into ids anew on each call. A name the city side doesn't know
// is left out, so the result can be shorter than the list of names.
std::vector<int> SLPlayer::getCities() const
{
    std::vector<int> ids;
    for (const std::string& name : m_cities)
        if (const int id = SLCityFace::get().getCityIdByName(name); id >= 0) ids.push_back(id);
    return ids;
}

// Gives −1 when the player has no known city or, by path, when no city can be reached over land.
int SLPlayer::getNearestCity(const Vector3& point, bool byPath) const
{
    int best = -1;
    float bestDistance = 0.0f;
    const CStrategicMap* map = CStrategicMap::getInstance();
    for (int id : getCities()) {
        const Vector3 pos = SLCityFace::get().getCityPos(id);
        // Squared, which is enough for comparing: a city 3 and 4 units away along two axes counts
        // 25. The path length below is a plain length, but one call uses only one of the two
        // measures, so they are never compared with each other.
        float distance = (pos - point).squaredLength();
        if (byPath) {
            std::vector<Vector3> route{point};
            // −1 marks a missing map or a missing path, and the city is skipped. Without that skip
            // the negative length would beat each real one.
            distance = map && map->findLandPath(point, pos, route) ? CStrategicMap::getRouteLength(route) : -1.0f;
            if (distance < 0.0f) continue;
        }
        // The first city that gets here is taken whatever its distance. The strict comparison
        // keeps the earlier city when two are equally near.
        if (best < 0 || distance < bestDistance) best = id, bestDistance = distance;
    }
    return best;
}

int SLPlayer::countCitiesWithBuilding(const std::string& building) const
{
    int count = 0;
    // Counts cities, not buildings: a city adds 1 at most.
    for (int id : getCities()) count += SLPoliticsFace::get().cityHasBuilding(id, building) ? 1 : 0;
    return count;
}

int SLPlayer::getPopulation() const
{
    // Summed wide and held within an int: the cities' populations are saved numbers.
    int64_t population = 0;
    const SLCityFace& cities = SLCityFace::get();
    // Walks the whole map by owner instead of this player's list of names, so the result follows
    // the city side's idea of who owns what. Forty cities of 100 million sum to 4 billion, which
    // fits here and is held at the largest int on return.
    for (int id = 0; id < cities.getCityCount(); ++id)
        if (cities.getCityOwner(id) == m_id) population += SaturatedInt(double(SLPoliticsFace::get().cityPopulation(id)));
    return SaturatedInt(double(population));
}

// The node is kept in m_battleNode beyond this call. Whether the player counts as the local one is
// the caller's word; isMyPlayer() is not asked.
void SLPlayer::writeBattleInfo(const AttrHolder& node, bool myPlayer)
{
    m_battleNode = node.getObjectAttribute("Player", true);
    if (Attr::StringPtr v = m_battleNode.getStringAttribute("Nation", true)) v->setValue(m_nation);
    if (Attr::BoolPtr v = m_battleNode.getBoolAttribute("MyPlayer", true)) v->setValue(myPlayer);
    if (Attr::IntPtr v = m_battleNode.getIntAttribute("SLId", true)) v->setValue(m_id);
}

// Decides whether budget items matter for this player. They do for each player other than the
// local one, for the local one while the AI runs it, and where the AI side says the player uses
// them; otherwise each item becomes biAll and the budget is one purse.
int SLPlayer::effectiveBudgetItem(int item) const
{
    return isMyPlayer() && !isAIControlled() && !SLPlayerAIFace::get().usesBudgetItems(m_id) ? biAll : item;
}

// Reading and adding both pass through effectiveBudgetItem, and have to go on doing so together:
// otherwise an amount could be added under one item and looked for under another.
float SLPlayer::getResource(int resource, int item) const { return m_budget.getAmount(resource, effectiveBudgetItem(item)); }

void SLPlayer::addResource(int resource, float amount, int item) { m_budget.add(resource, amount, effectiveBudgetItem(item)); }

bool SLPlayer::canAffordFortification() const
{
    return getResource(resIndustry, biFort) >= slcvars::ai_slFortIndustryCost->getFloat();
}

// Works on the local player's budget and shipyards, whichever player it is called on. 0 means no
// exchange, for want of a local player or a shipyard; the three outputs are cleared first, so they
// are defined in that case too.
float SLPlayer::getExchangeFactor(float& rich, float& poor, bool& industryIsRicher) const
{
    rich = poor = 0.0f;
    industryIsRicher = false;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* local = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    if (!local) return 0.0f;
    const float industry = local->m_budget.getAmount(resIndustry, biAll);
    const float science = local->m_budget.getAmount(resScience, biAll);
    // The factors are read from places 0 to 3, one for each number of shipyards, so six shipyards
    // count as four and use the last. The return for none keeps the index from becoming −1.
    int shipyards = std::min(local->countCitiesWithBuilding("Shipyard"), 4);
    if (shipyards == 0) return 0.0f;
    // With equal amounts science is taken as the richer one.
    industryIsRicher = industry > science;
    rich = industryIsRicher ? industry : science;
    poor = industryIsRicher ? science : industry;
    const CVar* factors = industryIsRicher ? slcvars::sl_industryExchangeFactorPerShipyardCount
                                           : slcvars::sl_educationExchangeFactorPerShipyardCount;
    return factors->value.f[shipyards - 1];
}

void SLPlayer::checkResourcesDisbalance() const
{
    PROFILE_SCOPE("SLPlayer::checkResourcesDisbalance");
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* local = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    if (!local) return;
    const float industry = local->m_budget.getAmount(resIndustry, biAll);
    const float science = local->m_budget.getAmount(resScience, biAll);
    // Starts from the total and is only ever switched off after that: by a missing exchange, or by
    // a ratio that is too small.
    bool show = industry + science >= slcvars::ai_slDisbalanceTotalMin->getFloat();
    float rich = 0, poor = 0;
    bool industryIsRicher = false;
    if (getExchangeFactor(rich, poor, industryIsRicher) == 0.0f) show = false;
    // The ratio is tested only when both amounts are above 0. With 900 against 300 it is 3, and
    // the button stays unless the limit is above 3. With one of them at 0 there is nothing to
    // divide by, and the imbalance counts as large enough.
    if (industry > 0.0f && science > 0.0f && rich / poor < slcvars::ai_slDisbalanceFactor->getFloat()) show = false;
    // Set on each pass and not only when it turns true, so the button goes away again once the
    // balance is restored.
    SLPlayerGuiFace::get().setBalanceButton(show);
}

// The relation is asked for afresh each time and nothing about it is stored in the player, so a
// change in diplomacy shows at once.
bool SLPlayer::isEnemy(int other) const { return SLRelationsFace::get().getRelationType(m_id, other) == SLRelationsFace::Opponents; }
bool SLPlayer::isAlly(int other) const { return SLRelationsFace::get().getRelationType(m_id, other) == SLRelationsFace::Allies; }
bool SLPlayer::isNeutralTo(int other) const { return SLRelationsFace::get().getRelationType(m_id, other) == SLRelationsFace::Neutral; }
bool SLPlayer::hasEnemies() const { return !SLRelationsFace::get().getPlayersWithRelation(m_id, SLRelationsFace::Opponents).empty(); }

// The player's own rating less that of each opponent: 500 against opponents of 200 and 450 gives
// −150. It uses the ratings last stored by updateRating(), so it is only as fresh as those. Each
// id below the player count must have a player.
int SLPlayer::getRatingBalance() const
{
    // Summed wide: each rating is held within kMaxRating, but a host of enemies' together may pass an int. The
    // balance is held within twice that, which leaves its users room to step past it.
    int64_t balance = m_rating;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players) return m_rating;
    for (int id = 0; id < players->getPlayerCount(); ++id)
        if (id != m_id && SLRelationsFace::get().getRelationType(id, m_id) == SLRelationsFace::Opponents)
            balance -= players->getPlayer(id)->m_rating;
    return int(std::clamp<int64_t>(balance, -2 * int64_t(kMaxRating), 2 * int64_t(kMaxRating)));
}

void SLPlayer::updateRating()
{
    float power = 0.0f;
    // The wanted number comes back through the second argument, which starts at 0.
    SLArmiesFace::get().armiesSize(m_id, power);
    const float weekly = SLBudget::sumWeeklyIncrease(const_cast<SLBudget&>(m_budget).industryWindow());
    // The rating is made of saved amounts and costs: one past any campaign's is held at kMaxRating, not cast past an int.
    const double rating = SLDiplomacyFace::get().rating(power, weekly, SLScienceFace::get().progressPercent(m_id), getPopulation(),
                                                        SLPoliticsFace::get().averageDissent(m_id));
    // The double is first brought into int range and then into the rating's own, which is the same
    // above and below zero. getRatingBalance() counts on that bound.
    m_rating = std::clamp(SaturatedInt(rating), -kMaxRating, kMaxRating);
}

void SLPlayer::updateArmies(bool replenish)
{
    PROFILE_SCOPE("SLPlayer::updateArmies");
    SLArmiesFace::get().dailyUpdate(m_id, replenish);
}

// A living player without a city dies here, and the answer is the state after that. The first test
// keeps a dead player from dying again on a later call.
bool SLPlayer::checkAlive()
{
    if (!IsAlive) return false;
    if (m_cities.empty()) makeDead();
    return IsAlive;
}

// Moves the person to the front and keeps the order of the rest: with 9 chosen, 4, 7, 9, 2 becomes
// 9, 4, 7, 2. An id that is not in the list becomes the main person but leaves the list as it was.
void SLPlayer::setMainPerson(int personId)
{
    MainPersonId = personId;
    const auto it = std::find(m_persons.begin(), m_persons.end(), personId);
    if (it != m_persons.end()) std::rotate(m_persons.begin(), it, it + 1);
}

void SLPlayer::onDeath()
{
    // Rebels and neutrals lose only their IsAlive flag, set by makeDead(); their persons and
    // constructions stay and nothing is announced.
    if (isRebel() || isNeutral()) return;
    m_globalStack->clear();
    // A copy is walked, so a removal that changes m_persons on the way can't upset the loop.
    const std::vector<int> persons = m_persons;
    for (int id : persons) SLPersonsFace::get().removePersonFromGame(id);
    m_persons.clear();
    // The main person has just left the game with the others.
    MainPersonId = -1;
    if (isMyPlayer()) SLPlayerGuiFace::get().clearSelection(m_id);
    else SLPlayerGuiFace::get().announceDefeat(m_id);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Asked for at the death of any player that gets this far, not just the local one; it is left
    // out when the AI plays for the local player.
    if (!players || !players->isMyPlayerAIEnabled()) SLPlayerGuiFace::get().showDefeatWindow(m_id);
}

bool SLPlayer::isMyPlayer() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && players->getMyPlayerId() == m_id;
}

// Without a players manager nobody is the local player, so the answer is true.
bool SLPlayer::isAIControlled() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return !isMyPlayer() || (players && players->isMyPlayerAIEnabled());
}

// Gives the first timer of that name, or null. The queue is searched by class name, the same text
// under which the class is registered at the top for loading.
SLPlayerTimerCmd* SLPlayer::getTimer(const std::string& name) const
{
    for (SLPlayerCommand* process : m_dailyProcesses->findProcesses("SLPlayerTimerCmd"))
        if (auto* timer = dynamic_cast<SLPlayerTimerCmd*>(process); timer && timer->Name == name) return timer;
    return nullptr;
}

// A name already in use is not refused, so several timers may share one.
void SLPlayer::addTimer(const std::string& name, int days, const std::string& function, const LuaPlus::LuaObject& params)
{
    m_dailyProcesses->addProcess(new SLPlayerTimerCmd(name, days, function, params));
}

int SLPlayer::removeTimer(const std::string& name)
{
    int removed = 0;
    // Searches again after each removal, as the name may occur more than once; two such timers
    // give 2. The loop ends only because a removed timer is no longer found, so removeCommand has
    // to take it out of the queue at once.
    while (SLPlayerTimerCmd* timer = getTimer(name)) {
        m_dailyProcesses->removeCommand(timer);
        ++removed;
    }
    return removed;
}

void SLPlayer::update()
{
    PROFILE_SCOPE("SLPlayer update");
    if (!IsAlive) return;
    // CurrentDay serves as a mark here: when it is not 0 the global constructions are processed
    // once, and clearing it keeps the following updates from doing so again. It is saved, so a
    // pending mark survives a save and a load.
    if (CurrentDay != 0) m_globalStack->process();
    CurrentDay = 0;
}

void SLPlayer::dailyUpdate(int day)
{
    if (!IsAlive) return;
    PROFILE_SCOPE("SLPlayer::dailyUpdate");
    // Asked once, so the whole day goes by one answer even if the switch changes meanwhile.
    const bool ai = isAIControlled();
    // Comes first, so diplomacy and the AI find today's rating in the steps that follow.
    updateRating();
    SLDiplomacyFace::get().dailyUpdate(m_id);
    if (ai) SLPlayerAIFace::get().dailyUpdate(m_id);
    SLScienceFace::get().dailyUpdate(m_id, day);
    // A person's day may hire, free or lose persons: the day walks the list as it stood.
    const std::vector<int> persons = m_persons;
    SLPersonsFace& personsFace = SLPersonsFace::get();
    for (int id : persons) {
        // A person who left the game earlier in this same loop is not updated; the branch below
        // drops the id that was left behind. It searches the live list again, because the copy's
        // positions may no longer match it.
        if (personsFace.hasPerson(id)) {
            personsFace.dailyUpdatePerson(id, day);
            if (ai) SLPlayerAIFace::get().developSkills(m_id, id);
        } else if (const auto it = std::find(m_persons.begin(), m_persons.end(), id); it != m_persons.end()) {
            m_persons.erase(it);
        }
    }
    // Timers run after the persons and before the armies, so what a timer's script changes is
    // there when the armies have their day.
    m_dailyProcesses->dailyUpdate();
    updateArmies(true);
    // The check looks at the local player's budget, so once a day is enough; in the tutorial each
    // living player's day runs it.
    if (isMyPlayer() || SLPlayerGuiFace::get().isTutorial()) checkResourcesDisbalance();
    SLPlayerAIFace::get().landingStep(m_id);
}

// Takes effect once for each player object. The bonus and diplomacy go before the rating, so that
// the first rating already counts what they change. The mark is not part of the save, so a loaded
// player can be prepared again, and skipBonus is the way to keep the bonus from being applied
// anew.
void SLPlayer::prepare(bool skipBonus)
{
    if (m_prepared) return;
    if (!skipBonus) SLPoliticsFace::get().applyPoliticalBonus(m_id);
    SLDiplomacyFace::get().prepare(m_id);
    updateRating();
    m_prepared = true;
}

void SLPlayer::makeDead()
{
    // Cleared before the death's work, so that a checkAlive() called from within it returns at
    // once. There is no test for a player already dead: checkAlive() and the script's make_dead
    // each make it before calling.
    IsAlive = false;
    onDeath();
}

void SLPlayer::store(const AttrHolder& managerNode) const
{
    // Each player writes a node of its own, named by the id: player 3 writes "Player_3". load()
    // looks for the same name, and the keys below have to match those it reads.
    const AttrHolder node = managerNode.getObjectAttribute("Player_" + std::to_string(m_id), true);
    setPlayerInt(node, "MainPersonId", MainPersonId);
    if (Attr::BoolPtr v = node.getBoolAttribute("IsAlive", true)) v->setValue(IsAlive);
    setPlayerInt(node, "CurrentDay", CurrentDay);
    setPlayerInt(node, "WeekRndShift", WeekRndShift);
    setPlayerInt(node, "MonthRndShift", MonthRndShift);
    setPlayerInt(node, "YearRndShift", YearRndShift);
    setPlayerInt(node, "ArmySquadsLimit", ArmySquadsLimit);
    m_factors.store(node, "PlayerFactors");
    // The list's order is saved with it, so a main person moved to the front is still there after
    // loading.
    if (Attr::StringPtr v = node.getStringAttribute("Persons", true)) v->setValue(joinIds(m_persons));
    if (Attr::StringPtr v = node.getStringAttribute("Captives", true)) v->setValue(joinIds(m_captives));
    m_budget.store(node);
    SLPlayerAIFace::get().store(m_id, node);
    SLDiplomacyFace::get().store(m_id, node);
    SLPoliticsFace::get().store(m_id, node);
    SLScienceFace::get().store(m_id, node);
    if (!m_cities.empty()) {
        const AttrHolder cities = node.getObjectAttribute("Cities", true);
        // The index is the key, so the cities come back in the same order. A player without cities
        // writes no "Cities" node, and load() reads that as an empty list.
        for (size_t i = 0; i < m_cities.size(); ++i)
            if (Attr::StringPtr v = cities.getStringAttribute(std::to_string(i), true)) v->setValue(m_cities[i]);
    }
    m_dailyProcesses->store(node);
}

// Expects a player fresh from the constructor, whose values stand in for missing numbers. Without
// a node it returns false and changes nothing; on a later failure what has been read so far stays
// in place.
bool SLPlayer::load(const AttrHolder& managerNode)
{
    const AttrHolder node = managerNode.getObjectAttribute("Player_" + std::to_string(m_id), false);
    if (!node) return false;
    readPlayerInt(node, "MainPersonId", MainPersonId);
    // A missing flag is passed over without a warning and keeps the value from creation.
    if (const Attr::AttributePtr& alive = node.getAttribute("IsAlive"); alive && alive->getType() == Attr::TYPE_BOOLEAN)
        IsAlive = node.getBoolAttribute("IsAlive", false)->getValue();
    readPlayerInt(node, "CurrentDay", CurrentDay);
    readPlayerInt(node, "WeekRndShift", WeekRndShift);
    readPlayerInt(node, "MonthRndShift", MonthRndShift);
    readPlayerInt(node, "YearRndShift", YearRndShift);
    readPlayerInt(node, "ArmySquadsLimit", ArmySquadsLimit);
    m_factors.load(node, "PlayerFactors");
    // Unlike the numbers, a missing list becomes an empty one, and the persons held before are
    // dropped.
    m_persons = childIsText(node, "Persons") ? parseIds(node.getStringAttribute("Persons", false)->getValue(), "Persons") : std::vector<int>();
    m_captives = childIsText(node, "Captives") ? parseIds(node.getStringAttribute("Captives", false)->getValue(), "Captives") : std::vector<int>();
    // Every part is read, so the log names each that fails; one that fails fails the player.
    bool whole = true;
    const auto part = [&whole](bool loaded, const char* what) {
        if (!loaded) playerLoadError(what), whole = false;
    };
    // Called for each part in turn, not joined by &&, which would stop at the first failure and
    // leave the parts after it unread.
    part(m_budget.load(node), "SLPlayer::load() : SLBudget loading failed!!!");
    part(SLPlayerAIFace::get().load(m_id, node), "SLPlayer::load() : AI loading failed!!!");
    part(SLDiplomacyFace::get().load(m_id, node), "SLPlayer::load() : SLDiplomacy loading failed!!!");
    part(SLPoliticsFace::get().load(m_id, node), "SLPlayer::load() : CPoliticSystem loading failed!!!");
    part(SLScienceFace::get().load(m_id, node), "SLPlayer::load() : SLScience loading failed!!!");
    m_cities.clear();
    if (const AttrHolder cities = node.getObjectAttribute("Cities", false)) {
        // By index: in name order "10" would come before "2".
        for (int i = 0; i < cities.getAttributeCount(); ++i) {
            // A gap costs one city and a warning: with "0" and "2" present out of three, two
            // cities are loaded. It doesn't make the load fail.
            const Attr::AttributePtr& child = cities.getAttribute(std::to_string(i));
            if (child && child->getType() == Attr::TYPE_STRING) m_cities.push_back(child->getText());
            else {
                std::ostream& log = OCC::LogStream::beginEntry("WARNING");
                log << "SLPlayer::load() : \"Cities\" has no city " << i;
                OCC::LogStream::endl(log);
            }
        }
    }
    part(m_dailyProcesses->load(node), "SLPlayer::load() : SLDailyProcessesQueue loading failed!!!");
    return whole;
}

// Both bases write into the same node, so their keys must differ.
void SLPlayerTimerCmd::save(const AttrHolder& attr)
{
    SLPlayerCommand::save(attr);
    SLTimerCmd::save(attr);
}

// Reads in the order of save() and stops at the first base that fails, leaving the timer's own
// part unread if the command's part is bad.
bool SLPlayerTimerCmd::load(const AttrHolder& attr) { return SLPlayerCommand::load(attr) && SLTimerCmd::load(attr); }
