/** @file SLPersonManager.cpp The persons of the campaign: made from their table, looked up, updated, saved. */
#include "StrategicLevel/players/persons/SLPersonManager.h"

#include "StrategicLevel/map/calendar/GameDate.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManagerSC.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"

#include <algorithm>
#include <set>

namespace {

std::string& difficultyKey()
{
    static std::string key = "OptionsDifficulty_Easy";
    return key;
}

}  // namespace

const OIP::IAttribute* SLPersonManager::gameParams()
{
    const SLPersonManager* manager = getInstance();
    return manager ? manager->m_params : nullptr;
}

void SLPersonManager::setDifficulty(const std::string& key) { difficultyKey() = key; }
const std::string& SLPersonManager::getDifficulty() { return difficultyKey(); }

SLPersonManager::SLPersonManager(const OIP::IAttribute* gameParams)
    : m_params(gameParams), m_scriptClass(SLPersonManagerSC::createFor(*this))
{
    SLPersonsFace::install(this);
    m_weeklyExperience = slcvars::ai_slPersonWeeklyExpo->getInt();
    if (const OIP::IAttribute* skills = slparams::child(gameParams, "PersonSkills")) {
        for (uint32_t i = 0; i < skills->childCount(); ++i) {
            const OIP::IAttribute* skill = skills->childAt(i);
            const std::string profession = slparams::getString(skill, "Profession");
            if (!profession.empty()) m_skillsOfProfessions[profession].push_back(skill->name().c_str());
        }
    }
    createPersons();
}

SLPersonManager::~SLPersonManager()
{
    removeAll();
    if (&SLPersonsFace::get() == this) SLPersonsFace::install(nullptr);
}

bool SLPersonManager::createPersons()
{
    removeAll();
    const OIP::IAttribute* table = slparams::child(m_params, "StrategicPerson");
    if (!table) return true;
    m_persons.reserve(table->childCount());
    std::set<int> ids;
    for (uint32_t i = 0; i < table->childCount(); ++i) {
        const OIP::IAttribute* entry = table->childAt(i);
        const int id = slparams::getInt(entry, "Key", 0);
        // Two persons of one id would make every lookup by id and every save ambiguous.
        if (!ids.insert(id).second) {
            OCC::LogStream::writeLine("ERROR", "SLPersonManager::createPersons: the person \"" + std::string(entry->name().c_str()) +
                                                   "\" has the id " + std::to_string(id) + " of another; left out");
            continue;
        }
        m_persons.push_back(new SLPerson(id, entry));
    }
    std::sort(m_persons.begin(), m_persons.end(), [](const SLPerson* a, const SLPerson* b) { return a->getId() < b->getId(); });
    indexById();
    return true;
}

void SLPersonManager::removeAll()
{
    for (SLPerson* person : m_persons) delete person;
    m_persons.clear();
    m_byId.clear();
}

void SLPersonManager::indexById()
{
    m_byId.clear();
    const int top = m_persons.empty() ? -1 : m_persons.back()->getId();
    if (top < 0 || top >= kIndexedIds) return;  // ids beyond it are found by the binary search
    m_byId.assign(size_t(top) + 1, nullptr);
    for (SLPerson* person : m_persons)
        if (person->getId() >= 0) m_byId[size_t(person->getId())] = person;
}

void SLPersonManager::removePerson(SLPerson* person)
{
    const auto it = std::find(m_persons.begin(), m_persons.end(), person);
    if (!person || it == m_persons.end()) return;
    // Its player lists it by id only; the id is dropped there so nothing reaches the freed person.
    if (SLPlayer* owner = person->getPlayer()) {
        std::vector<int>& persons = owner->persons();
        persons.erase(std::remove(persons.begin(), persons.end(), person->getId()), persons.end());
    }
    delete person;
    m_persons.erase(it);
    indexById();
}

SLPerson* SLPersonManager::getPerson(int id) const
{
    // Every person of a player's list is looked up each step: ids of a table are small, so mostly by index.
    if (id >= 0 && size_t(id) < m_byId.size()) return m_byId[size_t(id)];
    const auto it = std::lower_bound(m_persons.begin(), m_persons.end(), id, [](const SLPerson* p, int v) { return p->getId() < v; });
    return it != m_persons.end() && (*it)->getId() == id ? *it : nullptr;
}

SLPerson* SLPersonManager::getPersonByName(const std::string& key) const
{
    for (SLPerson* person : m_persons)
        if (person->getParams() && person->getKey() == key) return person;
    return nullptr;
}

SLPerson* SLPersonManager::getPersonNear(const Vector3& point, float radius) const
{
    for (SLPerson* person : m_persons)
        if (person->isInGame() && (person->getPos() - point).length() < radius) return person;
    return nullptr;
}

void SLPersonManager::getPersonsInRadius(const Vector3& point, float radius, std::vector<SLPerson*>& out) const
{
    out.reserve(out.size() + 10);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players) return;
    for (int p = 0; p < players->getPlayerCount(); ++p)
        for (int id : players->getPlayer(p)->getPersons())
            if (SLPerson* person = getPerson(id); person && person->getPlayer() && person->isInGame() &&
                                                  (person->getPos() - point).length() < radius)
                out.push_back(person);
}

int SLPersonManager::getPersonsOfPlayer(std::vector<SLPerson*>& out, int playerId) const
{
    out.clear();
    for (SLPerson* person : m_persons)
        if (playerId == -1 || person->getPlayerId() == playerId) out.push_back(person);
    return int(out.size());
}

const std::vector<std::string>* SLPersonManager::getSkillsOfProfession(const std::string& profession) const
{
    const auto it = m_skillsOfProfessions.find(profession);
    return it == m_skillsOfProfessions.end() ? nullptr : &it->second;
}

bool SLPersonManager::isPersonAvailableForHire(int id, const GameDate& today, bool rulesOfAge) const
{
    const SLPerson* person = getPerson(id);
    if (!person || person->isDead() || person->isInGame() || person->isForQuest()) return false;
    if (!rulesOfAge) return true;
    GameDate adult = person->getBirthDate();
    // An unknown birth date (none in the table, or not a date) counts as grown up.
    if (adult.isValid() && today.isValid() && adult.addDays(365LL * slcvars::sl_personAdultAge->getInt()) &&
        GameDate::compare(adult, today) > 0)
        return false;
    const int appearance = slparams::getInt(person->getParams(), "AppearanceInGame", 0);
    return !(appearance > 0 && int(today.year) < appearance);
}

void SLPersonManager::update()
{
    PROFILE_SCOPE("SLPersonManager::update");
    ++m_step;
    for (size_t i = 0; i < m_persons.size(); ++i)
        if (m_persons[i]->isInGame()) m_persons[i]->update(m_step);
    updateVisibilityForMyPlayer();
}

void SLPersonManager::updateVisibilityForMyPlayer()
{
    PROFILE_SCOPE("updateVisibilityForMyPlayer");
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    for (SLPerson* person : m_persons)
        if (person->getPlayer() && person->getFish()) person->setTokenVisible(person->isVisibleForPlayer(me, false));
}

void SLPersonManager::checkPersonsDeath(const GameDate& today)
{
    for (SLPerson* person : m_persons) {
        if (person->isInGame() || person->isDead() || person->isForQuest()) continue;
        // An unknown death date never comes.
        if (!person->getDeathDate().isValid() || !today.isValid() || GameDate::compare(person->getDeathDate(), today) >= 0) continue;
        person->setPersonDead();
        m_deathMessages.push_back(person->getLocalizedName(false));
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#Common\tSLOperations#setPersonDeadSelf\tSLPerson#"
            << (person->getKey().empty() ? "Rebel" : person->getKey());
        OCC::LogStream::endl(log);
    }
}

std::vector<std::wstring> SLPersonManager::takeDeathMessages()
{
    std::vector<std::wstring> messages;
    messages.swap(m_deathMessages);
    return messages;
}

void SLPersonManager::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLPersonManager", true);
    // The persons throttle their programs by this counter (every third step, every fortieth, every fiftieth):
    // a loaded game must go on counting from the saved step, or its walkers act on other steps.
    node.getIntAttribute("Step", true)->setValue(m_step);
    for (const SLPerson* person : m_persons) person->store(node);
}

bool SLPersonManager::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLPersonManager", false);
    if (!node) return false;
    // A save without the counter starts it again, as a new game does.
    const Attr::AttributePtr& step = node.getAttribute("Step");
    m_step = step && step->getType() == Attr::TYPE_INTEGER ? node.getIntAttribute("Step", false)->getValue() : 0;
    // A person saved twice or whose record fails fails the load, and so does a save of none while the campaign has
    // persons (its part emptied). The scripts may remove persons for good: a saved person the campaign no longer
    // has is left out, and one the save lacks keeps its state, each with a WARNING.
    bool whole = true;
    std::set<int> loaded;
    for (const auto& [name, child] : node) {
        if (!child || child->getType() != Attr::TYPE_OBJECT) continue;
        const AttrHolder personNode = AttrHolder::fromAttribute(child);
        const Attr::AttributePtr& idChild = personNode ? personNode.getAttribute("Id") : Attr::AttributePtr();
        const int id = idChild && idChild->getType() == Attr::TYPE_INTEGER ? personNode.getIntAttribute("Id", false)->getValue() : -1;
        SLPerson* person = getPerson(id);
        if (!person) {
            OCC::LogStream::writeLine("WARNING", "SLPersonManager::load: the saved person " + std::to_string(id) + " is none of the campaign's; left out");
            continue;
        }
        if (!loaded.insert(id).second || !person->load(personNode)) {
            OCC::LogStream::writeLine("ERROR", "SLPersonManager::load() : SLPerson loading failed!!!");
            whole = false;
        }
    }
    if (loaded.size() != m_persons.size()) {
        OCC::LogStream::writeLine("WARNING", "SLPersonManager::load: the save holds " + std::to_string(loaded.size()) + " of the " +
                                                 std::to_string(m_persons.size()) + " persons; the others keep their state");
        if (loaded.empty()) whole = false;
    }
    return whole;
}

void SLPersonManager::dailyUpdatePerson(int id, int day)
{
    if (SLPerson* person = getPerson(id)) person->dailyUpdate(day);
}

void SLPersonManager::detachPerson(int id)
{
    if (SLPerson* person = getPerson(id)) person->clearOwnerAndTask();
}

void SLPersonManager::removePersonFromGame(int id)
{
    if (SLPerson* person = getPerson(id)) person->removeFromGame();
}
