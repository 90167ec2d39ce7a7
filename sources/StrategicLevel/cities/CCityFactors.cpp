/** @file CCityFactors.cpp The share clamps and the save form of a city's factors. */
#include "StrategicLevel/cities/CCityFactors.h"

#include "core/diag/LogStream.h"
#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

const char* const kKeys[CCityFactors::kSaved] = {
    "Population",      "DPopulation", "LifeQuality",     "BonusLifeQuality", "Industry",
    "BonusIndustry",   "Education",   "BonusEducation",  "ProductionSpeed",  "Separatism",
    "StateSeparatism", "BonusEpidemic", "MainPersonDefence", "ProductionDissent", "HumanistAgitation",
};

void warnGap(const std::string& owner, const char* field)
{
    OCC::LogStream::writeLine("WARNING", "CCityFactors::load() : the city \"" + owner + "\" has no saved \"" + field +
                                             "\"; it keeps its value");
}

}  // namespace

float CCityFactors::clampShare(float value)
{
    if (std::isnan(value) || value >= 100.0f) return 100.0f;
    return value <= 0.0f ? 0.0f : value;
}

const char* CCityFactors::savedKey(int i) { return i >= 0 && i < kSaved ? kKeys[i] : ""; }

float& CCityFactors::saved(int i)
{
    float* fields[kSaved] = {&Population,    &DPopulation,     &LifeQuality,   &BonusLifeQuality, &Industry,
                             &BonusIndustry, &Education,       &BonusEducation, &ProductionSpeed, &Separatism,
                             &StateSeparatism, &BonusEpidemic, &MainPersonDefence, &ProductionDissent, &HumanistAgitation};
    return *fields[i >= 0 && i < kSaved ? i : 0];
}

void CCityFactors::store(const AttrHolder& node) const
{
    NetDataChunk chunk;
    uint8_t* at = chunk.begin();
    for (int i = 0; i < kSaved; ++i) {
        const float value = saved(i);
        at = chunk.write(at, &value, 4);
    }
    auto* bytes = new OCC::DataChunk(int(chunk.getStoredSize()));
    chunk.store(bytes->data());
    node.getBinaryAttribute("CityFactors", true)->setValue(Attr::DataChunkPtr(bytes));
}

bool CCityFactors::load(const AttrHolder& node, const std::string& owner)
{
    if (!node) return false;
    // Read into a copy: a record refused leaves the city's factors as they were, so nothing of it reaches the
    // days or the owner's totals in the moment before the caller puts the campaign back.
    CCityFactors read = *this;
    const Attr::AttributePtr& value = node.getAttribute("CityFactors");
    if (value && value->getType() == Attr::TYPE_BINARY) {
        const Attr::DataChunkPtr bytes = node.getBinaryAttribute("CityFactors", false)->getValue();
        NetDataChunk chunk;
        const bool whole = bytes && bytes->size() >= int(NetDataChunk::HEADER_SIZE) &&
                           chunk.load(bytes->data(), bytes->data() + bytes->size());
        // Only the bytes the value says it holds are read: a field beyond them keeps its value.
        for (int i = 0; i < kSaved; ++i) {
            if (!whole || uint32_t(i + 1) * 4 > chunk.length) {
                warnGap(owner, kKeys[i]);
                continue;
            }
            std::memcpy(&read.saved(i), chunk.begin() + i * 4, 4);
        }
    } else {
        for (int i = 0; i < kSaved; ++i) {
            const Attr::AttributePtr& field = node.getAttribute(kKeys[i]);
            if (field && field->getType() == Attr::TYPE_FLOAT) {
                // A finite double past a float's range is taken at the range's end (and so refused below).
                const double v = node.getFloatAttribute(kKeys[i], false)->getValue();
                read.saved(i) = std::isfinite(v) ? float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))) : float(v);
            } else
                warnGap(owner, kKeys[i]);
        }
    }
    if (!read.allInRange(owner)) return false;
    *this = read;
    return true;
}

bool CCityFactors::allInRange(const std::string& owner) const
{
    // A factor that is no number would spread through the city's days and its owner's totals; one past any a city
    // reaches makes the owner's sums and products leave the range of their types.
    for (int i = 0; i < kSaved; ++i) {
        if (!std::isfinite(saved(i))) {
            OCC::LogStream::writeLine("WARNING", "CCityFactors::load: the city \"" + owner + "\" has the saved \"" + kKeys[i] + "\" that is no number");
            return false;
        }
        if (std::fabs(saved(i)) > kMaxSavedMagnitude) {
            OCC::LogStream::writeLine("WARNING", "CCityFactors::load: the city \"" + owner + "\" has the saved \"" + kKeys[i] + "\" of " +
                                                     std::to_string(saved(i)) + ", out of the range a city has");
            return false;
        }
    }
    return true;
}
