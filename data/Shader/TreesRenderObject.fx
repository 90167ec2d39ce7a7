// The map's trees drawn as instances: the instanced static-mesh effect, whose foliage texels below half alpha
// are cut out (with alpha to coverage where the trees render object switches it on), lit by light 0 with the
// trees' material colours and shaded by the shadow map. A file of its own, so that trees are one instance object.
#include "OFSIRenderObject.fx"
