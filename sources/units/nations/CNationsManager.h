/** @file CNationsManager.h The nations of the game and the unit templates each nation fields. */
#pragma once

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/// One nation: its node of the "Nations" table and its name (the node's "Nation").
struct NationRecord {
    AttrHolder node;
    std::string name;
};

/**
 * The nations by name, read once from the "Nations" table, and for each nation the templates of
 * the "Units" table that belong to it (planes left out), built at the first request.
 *
 * Owns: the records and the lists. Lifetime: made by the start-up after the game parameters are
 * loaded, deleted at shut-down.
 */
class CNationsManager : public OCC::Singleton<CNationsManager> {
public:
    /// `nations`: the "Nations" node (may be empty); `units`: the "Units" node the lists are built from.
    explicit CNationsManager(const AttrHolder& nations, const AttrHolder& units = AttrHolder());
    ~CNationsManager() override;

    void load(const AttrHolder& nations);
    const NationRecord* getNation(const std::string& name) const;
    void getNations(std::vector<const NationRecord*>& out) const;
    void getNationNames(std::vector<std::string>& out) const;
    /// The nation's template names in table order; the empty list for a nation without templates.
    const std::vector<std::string>& getUnitNames(const std::string& nation);

private:
    void buildUnitLists();

    std::map<std::string, std::unique_ptr<NationRecord>> m_nations;
    std::map<std::string, std::vector<std::string>> m_unitLists;
    AttrHolder m_units;
};
