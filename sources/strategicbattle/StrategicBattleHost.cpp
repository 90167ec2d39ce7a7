/** @file StrategicBattleHost.cpp Suspending the campaign for its battle and taking the result back. */
#include "strategicbattle/StrategicBattleHost.h"

#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "frontend/dialogs/LevelFace.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/hud/TLPersAbilPanel.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/GameSave.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/UnitTechnology.h"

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

/**
 * The front end's view of the campaign's HUD: the boxes shown over the campaign map stand clear of
 * its middle panel, as they stand clear of the battle's. Everything else is the face installed
 * before it (the tactical level's), which also answers while the campaign's battle runs: the
 * campaign's HUD is hidden then, and its panel is not on the screen for the battle's boxes to avoid.
 */
class CampaignLevelFace : public FrontEndLevelFace {
public:
    CampaignLevelFace(const StrategicBattleHost& battles, FrontEndLevelFace& before) : host(battles), tactical(before) {}

    float strategicMiddlePanelHeight() const override
    {
        const SLMiddlePanel* panel = host.isHandingOver() ? nullptr : SLMiddlePanel::getInstance();
        if (!panel) return -1.0f;
        // Its height as it stands: the full panel, or the bar it slides down to.
        const gui_elements::GuiElement* shown = panel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)
                                                    ? panel->getCollapsedElement()
                                                    : panel->getMainElement();
        return shown ? shown->getHeight() : -1.0f;
    }
    float strategicMessageStripHeight() const override
    {
        const gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        const gui_elements::GuiElement* strip = registry ? registry->getElement("sl_mb_panel") : nullptr;
        return strip ? strip->getHeight() : 0.0f;
    }

    bool localPlayerRunByAI() const override { return tactical.localPlayerRunByAI(); }
    float tacticalMiddlePanelHeight() const override { return tactical.tacticalMiddlePanelHeight(); }
    void toggleTacticalRightPanel() override { tactical.toggleTacticalRightPanel(); }
    void setTacticalSceneDrawsInterface(bool on) override { tactical.setTacticalSceneDrawsInterface(on); }
    void setTacticalFog(bool on) override { tactical.setTacticalFog(on); }
    FrontEndLevelFace& before() const { return tactical; }

private:
    const StrategicBattleHost& host;
    FrontEndLevelFace& tactical;
};

namespace {

void logLoad(const std::string& level, const std::string& text) { OCC::LogStream::writeLine(level, "StrategicBattleHost::loadBattle: " + text); }

/// A save that names a difficulty loads into a campaign played at that difficulty alone: its prices were fixed at the start.
bool sameDifficulty(const StrategicSession::ImageHead& head, const StrategicSession& session)
{
    return head.difficulty.empty() || head.difficulty == session.getDifficulty();
}

}  // namespace

StrategicBattleHost::StrategicBattleHost(CBrenmoor& a) : app(a), levelFace(std::make_unique<CampaignLevelFace>(*this, CurrentLevelFace()))
{
    SetFrontEndLevelFace(levelFace.get());
    SLTacticalBattleFace::install(this);
    CampaignSaves::setCampaignBattles(this);
    app.SetStrategicBattleEnd([this] { return finishBattle(); });
    SetHudPersonAbilities([this] { return findGeneralSkills(); });
    unitenv::setTechnologyQuery([this](int playerId, const std::string& technology) { return hasTechnology(playerId, technology); });
}

bool StrategicBattleHost::hasTechnology(int playerId, const std::string& technology) const
{
    // While the campaign exists its nations fight with what their science has brought them; a side that
    // is no nation of it (a mission played meanwhile) has no science of the campaign to lack anything.
    if (!app.GetStrategicLevel()) return true;
    const CTacticLevel* level = CTacticLevel::getInstance();
    const TLPlayer* player = level ? level->getTLPlayer(playerId) : nullptr;
    if (!player || player->getStrategicId() < 0) return true;
    return SLScienceFace::get().hasTechnology(player->getStrategicId(), technology);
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
    unitenv::setTechnologyQuery(nullptr);
    if (&CurrentLevelFace() == levelFace.get()) SetFrontEndLevelFace(&levelFace->before());
    CampaignSaves::setCampaignBattles(nullptr);
    app.SetStrategicBattleEnd(nullptr);
    if (&SLTacticalBattleFace::get() == this) SLTacticalBattleFace::install(nullptr);
}

std::set<std::string> StrategicBattleHost::visibleOverlays()
{
    std::set<std::string> names;
    if (const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        for (const auto& [name, overlay] : overlays->getOverlays())
            if (overlay && overlay->isVisible()) names.insert(name);
    return names;
}

void StrategicBattleHost::hideCampaignOverlays(const std::set<std::string>& notTheCampaigns)
{
    // The campaign's panels stay made while it waits; shown over the battle they would cover it and
    // take its clicks. Whatever is on the screen when the battle starts is the campaign's, but for what
    // the caller knows to be another's (the menu and the panel a save was loaded from, which close themselves).
    campaignOverlays.clear();
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (!overlays) return;
    for (const auto& [name, overlay] : overlays->getOverlays())
        if (overlay && overlay->isVisible() && overlay != overlays->getCursorOverlay() && !notTheCampaigns.count(name))
            campaignOverlays.push_back(name);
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
    app.SetGameMode(GameMode::Mission);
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

bool StrategicBattleHost::saveBattle(const std::string& path, std::wstring& error)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    StrategicSession* session = CampaignSaves::runningCampaign();
    CBattleManager* battles = session ? session->getBattles() : nullptr;
    if (!builder || !level || level->isFinished() || !battles) {
        error = GetString("IDS_SAVE_NO_BATTLE");
        return false;
    }
    const auto campaignSections = [&](std::vector<gamesave::Section>& sections, std::wstring* why) {
        std::vector<uint8_t> image;
        std::wstring text;
        if (!session->saveImage(image, text)) {
            if (why) *why = text;
            return false;
        }
        const AttrHolder handover = AttrHolder::createObject("Handover");
        if (!battles->storeClash(handover.getObjectAttribute("Clash", true)) || !builder->storeLinks(handover.getObjectAttribute("Links", true)))
            return false;
        const std::string record = gamesave::treeToText(handover);
        sections.push_back({kCampaignSection, std::move(image)});
        sections.push_back({kHandoverSection, std::vector<uint8_t>(record.begin(), record.end())});
        return true;
    };
    return level->saveGameHosted(path, campaignSections, &error);
}

bool StrategicBattleHost::holdsCampaignBattle(const std::string& path) const
{
    // A file whose container is damaged is no battle of anybody's: the battles' own face refuses it as it is.
    std::vector<uint8_t> file;
    std::vector<gamesave::Section> sections;
    std::string why;
    if (!plat::readFile(path, file) || !gamesave::read(file.data(), file.size(), sections, why)) return false;
    return gamesave::find(sections, kCampaignSection) || gamesave::find(sections, kHandoverSection);
}

bool StrategicBattleHost::checkBattleSave(const std::vector<uint8_t>& file, CheckedBattleSave& out, std::wstring& error, std::string& why)
{
    const auto refuse = [&](const char* key, const std::string& what) {
        why = what;
        error = GetString(key);
        return false;
    };
    out = CheckedBattleSave();
    if (!gamesave::read(file.data(), file.size(), out.sections, why)) return refuse("IDS_SAVE_DAMAGED", why);
    const gamesave::Section* campaign = gamesave::find(out.sections, kCampaignSection);
    const gamesave::Section* handover = gamesave::find(out.sections, kHandoverSection);
    if (!campaign || !handover) return refuse("IDS_SAVE_DAMAGED", "lacks its campaign or its hand-over");
    if (!CTacticLevel::checkGameSave(out.sections, why)) return refuse("IDS_SAVE_DAMAGED", why);
    const AttrHolder record = gamesave::textToTree(handover->bytes);
    out.clash = record ? record.getObjectAttribute("Clash", false) : AttrHolder();
    out.links = record ? record.getObjectAttribute("Links", false) : AttrHolder();
    if (!out.clash || !out.links) return refuse("IDS_SAVE_DAMAGED", "holds a damaged hand-over");
    if (!StrategicSession::checkImage(campaign->bytes, out.head, error)) {
        why = "holds a campaign that cannot load";
        return false;
    }
    const gamesave::Section* level = gamesave::find(out.sections, "level");
    const AttrHolder levelTree = level ? gamesave::textToTree(level->bytes) : AttrHolder();
    out.mapName = Attr::getStringValue(levelTree.getStringAttribute("LevelName", false), "");
    error.clear();
    why.clear();
    return true;
}

bool StrategicBattleHost::loadBattle(const std::string& path, std::wstring& error)
{
    const auto refuse = [&](const char* key, const std::string& why) {
        logLoad("WARNING", "\"" + path + "\" " + why + "; nothing is loaded");
        error = GetString(key);
        return false;
    };
    // The whole file is checked before the battle, its squads or the campaign change.
    std::vector<uint8_t> file;
    if (!plat::readFile(path, file)) return refuse("IDS_SAVE_UNREADABLE", "cannot be read");
    CheckedBattleSave checked;
    std::string why;
    if (!checkBattleSave(file, checked, error, why)) {
        logLoad("WARNING", "\"" + path + "\" " + why + "; nothing is loaded");
        return false;
    }
    const StrategicSession::ImageHead& head = checked.head;
    const gamesave::Section* campaign = gamesave::find(checked.sections, kCampaignSection);
    const AttrHolder& clash = checked.clash;
    const AttrHolder& links = checked.links;
    const std::string& mapName = checked.mapName;
    StrategicSession* session = CampaignSaves::runningCampaign();
    if (session && head.campaign != session->getCampaign().name) return refuse("IDS_SL_SAVE_OTHER_CAMPAIGN", "is a save of another campaign");
    if (session && !head.nation.empty() && head.nation != session->getCampaign().localNation)
        return refuse("IDS_SL_SAVE_OTHER_NATION", "is led by \"" + head.nation + "\"");
    if (session && !sameDifficulty(head, *session)) return refuse("IDS_SL_SAVE_OTHER_DIFFICULTY", "is played at \"" + head.difficulty + "\"");

    const bool startedHere = session == nullptr;
    // Behind the main menu all that shows is the front end's: the campaign started for the load brings its own.
    // Over a campaign the dialogs open one over another (the save's panel over the in-game menu) are the front
    // end's, which close themselves once the load is done.
    std::set<std::string> frontEnd;
    if (app.IsMainMenuVisible()) frontEnd = visibleOverlays();
    else if (const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) {
        std::set<const gui_elements::Overlay*> dialogs;
        for (const gui_elements::Overlay* modal = overlays->getModalOverlay(); modal && dialogs.insert(modal).second;)
            modal = modal->getPreviousModal();
        for (const auto& [name, overlay] : overlays->getOverlays())
            if (dialogs.count(overlay)) frontEnd.insert(name);
    }
    // The battle fought now gives way, for the campaign's armies it fights with are loaded anew. Some damage shows
    // only as the campaign's parts load, once it is gone: it is saved first as the player would save it, and
    // loaded again if the save does not load, so a load that fails leaves the player the battle he had.
    std::string held;
    if (builder) {
        held = path + ".held";
        std::wstring unsaved;
        if (!saveBattle(held, unsaved)) {
            logLoad("WARNING", "the battle fought now cannot be kept (" + plat::wideToUtf8(unsaved) + "); a load that fails ends it");
            plat::deleteFile(held);
            held.clear();
        }
        builder.reset();
        handingOver = false;
        if (CBattleManager* battles = session->getBattles()) battles->setState(CBattleManager::Idle);
        app.ResumeStrategicLevel();
        showCampaignOverlays();
    }
    std::string chosen;
    if (startedHere) {
        session = CampaignSaves::startCampaign(head.campaign, head.nation, head.difficulty, chosen, error);
        if (!session) return false;
    }
    const bool loaded = session->loadImage(campaign->bytes, path, error);
    if (startedHere) CampaignSaves::endCampaignStart(loaded, head.difficulty, chosen);
    if (!held.empty()) {
        // Its own save: no battle runs now, so none is held again.
        std::wstring unused;
        const bool back = !loaded && loadBattle(held, unused);
        if (!loaded) {
            logLoad(back ? "WARNING" : "ERROR", "\"" + path + "\" does not load; the battle fought before " +
                                                    (back ? "goes on" : "could not be put back"));
        }
        plat::deleteFile(held);
    }
    if (!loaded) return false;
    CBattleManager* battles = session->getBattles();
    if (!battles || !battles->resumeClash(clash, why)) {
        logLoad("WARNING", "\"" + path + "\": the battle cannot be set up again (" + why + "); the campaign goes on loaded");
        if (battles) battles->dropResumedClash();
        return true;
    }
    if (!resumeBattle(path, mapName, links, frontEnd)) battles->dropResumedClash();
    return true;
}

bool StrategicBattleHost::resumeBattle(const std::string& path, const std::string& mapName, const AttrHolder& links,
                                       const std::set<std::string>& frontEnd)
{
    CBattleManager* battles = CBattleManager::getInstance();
    app.SetGameMode(GameMode::Mission);
    hideCampaignOverlays(frontEnd);
    handingOver = true;
    std::wstring error;
    CTacticLevel* level = app.StartTacticLevel(mapName, false) ? CTacticLevel::getInstance() : nullptr;
    if (!level || !level->loadGame(path, &error)) {
        logLoad("WARNING", "\"" + path + "\": the battle does not load on \"" + mapName + "\"; the campaign goes on loaded");
        backToCampaign();
        return false;
    }
    builder = std::make_unique<StrategicBattleBuilder>(battles->getInterModuleData());
    std::string why;
    if (!builder->resume(*level, links, why)) {
        logLoad("WARNING", "\"" + path + "\": the battle is not bound to its armies (" + why + "); the campaign goes on loaded");
        backToCampaign();
        return false;
    }
    // As a battle handed over: it runs at once (a load's level starts paused, as a mission's does).
    app.setPause(false);
    return true;
}

void InstallStrategicBattles(CBrenmoor& app)
{
    // Made once with the program and kept for its whole run, as the shell it serves.
    static StrategicBattleHost* host = nullptr;
    if (!host) host = new StrategicBattleHost(app);
}
