/** @file SLControlInput.h What the map's control states ask of the running game: debug mode, modal windows, keys, the cursor. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>

/**
 * The parts of the running application the control states and the selection read: whether the
 * developer's debug mode is on, whether a modal window covers the map, whether a Shift key is held,
 * whether the mouse cursor is over an interface element, and the mouse cursor's picture. The default
 * asks the application (and answers "no" for each part that is not there, e.g. headless); tests
 * install their own.
 */
class SLControlInput {
public:
    virtual ~SLControlInput() = default;
    virtual bool isDebugMode() const;
    virtual bool isModalOverlayActive() const;
    virtual bool isShiftDown() const;
    /// Asks afresh whether an interface element lies under the mouse cursor.
    virtual bool isCursorOverElement() const;
    /// Shows the named cursor; false when there is no such cursor.
    virtual bool setCursor(const std::string& name);
    /// The name of the cursor shown now; empty without one.
    virtual std::string getCursorName() const;

    static SLControlInput& get();
    static void install(SLControlInput* input);
};
