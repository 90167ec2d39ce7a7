// Trees seen from light 0: the cut-out foliage casts its shape into the shadow map.
#include "OFSI_ShadowMap.fx"
