/** @file SLFish.cpp Tokens: placement beside obstacles, the ground probe, the slot table and picking. */
#include "StrategicLevel/map/tokens/SLFish.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/RenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/decals/GroundPath.h"

#include <cmath>

namespace {

// Keeps the map's tokens in a table of slots, places them on the ground apart from each other and
// finds the one a ray hits. A movable token has two positions: the true one given to placeAt, and
// the one it is drawn at, which moves aside when another visible token is in the way. Link points
// join the two. Placement ends in setPosition, which also refreshes the manager's packed sphere
// for the slot, and the overlap scans read those spheres. The manager's update brings displaced
// tokens back once their true spot is free.
constexpr float kPi = 3.14159265358979f;

// Rotation about the vertical axis (0, 1, 0) by `angle` radians.
Vector3 rotateY(const Vector3& v, float angle)
{
    // A positive quarter turn takes (0, 0, -1) to (-1, 0, 0); the height is kept.
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

bool groundHeight(float x, float z, float& out)
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    return map && map->getHeightAt(Vector3(x, 0, z), out);
}

float radiusFrom(CVar* variable, const char* name)
{
    const float radius = variable ? variable->getFloat() : 0.0f;
    if (radius <= 0.0f) {
        // Nothing could pick such a token and nothing would keep apart from it.
        static bool warned[2] = {false, false};
        bool& once = warned[name[3] == 'C' ? 0 : 1];
        if (!once) {
            once = true;
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "SLFish: " << name << " is not positive, tokens of that kind cannot be picked";
            OCC::LogStream::endl(log);
        }
    }
    return radius;
}

}  // namespace

// Solves the quadratic for the ray parameter and returns the number of hits, with t1 <= t2. From z
// = -10 along +z at a sphere of radius 2 around the origin, disc is 400 - 384 = 16, so t1 = 8 and
// t2 = 12. Hits behind the origin come back as negative values, which the caller has to sort out.
// On 0 neither output is written.
int IntersectRaySphere(const CRay& ray, const Vector3& centre, float radius, float& t1, float& t2)
{
    const Vector3 q = ray.origin - centre;
    const float a = ray.direction.dotProduct(ray.direction);
    const float b = 2.0f * ray.direction.dotProduct(q);
    const float c = q.dotProduct(q) - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    // A zero direction makes a zero, which would divide by zero below.
    if (disc < 0.0f || a <= 0.0f) return 0;
    const float root = std::sqrt(disc);
    t1 = (-b - root) / (2.0f * a);
    if (disc > 1e-6f) {
        t2 = (-b + root) / (2.0f * a);
        return 2;
    }
    t2 = t1;
    return 1;
}

namespace {

/// Takes a render object out of its scene (which deletes it), or deletes it when it is in none.
void dropRenderObject(CRenderObject* object, CSceneManager* scene)
{
    if (object && scene) scene->removeRenderObject(object, true);
    else delete object;
}

}  // namespace

SLFish::~SLFish()
{
    // Model and figure may stand in different scenes, so each goes back to its own. Both scenes
    // must still be alive here.
    dropRenderObject(m_model, m_scene);
    dropRenderObject(m_figure, m_figureScene);
}

void SLFish::setPosition(const Vector3& position)
{
    // The new position is stored first because the figure's placement and the sphere are both
    // derived from it.
    m_position = position;
    if (m_model) m_model->setPosition(position);
    placeFigure();
    syncSphere();
}

void SLFish::syncSphere() const
{
    // The slot must hold this very token. Until createFish has stored it there, nothing is
    // written, and createFish fills the sphere itself.
    if (SLFishManager* manager = SLFishManager::getInstance(); manager && manager->getFish(m_slot) == this)
        manager->setSphere(m_slot, {m_position, m_radius, m_visible});
}

void SLFish::attachModel(CRenderObject* model, CSceneManager* scene, const Vector3& size)
{
    // The old model leaves its old scene before m_scene is overwritten. It is deleted here, so the
    // new model must be a different object.
    dropRenderObject(m_model, m_scene);
    m_model = model;
    m_modelSize = size;
    m_scene = scene;
    if (m_model) {
        m_model->setPosition(m_position);
        m_model->setVisible(m_visible);
    }
}

void SLFish::showModel(bool on)
{
    if (m_model) m_model->setVisible(on);
    if (m_figure) m_figure->setVisible(on);
}

void SLFish::attachFigure(CObjFileRenderObject* figure, CSceneManager* scene)
{
    dropRenderObject(m_figure, m_figureScene);
    m_figure = figure;
    m_figureScene = scene;
    if (!m_figure) return;
    placeFigure();
    // Shown as the model is: a city token's own flag may say shown while its model is hidden.
    m_figure->setVisible(m_model ? m_model->isVisible() : m_visible);
}

void SLFish::placeFigure()
{
    if (m_figure) m_figure->setPosition(getFigurePosition());
}

CObjFileRenderObject* SLFish::makeFigure(CSceneManager* scene, const std::string& file, float scale)
{
    // A test's or a tool's scene may have no meshes at all: the tokens then keep their plain marks.
    if (!scene || !MeshContainer::getInstance()) return nullptr;
    auto* figure = new CObjFileRenderObject(scene, file, "", "", false, 1.0f);
    // A figure without a mesh has not entered the scene yet, so a plain delete is enough.
    if (!figure->getMesh()) {
        delete figure;
        return nullptr;
    }
    figure->setEffect("ObjFileRenderObject");
    figure->setUniformScale(scale);
    scene->addRenderObject(kRenderList, figure);
    return figure;
}

SLCityFish::SLCityFish(int slot) : SLFish(slot) { m_radius = radiusFrom(slcvars::ai_slCityFishRad, "ai_slCityFishRad"); }

void SLCityFish::show()
{
    SLFish::show();
    showModel(true);
}

void SLCityFish::hide()
{
    SLFish::hide();
    showModel(false);
}

SLMovableFish::SLMovableFish(int slot) : SLFish(slot) {}

SLMovableFish::~SLMovableFish()
{
    // The scene is told not to delete the points, since the unique_ptr owns them. They must leave
    // the scene before that pointer frees them.
    if (m_linkPoints && m_linkScene) m_linkScene->removeRenderObject(m_linkPoints.get(), false);
}

void SLMovableFish::attachLinkPoints(CSceneManager* scene)
{
    // The points start hidden; placeAt shows them when the token is displaced. Earlier points are
    // not taken out of their scene here, so attach once per token.
    m_linkPoints = std::make_unique<SLPathRO>(scene, &CStrategicMap::getSurfaceHeightAt);
    m_linkPoints->setVisible(false);
    m_linkScene = scene;
    if (scene) scene->addRenderObject(4, m_linkPoints.get());
}

void SLMovableFish::setVisible(bool visible)
{
    if (visible == m_visible) return;
    setShown(visible);
    showModel(visible);
    if (m_linkPoints) m_linkPoints->setVisible(visible && m_displaced);
    // Other tokens may have moved while this one was hidden, so its place is worked out again from
    // the true position. It comes after setShown because placeAt draws the link only for a visible
    // token.
    if (visible) placeAt(m_targetPosition);
}

// The answer for a token without a heading: false, with a filler vector. It sends
// findSpotNearObstacle to the ring search.
bool SLMovableFish::getDirection(Vector3& out) const
{
    out = Vector3(0, 0, -1);
    return false;
}

void SLMovableFish::placeAt(const Vector3& p)
{
    m_targetPosition = p;
    Vector3 r = p;
    if (isOverlapping(r)) {
        r = findSpotNearObstacle(r);
    } else {
        float height = 0;
        if (probeGroundHeight(r, m_probeStep, height)) r.y = height;
    }
    setPosition(r);
    const Vector3 off = r - p;
    // The limit is 10 units, compared squared. An offset of (6, 0, 7) gives 85 and counts as in
    // place; (6, 0, 8) gives 100 and counts as displaced.
    if (off.squaredLength() < 100.0f) {
        m_displaced = false;
        if (m_linkPoints) m_linkPoints->setVisible(false);
        return;
    }
    m_displaced = true;
    if (!m_visible || !m_linkPoints) return;
    m_linkPoints->setVisible(true);
    const float size = slcvars::ai_slFishLinkPointSize->getFloat();
    const float spacing = slcvars::ai_slFishLinkPointsMinDist->getFloat();
    m_linkPoints->setLine(size, size, spacing > 0.0f ? spacing : 16.0f, p, r, slcvars::ai_slFishLinkTexName->getString());
}

void SLMovableFish::update()
{
    // The true spot is tested, not the drawn one. While it stays taken, the token keeps its drawn
    // place until the next placeAt.
    if (m_displaced && !isOverlapping(m_targetPosition)) {
        setPosition(m_targetPosition);
        m_displaced = false;
        if (m_linkPoints) m_linkPoints->setVisible(false);
    }
}

// Returns the first overlapping token in slot order, which need not be the nearest. Without a
// manager nothing overlaps.
SLFish* SLMovableFish::findOverlapping(const Vector3& point, const SLFish* excluded) const
{
    const SLFishManager* manager = SLFishManager::getInstance();
    if (!manager) return nullptr;
    // The packed spheres first (each person scans every token each step), the token itself only for a hit.
    const std::vector<SLFishManager::Sphere>& spheres = manager->getSpheres();
    for (size_t slot = 0; slot < spheres.size(); ++slot) {
        const SLFishManager::Sphere& s = spheres[slot];
        if (!s.counts || int(slot) == m_slot) continue;
        const float reach = s.radius + m_radius;
        // Touching is not overlapping: with radii 30 and 20, a distance of exactly 50 is free.
        // findSpotNearObstacle relies on this when it puts a token at the sum of the radii.
        if ((s.centre - point).squaredLength() >= reach * reach) continue;
        SLFish* token = manager->getTokens()[slot];
        if (token && token != excluded && overlapsToken(point, token)) return token;
    }
    return nullptr;
}

bool SLMovableFish::overlapsToken(const Vector3& point, const SLFish* other) const
{
    if (!other || other == this || !other->isVisible()) return false;
    const float reach = other->getRadius() + m_radius;
    return (other->getPosition() - point).squaredLength() < reach * reach;
}

bool SLMovableFish::probeGroundHeight(const Vector3& point, float step, float& height) const
{
    // Takes the highest of nine samples, the point and its neighbours one step away, so ground
    // rising beside the token counts too. Without any sample the output stays at -1000, so use it
    // only when the result is true.
    height = -1000.0f;
    bool found = false;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            float h = 0;
            if (groundHeight(point.x + float(i) * step, point.z + float(j) * step, h)) {
                found = true;
                if (h > height) height = h;
            }
        }
    return found;
}

Vector3 SLMovableFish::findFreeSpotAround(const Vector3& p) const
{
    if (!isOverlapping(p)) return p;
    // Tries nine rings, 50 to 450 units out, with 24 directions each, 15 degrees (0.2617994
    // radians) apart. The nearest ring with a free spot wins; if all 216 candidates are taken, the
    // token stays where it is drawn.
    for (float ring = 50.0f; ring < 500.0f; ring += 50.0f) {
        Vector3 direction(0, 0, -1);
        for (int i = 0; i < 24; ++i) {
            Vector3 candidate = p + direction * ring;
            if (!isOverlapping(candidate)) {
                float h = 0;
                if (groundHeight(candidate.x, candidate.z, h)) candidate.y = h;
                return candidate;
            }
            direction = rotateY(direction, 0.2617994f);
        }
    }
    return m_position;
}

Vector3 SLMovableFish::findSpotNearObstacle(const Vector3& p) const
{
    const SLFish* obstacle = findOverlapping(p, nullptr);
    if (!obstacle) return p;
    Vector3 d;
    if (!getDirection(d)) return findFreeSpotAround(p);
    Vector3 v = m_position - p;
    float b = 0.0f;
    if (v.length() >= 1e-6f && d.length() >= 1e-6f) {
        v = v.normalizedCopy();
        b = std::acos(std::fmax(-1.0f, std::fmin(1.0f, v.dotProduct(d.normalizedCopy()))));
    }
    // b is the angle between the travel direction and the way from the true position to the drawn
    // one. Below 90 degrees the token is already drawn ahead, so it waits there. A drawn position
    // equal to p leaves b at 0 and also stays.
    if (b < kPi / 2) return m_position;
    // Only the part beyond 90 degrees is scaled: 90 stays 90, while 180 becomes 174.6.
    float a = (b - kPi / 2) * 0.94f + kPi / 2;
    Vector3 perpendicular = v.crossProduct(Vector3(1, 0, 0));
    if (perpendicular.squaredLength() < 1e-6f) perpendicular = v.crossProduct(Vector3(0, 1, 0));
    if (perpendicular.dotProduct(d) < 0.0f) a = -a;
    const Vector3 e = rotateY(d, a);
    const float s = obstacle->getRadius() + m_radius;
    // Two tokens of no size cannot stand beside each other: the true position stays.
    if (s <= 0.0f) return p;
    // Starting 2 * s back from p puts the origin outside the circle, since p lies within s of the
    // obstacle, so both crossings lie ahead. With s = 50, the obstacle at z = 0, p at z = 30 and e
    // along +z, the ray starts at z = -70 and crosses at -50 and 50.
    const CRay ray(Vector3(p.x - 2 * s * e.x, 0, p.z - 2 * s * e.z), e);
    const Vector3 centre(obstacle->getPosition().x, 0, obstacle->getPosition().z);
    float t1 = 0, t2 = 0;
    if (IntersectRaySphere(ray, centre, s, t1, t2) == 0) return p;
    const Vector3 first = ray.origin + ray.direction * t1;
    const Vector3 second = ray.origin + ray.direction * t2;
    // The crossing nearer to the drawn position wins, which keeps the token from jumping across
    // the obstacle.
    Vector3 chosen = (second - m_position).squaredLength() < (first - m_position).squaredLength() ? second : first;
    float h = 0;
    if (probeGroundHeight(chosen, m_probeStep, h)) chosen.y = h;
    // The obstacle is left out because the chosen spot lies on its very edge, where rounding could
    // report an overlap. Any other token there makes this one stay put.
    if (findOverlapping(chosen, obstacle)) return m_position;
    return chosen;
}

SLPersonFish::SLPersonFish(int slot) : SLMovableFish(slot)
{
    m_radius = radiusFrom(slcvars::ai_slPersonFishBradius, "ai_slPersonFishBradius");
}

Vector3 SLPersonFish::getFigurePosition() const
{
    Mesh* mesh = m_figure ? m_figure->getMesh() : nullptr;
    if (!mesh) return m_position;
    const Mesh::Box& box = mesh->getBox();
    // The figure is lowered by a third of its mesh's height: a box 30 high puts it 10 below the
    // token.
    return m_position - Vector3(0, (box.maximum.y - box.minimum.y) * 0.33333334f, 0);
}

bool SLPersonFish::getDirection(Vector3& out) const
{
    Vector3 next;
    if (!m_pathSource || !m_pathSource->getNextPathPoint(next)) return SLMovableFish::getDirection(out);
    // The heading runs from the true position, not the drawn one, and ignores height. From (100,
    // 5, 200) to (130, 9, 240) it is (30, 0, 40), normalized to (0.6, 0, 0.8).
    Vector3 d(next.x - m_targetPosition.x, 0, next.z - m_targetPosition.z);
    if (d.squaredLength() <= 0.0f) return SLMovableFish::getDirection(out);
    out = d.normalizedCopy();
    return true;
}

SLFishManager::SLFishManager()
{
    m_tokens.reserve(50);
    m_freeSlots.reserve(10);
}

SLFishManager::~SLFishManager() { clear(); }

SLFish* SLFishManager::createFish(int kind)
{
    int slot = -1;
    // The slot freed last is reused first, so a slot number kept after removeFish may come to name
    // another token.
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    }
    if (slot < 0 || size_t(slot) >= m_tokens.size()) {
        slot = int(m_tokens.size());
        m_tokens.push_back(nullptr);
    }
    SLFish* token = kind == SLFish::KindPerson ? new SLPersonFish(slot)
                    : kind == SLFish::KindCity ? static_cast<SLFish*>(new SLCityFish(slot))
                                               : new SLFish(slot);
    m_tokens[size_t(slot)] = token;
    // The spheres must be as many as the tokens, as findOverlapping uses one index for both.
    if (m_spheres.size() < m_tokens.size()) m_spheres.resize(m_tokens.size());
    m_spheres[size_t(slot)] = {token->getPosition(), token->getRadius(), token->isVisible()};
    return token;
}

SLFish* SLFishManager::getFish(int slot) const
{
    return slot >= 0 && size_t(slot) < m_tokens.size() ? m_tokens[size_t(slot)] : nullptr;
}

void SLFishManager::removeFish(int slot)
{
    // A free slot pushed a second time would later hand one slot to two tokens.
    if (!getFish(slot)) return;
    delete m_tokens[size_t(slot)];
    m_tokens[size_t(slot)] = nullptr;
    m_spheres[size_t(slot)] = {};
    m_freeSlots.push_back(slot);
}

void SLFishManager::update()
{
    PROFILE_SCOPE("SLFishManager::update");
    // Tokens update in slot order, so a later one already sees where the earlier ones went in this
    // pass.
    for (size_t i = 0; i < m_tokens.size(); ++i)
        if (m_tokens[i]) m_tokens[i]->update();
}

void SLFishManager::clear()
{
    for (SLFish* token : m_tokens) delete token;
    m_tokens.clear();
    m_spheres.clear();
    // The free list must go with the table, as its numbers point into it. New tokens count from
    // slot 0 again.
    m_freeSlots.clear();
}

SLFish* SLFishManager::pick(const CRay& ray, bool (*filter)(const SLFish&)) const
{
    SLFish* best = nullptr;
    float bestT = 0.0f;
    for (SLFish* token : m_tokens) {
        if (!token || !token->isVisible() || token->getRadius() <= 0.0f) continue;
        if (filter && !filter(*token)) continue;
        float t1 = 0, t2 = 0;
        // A negative t2 means the whole sphere lies behind the ray's origin.
        if (IntersectRaySphere(ray, token->getPosition(), token->getRadius(), t1, t2) == 0 || t2 < 0.0f) continue;
        // An origin inside the sphere has t1 < 0 <= t2 and counts as distance 0. On equal
        // distances the lower slot wins.
        const float t = t1 >= 0.0f ? t1 : 0.0f;
        if (!best || t < bestT) {
            best = token;
            bestT = t;
        }
    }
    return best;
}
