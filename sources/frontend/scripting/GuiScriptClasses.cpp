/** @file GuiScriptClasses.cpp The GUI's Lua method tables: what each method does to its element, list, box or event. */
#include "frontend/scripting/GuiScriptClasses.h"

#include <lua.hpp>

#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"
#include "frontend/scripting/GUIScriptManager.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/GuiHost.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using LuaPlus::LuaObject;

/// A new table on the script manager's state, filled by `fill` while it is on the top of the stack.
template <class Fill>
LuaObject makeScriptTable(Fill fill)
{
    // Without a script manager or a Lua state the result is a default LuaObject and fill is not
    // run, so callers need no check of their own before building a table.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return LuaObject();
    lua_State* L = scripts->getState();
    lua_newtable(L);
    // Fill must leave the stack as it found it: the table is read back from index -1, so a value
    // left on top would be returned in its place.
    fill(L);
    // The LuaObject has to be made before the pop, because until then the stack slot is what keeps
    // the new table from being collected.
    LuaObject table = LuaObject::fromStack(scripts->getLink(), -1);
    lua_pop(L, 1);
    return table;
}

// Stands in for a result when the GUI script manager is gone. The nil is made by the script
// manager if there is one; otherwise it is a default LuaObject, as in makeScriptTable.
LuaObject nilScriptValue()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts ? scripts->createNilObject() : LuaObject();
}

/// Sizes in pixels whatever the element's metrics.
float pixelsAcross(const gui_elements::GuiElement& e, float value)
{
    // In any mode but GMM_PIXELS the value is taken as a fraction of the viewport width: 0.25 in a
    // 1600-pixel viewport gives 400. In pixel mode 0.25 stays 0.25.
    return e.getMetricsMode() == gui_elements::GMM_PIXELS ? value : value * float(gui_elements::GuiHost::current().getViewportWidth());
}
float pixelsDown(const gui_elements::GuiElement& e, float value)
{
    // Vertical values scale by the viewport height, so the same fraction gives different pixel
    // counts across and down unless the viewport is square.
    return e.getMetricsMode() == gui_elements::GMM_PIXELS ? value : value * float(gui_elements::GuiHost::current().getViewportHeight());
}

/// A caption given as a number (its whole part), a string (UTF-8), or null for any other value.
bool scriptCaption(const LuaObject& value, std::wstring& text)
{
    // The fraction is cut off towards zero, not rounded: 12.9 becomes "12" and -3.7 becomes "-3".
    if (value.isNumber()) {
        const double whole = std::trunc(value.getNumber());
        // Converting a double to long long is undefined outside the 64-bit range. The limit of
        // 9e18 lies just under 2^63 (about 9.22e18), and the finite test turns away infinities and
        // NaN. Text is left untouched on this path.
        if (!std::isfinite(whole) || std::fabs(whole) > 9e18) return false;
        text = std::to_wstring(static_cast<long long>(whole));
        return true;
    }
    if (value.isString()) {
        text = plat::utf8ToWide(value.getString());
        return true;
    }
    // False means there is no caption to set, which differs from true with an empty text: a script
    // can clear a caption with an empty string.
    return false;
}

// Looked up afresh at each use and possibly null, so the callers here test it before wrapping or
// resolving objects.
GUIScriptManager* guiScripts() { return GUIScriptManager::getInstance(); }

}  // namespace

// The destructors of the script classes call this because their methods are registered with the
// instance's own address. Clearing the globals keeps Lua from calling into an instance that is
// gone.
void ClearScriptClassGlobals(const ScriptMgr::ScriptClassBase& scriptClass)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // Having no manager is a normal case here, since a class may be destroyed after it; there are
    // then no globals to clear.
    if (!scripts) return;
    for (const std::string& name : scriptClass.getMethodNames())
        scripts->setGlobal(scriptClass.globalName(name.c_str()), scripts->createNilObject());
}

// --- elements

SCGUIElement::SCGUIElement()
{
    // Runs for SCGUIContainer too, as its base constructor, so container objects are tracked
    // without a call of their own.
    trackObjects(true);
    // One instance of the class serves many Lua objects. Each method gets the object it was called
    // on as self and resolves the element from it on every call, so nothing about a single element
    // is kept in the class.
    registerMethod("get_name", this, &SCGUIElement::getName);
    registerMethod("get_type_name", this, &SCGUIElement::getTypeName);
    registerMethod("show", this, &SCGUIElement::show);
    registerMethod("hide", this, &SCGUIElement::hide);
    registerMethod("is_visible", this, &SCGUIElement::isVisible);
    registerMethod("is_enabled", this, &SCGUIElement::isEnabled);
    registerMethod("set_enabled", this, &SCGUIElement::setEnabled);
    registerMethod("set_dimensions", this, &SCGUIElement::setDimensions);
    registerMethod("set_position", this, &SCGUIElement::setPosition);
    registerMethod("set_width", this, &SCGUIElement::setWidth);
    registerMethod("get_width", this, &SCGUIElement::getWidth);
    registerMethod("set_height", this, &SCGUIElement::setHeight);
    registerMethod("get_height", this, &SCGUIElement::getHeight);
    registerMethod("set_left", this, &SCGUIElement::setLeft);
    registerMethod("get_left", this, &SCGUIElement::getLeft);
    registerMethod("set_top", this, &SCGUIElement::setTop);
    registerMethod("get_top", this, &SCGUIElement::getTop);
    registerMethod("set_material", this, &SCGUIElement::setMaterial);
    registerMethod("get_material", this, &SCGUIElement::getMaterial);
    registerMethod("set_caption", this, &SCGUIElement::setCaption);
    registerMethod("get_caption", this, &SCGUIElement::getCaption);
    registerMethod("set", this, &SCGUIElement::set);
    registerMethod("get", this, &SCGUIElement::get);
    registerMethod("is_container", this, &SCGUIElement::isContainer);
    registerMethod("get_parent", this, &SCGUIElement::getParent);
    registerMethod("get_colour", this, &SCGUIElement::getColour);
    registerMethod("set_colour", this, &SCGUIElement::setColour);
    registerMethod("set_lighting", this, &SCGUIElement::setLighting);
    registerMethod("is_lighting", this, &SCGUIElement::isLighting);
    registerMethod("set_lighting_material", this, &SCGUIElement::setLightingMaterial);
}

// SCGUIContainer declares no destructor, so this one does the clearing for container classes as
// well.
SCGUIElement::~SCGUIElement() { ClearScriptClassGlobals(*this); }

// The element methods all reach their element through here. Throwing rather than returning null
// lets them use the result without a check.
gui_elements::GuiElement* SCGUIElement::elementOf(const LuaObject& self)
{
    // The stored address is read back as a GuiElement pointer, so objects must be made from a
    // GuiElement pointer. An address of a derived type could differ if that type has several
    // bases.
    auto* element = static_cast<gui_elements::GuiElement*>(ScriptMgr::getObjectPtr(self));
    if (!element) throw ScriptMgr::ScriptError("the GUI element object holds no element");
    return element;
}

std::string SCGUIElement::getName(LuaObject self) { return elementOf(self)->getName(); }
std::string SCGUIElement::getTypeName(LuaObject self) { return elementOf(self)->getTypeName(); }
void SCGUIElement::show(LuaObject self) { elementOf(self)->show(); }
void SCGUIElement::hide(LuaObject self) { elementOf(self)->hide(); }
bool SCGUIElement::isVisible(LuaObject self) { return elementOf(self)->isVisible(); }
bool SCGUIElement::isEnabled(LuaObject self) { return elementOf(self)->isEnabled(); }
void SCGUIElement::setEnabled(LuaObject self, bool on) { elementOf(self)->setEnabled(on); }
// The size and position setters hand their numbers on unconverted, while the getters below convert
// to pixels. For an element not in pixel mode, a value read with get_width is therefore not in the
// unit that set_width passes on.
void SCGUIElement::setDimensions(LuaObject self, float width, float height) { elementOf(self)->setDimensions(width, height); }
void SCGUIElement::setPosition(LuaObject self, float left, float top) { elementOf(self)->setPosition(left, top); }
void SCGUIElement::setWidth(LuaObject self, float width) { elementOf(self)->setWidth(width); }
void SCGUIElement::setHeight(LuaObject self, float height) { elementOf(self)->setHeight(height); }
void SCGUIElement::setLeft(LuaObject self, float left) { elementOf(self)->setLeft(left); }
void SCGUIElement::setTop(LuaObject self, float top) { elementOf(self)->setTop(top); }

// If the element stores a width of 0.5 outside pixel mode and the viewport is 1920 wide, the
// script gets 960. The result follows the current viewport, so it can change without the element
// being touched.
float SCGUIElement::getWidth(LuaObject self)
{
    gui_elements::GuiElement* e = elementOf(self);
    return pixelsAcross(*e, e->getWidth());
}

float SCGUIElement::getHeight(LuaObject self)
{
    gui_elements::GuiElement* e = elementOf(self);
    return pixelsDown(*e, e->getHeight());
}

// A left edge is scaled like a width; no parent offset is added here.
float SCGUIElement::getLeft(LuaObject self)
{
    gui_elements::GuiElement* e = elementOf(self);
    return pixelsAcross(*e, e->getLeft());
}

float SCGUIElement::getTop(LuaObject self)
{
    gui_elements::GuiElement* e = elementOf(self);
    return pixelsDown(*e, e->getTop());
}

void SCGUIElement::setMaterial(LuaObject self, std::string name) { elementOf(self)->setMaterialName(name); }
std::string SCGUIElement::getMaterial(LuaObject self) { return elementOf(self)->getMaterialName(); }

// Takes a LuaObject instead of a string so that scriptCaption can handle numbers itself. Passing
// 7.0 shows "7", with no decimal part.
void SCGUIElement::setCaption(LuaObject self, LuaObject caption)
{
    gui_elements::GuiElement* e = elementOf(self);
    std::wstring text;
    // A nil, a table or a number out of range leaves the present caption as it is and raises no
    // error.
    if (scriptCaption(caption, text)) e->setCaption(text);
}

// Captions are wide strings inside the GUI and UTF-8 in Lua, so each crossing converts: here on
// the way out, in scriptCaption on the way in.
std::string SCGUIElement::getCaption(LuaObject self) { return plat::wideToUtf8(elementOf(self)->getCaption()); }
void SCGUIElement::set(LuaObject self, std::string name, std::string value) { elementOf(self)->setParameter(name, value); }
std::string SCGUIElement::get(LuaObject self, std::string name) { return elementOf(self)->getParameter(name); }
bool SCGUIElement::isContainer(LuaObject self) { return elementOf(self)->isContainer(); }

LuaObject SCGUIElement::getParent(LuaObject self)
{
    // The element is resolved before the manager is looked up, so an object without an element
    // raises its error even when there is no GUI script manager.
    gui_elements::GuiElement* e = elementOf(self);
    return guiScripts() ? guiScripts()->wrapAsContainer(e->getParent()) : nilScriptValue();
}

LuaObject SCGUIElement::getColour(LuaObject self)
{
    const Colour c = elementOf(self)->getColour();
    // The lambda captures locals by reference, which holds because makeScriptTable runs it before
    // returning.
    return makeScriptTable([&](lua_State* L) {
        const std::pair<const char*, float> fields[] = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
        for (const auto& [key, value] : fields) {
            lua_pushstring(L, key);
            lua_pushnumber(L, value);
            // With the key and value pushed, the table sits at -3. The raw set takes both off
            // again, leaving the table on top for the next field.
            lua_rawset(L, -3);
        }
    });
}

void SCGUIElement::setColour(LuaObject self, LuaObject colour)
{
    gui_elements::GuiElement* e = elementOf(self);
    auto field = [&](const char* key) {
        // Each channel is read on its own, and one that is missing or not a number becomes 1. A
        // table with only r = 0.5 gives (0.5, 1, 1, 1), so leaving out a means full alpha and does
        // not keep the old one.
        const LuaObject value = colour.getByName(key);
        return value.isNumber() ? float(value.getNumber()) : 1.0f;
    };
    e->setColour(Colour(field("r"), field("g"), field("b"), field("a")));
}

// A script chooses only on or off; the other arguments are the same on every call, also when
// switching off. A different material goes through set_lighting_material.
void SCGUIElement::setLighting(LuaObject self, bool on) { elementOf(self)->setLighting(500, 0, "default_lighting_mat", on); }
bool SCGUIElement::isLighting(LuaObject self) { return elementOf(self)->hasFlag(gui_elements::GEF_LIGHTING); }
void SCGUIElement::setLightingMaterial(LuaObject self, std::string name) { elementOf(self)->setLightingMaterial(name); }

// --- containers

SCGUIContainer::SCGUIContainer()
{
    // The base constructor has already registered the element methods, so these follow them in the
    // list.
    registerMethod("add_child", this, &SCGUIContainer::addChild);
    registerMethod("remove_child", this, &SCGUIContainer::removeChild);
    registerMethod("get_child", this, &SCGUIContainer::getChild);
    registerMethod("get_children", this, &SCGUIContainer::getChildren);
}

gui_elements::GuiContainer* SCGUIContainer::containerOf(const LuaObject& self)
{
    // elementOf has already ruled out null, so a failed cast here means that the element exists
    // but is of another kind.
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(elementOf(self));
    if (!container) throw ScriptMgr::ScriptError("the GUI element object holds no container");
    return container;
}

void SCGUIContainer::addChild(LuaObject self, LuaObject child)
{
    gui_elements::GuiContainer* container = containerOf(self);
    // Only an element scripts were given, and that still exists, can be placed.
    gui_elements::GuiElement* element = guiScripts() ? guiScripts()->liveElement(child) : nullptr;
    if (!element) throw ScriptMgr::ScriptError("add_child: the argument is no live GUI element object");
    // Adding a child again to the container it is already in does nothing. Without this return it
    // would be taken out and added anew.
    if (element->getParent() == container) return;
    // An element has one parent: it leaves the one it had.
    if (gui_elements::GuiContainer* old = element->getParent()) old->removeChild(element->getName());
    // Reached only once the element has left any former parent, so it is not listed in two
    // containers at a time.
    container->addChild(element);
}

void SCGUIContainer::removeChild(LuaObject self, std::string name) { containerOf(self)->removeChild(name); }

LuaObject SCGUIContainer::getChild(LuaObject self, std::string name)
{
    gui_elements::GuiElement* child = containerOf(self)->getChild(name);
    return guiScripts() ? guiScripts()->wrapAsElement(child) : nilScriptValue();
}

LuaObject SCGUIContainer::getChildren(LuaObject self)
{
    gui_elements::GuiContainer* container = containerOf(self);
    // The map sorts the children by name, so the order scripts see is that of the names and not
    // that of the container. If two children share a name, the later one replaces the earlier in
    // both tables.
    std::map<std::string, gui_elements::GuiElement*> byName;
    for (gui_elements::GuiElement* child : container->getChildren())
        if (child) byName[child->getName()] = child;
    GUIScriptManager* scripts = guiScripts();
    if (!scripts) return nilScriptValue();
    // The table keyed by name is built first and kept in a LuaObject, so that it can be pushed
    // into the outer table below while that one is being filled.
    const LuaObject byKey = makeScriptTable([&](lua_State* L) {
        for (const auto& [name, child] : byName) {
            lua_pushstring(L, name.c_str());
            scripts->wrapAsElement(child).push(L);
            lua_rawset(L, -3);
        }
    });
    // For children "ok" and "cancel" the result is [1] = cancel, [2] = ok, and by_key holds the
    // same two under their names. Keeping the names in a table of their own means a child called
    // "by_key" cannot clash with that field.
    return makeScriptTable([&](lua_State* L) {
        int count = 0;
        for (const auto& [name, child] : byName) {
            scripts->wrapAsElement(child).push(L);
            // The count is raised before use, so the array starts at 1 as Lua's length operator
            // and ipairs expect. An empty container gives no array part but still a by_key table.
            lua_rawseti(L, -2, ++count);
        }
        lua_pushstring(L, "by_key");
        byKey.push(L);
        lua_rawset(L, -3);
    });
}

// --- list boxes

ListBoxScriptClass::ListBoxScriptClass()
{
    // This class derives straight from ScriptClass and not from SCGUIElement, so it must switch on
    // tracking itself.
    trackObjects(true);
    registerMethod("get_selected_index", this, &ListBoxScriptClass::getSelectedIndex);
    registerMethod("get_selected_indexes", this, &ListBoxScriptClass::getSelectedIndexes);
    registerMethod("get_item_caption", this, &ListBoxScriptClass::getItemCaption);
    registerMethod("set_item_caption", this, &ListBoxScriptClass::setItemCaption);
    registerMethod("get_selected_caption", this, &ListBoxScriptClass::getSelectedCaption);
    registerMethod("clear", this, &ListBoxScriptClass::clear);
    registerMethod("set_items", this, &ListBoxScriptClass::setItems);
    registerMethod("add_item", this, &ListBoxScriptClass::addItem);
    registerMethod("select", this, &ListBoxScriptClass::select);
    registerMethod("unselect", this, &ListBoxScriptClass::unselect);
}

ListBoxScriptClass::~ListBoxScriptClass() { ClearScriptClassGlobals(*this); }

gui_elements::CListBoxGuiElement* ListBoxScriptClass::listOf(const LuaObject& self)
{
    // The address goes back to GuiElement first and only then, by a checked cast, to the list box.
    // Casting straight to the list type would skip the type check. A null address also yields null
    // from the dynamic_cast and ends in the same error.
    auto* element = static_cast<gui_elements::GuiElement*>(ScriptMgr::getObjectPtr(self));
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(element);
    if (!list) throw ScriptMgr::ScriptError("the list-box object holds no list box");
    return list;
}

int ListBoxScriptClass::getSelectedIndex(LuaObject self) { return listOf(self)->getSelectedIndex(); }

LuaObject ListBoxScriptClass::getSelectedIndexes(LuaObject self)
{
    std::vector<int> selected;
    listOf(self)->getSelectedIndices(selected);
    // Only the table's keys start at 1; the values are the list's own indices, unchanged. A
    // selection of 0 and 3 gives [1] = 0, [2] = 3, and no selection gives an empty table.
    return makeScriptTable([&](lua_State* L) {
        for (size_t i = 0; i < selected.size(); ++i) {
            lua_pushnumber(L, selected[i]);
            lua_rawseti(L, -2, int(i) + 1);
        }
    });
}

std::string ListBoxScriptClass::getItemCaption(LuaObject self, int index) { return plat::wideToUtf8(listOf(self)->getItemCaption(index)); }

void ListBoxScriptClass::setItemCaption(LuaObject self, int index, LuaObject caption)
{
    gui_elements::CListBoxGuiElement* list = listOf(self);
    // Stricter than the element's set_caption: a value that is not a string is ignored, and so is
    // an empty string, so an item's caption cannot be blanked this way.
    if (!caption.isString()) return;
    const std::wstring text = plat::utf8ToWide(caption.getString());
    if (!text.empty()) list->setItemCaption(index, text);
}

std::string ListBoxScriptClass::getSelectedCaption(LuaObject self) { return plat::wideToUtf8(listOf(self)->getSelectedCaption()); }
void ListBoxScriptClass::clear(LuaObject self) { listOf(self)->clear(); }

// Replaces the whole content with one item per word of the text. Spaces, tabs and newlines all
// separate, so a caption containing a space has to go through add_item.
void ListBoxScriptClass::setItems(LuaObject self, std::string text)
{
    gui_elements::CListBoxGuiElement* list = listOf(self);
    list->clear();
    size_t at = 0;
    while (at < text.size()) {
        // Skipping a whole run of separators keeps empty items out: two spaces between "a" and "b"
        // still give two items. If only separators remain, the search finds nothing and the loop
        // ends.
        const size_t start = text.find_first_not_of(" \t\n", at);
        if (start == std::string::npos) break;
        const size_t end = text.find_first_of(" \t\n", start);
        // The last word may have no separator after it; npos as the length then takes the rest of
        // the text.
        list->addItem(plat::utf8ToWide(text.substr(start, end == std::string::npos ? std::string::npos : end - start)), -1, L"");
        at = end == std::string::npos ? text.size() : end;
    }
    // Done after the refill, so that the new content is shown from its top and not from where the
    // old list was scrolled to. A list may have no scroll bar, hence the test.
    if (gui_elements::ScrollBarGuiElement* bar = list->getScrollBar()) bar->setScrollPosition(0);
    list->ensureItemVisible(0);
    list->layoutChildren();
}

void ListBoxScriptClass::addItem(LuaObject self, std::string caption) { listOf(self)->addItem(plat::utf8ToWide(caption), -1, L""); }

// Accepts an index or a caption. Indices count from 0, unlike Lua arrays, and -1 stands for no
// match.
void ListBoxScriptClass::select(LuaObject self, LuaObject item)
{
    gui_elements::CListBoxGuiElement* list = listOf(self);
    int index = -1;
    if (item.isNumber()) {
        const double whole = std::trunc(item.getNumber());
        // Clamping comes before the cast because converting a double that does not fit an int is
        // undefined. So 2.9 selects 2, -7 becomes -1 and is ignored, and NaN or infinity also
        // counts as -1. An index past the last item is passed on to the list.
        index = std::isfinite(whole) ? int(std::clamp(whole, -1.0, 2147483647.0)) : -1;
    } else if (item.isString()) {
        const std::wstring caption = plat::utf8ToWide(item.getString());
        // The loop stops at the first match, so among equal captions the lowest index wins. The
        // comparison is exact, including case.
        for (int i = 0; i < list->getItemCount() && index < 0; ++i)
            if (list->getItemCaption(i) == caption) index = i;
    } else {
        // Nil, tables and booleans end here: the error is logged and the script runs on with the
        // selection unchanged.
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Unknown item type!";
        OCC::LogStream::endl(log);
        return;
    }
    // An unknown caption or a negative number keeps the current selection. Passing -1 on would do
    // what unselect does.
    if (index != -1) list->selectItem(index);
}

void ListBoxScriptClass::unselect(LuaObject self) { listOf(self)->selectItem(-1); }

// --- check boxes

CheckBoxScriptClass::CheckBoxScriptClass()
{
    trackObjects(true);
    registerMethod("get_state", this, &CheckBoxScriptClass::getState);
    registerMethod("set_state", this, &CheckBoxScriptClass::setState);
}

CheckBoxScriptClass::~CheckBoxScriptClass() { ClearScriptClassGlobals(*this); }

gui_elements::CCheckBoxGuiElement* CheckBoxScriptClass::boxOf(const LuaObject& self)
{
    // Goes through GuiElement and a checked cast as listOf does, so an object holding some other
    // element raises an error and is not misread as a check box.
    auto* element = static_cast<gui_elements::GuiElement*>(ScriptMgr::getObjectPtr(self));
    auto* box = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(element);
    if (!box) throw ScriptMgr::ScriptError("the check-box object holds no check box");
    return box;
}

bool CheckBoxScriptClass::getState(LuaObject self) { return boxOf(self)->getState(); }
void CheckBoxScriptClass::setState(LuaObject self, bool on) { boxOf(self)->setState(on, true, nullptr); }

// --- mouse events

MouseEventScriptClass::MouseEventScriptClass()
{
    trackObjects(true);
    registerMethod("get_x", this, &MouseEventScriptClass::getX);
    registerMethod("get_y", this, &MouseEventScriptClass::getY);
    registerMethod("get_z", this, &MouseEventScriptClass::getZ);
    registerMethod("is_alt_down", this, &MouseEventScriptClass::isAltDown);
    registerMethod("is_control_down", this, &MouseEventScriptClass::isControlDown);
    registerMethod("is_shift_down", this, &MouseEventScriptClass::isShiftDown);
    registerMethod("is_button_down", this, &MouseEventScriptClass::isButtonDown);
    // The constants come from the same GM_ flags that the modifier tests below use, so scripts can
    // combine them into a mask for is_button_down. They are set only if the script manager already
    // exists when this class is made.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) {
        scripts->setGlobal("ME_BTN_SHIFT", scripts->createNumberObject(GM_SHIFT));
        scripts->setGlobal("ME_BTN_CTRL", scripts->createNumberObject(GM_CTRL));
        scripts->setGlobal("ME_BTN_ALT", scripts->createNumberObject(GM_ALT));
    }
}

MouseEventScriptClass::~MouseEventScriptClass() { ClearScriptClassGlobals(*this); }

gui_elements::MouseEvent* MouseEventScriptClass::eventOf(const LuaObject& self)
{
    // The address is read directly as a MouseEvent, with no type check, so it must have been
    // stored as one. EventDispatcher sends targets a local copy that ends when processEvent
    // returns, so a script should keep the numbers it reads and not the object.
    auto* event = static_cast<gui_elements::MouseEvent*>(ScriptMgr::getObjectPtr(self));
    if (!event) throw ScriptMgr::ScriptError("the mouse-event object holds no event");
    return event;
}

// The three coordinates are read as the event carries them; the dispatcher copies them unchanged
// into the events it derives, with no shift to the target's own origin.
float MouseEventScriptClass::getX(LuaObject self) { return eventOf(self)->position[0]; }
float MouseEventScriptClass::getY(LuaObject self) { return eventOf(self)->position[1]; }
float MouseEventScriptClass::getZ(LuaObject self) { return eventOf(self)->position[2]; }
bool MouseEventScriptClass::isAltDown(LuaObject self) { return (eventOf(self)->modifiers & GM_ALT) != 0; }
bool MouseEventScriptClass::isControlDown(LuaObject self) { return (eventOf(self)->modifiers & GM_CTRL) != 0; }
bool MouseEventScriptClass::isShiftDown(LuaObject self) { return (eventOf(self)->modifiers & GM_SHIFT) != 0; }
// True if at least one bit of the mask is set, not only if all are: shift plus control (1 + 2 = 3)
// is true with control alone held. A mask of 0 is always false. The test reads the modifiers and
// not the event's button field.
bool MouseEventScriptClass::isButtonDown(LuaObject self, int mask) { return (eventOf(self)->modifiers & uint32_t(mask)) != 0; }
