/** @file SLPersonPagesFace.cpp The installed person-pages face and the null object that stands in for it. */
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"

#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/panels/SLPersonFastSelectionGUI.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "gui/game/SLQuestManager.h"

#include <algorithm>

SL_DEFINE_FACE_SLOT(SLPersonPagesFace, SLNullPersonPagesFace)

std::vector<SLSquad*> SLNullPersonPagesFace::collectSquadsInReach(const SLPerson& person) const
{
    record.add("collectSquadsInReach " + std::to_string(person.getId()));
    return {};
}

void SLNullPersonPagesFace::resetAlerts(const SLPerson& person) { record.add("resetAlerts " + std::to_string(person.getId())); }

bool SLNullPersonPagesFace::isTutorialMode() const
{
    record.add("isTutorialMode");
    return false;
}

void SLNullPersonPagesFace::onGuiElementUsed(const std::string& name) { record.add("onGuiElementUsed " + name); }

// Answers yes, while the HUD's version answers no outside the tutorial. Callers should therefore
// ask for the tutorial mode first, as the skill chooser does.
bool SLNullPersonPagesFace::isTutorialStepAllowed(const std::string& param) const
{
    record.add("isTutorialStepAllowed " + param);
    return true;
}

// Leaves the caller's percent untouched, so the value may be used only after a true result.
bool SLNullPersonPagesFace::getFortificationProgress(const SLPerson& person, float&) const
{
    record.add("getFortificationProgress " + std::to_string(person.getId()));
    return false;
}

gui_elements::GuiElement* SLNullPersonPagesFace::showProfessionHint(const std::string& profession)
{
    record.add("showProfessionHint " + profession);
    return nullptr;
}

bool SLNullPersonPagesFace::isDebugMode() const
{
    record.add("isDebugMode");
    return false;
}

// Person ids are logged and returned as plain numbers; -1 stands for no person.
int SLNullPersonPagesFace::getPersonUnderCursor() const
{
    record.add("getPersonUnderCursor");
    return -1;
}

// ---- the HUD's answers ----

std::vector<SLSquad*> SLHudPersonPagesFace::collectSquadsInReach(const SLPerson& person) const
{
    // Called for the record alone; the empty list it returns is dropped.
    SLNullPersonPagesFace::collectSquadsInReach(person);
    return SLHudFace::get().collectSquadsInReachOfPerson(person.getId());
}

// The portraits bar may not exist yet or any more, in which case there is no flash to stop.
void SLHudPersonPagesFace::resetAlerts(const SLPerson& person)
{
    SLNullPersonPagesFace::resetAlerts(person);
    // The portrait's alert is its flash: the player has now seen what the person can learn.
    if (SLPersonFastSelectionGUI* portraits = SLPersonFastSelectionGUI::getInstance())
        portraits->stopPersonFlash(&person);
}

// Works from the city in whose zone the person stands. It doesn't check that the person is
// building there, which is left to the caller.
bool SLHudPersonPagesFace::getFortificationProgress(const SLPerson& person, float& percent) const
{
    SLNullPersonPagesFace::getFortificationProgress(person, percent);
    const int city = person.getZoneCityId();
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    // The range test has to come before the fortification query, because a person outside any zone
    // may yield a negative city id.
    if (city < 0 || city >= SLCityFace::get().getCityCount() || !forts.hasFortification(city)) return false;
    // With 20 days in total and 5 left the result is 100 * (1 - 5/20) = 75. With 30 left of 20 the
    // formula gives -50, which the clamp turns into 0.
    const int total = forts.getTotalDays(city), left = forts.getDaysLeft(city);
    // A fortification without a construction time has no progress to show, and the division below
    // needs a total above zero.
    if (total <= 0) return false;
    // No days left (or none counting any more) is a finished building.
    percent = left <= 0 ? 100.0f : std::min(std::max(100.0f * (1.0f - float(left) / float(total)), 0.0f), 100.0f);
    return true;
}

int SLHudPersonPagesFace::getPersonUnderCursor() const
{
    SLNullPersonPagesFace::getPersonUnderCursor();
    return SLHudFace::get().getPersonUnderCursor();
}

// Without a quest manager there is no tutorial.
bool SLHudPersonPagesFace::isTutorialMode() const
{
    const SLQuestManager* quests = SLQuestManager::getInstance();
    return quests && quests->isTutorialMode();
}

void SLHudPersonPagesFace::onGuiElementUsed(const std::string& name)
{
    SLNullPersonPagesFace::onGuiElementUsed(name);
    if (SLQuestManager* quests = SLQuestManager::getInstance()) quests->onGuiElementUsed(name);
}

// Both conditions must hold: a set parameter counts for nothing once the tutorial mode is off.
bool SLHudPersonPagesFace::isTutorialStepAllowed(const std::string& param) const
{
    SLNullPersonPagesFace::isTutorialStepAllowed(param);
    return isTutorialMode() && SLPanelsFace::get().isActiveQuestParamSet(param);
}

namespace {
// Shared by all HUD faces and independent of their lifetime, so a builder set once also serves a
// HUD made later.
SLHudPersonPagesFace::HintBuilder g_professionHint = nullptr;
}

// The last builder handed in replaces the earlier one, and null takes it away.
void SLHudPersonPagesFace::setProfessionHintBuilder(HintBuilder builder) { g_professionHint = builder; }

// The caller has to accept null, which it gets when no builder is set.
gui_elements::GuiElement* SLHudPersonPagesFace::showProfessionHint(const std::string& profession)
{
    SLNullPersonPagesFace::showProfessionHint(profession);
    return g_professionHint ? g_professionHint(profession) : nullptr;
}

bool SLHudPersonPagesFace::isDebugMode() const { return SLPanelsFace::get().isDebugMode(); }
