/** @file ListBoxTest.cpp List boxes: rows and their layout, scrolling, selection with the order of its events, parameters, bad input. */
#include "WidgetSupport.h"

#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/PictTextGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

using namespace guitest;

namespace {

class ListBoxTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        auto* row = make<TextAreaGuiElement>("TextArea", "RowT", true);
        row->setMetricsMode(GMM_PIXELS);
        row->setDimensions(100, 20);
        row->setParameter("font_name", "Test10");
        auto* arrow = make<ButtonGuiElement>("Button", "ListArrowT", true);
        arrow->setMetricsMode(GMM_PIXELS);
        arrow->setDimensions(20, 20);
        auto* bit = make<PanelGuiElement>("Panel", "ListBitT", true);
        bit->setMetricsMode(GMM_PIXELS);
        bit->setDimensions(20, 20);
        auto* bar = make<ScrollBarGuiElement>("ScrollBar", "ListBarT", true);
        bar->setMetricsMode(GMM_PIXELS);
        bar->setDimensions(20, 100);
        bar->setParameter("up_button", "ListArrowT");
        bar->setParameter("down_button", "ListArrowT");
        bar->setParameter("scroll_bit", "ListBitT");
        bar->setParameter("material", "grey");
    }
    /// A 120 × 100 list with rows of 20 and the given gap, holding count items "i0", "i1", ...
    CListBoxGuiElement* list(int count, float interval = 0, bool withBar = true, const std::string& name = "L")
    {
        auto* l = root<CListBoxGuiElement>("ListBox", name, 0, 0, 120, 100);
        l->setParameter("item_element", "RowT");
        l->setParameter("select_item_material", "green");
        l->setParameter("item_material", "grey");
        l->setParameter("interval", paramRealText(interval));
        if (withBar) l->setParameter("scroll_bar", "ListBarT");
        for (int i = 0; i < count; ++i) l->addItem(L"i" + std::to_wstring(i));
        l->layoutChildren();
        return l;
    }
    /// The action a row's event is logged as.
    static std::string act(CListBoxGuiElement* l, int item, int modifiers = 0)
    {
        GuiElement* row = l->getItemElement(item);
        return "rec:action(" + (row ? row->getName() : std::string()) + "," + std::to_string(modifiers) + ")";
    }
    static void sendTo(GuiElement* row, int32_t id, int32_t clicks = 1, int32_t button = 0)
    {
        MouseEvent m(id, button);
        m.parameter = clicks;
        m.source = static_cast<MouseTarget*>(row);
        row->processEvent(m);
    }
    std::vector<std::string> log;
    Recorder rec{"rec", log};
};

std::vector<std::string> withoutNotices(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e != "rec:action") out.push_back(e);
    return out;
}

}  // namespace

TEST_F(ListBoxTest, RowsShowTheItemsThatFitAndTheBarGetsTheRange)
{
    CListBoxGuiElement* l = list(10, 5);
    l->addListener(static_cast<ActionListener*>(&rec));
    EXPECT_EQ(l->getRowCapacity(), 5);
    ASSERT_EQ(l->getRowCount(), 5u);
    l->layoutChildren();
    const float tops[] = {0, 25, 50, 75};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GuiElement* row = l->getItemElement(i);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->getTop(), tops[i]);
        EXPECT_FLOAT_EQ(row->getWidth(), 100) << "the list less the bar";
        EXPECT_EQ(row->getCaption(), L"i" + std::to_wstring(i));
        EXPECT_EQ(row->getMaterialName(), "grey");
    }
    EXPECT_EQ(l->getItemElement(4), nullptr);
    EXPECT_FALSE(l->getRowElement(4)->hasFlag(GEF_VISIBLE)) << "y = 100 is not inside the list";
    ScrollBarGuiElement* bar = l->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getName(), "L/ScrollBar");
    EXPECT_TRUE(bar->hasFlag(GEF_VISIBLE));
    EXPECT_FLOAT_EQ(bar->getLeft(), 100);
    EXPECT_FLOAT_EQ(bar->getHeight(), 100);
    EXPECT_EQ(bar->getScrollPosition(), 0u);
    EXPECT_EQ(bar->getPageSize(), 4u);
    EXPECT_EQ(bar->getStepCount(), 10u);
    EXPECT_EQ(log, std::vector<std::string>{"rec:action"}) << "one notice without an event per layout";

    const struct {
        const char* what;
        int op;  ///< 0 ensureItemVisible(value), 1 scroll event (value, 4, 10)
        int value;
        int top, last;
    } steps[] = {
        {"bring item 7 into view", 0, 7, 4, 7},
        {"item 0 comes back into view", 0, 0, 0, 3},
        {"a scroll event moves top", 1, 3, 3, 6},
        {"past the last page nothing moves", 1, 8, 3, 6},
        {"a negative position starts at the top", 1, -5, 0, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.op == 0) {
            l->ensureItemVisible(s.value);
            l->layoutChildren();
        } else {
            ScrollEvent e;
            e.scrollPosition = s.value;
            e.pageSize = 4;
            e.itemCount = 10;
            l->scrollChanged(e);
        }
        EXPECT_EQ(l->getTopIndex(), s.top);
        EXPECT_EQ(l->getLastIndex(), s.last);
        EXPECT_EQ(bar->getScrollPosition(), uint32_t(s.top));
        EXPECT_EQ(l->getItemElement(s.top)->getCaption(), L"i" + std::to_wstring(s.top));
        EXPECT_EQ(l->getItemElement(s.top - 1), nullptr);
    }
}

TEST_F(ListBoxTest, TheBarAndTheWheelScrollTheList)
{
    CListBoxGuiElement* l = list(10);
    ScrollBarGuiElement* bar = l->getScrollBar();
    ASSERT_NE(bar, nullptr);
    sendTo(bar->getDownButton(), GE_MOUSE_CLICKED);
    EXPECT_EQ(l->getTopIndex(), 1);
    MouseEvent wheel(GE_MOUSE_WHEEL, -1);
    wheel.movement[2] = -120;
    l->getRowElement(0)->processEvent(wheel);
    EXPECT_TRUE(wheel.consumed);
    EXPECT_EQ(l->getTopIndex(), 2);
    EXPECT_EQ(bar->getScrollPosition(), 2u);
    EXPECT_EQ(l->getItemElement(2)->getTop(), 0);
    // A short list hides the bar and gives the rows the whole width.
    CListBoxGuiElement* shortList = list(3, 0, true, "S");
    EXPECT_FALSE(shortList->getScrollBar()->hasFlag(GEF_VISIBLE));
    EXPECT_FLOAT_EQ(shortList->getItemElement(0)->getWidth(), 120);
    shortList->setParameter("always_scrollbar", "true");
    shortList->layoutChildren();
    EXPECT_TRUE(shortList->getScrollBar()->hasFlag(GEF_VISIBLE));
    EXPECT_EQ(shortList->getParameter("always_scrollbar"), "true");
}

TEST_F(ListBoxTest, SelectionsReportEveryChangeInOrder)
{
    const struct {
        const char* what;
        int items;
        int before;  ///< item selected first (-2: none)
        std::function<void(CListBoxGuiElement*)> act;
        int selected;
        std::vector<int> selectedItems;
        std::function<std::vector<std::string>(CListBoxGuiElement*)> events;
    } cases[] = {
        {"a new single selection deselects the old item first", 3, 0, [](auto* l) { l->selectItem(1); }, 1, {1},
         [](auto* l) { return std::vector<std::string>{act(l, 0), act(l, 1)}; }},
        {"an index past the end selects the last item", 3, -2, [](auto* l) { l->selectItem(10); }, 2, {2},
         [](auto* l) { return std::vector<std::string>{act(l, 2)}; }},
        {"-1 deselects everything", 3, 2, [](auto* l) { l->selectItem(-1); }, -1, {},
         [](auto* l) { return std::vector<std::string>{act(l, 2), "rec:action(,0)"}; }},
        {"an empty list still reports", 0, -2, [](auto* l) { l->selectItem(0); }, -1, {},
         [](auto*) { return std::vector<std::string>{"rec:action(,0)"}; }},
        {"the right button on a selected item only reports", 3, 1, [](auto* l) { l->chooseItem(0, 1, 1); }, 1, {1},
         [](auto* l) { return std::vector<std::string>{act(l, 1, 1)}; }},
        {"a toggle adds to the selection", 3, 0, [](auto* l) { l->chooseItem(1, 2, 0); }, 2, {0, 2},
         [](auto* l) { return std::vector<std::string>{act(l, 2)}; }},
        {"a range from the selected item", 4, 0, [](auto* l) { l->chooseItem(2, 2, 0); }, 2, {0, 1, 2},
         [](auto* l) { return std::vector<std::string>{act(l, 2)}; }},
        {"removing the selected item", 3, 1, [](auto* l) { l->removeItem(1); }, -1, {},
         [](auto* l) { return std::vector<std::string>{act(l, 1)}; }},
        {"removing an item before the selection keeps it", 3, 2, [](auto* l) { l->removeItem(0); }, 1, {1},
         [](auto*) { return std::vector<std::string>{}; }},
        {"inserting before the selection keeps it", 3, 1, [](auto* l) { EXPECT_EQ(l->addItem(L"new", 0), 3); }, 2,
         {2}, [](auto*) { return std::vector<std::string>{}; }},
        {"a caption selects its item", 3, -2, [](auto* l) { l->selectItemByCaption(L"i1"); }, 1, {1},
         [](auto* l) { return std::vector<std::string>{act(l, 1)}; }},
        {"an unknown caption selects nothing", 3, 0, [](auto* l) { l->selectItemByCaption(L"zz"); }, 0, {0},
         [](auto*) { return std::vector<std::string>{}; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CListBoxGuiElement* l = list(c.items, 0, false, "L" + std::to_string(n++));
        if (c.before >= -1) l->selectItem(c.before);
        l->layoutChildren();
        l->addListener(static_cast<ActionListener*>(&rec));
        log.clear();
        std::vector<std::string> want = c.events(l);
        c.act(l);
        EXPECT_EQ(withoutNotices(log), want);
        EXPECT_EQ(l->getSelectedIndex(), c.selected);
        std::vector<int> selected{99};
        EXPECT_EQ(l->getSelectedIndices(selected), int(c.selectedItems.size()));
        EXPECT_EQ(selected, c.selectedItems);
        l->removeListener(static_cast<ActionListener*>(&rec));
    }
}

TEST_F(ListBoxTest, RowsTakeTheSelectedLookAndGiveItBack)
{
    CListBoxGuiElement* l = list(3, 0, false);
    l->setParameter("select_item_colour", "1 0 0 1");
    l->selectItem(1);
    l->layoutChildren();
    GuiElement* row = l->getItemElement(1);
    EXPECT_EQ(row->getMaterialName(), "green");
    EXPECT_FLOAT_EQ(row->getColour().g, 0);
    l->selectItem(0);
    EXPECT_EQ(row->getMaterialName(), "grey");
    EXPECT_FLOAT_EQ(row->getColour().g, 1);
    // Hovering: the selected look follows the mouse, the selected row shows its own look.
    l->setHoverHighlight("true");
    sendTo(l->getItemElement(1), GE_MOUSE_ENTERED);
    EXPECT_EQ(l->getItemElement(1)->getMaterialName(), "green");
    EXPECT_EQ(l->getItemElement(0)->getMaterialName(), "grey");
    sendTo(l->getItemElement(2), GE_MOUSE_ENTERED);
    EXPECT_EQ(l->getItemElement(2)->getMaterialName(), "green");
    EXPECT_EQ(l->getItemElement(1)->getMaterialName(), "grey");
    EXPECT_EQ(l->getHoveredRow(), l->getItemElement(2));
    l->addListener(static_cast<ActionListener*>(&rec));
    l->refreshSelectionLook();
    EXPECT_EQ(l->getHoveredRow(), nullptr);
    EXPECT_EQ(l->getItemElement(2)->getMaterialName(), "grey");
    EXPECT_EQ(l->getItemElement(0)->getMaterialName(), "green");
    EXPECT_EQ(withoutNotices(log), (std::vector<std::string>{act(l, 0), act(l, 0)})) << "chosen again";
}

TEST_F(ListBoxTest, ADoubleClickChoosesThreeTimes)
{
    CListBoxGuiElement* l = list(3, 0, false);
    l->addListener(static_cast<ActionListener*>(&rec));
    GuiElement* row = l->getItemElement(1);
    sendTo(row, GE_MOUSE_PRESSED, 1);
    sendTo(row, GE_MOUSE_RELEASED, 1);
    sendTo(row, GE_MOUSE_CLICKED, 1);
    sendTo(row, GE_MOUSE_PRESSED, 2);
    sendTo(row, GE_MOUSE_RELEASED, 2);
    sendTo(row, GE_MOUSE_CLICKED, 2);
    // Each later choice first takes the selection back from the same item.
    EXPECT_EQ(withoutNotices(log), (std::vector<std::string>(5, act(l, 1))));
    EXPECT_EQ(l->getSelectedIndex(), 1);
}

TEST_F(ListBoxTest, ParametersReadBackAsTheyWereMeant)
{
    CListBoxGuiElement* l = list(0, 0, false);
    l->setParameter("item_list", "alpha   beta\tgamma");
    EXPECT_EQ(l->getItemCount(), 3);
    EXPECT_EQ(l->getParameter("item_list"), "alpha beta gamma");
    EXPECT_EQ(l->getItemCaption(1), L"beta");
    l->setParameter("select_item_colour", "0_1 0 0 1");
    EXPECT_FALSE(l->isSelectColourSet());
    ASSERT_NE(l->getItem(0), nullptr);
    EXPECT_TRUE(l->getItem(0)->ownSelectColourSet);
    EXPECT_FLOAT_EQ(l->getItem(0)->ownSelectColour.g, 0);
    l->setParameter("select_item_colour", "0 0 1 1");
    EXPECT_TRUE(l->isSelectColourSet());
    EXPECT_EQ(l->getParameter("select_item_colour"), "0 0 1 1");
    l->setParameter("select_item_colour", "");
    EXPECT_EQ(l->getParameter("select_item_colour"), "0 0 0 1");
    EXPECT_EQ(l->addTextLines("one\n\ntwo\n"), 4);
    EXPECT_EQ(l->getItemCaption(4), L"two");
    for (const char* p : {"multistring", "can_select_items", "always_scrollbar"}) {
        l->setParameter(p, "1");
        EXPECT_EQ(l->getParameter(p), "true") << p;
    }
    l->setParameter("indention", "7.9");
    EXPECT_EQ(l->getParameter("indention"), "7");
    EXPECT_EQ(l->getRowCount(), 0u) << "new indention, new rows";
}

TEST_F(ListBoxTest, BadIndicesAndChangesFromListenersAreHarmless)
{
    CListBoxGuiElement* l = list(5, 0, true);
    const int bad[] = {-7, -1, 5, 1000000};
    for (int i : bad) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l->getItemCaption(i), L"");
        EXPECT_EQ(l->getItemElement(i), nullptr);
        EXPECT_EQ(l->getItemUserData(i), 0);
        EXPECT_EQ(l->getItemMaterial(i), "grey");
        EXPECT_FALSE(l->isItemSelected(i));
        l->setItemCaption(i, L"x");
        l->setItemColour(i, Colour(1, 0, 0, 1));
        l->removeItem(i);
        l->ensureItemVisible(i);
        l->chooseItem(2, i, 0);
    }
    EXPECT_EQ(l->getItemCount(), 5);
    // A listener that empties the list while it hears a deselection.
    l->selectItem(3);
    rec.hook = [&] {
        if (l->getItemCount() > 0) l->clear();
    };
    l->addListener(static_cast<ActionListener*>(&rec));
    l->selectItem(1);
    EXPECT_EQ(l->getItemCount(), 0);
    EXPECT_EQ(l->getSelectedIndex(), -1);
    EXPECT_EQ(l->getRowCount(), 0u);
    // One that removes rows and items while a click is being handled.
    rec.hook = nullptr;
    for (int i = 0; i < 5; ++i) l->addItem(L"again" + std::to_wstring(i));
    l->layoutChildren();
    rec.hook = [&] {
        if (l->getItemCount() > 2) l->removeItem(0);
    };
    ASSERT_NE(l->getItemElement(2), nullptr);
    sendTo(l->getItemElement(2), GE_MOUSE_CLICKED);
    EXPECT_LE(l->getItemCount(), 4);
    rec.hook = nullptr;
    l->layoutChildren();
    // Removing the last item leaves no rows behind.
    while (l->getItemCount() > 0) l->removeItem(0);
    EXPECT_EQ(l->getRowCount(), 0u);
    EXPECT_EQ(l->getSelectedIndex(), -1);
    ScrollEvent e;
    e.scrollPosition = 40;
    e.pageSize = 1;
    e.itemCount = 100;
    l->scrollChanged(e);
    EXPECT_EQ(l->getTopIndex(), 0);
}

TEST_F(ListBoxTest, AnItemTallerThanTheListStaysInViewWhenBroughtThere)
{
    auto* l = root<CListBoxGuiElement>("ListBox", "T", 0, 0, 120, 100);
    l->setParameter("item_element", "RowT");
    l->setParameter("multistring", "true");
    std::wstring longText;
    for (int w = 0; w < 60; ++w) longText += L"word ";
    for (int i = 0; i < 4; ++i) l->addItem(longText + std::to_wstring(i));
    l->layoutChildren();
    ASSERT_NE(l->getItem(0), nullptr);
    EXPECT_GT(l->getItem(0)->height, 100) << "measured by the row's text area";
    EXPECT_GT(l->getMinimumRowHeight(), 0);
    EXPECT_EQ(l->getLastIndex(), 0);
    l->ensureItemVisible(2);
    l->layoutChildren();
    EXPECT_EQ(l->getTopIndex(), 2);
    ASSERT_NE(l->getItemElement(2), nullptr);
    EXPECT_FLOAT_EQ(l->getItemElement(2)->getHeight(), 100) << "cut to the list";
    int first = 0, page = 0, count = 0;
    l->getScrollRange(first, page, count);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 5) << "the cut-off last item counts one step more";
}

TEST_F(ListBoxTest, PictureRowsShowTheItemsIcons)
{
    auto* text = make<TextAreaGuiElement>("TextArea", "IconTextT", true);
    text->setMetricsMode(GMM_PIXELS);
    text->setParameter("font_name", "Test10");
    auto* picture = make<PanelGuiElement>("Panel", "IconT", true);
    picture->setMetricsMode(GMM_PIXELS);
    picture->setDimensions(16, 16);
    auto* row = make<CPictTextGuiElement>("PictText", "IconRowT", true);
    row->setMetricsMode(GMM_PIXELS);
    row->setDimensions(100, 20);
    row->setParameter("text_element", "IconTextT");
    row->setParameter("picture_element", "IconT");
    auto* l = root<CListBoxGuiElement>("ListBox", "P", 0, 0, 120, 100);
    l->setParameter("item_element", "IconRowT");
    l->setParameter("select_item_material", "green");
    EXPECT_EQ(l->addPictureItem(L"sword", "red"), 0);
    EXPECT_EQ(l->addPictureItem(L"shield", "blue", -1, L"keeps arrows off"), 1);
    l->layoutChildren();
    auto* shown = dynamic_cast<CPictTextGuiElement*>(l->getItemElement(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getCaption(), L"shield");
    EXPECT_EQ(shown->getPictureMaterial(), "blue");
    EXPECT_EQ(shown->getToolTip(), L"keeps arrows off");
    // Selecting takes the row's look into the item and gives it back on deselection.
    l->selectItem(1);
    EXPECT_EQ(shown->getMaterialName(), "green");
    l->selectItem(0);
    EXPECT_EQ(shown->getPictureMaterial(), "blue");
    EXPECT_EQ(shown->getCaption(), L"shield");
    EXPECT_NE(shown->getMaterialName(), "green");
}
