/** @file SLSpyAbility.h What a person with the profession "Spy" does: searches for foreign spies, is watched, assassinates. */
#pragma once

#include "core/attr/Attr.h"

#include <vector>

class SLPerson;
class SLPlayer;

/**
 * The spy side of a person. As an anti-spy it searches every day for the spies of the players that
 * are neither its own nor allied within its "Spy" radius; a spy found in foreign land is watched
 * (its watchers' players see it), one found in the searcher's or an ally's land is taken prisoner
 * there. As a spy it keeps the anti-spies watching it, its secretiveness (which lowers the chance
 * of being found, never below 0), and may try to kill a person.
 *
 * Chances come from the session's random numbers, one draw per test.
 *
 * Owned by the person's abilities; created with the profession "Spy" or from a save.
 */
class SLSpyAbility {
public:
    explicit SLSpyAbility(SLPerson& person);
    ~SLSpyAbility();

    SLPerson& getPerson() const { return m_person; }
    int getSpyLevel() const;
    /// The other's "Spy" radius is not negative and this person stands within it.
    bool isInSpyRadiusOf(const SLPerson& other) const;
    void addAntiSpyWatcher(int personId);
    const std::vector<int>& getWatchers() const { return m_watchers; }
    /// A watcher in play serves the player (or, with `allies`, a player allied with it).
    bool isWatchedBy(const SLPlayer* player, bool allies) const;
    /// Drops the watchers that are gone, stopped searching or lost this spy from their radius.
    void updateAntiSpyWatchers();
    /// The day's search for foreign spies; then the captives of the searcher's side meet their fates.
    void dailyUpdate();
    /// What becomes of a spy this person found: watched, or captured by the land's owner.
    void onSpyFound(SLPerson& spy);
    void showSpyCaughtMessage(SLPerson& spy, const SLPlayer& captor);
    /// One try; on success the target's army is disbanded and the target killed.
    bool tryAssassinate(SLPerson* target, float chanceFactor);
    /// Whether the spy is found by a draw: r < (a + b + 30) × 0.01 − o × secretiveness (see dailyUpdate).
    bool isFoundBy(const SLPerson& searcher, float draw) const;

    bool isSpySearchEnabled() const { return m_searchEnabled; }
    void setSpySearchEnabled(bool on) { m_searchEnabled = on; }
    float getSecretiveness() const { return m_secretiveness; }
    /// Adds to the secretiveness, which never goes below 0.
    void addSecretiveness(float delta);

    /// "SpyAbility" {IsSpySearchEnabled, SecretivenessFactor, AntiSpyWatchers (ids with blanks, when any)}.
    void store(const AttrHolder& abilitiesNode) const;
    /// False when the node is missing.
    bool load(const AttrHolder& abilitiesNode);

private:
    SLPerson& m_person;
    std::vector<int> m_watchers;
    bool m_searchEnabled = true;
    float m_secretiveness = 1.0f;
};
