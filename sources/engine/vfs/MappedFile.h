/** @file MappedFile.h One disk file and the views mapped from it. */
#pragma once

#include <cstdint>
#include <map>
#include <string>

/**
 * A disk file opened for memory-mapped access, with every view mapped from it.
 *
 * Any byte range can be mapped at any offset; views start on a page boundary
 * below the requested offset and the caller gets the exact address. A view
 * never reaches past the end of the file: a request beyond the mapped size
 * yields null instead of memory that would fault when touched.
 *
 * While open, a read-only file holds a shared lock and a writable one an
 * exclusive lock: readers (in this process or another) open side by side,
 * while a writer fails to open beside anyone and keeps everyone else out.
 *
 * Owns: the file descriptor and every view in `views`. Close, resize and the
 * destructor release all views.
 */
class MappedFile {
public:
    enum Kind {
        ReadOnly = 0,   ///< file must exist
        ReadWrite = 1,  ///< file must exist
        Create = 2,     ///< file created or truncated, then sized to the size given
    };

    MappedFile();
    MappedFile(const std::string& path, int kind, uint32_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /** Closes whatever was open, then opens `path` in mode `kind`; size 0 = the file's size (kinds 0 and 1). */
    bool open(uint32_t size, const std::string& path, int kind);
    /** A view of `length` bytes at `offset` (0 = the mapping's size); null when out of range or refused. */
    uint8_t* map(uint32_t offset, uint32_t length);
    /** Releases the view `map` returned at `pointer`; other addresses are ignored. */
    void unmap(const void* pointer);
    /** Releases all views and sizes the mapping anew (0 = the file's current size); a writable file grows to fit. */
    void resize(uint32_t newSize);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    uint32_t getSize() const { return size_; }
    size_t viewCount() const { return views_.size(); }

    /** The system's view alignment (page size). */
    static uint32_t granularity();

private:
    struct View {
        void* base;
        size_t mappedLength;
    };
    int fd_ = -1;
    uint32_t size_ = 0;
    bool writable_ = false;
    bool failed_ = false;
    std::map<const void*, View> views_;
};
