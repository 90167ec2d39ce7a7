/** @file Profiler.h Per-frame timing of named scopes below one selected scope, and the frame timer. */
#pragma once

#include <cstdint>

struct CVar;

/**
 * One profiled scope. Only the direct children of the scope selected by d_profile
 * are timed (the outermost scopes when nothing is selected); times are averaged
 * over a window of frames. Nodes are static records that live for the whole run.
 */
struct ProfilerNode {
    static constexpr int kNameLength = 64;

    char name[kNameLength + 1];  ///< cut at 64 characters, always terminated
    uint32_t frames;             ///< frames counted in the current window
    uint32_t averageLength;      ///< window length in frames
    uint32_t calls;              ///< calls in the current frame
    uint32_t lastCalls;          ///< calls in the last completed frame
    float frequency;             ///< counter ticks per second
    int64_t time;                ///< ticks in the current frame
    int64_t start;               ///< counter value when the running measurement began
    int64_t accumulated;         ///< ticks over the current window
    int64_t average;             ///< ticks per frame over the last complete window

    static void init(const char* name, ProfilerNode* node);
    /** Ends a frame for this node: counts it into the window and, every averageLength frames, sets the average. */
    void stepWindow();
    /** The next node of the table (2048 of them), window length from d_profilerAvgFrames. */
    static ProfilerNode* create(const char* name);
};

/** Times one call of a profiled scope when its parent is the selected scope. Main thread only. */
class ProfileScope {
public:
    explicit ProfileScope(ProfilerNode* node);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    ProfilerNode* m_parent;
    ProfilerNode* m_timed;
};

#define PROFILER_CONCAT2(a, b) a##b
#define PROFILER_CONCAT(a, b) PROFILER_CONCAT2(a, b)
/** Profiles the rest of the enclosing block under `name` (a constant text). */
#define PROFILE_SCOPE(name)                                                                    \
    static ProfilerNode* PROFILER_CONCAT(profilerNode_, __LINE__) = ProfilerNode::create(name); \
    ProfileScope PROFILER_CONCAT(profileScope_, __LINE__)(PROFILER_CONCAT(profilerNode_, __LINE__))

void Profiler_BeginFrame();
void Profiler_EndFrame();
/** "frame" → the frame node; else the first table node of that exact name, or null. */
ProfilerNode* Profiler_FindNode(const char* name);
/** Queues the table for the debug display; also logs it once after Profiler_RequestLog(). */
void Profiler_Draw();
/** Change callback of d_profile. */
void Profiler_OnSelect(CVar* variable);
/** index >= 0 selects that row of the table (drill down); index < 0 goes back one level. */
void Profiler_Navigate(int index);
/** Attaches the selection callbacks to d_profile and d_stats0..2 and calls each once. */
void Profiler_InstallCallbacks();
void Profiler_RequestLog();

ProfilerNode* Profiler_FrameNode();
ProfilerNode* Profiler_SelectedNode();
int Profiler_ActiveCount();
ProfilerNode* Profiler_ActiveNode(int index);
int Profiler_HistoryCount();
/** Ticks subtracted from every timed scope for the cost of measuring it. */
int64_t Profiler_ScopeOverhead();

/** Millisecond timer of the frame limiter and frame-rate figures. */
class CTimer {
public:
    CTimer() { reset(); }
    virtual ~CTimer() = default;
    virtual void reset();
    virtual int64_t elapsedMs();
    /** Milliseconds of the process clock since reset. */
    virtual int32_t elapsedClockTicks();

private:
    int64_t m_start = 0;
    int64_t m_frequency = 1;
    uint32_t m_clockAtReset = 0;
};
