/** @file TheoraDecoder.h The video decoder: one Ogg file of Theora pictures with an optional Vorbis sound track. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace audio {
class Device;
class StreamQueue;
}

namespace Theora {

/** Where a decoder reads its bytes from. The decoder never owns its stream. */
class DataStream {
public:
    DataStream() = default;
    DataStream(const DataStream&) {}
    DataStream& operator=(const DataStream&) { return *this; }
    virtual ~DataStream() = default;
    /// Up to size bytes into buffer; 0 at the end.
    virtual size_t read(void* buffer, size_t size) = 0;
    /// No more data will come.
    virtual bool eof() = 0;
};

/**
 * The clock of a clip without sound: milliseconds since reset from the high-resolution
 * counter, held within 100 ms of the coarse tick count so a counter that leaps cannot
 * rush the pictures, and never going backwards. The counters can be replaced for tests.
 */
class Timer {
public:
    struct Clocks {
        std::function<int64_t()> counter;    ///< high-resolution counter
        std::function<int64_t()> frequency;  ///< its ticks per second
        std::function<uint32_t()> tickMs;    ///< coarse milliseconds
    };
    Timer();  ///< on the platform's clocks
    explicit Timer(Clocks clocks);
    void reset();
    uint32_t value();

private:
    Clocks m_clocks;
    uint32_t m_tickAtReset = 0;
    int64_t m_start = 0, m_last = 0, m_frequency = 1;
    int m_calls = 0;
};

/**
 * Decodes one clip: parses the headers of the first Theora and the first Vorbis stream,
 * keeps the pictures in step with the sound that has been heard (or with its own timer when
 * there is no sound), skips pictures that are late, and converts the latest one to RGB on
 * request. The sound goes to the device given at construction through 32 queued buffers of
 * 4096 frames.
 *
 * Damaged input never crashes it: a header error is recorded (getErrorCode / getErrorDescription)
 * and a stream whose headers did not complete is not decoded; the clip then ends at the
 * end of its data.
 *
 * Owns: the library state, the picture buffer, the sound queue. Borrows: the stream and the device.
 * One thread.
 */
class Decoder {
public:
    enum OutputFormat { RGB24 = 0, BGR24 = 1, RGB32 = 2, BGR32 = 3 };
    enum ErrorCode { NoError = 0, StreamError = 1 };

    /// sound: play the Vorbis track on soundDevice (none: the clip runs on its timer).
    Decoder(DataStream* stream, bool audio, OutputFormat format, bool flip, audio::Device* soundDevice = nullptr,
            Timer timer = Timer());
    virtual ~Decoder();
    Decoder(const Decoder&) = delete;  // it owns library state and a sound queue
    Decoder& operator=(const Decoder&) = delete;

    /// A Theora or a Vorbis stream was found.
    bool isInit() const;
    /// The Theora stream's headers are complete, so there are pictures.
    bool hasVideo() const;
    ErrorCode getErrorCode() const { return m_errorCode; }
    /// The last error's text; null before any error.
    const char* getErrorDescription() const { return m_errorText; }
    /// The size of the visible picture (the stream's picture region).
    int getWidth() const;
    int getHeight() const;
    /// Pictures a second as the stream's header gives them (0 without a Theora stream or a rate).
    double getFrameRate() const;

    void decode();
    /// decode once; true while no picture is waiting to be shown (the last one decoded was converted already) and the
    /// clip goes on.
    bool wait();
    /// Converts the current picture into buffer (null: the decoder's own), which makes it shown; false once the clip
    /// has finished.
    bool decodeFrame(uint8_t* buffer);
    const uint8_t* getRGBData() const { return m_rgb.empty() ? nullptr : m_rgb.data(); }

    void enableSound(bool on) { m_soundEnabled = on; }
    bool isSoundEnabled() const { return m_soundEnabled; }
    void toggleSound() { m_soundEnabled = !m_soundEnabled; }

    bool isFinished() const { return m_finished; }
    int getFramesDecoded() const { return m_framesDecoded; }
    bool isAudioWanted() const { return m_audioWanted; }
    /// Seconds of sound heard (0 without sound).
    float getAudioPos();

private:
    struct Library;

    void setError(ErrorCode code, const char* text);
    size_t readPiece();
    /// Hands every complete page of the sync layer to the found streams; returns how many.
    int pagesToStreams();
    void parseHeaders();
    bool decodeTheoraStream();
    bool decodeVorbisStream();
    void decodeYUV(uint8_t* out);
    void initAudio(audio::Device* device);
    float getElapsedTime();
    void close();

    std::unique_ptr<Library> m_lib;
    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    DataStream* m_stream;
    float frameTime = 0;
    int m_framesDecoded = 0;
    int framesShown = 0;
    bool m_finished = false;
    bool endOfData = false;
    ErrorCode m_errorCode = NoError;
    const char* m_errorText = nullptr;
    std::vector<uint8_t> m_rgb;
    int m_red = 2, m_green = 1, m_blue = 0, m_bytesPerPixel = 4;
    bool m_flip;
    OutputFormat m_format;
    bool m_soundEnabled = true;
    Timer m_timer;
    bool m_audioWanted;
    std::unique_ptr<audio::StreamQueue> m_sound;
    int m_audioRate = 0;
    std::vector<int16_t> m_samples;
};

}  // namespace Theora
