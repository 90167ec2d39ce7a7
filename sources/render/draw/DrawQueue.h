/** @file DrawQueue.h The frame's queue of effect-driven draws: sorting, batching, instancing, pass by pass. */
#pragma once

#include <array>
#include <cstdint>

#include "render/effects/EffectFile.h"

namespace rend {

class Geometry;

struct DrawItem {
    Geometry* geometry = nullptr;
    TechniqueRef* ref = nullptr;
};

/** Per frame: "techs/f" BeginPass calls, "dips/f" draw calls, "tris/f" primitives drawn. */
struct DrawCounters {
    int techs = 0;
    int dips = 0;
    int tris = 0;
};

/**
 * The frame-wide draw queue. Items are appended by the collection code and
 * flushed per pass category; a flush may sort, changes technique, material
 * and geometry only when they change, and draws runs of items that share
 * geometry, material and technique as one instanced call when instancing is on.
 *
 * Owns: nothing; items point at geometry and refs owned by their collectors.
 */
class DrawQueue {
public:
    static constexpr int kCapacity = 4096;
    /** Floats one instanced constant array may hold. */
    static constexpr int kInstanceFloats = 1024;

    static DrawQueue& instance();

    /**
     * Appends an item. A full queue is flushed first with the category and sort setFlushWhenFull
     * named, so every item is drawn; without them it refuses the item (false).
     */
    bool append(Geometry* geometry, TechniqueRef* ref);
    /** Set by the code that will flush the queue, with the category and sort it will flush with. */
    void setFlushWhenFull(int category, bool sort);
    void clearFlushWhenFull() { fullCategory_ = -1; }
    /** Times a full queue was flushed to take more items, since the start. */
    static int& fullFlushes();
    int count() const { return count_; }
    const DrawItem& item(int i) const { return items_[static_cast<size_t>(i)]; }

    /** Draws every item with the category, optionally sorted, then empties the queue. */
    void flush(int category, bool sort);
    /** Draws the immediate item (debug drawing) with the "Opaque" category. */
    void drawImmediate();

    Geometry& immediateGeometry();
    TechniqueRef& immediateRef() { return immediateRef_; }

    /** Hardware instancing switch (configuration `r_instancing`, default on). */
    static bool& instancingEnabled();
    static DrawCounters& counters();
    /** Forgets the instancing variants and limits (renderer shutdown, tests). */
    static void resetInstancing();

    /** The batch limit of an item's effect and slot for a category (for tests). */
    int batchLimit(const DrawItem& start, int category);

private:
    DrawQueue();
    void drawOne(Technique& t, int pass, int category, const DrawItem& item);
    void drawBatch(Technique& t, int pass, int category, const DrawItem* first, int n);
    void uploadGlobals(Technique& t, int category);
    void uploadMaterial(Technique& t, int category, EffectMaterial* material);

    std::array<DrawItem, kCapacity> items_;
    int count_ = 0;
    int fullCategory_ = -1;
    bool fullSort_ = false;
    TechniqueRef immediateRef_;
    std::array<float, kInstanceFloats> scratch_{};
};

} // namespace rend
