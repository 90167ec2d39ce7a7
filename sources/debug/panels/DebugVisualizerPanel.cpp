/** @file DebugVisualizerPanel.cpp The panels' fields and switches, their Lua globals, and their bars' and lines' elements. */
#include "debug/panels/DebugVisualizerPanel.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "engine/script/LuaGuard.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Font.h"
#include "platform/Text.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/CTacticLevel.h"

namespace debugvis {

namespace {

// The panel travels as the closure's first upvalue, put there by registerScriptFunctions, so the
// same C function serves every panel.
DebugPanelFields* panelOf(lua_State* L) { return static_cast<DebugPanelFields*>(lua_touserdata(L, lua_upvalueindex(1))); }

int setPanelEnabledBody(lua_State* L, void* context)
{
    const std::string field = ScriptMgr::detail::argString(L, 1);
    const bool on = ScriptMgr::detail::argBoolean(L, 2);
    static_cast<DebugPanelFields*>(context)->setPanelEnabled(field, on);
    return 0;
}

int setFontBody(lua_State* L, void* context)
{
    static_cast<DebugPanelFields*>(context)->setFont(ScriptMgr::detail::argString(L, 1));
    return 0;
}

// The body receives its panel through the context pointer and does not read the upvalue itself.
int luaSetPanelEnabled(lua_State* L) { return ScriptMgr::guardedCall(L, setPanelEnabledBody, panelOf(L)); }
int luaSetFont(lua_State* L) { return ScriptMgr::guardedCall(L, setFontBody, panelOf(L)); }

// The order must match `bodies` in registerScriptFunctions, which pairs the two by index; a new
// function needs an entry in both and a higher loop count.
const char* const kSuffixes[] = {"_setPanelEnabled", "_setFont"};

}  // namespace

// The base is built first, and it has to be: the global names are made from getName(). A panel
// named "Units" gets "Units_setPanelEnabled" and "Units_setFont".
DebugPanelFields::DebugPanelFields(const std::string& name) : DebugVisualizer(name) { registerScriptFunctions(); }

// The closures hold a raw pointer to this panel, so the globals must be taken out before it goes.
DebugPanelFields::~DebugPanelFields() { unregisterScriptFunctions(); }

void DebugPanelFields::registerScriptFunctions()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    // Without a script state the panel still works, only without its globals, and `m_luaState` is
    // not set here.
    if (!L) return;
    lua_CFunction bodies[] = {luaSetPanelEnabled, luaSetFont};
    for (int i = 0; i < 2; ++i) {
        // A light userdata is a bare pointer: Lua neither owns the panel nor keeps it alive.
        // lua_pushcclosure then takes it off the stack as the one upvalue.
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, bodies[i], 1);
        ScriptMgr::setRawGlobal(L, (getName() + kSuffixes[i]).c_str());
    }
    // Remembered so that unregistering can tell this state from a later one.
    m_luaState = L;
}

void DebugPanelFields::unregisterScriptFunctions()
{
    // Only while the state they went into lives: a script must not reach a panel that is gone.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // The remembered pointer is only compared here; it is used for Lua calls once it proves to be
    // the manager's current state.
    if (!m_luaState || !scripts || scripts->getState() != m_luaState) return;
    for (const char* suffix : kSuffixes) {
        lua_pushnil(m_luaState);
        ScriptMgr::setRawGlobal(m_luaState, (getName() + suffix).c_str());
    }
    // A second call then returns at the check above.
    m_luaState = nullptr;
}

// A field that was never declared reads as off, even when a switch for it is waiting in
// `m_pending`.
bool DebugPanelFields::isFieldEnabled(const std::string& field) const
{
    for (const FieldSetting& setting : m_fields)
        if (setting.name == field) return setting.enabled;
    return false;
}

int DebugPanelFields::fieldIndex(const std::string& field) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == field) return int(i);
    return -1;
}

// Looks through the names already found before falling back to fieldIndex. With A, B, C seen,
// finding B sets `m_nextSeen` to 2, so a request for C matches on the first comparison; after C it
// is 3, which wraps to 0. The stored indices rely on fields keeping their places, which holds as
// declareField only appends.
int DebugPanelFields::fieldIndexOf(const char* field) const
{
    // A draw asks for its fields in the same order for every object: the name after the last one found is tried first.
    const size_t seen = m_namesSeen.size();
    for (size_t k = 0, at = m_nextSeen < seen ? m_nextSeen : 0; k < seen; ++k, at = at + 1 == seen ? 0 : at + 1)
        if (m_namesSeen[at].first == field) {
            m_nextSeen = at + 1;
            return m_namesSeen[at].second;
        }
    const int index = fieldIndex(field);
    // A miss is not remembered, so a field declared later can still be found.
    if (index >= 0) m_namesSeen.emplace_back(field, index);
    return index;
}

void DebugPanelFields::setPanelEnabled(const std::string& field, bool enabled)
{
    for (FieldSetting& setting : m_fields)
        if (setting.name == field) {
            setting.enabled = enabled;
            // The switch alone changes only the setting; this call carries it over to what is
            // shown.
            applyFieldVisibility();
            return;
        }
    // The field is not declared yet, so the wish waits here for declareField to pick it up.
    m_pending.push_back({field, enabled});
}

// Declaring a field again keeps its current switch. A new one starts enabled unless a waiting
// switch says otherwise.
void DebugPanelFields::declareField(const std::string& field)
{
    for (const FieldSetting& setting : m_fields)
        if (setting.name == field) return;
    bool enabled = true;
    for (const FieldSetting& waiting : m_pending)
        if (waiting.name == field) {
            enabled = waiting.enabled;
            break;
        }
    m_fields.push_back({field, enabled});
}

std::ostringstream& DebugPanelFields::freshText()
{
    // str() empties the text and clear() resets the error flags; neither does the other's work.
    // The stream is shared, so the next call wipes the text, while formatting such as precision
    // carries over.
    m_text.str(std::string());
    m_text.clear();
    return m_text;
}

// --- the elements ------------------------------------------------------------------------------

gui_elements::GuiContainer* PanelElements::makeBar()
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::instance();
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(kOverlay) : nullptr;
    // Checked before anything is created, so a missing overlay leaves no stray bar. Callers must
    // expect null.
    if (!gui || !overlay) return nullptr;
    auto* bar = dynamic_cast<gui_elements::GuiContainer*>(
        gui->createElementFromTemplate(kBarTemplate, std::string(), "UnitNameBar_" + MakeUniqueName(-1), false));
    if (!bar) return nullptr;
    // The mouse passes through to the battle.
    bar->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
    overlay->addElement(bar);
    return bar;
}

// Unlike a bar, the line is not attached to anything here; the caller has to place it.
gui_elements::TextAreaGuiElement* PanelElements::makeLine(const std::string& font)
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::instance();
    if (!gui) return nullptr;
    gui_elements::GuiElement* made =
        gui->createElementFromTemplate(kLineTemplate, std::string(), "UnitNamePanel_" + MakeUniqueName(-1), false);
    auto* line = dynamic_cast<gui_elements::TextAreaGuiElement*>(made);
    if (!line) {
        // The caller only gets null and could not free an element of the wrong type, so it is
        // destroyed here.
        if (made) gui->destroyElement(made);
        return nullptr;
    }
    line->setFontName(font);
    line->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
    return line;
}

bool PanelElements::measureLine(const gui_elements::TextAreaGuiElement& line, const std::wstring& text, float& width)
{
    gui_elements::Font* font = line.getFont();
    // Wrapping, paragraph tabs and line breaks are not covered by this sum. False leaves `width`
    // untouched, and the caller needs another way to measure.
    if (!font || line.getWordWrap() || line.getParagraphTabText() != "0" || text.find(L'\n') != std::wstring::npos) return false;
    const float W = float(gui_elements::GuiHost::current().getViewportWidth());
    // As the layout sums them: each word on whole pixels, in clip units, and the sum back in pixels. The words
    // are cut as the layout cuts them, into one buffer.
    static std::u16string word;  // main thread only, as every panel
    float x = 0.0f;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        bool wide = false;
        while (pos < text.size()) {
            const wchar_t c = text[pos++];
            // Set for a character that does not stand alone as one UTF-16 unit: a value above
            // 0xFFFF or a surrogate half. Such a run goes through the full conversion; others are
            // copied unit by unit.
            wide = wide || uint32_t(c) > 0xFFFFu || (uint32_t(c) >= 0xD800u && uint32_t(c) <= 0xDFFFu);
            // A run ends with its separator included: if the space is one, "a b" is cut into "a "
            // and "b".
            if (gui_elements::TextAreaGuiElement::isWordCharacter(c)) continue;
            // A separator before these stays with the following run.
            if (pos < text.size()) {
                const wchar_t n = text[pos];
                if (n == L'.' || n == L',' || n == L'!' || n == L'%') continue;
            }
            break;
        }
        if (wide) {
            word = plat::wideToUtf16(std::wstring_view(text).substr(start, pos - start));
        } else {
            word.clear();
            for (size_t i = start; i < pos; ++i) word.push_back(char16_t(text[i]));
        }
        int pixels = 0, height = 0;
        font->measureText(word, pixels, height);
        // With a viewport 1000 wide, 50 pixels add 0.1, and the line below turns that back into
        // 50. A viewport of no width adds 0 and avoids the division.
        x += W > 0 ? std::round(float(pixels)) * 2.0f / W : 0.0f;
    }
    width = x * W / 2.0f;
    return true;
}

bool PanelElements::barMayShow(const gui_elements::GuiContainer& bar, float x, float y, size_t lines)
{
    const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
    const float W = float(host.getViewportWidth()), H = float(host.getViewportHeight());
    // Without a viewport size nothing can be ruled out, so the bar counts as visible.
    if (W <= 0 || H <= 0) return true;
    // Glyphs may reach a little past their line's box (bearings, descenders).
    constexpr float kMargin = 16.0f;
    // Rules out the right, bottom and top edges by position alone. With a width of 800, x = 816 is
    // out and 815 is still in. One line more than `lines` is allowed for at the top.
    if (x >= W + kMargin || y >= H + kMargin || y + kLinePitch * float(lines + 1) + kMargin <= 0) return false;
    if (x + W + kMargin > 0) return true;
    float widest = 0.0f;
    for (const gui_elements::GuiElement* line : bar.getChildren()) widest = std::max(widest, line->getWidth());
    return x + widest + kMargin > 0;
}

void PanelElements::destroyElements(const std::vector<gui_elements::GuiElement*>& elements)
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::instance();
    if (!gui) return;
    // The vector is const and keeps its pointers, so the caller must drop them afterwards.
    for (gui_elements::GuiElement* element : elements) gui->destroyElement(element);
}

// True only means that a scene did the projection, not that the point lies on the screen; the
// depth is dropped. On false `x` and `y` keep their old values.
bool PanelElements::project(const Vector3& world, float& x, float& y)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    const CSceneManager* scene = level ? level->getSceneManager() : nullptr;
    if (!scene) return false;
    const Vector3 screen = scene->worldToScreen(world);
    x = screen.x;
    y = screen.y;
    return true;
}

}  // namespace debugvis
