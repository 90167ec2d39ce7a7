/** @file Trench.cpp Trench pieces: their nodes in the trench graph, edges, fire positions, paths and room. */
#include "map/bridges/Trench.h"

#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/HouseLocators.h"
#include "map/objects/MapServices.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/objects/RenderObject.h"

#include <algorithm>
#include <deque>

namespace {

// Node names and link names both pass through here, so links match their nodes whatever the letter
// case in the locators.
std::string lowerTrenchName(std::string s) { return StringToLower(s); }

const uint32_t kLabelColours[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu};

}  // namespace

// --- TrenchGraph

TrenchGraph& TrenchGraph::instance()
{
    // One graph shared by all trench pieces, built on first use; links between pieces are resolved
    // in it by name.
    static TrenchGraph graph;
    return graph;
}

// Never adds a node: an unknown name gives null, which is how links to erased nodes are noticed.
TrenchNode* TrenchGraph::find(const std::string& name)
{
    auto it = m_nodes.find(name);
    return it == m_nodes.end() ? nullptr : &it->second;
}

// --- TLTrench

TLTrench::TLTrench(CBasicHouse* type) : TLBridge(type), m_uniqueName(std::make_unique<CNamedObject>("T")) {}

TLTrench::~TLTrench()
{
    // Must run while m_nodeNames is still filled, as the names are the only record of which nodes
    // are this piece's.
    eraseNodes();
    m_nodeNames.clear();
}

void TLTrench::eraseNodes()
{
    // Nodes of a piece that goes would point at it: they go with it.
    TrenchGraph& graph = TrenchGraph::instance();
    for (const std::string& n : m_nodeNames)
        if (TrenchNode* node = graph.find(n); node && node->trench == this) graph.erase(n);
}

TLBaseObject* TLTrench::clone() const
{
    // Graph nodes are not copied; the copy builds its own under its own name.
    auto* copy = new TLTrench(m_type);
    copyBridgeInto(*copy);
    return copy;
}

const std::string& TLTrench::getUniqueName() const { return m_uniqueName->getName(); }

bool TLTrench::update(float frameTime)
{
    PROFILE_SCOPE("TLTrench::update");
    // Runs first because it may snap the piece, which sets m_dirty through the override below; the
    // nodes are then rebuilt in the same update.
    TLBridge::update(frameTime);
    if (m_dirty) {
        m_dirty = false;
        // The first pass supplies the nodes whose edges placeFirePositions measures. That step
        // changes the locator set, so the joints are read into the nodes once more afterwards.
        buildNodes();
        placeFirePositions();
        buildNodes();
    }
    return true;
}

bool TLTrench::snapToNeighbours(float distance)
{
    const bool joined = TLBridge::snapToNeighbours(distance);
    if (joined) {
        m_dirty = true;
        // The neighbours need rebuilding too, as their joint nodes must gain a link to this piece.
        for (const Link& l : m_links)
            if (auto* t = dynamic_cast<TLTrench*>(l.neighbour)) t->m_dirty = true;
    }
    return joined;
}

// Makes one graph node per joint, keyed by the piece's unique name plus the joint's name in lower
// case: with "T7" and "A1" the key is "t7a1". Links are stored as names, so the node at the other
// end need not exist yet.
void TLTrench::buildNodes()
{
    const std::list<HouseLocator*>* joints = m_locators ? m_locators->getLocators(LocatorBridge) : nullptr;
    if (!joints) {
        map::logError("not find locators by " + m_typeName);
        return;
    }
    // Comes before m_nodeNames is cleared, because eraseNodes goes by those names.
    eraseNodes();
    const std::string prefix = getUniqueName();
    m_nodeNames.clear();
    TrenchGraph& graph = TrenchGraph::instance();
    for (HouseLocator* g : *joints) {
        const std::string name = lowerTrenchName(prefix + g->name);
        m_nodeNames.push_back(name);
        TrenchNode& node = graph.node(name);
        node.name = name;
        node.trench = this;
        node.locator = g;
        node.links.clear();
        node.position = g->position;
        for (const std::string& link : g->links) node.links.push_back(lowerTrenchName(prefix + link));
        if (g->partner) {
            // Finds the piece that owns the partner joint by looking for it among the magnets of
            // each linked trench, since the key needs that piece's unique name. A partner whose
            // piece is not in m_links gets no graph link.
            for (const Link& l : m_links) {
                auto* t = dynamic_cast<TLTrench*>(l.neighbour);
                if (!t) continue;
                const auto& magnets = t->getMagnets();
                if (std::find(magnets.begin(), magnets.end(), g->partner) == magnets.end()) continue;
                node.links.push_back(lowerTrenchName(t->getUniqueName() + g->partner->name));
                break;
            }
        }
        if (node.links.empty()) map::logError("not find link locators by " + g->name);
    }
}

void TLTrench::getEdges(EdgeSet& out)
{
    TrenchGraph& graph = TrenchGraph::instance();
    for (const std::string& n : m_nodeNames) {
        TrenchNode* node = graph.find(n);
        if (!node) continue;
        for (const std::string& link : node->links) {
            if (!graph.contains(link))
                map::logError(std::string("TLTrench::getEdges") + " Link node " + link + " not found in trench");
            TrenchNode* other = &graph.node(link);  // map nodes keep their addresses
            // Only edges inside this piece count; links to a neighbour's joint are left out.
            if (other->trench != this) continue;
            // Ordering the pair by name makes A to B and B to A the same edge, so the set keeps it
            // once.
            out.insert(node->name < other->name ? Edge(node, other) : Edge(other, node));
        }
    }
}

// Puts a fire position every 15 units along each edge, starting at its first node. An edge of 50
// gets them at 0, 15 and 30, since the loop stops once no more than 15 units remain.
void TLTrench::placeFirePositions()
{
    if (!m_locators) return;
    EdgeSet edges;
    getEdges(edges);
    // The old positions go first, or each rebuild would add another set on top.
    m_locators->removeType(LocatorFire);
    for (const Edge& e : edges) {
        const Vector3 a = e.first->position, b = e.second->position;
        const float L = (b - a).length();
        // Edges of 15 units or less get no position; written this way, the test also drops a
        // length that is not a number.
        if (!(L > 15.0f)) continue;
        for (int k = 0; L - 15.0f * float(k) > 15.0f; ++k)
            m_locators->add(HouseLocator("", LocatorFire, a + (b - a) * (float(k) * 15.0f / L), Vector3(0, 0, 0),
                                         Vector3(1, 1, 1), ""));
    }
}

// Appends a neighbour once for each link to it, so `out` may hold duplicates; searchPieces filters
// them.
void TLTrench::getNeighbourTrenches(std::vector<TLTrench*>& out)
{
    TrenchGraph& graph = TrenchGraph::instance();
    for (const std::string& n : m_nodeNames) {
        TrenchNode* node = graph.find(n);
        if (!node) continue;
        for (const std::string& link : node->links)
            if (TrenchNode* other = graph.find(link); other && other->trench && other->trench != this)
                out.push_back(other->trench);
    }
}

// Searches the nodes of `piece`, not of this trench. Null comes back for a null piece or one
// without nodes in the graph.
TrenchNode* TLTrench::getNearestNode(const Vector3& point, TLTrench* piece)
{
    if (!piece) return nullptr;
    TrenchGraph& graph = TrenchGraph::instance();
    TrenchNode* best = nullptr;
    float bestDistance = 0.0f;
    for (const std::string& n : piece->m_nodeNames) {
        TrenchNode* node = graph.find(n);
        if (!node) continue;
        const float d = (node->position - point).squaredLength();
        if (!best || d < bestDistance) {
            best = node;
            bestDistance = d;
        }
    }
    return best;
}

// `index` follows the order of the joints. The node itself is appended first, then its linked
// nodes, including those of other pieces.
void TLTrench::getNodeAndNeighbours(size_t index, std::vector<TrenchNode*>& out)
{
    if (index >= m_nodeNames.size()) return;
    TrenchGraph& graph = TrenchGraph::instance();
    TrenchNode* node = graph.find(m_nodeNames[index]);
    if (!node) return;
    out.push_back(node);
    for (const std::string& link : node->links)
        if (TrenchNode* other = graph.find(link)) out.push_back(other);
}

// Breadth-first search from the end node, so that the depths lead back from the start. On a line
// A, B, C from A to C the depths are 3, 2, 1 and the path is A, B, C, then E. S only selects the
// start node and is not itself in the path.
bool TLTrench::findPath(const Vector3& S, const Vector3& E, TLTrench* endPiece, std::vector<PathPoint>& out)
{
    out.clear();
    TrenchNode* endNode = getNearestNode(E, endPiece);
    TrenchNode* startNode = getNearestNode(S, this);
    if (!endNode || !startNode) return false;
    TrenchGraph& graph = TrenchGraph::instance();
    // Depths live in the shared nodes and 0 means unvisited, so values from an earlier search must
    // be wiped across the whole graph.
    for (auto& [name, node] : graph.nodes()) node.depth = 0;
    auto pointOf = [](TrenchNode* n) {
        Vector3 direction(0, 0, -1);
        if (n->locator) direction = n->locator->getRotation().rotate(direction);
        return PathPoint{n->trench, n->position, direction};
    };
    std::deque<TrenchNode*> queue;
    endNode->depth = 1;
    queue.push_back(endNode);
    while (!queue.empty()) {
        TrenchNode* front = queue.front();
        queue.pop_front();
        if (front->name == startNode->name) {
            TrenchNode* current = startNode;
            out.push_back(pointOf(current));
            // Each step goes to a strictly smaller depth, so the walk ends at the end node, the
            // only one of depth 1.
            while (current->depth != 1) {
                TrenchNode* next = nullptr;
                for (const std::string& link : current->links) {
                    TrenchNode* other = graph.find(link);
                    if (other && other->depth > 0 && other->depth < current->depth) {
                        next = other;
                        break;
                    }
                }
                if (!next) {
                    // Links given in one direction only: there is no way back to the end.
                    out.clear();
                    return false;
                }
                current = next;
                out.push_back(pointOf(current));
            }
            // The end node is added a second time and moved to E, keeping its piece and direction.
            // Even when start and end share a node, the path has two points.
            out.push_back(pointOf(current));
            out.back().position = E;
            return true;
        }
        for (const std::string& link : front->links) {
            TrenchNode* other = graph.find(link);
            // A link to a node of a piece that is gone finds nothing and is not followed.
            if (!other || !other->trench || other->depth != 0) continue;
            other->depth = front->depth + 1;
            queue.push_back(other);
        }
    }
    return false;
}

// Breadth-first over the pieces joined in the graph, starting with this one, so the accepted piece
// is the fewest joins away. `piece` receives the owner of the locator, or null when nothing is
// accepted. Neighbours whose nodes are not built yet are not reached.
template <class Accept>
HouseLocator* TLTrench::searchPieces(TLTrench*& piece, Accept accept)
{
    std::set<TLTrench*> visited;
    std::deque<TLTrench*> queue{this};
    while (!queue.empty()) {
        TLTrench* t = queue.front();
        queue.pop_front();
        // Pieces may be queued several times; they are checked when taken out, which also ends the
        // search on rings.
        if (!visited.insert(t).second) continue;
        if (HouseLocator* found = accept(t)) {
            piece = t;
            return found;
        }
        std::vector<TLTrench*> neighbours;
        t->getNeighbourTrenches(neighbours);
        for (TLTrench* n : neighbours) queue.push_back(n);
    }
    piece = nullptr;
    return nullptr;
}

HouseLocator* TLTrench::findPieceWithRoom(TLTrench*& piece)
{
    return searchPieces(piece, [](TLTrench* t) -> HouseLocator* {
        CHouseLocators* l = t->getLocators();
        // A piece with as many occupants as free fire locators counts as full: 3 of each sends the
        // search on to its neighbours.
        if (!l || t->m_occupants >= l->countFreeLocators(LocatorFire, nullptr)) return nullptr;
        return l->getRandomFreeLocator(LocatorFire, nullptr);
    });
}

HouseLocator* TLTrench::findPieceWithLocator(const std::string& name, TLTrench*& piece)
{
    // Compares with the joint's own name, not with the prefixed lower-case key of the graph.
    return searchPieces(piece, [&name](TLTrench* t) { return t->getLocator(LocatorBridge, name.c_str()); });
}

void TLTrench::showNodeLabels()
{
    if (!map::isEditor()) return;
    TrenchGraph& graph = TrenchGraph::instance();
    for (size_t i = 0; i < m_nodeNames.size(); ++i) {
        TrenchNode* node = graph.find(m_nodeNames[i]);
        if (!node) continue;
        const std::string text = std::to_string(i);
        createLabel(text, node->position, int(i));
        // Linked nodes get the index written twice in the same colour: node 3 shows "3" and its
        // neighbours "33".
        for (const std::string& link : node->links)
            if (TrenchNode* other = graph.find(link)) createLabel(text + text, other->position, int(i));
    }
}

void TLTrench::createLabel(const std::string& text, const Vector3& position, int index)
{
    TLBridge::createLabel(text, position);
    if (m_labels.empty()) return;
    m_labels.back()->labelFont = "ArialUnicodeMS12";
    // The double remainder keeps negative indices in the table: −1 gives 5, and 7 gives 1.
    m_labels.back()->labelColour = kLabelColours[((index % 6) + 6) % 6];
}
