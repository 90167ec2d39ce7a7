/** @file OverlayManager.h The overlays, their scripts, picking, the input entry, the per-frame queueing and the GUI's host services. */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"
#include "gui/EventDispatcher.h"
#include "gui/GuiHost.h"
#include "gui/overlays/Overlay.h"

namespace gui_elements {

/**
 * Owns the GUI's top-level layers and everything global to the GUI: reads the overlay
 * scripts, keeps the viewport, answers which element lies under a point, takes the input
 * events (to its event dispatcher, then to global listeners), queues the shown overlays
 * once per frame, and keeps the cursor overlay and the modal overlay. It is the GUI host
 * of the elements while it lives (viewport, translator, sounds, materials, clock).
 *
 * Script errors are silent, as everywhere in the GUI: a bad definition voids its element,
 * a taken overlay name ends its file, a missing include is skipped.
 *
 * Owns: the event dispatcher and its references to the overlays. Listener lists are not owned.
 */
class OverlayManager : public ResourceMgr,
                       public OCC::Singleton<OverlayManager>,
                       public TargetManager,
                       public EventTarget,
                       public GuiHost {
public:
    static constexpr uint16_t kModalZOrder = 50000;
    static constexpr uint16_t kCursorZOrder = 999;
    static constexpr const char* kCursorOverlayName = "CursorLevelOverlay";

    OverlayManager();
    ~OverlayManager() override;
    static OverlayManager* instance() { return getInstance(); }

    // --- scripts
    void loadOverlayScripts(const std::string& extension);
    /// Parses a file by bare name once (any letter case); a file already being read is not entered again.
    void includeFile(const std::string& name);
    /// Parses a script text; `fileName` only names it.
    void parseScript(const std::string& text, const std::string& fileName);

    // --- overlays
    /// A new hidden overlay (z-order 100), or empty when the name is taken.
    OCC::SmartPtr<Overlay> createOverlay(const std::string& name);
    Overlay* getOverlay(const std::string& name) const;
    void updateOverlayZOrder(Overlay* overlay);
    /// The z-order list: (z-order, lower-cased name), sorted by z-order, equal ones in entry order.
    const std::vector<std::pair<uint16_t, std::string>>& getZOrderList() const { return m_zOrderList; }
    const std::map<std::string, Overlay*>& getOverlays() const { return m_overlays; }

    // --- picking and input
    GuiElement* getElementAt(float x, float y, bool deep, bool respectTransparency);
    GuiElement* pickElementAt(float x, float y, bool respectTransparency);
    EventTarget* getTargetAt(float x, float y, bool respectTransparency) override;
    void processEvent(GuiEvent& event) override;
    /// The main tool tip hears the mouse's moves, presses and releases (it waits for the mouse to rest).
    void tellToolTip(MouseEvent& event);
    void forgetListener(EventListener* listener) override;
    EventDispatcher& getDispatcher() { return *m_dispatcher; }
    void setKeyFocus(GuiElement* element);

    // --- viewport and frame
    void setViewportSize(int width, int height);
    float getViewportAspect() const { return m_aspect; }
    void _queueOverlaysForRendering(int width, int height, GuiRenderQueue* queue);

    // --- modal, cursor, tooltip
    Overlay* getModalOverlay() const { return m_modal; }
    /// Makes overlay (or none) modal; answers the one that was.
    Overlay* setModalOverlay(Overlay* overlay);
    /**
     * While on, the named element (and what lies inside it) still takes the mouse when a modal overlay
     * other than its own is open: the HUD button that opened a modal window can close it again. Calls
     * are counted per name, so two panels may name one button.
     */
    void letThroughModal(const std::string& elementName, bool on);
    bool isLetThroughModal(const GuiElement* element) const;
    void setCursorElement(GuiElement* element);
    void setCursorMaterial(const std::string& name);
    GuiElement* getCursorElement();
    void initCursorOverlay();
    Overlay* getCursorOverlay() const { return m_cursorOverlay.get(); }
    void setTooltip(GuiElement* element, MouseMotionListener* motionListener);
    /// The main tool tip handed over with setTooltip, or null.
    GuiElement* getTooltip() const { return m_tooltip; }

    // --- listeners (not owned)
    void addKeyListener(KeyListener* listener);
    void removeKeyListener(KeyListener* listener);
    void addMouseMotionListener(MouseMotionListener* listener) { m_motionListeners.push_back(listener); }
    void removeMouseMotionListener(MouseMotionListener* listener);
    void addFrameListener(FrameListener* listener) { m_frameListeners.push_back(listener); }
    void removeFrameListener(FrameListener* listener);

    // --- GuiHost
    Material* findGuiMaterial(const std::string& name, TextureUnit*& firstUnit) override;
    int getTextureFrameCount(const TextureUnit* unit) const override;
    uint32_t getTextureFrameDuration(const TextureUnit* unit) const override;
    bool getTextureRelativeSize(const TextureUnit* unit, float& width, float& height) const override;

private:
    friend class Overlay;
    void forgetOverlay(Overlay* overlay);
    /// Sets the overlay's previous modal overlay (null: none), keeping the set of those that have one.
    void rememberPreviousModal(Overlay* overlay, Overlay* previous);
    void enterZOrder(uint16_t z, const std::string& key);
    bool parseChildren(const std::string& line, Overlay* overlay, bool isTemplate, GuiElement* parent);
    void parseNewElement(const std::vector<std::string>& words, Overlay* overlay, bool isTemplate, GuiElement* parent);
    void skipBlock(bool includingOpen);
    void closeOverlay(Overlay* overlay);
    std::string nextLine();
    bool atEnd() const;

    std::unique_ptr<EventDispatcher> m_dispatcher;
    std::map<std::string, Overlay*> m_overlays;  ///< by lower-cased name (the registry's view)
    std::set<Overlay*> m_overModal;              ///< the overlays shown modal over another, which they remember
    std::vector<std::pair<uint16_t, std::string>> m_zOrderList;
    std::vector<std::string> m_loadedFiles;
    std::set<std::string> m_filesInProgress;
    float m_aspect = 1.0f;
    Overlay* m_modal = nullptr;
    std::map<std::string, int> m_passModal;  ///< element names that reach past the modal overlay, with their counts
    GuiElement* m_cursorElement = nullptr;
    OCC::SmartPtr<Overlay> m_cursorOverlay;
    bool m_cursorInitialised = false;
    GuiElement* m_tooltip = nullptr;
    MouseMotionListener* m_tooltipMotion = nullptr;
    MouseListener* m_tooltipMouse = nullptr;
    ListenerChain m_keyListeners;
    std::vector<MouseMotionListener*> m_motionListeners;
    std::vector<FrameListener*> m_frameListeners;
    GuiHost* m_previousHost = nullptr;

    // The file being parsed.
    const std::string* m_text = nullptr;
    size_t m_pos = 0;
};

}  // namespace gui_elements
