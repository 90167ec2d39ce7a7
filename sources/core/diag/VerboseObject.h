/** @file VerboseObject.h The base that gives an object a verbose level of its own. */
#pragma once

/**
 * Base of every object that has a verbose level. Levels are stored by the
 * address of this base, so an object is found whichever of its classes asks.
 */
class VerboseObject {
public:
    virtual ~VerboseObject() = default;
};
