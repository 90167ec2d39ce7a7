/** @file NumberText.h Reading the numbers of the players' saved texts. */
#pragma once

#include <string>

/// The whole token as a finite float into out; false (out unchanged) for anything else ("", "1x", "nan", "inf").
bool ReadFiniteFloat(const std::string& token, float& out);
