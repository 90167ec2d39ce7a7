/** @file RecordFields.cpp Packing a record's fields into a chunk and reading them back from it or from keys. */
#include "StrategicLevel/map/files/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"
#include "platform/Text.h"

// Keeps a list of typed pointers to one record's values and walks it for each form of saving and
// loading. The add overloads pick the kind from the argument's type, and the other methods cast
// the untyped pointer back by that kind, so the two must agree. The packed form relies on the
// order of the list, the keyed form on the keys. The values are not copied, so the record must
// outlive the list.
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
        // A field's bytes: its count first for a text, then the value.
        std::vector<uint8_t> bytes;
        // Starts the field with its count, low byte first, and returns the count capped at 65535,
        // so that the number stored and the units copied agree. A count of 300 gives the bytes 44
        // and 1.
        const auto counted = [&bytes](size_t count, size_t unitBytes) {
            const uint16_t n = uint16_t(std::min<size_t>(count, 0xFFFF));
            bytes = {uint8_t(n & 0xFF), uint8_t(n >> 8)};
            bytes.reserve(2 + size_t(n) * unitBytes);
            return n;
        };
        if (f.kind == Text) {
            const std::string& text = *static_cast<const std::string*>(f.value);
            const uint16_t n = counted(text.size(), 1);
            bytes.insert(bytes.end(), text.begin(), text.begin() + n);
        } else if (f.kind == Wide) {
            // The count is taken after the conversion: a character outside the basic plane makes
            // two UTF-16 units, and the size of wchar_t differs between platforms.
            const std::u16string units = plat::wideToUtf16(*static_cast<const std::wstring*>(f.value));
            const uint16_t n = counted(units.size(), 2);
            for (uint16_t i = 0; i < n; ++i) bytes.insert(bytes.end(), {uint8_t(units[i] & 0xFF), uint8_t(units[i] >> 8)});
        } else if (f.kind == Flag) {
            bytes = {uint8_t(*static_cast<const bool*>(f.value) ? 1 : 0)};
        } else {
            bytes.resize(4);
            std::memcpy(bytes.data(), f.value, 4);
        }
        // The field was built whole in bytes first, so its full size is known here and no part of
        // it is written when it does not fit.
        if (size_t(at - chunk.begin()) + bytes.size() > NetDataChunk::DATA_SIZE) break;
        at = chunk.write(at, bytes.data(), uint32_t(bytes.size()));
    }
    auto* packed = new OCC::DataChunk(int(chunk.getStoredSize()));
    chunk.store(packed->data());
    return Attr::DataChunkPtr(packed);
}

int RecordFields::unpack(const Attr::DataChunkPtr& bytes)
{
    // Cleared before the early return, so that a refused chunk does not report the cut of an
    // earlier call.
    m_cutInside = false;
    NetDataChunk chunk;
    if (!bytes || bytes->size() < int(NetDataChunk::HEADER_SIZE) || !chunk.load(bytes->data(), bytes->data() + bytes->size()))
        return -1;
    const uint8_t* at = chunk.begin();
    const uint8_t* end = chunk.begin() + chunk.length;
    int read = 0;
    for (const Field& f : m_fields) {
        const bool text = f.kind == Text || f.kind == Wide;
        // With fewer than two bytes left the count cannot be read and stays 0. The size then comes
        // out as 2, and the length test below stops the loop.
        const uint16_t count = text && end - at >= 2 ? uint16_t(at[0] | at[1] << 8) : 0;
        // These sizes must match what pack writes for each kind. A wide text of 3 units takes 2 +
        // 6 = 8 bytes.
        const ptrdiff_t size = f.kind == Flag ? 1 : f.kind == Text ? 2 + ptrdiff_t(count) : f.kind == Wide ? 2 + 2 * ptrdiff_t(count) : 4;
        if (end - at < size) {
            // Tells a record that ends between fields from one that ends within a field. For two
            // ints, 4 bytes read one field and leave this false; 6 bytes also read one but leave 2
            // over, so it becomes true.
            m_cutInside = at < end;
            break;
        }
        if (f.kind == Text) {
            static_cast<std::string*>(f.value)->assign(reinterpret_cast<const char*>(at + 2), count);
        } else if (f.kind == Wide) {
            std::u16string units(count, u'\0');
            // Each unit is put together from its two bytes, low byte first as pack wrote them,
            // which works for any machine byte order and alignment.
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
    // Indexed by Kind, so the order must follow the enum; a new kind needs its entry at the same
    // place.
    const int types[] = {Attr::TYPE_INTEGER, Attr::TYPE_FLOAT, Attr::TYPE_BOOLEAN, Attr::TYPE_STRING, Attr::TYPE_WIDESTRING};
    for (const Field& f : m_fields) {
        if (!f.key) continue;
        const Attr::AttributePtr& child = node ? node.getAttribute(f.key) : Attr::AttributePtr();
        // The type must match exactly: an integer child does not fill a float field but is
        // reported as missing. This test also lets the getters below be used without a null check.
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
    // Stops at the first bad float in list order, so later ones are not reported.
    for (const Field& f : m_fields)
        if (f.kind == Float && !std::isfinite(*static_cast<const float*>(f.value))) return f.key ? f.key : "";
    return nullptr;
}
