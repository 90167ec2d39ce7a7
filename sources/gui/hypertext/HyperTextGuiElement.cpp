/** @file HyperTextGuiElement.cpp Filling, flowing, scrolling and the links of the hyper-text panel. */
#include "gui/hypertext/HyperTextGuiElement.h"

#include <cmath>

#include "core/diag/LogStream.h"
#include "gui/GuiManager.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Text.h"

namespace gui_elements {

using ht_elem::HTBaseWidget;
using ht_elem::HTCarretReturnWidget;
using ht_elem::HTPicWidget;
using ht_elem::HTTabWidget;
using ht_elem::HTTextWidget;

namespace {

// One scroll step stands for this much content.
constexpr float kHtUnitsPerStep = 10.0f;
// A flow position this close to the line start counts as the start.
constexpr float kHtStartEpsilon = 0.001f;

// Zero, negative and NaN input all give 0, so the results can be cast to uint32_t; 3.9 gives 3.
int htTruncate(float v) { return v > 0 ? int(std::trunc(v)) : 0; }

// A no-break space ends a word just as a blank does, so a line may wrap after it. Tabs and
// newlines do not separate.
bool htIsWordSeparator(wchar_t c) { return c == L' ' || c == 0xA0; }

/// True when the text is one word as the split cuts them: no separator before its last character.
bool isOneWord(const std::wstring& text)
{
    // An empty run is no word: it goes through the split, which yields nothing, and so drops out
    // of the flow.
    if (text.empty()) return false;
    // The last character is left out because a split word carries its own separator: "gold "
    // counts as one word, "a b" and " a" do not.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (htIsWordSeparator(text[i])) return false;
    return true;
}

}  // namespace

HyperTextGuiElement::HyperTextGuiElement(const std::string& name) : CContainerHelper<BorderPanelGuiElement>(name)
{
    setTypeName(TypeName);
    if (createParamTable(TypeName)) addBaseParameters();
    m_widgets.reserve(200);
    const size_t room[4] = {100, 20, 10, 20};
    for (int i = 0; i < 4; ++i) m_pools[i].reserve(room[i]);
}

HyperTextGuiElement::~HyperTextGuiElement()
{
    // Normally destroyChildren has run; an element deleted without it still frees its widgets.
    for (HTBaseWidget* w : m_widgets) deleteWidget(w);
    // Active and pooled widgets are disjoint, since a widget leaves m_widgets when it is recycled,
    // so none is deleted twice.
    for (auto& pool : m_pools)
        for (HTBaseWidget* w : pool) deleteWidget(w);
    // Deleted after the widgets because deleteWidget still detaches it from their elements. After
    // destroyChildren it is null and this does nothing.
    delete m_wheelListener;
}

void HyperTextGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using H = HyperTextGuiElement;
    // The accessors are static because addParameter receives their addresses, which must stay
    // valid after this call.
    static const CCmdString<H> bar(&H::getScrollBarTemplate, &H::setScrollBar);
    static const CCmdString<H> hCentre(&H::getHCenteringText, &H::setHCenteringText);
    static const CCmdString<H> vCentre(&H::getVCenteringText, &H::setVCenteringText);
    addParameter(t, {"scroll_bar", "The template name of the scroll bar element to be used to show.", PT_STRING}, &bar);
    addParameter(t, {"h_centering_enabled", "", PT_STRING}, &hCentre);
    addParameter(t, {"v_centering_enabled", "", PT_STRING}, &vCentre);
}

// --- widgets

template <class W>
W* HyperTextGuiElement::takeWidget(ht_elem::HTWidgetKind kind)
{
    // The cast below relies on recycleWidget filing widgets by kind(), so W must be the class of
    // that kind. A reused widget still has the state of its last use, and the caller has to set
    // every field that matters.
    std::vector<HTBaseWidget*>& pool = m_pools[kind];
    if (pool.empty()) return new W();
    auto* w = static_cast<W*>(pool.back());
    pool.pop_back();
    return w;
}

HTTextWidget* HyperTextGuiElement::addText(const std::string& name, const std::wstring& text, const std::string& font,
                                           const std::string& reference, uint32_t colour, int indent,
                                           const std::string& shadow)
{
    if (text.empty()) return nullptr;
    auto* w = takeWidget<HTTextWidget>(ht_elem::HTK_TEXT);
    w->init(name, text, font.empty() ? DefaultFont : font, reference, colour, indent, shadow, this, this);
    m_widgets.push_back(w);
    return w;
}

HTPicWidget* HyperTextGuiElement::addPicture(const std::string& name, const std::string& material,
                                             const std::string& reference, int width, int height)
{
    auto* w = takeWidget<HTPicWidget>(ht_elem::HTK_PICTURE);
    // init does not touch the shifts, so a pooled picture would otherwise keep the offsets of its
    // last use.
    w->shiftX = w->shiftY = 0;
    w->init(name, material, reference, width, height, this, this);
    m_widgets.push_back(w);
    return w;
}

HTTabWidget* HyperTextGuiElement::addTab(int width)
{
    auto* w = takeWidget<HTTabWidget>(ht_elem::HTK_TAB);
    w->width = w->tabOffset = float(width);
    // A tab has no element whose parent it could ask for the line width; its advance reads the
    // width from the owner.
    w->owner = this;
    m_widgets.push_back(w);
    return w;
}

HTCarretReturnWidget* HyperTextGuiElement::addLineBreak()
{
    auto* w = takeWidget<HTCarretReturnWidget>(ht_elem::HTK_LINE_BREAK);
    m_widgets.push_back(w);
    return w;
}

HTBaseWidget* HyperTextGuiElement::findWidget(const std::string& name) const
{
    // The first match in flow order wins. updateLayout renames each text widget to its own word
    // and clears the names of the others, so names given by the caller work only until the next
    // layout.
    for (HTBaseWidget* w : m_widgets)
        if (w->name == name) return w;
    return nullptr;
}

void HyperTextGuiElement::setWidgetText(const std::string& name, const std::wstring& text,
                                        const std::string& reference, bool clearName)
{
    // An unknown name, or a first match that is not text, changes nothing.
    auto* w = dynamic_cast<HTTextWidget*>(findWidget(name));
    if (!w) return;
    w->setText(text);
    if (!reference.empty()) w->setReference(reference);
    if (clearName) w->name.clear();
}

void HyperTextGuiElement::clear()
{
    // The lines only point at widgets, so they go before the widgets are handed back and reused.
    m_lines.clear();
    for (HTBaseWidget* w : m_widgets) {
        if (w->element) w->element->setToolTip(std::wstring());
        recycleWidget(w);
    }
    m_widgets.clear();
}

void HyperTextGuiElement::recycleWidget(HTBaseWidget* w)
{
    if (w->element) {
        // Layout adds the wheel listener again when the widget is next used. The element stays a
        // hidden child of the view, so reuse needs no new one. The caller must take the widget out
        // of m_widgets.
        if (m_wheelListener) w->element->removeMotionListener(m_wheelListener);
        w->element->hide();
    }
    m_pools[w->kind()].push_back(w);
}

void HyperTextGuiElement::deleteWidget(HTBaseWidget* w)
{
    if (w->element) {
        if (m_wheelListener) w->element->removeMotionListener(m_wheelListener);
        // The panel lets go of the child before the widget's destructor destroys the element, so
        // no pointer to it stays in the child list. The caller drops its own pointer to the
        // widget.
        removeChild(w->element->getName());
    }
    delete w;  // destroys the element through the registry
}

void HyperTextGuiElement::destroyChildren()
{
    // The widgets go first: deleting them needs the wheel listener, and their elements must have
    // left the child list before the container destroys what remains in it.
    for (HTBaseWidget* w : m_widgets) deleteWidget(w);
    m_widgets.clear();
    for (auto& pool : m_pools) {
        for (HTBaseWidget* w : pool) deleteWidget(w);
        pool.clear();
    }
    m_lines.clear();
    if (m_scrollBar) {
        m_scrollBar->ScrollTarget::removeListener(static_cast<ScrollListener*>(this));
        m_scrollBar = nullptr;  // a child: the container's destroyChildren destroys it
    }
    if (m_wheelListener) {
        m_wheelListener->setScrollBar(nullptr);
        removeMotionListener(m_wheelListener);
        delete m_wheelListener;
        m_wheelListener = nullptr;
    }
    BorderPanelGuiElement::destroyChildren();
}

// --- scroll bar

void HyperTextGuiElement::setScrollBar(const std::string& templateName)
{
    m_scrollBarTemplate = templateName;
    // A template only remembers the name; the bar itself is made for real instances.
    if (isTemplate()) return;
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    if (!m_wheelListener) {
        m_wheelListener = new CScrollBarMotionListener();
        addMotionListener(m_wheelListener);
    }
    if (m_scrollBar) {
        m_scrollBar->ScrollTarget::removeListener(static_cast<ScrollListener*>(this));
        // Both links to the old bar are cut before it is destroyed, so that neither the wheel
        // listener nor this view is left tied to a dead element. The wheel listener itself is kept
        // for the new bar.
        m_wheelListener->setScrollBar(nullptr);
        registry->detachAndDestroyChild(m_scrollBar, this);
        m_scrollBar = nullptr;
    }
    GuiElement* made = registry->createChildElement(this, templateName, std::string(), "ScrollBarHT", this);
    m_scrollBar = dynamic_cast<ScrollBarGuiElement*>(made);
    if (!m_scrollBar) {
        // An element of another type is of no use here and is destroyed again; the view then
        // carries on without a bar.
        if (made) registry->detachAndDestroyChild(made, this);
        return;
    }
    m_scrollBar->ScrollTarget::addListener(static_cast<ScrollListener*>(this));
    const float b = m_scrollBar->getWidth();
    m_scrollBar->setMetricsMode(GMM_PIXELS);
    m_scrollBar->setPosition(getWidth() - b, 0);
    m_scrollBar->setDimensions(b, getHeight());
    m_wheelListener->setScrollBar(m_scrollBar);
    // Stays hidden until updateLayout finds that it is needed.
    m_scrollBar->hide();
}

bool HyperTextGuiElement::scrollBarShown() const { return m_scrollBar && m_scrollBar->hasFlag(GEF_VISIBLE); }

// --- layout

void HyperTextGuiElement::splitIntoWords(HTTextWidget* run, std::vector<HTBaseWidget*>& out)
{
    const std::wstring& text = run->text;
    std::wstring word;
    // "Pay 300 gold" becomes "Pay ", "300 " and "gold". Two blanks in a row give a word that is a
    // lone blank, so no width is lost.
    for (size_t i = 0; i < text.size(); ++i) {
        word += text[i];
        // The separator stays with the word before it.
        const bool ends = htIsWordSeparator(text[i]) || i + 1 == text.size();
        if (!ends) continue;
        auto* w = takeWidget<HTTextWidget>(ht_elem::HTK_TEXT);
        // Every word takes over the reference, which lets linkHover light up the whole link, and
        // the indent, which counts only at a line start and so also applies to wrapped lines.
        w->init(plat::wideToUtf8(word), word, run->font, run->getReference(), run->colour, run->indent, run->shadow,
                this, this);
        if (w->element) {
            if (m_wheelListener) w->element->addMotionListener(m_wheelListener);
            if (run->element) w->element->setToolTip(run->element->getToolTip());
        }
        out.push_back(w);
        word.clear();
    }
}

void HyperTextGuiElement::updateLayout(bool allowScrollBar)
{
    std::vector<HTBaseWidget*> words;
    words.reserve(std::max<size_t>(100, m_widgets.size()));
    for (HTBaseWidget* w : m_widgets) {
        if (auto* run = dynamic_cast<HTTextWidget*>(w)) {
            // The element's caption may have been changed directly, so it is taken as the current
            // text.
            if (run->element) run->text = run->element->getCaption();
            if (isOneWord(run->text)) {
                // A word splits into itself: it keeps its widget, element and measure.
                run->name = plat::wideToUtf8(run->text);
                if (m_wheelListener && run->element) run->element->addMotionListener(m_wheelListener);
                words.push_back(run);
                continue;
            }
            splitIntoWords(run, words);
            // Recycled only after the split. Earlier, takeWidget could hand out this same widget
            // as the first word and overwrite the text still being read.
            recycleWidget(run);
        } else {
            w->name.clear();
            words.push_back(w);
        }
    }
    m_widgets.swap(words);

    // The full width is kept to be restored below. The first flow at that width finds
    // contentHeight, which decides on the bar; it is skipped when the bar shows in any case, since
    // the narrower flow replaces it.
    const float width = getWidth(), height = getHeight();
    // Without a scroll bar the view flows once, shows what fits and hides the rest.
    if (!alwaysShowScrollBar || !m_scrollBar) reflow();
    if (!m_scrollBar && allowScrollBar && height < contentHeight && !m_warnedNoScrollBar) {
        m_warnedNoScrollBar = true;
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "gui_elements::HyperTextGuiElement::updateLayout: \"" << getName()
            << "\" has no scroll bar; the lines past its height are hidden";
        OCC::LogStream::endl(log);
    }
    float verticalOffset = 0;
    if (m_scrollBar && (alwaysShowScrollBar || (allowScrollBar && height < contentHeight))) {
        // The bar was placed at the right edge the view had when it got it, which is a template's size when the
        // view's own size comes after: it goes to the edge the view has now.
        m_scrollBar->setPosition(width - m_scrollBar->getWidth(), 0);
        m_scrollBar->setDimensions(m_scrollBar->getWidth(), height);
        m_scrollBar->show();
        // The view is narrowed for the second flow because reflow and the widgets' advance read
        // its width; lines then wrap short of the bar.
        setWidth(width - m_scrollBar->getWidth());
        reflow();
    } else {
        if (m_scrollBar) m_scrollBar->hide();
        if (m_vCentering) verticalOffset = (height - contentHeight) * 0.5f;
    }
    // Restored before placing, because lineIndentForCentring takes off the width of a visible bar
    // itself.
    setWidth(width);

    float top = 0;
    for (const HTLine& line : m_lines) {
        // The test is strict: in a view 100 high, a line of 20 at top 80 is hidden. top grows for
        // hidden lines too, so all lines after the first hidden one are hidden as well.
        if (top + line.height < height)
            placeLine(line, top, verticalOffset);
        else
            hideLine(line);
        top += line.height;
    }

    if (scrollToEnd && m_scrollBar) {
        // One step per 10 units past the view: height 100 and contentHeight 240 give a = 114 and p
        // = 14. When the content is shorter than the view, a falls below height and p is 0.
        const float a = height + (contentHeight - height) * 0.1f;
        const uint32_t p = height <= a ? uint32_t(htTruncate(a - height)) : 0;
        m_scrollBar->setScrollPosition(p);
        m_scrollBar->scrollToItem(p);
    }
}

void HyperTextGuiElement::reflow()
{
    m_lines.clear();
    // x, y and h are the flow position and line height that the widgets update; u follows the
    // width used on the line, and t sums the heights of finished lines.
    float x = 0, y = 0, h = 0, u = 0, t = 0;
    const float viewWidth = getWidth();
    HTLine line;
    line.widgets.reserve(15);
    for (HTBaseWidget* w : m_widgets) {
        bool brk = true;
        // Testing the width first matters for the height: advance raises h to the widget's height
        // even when it asks for a break, which would stretch a line the widget does not join.
        if (w->width + u < viewWidth) brk = w->advance(x, y, h);
        if (brk) {
            // The break comes before w: it overflows the line or its own advance asked for one.
            line.height = h;
            t += h;
            m_lines.push_back(std::move(line));
            line = HTLine();
            line.widgets.reserve(15);
            u = 0;
            x = 0;
            h = 0;
            // The result is ignored, so a widget wider than the view is still put on the new line
            // and the loop moves on. For a line break this second call gives the new line its
            // minimum height, so two breaks in a row leave an empty line.
            w->advance(x, y, h);
        }
        line.widgets.push_back(w);
        auto* text = dynamic_cast<HTTextWidget*>(w);
        // The indent counts once, at the line start: indent 10 and widths 40 and 30 give 50, then
        // 80. placeLine and lineIndentForCentring must follow the same rule.
        u = (u <= kHtStartEpsilon && text ? float(text->indent) : u) + w->width;
    }
    line.height = h;
    t += h;
    m_lines.push_back(std::move(line));
    // The two extra heights let the last lines be reached. Ten lines of 20 in a view of 100 give
    // 240, so 14 steps past the view; offset 140 hides six lines and the last four fit. With the
    // bare 200, offset 100 would leave lines nine and ten hidden.
    contentHeight = t + 2 * h;

    if (!m_scrollBar) return;
    const float height = getHeight();
    const uint32_t H = uint32_t(htTruncate(height));
    const uint32_t steps =
        m_widgets.empty() ? H : std::max<uint32_t>(H, uint32_t(htTruncate(height + (contentHeight - height) * 0.1f)));
    m_scrollBar->setScrollRange(0, H, steps);
}

float HyperTextGuiElement::lineIndentForCentring(const HTLine& line) const
{
    if (!m_hCentering) return 0;
    float s = 0;
    for (const HTBaseWidget* w : line.widgets) {
        if (s <= kHtStartEpsilon)
            if (auto* text = dynamic_cast<const HTTextWidget*>(w)) s += float(text->indent);
        s += w->width;
    }
    // With a width of 200, a visible bar of 20 and a line of 100, the indent is (180 - 100) / 2 =
    // 40. A line wider than the room starts at 0.
    float a = getWidth();
    if (scrollBarShown()) a -= m_scrollBar->getWidth();
    return std::max((a - s) * 0.5f, 0.0f);
}

void HyperTextGuiElement::placeLine(const HTLine& line, float top, float verticalOffset)
{
    const float c = lineIndentForCentring(line);
    float x = 0;
    for (HTBaseWidget* w : line.widgets) {
        if (x <= kHtStartEpsilon)
            if (auto* text = dynamic_cast<HTTextWidget*>(w)) x += float(text->indent);
        if (w->element) {
            // Widgets sit on the bottom of their line.
            w->element->setPosition(x + c + w->shiftX, top + verticalOffset + line.height - w->height + w->shiftY);
            w->show();
        }
        x += w->width;
    }
}

void HyperTextGuiElement::hideLine(const HTLine& line)
{
    for (HTBaseWidget* w : line.widgets)
        if (w->element) w->hide();
}

void HyperTextGuiElement::scrollChanged(ScrollEvent& event)
{
    if (!m_scrollBar) return;
    const int32_t p = std::max(event.scrollPosition, 0);
    m_scrollBar->setScrollPosition(uint32_t(p));
    // Scrolling moves by whole lines: at p = 3 the offset is 30, so with lines of 20 the first
    // ends at 20 and is hidden, while the second ends at 40 and is placed at the top.
    const float offset = float(p) * kHtUnitsPerStep;
    const float height = getHeight();
    float c = 0, placed = 0;
    for (const HTLine& line : m_lines) {
        c += line.height;
        if (c < offset) {
            hideLine(line);
        } else if (placed + line.height < height) {
            placeLine(line, placed, 0);
            placed += line.height;
        } else {
            hideLine(line);
        }
    }
}

// --- links

HTBaseWidget* HyperTextGuiElement::widgetOfEventSource(const GuiEvent& event) const
{
    if (!event.source) return nullptr;
    for (HTBaseWidget* w : m_widgets)
        if (w->element && static_cast<EventTarget*>(w->element) == event.source) return w;
    return nullptr;
}

void HyperTextGuiElement::mouseClicked(MouseEvent& event)
{
    HTBaseWidget* w = widgetOfEventSource(event);
    if (!w) return;
    ActionEvent action(GE_ACTION_PERFORMED);
    action.source = static_cast<ActionTarget*>(this);
    action.command = w->getReference();
    action.parameter = 1;
    // Only the listener at the head of the list gets the action.
    if (auto* listener = dynamic_cast<ActionListener*>(actionListeners().head())) listener->actionPerformed(&action);
}

void HyperTextGuiElement::linkHover(MouseEvent& event, bool entering)
{
    HTBaseWidget* w = widgetOfEventSource(event);
    if (!w || w->getReference().empty()) return;
    // Words belong to the same link when their references are equal, so separate links with one
    // reference light up together. Pictures keep their look.
    const std::string reference = w->getReference();
    for (HTBaseWidget* other : m_widgets)
        if (auto* text = dynamic_cast<HTTextWidget*>(other))
            if (text->getReference() == reference) text->setHighlight(entering);
    // The view's own mouse listeners learn which link the pointer is over.
    MouseEvent told(entering ? GE_MOUSE_ENTERED : GE_MOUSE_EXITED, 0);
    for (int i = 0; i < 3; ++i) {
        told.position[i] = event.position[i];
        told.movement[i] = event.movement[i];
    }
    told.parameter = event.parameter;
    told.text = reference;
    // The source is the view, not the word. If the event comes back to linkHover, it matches no
    // widget and ends there.
    told.source = static_cast<MouseTarget*>(this);
    processEvent(told);
    event.consumed = true;
}

}  // namespace gui_elements
