/** @file ParamTables.h Reading values of the game parameter tables the strategic layer uses. */
#pragma once

#include <string>

namespace OIP {
class IAttribute;
}

/**
 * Values of a parameter node's children by key, with the caller's value when the child is
 * missing or of another kind. Numbers are read from integer and float children (and a text
 * child holding a number); the text of a string child, or the value text of any other leaf.
 */
namespace slparams {

const OIP::IAttribute* child(const OIP::IAttribute* node, const std::string& key);
int getInt(const OIP::IAttribute* node, const std::string& key, int fallback);
float getFloat(const OIP::IAttribute* node, const std::string& key, float fallback);
bool getBool(const OIP::IAttribute* node, const std::string& key, bool fallback);
std::string getString(const OIP::IAttribute* node, const std::string& key, const std::string& fallback = {});

}  // namespace slparams
