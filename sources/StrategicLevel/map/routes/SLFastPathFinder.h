/** @file SLFastPathFinder.h The route graph of the cities: land edges between neighbouring zones, sea edges between ports. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "tacticai/path/PathFindMap.h"

#include <memory>
#include <string>
#include <vector>

class CStrategicMap;
class SLZoneBorders;

/**
 * One node per city (a city's id is its node's index): land edges to the cities of the bordering
 * zones, each with a land route searched inside the two zones, and sea edges to every city the sea
 * path table joins it with. Queries run a best-first search over the graph: whether a place can be
 * reached from another, by which cities, and how far (the sum of the edges the search took).
 * Modes: 0 land edges only, 1 sea edges only, 2 both (a sea edge then costs twice its length).
 * A city whose owner's territory rule forbids entering is never entered; a city without owner is
 * open to all.
 *
 * The graph is built on the first ensureBuilt and kept until rebuild (after the cities or the
 * passability layers changed). Three Lua globals draw the graph for debugging through the route
 * drawer the host installs.
 *
 * Owns: the nodes with their edges and routes. Main thread only.
 */
class SLFastPathFinder : public OCC::Singleton<SLFastPathFinder> {
public:
    enum EdgeKind { Land = 0, Sea = 1, NoLandRoute = 3 };
    enum Mode { LandOnly = 0, SeaOnly = 1, All = 2 };

    struct Edge {
        int target = -1;  ///< node index
        float length = 0.0f;
        std::vector<Vector3> route;
        int kind = NoLandRoute;
    };
    struct Node {
        int city = -1;
        std::vector<Edge> edges;
        bool open = false, closed = false;
        int parent = -1;       ///< node index
        int parentEdge = -1;   ///< the edge of the parent the search came by
        float g = 0.0f, f = 0.0f;
        int heapIndex = -1;
    };

    /// Draws routes of the graph for the debug globals; the host's draws dots on the map, the default nothing.
    class RouteDrawer {
    public:
        virtual ~RouteDrawer() = default;
        virtual void show(const Vector3& start, const std::vector<Vector3>& route, const std::string& texture) = 0;
        virtual void hideAll() = 0;
    };

    SLFastPathFinder();
    ~SLFastPathFinder() override;

    /// Builds the graph from the strategic map, the borders and the cities when it is not built.
    void ensureBuilt();
    /// Drops the graph; the next query builds it again.
    void rebuild() { m_built = false; m_nodes.clear(); }
    bool isBuilt() const { return m_built; }

    const Node* getNode(int index) const;
    int getNodeCount() const { return int(m_nodes.size()); }
    /// The cities from one city to another (start first); from = to is true without touching `out`.
    bool findCityPath(int fromCity, int toCity, std::vector<int>* out, int mode);
    /// findCityPath between the cities of the zones under the two points; false when a point lies in no zone.
    bool findPath(const Vector3& from, const Vector3& to, std::vector<int>* out, int mode);
    bool checkPath(const Vector3& from, const Vector3& to, int mode) { return findPath(from, to, nullptr, mode); }
    /// The length of the route the search took (each edge's plain length); 0 within one zone, −1 when none.
    float getPathLength(const Vector3& from, const Vector3& to, int mode);
    /// The first edge of a node that leads to the target node, or null.
    const Edge* findEdge(int node, int target) const;
    bool isNodeAllowed(int node) const;

    /// Installs the drawer of the debug globals (null: none); the installer keeps ownership.
    void setRouteDrawer(RouteDrawer* drawer) { m_drawer = drawer; }
    void showDebug();
    void hideDebug();
    void showPathDebug(const std::string& fromCity, const std::string& toCity);

private:
    void build();
    void heapPush(int node);
    int heapPop();
    void heapUp(int slot);
    void heapDown(int slot);

    bool m_built = false;
    std::vector<Node> m_nodes;
    std::vector<int> m_open;
    std::vector<int> m_lastEdges;  ///< per city of the last path: the edge index taken to it
    RouteDrawer* m_drawer = nullptr;
    bool m_globalsRegistered = false;
};

/**
 * The land layer's hook while a city's land edges are searched: only cells outside every zone,
 * of the city's own zone or of the neighbour's zone may be entered.
 */
class SLFPFSubscriber : public AI::Path::PFNodeSubscriber {
public:
    explicit SLFPFSubscriber(int ownCity) : m_own(ownCity) {}
    bool passable(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node, const AI::Path::CPathFindUnit& request) override;
    int cost(const AI::Path::CPathFindMap&, const AI::Path::PFNode&, const AI::Path::CPathFindUnit&) override { return 0; }
    void setNeighbour(int city) { m_neighbour = city; }

private:
    int m_own;
    int m_neighbour = -1;
};
