/** @file Profiler.cpp Scope timing, frame windows, the table display and navigation. */
#include "core/diag/Profiler.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "core/diag/DebugText.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "platform/Clock.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxNodes = 2048;
constexpr int kMaxHistory = 127;
constexpr int kMaxRows = 32;

// Nodes live in a fixed array and never move, so scopes, the active list and the history can keep
// plain pointers to them.
struct ProfilerState {
    ProfilerNode nodes[kMaxNodes];
    int count = 0;
    ProfilerNode overflow;  ///< handed out once the table is full; never listed
    ProfilerNode* active[kMaxNodes];
    int activeCount = 0;
    ProfilerNode* history[kMaxHistory];
    int historyCount = 0;
    bool logRequest = false;
    bool overflowReported = false;
};

ProfilerState& profilerState()
{
    static ProfilerState s;
    return s;
}

// Counter ticks subtracted from every measurement. The constant is in place before dynamic
// initialisation, so the first init call sees -100 and measures.
int64_t g_overhead = -100;  ///< -100: not measured yet
// The innermost open scope on the main thread, null outside all scopes.
ProfilerNode* g_currentNode = nullptr;
// Only scopes opened directly inside this node are timed; null selects the outermost scopes.
ProfilerNode* g_selected = nullptr;
// Scopes are timed on the thread that started the process; other threads pass through.
const std::thread::id g_mainThread = std::this_thread::get_id();

// The frame node stays outside the node table, so the loops over the table neither clear it nor
// list it as active.
ProfilerNode& frameNode()
{
    static ProfilerNode node = [] {
        ProfilerNode n;
        ProfilerNode::init("frame", &n);
        return n;
    }();
    return node;
}
// The frame node is made (and the overhead measured) during static initialisation.
ProfilerNode& g_frameAtStart = frameNode();

// Turns averaged ticks into milliseconds: 50,000 ticks at 10,000,000 per second give 5 ms.
double msPerFrame(const ProfilerNode& n)
{
    return n.frequency > 0 ? double(n.average) / double(n.frequency) * 1000.0 : 0.0;
}

} // namespace

// Adds this frame to the window and renews the average only when the window is full. With a length
// of 10, ten frames totalling 50,000 ticks give 5,000, which then stands for the next ten frames.
// A length of 0 counts as 1 to avoid dividing by zero. lastCalls keeps the call count after the
// next frame start clears calls.
void ProfilerNode::stepWindow()
{
    ++frames;
    accumulated += time;
    lastCalls = calls;
    uint32_t length = averageLength < 1 ? 1 : averageLength;
    if (frames >= length) {
        average = accumulated / int64_t(length);
        accumulated = 0;
        frames = 0;
    }
}

void ProfilerNode::init(const char* name, ProfilerNode* node)
{
    std::memset(node, 0, sizeof *node);
    std::snprintf(node->name, sizeof node->name, "%s", name ? name : "");
    node->averageLength = 10;
    node->frequency = float(plat::perfFrequency());
    if (node->frequency <= 0) node->frequency = 1;
    // Runs once, for the first node initialised. The loop repeats the read, subtraction and
    // addition a closing scope does. With the closing read there are 5,001 counter reads, so
    // 150,030 ticks would give an overhead of 30.
    if (g_overhead == -100) {
        int64_t before = plat::perfCounter();
        for (int i = 0; i < 5000; ++i) {
            // The work of one closing, on a dummy measurement.
            node->time += plat::perfCounter() - node->start - 0;
        }
        int64_t after = plat::perfCounter();
        g_overhead = (after - before) / 5001;
        // Removes what the dummy measurements added, so the node starts from zero.
        node->time = 0;
        node->start = 0;
    }
}

ProfilerNode* ProfilerNode::create(const char* name)
{
    ProfilerState& s = profilerState();
    if (s.count >= kMaxNodes) {
        if (!s.overflowReported) {
            s.overflowReported = true;
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "ProfilerNode::create: all " << kMaxNodes << " nodes are taken; \"" << (name ? name : "")
                << "\" and later scopes are not profiled";
            OCC::LogStream::endl(log);
        }
        // All callers past the limit share this node. ProfileScope recognises it by its address
        // and does not time it.
        init("overflow", &s.overflow);
        return &s.overflow;
    }
    ProfilerNode* n = &s.nodes[s.count++];
    init(name, n);
    // A node created before the variable exists keeps the length of 10 set by init.
    if (cvars::d_profilerAvgFrames) n->averageLength = uint32_t(cvars::d_profilerAvgFrames->getInt());
    return n;
}

// Makes the node current and remembers the one before it, which the destructor restores, so scopes
// must close in reverse order of opening. With A selected and A containing B containing C, only B
// is timed, because C's parent is B.
ProfileScope::ProfileScope(ProfilerNode* node) : m_parent(g_currentNode), m_timed(nullptr)
{
    // The current node is shared and unlocked, so other threads must leave it untouched.
    if (std::this_thread::get_id() != g_mainThread) {
        m_parent = nullptr;
        return;
    }
    g_currentNode = node;
    if (m_parent == g_selected && node != &profilerState().overflow) {
        m_timed = node;
        ++node->calls;
        node->start = plat::perfCounter();
    }
}

ProfileScope::~ProfileScope()
{
    if (std::this_thread::get_id() != g_mainThread) return;
    // Whether to time was decided at opening, so a selection changed while the scope is open
    // cannot unbalance the measurement. With an overhead of 30, a span of 1,030 ticks adds 1,000.
    if (m_timed) m_timed->time += plat::perfCounter() - m_timed->start - g_overhead;
    g_currentNode = m_parent;
}

// Clears the per-frame values but keeps the window sums and averages. Call it before the frame's
// scopes open, and Profiler_EndFrame after they close.
void Profiler_BeginFrame()
{
    ProfilerState& s = profilerState();
    for (int i = 0; i < s.count; ++i) {
        s.nodes[i].calls = 0;
        s.nodes[i].time = 0;
    }
    ProfilerNode& f = frameNode();
    f.time = 0;
    f.calls = 1;
    f.start = plat::perfCounter();
}

void Profiler_EndFrame()
{
    ProfilerNode& f = frameNode();
    f.time += plat::perfCounter() - f.start - g_overhead;
    f.stepWindow();
    ProfilerState& s = profilerState();
    s.activeCount = 0;
    for (int i = 0; i < s.count; ++i) {
        // Nodes that were not called step too, so their idle frames lower the average.
        s.nodes[i].stepWindow();
        // The active list follows creation order and holds only nodes timed in this frame.
        if (s.nodes[i].calls >= 1) s.active[s.activeCount++] = &s.nodes[i];
    }
}

ProfilerNode* Profiler_FindNode(const char* name)
{
    if (!name) return nullptr;
    // The frame node is not in the table, so it needs its own test. Among table nodes with equal
    // names the first created is found.
    if (std::strcmp(name, "frame") == 0) return &frameNode();
    ProfilerState& s = profilerState();
    for (int i = 0; i < s.count; ++i)
        if (std::strcmp(s.nodes[i].name, name) == 0) return &s.nodes[i];
    return nullptr;
}

void Profiler_Draw()
{
    ProfilerState& s = profilerState();
    // A pending log request survives this return and is served by a later draw that has rows.
    if (s.activeCount == 0) return;
    std::vector<std::string> lines;
    lines.push_back(std::string("PROFILE DATA for ") + (g_selected ? g_selected->name : "none"));
    char buf[512];
    std::snprintf(buf, sizeof buf, "%-32s\t%-10s\t%-10s\t%-10s\t%-10s", "profiler name", "ms/f", "call's", "ms/call",
                  "%total");
    lines.push_back(buf);
    double frameMs = msPerFrame(frameNode());
    // Rows are numbered from 1, while Profiler_Navigate counts from 0: row "3." is index 2.
    for (int i = 0; i < s.activeCount && i < kMaxRows; ++i) {
        const ProfilerNode& n = *s.active[i];
        double ms = msPerFrame(n);
        // The windowed time is divided by the calls of the last finished frame: 2 ms over 4 calls
        // shows 0.5.
        double perCall = n.lastCalls ? ms / double(n.lastCalls) : 0.0;
        double share = frameMs > 0 ? ms / frameMs : 0.0;
        std::snprintf(buf, sizeof buf, "%d. %-32s\t%10.3f\t%10d\t%10.3f\t%10.3f", i + 1, n.name, ms, int(n.lastCalls),
                      perCall, share);
        lines.push_back(buf);
    }
    DebugText_Queue(10, 80, StringToWString(lines[0]));
    DebugText_Queue(10, 100, StringToWString(lines[1]));
    for (size_t i = 2; i < lines.size(); ++i) DebugText_Queue(10, 120 + 20 * int(i - 2), StringToWString(lines[i]));
    if (s.logRequest) {
        // Cleared first, so one request logs one table.
        s.logRequest = false;
        for (const std::string& l : lines) {
            std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
            log << l;
            OCC::LogStream::endl(log);
        }
    }
}

void Profiler_OnSelect(CVar* variable)
{
    ProfilerState& s = profilerState();
    // An unknown name selects null, which times the outermost scopes.
    g_selected = variable ? Profiler_FindNode(variable->stringValue.c_str()) : nullptr;
    // The newest selection goes to the front, null ones included. A history of 127 entries is left
    // as it is.
    if (s.historyCount < kMaxHistory) {
        std::memmove(s.history + 1, s.history, sizeof(s.history[0]) * size_t(s.historyCount));
        s.history[0] = g_selected;
        ++s.historyCount;
    }
}

// An index from 0 up enters that active node; a negative one goes back. Going back relies on the
// callback Profiler_OnSelect to record the selection again: from C, B, A both C and B are removed,
// then selecting B gives B, A.
void Profiler_Navigate(int index)
{
    ProfilerState& s = profilerState();
    if (!cvars::d_profile) return;
    if (index >= 0) {
        if (index < s.activeCount) cvars::d_profile->setString(s.active[index]->name);
        return;
    }
    if (s.historyCount < 2) return;
    ProfilerNode* back = s.history[1];
    std::memmove(s.history, s.history + 2, sizeof(s.history[0]) * size_t(s.historyCount - 2));
    s.historyCount -= 2;
    cvars::d_profile->setString(back ? back->name : "");
}

// The four variables are used without a null check, so they must be registered before this call.
void Profiler_InstallCallbacks()
{
    cvars::d_profile->setCallback(Profiler_OnSelect, true);
    cvars::d_stats0->setCallback(DebugStats_OnSelect, true);
    cvars::d_stats1->setCallback(DebugStats_OnSelect, true);
    cvars::d_stats2->setCallback(DebugStats_OnSelect, true);
}

void Profiler_RequestLog() { profilerState().logRequest = true; }

ProfilerNode* Profiler_FrameNode() { return &frameNode(); }
ProfilerNode* Profiler_SelectedNode() { return g_selected; }
int Profiler_ActiveCount() { return profilerState().activeCount; }
ProfilerNode* Profiler_ActiveNode(int index)
{
    ProfilerState& s = profilerState();
    return index >= 0 && index < s.activeCount ? s.active[index] : nullptr;
}
int Profiler_HistoryCount() { return profilerState().historyCount; }
int64_t Profiler_ScopeOverhead() { return g_overhead; }

// Sets the starting points that both elapsed methods measure from. An unusable counter throws an
// int, so a handler for std::exception does not catch it.
void CTimer::reset()
{
    m_clockAtReset = plat::processMs();
    m_frequency = plat::perfFrequency();
    m_start = plat::perfCounter();
    if (m_frequency <= 0) throw int(1);  // the counter is unusable; callers cannot time anything
}

int64_t CTimer::elapsedMs()
{
    // Multiplying first keeps short times: 15,000 ticks at 10,000,000 per second give 1 ms, where
    // dividing first would give 0.
    return (plat::perfCounter() - m_start) * 1000 / m_frequency;
}

int32_t CTimer::elapsedClockTicks()
{
    // Measured on the processMs clock, not the performance counter, so it need not agree with
    // elapsedMs.
    return int32_t(plat::processMs() - m_clockAtReset);
}
