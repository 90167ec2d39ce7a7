/** @file ObjectRepository.h What the in-game tests made, kept by type and name for their later steps and their clean-up. */
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

/**
 * The objects the test scenarios create (units, squads, houses, path marks, runner windows), one
 * keeper per type, optionally under a name, so that a later step finds them and a clean-up
 * disposes of them the way their owner wants (a unit through the unit manager, a window by
 * deleting it).
 *
 * The battle deletes units, squads and houses behind the repository's back (a map load, the end
 * of the level): each keeper therefore asks its cleaner whether the owner still holds an object
 * before it hands it out or disposes of it, and forgets those the owner no longer holds. A name
 * whose object has gone is forgotten with it.
 *
 * Owns: the set of keepers used so far and which of them a normal clean-all skips (the runner
 * windows). The keepers own their cleaners, not the objects: an object is disposed of only by
 * a clean-up. Lifetime: one instance, made on first use, before any keeper, so it outlives
 * them all. Main thread only.
 */
class ObjectRepository {
public:
    /// What keepers and object cleaners share: release one object, or every object for null.
    class cleaner {
    public:
        virtual ~cleaner() = default;
        virtual void clean(void* object) = 0;
    };

    /// Disposes of objects of type T; the plain one deletes them. Owners install their own.
    template <class T>
    class obj_cleaner : public cleaner {
    public:
        void clean(void* object) override { dispose(static_cast<T*>(object)); }
        virtual void dispose(T* object) { delete object; }
        /// False when the owner no longer holds the object (it was deleted elsewhere).
        virtual bool isHeld(const T* /*object*/) const { return true; }
    };

    /// The objects of one type, in registration order, and the names given to some of them.
    template <class T>
    class keeper : public cleaner {
    public:
        static keeper& instance()
        {
            static keeper k;
            return k;
        }

        /// Appends the object (twice when added twice) and names it when the name is not empty.
        void add(T* object, const std::string& name)
        {
            forgetReleased();
            objects.push_back(object);
            if (!name.empty()) byName[name] = object;
        }
        T* get(const std::string& name)
        {
            forgetReleased();
            auto it = byName.find(name);
            return it == byName.end() ? nullptr : it->second;
        }
        /// Forgets the name; the object is disposed of unless keepObject, when the caller has it back.
        void remove(const std::string& name, bool keepObject)
        {
            forgetReleased();
            auto it = byName.find(name);
            if (it == byName.end()) return;
            T* object = it->second;
            byName.erase(it);
            if (keepObject) {
                // The caller has it back: no later clean-up may dispose of it.
                objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
                dropNamesOf(object);
            } else {
                clean(object);
            }
        }
        T* at(size_t index)
        {
            forgetReleased();
            return index < objects.size() ? objects[index] : nullptr;
        }
        size_t size()
        {
            forgetReleased();
            return objects.size();
        }

        /**
         * Disposes of the object once (when held) and forgets every entry and name of it, so an
         * object added twice is never disposed of twice; null disposes of all.
         */
        void clean(void* object) override
        {
            forgetReleased();
            obj_cleaner<T>& how = objectCleaner();
            if (object) {
                T* typed = static_cast<T*>(object);
                if (std::find(objects.begin(), objects.end(), typed) == objects.end()) return;
                objects.erase(std::remove(objects.begin(), objects.end(), typed), objects.end());
                dropNamesOf(typed);
                how.dispose(typed);
                return;
            }
            // Each distinct object once, even when it was added twice.
            std::vector<T*> all;
            all.swap(objects);
            std::vector<T*> done;
            for (T* each : all) {
                if (std::find(done.begin(), done.end(), each) != done.end()) continue;
                done.push_back(each);
                how.dispose(each);
            }
            byName.clear();
        }

        /// Replaces the cleaner (owners install theirs at start-up).
        void setCleaner(std::unique_ptr<obj_cleaner<T>> replacement) { installed = std::move(replacement); }
        obj_cleaner<T>& objectCleaner()
        {
            if (!installed) installed = std::make_unique<obj_cleaner<T>>();
            return *installed;
        }

        ~keeper() override;

    private:
        keeper();

        void dropNamesOf(T* object)
        {
            for (auto it = byName.begin(); it != byName.end();) it = it->second == object ? byName.erase(it) : std::next(it);
        }
        /// Objects the owner deleted behind our back, and their names, are forgotten, never touched.
        void forgetReleased()
        {
            obj_cleaner<T>& check = objectCleaner();
            for (size_t i = 0; i < objects.size();) {
                if (check.isHeld(objects[i])) {
                    ++i;
                    continue;
                }
                T* gone = objects[i];
                objects.erase(std::remove(objects.begin(), objects.end(), gone), objects.end());
                dropNamesOf(gone);
            }
        }

        std::vector<T*> objects;
        std::map<std::string, T*> byName;
        std::unique_ptr<obj_cleaner<T>> installed;  ///< the owner's cleaner, else the plain one once needed
    };

    static ObjectRepository& instance();

    /// Keeps the object in its type's keeper (under the name when not empty); protected keepers survive cleanAll(false).
    template <class T>
    void add(T* object, const std::string& name, bool isProtected = false)
    {
        keeper<T>& k = keeperOf<T>();
        k.add(object, name);
        if (isProtected) protectedKeepers.insert(&k);
    }
    template <class T>
    T* get(const std::string& name)
    {
        return keeperOf<T>().get(name);
    }
    template <class T>
    void remove(const std::string& name, bool keepObject)
    {
        keeperOf<T>().remove(name, keepObject);
    }
    template <class T>
    T* at(size_t index)
    {
        return keeperOf<T>().at(index);
    }
    template <class T>
    size_t count()
    {
        return keeperOf<T>().size();
    }

    /// Disposes of everything every keeper used so far holds, the protected ones only when asked.
    void cleanAll(bool includeProtected);

    /// A keeper going away at exit leaves the sets (the repository outlives every keeper).
    void forget(cleaner* k);
    void enrol(cleaner* k) { keepers.insert(k); }

    ~ObjectRepository();

private:
    ObjectRepository() = default;
    template <class T>
    keeper<T>& keeperOf()
    {
        keeper<T>& k = keeper<T>::instance();
        keepers.insert(&k);
        return k;
    }

    std::set<cleaner*> keepers;
    std::set<cleaner*> protectedKeepers;
};

template <class T>
ObjectRepository::keeper<T>::keeper()
{
    // Made before the keeper, the repository is destroyed after it.
    ObjectRepository::instance();
}

template <class T>
ObjectRepository::keeper<T>::~keeper()
{
    ObjectRepository::instance().forget(this);
}

class CHouse;
class SLPathRO;
class TLBaseSquad;
class TLBaseUnit;

/**
 * Installs the owners' cleaners: squads are deleted with their units and units removed through
 * the unit manager, houses through the house manager, path marks leave the current scene; each
 * disposes of nothing when its manager is not there, and each keeper forgets the objects its
 * manager no longer lists. Runner windows keep the plain cleaner.
 */
void InstallRepositoryCleaners();
