/*
 * Checks how material names become ids and how two materials and an impact value select an
 * interaction entry. The first three tests build a manager from a small tree parsed in memory,
 * which a helper destroys before the manager is queried; the last reads tables from disk. The
 * number that ends an entry's name is a threshold counted in steps of 10000, so "Ground,Wood,5"
 * applies from 50000 up, and an entry without it applies from 0. Id 0 means no material
 * throughout.
 */
#include "physics/game/MaterialManager.h"

#include "core/attr/OIPLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Physics::MaterialInteraction;
using Physics::MaterialManager;

namespace {

// Builds a manager from the XML text of a parameter tree.
struct Loaded {
    // The tree is gone once the constructor ends, so the manager must have taken everything it
    // needs from it by then. The null check uses EXPECT because ASSERT returns from the enclosing
    // function, which does not compile in a constructor.
    explicit Loaded(const std::string& xml)
    {
        OIP::CompoundAttribute* tree = OIP::loadAttributeTree(xml.data(), static_cast<uint32_t>(xml.size()), pool);
        EXPECT_NE(tree, nullptr);
        manager = std::make_unique<MaterialManager>("", tree);
        OIP::destroyTree(tree);
    }
    // Declared before the manager, so it is destroyed after it.
    OIP::BlockPool pool;
    std::unique_ptr<MaterialManager> manager;
};

// Ground with Wood has two thresholds, 0 and 50000, while Stone with Ground has nothing below
// 10000. The plain entries also leave out most values, which exercises the defaults.
const char* kTables = R"(<root><object name="Params">
  <object name="Materials"><object name="Wood" /><object name="Ground" /><object name="Stone" /></object>
  <object name="MaterialsInteractions">
    <object name="Wood,Ground"><string name="Sound" value="soft" /></object>
    <object name="Ground,Wood,5"><string name="Sound" value="hard" /><string name="FX" value="dust" />
      <float name="Duration" value="0.3" /><float name="Damage" value="2" /><float name="Volume" value="0.5" />
      <float name="ReflectionAngle" value="90" /></object>
    <object name="Ground,Wood"><string name="Sound" value="second" /></object>
    <object name="Stone,Ground,1"><string name="Sound" value="stone" /></object>
    <object name="Stone,Lava"><string name="Sound" value="never" /></object>
  </object>
</object></root>)";

}  // namespace

TEST(MaterialManager, NamesGetDistinctStableIds)
{
    Loaded t(kTables);
    const MaterialManager& m = *t.manager;
    EXPECT_NE(m.getMaterialId("Wood"), 0u);
    EXPECT_NE(m.getMaterialId("Wood"), m.getMaterialId("Ground"));
    // The name is put together at run time, so equal ids show that lookup goes by text and not by
    // address.
    EXPECT_EQ(m.getMaterialId("Wood"), m.getMaterialId(std::string("Wo") + "od"));
    EXPECT_EQ(m.getMaterialId("wood"), 0u);     // names are case-sensitive
    EXPECT_EQ(m.getMaterialId("Default"), 0u);  // not listed, so no material
    // Building a manager is enough to make it the current instance.
    EXPECT_EQ(MaterialManager::getInstance(), t.manager.get());
    // Entries are read in name order: "Wood,Ground" repeats "Ground,Wood" and is dropped, as is the entry
    // naming an unknown material.
    EXPECT_EQ(m.interactionCount(), 3u);
}

TEST(MaterialManager, InteractionsPickTheLargestThresholdNotAboveTheImpact)
{
    Loaded t(kTables);
    const MaterialManager& m = *t.manager;
    const auto wood = m.getMaterialId("Wood"), ground = m.getMaterialId("Ground"), stone = m.getMaterialId("Stone");
    const struct {
        const char* what;
        MaterialManager::Id a, b;
        float value;
        const char* sound;  ///< null: no interaction
        const char* next;   ///< null: next left untouched
    } cases[] = {
        {"zero impact", wood, ground, 0.0f, "second", "hard"},
        {"ids in either order", ground, wood, 49999.0f, "second", "hard"},
        {"at the threshold", wood, ground, 50000.0f, "hard", nullptr},
        {"far above", wood, ground, 1e9f, "hard", nullptr},
        {"below the only threshold", stone, ground, 9999.0f, nullptr, "stone"},
        {"at the only threshold", ground, stone, 10000.0f, "stone", nullptr},
        {"pair without entries", wood, stone, 1e6f, nullptr, nullptr},
        {"no material", 0, ground, 1e6f, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at null for each case because the lookup writes it only when a higher threshold
        // exists. At 49999 the wood and ground pair finds "second" and reports "hard" as next; at
        // 50000 it finds "hard" and next stays null.
        const MaterialInteraction* next = nullptr;
        const MaterialInteraction* found = m.getInteraction(c.a, c.b, c.value, &next);
        EXPECT_EQ(found == nullptr, c.sound == nullptr);
        if (found && c.sound) { EXPECT_EQ(found->sound, c.sound); }
        EXPECT_EQ(next == nullptr, c.next == nullptr);
        if (next && c.next) { EXPECT_EQ(next->sound, c.next); }
    }
}

TEST(MaterialManager, EntriesReadTheirValuesWithDefaults)
{
    Loaded t(kTables);
    const MaterialManager& m = *t.manager;
    const auto wood = m.getMaterialId("Wood"), ground = m.getMaterialId("Ground");
    // This is the entry whose sound is "second"; the one with the sound "soft" was dropped as a
    // repeat.
    const MaterialInteraction* soft = m.getInteraction(wood, ground, 0.0f, nullptr);
    ASSERT_NE(soft, nullptr);
    EXPECT_TRUE(soft->effect.empty());
    EXPECT_FLOAT_EQ(soft->duration, 0.1f);
    EXPECT_FLOAT_EQ(soft->damage, 0.0f);
    EXPECT_FLOAT_EQ(soft->volume, 1.0f);
    // Without a ReflectionAngle the cosine is 0.5, that of 60 degrees.
    EXPECT_NEAR(soft->reflectionCos, 0.5f, 1e-6f);
    const MaterialInteraction* hard = m.getInteraction(wood, ground, 60000.0f, nullptr);
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->effect, "dust");
    EXPECT_FLOAT_EQ(hard->threshold, 50000.0f);
    EXPECT_FLOAT_EQ(hard->duration, 0.3f);
    EXPECT_FLOAT_EQ(hard->damage, 2.0f);
    EXPECT_FLOAT_EQ(hard->volume, 0.5f);
    // The angle is given in degrees and kept as its cosine, so 90 becomes 0.
    EXPECT_NEAR(hard->reflectionCos, 0.0f, 1e-6f);
    // The pair is stored with the smaller id first, whichever way round the entry names it.
    EXPECT_LT(hard->firstMaterial, hard->secondMaterial);
}

TEST(MaterialManager, ReadsTheShippedTableWhenTheParametersLackIt)
{
    MaterialManager m(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/Materials.xml");
    const auto wood = m.getMaterialId("Wood"), ground = m.getMaterialId("Ground");
    ASSERT_NE(wood, 0u);
    ASSERT_NE(ground, 0u);
    EXPECT_NE(m.getMaterialId("Default"), 0u);
    const MaterialInteraction* hit = m.getInteraction(wood, ground, 1e6f, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->sound, "wood_hard");
    // A file that can't be read still gives a usable manager without any entries: names map to 0
    // and lookups return null.
    MaterialManager missing("no such file.xml");
    EXPECT_EQ(missing.getMaterialId("Wood"), 0u);
    EXPECT_EQ(missing.getInteraction(1, 2, 0.0f, nullptr), nullptr);
}
