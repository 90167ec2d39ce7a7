/** @file GuiTestSupport.h Small element classes, a settable host and a recording listener for the GUI tests. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/EventDispatcher.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"

namespace guitest {

using namespace gui_elements;

/// A plain element: counts geometry rebuilds.
class TestElement : public GuiElement {
public:
    static inline const std::string TypeName = "TestElement";
    explicit TestElement(const std::string& name) : GuiElement(name)
    {
        setTypeName(TypeName);
        if (createParamTable("TestElement")) addBaseParameters();
    }
    void updatePositionGeometry() override { ++geometryBuilds; }
    void initialise() override { ++initialised; }
    int geometryBuilds = 0;
    int initialised = 0;
};

/// A container with one parameter of its own, "panel_tag".
class TestPanel : public GuiContainer {
public:
    static inline const std::string TypeName = "TestPanel";
    explicit TestPanel(const std::string& name) : GuiContainer(name)
    {
        setTypeName(TypeName);
        if (createParamTable("TestPanel")) addBaseParameters();
    }
    void addBaseParameters() override
    {
        GuiContainer::addBaseParameters();
        static const CCmdString<TestPanel> tag(&TestPanel::getTag, &TestPanel::setTag);
        addParameter(getParamTable(), {"panel_tag", "", PT_STRING}, &tag);
    }
    void updatePositionGeometry() override {}
    void initialise() override {}
    std::string getTag() const { return tag; }
    void setTag(const std::string& t) { tag = t; }
    std::string tag;
};

/// A panel with one more parameter, "button_tag".
class TestButton : public TestPanel {
public:
    static inline const std::string TypeName = "TestButton";
    explicit TestButton(const std::string& name) : TestPanel(name)
    {
        setTypeName(TypeName);
        if (createParamTable("TestButton")) addBaseParameters();
    }
    void addBaseParameters() override
    {
        TestPanel::addBaseParameters();
        static const CCmdString<TestButton> tag(&TestButton::getButtonTag, &TestButton::setButtonTag);
        addParameter(getParamTable(), {"button_tag", "", PT_STRING}, &tag);
    }
    std::string getButtonTag() const { return buttonTag; }
    void setButtonTag(const std::string& t) { buttonTag = t; }
    std::string buttonTag;
};

/// A factory of T under any type name (the lighting child asks for "Panel").
template <class T>
class NamedFactory : public GuiElementFactory {
public:
    explicit NamedFactory(std::string typeName) : m_typeName(std::move(typeName)) {}
    GuiElement* createElement(const std::string& name) override { return new T(name); }
    const std::string& getTypeName() const override { return m_typeName; }

private:
    std::string m_typeName;
};

/// A host whose clock the test sets; counts played sounds.
class TestHost : public GuiHost, public gui_types::MediaCenter {
public:
    uint32_t nowMs() const override { return now; }
    int playGuiSound(const std::string& name, int, float) override
    {
        sounds.push_back(name);
        return 0;
    }
    uint32_t now = 1000;
    std::vector<std::string> sounds;
};

/// An overlay that numbers its roots in list order (the first root gets the lowest numbers).
class TestOverlay : public ElementOverlay {
public:
    explicit TestOverlay(uint16_t z) : zOrder(z) {}
    /// The roots outlive the overlay in the registry: they leave it first.
    ~TestOverlay() override
    {
        for (GuiElement* root : roots) root->setParent(nullptr, nullptr);
    }
    uint16_t getZOrder() const override { return zOrder; }
    bool isShown() const override { return shown; }
    void renumber() override
    {
        uint16_t counter = 0;
        for (GuiElement* root : roots) root->assignZOrder(counter);
    }
    bool moveRootToFront(GuiElement* root) override
    {
        auto it = std::find(roots.begin(), roots.end(), root);
        if (it == roots.end() || it == roots.begin()) return false;
        roots.erase(it);
        roots.insert(roots.begin(), root);
        renumber();
        return true;
    }
    void removeRoot(GuiElement* root) override { roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end()); }
    void addRoot(GuiElement* root)
    {
        roots.push_back(root);
        root->setParent(nullptr, this);
        renumber();
    }
    uint16_t zOrder;
    bool shown = true;
    std::vector<GuiElement*> roots;
};

/// Answers one element tree's pick, as the overlay manager will.
class TreeTargets : public TargetManager {
public:
    EventTarget* getTargetAt(float x, float y, bool respectTransparency) override
    {
        GuiElement* hit = root ? root->findElementAt(x, y, respectTransparency) : nullptr;
        return hit;
    }
    GuiElement* root = nullptr;
};

/// Writes "name:what" for every listener operation into a shared log; an optional hook runs after.
class Recorder : public MouseListener, public MouseMotionListener, public ActionListener, public KeyListener {
public:
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void mouseClicked(MouseEvent& e) override { note("clicked", e); }
    void mouseEntered(MouseEvent& e) override { note("entered", e); }
    void mouseExited(MouseEvent& e) override { note("exited", e); }
    void mousePressed(MouseEvent& e) override { note("pressed", e); }
    void mouseReleased(MouseEvent& e) override { note("released", e); }
    void mouseMoved(MouseEvent& e) override { note("moved", e); }
    void mouseDragged(MouseEvent& e) override
    {
        note(e.modifiers & GM_DRAG_TO_PRESSED ? "dragged16" : "dragged", e);
    }
    void actionPerformed(ActionEvent* e) override
    {
        m_log.push_back(m_name + ":action" + (e ? "(" + e->command + "," + std::to_string(e->modifiers) + ")" : ""));
        if (hook) hook();
    }
    void keyTyped(KeyEvent& e) override { noteKey("typed", e); }
    void keyPressed(KeyEvent& e) override { noteKey("key", e); }
    void keyReleased(KeyEvent& e) override { noteKey("keyup", e); }

    std::function<void()> hook;

private:
    void note(const char* what, MouseEvent&)
    {
        m_log.push_back(m_name + ":" + what);
        if (hook) hook();
    }
    void noteKey(const char* what, KeyEvent& e)
    {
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
        m_previousHost = GuiHost::install(&host);
        host.setGuiSoundPlayer(&host);
        hotkeys = std::make_unique<HotkeysManager>();
        registry = std::make_unique<GuiManager>();
        for (GuiElementFactory* f : factories()) registry->registerFactory(f);
    }
    void TearDown() override
    {
        registry.reset();
        hotkeys.reset();
        GuiHost::install(m_previousHost);
    }

    TestElement* element(const std::string& name) { return static_cast<TestElement*>(registry->createElement("TestElement", name, false)); }
    TestPanel* panel(const std::string& name) { return static_cast<TestPanel*>(registry->createElement("TestPanel", name, false)); }
    TestPanel* panelTemplate(const std::string& name)
    {
        auto* p = static_cast<TestPanel*>(registry->createElement("TestPanel", name, true));
        if (p) p->setFlag(GEF_TEMPLATE, true);
        return p;
    }
    /// Places an element in relative units.
    static void place(GuiElement* e, float left, float top, float width, float height)
    {
        e->setPosition(left, top);
        e->setDimensions(width, height);
    }

    TestHost host;
    std::unique_ptr<HotkeysManager> hotkeys;
    std::unique_ptr<GuiManager> registry;

private:
    static std::vector<GuiElementFactory*> factories()
    {
        static ElementFactory<TestElement> element;
        static ElementFactory<TestPanel> panel;
        static ElementFactory<TestButton> button;
        static NamedFactory<TestPanel> lighting("Panel");
        return {&element, &panel, &button, &lighting};
    }
    GuiHost* m_previousHost = nullptr;
};

}  // namespace guitest
