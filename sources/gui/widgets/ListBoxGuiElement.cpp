/** @file ListBoxGuiElement.cpp List box items, selection and its events, and the list's parameters. */
#include "gui/widgets/ListBoxGuiElement.h"

#include <algorithm>
#include <cmath>

#include "core/attr/XmlValues.h"
#include "core/text/StringUtils.h"
#include "gui/GuiManager.h"

namespace gui_elements {

// Keeps the items in m_items apart from the row elements that show them; an item's rowIndex links
// the two, and an item without a row is handled through a null row pointer. Inserting and removing
// items moves m_selectedIndex and m_rangeEnd along and raises m_itemsEpoch. selectItem and
// chooseItem change the selection through clearSelection, addToSelection and removeFromSelection,
// then report the choice with fireItemAction. A deselection sends its event in the middle of such
// an operation, so indices are checked again afterwards and no item reference is used across an
// event. Scripts reach the same state through the text parameters.
CListBoxGuiElement::CListBoxGuiElement(const std::string& name) : CContainerHelper<BorderPanelGuiElement>(name)
{
    setTypeName(TypeName);
    if (createParamTable("CListBoxGuiElement")) addBaseParameters();
    setBorderEnabled(false);
}

CListBoxGuiElement::~CListBoxGuiElement()
{
    // The flag belongs to a layout this list asked for; a list that is gone asks nothing.
    s_forceLayout = false;
    m_motion.reset();
}

void CListBoxGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using P = CListBoxGuiElement;
    // The commands are static because the parameter table is given their addresses and outlives
    // this call.
    static const CCmdString<P> scrollBar(&P::getScrollBarTemplate, &P::setScrollBarTemplate);
    static const CCmdString<P> itemList(&P::getItemList, &P::setItemList);
    static const CCmdString<P> itemElement(&P::getItemTemplate, &P::setItemTemplate);
    static const CCmdString<P> itemMaterial(&P::getItemMaterialName, &P::setItemMaterialName);
    static const CCmdString<P> selectMaterial(&P::getSelectMaterial, &P::setSelectMaterial);
    static const CCmdString<P> selectColour(&P::getSelectColourText, &P::setSelectColour);
    static const CCmdString<P> always(&P::getAlwaysScrollBarText, &P::setAlwaysScrollBarText);
    static const CCmdString<P> multistring(&P::getMultistringText, &P::setMultistringText);
    static const CCmdString<P> canSelect(&P::getCanSelectItemsText, &P::setCanSelectItemsText);
    static const CCmdFloat<P> interval(&P::getInterval, &P::setInterval);
    static const CCmdFloat<P> indention(&P::getIndentionValue, &P::setIndention);
    static const CCmdFloat<P> scrollBarHeight(&P::getScrollBarHeight, &P::setScrollBarHeight);
    addParameter(t, {"scroll_bar", "The template name of the scroll bar element to be used to show.", PT_STRING},
                 &scrollBar);
    addParameter(t, {"item_list", "The list of the items separated by spaces.", PT_STRING}, &itemList);
    addParameter(t, {"item_element", "Template for list item gui element.", PT_STRING}, &itemElement);
    addParameter(t, {"item_material", "Material name for display ordinal item.", PT_STRING}, &itemMaterial);
    addParameter(t, {"select_item_material", "Material name for selected item.", PT_STRING}, &selectMaterial);
    addParameter(t, {"select_item_colour", "Colour value for selected item.", PT_STRING}, &selectColour);
    addParameter(t, {"always_scrollbar", "Always show the scroll bar.", PT_STRING}, &always);
    addParameter(t, {"multistring", "Show multistring", PT_STRING}, &multistring);
    addParameter(t, {"can_select_items", "Set can we select items or no", PT_STRING}, &canSelect);
    addParameter(t, {"interval", "", PT_REAL}, &interval);
    addParameter(t, {"indention", "", PT_REAL}, &indention);
    addParameter(t, {"scrollbar_height", "", PT_REAL}, &scrollBarHeight);
}

void CListBoxGuiElement::destroyChildren()
{
    // Items and rows go first, and the list leaves the scroll bar's listeners before the bar is
    // destroyed. The base class comes last, when the list's own pointers are already null.
    clear();
    m_motion.reset();
    if (m_scrollBarPart) {
        // m_scrollBar is null when the template produced a part of another type; that part is
        // still destroyed through m_scrollBarPart.
        if (m_scrollBar) m_scrollBar->removeListener(static_cast<ScrollListener*>(this));
        if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(m_scrollBarPart, this);
    }
    m_scrollBar = nullptr;
    m_scrollBarPart = nullptr;
    GuiContainer::destroyChildren();
}

void CListBoxGuiElement::targetDestroyed(EventTarget* target)
{
    // A row or the scroll bar destroyed by someone else leaves the list's references.
    if (m_scrollBar && static_cast<EventTarget*>(static_cast<GuiElement*>(m_scrollBar)) == target) {
        m_scrollBar = nullptr;
        m_scrollBarPart = nullptr;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (static_cast<EventTarget*>(m_rows[i]) != target) continue;
        if (m_hoveredRow == m_rows[i]) m_hoveredRow = nullptr;
        m_rows.erase(m_rows.begin() + long(i));
        // A height of -1 marks the cached value as stale, since the pool now has one row fewer.
        m_cachedHeight = -1;
        break;
    }
}

// --- items

int CListBoxGuiElement::addItem(const std::wstring& caption, int position, const std::wstring& toolTip)
{
    return addPictureItem(caption, std::string(), position, toolTip);
}

int CListBoxGuiElement::addPictureItem(const std::wstring& caption, const std::string& pictureMaterial, int position,
                                       const std::wstring& toolTip)
{
    CListBoxItem item;
    item.caption = caption;
    item.toolTip = toolTip;
    item.pictureMaterial = pictureMaterial;
    item.material = m_itemMaterial;
    item.colour = m_itemColour;
    // The default position of -1 is not a valid index, so it appends, as does a position equal to
    // the item count.
    if (validIndex(position)) {
        m_items.insert(m_items.begin() + position, item);
        // The selection stays with its items.
        if (m_selectedIndex >= position) ++m_selectedIndex;
        // With item 2 selected, an insert at 1 or at 2 moves the selection to 3, while an insert
        // at 3 leaves it at 2. An index of -1 stays -1, because position is at least 0 here.
        if (m_rangeEnd >= position) ++m_rangeEnd;
    } else {
        m_items.push_back(item);
    }
    // removeItem compares this count before and after its deselection event to notice that a
    // listener has changed the list.
    ++m_itemsEpoch;
    m_itemsChanged = true;
    invalidate();
    return getItemCount() - 1;
}

int CListBoxGuiElement::addTextLines(const std::string& text)
{
    const std::wstring wide = StringToWString(text);
    size_t start = 0;
    // The text "a\n\nb" gives the items a and b: the empty middle line has end equal to start and
    // is skipped. After the last line, end is the text's size, so start passes it and the loop
    // stops.
    while (start <= wide.size()) {
        size_t end = wide.find(L'\n', start);
        if (end == std::wstring::npos) end = wide.size();
        if (end > start) addItem(wide.substr(start, end - start), -1, std::wstring());
        start = end + 1;
    }
    return getItemCount() - 1;
}

// Expects the index of an item already erased. Removing item 1 turns a selected index of 3 into 2
// and a range end of 1 into -1; smaller indices stay as they are.
void CListBoxGuiElement::shiftIndicesAfterRemoval(int index)
{
    for (int* slot : {&m_selectedIndex, &m_rangeEnd}) {
        if (*slot == index)
            *slot = -1;
        else if (*slot > index)
            --*slot;
    }
}

void CListBoxGuiElement::removeItem(int index)
{
    if (!validIndex(index)) return;
    const unsigned epoch = m_itemsEpoch;
    // Deselects while the item still exists, so that the event can carry the name of its row.
    removeFromSelection(index);
    // A listener of the deselection changed the list: the index may name another item now.
    if (epoch != m_itemsEpoch || !validIndex(index)) return;
    if (m_top > 0 && index >= m_top) --m_top;
    m_items.erase(m_items.begin() + index);
    ++m_itemsEpoch;
    shiftIndicesAfterRemoval(index);
    if (m_items.empty()) clear();
    invalidate();
}

// Does not go through removeFromSelection, so the selected items are dropped here without a
// deselection event for each.
void CListBoxGuiElement::clear()
{
    m_selectedIndex = m_rangeEnd = -1;
    m_top = m_last = 0;
    m_items.clear();
    ++m_itemsEpoch;
    m_hoveredRow = nullptr;
    removeRowsFrom(0);
}

std::wstring CListBoxGuiElement::getItemCaption(int index) const
{
    return validIndex(index) ? m_items[size_t(index)].caption : std::wstring();
}

void CListBoxGuiElement::setItemCaption(int index, const std::wstring& text)
{
    if (!validIndex(index)) return;
    m_items[size_t(index)].caption = text;
    // An item without a row only stores the caption; a shown one updates its row at once.
    if (GuiElement* row = getItemElement(index)) row->setCaption(text);
}

std::string CListBoxGuiElement::getItemMaterial(int index) const
{
    return validIndex(index) ? m_items[size_t(index)].material : m_itemMaterial;
}

int CListBoxGuiElement::getItemUserData(int index) const
{
    return validIndex(index) ? m_items[size_t(index)].userData : 0;
}

void CListBoxGuiElement::setItemUserData(int index, int number)
{
    if (validIndex(index)) m_items[size_t(index)].userData = number;
}

void CListBoxGuiElement::setItemColour(int index, const Colour& colour)
{
    if (!validIndex(index)) return;
    m_items[size_t(index)].colour = colour;
    GuiElement* row = getItemElement(index);
    // The row of the item at m_selectedIndex keeps its selected look; the new colour is only
    // stored in the item.
    if (row && index != m_selectedIndex) row->setColour(colour);
}

void CListBoxGuiElement::setItemSelectColour(int index, const Colour& colour)
{
    if (!validIndex(index)) return;
    // Only stores the colour: a row takes it when applySelectedLook next runs for this item.
    m_items[size_t(index)].ownSelectColourSet = true;
    m_items[size_t(index)].ownSelectColour = colour;
}

GuiElement* CListBoxGuiElement::getItemElement(int index) const
{
    return validIndex(index) ? getRowElement(m_items[size_t(index)].rowIndex) : nullptr;
}

// --- selection

void CListBoxGuiElement::fireItemAction(GuiElement* row, int value)
{
    auto* chain = dynamic_cast<ActionListener*>(m_actionListeners.head());
    if (!chain) return;
    ActionEvent event(GE_ACTION_PERFORMED);
    event.source = static_cast<ActionTarget*>(this);
    // An item that no row shows is reported with an empty command, so listeners can't count on a
    // row name.
    event.command = row ? row->getName() : std::string();
    event.modifiers = static_cast<uint32_t>(value);
    event.parameter = 1;
    chain->actionPerformed(&event);
}

void CListBoxGuiElement::applySelectedLook(const CListBoxItem& item, GuiElement* row)
{
    if (!row) return;
    row->setMaterialName(m_selectMaterial);
    row->setColour(item.ownSelectColourSet ? item.ownSelectColour : m_selectColour);
}

// Sends no event; the callers report the choice once they are done. An index of -1 only resets
// m_selectedIndex and leaves the items' selected flags alone, so clearSelection has to run first
// to deselect everything.
void CListBoxGuiElement::addToSelection(int index)
{
    if (m_items.empty() || index == -1) {
        m_selectedIndex = -1;
        return;
    }
    if (!validIndex(index) || m_items[size_t(index)].selected) return;
    // Without rows there is no element to give the selected look, so the rows are laid out first.
    if (m_rows.empty()) {
        layoutRows();
        s_forceLayout = true;
        // The layout's notice may have reached a listener that changed the list.
        if (!validIndex(index) || m_items[size_t(index)].selected) return;
    }
    // The reference is taken only after the layout, because a listener that inserts or removes
    // items would leave an earlier one dangling.
    CListBoxItem& item = m_items[size_t(index)];
    GuiElement* row = getItemElement(index);
    // Must come before applySelectedLook, which overwrites the row's material and colour.
    storeRowToItem(row, item);
    // Until a list-wide select colour is set, a selected item keeps its own text colour.
    if (!m_selectColourSet) m_selectColour = item.colour;
    applySelectedLook(item, row);
    item.selected = true;
    m_selectedIndex = index;
}

void CListBoxGuiElement::removeFromSelection(int index)
{
    if (!validIndex(index) || !m_items[size_t(index)].selected) return;
    CListBoxItem& item = m_items[size_t(index)];
    GuiElement* row = getItemElement(index);
    applyItemToRow(item, row);
    // The flag is cleared before the event, so a listener sees the item as deselected and a nested
    // call for it returns at once. The item reference is not used after the event, as the listener
    // may have changed the vector.
    item.selected = false;
    fireItemAction(row, 0);
    m_selectedIndex = -1;
}

void CListBoxGuiElement::clearSelection()
{
    // The count is read again each step: a listener of a deselection may remove items.
    for (int i = 0; i < getItemCount(); ++i) removeFromSelection(i);
}

// Both ends are included and may come in either order: 5 and 2 cover items 2 to 5.
void CListBoxGuiElement::setSelectionRange(int a, int b, bool on)
{
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) on ? addToSelection(i) : removeFromSelection(i);
}

void CListBoxGuiElement::selectItem(int index)
{
    int r = index;
    // In a list of four items, index 9 becomes 3. In an empty list, 0 becomes -1, which deselects.
    if (r >= getItemCount()) r = getItemCount() - 1;
    if (r == -1 || validIndex(r)) {
        clearSelection();
        // Deselection listeners may have removed items, so the index is clamped a second time.
        if (r >= getItemCount()) r = getItemCount() - 1;
        addToSelection(r);
        m_selectedIndex = validIndex(r) && m_items[size_t(r)].selected ? r : -1;
        ensureItemVisible(r);
        m_rangeEnd = -1;
    }
    // Sent even when the selection did not change, as for an index below -1. Choosing an item that
    // is already selected sends its deselection first and then this event.
    fireItemAction(getItemElement(m_selectedIndex), 0);
}

void CListBoxGuiElement::selectItemByCaption(const std::wstring& caption)
{
    for (int i = 0; i < getItemCount(); ++i) {
        if (m_items[size_t(i)].caption == caption) {
            selectItem(i);
            return;
        }
    }
}

std::wstring CListBoxGuiElement::getSelectedCaption() const { return getItemCaption(m_selectedIndex); }

int CListBoxGuiElement::getSelectedIndices(std::vector<int>& out) const
{
    out.clear();
    for (int i = 0; i < getItemCount(); ++i)
        if (m_items[size_t(i)].selected) out.push_back(i);
    return static_cast<int>(out.size());
}

bool CListBoxGuiElement::isItemSelected(int index) const { return validIndex(index) && m_items[size_t(index)].selected; }

void CListBoxGuiElement::ensureItemVisible(int index)
{
    if (!validIndex(index)) return;
    // Nothing scrolls here: the target waits with its pending flag, and a later call replaces an
    // earlier target.
    m_scrollTarget = index;
    m_scrollPending = true;
    addFlag(GEF_GEOMETRY_DIRTY);
}

void CListBoxGuiElement::chooseItem(int mode, int index, int button)
{
    if (!m_multipleSelection) mode = 0;
    // Button 1 on a selected item leaves the whole selection as it is; only the event at the end
    // is sent.
    const bool keepSelection = button == 1 && isItemSelected(index);
    // An index of -1 clears the selection in single mode only; toggle and range ignore it.
    const bool deselectAll = index == -1 && mode == 0;
    if (!keepSelection && index < getItemCount() && (index >= 0 || deselectAll)) {
        if (mode == 0 || mode == 1) {
            if (mode == 0) {
                clearSelection();
                addToSelection(index);
            } else if (isItemSelected(index)) {
                removeFromSelection(index);
            } else {
                addToSelection(index);
            }
            // Listeners may have shortened the list meanwhile.
            m_selectedIndex = validIndex(index) ? index : -1;
            if (mode == 0 && !isItemSelected(index)) m_selectedIndex = -1;
            ensureItemVisible(index);
            m_rangeEnd = -1;
        } else if (mode == 2) {
            if (m_selectedIndex < 0) m_selectedIndex = index;
            // Copied because removeFromSelection resets m_selectedIndex to -1 while the previous
            // range is being taken back.
            const int anchor = m_selectedIndex;
            if (m_rangeEnd >= 0) setSelectionRange(m_rangeEnd, anchor, false);
            setSelectionRange(index, anchor, true);
            m_rangeEnd = index;
        }
    }
    fireItemAction(getItemElement(index), button);
}

// --- parameters

std::string CListBoxGuiElement::getItemList() const
{
    std::string text;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i) text += ' ';
        text += WStringToString(m_items[i].caption);
    }
    return text;
}

// Captions are single words here: a caption with a blank, once read through getItemList and set
// again, comes back as several items. Items are added directly so that the rows are laid out once
// at the end instead of after each word.
void CListBoxGuiElement::setItemList(const std::string& text)
{
    const std::vector<std::string> words = SplitString(text, " \t\n");
    m_itemsChanged = true;
    clear();
    for (const std::string& word : words) {
        if (word.empty()) continue;
        CListBoxItem item;
        item.caption = StringToWString(word);
        item.material = m_itemMaterial;
        item.colour = m_itemColour;
        m_items.push_back(item);
    }
    m_top = m_last = 0;
    layoutRows();
}

std::string CListBoxGuiElement::getSelectColourText() const { return ColourToString(m_selectColour); }

void CListBoxGuiElement::setSelectColour(const std::string& text)
{
    const std::vector<std::string> parts = SplitString(text, "_");
    if (parts.size() <= 1) {
        m_selectColourSet = true;
        m_selectColour = StringToColour(text);
        return;
    }
    // The text "0_A_3_B" gives colour A to item 0 and colour B to item 3; a last part without a
    // partner is ignored. The items must already exist, since a pair whose index is not in the
    // list is skipped, and setItemList replaces the items together with their own colours.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        char* end = nullptr;
        const long index = std::strtol(parts[i].c_str(), &end, 10);
        // The range is checked on the long value, before the cast to int could change it.
        if (end == parts[i].c_str() || index < 0 || index >= getItemCount()) continue;
        setItemSelectColour(int(index), StringToColour(parts[i + 1]));
    }
}

void CListBoxGuiElement::setIndention(float value)
{
    // A script's value outside the pixel range keeps the nearest one.
    if (!(value == value)) value = 0;
    // Clamped before the cast, because converting a float outside the range of int is undefined.
    // The fraction is cut off: 12.7 becomes 12.
    m_indention = int(std::clamp(value, -100000.0f, 100000.0f));
    removeRowsFrom(0);
    m_itemsChanged = true;
}

}  // namespace gui_elements
