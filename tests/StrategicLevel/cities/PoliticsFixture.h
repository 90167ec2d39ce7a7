/** @file PoliticsFixture.h A table of political relations written in the test, and a world whose nations live under it. */
#pragma once

#include "CitiesFixture.h"

#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"

#include "core/text/StringUtils.h"

#include "core/attr/XmlParsing.h"

#include <tinyxml.h>

#include <memory>
#include <string>

/// A relations table from the text of its file ("" for a file without "All").
inline PoliticalRelations RelationsFromText(const std::string& xml)
{
    PoliticalRelations relations;
    TiXmlDocument document;
    core::parseXml(document, xml.c_str(), nullptr);
    relations.load(document.FirstChildElement("All"), "test.xml");
    return relations;
}

/**
 * The table of the politics tests. Under Communism: Socialism Conformists, Anarchism and
 * Democracy Opportunists, Fascism, Monarchism and Oligarchism Dissidents. Under Democracy:
 * Socialism Conformists, Monarchism Opportunists, the rest Dissidents. Under Anarchism nobody is
 * Conformist. Rows not written (Fascism, Monarchism, Oligarchism, Socialism) count everyone Conformist.
 */
inline PoliticalRelations TestRelations()
{
    auto row = [](const char* system, const char* c, const char* o, const char* d) {
        return std::string("<PoliticalSystem><PoliticalSystem value=\"") + system + "\"/><Conformists value=\"" + c +
               "\"/><Opportunists value=\"" + o + "\"/><Dissidents value=\"" + d + "\"/></PoliticalSystem>";
    };
    return RelationsFromText("<All><PoliticalRelations>" +
                             row("Communism", "Socialism", "Anarchism;Democracy", "Fascism;Monarchism;Oligarchism") +
                             row("Democracy", "Socialism", "Monarchism", "Communism;Fascism;Anarchism;Oligarchism") +
                             row("Anarchism", "", "Communism;Socialism;Democracy", "Fascism;Monarchism;Oligarchism") +
                             "</PoliticalRelations></All>");
}

/// A player row naming its start system.
inline NationRow Nation(const std::string& name, const std::string& system)
{
    return {name, "<string name=\"PoliticalSystem\" value=\"" + system + "\"/>"};
}

/// A city row's start shares ("Communism 40 Socialism 10") and dissent level.
inline std::string Shares(const std::string& words, float dissent)
{
    std::string xml = "<float name=\"DissentLevel\" value=\"" + std::to_string(dissent) + "\"/>";
    const std::vector<std::string> pieces = SplitString(words, " ");
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        xml += "<integer name=\"" + pieces[i] + "\" value=\"" + pieces[i + 1] + "\"/>";
    return xml;
}

/**
 * The relations manager, a city world and the politics of its nations under the test table. The
 * nations are not started: tests that need the hooks and relation changes call start().
 */
class PoliticsWorld {
public:
    /// `extraTables`: further tables of the game parameters, as for the city world.
    PoliticsWorld(const std::vector<CityRow>& rows, const std::vector<NationRow>& nations, const std::string& extraTables = {})
        : relations(std::make_unique<CRelationsManager>()), world(rows, 7, nations, extraTables),
          politics(std::make_unique<SLPoliticsManager>(world.live, nullptr, TestRelations()))
    {
        gui().record.clear();
        politics->createSystems();
    }
    ~PoliticsWorld() { gui().record.clear(); }

    void start() { world.players->preparePlayers(false); }
    CPoliticSystem& system(int playerId) const { return *politics->getSystem(playerId); }
    SLCityPolitics& city(const std::string& name) const { return world.city(name).getPolitics(); }
    static SLNullPoliticsGui& gui() { return static_cast<SLNullPoliticsGui&>(SLPoliticsGuiFace::get()); }

    std::unique_ptr<CRelationsManager> relations;
    CityWorld world;
    std::unique_ptr<SLPoliticsManager> politics;
};
