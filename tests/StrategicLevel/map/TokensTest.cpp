// Map tokens: the slot table, keeping apart, picking by ray; and the info panels over them.
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "core/config/CVar.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/model/MeshFile.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

/// The token radii of a shipped configuration for the test's life.
struct TokenRadii {
    TokenRadii()
    {
        StrategicCVars_Register();
        m_person = slcvars::ai_slPersonFishBradius->getFloat();
        m_city = slcvars::ai_slCityFishRad->getFloat();
        slcvars::ai_slPersonFishBradius->setFromText("20");
        slcvars::ai_slCityFishRad->setFromText("40");
    }
    ~TokenRadii()
    {
        slcvars::ai_slPersonFishBradius->value.f[0] = m_person;
        slcvars::ai_slCityFishRad->value.f[0] = m_city;
    }
    float m_person, m_city;
};

/// A path source of one next point.
struct NextPoint : SLFishPathSource {
    Vector3 point;
    bool has = true;
    bool getNextPathPoint(Vector3& out) const override
    {
        out = point;
        return has;
    }
};

}  // namespace

TEST(SLFishManager, ReusesTheMostRecentlyFreedSlotAndIgnoresADoubleRemove)
{
    SLFishManager tokens;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tokens.createFish(0)->getSlot(), i);
    tokens.removeFish(1);
    EXPECT_EQ(tokens.createFish(0)->getSlot(), 1);
    tokens.removeFish(0);
    tokens.removeFish(2);
    tokens.removeFish(2);  // already free: pushed once only
    EXPECT_EQ(tokens.createFish(0)->getSlot(), 2);
    EXPECT_EQ(tokens.createFish(0)->getSlot(), 0);
    EXPECT_EQ(tokens.createFish(0)->getSlot(), 3);
    EXPECT_EQ(tokens.getFish(-1), nullptr);
    EXPECT_EQ(tokens.getFish(4), nullptr);
    EXPECT_NE(dynamic_cast<SLPersonFish*>(tokens.createFish(SLFish::KindPerson)), nullptr);
    EXPECT_NE(dynamic_cast<SLCityFish*>(tokens.createFish(SLFish::KindCity)), nullptr);
}

TEST(SLFishManager, PicksTheNearestVisibleTokenOnTheRay)
{
    TokenRadii radii;
    SLFishManager tokens;
    SLFish* city = tokens.createFish(SLFish::KindCity);  // radius 40
    city->setPosition(Vector3(0, 0, 0));
    SLFish* person = tokens.createFish(SLFish::KindPerson);  // radius 20
    person->setPosition(Vector3(30, 0, 0));
    SLFish* hidden = tokens.createFish(SLFish::KindPerson);
    hidden->setPosition(Vector3(200, 0, 0));
    hidden->hide();
    // Rays straight down from 1000 above the map.
    struct Row {
        float x, z;
        SLFish* expected;
    } rows[] = {
        {0, 0, city}, {-39, 0, city}, {-41, 0, nullptr},
        {30, 19, city},  // inside both spheres: the city's top is nearer to the eye
        {45, 0, person}, {49, 0, person}, {51, 0, nullptr}, {200, 0, nullptr}, {500, 500, nullptr},
    };
    for (const Row& row : rows) {
        const CRay ray(Vector3(row.x, 1000, row.z), Vector3(0, -1, 0));
        EXPECT_EQ(tokens.pick(ray), row.expected) << row.x << " " << row.z;
    }
    // Where both spheres lie under the cursor, the one reached first wins: from the side, the person.
    EXPECT_EQ(tokens.pick(CRay(Vector3(1000, 0, 0), Vector3(-1, 0, 0))), person);
    EXPECT_EQ(tokens.pick(CRay(Vector3(1000, 0, 0), Vector3(-1, 0, 0)), [](const SLFish& f) { return f.getRadius() > 30; }), city);
    EXPECT_EQ(tokens.pick(CRay(Vector3(1000, 0, 0), Vector3(1, 0, 0))), nullptr);  // everything lies behind
}

TEST(IntersectRaySphere, CountsMissesTangentsAndCrossings)
{
    float t1 = 0, t2 = 0;
    const CRay ray(Vector3(0, 0, -10), Vector3(0, 0, 1));
    EXPECT_EQ(IntersectRaySphere(ray, Vector3(5, 0, 0), 2, t1, t2), 0);
    EXPECT_EQ(IntersectRaySphere(ray, Vector3(2, 0, 0), 2, t1, t2), 1);
    EXPECT_FLOAT_EQ(t1, 10.0f);
    EXPECT_EQ(IntersectRaySphere(ray, Vector3(0, 0, 0), 2, t1, t2), 2);
    EXPECT_FLOAT_EQ(t1, 8.0f);
    EXPECT_FLOAT_EQ(t2, 12.0f);
}

TEST(SLMovableFish, KeepsApartFromVisibleTokensAndComesBackWhenTheyLeave)
{
    TokenRadii radii;
    SLFishManager tokens;
    SLFish* city = tokens.createFish(SLFish::KindCity);
    city->setPosition(Vector3(0, 0, 0));
    auto* person = static_cast<SLPersonFish*>(tokens.createFish(SLFish::KindPerson));

    // Standing on the city with no way to go: the first free spot of the rings, outwards from 50, from (0, 0, −1).
    person->placeAt(Vector3(0, 0, 0));
    EXPECT_TRUE(person->isDisplaced());
    EXPECT_NEAR(person->getPosition().x, 0.0f, 1e-3);
    EXPECT_NEAR(person->getPosition().z, -100.0f, 1e-3);  // 50 still overlaps (40 + 20 = 60 > 50)

    // A hidden token never blocks.
    city->hide();
    person->placeAt(Vector3(5, 0, 5));
    EXPECT_FALSE(person->isDisplaced());
    EXPECT_EQ(person->getPosition(), Vector3(5, 0, 5));  // no map: the probe found no ground, the y stays
    city->show();
    person->update();  // the city is back, but the token was put before: it stays until it moves again

    // Walking towards the city from the east, the token stays ahead of it along its way.
    NextPoint way;
    way.point = Vector3(-500, 0, 0);
    person->setPathSource(&way);
    person->placeAt(Vector3(100, 0, 0));
    EXPECT_FALSE(person->isDisplaced());
    person->placeAt(Vector3(50, 0, 0));
    EXPECT_TRUE(person->isDisplaced());
    EXPECT_GT((person->getPosition() - city->getPosition()).length(), 59.0f);

    // Once the city is gone the next frame puts the token back on its true position.
    city->hide();
    person->update();
    EXPECT_FALSE(person->isDisplaced());
    EXPECT_EQ(person->getPosition(), Vector3(50, 0, 0));
}

TEST(SLMovableFish, TokensOfNoSizeStayOnTheirTruePosition)
{
    SLFishManager tokens;
    StrategicCVars_Register();
    const float saved = slcvars::ai_slPersonFishBradius->getFloat();
    slcvars::ai_slPersonFishBradius->value.f[0] = 0.0f;
    auto* a = static_cast<SLPersonFish*>(tokens.createFish(SLFish::KindPerson));
    auto* b = static_cast<SLPersonFish*>(tokens.createFish(SLFish::KindPerson));
    a->placeAt(Vector3(0, 0, 0));
    b->placeAt(Vector3(0, 0, 0));
    EXPECT_FALSE(b->isDisplaced());
    slcvars::ai_slPersonFishBradius->value.f[0] = saved;
}

namespace {

/// The mesh container with model files served from memory, for the test's life.
struct TokenMeshes {
    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<MeshContainer> meshes;
    TokenMeshes()
    {
        Mesh::setFileReader([this](const std::string& name, std::vector<uint8_t>& out) {
            const auto it = files.find(name);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        });
        registerMeshResources();
        meshes = std::make_unique<MeshContainer>();
    }
    ~TokenMeshes()
    {
        meshes.reset();
        Mesh::setFileReader(nullptr);
    }
};

/// A token's own mark, as the session gives it: a flat shape.
CPolyLineRenderObject* mark()
{
    const std::vector<Vector3> outline = {{0, 6, -10}, {10, 6, 0}, {0, 6, 10}};
    return new CPolyLineRenderObject(nullptr, &outline);
}

}  // namespace

TEST(SLFish, AFigureStandsOnItsTokenAndShowsAndHidesWithItsMark)
{
    TokenRadii radii;
    TokenMeshes meshes;
    meshes.files["tokens\\tall.bin"] = MeshFile::write(MeshFile::makeBox({2, 6, 2}, "box", ""));  // 12 high
    CSceneManager scene(nullptr);
    SLFishManager tokens;
    const auto listed = [&] { return scene.getRenderList(SLFish::kRenderList).size(); };
    const size_t before = listed();
    EXPECT_EQ(SLFish::makeFigure(nullptr, "tokens\\tall.bin"), nullptr) << "no scene: the token keeps its mark alone";
    {
        LogCapture log;
        EXPECT_EQ(SLFish::makeFigure(&scene, "tokens\\missing.bin"), nullptr);
        EXPECT_TRUE(log.contains("tokens\\missing.bin"));
        EXPECT_EQ(listed(), before);
    }

    // A city's figure stands on the token, at the town's scale, and goes with the token's showing and hiding.
    SLFish* city = tokens.createFish(SLFish::KindCity);
    city->attachModel(mark(), nullptr);
    CObjFileRenderObject* houses = SLFish::makeFigure(&scene, "tokens\\tall.bin", 0.5f);
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(listed(), before + 1);
    EXPECT_EQ(houses->getScale(), Vector3(0.5f, 0.5f, 0.5f));
    city->attachFigure(houses, &scene);
    EXPECT_EQ(city->getFigure(), houses);
    city->setPosition(Vector3(100, 20, 50));
    EXPECT_EQ(houses->getPosition(), Vector3(100, 20, 50));
    city->hide();
    EXPECT_FALSE(houses->isVisible());
    city->show();
    EXPECT_TRUE(houses->isVisible());
    city->setVisible(false);  // a city token's flag alone: its mark and figure stay as they are
    EXPECT_TRUE(houses->isVisible());
    EXPECT_EQ(city->getRadius(), 40.0f) << "picking keeps the token's radius, whatever the figure's size";

    // A person's figure stands lowered by a third of its height, and hides with the token.
    auto* person = static_cast<SLPersonFish*>(tokens.createFish(SLFish::KindPerson));
    person->attachModel(mark(), nullptr);
    CObjFileRenderObject* rider = SLFish::makeFigure(&scene, "tokens\\tall.bin");
    person->attachFigure(rider, &scene);
    person->placeAt(Vector3(300, 40, 0));
    EXPECT_FALSE(person->isDisplaced());
    EXPECT_NEAR(rider->getPosition().y, 36.0f, 1e-4f);
    EXPECT_EQ(rider->getPosition().x, 300.0f);
    person->setVisible(false);
    EXPECT_FALSE(rider->isVisible());
    person->setVisible(true);
    EXPECT_TRUE(rider->isVisible());

    // A new figure takes the old one out of the scene; a removed token takes its figure along.
    person->attachFigure(SLFish::makeFigure(&scene, "tokens\\tall.bin"), &scene);
    EXPECT_EQ(listed(), before + 2);
    tokens.removeFish(person->getSlot());
    EXPECT_EQ(listed(), before + 1);
    tokens.removeFish(city->getSlot());
    EXPECT_EQ(listed(), before);
}

namespace {

/// A panel that counts its updates and placings (no GUI: its element is never made).
class CountingPanel : public SLFishInfoPanel {
public:
    CountingPanel(std::vector<std::string>& log, std::string name) : SLFishInfoPanel(name, "templ", "SLPersonInfo"), m_log(log), m_name(std::move(name)) {}
    ~CountingPanel() override { m_log.push_back("gone " + m_name); }
    void update() override { m_log.push_back("update " + m_name); }
    void updatePosition() override { m_log.push_back("place " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

}  // namespace

TEST(SLFishInfoPanelManager, UpdatesByKindInOrderAndRemovesOnce)
{
    std::vector<std::string> log;
    auto panels = std::make_unique<SLFishInfoPanelManager>();
    panels->setMaker(SLFishInfoPanel::KindPerson, [&log](const void* p) {
        return p ? new CountingPanel(log, static_cast<const char*>(p)) : nullptr;
    });
    SLFishInfoPanel* person = panels->createInfo(SLFishInfoPanel::KindPerson, "p1");
    EXPECT_EQ(panels->createInfo(SLFishInfoPanel::KindPerson, nullptr), nullptr);  // no description record
    EXPECT_EQ(panels->createInfo(SLFishInfoPanel::KindCity, "c"), nullptr);      // no city panels yet
    EXPECT_EQ(panels->requests, (std::vector<std::string>{"city"}));
    panels->addInfo(SLFishInfoPanel::KindCity, new CountingPanel(log, "c1"));
    panels->addInfo(SLFishInfoPanel::KindFort, new CountingPanel(log, "f1"));
    panels->update();
    panels->updatePosition();
    EXPECT_EQ(log, (std::vector<std::string>{"update c1", "update p1", "update f1", "place c1", "place p1", "place f1"}));
    log.clear();
    panels->removeInfo(person);
    panels->removeInfo(person);  // no longer listed: nothing happens
    panels->removeInfo(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"gone p1"}));
    log.clear();
    panels->getPanels(SLFishInfoPanel::KindCity)[0]->hide();  // never shown: nothing to hide
    panels.reset();
    EXPECT_EQ(log.size(), 2u);  // the manager's end deletes the panels still listed
    EXPECT_FALSE(SLFishInfoPanelManager::isInfoOverlayVisible(SLFishInfoPanel::KindCity));
    EXPECT_FALSE(SLFishInfoPanelManager::isInfoOverlayVisible(7));
}
