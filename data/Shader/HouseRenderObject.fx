// Houses and other buildings; drawn as plain static meshes until the buildings get a look of their own.
#include "PlainMesh.fxh"
