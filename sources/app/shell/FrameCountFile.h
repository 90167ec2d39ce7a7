/** @file FrameCountFile.h The count of presented frames in a file, for a program that drives the game from outside. */
#pragma once

#include <cstdint>
#include <string>

/**
 * A program that drives the game through its window (the mouse and keys of an X server) knows that
 * the game has taken in what it sent only once the game has drawn a frame or two since: the clock says
 * nothing on a busy machine, where a frame can take seconds. So with the environment variable
 * TARNVALE_FRAMES_FILE naming a file, the shell writes the count of frames presented there after every
 * frame, as one decimal line. Each count is written beside the file and renamed over it, so a reader
 * finds a whole count or the one before, never part of one.
 */
class FrameCountFile {
public:
    static constexpr const char* kVariable = "TARNVALE_FRAMES_FILE";

    /// Writes to the file the environment names; to nothing when it names none.
    static FrameCountFile fromEnvironment();
    /// Writes to `path`; to nothing when it is empty.
    explicit FrameCountFile(std::string path);

    bool enabled() const { return !m_path.empty(); }
    /// The count after a frame is presented. A count that cannot be written is skipped: the game goes on.
    void write(uint64_t frames) const;

private:
    std::string m_path;
    std::string m_next;  ///< written first, then renamed over m_path
};
