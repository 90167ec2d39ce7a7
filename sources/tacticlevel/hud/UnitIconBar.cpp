/** @file UnitIconBar.cpp Squad icons, the icon bar's hit tests, the house-units panel and the bars over occupied houses. */
#include "tacticlevel/hud/UnitIconBar.h"

#include <algorithm>

#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "gui/GuiEvents.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

// Answers null both when no manager exists and when the name is unknown, so each caller has to
// cope with a missing element.
gui_elements::GuiElement* quietElement(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

void setTransparent(gui_elements::GuiElement* e)
{
    if (e) e->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
}

// Points on the edges count as inside. The box needs l <= r and t <= b; with swapped sides it
// holds no point.
bool pointInBox(float x, float y, float l, float t, float r, float b) { return x >= l && x <= r && y >= t && y <= b; }

/// The segment p-q meets the box: an end inside, else the segment sampled at the box's middle column or row.
bool segmentMeetsBox(float px, float py, float qx, float qy, float l, float t, float r, float b)
{
    if (pointInBox(px, py, l, t, r, b) || pointInBox(qx, qy, l, t, r, b)) return true;
    const float x0 = std::min(px, qx), x1 = std::max(px, qx), y0 = std::min(py, qy), y1 = std::max(py, qy);
    float h = 0, g = 0;
    // The strict comparison leaves x1 - x0 above zero here, so the division below is sound.
    // SelectInRect passes only horizontal and vertical sides, for which g or h simply keeps the
    // side's own coordinate.
    if (y1 - y0 < x1 - x0) {
        h = (l + r) / 2;
        g = y0 + (y1 - y0) * (h - x0) / (x1 - x0);
    } else {
        g = (t + b) / 2;
        // A segment shrunk to a single point has y1 == y0 and takes x0, which avoids dividing zero
        // by zero.
        h = y1 > y0 ? x0 + (x1 - x0) * (g - y0) / (y1 - y0) : x0;
    }
    // The sample lies on the segment's endless line, so it must also fall between the ends. A side
    // from (0,50) to (200,50) against a box of 80 to 120 by 40 to 60 gives (100,50), a hit; if the
    // side stops at x = 70, h = 100 is past its end and it misses.
    if (h < x0 || h > x1 || g < y0 || g > y1) return false;
    return pointInBox(h, g, l, t, r, b);
}

CVar* houseVar(const char* name, int type, const char* value, const char* text)
{
    return CVar_Register(name, type, value, CVAR_GROUP_DEBUG, text);
}

// Registered by static initialisation, not by a level's start. With the default "false", showHouse
// returns without opening anything.
CVar* const d_showBottomHousePanel =
    houseVar("d_showBottomHousePanel", CVAR_BOOL, "false", "show the panel of the squads inside the selected house");

// Counts up for the whole run and is not lowered when a bar goes, so a new bar cannot collide with
// the element name of an earlier one.
int houseBarCounter = 0;

}  // namespace

std::string houseSquadTipKey(const std::string& templateName)
{
    // Only the last part is dropped: "squad_rifle_ger" gives "IDS_squad_rifle", while a name
    // without "_" is kept whole.
    const size_t cut = templateName.rfind('_');
    return "IDS_" + (cut == std::string::npos ? templateName : templateName.substr(0, cut));
}

// ---- the icon bar ----

std::string CTLUnitIconBar::iconName(const std::string& barName, int i) { return barName + "/icon" + std::to_string(i); }

// Every slot gets its icon here, which is why the hit tests below use the pointers without a null
// check.
CTLUnitIconBar::CTLUnitIconBar(const std::string& barName) : CSLBasePanel(barName)
{
    for (int i = 0; i < kIcons; ++i) {
        const std::string icon = iconName(barName, i);
        const std::string bars = icon + "/icon" + std::to_string(i) + "_bars";
        setTransparent(quietElement(bars));
        icons[size_t(i)] = std::make_unique<CSLIcon>(icon, bars + "/icon_sg_sh_vert", bars + "/icon_sg_sh_horz", bars + "/icon_sel_pn");
        icons[size_t(i)]->hide();
    }
}

CTLUnitIconBar::~CTLUnitIconBar() = default;

// The point is in pixels, like the icons' rectangles; a caller holding viewport fractions scales
// them first, as CTLHouseUnits::mouseClicked does.
CSLIcon* CTLUnitIconBar::getIconAt(float x, float y) const
{
    for (const auto& icon : icons)
        if (icon->contains(x, y)) return icon.get();
    return nullptr;
}

void CTLUnitIconBar::SelectInPos(const Vector3& p)
{
    for (const auto& icon : icons)
        if (icon->contains(p.x, p.y)) icon->setSelected(true);
}

void CTLUnitIconBar::SelectInRect(const Vector3& a, const Vector3& b)
{
    for (const auto& icon : icons) {
        float l = 0, t = 0, r = 0, bt = 0;
        bool hit = false;
        // An icon that yields no rectangle keeps hit false and so loses its selection below.
        if (icon->rect(l, t, r, bt)) {
            const float corners[4][2] = {{l, t}, {r, t}, {r, bt}, {l, bt}};
            // Finds icons that have at least one corner inside the selection, including those
            // wholly enclosed.
            for (const auto& c : corners) hit = hit || pointInBox(c[0], c[1], a.x, a.y, b.x, b.y);
            // Finds overlaps where no icon corner is enclosed. For an icon of 100 to 150 both ways
            // and a selection of 110 to 140 by 0 to 200, the left side is sampled at (110,125),
            // inside the icon.
            hit = hit || segmentMeetsBox(a.x, a.y, b.x, a.y, l, t, r, bt) || segmentMeetsBox(b.x, a.y, b.x, b.y, l, t, r, bt) ||
                  segmentMeetsBox(a.x, b.y, b.x, b.y, l, t, r, bt) || segmentMeetsBox(a.x, a.y, a.x, b.y, l, t, r, bt);
        }
        icon->setSelected(hit);
    }
}

// ---- the house-units panel ----

CTLHouseUnits::CTLHouseUnits(HudBattleFace& battle_) : CSLBasePanel("tl_houseunits_panel"), battle(battle_), bar("tl_houseunits_iconbar1")
{
    // Hidden by its own flag, so it stays hidden when its overlay is shown later.
    if (m_element) m_element->hide();
    // The cast names the listener base being registered; the destructor has to remove the same
    // one.
    for (int i = 0; i < CTLUnitIconBar::kIcons; ++i)
        if (gui_elements::GuiElement* e = bar.icon(i)->getElement()) e->addListener(static_cast<gui_elements::MouseListener*>(this));
    // The close button reports through its action listeners, so it arrives in actionPerformed and
    // not in mouseClicked.
    if (gui_elements::GuiElement* close = quietElement("tl_houseunits_panel_close")) close->ActionTarget::addListener(this);
}

// The elements are looked up by name, not made here, and may outlive the panel: a listener left on
// them would point to a destroyed object. The bar is a member, so its icons still exist while this
// body runs.
CTLHouseUnits::~CTLHouseUnits()
{
    hide();
    for (int i = 0; i < CTLUnitIconBar::kIcons; ++i)
        if (gui_elements::GuiElement* e = bar.icon(i)->getElement()) e->removeListener(static_cast<gui_elements::MouseListener*>(this));
    if (gui_elements::GuiElement* close = quietElement("tl_houseunits_panel_close")) close->ActionTarget::removeListener(this);
}

void CTLHouseUnits::actionPerformed(ActionEvent* event)
{
    if (!event || event->command != "tl_houseunits_panel_close") return;
    hide();
    battle.clearHouseSelection();
}

void CTLHouseUnits::mouseClicked(gui_elements::MouseEvent& event)
{
    // Events carry viewport fractions; the icons' rectangles are in pixels.
    const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
    CSLIcon* icon = bar.getIconAt(event.position[0] * float(host.getViewportWidth()), event.position[1] * float(host.getViewportHeight()));
    if (!icon || !icon->squad) return;
    // The icon knows only the squad's id; the centre needed below comes from the copy that
    // fillIcons stored.
    auto it = std::find_if(shown.begin(), shown.end(), [&](const HudSquadInfo& s) { return s.id == icon->squad; });
    if (it == shown.end()) return;
    // In arrange mode the squad is taken out directly, without a destination.
    if (battle.arrangeMode()) {
        battle.takeSquadOutOfHouse(icon->squad);
        return;
    }
    // The destination is the centre as it was at the last fillIcons, not one read at the moment of
    // the click.
    battle.squadLeavesHouse(icon->squad, it->centre);
}

void CTLHouseUnits::showHouse(int houseKind, const std::vector<HudSquadInfo>& squads)
{
    // A refused call changes nothing: a panel already open stays open with its former squads.
    if (!d_showBottomHousePanel->getBool() || squads.empty() || houseKind < 0 || houseKind > 3) return;
    fillIcons(squads);
    show();
}

void CTLHouseUnits::fillIcons(const std::vector<HudSquadInfo>& squads)
{
    // The limit keeps the end iterator within the list and the icons: of 13 squads the first 10
    // are kept, of 3 all 3, and icons 3 to 9 are then hidden.
    shown.assign(squads.begin(), squads.begin() + std::min<size_t>(squads.size(), CTLUnitIconBar::kIcons));
    for (int i = 0; i < CTLUnitIconBar::kIcons; ++i) {
        CSLIcon* icon = bar.icon(i);
        if (size_t(i) >= shown.size()) {
            icon->hide();
            continue;
        }
        const HudSquadInfo& s = shown[size_t(i)];
        if (gui_elements::GuiElement* e = icon->getElement()) e->setMaterialName(s.iconName.empty() ? "green_mat" : s.iconName);
        icon->show();
        icon->setBars(50, 50);
        icon->squad = s.id;
    }
}

// ---- the bar over a house ----

CTLHouseUnitsBar::CTLHouseUnitsBar(CHouseUnitsInsideHelper* owner_, HudBattleFace& battle_)
    : CSLBasePanel(static_cast<gui_elements::GuiElement*>(nullptr)), owner(owner_), battle(battle_)
{
    name = "House_" + std::to_string(++houseBarCounter);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    // Without the manager or the template the bar lives on with no element. m_element and the slot
    // references stay empty, which the other methods test for.
    if (!registry || !registry->getElement("tl_houseunits_bars", true)) return;
    gui_elements::GuiElement* element = registry->createElementFromTemplate("tl_houseunits_bars", std::string(), name, false);
    if (!element) return;
    m_element.reset(element);
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (gui_elements::Overlay* overlay = overlays ? overlays->getOverlay("TL_HouseUnitsOvl") : nullptr) overlay->addElement(element);
    element->hide();
    for (int i = 0; i < kSlots; ++i) {
        // Slots count from 0 but the template's children from 1: slot 0 of "House_7" is
        // "House_7/tl_houseunits_bars_bar1".
        icons[size_t(i)].reset(quietElement(name + "/tl_houseunits_bars_bar" + std::to_string(i + 1)));
        healthBars[size_t(i)].reset(quietElement(name + "/tl_houseunits_bars_bar" + std::to_string(i + 1) + "/icon_housebar_pg"));
    }
    ownerBadge.reset(quietElement(name + "/tl_houseunits_bars_up_icon"));
    element->addListener(static_cast<gui_elements::MouseListener*>(this));
}

CTLHouseUnitsBar::~CTLHouseUnitsBar()
{
    // The raw pointer is kept because m_element is emptied before the element is taken off the
    // overlay and destroyed.
    gui_elements::GuiElement* element = m_element.get();
    if (!element) return;
    element->removeListener(static_cast<gui_elements::MouseListener*>(this));
    // The references to the children and the element are dropped first, so that none still refers
    // to an element once destroyElement has run.
    for (auto& e : icons) e.reset(nullptr);
    for (auto& e : healthBars) e.reset(nullptr);
    ownerBadge.reset(nullptr);
    m_element.reset(nullptr);
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (gui_elements::Overlay* overlay = overlays ? overlays->getOverlay("TL_HouseUnitsOvl") : nullptr) overlay->removeElement(element);
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(element);
}

void CTLHouseUnitsBar::fill(const std::vector<MapSquadFace*>& squads)
{
    std::vector<HudSquadInfo> infos;
    infos.reserve(squads.size());
    for (const MapSquadFace* squad : squads) {
        HudSquadInfo info;
        // A squad the battle gives no data for is skipped and the later ones move up, so a slot's
        // number need not match the index in squads.
        if (battle.houseSquad(squad, info)) infos.push_back(info);
    }
    fillSquads(infos);
}

void CTLHouseUnitsBar::setPlacement(float left, float top)
{
    if (m_element) m_element->setPosition(left, top);
}

void CTLHouseUnitsBar::fillSquads(const std::vector<HudSquadInfo>& squads)
{
    // Kept for mouseClicked, which needs the first squad's id after the caller's list is gone.
    squadsShown = squads;
    // The first squad decides the badge for the whole house; with an empty list the badge keeps
    // its last material.
    if (ownerBadge && !squads.empty())
        ownerBadge->setMaterialName(squads.front().player == battle.localPlayerId() ? "tl_sq_p_icon_soldier_player"
                                                                                     : "tl_sq_p_icon_soldier_enemy");
    for (int i = 0; i < kSlots; ++i) {
        gui_elements::GuiElement* icon = icons[size_t(i)].get();
        if (size_t(i) >= squads.size()) {
            if (icon) icon->hide();
            continue;
        }
        const HudSquadInfo& s = squads[size_t(i)];
        const std::wstring tip = GetString(houseSquadTipKey(s.templateName));
        if (icon) {
            icon->show();
            icon->setToolTip(tip);
        }
        hudpanels::setBar(healthBars[size_t(i)].get(), s.health);
        // The health bar repeats the icon's tip, so pointing at either one shows it.
        if (healthBars[size_t(i)]) healthBars[size_t(i)]->setToolTip(tip);
    }
}

// The position of the click is ignored: wherever the bar is hit, the first squad is the one that
// leaves.
void CTLHouseUnitsBar::mouseClicked(gui_elements::MouseEvent&)
{
    if (squadsShown.empty() || !squadsShown.front().id) return;
    const uint32_t first = squadsShown.front().id;
    if (battle.arrangeMode()) {
        battle.takeSquadOutOfHouse(first);
        return;
    }
    Vector3 exit;
    // When the battle finds no exit point for the house, the click has no effect; arrange mode
    // above does not need one.
    if (battle.houseExitPoint(owner, exit)) battle.squadLeavesHouse(first, exit);
}
