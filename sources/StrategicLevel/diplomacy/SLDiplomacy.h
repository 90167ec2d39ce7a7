/** @file SLDiplomacy.h One player's diplomacy: blockings, suggestions, random factors, priorities, offers, pacts, trade agreements and the computer's initiatives. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/attr/Attr.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CRelationsManager;
class SLPlayer;
class SLWorldPolicy;

/// Offer types.
enum OfferType { otNoOffer = 0, otPeace = 1, otAlliance = 2, otBreakupAlliance = 3, otWarDeclaration = 4, otTradeAgreement = 5 };

/**
 * What one strategic player's diplomacy remembers between days and how it decides:
 * - blockings that forbid an offer type towards a player for some days or until a date;
 * - suggestion times and the last alliance and trade-agreement times: 0 at the event and one
 *   less each day, so read negated they are the days elapsed;
 * - random factors drawn once per key from the session's random numbers, so the computer's answers
 *   stay steady between days (drawn anew once a week, each player on its own weekday);
 * - the priority list, rebuilt each day, ranking the other players by power, border and relation;
 * - the two replies of a consultation: the outgoing one (the owner's own offer, its allies asked)
 *   and the incoming one (an offer to the owner, or a war's target side);
 * - one trade agreement per other player.
 *
 * Offers: an initiative consults the initiator's allies, then the other side; where the local
 * player (his AI off) is a party or an ally he is asked in a Yes/No box whose buttons call
 * sl_diplomacy_reply_on_offer with the question's serial number; an answer to an older question
 * (the reply has been reused since) is refused with a WARNING instead of applied to a later offer.
 * Pacts change the relation types between whole alliances, draw new allies into each other's
 * wars and end trade with new enemies.
 *
 * Ids coming from outside (scripts, saves) are checked: an id that names no player changes nothing.
 * Made by the diplomacy manager for its player, saved into the player's node as "Diplomacy".
 * Owns: its records. Main thread only.
 */
class SLDiplomacy {
public:
    struct Blocking {
        int PlayerId = -1;
        int OfferType = otNoOffer;
        int Duration = 0;  ///< days left; 0: until Date
        GameDate Date;     ///< first day the blocking no longer holds (year 0 for a counted one)
        bool IsOnlyForAI = false;

        /// The day the blocking ends: today plus Duration, or Date.
        std::wstring getEndDateText() const;
    };

    struct OfferReply {
        int offerType = otNoOffer;
        int target = -1;
        bool accepted = false;
        bool needsLocalPlayer = false;
        bool localPlayerConsented = false;
        float consentDelta = 0.0f;
        float refusalDelta = 0.0f;
        std::vector<int> consenting;
        std::vector<int> refusing;
        /// The question to the local player this reply waits for; 0 when none.
        unsigned serial = 0;

        void reset();
    };

    struct TradeAgreement {
        int state = 0;  ///< 0 never signed, 1 active, 2 ended
        float percent = 0.0f;
        int period = 0;
        int total = 0;
    };

    /// A diplomatic action between two players, as the relations table lists it.
    struct HistoryEntry {
        GameDate date;
        int actor = -1;
        int target = -1;
        int offerType = otNoOffer;
    };

    explicit SLDiplomacy(SLPlayer* owner);

    /// The pacts this player made and the alliances it broke up, dated (the relations table lists them); not saved.
    const std::vector<HistoryEntry>& getHistory() const { return m_history; }
    void addHistoryEntry(const HistoryEntry& entry) { m_history.push_back(entry); }

    SLPlayer* getOwner() const { return m_owner; }
    int getOwnerId() const;

    static int offerTypeFromName(const std::string& name);
    static int offerTypeFromEnumName(const std::string& name);
    static std::string offerTypeName(int type);
    /// The factor of the key, drawn from the session's random numbers the first time.
    float getRandFactor(const std::string& key);
    const std::map<std::string, float>& getRandFactors() const { return m_randFactors; }

    // Suggestions and blockings.
    void noteSuggestion(int type, int player, const std::string& suffix);
    /// Days since the suggestion; −1 when none is noted.
    int getDaysSinceSuggestion(int type, int player, const std::string& suffix) const;
    bool isOfferAllowed(int type, int player, const std::string& suffix) const;
    bool isOfferAllowedBetweenAlliances(int type, int other) const;
    /// Nothing in tutorial mode; player −1 blocks towards every player.
    void addBlocking(int player, int type, int duration, const GameDate& date, bool onlyForAI);
    const Blocking* findBlocking(int player, int type) const;
    void removeBlockings(int player, const std::string& typeName);
    bool isBlockedWithAllies(int player, int type) const;
    const std::vector<Blocking>& getBlockings() const { return m_blockings; }

    // The priority list (greatest score first).
    void rebuildPriorityList();
    /// 1 for the greatest score; the list size when absent.
    int getPriorityPosition(int player) const;
    /// Position ÷ size; 1 (the least important) for an empty list.
    float getPriorityShare(int player) const;
    /// The player's place among the others as the other strategic layers ask it (the priority share): near 0 for the one that matters most, 1 for the last and for a player not ranked.
    float getPlayerRank(int player) const { return getPriorityShare(player); }
    /// Player ids, greatest score first.
    std::vector<int> getPriorityPlayers() const;

    // Relations.
    void changeRelationType(int a, int b, int newType);
    void onCityCaptured(int cityId, int previousOwner, int captor);
    /// The day: blockings count down, counters age, trade steps, priorities (not for the local player playing by hand).
    void dailyUpdate(int day);

    // Offers and answers.
    float getPowerRatio(int player) const;
    bool acceptsPeace(int proposer);
    bool acceptsAlliance(int proposer);
    bool isAtWarWithMyAllies(int player, std::vector<int>* list = nullptr) const;
    float getWarScore(int enemy) const;
    float getWarSupport(int initiator, int target) const;
    float getBreakupSupport(int target, int position) const;
    bool getAlliesVerdict(const std::vector<int>& consenting, const std::vector<int>& refusing) const;
    void considerOffer(int type, int proposer, OfferReply& reply);
    void considerOfferWithAllies(int type, int target, OfferReply& reply);
    void askMyPlayer(const std::wstring& text, bool useOutgoing, float consentDelta, float refusalDelta);
    /// The local player's answer to question `serial` (0: the current one, whatever it is); false when refused as stale.
    bool processMyPlayerReply(bool consent, bool useOutgoing, unsigned serial);
    std::wstring getAllianceRequestText(int player) const;
    OfferReply& outgoing() { return m_outgoing; }
    OfferReply& incoming() { return m_incoming; }

    // Trade agreements.
    void resizeTradeAgreements();
    void signTradeAgreement(int partner, bool on);
    void endTradeAgreement(int partner);
    void onTradeAgreementEnd(int partner);
    void updateTradeAgreements();
    float getTradeAgreementPercent(int partner) const;
    bool setTradeAgreementPercent(int partner, float percent);
    bool isTradeAgreementActive(int partner) const;
    int getTradeAgreementDaysLeft(int partner) const;
    bool isTradeAgreementAcceptable(int player);
    bool tradeAgreementInitiative();
    const std::vector<TradeAgreement>& getTradeAgreements() const { return m_tradeAgreements; }

    // Pacts.
    void signPact(int other, int relationType, const std::vector<int>& othersLeavers, const std::vector<int>& ownLeavers);
    void removeFromAlliance(const std::vector<int>& leavers);
    void breakupAllianceWith(int player, const std::vector<int>& furtherLeavers);
    bool breakupAlliance(int player);
    void stopTradeOnWar(int x, int y);
    bool signPeacePact(int player, bool consultAllies);
    bool declareWar(int player);
    void declareWarAll();
    void forceAlliance(int player);
    bool executeOffer(bool useOutgoing, bool showSummary);
    void showAIDeclaredWarMessage(OfferReply& aggressor, const OfferReply& defender);

    // The computer's initiatives.
    bool updateAI(int kind);
    bool considerWar();
    bool considerPeace();
    bool considerAlliance();
    bool considerAllianceBreakup();
    bool hasEnoughSquadsPerCity() const;
    bool hasEnoughCommanders() const;
    void peaceInitiative(int player);
    void allianceInitiative(int player);
    bool allianceBreakupInitiative(int player);
    void warDeclarationInitiative(int player);

    int LastAllianceTime = 0;
    int LastTradeAgreementTime = 0;

    /// Adds "Diplomacy" to the player's node.
    void store(const AttrHolder& playerNode) const;
    /// False without "Diplomacy"; damaged parts are skipped with a WARNING and the rest loads.
    bool load(const AttrHolder& playerNode);

private:
    SLDiplomacy* diplomacyOf(int player) const;
    SLPlayer* playerOf(int id) const;
    std::vector<int> alliesOf(int player) const;
    std::vector<int> enemiesOf(int player) const;
    /// The player's allies followed by the player.
    std::vector<int> sideOf(int player) const;
    bool isMyPlayer(int player) const;
    bool localPlayerDecides() const;
    /// One strategic log line of this diplomacy; `player` names the line's player (the owner when empty).
    void logLine(const std::string& operation, const std::vector<std::string>& fields, const std::string& player = {}) const;
    void askMyPlayerRaw(const std::wstring& text, OfferReply& reply, bool useOutgoing);
    void peaceOrAllianceInitiative(int type, int player);
    bool executePeaceOrAlliance(bool useOutgoing, int relationType, std::wstring& summary);
    void postPactMessage(int relationType, const std::vector<int>& first, const std::vector<int>& second) const;

    CRelationsManager* m_relations;
    SLWorldPolicy* m_world;
    SLPlayer* m_owner;
    std::map<int, std::map<std::string, int>> m_suggestionTimes;
    std::map<float, int, std::greater<float>> m_priorities;
    std::map<std::string, float> m_randFactors;
    OfferReply m_outgoing;
    OfferReply m_incoming;
    std::vector<Blocking> m_blockings;
    int m_peaceAllianceTime = 30;
    std::vector<TradeAgreement> m_tradeAgreements;
    std::vector<HistoryEntry> m_history;
};

/// n(L): "1" for a list of exactly one player, else "2".
std::string DiplomacyCount(const std::vector<int>& players);
/// The display names of the players, joined by ", ".
std::wstring DiplomacyNames(const std::vector<int>& players);
