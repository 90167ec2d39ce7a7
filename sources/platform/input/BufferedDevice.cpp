/** @file BufferedDevice.cpp Record buffer, acquisition and focus of one input device. */

#include "platform/input/BufferedDevice.h"

#include <algorithm>

namespace plat::input {

// Queues input records between the posting methods, which append or merge at the newest end, and
// getDeviceData, which drains the oldest. Every change of acquisition goes through setAcquired,
// which also empties the queue and tells the observer. Overflow and lost focus are remembered in
// flags until a read reports them or a change of acquisition clears them.
BufferedDevice::BufferedDevice(uint32_t bufferSize) : m_capacity(std::max<uint32_t>(1, bufferSize)) {}

void BufferedDevice::setBufferSize(uint32_t records)
{
    m_capacity = std::max<uint32_t>(1, records);
    while (m_records.size() > m_capacity) {
        m_records.pop_back();
        m_overflow = true;
    }
}

int32_t BufferedDevice::acquire()
{
    ++m_acquireCalls;
    // A foreground device belongs to the window that has the focus.
    if (!m_focused) return DIERR_INPUTLOST;
    // A fresh acquire cancels an unreported loss, so the next read delivers records.
    m_lostPending = false;
    setAcquired(true);
    return DI_OK;
}

int32_t BufferedDevice::unacquire()
{
    m_lostPending = false;
    setAcquired(false);
    return DI_OK;
}

void BufferedDevice::setAcquired(bool on)
{
    // Runs before the equality test, so records go even if the device was already unacquired.
    if (!on) {
        m_records.clear();
        m_overflow = false;
    }
    if (m_acquired == on) return;
    m_acquired = on;
    if (m_observer) m_observer(on);
}

int32_t BufferedDevice::getDeviceData(DeviceRecord* out, uint32_t& count)
{
    // Tested first: losing the focus has also unacquired the device, and the next check would hide
    // the loss.
    if (m_lostPending) {
        m_lostPending = false;
        count = 0;
        return DIERR_INPUTLOST;
    }
    if (!m_acquired) {
        count = 0;
        return DIERR_NOTACQUIRED;
    }
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_records.size()));
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = m_records.front();
        m_records.pop_front();
    }
    count = n;
    if (m_overflow) {
        m_overflow = false;
        return DI_BUFFEROVERFLOW;
    }
    return DI_OK;
}

void BufferedDevice::post(uint32_t offset, uint32_t data, uint32_t timeStamp)
{
    if (!m_acquired) return;
    if (m_records.size() >= m_capacity) {
        m_overflow = true;  // the newest records are the ones lost
        return;
    }
    // Dropped records take no sequence number, so the numbers show no gap for them.
    m_records.push_back({offset, data, timeStamp, ++m_sequence});
}

void BufferedDevice::postMotion(uint32_t axisOffset, int32_t delta, uint32_t timeStamp)
{
    if (!m_acquired) return;
    // Walks back from the newest record and stops at a button. X+3, Y+1, X+2 leaves X at 5; a full
    // buffer can still merge.
    for (auto it = m_records.rbegin(); it != m_records.rend() && (it->offset <= DIMOFS_Z || it->offset >= DIMOFS_POINTER_X);
         ++it) {
        if (it->offset != axisOffset) continue;
        it->data += static_cast<uint32_t>(delta);  // two's complement: the signed sum, wrapping instead of overflowing
        it->timeStamp = timeStamp;
        return;
    }
    post(axisOffset, static_cast<uint32_t>(delta), timeStamp);
}

void BufferedDevice::postPointer(uint32_t axisOffset, uint32_t value, uint32_t timeStamp)
{
    if (!m_acquired) return;
    const auto isAxis = [](uint32_t offset) { return offset <= DIMOFS_Z || offset >= DIMOFS_POINTER_X; };
    for (auto it = m_records.rbegin(); it != m_records.rend() && isAxis(it->offset); ++it) {
        if (it->offset != axisOffset) continue;
        it->data = value;
        it->timeStamp = timeStamp;
        return;
    }
    post(axisOffset, value, timeStamp);
}

void BufferedDevice::setFocus(bool focused)
{
    if (m_focused == focused) return;
    m_focused = focused;
    if (!focused && m_acquired) {
        setAcquired(false);
        // Set after setAcquired; unacquire would clear it. Regaining the focus does not reacquire.
        m_lostPending = true;
    }
}

} // namespace plat::input
