/** @file ForestTemplates.cpp The forest template file read, and tree types drawn from a forest's weights. */
#include "editor/tools/ForestTemplates.h"

#include <tinyxml.h>

#include "core/attr/XmlValues.h"
#include "core/maths/RandomTable.h"
#include "core/attr/XmlParsing.h"
#include "editor/EditorLog.h"
#include "frontend/FrontEndCVars.h"
#include "platform/Files.h"

namespace {

/// A position the file does not give reads as this, and counts as missing.
const Vector3 kMissingPosition(77777.77f, 77777.77f, 77777.77f);
/// No list of tree numbers is read beyond this many pieces.
constexpr size_t kMaxPieces = 1000;

// Logs the text as an ERROR and returns false in every case, so a loader can report and leave in
// one statement.
bool fail(const std::string& text)
{
    editorLog("ERROR", text);
    return false;
}

}  // namespace

// Cuts at each single blank, so a doubled or trailing blank adds a 0: "3  5" gives 3, 0, 5. Even
// an empty text yields one piece, so the result holds at least one number.
std::vector<uint16_t> SplitTreeNumbers(const std::string& text)
{
    std::vector<uint16_t> values;
    size_t start = 0;
    while (values.size() < kMaxPieces) {
        const size_t blank = text.find(' ', start);
        const std::string piece = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        // The cast keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
        values.push_back(uint16_t(StringToLong(piece)));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return values;
}

// Fields are filled in file order, and a failure returns at once with whatever was read so far. A
// forest that returned false is therefore half filled; loadDocument drops it instead of storing
// it.
bool TreeTemplate::LoadFromXml(const TiXmlElement* forest)
{
    name.clear();
    positions.clear();
    types.clear();
    count = 0;
    name = LoadStringFromXml(forest, "Name", "");
    if (name.empty()) return fail("Cannot find tag <Name> in TreeTemplate::LoadFromXml");
    shadow = LoadStringFromXml(forest, "Shadow", "sh_tree.tga");
    count = uint16_t(LoadLongFromXml(forest, "CountTrees", 0));
    if (count == 0) return fail("Cannot find tag <CountTrees> in TreeTemplate::LoadFromXml");
    // Tags are numbered from 1, so a count of 3 needs PositionTree1 to PositionTree3, and one gap
    // rejects the forest. The int counter can pass the largest 16-bit count, which lets the loop
    // end.
    for (int k = 1; k <= count; ++k) {
        const std::string tag = "PositionTree" + std::to_string(k);
        const Vector3 p = LoadVectorFromXml(forest, tag, kMissingPosition);
        if (p.x == kMissingPosition.x && p.y == kMissingPosition.y && p.z == kMissingPosition.z)
            return fail("Cannot find in TreeTemplate::LoadFromXml tag " + tag);
        positions.push_back(p);
    }
    const std::string typeText = LoadStringFromXml(forest, "TypesTrees", "");
    if (typeText.empty()) return fail("Cannot find tag <TypesTrees> in TreeTemplate::LoadFromXml");
    const std::vector<uint16_t> kinds = SplitTreeNumbers(typeText);
    if (kinds.empty()) return fail("Cannot convert string in vector<WORD> in TreeTemplate::LoadFromXml for TypesTrees");
    const std::string weightText = LoadStringFromXml(forest, "ProbabilityTrees", "");
    if (weightText.empty()) return fail("Cannot find tag <ProbabilityTrees> in TreeTemplate::LoadFromXml");
    const std::vector<uint16_t> weights = SplitTreeNumbers(weightText);
    if (weights.empty()) return fail("Cannot convert string in vector<WORD> in TreeTemplate::LoadFromXml for ProbabilityTrees");
    // Lists of different lengths still load the forest, but its type table stays empty, so
    // drawType answers with its fallback for every tree.
    if (kinds.size() != weights.size()) return true;
    // The sum is taken whole: in 16 bits weights adding up to 65536 would divide by nothing.
    uint32_t sum = 0;
    for (uint16_t w : weights) sum += w;
    if (sum == 0) {
        editorLog("WARNING", "TreeTemplate::LoadFromXml: the forest \"" + name +
                                 "\" gives every tree kind the weight 0; its trees take the default kind");
        return true;
    }
    // Running shares become the keys: kinds 4, 7, 9 with weights 1, 1, 2 sum to 4 and give 0.25 to
    // 4, 0.5 to 7 and 1.0 to 9.
    float cumulative = 0.0f;
    for (size_t i = 0; i < kinds.size(); ++i) {
        cumulative += float(weights[i]) / float(sum);
        types[cumulative] = kinds[i];
    }
    return true;
}

uint16_t TreeTemplate::drawType(uint16_t fallback) const
{
    const float r = RandomTable::nextFloat();
    const auto above = types.upper_bound(r);
    return above == types.end() ? fallback : above->second;
}

// A failed load is logged and not thrown, so the object exists either way and callers have to ask
// isLoaded. Without a name nothing is read and the forest list is empty.
CTreeTemplate::CTreeTemplate(const std::string& fileName)
{
    if (!fileName.empty() && !LoadFromXml(fileName))
        editorLog("ERROR", "Cannot load xml file for tree template in CTreeTemplate::CTreeTemplate: " + fileName);
}

CTreeTemplate::~CTreeTemplate() = default;

bool CTreeTemplate::LoadFromXml(const std::string& fileName)
{
    std::string text;
    if (!plat::readFile(plat::nativePath(fileName), text)) {
        m_forests.clear();
        m_names.clear();
        return fail("Cannot load xml file for tree template in CTreeTemplate::LoadFromXml: " + fileName);
    }
    return LoadFromXmlText(text, fileName);
}

// Replaces all forests, so pointers obtained earlier from findForest must not be used after this
// call.
bool CTreeTemplate::LoadFromXmlText(const std::string& text, const std::string& fileName)
{
    m_forests.clear();
    m_names.clear();
    m_loaded = false;
    const long radius = frontendvars::ed_treeRadius ? frontendvars::ed_treeRadius->getInt() : 10;
    m_placeRadius = uint16_t(radius);
    if (m_placeRadius == 0) return fail("Cannot load TreePlaceRadius in CTreeTemplate::LoadFromXml: " + fileName);
    TiXmlDocument document;
    if (!core::parseXml(document, text.c_str(), nullptr))
        return fail("Cannot load xml file for tree template in CTreeTemplate::LoadFromXml: " + fileName);
    // The elements belong to the local document, which dies on return; each forest keeps its own
    // strings and numbers, not element pointers.
    return loadDocument(document.FirstChildElement("All"), fileName);
}

// The loaded flag is set only after the last forest succeeds: if the third is bad, two stay in the
// lists and the flag remains false. An "All" element without forests counts as loaded.
bool CTreeTemplate::loadDocument(const TiXmlElement* all, const std::string& fileName)
{
    if (!all) return fail("Cannot find <All> node In Xml file with tree template: " + fileName);
    for (const TiXmlElement* node = all->FirstChildElement("Forest"); node; node = node->NextSiblingElement("Forest")) {
        TreeTemplate forest;
        if (!forest.LoadFromXml(node)) return fail("Cannot LoadFromXml(ForestNode) for forest in Xml file with tree template: " + fileName);
        // The name is copied before the forest is moved away, since a moved-from string has no
        // dependable content. Both lists keep the same indices.
        m_names.push_back(forest.name);
        m_forests.push_back(std::move(forest));
    }
    m_loaded = true;
    return true;
}

// The result points into the forest vector and lasts until the next load or the end of this
// object. With equal names the later forest can't be reached here, though names() lists both.
const TreeTemplate* CTreeTemplate::findForest(const std::string& name) const
{
    if (name.empty()) return nullptr;
    for (const TreeTemplate& forest : m_forests)
        if (forest.name == name) return &forest;
    return nullptr;
}
