/** @file SLMyCountryTable.h The my-country window's sortable tables: rows stacked on a tab page, the wheel over the page, headers that sort, a selection that follows its item. */
#pragma once

#include "StrategicLevel/gui/CBaseTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

/**
 * The row of a my-country table: one element of its own, shown while it holds an item. clear hides
 * it (a derived row also forgets its item). Owns: nothing here; the derived row makes and destroys its element.
 */
class SLMyCountryTableRow : public CBaseTableRow {
public:
    virtual gui_elements::GuiElement* getElement() const = 0;
    void show() override
    {
        if (gui_elements::GuiElement* e = getElement()) e->show();
    }
    void hide() override
    {
        if (gui_elements::GuiElement* e = getElement()) e->hide();
    }
    virtual void clear() { hide(); }
};

/**
 * A table of the my-country window over the scrolling table base: row i's element placed at
 * height × i + rowTop inside the tab page, the wheel over the page and every row (and their
 * children) scrolling the bar, the selection held as an item index (−1 none) that survives
 * scrolling, new lists and sorting. Header elements registered with addSortHeader call
 * onSortColumn with their name; the base only flips the direction.
 *
 * Row must derive from SLMyCountryTableRow and be constructible from its index.
 * Owns: the sort listener. Borrows: the page and the headers (the registry's).
 */
template <class Row>
class SLMyCountryTable : public CBaseTable<Row> {
    using Base = CBaseTable<Row>;

public:
    /// Header clicks: the table sorts by the clicked header.
    class SortListener : public gui_elements::ActionListener {
    public:
        explicit SortListener(SLMyCountryTable& t) : table(t) {}
        void actionPerformed(ActionEvent* event) override
        {
            if (event) table.onSortColumn(event->command);
        }

    private:
        SLMyCountryTable& table;
    };

    SLMyCountryTable(const std::string& pageName, const std::string& scrollBarName, int rowCount, float rowTop)
        : Base(scrollBarName, rowCount)
    {
        gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        page = dynamic_cast<gui_elements::GuiContainer*>(registry ? registry->getElement(pageName) : nullptr);
        for (int i = 0; i < rowCount; ++i) {
            gui_elements::GuiElement* e = this->rows[size_t(i)]->getElement();
            if (!e) continue;
            e->setTop(e->getHeight() * float(i) + rowTop);
            if (page) page->addChild(e);
            bindWheelListener(e, false);
            e->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
        }
        if (page) page->addMotionListener(&this->dragListener);
    }
    ~SLMyCountryTable() override
    {
        for (const std::string& name : headers)
            if (gui_elements::GuiElement* h = element(name)) h->ActionTarget::removeListener(sortListener.get());
        for (const auto& row : this->rows) {
            gui_elements::GuiElement* e = row->getElement();
            if (!e) continue;
            bindWheelListener(e, true);
            e->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
            if (page) page->removeChild(e->getName());
        }
        if (page) page->removeMotionListener(&this->dragListener);
    }

    /// The element of that name sorts the table when clicked; nothing when none has the name.
    void addSortHeader(const std::string& name)
    {
        gui_elements::GuiElement* h = element(name);
        if (!h) return;
        if (!sortListener) sortListener = std::make_unique<SortListener>(*this);
        h->ActionTarget::addListener(sortListener.get());
        headers.push_back(name);
    }

    void reload() override
    {
        this->showRows();
        updateScrollBar();
        if (selectedItem >= this->total) {
            if (this->total < 1) {
                selectedItem = -1;
                return;
            }
            selectedItem = this->total - 1;
        }
        Base::selectRow(selectedItem - this->first);
        if (this->total < 1) selectedItem = -1;
    }
    void onScroll(int p) override
    {
        Base::onScroll(p);
        if (selectedItem < this->total) Base::selectRow(selectedItem - this->first);
    }
    /// The player picks a visible row: its item becomes the selection.
    void selectRow(int row) override
    {
        if (row >= this->rowCount) return;
        selectedItem = row + this->first;
        Base::selectRow(row);
    }
    void selectItem(int item)
    {
        if (item >= this->total) return;
        selectedItem = item;
        Base::selectRow(item - this->first);
    }
    /// The base flips the direction only; a derived table also picks its column and sorts again.
    virtual void onSortColumn(const std::string&)
    {
        if (descending == 0) descending = 1;
        else if (descending == 1) descending = 0;
    }
    virtual void hidePage()
    {
        if (page) page->hide();
    }

    int getSelectedItem() const { return selectedItem; }
    bool isDescending() const { return descending == 1; }
    gui_elements::GuiContainer* getPage() const { return page; }

protected:
    static gui_elements::GuiElement* element(const std::string& name)
    {
        gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        return registry ? registry->getElement(name) : nullptr;
    }
    void updateScrollBar()
    {
        gui_elements::ScrollBarGuiElement* bar = this->scrollBar;
        if (!bar) {
            this->showRows();
            return;
        }
        if (this->total > this->rowCount) {
            bar->setEnabled(true);
            bar->setScrollRange(0, 1, uint32_t(this->total - this->rowCount + 1));
            // The thumb at the first item shown, and every table on the bar told so (they share it).
            bar->setScrollPosition(uint32_t(this->first));
            bar->scrollToItem(uint32_t(this->first));
        } else {
            bar->setEnabled(false);
            this->showRows();
        }
    }
    /// The wheel listener joins (or leaves) the element and, through its containers, every child that takes events.
    void bindWheelListener(gui_elements::GuiElement* e, bool detach)
    {
        detach ? e->removeMotionListener(&this->dragListener) : e->addMotionListener(&this->dragListener);
        auto* box = dynamic_cast<gui_elements::GuiContainer*>(e);
        if (!box) return;
        for (gui_elements::GuiElement* child : box->getChildren()) {
            if (dynamic_cast<gui_elements::GuiContainer*>(child)) bindWheelListener(child, detach);
            else if (!child->isEventTransparent())
                detach ? child->removeMotionListener(&this->dragListener) : child->addMotionListener(&this->dragListener);
        }
    }

    std::unique_ptr<SortListener> sortListener;
    int selectedItem = -1;
    gui_elements::GuiContainer* page = nullptr;
    int descending = 0;
    std::vector<std::string> headers;
};

/**
 * The shared part of the concrete my-country tables: the item list (the model's objects, not
 * owned), the sort column chosen by header name, and rows filled from the first item shown.
 * A derived table names its headers (column i is header i), compares two items by a column and
 * fills a row from an item.
 *
 * The descending order is the ascending test with its arguments swapped, so that items with
 * equal keys compare equal both ways and the sort stays within the list.
 */
template <class Row, class Item>
class SLMyCountryItemsTable : public SLMyCountryTable<Row> {
    using Base = SLMyCountryTable<Row>;

public:
    SLMyCountryItemsTable(const std::string& pageName, const std::string& scrollBarName, int rowCount, float rowTop,
                          std::vector<std::string> headerNames)
        : Base(pageName, scrollBarName, rowCount, rowTop), headerNames(std::move(headerNames))
    {
        for (const std::string& h : this->headerNames) this->addSortHeader(h);
    }

    void setData(const std::vector<Item*>& list)
    {
        items = list;
        this->total = int(items.size());
        this->reload();
        if (this->page) this->page->show();
    }
    void resort()
    {
        const int column = sortColumn;
        if (this->descending == 1)
            std::sort(items.begin(), items.end(), [this, column](const Item* a, const Item* b) { return less(*b, *a, column); });
        else
            std::sort(items.begin(), items.end(), [this, column](const Item* a, const Item* b) { return less(*a, *b, column); });
        this->reload();
    }
    void onSortColumn(const std::string& header) override
    {
        Base::onSortColumn(header);
        const auto found = std::find(headerNames.begin(), headerNames.end(), header);
        if (found != headerNames.end()) sortColumn = int(found - headerNames.begin());
        resort();
    }
    void showRows() override
    {
        for (const auto& row : this->rows) row->clear();
        if (this->total - this->first < this->rowCount) this->first = std::max(this->total - this->rowCount, 0);
        for (int i = 0; i < this->rowCount && this->first + i < this->total; ++i) {
            fill(*this->rows[size_t(i)], *items[size_t(this->first + i)]);
            this->rows[size_t(i)]->show();
        }
    }

    const std::vector<Item*>& getItems() const { return items; }
    int getSortColumn() const { return sortColumn; }

protected:
    /// The ascending order of the column: a strict order (false for equal keys).
    virtual bool less(const Item& a, const Item& b, int column) const = 0;
    virtual void fill(Row& row, Item& item) = 0;

    std::vector<Item*> items;
    int sortColumn = 0;
    std::vector<std::string> headerNames;
};
