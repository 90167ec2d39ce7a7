/** @file TLFormation.cpp Laying squads out around one leader, pushing their footprints apart, and each unit's place. */
#include "tacticai/formations/TLFormation.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/Quaternion.h"
#include "tacticai/formations/FormationCVars.h"
#include "tacticai/formations/FormationFaces.h"
#include "tacticai/formations/SquadTemplates.h"

#include <algorithm>
#include <cmath>

namespace {

// Lays squads out around one leader and tells each unit where to stand. Adding or removing a squad
// marks the layout dirty; update() or getPosIn() then runs layout(), which places the squads'
// footprints, has separate() push them apart and stores one block of slots per squad. getPosIn()
// applies a stored slot to the leader's predicted position. Slots are in the leader's frame in the
// old mode and plain template offsets in the new one. The working arrays are shared by all
// formations, so only one layout may run at a time.
bool g_newFormations = false;

/// The turn about the vertical that takes the model's forward (0, 0, −1) to the horizontal direction.
Quaternion yawTowards(const Vector3& forward)
{
    Quaternion q;
    // The angle is 0 for (0, 0, −1); for (1, 0, 0) it is atan2(−1, 0), −90 degrees, which turns
    // the model's forward onto +x.
    q.fromAngleAxis(std::atan2(-forward.x, -forward.z), Vector3::UNIT_Y);
    return q;
}

/// A squad's footprint during a layout: where it stands and its template's bounds.
struct Footprint {
    Vector3 position;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

/// One contact of two footprints: a pushes along the normal, b against it.
struct Contact {
    int a, b;
    float nx, nz;
    float depth;
    // One over the summed inverse weights of both squads: turns a depth into the push that
    // resolves it.
    float scale;
    // The push summed over the iterations, held at 0 or above so that a contact can part two
    // squads but not draw them together.
    float lambda;
};

// The working arrays of every layout; they keep their room between layouts.
std::vector<Footprint> g_footprints;
std::vector<Contact> g_contacts;
std::vector<Vector3> g_displacements;

// Null for an index outside the table; layout() then gives the squad a footprint of no size and
// leaves its slots zero.
const SquadTemplate* templateOf(const FormationSquadFace* squad)
{
    const std::vector<SquadTemplate>& all = GetSquadTemplates();
    const int index = squad->getTemplateIndex();
    return index >= 0 && index < static_cast<int>(all.size()) ? &all[index] : nullptr;
}

}  // namespace

TLFormation::TLFormation() = default;

TLFormation::~TLFormation() = default;

void TLFormation::setNewFormations(bool on)
{
    g_newFormations = on;
}

bool TLFormation::isNewFormations()
{
    return g_newFormations;
}

void TLFormation::reset()
{
    // A start above any real speed, so the first squad with a speed sets it and addSquad() only
    // has to lower it.
    m_speed = 1e8f;
    m_leader = nullptr;
    m_squads.clear();
    m_dirty = true;
}

bool TLFormation::addSquad(FormationSquadFace* squad)
{
    if (!squad) return false;
    m_squads.push_back(squad);
    squad->setFormation(this);
    m_dirty = true;
    if (squad->getUnitCount() > 0) {
        if (const FormationUnitFace* first = squad->getUnit(0)) {
            // The first unit speaks for its squad, and the slowest squad sets the pace. Units
            // without a speed leave m_speed alone.
            float speed = first->getSpeedParam();
            if (speed <= 0 && first->isSoldier()) speed = first->getOrderSpeed();
            if (speed > 0 && speed < m_speed) m_speed = speed;
        }
    }
    return true;
}

bool TLFormation::removeSquad(FormationSquadFace* squad)
{
    const auto it = std::find(m_squads.begin(), m_squads.end(), squad);
    if (it == m_squads.end()) return false;
    *it = m_squads.back();
    // The last squad fills the gap, so the order changes: removing B from A, B, C, D leaves A, D,
    // C. Slots are found by a squad's place in the list, hence the new layout.
    m_squads.pop_back();
    // Forgotten together with its squad; otherwise getLeader() would go on returning a unit that
    // is no longer in the formation.
    if (m_leader) {
        for (int j = 0; j < squad->getUnitCount(); ++j)
            if (squad->getUnit(j) == m_leader) m_leader = nullptr;
    }
    squad->setFormation(nullptr);
    m_dirty = !m_squads.empty();
    return true;
}

FormationSquadFace* TLFormation::takeSquad()
{
    if (m_squads.empty()) return nullptr;
    FormationUnitFace* leader = getLeader();
    auto holdsLeader = [&](FormationSquadFace* squad) {
        for (int j = 0; leader && j < squad->getUnitCount(); ++j)
            if (squad->getUnit(j) == leader) return true;
        return false;
    };
    // Taken from the back, passing over the squad that holds the leader: with A, B, C and the
    // leader in C, B is taken. When the leader's squad is the only one, it is returned but stays
    // in the formation.
    FormationSquadFace* taken = m_squads.back();
    if (holdsLeader(taken)) {
        if (m_squads.size() == 1) return taken;
        taken = m_squads[m_squads.size() - 2];
    }
    removeSquad(taken);
    return taken;
}

FormationUnitFace* TLFormation::getLeader()
{
    if (m_squads.empty()) return nullptr;
    // A leader is kept while it lives and is no sub-unit, even if a unit of the preferred kind
    // joins later.
    if (m_leader && !m_leader->isDead() && !m_leader->isSubUnit()) return m_leader;
    m_leader = nullptr;
    const bool preferTanks = AI::Formation::cvars::d_leaderForcedTank->getBool();
    FormationUnitFace* any = nullptr;
    for (FormationSquadFace* squad : m_squads) {
        // Asks for the squad's own leader; with true the squad would answer with the formation's
        // leader, which is just being chosen.
        FormationUnitFace* candidate = squad->getLeader(false);
        if (!candidate) continue;
        if (!any) any = candidate;
        if (preferTanks ? candidate->isTank() : candidate->isSoldier()) {
            m_leader = candidate;
            return m_leader;
        }
    }
    m_leader = any;
    return m_leader;
}

// layout() and getPosIn() must get the same answer here, since the two modes store slots in
// different frames.
bool TLFormation::usesNewType() const
{
    return g_newFormations || m_newType;
}

Vector3 TLFormation::getSlot(int member, int j) const
{
    // Blocks of kSlotsPerSquad lie one after another: unit 3 of squad 2 is at 2 * kSlotsPerSquad +
    // 3. Anything out of range reads as a zero offset.
    const size_t index = static_cast<size_t>(j) + static_cast<size_t>(kSlotsPerSquad) * member;
    return member >= 0 && j >= 0 && j < kSlotsPerSquad && index < m_slots.size() ? m_slots[index] : Vector3(0, 0, 0);
}

Vector3 TLFormation::getLaidOutPosition(int member) const
{
    return member >= 0 && member < static_cast<int>(m_positions.size()) ? m_positions[member] : Vector3(0, 0, 0);
}

Vector3 TLFormation::getSquadOffset(int member) const
{
    // Filled in the new mode only; in the old mode this gives zero.
    return member >= 0 && member < static_cast<int>(m_squadOffsets.size()) ? m_squadOffsets[member] : Vector3(0, 0, 0);
}

void TLFormation::separate(int steps, const Quaternion& turn)
{
    const int n = static_cast<int>(g_footprints.size());
    // Every footprint turns with the leader: `turn` maps the squad frame onto the world.
    const Quaternion back = turn.inverse();
    g_displacements.resize(n);
    for (int step = 0; step < steps; ++step) {
        g_contacts.clear();
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                const Footprint& fa = g_footprints[a];
                const Footprint& fb = g_footprints[b];
                auto centre = [&](const Footprint& f) {
                    return f.position - turn.rotate(Vector3((f.minX + f.maxX) / 2, 0, -(f.minZ + f.maxZ) / 2));
                };
                // Turned back into the squad frame, where both boxes lie along the axes and can be
                // compared axis by axis.
                const Vector3 d = back.rotate(centre(fa) - centre(fb));
                // Half of both widths, each padded by 16, less the distance of the centres. Two
                // squads 60 wide whose centres are 50 apart along x give 38 + 38 − 50 = 26. Both
                // axes must overlap for a contact.
                const float overlapX = (fa.maxX - fa.minX + 16) / 2 + (fb.maxX - fb.minX + 16) / 2 - std::fabs(d.x);
                const float overlapZ = (fa.maxZ - fa.minZ + 16) / 2 + (fb.maxZ - fb.minZ + 16) / 2 - std::fabs(d.z);
                if (overlapX <= 0 || overlapZ <= 0) continue;
                // Boxes of one turn meet along the axis they overlap least; the normal points from b to a.
                const bool alongX = overlapX <= overlapZ;
                // A distance of exactly 0 counts as positive, so squads on the same spot still get
                // a direction to part in.
                const Vector3 local = alongX ? Vector3(d.x < 0 ? -1.0f : 1.0f, 0, 0) : Vector3(0, 0, d.z < 0 ? -1.0f : 1.0f);
                const Vector3 normal = turn.rotate(local);
                Contact c;
                c.a = a;
                c.b = b;
                c.nx = normal.x;
                c.nz = normal.z;
                c.depth = alongX ? overlapX : overlapZ;
                // The first squad counts as a hundred times heavier, so the others make way for
                // it. The iteration below must use the same weights, as scale is built from them.
                const float inverseA = a == 0 ? 0.01f : 1.0f, inverseB = b == 0 ? 0.01f : 1.0f;
                const float denominator = (inverseA + inverseB) * (c.nx * c.nx + c.nz * c.nz);
                c.scale = denominator == 0 ? 0 : 1 / denominator;
                c.lambda = 0;
                g_contacts.push_back(c);
            }
        if (g_contacts.empty()) break;
        std::fill(g_displacements.begin(), g_displacements.end(), Vector3(0, 0, 0));
        // Projected Gauss–Seidel over the members' horizontal displacements; the first barely moves.
        for (int iteration = 0; iteration < 20; ++iteration)
            for (Contact& c : g_contacts) {
                Vector3& va = g_displacements[c.a];
                Vector3& vb = g_displacements[c.b];
                const float jv = c.nx * (va.x - vb.x) + c.nz * (va.z - vb.z);
                // The sum is clamped, not the single change, so a later iteration can take back
                // part of an earlier push. A lone contact of depth 26 with the first squad gives
                // 26 / 1.01 = 25.74: the first squad moves 0.26, the other 25.74, together 26.
                const float lambda = std::max(0.0f, c.lambda + c.scale * c.depth - c.scale * jv);
                const float delta = lambda - c.lambda;
                c.lambda = lambda;
                const float inverseA = c.a == 0 ? 0.01f : 1.0f, inverseB = c.b == 0 ? 0.01f : 1.0f;
                va.x += delta * inverseA * c.nx;
                va.z += delta * inverseA * c.nz;
                vb.x -= delta * inverseB * c.nx;
                vb.z -= delta * inverseB * c.nz;
            }
        // Applied only after all iterations, which work with fixed depths; the next step measures
        // the contacts anew from the moved positions.
        for (int i = 0; i < n; ++i) {
            g_footprints[i].position.x += g_displacements[i].x;
            g_footprints[i].position.z += g_displacements[i].z;
        }
    }
}

void TLFormation::layout()
{
    FormationUnitFace* leader = getLeader();
    if (!leader) return;
    m_slots.clear();
    m_squadOffsets.clear();
    const Vector3 L = leader->getPosition();
    Vector3 F = leader->getRotation().rotate(Vector3(0, 0, -1));
    F.y = 0;
    F.normalize();
    // The side axis belonging to F. getPosIn() derives its own from the predicted direction by the
    // same formula; if the two differed, slots would come out mirrored or turned.
    Vector3 S(F.z, 0, -F.x);
    S.normalize();
    const int n = static_cast<int>(m_squads.size());
    g_footprints.assign(n, Footprint{});
    for (int i = 0; i < n; ++i) {
        Footprint& f = g_footprints[i];
        f.position = m_squads[i]->calcCenter();
        f.position.y = 0;
        if (const SquadTemplate* t = templateOf(m_squads[i])) {
            f.minX = t->minX, f.maxX = t->maxX, f.minZ = t->minZ, f.maxZ = t->maxZ;
        }
    }
    const bool newType = usesNewType();
    const float distance = newType ? 130.0f : 50.0f;
    for (int i = 1; i < n; ++i) {
        Vector3 direction = g_footprints[i].position - g_footprints[0].position;
        direction.normalize();  // coinciding squads stay together: the separation alone moves them
        // Keeps only the direction from the first squad and replaces the distance: in the old mode
        // a squad 300 away is set at 50, and the separation then pushes it out as far as the
        // footprints need.
        g_footprints[i].position = g_footprints[0].position + direction * distance;
    }
    separate(10, yawTowards(F == Vector3(0, 0, 0) ? Vector3(0, 0, -1) : F));
    m_positions.clear();
    for (const Footprint& f : g_footprints) m_positions.push_back(f.position);
    for (int i = 0; i < n; ++i) {
        FormationSquadFace* squad = m_squads[i];
        const Vector3 position = g_footprints[i].position;
        if (newType) m_squadOffsets.push_back(position - g_footprints[0].position);
        // Done before the squad can be skipped: each squad needs its block, or the slots of those
        // after it would shift.
        m_slots.resize(m_slots.size() + kSlotsPerSquad, Vector3(0, 0, 0));
        const SquadTemplate* t = templateOf(squad);
        if (!t || (!newType && !squad->getLeader(false))) continue;
        const bool mirrored = squad->isMirrored();
        const int places = std::min(t->placeCount(mirrored), squad->getUnitCount());
        for (int j = 0; j < places; ++j) {
            // An empty entry ends the squad's places; the units after it keep zero slots.
            if (!squad->getUnit(j)) break;
            const Vector3 o = t->offsetOf(j, mirrored);
            Vector3& slot = m_slots[j + kSlotsPerSquad * i];
            if (newType) {
                slot = o;
            } else {
                // The place in the world, then measured from the leader along S and F. With the
                // leader at the origin, F (0, 0, −1), S (−1, 0, 0), the squad at (0, 0, −50) and
                // the offset x 30, z 30, W is (−30, 0, −80) and the slot 30 to the side, 80 ahead.
                const Vector3 W = position + S * o.x + F * o.z;
                slot = Vector3((W - L).dotProduct(S), 0, (W - L).dotProduct(F));
            }
        }
    }
}

void TLFormation::update()
{
    if (m_dirty && m_enabled) {
        FormationUnitFace* leader = getLeader();
        // Turned before layout(), which reads the leader's rotation. A leader standing on the
        // target has no direction to take and keeps its facing.
        if (leader && leader->isSoldier()) {
            Vector3 towards = m_target - leader->getPosition();
            towards.y = 0;
            if (towards.normalize() > 1e-6f) leader->setRotation(yawTowards(towards));
        }
        layout();
        // layout() does not clear the flag itself, so getPosIn() lays out anew at each call until
        // an update() has done so.
        m_dirty = false;
    }
    for (size_t i = 0; i < m_squads.size(); ++i) {
        FormationSquadFace* squad = m_squads[i];
        // The squad's update may change the list, so the place is checked again before the squad
        // is removed.
        const bool alive = squad->update();
        // The squad moved into this place by a removal waits for the next step.
        if (i < m_squads.size() && m_squads[i] == squad && (!alive || squad->getUnitCount() == 0)) removeSquad(squad);
    }
}

bool TLFormation::getPosIn(FormationSquadFace* squad, FormationUnitFace* unit, float time, Vector3& out)
{
    PROFILE_SCOPE("TLFormation::getPosIn");
    if (m_dirty) layout();
    const auto member = std::find(m_squads.begin(), m_squads.end(), squad);
    FormationUnitFace* leader = getLeader();
    // A squad from outside gives false; a member without any leader gives true. Either way the
    // unit is told to stay where it is.
    if (member == m_squads.end() || !leader) {
        out = unit ? unit->getPosition() : Vector3(0, 0, 0);
        return member != m_squads.end();
    }
    const int i = static_cast<int>(member - m_squads.begin());
    // A unit not found in the squad keeps the count as its index, one past the last unit.
    int j = squad->getUnitCount();
    for (int k = 0; k < squad->getUnitCount(); ++k)
        if (squad->getUnit(k) == unit) {
            j = k;
            break;
        }
    if (usesNewType()) {
        FormationUnitFace* squadLeader = squad->getLeader(true);
        if (!squadLeader) squadLeader = leader;
        Vector3 direction;
        const Vector3 P = squadLeader->getPositionAndDirection(time, direction);
        // The slot turns with the leader; the squad offset is added unturned, as layout() stored
        // it as a difference of world positions.
        out = P + squadLeader->getRotation().rotate(getSlot(i, j)) + getSquadOffset(i);
        return true;
    }
    Vector3 V;
    const Vector3 P = leader->getPositionAndDirection(time, V);
    const int h = squad->getLeaderIndex();
    int slot = j;
    if (j == h) {
        slot = 0;
    } else if (j == 0) {
        // The squad's own leader and its first unit change places.
        FormationUnitFace* squadLeader = squad->getLeader(false);
        if (squadLeader && squadLeader == leader) slot = h;
    }
    const Vector3 s = getSlot(i, slot);
    Vector3 T(V.z, 0, -V.x);
    T.normalize();
    // The reverse of the projection in layout(): with P (100, 0, 0) and V (0, 0, −1), T is (−1, 0,
    // 0), and a slot 30 to the side and 80 ahead gives (70, 0, −80).
    out = P + T * s.x + V * s.z;
    return true;
}
