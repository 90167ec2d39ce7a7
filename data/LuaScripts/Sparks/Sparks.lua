-- Metal striking metal or stone: a quick spray of sparks thrown back along the reflected line (up: the effect's +y).
Sparks = {}

function Sparks.init(system)
    system:setDeque(80)
    system:setBoundingRadius(15)
    local sparks = system:createSubSystem()
    sparks:setTexture("ps_spark.tga")
    sparks:setBlend("SrcAlpha", "One")
    sparks:setQuota(24)
    local e = sparks:createEmitter("simple")
    e:setDirection(0, 1, 0)
    e:setAngle(30)
    e:setEmissionRate(200, 240)
    e:setDuration(0.06, 0.06)
    e:setVelo(30, 60)
    e:setTimeToLive(0.15, 0.35)
    e:setParticleSize(0.3, 0.6)
    sparks:createAffector("force"):setForce(0, -50, 0)
end
