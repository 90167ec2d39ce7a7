/*
 * Reads and writes archives whose entries may each be one zlib stream. open() checks the header
 * and directory and keeps the entries; mount() wraps each in a file that reads raw bytes straight
 * from the shared mapping or inflates them on the first getData(). The writer learns compressed
 * sizes only as it goes, so it fixes the directory's length first, then writes each entry's data
 * followed by its directory record.
 */
#include "engine/vfs/ArchiveSMA2.h"

#include "engine/vfs/ArchiveBytes.h"

#include <zlib.h>

#include <new>
#include <sstream>

namespace VFS {
namespace {

constexpr uint32_t kSma2HeaderSize = 13;
constexpr uint32_t kSmallestEntry = 1 + 1 + 12;  // one-byte length, one name byte, three words

}  // namespace

FileSMA2::FileSMA2(const std::string& p, std::shared_ptr<ArchiveMapping> a, uint32_t offset, uint32_t s, uint32_t packed)
    : PackedFile(p, std::move(a), offset, s), packedSize(packed)
{
}

// A compressed entry is inflated whole whatever range is asked for, and later calls reuse the
// buffer; offset and length count uncompressed bytes.
const uint8_t* FileSMA2::getData(uint32_t offset, uint32_t length)
{
    if (size == 0) return nullptr;
    if (packedSize == 0) return rawData(offset, length);
    if (!inflated) {
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
        if (!buffer) return nullptr;
        // uncompress() takes the buffer's capacity in `produced` and returns the byte count there.
        // The buffer moves into `inflated` only when complete, so after a failure the next call
        // starts afresh.
        uLongf produced = size;
        const int rc = ::uncompress(buffer.get(), &produced, archive->bytes + dataOffset, packedSize);
        // A stream that ends short would leave the buffer's tail uninitialised.
        if (rc != Z_OK || produced != size) return nullptr;
        inflated = std::move(buffer);
    }
    if (rangeRefused(offset, length, size)) return nullptr;
    return inflated.get() + offset;
}

void FileSMA2::close()
{
    // Ends every pointer into the buffer; a later getData() inflates the stream again.
    inflated.reset();
    releaseView();
}

bool ArchiveSMA2::open(const std::string& path)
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
    const uint8_t* bytes = archive->bytes;
    if (fileSize < 5) return refuse("shorter than the 5-byte signature");
    if (bytes[0] != 'S' || bytes[1] != 'M' || bytes[2] != 'A' || bytes[3] != 2 || bytes[4] != 0)
        return refuse("not an SMA2 archive");
    if (fileSize < kSma2HeaderSize) return refuse("shorter than the 13-byte header");
    uint32_t count = 0, dirSize = 0;
    ByteReader head(bytes + 5, kSma2HeaderSize - 5);
    head.u32(count);
    head.u32(dirSize);
    // The header check above keeps this subtraction from wrapping: a 113-byte file leaves room for
    // at most 100 directory bytes.
    if (dirSize > fileSize - kSma2HeaderSize) {
        std::ostringstream why;
        why << "has a " << dirSize << "-byte directory in a " << fileSize << "-byte file";
        return refuse(why.str());
    }
    // A 100-byte directory holds at most 7 entries of 14 bytes, so reserve() below never gets a
    // count the directory could not contain.
    if (count > dirSize / kSmallestEntry) {
        std::ostringstream why;
        why << "lists " << count << " entries in a " << dirSize << "-byte directory";
        return refuse(why.str());
    }
    ByteReader in(bytes + kSma2HeaderSize, dirSize);
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PackedEntry e;
        uint32_t n = 0;
        const bool read = in.compact(n) && in.text(n, e.name) && in.u32(e.size) && in.u32(e.packedSize) &&
                          in.u32(e.offset);
        // The range check needs the bytes occupied on disk, which for a compressed entry is the
        // stream's length and not `size`.
        const uint64_t stored = e.packedSize ? e.packedSize : e.size;
        // The ratio test multiplies in 64 bits: a 10-byte stream may claim up to 10320 bytes, and
        // 10321 is refused. This bounds the buffer getData() allocates later.
        std::ostringstream why;
        if (!read)
            why << "directory entry " << i << " runs past the directory";
        else if (e.name.empty())
            why << "directory entry " << i << " has no name";
        else if (static_cast<uint64_t>(e.offset) + stored > fileSize)
            why << "\"" << e.name << "\" claims bytes " << e.offset << " to " << e.offset + stored << " of a "
                << fileSize << "-byte file";
        else if (e.packedSize && e.size > e.packedSize * kMaxInflateRatio)
            why << "\"" << e.name << "\" claims " << e.size << " bytes from a " << e.packedSize << "-byte stream";
        if (!why.str().empty()) return refuse(why.str());
        entries.push_back(std::move(e));
    }
    return true;
}

void ArchiveSMA2::mount(FileEnumerator& enumerator)
{
    for (const PackedEntry& e : entries)
        enumerator.addFile(FileHandle(new FileSMA2(e.name, archive, e.offset, e.size, e.packedSize)));
}

bool ArchiveSMA2::writeArchive(const std::string& path, const FileMap& files, ArchiveProgressListener* progress)
{
    const char* where = "VFS::ArchiveSMA2::writeArchive";
    auto report = [progress](const char* key, const void* value) {
        if (progress) progress->onProgress(key, value);
    };
    report("DIR_STARTED", nullptr);
    std::vector<PackedEntry> dir;
    uint64_t dirSize = 0;
    for (const auto& [name, file] : files) {
        if (!file.get()) return writerFailed(where, path, "\"" + name + "\" has no file");
        if (name.empty()) return writerFailed(where, path, "a name is empty");
        PackedEntry e;
        e.name = name;
        e.size = file->getSize();
        // A 200-byte name needs a 2-byte length, so its record takes 2 + 200 + 12 = 214 bytes. The
        // sum must equal what the second loop writes, since the data starts right behind it.
        dirSize += compactSize(static_cast<uint32_t>(name.size())) + name.size() + 12;
        if (dirSize + kSma2HeaderSize > 0xFFFFFFFFull || name.size() > 0xFFFFFFFFull)
            return writerFailed(where, path, "the directory passes the format's size limit");
        // The pointer is into `e`, which is moved away next, so a listener that keeps the text has
        // to copy it.
        report("DIR", e.name.c_str());
        dir.push_back(std::move(e));
    }
    const uint32_t d = static_cast<uint32_t>(dirSize);
    report("DIR_FINISHED", &d);

    ArchiveOutput out(path);
    // Only the header and directory are sized here; write() grows the file as data is appended.
    if (!out.create(kSma2HeaderSize + d)) return writerFailed(where, path, "the file cannot be created");
    uint8_t header[kSma2HeaderSize];
    uint8_t* p = putText(header, "SMA");
    p = putU16(p, 2);
    p = putU32(p, static_cast<uint32_t>(dir.size()));
    putU32(p, d);
    if (!out.write(0, header, sizeof header)) return writerFailed(where, path, "the header cannot be written");

    uint64_t dataPos = kSma2HeaderSize + static_cast<uint64_t>(d);
    uint32_t dirPos = kSma2HeaderSize;
    report("DATA_STARTED", nullptr);
    // `dir` was filled by walking `files`, so this iterator stays in step with it while both
    // advance once per round.
    auto file = files.begin();
    for (PackedEntry& e : dir) {
        const VFS::FileHandle& source = (file++)->second;
        // The cast loses nothing: the limit checks on the directory and on each copied entry keep
        // dataPos within 32 bits.
        e.offset = static_cast<uint32_t>(dataPos);
        report("DATA_NAME", e.name.c_str());
        report("DATA_SIZE", &e.size);
        const uint8_t* bytes = nullptr;
        std::vector<uint8_t> packed;
        size_t count = 0;
        if (e.size) {
            const uint8_t* data = source->getData(0, 0);
            // The directory records the size taken in the first pass, so a source that reports
            // another one now is turned down.
            if (!data || source->getSize() != e.size) {
                source->close();
                return writerFailed(where, path, "\"" + e.name + "\" yields no data");
            }
            // A failed compression stores the entry raw; zlib's partial length is never trusted.
            uLongf length = ::compressBound(e.size);
            packed.resize(length);
            const int rc = ::compress2(packed.data(), &length, data, e.size, Z_DEFAULT_COMPRESSION);
            // For a 100-byte entry a 49-byte stream is kept, while a 50-byte one is dropped in
            // favour of the raw data and packedSize stays 0.
            if (rc == Z_OK && length < (e.size >> 1)) {
                e.packedSize = static_cast<uint32_t>(length);
                bytes = packed.data();
                count = length;
            } else {
                bytes = data;
                count = e.size;
            }
            const bool ok = dataPos + count <= 0xFFFFFFFFull && out.write(e.offset, bytes, count);
            // Closed only after the write, since `bytes` may point into the source's own memory.
            source->close();
            if (!ok) return writerFailed(where, path, "\"" + e.name + "\" cannot be copied (size limit or disk)");
        }
        report("DATA_CSIZE", &e.packedSize);
        dataPos += count;
        report("DATA_FINISHED", e.name.c_str());

        std::vector<uint8_t> entry(compactSize(static_cast<uint32_t>(e.name.size())) + e.name.size() + 12);
        uint8_t* q = putCompact(entry.data(), static_cast<uint32_t>(e.name.size()));
        q = putText(q, e.name);
        // The order size, packed size, offset has to match the reads in open().
        q = putU32(q, e.size);
        q = putU32(q, e.packedSize);
        putU32(q, e.offset);
        if (!out.write(dirPos, entry.data(), entry.size()))
            return writerFailed(where, path, "the directory cannot be written");
        dirPos += static_cast<uint32_t>(entry.size());
    }
    // The same key as after each entry, but with a null value: the whole data part is done.
    report("DATA_FINISHED", nullptr);
    out.commit();
    return true;
}

ArchiveInterface* ArchiveSMA2::getInterface()
{
    class Interface : public ArchiveInterface {
    public:
        const std::string& getTypeName() const override
        {
            static const std::string name = "sma2";
            return name;
        }
        Archive* createArchive() const override { return new ArchiveSMA2; }
        // Checks header and directory but inflates nothing, so a damaged stream shows up only in
        // getData().
        bool canOpen(const std::string& path) const override
        {
            ArchiveSMA2 probe;
            return probe.open(path);
        }
        bool writeArchive(const std::string& path, const FileMap& files,
                          ArchiveProgressListener* progress) const override
        {
            return ArchiveSMA2::writeArchive(path, files, progress);
        }
    };
    static Interface instance;
    return &instance;
}

}  // namespace VFS
