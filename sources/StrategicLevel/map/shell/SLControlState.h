/** @file SLControlState.h The strategic map's input states: what a click on the map means now. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/maths/Vector.h"

#include <string>

/**
 * One input state of the strategic map ("Common", "PersonSelected", the skill target states ...).
 * The level hands it the map point under the cursor: every frame for the hover, and on a button's
 * release over the map for the clicks. A click may answer a new state, which the level installs
 * (and then owns) in place of this one; null keeps this state.
 *
 * `mode` is the pending map order of the state: "", "move" or "attack".
 */
class SLControlState {
public:
    virtual ~SLControlState() = default;
    /// Called when the state becomes the level's.
    virtual void activate() {}
    /// The map point under the cursor, every frame.
    virtual void updateHover(const Vector3& /*point*/) {}
    virtual const char* getName() const = 0;
    virtual const char* getCursorName() const { return "default"; }
    virtual SLControlState* onLeftClick(const Vector3& /*point*/) { return nullptr; }
    virtual SLControlState* onRightClick(const Vector3& /*point*/) { return nullptr; }
    virtual SLControlState* onExtraClick1(const Vector3& /*point*/) { return nullptr; }
    virtual SLControlState* onExtraClick2(const Vector3& /*point*/) { return nullptr; }

    std::string mode;
};

/**
 * The state the level starts with while the map's own states (selection, orders) are not there:
 * it keeps a record of the clicks it received, with their map points ("left 1200.5 -300.0").
 */
class SLRecordingControlState : public SLControlState {
public:
    const char* getName() const override { return "Recording"; }
    SLControlState* onLeftClick(const Vector3& point) override;
    SLControlState* onRightClick(const Vector3& point) override;

    FaceRecord record;
    Vector3 lastPoint{0, 0, 0};
};
