/** @file AudioVector.h World positions and directions as the audio device takes them. */
#pragma once

#include "core/maths/Vector.h"
#include "platform/audio/Audio.h"

/// The same three coordinates; the device itself turns them into its own handedness.
inline audio::Vec3 toAudioVector(const Vector3& v) { return {v.x, v.y, v.z}; }
