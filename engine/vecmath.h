#pragma once
// The vector math kit: a three-float vector, a 4x4 row-major matrix and the two calls
// the plug-in makes (rotation about an axis, transforming a point).
// On Windows the two calls are linked into the plug-in statically (the stand-in's hxd3dx
// library, host/vecmath.cpp), as the Direct3D extension library's static form would be: the
// DLL then names no extension library to load. Elsewhere the stand-in engine exports them.

#include "export.h"

#if defined(_WIN32)
#define D3DX_API
#else
#define D3DX_API ENGINE_API
#endif

struct D3DXVECTOR3 {
  float x;
  float y;
  float z;
};

struct D3DXMATRIX {
  float m[4][4];
};

extern "C" {
// Rotation by angle radians about axis, which is normalised first. Returns out.
D3DX_API D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
// (v, 1) times m, divided by the resulting w. Returns out.
D3DX_API D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
}
