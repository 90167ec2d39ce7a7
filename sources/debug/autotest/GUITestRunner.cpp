/** @file GUITestRunner.cpp The test runner window: the suite list, its clean-ups and the tests it runs. */
#include "debug/autotest/GUITestRunner.h"

#include "core/text/StringUtils.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestSuiteEx.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "tacticlevel/hud/TLLeftPanel.h"
#include "tacticlevel/hud/TLRightPanel.h"

#include <algorithm>

namespace {

constexpr const char* kPanelTemplate = "DebugTestPanel";
constexpr const char* kPanelType = "FlyBorderPanel";
constexpr uint32_t kOverlayZOrder = 1000;

}  // namespace

// Only the starting point is set here; the window's elements are made on the first show(). The
// path begins with the root suite, and currentTest is kept equal to its last entry.
GUITestRunner::GUITestRunner(const std::string& name) : elementName(name)
{
    TestSuiteRegistry& registry = TestSuiteRegistry::instance();
    currentTest = &registry.root();
    path.add(currentTest);
}

GUITestRunner::~GUITestRunner()
{
    if (!panel) return;
    gui_elements::GuiManager* elements = gui_elements::GuiManager::instance();
    // The elements may have gone with the interface before the window: only those still there are told.
    auto alive = [&](gui_elements::GuiElement* e, const std::string& name) {
        // The stored pointer is compared with what the manager now holds under that name before
        // anything is called on it, so an element already destroyed is never dereferenced.
        return e && elements && elements->getElement(name) == e;
    };
    if (alive(panel, elementName)) panel->removeListener(static_cast<gui_elements::MouseListener*>(this));
    if (alive(listBox, elementName + "/MainListBox")) listBox->removeListener(static_cast<gui_elements::MouseListener*>(this));
    if (alive(backButton, elementName + "/BackButton")) backButton->removeListener(static_cast<gui_elements::ActionListener*>(this));
    if (alive(closeButton, elementName + "/CloseButton")) closeButton->removeListener(static_cast<gui_elements::ActionListener*>(this));
    if (overlay && overlay->isVisible()) overlay->hide();
}

// Can stop early at several points, leaving `panel` null; show() then tries again next time, and
// the destructor has no listeners to remove.
void GUITestRunner::build()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::GuiManager* elements = gui_elements::GuiManager::instance();
    if (!overlays || !elements) return;
    overlay = overlays->createOverlay(elementName + "/MainOverlay");
    if (!overlay) return;  // the name is taken: this window shows nothing
    overlay->setZOrder(kOverlayZOrder);
    overlays->updateOverlayZOrder(overlay.get());
    // An element already registered under this name is reused instead of being created twice.
    gui_elements::GuiElement* made = elements->getElement(elementName);
    if (!made) made = elements->createElementFromTemplate(kPanelTemplate, kPanelType, elementName, false);
    if (!made) return;
    panel = made;
    // Null if the element is absent or of another type; the window then works without a list, as
    // each use of listBox tests it.
    listBox = dynamic_cast<gui_elements::CListBoxGuiElement*>(elements->getElement(elementName + "/MainListBox"));
    backButton = elements->getElement(elementName + "/BackButton");
    closeButton = elements->getElement(elementName + "/CloseButton");
    panel->addListener(static_cast<gui_elements::MouseListener*>(this));
    if (listBox) listBox->addListener(static_cast<gui_elements::MouseListener*>(this));
    if (backButton) backButton->addListener(static_cast<gui_elements::ActionListener*>(this));
    if (closeButton) closeButton->addListener(static_cast<gui_elements::ActionListener*>(this));
    overlay->addElement(panel);
    overlay->show();
}

// Hiding this way keeps the active suites as they are; close() is the path that also cleans them
// up.
void GUITestRunner::show(bool shown)
{
    if (shown) {
        if (!panel) build();
        refresh();
        if (overlay) overlay->show();
    } else if (overlay) {
        overlay->hide();
    }
    visible = shown;
}

// Refills the list with the children of currentTest, so it must follow each change of that
// pointer. Null children get no row, which means a row number is not a child index.
void GUITestRunner::refresh()
{
    TestSuiteRegistry::instance().buildRoot();
    if (!listBox) return;
    listBox->clear();
    const int count = currentTest->getChildTestCount();
    for (int i = 0; i < count; ++i)
        if (CppUnit::Test* child = currentTest->getChildTestAt(i)) listBox->addItem(StringToWString(child->getName()));
}

void GUITestRunner::mouseClicked(gui_elements::MouseEvent& event)
{
    const auto* source = dynamic_cast<const gui_elements::GuiElement*>(event.source);
    // A substring match, so events from elements whose names extend the list box's name count too.
    if (!source || source->getName().find(elementName + "/MainListBox") == std::string::npos) return;
    if (event.parameter >= 2) activateSelected();
}

// The runner outlives its close button's event: close() hides the window without deleting the
// object, so the event can still be marked consumed afterwards.
void GUITestRunner::actionPerformed(ActionEvent* event)
{
    if (!event || event->consumed) return;
    if (event->command == elementName + "/BackButton") goBack();
    else if (event->command == elementName + "/CloseButton") close();
    event->consumed = true;
}

void GUITestRunner::activateSelected()
{
    const int selected = listBox ? listBox->getSelectedIndex() : -1;
    if (selected < 0) return;
    // The list leaves out missing children, so the row is found among those that are there.
    CppUnit::Test* child = nullptr;
    const int count = currentTest->getChildTestCount();
    // With children A, null, B and row 1 selected, A takes row 0, the null is passed over and B is
    // found.
    for (int i = 0, row = 0; i < count && !child; ++i) {
        CppUnit::Test* each = currentTest->getChildTestAt(i);
        if (!each) continue;
        if (row++ == selected) child = each;
    }
    if (!child) return;
    // A test with children is opened as a new level; one without, an empty suite included, is run.
    if (child->getChildTestCount() > 0) {
        path.add(child);
        currentTest = child;
        refresh();
        return;
    }
    runTest(child);
}

// Before the run, undoes the suites of the previous one that the new path does not share, plus the
// innermost shared level. Path entries the registry does not know as suites are left out of the
// comparison.
void GUITestRunner::runTest(CppUnit::Test* test)
{
    std::vector<TestSuiteEx*> newSuites;
    TestSuiteRegistry& registry = TestSuiteRegistry::instance();
    for (int i = 0; i < path.getTestCount(); ++i)
        if (TestSuiteEx* suite = registry.findSuite(path.getTestAt(i))) newSuites.push_back(suite);
    if (!activeSuites.empty()) {
        // The innermost suite both runs share is cleaned up too: a test run again first undoes its last run.
        const size_t m = std::min(activeSuites.size(), newSuites.size());
        // If the last run was in Root, A, B and this one is in Root, A, C, then m is 3, the first
        // two match, k stays 2 and only B is cleaned. With Root, D instead, m is 2 and k is 1, so
        // B and then A are cleaned.
        size_t k = m == 0 ? 0 : m - 1;
        for (size_t i = 0; m > 0 && i < m - 1; ++i)
            if (activeSuites[i] != newSuites[i]) {
                k = i;
                break;
            }
        // Innermost first. The test reads j before decrementing it, so the unsigned index stops
        // correctly even when k is 0.
        for (size_t j = activeSuites.size(); j-- > k;) activeSuites[j]->cleanUp();
    }
    // Replaced only after the clean-up, which still needs the old list.
    activeSuites = newSuites;
    test->run(&result);
}

// The root always stays on the path, so currentTest never runs out. Leaving a suite does not clean
// it up; that waits for the next run or close().
void GUITestRunner::goBack()
{
    if (path.getTestCount() < 2) return;
    path.removeTest(path.getTestCount() - 1);
    currentTest = path.getChildTest();
    refresh();
}

void GUITestRunner::close()
{
    for (size_t j = activeSuites.size(); j-- > 0;) activeSuites[j]->cleanUp();
    if (overlay) overlay->hide();
    visible = false;
}

GUITestRunner* OpenTestRunner()
{
    // Checked before anything is allocated, so callers must expect null while the interface is not
    // up.
    if (!gui_elements::OverlayManager::instance() || !gui_elements::GuiManager::instance()) return nullptr;
    // A unique name lets several windows exist together; build() shows nothing when its overlay
    // name is taken.
    auto* runner = new GUITestRunner(MakeUniqueName());
    // The repository keeps the runner from here on; callers must not delete the returned pointer.
    ObjectRepository::instance().add(runner, std::string(), true);
    runner->show(true);
    // Out of the window's way: the HUD's left panel (the mini-map goes with it) and the orders panel.
    if (TLLeftPanel* left = TLLeftPanel::getInstance()) left->hidePanel(false);
    if (TLRightPanel* right = TLRightPanel::getInstance()) right->hidePanel(false);
    return runner;
}

// Installed as the tactical level's destroyed hook, so it can run when the interface elements are
// already gone; the runner's destructor allows for that.
void ReleaseTestRunners() { ObjectRepository::keeper<GUITestRunner>::instance().clean(nullptr); }
