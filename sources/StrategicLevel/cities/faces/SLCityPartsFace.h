/** @file SLCityPartsFace.h What a city's day and save reach of its parts not built yet: construction, buildings, fortification, capture, AI, messages. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/attr/Attr.h"

#include <string>
#include <vector>

/**
 * The parts of a city that live in subsystems of their own: its construction stack, its buildings, its fortification, the capture and rebellion steps, the owner's
 * builder and war AI, and the game messages and boxes that tell the player about a city. Each city
 * reaches them by its id. The subsystem that builds a part implements it and installs itself;
 * until then `get()` answers with the null object, which records every call, answers "none" and
 * saves nothing. Installers keep ownership and uninstall before they die. Main thread only.
 */
class SLCityPartsFace {
public:
    virtual ~SLCityPartsFace() = default;

    /// The city's construction stack steps one day.
    virtual void constructionDay(int cityId) = 0;
    virtual bool hasBuilding(int cityId, const std::string& building) const = 0;
    /// A start building: built at once.
    virtual void addBuilding(int cityId, const std::string& building) = 0;
    /// The city's fortification steps one day (nothing for a city without one).
    virtual void fortificationDay(int cityId) = 0;
    /// The city rises against its owner.
    virtual void startRebellion(int cityId, bool withBattle) = 0;
    /// A rebel city whose time has come falls to the Neutral player.
    virtual void convertRebelToNeutral(int cityId) = 0;
    /// The former owner's war AI moves against its rebel city.
    virtual void putDownRebellion(int playerId, int cityId) = 0;
    /// The owner's builder AI orders buildings in the city.
    virtual void constructBuildings(int playerId, int cityId) = 0;
    /// A game message of `type` with the string-table text `textKey` about the city, for `playerId`.
    virtual void postCityMessage(int playerId, int type, const std::string& textKey, int cityId,
                                 const std::string& clickScript) = 0;
    /// A Yes/No box with the text and the scripts of its buttons ("MsgBox/Yes|…").
    virtual void showCityBox(const std::wstring& text, const std::string& scripts) = 0;
    // What scripts ask of the parts (the city's script methods).
    /// The city changes hands (a capture of that kind: 6 for a script's or a battle's).
    virtual void captureCity(int cityId, int playerId, int kind) = 0;
    /// The capital moves from the city to the target (−1: none); false when refused.
    virtual bool migrateCapitalTo(int cityId, int targetCityId) = 0;
    /// The person's hiring is queued in the city.
    virtual void addPersonQuery(int cityId, int personId) = 0;
    /// Squad queries of the city's construction stack of that type (all for "").
    virtual int countSquadQueries(int cityId, const std::string& type) const = 0;
    /// A query of the building runs in the city's construction stack.
    virtual bool isBuildingInProduction(int cityId, const std::string& building) const = 0;
    /// The building waits in the owner's queue of orders for the city (not yet started).
    virtual bool isBuildingWaiting(int cityId, const std::string& building) const = 0;
    /// The building is built at once, its orders (local and global) taken away without refund.
    virtual void addBuildingNow(int cityId, const std::string& building) = 0;
    /// The city's order of the building is cancelled.
    virtual void cancelBuilding(int cityId, const std::string& building) = 0;
    /// The building leaves the built list, with its removal hooks.
    virtual void removeBuilding(int cityId, const std::string& building) = 0;
    /// The built buildings, in their order.
    virtual std::vector<std::string> getBuiltBuildings(int cityId) const = 0;
    /// The city may build it (not disabled, not another system's political house).
    virtual bool canBuild(int cityId, const std::string& building) const = 0;
    /// The fortification's token and map object shown or hidden.
    virtual void setFortificationVisible(int cityId, bool on) = 0;
    /// The fortification's artillery strikes, held to its maximum.
    virtual void setFortificationStrength(int cityId, float strikes) = 0;
    /// The fortification is finished at once, as at the end of its building days.
    virtual void completeFortification(int cityId) = 0;
    /// The local player selects the city's finished fortification.
    virtual void selectFortification(int cityId, bool keepRightPanel) = 0;

    /**
     * The parts' subtrees of a city ("SLLocalConstructionStack", "Buildings", "SLFortification"). The
     * garrison is not among them: the city writes its "Army" itself, through the armies.
     */
    virtual void store(int cityId, const AttrHolder& cityNode) const = 0;
    virtual bool load(int cityId, const AttrHolder& cityNode) = 0;

    static SLCityPartsFace& get();
    static void install(SLCityPartsFace* face);
};

/** No parts: nothing built, nothing said, nothing saved; every call recorded with the city's id. */
class SLNullCityParts : public SLCityPartsFace {
public:
    void constructionDay(int cityId) override;
    bool hasBuilding(int cityId, const std::string& building) const override;
    void addBuilding(int cityId, const std::string& building) override;
    void fortificationDay(int cityId) override;
    void startRebellion(int cityId, bool withBattle) override;
    void convertRebelToNeutral(int cityId) override;
    void putDownRebellion(int playerId, int cityId) override;
    void constructBuildings(int playerId, int cityId) override;
    void postCityMessage(int playerId, int type, const std::string& textKey, int cityId, const std::string& clickScript) override;
    void showCityBox(const std::wstring& text, const std::string& scripts) override;
    void captureCity(int cityId, int playerId, int kind) override;
    bool migrateCapitalTo(int cityId, int targetCityId) override;
    void addPersonQuery(int cityId, int personId) override;
    int countSquadQueries(int cityId, const std::string& type) const override;
    bool isBuildingInProduction(int cityId, const std::string& building) const override;
    bool isBuildingWaiting(int cityId, const std::string& building) const override;
    void addBuildingNow(int cityId, const std::string& building) override;
    void cancelBuilding(int cityId, const std::string& building) override;
    void removeBuilding(int cityId, const std::string& building) override;
    std::vector<std::string> getBuiltBuildings(int cityId) const override;
    bool canBuild(int cityId, const std::string& building) const override;
    void setFortificationVisible(int cityId, bool on) override;
    void setFortificationStrength(int cityId, float strikes) override;
    void completeFortification(int cityId) override;
    void selectFortification(int cityId, bool keepRightPanel) override;
    void store(int cityId, const AttrHolder& cityNode) const override;
    bool load(int cityId, const AttrHolder& cityNode) override;

    mutable FaceRecord record;
};
