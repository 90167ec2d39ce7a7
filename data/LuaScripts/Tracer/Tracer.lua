-- Tracer streaks: one shared system for every tracer round in flight. It emits nothing by itself; the shot
-- manager gives each tracer shot one streak, lays it along the flight line ending at the shot and takes it back
-- when the shot ends. The streak's life only bounds a streak whose shot was lost.
Tracer = {}

function Tracer.init(system)
    system:setDeque(85)
    system:setBoundingRadius(100000)
    local t = system:createTypedSubSystem("tracer")
    t:setTexture("ps_tracer.tga")
    t:setBlend("SrcAlpha", "One")
    t:setQuota(4000)
    t:setParticleSizeAspect(0.15)
    local e = t:createEmitter("simple")
    e:setEmissionRate(0, 0)
    e:setVelo(0, 0)
    e:setTimeToLive(10, 10)
    e:setParticleSize(14, 18)
end
