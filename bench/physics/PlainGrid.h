/** @file PlainGrid.h The yardstick of the shot figures: a plain uniform grid of shapes whose candidates are each tested exactly. */
#pragma once

#include "physics/shapes/Ray.h"
#include "physics/shapes/Shape.h"
#include "physics/space/Space.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace shotbench {

/// A shot: from a point along a segment (physics lengths).
struct Shot {
    Vector3 from, along;
};

/**
 * A square field of cells from its corner, two spare cells on each side so that boxes reaching past
 * its edge have cells of their own: the cell of a coordinate, clamped, and where a row begins. Its
 * numbers are known when the program is built (the compiler then divides by shifts), or when it runs.
 */
template <int Field, int Cell>
struct FixedField {
    static constexpr int side = Field / Cell + 4;
    static int column(float v) { return std::clamp(int(std::floor(v / float(Cell))) + 2, 0, side - 1); }
    static int row(float v) { return column(v); }
    static float rowStart(int z) { return float(z - 2) * float(Cell); }
};

struct RuntimeField {
    float originX, originZ, cell, inverse;
    int side;
    RuntimeField(float x, float z, float field, float cellSize)
        : originX(x), originZ(z), cell(cellSize), inverse(1.0f / cellSize), side(int(field / cellSize) + 4) {}
    // A power-of-two cell makes the inverse exact.
    int column(float v) const { return std::clamp(int(std::floor((v - originX) * inverse)) + 2, 0, side - 1); }
    int row(float v) const { return std::clamp(int(std::floor((v - originZ) * inverse)) + 2, 0, side - 1); }
    float rowStart(int z) const { return originZ + float(z - 2) * cell; }
};

/**
 * The reference: a uniform grid over x and z of a field (FixedField or RuntimeField) listing each shape whose client box reaches into a cell; a shot takes the shapes of every cell its
 * segment's ground track crosses (row by row, the columns between the track's ends within the row),
 * each once, and tests every one exactly, the nearest hit kept. Only the shapes of the groups a shot
 * may hit (and not disabled) are listed.
 */
template <class Field>
class PlainGrid {
public:
    explicit PlainGrid(const std::vector<Phisics::Shape*>& shapes, Field field = Field(), int groupMask = -1)
        : mField(field), mSide(field.side) {
        for (Phisics::Shape* s : shapes)
            if (Phisics::Space::passesMasks(s, groupMask, -1) && !s->client.disabled) mShapes.push_back(s);
        mStamps.assign(mShapes.size(), 0);
        mCells.resize(std::size_t(mSide) * mSide);
        for (std::size_t i = 0; i < mShapes.size(); ++i) {
            const Phisics::AABB& b = mShapes[i]->client.aabb;
            for (int z = mField.row(b.minZ); z <= mField.row(b.maxZ); ++z)
                for (int x = mField.column(b.minX); x <= mField.column(b.maxX); ++x)
                    mCells[std::size_t(z) * mSide + x].push_back(int(i));
        }
    }

    Phisics::Shape* cast(const Shot& shot, Phisics::RayCastResult& result, long& candidates) {
        using namespace Phisics;
        ++mStamp;
        Ray ray(shot.from, shot.along);
        const Vector3 to = add(shot.from, shot.along);
        result.distance = length(shot.along);
        result.shape = nullptr;
        Shape* best = nullptr;
        const float z0 = std::min(shot.from.z, to.z), z1 = std::max(shot.from.z, to.z);
        for (int z = mField.row(z0); z <= mField.row(z1); ++z) {
            // The track's x over this row's z band.
            float xa = shot.from.x, xb = to.x;
            if (shot.along.z != 0.0f) {
                const float ta = std::clamp((mField.rowStart(z) - shot.from.z) / shot.along.z, 0.0f, 1.0f);
                const float tb = std::clamp((mField.rowStart(z + 1) - shot.from.z) / shot.along.z, 0.0f, 1.0f);
                xa = shot.from.x + shot.along.x * ta;
                xb = shot.from.x + shot.along.x * tb;
            }
            for (int x = mField.column(std::min(xa, xb)); x <= mField.column(std::max(xa, xb)); ++x)
                for (int i : mCells[std::size_t(z) * mSide + x]) {
                    if (mStamps[i] == mStamp) continue;
                    mStamps[i] = mStamp;
                    ++candidates;
                    Shape* s = mShapes[i];
                    if (s->collideWithRay(&ray, ContactArray{mHits, 100}, false) == 0) continue;
                    const float d = length(sub(mHits[0].position, shot.from));
                    if (d < result.distance) {
                        result.distance = d;
                        result.point = mHits[0].position;
                        result.shape = best = s;
                    }
                }
        }
        return best;
    }

private:
    Field mField;
    int mSide;
    std::vector<std::vector<int>> mCells;
    std::vector<unsigned> mStamps;
    unsigned mStamp = 0;
    std::vector<Phisics::Shape*> mShapes;
    Phisics::ContactPoint mHits[100];
};

}  // namespace shotbench
