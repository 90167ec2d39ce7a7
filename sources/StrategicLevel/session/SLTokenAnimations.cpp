/** @file SLTokenAnimations.cpp The level-up's and the skill cast's blinking on a token's fill. */
#include "StrategicLevel/session/SLTokenAnimations.h"

#include "StrategicLevel/map/tokens/SLFish.h"
#include "render/objects/PolylineRenderObject.h"

#include <algorithm>

namespace {

// Looks the token up afresh by slot on each call, so no shape pointer is kept between frames; null
// when the token manager does not exist.
const SLFish* animatedToken(int slot)
{
    const SLFishManager* tokens = SLFishManager::getInstance();
    return tokens ? tokens->getFish(slot) : nullptr;
}

/// The shape of the token in the slot; `expected`, when given, must still be the token there (a freed slot is reused).
CPolyLineRenderObject* animatedShape(int slot, const SLFish* expected = nullptr)
{
    const SLFish* token = animatedToken(slot);
    if (!token || (expected && token != expected)) return nullptr;
    // A token with no model, or with one that is not a polyline, also gives null, which callers
    // treat as nothing to paint.
    return dynamic_cast<CPolyLineRenderObject*>(token->getModel());
}

/// The colour an animation blinks in; 0 for a name nothing shows.
uint32_t blinkColourOf(const std::string& animation)
{
    if (animation == "PersonLevelUp") return SLTokenAnimations::kLevelUpColour;
    if (animation == "PersonCast") return SLTokenAnimations::kCastColour;
    return 0;
}

}  // namespace

SLTokenAnimations::~SLTokenAnimations()
{
    // The tokens outlive the animations in the session: none is left gold.
    for (const Running& r : running)
        if (CPolyLineRenderObject* shape = animatedShape(r.slot, r.token)) shape->setFillColour(r.ownColour);
}

bool SLTokenAnimations::play(int slot, const std::string& animation, float seconds, int64_t nowMs)
{
    const uint32_t blink = blinkColourOf(animation);
    CPolyLineRenderObject* shape = blink ? animatedShape(slot) : nullptr;
    if (!shape || seconds <= 0.0f) return false;
    // The fraction of a millisecond is cut off: 1.5 seconds from 10000 ends at 11500.
    const int64_t endMs = nowMs + int64_t(seconds * 1000.0f);
    auto found = std::find_if(running.begin(), running.end(), [slot](const Running& r) { return r.slot == slot; });
    if (found == running.end()) {
        // The token's own colour must be read here, before the blink colour is painted below, or
        // the blink would become permanent.
        running.push_back({slot, animatedToken(slot), nowMs, endMs, shape->getFillColour(), blink});
    } else if (found->token != animatedToken(slot)) {
        *found = {slot, animatedToken(slot), nowMs, endMs, shape->getFillColour(), blink};
    } else {
        // The stored own colour stays untouched on a restart: the shape may be showing the blink
        // colour at this moment, and reading it back would save that instead.
        found->startMs = nowMs;
        found->endMs = endMs;
        found->blinkColour = blink;
    }
    shape->setFillColour(blink);
    return true;
}

void SLTokenAnimations::update(int64_t nowMs)
{
    for (auto r = running.begin(); r != running.end();) {
        CPolyLineRenderObject* shape = animatedShape(r->slot, r->token);
        // The token is gone or its slot holds another, so the record is dropped and no colour is
        // given back.
        if (!shape) {
            r = running.erase(r);
            continue;
        }
        // Tested before the blink phase, so a late frame still ends on the token's own colour.
        if (nowMs >= r->endMs) {
            shape->setFillColour(r->ownColour);
            r = running.erase(r);
            continue;
        }
        // Even phases show the blink colour and odd ones the own: 100 ms after the start is phase
        // 0 (blink), 130 ms is phase 1 (own), 260 ms is phase 2 (blink).
        const bool gold = ((nowMs - r->startMs) / kBlinkMs) % 2 == 0;
        shape->setFillColour(gold ? r->blinkColour : r->ownColour);
        ++r;
    }
}

bool SLTokenAnimations::isPlaying(int slot) const
{
    return std::any_of(running.begin(), running.end(), [slot](const Running& r) { return r.slot == slot; });
}

bool SLTokenAnimations::setOwnColour(int slot, uint32_t colour)
{
    // The token must match as well as the slot, so a newcomer in a reused slot does not change the
    // old record; on false the session paints the shape itself.
    const auto found = std::find_if(running.begin(), running.end(),
                                    [slot](const Running& r) { return r.slot == slot && r.token == animatedToken(slot); });
    if (found == running.end()) return false;
    found->ownColour = colour;
    return true;
}
