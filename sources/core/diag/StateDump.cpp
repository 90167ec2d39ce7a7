/** @file StateDump.cpp The state-dump registry. */
#include "core/diag/StateDump.h"

#include "core/io/FileWriter.h"
#include "core/diag/LogStream.h"

#include <cstring>
#include <string>

namespace {

constexpr int kMaxDumps = 64;
// Length limit for the whole file name, with the "Dump.txt" suffix counted in.
constexpr size_t kMaxFileName = 63;

struct Entry {
    std::string name;
    StateDumpFunction function;
};

struct DumpRegistry {
    Entry entries[kMaxDumps];
    int count = 0;
};

DumpRegistry& dumpRegistry()
{
    // Built on the first call, so a registration made during static initialisation elsewhere still
    // finds a constructed table.
    static DumpRegistry r;
    return r;
}

} // namespace

bool StateDump_Register(const char* name, StateDumpFunction function)
{
    DumpRegistry& r = dumpRegistry();
    if (r.count >= kMaxDumps || !name || !function) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "StateDump_Register: \"" << (name ? name : "") << "\" not registered: "
            << (r.count >= kMaxDumps ? "all 64 places are taken" : "no function");
        OCC::LogStream::endl(log);
        return false;
    }
    r.entries[r.count++] = Entry{name, function};
    return true;
}

// Only the count goes back to zero; the old names and function pointers stay in the array until
// later registrations overwrite them.
void StateDump_Clear() { dumpRegistry().count = 0; }

int dumpState(const char* name)
{
    if (!name) return 0;
    DumpRegistry& r = dumpRegistry();
    int ran = 0;
    for (int i = 0; i < r.count; ++i) {
        // The loop goes on after a match, so entries registered twice under one name all run and
        // are all counted.
        if (r.entries[i].name != name) continue;
        std::string file = r.entries[i].name + "Dump.txt";
        // A 60-character name gives 68 characters with its suffix and is cut to 63, so the file
        // name then ends in "Dum".
        if (file.size() > kMaxFileName) file.resize(kMaxFileName);
        // A file that cannot be opened still gets the call; its writes then fail quietly.
        core::FileWriter writer(file);
        r.entries[i].function(writer);
        writer.close();
        ++ran;
    }
    return ran;
}
