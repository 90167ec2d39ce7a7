/** @file StrategicSessionSaves.cpp A campaign's save file, checked whole before it is loaded, and the digest of its state. */
#include "StrategicLevel/session/StrategicSession.h"

#include <tinyxml.h>
#include <zlib.h>

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>

namespace {

constexpr char kSaveMagic[4] = {'T', 'V', 'S', 'S'};
/// Saves of this layout carry this number: a new layout takes the next one.
constexpr uint32_t kSaveFormat = 1;
constexpr size_t kSaveHead = 16;
/// A campaign writes some 0.15 MB on its first days and 0.25 MB by day 120: a file larger than this is none the
/// game wrote, and is refused before its text is read (a text of millions of parts takes seconds and a gigabyte
/// to read).
constexpr size_t kMaxSaveBytes = size_t(16) << 20;
/// The most children one part of the save may hold: the largest part a campaign writes holds under a hundred by
/// day 120 (a player's waiting orders).
constexpr int kMaxPartChildren = 20000;
/// The most parts the whole save may hold: a campaign writes some three thousand on its first days and not ten
/// times that by its end. Counted in the text, before it is read: many parts each under the cap above still take
/// seconds and a gigabyte to read.
constexpr size_t kMaxSaveNodes = 100000;

/// The parts a text opens ("<name" and not "</", "<!" or "<?").
size_t openedParts(const std::string& text)
{
    size_t n = 0;
    for (size_t at = text.find('<'); at != std::string::npos && at + 1 < text.size(); at = text.find('<', at + 1))
        if (text[at + 1] != '/' && text[at + 1] != '!' && text[at + 1] != '?') ++n;
    return n;
}

void putLittle32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t getLittle32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

/// The tree as the XML text the file holds.
std::string saveText(const AttrHolder& tree)
{
    TiXmlDocument doc;
    auto* top = new TiXmlElement("root");
    doc.LinkEndChild(top);
    Attr::writeXmlElement(top, *tree.asAttribute());
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    return printer.Str();
}

/// The names of a node's children.
std::set<std::string> partNames(const AttrHolder& node)
{
    std::set<std::string> names;
    if (node)
        for (const auto& child : node) names.insert(child.first);
    return names;
}

/// FNV-1a: the same on every machine and in every run, unlike the standard library's hash.
void hashText(const std::string& text, uint64_t& hash)
{
    for (const char c : text) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    hash = (hash ^ 0xffu) * 1099511628211ull;  // the end of a text, so "ab" "c" differs from "a" "bc"
}

/// Every name and value below the node, in the tree's order, but the armies' "SLUniq": a tag each army is given
/// from a count the program keeps across campaigns, so it tells what ran before in the program, not the campaign.
void hashTree(const AttrHolder& node, uint64_t& hash)
{
    for (const auto& [name, child] : node) {
        if (!child || name == "SLUniq") continue;
        hashText(name, hash);
        if (child->getType() == Attr::TYPE_OBJECT)
            hashTree(AttrHolder::fromAttribute(child), hash);
        else
            hashText(child->getText(), hash);
    }
}

void logRefusal(const std::string& path, const std::string& why)
{
    OCC::LogStream::writeLine("WARNING", "StrategicSession::loadFromFile: \"" + path + "\" " + why + "; the campaign runs on as it was");
}

}  // namespace

bool StrategicSession::saveImage(std::vector<uint8_t>& file, std::wstring& error) const
{
    if (!m_players) {
        error = GetString("IDS_SL_SAVE_FAILED");
        return false;
    }
    // During a battle fought on the tactical level the campaign waits as it stood at the hand-over: that is what
    // the image holds, the battle's own state being the battle's to save.
    const AttrHolder root = AttrHolder::createObject("BrenmoorSave");
    store(root);
    const std::string text = saveText(root);
    file.assign(kSaveMagic, kSaveMagic + 4);
    putLittle32(file, kSaveFormat);
    putLittle32(file, uint32_t(text.size()));
    putLittle32(file, uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()))));
    file.insert(file.end(), text.begin(), text.end());
    return true;
}

bool StrategicSession::saveToFile(const std::string& path, std::wstring& error) const
{
    if (m_battles && m_battles->getState() == CBattleManager::TacticalPrepared) {
        error = GetString("IDS_SL_SAVE_IN_BATTLE");
        return false;
    }
    std::vector<uint8_t> file;
    if (!saveImage(file, error)) return false;
    // Written beside it first, so a save that fails half-way leaves the one already there whole.
    const std::string part = path + ".part";
    if (!plat::writeFile(part, file.data(), file.size()) || !plat::renameFile(part, path)) {
        plat::deleteFile(part);
        OCC::LogStream::writeLine("ERROR", "StrategicSession::saveToFile: \"" + path + "\" cannot be written: " + plat::lastErrorText());
        error = GetString("IDS_SL_SAVE_FAILED");
        return false;
    }
    OCC::LogStream::writeLine("MESSAGE", "StrategicSession::saveToFile: \"" + path + "\" saved on Day#" + std::to_string(m_level.getDayNumber()));
    return true;
}

bool StrategicSession::readSaveHead(const std::string& path, std::string& campaign, std::wstring& reason, std::string* nation,
                                    std::string* difficulty)
{
    campaign.clear();
    reason.clear();
    if (nation) nation->clear();
    if (difficulty) difficulty->clear();
    std::ifstream in(plat::nativePath(path), std::ios::binary);
    std::string head(kSaveHead + 16 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    if (head.size() < kSaveHead || std::memcmp(head.data(), kSaveMagic, 4) != 0) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
    if (getLittle32(bytes + 4) != kSaveFormat) {
        reason = GetString("IDS_SL_SAVE_OTHER_VERSION");
        return true;
    }
    const int64_t size = plat::fileSize(path);
    if (size > int64_t(kMaxSaveBytes)) {
        reason = GetString("IDS_SL_SAVE_TOO_LARGE");
        return true;
    }
    if (size != int64_t(kSaveHead) + int64_t(getLittle32(bytes + 8))) {
        reason = GetString("IDS_SL_SAVE_DAMAGED");
        return true;
    }
    // The campaign's name, nation and difficulty stand among the first parts of the text; when they lie further on, the load finds them.
    const auto valueOf = [&head](const std::string& name) {
        const std::string key = "name=\"" + name + "\" value=\"";
        const size_t at = head.find(key, kSaveHead);
        const size_t end = at == std::string::npos ? at : head.find('"', at + key.size());
        return end == std::string::npos ? std::string() : head.substr(at + key.size(), end - at - key.size());
    };
    campaign = valueOf("Campaign");
    if (nation) *nation = valueOf("LocalNation");
    const std::string playedAt = valueOf("Difficulty");
    if (difficulty) *difficulty = playedAt;
    // A campaign started for the save plays at its difficulty, which the profile then keeps: one the game does
    // not have is refused before anything starts.
    if (!playedAt.empty() && !knowsDifficulty(playedAt)) reason = GetString("IDS_SL_SAVE_UNKNOWN_DIFFICULTY");
    return true;
}

namespace {

/// Every number written in the text: a whole piece between separators that reads as one.
bool numbersInRange(const std::string& text)
{
    static const char* const kSeparators = " \t\r\n,;:_|";
    for (size_t at = text.find_first_not_of(kSeparators); at != std::string::npos;) {
        const size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
        const std::string piece = text.substr(at, end - at);
        char* last = nullptr;
        const double value = std::strtod(piece.c_str(), &last);
        // Every number of a campaign fits a float; "nan", "inf" or 1e999 would reach the days as garbage.
        if (last && *last == '\0' && last != piece.c_str() && !(std::isfinite(value) && std::fabs(value) <= double(FLT_MAX)))
            return false;
        at = text.find_first_not_of(kSeparators, end);
    }
    return true;
}

/// The first node below `node` with more children than any campaign writes, or a text holding a number no
/// campaign holds; empty when there is none.
std::string oversizedOrOdd(const AttrHolder& node, const std::string& path)
{
    if (node.getAttributeCount() > kMaxPartChildren)
        return "\"" + path + "\" holds " + std::to_string(node.getAttributeCount()) + " parts, more than any campaign writes";
    for (const auto& [name, child] : node) {
        if (!child) continue;
        if (child->getType() == Attr::TYPE_OBJECT) {
            if (std::string found = oversizedOrOdd(AttrHolder::fromAttribute(child), path + "/" + name); !found.empty())
                return found;
        } else if (child->getType() == Attr::TYPE_FLOAT || child->getType() == Attr::TYPE_STRING) {
            if (!numbersInRange(child->getText())) return "\"" + path + "/" + name + "\" holds a number out of range";
        }
    }
    return std::string();
}

/// The integer child `name` of the node, or `fallback` when it has none.
int savedInt(const AttrHolder& node, const char* name, int fallback)
{
    const Attr::AttributePtr& child = node ? node.getAttribute(name) : Attr::AttributePtr();
    return child && child->getType() == Attr::TYPE_INTEGER ? node.getIntAttribute(name, false)->getValue() : fallback;
}

/// The ids of the persons the save holds, by their "Id".
std::set<int> savedPersons(const AttrHolder& session)
{
    std::set<int> ids;
    if (const AttrHolder persons = session.getObjectAttribute("SLPersonManager", false))
        for (const auto& [name, child] : persons)
            if (child && child->getType() == Attr::TYPE_OBJECT) ids.insert(savedInt(AttrHolder::fromAttribute(child), "Id", -1));
    return ids;
}

/// Why the players' part names what the save does not hold: a local player, a main person, a person of a
/// player's own; empty when every id names what is there.
std::string missingIds(const AttrHolder& session)
{
    const AttrHolder players = session.getObjectAttribute("SLPlayersManager", false);
    if (!players) return std::string();  // the part's own absence is the every-part check's to tell
    const int local = savedInt(players, "MyPlayerId", -1);
    if (!players.getObjectAttribute("Player_" + std::to_string(local), false))
        return "names the local player " + std::to_string(local) + ", which it does not hold";
    const std::set<int> persons = savedPersons(session);
    std::map<int, std::string> listedBy;  // each person a player lists, and the player
    for (const auto& [name, child] : players) {
        if (!child || child->getType() != Attr::TYPE_OBJECT || name.rfind("Player_", 0) != 0) continue;
        const AttrHolder player = AttrHolder::fromAttribute(child);
        const int main = savedInt(player, "MainPersonId", -1);
        if (main != -1 && !persons.count(main)) return "gives \"" + name + "\" the main person " + std::to_string(main) + ", which it does not hold";
        // The captives' list is not checked: a captive the scripts removed for good may stay on it, and is passed over.
        for (const char* list : {"Persons"}) {
            const std::string text = Attr::getStringValue(player.getStringAttribute(list, false), "");
            for (size_t at = 0; at < text.size();) {
                const size_t end = std::min(text.find('_', at), text.size());
                const std::string piece = text.substr(at, end - at);
                char* last = nullptr;
                const long id = std::strtol(piece.c_str(), &last, 10);
                if (!piece.empty() && last && *last == '\0' && !persons.count(int(id)))
                    return "lists the person " + piece + " in \"" + name + "\" / \"" + list + "\", which it does not hold";
                // A person serves one player: listed by two, each would send him and count his army.
                if (!piece.empty() && last && *last == '\0') {
                    const auto [it, first] = listedBy.emplace(int(id), name);
                    if (!first && it->second != name)
                        return "lists the person " + piece + " in \"" + it->second + "\" and in \"" + name + "\"";
                }
                at = end + 1;
            }
        }
    }
    return std::string();
}

/// Why the battle the save waits to ask about again names a side whose army the armies part does not hold: the
/// question was put only because the attacker, and a person attacked, led an army with squads, and the load asks it
/// again with those armies. Empty when nothing waits, or every side's army is there.
std::string missingArmies(const AttrHolder& session)
{
    const AttrHolder level = session.getObjectAttribute("StrategicLevel", false);
    const AttrHolder question = level ? level.getObjectAttribute("Question", false) : AttrHolder();
    if (!question) return std::string();
    const AttrHolder armies = session.getObjectAttribute("SLArmies", false);
    const AttrHolder persons = session.getObjectAttribute("SLPersonManager", false);
    const bool onACity = savedInt(question, "City", -1) >= 0;
    for (const char* side : {"Attacker", "Target"}) {
        const int person = savedInt(question, side, -1);
        if (person < 0 || (onACity && side != std::string("Attacker"))) continue;
        const std::string holder = "Person_" + std::to_string(person);
        // The person's own node holds his army; an earlier save held it among the armies'.
        AttrHolder entry = persons ? persons.getObjectAttribute(holder, false) : AttrHolder();
        if (!entry || !entry.getObjectAttribute("Army", false)) entry = armies ? armies.getObjectAttribute(holder, false) : AttrHolder();
        const AttrHolder army = entry ? entry.getObjectAttribute("Army", false) : AttrHolder();
        const AttrHolder squads = army ? army.getObjectAttribute("ArmySquads", false) : AttrHolder();
        if (!squads || squads.getAttributeCount() == 0)
            return "waits to ask about a battle of the person " + std::to_string(person) + " (\"" + side +
                   "\"), whose army it does not hold";
    }
    return std::string();
}

/// The owner the city's record of the save names: its packed record's first field, or the keyed form's
/// "PlayerId"; -1 (no owner) when the record names none.
int savedCityOwner(const AttrHolder& city)
{
    int owner = -1;
    if (const Attr::AttributePtr& record = city.getAttribute("SLCity"); record && record->getType() == Attr::TYPE_BINARY) {
        RecordFields fields;
        fields.add("PlayerId", owner);
        if (fields.unpack(city.getBinaryAttribute("SLCity", false)->getValue()) != 1) owner = -1;
        return owner;
    }
    return savedInt(city, "PlayerId", -1);
}

/// Why a city of the save is owned by a player the save does not hold, or its garrison is another player's than
/// the city's owner (each day would count it with the wrong nation's forces). Empty when they agree.
std::string strayOwners(const AttrHolder& session)
{
    const AttrHolder cities = session.getObjectAttribute("SLCityManager", false);
    const AttrHolder players = session.getObjectAttribute("SLPlayersManager", false);
    const AttrHolder armies = session.getObjectAttribute("SLArmies", false);
    if (!cities || !players) return std::string();
    for (const auto& [name, child] : cities) {
        if (!child || child->getType() != Attr::TYPE_OBJECT) continue;
        const int owner = savedCityOwner(AttrHolder::fromAttribute(child));
        if (owner == -1) continue;
        if (!players.getObjectAttribute("Player_" + std::to_string(owner), false))
            return "gives the city " + name + " the owner " + std::to_string(owner) + ", a player it does not hold";
        // The city's own node holds its garrison; an earlier save held it among the armies'. A save holding both
        // has each checked: either is read.
        const AttrHolder entry = armies ? armies.getObjectAttribute("Garrison_" + name, false) : AttrHolder();
        for (const AttrHolder& army : {AttrHolder::fromAttribute(child).getObjectAttribute("Army", false),
                                       entry ? entry.getObjectAttribute("Army", false) : AttrHolder()}) {
            const int holder = army ? savedInt(army, "PlayerId", -1) : -1;
            if (holder >= 0 && holder != owner)
                return "gives the garrison of the city " + name + " to the player " + std::to_string(holder) + ", the city to " + std::to_string(owner);
        }
    }
    return std::string();
}

/// Why an army of the save is held by what the save does not hold: a garrison or a city's works' army whose city is
/// not among the cities, or a garrison kept in a city's node that holds no record of the city. A person's army whose
/// person is not among the persons is no damage: the scripts may remove a person for good while his army stays, and
/// the load leaves that army out. Empty when each holder is there.
std::string strayArmies(const AttrHolder& session)
{
    const AttrHolder armies = session.getObjectAttribute("SLArmies", false);
    const AttrHolder cities = session.getObjectAttribute("SLCityManager", false);
    if (cities)
        for (const auto& [name, child] : cities) {
            if (!child || child->getType() != Attr::TYPE_OBJECT) continue;
            const AttrHolder city = AttrHolder::fromAttribute(child);
            if (city.getObjectAttribute("Army", false) && !city.getAttribute("SLCity") && !city.getAttribute("PlayerId"))
                return "holds the garrison of the city " + name + ", whose record it does not hold";
        }
    if (!armies) return std::string();
    for (const auto& [name, child] : armies) {
        if (!child || child->getType() != Attr::TYPE_OBJECT) continue;
        for (const auto& [prefix, what] : {std::pair<const char*, const char*>{"Garrison_", "garrison"}, {"Fortification_", "works' army"}}) {
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string id = name.substr(std::strlen(prefix));
            if (!(cities && cities.getObjectAttribute(id, false)))
                return "holds the " + std::string(what) + " of the city " + id + ", which it does not hold";
        }
    }
    return std::string();
}

/// The children every campaign writes into each part: without them the part would load half of itself and keep
/// the running game's rest.
struct RequiredChildren {
    const char* part;
    std::initializer_list<const char*> children;
};
const RequiredChildren kRequiredChildren[] = {
    {"StrategicLevel", {"Date", "DayNumber", "DayTime"}},
    {"StrategicRandom", {"State"}},
    {"SLEventManager", {"Events", "IsEnabled", "TableName"}},
    {"SLQuestManager", {"IsEnabled", "TutorialMode"}},  // its lists are written only when they hold a quest
    {"SLBonusEventsManager", {"Events"}},
    {"SLPersonManager", {"Step"}},
    {"SLPlayersManager", {"CurrentPlayerId", "LastDailyUpdates", "MyPlayerId"}},
};

/// The first required child a part of the save lacks, against the parts of the running campaign `running`: the
/// fixed children above, a record for each city and each player the campaign has, a row of relations for each
/// player, and squad templates. Empty when none lacks.
std::string missingChildren(const AttrHolder& session, const AttrHolder& running)
{
    for (const RequiredChildren& r : kRequiredChildren) {
        const AttrHolder part = session.getObjectAttribute(r.part, false);
        if (!part) continue;  // the part's own absence is told by the every-part check
        for (const char* child : r.children)
            if (!part.getAttribute(child)) return "has the part \"" + std::string(r.part) + "\" without its \"" + child + "\"";
    }
    // The campaign's cities, players and their rows of relations are fixed by its map: a save of it holds each.
    for (const char* name : {"SLCityManager", "CRelationsManager"}) {
        const AttrHolder have = session.getObjectAttribute(name, false), want = running.getObjectAttribute(name, false);
        if (!have || !want) continue;
        for (const auto& [child, value] : want)
            if (value && value->getType() == Attr::TYPE_OBJECT && !have.getObjectAttribute(child, false))
                return "has the part \"" + std::string(name) + "\" without its \"" + child + "\"";
    }
    if (const AttrHolder have = session.getObjectAttribute("SLPlayersManager", false), want = running.getObjectAttribute("SLPlayersManager", false);
        have && want)
        for (const auto& [child, value] : want)
            if (child.rfind("Player_", 0) == 0 && !have.getObjectAttribute(child, false))
                return "has the part \"SLPlayersManager\" without its \"" + child + "\"";
    if (const AttrHolder params = session.getObjectAttribute("SLSquadParams", false); params && params.getAttributeCount() == 0)
        return "has the part \"SLSquadParams\" without any squad's template";
    return std::string();
}

/// The save's tree of an image whose head, length and checksum agree; the text key of why not otherwise.
AttrHolder imageTree(const std::vector<uint8_t>& file, const char*& key, std::string& why)
{
    if (file.size() > kMaxSaveBytes) {
        key = "IDS_SL_SAVE_TOO_LARGE", why = "is " + std::to_string(file.size()) + " bytes, more than any campaign writes";
        return AttrHolder();
    }
    if (file.size() < kSaveHead || std::memcmp(file.data(), kSaveMagic, 4) != 0) {
        key = "IDS_SL_SAVE_FOREIGN", why = "is no saved campaign";
        return AttrHolder();
    }
    if (getLittle32(file.data() + 4) != kSaveFormat) {
        key = "IDS_SL_SAVE_OTHER_VERSION", why = "has another format";
        return AttrHolder();
    }
    const uint32_t length = getLittle32(file.data() + 8);
    if (length != file.size() - kSaveHead || getLittle32(file.data() + 12) != uint32_t(crc32(0L, file.data() + kSaveHead, uInt(length)))) {
        key = "IDS_SL_SAVE_DAMAGED", why = "is cut short or changed";
        return AttrHolder();
    }
    const std::string text(file.begin() + kSaveHead, file.end());
    if (const size_t parts = openedParts(text); parts > kMaxSaveNodes) {
        key = "IDS_SL_SAVE_DAMAGED", why = "holds " + std::to_string(parts) + " parts, more than any campaign writes";
        return AttrHolder();
    }
    const AttrHolder saved = text.find('\0') == std::string::npos ? Attr::parseXmlText(text.c_str()) : AttrHolder();
    const AttrHolder savedNode = saved ? saved.getObjectAttribute("StrategicSession", false) : AttrHolder();
    if (!savedNode || !savedNode.getStringAttribute("Campaign", false)) {
        key = "IDS_SL_SAVE_DAMAGED", why = "holds no campaign";
        return AttrHolder();
    }
    const std::string difficulty = Attr::getStringValue(savedNode.getStringAttribute("Difficulty", false), "");
    if (!difficulty.empty() && !StrategicSession::knowsDifficulty(difficulty)) {
        key = "IDS_SL_SAVE_UNKNOWN_DIFFICULTY", why = "was played at \"" + difficulty + "\", a difficulty the game does not have";
        return AttrHolder();
    }
    why = oversizedOrOdd(savedNode, "StrategicSession");
    if (why.empty()) why = missingIds(savedNode);
    if (why.empty()) why = missingArmies(savedNode);
    if (why.empty()) why = strayArmies(savedNode);
    if (why.empty()) why = strayOwners(savedNode);
    if (!why.empty()) {
        key = "IDS_SL_SAVE_DAMAGED";
        return AttrHolder();
    }
    return saved;
}

}  // namespace

bool StrategicSession::knowsDifficulty(const std::string& key)
{
    // The difficulties are those the coefficient tables give values for, as the main menu offers them; a game
    // without its tables knows its own three.
    const OIP::IAttribute* root = GetGameParams();
    const OIP::IAttribute* tables = root ? root->findChild("DifficultyCoef") : nullptr;
    if (!tables || tables->childCount() == 0)
        return key == "OptionsDifficulty_Easy" || key == "OptionsDifficulty_Normal" || key == "OptionsDifficulty_Hard";
    for (uint32_t t = 0; t < tables->childCount(); ++t)
        if (const OIP::IAttribute* table = tables->childAt(t); table && table->findChild(key.c_str())) return true;
    return false;
}

bool StrategicSession::checkImage(const std::vector<uint8_t>& file, ImageHead& head, std::wstring& reason)
{
    head = ImageHead();
    const char* key = nullptr;
    std::string why;
    const AttrHolder saved = imageTree(file, key, why);
    if (!saved) {
        reason = GetString(key);
        return false;
    }
    const AttrHolder node = saved.getObjectAttribute("StrategicSession", false);
    head.campaign = node.getStringAttribute("Campaign", false)->getValue();
    head.nation = Attr::getStringValue(node.getStringAttribute("LocalNation", false), "");
    head.difficulty = Attr::getStringValue(node.getStringAttribute("Difficulty", false), "");
    reason.clear();
    return true;
}

bool StrategicSession::loadFromFile(const std::string& path, std::wstring& error)
{
    std::vector<uint8_t> file;
    if (!(m_battles && m_battles->getState() == CBattleManager::TacticalPrepared) && !plat::readFile(path, file)) {
        logRefusal(path, "cannot be read");
        error = GetString("IDS_SL_SAVE_UNREADABLE");
        return false;
    }
    return loadImage(file, path, error);
}

bool StrategicSession::loadImage(const std::vector<uint8_t>& file, const std::string& path, std::wstring& error)
{
    const auto refuse = [&](const char* key, const std::string& why) {
        logRefusal(path, why);
        error = GetString(key);
        return false;
    };
    if (m_battles && m_battles->getState() == CBattleManager::TacticalPrepared) return refuse("IDS_SL_SAVE_IN_BATTLE", "is not loaded during a battle");
    const char* key = nullptr;
    std::string why;
    const AttrHolder saved = imageTree(file, key, why);
    if (!saved) return refuse(key, why);
    const AttrHolder savedNode = saved.getObjectAttribute("StrategicSession", false);
    const Attr::StringPtr campaign = savedNode.getStringAttribute("Campaign", false);
    if (!campaign || campaign->getValue() != m_campaign.name) return refuse("IDS_SL_SAVE_OTHER_CAMPAIGN", "is a save of another campaign");
    // The map's controls, the story and the windows follow the nation the campaign started with: a save of
    // another nation's game is loaded into a campaign started for that nation.
    const Attr::StringPtr nation = savedNode.getStringAttribute("LocalNation", false);
    if (nation && nation->getValue() != m_campaign.localNation)
        return refuse("IDS_SL_SAVE_OTHER_NATION", "is led by \"" + nation->getValue() + "\", this campaign by \"" + m_campaign.localNation + "\"");
    // The prices of science and of the persons were fixed by the difficulty as the campaign started; a save made at
    // another would play on at this one's. A save older than the field is taken at this one's.
    const Attr::StringPtr difficulty = savedNode.getStringAttribute("Difficulty", false);
    if (difficulty && difficulty->getValue() != m_difficulty)
        return refuse("IDS_SL_SAVE_OTHER_DIFFICULTY", "was played at \"" + difficulty->getValue() + "\", this campaign at \"" + m_difficulty + "\"");

    // Every part this campaign saves must be there, or the load would leave that part as it runs now, half of
    // one game and half of another.
    const AttrHolder before = AttrHolder::createObject("BrenmoorSave");
    store(before);
    const std::set<std::string> have = partNames(savedNode);
    // The nation and the difficulty came into the saves after the first ones, which were all the local nation's and
    // are taken at the difficulty chosen.
    for (const std::string& name : partNames(before.getObjectAttribute("StrategicSession", false)))
        if (!have.count(name) && name != "LocalNation" && name != "Difficulty")
            return refuse("IDS_SL_SAVE_DAMAGED", "lacks the part \"" + name + "\"");
    if (const std::string lacking = missingChildren(savedNode, before.getObjectAttribute("StrategicSession", false)); !lacking.empty())
        return refuse("IDS_SL_SAVE_DAMAGED", lacking);
    // What only the parts themselves can tell (a record that does not read, a city or a person missing) shows as
    // they load: the campaign is then put back from its own image, made just before.
    if (!load(saved)) {
        const bool restored = load(before);
        return refuse("IDS_SL_SAVE_DAMAGED", restored ? "holds a part that does not load" : "holds a part that does not load, and the campaign could not be put back");
    }
    OCC::LogStream::writeLine("MESSAGE", "StrategicSession::loadFromFile: \"" + path + "\" loaded on Day#" + std::to_string(m_level.getDayNumber()));
    return true;
}

uint64_t StrategicSession::stateHash() const
{
    const AttrHolder node = AttrHolder::createObject("State");
    if (m_players) m_players->store(node);
    if (m_cities) m_cities->store(node);
    if (m_armies) m_armies->store(node, true);  // the persons are not in the hash: their armies are
    if (m_relations) m_relations->save(node);
    uint64_t hash = 14695981039346656037ull;
    hashTree(node, hash);
    return hash;
}
