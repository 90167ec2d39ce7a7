/** @file ToolTipGuiElement.cpp Tool-tip timing, owner search, sizing to the text and placement on screen. */
#include "gui/widgets/ToolTipGuiElement.h"

#include <algorithm>

#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/TextAreaGuiElement.h"

namespace gui_elements {

namespace {

// The tip keeps clear of the cursor by this much and of its text by the margin (pixels).
constexpr float kTipCursorOffset = 32.0f;
constexpr float kTipTextMargin = 4.0f;
constexpr float kTipScreenGap = 5.0f;

}  // namespace

CTooltipGuiElement::CTooltipGuiElement(const std::string& name) : CContainerHelper<BorderPanelGuiElement>(name)
{
    setTypeName(TypeName);
    if (createParamTable("CTooltipGuiElement")) addBaseParameters();
    m_restStart = now();
    hideToolTip();
}

CTooltipGuiElement::~CTooltipGuiElement()
{
    if (OverlayManager* overlays = OverlayManager::instance()) {
        overlays->removeFrameListener(this);
        // The manager holds plain pointers to its tip: it must not call a deleted one.
        if (overlays->getTooltip() == this) overlays->setTooltip(nullptr, nullptr);
        if (Overlay* o = overlays->getOverlay(kOverlayName)) o->removeElement(this);
    }
}

void CTooltipGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using C = CTooltipGuiElement;
    static const CCmdString<C> area(&C::getTextAreaTemplate, &C::setTextAreaTemplate);
    static const CCmdFloat<C> delay(&C::getToolTipDelay, &C::setToolTipDelay);
    static const CCmdBool<C> recalc(&C::getRecalcSize, &C::setRecalcSize);
    addParameter(t, {"text_area", "", PT_STRING}, &area);
    addParameter(t, {"tooltip_delay", "", PT_REAL}, &delay);
    addParameter(t, {"recalc_size", "", PT_BOOL}, &recalc);
}

void CTooltipGuiElement::initialise()
{
    if (isTemplate()) return;
    if (OverlayManager* overlays = OverlayManager::instance()) overlays->addFrameListener(this);
}

void CTooltipGuiElement::destroyChildren()
{
    if (m_textArea) {
        if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(m_textArea, this);
        m_textArea = nullptr;
    }
    BorderPanelGuiElement::destroyChildren();
}

TextAreaGuiElement* CTooltipGuiElement::getTextArea() const
{
    if (!m_textArea || m_textArea->getTypeName() != TextAreaGuiElement::TypeName) return nullptr;
    return dynamic_cast<TextAreaGuiElement*>(m_textArea);
}

void CTooltipGuiElement::setTextAreaTemplate(const std::string& name)
{
    GuiManager* registry = GuiManager::instance();
    if (m_textArea && registry) registry->detachAndDestroyChild(m_textArea, this);
    m_textArea = nullptr;
    m_textAreaTemplate = name;
    if (!registry) return;
    m_textArea = registry->createChildElement(this, name, std::string(), "/TextArea", this);
    relayout();
}

float CTooltipGuiElement::now() const { return float(GuiHost::current().nowMs()) * 0.001f; }

float CTooltipGuiElement::tipUnitsX(float pixels) const
{
    return getMetricsMode() == GMM_PIXELS ? pixels : pixels / viewportWidthF();
}

GuiElement* CTooltipGuiElement::ownerByName() const
{
    GuiManager* registry = GuiManager::instance();
    return registry && !m_ownerName.empty() ? registry->getElement(m_ownerName) : nullptr;
}

void CTooltipGuiElement::frameSizes(float& left, float& right, float& top, float& bottom) const
{
    left = right = top = bottom = 0;
    if (!isBorderEnabled() || getBorderMaterial().empty()) return;
    left = getLeftBorderSize();
    right = getRightBorderSize();
    top = getTopBorderSize();
    bottom = getBottomBorderSize();
}

void CTooltipGuiElement::layoutChildren()
{
    if (!m_textArea) return;
    // The text lies inside the frame, so the frame never covers its first or last letters. The part may use other
    // metrics than the tip: it covers the tip's inside whatever they are.
    float l = 0, r = 0, t = 0, b = 0;
    frameSizes(l, r, t, b);
    const bool tipPixels = getMetricsMode() == GMM_PIXELS;
    if (l + r + t + b > 0) {
        // Half the margin before the text, whatever its alignment; the other half stays at its end.
        l += tipPixels ? kTipTextMargin / 2 : kTipTextMargin / 2 / viewportWidthF();
        t += tipPixels ? kTipTextMargin / 2 : kTipTextMargin / 2 / viewportHeightF();
    }
    float x = l, y = t;
    float w = std::max(getWidth() - l - r, 0.0f), h = std::max(getHeight() - t - b, 0.0f);
    const bool partPixels = m_textArea->getMetricsMode() == GMM_PIXELS;
    if (tipPixels && !partPixels) {
        x /= viewportWidthF();
        w /= viewportWidthF();
        y /= viewportHeightF();
        h /= viewportHeightF();
    } else if (!tipPixels && partPixels) {
        x *= viewportWidthF();
        w *= viewportWidthF();
        y *= viewportHeightF();
        h *= viewportHeightF();
    }
    m_textArea->setPosition(x, y);
    m_textArea->setDimensions(w, h);
}

// --- input and time

void CTooltipGuiElement::mouseMoved(MouseEvent& event)
{
    if (event.movement[0] == 0 && event.movement[1] == 0 && event.movement[2] == 0) return;
    m_mouseX = event.position[0];
    m_mouseY = event.position[1];
    hideToolTip();
}

void CTooltipGuiElement::mousePressed(MouseEvent& event)
{
    hideToolTip();
    // A held single click keeps tips away; the second press of a double click does not.
    m_suppressed = event.parameter == 1;
}

void CTooltipGuiElement::mouseReleased(MouseEvent&)
{
    hideToolTip();
    m_suppressed = false;
}

void CTooltipGuiElement::frameStarted(float timeSeconds)
{
    if (isTemplate()) return;
    OverlayManager* overlays = OverlayManager::instance();
    if (!overlays || overlays->getTooltip() != this) return;
    if (timeSeconds - m_restStart < m_delay) return;
    showForCursor(false);
}

void CTooltipGuiElement::hideToolTip()
{
    m_restStart = now();
    if (!m_shown) return;
    GuiElement* shown = m_shown;
    // A tip a listener supplied may have been destroyed since it was shown.
    GuiManager* registry = GuiManager::instance();
    if (shown != this && (!registry || registry->getElement(m_shownName) != shown)) {
        m_shown = nullptr;
        m_ownerName.clear();
        return;
    }
    shown->hide();
    if (GuiElement* owner = ownerByName()) {
        if (ToolTipListener* listener = owner->getToolTipListener()) listener->onToolTipHidden(owner, shown);
    }
    if (Overlay* o = toolTipOverlay()) o->removeElement(shown);
    m_shown = nullptr;
    m_ownerName.clear();
}

static_assert(CTooltipGuiElement::kOverlayZOrder > OverlayManager::kModalZOrder, "a modal dialog's tips lie above it");

Overlay* CTooltipGuiElement::toolTipOverlay()
{
    OverlayManager* overlays = OverlayManager::instance();
    if (!overlays) return nullptr;
    if (Overlay* o = overlays->getOverlay(kOverlayName)) return o;
    OCC::SmartPtr<Overlay> made = overlays->createOverlay(kOverlayName);
    if (!made) return nullptr;
    made->setZOrder(kOverlayZOrder);
    made->setEventTransparent(true);
    overlays->updateOverlayZOrder(made.get());
    made->show();
    return made.get();
}

// --- finding and showing

GuiElement* CTooltipGuiElement::findToolTipOwner()
{
    OverlayManager* overlays = OverlayManager::instance();
    if (!overlays) return nullptr;
    for (GuiElement* e = overlays->pickElementAt(m_mouseX, m_mouseY, true); e; e = e->getParent()) {
        const std::wstring tip = e->getToolTip();
        if (tip == L"|") return nullptr;
        if (!tip.empty() || e->getToolTipListener()) return e;
    }
    return nullptr;
}

GuiElement* CTooltipGuiElement::prepareToolTip(bool force)
{
    GuiElement* owner = findToolTipOwner();
    if (!owner) return nullptr;
    if (owner->getParent() && !owner->getParent()->isVisible()) return nullptr;
    if (!owner->hasFlag(GEF_VISIBLE)) return nullptr;
    if (owner->getOverlay() && !owner->getOverlay()->isShown()) return nullptr;
    if (!force && m_shown && m_ownerName == owner->getName()) return nullptr;
    // A tip still shown for another owner goes first, so that owner's listener hears of it.
    if (m_shown && m_ownerName != owner->getName()) hideToolTip();
    m_ownerName = owner->getName();
    std::wstring text = owner->getToolTip();
    const std::wstring hotkey = owner->getHotkeyCaption();
    if (!hotkey.empty()) text += L" (" + hotkey + L")";
    if (ToolTipListener* listener = owner->getToolTipListener()) {
        GuiElement* r = listener->getToolTipElement(owner);
        if (!r) {
            setCaption(text);
            r = this;
        }
        r->setFlag(GEF_EVENT_TRANSPARENT, true);
        return r;
    }
    setCaption(text);
    return this;
}

void CTooltipGuiElement::showForCursor(bool force)
{
    GuiElement* r = prepareToolTip(force);
    if (r) r->hide();
    GuiElement* owner = ownerByName();
    if (!owner) {
        if (m_shown) hideToolTip();  // the owner went away
        return;
    }
    if (!owner->isVisible() || !owner->contains(m_mouseX, m_mouseY)) {
        hideToolTip();
        return;
    }
    if (!r) return;
    float x = m_mouseX, y = m_mouseY;
    bool pixels = false;
    if (owner->getToolTipKind() == 1) {
        pixels = owner->getMetricsMode() == GMM_PIXELS;
        x = owner->getDerivedLeft(pixels) + owner->getWidth();
        y = owner->getDerivedTop(pixels);
    }
    const std::string ownerName = m_ownerName;
    hideToolTip();
    m_ownerName = ownerName;  // placement and the next frames still need the owner
    showToolTipAt(r, x, y, pixels);
}

void CTooltipGuiElement::showToolTipAt(GuiElement* r, float x, float y, bool pixels)
{
    if (m_suppressed) return;
    m_shown = r;
    if (!r) return;
    m_shownName = r->getName();
    const float W = viewportWidthF(), H = viewportHeightF();
    const bool rPixels = r->getMetricsMode() == GMM_PIXELS;
    if (rPixels && !pixels) {
        x *= W;
        y *= H;
    } else if (!rPixels && pixels && W > 0 && H > 0) {
        x /= W;
        y /= H;
    }
    const float screenW = rPixels ? W : 1.0f, screenH = rPixels ? H : 1.0f;
    // The fixed offsets are pixels; in relative metrics they become fractions of the viewport.
    const float unitX = rPixels || W <= 0 ? 1.0f : 1.0f / W;
    const float unitY = rPixels || H <= 0 ? 1.0f : 1.0f / H;

    float spaceLeft = 0, spaceRight = 0;
    GuiElement* owner = ownerByName();
    if (owner) {
        const float scale = rPixels ? W : 1.0f;
        const float left = owner->getDerivedLeft(false);
        spaceLeft = left * scale;
        spaceRight = screenW - (left + owner->getRelativeWidth()) * scale;
    }
    x += kTipCursorOffset * unitX;
    y += kTipCursorOffset * unitY;
    const float gap = kTipScreenGap * unitX;
    const float width = r->getWidth();
    if (owner && owner->getToolTipKind() == 1) {
        if (x + width <= screenW) {
            // fits beside the cursor
        } else if (width <= spaceLeft) {
            x = spaceLeft - width;  // ends at the owner's left edge
        } else if (spaceRight < spaceLeft) {
            r->setWidth(spaceLeft - gap);
            x = gap;
        } else {
            // The wider space is right of the owner: the tip is narrowed into it.
            r->setWidth(std::max(spaceRight - gap, 0.0f));
            x = screenW - spaceRight;
        }
    } else if (x + width > screenW) {
        x = screenW - width;
    }
    if (y + r->getHeight() > screenH) y = screenH - r->getHeight();
    x = std::max(x, 0.0f);
    y = std::max(y, 0.0f);
    r->setPosition(x, y);
    r->show();
    if (Overlay* o = toolTipOverlay()) {
        // Added last, so it lies above everything else in the overlay.
        o->removeElement(r);
        o->addElement(r);
    }
}

// --- sizing to the text

void CTooltipGuiElement::setCaption(const std::wstring& text)
{
    GuiElement::setCaption(text);
    TextAreaGuiElement* area = getTextArea();
    if (!area) return;
    area->setWordWrap(false);
    area->m_layoutPending = true;
    area->updateText();
    float w = 0, h = 0;
    area->layoutText(text, w, h);
    const float W = viewportWidthF();
    const float ownWidthPixels = getMetricsMode() == GMM_PIXELS ? getWidth() : getWidth() * W;
    const float limit = m_recalcSize ? W * 0.5f : 0.8f * ownWidthPixels;
    if (limit < w) {
        area->setWordWrap(true);
        area->m_layoutPending = true;
        area->updateText();
        float wrapped = limit;
        area->layoutText(text, wrapped, h);
        w = limit;
    }
    area->setTextVAlign(TextAreaGuiElement::VALIGN_MIDDLE);
    area->updateText();
    if (m_recalcSize) {
        // The box holds the text's measured extent, its margin and the frame round them.
        float l = 0, r = 0, t = 0, b = 0;
        frameSizes(l, r, t, b);
        const float H = viewportHeightF();
        const bool pixels = getMetricsMode() == GMM_PIXELS;
        const float frameW = pixels ? l + r : (l + r) * W, frameH = pixels ? t + b : (t + b) * H;
        const float tw = w + kTipTextMargin + frameW, th = h + kTipTextMargin + frameH;
        if (pixels) setDimensions(tw, th);
        else setDimensions(tw / W, th / H);
        relayout();
    }
    area->setCaption(text);
    const float charPixels = area->getMetricsMode() == GMM_PIXELS ? area->getCharHeight()
                                                                  : area->getCharHeight() * viewportHeightF();
    // Two lines or more read better from the left; one line sits in the middle.
    area->setTextAlign(2.0f * charPixels <= h ? TextAreaGuiElement::ALIGN_LEFT : TextAreaGuiElement::ALIGN_CENTER);
    area->updateText();
}

}  // namespace gui_elements
