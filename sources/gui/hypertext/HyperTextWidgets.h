/** @file HyperTextWidgets.h The pieces a hyper-text panel flows: text runs, pictures, tabs and line breaks. */
#pragma once

#include <cstdint>
#include <string>

#include "core/maths/Colour.h"
#include "core/text/HyperTextTarget.h"

class TiXmlElement;

namespace gui_elements {

class GuiElement;
class HyperTextGuiElement;
class MouseListener;
class MouseMotionListener;

namespace ht_elem {

/// The kinds of widget; a panel keeps one pool of spare widgets per kind.
enum HTWidgetKind { HTK_TEXT = 0, HTK_PICTURE = 1, HTK_TAB = 2, HTK_LINE_BREAK = 3 };

/**
 * One piece of a hyper-text flow. A widget is not an element: it owns one plain element
 * (a text area or a panel) made as a child of its panel, measures itself and says how far
 * it advances a line. A non-empty reference makes it a link.
 *
 * Owns: its element, destroyed through the element registry with the widget. The panel
 * owns the widgets.
 */
class HTBaseWidget : public HTPicShift {
public:
    HTBaseWidget() = default;
    HTBaseWidget(const HTBaseWidget&) = delete;
    HTBaseWidget& operator=(const HTBaseWidget&) = delete;
    virtual ~HTBaseWidget();

    virtual void setReference(const std::string& reference) { m_reference = reference; }
    /// Moves the flow position (x, y, line height h) past the widget; true when it ends the line or does not fit.
    virtual bool advance(float& x, float& y, float& h) { return false; }
    /// Initialises the widget from an XML element's attributes (absent ones read as empty).
    virtual bool load(const TiXmlElement* element, HyperTextGuiElement* owner, MouseListener* listener) { return true; }
    virtual void show();
    virtual void hide();
    virtual HTWidgetKind kind() const = 0;
    /// Destroys the element through the registry and forgets it.
    void destroyElement();

    float width = 0;
    float height = 0;
    std::string name;
    GuiElement* element = nullptr;
    const std::string& getReference() const { return m_reference; }

protected:
    /// The width of the panel holding the element (0 without one).
    float lineWidthOfElement() const;
    std::string m_reference;
};

/// A run of text in one font and colour; after layout, one word.
class HTTextWidget : public HTBaseWidget {
public:
    ~HTTextWidget() override;
    void init(const std::string& name, const std::wstring& text, const std::string& font, const std::string& reference,
              uint32_t colour, int indent, const std::string& shadow, HyperTextGuiElement* owner,
              MouseListener* listener);
    void setReference(const std::string& reference) override;
    bool advance(float& x, float& y, float& h) override;
    bool load(const TiXmlElement* element, HyperTextGuiElement* owner, MouseListener* listener) override;
    HTWidgetKind kind() const override { return HTK_TEXT; }

    void setText(const std::wstring& text);
    void setFont(const std::string& font);
    void setColour(uint32_t argb);
    /// On: the inverse of the current colour, opaque; off: the stored colour again.
    void setHighlight(bool on);
    /// Makes the element if needed and lays the text out in the font, colour and shadow.
    void update();

    std::wstring text;
    std::string font;
    int indent = 0;
    uint32_t colour = 0xFFFFFFFFu;
    std::string shadow;
    HyperTextGuiElement* owner = nullptr;
    MouseListener* listener = nullptr;
    MouseMotionListener* wheelListener = nullptr;
    bool listenerAdded = false;
};

/// A picture drawn with a material.
class HTPicWidget : public HTBaseWidget {
public:
    void init(const std::string& name, const std::string& material, const std::string& reference, int width, int height,
              HyperTextGuiElement* owner, MouseListener* listener);
    void setMaterial(const std::string& material);
    bool advance(float& x, float& y, float& h) override;
    bool load(const TiXmlElement* element, HyperTextGuiElement* owner, MouseListener* listener) override;
    HTWidgetKind kind() const override { return HTK_PICTURE; }

    std::string materialName;
    HyperTextGuiElement* owner = nullptr;
};

/// A horizontal gap.
class HTTabWidget : public HTBaseWidget {
public:
    bool advance(float& x, float& y, float& h) override;
    bool load(const TiXmlElement* element, HyperTextGuiElement* owner, MouseListener* listener) override;
    void show() override {}
    void hide() override {}
    HTWidgetKind kind() const override { return HTK_TAB; }

    float tabOffset = 0;
    HyperTextGuiElement* owner = nullptr;
};

/// A line break; a line holding nothing else is 10 units high.
class HTCarretReturnWidget : public HTBaseWidget {
public:
    bool advance(float& x, float& y, float& h) override;
    void show() override {}
    void hide() override {}
    HTWidgetKind kind() const override { return HTK_LINE_BREAK; }
};

/// 0xAARRGGBB as a float colour.
Colour htColourFromARGB(uint32_t argb);

}  // namespace ht_elem
}  // namespace gui_elements
