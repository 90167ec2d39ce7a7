/** @file CopyBuffer.h The editor's copy buffer: copied trees, misc objects and houses, and its ".buf" file. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/maths/Vector.h"

#include <tinyxml.h>

class TLBaseObject;

/**
 * What Ctrl+C copied: one record per copied tree, misc object or house, in copy order, each the
 * object's own map-file element ("Tree", "Misc", "House") with its position made relative to the
 * cursor at copying time and its height the buffer's (kBufferHeight). A paste makes the objects
 * anew from these records through the map's own readers, so a pasted object is exactly what a map
 * file holding it would give.
 *
 * File (".buf"): an XML declaration and the root "All" holding "Map" (the map copied from, a
 * string value) and up to three groups "Trees", "Miscs", "Houses", each made only when the buffer
 * holds such an object, in the order the first object of each kind stands in the buffer.
 *
 * Reading trusts nothing: a file that is not XML or has no root "All" leaves the buffer empty
 * (ERROR); a record of an unknown type, with a position that is no finite number, or of an
 * unknown kind is left out (WARNING naming it) and the others are kept.
 *
 * Owns: the records.
 */
class CopyBuffer {
public:
    enum Kind { KIND_TREE = 0, KIND_MISC = 1, KIND_HOUSE = 2 };
    static constexpr float kBufferHeight = -10000.0f;

    struct Record {
        Kind kind;
        std::unique_ptr<TiXmlElement> element;  ///< the object's element, its position relative
        Vector3 offset() const;                  ///< the relative position
    };

    CopyBuffer();
    ~CopyBuffer();
    CopyBuffer(const CopyBuffer&) = delete;
    CopyBuffer& operator=(const CopyBuffer&) = delete;

    /// Adds a copy of the object (a tree, misc object or house) placed relative to `origin`; false for another kind.
    bool add(TLBaseObject& object, const Vector3& origin);
    void clear() { records.clear(); }
    bool empty() const { return records.empty(); }
    size_t size() const { return records.size(); }
    const std::vector<Record>& getRecords() const { return records; }

    /// The file's text; `mapName` names the map copied from.
    std::string writeText(const std::string& mapName) const;
    /**
     * Replaces the records by the text's (`source` names the file in messages); false, the buffer
     * empty, when the text is no buffer. `mapName` is the map being edited: a buffer of another map
     * is taken with a WARNING.
     */
    bool readText(const std::string& text, const std::string& source, const std::string& mapName);

    /// Whether the record's type exists in the running map's managers (tree types, misc types, house types).
    static bool knownType(Kind kind, const TiXmlElement& element, std::string& why);

private:
    std::vector<Record> records;
};
