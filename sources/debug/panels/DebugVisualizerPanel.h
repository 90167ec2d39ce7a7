/** @file DebugVisualizerPanel.h The panel visualisers' template: a bar of text lines next to each watched object. */
#pragma once

#include "core/maths/Vector.h"
#include "core/text/StringUtils.h"
#include "debug/panels/PanelText.h"
#include "debug/visualisers/DebugVisualizer.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"
#include "gui/game/ElementRef.h"
#include "gui/widgets/TextAreaGuiElement.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

struct lua_State;

namespace debugvis {

/// The most bytes of values a line's text can be written from and compared by (writeFieldFrom).
constexpr size_t kMaxFieldValueBytes = 40;

/**
 * What every panel visualiser shares whatever it watches: its declared fields with their on/off
 * switches (in declaration order), the switches a script set for fields not declared yet, the
 * font of new lines, the text stream lines are written with, and its two Lua globals,
 * "<name>_setPanelEnabled" (field, on) and "<name>_setFont" (font), which exist while the
 * panel does.
 *
 * Field names match exactly, byte for byte. A switch for an undeclared field waits; the first
 * waiting switch of a name decides the field's start when it is declared (else it starts on).
 */
class DebugPanelFields : public DebugVisualizer {
public:
    struct FieldSetting {
        std::string name;
        bool enabled = true;
    };

    explicit DebugPanelFields(const std::string& name);
    ~DebugPanelFields() override;

    /// The declared field's switch; false for an undeclared name.
    bool isFieldEnabled(const std::string& field) const;
    /// The field's place in declaration order, or -1 when it is not declared.
    int fieldIndex(const std::string& field) const;
    /// Sets a declared field's switch and lays the bars out again, or keeps the switch waiting.
    void setPanelEnabled(const std::string& field, bool enabled);
    /// Gives every existing line the font (new bars keep "Verdana8Thin").
    void setFont(const std::string& font) { applyFont(font); }
    /// Stacks each bar's enabled lines at a 10-pixel pitch in declaration order, hides the others.
    virtual void applyFieldVisibility() = 0;

    const std::vector<FieldSetting>& getFields() const { return m_fields; }
    const std::vector<FieldSetting>& getPendingFieldSettings() const { return m_pending; }
    const std::string& getFontName() const { return m_fontName; }

protected:
    /// Declares the field when it is new: its start switch from the first waiting one of its name.
    void declareField(const std::string& field);
    virtual void applyFont(const std::string& font) = 0;
    /// The panel's text stream, emptied.
    std::ostringstream& freshText();
    /// The panel's own text writer, emptied (what the draws write with).
    PanelText& freshPanelText()
    {
        m_panelText.clear();
        return m_panelText;
    }
    /**
     * The declared field of that name, as fieldIndex, for the draws' own names, which are
     * literals: every frame asks for each field of every object, so a name is looked up by its
     * bytes once and remembered by its address after that.
     */
    int fieldIndexOf(const char* field) const;
    bool isFieldEnabledAt(int index) const { return index >= 0 && m_fields[size_t(index)].enabled; }

private:
    void registerScriptFunctions();
    void unregisterScriptFunctions();

    std::vector<FieldSetting> m_fields;
    std::vector<FieldSetting> m_pending;
    mutable std::vector<std::pair<const char*, int>> m_namesSeen;  ///< a draw's field names by address, with their fields
    mutable size_t m_nextSeen = 0;
    std::string m_fontName = "Verdana8Thin";
    std::ostringstream m_text;
    PanelText m_panelText;
    lua_State* m_luaState = nullptr;  ///< where the globals went
};

/// What the panels did, for their benchmarks: the lines whose text changed (and were laid out again), over the run.
struct PanelStatistics {
    static uint64_t changedLines() { return s_changedLines; }
    static inline uint64_t s_changedLines = 0;
};

/// The bar and line templates and the overlay the bars live on (from the overlay scripts).
struct PanelElements {
    static constexpr const char* kOverlay = "DebugUnitOverlay";
    static constexpr const char* kBarTemplate = "debugex_bar";
    static constexpr const char* kLineTemplate = "debugex_panel";
    static constexpr float kLinePitch = 10.0f;
    /// A new bar on the overlay, or null when the overlay or the template is missing.
    static gui_elements::GuiContainer* makeBar();
    /// A new line in the font, or null when the template is missing.
    static gui_elements::TextAreaGuiElement* makeLine(const std::string& font);
    /**
     * The width in pixels the line's layout gives the text, or false when only a layout can say
     * (no font, a wrapping line, a paragraph tab, a line break). It sums the words as the layout
     * does, without laying the text out.
     */
    static bool measureLine(const gui_elements::TextAreaGuiElement& line, const std::wstring& text, float& width);
    /// Destroys the elements, lines before their bars (nothing without the GUI manager).
    static void destroyElements(const std::vector<gui_elements::GuiElement*>& elements);
    /// The screen pixel of a world point (the tactical level's camera); false without a level.
    static bool project(const Vector3& world, float& x, float& y);
    /**
     * Whether a bar with its top-left corner at the pixel (x, y) can show anything on the screen: its
     * lines reach right and down from the corner, `lines` of them at most, each no wider than the
     * screen or than the widest of them. True without a screen size.
     */
    static bool barMayShow(const gui_elements::GuiContainer& bar, float x, float y, size_t lines);
};

/**
 * A panel visualiser over keys of type T (unit, squad, house pointers, integers, text keys): one
 * bar per key met, with one line per declared field. A concrete panel supplies draw: it walks
 * its objects, gives a new key its bar (ensurePanel), writes the enabled fields (writeField) and
 * puts the bar at the object's screen point (place).
 *
 * Bars and lines belong to the GUI manager and the overlay; the panel holds them as element
 * references, so a bar the interface destroyed is simply made again at the key's next draw.
 * Within a level entries are never removed: a bar of an object that is gone keeps its last
 * place and text, shown and hidden with the others when the panel is switched. When the level
 * ends every bar is destroyed and every entry dropped: the keys name objects of that level
 * only, and its bars would stand over the next battle.
 *
 * Main thread only.
 */
template <class T>
class DebugVisualizerPanel : public DebugPanelFields {
public:
    using LineRef = gui_elements::ElementRef<gui_elements::TextAreaGuiElement>;
    /// A line by its field's place: the line and the text it was last given by a draw.
    struct LineSlot {
        LineRef* line = nullptr;  ///< one of the entry's references
        bool written = false;
        std::string text;
        /// The bytes of the values the text was last written from (writeFieldFrom), or none.
        uint8_t valuesSize = 0;
        unsigned char values[kMaxFieldValueBytes];
    };
    struct PanelEntry {
        std::unique_ptr<gui_elements::ElementRef<gui_elements::GuiContainer>> bar;
        std::map<std::string, LineRef*> lines;  ///< by field name, into refs
        /// The references of every line made for the bar, side by side: a draw reads one for each field of each object.
        std::deque<LineRef> refs;
        std::vector<LineSlot> byField;  ///< by declaration order of the fields
    };

    using DebugPanelFields::DebugPanelFields;

    /// Makes the key current and gives it a bar when it has none (or its bar is gone).
    void createPanel(const T& key)
    {
        current = key;
        m_currentEntry = nullptr;
        auto it = panels.find(key);
        if (it != panels.end() && it->second.bar && it->second.bar->get()) return;
        gui_elements::GuiContainer* bar = PanelElements::makeBar();
        if (!bar) return;
        PanelEntry& entry = panels[key];
        entry.lines.clear();
        entry.byField.clear();
        entry.refs.clear();
        entry.bar = std::make_unique<gui_elements::ElementRef<gui_elements::GuiContainer>>(bar);
        bar->show();
    }
    /// Gives the key's bar a line for the field, and declares the field.
    void addField(const T& key, const std::string& field)
    {
        gui_elements::GuiContainer* bar = getPanel(key);
        if (!bar) return;
        gui_elements::TextAreaGuiElement* line = PanelElements::makeLine(getFontName());
        if (!line) return;
        bar->addChild(line);
        PanelEntry& entry = panels[key];
        LineRef& stored = entry.refs.emplace_back(line);
        entry.lines[field] = &stored;
        declareField(field);
        const size_t index = size_t(fieldIndex(field));
        if (entry.byField.size() <= index) entry.byField.resize(index + 1);
        entry.byField[index] = LineSlot{&stored, false, std::string(), 0, {}};
    }
    /// The key's line of the field shows the text, as wide as the text.
    void setLineText(const T& key, const std::string& field, const std::wstring& text)
    {
        gui_elements::TextAreaGuiElement* line = lineOf(key, field);
        if (!line) return;
        // The draws' record of the line's text no longer holds.
        const auto it = panels.find(key);
        const int index = fieldIndex(field);
        if (index >= 0 && size_t(index) < it->second.byField.size()) it->second.byField[size_t(index)].written = false;
        showText(*line, text);
    }
    /// The key's bar, or null (no entry, or its bar is gone).
    gui_elements::GuiContainer* getPanel(const T& key) const
    {
        const auto it = panels.find(key);
        return it != panels.end() && it->second.bar ? it->second.bar->get() : nullptr;
    }
    gui_elements::TextAreaGuiElement* lineOf(const T& key, const std::string& field) const
    {
        const auto it = panels.find(key);
        if (it == panels.end()) return nullptr;
        const auto line = it->second.lines.find(field);
        return line != it->second.lines.end() && line->second ? line->second->get() : nullptr;
    }

    void applyFieldVisibility() override
    {
        for (auto& entry : panels) {
            int k = 0;
            for (const FieldSetting& setting : getFields()) {
                gui_elements::TextAreaGuiElement* line = lineOf(entry.first, setting.name);
                if (!line) continue;
                if (setting.enabled) {
                    line->show();
                    line->setTop(PanelElements::kLinePitch * float(k++));
                } else {
                    line->hide();
                }
            }
        }
    }
    /// Flag value 1 shows or hides every bar at once.
    void onFlagChanged(unsigned mask, bool on) override
    {
        if (!(mask & FLAG_ENABLED)) return;
        for (auto& entry : panels)
            if (gui_elements::GuiContainer* bar = entry.second.bar ? entry.second.bar->get() : nullptr) bar->setVisible(on);
    }

    void levelEnded() override
    {
        // A bar's lines were added to it, not made with it: they outlive it unless destroyed themselves.
        std::vector<gui_elements::GuiElement*> elements;
        for (auto& entry : panels) {
            for (LineRef& line : entry.second.refs)
                if (line.get()) elements.push_back(line.get());
            if (gui_elements::GuiContainer* bar = entry.second.bar ? entry.second.bar->get() : nullptr) elements.push_back(bar);
        }
        // The references let go of the elements while they still live; the manager destroys them after.
        panels.clear();
        current = T{};
        m_currentEntry = nullptr;
        PanelElements::destroyElements(elements);
    }

    const std::map<T, PanelEntry>& getPanels() const { return panels; }
    const T& getCurrent() const { return current; }

protected:
    /// The common start of a key's draw: a bar with the fields (laid out) when it has none; false when none can be made.
    bool ensurePanel(const T& key, std::initializer_list<const char*> fields)
    {
        m_currentEntry = nullptr;
        auto it = panels.find(key);
        if (it == panels.end() || !it->second.bar || !it->second.bar->get()) {
            createPanel(key);
            if (!getPanel(key)) return false;
            for (const char* field : fields) addField(key, field);
            applyFieldVisibility();
            it = panels.find(key);
        }
        current = key;
        m_currentEntry = &it->second;
        m_entryKey = key;
        return true;
    }
    /**
     * Writes the current key's line of the field when it is enabled; write puts the text into the
     * panel's writer (PanelText) or, when it takes a stream, into the text stream. The field's
     * name is one the draw keeps for the run (a literal).
     */
    template <class Write>
    void writeField(const char* field, Write&& write)
    {
        if (LineSlot* slot = enabledSlot(field)) {
            writeSlot(*slot, write);
            slot->valuesSize = 0;
        }
    }
    /// The current key's slot of the field when the field is enabled and its line lives, else null.
    LineSlot* enabledSlot(const char* field)
    {
        const int index = fieldIndexOf(field);
        if (!isFieldEnabledAt(index)) return nullptr;
        PanelEntry* entry = m_currentEntry && m_entryKey == current ? m_currentEntry : nullptr;
        if (!entry) {
            const auto it = panels.find(current);
            if (it == panels.end()) return nullptr;
            entry = &it->second;
        }
        if (size_t(index) >= entry->byField.size()) return nullptr;
        LineSlot& slot = entry->byField[size_t(index)];
        return slot.line && slot.line->get() ? &slot : nullptr;
    }
    template <class Write>
    void writeSlot(LineSlot& slot, Write& write)
    {
        gui_elements::TextAreaGuiElement* line = slot.line->get();
        const std::string* written = nullptr;
        std::string streamed;
        if constexpr (std::is_invocable_v<Write&, PanelText&>) {
            PanelText& text = freshPanelText();
            write(text);
            written = &text.str();
        } else {
            std::ostringstream& text = freshText();
            write(text);
            streamed = text.str();
            written = &streamed;
        }
        // Most lines say the same from frame to frame: their text is not converted, compared or measured again.
        if (slot.written && slot.text == *written) return;
        showText(*line, StringToWString(*written));
        slot.text = *written;
        slot.written = true;
    }
    /**
     * writeField for a text that is a function of the given values alone: when they are the same,
     * byte for byte, as at the line's last write, so is the text, and it is not written again.
     * Most of a frame's fields are numbers of men that did not move; writing them was most of a
     * draw.
     */
    template <class Write, class... Values>
    void writeFieldFrom(const char* field, Write&& write, const Values&... values)
    {
        static_assert((std::is_trivially_copyable_v<Values> && ...), "the values are compared by their bytes");
        constexpr size_t bytes = (sizeof(Values) + ... + 0);
        static_assert(bytes > 0 && bytes <= kMaxFieldValueBytes, "the values fit the line's record");
        unsigned char packed[bytes];
        size_t at = 0;
        ((std::memcpy(packed + at, &values, sizeof(Values)), at += sizeof(Values)), ...);
        LineSlot* slot = enabledSlot(field);
        if (!slot) return;
        if (slot->written && slot->valuesSize == bytes && std::memcmp(slot->values, packed, bytes) == 0) return;
        writeSlot(*slot, write);
        std::memcpy(slot->values, packed, bytes);
        slot->valuesSize = uint8_t(bytes);
    }
    /// The bar's top-left corner at the world point's screen pixel.
    void place(const T& key, const Vector3& world)
    {
        gui_elements::GuiContainer* bar = getPanel(key);
        float x = 0.0f, y = 0.0f;
        if (bar && PanelElements::project(world, x, y)) bar->setPosition(x, y);
    }
    /**
     * place, for a draw that writes its fields only when this answers true: whether the bar can
     * show anything at its new place. A bar wholly off the screen keeps its lines' last texts,
     * which nobody sees, until a draw finds it on the screen again and writes them. One that
     * stays off the screen is not moved either, since a moved bar has every line laid out again.
     * Most of a battle's men are off the screen at any time. While the panel is on, a bar off the
     * screen is hidden and one on it shown.
     */
    bool placeOnScreen(const T& key, const Vector3& world)
    {
        gui_elements::GuiContainer* bar = getPanel(key);
        float x = 0.0f, y = 0.0f;
        if (!bar || !PanelElements::project(world, x, y)) return true;
        const size_t lines = getFields().size();
        const bool shows = PanelElements::barMayShow(*bar, x, y, lines);
        if (shows || PanelElements::barMayShow(*bar, bar->getLeft(), bar->getTop(), lines)) bar->setPosition(x, y);
        // Hidden as well while off the screen: the interface then neither updates its lines nor queues them to draw.
        if (hasFlag(FLAG_ENABLED) && bar->isVisible() != shows) bar->setVisible(shows);
        return shows;
    }
    void applyFont(const std::string& font) override
    {
        for (auto& entry : panels)
            for (const FieldSetting& setting : getFields())
                if (gui_elements::TextAreaGuiElement* line = lineOf(entry.first, setting.name)) line->setFontName(font);
    }

    std::map<T, PanelEntry> panels;
    T current{};

private:
    static void showText(gui_elements::TextAreaGuiElement& line, const std::wstring& text)
    {
        if (line.getCaption() == text) return;
        ++PanelStatistics::s_changedLines;
        float width = 0.0f, height = 0.0f;
        // Measuring by a layout lays the text out in the line's old width, cutting it letter by letter to fit.
        if (!PanelElements::measureLine(line, text, width)) line.measureText(text, width, height);
        line.setWidth(width);
        // Only stored here: the interface's next update lays the line out once, in its new width and at its bar's
        // new place. Laying it out now as well would do the same work twice a frame for every changed line.
        line.gui_elements::GuiElement::setCaption(text);
    }

    PanelEntry* m_currentEntry = nullptr;  ///< the entry of m_entryKey, the key a draw writes (entries stay where they are in the map)
    T m_entryKey{};
};

}  // namespace debugvis
