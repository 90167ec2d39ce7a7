/** @file PathMapListener.h The notices map objects raise when they change what can be crossed. */
#pragma once

#include "core/maths/Vector.h"

#include <vector>

class CHouse;
class TLBridge;
class CTacticMapMisc;

/**
 * What keeps the path map in step with the map objects hears through this face: a bridge whose
 * joint line must be drawn again (after it was damaged or destroyed), a tree that fell, a house
 * destroyed, a misc object placed or taken away (a move is a removal followed by an addition).
 *
 * The path finding installs one while its path map lives; with none installed the notices go
 * nowhere. Every method has a default body, so listeners written earlier keep compiling.
 * Owns: nothing.
 */
class PathMapListener {
public:
    virtual ~PathMapListener() = default;

    /// The installed listener, or null.
    static PathMapListener* get();
    static void install(PathMapListener* listener);

    /// The bridge's joint positions (more than one) are to be drawn into the path map again.
    virtual void onBridgeChanged(const TLBridge& bridge, const std::vector<Vector3>& joints) {}
    /// A tree fell at the position: the cells around it are blocked.
    virtual void onTreeFell(const Vector3& position) {}
    /// A house (not a bridge or trench) was destroyed.
    virtual void onHouseDestroyed(const CHouse& house) {}
    /// A misc object now stands on the map (its footprint by its type's unpath rules).
    virtual void onMiscAdded(const CTacticMapMisc& misc) {}
    /// A misc object left the map or is about to move.
    virtual void onMiscRemoved(const CTacticMapMisc& misc) {}
};
