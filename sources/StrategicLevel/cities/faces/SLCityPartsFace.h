/** @file SLCityPartsFace.h What a city's day and save reach of its parts not built yet: construction, politics, buildings, fortification, capture, AI, messages. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/attr/Attr.h"

#include <string>

/**
 * The parts of a city that live in subsystems of their own: its construction stack, its politics
 * (dissent), its buildings, its fortification, the capture and rebellion steps, the owner's
 * builder and war AI, and the game messages and boxes that tell the player about a city. Each city
 * reaches them by its id. The subsystem that builds a part implements it and installs itself;
 * until then `get()` answers with the null object, which records every call, answers "none" and
 * saves nothing. Installers keep ownership and uninstall before they die. Main thread only.
 */
class SLCityPartsFace {
public:
    /// The dissent state of a city in open rebellion.
    static constexpr int kDissentRebellion = 4;

    virtual ~SLCityPartsFace() = default;

    /// The city's construction stack steps one day.
    virtual void constructionDay(int cityId) = 0;
    /// The weekly step of the city's politics.
    virtual void politicsWeek(int cityId) = 0;
    /// The dissent level is recomputed from the start shares (a new game).
    virtual void refreshDissent(int cityId) = 0;
    /// The city's dissent state (0 calm … kDissentRebellion).
    virtual int dissentState(int cityId) const = 0;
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
    /// The parts' subtrees of a city ("Army", "SLLocalConstructionStack", "SLCityPolitics", "Buildings", "SLFortification").
    virtual void store(int cityId, const AttrHolder& cityNode) const = 0;
    virtual bool load(int cityId, const AttrHolder& cityNode) = 0;

    static SLCityPartsFace& get();
    static void install(SLCityPartsFace* face);
};

/** No parts: nothing built, nothing said, nothing saved; every call recorded with the city's id. */
class SLNullCityParts : public SLCityPartsFace {
public:
    void constructionDay(int cityId) override;
    void politicsWeek(int cityId) override;
    void refreshDissent(int cityId) override;
    int dissentState(int cityId) const override;
    bool hasBuilding(int cityId, const std::string& building) const override;
    void addBuilding(int cityId, const std::string& building) override;
    void fortificationDay(int cityId) override;
    void startRebellion(int cityId, bool withBattle) override;
    void convertRebelToNeutral(int cityId) override;
    void putDownRebellion(int playerId, int cityId) override;
    void constructBuildings(int playerId, int cityId) override;
    void postCityMessage(int playerId, int type, const std::string& textKey, int cityId, const std::string& clickScript) override;
    void showCityBox(const std::wstring& text, const std::string& scripts) override;
    void store(int cityId, const AttrHolder& cityNode) const override;
    bool load(int cityId, const AttrHolder& cityNode) override;

    mutable FaceRecord record;
};
