/** @file ObjectRepositoryTest.cpp The test scenarios' object repository: names, clean-ups, protected windows, objects deleted behind its back. */
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestHelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// An object whose owner (`live`) may delete it behind the repository's back; disposals are counted.
struct Probe {
    // The owner's record of which probes still exist, returned by reference so that the tests and
    // the cleaner work on the same set. Erasing a probe here stands for its deletion by the owner.
    static std::set<const Probe*>& live()
    {
        static std::set<const Probe*> objects;
        return objects;
    }
    static int& disposed()
    {
        static int count = 0;
        return count;
    }
};

// Disposing only strikes the probe off the owner's set and counts it. Nothing is freed, since the
// probes are members of the fixture.
class ProbeCleaner : public ObjectRepository::obj_cleaner<Probe> {
public:
    void dispose(Probe* probe) override
    {
        // The assertion leaves dispose() at once, so a wrong disposal is reported but not counted.
        ASSERT_TRUE(Probe::live().count(probe)) << "an object the owner no longer holds was disposed of";
        Probe::live().erase(probe);
        ++Probe::disposed();
    }
    // Looks up the address alone and never reads the object, so it can be asked about a probe the
    // owner has already dropped.
    bool isHeld(const Probe* probe) const override { return Probe::live().count(probe) != 0; }
};

/// A second type with the plain cleaner, standing for the runner windows.
struct Window {
    static int& deleted()
    {
        static int count = 0;
        return count;
    }
    ~Window() { ++deleted(); }
};

class ObjectRepositoryTest : public ::testing::Test {
protected:
    // The order matters: the cleaner is installed first, then whatever is left in the shared
    // repository is cleared, and only then are the live set and the counters reset, so that this
    // clean-up does not show in a test's numbers.
    void SetUp() override
    {
        ObjectRepository::keeper<Probe>::instance().setCleaner(std::make_unique<ProbeCleaner>());
        ObjectRepository::instance().cleanAll(true);
        Probe::live() = {&a, &b, &c};
        Probe::disposed() = 0;
        Window::deleted() = 0;
    }
    // The repository outlives the fixture and may still hold pointers to its probes, so it is
    // emptied before they go.
    void TearDown() override { ObjectRepository::instance().cleanAll(true); }

    ObjectRepository& repo = ObjectRepository::instance();
    Probe a, b, c;
};

}  // namespace

TEST_F(ObjectRepositoryTest, AnObjectAddedUnderTwoNamesIsDisposedOfOnce)
{
    repo.add(&a, "first");
    repo.add(&a, "second");
    // The count is of entries, not of distinct objects: one probe under two names makes 2.
    EXPECT_EQ(repo.count<Probe>(), 2u);
    // Cleaning by object drops both names but disposes once, and the later cleanAll finds nothing
    // more to dispose of.
    ObjectRepository::keeper<Probe>::instance().clean(&a);
    EXPECT_EQ(Probe::disposed(), 1);
    EXPECT_EQ(repo.count<Probe>(), 0u);
    EXPECT_EQ(repo.get<Probe>("second"), nullptr);
    repo.cleanAll(false);
    EXPECT_EQ(Probe::disposed(), 1);
}

TEST_F(ObjectRepositoryTest, RemovingANameDisposesOfTheObjectUnlessTheCallerKeepsIt)
{
    repo.add(&a, "kept");
    repo.add(&b, "dropped");
    repo.remove<Probe>("kept", true);
    repo.remove<Probe>("dropped", false);
    // An unknown name is passed over: the disposal count below stays at 1, from "dropped" alone.
    repo.remove<Probe>("never there", false);
    EXPECT_EQ(repo.get<Probe>("kept"), nullptr);
    EXPECT_EQ(Probe::disposed(), 1);
    EXPECT_TRUE(Probe::live().count(&a));
    EXPECT_FALSE(Probe::live().count(&b));
    // The kept object is the caller's now: no clean-up disposes of it.
    repo.cleanAll(true);
    EXPECT_TRUE(Probe::live().count(&a));
}

TEST_F(ObjectRepositoryTest, ACleanAllLeavesTheProtectedWindowsAndTheFinalOneTakesThem)
{
    repo.add(&a, "unit");
    // Both windows are added as protected and under an empty name. Neither displaces the other,
    // and they are reached by index.
    repo.add(new Window, std::string(), true);
    repo.add(new Window, std::string(), true);
    repo.cleanAll(false);
    EXPECT_EQ(Probe::disposed(), 1);
    EXPECT_EQ(Window::deleted(), 0);
    // Two windows were added, so index 1 is the last one and index 2 gives null.
    ASSERT_NE(repo.at<Window>(1), nullptr);
    EXPECT_EQ(repo.at<Window>(2), nullptr);
    repo.cleanAll(true);
    EXPECT_EQ(Window::deleted(), 2);
}

TEST_F(ObjectRepositoryTest, ObjectsTheOwnerDeletedAreForgottenNeverTouched)
{
    repo.add(&a, "a");
    repo.add(&b, "b");
    repo.add(&c, std::string());
    // A map load deletes the battle's objects behind the repository's back.
    Probe::live().erase(&a);
    Probe::live().erase(&c);
    EXPECT_EQ(repo.get<Probe>("a"), nullptr);
    EXPECT_EQ(repo.get<Probe>("b"), &b);
    // Three were added and two dropped by the owner, one of them unnamed. The unnamed probe cannot
    // be asked for by name, so only the count shows that it was forgotten.
    EXPECT_EQ(repo.count<Probe>(), 1u);
    repo.remove<Probe>("a", false);
    repo.cleanAll(false);
    // Only "b" was still held. Disposing of "a" or "c" would also have failed the assertion in the
    // cleaner.
    EXPECT_EQ(Probe::disposed(), 1);
}

TEST(TestScreenshots, ATakenNameGetsTheFirstFreeNumber)
{
    std::set<std::string> files;
    // The check for a taken name is passed in, so the test needs no files on disk.
    auto exists = [&](const std::string& path) { return files.count(path) != 0; };
    EXPECT_EQ(TestHelpers::screenshotPath("shots", "x", exists), "shots/x.bmp");
    files.insert("shots/x.bmp");
    EXPECT_EQ(TestHelpers::screenshotPath("shots", "x", exists), "shots/x0.bmp");
    files.insert("shots/x0.bmp");
    // The plain name is tried first and numbering starts at 0: x, then x0, then x1.
    EXPECT_EQ(TestHelpers::screenshotPath("shots", "x", exists), "shots/x1.bmp");
}
