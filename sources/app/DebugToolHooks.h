/** @file DebugToolHooks.h What the shell asks of the debug visualisers and the debug pipe, installed by them at start. */
#pragma once

#include <functional>

/**
 * The debug tools sit above the shell (they watch units and levels), so the shell reaches them
 * only through these calls, which their installer fills before `CBrenmoor::AllGameInit`. Every
 * hook may be empty: the shell then has no debug tools.
 *
 * Main thread only.
 */
struct DebugToolHooks {
    /// Start-up step 15, only when the game root's configuration sets g_NeedDebugPipe.
    std::function<void()> startPipe;
    /// Every frame update after the frame limiter, paused or not: the Lua text from the pipe.
    std::function<void()> runPendingText;
    /// Right after, unless the main menu's level type runs: the enabled visualisers.
    std::function<void()> updateVisualizers;
    /// The shut-down, before the interface and the script manager go: the visualisers and the pipe end.
    std::function<void()> shutdown;
};

/// The hooks in force (all empty until the debug tools install theirs).
DebugToolHooks& CurrentDebugToolHooks();
/// Replaces the hooks; the debug tools' installer calls it once before the start-up.
void InstallDebugToolHooks(DebugToolHooks hooks);
