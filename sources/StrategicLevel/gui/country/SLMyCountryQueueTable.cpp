/** @file SLMyCountryQueueTable.cpp The queue table's rows, its sort orders and its five buttons. */
#include "StrategicLevel/gui/country/SLMyCountryQueueTable.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "core/text/StringTable.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Shows the queries of a construction stack as sortable rows and turns clicks and buttons into
// moves and cancellations. The table keeps its own list of query pointers in display order:
// followStack matches it to the stack, sortItems orders it, and reload refreshes the count, rows,
// buttons and hints. resort runs these three in turn, and a new stack, a new sort column or a
// carried-out button command ends in it. The selection is an index into that list, so it stays
// with the place unless it is set anew. The position of a header in this array is its column
// number.
const char* const kQueueHeaders[] = {"sl_my_country_queue_number_title", "sl_my_country_queue_type_title",
                                "sl_my_country_queue_project_title", "sl_my_country_queue_city_title",
                                "sl_my_country_queue_industry_title", "sl_my_country_queue_education_title"};
// The constructor and the destructor both walk this array, so a button listed here is registered
// and released together with the others.
const char* const kQueueButtons[] = {SLMyCountryQueueTable::kDelete, SLMyCountryQueueTable::kOnTop, SLMyCountryQueueTable::kOnBottom,
                                SLMyCountryQueueTable::kOneUp, SLMyCountryQueueTable::kOneDown};

std::wstring queueCityName(const CSLBaseConstructionQuery& q)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    // A negative owner, an unknown city or a missing city manager gives an empty name, which sorts
    // before the named cities in column 3.
    const SLCity* city = cities && q.OwnerCity >= 0 ? cities->getCityById(q.OwnerCity) : nullptr;
    return city ? city->getName() : std::wstring();
}

// Cuts the fraction toward zero, so 12.9 shows as "12". Converting the float directly would print
// six decimals.
std::wstring queueWhole(float value) { return std::to_wstring(static_cast<long long>(std::trunc(value))); }

bool queueLess(const CSLBaseConstructionQuery& a, const CSLBaseConstructionQuery& b, int column)
{
    switch (column) {
    case 1:
        return a.IconName < b.IconName;
    case 2:
        return a.DisplayName < b.DisplayName;
    case 3:
        return queueCityName(a) < queueCityName(b);
    case 4:
        return a.IndustryCost < b.IndustryCost;
    case 5:
        return a.EducationCost < b.EducationCost;
    default:
        // Column 0 has no key here: sortItems takes its order straight from the stack and never
        // calls this for it.
        return false;
    }
}

}  // namespace

// ---- the row

SLMyCountryQueueTableRow::SLMyCountryQueueTableRow(int index)
{
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance())
        element = registry->createElementFromTemplate(kTemplate, "", kPrefix + std::to_string(index), false);
}

SLMyCountryQueueTableRow::~SLMyCountryQueueTableRow()
{
    if (!element) return;
    // The element's name is still needed to leave the parent, so destruction comes last.
    if (gui_elements::GuiContainer* parent = element->getParent()) parent->removeChild(element->getName());
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(element);
}

gui_elements::GuiElement* SLMyCountryQueueTableRow::child(const std::string& suffix) const
{
    return element ? slgui::element(element->getName() + suffix) : nullptr;
}

void SLMyCountryQueueTableRow::applySelection(bool selected)
{
    if (gui_elements::GuiElement* mark = child("/selection")) selected ? mark->show() : mark->hide();
}

// The position counts from 0 and the caption from 1, so the head of the queue, position 0, shows
// "1".
void SLMyCountryQueueTableRow::fill(int position, CSLBaseConstructionQuery* shown)
{
    if (!shown) {
        clear();
        return;
    }
    query = shown;
    if (gui_elements::GuiElement* e = child("/number")) e->setCaption(std::to_wstring(position + 1));
    if (gui_elements::GuiElement* e = child("/type")) {
        e->setMaterialName(query->IconName);
        e->setToolTip(GetString("IDS_HINT_MyCountry_Queue_" + query->QueryType));
    }
    if (gui_elements::GuiElement* e = child("/project")) e->setCaption(query->DisplayName);
    if (gui_elements::GuiElement* e = child("/city")) e->setCaption(queueCityName(*query));
    if (gui_elements::GuiElement* e = child("/industry")) e->setCaption(queueWhole(query->IndustryCost));
    if (gui_elements::GuiElement* e = child("/education")) e->setCaption(queueWhole(query->EducationCost));
    // The same row shows different queries as the list scrolls or is sorted, so the mark is set
    // again on each fill.
    applySelection(isSelected());
}

// ---- the table

SLMyCountryQueueTable::SLMyCountryQueueTable(const std::string& scrollBarName, int rowCount) : Base(kPage, scrollBarName, rowCount, 40)
{
    // The table is an action listener and a mouse listener; the cast picks the base that is
    // registered, and the destructor releases the same one.
    for (const char* name : kQueueButtons) slgui::listenActions(name, static_cast<gui_elements::ActionListener*>(this), true);
    for (const char* name : kQueueHeaders) addSortHeader(name);
    for (const auto& r : rows)
        if (auto* box = dynamic_cast<gui_elements::GuiContainer*>(r->getElement())) listenClicks(*box, true);
}

SLMyCountryQueueTable::~SLMyCountryQueueTable()
{
    // The rows belong to the base class and are still alive here, since base members are destroyed
    // only after this body has run.
    for (const auto& r : rows)
        if (auto* box = dynamic_cast<gui_elements::GuiContainer*>(r->getElement())) listenClicks(*box, false);
    for (const char* name : kQueueButtons) slgui::listenActions(name, static_cast<gui_elements::ActionListener*>(this), false);
}

// A click lands on the element under the mouse, not on its row: the row's cells tell the table too.
void SLMyCountryQueueTable::listenClicks(gui_elements::GuiContainer& box, bool on)
{
    // Walks the row's element tree below the box itself; the box gets no listener. An
    // event-transparent child is skipped together with everything inside it. Adding and removing
    // use the same walk, so they reach the same elements as long as the tree and those flags stay
    // the same.
    for (gui_elements::GuiElement* child : box.getChildren()) {
        if (child->isEventTransparent()) continue;
        auto* listener = static_cast<gui_elements::MouseListener*>(this);
        on ? child->MouseTarget::addListener(listener) : child->MouseTarget::removeListener(listener);
        if (auto* inner = dynamic_cast<gui_elements::GuiContainer*>(child)) listenClicks(*inner, on);
    }
}

void SLMyCountryQueueTable::setStack(SLGlobalConstructionStack* shown)
{
    stack = shown;
    // A null stack leaves an empty table. The page is shown last, after resort has filled the
    // rows.
    items = stack ? stack->getQueries() : std::vector<CSLBaseConstructionQuery*>();
    resort();
    if (page) page->show();
}

// The bounds checks in selectedQuery and showRows use total to index items, so it must be renewed
// after the list changes and before either runs.
void SLMyCountryQueueTable::recountItems() { total = int(items.size()); }

void SLMyCountryQueueTable::followStack()
{
    if (!stack) {
        items.clear();
        return;
    }
    // Survivors keep their display order and newcomers go to the end: with the list C, B, A and a
    // stack now holding A, C, D, the result is C, A, D.
    const std::vector<CSLBaseConstructionQuery*> held = stack->getQueries();
    // Only pointer values are compared here: a query that left the stack may be gone already.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const CSLBaseConstructionQuery* q) { return std::find(held.begin(), held.end(), q) == held.end(); }),
                items.end());
    for (CSLBaseConstructionQuery* q : held)
        if (std::find(items.begin(), items.end(), q) == items.end()) items.push_back(q);
}

void SLMyCountryQueueTable::reload()
{
    // The list and its count come first because the steps after them read both. Nothing is sorted
    // here, so a query that has just joined stays at the end until the next resort.
    followStack();
    recountItems();
    Base::reload();
    updateButtons();
    // The hints of these three columns depend on the sort direction and are rebuilt each time; the
    // other three have one fixed text.
    for (const char* column : {"number", "industry", "education"}) setSortHint(column);
    const std::pair<const char*, const char*> fixed[] = {{"sl_my_country_queue_type_title", "IDS_HINT_BUILDINGQUEUE_SORT_TYPE"},
                                                         {"sl_my_country_queue_project_title", "IDS_HINT_BUILDINGQUEUE_SORT_PROJECT"},
                                                         {"sl_my_country_queue_city_title", "IDS_HINT_BUILDINGQUEUE_SORT_CITY"}};
    for (const auto& [name, key] : fixed)
        if (gui_elements::GuiElement* e = element(name)) e->setToolTip(GetString(key));
}

void SLMyCountryQueueTable::setSortHint(const std::string& columnName)
{
    gui_elements::GuiElement* e = element("sl_my_country_queue_" + columnName + "_title");
    if (!e) return;
    std::string upper = columnName;
    // The cast to unsigned char matters: std::toupper is undefined for negative values other than
    // EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // With descending at 1, "industry" gives the key "IDS_HINT_BUILDINGQUEUE_HSORT_INDUSTRY";
    // otherwise the middle part is "DSORT_".
    e->setToolTip(GetString(std::string("IDS_HINT_BUILDINGQUEUE_") + (descending == 1 ? "HSORT_" : "DSORT_") + upper));
}

void SLMyCountryQueueTable::showRows()
{
    // Clearing all rows first leaves those past the end of the list without an old query.
    for (const auto& r : rows) r->clear();
    // Pulls the view back when the list has shrunk: with 12 queries, 10 rows and first at 5, only
    // 7 would show, so first becomes 2. With 4 queries it becomes 0.
    if (total - first < rowCount) first = std::max(total - rowCount, 0);
    for (int i = 0; i < rowCount && first + i < total; ++i) {
        CSLBaseConstructionQuery* q = items[size_t(first + i)];
        // The number shown is the query's place in the stack, not in the list, so sorting by cost
        // still shows where each query stands in the queue.
        rows[size_t(i)]->fill(stack ? stack->indexOf(q) : -1, q);
        rows[size_t(i)]->show();
    }
}

void SLMyCountryQueueTable::sortItems()
{
    if (sortColumn == 0) {
        // Number order is the stack's own order, so the list is read afresh instead of being
        // compared.
        items = stack ? stack->getQueries() : std::vector<CSLBaseConstructionQuery*>();
        if (descending == 1) std::reverse(items.begin(), items.end());
        return;
    }
    // The descending order swaps the arguments of the ascending test: equal keys stay equal both ways.
    const int column = sortColumn;
    // std::sort does not keep the order of equal keys, so queries with the same cost may change
    // places between sorts.
    if (descending == 1)
        std::sort(items.begin(), items.end(), [column](const auto* a, const auto* b) { return queueLess(*b, *a, column); });
    else
        std::sort(items.begin(), items.end(), [column](const auto* a, const auto* b) { return queueLess(*a, *b, column); });
}

void SLMyCountryQueueTable::resort()
{
    // Queries that left the stack must be dropped before sorting, because the comparison reads
    // through the pointers.
    followStack();
    sortItems();
    reload();
}

void SLMyCountryQueueTable::onSortColumn(const std::string& header)
{
    Base::onSortColumn(header);
    // The bound must match the length of kQueueHeaders. A header not found there leaves the column
    // as it was.
    for (int i = 0; i < 6; ++i)
        if (header == kQueueHeaders[i]) sortColumn = i;
    resort();
}

CSLBaseConstructionQuery* SLMyCountryQueueTable::selectedQuery() const
{
    return selectedItem >= 0 && selectedItem < total ? items[size_t(selectedItem)] : nullptr;
}

int SLMyCountryQueueTable::itemIndex(const CSLBaseConstructionQuery* query) const
{
    const auto found = std::find(items.begin(), items.end(), query);
    // The result −1 is also what the selection treats as nothing selected.
    return found == items.end() ? -1 : int(found - items.begin());
}

void SLMyCountryQueueTable::updateButtons()
{
    const CSLBaseConstructionQuery* q = selectedQuery();
    // Deleting needs just a selected query; each move also needs the stack's consent for that
    // query.
    slgui::setEnabled(kDelete, q != nullptr);
    slgui::setEnabled(kOnTop, q && stack && stack->canMoveToTop(q));
    slgui::setEnabled(kOnBottom, q && stack && stack->canMoveToBottom(q));
    slgui::setEnabled(kOneUp, q && stack && stack->canMoveUp(q));
    slgui::setEnabled(kOneDown, q && stack && stack->canMoveDown(q));
}

void SLMyCountryQueueTable::mouseClicked(gui_elements::MouseEvent& event)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::GuiElement* hit = overlays ? overlays->getElementAt(event.position[0], event.position[1], true, true) : nullptr;
    // The row whose element holds the element clicked; a click on nothing of a row selects nothing.
    for (gui_elements::GuiElement* e = hit; e; e = e->getParent())
        for (int i = 0; i < rowCount; ++i)
            if (rows[size_t(i)]->getElement() == e) {
                // The row is selected before the reload so that updateButtons judges the newly
                // selected query.
                selectRow(i);
                reload();  // the rows and buttons as the stack is now
                return;
            }
}

void SLMyCountryQueueTable::actionPerformed(ActionEvent* event)
{
    if (!event || !stack) return;
    // The selected query may have left the stack since the rows were filled (its turn came, or it was
    // cancelled elsewhere): then the button does nothing to another query but show the stack as it is.
    CSLBaseConstructionQuery* q = selectedQuery();
    if (!q || stack->indexOf(q) < 0) {
        if (q) resort();
        return;
    }
    const std::string& name = event->command;
    bool moved = false;
    if (name == kDelete) {
        // The pointer must not be used after the removal, so it is cleared and the list is taken
        // anew from the stack; the resort below restores the chosen order.
        stack->removeQuery(q);
        items = stack->getQueries();
        q = nullptr;
    } else if (name == kOnTop) {
        // The stack is asked again although the button was enabled, since it may have changed
        // after the buttons were last updated.
        moved = stack->canMoveToTop(q) && stack->moveToTop(q);
    } else if (name == kOnBottom) {
        moved = stack->canMoveToBottom(q) && stack->moveToBottom(q);
    } else if (name == kOneUp) {
        moved = stack->canMoveUp(q) && stack->moveUp(q);
    } else if (name == kOneDown) {
        moved = stack->canMoveDown(q) && stack->moveDown(q);
    } else {
        return;
    }
    if (moved && sortColumn == 0) {
        // In number order, either way round, the moved query keeps the selection at its new place.
        sortItems();
        recountItems();
        // With the stack A, B, C and C selected at index 2, one step up gives A, C, B and index 1.
        // In reverse order the list goes from C, B, A to B, C, A, and the index from 0 to 1.
        selectedItem = itemIndex(q);
    }
    // Runs after a refused move as well, so the rows and buttons show the stack's present state.
    resort();
}
