/** @file SLMessageManager.cpp The game messages, their packed records and their save. */
#include "StrategicLevel/events/SLMessageManager.h"

#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "core/diag/LogStream.h"
#include "core/io/DataChunk.h"
#include "engine/script/LuaText.h"

#include <algorithm>
#include <cstring>

namespace {

bool childOfType(const AttrHolder& node, const char* name, int type)
{
    const Attr::AttributePtr& child = node ? node.getAttribute(name) : Attr::AttributePtr();
    return child && child->getType() == type;
}

/**
 * The one form of every persistent record here: storing packs the fields into the binary attribute `name` of node;
 * loading reads that attribute back, or, when node has none, the fields' named attributes. A damaged record is
 * reported and changes nothing, or only as far as it is whole; the answer is false then.
 */
bool serializeRecord(const AttrHolder& node, const char* name, bool loading, RecordFields& fields)
{
    if (!node) return !loading;
    if (!loading) {
        node.getBinaryAttribute(name, true)->setValue(fields.pack());
        return true;
    }
    if (!childOfType(node, name, Attr::TYPE_BINARY)) {
        fields.readKeyed(node);
        return true;
    }
    if (fields.unpack(node.getBinaryAttribute(name, false)->getValue()) < 0) {
        OCC::LogStream::writeLine("ERROR", std::string("SLMessageManager::load: a damaged \"") + name + "\" record; its fields keep their values");
        return false;
    }
    if (!fields.cutInsideAField()) return true;
    OCC::LogStream::writeLine("ERROR", std::string("SLMessageManager::load: the \"") + name + "\" record is cut inside a field");
    return false;
}

const char kCityClick[] = "sl_game_msg_log_on_city_name_click(";
const char kCitySelect[] = "SL:get_my_player():select_city(";
const char kPersonClick[] = "sl_game_msg_log_on_person_name_click(";

/// Steps over `word` at `at` in `text`; false (at unchanged) when it is not there.
bool take(const std::string& text, size_t& at, const char* word)
{
    const size_t length = std::strlen(word);
    if (text.compare(at, length, word) != 0) return false;
    at += length;
    return true;
}

/// A quoted city name at `at` followed by `tail`.
bool takeQuoted(const std::string& text, size_t& at, const char* tail, std::string& name)
{
    size_t length = 0;
    if (!ScriptMgr::LuaUnquote(std::string_view(text).substr(at), name, length)) return false;
    at += length;
    return take(text, at, tail);
}

/// A person's id as the game writes it: decimal digits, at most nine, maybe after a minus.
bool isPersonId(const std::string& text)
{
    const size_t digits = text.size() - (text.rfind('-', 0) == 0 ? 1 : 0);
    return digits > 0 && digits <= 9 && std::all_of(text.end() - long(digits), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void warnDroppedLink(const std::string& where, const std::string& name, const std::string& script)
{
    OCC::LogStream::writeLine("WARNING", where + ": the click script of \"" + name + "\" is no link the game makes; it is dropped (" +
                                             std::to_string(script.size()) + " bytes)");
}

/// The index in a child's name of the form prefix + decimal digits; −1 for any other name.
int indexOfName(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoi(digits);
}

}  // namespace

SLMessageLink SLMessageLink::fromScript(const std::string& script, bool& refused)
{
    SLMessageLink link;
    std::string target, selected;
    size_t at = 0;
    if (take(script, at, kCityClick)) {
        if (takeQuoted(script, at, ")", target)) {
            if (at == script.size()) {
                link.kind = City;
            } else {
                take(script, at, "\t");
                if (take(script, at, kCitySelect) && takeQuoted(script, at, ",false)", selected) && at == script.size() && selected == target)
                    link.kind = CitySelect;
            }
        }
    } else if (take(script, at, kPersonClick)) {
        if (script.size() > at && script.back() == ')') {
            target = script.substr(at, script.size() - 1 - at);
            if (isPersonId(target)) link.kind = Person;
        }
    } else {
        take(script, at, "\t");
        if (take(script, at, kCitySelect) && takeQuoted(script, at, ",false)", target) && at == script.size()) link.kind = Select;
    }
    refused = link.kind == None && !script.empty();
    if (link.kind != None) link.target = target;
    return link;
}

std::string SLMessageLink::command() const
{
    switch (kind) {
    case City: return kCityClick + ScriptMgr::LuaQuote(target) + ")";
    case CitySelect: return kCityClick + ScriptMgr::LuaQuote(target) + ")\t" + kCitySelect + ScriptMgr::LuaQuote(target) + ",false)";
    case Select: return kCitySelect + ScriptMgr::LuaQuote(target) + ",false)";
    case Person: return isPersonId(target) ? kPersonClick + target + ")" : std::string();
    case None: break;
    }
    return std::string();
}

namespace {
const char* const kLinkKindNames[] = {"", "city", "city_select", "select", "person"};
}

const char* SLMessageLink::kindName() const { return kLinkKindNames[kind]; }

SLMessageLink::Kind SLMessageLink::kindFromName(const std::string& name)
{
    for (int k = City; k <= Person; ++k)
        if (name == kLinkKindNames[k]) return Kind(k);
    return None;
}

SLMessageArg::SLMessageArg(std::string name, std::wstring value, const std::string& script) : Name(std::move(name)), Value(std::move(value))
{
    bool refused = false;
    Link = SLMessageLink::fromScript(script, refused);
    if (refused) warnDroppedLink("SLMessageArg", Name, script);
}

bool SLMessageArg::serialize(const AttrHolder& node, bool loading)
{
    // An older save's script, read in the link's place, becomes the link when the game writes such a script.
    std::string script;
    std::string kind = Link.kindName();
    std::string target = Link.target;
    // A load starts the link from nothing: a record, or an older one's script, gives it.
    if (loading) kind.clear(), target.clear();
    // The record's fields in their stored order; an older save names the first three so. The script is written
    // empty, so an older build reads a link that runs nothing.
    RecordFields fields = RecordFields().add("Name", Name).add("Script", script).add("Value", Value).add(nullptr, kind).add(nullptr, target);
    const bool whole = serializeRecord(node, "SLMessageArg", loading, fields);
    if (!loading) return true;
    SLMessageLink link;
    bool refused = false;
    if (!script.empty()) {
        link = SLMessageLink::fromScript(script, refused);
    } else if (!kind.empty()) {
        link.kind = SLMessageLink::kindFromName(kind);
        link.target = target;
        // A person's link holds a number, or it is none.
        refused = link.kind == SLMessageLink::None || link.command().empty();
        if (refused) link = SLMessageLink();
    }
    if (refused) warnDroppedLink("SLMessageManager::load", Name, script.empty() ? kind + " " + target : script);
    Link = link;
    return whole;
}

SLMessage::SLMessage() = default;

SLMessage::SLMessage(int type, std::string ids, const GameDate& date) : Type(type), Ids(std::move(ids)), Date(date)
{
    Arguments.reserve(5);
}

void SLMessage::addArg(const std::string& name, const std::wstring& value, const std::string& script)
{
    Arguments.push_back(std::make_unique<SLMessageArg>(name, value, script));
}

void SLMessage::addArg(const SLMessageArg& arg) { Arguments.push_back(std::make_unique<SLMessageArg>(arg)); }

const SLMessageArg* SLMessage::getArg(size_t index) const { return index < Arguments.size() ? Arguments[index].get() : nullptr; }

bool SLMessage::nextArg(const SLMessageArg*& arg) const
{
    while (m_cursor < Arguments.size()) {
        arg = Arguments[m_cursor++].get();
        if (arg) return true;
    }
    m_cursor = 0;
    arg = nullptr;
    return false;
}

bool SLMessage::serialize(const AttrHolder& node, bool loading)
{
    // The record's fields in their stored order; an older save names them so.
    RecordFields fields = RecordFields().add("Type", Type).add("Ids", Ids).add("Source", Source);
    return serializeRecord(node, "SLMessage", loading, fields);
}

void SLMessage::store(const AttrHolder& node) const
{
    const_cast<SLMessage*>(this)->serialize(node, false);
    Date.toString(node.getStringAttribute("Date", true));
    if (Arguments.empty()) return;
    const AttrHolder list = node.getObjectAttribute("Arguments", true);
    for (size_t i = 0; i < Arguments.size(); ++i)
        if (Arguments[i]) Arguments[i]->serialize(list.getObjectAttribute(std::to_string(i), true), false);
}

bool SLMessage::load(const AttrHolder& node)
{
    // Every part is read, so the log names each that is damaged; one that is fails the message.
    bool whole = serialize(node, true);
    if (childOfType(node, "Date", Attr::TYPE_STRING) && !Date.fromString(node.getStringAttribute("Date", false))) {
        OCC::LogStream::writeLine("ERROR", "SLMessage::load: the message \"" + Ids + "\" has a bad date");
        whole = false;
    }
    const AttrHolder list = node.getObjectAttribute("Arguments", false);
    if (!list) return whole;
    // Each argument goes to the place its name gives; names outside the list are passed over.
    std::vector<std::unique_ptr<SLMessageArg>> slots(size_t(list.getAttributeCount()));
    for (auto it = list.begin(); it != list.end(); ++it) {
        const AttrHolder child = AttrHolder::fromAttribute(it->second);
        const int index = child ? indexOfName(it->first, "") : -1;
        if (index < 0 || size_t(index) >= slots.size()) continue;
        auto arg = std::make_unique<SLMessageArg>();
        whole = arg->serialize(child, true) && whole;
        slots[size_t(index)] = std::move(arg);
    }
    Arguments.clear();
    for (auto& slot : slots)
        if (slot) Arguments.push_back(std::move(slot));
    m_cursor = 0;
    return whole;
}

SLMessageManager::SLMessageManager() { m_messages.reserve(1000); }

SLMessageManager::~SLMessageManager() = default;

SLMessage* SLMessageManager::addMessage(int type, const std::string& idsKey)
{
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    m_messages.push_back(std::make_unique<SLMessage>(type, idsKey, level ? level->getCurrentDate() : GameDate(0, 1, 1)));
    m_changed = true;
    return m_messages.back().get();
}

SLMessage* SLMessageManager::getMessage(size_t index) const { return index < m_messages.size() ? m_messages[index].get() : nullptr; }

void SLMessageManager::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("MessageManager", true);
    for (size_t i = 0; i < m_messages.size(); ++i) m_messages[i]->store(node.getObjectAttribute("Message_" + std::to_string(i), true));
}

bool SLMessageManager::load(const AttrHolder& parent)
{
    const AttrHolder node = parent ? parent.getObjectAttribute("MessageManager", false) : AttrHolder();
    if (!node) return false;
    // Every "Message_<i>" child in the order of its number: a gap in the numbers loses no message after it.
    std::vector<std::pair<int, AttrHolder>> children;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const AttrHolder child = AttrHolder::fromAttribute(it->second);
        const int index = child ? indexOfName(it->first, "Message_") : -1;
        if (index >= 0) children.emplace_back(index, child);
    }
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_messages.reserve(m_messages.size() + children.size());
    bool whole = true;
    for (const auto& [index, child] : children) {
        auto message = std::make_unique<SLMessage>();
        if (!message->load(child)) {
            OCC::LogStream::writeLine("ERROR", "SLMessageManager::load: the message " + std::to_string(index) + " does not load");
            whole = false;
        }
        m_messages.push_back(std::move(message));
    }
    m_changed = true;
    return whole;
}

SLMessage* PostGameMessage(int type, const std::string& idsKey, const std::vector<SLMessageArg>& args, const std::wstring& source)
{
    SLMessageManager* manager = SLMessageManager::getInstance();
    if (!manager) return nullptr;
    SLMessage* message = manager->addMessage(type, idsKey);
    for (const SLMessageArg& arg : args) message->addArg(arg);
    if (!source.empty()) message->setSource(source);
    return message;
}
