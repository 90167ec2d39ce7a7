/** @file VectorLevel.h Which of the processor's wider vector instructions the game's fast paths may use. */
#pragma once

namespace plat {

/// The environment variable that keeps every fast path at its portable level when it is set to anything but
/// "", "0", "off", "no" or "false": the game then runs as it would on a processor with no wider vectors, without
/// a rebuild (for comparing a fault across levels, and for running the portable code on a host that has more).
inline constexpr const char* kPortableVectorsVariable = "TARNVALE_PORTABLE_VECTORS";

/// Whether the fast paths keep to their portable level; read from the environment once, at the first call.
bool portableVectorsForced();

/// Whether the processor runs AVX2 and the fast paths may use it.
bool vectorsAvx2();
/// Whether the processor runs AVX-512 F and the fast paths may use it.
bool vectorsAvx512f();
/// Whether the processor runs AVX-512 BW and VBMI beside AVX2 and the fast paths may use them.
bool vectorsAvx512Bytes();

} // namespace plat
