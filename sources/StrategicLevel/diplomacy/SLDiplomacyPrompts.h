/** @file SLDiplomacyPrompts.h The diplomacy page's checks and prompts: direct and indirect blockings, the war-declaration text, the trade-agreement question and message. */
#pragma once

#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "core/memory/Singleton.h"

#include <functional>
#include <string>
#include <vector>

/**
 * What the diplomacy page decides for the rest of diplomacy, and what the page's confirmations
 * share:
 * - the direct check: does one of the local player's blockings forbid an offer to a nation or to
 *   one of its allies (the one with the most days left is shown, the first met on equal days);
 * - the indirect check: does an ally of the acting player, refusing the offer, hold a blocking of
 *   breaking up with him (so the offer would cost the alliance); an alliance is refused outright
 *   when either side may not make war on the other's enemies;
 * - the war-declaration text, which also fills the pact lists (who on each side refuses to follow);
 * - the trade-agreement question to the local player, its texts and the game message of a signing.
 *
 * It is the interface face of diplomacy while it lives: boxes, game messages, sounds and the war
 * video go on to the face that was installed before it (the message log and boxes, or their null
 * object), so the checks are real whether or not a window is on screen. Blocking boxes go to that
 * face's showBlockingBox.
 *
 * Lua: the confirmations sl_diplomacy_peace_suggestion_action_conf, …_alliance_suggestion_…,
 * …_war_declaration_…, …_alliance_breakup_…, sl_diplomacy_trade_agreement_conf and …_breakup_conf,
 * each taking a nation key, and what their boxes run: sl_diplomacy_sign_pact(nation, 0 peace | 1
 * war | 2 alliance; any other number does nothing), sl_diplomacy_alliance_breakup_action,
 * sl_diplomacy_sign_trade_agreement and sl_diplomacy_breakup_trade_agreement. A key that names no
 * player does nothing. The boxes' commands quote the keys, so a key can never run code.
 *
 * The host makes it with the diplomacy manager and destroys it before the manager. Owns: the pact
 * lists. Main thread only.
 */
class SLDiplomacyPrompts : public SLDiplomacyGuiFace, public OCC::Singleton<SLDiplomacyPrompts> {
public:
    SLDiplomacyPrompts();
    ~SLDiplomacyPrompts() override;
    SLDiplomacyPrompts(const SLDiplomacyPrompts&) = delete;
    SLDiplomacyPrompts& operator=(const SLDiplomacyPrompts&) = delete;

    /// A blocking a check found: the blocking, the nation it names and (indirect) the ally holding it.
    struct Found {
        const SLDiplomacy::Blocking* blocking = nullptr;
        int country = -1;
        int ally = -1;
        int daysLeft = 0;
    };

    /// Duration when it counts days; else the days from today to Date, 0 once Date has come.
    static int daysLeft(const SLDiplomacy::Blocking& blocking, const GameDate& today);
    /// The local player's blocking towards the target or its allies with the most days left; none when nothing holds.
    Found findDirectBlocking(int target, int offerType) const;
    /// True (with its box) when a blocking of the local player forbids the offer to the target.
    bool checkDirectBlocking(int target, int offerType, const std::string& key);
    /// True when the actor's offer to the target is blocked through an ally; the box only for a key.
    bool checkIndirectBlocking(int actor, int target, int offerType, const std::string& key);
    bool checkMyPlayerIndirectBlocking(int target, int offerType, const std::string& key);
    /// For war declarations only: the player may not make war on one of the partner's enemies.
    bool isWarOnEnemiesBlocked(int player, int partner, int offerType) const;
    /// The text that asks the local player to declare war on the target; fills the pact lists.
    std::wstring confirmWarDeclaration(int target);
    static std::wstring getTradeAgreementDurationHint(int days);
    static std::wstring getTradeAgreementTooltip();
    /// The text asking the local player to sign with `player`, opening with the key's text.
    static std::wstring getTradeAgreementText(int player, const std::string& openingKey);

    const std::vector<int>& targetSideRefusers() const { return m_targetSideRefusers; }
    const std::vector<int>& ownSideRefusers() const { return m_ownSideRefusers; }
    void setPactLists(const std::vector<int>& targetSide, const std::vector<int>& ownSide)
    {
        m_targetSideRefusers = targetSide;
        m_ownSideRefusers = ownSide;
    }

    // The page's confirmations (each opens its box, or the box saying why not) and what their Yes runs.
    void confirmPeace(const std::string& nation);
    void confirmAlliance(const std::string& nation);
    void confirmWar(const std::string& nation);
    void confirmAllianceBreakup(const std::string& nation);
    void confirmTradeAgreement(const std::string& nation);
    void confirmTradeAgreementBreakup(const std::string& nation);
    /// Peace (0), war (1) or alliance (2) with the nation, with the pact lists of the last confirmation.
    void signPact(const std::string& nation, int relationType);
    void breakupAlliance(const std::string& nation);
    void signTradeAgreement(const std::string& nation);
    void breakupTradeAgreement(const std::string& nation);
    /// Told after each pact, alliance breakup or trade agreement carried out, and after each message of one to the log,
    /// whoever made it (the page shows the new state); null: nobody.
    void setChangeListener(std::function<void()> listener) { m_onChanged = std::move(listener); }

    // SLDiplomacyGuiFace
    void showMessageBox(const std::wstring& text, int kind, const std::string& script) override;
    void addGameMessage(int type, const std::string& key, const std::wstring& nation1, const std::wstring& nation2) override;
    void playSound(const std::string& name) override;
    bool checkIndirectBlocking(int a, int target, int offerType) override { return checkIndirectBlocking(a, target, offerType, std::string()); }
    void askMyPlayerTradeAgreement(int proposer) override;
    void postTradeAgreementMessage(int a, int b, bool signedNow) override;
    std::string getWarStartVideoCommand() const override;
    void showBlockingBox(const std::string& key, const std::wstring& country, const std::wstring& ally, const std::wstring& date) override;
    void requestLargeMessageBox() override;

private:
    SLDiplomacyGuiFace& next() const { return *m_next; }
    static SLDiplomacy* diplomacyOf(int player);
    /// The local player's id; −1 without players.
    static int myPlayer();
    void registerLuaGlobals();
    void removeLuaGlobals();
    void confirm(const std::wstring& text, const std::string& command);
    void inform(const std::wstring& text);
    void confirmPeaceOrAlliance(const std::string& nation, int offerType);
    void setTradeAgreement(const std::string& nation, bool on);

    SLDiplomacyGuiFace* m_next;
    SLDiplomacyGuiFace* m_installedBefore;
    std::vector<int> m_targetSideRefusers;
    std::vector<int> m_ownSideRefusers;
    bool m_globalsRegistered = false;
    std::function<void()> m_onChanged;
};
