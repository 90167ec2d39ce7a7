/** @file SLPersonInfo.cpp Filling the person plate's two icon rows, and the skill icons' hint. */
#include "StrategicLevel/gui/person/SLPersonInfo.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/city/SLCityInfoPanel.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/OIPAttribute.h"
#include "core/text/ArgStringTable.h"
#include "gui/GuiContainer.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "platform/Text.h"

using gui_elements::GuiElement;

namespace {

// Keeps a small plate over a person on the map, with a row of status icons above a row of skill
// icons, and builds the hint for skill icons on person and city plates. update decides whether the
// plate shows, then refills both rows from the person's present state; icons are reused by index
// and the surplus ones hidden. The hint works backwards from an icon's element name to its plate,
// icon record and skill. The plate names made in the constructor and the icon names set in
// fillSkillIcons must therefore keep the form the hint parses.
constexpr float kPlateIcon = 18.0f;

// Null for a name that is not in PersonSkills; fillSkillIcons relies on this to tell skill timers
// from other timers.
const OIP::IAttribute* plateSkillNode(const std::string& skill)
{
    return slparams::child(slparams::child(SLPersonManager::gameParams(), "PersonSkills"), skill);
}

/// The skill's small picture: its "SmallIcon" among the plates' icons, else its "Icon" among the skills' pictures.
std::string plateSkillPicture(const OIP::IAttribute* node)
{
    const std::string small = slparams::getString(node, "SmallIcon");
    return small.empty() ? "sl_person_skills_icons_" + slparams::getString(node, "Icon") : "sl_city_info_icons_" + small;
}

// A record with empty markup counts as missing, so the callers move on to a more general text.
bool hasHintRecord(const std::string& key)
{
    const ArgStringTable* records = ArgStringTable::getInstance();
    return records && !records->findRecord(key).markup.text().empty();
}

/// A city keeps no pointer to its plate: the plate is the info-panel manager's city plate of that city.
SLCityInfoPanel* cityPlate(int cityId)
{
    // Searches the plates of the city kind one by one and compares ids; null when the manager is
    // missing or the city has no plate.
    const SLFishInfoPanelManager* panels = SLFishInfoPanelManager::getInstance();
    if (!panels) return nullptr;
    for (const std::unique_ptr<SLFishInfoPanel>& panel : panels->getPanels(SLFishInfoPanel::KindCity))
        if (auto* plate = dynamic_cast<SLCityInfoPanel*>(panel.get()); plate && plate->getCityId() == cityId) return plate;
    return nullptr;
}

}  // namespace

// ---- the skill icons' records ----


// ---- the hint ----

GuiElement* SLSkillInfluenceIconHint::getToolTipElement(GuiElement* element)
{
    if (!element) return nullptr;
    const std::string& name = element->getName();
    const int index = slgui::indexAfterLastUnderscore(name);
    static const std::string cityPrefix = "info_city_skills_icons_bar_";
    static const std::string personPrefix = "sl_person_info_panel_";
    // The object the icon's timers belong to, the row that holds the icon, and the hint records' prefix.
    const SLGameObject* object = nullptr;
    SLSkillIconsBar* bar = nullptr;
    std::string prefix;
    const SLSkillIconRecord* record = nullptr;
    if (name.compare(0, cityPrefix.size(), cityPrefix) == 0) {
        const std::string rest = name.substr(cityPrefix.size());
        SLCityManager* cities = SLCityManager::getInstance();
        // The city's key is the part between the prefix and the first slash; without a slash the
        // whole rest is taken.
        SLCity* city = cities ? cities->getCity(rest.substr(0, rest.find('/'))) : nullptr;
        SLCityInfoPanel* plate = city ? cityPlate(city->getId()) : nullptr;
        bar = plate ? plate->getSkillIcons() : nullptr;
        if (!bar) return nullptr;
        object = city;
        record = bar->getRecord(index);
        prefix = "IDS_HINT_SkillInfluenceIconC_";
    } else if (name.compare(0, personPrefix.size(), personPrefix) == 0) {
        const std::string rest = name.substr(personPrefix.size());
        SLPersonManager* persons = SLPersonManager::getInstance();
        // The person's key is cut out the same way: a name starting with
        // sl_person_info_panel_K/skills_bar gives K. This matches the plate name built in the
        // constructor and the row name built in create.
        SLPerson* person = persons ? persons->getPersonByName(rest.substr(0, rest.find('/'))) : nullptr;
        auto* plate = person ? dynamic_cast<SLPersonInfo*>(person->getInfoPanel()) : nullptr;
        bar = plate ? plate->getSkillIcons() : nullptr;
        if (!bar) return nullptr;
        object = person;
        record = bar->getRecord(index);
        prefix = "IDS_HINT_SkillInfluenceIconP";
        if (record) {
            const SLPlayer* owner = person->getPlayer();
            // The letters tell who applied the skill. A number equal to the owner's id asks for
            // the A text; another's skill on my person asks for TH and then T; in the remaining
            // cases, a person without an owner included, T is tried. A letter is added only when
            // its record exists, so the plain P prefix is the last resort.
            if (owner && record->number == owner->getId()) {
                if (hasHintRecord(prefix + "A_" + record->skillKey)) prefix += "A";
            } else if (owner && owner->isMyPlayer()) {
                if (hasHintRecord(prefix + "TH_" + record->skillKey)) prefix += "TH";
                else if (hasHintRecord(prefix + "T_" + record->skillKey)) prefix += "T";
            } else if (hasHintRecord(prefix + "T_" + record->skillKey)) {
                prefix += "T";
            }
        }
        // The underscore is added after the choice because the tests above append their own: an A
        // match ends as IDS_HINT_SkillInfluenceIconPA_.
        prefix += "_";
    } else {
        return nullptr;
    }
    const std::string iconName = bar->getIconName(index);
    // Only the part before the first underscore names the skill, so an icon named Heal_3 leads to
    // Heal; a name without an underscore is used whole.
    const std::string skill = iconName.substr(0, iconName.find('_'));
    const OIP::IAttribute* node = plateSkillNode(skill);
    if (!node) return nullptr;
    GuiElement* panel = slgui::element("sl_hyper_text_hint_panel");
    auto* view = dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element("sl_hyper_text_hint_ht"));
    if (!panel || !view) return nullptr;
    // The view is shared with the person window's skill hint, so the earlier text and size have to
    // go first.
    view->clear();
    view->setDimensions(300.0f, 300.0f);
    panel->setWidth(302.0f);
    const std::string hintKey = prefix + skill;
    const Colour white{1, 1, 1, 1};
    // Without a record of its own for this kind of icon, the hint falls back to the general
    // description of the skill.
    if (!hasHintRecord(hintKey)) {
        FillSkillHint(skill, *view, false, true, white);
    } else {
        const ArgStringTable* records = ArgStringTable::getInstance();
        const ArgStringRecord& r = records->findRecord(hintKey);
        FillHyperTextFromRecord(*view, r.markup, r.attributes, true, white);
        // A missing record gives an empty list, and only the skill's own text is shown.
        for (const std::string& influence : record ? record->influences : std::vector<std::string>()) {
            // An influence reads as timer name, dot, player: Heal.3 means timer Heal of player 3.
            // Entries without a dot are passed over.
            const size_t dot = influence.find('.');
            if (dot == std::string::npos) continue;
            const std::string timerName = influence.substr(0, dot);
            // The underscore is put in front because the helper reads the number after the last
            // one: 3 becomes _3 and gives 3.
            const int player = slgui::indexAfterLastUnderscore("_" + influence.substr(dot + 1));
            const auto* timer = dynamic_cast<const SLTimerCmd*>(object->findTimer(timerName, player));
            // A timer that is no longer on the object, or is of another type, adds nothing to the
            // hint.
            if (!timer) continue;
            const std::string second = prefix + timer->Name;
            // A timer named like the skill would bring the same record a second time, so only a
            // differently named one adds its text.
            if (second != hintKey) {
                const ArgStringRecord& more = records->findRecord(second);
                FillHyperTextFromRecord(*view, more.markup, more.attributes, true, white);
            }
            // Written in the name and value form of the pairs: a Duration of 5 becomes Duration,5.
            // It follows the timer's record so that the widgets it fills are already there.
            SetHyperTextPairs(*view, "Duration," + std::to_string(timer->Duration));
            // A skill's script may give the timer its own words for the hint (a wide one comes as UTF-8).
            if (timer->ScriptParams.isTable()) {
                const LuaPlus::LuaObject plain = timer->ScriptParams["hint_params"], wide = timer->ScriptParams["hint_params_w"];
                if (plain.isString()) SetHyperTextPairs(*view, plain.getString());
                if (wide.isString()) SetHyperTextPairsW(*view, plat::utf8ToWide(wide.getString()));
            }
        }
        // Set after the loop, when the texts of the timers are in the view as well.
        SetHyperTextPairs(*view, slparams::getString(node, "Params"));
    }
    // The layout has to run before contentHeight is read for the two heights below.
    view->updateLayout(false);
    view->setHeight(view->contentHeight);
    panel->setHeight(view->contentHeight - 20.0f);
    return panel;
}

// ---- the plate ----

SLPersonInfo::SLPersonInfo(const SLPerson* p)
    : SLFishInfoPanel("sl_person_info_panel_" + (p ? p->getKey() : std::string()), "sl_person_info_panel_tmpl", kOverlay),
      personId(p ? p->getId() : -1)
{
    slgui::showOverlay(kOverlay, true);
    if (personId >= 0) SLFishInfoPanel::show();
}

// Both rows are released in this body, before the base class's destructor runs.
SLPersonInfo::~SLPersonInfo()
{
    status.reset();
    skills.reset();
}

SLPerson* SLPersonInfo::person() const { return FindPerson(personId); }

// The base has to create the plate element first, since the rows are named after it and become its
// children.
void SLPersonInfo::create()
{
    SLFishInfoPanel::create();
    GuiElement* plate = getElement();
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(plate);
    // An existing status row means the rows were already built, so a repeated call adds no second
    // pair. A plate that is no container gets no rows, which is why the fill methods test them for
    // null.
    if (!box || status) return;
    // Two rows of 18-pixel icons, the skills under the status.
    plate->setHeight(40.0f);
    status = std::make_unique<SLStatusIconsBar>(plate->getName() + "/icons_bar", "sl_person_info_icon_tmpl");
    if (GuiElement* row = status->getElement()) {
        // The width starts at 0 and is set by layoutRows once icons are in the row.
        row->setDimensions(0.0f, kPlateIcon);
        row->setPosition(2.0f, 2.0f);
        box->addChild(row);
    }
    skills = std::make_unique<SLSkillIconsBar>(plate->getName() + "/skills_bar", "sl_person_info_skill_icon_tmpl");
    if (GuiElement* row = skills->getElement()) {
        row->setDimensions(0.0f, kPlateIcon);
        row->setPosition(2.0f, 20.0f);
        box->addChild(row);
    }
}

// Keeps a plate made without a person hidden, whoever asks for it.
void SLPersonInfo::show()
{
    if (personId >= 0) SLFishInfoPanel::show();
}

// The plate hangs 140 units above the person's figure on the second axis, so a figure at (10, 0,
// 5) puts it at (10, 140, 5). Without a figure, or while the plate is not wanted, it stays where
// it was.
void SLPersonInfo::updatePosition()
{
    const SLPerson* p = person();
    GuiElement* plate = getElement();
    if (!p || !plate || !isWanted() || !p->getFish()) return;
    placeAtWorldPoint(p->getFish()->getPosition() + Vector3(0.0f, 140.0f, 0.0f));
}

// The plate shows only for a person that has a player, is visible to my player, and is under the
// cursor or first in the selection. The icons are refilled after that decision, so a hidden plate
// costs no filling.
void SLPersonInfo::update()
{
    SLPerson* p = person();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    const bool underCursor = p && SLPersonPagesFace::get().getPersonUnderCursor() == personId;
    const bool selected = p && SLHudFace::get().getFirstSelectedPerson() == personId;
    if (p && p->getPlayer() && p->isVisibleForPlayer(me, false) && (underCursor || selected)) show();
    else hide();
    GuiElement* plate = getElement();
    if (!p || !plate || !plate->isVisible() || !p->isInGame()) return;
    fillSkillIcons();
    fillStatusIcons();
}

// Each status that holds takes the next free index, so the icons stand without gaps whichever
// statuses are missing.
void SLPersonInfo::fillStatusIcons()
{
    SLPerson* p = person();
    if (!status || !status->getElement() || !status->getElement()->isVisible() || !p || !p->isInGame()) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int me = players ? players->getMyPlayerId() : -1;
    const SLPlayer* owner = p->getPlayer();
    int next = 0;
    float x = 0.0f;
    // Index and position advance together: setIcon returns the x at which the following icon
    // starts.
    const auto add = [&](const std::string& picture, const std::string& hint) { x = status->setIcon(next++, x, kPlateIcon, picture, hint, nullptr); };
    if (owner && !owner->isNeutral() && p->isMainPerson()) add("sl_city_info_icons_CAPITAL_18x18", "IDS_HINT_MainPersonIcon");
    if (p->isSeaMode()) add("sl_city_info_icons_SeaMode_18x18", "IDS_HINT_SeaModeIcon");
    if (const SLArmy* army = GetPersonArmy(*p)) {
        std::string hint;
        const std::string icon = SLHudFace::get().getArmySizeIcon(army, hint);
        // An empty icon name means there is no size to show, and no index is used up.
        if (!icon.empty()) add("sl_city_info_icons_" + icon, hint);
    }
    const bool aiOn = players && players->isMyPlayerAIEnabled();
    // Guard mode is shown for my own persons, or for anyone's while the AI plays for my player.
    if (p->hasFlag(SLPerson::FlagGuard) && ((owner && owner->getId() == me) || aiOn))
        add("sl_city_info_icons_GuardMode_18x18", "IDS_HINT_PersonGuardModeIcon");
    if (p->hasFlag(SLPerson::FlagFortBuilding)) add("sl_city_info_icons_FortMode_18x18", "IDS_HINT_FortModeIcon");
    // The flag alone is not enough: the watch timer must be my player's, so another player's watch
    // is not shown.
    if (p->hasFlag(SLPerson::FlagWatch) && p->findTimer("WatchMode", me)) add("sl_city_info_icons_Eye_18x18", "IDS_HINT_WatchModeIcon");
    // next is one past the last icon used: two icons leave it at 2 and keep indexes up to 1, and
    // none gives -1.
    status->hideIcons(next - 1);
    layoutRows();
}

// The icons come in a fixed order: influences, then running skill timers, then immunity. The index
// is raised before each use, so at the end it names the last icon filled.
void SLPersonInfo::fillSkillIcons()
{
    SLPerson* p = person();
    if (!skills || !skills->getElement() || !skills->getElement()->isVisible() || !p) return;
    // Without the skill table no picture can be found, and the row is left as it was.
    if (!slparams::child(SLPersonManager::gameParams(), "PersonSkills")) return;
    int index = -1;
    float x = 0.0f;
    SLSkillInfluenceIconHint* hint = SLSkillInfluenceIconHint::getInstance();
    // The skills acting on the person first, each with the player who applied it (the hint tells its own from another's).
    for (const SLSkillInfluence& influence : p->getSkillInfluences()) {
        ++index;
        x = skills->setIcon(index, x, kPlateIcon, plateSkillPicture(plateSkillNode(influence.name)), "", hint);
        // The hint reads this name back through getIconName to find the skill, so it must be set
        // for every icon that carries the hint listener.
        skills->setIconName(index, influence.name);
        skills->setSkill(index, influence.name, influence.firstKey);
    }
    // A person without a process block skips the loop. Processes that are no person timers, or
    // whose name is no skill, take no index.
    if (SLDailyProcesses* block = p->getDailyProcesses().getBlock())
        for (AbstractCommand* process : block->getProcesses()) {
            auto* timer = dynamic_cast<SLPersonTimerCmd*>(process);
            const OIP::IAttribute* node = timer ? plateSkillNode(timer->Name) : nullptr;
            if (!node) continue;
            ++index;
            x = skills->setIcon(index, x, kPlateIcon, plateSkillPicture(node), "", hint);
            skills->setIconName(index, timer->Name);
            // The timer's name and player go with the icon, the two things the hint needs to find
            // the timer again.
            skills->addInfluence(index, timer->Name, timer->PlayerId);
        }
    // Immunity has a ready text key and no hint listener, so it needs neither an icon name nor a
    // skill record.
    if (p->hasFlag(SLPerson::FlagImmunity)) {
        ++index;
        x = skills->setIcon(index, x, kPlateIcon, "sl_person_skills_icons_DiplomaticImmunity", "IDS_HINT_DiplomaticImmunity", nullptr);
    }
    // Hides what an earlier, longer filling left over: two influences, one timer and immunity end
    // at index 3, and an empty row at -1.
    skills->hideIcons(index);
    if (getElement() && getElement()->isVisible()) layoutRows();
}

// Both fill methods end here because the rows' widths depend on the icons just set; a hidden plate
// is left alone until it is filled again.
void SLPersonInfo::layoutRows()
{
    GuiElement* plate = getElement();
    if (!plate || !plate->isVisible()) return;
    if (status && status->getElement()) status->getElement()->setWidth(status->getRequiredWidth());
    if (skills && skills->getElement()) skills->getElement()->setWidth(skills->getRequiredWidth());
}
