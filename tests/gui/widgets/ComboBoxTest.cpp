/** @file ComboBoxTest.cpp Combo boxes: parts from templates, opening and closing, choices passed on as event pairs. */
#include "WidgetSupport.h"

#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

using namespace guitest;

namespace {

class ComboBoxTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        auto* row = make<TextAreaGuiElement>("TextArea", "ComboRowT", true);
        row->setMetricsMode(GMM_PIXELS);
        row->setDimensions(100, 20);
        row->setParameter("font_name", "Test10");
        auto* field = make<TextAreaGuiElement>("TextArea", "ComboTextT", true);
        field->setMetricsMode(GMM_PIXELS);
        field->setParameter("font_name", "Test10");
        auto* button = make<ButtonGuiElement>("Button", "ComboButtonT", true);
        button->setMetricsMode(GMM_PIXELS);
        auto* list = make<CListBoxGuiElement>("ListBox", "ComboListT", true);
        list->setMetricsMode(GMM_PIXELS);
        list->setParameter("item_element", "ComboRowT");
        list->setParameter("select_item_material", "green");
    }
    CComboBoxGuiElement* combo(const std::string& items, const std::string& name = "C")
    {
        auto* c = root<CComboBoxGuiElement>("ComboBox", name, 10, 10, 120, 20);
        c->setParameter("height", "20");
        c->setParameter("expand_button_width", "20");
        c->setParameter("expand_button", "ComboButtonT");
        c->setParameter("text_field", "ComboTextT");
        c->setParameter("list_field", "ComboListT" + items);
        return c;
    }
    static void press(GuiElement* target, int32_t button = 0)
    {
        MouseEvent m(GE_MOUSE_PRESSED, button);
        m.parameter = 1;
        m.source = static_cast<MouseTarget*>(target);
        target->processEvent(m);
    }
    std::vector<std::string> log;
    Recorder rec{"rec", log};
};

}  // namespace

TEST_F(ComboBoxTest, TheListFieldBringsItsItemsAndTheFirstIsShown)
{
    CComboBoxGuiElement* c = combo(" north south  east");
    ASSERT_NE(c->getList(), nullptr);
    EXPECT_EQ(c->getList()->getName(), "C/listField");
    EXPECT_EQ(c->getExpandButtonElement()->getName(), "C/expandButton");
    EXPECT_EQ(c->getTextFieldElement()->getName(), "C/textField");
    EXPECT_EQ(c->getItemCount(), 3);
    EXPECT_EQ(c->getSelectedIndex(), 0);
    EXPECT_EQ(c->getTextFieldElement()->getCaption(), L"north");
    EXPECT_EQ(c->getParameter("list_field"), "ComboListT");
    EXPECT_FALSE(c->isListShown());
    // The row: the field, then the button at the right edge.
    EXPECT_FLOAT_EQ(c->getTextFieldElement()->getWidth(), 100);
    EXPECT_FLOAT_EQ(c->getExpandButtonElement()->getLeft(), 100);
    EXPECT_FLOAT_EQ(c->getHeight(), 20);
    c->setParameter("list_field_height", "3.7");
    EXPECT_EQ(c->getParameter("list_field_height"), "3");
    c->setParameter("height", "24");
    EXPECT_FLOAT_EQ(c->getRowHeight(), 24);
    EXPECT_FLOAT_EQ(c->getHeight(), 24);
}

TEST_F(ComboBoxTest, APressOpensAndClosesTheList)
{
    const struct {
        const char* what;
        const char* items;
        int button;
        bool enabled;
        bool opens;
        float listHeight;
    } cases[] = {
        {"three items, five rows allowed", " a b c", 0, true, true, 60},
        {"seven items, five rows", " a b c d e f g", 0, true, true, 100},
        {"no items", "", 0, true, false, 20},
        {"the right button", " a b c", 1, true, false, 20},
        {"disabled", " a b c", 0, false, false, 20},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CComboBoxGuiElement* box = combo(c.items, "C" + std::to_string(n++));
        box->setFlag(GEF_ENABLED, c.enabled);
        press(box->getExpandButtonElement(), c.button);
        EXPECT_EQ(box->isListShown(), c.opens);
        EXPECT_FLOAT_EQ(box->getList()->getHeight(), c.listHeight);
        EXPECT_FLOAT_EQ(box->getHeight(), 20) << "the combo box stays one row high";
        if (c.opens) {
            EXPECT_FLOAT_EQ(box->getList()->getTop(), 20);
            press(box->getTextFieldElement());
            EXPECT_FALSE(box->isListShown()) << "a second press closes it";
        }
    }
}

TEST_F(ComboBoxTest, AChoicePassesTheListsEventsOnInPairs)
{
    const struct {
        const char* what;
        bool selectedBefore;
        size_t events;
    } cases[] = {
        {"an item was selected", true, 2},
        {"nothing was selected", false, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        CComboBoxGuiElement* box = combo(" a b c", "C" + std::to_string(n++));
        if (!c.selectedBefore) box->selectItem(-1);
        box->addListener(static_cast<ActionListener*>(&rec));
        press(box->getExpandButtonElement());
        box->update();  // the frame lays the open list out
        ASSERT_TRUE(box->isListShown());
        CListBoxGuiElement* list = box->getList();
        const std::string oldRow = list->getItemElement(0) ? list->getItemElement(0)->getName() : "";
        const std::string newRow = list->getItemElement(2)->getName();
        MouseEvent click(GE_MOUSE_CLICKED, 0);
        click.parameter = 1;
        click.source = static_cast<MouseTarget*>(list->getItemElement(2));
        list->getItemElement(2)->processEvent(click);
        std::vector<std::string> want;
        if (c.selectedBefore) want.push_back("rec:action(" + oldRow + ",0)");
        want.push_back("rec:action(" + newRow + ",0)");
        EXPECT_EQ(log, want) << "no layout notice reaches the combo box's listeners";
        EXPECT_EQ(box->getTextFieldElement()->getCaption(), L"c");
        EXPECT_FALSE(box->isListShown());
        EXPECT_EQ(log.size(), c.events);
        box->removeListener(static_cast<ActionListener*>(&rec));
    }
}

TEST_F(ComboBoxTest, LosingTheFocusClosesTheListAndChoosesTheSelectionAgain)
{
    CComboBoxGuiElement* box = combo(" a b c");
    box->addListener(static_cast<ActionListener*>(&rec));
    press(box->getExpandButtonElement());
    box->update();
    CListBoxGuiElement* list = box->getList();
    MouseEvent enter(GE_MOUSE_ENTERED, -1);
    enter.source = static_cast<MouseTarget*>(list->getItemElement(1));
    list->getItemElement(1)->processEvent(enter);
    EXPECT_EQ(list->getItemElement(1)->getMaterialName(), "green");
    const std::string row0 = list->getItemElement(0)->getName();
    box->keyFocusChanged(true);
    EXPECT_FALSE(box->isListShown());
    EXPECT_EQ(log, (std::vector<std::string>{"rec:action(" + row0 + ",0)", "rec:action(" + row0 + ",0)"}));
    EXPECT_EQ(box->getTextFieldElement()->getCaption(), L"a");
    log.clear();
    box->keyFocusChanged(true);
    EXPECT_TRUE(log.empty()) << "a closed list stays as it is";
}

TEST_F(ComboBoxTest, WithoutPartsEveryOperationAnswersEmpty)
{
    auto* c = root<CComboBoxGuiElement>("ComboBox", "Bare", 0, 0, 100, 20);
    c->setParameter("list_field", "NoSuchTemplate a b");
    c->setParameter("expand_button", "NoSuchTemplate");
    EXPECT_EQ(c->getList(), nullptr);
    EXPECT_EQ(c->getItemCount(), 0);
    EXPECT_EQ(c->getSelectedIndex(), -1);
    EXPECT_EQ(c->addItem(L"x"), -1);
    EXPECT_EQ(c->getSelectedCaption(), L"");
    c->selectItem(3);
    c->clear();
    c->showList(true);
    c->updateText();
    EXPECT_FALSE(c->isListShown());
    // A template keeps the names and makes nothing.
    auto* t = make<CComboBoxGuiElement>("ComboBox", "ComboT", true);
    t->setParameter("list_field", "ComboListT a b");
    EXPECT_EQ(t->getList(), nullptr);
    EXPECT_EQ(t->getParameter("list_field"), "ComboListT");
    auto* live = dynamic_cast<CComboBoxGuiElement*>(registry->createElementFromTemplate("ComboT", "", "Live", false));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live->getList(), nullptr);
    EXPECT_EQ(live->getItemCount(), 0) << "the items are not part of the stored name";
}

TEST_F(ComboBoxTest, APressThroughTheInputOpensTheListAndAPressElsewhereClosesIt)
{
    CComboBoxGuiElement* box = combo(" a b c");
    box->update();
    auto pressAt = [&](float px, float py) {
        for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED}) {
            MouseEvent m(id, 0);
            m.parameter = 1;
            m.position[0] = px / 800;
            m.position[1] = py / 600;
            overlays->processEvent(m);
        }
        box->update();
    };
    pressAt(10 + 110, 10 + 10);  // the expand button
    EXPECT_TRUE(box->isListShown());
    pressAt(600, 500);  // nowhere near
    EXPECT_FALSE(box->isListShown()) << "the focus left the combo box";
    pressAt(10 + 50, 10 + 10);  // the text field
    EXPECT_TRUE(box->isListShown());
}
