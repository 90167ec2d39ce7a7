/** @file SLZoneMap.cpp Zone grid loading, point lookups, the zone table and the zones' battle history. */
#include "StrategicLevel/map/zones/SLZoneMap.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "world/TgaImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A record name that is a plain decimal index; false for anything else.
bool recordIndex(const std::string& name, long& index)
{
    // Nine digits at most keep the value within 999999999, which fits a 32-bit long, so strtol
    // cannot overflow. Leading zeros pass: "007" gives 7. On false, index is left untouched.
    if (name.empty() || name.size() > 9) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    index = std::strtol(name.c_str(), nullptr, 10);
    return true;
}

}  // namespace

// Takes the grid from the first source that loads, then fills the zone value table whether or not
// a grid was found. The start parameters are kept as a plain pointer and read again by getZoneIdAt
// and getTacticMap, so they must outlive this object.
SLZoneMap::SLZoneMap(const OIP::IAttribute* startParams) : m_startParams(startParams)
{
    // -1 marks a zone value without a city. It has to be in place before readCityTable, which
    // writes only the entries it finds and may return early.
    std::fill(std::begin(m_cityOfZone), std::end(m_cityOfZone), -1);
    const std::string gridName = slcvars::ai_slZoneMap->getString();
    const std::string pictureName = slcvars::ai_slZoneMapTex->getString();
    std::string why;
    // An empty grid name goes straight to the picture without a warning; the warning below is for
    // a named grid that failed to load, with the reason from `why`.
    if (gridName.empty() || !BaseMap2d<uint8_t>::load(gridName, &why)) {
        if (!gridName.empty())
            OCC::LogStream::writeLine("WARNING", "SLZoneMap::SLZoneMap: the zone grid \"" + gridName + "\" " + why + "; the zone picture is read");
        if (!loadFromTexture(pictureName)) {
            OCC::LogStream::writeLine("ERROR", "SLZoneMap::SLZoneMap(): Can't load ZoneMap.tga! (neither \"" + gridName + "\" nor \"" +
                                 pictureName + "\" gives a zone grid)");
        } else {
            save(fileName);  // the picture's grid, for the next start, when a writable file is named
        }
    }
    readCityTable(startParams);
}

SLZoneMap::~SLZoneMap()
{
    m_history.clear();
    fileName.clear();
}

void SLZoneMap::readCityTable(const OIP::IAttribute* startParams)
{
    SLCityFace& cities = SLCityFace::get();
    if (cities.getCityCount() == 0) {
        // Without cities every point is outside every zone; the game goes on without territories.
        OCC::LogStream::writeLine("ERROR", "donn't exist SLCityManager in SLZoneMap::SLZoneMap");
        return;
    }
    if (!startParams) return;
    // Children in name order: of two cities with one zone value the one whose name sorts last keeps it.
    for (uint32_t i = 0; i < startParams->childCount(); ++i) {
        const OIP::IAttribute* city = startParams->childAt(i);
        // A missing "ZoneColour" reads as -1 and is dropped by the range check. The check also
        // keeps the index inside the 256 entries of m_cityOfZone, one for each value a cell's byte
        // can hold.
        const int value = slparams::getInt(city, "ZoneColour", -1);
        if (value < 0 || value > 255) continue;
        const int id = cities.getCityIdByName(city->name().c_str());
        if (id >= 0) m_cityOfZone[value] = id;
    }
}

bool SLZoneMap::loadFromTexture(const std::string& name)
{
    if (name.empty()) return false;
    TgaImage picture;
    if (!picture.Load(name)) return false;
    const int w = picture.width(), h = picture.height();
    // The size is checked before resize, so a rejected picture leaves the present grid as it was.
    // A side of exactly kMaxSide is still accepted.
    if (w <= 0 || h <= 0 || w > slfiles::kMaxSide || h > slfiles::kMaxSide) {
        OCC::LogStream::writeLine("WARNING", "SLZoneMap::loadFromTexture: \"" + name + "\" is " + std::to_string(w) + " x " +
                               std::to_string(h) + " pixels, not a zone grid");
        return false;
    }
    resize(w, h);
    // Cells are stored row after row: in a grid 100 wide, cell (3, 2) is at index 203. The low
    // byte of the pixel becomes the zone value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m_cells[size_t(x) + size_t(y) * size_t(w)] = uint8_t(picture.pixel(x, y) & 0xFF);
    return true;
}

void SLZoneMap::setMapSize(float width, float depth)
{
    m_mapWidth = width;
    m_mapDepth = depth;
}

void SLZoneMap::convertStrategMapToZoneMap(const Vector3& point, int& x, int& y) const
{
    PROFILE_SCOPE("SLZoneMap::convertStrategMapToZoneMap");
    // From the sizes as they are now: a map loaded later, or another campaign, is seen right.
    x = y = -1;
    // Written as !(size > 0) so that a NaN size is refused along with zero and negative ones. The
    // point's height plays no part and is not checked.
    if (!(m_mapWidth > 0.0f) || !(m_mapDepth > 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.z)) return;
    // z falls towards the south, so it is negated to count rows from the north edge. With a grid
    // 256 wide over a map 512 wide, x = 100 gives 100 * 256 / 512 = column 50; x = -1 gives -0.5,
    // which truncates to column 0.
    const double cx = std::trunc(double(point.x) * m_width / m_mapWidth);
    const double cy = std::trunc(double(-point.z) * m_height / m_mapDepth);
    // Far-off points are refused before the casts, since converting a double beyond int's range is
    // undefined. The limits are one cell wider than the grid, so x can come out as -1 or as
    // m_width: callers must still check the cell, as getZoneValue does through get.
    if (cx < -1.0 || cy < -1.0 || cx > double(m_width) || cy > double(m_height)) return;
    x = int(cx);
    y = int(cy);
}

bool SLZoneMap::getZoneValue(const Vector3& point, uint8_t& value) const
{
    int x = -1, y = -1;
    convertStrategMapToZoneMap(point, x, y);
    return get(x, y, value);
}

int SLZoneMap::getCityId(const Vector3& point) const
{
    PROFILE_SCOPE("SLZoneMap::getCityId");
    uint8_t value = 0;
    // The table has 256 entries and value is one byte, so the index needs no check of its own.
    return getZoneValue(point, value) ? m_cityOfZone[value] : -1;
}

std::string SLZoneMap::getCityName(const Vector3& point) const
{
    PROFILE_SCOPE("SLZoneMap::getCityName");
    const int id = getCityId(point);
    return id >= 0 ? SLCityFace::get().getCityName(id) : std::string();
}

std::string SLZoneMap::getZoneIdAt(const Vector3& point) const
{
    const std::string city = getCityName(point);
    if (city.empty()) return {};
    return slparams::getString(slparams::child(m_startParams, city), "ZoneId");
}

std::string SLZoneMap::getTacticMap(const std::string& cityName) const
{
    if (cityName.empty()) return {};
    return slparams::getString(slparams::child(m_startParams, cityName), "TacticMap");
}

const std::vector<SLBattleRecord>* SLZoneMap::getBattleHistory(const std::string& zone) const
{
    const auto it = m_history.find(zone);
    // The pointer leads into m_history. Adding records does not move the vector itself, since map
    // nodes stay in place, but its elements may move; load clears the map and ends the pointer's
    // life.
    return it == m_history.end() ? nullptr : &it->second;
}

void SLZoneMap::addBattleHistory(const std::string& zone, const SLBattleRecord& record)
{
    if (zone.empty()) return;
    m_history[zone].push_back(record);
}

void SLZoneMap::appendZoneInfoHint(const std::string& zone, std::wstring& text) const
{
    const std::vector<SLBattleRecord>* records = getBattleHistory(zone);
    // load can leave a zone with an empty list, so a non-null pointer alone does not mean there is
    // something to show.
    if (!records || records->empty()) return;
    text += L"\n \n";
    SLPlayersFace& players = SLPlayersFace::get();
    std::string winner, loser;  // a negative number keeps the previous record's key
    for (const SLBattleRecord& r : *records) {
        // The keys live outside the loop and are updated before the kind is looked at. If one
        // record has winner 2 and the next has -1, the second line still uses player 2's key; a
        // record whose kind is not shown also passes its keys on.
        if (r.winner >= 0) winner = players.getPlayerKey(r.winner);
        if (r.loser >= 0) loser = players.getPlayerKey(r.loser);
        const std::wstring date = r.date.toWString(true);
        std::wstring line;
        switch (r.kind) {
        case SLBattleRecord::Battle: {
            const bool pseudo = winner == "Rebel" || winner == "Neutral";
            line = GetSpecString(pseudo ? "IDS_HINT_ZoneInfoBattle2" : "IDS_HINT_ZoneInfoBattle1", date,
                                 GetString("IDS_NATION_" + winner), GetString("IDS_NATION_" + loser + "_VP"));
            break;
        }
        case SLBattleRecord::RebelsToNeutral:
            line = GetSpecString("IDS_HINT_ZoneInfoRebelToNeutral", date, L"", L"");
            break;
        case SLBattleRecord::Annexation:
            line = GetSpecString("IDS_HINT_ZoneInfoAnnex", date, GetString("IDS_NATION_" + winner + "_RP"), L"");
            break;
        case SLBattleRecord::Capture:
            line = GetSpecString("IDS_HINT_ZoneInfoCapture", date, GetString("IDS_NATION_" + winner + "_RP"), L"");
            break;
        case SLBattleRecord::RebelCapture:
            line = GetSpecString("IDS_HINT_ZoneInfoRebelCapture", date, L"", L"");
            break;
        default:
            // This continues the record loop, not the switch, so an unknown kind adds neither text
            // nor a newline.
            continue;
        }
        text += L"\n" + line;
    }
}

void SLZoneMap::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLZoneMap", true);
    for (const auto& [zone, records] : m_history) {
        const AttrHolder zoneNode = node.getObjectAttribute(zone, true);
        for (size_t i = 0; i < records.size(); ++i) {
            // Records are named by position, "0", "1", "2" and so on. load depends on these
            // decimal names to restore the order.
            const AttrHolder r = zoneNode.getObjectAttribute(std::to_string(i), true);
            records[i].date.toString(r.getStringAttribute("Date", true));
            r.getIntAttribute("Type", true)->setValue(records[i].kind);
            r.getIntAttribute("WonPlayerId", true)->setValue(records[i].winner);
            r.getIntAttribute("LosPlayerId", true)->setValue(records[i].loser);
        }
    }
}

bool SLZoneMap::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLZoneMap", false);
    // The return comes before the clear, so a save without this node keeps the present history.
    if (!node) return false;
    m_history.clear();
    for (const auto& [zone, zoneAttr] : node) {
        const AttrHolder zoneNode = AttrHolder::fromAttribute(zoneAttr);
        if (!zoneNode) continue;
        // Children come in name order ("10" before "2"): the records go back in their number's order.
        std::vector<std::pair<long, SLBattleRecord>> read;
        for (const auto& [name, recordAttr] : zoneNode) {
            const AttrHolder r = AttrHolder::fromAttribute(recordAttr);
            long index = 0;
            if (!r || !recordIndex(name, index)) {
                OCC::LogStream::writeLine("WARNING", "SLZoneMap::load: zone \"" + zone + "\" holds \"" + name + "\", not a record; left out");
                continue;
            }
            // Starts from the struct's defaults: a record saved without its integer fields stays a
            // Battle with winner and loser -1. The kind is not range-checked; an unknown one is
            // kept, skipped in the hint and written back by store.
            SLBattleRecord record;
            record.date.fromString(r.getStringAttribute("Date", false));
            if (const Attr::IntPtr v = r.getIntAttribute("Type", false)) record.kind = v->getValue();
            if (const Attr::IntPtr v = r.getIntAttribute("WonPlayerId", false)) record.winner = v->getValue();
            if (const Attr::IntPtr v = r.getIntAttribute("LosPlayerId", false)) record.loser = v->getValue();
            read.emplace_back(index, record);
        }
        // Sorted by number, "2" comes before "10". The stable sort keeps child order for names
        // with equal numbers, such as "7" and "07".
        std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The entry is made even if none of the zone's records could be read. Gaps close up:
        // records "0", "2" and "5" become positions 0, 1 and 2, and the next store numbers them
        // so.
        std::vector<SLBattleRecord>& records = m_history[zone];
        for (auto& entry : read) records.push_back(entry.second);
    }
    return true;
}
