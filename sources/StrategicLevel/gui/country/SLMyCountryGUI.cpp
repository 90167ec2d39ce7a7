/** @file SLMyCountryGUI.cpp Opening and closing the my-country window, its tabs and the lists they read. */
#include "StrategicLevel/gui/country/SLMyCountryGUI.h"

#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/country/SLMyCountryCitiesTable.h"
#include "StrategicLevel/gui/country/SLMyCountryPersonsTable.h"
#include "StrategicLevel/gui/country/SLMyCountryQueueTable.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "gui/GuiElement.h"
#include "gui/game/ControlGroups.h"

#include <vector>

// Runs a window with three tabs, for cities, persons and the construction queue, which shows one
// page at a time. Opening the window or pressing a tab goes through switchTab, which hides every
// page and then hands the chosen table a freshly gathered list. The pressed tab is kept by the
// button group, so reopening returns to it. Opening an open window closes it, which lets one key
// do both.
SLMyCountryGUI::SLMyCountryGUI() : CSLBasePanel(kPanel)
{
    tabs = std::make_unique<RadioBtnContainer>();
    for (const char* name : {kCitiesButton, kPersonsButton, kQueueButton}) tabs->addButton(name);
    tabs->select(kCitiesButton);
    // The tables do not exist yet, so this call loads nothing; hideAllPages and the show methods
    // test for null tables for this reason.
    switchTab(tabs->getSelectedName());
    tabs->addListener(static_cast<gui_elements::ActionListener*>(this));
    slgui::listenActions(kCloseButton, this, true);
    personsTable = std::make_unique<SLMyCountryPersonsTable>(kScrollBar, 3);
    citiesTable = std::make_unique<SLMyCountryCitiesTable>(kScrollBar, 3);
    queueTable = std::make_unique<SLMyCountryQueueTable>(kScrollBar, 10);
    hideAllPages();
    // The key that opens the window closes it too.
    AddHotkeysFromGuiElement(kCloseButton, "sl_mb/state");
}

SLMyCountryGUI::~SLMyCountryGUI()
{
    // Closing comes first, while tabs and tables still exist, and the listeners are removed before
    // the objects they are registered with are released.
    hide();
    if (tabs) tabs->removeListener(static_cast<gui_elements::ActionListener*>(this));
    slgui::listenActions(kCloseButton, this, false);
    tabs.reset();
    personsTable.reset();
    citiesTable.reset();
    queueTable.reset();
}

bool SLMyCountryGUI::isOpen() const
{
    const gui_elements::GuiElement* panel = getElement();
    return panel && panel->isVisible();
}

const std::string& SLMyCountryGUI::getPressedTab() const { return tabs->getSelectedName(); }

void SLMyCountryGUI::show()
{
    if (isOpen()) {
        hide();
        return;
    }
    // The lists are gathered again on every opening, before the panel appears, so changes made
    // while it was closed are picked up.
    switchTab(tabs->getSelectedName());
    ShowOverlayByName(kOverlay, true);
    CSLBasePanel::show();
}

void SLMyCountryGUI::hide()
{
    // Makes closing a closed window harmless, as happens when the destructor runs after the player
    // has closed it.
    if (!isOpen()) return;
    slgui::showOverlay(kOverlay, false);
    CSLBasePanel::hide();
}

void SLMyCountryGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // Tab buttons and the close button report to the same listener, so any command other than the
    // close button's is taken as a tab name.
    if (event->command == kCloseButton) hide();
    else switchTab(event->command);
}

bool SLMyCountryGUI::switchTab(const std::string& buttonName)
{
    // Hiding comes before the name is checked, so an unknown name returns false and leaves all
    // pages hidden.
    hideAllPages();
    if (buttonName == kCitiesButton) showCities();
    else if (buttonName == kPersonsButton) showPersons();
    else if (buttonName == kQueueButton) showQueue();
    else return false;
    return true;
}

void SLMyCountryGUI::showCities()
{
    if (!citiesTable) return;
    std::vector<SLCity*> cities;
    const int me = GetLocalPlayerId();
    // With no local player (a negative id) or no city manager the list stays empty and is still
    // handed over, replacing the previous one.
    if (const SLCityManager* manager = SLCityManager::getInstance(); manager && me >= 0) manager->getCitiesOfPlayer(me, cities);
    citiesTable->setData(cities);
}

void SLMyCountryGUI::showPersons()
{
    if (!personsTable) return;
    std::vector<SLPerson*> persons;
    const int me = GetLocalPlayerId();
    if (const SLPersonManager* manager = SLPersonManager::getInstance(); manager && me >= 0) manager->getPersonsOfPlayer(persons, me);
    personsTable->setData(persons);
}

void SLMyCountryGUI::showQueue()
{
    if (!queueTable) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    // Without a local player the table is given null in place of a stack. Otherwise it receives
    // the address of the player's own stack, not a copy.
    queueTable->setStack(me ? &me->getGlobalConstructionStack() : nullptr);
}

void SLMyCountryGUI::hideAllPages()
{
    if (personsTable) personsTable->hidePage();
    if (citiesTable) citiesTable->hidePage();
    if (queueTable) queueTable->hidePage();
}
