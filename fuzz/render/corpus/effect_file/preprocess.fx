#include "small.fxh"
#if defined(INSTANCING) && (3 > 2)
float4 vA[4];
#elif 1
float4 vA;
#else
#error never
#endif
#include "self.fxh"
