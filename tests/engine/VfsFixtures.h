/** @file VfsFixtures.h Small files, folders and archives made in code for the file-system tests. */
#pragma once

#include "engine/vfs/VFSFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vfstest {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

/** A file held in memory, to feed the archive writers. */
class MemoryFile : public VFS::File {
public:
    MemoryFile(const std::string& path, Bytes bytes) : File(path), bytes_(std::move(bytes)) {}
    uint32_t getSize() const override { return static_cast<uint32_t>(bytes_.size()); }
    const uint8_t* getData(uint32_t offset, uint32_t length) override
    {
        // The range is checked before the pointer is formed. The pointer leads into this object's
        // own bytes and is valid only as long as the object lives.
        if (rangeRefused(offset, length, getSize())) return nullptr;
        return bytes_.data() + offset;
    }
    // Closing is only counted; the bytes stay readable, so a test can check how often its file was
    // closed.
    void close() override { ++closes; }
    int closes = 0;

private:
    Bytes bytes_;
};

inline VFS::FileHandle memoryFile(const std::string& name, Bytes bytes)
{
    return VFS::FileHandle(new MemoryFile(name, std::move(bytes)));
}

/** A fresh scratch folder named after the running test, removed afterwards. */
class ScratchDir {
public:
    ScratchDir()
    {
        // There is test info only while a test runs, so create this object inside a test or
        // fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Made absolute so that a later change of working directory does not move it.
        path_ = std::filesystem::absolute(std::string("scratch_") + info->test_suite_name() + "_" + info->name());
        // Clears what an interrupted run of the same test may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        // The overload with an error code does not throw on a disk error, which matters in a
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }
    std::string str() const { return path_.string(); }

    // Creates missing parent folders and replaces an existing file. The stream closes on return,
    // so the caller can read the file at once.
    std::string write(const std::string& rel, const Bytes& bytes) const
    {
        const auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::string write(const std::string& rel, const std::string& text) const { return write(rel, bytesOf(text)); }

private:
    std::filesystem::path path_;
};

inline Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Needs a handle that is not empty. An empty file and a failed read both give an empty result, and
// the file is left open.
inline Bytes dataOf(const VFS::FileHandle& f)
{
    const uint8_t* p = f->getData(0, 0);
    return p ? Bytes(p, p + f->getSize()) : Bytes();
}

}  // namespace vfstest
