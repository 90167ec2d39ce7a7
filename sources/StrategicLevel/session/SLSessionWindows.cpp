/** @file SLSessionWindows.cpp The shell behind the strategic windows, the defeat window's opening, and the windows made. */
#include "StrategicLevel/session/SLSessionWindows.h"

#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLControlWorld.h"
#include "StrategicLevel/control/SLSkillTargetStates.h"
#include "StrategicLevel/control/SLInterfaceHelpers.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/gui/panels/SLBuyPerson.h"

#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/person/SLCaptivePersonsGUI.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/windows/SLPlayerDefeatGUI.h"
#include "StrategicLevel/players/windows/SLSciencePanel.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "StrategicLevel/session/SLSessionQuests.h"
#include "StrategicLevel/session/SLTokenAnimations.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "platform/Clock.h"
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/attr/Attr.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/OverlayManager.h"

namespace {

/// The message log's kind with the crossed swords: deaths, fallen nations, captures and risings.
constexpr int kNationFellMessageType = 6;

/**
 * A hyper-text box of the small template filled in white from the argument record `key`. A script
 * that starts with "Yes|" asks: its Yes and No read as Proceed and Close; any other box has one OK.
 * Null when the front end shows no boxes.
 */
gui_elements::HyperTextGuiElement* ShowRecordBox(const std::string& key, const std::wstring& caption, const std::string& script)
{
    const bool asks = script.rfind("Yes|", 0) == 0;
    gui_elements::HyperTextGuiElement* text =
        ShowFrontEndMsgBoxHT(L"", L"", 1, asks ? 1 : 0, caption, script, asks ? "IDS_PROCEED,IDS_CLOSE" : "");
    if (!text) return nullptr;
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = records->findRecord(key);
        FillHyperTextFromRecord(*text, record.markup, record.attributes, true, Colour(1, 1, 1, 1));
    }
    return text;
}

/// The game's shell with its game messages; the main bar and the middle panel are recorded until they exist.
class SessionShell : public SLNullShell {
public:
    void addGameMessage(int kind, const std::string& key, const std::wstring& nation, const std::wstring& tech) override
    {
        SLNullShell::addGameMessage(kind, key, nation, tech);
        PostGameMessage(kind, key, {{"nation", nation, ""}, {"tech", tech, ""}});
    }
    void requestMainMenu() override
    {
        SLNullShell::requestMainMenu();
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->addFlag(CBrenmoor::FLAG_SHOW_MAIN_MENU);
    }
    std::string mediaString(const std::string& path) const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        if (!app || !app->GetMediaConfig()) return {};
        const Attr::AttrPath steps(path);
        return Attr::getStringValue(Attr::getStringByPath(app->GetMediaConfig(), steps, false), "");
    }
    void playVideo(const std::string& file) override
    {
        SLNullShell::playVideo(file);
        if (MediaCenter* media = MediaCenter::getInstance()) media->playVideo(file);
    }
    void playGuiSound(const std::string& name) override
    {
        SLNullShell::playGuiSound(name);
        if (MediaCenter* media = MediaCenter::getInstance()) media->playGuiSound(name, 0, 1.0f);
    }
    void playSound3D(const std::string& name, const Vector3& at) override
    {
        MediaCenter* media = MediaCenter::getInstance();
        const std::string file = media ? soundFxFile(name) : std::string();
        if (!file.empty()) media->playSound3D(file, at, false, 1, 1.0f);
    }
    std::string soundFxFile(const std::string& name) const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        return app ? GetSoundFxFile(app->GetMediaConfig(), name) : std::string();
    }
    void showMessageBoxHT(const std::string& key, const std::string& arguments) override
    {
        SLNullShell::showMessageBoxHT(key, arguments);
        gui_elements::HyperTextGuiElement* text = ShowRecordBox(key, L"", "");
        if (!text) return;
        // "name|value|name|value|": each named text of the record gets its value.
        const std::vector<std::string> pairs = SplitString(arguments, "|");
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) text->setWidgetText(pairs[i], StringToWString(pairs[i + 1]), "", false);
        text->updateLayout(true);
    }
};

/// A dying player's defeat window, the game messages and the main bar's balance button; the rest of the interface is recorded until it exists.
class SessionPlayerGui : public SLNullPlayerGui {
public:
    explicit SessionPlayerGui(SLControlWorld& controls) : m_controls(controls) {}

    void showTextBox(const std::wstring& text) override
    {
        SLNullPlayerGui::showTextBox(text);
        ShowFrontEndMsgBox(text, 0, "");
    }

    void setBalanceButton(bool on) override
    {
        SLNullPlayerGui::setBalanceButton(on);
        if (CSLMainBar* bar = CSLMainBar::getInstance()) bar->setBalanceButton(on);
    }
    void postGameMessage(int type, const std::string& textKey, const std::vector<Argument>& args, const std::wstring& source) override
    {
        SLNullPlayerGui::postGameMessage(type, textKey, args, source);
        std::vector<SLMessageArg> kept;
        for (const Argument& arg : args) kept.emplace_back(arg.name, arg.text, arg.clickScript);
        PostGameMessage(type, textKey, kept, source);
    }
    // The player's notices and questions in the game's own message box: a text key, and the buttons' Lua
    // ("MsgBox/Yes|...") when it asks. A notice nobody is there to close (the computer plays the local
    // player) is not shown.
    void showMessageBox(const std::string& textKey, const std::string& scripts) override
    {
        SLNullPlayerGui::showMessageBox(textKey, scripts);
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        if (scripts.empty() && players && players->isMyPlayerAIEnabled()) return;
        ShowFrontEndMsgBox(GetString(textKey), scripts.empty() ? 0 : 1, scripts);
    }
    // The players' notices and questions in rich text: the record's named texts get the arguments (and
    // their links), the title its string. As with the plain box, a notice nobody is there to close (the
    // computer plays the local player) is not shown.
    void showHyperTextBox(const std::string& titleKey, const std::string& textKey, const std::vector<Argument>& args,
                          const std::string& buttons) override
    {
        SLNullPlayerGui::showHyperTextBox(titleKey, textKey, args, buttons);
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        if (players && players->isMyPlayerAIEnabled()) return;
        gui_elements::HyperTextGuiElement* text = ShowRecordBox(textKey, titleKey.empty() ? L"" : GetString(titleKey), buttons);
        if (!text) return;
        for (const Argument& arg : args) text->setWidgetText(arg.name, arg.text, arg.clickScript, false);
        text->updateLayout(true);
    }
    void refreshHireWindow() override
    {
        SLNullPlayerGui::refreshHireWindow();
        if (SLBuyPerson* window = SLBuyPerson::getInstance()) window->refresh();
    }
    // The war a person's step into a peace zone needs: the question of the player's orders, with its answers' Lua.
    void confirmWarDeclaration(int personId, int targetPlayerId) override
    {
        ConfirmPersonWarDeclaration(m_controls, personId, targetPlayerId);
    }
    // The local player's selection is the map's; no other player selects on this screen.
    int selectedPerson(int playerId) const override
    {
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        const CSLSelectHelper* selection = CSLSelectHelper::getInstance();
        if (!players || !selection || playerId != players->getMyPlayerId()) return -1;
        const std::vector<SLPerson*> selected = selection->getSelectedPersons();
        return selected.empty() ? -1 : selected.front()->getId();
    }
    // A cast on a city ends a choice of a skill's target the player still has open. The cast may run inside
    // that state's own click (its program starts at once), so the state is changed at the next frame.
    void endSkillTargetChoice() override
    {
        SLNullPlayerGui::endSkillTargetChoice();
        m_endSkillChoice = true;
    }
    void frame()
    {
        dropPersonsOutOfGame();
        if (!m_endSkillChoice) return;
        m_endSkillChoice = false;
        CStrategicLevel* level = CStrategicLevel::getInstance();
        const CSLSelectHelper* selection = CSLSelectHelper::getInstance();
        if (!level || !selection || !dynamic_cast<SLSelectPersonForSkillState*>(level->getControlState())) return;
        const std::vector<SLPerson*> selected = selection->getSelectedPersons();
        if (!selected.empty()) level->setControlState(new SLPersonSelectedState(m_controls, selected.front()), false);
    }
    // A selected person who left the game (fell in battle, was dismissed) takes his selection ring and the buttons of
    // his orders with him; the map goes back to choosing.
    void dropPersonsOutOfGame()
    {
        CSLSelectHelper* selection = CSLSelectHelper::getInstance();
        if (!selection || !selection->dropPersonsOutOfGame() || !selection->getSelectedPersons().empty()) return;
        CStrategicLevel* level = CStrategicLevel::getInstance();
        if (level && dynamic_cast<SLBasePersonSelectedState*>(level->getControlState()))
            level->setControlState(new SLCommonControlState(m_controls), false);
    }
    bool isTutorial() const override { return SLSessionQuests::isTutorial(); }
    bool hasQuests() const override { return SLSessionQuests::hasQuests(); }
    void onPersonLeftPlayer(int playerId, int personId) override
    {
        SLNullPlayerGui::onPersonLeftPlayer(playerId, personId);
        SLSessionQuests::personLeftPlayer(playerId, personId);
    }
    void onSquadConstructed(const std::string& squadType, const std::string& cityKey) override
    {
        SLNullPlayerGui::onSquadConstructed(squadType, cityKey);
        SLSessionQuests::squadConstructed(squadType, cityKey);
    }
    void onConstructionCompleted(const std::string& itemName, const std::string& cityKey, const std::string& ownerKey) override
    {
        SLNullPlayerGui::onConstructionCompleted(itemName, cityKey, ownerKey);
        SLSessionQuests::constructionCompleted(itemName, cityKey, ownerKey);
    }
    // Another nation falls: its own defeat sound (silence when the media list names none) and the message log's notice.
    void announceDefeat(int playerId) override
    {
        SLNullPlayerGui::announceDefeat(playerId);
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        const SLPlayer* fallen = players ? players->getPlayer(playerId) : nullptr;
        if (!fallen) return;
        SLShellFace::get().playGuiSound(fallen->getNationKey() + "_defeat");
        postGameMessage(kNationFellMessageType, "IDS_MSG_OnPlayerDeath", {{"nation", fallen->getName(), ""}}, fallen->getName());
    }
    void showDefeatWindow(int playerId) override
    {
        SLNullPlayerGui::showDefeatWindow(playerId);
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        SLPlayerDefeatGUI* window = SLPlayerDefeatGUI::getInstance();
        if (players && window) window->show(players->getPlayer(playerId));
    }
    void openCaptivesDialog(int playerId) override
    {
        SLNullPlayerGui::openCaptivesDialog(playerId);
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        SLCaptivePersonsGUI* dialog = SLCaptivePersonsGUI::getInstance();
        if (players && dialog) dialog->open(players->getPlayer(playerId));
    }
    void playTokenAnimation(int personId, const std::string& animation, float seconds) override
    {
        SLNullPlayerGui::playTokenAnimation(personId, animation, seconds);
        const SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPerson* person = persons ? persons->getPerson(personId) : nullptr;
        SLTokenAnimations* animations = SLTokenAnimations::getInstance();
        if (person && person->getFish() && animations)
            animations->play(person->getFish()->getSlot(), animation, seconds, plat::processMs());
    }
    void refreshPersonWindow(int personId) override
    {
        SLNullPlayerGui::refreshPersonWindow(personId);
        SLPersonGUI* window = SLPersonGUI::getInstance();
        const SLPerson* shown = window ? window->getPerson() : nullptr;
        if (shown && shown->getId() == personId) window->Update();
    }

private:
    SLControlWorld& m_controls;
    bool m_endSkillChoice = false;
};

bool hasOverlay(const char* name)
{
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays && overlays->getOverlay(name);
}

}  // namespace

SLSessionWindows::SLSessionWindows(SLControlWorld& controls)
    : m_shell(std::make_unique<SessionShell>()), m_playerGui(std::make_unique<SessionPlayerGui>(controls))
{
    SLShellFace::install(m_shell.get());
    SLPlayerGuiFace::install(m_playerGui.get());
    if (hasOverlay(SLPlayerDefeatGUI::kOverlay)) m_defeat = std::make_unique<SLPlayerDefeatGUI>();
    if (hasOverlay(SLSciencePanel::kOverlay)) {
        m_science = std::make_unique<SLSciencePanel>();
        // The main bar's key that opens the technology window closes it too.
        AddHotkeysFromGuiElement("sl_science_mainpanel_close_btn", "sl_mb/science");
    }
}

void SLSessionWindows::frame() { static_cast<SessionPlayerGui*>(m_playerGui.get())->frame(); }

SLSessionWindows::~SLSessionWindows()
{
    m_science.reset();
    m_defeat.reset();
    if (&SLPlayerGuiFace::get() == m_playerGui.get()) SLPlayerGuiFace::install(nullptr);
    if (&SLShellFace::get() == m_shell.get()) SLShellFace::install(nullptr);
}
