/** @file SLCityPolitics.h A city's politics: the shares of its population by political system, its dissent and the agitation. */
#pragma once

#include <string>
#include <vector>

class AttrHolder;
class CPoliticSystem;
class SLCity;

/// The classes of a dissent level; the names are those of "sl_DissentStages". Never renumber.
enum DissentState { dsNormal = 0, dsUnrest, dsRiots, dsStrike, dsRebelion, dsInvalid };

/// The state of a stage name (exact); dsInvalid for anything else.
DissentState DissentStateFromName(const std::string& name);

/**
 * The city's population split into the neutrals (index 0) and the supporters of the seven systems
 * (1..7), in percent; its dissent level (0..100) and the part of its weekly change scripts set;
 * and the agitation efficiencies by which systems win neutrals or turn their dissidents neutral.
 *
 * The weekly step (update) moves the dissent by getDeltaDissent (a falling level stops at the
 * city's minimal dissent), then lets agitation move the shares. Setting the level clamps it, holds
 * it at 60 in a tutorial, tells the local player when it rises past 50 or 70, opens the
 * critical-dissent box once per rise to sl_cityHighDissentLevel, and runs the city's rebellion
 * check when its dissent state changes. The state is reclassified from the configuration at every
 * use (sl_DissentStages, sl_RebelionLevel).
 *
 * The blocs of a city are the systems a reference system (the owner's current one unless named)
 * sees as Conformists, Opportunists or Dissidents.
 *
 * Saved as "SLCityPolitics" under the city's node. Belongs to its city. Main thread only.
 */
class SLCityPolitics {
public:
    static constexpr int kFactions = 8;  ///< the neutrals and the seven systems

    /// The start shares and dissent from the city's start entry; even shares and a random level without one.
    explicit SLCityPolitics(SLCity& city);

    void update();
    float getDeltaDissent() const;
    void setDissentLevel(float level);
    void refreshDissentLevel() { setDissentLevel(m_dissentLevel); }
    float getDissentLevel() const { return m_dissentLevel; }
    DissentState getDissentState() const;
    int getRebellionLevel() const;

    float getDeltaDissentConstant() const { return m_deltaDissent; }  ///< the part scripts set ("DDelta")
    void setDeltaDissentConstant(float value) { m_deltaDissent = value; }

    bool isValidFaction(int index) const { return index >= 0 && index < int(m_factionPercent.size()); }
    float getFactionPercent(int index) const;
    void setFactionPercent(int index, float value);
    void addFactionPercent(int index, float delta);
    void subtractFactionPercent(int index, float delta);
    int getLargestFaction() const;
    const std::vector<float>& getFactionPercents() const { return m_factionPercent; }

    float getBaseAgitationEfficiency(int index) const;
    void setBaseAgitationEfficiency(int index, float value);
    void addBaseAgitationEfficiency(int index, float delta);
    float getAgitationEfficiencyFactor(int index) const;
    void setAgitationEfficiencyFactor(int index, float value);
    /// factor × base × HumanistAgitation, plus the Oligarchy bonus for index 4 when asked.
    float getAgitationEfficiency(int index, bool withBonus) const;
    /// The owner's real life quality × 0.002 for an Oligarchism owner, else 0.
    float getOligarchyBonus() const;
    std::string getAgitationEfficiencyText() const;

    /// The shares of a bloc under `system` (0: the owner's); the Conformists include the system itself.
    float getBlocPercent(int bloc, int system) const;
    float getConformistSystemsPercent() const;
    void moveNeutralsToBloc(float percent, int bloc);
    void moveBlocToNeutrals(float percent, int bloc);
    float takeFromBloc(float amount, int bloc);
    void addToBloc(float amount, int bloc);
    void redistributeFaction(int index, float percent, bool toNeutrals);

    void store(const AttrHolder& cityNode) const;
    /// False (nothing changed) without "SLCityPolitics".
    bool load(const AttrHolder& cityNode);

private:
    const CPoliticSystem* ownerPolitics() const;
    int ownerSystem() const;
    std::vector<int> blocSystems(int bloc, int system) const;
    void updateAgitation();
    void postDissentMessage(int threshold) const;
    void showCriticalBox() const;
    bool loadVector(const AttrHolder& node, const char* key, std::vector<float>& vector) const;

    SLCity& m_city;
    std::vector<float> m_factionPercent;
    float m_dissentLevel = 0.0f;
    float m_deltaDissent = 0.0f;
    std::vector<float> m_baseAgitationEfficiency;
    std::vector<float> m_agitationEfficiencyFactor;
    bool m_criticalShown = false;
};
