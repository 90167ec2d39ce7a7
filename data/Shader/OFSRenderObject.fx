// One static mesh at its node (units, vehicles, debris).
#include "PlainMesh.fxh"
