/** @file SLMyCountryGUI.h The my-country window: the local player's cities, persons and construction queue, one tab each. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"

#include <memory>
#include <string>

class RadioBtnContainer;
class SLMyCountryCitiesTable;
class SLMyCountryPersonsTable;
class SLMyCountryQueueTable;

/**
 * The window the main bar's "sl_mb/state" button opens and closes: a modal overlay
 * "SLMyCountryOverlay" with the panel "sl_my_country_mainpanel", three tab buttons in one radio
 * group (cities, persons, queue), a close button that also carries the state button's hot keys,
 * and the three tables on one shared scroll bar "sl_my_country_scrollbar".
 *
 * The tab shown reads its list from the model each time the window opens or the tab is chosen; the
 * tables do not follow the model while the window stays open (the queue table follows its stack
 * when it is used). The pressed tab survives closing.
 *
 * Owns: the radio group and the three tables. Lifetime: one at a time, made by the strategic HUD.
 */
class SLMyCountryGUI : public CSLBasePanel, public OCC::Singleton<SLMyCountryGUI> {
public:
    static constexpr const char* kOverlay = "SLMyCountryOverlay";
    static constexpr const char* kPanel = "sl_my_country_mainpanel";
    static constexpr const char* kCitiesButton = "sl_my_country_cities_btn";
    static constexpr const char* kPersonsButton = "sl_my_country_persons_btn";
    static constexpr const char* kQueueButton = "sl_my_country_queue_btn";
    static constexpr const char* kCloseButton = "sl_my_country_close_btn";
    static constexpr const char* kScrollBar = "sl_my_country_scrollbar";

    SLMyCountryGUI();
    ~SLMyCountryGUI() override;

    void actionPerformed(ActionEvent* event) override;
    /// Opens the window on its pressed tab, or closes it when it is open.
    void show() override;
    void hide() override;
    bool isOpen() const;
    /// Hides the three pages and fills and shows the named tab's; false for a name that is no tab button.
    bool switchTab(const std::string& buttonName);
    void showCities();
    void showPersons();
    void showQueue();
    void hideAllPages();

    const std::string& getPressedTab() const;
    SLMyCountryCitiesTable* getCitiesTable() const { return citiesTable.get(); }
    SLMyCountryPersonsTable* getPersonsTable() const { return personsTable.get(); }
    SLMyCountryQueueTable* getQueueTable() const { return queueTable.get(); }

private:
    std::unique_ptr<RadioBtnContainer> tabs;
    std::unique_ptr<SLMyCountryPersonsTable> personsTable;
    std::unique_ptr<SLMyCountryCitiesTable> citiesTable;
    std::unique_ptr<SLMyCountryQueueTable> queueTable;
};
