/** @file SLGuiHelpers.cpp The shared helpers of the strategic GUI. */
#include "StrategicLevel/gui/SLGuiHelpers.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/HotkeyBaseElement.h"
#include "gui/game/ElementRef.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

#include <algorithm>
#include <cstdlib>

using gui_elements::GuiElement;
using gui_elements::TextAreaGuiElement;

// Stateless helpers for the strategic GUI, nearly all of which reach an element or overlay by name
// through its manager at the moment of the call. A missing manager, element or overlay turns a
// setter into a no-op and a query into a neutral value such as null, false, 0 or -1. Text fitting
// measures with the target element itself, so its width has to be set beforehand. Hints are built
// in two calls: beginHint fills the shared text, the caller adds its values, and finishHint sizes
// the result.
std::wstring GetNationName(const std::string& nation) { return GetString("IDS_NATION_" + nation); }

void AddHotkeysFromGuiElement(const std::string& targetName, const std::string& sourceName)
{
    auto* target = dynamic_cast<gui_elements::HotkeyBaseElement*>(slgui::element(targetName));
    auto* source = dynamic_cast<gui_elements::HotkeyBaseElement*>(slgui::element(sourceName));
    if (!target || !source) return;
    // Each key as its code with its modifiers, the form the keys are read in: the display text ("Alt+F5")
    // reads back as no key at all.
    std::string keys;
    // The source's keys come before the target's own, and both lists are read in full before
    // setHotkeys is called. A key with code 65, Alt and Shift is written as "65|alt|shift", and a
    // blank separates it from the next one.
    for (const auto* element : {source, target})
        for (const gui_elements::HotkeyBaseElement::Hotkey& key : element->getHotkeys()) {
            // A key without a positive code is left out, so it adds neither a number nor a stray
            // blank.
            if (key.keyCode <= 0) continue;
            if (!keys.empty()) keys += ' ';
            keys += std::to_string(key.keyCode);
            if (key.alt) keys += "|alt";
            if (key.shift) keys += "|shift";
            if (key.ctrl) keys += "|ctrl";
        }
    target->setHotkeys(keys);
}

float GetCaptionWidth(TextAreaGuiElement* text)
{
    if (!text) return 0.0f;
    float w = 0.0f, h = 0.0f;
    text->measureText(text->getCaption(), w, h);
    return w;
}

float GetVisibleChildrenExtent(GuiElement* container)
{
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(container);
    if (!box) return 0.0f;
    // Both bounds start at 0, so the gap before the first child counts. Children at 10 (20 wide)
    // and 40 (30 wide) give 70, not 60; with no visible child the result is 0.
    float lo = 0.0f, hi = 0.0f;
    for (GuiElement* child : box->getChildren()) {
        if (!child->isVisible()) continue;
        lo = std::min(lo, child->getLeft());
        hi = std::max(hi, child->getLeft() + child->getWidth());
    }
    return hi - lo;
}

namespace {

// Measures any string in the element's font without touching its caption. The pointer is
// dereferenced unchecked, so callers test for null first.
float widthOf(TextAreaGuiElement* text, const std::wstring& s)
{
    float w = 0.0f, h = 0.0f;
    text->measureText(s, w, h);
    return w;
}

}  // namespace

void FillWithPattern(TextAreaGuiElement* text, const std::wstring& pattern)
{
    if (!text) return;
    const float patternWidth = widthOf(text, pattern);
    if (patternWidth <= 0.0f) return;  // an empty pattern would fill forever
    // The cast rounds down to whole copies: an element 200 wide with a caption of 50 and a pattern
    // of 40 has room for 3.75, so 3 are added. A caption wider than the element gives a count of 0
    // or less and is left unchanged.
    const int n = int((text->getWidth() - GetCaptionWidth(text)) / patternWidth);
    if (n <= 0) return;
    std::wstring caption = text->getCaption();
    for (int i = 0; i < n; ++i) caption += pattern;
    text->setCaption(caption);
}

void ComposeFittedText(TextAreaGuiElement* text, const std::wstring& left, const std::wstring& right, const std::wstring& filler)
{
    if (!text) return;
    const float fillerWidth = widthOf(text, filler);
    // A filler of zero width gives n = 0 instead of a division by zero; left and right are then
    // simply joined.
    const int n = fillerWidth > 0.0f ? int((text->getWidth() - (widthOf(text, left) + widthOf(text, right))) / fillerWidth) : 0;
    std::wstring caption = left;
    // Counting from 1 adds one filler fewer than fits. With a width of 300, texts of 100 and 80
    // and a filler of 10, n is 12 and 11 fillers are added, which leaves 10 free.
    for (int i = 1; i < n; ++i) caption += filler;
    text->setCaption(caption + right);
}

std::wstring JustifyTextPair(const std::wstring& left, const std::wstring& right, const std::wstring& filler, float width,
                             const std::string& templateName)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return left + right;
    // The temporary element has a fixed name, so each path that creates it also destroys it before
    // returning; otherwise the next call would meet a leftover "SL/TempTA".
    auto* text = dynamic_cast<TextAreaGuiElement*>(registry->createElementFromTemplate(templateName, "", "SL/TempTA", false));
    if (!text) {
        // The template may yield an element that is not a text area. The cast then loses the
        // pointer, so the element is found again by its name to be destroyed.
        if (GuiElement* made = registry->getElement("SL/TempTA")) registry->destroyElement(made);
        return left + right;
    }
    // The width goes in first because ComposeFittedText derives the number of fillers from it.
    text->setWidth(width);
    ComposeFittedText(text, left, right, filler);
    // The caption is copied out while the element still exists; it can't be read after
    // destroyElement.
    const std::wstring result = text->getCaption();
    registry->destroyElement(text);
    return result;
}

void ShowOverlayByName(const std::string& name, bool modal)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(name) : nullptr;
    if (!overlay) return;
    if (modal) overlay->showModal();
    else overlay->show();
}

int GetArmyPowerFor(const SLArmy& army, int player, float* cost) { return army.getPowerForPlayer(army.getSquads(), player, cost); }

int GetLocalPlayerId()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getMyPlayerId() : -1;
}

// The edges belong to the rectangle and z is ignored. Min must not exceed max on either axis, or
// no point matches; dragRect delivers corners in that order.
bool PointInRect(const Vector3& min, const Vector3& max, const Vector3& p)
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

namespace slgui {

GuiElement* element(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

void setShown(const std::string& name, bool shown)
{
    if (GuiElement* e = element(name)) e->setVisible(shown);
}

void setPressed(const std::string& name, bool pressed)
{
    GuiElement* e = element(name);
    // The check box is tried first, so an element that is both kinds is treated as a check box,
    // here and in isPressed. A missing element is null, fails both casts and changes nothing.
    if (auto* check = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(e)) check->setState(pressed, false, nullptr);
    else if (auto* button = dynamic_cast<gui_elements::ButtonGuiElement*>(e)) {
        button->setPressed(pressed);
        button->updateStateLook(true);
    }
}

bool isPressed(const std::string& name)
{
    GuiElement* e = element(name);
    if (auto* check = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(e)) return check->getState();
    if (auto* button = dynamic_cast<gui_elements::ButtonGuiElement*>(e)) return button->isPressed();
    return false;
}

void setEnabled(const std::string& name, bool enabled)
{
    if (GuiElement* e = element(name)) e->setEnabled(enabled);
}

void listenActions(const std::string& name, gui_elements::ActionListener* listener, bool on)
{
    gui_elements::GuiElement* e = element(name);
    if (!e) return;
    // The qualifier selects the action listeners, since an element also has an addListener from
    // MouseTarget.
    if (on) e->ActionTarget::addListener(listener);
    else e->ActionTarget::removeListener(listener);
}

void showOverlay(const std::string& name, bool shown)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(name) : nullptr;
    if (!overlay) return;
    if (shown) ShowOverlayByName(name, false);
    else overlay->hide();
}

void setProgress(GuiElement* bar, float value)
{
    if (auto* progress = dynamic_cast<gui_elements::ProgressBarGuiElement*>(bar))
        progress->setProgress(std::clamp(value, 0.0f, 1.0f), false, true);
}

int indexAfterLastUnderscore(const std::string& name)
{
    const size_t cut = name.rfind('_');
    const std::string tail = cut == std::string::npos ? name : name.substr(cut + 1);
    // Only plain digits pass, so a minus sign is refused and -1 can't be mistaken for a real
    // index. "icon_12" gives 12 and so does a bare "12", while "icon_" and "icon_x" give -1.
    if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(tail.c_str());
}

gui_elements::HyperTextGuiElement* beginHint(const std::string& recordKey)
{
    GuiElement* panel = element("sl_hyper_text_hint_panel");
    auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_hyper_text_hint_ht");
    if (!panel || !text) return nullptr;
    text->clear();
    text->setWidth(300.0f);
    panel->setWidth(302.0f);
    // Without a string table the text stays empty but is still returned, so null means only that
    // the panel or the text element is missing.
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& r = records->findRecord(recordKey);
        FillHyperTextFromRecord(*text, r.markup, r.attributes, true, Colour{1, 1, 1, 1});
    }
    return text;
}

GuiElement* finishHint(gui_elements::HyperTextGuiElement* text)
{
    GuiElement* panel = element("sl_hyper_text_hint_panel");
    if (!text || !panel) return nullptr;
    // The first layout brings contentHeight up to date with the values the caller has filled in.
    // The second runs after the height has changed, so that the lines are placed for the final
    // size.
    text->updateLayout(false);
    text->setHeight(text->contentHeight);
    panel->setHeight(text->getHeight() - 20.0f);
    text->updateLayout(false);
    return panel;
}

void dragRect(const Vector3& press, const Vector3& now, Vector3& min, Vector3& max)
{
    // Sorting per axis makes a drag in any direction a valid rectangle: a press at (200, 150)
    // dragged to (120, 180) gives min (120, 150) and max (200, 180).
    min = Vector3(std::min(now.x, press.x), std::min(now.y, press.y), 0.0f);
    max = Vector3(std::max(now.x, press.x), std::max(now.y, press.y), 0.0f);
}

std::string nameKeyOf(const std::string& templateKey)
{
    // Only the last part is cut, so "heavy_tank_2" becomes "IDS_heavy_tank".
    const size_t cut = templateKey.rfind('_');
    return "IDS_" + (cut == std::string::npos ? templateKey : templateKey.substr(0, cut));
}

}  // namespace slgui
