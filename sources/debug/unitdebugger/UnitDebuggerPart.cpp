/** @file UnitDebuggerPart.cpp The unit debugger's life with the HUD and its developer keys. */
#include "debug/unitdebugger/UnitDebuggerPart.h"

#include "debug/unitdebugger/TLDebugUnit.h"
#include "debug/visualisers/DebugManager.h"

UnitDebuggerPart::UnitDebuggerPart() = default;

UnitDebuggerPart::~UnitDebuggerPart()
{
    hudDestroyed();
    // The level goes with this part: the panels drop the bars over its objects (a shut-down that
    // already destroyed the visualisers is not asked to build them again).
    if (debugvis::DebugManager* manager = debugvis::DebugManager::existing()) manager->levelEnded();
}

void UnitDebuggerPart::hudCreated()
{
    if (!m_debugger) m_debugger = std::make_unique<TLDebugUnit>();
}

void UnitDebuggerPart::hudDestroyed()
{
    if (!m_debugger) return;
    m_debugger->setEnabled(false);
    m_debugger.reset();
}

void UnitDebuggerPart::update()
{
    if (m_debugger) m_debugger->refreshInfo();
}

void UnitDebuggerPart::toggleUnitDebugger(int mode)
{
    if (!m_debugger) return;
    // An open debugger closes in the mode it is in, so a creator or test closed this way gives the camera back.
    if (m_debugger->isEnabled()) {
        m_debugger->setEnabled(false);
        return;
    }
    if (mode == TLDebugUnit::MODE_CREATOR) m_debugger->placeCreatorCamera();
    m_debugger->setMode(mode);
    m_debugger->setEnabled(true);
}

void UnitDebuggerPart::refreshSelectedList()
{
    if (m_debugger) m_debugger->refreshSelectedList();
}

std::unique_ptr<LevelDebugPart> MakeUnitDebuggerPart() { return std::make_unique<UnitDebuggerPart>(); }
