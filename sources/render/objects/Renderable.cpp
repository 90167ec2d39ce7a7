/** @file Renderable.cpp The renderable base and the per-object device-state block. */

#include "render/objects/Renderable.h"

#include <algorithm>
#include <cstring>

#include "core/diag/LogStream.h"
#include "core/maths/Matrix.h"
#include "core/diag/Profiler.h"
#include "platform/gfx/Device.h"
#include "render/device/DefaultStates.h"
#include "render/effects/EffectManager.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"

namespace Scene {

// The shadow effect is looked up once, here. With no scene manager it stays null, and
// setSceneManager only stores its pointer, so an object given its manager later needs its own
// setShadowEffect call.
Renderable::Renderable(CSceneManager* sceneManager) : m_sceneManager(sceneManager)
{
    m_shadowEffect = lookUpEffect("ShadowMap");
}

Renderable::~Renderable() = default;

// Null has several sources: no scene manager, no effect manager, or whatever null getEffect itself
// returns. Callers can't tell them apart.
rend::SemanticEffect* Renderable::lookUpEffect(const std::string& name) const
{
    if (!m_sceneManager) return nullptr;
    rend::EffectManager* effects = m_sceneManager->getEffectManager();
    return effects ? effects->getEffect(name, 0) : nullptr;
}

// The setters for position and orientation only raise m_worldDirty; m_world keeps its old contents
// until this runs. getLocalWorldMatrix and getWorldTransform_ read m_world without looking at the
// flag, so call this first after a move.
void Renderable::updateWorldTransform()
{
    makeColumnWorldMatrix(m_localOrientation, m_localPosition, m_world);
    m_worldDirty = false;
}

rend::SemanticEffect* Renderable::setEffect(const std::string& name)
{
    // Without a manager the current effect stays in place. With one, the lookup result is stored
    // even when it is null, so a failed lookup drops the previous effect.
    if (!m_sceneManager) return nullptr;
    m_effect = lookUpEffect(name);
    return m_effect;
}

rend::SemanticEffect* Renderable::setShadowEffect(const std::string& name)
{
    if (!m_sceneManager) return nullptr;
    m_shadowEffect = lookUpEffect(name);
    return m_shadowEffect;
}

// The bodies below are neutral defaults for subclasses that need only some of the hooks.
void Renderable::Render_cam(CBaseCamera*) {}
void Renderable::Render(rend::SemanticEffect*) {}
void Renderable::update() {}
void Renderable::setNode(MovableNode* node) { m_node = node; }
void Renderable::setVisible(bool visible) { m_visible = visible; }
void Renderable::setUseEffect(bool) {}
gfx::HRESULT Renderable::RestoreDeviceObjects(gfx::Device*) { return 0; }
gfx::HRESULT Renderable::InvalidateDeviceObjects() { return 0; }
// The base counts as outside every view, so a subclass that is to pass the frustum test must
// override this.
bool Renderable::isInFrustum(CBaseCamera*) { return false; }
bool Renderable::addToInstancing() { return false; }
bool Renderable::isVisible() { return m_visible; }
void Renderable::prepareVisibility(CBaseCamera*) {}
bool Renderable::usesEffect() { return true; }
bool Renderable::applyStates() { return true; }
void Renderable::restoreStates() {}
void Renderable::setRenderState(uint32_t, uint32_t) {}

// Without a texture container the object keeps the texture it had and only an ERROR entry is
// written.
void Renderable::setTexture(const std::string& name)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Scene::Renderable::setTexture: no texture container for \"" << name << "\"";
        OCC::LogStream::endl(log);
        return;
    }
    TexturePtr handle = textures->GetTexture(name);
    // Handles are compared by the object they point to, so setting the same texture again leaves
    // the held handle alone.
    if (handle.get() != m_texture.get()) m_texture = handle;
}

// An attached node wins over the local position, which is then ignored but kept for when the node
// is set back to null.
Vector3 Renderable::getWorldPosition() const
{
    return m_node ? m_node->getWorldPosition() : m_localPosition;
}

void Renderable::getWorldTransform_(float out[16]) const
{
    PROFILE_SCOPE("Renderable::getWorldTransform_");
    // The caller's array must have room for all sixteen floats, 64 bytes. It receives a copy, so
    // later moves do not change it.
    std::memcpy(out, m_node ? m_node->getWorldMatrix() : m_world, 16 * sizeof(float));
}

}  // namespace Scene

CRenderObjectSettings::CRenderObjectSettings(CSceneManager* sceneManager) : Scene::Renderable(sceneManager) {}

CRenderObjectSettings::~CRenderObjectSettings() = default;

// Fills the tables on first use. The setters, getters and applyStates that work on them call this
// first, because the vectors are empty until then. It runs once per object: defaults that change
// afterwards are not copied again.
void CRenderObjectSettings::initStateBlock()
{
    if (m_initialised) return;
    // The vectors get their full size before CopyDefaultStates, which receives bare pointers and
    // no lengths. Entries it does not write remain kStateKeep.
    m_renderStates.assign(kRenderStates, kStateKeep);
    for (int i = 0; i < kStages; ++i) {
        m_stageStates[i].assign(kStageStates, kStateKeep);
        m_samplerStates[i].assign(kSamplerStates, kStateKeep);
    }
    CopyDefaultStates(m_renderStates.data(), m_stageStates[0].data(), m_stageStates[1].data(),
                      m_stageStates[2].data(), m_samplerStates[0].data(), m_samplerStates[1].data(),
                      m_samplerStates[2].data());
    // State 0 has no default, so a built list holds kStateKeep there. Before any device was
    // installed the lists are all zeros; copied as they are, applying them would write 0 into
    // every state (no depth test, no colour writes). Keep the device's values instead.
    if (m_renderStates[0] != kStateKeep) {
        m_renderStates.assign(kRenderStates, kStateKeep);
        for (int i = 0; i < kStages; ++i) {
            m_stageStates[i].assign(kStageStates, kStateKeep);
            m_samplerStates[i].assign(kSamplerStates, kStateKeep);
        }
    }
    // The material starts zeroed and takes the device's current one when there is a device.
    m_material = gfx::D3DMATERIAL9{};
    if (gfx::Device* device = DefaultStateSet::instance().device) device->GetMaterial(&m_material);
    // Set even when no device was found. The block then counts as built, and a device installed
    // later is not read for its states or material.
    m_initialised = true;
    m_atDefaults = true;
}

namespace {

/// Stores value at index of table; false (ERROR logged) when the index lies outside it.
bool storeState(const char* method, std::vector<uint32_t>& table, uint32_t index, uint32_t value, bool& atDefaults)
{
    // The index is unsigned, so this one test covers both ends: a negative number converted by the
    // caller becomes huge and is refused. For render states 255 is the last index accepted and 256
    // is logged.
    if (index >= table.size()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CRenderObjectSettings::" << method << ": state " << index << " is outside the table of "
            << table.size();
        OCC::LogStream::endl(log);
        return false;
    }
    // Storing the value already held keeps the cheap path of applyStates. A real change clears the
    // flag for good: nothing sets it again, even if the default value is written back later.
    if (table[index] != value) {
        table[index] = value;
        atDefaults = false;
    }
    return true;
}

// Must pass before m_stageStates or m_samplerStates is indexed by stage, since those are plain
// arrays of three vectors and storeState checks only the state index inside one of them.
bool checkStage(const char* method, uint32_t stage)
{
    if (stage < uint32_t(CRenderObjectSettings::kStages)) return true;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "CRenderObjectSettings::" << method << ": stage " << stage << " is not one of 0, 1, 2";
    OCC::LogStream::endl(log);
    return false;
}

}  // namespace

void CRenderObjectSettings::setRenderState(uint32_t state, uint32_t value)
{
    initStateBlock();
    storeState("setRenderState", m_renderStates, state, value, m_atDefaults);
}

void CRenderObjectSettings::setTextureStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    initStateBlock();
    if (checkStage("setTextureStageState", stage))
        storeState("setTextureStageState", m_stageStates[stage], state, value, m_atDefaults);
}

void CRenderObjectSettings::setSamplerState(uint32_t sampler, uint32_t state, uint32_t value)
{
    initStateBlock();
    if (checkStage("setSamplerState", sampler))
        storeState("setSamplerState", m_samplerStates[sampler], state, value, m_atDefaults);
}

uint32_t CRenderObjectSettings::getRenderState(uint32_t state)
{
    initStateBlock();
    // kStateKeep can mean an index out of range or an entry that leaves the device alone; the
    // caller sees no difference.
    return state < m_renderStates.size() ? m_renderStates[state] : kStateKeep;
}

uint32_t CRenderObjectSettings::getTextureStageState(uint32_t stage, uint32_t state)
{
    initStateBlock();
    // The stage is tested first, and the short circuit keeps an invalid stage from reaching the
    // array.
    if (stage >= uint32_t(kStages) || state >= m_stageStates[stage].size()) return kStateKeep;
    return m_stageStates[stage][state];
}

uint32_t CRenderObjectSettings::getSamplerState(uint32_t sampler, uint32_t state)
{
    initStateBlock();
    if (sampler >= uint32_t(kStages) || state >= m_samplerStates[sampler].size()) return kStateKeep;
    return m_samplerStates[sampler][state];
}

const gfx::D3DMATERIAL9& CRenderObjectSettings::getMaterial()
{
    initStateBlock();
    return m_material;
}

void CRenderObjectSettings::setMaterial(const gfx::D3DMATERIAL9& material)
{
    initStateBlock();
    m_material = material;  // applied on every applyStates, defaults or not
}

// Always returns true, so this class never asks for the object to be skipped in a frame.
bool CRenderObjectSettings::applyStates()
{
    initStateBlock();
    DefaultStateSet& defaults = DefaultStateSet::instance();
    if (m_atDefaults) {
        RestoreDefaultStates();  // returns at once while the device already holds them
    } else {
        // Walks all 256 + 3 × 64 + 3 × 32 = 544 entries. One of kStateKeep is skipped, so the
        // device keeps whatever was set there before, possibly by another object.
        for (uint32_t i = 0; i < kRenderStates; ++i)
            if (m_renderStates[i] != kStateKeep) SetDeviceRenderState(i, m_renderStates[i]);
        for (uint32_t stage = 0; stage < uint32_t(kStages); ++stage)
            for (uint32_t i = 0; i < kStageStates; ++i)
                if (m_stageStates[stage][i] != kStateKeep) SetDeviceTextureStageState(stage, i, m_stageStates[stage][i]);
        for (uint32_t sampler = 0; sampler < uint32_t(kStages); ++sampler)
            for (uint32_t i = 0; i < kSamplerStates; ++i)
                if (m_samplerStates[sampler][i] != kStateKeep)
                    SetSamplerStateIfChanged(sampler, i, m_samplerStates[sampler][i]);
        // Tells RestoreDefaultStates that the device has moved away from the defaults. Without it,
        // the next object still at its defaults would return at once and draw with the states set
        // here.
        defaults.defaultsApplied = false;
    }
    SetWorldIdentity();  // returns at once while the cache says identity
    if (defaults.device) defaults.device->SetMaterial(&m_material);
    return true;
}
