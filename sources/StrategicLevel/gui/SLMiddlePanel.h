/** @file SLMiddlePanel.h The strategic HUD's middle panel: one page at a time (city, person, diplomacy, fortification, message log), with its army info panel and build bar. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"
#include "core/memory/Singleton.h"
#include "gui/game/HideShowPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class CSLBuildBar;
class SLArmyInfoPanel;
class SLFortificationGUI;

/**
 * The large panel at the bottom centre of the strategic screen. It slides between its full and
 * its collapsed element, shows one page by kind (showPage), steps the map selection with its
 * next and previous buttons (or the diplomacy page's countries) and opens the message log.
 *
 * Page kinds: 0 message log (nothing selected), 1 city, 2 person, 3 diplomacy, 4 fortification,
 * 5 message log opened with its button. The city, person, diplomacy and message-log pages are
 * built elsewhere and installed with setPage; until then each is a plain page over its element
 * ("sl_middle_panel_city", "sl_middle_panel_person", "sl_middle_panel_diplomacy",
 * "sl_middle_panel_game_msg_log") that shows and hides it and nothing more. The HUD installs the
 * message log (SLGameMsgLogGUI) as soon as it makes the panel.
 *
 * Owns: the pages, the army info panel and the build bar.
 */
class SLMiddlePanel : public CBaseHideShowPanel, public OCC::Singleton<SLMiddlePanel> {
public:
    enum Kind : uint32_t { KindLog = 0, KindCity = 1, KindPerson = 2, KindDiplomacy = 3, KindFortification = 4, KindLogButton = 5 };

    SLMiddlePanel();
    ~SLMiddlePanel() override;

    void showPage(uint32_t kind, bool foreignView);
    void hideAllPages();
    /// One slide step, then the current page's refresh and the build bar's while the panel stands open.
    void update() override;
    void actionPerformed(ActionEvent* event) override;

    /// Installs a page built elsewhere for kind 1, 2, 3 or 0/5 (the log); other kinds are refused.
    bool setPage(uint32_t kind, std::unique_ptr<CSLMiddlePanelBase> page);
    CSLMiddlePanelBase* getPage(uint32_t kind) const;

    uint32_t getCurrentKind() const { return currentKind; }
    uint32_t getPreviousKind() const { return previousKind; }
    bool isForeignView() const { return foreignView; }
    CSLBuildBar* getBuildBar() const { return buildBar.get(); }
    SLArmyInfoPanel* getArmyInfo() const { return armyInfo.get(); }
    SLFortificationGUI* getFortificationPage() const { return fortPage.get(); }

private:
    void setObjectHints(const char* next, const char* previous);

    std::unique_ptr<CSLBuildBar> buildBar;
    std::unique_ptr<SLArmyInfoPanel> armyInfo;
    std::unique_ptr<CSLMiddlePanelBase> cityPage, personPage;
    std::unique_ptr<SLFortificationGUI> fortPage;
    std::unique_ptr<CSLMiddlePanelBase> diplomacyPage, logPage;
    uint32_t currentKind = 0;
    uint32_t previousKind = 0;
    bool foreignView = false;
};
