/** @file VfsScriptBench.cpp File-system reads and bound script calls against the plain calls they wrap. */

#include "SideBySide.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/ArchiveSMA2.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lua.hpp>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Stands in for a file on disk when the fixture writes its archive. The bytes stay in memory for
// the object's whole life, so the fixture can read them again once the archive is written.
class MemoryFile : public VFS::File {
public:
    MemoryFile(const std::string& p, Bytes b) : File(p), bytes(std::move(b)) {}
    uint32_t getSize() const override { return static_cast<uint32_t>(bytes.size()); }
    // Ignores both arguments and hands out the whole buffer. The pointer stays valid while the
    // object lives and bytes is not resized.
    const uint8_t* getData(uint32_t, uint32_t) override { return bytes.data(); }
    void close() override {}
    Bytes bytes;
};

// Mixed content: text-like data that compresses well, and noise that is stored raw.
Bytes makeContent(size_t size, bool compressible, unsigned seed)
{
    // The standard fixes mt19937's sequence for a given seed, so the same size, kind and seed give
    // the same bytes on each run and timings stay comparable.
    std::mt19937 gen(seed);
    Bytes b(size);
    if (compressible) {
        static const char* words[] = {"unit ", "squad ", "<object name=\"", "value=\"", "1.25", "\n", "tank ",
                                      "infantry ", "float ", "</object>"};
        size_t i = 0;
        while (i < size) {
            const char* w = words[gen() % 10];
            // A word that does not fit is cut at size, so the result has exactly the requested
            // length. The digit below needs the same bound check, because the word may just have
            // filled the buffer.
            for (const char* p = w; *p && i < size; ++p) b[i++] = static_cast<uint8_t>(*p);
            if (gen() % 8 == 0 && i < size) b[i++] = static_cast<uint8_t>('0' + gen() % 10);
        }
    } else {
        // Keeps the low byte of each draw. Such noise has no repeats for zlib to use.
        for (auto& x : b) x = static_cast<uint8_t>(gen());
    }
    return b;
}

const fs::path& scratch()
{
    // The process id keeps two runs at the same time out of each other's files. The path is worked
    // out once, so the fixtures and the clean-up in main agree on it.
    static const fs::path p = fs::temp_directory_path() / ("engine_bench_" + std::to_string(::getpid()));
    return p;
}

// Writes an archive, then mounts it again to learn which entries were really packed. The reference
// copies in entries follow that choice, so both sides of the benchmark uncompress the same files
// and copy the rest.
struct ArchiveFixture {
    std::string path;
    std::vector<std::string> names;
    struct Entry {
        Bytes stored;  // zlib stream, or raw bytes
        uint32_t size;
        bool compressed;
    };
    std::vector<Entry> entries;
    ArchiveFixture()
    {
        fs::create_directories(scratch());
        path = (scratch() / "mixed.sma2").string();
        VFS::FileMap files;
        // 64 MiB: 192 files of 256 KiB, two thirds text-like, one third noise.
        for (int i = 0; i < 192; ++i) {
            // Every third file is noise: file0 and file1 are .xml text, file2 is .dds noise. That
            // makes 128 text files and 64 of noise, and the index as seed makes their contents
            // differ.
            const std::string name = "data\\file" + std::to_string(i) + (i % 3 == 2 ? ".dds" : ".xml");
            names.push_back(name);
            files[name] = VFS::FileHandle(new MemoryFile(name, makeContent(256 * 1024, i % 3 != 2, i)));
        }
        VFS::ArchiveSMA2::writeArchive(path, files, nullptr);
        VFS::VFSManager vfs;
        vfs.mount("sma2", path);
        for (const std::string& n : names) {
            // The cast is unchecked. It holds because the only mount in this manager is the sma2
            // archive just written.
            auto* f = static_cast<VFS::FileSMA2*>(vfs.getFile(n).get());
            auto* source = static_cast<MemoryFile*>(files[n].get());
            // A packed size of 0 is taken to mean that the entry is stored raw. The size kept here
            // is the unpacked one, which the reference needs for its output buffer.
            Entry e{{}, f->getSize(), f->getPackedSize() != 0};
            if (e.compressed) {
                // compressBound gives the worst-case length, so the buffer cannot be too small.
                // compress2 then puts the real length in len, and the second resize trims the
                // buffer to it.
                uLongf len = ::compressBound(e.size);
                e.stored.resize(len);
                ::compress2(e.stored.data(), &len, source->bytes.data(), e.size, Z_DEFAULT_COMPRESSION);
                e.stored.resize(len);
            } else {
                e.stored = source->bytes;
            }
            entries.push_back(std::move(e));
        }
    }
};

// Built at the first call, so a run whose filter leaves out both archive benchmarks does not pay
// for it. Both share the one instance.
ArchiveFixture& archive()
{
    static ArchiveFixture f;
    return f;
}

/// The reference of the archive's read: zlib's uncompress of the same entries, each buffer touched as the read does.
uint64_t uncompressEntries(ArchiveFixture& a)
{
    uint64_t bytes = 0;
    for (const auto& e : a.entries) {
        // A new buffer for each entry, left uninitialised so that no time goes into clearing it,
        // and freed at the end of the pass.
        std::unique_ptr<uint8_t[]> out(new uint8_t[e.size]);
        if (e.compressed) {
            // Goes in as the room in the output buffer and comes back as the number of bytes
            // written.
            uLongf len = e.size;
            ::uncompress(out.get(), &len, e.stored.data(), static_cast<uLong>(e.stored.size()));
        } else {
            std::memcpy(out.get(), e.stored.data(), e.size);
        }
        uint64_t sum = 0;
        // One byte in each 4096 is read, 64 reads for an entry of 256 KiB. DoNotOptimize keeps the
        // sum, and with it the reads, from being removed.
        for (uint32_t i = 0; i < e.size; i += 4096) sum += out[i];
        benchmark::DoNotOptimize(sum);
        bytes += e.size;
    }
    return bytes;
}

void Sma2ReadArchive(benchmark::State& state)
{
    ArchiveFixture& a = archive();
    VFS::VFSManager vfs;
    vfs.mount("sma2", a.path);
    std::vector<VFS::FileHandle> files;
    // The handles are fetched before the timing starts, so the lookup by name is not part of the
    // result.
    for (const std::string& n : a.names) files.push_back(vfs.getFile(n));
    uint64_t bytes = 0;
    bench::sideBySide(
        state,
        [&] {
            for (const VFS::FileHandle& f : files) {
                const uint8_t* p = f->getData(0, 0);
                uint64_t sum = 0;
                for (uint32_t i = 0; i < f->getSize(); i += 4096) sum += p[i];
                benchmark::DoNotOptimize(sum);
                // Only the archive's side adds to the count; the reference's return value is
                // dropped.
                bytes += f->getSize();
                f->close();
            }
        },
        [&] { uncompressEntries(a); });
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel("a made archive of " + std::to_string(a.entries.size()) +
                   " mixed entries, against zlib's uncompress of the same entries");
}

void ZlibUncompressSameEntries(benchmark::State& state)
{
    ArchiveFixture& a = archive();
    uint64_t bytes = 0;
    for (auto _ : state) bytes += uncompressEntries(a);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel("the reference of Sma2ReadArchive: zlib's uncompress of the made archive's entries");
}

struct FolderFixture {
    std::string folder;
    std::vector<std::string> names;
    FolderFixture()
    {
        folder = (scratch() / "folder").string();
        fs::create_directories(folder);
        for (int i = 0; i < 256; ++i) {
            const std::string name = "file" + std::to_string(i) + ".txt";
            // The shift cycles through 16, 32, 64 and 128 KiB: file5 has 5 % 4 = 1 and so 32 KiB.
            // Seeds from 1000 up stay clear of the archive's 0 to 191.
            const Bytes b = makeContent(size_t(16 * 1024) << (i % 4), true, 1000 + i);
            // The stream is a temporary, destroyed at the end of this statement. The file is
            // therefore flushed and closed before anything reads it.
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
            names.push_back(name);
        }
    }
};

FolderFixture& folder()
{
    static FolderFixture f;
    return f;
}

// Reads one byte in 64, 256 reads for 16 KiB. Both sides of the folder benchmark use it, so
// touching the data costs them the same.
uint64_t sumBytes(const uint8_t* p, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < n; i += 64) sum += p[i];
    return sum;
}

/// The reference of the folder read: open, read and close each file with the system calls.
void readWithSystemCalls(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        // Seeking to the end yields the size. The seek back to the start is needed, or the first
        // read would be at the end of the file and return 0.
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
        std::unique_ptr<uint8_t[]> buf(new uint8_t[static_cast<size_t>(size)]);
        ssize_t got = 0;
        // read may return less than was asked for, so the loop goes on from got. It stops early at
        // end of file or on an error, and then only the got bytes are summed.
        while (got < size) {
            const ssize_t n = ::read(fd, buf.get() + got, static_cast<size_t>(size - got));
            if (n <= 0) break;
            got += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(sumBytes(buf.get(), static_cast<size_t>(got)));
    }
}

std::vector<std::string> folderPaths(FolderFixture& d)
{
    std::vector<std::string> paths;
    for (const std::string& n : d.names) paths.push_back(d.folder + "/" + n);
    return paths;
}

void FolderArchiveRead(benchmark::State& state)
{
    FolderFixture& d = folder();
    VFS::VFSManager vfs;
    vfs.mount("filesystem", d.folder);
    std::vector<VFS::FileHandle> files;
    for (const std::string& n : d.names) files.push_back(vfs.getFile(n));
    const std::vector<std::string> paths = folderPaths(d);
    bench::sideBySide(
        state,
        [&] {
            for (const VFS::FileHandle& f : files) {
                const uint8_t* p = f->getData(0, 0);
                benchmark::DoNotOptimize(sumBytes(p, f->getSize()));
                f->close();
            }
        },
        [&] { readWithSystemCalls(paths); });
    state.SetLabel("256 made files of 16-128 KB in a folder, against open, read and close");
}

void PlainRead(benchmark::State& state)
{
    const std::vector<std::string> paths = folderPaths(folder());
    for (auto _ : state) readWithSystemCalls(paths);
    state.SetLabel("the reference of FolderArchiveRead: 256 made files through open, read and close");
}

struct Counter {
    double total = 0;
};

class CounterSC : public ScriptMgr::ScriptClass<Counter> {
public:
    CounterSC() { registerMethod("add", this, &CounterSC::add); }
    void add(LuaPlus::LuaObject self, double amount)
    {
        // A null pointer from the lookup makes the call do nothing, as rawAdd does when it finds
        // no object.
        if (auto* c = static_cast<Counter*>(ScriptMgr::getObjectPtr(self))) c->total += amount;
    }
};

// The same work by hand: find the object under "_ptr" and add the number, as safely.
int rawAdd(lua_State* L)
{
    // Called as o:add(1), so index 1 is the table and index 2 the amount.
    if (!lua_istable(L, 1)) return 0;
    lua_pushstring(L, "_ptr");
    // Replaces the key on top of the stack with its value and bypasses metamethods. Anything but a
    // light userdata, nil included, leaves c null below.
    lua_rawget(L, 1);
    auto* c = lua_islightuserdata(L, -1) ? static_cast<Counter*>(lua_touserdata(L, -1)) : nullptr;
    // lua_type is strict where lua_isnumber is not: the string "1" is refused instead of
    // converted.
    if (c && lua_type(L, 2) == LUA_TNUMBER) c->total += lua_tonumber(L, 2);
    return 0;
}

// The local o saves a global lookup on each pass, while add is still looked up per call. The
// 100000 must match the item count given in BoundMethodCall.
const char* kLoop = "local o = obj for i = 1, 100000 do o:add(1) end";

// Lua alone, as many instructions as the interpreter can run: what the instruction budget's
// counting hook costs shows most here.
const char* kPureLoop = "local x = 0 for i = 1, 1000000 do x = x + i * 2 end result = x";

// Lua alone, as many instructions as the interpreter can run: what the instruction budget's
// counting hook costs shows most here.
void PureLuaLoop(benchmark::State& state)
{
    ScriptMgr::ScriptManager m;
    // The reference: the same chunk in a bare Lua state, with no budget counting its instructions.
    lua_State* bare = luaL_newstate();
    bench::sideBySide(
        state, [&] { m.doString(kPureLoop); },
        [&] {
            // The chunk is compiled anew on each pass. A successful lua_pcall takes it off the
            // stack and leaves no results, so the stack does not grow from pass to pass.
            if (luaL_loadstring(bare, kPureLoop) == 0) lua_pcall(bare, 0, 0, 0);
        },
        1000000);
    lua_close(bare);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000000);
    state.SetLabel("a million additions in the budgeted state, against the same chunk in a bare Lua state");
}

/// The reference of the bound call: a plain lua_CFunction doing the same work as safely.
void rawCalls(ScriptMgr::ScriptManager& m, Counter& c)
{
    // The order matters: the script below reads the global raw_add, and the last line needs the
    // table that script creates. Only the address of c is stored, so c must outlive the calls made
    // through raw_obj.
    m.registerFunction("raw_add", rawAdd);
    m.doString("raw_obj = {add = raw_add}");
    m.getGlobal("raw_obj").setLightUserData("_ptr", &c);
}

void BoundMethodCall(benchmark::State& state)
{
    ScriptMgr::ScriptManager m;
    CounterSC sc;
    // One counter for each side, so neither call path touches the other's total.
    Counter c, raw;
    m.setGlobal("obj", sc.createObject(&c));
    rawCalls(m, raw);
    bench::sideBySide(
        state, [&] { m.doString(kLoop); }, [&] { m.doString("local o = raw_obj for i = 1, 100000 do o:add(1) end"); },
        100000);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
    state.SetLabel("100,000 calls of a bound method, against a raw lua_CFunction finding its object the same way");
}

void RawCFunctionCall(benchmark::State& state)
{
    ScriptMgr::ScriptManager m;
    Counter c;
    rawCalls(m, c);
    for (auto _ : state) m.doString("local o = raw_obj for i = 1, 100000 do o:add(1) end");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
    state.SetLabel("the reference of BoundMethodCall: 100,000 calls of a raw lua_CFunction");
}

BENCHMARK(Sma2ReadArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUncompressSameEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PureLuaLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundMethodCall)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCFunctionCall)->Unit(benchmark::kMillisecond);

// Passes the results on to the usual console table and keeps what main needs for its summary. The
// keys are bare function names, so they must match the strings main passes to ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;   // nanoseconds per iteration
    std::map<std::string, double> ratios;  // a side-by-side run's own project over reference
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions only the mean counts; a single run stands for itself.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            // The time is in the benchmark's own unit. Both runs of a pair are registered in
            // milliseconds, so the unit cancels out in main's quotient.
            times[r.run_name.function_name] = r.GetAdjustedRealTime();
            if (auto it = r.counters.find("ratio"); it != r.counters.end()) ratios[r.run_name.function_name] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // Times are turned round for speeds: if ours takes 2 ms and the base 1 ms, the time ratio is
    // 2.00x and the speed ratio 0.50x. A pair that was filtered out or failed prints no line.
    auto ratio = [&](const char* what, const char* ours, const char* base, const char* goal, bool speed) {
        // A pair timed side by side gives its own ratio; two runs apart are the fallback.
        auto& own = reporter.ratios;
        double r;
        if (own.count(ours) && own[ours] > 0)
            r = speed ? 1.0 / own[ours] : own[ours];
        else if (t.count(ours) && t.count(base))
            r = speed ? t[base] / t[ours] : t[ours] / t[base];
        else
            return;
        // The goal is only printed. It is not compared with r and does not change the exit code.
        std::printf("%-44s %.2fx  (goal %s)\n", what, r, goal);
    };
    std::printf("\n");
    ratio("SMA2 read speed / zlib uncompress speed", "Sma2ReadArchive", "ZlibUncompressSameEntries", ">= 0.8x", true);
    ratio("folder read speed / read() speed", "FolderArchiveRead", "PlainRead", ">= 0.8x", true);
    ratio("bound method time / raw lua_CFunction time", "BoundMethodCall", "RawCFunctionCall", "<= 1.3x", false);
    std::error_code ec;
    // Runs after the benchmarks, which still read these files. With the error code overload a
    // failed removal does not throw, and a folder that was never made is no error.
    fs::remove_all(scratch(), ec);
    benchmark::Shutdown();
    return 0;
}
