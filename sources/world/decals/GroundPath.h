/** @file GroundPath.h A route shown on the ground as a row of flat textured points. */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "world/decals/GroundRings.h"

/**
 * A row of flat square points along a route, each lying 3 above the ground below it, drawn with
 * the ground marks' effect ("SLSimplesRender") in world coordinates. The bomber's direction arrow
 * is one; so is any planned route.
 *
 * The ground is asked of the query given (a downward look from 500 above the point); without one,
 * or where it finds nothing, the ground is at -1.
 *
 * Owns: its points (through the ring object's vertices and buffer).
 */
class SLPathRO : public CSLRadiusRO {
public:
    /// The ground height below a point, false when nothing is hit.
    using GroundQuery = std::function<bool(const Vector3& from, float& height)>;

    explicit SLPathRO(CSceneManager* scene, GroundQuery ground = {});

    /**
     * Points every `spacing` along each leg of start → route…, from each leg's start; a leg shorter
     * than the spacing adds none. Each point is a square of side `size`, the very first `firstSize`.
     */
    void setPath(float size, float firstSize, float spacing, const Vector3& start, const std::vector<Vector3>& route,
                 const std::string& texture);
    /// setPath with a route of the one end point.
    void setLine(float size, float firstSize, float spacing, const Vector3& start, const Vector3& end, const std::string& texture);
    /// No points any more.
    void clear();

    /**
     * The mover at `mover`: the first point still ahead (in x and z) within half the spacing of it
     * marks every point from it on as the rest of the way; none that close changes nothing, and a
     * point once passed is not taken back.
     */
    void UpdatePoints(const Vector3& mover);
    /// Draw the rest of the way (the points from the mover on) instead of the points before it.
    void setShowRemaining(bool on);
    bool showsRemaining() const { return showRemaining; }
    /// The points from the mover on, as the last UpdatePoints found them (0 before the first).
    size_t getPassedCount() const { return passed; }
    /// The points a draw shows now.
    size_t drawnCount() const;

    size_t pointCount() const { return vertices().size() / 6; }
    float getSpacing() const { return spacing; }
    /// The centre of point i (on its square's plane); zero for a point that does not exist.
    Vector3 pointCentre(size_t i) const;

    /// Drawn as the rings are, timed apart so a long march's dots show in the profiler on their own.
    void Render(rend::SemanticEffect* effect) override;

private:
    void applyDrawnRange();

    GroundQuery ground;
    float spacing = 0.0f;
    size_t passed = 0;
    bool showRemaining = false;
};
