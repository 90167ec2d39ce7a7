/** @file ArchiveFuzz.h Mounts fuzz input as an archive of one type and reads every file of it. */
#pragma once

#include "engine/vfs/VFSManager.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

inline void fuzzArchive(const char* type, const uint8_t* data, size_t size)
{
    // The readers work on paths; an anonymous in-memory file keeps the disk out of it.
    const int fd = ::memfd_create("archive", MFD_CLOEXEC);
    if (fd < 0) return;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    {
        VFS::VFSManager vfs;
        if (done == size && vfs.mount(type, "/proc/self/fd/" + std::to_string(fd))) {
            volatile uint8_t sink = 0;
            for (const auto& [key, list] : vfs.getFilesByPath()) {
                for (const VFS::FileHandle& f : list) {
                    const uint8_t* p = f->getData(0, 0);
                    if (p) {
                        for (uint32_t i = 0; i < f->getSize(); i += 4096) sink = sink + p[i];
                        sink = sink + p[f->getSize() - 1];
                    }
                    if (f->getSize() > 1 && (p = f->getData(1, 1))) sink = sink + p[0];
                    f->close();
                }
            }
        }
    }
    ::close(fd);
}
