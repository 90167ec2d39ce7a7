/** @file SLDiplomacyManager.h Every player's diplomacy: made per player, run in the players' days, saved in their nodes. */
#pragma once

#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/memory/Singleton.h"

#include <memory>

class SLDiplomacySC;
#include <vector>

/**
 * Holds one SLDiplomacy per player of the players manager and is the players' diplomacy face:
 * a player's day runs its diplomacy's day and, for a computer-controlled nation whose
 * foreign-policy day has come ((day + the player's monthly shift) divisible by
 * `sl_foreignPolicyUpdatePeriod`), its initiatives; the player's set-up sizes its trade records,
 * its rating is the world policy's power, its save carries "Diplomacy". A city's capture reaches
 * every player's diplomacy through it.
 *
 * Lua: sl_diplomacy_reply_on_offer(player id, use outgoing reply, consent[, question number]),
 * the buttons of the questions to the local player; an answer without a number applies to the
 * current question. Scripts reach a player's diplomacy through the player method get_diplomacy,
 * which the manager adds to the players' script class (see SLDiplomacySC).
 *
 * It is also the war declarations the persons' attacks make (SLWarDiplomacyFace): the attacker's
 * diplomacy declares the war, its allies and the target's asked as in any declaration.
 *
 * The host makes it after the players manager and before the players are prepared, and destroys
 * it before the players. Owns: the diplomacies. Main thread only.
 */
class SLDiplomacyManager : public OCC::Singleton<SLDiplomacyManager>, public SLDiplomacyFace, public SLWarDiplomacyFace {
public:
    SLDiplomacyManager();
    ~SLDiplomacyManager() override;
    SLDiplomacyManager(const SLDiplomacyManager&) = delete;
    SLDiplomacyManager& operator=(const SLDiplomacyManager&) = delete;

    /// The player's diplomacy; null for an id that names no player.
    SLDiplomacy* getDiplomacy(int playerId) const;
    /// Whether the players' days take the computer's initiatives (off while a strategic AI takes them itself).
    void setRunsInitiatives(bool on) { m_runsInitiatives = on; }

    // SLDiplomacyFace
    void dailyUpdate(int playerId) override;
    void prepare(int playerId) override;
    float rating(float armyStrength, float weeklyIndustry, float progress, int population, float dissent) const override;
    void store(int playerId, const AttrHolder& playerNode) const override;
    bool load(int playerId, const AttrHolder& playerNode) override;
    void onCityCaptured(int cityId, int previousOwner, int captor) override;
    float tradeAgreementPercent(int playerId, int partnerId) const override;

    // SLWarDiplomacyFace
    void setMutualRelationType(int a, int b, int type, float valueChange) override;
    void declareWar(int playerId, int targetId, bool withCurrentOffer) override;

private:
    void registerLuaGlobal();
    void removeLuaGlobal();

    mutable std::vector<std::unique_ptr<SLDiplomacy>> m_diplomacies;
    /// The diplomacy's script class when no host made one.
    std::unique_ptr<SLDiplomacySC> m_ownScriptClass;
    bool m_runsInitiatives = true;
    bool m_globalRegistered = false;
};
