/** @file RecordFields.h The fields of a saved record, listed once and walked by both its save and its load. */
#pragma once

#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"  // the chunks handed in and out are released where they are used

/**
 * A saved record's fields in their stored order: each with the key the older keyed form of saves gives it and the
 * place its value lives. The record's save packs them one after another (an int or a float in 4 bytes, a flag in 1,
 * a text as a 16-bit count and its bytes, a wide text as a 16-bit count and its UTF-16 units) into a NetDataChunk; its load reads them back from the same list, so a
 * field is named in one place and the two can never drift apart. Append new fields at the end: saves hold the order.
 *
 * A list points at the fields of one object and lives on the stack of the save or load that walks it.
 */
class RecordFields {
public:
    /// A field without a key is in the packed form only.
    RecordFields& add(const char* key, int& value);
    RecordFields& add(const char* key, float& value);
    RecordFields& add(const char* key, bool& value);
    RecordFields& add(const char* key, std::string& value);
    RecordFields& add(const char* key, std::wstring& value);

    /// The packed form of the fields, in the order added. A field that would not fit the chunk whole is left out,
    /// and so is every field after it: a reader takes them by position.
    Attr::DataChunkPtr pack() const;
    /// Reads the fields from their packed form, in order, up to the first one the bytes do not hold whole; the rest
    /// keep their values. Returns how many were read, or -1 (nothing read) when the bytes are no whole chunk.
    int unpack(const Attr::DataChunkPtr& bytes);
    /// The last unpack stopped inside a field: bytes were left that make no whole field. A record that simply ends
    /// before its later fields (as an older build wrote it) is not cut inside one.
    bool cutInsideAField() const { return m_cutInside; }
    /// The keyed form: each field whose key is there with the field's type takes its value. Returns the keys of the
    /// fields it did not find, whose values stay.
    std::vector<const char*> readKeyed(const AttrHolder& node);
    /// Writes each field that has a key as a child of node of the field's type.
    void writeKeyed(const AttrHolder& node) const;
    /// The key of the first float field that holds no finite number (or "" when it has no key), null when none.
    const char* notFinite() const;

    size_t size() const { return m_fields.size(); }
    const char* key(size_t index) const { return m_fields[index].key; }

private:
    enum Kind { Int, Float, Flag, Text, Wide };
    struct Field {
        const char* key;
        Kind kind;
        void* value;
    };
    RecordFields& push(const char* key, Kind kind, void* value);
    std::vector<Field> m_fields;
    bool m_cutInside = false;
};
