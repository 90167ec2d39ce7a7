/** @file TLCallSupportPanel.cpp The call-support buttons: counts, reloads, and the clicks that arm a support or call reinforcements. */
#include "tacticlevel/hud/TLCallSupportPanel.h"

#include <string>

#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

// The position in this table is the support kind used throughout the panel, so the order must
// match the kinds of HudBattleFace.
const char* const kSupportButtons[TLCallSupportPanel::kKinds] = {"tl_middle_bomb_btn", "tl_middle_binocular_btn",
                                                                  "tl_middle_gun_btn", "tl_middle_tank_btn"};

// Elements are looked up by name each time and never kept, so a null result has to be expected by
// each caller.
gui_elements::GuiElement* supportElement(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

/// The button of a kind and its twin.
std::string supportCopy(int kind, int copy) { return std::string(kSupportButtons[kind]) + (copy ? "_mn" : ""); }

}  // namespace

const char* TLCallSupportPanel::buttonName(int kind) { return kind >= 0 && kind < kKinds ? kSupportButtons[kind] : ""; }

TLCallSupportPanel::TLCallSupportPanel(HudBattleFace& battle_) : battle(battle_)
{
    for (int k = 0; k < kKinds; ++k) {
        for (int copy = 0; copy < 2; ++copy)
            if (gui_elements::GuiElement* e = supportElement(supportCopy(k, copy))) e->ActionTarget::addListener(this);
        // Without a local player refresh() returns early, and this call alone decides that the
        // first copy is shown.
        showSupportButton(k, true);
    }
    SupportPanelFace::install(this);
    refresh();
}

TLCallSupportPanel::~TLCallSupportPanel()
{
    // Another panel may have installed itself since; the face is cleared only while it is still
    // this one.
    if (SupportPanelFace::get() == this) SupportPanelFace::install(nullptr);
    for (int k = 0; k < kKinds; ++k)
        for (int copy = 0; copy < 2; ++copy)
            if (gui_elements::GuiElement* e = supportElement(supportCopy(k, copy))) e->ActionTarget::removeListener(this);
}

void TLCallSupportPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // A click on any support button first takes back an armed order or support cursor.
    if (battle.cursorName() != "default") {
        // The click is used up by this: arming another support takes a second click.
        battle.setCursor("default");
        return;
    }
    if (!battle.hasLocalPlayer()) return;
    int kind = -1;
    // Either copy of a button stands for the same kind; the loop ends at the first match.
    for (int k = 0; k < kKinds && kind < 0; ++k)
        if (event->command == supportCopy(k, 0) || event->command == supportCopy(k, 1)) kind = k;
    if (kind < 0) return;
    // Reinforcements need no target on the battlefield, so they are called at once instead of
    // arming a cursor.
    if (kind == 3) {
        battle.callReinforcement();
        return;
    }
    // While the kind is still reloading the click does nothing.
    if (battle.supportDelay(kind) == 0) battle.armSupport(kind);
}

void TLCallSupportPanel::refresh()
{
    if (!battle.hasLocalPlayer()) return;
    for (int k = 0; k < kKinds; ++k) {
        const int count = battle.supportCount(k), delay = battle.supportDelay(k), timer = battle.supportTimer(k);
        for (int copy = 0; copy < 2; ++copy) {
            const std::string name = supportCopy(k, copy);
            hudpanels::setCaption(name + "/tl_support_cnt", std::to_wstring(count));
            gui_elements::GuiElement* button = supportElement(name);
            if (button) {
                // No calls left hides the button, whereas a running reload only disables it and
                // leaves the count readable.
                button->setVisible(count > 0);
                button->setEnabled(delay == 0);
            }
            // A timer of 30 with a delay of 120 fills a quarter of the bar. The delay test also
            // avoids a division by zero when the support is ready.
            const float reload = count == 0 ? 0.0f : delay > 0 ? float(timer) / float(delay) : 0.0f;
            hudpanels::setBar(name + "/tl_support_progress_reload", reload);
        }
    }
}

void TLCallSupportPanel::showSupportButton(int kind, bool show)
{
    if (kind < 0 || kind >= kKinds) return;
    // A request to show is overruled when no calls are left; without a local player it is followed
    // as given. Only the first copy is affected, while refresh() sets both.
    if (battle.hasLocalPlayer() && battle.supportCount(kind) < 1) show = false;
    if (gui_elements::GuiElement* button = supportElement(supportCopy(kind, 0))) button->setVisible(show);
}

// Answers from the state of the first copy, which refresh() last set from the reload; an unknown
// kind or a missing button gives false.
bool TLCallSupportPanel::isButtonEnabled(int kind) const
{
    gui_elements::GuiElement* button = kind >= 0 && kind < kKinds ? supportElement(supportCopy(kind, 0)) : nullptr;
    return button && button->isEnabled();
}
