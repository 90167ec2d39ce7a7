/** @file IndicatorManager.cpp Creating, moving, following and removing the bobbing markers. */

#include "render/objects/IndicatorManager.h"

#include <cmath>

#include "core/diag/LogStream.h"
#include "platform/gfx/GfxTypes.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/scene/SceneManager.h"

namespace {

// Keeps markers that bob above a fixed point or a followed object. The add methods wrap a sprite
// in an indicator and file it in a map under the sprite's number; update advances each phase,
// moves the sprite and removes markers that have run out or whose object is dead. Sprites and
// followed objects report their own destruction through forgetSprite and forgetObject, so entries
// leave the map before their sprites are deleted.
CIndicatorManager::SceneSource& sceneSource()
{
    static CIndicatorManager::SceneSource source;
    return source;
}

constexpr float kTwoPi = 6.28318530717958647692f;

bool isFinite(float v) { return std::isfinite(v); }

void refuse(const char* method, const std::string& why)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "CIndicatorManager::" << method << ": " << why << "; no indicator made";
    OCC::LogStream::endl(log);
}

}  // namespace

IndicatorTarget::~IndicatorTarget()
{
    // Removes the markers following this object, so that place does not later call through a
    // dangling pointer.
    if (CIndicatorManager* manager = CIndicatorManager::getInstance()) manager->forgetObject(this);
}

// ---- CIndicator ----

CIndicatorManager::CIndicator::CIndicator(CSpriteBillBoardRenderObject* s, float a, float offset, float step)
    : sprite(s), amplitude(a), heightOffset(offset), phaseStep(step), basePosition(s->getPosition()),
      baseHeight(offset)
{
}

// The sprite's own number serves as id, which lets forgetSprite find the entry from the sprite
// alone.
int32_t CIndicatorManager::CIndicator::getId() const { return int32_t(sprite->getUnikalNumber()); }

bool CIndicatorManager::CIndicator::place()
{
    if (boundObject) {
        const uint32_t unitFlags = boundObject->indicatorFlags();
        // False tells update to remove the marker.
        if (unitFlags & UF_DEAD) return false;
        // While the object is not visible its marker is parked near (-1, -1, -1) rather than
        // removed, and it returns once the object shows again.
        basePosition = (unitFlags & UF_VISIBLE) ? boundObject->indicatorPosition() : Vector3(-1.0f, -1.0f, -1.0f);
    }
    // With amplitude 2, height offset 2 and a base height of 10, the sprite swings between 10 and
    // 14.
    sprite->setPosition(
        Vector3(basePosition.x, basePosition.y + amplitude * std::sin(phase) + heightOffset, basePosition.z));
    return true;
}

// ---- CIndicatorManager ----

CIndicatorManager::CIndicatorManager() = default;

CIndicatorManager::~CIndicatorManager() { clear(); }

void CIndicatorManager::setSceneSource(SceneSource source) { sceneSource() = std::move(source); }

void CIndicatorManager::init(CSceneManager* sceneManager, int32_t defaultWidth, int32_t defaultHeight)
{
    m_sceneManager = sceneManager;
    m_defaultWidth = defaultWidth;
    m_defaultHeight = defaultHeight;
}

int32_t CIndicatorManager::addIndicator(const Vector3& position, const std::string& textureName, int32_t width,
                                        int32_t height, float amplitude, float phaseStep, float heightOffset)
{
    const std::string texture = textureName.empty() ? kDefaultTexture : textureName;
    // A negative size asks for the default, while 0 is refused below. The range check comes
    // afterwards so that it covers the defaults too.
    if (width < 0) width = m_defaultWidth;
    if (height < 0) height = m_defaultHeight;
    // The sprite takes 16-bit sizes; without the upper bound, 65536 would wrap to 0 in the cast.
    if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) {
        refuse("addIndicator", "\"" + texture + "\" needs a size of 1 to 65535 on each side, got " +
                                   std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    // A NaN or infinity here would carry through place into the sprite's position.
    if (!isFinite(position.x) || !isFinite(position.y) || !isFinite(position.z) || !isFinite(amplitude) ||
        !isFinite(phaseStep) || !isFinite(heightOffset)) {
        refuse("addIndicator", "\"" + texture + "\" got a position, amplitude, phase step or height offset "
                                                "that is not a finite number");
        return -1;
    }
    // The source is asked when no scene is set, both before init and after detachScene, and its
    // answer is kept.
    if (!m_sceneManager && sceneSource()) m_sceneManager = sceneSource()();
    if (!m_sceneManager) {
        refuse("addIndicator", "no scene manager for \"" + texture + "\"");
        return -1;
    }

    auto* sprite = new CSpriteBillBoardRenderObject(m_sceneManager, texture, uint16_t(width), uint16_t(height));
    // The switches no marker uses: it casts no shadow and carries no label.
    sprite->setCastsShadow(false);
    sprite->setLabelShown(false);
    if (!m_sceneManager->addRenderObject(kRenderList, sprite)) {
        // The scene did not take the sprite, so it is still ours to delete. It has no map entry
        // yet, so its destructor's call to forgetSprite changes nothing.
        delete sprite;
        refuse("addIndicator", "the scene manager did not take the sprite of \"" + texture + "\"");
        return -1;
    }
    sprite->setRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    sprite->setRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    sprite->setRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    sprite->setRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    sprite->setSamplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
    sprite->setSamplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
    sprite->setSamplerState(0, gfx::D3DSAMP_MIPFILTER, gfx::D3DTEXF_LINEAR);
    sprite->setUseEffect(false);
    // Must come before the indicator is made, since the CIndicator constructor copies the sprite's
    // position as its base.
    sprite->setPosition(position);

    // An offset of 0 means "use the amplitude", which keeps a positive swing from dipping below
    // the base: amplitude 3 moves the sprite from 0 to 6 above it.
    if (heightOffset == 0.0f) heightOffset = amplitude;
    auto* indicator = new CIndicator(sprite, amplitude, heightOffset, phaseStep);
    m_indicators[indicator->getId()] = indicator;
    return indicator->getId();
}

int32_t CIndicatorManager::addIndicatorToObject(IndicatorTarget* object, const std::string& textureName,
                                                int32_t width, int32_t height, float amplitude, float phaseStep,
                                                float heightOffset)
{
    if (!object) {
        refuse("addIndicatorToObject", "no object to follow");
        return -1;
    }
    // The origin is a placeholder; the first update replaces it with the object's position, or
    // removes the marker if the object is dead.
    const int32_t id = addIndicator(Vector3(0, 0, 0), textureName, width, height, amplitude, phaseStep, heightOffset);
    if (CIndicator* indicator = getIndicator(id)) indicator->boundObject = object;
    return id;
}

int32_t CIndicatorManager::addIndicatorForSprite(CSpriteBillBoardRenderObject* sprite, float amplitude,
                                                 float phaseStep, float heightOffset)
{
    if (!sprite) return -1;
    if (!isFinite(amplitude) || !isFinite(phaseStep) || !isFinite(heightOffset)) {
        refuse("addIndicatorForSprite", "an amplitude, phase step or height offset that is not a finite number");
        return -1;
    }
    // A second wrapper of one sprite would delete it twice.
    if (getIndicator(int32_t(sprite->getUnikalNumber()))) {
        refuse("addIndicatorForSprite", "sprite \"" + sprite->getName() + "\" is already an indicator");
        return -1;
    }
    if (heightOffset == 0.0f) heightOffset = amplitude;
    auto* indicator = new CIndicator(sprite, amplitude, heightOffset, phaseStep);
    // From here on the manager owns the caller's sprite and deletes it along with the indicator.
    m_indicators[indicator->getId()] = indicator;
    return indicator->getId();
}

CIndicatorManager::CIndicator* CIndicatorManager::getIndicator(int32_t id) const
{
    auto it = m_indicators.find(id);
    return it == m_indicators.end() ? nullptr : it->second;
}

void CIndicatorManager::setLifetime(int32_t id, int32_t updates)
{
    // A count of 3 removes the marker in the third update from now, and 0 in the next one. A
    // negative count never runs out.
    if (CIndicator* indicator = getIndicator(id)) indicator->lifetime = updates;
}

// The caller must take the indicator out of the map first. Deleting the sprite calls forgetSprite,
// which would otherwise find the entry and delete the indicator a second time.
void CIndicatorManager::destroy(CIndicator* indicator)
{
    // A sprite in the scene's lists leaves them and is deleted there; one the scene never held is ours to delete.
    if (!m_sceneManager || !m_sceneManager->removeRenderObject(indicator->sprite, true)) delete indicator->sprite;
    delete indicator;
}

void CIndicatorManager::removeIndicator(int32_t id)
{
    auto it = m_indicators.find(id);
    if (it == m_indicators.end()) return;
    // The pointer is saved because erasing the entry invalidates the iterator.
    CIndicator* indicator = it->second;
    m_indicators.erase(it);
    destroy(indicator);
}

void CIndicatorManager::collect(std::vector<CIndicator*>& out, unsigned mask) const
{
    out.clear();
    out.reserve(m_indicators.size());
    for (const auto& [id, indicator] : m_indicators)
        if (indicator->hasFlag(mask)) out.push_back(indicator);
}

void CIndicatorManager::setAllVisible(bool visible)
{
    // Affects the markers present now; ones added later keep their own setting.
    for (const auto& [id, indicator] : m_indicators) indicator->sprite->setVisible(visible);
}

bool CIndicatorManager::allSpritesReady() const
{
    for (const auto& [id, indicator] : m_indicators)
        if (!indicator->sprite->isReady()) return false;
    // Also true when there are no indicators.
    return true;
}

void CIndicatorManager::clear()
{
    std::map<int32_t, CIndicator*> indicators;
    // Emptying the member map first means the forgetSprite calls made during the loop find
    // nothing, and the loop walks a map nobody else changes.
    indicators.swap(m_indicators);
    for (const auto& [id, indicator] : indicators) destroy(indicator);
}

void CIndicatorManager::detachScene()
{
    if (!m_sceneManager) return;
    // The scene pointer must still be set here, because destroy uses it to take the sprites out of
    // the scene's lists.
    clear();
    m_sceneManager = nullptr;
}

void CIndicatorManager::update()
{
    std::vector<int32_t> gone;
    for (const auto& [id, indicator] : m_indicators) {
        // Counting stops at 0, so a negative lifetime is left alone and never meets the removal
        // test below.
        if (indicator->lifetime > 0) --indicator->lifetime;
        // Kept within one turn: a phase that only grows loses float precision over a long game.
        indicator->phase = std::fmod(indicator->phase + indicator->phaseStep, kTwoPi);
        if (!indicator->place() || indicator->lifetime == 0) gone.push_back(id);
    }
    // Destroyed after the walk: deleting a sprite reaches back into the map (forgetSprite).
    for (int32_t id : gone) removeIndicator(id);
}

void CIndicatorManager::forgetObject(const IndicatorTarget* object)
{
    if (!object) return;
    // Ids are gathered first because removeIndicator erases from the map being walked.
    std::vector<int32_t> gone;
    for (const auto& [id, indicator] : m_indicators)
        if (indicator->boundObject == object) gone.push_back(id);
    for (int32_t id : gone) removeIndicator(id);
}

void CIndicatorManager::forgetSprite(const CSpriteBillBoardRenderObject* sprite)
{
    if (!sprite) return;
    auto it = m_indicators.find(int32_t(sprite->getUnikalNumber()));
    // The pointer is compared as well as the number, so an entry holding a different sprite is
    // left alone.
    if (it == m_indicators.end() || it->second->sprite != sprite) return;
    // Frees just the wrapper: the sprite is already being destroyed by whoever deleted it.
    delete it->second;
    m_indicators.erase(it);
}
