// The strategic map's ground; drawn as a plain static mesh until the strategic map renderer lands.
#include "PlainMesh.fxh"
