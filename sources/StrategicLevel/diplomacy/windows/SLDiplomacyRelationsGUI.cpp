/** @file SLDiplomacyRelationsGUI.cpp The relations table: its grid, flags and cells, their tooltips, the flag clicks. */
#include "StrategicLevel/diplomacy/windows/SLDiplomacyRelationsGUI.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyHudFace.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyWindowParts.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiContainer.h"
#include "gui/game/SLQuestManager.h"

#include <cmath>

using sldiplomacy::placeElement;
using sldiplomacy::setElementShown;
using sldiplomacy::windowElement;

namespace {

// The window's elements are found by name, so these strings must match the interface data. The two
// flag prefixes get a nation key appended, and the constructor, update and the destructor rebuild
// the same names from m_keys.
const char* const kRelationsPanel = "sl_diplomacy_relations_mainpanel";
const char* const kRelationsClose = "sl_diplomacy_relations_close";
const char* const kLineTemplate = "sl_diplomacy_stats_table_line_tmpl";
const char* const kFlagTemplate = "sl_diplomacy_flag_btn_tmpl";
const char* const kIconTemplate = "sl_diplomacy_relations_icon_tmpl";
const char* const kRowFlag = "sl_diplomacy_relations_vflag_btn_";
const char* const kColumnFlag = "sl_diplomacy_relations_hflag_btn_";
const char* const kLegend = "sl_diplomacy_relations_legend";
constexpr float kLegendGap = 14.0f;    ///< between the table and its legend, and below the legend

// Returns null when there is no players manager. Callers test the result, so a tooltip comes out
// shorter or empty instead of failing.
const SLPlayer* relationsPlayer(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(id) : nullptr;
}

const SLDiplomacy* relationsDiplomacy(int id)
{
    const SLDiplomacyManager* diplomacies = SLDiplomacyManager::getInstance();
    return diplomacies ? diplomacies->getDiplomacy(id) : nullptr;
}

/// The middle panel's object buttons live in the page while the table is up.
void moveObjectButtons(const char* from, const char* to)
{
    // Every element is looked up and checked before anything is detached, so the buttons are never
    // left without a parent. When the source does not hold them the call does nothing, which makes
    // a second show or hide in a row harmless here.
    auto* source = dynamic_cast<gui_elements::GuiContainer*>(windowElement(from));
    auto* target = dynamic_cast<gui_elements::GuiContainer*>(windowElement(to));
    gui_elements::GuiElement* buttons = windowElement("sl_middle_object_btns");
    if (!source || !target || !buttons || !source->getChild("sl_middle_object_btns")) return;
    source->removeChild("sl_middle_object_btns");
    target->addChild(buttons);
}

// Maps an offer type to the text key of its history line. Null means there is no wording for that
// type; historyLines then still prints the date and both names, with nothing after the last colon.
const char* historyHintKey(int offerType)
{
    switch (offerType) {
    case otPeace: return "IDS_HINT_DiplomacyPeaceAction";
    case otAlliance: return "IDS_HINT_DiplomacyAllianceAction";
    case otBreakupAlliance: return "IDS_HINT_DiplomacyBreakupAllianceAction";
    case otWarDeclaration: return "IDS_HINT_DiplomacyotWarDeclarationAction";
    default: return nullptr;
    }
}

// Builds the part of a cell's tooltip that lists what passed between the two nations, one line per
// entry, in stored order without sorting. The result is empty when either nation has no diplomacy
// or no entry concerns just these two.
std::wstring historyLines(int row, int column)
{
    const SLDiplomacy* r = relationsDiplomacy(row);
    const SLDiplomacy* c = relationsDiplomacy(column);
    if (!r || !c) return {};
    // This is a copy, so the row nation's entries can be appended below without changing the
    // stored history.
    std::vector<SLDiplomacy::HistoryEntry> entries = c->getHistory();
    bool named = false;
    for (const auto& e : entries) named = named || e.actor == row || e.target == row;
    // The row nation's own history is read only if the column nation's history never mentions the
    // row nation. Adding it every time would list an entry twice whenever both sides hold it.
    if (!named) entries.insert(entries.end(), r->getHistory().begin(), r->getHistory().end());
    std::wstring text;
    for (const auto& e : entries) {
        // Both ends must belong to the pair, in either direction. With row 2 and column 5, entries
        // 2 > 5 and 5 > 2 pass, while 2 > 7 is dropped.
        const bool between = (e.actor == row || e.actor == column) && (e.target == row || e.target == column);
        const SLPlayer* actor = relationsPlayer(e.actor);
        const SLPlayer* target = relationsPlayer(e.target);
        if (!between || !actor || !target) continue;
        // The blank separator is added only with the first matching entry, so a pair without
        // history gets no trailing empty lines.
        if (text.empty()) text = L"\n \n";
        text += e.date.toWString(true) + L" : " + actor->getName() + L" > " + target->getName() + L" : ";
        if (const char* key = historyHintKey(e.offerType)) text += GetString(key);
        text += L"\n";
    }
    return text;
}

}  // namespace

SLDiplomacyRelationsGUI::SLDiplomacyRelationsGUI() : CSLBasePanel(kRelationsPanel)
{
    // The window is modal, yet the nation's panel beside it is where its relations are acted on (its offers, its
    // tabs, the next and previous nation): the panel takes the mouse while the window is up.
    letThroughWhileShown(SLDiplomacyGUI::kPanel);
    const std::vector<SLPlayer*> nations = sldiplomacy::tableNations();
    // The grid is drawn for as many nations as the table has (it has room for eight): the flags' column and one
    // column and one row for each, the lines as long as the table, and the legend of the cells' relations under it.
    const int drawn = sldiplomacy::tableRows(nations.size());
    // One column of 50.7 for the flags and one for each nation, plus 1 to reach the closing line.
    // With three nations drawn the width is 50.7 * 4 + 1 = 203.8.
    const float width = 50.7f * float(drawn + 1) + 1.0f, height = sldiplomacy::tableHeight(drawn);
    for (int k = 0; k < 10; ++k) {
        const std::string name = "sl_diplomacy_relations_table_line_vert_" + std::to_string(k);
        if (gui_elements::GuiElement* line = placeElement(kLineTemplate, name, kRelationsPanel, 39.0f + 50.7f * float(k), 58.0f)) {
            line->setDimensions(2, height);
            setElementShown(line, k <= drawn + 1);
            // Only names that were really placed are recorded, because the destructor destroys
            // exactly what this list holds.
            m_made.push_back(name);
        }
    }
    // Each horizontal line closes one row, so there are as many visible as nations drawn. The step
    // of 52 must equal the step of y in the loop over the nations, or flags and cells drift away
    // from their lines.
    for (int k = 0; k < 8; ++k) {
        const std::string name = "sl_diplomacy_relations_table_line_horiz_" + std::to_string(k);
        if (gui_elements::GuiElement* line = placeElement(kLineTemplate, name, kRelationsPanel, 40.0f, 148.0f + 52.0f * float(k))) {
            line->setDimensions(width, 1);
            setElementShown(line, k < drawn);
            m_made.push_back(name);
        }
    }
    // Both highlights start hidden and are shown again only when the local player's nation is met
    // in the loop below. If it is not in the table, they stay hidden.
    setElementShown("sl_diplomacy_relations_my_player_sel_row", false);
    setElementShown("sl_diplomacy_relations_my_player_sel_col", false);
    if (gui_elements::GuiElement* highlight = windowElement("sl_diplomacy_relations_my_player_sel_row")) highlight->setWidth(width);
    if (gui_elements::GuiElement* highlight = windowElement("sl_diplomacy_relations_my_player_sel_col")) highlight->setHeight(height);
    const float legendTop = 58.0f + height + kLegendGap;
    if (gui_elements::GuiElement* legend = windowElement(kLegend)) {
        legend->setTop(legendTop);
        // The window is cut to end just under the legend, so its height follows the number of
        // nations drawn.
        if (m_element) m_element->setHeight(legendTop + legend->getHeight() + kLegendGap);
    }
    // The top left corner from which the grid is laid out: y moves down by 52 and x right by 50.7
    // per nation. The third nation has y = 107 + 104 = 211 and x = 91 + 101.4 = 192.4, so its row
    // flag sits at top 206 and its column flag at left 192.4.
    float y = 107.0f, x = 91.0f;
    for (const SLPlayer* row : nations) {
        const std::string& key = row->getNationKey();
        m_keys.push_back(key);
        // Each nation gets two flags, one at the left of its row and one at the top of its column.
        // They differ only in prefix and position, so both are set up by the same body.
        for (const auto& [prefix, left, top] : {std::tuple{kRowFlag, 41.0f, y - 5.0f}, std::tuple{kColumnFlag, x, 58.0f}}) {
            gui_elements::GuiElement* flag = placeElement(kFlagTemplate, prefix + key, kRelationsPanel, left, top);
            if (!flag) continue;
            m_made.push_back(prefix + key);
            sldiplomacy::setFlagButtonMaterials(flag, sldiplomacy::flagMaterialBase(key));
            flag->setToolTip(GetString("IDS_NATION_" + key));
            flag->ActionTarget::addListener(this);
        }
        float iconX = 93.0f;
        // One icon for each ordered pair of different nations, so three nations give six cells.
        // iconX advances on the diagonal too, which keeps the later cells under their own column
        // flags.
        for (const SLPlayer* column : nations) {
            if (column != row && placeElement(kIconTemplate, iconName(key, column->getNationKey()), kRelationsPanel, iconX, y - 7.0f))
                m_made.push_back(iconName(key, column->getNationKey()));
            iconX += 50.7f;
        }
        if (row->isMyPlayer()) {
            if (gui_elements::GuiElement* highlight = windowElement("sl_diplomacy_relations_my_player_sel_row")) {
                highlight->setPosition(41.0f, y - 10.0f);
                highlight->show();
            }
            if (gui_elements::GuiElement* highlight = windowElement("sl_diplomacy_relations_my_player_sel_col")) {
                highlight->setPosition(x, 58.0f);
                highlight->show();
            }
        }
        y += 52.0f;
        x += 50.7f;
    }
    // The local player's row and column highlights come first in the window's data and would lie over the flags and
    // cells made after them, paling his flag out of its colour: they go under them.
    for (const char* name : {"sl_diplomacy_relations_my_player_sel_row", "sl_diplomacy_relations_my_player_sel_col"})
        sldiplomacy::lowerUnderSiblings(kRelationsPanel, name);
    if (gui_elements::GuiElement* close = windowElement(kRelationsClose)) close->ActionTarget::addListener(this);
    SLDiplomacyHudFace::get().addHotkeysFromGuiElement(kRelationsClose, "sl_mb/diplomacy");
}

SLDiplomacyRelationsGUI::~SLDiplomacyRelationsGUI()
{
    // The close button is not in m_made and so is not destroyed here; it must drop this listener
    // or it would keep a pointer to a dead object.
    if (gui_elements::GuiElement* close = windowElement(kRelationsClose)) close->ActionTarget::removeListener(this);
    // The flags give up the listener first, while their names can still be found; the elements are
    // destroyed after that.
    for (const std::string& key : m_keys)
        for (const char* prefix : {kRowFlag, kColumnFlag})
            if (gui_elements::GuiElement* flag = windowElement(prefix + key)) flag->ActionTarget::removeListener(this);
    for (const std::string& name : m_made) sldiplomacy::destroyElement(name);
}

bool SLDiplomacyRelationsGUI::isShown() const { return m_element && m_element->isVisible(); }

void SLDiplomacyRelationsGUI::show()
{
    // The overlay and the panel are shown first and update comes last, because update returns at
    // once while the panel is not visible.
    sldiplomacy::showOverlay(kOverlay, true, true);
    CSLBasePanel::show();
    moveObjectButtons("sl_middle_panel", SLDiplomacyGUI::kPanel);
    update();
}

void SLDiplomacyRelationsGUI::hide()
{
    sldiplomacy::showOverlay(kOverlay, false, false);
    CSLBasePanel::hide();
    moveObjectButtons(SLDiplomacyGUI::kPanel, "sl_middle_panel");
}

// Text for one cell, in the form: relation (value, level), followed by the history of the pair. In
// debug mode the kind of border stands between value and level. It is empty when the pair has no
// relation record.
std::wstring SLDiplomacyRelationsGUI::cellTooltip(int row, int column)
{
    const CRelationsManager* relations = CRelationsManager::getInstance();
    const CRelationsManager::Relation* relation = relations ? relations->getRelation(row, column) : nullptr;
    if (!relation) return {};
    // The number shown is cut toward zero, so 34.9 reads 34 and -12.7 reads -12. The level name
    // further down is taken from the uncut value. The bracket opened here is closed after that
    // level name.
    std::wstring text = GetString(std::string("IDS_Relation_") + RelationTypeToName(relation->Type)) + L" (" +
                        GetSpecString("IDS_HINT_Relations", IntToWString(int(relation->Value)), L"", L"");
    if (SLDiplomacyHudFace::get().isDebugMode())
        if (const SLWorldPolicy* world = SLWorldPolicy::getInstance())
            text += L", " + StringToWString(SLWorldPolicy::getBorderKindName(world->getBorderKind(row, column)));
    text += L", " + GetString("IDS_HINT_Relations" + relations->getRelationLevelName(relation->Value)) + L")";
    return text + historyLines(row, column);
}

// Describes the agreement as a percentage with the weekly amounts for both nations, then the days
// left and a general description. The sign of the percentage decides both the wording and whose
// income the amounts are taken from.
std::wstring SLDiplomacyRelationsGUI::tradeAgreementTooltip(int row, int column)
{
    const SLDiplomacy* diplomacy = relationsDiplomacy(row);
    const SLPlayer* r = relationsPlayer(row);
    const SLPlayer* c = relationsPlayer(column);
    if (!diplomacy || !r || !c) return {};
    const float p = diplomacy->getTradeAgreementPercent(column);
    // The percentage as a signed share. At 10, a partner earning 200 industry a week gives this
    // nation 20.0; at -10, a nation earning 200 itself is shown -20.0. Zero takes the penalty
    // wording.
    const float f = p * 0.01f;
    float rowIndustry = 0, rowEducation = 0, columnIndustry = 0, columnEducation = 0;
    sldiplomacy::weekIncome(row, rowIndustry, rowEducation);
    sldiplomacy::weekIncome(column, columnIndustry, columnEducation);
    // A bonus is a share of the partner's income; a penalty a share of one's own.
    const auto line = [f](const SLPlayer& who, float industry, float education) {
        return GetSpecString("IDS_HINT_TradeAgreementResources", who.getName(), FloatToWStringFixed(industry * f, 1), FloatToWStringFixed(education * f, 1));
    };
    const std::wstring rowLine = f > 0 ? line(*r, columnIndustry, columnEducation) : line(*r, rowIndustry, rowEducation);
    const std::wstring columnLine = f > 0 ? line(*c, rowIndustry, rowEducation) : line(*c, columnIndustry, columnEducation);
    // The heading already says bonus or penalty, so the percentage is printed without its sign.
    return GetSpecString(f > 0 ? "IDS_HINT_TradeAgreementBonus" : "IDS_HINT_TradeAgreementPenalty", FloatToWStringFixed(std::fabs(p), 1), L"", L"") +
           L"\n \n" + rowLine + L"\n" + columnLine + L"\n \n" +
           SLDiplomacyPrompts::getTradeAgreementDurationHint(diplomacy->getTradeAgreementDaysLeft(column)) + L"\n \n" +
           GetRecordText("IDS_TradeAgreementDesc");
}

// Brings flags, cells and tooltips in line with the current relations without making or destroying
// elements. It costs nothing while the window is closed, and show calls it on opening.
void SLDiplomacyRelationsGUI::update()
{
    if (!isShown()) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    auto* panel = dynamic_cast<gui_elements::GuiContainer*>(m_element.get());
    if (!players || !panel) return;
    for (const std::string& rowKey : m_keys) {
        // Players are looked up again by nation key on each refresh, so the window keeps no player
        // pointers between calls. A key without a player is skipped.
        const SLPlayer* r = players->getPlayerByName(rowKey);
        if (!r) continue;
        // Replaces the plain nation name set in the constructor, since the political system can
        // change while the window exists.
        const std::wstring flagTip =
            r->getName() + L" (" + GetString("IDS_" + SLPoliticsFace::get().factionName(SLPoliticsFace::get().currentSystem(r->getId()))) + L")";
        for (const char* prefix : {kRowFlag, kColumnFlag}) {
            gui_elements::GuiElement* flag = windowElement(prefix + rowKey);
            setElementShown(flag, r->isAlive());
            if (flag) flag->setToolTip(flagTip);
        }
        const SLDiplomacy* diplomacy = relationsDiplomacy(r->getId());
        for (const std::string& columnKey : m_keys) {
            const SLPlayer* c = players->getPlayerByName(columnKey);
            if (!c || c == r) continue;
            gui_elements::GuiElement* icon = panel->getChild(iconName(rowKey, columnKey));
            if (!icon) continue;
            // A cell is hidden as soon as either nation is dead, and the rest of its refresh is
            // skipped. The grid keeps its size, so a dead nation leaves an empty row and column.
            if (!r->isAlive() || !c->isAlive()) {
                icon->hide();
                continue;
            }
            icon->show();
            const CRelationsManager* relations = CRelationsManager::getInstance();
            const CRelationsManager::Relation* relation = relations ? relations->getRelation(r->getId(), c->getId()) : nullptr;
            // Without a relation record the icon falls back to relation type 0, while the tooltip
            // set next is empty.
            icon->setMaterialName(std::string("sl_diplomacy_icon_") + RelationTypeToName(relation ? relation->Type : 0));
            icon->setToolTip(cellTooltip(r->getId(), c->getId()));
            gui_elements::GuiElement* trade = windowElement(iconName(rowKey, columnKey) + "/trade_agreement_pict");
            // The agreement is read from the row nation's diplomacy, and the tooltip below uses
            // the same side, so picture and text agree.
            const bool active = diplomacy && diplomacy->isTradeAgreementActive(c->getId());
            setElementShown(trade, active);
            if (trade && active) trade->setToolTip(tradeAgreementTooltip(r->getId(), c->getId()));
        }
    }
}

void SLDiplomacyRelationsGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance();
    if (event->command == kRelationsClose) {
        // The page's tabs are unchecked before the window hides, and only then is the previous
        // middle page brought back. The return keeps the close button's command from being read as
        // a nation.
        if (page) page->uncheckWindowTabs();
        hide();
        SLDiplomacyHudFace::get().showPreviousMiddlePage();
        return;
    }
    // The nation key is the last piece of the flag's command, so the row flag and the column flag
    // of a nation select the same one.
    if (page) page->selectNation(sldiplomacy::lastNamePiece(event->command));
    SLQuestManager* quests = SLQuestManager::getInstance();
    // Only flag clicks reach this point; in tutorial mode the quests are told after the nation has
    // been selected.
    if (quests && quests->isTutorialMode()) quests->onGuiElementUsed(event->command);
}
