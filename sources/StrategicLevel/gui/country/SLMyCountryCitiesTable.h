/** @file SLMyCountryCitiesTable.h The my-country window's cities tab: the local player's cities three at a time, sorted by name, garrison or population. */
#pragma once

#include "StrategicLevel/gui/person/SLMyCountryTable.h"

#include <memory>
#include <string>
#include <vector>

class SLCity;

/**
 * One row of the cities table: the element "sl_my_country_city_row_<i>" made from the template
 * "sl_my_country_city_row_tmpl", with the city's name (a click on it moves the camera to the city
 * and selects it), weekly incomes with their hints, garrison strength and size star, the factions'
 * shares, unrest and what the city builds, population and its change. The table shows no highlight.
 *
 * Owns: its element (through the registry) and its name listener. Borrows: the city it shows.
 */
class SLMyCountryCitiesTableRow : public SLMyCountryTableRow {
public:
    static constexpr const char* kTemplate = "sl_my_country_city_row_tmpl";
    static constexpr const char* kPrefix = "sl_my_country_city_row_";

    /// The name's click: the camera to the row's city and the city selected.
    class CityListener : public gui_elements::ActionListener {
    public:
        explicit CityListener(SLMyCountryCitiesTableRow& row) : row(row) {}
        void actionPerformed(ActionEvent* event) override;

    private:
        SLMyCountryCitiesTableRow& row;
    };

    explicit SLMyCountryCitiesTableRow(int index);
    ~SLMyCountryCitiesTableRow() override;

    gui_elements::GuiElement* getElement() const override { return element; }
    void clear() override;
    /// Writes every cell from the city; a null city clears the row.
    void fill(SLCity* city);
    void attachListener(const std::string& elementName);
    void detachListener(const std::string& elementName);
    SLCity* getCity() const { return city; }

    /// The garrison's strength as the city's owner sees it (0 without a garrison).
    static int garrisonStrength(const SLCity& city);

private:
    gui_elements::GuiElement* child(const std::string& suffix) const;

    std::unique_ptr<CityListener> cityListener;
    gui_elements::GuiElement* element = nullptr;
    SLCity* city = nullptr;
};

/**
 * The cities table on "sl_my_country_cities_tab_page": columns 0 name, 1 garrison strength,
 * 2 population, sorted by the headers "sl_my_country_cities_name_title", "..._army_title" and
 * "..._population_title". The garrison strengths are worked out once per sort, not per comparison.
 *
 * Borrows: the cities (the city manager's, which keeps every city for the whole campaign).
 */
class SLMyCountryCitiesTable : public SLMyCountryItemsTable<SLMyCountryCitiesTableRow, SLCity> {
public:
    static constexpr const char* kPage = "sl_my_country_cities_tab_page";

    SLMyCountryCitiesTable(const std::string& scrollBarName, int rowCount);
    void onSortColumn(const std::string& header) override;
    /// Sorts again by the current column and direction, the strengths worked out afresh.
    void resort();
    const SLMyCountryCitiesTableRow& row(int i) const { return *rows[size_t(i)]; }

protected:
    bool less(const SLCity& a, const SLCity& b, int column) const override;
    void fill(SLMyCountryCitiesTableRow& row, SLCity& city) override { row.fill(&city); }

private:
    int strength(const SLCity& city) const;
    mutable std::vector<int> strengths;  ///< by city id; −1 not yet worked out in this sort
};
