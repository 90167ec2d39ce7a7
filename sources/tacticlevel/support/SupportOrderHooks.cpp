/** @file SupportOrderHooks.cpp The mouse orders' support calls. */
#include "tacticlevel/support/SupportOrderHooks.h"

#include "tacticlevel/support/PlayerSupport.h"

void SupportOrderHooks::setSupportSign(TLPlayer& player, const Vector3& point)
{
    if (PlayerSupport* support = PlayerSupport::of(&player)) support->setSupportSign(point, false);
}

void SupportOrderHooks::callSupportAtCursor(TLPlayer& player, int type, const Vector3& point)
{
    if (PlayerSupport* support = PlayerSupport::of(&player)) support->callSupport(type, point, false);
}
