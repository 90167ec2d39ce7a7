/** @file GUIScriptManager.h Lua's access to the GUI: elements and templates by name, list and check boxes, and Lua hooks on mouse events. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/LuaObject.h"
#include "gui/EventListeners.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace gui_elements {
class GuiElement;
}  // namespace gui_elements
class MouseEventScriptClass;
class ListBoxScriptClass;
class CheckBoxScriptClass;
class GUIElementScriptClass;
class GUIContainerScriptClass;

/**
 * Gives Lua the GUI: the globals "enable_events", "disable_events", "get_listbox", "get_checkbox",
 * "set_on_mouse_click", "set_on_mouse_clicked" .. "set_on_mouse_dragmoved", "ge_create",
 * "ge_create_from_template", "ge_create_template", "ge_derive_template", "ge_get", "ge_get_template",
 * "ge_destroy" and "ge_destroy_template", and the five script classes of the objects they answer.
 *
 * Hooks: once events are enabled for an element, a mouse event reaching it calls the Lua global
 * named after the element's full name with "_on_click", "_on_enter", "_on_exit", "_on_press",
 * "_on_release", "_on_move", "_on_drag" or "_on_dragmove", with a mouse-event object as its one
 * argument; the function is looked up when the events are enabled (or the hook set), not at each
 * event. A click runs the element's click text after its hook. Errors of hooks and texts go to Lua's
 * error alert; the GUI goes on.
 *
 * Elements die without asking scripts: an element's hooks end with it, and every object made for
 * it stops reaching it (a method called on one raises a Lua error). "get_listbox" and "get_checkbox"
 * answer nil for an element of another kind.
 *
 * Owns: the script classes and one event interface per element with events. Made once at start-up,
 * before any GUI script runs, and deleted at shut-down while Lua and the interface still exist.
 * Main thread only.
 */
class GUIScriptManager : public OCC::Singleton<GUIScriptManager> {
public:
    /// The eight hooks, in the order of their default names.
    enum Hook { HOOK_CLICK, HOOK_ENTER, HOOK_EXIT, HOOK_PRESS, HOOK_RELEASE, HOOK_MOVE, HOOK_DRAG, HOOK_DRAGMOVE, HOOK_COUNT };
    /// The suffix of each hook's default global, and the word of its "set_on_mouse_<event>" message.
    static const char* const kHookSuffixes[HOOK_COUNT];
    static const char* const kHookWords[HOOK_COUNT];

    /// One element's hooks: a mouse and motion listener on it.
    class GUIScriptInterface : public gui_elements::MouseListener,
                               public gui_elements::MouseMotionListener,
                               public std::enable_shared_from_this<GUIScriptInterface> {
    public:
        explicit GUIScriptInterface(gui_elements::GuiElement* element);
        ~GUIScriptInterface() override;
        void mouseClicked(gui_elements::MouseEvent& event) override;
        void mouseEntered(gui_elements::MouseEvent& event) override;
        void mouseExited(gui_elements::MouseEvent& event) override;
        void mousePressed(gui_elements::MouseEvent& event) override;
        void mouseReleased(gui_elements::MouseEvent& event) override;
        void mouseMoved(gui_elements::MouseEvent& event) override;
        void mouseDragged(gui_elements::MouseEvent& event) override;
        void mouseDraggedOver(gui_elements::MouseEvent& event) override;
        void targetDestroyed(gui_elements::EventTarget* target) override;

        /// The hook becomes the Lua global of that name as it is now (nil leaves it unset).
        void setHook(const std::string& functionName, Hook which);
        void setClickText(const std::string& text) { clickText = text; }
        const std::string& getClickText() const { return clickText; }
        bool hasHook(Hook which) const;
        /// The element, or null once it was deleted.
        gui_elements::GuiElement* getElement() const { return element; }

    private:
        void fire(Hook which, gui_elements::MouseEvent& event);

        gui_elements::GuiElement* element;
        gui_elements::EventTarget* elementTarget;  ///< the element as its chains report it
        LuaPlus::LuaObject hooks[HOOK_COUNT];
        std::string clickText;
    };

    GUIScriptManager();
    ~GUIScriptManager() override;
    GUIScriptManager(const GUIScriptManager&) = delete;
    GUIScriptManager& operator=(const GUIScriptManager&) = delete;

    void enableEvents(const std::string& elementName);
    void disableEvents(const std::string& elementName);
    void setEventHookByName(const std::string& elementName, const std::string& functionName, Hook which);
    void setEventHook(gui_elements::GuiElement* element, const std::string& functionName, Hook which);
    void setClickText(const std::string& elementName, const std::string& text);
    /// The element's interface, or null.
    GUIScriptInterface* findInterface(gui_elements::GuiElement* element);

    /// The element as a script object: of the container class when it is a container, else of the element class.
    LuaPlus::LuaObject wrapElement(gui_elements::GuiElement* element);
    /// The element as an object of the element class (also for containers), of the container class, ...
    LuaPlus::LuaObject wrapAsElement(gui_elements::GuiElement* element);
    LuaPlus::LuaObject wrapAsContainer(gui_elements::GuiElement* element);
    LuaPlus::LuaObject wrapAsListBox(gui_elements::GuiElement* element);
    LuaPlus::LuaObject wrapAsCheckBox(gui_elements::GuiElement* element);
    /// The live element an object of one of the element classes holds, or null.
    gui_elements::GuiElement* liveElement(const LuaPlus::LuaObject& object) const;

    MouseEventScriptClass& mouseEvents() { return *mouseEventClass; }

private:
    /// Sits in the action chain of every element that scripts were given, to hear when it goes.
    class ElementWatch : public gui_elements::ActionListener {
    public:
        explicit ElementWatch(GUIScriptManager& owner) : owner(owner) {}
        void actionPerformed(ActionEvent*) override {}
        void targetDestroyed(gui_elements::EventTarget* target) override { owner.elementGone(target); }

    private:
        GUIScriptManager& owner;
    };
    void watch(gui_elements::GuiElement* element);
    void elementGone(gui_elements::EventTarget* target);
    void dropDeadInterfaces();

    std::shared_ptr<MouseEventScriptClass> mouseEventClass;
    std::unique_ptr<ListBoxScriptClass> listBoxClass;
    std::unique_ptr<CheckBoxScriptClass> checkBoxClass;
    std::unique_ptr<GUIElementScriptClass> elementClass;
    std::unique_ptr<GUIContainerScriptClass> containerClass;
    std::map<gui_elements::GuiElement*, std::shared_ptr<GUIScriptInterface>> interfaces;
    ElementWatch watcher{*this};
    std::unordered_map<gui_elements::EventTarget*, gui_elements::GuiElement*> watched;  ///< elements objects were made for
};

/// Calls a Lua function value with one argument in protected mode; an error goes to Lua's error alert.
void CallLuaHook(const LuaPlus::LuaObject& function, const LuaPlus::LuaObject& argument);
/// The script manager of the game, made once at start-up, and its deletion at shut-down.
void CreateGUIScriptManager();
void DestroyGUIScriptManager();
