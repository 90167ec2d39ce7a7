/** @file GUITestRunner.h The developer's window over the battle that lists the in-game test suites and runs their tests. */
#pragma once

#include "core/memory/SmartPtr.h"
#include "gui/EventListeners.h"
#include "gui/overlays/Overlay.h"

#include <cppunit/TestPath.h>
#include <cppunit/TestResult.h>

#include <string>
#include <vector>

class TestSuiteEx;
namespace gui_elements {
class CListBoxGuiElement;
class GuiElement;
class Overlay;
}  // namespace gui_elements

/**
 * A small movable panel with the list of the current suite's children, a Back and a Close
 * button. A double click on a suite goes down into it, one on a test runs it; before a test
 * runs, the suites the user has left (and the test's own suite, so a second run starts clean)
 * are cleaned up. Its elements are made from the template "DebugTestPanel" under names that
 * start with the window's own element name.
 *
 * Owns: its place in the suite tree and its listeners' registrations. The overlay and the
 * elements stay with the GUI toolkit; the suites stay with their registry.
 * Lifetime: kept by the object repository as a protected object (test clean-ups leave it
 * open) until the battle that opened it ends. Main thread only.
 */
class GUITestRunner : public gui_elements::MouseListener, public gui_elements::ActionListener {
public:
    explicit GUITestRunner(const std::string& elementName);
    ~GUITestRunner() override;
    GUITestRunner(const GUITestRunner&) = delete;
    GUITestRunner& operator=(const GUITestRunner&) = delete;

    /// Shown builds the window the first time and lists the current suite again; hidden hides it.
    void show(bool visible);
    bool isVisible() const { return visible; }
    bool isBuilt() const { return panel != nullptr; }
    const std::string& getElementName() const { return elementName; }

    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    void actionPerformed(ActionEvent* event) override;

    /// The list's selected child: a suite is entered, a test run after the clean-ups.
    void activateSelected();
    /// Up to the parent suite (nothing at the root).
    void goBack();
    /// Cleans up the suites of the last test's path, innermost first, and hides the window.
    void close();

    CppUnit::Test* getCurrentTest() const { return currentTest; }
    const std::vector<TestSuiteEx*>& getActiveSuites() const { return activeSuites; }
    gui_elements::CListBoxGuiElement* getListBox() const { return listBox; }

private:
    void build();
    void refresh();
    void runTest(CppUnit::Test* test);

    CppUnit::Test* currentTest;
    CppUnit::TestPath path;
    CppUnit::TestResult result;
    std::vector<TestSuiteEx*> activeSuites;  ///< the suites of the last test's path, outermost first
    OCC::SmartPtr<gui_elements::Overlay> overlay;
    gui_elements::GuiElement* panel = nullptr;
    gui_elements::CListBoxGuiElement* listBox = nullptr;
    gui_elements::GuiElement* backButton = nullptr;
    gui_elements::GuiElement* closeButton = nullptr;
    bool visible = false;
    std::string elementName;
};

/**
 * A further runner window over the battle (each call makes one), kept protected by the object
 * repository, with the HUD's left and right panels collapsed out of its way. Null when the
 * interface is not there.
 */
GUITestRunner* OpenTestRunner();
/// Every runner window goes (the battle that opened them ends).
void ReleaseTestRunners();
