/** @file ListBoxRows.cpp The list box's row pool, item measuring, row layout, scrolling and row clicks. */
#include "gui/widgets/ListBoxGuiElement.h"

#include <algorithm>
#include <cmath>

#include "gui/GuiManager.h"
#include "gui/widgets/PictTextGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

namespace gui_elements {

namespace {

// Rows of every list take their short names from one counter, so that a row made again
// never meets the name of one still waiting for deletion.
int s_listRowCounter = 0;

// A pool of more rows than this is a height no screen has; the pool stops there.
constexpr int kListRowCapacityLimit = 4096;

}  // namespace

TextAreaGuiElement* CListBoxGuiElement::textAreaOf(GuiElement* row)
{
    if (!row) return nullptr;
    if (row->getTypeName() == TextAreaGuiElement::TypeName) return dynamic_cast<TextAreaGuiElement*>(row);
    if (row->getTypeName() == CPictTextGuiElement::TypeName) {
        auto* pict = dynamic_cast<CPictTextGuiElement*>(row);
        GuiElement* text = pict ? pict->getTextPart() : nullptr;
        if (text && text->getTypeName() == TextAreaGuiElement::TypeName) return dynamic_cast<TextAreaGuiElement*>(text);
    }
    return nullptr;
}

GuiElement* CListBoxGuiElement::getRowElement(int rowIndex) const
{
    if (rowIndex < 0 || size_t(rowIndex) >= m_rows.size()) return nullptr;
    return m_rows[size_t(rowIndex)];
}

int CListBoxGuiElement::rowPosition(const EventTarget* row) const
{
    if (!row) return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (static_cast<const EventTarget*>(m_rows[i]) == row) return int(i);
    return -1;
}

int CListBoxGuiElement::itemOfRow(int position) const
{
    if (position < 0) return -1;
    const long k = long(position) + m_top;
    return k < getItemCount() ? int(k) : -1;
}

// --- the pool

int CListBoxGuiElement::getRowCapacity()
{
    if (m_itemTemplate.empty()) return 0;
    const float H = getHeight();
    if (std::fabs(m_cachedHeight - H) < 0.001f) return m_cachedCapacity;
    m_cachedHeight = H;
    float r = 0;
    if (!m_rows.empty()) {
        r = m_rows.front()->getHeight();
    } else if (GuiManager* registry = GuiManager::instance()) {
        GuiElement* probe = registry->createChildElement(this, m_itemTemplate, std::string(),
                                                         std::to_string(s_listRowCounter++), this);
        if (probe) {
            r = probe->getHeight();
            registry->detachAndDestroyChild(probe, this);
        }
    }
    const float capacity = r > 0.001f ? std::trunc(H / r) : 0.0f;
    m_cachedCapacity = capacity > 0 ? int(std::min(capacity, float(kListRowCapacityLimit))) : 0;
    return m_cachedCapacity;
}

GuiElement* CListBoxGuiElement::makeRow()
{
    GuiManager* registry = GuiManager::instance();
    if (!registry) return nullptr;
    GuiElement* row =
        registry->createChildElement(this, m_itemTemplate, std::string(), std::to_string(s_listRowCounter++), this);
    if (!row) return nullptr;
    // The row takes the mouse as a whole; clicks reach its parts through the list.
    if (auto* container = dynamic_cast<GuiContainer*>(row)) container->setChildrenProcessEvents(false);
    row->addListener(static_cast<MouseListener*>(this));
    if (m_motion) row->addMotionListener(m_motion.get());
    if (TextAreaGuiElement* text = textAreaOf(row)) {
        text->setWordWrap(m_multistring);
        text->m_layoutPending = true;
        text->updateText();
        text->setIndention(m_indention);
    }
    return row;
}

void CListBoxGuiElement::ensureRows()
{
    if (isTemplate() || m_itemTemplate.empty()) return;
    const size_t n = size_t(getRowCapacity());
    if (m_rows.size() > n) removeRowsFrom(n);
    while (m_rows.size() < n) {
        GuiElement* row = makeRow();
        if (!row) break;
        m_rows.push_back(row);
    }
    if (m_itemsChanged && !m_rows.empty()) measureItems();
}

void CListBoxGuiElement::removeRowsFrom(size_t index)
{
    if (index >= m_rows.size()) return;
    const std::vector<GuiElement*> gone(m_rows.begin() + long(index), m_rows.end());
    m_rows.erase(m_rows.begin() + long(index), m_rows.end());
    GuiManager* registry = GuiManager::instance();
    for (GuiElement* row : gone) {
        if (row == m_hoveredRow) m_hoveredRow = nullptr;
        row->removeListener(static_cast<MouseListener*>(this));
        if (m_motion) row->removeMotionListener(m_motion.get());
        if (registry) registry->detachAndDestroyChild(row, this);
    }
}

void CListBoxGuiElement::measureItems()
{
    GuiElement* first = m_rows.front();
    TextAreaGuiElement* m = m_multistring ? textAreaOf(first) : nullptr;
    // Taken once: splitting below stretches the measuring row.
    const float rowHeight = first->getHeight();
    const bool pixels = getMetricsMode() == GMM_PIXELS;
    const float vw = viewportWidthF(), vh = viewportHeightF();
    const float W = getWidth();
    float splitWidth = 0;
    if (m && !m_canSelectItems) {
        const float barPixels = m_scrollBarPart ? m_scrollBarPart->getRelativeWidth() * vw : 0.0f;
        splitWidth = getRelativeWidth() * vw - barPixels - 15;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        CListBoxItem& item = m_items[i];
        if (m && m_canSelectItems) {
            float width = pixels ? W - 5 : (W - 5) * vw;
            float height = 0;
            m->layoutText(item.caption, width, height);
            item.height = pixels ? height : (vh > 0 ? height / vh : 0.0f);
        } else {
            item.height = rowHeight;
        }
        if (!m || m_canSelectItems) continue;
        m->setWidth(pixels ? splitWidth : (vw > 0 ? splitWidth / vw : 0.0f));
        m->setHeight(10000);
        m->setCaption(item.caption);
        m->updateText();
        const std::vector<std::wstring> lines = m->getTextRenderOp().lines;
        if (lines.size() <= 1) continue;
        item.caption = lines[0];
        std::vector<CListBoxItem> copies(lines.size() - 1, item);
        for (size_t l = 1; l < lines.size(); ++l) copies[l - 1].caption = lines[l];
        m_items.insert(m_items.begin() + long(i) + 1, copies.begin(), copies.end());
        ++m_itemsEpoch;
        i += copies.size();
    }
    if (m) m_minRowHeight = m->getCharHeight();
}

float CListBoxGuiElement::getTotalItemsHeight()
{
    ensureRows();
    if (m_rows.empty()) return 0;
    float total = 0;
    for (const CListBoxItem& item : m_items) total += item.height + m_interval;
    return total;
}

// --- layout

void CListBoxGuiElement::layoutRows()
{
    if (m_items.empty()) return;
    if (!m_motion && !isTemplate()) {
        m_motion = std::make_unique<CScrollBarMotionListener>();
        m_motion->setScrollBar(m_scrollBar);
        addMotionListener(m_motion.get());
        for (GuiElement* row : m_rows) row->addMotionListener(m_motion.get());
    }
    const float H = getHeight();
    if (s_forceLayout) {
        s_forceLayout = false;
    } else if (!hasFlag(GEF_VISIBLE) || H < 0.0001f) {
        return;
    }
    float a = getWidth();
    ensureRows();
    if (m_scrollBar) {
        if (m_alwaysScrollBar || m_top > 0 || getTotalItemsHeight() > H)
            m_scrollBar->show();
        else
            m_scrollBar->hide();
        if (m_scrollBar->isVisible()) a -= m_scrollBar->getWidth();
    }
    if (m_scrollPending) {
        scrollItemIntoView(m_scrollTarget);
        m_scrollPending = false;
    }
    const int count = getItemCount();
    m_top = std::clamp(m_top, 0, std::max(0, count - 1));
    for (int k = 0; k < m_top; ++k) m_items[size_t(k)].rowIndex = -1;
    const bool border = isBorderEnabled();
    const float L = border ? getLeftBorderSize() : 0, R = border ? getRightBorderSize() : 0;
    const float T = border ? getTopBorderSize() : 0, B = border ? getBottomBorderSize() : 0;
    float y = T;
    size_t used = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const long k = m_top + long(i);
        if (k >= count || y >= H) break;
        CListBoxItem& item = m_items[size_t(k)];
        float h = item.height;
        if (h > H - y) h = H - y - B;
        if (h < m_minRowHeight) break;
        m_last = int(k);
        GuiElement* row = m_rows[i];
        row->setWidth(a - L - R);
        row->setHeight(h);
        row->setPosition(L, y);
        item.rowIndex = int(i);
        applyItemToRow(item, row);
        if (item.selected) applySelectedLook(item, row);
        row->show();
        y += m_interval + row->getHeight();
        used = i + 1;
    }
    for (size_t k = size_t(m_top) + used; k < m_items.size(); ++k) m_items[k].rowIndex = -1;
    for (size_t i = used; i < m_rows.size(); ++i) m_rows[i]->hide();
    if (auto* chain = dynamic_cast<ActionListener*>(m_actionListeners.head())) chain->actionPerformed(nullptr);
    m_scrollPending = false;
}

void CListBoxGuiElement::scrollItemIntoView(int target)
{
    if (!validIndex(target) || m_rows.empty()) return;
    // Item 0 is in view exactly when the list shows from its start.
    if (target == 0) {
        m_top = 0;
        return;
    }
    if (m_top <= target && target <= m_last) return;
    const float H = getHeight();
    m_top = target;
    float s = 0;
    for (;;) {
        s += m_items[size_t(m_top)].height + m_interval;
        if (s > H) {
            // The item at top did not fit; a target taller than the list stays at the top.
            if (m_top < target) ++m_top;
            break;
        }
        if (--m_top <= 0) {
            m_top = 0;
            break;
        }
    }
}

void CListBoxGuiElement::layoutChildren()
{
    const float W = getWidth(), H = getHeight();
    if (H < 0.0001f) return;
    if (m_parent && !m_parent->isVisible()) return;
    if (!hasFlag(GEF_VISIBLE)) return;
    if (m_overlay && !m_overlay->isShown()) return;
    if (m_scrollBarPart) {
        m_scrollBarPart->setPosition(W - m_scrollBarPart->getWidth() - getRightBorderSize(), getTopBorderSize());
        m_scrollBarPart->setHeight(m_scrollBarHeight >= 0 ? m_scrollBarHeight
                                                         : H - getTopBorderSize() - getBottomBorderSize());
    }
    layoutRows();
    syncScrollBar();
}

bool CListBoxGuiElement::lastItemCutOff() const
{
    if (!m_multistring || !validIndex(m_last)) return false;
    const CListBoxItem& item = m_items[size_t(m_last)];
    GuiElement* row = getRowElement(item.rowIndex);
    return row && row->getTop() + item.height > getHeight();
}

void CListBoxGuiElement::getScrollRange(int& first, int& page, int& count)
{
    first = m_top;
    page = m_last - m_top + 1;
    count = std::max(page, getItemCount());
    if (lastItemCutOff()) ++count;
}

void CListBoxGuiElement::syncScrollBar()
{
    if (!m_scrollBar) return;
    int first = 0, page = 0, count = 0;
    getScrollRange(first, page, count);
    m_scrollBar->setScrollRange(uint32_t(std::max(first, 0)), uint32_t(std::max(page, 0)), uint32_t(std::max(count, 0)));
}

void CListBoxGuiElement::scrollChanged(ScrollEvent& event)
{
    // A position from outside the bar's range starts at the first item.
    const int p = std::max(event.scrollPosition, 0), g = event.pageSize, c = event.itemCount;
    if (g >= p && g >= c)
        m_top = 0;
    else if (c - g >= p)
        m_top = p;
    else if (lastItemCutOff())
        m_top = p;
    m_top = std::clamp(m_top, 0, std::max(0, getItemCount() - 1));
    layoutRows();
    syncScrollBar();
}

// --- rows and the mouse

void CListBoxGuiElement::mousePressed(MouseEvent& event)
{
    // The second press of a double click chooses at once.
    if (event.button == 0 && event.parameter == 2) mouseClicked(event);
    event.consumed = true;
}

void CListBoxGuiElement::mouseClicked(MouseEvent& event)
{
    EventTarget* source = event.source;
    if (m_hoveredRow) {
        const int k = itemOfRow(rowPosition(m_hoveredRow));
        // A hovered row whose item went away is simply forgotten.
        if (k >= 0) applyItemToRow(m_items[size_t(k)], m_hoveredRow);
        m_hoveredRow = nullptr;
    }
    if (m_canSelectItems) {
        for (int k = m_top; k < getItemCount() && m_items[size_t(k)].rowIndex != -1; ++k) {
            GuiElement* row = getRowElement(m_items[size_t(k)].rowIndex);
            if (row && static_cast<EventTarget*>(row) == source) {
                chooseItem(0, k, event.button);
                break;
            }
        }
    }
    if (auto* chain = dynamic_cast<MouseListener*>(m_mouseListeners.head())) {
        event.source = static_cast<MouseTarget*>(this);
        chain->mouseClicked(event);
    }
    // The row may have gone with the choice's listeners.
    const int position = rowPosition(source);
    GuiElement* row = position >= 0 ? m_rows[size_t(position)] : nullptr;
    if (row) {
        ActionEvent action(GE_ACTION_PERFORMED);
        action.modifiers = event.modifiers;
        action.parameter = 1;
        GuiElement* target = nullptr;
        if (auto* container = dynamic_cast<GuiContainer*>(row)) {
            for (GuiElement* child : std::vector<GuiElement*>(container->getChildren())) {
                target = child->findElementAt(event.position[0], event.position[1], false);
                if (target) break;
            }
        } else {
            target = row;
        }
        if (target) {
            action.source = static_cast<ActionTarget*>(target);
            if (auto* chain = dynamic_cast<ActionListener*>(target->actionListeners().head()))
                chain->actionPerformed(&action);
        }
    }
    event.consumed = true;
}

void CListBoxGuiElement::mouseEntered(MouseEvent& event)
{
    if (!m_hoverHighlight) return;
    if (!m_hoveredRow && validIndex(m_selectedIndex)) {
        if (GuiElement* row = getItemElement(m_selectedIndex)) applyItemToRow(m_items[size_t(m_selectedIndex)], row);
    }
    const int position = rowPosition(event.source);
    const int k = itemOfRow(position);
    if (k < 0) return;
    GuiElement* entered = m_rows[size_t(position)];
    CListBoxItem& item = m_items[size_t(k)];
    if (!m_selectColourSet) m_selectColour = item.colour;
    applySelectedLook(item, entered);
    if (m_hoveredRow && m_hoveredRow != entered) {
        const int old = itemOfRow(rowPosition(m_hoveredRow));
        if (old >= 0) applyItemToRow(m_items[size_t(old)], m_hoveredRow);
    }
    m_hoveredRow = entered;
}

void CListBoxGuiElement::refreshSelectionLook()
{
    if (!m_hoveredRow || getItemElement(m_selectedIndex) == m_hoveredRow) return;
    const int k = itemOfRow(rowPosition(m_hoveredRow));
    if (k < 0) {
        // Its item went away: nothing to give back.
        m_hoveredRow = nullptr;
        return;
    }
    applyItemToRow(m_items[size_t(k)], m_hoveredRow);
    m_hoveredRow = nullptr;
    chooseItem(0, m_selectedIndex, 0);
}

void CListBoxGuiElement::applyItemToRow(const CListBoxItem& item, GuiElement* row)
{
    if (!row) return;
    row->setCaption(item.caption);
    row->setColour(item.colour);
    row->setMaterialName(item.material);
    if (row->getTypeName() == CPictTextGuiElement::TypeName) {
        if (auto* pict = dynamic_cast<CPictTextGuiElement*>(row)) pict->setPictureMaterial(item.pictureMaterial);
    }
    row->setToolTip(item.toolTip);
}

void CListBoxGuiElement::storeRowToItem(GuiElement* row, CListBoxItem& item)
{
    if (!row) return;
    item.colour = row->getColour();
    item.material = row->getMaterialName();
    item.caption = row->getCaption();
    if (row->getTypeName() == CPictTextGuiElement::TypeName) {
        if (auto* pict = dynamic_cast<CPictTextGuiElement*>(row)) item.pictureMaterial = pict->getPictureMaterial();
    }
    item.toolTip = row->getToolTip();
}

// --- the scroll bar part

void CListBoxGuiElement::setScrollBarTemplate(const std::string& name)
{
    m_scrollBarTemplate = name;
    GuiManager* registry = GuiManager::instance();
    if (m_scrollBarPart) {
        if (m_scrollBar) m_scrollBar->removeListener(static_cast<ScrollListener*>(this));
        if (registry) registry->detachAndDestroyChild(m_scrollBarPart, this);
        m_scrollBarPart = nullptr;
        m_scrollBar = nullptr;
    }
    if (!registry || name.empty()) return;
    m_scrollBarPart = registry->createChildElement(this, name, std::string(), "ScrollBar", this);
    m_scrollBar = dynamic_cast<ScrollBarGuiElement*>(m_scrollBarPart);
    if (isTemplate() || !m_scrollBar) return;
    m_scrollBar->addListener(static_cast<ScrollListener*>(this));
    if (m_motion) m_motion->setScrollBar(m_scrollBar);
    relayout();
}

}  // namespace gui_elements
