/** @file CBaseTable.h The strategic windows' scrolling tables: a fixed number of rows over a longer list, one selected row; and the hire table's cells. */
#pragma once

#include "gui/EventListeners.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/game/TableCells.h"
#include "gui/widgets/ScrollBarGuiElement.h"

#include <memory>
#include <string>
#include <vector>

/**
 * A table of `rowCount` visible rows over a list of `total` items, scrolled by a named scroll bar
 * (its thumb dragged, its wheel turned). A derived table supplies the list (reload) and fills the
 * rows from item `first` on (showRows); the template keeps the scroll offset and the selected
 * row (an index among the visible rows, which scrolling keeps but unhighlights).
 *
 * Row must derive from CBaseTableRow and be constructible from its index.
 * Owns: the rows and the drag listener. Borrows: the scroll bar (the registry's; the table leaves it when it dies).
 */
template <class Row>
class CBaseTable : public gui_elements::ScrollListener,
                   public gui_elements::ActionListener,
                   public gui_elements::MouseListener,
                   public gui_elements::MouseMotionListener {
public:
    CBaseTable(const std::string& scrollBarName, int rowCount) : rowCount(rowCount)
    {
        for (int i = 0; i < rowCount; ++i) rows.push_back(std::make_unique<Row>(i));
        gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        scrollBar = dynamic_cast<gui_elements::ScrollBarGuiElement*>(registry ? registry->getElement(scrollBarName) : nullptr);
        if (scrollBar) {
            scrollBar->addListener(static_cast<gui_elements::ScrollListener*>(this));
            scrollBar->setScrollRange(0, 1, 0);
            dragListener.setScrollBar(scrollBar);
        }
    }
    ~CBaseTable() override
    {
        rows.clear();
        if (scrollBar) scrollBar->removeListener(static_cast<gui_elements::ScrollListener*>(this));
        dragListener.setScrollBar(nullptr);
    }
    CBaseTable(const CBaseTable&) = delete;
    CBaseTable& operator=(const CBaseTable&) = delete;

    /// The scroll event's position p: the thumb moves there; the list moves only while rows stay filled.
    void scrollChanged(ScrollEvent& event) override { onScroll(event.scrollPosition); }
    virtual void onScroll(int p)
    {
        if (scrollBar) {
            scrollBar->setScrollPosition(p < 0 ? 0u : uint32_t(p));
            scrollBar->layoutBit();
        }
        if (p < 0 || total - p < rowCount) return;  // the list cannot start later than total − rowCount
        first = p;
        if (Row* row = rowAt(selected)) row->setSelected(false);
        showRows();
    }
    virtual void reload() = 0;
    virtual void showRows() = 0;
    virtual void selectRow(int index)
    {
        if (index >= rowCount) return;
        if (Row* row = rowAt(selected)) row->setSelected(false);
        if (index < 0) return;
        rows[size_t(index)]->setSelected(true);
        selected = index;
    }

    void actionPerformed(ActionEvent*) override {}
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    void mouseMoved(gui_elements::MouseEvent&) override {}
    void mouseDragged(gui_elements::MouseEvent&) override {}

    int getRowCount() const { return rowCount; }
    int getSelected() const { return selected; }
    int getTotal() const { return total; }
    int getFirst() const { return first; }
    Row* rowAt(int i) const { return i >= 0 && i < rowCount ? rows[size_t(i)].get() : nullptr; }
    gui_elements::ScrollBarGuiElement* getScrollBar() const { return scrollBar; }

protected:
    const int rowCount;
    int selected = 0;
    int total = 0;
    int first = 0;
    std::vector<std::unique_ptr<Row>> rows;
    gui_elements::ScrollBarGuiElement* scrollBar = nullptr;
    gui_elements::CScrollBarMotionListener dragListener;
};

/// The hire table's cells: the base cells with the hire window's two looks.
class CSLBPPicCell : public CPicCell {
public:
    CSLBPPicCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& pictureName)
        : CPicCell(parent, templateName, "slbp_row_brighter", "empty44", pictureName)
    {
    }
};

class CSLBPTextCell : public CTextCell {
public:
    CSLBPTextCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& textName)
        : CTextCell(parent, templateName, "slbp_row_brighter", "empty44", textName)
    {
    }
};

class CSLBPPicTextCell : public CPicTextCell {
public:
    CSLBPPicTextCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& pictureName,
                     const std::string& textName)
        : CPicTextCell(parent, templateName, "slbp_row_brighter", "empty44", pictureName, textName)
    {
    }
};
