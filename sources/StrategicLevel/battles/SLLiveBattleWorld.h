/** @file SLLiveBattleWorld.h The running campaign as battles meet it: its players, persons, cities and armies. */
#pragma once

#include "StrategicLevel/battles/SLBattleWorld.h"

class CStrategicLevel;

/**
 * The battle world of a running session, built on its managers (players, persons, cities,
 * armies, the map's zones) as they are installed; a manager that is missing answers "none".
 * A city captured in battle changes owner here: the players' city lists, the garrison's
 * player, the day of the change and the diplomacy's notice.
 */
class SLLiveBattleWorld : public SLBattleWorld {
public:
    explicit SLLiveBattleWorld(CStrategicLevel* level = nullptr) : level(level) {}

    int getLocalPlayer() const override;
    bool isLocalPlayerAI() const override;
    bool hasPlayersFlag(unsigned bit) const override;
    void holdFortification(int cityId, int personId, bool on) override;
    std::string getPlayerKey(int playerId) const override;
    void addIndustry(int playerId, float amount) override;
    bool hasPerson(int personId) const override;
    int getPersonPlayer(int personId) const override;
    std::string getPersonKey(int personId) const override;
    SLArmy* getPersonArmy(int personId) override;
    Vector3 getPersonPos(int personId) const override;
    void collectSquadsInReachOfPerson(int personId, SLArmySquads& out) override;
    bool isSpy(int personId) const override;
    void killPerson(int personId) override;
    void returnPersonToCity(int personId, int cityId) override;
    int getPersonZoneCity(int personId) const override;
    float getPersonReach(int personId) const override;
    std::vector<int> getNeighbourCities(int cityId) const override;
    bool areAllies(int playerId, int otherId) const override;
    void addPersonExperience(int personId, int amount) override;
    bool hasCity(int cityId) const override;
    int getCityOwner(int cityId) const override;
    std::string getCityKey(int cityId) const override;
    Vector3 getCityPos(int cityId) const override;
    SLArmy* getGarrison(int cityId) override;
    SLArmy* getFortificationArmy(int cityId) override;
    bool isFortificationVisible(int cityId) const override;
    void collectSquadsInReachOfCity(int cityId, bool fortification, SLArmySquads& out) override;
    int getCityAt(const Vector3& point) const override;
    std::string getTacticMap(int cityId) const override;
    bool isInRebellion(int cityId) const override;
    void stopRebellion(int cityId, int personId) override;
    std::vector<int> getCitiesOfPlayer(int playerId) const override;
    int getDissent(int cityId) const override;
    void startRebellion(int cityId) override;
    void captureCity(int cityId, int playerId, int reason) override;
    void addBattleHistory(int cityId, int type, int wonPlayerId, int lostPlayerId) override;
    float getCityPopulation(int cityId) const override;
    void setCityPopulation(int cityId, float population) override;
    std::vector<std::string> getCityBuildings(int cityId) const override;
    void destroyCityBuilding(int cityId, const std::string& key) override;
    void extendCityTimer(int cityId, const std::string& name, int days) override;
    bool isTutorial() const override;
    void showMessage(const std::string& textKey) override;
    void postPersonDeath(int personId) override;
    void showYieldBox(int cityId, const std::string& yesScript, const std::string& noScript) override;
    void showCityLostBox(int cityId, int captorId, const std::string& okScript) override;
    void autoSave(const std::string& nameKey) override;
    void callPersonHook(const std::string& function, int personId) override;
    void runScript(const std::string& text) override;

private:
    /// The person's owner's other persons within reach of the point join `out` (the person's own army first).
    void addPersonsInReach(int playerId, const Vector3& point, float radius, SLArmySquads& out, int self);

    CStrategicLevel* level;
};
