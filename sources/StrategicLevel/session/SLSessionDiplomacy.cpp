/** @file SLSessionDiplomacy.cpp The shell behind the diplomacy windows, and the windows made. */
#include "StrategicLevel/session/SLSessionDiplomacy.h"

#include "StrategicLevel/diplomacy/windows/DiplomacyHudFace.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyStatsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/SLRightPanel.h"
#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "app/shell/ScreenMessage.h"
#include "gui/GuiManager.h"

namespace {

/// The game's shell; the HUD panels around the windows are recorded until they exist.
class SessionDiplomacyHud : public SLNullDiplomacyHud {
public:
    bool isPaused() const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        return app ? app->isPaused() : SLNullDiplomacyHud::isPaused();
    }
    void setPause(bool on) override
    {
        SLNullDiplomacyHud::setPause(on);
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->setPause(on);
    }
    int playSoundFx(const std::string& name) override
    {
        SLNullDiplomacyHud::playSoundFx(name);
        const CBrenmoor* app = CBrenmoor::getInstance();
        MediaCenter* media = MediaCenter::getInstance();
        if (!app || !media) return -1;
        // The file is looked up once per run, as the page opens often.
        if (m_soundFile.empty()) m_soundFile = GetSoundFxFile(app->GetMediaConfig(), name);
        return m_soundFile.empty() ? -1 : media->playSound(m_soundFile, true, 1, 1.0f);
    }
    void stopSound(int handle) override
    {
        SLNullDiplomacyHud::stopSound(handle);
        if (MediaCenter* media = MediaCenter::getInstance()) media->stopSound(handle, true, 0);
    }
    bool isDebugMode() const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        return app && app->IsDebugMode();
    }
    bool cheatsAllowed() const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        return app && (app->hasFlag(CBrenmoor::FLAG_HACK_HOTKEYS) || app->hasFlag(CBrenmoor::FLAG_CHEAT_CODES));
    }
    void addScreenMessage(const std::wstring& text) override
    {
        SLNullDiplomacyHud::addScreenMessage(text);
        if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(text);
    }
    int rightPanelState() const override
    {
        const SLRightPanel* right = SLRightPanel::getInstance();
        return right ? right->getStateKind() : SLNullDiplomacyHud::rightPanelState();
    }
    void setRightPanelState(int state) override
    {
        SLNullDiplomacyHud::setRightPanelState(state);
        if (SLRightPanel* right = SLRightPanel::getInstance()) right->setState(state);
    }
    void showPreviousMiddlePage() override
    {
        SLNullDiplomacyHud::showPreviousMiddlePage();
        // The diplomacy page leaves as the main bar's buttons make it leave: its own hide gives back the pause it
        // took, the Diplomacy button and the right panel; only then does the middle panel show its page before.
        if (SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance(); page && page->isShown()) page->hide();
        SLMiddlePanel* middle = SLMiddlePanel::getInstance();
        if (middle && middle->getCurrentKind() == SLMiddlePanel::KindDiplomacy) middle->showPage(middle->getPreviousKind(), false);
    }
    void addHotkeysFromGuiElement(const std::string& target, const std::string& source) override
    {
        SLNullDiplomacyHud::addHotkeysFromGuiElement(target, source);
        AddHotkeysFromGuiElement(target, source);
    }

private:
    std::string m_soundFile;
};

bool hasElement(const char* name)
{
    const gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry && registry->getElement(name);
}

}  // namespace

SLSessionDiplomacy::SLSessionDiplomacy() : m_hud(std::make_unique<SessionDiplomacyHud>())
{
    SLDiplomacyHudFace::install(m_hud.get());
    // The statistics window first: the page's tab opens it.
    if (hasElement("sl_statistics_mainpanel")) m_statistics = std::make_unique<SLStatisticsGUI>();
    if (hasElement(SLDiplomacyGUI::kPanel)) m_page = std::make_unique<SLDiplomacyGUI>();
    if (hasElement("sl_diplomacy_stats_mainpanel")) m_stats = std::make_unique<SLDiplomacyStatsGUI>();
}

SLSessionDiplomacy::~SLSessionDiplomacy()
{
    m_stats.reset();
    m_page.reset();
    m_statistics.reset();
    if (&SLDiplomacyHudFace::get() == m_hud.get()) SLDiplomacyHudFace::install(nullptr);
}
