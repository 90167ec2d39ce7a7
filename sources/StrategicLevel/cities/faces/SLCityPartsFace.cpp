/** @file SLCityPartsFace.cpp The installed city parts and the null object that stands in for them. */
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"

namespace {

SLCityPartsFace* g_parts = nullptr;

// The function-local static is built on first use and keeps its address until the program ends, so
// a layer made over it may hold the pointer. Its record is shared by whoever calls through get()
// while nothing is installed.
SLNullCityParts& nullParts()
{
    static SLNullCityParts parts;
    return parts;
}

std::string id(int value) { return std::to_string(value); }

}  // namespace

SLCityPartsFace& SLCityPartsFace::get() { return g_parts ? *g_parts : nullParts(); }

void SLCityPartsFace::install(SLCityPartsFace* face) { g_parts = face; }

void SLNullCityParts::constructionDay(int cityId) { record.add("constructionDay " + id(cityId)); }

bool SLNullCityParts::hasBuilding(int cityId, const std::string& building) const
{
    // Queries are const yet still logged, which works because record is mutable.
    record.add("hasBuilding " + id(cityId) + " " + building);
    return false;
}

void SLNullCityParts::addBuilding(int cityId, const std::string& building) { record.add("addBuilding " + id(cityId) + " " + building); }
void SLNullCityParts::fortificationDay(int cityId) { record.add("fortificationDay " + id(cityId)); }

void SLNullCityParts::startRebellion(int cityId, bool withBattle)
{
    // Flags are written as words: city 7 with a battle gives "startRebellion 7 true".
    record.add("startRebellion " + id(cityId) + (withBattle ? " true" : " false"));
}

void SLNullCityParts::convertRebelToNeutral(int cityId) { record.add("convertRebelToNeutral " + id(cityId)); }
void SLNullCityParts::putDownRebellion(int playerId, int cityId) { record.add("putDownRebellion " + id(playerId) + " " + id(cityId)); }
void SLNullCityParts::constructBuildings(int playerId, int cityId) { record.add("constructBuildings " + id(playerId) + " " + id(cityId)); }

// The click script is left unnamed and does not reach the record, so two messages differing only
// in it read the same.
void SLNullCityParts::postCityMessage(int playerId, int type, const std::string& textKey, int cityId, const std::string&)
{
    record.add("postCityMessage " + id(playerId) + " " + id(type) + " " + textKey + " " + id(cityId));
}

void SLNullCityParts::showCityBox(const std::wstring&, const std::string& scripts) { record.add("showCityBox " + scripts); }
void SLNullCityParts::store(int cityId, const AttrHolder&) const { record.add("store " + id(cityId)); }

// Unlike the other bool answers this one is true: having no parts to read counts as a successful
// load.
bool SLNullCityParts::load(int cityId, const AttrHolder&)
{
    record.add("load " + id(cityId));
    return true;
}

void SLNullCityParts::captureCity(int cityId, int playerId, int kind)
{
    record.add("captureCity " + id(cityId) + " " + id(playerId) + " " + id(kind));
}

// False is the face's answer for a refused move, so the caller must leave the capital where it is.
bool SLNullCityParts::migrateCapitalTo(int cityId, int targetCityId)
{
    record.add("migrateCapitalTo " + id(cityId) + " " + id(targetCityId));
    return false;
}

void SLNullCityParts::addPersonQuery(int cityId, int personId) { record.add("addPersonQuery " + id(cityId) + " " + id(personId)); }

int SLNullCityParts::countSquadQueries(int cityId, const std::string& type) const
{
    record.add("countSquadQueries " + id(cityId) + " " + type);
    return 0;
}

bool SLNullCityParts::isBuildingWaiting(int cityId, const std::string& building) const
{
    record.add("isBuildingWaiting " + id(cityId) + " " + building);
    return false;
}

bool SLNullCityParts::isBuildingInProduction(int cityId, const std::string& building) const
{
    record.add("isBuildingInProduction " + id(cityId) + " " + building);
    return false;
}

void SLNullCityParts::addBuildingNow(int cityId, const std::string& building) { record.add("addBuildingNow " + id(cityId) + " " + building); }
void SLNullCityParts::cancelBuilding(int cityId, const std::string& building) { record.add("cancelBuilding " + id(cityId) + " " + building); }
void SLNullCityParts::removeBuilding(int cityId, const std::string& building) { record.add("removeBuilding " + id(cityId) + " " + building); }

std::vector<std::string> SLNullCityParts::getBuiltBuildings(int cityId) const
{
    record.add("getBuiltBuildings " + id(cityId));
    return {};
}

bool SLNullCityParts::canBuild(int cityId, const std::string& building) const
{
    record.add("canBuild " + id(cityId) + " " + building);
    return false;
}

void SLNullCityParts::setFortificationVisible(int cityId, bool on)
{
    record.add("setFortificationVisible " + id(cityId) + (on ? " true" : " false"));
}

void SLNullCityParts::setFortificationStrength(int cityId, float strikes)
{
    // std::to_string writes a float with six decimals, so 2.5 strikes for city 7 give
    // "setFortificationStrength 7 2.500000".
    record.add("setFortificationStrength " + id(cityId) + " " + std::to_string(strikes));
}

void SLNullCityParts::completeFortification(int cityId) { record.add("completeFortification " + id(cityId)); }

void SLNullCityParts::selectFortification(int cityId, bool keepRightPanel)
{
    record.add("selectFortification " + id(cityId) + (keepRightPanel ? " true" : " false"));
}
