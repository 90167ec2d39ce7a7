/** @file DiplomacyFaces.h What diplomacy reaches of the interface, the persons and the map: boxes, game messages, the page's blocking checks, territory, the date. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>
#include <vector>

/**
 * The interface as diplomacy sees it: message boxes for the local player (an OK box, kind 0, or a
 * Yes/No box, kind 1, whose script "MsgBox/Yes|…|MsgBox/No|…" carries the Lua calls of its
 * buttons), the game messages of pacts and trade, the sounds, and what the diplomacy page decides
 * (its indirect blocking check, the trade question to the local player, the war-start video).
 * The diplomacy page and the message log implement it when they exist; until then `get()` answers
 * with the null object, which records every call, shows nothing and blocks nothing.
 *
 * Methods added later keep a default body. Owns: nothing. Main thread only.
 */
class SLDiplomacyGuiFace {
public:
    virtual ~SLDiplomacyGuiFace() = default;

    virtual void showMessageBox(const std::wstring& text, int kind, const std::string& script) = 0;
    /// A game message of `type` whose text is the string-table key with the two nation lists.
    virtual void addGameMessage(int type, const std::string& key, const std::wstring& nation1, const std::wstring& nation2) = 0;
    virtual void playSound(const std::string& name) = 0;
    /// The page's check that one of a's allies forbids a's offer of `offerType` to `target`; true blocks.
    virtual bool checkIndirectBlocking(int a, int target, int offerType) = 0;
    /// The local player is asked whether he signs a trade agreement with `proposer`.
    virtual void askMyPlayerTradeAgreement(int proposer) = 0;
    /// The game message of a trade agreement between a and b signed (or broken up).
    virtual void postTradeAgreementMessage(int a, int b, bool signedNow) = 0;
    /// The Lua text that starts the war video after the war message; empty for none.
    virtual std::string getWarStartVideoCommand() const = 0;
    /// The hyper-text box of a blocking: the key's record with its "country", "ally" and "date" widgets filled.
    virtual void showBlockingBox(const std::string& key, const std::wstring& country, const std::wstring& ally, const std::wstring& date) {}
    /// The next box is the large one (a long text: the trade agreement's).
    virtual void requestLargeMessageBox() {}

    static SLDiplomacyGuiFace& get();
    /// Installs the interface (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLDiplomacyGuiFace* gui);
};

/** No interface: every call recorded, nothing shown, nothing blocked. */
class SLNullDiplomacyGui : public SLDiplomacyGuiFace {
public:
    void showMessageBox(const std::wstring& text, int kind, const std::string& script) override;
    void addGameMessage(int type, const std::string& key, const std::wstring& nation1, const std::wstring& nation2) override;
    void playSound(const std::string& name) override;
    bool checkIndirectBlocking(int a, int target, int offerType) override;
    void askMyPlayerTradeAgreement(int proposer) override;
    void postTradeAgreementMessage(int a, int b, bool signedNow) override;
    std::string getWarStartVideoCommand() const override { return {}; }
    void showBlockingBox(const std::string& key, const std::wstring& country, const std::wstring& ally, const std::wstring& date) override;
    void requestLargeMessageBox() override;

    mutable FaceRecord record;
};

/**
 * The rest of the strategic world as diplomacy reads it: the date, the tutorial switch, the cities
 * that border a city, how many of a player's persons lead an army, and the persons' retreat from a
 * territory when terms turn neutral. The default object reads the running level, the zone borders and
 * the persons, and sends the persons home (it also records the call); tests install their own.
 * Owns: nothing.
 */
class SLDiplomacyWorldFace {
public:
    virtual ~SLDiplomacyWorldFace() = default;

    /// The strategic level's current date; the empty date without a level.
    virtual GameDate currentDate() const;
    /// The strategic level's day number (1 on the first day); 0 without a level.
    virtual int dayNumber() const;
    virtual bool isTutorial() const;
    /// The cities whose zones border the city's zone, in the borders' order.
    virtual void getNeighbourCities(int cityId, std::vector<int>& out) const;
    virtual int countPersonsWithArmy(int playerId) const;
    /// The player's persons that stand in the other player's territory leave it.
    virtual void leaveTerritoryOf(int playerId, int otherId);

    static SLDiplomacyWorldFace& get();
    static void install(SLDiplomacyWorldFace* world);

    mutable FaceRecord record;
};
