/** @file GUIScriptManager.cpp The GUI's Lua globals, element objects and the hooks on elements' mouse events. */
#include "frontend/scripting/GUIScriptManager.h"

#include <lua.hpp>

#include "core/diag/LogStream.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "frontend/scripting/GuiScriptClasses.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"

namespace {

using LuaPlus::LuaObject;
using ScriptMgr::detail::argString;

// Owns the one manager between CreateGUIScriptManager and DestroyGUIScriptManager. The rest of the
// code here reaches the manager through its singleton accessor instead of this pointer.
std::unique_ptr<GUIScriptManager> g_guiScripts;

// Null when no manager exists, so callers test it before use. A Lua global called then does
// nothing or answers nil.
GUIScriptManager* guiScriptManager() { return GUIScriptManager::getInstance(); }

void logGuiScripts(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << text;
    OCC::LogStream::endl(log);
}

// Elements and templates are looked up separately: isTemplate picks which kind the name refers to.
// The result is null when there is no GUI manager.
gui_elements::GuiElement* guiElementNamed(const std::string& name, bool isTemplate = false)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name, isTemplate) : nullptr;
}

// Without a script manager there is no Lua state to make a nil in, so a default LuaObject stands
// in for it.
LuaObject nilGuiResult()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts ? scripts->createNilObject() : LuaObject();
}

/// Pushes a result object; nil without a manager.
int pushGuiResult(lua_State* L, const LuaObject& object)
{
    object.push(L);
    return 1;
}

// Each global checks its arguments by the binding's rules; a wrong one raises "bad argument".
template <int (*Body)(lua_State*)>
int guarded(lua_State* L)
{
    // Body is a template argument, so each global becomes a plain function pointer of its own that
    // kGlobals can hold. The lambda captures nothing and the user pointer stays null.
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

// The argument is read before the manager is looked at, so a wrong argument is reported even when
// there is no manager. The globals below keep the same order.
int enableEvents(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (guiScriptManager()) guiScriptManager()->enableEvents(name);
    return 0;
}

int disableEvents(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (guiScriptManager()) guiScriptManager()->disableEvents(name);
    return 0;
}

// An unknown name gives a null element, which wrapAsListBox turns into nil just as it does an
// element of another kind.
int getListbox(lua_State* L)
{
    const std::string name = argString(L, 1);
    return pushGuiResult(L, guiScriptManager() ? guiScriptManager()->wrapAsListBox(guiElementNamed(name)) : nilGuiResult());
}

int getCheckbox(lua_State* L)
{
    const std::string name = argString(L, 1);
    return pushGuiResult(L, guiScriptManager() ? guiScriptManager()->wrapAsCheckBox(guiElementNamed(name)) : nilGuiResult());
}

// Takes Lua source text to run on a click, whereas set_on_mouse_clicked takes the name of a global
// function. The two are stored apart, and a click may run both.
int setOnMouseClick(lua_State* L)
{
    const std::string name = argString(L, 1);
    const std::string text = argString(L, 2);
    if (guiScriptManager()) guiScriptManager()->setClickText(name, text);
    return 0;
}

// One body serves the hook globals: the hook is fixed at compile time, so set_on_mouse_entered,
// for example, is this function with HOOK_ENTER. The second argument is the name of a Lua global,
// not a function value.
template <GUIScriptManager::Hook Which>
int setOnMouse(lua_State* L)
{
    const std::string name = argString(L, 1);
    const std::string function = argString(L, 2);
    if (guiScriptManager()) guiScriptManager()->setEventHookByName(name, function, Which);
    return 0;
}

// Shared end of the ge_ globals that answer an object. A null element, from a failed lookup or a
// missing GUI manager, passes through wrapElement and comes out as nil.
LuaObject wrapMade(gui_elements::GuiElement* element)
{
    return guiScriptManager() ? guiScriptManager()->wrapElement(element) : nilGuiResult();
}

// Answers the new element as a container object or a plain element object, depending on what was
// made. The final false asks for an element, where geCreateTemplate passes true for a template.
int geCreate(lua_State* L)
{
    const std::string type = argString(L, 1);
    const std::string name = argString(L, 2);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return pushGuiResult(L, wrapMade(registry ? registry->createElement(type, name, false) : nullptr));
}

// The template's name comes first in the Lua call, before the type and the name of the new
// element.
int geCreateFromTemplate(lua_State* L)
{
    const std::string templ = argString(L, 1);
    const std::string type = argString(L, 2);
    const std::string name = argString(L, 3);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return pushGuiResult(L, wrapMade(registry ? registry->createElementFromTemplate(templ, type, name, false) : nullptr));
}

int geCreateTemplate(lua_State* L)
{
    const std::string type = argString(L, 1);
    const std::string name = argString(L, 2);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return pushGuiResult(L, wrapMade(registry ? registry->createElement(type, name, true) : nullptr));
}

// Takes the same arguments as geCreateFromTemplate, but the result is itself a template, as the
// final true requests.
int geDeriveTemplate(lua_State* L)
{
    const std::string templ = argString(L, 1);
    const std::string type = argString(L, 2);
    const std::string name = argString(L, 3);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return pushGuiResult(L, wrapMade(registry ? registry->createElementFromTemplate(templ, type, name, true) : nullptr));
}

int geGet(lua_State* L)
{
    const std::string name = argString(L, 1);
    return pushGuiResult(L, wrapMade(guiElementNamed(name)));
}

int geGetTemplate(lua_State* L)
{
    const std::string name = argString(L, 1);
    return pushGuiResult(L, wrapMade(guiElementNamed(name, true)));
}

// Answers nothing, found or not. Script objects made earlier for the element are cut off through
// elementGone when its destruction is reported, not here.
int geDestroy(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElementByName(name, false);
    return 0;
}

int geDestroyTemplate(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElementByName(name, true);
    return 0;
}

// One row per Lua global. The constructor registers from the table and the destructor clears from
// the same table, so a row added there is handled at both ends.
struct GlobalRow {
    const char* name;
    int (*function)(lua_State*);
};

/// The globals in the order they are registered.
const GlobalRow kGlobals[] = {
    {"enable_events", guarded<enableEvents>},
    {"disable_events", guarded<disableEvents>},
    {"get_listbox", guarded<getListbox>},
    {"get_checkbox", guarded<getCheckbox>},
    {"set_on_mouse_click", guarded<setOnMouseClick>},
    {"set_on_mouse_clicked", guarded<setOnMouse<GUIScriptManager::HOOK_CLICK>>},
    {"set_on_mouse_entered", guarded<setOnMouse<GUIScriptManager::HOOK_ENTER>>},
    {"set_on_mouse_exited", guarded<setOnMouse<GUIScriptManager::HOOK_EXIT>>},
    {"set_on_mouse_pressed", guarded<setOnMouse<GUIScriptManager::HOOK_PRESS>>},
    {"set_on_mouse_released", guarded<setOnMouse<GUIScriptManager::HOOK_RELEASE>>},
    {"set_on_mouse_moved", guarded<setOnMouse<GUIScriptManager::HOOK_MOVE>>},
    {"set_on_mouse_dragged", guarded<setOnMouse<GUIScriptManager::HOOK_DRAG>>},
    {"set_on_mouse_dragmoved", guarded<setOnMouse<GUIScriptManager::HOOK_DRAGMOVE>>},
    {"ge_create", guarded<geCreate>},
    {"ge_create_from_template", guarded<geCreateFromTemplate>},
    {"ge_create_template", guarded<geCreateTemplate>},
    {"ge_derive_template", guarded<geDeriveTemplate>},
    {"ge_get", guarded<geGet>},
    {"ge_get_template", guarded<geGetTemplate>},
    {"ge_destroy", guarded<geDestroy>},
    {"ge_destroy_template", guarded<geDestroyTemplate>},
};

}  // namespace

// Indexed by Hook, so the order must follow the enum: HOOK_DRAGMOVE is 7 and picks "_on_dragmove".
// A new hook needs an entry here and in kHookWords at the same position.
const char* const GUIScriptManager::kHookSuffixes[HOOK_COUNT] = {"_on_click",   "_on_enter", "_on_exit", "_on_press",
                                                                 "_on_release", "_on_move",  "_on_drag", "_on_dragmove"};
const char* const GUIScriptManager::kHookWords[HOOK_COUNT] = {"Clicked",  "Entered", "Exited",  "Pressed",
                                                              "Released", "Moved",   "Dragged", "DragMoved"};

// The values travel through two globals because doString takes only source text. Does nothing
// without a script manager or Lua state.
void CallLuaHook(const LuaObject& function, const LuaObject& argument)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    // Through the script manager's own entry, so the call is protected (and limited) as every
    // script the game runs; the chunk takes the two values into locals at once, so a hook that
    // sets off another hook's event does not disturb it.
    scripts->setGlobal("__gui_hook", function);
    scripts->setGlobal("__gui_hook_event", argument);
    scripts->doString("local f, e = __gui_hook, __gui_hook_event __gui_hook = nil __gui_hook_event = nil f(e)");
}

// --- one element's interface

GUIScriptManager::GUIScriptInterface::GUIScriptInterface(gui_elements::GuiElement* e) : element(e), elementTarget(e)
{
    // The cast picks the mouse-listener overload, since this object is a motion listener as well.
    // Both registrations are needed for the eight hooks to be reached.
    element->addListener(static_cast<gui_elements::MouseListener*>(this));
    element->addMotionListener(this);
    // Looks up the default globals: an element named Menu gets Menu_on_click, Menu_on_enter and so
    // on. Functions defined under these names later are not noticed until the events are enabled
    // again or the hook is set.
    for (int which = 0; which < HOOK_COUNT; ++which) setHook(element->getName() + kHookSuffixes[which], Hook(which));
}

GUIScriptManager::GUIScriptInterface::~GUIScriptInterface() = default;

// Stores the value, not the name, so redefining the global later leaves the hook as it was. A name
// that holds nil clears a hook set earlier.
void GUIScriptManager::GUIScriptInterface::setHook(const std::string& functionName, Hook which)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    LuaObject value = scripts ? scripts->getGlobal(functionName) : LuaObject();
    hooks[which] = value.isNil() ? LuaObject() : value;
}

bool GUIScriptManager::GUIScriptInterface::hasHook(Hook which) const { return !hooks[which].isNil(); }

// Only marks the interface dead. Erasing it from the manager's map here could free it in the
// middle of its own callback, so dropDeadInterfaces does that later.
void GUIScriptManager::GUIScriptInterface::targetDestroyed(gui_elements::EventTarget* target)
{
    // Parts of a widget may go while it stays; the hooks end only with the element itself.
    if (target == elementTarget) element = nullptr;
}

void GUIScriptManager::GUIScriptInterface::fire(Hook which, gui_elements::MouseEvent& event)
{
    // A dead element or an unset hook ends here, before any Lua object is made for the event.
    if (!element || hooks[which].isNil()) return;
    // The hook may disable these events or destroy the element: this interface lives until it returns.
    const std::shared_ptr<GUIScriptInterface> keep = shared_from_this();
    // A copy, because the hook may set another function in this same slot while it runs.
    const LuaObject function = hooks[which];
    GUIScriptManager* manager = GUIScriptManager::getInstance();
    if (!manager) return;
    MouseEventScriptClass& events = manager->mouseEvents();
    const LuaObject object = events.createObject(&event);
    CallLuaHook(function, object);
    // The event lives only while it is delivered: an object a script kept stops reaching it.
    events.forgetObject(&event);
}

// The hook runs first, then the click text. Its own reference to the interface is needed because
// the one inside fire ends when fire returns, and clickText is read after that.
void GUIScriptManager::GUIScriptInterface::mouseClicked(gui_elements::MouseEvent& event)
{
    const std::shared_ptr<GUIScriptInterface> keep = shared_from_this();
    fire(HOOK_CLICK, event);
    // Tested after the hook, which may have destroyed the element; the text is then skipped. A
    // hook that only disables the events leaves element set, so the text still runs for this
    // click.
    if (!element || clickText.empty()) return;
    // A copy, since the text may itself call set_on_mouse_click and replace the string being run.
    const std::string text = clickText;
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(text);
}

void GUIScriptManager::GUIScriptInterface::mouseEntered(gui_elements::MouseEvent& event) { fire(HOOK_ENTER, event); }
void GUIScriptManager::GUIScriptInterface::mouseExited(gui_elements::MouseEvent& event) { fire(HOOK_EXIT, event); }
void GUIScriptManager::GUIScriptInterface::mousePressed(gui_elements::MouseEvent& event) { fire(HOOK_PRESS, event); }
void GUIScriptManager::GUIScriptInterface::mouseReleased(gui_elements::MouseEvent& event) { fire(HOOK_RELEASE, event); }
void GUIScriptManager::GUIScriptInterface::mouseMoved(gui_elements::MouseEvent& event) { fire(HOOK_MOVE, event); }
void GUIScriptManager::GUIScriptInterface::mouseDragged(gui_elements::MouseEvent& event) { fire(HOOK_DRAG, event); }
void GUIScriptManager::GUIScriptInterface::mouseDraggedOver(gui_elements::MouseEvent& event) { fire(HOOK_DRAGMOVE, event); }

// --- the manager

GUIScriptManager::GUIScriptManager()
{
    // The script classes exist before the globals are registered, because the globals make objects
    // of these classes as soon as a script can call them.
    mouseEventClass = std::make_shared<MouseEventScriptClass>();
    listBoxClass = std::make_unique<ListBoxScriptClass>();
    checkBoxClass = std::make_unique<CheckBoxScriptClass>();
    elementClass = std::make_unique<GUIElementScriptClass>();
    containerClass = std::make_unique<GUIContainerScriptClass>();
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        for (const GlobalRow& row : kGlobals) scripts->registerFunction(row.name, row.function);
}

GUIScriptManager::~GUIScriptManager()
{
    // The globals become nil first, so no script can enter through them while the rest is taken
    // down. The interfaces go next, as they hold Lua values, and the script classes last, in
    // reverse order of their making.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        for (const GlobalRow& row : kGlobals) scripts->setGlobal(row.name, scripts->createNilObject());
    interfaces.clear();
    containerClass.reset();
    elementClass.reset();
    checkBoxClass.reset();
    listBoxClass.reset();
    mouseEventClass.reset();
}

// Must run before interfaces is searched or filled by address: a new element may be allocated
// where a deleted one was, and would otherwise be matched with the dead interface of the old one.
void GUIScriptManager::dropDeadInterfaces()
{
    for (auto it = interfaces.begin(); it != interfaces.end();)
        it = it->second->getElement() ? std::next(it) : interfaces.erase(it);
}

// What it returns has a live element. The pointer is borrowed: enabling or disabling the element's
// events drops the manager's hold on the interface.
GUIScriptManager::GUIScriptInterface* GUIScriptManager::findInterface(gui_elements::GuiElement* element)
{
    dropDeadInterfaces();
    auto it = interfaces.find(element);
    return it == interfaces.end() ? nullptr : it->second.get();
}

// Calling it again for the same element replaces the interface, so hooks set by name are lost and
// the default names are looked up afresh.
void GUIScriptManager::enableEvents(const std::string& elementName)
{
    gui_elements::GuiElement* element = guiElementNamed(elementName);
    if (!element) {
        logGuiScripts("GUIScriptManager::enableEvents: there is no GUI element \"" + elementName + "\"");
        return;
    }
    dropDeadInterfaces();
    // A new interface looks every hook up again and starts with no click text.
    interfaces[element] = std::make_shared<GUIScriptInterface>(element);
}

// An unknown name is ignored without a log entry. When called from one of the element's own hooks,
// the interface outlives the erase through the reference that fire holds.
void GUIScriptManager::disableEvents(const std::string& elementName)
{
    gui_elements::GuiElement* element = guiElementNamed(elementName);
    if (!element) return;
    dropDeadInterfaces();
    interfaces.erase(element);
}

void GUIScriptManager::setEventHookByName(const std::string& elementName, const std::string& functionName, Hook which)
{
    gui_elements::GuiElement* element = guiElementNamed(elementName);
    if (!element) {
        logGuiScripts(std::string("attempt enable script event ") + kHookWords[which] + " for nonexistent GUI element " + elementName);
        return;
    }
    setEventHook(element, functionName, which);
}

// Works without enableEvents: a missing interface is made here. Its constructor also connects the
// default globals, so setting only the enter hook of Menu connects Menu_on_click too if that
// global exists. The named hook is set last and so replaces the default one.
void GUIScriptManager::setEventHook(gui_elements::GuiElement* element, const std::string& functionName, Hook which)
{
    if (!element) return;
    GUIScriptInterface* face = findInterface(element);
    if (!face) {
        auto wrapMade = std::make_shared<GUIScriptInterface>(element);
        face = wrapMade.get();
        interfaces[element] = std::move(wrapMade);
    }
    face->setHook(functionName, which);
}

// Unlike setEventHook, it makes no interface: the text is kept only if the element already has
// one, from enable_events or an earlier hook. Otherwise the call has no effect.
void GUIScriptManager::setClickText(const std::string& elementName, const std::string& text)
{
    if (gui_elements::GuiElement* element = guiElementNamed(elementName))
        if (GUIScriptInterface* face = findInterface(element)) face->setClickText(text);
}

void GUIScriptManager::watch(gui_elements::GuiElement* element)
{
    gui_elements::EventTarget* target = element;
    // The emplace succeeds only the first time, so an element wrapped repeatedly gets the watcher
    // once. The qualified call selects the action chain among the element's listener chains.
    if (watched.emplace(target, element).second) element->ActionTarget::addListener(&watcher);
}

// Called while the element is being destroyed, so it works on addresses alone. The map leads from
// the reported EventTarget to the GuiElement address, which may differ and which the script
// objects were made with.
void GUIScriptManager::elementGone(gui_elements::EventTarget* target)
{
    auto it = watched.find(target);
    if (it == watched.end()) return;
    void* address = it->second;
    // Removed before the objects are forgotten, so liveElement no longer finds the element and a
    // new one at the same address can be watched afresh.
    watched.erase(it);
    // All four classes are told, because one element may have objects of several: a list box can
    // have been given out by both ge_get and get_listbox.
    for (ScriptMgr::ScriptClassBase* scriptClass :
         std::initializer_list<ScriptMgr::ScriptClassBase*>{listBoxClass.get(), checkBoxClass.get(), elementClass.get(), containerClass.get()})
        if (scriptClass) scriptClass->forgetObject(address);
}

// A null element takes the second branch, and wrapAsElement answers nil for it.
LuaObject GUIScriptManager::wrapElement(gui_elements::GuiElement* element)
{
    return element && element->isContainer() ? wrapAsContainer(element) : wrapAsElement(element);
}

// The element is watched before its object is made, so the object can be cut off when the element
// goes. The other wrappers keep this order.
LuaObject GUIScriptManager::wrapAsElement(gui_elements::GuiElement* element)
{
    if (!element) return nilGuiResult();
    watch(element);
    return elementClass->createObject(element);
}

LuaObject GUIScriptManager::wrapAsContainer(gui_elements::GuiElement* element)
{
    if (!element || !element->isContainer()) return nilGuiResult();
    watch(element);
    return containerClass->createObject(element);
}

LuaObject GUIScriptManager::wrapAsListBox(gui_elements::GuiElement* element)
{
    // A list-box object for anything else would reach a list box that is not there.
    if (!dynamic_cast<gui_elements::CListBoxGuiElement*>(element)) return nilGuiResult();
    watch(element);
    // Passes the GuiElement address, not that of the derived list box. elementGone forgets objects
    // by that address and liveElement compares with it, so a pointer adjusted by a cast would
    // match neither.
    return listBoxClass->ScriptClassBase::createObject(static_cast<void*>(element));
}

LuaObject GUIScriptManager::wrapAsCheckBox(gui_elements::GuiElement* element)
{
    // The cast is only a test of kind, and fails for null too. The object is then made from the
    // GuiElement address, as for list boxes.
    if (!dynamic_cast<gui_elements::CCheckBoxGuiElement*>(element)) return nilGuiResult();
    watch(element);
    return checkBoxClass->ScriptClassBase::createObject(static_cast<void*>(element));
}

// The address in the object is only compared with those of watched elements and never followed, so
// an object whose element has gone gives null. Only elements that have been wrapped can be found,
// in a search over all of them.
gui_elements::GuiElement* GUIScriptManager::liveElement(const LuaObject& object) const
{
    void* address = ScriptMgr::getObjectPtr(object);
    if (!address) return nullptr;
    for (const auto& [target, element] : watched)
        if (static_cast<void*>(element) == address) return element;
    return nullptr;
}

// A second call keeps the existing manager with its hooks and watched elements.
void CreateGUIScriptManager()
{
    if (!g_guiScripts) g_guiScripts = std::make_unique<GUIScriptManager>();
}

void DestroyGUIScriptManager() { g_guiScripts.reset(); }
