/** @file InstanceBufferContainer.h The registry of instance buffers: one shared buffer per model name. */
#pragma once

#include <functional>
#include <string>

#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"

namespace rend {

/**
 * Hands every instance render object of one model the same buffer, creating it
 * on the first request. A buffer that fails to load is not kept, so the next
 * request tries again. The buffer class itself comes from its own part of the
 * renderer, which installs the maker; until then requests answer empty.
 *
 * Owns: its registrations (released with it). Lifetime: engine start-up to teardown;
 * a level's teardown purges the buffers nobody holds with releaseUnused.
 */
class InstanceBufferContainer : public ResourceMgr, public OCC::Singleton<InstanceBufferContainer> {
public:
    /** Builds an unloaded buffer of a description; the buffer takes the description's name. */
    using Maker = std::function<Resource*(const void* description)>;

    InstanceBufferContainer() = default;
    ~InstanceBufferContainer() override { releaseAll(); }

    static void setMaker(Maker maker) { maker_() = std::move(maker); }
    static bool hasMaker() { return bool(maker_()); }

    /** `description` is the buffer's description record; `name` is its first member. */
    ResourcePtr getInstanceBuffer(const std::string& name, const void* description)
    {
        if (name.empty()) return ResourcePtr();
        ResourcePtr found = getByName(name);
        if (found) return found;
        return createInstanceBuffer(name, description);
    }

    ResourcePtr createInstanceBuffer(const std::string& name, const void* description)
    {
        if (!maker_()) return ResourcePtr();
        Resource* made = maker_()(description);
        if (!made) return ResourcePtr();
        ResourcePtr buffer(made);
        addResource(buffer, name);
        buffer->load();
        if (buffer->isLoaded()) return buffer;
        remove(buffer);
        return ResourcePtr();
    }

private:
    static Maker& maker_()
    {
        static Maker m;
        return m;
    }
};

} // namespace rend
