/** @file ParticleManager.cpp The base particle manager: no systems, nothing drawn. */
#include "render/scene/ParticleManager.h"

namespace Scene {

namespace {
// Hands each scene its particle manager through one process-wide maker pointer, and falls back to
// a base that creates no systems when no maker is installed or the maker returns null.
ParticleManager::Maker& maker()
{
    static ParticleManager::Maker m = nullptr;
    return m;
}
}  // namespace

ParticleManager::ParticleManager(CSceneManager* manager) : Renderable(manager) {}

ParticleManager::~ParticleManager() = default;

ParticleSystem* ParticleManager::createSystem(const std::string&, const std::string&, const std::string&) { return nullptr; }

bool ParticleManager::removeAllSystems(bool flag) { return flag; }

void ParticleManager::setNormalMode()
{
    // The test makes a repeated call harmless: from mode 2 the first call swaps the two pointers,
    // the second finds 1 and leaves them.
    if (m_mode != 1) {
        rend::SemanticEffect* main = getEffect();
        setEffectPtr(m_alternateEffect);
        m_alternateEffect = main;
    }
    m_mode = 1;
}

void ParticleManager::setMaker(Maker m) { maker() = m; }

ParticleManager* ParticleManager::make(CSceneManager* manager)
{
    if (maker()) {
        if (ParticleManager* made = maker()(manager)) return made;
    }
    return new ParticleManager(manager);
}

}  // namespace Scene
