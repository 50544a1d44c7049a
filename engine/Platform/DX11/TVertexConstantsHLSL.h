#pragma once
// The vertex-constant registers the renderer uploads (c0..c36), declared once for every
// vertex program that reads more than the world-view-projection matrix. A string literal,
// so programs concatenate it with their own text.

#define TVERTEX_CONSTANTS_HLSL                      \
	"cbuffer VSConstants : register(b0)\n"          \
	"{\n"                                           \
	"	float4x4 matWVP : packoffset(c0);\n"       \
	"	float4x4 matWV : packoffset(c4);\n"        \
	"	float3x3 matNorm : packoffset(c8);\n"      \
	"	float4x4 texMtx0 : packoffset(c12);\n"     \
	"	float4x4 texMtx1 : packoffset(c16);\n"     \
	"	float4x4 texMtx2 : packoffset(c20);\n"     \
	"	float4x4 texMtx3 : packoffset(c24);\n"     \
	"	float4x4 texMtx6 : packoffset(c28);\n"     \
	"	float4x4 texMtx7 : packoffset(c32);\n"     \
	"	float4 fogStartEnd : packoffset(c36);\n"   \
	"};\n"
