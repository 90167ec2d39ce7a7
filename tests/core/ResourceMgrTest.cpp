/** @file ResourceMgrTest.cpp Registration, case-insensitive look-up, handles and the release rules of resources. */
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/ResourceMgr.h"

namespace {

// Records what happens to it; its data is a size of 100 bytes.
class FakeResource : public Resource {
public:
    // The log is kept by reference and the destructor writes to it, so it has to outlive the
    // resource.
    FakeResource(const std::string& name, std::vector<std::string>& log) : Resource(name), m_log(log) {}
    ~FakeResource() override { m_log.push_back("destroy " + getName()); }
    bool load() override
    {
        // A second load adds no line, so the log shows real loads only.
        if (m_loaded) return true;
        m_log.push_back("load " + getName());
        m_loaded = true;
        m_size = 100;
        return true;
    }
    void unload() override
    {
        // Unloading something that is not loaded leaves no line. The tests rely on this to tell a
        // real unload from a repeated one.
        if (m_loaded) m_log.push_back("unload " + getName());
        m_loaded = false;
    }

private:
    std::vector<std::string>& m_log;
};

struct Container {
    // The derived containers' lookup-or-create step.
    ResourcePtr get(const std::string& name)
    {
        ResourcePtr r = mgr.getByName(name);
        if (!r) {
            r = ResourcePtr(new FakeResource(name, log));
            // The resource is registered under its name before it loads; the manager assigns the
            // handle here.
            mgr.addResource(r, name);
            r->load();
        }
        return r;
    }
    // Declared before the manager and so destroyed after it, which keeps the log alive while the
    // manager lets its last resources go.
    std::vector<std::string> log;
    ResourceMgr mgr;
};

}  // namespace

TEST(ResourceMgr, NamesMatchInAnyLetterCaseAndKeepTheirSpelling)
{
    Container c;
    const ResourcePtr a = c.get("Textures/Tank_T34.DDS");
    EXPECT_EQ(a, c.mgr.getByName("textures/tank_t34.dds"));
    // Spelling the name differently finds the existing entry, so get() creates nothing and the
    // count stays at 1.
    EXPECT_EQ(a, c.get("TEXTURES/TANK_T34.dds"));
    EXPECT_EQ("Textures/Tank_T34.DDS", a->getName());
    EXPECT_EQ(1u, c.mgr.getCount());
    EXPECT_TRUE(c.mgr.getByName("").isNull());
    EXPECT_TRUE(c.mgr.getByName("other").isNull());
    // Only A–Z fold: other bytes must match exactly.
    const ResourcePtr u = c.get("\xC3\x84rmel");
    EXPECT_TRUE(c.mgr.getByName("\xC3\xA4rmel").isNull());
    // The two leading bytes are the same as at registration and only the ASCII letters differ, so
    // this matches.
    EXPECT_EQ(u, c.mgr.getByName("\xC3\x84RMEL"));
    EXPECT_EQ("\xC3\xA4rmel", ResourceMgr::makeKey("\xC3\xA4RMEL"));
}

TEST(ResourceMgr, DuplicateNameKeepsTheFirstAndRemovingTheDuplicateLeavesIt)
{
    Container c;
    const ResourcePtr first = c.get("grass");
    const ResourcePtr second(new FakeResource("GRASS", c.log));
    c.mgr.addResource(second, "GRASS");
    EXPECT_EQ(1, first->getHandle());
    // Handle 0 marks a resource that the manager did not take in; assigned handles start at 1.
    EXPECT_EQ(0, second->getHandle());
    EXPECT_EQ(first, c.mgr.getByName("grass"));

    c.mgr.remove(second);  // not registered: the first keeps its name and its handle
    EXPECT_EQ(first, c.mgr.getByName("Grass"));
    EXPECT_EQ(3, first.getCount());  // both container entries and ours
    // The first resource is also held by this test, so releasing unused ones must not touch it.
    c.mgr.releaseUnused();
    EXPECT_EQ(first, c.mgr.getByName("grass"));
}

TEST(ResourceMgr, RemovedResourcesLiveOnUnloadedAndHandlesAreNeverReused)
{
    Container c;
    ResourcePtr a = c.get("a");
    const ResourcePtr b = c.get("b");
    EXPECT_EQ(1, a->getHandle());
    EXPECT_EQ(2, b->getHandle());
    // Removal drops both of the manager's references and unloads the data, although the caller
    // still holds the object.
    c.mgr.remove(a);
    EXPECT_FALSE(a->isLoaded());
    EXPECT_EQ(100, a->getSize());  // unload keeps the size
    EXPECT_EQ(1, a.getCount());
    EXPECT_TRUE(c.mgr.getByName("a").isNull());
    EXPECT_TRUE(a->ensureLoaded());
    EXPECT_TRUE(a->isLoaded());
    EXPECT_TRUE(c.mgr.getByName("a").isNull());  // loading again does not register again

    const ResourcePtr again = c.get("a");
    EXPECT_NE(a, again);
    // The name is free again after the removal, but handle 1 is not given out a second time, so an
    // old handle cannot come to mean the new resource.
    EXPECT_EQ(3, again->getHandle());
    // Removal by name folds letter case just as look-up does.
    c.mgr.removeByName("B");
    EXPECT_EQ(4, c.get("b")->getHandle());
    c.mgr.removeByName("missing");  // nothing happens
}

TEST(ResourceMgr, ReleaseUnusedFreesOnlyWhatNobodyElseHolds)
{
    Container c;
    // The returned pointer is dropped at once, which leaves the manager as the only holder.
    c.get("ground");
    const ResourcePtr held = c.get("house");
    c.get("tree");
    c.log.clear();
    c.mgr.releaseUnused();
    // Both unloads come before either destruction, and house does not appear because it is held
    // outside.
    EXPECT_EQ((std::vector<std::string>{"unload ground", "unload tree", "destroy ground", "destroy tree"}), c.log);
    EXPECT_TRUE(held->isLoaded());
    EXPECT_EQ(held, c.mgr.getByName("house"));
    c.log.clear();
    c.mgr.releaseUnused();
    EXPECT_TRUE(c.log.empty());

    c.get("wall");
    // Unloading everything ignores who holds what, but the entries stay registered: house and wall
    // make 2.
    c.mgr.unloadAll();
    EXPECT_FALSE(held->isLoaded());
    EXPECT_EQ(2u, c.mgr.getCount());
    c.log.clear();
    c.mgr.releaseAll();
    EXPECT_EQ(0u, c.mgr.getCount());
    // There is no unload line for wall, since its data already went with unloadAll().
    EXPECT_EQ((std::vector<std::string>{"destroy wall"}), c.log);  // the held one lives on
    EXPECT_EQ(1, held.getCount());
}

TEST(ResourceMgr, DestructorReleasesEverything)
{
    // Declared outside the block and before kept, so the destructor of the surviving resource can
    // still write to it.
    std::vector<std::string> log;
    ResourcePtr kept;
    {
        ResourceMgr mgr;
        ResourcePtr r(new FakeResource("x", log));
        mgr.addResource(r, "x");
        r->load();
        kept = r;
        // This local pointer is destroyed before the manager, so the manager is the last holder of
        // y.
        ResourcePtr gone(new FakeResource("y", log));
        mgr.addResource(gone, "y");
    }
    // x was loaded and is held by kept, so it is unloaded but not destroyed. y was never loaded,
    // so it is destroyed without an unload line.
    EXPECT_EQ((std::vector<std::string>{"load x", "unload x", "destroy y"}), log);
    EXPECT_EQ(1, kept.getCount());
}
