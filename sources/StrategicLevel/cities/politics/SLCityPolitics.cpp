/** @file SLCityPolitics.cpp A city's shares, dissent, weekly agitation, bloc operations and save. */
#include "StrategicLevel/cities/politics/SLCityPolitics.h"

#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "app/shell/ShellText.h"
#include "core/attr/Attr.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

float clampPercent(float value) { return value < 0.0f ? 0.0f : value > 100.0f ? 100.0f : value; }

// A stage or rebellion list: "name value, name value"; an odd count of words is no list.
std::vector<std::string> listWords(const CVar* variable)
{
    // A missing variable reads as an empty list, which pairedValue turns into 0 and
    // getDissentState into dsInvalid.
    return variable ? SplitString(variable->getString(), ", ") : std::vector<std::string>{};
}

// The value paired with `name`; 0 for none or for a list with an odd count of words.
int pairedValue(const std::vector<std::string>& words, const std::string& name)
{
    // With an odd count names and numbers can no longer be told apart by position, so the whole
    // list is refused. If a name occurs twice, the first pair counts.
    if (words.size() % 2 != 0) return 0;
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        if (words[i] == name) return std::atoi(words[i + 1].c_str());
    return 0;
}

// The local player's own city, seen by the player himself (his AI off).
bool isWatchedByMyPlayer(const SLCityWorld& world, const SLPlayer* owner)
{
    // Without a players manager the AI counts as off, so the local player's city is still seen as
    // watched.
    const SLPlayersManager* players = world.players();
    return owner && owner->isMyPlayer() && !(players && players->isMyPlayerAIEnabled());
}

constexpr float kOligarchyBonusPerLifeQuality = 0.002f;
constexpr int kTutorialDissentCap = 60;

}  // namespace

DissentState DissentStateFromName(const std::string& name)
{
    // The position in this list is cast to DissentState, so the order must match that enumeration.
    // The spelling must match the words of the stage list exactly.
    const char* names[] = {"dsNormal", "dsUnrest", "dsRiots", "dsStrike", "dsRebelion"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i]) return DissentState(i);
    return dsInvalid;
}

SLCityPolitics::SLCityPolitics(SLCity& city)
    : m_city(city), m_factionPercent(kFactions, 0.0f), m_baseAgitationEfficiency(kFactions, 0.0f),
      m_agitationEfficiencyFactor(kFactions, 1.0f)
{
    const OIP::IAttribute* entry = city.getParams();
    // A city without start data gets equal shares for every index, the neutrals included, and a
    // random dissent of 0 to 99.
    if (!entry) {
        std::fill(m_factionPercent.begin(), m_factionPercent.end(), 100.0f / kFactions);
        m_dissentLevel = float(StrategicRandom::current().nextBelow(100));
        return;
    }
    float sum = 0.0f;
    for (int id = 1; id <= politics::kSystemCount; ++id) {
        m_factionPercent[id] = float(slparams::getInt(entry, CPoliticSystem::getSystemName(id), 0));
        sum += m_factionPercent[id];
    }
    // The neutrals take what the systems leave, which makes the shares add up to 100: systems with
    // 60 together leave 40 neutral.
    m_factionPercent[0] = 100.0f - sum;
    // The random number is drawn only when the entry has no DissentLevel, so a level of 0 written
    // in the data is kept as 0.
    m_dissentLevel = slparams::child(entry, "DissentLevel") ? slparams::getFloat(entry, "DissentLevel", 0.0f)
                                                             : float(StrategicRandom::current().nextBelow(100));
}

// Looked up through the city's PlayerId on each call and not kept, so after a change of owner the
// next call already uses the new owner's politics.
const CPoliticSystem* SLCityPolitics::ownerPolitics() const
{
    const SLPoliticsManager* manager = m_city.world().politics();
    return manager ? manager->getSystem(m_city.PlayerId) : nullptr;
}

// Gives 0 both for a missing politics object and for an owner without a system; as a reference
// system, 0 yields an empty bloc.
int SLCityPolitics::ownerSystem() const
{
    const CPoliticSystem* politics = ownerPolitics();
    return politics ? politics->getCurrent() : 0;
}

// --- dissent

void SLCityPolitics::update()
{
    PROFILE_SCOPE("SLCityPolitics::update");
    // Read before updateAgitation() moves any shares, so this step's dissent rests on the blocs as
    // the previous step left them.
    const float delta = getDeltaDissent();
    float level = m_dissentLevel + delta;
    // The floor applies only while dissent falls: level 12 with a delta of -5 and a floor of 10
    // ends at 10, not 7. A rising or unchanged level is not lifted to it.
    if (delta < 0.0f && level < m_city.getFactors().MinimalDissent) level = m_city.getFactors().MinimalDissent;
    setDissentLevel(level);
    updateAgitation();
}

float SLCityPolitics::getDeltaDissent() const
{
    PROFILE_SCOPE("SLCityPolitics::getDeltaDissent");
    const SLPlayer* owner = m_city.getPlayer();
    const CCityFactors& f = m_city.getFactors();
    float c = getBlocPercent(politics::kConformists, 0);
    float d = getBlocPercent(politics::kDissidents, 0);
    // With Conformists 40, Dissidents 30 and Opportunists 20, the Conformists count as 60. With
    // 25, 30 and 45 neither side gains, and a tie between the first two goes to the Conformists,
    // who are tested first.
    const float o = getBlocPercent(politics::kOpportunists, 0);
    // The Opportunists side with the larger of the other two blocs, if it is at least their size.
    if (c >= d && c >= o)
        c += o;
    else if (d >= c && d >= o)
        d += o;
    const float garrison = float(m_city.world().forces().getSquadCount(SLArmyRef::garrison(m_city.getId())));
    // Positive terms in the outer bracket calm the city. Conformists 60, life quality 50 with a
    // bonus of 100, ten garrison squads, Dissidents 30 and no separatism give -0.1 * (60 + 50 + 5
    // - 30) = -8.5.
    float delta = -0.1f * (c + f.LifeQuality * f.BonusLifeQuality * 0.01f + 0.5f * garrison - (f.StateSeparatism + f.Separatism + d));
    // An unowned city skips all the adjustments that depend on a player. The stored m_deltaDissent
    // is added on both ways out, untouched by the owner's factors.
    if (!owner) return m_deltaDissent + delta;
    const float k = owner->getFactors().get(ftDissentLevel);
    // A positive k works against the owner in both directions: with k = 0.2 a rise of 5 becomes 6
    // and a fall of 5 becomes 4.
    delta = delta > 0.0f ? delta * (k + 1.0f) : delta * (1.0f - k);
    // Added after the scaling, so k does not change the 0.3; either condition is enough, and both
    // together still count once.
    if (ownerSystem() == politics::kSocialism && (owner->hasEnemies() || m_city.getRealLifeQuality() < 40.0f)) delta += 0.3f;
    const SLPersonManager* persons = m_city.world().persons();
    if (const SLPerson* leader = persons ? persons->getPerson(owner->getMainPerson()) : nullptr) {
        const SLProfession* profession = leader->getAbilities().getProfession("Leader");
        const SLPoliticsManager* manager = m_city.world().politics();
        // A level 3 leader with factor 0.2 gives 0.6, turning +2 into +2.6 and -2 into -2.6. A
        // delta of exactly 0 falls into the second branch and becomes -0.6.
        const float w = profession ? float(profession->level) * (manager ? manager->getLeaderBonusFactor() : 0.2f) : 0.0f;
        // The leader strengthens the trend, whichever way it goes.
        delta = delta > 0.0f ? delta + w : delta - w;
    }
    if (owner->isMyPlayer()) {
        const SLWorldPolicy* world = m_city.world().worldPolicy();
        const SLWorldPolicy::PlayerInfo* info = world ? world->getPlayerInfo(owner->getId()) : nullptr;
        // Only the persons above the threshold count: five with an army and a threshold of three
        // add twice the factor. Without player info the count is 0.
        const int cabinet = (info ? info->personsWithArmy : 0) - slcvars::sl_MilitaryCabinetThreshold->getInt();
        if (cabinet > 0) delta += slcvars::sl_MilitaryCabinetFactor->getFloat() * float(cabinet);
        // A separate count with its own threshold and factor: the owner's persons in this city's
        // zone who want an army.
        int commanders = 0;
        for (const SLPerson* person : m_city.getPersonsInZone(owner->getId()))
            if (person->wantsArmy()) ++commanders;
        const int zone = commanders - slcvars::sl_MilitaryZoneThreshold->getInt();
        if (zone > 0) delta += slcvars::sl_MilitaryZoneFactor->getFloat() * float(zone);
    }
    return m_deltaDissent + delta;
}

// Takes the new level through the warnings first and stores it afterwards, because the threshold
// messages and the state comparison both need the level from before the call.
void SLCityPolitics::setDissentLevel(float level)
{
    PROFILE_SCOPE("SLCityPolitics::setDissentLevel");
    level = clampPercent(level);
    // Capped before the checks below, so in a tutorial the 50 message can still appear while the
    // 70 one cannot.
    if (m_city.world().gui().isTutorial() && level > float(kTutorialDissentCap)) level = float(kTutorialDissentCap);
    const SLPlayer* owner = m_city.getPlayer();
    const float critical = slcvars::sl_cityHighDissentLevel->getFloat();
    if (level >= critical && !m_criticalShown) {
        // Armed below the critical level, fired once above it, shown or not.
        m_criticalShown = true;
        if (m_city.world().isGameplayOptionChecked("OptionsGameplay_CriticalDissentLevel_Check") && isWatchedByMyPlayer(m_city.world(), owner))
            showCriticalBox();
    }
    // Arms the warning again. With a critical level of 80, going from 79 to 82 fires it, 85 stays
    // quiet, and only after a drop below 80 can it fire once more.
    if (level < critical) m_criticalShown = false;
    if (owner && owner->isMyPlayer()) {
        // Posts on an upward crossing only, and one message at most: a jump from 45 to 75 reports
        // 70 and not 50 as well.
        if (level > 70.0f && m_dissentLevel < 70.0f)
            postDissentMessage(70);
        else if (level > 50.0f && m_dissentLevel < 50.0f)
            postDissentMessage(50);
    }
    // Must be taken before the assignment, since getDissentState() reads m_dissentLevel.
    const DissentState old = getDissentState();
    m_dissentLevel = level;
    if (!owner || getDissentState() == old) return;
    // The local player watches its own cities; a computer player's AI is told.
    if (!isWatchedByMyPlayer(m_city.world(), owner)) m_city.world().playerAI().onCityDissentStateChanged(owner->getId(), m_city.getId(), int(old));
    // Reached only when an owned city changes its stage, whoever owns it, and with the new level
    // already stored.
    m_city.updateRebellion();
}

DissentState SLCityPolitics::getDissentState() const
{
    // The fraction is cut off before comparing, so 49.9 still counts as 49 and stays below a
    // threshold of 50.
    const int level = int(m_dissentLevel);
    const std::vector<std::string> stages = listWords(slcvars::sl_DissentStages);
    if (stages.empty() || stages.size() % 2 != 0) return dsInvalid;
    const size_t pairs = stages.size() / 2;
    // Each pair but the last is a stage and the level at which it ends. The first match wins, so
    // the thresholds have to rise along the list.
    for (size_t i = 0; i + 1 < pairs; ++i)
        if (level < std::atoi(stages[2 * i + 1].c_str())) return DissentStateFromName(stages[2 * i]);
    // A list of one stage has no stage below the rebellion level: it is that stage throughout.
    if (pairs == 1) return DissentStateFromName(stages[0]);
    const int rebellion = getRebellionLevel();
    // The last stage starts at the rebellion level of the owner's system, and its own number in
    // the list is not used. With "dsNormal 30, dsUnrest 50, dsRiots 70, dsRebelion 100" and a
    // rebellion level of 90, a level of 80 picks index 4 (dsRiots) and 95 picks index 6
    // (dsRebelion).
    return DissentStateFromName(stages[level < rebellion ? 2 * pairs - 4 : 2 * pairs - 2]);
}

int SLCityPolitics::getRebellionLevel() const
{
    // A system missing from the list gets 0, so in getDissentState() a level past the earlier
    // thresholds goes straight to the last stage.
    return pairedValue(listWords(slcvars::sl_RebelionLevel), CPoliticSystem::getSystemName(ownerSystem()));
}

void SLCityPolitics::postDissentMessage(int threshold) const
{
    m_city.world().politicsGui().postDissentMessage(m_city.PlayerId, m_city.getId(), threshold, m_city.getClickScript());
}

void SLCityPolitics::showCriticalBox() const
{
    m_city.world().politicsGui().showCriticalDissentBox(m_city.getId(), m_city.getName() + L"\n" + GetString("IDS_HighDissentLevelMsg"),
                                                    "MsgBox/Yes|" + m_city.getClickScript() + m_city.getSelectScript());
}

// --- shares

float SLCityPolitics::getFactionPercent(int index) const { return isValidFaction(index) ? m_factionPercent[index] : 0.0f; }

void SLCityPolitics::setFactionPercent(int index, float value)
{
    // Only this one share is clamped and stored; the others are not adjusted, so a caller that
    // wants the sum unchanged has to balance them itself.
    if (isValidFaction(index)) m_factionPercent[index] = clampPercent(value);
}

void SLCityPolitics::addFactionPercent(int index, float delta) { setFactionPercent(index, getFactionPercent(index) + delta); }

void SLCityPolitics::subtractFactionPercent(int index, float delta) { setFactionPercent(index, getFactionPercent(index) - delta); }

int SLCityPolitics::getLargestFaction() const
{
    if (m_factionPercent.empty()) return -1;
    // On a tie the lowest index wins, so the neutrals at 0 come before a system of equal size.
    return int(std::max_element(m_factionPercent.begin(), m_factionPercent.end()) - m_factionPercent.begin());
}

// --- agitation: index 0 (the neutrals) has none

float SLCityPolitics::getBaseAgitationEfficiency(int index) const
{
    // The 0 for the neutrals makes their whole efficiency 0, which keeps updateAgitation() from
    // moving their share onto itself.
    return index > 0 && isValidFaction(index) ? m_baseAgitationEfficiency[index] : 0.0f;
}

void SLCityPolitics::setBaseAgitationEfficiency(int index, float value)
{
    if (index > 0 && isValidFaction(index)) m_baseAgitationEfficiency[index] = value;
}

void SLCityPolitics::addBaseAgitationEfficiency(int index, float delta)
{
    if (index > 0 && isValidFaction(index)) m_baseAgitationEfficiency[index] += delta;
}

float SLCityPolitics::getAgitationEfficiencyFactor(int index) const
{
    return index > 0 && isValidFaction(index) ? m_agitationEfficiencyFactor[index] : 1.0f;
}

void SLCityPolitics::setAgitationEfficiencyFactor(int index, float value)
{
    if (index > 0 && isValidFaction(index)) m_agitationEfficiencyFactor[index] = value;
}

float SLCityPolitics::getAgitationEfficiency(int index, bool withBonus) const
{
    PROFILE_SCOPE("SLCityPolitics::getAgitationEfficiency");
    // The Oligarchy bonus is added after this product, so neither the factor nor HumanistAgitation
    // scales it.
    float e = getAgitationEfficiencyFactor(index) * getBaseAgitationEfficiency(index) * m_city.getFactors().HumanistAgitation;
    if (withBonus && index == politics::kOligarchism) e += getOligarchyBonus();
    return e;
}

float SLCityPolitics::getOligarchyBonus() const
{
    // Depends on the owner's system, not on the size of the Oligarchist share: a real life quality
    // of 50 gives 50 * 0.002 = 0.1.
    return ownerSystem() == politics::kOligarchism ? m_city.getRealLifeQuality() * kOligarchyBonusPerLifeQuality : 0.0f;
}

std::string SLCityPolitics::getAgitationEfficiencyText() const
{
    std::vector<float> values;
    for (int i = 0; i < kFactions; ++i) values.push_back(getAgitationEfficiency(i, true));
    return shelltext::JoinFloats(values, " ");
}

// Works in up to three stages: systems with negative efficiency lose share to the neutrals, then
// positive ones recruit from the neutrals, and only if there were none to recruit do they loosen
// their Dissidents. Each stage moves shares between entries, so the total is kept.
void SLCityPolitics::updateAgitation()
{
    PROFILE_SCOPE("SLCityPolitics::updateAgitation");
    std::vector<float>& p = m_factionPercent;
    const int n = int(p.size());
    // The weekly step counts the Oligarchy bonus as the politics page shows it.
    std::vector<float> e(n);
    for (int i = 0; i < n; ++i) e[i] = getAgitationEfficiency(i, true);
    for (int i = 0; i < n; ++i)
        if (e[i] < 0.0f) {
            // A system cannot lose more than it has: an efficiency of -3 on a share of 2 moves 2.
            const float x = std::min(-e[i], p[i]);
            p[i] -= x;
            p[0] += x;
        }
    if (p[0] > 0.0f) {
        for (int i = 0; i < n && p[0] != 0.0f; ++i)
            if (e[i] > 0.0f) {
                // Neutrals are served in index order, not in proportion: with 5 neutrals and
                // efficiencies of 3 and 4, the first system gets 3 and the second the remaining 2.
                const float c = std::min(e[i], p[0]);
                p[0] -= c;
                p[i] += c;
            }
        // Leaves even if the neutrals have just run out, so Dissidents are touched only in a step
        // that had no neutrals to hand out.
        return;
    }
    const CPoliticSystem* owner = ownerPolitics();
    if (!owner) return;
    for (int u = 1; u <= politics::kSystemCount && u < n; ++u) {
        std::set<int> bloc;
        // The bloc is taken from the agitating system's own row in the table, not from the owner's
        // view.
        owner->getRelations().collectBloc(u, politics::kDissidents, bloc);
        float total = 0.0f;
        for (int j : bloc) total += getFactionPercent(j);
        // The lower limit on the total also guards the division below.
        if (total < 0.001f || e[u] <= 0.0f) continue;
        for (int j : bloc) {
            if (!isValidFaction(j)) continue;
            // The loss is spread by size: efficiency 2 against shares of 30 and 10 takes 1.5 and
            // 0.5. It goes to the neutrals, not to the agitating system, which can recruit them in
            // a following step.
            const float take = std::min(p[j] * e[u] / total, p[j]);
            p[j] -= take;
            p[0] += take;
        }
    }
}

// --- blocs

std::vector<int> SLCityPolitics::blocSystems(int bloc, int system) const
{
    const CPoliticSystem* owner = ownerPolitics();
    std::set<int> systems;
    if (owner) owner->getRelations().collectBloc(system, bloc, systems);
    // Comes out in rising id order, and empty when the city's owner has no politics object.
    return {systems.begin(), systems.end()};
}

float SLCityPolitics::getBlocPercent(int bloc, int system) const
{
    PROFILE_SCOPE("SLCityPolitics::getBlocPercent");
    const int current = ownerSystem();
    if (system == 0) system = current;
    float sum = 0.0f;
    for (int j : blocSystems(bloc, system)) sum += getFactionPercent(j);
    // collectBloc leaves out the reference system itself, so in the default call the owner's own
    // supporters are added here.
    if (bloc == politics::kConformists) sum += getFactionPercent(current);
    return sum;
}

float SLCityPolitics::getConformistSystemsPercent() const
{
    float sum = 0.0f;
    // Unlike getBlocPercent, this leaves out the owner's own system. The pointer can be
    // dereferenced because getFactionSystems returns null only for a bloc outside 0..2.
    if (const CPoliticSystem* owner = ownerPolitics())
        for (int j : *owner->getFactionSystems(politics::kConformists)) sum += getFactionPercent(j);
    return sum;
}

void SLCityPolitics::moveNeutralsToBloc(float percent, int bloc)
{
    percent = clampPercent(percent);
    const std::vector<int> systems = blocSystems(bloc, ownerSystem());
    // Checked before anything is taken: otherwise the neutrals would lose shares that nobody
    // receives.
    if (systems.empty()) return;
    // The percentage is of the neutral share, not of the city: 50 percent of 40 neutrals is 20, or
    // 10 each for two systems.
    const float amount = m_factionPercent[0] * percent * 0.01f;
    m_factionPercent[0] -= amount;
    for (int j : systems) m_factionPercent[j] += amount / float(systems.size());
}

void SLCityPolitics::moveBlocToNeutrals(float percent, int bloc)
{
    for (int j : blocSystems(bloc, ownerSystem())) {
        // Each system gives the percentage of its own share, so 20 percent of 30 is 6. The minimum
        // stops a percentage above 100 from driving a share below 0.
        const float take = std::min(m_factionPercent[j] * percent * 0.01f, m_factionPercent[j]);
        m_factionPercent[j] -= take;
        m_factionPercent[0] += take;
    }
}

// Only removes the shares and returns how much it got, which is less than asked when the bloc is
// too small; the caller has to credit that amount elsewhere.
float SLCityPolitics::takeFromBloc(float amount, int bloc)
{
    std::vector<std::pair<float, int>> shares;
    for (int j : blocSystems(bloc, ownerSystem())) shares.emplace_back(m_factionPercent[j], j);
    // Smallest first, so that what a small system cannot give is spread over the larger ones.
    // Taking 30 from 5, 20 and 40 asks for 10 and gets 5, then takes 25 / 2 = 12.5 from each of
    // the other two.
    std::sort(shares.begin(), shares.end());
    float remaining = amount;
    size_t left = shares.size();
    for (const auto& [share, j] : shares) {
        const float give = std::min(remaining / float(left), share);
        m_factionPercent[j] -= give;
        remaining -= give;
        --left;
    }
    return amount - remaining;
}

void SLCityPolitics::addToBloc(float amount, int bloc)
{
    const std::vector<int> systems = blocSystems(bloc, ownerSystem());
    // A bloc without systems has nobody to receive the shares: taking them would lose them.
    if (systems.empty()) return;
    // Neutrals pay first, then Opportunists, then Conformists without the owner's own system. For
    // 20 points with 8 neutrals and 5 Opportunists, the Conformists are asked for the last 7.
    float t = std::min(amount, m_factionPercent[0]);
    m_factionPercent[0] -= t;
    if (amount - t > 0.0f) t += takeFromBloc(amount - t, politics::kOpportunists);
    if (amount - t > 0.0f) t += takeFromBloc(amount - t, politics::kConformists);
    // Hands out what was really collected, which may be less than the amount asked for, so the
    // total stays the same.
    for (int j : systems) m_factionPercent[j] += t / float(systems.size());
}

void SLCityPolitics::redistributeFaction(int index, float percent, bool toNeutrals)
{
    if (!isValidFaction(index) || percent <= 0.0f) return;
    const float amount = m_factionPercent[index] * percent * 0.01f;
    m_factionPercent[index] -= amount;
    std::vector<int> receivers;
    // All other systems receive an equal part, even those with no supporters so far; the neutrals
    // join in only when toNeutrals is set.
    for (int i = 0; i < int(m_factionPercent.size()); ++i)
        if (i != index && (toNeutrals || i != 0)) receivers.push_back(i);
    for (int i : receivers) m_factionPercent[i] += amount / float(receivers.size());
}

// --- save

void SLCityPolitics::store(const AttrHolder& cityNode) const
{
    const AttrHolder node = cityNode.getObjectAttribute("SLCityPolitics", true);
    node.getFloatAttribute("DissentLevel", true)->setValue(m_dissentLevel);
    node.getFloatAttribute("DDelta", true)->setValue(m_deltaDissent);
    node.getStringAttribute("FactionPercent", true)->setValue(shelltext::JoinFloats(m_factionPercent, " "));
    // The base values and the factors are saved apart, without HumanistAgitation or the Oligarchy
    // bonus, because getAgitationEfficiency() works those in on each call.
    node.getStringAttribute("AgitationEfficiency", true)->setValue(shelltext::JoinFloats(m_baseAgitationEfficiency, " "));
    node.getStringAttribute("AgitationEfficiencyFactors", true)->setValue(shelltext::JoinFloats(m_agitationEfficiencyFactor, " "));
}

bool SLCityPolitics::loadVector(const AttrHolder& node, const char* key, std::vector<float>& vector) const
{
    const std::string text = Attr::getStringValue(node.getStringAttribute(key, false), "");
    // A missing or empty text is no error: the vector keeps the values it has.
    if (text.empty()) return true;
    // Parsed into a separate vector, so a text of the wrong length leaves the member untouched.
    std::vector<float> values;
    shelltext::ParseFloats(text, values, " ");
    // Every share and efficiency is asked for by system index: a vector of another length would be read past its end.
    if (values.size() != size_t(kFactions)) {
        OCC::LogStream::writeLine("ERROR", "SLCityPolitics::load: the city \"" + m_city.getKeyName() + "\" has the saved \"" + key +
                                               "\" with " + std::to_string(values.size()) + " numbers, not " +
                                               std::to_string(kFactions) + "; it keeps its values");
        return false;
    }
    vector = values;
    return true;
}

bool SLCityPolitics::load(const AttrHolder& cityNode)
{
    const AttrHolder node = cityNode.getObjectAttribute("SLCityPolitics", false);
    if (!node) return false;
    // Set directly and not through setDissentLevel, so loading posts no messages, shows no box and
    // reports no change of stage.
    if (const Attr::FloatPtr level = node.getFloatAttribute("DissentLevel", false)) m_dissentLevel = level->getValue();
    if (const Attr::FloatPtr delta = node.getFloatAttribute("DDelta", false)) m_deltaDissent = delta->getValue();
    // Each vector is judged alone: one with a wrong length keeps its values while the others still
    // load, and the result stays true.
    loadVector(node, "FactionPercent", m_factionPercent);
    loadVector(node, "AgitationEfficiency", m_baseAgitationEfficiency);
    loadVector(node, "AgitationEfficiencyFactors", m_agitationEfficiencyFactor);
    return true;
}
