/** @file SupportOrderHooks.h The answers the mouse orders get from the battle's support calls and deployment (arrange) mode. */
#pragma once

#include "tacticlevel/orders/OrderHooks.h"

/**
 * The order hooks of the support calls and of the deployment mode: a press with the bomber
 * cursor places the player's bomber sign, the release with a support cursor calls that support
 * onto the point; while the level is in arrange mode, the selection is moved, turned or put into
 * a house by the area manager. The rest keeps the "not there" answers.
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
};
