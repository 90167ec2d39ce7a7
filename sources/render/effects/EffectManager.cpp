/** @file EffectManager.cpp The effect cache with its default effect. */
#include "render/effects/EffectManager.h"

#include <cstring>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "render/effects/EffectFile.h"
#include "render/device/RenderLog.h"
#include "render/effects/Technique.h"

namespace rend {

namespace {
/** Includes of ".fx" files come from the shader folder through the file system. */
class ShaderInclude : public gfx::EffectInclude {
public:
    // The name is tried under the shader folder first, so a file there wins over one found by the
    // bare name. Testing r first matters because calling an empty std::function throws; with no
    // reader installed every include simply fails to open.
    bool open(const std::string& name, std::string& text) override
    {
        const auto& r = Effect::fileReader();
        return r && (r(std::string(EffectManager::shaderFolder()) + name, text) || r(name, text));
    }
};
// Letter case in the effect file does not matter: "InstanceRowStream" matches "INSTANCEROWSTREAM".
// Only the file's spelling is raised to upper case, so a name on the renderer's side has to be
// upper case already to match.
bool knownSemantic(const std::string& s)
{
    auto same = [](const std::string& a, const char* b) {
        size_t n = std::strlen(b);
        // Equal length is required first, which keeps a[i] in range and stops a mere prefix from
        // matching.
        if (a.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            char c = a[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != b[i]) return false;
        }
        return true;
    };
    for (int i = 0; i < SemanticEffect::kSemanticCount; ++i)
        if (same(s, SemanticEffect::semanticName(i))) return true;
    // Instanced render objects pass their transforms in this array, or say that they come with the instance stream.
    return same(s, "INSTANCEMATRIXARRAY") || same(s, "INSTANCEROWSTREAM");
}
} // namespace

// The macro list is settled here, and getEffect passes the same list to each compile; the default
// effect is compiled with an empty list instead.
EffectManager::EffectManager(gfx::EffectDevice* device, bool depthTextures)
    : device_(device), pool_(std::make_unique<gfx::EffectPool>())
{
    if (depthTextures) macros_.push_back({"__SUPPORT_DEPTH_TEXTURES__", "1"});
}

EffectManager::~EffectManager()
{
    // The effects were created against pool_, so they are released here while it still exists; the
    // pool itself goes afterwards, with the members.
    cache_.clear();
    retired_.clear();
    default_.reset();
}

std::unique_ptr<gfx::Effect> EffectManager::compile(const std::string& file, const std::vector<gfx::EffectMacro>& macros,
                                                    std::string& errors)
{
    const auto& reader = Effect::fileReader();
    std::string text;
    std::string path = std::string(shaderFolder()) + file;
    if (!reader || !reader(path, text)) {
        errors = "file \"" + path + "\" not found";
        return nullptr;
    }
    ShaderInclude include;
    return gfx::Effect::create(device_, text, file, macros, &include, pool_.get(), errors);
}

// The technique index counts only when the effect is built; a cached effect comes back as it was
// first built. A failed name is not entered in the cache, so the next request for it compiles
// again.
SemanticEffect* EffectManager::getEffect(const std::string& name, int techniqueIndex)
{
    auto it = cache_.find(name);
    // While the variable holds this name, each request rebuilds the effect even if it is cached. A
    // missing variable gives an empty string.
    const std::string rebuild = cvars::debugShaders ? cvars::debugShaders->stringValue : std::string();
    if (it != cache_.end() && name != rebuild) return it->second.get();
    std::string errors;
    std::unique_ptr<gfx::Effect> fx;
    // The first failure with the flag clear sets it and tries once more; a second failure ends the
    // loop. Nothing here clears the flag again, so later failures get a single attempt while it
    // stays set.
    for (;;) {
        errors.clear();
        fx = compile(name + ".fx", macros_, errors);
        if (fx || compileRetryFlag()) break;
        compileRetryFlag() = true;
    }
    if (!fx) {
        logEntry("ERROR", "Failed to load effect file: " + name + errors);
        return getDefaultEffect();
    }
    // A semantic the renderer does not fill is a typing error in the file: the parameter would never be set.
    for (const auto& p : fx->desc().params) {
        if (p.semantic.empty() || knownSemantic(p.semantic)) continue;
        logEntry("ERROR", "Failed to load effect file: " + name + " " + p.origin + ": unknown semantic \"" + p.semantic + "\"");
        return getDefaultEffect();
    }
    std::unique_ptr<SemanticEffect> se;
    try {
        se = std::make_unique<SemanticEffect>(std::move(fx), name, techniqueIndex);
    } catch (const EffectException&) {
        logEntry("ERROR", "Failed to load effect file: " + name);
        return getDefaultEffect();
    }
    // Taken before the moves below, which leave se null.
    SemanticEffect* out = se.get();
    if (it != cache_.end()) {
        // The old effect must be moved out before the assignment, which would otherwise destroy
        // it.
        retired_.push_back(std::move(it->second));  // holders keep drawing with the old one
        it->second = std::move(se);
    } else {
        cache_.emplace(name, std::move(se));
    }
    return out;
}

// Built on first use and then kept. A failure leaves default_ empty, so the next call tries again.
SemanticEffect* EffectManager::getDefaultEffect()
{
    if (default_) return default_.get();
    std::string errors;
    std::unique_ptr<gfx::Effect> fx;
    for (;;) {
        errors.clear();
        fx = compile("Default.fx", {}, errors);
        if (fx || compileRetryFlag()) break;
        compileRetryFlag() = true;
    }
    if (fx) {
        try {
            default_ = std::make_unique<SemanticEffect>(std::move(fx), "Default", 0);
            return default_.get();
        } catch (const EffectException&) {
        }
    }
    // Without a default effect nothing can be drawn; callers get null instead of an exception.
    logEntry("ERROR", "EffectManager::getEffect: Cant get default effect!!!");
    return nullptr;
}

long EffectManager::onLostDevice()
{
    for (auto& [n, e] : cache_) e->getEffect()->onLostDevice();
    if (default_) default_->getEffect()->onLostDevice();
    return kOk;
}

long EffectManager::onResetDevice()
{
    for (auto& [n, e] : cache_) e->getEffect()->onResetDevice();
    if (default_) default_->getEffect()->onResetDevice();
    return kOk;
}

} // namespace rend
