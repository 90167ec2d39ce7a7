/** @file DebugManager.h The owner of the debug visualisers and of the console text that arrives on the debug pipe. */
#pragma once

#include "debug/visualisers/DebugVisualizer.h"
#include "platform/DebugPipe.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace debugvis {

/**
 * The one process-wide host of the debug visualisers (the core library's DebugManager, a
 * different class, keeps the verbose levels; this one lives in its own namespace).
 *
 * It holds one instance of every visualiser registered in ObjectFactory<DebugVisualizer>,
 * all made at once when the manager is built and all disabled, in name order (byte-wise),
 * which is also the order they draw in. The Lua global `dbx_enable_dbgvis` (name, on) switches
 * one by its exact name.
 *
 * The console text: Lua text sent by a developer's tool over the debug pipe (DebugPipeServer,
 * a private local socket, opened only when the game root's configuration asks for it). There
 * is no reader thread: runPendingConsoleText, called once a frame by the shell, polls the
 * pipe, keeps the last message that arrived as the pending text (earlier ones of the same
 * frame are answered as dropped) and runs it as one protected Lua chunk under the script
 * manager's instruction budget. Every message gets an answer: the chunk's results, its error,
 * or why it did not run. A Lua error is reported once (to "_ALERT", else the log).
 *
 * Lifetime: built on the first getInstance (the start-up's pipe step, else the first frame),
 * destroyed by destroy() in the shell's shut-down before the interface and the script manager
 * go (the visualisers go in name order, the Lua global is removed, the pipe closes).
 * Main thread only.
 */
class DebugManager {
public:
    using Visualizers = std::map<std::string, std::unique_ptr<DebugVisualizer>>;

    /// The manager, built on the first call.
    static DebugManager& getInstance();
    /// The manager when it was built, else null (the shut-down asks without building it).
    static DebugManager* existing();
    /// Deletes the manager (nothing happens when there is none); the next getInstance builds anew.
    static void destroy();

    /**
     * Opens the debug pipe at its private place ("$XDG_RUNTIME_DIR/tarnvale/debug.sock"); from
     * then on each frame's runPendingConsoleText serves it. False, with an ERROR entry, when it
     * cannot be opened (the game runs on without it).
     */
    bool startPipeThread();
    /// The same at a given path (tests).
    bool startPipeAt(const std::string& socketPath);
    bool isPipeOpen() const { return m_pipe.isOpen(); }
    /// Closes the pipe (the shut-down does it through destroy()).
    void stopPipe() { m_pipe.close(); }

    /// Polls the pipe, then runs the pending text as one Lua chunk and empties it, whatever came of it.
    void runPendingConsoleText();
    /// Draws every enabled visualiser in name order; while paused, only those with flag value 2.
    void updateVisualizers();
    /// Tells every visualiser that the level went (its units, houses and the bars over them).
    void levelEnded();
    /// Sets or clears flag value 1 of the visualiser of exactly that name; nothing for another name.
    void enableDebugVisualizer(const std::string& name, bool on);

    /// The visualiser of exactly that name, or null.
    DebugVisualizer* find(const std::string& name) const;
    const Visualizers& visualizers() const { return m_visualizers; }

    /// The text the next frame runs (empty: none).
    const std::string& getPendingText() const { return m_pending.text; }
    /// Replaces the pending text as a message from outside does (no one waits for its answer).
    void setPendingText(const std::string& text);

    /// The most of a text from the pipe that its log line shows.
    static constexpr size_t kLoggedBytes = 512;
    /**
     * A text from the pipe as the log shows it: line breaks and tabs as "\\n", "\\r", "\\t", every
     * other control byte as "\\xHH", and past kLoggedBytes (cut at a character's start) "..." and
     * the text's length in bytes, so a message can neither forge log lines nor drive a terminal
     * that shows the log, nor fill the log.
     */
    static std::string loggedText(const std::string& text);

    /// Whether the game stands paused (the shell's pause by default); tests give their own.
    void setPauseQuery(std::function<bool()> query) { m_paused = std::move(query); }

    ~DebugManager();

private:
    DebugManager();
    DebugManager(const DebugManager&) = delete;
    DebugManager& operator=(const DebugManager&) = delete;

    struct Pending {
        std::string text;
        int connection = -1;  ///< who waits for the answer; −1 nobody
    };
    void takePipeMessages();
    /// Runs the text; the answer for the client ("ok" with the results, or "error: " and why).
    std::string runChunk(const std::string& text);
    void registerLuaGlobal();
    void unregisterLuaGlobal();

    Pending m_pending;
    Visualizers m_visualizers;
    plat::DebugPipeServer m_pipe;
    std::function<bool()> m_paused;
    lua_State* m_luaState = nullptr;  ///< where the global was registered
};

}  // namespace debugvis
