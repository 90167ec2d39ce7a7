/** @file StreamQueue.cpp One voice fed with a queue of short buffers. */

#include "platform/audio/StreamQueue.h"

namespace audio {

StreamQueue::StreamQueue(Device& device, int capacity) : m_device(device), m_capacity(capacity > 0 ? capacity : 1)
{
    m_source = m_device.createSource();
    if (m_source) m_source->setLooping(false);
}

StreamQueue::~StreamQueue()
{
    // The source lets go of its queue before the buffers are deleted.
    m_source.reset();
    m_queue.clear();
}

int StreamQueue::reclaim()
{
    if (!m_source) return 0;
    const int done = m_source->unqueueProcessed();
    int n = 0;
    for (; n < done && !m_queue.empty(); ++n) {
        m_played += m_queue.front().frames;
        m_queue.pop_front();
    }
    return n;
}

bool StreamQueue::push(const PcmFormat& format, const void* bytes, size_t size)
{
    const uint32_t frameBytes = format.bytesPerFrame();
    if (!m_source || freeCount() <= 0 || frameBytes == 0 || size == 0 || size % frameBytes != 0) return false;
    std::unique_ptr<Buffer> buffer = m_device.createBuffer(format, bytes, size);
    if (!buffer || !m_source->queueBuffer(buffer.get())) return false;
    m_queue.push_back({std::move(buffer), uint32_t(size / frameBytes)});
    // A source that ran dry has stopped; it goes on with the new block.
    if (m_wantPlay && m_source->state() != SourceState::Playing) m_source->play();
    return true;
}

void StreamQueue::play()
{
    m_wantPlay = true;
    if (m_source && !m_queue.empty()) m_source->play();
}

void StreamQueue::pause()
{
    m_wantPlay = false;
    if (m_source) m_source->pause();
}

void StreamQueue::stop()
{
    m_wantPlay = false;
    if (!m_source) return;
    m_source->stop();  // the whole queue counts as processed now
    m_source->unqueueProcessed();
    m_queue.clear();
}

int64_t StreamQueue::playedFrames()
{
    reclaim();
    if (!m_source || m_queue.empty()) return m_played;
    const int64_t offset = m_source->byteOffset();
    const uint32_t frameBytes = m_queue.front().buffer->format().bytesPerFrame();
    if (offset <= 0 || frameBytes == 0) return m_played;
    // The offset runs over the queue from its head; never past what is queued.
    int64_t inQueue = 0;
    for (const Block& b : m_queue) inQueue += b.frames;
    const int64_t frames = offset / frameBytes;
    return m_played + (frames < inQueue ? frames : inQueue);
}

void StreamQueue::setGain(float gain)
{
    if (m_source) m_source->setGain(gain);
}

bool StreamQueue::isSounding() const { return m_source && m_source->state() == SourceState::Playing; }

}  // namespace audio
