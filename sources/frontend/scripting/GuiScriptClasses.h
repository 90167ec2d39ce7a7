/** @file GuiScriptClasses.h The Lua method tables of GUI elements, containers, list boxes, check boxes and mouse events. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <string>

namespace gui_elements {
class CCheckBoxGuiElement;
class CListBoxGuiElement;
class GuiContainer;
class GuiElement;
class MouseEvent;
}  // namespace gui_elements

/**
 * The element methods every element object has (30, in the order scripts see them): name and type,
 * show and hide, visibility and enabling, size and position (the getters in pixels), material,
 * caption, the parameter dictionary ("set", "get"), the container test, the parent, the colour and
 * the highlight blink.
 *
 * Objects hold the element's address; they never own it. The classes track their objects: once an
 * element is deleted, a method called on an object made for it raises a Lua error instead of reaching
 * freed memory (the GUI script manager tells every class when an element it wrapped goes).
 */
class SCGUIElement : public ScriptMgr::ScriptClass<gui_elements::GuiElement> {
public:
    SCGUIElement();
    ~SCGUIElement() override;

protected:
    static gui_elements::GuiElement* elementOf(const LuaPlus::LuaObject& self);

private:
    std::string getName(LuaPlus::LuaObject self);
    std::string getTypeName(LuaPlus::LuaObject self);
    void show(LuaPlus::LuaObject self);
    void hide(LuaPlus::LuaObject self);
    bool isVisible(LuaPlus::LuaObject self);
    bool isEnabled(LuaPlus::LuaObject self);
    void setEnabled(LuaPlus::LuaObject self, bool on);
    void setDimensions(LuaPlus::LuaObject self, float width, float height);
    void setPosition(LuaPlus::LuaObject self, float left, float top);
    void setWidth(LuaPlus::LuaObject self, float width);
    float getWidth(LuaPlus::LuaObject self);
    void setHeight(LuaPlus::LuaObject self, float height);
    float getHeight(LuaPlus::LuaObject self);
    void setLeft(LuaPlus::LuaObject self, float left);
    float getLeft(LuaPlus::LuaObject self);
    void setTop(LuaPlus::LuaObject self, float top);
    float getTop(LuaPlus::LuaObject self);
    void setMaterial(LuaPlus::LuaObject self, std::string name);
    std::string getMaterial(LuaPlus::LuaObject self);
    void setCaption(LuaPlus::LuaObject self, LuaPlus::LuaObject caption);
    std::string getCaption(LuaPlus::LuaObject self);
    void set(LuaPlus::LuaObject self, std::string name, std::string value);
    std::string get(LuaPlus::LuaObject self, std::string name);
    bool isContainer(LuaPlus::LuaObject self);
    LuaPlus::LuaObject getParent(LuaPlus::LuaObject self);
    LuaPlus::LuaObject getColour(LuaPlus::LuaObject self);
    void setColour(LuaPlus::LuaObject self, LuaPlus::LuaObject colour);
    void setLighting(LuaPlus::LuaObject self, bool on);
    bool isLighting(LuaPlus::LuaObject self);
    void setLightingMaterial(LuaPlus::LuaObject self, std::string name);
};

/// The element methods, then the container's: add_child, remove_child, get_child, get_children.
class SCGUIContainer : public SCGUIElement {
public:
    SCGUIContainer();

private:
    static gui_elements::GuiContainer* containerOf(const LuaPlus::LuaObject& self);
    void addChild(LuaPlus::LuaObject self, LuaPlus::LuaObject child);
    void removeChild(LuaPlus::LuaObject self, std::string name);
    LuaPlus::LuaObject getChild(LuaPlus::LuaObject self, std::string name);
    LuaPlus::LuaObject getChildren(LuaPlus::LuaObject self);
};

/// Element objects ("ge_get", "get_child", ...).
class GUIElementScriptClass : public SCGUIElement, public OCC::Singleton<GUIElementScriptClass> {};
/// Container objects ("ge_get" of a container, "get_parent").
class GUIContainerScriptClass : public SCGUIContainer, public OCC::Singleton<GUIContainerScriptClass> {};

/// List-box objects ("get_listbox"): selection, captions and items (10 methods).
class ListBoxScriptClass : public ScriptMgr::ScriptClass<gui_elements::CListBoxGuiElement>,
                           public OCC::Singleton<ListBoxScriptClass> {
public:
    ListBoxScriptClass();
    ~ListBoxScriptClass() override;

private:
    static gui_elements::CListBoxGuiElement* listOf(const LuaPlus::LuaObject& self);
    int getSelectedIndex(LuaPlus::LuaObject self);
    LuaPlus::LuaObject getSelectedIndexes(LuaPlus::LuaObject self);
    std::string getItemCaption(LuaPlus::LuaObject self, int index);
    void setItemCaption(LuaPlus::LuaObject self, int index, LuaPlus::LuaObject caption);
    std::string getSelectedCaption(LuaPlus::LuaObject self);
    void clear(LuaPlus::LuaObject self);
    void setItems(LuaPlus::LuaObject self, std::string text);
    void addItem(LuaPlus::LuaObject self, std::string caption);
    void select(LuaPlus::LuaObject self, LuaPlus::LuaObject item);
    void unselect(LuaPlus::LuaObject self);
};

/// Check-box objects ("get_checkbox"): get_state, set_state.
class CheckBoxScriptClass : public ScriptMgr::ScriptClass<gui_elements::CCheckBoxGuiElement>,
                            public OCC::Singleton<CheckBoxScriptClass> {
public:
    CheckBoxScriptClass();
    ~CheckBoxScriptClass() override;

private:
    static gui_elements::CCheckBoxGuiElement* boxOf(const LuaPlus::LuaObject& self);
    bool getState(LuaPlus::LuaObject self);
    void setState(LuaPlus::LuaObject self, bool on);
};

/**
 * Mouse-event objects, handed to the element hooks: position and modifier keys (7 methods). Making
 * the class sets the Lua numbers "ME_BTN_SHIFT" 1, "ME_BTN_CTRL" 2 and "ME_BTN_ALT" 8. An object is
 * valid only while its hook runs.
 */
class MouseEventScriptClass : public ScriptMgr::ScriptClass<gui_elements::MouseEvent>,
                              public OCC::Singleton<MouseEventScriptClass> {
public:
    MouseEventScriptClass();
    ~MouseEventScriptClass() override;

private:
    static gui_elements::MouseEvent* eventOf(const LuaPlus::LuaObject& self);
    float getX(LuaPlus::LuaObject self);
    float getY(LuaPlus::LuaObject self);
    float getZ(LuaPlus::LuaObject self);
    bool isAltDown(LuaPlus::LuaObject self);
    bool isControlDown(LuaPlus::LuaObject self);
    bool isShiftDown(LuaPlus::LuaObject self);
    bool isButtonDown(LuaPlus::LuaObject self, int mask);
};

/// Sets every method global of the class to nil (while the script manager exists).
void ClearScriptClassGlobals(const ScriptMgr::ScriptClassBase& scriptClass);
