/** @file DebugVisualizer.h The base of every debug visualiser and its registry by name. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/factory/ObjectFactory.h"

#include <new>
#include <string>

/**
 * A developer's watcher or on-screen panel: a name and a flag word whose draw the debug
 * manager calls once per frame while it is enabled.
 *
 * Flag value 1 enables it; flag value 2 lets it draw while the game is paused too; other bits
 * are the subclass's. A change of the word (and only a change) calls onFlagChanged with the
 * mask and boolean given to setFlag.
 *
 * Visualisers are made only by name, through ObjectFactory<DebugVisualizer>, which every
 * visualiser's file fills by a static registration (REGISTER_DEBUG_VISUALIZER). The debug
 * manager makes one of each and owns them; nothing else makes or deletes them.
 */
class DebugVisualizer : public OCC::FlagObjectCB<DebugVisualizer, unsigned> {
public:
    enum : unsigned {
        FLAG_ENABLED = 1,      ///< drawn each frame
        FLAG_DRAW_PAUSED = 2,  ///< drawn also while the game is paused
    };

    explicit DebugVisualizer(const std::string& name);
    ~DebugVisualizer() override;
    DebugVisualizer(const DebugVisualizer&) = delete;
    DebugVisualizer& operator=(const DebugVisualizer&) = delete;

    std::string getName() const { return m_name; }
    /// One frame's work of the visualiser.
    virtual void draw() = 0;
    /// The flag word changed through setFlag (mask and on as given).
    virtual void onFlagChanged(unsigned mask, bool on) {}
    /// The level whose objects it watched is gone: it lets go of whatever it kept of them.
    virtual void levelEnded() {}

private:
    std::string m_name;
};

OBJECT_FACTORY_BASE_NAME(DebugVisualizer, "class DebugVisualizer");

/// The creator a visualiser registers: a new D, or null when it cannot be allocated.
template <class D>
DebugVisualizer* createDebugVisualizer()
{
    return new (std::nothrow) D();
}

/**
 * Registers class D under its name from a static initialiser; the bool `flagName` says it
 * happened. The program references every such bool (DebugVisualizersRegistered), so a static
 * link keeps each visualiser's file.
 */
#define REGISTER_DEBUG_VISUALIZER(flagName, D, name) \
    const bool flagName = ObjectFactory<DebugVisualizer>::registerClass(&createDebugVisualizer<D>, name)
