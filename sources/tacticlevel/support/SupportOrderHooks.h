/** @file SupportOrderHooks.h The battle's own answers to the mouse orders and keys: support calls, deployment (arrange) mode, the random task and the developer switches. */
#pragma once

#include <string>

#include "tacticlevel/orders/OrderHooks.h"

/**
 * The battle's order hooks: a press with the bomber cursor places the player's bomber sign, the
 * release with a support cursor calls that support onto the point; while the level is in arrange
 * mode, the selection is moved, turned or put into a house by the area manager. The start of the
 * battle after the deployment draws the level's random task and tells the player of it; the
 * developer keys switch the fog of war and the glow and send the test bombers. The rest keeps the
 * "not there" answers.
 *
 * Installed once at start-up by InstallPlayerSupport. Owns nothing. Main thread only.
 */
class SupportOrderHooks : public OrderHooks {
public:
    void setSupportSign(TLPlayer& player, const Vector3& point) override;
    void callSupportAtCursor(TLPlayer& player, int type, const Vector3& point) override;
    void moveSelection(const Vector3& point) override;
    void turnSelection(const Vector3& point) override;
    void putSelectionInHouse(CHouse* house) override;
    /// The level's random task; completed at once with `tl_CompleteRandom`, otherwise its box tells the time it has.
    void startRandomTask() override;
    void toggleFogOfWar() override;
    void toggleGlow() override;
    void testBomber(const Vector3& point) override;

    /// The template of the next test bomber (the four nations' in turn).
    const char* nextTestBomber() const;

private:
    int testBomberIndex = 0;
};

/// Seconds as the random task's box shows them: whole minutes, and the seconds left over with two digits.
void RandomTaskClock(float seconds, std::wstring& minutes, std::wstring& secondsText);
