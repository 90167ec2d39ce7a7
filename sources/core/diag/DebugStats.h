/** @file DebugStats.h Named groups of short text lines written each frame; three are shown on screen. */
#pragma once

#include <cstddef>
#include <string>

struct CVar;

/**
 * Each frame components write lines into named groups; the display shows the groups
 * chosen by d_stats0, d_stats1 and d_stats2 (slot 0 at (750, 400), slot 1 at
 * (10, 400), slot 2 at (750, 80)), at most 32 lines of 63 characters each per frame.
 * Lines of a group that no slot shows are dropped at once.
 */
constexpr int kDebugStatsSlots = 3;
constexpr int kDebugStatsLines = 32;
constexpr int kDebugStatsLineLength = 64;  ///< including the terminating zero

/** Index of a group, or -1 when none has that exact name. */
int DebugStats_FindGroup(const char* name);
/** Index of a group, added to the table when it is new. */
int DebugStats_GetGroup(const char* name);
const char* DebugStats_GroupName(int group);
/** Formats one line of the group (wide printf rules of the C library); false when no slot shows it or it is full. */
bool DebugStats_AddLine(int group, const wchar_t* format, ...);
/** Formats into a wide buffer; returns the length written (cut to fit). */
int FormatToBuffer(wchar_t* buffer, size_t size, const wchar_t* format, ...);
/** Empties every slot; the main loop calls it when a frame starts. */
void DebugStats_ClearLines();
/** Change callback of d_stats0..2: the slot shows the group named by the value (-1 when none). */
void DebugStats_OnSelect(CVar* variable);
/** Queues the titles and lines of every slot that has lines. */
void DebugStats_Draw();

/** What a slot holds, for the display and tests. */
int DebugStats_SlotGroup(int slot);
int DebugStats_SlotLineCount(int slot);
std::wstring DebugStats_SlotLine(int slot, int line);
