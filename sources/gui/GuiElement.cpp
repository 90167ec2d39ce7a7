/** @file GuiElement.cpp Geometry, visibility, event routing, sounds and blinking of GUI elements. */
#include "gui/GuiElement.h"

#include <algorithm>
#include <cmath>

#include "core/config/CoreCVars.h"
#include "core/text/StringUtils.h"
#include "gui/EventDispatcher.h"
#include "gui/GuiContainer.h"

namespace gui_elements {

namespace {

// Pixel values are whole numbers in the signed 16-bit range; halves round away from zero.
float roundPixel(float value)
{
    if (!(value == value)) return 0.0f;  // NaN from a bad script value
    // For example 2.5 gives 3, -2.5 gives -3 and 40000 gives 32767.
    const float r = std::round(value);
    return std::clamp(r, -32768.0f, 32767.0f);
}

GuiHost& host() { return GuiHost::current(); }

}  // namespace

GuiElement::GuiElement(const std::string& name) : m_name(name)
{
    // Both dirty flags start set, so the first update computes the position and builds the
    // vertices without any setter having been called.
    addFlag(GEF_OFFSET_BY_PRESS);
    addFlag(GEF_VISIBLE);
    addFlag(GEF_POSITION_DIRTY);
    addFlag(GEF_CLONEABLE);
    addFlag(GEF_GEOMETRY_DIRTY);
    addFlag(GEF_ENABLED);
}

GuiElement::~GuiElement()
{
    EventDispatcher::forgetTargetEverywhere(this);
    if (m_parent) m_parent->forgetChild(this);
    // An element with a parent is reached through that parent; the overlay is asked to drop just
    // those that have none.
    if (m_overlay && !m_parent) m_overlay->removeRoot(this);
    // Every listener lets go of this element; each is told once, after all three chains.
    std::vector<EventListener*> listeners = m_mouseListeners.releaseAll(this);
    for (EventListener* l : m_motionListeners.releaseAll(this)) listeners.push_back(l);
    for (EventListener* l : m_actionListeners.releaseAll(this)) listeners.push_back(l);
    // unique drops neighbouring duplicates only, hence the sort: a listener on two chains, as in
    // A, B, A, becomes A, A, B and then A, B.
    std::sort(listeners.begin(), listeners.end());
    listeners.erase(std::unique(listeners.begin(), listeners.end()), listeners.end());
    // The derived parts of the object are already destroyed here, so a listener can use the
    // pointer for identity or base members but not as its concrete class.
    for (EventListener* l : listeners) l->targetDestroyed(this);
}

// --- geometry

float GuiElement::getLeft() const { return m_metricsMode == GMM_PIXELS ? m_pixLeft : m_relLeft; }
float GuiElement::getTop() const { return m_metricsMode == GMM_PIXELS ? m_pixTop : m_relTop; }
float GuiElement::getWidth() const { return m_metricsMode == GMM_PIXELS ? m_pixWidth : m_relWidth; }
float GuiElement::getHeight() const { return m_metricsMode == GMM_PIXELS ? m_pixHeight : m_relHeight; }

bool GuiElement::storePixel(float& slot, float value)
{
    // Compares after rounding: setting 10.2 over a stored 10 counts as no change and spares the
    // caller a rebuild.
    const float rounded = roundPixel(value);
    if (slot == rounded) return false;
    slot = rounded;
    return true;
}

void GuiElement::setLeft(float x)
{
    if (m_metricsMode == GMM_PIXELS) {
        if (!storePixel(m_pixLeft, x)) return;
    } else {
        if (m_relLeft == x) return;
        m_relLeft = x;
        m_pixLeft = x * static_cast<float>(host().getViewportWidth());
    }
    // The position is recomputed lazily by the next getter or update. invalidate is virtual, so on
    // a container it marks the children's geometry too.
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setTop(float y)
{
    if (m_metricsMode == GMM_PIXELS) {
        if (!storePixel(m_pixTop, y)) return;
    } else {
        if (m_relTop == y) return;
        m_relTop = y;
        m_pixTop = y * static_cast<float>(host().getViewportHeight());
    }
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setWidth(float w)
{
    if (m_metricsMode == GMM_PIXELS) {
        if (!storePixel(m_pixWidth, w)) return;
    } else {
        if (m_relWidth == w) return;
        m_relWidth = w;
    }
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setHeight(float h)
{
    if (m_metricsMode == GMM_PIXELS) {
        if (!storePixel(m_pixHeight, h)) return;
    } else {
        if (m_relHeight == h) return;
        m_relHeight = h;
    }
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setPosition(float left, float top)
{
    if (m_metricsMode == GMM_PIXELS) {
        // Both stores run before the test; joining the calls with || would skip the second value
        // whenever the first had changed.
        const bool a = storePixel(m_pixLeft, left);
        const bool b = storePixel(m_pixTop, top);
        if (!a && !b) return;
    } else {
        if (m_relLeft == left && m_relTop == top) return;
        m_relLeft = left;
        m_relTop = top;
    }
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setDimensions(float width, float height)
{
    if (m_metricsMode == GMM_PIXELS) {
        const bool a = storePixel(m_pixWidth, width);
        const bool b = storePixel(m_pixHeight, height);
        if (!a && !b) return;
    } else {
        m_relWidth = width;
        m_relHeight = height;
    }
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setMetricsMode(GuiMetricsMode mode)
{
    if (mode == m_metricsMode) return;
    m_metricsMode = mode;
    // The relative numbers are taken over as pixel counts without scaling by the viewport: 120
    // stays 120 and 0.25 becomes 0. Set the mode first and the geometry afterwards. Going back to
    // relative keeps the fractions last derived from the pixels.
    if (mode == GMM_PIXELS) {
        m_pixLeft = roundPixel(m_relLeft);
        m_pixTop = roundPixel(m_relTop);
        m_pixWidth = roundPixel(m_relWidth);
        m_pixHeight = roundPixel(m_relHeight);
    }
    addFlag(GEF_POSITION_DIRTY);
    invalidate();
}

void GuiElement::setHorizontalAlignment(GuiHorizontalAlignment alignment)
{
    // Marks the geometry only; the new alignment shows in the derived position once update
    // recomputes it.
    m_horzAlign = alignment;
    invalidate();
}

void GuiElement::setVerticalAlignment(GuiVerticalAlignment alignment)
{
    m_vertAlign = alignment;
    invalidate();
}

void GuiElement::updateDerivedPosition()
{
    GuiHost& h = host();
    // Pixel values are the source in this mode and the relative ones follow from them: 200 pixels
    // on an 800 wide viewport give 0.25. Relative elements skip this, as their fractions hold for
    // any viewport size.
    if (m_metricsMode == GMM_PIXELS && (hasFlag(GEF_POSITION_DIRTY) || h.isViewportChanged())) {
        const int vw = h.getViewportWidth();
        const int vh = h.getViewportHeight();
        // Without a usable viewport size the division would fail, so the pixel numbers are passed
        // through unscaled.
        if (vw > 0 && vh > 0) {
            m_relLeft = m_pixLeft / static_cast<float>(vw);
            m_relWidth = m_pixWidth / static_cast<float>(vw);
            m_relTop = m_pixTop / static_cast<float>(vh);
            m_relHeight = m_pixHeight / static_cast<float>(vh);
        } else {
            m_relLeft = m_pixLeft;
            m_relWidth = m_pixWidth;
            m_relTop = m_pixTop;
            m_relHeight = m_pixHeight;
        }
        addFlag(GEF_GEOMETRY_DIRTY);
    }
    // An element without a parent is aligned to the whole screen, 0 to 1 on both axes.
    float frameLeft = 0, frameTop = 0, frameRight = 1, frameBottom = 1;
    if (m_parent) {
        // Asking for the derived value refreshes a dirty parent first, and so on up to the root.
        // The parent's relative size is read after it, since that refresh may rewrite it.
        frameLeft = m_parent->getDerivedLeft(false);
        frameTop = m_parent->getDerivedTop(false);
        frameRight = frameLeft + m_parent->getRelativeWidth();
        frameBottom = frameTop + m_parent->getRelativeHeight();
    }
    // The alignment picks the origin for the element's left edge and does not account for its
    // width. In a frame from 0.2 to 0.6 with a relative left of -0.1, left gives 0.1, center 0.3
    // and right 0.5. Centring an element therefore takes a relative left of minus half its width.
    switch (m_horzAlign) {
    case GHA_LEFT: m_derivedLeft = frameLeft + m_relLeft; break;
    case GHA_CENTER: m_derivedLeft = m_relLeft + (frameLeft + frameRight) * 0.5f; break;
    case GHA_RIGHT: m_derivedLeft = frameRight + m_relLeft; break;
    }
    switch (m_vertAlign) {
    case GVA_TOP: m_derivedTop = frameTop + m_relTop; break;
    case GVA_CENTER: m_derivedTop = m_relTop + (frameTop + frameBottom) * 0.5f; break;
    case GVA_BOTTOM: m_derivedTop = frameBottom + m_relTop; break;
    }
    removeFlag(GEF_POSITION_DIRTY);
}

float GuiElement::getDerivedLeft(bool inPixels)
{
    if (hasFlag(GEF_POSITION_DIRTY)) updateDerivedPosition();
    // Asking for pixels has an effect in pixel metrics alone; a relative element returns its
    // fraction either way.
    if (inPixels && m_metricsMode == GMM_PIXELS) return m_derivedLeft * static_cast<float>(host().getViewportWidth());
    return m_derivedLeft;
}

float GuiElement::getDerivedTop(bool inPixels)
{
    if (hasFlag(GEF_POSITION_DIRTY)) updateDerivedPosition();
    if (inPixels && m_metricsMode == GMM_PIXELS) return m_derivedTop * static_cast<float>(host().getViewportHeight());
    return m_derivedTop;
}

// An element in pixel metrics whose position is not dirty converts its pixels again only if the
// host still reports the viewport as changed during this call.
void GuiElement::notifyViewportChanged() { updateDerivedPosition(); }

void GuiElement::setParent(GuiContainer* parent, ElementOverlay* overlay)
{
    m_parent = parent;
    m_overlay = overlay;
    // The parent's frame is the origin of the derived position, so a new parent makes it stale.
    // The child lists of the containers are not touched here.
    addFlag(GEF_POSITION_DIRTY);
}

void GuiElement::assignZOrder(uint16_t& counter)
{
    const uint32_t z = m_overlay ? m_overlay->getZOrder() : 0u;
    // The overlay's order outweighs the place within it: order 3 and counter 5 give 196613, above
    // everything numbered in overlay 2. The counter is shared by reference, so the next element
    // continues from it.
    m_zValue = (z << 16) + counter;
    ++counter;
}

// --- per frame

void GuiElement::invalidate() { addFlag(GEF_GEOMETRY_DIRTY); }

void GuiElement::update()
{
    const CVar* move = cvars::d_moveGuiEl;
    // Elements whose name contains this variable's text are recomputed and rebuilt on each update.
    if (move && m_name.find(move->getString()) != std::string::npos) {
        addFlag(GEF_POSITION_DIRTY);
        invalidate();
    }
    // Must come before the geometry test, because a changed viewport sets the geometry flag in
    // here, and the vertices should be built from the new position.
    updateDerivedPosition();
    if (hasFlag(GEF_GEOMETRY_DIRTY)) {
        updatePositionGeometry();
        removeFlag(GEF_GEOMETRY_DIRTY);
    }
    if (hasFlag(GEF_LIGHTING)) updateLighting();
}

void GuiElement::updateRenderQueue(GuiRenderQueue& queue)
{
    if (!m_textureUnit) return;
    GuiHost& h = host();
    const int frames = h.getTextureFrameCount(m_textureUnit);
    // Still textures stop here, which also keeps a frame count of zero away from the modulo below.
    if (frames <= 1) return;
    const uint32_t now = h.nowMs();
    // The unsigned difference stays right when the millisecond clock wraps: from 4294967291 to 5
    // is 10. A late call advances by one frame, however much time has passed.
    if (now - m_lastFrameSwitch > h.getTextureFrameDuration(m_textureUnit)) {
        m_currentFrame = (m_currentFrame + 1) % frames;
        m_lastFrameSwitch = now;
    }
}

// --- visibility, state, texts

bool GuiElement::isVisible() const
{
    if (!hasFlag(GEF_VISIBLE)) return false;
    if (m_parent && !m_parent->isVisible()) return false;
    // An element on no overlay is not hidden by that.
    return !m_overlay || m_overlay->isShown();
}

void GuiElement::show() { addFlag(GEF_VISIBLE); }

void GuiElement::hide()
{
    // A hidden element ignores events, so the exit event that would normally clear the hover state
    // would have no effect.
    m_hover = false;
    removeFlag(GEF_VISIBLE);
}

void GuiElement::setEnabled(bool on)
{
    setFlag(GEF_ENABLED, on);
    // Disabled elements drop mouse events as well, so the hover state has to be cleared here.
    if (!on) m_hover = false;
}

void GuiElement::setCaption(const std::wstring& text)
{
    // An unchanged caption avoids rebuilding the vertices.
    if (text == m_caption) return;
    m_caption = text;
    invalidate();
}

bool GuiElement::localizeTexts()
{
    GuiHost& h = host();
    gui_types::StringInterface* translator = h.getTranslator();
    if (!translator || !h.getLocalise()) return false;
    // The current text is itself the lookup key and is replaced by the result. Going through the
    // setters lets overriding classes react to the new text.
    setToolTip(translator->getLocalizedText(m_toolTip));
    setCaption(translator->getLocalizedText(m_caption));
    return true;
}

void GuiElement::setMaterialName(const std::string& name)
{
    m_materialName = name;
    // The lookup fills the texture unit by reference; clearing it before, and again when no
    // material is found, keeps a unit of the previous material from being animated.
    m_textureUnit = nullptr;
    m_material = host().findGuiMaterial(name, m_textureUnit);
    if (!m_material) m_textureUnit = nullptr;
}

// --- hit test

bool GuiElement::contains(float x, float y)
{
    const float left = getDerivedLeft(false);
    const float top = getDerivedTop(false);
    // Left and top edges belong to the element, right and bottom do not, so two adjoining elements
    // never both claim a shared edge. The derived getters come first because they refresh the
    // relative size if the position is dirty. The negated form also rejects NaN coordinates.
    if (!(left <= x && x < left + m_relWidth && top <= y && y < top + m_relHeight)) return false;
    // The sign alone matters: any positive radius switches to the circle test, whose real radius
    // is half the width.
    if (m_containRadius > 0) {
        GuiHost& h = host();
        const float aspect = h.getViewportWidth() > 0
                                 ? static_cast<float>(h.getViewportHeight()) / static_cast<float>(h.getViewportWidth())
                                 : 1.0f;
        const float r = m_relWidth * 0.5f;
        const float dx = std::fabs(x - left - r);
        // Vertical fractions are scaled to width units so that the circle is round on screen: at
        // 800 by 600 a distance of 0.1 becomes 0.075.
        const float dy = std::fabs(y - top - m_relHeight * 0.5f) * aspect;
        return dx * dx + dy * dy < r * r;
    }
    return true;
}

GuiElement* GuiElement::findElementAt(float x, float y, bool respectTransparency)
{
    // Visibility is not tested here; in the normal search the container's pick skips hidden
    // children before calling this.
    if (respectTransparency && isEventTransparent()) return nullptr;
    return contains(x, y) ? this : nullptr;
}

GuiElement* GuiElement::findElementAtDeep(float x, float y, bool respectTransparency)
{
    // The qualified call keeps an overridden findElementAt out of the deep search.
    return GuiElement::findElementAt(x, y, respectTransparency);
}

// --- events

EventTarget* GuiElement::getParentTarget() const
{
    return m_parent ? static_cast<EventTarget*>(static_cast<GuiElement*>(m_parent)) : nullptr;
}

float GuiElement::getTargetLeft() const { return getLeft(); }
float GuiElement::getTargetTop() const { return getTop(); }

void GuiElement::forgetListener(EventListener* listener)
{
    m_mouseListeners.remove(this, listener);
    m_motionListeners.remove(this, listener);
    m_actionListeners.remove(this, listener);
}

void GuiElement::processEvent(GuiEvent& event)
{
    // Hidden, event-transparent and already consumed cases end here for every kind of event,
    // before any hover state or sound changes.
    if (!hasFlag(GEF_VISIBLE) || event.consumed || isEventTransparent()) return;
    switch (event.id) {
    case GE_MOUSE_CLICKED:
    case GE_MOUSE_PRESSED:
    case GE_MOUSE_RELEASED:
    case GE_MOUSE_ENTERED:
    case GE_MOUSE_EXITED:
    case GE_MOUSE_DRAG_ENTERED:
    case GE_MOUSE_DRAG_EXITED:
    case GE_MOUSE_DROPPED: {
        // An element without mouse listeners leaves here too, so it neither tracks hovering nor
        // plays its press and enter sounds.
        if (!isEnabled() || m_mouseListeners.empty()) return;
        MouseEvent* mouse = event.asMouse();
        // The single call on the chain's head stands for all its listeners; a head of another type
        // gives null and ends the event.
        auto* chain = dynamic_cast<MouseListener*>(m_mouseListeners.head());
        if (!mouse || !chain) return;
        switch (event.id) {
        case GE_MOUSE_CLICKED: chain->mouseClicked(*mouse); break;
        case GE_MOUSE_PRESSED:
            chain->mousePressed(*mouse);
            playSound("press");
            break;
        case GE_MOUSE_RELEASED: chain->mouseReleased(*mouse); break;
        case GE_MOUSE_ENTERED:
            // Set before the listeners are told, so isHovered already gives the new state inside
            // their handlers. The exit and drag cases keep the same order.
            m_hover = true;
            chain->mouseEntered(*mouse);
            if (!m_sounds.empty()) playSound("enter");
            break;
        case GE_MOUSE_EXITED:
            m_hover = false;
            chain->mouseExited(*mouse);
            break;
        case GE_MOUSE_DRAG_ENTERED:
            m_hover = true;
            chain->mouseDragEntered(*mouse);
            break;
        case GE_MOUSE_DRAG_EXITED:
            m_hover = false;
            chain->mouseDragExited(*mouse);
            break;
        case GE_MOUSE_DROPPED: chain->mouseDropped(*mouse); break;
        default: break;
        }
        break;
    }
    case GE_MOUSE_MOVED:
    case GE_MOUSE_WHEEL:
    case GE_MOUSE_DRAGGED:
    // No enabled test is made here, unlike for the mouse and action events.
    case GE_MOUSE_DRAGGED_OVER: MouseMotionTarget::processMotionEvent(*this, event); break;
    case GE_ACTION_PERFORMED:
        if (isEnabled()) {
            if (auto* chain = dynamic_cast<ActionListener*>(m_actionListeners.head()))
                chain->actionPerformed(event.asAction());
        }
        break;
    default: break;
    }
}

void GuiElement::playSound(const std::string& key) const
{
    gui_types::MediaCenter* player = host().getGuiSoundPlayer();
    // A key with no entry still reaches the player, with an empty name.
    if (player) player->playGuiSound(getSound(key), 0, 1.0f);
}

// --- sounds

std::string GuiElement::getSound(const std::string& key) const
{
    auto it = m_sounds.find(key);
    return it == m_sounds.end() ? std::string() : it->second;
}

std::string GuiElement::getSoundsText() const
{
    std::string text;
    // Each pair ends in a bar and keys come in sorted order, for example "enter|a|press|b|", a
    // form that setSoundsText reads back.
    for (const auto& [key, value] : m_sounds) text += key + "|" + value + "|";
    return text;
}

void GuiElement::setSoundsText(const std::string& text)
{
    const std::vector<std::string> pieces = SplitString(text, "|");
    // The closing bar of the text can leave an empty piece, which would upset the pairing below.
    std::vector<std::string> kept;
    for (const std::string& p : pieces)
        if (!p.empty()) kept.push_back(p);
    // Needs complete key and value pairs; with three pieces the whole text is refused and the map
    // stays as it was.
    if (kept.size() < 2 || kept.size() % 2 != 0) return;
    // Merges into the map: a listed key is overwritten, while sounds the text does not mention
    // remain.
    for (size_t i = 0; i + 1 < kept.size(); i += 2) m_sounds[kept[i]] = kept[i + 1];
}

// --- lighting

void GuiElement::setLighting(uint32_t periodMs, uint32_t durationMs, const std::string& materialName, bool on)
{
    m_blinkDuration = durationMs;
    m_blinkPeriod = periodMs;
    // Must precede enableLighting: this call makes the lighting child in a container, and without
    // one the blinking is not switched on.
    setLightingMaterial(materialName);
    enableLighting(on);
}

void GuiElement::enableLighting(bool on)
{
    if (on) {
        m_blinkStart = m_lastToggle = host().nowMs();
        if (m_lightingChild) m_lightingChild->show();
    } else if (m_lightingChild) {
        m_lightingChild->hide();
    }
    // Plain elements have no lighting child, so the flag stays off for them even when lighting is
    // requested.
    setFlag(GEF_LIGHTING, on && m_lightingChild);
}

void GuiElement::updateLighting()
{
    if (!m_lightingChild) {
        removeFlag(GEF_LIGHTING);
        return;
    }
    const uint32_t now = host().nowMs();
    // The end is tested before the toggle, so the highlight finishes hidden. With period 200 and
    // duration 1000 it shows at 0, hides at 200, shows at 400, hides at 600, shows at 800 and ends
    // at 1000.
    if (m_blinkDuration != 0 && now - m_blinkStart >= m_blinkDuration) {
        m_lightingChild->hide();
        removeFlag(GEF_LIGHTING);
    } else if (now - m_lastToggle >= m_blinkPeriod) {
        // Counts the next period from this update rather than from the due time, so a late frame
        // delays the toggles after it.
        m_lastToggle = now;
        if (m_lightingChild->isVisible())
            m_lightingChild->hide();
        else
            m_lightingChild->show();
    }
}

}  // namespace gui_elements
