/** @file GUITestRunnerTest.cpp The test runner window: its list, going down and back, the clean-ups before a run and on Close. */
#include "debug/autotest/GUITestRunner.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestHelpers.h"
#include "AutoTestSuites.h"

#include "../../gui/widgets/WidgetSupport.h"
#include "gui/widgets/ListBoxGuiElement.h"

using namespace guitest;

namespace {

class GUITestRunnerTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the overlays that the script below is parsed
        // into.
        WidgetFixture::SetUp();
        testsuites::RegisterSampleSuites();
        // Registration happens once per process while this reset runs for every test, so the
        // suites have to stay registered across it.
        TestSuiteRegistry::instance().reset();
        // The clean-up log is shared by the whole process; entries from an earlier test would
        // spoil the exact comparisons.
        testsuites::cleanUps().clear();
        // The templates come before the panel that uses them. The names BackButton and CloseButton
        // have to match those the tests pass to press().
        const std::string script =
            "template element TextArea(RunnerRowT)\n{\nmetrics_mode pixels\nwidth 100\nheight 18\nfont_name Test10\n}\n"
            "template container Button(RunnerButtonT)\n{\nmetrics_mode pixels\nwidth 60\nheight 20\n}\n"
            "template container FlyBorderPanel(DebugTestPanel)\n{\nmetrics_mode pixels\nleft 40\ntop 80\nwidth 300\nheight 400\n"
            "container ListBox(MainListBox)\n{\nmetrics_mode pixels\nleft 10\ntop 10\nwidth 280\nheight 300\nitem_element RunnerRowT\n}\n"
            "container Button(BackButton) : RunnerButtonT\n{\nleft 10\ntop 350\n}\n"
            "container Button(CloseButton) : RunnerButtonT\n{\nleft 160\ntop 350\n}\n}\n";
        overlays->parseScript(script, "runner.overlay");
    }
    void TearDown() override
    {
        // The windows go while the overlays and the element registry of the base fixture still
        // exist.
        ReleaseTestRunners();
        TestSuiteRegistry::instance().reset();
        WidgetFixture::TearDown();
    }

    static std::vector<std::wstring> captions(GUITestRunner& runner)
    {
        std::vector<std::wstring> out;
        // Without a list the result is empty, since the loop tests the pointer before each row.
        gui_elements::CListBoxGuiElement* list = runner.getListBox();
        for (int i = 0; list && i < list->getItemCount(); ++i) out.push_back(list->getItemCaption(i));
        return out;
    }
    /// A double click on the row with that caption, as the list reports it.
    static void doubleClick(GUITestRunner& runner, const std::wstring& caption)
    {
        gui_elements::CListBoxGuiElement* list = runner.getListBox();
        ASSERT_NE(list, nullptr);
        list->selectItemByCaption(caption);
        // A caption that is not in the list must stop the helper here, or the click would act on
        // no row. The assertion leaves only this helper, not the test that called it.
        ASSERT_GE(list->getSelectedIndex(), 0) << "no row " << std::string(caption.begin(), caption.end());
        MouseEvent click(GE_MOUSE_CLICKED, 0);
        // The parameter carries the number of clicks: 2 runs the row, while 1 is shown further
        // down to do nothing.
        click.parameter = 2;
        click.source = static_cast<MouseTarget*>(list);
        runner.mouseClicked(click);
    }
    static void press(GUITestRunner& runner, const char* button)
    {
        ActionEvent event;
        // The command starts with the window's own element name, which differs between windows, so
        // a press is meant for one runner even when several are open.
        event.command = runner.getElementName() + "/" + button;
        runner.actionPerformed(&event);
        EXPECT_TRUE(event.consumed);
    }
};

bool contains(const std::vector<std::wstring>& list, const std::wstring& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TEST_F(GUITestRunnerTest, TheWindowListsTheRootAndGoesDownAndBack)
{
    GUITestRunner* runner = OpenTestRunner();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->isBuilt());
    EXPECT_TRUE(runner->isVisible());
    EXPECT_TRUE(overlays->getOverlay(runner->getElementName() + "/MainOverlay")->isVisible());
    const std::vector<std::wstring> top = captions(*runner);
    // Only membership is checked at the root, because other registered suites may be listed there
    // as well. The lists further down belong to the sample suites and are compared whole.
    EXPECT_TRUE(contains(top, L"SampleOuter"));
    EXPECT_FALSE(contains(top, L"SampleInner"));
    // The press is still consumed at the root, as press() expects, although the list stays as it
    // was.
    press(*runner, "BackButton");  // at the root: nothing
    EXPECT_EQ(captions(*runner), top);
    doubleClick(*runner, L"SampleOuter");
    EXPECT_EQ(captions(*runner), (std::vector<std::wstring>{L"SampleInner", L"outerStep"}));
    doubleClick(*runner, L"SampleInner");
    EXPECT_EQ(captions(*runner), (std::vector<std::wstring>{L"first", L"second"}));
    press(*runner, "BackButton");
    EXPECT_EQ(captions(*runner), (std::vector<std::wstring>{L"SampleInner", L"outerStep"}));
    // A click that is not a double click, or with nothing chosen, runs nothing.
    MouseEvent single(GE_MOUSE_CLICKED, 0);
    single.parameter = 1;
    single.source = static_cast<MouseTarget*>(runner->getListBox());
    runner->mouseClicked(single);
    // Index -1 clears the choice, so the activation after it has no row to run.
    runner->getListBox()->selectItem(-1);
    runner->activateSelected();
    EXPECT_EQ(captions(*runner), (std::vector<std::wstring>{L"SampleInner", L"outerStep"}));
}

TEST_F(GUITestRunnerTest, ARunCleansUpTheSuitesLeftAndTheSameSuiteBeforeARunAgain)
{
    GUITestRunner* runner = OpenTestRunner();
    ASSERT_NE(runner, nullptr);
    // This is the instance the window runs, which is why its counter can be read here.
    auto* inner = static_cast<testsuites::SampleInner*>(TestSuiteRegistry::instance().getSuite("SampleInner"));
    doubleClick(*runner, L"SampleOuter");
    doubleClick(*runner, L"SampleInner");
    doubleClick(*runner, L"first");
    EXPECT_EQ(inner->runs, 1);
    // The first run has nothing to clean up, and a suite is not cleaned right after its test. Its
    // state stays until another run or Close.
    EXPECT_TRUE(testsuites::cleanUps().empty());
    doubleClick(*runner, L"first");
    EXPECT_EQ(inner->runs, 2);
    // The second run of "first" cleaned the suite once, before the test started.
    EXPECT_EQ(testsuites::cleanUps(), (std::vector<std::string>{"SampleInner"}));
    // Up to the outer suite's own test: the inner suite, then the outer one, innermost first.
    press(*runner, "BackButton");
    doubleClick(*runner, L"outerStep");
    // The first entry is the one from the repeated run. Starting outerStep added the other two:
    // the inner suite that was left, then the outer one.
    EXPECT_EQ(testsuites::cleanUps(), (std::vector<std::string>{"SampleInner", "SampleInner", "SampleOuter"}));
    testsuites::cleanUps().clear();
    press(*runner, "CloseButton");
    // Only the outer suite has run since the last clean-up, so Close does not clean the inner one
    // again.
    EXPECT_EQ(testsuites::cleanUps(), (std::vector<std::string>{"SampleOuter"}));
    EXPECT_FALSE(runner->isVisible());
    EXPECT_FALSE(overlays->getOverlay(runner->getElementName() + "/MainOverlay")->isVisible());
}

TEST_F(GUITestRunnerTest, TestCleanUpsLeaveTheWindowsOpenAndTheLevelsEndTakesThem)
{
    GUITestRunner* first = OpenTestRunner();
    GUITestRunner* second = OpenTestRunner();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getElementName(), second->getElementName());
    // This is the clean-up made between tests; both windows have to survive it, or a run would
    // close the runner that started it.
    ObjectRepository::instance().cleanAll(false);
    ASSERT_EQ(ObjectRepository::instance().count<GUITestRunner>(), 2u);
    TestHelpers::moveRunnerWindows(5, 7);
    EXPECT_FLOAT_EQ(registry->getElement(second->getElementName())->getLeft(), 5);
    EXPECT_FLOAT_EQ(registry->getElement(second->getElementName())->getTop(), 7);
    // The name is copied before the release because the runner must not be read after it. The
    // overlay is still found under that name and is merely hidden.
    const std::string name = first->getElementName();
    ReleaseTestRunners();
    EXPECT_EQ(ObjectRepository::instance().count<GUITestRunner>(), 0u);
    EXPECT_FALSE(overlays->getOverlay(name + "/MainOverlay")->isVisible());
}
