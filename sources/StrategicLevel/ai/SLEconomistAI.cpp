/** @file SLEconomistAI.cpp The economist AI's budget, cities and weekly caps. */
#include "StrategicLevel/ai/SLEconomistAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/map/SLShares.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Each day the strategy's budget shares are applied and logged, then the cities' work is divided
// again; each week the money saved up in single budget items is capped. The daily division has two
// stages whose order matters: adjustLifeQuality settles how much of a city goes to life quality,
// and balanceCityShares splits what is left between industry and education across all cities. Both
// try out a split by writing it into the city's live CCityFactors and reading the city's figures
// again, so a trial that is not kept has to be undone. The budget itself belongs to the player and
// is changed in place.
const char* const kItemNames[] = {"All", "Science", "Buildings", "Squads", "Persons", "Skills", "Fort"};

/// The shares' texts of a strategy (industry, education); null for an unknown strategy.
const std::pair<CVar*, CVar*>* strategyTexts(int type)
{
    // Indexed by the strategy type, so the rows must stay in the order of the types 0, 1 and 2.
    // The pointers are copied on the first call, and the console variables must exist by then.
    static const std::pair<CVar*, CVar*> texts[] = {
        {slcvars::ai_slPeaceBudgetPercentageIndustry, slcvars::ai_slPeaceBudgetPercentageEducation},
        {slcvars::ai_slOffenceBudgetPercentageIndustry, slcvars::ai_slOffenceBudgetPercentageEducation},
        {slcvars::ai_slDefenceBudgetPercentageIndustry, slcvars::ai_slDefenceBudgetPercentageEducation},
    };
    return type >= 0 && type < 3 ? &texts[type] : nullptr;
}

// A change of -2 at a dissent level of 20 gives -2 + 3 = 1, so a high level counts as rising
// dissent even while it falls slowly.
float deltaDissent(const SLCity& city) { return city.getPolitics().getDeltaDissent() + city.getPolitics().getDissentLevel() * 0.15f; }

/// The city's weekly income with its industry-plus-education share put on one of the two, its factors put back after.
float incomeWithWholeShare(SLCity& city, bool education)
{
    // With industry 30 and education 20, the whole 50 is put on one side and 0 on the other. The
    // fields are written directly and both restored before the return; life quality is not
    // touched.
    CCityFactors& f = city.getFactors();
    const float industry = f.Industry, learning = f.Education;
    f.Industry = education ? 0.0f : industry + learning;
    f.Education = education ? industry + learning : 0.0f;
    const float income = education ? city.getRealWeekEducation() : city.getRealWeekIndustry();
    f.Industry = industry;
    f.Education = learning;
    return income;
}

}  // namespace

SLEconomistAI::SLEconomistAI(SLPlayer* player, SLPlayerAI* owner, const OIP::IAttribute* gameParams)
    : SLAbstractAI(player), m_owner(owner), m_params(gameParams)
{
}

void SLEconomistAI::dailyUpdate()
{
    PROFILE_SCOPE("SLEconomistAI::dailyUpdate");
    applyStrategyBudget();
    balanceCities();
}

void SLEconomistAI::applyStrategyBudget()
{
    SLBudget& budget = player->getBudget();
    if (const auto* texts = strategyTexts(m_owner ? m_owner->getStrategyType() : stPeace)) {
        // The budget warns of a malformed text; an empty one (the default) is no text at all.
        if (!texts->first->getString().empty()) budget.setPercentages(resIndustry, texts->first->getString());
        if (!texts->second->getString().empty()) budget.setPercentages(resScience, texts->second->getString());
    }
    for (int resource : {resIndustry, resScience}) {
        AILogLine line("AI", player->getNationKey(), "", "");
        line.key("SLParams", "Budget").plain(resource == resIndustry ? "Industry:" : "Education:").plain("All");
        line.plain(int(budget.getAmount(resource, biAll)));
        // Item 0 is the undivided amount, printed above. The name table is indexed by item number,
        // so it needs an entry for each of the budget's items, in the same order.
        for (int item = 1; item < SLBudget::kItems; ++item) line.plain(kItemNames[item]).plain(int(budget.getAmount(resource, item)));
        line.write();
    }
    for (int resource : {resIndustry, resScience}) {
        AILogLine line("AI", player->getNationKey(), "", "");
        line.key("SLParams", "Budget").plain("Percentage:").plain(resource == resIndustry ? "Industry" : "Education").plain("");
        for (int item = 1; item < SLBudget::kItems; ++item)
            line.plain(kItemNames[item]).plain(FloatToStringFixed(budget.getPercentage(resource, item), 4));
        line.write();
    }
}

void SLEconomistAI::balanceCities()
{
    // All cities settle their life quality before the shares are balanced, because that step
    // compares the cities by what industry and education have left.
    for (int id : player->getCities())
        if (SLCity* city = slai::city(id)) adjustLifeQuality(*city);
    balanceCityShares();
}

void SLEconomistAI::setLifeQualityShare(CCityFactors& f, float percent)
{
    const float old = f.LifeQuality;
    f.setLifeQuality(percent);
    // When the setter did not move life quality, the other two are left as they are, free of
    // rounding drift.
    if (std::fabs(f.LifeQuality - old) < 0.000001f) return;
    // The same sharing as the city page's sliders, so a share the computer moves lands where a
    // player's drag would put it.
    std::vector<float> rest{f.Industry, f.Education};
    // Going from 20 to 30 with industry 50 and education 30 leaves 70 to share: each gives up 5,
    // for 45 and 25.
    slmap::DistributeToSum(rest, 100.0f - f.LifeQuality, 0.0f, 100.0f);
    f.setIndustry(rest[0]);
    f.setEducation(rest[1]);
}

void SLEconomistAI::adjustLifeQuality(SLCity& city)
{
    CCityFactors& f = city.getFactors();
    const float d = deltaDissent(city);
    // Negative dissent means life quality can be lowered to free work; zero or positive means it
    // is raised.
    const float step = d < 0.0f ? -10.0f : 10.0f;
    float g = f.LifeQuality;
    float fNow = d;
    // At most 11 steps of 10 cross the whole range; the guard keeps a damaged tendency from looping.
    for (int guard = 0; guard < 12; ++guard) {
        g = f.LifeQuality;
        setLifeQualityShare(f, g + step);
        fNow = deltaDissent(city);
        // The step no longer moves life quality, so it has reached its limit and further steps
        // would change nothing.
        if (std::fabs(f.LifeQuality - g) < 0.000001f) break;
        // Keeps lowering while dissent stays negative. From -3 with 2 added by each step, it
        // passes -1 and reaches +1, where the loop ends and the last step is undone below.
        if (d < 0.0f && fNow < 0.0f) continue;
        // A start at exactly 0 gets a single trial step upwards, kept unless it makes dissent
        // positive.
        if (d <= 0.0f) break;
        if (fNow <= 0.0f) return;
    }
    if (fNow > 0.0f) setLifeQualityShare(f, g);
}

void SLEconomistAI::shiftSpareEducationToIndustry(SLCity& city)
{
    CCityFactors& f = city.getFactors();
    const float total = f.Industry + f.Education;
    // Measured on the split the city came in with, before the trial values are written; the steps
    // below are compared with this income.
    const float e0 = city.getRealWeekEducation();
    float industry = 0.0f, education = total;
    f.Industry = industry;
    f.Education = education;
    bool kept = false;
    // Takes 5 at a time from education until the income differs by 0.1 or more, then goes one step
    // back. With a total of 50 and an income that is flat from 30 up, the step to 25 shows a
    // difference, so education keeps 30 and industry gets 20.
    while (education >= 5.0f) {
        education -= 5.0f;
        f.Education = education;
        f.Industry = total - education;
        if (std::fabs(city.getRealWeekEducation() - e0) >= 0.1f) {
            education += 5.0f;
            kept = true;
            break;
        }
        industry += 5.0f;
    }
    // No step changed the income, so all of it goes to industry, including a rest under 5 that the
    // loop cannot take.
    if (!kept) {
        education = 0.0f;
        industry = total;
    } else {
        industry = total - education;
    }
    f.Industry = industry;
    f.Education = education;
}

float SLEconomistAI::educationThreshold(float industry, float education, float exchangeFactor)
{
    // A non-finite potential (damaged data) gives no threshold rather than an endless count.
    if (!std::isfinite(industry) || !std::isfinite(education) || !std::isfinite(exchangeFactor) || education <= 0.0f) return 0.0f;
    if (education <= 1.0f) return 1.0f;
    double f = industry, g = f / education, h = 1.0;
    // Each turn gives up one education-th of the industry still left and counts one more point.
    // For industry 100, education 4 and factor 20, industry falls to 75, 56.25 and 42.19; divided
    // by 1, 2 and 3 that is 75, 28.1 and 14.1, and the last is under 20, so the result is 3.
    for (int guard = 0; guard < 100000; ++guard) {
        f -= g;
        if (f <= 0.0 || f / h < exchangeFactor) return float(h);
        g = f / education;
        h += 1.0;
        if (h >= education) return float(h);
    }
    return float(h);
}

void SLEconomistAI::balanceCityShares()
{
    std::vector<std::pair<float, SLCity*>> cities;
    float industry = 0.0f, education = 0.0f;
    for (int id : player->getCities())
        if (SLCity* city = slai::city(id)) {
            industry += incomeWithWholeShare(*city, false);
            const float potential = incomeWithWholeShare(*city, true);
            education += potential;
            cities.emplace_back(potential, city);
        }
    if (cities.empty()) return;
    const float threshold = educationThreshold(industry, education, slcvars::ai_slExchangeFactorIndustry->getFloat());
    // Stable and by id on a tie: every run splits alike.
    std::stable_sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    float accumulated = 0.0f;
    for (auto& [potential, city] : cities) {
        CCityFactors& f = city->getFactors();
        // Cities come with the best education potential first. With a threshold of 30 and cities
        // that end at 25 and 20, the second still gets education because only 25 is reached; the
        // third works for industry alone. A threshold of 0 sends all of them to industry.
        if (threshold <= accumulated || potential < 0.1f) {
            f.Industry += f.Education;
            f.Education = 0.0f;
        } else {
            shiftSpareEducationToIndustry(*city);
            // Adds the income left after the shift, not the potential, so the threshold is
            // compared with what the cities really yield.
            accumulated += city->getRealWeekEducation();
        }
    }
}

std::pair<float, float> SLEconomistAI::getMaxBuildingCosts() const
{
    std::pair<float, float> most{0.0f, 0.0f};
    const OIP::IAttribute* table = slparams::child(m_params, "StrategicCityBuildings");
    for (uint32_t i = 0; table && i < table->childCount(); ++i)
        if (const OIP::IAttribute* b = table->childAt(i)) {
            // The two maxima are independent: costs of (300, 10) and (100, 50) give (300, 50),
            // which no single building need cost.
            most.first = std::max(most.first, float(slparams::getInt(b, "industry", 0)));
            most.second = std::max(most.second, float(slparams::getInt(b, "science", 0)));
        }
    return most;
}

std::pair<float, float> SLEconomistAI::getMaxSquadCosts() const
{
    std::pair<float, float> most{0.0f, 0.0f};
    SLSquadManager* squads = SLSquadManager::getInstance();
    if (!squads) return most;
    std::vector<SLSquadParams*> templates;
    squads->getAllTemplates(templates);
    for (const SLSquadParams* t : templates)
        if (t) {
            most.first = std::max(most.first, float(GetSquadIndustryCost(*t, player)));
            most.second = std::max(most.second, float(GetSquadScienceCost(*t, player)));
        }
    return most;
}

void SLEconomistAI::weeklyReview()
{
    SLBudget& b = player->getBudget();
    const SLScience* science = SLSciences::scienceOf(player->getId());
    if (science && science->isAllDeveloped()) {
        // The share goes to 0 before the savings are moved, so that none of them is dealt back to
        // science.
        b.setPercentage(resScience, biScience, 0.0f);
        b.moveSurplus(resScience, biScience, biAll, 0.0f);
    }
    if (!player->canHirePerson() || b.getAmount(resScience, biPersons) >= slcvars::ai_slPersonBudgetThresholdEducation->getFloat())
        b.moveSurplus(resScience, biPersons, biAll, 1000.0f);
    const std::vector<int> cities = player->getCities();
    const SLCityParts* parts = SLCityParts::getInstance();
    bool fullyBuilt = true;
    const OIP::IAttribute* table = slparams::child(m_params, "StrategicCityBuildings");
    for (int id : cities) {
        const SLBuildings* built = parts ? parts->getBuildings(id) : nullptr;
        for (uint32_t i = 0; built && table && i < table->childCount() && fullyBuilt; ++i)
            if (const OIP::IAttribute* entry = table->childAt(i)) {
                const std::string name = entry->name().c_str();
                // A building the city cannot build does not count as missing. Cities without a
                // buildings part are passed over, so they do not stop the list from counting as
                // complete.
                if (built->canBuild(name) && !built->isBuilt(name)) fullyBuilt = false;
            }
    }
    if (cities.empty() || fullyBuilt) {
        b.moveSurplus(resIndustry, biBuildings, biAll, 1000.0f);
        b.moveSurplus(resScience, biBuildings, biAll, 200.0f);
    } else {
        const auto [mi, me] = getMaxBuildingCosts();
        // One costliest building is the trigger and three are the cap: a cost of 400 starts the
        // check above 400 and leaves up to 1200 saved.
        if (b.getAmount(resIndustry, biBuildings) > mi) b.moveSurplus(resIndustry, biBuildings, biAll, 3.0f * mi);
        if (b.getAmount(resScience, biBuildings) > me) b.moveSurplus(resScience, biBuildings, biAll, 3.0f * me);
    }
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    bool unbuilt = false;
    // Days left other than 0, negative ones included, mean a fort that still needs its money.
    for (int id : cities) unbuilt = unbuilt || (forts.hasFortification(id) && forts.getDaysLeft(id) != 0);
    const float fortCap = 2.0f * slcvars::ai_slFortIndustryCost->getFloat();
    if (!unbuilt) b.moveSurplus(resIndustry, biFort, biAll, 500.0f);
    else if (b.getAmount(resIndustry, biFort) > fortCap) b.moveSurplus(resIndustry, biFort, biAll, fortCap);
    const auto [si, se] = getMaxSquadCosts();
    if (b.getAmount(resIndustry, biSquads) > si) b.moveSurplus(resIndustry, biSquads, biAll, 2.0f * si);
    if (b.getAmount(resScience, biSquads) > se) b.moveSurplus(resScience, biSquads, biAll, 2.0f * se);
}
