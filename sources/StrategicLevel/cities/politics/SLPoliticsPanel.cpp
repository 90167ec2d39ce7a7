/** @file SLPoliticsPanel.cpp The politics page: its rows, the dissent bars, the left panel's icons and their hints. */
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/game/GameProgressBars.h"
#include "gui/hypertext/HyperTextGuiElement.h"

#include <cmath>
#include <cwchar>

using gui_elements::GuiElement;

namespace {

// The rows' places in the page: two columns of four.
const float kColumns[2] = {198.0f, 323.0f};
const float kRowTops[4] = {29.0f, 71.0f, 113.0f, 155.0f};
// The hint's widths: the text and its frame.
constexpr float kHintTextWidth = 400.0f, kHintPanelWidth = 402.0f;

// Rounds to one decimal, so 12.34 becomes 12.3.
std::wstring oneDecimal(float value)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f", double(value));
    return text;
}

// Cuts the fraction off instead of rounding: 59.9 becomes 59. The row labels in showCity round to
// the nearest number instead.
std::wstring whole(float value) { return std::to_wstring(int(value)); }

// Null without a manager or for an unknown player. The page asks for the shown city's owner, while
// the left panel asks for the local player.
const CPoliticSystem* politicsOf(int playerId)
{
    const SLPoliticsManager* manager = SLPoliticsManager::getInstance();
    return manager ? manager->getSystem(playerId) : nullptr;
}

const CPoliticSystem* myPolitics() { return politicsOf(SLPlayersFace::get().getMyPlayerId()); }

gui_elements::GuiManager* registry() { return gui_elements::GuiManager::instance(); }

}  // namespace

SLPoliticsPanel::SLPoliticsPanel() : CSLBasePanel("sl_middle_panel_city_politics")
{
    // The left panel is only looked up, not created here, so the destructor must detach from it
    // rather than destroy it.
    m_leftPanel.reset(gui_elements::findGameElement<>("sl_left_panel_politics"));
    if (GuiElement* left = m_leftPanel.get()) {
        // The panel and its direct children all report here, and getToolTipElement tells them
        // apart by name.
        left->setToolTipListener(this);
        if (auto* container = dynamic_cast<gui_elements::GuiContainer*>(left))
            for (GuiElement* child : container->getChildren()) child->setToolTipListener(this);
    }
    auto* page = dynamic_cast<gui_elements::GuiContainer*>(getElement());
    gui_elements::GuiManager* gui = registry();
    for (int row = 0; row < kRows && gui; ++row) {
        const std::string n = std::to_string(row + 1);
        // Rows fill the first column downwards, then the second. Row 5 gives column 1 and top 1,
        // so x is 323 and y is 71; its label then lies at (323, 87) and its icon at (306, 73).
        const float x = kColumns[row / 4], y = kRowTops[row % 4];
        // The element names count from 1 while the row index counts from 0. The destructor
        // rebuilds the same names to destroy the elements, so the prefixes and the numbering must
        // change in both places.
        GuiElement* hint = gui->createElementFromTemplate("sl_middle_city_politics_faction_hint_bar_tmpl", "", "sl_politics_faction_hint_" + n, false);
        GuiElement* bar = gui->createElementFromTemplate("sl_middle_city_politics_faction_bar_tmpl", "", "sl_politics_faction_bar_" + n, false);
        GuiElement* icon = gui->createElementFromTemplate("sl_middle_city_politics_faction_small_icon_tmpl", "",
                                                          "sl_politics_faction_small_icon_" + n, false);
        GuiElement* label = gui->createElementFromTemplate("sl_middle_city_politics_faction_label_tmpl", "", "sl_politics_faction_label_" + n, false);
        for (GuiElement* e : {hint, bar, icon, label})
            if (e && page) page->addChild(e);
        if (hint) hint->setPosition(x, y);
        if (bar) bar->setPosition(x, y);
        if (label) label->setPosition(x, y + 16.0f);
        m_labels[row].reset(label);
        if (icon) {
            icon->setPosition(x - 17.0f, y + 2.0f);
            // A provisional picture numbered by row; showCity replaces it with that of the faction
            // the row then shows.
            icon->setMaterialName("sl_politics_pict_0" + n);
        }
        m_hints[row].reset(hint);
        m_icons[row].reset(icon);
        // The bar's material follows the row, not the faction: showCity changes the icon, value,
        // caption and hints, but leaves this material as it is.
        m_bars[row] = std::make_unique<SpecProgressBar>("sl_politics_faction_bar_" + n, "sl_politics_FactionBar_0" + n);
    }
    m_thermometer = std::make_unique<ThermometerBar>("sl_middle_dissent_termometr_bar");
    m_trend = std::make_unique<SpecProgressBar>("sl_middle_dissent_trend", "sl_politics_trend_up");
    m_trend->horizontal = false;
}

// Undoes the constructor: first the bar objects, then the elements they were made on, and last the
// listener links.
SLPoliticsPanel::~SLPoliticsPanel()
{
    m_trend.reset();
    m_thermometer.reset();
    for (auto& bar : m_bars) bar.reset();
    // The registry may already be gone, in which case there is nothing to destroy by name.
    if (gui_elements::GuiManager* gui = registry())
        for (int row = 1; row <= kRows; ++row)
            for (const char* prefix : {"sl_politics_faction_hint_", "sl_politics_faction_bar_", "sl_politics_faction_small_icon_", "sl_politics_faction_label_"})
                gui->destroyElementByName(prefix + std::to_string(row));
    m_iconSystems.clear();
    if (GuiElement* left = m_leftPanel.get()) {
        // Clears the link only where it still points here, so a listener set by someone else
        // survives. Without this the left panel would keep a pointer to a destroyed object.
        if (left->getToolTipListener() == this) left->setToolTipListener(nullptr);
        if (auto* container = dynamic_cast<gui_elements::GuiContainer*>(left))
            for (GuiElement* child : container->getChildren())
                if (child->getToolTipListener() == this) child->setToolTipListener(nullptr);
    }
}

// Lists the current system, its Conformists, the neutrals, the Opportunists and the Dissidents.
// With current 3 and blocs {1, 5}, {2, 7} and {4, 6}, the order is 3, 1, 5, 0, 2, 7, 4, 6. Each
// bloc is a set, so its systems come in ascending order.
std::vector<int> SLPoliticsPanel::getRowOrder(const CPoliticSystem& politics)
{
    std::vector<int> order{politics.getCurrent()};
    const int blocs[] = {politics::kConformists, -1, politics::kOpportunists, politics::kDissidents};
    for (int bloc : blocs) {
        // The -1 among the blocs marks the place of the neutrals, who belong to no bloc and have
        // index 0.
        if (bloc < 0) {
            order.push_back(0);
            continue;
        }
        for (int system : *politics.getFactionSystems(bloc)) order.push_back(system);
    }
    return order;
}

// Turns a weekly change into bar steps of 12.5, one for each started 5 points, whatever the sign.
// A change of -7 gives 1.4, rounded up to 2 steps, so 25; a change of 38 gives 8 steps, so 100.
// Zero gives an empty bar, and even a tiny change shows one step.
float SLPoliticsPanel::getTrendValue(float weeklyChange) { return std::ceil(std::fabs(weeklyChange) * 0.2f) * 12.5f; }

// Joins the localized names with commas; an empty or absent bloc gives an empty text.
std::wstring SLPoliticsPanel::getBlocSystemsText(const CPoliticSystem& politics, int faction)
{
    std::wstring text;
    if (const std::set<int>* bloc = politics.getFactionSystems(faction))
        for (int system : *bloc) text += (text.empty() ? L"" : L", ") + CPoliticSystem::getLocalizedName(system);
    return text;
}

// Answers from what updateLeftPanel recorded, so before its first run every element gives -1,
// which getToolTipElement takes as the request for the general hint.
int SLPoliticsPanel::getIconSystem(const std::string& element) const
{
    const auto it = m_iconSystems.find(element);
    return it == m_iconSystems.end() ? -1 : it->second;
}

// Does nothing while the page is hidden, and shows the first selected city it meets. Without a
// selected city the page keeps its last contents.
void SLPoliticsPanel::update()
{
    GuiElement* page = getElement();
    if (!page || !page->isVisible()) return;
    const SLCityManager* cities = SLCityManager::getInstance();
    for (int id = 0; cities && id < cities->getCityCount(); ++id)
        if (const SLCity* city = cities->getCityById(id); city->isSelected()) {
            showCity(*city);
            return;
        }
}

// The owner's politics decide the order of the rows, the city's own shares decide their values.
// The rows are laid out again on every call, since a change of system reorders the factions.
void SLPoliticsPanel::showCity(const SLCity& city)
{
    const CPoliticSystem* politics = politicsOf(city.PlayerId);
    const SLCityPolitics& shares = city.getPolitics();
    const float top = shares.getFactionPercent(shares.getLargestFaction());
    // The largest share is the divisor for the bars below, so a city whose shares are all zero
    // must leave here. The dissent display is then left as it was too.
    if (!politics || top <= 0.0f) return;
    const std::vector<int> order = getRowOrder(*politics);
    // Bounded by both the rows and the order, because the length of the order depends on the sizes
    // of the blocs.
    for (int row = 0; row < kRows && row < int(order.size()); ++row) {
        const int faction = order[size_t(row)];
        const float share = shares.getFactionPercent(faction);
        if (GuiElement* icon = m_icons[row].get()) icon->setMaterialName("sl_politics_pict_0" + std::to_string(faction));
        // Bars are relative to the largest faction, which fills its bar. With a largest share of
        // 40, a share of 10 gives 25; the true percentage stands in the label and the hint.
        m_bars[row]->setValue(share / top * 100.0f);
        const std::wstring hint = CPoliticSystem::getLocalizedName(faction) + L"\n" +
                                  GetSpecString("IDS_HINT_FactionBarPercent", oneDecimal(share), L"", L"") + L"\n" +
                                  GetSpecString("IDS_HINT_FactionBarAgitationEfficiency",
                                                oneDecimal(shares.getAgitationEfficiency(faction, true)), L"", L"");
        // Adding 0.5 before the cut rounds to the nearest whole number: 12.6 shows as 13 here and
        // as 12.6 in the hint. The rounded labels need not add up to 100.
        if (GuiElement* label = m_labels[row].get()) label->setCaption(CPoliticSystem::getLocalizedName(faction) + L" " + std::to_wstring(int(share + 0.5f)) + L"%");
        if (GuiElement* bar = m_bars[row]->getElement()) bar->setToolTip(hint);
        // The bar and the hint area lie at the same position, so both carry the same text.
        if (GuiElement* area = m_hints[row].get()) area->setToolTip(hint);
    }
    updateDissent(shares);
}

void SLPoliticsPanel::updateDissent(const SLCityPolitics& politics)
{
    m_thermometer->setValue(politics.getDissentLevel());
    // The hint belongs to a different element from the one whose name the bar object was given in
    // the constructor.
    if (GuiElement* thermometer = gui_elements::findGameElement<>("sl_middle_dissent_termometr"))
        thermometer->setToolTip(GetSpecString("IDS_HINT_PoliticalDissentLevel", whole(politics.getDissentLevel()), L"", L"") + L"\n" +
                                GetSpecString("IDS_HINT_RebelionLevel", whole(float(politics.getRebellionLevel())), L"", L""));
    // The sign picks the picture and the wording, the size sets the bar. A change of -3 shows the
    // down picture, a value of 12.5 and the text with 3.0; zero counts as up.
    const float change = politics.getDeltaDissent();
    m_trend->setMaterial(change < 0.0f ? "sl_politics_trend_down" : "sl_politics_trend_up");
    m_trend->setValue(getTrendValue(change));
    if (GuiElement* trend = m_trend->getElement())
        trend->setToolTip(change < 0.0f ? GetSpecString("IDS_HINT_PoliticalDissentLevelDown", oneDecimal(-change), L"", L"")
                                        : GetSpecString("IDS_HINT_PoliticalDissentLevelUp", oneDecimal(change), L"", L""));
}

void SLPoliticsPanel::updateLeftPanel()
{
    const CPoliticSystem* politics = myPolitics();
    if (!politics) return;
    const std::string name = "sl_left_panel_politics/icon_current";
    if (GuiElement* icon = gui_elements::findGameElement<>(name)) icon->setMaterialName("sl_left_panel_icon0" + std::to_string(politics->getCurrent()));
    // This map is how a hint finds its system, so the key must equal the name the hovered element
    // reports in getToolTipElement.
    m_iconSystems[name] = politics->getCurrent();
    for (int faction = 0; faction < 3; ++faction) updateLeftPanelFaction(faction);
}

// Icons are numbered from 0 within their bloc, following the set's ascending order: for a bloc {2,
// 6}, the icon ending in _0 shows system 2 and the one ending in _1 shows system 6.
void SLPoliticsPanel::updateLeftPanelFaction(int faction)
{
    const CPoliticSystem* politics = myPolitics();
    const std::set<int>* bloc = politics ? politics->getFactionSystems(faction) : nullptr;
    if (!bloc) return;
    int k = 0;
    for (int system : *bloc) {
        const std::string name = "sl_left_panel_politics/icon_" + CPoliticSystem::getFactionKeyName(faction) + "_" + std::to_string(k++);
        if (GuiElement* icon = gui_elements::findGameElement<>(name)) icon->setMaterialName("sl_left_panel_icon0" + std::to_string(system));
        m_iconSystems[name] = system;
    }
}

// Fills the one shared hint panel for whatever is hovered and returns it, or null when the panel,
// its text or the owner is missing. A system's icon gets that system's hint, anything else the
// summary of the local player's politics.
GuiElement* SLPoliticsPanel::getToolTipElement(GuiElement* owner)
{
    GuiElement* panel = gui_elements::findGameElement<>("sl_hyper_text_hint_panel");
    auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_hyper_text_hint_ht");
    const CPoliticSystem* politics = myPolitics();
    if (!panel || !text || !owner) return nullptr;
    // The same text element serves every hint, so the previous contents must go first.
    text->clear();
    text->setWidth(kHintTextWidth);
    panel->setWidth(kHintPanelWidth);
    const int system = getIconSystem(owner->getName());
    const ArgStringTable* records = ArgStringTable::getInstance();
    if (system < 0) {
        if (records) records->fillHyperText(*text, "IDS_HINT_PoliticalStar");
        // Without politics the record is shown with its widgets unfilled.
        if (politics) {
            text->setWidgetText("current", CPoliticSystem::getLocalizedName(politics->getCurrent()), "", false);
            const char* widgets[] = {"conformists", "opportunists", "dissidents"};
            for (int faction = 0; faction < 3; ++faction) text->setWidgetText(widgets[faction], getBlocSystemsText(*politics, faction), "", false);
        }
    } else {
        if (records) records->fillHyperText(*text, "IDS_HINT_PoliticalSystem");
        text->setWidgetText("name", CPoliticSystem::getLocalizedName(system), "", false);
        fillSystemHint(*text, system);
    }
    // The first layout measures the text at the width set above; its content height then sizes the
    // text and the panel, and the second layout places the contents at the final size. Measuring
    // before the texts are filled in would give a wrong height.
    text->updateLayout(false);
    text->setHeight(text->contentHeight);
    panel->setHeight(text->getHeight() - 20.0f);
    text->updateLayout(false);
    return panel;
}

// Appends the system's advantages and drawbacks below its name. Without an entry for the system
// the hint keeps only what its caller put in.
void SLPoliticsPanel::fillSystemHint(gui_elements::HyperTextGuiElement& text, int system) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const OIP::IAttribute* entry =
        slparams::child(slparams::child(players ? players->getGameParams() : nullptr, "PoliticalSystems"), CPoliticSystem::getSystemName(system));
    if (!entry) return;
    PlaceholderMap values;
    // One set of parameters serves both records: the values parsed here replace the placeholders
    // in the pluses and the minuses alike.
    ParseArgumentMap(slparams::getString(entry, "Params"), values);
    // The pluses, then the minuses, each after its picture, in the hint's own font and indent.
    const struct {
        const char* key;
        const wchar_t* prefix;
        const char* picture;
    } parts[] = {{"Pluses", L"\n\n", "sl_science_pict_plus"}, {"Minuses", L"\n", "sl_science_pict_minus"}};
    for (const auto& part : parts) {
        const std::string record = slparams::getString(entry, part.key);
        // Skipped before the breaks and the picture are added, so a missing record leaves no empty
        // line or lone picture.
        if (record.empty()) continue;
        // Each character of the prefix stands for one line break: two before the pluses, one
        // before the minuses.
        for (const wchar_t* c = part.prefix; *c; ++c) text.addLineBreak();
        text.addPicture(std::string(part.key) + "_pict", part.picture, "", 14, 12);
        std::wstring body = ReplacePlaceholders(GetRecordText(record), values);
        // A record's body ends its last line with a break; the prefixes alone place the lines.
        while (!body.empty() && (body.back() == L'\n' || body.back() == L'\r')) body.pop_back();
        text.addText(part.key, L" " + body, "Verdana8Thin", "", 0xFFFFFFFFu, 17, "");
    }
}
