/** @file SLControlState.cpp The recording state's click record. */
#include "StrategicLevel/map/shell/SLControlState.h"

#include "core/diag/LogStream.h"

#include <cstdio>

namespace {

// The map's orders are not there yet: each click is kept, and named in the log as a milestone of the session.
std::string clickLine(const char* button, const Vector3& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %.1f %.1f", button, double(p.x), double(p.z));
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "SLRecordingControlState: " << button << " click on the map at x " << p.x << ", z " << p.z;
    OCC::LogStream::endl(log);
    return text;
}

}  // namespace

SLControlState* SLRecordingControlState::onLeftClick(const Vector3& point)
{
    lastPoint = point;
    record.add(clickLine("left", point));
    return nullptr;
}

SLControlState* SLRecordingControlState::onRightClick(const Vector3& point)
{
    lastPoint = point;
    record.add(clickLine("right", point));
    return nullptr;
}
