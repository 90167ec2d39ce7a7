/** @file InterfaceAll.h The GUI render pass: every shown overlay, the cursor or one overlay, inside a scene frame or in a frame of its own. */
#pragma once

#include <functional>
#include <vector>

#include "core/memory/Singleton.h"
#include "gui/drawing/GuiRenderOp.h"

class CSceneManager;
namespace gui_elements { class Overlay; }

namespace appui { class GuiStateCache; }

/**
 * Draws the 2-D interface. With a scene manager it draws into that manager's frame (once
 * for the GUI, once for the cursor); without one it makes an interface-only frame of its
 * own (clear, begin, draw, end, present), the cursor included. Records are drawn in
 * ascending z-value, equal values in queueing order, the cursor's after all others; the
 * GUI's states go through a cache that puts the scene's states back at the end.
 */
class CInterfaceAll : public OCC::Singleton<CInterfaceAll> {
public:
    CInterfaceAll() = default;
    ~CInterfaceAll() override;
    static CInterfaceAll* instance() { return getInstance(); }

    /// The one per-frame GUI draw; see the class comment for the three forms.
    void RepaintWindows(CSceneManager* sceneManager, bool cursorOnly, gui_elements::Overlay* overlay);

    /// Called with 0.02 s after a whole-GUI pass (the screen messages age and draw there).
    void setScreenMessageHook(std::function<void(float)> hook) { m_screenMessages = std::move(hook); }
    /// The records of the last pass in drawing order (tests).
    const std::vector<const gui_elements::GuiRenderOp*>& lastRenderList() const;
    /// Material look-ups and quad draws of the last pass (tests, benchmark).
    int lastMaterialLookups() const { return m_materialLookups; }
    int lastQuadDraws() const { return m_quadDraws; }

private:
    void drawRecords(appui::GuiStateCache& cache, CSceneManager* sceneManager);
    std::function<void(float)> m_screenMessages;
    int m_materialLookups = 0;
    int m_quadDraws = 0;
};
