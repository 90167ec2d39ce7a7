/** @file CommandTreeFuzz.cpp Loading saved command trees from arbitrary attribute trees. */
#include "engine/command/CommandSave.h"

#include "core/io/DataChunk.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

/**
 * The node form the bytes are read as:
 *   node   = type (1 byte, 0..6), name (1 byte count, bytes), value
 *   value  = binary: 1 byte count, bytes | boolean: 1 byte | integer: 4 bytes little-endian
 *          | string: 1 byte count, bytes | object: 1 byte child count, nodes | other types: nothing
 * Reading stops at the end of the bytes; what was read so far stays in the tree.
 */
struct Reader {
    const uint8_t* at;
    const uint8_t* end;

    bool byte(uint8_t& out)
    {
        if (at >= end)
            return false;
        out = *at++;
        return true;
    }
    bool text(std::string& out)
    {
        uint8_t count = 0;
        if (!byte(count) || size_t(end - at) < count)
            return false;
        out.assign(reinterpret_cast<const char*>(at), count);
        at += count;
        return true;
    }

    void children(const AttrHolder& object, int depth)
    {
        uint8_t count = 0;
        if (!byte(count))
            return;
        for (int i = 0; i < count; ++i)
            if (!node(object, depth))
                return;
    }

    bool node(const AttrHolder& parent, int depth)
    {
        uint8_t type = 0;
        std::string name;
        if (depth > 300 || !byte(type) || !text(name))
            return false;
        Attr::AttributePtr attr = Attr::createAttribute(type % Attr::TYPE_COUNT, name);
        parent.addAttribute(attr);
        switch (attr->getType()) {
        case Attr::TYPE_BINARY: {
            std::string bytes;
            if (!text(bytes))
                return false;
            auto* chunk = new OCC::DataChunk(int(bytes.size()));
            if (!bytes.empty())
                std::memcpy(chunk->data(), bytes.data(), bytes.size());
            OCC::SmartPtr<Attr::BinaryAttribute>::staticCast(attr)->setValue(Attr::DataChunkPtr(chunk));
            return true;
        }
        case Attr::TYPE_BOOLEAN: {
            uint8_t b = 0;
            if (!byte(b))
                return false;
            OCC::SmartPtr<Attr::BoolAttribute>::staticCast(attr)->setValue(b != 0);
            return true;
        }
        case Attr::TYPE_INTEGER: {
            if (end - at < 4)
                return false;
            const uint32_t v = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
            at += 4;
            OCC::SmartPtr<Attr::IntAttribute>::staticCast(attr)->setValue(int32_t(v));
            return true;
        }
        case Attr::TYPE_STRING: {
            std::string value;
            if (!text(value))
                return false;
            OCC::SmartPtr<Attr::StringAttribute>::staticCast(attr)->setValue(value);
            return true;
        }
        case Attr::TYPE_OBJECT:
            children(AttrHolder::fromAttribute(attr), depth + 1);
            return true;
        default:
            return true;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AttrHolder root = AttrHolder::createObject("root");
    Reader reader{data, data + size};
    reader.children(root, 0);
    AbstractCmdQueue queue;
    if (LoadCommandTree(root, queue)) {
        for (int step = 0; step < 64 && queue.update(); ++step) {
        }
        AttrHolder again = AttrHolder::createObject("again");
        queue.save(again);
    }
    return 0;
}
