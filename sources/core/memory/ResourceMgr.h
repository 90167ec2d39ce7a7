/** @file ResourceMgr.h Base of named, shareable, loadable assets and of the containers that own them. */
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/memory/SmartPtr.h"

/**
 * A named asset (texture, mesh, font ...) that can drop its data and load it again while the
 * object and its registration stay. Derived types implement load (returning at once when already
 * loaded, setting loaded and size on success) and unload.
 */
class Resource {
public:
    explicit Resource(std::string name) : m_name(std::move(name)) {}
    virtual ~Resource() = default;

    /// Reads or creates the data; true when it is in place.
    virtual bool load() = 0;
    /// Releases the data; the object and its registration stay.
    virtual void unload() {}
    virtual int32_t getSize() const { return m_size; }
    /// Loads when not loaded.
    virtual bool ensureLoaded() { return m_loaded || load(); }
    /// Deletes the object through its virtual destructor; nothing for null.
    static void destroySelf(Resource* resource) { delete resource; }

    /// The name as constructed (not lower-cased).
    const std::string& getName() const { return m_name; }
    /// Given by the container on registration; 0 until then (and for a refused duplicate).
    int32_t getHandle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }

protected:
    bool m_loaded = false;
    int32_t m_size = 0;  ///< bytes of data; kept by unload

private:
    friend class ResourceMgr;
    std::string m_name;
    int32_t m_handle = 0;
};

using ResourcePtr = OCC::SmartPtr<Resource>;

/**
 * Registry of one kind of resource: each is filed once under its name folded to lower case
 * (A–Z only) and under a handle that is never reused. The container holds two references to
 * each resource, so a shared count of exactly 2 means nobody else holds it.
 *
 * Owns: its two references per resource. Derived containers add the lookup-or-create step:
 * getByName, else construct, wrap, addResource and load.
 */
class ResourceMgr {
public:
    ResourceMgr() = default;
    ResourceMgr(const ResourceMgr&) = delete;
    ResourceMgr& operator=(const ResourceMgr&) = delete;
    /// Runs releaseAll.
    virtual ~ResourceMgr();

    /// Registers the resource under name; when the name is taken the earlier one stays and
    /// this one gets no handle and no entry.
    void addResource(const ResourcePtr& resource, const std::string& name);
    /// The registered resource, or empty (also for an empty name).
    ResourcePtr getByName(const std::string& name) const;
    /// Unloads the resource and drops its registration; callers' pointers stay valid.
    /// A resource that is not the one registered under its name leaves that registration alone.
    void remove(const ResourcePtr& resource);
    void removeByName(const std::string& name);
    /// Unloads every resource in name order; registrations stay.
    void unloadAll();
    /// unloadAll, then drops every registration.
    void releaseAll();
    /// Unloads every resource that only the container holds.
    void unloadUnused();
    /// unloadUnused, then drops the registrations of those still held only by the container.
    void releaseUnused();

    /// The resource filed under the smallest key (name order), or empty when none is registered.
    ResourcePtr getFirst() const { return m_byName.empty() ? ResourcePtr() : m_byName.begin()->second; }
    size_t getCount() const { return m_byName.size(); }
    /// The key a name is filed under: A–Z folded to a–z, every other byte unchanged.
    static std::string makeKey(const std::string& name);

private:
    std::map<int32_t, ResourcePtr> m_byHandle;
    std::map<std::string, ResourcePtr> m_byName;
    int32_t m_nextHandle = 1;
};
