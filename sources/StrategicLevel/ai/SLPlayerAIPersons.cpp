/** @file SLPlayerAIPersons.cpp The player AI's personnel and research: hiring, the main person, persons' development, the next technology. */
#include "StrategicLevel/ai/SLPlayerAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace {

// Runs a player's staffing and research. Hiring compares the persons a player has with the profile
// of the current strategy, buys a candidate for the missing profession, and ensureMainPerson hires
// first and then ranks everybody for the post. developPersonSkills spends a person's free
// profession and skill slots, and chooseResearch keeps its goal in TechForDevelopment from call to
// call until the work starts. Tables come from m_params. The random picks made here draw from
// StrategicRandom::current(), so adding or reordering a draw changes the results that follow it.
std::vector<SLPerson*> playerPersons(const SLPlayer& player)
{
    std::vector<SLPerson*> out;
    for (int id : player.getPersons())
        if (SLPerson* p = slai::person(id)) out.push_back(p);
    return out;
}

int professionLevelOf(const SLPerson& p, const std::string& profession)
{
    const SLProfession* prof = p.getAbilities().getProfession(profession);
    // A missing profession gives -1 and so ranks below one held at level 0.
    return prof ? prof->level : -1;
}

const CPoliticSystem* politicSystemOf(int playerId)
{
    const SLPoliticsManager* politics = SLPoliticsManager::getInstance();
    return politics ? politics->getSystem(playerId) : nullptr;
}

int currentYear()
{
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    // Without a level the year is 0, and a FastDevYearForAI of 0 or more is then not below it, so
    // chooseResearch develops nothing at once.
    return level ? int(level->getCurrentDate().year) : 0;
}

}  // namespace

// Tells whether a should replace b as the choice. This is no strict weak order, since two persons
// may each fail to beat the other for different reasons; it suits the single pass in hirePerson
// but not a standard sort.
bool HireCandidateOrder(const SLPerson& a, const SLPerson& b, const std::string& wanted, const SLPlayer& player)
{
    // Cost acts as a veto: a person at 100 never replaces one at 150, even with the wanted
    // profession. One who costs as much or more still has to win by the rules below.
    if (a.getHiringCost(&player) < b.getHiringCost(&player)) return false;
    const bool aMain = a.getAbilities().getMainProfessionName(false) == wanted;
    const bool bMain = b.getAbilities().getMainProfessionName(false) == wanted;
    if (aMain != bMain) return aMain;
    if (aMain) return professionLevelOf(a, wanted) > professionLevelOf(b, wanted);
    const bool aHas = a.getAbilities().hasProfession(wanted), bHas = b.getAbilities().hasProfession(wanted);
    // When both have the profession on the side, neither wins and the one found earlier stays.
    if (aHas || bHas) return aHas && !bHas;
    // With nobody versed in the wanted profession, the lower total level wins.
    return a.getAbilities().getTotalLevel() < b.getAbilities().getTotalLevel();
}

MainPersonKey GetMainPersonKey(const SLPerson& p, const SLPlayer& player)
{
    const CPoliticSystem* politics = politicSystemOf(player.getId());
    const int type = p.getPoliticType();
    const bool current = politics && politics->getCurrent() == type;
    const auto inBloc = [&](int bloc) { return politics && politics->isInFaction(bloc, type); };
    // Each field is put so that the larger value is preferred, which is why membership of bloc 2
    // is negated. Without a politics system the political fields are equal for everybody, and
    // nation, Leader level, total level and id decide.
    return MainPersonKey{p.getNation() == player.getNationKey(),
                         current,
                         current || inBloc(0),
                         inBloc(1),
                         !inBloc(2),
                         professionLevelOf(p, "Leader"),
                         p.getAbilities().getTotalLevel(),
                         p.getId()};
}

void SortByMainPersonOrder(std::vector<SLPerson*>& persons, const SLPlayer& player)
{
    // A key compared as a whole is a strict order: rule by rule comparisons that decide only one
    // way (a dissident "never first") are not, and a sort with them may run off its range.
    std::vector<std::pair<MainPersonKey, SLPerson*>> keyed;
    // The keys are built once, before sorting, so a comparison does not repeat the lookups of
    // politics and abilities.
    for (SLPerson* p : persons) keyed.emplace_back(GetMainPersonKey(*p, player), p);
    // The operands are swapped to sort from the largest key down; the best person ends up at the
    // front.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return b.first.tie() < a.first.tie(); });
    for (size_t i = 0; i < keyed.size(); ++i) persons[i] = keyed[i].second;
}

void SLPlayerAI::loadHiringProfile(const std::string& strategy)
{
    // A strategy is read once; later calls keep the profile already stored.
    if (m_profiles.count(strategy)) return;
    const OIP::IAttribute* node = slparams::child(slparams::child(m_params, "PersonsHiringProfiles"), player->getNationKey());
    if (!node) return;
    // The entry is created only after the nation's node was found. A nation without a node
    // therefore has no profile, and a later call tries again.
    std::map<std::string, int>& profile = m_profiles[strategy];
    const std::string text = slparams::getString(node, strategy);
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string t; in >> t;) tokens.push_back(t);
    // Tokens are read in pairs: "General 3 Spy 1" gives General 3 and Spy 1. A last name without a
    // number is dropped, and a repeated name keeps its last number.
    for (size_t i = 0; i + 1 < tokens.size(); i += 2) profile[tokens[i]] = StringToInt(tokens[i + 1]);
}

const std::map<std::string, int>* SLPlayerAI::getHiringProfile(int type) const
{
    const auto it = m_profiles.find(StrategyTypeName(type));
    return it == m_profiles.end() ? nullptr : &it->second;
}

bool SLPlayerAI::hasSpecialist(const std::string& profession) const
{
    for (const SLPerson* p : playerPersons(*player))
        if (p->getAbilities().getMainProfessionName(true) == profession) return true;
    return false;
}

void SLPlayerAI::hirePerson()
{
    if (!player->canHirePerson()) return;
    std::map<std::string, int> counts;
    for (const SLPerson* p : playerPersons(*player)) ++counts[p->getAbilities().getMainProfessionName(false)];
    std::string wanted;
    // The map goes through professions by name, not in the order of the text, and the first
    // shortage wins. With General 3 and Spy 1 wanted and two Generals present, 2 < 3 picks
    // General, and Spy waits until there are three.
    if (const std::map<std::string, int>* profile = getHiringProfile(StrategyType))
        for (const auto& [profession, count] : *profile) {
            const auto have = counts.find(profession);
            if ((have == counts.end() ? 0 : have->second) < count) {
                wanted = profession;
                break;
            }
        }
    // Reached when there is no profile or when all its numbers are met; any profession in the
    // table may then be drawn.
    if (wanted.empty()) {
        const OIP::IAttribute* table = slparams::child(m_params, "PersonProfessions");
        if (!table || table->childCount() == 0) return;
        std::vector<std::string> names;
        for (uint32_t i = 0; i < table->childCount(); ++i)
            if (const OIP::IAttribute* c = table->childAt(i)) names.push_back(c->name().c_str());
        // Sorting makes a given draw pick the same profession whatever order the table lists them
        // in.
        std::sort(names.begin(), names.end());
        wanted = names[size_t(StrategicRandom::current().nextBelow(int(names.size())))];
    }
    // Asked before the hire, while the newcomer is not yet among the player's persons and cannot
    // count as the specialist.
    const bool specialise = !hasSpecialist(wanted);
    // The first person is paid from biAll, later ones from biPersons. The price below is taken
    // from the same item the limit was read from, so the two must stay together.
    const int item = player->getPersons().empty() ? biAll : biPersons;
    const int money = int(player->getResource(resScience, item));
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    if (!persons || !level) return;
    SLPerson* best = nullptr;
    for (SLPerson* c : persons->getPersons()) {
        if (!c || !player->canHire(c) || !persons->isPersonAvailableForHire(c->getId(), level->getCurrentDate())) continue;
        if (c->getHiringCost(player) > float(money)) continue;
        if (!best || HireCandidateOrder(*c, *best, wanted, *player)) best = c;
    }
    const std::vector<int> cities = player->getCities();
    // Also keeps the city draw below from being asked to choose out of none.
    if (!best || cities.empty()) return;
    const SLCity* city = slai::city(cities[size_t(StrategicRandom::current().nextBelow(int(cities.size())))]);
    if (!city) return;
    player->hirePerson(best, city->getPos());
    player->addResource(resScience, -best->getHiringCost(player), item);
    // The name is set even if the person lacks the profession; developPersonSkills later adds it
    // when there is room.
    if (specialise) best->getAbilities().setMainProfession(wanted);
    AILogLine("AI", player->getNationKey(), "", "hirePerson")
        .plain("Person").plain(best->getKey()).plain("Profession").plain(specialise ? wanted : "NotSpecialized").write();
}

void SLPlayerAI::ensureMainPerson()
{
    // Hiring comes first so that a player without persons can get a candidate, and a newcomer
    // takes part in the ranking.
    hirePerson();
    std::vector<SLPerson*> persons = playerPersons(*player);
    SortByMainPersonOrder(persons, *player);
    for (SLPerson* p : persons) {
        SLPersonAbilities& a = p->getAbilities();
        if (!a.hasProfession("Leader")) a.addProfession("Leader");
        // Asked again because adding may have been refused. The next person in the order is then
        // tried; if nobody can be Leader, the main person stays as he was.
        if (a.hasProfession("Leader")) {
            player->setMainPerson(p->getId());
            return;
        }
    }
}

void SLPlayerAI::developPersonSkills(SLPerson& person)
{
    PROFILE_SCOPE("SLPlayerAI::developPersonSkills");
    if (person.hasFlag(SLPerson::FlagCanUpgrade) || person.isForQuest()) return;
    SLPersonAbilities& a = person.getAbilities();
    const bool room = a.canAddProfession(std::string());
    bool added = false;
    const auto logProfession = [&](const std::string& profession) {
        AILogLine("AI", player->getNationKey(), "", "addProfession").plain("Profession").plain(profession).plain("Person").plain(person.getKey()).write();
    };
    const std::string stored = a.getMainProfessionName(true);
    if (!stored.empty()) {
        if (room && !a.hasProfession(stored)) {
            a.addProfession(stored);
            added = a.hasProfession(stored);
            if (added) logProfession(stored);
        }
        // Once the key skill is there the goal is reached. Clearing the stored name stops
        // hasSpecialist from counting this person, so somebody else can take the profession up.
        if (a.getKeySkill(stored)) a.setMainProfession(std::string());
    } else {
        const std::string main = a.getMainProfessionName(false);
        // A person without a stored goal takes his own main profession as one only if no other
        // person of the player is its specialist.
        if (!main.empty() && !hasSpecialist(main)) a.setMainProfession(main);
    }
    // The draw comes last in the condition, so it is used up only when a profession could be
    // added. It succeeds about once in five calls.
    if (!added && a.canAddProfession(std::string()) && StrategicRandom::current().nextUnit() < 0.2f) {
        const std::string r = SLPersonAbilities::getRandomProfessionName();
        if (!r.empty() && !a.hasProfession(r)) {
            // MaxForAI limits how many of the player's persons may hold the profession. At 2 with
            // two holders nothing is added, and a profession without the entry counts as 0 and is
            // not taken.
            const int most = slparams::getInt(slparams::child(slparams::child(m_params, "PersonProfessions"), r), "MaxForAI", 0);
            int count = 0;
            for (const SLPerson* p : playerPersons(*player)) {
                if (count >= most) break;
                if (p->getAbilities().hasProfession(r)) ++count;
            }
            if (count < most) {
                a.addProfession(r);
                if (a.hasProfession(r)) logProfession(r);
            }
        }
    }
    if (!a.canAddSkill(std::string())) return;
    const OIP::IAttribute* skills = slparams::child(m_params, "PersonSkills");
    const SLPersonManager* manager = SLPersonManager::getInstance();
    // A copy, because addSkill below changes the abilities while the loop runs. Each entry is
    // visited once, so a profession gains at most one skill a call.
    const std::vector<SLProfession> professions = a.getProfessions();
    for (const SLProfession& prof : professions) {
        if (prof.skillSlots - prof.skillsAdded < 1) continue;
        const std::string key = a.getKeySkillName(prof.name);
        std::string pick;
        // Below the configured count an ordinary skill is drawn and the key skill is held back.
        // With a setting of 3, counts 0 to 2 draw at random and 3 picks the key skill.
        if (a.CountItemsByName(prof.name) < slcvars::ai_slBeforeKeySkillsCount->getInt()) {
            const std::vector<std::string>* list = manager ? manager->getSkillsOfProfession(prof.name) : nullptr;
            if (!list) continue;
            std::vector<std::string> rest;
            for (const std::string& s : *list)
                if (s != key) rest.push_back(s);
            if (rest.empty()) continue;
            pick = rest[size_t(StrategicRandom::current().nextBelow(int(rest.size())))];
        } else {
            pick = key;
        }
        // A skill already held is not drawn again: the profession goes without until another call.
        // Skills need an explicit "AI" mark, since a missing one reads as false.
        if (pick.empty() || a.hasSkill(pick) || !slparams::getBool(slparams::child(skills, pick), "AI", false)) continue;
        if (!a.canAddSkill(pick)) continue;
        a.addSkill(prof.name, pick);
        AILogLine("AI", player->getNationKey(), "", "addSkill").plain("Skill").plain(pick).plain("Profession").plain(prof.name).plain("Person").plain(person.getKey()).write();
    }
}

void SLPlayerAI::chooseResearch()
{
    SLScience* science = SLSciences::scienceOf(player->getId());
    // Work already in the list is left to finish before a new goal is chosen.
    if (!science || !science->getResearchList().empty()) return;
    const OIP::IAttribute* table = slparams::child(m_params, "Science");
    const auto fastYear = [&](const std::string& tech) {
        return slparams::getInt(slparams::child(table, tech), "FastDevYearForAI", 0);
    };
    const SLTech* key = science->getKeyTech();
    const bool ready = science->canAdvanceAge();
    // A reference to the member, so a goal that could not be started yet survives until the next
    // call.
    std::string& aim = TechForDevelopment;
    if (ready && key) {
        // The key technology is developed at once only if no other goal was pending. Otherwise it
        // first becomes the goal below. The year must have passed: 1941 in the table works in
        // 1942, not in 1941.
        if ((aim.empty() || aim == key->name) && fastYear(key->name) < currentYear()) {
            science->fastDevelop(key->name);
            aim.clear();
            return;
        }
        aim = key->name;
    }
    if (aim.empty()) {
        const int age = std::min(science->getLastAge(), science->getAgesAmount());
        std::vector<SLTech>* techs = science->techsOfAge(age);
        std::vector<std::string> candidates;
        size_t count = 0;
        for (const SLTech& t : techs ? *techs : std::vector<SLTech>()) {
            if (t.isBlank()) continue;
            ++count;
            // A key technology is left out until the age can be advanced, but it still adds to
            // count.
            if (t.Status == SLTech::kAvailable && (!t.IsKey || ready)) candidates.push_back(t.name);
        }
        if (!candidates.empty()) {
            aim = candidates[size_t(StrategicRandom::current().nextBelow(int(candidates.size())))];
            // True only when exactly four technologies of the age are not candidates: 10 filled
            // ones with 6 candidates qualify, with 5 they do not.
            if (count == candidates.size() + 4 && fastYear(aim) < currentYear()) {
                science->fastDevelop(aim);
                aim.clear();
                return;
            }
        }
    }
    if (aim.empty()) return;
    const SLTech* tech = science->getTech(aim);
    // The goal is cleared only when the work has started; after any other answer it is kept and
    // tried again.
    if (science->addToResearch(aim, 0.0f, true, false) == SLScience::kStarted) {
        AILogLine("AI", player->getNationKey(), "Science", "addToResearch").plain("Tech").plain(aim).plain("Age").plain(tech ? tech->Age : -1).write();
        aim.clear();
    }
}
