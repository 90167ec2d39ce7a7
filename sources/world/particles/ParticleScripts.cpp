/** @file ParticleScripts.cpp Running particle scripts and the methods they call. */
#include "world/particles/ParticleScripts.h"

#include <lua.hpp>

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "engine/script/LuaConfinement.h"
#include "engine/script/LuaGuard.h"

namespace {

// Starts one ERROR entry and ends it with endl. The name goes straight after the text, so each
// text passed in ends with its own space; a colon and the detail follow only when there is a
// detail.
void logError(const char* text, const std::string& name, const std::string& detail = {})
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text << name;
    if (!detail.empty()) log << ": " << detail;
    OCC::LogStream::endl(log);
}

/// The error text on top of the stack, popped.
std::string popError(lua_State* L)
{
    // lua_tostring gives null for an error object that is neither a string nor a number, which a
    // script can raise with error({}). The text is copied before the pop, because Lua may collect
    // the string once it has left the stack.
    const char* text = lua_tostring(L, -1);
    std::string out = text ? text : "(error object is not a string)";
    lua_pop(L, 1);
    return out;
}

// Turns the script's `self` back into the C++ object, or null, which the setters take as "do
// nothing". The cast starts from a void pointer and checks nothing, so T must be exactly the type
// the object had when it went to createObject. For every emitter class that is AdvParticleEmitter,
// not the derived emitter.
template <class T> T* target(const LuaObject& self) { return static_cast<T*>(ScriptMgr::getObjectPtr(self)); }

/**
 * The objects a particle script is handed live as long as its load: the effect it builds belongs to the game
 * afterwards and may be freed at any time, so a script that kept an object (in a global, for a later chunk of any
 * other script) gets an error instead of reaching it. Every object made is recorded and forgotten once the
 * outermost load ends (a script may load another one inside its own).
 */
std::vector<std::pair<ScriptMgr::ScriptClassBase*, void*>>& madeWhileLoading()
{
    // The binding is stored beside the object because the same emitter can be handed out through
    // more than one class; each pair is then forgotten through its own binding.
    static std::vector<std::pair<ScriptMgr::ScriptClassBase*, void*>> made;
    return made;
}
// How many loads are open, one inside the other. Neither this count nor the list above is locked,
// so particle scripts have to be loaded from one thread at a time.
int s_loadDepth = 0;

// Every script object in this file is made through here, so that the end of the load can forget
// it. T is deduced from the binding's ScriptClass base, which makes box and extbox emitters be
// recorded by their AdvParticleEmitter address. A null object is passed on to createObject but not
// recorded.
template <class T> LuaObject loadedObject(ScriptMgr::ScriptClass<T>& binding, T* object)
{
    if (object) madeWhileLoading().emplace_back(&binding, object);
    return binding.createObject(object);
}

/// One load of a particle script; the last one to end forgets every object made for the scripts.
struct ParticleLoad {
    ParticleLoad() { ++s_loadDepth; }
    ~ParticleLoad()
    {
        // Only the outermost load clears the list. With a script that imports another, the depth
        // goes 1, 2, then back to 1 when the import ends, where this returns and the outer script
        // keeps its objects; at 0 everything is forgotten, the import's objects included.
        if (--s_loadDepth > 0) return;
        for (const auto& [binding, object] : madeWhileLoading()) binding->forgetObject(object);
        madeWhileLoading().clear();
    }
    // A copy would run the destructor a second time for one increment, taking the depth to 0 while
    // a script is still running.
    ParticleLoad(const ParticleLoad&) = delete;
    ParticleLoad& operator=(const ParticleLoad&) = delete;
};

// Read at the moment a setter runs, so a later change of the factor does not rescale values
// already stored. With a factor of 2, setParticleSize(0.5, 1) stores 1 and 2.
float K() { return particleSizeFactor(); }

/// "setGlobalSizeKoef"(number)
int luaSetGlobalSizeKoef(lua_State* L)
{
    return ScriptMgr::guardedCall(
        L,
        [](lua_State* s, void*) -> int {
            particleSizeFactor() = static_cast<float>(ScriptMgr::detail::argNumber(s, 1));
            return 0;
        },
        nullptr);
}

/// "import_psystem"(name, object) → boolean
int luaImportPsystem(lua_State* L)
{
    return ScriptMgr::guardedCall(
        L,
        [](lua_State* s, void*) -> int {
            // The import runs inside the load of the script that called it, so the ParticleLoad it
            // opens is a nested one and the objects it makes stay usable until the outer script
            // ends.
            const std::string name = ScriptMgr::detail::argString(s, 1);
            ScriptMgr::ScriptManager* manager = ScriptMgr::ScriptManager::fromState(s);
            // The second argument is wrapped as it stands and becomes the argument of the imported
            // script's init, so both scripts build into the same object.
            LuaObject object = manager ? LuaObject::fromStack(manager->getLink(), 2) : LuaObject();
            ScriptMgr::detail::pushBoolean(s, loadParticleScript(name, object));
            return 1;
        },
        nullptr);
}

/// Blend names of the scripts: the Direct3D blend factors.
bool mapBlend(const std::string& name, int& factor)
{
    // The comma assigns the factor first and then returns true. An unknown name reaches the log
    // below with `factor` untouched.
    if (name == "SrcAlpha") return factor = 5, true;
    if (name == "InvSrcAlpha") return factor = 6, true;
    if (name == "One") return factor = 2, true;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "AdvSubParticleSystemSC::mapBlend: Wrong blend type: ";
    OCC::LogStream::endl(log);
    return false;
}

}  // namespace

// One value for the whole program, handed out by reference so that the loader, the script function
// and K() all work on the same variable.
float& particleSizeFactor()
{
    static float k = 1.0f;
    return k;
}

// Works in two protected steps: the chunk runs first and defines its globals, then the init
// function found among them is called with the object. Each way out after `top` is taken puts the
// Lua stack back to that height, which matters because an import runs this in the middle of
// another script's call.
bool loadParticleScript(const std::string& name, const LuaObject& object)
{
    // Declared before anything else so that it is destroyed last, on the early returns too; a
    // failed script's objects are forgotten like those of a successful one.
    const ParticleLoad load;
    ScriptMgr::ScriptManager* manager = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = manager ? manager->getState() : nullptr;
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    VFS::FileHandle file = vfs ? vfs->getFile(name + ".lua", VFS::VFSManager::ByNameOrPath) : VFS::VFSManager::nullFile();
    // A missing script manager ends here with the same message as a missing file.
    if (!file || !L) {
        logError("getFile is false!!! ", name);
        return false;
    }
    const uint32_t size = file->getSize();
    // An empty file is never asked for its data; it gives an empty chunk and goes on to the search
    // for an init function.
    const uint8_t* bytes = size ? file->getData(0, 0) : nullptr;
    // The bytes are copied into a string before the file is closed, so nothing below depends on
    // the file's buffer.
    const std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
    file->close();
    const int top = lua_gettop(L);
    // The leading "@" is Lua's mark for a chunk that comes from a file: an error in script "fire"
    // is then reported as "fire.lua:12: ..." instead of quoting the source text.
    const std::string chunk = "@" + name + ".lua";
    // The script's own code and its init function run under the script manager's instruction budget.
    if (ScriptMgr::loadText(L, text.data(), text.size(), chunk.c_str()) != 0 ||
        ScriptMgr::ScriptManager::protectedCall(L, 0, 0, 0) != 0) {
        logError("execString error!!! ", name, popError(L));
        lua_settop(L, top);
        return false;
    }
    // Raw reads: a metatable of the script's cannot raise outside a protected call.
    ScriptMgr::pushRawGlobal(L, name.c_str());
    if (!lua_isnil(L, -1)) {
        // For a table, the stack goes from [table] to [table, "init"], then [table, value] after
        // the raw read, and [value] once the table is removed from under it. A global that is
        // itself a function skips this and is called directly.
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "init");
            lua_rawget(L, -2);
            lua_remove(L, -2);
        }
        // Catches a table without an init as well as a global of some other type, such as a
        // number.
        if (!lua_isfunction(L, -1)) {
            lua_settop(L, top);
            logError("init is not function!!! ", name);
            return false;
        }
    } else {
        // The nil is popped first so that ps_init takes its place. Only nil is refused here; a
        // ps_init that is not a function fails in the protected call below and is logged as an
        // exception.
        lua_pop(L, 1);
        ScriptMgr::pushRawGlobal(L, "ps_init");
        if (lua_isnil(L, -1)) {
            lua_settop(L, top);
            logError("ps_init is null!!! ", name);
            return false;
        }
    }
    // Done after the chunk and before init, so a factor set by the chunk's top-level code is
    // dropped and only one set during init counts. An import made from an init passes here too,
    // and the outer script then continues with the factor the imported one left.
    particleSizeFactor() = 1.0f;
    // The function already lies on top of the stack, so pushing the object makes it the single
    // argument of the call.
    object.push(L);
    if (ScriptMgr::ScriptManager::protectedCall(L, 1, 0, 0) != 0) {
        logError("exception!!! ", name, popError(L));
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

// --- emitters ------------------------------------------------------------------------------------

AdvParticleEmitterSC::AdvParticleEmitterSC()
{
    using C = AdvParticleEmitterSC;
    // The box and extbox classes derive from this one, so their objects run this constructor first
    // and register these methods on their own binding before adding their own.
    registerMethod("setEmissionRate", this, &C::setEmissionRate);
    registerMethod("setTimeToLive", this, &C::setTimeToLive);
    registerMethod("setAngle", this, &C::setAngle);
    registerMethod("setDuration", this, &C::setDuration);
    registerMethod("setStartDelay", this, &C::setStartDelay);
    registerMethod("setRepeatDelay", this, &C::setRepeatDelay);
    registerMethod("setDirection", this, &C::setDirection);
    registerMethod("setVelo", this, &C::setVelo);
    registerMethod("setParticleSize", this, &C::setParticleSize);
    registerMethod("setRotationAngle", this, &C::setRotationAngle);
    registerMethod("setEmissionRateInSecond", this, &C::setEmissionRateInSecond);
}

void AdvParticleEmitterSC::setEmissionRate(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->rateMin = min, e->rateMax = max;
}
void AdvParticleEmitterSC::setTimeToLive(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->lifeMin = min, e->lifeMax = max;
}
void AdvParticleEmitterSC::setAngle(LuaObject self, float degrees)
{
    // The script gives degrees; the stored value is already multiplied by kDegrees, so code
    // reading the field must not convert again.
    if (auto* e = target<AdvParticleEmitter>(self)) e->angle = degrees * AdvSubParticleSystem::kDegrees;
}
void AdvParticleEmitterSC::setDuration(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->setDuration(min, max);
}
void AdvParticleEmitterSC::setStartDelay(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->setStartDelay(min, max);
}
void AdvParticleEmitterSC::setRepeatDelay(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->setRepeatDelay(min, max);
}
void AdvParticleEmitterSC::setDirection(LuaObject self, float x, float y, float z)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->setDirection({x, y, z});
}
void AdvParticleEmitterSC::setVelo(LuaObject self, float min, float max)
{
    // Speeds and sizes carry the factor K, while times and rates do not: a scaled effect covers
    // more or less space but keeps its timing.
    if (auto* e = target<AdvParticleEmitter>(self)) e->veloMin = K() * min, e->veloMax = K() * max;
}
void AdvParticleEmitterSC::setParticleSize(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->sizeMin = K() * min, e->sizeMax = K() * max;
}
void AdvParticleEmitterSC::setRotationAngle(LuaObject self, float min, float max)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->angleMin = min, e->angleMax = max;
}
void AdvParticleEmitterSC::setEmissionRateInSecond(LuaObject self, bool on)
{
    if (auto* e = target<AdvParticleEmitter>(self)) e->rateInSeconds = on;
}

AdvBoxParticleEmitterSC::AdvBoxParticleEmitterSC() { registerMethod("setSize", this, &AdvBoxParticleEmitterSC::setSize); }

// A script can hold a plain emitter through the box class (createEmitter("box") after "simple"),
// so the box setters check the emitter's real class instead of assuming it.
void AdvBoxParticleEmitterSC::setSize(LuaObject self, float x, float y, float z)
{
    // The cast has to start from AdvParticleEmitter, the type the object was recorded with. On a
    // plain emitter it gives null and the call has no effect.
    if (auto* e = dynamic_cast<AdvBoxParticleEmitter*>(target<AdvParticleEmitter>(self))) e->setSize(K() * x, K() * y, K() * z);
}

AdvExtBoxParticleEmitterSC::AdvExtBoxParticleEmitterSC()
{
    registerMethod("setAngles", this, &AdvExtBoxParticleEmitterSC::setAngles);
}

void AdvExtBoxParticleEmitterSC::setAngles(LuaObject self, float min, float max)
{
    if (auto* e = dynamic_cast<AdvExtBoxParticleEmitter*>(target<AdvParticleEmitter>(self))) {
        // The lower bound goes into `angle`, the upper into `angleMax`. Angles do not grow with
        // the effect, so K is left out.
        e->angle = min * AdvSubParticleSystem::kDegrees;
        e->angleMax = max * AdvSubParticleSystem::kDegrees;
    }
}

// --- sub-systems ---------------------------------------------------------------------------------

AdvSubParticleSystemSC::AdvSubParticleSystemSC()
{
    using C = AdvSubParticleSystemSC;
    registerMethod("createEmitter", this, &C::createEmitter);
    registerMethod("createAffector", this, &C::createAffector);
    registerMethod("setTexture", this, &C::setTexture);
    registerMethod("setBlend", this, &C::setBlend);
    registerMethod("setCullIndividual", this, &C::setCullIndividual);
    registerMethod("setPosition", this, &C::setPosition);
    registerMethod("setQuota", this, &C::setQuota);
    registerMethod("setTimeToLiveInSecond", this, &C::setTimeToLiveInSecond);
    registerMethod("setSpeed", this, &C::setSpeed);
    registerMethod("setLightMode", this, &C::setLightMode);
    registerMethod("setLightDiffuse", this, &C::setLightDiffuse);
    registerMethod("setLightAmbient", this, &C::setLightAmbient);
    registerMethod("setLightColor", this, &C::setLightColor);
    registerMethod("setParticleSizeAspect", this, &C::setParticleSizeAspect);
    registerMethod("setBumpStyle", this, &C::setBumpStyle);
    registerMethod("setDecalMode", this, &C::setDecalMode);
    registerMethod("setDecalSize", this, &C::setDecalSize);
    registerMethod("setDecalRandomSizeMode", this, &C::setDecalRandomSizeMode);
    // The global function is tied to this constructor: if no script manager exists yet, it is
    // skipped, and nothing in this file tries again later.
    if (ScriptMgr::ScriptManager* m = ScriptMgr::ScriptManager::getInstance())
        m->registerFunction("setGlobalSizeKoef", luaSetGlobalSizeKoef);
}

LuaObject AdvSubParticleSystemSC::createEmitter(LuaObject self, std::string type)
{
    CScriptClasses* classes = CScriptClasses::getInstance();
    auto* s = target<AdvSubParticleSystem>(self);
    // The type is checked before the sub-system is asked, so an unknown name creates no emitter
    // and the script gets an empty object.
    if (!s || !classes || (type != "simple" && type != "box" && type != "extbox")) return LuaObject();
    AdvParticleEmitter* e = s->createEmitter(type);
    if (type == "box") return loadedObject(*classes->box, e);
    if (type == "extbox") return loadedObject(*classes->extBox, e);
    return loadedObject(*classes->emitter, e);
}

LuaObject AdvSubParticleSystemSC::createAffector(LuaObject self, std::string type)
{
    CScriptClasses* classes = CScriptClasses::getInstance();
    auto* s = target<AdvSubParticleSystem>(self);
    if (!s || !classes) return LuaObject();
    AdvParticleAffector* a = s->createAffector(type);
    if (!a) return LuaObject();
    // Each cast comes before loadedObject so that the recorded address is that of the concrete
    // class, which is the type the affector's setter asks target for.
    if (type == "scale") return loadedObject(*classes->scale, static_cast<ScaleAffector*>(a));
    if (type == "alpha") return loadedObject(*classes->alpha, static_cast<AlphaAffector*>(a));
    if (type == "rotate") return loadedObject(*classes->rotate, static_cast<RotateAffector*>(a));
    if (type == "friction") return loadedObject(*classes->friction, static_cast<FrictionAffector*>(a));
    // Whatever type is left is taken to be a force. A new affector type accepted by the sub-system
    // needs its own branch above, or it would be cast to the wrong class here.
    return loadedObject(*classes->force, static_cast<ForceAffector*>(a));
}

void AdvSubParticleSystemSC::setTexture(LuaObject self, std::string name)
{
    // A sub-system can hold several textures, and ParticleQuadRun spreads them over the particles
    // by serial: with three, serial 7 takes 7 % 3 = 1, the second one.
    if (auto* s = target<AdvSubParticleSystem>(self)) s->addTexture(name);
}
void AdvSubParticleSystemSC::setBlend(LuaObject self, std::string source, std::string destination)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) {
        // The two names are resolved independently, so a wrong one leaves its own factor as it was
        // and the other is still set. "InvSrcAlpha" as destination stores 6, the value
        // ParticleQuadRun compares with to set its blendFlag.
        mapBlend(source, s->srcBlend);
        mapBlend(destination, s->dstBlend);
    }
}
void AdvSubParticleSystemSC::setCullIndividual(LuaObject self, bool on)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->cullIndividual = on;
}
void AdvSubParticleSystemSC::setPosition(LuaObject self, float x, float y, float z)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->offset = Vector3(x, y, z) * K();
}
void AdvSubParticleSystemSC::setQuota(LuaObject self, int count)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->quota = count;
}
void AdvSubParticleSystemSC::setTimeToLiveInSecond(LuaObject self, bool on)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->timeInSeconds = on;
}
void AdvSubParticleSystemSC::setSpeed(LuaObject self, float value)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->speed = value;
}
void AdvSubParticleSystemSC::setLightMode(LuaObject self, bool on)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->lightMode = on;
}
void AdvSubParticleSystemSC::setLightDiffuse(LuaObject self, float r, float g, float b)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->lightDiffuse = {r, g, b};
}
void AdvSubParticleSystemSC::setLightAmbient(LuaObject self, float r, float g, float b)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->lightAmbient = {r, g, b};
}
void AdvSubParticleSystemSC::setLightColor(LuaObject self, float t, float r, float g, float b)
{
    // One colour per key: a second call with the same t replaces the first.
    if (auto* s = target<AdvSubParticleSystem>(self)) s->lightColours[t] = {r, g, b};
}
void AdvSubParticleSystemSC::setParticleSizeAspect(LuaObject self, float value)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->aspect = value;
}
void AdvSubParticleSystemSC::setBumpStyle(LuaObject self, bool on)
{
    // Replaces the whole mask with a single bit, 2 when on and 1 when off, so the two are never
    // set together.
    if (auto* s = target<AdvSubParticleSystem>(self)) s->passMask = on ? 2 : 1;
}
void AdvSubParticleSystemSC::setDecalMode(LuaObject self, int count, float fadeTime)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->decalCount = count, s->decalFadeTime = fadeTime;
}
void AdvSubParticleSystemSC::setDecalSize(LuaObject self, float a, float b)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->decalSizeA = K() * a, s->decalSizeB = K() * b;
}
void AdvSubParticleSystemSC::setDecalRandomSizeMode(LuaObject self, bool on)
{
    if (auto* s = target<AdvSubParticleSystem>(self)) s->decalRandomSize = on;
}

// --- containers ----------------------------------------------------------------------------------

AdvParticleSystemContainerSC::AdvParticleSystemContainerSC()
{
    using C = AdvParticleSystemContainerSC;
    registerMethod("createSubSystem", this, &C::createSubSystem);
    registerMethod("createTypedSubSystem", this, &C::createTypedSubSystem);
    registerMethod("createAffector", this, &C::createAffector);
    registerMethod("setDeque", this, &C::setDeque);
    registerMethod("setParticleSort", this, &C::setParticleSort);
    registerMethod("setBoundingRadius", this, &C::setBoundingRadius);
    registerMethod("setSpeed", this, &C::setSpeed);
    if (ScriptMgr::ScriptManager* m = ScriptMgr::ScriptManager::getInstance())
        m->registerFunction("import_psystem", luaImportPsystem);
}

// The empty type is not "tracer", so this gives an ordinary sub-system.
LuaObject AdvParticleSystemContainerSC::createSubSystem(LuaObject self) { return createTypedSubSystem(self, ""); }

LuaObject AdvParticleSystemContainerSC::createTypedSubSystem(LuaObject self, std::string type)
{
    CScriptClasses* classes = CScriptClasses::getInstance();
    auto* c = target<AdvParticleSystemContainer>(self);
    if (!c || !classes) return LuaObject();
    // Only the exact text "tracer" passes true. Any other type passes false instead of being
    // refused, unlike an unknown emitter type.
    return loadedObject(*classes->subSystem, c->createSubSystem(type == "tracer"));
}

LuaObject AdvParticleSystemContainerSC::createAffector(LuaObject self, std::string type)
{
    CScriptClasses* classes = CScriptClasses::getInstance();
    auto* c = target<AdvParticleSystemContainer>(self);
    if (!c || !classes) return LuaObject();
    WindAffector* wind = c->createAffector(type);
    // The container answers null when it makes no affector for the type; the script then gets an
    // empty object and nothing is recorded.
    return wind ? loadedObject(*classes->wind, wind) : LuaObject();
}

void AdvParticleSystemContainerSC::setDeque(LuaObject self, int group)
{
    if (auto* c = target<AdvParticleSystemContainer>(self)) c->drawGroup = group;
}
void AdvParticleSystemContainerSC::setParticleSort(LuaObject self, bool on)
{
    if (auto* c = target<AdvParticleSystemContainer>(self)) c->sort = on;
}
void AdvParticleSystemContainerSC::setBoundingRadius(LuaObject self, float radius)
{
    // Scaled like the sizes and offsets, so that the bounds stay in proportion to the effect.
    if (auto* c = target<AdvParticleSystemContainer>(self)) c->boundingRadius = K() * radius;
}
void AdvParticleSystemContainerSC::setSpeed(LuaObject self, float value)
{
    if (auto* c = target<AdvParticleSystemContainer>(self)) c->speed = value;
}

// --- affectors -----------------------------------------------------------------------------------

ScaleAffectorSC::ScaleAffectorSC() { registerMethod("setScale", this, &ScaleAffectorSC::setScale); }
void ScaleAffectorSC::setScale(LuaObject self, float t, float scale)
{
    // K applies to the scale, not to the key t. With a factor of 2, setScale(0.5, 3) stores 6 at
    // 0.5, and another call at 0.5 overwrites it.
    if (auto* a = target<ScaleAffector>(self)) a->keys[t] = K() * scale;
}

AlphaAffectorSC::AlphaAffectorSC()
{
    registerMethod("setColour", this, &AlphaAffectorSC::setColour);
    registerMethod("setAlpha", this, &AlphaAffectorSC::setAlpha);
}
void AlphaAffectorSC::setColour(LuaObject self, float r, float g, float b, float a)
{
    // The alpha given here goes into its own field and does not touch the keys that setAlpha
    // fills.
    if (auto* x = target<AlphaAffector>(self)) x->r = r, x->g = g, x->b = b, x->a = a;
}
void AlphaAffectorSC::setAlpha(LuaObject self, float t, float alpha)
{
    if (auto* a = target<AlphaAffector>(self)) a->keys[t] = alpha;
}

FrictionAffectorSC::FrictionAffectorSC() { registerMethod("set", this, &FrictionAffectorSC::set); }
void FrictionAffectorSC::set(LuaObject self, float linear, float angular)
{
    // Only the linear part depends on the effect's size; the angular part is stored as given.
    if (auto* a = target<FrictionAffector>(self)) a->linear = K() * linear, a->angular = angular;
}

RotateAffectorSC::RotateAffectorSC() { registerMethod("setRotate", this, &RotateAffectorSC::setRotate); }
void RotateAffectorSC::setRotate(LuaObject self, float min, float max)
{
    if (auto* a = target<RotateAffector>(self)) {
        a->rotationMin = min * AdvSubParticleSystem::kDegrees;
        a->rotationMax = max * AdvSubParticleSystem::kDegrees;
    }
}

ForceAffectorSC::ForceAffectorSC() { registerMethod("setForce", this, &ForceAffectorSC::setForce); }
void ForceAffectorSC::setForce(LuaObject self, float x, float y, float z)
{
    if (auto* a = target<ForceAffector>(self)) a->force = Vector3(x, y, z) * K();
}

WindAffectorSC::WindAffectorSC() { registerMethod("setWind", this, &WindAffectorSC::setWind); }
void WindAffectorSC::setWind(LuaObject self, float t, float x, float y, float z)
{
    // Unlike in the scale and alpha affectors, the key is multiplied by K too: with a factor of 2,
    // setWind(3, 1, 0, 0) stores (2, 0, 0) at key 6. emplace does not overwrite, so an entry
    // already at that key keeps its value.
    if (auto* a = target<WindAffector>(self)) a->keys.emplace(K() * t, Vector3(x, y, z) * K());
}

// --- the registry --------------------------------------------------------------------------------

CScriptClasses::CScriptClasses()
    : emitter(std::make_unique<AdvParticleEmitterSC>()), box(std::make_unique<AdvBoxParticleEmitterSC>()),
      extBox(std::make_unique<AdvExtBoxParticleEmitterSC>()), subSystem(std::make_unique<AdvSubParticleSystemSC>()),
      container(std::make_unique<AdvParticleSystemContainerSC>()), scale(std::make_unique<ScaleAffectorSC>()),
      friction(std::make_unique<FrictionAffectorSC>()), alpha(std::make_unique<AlphaAffectorSC>()),
      rotate(std::make_unique<RotateAffectorSC>()), wind(std::make_unique<WindAffectorSC>()),
      force(std::make_unique<ForceAffectorSC>())
{
    // Tracking is switched on for every binding before the registry can hand out an object, since
    // the end of a load calls forgetObject on them. A class added to the registry belongs in this
    // list too. The list's type is spelled out because the pointers differ in type and share only
    // their base.
    for (ScriptMgr::ScriptClassBase* binding : std::initializer_list<ScriptMgr::ScriptClassBase*>{
             emitter.get(), box.get(), extBox.get(), subSystem.get(), container.get(), scale.get(), friction.get(), alpha.get(),
             rotate.get(), wind.get(), force.get()})
        binding->trackObjects(true);
}

CScriptClasses::~CScriptClasses()
{
    // Left to themselves the members would go in reverse order of declaration, affectors first.
    // These resets fix the order instead: the container binding, then the sub-system, the emitters
    // and the affectors.
    container.reset();
    subSystem.reset();
    emitter.reset();
    box.reset();
    extBox.reset();
    scale.reset();
    friction.reset();
    alpha.reset();
    rotate.reset();
    wind.reset();
    force.reset();
}

// The container is recorded even when this is called before its load has begun. The end of the
// next outermost load forgets it, so each load needs a script object made anew.
LuaObject CScriptClasses::containerObject(AdvParticleSystemContainer* c) { return loadedObject(*container, c); }
