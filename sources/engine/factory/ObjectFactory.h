/** @file ObjectFactory.h Registries of creators by name, one per base class. */
#pragma once

#include "core/diag/LogStream.h"

#include <map>
#include <string>
#include <vector>

/**
 * The text a factory writes for its base class in error entries, such as
 * "class AbstractCommand". Every base class used with ObjectFactory declares
 * its own with OBJECT_FACTORY_BASE_NAME next to the class, so the texts stay
 * the same whatever compiler builds the program (no typeid, no __func__).
 */
template <class T>
struct ObjectFactoryBaseName;

#define OBJECT_FACTORY_BASE_NAME(T, text)                  \
    template <>                                            \
    struct ObjectFactoryBaseName<T> {                      \
        static constexpr const char* value = text;         \
    }

/**
 * Creates objects of the subclasses of T by key (a class or type name).
 *
 * Creators register from static initialisers, in any order: the registry is a
 * function-local object built on first use. The first creator registered under
 * a key wins; later ones are refused with one "ERROR" entry. Keys are ordered by
 * byte value.
 *
 * Owns: the key → creator map. The objects made belong to the caller.
 */
template <class T>
class ObjectFactory {
public:
    using Creator = T* (*)();
    using Registry = std::map<std::string, Creator>;

    /** The registry of T, built on first use. */
    static Registry& getRegistry()
    {
        static Registry registry;
        return registry;
    }

    /** Stores the creator under key; false (and an "ERROR" entry) when the key is taken. */
    static bool registerClass(Creator creator, const std::string& key)
    {
        Registry& registry = getRegistry();
        if (registry.find(key) != registry.end()) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "ObjectFactory<" << ObjectFactoryBaseName<T>::value << ">::registerClass class:" << key;
            OCC::LogStream::endl(log);
            return false;
        }
        registry.emplace(key, creator);
        return true;
    }

    /** A new object made by the creator of key, or null (and an "ERROR" entry) when none is registered. */
    static T* createObject(const std::string& key)
    {
        Registry& registry = getRegistry();
        auto it = registry.find(key);
        if (it == registry.end()) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "ObjectFactory<" << ObjectFactoryBaseName<T>::value << ">::createObject class:" << key;
            OCC::LogStream::endl(log);
            return nullptr;
        }
        return it->second ? it->second() : nullptr;
    }

    /** Empties keys, then appends every registered key in ascending byte order. */
    static void getRegisteredKeys(std::vector<std::string>& keys)
    {
        Registry& registry = getRegistry();
        keys.clear();
        keys.reserve(registry.size());
        for (const auto& entry : registry)
            keys.push_back(entry.first);
    }

    /** The creator used by REGISTER_IN_FACTORY: a default-constructed D. */
    template <class D>
    static T* createInstance()
    {
        return new D();
    }
};

#define OBJECT_FACTORY_JOIN2(a, b) a##b
#define OBJECT_FACTORY_JOIN(a, b) OBJECT_FACTORY_JOIN2(a, b)

/**
 * Registers class D under key in the factory of base T from a static
 * initialiser; the result is kept in a static of its own that nothing reads.
 */
#define REGISTER_IN_FACTORY(T, D, key)                                              \
    static const bool OBJECT_FACTORY_JOIN(s_factoryRegistered_, __LINE__) =         \
        ObjectFactory<T>::registerClass(&ObjectFactory<T>::template createInstance<D>, key)
