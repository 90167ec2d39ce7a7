/** @file Overlay.h A named top-level layer of the GUI: root elements shown, hidden, picked and drawn together. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/ResourceMgr.h"
#include "gui/GuiElement.h"

namespace gui_elements {

/**
 * An overlay of the overlay manager. Its z-order decides which layer draws above and picks
 * first; every root (and its subtree) is numbered below it in root order, so later roots
 * draw over earlier ones. Loading only sets the loaded flag.
 *
 * PERF: numbering walks every element of the overlay, and a panel of hundreds of bars adds its
 * elements one at a time; so a change only marks the numbers stale, and they are made again
 * when something reads an element's z value (drawing, picking), once for all the changes.
 *
 * Owns nothing: the roots belong to the element registry. An overlay that goes away detaches
 * its roots; a root that goes away leaves through removeRoot.
 */
class Overlay : public Resource, public ElementOverlay {
public:
    explicit Overlay(const std::string& name);
    ~Overlay() override;

    bool load() override { m_loaded = true; return true; }

    // ElementOverlay
    uint16_t getZOrder() const override { return m_zOrder; }
    bool isShown() const override { return m_shown; }
    void renumber() override { m_numbersStale = true; }
    void numberIfStale() override;
    bool moveRootToFront(GuiElement* root) override { return moveElementToFront(root); }
    void removeRoot(GuiElement* root) override { removeElement(root); }

    /// Stores z (modulo 65536); every root's subtree is numbered from 0 in root order.
    void setZOrder(uint32_t z);
    bool isVisible() const { return m_shown; }
    void show();
    /// Hides; a modal overlay hands the modal role back. Answers the overlay setModalOverlay answered, or null.
    Overlay* hide();
    /// Shows as the modal overlay, remembering the one that was modal.
    void showModal();
    void addElement(GuiElement* element);
    void removeElement(GuiElement* element);
    virtual bool moveElementToFront(GuiElement* element);
    void localizeAll();
    /// The topmost hit root element's answer (findElementAtDeep when deep), or null.
    virtual GuiElement* findElementAt(float x, float y, bool respectTransparency, bool deep = false);
    /// Updates the roots and appends their records (no queue: updates hidden roots too, queues nothing).
    void queueForRendering(GuiRenderQueue* queue);

    bool isEventTransparent() const { return m_eventTransparent; }
    void setEventTransparent(bool on) { m_eventTransparent = on; }
    Overlay* getPreviousModal() const { return m_previousModal; }
    const std::vector<GuiElement*>& getRoots() const { return m_roots; }
    /// The lower-cased name the manager files it under.
    const std::string& key() const { return m_key; }

private:
    friend class OverlayManager;
    std::string m_key;
    uint16_t m_zOrder = 100;
    bool m_shown = false;
    bool m_eventTransparent = false;
    bool m_numbersStale = false;  ///< roots or their subtrees changed since the elements were numbered
    Overlay* m_previousModal = nullptr;
    std::vector<GuiElement*> m_roots;
};

}  // namespace gui_elements
