// Skinned figures seen from light 0: the skinned instances' depth into the shadow map.
#define SKINNED_SHADOW 1
#include "SkinnedRenderObject2.fx"
