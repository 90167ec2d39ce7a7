/** @file FileWriter.h A small writer of one file that always starts it afresh. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace core {

/**
 * Writes one file, created or replaced on open. Errors are kept in the writer
 * (errno values; 6 when writing with no open file) for the caller to test.
 * Owns: the open file, closed by close() or the destructor.
 */
class FileWriter {
public:
    static constexpr uint32_t kErrorNoFile = 6;  ///< the "invalid handle" code of a write without a file

    FileWriter() = default;
    explicit FileWriter(const std::string& fileName) { open(fileName); }
    virtual ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /** 1 when a file is open afterwards (an already open one stays); 0 with the error recorded. */
    int open(const std::string& fileName);
    /** Bytes written: all of them, or 0 with the error recorded. */
    size_t write(const void* bytes, size_t count);
    size_t write(const std::string& text) { return write(text.data(), text.size()); }
    /** Closes; false when the system reported that data did not reach the file. */
    bool close();

    bool isOpen() const { return m_file.isOpen(); }
    uint32_t fileSize() const { return m_size; }
    /** 0 after a successful write or open. */
    uint32_t lastError() const { return m_error; }

private:
    plat::OutputFile m_file;
    uint32_t m_size = 0;
    uint32_t m_error = 0;
};

} // namespace core
