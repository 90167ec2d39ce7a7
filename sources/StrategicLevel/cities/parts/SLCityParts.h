/** @file SLCityParts.h Every city's buildings and construction stack, and the changes of a city's owner: capture, rebellion, the capital. */
#pragma once

#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/memory/Singleton.h"

#include <functional>
#include <map>
#include <memory>

class SLBaseLocalConstructionStack;
class SLBuildings;
class SLCity;
class SLLocalConstructionStack;
namespace OIP {
class IAttribute;
}

/**
 * The parts of the cities built here: each city's buildings (SLBuildings) and construction stack
 * (SLLocalConstructionStack), made for every city of the city manager when this is made; and the
 * one place where a city changes hands (captureCity, with its kinds: 0 a rebel city falling to the
 * Neutral player, 3 a rebellion without battle, 5 a rebellion with battle or its end, 6 anything
 * else), the rebellion's start and end, the fall back to Neutral and the move of the capital.
 *
 * While it lives it is the cities' parts face; what it does not build (the fortification, the
 * builder and war AI, the city's boxes) goes on to the face it wraps, so the host makes it after
 * the city manager and before the parts that wrap it in turn.
 *
 * In a rebellion with battle part of the garrison stays loyal: those squads leave it for the army
 * of a stand-in leader (person −1, no person of the game) who lives for the battle only, and attack
 * the rebels through the battles face at once. When they win, the rebellion ends and they go back
 * into the garrison; whatever is left of them when no battle was fought, or none was decided, goes
 * back too, so no squad is lost with the stand-in.
 *
 * Owns: the parts of every city. Lifetime: within the city manager's (the cities must outlive it).
 * Main thread only.
 */
class SLCityParts : public SLCityPartsFace, public OCC::Singleton<SLCityParts> {
public:
    /// `gameParams`: the game parameter tree ("StrategicCityBuildings", "DifficultyCoef", "PersonSkills").
    SLCityParts(SLCityWorld& world, const OIP::IAttribute* gameParams);
    ~SLCityParts() override;
    SLCityParts(const SLCityParts&) = delete;
    SLCityParts& operator=(const SLCityParts&) = delete;

    SLBuildings* getBuildings(int cityId) const;
    SLLocalConstructionStack* getConstructionStack(int cityId) const;
    /// The city's stack as a waiting query's owner finds it again after a load.
    std::function<SLBaseLocalConstructionStack*(int cityId)> stackFinder() const;

    // Owner changes (SLCityCapture.cpp).
    void captureCity(SLCity& city, int newOwner, int kind);
    /**
     * While one lives, a capture between enemies is the outcome of a battle (history record 1,
     * else 2): the battles open it around the captures their battles end in.
     */
    class BattleCapture {
    public:
        explicit BattleCapture(SLCityParts& parts) : m_parts(parts), m_was(parts.m_captureInBattle) { parts.m_captureInBattle = true; }
        ~BattleCapture() { m_parts.m_captureInBattle = m_was; }
        BattleCapture(const BattleCapture&) = delete;
        BattleCapture& operator=(const BattleCapture&) = delete;

    private:
        SLCityParts& m_parts;
        bool m_was;
    };
    void startRebellion(SLCity& city, bool withBattle);
    /// The rebellion is over, won by the person's player (−1: the former owner's loyalists).
    void stopRebellion(SLCity& city, int personId);
    void addRebelSquads(SLCity& city);
    void convertRebelToNeutral(SLCity& city);
    void removeTimersOnCapture(SLCity& city, int newOwner);
    /// Moves the capital to the target (null: the capital is only given up); false, nothing changed, when refused.
    bool migrateCapitalTo(SLCity& city, SLCity* target);
    void autoMigrateCapital(SLCity& city);

    // SLCityPartsFace
    void constructionDay(int cityId) override;
    bool hasBuilding(int cityId, const std::string& building) const override;
    void addBuilding(int cityId, const std::string& building) override;
    void fortificationDay(int cityId) override { m_inner->fortificationDay(cityId); }
    void startRebellion(int cityId, bool withBattle) override;
    void convertRebelToNeutral(int cityId) override;
    /// The former owner's war AI answers the rising.
    void putDownRebellion(int playerId, int cityId) override { m_world.warAI().putDownRebellion(playerId, cityId); }
    /// The owner's builder AI, reached through the players' AI face.
    void constructBuildings(int playerId, int cityId) override { m_world.playerAI().constructBuildings(playerId, cityId); }
    void postCityMessage(int playerId, int type, const std::string& textKey, int cityId, const std::string& clickScript) override;
    void showCityBox(const std::wstring& text, const std::string& scripts) override { m_inner->showCityBox(text, scripts); }
    void captureCity(int cityId, int playerId, int kind) override;
    bool migrateCapitalTo(int cityId, int targetCityId) override;
    void addPersonQuery(int cityId, int personId) override;
    int countSquadQueries(int cityId, const std::string& type) const override;
    bool isBuildingInProduction(int cityId, const std::string& building) const override;
    bool isBuildingWaiting(int cityId, const std::string& building) const override;
    void addBuildingNow(int cityId, const std::string& building) override;
    void cancelBuilding(int cityId, const std::string& building) override;
    void removeBuilding(int cityId, const std::string& building) override;
    std::vector<std::string> getBuiltBuildings(int cityId) const override;
    bool canBuild(int cityId, const std::string& building) const override;
    void setFortificationVisible(int cityId, bool on) override { m_inner->setFortificationVisible(cityId, on); }
    void setFortificationStrength(int cityId, float strikes) override { m_inner->setFortificationStrength(cityId, strikes); }
    void completeFortification(int cityId) override { m_inner->completeFortification(cityId); }
    void selectFortification(int cityId, bool keepRightPanel) override { m_inner->selectFortification(cityId, keepRightPanel); }
    /// "SLLocalConstructionStack" and "Buildings", after what the wrapped face writes.
    void store(int cityId, const AttrHolder& cityNode) const override;
    bool load(int cityId, const AttrHolder& cityNode) override;

private:
    struct Parts {
        std::unique_ptr<SLBuildings> buildings;
        std::unique_ptr<SLLocalConstructionStack> stack;
    };
    SLCity* cityOf(int cityId) const;
    void message(const SLCity& city, int type, const std::string& textKey) const;
    /// Part of the garrison stays loyal and fights the rebels; step 7 of a rising with battle.
    void fightForTheCity(SLCity& city);
    /// The loyalists' squads go (back) into the city's garrison.
    void returnLoyalists(SLCity& city);

    SLCityWorld& m_world;
    const OIP::IAttribute* m_gameParams;
    std::map<int, Parts> m_parts;
    SLCityPartsFace* m_inner;
    bool m_captureInBattle = false;
    SLArmy* m_loyalists = nullptr;  ///< the stand-in's army while the loyalists fight; not owned
    int m_loyalCity = -1;           ///< the city they fight for
};
