/** @file LevelWarAI.h The computer players' war AI in the tactical level: each player's AI and the battle it reads. */
#pragma once

#include "tacticai/ai/WarAIFaces.h"
#include "tacticlevel/level/TLPlayer.h"

#include <memory>

class TLMainWarAI;

/**
 * A tactical player as its war AI sees it: id, local or not, its flag 2 (set on the losers when
 * the battle ends) that stops the AI, its deployment side and its support counts. Support calls,
 * the support target and attack points go to the player and its support part (refused without one).
 */
class LevelWarAIPlayer : public WarAIPlayer {
public:
    explicit LevelWarAIPlayer(TLPlayer& player) : m_player(player) {}
    int getId() const override { return m_player.getId(); }
    bool isLocalPlayer() const override { return m_player.isMyPlayer(); }
    bool isAISuspended() const override { return m_player.hasFlag(TLPlayer::FLAG_NOT_WINNER); }
    std::string getArrangeType() const override { return m_player.getArrangeType(); }
    int getSupportCount(int kind) const override { return m_player.getSupportCount(kind); }
    int getSupportReserve(int kind) const override { return m_player.getSupportReserve(kind); }
    void setSupportTarget(const Vector3& point) override { m_player.pendingSupportTarget = point; }
    bool callSupportAI(int kind, bool withChanceRoll, bool allowAtomic) override;
    void addAttackPoint(const Vector3& point) override { m_player.pushAttackPoint(point); }
    void callReinforcement() override;

private:
    TLPlayer& m_player;
};

/**
 * A player's war AI as a part of the player: made with the player (never for the animals'
 * player), started with the battle, switched by the level (off for the local player and while
 * the AI is stopped), and stepped by the level's frame update once per game step after the
 * players' own updates.
 *
 * Owns: the war AI and the player face it uses.
 */
class LevelWarAIPart : public PlayerWarAIPart {
public:
    explicit LevelWarAIPart(TLPlayer& player);
    ~LevelWarAIPart() override;
    void setActive(bool on) override;
    void start() override;
    void update(float dt) override;
    TLMainWarAI& getAI() { return *m_ai; }

private:
    LevelWarAIPlayer m_face;
    std::unique_ptr<TLMainWarAI> m_ai;
};

/** What the level tells the war AI of the shell: mission play, a strategic host. */
class LevelWarAIBattle : public WarAIBattle {
public:
    bool isGameplayActive() const override;
    bool isStrategicBattle() const override;
    /// The key areas and deployment areas of the level's area manager (none without one).
    void getKeyPoints(std::vector<WarAIKeyArea*>& out) const override;
    WarAIKeyArea* findKeyPointAt(const Vector3& point) const override;
    bool isInArea(const Vector3& point, const char* type) const override;
};

/// Makes every player's war AI a LevelWarAIPart and registers "print_ai_squad_flags".
void InstallLevelWarAI();
