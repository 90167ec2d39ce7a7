/** @file FileWriter.cpp The file writer on the platform's output file. */
#include "core/io/FileWriter.h"

namespace core {

// The result of this close is dropped; a caller who must know that the data arrived calls close()
// first.
FileWriter::~FileWriter() { close(); }

int FileWriter::open(const std::string& fileName)
{
    // The new name is ignored here, and the size and error of the open file stay.
    if (m_file.isOpen()) return 1;
    if (!m_file.open(fileName, plat::OutputFile::Mode::Replace)) {
        m_error = uint32_t(m_file.lastError());
        return 0;
    }
    m_error = 0;
    m_size = 0;
    return 1;
}

size_t FileWriter::write(const void* bytes, size_t count)
{
    if (!m_file.isOpen()) {
        m_error = kErrorNoFile;
        return 0;
    }
    if (count == 0) {
        m_error = 0;
        return 0;
    }
    if (!m_file.write(bytes, count)) {
        m_error = uint32_t(m_file.lastError());
        return 0;
    }
    m_error = 0;
    // Grows only on success, and close() leaves it alone, so fileSize() still answers until the
    // next open().
    m_size += uint32_t(count);
    return count;
}

bool FileWriter::close()
{
    if (!m_file.isOpen()) return true;
    if (!m_file.close()) {
        m_error = uint32_t(m_file.lastError());
        return false;
    }
    return true;
}

} // namespace core
