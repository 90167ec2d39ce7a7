/** @file EffectRegistrations.h What the effect points and spinning parts register at start-up. */
#pragma once

/// Registers "EffectUnit" and "RotateUnit" with the unit factory; what is registered already stays.
void RegisterEffectObjects();
