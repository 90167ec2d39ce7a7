/** @file NumberText.cpp Strict reading of a float token. */
#include "StrategicLevel/players/economy/NumberText.h"

#include <cmath>
#include <cstdlib>

bool ReadFiniteFloat(const std::string& token, float& out)
{
    char* end = nullptr;
    const float value = std::strtof(token.c_str(), &end);
    if (end == token.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}
