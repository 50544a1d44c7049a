#pragma once
// The vertex program and layout of coloured, textured vertices (a position, a BGRA colour and
// one texture coordinate, drawn through one world-view-projection matrix): the decals' and the
// ribbon trails'.

#include "engine/Core/TTypes.h"
#include "platform/d3d11/D3D11.h"

namespace ATexturedPrograms {

inline const TCHAR* const VERTEX_PROGRAM = R"(
cbuffer VSConstants : register(b0) { float4x4 matWVP : packoffset(c0); };
struct VSIn { float3 pos : POSITION; float4 col : COLOR; float2 uv : TEXCOORD; };
struct VSOut { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = mul(matWVP, float4(i.pos, 1.0));
	o.col = i.col;
	o.uv = i.uv;
	return o;
}
)";

inline const D3D11::D3D11_INPUT_ELEMENT_DESC VERTEX_ELEMENTS[] = {
    {"POSITION", 0, D3D11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, D3D11::DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11::D3D11_APPEND_ALIGNED_ELEMENT,
     D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, D3D11::DXGI_FORMAT_R32G32_FLOAT, 0, D3D11::D3D11_APPEND_ALIGNED_ELEMENT,
     D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0},
};
inline constexpr D3D11::UINT NUM_VERTEX_ELEMENTS = 3;

} // namespace ATexturedPrograms
