/** @file SLConstructionQueries.cpp The four query kinds, their daily progress, their save form and the program-wide prototypes. */
#include "StrategicLevel/players/construction/SLConstructionQueries.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"
#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"
#include "core/maths/MathUtil.h"
#include "platform/Text.h"

#include <cmath>
#include <cstring>

namespace {

bool childIs(const AttrHolder& node, const char* name, int type)
{
    const Attr::AttributePtr& child = node.getAttribute(name);
    return child && child->getType() == type;
}

// Keyed values: a missing or mistyped key leaves the field as it was.
void bindInt(const AttrHolder& node, const char* key, int& value, bool loading)
{
    if (!loading) {
        node.getIntAttribute(key, true)->setValue(value);
        return;
    }
    if (childIs(node, key, Attr::TYPE_INTEGER)) value = node.getIntAttribute(key, false)->getValue();
}

void bindString(const AttrHolder& node, const char* key, std::string& value, bool loading)
{
    if (!loading) {
        node.getStringAttribute(key, true)->setValue(value);
        return;
    }
    if (childIs(node, key, Attr::TYPE_STRING)) value = node.getStringAttribute(key, false)->getValue();
}

// The keyed form of a build progress, the same for buildings and the older squad form.
void bindProgress(const AttrHolder& node, SLBuildProgress& progress, bool loading)
{
    bindInt(node, "BuildTime", progress.BuildTime, loading);
    bindInt(node, "Remained", progress.RemainingDays, loading);
    bindInt(node, "Complete", progress.Completion, loading);
}

void storeChunk(const AttrHolder& node, const char* key, const NetDataChunk& chunk)
{
    auto* bytes = new OCC::DataChunk(int(chunk.getStoredSize()));
    chunk.store(bytes->data());
    node.getBinaryAttribute(key, true)->setValue(Attr::DataChunkPtr(bytes));
}

/**
 * Reads a saved chunk field by field, never past the bytes the chunk says it holds: a field that
 * is not all there reads as nothing and `whole` turns false.
 */
class ChunkReader {
public:
    ChunkReader(const AttrHolder& node, const char* key)
    {
        const Attr::DataChunkPtr bytes = node.getBinaryAttribute(key, false)->getValue();
        if (bytes && bytes->size() >= int(NetDataChunk::HEADER_SIZE) && m_chunk.load(bytes->data(), bytes->data() + bytes->size())) {
            m_at = m_chunk.begin();
            m_end = m_chunk.begin() + m_chunk.length;
        } else {
            whole = false;
        }
    }
    template <class T>
    void read(T& value)
    {
        if (!take(sizeof(T))) return;
        std::memcpy(&value, m_at - sizeof(T), sizeof(T));
    }
    uint16_t count()
    {
        uint16_t n = 0;
        if (take(2)) n = uint16_t(m_at[-2] | m_at[-1] << 8);
        return n;
    }
    void text(std::string& value)
    {
        const uint16_t n = count();
        if (!whole || !take(n)) return;
        value.assign(reinterpret_cast<const char*>(m_at - n), n);
    }
    void wideText(std::wstring& value)
    {
        const uint16_t n = count();
        if (!whole || !take(size_t(n) * 2)) return;
        std::u16string units(n, u'\0');
        for (uint16_t i = 0; i < n; ++i) units[i] = char16_t(m_at[-2 * n + 2 * i] | m_at[-2 * n + 2 * i + 1] << 8);
        value = plat::utf16ToWide(units);
    }
    bool whole = true;

private:
    bool take(size_t n)
    {
        if (!whole || size_t(m_end - m_at) < n) {
            whole = false;
            return false;
        }
        m_at += n;
        return true;
    }
    NetDataChunk m_chunk;
    const uint8_t* m_at = nullptr;
    const uint8_t* m_end = nullptr;
};

uint8_t* writeWide(NetDataChunk& chunk, uint8_t* at, const std::wstring& text)
{
    const std::u16string units = plat::wideToUtf16(text);
    const uint16_t n = uint16_t(units.size() & 0xFFFF);
    const uint8_t head[2] = {uint8_t(n & 0xFF), uint8_t(n >> 8)};
    at = chunk.write(at, head, 2);
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t unit[2] = {uint8_t(units[i] & 0xFF), uint8_t(units[i] >> 8)};
        at = chunk.write(at, unit, 2);
    }
    return at;
}

void warnCut(const char* key)
{
    OCC::LogStream::writeLine("WARNING", std::string("CSLBaseConstructionQuery::serialize: the saved \"") + key +
                                             "\" is cut short; the fields past its end keep their values");
}

}  // namespace

bool SLBuildProgress::step()
{
    // The days come from a save and may be any number: the count and the share hold at int's ends.
    RemainingDays = SaturatedSum(RemainingDays, -1);
    if (RemainingDays < 1 || BuildTime <= 0) {
        Completion = 100;
        return true;
    }
    Completion = SaturatedInt(float(BuildTime - RemainingDays) / float(BuildTime) * 100.0f);
    return false;
}

void CSLBaseConstructionQuery::serialize(const AttrHolder& node, bool loading)
{
    bindString(node, "QueryType", QueryType, loading);
    if (!loading) {
        NetDataChunk chunk;
        uint8_t* at = chunk.begin();
        const uint8_t flag = NotEnoughResources ? 1 : 0;
        at = chunk.write(at, &IndustryCost, 4);
        at = chunk.write(at, &EducationCost, 4);
        at = chunk.write(at, &flag, 1);
        at = chunk.writeString(at, IconName);
        writeWide(chunk, at, DisplayName);
        storeChunk(node, "BaseConstrQuery", chunk);
        return;
    }
    if (childIs(node, "BaseConstrQuery", Attr::TYPE_BINARY)) {
        ChunkReader in(node, "BaseConstrQuery");
        uint8_t flag = NotEnoughResources ? 1 : 0;
        in.read(IndustryCost);
        in.read(EducationCost);
        in.read(flag);
        NotEnoughResources = flag != 0;
        in.text(IconName);
        in.wideText(DisplayName);
        if (!in.whole) warnCut("BaseConstrQuery");
        return;
    }
    // The older form: one attribute per field.
    if (childIs(node, "costIndustrial", Attr::TYPE_FLOAT)) IndustryCost = float(node.getFloatAttribute("costIndustrial", false)->getValue());
    if (childIs(node, "costEducation", Attr::TYPE_FLOAT)) EducationCost = float(node.getFloatAttribute("costEducation", false)->getValue());
    if (childIs(node, "notEnoughtRes", Attr::TYPE_BOOLEAN)) NotEnoughResources = node.getBoolAttribute("notEnoughtRes", false)->getValue();
    bindString(node, "visibleIcon", IconName, true);
    if (childIs(node, "visibleName", Attr::TYPE_WIDESTRING)) DisplayName = node.getWideStringAttribute("visibleName", false)->getValue();
}

void CSLBaseConstructionQuery::store(const AttrHolder& node) const
{
    // serialize binds both ways; storing changes nothing.
    const_cast<CSLBaseConstructionQuery*>(this)->serialize(node, false);
    if (OwnerCity >= 0) node.getStringAttribute("City", true)->setValue(SLCityFace::get().getCityName(OwnerCity));
    if (Stack && Stack->isPlayerStack()) node.getIntAttribute("PlayerLocalStack", true)->setValue(Stack->getPlayerId());
}

bool CSLBaseConstructionQuery::load(const AttrHolder& node,
                                    const std::function<SLBaseLocalConstructionStack*(int cityId)>& cityStack)
{
    if (!node) return false;
    serialize(node, true);
    if (!pricesAreNumbers()) {
        OCC::LogStream::writeLine("WARNING", "CSLBaseConstructionQuery::load: a saved \"" + QueryType + "\" has a price that is no number");
        return false;
    }
    std::string city;
    bindString(node, "City", city, true);
    OwnerCity = city.empty() ? -1 : SLCityFace::get().getCityIdByName(city);
    Stack = nullptr;
    int player = -1;
    bindInt(node, "PlayerLocalStack", player, true);
    if (player >= 0) {
        if (SLPlayer* owner = SLPlayersFace::get().getPlayer(player)) Stack = &owner->getLocalConstructionStack();
    } else if (OwnerCity >= 0 && cityStack) {
        Stack = cityStack(OwnerCity);
    }
    return true;
}

void CSLBuildingQuery::serialize(const AttrHolder& node, bool loading)
{
    CSLBaseConstructionQuery::serialize(node, loading);
    bindString(node, "BuildingId", BuildingId, loading);
    bindProgress(node, Progress, loading);
}

void CSLSquadQuery::serialize(const AttrHolder& node, bool loading)
{
    CSLBaseConstructionQuery::serialize(node, loading);
    if (!loading) {
        NetDataChunk chunk;
        uint8_t* at = chunk.writeString(chunk.begin(), SquadType);
        at = chunk.write(at, &Progress.BuildTime, 4);
        at = chunk.write(at, &Progress.RemainingDays, 4);
        chunk.write(at, &Progress.Completion, 4);
        storeChunk(node, "SquadQuery", chunk);
        return;
    }
    if (childIs(node, "SquadQuery", Attr::TYPE_BINARY)) {
        ChunkReader in(node, "SquadQuery");
        in.text(SquadType);
        in.read(Progress.BuildTime);
        in.read(Progress.RemainingDays);
        in.read(Progress.Completion);
        if (!in.whole) warnCut("SquadQuery");
        return;
    }
    bindString(node, "Type", SquadType, true);
    bindProgress(node, Progress, true);
}

void CSLPersonQuery::serialize(const AttrHolder& node, bool loading)
{
    CSLBaseConstructionQuery::serialize(node, loading);
    bindInt(node, "PersonId", PersonId, loading);
}

void CSLScienceQuery::serialize(const AttrHolder& node, bool loading)
{
    CSLBaseConstructionQuery::serialize(node, loading);
    bindInt(node, "PlayerId", PlayerId, loading);
    bindString(node, "TechId", TechId, loading);
}

std::unique_ptr<CSLBaseConstructionQuery> CSLBuildingQuery::create() const { return std::make_unique<CSLBuildingQuery>(); }
std::unique_ptr<CSLBaseConstructionQuery> CSLSquadQuery::create() const { return std::make_unique<CSLSquadQuery>(); }
std::unique_ptr<CSLBaseConstructionQuery> CSLPersonQuery::create() const { return std::make_unique<CSLPersonQuery>(); }
std::unique_ptr<CSLBaseConstructionQuery> CSLScienceQuery::create() const { return std::make_unique<CSLScienceQuery>(); }

bool CSLScienceQuery::offer()
{
    SLScience* science = SLSciences::scienceOf(PlayerId);
    return science && science->addToResearch(TechId, 0.0f, true, false) == SLScience::kStarted;
}

void CSLScienceQuery::cancel()
{
    if (SLScience* science = SLSciences::scienceOf(PlayerId)) science->clearWaiting(TechId);
}

const SLConstructionPrototypes::Entry* SLConstructionPrototypes::entries()
{
    // Made on first use and kept to the program's end: every player's registry points at them.
    static const CSLBuildingQuery building;
    static const CSLSquadQuery squad;
    static const CSLPersonQuery person;
    static const CSLScienceQuery science;
    static const Entry all[kCount] = {{"building", &building}, {"union", &squad}, {"person", &person}, {"science", &science}};
    return all;
}
