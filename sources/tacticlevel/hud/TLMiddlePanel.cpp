/** @file TLMiddlePanel.cpp The middle panel: the selection's picture, health and squad icons; the driven unit's state. */
#include "tacticlevel/hud/TLMiddlePanel.h"

#include <algorithm>

#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "tacticlevel/hud/SquadIcons.h"

namespace hudpanels {

void showOverlay(const std::string& name, bool shown)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(name) : nullptr;
    if (!overlay) return;
    if (shown) overlay->show();
    else overlay->hide();
}

// The cast gives null both for a missing element and for one that is no progress bar, so either is
// skipped. Values outside 0 to 1 are clamped: 1.3 fills the bar and -0.2 empties it.
void setBar(gui_elements::GuiElement* bar, float value)
{
    if (auto* progress = dynamic_cast<gui_elements::ProgressBarGuiElement*>(bar))
        progress->setProgress(std::clamp(value, 0.0f, 1.0f), false, true);
}

void setBar(const std::string& name, float value) { setBar(gui_elements::findGameElement(name), value); }

void setShown(const std::string& name, bool shown)
{
    if (gui_elements::GuiElement* e = gui_elements::findGameElement(name)) e->setVisible(shown);
}

void setCaption(const std::string& name, const std::wstring& text)
{
    if (gui_elements::GuiElement* e = gui_elements::findGameElement(name)) e->setCaption(text);
}

// An element that already exists wins over the template, so a second panel built later picks up
// the elements made for the first one. The lookup with true asks for the template, which keeps
// creation from being tried without one.
gui_elements::GuiElement* findOrMake(const std::string& name, const std::string& templateName)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return nullptr;
    if (gui_elements::GuiElement* found = registry->getElement(name)) return found;
    if (!registry->getElement(templateName, true)) return nullptr;
    return registry->createElementFromTemplate(templateName, std::string(), name, false);
}

}  // namespace hudpanels

namespace {

const char* const kIconTemplate = "tl_middle_squad_icon_tmpl";

// Does nothing when the child already sits in the container, so elements found again are not added
// twice. A parent that is null or no container leaves the child where it is.
void adopt(gui_elements::GuiElement* parent, gui_elements::GuiElement* child)
{
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(parent);
    if (container && child && child->getParent() != container) container->addChild(child);
}

bool middlePanelFollowsSelection()
{
    // The level's variable table registers it; until then the panel follows the selection.
    static CVar* up = nullptr;
    // The lookup is repeated on each call until the variable is found; from then on the pointer is
    // kept and only the value is read.
    if (!up) up = CVar_Find("d_upMiddlePanel");
    return !up || up->getBool();
}

}  // namespace

// ---- squad icon ----

TLMiddleSquadIcon::TLMiddleSquadIcon(const std::string& elementName, HudBattleFace& battle_) : battle(battle_), name(elementName)
{
    element.reset(hudpanels::findOrMake(elementName, kIconTemplate));
    if (!element) return;
    element->addListener(static_cast<gui_elements::MouseListener*>(this));
    // Stays hidden until setSquad brings a squad.
    element->hide();
}

TLMiddleSquadIcon::~TLMiddleSquadIcon()
{
    // Only the listener is taken off. The element stays in the registry, where findOrMake finds it
    // for the next icon of this name.
    if (element) element->removeListener(static_cast<gui_elements::MouseListener*>(this));
}

void TLMiddleSquadIcon::setSquad(const HudSquadInfo* info)
{
    // Set before the element is tested, so getSquad answers correctly even for an icon without an
    // element.
    squad = info ? info->id : 0;
    if (!element) return;
    element->setVisible(info != nullptr);
    // For a squad without units only the id and the visibility are set; centre, picture, tool tip
    // and bars are left as they are.
    if (!info || info->unitCount < 1) return;
    centre = info->centre;
    std::string picture = squadicons::pictureForUnitType(info->unitType, true);
    element->setMaterialName(picture.empty() ? "green_mat" : picture);
    element->setToolTip(GetString(squadicons::toolTipKey(info->templateName)));
    // The bars are children whose names join the icon's name and the template's, such as
    // "tl_middle_squad_icon_3/tl_middle_squad_icon_tmpl_vert_progr". The vertical bar shows
    // experience, the horizontal one health.
    hudpanels::setBar(name + "/" + kIconTemplate + "_vert_progr", info->experience);
    hudpanels::setBar(name + "/" + kIconTemplate + "_horz_progr", info->health);
}

void TLMiddleSquadIcon::mouseClicked(gui_elements::MouseEvent& event)
{
    if (!squad || !battle.hasSelection()) return;
    // Copied before the selection changes, because a new selection refills the icons through
    // setSquad, which overwrites both members. The camera then still goes to the squad that was
    // clicked.
    const uint32_t chosen = squad;
    const Vector3 point = centre;
    battle.selectOnly(chosen);
    if (event.button == 0) battle.centreCamera(point);
}

// ---- panel ----

TLMiddlePanel::TLMiddlePanel(HudBattleFace& battle_)
    : CBaseHideShowPanel("tl_middle_panel", "tl_middle_panel_minimized", "tl_middle_panel_maximizing",
                         "tl_middle_panel_minimizing", 20.0f),
      battle(battle_)
{
    hudpanels::showOverlay("TL_MiddlePanelOvl", true);
    oneSelectedPanel.reset(gui_elements::findGameElement("tl_middle_panel_one_selected"));
    oneHealthBar.reset(gui_elements::findGameElement("tl_one_selected_health_bar"));
    severalHealthBar.reset(gui_elements::findGameElement("tl_several_selected_health_bar"));

    for (int i = 0; i < kHealthIcons; ++i) {
        const std::string iconName = "tl_middle_unit_squad_icon_" + std::to_string(i);
        gui_elements::GuiElement* icon = gui_elements::findGameElement(iconName);
        if (!icon) {
            icon = hudpanels::findOrMake(iconName, "tl_several_selected_health_icon_templ");
            if (icon) {
                // Only icons made here are placed, 22 apart from -1 on: icon 0 at -1, icon 3 at
                // 65. Icons that already existed keep their own position.
                icon->setLeft(22.0f * float(i) - 1.0f);
                icon->hide();
                adopt(severalHealthBar.get(), icon);
            }
        }
        healthIcons[size_t(i)].reset(icon);
    }

    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    gui_elements::GuiElement* iconTemplate = registry ? registry->getElement(kIconTemplate, true) : nullptr;
    // The template's position is the origin of the icon grid, which has rows of eight, 58 apart
    // across and 65 down. Icon 10 is column 2 of row 1, so it stands at left + 116, top + 65.
    const float left = iconTemplate ? iconTemplate->getLeft() : 0.0f;
    const float top = iconTemplate ? iconTemplate->getTop() : 0.0f;
    for (int j = 0; j < kSquadIcons; ++j) {
        icons[size_t(j)] = std::make_unique<TLMiddleSquadIcon>("tl_middle_squad_icon_" + std::to_string(j), battle);
        if (gui_elements::GuiElement* e = icons[size_t(j)]->getElement()) {
            e->setLeft(left + float(j % 8) * 58.0f);
            e->setTop(top + float(j / 8) * 65.0f);
            adopt(getMainElement(), e);
        }
    }
}

TLMiddlePanel::~TLMiddlePanel()
{
    hudpanels::showOverlay("TL_MiddlePanelOvl", false);
    for (auto& icon : icons) icon.reset();
}

void TLMiddlePanel::update()
{
    // The slide advances before any of the early returns, so collapsing and expanding work while a
    // unit is driven or the variable is off.
    step(false);
    if (!middlePanelFollowsSelection()) return;
    HudDirectInfo driven;
    // A driven unit takes precedence over the selection: the house-units panel and the squad views
    // are left alone until control ends.
    if (battle.directControl(driven)) {
        updateDirectControl(driven);
        return;
    }
    // Comes after the slide step, so the house-units panel is set against this frame's position.
    placeHouseUnitsPanel();
    // Without a selection the contents stay as they are; a selection that yields no squads goes on
    // and clears the icons below.
    if (!battle.hasSelection()) return;
    std::vector<HudSquadInfo> selected;
    battle.selectedSquads(selected);
    if (selected.size() == 1) {
        if (oneSelectedPanel) oneSelectedPanel->show();
        showOneSquad(selected.front());
        return;
    }
    // Forgetting the squad makes showOneSquad rebuild its view later. Select squad 7, then 7 and
    // 9, then 7 again: without this the id would look unchanged and the group's icons would stay
    // up.
    current = 0;
    if (oneSelectedPanel) oneSelectedPanel->hide();
    if (selected.empty()) clearIcons();
    else fillIcons(selected);
}

void TLMiddlePanel::placeHouseUnitsPanel()
{
    // The panel of the squads in a house sits on this one, overlapping it by 8 pixels, and follows it as it
    // slides or collapses.
    constexpr float kOverlap = 8.0f;
    gui_elements::GuiElement* house = gui_elements::findGameElement("tl_houseunits_panel");
    gui_elements::GuiElement* under = hasPanelFlag(HSP_COLLAPSED) ? getCollapsedElement() : getMainElement();
    if (!house || !under || !house->isVisible()) return;
    // With the lower element's top at 600 and a house panel 100 high, the top becomes 600 - 92 =
    // 508, so its bottom edge lies at 608.
    house->setTop(under->getTop() - (house->getHeight() - kOverlap));
}

void TLMiddlePanel::showOneSquad(const HudSquadInfo& squad)
{
    // The picture and the choice of bar are settled only when the id changes, which spares this
    // work on each frame. Calling forgetCurrent makes the next update do it again.
    if (squad.id != current) {
        current = squad.id;
        // The picture goes to the one-selected panel itself.
        if (oneSelectedPanel)
            oneSelectedPanel->setMaterialName(squad.unitCount > 0 ? squadicons::pictureForUnitType(squad.unitType, false)
                                                                  : std::string());
        // One unit shows the single bar, two or more the bar for several, and an empty squad
        // neither.
        if (oneHealthBar) oneHealthBar->setVisible(squad.unitCount == 1);
        if (severalHealthBar) severalHealthBar->setVisible(squad.unitCount >= 2);
        hideHealthIcons();
        clearIcons();
    }
    // Health changes while the same squad stays selected, so this bar is set on every call. It is
    // visible only for a squad of one unit.
    if (oneHealthBar && oneHealthBar->isVisible()) hudpanels::setBar(oneHealthBar.get(), squad.health);
}

void TLMiddlePanel::fillIcons(const std::vector<HudSquadInfo>& squads)
{
    // Goes over all icons, not all squads: with 3 squads icons 3 to 15 are emptied, and with 18
    // the last two squads get no icon.
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i]) icons[i]->setSquad(i < squads.size() ? &squads[i] : nullptr);
}

void TLMiddlePanel::clearIcons()
{
    for (auto& icon : icons)
        if (icon) icon->setSquad(nullptr);
}

void TLMiddlePanel::hideHealthIcons()
{
    for (auto& icon : healthIcons)
        if (icon) icon->hide();
}

void TLMiddlePanel::updateDirectControl(const HudDirectInfo& unit)
{
    // A maximum of zero gives an empty bar instead of a division by zero.
    hudpanels::setBar("tl_dc_health_bar", unit.maxHealth > 0 ? unit.health / unit.maxHealth : 0.0f);
    hudpanels::setBar("tl_dc_fuel_bar", std::max(unit.fuel, 0.0f));
    // A count of 0 stands for unlimited ammunition: the mark shows and the number is blank. With
    // 12 rounds the mark hides and the caption reads 12.
    hudpanels::setShown("tl_dc_stat_ammo_prim_inf", unit.primaryAmmo == 0);
    hudpanels::setShown("tl_dc_stat_ammo_sec_inf", unit.secondaryAmmo == 0);
    auto count = [](int n) { return n == 0 ? std::wstring() : std::to_wstring(n); };
    hudpanels::setCaption("tl_dc_stat_ammo_prim", count(unit.primaryAmmo));
    hudpanels::setCaption("tl_dc_stat_ammo_sec", count(unit.secondaryAmmo));
}
