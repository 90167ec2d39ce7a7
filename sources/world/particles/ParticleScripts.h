/** @file ParticleScripts.h Particle effects written in Lua: the loader, the script classes and their registry. */
#pragma once

#include <memory>
#include <string>

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"
#include "world/particles/ParticleSystem.h"

/**
 * Runs the particle script `name`: the file name + ".lua" found through the file system by bare
 * name or path, then its table's init (the global named like the script) or the global "ps_init",
 * called with `object`. False, with one ERROR naming the script, when the file is missing, the
 * chunk or the initialisation fails; what the script built before failing stays in the object.
 */
bool loadParticleScript(const std::string& name, const LuaPlus::LuaObject& object);

/// The global size factor K that the size setters multiply by (1 when a script's init starts).
float& particleSizeFactor();

using LuaPlus::LuaObject;

/** Emitter methods shared by every emitter class ("simple"). */
class AdvParticleEmitterSC : public ScriptMgr::ScriptClass<AdvParticleEmitter> {
public:
    AdvParticleEmitterSC();

    void setEmissionRate(LuaObject self, float min, float max);
    void setTimeToLive(LuaObject self, float min, float max);
    void setAngle(LuaObject self, float degrees);
    void setDuration(LuaObject self, float min, float max);
    void setStartDelay(LuaObject self, float min, float max);
    void setRepeatDelay(LuaObject self, float min, float max);
    void setDirection(LuaObject self, float x, float y, float z);
    void setVelo(LuaObject self, float min, float max);
    void setParticleSize(LuaObject self, float min, float max);
    void setRotationAngle(LuaObject self, float min, float max);
    void setEmissionRateInSecond(LuaObject self, bool on);
};

/** "box": the emitter methods and "setSize". */
class AdvBoxParticleEmitterSC : public AdvParticleEmitterSC {
public:
    AdvBoxParticleEmitterSC();
    void setSize(LuaObject self, float x, float y, float z);
};

/** "extbox": the box methods and "setAngles". */
class AdvExtBoxParticleEmitterSC : public AdvBoxParticleEmitterSC {
public:
    AdvExtBoxParticleEmitterSC();
    void setAngles(LuaObject self, float min, float max);
};

class AdvSubParticleSystemSC : public ScriptMgr::ScriptClass<AdvSubParticleSystem> {
public:
    AdvSubParticleSystemSC();

    LuaObject createEmitter(LuaObject self, std::string type);
    LuaObject createAffector(LuaObject self, std::string type);
    void setTexture(LuaObject self, std::string name);
    void setBlend(LuaObject self, std::string source, std::string destination);
    void setCullIndividual(LuaObject self, bool on);
    void setPosition(LuaObject self, float x, float y, float z);
    void setQuota(LuaObject self, int count);
    void setTimeToLiveInSecond(LuaObject self, bool on);
    void setSpeed(LuaObject self, float value);
    void setLightMode(LuaObject self, bool on);
    void setLightDiffuse(LuaObject self, float r, float g, float b);
    void setLightAmbient(LuaObject self, float r, float g, float b);
    void setLightColor(LuaObject self, float t, float r, float g, float b);
    void setParticleSizeAspect(LuaObject self, float value);
    void setBumpStyle(LuaObject self, bool on);
    void setDecalMode(LuaObject self, int count, float fadeTime);
    void setDecalSize(LuaObject self, float a, float b);
    void setDecalRandomSizeMode(LuaObject self, bool on);
};

class AdvParticleSystemContainerSC : public ScriptMgr::ScriptClass<AdvParticleSystemContainer> {
public:
    AdvParticleSystemContainerSC();

    LuaObject createSubSystem(LuaObject self);
    LuaObject createTypedSubSystem(LuaObject self, std::string type);
    LuaObject createAffector(LuaObject self, std::string type);
    void setDeque(LuaObject self, int group);
    void setParticleSort(LuaObject self, bool on);
    void setBoundingRadius(LuaObject self, float radius);
    void setSpeed(LuaObject self, float value);
};

class ScaleAffectorSC : public ScriptMgr::ScriptClass<ScaleAffector> {
public:
    ScaleAffectorSC();
    void setScale(LuaObject self, float t, float scale);
};

class AlphaAffectorSC : public ScriptMgr::ScriptClass<AlphaAffector> {
public:
    AlphaAffectorSC();
    void setColour(LuaObject self, float r, float g, float b, float a);
    void setAlpha(LuaObject self, float t, float alpha);
};

class FrictionAffectorSC : public ScriptMgr::ScriptClass<FrictionAffector> {
public:
    FrictionAffectorSC();
    void set(LuaObject self, float linear, float angular);
};

class RotateAffectorSC : public ScriptMgr::ScriptClass<RotateAffector> {
public:
    RotateAffectorSC();
    void setRotate(LuaObject self, float min, float max);
};

class ForceAffectorSC : public ScriptMgr::ScriptClass<ForceAffector> {
public:
    ForceAffectorSC();
    void setForce(LuaObject self, float x, float y, float z);
};

class WindAffectorSC : public ScriptMgr::ScriptClass<WindAffector> {
public:
    WindAffectorSC();
    void setWind(LuaObject self, float t, float x, float y, float z);
};

/**
 * The script classes of the particle effects, made once after the script manager, with the
 * global functions "setGlobalSizeKoef" and "import_psystem".
 *
 * Owns: one object of each script class.
 */
class CScriptClasses : public OCC::Singleton<CScriptClasses> {
public:
    CScriptClasses();
    ~CScriptClasses() override;

    /// The script object handed to a script for a container.
    LuaObject containerObject(AdvParticleSystemContainer* container);

    std::unique_ptr<AdvParticleEmitterSC> emitter;
    std::unique_ptr<AdvBoxParticleEmitterSC> box;
    std::unique_ptr<AdvExtBoxParticleEmitterSC> extBox;
    std::unique_ptr<AdvSubParticleSystemSC> subSystem;
    std::unique_ptr<AdvParticleSystemContainerSC> container;
    std::unique_ptr<ScaleAffectorSC> scale;
    std::unique_ptr<FrictionAffectorSC> friction;
    std::unique_ptr<AlphaAffectorSC> alpha;
    std::unique_ptr<RotateAffectorSC> rotate;
    std::unique_ptr<WindAffectorSC> wind;
    std::unique_ptr<ForceAffectorSC> force;
};
