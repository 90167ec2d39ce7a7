// The game's texts behind every key diplomacy shows: a key without its text shows the player an empty line or the bare key.
#include "DiplomacyFixture.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path starts from the source directory compiled in through TARNVALE_SOURCE_DIR, so the tests
// read the same data files whatever folder they are run from. The callers hand on c_str() of the
// returned temporary, which is valid only until the end of that full expression.
std::string textsFile(const char* name) { return std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/" + name; }

/// The shipped argument records: the running table when there is one, else the file's own.
class ShippedArgRecords {
public:
    ShippedArgRecords()
    {
        // A table that is already running is used as it is and stays with its owner. Otherwise one
        // is loaded here and lives as long as this object.
        if (!ArgStringTable::getInstance()) m_own = std::make_unique<ArgStringTable>(textsFile("argstrings.ast").c_str());
    }
    // The lookup goes through getInstance() and not through m_own, so it counts on a table built
    // by the constructor having become the instance. The reference points into that table: keep
    // this object alive while a record is in use.
    const ArgStringRecord& find(const std::string& key) const { return ArgStringTable::getInstance()->findRecord(key); }

private:
    // Null when a table was already running, so that destroying this object then leaves that table
    // alone.
    std::unique_ptr<ArgStringTable> m_own;
};

/// The keys of the game messages diplomacy posted through the interface face, in posting order.
std::vector<std::string> postedMessageKeys(const FaceRecord& record)
{
    std::vector<std::string> keys;
    for (const std::string& line : record.lines()) {
        std::istringstream words(line);
        std::string call, type, key;
        // The key is the third word: "addGameMessage 1 IDS_MSG_OnAlliancePact_2_1" gives
        // "IDS_MSG_OnAlliancePact_2_1". A line with fewer than three words fails the extraction
        // and is skipped, as is a line of another call such as showMessageBox.
        if (words >> call >> type >> key && call == "addGameMessage") keys.push_back(key);
    }
    return keys;
}

/// Expands "stem" with each suffix; a stem without suffixes stands alone.
void expand(std::vector<std::string>& out, const std::string& stem, std::initializer_list<const char*> suffixes)
{
    // With suffixes the bare stem is not added: "IDS_HINT_Statistics" with "PowerBar" and
    // "AlliesPowerBar" gives two keys, not three.
    if (suffixes.size() == 0) out.push_back(stem);
    for (const char* s : suffixes) out.push_back(stem + s);
}

}  // namespace

// Works in two stages: the diplomacy code is made to post its messages, then the keys it really
// posted are looked up in the shipped records. A key renamed in only one of the two places
// therefore fails here.
TEST(SLDiplomacyTexts, EveryGameMessageOfAPactABreakUpOrATradeAgreementHasItsRecordWithBothNations)
{
    // Each side alone or with an ally: the message key carries the count of each side.
    struct Pact {
        int relationType;
        bool firstAllied, secondAllied;
        const char* key;
    };
    // Three relation types, each with the four combinations of lone and allied sides. The first
    // number in a key is Alba's side and the second Corva's, so Alba with Borea against Corva
    // alone ends in _2_1.
    const Pact pacts[] = {
        {SLRelationsFace::Neutral, false, false, "IDS_MSG_OnPeacePact_1_1"},
        {SLRelationsFace::Neutral, false, true, "IDS_MSG_OnPeacePact_1_2"},
        {SLRelationsFace::Neutral, true, false, "IDS_MSG_OnPeacePact_2_1"},
        {SLRelationsFace::Neutral, true, true, "IDS_MSG_OnPeacePact_2_2"},
        {SLRelationsFace::Allies, false, false, "IDS_MSG_OnAlliancePact_1_1"},
        {SLRelationsFace::Allies, false, true, "IDS_MSG_OnAlliancePact_1_2"},
        {SLRelationsFace::Allies, true, false, "IDS_MSG_OnAlliancePact_2_1"},
        {SLRelationsFace::Allies, true, true, "IDS_MSG_OnAlliancePact_2_2"},
        {SLRelationsFace::Opponents, false, false, "IDS_MSG_OnWarDeclaration_1_1"},
        {SLRelationsFace::Opponents, false, true, "IDS_MSG_OnWarDeclaration_1_2"},
        {SLRelationsFace::Opponents, true, false, "IDS_MSG_OnWarDeclaration_2_1"},
        {SLRelationsFace::Opponents, true, true, "IDS_MSG_OnWarDeclaration_2_2"},
    };
    // Alba's allies, and who of them leaves: the key counts the leavers, then those who stay with Alba.
    struct Breakup {
        std::vector<int> allies, leavers;
        const char* key;
    };
    // Alba counts among those who stay. When Corva leaves Alba and Borea, one leaves and two stay,
    // hence _1_2; when both allies leave, Alba is left alone, hence _2_1.
    const Breakup breakups[] = {
        {{kBorea}, {kBorea}, "IDS_MSG_OnBreakupAlliance_1_1"},
        {{kBorea, kCorva}, {kCorva}, "IDS_MSG_OnBreakupAlliance_1_2"},
        {{kBorea, kCorva}, {kBorea, kCorva}, "IDS_MSG_OnBreakupAlliance_2_1"},
        {{kBorea, kCorva, kDunmar}, {kCorva, kDunmar}, "IDS_MSG_OnBreakupAlliance_2_2"},
    };

    std::vector<std::string> posted, expected;
    for (const Pact& p : pacts) {
        // A fresh world for each row keeps relations from carrying over and leaves only this row's
        // messages in the record.
        DiplomacyWorld w;
        if (p.firstAllied) w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
        if (p.secondAllied) w.relations->setMutualRelationType(kCorva, kDunmar, SLRelationsFace::Allies, 0);
        w.of(kAlba).signPact(kCorva, p.relationType, {}, {});
        const std::vector<std::string> keys = postedMessageKeys(w.gui.record);
        // Comparing the whole list also catches a message posted twice or an extra one beside it.
        EXPECT_EQ(keys, std::vector<std::string>{p.key});
        posted.insert(posted.end(), keys.begin(), keys.end());
        expected.push_back(p.key);
    }
    for (const Breakup& b : breakups) {
        DiplomacyWorld w;
        // The allies are tied to Alba only, not to each other; the counts in the keys follow from
        // these ties and the leavers passed below.
        for (int ally : b.allies) w.relations->setMutualRelationType(kAlba, ally, SLRelationsFace::Allies, 0);
        w.of(kAlba).removeFromAlliance(b.leavers);
        const std::vector<std::string> keys = postedMessageKeys(w.gui.record);
        EXPECT_EQ(keys, std::vector<std::string>{b.key});
        posted.insert(posted.end(), keys.begin(), keys.end());
        expected.push_back(b.key);
    }
    {
        // The prompts are not handed this world, yet their messages are read from its record, so
        // it has to exist before they post.
        DiplomacyWorld w;
        SLDiplomacyPrompts prompts;  // the trade agreement's message is made by the page's prompts
        prompts.postTradeAgreementMessage(kAlba, kBorea, true);
        prompts.postTradeAgreementMessage(kAlba, kBorea, false);
        // The flag picks the message: true posts the agreement, false its break-up, and the order
        // of the two calls is the order expected here.
        const std::vector<std::string> keys = postedMessageKeys(w.gui.record);
        EXPECT_EQ(keys, (std::vector<std::string>{"IDS_MSG_OnTradeAgreement", "IDS_MSG_OnTradeAgreementBreakUp"}));
        posted.insert(posted.end(), keys.begin(), keys.end());
        expected.insert(expected.end(), {"IDS_MSG_OnTradeAgreement", "IDS_MSG_OnTradeAgreementBreakUp"});
    }
    EXPECT_EQ(posted, expected);

    // The message log shows a game message from its argument record, the two nation lists in its slots.
    const ShippedArgRecords records;
    for (const std::string& key : posted) {
        SCOPED_TRACE(key);
        const ArgStringRecord& record = records.find(key);
        EXPECT_FALSE(record.markup.text().empty()) << "no text in argstrings.ast";
        // The slot names are matched as wide strings. Without one of these tags, the list of that
        // side would have no place in the message.
        EXPECT_TRUE(record.markup.hasTag(L"nation1"));
        EXPECT_TRUE(record.markup.hasTag(L"nation2"));
    }
}

TEST(SLDiplomacyTexts, EveryBoxAndHintTextDiplomacyBuildsHasItsTextWithEachNameItIsGiven)
{
    // Every key diplomacy and its windows read from the texts with arguments, by how many arguments
    // the code fills (each must show in the text, or a nation's name is lost from the box).
    struct Group {
        int arguments;
        std::vector<std::string> keys;
    };
    // The index equals the number of arguments. The vector gets its full size here because the
    // references below point into its elements, and growing it later would leave them dangling.
    std::vector<Group> groups(4);
    std::vector<std::string>& none = groups[0].keys;
    std::vector<std::string>& one = groups[1].keys;
    std::vector<std::string>& two = groups[2].keys;
    groups[0].arguments = 0, groups[1].arguments = 1, groups[2].arguments = 2, groups[3].arguments = 3;
    expand(none, "IDS_MSG_OnRequestFromAI_IsMyPlayerConsent", {});
    expand(none, "IDS_MSG_OnAIDeclareWarToMyAllies_2", {});
    expand(none, "IDS_MSG_YourAllianceRejectedAIPeaceOffer", {});
    expand(none, "IDS_MSG_YourAllianceRejectedAIAllianceOffer", {});
    expand(none, "IDS_MSG_OnTradeAgreementQuestion", {});
    expand(none, "IDS_MSG_OnMyPlayerSignPeacePactConfirmation_4", {});
    expand(none, "IDS_MSG_OnMyPlayerSignAlliancePactConfirmation_4", {});
    expand(none, "IDS_MSG_OnMyPlayerBreakupAllianceConfirmation_2", {});
    expand(none, "IDS_HINT_Statistics", {"PowerBar", "AlliesPowerBar"});
    for (const char* stem : {"IDS_MSG_OnRequestFromAI_Consent_", "IDS_MSG_OnRequestFromAI_NotConsent_", "IDS_MSG_OnAllianceRequestFromAI_2_",
                             "IDS_MSG_OnPeaceRequestToMyPlayerFromAI_1_", "IDS_MSG_OnPeaceRequestPlayerFromAI_1_",
                             "IDS_MSG_OnAllianceRequestToMyPlayerFromAI_1_", "IDS_MSG_OnAllianceRequestPlayerFromAI_1_",
                             "IDS_MSG_OnAIDeclareWarToMyAllies_1_", "IDS_MSG_OnAIAllyWarRefusial_", "IDS_MSG_OnAIBreakupAllianceWithMyPlayer_",
                             "IDS_MSG_OnAIDeclareWar_2_", "IDS_MSG_OnAIDeclareWar_3_", "IDS_MSG_OnYourAllianceSignPeaceWithAI_",
                             "IDS_MSG_OnYourAllianceSignAllianceWithAI_", "IDS_MSG_OnPeaceRequestPlayerFromAI_4_",
                             "IDS_MSG_OnMyPlayerSignAllianceWithAI_", "IDS_MSG_OnAllianceRequestPlayerFromAI_4_",
                             "IDS_MSG_OnAIDeclareWarToMyAllies_3_", "IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_"})
        expand(one, stem, {"1", "2"});
    // These end directly in _2 and _3, while the _1_ stem above splits further into _1_1 and _1_2.
    expand(one, "IDS_MSG_OnMyPlayerWarDeclarationConfirmation_", {"2", "3"});
    for (const char* kind : {"Peace", "Alliance"})
        expand(one, std::string("IDS_MSG_OnMyPlayerSign") + kind + "Pact", {"Failed", "Confirmation_1", "Confirmation_2", "Confirmation_3"});
    // The fourth confirmation of each kind takes no argument and stands in the first group
    // instead.
    expand(one, "IDS_MSG_OnAIDiplomaticOfferCancellation", {});
    expand(one, "IDS_MSG_OnTradeAgreementEnd", {});
    expand(one, "IDS_MSG_OnMyPlayerTradeAgreement", {"_1", "_2", "BreakUp"});
    expand(one, "IDS_MSG_OnAITradeAgreement_1", {});
    expand(one, "IDS_HINT_TradeAgreement", {"Duration", "Bonus", "Penalty"});
    expand(one, "IDS_HINT_Relations", {});
    expand(one, "IDS_HINT_Statistics", {"CitiesBar", "PersonBar", "ArmiesBar", "ScienceBar", "IndustryBar", "EducationBar"});
    for (const char* stem : {"IDS_MSG_OnPeaceRequestFromAI_1_", "IDS_MSG_OnAllianceRequestFromAI_1_", "IDS_MSG_OnPeaceRequestPlayerFromAI_2_",
                             "IDS_MSG_OnPeaceRequestPlayerFromAI_3_", "IDS_MSG_OnAllianceRequestPlayerFromAI_2_",
                             "IDS_MSG_OnAllianceRequestPlayerFromAI_3_", "IDS_MSG_OnAIBreakupAllianceWithMyPlayerAndDeclareWar_1_",
                             "IDS_MSG_OnAIBreakupAllianceWithMyPlayerAndDeclareWar_2_"})
        expand(two, stem, {"1", "2"});
    // Only this form names two nations; the _2_ and _3_ forms of the same message take one
    // argument and are listed above.
    expand(two, "IDS_MSG_OnAIDeclareWar_1_1", {});
    expand(two, "IDS_MSG_OnBreakupAllianceRequestFromAI_1", {});
    expand(two, "IDS_MSG_OnWarDeclarationRequestFromAI_1", {});
    expand(two, "IDS_MSG_OnMyPlayerBreakupAllianceConfirmation_1", {});
    expand(two, "IDS_MSG_CheatAddRelations", {});
    expand(groups[3].keys, "IDS_HINT_TradeAgreementResources", {});

    CStringTable spec;
    ASSERT_TRUE(spec.load(textsFile("SpecStrings.st").c_str()));
    for (const Group& g : groups)
        for (const std::string& key : g.keys) {
            SCOPED_TRACE(key);
            std::wstring text;
            // Stops the test at the first missing key, since searching a text that was not found
            // would only add misleading failures about its arguments.
            ASSERT_GT(spec.findText(key, text), 0) << "no text in SpecStrings.st";
            // Placeholders count from 1: a two-argument key must contain both %arg1% and %arg2%.
            // With no arguments the loop does not run and having a text is enough.
            for (int n = 1; n <= g.arguments; ++n)
                EXPECT_NE(text.find(L"%arg" + std::to_wstring(n) + L"%"), std::wstring::npos) << "argument " << n << " is not shown";
        }
}

TEST(SLDiplomacyTexts, TheBlockingBoxesTheTradeDescriptionAndThePagesCaptionsHaveTheirTexts)
{
    // A blocking box fills its record's "country" and "date" slots, an indirect one also "ally".
    struct Box {
        const char* key;
        bool ally;
    };
    const Box boxes[] = {{"IDS_MSG_OnPeaceBlocking", false},          {"IDS_MSG_OnPeaceIndirectBlocking", true},
                         {"IDS_MSG_OnAllianceBlocking", false},       {"IDS_MSG_OnAllianceIndirectBlocking", true},
                         {"IDS_MSG_OnWarDeclarationBlocking", false}, {"IDS_MSG_OnWarDeclarationIndirectBlocking", true},
                         {"IDS_MSG_OnBreakupAllianceBlocking", false}};
    const ShippedArgRecords records;
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.key);
        const ArgStringRecord& record = records.find(b.key);
        EXPECT_TRUE(record.markup.hasTag(L"country"));
        EXPECT_TRUE(record.markup.hasTag(L"date"));
        // Checked both ways: an indirect box without the "ally" slot fails, and so does a direct
        // box that has one, as nothing would fill it.
        EXPECT_EQ(record.markup.hasTag(L"ally"), b.ally);
    }

    TextRecordTable texts;
    ASSERT_TRUE(texts.load(textsFile("texts.stt").c_str()));
    const std::wstring* description = texts.body("IDS_TradeAgreementDesc");
    // A missing record comes back as a null pointer, so the test must stop here before the text is
    // read.
    ASSERT_NE(description, nullptr);
    EXPECT_FALSE(description->empty());

    // The diplomacy page's captions, hints and relation names come from the plain string table.
    std::vector<std::string> plain;
    expand(plain, "IDS_DIPLOMACY_",
           {"PeaceSuggestionBtn", "AllianceSuggestionBtn", "TradeAgreement", "TradeAgreementBreakUp", "WarDeclarationBtn", "AllianceBreakupBtn",
            "Power_Forces", "Power_Science", "Power_ResourcesIncrease", "Power_Population", "Power_DissentLevel"});
    // The last suffix carries its "ot" inside the key, and has to match the table letter for
    // letter.
    expand(plain, "IDS_HINT_Diplomacy", {"PeaceAction", "AllianceAction", "BreakupAllianceAction", "otWarDeclarationAction"});
    expand(plain, "IDS_Relation_", {"Neutral", "Opponents", "Allies", "Protectorate"});
    // The bare IDS_HINT_Relations is looked up in SpecStrings.st by the test above; these suffixed
    // keys belong to strings.st.
    expand(plain, "IDS_HINT_Relations", {"Hate", "Antagonism", "Apathy", "Interest", "Friendship", "Devotion"});
    CStringTable strings;
    ASSERT_TRUE(strings.load(textsFile("strings.st").c_str()));
    for (const std::string& key : plain) {
        std::wstring text;
        // A missing text does not stop the loop, so one run names each key that lacks one.
        EXPECT_GT(strings.findText(key, text), 0) << key << ": no text in strings.st";
    }
}
