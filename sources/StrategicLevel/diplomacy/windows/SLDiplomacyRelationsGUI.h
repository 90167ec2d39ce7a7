/** @file SLDiplomacyRelationsGUI.h The relations table beside the diplomacy page: every nation towards every other. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"

#include <string>
#include <vector>

/**
 * The window "sl_diplomacy_relations_mainpanel" of the modal overlay "SLDiplomacyRelationsOverlay":
 * a square table of the nations (the players without "Neutral" and "Rebel", fixed when it is
 * made), each row and column headed by a flag button, each cell an icon of the row nation's
 * relation towards the column nation. A cell's tooltip gives the relation's type, value and level
 * (the border kind in debug mode), the history of the two nations' actions; its
 * "/trade_agreement_pict" shows an agreement between them with its percent, both sides' gains and
 * the days left. Dead nations' flags and cells are hidden. A flag click selects that nation in the
 * diplomacy page.
 *
 * The grid has ten vertical and eight horizontal lines, those of the table's nations shown (at most
 * eight nations); under it "sl_diplomacy_relations_legend" names the cells' relations.
 * Made and owned by the diplomacy page. Owns: the elements it made (lines, flags, icons).
 */
class SLDiplomacyRelationsGUI : public CSLBasePanel, public OCC::Singleton<SLDiplomacyRelationsGUI> {
public:
    static constexpr const char* kOverlay = "SLDiplomacyRelationsOverlay";

    SLDiplomacyRelationsGUI();
    ~SLDiplomacyRelationsGUI() override;

    void actionPerformed(ActionEvent* event) override;
    void show() override;
    void hide() override;
    void update();
    bool isShown() const;

    static std::string iconName(const std::string& rowKey, const std::string& columnKey)
    {
        return "sl_diplomacy_relations_icon_" + rowKey + columnKey;
    }
    /// The cell's tooltip of row towards column (without the agreement, which has its own picture).
    static std::wstring cellTooltip(int row, int column);
    /// The agreement picture's tooltip of row with column.
    static std::wstring tradeAgreementTooltip(int row, int column);

private:
    std::vector<std::string> m_keys;  ///< the table's nations, in order
    std::vector<std::string> m_made;  ///< every element it made, destroyed with it
};
