/** @file ResourceMgr.cpp Registration, removal and purging of resources. */
#include "core/memory/ResourceMgr.h"

namespace {
// Held only by the container's two maps.
constexpr int kContainerRefs = 2;
}  // namespace

ResourceMgr::~ResourceMgr() { releaseAll(); }

std::string ResourceMgr::makeKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void ResourceMgr::addResource(const ResourcePtr& resource, const std::string& name)
{
    if (!resource) return;
    const auto [it, inserted] = m_byName.emplace(makeKey(name), resource);
    if (!inserted) return;  // the first registration of a name wins
    resource->m_handle = m_nextHandle++;
    m_byHandle.emplace(resource->m_handle, resource);
}

ResourcePtr ResourceMgr::getByName(const std::string& name) const
{
    if (name.empty()) return {};
    const auto it = m_byName.find(makeKey(name));
    return it == m_byName.end() ? ResourcePtr() : it->second;
}

void ResourceMgr::remove(const ResourcePtr& resource)
{
    if (!resource) return;
    const ResourcePtr keep = resource;  // the caller's pointer may be one of our entries
    keep->unload();
    // Erase only entries that hold this very object: a refused duplicate of the same name
    // must not take the registered resource's name with it.
    auto byName = m_byName.find(makeKey(keep->getName()));
    if (byName == m_byName.end() || !(byName->second == keep)) {
        // Registered under a name other than its own: find the entry by the object.
        byName = m_byName.begin();
        while (byName != m_byName.end() && !(byName->second == keep)) ++byName;
    }
    if (byName != m_byName.end()) m_byName.erase(byName);
    const auto byHandle = m_byHandle.find(keep->getHandle());
    if (byHandle != m_byHandle.end() && byHandle->second == keep) m_byHandle.erase(byHandle);
}

void ResourceMgr::removeByName(const std::string& name)
{
    const ResourcePtr found = getByName(name);
    if (found) remove(found);
}

void ResourceMgr::unloadAll()
{
    for (auto& [key, resource] : m_byName) resource->unload();
}

void ResourceMgr::releaseAll()
{
    unloadAll();
    m_byHandle.clear();
    m_byName.clear();
}

void ResourceMgr::unloadUnused()
{
    for (auto& [key, resource] : m_byName)
        if (resource.getCount() == kContainerRefs) resource->unload();
}

void ResourceMgr::releaseUnused()
{
    unloadUnused();
    for (auto it = m_byName.begin(); it != m_byName.end();) {
        if (it->second.getCount() == kContainerRefs) {
            m_byHandle.erase(it->second->getHandle());
            it = m_byName.erase(it);
        } else {
            ++it;
        }
    }
}
