/** @file HyperTextGuiElement.h The GUI's rich-text view: flowed text runs, pictures, tabs and links, with a scroll bar. */
#pragma once

#include <string>
#include <vector>

#include "core/text/HyperTextTarget.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/widgets/BorderPanelGuiElement.h"

namespace gui_elements {

class ScrollBarGuiElement;
class CScrollBarMotionListener;

/// One flowed line: its height and its widgets (not owned).
struct HTLine {
    float height = 0;
    std::vector<ht_elem::HTBaseWidget*> widgets;
};

/**
 * A border panel that shows a flow of widgets (text runs, pictures, tabs, line breaks),
 * wraps them into lines at its width, centres them on request, scrolls them with a scroll
 * bar ("ScrollBarHT", one step per 10 units of content) and the mouse wheel, and turns
 * widgets with a reference into links: pressing or clicking one raises an action whose
 * command is the reference, and the pointer over a link highlights every word of it.
 *
 * The view parses no text format: callers (the core's record filler among them) append
 * widgets, then call updateLayout, which splits every text run into words and flows them.
 * The view never re-flows by itself. Lines that do not fit whole are hidden, never cut.
 *
 * Owns: the widgets (through their elements, the registry's children of this view), the
 * four pools of spare widgets by kind, the wheel listener and the scroll-bar part.
 */
class HyperTextGuiElement : public CContainerHelper<BorderPanelGuiElement>,
                            public ScrollListener,
                            public MouseListener,
                            public HyperTextTarget {
public:
    static inline const std::string TypeName = "HyperTextPanel";
    /// The font of runs that name none.
    static inline const std::string DefaultFont = "Verdana10";

    explicit HyperTextGuiElement(const std::string& name);
    ~HyperTextGuiElement() override;

    void addBaseParameters() override;
    void destroyChildren() override;
    void initialise() override {}

    // --- content (HyperTextTarget)
    ht_elem::HTTextWidget* addText(const std::string& name, const std::wstring& text, const std::string& font,
                                   const std::string& reference, uint32_t colour, int indent,
                                   const std::string& shadow) override;
    ht_elem::HTPicWidget* addPicture(const std::string& name, const std::string& material,
                                     const std::string& reference, int width, int height) override;
    ht_elem::HTTabWidget* addTab(int width) override;
    ht_elem::HTCarretReturnWidget* addLineBreak() override;

    ht_elem::HTBaseWidget* findWidget(const std::string& name) const;
    /// Sets the text (and a non-empty reference) of the named text widget; clearName makes it found once.
    void setWidgetText(const std::string& name, const std::wstring& text, const std::string& reference, bool clearName);
    /// Returns every widget to the pools.
    void clear();
    /// Splits runs into words, flows them, decides on the scroll bar and places the lines.
    void updateLayout(bool allowScrollBar);
    void setScrollBar(const std::string& templateName);

    // --- events
    void scrollChanged(ScrollEvent& event) override;
    void mouseClicked(MouseEvent& event) override;
    void mouseEntered(MouseEvent& event) override { linkHover(event, true); }
    void mouseExited(MouseEvent& event) override { linkHover(event, false); }
    void mousePressed(MouseEvent& event) override { mouseClicked(event); }
    void mouseReleased(MouseEvent&) override {}

    bool alwaysShowScrollBar = false;
    bool scrollToEnd = false;
    float contentHeight = 0;

    const std::vector<HTLine>& getLines() const { return m_lines; }
    const std::vector<ht_elem::HTBaseWidget*>& getWidgets() const { return m_widgets; }
    size_t getPoolSize(ht_elem::HTWidgetKind kind) const { return m_pools[kind].size(); }
    ScrollBarGuiElement* getScrollBar() const { return m_scrollBar; }
    bool isHorizontalCentering() const { return m_hCentering; }
    bool isVerticalCentering() const { return m_vCentering; }
    void setHorizontalCentering(bool on) { m_hCentering = on; }
    void setVerticalCentering(bool on) { m_vCentering = on; }

    // Parameter texts.
    std::string getScrollBarTemplate() const { return m_scrollBarTemplate; }
    std::string getHCenteringText() const { return paramBoolText(m_hCentering); }
    void setHCenteringText(const std::string& text) { m_hCentering = text == "true"; }
    std::string getVCenteringText() const { return paramBoolText(m_vCentering); }
    void setVCenteringText(const std::string& text) { m_vCentering = text == "true"; }

private:
    template <class W>
    W* takeWidget(ht_elem::HTWidgetKind kind);
    void recycleWidget(ht_elem::HTBaseWidget* widget);
    void deleteWidget(ht_elem::HTBaseWidget* widget);
    void splitIntoWords(ht_elem::HTTextWidget* run, std::vector<ht_elem::HTBaseWidget*>& out);
    void reflow();
    float lineIndentForCentring(const HTLine& line) const;
    void placeLine(const HTLine& line, float top, float verticalOffset);
    static void hideLine(const HTLine& line);
    ht_elem::HTBaseWidget* widgetOfEventSource(const GuiEvent& event) const;
    void linkHover(MouseEvent& event, bool entering);
    bool scrollBarShown() const;

    std::string m_scrollBarTemplate;
    ScrollBarGuiElement* m_scrollBar = nullptr;
    bool m_hCentering = false;
    bool m_vCentering = false;
    std::vector<HTLine> m_lines;
    std::vector<ht_elem::HTBaseWidget*> m_widgets;
    std::vector<ht_elem::HTBaseWidget*> m_pools[4];
    CScrollBarMotionListener* m_wheelListener = nullptr;
    bool m_warnedNoScrollBar = false;
};

}  // namespace gui_elements
