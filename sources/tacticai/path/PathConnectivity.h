/** @file PathConnectivity.h Which cells of a layer can reach each other: labels that answer "no route" without a search. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace AI::Path {

class CPathFindMap;

/**
 * Connected areas of the path map per (layer, blocking mask): every cell that a request with that
 * mask may enter carries the label of its area, so a goal whose surroundings carry none of the
 * start's labels cannot be reached, and the search need not look at the whole area to learn it.
 *
 * The search steps diagonally only between two passable orthogonal cells, so its areas are the
 * 4-connected ones. Labels leave out the standing-unit counter: units come and go every step and
 * only ever make an area smaller, so an area known without them still contains every cell the
 * search can reach. The labels are built for a mask on first use and then kept current as cells
 * change: a cell that opens joins the areas around it (union of labels), a cell that closes
 * leaves its area, and when the cells around it no longer meet close by, the area may have come
 * apart and is labelled afresh before it is used again. An area's size is an upper bound of the
 * cells it holds.
 *
 * Owns: the label grids (a few, the least recently used dropped first). Borrows: the map.
 */
class PathConnectivity {
public:
    static constexpr int kMaxSets = 8;
    /// The cells around a closed cell that are searched to see whether its neighbours still meet.
    static constexpr int kLocalRadius = 4;

    explicit PathConnectivity(CPathFindMap& map) : m_map(map) {}

    /// Drops every label grid (the map was rebuilt).
    void clear();
    /// True when some label grid watches the layer.
    bool watches(int layer) const { return layer >= 0 && layer < 3 && m_watching[layer] > 0; }
    /// Called after a cell's word on a layer has changed.
    void onChange(uint32_t index, int layer, uint32_t oldWord, uint32_t newWord);

    /// The label grid for a layer and mask, built or refreshed when needed; null without nodes.
    int select(int layer, uint32_t mask);
    /// The area of a cell in the selected grid, 0 when the mask blocks it.
    uint32_t areaOf(int set, uint32_t index);
    /// An upper bound of the cells in an area.
    uint64_t sizeOf(int set, uint32_t area) const { return m_sets[set]->size[area]; }
    /// Label grids built from scratch so far (for tests and benchmarks).
    int getBuildCount() const { return m_builds; }

private:
    struct Set {
        int layer = 0;
        uint32_t mask = 0;
        bool stale = true;
        uint64_t lastUse = 0;
        std::vector<uint32_t> label;   ///< per cell: area label, 0 blocked
        std::vector<uint32_t> parent;  ///< per label: union-find parent
        std::vector<uint32_t> size;    ///< per root label: upper bound of its cells
    };

    void build(Set& set);
    uint32_t root(Set& set, uint32_t label);
    uint32_t unite(Set& set, uint32_t a, uint32_t b);
    bool neighboursStillMeet(const Set& set, uint32_t index) const;
    bool passable(const Set& set, uint32_t index) const;

    CPathFindMap& m_map;
    std::vector<std::unique_ptr<Set>> m_sets;
    int m_watching[3] = {0, 0, 0};
    uint64_t m_clock = 0;
    int m_builds = 0;
    std::vector<uint32_t> m_queue;
};

}  // namespace AI::Path
