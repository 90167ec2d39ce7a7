-- An explosion on the ground that names no effect of its own: the shell burst with a wider ring of thrown-up earth.
GroundExplo = {}

function GroundExplo.init(system)
    import_psystem("Explosion", system)
    system:setBoundingRadius(140)
    local earth = system:createSubSystem()
    earth:setTexture("ps_dust.tga")
    earth:setBlend("SrcAlpha", "InvSrcAlpha")
    earth:setQuota(40)
    local e = earth:createEmitter("extbox")
    e:setSize(10, 1, 10)
    e:setAngles(20, 60)
    e:setEmissionRate(300, 300)
    e:setDuration(0.1, 0.1)
    e:setVelo(20, 45)
    e:setTimeToLive(0.8, 1.4)
    e:setParticleSize(3, 5)
    local alpha = earth:createAffector("alpha")
    alpha:setColour(0.45, 0.38, 0.28, 1)
    alpha:setAlpha(0, 0.9)
    alpha:setAlpha(1, 0)
    earth:createAffector("force"):setForce(0, -60, 0)
end
