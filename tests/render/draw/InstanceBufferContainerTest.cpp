/** @file InstanceBufferContainerTest.cpp One shared buffer per model name; failed loads are not kept. */
#include <gtest/gtest.h>

#include "render/draw/InstanceBufferContainer.h"

using rend::InstanceBufferContainer;

namespace {
// Checks that the container has its maker build one resource per name and then hands the same one
// out, while a failed load gives null and is built anew on the next request. FakeBuffer takes its
// load result from Desc, and g_made counts the maker's calls, which shows whether an object was
// reused.
struct Desc { std::string name; bool loads; };
struct FakeBuffer : Resource {
    explicit FakeBuffer(const Desc& d) : Resource(d.name), loads(d.loads) {}
    bool load() override { return m_loaded = loads; }
    bool loads;
};
int g_made = 0;
} // namespace

TEST(InstanceBufferContainer, SharesOneBufferPerNameAndRetriesFailedLoads)
{
    // The maker receives the untyped pointer given to getInstanceBuffer, so callers must pass a
    // Desc here.
    InstanceBufferContainer::setMaker([](const void* d) -> Resource* {
        ++g_made;
        return new FakeBuffer(*static_cast<const Desc*>(d));
    });
    {
        // The container is the current instance for as long as it lives, hence the inner scope.
        InstanceBufferContainer c;
        Desc tank{"tank.om", true}, bad{"broken.om", false}, none{"", true};
        ResourcePtr a = c.getInstanceBuffer(tank.name, &tank);
        ResourcePtr b = c.getInstanceBuffer(tank.name, &tank);
        ASSERT_TRUE(a.get());
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(g_made, 1);
        EXPECT_FALSE(c.getInstanceBuffer(bad.name, &bad).get());
        EXPECT_FALSE(c.getInstanceBuffer(bad.name, &bad).get());
        EXPECT_EQ(g_made, 3);                 // not registered, so tried again
        EXPECT_FALSE(c.getInstanceBuffer(none.name, &none).get());
        EXPECT_EQ(c.getCount(), 1u);
        EXPECT_EQ(InstanceBufferContainer::getInstance(), &c);
    }
    EXPECT_EQ(InstanceBufferContainer::getInstance(), nullptr);
    InstanceBufferContainer::setMaker(nullptr);
}
