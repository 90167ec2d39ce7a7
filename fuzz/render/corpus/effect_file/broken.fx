technique Opaque { pass { VertexShader = ; } }
float4 x = {1, 2,
/* never closed
