// The my-country tables' sorting, scrolling and selection; the face bar; the status icon bar's icons and names.
#include <gtest/gtest.h>

#include "../HudSupport.h"
#include "StrategicLevel/gui/SLStatusIconsBar.h"
#include "StrategicLevel/gui/person/CGuiFaceBar.h"
#include "StrategicLevel/gui/person/SLMyCountryTable.h"
#include "gui/widgets/ScrollBarGuiElement.h"

#include <algorithm>

using gui_elements::GuiContainer;
using gui_elements::GuiElement;

namespace {

// Exercises a three-row table over lists built in the fixture, then the face bar and the status
// icon bar on panels of their own. TestTable supplies the ordering and puts an item into a row,
// and each TestRow records what it was given, so the tests can compare the table's state with what
// its rows show. The fixture owns the items and the table holds pointers to them, so a list must
// outlive its use by the table. Scrolling is sent straight to the table, while most sorting goes
// through clicks on the header buttons.
struct Item {
    int key;
    int id;
};

/// A row of the test table: a 20-pixel panel "t_row_<i>" that shows its item's id as caption.
class TestRow : public SLMyCountryTableRow {
public:
    explicit TestRow(int index)
    {
        gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        element = registry->createElement("Panel", "t_row_" + std::to_string(index), false);
        element->setMetricsMode(gui_elements::GMM_PIXELS);
        element->setDimensions(100, 20);
    }
    ~TestRow() override
    {
        // The panel leaves its parent before it is destroyed, so the page keeps no child that no
        // longer exists.
        if (GuiContainer* parent = element->getParent()) parent->removeChild(element->getName());
        gui_elements::GuiManager::instance()->destroyElement(element);
    }
    GuiElement* getElement() const override { return element; }
    void applySelection(bool on) override { highlighted = on; }
    void clear() override
    {
        SLMyCountryTableRow::clear();
        item = nullptr;
    }
    GuiElement* element;
    // Not owned: it points into the fixture's store, is set by fill() and is null after clear().
    const Item* item = nullptr;
    bool highlighted = false;
};

class TestTable : public SLMyCountryItemsTable<TestRow, Item> {
public:
    // Three rows starting 40 pixels down the page. The header names give the column numbers by
    // their position: t_head_key is column 0 and t_head_id is column 1.
    TestTable() : SLMyCountryItemsTable("t_page", "t_bar", 3, 40, {"t_head_key", "t_head_id"}) {}
    const TestRow& row(int i) const { return *rows[size_t(i)]; }
    int highlightedRow() const
    {
        for (int i = 0; i < rowCount; ++i)
            if (rows[size_t(i)]->highlighted) return i;
        return -1;
    }

protected:
    // A strict comparison, so equal items are not less than each other, as sorting requires.
    // Column 0 compares keys and every other number compares ids.
    bool less(const Item& a, const Item& b, int column) const override { return column == 0 ? a.key < b.key : a.id < b.id; }
    void fill(TestRow& r, Item& item) override { r.item = &item; }
};

class Tables : public slhud::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        page = root<GuiContainer>("Panel", "t_page", 0, 0, 300, 200);
        bar = root<gui_elements::ScrollBarGuiElement>("ScrollBar", "t_bar", 300, 0, 16, 200);
        // t_head_other exists as a button but is not among the headers given to the table, which
        // makes it the unknown header of the sorting test.
        for (const char* h : {"t_head_key", "t_head_id", "t_head_other"}) root<GuiElement>("Button", h, 0, 0, 40, 20);
        table = std::make_unique<TestTable>();
    }
    void TearDown() override
    {
        // The table goes first, because its rows' destructors still need the GUI manager and the
        // page they hang on.
        table.reset();
        HudFixture::TearDown();
    }
    // Ids run from 0 to n - 1 in list order, while keys repeat as 0, 2, 4, 1, 3, so sorting by key
    // and sorting by id give different orders.
    std::vector<Item*> list(int n)
    {
        store.clear();
        for (int i = 0; i < n; ++i) store.push_back(Item{(i * 7) % 5, i});
        std::vector<Item*> out;
        // Addresses are taken only after the store is full, since push_back may move the items
        // already in it.
        for (Item& it : store) out.push_back(&it);
        return out;
    }
    void scrollTo(int p)
    {
        ScrollEvent e;
        e.scrollPosition = p;
        table->scrollChanged(e);
    }
    // Gives -1 for a row without an item, which no real id can be.
    int shownItem(int row) const { return table->row(row).item ? table->row(row).item->id : -1; }

    GuiContainer* page = nullptr;
    gui_elements::ScrollBarGuiElement* bar = nullptr;
    std::vector<Item> store;
    std::unique_ptr<TestTable> table;
};

}  // namespace

TEST_F(Tables, RowsStackOnThePageUnderTheirTop)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(table->row(i).element->getTop(), 40.0f + 20.0f * float(i));
        EXPECT_EQ(table->row(i).element->getParent(), page);
    }
}

TEST_F(Tables, AnEmptyListShowsNoRowDisablesTheBarAndSelectsNothing)
{
    table->setData(list(5));
    table->selectItem(2);
    table->setData({});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(table->row(i).element->hasFlag(gui_elements::GEF_VISIBLE)) << i;
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(table->getSelectedItem(), -1);
}

TEST_F(Tables, AShortListShowsFromRowZeroAndAShrunkListPullsTheTopBack)
{
    table->setData(list(2));
    EXPECT_EQ(shownItem(0), 0);
    EXPECT_EQ(shownItem(1), 1);
    EXPECT_EQ(shownItem(2), -1);
    EXPECT_FALSE(bar->isEnabled());

    table->setData(list(10));
    EXPECT_TRUE(bar->isEnabled());
    scrollTo(1);
    EXPECT_EQ(table->getFirst(), 1);
    // With three items and three rows the only possible top is 0, so the earlier top of 1 has to
    // be pulled back.
    table->setData(list(3));
    EXPECT_EQ(table->getFirst(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shownItem(i), i);
}

TEST_F(Tables, TheSelectionFollowsItsItemWhileScrolling)
{
    table->setData(list(10));
    table->selectItem(7);
    EXPECT_EQ(table->highlightedRow(), -1);  // below the window: no row
    // The window now shows items 6, 7 and 8, which puts the selected item 7 in row 1.
    scrollTo(6);
    EXPECT_EQ(table->getFirst(), 6);
    EXPECT_EQ(table->highlightedRow(), 1);
    // A position that would leave fewer than three rows filled moves nothing.
    scrollTo(8);
    EXPECT_EQ(table->getFirst(), 6);
    scrollTo(-1);
    EXPECT_EQ(table->getFirst(), 6);
    // Picking a row selects its item.
    table->selectRow(2);
    EXPECT_EQ(table->getSelectedItem(), 8);
    table->selectRow(3);  // no such row: nothing changes
    EXPECT_EQ(table->getSelectedItem(), 8);
    EXPECT_EQ(table->highlightedRow(), 2);
}

TEST_F(Tables, DeletingTheSelectedLastItemSelectsTheNewLast)
{
    table->setData(list(6));
    table->selectItem(5);
    // A copy, so shortening it leaves the table's own list alone until setData hands it over.
    std::vector<Item*> shorter = table->getItems();
    shorter.pop_back();
    table->setData(shorter);
    // Index 5 lies past the five remaining items, so the selection falls back to 4, the new last
    // one.
    EXPECT_EQ(table->getSelectedItem(), 4);
}

TEST_F(Tables, EveryHeaderClickFlipsTheDirectionAndAnUnknownHeaderKeepsTheColumn)
{
    table->setData(list(10));
    click(el("t_head_id"));
    EXPECT_TRUE(table->isDescending());
    EXPECT_EQ(table->getSortColumn(), 1);
    EXPECT_EQ(table->getItems().front()->id, 9);
    click(el("t_head_id"));
    EXPECT_FALSE(table->isDescending());
    EXPECT_EQ(table->getItems().front()->id, 0);
    // The direction flips even though the column changes: the previous click left it ascending, so
    // this one gives descending keys with 4 in front.
    click(el("t_head_key"));
    EXPECT_TRUE(table->isDescending());
    EXPECT_EQ(table->getSortColumn(), 0);
    EXPECT_EQ(table->getItems().front()->key, 4);
    table->onSortColumn("t_head_other");
    EXPECT_FALSE(table->isDescending());
    EXPECT_EQ(table->getSortColumn(), 0);
    EXPECT_EQ(table->getItems().front()->key, 0);
}

TEST_F(Tables, ManyEqualKeysSortDescendingWithinTheList)
{
    // With a "not less than" test the sort may run past the list's ends on equal keys; the sanitizers see that.
    store.clear();
    // Every third item has key 1, giving 200 ones and 400 zeros, so nearly every comparison meets
    // long runs of equal keys.
    for (int i = 0; i < 600; ++i) store.push_back(Item{i % 3 == 0 ? 1 : 0, i});
    std::vector<Item*> items;
    for (Item& it : store) items.push_back(&it);
    table->setData(items);
    click(el("t_head_key"));
    ASSERT_TRUE(table->isDescending());
    const std::vector<Item*>& sorted = table->getItems();
    ASSERT_EQ(sorted.size(), 600u);
    // The arguments are swapped to test for descending order; equal neighbours pass, so no order
    // among them is demanded.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) { return b->key < a->key; }));
    std::vector<int> ids;
    for (const Item* it : sorted) ids.push_back(it->id);
    // Sorted ids must read 0 to 599 exactly, which proves that the sort neither lost nor doubled
    // an item.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 600; ++i) ASSERT_EQ(ids[size_t(i)], i);
}

// ---- the face bar ----

TEST_F(Tables, TheFaceBarShowsItsCountAndIgnoresCountsOutOfRange)
{
    auto* faces = root<GuiContainer>("Panel", "fb", 0, 0, 200, 20);
    for (int i = 1; i <= 10; ++i) {
        GuiElement* f = make<GuiElement>("Panel", "fb/face" + std::to_string(i));
        faces->addChild(f);
    }
    CGuiFaceBar bar(faces);
    const auto count = [&] {
        int n = 0;
        for (int i = 0; i < 10; ++i) n += bar.face(i)->isVisible();
        return n;
    };
    bar.setCount(0);
    EXPECT_EQ(count(), 0);
    bar.setCount(10);
    EXPECT_EQ(count(), 10);
    // Going from 7 down to 3 checks that faces already shown are hidden again, not only that new
    // ones appear.
    bar.setCount(7);
    bar.setCount(3);
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(bar.face(3)->isVisible());
    bar.setCount(11);
    bar.setCount(-1);
    EXPECT_EQ(count(), 3);
    bar.setFacesMaterial("sl_face_happy");
    // All ten faces take the material, including the seven hidden ones.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bar.face(i)->getMaterialName(), "sl_face_happy");
}

// ---- the status icon bar ----

TEST_F(Tables, TheIconBarMeasuresOnlyTheIconsShown)
{
    auto* plate = root<GuiContainer>("Panel", "t_plate", 0, 0, 200, 20);
    SLStatusIconsBar bar("t_plate/icons", "sl_person_info_icon_tmpl");
    plate->addChild(bar.getElement());
    EXPECT_FLOAT_EQ(bar.getRequiredWidth(), 0.0f);
    // setIcon returns the right edge of the icon it placed, here 0 + 18, which is the left edge
    // for the next; the second icon then ends at 18 + 15 = 33.
    float x = bar.setIcon(0, 0.0f, 18.0f, "red_mat", "", nullptr);
    EXPECT_FLOAT_EQ(x, 18.0f);
    x = bar.setIcon(1, x, 15.0f, "red_mat", "", nullptr);
    EXPECT_FLOAT_EQ(bar.getRequiredWidth(), 33.0f);
    EXPECT_EQ(bar.icon(1)->getName(), "t_plate/icons_icon_1");
    bar.setIcon(2, x, 18.0f, "red_mat", "", nullptr);
    // x still holds 33, since the call before did not store its result, so the width of icon 2 is
    // added by hand.
    bar.setIcon(3, x + 18, 18.0f, "red_mat", "", nullptr);
    // The argument is the last icon to keep, not a count: 2 leaves icon 2 visible and hides icon
    // 3, and -1 hides them all.
    bar.hideIcons(2);
    EXPECT_TRUE(bar.icon(2)->isVisible());
    EXPECT_FALSE(bar.icon(3)->isVisible());
    bar.hideIcons(-1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(bar.icon(i)->isVisible()) << i;
    EXPECT_FLOAT_EQ(bar.getRequiredWidth(), 0.0f);
}

TEST_F(Tables, AnIconMadeFirstKeepsItsNameByNumber)
{
    auto* plate = root<GuiContainer>("Panel", "t_plate", 0, 0, 200, 20);
    SLStatusIconsBar bar("t_plate/skills", "sl_person_info_icon_tmpl");
    plate->addChild(bar.getElement());
    bar.setIcon(3, 0.0f, 18.0f, "red_mat", "", nullptr);
    EXPECT_EQ(bar.icon(0), nullptr);  // only icon 3 was made
    bar.setIconName(3, "Rally");
    EXPECT_EQ(bar.getIconName(3), "Rally");
    EXPECT_EQ(bar.getIconName(7), "");
    bar.setIcon(0, 18.0f, 18.0f, "red_mat", "", nullptr);
    bar.setIconName(0, "Rally");
    // Icons 0 and 3 now share the name; the lower number is found, although icon 3 was made and
    // named first.
    EXPECT_EQ(bar.findIconName("Rally"), 0);
    EXPECT_EQ(bar.findIconName("Watch"), -1);
    bar.clearIconNames();
    EXPECT_EQ(bar.getIconName(3), "");
    // Clearing empties the names but keeps their places, so the count stays at 4, for numbers 0 to
    // 3.
    EXPECT_EQ(bar.getIconNameCount(), 4);
}
