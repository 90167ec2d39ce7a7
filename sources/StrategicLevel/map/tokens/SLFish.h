/** @file SLFish.h The tokens that show strategic objects on the map, and the table that owns them. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "render/camera/Ray.h"

#include <memory>
#include <string>
#include <vector>

class CObjFileRenderObject;
class CRenderObject;
class CSceneManager;
class SLPathRO;

/**
 * Hits of a ray's line with a sphere: 0 (miss), 1 (tangent: t1 = t2) or 2, the parameters in
 * t1 ≤ t2 along the ray's direction (t may be negative: the line, not only the half-line).
 */
int IntersectRaySphere(const CRay& ray, const Vector3& centre, float radius, float& t1, float& t2);

/**
 * A token: where an object is drawn, how large it is for picking and overlap tests, whether it is
 * shown. Tokens are made and destroyed only by the SLFishManager, by slot.
 *
 * A token may carry a model (a render object in a scene): the token places and shows it, and takes
 * it out of its scene when it goes. Every operation treats a missing model as absent.
 */
class SLFish {
public:
    enum Kind { KindPlain = 0, KindPerson = 1, KindCity = 2 };

    explicit SLFish(int slot) : m_slot(slot) {}
    virtual ~SLFish();
    SLFish(const SLFish&) = delete;
    SLFish& operator=(const SLFish&) = delete;

    virtual void setVisible(bool visible) { setShown(visible); }
    virtual void show() { setShown(true); }
    virtual void hide() { setShown(false); }
    /// Once a frame; nothing for plain and city tokens.
    virtual void update() {}
    /// Where the token is drawn (the model follows).
    virtual void setPosition(const Vector3& position);

    int getSlot() const { return m_slot; }
    const Vector3& getPosition() const { return m_position; }
    float getRadius() const { return m_radius; }
    void setRadius(float radius)
    {
        m_radius = radius;
        syncSphere();
    }
    bool isVisible() const { return m_visible; }

    /**
     * The token's model (drawn in `scene`; the token owns it from now on, the previous one is dropped)
     * and the extent of its bounds in x, y and z (the zero vector when the maker does not know it).
     */
    void attachModel(CRenderObject* model, CSceneManager* scene, const Vector3& size = Vector3(0, 0, 0));
    CRenderObject* getModel() const { return m_model; }
    /// With a model, the extent of its bounds and true; without one, the zero vector and false.
    bool getModelSize(Vector3& out) const
    {
        out = m_model ? m_modelSize : Vector3(0, 0, 0);
        return m_model != nullptr;
    }

    /**
     * The token's figure: a model from a mesh file standing on the token (a town's houses, a rider under his
     * banner), drawn in `scene`. It follows the token and shows and hides with its model; the token owns it from
     * now on, the previous one is dropped. The model stays the token's own mark (its owner's colour, its rim).
     */
    void attachFigure(CObjFileRenderObject* figure, CSceneManager* scene);
    CObjFileRenderObject* getFigure() const { return m_figure; }
    /// Where the figure stands: on the token.
    virtual Vector3 getFigurePosition() const { return m_position; }

    /**
     * A figure of the mesh file `file`, drawn lit in the tokens' list of `scene` at `scale`; null (and nothing
     * added) without a scene or a mesh container, or when the file holds no mesh.
     */
    static CObjFileRenderObject* makeFigure(CSceneManager* scene, const std::string& file, float scale = 1.0f);
    /// The render list the tokens' models and figures are drawn in.
    static constexpr int kRenderList = 4;

protected:
    void showModel(bool on);
    void placeFigure();
    void setShown(bool visible)
    {
        m_visible = visible;
        syncSphere();
    }
    /// Tells the manager's table of spheres where the token is and whether it counts.
    void syncSphere() const;

    int m_slot;
    Vector3 m_position{0, 0, 0};
    float m_radius = 100.0f;
    bool m_visible = true;
    CRenderObject* m_model = nullptr;  ///< owned; listed by m_scene
    Vector3 m_modelSize{0, 0, 0};
    CSceneManager* m_scene = nullptr;
    CObjFileRenderObject* m_figure = nullptr;  ///< owned; listed by m_figureScene
    CSceneManager* m_figureScene = nullptr;
};

/** The token of a city: its radius from `ai_slCityFishRad`; showing and hiding switch its model too. */
class SLCityFish : public SLFish {
public:
    explicit SLCityFish(int slot);
    void show() override;
    void hide() override;
};

/**
 * The token of a moving object. It keeps apart from other visible tokens: when its true position
 * is taken it is drawn beside the obstacle (ahead along its way when it has one, else on the first
 * free spot of rings around it), and a line of link points leads back to the true position while
 * it is more than 10 units away. Once the obstacle is gone it returns to its true position.
 */
class SLMovableFish : public SLFish {
public:
    explicit SLMovableFish(int slot);
    ~SLMovableFish() override;

    void setVisible(bool visible) override;
    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    void update() override;
    /// The direction of travel; false (and (0, 0, −1)) in the base.
    virtual bool getDirection(Vector3& out) const;

    /// The object moved to p: the token goes there, or beside whatever covers p.
    void placeAt(const Vector3& p);
    const Vector3& getTargetPosition() const { return m_targetPosition; }
    /// Whether the token is drawn away from its true position (the marker is shown).
    bool isDisplaced() const { return m_displaced; }
    const SLPathRO* getLinkPoints() const { return m_linkPoints.get(); }
    /// The link points that lead back to the true position (drawn in `scene`).
    void attachLinkPoints(CSceneManager* scene);

    /// The first visible token in slot order, not `excluded` and not this one, nearer to the point than the two radii.
    SLFish* findOverlapping(const Vector3& point, const SLFish* excluded) const;
    bool isOverlapping(const Vector3& point) const { return findOverlapping(point, nullptr) != nullptr; }
    bool overlapsToken(const Vector3& point, const SLFish* other) const;
    /// The highest ground of a 3 × 3 grid of spacing `step` around the point (from −1000); false when none had ground.
    bool probeGroundHeight(const Vector3& point, float step, float& height) const;
    Vector3 findFreeSpotAround(const Vector3& p) const;
    Vector3 findSpotNearObstacle(const Vector3& p) const;

protected:
    Vector3 m_targetPosition{0, 0, 0};
    float m_probeStep = 30.0f;
    bool m_displaced = false;
    std::unique_ptr<SLPathRO> m_linkPoints;
    CSceneManager* m_linkScene = nullptr;
};

/** Where a person token takes its way from: the next point of its owner's path. */
class SLFishPathSource {
public:
    virtual ~SLFishPathSource() = default;
    /// The first point still to reach; false when the path is empty.
    virtual bool getNextPathPoint(Vector3& out) const = 0;
};

/**
 * The token of a person: its radius from `ai_slPersonFishBradius`; its way is its path source's next point. Its
 * figure stands lowered by a third of its mesh's height, since the token itself stands on the highest ground about it.
 */
class SLPersonFish : public SLMovableFish {
public:
    explicit SLPersonFish(int slot);
    bool getDirection(Vector3& out) const override;
    Vector3 getFigurePosition() const override;
    void setPathSource(const SLFishPathSource* source) { m_pathSource = source; }

private:
    const SLFishPathSource* m_pathSource = nullptr;
};

/**
 * Every token of the strategic map in one table of slots; a removed token's slot is reused by the
 * next token made, the most recently freed first. Picking: the nearest visible token whose sphere a
 * ray meets (the cursor's ray on the map).
 *
 * The host makes it with the map and updates it once a frame. Owns: the tokens.
 */
class SLFishManager : public OCC::Singleton<SLFishManager> {
public:
    SLFishManager();
    ~SLFishManager() override;

    /// Kind 1 a person token, 2 a city token, anything else a plain one.
    SLFish* createFish(int kind);
    /// Null for a slot outside the table or a free one.
    SLFish* getFish(int slot) const;
    /// Deletes the slot's token and frees the slot; a free slot or one outside the table changes nothing.
    void removeFish(int slot);
    void update();
    void clear();
    const std::vector<SLFish*>& getTokens() const { return m_tokens; }

    /**
     * The visible token nearest to the ray's origin whose sphere (its radius about its position)
     * the ray meets ahead of the origin; null when none. `filter`, when given, says which tokens count.
     */
    SLFish* pick(const CRay& ray, bool (*filter)(const SLFish&) = nullptr) const;

    /// Where each slot's token stands and how far it reaches; a free slot or a hidden token does not count.
    struct Sphere {
        Vector3 centre{0, 0, 0};
        float radius = 0.0f;
        bool counts = false;
    };
    /// The spheres by slot, kept by the tokens as they move: the overlap tests scan this packed table.
    const std::vector<Sphere>& getSpheres() const { return m_spheres; }
    void setSphere(int slot, const Sphere& sphere)
    {
        if (slot >= 0 && size_t(slot) < m_spheres.size()) m_spheres[size_t(slot)] = sphere;
    }

private:
    std::vector<SLFish*> m_tokens;  ///< owned; null: a free slot
    std::vector<Sphere> m_spheres;  ///< by slot
    std::vector<int> m_freeSlots;
};
