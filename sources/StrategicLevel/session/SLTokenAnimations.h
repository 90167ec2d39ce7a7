/** @file SLTokenAnimations.h What the map's tokens play when the game asks for an animation (a person's level-up), on the wall clock. */
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

class SLFish;

/**
 * The animations of the map's tokens. Our tokens are flat shapes without animated models, so an
 * animation is a change of the token's fill: "PersonLevelUp" blinks it gold, and "PersonCast" (a
 * skill cast) pale blue, four blinks a second, until its time is up, and then gives the token its
 * own colour back. Playing on a token that plays
 * already starts the animation again; a token gone in between is forgotten. Other names show nothing.
 *
 * The session makes it with the map's tokens and updates it once a frame. Owns: its records.
 */
class SLTokenAnimations : public OCC::Singleton<SLTokenAnimations> {
public:
    static constexpr uint32_t kLevelUpColour = 0xFFFFD040u;
    static constexpr uint32_t kCastColour = 0xFF70D0FFu;
    static constexpr int64_t kBlinkMs = 125;

    ~SLTokenAnimations() override;

    /// The token of that slot plays the animation for `seconds` from `nowMs`; false when nothing shows it.
    bool play(int tokenSlot, const std::string& animation, float seconds, int64_t nowMs);
    /// The running animations at that time; those past their end give the tokens their colour back.
    void update(int64_t nowMs);
    bool isPlaying(int tokenSlot) const;
    /// The colour the token of that slot gets back at the animation's end becomes `colour`; false when it plays nothing.
    bool setOwnColour(int tokenSlot, uint32_t colour);

private:
    struct Running {
        int slot = -1;
        const SLFish* token = nullptr;  ///< only compared: the slot's token when the animation began
        int64_t startMs = 0, endMs = 0;
        uint32_t ownColour = 0;
        uint32_t blinkColour = 0;
    };
    std::vector<Running> running;
};
