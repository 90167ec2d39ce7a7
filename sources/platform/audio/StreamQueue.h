/** @file StreamQueue.h One voice fed with a queue of short buffers, refilled while it plays: streamed sound. */
#pragma once

#include "platform/audio/Audio.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace audio {

/**
 * Streams decoded PCM through one source of a device. The owner pushes blocks of samples
 * while fewer than `capacity` are waiting; blocks that have been heard come back with
 * reclaim(), and the frames they held advance the play clock. A source that ran dry
 * (the owner fell behind) starts again by itself on the next push, unless the owner paused
 * or stopped the stream.
 *
 * Owns: its source and the queued buffers. The device must outlive the queue.
 */
class StreamQueue {
public:
    StreamQueue(Device& device, int capacity);
    ~StreamQueue();
    StreamQueue(const StreamQueue&) = delete;
    StreamQueue& operator=(const StreamQueue&) = delete;

    /// False when the device had no voice left; such a queue takes nothing.
    bool valid() const { return m_source != nullptr; }
    /// Takes every finished buffer off the queue; returns how many came back.
    int reclaim();
    /// Room for this many more blocks (after the last reclaim).
    int freeCount() const { return m_capacity - queued(); }
    int queued() const { return int(m_queue.size()); }
    int capacity() const { return m_capacity; }
    /// Queues one block (whole frames); false when full, invalid, or the device refused the bytes.
    bool push(const PcmFormat& format, const void* bytes, size_t size);

    /// Plays what is queued, and keeps playing as blocks arrive.
    void play();
    /// Halts where it is; play() resumes there.
    void pause();
    /// Halts and drops everything queued (it counts as not heard: the clock keeps its value).
    void stop();
    /// Frames heard since the last resetClock(): every reclaimed block plus the part of the current one.
    int64_t playedFrames();
    void resetClock(int64_t frames = 0) { m_played = frames; }
    void setGain(float gain);
    /// The source is sounding now (not paused, not stopped, not run dry).
    bool isSounding() const;

private:
    struct Block {
        std::unique_ptr<Buffer> buffer;
        uint32_t frames;
    };
    Device& m_device;
    std::unique_ptr<Source> m_source;
    std::deque<Block> m_queue;
    int m_capacity;
    int64_t m_played = 0;
    bool m_wantPlay = false;
};

}  // namespace audio
