/** @file SLCityPartsLayer.h A cities' parts face laid over the one installed before it, passing on what it does not take. */
#pragma once

#include "StrategicLevel/cities/faces/SLCityPartsFace.h"

/**
 * A subsystem that builds some of a city's parts lays itself over the parts face installed before it
 * (the null object or another layer): it overrides the calls that are its own and every other call
 * goes on, unchanged, to the face below. The face below is the one installed when the layer is made;
 * installing the layer, and putting the face below back, is the subsystem's own business.
 */
class SLCityPartsLayer : public SLCityPartsFace {
public:
    SLCityPartsLayer() : below(&SLCityPartsFace::get()) {}

    void constructionDay(int cityId) override { below->constructionDay(cityId); }
    bool hasBuilding(int cityId, const std::string& b) const override { return below->hasBuilding(cityId, b); }
    void addBuilding(int cityId, const std::string& b) override { below->addBuilding(cityId, b); }
    void fortificationDay(int cityId) override { below->fortificationDay(cityId); }
    void startRebellion(int cityId, bool withBattle) override { below->startRebellion(cityId, withBattle); }
    void convertRebelToNeutral(int cityId) override { below->convertRebelToNeutral(cityId); }
    void putDownRebellion(int playerId, int cityId) override { below->putDownRebellion(playerId, cityId); }
    void constructBuildings(int playerId, int cityId) override { below->constructBuildings(playerId, cityId); }
    void postCityMessage(int playerId, int type, const std::string& key, int cityId, const std::string& script) override
    {
        below->postCityMessage(playerId, type, key, cityId, script);
    }
    void showCityBox(const std::wstring& text, const std::string& scripts) override { below->showCityBox(text, scripts); }
    void captureCity(int cityId, int playerId, int kind) override { below->captureCity(cityId, playerId, kind); }
    bool migrateCapitalTo(int cityId, int targetCityId) override { return below->migrateCapitalTo(cityId, targetCityId); }
    void addPersonQuery(int cityId, int personId) override { below->addPersonQuery(cityId, personId); }
    int countSquadQueries(int cityId, const std::string& type) const override { return below->countSquadQueries(cityId, type); }
    bool isBuildingInProduction(int cityId, const std::string& b) const override { return below->isBuildingInProduction(cityId, b); }
    bool isBuildingWaiting(int cityId, const std::string& b) const override { return below->isBuildingWaiting(cityId, b); }
    void addBuildingNow(int cityId, const std::string& b) override { below->addBuildingNow(cityId, b); }
    void cancelBuilding(int cityId, const std::string& b) override { below->cancelBuilding(cityId, b); }
    void removeBuilding(int cityId, const std::string& b) override { below->removeBuilding(cityId, b); }
    std::vector<std::string> getBuiltBuildings(int cityId) const override { return below->getBuiltBuildings(cityId); }
    bool canBuild(int cityId, const std::string& b) const override { return below->canBuild(cityId, b); }
    void setFortificationVisible(int cityId, bool on) override { below->setFortificationVisible(cityId, on); }
    void setFortificationStrength(int cityId, float strikes) override { below->setFortificationStrength(cityId, strikes); }
    void completeFortification(int cityId) override { below->completeFortification(cityId); }
    void selectFortification(int cityId, bool keepRightPanel) override { below->selectFortification(cityId, keepRightPanel); }
    void store(int cityId, const AttrHolder& cityNode) const override { below->store(cityId, cityNode); }
    bool load(int cityId, const AttrHolder& cityNode) override { return below->load(cityId, cityNode); }

protected:
    SLCityPartsFace* below;  ///< the face installed before this layer; not owned
};
