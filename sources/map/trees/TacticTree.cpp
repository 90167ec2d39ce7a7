/** @file TacticTree.cpp Trees: construction from records and elements, sway, falls, bird points. */
#include "map/trees/TacticTree.h"

#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "map/PathMapListener.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "render/model/Mesh.h"

#include <tinyxml.h>

#include <cmath>

namespace {

// Sway limit in radians to either side of rest. It is read again for each new tree and on each
// swaying update, so a changed value reaches trees already placed.
CVar* tl_TreeAmplitude = CVar_Register("tl_TreeAmplitude", CVAR_FLOAT, "0.07", CVAR_GROUP_GENERAL, "tree shake amplitude");

constexpr float kTwoPi = 6.2831855f;

// Uses a unit axis: fall() normalises its axis before any turn, and the sway axis is a rotated
// unit vector.
Matrix3 axisRotation(const Vector3& axis, float angle)
{
    Quaternion q;
    q.fromAngleAxis(angle, axis);
    Matrix3 m;
    q.toRotationMatrix(m);
    return m;
}

}  // namespace

// Each tree draws its own yaw, sway angle, speed and axis, so neighbours do not move in step. The
// constructors call this first, because what they read afterwards may replace the random yaw.
void CTacticTree::initialise()
{
    flags = 0;
    m_swaySpeed = 0.1f;
    // Dividing by 32768 maps draws of 0 to 32767 onto one full turn: 8192 gives a quarter turn.
    m_yAngle = float(RandomGenerator::next()) / 32768.0f * kTwoPi;
    m_swayAngle = RandomTable::nextFloat() * tl_TreeAmplitude->getFloat();
    m_swaySpeed = (RandomTable::nextFloat() + 1.0f) * 0.03f;
    m_swayAxis = Matrix3::rotationY(RandomTable::nextFloat() * 0.5f) * Vector3(1, 0, 0);
}

// Shared last step of construction and of load(). It needs m_typeId, m_position and m_yAngle
// already set, since the type lookup, the base rotation and the bounding sphere come from them.
// Without a tree manager the type stays null, and the tree then has no mesh and reports kind 0.
void CTacticTree::finish(bool keepStoredState)
{
    kind = kVisibleKind;
    m_type = CTreeManager::getInstance() ? CTreeManager::getInstance()->findType(m_typeId) : nullptr;
    m_birdPoints.clear();
    if (m_type)
        for (const Vector3& p : m_type->birdPoints) m_birdPoints.push_back(p * 12.5f);
    // The base must be rebuilt before composeWorld, which copies it into the world matrix.
    buildBase();
    composeWorld(false);
    if (keepStoredState)
        setFlag(Shown, true);
    else
        flags = Standing | Shown;
    centre = m_position;
    radius = 160.0f;
}

// The reads must follow the stored order exactly, as each one moves the stream on to the next
// field. Fields a version lacks keep their values from initialise().
CTacticTree::CTacticTree(map::ByteStream& s)
{
    initialise();
    uint8_t version = 0;
    uint16_t type = 0;
    s.field(version);
    s.field(type);
    m_typeId = type;
    Vector3 p = m_position;
    s.vector(p);
    // Records up to version 4 hold no yaw, so those trees keep the random one.
    if (version > 4) s.field(m_yAngle);
    if (version < 6) s.field(m_fallProgress);
    if (version >= 2 && version <= 5) s.skip(1);
    if (version >= 3 && version <= 5) s.skip(4);
    // The state is read only to step over it, four bytes before version 6 and one from then on:
    // finish(false) sets every tree from a record to standing and shown.
    if (version > 3) {
        if (version < 6) {
            int32_t state = flags;
            s.field(state);
        } else {
            uint8_t state = flags;
            s.field(state);
        }
    }
    // The older layout kept the height in z.
    if (p.z > 0.0f) {
        // A stored (10, 300, 25) becomes (10, 25, -300). A second coordinate that is already
        // negative keeps its sign, so z never ends above zero.
        const float storedY = p.y;
        p.y = p.z;
        p.z = storedY > 0.0f ? -storedY : storedY;
    }
    m_position = p;
    finish(false);
    // Replaces whatever progress an older record supplied above.
    m_fallProgress = -1.0f;
}

CTacticTree::CTacticTree(const Vector3& position, int typeId)
{
    initialise();
    m_typeId = typeId;
    m_position = position;
    finish(false);
    m_fallProgress = -11.0f;
}

CTacticTree::CTacticTree(const TiXmlElement* element)
{
    initialise();
    load(element);
}

// The copy points to the same type and carries the original's listIndex. It is in no container
// list until addTree gives it a slot of its own.
TLBaseObject* CTacticTree::clone() const { return new CTacticTree(*this); }

void CTacticTree::setPosition(const Vector3& position)
{
    m_position = position;
    centre = position;
    composeWorld(false);
}

MeshPtr CTacticTree::getTreeMesh() const { return m_type ? m_type->meshes[0] : MeshPtr(); }

int32_t CTacticTree::getTreeKind() const { return m_type ? m_type->kind : 0; }

void CTacticTree::buildBase() { m_base = Matrix3::rotationY(m_yAngle); }

// The sway multiplies from the left, so its axis is fixed in the world and does not turn with the
// tree's yaw. It goes only into m_world; m_base stays free of it, so sway never accumulates from
// frame to frame.
void CTacticTree::composeWorld(bool withSway)
{
    const Matrix3 r = withSway ? axisRotation(m_swayAxis, m_swayAngle) * m_base : m_base;
    m_world = Matrix4::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_world.m[i][j] = r.m[i][j];
    m_world.m[0][3] = m_position.x;
    m_world.m[1][3] = m_position.y;
    m_world.m[2][3] = m_position.z;
}

// Changes m_base itself, so successive fall steps add up. The caller has to run composeWorld
// before the turn shows in m_world.
void CTacticTree::turnBase(const Vector3& axis, float angle) { m_base = axisRotation(axis, angle) * m_base; }

void CTacticTree::turn(const Vector3& angles)
{
    m_base = Matrix3::rotationZ(angles.z) * Matrix3::rotationY(angles.y) * Matrix3::rotationX(angles.x) * m_base;
    m_yAngle += angles.y;
    composeWorld(false);
}

void CTacticTree::endFall()
{
    setFlag(Shown, false);
    flags = Fallen;
    if (PathMapListener* listener = PathMapListener::get()) listener->onTreeFell(m_position);
}

void CTacticTree::fallStep(float dt)
{
    if (m_fallProgress < 0.0f) {
        endFall();
        return;
    }
    m_fallProgress -= 1.5f * dt;
    turnBase(m_fallAxis, 2.4f * dt);
}

bool CTacticTree::update(float dt)
{
    if (getTreeKind() == CTreeType::StaticTree) return true;
    // Tested before Shown, so a fall under way is carried on whether or not that flag is set.
    if (hasFlag(Falling)) {
        fallStep(dt);
        composeWorld(false);
        return true;
    }
    if (!hasFlag(Shown)) return true;
    const float amplitude = tl_TreeAmplitude->getFloat();
    // The angle moves at a steady rate and turns back past the limit: at 0.03 radians a second,
    // going from 0 to 0.07 takes about 2.3 s.
    m_swayAngle += dt * m_swaySpeed;
    if (m_swayAngle > amplitude || m_swayAngle < -amplitude) m_swaySpeed = -m_swaySpeed;
    composeWorld(true);
    return true;
}

void CTacticTree::setState(unsigned char state)
{
    const bool shown = hasFlag(Shown);
    // Replaces the standing, falling or fallen bit but keeps Shown: a shown tree (1) set to
    // Falling (4) gets flags 5.
    flags = static_cast<unsigned char>((shown ? Shown : 0) | state);
    if (state == Falling) {
        m_fallProgress = 1.0f;
        m_swayAngle = 0.0f;
        if (!shown) {
            // A hidden tree does not animate: one step of a second, and the fall is over.
            fallStep(1.0f);
            endFall();
            composeWorld(false);
        }
    } else if (state == Fallen || state == 16) {
        m_fallProgress = 0.0f;
    }
}

void CTacticTree::fall(const Vector3& axis)
{
    // Stored before setState, because a hidden tree takes its fall step inside that call and needs
    // the axis.
    m_fallAxis = axis;
    if (m_fallAxis.length() <= 1e-6f) m_fallAxis = Vector3(1, 0, 0);  // knocked from where it stands
    m_fallAxis.normalize();
    CTreeContainer* container = CTreeContainer::getInstance();
    if (container && container->inView(m_position)) {
        setState(Falling);
        return;
    }
    // Out of view the tree turns a quarter circle (π/2) in one go, and the path map hears of it
    // here; an animated fall reports from endFall() instead.
    turnBase(m_fallAxis, 1.5707964f);
    composeWorld(false);
    setFlag(Shown, false);
    flags = Fallen;
    m_fallProgress = 0.0f;
    if (PathMapListener* listener = PathMapListener::get()) listener->onTreeFell(m_position);
}

Vector3 CTacticTree::getRandomBirdPoint() const
{
    // A caller cannot tell this zero vector from a real point at the world origin.
    if (m_birdPoints.empty()) return Vector3(0, 0, 0);
    // The cast to size_t makes the draw unsigned, so the remainder is a valid index even for a
    // negative draw.
    const Vector3& p = m_birdPoints[size_t(RandomTable::nextInt()) % m_birdPoints.size()];
    // Bird points are kept in the tree's own space; m_world carries them along with the current
    // sway, turn and position.
    return Vector3(m_world.m[0][0] * p.x + m_world.m[0][1] * p.y + m_world.m[0][2] * p.z + m_world.m[0][3],
                   m_world.m[1][0] * p.x + m_world.m[1][1] * p.y + m_world.m[1][2] * p.z + m_world.m[1][3],
                   m_world.m[2][0] * p.x + m_world.m[2][1] * p.y + m_world.m[2][2] * p.z + m_world.m[2][3]);
}

void CTacticTree::writeRecord(MemoryBuffer& out) const { writeRecordAt(out, m_position); }

// 1 byte of version, 2 of type, 12 of position, 4 of yaw and 1 of flags make the 20 of
// kRecordBytes. The stream constructor reads the same order, so a change of layout needs a new
// version number and a branch there. The type id has to fit 16 bits.
void CTacticTree::writeRecordAt(MemoryBuffer& out, const Vector3& position) const
{
    map::append(out, kRecordVersion);
    map::append(out, uint16_t(m_typeId));
    map::appendVector(out, position);
    map::append(out, m_yAngle);
    map::append(out, flags);
}

void CTacticTree::save(TiXmlElement* parent)
{
    TiXmlElement* e = AddXmlElement("Tree", parent);
    SaveLongToXml(e, "Type", m_typeId, false, true);
    SaveVectorToXml(e, "Pos", m_position, false, true);
    SaveNumberToXml(e, "YAngle", m_yAngle, false, true);
    SaveNumberToXml(e, "Health", m_fallProgress, false, true);
    SaveLongToXml(e, "State", flags, false, true);
}

// Absent attributes keep the current type, position and yaw, while progress falls back to 0 and
// the state to Standing. finish(true) then adds Shown: a stored State of 2 gives flags 3. A null
// element changes nothing.
void CTacticTree::load(const TiXmlElement* e)
{
    if (!e) return;
    m_typeId = int(LoadLongFromXml(e, "Type", m_typeId));
    m_position = LoadVectorFromXml(e, "Pos", m_position);
    m_yAngle = float(LoadNumberFromXml(e, "YAngle", m_yAngle));
    m_fallProgress = float(LoadNumberFromXml(e, "Health", 0.0));
    flags = static_cast<unsigned char>(LoadLongFromXml(e, "State", Standing));
    finish(true);
}
