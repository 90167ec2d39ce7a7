/** @file SLCityInfoPanel.cpp Making, filling and sizing the city plates. */
#include "StrategicLevel/gui/city/SLCityInfoPanel.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/person/SLPersonInfo.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/widgets/TextAreaGuiElement.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using gui_elements::GuiElement;

namespace {

// Builds, fills, places and sizes the plate that stands over a city on the map. create() assembles
// it once from templates under names made from the city's key, and update() decides whether it
// shows, then fills the icon and skill rows and fits the widths to them. That order matters,
// because hidden rows are not filled and the sizing reads what the filling has set. The city is
// held by id and looked up again in each step. The display bits live in one static value shared by
// all plates, so a change affects each of them at its next update.
uint32_t& plateBits()
{
    static uint32_t bits = 0;
    return bits;
}

// An element that already has this name is returned instead of a second one being made, so a plate
// created again for the same city takes over what is still there. Without a GUI manager the result
// is null.
GuiElement* plateFromTemplate(const std::string& templ, const std::string& name)
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::getInstance();
    if (!gui) return nullptr;
    if (GuiElement* old = gui->getElement(name)) return old;
    return gui->createElementFromTemplate(templ, "", name, false);
}

// Does nothing when the parent is null or not a container, or when the child is null, so the
// results of plateFromTemplate() can be passed on unchecked.
void plateAddTo(GuiElement* parent, GuiElement* child)
{
    if (auto* box = dynamic_cast<gui_elements::GuiContainer*>(parent); box && child) box->addChild(child);
}

bool plateVisible(const GuiElement* e) { return e && e->isVisible(); }

void plateShow(GuiElement* e, bool on)
{
    if (!e) return;
    if (on) e->show();
    else e->hide();
}

std::wstring plateRounded(float value) { return std::to_wstring(int(value + 0.5f)); }

}  // namespace

// Prefers the small icon and falls back to the ordinary one; each has its own picture prefix. The
// result is empty when the skill is not in the table or names neither icon.
std::string GetSkillIconPicture(const OIP::IAttribute* personSkills, const std::string& skill)
{
    const OIP::IAttribute* node = slparams::child(personSkills, skill);
    if (!node) return std::string();
    const std::string small = slparams::getString(node, "SmallIcon");
    if (!small.empty()) return "sl_city_info_icons_" + small;
    const std::string icon = slparams::getString(node, "Icon");
    return icon.empty() ? std::string() : "sl_person_skills_icons_" + icon;
}

// Changes the shared bit and nothing on screen; the plates follow when they are next updated. The
// other bits stay as they are.
void SLCityInfoPanel::setShowAll(bool on)
{
    if (on) plateBits() |= ShowAll;
    else plateBits() &= ~uint32_t(ShowAll);
}

uint32_t SLCityInfoPanel::getDisplayBits() { return plateBits(); }
void SLCityInfoPanel::setDisplayBits(uint32_t bits) { plateBits() = bits; }

SLCityInfoPanel::SLCityInfoPanel(const SLCity* c)
    : SLFishInfoPanel("sl_city_info_panel_" + (c ? c->getKeyName() : std::string()), "info_city_main_panel_templ", kOverlay),
      cityId(c ? c->getId() : -1),
      key(c ? c->getKeyName() : std::string())
{
    // The initialisers above accept a null city, which leaves the id at -1 and the key empty, and
    // create() then builds no parts. The four bits are added to the shared set, so making one
    // plate turns them on for all.
    slgui::showOverlay(kOverlay, true);
    plateBits() |= ShowAll | ShowIcons | ShowSkills | ShowName;
}

SLCityInfoPanel::~SLCityInfoPanel()
{
    hide();
    plateBits() &= ~uint32_t(ShowAll);
    // The cast yields the same listener pointer that create() registered. The element is then no
    // longer holding a listener that is about to go.
    if (GuiElement* main = getElement()) main->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
    // The two icon bars are released before the elements they work on are destroyed below.
    status.reset();
    skills.reset();
    for (GuiElement* e : {nameBar.get(), iconsPanel.get()})
        if (e) e->destroyChildren();
    if (GuiElement* main = getElement()) main->destroyChildren();
}

SLCity* SLCityInfoPanel::city() const
{
    const SLCityManager* cities = SLCityManager::getInstance();
    return cities && cityId >= 0 ? cities->getCityById(cityId) : nullptr;
}

// The status bar doubles as the mark that the plate is built. A second call stops at the check, so
// the listener is not added twice and no parts are made again. Without a main element or a city
// the parts are not made, and a later call can still do it.
void SLCityInfoPanel::create()
{
    SLFishInfoPanel::create();
    GuiElement* main = getElement();
    const SLCity* c = city();
    if (!main || !c || status) return;
    main->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    nameBar.reset(plateFromTemplate("info_city_main_panel_templ", "info_city_name_bar_" + key));
    if (GuiElement* bar = nameBar.get()) {
        bar->setPosition(0.0f, 0.0f);
        bar->setParameter("event_transparent", "true");
        plateAddTo(main, bar);
    }
    iconsPanel.reset(plateFromTemplate("info_city_icons_panel_templ", "info_city_status_icons_bar_" + key));
    plateAddTo(main, iconsPanel.get());
    const std::string panelName = "info_city_status_icons_bar_" + key;
    // These are children of the icons panel, found by path under its name, so they can be looked
    // up only after the panel has been made from its template.
    resources.reset(slgui::element(panelName + "/resources_panel"));
    industry.reset(slgui::element(panelName + "/resources_panel/industry"));
    science.reset(slgui::element(panelName + "/resources_panel/science"));
    status = std::make_unique<SLStatusIconsBar>(panelName + "/status_icons", "info_city_icons_templ");
    const std::string skillName = "info_city_skills_icons_bar_" + key + "/";
    skillsElement.reset(plateFromTemplate("info_city_skills_panel_templ", skillName));
    plateAddTo(main, skillsElement.get());
    skills = std::make_unique<SLSkillIconsBar>(skillName, "info_city_skill_icon_templ");
    nameLabel.reset(plateFromTemplate("info_city_name_templ", "info_city_name_" + key));
    if (auto* label = dynamic_cast<gui_elements::TextAreaGuiElement*>(nameLabel.get())) {
        label->setCaption(c->getName());
        // The label is made very wide before its text is measured, then cut to the measured size.
        // Its left edge goes to minus half the width, so a name 80 wide starts at -40. The width
        // is kept because setDimension() applies it again on every update.
        label->setWidth(1000.0f);
        float w = 0.0f, h = 0.0f;
        label->measureText(c->getName(), w, h);
        label->setDimensions(w, h);
        label->setLeft(-0.5f * w);
        nameWidth = w;
    }
    plateAddTo(nameBar.get(), nameLabel.get());
}

void SLCityInfoPanel::updatePosition()
{
    // The plate stands over its city's token; one hidden only while its city is off the screen is placed too.
    const SLCity* c = city();
    if (c && isWanted()) placeAtWorldPoint(c->getPos());
}

void SLCityInfoPanel::showIconsPanel(bool on) { plateShow(iconsPanel.get(), on); }

void SLCityInfoPanel::setSkillsBarVisible(bool on)
{
    if (skills) skills->setVisible(on);
}

bool SLCityInfoPanel::isSkillsBarVisible() const { return skills && plateVisible(skills->getElement()); }

// The plate is wanted when the shared bit asks for all plates, or when its city is selected or
// highlighted. Parts are switched on or off first, then filled, then measured.
void SLCityInfoPanel::update()
{
    PROFILE_SCOPE("SLCityInfoPanel::update");
    SLCity* c = city();
    const uint32_t bits = plateBits();
    // Whether a city shows a plate at all is the map's to say; our map shows every city, so every city may.
    const bool wanted = c && ((bits & ShowAll) || c->isSelected() || c->isHilited());
    if (!wanted) {
        hide();
        return;
    }
    show();
    GuiElement* main = getElement();
    // show() does not guarantee a visible element. While it is not visible the filling is skipped
    // and left to a later update.
    if (!plateVisible(main)) return;
    plateShow(nameBar.get(), (bits & ShowName) != 0);
    setSkillsBarVisible((bits & ShowSkills) != 0);
    showIconsPanel((bits & ShowIcons) != 0);
    const SLPlayer* owner = c->getPlayer();
    // The bar's picture changes only with the owner.
    const int ownerId = owner ? owner->getId() : -1;
    // Without an owner the id is -1 and the nation part of the picture name is empty. The cast to
    // unsigned char below is needed because tolower() is undefined for negative values other than
    // EOF.
    if (GuiElement* bar = nameBar.get(); bar && ownerId != pictureOwner) {
        std::string nation = owner ? owner->getNationKey() : std::string();
        for (char& ch : nation) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        bar->setMaterialName("city_info_" + nation);
        pictureOwner = ownerId;
    }
    const auto* radiation = dynamic_cast<const SLCityTimerCmd*>(c->findTimer("NuclearBombConsequences", -1));
    if (bits & ShowIcons) {
        const bool debug = SLPanelsFace::get().isDebugMode();
        // Narrows the choice made above from the shared bit: another player's city shows its icons
        // panel only when it is a capital or has the radiation timer, unless debug mode is on.
        showIconsPanel(debug || (owner && owner->isMyPlayer()) || SLCityPartsFace::get().hasBuilding(cityId, "Residence") || radiation);
    }
    fillIcons(radiation);
    updateSkills();
    setDimension();
}

// Refills the icons alone, without deciding on visibility or fitting the plate's width. A missing
// city is passed on as null and fillIcons() returns by itself.
void SLCityInfoPanel::updateIcons()
{
    const SLCity* c = city();
    fillIcons(c ? dynamic_cast<const SLCityTimerCmd*>(c->findTimer("NuclearBombConsequences", -1)) : nullptr);
}

// Fills the row from left to right. The index of the last icon used and the next free x run
// through the whole method, so the order of the blocks is the order on screen. Production,
// garrison, growth, construction, mood and epidemic are for the player's own cities or debug mode;
// the capital and radiation icons appear for any city. A hidden panel is not filled, so it has to
// be shown before this call.
void SLCityInfoPanel::fillIcons(const SLCityTimerCmd* radiation)
{
    PROFILE_SCOPE("SLCityInfoPanel::updateIcons");
    SLCity* c = city();
    if (!c || !status || !plateVisible(iconsPanel.get())) return;
    const SLPlayer* owner = c->getPlayer();
    float x = 0.0f, resourcesWidth = 0.0f;
    const bool own = SLPanelsFace::get().isDebugMode() || (owner && owner->isMyPlayer());
    if (own) {
        PROFILE_SCOPE("mResourcesPanel");
        if (GuiElement* r = resources.get()) {
            resourcesWidth = r->getWidth();
            // The icons start to the right of the resource figures. When those are hidden, x stays
            // 0.
            x = resourcesWidth;
            r->show();
        }
        if (GuiElement* f = industry.get()) f->setCaption(plateRounded(c->getRealWeekIndustry()));
        if (GuiElement* f = science.get()) f->setCaption(plateRounded(c->getRealWeekEducation()));
    } else if (GuiElement* r = resources.get()) {
        r->hide();
    }
    int last = -1;
    const auto add = [&](float width, const std::string& picture, const std::string& hint) {
        x = status->setIcon(++last, x, width, picture, hint, nullptr);
    };
    if (SLCityPartsFace::get().hasBuilding(cityId, "Residence")) add(18.0f, "sl_city_info_icons_CAPITAL_18x18", "IDS_Capital");
    if (own) {
        SLArmiesManager* armies = SLArmiesManager::getInstance();
        if (const SLArmy* army = armies ? armies->findArmy(SLArmyRef::garrison(cityId), false) : nullptr) {
            std::string hint;
            const std::string icon = SLHudFace::get().getArmySizeIcon(army, hint);
            if (!icon.empty()) add(18.0f, "sl_city_info_icons_" + icon, hint);
        }
        const float change = c->getFactors().DPopulation;
        // Small changes get no icon: 0.03 shows nothing, 0.2 the plus and -0.2 the minus.
        if (std::fabs(change) >= 0.05f) {
            if (change < 0.0f) add(15.0f, "sl_city_info_icons_demography_minus", "IDS_CITY_DEMOGRAPHY_MINUS");
            else add(15.0f, "sl_city_info_icons_demography_plus", "IDS_CITY_DEMOGRAPHY_PLUS");
        }
        const SLCityParts* parts = SLCityParts::getInstance();
        if (const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(cityId) : nullptr) {
            if (!stack->getSquadQueries().empty()) add(12.0f, "sl_city_info_icons_unit", "IDS_CITY_BUILD_UNIT");
            if (!stack->getBuildingQueries().empty()) add(13.0f, "sl_city_info_icons_building", "IDS_CITY_BUILD_BUILDING");
        }
        // Exactly 50 does not yet count.
        if (c->getPolitics().getDissentLevel() > 50.0f) add(11.0f, "sl_city_info_icons_angry_face", "IDS_CITY_ANGRY");
        if (c->isEpidemic()) add(12.0f, "sl_city_info_icons_skull", "IDS_CITY_SKULL");
    }
    if (const SLCityTimerCmd* timer = radiation) {
        add(18.0f, "sl_city_info_icons_radiation", "");
        // This hint holds the timer's duration, so it is a finished text and not a string key; it
        // is set on the icon just added instead of being passed to add().
        status->setIconHint(last, GetSpecString("IDS_HINT_RadiationIcon", std::to_wstring(timer->Duration), L"", L""));
    }
    // An earlier fill may have used more icons than this one. The index is -1 when none was added
    // this time.
    status->hideIcons(last);
    const float width = status->getRequiredWidth();
    if (GuiElement* bar = status->getElement()) bar->setWidth(width);
    // The panel spans the resource figures and the icons: 60 and 48 give 108. setDimension() reads
    // this width afterwards.
    if (GuiElement* panel = iconsPanel.get()) panel->setWidth(width + resourcesWidth);
}

// Builds the skill row from three sources in turn: the agent icon, the city's skill influences,
// and timers whose name starts with a known skill. Timers of the same skill and player share one
// icon.
void SLCityInfoPanel::updateSkills()
{
    PROFILE_SCOPE("SLCityInfoPanel::updateSkills");
    SLCity* c = city();
    const OIP::IAttribute* personSkills = slparams::child(SLPersonManager::gameParams(), "PersonSkills");
    if (!c || !skills || !plateVisible(skills->getElement()) || !personSkills) return;
    // Names left from the last fill would otherwise be found by findIconName() below and draw
    // timers to the wrong icon.
    skills->clearIconNames();
    float x = 0.0f;
    int last = -1;
    SLSkillInfluenceIconHint* hint = SLSkillInfluenceIconHint::getInstance();
    if (c->hasAgent(-1)) x = skills->setIcon(++last, 0.0f, 18.0f, GetSkillIconPicture(personSkills, "HireAgent"), "IDS_HINT_AgentIcon", nullptr);
    for (const SLSkillInfluence& influence : c->getSkillInfluences()) {
        x = skills->setIcon(++last, x, 18.0f, GetSkillIconPicture(personSkills, influence.name), "", hint);
        skills->setIconName(last, influence.name);
    }
    for (const SLCityTimerCmd* timer : c->getTimers()) {
        if (!timer || timer->Name.empty()) continue;
        // The skill is the part before the first underscore, or the whole name if there is none.
        // Timers "A_1" and "A_2" of player 3 both give the icon name "A_3" and share an icon,
        // while the same skill of player 4 gets its own as "A_4".
        const std::string skill = timer->Name.substr(0, timer->Name.find('_'));
        if (!slparams::child(personSkills, skill)) continue;
        const std::string name = skill + "_" + std::to_string(timer->PlayerId);
        const int i = skills->findIconName(name);
        // A match beyond the last index is a slot not used in this fill, so it counts as not found
        // and a new icon is set.
        if (i < 0 || i > last) {
            x = skills->setIcon(++last, x, 18.0f, GetSkillIconPicture(personSkills, skill), "", hint);
            skills->setIconName(last, name);
            skills->addInfluence(last, timer->Name, timer->PlayerId);
        } else {
            skills->addInfluence(i, timer->Name, timer->PlayerId);
        }
    }
    skills->hideIcons(last);
    if (GuiElement* e = skills->getElement()) e->setWidth(skills->getRequiredWidth());
}

// Takes the widest visible part as the common width and adds 37 for the bar and the whole plate.
// With a name of 80, icons of 108 and skills of 54 the width is 108 and the plate 145. With
// nothing visible the plate is 37 wide.
void SLCityInfoPanel::setDimension()
{
    PROFILE_SCOPE("SLCityInfoPanel::setDimension");
    float w = 0.0f;
    if (GuiElement* label = nameLabel.get(); plateVisible(label)) {
        label->setTop(0.0f);
        label->setWidth(nameWidth);
        w = nameWidth;
    }
    if (GuiElement* panel = iconsPanel.get(); plateVisible(panel)) {
        panel->setPosition(18.0f, 16.0f);
        w = std::max(w, panel->getWidth());
    }
    if (isSkillsBarVisible()) w = std::max(w, skills->getRequiredWidth());
    if (GuiElement* bar = nameBar.get()) bar->setWidth(w + 37.0f);
    if (GuiElement* main = getElement()) main->setWidth(w + 37.0f);
    // Stretches the icons panel to the common width. fillIcons() sets the panel's own width again
    // before the next measuring; without that, the stretched value would be read back and the
    // plate could not shrink.
    if (GuiElement* panel = iconsPanel.get()) panel->setWidth(w);
    if (GuiElement* e = skillsElement.get()) e->setWidth(w);
}
