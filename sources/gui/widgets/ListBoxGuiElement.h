/** @file ListBoxGuiElement.h The list box: items apart from the pool of row elements that show them, selection and its events. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/maths/Colour.h"
#include "gui/widgets/BorderPanelGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"

namespace gui_elements {

class TextAreaGuiElement;

/// One entry of a list box.
struct CListBoxItem {
    bool selected = false;
    bool ownSelectColourSet = false;
    Colour colour{1, 1, 1, 1};            ///< text colour while not selected
    Colour ownSelectColour{1, 1, 1, 1};   ///< used instead of the list's select colour when set
    std::string material;                 ///< row material while not selected
    std::wstring caption;
    std::wstring toolTip;
    int rowIndex = -1;                    ///< the row showing the item, -1 when none
    float height = -0.1f;                 ///< measured height
    std::string pictureMaterial;          ///< icon of rows that are pictures with text
    int userData = 0;
};

/**
 * A border panel holding a list of items and showing as many as fit, one per row element
 * made from the item template, with an optional scroll bar at its right edge.
 *
 * Rows are a fixed pool sized to the list's height; scrolling re-applies items to the
 * same rows. Choosing an item, and every change of the selection, is reported to the
 * action listeners: first one event for each item that loses its selection, then one for
 * the choice (the row's name as command, the mouse button or 0 as modifiers). Every
 * complete layout ends with a call that carries no event, which listeners ignore.
 *
 * Indices outside the list are ignored by every operation and answered with -1, 0,
 * false, an empty text or none. A listener may remove items or clear the list while it
 * hears a selection event: the list checks its indices again after every event it sends.
 *
 * Owns: the items, the row pool and the scroll bar (parts, destroyed with its children),
 * and the wheel listener that lets the wheel over the list and its rows scroll it.
 */
class CListBoxGuiElement : public CContainerHelper<BorderPanelGuiElement>,
                           public ScrollListener,
                           public MouseListener {
public:
    static inline const std::string TypeName = "ListBox";

    explicit CListBoxGuiElement(const std::string& name);
    ~CListBoxGuiElement() override;

    void addBaseParameters() override;
    void destroyChildren() override;
    const std::string& getTypeName() const override { return TypeName; }
    void layoutChildren() override;
    void targetDestroyed(EventTarget* target) override;
    /// The item's material; the list's item material for an index outside the list.
    virtual std::string getItemMaterial(int index) const;
    virtual void getScrollRange(int& first, int& page, int& count);
    virtual void* passThrough(void* pointer) { return pointer; }

    // --- items
    /// Inserts before position when it names an item, else appends; answers the index of the last item.
    int addItem(const std::wstring& caption, int position = -1, const std::wstring& toolTip = std::wstring());
    int addPictureItem(const std::wstring& caption, const std::string& pictureMaterial, int position = -1,
                       const std::wstring& toolTip = std::wstring());
    /// One item per non-empty line.
    int addTextLines(const std::string& text);
    void removeItem(int index);
    void clear();
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    std::wstring getItemCaption(int index) const;
    void setItemCaption(int index, const std::wstring& text);
    int getItemUserData(int index) const;
    void setItemUserData(int index, int number);
    void setItemColour(int index, const Colour& colour);
    void setItemSelectColour(int index, const Colour& colour);
    /// The row showing the item, or none.
    GuiElement* getItemElement(int index) const;
    const CListBoxItem* getItem(int index) const { return validIndex(index) ? &m_items[size_t(index)] : nullptr; }

    // --- selection
    /// Single selection of index (clamped to the last item; -1 deselects everything).
    void selectItem(int index);
    void selectItemByCaption(const std::wstring& caption);
    int getSelectedIndex() const { return m_selectedIndex; }
    std::wstring getSelectedCaption() const;
    int getSelectedIndices(std::vector<int>& out) const;
    bool isItemSelected(int index) const;
    void ensureItemVisible(int index);
    /// mode 0 single, 1 toggle, 2 range; button as the events' modifiers.
    void chooseItem(int mode, int index, int button);
    void setMultipleSelection(bool on) { m_multipleSelection = on; }
    bool getMultipleSelection() const { return m_multipleSelection; }
    void setHoverHighlight(const std::string& text) { m_hoverHighlight = paramTextIsTrue(text); }
    std::string getHoverHighlight() const { return paramBoolText(m_hoverHighlight); }
    /// Gives the selection its look back after hovering (and chooses it again).
    void refreshSelectionLook();

    // --- rows and scrolling
    int getRowCapacity();
    void ensureRows();
    void removeRowsFrom(size_t index);
    float getTotalItemsHeight();
    void layoutRows();
    void scrollItemIntoView(int target);
    void syncScrollBar();
    GuiElement* getRowElement(int rowIndex) const;
    size_t getRowCount() const { return m_rows.size(); }
    GuiElement* getHoveredRow() const { return m_hoveredRow; }
    int getTopIndex() const { return m_top; }
    int getLastIndex() const { return m_last; }
    ScrollBarGuiElement* getScrollBar() const { return m_scrollBar; }
    float getMinimumRowHeight() const { return m_minRowHeight; }

    // Listener faces.
    void scrollChanged(ScrollEvent& event) override;
    void mouseClicked(MouseEvent& event) override;
    void mouseEntered(MouseEvent& event) override;
    void mouseExited(MouseEvent&) override {}
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent&) override {}

    // Parameter texts.
    std::string getScrollBarTemplate() const { return m_scrollBarTemplate; }
    void setScrollBarTemplate(const std::string& name);
    std::string getItemList() const;
    void setItemList(const std::string& text);
    std::string getItemTemplate() const { return m_itemTemplate; }
    void setItemTemplate(const std::string& name) { m_itemTemplate = name; }
    std::string getItemMaterialName() const { return m_itemMaterial; }
    void setItemMaterialName(const std::string& name) { m_itemMaterial = name; }
    std::string getSelectMaterial() const { return m_selectMaterial; }
    void setSelectMaterial(const std::string& name) { m_selectMaterial = name; }
    std::string getSelectColourText() const;
    /// One colour for the list, or pairs "index_colour_index_colour" for single items.
    void setSelectColour(const std::string& text);
    Colour getSelectColour() const { return m_selectColour; }
    bool isSelectColourSet() const { return m_selectColourSet; }
    std::string getAlwaysScrollBarText() const { return paramBoolText(m_alwaysScrollBar); }
    void setAlwaysScrollBarText(const std::string& v) { m_alwaysScrollBar = paramTextIsTrue(v); }
    std::string getMultistringText() const { return paramBoolText(m_multistring); }
    void setMultistringText(const std::string& v) { m_multistring = paramTextIsTrue(v); }
    std::string getCanSelectItemsText() const { return paramBoolText(m_canSelectItems); }
    void setCanSelectItemsText(const std::string& v) { m_canSelectItems = paramTextIsTrue(v); }
    float getInterval() const { return m_interval; }
    void setInterval(float v) { m_interval = v; }
    float getIndentionValue() const { return float(m_indention); }
    void setIndention(float value);
    float getScrollBarHeight() const { return m_scrollBarHeight; }
    void setScrollBarHeight(float v) { m_scrollBarHeight = v; }

private:
    bool validIndex(int index) const { return index >= 0 && index < getItemCount(); }
    void addToSelection(int index);
    void removeFromSelection(int index);
    void clearSelection();
    void setSelectionRange(int a, int b, bool on);
    void fireItemAction(GuiElement* row, int value);
    void applyItemToRow(const CListBoxItem& item, GuiElement* row);
    void storeRowToItem(GuiElement* row, CListBoxItem& item);
    /// The row's look for a selected item.
    void applySelectedLook(const CListBoxItem& item, GuiElement* row);
    GuiElement* makeRow();
    void measureItems();
    /// Position of row in the pool, -1 when it is none of them.
    int rowPosition(const EventTarget* row) const;
    /// The item shown by the row at pool position, -1 when none.
    int itemOfRow(int position) const;
    /// The last item is shown in a row that cuts it off.
    bool lastItemCutOff() const;
    /// Takes an item's place out of the selected index and range end after its removal.
    void shiftIndicesAfterRemoval(int index);
    static TextAreaGuiElement* textAreaOf(GuiElement* row);

    /// Set after a selection laid out a list that had no rows yet: the next layout of any list
    /// then runs even when that list is hidden (a closed combo box list fills its rows so).
    static inline bool s_forceLayout = false;

    std::unique_ptr<CScrollBarMotionListener> m_motion;
    std::string m_scrollBarTemplate;
    ScrollBarGuiElement* m_scrollBar = nullptr;
    GuiElement* m_scrollBarPart = nullptr;  ///< the part made from the template, of whatever type
    float m_interval = 0;
    float m_scrollBarHeight = -1;
    std::vector<GuiElement*> m_rows;
    std::vector<CListBoxItem> m_items;
    int m_top = 0;
    int m_last = 0;
    int m_selectedIndex = -1;
    int m_rangeEnd = -1;
    int m_scrollTarget = 0;
    bool m_scrollPending = false;
    bool m_multipleSelection = true;
    float m_cachedHeight = -1;
    int m_cachedCapacity = 0;
    float m_minRowHeight = -1;
    bool m_hoverHighlight = false;
    GuiElement* m_hoveredRow = nullptr;
    std::string m_itemTemplate;
    std::string m_itemMaterial;
    std::string m_selectMaterial;
    Colour m_selectColour{1, 1, 1, 1};
    Colour m_itemColour{1, 1, 1, 1};
    bool m_selectColourSet = false;
    bool m_alwaysScrollBar = false;
    bool m_multistring = false;
    bool m_itemsChanged = false;
    bool m_canSelectItems = true;
    int m_indention = 0;
    unsigned m_itemsEpoch = 0;  ///< counts inserts and removals, so a step can tell that a listener changed the list
};

}  // namespace gui_elements
