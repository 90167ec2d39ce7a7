/** @file Material.cpp Materials, their techniques, passes and texture units, and the material manager. */
#include "gui/drawing/Material.h"

#include <cstdio>

#include "core/diag/LogStream.h"
#include "gui/drawing/MaterialSerializer.h"
#include "gui/overlays/ScriptFiles.h"

namespace gui_elements {

namespace {

// Builds materials as trees of techniques, passes and texture units, copies such trees and
// registers the materials by name. Each level owns its children and gives them a pointer to
// itself, so copyFrom creates new children at every level instead of sharing them.
// MaterialManager::init must build the template material first, because create copies it into each
// newly named material; the material scripts are read last.
uint16_t s_unnamedCounter = 0;

// Compares exactly, without tolerance: a component of 0.999 does not count as 1.
bool sameColour(const Colour& c, float r, float g, float b, float a)
{
    return c.r == r && c.g == g && c.b == b && c.a == a;
}

}  // namespace

// --- TextureUnit

TextureUnit::TextureUnit(Pass* parent) : m_parent(parent) { setColourOperation(OP_MODULATE); }

// Replaces any animation by a single frame and goes back to frame 0; the stored frame duration
// stays.
void TextureUnit::setTextureName(const std::string& name)
{
    m_frames.assign(1, name);
    m_frameCount = 1;
    m_currentFrame = 0;
}

// The frame number goes before the last dot: "fire.png" with a count of 3 gives "fire_0.png",
// "fire_1.png" and "fire_2.png". A name without a dot gets the number at its end.
void TextureUnit::setAnimatedTextureName(const std::string& baseName, int count, float durationMs)
{
    // A negative count turns into a huge unsigned one and is then limited to 50, so -1 gives 50
    // frames.
    uint32_t n = static_cast<uint32_t>(count);
    if (n > kMaxFrames) n = kMaxFrames;
    const size_t dot = baseName.rfind('.');
    const std::string stem = dot == std::string::npos ? baseName : baseName.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : baseName.substr(dot);
    m_frames.clear();
    for (uint32_t i = 0; i < n; ++i) m_frames.push_back(stem + "_" + std::to_string(i) + ext);
    // A count of 0 leaves one empty name in the list while m_frameCount stays 0, so the two can
    // differ.
    if (m_frames.empty()) m_frames.emplace_back();
    m_frameCount = n;
    m_currentFrame = 0;
    m_frameDuration = durationMs;
}

void TextureUnit::setAnimatedTextureName(const std::vector<std::string>& names, int count, float durationMs)
{
    uint32_t n = static_cast<uint32_t>(count);
    if (n > kMaxFrames) n = kMaxFrames;
    // Also limited to the names given, since begin() + n must not pass the end of the list.
    if (n > names.size()) n = static_cast<uint32_t>(names.size());
    m_frames.assign(names.begin(), names.begin() + n);
    if (m_frames.empty()) m_frames.emplace_back();
    m_frameCount = n;
    m_currentFrame = 0;
    m_frameDuration = durationMs;
}

// Chooses the texture stage operation and, beside it, frame buffer blend factors for the same
// effect. For modulate these are destination colour and zero, which gives source * destination;
// for alpha blend, source * alpha + destination * (1 - alpha). The factors follow the requested
// operation even when setColourOperationEx swaps the stage operation.
void TextureUnit::setColourOperation(SimpleOp op)
{
    uint32_t top = d3dv::TOP_MODULATE;
    switch (op) {
    case OP_REPLACE: top = d3dv::TOP_SELECTARG1; m_fallbackSource = d3dv::BLEND_ONE; m_fallbackDest = d3dv::BLEND_ZERO; break;
    case OP_ADD: top = d3dv::TOP_ADD; m_fallbackSource = d3dv::BLEND_ONE; m_fallbackDest = d3dv::BLEND_ONE; break;
    case OP_MODULATE: top = d3dv::TOP_MODULATE; m_fallbackSource = d3dv::BLEND_DESTCOLOR; m_fallbackDest = d3dv::BLEND_ZERO; break;
    case OP_ALPHA_BLEND:
        top = d3dv::TOP_BLENDTEXTUREALPHA;
        m_fallbackSource = d3dv::BLEND_SRCALPHA;
        m_fallbackDest = d3dv::BLEND_INVSRCALPHA;
        break;
    }
    setColourOperationEx(top, d3dv::TA_TEXTURE, d3dv::TA_CURRENT, Colour(1, 1, 1, 1), Colour(1, 1, 1, 1), 0);
}

// Uses the parent pass's diffuse colour as it is at this call; changing the diffuse later does not
// revise the stored operation. The constructor comes through here too, so a unit needs a valid
// parent from the start.
void TextureUnit::setColourOperationEx(uint32_t op, uint32_t source1, uint32_t source2, const Colour& colour1,
                                       const Colour& colour2, float factor)
{
    const Colour& diffuse = m_parent->m_diffuse;
    // Multiplying by black would lose the texture and adding to white would saturate, hence the
    // two swaps. They cannot undo each other, because the diffuse is not black and white at once.
    if (sameColour(diffuse, 0, 0, 0, 1) && op == d3dv::TOP_MODULATE) op = d3dv::TOP_ADD;
    if (sameColour(diffuse, 1, 1, 1, 1) && op == d3dv::TOP_ADD) op = d3dv::TOP_MODULATE;
    m_colourBlock.operation = op;
    m_colourBlock.source1 = source1;
    m_colourBlock.source2 = source2;
    m_colourBlock.manualColour1 = colour1;
    m_colourBlock.manualColour2 = colour2;
    m_colourBlock.manualFactor = factor;
}

// The unit keeps its own parent. The colour block is copied directly, so the operation is not
// adjusted again to this pass's diffuse.
void TextureUnit::copyFrom(const TextureUnit& o)
{
    m_frames = o.m_frames;
    m_frameCount = o.m_frameCount;
    m_currentFrame = o.m_currentFrame;
    m_frameDuration = o.m_frameDuration;
    m_texCoordSet = o.m_texCoordSet;
    m_addressMode = o.m_addressMode;
    m_colourBlock = o.m_colourBlock;
    m_fallbackSource = o.m_fallbackSource;
    m_fallbackDest = o.m_fallbackDest;
    m_alphaBlock = o.m_alphaBlock;
    m_alphaRejectFunc = o.m_alphaRejectFunc;
    m_alphaRejectValue = o.m_alphaRejectValue;
    m_u0 = o.m_u0; m_v0 = o.m_v0; m_u1 = o.m_u1; m_v1 = o.m_v1;
    // The video and the alpha switch belong to the unit they were set on: a copy starts without them.
    m_videoFile.clear();
    m_videoFlag = false;
    m_videoNumber = 0;
    m_alphaEnabled = true;
}

// A frame number past the end yields the first frame's name. The result is a reference into the
// unit, so it must not be kept across a change of the frames.
const std::string& TextureUnit::getFrameName(uint32_t frame) const
{
    // A unit made from a script without a texture line has no frames: it names no texture.
    static const std::string kNoFrame;
    if (m_frames.empty()) return kNoFrame;
    return frame < m_frames.size() ? m_frames[frame] : m_frames.front();
}

// --- Pass and Technique

Pass::Pass(Technique* parent, uint16_t index) : m_index(index), m_parent(parent) {}

TextureUnit* Pass::createTextureUnit()
{
    // Units are held by pointer, so addresses handed out earlier stay valid when the vector grows.
    m_units.push_back(std::make_unique<TextureUnit>(this));
    return m_units.back().get();
}

TextureUnit* Pass::createTextureUnit(const std::string& textureName, uint32_t texCoordSet)
{
    TextureUnit* unit = createTextureUnit();
    unit->setTextureName(textureName);
    unit->m_texCoordSet = texCoordSet;
    return unit;
}

// Copies the settings and rebuilds the units under this pass, which keeps its own index and
// parent. The source must be a different pass, because the units here are cleared before the
// source's are read.
void Pass::copyFrom(const Pass& o)
{
    m_ambient = o.m_ambient;
    m_diffuse = o.m_diffuse;
    m_specular = o.m_specular;
    m_emissive = o.m_emissive;
    m_shininess = o.m_shininess;
    m_srcBlend = o.m_srcBlend;
    m_destBlend = o.m_destBlend;
    m_depthCheck = o.m_depthCheck;
    m_depthWrite = o.m_depthWrite;
    m_depthFunc = o.m_depthFunc;
    m_depthBias = o.m_depthBias;
    m_colourWrite = o.m_colourWrite;
    m_cullMode = o.m_cullMode;
    removeAllTextureUnits();
    for (const auto& unit : o.m_units) createTextureUnit()->copyFrom(*unit);
}

Pass* Technique::createPass()
{
    // The count before the insertion becomes the index, so the first pass gets 0 and the index
    // equals the position.
    m_passes.push_back(std::make_unique<Pass>(this, static_cast<uint16_t>(m_passes.size())));
    return m_passes.back().get();
}

void Technique::copyFrom(const Technique& o)
{
    removeAllPasses();
    for (const auto& pass : o.m_passes) createPass()->copyFrom(*pass);
}

// --- Material

namespace {
// Returns a given name unchanged and uses up a number only for an empty one: "Undefined0", then
// "Undefined1". After 65535 the 16-bit counter starts again at 0.
std::string automaticName(const std::string& name)
{
    if (!name.empty()) return name;
    char text[32];
    std::snprintf(text, sizeof text, "Undefined%u", static_cast<unsigned>(s_unnamedCounter++));
    return text;
}
}  // namespace

// The Resource base is initialised first, so getName() already returns the final name, automatic
// or given, and the counter advances only once.
Material::Material(const std::string& name) : Resource(automaticName(name)), m_ownName(getName()) {}

Material::~Material() = default;

Technique* Material::createTechnique()
{
    m_techniques.push_back(std::make_unique<Technique>(this));
    return m_techniques.back().get();
}

void Material::copyFrom(const Material& o)
{
    // Without this test, copying a material to itself would delete the techniques it is about to
    // read.
    if (&o == this) return;
    // Takes the source's name and handle as well; create and clone put the target's own values
    // back afterwards.
    m_ownName = o.m_ownName;
    m_ownHandle = o.m_ownHandle;
    m_size = o.m_size;
    removeAllTechniques();
    for (const auto& t : o.m_techniques) createTechnique()->copyFrom(*t);
    m_loaded = o.m_loaded;
}

// Gets its target from create, so a new name registers a material and a name in use gives the
// registered one, whose content is replaced. Returns null when there is no manager.
Material* Material::clone(const std::string& newName) const
{
    MaterialManager* manager = MaterialManager::instance();
    if (!manager) return nullptr;
    // The raw pointer outlives the temporary handle because the manager holds a reference to each
    // registered material.
    Material* target = manager->create(newName).get();
    // Cloning a material onto its own name leaves it as it is.
    if (target == this) return target;
    const std::string keptName = target->m_ownName;
    const int32_t keptHandle = target->m_ownHandle;
    target->copyFrom(*this);
    target->m_ownName = keptName;
    target->m_ownHandle = keptHandle;
    return target;
}

// Covers every pass of every technique, not just the first ones; depth writing is left unchanged.
void Material::disableDepthCheck()
{
    for (const auto& t : m_techniques)
        for (uint16_t i = 0; i < t->getPassCount(); ++i) t->getPass(i)->setDepthCheck(false);
}

Pass* Material::getFirstPass() const
{
    if (m_techniques.empty() || m_techniques[0]->getPassCount() == 0) return nullptr;
    return m_techniques[0]->getPass(0);
}

TextureUnit* Material::getFirstTextureUnit() const
{
    Pass* pass = getFirstPass();
    return pass && pass->getTextureUnitCount() ? pass->getTextureUnit(0) : nullptr;
}

// --- MaterialManager

MaterialManager::MaterialManager() : m_serializer(std::make_unique<MaterialSerializer>()) {}

MaterialManager::~MaterialManager()
{
    // The template is not registered, so releaseAll does not reach it and it is dropped
    // separately.
    m_defaults.reset();
    m_serializer.reset();
    releaseAll();
}

void MaterialManager::init()
{
    if (!m_defaults) {
        // The empty name makes the constructor use up one automatic number; only m_ownName becomes
        // "DefaultSettings".
        m_defaults = std::make_unique<Material>(std::string());
        m_defaults->m_ownName = "DefaultSettings";
        // One technique with one pass and no texture unit is therefore what each copy of the
        // template starts with.
        m_defaults->createTechnique()->createPass();
    }
    create("BaseWhite");
    create("BaseWhiteNoLighting");
    loadMaterialScripts(".mat");
}

void MaterialManager::loadMaterialScripts(const std::string& extension)
{
    for (const std::string& name : listScriptFiles(extension)) {
        std::string text;
        if (!readScriptFile(name, text)) continue;
        DataChunk chunk(text.data(), static_cast<int>(text.size()));
        try {
            // The try block surrounds a single file, so after an error the loop goes on with the
            // next one.
            m_serializer->parseScript(chunk, name);
        } catch (const MaterialScriptError& e) {
            // One broken file must not stop the start-up: what it completed stays registered.
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "MaterialManager::loadMaterialScripts: " << name << ":" << e.line << ": " << e.reason;
            OCC::LogStream::endl(log);
        }
    }
}

// A name already in use returns the registered material unchanged. With an empty name, or before
// init has built the template, the new material has no techniques.
OCC::SmartPtr<Material> MaterialManager::create(const std::string& name)
{
    if (ResourcePtr existing = getByName(name)) return OCC::SmartPtr<Material>::staticCast(existing);
    auto* material = new Material(name);
    if (!name.empty() && m_defaults) {
        material->copyFrom(*m_defaults);
        // copyFrom has just stored "DefaultSettings" here, so the requested name is put back.
        material->m_ownName = name;
    }
    OCC::SmartPtr<Material> handle(material);
    // Registered under getName() rather than the argument, which may be empty while the material
    // has an automatic name.
    addResource(handle, material->getName());
    // Set after copyFrom, which had brought in the template's handle.
    material->m_ownHandle = material->getHandle();
    return handle;
}

Material* MaterialManager::getMaterial(const std::string& name) const
{
    ResourcePtr found = getByName(name);
    return static_cast<Material*>(found.get());
}

}  // namespace gui_elements
