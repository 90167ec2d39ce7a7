/** @file GameSave.cpp The game save container, and the level's save and load of a running battle. */
#include "tacticlevel/level/GameSave.h"

#include <tinyxml.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <set>

#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "core/attr/XmlParsing.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/PhysicManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/MapSource.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/MapDataFile.h"
#include "tacticlevel/map/SafeFile.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/script/MissionScript.h"

namespace gamesave {

namespace {

constexpr char kMagic[4] = {'T', 'V', 'G', 'S'};

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t crcOf(const uint8_t* data, size_t size) { return uint32_t(crc32(0L, data, uInt(size))); }

/** Reads the fields of a file, never past its end. */
struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool u32(uint32_t& v)
    {
        if (size - pos < 4) return false;
        v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 | uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return true;
    }
    bool bytes(size_t n, const uint8_t*& out)
    {
        if (size - pos < n) return false;
        out = data + pos;
        pos += n;
        return true;
    }
};

}  // namespace

std::vector<uint8_t> write(const std::vector<Section>& sections)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    put32(out, kFormatVersion);
    put32(out, uint32_t(sections.size()));
    for (const Section& s : sections) {
        out.push_back(uint8_t(s.name.size()));
        out.insert(out.end(), s.name.begin(), s.name.begin() + std::min<size_t>(s.name.size(), 255));
        put32(out, uint32_t(s.bytes.size()));
        put32(out, crcOf(s.bytes.data(), s.bytes.size()));
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    }
    put32(out, crcOf(out.data(), out.size()));
    return out;
}

bool read(const uint8_t* data, size_t size, std::vector<Section>& sections, std::string& reason)
{
    sections.clear();
    if (!data || size < 16 || std::memcmp(data, kMagic, 4) != 0) {
        reason = "is no game save";
        return false;
    }
    uint32_t stored = uint32_t(data[size - 4]) | uint32_t(data[size - 3]) << 8 | uint32_t(data[size - 2]) << 16 |
                      uint32_t(data[size - 1]) << 24;
    if (stored != crcOf(data, size - 4)) {
        reason = "is damaged (its checksum does not match)";
        return false;
    }
    Cursor in{data, size - 4, 4};
    uint32_t version = 0, count = 0;
    in.u32(version);
    in.u32(count);
    if (version != kFormatVersion) {
        reason = "has the format version " + std::to_string(version) + "; this game reads " + std::to_string(kFormatVersion);
        return false;
    }
    if (count > kMaxSections) {
        reason = "claims " + std::to_string(count) + " sections; at most " + std::to_string(kMaxSections) + " are allowed";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* name = nullptr;
        const uint8_t* bytes = nullptr;
        uint32_t length = 0, crc = 0;
        if (in.pos >= in.size) break;
        const size_t nameLength = in.data[in.pos++];
        if (!in.bytes(nameLength, name) || !in.u32(length) || !in.u32(crc) || !in.bytes(length, bytes)) {
            reason = "ends inside section " + std::to_string(i);
            sections.clear();
            return false;
        }
        if (crcOf(bytes, length) != crc) {
            reason = "has a damaged section \"" + std::string(reinterpret_cast<const char*>(name), nameLength) + "\"";
            sections.clear();
            return false;
        }
        sections.push_back({std::string(reinterpret_cast<const char*>(name), nameLength), std::vector<uint8_t>(bytes, bytes + length)});
    }
    if (sections.size() != count || in.pos != in.size) {
        reason = "does not hold the sections it lists";
        sections.clear();
        return false;
    }
    return true;
}

const Section* find(const std::vector<Section>& sections, const std::string& name)
{
    for (const Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

std::string treeToText(const AttrHolder& tree)
{
    if (!tree) return std::string();
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", "yes"));
    auto* top = new TiXmlElement("root");
    doc.LinkEndChild(top);
    Attr::writeXmlElement(top, *tree.asAttribute());
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.Str();
}

AttrHolder textToTree(const std::vector<uint8_t>& text)
{
    std::string copy(text.begin(), text.end());
    if (copy.find('\0') != std::string::npos) return AttrHolder();
    return Attr::parseXmlText(copy.c_str());
}

}  // namespace gamesave

// --- the level's save and load of a running battle -----------------------------------------------

namespace {

void logSave(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/**
 * A save's load in the log, step by step beside the level start's own steps: each with the milliseconds it
 * took and the milliseconds since the process started, so that a slow load says where its time went.
 */
class SaveLoadStamps {
public:
    explicit SaveLoadStamps(const std::string& path) : m_path(path), m_last(plat::processMs()) {}
    void step(const char* what)
    {
        const uint32_t now = plat::processMs();
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "CTacticLevel::loadGame \"" << m_path << "\": " << what << " " << (now - m_last) << " ms (" << now << " ms)";
        OCC::LogStream::endl(log);
        m_last = now;
    }

private:
    std::string m_path;
    uint32_t m_last;
};

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void setInt(const AttrHolder& node, const char* name, int value) { node.getIntAttribute(name, true)->setValue(value); }
void setFloat(const AttrHolder& node, const char* name, float value) { node.getFloatAttribute(name, true)->setValue(value); }
void setString(const AttrHolder& node, const char* name, const std::string& value)
{
    node.getStringAttribute(name, true)->setValue(value);
}
int getInt(const AttrHolder& node, const char* name, int fallback)
{
    const Attr::IntPtr v = node.getIntAttribute(name, false);
    return v ? int(v->getValue()) : fallback;
}
float getFloat(const AttrHolder& node, const char* name, float fallback)
{
    const Attr::FloatPtr v = node.getFloatAttribute(name, false);
    return v ? float(v->getValue()) : fallback;
}
std::string getString(const AttrHolder& node, const char* name)
{
    return Attr::getStringValue(node.getStringAttribute(name, false), "");
}

/// The texture set a map data content names (the landscape block's seventh field and the name behind it).
bool textureSetName(const std::vector<uint8_t>& content, std::string& name)
{
    size_t pos = 0;
    mapdata::readVersion(content.data(), content.size(), pos);
    if (content.size() < pos + 28) return false;
    const uint8_t* p = content.data() + pos + 24;
    const uint32_t length = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (length == 0 || length > 1023 || content.size() - pos - 28 < length) return false;
    name.assign(reinterpret_cast<const char*>(p + 4), length);
    return true;
}

/// A plain name a mission table (a Lua global) can have.
bool isTableName(const std::string& name)
{
    if (name.size() > 64 || (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

/**
 * What of a save's level record and units record no battle could have written (empty when nothing):
 * a state the level does not know, script marks beyond its own, a local player or a squad owner that
 * is none of the save's players, a mission table that is no plain name or not its map's mission, a squad
 * of no unit kind the game knows (once the game's parameters are there to ask).
 */
std::string damagedFields(const AttrHolder& levelTree, const AttrHolder& unitsTree)
{
    std::set<int> players;
    const AttrHolder playerList = unitsTree.getObjectAttribute("Players", false);
    for (const auto& [name, attribute] : playerList)
        if (const AttrHolder player = AttrHolder::fromAttribute(attribute))
            if (const Attr::IntPtr id = player.getIntAttribute("Id", false)) players.insert(int(id->getValue()));
    if (players.empty()) return "lists no players";
    const int state = getInt(levelTree, "State", CTacticLevel::STATE_RUNNING);
    if (state < 0 || state > CTacticLevel::STATE_FINISHED) return "holds the level state " + std::to_string(state);
    const int flags = getInt(levelTree, "ScriptFlags", 0);
    if (flags < 0 || flags > 0xF) return "holds the script marks " + std::to_string(flags);
    if (const Attr::IntPtr local = levelTree.getIntAttribute("MyPlayerId", false); local && !players.count(int(local->getValue())))
        return "names the local player " + std::to_string(local->getValue()) + ", which it does not list";
    const std::string table = getString(levelTree, "MissionTable");
    if (!isTableName(table)) return "names a mission table that is no plain name";
    // The level names its mission's table after its map, or none (a campaign's battle runs no mission): another
    // name would have the battle call whatever that global holds as its mission's steps.
    if (!table.empty() && table != getString(levelTree, "BaseName"))
        return "names the mission table \"" + table + "\", which is not the mission of its map \"" + getString(levelTree, "BaseName") + "\"";
    // Names alike are not enough: a mission the save says was loaded is the script of the map the save loads, and
    // that script is there. A save naming a map without one after a global of the game's ("string", say) would have
    // the battle call that global as its mission.
    if (!table.empty() && (flags & MissionScript::FLAG_LOADED) && !plat::fileExists(MissionScript::scriptPath(table)))
        return "names the mission table \"" + table + "\", but its map \"" + table + "\" has no mission script \"" +
               MissionScript::scriptPath(table) + "\"";
    const AttrHolder squads = unitsTree.getObjectAttribute("Squads", false);
    for (const auto& [name, attribute] : squads) {
        const AttrHolder squad = AttrHolder::fromAttribute(attribute);
        if (!squad) continue;
        const Attr::IntPtr owner = squad.getIntAttribute("PlayerId", false);
        if (!owner || !players.count(int(owner->getValue()))) return "holds the squad \"" + name + "\" of no player it lists";
        if (const std::string fault = CTacticLevel::squadRecordFault(squad, [&](int id) { return players.count(id) > 0; }); !fault.empty())
            return "holds the squad \"" + name + "\" " + fault;
        const std::string kind = getString(squad, "NameId");
        if (GetGameParams() && !GetGameParam("Units", kind)) return "holds the squad \"" + name + "\" of the unknown kind \"" + kind + "\"";
    }
    return std::string();
}

}  // namespace

bool CTacticLevel::saveGame(const std::string& path, std::wstring* error)
{
    if (error) error->clear();
    // A campaign's battle is fought by the campaign's armies, bound to it while it waits: a file of the battle
    // alone would bring them back with nothing to hand their fate to. Its host saves it with the campaign.
    if (LevelShell::current().strategicHost()) {
        logSave("WARNING", "CTacticLevel::saveGame: \"" + path + "\" is not written: the battle is a campaign's");
        if (error) *error = GetString("IDS_SAVE_CAMPAIGN_BATTLE");
        return false;
    }
    return writeGameSave(path, HostSections(), error);
}

bool CTacticLevel::saveGameHosted(const std::string& path, const HostSections& hostSections, std::wstring* error)
{
    if (error) error->clear();
    return writeGameSave(path, hostSections, error);
}

bool CTacticLevel::writeGameSave(const std::string& path, const HostSections& hostSections, std::wstring* error)
{
    std::vector<gamesave::Section> sections;
    AttrHolder levelTree = AttrHolder::createObject("Level");
    setString(levelTree, "Format", gamesave::kLevelFormat);
    setString(levelTree, "BaseName", baseName);
    setString(levelTree, "LevelName", levelName);
    setString(levelTree, "MapPath", mapPath);
    setInt(levelTree, "State", state);
    setFloat(levelTree, "StartTimer", startTimer);
    setInt(levelTree, "StartSetUp", startSetUp ? 1 : 0);
    setInt(levelTree, "Won", won ? 1 : 0);
    setInt(levelTree, "MyPlayerId", localPlayerId);
    setString(levelTree, "TimerPanelTimer", timerPanelTimer);
    setInt(levelTree, "ScriptFlags", scriptFlags);
    setString(levelTree, "MissionTable", missionTableName);
    setInt(levelTree, "PendingResult", pendingMissionResult);
    // A mission that decides its own end switches the level's win check off once, at its start: the load's
    // fresh map would switch it on again behind the script's back.
    setInt(levelTree, "CheckForWin", tlvars::tl_checkForWin->getBool() ? 1 : 0);
    // A battle saved after its sides deployed must not deploy again when it comes back.
    setInt(levelTree, "Opened", opening == OPENING_DEPLOYING && !isArrangeMode() ? OPENING_FIGHTING : opening);
    sections.push_back({"level", bytesOf(gamesave::treeToText(levelTree))});

    std::vector<uint8_t> mapData;
    std::string description;
    if (!tacticMap || !tacticMap->saveBytes(mapData) || !writeDescription(description, error)) {
        logSave("ERROR", "CTacticLevel::saveGame: the battle cannot be written to \"" + path + "\"");
        if (error) *error = GetString("IDS_SAVE_ERROR_SAVE_MAP");
        return false;
    }
    sections.push_back({"map", std::move(mapData)});
    sections.push_back({"description", bytesOf(description)});
    sections.push_back({"units", bytesOf(gamesave::treeToText(makeUnitsTree()))});
    sections.push_back({"camera", bytesOf(gamesave::treeToText(makeCameraTree()))});
    AttrHolder stateTree = AttrHolder::createObject("State");
    parts.units->saveState(stateTree.getObjectAttribute("Units", true));
    parts.timers->save(stateTree.getObjectAttribute("Timers", true));
    // The tasks the script's Init added: the load does not run it again.
    if (MissionTaskList* tasks = MissionTaskList::getInstance()) tasks->save(stateTree.getObjectAttribute("Tasks", true));
    sections.push_back({"state", bytesOf(gamesave::treeToText(stateTree))});
    // The host's sections follow the battle's, so a reader of battles alone finds the battle as it always did.
    if (hostSections && !hostSections(sections, error)) {
        logSave("ERROR", "CTacticLevel::saveGame: the host's part of \"" + path + "\" cannot be written");
        if (error && error->empty()) *error = GetString("IDS_SAVE_ERROR_SAVE_MAP");
        return false;
    }

    const std::vector<uint8_t> file = gamesave::write(sections);
    if (!WriteFileReplacing(path, file.data(), file.size())) {
        logSave("ERROR", "CTacticLevel::saveGame: cannot write \"" + path + "\"");
        if (error) *error = GetString("IDS_SAVE_ERROR_SAVE_MAP");
        return false;
    }
    return true;
}

/// A save's battle, checked whole and parsed: what the load puts on the map.
struct CTacticLevel::CheckedSave {
    AttrHolder levelTree, unitsTree, cameraTree, stateTree;
    std::string base, description;
    std::vector<uint8_t> content;
};

bool CTacticLevel::checkSections(const std::vector<gamesave::Section>& sections, CheckedSave& out, std::string& why, bool& damaged)
{
    damaged = false;
    const gamesave::Section* levelSection = gamesave::find(sections, "level");
    const gamesave::Section* mapSection = gamesave::find(sections, "map");
    const gamesave::Section* descriptionSection = gamesave::find(sections, "description");
    const gamesave::Section* unitsSection = gamesave::find(sections, "units");
    const gamesave::Section* cameraSection = gamesave::find(sections, "camera");
    const gamesave::Section* stateSection = gamesave::find(sections, "state");
    if (!levelSection || !mapSection || !descriptionSection || !unitsSection || !cameraSection || !stateSection) {
        why = "lacks one of its sections";
        return false;
    }
    out.levelTree = gamesave::textToTree(levelSection->bytes);
    if (!out.levelTree || getString(out.levelTree, "Format") != gamesave::kLevelFormat) {
        why = "is no save of a battle";
        return false;
    }
    out.base = getString(out.levelTree, "BaseName");
    if (out.base.empty() || out.base.find_first_of("/\\:") != std::string::npos || out.base.find("..") != std::string::npos) {
        why = "names no map";
        return false;
    }
    out.unitsTree = gamesave::textToTree(unitsSection->bytes);
    out.cameraTree = gamesave::textToTree(cameraSection->bytes);
    out.stateTree = gamesave::textToTree(stateSection->bytes);
    if (!out.unitsTree || !out.unitsTree.getObjectAttribute("Players", false) || !out.cameraTree || !out.stateTree) {
        why = "holds a damaged units, camera or state record";
        return false;
    }
    if (const std::string damage = damagedFields(out.levelTree, out.unitsTree); !damage.empty()) {
        why = damage;
        damaged = true;
        return false;
    }
    out.description.assign(descriptionSection->bytes.begin(), descriptionSection->bytes.end());
    {
        TiXmlDocument doc;
        std::string parseError;
        if (out.description.find('\0') != std::string::npos || !core::parseXml(doc, out.description.c_str(), &parseError) ||
            !doc.FirstChildElement("All")) {
            why = "holds a damaged map description";
            return false;
        }
    }
    bool inflated = false;
    std::string failure;
    out.content = mapdata::unpack(mapSection->bytes.data(), mapSection->bytes.size(), &inflated, &failure);
    std::string setName;
    std::vector<uint8_t> setBytes;
    if (!failure.empty()) {
        why = "holds map data that " + failure;
        return false;
    }
    if (!inflated || !textureSetName(out.content, setName)) {
        why = "holds damaged map data";
        return false;
    }
    if (!VFS::readGameFile(setName, setBytes)) {
        why = "needs the land textures \"" + setName + "\", which are missing";
        return false;
    }
    return true;
}

bool CTacticLevel::checkGameSave(const std::vector<gamesave::Section>& sections, std::string& why)
{
    CheckedSave checked;
    bool damaged = false;
    return checkSections(sections, checked, why, damaged);
}

bool CTacticLevel::loadGame(const std::string& path, std::wstring* error)
{
    if (error) error->clear();
    auto refuse = [&](const std::string& why) {
        logSave("ERROR", "CTacticLevel::loadGame: \"" + path + "\" " + why + "; the battle goes on unchanged");
        if (error) *error = GetString("IDS_LOAD_ERROR_LOAD_MAP");
        return false;
    };
    // A saved battle loaded over a campaign's would take the campaign's armies off the field, and the campaign
    // would get back none of what befalls them.
    if (LevelShell::current().strategicHost()) {
        logSave("WARNING", "CTacticLevel::loadGame: \"" + path + "\" is not loaded over a campaign's battle; the battle goes on unchanged");
        if (error) *error = GetString("IDS_LOAD_IN_CAMPAIGN_BATTLE");
        return false;
    }
    SaveLoadStamps stamps(path);
    std::vector<uint8_t> file;
    if (!plat::readFile(path, file)) return refuse("cannot be read");
    std::vector<gamesave::Section> sections;
    std::string reason;
    if (!gamesave::read(file.data(), file.size(), sections, reason)) return refuse(reason);

    // Everything is checked before the running battle is touched.
    CheckedSave checked;
    bool damaged = false;
    if (!checkSections(sections, checked, reason, damaged)) {
        if (!damaged) return refuse(reason);
        logSave("ERROR", "CTacticLevel::loadGame: \"" + path + "\" " + reason + "; the battle goes on unchanged");
        if (error) *error = GetString("IDS_SAVE_DAMAGED");
        return false;
    }
    const AttrHolder& levelTree = checked.levelTree;

    stamps.step("the file read and checked");
    MapSource mapSource{&checked.content, &checked.description, &checked.unitsTree};
    source = &mapSource;
    const bool loaded = load(checked.base, error);
    source = nullptr;
    if (loaded) stamps.step("the map and units loaded from the save");
    if (!loaded) {
        // The battle was cleared for the save; a half battle must not go on.
        logSave("ERROR", "CTacticLevel::loadGame: \"" + path + "\" could not be loaded; the battle ends");
        setFinished();
        return false;
    }
    afterLoad();
    stamps.step("after the load");
    levelName = getString(levelTree, "LevelName");
    mapPath = getString(levelTree, "MapPath");
    state = getInt(levelTree, "State", STATE_RUNNING);
    startTimer = getFloat(levelTree, "StartTimer", 0.0f);
    startSetUp = getInt(levelTree, "StartSetUp", 0) != 0;
    won = getInt(levelTree, "Won", 0) != 0;
    localPlayerId = getInt(levelTree, "MyPlayerId", localPlayerId);
    timerPanelTimer = getString(levelTree, "TimerPanelTimer");
    scriptFlags = uint8_t(getInt(levelTree, "ScriptFlags", 0));
    missionTableName = getString(levelTree, "MissionTable");
    // A battle on a map without a mission script saved the table's name all the same; the name of no script's
    // table is no table to call (for the reinforcements the mission grants, say).
    if (!missionTableName.empty() && !plat::fileExists(MissionScript::scriptPath(missionTableName))) missionTableName.clear();
    pendingMissionResult = getInt(levelTree, "PendingResult", 0);
    tlvars::tl_checkForWin->setInt(getInt(levelTree, "CheckForWin", 1) != 0 ? 1 : 0);
    // Saves written before the level kept how its battle opened open as they always did.
    const int opened = getInt(levelTree, "Opened", OPENING_PENDING);
    opening = opened == OPENING_DEPLOYING || opened == OPENING_FIGHTING ? opened : OPENING_PENDING;
    // The map was loaded afresh: its path map, the computer players' plans and the fog are not in the save.
    // A battle saved after its set-up gets them again before its units take up their commands, as its
    // update will not set it up a second time. The physics takes in the loaded bridges' bodies first (a step
    // handed over and one taken back, as after the map's load): the path map finds the cells they cover by rays.
    if (startSetUp) {
        if (physics) {
            physics->update(0.0f);
            physics->update(0.0f);
        }
        startBattle();
    }
    if (TLCamera* camera = getCamera()) camera->loadState(checked.cameraTree);
    parts.units->loadState(checked.stateTree.getObjectAttribute("Units", false));
    parts.timers->load(checked.stateTree.getObjectAttribute("Timers", false));
    if (MissionTaskList* tasks = MissionTaskList::getInstance()) tasks->load(checked.stateTree.getObjectAttribute("Tasks", false));
    stamps.step("the state taken");
    return true;
}
