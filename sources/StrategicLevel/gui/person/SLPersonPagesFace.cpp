/** @file SLPersonPagesFace.cpp The installed person-pages face and the null object that stands in for it. */
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"

#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "gui/game/SLQuestManager.h"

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

bool SLNullPersonPagesFace::isTutorialStepAllowed(const std::string& param) const
{
    record.add("isTutorialStepAllowed " + param);
    return true;
}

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

int SLNullPersonPagesFace::getPersonUnderCursor() const
{
    record.add("getPersonUnderCursor");
    return -1;
}

// ---- the HUD's answers ----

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

bool SLHudPersonPagesFace::isTutorialStepAllowed(const std::string& param) const
{
    SLNullPersonPagesFace::isTutorialStepAllowed(param);
    return isTutorialMode() && SLPanelsFace::get().isActiveQuestParamSet(param);
}

namespace {
SLHudPersonPagesFace::HintBuilder g_professionHint = nullptr;
}

void SLHudPersonPagesFace::setProfessionHintBuilder(HintBuilder builder) { g_professionHint = builder; }

gui_elements::GuiElement* SLHudPersonPagesFace::showProfessionHint(const std::string& profession)
{
    SLNullPersonPagesFace::showProfessionHint(profession);
    return g_professionHint ? g_professionHint(profession) : nullptr;
}

bool SLHudPersonPagesFace::isDebugMode() const { return SLPanelsFace::get().isDebugMode(); }
