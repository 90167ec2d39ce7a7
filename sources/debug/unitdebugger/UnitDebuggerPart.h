/** @file UnitDebuggerPart.h The tactical level's developer windows: the unit debugger made with the HUD. */
#pragma once

#include "tacticlevel/level/LevelParts.h"

#include <memory>

class TLDebugUnit;

/**
 * The level's debug part: makes the unit debugger when the HUD is made and deletes it (closed
 * first) when the HUD goes, refreshes it every game step, and opens and closes it for the
 * level's developer keys (F9: information; Ctrl+F10: the creator, with its camera) and after
 * each selection change. A live menu map has no HUD, so no debugger either. When it goes with
 * its level it tells the debug visualisers so (DebugManager::levelEnded).
 *
 * Owns: the unit debugger. Main thread only.
 */
class UnitDebuggerPart : public LevelDebugPart {
public:
    UnitDebuggerPart();
    ~UnitDebuggerPart() override;
    void hudCreated() override;
    void hudDestroyed() override;
    void update() override;
    void toggleUnitDebugger(int mode) override;
    void refreshSelectedList() override;

    TLDebugUnit* debugger() const { return m_debugger.get(); }

private:
    std::unique_ptr<TLDebugUnit> m_debugger;
};

/// The maker the installer gives the level.
std::unique_ptr<LevelDebugPart> MakeUnitDebuggerPart();
