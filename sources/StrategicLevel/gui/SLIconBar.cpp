/** @file SLIconBar.cpp Filling, selecting and hinting squad icons, and the rows with their type filters. */
#include "StrategicLevel/gui/SLIconBar.h"

#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiEvents.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>
#include <cstdio>
#include <map>

using gui_elements::GuiElement;

namespace {

// Shows squads as rows of icons and keeps the player's selection on those icons. SLIconRows
// spreads one squad list over its bars, and each SLIconBar ties a squad to an icon through the
// icon's object pointer, which selection filters and hints read back. Mouse events reach the rows,
// are turned into pixels and are passed to every bar as a toggle or a drag rectangle. The type
// filters walk the icons in order and stop at the first one without a squad, so filled icons must
// be contiguous from the start.
bool inside(float x, float y, float l, float t, float r, float b) { return x >= l && x <= r && y >= t && y <= b; }

// The cast relies on object holding nothing but a squad or null, which is what SLIconBar::fill
// stores.
const SLSquad* squadOf(const CSLIcon* icon) { return icon ? static_cast<const SLSquad*>(icon->object) : nullptr; }

std::string tableTypeOf(const SLSquad* squad) { return squad && squad->getParams() ? squad->getParams()->TableType : std::string(); }

}  // namespace

namespace slgui {

Vector3 eventPixels(const GuiEvent& event)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    // Event positions are fractions of the screen: 0.5 on a viewport 1920 wide gives 960. Without
    // an overlay manager the factor is 1 and the fractions pass through unchanged.
    const float w = overlays ? float(overlays->getViewportWidth()) : 1.0f, h = overlays ? float(overlays->getViewportHeight()) : 1.0f;
    return Vector3(event.position[0] * w, event.position[1] * h, 0.0f);
}

// Either source is enough: the modifier carried by the event or the flag kept by the installed HUD
// face.
bool ctrlHeld(const GuiEvent& event) { return (event.modifiers & GM_CTRL) != 0 || SLHudFace::get().isCtrlHeld(); }

}  // namespace slgui

bool SegmentCrossesRect(float ux, float uy, float vx, float vy, float l, float t, float r, float b)
{
    if (inside(ux, uy, l, t, r, b) || inside(vx, vy, l, t, r, b)) return true;
    const float xLo = std::min(ux, vx), xHi = std::max(ux, vx), yLo = std::min(uy, vy), yHi = std::max(uy, vy);
    const float dx = xHi - xLo, dy = yHi - yLo;
    float x = 0.0f, y = 0.0f;
    // With both ends outside, the segment is tested at one point, on the rectangle's middle line
    // across its longer direction. An edge at y = 50 from x = 0 to 200 against a rectangle of
    // 40..80 by 30..70 is tested at (60, 50) and crosses.
    if (dx > dy) {
        x = (l + r) / 2.0f;
        y = yLo + dy * (x - xLo) / (dx != 0.0f ? dx : 0.01f);
    } else {
        y = (t + b) / 2.0f;
        // A segment of zero length ends up in this branch, where 0.01 replaces the zero divisor.
        x = xLo + dx * (y - yLo) / (dy != 0.0f ? dy : 0.01f);
    }
    if (x < xLo || x > xHi || y < yLo || y > yHi) return false;
    return inside(x, y, l, t, r, b);
}

// ---- the bar ----

SLIconBar::SLIconBar(const std::string& barName) : name(barName)
{
    for (int i = 0; i < kIcons; ++i) {
        const std::string icon = getIconElementName(i);
        const std::string barsName = icon + "/icon" + std::to_string(i) + "_bars";
        if (GuiElement* group = slgui::element(barsName)) group->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
        icons[size_t(i)] = std::make_unique<CSLIcon>(icon, barsName + "/icon_sg_sh_vert", barsName + "/icon_sg_sh_horz", barsName + "/icon_sel_pn");
        icons[size_t(i)]->hide();
        if (GuiElement* e = icons[size_t(i)]->getElement()) e->setToolTipListener(this);
    }
}

SLIconBar::~SLIconBar()
{
    // The listener is cleared only if it is still this bar, so one that was set later by someone
    // else survives.
    for (auto& icon : icons)
        if (GuiElement* e = icon->getElement(); e && e->getToolTipListener() == this) e->setToolTipListener(nullptr);
}

std::string SLIconBar::getIconElementName(int i) const { return name + "/icon_" + std::to_string(i); }

void SLIconBar::fill(const std::vector<SLSquad*>& squads, int start, int count)
{
    count = std::min(count, kIcons);
    int k = 0;
    // The loop ends at the count or at the end of the list, whichever comes first. A negative
    // start shows nothing, and all icons are then hidden below.
    for (; k < count && start >= 0 && size_t(start + k) < squads.size(); ++k) {
        SLSquad* squad = squads[size_t(start + k)];
        CSLIcon& icon = *icons[size_t(k)];
        const std::string picture = squad && squad->getParams() ? squad->getParams()->IconName : std::string();
        // A null squad in the list still takes up a shown icon, with the fallback material and
        // empty bars.
        if (GuiElement* e = icon.getElement()) e->setMaterialName(picture.empty() ? "green_mat" : picture);
        icon.show();
        icon.setBars(squad ? squad->getAverageExperience() : 0.0f, squad ? squad->getHealthRatio() : 0.0f);
        icon.object = squad;
    }
    for (; k < kIcons; ++k) {
        // The pointer is dropped along with the icon, so a hidden icon can't lead hints or filters
        // to a squad from an earlier fill.
        icons[size_t(k)]->object = nullptr;
        icons[size_t(k)]->hide();
    }
}

void SLIconBar::deselectAll()
{
    for (auto& icon : icons) icon->setSelected(false);
}

void SLIconBar::selectAll()
{
    for (auto& icon : icons) icon->setSelected(true);
}

void SLIconBar::toggleAt(const Vector3& p, bool clearFirst)
{
    if (clearFirst) deselectAll();
    // After a clear the toggle can only select, so a plain click leaves just the icon under the
    // point selected; without the clear it flips that icon and keeps the others.
    for (auto& icon : icons)
        if (icon->contains(p.x, p.y)) icon->setSelected(!icon->isSelected());
}

void SLIconBar::selectInRect(const Vector3& a, const Vector3& b, bool clearFirst)
{
    if (clearFirst) deselectAll();
    for (auto& icon : icons) {
        // Icons already selected are left alone, so without clearFirst a drag only ever adds to
        // the selection.
        if (icon->isSelected()) continue;
        float l = 0, t = 0, r = 0, bt = 0;
        if (!icon->rect(l, t, r, bt)) continue;
        const auto in = [&](float x, float y) { return inside(x, y, a.x, a.y, b.x, b.y); };
        // The corner test finds icons that reach into the rectangle. The four edge tests below add
        // the cases where no icon corner lies inside, such as a small rectangle drawn within one
        // icon or a narrow one passing right across it.
        bool hit = in(l, t) || in(r, t) || in(l, bt) || in(r, bt);
        hit = hit || SegmentCrossesRect(a.x, a.y, b.x, a.y, l, t, r, bt) || SegmentCrossesRect(b.x, a.y, b.x, b.y, l, t, r, bt) ||
              SegmentCrossesRect(a.x, b.y, b.x, b.y, l, t, r, bt) || SegmentCrossesRect(a.x, a.y, a.x, b.y, l, t, r, bt);
        icon->setSelected(hit);
    }
}

void SLIconBar::collectIcons(std::vector<CSLIcon*>& out) const
{
    for (const auto& icon : icons) out.push_back(icon.get());
}

void SLIconBar::collectSelected(std::vector<CSLIcon*>& out) const
{
    for (const auto& icon : icons)
        if (icon->isSelected()) out.push_back(icon.get());
}

CSLIcon* SLIconBar::findIcon(const std::string& elementName) const
{
    for (const auto& icon : icons)
        if (icon->getElement() && icon->getElement()->getName() == elementName) return icon.get();
    return nullptr;
}

// Writes into the shared hint text, so it belongs between beginHint, which loads the record with
// these widgets, and finishHint, which measures the height.
void SLIconBar::fillSquadHint(const SLSquad& squad)
{
    auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_hyper_text_hint_ht");
    if (!text) return;
    const std::string key = squad.getParams() ? squad.getParams()->name : std::string();
    text->setWidgetText("name", GetString(slgui::nameKeyOf(key)), "", false);
    text->setWidgetText("count", std::to_wstring(squad.getUnitCount()), "", false);
    wchar_t exp[32];
    std::swprintf(exp, 32, L"%.1f", double(squad.getAverageExperience() * 100.0f));
    text->setWidgetText("exp", exp, "", false);
    // Morale is cut to a whole percent, 0.759 becoming 75, while experience above keeps one
    // decimal, 0.5 becoming "50.0".
    text->setWidgetText("mood", std::to_wstring(int(squad.getAverageMorale() * 100.0f)), "", false);
}

GuiElement* SLIconBar::getToolTipElement(GuiElement* owner)
{
    if (!owner) return nullptr;
    // One listener serves all icons of the bar, so the icon is identified by the number that ends
    // its element name, as getIconElementName builds it.
    const int index = slgui::indexAfterLastUnderscore(owner->getName());
    const SLSquad* squad = squadOf(icon(index));
    if (!squad) return nullptr;
    gui_elements::HyperTextGuiElement* text = slgui::beginHint("IDS_HINT_SLSquadIcon");
    if (!text) return nullptr;
    fillSquadHint(*squad);
    return slgui::finishHint(text);
}

// ---- the rows ----

const std::string* SLIconRows::groupTypes(const std::string& group)
{
    static const std::map<std::string, std::string> groups = {
        {"all", ""},
        {"infantry", "soldier cavalry machinegun"},
        {"tank", "tank"},
        {"artillery", "howitzer artillery mortar cannon aa_gun"},
        {"air", "plane ballone"},
    };
    const auto found = groups.find(group);
    // Null means an unknown group, while the empty string of "all" means no restriction. Callers
    // must keep the two apart, because an empty list matches every type. The pointer stays valid
    // as the map is static.
    return found == groups.end() ? nullptr : &found->second;
}

SLIconRows::SLIconRows(const std::string& panelName, const std::string& barPrefix)
    : CSLBasePanel(slgui::element(panelName)), pressPoint(-1.0f, -1.0f, -1.0f)
{
    for (int i = 1; i <= kBars; ++i) bars.push_back(std::make_unique<SLIconBar>(barPrefix + std::to_string(i)));
    std::vector<CSLIcon*> all;
    collectIcons(all);
    for (CSLIcon* icon : all)
        if (GuiElement* e = icon->getElement()) {
            e->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
            e->addMotionListener(this);
        }
}

SLIconRows::~SLIconRows()
{
    std::vector<CSLIcon*> all;
    collectIcons(all);
    for (CSLIcon* icon : all)
        if (GuiElement* e = icon->getElement()) {
            // The listeners are removed before the bars are cleared, since the icons that lead to
            // the elements are reached through the bars.
            e->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
            e->removeMotionListener(this);
        }
    bars.clear();
}

void SLIconRows::fill(const std::vector<SLSquad*>& squads)
{
    // Bar i starts at squad i * kIcons, the same numbering iconAt undoes with division and
    // remainder. Bars beyond the end of the list are emptied.
    for (size_t i = 0; i < bars.size(); ++i) bars[i]->fill(squads, int(i) * SLIconBar::kIcons, SLIconBar::kIcons);
}

void SLIconRows::collectSelected(std::vector<CSLIcon*>& out) const
{
    for (const auto& b : bars) b->collectSelected(out);
}

void SLIconRows::collectIcons(std::vector<CSLIcon*>& out) const
{
    for (const auto& b : bars) b->collectIcons(out);
}

void SLIconRows::deselectAll()
{
    for (const auto& b : bars) b->deselectAll();
}

CSLIcon* SLIconRows::iconAt(int index) const
{
    if (index < 0) return nullptr;
    const SLIconBar* b = bar(index / SLIconBar::kIcons);
    return b ? b->icon(index % SLIconBar::kIcons) : nullptr;
}

void SLIconRows::selectAll() { selectByTypes(""); }

void SLIconRows::selectGroup(const std::string& group)
{
    if (const std::string* types = groupTypes(group)) selectByTypes(*types);
}

void SLIconRows::selectByTypes(const std::string& types)
{
    for (int i = 0; i < kBars * SLIconBar::kIcons; ++i) {
        CSLIcon* icon = iconAt(i);
        const SLSquad* squad = squadOf(icon);
        if (!squad) return;  // the first empty icon ends the walk
        // Adds to the selection and never deselects. The type is searched as a substring of the
        // blank-separated list.
        if (types.empty() || types.find(tableTypeOf(squad)) != std::string::npos) icon->setSelected(true);
    }
}

void SLIconRows::deselectByTypes(const std::string& types, const std::string& keep)
{
    for (int i = 0; i < kBars * SLIconBar::kIcons; ++i) {
        CSLIcon* icon = iconAt(i);
        const SLSquad* squad = squadOf(icon);
        if (!squad) return;
        const std::string type = tableTypeOf(squad);
        // A squad without a table type has an empty type, which is found in any string, even an
        // empty one. The test for an empty keep stops such a squad from being spared when nothing
        // is to be kept; with a non-empty keep it stays selected.
        if (keep.find(type) != std::string::npos && !keep.empty()) continue;
        if (types.empty() || types.find(type) != std::string::npos) icon->setSelected(false);
    }
}

void SLIconRows::deselectGroup(const std::string& group, const std::string& checked)
{
    if (checked.find("all") != std::string::npos) return;  // the "all" box still covers everything
    // Unchecking a single group drops just that group's types. Unchecking "all" instead drops
    // everything except the types of the boxes that are still checked, gathered below.
    if (group.find("all") == std::string::npos) {
        if (const std::string* types = groupTypes(group)) deselectByTypes(*types, "");
        return;
    }
    std::string keep;
    size_t at = 0;
    while (at < checked.size()) {
        // A missing blank gives npos, which min turns into the end of the string, so the last name
        // is read too. "box_tank box_air" yields "box_tank" and "box_air", and the part after the
        // last "_" names the group.
        const size_t end = std::min(checked.find(' ', at), checked.size());
        const std::string box = checked.substr(at, end - at);
        at = end + 1;
        const size_t cut = box.rfind('_');
        if (cut == std::string::npos) continue;
        // The lists are joined without a blank, here "tankplane ballone", and the substring search
        // still finds each type.
        if (const std::string* types = groupTypes(box.substr(cut + 1))) keep += *types;
    }
    deselectByTypes("", keep);
}

void SLIconRows::mousePressed(gui_elements::MouseEvent& event)
{
    pressPoint = slgui::eventPixels(event);
    const bool ctrl = slgui::ctrlHeld(event);
    // Every bar gets the press, not just the one under the pointer, so that a plain click also
    // clears the selection in the other rows.
    for (const auto& b : bars) b->toggleAt(pressPoint, !ctrl);
    if (ctrl) return;
    // A plain click replaces the selection, so the filter boxes no longer describe it and are
    // unchecked. With Ctrl held the method has already returned and they stay as they are.
    auto* boxes = dynamic_cast<gui_elements::GuiContainer*>(filterBoxes);
    if (!boxes) return;
    for (GuiElement* child : boxes->getChildren())
        if (auto* box = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(child); box && box->getState()) box->setState(false, false, nullptr);
}

void SLIconRows::mouseDragged(gui_elements::MouseEvent& event)
{
    Vector3 lo, hi;
    slgui::dragRect(pressPoint, slgui::eventPixels(event), lo, hi);
    const bool ctrl = slgui::ctrlHeld(event);
    // The rectangle always runs from the stored press point, so without Ctrl each move selects
    // afresh and icons it no longer touches drop out. With Ctrl they stay selected.
    for (const auto& b : bars) b->selectInRect(lo, hi, !ctrl);
}
