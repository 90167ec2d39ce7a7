/** @file GuiTestElements.h Small element classes, a settable host, an overlay and a pick answerer for GUI tests and benchmarks. */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"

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

}  // namespace guitest
