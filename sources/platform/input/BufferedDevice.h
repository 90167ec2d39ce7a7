/** @file BufferedDevice.h A keyboard or mouse as a buffer of time-stamped records that the game reads once a frame. */
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace plat::input {

/// Results of the device calls, numbered as the input code above expects them.
enum DeviceResult : int32_t {
    DI_OK = 0,
    DI_BUFFEROVERFLOW = 1,                               ///< records were lost since the last read
    DIERR_NOTACQUIRED = static_cast<int32_t>(0x8007000Cu),  ///< the device is not acquired
    DIERR_INPUTLOST = static_cast<int32_t>(0x8007001Eu),    ///< the window lost the foreground
};

/// Record offsets of the mouse: three relative axes, one byte per button, then the pointer's place.
enum MouseOffset : uint32_t {
    DIMOFS_X = 0,
    DIMOFS_Y = 4,
    DIMOFS_Z = 8,        ///< the wheel, 120 per notch
    DIMOFS_BUTTON0 = 12, ///< left; 13 right, 14 middle, 15..19 the others
    DIMOFS_BUTTON7 = 19,
    /// Where the system's pointer is in the window, as a fraction of its width (height) in units of
    /// 1/kPointerScale: a window's pointer is absolute (a tablet, a remote desktop, a test's X input),
    /// so its place is reported rather than summed from movements.
    DIMOFS_POINTER_X = 20,
    DIMOFS_POINTER_Y = 24,
};

inline constexpr uint32_t kPointerScale = 65536;  ///< the pointer records' value of the window's far edge

inline constexpr uint32_t kButtonDown = 0x80;  ///< data of a key or button record that went down
inline constexpr int32_t kWheelDelta = 120;    ///< wheel movement of one notch

/**
 * One change of one key, button or axis. Keyboard records carry the key code as offset and
 * kButtonDown or 0 as data; mouse records carry a MouseOffset and, for the axes, a signed
 * relative count in data.
 */
struct DeviceRecord {
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t timeStamp = 0;  ///< milliseconds, from the event that made it
    uint32_t sequence = 0;   ///< one counter per device, in arrival order
};

/**
 * A buffered device in foreground mode: records arrive only while it is acquired, and it can
 * be acquired only while the game's window has the keyboard focus.
 *
 * The buffer holds a fixed number of records. When it is full, arriving records are dropped
 * and the next read reports DI_BUFFEROVERFLOW along with the records it kept. Losing the
 * focus unacquires the device and empties the buffer; the next read reports DIERR_INPUTLOST
 * once, and later reads DIERR_NOTACQUIRED until the device is acquired again.
 *
 * Owns: its records. Main thread only.
 */
class BufferedDevice {
public:
    explicit BufferedDevice(uint32_t bufferSize);

    /// Records the buffer keeps (at least 1).
    void setBufferSize(uint32_t records);
    uint32_t getBufferSize() const { return m_capacity; }

    /// DI_OK, or DIERR_INPUTLOST while the window has no focus.
    int32_t acquire();
    /// Always DI_OK; buffered records are dropped.
    int32_t unacquire();
    bool isAcquired() const { return m_acquired; }

    /**
     * Moves up to `count` records, oldest first, into `out`; `count` becomes the number moved.
     * DI_OK, DI_BUFFEROVERFLOW (records were lost, those kept are delivered), or a failure
     * with no records.
     */
    int32_t getDeviceData(DeviceRecord* out, uint32_t& count);

    /// A new record; ignored while the device is not acquired.
    void post(uint32_t offset, uint32_t data, uint32_t timeStamp);
    /**
     * A relative axis movement: added to the newest record of the same axis when no button
     * record came after it, else posted. Readers sum the movement between button records,
     * so this changes nothing they see, and a fast mouse does not fill the buffer.
     */
    void postMotion(uint32_t axisOffset, int32_t delta, uint32_t timeStamp);
    /**
     * The pointer's place on one axis (DIMOFS_POINTER_X or _Y): replaces the newest record of the
     * same axis when no button record came after it, else posted. A button record always follows
     * the place it was pressed at.
     */
    void postPointer(uint32_t axisOffset, uint32_t value, uint32_t timeStamp);
    /// The window gained or lost the focus.
    void setFocus(bool focused);
    bool hasFocus() const { return m_focused; }

    /// Acquire calls so far, failed ones included.
    uint32_t getAcquireCalls() const { return m_acquireCalls; }
    /// Called with true when the device becomes acquired and false when it stops being so.
    void setAcquireObserver(std::function<void(bool)> observer) { m_observer = std::move(observer); }

private:
    void setAcquired(bool on);

    std::deque<DeviceRecord> m_records;
    uint32_t m_capacity;
    uint32_t m_sequence = 0;
    uint32_t m_acquireCalls = 0;
    bool m_acquired = false;
    bool m_focused = true;
    bool m_overflow = false;
    bool m_lostPending = false;
    std::function<void(bool)> m_observer;
};

} // namespace plat::input
