/** @file RecordFields.cpp Packing a record's fields into a chunk and reading them back from it or from keys. */
#include "StrategicLevel/map/files/RecordFields.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"
#include "platform/Text.h"

RecordFields& RecordFields::push(const char* key, Kind kind, void* value)
{
    m_fields.push_back({key, kind, value});
    return *this;
}

RecordFields& RecordFields::add(const char* key, int& value) { return push(key, Int, &value); }
RecordFields& RecordFields::add(const char* key, float& value) { return push(key, Float, &value); }
RecordFields& RecordFields::add(const char* key, bool& value) { return push(key, Flag, &value); }
RecordFields& RecordFields::add(const char* key, std::string& value) { return push(key, Text, &value); }
RecordFields& RecordFields::add(const char* key, std::wstring& value) { return push(key, Wide, &value); }

Attr::DataChunkPtr RecordFields::pack() const
{
    NetDataChunk chunk;
    uint8_t* at = chunk.begin();
    for (const Field& f : m_fields) {
        if (f.kind == Text) {
            at = chunk.writeString(at, *static_cast<const std::string*>(f.value));
        } else if (f.kind == Wide) {
            const std::u16string units = plat::wideToUtf16(*static_cast<const std::wstring*>(f.value));
            const uint16_t count = uint16_t(units.size() & 0xFFFF);
            const uint8_t head[2] = {uint8_t(count & 0xFF), uint8_t(count >> 8)};
            at = chunk.write(at, head, 2);
            for (uint16_t i = 0; i < count; ++i) {
                const uint8_t unit[2] = {uint8_t(units[i] & 0xFF), uint8_t(units[i] >> 8)};
                at = chunk.write(at, unit, 2);
            }
        } else if (f.kind == Flag) {
            const uint8_t flag = *static_cast<const bool*>(f.value) ? 1 : 0;
            at = chunk.write(at, &flag, 1);
        } else {
            at = chunk.write(at, f.value, 4);
        }
    }
    auto* bytes = new OCC::DataChunk(int(chunk.getStoredSize()));
    chunk.store(bytes->data());
    return Attr::DataChunkPtr(bytes);
}

int RecordFields::unpack(const Attr::DataChunkPtr& bytes)
{
    NetDataChunk chunk;
    if (!bytes || bytes->size() < int(NetDataChunk::HEADER_SIZE) || !chunk.load(bytes->data(), bytes->data() + bytes->size()))
        return -1;
    const uint8_t* at = chunk.begin();
    const uint8_t* end = chunk.begin() + chunk.length;
    int read = 0;
    for (const Field& f : m_fields) {
        const bool text = f.kind == Text || f.kind == Wide;
        const uint16_t count = text && end - at >= 2 ? uint16_t(at[0] | at[1] << 8) : 0;
        const ptrdiff_t size = f.kind == Flag ? 1 : f.kind == Text ? 2 + ptrdiff_t(count) : f.kind == Wide ? 2 + 2 * ptrdiff_t(count) : 4;
        if (end - at < size) break;
        if (f.kind == Text) {
            static_cast<std::string*>(f.value)->assign(reinterpret_cast<const char*>(at + 2), count);
        } else if (f.kind == Wide) {
            std::u16string units(count, u'\0');
            for (uint16_t i = 0; i < count; ++i) units[i] = char16_t(at[2 + 2 * i] | at[3 + 2 * i] << 8);
            *static_cast<std::wstring*>(f.value) = plat::utf16ToWide(units);
        } else if (f.kind == Flag) {
            *static_cast<bool*>(f.value) = *at != 0;
        } else {
            std::memcpy(f.value, at, 4);
        }
        at += size;
        ++read;
    }
    return read;
}

std::vector<const char*> RecordFields::readKeyed(const AttrHolder& node)
{
    std::vector<const char*> missing;
    const int types[] = {Attr::TYPE_INTEGER, Attr::TYPE_FLOAT, Attr::TYPE_BOOLEAN, Attr::TYPE_STRING, Attr::TYPE_WIDESTRING};
    for (const Field& f : m_fields) {
        if (!f.key) continue;
        const Attr::AttributePtr& child = node ? node.getAttribute(f.key) : Attr::AttributePtr();
        if (!child || child->getType() != types[f.kind]) {
            missing.push_back(f.key);
            continue;
        }
        if (f.kind == Int) *static_cast<int*>(f.value) = node.getIntAttribute(f.key, false)->getValue();
        if (f.kind == Float) *static_cast<float*>(f.value) = float(node.getFloatAttribute(f.key, false)->getValue());
        if (f.kind == Flag) *static_cast<bool*>(f.value) = node.getBoolAttribute(f.key, false)->getValue();
        if (f.kind == Text) *static_cast<std::string*>(f.value) = node.getStringAttribute(f.key, false)->getValue();
        if (f.kind == Wide) *static_cast<std::wstring*>(f.value) = node.getWideStringAttribute(f.key, false)->getValue();
    }
    return missing;
}

void RecordFields::writeKeyed(const AttrHolder& node) const
{
    for (const Field& f : m_fields) {
        if (!f.key) continue;
        if (f.kind == Int) node.getIntAttribute(f.key, true)->setValue(*static_cast<const int*>(f.value));
        if (f.kind == Float) node.getFloatAttribute(f.key, true)->setValue(*static_cast<const float*>(f.value));
        if (f.kind == Flag) node.getBoolAttribute(f.key, true)->setValue(*static_cast<const bool*>(f.value));
        if (f.kind == Text) node.getStringAttribute(f.key, true)->setValue(*static_cast<const std::string*>(f.value));
        if (f.kind == Wide) node.getWideStringAttribute(f.key, true)->setValue(*static_cast<const std::wstring*>(f.value));
    }
}

const char* RecordFields::notFinite() const
{
    for (const Field& f : m_fields)
        if (f.kind == Float && !std::isfinite(*static_cast<const float*>(f.value))) return f.key ? f.key : "";
    return nullptr;
}
