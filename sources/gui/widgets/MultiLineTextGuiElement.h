/** @file MultiLineTextGuiElement.h The multi-line text: a text area with a scroll bar that appears when the text needs it. */
#pragma once

#include <memory>
#include <string>

#include "gui/widgets/PanelGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"

namespace gui_elements {

class TextAreaGuiElement;

/**
 * Shows a long caption in a text area part ("<name>/textArea") with a scroll bar part
 * ("<name>/scrollBar") at its right edge, shown only while the text has more lines than
 * the area holds; the text then narrows by the bar's width and a gap of 1. Scrolling sets
 * the area's first visible line (one line for an arrow step, a jump for a drag); the
 * wheel over the text scrolls too. Every caption change scrolls back to the first line.
 *
 * Owns: both parts and the wheel listener. A template keeps only the template names.
 */
class CMultiStringGuiElement : public CContainerHelper<PanelGuiElement>, public ScrollListener {
public:
    static inline const std::string TypeName = "MultiString";

    explicit CMultiStringGuiElement(const std::string& name);
    ~CMultiStringGuiElement() override;

    void addBaseParameters() override;
    void addExtraParameters(ParamTable* table) override;
    void destroyChildren() override;
    void setCaption(const std::wstring& text) override;
    std::wstring getCaption() const override;
    void layoutChildren() override;
    void scrollChanged(ScrollEvent& event) override;
    void targetDestroyed(EventTarget* target) override;

    /// Bar shown or hidden by the line count, its range from the text area.
    void syncScrollBar();

    std::string getScrollBarTemplate() const { return m_scrollBarTemplate; }
    void setScrollBarTemplate(const std::string& name);
    std::string getTextAreaTemplate() const { return m_textAreaTemplate; }
    void setTextAreaTemplate(const std::string& name);

    TextAreaGuiElement* getTextArea() const { return m_textArea; }
    GuiElement* getScrollBarPart() const { return m_scrollBarPart; }
    int getScrollPosition() const { return m_scrollPosition; }
    CScrollBarMotionListener& getWheelListener() const { return *m_wheel; }

private:
    void removeScrollBar();
    void rewrapText();

    std::unique_ptr<CScrollBarMotionListener> m_wheel;
    int m_scrollPosition = 0;
    GuiElement* m_textPart = nullptr;          ///< the part made from the text template
    TextAreaGuiElement* m_textArea = nullptr;  ///< the same part when it is a text area
    GuiElement* m_scrollBarPart = nullptr;
    ScrollBarGuiElement* m_scrollBar = nullptr;  ///< the bar part when it is a scroll bar
    std::string m_scrollBarTemplate;
    std::string m_textAreaTemplate;
};

}  // namespace gui_elements
