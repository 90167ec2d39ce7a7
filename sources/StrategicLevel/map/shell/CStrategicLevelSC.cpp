/** @file CStrategicLevelSC.cpp The level's script methods, the parameter lists and the current date as scripts see it. */
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"

#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"

#include <lua.hpp>

#include <charconv>
#include <cmath>
#include <deque>

namespace {

// Registers the methods by which scripts read and steer the running strategic level. A script
// object carries only the address of a token, and methods that need the level exchange it for the
// singleton at the moment of the call, falling back to zero, empty or no action when that fails;
// others, such as the parameter methods, ignore the object. Parameter lists are texts of
// alternating names and values in the game's parameter tree, cut up for reading and rebuilt for
// writing. Player objects come from a separate face that registers itself while it exists.
SLPlayerScriptFace*& levelScriptPlayers()
{
    static SLPlayerScriptFace* players = nullptr;
    return players;
}

/// A date table {Year, Month, Day} of the date; nil without a script manager.
LuaPlus::LuaObject levelDateTable(const GameDate& date)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return LuaPlus::LuaObject();
    LuaPlus::LuaObject table = scripts->createTableObject();
    table.setNumber("Year", date.year);
    table.setNumber("Month", date.month);
    table.setNumber("Day", date.day);
    return table;
}

/// Whether the numbers name a day of the calendar's months (the year itself may lie before the calendar).
bool levelIsDayOfMonth(int year, int month, int day)
{
    // Year 0 passes, so the date a new level starts with counts as a day here. The month is tested
    // before daysInMonth is called, which therefore sees only 1 to 12.
    return year >= 0 && year <= 0xFFFF && month >= 1 && month <= 12 && day >= 1 && day <= GameDate::daysInMonth(year, month);
}

void levelRefuseDate(const char* method, int year, int month, int day)
{
    OCC::LogStream::writeLine("WARNING", std::string("CStrategicLevelSC::") + method + ": " + std::to_string(day) + "." +
                                             std::to_string(month) + "." + std::to_string(year) + " is no calendar day");
}

/// A table field as a whole number, truncated toward zero; `fallback` when it is no number.
int levelWholeField(const LuaPlus::LuaObject& table, const char* key, int fallback)
{
    const LuaPlus::LuaObject value = table.isTable() ? table.getByName(key) : LuaPlus::LuaObject();
    if (!value.isNumber()) return fallback;
    const double number = std::trunc(value.getNumber());
    // The bounds are tested before the cast, because converting a double outside int's range is
    // undefined. NaN fails both comparisons and gives the fallback too. 12.9 gives 12.
    return number >= -1e9 && number <= 1e9 ? int(number) : fallback;
}

/// The leading number of a text, truncated toward zero; 0 when the text starts with none.
int levelLeadingWhole(const std::string& text)
{
    double value = 0.0;
    const char* first = text.data();
    // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand:
    // "+15" reads as 15.
    if (!text.empty() && text[0] == '+') ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // Leading blanks are not skipped, so " 7" gives 0, while "7.9x" gives 7. A number too large
    // for a double comes back as an error and gives 0 as well.
    if (error != std::errc() || !std::isfinite(value)) return 0;
    value = std::trunc(value);
    // Large values are held at int's limits, since the cast would be undefined for them:
    // "3000000000" gives 2147483647.
    if (value > 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // plain literal.
    if (value < -2147483648.0) return -2147483647 - 1;
    return int(value);
}

/// Texts written into the parameter tree: the tree's string attributes point into them, and the
/// tree lives as long as the process may, so they are never freed before its end.
std::deque<std::string>& levelWrittenTexts()
{
    // A deque, because adding at its end leaves the existing elements where they are. A vector
    // would move the strings as it grows, and a short text, which may be stored inside the string
    // object, would change its address under the attribute that points to it.
    static std::deque<std::string> texts;
    return texts;
}

}  // namespace

void slscript::SetListEntry(const LuaPlus::LuaObject& table, int key, const std::string& text)
{
    lua_State* L = table.getCState();
    if (!L || !table.isTable()) return;
    // After the key and the value are pushed the table lies at -3. lua_rawset takes those two off
    // and the final pop removes the table, so the stack ends as it began.
    table.push(L);
    lua_pushnumber(L, key);
    // Passing the length lets zero bytes inside the text survive. The raw set that follows runs no
    // metamethods of the table.
    lua_pushlstring(L, text.data(), text.size());
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// --- the players' face

SLPlayerScriptFace::SLPlayerScriptFace() { levelScriptPlayers() = this; }

SLPlayerScriptFace::~SLPlayerScriptFace()
{
    // The face built last is the current one, so an older face destroyed after it must not clear
    // its successor's registration.
    if (levelScriptPlayers() == this) levelScriptPlayers() = nullptr;
}

SLPlayerScriptFace* SLPlayerScriptFace::current() { return levelScriptPlayers(); }

// --- the class

CStrategicLevelSC::CStrategicLevelSC(const OIP::IAttribute* gameParams, Media media)
    : m_params(gameParams), m_media(std::move(media))
{
    // These strings are the names scripts call, so changing one breaks the scripts that use it,
    // while the C++ method can be renamed freely.
    registerMethod("get_player", this, &CStrategicLevelSC::get_player);
    registerMethod("get_my_player", this, &CStrategicLevelSC::get_my_player);
    registerMethod("get_my_player_num", this, &CStrategicLevelSC::get_my_player_num);
    registerMethod("set_my_player_num", this, &CStrategicLevelSC::set_my_player_num);
    registerMethod("get_my_player_nation", this, &CStrategicLevelSC::get_my_player_nation);
    registerMethod("get_player_nation", this, &CStrategicLevelSC::get_player_nation);
    registerMethod("get_players_count", this, &CStrategicLevelSC::get_players_count);
    registerMethod("move_camera_to", this, &CStrategicLevelSC::move_camera_to);
    registerMethod("set_date", this, &CStrategicLevelSC::set_date);
    registerMethod("get_days_count", this, &CStrategicLevelSC::get_days_count);
    registerMethod("dist_from_pers_to_city", this, &CStrategicLevelSC::dist_from_pers_to_city);
    registerMethod("add_random_tactic_map", this, &CStrategicLevelSC::add_random_tactic_map);
    registerMethod("quick_load", this, &CStrategicLevelSC::quick_load);
    registerMethod("get_date", this, &CStrategicLevelSC::get_date);
    registerMethod("get_date_with_days_added", this, &CStrategicLevelSC::get_date_with_days_added);
    registerMethod("get_date_as_string", this, &CStrategicLevelSC::get_date_as_string);
    registerMethod("convert_date_to_wstring", this, &CStrategicLevelSC::convert_date_to_wstring);
    registerMethod("get_skill_param_education", this, &CStrategicLevelSC::get_skill_param_education);
    registerMethod("get_skill_param_industry", this, &CStrategicLevelSC::get_skill_param_industry);
    registerMethod("get_skill_param", this, &CStrategicLevelSC::get_skill_param);
    registerMethod("set_skill_param", this, &CStrategicLevelSC::set_skill_param);
    registerMethod("get_politic_param", this, &CStrategicLevelSC::get_politic_param);
    registerMethod("update_main_bar", this, &CStrategicLevelSC::update_main_bar);
    registerMethod("set_enable_ai", this, &CStrategicLevelSC::set_enable_ai);
    registerMethod("gui_update", this, &CStrategicLevelSC::gui_update);
    registerMethod("get_unit_random", this, &CStrategicLevelSC::get_unit_random);
    registerMethod("get_range_random", this, &CStrategicLevelSC::get_range_random);
    registerMethod("get_range_random_int", this, &CStrategicLevelSC::get_range_random_int);
    registerMethod("play_video", this, &CStrategicLevelSC::play_video);
}

CStrategicLevelSC::~CStrategicLevelSC()
{
    // Resetting the entries in turn fixes the order: what was adopted first is destroyed first.
    // Clearing the container alone would not promise that.
    for (auto& owned : m_owned) owned.reset();
    m_owned.clear();
}

void CStrategicLevelSC::adopt(std::unique_ptr<ScriptMgr::ScriptClassBase> scriptClass)
{
    if (scriptClass) m_owned.push_back(std::move(scriptClass));
}

LuaPlus::LuaObject CStrategicLevelSC::createObject(CStrategicLevel* level)
{
    // Scripts get the token's address and not the level's, so an object they keep does not point
    // into a level that has since been destroyed.
    return ScriptClassBase::createObject(level ? &m_levelToken : nullptr);
}

CStrategicLevel* CStrategicLevelSC::levelOf(const LuaPlus::LuaObject& self) const
{
    // The stored pointer is only compared, not followed; an object that carries any other pointer
    // is refused. The level itself is looked up afresh on each call.
    if (self.isNil() || ScriptMgr::getObjectPtr(self) != &m_levelToken) return nullptr;
    return CStrategicLevel::getInstance();
}

const GameDate& CStrategicLevelSC::currentDate()
{
    // Without a level, scripts see the same date a new level starts with. With one, the returned
    // reference points into the level, so it must not be kept beyond it.
    static const GameDate start(0, 1, 1);
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    return level ? level->getCurrentDate() : start;
}

// --- players

LuaPlus::LuaObject CStrategicLevelSC::get_player(LuaPlus::LuaObject self, int number)
{
    const CStrategicLevel* level = levelOf(self);
    SLPlayerScriptFace* players = SLPlayerScriptFace::current();
    // A number that names no player gives null, which still goes to the face, so the face settles
    // what the script receives. Only without a face is an object around null made here.
    SLPlayer* player = level ? level->getPlayer(number) : nullptr;
    if (players) return players->playerObject(player);
    return ScriptClassBase::createObject(nullptr);
}

LuaPlus::LuaObject CStrategicLevelSC::get_my_player(LuaPlus::LuaObject self)
{
    const CStrategicLevel* level = levelOf(self);
    // The -1 is a filler: without a level get_player finds none either and does not look the
    // number up.
    return get_player(self, level ? level->getMyPlayerId() : -1);
}

int CStrategicLevelSC::get_my_player_num(LuaPlus::LuaObject self)
{
    const CStrategicLevel* level = levelOf(self);
    return level ? level->getMyPlayerId() : 0;
}

// Goes straight to the players face, which CStrategicLevel::getMyPlayerId also asks, so the number
// is passed on even when no level is running.
void CStrategicLevelSC::set_my_player_num(LuaPlus::LuaObject, int number) { SLPlayersFace::get().setMyPlayerId(number); }

std::string CStrategicLevelSC::get_my_player_nation(LuaPlus::LuaObject self)
{
    const CStrategicLevel* level = levelOf(self);
    return level ? level->getMyPlayerNation() : std::string();
}

std::string CStrategicLevelSC::get_player_nation(LuaPlus::LuaObject self, int number)
{
    const CStrategicLevel* level = levelOf(self);
    return level ? level->getPlayerNation(number) : std::string();
}

int CStrategicLevelSC::get_players_count(LuaPlus::LuaObject) { return SLPlayersFace::get().getPlayerCount(); }

// --- level commands

void CStrategicLevelSC::move_camera_to(LuaPlus::LuaObject self, LuaPlus::LuaObject point)
{
    if (CStrategicLevel* level = levelOf(self)) level->moveCameraTo(luaconv::LuaTableToVector3(point, Vector3(0, 0, 0)));
}

float CStrategicLevelSC::dist_from_pers_to_city(LuaPlus::LuaObject self, int personId, std::string city)
{
    const CStrategicLevel* level = levelOf(self);
    return level ? level->distFromPersToCity(personId, city) : 0.0f;
}

void CStrategicLevelSC::add_random_tactic_map(LuaPlus::LuaObject, std::string) {}

void CStrategicLevelSC::quick_load(LuaPlus::LuaObject self)
{
    if (CStrategicLevel* level = levelOf(self)) level->quickLoad();
}

void CStrategicLevelSC::update_main_bar(LuaPlus::LuaObject self)
{
    if (CStrategicLevel* level = levelOf(self)) level->updateMainBar();
}

void CStrategicLevelSC::set_enable_ai(LuaPlus::LuaObject self, bool on)
{
    if (CStrategicLevel* level = levelOf(self)) level->setEnableAI(on);
}

void CStrategicLevelSC::gui_update(LuaPlus::LuaObject self)
{
    if (CStrategicLevel* level = levelOf(self)) level->updateGUI(0.03f);
}

float CStrategicLevelSC::get_unit_random(LuaPlus::LuaObject self)
{
    const CStrategicLevel* level = levelOf(self);
    return level ? level->getUnitRandom() : 0.0f;
}

float CStrategicLevelSC::get_range_random(LuaPlus::LuaObject self, float low, float high)
{
    const CStrategicLevel* level = levelOf(self);
    return level ? level->getRangeRandom(low, high) : 0.0f;
}

int CStrategicLevelSC::get_range_random_int(LuaPlus::LuaObject self, float low, float high)
{
    // Adding a half before the cast rounds results from 0 upward to the nearest whole number. For
    // 1 and 6 the answers run from 1 to 6, with the two ends coming up about half as often as the
    // numbers between them.
    return int(get_range_random(self, low, high) + 0.5f);
}

bool CStrategicLevelSC::play_video(LuaPlus::LuaObject, std::string key)
{
    // Either callback may be unset, so each is tested before use. A result of true means that the
    // file was handed to play, not that it was shown.
    const std::string file = m_media.videoName ? m_media.videoName(key) : std::string();
    if (file.empty() || !m_media.play) return false;
    m_media.play(file);
    return true;
}

// --- the date

void CStrategicLevelSC::set_date(LuaPlus::LuaObject self, int year, int month, int day)
{
    CStrategicLevel* level = levelOf(self);
    if (!level) return;
    // The level refuses what is no calendar date (with its WARNING).
    level->setDate(GameDate(year, month, day));
}

int CStrategicLevelSC::get_days_count(LuaPlus::LuaObject, int year, int month, int day)
{
    // A refused date answers 0, so a script cannot tell from the number alone that its date was
    // turned down; the log says so.
    if (!levelIsDayOfMonth(year, month, day)) {
        levelRefuseDate("get_days_count", year, month, day);
        return 0;
    }
    const int64_t days = currentDate().getDaysBetween(GameDate(year, month, day));
    // The difference is 64 bits wide, and one too large for int is held at the maximum instead of
    // being changed by the cast.
    return days > 2147483647 ? 2147483647 : int(days);
}

LuaPlus::LuaObject CStrategicLevelSC::get_date(LuaPlus::LuaObject) { return levelDateTable(currentDate()); }

LuaPlus::LuaObject CStrategicLevelSC::get_date_with_days_added(LuaPlus::LuaObject, int days)
{
    // Works on a copy, so a script can ask about another day without moving the campaign's date.
    GameDate moved = currentDate();
    moved.addDays(days);  // outside the calendar the copy stays as it was (addDays warns)
    return levelDateTable(moved);
}

std::string CStrategicLevelSC::get_date_as_string(LuaPlus::LuaObject) { return currentDate().format("%d.%d.%d"); }

std::wstring CStrategicLevelSC::convert_date_to_wstring(LuaPlus::LuaObject, LuaPlus::LuaObject date)
{
    // The fallbacks are chosen to fail the check below: year 0 is accepted there, so a missing
    // year has to be -1, while 0 is already out of range for month and day. A value that is no
    // table fails the same way.
    const int year = levelWholeField(date, "Year", -1);
    const int month = levelWholeField(date, "Month", 0);
    const int day = levelWholeField(date, "Day", 0);
    if (!levelIsDayOfMonth(year, month, day)) {
        levelRefuseDate("convert_date_to_wstring", year, month, day);
        return std::wstring();
    }
    return GameDate(year, month, day).toWString(true);
}

// --- parameter lists

OIP::IAttribute* CStrategicLevelSC::paramsList(const std::string& table, const std::string& name) const
{
    if (!m_params) return nullptr;
    OIP::IAttribute* list = m_params->findPath((table + "." + name + ".Params").c_str());
    // Callers depend on this type test: they read the node as list text, and set_skill_param casts
    // it to a string attribute without asking again.
    return list && list->type() == OIP::TYPE_STRING ? list : nullptr;
}

int CStrategicLevelSC::skillValue(const std::string& skill, const char* key) const
{
    const OIP::IAttribute* node = m_params ? m_params->findPath(("PersonSkills." + skill).c_str()) : nullptr;
    const OIP::IAttribute* value = node ? node->findChild(key) : nullptr;
    if (!value) return 0;
    // Whole numbers are taken directly, while a float is read from its text and truncated, so 2.7
    // gives 2. Any other type counts as 0, like a missing node.
    if (value->type() == OIP::TYPE_INTEGER) return static_cast<const OIP::Attribute<OIP::TYPE_INTEGER>*>(value)->value;
    if (value->type() == OIP::TYPE_FLOAT) return levelLeadingWhole(value->valueText());
    return 0;
}

int CStrategicLevelSC::listValue(const std::string& list, const std::string& name)
{
    // Names and values alternate, so asking "A, 3, B, 5" for B gives 5. The first match wins, and
    // a last name without a value is not looked at.
    const std::vector<std::string> pieces = SplitString(list, ", ");
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        if (pieces[i] == name) return levelLeadingWhole(pieces[i + 1]);
    return 0;
}

std::string CStrategicLevelSC::rewriteList(const std::string& list, const std::string& name, int value)
{
    std::vector<std::string> pieces = SplitString(list, ", ");
    // Changes each pair that has the name, whereas listValue reads the first. Setting B to 9 in
    // "A, 3, B, 5" gives "A, 3, B, 9"; a name that is not in the list is not added.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        if (pieces[i] == name) pieces[i + 1] = std::to_string(value);
    std::string joined;
    // Joins with the separator given to SplitString, so listValue can read the result again. A
    // last piece without a partner is kept.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) joined += ", ";
        joined += pieces[i];
    }
    return joined;
}

int CStrategicLevelSC::get_skill_param_education(LuaPlus::LuaObject, std::string skill) { return skillValue(skill, "Education"); }

int CStrategicLevelSC::get_skill_param_industry(LuaPlus::LuaObject, std::string skill) { return skillValue(skill, "Industry"); }

int CStrategicLevelSC::get_skill_param(LuaPlus::LuaObject, std::string skill, std::string name)
{
    const OIP::IAttribute* list = paramsList("PersonSkills", skill);
    // Zero also stands for a missing list or name, so scripts cannot tell those from a stored 0.
    return list ? listValue(list->valueText(), name) : 0;
}

void CStrategicLevelSC::set_skill_param(LuaPlus::LuaObject, std::string skill, std::string name, int value)
{
    OIP::IAttribute* list = paramsList("PersonSkills", skill);
    if (!list) return;
    // The new text is built from the old one before the attribute is switched over. Each call that
    // finds a list adds an entry that stays, even when the value did not change.
    std::string& text = levelWrittenTexts().emplace_back(rewriteList(list->valueText(), name, value));
    // The attribute only views the text, and the length passed includes the closing zero, hence
    // the + 1.
    static_cast<OIP::Attribute<OIP::TYPE_STRING>*>(list)->value = OIP::String::view(text.c_str(), uint32_t(text.size() + 1));
}

// Political systems use the same list format as skills, but this class only reads them.
int CStrategicLevelSC::get_politic_param(LuaPlus::LuaObject, std::string system, std::string name)
{
    const OIP::IAttribute* list = paramsList("PoliticalSystems", system);
    return list ? listValue(list->valueText(), name) : 0;
}
