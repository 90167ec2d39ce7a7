/** @file SLHintManager.h The one text hint beside the cursor on the strategic map, shown after the cursor rests. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/ElementRef.h"

#include <cstdint>
#include <functional>
#include <string>

namespace gui_elements {
class TextAreaGuiElement;
}

/**
 * Shows one short hint for the map object under the cursor. A caller hands it a text while the
 * cursor is over something worth a hint; the hint appears once the cursor has rested for the
 * delay, never over a GUI element, stands above and to the right of the cursor (left of it near
 * the right edge, below the cursor picture near the top) and goes as soon as the cursor moves.
 * A caller keeping its object under watch calls setHint every frame: the same text restarts nothing.
 *
 * Borrows: the hint container "SL/GameHint" and its text "SL/GameHint/Hint" (made from the template
 * when the scripts lack them). Without them the manager keeps its state and shows nothing.
 */
class SLHintManager : public OCC::Singleton<SLHintManager> {
public:
    enum State { Idle = 0, Shown = 1, Pending = 2 };
    static constexpr uint32_t kDelayMs = 500;
    static constexpr float kMaxWidth = 300.0f;
    /// Milliseconds of a steady clock; tests hand in their own.
    using Clock = std::function<uint32_t()>;

    SLHintManager(const std::string& overlayName, const std::string& templateName, Clock clock = {});
    ~SLHintManager() override;

    void setHint(const std::wstring& text);
    /// Once a frame: follows the cursor, shows a pending hint whose delay has passed.
    void update();
    void hide();

    State getState() const { return state; }
    const std::wstring& getText() const { return text; }
    gui_elements::GuiElement* getHintElement() const { return hint.get(); }

private:
    gui_elements::ElementRef<> hint;
    gui_elements::ElementRef<gui_elements::TextAreaGuiElement> textArea;
    Clock clock;
    uint32_t requestTime = 0;
    State state = Idle;
    std::wstring text;
    float lastX = 0.0f, lastY = 0.0f;
};
