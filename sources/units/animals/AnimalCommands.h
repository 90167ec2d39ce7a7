/** @file AnimalCommands.h The animal's walk along a route and the bird's curved flight, both steering smoothly. */
#pragma once

#include "core/maths/Vector.h"
#include "units/commands/AICommand.h"

#include <vector>

namespace AIAnimalCommands {

/**
 * The height where a ray cast straight down from `above` over the point first meets the ground
 * or what units stand on; `fallback` when it meets nothing (off the map, or no physics world).
 */
float groundBelow(const Vector3& point, float above, float fallback);

/**
 * Walks or runs an animal along a route of the path finder to a point, steering instead of
 * turning on the spot: each update turns it by a share of the remaining turn toward the next
 * route point (the share doubles while the arc would carry it past the point, up to a full
 * turn, and relaxes by two thirds down to 0.1 on easy stretches), rights it by a tenth of its
 * tilt and moves it forward. Route points count as reached within 10, measured flat. The ground
 * height is eased towards every `ai_tlAnimalSkipUpdateHeight` updates (5 % of the gap walking,
 * 50 % running). The walk or run cycle plays on without a seam. No route: it ends at once.
 */
class AICMoveToEx : public ::AICJustMove {
public:
    AICMoveToEx(const Vector3& target = Vector3::ZERO, bool running = false);
    const char* getType() const override { return "AICMoveToEx"; }
    /// The point, walk or run, the route and how far along it the animal is, and the turn share.
    void save(const AttrHolder& attr) override;
    /// A command saved while it ran goes on along its saved route; one not started finds its route when it starts.
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;

    const std::vector<Vector3>& getRoute() const { return route; }
    const Vector3& getTargetPoint() const { return targetPoint; }
    bool isRunning() const { return running; }
    float getTurnBlend() const { return turnBlend; }

protected:
    /// The route to the point: the path finder's (walk) or two points of a curve (flight).
    virtual void buildRoute(const Vector3& point);
    /// The height of a new position, corrected towards the ground.
    virtual void adjustHeight(Vector3& position);
    /// Told when the last route point is reached.
    virtual void onArrive() {}

    bool running;
    float turnBlend = 0.1f;
    Vector3 targetPoint;
    float arriveDistance = 10.0f;
    bool flat = true;
    std::vector<Vector3> route;
    size_t nextPoint = 0;
    int heightCountdown = 0;
};

/**
 * A bird's flight to a point: through one midpoint 30 to 60 % of the way, displaced up to 350
 * sideways and across, never less than 50 above the ground; route points count as reached in
 * three dimensions; the bird is pushed up whenever it comes within 10 of the ground, and set
 * exactly on the point when it arrives.
 */
class AICFlyToEx : public AICMoveToEx {
public:
    AICFlyToEx(const Vector3& target = Vector3::ZERO, bool running = false);
    const char* getType() const override { return "AICFlyToEx"; }

protected:
    void buildRoute(const Vector3& point) override;
    void adjustHeight(Vector3& position) override;
    void onArrive() override;
};

}  // namespace AIAnimalCommands
