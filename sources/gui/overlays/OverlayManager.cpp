/** @file OverlayManager.cpp Overlay scripts, picking, input, per-frame queueing, modal and cursor overlays. */
#include "gui/overlays/OverlayManager.h"

#include <algorithm>
#include <cstdlib>

#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/ScriptFiles.h"
#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"

namespace gui_elements {

namespace {

/// The z-order an overlay had before it became modal (one value for the process, as modal overlays stack).
bool s_keptZOrderValid = false;
// Meaningful only while s_keptZOrderValid is set. setModalOverlay alone reads and writes the pair,
// and it puts the value back before keeping another.
uint16_t s_keptZOrder = 0;


// rfind with position 0 can match only at the start, so the rest of the text is not searched. The
// test is case-sensitive.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

/// Keyword and the rest after the first run of blanks and tabs.
void splitKeyword(const std::string& line, std::string& keyword, std::string& rest)
{
    // For "zorder \t 500" the keyword is "zorder" and the rest "500". A line without blanks
    // becomes the keyword whole, because substr then takes everything, and the rest stays empty.
    const size_t end = line.find_first_of(" \t");
    keyword = line.substr(0, end);
    rest.clear();
    if (end == std::string::npos) return;
    const size_t start = line.find_first_not_of(" \t", end);
    if (start != std::string::npos) rest = line.substr(start);
}

}  // namespace

// Installs the manager as the GUI host and keeps the host it replaced for the destructor to put
// back. Localising starts switched on; script parsing turns it off while it reads.
OverlayManager::OverlayManager() : m_dispatcher(std::make_unique<EventDispatcher>(this))
{
    setLocalise(true);
    m_previousHost = GuiHost::install(this);
}

OverlayManager::~OverlayManager()
{
    m_dispatcher.reset();
    m_keyListeners.releaseAll(this);
    m_motionListeners.clear();
    m_frameListeners.clear();
    m_zOrderList.clear();
    m_modal = nullptr;
    m_cursorElement = nullptr;
    m_cursorOverlay = nullptr;
    // Releasing may destroy overlays, and their destructor can call forgetOverlay. This therefore
    // runs in the body, while m_overlays and m_overModal still exist.
    releaseAll();
    m_overlays.clear();
    // The former host returns only if this manager is still the installed one; a host installed
    // later stays in place.
    if (&GuiHost::current() == this) GuiHost::install(m_previousHost);
}

// --- scripts

void OverlayManager::loadOverlayScripts(const std::string& extension)
{
    for (const std::string& name : listScriptFiles(extension)) includeFile(name);
}

void OverlayManager::includeFile(const std::string& name)
{
    // Files are compared by lower-cased name, so "Menu.overlay" and "menu.overlay" count as one
    // file and are parsed once.
    const std::string key = lowerScriptWord(name);
    if (std::find(m_loadedFiles.begin(), m_loadedFiles.end(), key) != m_loadedFiles.end()) return;
    // A file that includes itself, directly or through others, is entered only once.
    if (!m_filesInProgress.insert(key).second) return;
    std::string text;
    if (readScriptFile(name, text) && !text.empty()) {
        // parseScript moves the shared cursor to the included text and ends by setting m_text to
        // null. Without the saved pair, the including file could not continue after its #include
        // line.
        const std::string* savedText = m_text;
        const size_t savedPos = m_pos;
        parseScript(text, name);
        m_text = savedText;
        m_pos = savedPos;
        // Recorded only after a successful read of a non-empty file, so one that could not be read
        // is tried again on the next request.
        m_loadedFiles.push_back(key);
    }
    m_filesInProgress.erase(key);
}

bool OverlayManager::atEnd() const { return !m_text || m_pos >= m_text->size(); }

// Answers the next line trimmed, which lets callers compare it with "{" or "}" despite
// indentation. m_text must not be null, so callers test atEnd first. For "a\nb" the first call
// reads "a" and moves to 2; the second finds no newline, reads "b" and moves to 3, the end.
std::string OverlayManager::nextLine()
{
    const std::string& text = *m_text;
    const size_t end = text.find('\n', m_pos);
    std::string line = text.substr(m_pos, end == std::string::npos ? std::string::npos : end - m_pos);
    m_pos = end == std::string::npos ? text.size() : end + 1;
    return TrimString(line);
}

void OverlayManager::skipBlock(bool includingOpen)
{
    // Nesting is counted, so a void definition with children does not end its parent's block.
    int depth = includingOpen ? 1 : 0;
    // With includingOpen the caller has already consumed the "{", so depth starts at 1. Otherwise
    // the block's own "{" raises it from 0 to 1. For "{ { } }", one brace per line, depth goes 1,
    // 2, 1, 0 and the outer brace ends the skip. An unclosed block runs to the end of the text.
    while (!atEnd()) {
        const std::string line = nextLine();
        if (line == "{") ++depth;
        else if (line == "}" && --depth <= 0) return;
    }
}

void OverlayManager::parseScript(const std::string& text, const std::string& fileName)
{
    // The parsing methods share m_text and m_pos, so a nested call continues exactly where its
    // caller stopped. Both point into the caller's string, which must outlive the parse.
    m_text = &text;
    m_pos = byteOrderMarkLength(text);  // else the mark stands in the first overlay's name
    Overlay* current = nullptr;
    while (!atEnd()) {
        const std::string line = nextLine();
        // Repeated for each line because an included file ends its own parse by switching
        // localising on again.
        setLocalise(false);
        if (line.empty() || startsWith(line, "//")) continue;
        if (startsWith(line, "#include")) {
            const std::vector<std::string> words = SplitString(line, " \t\n()<>");
            if (words.size() >= 2) includeFile(words[1]);
            m_text = &text;
            continue;
        }
        // Outside an overlay, a line is either a template definition or the name of a new overlay;
        // inside one, it is a closing brace, a child or an attribute.
        if (!current) {
            if (startsWith(line, "template")) {
                parseChildren(line, nullptr, true, nullptr);
                continue;
            }
            OCC::SmartPtr<Overlay> overlay = createOverlay(line);
            if (!overlay) break;  // a taken name ends the file
            // The plain pointer stays valid after the smart pointer leaves scope, because
            // createOverlay has added the overlay to the resource manager.
            current = overlay.get();
            while (!atEnd() && nextLine() != "{") {
            }
            continue;
        }
        if (line == "}") {
            closeOverlay(current);
            current = nullptr;
            continue;
        }
        // A true answer means that the line and its whole block are consumed, even if no element
        // was made. Only the remaining lines are read as attributes.
        if (parseChildren(line, current, false, nullptr)) continue;
        std::string keyword, rest;
        splitKeyword(line, keyword, rest);
        keyword = lowerScriptWord(keyword);
        if (rest.empty()) continue;
        if (keyword == "zorder") {
            current->setZOrder(static_cast<uint32_t>(std::atoi(rest.c_str())));
        } else if (keyword == "event_transparent") {
            current->setEventTransparent(rest == "true" || rest == "1");
        }
    }
    setLocalise(true);
    m_text = nullptr;
}

void OverlayManager::closeOverlay(Overlay* overlay)
{
    // Entered at the closing brace, so a zorder line anywhere in the block counts. The list stores
    // a copy of the number, and entering it earlier would file the overlay under its default.
    enterZOrder(overlay->getZOrder(), overlay->key());
    // Elements were read with localising off; it is on just long enough to localise their texts in
    // one pass, then off again for the rest of the script.
    setLocalise(true);
    overlay->localizeAll();
    setLocalise(false);
}

bool OverlayManager::parseChildren(const std::string& line, Overlay* overlay, bool isTemplate, GuiElement* parent)
{
    // The brackets are separators too: "container Panel(Menu) : Base" gives container, Panel,
    // Menu, ":" and Base, five words. Without the template part there are three. Other counts make
    // the definition malformed, and its block is skipped.
    std::vector<std::string> words = SplitString(line, " \t\n()");
    if (isTemplate && !words.empty() && words[0] == "template") words.erase(words.begin());
    if (words.empty()) return false;
    // A plain element is accepted only in a template or under a parent, so an overlay's direct
    // children have to be containers.
    const bool kindOk = words[0] == "container" || (words[0] == "element" && (isTemplate || parent));
    if (!kindOk) return false;
    const bool plain = words.size() == 3;
    const bool fromTemplate = words.size() == 5 && words[3] == ":";
    if (!plain && !fromTemplate) {
        skipBlock(false);
        return true;
    }
    // Consumes the opening brace; parseNewElement expects to start on the line after it.
    while (!atEnd() && nextLine() != "{") {
    }
    parseNewElement(words, overlay, isTemplate, parent);
    return true;
}

void OverlayManager::parseNewElement(const std::vector<std::string>& words, Overlay* overlay, bool isTemplate,
                                     GuiElement* parent)
{
    GuiManager* registry = GuiManager::instance();
    const std::string& type = words[1];
    const std::string& name = words[2];
    const std::string templateName = words.size() == 5 ? words[4] : std::string();
    GuiElement* element = nullptr;
    if (registry) {
        // A part nested in a template is made raw, without being entered in the registry, and so
        // needs the template flag set and its own template copied by hand. The other branch leaves
        // both making and copying to the registry.
        if (isTemplate && parent) {
            element = registry->createElementRaw(type, name);
            if (element) {
                element->setFlag(GEF_TEMPLATE, true);
                if (!templateName.empty())
                    GuiManager::copyFromTemplate(element, registry->getElement(templateName, true));
            }
        } else {
            element = registry->createElementFromTemplate(templateName, type, name, isTemplate);
            if (element) element->setFlag(GEF_TEMPLATE, isTemplate);
        }
    }
    // A missing registry ends here as well, so the code below can use registry without testing it.
    if (!element) {
        skipBlock(true);  // the element cannot be made: its whole block goes
        return;
    }
    while (!atEnd()) {
        const std::string line = nextLine();
        if (line == "}") break;
        if (line.empty() || startsWith(line, "//")) continue;
        // Children come first: the call recurses with this element as parent and consumes the
        // nested block. What it refuses is taken as a parameter of this element.
        if (parseChildren(line, overlay, isTemplate, element)) continue;
        std::string key, value;
        splitKeyword(line, key, value);
        element->setParameter(lowerScriptWord(key), value);
    }
    // Attaching waits until the block is read, so a subtree is built from the leaves up and
    // reaches the overlay complete. A top-level template has neither parent nor overlay and stays
    // with the registry.
    if (parent) {
        if (parent->isContainer()) {
            static_cast<GuiContainer*>(parent)->addChild(element);
            // A template part the container refused (a part of that name is there already) has no
            // owner: neither the container nor the registry would ever free it.
            if (element->getParent() != parent && element->isTemplate() && registry->getElement(element->getName(), true) != element)
                GuiManager::deleteElement(element);
        } else if (element->isTemplate() && !registry->getElement(element->getName(), true)) {
            GuiManager::deleteElement(element);  // an unregistered part with nowhere to go
        } else {
            // The parent cannot hold children, so a registered element is removed through the
            // registry, which is told whether to look among the templates.
            registry->destroyElement(element, element->isTemplate());
        }
    } else if (overlay) {
        overlay->addElement(element);
    }
}

// --- overlays

OCC::SmartPtr<Overlay> OverlayManager::createOverlay(const std::string& name)
{
    // A null answer means that the name is taken; the existing overlay is left as it was.
    if (getByName(name)) return OCC::SmartPtr<Overlay>();
    OCC::SmartPtr<Overlay> overlay(new Overlay(name));
    addResource(overlay, name);
    overlay->load();
    // This map holds plain pointers for picking; the resource manager's reference keeps the
    // overlay alive, and forgetOverlay removes the entry.
    m_overlays[overlay->key()] = overlay.get();
    return overlay;
}

Overlay* OverlayManager::getOverlay(const std::string& name) const
{
    return static_cast<Overlay*>(getByName(name).get());
}

void OverlayManager::forgetOverlay(Overlay* overlay)
{
    auto it = m_overlays.find(overlay->key());
    // The pointer is compared too, so an overlay going away cannot remove another one filed under
    // the same key.
    if (it != m_overlays.end() && it->second == overlay) m_overlays.erase(it);
    if (m_modal == overlay) m_modal = nullptr;
    // Only the overlays shown modal over another remember one: a handful, not every overlay, so
    // tearing down many overlays stays linear.
    m_overModal.erase(overlay);
    for (Overlay* other : m_overModal)
        if (other->m_previousModal == overlay) other->m_previousModal = nullptr;
}

void OverlayManager::rememberPreviousModal(Overlay* overlay, Overlay* previous)
{
    // m_previousModal and membership of m_overModal change together here. forgetOverlay searches
    // only that set, so a link set elsewhere could be left pointing at a destroyed overlay.
    overlay->m_previousModal = previous;
    if (previous)
        m_overModal.insert(overlay);
    else
        m_overModal.erase(overlay);
}

void OverlayManager::enterZOrder(uint16_t z, const std::string& key)
{
    // Keeps the list in ascending z. upper_bound puts equals last: entering 200 into 100, 200, 300
    // places it after the existing 200, so overlays of equal z are queued in order of entry.
    auto at = std::upper_bound(m_zOrderList.begin(), m_zOrderList.end(), z,
                               [](uint16_t value, const std::pair<uint16_t, std::string>& e) { return value < e.first; });
    m_zOrderList.insert(at, {z, key});
}

void OverlayManager::updateOverlayZOrder(Overlay* overlay)
{
    if (!overlay) return;
    // setZOrder changes only the overlay, so its list entry has to be replaced for queueing to
    // follow. An overlay not yet in the list is entered here for the first time.
    auto it = std::find_if(m_zOrderList.begin(), m_zOrderList.end(),
                           [&](const auto& e) { return e.second == overlay->key(); });
    if (it != m_zOrderList.end()) m_zOrderList.erase(it);
    enterZOrder(overlay->getZOrder(), overlay->key());
}

// --- picking and input

GuiElement* OverlayManager::getElementAt(float x, float y, bool deep, bool respectTransparency)
{
    PROFILE_SCOPE("OverlayManager::getElementAt");
    // Starting at -1 lets an overlay of z 0 win. Of several overlays with equal z, the first one
    // hit keeps the answer.
    int best = -1;
    GuiElement* answer = nullptr;
    for (const auto& [key, overlay] : m_overlays) {
        // The cursor's own layer is left out even when transparency is ignored, else the cursor
        // could be the answer.
        if (overlay == m_cursorOverlay.get()) continue;
        if (respectTransparency && overlay->isEventTransparent()) continue;
        // Under a modal overlay only the elements let through take the mouse.
        const bool underModal = respectTransparency && m_modal && overlay != m_modal;
        if (underModal && m_passModal.empty()) continue;
        if (!overlay->isVisible() || int(overlay->getZOrder()) <= best) continue;
        if (GuiElement* hit = overlay->findElementAt(x, y, respectTransparency, deep)) {
            // best stays as it was, so a blocked overlay does not hide the modal one or any other
            // from the search.
            if (underModal && !isLetThroughModal(hit)) continue;
            answer = hit;
            best = overlay->getZOrder();
        }
    }
    return answer;
}

GuiElement* OverlayManager::pickElementAt(float x, float y, bool respectTransparency)
{
    PROFILE_SCOPE("OverlayManager::pickElementAt");
    return getElementAt(x, y, true, respectTransparency);
}

void OverlayManager::letThroughModal(const std::string& elementName, bool on)
{
    if (elementName.empty()) return;
    auto it = m_passModal.find(elementName);
    if (on) {
        // Requests are counted: after two calls with on, the name needs two calls with off before
        // it is blocked again. A new name starts from 0.
        ++m_passModal[elementName];
    } else if (it != m_passModal.end() && --it->second <= 0) {
        m_passModal.erase(it);
    }
}

bool OverlayManager::isLetThroughModal(const GuiElement* element) const
{
    // Walking up the parents means that naming a container lets its whole subtree through.
    for (const GuiElement* e = element; e; e = e->getParent())
        if (m_passModal.count(e->getName())) return true;
    return false;
}

EventTarget* OverlayManager::getTargetAt(float x, float y, bool respectTransparency)
{
    GuiElement* element = getElementAt(x, y, false, respectTransparency);
    // The same MouseTarget base is used in setKeyFocus, so both hand the dispatcher's side the
    // same address for an element.
    return element ? static_cast<MouseTarget*>(element) : nullptr;
}

void OverlayManager::tellToolTip(MouseEvent& m)
{
    const int32_t id = m.id;
    // A drag is also reported as mouseMoved, so the tooltip follows the pointer while a button is
    // held.
    if (m_tooltipMotion && (id == GE_MOUSE_MOVED || id == GE_MOUSE_DRAGGED)) m_tooltipMotion->mouseMoved(m);
    if (m_tooltipMouse) {
        if (id == GE_MOUSE_CLICKED) m_tooltipMouse->mouseClicked(m);
        else if (id == GE_MOUSE_PRESSED) m_tooltipMouse->mousePressed(m);
        else if (id == GE_MOUSE_RELEASED) m_tooltipMouse->mouseReleased(m);
    }
}

void OverlayManager::processEvent(GuiEvent& event)
{
    const int32_t id = event.id;
    const bool mouse = id >= GE_MOUSE_FIRST && id <= GE_MOUSE_LAST;
    // Done before dispatching, so the tooltip hears mouse events that an element then consumes.
    if (mouse) tellToolTip(static_cast<MouseEvent&>(event));
    if (m_dispatcher->dispatchEvent(event)) return;
    if (mouse) {
        auto& m = static_cast<MouseEvent&>(event);
        // A copy, because a listener may remove itself or others while it is being called.
        const std::vector<MouseMotionListener*> listeners = m_motionListeners;
        for (MouseMotionListener* l : listeners) {
            if (id == GE_MOUSE_MOVED || id == GE_MOUSE_WHEEL) l->mouseMoved(m);
            else if (id == GE_MOUSE_DRAGGED) l->mouseDragged(m);
        }
        return;
    }
    // Keys that the dispatcher did not consume go to the head listener alone; the others are not
    // asked. Key events other than typed and pressed end here.
    if ((id == GE_KEY_TYPED || id == GE_KEY_PRESSED) && !m_keyListeners.empty()) {
        auto* listener = dynamic_cast<KeyListener*>(m_keyListeners.head());
        if (!listener) return;
        auto& k = static_cast<KeyEvent&>(event);
        if (id == GE_KEY_TYPED) listener->keyTyped(k);
        else listener->keyPressed(k);
    }
}

void OverlayManager::forgetListener(EventListener* listener)
{
    m_keyListeners.remove(this, listener);
    // The members have other listener types, so each is converted to its EventListener base before
    // the addresses are compared.
    if (listener == dynamic_cast<EventListener*>(m_tooltipMotion)) m_tooltipMotion = nullptr;
    if (listener == dynamic_cast<EventListener*>(m_tooltipMouse)) m_tooltipMouse = nullptr;
}

void OverlayManager::setKeyFocus(GuiElement* element)
{
    m_dispatcher->setKeyFocus(element ? static_cast<MouseTarget*>(element) : nullptr);
}

void OverlayManager::addKeyListener(KeyListener* listener) { m_keyListeners.add(this, listener); }
void OverlayManager::removeKeyListener(KeyListener* listener) { m_keyListeners.remove(this, listener); }

void OverlayManager::removeMouseMotionListener(MouseMotionListener* listener)
{
    auto it = std::find(m_motionListeners.begin(), m_motionListeners.end(), listener);
    if (it != m_motionListeners.end()) m_motionListeners.erase(it);
}

void OverlayManager::removeFrameListener(FrameListener* listener)
{
    auto it = std::find(m_frameListeners.begin(), m_frameListeners.end(), listener);
    if (it != m_frameListeners.end()) m_frameListeners.erase(it);
}

// --- viewport and frame

void OverlayManager::setViewportSize(int width, int height)
{
    if (width == getViewportWidth() && height == getViewportHeight()) {
        // The changed flag thus lasts from a new size until the next call with the same size,
        // normally the following frame. Overlays queued in between see it and invalidate their
        // roots.
        setViewportChanged(false);
        return;
    }
    // The size and the flag must be set before the updates below, which read them through the
    // host.
    GuiHost::setViewportSize(width, height);
    setViewportChanged(true);
    m_aspect = height ? float(width) / float(height) : 1.0f;
    // With no queue, hidden roots of shown overlays are updated too; nothing is drawn yet. Names
    // that no longer resolve to an overlay are skipped.
    for (const auto& entry : m_zOrderList)
        if (Overlay* o = getOverlay(entry.second)) o->queueForRendering(nullptr);
}

void OverlayManager::_queueOverlaysForRendering(int width, int height, GuiRenderQueue* queue)
{
    PROFILE_SCOPE("OverlayManager::_queueOverlaysForRendering");
    setViewportSize(width, height);
    // A copy: showing a dialog from a frame listener or an update may enter overlays.
    const auto list = m_zOrderList;
    for (const auto& entry : list)
        if (Overlay* o = getOverlay(entry.second)) o->queueForRendering(queue);
    // Milliseconds to seconds: 1500 becomes 1.5. Frame listeners run after queueing, from a copy
    // so that they may unregister themselves.
    const float seconds = float(nowMs()) * 0.001f;
    const std::vector<FrameListener*> listeners = m_frameListeners;
    for (FrameListener* l : listeners) l->frameStarted(seconds);
}

// --- modal, cursor, tooltip

Overlay* OverlayManager::setModalOverlay(Overlay* overlay)
{
    Overlay* previous = m_modal;
    // Restoring comes before keeping. With A at 100 and B at 200, making A modal keeps 100; making
    // B modal puts A back to 100 and keeps 200. When B closes, B returns to 200, and A is raised
    // with 100 kept again. In the other order, the displaced overlay would receive the new one's
    // number.
    if (previous && s_keptZOrderValid) previous->setZOrder(s_keptZOrder);
    s_keptZOrderValid = false;
    if (overlay) {
        s_keptZOrder = overlay->getZOrder();
        s_keptZOrderValid = true;
        overlay->setZOrder(kModalZOrder);
    }
    m_modal = overlay;
    return previous;
}

void OverlayManager::setCursorElement(GuiElement* element)
{
    if (m_cursorElement) m_cursorElement->hide();
    m_cursorElement = element;
    m_cursorInitialised = true;
    if (!element) return;
    // Before initCursorOverlay has run there is no overlay to join; that method adds the element
    // then.
    if (m_cursorOverlay) m_cursorOverlay->addElement(element);
    element->show();
}

void OverlayManager::setCursorMaterial(const std::string& name)
{
    if (m_cursorElement) m_cursorElement->setMaterialName(name);
}

GuiElement* OverlayManager::getCursorElement()
{
    if (!m_cursorElement) return nullptr;
    if (!m_cursorInitialised) {
        // Set before the call, so a nested request for the cursor element does not initialise it
        // again.
        m_cursorInitialised = true;
        m_cursorElement->initialise();
    }
    return m_cursorElement;
}

void OverlayManager::initCursorOverlay()
{
    if (!m_cursorOverlay) {
        m_cursorOverlay = createOverlay(kCursorOverlayName);
        // createOverlay answers null for a taken name, for example when a script has already
        // defined this overlay; that one is then used.
        if (!m_cursorOverlay) m_cursorOverlay = OCC::SmartPtr<Overlay>::staticCast(getByName(kCursorOverlayName));
    }
    if (!m_cursorOverlay) return;
    m_cursorOverlay->setZOrder(kCursorZOrder);
    m_cursorOverlay->show();
    m_cursorOverlay->setEventTransparent(true);
    if (m_cursorElement) {
        m_cursorOverlay->addElement(m_cursorElement);
        m_cursorElement->show();
    }
}

void OverlayManager::setTooltip(GuiElement* element, MouseMotionListener* motionListener)
{
    m_tooltip = element;
    m_tooltipMotion = motionListener;
    // Null when the element is not a MouseListener; tellToolTip then passes it no clicks, presses
    // or releases.
    m_tooltipMouse = dynamic_cast<MouseListener*>(element);
}

// --- GuiHost

Material* OverlayManager::findGuiMaterial(const std::string& name, TextureUnit*& firstUnit)
{
    // Cleared first, so a caller never keeps an old unit when no material is found.
    firstUnit = nullptr;
    MaterialManager* materials = MaterialManager::instance();
    Material* material = materials ? materials->getMaterial(name) : nullptr;
    if (!material) return nullptr;
    material->disableDepthCheck();
    firstUnit = material->getFirstTextureUnit();
    return material;
}

int OverlayManager::getTextureFrameCount(const TextureUnit* unit) const
{
    return unit ? static_cast<int>(unit->getFrameCount()) : 0;
}

uint32_t OverlayManager::getTextureFrameDuration(const TextureUnit* unit) const
{
    return unit ? static_cast<uint32_t>(unit->m_frameDuration) : 0;
}

bool OverlayManager::getTextureRelativeSize(const TextureUnit* unit, float& width, float& height) const
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    // The first frame's texture stands for the whole animation. On each false answer width and
    // height keep the caller's values.
    if (!unit || !textures || unit->getFrameNames().empty() || unit->getFrameNames().front().empty()) return false;
    TexturePtr texture = textures->GetTexture(unit->getFrameNames().front());
    if (!texture) return false;
    int clientWidth = getViewportWidth(), clientHeight = getViewportHeight();
    // The window's client area is preferred; the viewport size serves when there is no window.
    // Zero or negative sizes are refused before the division.
    if (rend::g_window) rend::g_window->clientSize(clientWidth, clientHeight);
    if (clientWidth <= 0 || clientHeight <= 0) return false;
    // A texture of 256 x 128 in a client area of 1024 x 512 gives 0.25 and 0.25.
    width = float(texture->getWidth()) / float(clientWidth);
    height = float(texture->getHeight()) / float(clientHeight);
    return true;
}

}  // namespace gui_elements
