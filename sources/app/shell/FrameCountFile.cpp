/** @file FrameCountFile.cpp The count of presented frames in a file. */
#include "app/shell/FrameCountFile.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

FrameCountFile FrameCountFile::fromEnvironment()
{
    const char* path = std::getenv(kVariable);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return FrameCountFile(path ? std::string(path) : std::string());
}

FrameCountFile::FrameCountFile(std::string path) : m_path(std::move(path))
{
    if (!m_path.empty()) m_next = m_path + ".next";
}

void FrameCountFile::write(uint64_t frames) const
{
    if (m_path.empty()) return;
    std::FILE* file = std::fopen(m_next.c_str(), "w");
    if (!file) return;
    const bool written = std::fprintf(file, "%llu\n", static_cast<unsigned long long>(frames)) > 0;
    // fclose writes out what is still buffered, so a full disk may show only here. After any
    // failure the old count stays in place.
    if (std::fclose(file) == 0 && written) std::rename(m_next.c_str(), m_path.c_str());
}
