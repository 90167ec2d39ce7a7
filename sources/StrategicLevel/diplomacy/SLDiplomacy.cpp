/** @file SLDiplomacy.cpp The diplomacy's records: names, random factors, suggestions, blockings, priorities, relation changes, captures, the day and the save tree. */
#include "StrategicLevel/diplomacy/SLDiplomacy.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Keeps one player's diplomatic memory and answers from it: whether an offer may be made now, how
// the other players rank, and what a capture or a new relation type does to relation values.
// dailyUpdate ages the blockings and counters, then ranks again, unless the owner is a local
// player deciding by himself. Relations, world policy and players come from shared managers that
// may be null, so the methods test for them and fall back to an empty or neutral result. store
// writes the records into the player's node; load reads them back and ends by ranking, because the
// ranking is not saved.
int cvarInt(CVar* v, int fallback) { return v ? v->getInt() : fallback; }
float cvarFloat(CVar* v, float fallback) { return v ? v->getFloat() : fallback; }

// The factor of a player's power in the priority score, by the owner's rating (rows) and the other's.
int priorityFactor(int mine, int his)
{
    static const int table[4][6] = {{2, 1, 1, 3, 3, 2}, {1, 4, 4, 3, 3, 2}, {1, 1, 1, 1, 1, 1}, {1, 2, 2, 3, 3, 1}};
    // Ratings are folded into the table: 1 takes row 0, 2 and 3 row 1, 4 and 5 row 2, anything
    // else row 3, and the other's ratings outside 1 to 5 share the last column. Mine 3 against his
    // 2 reads row 1, column 1, which is 4; two unknown ratings of 0 read row 3, column 5, which is
    // 1.
    const int row = mine == 1 ? 0 : (mine == 2 || mine == 3) ? 1 : (mine == 4 || mine == 5) ? 2 : 3;
    const int column = his >= 1 && his <= 5 ? his - 1 : 5;
    return table[row][column];
}

// Accepts a number only when nothing follows it, so "12" passes and "12x" does not. Empty text
// needs its own test, because strtol then stops right at the terminator and would look successful.
// On failure out keeps its old value.
bool parseWholeInt(const std::string& text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    out = int(value);
    return true;
}

}  // namespace

std::string DiplomacyCount(const std::vector<int>& players) { return players.size() == 1 ? "1" : "2"; }

std::wstring DiplomacyNames(const std::vector<int>& players)
{
    const SLPlayersManager* manager = SLPlayersManager::getInstance();
    return manager ? manager->getPlayerNamesText(players) : std::wstring();
}

// A counted blocking stores no end date, so it is worked out from today. With 5 days left on the
// 10th it gives the 15th, and on the 11th, once the daily update has lowered the count to 4, still
// the 15th.
std::wstring SLDiplomacy::Blocking::getEndDateText() const
{
    if (Duration == 0) return Date.toWString(true);
    GameDate end = SLDiplomacyWorldFace::get().currentDate();
    end.addDays(Duration);
    return end.toWString(true);
}

void SLDiplomacy::OfferReply::reset()
{
    offerType = otNoOffer;
    target = -1;
    accepted = needsLocalPlayer = localPlayerConsented = false;
    consentDelta = refusalDelta = 0.0f;
    consenting.clear();
    refusing.clear();
    serial = 0;
}

// The relations and world policy pointers are fetched once here and kept, so both managers must
// exist before this object is made and outlive it; the players manager is looked up again at each
// use.
SLDiplomacy::SLDiplomacy(SLPlayer* owner)
    : m_relations(CRelationsManager::getInstance()), m_world(SLWorldPolicy::getInstance()), m_owner(owner)
{
    m_peaceAllianceTime = cvarInt(slcvars::ai_slPeaceAllianceTime, 30);
}

int SLDiplomacy::getOwnerId() const { return m_owner ? m_owner->getId() : -1; }

SLDiplomacy* SLDiplomacy::diplomacyOf(int player) const
{
    SLDiplomacyManager* manager = SLDiplomacyManager::getInstance();
    return manager ? manager->getDiplomacy(player) : nullptr;
}

SLPlayer* SLDiplomacy::playerOf(int id) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(id) : nullptr;
}

std::vector<int> SLDiplomacy::alliesOf(int player) const
{
    std::vector<int> out;
    if (m_relations) m_relations->getPlayersWithRelation(player, SLRelationsFace::Allies, out, nullptr);
    return out;
}

std::vector<int> SLDiplomacy::enemiesOf(int player) const
{
    std::vector<int> out;
    if (m_relations) m_relations->getPlayersWithRelation(player, SLRelationsFace::Opponents, out, nullptr);
    return out;
}

// Never empty: a player without allies is a side of one, so the checks that loop over sides also
// cover players who stand alone.
std::vector<int> SLDiplomacy::sideOf(int player) const
{
    std::vector<int> side = alliesOf(player);
    side.push_back(player);
    return side;
}

// Negative ids are refused first, so the -1 that getOwnerId gives without an owner never counts as
// the local player.
bool SLDiplomacy::isMyPlayer(int player) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && player >= 0 && players->getMyPlayerId() == player;
}

// Speaks of the session, not of this owner: it is true whenever the local player's AI is off.
// Callers must test separately whether the player in question is the local one, as dailyUpdate
// does.
bool SLDiplomacy::localPlayerDecides() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && !players->isMyPlayerAIEnabled();
}

void SLDiplomacy::logLine(const std::string& operation, const std::vector<std::string>& fields, const std::string& player) const
{
    AILogLine line("AI", player.empty() ? DiplomacyPlayerKey(getOwnerId()) : player, "Diplomacy", operation);
    for (const std::string& field : fields) line.plain(field);
    line.write();
}

int SLDiplomacy::offerTypeFromName(const std::string& name)
{
    if (name == "Peace") return otPeace;
    if (name == "Alliance") return otAlliance;
    if (name == "BreakupAlliance") return otBreakupAlliance;
    if (name == "WarDeclaration") return otWarDeclaration;
    return otNoOffer;
}

int SLDiplomacy::offerTypeFromEnumName(const std::string& name)
{
    if (name == "otPeace") return otPeace;
    if (name == "otAlliance") return otAlliance;
    if (name == "otBreakupAlliance") return otBreakupAlliance;
    if (name == "otWarDeclaration") return otWarDeclaration;
    if (name == "otTradeAgreement") return otTradeAgreement;
    return otNoOffer;
}

std::string SLDiplomacy::offerTypeName(int type)
{
    static const char* const names[] = {"otNoOffer", "otPeace", "otAlliance", "otBreakupAlliance", "otWarDeclaration"};
    // The range test matches the five names of the table; any other type gives empty text.
    return type >= 0 && type <= 4 ? names[type] : "";
}

// A key seen for the first time draws a number and stores it, so asking is not free of effects: it
// uses up one of the session's random numbers. Keys must hold no space, since store separates keys
// and values by spaces.
float SLDiplomacy::getRandFactor(const std::string& key)
{
    const auto it = m_randFactors.find(key);
    if (it != m_randFactors.end()) return it->second;
    const float value = StrategicRandom::current().nextUnit();
    m_randFactors[key] = value;
    return value;
}

// Starts or restarts the count for this type and suffix at 0. The key is the type number followed
// by the suffix, so type 2 with no suffix is "2". A suffix must hold no space, or the saved pairs
// could not be split again by load.
void SLDiplomacy::noteSuggestion(int type, int player, const std::string& suffix)
{
    m_suggestionTimes[player][std::to_string(type) + suffix] = 0;
}

int SLDiplomacy::getDaysSinceSuggestion(int type, int player, const std::string& suffix) const
{
    const auto row = m_suggestionTimes.find(player);
    if (row == m_suggestionTimes.end()) return -1;
    const auto cell = row->second.find(std::to_string(type) + suffix);
    // The stored counter falls by one a day, so -3 reads as 3 days. A suggestion made today gives
    // 0, which stays distinct from the -1 for none noted.
    return cell != row->second.end() ? -cell->second : -1;
}

// Two independent bars: the waiting time since the last suggestion with the same suffix, and the
// blockings, which ignore the suffix. With a timer of 50, days 0 to 49 refuse and day 50 passes.
bool SLDiplomacy::isOfferAllowed(int type, int player, const std::string& suffix) const
{
    const int days = getDaysSinceSuggestion(type, player, suffix);
    if (days >= 0 && float(days) < cvarFloat(slcvars::ai_slSuggestionTimer, 50.0f)) return false;
    const GameDate today = SLDiplomacyWorldFace::get().currentDate();
    // The loop goes on after a blocking that no longer holds, because the same player and type can
    // have several entries and a later one may still forbid the offer.
    for (const Blocking& b : m_blockings) {
        if (b.PlayerId != player || b.OfferType != type) continue;
        if (b.Duration > 0) return false;
        // Date is the first free day: with a Date of the 10th the offer is refused on the 9th and
        // allowed on the 10th.
        if (GameDate::compare(today, b.Date) < 0) return false;
    }
    return true;
}

// Asks each member of the owner's side about each member of the other side, so three against two
// makes up to six checks, and one refusal is enough. Members without a diplomacy are passed over.
// Only suggestions noted without a suffix count here.
bool SLDiplomacy::isOfferAllowedBetweenAlliances(int type, int other) const
{
    const std::vector<int> mine = sideOf(getOwnerId());
    for (int b : sideOf(other))
        for (int a : mine) {
            const SLDiplomacy* d = diplomacyOf(a);
            if (d && !d->isOfferAllowed(type, b, "")) return false;
        }
    return true;
}

// A positive duration makes a counted blocking and ignores date; zero or less makes one that lasts
// until date. Entries are appended without merging, so a repeated call leaves several for the same
// player and type.
void SLDiplomacy::addBlocking(int player, int type, int duration, const GameDate& date, bool onlyForAI)
{
    if (SLDiplomacyWorldFace::get().isTutorial()) return;
    auto make = [&](int id) {
        Blocking b;
        b.PlayerId = id;
        b.OfferType = type;
        b.IsOnlyForAI = onlyForAI;
        if (duration > 0) b.Duration = duration;
        else b.Date = date;
        m_blockings.push_back(b);
    };
    if (player != -1) {
        make(player);
        return;
    }
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Covers each id from 0 up to the player count, the owner's own included.
    for (int id = 0; players && id < players->getPlayerCount(); ++id) make(id);
}

// Returns the first match whether or not its date has passed. The pointer goes into m_blockings,
// so it must not be kept across anything that adds, removes or ages blockings.
const SLDiplomacy::Blocking* SLDiplomacy::findBlocking(int player, int type) const
{
    for (const Blocking& b : m_blockings)
        if (b.PlayerId == player && b.OfferType == type) return &b;
    return nullptr;
}

void SLDiplomacy::removeBlockings(int player, const std::string& typeName)
{
    const int type = offerTypeFromName(typeName);
    // remove_if moves the entries to keep to the front and erase cuts off the rest; -1 drops the
    // type's blockings towards every player.
    m_blockings.erase(std::remove_if(m_blockings.begin(), m_blockings.end(),
                                     [&](const Blocking& b) { return b.OfferType == type && (player == -1 || b.PlayerId == player); }),
                      m_blockings.end());
}

// Stricter than isOfferAllowed with blockings: any entry still in the list counts, without a look
// at its date, and the suggestion timer plays no part.
bool SLDiplomacy::isBlockedWithAllies(int player, int type) const
{
    for (int id : sideOf(player))
        if (findBlocking(id, type)) return true;
    return false;
}

void SLDiplomacy::rebuildPriorityList()
{
    m_priorities.clear();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players || !m_world || !m_relations) return;
    const SLWorldPolicy::PlayerInfo* mine = m_world->getPlayerInfo(getOwnerId());
    const int myRating = mine ? mine->rating : 0;
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        const SLPlayer* p = players->getPlayer(id);
        // Dead players, rebels, neutrals and the owner are not ranked, so asking for their
        // position gives the value for an absent player.
        if (!p->isAlive() || p->isRebel() || p->isNeutral() || id == getOwnerId()) continue;
        const SLWorldPolicy::PlayerInfo* his = m_world->getPlayerInfo(id);
        const CRelationsManager::Relation* r = m_relations->getRelation(getOwnerId(), id);
        const float power = his ? his->power : 0.0f, forces = his ? his->forcesCost : 0.0f;
        const float x = float(priorityFactor(myRating, his ? his->rating : 0));
        // Power weighted by the rating factor plus forces weighted by the border kind, scaled by
        // the relation value as a percentage. Power 10, factor 3, border kind 1, forces 20 and
        // relation 50 give (30 + 20) × 50 × 0.01 = 25. A negative relation turns the score
        // negative and so sends the player towards the end; a missing relation gives 0.
        const float score = (power * x + float(m_world->getBorderKind(getOwnerId(), id)) * forces) * (r ? r->Value : 0.0f) * 0.01f;
        m_priorities[score] = id;
    }
}

// The map is sorted from the greatest score down, so counting entries gives the place. For an
// empty list the result is 0, which is why getPriorityShare handles that case before dividing.
int SLDiplomacy::getPriorityPosition(int player) const
{
    int position = 1;
    for (const auto& [score, id] : m_priorities) {
        if (id == player) return position;
        ++position;
    }
    return int(m_priorities.size());
}

float SLDiplomacy::getPriorityShare(int player) const
{
    // An empty list knows nobody: everyone counts as the least important.
    if (m_priorities.empty()) return 1.0f;
    // With three ranked players the shares are about 0.33, 0.67 and 1; a player not ranked gets
    // the last position and so also 1.
    return float(getPriorityPosition(player)) / float(m_priorities.size());
}

std::vector<int> SLDiplomacy::getPriorityPlayers() const
{
    std::vector<int> out;
    for (const auto& [score, id] : m_priorities) out.push_back(id);
    return out;
}

// Changes the type between two players together with the relation value, then refreshes what
// depends on it. Pairs without a relation, or already of the new type, are left alone, so a
// repeated call does not shift the value twice.
void SLDiplomacy::changeRelationType(int a, int b, int newType)
{
    if (!m_relations) return;
    CRelationsManager::Relation* r = m_relations->getRelation(a, b);
    if (!r || r->Type == newType) return;
    const int oldType = r->Type;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const OIP::IAttribute* table = players ? slparams::child(players->getGameParams(), "RelationsTypes") : nullptr;
    // The value change is looked up by the old type's name and then the new one's, and is 0 where
    // the table has no entry.
    float delta = slparams::getFloat(slparams::child(table, RelationTypeToName(oldType)), RelationTypeToName(newType), 0.0f);
    const float v = r->Value;
    // Only the upper bounds of the two levels are used; min just receives the lower ones and is
    // overwritten by the second call.
    float min = 0.0f, antagonism = -50.0f, apathy = 0.0f;
    m_relations->getRelationLevelRange("Antagonism", min, antagonism);
    m_relations->getRelationLevelRange("Apathy", min, apathy);
    // War must leave the value no higher than the top of Antagonism, and peace after war no lower
    // than the top of Apathy. The result is turned back into a difference, because a change is
    // what is passed on. With a limit of -50, value 30 and delta -40 would reach -10, so delta
    // becomes -80; with a limit of 0, value -60 and delta 20 would reach -40, so delta becomes 60.
    if (newType == SLRelationsFace::Opponents) delta = std::min(v + delta, antagonism) - v;
    else if (newType == SLRelationsFace::Neutral && oldType == SLRelationsFace::Opponents) delta = std::max(v + delta, apathy) - v;
    m_relations->setMutualRelationType(a, b, newType, delta);
    if (SLPlayer* pa = playerOf(a)) pa->updateRating();
    if (SLPlayer* pb = playerOf(b)) pb->updateRating();
    // Runs after both ratings are updated; rebuildPriorityList later takes ratings, power and
    // border kinds from this world policy.
    if (m_world) m_world->recalculate();
    // Becoming neutral, from alliance or from war, makes each side leave the other's territory,
    // hence the two calls with the ids swapped.
    if (newType == SLRelationsFace::Neutral) {
        SLDiplomacyWorldFace::get().leaveTerritoryOf(a, b);
        SLDiplomacyWorldFace::get().leaveTerritoryOf(b, a);
    }
}

// Adjusts how this owner and the captor stand after a city changes hands. Taking a city from
// rebels adds 1; taking one from neutrals costs relations, more if the owner is a neighbour. A
// city taken from an ordinary player changes nothing here. The captor himself and rebel or neutral
// owners are skipped.
void SLDiplomacy::onCityCaptured(int cityId, int previousOwner, int captor)
{
    const SLPlayer* previous = playerOf(previousOwner);
    const SLPlayer* taker = playerOf(captor);
    const int owner = getOwnerId();
    if (!m_owner || !previous || !taker || cityId < 0 || owner == captor || m_owner->isRebel() || m_owner->isNeutral() || !m_relations)
        return;
    if (previous->isRebel()) {
        m_relations->addMutualRelationValue(captor, owner, 1.0f);
    } else if (previous->isNeutral()) {
        std::vector<int> neighbours;
        SLDiplomacyWorldFace::get().getNeighbourCities(cityId, neighbours);
        // The owner counts as bordering when he holds at least one city next to the captured one;
        // the fallback changes are then -20 instead of -5.
        const bool bordering = std::any_of(neighbours.begin(), neighbours.end(),
                                           [owner](int city) { return SLCityFace::get().getCityOwner(city) == owner; });
        m_relations->addMutualRelationValue(captor, owner,
                                            bordering ? cvarFloat(slcvars::sl_borderNeutralCaptureDRelations, -20.0f)
                                                      : cvarFloat(slcvars::sl_notBorderNeutralCaptureDRelations, -5.0f));
    }
}

// Meant to run once per day, since each call takes one day off every counter. The ageing comes
// before the early return so that it also happens for a local player who decides himself.
void SLDiplomacy::dailyUpdate(int day)
{
    PROFILE_SCOPE("SLDiplomacy::dailyUpdate");
    const GameDate today = SLDiplomacyWorldFace::get().currentDate();
    std::vector<Blocking> kept;
    for (Blocking& b : m_blockings) {
        // A counted blocking is dropped at 1 instead of being lowered to 0, because 0 means "until
        // Date" and would turn it into a dated one. A Duration of 3 becomes 2, then 1, and is gone
        // at the third update.
        if (b.Duration > 1) {
            --b.Duration;
            kept.push_back(b);
        } else if (b.Duration == 0 && GameDate::compare(today, b.Date) < 0) {
            kept.push_back(b);
        }
    }
    m_blockings.swap(kept);
    // Elapsed-day counters: 0 at their event, one less each day.
    for (auto& [player, times] : m_suggestionTimes)
        for (auto& [key, time] : times) --time;
    --LastAllianceTime;
    --LastTradeAgreementTime;
    updateTradeAgreements();
    // A local player with his AI off gets neither a new ranking nor new factors; his factors stay
    // as first drawn.
    if (m_owner && m_owner->isMyPlayer() && localPlayerDecides()) return;
    rebuildPriorityList();
    // Each player draws its factors anew once a week, on a weekday of its own.
    if (IsWeeklyDay(day, getOwnerId()))
        for (auto& [key, value] : m_randFactors) value = StrategicRandom::current().nextUnit();
}

void SLDiplomacy::store(const AttrHolder& playerNode) const
{
    const AttrHolder node = playerNode.getObjectAttribute("Diplomacy", true);
    node.getIntAttribute("LastAllianceTime", true)->setValue(LastAllianceTime);
    node.getIntAttribute("LastTradeAgreementTime", true)->setValue(LastTradeAgreementTime);
    const AttrHolder suggestions = node.getObjectAttribute("LastSuggestionsTime", true);
    for (const auto& [player, times] : m_suggestionTimes) {
        std::string text;
        // Counters are written as they are stored, zero or negative: type 2 suggested 7 days ago
        // gives "2 -7 ".
        for (const auto& [key, time] : times) text += key + " " + std::to_string(time) + " ";
        suggestions.getStringAttribute(std::to_string(player), true)->setValue(text);
    }
    std::string factors;
    char number[64];
    for (const auto& [key, value] : m_randFactors) {
        // Nine digits give the drawn factor back exactly, so a loaded game decides as the saved one would.
        std::snprintf(number, sizeof number, "%.9g", double(value));
        factors += key + " " + number + " ";
    }
    node.getStringAttribute("RandFactors", true)->setValue(factors);
    // An empty list writes no node, and load reads a missing one as no blockings.
    if (!m_blockings.empty()) {
        const AttrHolder blockings = node.getObjectAttribute("Blockings", true);
        for (size_t i = 0; i < m_blockings.size(); ++i) {
            const Blocking& b = m_blockings[i];
            // Each child is named by its position, which load uses to put the blocking back in its
            // place.
            const AttrHolder child = blockings.getObjectAttribute(std::to_string(i), true);
            child.getIntAttribute("PlayerId", true)->setValue(b.PlayerId);
            child.getIntAttribute("OfferType", true)->setValue(b.OfferType);
            child.getIntAttribute("Duration", true)->setValue(b.Duration);
            child.getBoolAttribute("IsOnlyForAI", true)->setValue(b.IsOnlyForAI);
            b.Date.toString(child.getStringAttribute("Date", true));
        }
    }
    if (!m_tradeAgreements.empty()) {
        std::string text;
        for (const TradeAgreement& t : m_tradeAgreements) {
            std::snprintf(number, sizeof number, "%.15g", double(t.percent));
            // Four fields to a record, in the order load reads them: state 1, percent 0.25, period
            // 30 and total 100 give "1 0.25 30 100 ". A field added here must also change the step
            // of four there.
            text += std::to_string(t.state) + " " + number + " " + std::to_string(t.period) + " " + std::to_string(t.total) + " ";
        }
        node.getStringAttribute("TradeAgreements", true)->setValue(text);
    }
}

// Without the node nothing is touched. Otherwise the lists are cleared before they are read, so
// records from before the load do not mix with the saved ones, while the two last-time counters
// keep their value if absent.
bool SLDiplomacy::load(const AttrHolder& playerNode)
{
    const AttrHolder node = playerNode.getObjectAttribute("Diplomacy", false);
    if (!node) return false;
    const std::string where = "SLDiplomacy::load (" + DiplomacyPlayerKey(getOwnerId()) + "): ";
    auto warn = [&where](const std::string& text) { OCC::LogStream::writeLine("WARNING", where + text); };
    // The type is checked before the typed getter is called; an attribute that is missing or of
    // another type leaves out unchanged.
    auto readInt = [&node](const char* name, int& out) {
        if (const Attr::AttributePtr& a = node.getAttribute(name); a && a->getType() == Attr::TYPE_INTEGER)
            out = node.getIntAttribute(name, false)->getValue();
    };
    auto text = [](const AttrHolder& holder, const char* name) {
        const Attr::AttributePtr& a = holder.getAttribute(name);
        return a && a->getType() == Attr::TYPE_STRING ? holder.getStringAttribute(name, false)->getValue() : std::string();
    };
    readInt("LastAllianceTime", LastAllianceTime);
    readInt("LastTradeAgreementTime", LastTradeAgreementTime);

    m_suggestionTimes.clear();
    if (const AttrHolder suggestions = node.getObjectAttribute("LastSuggestionsTime", false))
        for (const auto& [name, attr] : suggestions) {
            const std::string value = text(suggestions, name.c_str());
            if (value.empty()) continue;
            int player = 0;
            // The text written by store ends in a space, so the even count tested below relies on
            // SplitString giving no empty last piece.
            const std::vector<std::string> pieces = SplitString(value, " ");
            if (!parseWholeInt(name, player) || !playerOf(player) || pieces.size() % 2 != 0) {
                warn("the suggestion times \"" + name + "\" name no player or do not come in pairs; they are skipped");
                continue;
            }
            for (size_t i = 0; i < pieces.size(); i += 2) m_suggestionTimes[player][pieces[i]] = std::atoi(pieces[i + 1].c_str());
        }

    m_randFactors.clear();
    const std::vector<std::string> factors = SplitString(text(node, "RandFactors"), " ");
    // An odd count drops the whole list, since it cannot be told which key lost its value;
    // getRandFactor then draws each factor again when it is next asked for.
    if (factors.size() % 2 != 0) warn("the random factors do not come in pairs; they are drawn anew");
    else
        for (size_t i = 0; i < factors.size(); i += 2) m_randFactors[factors[i]] = float(std::atof(factors[i + 1].c_str()));

    m_blockings.clear();
    if (const AttrHolder blockings = node.getObjectAttribute("Blockings", false)) {
        const int count = blockings.getAttributeCount();
        // Slots are made first and filled by index, so the children may come in any order. With
        // children "0", "1" and "3" the count is 3: "3" is skipped, and slot 2 keeps PlayerId -1
        // until the clean-up below.
        m_blockings.assign(size_t(count), Blocking());
        for (const auto& [name, attr] : blockings) {
            int index = -1;
            const AttrHolder child = AttrHolder::fromAttribute(attr);
            if (!parseWholeInt(name, index) || index < 0 || index >= count || !child) {
                warn("the blocking \"" + name + "\" is no index below " + std::to_string(count) + "; it is skipped");
                continue;
            }
            Blocking& b = m_blockings[size_t(index)];
            auto childInt = [&child](const char* key, int& out) {
                if (const Attr::AttributePtr& a = child.getAttribute(key); a && a->getType() == Attr::TYPE_INTEGER)
                    out = child.getIntAttribute(key, false)->getValue();
            };
            childInt("PlayerId", b.PlayerId);
            childInt("OfferType", b.OfferType);
            childInt("Duration", b.Duration);
            if (const Attr::AttributePtr& a = child.getAttribute("IsOnlyForAI"); a && a->getType() == Attr::TYPE_BOOLEAN)
                b.IsOnlyForAI = child.getBoolAttribute("IsOnlyForAI", false)->getValue();
            const Attr::AttributePtr& date = child.getAttribute("Date");
            // An unreadable date is only logged and the blocking stays in the list; one with a
            // positive Duration goes on by its count.
            if (!date || date->getType() != Attr::TYPE_STRING || !b.Date.fromString(child.getStringAttribute("Date", false)))
                OCC::LogStream::writeLine("ERROR", "SLDiplomacy::Blocking::load : CDateTime loading failed!!!");
        }
        // A blocking no saved child filled, or one towards nobody, would block an offer to no player.
        const size_t before = m_blockings.size();
        m_blockings.erase(std::remove_if(m_blockings.begin(), m_blockings.end(), [this](const Blocking& b) { return !playerOf(b.PlayerId); }),
                          m_blockings.end());
        if (m_blockings.size() != before)
            warn(std::to_string(before - m_blockings.size()) + " blocking(s) name no player; they are left out");
    }

    m_tradeAgreements.clear();
    const std::vector<std::string> trade = SplitString(text(node, "TradeAgreements"), " ");
    if (trade.size() % 4 != 0) warn("the trade agreements hold " + std::to_string(trade.size()) + " numbers; the last record is cut short and left out");
    // The bound i + 3 admits whole records only: of 6 pieces the first 4 make a record and the
    // last 2 are ignored.
    for (size_t i = 0; i + 3 < trade.size(); i += 4)
        m_tradeAgreements.push_back({std::atoi(trade[i].c_str()), float(std::atof(trade[i + 1].c_str())), std::atoi(trade[i + 2].c_str()),
                                     std::atoi(trade[i + 3].c_str())});
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (players && int(m_tradeAgreements.size()) != players->getPlayerCount()) {
        if (!m_tradeAgreements.empty())
            warn("the save holds " + std::to_string(m_tradeAgreements.size()) + " trade records for " +
                 std::to_string(players->getPlayerCount()) + " players; the list is made to fit");
        // One record is kept per player. Surplus records are cut from the end, and added ones
        // start in state 0, never signed; a save without any records is filled up without a
        // warning.
        m_tradeAgreements.resize(size_t(players->getPlayerCount()));
    }
    // Ranks by the relations and world policy as they stand now, so both should be loaded before
    // this call; otherwise the order holds only until the next rebuild.
    rebuildPriorityList();
    return true;
}
