/** @file DebugStats.cpp Statistics groups, display slots and their texts. */
#include "core/diag/DebugStats.h"

#include "core/config/CVar.h"
#include "core/diag/DebugText.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// One on-screen block: the index of the group it shows, -1 for none, and the lines collected for
// it. Only the first lineCount rows count; rows past that may still hold text from an earlier
// frame.
struct Slot {
    int group = -1;
    int lineCount = 0;
    wchar_t lines[kDebugStatsLines][kDebugStatsLineLength] = {};
    int x, y;
};

// A group's index is its position in groups. Entries are only appended, so an index a component
// has stored stays valid until the process ends.
struct State {
    std::vector<std::string> groups;
    Slot slots[kDebugStatsSlots];
    State()
    {
        const int pos[kDebugStatsSlots][2] = {{750, 400}, {10, 400}, {750, 80}};
        for (int i = 0; i < kDebugStatsSlots; ++i) {
            slots[i].x = pos[i][0];
            slots[i].y = pos[i][1];
        }
    }
};

// Built at the first call, so code running during static initialisation can already use it.
State& state()
{
    static State s;
    return s;
}

int formatInto(wchar_t* buffer, size_t size, const wchar_t* format, va_list args)
{
    if (!size) return 0;
    // Formatted in full first, then cut to fit, so a long line keeps its beginning.
    wchar_t full[2048];
    // vswprintf returns a negative value when the text does not fit in 2048 characters or a
    // conversion fails. Such a line becomes empty rather than cut.
    int n = std::vswprintf(full, sizeof full / sizeof full[0], format, args);
    if (n < 0) {
        full[0] = L'\0';
        n = 0;
    }
    // One place is kept for the terminator: 100 characters into a buffer of 64 give a length of
    // 63, with the zero at index 63.
    size_t len = std::min(size_t(n), size - 1);
    std::wmemcpy(buffer, full, len);
    buffer[len] = L'\0';
    return int(len);
}

} // namespace

int DebugStats_FindGroup(const char* name)
{
    if (!name) return -1;
    State& s = state();
    for (size_t i = 0; i < s.groups.size(); ++i)
        if (s.groups[i] == name) return int(i);
    return -1;
}

int DebugStats_GetGroup(const char* name)
{
    int g = DebugStats_FindGroup(name);
    // A null name gives -1 and adds nothing.
    if (g >= 0 || !name) return g;
    state().groups.push_back(name);
    return int(state().groups.size()) - 1;
}

const char* DebugStats_GroupName(int group)
{
    State& s = state();
    // The pointer refers to the string inside the table, so use it before another group is added,
    // which may move the strings.
    return group >= 0 && size_t(group) < s.groups.size() ? s.groups[size_t(group)].c_str() : "";
}

int FormatToBuffer(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = formatInto(buffer, size, format, args);
    va_end(args);
    return n;
}

bool DebugStats_AddLine(int group, const wchar_t* format, ...)
{
    if (group < 0) return false;
    // The search ends at the first slot showing the group; if slots 0 and 2 both show it, the line
    // goes to slot 0.
    for (Slot& slot : state().slots) {
        if (slot.group != group) continue;
        if (slot.lineCount >= kDebugStatsLines) return false;  // further lines of this frame are dropped
        va_list args;
        va_start(args, format);
        formatInto(slot.lines[slot.lineCount], kDebugStatsLineLength, format, args);
        va_end(args);
        ++slot.lineCount;
        return true;
    }
    return false;
}

void DebugStats_ClearLines()
{
    // Resetting the counts is enough, since readers stop at lineCount. The chosen groups stay.
    for (Slot& slot : state().slots) slot.lineCount = 0;
}

void DebugStats_OnSelect(CVar* variable)
{
    if (!variable) return;
    int slot = 0;
    // Any variable name other than these two means slot 0.
    if (std::strcmp(variable->name, "d_stats1") == 0) slot = 1;
    else if (std::strcmp(variable->name, "d_stats2") == 0) slot = 2;
    // The lookup does not add groups, so an unknown name sets -1 and the slot collects no lines.
    state().slots[slot].group = DebugStats_FindGroup(variable->stringValue.c_str());
}

void DebugStats_Draw()
{
    for (const Slot& slot : state().slots) {
        if (slot.lineCount == 0 || slot.group < 0) continue;
        std::wstring title = L"STATS for " + StringToWString(DebugStats_GroupName(slot.group));
        DebugText_Queue(slot.x, slot.y, title.substr(0, 127));
        // The title is at the slot's y and the lines follow 20 apart: in slot 0 the title is at
        // 400, the first line at 420 and the 32nd at 1040.
        for (int i = 0; i < slot.lineCount; ++i) DebugText_Queue(slot.x, slot.y + 20 * (i + 1), slot.lines[i]);
    }
}

int DebugStats_SlotGroup(int slot) { return slot >= 0 && slot < kDebugStatsSlots ? state().slots[slot].group : -1; }

int DebugStats_SlotLineCount(int slot)
{
    return slot >= 0 && slot < kDebugStatsSlots ? state().slots[slot].lineCount : 0;
}

std::wstring DebugStats_SlotLine(int slot, int line)
{
    // Checking against lineCount keeps leftover text of earlier frames from being returned.
    if (slot < 0 || slot >= kDebugStatsSlots || line < 0 || line >= state().slots[slot].lineCount) return L"";
    return state().slots[slot].lines[line];
}
