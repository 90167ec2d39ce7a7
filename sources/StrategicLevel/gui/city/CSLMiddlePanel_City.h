/** @file CSLMiddlePanel_City.h The city window of the middle panel: its city, economy, garrison and politics tabs, the figures on the tab boxes, the garrison's army plate. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <string>

class CGuiFaceBar;
class CSLCityEconom3Slider;
class CSLProgressSlider;
class SLArmyInfoPanel;
class SLCity;
class SLPoliticsPanel;

/** Shared by the three tabs: the city by id, and the two face rows every tab resets. */
class SLCityTabBase : public CSLMiddlePanelBase {
public:
    explicit SLCityTabBase(const std::string& pageName);
    ~SLCityTabBase() override;
    void setCity(int id) { cityId = id; }
    SLCity* getCity() const;

protected:
    void resetFaces();
    std::unique_ptr<CGuiFaceBar> commonFaces, garrisonFaces;
    int cityId = -1;
};

/**
 * The city tab ("sl_middle_panel_city_city"): population as a number and a bar, separatism as angry
 * faces with its hint, the epidemic and the mood pictures; its buildings button opens the build
 * panel (read-only for a city shown for viewing). It also carries the Lua global
 * "sl_middle_panel_switch_to_panel", set to nil again when it goes.
 */
class CSLMiddlePanel_City_City : public SLCityTabBase {
public:
    CSLMiddlePanel_City_City();
    ~CSLMiddlePanel_City_City() override;
    void show(bool foreignView) override;
    void Update() override;
    void actionPerformed(ActionEvent* event) override;
    CGuiFaceBar& getSeparatismFaces() const { return *separatism; }
    CSLProgressSlider& getPopulationBar() const { return *population; }

private:
    std::unique_ptr<CGuiFaceBar> separatism;
    std::unique_ptr<CSLProgressSlider> population;
    bool globalRegistered = false;
};

/** The economy tab ("sl_middle_panel_city_econom"): the three shares of effort, for an own city only. */
class CSLMiddlePanel_City_Econom : public SLCityTabBase {
public:
    CSLMiddlePanel_City_Econom();
    ~CSLMiddlePanel_City_Econom() override;
    void show(bool foreignView) override;
    void Update() override;
    CSLCityEconom3Slider& getSlider() const { return *slider; }

private:
    std::unique_ptr<CSLCityEconom3Slider> slider;
};

/** The garrison tab ("sl_middle_panel_city_garrison"): the garrison and the squads in reach in the army block. */
class CSLMiddlePanel_City_Garrison : public SLCityTabBase {
public:
    CSLMiddlePanel_City_Garrison();
    void show(bool foreignView) override;
    void Update() override;
};

/**
 * The middle panel's city page ("sl_middle_panel_city"): the city's name, four tab boxes (city,
 * economy, garrison, politics) switching the tabs, the weekly results on the economy box, the
 * garrison's squad count, the faction shares on the politics box, and the button that opens the
 * army plate with the garrison (a wish kept across hiding).
 *
 * The city is held by id. Owns: the four tabs. Borrows: the army plate (the middle panel's).
 */
class CSLMiddlePanel_City : public CSLMiddlePanelBase, public OCC::Singleton<CSLMiddlePanel_City> {
public:
    enum Page { PageCity = 0, PageEconomy = 1, PageGarrison = 2, PagePolitics = 3 };

    explicit CSLMiddlePanel_City(SLArmyInfoPanel* armyInfo);
    ~CSLMiddlePanel_City() override;

    void show(bool foreignView) override;
    void hide() override;
    void Update() override;
    void actionPerformed(ActionEvent* event) override;

    void setCity(int cityId);
    SLCity* getCity() const;
    void selectPage(int page);
    void selectTab(const std::string& box);
    void resetTabs();
    void releaseArmyInfoButton();
    /// The weekly population change, industry and science on the economy tab box, with their hints.
    static void updateEconomyFigures(const SLCity* city);
    /// (key, value v, base b, limit m): the key's text, b and the difference (0 within ±0.02), the limit's line, the factors.
    static std::wstring resourceHint(const std::string& key, float value, float base, float limit);

    /// v − b, or 0 when it lies strictly between −0.02 and 0.02.
    static float hintDifference(float value, float base);

    int getCurrentPage() const { return currentPage; }
    const std::string& getCurrentTabBox() const { return currentBox; }
    bool isArmyInfoWanted() const { return armyInfoOpen; }
    CSLMiddlePanel_City_City& getCityTab() const { return *cityTab; }
    CSLMiddlePanel_City_Econom& getEconomyTab() const { return *economyTab; }
    CSLMiddlePanel_City_Garrison& getGarrisonTab() const { return *garrisonTab; }
    SLPoliticsPanel* getPoliticsTab() const { return politics.get(); }

    static constexpr const char* kCityBox = "sl_middle_city_common_info_chbox";
    static constexpr const char* kEconomyBox = "sl_middle_city_econom_chbox";
    static constexpr const char* kGarrisonBox = "sl_middle_city_garrison_chbox";
    static constexpr const char* kPoliticsBox = "sl_middle_city_politics_chbox";
    static constexpr const char* kArmyInfoButton = "sl_middle_city_garrison_info_btn";

private:
    void hideTabs();
    void openArmyInfo();

    std::unique_ptr<CSLMiddlePanel_City_City> cityTab;
    std::unique_ptr<CSLMiddlePanel_City_Econom> economyTab;
    std::unique_ptr<CSLMiddlePanel_City_Garrison> garrisonTab;
    std::unique_ptr<SLPoliticsPanel> politics;
    SLArmyInfoPanel* armyInfo;
    std::string currentBox;
    int currentPage = PageCity;
    int cityId = -1;
    bool armyInfoOpen = false;
};
