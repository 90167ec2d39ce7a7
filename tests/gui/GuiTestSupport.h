/** @file GuiTestSupport.h A recording listener and the fixture of the GUI tests. */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/EventDispatcher.h"
#include "GuiTestElements.h"
#include "gui/HotkeysManager.h"

namespace guitest {

/// Writes "name:what" for every listener operation into a shared log; an optional hook runs after.
class Recorder : public MouseListener, public MouseMotionListener, public ActionListener, public KeyListener {
public:
    // The log is held by reference and must outlive the recorder. Several recorders can share one
    // log, which then shows the order in which different listeners were called.
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void mouseClicked(MouseEvent& e) override { note("clicked", e); }
    void mouseEntered(MouseEvent& e) override { note("entered", e); }
    void mouseExited(MouseEvent& e) override { note("exited", e); }
    void mousePressed(MouseEvent& e) override { note("pressed", e); }
    void mouseReleased(MouseEvent& e) override { note("released", e); }
    void mouseMoved(MouseEvent& e) override { note("moved", e); }
    void mouseDragged(MouseEvent& e) override
    {
        // Drags carrying the GM_DRAG_TO_PRESSED modifier get their own word, so a test can tell
        // the two kinds apart.
        note(e.modifiers & GM_DRAG_TO_PRESSED ? "dragged16" : "dragged", e);
    }
    void actionPerformed(ActionEvent* e) override
    {
        // A null event is accepted and logged without brackets: "a:action" instead of, say,
        // "a:action(open,0)".
        m_log.push_back(m_name + ":action" + (e ? "(" + e->command + "," + std::to_string(e->modifiers) + ")" : ""));
        if (hook) hook();
    }
    void keyTyped(KeyEvent& e) override { noteKey("typed", e); }
    void keyPressed(KeyEvent& e) override { noteKey("key", e); }
    void keyReleased(KeyEvent& e) override { noteKey("keyup", e); }

    // Runs after the entry is in the log, so whatever the hook triggers is logged behind it. May
    // be left empty.
    std::function<void()> hook;

private:
    void note(const char* what, MouseEvent&)
    {
        m_log.push_back(m_name + ":" + what);
        if (hook) hook();
    }
    void noteKey(const char* what, KeyEvent& e)
    {
        // The event's time is part of the entry, as in "a:key@1000", so tests of key timing can
        // compare plain strings.
        m_log.push_back(m_name + ":" + what + "@" + std::to_string(e.time));
        if (hook) hook();
    }
    std::string m_name;
    std::vector<std::string>& m_log;
};

/// A registry with the test factories, a hot-key table and a test host, made fresh per test.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host goes in before the managers are made, and the one it replaces is kept for
        // TearDown.
        m_previousHost = GuiHost::install(&host);
        // The test host is its own sound player, so played sounds end up in host.sounds.
        host.setGuiSoundPlayer(&host);
        hotkeys = std::make_unique<HotkeysManager>();
        registry = std::make_unique<GuiManager>();
        for (GuiElementFactory* f : factories()) registry->registerFactory(f);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the registry goes while the hot-key table and the host still
        // exist. The host is a member of the fixture, so the previous one must be put back before
        // the fixture dies.
        registry.reset();
        hotkeys.reset();
        GuiHost::install(m_previousHost);
    }

    // The cast holds because the factory registered under this type name makes exactly this class;
    // null passes through unchanged.
    TestElement* element(const std::string& name) { return static_cast<TestElement*>(registry->createElement("TestElement", name, false)); }
    TestPanel* panel(const std::string& name) { return static_cast<TestPanel*>(registry->createElement("TestPanel", name, false)); }
    TestPanel* panelTemplate(const std::string& name)
    {
        auto* p = static_cast<TestPanel*>(registry->createElement("TestPanel", name, true));
        // The flag is set here in addition to the template argument of createElement.
        if (p) p->setFlag(GEF_TEMPLATE, true);
        return p;
    }
    /// Places an element in relative units.
    static void place(GuiElement* e, float left, float top, float width, float height)
    {
        e->setPosition(left, top);
        e->setDimensions(width, height);
    }

    // Declared before the managers, so it is destroyed after them even if TearDown did not reset
    // them.
    TestHost host;
    std::unique_ptr<HotkeysManager> hotkeys;
    std::unique_ptr<GuiManager> registry;

private:
    static std::vector<GuiElementFactory*> factories()
    {
        // Static, because the registry is given raw pointers: the factories live on from test to
        // test while registries come and go.
        static ElementFactory<TestElement> element;
        static ElementFactory<TestPanel> panel;
        static ElementFactory<TestButton> button;
        static NamedFactory<TestPanel> lighting("Panel");
        return {&element, &panel, &button, &lighting};
    }
    GuiHost* m_previousHost = nullptr;
};

}  // namespace guitest
