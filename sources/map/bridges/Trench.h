/** @file Trench.h Trench pieces and the graph of their nodes: fire positions, paths and room for soldiers. */
#pragma once

#include "map/bridges/Bridge.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CNamedObject;
class TLTrench;

/** A node of the trench graph: one bridge-type locator of a trench piece. */
struct TrenchNode {
    std::string name = "empty_node";
    std::vector<std::string> links;
    HouseLocator* locator = nullptr;
    TLTrench* trench = nullptr;
    Vector3 position{0, 0, 0};
    int depth = 0;
};

/**
 * The graph of every trench node of the map, by name. A piece takes its nodes out when it goes,
 * and the house manager empties the graph with its houses, so no node points at a piece or a
 * locator that is gone. Looking up an absent name adds a default node under it.
 */
class TrenchGraph {
public:
    static TrenchGraph& instance();
    TrenchNode& node(const std::string& name) { return m_nodes[name]; }
    TrenchNode* find(const std::string& name);
    bool contains(const std::string& name) const { return m_nodes.count(name) != 0; }
    void erase(const std::string& name) { m_nodes.erase(name); }
    void clear() { m_nodes.clear(); }
    size_t size() const { return m_nodes.size(); }
    std::map<std::string, TrenchNode>& nodes() { return m_nodes; }

private:
    std::map<std::string, TrenchNode> m_nodes;
};

/**
 * A trench piece: snaps like a bridge piece; its bridge-type locators are nodes of the trench
 * graph, linked by their "LinkToList" and, at a joint, to the neighbour's node. Firing positions
 * are laid along its edges every 15 units; the graph answers path searches through the trench
 * network and the search for a piece with room for one more soldier.
 *
 * Owns: its unique name and its nodes in the graph (taken out with it).
 */
class TLTrench : public TLBridge {
public:
    struct PathPoint {
        TLTrench* trench;
        Vector3 position;
        Vector3 direction;
    };
    using Edge = std::pair<TrenchNode*, TrenchNode*>;
    /// Edges are kept once each, the node of the lower name first (the same order on every run).
    struct EdgeOrder {
        bool operator()(const Edge& a, const Edge& b) const
        {
            return a.first->name != b.first->name ? a.first->name < b.first->name : a.second->name < b.second->name;
        }
    };
    using EdgeSet = std::set<Edge, EdgeOrder>;

    explicit TLTrench(CBasicHouse* type);
    ~TLTrench() override;

    TLBaseObject* clone() const override;
    bool update(float frameTime) override;
    bool snapToNeighbours(float distance) override;

    void buildNodes();
    void getEdges(EdgeSet& out);
    void placeFirePositions();
    void getNeighbourTrenches(std::vector<TLTrench*>& out);
    static TrenchNode* getNearestNode(const Vector3& point, TLTrench* piece);
    void getNodeAndNeighbours(size_t index, std::vector<TrenchNode*>& out);
    bool findPath(const Vector3& start, const Vector3& end, TLTrench* endPiece, std::vector<PathPoint>& out);
    HouseLocator* findPieceWithRoom(TLTrench*& piece);
    HouseLocator* findPieceWithLocator(const std::string& name, TLTrench*& piece);
    void showNodeLabels();
    void createLabel(const std::string& text, const Vector3& position, int index);

    const std::string& getUniqueName() const;
    const std::vector<std::string>& getNodeNames() const { return m_nodeNames; }
    bool isDirty() const { return m_dirty; }
    void setDirty(bool on) { m_dirty = on; }
    int getOccupants() const { return m_occupants; }
    void setOccupants(int n) { m_occupants = n; }

private:
    template <class Accept>
    HouseLocator* searchPieces(TLTrench*& piece, Accept accept);
    void eraseNodes();

    std::vector<std::string> m_nodeNames;
    std::unique_ptr<CNamedObject> m_uniqueName;
    bool m_dirty = true;
    int m_occupants = 0;
};
