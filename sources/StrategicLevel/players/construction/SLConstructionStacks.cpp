/** @file SLConstructionStacks.cpp The global stack's registry, waiting list and save; the player's research stack. */
#include "StrategicLevel/players/construction/SLConstructionStacks.h"

#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

// Keeps a player's waiting construction orders and hands them, front first, to the stacks that
// carry them out. Registered prototypes come first: createFromPrototype makes queries from them
// for createQuery and for load, which rebuilds a saved list. An order enters the list directly
// through createQuery, or through addQuery after its stack refuses it; processWaitingQueries later
// offers it again. The list owns its queries through unique_ptr, so the raw pointers given to
// callers last only as long as the query does. The canMove methods check building prerequisites,
// while the move methods just reorder.
int SavedListPosition(const std::string& name, int count)
{
    char* end = nullptr;
    // A number too large for long comes back as LONG_MAX, which the test against count then turns
    // away.
    const long position = std::strtol(name.c_str(), &end, 10);
    // Decimal digits only: "+1", " 1" or "1x" name no position.
    if (name.empty() || name[0] < '0' || name[0] > '9' || *end != '\0' || position >= count) return -1;
    // With a count of 3, "2" gives 2, while "3" and "2x" give −1.
    return int(position);
}

// Taking a query here means carrying it out at once: nothing is kept, and a successful one is
// destroyed before the return. After a refusal the pointer is untouched, so the caller can put the
// query back in its list.
bool SLPlayerConstructionStack::addQuery(std::unique_ptr<CSLBaseConstructionQuery>& query)
{
    // Only research is carried out here; the other kinds answer their turn with a refusal.
    if (!query || !query->offer()) return false;
    query.reset();
    return true;
}

SLGlobalConstructionStack::SLGlobalConstructionStack(int playerId) : m_playerId(playerId) {}

SLGlobalConstructionStack::~SLGlobalConstructionStack() = default;

// Stores the bare pointer, so the prototype must outlive this stack. A null prototype is ignored
// without a log entry.
void SLGlobalConstructionStack::registerPrototype(const std::string& type, const CSLBaseConstructionQuery* prototype)
{
    if (!prototype) return;
    if (getPrototype(type)) {
        OCC::LogStream::writeLine("WARNING", "SLGlobalConstructionStack::registerPrototype: the type \"" + type +
                                                 "\" has a prototype already; the first is kept");
        return;
    }
    m_prototypes.emplace_back(type, prototype);
}

const CSLBaseConstructionQuery* SLGlobalConstructionStack::getPrototype(const std::string& type) const
{
    for (const auto& [name, prototype] : m_prototypes)
        if (name == type) return prototype;
    return nullptr;
}

// The type name is stamped on here because create does not receive it, and getQueriesByType,
// isPersonQueued and the save depend on it.
std::unique_ptr<CSLBaseConstructionQuery> SLGlobalConstructionStack::createFromPrototype(const std::string& type) const
{
    const CSLBaseConstructionQuery* prototype = getPrototype(type);
    if (!prototype) return nullptr;
    std::unique_ptr<CSLBaseConstructionQuery> query = prototype->create();
    query->QueryType = type;
    // A fresh query has costs of −1, meaning not yet priced; here it becomes free until the caller
    // or a load sets real costs.
    query->IndustryCost = query->EducationCost = 0.0f;
    query->OwnerCity = -1;
    return query;
}

// The stack is not asked here: the query goes straight to the end of the list and gets its first
// chance in processWaitingQueries. The returned pointer is owned by the list, and the caller uses
// it to fill in the fields of the particular kind.
CSLBaseConstructionQuery* SLGlobalConstructionStack::createQuery(SLBaseLocalConstructionStack* stack, const std::string& type,
                                                                 int cityId, float industryCost, float educationCost)
{
    std::unique_ptr<CSLBaseConstructionQuery> query = createFromPrototype(type);
    if (!query) {
        OCC::LogStream::writeLine("WARNING", "SLGlobalConstructionStack::addQuery: no query of the type \"" + type +
                                                 "\" can be made; nothing queued");
        return nullptr;
    }
    query->Stack = stack;
    query->OwnerCity = cityId;
    query->IndustryCost = industryCost;
    query->EducationCost = educationCost;
    m_queue.push_back(std::move(query));
    return m_queue.back().get();
}

// The stack is tried at once, even when other queries already wait; the list is just the fallback.
bool SLGlobalConstructionStack::addQuery(std::unique_ptr<CSLBaseConstructionQuery> query, SLBaseLocalConstructionStack* stack)
{
    if (!query) return false;
    // Set before the stack is asked, so that a refused query already knows where
    // processWaitingQueries must send it. With no stack, the query waits and is offered its own
    // turn there.
    query->Stack = stack;
    if (stack && stack->addQuery(query)) return true;
    // The pointer is tested again because the stack receives it by reference and may have emptied
    // it; a null entry must not get into the list, whose loops dereference each element.
    if (query) m_queue.push_back(std::move(query));
    return false;
}

std::vector<CSLBaseConstructionQuery*> SLGlobalConstructionStack::getQueries() const
{
    std::vector<CSLBaseConstructionQuery*> out;
    out.reserve(m_queue.size());
    for (const auto& query : m_queue) out.push_back(query.get());
    return out;
}

void SLGlobalConstructionStack::getQueriesByType(const std::string& type, std::vector<CSLBaseConstructionQuery*>& out) const
{
    for (const auto& query : m_queue)
        if (query->QueryType == type) out.push_back(query.get());
}

// A negative cityId matches the person in whatever city asks; otherwise the query's OwnerCity must
// be equal too.
bool SLGlobalConstructionStack::isPersonQueued(int cityId, int personId) const
{
    for (const auto& query : m_queue) {
        const auto* person = dynamic_cast<const CSLPersonQuery*>(query.get());
        if (person && query->QueryType == "person" && person->PersonId == personId && (cityId < 0 || query->OwnerCity == cityId))
            return true;
    }
    return false;
}

// Compares addresses without looking into the query, so null or a query of another list simply
// yields end().
SLGlobalConstructionStack::Queue::iterator SLGlobalConstructionStack::find(const CSLBaseConstructionQuery* query)
{
    return std::find_if(m_queue.begin(), m_queue.end(), [query](const auto& q) { return q.get() == query; });
}

int SLGlobalConstructionStack::indexOf(const CSLBaseConstructionQuery* query) const
{
    int i = 0;
    for (const auto& q : m_queue) {
        if (q.get() == query) return i;
        ++i;
    }
    return -1;
}

// On true the query has been destroyed by the time this returns, so the caller's pointer must not
// be used again.
bool SLGlobalConstructionStack::removeQuery(CSLBaseConstructionQuery* query)
{
    const auto it = find(query);
    if (it == m_queue.end()) return false;
    // Out of the list before it is cancelled, so a cancel that looks at the list no longer finds it.
    std::unique_ptr<CSLBaseConstructionQuery> taken = std::move(*it);
    m_queue.erase(it);
    // The local unique_ptr still owns the query here, which keeps it alive while its cancel runs.
    taken->cancel();
    return true;
}

bool SLGlobalConstructionStack::deleteQuery(CSLBaseConstructionQuery* query)
{
    const auto it = find(query);
    if (it == m_queue.end()) return false;
    m_queue.erase(it);
    return true;
}

void SLGlobalConstructionStack::removeCityQueries(int cityId)
{
    // Queries without a city carry OwnerCity −1, so without this test an id of −1 would delete all
    // of those.
    if (cityId < 0) return;
    m_queue.remove_if([cityId](const auto& q) { return q->OwnerCity == cityId; });
}

// Does not check prerequisites; canMoveUp answers that question beforehand.
bool SLGlobalConstructionStack::moveUp(CSLBaseConstructionQuery* query)
{
    const auto it = find(query);
    if (it == m_queue.end() || it == m_queue.begin()) return false;
    // Swaps the two owning pointers and leaves the query objects where they are, so pointers held
    // elsewhere stay valid.
    std::iter_swap(it, std::prev(it));
    return true;
}

bool SLGlobalConstructionStack::moveDown(CSLBaseConstructionQuery* query)
{
    const auto it = find(query);
    if (it == m_queue.end() || std::next(it) == m_queue.end()) return false;
    std::iter_swap(it, std::next(it));
    return true;
}

bool SLGlobalConstructionStack::moveToTop(CSLBaseConstructionQuery* query)
{
    const auto it = find(query);
    if (it == m_queue.end() || it == m_queue.begin()) return false;
    // Relinks the node within the same list, so the others keep their relative order: moving c to
    // the top of a b c d gives c a b d.
    m_queue.splice(m_queue.begin(), m_queue, it);
    return true;
}

bool SLGlobalConstructionStack::moveToBottom(CSLBaseConstructionQuery* query)
{
    const auto it = find(query);
    if (it == m_queue.end() || std::next(it) == m_queue.end()) return false;
    // The counterpart at the other end: moving b to the bottom of a b c d gives a c d b.
    m_queue.splice(m_queue.end(), m_queue, it);
    return true;
}

namespace {

/// The buildings the table says `building` needs first.
std::vector<std::string> buildingPrerequisites(const std::string& building)
{
    // The table is read anew on each call. Prerequisites stand in one string separated by spaces,
    // so "a b" yields two names.
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const OIP::IAttribute* table = slparams::child(players ? players->getGameParams() : nullptr, "StrategicCityBuildings");
    const OIP::IAttribute* entry = building.empty() ? nullptr : slparams::child(table, building);
    std::vector<std::string> needed;
    for (std::string& word : SplitString(slparams::getString(entry, "needToBuild"), " "))
        if (!word.empty()) needed.push_back(std::move(word));
    return needed;
}

bool contains(const std::vector<std::string>& list, const std::string& key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

// Works on positions: it finds the stretch of the list the query would jump over and looks there
// for a building of the same city that is tied to it. One such building is enough to refuse the
// move.
bool SLGlobalConstructionStack::canMoveTo(const CSLBaseConstructionQuery* query, int index) const
{
    const int from = indexOf(query);
    // A query that is not waiting here has no place to move from (this also covers none).
    if (from < 0 || index < 0 || index >= int(m_queue.size())) return false;
    const auto* building = dynamic_cast<const CSLBuildingQuery*>(query);
    if (!building) return true;
    if (index == from) return false;
    // The queries passed over, and whether the moved one would go before them.
    const bool earlier = index < from;
    // The target place counts as passed, the query's own does not: from 4 to 1 checks 1 to 3, from
    // 1 to 4 checks 2 to 4.
    const int first = earlier ? index : from + 1;
    const int last = earlier ? from - 1 : index;
    // Going earlier, the moved building's needs are the same for each comparison, so they are read
    // once; going later, each passed building's own needs are read in the loop.
    const std::vector<std::string> movedNeeds = earlier ? buildingPrerequisites(building->BuildingId) : std::vector<std::string>();
    auto it = std::next(m_queue.begin(), first);
    for (int i = first; i <= last; ++i, ++it) {
        const auto* other = dynamic_cast<const CSLBuildingQuery*>(it->get());
        if (!other || other->OwnerCity != building->OwnerCity) continue;
        // Going earlier it may not pass what it needs; going later, nothing that needs it.
        if (earlier ? contains(movedNeeds, other->BuildingId) : contains(buildingPrerequisites(other->BuildingId), building->BuildingId))
            return false;
    }
    return true;
}

bool SLGlobalConstructionStack::canMoveUp(const CSLBaseConstructionQuery* query) const
{
    const int i = indexOf(query);
    // The test i > 0 rules out both the first place and −1 for a query that is not waiting.
    return i > 0 && canMoveTo(query, i - 1);
}

bool SLGlobalConstructionStack::canMoveDown(const CSLBaseConstructionQuery* query) const
{
    const int i = indexOf(query);
    return i >= 0 && i + 1 < int(m_queue.size()) && canMoveTo(query, i + 1);
}

bool SLGlobalConstructionStack::canMoveToTop(const CSLBaseConstructionQuery* query) const
{
    // The first place must be excluded here, because canMoveTo accepts a query that is no building
    // even at the place it already holds.
    return indexOf(query) > 0 && canMoveTo(query, 0);
}

bool SLGlobalConstructionStack::canMoveToBottom(const CSLBaseConstructionQuery* query) const
{
    const int i = indexOf(query);
    // For the same reason the last place is excluded before canMoveTo is asked.
    return i >= 0 && i + 1 < int(m_queue.size()) && canMoveTo(query, int(m_queue.size()) - 1);
}

void SLGlobalConstructionStack::sortByCost(int mode)
{
    // Modes 0 and 1 compare industry costs, 2 and 3 education costs; the odd ones sort descending.
    // Other modes leave the list as it is.
    auto cost = [mode](const std::unique_ptr<CSLBaseConstructionQuery>& q) { return mode < 2 ? q->IndustryCost : q->EducationCost; };
    if (mode < 0 || mode > 3) return;
    // A stable order, so that equal costs keep the order the player gave them.
    const bool descending = mode == 1 || mode == 3;
    // std::list::sort is stable, and both directions use a strict comparison, so equal costs never
    // count as out of order. Reversing an ascending result instead would flip the equal ones.
    m_queue.sort([&](const auto& a, const auto& b) { return descending ? cost(a) > cost(b) : cost(a) < cost(b); });
}

// Looks at the front afresh on each round, since carrying out a query may change the list.
void SLGlobalConstructionStack::processWaitingQueries()
{
    while (!m_queue.empty()) {
        CSLBaseConstructionQuery* front = m_queue.front().get();
        if (!front->Stack) {
            // A query without a stack of its own carries itself out on its turn.
            if (!front->offer()) return;
            // It may have been removed while carried out; only the one still in front leaves.
            if (!m_queue.empty() && m_queue.front().get() == front) m_queue.pop_front();
        } else {
            // Out of the list while its stack decides, so that nothing done meanwhile meets it there.
            std::unique_ptr<CSLBaseConstructionQuery> query = std::move(m_queue.front());
            m_queue.pop_front();
            if (!front->Stack->addQuery(query)) {
                // Back to the very front, so the refused query keeps its place and is the first to
                // be tried next time. Stopping here is what prevents a cheaper query behind it
                // from starting first.
                m_queue.push_front(std::move(query));
                return;
            }
        }
        // Reached only after a query was carried out or taken, so processing a list that is
        // already empty brings no message.
        if (m_queue.empty()) tellQueueEmpty();
    }
}

// Called from processWaitingQueries alone; a list emptied by clear, a removal or a load stays
// silent.
void SLGlobalConstructionStack::tellQueueEmpty() const
{
    // Only the local player's own list: a computer player's empty list is nobody's news.
    const SLPlayer* owner = SLPlayersFace::get().getPlayer(m_playerId);
    if (!owner || !owner->isMyPlayer()) return;
    SLPlayerGuiFace& gui = SLPlayerGuiFace::get();
    if (gui.isTutorial() || !CStrategicLevel::isGameplayOptionChecked("OptionsGameplay_WaitingQueueEmpty_Check")) return;
    gui.showMessageBox("IDS_MSG_OnWaitingQueueEmpty", "");
}

// The prototypes stay registered, so new queries can still be made afterwards.
void SLGlobalConstructionStack::clear() { m_queue.clear(); }

void SLGlobalConstructionStack::store(const AttrHolder& parent) const
{
    // Written even when nothing waits, because load tells an empty list (node without "Queries")
    // from a save without this stack (no node).
    const AttrHolder node = parent.getObjectAttribute("GlobalConstructionStack", true);
    if (m_queue.empty()) return;
    const AttrHolder queries = node.getObjectAttribute("Queries", true);
    int i = 0;
    for (const auto& query : m_queue) query->store(queries.getObjectAttribute(std::to_string(i++), true));
}

bool SLGlobalConstructionStack::load(const AttrHolder& parent,
                                     const std::function<SLBaseLocalConstructionStack*(int cityId)>& cityStack)
{
    const AttrHolder node = parent.getObjectAttribute("GlobalConstructionStack", false);
    if (!node) return false;
    const AttrHolder queries = node.getObjectAttribute("Queries", false);
    // A save of an empty list has no "Queries": what waits in the running game is not the save's.
    if (!queries) {
        m_queue.clear();
        return true;
    }
    auto drop = [](const std::string& entry, const std::string& why) {
        OCC::LogStream::writeLine("WARNING", "SLGlobalConstructionStack::load: the waiting query \"" + entry + "\" " + why +
                                                 "; it is left out");
    };
    // Also the upper bound for positions: with three children named "0", "1" and "5", the last is
    // dropped because 5 is not below 3.
    const int count = queries.getAttributeCount();
    // One slot per position restores the waiting order from the names, whatever order the children
    // are read in.
    std::vector<std::unique_ptr<CSLBaseConstructionQuery>> slots(size_t(std::max(count, 0)));
    for (const auto& [name, child] : queries) {
        const int position = SavedListPosition(name, count);
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        if (position < 0 || !entry) {
            drop(name, "is no position of the list");
            continue;
        }
        const Attr::AttributePtr& typeNode = entry.getAttribute("QueryType");
        const std::string type = typeNode && typeNode->getType() == Attr::TYPE_STRING ? typeNode->getText() : std::string();
        std::unique_ptr<CSLBaseConstructionQuery> query = createFromPrototype(type);
        if (!query) {
            drop(name, "has the type \"" + type + "\", which no query has");
            continue;
        }
        // Loading also resolves the query's city and stack, which is why cityStack is passed on
        // and Stack is tested just after.
        if (!query->load(entry, cityStack)) {
            drop(name, "does not load");
            continue;
        }
        // Every waiting query must find its stack again, or processing could never hand it on.
        if (!query->Stack) {
            drop(name, "finds no stack to run it");
            continue;
        }
        slots[size_t(position)] = std::move(query);
    }
    // The running list is replaced only after the whole save has been read; its old queries are
    // deleted without being cancelled.
    m_queue.clear();
    // Slots left empty by dropped entries are skipped, so the list closes up: if 1 of 0, 1, 2 was
    // dropped, the query from 2 becomes second.
    for (auto& query : slots)
        if (query) m_queue.push_back(std::move(query));
    return true;
}
