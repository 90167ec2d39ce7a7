/** @file MaterialSerializer.cpp Material script reading: the block state machine and the keyword handlers. */
#include "gui/drawing/MaterialSerializer.h"

#include <vector>

#include "core/attr/XmlValues.h"
#include "core/text/StringUtils.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/ScriptFiles.h"

namespace gui_elements {

namespace {

using Ctx = MaterialScriptContext;
using Words = std::vector<std::string>;

// The result always holds at least one word: empty arguments become a single empty string. This is
// why handlers may read words(...)[0] without checking the size; a bare keyword then compares as
// "" and matches none of the fixed words.
Words words(const std::string& args)
{
    Words w = SplitString(args, " \t");
    if (w.empty()) w.emplace_back();
    return w;
}


float real(const std::string& word) { return static_cast<float>(StringToFloat(word)); }

// On a miss, value keeps what it held. Callers depend on that: parseDepthFunc passes the pass
// field itself and operation passes its default, while callers with uninitialised locals must test
// the result before reading them. The match is exact, including case.
template <size_t N>
bool lookUp(const std::pair<const char*, uint32_t> (&table)[N], const std::string& name, uint32_t& value)
{
    for (const auto& [key, v] : table)
        if (name == key) {
            value = v;
            return true;
        }
    return false;
}

// Shared by scene_blend and colour_op_multipass_fallback, so a name added here becomes valid for
// both. Arguments pass through lowerScriptWord before the lookup, so keys stay in lower case.
const std::pair<const char*, uint32_t> kBlendFactors[] = {
    {"one", d3dv::BLEND_ONE}, {"zero", d3dv::BLEND_ZERO}, {"dest_colour", d3dv::BLEND_DESTCOLOR},
    {"src_colour", d3dv::BLEND_SRCCOLOR}, {"one_minus_dest_colour", d3dv::BLEND_INVDESTCOLOR},
    {"one_minus_src_colour", d3dv::BLEND_INVSRCCOLOR}, {"dest_alpha", d3dv::BLEND_DESTALPHA},
    {"src_alpha", d3dv::BLEND_SRCALPHA}, {"one_minus_dest_alpha", d3dv::BLEND_INVDESTALPHA},
    {"one_minus_src_alpha", d3dv::BLEND_INVSRCALPHA}};
// Serves both depth_func and the test of alpha_rejection.
const std::pair<const char*, uint32_t> kComparisons[] = {
    {"always_fail", d3dv::CMP_NEVER}, {"always_pass", d3dv::CMP_ALWAYS}, {"less", d3dv::CMP_LESS},
    {"less_equal", d3dv::CMP_LESSEQUAL}, {"equal", d3dv::CMP_EQUAL}, {"not_equal", d3dv::CMP_NOTEQUAL},
    {"greater_equal", d3dv::CMP_GREATEREQUAL}, {"greater", d3dv::CMP_GREATER}};
// Serves colour_op_ex and alpha_op_ex. blend_manual is the entry that makes both handlers read a
// blend factor as the fourth word.
const std::pair<const char*, uint32_t> kOperations[] = {
    {"source1", d3dv::TOP_SELECTARG1}, {"source2", d3dv::TOP_SELECTARG2}, {"modulate", d3dv::TOP_MODULATE},
    {"modulate_x2", d3dv::TOP_MODULATE2X}, {"modulate_x4", d3dv::TOP_MODULATE4X}, {"add", d3dv::TOP_ADD},
    {"add_signed", d3dv::TOP_ADDSIGNED}, {"add_smooth", d3dv::TOP_ADDSMOOTH}, {"subtract", d3dv::TOP_SUBTRACT},
    {"blend_diffuse_alpha", d3dv::TOP_BLENDDIFFUSEALPHA}, {"blend_texture_alpha", d3dv::TOP_BLENDTEXTUREALPHA},
    {"blend_current_alpha", d3dv::TOP_BLENDCURRENTALPHA}, {"blend_manual", d3dv::TOP_BLENDFACTORALPHA},
    {"dotproduct", d3dv::TOP_DOTPRODUCT3}};
// src_manual differs from the rest: choosing it makes the two "_ex" handlers expect constants
// after the three leading words.
const std::pair<const char*, uint32_t> kSources[] = {
    {"src_current", d3dv::TA_CURRENT}, {"src_texture", d3dv::TA_TEXTURE}, {"src_diffuse", d3dv::TA_DIFFUSE},
    {"src_specular", d3dv::TA_SPECULAR}, {"src_manual", d3dv::TA_TFACTOR}};

// An unknown word gives TOP_DISABLE instead of a failure. parseAlphaOpEx builds on this to
// recognise a line that switches the alpha stage off.
uint32_t operation(const std::string& word)
{
    uint32_t op = d3dv::TOP_DISABLE;
    lookUp(kOperations, word, op);
    return op;
}

// Words other than "on" and "off" leave the flag as it was. The false result is the handler answer
// "no block follows", not the flag's state, so callers can return it directly.
bool onOff(const std::string& word, bool& flag)
{
    if (word == "on") flag = true;
    else if (word == "off") flag = false;
    return false;
}

// --- top level, material, technique

bool parseMaterial(const std::string& args, Ctx& c)
{
    MaterialManager* manager = MaterialManager::instance();
    // Without a manager the section stays NONE, yet the "{" is still demanded. The body is then
    // matched against the root table, which knows neither technique nor pass, so its lines are
    // passed over and no handler meets a null pointer.
    if (!manager) return true;
    // The whole argument text is the name, with its case and inner blanks kept. The context stores
    // a plain pointer and does not own the material.
    c.material = manager->create(args).get();
    // Clears techniques the material already has, so that the block's own techniques do not pile
    // up behind them.
    c.material->removeAllTechniques();
    c.section = Ctx::MATERIAL;
    return true;
}

// The section changes before the "{" has been read; returning true makes parseScript insist on
// that brace before any further keyword. c.material is set here because this handler is reachable
// from section MATERIAL alone.
bool parseTechnique(const std::string&, Ctx& c)
{
    c.technique = c.material->createTechnique();
    c.section = Ctx::TECHNIQUE;
    return true;
}

bool parsePass(const std::string&, Ctx& c)
{
    c.pass = c.technique->createPass();
    c.section = Ctx::PASS;
    return true;
}

// --- pass

bool readColour(const std::string& args, Colour& colour)
{
    // Three words imply full alpha: "0.2 0.4 0.6" gives (0.2, 0.4, 0.6, 1), and a fourth word
    // replaces the 1. With any other count the colour is kept. False is returned on success too,
    // since it means that no block follows.
    const Words w = words(args);
    if (w.size() != 3 && w.size() != 4) return false;
    colour = Colour(real(w[0]), real(w[1]), real(w[2]), w.size() == 4 ? real(w[3]) : 1.0f);
    return false;
}

bool parseAmbient(const std::string& a, Ctx& c) { return readColour(a, c.pass->m_ambient); }
bool parseDiffuse(const std::string& a, Ctx& c) { return readColour(a, c.pass->m_diffuse); }
bool parseEmissive(const std::string& a, Ctx& c) { return readColour(a, c.pass->m_emissive); }

// The last word is the shininess, whichever form is used: "1 1 1 20" and "1 1 1 0.5 20" both store
// 20. In the five-word form the fourth word is not stored, and the alpha of m_specular stays as it
// was.
bool parseSpecular(const std::string& args, Ctx& c)
{
    const Words w = words(args);
    if (w.size() != 4 && w.size() != 5) return false;
    c.pass->m_specular.r = real(w[0]);
    c.pass->m_specular.g = real(w[1]);
    c.pass->m_specular.b = real(w[2]);
    c.pass->m_shininess = real(w.back());
    return false;
}

// One word selects a preset pair, two words name the source and destination factors. For example,
// "src_alpha one" sets BLEND_SRCALPHA and BLEND_ONE.
bool parseSceneBlend(const std::string& args, Ctx& c)
{
    const Words w = words(lowerScriptWord(args));
    if (w.size() == 1) {
        if (w[0] == "add") c.pass->setSceneBlending(d3dv::BLEND_ONE, d3dv::BLEND_ONE);
        else if (w[0] == "modulate") c.pass->setSceneBlending(d3dv::BLEND_SRCCOLOR, d3dv::BLEND_INVSRCCOLOR);
        else if (w[0] == "alpha_blend") c.pass->setSceneBlending(d3dv::BLEND_SRCALPHA, d3dv::BLEND_INVSRCALPHA);
    } else if (w.size() == 2) {
        uint32_t src, dst;
        // Both lookups must succeed before anything is set: src and dst start uninitialised, and a
        // half-known pair must leave the blending unchanged.
        if (lookUp(kBlendFactors, w[0], src) && lookUp(kBlendFactors, w[1], dst)) c.pass->setSceneBlending(src, dst);
    }
    return false;
}

bool parseDepthCheck(const std::string& a, Ctx& c) { return onOff(words(lowerScriptWord(a))[0], c.pass->m_depthCheck); }
bool parseDepthWrite(const std::string& a, Ctx& c) { return onOff(words(lowerScriptWord(a))[0], c.pass->m_depthWrite); }
bool parseColourWrite(const std::string& a, Ctx& c) { return onOff(words(lowerScriptWord(a))[0], c.pass->m_colourWrite); }

bool parseDepthFunc(const std::string& args, Ctx& c)
{
    // The field is passed as the output, so an unknown comparison name keeps the current function.
    lookUp(kComparisons, words(lowerScriptWord(args))[0], c.pass->m_depthFunc);
    return false;
}

bool parseCullHardware(const std::string& args, Ctx& c)
{
    const std::string w = words(lowerScriptWord(args))[0];
    if (w == "none") c.pass->m_cullMode = d3dv::CULL_NONE;
    else if (w == "clockwise") c.pass->m_cullMode = d3dv::CULL_CW;
    else if (w == "anticlockwise") c.pass->m_cullMode = d3dv::CULL_CCW;
    return false;
}

bool parseDepthBias(const std::string& args, Ctx& c)
{
    // The fraction is cut off towards zero before narrowing: "2.9" becomes 2 and "-2.9" becomes
    // -2.
    c.pass->m_depthBias = static_cast<int16_t>(static_cast<int32_t>(real(words(args)[0])));
    return false;
}

// c.pass stays set while the unit is open, so the closing brace can return to section PASS and
// further units can be added to the same pass.
bool parseTextureUnit(const std::string&, Ctx& c)
{
    c.textureUnit = c.pass->createTextureUnit();
    c.section = Ctx::TEXTURE_UNIT;
    return true;
}

// --- texture unit

bool parseTexture(const std::string& args, Ctx& c)
{
    // The name is not lower-cased, unlike the option words of other handlers, and it ends at the
    // first blank.
    c.textureUnit->setTextureName(words(args)[0]);
    return false;
}

// Two forms share this keyword. "fire.png 4 0.5" means a base name, a frame count and a last
// number; "a.png b.png c.png 0.5" lists each frame, giving three names and 0.5.
bool parseAnimTexture(const std::string& args, Ctx& c)
{
    const Words w = words(args);
    if (w.size() < 3) return false;
    // The forms are told apart by the second of exactly three words: a non-zero integer there
    // means a frame count. Four or more words are read as a list.
    if (w.size() == 3 && StringToInt(w[1]) != 0) {
        c.textureUnit->setAnimatedTextureName(w[0], StringToInt(w[1]), real(w[2]));
        return false;
    }
    const Words names(w.begin(), w.end() - 1);
    c.textureUnit->setAnimatedTextureName(names, static_cast<int>(names.size()), real(w.back()));
    return false;
}

bool parseTexCoordSet(const std::string& args, Ctx& c)
{
    c.textureUnit->m_texCoordSet = static_cast<uint32_t>(StringToInt(words(args)[0]));
    return false;
}

bool parseTexAddressMode(const std::string& args, Ctx& c)
{
    const std::string w = words(lowerScriptWord(args))[0];
    if (w == "wrap") c.textureUnit->m_addressMode = d3dv::TADDRESS_WRAP;
    else if (w == "mirror") c.textureUnit->m_addressMode = d3dv::TADDRESS_MIRROR;
    else if (w == "clamp") c.textureUnit->m_addressMode = d3dv::TADDRESS_CLAMP;
    return false;
}

bool parseColourOp(const std::string& args, Ctx& c)
{
    const std::string w = words(lowerScriptWord(args))[0];
    if (w == "replace") c.textureUnit->setColourOperation(TextureUnit::OP_REPLACE);
    else if (w == "add") c.textureUnit->setColourOperation(TextureUnit::OP_ADD);
    else if (w == "modulate") c.textureUnit->setColourOperation(TextureUnit::OP_MODULATE);
    else if (w == "alpha_blend") c.textureUnit->setColourOperation(TextureUnit::OP_ALPHA_BLEND);
    return false;
}

// Arguments are an operation, two sources, then optional numbers in fixed order: blend factor,
// three colour values for source 1, three for source 2. The upper limit of 10 words is 3 + 1 + 3 +
// 3. Everything is parsed into locals first, so a line that runs short leaves the unit unchanged.
bool parseColourOpEx(const std::string& args, Ctx& c)
{
    const Words w = words(lowerScriptWord(args));
    if (w.size() < 3 || w.size() > 10) return false;
    const uint32_t op = operation(w[0]);
    uint32_t s1, s2;
    if (!lookUp(kSources, w[1], s1) || !lookUp(kSources, w[2], s2)) return false;
    Colour c1(1, 1, 1, 1), c2(1, 1, 1, 1);
    float factor = 0;
    // Index of the next unread number. For "blend_manual src_manual src_current 0.5 1 0 0" the
    // factor is word 3, next becomes 4, words 4 to 6 form c1, and next ends at 7.
    size_t next = 3;
    if (op == d3dv::TOP_BLENDFACTORALPHA) {
        if (w.size() < 4) return false;
        factor = real(w[next++]);
    }
    if (s1 == d3dv::TA_TFACTOR) {
        if (w.size() < next + 3) return false;
        c1 = Colour(real(w[next]), real(w[next + 1]), real(w[next + 2]), 1);
        next += 3;
    }
    if (s2 == d3dv::TA_TFACTOR) {
        if (w.size() < next + 3) return false;
        c2 = Colour(real(w[next]), real(w[next + 1]), real(w[next + 2]), 1);
    }
    c.textureUnit->setColourOperationEx(op, s1, s2, c1, c2, factor);
    return false;
}

bool parseFallback(const std::string& args, Ctx& c)
{
    const Words w = words(lowerScriptWord(args));
    uint32_t src, dst;
    // The checks run left to right, so the lookups see two words for certain, and src and dst are
    // read after both have been filled.
    if (w.size() == 2 && lookUp(kBlendFactors, w[0], src) && lookUp(kBlendFactors, w[1], dst)) {
        c.textureUnit->m_fallbackSource = src;
        c.textureUnit->m_fallbackDest = dst;
    }
    return false;
}

// The alpha counterpart of parseColourOpEx: a manual source takes one number instead of three.
// "modulate src_manual src_texture 0.5" stores manualAlpha1 0.5 and leaves manualAlpha2 at 1.
bool parseAlphaOpEx(const std::string& args, Ctx& c)
{
    const Words w = words(lowerScriptWord(args));
    if (w.size() < 3 || w.size() > 6) return false;
    StageBlock& block = c.textureUnit->m_alphaBlock;
    const uint32_t op = operation(w[0]);
    uint32_t s1, s2;
    if (!lookUp(kSources, w[1], s1) || !lookUp(kSources, w[2], s2)) {
        // Unknown sources are accepted when the operation is TOP_DISABLE, which covers any unknown
        // operation word as well. Three words are still needed to get here. The block is then
        // reset to fixed values so that no earlier settings linger.
        if (op != d3dv::TOP_DISABLE) return false;
        block.operation = d3dv::TOP_DISABLE;
        block.source1 = d3dv::TA_TEXTURE;
        block.source2 = d3dv::TA_CURRENT;
        block.manualAlpha1 = block.manualAlpha2 = 1.0f;
        block.manualFactor = 0;
        return false;
    }
    float a1 = 1, a2 = 1, factor = 0;
    size_t next = 3;
    if (op == d3dv::TOP_BLENDFACTORALPHA) {
        if (w.size() != 4) return false;
        factor = real(w[next++]);
    }
    if (s1 == d3dv::TA_TFACTOR) {
        if (w.size() <= next) return false;
        a1 = real(w[next++]);
    }
    if (s2 == d3dv::TA_TFACTOR) {
        if (w.size() <= next) return false;
        a2 = real(w[next]);
    }
    // The block is written after the last check, so a rejected line cannot leave it half changed.
    block.operation = op;
    block.source1 = s1;
    block.source2 = s2;
    block.manualAlpha1 = a1;
    block.manualAlpha2 = a2;
    block.manualFactor = factor;
    return false;
}

bool parseAlphaRejection(const std::string& args, Ctx& c)
{
    const Words w = words(lowerScriptWord(args));
    uint32_t func;
    if (w.size() == 2 && lookUp(kComparisons, w[0], func)) {
        c.textureUnit->m_alphaRejectFunc = func;
        // Keeps the low eight bits instead of clamping: 255 stays 255, while 256 becomes 0 and 300
        // becomes 44.
        c.textureUnit->m_alphaRejectValue = static_cast<uint8_t>(StringToInt(w[1]) & 0xFF);
    }
    return false;
}

bool parseTexValSize(const std::string& args, Ctx& c)
{
    const Words w = words(args);
    // All four values are required, in the order u0, v0, u1, v1; any other count leaves the
    // rectangle as it was.
    if (w.size() != 4) return false;
    TextureUnit& u = *c.textureUnit;
    u.m_u0 = real(w[0]);
    u.m_v0 = real(w[1]);
    u.m_u1 = real(w[2]);
    u.m_v1 = real(w[3]);
    return false;
}

bool parseVideoFile(const std::string& args, Ctx& c)
{
    const Words w = words(args);
    TextureUnit& u = *c.textureUnit;
    u.m_videoFile = w[0];
    // The flag and the number are optional and keep their values when left out. The flag is
    // compared without lower-casing, so "True" counts as false.
    if (w.size() > 1) u.m_videoFlag = w[1] == "true" || w[1] == "1";
    if (w.size() > 2) u.m_videoNumber = StringToInt(w[2]);
    return false;
}

bool parseAlphaEnable(const std::string& args, Ctx& c)
{
    const std::string w = words(lowerScriptWord(args))[0];
    // Unlike onOff, any word other than "on" or "1" switches alpha off, including a missing one.
    c.textureUnit->m_alphaEnabled = w == "on" || w == "1";
    return false;
}

// No object is created for this block. The section exists so that parseScriptLine can skip the
// contents up to the closing brace.
bool parseTextureSource(const std::string&, Ctx& c)
{
    c.section = Ctx::TEXTURE_SOURCE;
    return true;
}

}  // namespace

// A keyword works only in the block whose table lists it. Handlers dereference the context's
// object for that block without a check, so filing one in another table could give it a null
// pointer.
MaterialSerializer::MaterialSerializer()
{
    m_rootTable = {{"material", parseMaterial}};
    m_materialTable = {{"technique", parseTechnique}};
    m_techniqueTable = {{"pass", parsePass}};
    m_passTable = {{"ambient", parseAmbient},         {"diffuse", parseDiffuse},
                   {"specular", parseSpecular},       {"emissive", parseEmissive},
                   {"scene_blend", parseSceneBlend},  {"depth_check", parseDepthCheck},
                   {"depth_write", parseDepthWrite},  {"depth_func", parseDepthFunc},
                   {"colour_write", parseColourWrite}, {"cull_hardware", parseCullHardware},
                   {"depth_bias", parseDepthBias},    {"texture_unit", parseTextureUnit}};
    m_unitTable = {{"texture", parseTexture},
                   {"anim_texture", parseAnimTexture},
                   {"tex_coord_set", parseTexCoordSet},
                   {"tex_address_mode", parseTexAddressMode},
                   {"colour_op", parseColourOp},
                   {"colour_op_ex", parseColourOpEx},
                   {"colour_op_multipass_fallback", parseFallback},
                   {"alpha_op_ex", parseAlphaOpEx},
                   {"alpha_rejection", parseAlphaRejection},
                   {"tex_val_size", parseTexValSize},
                   {"video_file", parseVideoFile},
                   {"alpha_enable", parseAlphaEnable},
                   {"texture_source", parseTextureSource}};
}

void MaterialSerializer::parseScript(DataChunk& chunk, const std::string& fileName)
{
    // Starts from a fresh context, because a previous script that ended in an exception may have
    // left a section and pointers behind.
    m_context = MaterialScriptContext();
    m_context.fileName = fileName;
    chunk.skipByteOrderMark();  // else the mark stands in the first material's name
    while (!chunk.atEnd()) {
        const std::string line = chunk.readLine();
        ++m_context.line;
        // Runs before the brace check, so empty lines and comments may stand between a block
        // keyword and its "{". They still count towards the line number.
        if (line.empty() || line.compare(0, 2, "//") == 0) continue;
        if (m_context.expectBlock) {
            if (line != "{") throw MaterialScriptError{m_context.line, "\"{\" expected, found \"" + line + "\""};
            m_context.expectBlock = false;
            continue;
        }
        parseScriptLine(line);
    }
    // Both conditions matter: a material keyword on the last line without a manager leaves the
    // section at NONE but expectBlock set.
    if (m_context.section != MaterialScriptContext::NONE || m_context.expectBlock)
        throw MaterialScriptError{m_context.line, "block not closed at the end of the file"};
}

// A closing brace leaves one level: it clears the pointer of the block being left and returns to
// the enclosing section, whose pointer is still set. At the top level it has no effect. Other
// lines go to the table of the current section.
void MaterialSerializer::parseScriptLine(const std::string& line)
{
    Ctx& c = m_context;
    if (line == "}") {
        switch (c.section) {
        case Ctx::NONE: break;
        case Ctx::MATERIAL: c.material = nullptr; c.section = Ctx::NONE; break;
        case Ctx::TECHNIQUE: c.technique = nullptr; c.section = Ctx::MATERIAL; break;
        case Ctx::PASS: c.pass = nullptr; c.section = Ctx::TECHNIQUE; break;
        case Ctx::TEXTURE_UNIT: c.textureUnit = nullptr; c.section = Ctx::PASS; break;
        case Ctx::TEXTURE_SOURCE: c.section = Ctx::TEXTURE_UNIT; break;
        }
        return;
    }
    switch (c.section) {
    case Ctx::NONE: invokeParser(line, m_rootTable); break;
    case Ctx::MATERIAL: invokeParser(line, m_materialTable); break;
    case Ctx::TECHNIQUE: invokeParser(line, m_techniqueTable); break;
    case Ctx::PASS: invokeParser(line, m_passTable); break;
    case Ctx::TEXTURE_UNIT: invokeParser(line, m_unitTable); break;
    case Ctx::TEXTURE_SOURCE: break;
    }
}

// Splits at the first blank or tab: "scene_blend  add" gives the keyword "scene_blend" and the
// arguments "add". Without a separator, end is npos, the whole line is the keyword and args stays
// empty.
void MaterialSerializer::invokeParser(const std::string& line, const std::map<std::string, Handler>& table)
{
    const size_t end = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, end);
    std::string args;
    if (end != std::string::npos) {
        const size_t start = line.find_first_not_of(" \t", end);
        if (start != std::string::npos) args = line.substr(start);
    }
    auto it = table.find(keyword);
    if (it == table.end()) return;
    // The handler's answer becomes the demand for "{" on the next significant line. Unknown
    // keywords return earlier, where expectBlock is already false.
    m_context.expectBlock = it->second(args, m_context);
}

}  // namespace gui_elements
