/** @file SLFastPathFinder.cpp Building the city graph and searching it, and the graph's debug globals. */
#include "StrategicLevel/map/routes/SLFastPathFinder.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <lua.hpp>

namespace {

// Builds a graph with one node per city and answers reachability, path and length queries on it
// with a heap-ordered search. The first query builds the graph: land edges come from route
// searches on the land layer under a temporary hook, sea edges from the strategic map's sea paths.
// Each search keeps its scores and parents in the nodes themselves and leaves the edges it took in
// a shared list, which the length and debug functions read straight afterwards. Queries therefore
// must not overlap, and the graph must not be rebuilt between a search and the reading of its
// edges.
const char* const kRouteGlobals[] = {"sl_fast_path_finder_show_debug", "sl_fast_path_finder_hide_debug",
                                     "sl_fast_path_finder_show_path_debug"};

int luaShowDebug(lua_State*)
{
    if (SLFastPathFinder* finder = SLFastPathFinder::getInstance()) finder->showDebug();
    return 0;
}

int luaHideDebug(lua_State*)
{
    if (SLFastPathFinder* finder = SLFastPathFinder::getInstance()) finder->hideDebug();
    return 0;
}

int luaShowPathDebug(lua_State* L)
{
    // Unlike the two bodies above, this one reads arguments, the two city names, and does so
    // inside the guarded call.
    return ScriptMgr::guardedCall(
        L,
        [](lua_State* state, void*) {
            const std::string a = ScriptMgr::detail::argString(state, 1);
            const std::string b = ScriptMgr::detail::argString(state, 2);
            if (SLFastPathFinder* finder = SLFastPathFinder::getInstance()) finder->showPathDebug(a, b);
            return 0;
        },
        nullptr);
}

}  // namespace

// --- the land edges' hook --------------------------------------------------------------------

bool SLFPFSubscriber::passable(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node, const AI::Path::CPathFindUnit&)
{
    const SLZoneMap* zones = SLZoneMap::getInstance();
    if (!zones) return true;
    // Turns the node's index back into a cell centre. With 256 columns and cells of 10 by 10,
    // index 515 is column 3, row 2, centre (35, 0, -25); z is negative because rows run south from
    // the origin.
    const int index = map.getIndex(&node);
    const int column = index % map.getWidth(), row = index / map.getWidth();
    const Vector3 centre((float(column) + 0.5f) * map.getCellWidth(), 0, -(float(row) + 0.5f) * map.getCellDepth());
    const int city = zones->getCityId(centre);
    return city < 0 || city == m_own || city == m_neighbour;
}

// --- the graph ---------------------------------------------------------------------------------

SLFastPathFinder::SLFastPathFinder()
{
    m_open.reserve(100);
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    // Paired by position with kRouteGlobals, so both arrays must keep the same order and length.
    const lua_CFunction bodies[] = {luaShowDebug, luaHideDebug, luaShowPathDebug};
    for (size_t i = 0; i < std::size(kRouteGlobals); ++i) scripts->registerFunction(kRouteGlobals[i], bodies[i]);
    m_globalsRegistered = true;
}

SLFastPathFinder::~SLFastPathFinder()
{
    // Calls into the installed drawer, which must therefore outlive this object or be reset to
    // null first.
    hideDebug();
    m_nodes.clear();
    if (!m_globalsRegistered) return;
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        for (const char* name : kRouteGlobals) scripts->setGlobal(name, scripts->createNilObject());
}

void SLFastPathFinder::ensureBuilt()
{
    // The flag is set whatever build found, so the cities, borders and strategic map should be in
    // place before the first query; later changes need rebuild.
    if (m_built) return;
    build();
    m_built = true;
}

void SLFastPathFinder::build()
{
    SLCityFace& cities = SLCityFace::get();
    CStrategicMap* map = CStrategicMap::getInstance();
    CStrategicPassabilityMap* passability = map ? map->getPassabilityMap() : nullptr;
    const SLZoneBorders* borders = SLZoneBorders::getInstance();
    const int n = cities.getCityCount();
    // All nodes are made before any edge, with index equal to city id, so a city id can serve
    // directly as an edge target.
    m_nodes.assign(size_t(n), Node());
    for (int i = 0; i < n; ++i) m_nodes[size_t(i)].city = i;
    for (int i = 0; i < n; ++i) {
        Node& node = m_nodes[size_t(i)];
        std::vector<int> neighbours;
        if (borders) borders->getNeighbourCities(i, neighbours);
        const Vector3 start = cities.getCityPos(i);
        SLFPFSubscriber hook(i);
        AI::Path::CPathFindMap* land = passability ? &passability->layer(CStrategicPassabilityMap::Land).pathMap() : nullptr;
        // The hook is a local of this loop pass; it has to be removed from the path map below
        // before it goes out of scope, or the map would keep a dangling pointer.
        if (land) land->addSubscriber(&hook, false);
        for (int k : neighbours) {
            Edge edge;
            edge.target = k;
            hook.setNeighbour(k);
            std::vector<Vector3> route;
            if (passability && passability->findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), start,
                                                     cities.getCityPos(k), route)) {
                // The search returns its points without the start, so it is added here to make the
                // first leg count in the length.
                route.insert(route.begin(), start);
                edge.route = std::move(route);
                edge.length = CStrategicMap::getRouteLength(edge.route);
                edge.kind = Land;
            } else {
                // A failed land edge stays in the list with the default kind NoLandRoute. Searches
                // skip it by kind, so the -1 never enters a sum.
                edge.length = -1.0f;
            }
            node.edges.push_back(std::move(edge));
        }
        if (land) land->removeSubscriber(&hook);
        for (int o = 0; map && o < n; ++o) {
            // Asked for each ordered pair, so the two directions are separate edges. A neighbour
            // can have both a land and a sea edge; land edges come first in the list.
            const std::vector<Vector3>* sea = map->getSeaPath(i, o);
            if (!sea || sea->empty()) continue;
            Edge edge;
            edge.target = o;
            edge.route = *sea;
            edge.length = CStrategicMap::getRouteLength(*sea);
            edge.kind = Sea;
            node.edges.push_back(std::move(edge));
        }
    }
}

const SLFastPathFinder::Node* SLFastPathFinder::getNode(int index) const
{
    return index >= 0 && index < getNodeCount() ? &m_nodes[size_t(index)] : nullptr;
}

const SLFastPathFinder::Edge* SLFastPathFinder::findEdge(int node, int target) const
{
    const Node* n = getNode(node);
    if (!n) return nullptr;
    for (const Edge& e : n->edges)
        if (e.target == target) return &e;
    return nullptr;
}

bool SLFastPathFinder::isNodeAllowed(int node) const
{
    const Node* n = getNode(node);
    if (!n) return false;
    const int owner = SLCityFace::get().getCityOwner(n->city);
    if (owner < 0) return true;  // no owner, no rule to keep it closed
    const CStrategicMap* map = CStrategicMap::getInstance();
    const CStrategicPassabilityMap* passability = map ? map->getPassabilityMap() : nullptr;
    return !passability || passability->getRule(owner).allowed;
}

// Moves an entry towards the root while its f is strictly below its parent's (slot 5 has parent
// 2). Every swap also updates both nodes' heapIndex, which the search relies on to find an open
// node's slot.
void SLFastPathFinder::heapUp(int slot)
{
    while (slot > 0) {
        const int parent = (slot - 1) / 2;
        if (!(m_nodes[size_t(m_open[size_t(slot)])].f < m_nodes[size_t(m_open[size_t(parent)])].f)) break;
        std::swap(m_open[size_t(slot)], m_open[size_t(parent)]);
        m_nodes[size_t(m_open[size_t(slot)])].heapIndex = slot;
        m_nodes[size_t(m_open[size_t(parent)])].heapIndex = parent;
        slot = parent;
    }
}

void SLFastPathFinder::heapDown(int slot)
{
    const int size = int(m_open.size());
    for (;;) {
        int smallest = slot;
        // Compares against the smaller so far, so the lesser of the two children is swapped up;
        // slot 2 has children 5 and 6.
        for (const int child : {2 * slot + 1, 2 * slot + 2})
            if (child < size && m_nodes[size_t(m_open[size_t(child)])].f < m_nodes[size_t(m_open[size_t(smallest)])].f)
                smallest = child;
        if (smallest == slot) return;
        std::swap(m_open[size_t(slot)], m_open[size_t(smallest)]);
        m_nodes[size_t(m_open[size_t(slot)])].heapIndex = slot;
        m_nodes[size_t(m_open[size_t(smallest)])].heapIndex = smallest;
        slot = smallest;
    }
}

// The node's f must be set before this call, because it decides how far the entry rises.
void SLFastPathFinder::heapPush(int node)
{
    m_open.push_back(node);
    m_nodes[size_t(node)].heapIndex = int(m_open.size()) - 1;
    heapUp(int(m_open.size()) - 1);
}

// Needs a non-empty heap. With a single entry the front is also the back, so index 0 is first
// written to the popped node itself; setting its heapIndex to -1 must stay last.
int SLFastPathFinder::heapPop()
{
    const int top = m_open.front();
    m_open.front() = m_open.back();
    m_nodes[size_t(m_open.front())].heapIndex = 0;
    m_open.pop_back();
    if (!m_open.empty()) heapDown(0);
    m_nodes[size_t(top)].heapIndex = -1;
    return top;
}

bool SLFastPathFinder::findCityPath(int fromCity, int toCity, std::vector<int>* out, int mode)
{
    ensureBuilt();
    m_lastEdges.clear();
    if (!getNode(fromCity) || !getNode(toCity)) return false;
    if (fromCity == toCity) return true;
    // Only the target and the cities entered on the way are tested; the start may lie in forbidden
    // territory.
    if (!isNodeAllowed(toCity)) return false;
    for (Node& n : m_nodes) {
        n.g = n.f = 0.0f;
        n.parent = n.parentEdge = -1;
        n.open = n.closed = false;
        n.heapIndex = -1;
    }
    m_open.clear();
    heapPush(fromCity);
    const SLCityFace& cities = SLCityFace::get();
    const Vector3 goal = cities.getCityPos(toCity);
    while (!m_open.empty()) {
        const int current = heapPop();
        Node& node = m_nodes[size_t(current)];
        // The goal is accepted when popped, not when first reached, so a cheaper way to it can
        // still replace the first one while it is open.
        if (current == toCity) {
            std::vector<int> path;
            for (int at = toCity; at >= 0; at = m_nodes[size_t(at)].parent) path.push_back(at);
            std::reverse(path.begin(), path.end());
            // Runs parallel to the path, with -1 for the start city. For path 4, 7, 2 it holds -1,
            // an edge index within node 4, then one within node 7; readers therefore begin at 1.
            for (int at : path) m_lastEdges.push_back(m_nodes[size_t(at)].parentEdge);
            if (out) *out = std::move(path);
            return true;
        }
        for (size_t e = 0; e < node.edges.size(); ++e) {
            const Edge& edge = node.edges[e];
            // Must come before the mode test, which lets every kind through under All. That test
            // works because LandOnly and SeaOnly equal the kinds Land and Sea.
            if (edge.kind == NoLandRoute) continue;
            if (mode != All && edge.kind != mode) continue;
            Node* target = edge.target >= 0 && edge.target < getNodeCount() ? &m_nodes[size_t(edge.target)] : nullptr;
            if (!target || target->closed || !isNodeAllowed(edge.target)) continue;
            // A sea edge of length 100 adds 200 here, while the stored length stays 100.
            const float g = node.g + edge.length * (edge.kind == Sea ? 2.0f : 1.0f);
            if (target->open && !(g < target->g)) continue;
            target->g = g;
            target->parent = current;
            target->parentEdge = int(e);
            const Vector3 at = cities.getCityPos(target->city);
            // The estimate is the sum of the x and z distances to the goal: offsets of 3 and 4 add
            // 7.
            target->f = g + std::fabs(at.z - goal.z) + std::fabs(at.x - goal.x);
            if (target->open) {
                // The node's score changed in place, so its heap slot has to be restored. The
                // index is read again for the second call because the first may have moved the
                // node.
                heapUp(target->heapIndex);
                heapDown(target->heapIndex);
            } else {
                heapPush(edge.target);
                target->open = true;
            }
        }
        node.closed = true;
    }
    return false;
}

bool SLFastPathFinder::findPath(const Vector3& from, const Vector3& to, std::vector<int>* out, int mode)
{
    const SLZoneMap* zones = SLZoneMap::getInstance();
    if (!zones) return false;
    const int a = zones->getCityId(from), b = zones->getCityId(to);
    // Returns before findCityPath clears the list of taken edges, so that list is only meaningful
    // after a true result.
    if (a < 0 || b < 0) return false;
    return findCityPath(a, b, out, mode);
}

float SLFastPathFinder::getPathLength(const Vector3& from, const Vector3& to, int mode)
{
    std::vector<int> path;
    if (!findPath(from, to, &path, mode)) return -1.0f;
    // The edges the search took: never a failed land edge, never an edge of another mode.
    float length = 0.0f;
    // Sums plain lengths: a land edge of 30 and a sea edge of 100 give 130, though the search
    // weighed them as 230. Within one city the path stays empty and the result is 0.
    for (size_t i = 1; i < path.size() && i < m_lastEdges.size(); ++i)
        length += m_nodes[size_t(path[i - 1])].edges[size_t(m_lastEdges[i])].length;
    return length;
}

void SLFastPathFinder::showDebug()
{
    ensureBuilt();
    if (!m_drawer) return;
    const SLCityFace& cities = SLCityFace::get();
    for (const Node& node : m_nodes)
        for (const Edge& edge : node.edges)
            if (!edge.route.empty()) m_drawer->show(cities.getCityPos(node.city), edge.route, "st_path_point.tga");
}

void SLFastPathFinder::hideDebug()
{
    if (m_drawer) m_drawer->hideAll();
}

void SLFastPathFinder::showPathDebug(const std::string& fromCity, const std::string& toCity)
{
    // Earlier dots go away even when a name turns out unknown or no path exists.
    hideDebug();
    const SLCityFace& cities = SLCityFace::get();
    const int a = cities.getCityIdByName(fromCity), b = cities.getCityIdByName(toCity);
    if (a < 0 || b < 0 || !m_drawer) return;
    std::vector<int> path;
    if (!findPath(cities.getCityPos(a), cities.getCityPos(b), &path, All)) return;
    for (size_t i = 1; i < path.size() && i < m_lastEdges.size(); ++i) {
        // Looked up by the recorded index rather than with findEdge, which would return the first
        // edge to that city, perhaps a land edge when the sea edge was taken.
        const Edge& edge = m_nodes[size_t(path[i - 1])].edges[size_t(m_lastEdges[i])];
        m_drawer->show(cities.getCityPos(path[i - 1]), edge.route, "st_path_point_blue.tga");
    }
}
