/** @file Overlay.cpp Overlays: numbering, showing and hiding (modal too), picking and queueing. */
#include "gui/overlays/Overlay.h"

#include <algorithm>

#include "gui/overlays/OverlayManager.h"

namespace gui_elements {

// Keeps a layer's root elements and drives them through showing, numbering, picking and queueing.
// Changes to the roots or to the z-order only mark the numbers stale; picking and queueing call
// numberIfStale before they read them. Showing modally also involves the overlay manager, which
// holds the modal role, while each overlay remembers the one it replaced so that hide can give the
// role back.
Overlay::Overlay(const std::string& name) : Resource(name), m_key(ResourceMgr::makeKey(name)) {}

Overlay::~Overlay()
{
    if (OverlayManager* m = OverlayManager::instance()) m->forgetOverlay(this);
    // The loop walks a copy and m_roots is already empty, so a call back into this overlay from
    // setParent finds no roots to change.
    const std::vector<GuiElement*> roots = m_roots;
    m_roots.clear();
    for (GuiElement* root : roots)
        if (root->getOverlay() == this) root->setParent(root->getParent(), nullptr);
}

void Overlay::setZOrder(uint32_t z)
{
    m_zOrder = static_cast<uint16_t>(z);
    m_numbersStale = true;
}

void Overlay::numberIfStale()
{
    if (!m_numbersStale) return;
    m_numbersStale = false;
    uint16_t counter = 0;
    // One counter runs through all the roots, so each subtree continues where the one before it
    // stopped.
    for (GuiElement* root : m_roots) root->assignZOrder(counter);
}

void Overlay::show()
{
    if (m_shown) return;
    // Set before the roots are told, so isShown already answers true during setParent.
    m_shown = true;
    for (GuiElement* root : m_roots) root->setParent(root->getParent(), this);
}

Overlay* Overlay::hide()
{
    if (!m_shown) return nullptr;
    Overlay* answer = nullptr;
    OverlayManager* manager = OverlayManager::instance();
    if (manager && manager->getModalOverlay() == this) {
        // A remembered overlay that has been hidden meanwhile does not get the role back; then no
        // overlay is modal.
        Overlay* previous = m_previousModal && m_previousModal->isVisible() ? m_previousModal : nullptr;
        answer = manager->setModalOverlay(previous);
    }
    m_shown = false;
    // Must be cleared, because showModal does nothing while a previous modal overlay is
    // remembered.
    if (manager)
        manager->rememberPreviousModal(this, nullptr);
    else
        m_previousModal = nullptr;
    return answer;
}

void Overlay::showModal()
{
    OverlayManager* manager = OverlayManager::instance();
    if (!manager || m_previousModal || manager->getModalOverlay() == this) return;
    // The inner call runs first: it makes this overlay modal and answers the one it displaced,
    // which is then remembered.
    manager->rememberPreviousModal(this, manager->setModalOverlay(this));
    show();
}

void Overlay::addElement(GuiElement* element)
{
    if (!element) return;
    m_roots.push_back(element);
    element->setParent(nullptr, this);
    m_numbersStale = true;
    element->notifyViewportChanged();
}

void Overlay::removeElement(GuiElement* element)
{
    auto it = std::find(m_roots.begin(), m_roots.end(), element);
    if (it == m_roots.end()) return;
    m_roots.erase(it);
    // The element is on no overlay now: it must not reach this one after it is gone.
    if (element->getOverlay() == this) element->setParent(element->getParent(), nullptr);
    m_numbersStale = true;
}

bool Overlay::moveElementToFront(GuiElement* element)
{
    auto it = std::find(m_roots.begin(), m_roots.end(), element);
    // False means that nothing moved: the element is no root here or already heads the list.
    if (it == m_roots.end() || it == m_roots.begin()) return false;
    m_roots.erase(it);
    m_roots.insert(m_roots.begin(), element);
    m_numbersStale = true;
    return true;
}

void Overlay::localizeAll()
{
    for (GuiElement* root : m_roots) root->localizeTexts();
}

GuiElement* Overlay::findElementAt(float x, float y, bool respectTransparency, bool deep)
{
    if (respectTransparency && m_eventTransparent) return nullptr;
    numberIfStale();
    GuiElement* answer = nullptr;
    uint32_t best = 0;
    for (GuiElement* root : m_roots) {
        // A root numbered below the best hit cannot win and is not searched.
        if (root->getZValue() < best) continue;
        GuiElement* hit = deep ? root->findElementAtDeep(x, y, respectTransparency)
                               : root->findElementAt(x, y, respectTransparency);
        // A transparent hit is dropped without raising best, so it does not block other roots.
        if (hit && (!respectTransparency || !hit->isEventTransparent())) {
            answer = hit;
            best = hit->getZValue();
        }
    }
    return answer;
}

void Overlay::queueForRendering(GuiRenderQueue* queue)
{
    if (!m_shown) return;
    numberIfStale();
    const bool changed = GuiHost::current().isViewportChanged();
    if (changed)
        for (GuiElement* root : m_roots) root->notifyViewportChanged();
    // A copy: an update may add or remove roots.
    const std::vector<GuiElement*> roots = m_roots;
    for (GuiElement* root : roots) {
        if (!root->isVisible() && queue) continue;
        if (changed) root->invalidate();
        root->update();
        if (queue) root->updateRenderQueue(*queue);
    }
}

}  // namespace gui_elements
