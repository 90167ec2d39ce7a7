/** @file MaterialSerializer.h The reader of material scripts (".mat"): one keyword table per block kind. */
#pragma once

#include <map>
#include <string>

#include "core/io/DataChunk.h"

namespace gui_elements {

class Material;
class Pass;
class Technique;
class TextureUnit;

/// A script that cannot be read on: a block keyword without its "{", or a block left open.
struct MaterialScriptError {
    int line = 0;
    std::string reason;
};

/** Where the reader stands: the block kind and the objects being filled. */
struct MaterialScriptContext {
    enum Section { NONE, MATERIAL, TECHNIQUE, PASS, TEXTURE_UNIT, TEXTURE_SOURCE };
    Section section = NONE;
    Material* material = nullptr;
    Technique* technique = nullptr;
    Pass* pass = nullptr;
    TextureUnit* textureUnit = nullptr;
    bool expectBlock = false;
    int line = 0;
    std::string fileName;
};

/**
 * Reads material scripts line by line. A keyword line fills a field of the current material,
 * technique, pass or texture unit; keywords are exact and case-sensitive, unknown ones and
 * lines a handler cannot use are ignored. Materials go to the material manager.
 */
class MaterialSerializer {
public:
    /// Answers whether the next line must open a block.
    using Handler = bool (*)(const std::string& args, MaterialScriptContext& context);

    MaterialSerializer();
    /// Reads the whole text; throws MaterialScriptError on a missing "{" or an unclosed block
    /// (materials completed before stay registered).
    void parseScript(DataChunk& chunk, const std::string& fileName);

private:
    void parseScriptLine(const std::string& line);
    void invokeParser(const std::string& line, const std::map<std::string, Handler>& table);

    MaterialScriptContext m_context;
    std::map<std::string, Handler> m_rootTable, m_materialTable, m_techniqueTable, m_passTable, m_unitTable;
};

}  // namespace gui_elements
