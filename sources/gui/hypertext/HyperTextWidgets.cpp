/** @file HyperTextWidgets.cpp Measuring, showing and flowing the hyper-text widgets. */
#include "gui/hypertext/HyperTextWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <tinyxml.h>

#include "core/attr/XmlValues.h"
#include "core/text/StringUtils.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

namespace gui_elements {
namespace ht_elem {

namespace {

// A flow position this close to the line start counts as the start.
constexpr float kHtLineStartEpsilon = 0.001f;
// The height of a line that holds nothing but a line break.
constexpr float kHtEmptyLineHeight = 10.0f;

std::string htAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

/// Makes the element of a widget: registered, in pixel metrics, a child of the panel.
// A word's width is laid out on whole pixels (rounded to the nearest), but the text area cuts glyphs
// off its end by the exact width: a word up to half a pixel wider than its laid-out width would lose
// its last glyph ("Reward:" drawn as "Reward"). Its element gets this slack; the flow keeps the width.
constexpr float kHtWordSlack = 1.0f;

GuiElement* htMakeElement(const char* type, const char* prefix, HyperTextGuiElement* owner)
{
    GuiManager* registry = GuiManager::instance();
    if (!registry) return nullptr;
    GuiElement* e = registry->createElement(type, prefix + MakeUniqueName(), false);
    if (!e) return nullptr;
    e->setMetricsMode(GMM_PIXELS);
    if (owner) owner->addChild(e);
    return e;
}

/// Flow rule of text and pictures: a widget that reaches the line width starts the next line.
bool htAdvanceBlock(float lineWidth, float width, float height, float& x, float& y, float& h, int indent)
{
    h = std::max(h, height);
    if (lineWidth <= x + width) {
        x = 0;
        y += h;
        return true;
    }
    if (x <= kHtLineStartEpsilon) x = float(indent);
    x += width;
    return false;
}

}  // namespace

Colour htColourFromARGB(uint32_t argb)
{
    Colour colour;
    colour.setAsARGB(argb);
    return colour;
}

// --- base

HTBaseWidget::~HTBaseWidget() { destroyElement(); }

void HTBaseWidget::destroyElement()
{
    if (!element) return;
    if (GuiManager* registry = GuiManager::instance()) registry->destroyElementByName(element->getName());
    element = nullptr;
}

void HTBaseWidget::show()
{
    if (element) element->show();
}

void HTBaseWidget::hide()
{
    if (element) element->hide();
}

float HTBaseWidget::lineWidthOfElement() const
{
    return element && element->getParent() ? element->getParent()->getWidth() : 0.0f;
}

// --- text

HTTextWidget::~HTTextWidget()
{
    if (element && listenerAdded && listener) element->removeListener(listener);
}

void HTTextWidget::init(const std::string& name_, const std::wstring& text_, const std::string& font_,
                        const std::string& reference, uint32_t colour_, int indent_, const std::string& shadow_,
                        HyperTextGuiElement* owner_, MouseListener* listener_)
{
    name = name_;
    text = text_;
    font = font_;
    colour = colour_;
    owner = owner_;
    listener = listener_;
    indent = indent_;
    shadow = shadow_;
    update();
    setReference(reference);
}

void HTTextWidget::setReference(const std::string& reference)
{
    if (element && listener && !listenerAdded && !reference.empty()) {
        element->addListener(listener);  // stays for the element's life
        listenerAdded = true;
    }
    m_reference = reference;
}

void HTTextWidget::update()
{
    if (!element) element = htMakeElement("TextArea", "HTTextWidget_", owner);
    auto* area = dynamic_cast<TextAreaGuiElement*>(element);
    if (!area) return;
    if (area->getFontName() != font) area->setFontName(font);
    area->setCaptionAndColour(text, htColourFromARGB(colour), width, height);
    if (!shadow.empty()) {
        const std::vector<std::string> parts = SplitString(shadow, "|");
        const Colour c = StringToColour(parts.empty() ? std::string() : parts[0]);
        // Without an offset part the shadow sits where the text is.
        const Vector3 v = parts.size() > 1 ? StringToVector3(parts[1]) : Vector3(0, 0, 0);
        const float offset[3] = {v.x, v.y, v.z};
        area->setTextShadow(true, offset, c);
    } else {
        const float offset[3] = {0, 0, 0};
        area->setTextShadow(false, offset, Colour(1, 1, 1, 1));
    }
    area->setDimensions(width + kHtWordSlack, height);
    area->hide();
}

void HTTextWidget::setText(const std::wstring& text_)
{
    text = text_;
    auto* area = dynamic_cast<TextAreaGuiElement*>(element);
    if (!area) return;
    if (owner) owner->addChild(area);
    width = 0;
    height = 0;
    area->layoutText(text, width, height);
    area->setCaption(text);
    area->setDimensions(width + kHtWordSlack, height);
}

void HTTextWidget::setFont(const std::string& font_)
{
    font = font_;
    auto* area = dynamic_cast<TextAreaGuiElement*>(element);
    if (!area) return;
    if (owner) owner->addChild(area);
    area->setFontName(font);
}

void HTTextWidget::setColour(uint32_t argb)
{
    colour = argb;
    if (!element) return;
    if (owner) owner->addChild(element);
    element->setColour(htColourFromARGB(argb));
}

void HTTextWidget::setHighlight(bool on)
{
    if (!on) {
        setColour(colour);
        return;
    }
    if (!element) return;
    const Colour c = element->getColour();
    element->setColour(Colour(1 - c.r, 1 - c.g, 1 - c.b, 1));
}

bool HTTextWidget::advance(float& x, float& y, float& h)
{
    return htAdvanceBlock(lineWidthOfElement(), width, height, x, y, h, indent);
}

bool HTTextWidget::load(const TiXmlElement* xml, HyperTextGuiElement* owner_, MouseListener* listener_)
{
    text = StringToWString(htAttribute(xml, "value"));
    font = htAttribute(xml, "font");
    m_reference = htAttribute(xml, "reference");
    colour = uint32_t(std::strtoul(htAttribute(xml, "col").c_str(), nullptr, 16));
    owner = owner_;
    listener = listener_;
    update();
    return true;
}

// --- picture

void HTPicWidget::init(const std::string& name_, const std::string& material, const std::string& reference, int w,
                       int h, HyperTextGuiElement* owner_, MouseListener* listener)
{
    name = name_;
    materialName = material;
    width = float(w);
    height = float(h);
    m_reference = reference;
    owner = owner_;
    if (!element) {
        element = htMakeElement("Panel", "HTPicWidget_", owner);
        if (element && listener && !reference.empty()) element->addListener(listener);
    }
    if (!element) return;
    element->setDimensions(width, height);
    element->setMaterialName(materialName);
    element->hide();
}

void HTPicWidget::setMaterial(const std::string& material)
{
    if (element) element->setMaterialName(material);
}

bool HTPicWidget::advance(float& x, float& y, float& h)
{
    return htAdvanceBlock(lineWidthOfElement(), width, height, x, y, h, 0);
}

bool HTPicWidget::load(const TiXmlElement* xml, HyperTextGuiElement* owner_, MouseListener* listener)
{
    const int w = int(std::trunc(paramTextReal(htAttribute(xml, "w"))));
    const int h = int(std::trunc(paramTextReal(htAttribute(xml, "h"))));
    init(std::string(), htAttribute(xml, "mat"), htAttribute(xml, "reference"), w, h, owner_, listener);
    return true;
}

// --- tab and line break

bool HTTabWidget::advance(float& x, float& y, float& h)
{
    const float lineWidth = owner ? owner->getWidth() : 0.0f;
    if (lineWidth <= x + width) {
        x = 0;
        y += h;
        return true;
    }
    x += width;
    return false;
}

bool HTTabWidget::load(const TiXmlElement* xml, HyperTextGuiElement* owner_, MouseListener*)
{
    tabOffset = width = paramTextReal(htAttribute(xml, "offset"));
    owner = owner_;
    return true;
}

bool HTCarretReturnWidget::advance(float& x, float& y, float& h)
{
    h = std::max(h, kHtEmptyLineHeight);
    x = 0;
    y += h;
    return true;
}

}  // namespace ht_elem
}  // namespace gui_elements
