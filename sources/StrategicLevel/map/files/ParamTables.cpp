/** @file ParamTables.cpp Typed reading of parameter-table children. */
#include "StrategicLevel/map/files/ParamTables.h"

#include "core/attr/OIPAttribute.h"

#include <cmath>
#include <cstdlib>

namespace slparams {

// Turns the value text of a node's child into an int, float, flag or string, and hands back the
// caller's fallback where that cannot be done. The getters look the child up through child, which
// answers null for a null node, so a missing parent ends in the fallback too. Numeric reading is
// shared in numberOf.
const OIP::IAttribute* child(const OIP::IAttribute* node, const std::string& key)
{
    return node ? node->findChild(key.c_str()) : nullptr;
}

namespace {

bool numberOf(const OIP::IAttribute* value, double& out)
{
    // Booleans are refused so that getInt and getFloat fall back on them; getBool deals with them
    // before it calls this.
    if (!value || value->type() == OIP::TYPE_OBJECT || value->type() == OIP::TYPE_BOOLEAN) return false;
    const char* text = value->valueText();
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) return false;
    out = number;
    return true;
}

}  // namespace

int getInt(const OIP::IAttribute* node, const std::string& key, int fallback)
{
    double number = 0;
    // The range is tested while the number is still a double, because converting one that does not
    // fit an int is undefined. The fraction is dropped towards zero: 2.9 gives 2.
    if (!numberOf(child(node, key), number) || number < -2147483648.0 || number > 2147483647.0) return fallback;
    return int(number);
}

float getFloat(const OIP::IAttribute* node, const std::string& key, float fallback)
{
    double number = 0;
    return numberOf(child(node, key), number) ? float(number) : fallback;
}

bool getBool(const OIP::IAttribute* node, const std::string& key, bool fallback)
{
    const OIP::IAttribute* value = child(node, key);
    if (!value) return fallback;
    if (value->type() == OIP::TYPE_BOOLEAN) return std::string(value->valueText()) == "true";
    double number = 0;
    // Any number but zero counts as true, so 0.5 does.
    if (numberOf(value, number)) return number != 0.0;
    const std::string text = value->valueText();
    if (text == "true") return true;
    if (text == "false") return false;
    return fallback;
}

std::string getString(const OIP::IAttribute* node, const std::string& key, const std::string& fallback)
{
    const OIP::IAttribute* value = child(node, key);
    if (!value || value->type() == OIP::TYPE_OBJECT) return fallback;
    return value->valueText();
}

}  // namespace slparams
