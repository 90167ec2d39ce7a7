/** @file PathConnectivity.cpp Labels of the connected areas of the path map, kept current as cells open and close. */
#include "tacticai/path/PathConnectivity.h"

#include "tacticai/path/PathFindMap.h"

#include <algorithm>

namespace AI::Path {

// The watch counts must fall together with the grids: with them at zero, setWord no longer calls
// onChange, so the map can be resized and refilled without touching labels of the old size.
void PathConnectivity::clear()
{
    m_sets.clear();
    m_watching[0] = m_watching[1] = m_watching[2] = 0;
}

bool PathConnectivity::passable(const Set& set, uint32_t index) const
{
    return (m_map.m_words[set.layer][index] & set.mask) == 0;
}

// The returned index holds only until the next select, because dropping an old grid shifts the
// ones behind it. Gives -1 when there are no nodes or the layer is out of range.
int PathConnectivity::select(int layer, uint32_t mask)
{
    if (!m_map.m_nodes || layer < 0 || layer >= 3) return -1;
    int found = -1;
    for (size_t i = 0; i < m_sets.size(); ++i)
        if (m_sets[i]->layer == layer && m_sets[i]->mask == mask) found = static_cast<int>(i);
    if (found < 0) {
        if (static_cast<int>(m_sets.size()) >= kMaxSets) {
            // The grid used longest ago goes; a request with its mask labels it again when it comes back.
            auto oldest = std::min_element(m_sets.begin(), m_sets.end(),
                                           [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
            // Done before the erase, which ends the iterator's life.
            --m_watching[(*oldest)->layer];
            m_sets.erase(oldest);
        }
        auto set = std::make_unique<Set>();
        set->layer = layer;
        set->mask = mask;
        m_sets.push_back(std::move(set));
        ++m_watching[layer];
        found = static_cast<int>(m_sets.size()) - 1;
    }
    Set& set = *m_sets[found];
    set.lastUse = ++m_clock;
    // A new grid starts stale, so first use and refresh after a possible split share this one
    // path.
    if (set.stale) build(set);
    return found;
}

// Floods from each passable cell that has no label yet and gives each flood a new id. A row of
// five cells with the middle one blocked gets the labels 1 1 0 2 2.
void PathConnectivity::build(Set& set)
{
    const int width = m_map.m_width, height = m_map.m_height;
    const uint32_t count = static_cast<uint32_t>(m_map.m_nodeCount);
    set.label.assign(count, 0);
    // Entry 0 of parent and size is a placeholder, so ids start at 1 and label 0 can mean blocked.
    set.parent.assign(1, 0);
    set.size.assign(1, 0);
    m_queue.clear();
    m_queue.reserve(4096);
    for (uint32_t start = 0; start < count; ++start) {
        if (set.label[start] || !passable(set, start)) continue;
        const uint32_t id = static_cast<uint32_t>(set.parent.size());
        set.parent.push_back(id);
        uint32_t cells = 0;
        set.label[start] = id;
        m_queue.push_back(start);
        while (!m_queue.empty()) {
            const uint32_t i = m_queue.back();
            m_queue.pop_back();
            ++cells;
            const int c = static_cast<int>(i % width), r = static_cast<int>(i / width);
            // At the grid's edge these indices wrap or land on another row, so they may be used
            // only after the matching inside test.
            const uint32_t next[4] = {i - 1, i - width, i + 1, i + width};
            const bool inside[4] = {c > 0, r > 0, c + 1 < width, r + 1 < height};
            for (int k = 0; k < 4; ++k) {
                if (!inside[k]) continue;
                const uint32_t n = next[k];
                if (set.label[n] || !passable(set, n)) continue;
                // Labelled when queued, not when taken out, so a cell enters the queue once and is
                // counted once.
                set.label[n] = id;
                m_queue.push_back(n);
            }
        }
        set.size.push_back(cells);
    }
    set.stale = false;
    ++m_builds;
}

uint32_t PathConnectivity::root(Set& set, uint32_t label)
{
    while (set.parent[label] != label) {
        // Points the label at its grandparent on the way up, which shortens the chain for later
        // queries.
        set.parent[label] = set.parent[set.parent[label]];
        label = set.parent[label];
    }
    return label;
}

uint32_t PathConnectivity::unite(Set& set, uint32_t a, uint32_t b)
{
    a = root(set, a);
    b = root(set, b);
    if (a == b) return a;
    // The smaller area goes under the larger, which keeps the chains short. Cells keep their old
    // labels and reach the surviving one through root.
    if (set.size[a] < set.size[b]) std::swap(a, b);
    set.parent[b] = a;
    set.size[a] += set.size[b];
    set.size[b] = 0;
    return a;
}

uint32_t PathConnectivity::areaOf(int setIndex, uint32_t index)
{
    Set& set = *m_sets[setIndex];
    const uint32_t label = set.label[index];
    return label ? root(set, label) : 0;
}

// True proves that the area still holds together. False only means that no way round was found
// within 4 cells, so the caller relabels, and a longer detour costs time but not correctness.
bool PathConnectivity::neighboursStillMeet(const Set& set, uint32_t index) const
{
    const int width = m_map.m_width, height = m_map.m_height;
    const int c = static_cast<int>(index % width), r = static_cast<int>(index / width);
    constexpr int R = kLocalRadius, side = 2 * R + 1;
    const int dc[4] = {-1, 0, 1, 0}, dr[4] = {0, -1, 0, 1};
    int targets[4];
    int targetCount = 0;
    for (int k = 0; k < 4; ++k) {
        const int nc = c + dc[k], nr = r + dr[k];
        if (nc < 0 || nr < 0 || nc >= width || nr >= height) continue;
        // Targets are indices into the 9 by 9 window whose centre, the closed cell, is 40; the
        // western neighbour is 4 × 9 + 3 = 39.
        if (passable(set, static_cast<uint32_t>(nr) * width + nc)) targets[targetCount++] = (dr[k] + R) * side + (dc[k] + R);
    }
    // A cell with at most one open neighbour joined nothing together, so closing it cannot split
    // an area.
    if (targetCount <= 1) return true;
    // A small flood around the closed cell: when its open neighbours still meet nearby, its area holds together.
    bool seen[side * side] = {};
    int queue[side * side];
    int head = 0, tail = 0;
    queue[tail++] = targets[0];
    seen[targets[0]] = true;
    seen[R * side + R] = true;  // the closed cell itself
    while (head < tail) {
        const int w = queue[head++];
        const int wc = w % side, wr = w / side;
        for (int k = 0; k < 4; ++k) {
            const int lc = wc + dc[k], lr = wr + dr[k];
            if (lc < 0 || lr < 0 || lc >= side || lr >= side) continue;
            const int l = lr * side + lc;
            if (seen[l]) continue;
            const int gc = c + lc - R, gr = r + lr - R;
            if (gc < 0 || gr < 0 || gc >= width || gr >= height) continue;
            if (!passable(set, static_cast<uint32_t>(gr) * width + gc)) continue;
            seen[l] = true;
            queue[tail++] = l;
        }
    }
    for (int k = 1; k < targetCount; ++k)
        if (!seen[targets[k]]) return false;
    return true;
}

void PathConnectivity::onChange(uint32_t index, int layer, uint32_t oldWord, uint32_t newWord)
{
    for (auto& owned : m_sets) {
        Set& set = *owned;
        // A stale grid is relabelled from the map's words before its next use, so keeping it
        // current would be wasted work.
        if (set.layer != layer || set.stale) continue;
        const bool was = (oldWord & set.mask) == 0, now = (newWord & set.mask) == 0;
        // A counter going from 1 to 2 changes the word but not whether this mask may enter.
        if (was == now) continue;
        if (was) {
            const uint32_t label = set.label[index];
            if (label) {
                const uint32_t r = root(set, label);
                if (set.size[r] > 0) --set.size[r];
            }
            set.label[index] = 0;
            if (!neighboursStillMeet(set, index)) set.stale = true;
            continue;
        }
        const int width = m_map.m_width, height = m_map.m_height;
        const int c = static_cast<int>(index % width), r = static_cast<int>(index / width);
        uint32_t area = 0;
        const int dc[4] = {-1, 0, 1, 0}, dr[4] = {0, -1, 0, 1};
        for (int k = 0; k < 4; ++k) {
            const int nc = c + dc[k], nr = r + dr[k];
            if (nc < 0 || nr < 0 || nc >= width || nr >= height) continue;
            const uint32_t label = set.label[static_cast<uint32_t>(nr) * width + nc];
            if (!label) continue;
            // Opening the middle of 1 1 0 2 2 takes area 1 from the west and unites it with area 2
            // from the east: size 4, then 5 with the cell itself.
            area = area ? unite(set, area, label) : root(set, label);
        }
        // With no open neighbour the cell starts an area of its own. Parent and size grow
        // together, so the new id indexes both.
        if (!area) {
            area = static_cast<uint32_t>(set.parent.size());
            set.parent.push_back(area);
            set.size.push_back(0);
        }
        set.label[index] = area;
        ++set.size[area];
    }
}

}  // namespace AI::Path
