/** @file SLBudget.cpp Booking, spending, shares and the save tree of a player's budget. */
#include "StrategicLevel/players/economy/SLBudget.h"

#include "StrategicLevel/players/economy/NumberText.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

// Keeps a stock of each resource as a total in row 0 and six accounts in rows 1 to 6, and books
// income and costs on both. Income goes to one account or is split by the shares; a cost falls on
// one account or is spread over all six. add and spend hand amounts of the opposite sign to each
// other. The shares act only at the moment of booking, so they must be set before income arrives:
// changing them later moves no stock. Saving turns the tables and windows into text, and loading
// stops at the first bad row.
const char* const kItemNames[SLBudget::kItems] = {"All", "Science", "Buildings", "Squads", "Persons", "Skills", "Fort"};

// Both bounds are exclusive, and NaN fails both comparisons, so it never counts as near zero.
bool nearZero(float v, float epsilon) { return v > -epsilon && v < epsilon; }

std::string rowText(const float row[2])
{
    // Nine significant digits give every float back exactly: six decimals rounded the shares (1/20 is
    // 0.049999997), so a loaded game drifted away from the game that was saved.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.9g %.9g", double(row[0]), double(row[1]));
    return buffer;
}

// Joins the bookings oldest first, so 1.5 and 2 become "1.500000_2.000000". An empty window gives
// an empty text, which readWindow takes as an order to clear.
std::string windowText(const std::vector<float>& window)
{
    std::string text;
    for (size_t i = 0; i < window.size(); ++i) {
        // The longest float in this format has a sign, 39 digits, a point and six decimals: 47
        // characters, which with the terminator fill the buffer exactly.
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%f", double(window[i]));
        if (i) text += '_';
        text += buffer;
    }
    return text;
}

void budgetError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "SLBudget::load: " << text;
    OCC::LogStream::endl(log);
}

// Reads the seven rows "0".."6" of `table` (under "Budget") into rows; false at the first bad row.
bool readRows(const AttrHolder& budget, const char* table, float rows[SLBudget::kItems][SLBudget::kResources])
{
    const AttrHolder node = budget.getObjectAttribute(table, false);
    if (!node) {
        budgetError(std::string("\"Budget\" has no \"") + table + "\"");
        return false;
    }
    for (int item = 0; item < SLBudget::kItems; ++item) {
        const std::string name = std::to_string(item);
        const Attr::StringPtr row = node.getStringAttribute(name, false);
        // A missing row becomes an empty text, so it fails the token count below and is reported
        // like a malformed one.
        const std::string text = row ? row->getValue() : std::string();
        const std::vector<std::string> tokens = SplitString(text, " ");
        // Both numbers are parsed here first, so a row such as "12 x" does not leave a
        // half-changed row in the table.
        float values[2] = {0, 0};
        if (tokens.size() != 2 || !ReadFiniteFloat(tokens[0], values[0]) || !ReadFiniteFloat(tokens[1], values[1])) {
            budgetError(std::string("\"Budget\" / \"") + table + "\" / \"" + name + "\" = \"" + text +
                        "\": two finite numbers expected; the load stops here");
            return false;
        }
        // Rows are replaced one at a time: if row 3 is bad, rows 0 to 2 already hold the saved
        // numbers and rows 3 to 6 keep their old ones.
        rows[item][0] = values[0];
        rows[item][1] = values[1];
    }
    return true;
}

// Replaces a window from its "_"-joined text; an absent text leaves it, and an empty one (a save made before the
// window's first day) empties it, or a loaded game would keep the running game's week.
void readWindow(const AttrHolder& node, const char* key, std::vector<float>& window)
{
    const Attr::StringPtr value = node.getStringAttribute(key, false);
    if (!value) return;
    const std::string text = value->getValue();
    if (text.empty()) {
        window.clear();
        return;
    }
    // Collected apart from the window, which is replaced only at the end. Bad tokens close up
    // rather than count as 0: "1_x_3" gives the two bookings 1 and 3.
    std::vector<float> read;
    for (const std::string& token : SplitString(text, "_")) {
        float number = 0.0f;
        if (!ReadFiniteFloat(token, number)) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "SLBudget::load: \"" << key << "\" holds \"" << token << "\", not a finite number; it is left out";
            OCC::LogStream::endl(log);
            continue;
        }
        read.push_back(number);
    }
    // A window covers one week: a longer saved one keeps its newest values.
    if (read.size() > SLBudget::kWindow) read.erase(read.begin(), read.end() - SLBudget::kWindow);
    window = std::move(read);
}

// An absent amount is an ordinary 0 and stays silent; only a text that cannot be read is logged
// before 0 is returned.
float readStartAmount(const AttrHolder& resources, const char* key)
{
    const Attr::AttributePtr& value = resources.getAttribute(key);
    if (!value) return 0.0f;
    float number = 0.0f;
    if (!ReadFiniteFloat(value->getText(), number)) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "SLBudget::load: \"Resources\" / \"" << key << "\" = \"" << value->getText()
            << "\" is not a finite number; 0 is booked";
        OCC::LogStream::endl(log);
        return 0.0f;
    }
    return number;
}

}  // namespace

SLBudget::SLBudget()
{
    for (int item = 0; item < kItems; ++item)
        for (int r = 0; r < kResources; ++r) {
            // The same value getThreshold answers for an index out of range.
            m_thresholds[item][r] = -1.0f;
            // The total's row is carried along; the accounts share income equally until configured.
            m_shares[item][r] = item == biAll ? 1.0f : 1.0f / 6.0f;
        }
}

// The match is exact, including case, and the position in kItemNames is the item number, so the
// order of that array must follow SLBudgetItem. A caller cannot tell an unknown name from "All",
// as both give 0.
int SLBudget::itemFromName(const std::string& name)
{
    for (int i = 0; i < kItems; ++i)
        if (name == kItemNames[i]) return i;
    return biAll;
}

// With value 5, an amount of 3 returns 3 and leaves 2, while an amount of 8 returns 5 and leaves
// 0. A value below 0 is returned as it is and set to 0, so a caller that subtracts the result
// takes over the debt.
float SLBudget::drawUpTo(float& value, float amount)
{
    if (amount < value) {
        value -= amount;
        return amount;
    }
    const float all = value;
    value = 0.0f;
    return all;
}

float SLBudget::getAmount(int resource, int item) const
{
    return isResource(resource) && isItem(item) ? m_amounts[item][resource] : 0.0f;
}

float SLBudget::getPercentage(int resource, int item) const
{
    return isResource(resource) && isItem(item) ? m_shares[item][resource] : 0.0f;
}

float SLBudget::getThreshold(int resource, int item) const
{
    return isResource(resource) && isItem(item) ? m_thresholds[item][resource] : -1.0f;
}

void SLBudget::setThreshold(int resource, int item, float value)
{
    if (isResource(resource) && isItem(item)) m_thresholds[item][resource] = value;
}

bool SLBudget::add(int resource, float amount, int item)
{
    // The sign is settled before the indexes are checked; spend makes the same checks for its own
    // path.
    if (amount < 0.0f) return spend(resource, -amount, item);
    if (!isResource(resource) || !isItem(item)) return false;
    if (item != biAll) {
        m_amounts[item][resource] += amount;
        m_amounts[biAll][resource] += amount;
        return true;
    }
    // The total grows by what the accounts really received, not by amount, so the two stay in step
    // when the shares do not add up to 1: with shares summing to 0.9, booking 100 adds 90 to both.
    float given = 0.0f;
    for (int i = 1; i < kItems; ++i) {
        const float part = amount * m_shares[i][resource];
        m_amounts[i][resource] += part;
        given += part;
    }
    m_amounts[biAll][resource] += given;
    return true;
}

bool SLBudget::spend(int resource, float amount, int item)
{
    // Zero goes to add as well, where it is not below 0, so the two methods cannot call each other
    // endlessly.
    if (amount <= 0.0f) return add(resource, -amount, item);
    if (!isResource(resource) || !isItem(item)) return false;
    float& total = m_amounts[biAll][resource];
    total = amount < total ? total - amount : 0.0f;
    // Runs before any account is touched, because clearing replaces the draw: rounding remainders
    // and overdrawn accounts vanish together with the total.
    if (nearZero(total, 0.001f)) {
        clearResource(resource);
        return true;
    }
    if (item != biAll) {
        // No floor here, unlike the total: with 10 in the account and 60 in all, spending 30
        // leaves a total of 30 and the account at -20.
        m_amounts[item][resource] -= amount;
        return true;
    }
    std::pair<float, int> accounts[kItems - 1];
    // The pairs sort by amount first and carry the item number along, so the loop below can still
    // find each account's row.
    for (int i = 1; i < kItems; ++i) accounts[i - 1] = {m_amounts[i][resource], i};
    std::sort(std::begin(accounts), std::end(accounts));
    float remaining = amount;
    int divisor = kItems - 1;
    for (const auto& [held, i] : accounts) {
        // The rest is divided anew among the accounts still to come, which is why the poorest must
        // go first. Spending 12 from 1, 2, 3, 10, 10, 10: the first is asked for 2 and gives 1,
        // the second is asked for 2.2 and gives 2, and the other four pay 2.25 each, leaving 0, 0,
        // 0.75 and three times 7.75.
        const float part = remaining / float(divisor--);
        remaining -= drawUpTo(m_amounts[i][resource], part);
    }
    return true;
}

void SLBudget::setPercentage(int resource, int item, float percent)
{
    // The range test is written as a negation so that NaN, which fails every comparison, is
    // refused too.
    if (!isResource(resource) || item < 1 || item >= kItems || !(percent >= 0.0f && percent <= 100.0f)) return;
    const float share = percent * 0.01f;
    // Positive when the share shrinks. Raising one account from 1/6 to 30 percent gives about
    // -0.1333, so each of the five others falls by about 0.0267 to 0.14 and the sum stays 1.
    const float difference = m_shares[item][resource] - share;
    m_shares[item][resource] = share;
    if (nearZero(difference, kShareEpsilon)) return;
    int others = 0;
    // Accounts with a share of about 0 are left out here and in the loop below, so an account
    // switched off by configuration does not start to receive income.
    for (int i = 1; i < kItems; ++i)
        if (i != item && !nearZero(m_shares[i][resource], kShareEpsilon)) ++others;
    if (others == 0) return;  // nobody to take the change: it is lost, as the shares say
    for (int i = 1; i < kItems; ++i)
        if (i != item && !nearZero(m_shares[i][resource], kShareEpsilon)) m_shares[i][resource] += difference / others;
}

void SLBudget::setPercentages(int resource, const std::string& text)
{
    if (!isResource(resource)) return;
    const std::vector<std::string> tokens = SplitString(text, ", ");
    float percents[6] = {};
    bool good = tokens.size() == 12;
    // All six percents are parsed before a share is written, so a bad last pair cannot leave the
    // shares half changed. The names are not checked here, nor is the sum, which isBalanced can
    // answer.
    for (size_t pair = 0; good && pair < 6; ++pair) good = ReadFiniteFloat(tokens[pair * 2 + 1], percents[pair]);
    if (!good) {
        // Every refusal is told: a text remembered for the whole process would go unreported in
        // the next campaign started by the same game, and in every budget after the first.
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "SLBudget::setPercentages: \"" << text
            << "\" is not six pairs of a budget item and a percent; the shares stay as they are";
        OCC::LogStream::endl(log);
        return;
    }
    for (size_t pair = 0; pair < 6; ++pair)
        m_shares[itemFromName(tokens[pair * 2])][resource] = percents[pair] * 0.01f;
}

// The surplus is the whole holding, not the part above the threshold: 50 against a threshold of 40
// moves 50, while exactly 40 stays. With toItem 0 the source account gets its own share back as
// well.
void SLBudget::moveSurplus(int resource, int fromItem, int toItem, float threshold)
{
    const float amount = getAmount(resource, fromItem);
    if (amount > threshold) {
        spend(resource, amount, fromItem);
        add(resource, amount, toItem);
    }
}

bool SLBudget::isBalanced() const
{
    for (int r = 0; r < kResources; ++r) {
        float sum = 0.0f;
        for (int i = 1; i < kItems; ++i) sum += m_shares[i][r];
        // Compares with a tolerance because six float shares of 1/6 need not sum to exactly 1.
        if (!nearZero(1.0f - sum, kShareEpsilon)) return false;
    }
    return true;
}

void SLBudget::clearAmounts()
{
    for (auto& row : m_amounts) row[0] = row[1] = 0.0f;
}

void SLBudget::clearResource(int resource)
{
    if (!isResource(resource)) return;
    for (auto& row : m_amounts) row[resource] = 0.0f;
}

void SLBudget::pushWeeklyIncrease(std::vector<float>& window, float value)
{
    while (window.size() >= kWindow) window.erase(window.begin());
    window.push_back(value);
}

float SLBudget::sumWeeklyIncrease(const std::vector<float>& window)
{
    float sum = 0.0f;
    for (float v : window) sum += v;
    return sum;
}

LuaPlus::LuaObject SLBudget::toLuaTable(LuaPlus::LuaObject table) const
{
    table.setNumber("Industry", m_amounts[biAll][resIndustry]);
    table.setNumber("Science", m_amounts[biAll][resScience]);
    return table;
}

// The amounts are added to the stock, not set, and a negative field is spent. A table with neither
// number still answers true.
bool SLBudget::addFromLuaTable(const LuaPlus::LuaObject& table)
{
    if (table.isNil()) return false;
    const LuaPlus::LuaObject industry = table.getByName("Industry");
    const LuaPlus::LuaObject science = table.getByName("Science");
    if (industry.isNumber()) add(resIndustry, float(industry.getNumber()), biAll);
    if (science.isNumber()) add(resScience, float(science.getNumber()), biAll);
    return true;
}

void SLBudget::store(const AttrHolder& playerNode) const
{
    const AttrHolder budget = playerNode.getObjectAttribute("Budget", true);
    const struct {
        const char* key;
        const float (*rows)[kResources];
    } tables[] = {{"Items", m_amounts}, {"Percentage", m_shares}, {"RThreshold", m_thresholds}};
    for (const auto& table : tables) {
        const AttrHolder node = budget.getObjectAttribute(table.key, true);
        for (int item = 0; item < kItems; ++item)
            if (Attr::StringPtr row = node.getStringAttribute(std::to_string(item), true))
                row->setValue(rowText(table.rows[item]));
    }
    // Written even when the window is empty, since an absent text would leave the old window in
    // place on loading.
    if (Attr::StringPtr w = budget.getStringAttribute("IndustryWeeklyIncrease", true))
        w->setValue(windowText(m_windows[resIndustry]));
    if (Attr::StringPtr w = budget.getStringAttribute("ScienceWeeklyIncrease", true))
        w->setValue(windowText(m_windows[resScience]));
}

bool SLBudget::load(const AttrHolder& playerNode)
{
    if (!playerNode) return false;
    // Cleared before anything is read, because the start form below adds to the stock instead of
    // replacing it.
    clearAmounts();
    AttrHolder source = playerNode.getObjectAttribute("Budget", false);
    if (source) {
        // The saved total is taken as it stands, not summed from the accounts.
        if (!readRows(source, "Items", m_amounts) || !readRows(source, "Percentage", m_shares)) return false;
    } else {
        source = playerNode.getObjectAttribute("Resources", false);
        if (!source) {
            budgetError("the player's node has neither \"Budget\" nor \"Resources\"");
            return false;
        }
        // Split by the shares in force now: with the constructor's equal ones, 600 becomes 100 in
        // each account.
        add(resIndustry, readStartAmount(source, "Industry"), biAll);
        add(resScience, readStartAmount(source, "Science"), biAll);
    }
    readWindow(source, "IndustryWeeklyIncrease", m_windows[resIndustry]);
    readWindow(source, "ScienceWeeklyIncrease", m_windows[resScience]);
    // Thresholds are optional, so a node without them keeps the present ones, but a damaged table
    // still fails the load. By then the amounts and windows have been replaced.
    if (source.getObjectAttribute("RThreshold", false) && !readRows(source, "RThreshold", m_thresholds)) return false;
    return true;
}
