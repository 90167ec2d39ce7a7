// Mesh-file objects (the sky dome, editor markers); drawn as plain static meshes.
#include "PlainMesh.fxh"
