/** @file PictTextGuiElement.cpp Parts, listener forwarding and layout of pictures with text. */
#include "gui/widgets/PictTextGuiElement.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "gui/GuiManager.h"
#include "gui/widgets/WidgetParts.h"

namespace gui_elements {

namespace {

// Copies the chain's members into a plain list. destroyChildren takes listeners out of a chain
// while it walks them, which needs such a snapshot instead of the live chain.
std::vector<EventListener*> chainMembers(const ListenerChain& chain)
{
    std::vector<EventListener*> out;
    EventMulticaster::collectListeners(chain.head(), out);
    return out;
}

}  // namespace

CPictTextGuiElement::CPictTextGuiElement(const std::string& name) : CContainerHelper<PanelGuiElement>(name)
{
    setTypeName(TypeName);
    // The parameters are added only when createParamTable reports success. Inside a constructor
    // the call reaches this class's own addBaseParameters, which puts the panel's parameters in
    // first.
    if (createParamTable("CPictTextGuiElement")) addBaseParameters();
}

// The listeners to take off the parts are read from the element's own chains, so this has to run
// before the base destructors let those chains go. After destroyChildren both part pointers are
// null and the two calls do nothing. The parts themselves are not deleted here.
CPictTextGuiElement::~CPictTextGuiElement()
{
    forwardListeners(m_textPart, false);
    forwardListeners(m_picturePart, false);
}

void CPictTextGuiElement::addBaseParameters()
{
    PanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using P = CPictTextGuiElement;
    // The commands hold member function pointers and no element, so one static set serves all
    // instances. They must be static, since addParameter is handed their addresses and these have
    // to outlive this call.
    static const CCmdString<P> text(&P::getTextElement, &P::setTextElement);
    static const CCmdString<P> picture(&P::getPictureElement, &P::setPictureElement);
    static const CCmdFloat<P> mode(&P::getPictureMode, &P::setPictureMode);
    static const CCmdFloat<P> left(&P::getPictureLeft, &P::setPictureLeft);
    static const CCmdFloat<P> top(&P::getPictureTop, &P::setPictureTop);
    static const CCmdFloat<P> width(&P::getPictureWidth, &P::setPictureWidth);
    static const CCmdFloat<P> height(&P::getPictureHeight, &P::setPictureHeight);
    static const CCmdString<P> material(&P::getPictureMaterial, &P::setPictureMaterial);
    addParameter(t, {"text_element", "Template for text element.", PT_STRING}, &text);
    addParameter(t, {"picture_element", "Template for picture element.", PT_STRING}, &picture);
    addParameter(t, {"picture_mode", "Mode for picture element.", PT_STRING}, &mode);
    addParameter(t, {"picture_left", "Left coordinate of the picture element.", PT_STRING}, &left);
    addParameter(t, {"picture_top", "Top coordinate of the picture element.", PT_STRING}, &top);
    addParameter(t, {"picture_width", "Width of the picture element.", PT_STRING}, &width);
    addParameter(t, {"picture_height", "Height of the picture element.", PT_STRING}, &height);
    addParameter(t, {"picture_material", "Material of the picture element.", PT_STRING}, &material);
}

// Works from the element's own chains and leaves them unchanged; only the part's chains are
// edited. The lists hold EventListener pointers, so the cast both finds the kind of listener and
// picks the matching overload. A null part is allowed, which lets callers pass a slot that was
// never filled.
void CPictTextGuiElement::forwardListeners(GuiElement* part, bool add)
{
    if (!part) return;
    for (EventListener* l : chainMembers(m_mouseListeners))
        if (auto* mouse = dynamic_cast<MouseListener*>(l)) add ? part->addListener(mouse) : part->removeListener(mouse);
    for (EventListener* l : chainMembers(m_actionListeners))
        if (auto* action = dynamic_cast<ActionListener*>(l))
            add ? part->addListener(action) : part->removeListener(action);
}

// Takes the slot by reference so that it can be nulled with the part; layout and the getters test
// it before use. Without a registry the part is not destroyed here, only forgotten.
void CPictTextGuiElement::destroyPart(GuiElement*& part)
{
    if (!part) return;
    forwardListeners(part, false);
    if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(part, this);
    part = nullptr;
}

// The order matters. The parts lose the forwarded listeners while the element's chains still list
// them, then the chains are emptied, then the listeners are told, and only then do the parts go.
// Once the chains are empty, the forwardListeners call inside destroyPart finds nothing to remove,
// so the two calls at the top cannot be left to it.
void CPictTextGuiElement::destroyChildren()
{
    forwardListeners(m_textPart, false);
    forwardListeners(m_picturePart, false);
    std::vector<EventListener*> dropped = chainMembers(m_mouseListeners);
    // The base version is called by name because the override would go on to the parts again,
    // which have just been dealt with.
    for (EventListener* l : dropped)
        if (auto* mouse = dynamic_cast<MouseListener*>(l)) PanelGuiElement::removeListener(mouse);
    for (EventListener* l : chainMembers(m_actionListeners)) {
        if (auto* action = dynamic_cast<ActionListener*>(l)) PanelGuiElement::removeListener(action);
        dropped.push_back(l);
    }
    // The element is on its way out and its chains will not tell these listeners any more:
    // they hear it now, as they would have at the delete, so none keeps a pointer to it.
    std::sort(dropped.begin(), dropped.end());
    // A listener in both chains was collected twice. Sorting brings equal pointers together and
    // unique keeps one of them, so A, B, A becomes A, B and A is told once.
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (EventListener* l : dropped) l->targetDestroyed(this);
    // Both slots are cleared before the base class destroys the remaining children, so neither is
    // left pointing at a destroyed part.
    destroyPart(m_picturePart);
    destroyPart(m_textPart);
    PanelGuiElement::destroyChildren();
}

void CPictTextGuiElement::setCaption(const std::wstring& text)
{
    // Kept here too: the translation of the overlay's texts sets the caption again from this one.
    m_caption = text;
    if (m_textPart) m_textPart->setCaption(text);
}

// Reads the part and not m_caption: without a text part the result is empty even after setCaption.
std::wstring CPictTextGuiElement::getCaption() const { return m_textPart ? m_textPart->getCaption() : std::wstring(); }

// The colour is stored as well as passed on, so getColour has an answer while there is no text
// part.
void CPictTextGuiElement::setColour(const Colour& colour)
{
    if (m_textPart) m_textPart->setColour(colour);
    m_colour = colour;
}

Colour CPictTextGuiElement::getColour() const { return m_textPart ? m_textPart->getColour() : m_colour; }

// The listener goes into the element's own chain as well as onto the parts. That chain is what
// forwardListeners reads when a part is made later, so listeners and parts may be set up in either
// order.
void CPictTextGuiElement::addListener(MouseListener* listener)
{
    // A template hands out no listeners: its instances get their own.
    if (isTemplate()) return;
    PanelGuiElement::addListener(listener);
    if (m_textPart) m_textPart->addListener(listener);
    if (m_picturePart) m_picturePart->addListener(listener);
}

// Mirrors addListener over the same three places. A listener left on a part would still hear the
// clicks on that part.
void CPictTextGuiElement::removeListener(MouseListener* listener)
{
    PanelGuiElement::removeListener(listener);
    if (m_textPart) m_textPart->removeListener(listener);
    if (m_picturePart) m_picturePart->removeListener(listener);
}

void CPictTextGuiElement::addListener(ActionListener* listener)
{
    if (isTemplate()) return;
    PanelGuiElement::addListener(listener);
    if (m_textPart) m_textPart->addListener(listener);
    if (m_picturePart) m_picturePart->addListener(listener);
}

void CPictTextGuiElement::removeListener(ActionListener* listener)
{
    PanelGuiElement::removeListener(listener);
    if (m_textPart) m_textPart->removeListener(listener);
    if (m_picturePart) m_picturePart->removeListener(listener);
}

// --- parts

std::string CPictTextGuiElement::getTextElement() const
{
    // With a text part the value is the template, a space and the current caption, for example
    // "Label Hello", which is the form setTextElement takes apart again.
    if (!m_textPart) return m_textTemplate;
    return m_textTemplate + " " + WideToNarrow(m_textPart->getCaption());
}

// The first word names the template and the rest is the caption: "Label Hello" makes a part from
// Label with the caption Hello. The old part is destroyed before the name is tested, so an empty
// value removes the text part, whereas setPictureElement ignores an empty value.
void CPictTextGuiElement::setTextElement(const std::string& value)
{
    const std::vector<std::string> parts = SplitString(value, "\t\n ", 1);
    m_textTemplate = parts.empty() ? std::string() : parts[0];
    destroyPart(m_textPart);
    if (m_textTemplate.empty()) return;
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    m_textPart = registry->createChildElement(this, m_textTemplate, std::string(), "TextPart", this);
    if (!m_textPart) return;
    // Goes through the element's own setCaption so that m_caption and the part agree.
    if (parts.size() > 1) setCaption(StringToWString(parts[1]));
    drawChildOnTop(*this, m_textPart);
    // A template does get a text part with its caption, but neither listeners nor a layout.
    if (isTemplate()) return;
    forwardListeners(m_textPart, true);
    relayout();
}

void CPictTextGuiElement::setPictureElement(const std::string& value)
{
    if (value.empty()) return;
    m_pictureTemplate = value;
    // A template only remembers the name and makes no picture part. The test stands before
    // destroyPart, so nothing else changes for it.
    if (isTemplate()) return;
    destroyPart(m_picturePart);
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    m_picturePart = registry->createChildElement(this, value, std::string(), "PicturePart", this);
    if (!m_picturePart) return;
    forwardListeners(m_picturePart, true);
    // The material may have been set before the part existed, so it is handed over now. It
    // replaces the one that came with the template, even when the stored name is empty.
    m_picturePart->setMaterialName(m_pictureMaterial);
    // The text is drawn above the picture.
    drawChildOnTop(*this, m_textPart);
    relayout();
}

// The mode is compared exactly with 0 and 1 in layoutChildren, so a value such as 0.5 counts as
// "any other mode" and puts the picture at the right.
void CPictTextGuiElement::setPictureMode(float v)
{
    m_pictureMode = v;
    relayout();
}
// This and the next three setters each fill one slot of m_pictureRect and lay out again. Passing
// kUnset returns the slot to its default, which layoutChildren works out from the element's size.
void CPictTextGuiElement::setPictureLeft(float v)
{
    m_pictureRect[0] = v;
    relayout();
}
void CPictTextGuiElement::setPictureTop(float v)
{
    m_pictureRect[1] = v;
    relayout();
}
void CPictTextGuiElement::setPictureWidth(float v)
{
    m_pictureRect[2] = v;
    relayout();
}
void CPictTextGuiElement::setPictureHeight(float v)
{
    m_pictureRect[3] = v;
    relayout();
}

std::string CPictTextGuiElement::getPictureMaterial() const
{
    return m_picturePart ? m_picturePart->getMaterialName() : m_pictureMaterial;
}

// The name is kept even without a picture part, so that setPictureElement can give it to one made
// later.
void CPictTextGuiElement::setPictureMaterial(const std::string& name)
{
    m_pictureMaterial = name;
    if (m_picturePart) m_picturePart->setMaterialName(name);
}

// Take an element 200 by 40 with picture width 40 and the rest unset, so x is 0 and w is 40. Mode
// 0 puts the text at 40 with width 160; mode 1 gives the text all 200; another mode gives the text
// all 200 and moves the picture to x 160.
void CPictTextGuiElement::layoutChildren()
{
    const float W = getWidth(), H = getHeight();
    float x = m_pictureRect[0] == kUnset ? 0.0f : m_pictureRect[0];
    const float y = m_pictureRect[1] == kUnset ? 0.0f : m_pictureRect[1];
    // An unset width reaches from x to the right edge. In mode 0 that leaves the text a width of
    // 0, so a picture beside text needs a width of its own.
    const float w = m_pictureRect[2] == kUnset ? W - x : m_pictureRect[2];
    const float h = m_pictureRect[3] == kUnset ? H - y : m_pictureRect[3];
    if (m_textPart) {
        // Without a picture part the text takes the whole element in any mode, since there is
        // nothing to leave room for.
        if (m_pictureMode == 1.0f || !m_picturePart) {
            m_textPart->setPosition(0, 0);
            m_textPart->setDimensions(W, H);
        } else if (m_pictureMode == 0.0f) {
            m_textPart->setPosition(x + w, 0);
            m_textPart->setDimensions(W - (x + w), H);
        } else {
            m_textPart->setPosition(0, 0);
            m_textPart->setDimensions(W, H);
            // Replaces the configured left, which by now has only helped to set an unset width.
            // The picture is placed after this branch because it needs the changed x.
            x = W - w;
        }
    }
    if (m_picturePart) {
        m_picturePart->setPosition(x, y);
        m_picturePart->setDimensions(w, h);
    }
}

}  // namespace gui_elements
