/** @file SLMyCountryPersonsTable.h The my-country window's persons tab: the local player's persons three at a time, with their professions, skills and armies. */
#pragma once

#include "StrategicLevel/gui/person/SLMyCountryTable.h"

#include <memory>
#include <string>
#include <vector>

class SLPerson;

/**
 * The tool tip of a my-country row's icons; each table's rows answer for their own icons.
 * Borrows: the row.
 */
class SLMyCountryTableRowTTListener : public gui_elements::ToolTipListener {
public:
    explicit SLMyCountryTableRowTTListener(CBaseTableRow& row) : row(row) {}
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

protected:
    CBaseTableRow& row;
};

/**
 * One row of the persons table: the element "sl_my_country_person_row_<i>" made from
 * "sl_my_country_person_row_tmpl": portrait, name (a click moves the camera to the person and
 * selects it), political logo, up to three professions with their levels, the skill slots
 * (`ai_slPersonSkillMax` of them), and the army's star and strength or "/no_army". Hovering a
 * profession or a skill shows its description. No highlight.
 *
 * Owns: its element (through the registry), its name and tool tip listeners. Borrows: the person shown.
 */
class SLMyCountryPersonsTableRow : public SLMyCountryTableRow {
public:
    static constexpr const char* kTemplate = "sl_my_country_person_row_tmpl";
    static constexpr const char* kPrefix = "sl_my_country_person_row_";

    class PersonListener : public gui_elements::ActionListener {
    public:
        explicit PersonListener(SLMyCountryPersonsTableRow& row) : row(row) {}
        void actionPerformed(ActionEvent* event) override;

    private:
        SLMyCountryPersonsTableRow& row;
    };
    class TTListener : public SLMyCountryTableRowTTListener {
    public:
        using SLMyCountryTableRowTTListener::SLMyCountryTableRowTTListener;
        gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* owner) override;
    };

    explicit SLMyCountryPersonsTableRow(int index);
    ~SLMyCountryPersonsTableRow() override;

    gui_elements::GuiElement* getElement() const override { return element; }
    void clear() override;
    void fill(SLPerson* person);
    void attachListener(const std::string& elementName);
    SLPerson* getPerson() const { return person; }
    TTListener* getToolTipListener() const { return ttListener.get(); }

    /// The strength of the person's army as its own player sees it; −1 without an army.
    static int armyStrength(const SLPerson& person);

private:
    gui_elements::GuiElement* child(const std::string& suffix) const;

    std::unique_ptr<PersonListener> personListener;
    gui_elements::GuiElement* element = nullptr;
    std::unique_ptr<TTListener> ttListener;
    SLPerson* person = nullptr;
};

/**
 * The persons table on "sl_my_country_persons_tab_page": columns 0 name, 1 political type,
 * 2 professions, 3 skills, 4 army (persons without one lowest), by the headers
 * "sl_my_country_persons_fio_title", "..._political_system_title", "..._professions_title",
 * "..._skills_title" and "..._army_title".
 *
 * Borrows: the persons (the person manager's, which keeps every person for the whole campaign).
 */
class SLMyCountryPersonsTable : public SLMyCountryItemsTable<SLMyCountryPersonsTableRow, SLPerson> {
public:
    static constexpr const char* kPage = "sl_my_country_persons_tab_page";

    SLMyCountryPersonsTable(const std::string& scrollBarName, int rowCount);
    const SLMyCountryPersonsTableRow& row(int i) const { return *rows[size_t(i)]; }

protected:
    bool less(const SLPerson& a, const SLPerson& b, int column) const override;
    void fill(SLMyCountryPersonsTableRow& row, SLPerson& person) override { row.fill(&person); }
};
