/** @file TLPlayer.h One side of a battle: its identity, experience, support counts, and the parts it owns. */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "map/TacticHost.h"

class LevelUnitsPart;
class TLPlayer;

/** A player's computer AI. */
class PlayerWarAIPart {
public:
    virtual ~PlayerWarAIPart() = default;
    virtual void setActive(bool on) { active = on; }
    virtual bool isActive() const { return active; }
    /// The start of the battle.
    virtual void start() {}
    /// One game step of the battle, with its step time.
    virtual void update(float /*dt*/) {}

private:
    bool active = false;
};

/** A player's fog of war. */
class PlayerFogPart {
public:
    virtual ~PlayerFogPart() = default;
    virtual void rebuild() {}
    virtual void update(float /*dt*/) {}
};

/**
 * A player of the level: the local player, a computer player or the animals' player (nation
 * "Animal", always last in the level's list). Its id is its index in the level's player list.
 *
 * The player carries its identity (id, name "Player_" + id, nation, deployment side), its
 * experience and level, its parameter modifiers and its support counts, and saves and loads its
 * identity with the map. Its computer AI and its fog of war are parts that their subsystems
 * install (PlayerParts); without them a player has neither, and its step does nothing.
 *
 * Owns: its war AI and fog parts. Lifetime: made by the level (or the units file's reader) and
 * deleted by the level when it is removed or the level ends.
 */
class TLPlayer : public OCC::FlagObject<uint8_t>, public TacticPlayerFace {
public:
    enum : uint8_t {
        FLAG_NOT_WINNER = 2,  ///< set on every player but the winner when the battle ends
        FLAG_BOMBER_SIGN = 4,
    };
    enum SupportType { SUPPORT_BOMBER = 0, SUPPORT_SCOUT = 1, SUPPORT_ARTILLERY = 2, SUPPORT_REINFORCEMENT = 3 };
    static constexpr int kSupportTypes = 4;
    static constexpr int kModifiers = 5;  ///< DamageMod, ROFMod, ArmorMod, MaxHealthMod, RotateTurretSpeedMod

    /** The makers of the parts; an empty one gives none. */
    struct PartMakers {
        std::function<std::unique_ptr<PlayerWarAIPart>(TLPlayer&)> warAI;
        std::function<std::unique_ptr<PlayerFogPart>(TLPlayer&)> fog;
    };
    static PartMakers& partMakers();

    explicit TLPlayer(const std::string& nation);
    ~TLPlayer() override;
    TLPlayer(const TLPlayer&) = delete;
    TLPlayer& operator=(const TLPlayer&) = delete;

    // TacticPlayerFace
    int getId() const override { return id; }
    bool isMyPlayer() const override;
    float getModifier(int index) const override;
    int getExperienceLevel() const override { return level; }
    bool hasWarAI() const override { return warAI != nullptr; }

    /// Hands the squads of the old id to the new one (units may be null) and renames the player.
    void setId(int newId, LevelUnitsPart* units);
    void createPlayerObjects(bool editor);
    void releasePlayerObjects();
    void createWarAI(bool animalsPlayer, bool localPlayer);
    bool isWarAIActive() const { return warAI && warAI->isActive(); }
    void setWarAIActive(bool on)
    {
        if (warAI) warAI->setActive(on);
    }
    PlayerWarAIPart* getWarAI() const { return warAI.get(); }
    PlayerFogPart* getFog() const { return fog.get(); }
    void setExperience(int xp);
    int getExperience() const { return experience; }
    void update(float dt);
    /// Recomputes what hangs off the loaded squads (nothing the level holds yet); true.
    virtual bool afterLoad() { return true; }

    virtual bool save(const AttrHolder& parent, int mask) const;
    virtual bool load(const AttrHolder& node, bool editor);

    int getSupportCount(int type) const;
    void setSupportCount(int type, int count);
    int getSupportReserve(int type) const;
    void setSupportReserve(int type, int count);

    const std::string& getNation() const { return nation; }
    const std::wstring& getName() const { return name; }
    const std::string& getArrangeType() const { return arrangeType; }
    void setArrangeType(const std::string& type) { arrangeType = type; }
    bool isAnimal() const { return nation == "Animal"; }

private:
    int id = -1;
    std::string nation;
    std::wstring name;
    std::string arrangeType;
    int level = 0;
    int experience = 0;
    std::vector<float> modifiers;
    std::array<int, kSupportTypes> supportCount{};
    std::array<int, kSupportTypes> supportReserve{};
    std::array<int, kSupportTypes> supportDelay{};
    std::array<int, kSupportTypes> supportTimer{};
    std::unique_ptr<PlayerWarAIPart> warAI;
    std::unique_ptr<PlayerFogPart> fog;
};
