#pragma once
// The programs of coloured lines (a position and a BGRA colour a vertex, drawn through one
// world-view-projection matrix): the line shader's and the paint drops' streaks.

#include "engine/Platform/DX11/TRenderDX11.h"

namespace ALinePrograms {

// Both programs and the input layout; a null field when the device refuses that part.
inline void Create(Varen::TRenderDX11* a_pRender, D3D11::ID3D11VertexShader*& a_rpVertexShader,
                   D3D11::ID3D11InputLayout*& a_rpInputLayout, D3D11::ID3D11PixelShader*& a_rpPixelShader)
{
	static const TCHAR* const s_szVertexProgram = R"(
cbuffer VSConstants : register(b0) { float4x4 matWVP : packoffset(c0); };
struct VSIn { float3 pos : POSITION; float4 col : COLOR; };
struct VSOut { float4 pos : SV_POSITION; float4 col : COLOR; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = mul(matWVP, float4(i.pos, 1.0));
	o.col = i.col;
	return o;
}
)";
	static const TCHAR* const s_szPixelProgram = R"(
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; };
float4 main(PSIn i) : SV_TARGET { return i.col; }
)";
	static const D3D11::D3D11_INPUT_ELEMENT_DESC s_aVertexElements[] = {
	    {"POSITION", 0, D3D11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0},
	    {"COLOR", 0, D3D11::DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11::D3D11_APPEND_ALIGNED_ELEMENT,
	     D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0},
	};
	a_rpVertexShader =
	    a_pRender->CreateVertexShaderFromSource(s_szVertexProgram, "vs_4_0_level_9_3", s_aVertexElements, 2, &a_rpInputLayout);
	a_rpPixelShader = a_pRender->CreatePixelShaderFromSource(s_szPixelProgram, "ps_4_0_level_9_3", TNULL);
}

} // namespace ALinePrograms
