/** @file StrategicRandom.cpp The save form of the strategic random numbers and the fallback engine. */
#include "StrategicLevel/map/session/StrategicRandom.h"

#include "core/diag/LogStream.h"

#include <cctype>
#include <string>

namespace {

// Keeps one non-owning pointer to the engine in use, with a fallback engine behind it, and writes
// an engine's 32-bit state into a save as decimal text and reads it back.
StrategicRandom* g_current = nullptr;

}  // namespace

StrategicRandom& StrategicRandom::current()
{
    // Static, so its state carries on between uses: clearing the current engine resumes the
    // fallback's sequence instead of starting again at seed 1.
    static StrategicRandom fallback(1);
    return g_current ? *g_current : fallback;
}

void StrategicRandom::setCurrent(StrategicRandom* engine) { g_current = engine; }

void StrategicRandom::store(const AttrHolder& parent) const
{
    AttrHolder node = parent.getObjectAttribute("StrategicRandom", true);
    if (Attr::StringPtr state = node.getStringAttribute("State", true)) state->setValue(std::to_string(m_state));
}

bool StrategicRandom::load(const AttrHolder& parent)
{
    AttrHolder node = parent.getObjectAttribute("StrategicRandom", false);
    const Attr::StringPtr text = node ? node.getStringAttribute("State", false) : Attr::StringPtr();
    const std::string value = text ? text->getValue() : std::string();
    // Ten digits are enough for 4294967295 and few enough that std::stoull cannot throw;
    // 4294967296 passes here and is turned down by the range test below.
    bool digits = !value.empty() && value.size() <= 10;
    for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    const unsigned long long number = digits ? std::stoull(value) : 0;
    if (!digits || number > 0xFFFFFFFFull) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "StrategicRandom::load: no valid \"StrategicRandom\" / \"State\" in the save (found \"" << value
            << "\"); the random numbers go on from the present state";
        OCC::LogStream::endl(log);
        return false;
    }
    m_state = uint32_t(number);
    return true;
}
