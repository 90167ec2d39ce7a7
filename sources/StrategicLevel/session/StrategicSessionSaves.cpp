/** @file StrategicSessionSaves.cpp A campaign's save file, checked whole before it is loaded, and the digest of its state. */
#include "StrategicLevel/session/StrategicSession.h"

#include <tinyxml.h>
#include <zlib.h>

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/AttrXml.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"

#include <cstring>
#include <fstream>
#include <set>

namespace {

constexpr char kSaveMagic[4] = {'T', 'V', 'S', 'S'};
/// Saves of this layout carry this number: a new layout takes the next one.
constexpr uint32_t kSaveFormat = 1;
constexpr size_t kSaveHead = 16;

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
    if (plat::fileSize(path) != int64_t(kSaveHead) + int64_t(getLittle32(bytes + 8))) {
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
    if (difficulty) *difficulty = valueOf("Difficulty");
    return true;
}

namespace {

/// The save's tree of an image whose head, length and checksum agree; the text key of why not otherwise.
AttrHolder imageTree(const std::vector<uint8_t>& file, const char*& key, std::string& why)
{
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
    const AttrHolder saved = text.find('\0') == std::string::npos ? Attr::parseXmlText(text.c_str()) : AttrHolder();
    const AttrHolder savedNode = saved ? saved.getObjectAttribute("StrategicSession", false) : AttrHolder();
    if (!savedNode || !savedNode.getStringAttribute("Campaign", false)) {
        key = "IDS_SL_SAVE_DAMAGED", why = "holds no campaign";
        return AttrHolder();
    }
    return saved;
}

}  // namespace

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
    if (!load(saved)) return refuse("IDS_SL_SAVE_DAMAGED", "could not be loaded");
    OCC::LogStream::writeLine("MESSAGE", "StrategicSession::loadFromFile: \"" + path + "\" loaded on Day#" + std::to_string(m_level.getDayNumber()));
    return true;
}

uint64_t StrategicSession::stateHash() const
{
    const AttrHolder node = AttrHolder::createObject("State");
    if (m_players) m_players->store(node);
    if (m_cities) m_cities->store(node);
    if (m_armies) m_armies->store(node);
    if (m_relations) m_relations->save(node);
    uint64_t hash = 14695981039346656037ull;
    hashTree(node, hash);
    return hash;
}
