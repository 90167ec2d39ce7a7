/*
 * Reads and writes archives whose files lie uncompressed behind one directory. Opening maps the
 * whole file and turns the directory into a list of checked entries; mounting hands out one file
 * object per entry, all sharing that mapping, so open() has to succeed before mount() has anything
 * to report. Writing walks the name-sorted map twice, once to size the directory and once to copy
 * the data, and puts the directory itself on disk last.
 */
#include "engine/vfs/ArchiveSMA1.h"

#include "engine/vfs/ArchiveBytes.h"

#include <sstream>

namespace VFS {
namespace {

constexpr uint32_t kSma1HeaderSize = 9;
constexpr uint32_t kFixedEntryBytes = 10;  // length, size, offset

}  // namespace

bool ArchiveSMA1::open(const std::string& path)
{
    failure_.clear();
    entries.clear();
    auto refuse = [this](const std::string& why) {
        failure_ = why;
        archive.reset();
        entries.clear();
        return false;
    };
    std::string why;
    archive = mapArchive(path, why);
    if (!archive) return refuse(why);
    const uint32_t fileSize = archive->size;
    if (fileSize < 5) return refuse("shorter than the 5-byte signature");
    const uint32_t window = fileSize < kDirectoryWindow ? fileSize : kDirectoryWindow;
    const uint8_t* dir = archive->bytes;

    ByteReader in(dir, window);
    std::string magic;
    uint16_t version = 0;
    in.text(3, magic);
    in.u16(version);
    if (magic != "SMA" || version != 1) return refuse("not an SMA1 archive");
    uint32_t count = 0;
    if (!in.u32(count)) return refuse("header cut short");
    // Dividing by the smallest possible entry bounds `count` before reserve() allocates for it:
    // with 100 bytes left, a count of 11 is refused.
    if (count > in.left() / kFixedEntryBytes) {
        std::ostringstream why;
        why << "lists " << count << " entries but its directory has room for " << in.left() / kFixedEntryBytes;
        return refuse(why.str());
    }
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PackedEntry e;
        uint16_t n = 0;
        const bool read = in.u16(n) && in.text(n, e.name) && in.u32(e.size) && in.u32(e.offset);
        // The end is summed in 64 bits because offset 4294967295 plus size 2 would wrap to 1 in 32
        // bits and pass. An end equal to the file size is accepted.
        std::ostringstream why;
        if (!read)
            why << "directory entry " << i << " runs past the directory";
        else if (e.name.empty())
            why << "directory entry " << i << " has no name";
        else if (static_cast<uint64_t>(e.offset) + e.size > fileSize)
            why << "\"" << e.name << "\" claims bytes " << e.offset << " to " << uint64_t(e.offset) + e.size
                << " of a " << fileSize << "-byte file";
        if (!why.str().empty()) return refuse(why.str());
        entries.push_back(std::move(e));
    }
    return true;
}

void ArchiveSMA1::mount(FileEnumerator& enumerator)
{
    for (const PackedEntry& e : entries)
        enumerator.addFile(FileHandle(new FileSMA1(e.name, archive, e.offset, e.size)));
}

bool ArchiveSMA1::writeArchive(const std::string& path, const FileMap& files)
{
    const char* where = "VFS::ArchiveSMA1::writeArchive";
    uint64_t header = kSma1HeaderSize, total = 0;
    // Sizes are settled before the output is created, so a bad name or an oversized set touches
    // nothing on disk. One 100-byte file named "a.txt" gives a header of 9 + 5 + 10 = 24 bytes and
    // a total of 124.
    for (const auto& [name, file] : files) {
        if (!file.get()) return writerFailed(where, path, "\"" + name + "\" has no file");
        if (name.empty() || name.size() > 0xFFFF) return writerFailed(where, path, "a name is empty or too long");
        header += name.size() + kFixedEntryBytes;
        total += file->getSize();
    }
    total += header;
    // A directory longer than the window could not be read back by open().
    if (total > 0xFFFFFFFFull || header > kDirectoryWindow)
        return writerFailed(where, path, "the archive would pass the format's size limits");

    ArchiveOutput out(path);
    if (!out.create(static_cast<uint32_t>(total))) return writerFailed(where, path, "the file cannot be created");
    std::vector<uint8_t> dir(static_cast<size_t>(header));
    uint8_t* p = dir.data();
    p = putText(p, "SMA");
    p = putU16(p, 1);
    p = putU32(p, static_cast<uint32_t>(files.size()));
    uint32_t offset = static_cast<uint32_t>(header);
    for (const auto& [name, file] : files) {
        const uint32_t size = file->getSize();
        p = putU16(p, static_cast<uint16_t>(name.size()));
        p = putText(p, name);
        p = putU32(p, size);
        p = putU32(p, offset);
        // An empty file yields no data by contract, so it gets a directory entry only and shares
        // its offset with the file after it.
        if (size) {
            const uint8_t* data = file->getData(0, 0);
            const bool ok = data && file->getSize() == size && out.write(offset, data, size);
            // Closing ends the validity of `data`, so it has to follow the copy.
            file->close();
            if (!ok) return writerFailed(where, path, "\"" + name + "\" yields no data or cannot be copied");
        }
        offset += size;
    }
    // Until this write the front of the file is zeros, so an archive cut off half-way fails the
    // signature check.
    if (!out.write(0, dir.data(), dir.size())) return writerFailed(where, path, "the directory cannot be written");
    out.commit();
    return true;
}

ArchiveInterface* ArchiveSMA1::getInterface()
{
    class Interface : public ArchiveInterface {
    public:
        const std::string& getTypeName() const override
        {
            static const std::string name = "sma1";
            return name;
        }
        Archive* createArchive() const override { return new ArchiveSMA1; }
        // Runs the full open(), directory checks included; the probe's mapping and its shared lock
        // go when it leaves scope.
        bool canOpen(const std::string& path) const override
        {
            ArchiveSMA1 probe;
            return probe.open(path);
        }
        bool writeArchive(const std::string& path, const FileMap& files, ArchiveProgressListener*) const override
        {
            return ArchiveSMA1::writeArchive(path, files);
        }
    };
    static Interface instance;
    return &instance;
}

}  // namespace VFS
