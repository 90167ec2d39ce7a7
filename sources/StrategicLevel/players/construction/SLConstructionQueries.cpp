/** @file SLConstructionQueries.cpp The four query kinds, their daily progress, their save form and the program-wide prototypes. */
#include "StrategicLevel/players/construction/SLConstructionQueries.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"
#include "core/io/DataChunk.h"
#include "core/maths/MathUtil.h"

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

/// The record's fields packed into `key` of node (storing), or read back from it; false when it does not hold them all.
bool bindRecord(const AttrHolder& node, const char* key, RecordFields& fields, bool loading)
{
    if (!loading) {
        node.getBinaryAttribute(key, true)->setValue(fields.pack());
        return true;
    }
    return fields.unpack(node.getBinaryAttribute(key, false)->getValue()) == int(fields.size());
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
    // The packed record's fields in their stored order; the older form has one attribute per field, named so.
    RecordFields fields = RecordFields()
                              .add("costIndustrial", IndustryCost)
                              .add("costEducation", EducationCost)
                              .add("notEnoughtRes", NotEnoughResources)
                              .add("visibleIcon", IconName)
                              .add("visibleName", DisplayName);
    if (!loading || childIs(node, "BaseConstrQuery", Attr::TYPE_BINARY)) {
        if (!bindRecord(node, "BaseConstrQuery", fields, loading)) warnCut("BaseConstrQuery");
        return;
    }
    fields.readKeyed(node);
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
    // The packed record's fields in their stored order; the older form names them so (the progress as a building's).
    RecordFields fields = RecordFields()
                              .add("Type", SquadType)
                              .add("BuildTime", Progress.BuildTime)
                              .add("Remained", Progress.RemainingDays)
                              .add("Complete", Progress.Completion);
    if (!loading || childIs(node, "SquadQuery", Attr::TYPE_BINARY)) {
        if (!bindRecord(node, "SquadQuery", fields, loading)) warnCut("SquadQuery");
        return;
    }
    fields.readKeyed(node);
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
