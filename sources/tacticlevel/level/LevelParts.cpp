/** @file LevelParts.cpp The default parts: map content kept as read and written back, everything else idle. */
#include "tacticlevel/level/LevelParts.h"

#include <algorithm>
#include <tinyxml.h>

#include "core/memory/MemoryBuffer.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/VariableLookup.h"

namespace {

// Keeps what a map hands the default parts and gives it back when the map is saved: squads as
// attributes, trees and misc objects as raw records, houses, splines and user path tiles as cloned
// XML elements. Loading fills m_records or m_kept, the count methods look there, and saving writes
// from there. Squads, trees and misc objects are appended, so a second load without clear() would
// double them, while the XML parts replace their kept element. Binary readers move pos past what
// they took, so that the next section can be read from there.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void appendU32(MemoryBuffer& out, uint32_t v)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01,
    // which readU32 turns back into the same number.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out.append(b, 4);
}

std::unique_ptr<TiXmlElement> cloneElement(const TiXmlElement* element)
{
    if (!element) return nullptr;
    // Clone makes a deep copy on the heap, so the kept element does not depend on the document it
    // was read from. A clone of an element is an element, which makes the cast valid.
    return std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(element->Clone()));
}

/// Copies the children of the kept element under the target element.
void writeKeptChildren(const TiXmlElement* kept, TiXmlElement* target)
{
    if (!kept || !target) return;
    // InsertEndChild adds a copy of the child, so the kept element stays whole and can be saved
    // again.
    for (const TiXmlNode* child = kept->FirstChild(); child; child = child->NextSibling()) target->InsertEndChild(*child);
}

}  // namespace

bool ReadTreeRecordBytes(const uint8_t* data, size_t size, size_t& pos, std::vector<uint8_t>& record)
{
    if (pos >= size) return false;
    // The version byte is only looked at, not consumed: it counts towards the length and is stored
    // with the record. The sums come to 19 bytes for version 1, 20 for 2, 24 for 3, 28 for 4, 32
    // for 5 and 20 from 6 on.
    const int version = data[pos];
    size_t length = 15;
    if (version > 4) length += 4;
    if (version < 6) length += 4;
    if (version >= 2 && version <= 5) length += 1;
    if (version >= 3 && version <= 5) length += 4;
    if (version > 3) length += version < 6 ? 4 : 1;
    // pos is below size here, so the subtraction cannot wrap. A record cut short leaves both pos
    // and record untouched.
    if (size - pos < length) return false;
    record.assign(data + pos, data + pos + length);
    pos += length;
    return true;
}

// --- units ---------------------------------------------------------------------------------------

int LevelUnitsPart::squadCount(int playerId) const
{
    if (playerId < 0) return int(m_records.size());
    return int(std::count_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.playerId == playerId; }));
}

void LevelUnitsPart::fightingUnits(int playerId, int& count, bool& fighting) const
{
    count = squadCount(playerId);
    fighting = count > 0;
}

void LevelUnitsPart::removePlayer(int playerId)
{
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.playerId == playerId; }),
                    m_records.end());
}

void LevelUnitsPart::renumberPlayer(int fromId, int toId)
{
    for (Record& r : m_records)
        if (r.playerId == fromId) {
            r.playerId = toId;
            // saveSquads writes the attribute and not r.playerId, so the new owner must go into
            // both; otherwise the saved map would name the old one.
            if (auto id = AttrHolder::fromAttribute(r.attribute).getIntAttribute("PlayerId", false)) id->setValue(toId);
        }
}

void LevelUnitsPart::saveSquads(const AttrHolder& squads) const
{
    if (!squads) return;
    for (const Record& r : m_records) squads.addAttribute(r.attribute);
}

bool LevelUnitsPart::createSquadFromRecord(const AttrHolder& record, int playerId)
{
    if (!record) return false;
    // The owner is the caller's playerId; the record's own "PlayerId" is not consulted.
    m_records.push_back({record.asAttribute()->getName(), playerId, record.asAttribute()});
    return true;
}

// --- houses, splines, path tiles -----------------------------------------------------------------

LevelHousesPart::LevelHousesPart() = default;
// Defined here, where TiXmlElement is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
LevelHousesPart::~LevelHousesPart() = default;

bool LevelHousesPart::loadFromXml(const TiXmlElement* element)
{
    // A null element drops what was kept before and still counts as success.
    m_kept = cloneElement(element);
    return true;
}

void LevelHousesPart::saveToXml(TiXmlElement* element) const { writeKeptChildren(m_kept.get(), element); }

int LevelHousesPart::houseCount() const
{
    int n = 0;
    if (m_kept)
        for (const TiXmlElement* e = m_kept->FirstChildElement("House"); e; e = e->NextSiblingElement("House")) ++n;
    return n;
}

void LevelHousesPart::clear() { m_kept.reset(); }

LevelSplinesPart::LevelSplinesPart() = default;
LevelSplinesPart::~LevelSplinesPart() = default;

bool LevelSplinesPart::loadFromXml(const TiXmlElement* element)
{
    m_kept = cloneElement(element);
    return true;
}

void LevelSplinesPart::saveToXml(TiXmlElement* element) const { writeKeptChildren(m_kept.get(), element); }
void LevelSplinesPart::clear() { m_kept.reset(); }

size_t LevelSplinesPart::splineCount() const
{
    // The kept element's children "Spline0", "Spline1", ... (its "SplinesCount" aside).
    size_t n = 0;
    for (const TiXmlElement* c = m_kept ? m_kept->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) {
        const std::string tag = c->ValueStr();
        // Adds 1 or 0: "Spline0" counts, while a bare "Spline" is too short and "SplinesCount" is
        // ruled out by name.
        n += tag.size() > 6 && tag.compare(0, 6, "Spline") == 0 && tag != "SplinesCount";
    }
    return n;
}

LevelPathPart::LevelPathPart() = default;
LevelPathPart::~LevelPathPart() = default;
void LevelPathPart::saveUserTiles(TiXmlElement* element) const { writeKeptChildren(m_kept.get(), element); }
void LevelPathPart::loadUserTiles(const TiXmlElement* element) { m_kept = cloneElement(element); }
bool LevelPathPart::snapOffBridge(Vector3& point)
{
    const CTacticPassabilityMap* map = passability();
    // Looked up on the first call only; the pointer serves every later call.
    static CVar* const delta = tlvars::find("d_sendToBridgeDelta");
    return map && map->snapPointOffBridge(point, tlvars::number(delta, 0, 100.0f));
}

// --- trees and misc objects ----------------------------------------------------------------------

bool LevelTreesPart::read(const uint8_t* data, size_t size, size_t& pos, const std::string& /*mapName*/)
{
    // Testing pos > size first keeps the subtraction from wrapping. Fewer than 4 bytes left means
    // a map without trees, which is a success here, unlike in LevelMiscsPart::read.
    if (pos > size || size - pos < 4) return true;
    const uint32_t count = readU32(data + pos);
    pos += 4;
    std::vector<uint8_t> record;
    for (uint32_t i = 0; i < count; ++i) {
        // Record lengths vary, so the count cannot be checked beforehand; the loop stops at the
        // first record cut short, and those read before it stay in m_records.
        if (!ReadTreeRecordBytes(data, size, pos, record)) return false;
        m_records.push_back(record);
    }
    return true;
}

void LevelTreesPart::write(MemoryBuffer& out) const
{
    // The count, then each record at its own length, in the form read() takes; with no trees just
    // four zero bytes are written.
    appendU32(out, uint32_t(m_records.size()));
    for (const auto& r : m_records) out.append(r.data(), uint32_t(r.size()));
}

bool LevelMiscsPart::read(const uint8_t* data, size_t size, size_t& pos)
{
    if (size < pos || size - pos < 4) return false;
    const uint32_t count = readU32(data + pos);
    pos += 4;
    // Dividing avoids the overflow that count * kMiscRecordBytes could have. With 100 bytes left 3
    // records fit, so a count of 4 is refused before any record is stored.
    if (count > (size - pos) / kMiscRecordBytes) return false;
    for (uint32_t i = 0; i < count; ++i, pos += kMiscRecordBytes)
        m_records.emplace_back(data + pos, data + pos + kMiscRecordBytes);
    return true;
}

void LevelMiscsPart::write(MemoryBuffer& out) const
{
    appendU32(out, uint32_t(m_records.size()));
    for (const auto& r : m_records) out.append(r.data(), uint32_t(r.size()));
}

// The shell is asked for at every call and not kept, so the step goes to the one that is current.
void LevelLoadingPart::nextStep(const std::string& textKey) { LevelShell::current().loadingScreenStep(textKey); }
void LevelLoadingPart::stageText(const std::string& textKey) { LevelShell::current().loadingScreenStage(textKey); }

LevelParts::Makers& LevelParts::makers()
{
    // Made on the first call, so a subsystem can install its maker during static initialisation,
    // whatever the order. All makers start empty, which makes makeLevelPart build the default
    // parts.
    static Makers makers;
    return makers;
}
