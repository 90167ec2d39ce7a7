/** @file PathMapListener.cpp The one installed path-map listener. */
#include "map/PathMapListener.h"

namespace {
PathMapListener* g_pathMapListener = nullptr;
}

PathMapListener* PathMapListener::get() { return g_pathMapListener; }

void PathMapListener::install(PathMapListener* listener) { g_pathMapListener = listener; }
