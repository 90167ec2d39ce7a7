/** @file SLMyCountryQueueTable.h The my-country window's queue tab: the local player's waiting construction queries ten at a time, deleted and moved by five buttons. */
#pragma once

#include "StrategicLevel/gui/person/SLMyCountryTable.h"

#include <string>
#include <vector>

class CSLBaseConstructionQuery;
class SLGlobalConstructionStack;

/**
 * One row of the queue table: the element "sl_my_country_queue_row_<i>" made from
 * "sl_my_country_queue_row_tmpl": the query's place in the queue, its type picture, project, city
 * and costs, and "/selection" shown while the row is highlighted.
 *
 * Owns: its element (through the registry). Borrows: the query shown.
 */
class SLMyCountryQueueTableRow : public SLMyCountryTableRow {
public:
    static constexpr const char* kTemplate = "sl_my_country_queue_row_tmpl";
    static constexpr const char* kPrefix = "sl_my_country_queue_row_";

    explicit SLMyCountryQueueTableRow(int index);
    ~SLMyCountryQueueTableRow() override;

    gui_elements::GuiElement* getElement() const override { return element; }
    void applySelection(bool selected) override;
    /// `position`: the query's place in the queue from 0; a null query clears the row.
    void fill(int position, CSLBaseConstructionQuery* query);
    CSLBaseConstructionQuery* getQuery() const { return query; }

private:
    gui_elements::GuiElement* child(const std::string& suffix) const;

    gui_elements::GuiElement* element = nullptr;
    CSLBaseConstructionQuery* query = nullptr;
};

/**
 * The queue table on "sl_my_country_queue_tab_page" over one global construction stack: columns
 * 0 number (the queue's own order, or reversed), 1 type, 2 project, 3 city, 4 industry, 5 education.
 * A click on a row selects its query; "sl_my_country_queue_delete_btn" cancels it, the on-top,
 * on-bottom, one-up and one-down buttons move it, each enabled only for what the stack allows.
 *
 * The list follows the stack: a query that left it (started or cancelled since the list was read)
 * is dropped before the rows are filled, and one that joined it is added at the end, so a row never
 * shows a query the stack no longer holds. After a move in number order the moved query stays
 * selected, in either direction of that order; in another order the selection keeps its place.
 *
 * Borrows: the stack (the local player's) and its queries.
 */
class SLMyCountryQueueTable : public SLMyCountryTable<SLMyCountryQueueTableRow> {
    using Base = SLMyCountryTable<SLMyCountryQueueTableRow>;

public:
    static constexpr const char* kPage = "sl_my_country_queue_tab_page";
    static constexpr const char* kDelete = "sl_my_country_queue_delete_btn";
    static constexpr const char* kOnTop = "sl_my_country_queue_on_top_btn";
    static constexpr const char* kOnBottom = "sl_my_country_queue_on_bottom_btn";
    static constexpr const char* kOneUp = "sl_my_country_queue_on_one_up_btn";
    static constexpr const char* kOneDown = "sl_my_country_queue_on_one_down_btn";

    SLMyCountryQueueTable(const std::string& scrollBarName, int rowCount);
    ~SLMyCountryQueueTable() override;

    void setStack(SLGlobalConstructionStack* stack);
    void reload() override;
    void showRows() override;
    void resort();
    void onSortColumn(const std::string& header) override;
    void updateButtons();
    /// The header's hint of a numeric column ("number", "industry", "education") by the direction.
    void setSortHint(const std::string& columnName);
    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    /// The query of the selection; null when nothing is selected.
    CSLBaseConstructionQuery* selectedQuery() const;
    const std::vector<CSLBaseConstructionQuery*>& getItems() const { return items; }
    int getSortColumn() const { return sortColumn; }
    SLGlobalConstructionStack* getStack() const { return stack; }
    const SLMyCountryQueueTableRow& row(int i) const { return *rows[size_t(i)]; }

private:
    void listenClicks(gui_elements::GuiContainer& box, bool on);
    void recountItems();
    /// Drops the queries the stack no longer holds and appends those it holds and the list lacks.
    void followStack();
    void sortItems();
    int itemIndex(const CSLBaseConstructionQuery* query) const;

    SLGlobalConstructionStack* stack = nullptr;
    std::vector<CSLBaseConstructionQuery*> items;
    int sortColumn = 0;
};
