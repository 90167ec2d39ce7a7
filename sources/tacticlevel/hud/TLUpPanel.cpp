/** @file TLUpPanel.cpp The top panel: menu, speed buttons, control groups, balance bar. */
#include "tacticlevel/hud/TLUpPanel.h"

#include <cstdlib>

#include "gui/GuiContainer.h"
#include "gui/GuiEvents.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/game/ControlGroups.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

// Connects the named interface elements of the top strip with the battle: clicks arrive as command
// strings in actionPerformed and become calls on the battle, while refreshGroups reads the battle
// back and rewrites captions, looks and ticks. The battle holds the real state of groups and
// speed; the panel keeps only references to elements. The constructor subscribes to the elements,
// and the destructor unsubscribes before it destroys the group boxes and captions.
const char* const kSpeedNames[] = {"tl_up_stop", "tl_up_play", "tl_up_ffwd"};

std::string groupMaterial(int g, const char* look) { return "tl_up_group_check" + std::to_string(g) + look; }

// An empty group gets the same material in all four states, so ticking or hovering changes nothing
// on screen. The filled look leaves the disabled-state material as it was.
void setGroupLooks(gui_elements::CCheckBoxGuiElement* box, int g, bool filled)
{
    if (!box) return;
    if (filled) {
        box->setOnStateMaterial(groupMaterial(g, "_dnhl"));
        box->setOffStateMaterial(groupMaterial(g, "_up"));
        box->setOffStateHighlightMaterial(groupMaterial(g, "_uphl"));
        return;
    }
    const std::string disabled = groupMaterial(g, "_disabled");
    box->setOnStateMaterial(disabled);
    box->setOffStateMaterial(disabled);
    box->setOffStateHighlightMaterial(disabled);
    box->setDisabledStateMaterial(disabled);
}

}  // namespace

TLUpPanel::TLUpPanel(HudBattleFace& battle_) : battle(battle_)
{
    gui_elements::GuiElement* container = gui_elements::findGameElement("tl_up_panel");
    for (int g = 0; g < kGroups; ++g) createGroupEntry(g, container);
    if (gui_elements::GuiElement* menu = gui_elements::findGameElement("tl_up_menu")) menu->ActionTarget::addListener(this);
    speedButtons = std::make_unique<RadioBtnContainer>();
    for (const char* name : kSpeedNames) speedButtons->addButton(name);
    speedButtons->addListener(this);
    hudpanels::showOverlay("TL_Up_Panel_Overlay", true);
}

TLUpPanel::~TLUpPanel()
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    for (Group& group : groups) {
        if (group.box) group.box->ActionTarget::removeListener(this);
        // The raw pointers are copied out first because the references are emptied before the
        // elements are destroyed, so no reference here outlives its element.
        gui_elements::GuiElement* box = group.box.get();
        gui_elements::GuiElement* caption = group.caption.get();
        group.box.reset(nullptr);
        group.caption.reset(nullptr);
        if (registry && box) registry->destroyElement(box);
        if (registry && caption) registry->destroyElement(caption);
    }
    if (gui_elements::GuiElement* menu = gui_elements::findGameElement("tl_up_menu")) menu->ActionTarget::removeListener(this);
    if (speedButtons) {
        speedButtons->removeListener(this);
        speedButtons.reset();
    }
    hudpanels::showOverlay("TL_Up_Panel_Overlay", false);
}

void TLUpPanel::createGroupEntry(int g, gui_elements::GuiElement* container)
{
    auto* parent = dynamic_cast<gui_elements::GuiContainer*>(container);
    auto* box = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(
        hudpanels::findOrMake("tl_group_" + std::to_string(g), "tl_group_check_template"));
    if (box) {
        setGroupLooks(box, g, false);
        // The box answers the digit key of its group as the battle's keys know it (1 for group 0 ... 0 for group 9:
        // the key codes 2 to 11), with Ctrl and Shift as well: the click reads the modifiers itself, as the keys do.
        // (Key 1 on box 1 would send the key of group 0 to group 1, as the box takes the key before the battle.)
        box->setHotkeys(std::to_string(g + 2));
        box->setIgnoreModifiers(true);
        box->setLeft(399.0f + 60.0f * float(g));
        if (parent && box->getParent() != parent) parent->addChild(box);
        box->ActionTarget::addListener(this);
    }
    gui_elements::GuiElement* caption = hudpanels::findOrMake("tl_group_text_" + std::to_string(g), "tl_group_check_text_template");
    if (caption) {
        // Unlike the box, the caption is moved from the left it already has, so this step may run
        // only once for a given caption.
        caption->setLeft(caption->getLeft() + 60.0f * float(g));
        if (parent && caption->getParent() != parent) parent->addChild(caption);
    }
    groups[size_t(g)].box.reset(box);
    groups[size_t(g)].caption.reset(caption);
}

// The command text alone picks the action. The stop button toggles the pause, while the other two
// speed buttons set a fixed index.
void TLUpPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& command = event->command;
    if (command == "tl_up_menu") {
        battle.gameMenu(false);
    } else if (command == "tl_up_stop") {
        battle.togglePause();
    } else if (command == "tl_up_play") {
        battle.setSpeedIndex(1);
    } else if (command == "tl_up_ffwd") {
        battle.setSpeedIndex(2);
    } else if (command.find("tl_group_") != std::string::npos) {
        // "tl_group_<g>": the third token is the group.
        const size_t cut = command.find('_', command.find('_') + 1);
        const std::string number = cut == std::string::npos ? std::string() : command.substr(cut + 1);
        char* end = nullptr;
        const long g = std::strtol(number.c_str(), &end, 10);
        // The whole rest must be a number: "tl_group_7" yields "7", while "tl_group_text_3" yields
        // "text_3" and is dropped. The test for empty is needed because strtol returns 0 for an
        // empty string with the end at the terminator, which would pass as group 0.
        if (!number.empty() && end && *end == '\0' && g >= 0 && g < kGroups) onGroupClicked(int(g), event->parameter == 2);
    }
}

// Ctrl comes first and assigns even when the group is already selected. Otherwise a plain click
// selects the group, and Shift adds an unselected group or takes out a selected one. In the assign
// and select calls the second argument is true only without Shift.
void TLUpPanel::onGroupClicked(int g, bool twice)
{
    if (!battle.hasLocalPlayer() || g < 0 || g >= kGroups) return;
    const bool shift = battle.shiftHeld();
    if (battle.ctrlHeld()) battle.assignGroup(g, !shift);
    else if (!battle.isGroupSelected(g)) battle.selectGroup(g, !shift);
    else if (shift) battle.deselectGroup(g);
    else battle.selectGroup(g, true);
    // Read again after the action, since the branches above may have changed it. The tick follows
    // the battle's answer, and a double click that has just deselected the group does not move the
    // camera.
    const bool selected = battle.isGroupSelected(g);
    if (gui_elements::CCheckBoxGuiElement* box = groups[size_t(g)].box.get()) box->setState(selected, false, nullptr);
    if (twice && selected) battle.focusGroup(g);
}

// The caption's old text is the memory of the last call, so materials are set only when a group
// crosses zero. Counts of 0, 3, 2, 0 set the filled look at 3, change only the text at 2 and set
// the empty look at the last 0. The text must therefore be read before it is overwritten, and
// without a caption the looks stay as they are.
void TLUpPanel::refreshGroups()
{
    if (!battle.hasSelection()) return;
    for (int g = 0; g < kGroups; ++g) {
        const int n = battle.groupCount(g);
        gui_elements::CCheckBoxGuiElement* box = groups[size_t(g)].box.get();
        gui_elements::GuiElement* caption = groups[size_t(g)].caption.get();
        const bool hadSquads = caption && !caption->getCaption().empty();
        if (n > 0 && caption && !hadSquads) setGroupLooks(box, g, true);
        if (n == 0 && hadSquads) setGroupLooks(box, g, false);
        if (caption) caption->setCaption(n > 0 ? std::to_wstring(n) : std::wstring());
        if (box) box->setState(n > 0 && battle.isGroupSelected(g), false, nullptr);
    }
}

void TLUpPanel::selectSpeedButton(const std::string& name)
{
    if (speedButtons) speedButtons->select(name);
}

void TLUpPanel::fitToScreen()
{
    gui_elements::GuiElement* strip = gui_elements::findGameElement("tl_up_panel");
    const int width = gui_elements::GuiHost::current().getViewportWidth();
    if (!strip || strip->getMetricsMode() != gui_elements::GMM_PIXELS || width <= 0) return;
    strip->setWidth(float(width));
    // A centred strip starts half its width left of the screen's middle, a right-aligned one a whole width.
    const gui_elements::GuiHorizontalAlignment align = strip->getHorizontalAlignment();
    // For a width of 1920 this gives -960 when centred, -1920 when right-aligned and 0 otherwise.
    strip->setLeft(align == gui_elements::GHA_CENTER ? -float(width) / 2.0f : align == gui_elements::GHA_RIGHT ? -float(width) : 0.0f);
}

void TLUpPanel::setBalance(float share) { hudpanels::setBar("tl_up_balance_progr", share); }
