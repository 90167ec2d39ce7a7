/** @file SLBuyPerson.h The hire-person dialog: the persons the local player may hire, sortable, with their details, and the hire button. */
#pragma once

#include "StrategicLevel/gui/CBaseTable.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <memory>
#include <string>
#include <vector>

class SLBuyPerson;
class SLPerson;

/** One row of the hire table: political leaning, name, main profession, cost; inside "sl_buy_hero_panel". */
class CSLBPTableRow : public CBaseTableRow {
public:
    static constexpr float kLeft = 40, kTop = 86, kRowHeight = 25, kWidth = 456;

    explicit CSLBPTableRow(int index);
    ~CSLBPTableRow() override;
    void applySelection(bool selected) override;
    void show() override;
    void hide() override;

    /// Null hides the row.
    void setPerson(SLPerson* person);
    SLPerson* getPerson() const { return person; }
    void setLighting(bool on);
    const CSLBPTextCell* nameCell() const { return name.get(); }
    const CSLBPPicTextCell* costCell() const { return cost.get(); }

private:
    std::unique_ptr<CSLBPPicCell> politics;
    std::unique_ptr<CSLBPTextCell> name;
    std::unique_ptr<CSLBPTextCell> profession;
    std::unique_ptr<CSLBPPicTextCell> cost;
    SLPerson* person = nullptr;
};

/**
 * The hire table: the persons the person manager offers now that the local player may be offered,
 * sorted by a column (0 politics, 1 name, 2 profession, 3 cost; equal keys fall back to the name)
 * and clicked by row. Column-header clicks sort.
 */
class CSLBPTable : public CBaseTable<CSLBPTableRow> {
public:
    CSLBPTable(int rowCount, SLBuyPerson& owner);
    ~CSLBPTable() override;

    void reload() override;
    void showRows() override;
    void selectClamped(int row);
    void sortBy(int column);
    /// The row under a point (relative screen units), −1 outside the rows' area.
    int rowAtPoint(float x, float y) const;

    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    const std::vector<SLPerson*>& getItems() const { return items; }
    int getSortColumn() const { return sortColumn; }
    /// Whether P comes before Q in the column's order.
    static bool before(const SLPerson* p, const SLPerson* q, int column);

private:
    void sortItems();

    std::vector<SLPerson*> items;
    SLBuyPerson& owner;
    int sortColumn = 1;
};

/**
 * The dialog. Opened by the right panel's city state for the selected city; hiring goes through
 * that city's construction stack (at once, or queued when the money is short and the player agrees).
 * The tutorial's person to flash is only stored. The skill and profession icons of the details show
 * their hints through the dialog's tool-tip listener. Lua, while the dialog lives:
 * sl_buy_person_gui_flash_person(key name) and sl_buy_person_gui_get_selected_person().
 *
 * Owns: the table. Lifetime: the city state's.
 */
class SLBuyPerson : public gui_elements::ActionListener, public gui_elements::MouseListener, public OCC::Singleton<SLBuyPerson> {
public:
    /// The details' icons: "..._skill_N" shows the selected person's skill N, "..._spec_N" the hint of profession N.
    class TTListener : public gui_elements::ToolTipListener {
    public:
        explicit TTListener(SLBuyPerson& dialog) : owner(dialog) {}
        gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
        void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    private:
        SLBuyPerson& owner;
    };

    static constexpr const char* kOverlay = "BuyHeroOvl";
    static constexpr int kRows = 17;

    SLBuyPerson();
    ~SLBuyPerson() override;

    void show(bool shown);
    bool isOpen() const;
    void refresh();
    void showPerson(SLPerson* person);
    void clearInfo();
    void flashPerson(const std::string& keyName);

    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    SLPerson* getSelectedPerson() const { return selected; }
    CSLBPTable& getTable() const { return *table; }
    SLPerson* getFlashedPerson() const { return flashed; }
    TTListener& getToolTipListener() { return ttListener; }
    bool isFlashing() const { return flash; }

private:
    TTListener ttListener{*this};
    std::unique_ptr<CSLBPTable> table;
    SLPerson* selected = nullptr;
    SLPerson* flashed = nullptr;
    bool flash = false;
};
