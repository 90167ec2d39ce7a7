/** @file SLMovementCommands.cpp Walks to points and after persons, voyages, and the computer players' planned variants. */
#include "StrategicLevel/players/commands/SLMovementCommands.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "app/shell/ShellText.h"
#include "core/attr/XmlValues.h"
#include "core/diag/LogStream.h"

#include <cstring>

bool SLIsWithin(float squaredDistance, int tolerance) { return squaredDistance < float(tolerance * tolerance); }

float SLDistance2DSquared(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool SLIsWalkablePoint(const SLPerson& person, const Vector3& point, const char* command)
{
    CStrategicMap* map = CStrategicMap::getInstance();
    CStrategicPassabilityMap* ground = map ? map->getPassabilityMap() : nullptr;
    if (!ground) return true;  // nothing to judge by: the route search decides
    int column = -1, row = -1;
    ground->worldToCell(person.getLayer(), point, column, row);
    const char* refusal = nullptr;
    if (column < 0 || row < 0) refusal = "off the map";
    else if (ground->layer(person.getLayer()).isCellBlocked(column, row)) refusal = person.getLayer() == CStrategicPassabilityMap::Land ? "into the sea or onto ground no walk reaches" : "onto land";
    if (!refusal) return true;
    if (command) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << command << ": person " << person.getKey() << " was sent to (" << point.x << ", " << point.z << "), " << refusal << "; the walk is refused";
        OCC::LogStream::endl(log);
    }
    return false;
}

namespace {

float distance3DSquared(const Vector3& a, const Vector3& b) { return (a - b).squaredLength(); }

// The walk's packed record in its stored order; the keyed form of older saves names the fields the same way.
RecordFields goToPointFields(int& tolerance, Vector3& point)
{
    return RecordFields().add("Tolerance", tolerance).add("PosX", point.x).add("PosY", point.y).add("PosZ", point.z);
}

void saveGoToPointChunk(const AttrHolder& attr, int tolerance, Vector3 point)
{
    attr.getBinaryAttribute("SLGoToPointActionCmd", true)->setValue(goToPointFields(tolerance, point).pack());
}

// The chunk form when present (each field only while it lies inside the stored bytes), else the older keys.
void loadGoToPoint(const AttrHolder& attr, int& tolerance, Vector3& point)
{
    RecordFields fields = goToPointFields(tolerance, point);
    const Attr::AttributePtr& child = attr.getAttribute("SLGoToPointActionCmd");
    if (child && child->getType() == Attr::TYPE_BINARY) {
        if (fields.unpack(attr.getBinaryAttribute("SLGoToPointActionCmd", false)->getValue()) >= 0) return;
        OCC::LogStream::writeLine("WARNING", "SLGoToPointActionCmd::load: \"SLGoToPointActionCmd\" is not a whole record; the older keys are read");
    }
    // A key the node does not hold reads as 0.
    tolerance = 0;
    point = Vector3(0.0f, 0.0f, 0.0f);
    fields.readKeyed(attr);
}

}  // namespace

// --- to a point

SLGoToPointActionCmd::~SLGoToPointActionCmd()
{
    if (SLPerson* actor = actorToCleanUp()) actor->clearPath();
}

bool SLGoToPointActionCmd::arrived() const { return SLIsWithin(SLDistance2DSquared(m_actor->getPos(), Point), Tolerance); }

int SLGoToPointActionCmd::onStart()
{
    if (takeResume()) return started(CmdResultRunning);
    // A person already standing there has arrived; it needs no route.
    if (arrived() || (SLIsWalkablePoint(*m_actor, Point, getType()) && m_actor->findPath(Point, false))) return started(CmdResultRunning);
    exitCode = 1;
    return CmdResultDone;
}

int SLGoToPointActionCmd::step()
{
    if (arrived()) {
        m_actor->clearPath();
        return 1;
    }
    // The walk ends short of the last point of its route, and a route may end short of the point:
    // a person that stopped outside the tolerance would otherwise wait here for ever.
    if (!m_actor->isMoving() && !m_actor->isSeaMode()) return giveUp();
    return 0;
}

void SLResumableWalk::save(const AttrHolder& attr) const
{
    if (m_walking) slcmd::setBool(attr, "Walking", true);
}

void SLResumableWalk::load(const AttrHolder& attr) { m_walking = m_resume = slcmd::readBool(attr, "Walking", false); }

void SLGoToPointActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    saveGoToPointChunk(attr, Tolerance, Point);
    m_walk.save(attr);
}

bool SLGoToPointActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    loadGoToPoint(attr, Tolerance, Point);
    Label.clear();
    m_walk.load(attr);
    return actor;
}

SLGoToPointForAIActionCmd::~SLGoToPointForAIActionCmd() = default;

int SLGoToPointForAIActionCmd::onStart()
{
    // The plan's walk in its sub-queue came back with the save and goes on.
    if (takeResume()) return started(CmdResultRunning);
    if (m_actor->checkPathTo(Point, SLFastPathFinder::All)) return started(CmdResultRunning);
    exitCode = 1;
    return CmdResultDone;
}

int SLGoToPointForAIActionCmd::step()
{
    AbstractCmdQueue* route = getQueue(true);
    if (route->isEmpty()) {
        if (!m_actor->checkPathTo(Point, SLFastPathFinder::LandOnly) && !m_actor->moveToPointBySea(Point, *route)) return giveUp();
        route->addCommand(new SLGoToPointActionCmd(m_actor, Point, Tolerance, Label));
    }
    if (route->update()) return 0;
    // The walk (or the voyage before it) gave up: so does the plan.
    exitCode = route->LastCmdExitCode;
    return 1;
}

// --- after a person

SLGoToPersonActionCmd::~SLGoToPersonActionCmd()
{
    if (SLPerson* actor = actorToCleanUp()) actor->clearPath();
}

SLPerson* SLGoToPersonActionCmd::getValidTarget() const
{
    SLPerson* target = slcmd::person(TargetId);
    if (!target || !target->isInGame()) return nullptr;
    if (AccessibleTerritories.empty()) return target;
    const CStrategicMap* map = CStrategicMap::getInstance();
    const int land = map ? map->getPlayerIdOfTerritory(target->getPos()) : -1;
    for (int id : AccessibleTerritories)
        if (land >= 0 && id == land) return target;
    return nullptr;
}

bool SLGoToPersonActionCmd::isReaimStep() const { return m_actor->getStep() % 50 == 0; }

void SLGoToPersonActionCmd::reaim(const Vector3& targetPos)
{
    const Vector3 old = OldTargetPos;
    OldTargetPos = targetPos;
    const Vector3 ahead = targetPos + (targetPos - old);
    m_actor->findPath(SLIsWalkablePoint(*m_actor, ahead, nullptr) ? ahead : targetPos, false);
}

int SLGoToPersonActionCmd::onStart()
{
    if (takeResume()) return started(CmdResultRunning);
    const SLPerson* target = slcmd::person(TargetId);
    if (target && m_actor->findPath(target->getPos(), false)) {
        OldTargetPos = target->getPos();
        return started(CmdResultRunning);
    }
    exitCode = 1;
    return CmdResultDone;
}

int SLGoToPersonActionCmd::step()
{
    const SLPerson* target = getValidTarget();
    if (!target) return giveUp();
    const Vector3 p = target->getPos();
    if (isReaimStep()) reaim(p);
    if (SLIsWithin(distance3DSquared(m_actor->getPos(), p), Tolerance)) {
        m_actor->clearPath();
        return 1;
    }
    return 0;
}

void SLGoToPersonActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    slcmd::setInt(attr, "TargetId", TargetId);
    slcmd::setInt(attr, "Tolerance", Tolerance);
    slcmd::setString(attr, "OldTargetPos", Vector3ToExactString(OldTargetPos));
    slcmd::setString(attr, "AccessibledTerritories", shelltext::IntsToString(AccessibleTerritories, " "));
    m_walk.save(attr);
}

bool SLGoToPersonActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    TargetId = slcmd::readInt(attr, "TargetId", 0);
    Tolerance = slcmd::readInt(attr, "Tolerance", 0);
    const std::string old = slcmd::readString(attr, "OldTargetPos", "");
    if (!old.empty()) OldTargetPos = StringToVector3(old);
    AccessibleTerritories.clear();
    const std::string lands = slcmd::readString(attr, "AccessibledTerritories", "");
    if (!lands.empty()) shelltext::ParseInts(lands, AccessibleTerritories, " ");
    m_walk.load(attr);
    if (!slcmd::person(TargetId))
        OCC::LogStream::writeLine("WARNING", std::string("SLGoToPersonActionCmd::load: \"") + getType() + "\" follows the missing person " +
                                                 std::to_string(TargetId) + "; it gives up when it runs");
    return actor;
}

int SLGoToPersonForAIActionCmd::onStart()
{
    if (takeResume()) return started(CmdResultRunning);
    const SLPerson* target = slcmd::person(TargetId);
    if (target && m_actor->checkPathTo(target->getPos(), SLFastPathFinder::All)) {
        OldTargetPos = target->getPos();
        return started(CmdResultRunning);
    }
    exitCode = 1;
    return CmdResultDone;
}

int SLGoToPersonForAIActionCmd::step()
{
    SLPerson* target = getValidTarget();
    if (!target) return giveUp();
    Vector3 p = target->getPos();
    if (!m_actor->isSeaMode() && (!subQueue || isReaimStep())) {
        const Vector3 old = OldTargetPos;
        OldTargetPos = p;
        AbstractCmdQueue* plan = getQueue(true);
        plan->clear(false, false);
        // A target at sea is met where it lands.
        const Vector3 ahead = p + (p - old);
        if (target->isSeaMode()) p = SLCityFace::get().getCityPos(target->getSeaTravel().getLandingPort());
        else if (SLIsWalkablePoint(*m_actor, ahead, nullptr)) p = ahead;  // a course that leads into the sea: its position
        plan->addCommand(new SLGoToPointForAIActionCmd(m_actor, p, Tolerance, "SLGoToPersonForAIActionCmd::update"));
    }
    if (!subQueue || subQueue->isEmpty() || subQueue->update()) return 0;
    // The plan has just run out: done when near enough, else the next re-plan sends the person on.
    return SLIsWithin(SLDistance2DSquared(m_actor->getPos(), p), Tolerance) ? 1 : 0;
}

// --- across the sea

SLSeaModeActionCmd::SLSeaModeActionCmd(SLPerson* actor, int destinationCity) : SLPersonActionCmd(actor)
{
    City = destinationCity;
    // A voyage under way keeps the port it sails for; the new one tells its own when it starts.
    if (actor && !actor->isSeaMode()) actor->getSeaTravel().setLandingPort(destinationCity);
}

SLSeaModeActionCmd::~SLSeaModeActionCmd()
{
    if (SLPerson* actor = actorToCleanUp()) actor->getSeaTravel().leaveSeaMode();
}

int SLSeaModeActionCmd::onStart()
{
    SLSeaTravel& sea = m_actor->getSeaTravel();
    if (m_resumeDeparture >= 0) {
        // A voyage under way when the game was saved sails on from where its boat was.
        const int departure = m_resumeDeparture;
        m_resumeDeparture = -1;
        if (sea.enterSeaMode(departure, City)) {
            sea.resumeAt(m_resumeBoat);
            return CmdResultRunning;
        }
    } else if (const int departure = m_actor->getZoneCityId(); departure >= 0 && sea.enterSeaMode(departure, City)) {
        return CmdResultRunning;
    }
    // Outside every zone there is no port to embark in.
    exitCode = 1;
    return CmdResultDone;
}

int SLSeaModeActionCmd::step() { return m_actor->isSeaMode() ? 0 : 1; }

void SLSeaModeActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    SLCmdCityProperty::save(attr);
    if (m_actor && m_actor->isSeaMode() && m_actor->getSeaTravel().getLandingPort() == City) {
        slcmd::setInt(attr, "Departure", m_actor->getSeaTravel().getDeparturePort());
        slcmd::setString(attr, "BoatPos", Vector3ToExactString(m_actor->getSeaTravel().getBoatPos()));
    }
}

bool SLSeaModeActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    SLCmdCityProperty::load(attr);
    m_resumeDeparture = slcmd::readInt(attr, "Departure", -1);
    m_resumeBoat = StringToVector3(slcmd::readString(attr, "BoatPos", ""));
    return actor;
}
