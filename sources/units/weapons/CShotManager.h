/** @file CShotManager.h Every shot in flight, stepped once per game step, and the tracer streaks drawn for them. */
#pragma once

#include "core/memory/Singleton.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class AdvParticleSystemContainer;
class CShot;
class ShotParams;

/**
 * Owns all live shots: makes them from ShotParams, advances them in creation order once per game
 * step, tells the shooter when a shot has ended and deletes it.
 *
 * The tracer streaks of one effect name are particles of one shared particle system, made on
 * first use and kept (persistent) until clear: each streak lies along its shot's flight line,
 * ends at the shot and flickers in length. A name whose system cannot be made draws no tracers.
 *
 * While it lives it is the unit layer's maker of house shots (a unit firing from a window).
 *
 * Owns: the shots. Borrows: the tracer systems (the scene's particle manager deletes them once
 * let go). Lifetime: one per tactical level; the level clears it when a saved game is loaded.
 */
class CShotManager : public OCC::Singleton<CShotManager> {
public:
    CShotManager();
    ~CShotManager() override;
    CShotManager(const CShotManager&) = delete;
    CShotManager& operator=(const CShotManager&) = delete;

    /**
     * Copies the parameters into a new shot (the caller keeps its own). A record that is not
     * valid (unknown weapon or ammunition, numbers that are not finite) makes no shot: false, and
     * the weapon is named in the log once.
     */
    bool createShot(const ShotParams& params);
    /// One game step of dt seconds for every shot. Shots made during the step fly from the next one.
    void update(float dt);
    /// Deletes every shot and lets every tracer system go.
    void clear();

    const std::vector<CShot*>& getShots() const { return m_shots; }
    size_t getShotCount() const { return m_shots.size(); }
    /// Told of every shot that ends, before it is deleted (debug displays, tests); empty: nobody.
    void setFinishedObserver(std::function<void(const CShot&)> observer) { m_finished = std::move(observer); }
    /// The tracer system of that name, null before its first tracer and after clear.
    AdvParticleSystemContainer* getTracerSystem(const std::string& name) const;

private:
    AdvParticleSystemContainer* tracerSystem(const std::string& name);
    void dropTracer(CShot* shot);
    void placeTracers();

    std::vector<CShot*> m_shots;
    std::vector<CShot*> m_made;  ///< shots made while the step runs
    bool m_updating = false;
    std::map<std::string, AdvParticleSystemContainer*> m_tracers;
    std::set<std::string> m_noTracers;  ///< names whose system could not be made
    std::function<void(const CShot&)> m_finished;
};
