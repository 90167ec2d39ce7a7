/** @file RenderTestSupport.h A recording device, in-memory effect files and a log watcher for the renderer tests. */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gfx/EffectNullDevice.h"
#include "render/draw/BufferPool.h"
#include "render/draw/DrawQueue.h"
#include "render/effects/EffectFile.h"
#include "render/effects/EffectSystem.h"
#include "render/device/RenderLog.h"
#include "render/effects/Technique.h"

namespace rendtest {

/** Records buffer, declaration, draw and program calls as short text lines. */
class RecordingDevice : public rend::DrawDevice, public gfx::EffectNullDevice {
public:
    /// serial: the buffer's creation number, so a re-made buffer is told from the one it replaces
    /// (a freed buffer's address may well be handed out again).
    struct Buffer { std::vector<unsigned char> bytes; bool dynamic = false; bool index = false; int serial = 0; };
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Buffer>> buffers;
    int declarations = 0;
    bool record = true;
    bool failCreate = false;
    bool instancing = true;
    uint32_t lastLockFlags = 0;
    uint32_t lastLockOffset = 0;

    void note(const std::string& s) { if (record) calls.push_back(s); }

    void* createVertexBuffer(uint32_t bytes, bool dynamic) override
    {
        if (failCreate) return nullptr;
        buffers.push_back(std::make_unique<Buffer>());
        buffers.back()->bytes.resize(bytes);
        buffers.back()->dynamic = dynamic;
        buffers.back()->serial = static_cast<int>(buffers.size());
        return buffers.back().get();
    }
    void* createIndexBuffer(uint32_t bytes) override
    {
        void* b = createVertexBuffer(bytes, false);
        if (b) static_cast<Buffer*>(b)->index = true;
        return b;
    }
    void releaseBuffer(void* b) override
    {
        for (auto& p : buffers)
            if (p.get() == b) p.reset();
    }
    void* lockBuffer(void* b, uint32_t offset, uint32_t bytes, uint32_t flags) override
    {
        lastLockFlags = flags;
        lastLockOffset = offset;
        auto* buf = static_cast<Buffer*>(b);
        if (offset + bytes > buf->bytes.size()) return nullptr;
        return buf->bytes.data() + offset;
    }
    bool unlockBuffer(void*) override { return true; }
    void* createVertexDeclaration(const rend::DeclElement*, int) override { return reinterpret_cast<void*>(static_cast<uintptr_t>(++declarations)); }
    void releaseVertexDeclaration(void*) override {}
    void setVertexDeclaration(void*) override {}
    void setStreamSource(uint32_t stream, void*, uint32_t offset, uint32_t stride) override
    {
        note("stream " + std::to_string(stream) + " @" + std::to_string(offset / (stride ? stride : 1)));
    }
    void setStreamSourceFreq(uint32_t stream, uint32_t setting) override
    {
        note("freq " + std::to_string(stream) + " " + (setting & rend::kStreamIndexedData ? "indexed " : setting & rend::kStreamInstanceData ? "instance " : "") +
             std::to_string(setting & 0xFFFFFFu));
    }
    void setIndices(void*) override {}
    void drawIndexedPrimitive(uint32_t type, int32_t, uint32_t, uint32_t, uint32_t start, uint32_t prims) override
    {
        note("dip " + std::to_string(type) + " start " + std::to_string(start) + " prims " + std::to_string(prims) + " " + label());
    }
    void drawPrimitive(uint32_t type, uint32_t start, uint32_t prims) override
    {
        note("dp " + std::to_string(type) + " start " + std::to_string(start) + " prims " + std::to_string(prims) + " " + label());
    }
    bool instancingSupported() const override { return instancing; }
    std::string label() const
    {
        auto it = programs.find(currentProgram);
        return it == programs.end() ? std::string("no program") : it->second.label;
    }
    /** The draw and frequency lines only. */
    std::vector<std::string> draws() const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("dip", 0) == 0 || c.rfind("dp", 0) == 0 || c.rfind("freq", 0) == 0) out.push_back(c);
        return out;
    }
    int drawCalls() const
    {
        int n = 0;
        for (const auto& c : calls)
            if (c.rfind("dip", 0) == 0 || c.rfind("dp", 0) == 0) ++n;
        return n;
    }
};

/** Links every program except those of the named techniques, which then do not validate. */
struct PickyEffectDevice : gfx::EffectNullDevice {
    std::vector<std::string> broken;  ///< "Effect/Technique" prefixes, e.g. "Common.fx/AddGlow2"
    uint32_t createProgram(const std::string& label, const std::string& vs, const std::string& fs, std::string& log) override
    {
        for (const auto& b : broken)
            if (label.rfind(b + "/", 0) == 0) return 0;
        return EffectNullDevice::createProgram(label, vs, fs, log);
    }
};

/** Effect files held in memory, answering the renderer's file reader. */
struct MemoryFiles {
    std::map<std::string, std::string> files;
    void install()
    {
        rend::Effect::setFileReader([this](const std::string& name, std::string& out) {
            auto it = files.find(name);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        });
    }
};

/** Keeps the ERROR and WARNING texts written while it lives. */
struct LogWatch {
    std::vector<std::string> errors, warnings, messages;
    LogWatch()
    {
        rend::setLogWatcher([this](const char* level, const std::string& text) {
            std::string l = level;
            (l == "ERROR" ? errors : l == "WARNING" ? warnings : messages).push_back(text);
        });
    }
    ~LogWatch() { rend::setLogWatcher(nullptr); }
    bool errorContains(const std::string& s) const
    {
        for (const auto& e : errors)
            if (e.find(s) != std::string::npos) return true;
        return false;
    }
};

/** A renderer set up over a recording device, torn down again at the end of a test. */
struct RenderFixture {
    RecordingDevice device;
    MemoryFiles files;
    RenderFixture()
    {
        rend::DrawDevice::setCurrent(&device);
        rend::Technique::setDevice(&device);
        rend::Technique::createPool();
        rend::VertexPool::init();
        files.install();
        rend::compileRetryFlag() = true;  // compiles fail at once: no retry in tests
    }
    ~RenderFixture()
    {
        rend::EffectSystem::shutdown();
        rend::DrawQueue::instancingEnabled() = true;
        rend::GlobalDefines::clear();
    }
};

} // namespace rendtest
