/** @file SLMyCountryCitiesTable.cpp The cities table's rows, their cells and the three sort orders. */
#include "StrategicLevel/gui/country/SLMyCountryCitiesTable.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/country/SLMyCountryFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiManager.h"

#include <cmath>

namespace {

// Fills the rows of a city list from live strategic state and orders that list by name, garrison
// strength or population. A row builds its element from a template, writes its cells when the
// table hands it a city, and keeps that city pointer so that a click on the name can ask the face
// to focus it. The table supplies the comparison for the shared sorting code. Sorting by garrison
// uses a cache of strengths indexed by city id, which has to be emptied before a new sort so that
// changed garrisons are seen.
const std::vector<std::string> kCityHeaders = {"sl_my_country_cities_name_title", "sl_my_country_cities_army_title",
                                               "sl_my_country_cities_population_title"};

// Looks the garrison up through a reference built from the city's id. Null also stands for a
// session without an armies manager, so callers must test the result.
const SLArmy* cityGarrison(const SLCity& city)
{
    SLArmiesManager* armies = SLArmiesManager::getInstance();
    return armies ? armies->findArmy(SLArmyRef::garrison(city.getId()), false) : nullptr;
}

void setCityCaption(gui_elements::GuiElement* e, const std::wstring& text)
{
    if (e) e->setCaption(text);
}

/// The integer part, as the cells show whole numbers (towards zero, as a cast does).
std::wstring cityWhole(float value) { return std::to_wstring(static_cast<long long>(std::trunc(value))); }

}  // namespace

// ---- the row

SLMyCountryCitiesTableRow::SLMyCountryCitiesTableRow(int index)
{
    // Without a GUI manager the element stays null; child() then answers null for every cell, and
    // filling the row writes nothing to the screen.
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance())
        element = registry->createElementFromTemplate(kTemplate, "", kPrefix + std::to_string(index), false);
    cityListener = std::make_unique<CityListener>(*this);
    if (element) attachListener(element->getName() + "/name");
}

SLMyCountryCitiesTableRow::~SLMyCountryCitiesTableRow()
{
    if (!element) return;
    // The order matters: the listener is unregistered while the element's name can still be read
    // and before the listener object is freed, and the element leaves its parent before the
    // registry destroys it.
    detachListener(element->getName() + "/name");
    cityListener.reset();
    if (gui_elements::GuiContainer* parent = element->getParent()) parent->removeChild(element->getName());
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(element);
}

void SLMyCountryCitiesTableRow::attachListener(const std::string& elementName)
{
    // The listener is made on demand, so attaching also works when none exists yet; one listener
    // object serves every element name attached to this row.
    if (!cityListener) cityListener = std::make_unique<CityListener>(*this);
    slgui::listenActions(elementName, cityListener.get(), true);
}

void SLMyCountryCitiesTableRow::detachListener(const std::string& elementName)
{
    if (cityListener) slgui::listenActions(elementName, cityListener.get(), false);
}

void SLMyCountryCitiesTableRow::clear()
{
    SLMyCountryTableRow::clear();
    // Forgetting the city makes a later click on the emptied row do nothing.
    city = nullptr;
}

// Cells are found by full path, the row element's name plus the suffix, so each row reaches its
// own copy of the template's children. The result is null when the row has no element, which is
// why fill tests each cell before using it.
gui_elements::GuiElement* SLMyCountryCitiesTableRow::child(const std::string& suffix) const
{
    return element ? slgui::element(element->getName() + suffix) : nullptr;
}

int SLMyCountryCitiesTableRow::garrisonStrength(const SLCity& city)
{
    const SLArmy* garrison = cityGarrison(city);
    return garrison ? GetArmyPowerFor(*garrison, city.PlayerId) : 0;
}

void SLMyCountryCitiesTableRow::fill(SLCity* shown)
{
    if (!shown) {
        clear();
        return;
    }
    city = shown;
    const CCityFactors& factors = city->getFactors();
    SLMyCountryFace& face = SLMyCountryFace::get();

    setCityCaption(child("/name"), city->getName());
    if (gui_elements::GuiElement* e = child("/industry")) {
        const float real = city->getRealWeekIndustry();
        e->setCaption(FloatToWStringFixed(real, 1));
        e->setToolTip(face.resourceIncreaseHint("IDS_HINT_WeeklyIndustryIncrement", real, factors.getWeekIndustry(),
                                                slcvars::sl_IndustryBonusMax->getFloat()));
    }
    if (gui_elements::GuiElement* e = child("/education")) {
        const float real = city->getRealWeekEducation();
        e->setCaption(FloatToWStringFixed(real, 1));
        e->setToolTip(face.resourceIncreaseHint("IDS_HINT_WeeklyEducationIncrement", real, factors.getWeekEducation(),
                                                slcvars::sl_EducationBonusMax->getFloat()));
    }
    if (gui_elements::GuiElement* e = child("/army")) {
        // getArmySizeIcon returns the picture's suffix and writes the hint's key into this string,
        // so the call must come before the key is read. An empty key sets an empty tooltip, which
        // replaces the one left by the city shown here before.
        std::string hint;
        const std::string icon = SLHudFace::get().getArmySizeIcon(cityGarrison(*city), hint);
        e->setCaption(std::to_wstring(garrisonStrength(*city)));
        e->setMaterialName("sl_city_info_icons_" + icon);
        e->setToolTip(hint.empty() ? std::wstring() : GetString(hint));
    }

    const SLCityPolitics& politics = city->getPolitics();
    const int system = SLPoliticsFace::get().currentSystem(city->PlayerId);
    // The casts drop fractions, and the neutrals take whatever remains of 100, so the four
    // captions always add up to 100. Shares of 33.9, 20.5 and 10.2 show as 33, 20 and 10, with 37
    // for the neutrals.
    const int c = int(politics.getBlocPercent(0, system));
    const int o = int(politics.getBlocPercent(1, system));
    const int d = int(politics.getBlocPercent(2, system));
    setCityCaption(child("/politics/conformists"), std::to_wstring(c));
    setCityCaption(child("/politics/opportunists"), std::to_wstring(o));
    setCityCaption(child("/politics/dissidents"), std::to_wstring(d));
    setCityCaption(child("/politics/neutrals"), std::to_wstring(100 - c - o - d));

    setCityCaption(child("/status/dissent"), cityWhole(politics.getDissentLevel()));
    const SLCityParts* parts = SLCityParts::getInstance();
    const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(city->getId()) : nullptr;
    // A city without a construction stack counts as having nothing on order, and the loop below
    // hides both icons at zero. The hide call is needed as much as the show call, because a row is
    // refilled with different cities.
    const int squads = stack ? int(stack->getSquadQueries().size()) : 0;
    const int buildings = stack ? int(stack->getBuildingQueries().size()) : 0;
    for (const auto& [suffix, count] : {std::pair<const char*, int>{"/status/production", squads}, {"/status/building", buildings}})
        if (gui_elements::GuiElement* e = child(suffix)) {
            e->setCaption(std::to_wstring(count));
            count >= 1 ? e->show() : e->hide();
        }
    if (gui_elements::GuiElement* e = child("/status/epidemic")) city->isEpidemic() ? e->show() : e->hide();

    setCityCaption(child("/population"), cityWhole(factors.Population));
    if (gui_elements::GuiElement* e = child("/d_population")) {
        const float change = city->calcDeltaPopulation();
        e->setCaption(FloatToWStringFixed(change, 1));
        // The picture follows the unrounded change: zero counts as growth, while a change of -0.04
        // already gets the minus picture, whatever the one-decimal caption shows.
        e->setMaterialName(change >= 0.0f ? "sl_city_info_icons_demography_plus" : "sl_city_info_icons_demography_minus");
    }
}

void SLMyCountryCitiesTableRow::CityListener::actionPerformed(ActionEvent*)
{
    // The id is passed on instead of the pointer, and a row without a city ignores the click.
    if (const SLCity* c = row.getCity()) SLMyCountryFace::get().focusCity(c->getId());
}

// ---- the table

SLMyCountryCitiesTable::SLMyCountryCitiesTable(const std::string& scrollBarName, int rowCount)
    : SLMyCountryItemsTable(kPage, scrollBarName, rowCount, 40, kCityHeaders)
{
}

void SLMyCountryCitiesTable::onSortColumn(const std::string& header)
{
    // The cache must be emptied before the base class sorts, since less() reads it during the sort
    // and would otherwise compare strengths from an earlier one.
    strengths.clear();
    SLMyCountryItemsTable::onSortColumn(header);
}

void SLMyCountryCitiesTable::resort()
{
    strengths.clear();
    SLMyCountryItemsTable::resort();
}

// Works a strength out on first request and remembers it, although the method is const, through
// the mutable vector. City ids must not be negative, because they serve as indexes: asking for id
// 7 with an empty vector grows it to 8 entries, all -1 except the one then filled in. A strength
// of 0 is a valid cached value, so cities without a garrison are not looked up again.
int SLMyCountryCitiesTable::strength(const SLCity& city) const
{
    const size_t id = size_t(city.getId());
    if (id >= strengths.size()) strengths.resize(id + 1, -1);
    if (strengths[id] < 0) strengths[id] = SLMyCountryCitiesTableRow::garrisonStrength(city);
    return strengths[id];
}

// Compares in ascending order without regard to the sort direction. Equal values give false both
// ways, as a sort's comparison requires, and a column other than 1 or 2 falls back to the name.
bool SLMyCountryCitiesTable::less(const SLCity& a, const SLCity& b, int column) const
{
    switch (column) {
    case 1:
        return strength(a) < strength(b);
    case 2:
        return a.getFactors().Population < b.getFactors().Population;
    default:
        return a.getName() < b.getName();
    }
}
