/** @file StrategicBattleHost.cpp Suspending the campaign for its battle and taking the result back. */
#include "strategicbattle/StrategicBattleHost.h"

#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "app/CBrenmoor.h"
#include "core/diag/LogStream.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/hud/TLPersAbilPanel.h"
#include "tacticlevel/level/CTacticLevel.h"

/**
 * The skills of the general who leads the local player's side in the battle the manager holds. The
 * person is looked up at each question: one who left the game meanwhile has no skill to use.
 */
class BattleGeneralSkills : public PersonAbilitiesFace {
public:
    explicit BattleGeneralSkills(int person) : personId(person) {}

    bool hasSkill(const std::string& skill) const override
    {
        const SLPersonAbilities* abilities = general();
        return abilities && abilities->hasSkill(skill);
    }
    bool isSkillEnabled(const std::string& skill) const override
    {
        const SLPersonAbilities* abilities = general();
        return abilities && abilities->isSkillEnabled(skill);
    }
    bool isSkillUsableInBattle(const std::string& skill) const override
    {
        const SLPersonAbilities* abilities = general();
        return abilities && abilities->isTacticalSkillEnabled(skill);
    }
    void selectSkillInBattle(const std::string& skill) override
    {
        if (SLPersonAbilities* abilities = general()) abilities->selectTacticalSkill(skill);
    }
    int getPersonId() const { return personId; }

private:
    SLPersonAbilities* general() const
    {
        const SLPersonManager* persons = SLPersonManager::getInstance();
        SLPerson* person = persons && personId >= 0 ? persons->getPerson(personId) : nullptr;
        return person && person->isInGame() ? &person->getAbilities() : nullptr;
    }

    int personId;
};

StrategicBattleHost::StrategicBattleHost(CBrenmoor& a) : app(a)
{
    SLTacticalBattleFace::install(this);
    app.SetStrategicBattleEnd([this] { return finishBattle(); });
    SetHudPersonAbilities([this] { return findGeneralSkills(); });
}

PersonAbilitiesFace* StrategicBattleHost::findGeneralSkills()
{
    // Only the battle handed over from the campaign has a general; a mission played meanwhile has none.
    const CBattleManager* battles = handingOver ? CBattleManager::getInstance() : nullptr;
    const int person = battles ? battles->getMyPerson() : -1;
    if (person < 0) return nullptr;
    if (!generalSkills || generalSkills->getPersonId() != person) generalSkills = std::make_unique<BattleGeneralSkills>(person);
    return generalSkills.get();
}

StrategicBattleHost::~StrategicBattleHost()
{
    SetHudPersonAbilities(nullptr);
    app.SetStrategicBattleEnd(nullptr);
    if (&SLTacticalBattleFace::get() == this) SLTacticalBattleFace::install(nullptr);
}

void StrategicBattleHost::hideCampaignOverlays()
{
    // The campaign's panels stay made while it waits; shown over the battle they would cover it and
    // take its clicks. Whatever is on the screen when the battle starts is the campaign's.
    campaignOverlays.clear();
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (!overlays) return;
    for (const auto& [name, overlay] : overlays->getOverlays())
        if (overlay && overlay->isVisible() && overlay != overlays->getCursorOverlay()) campaignOverlays.push_back(name);
    for (const std::string& name : campaignOverlays)
        if (gui_elements::Overlay* overlay = overlays->getOverlay(name)) overlay->hide();
}

void StrategicBattleHost::showCampaignOverlays()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    for (const std::string& name : campaignOverlays)
        if (gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(name) : nullptr) overlay->show();
    campaignOverlays.clear();
}

void StrategicBattleHost::backToCampaign()
{
    builder.reset();
    handingOver = false;
    app.ResumeStrategicLevel();
    showCampaignOverlays();
}

bool StrategicBattleHost::startBattle(const std::string& mapName, const AttrHolder& interModuleData)
{
    if (!app.GetStrategicLevel() || builder) return false;
    // The battle is a mission while it lasts: the tactical level plays it as one.
    app.SetGameMode(2);
    hideCampaignOverlays();
    // The battle's HUD is made while its map loads, and asks for the general then.
    handingOver = true;
    if (!app.StartTacticLevel(mapName, false)) {
        OCC::LogStream::writeLine("WARNING", "StrategicBattleHost: the map \"" + mapName + "\" does not start");
        backToCampaign();
        return false;
    }
    CTacticLevel* level = CTacticLevel::getInstance();
    builder = std::make_unique<StrategicBattleBuilder>(interModuleData);
    std::string why;
    if (!level || !builder->build(*level, why)) {
        OCC::LogStream::writeLine("WARNING", "StrategicBattleHost: no battle on \"" + mapName + "\": " + why);
        backToCampaign();
        return false;
    }
    // A mission waits paused for its briefing; a campaign's battle has none and runs at once into its
    // deployment (a paused level never reaches the end of its fade-in, so it never deploys).
    app.setPause(false);
    return true;
}

bool StrategicBattleHost::finishBattle()
{
    if (!builder) return false;
    if (CTacticLevel* level = CTacticLevel::getInstance()) builder->writeBack(*level);
    backToCampaign();
    if (CBattleManager* battles = CBattleManager::getInstance()) battles->readResults();
    return true;
}

void InstallStrategicBattles(CBrenmoor& app)
{
    // Made once with the program and kept for its whole run, as the shell it serves.
    static StrategicBattleHost* host = nullptr;
    if (!host) host = new StrategicBattleHost(app);
}
