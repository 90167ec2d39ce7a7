/** @file CSLCityBuildPanel.h The modal window in which the player orders the buildings of one city: a button per building, the city's name, previous and next, automatic building. */
#pragma once

#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"
#include "gui/game/GamePanel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SLCity;

namespace OIP {
class IAttribute;
}

/**
 * One building's check box in the build panel, with its state indicator ("/state_indicator") and its
 * percentage ("/percent"). States: 0 may be ordered, 1 barred, 2 built, 3 not enough money, 4 waiting
 * in the owner's queue, 5 under construction.
 *
 * Borrows: the elements (the scripts'; missing ones are skipped).
 */
class CSLCityBuildButton : public CSLBasePanel {
public:
    enum State { Free = 0, Barred = 1, Built = 2, NoMoney = 3, Waiting = 4, Building = 5 };

    explicit CSLCityBuildButton(const std::string& buttonName);

    /// The state with its indicator, percentage, check and toggling; the button is shown. Above 5 only stored.
    void setState(int state);
    int getState() const { return state; }
    void setPercent(int percent);
    void setHint(const std::string& key);
    /// The box's pictures: base + "_disabled", "_dnhl" (checked), "_up" and "_uphl" (unchecked).
    void setPictures(const std::string& base);
    void setToggleEnabled(bool on);
    const std::string& getButtonName() const { return buttonName; }

private:
    std::string buttonName;
    gui_elements::ElementRef<> indicator, percent;
    int state = Free;
};

/**
 * The city build panel "sl_citybuild" in the overlay "ST_CityBuildOvl". Its buttons come from the
 * game parameters' "StrategicCityBuildings": one per entry (its "ButtonName"), every political house
 * sharing the one button kept under "PoliticalHouse". showCity opens the panel on a city and sets
 * every button's state from the city's buildings, its construction stack and its owner's waiting
 * queue (the queue last). A click on a free button orders the building, on an ordered one cancels it;
 * with Shift and Ctrl (not Alt) held it acts on every city of the owner and gives them all the
 * panel's automatic-building state. "Residence" where the owner has a capital already asks whether to
 * move the capital and orders nothing itself.
 *
 * A city without an owner, or a building whose entry has no button, is shown as far as it can be
 * and never dereferenced. While it lives it is the cities' build panel face.
 *
 * Holds the city by id. Owns: the buttons. Borrows: the parameter table.
 */
class CSLCityBuildPanel : public CSLBasePanel,
                          public OCC::Singleton<CSLCityBuildPanel>,
                          public gui_elements::ToolTipListener,
                          public SLBuildPanelFace {
public:
    static constexpr const char* kOverlay = "ST_CityBuildOvl";

    /// `gameParams`: the game parameter tree ("StrategicCityBuildings"); none gives a panel without buttons.
    explicit CSLCityBuildPanel(const OIP::IAttribute* gameParams);
    ~CSLCityBuildPanel() override;

    /// Opens the panel (modal, unless another modal overlay is open) and shows the city.
    void showCity(SLCity* city, bool readOnly);
    void refresh();
    void show() override;
    void hide() override;
    void close();
    bool isOpen() const;
    void actionPerformed(ActionEvent* event) override;

    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    // SLBuildPanelFace
    void cityChanged(int cityId) override;
    void showAgainFor(int cityId) override;
    void switchPoliticalHouses(int playerId, int oldSystem, int newSystem) override;

    /// The button of a building (the political one for any political house); null when it has none.
    CSLCityBuildButton* getButton(const std::string& building) const;
    /// "PoliticalHouse" becomes the political house of the owner's system; any other key stays.
    std::string getBuildingKey(const std::string& buttonKey) const;
    /// The political button's pictures and hint for a political system id (1..7; others give a blank look).
    void setPoliticalHouseLook(int system);
    SLCity* getCity() const;
    const std::map<std::string, std::unique_ptr<CSLCityBuildButton>>& getButtons() const { return buttons; }

private:
    void setButtonState(const std::string& building, int state);
    std::string ownerSystemName() const;
    /// A "building" order of that name for the panel's city waits in the owner's queue.
    bool isWaitingHere(const std::string& building) const;

    std::map<std::string, std::unique_ptr<CSLCityBuildButton>> buttons;
    std::vector<std::string> entries;  ///< the table's building keys, in its order
    const OIP::IAttribute* table = nullptr;
    int cityId = -1;
};
