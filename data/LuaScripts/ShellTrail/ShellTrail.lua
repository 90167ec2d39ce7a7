-- The thin smoke a shell leaves behind it in flight; the shot carries the system and lets it go when it lands.
ShellTrail = {}

function ShellTrail.init(system)
    system:setDeque(55)
    system:setBoundingRadius(60)
    local s = system:createSubSystem()
    s:setTexture("ps_smoke.tga")
    s:setBlend("SrcAlpha", "InvSrcAlpha")
    s:setQuota(80)
    local e = s:createEmitter("simple")
    e:setEmissionRate(40, 40)
    e:setVelo(0, 1)
    e:setAngle(180)
    e:setTimeToLive(0.6, 0.9)
    e:setParticleSize(1, 1.5)
    local scale = s:createAffector("scale")
    scale:setScale(0, 1)
    scale:setScale(1, 3)
    local alpha = s:createAffector("alpha")
    alpha:setColour(0.7, 0.7, 0.68, 1)
    alpha:setAlpha(0, 0.5)
    alpha:setAlpha(1, 0)
end
