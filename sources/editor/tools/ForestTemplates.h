/** @file ForestTemplates.h Forests planted in one click: groups of tree positions with a weighted choice of tree kinds. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/maths/Vector.h"

class TiXmlElement;

/**
 * One forest: where its trees stand relative to the placing point, and which tree types they
 * take. The type table maps a cumulative probability (ascending) to a tree type; a drawn number
 * in [0, 1) takes the first entry above it.
 */
struct TreeTemplate {
    std::string name;
    std::string shadow = "sh_tree.tga";
    uint16_t count = 0;
    std::vector<Vector3> positions;
    std::map<float, uint16_t> types;

    /// Reads the forest from its element; false (with an ERROR naming what is missing) when it cannot be used.
    bool LoadFromXml(const TiXmlElement* forest);
    /// A tree type drawn from the game's random table; `fallback` when the table gives none.
    uint16_t drawType(uint16_t fallback) const;
};

/**
 * The forests of one template file ("All" holding "Forest" elements), in file order.
 *
 * Each load starts from empty; a forest that cannot be read stops the file there (those before it
 * stay). The tree place radius is taken from `ed_treeRadius` at each load.
 *
 * Owns: the forests. Lifetime: the editor level's, which loads it once at its construction.
 */
class CTreeTemplate {
public:
    static constexpr const char* kDefaultFile = "Data\\Editor\\ForestTemplates.xml";

    /// Loads the file when a name is given (an ERROR when that fails).
    explicit CTreeTemplate(const std::string& fileName = std::string());
    ~CTreeTemplate();

    bool LoadFromXml(const std::string& fileName);
    /// The same from the file's text; `fileName` names it in the log.
    bool LoadFromXmlText(const std::string& text, const std::string& fileName);
    /// The first forest of that exact name; null for an empty name or none.
    const TreeTemplate* findForest(const std::string& name) const;

    const std::vector<TreeTemplate>& forests() const { return m_forests; }
    const std::vector<std::string>& names() const { return m_names; }
    bool isLoaded() const { return m_loaded; }
    uint16_t placeRadius() const { return m_placeRadius; }

private:
    bool loadDocument(const TiXmlElement* all, const std::string& fileName);

    uint16_t m_placeRadius = 0;
    std::vector<TreeTemplate> m_forests;
    std::vector<std::string> m_names;
    bool m_loaded = false;
};

/// Blank-separated integers as 16-bit numbers: every single blank splits, a piece that is no number is 0, at most 1000 pieces.
std::vector<uint16_t> SplitTreeNumbers(const std::string& text);
