#pragma once
// Internal: byte code (SPIR-V from D3DCompile) to GLSL 4.50 for separable GL programs, with
// the platform's register model mapped onto GL bindings:
// - cbuffer bN of the vertex stage -> uniform-block binding N, of the pixel stage -> 14 + N;
// - each (texture tN, sampler sM) pair a stage reads -> one combined sampler on its own unit
//   (pixel stage from unit 0, vertex stage from unit 64), bound at draw time;
// - vertex outputs and pixel inputs -> locations chosen by semantic, so the stages meet by
//   semantic whatever their declaration order.

#include <string>
#include <vector>

#include "platform/d3d11/D3D11Objects.h"

namespace D3D11 {

// Binding shifts the compiler applies to registers (t, s, b) so that they stay apart in SPIR-V.
constexpr UINT SHADER_TEXTURE_BINDING_SHIFT = 0;
constexpr UINT SHADER_SAMPLER_BINDING_SHIFT = 32;
constexpr UINT SHADER_CBUFFER_BINDING_SHIFT = 64;

constexpr GLuint PIXEL_TEXTURE_UNIT_BASE = 0;
constexpr GLuint VERTEX_TEXTURE_UNIT_BASE = 64;

inline GLuint UniformBlockBinding(TBOOL a_bPixelStage, UINT a_uiSlot)
{
	return (a_bPixelStage ? D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT : 0) + a_uiSlot;
}

struct TranslatedShader
{
	TBOOL bVertexStage = TFALSE;
	std::string oGLSL;
	std::vector<SamplerBinding> oSamplers;
	std::vector<VertexInput> oInputs;
};

// False with a message when the code is not SPIR-V of a vertex or pixel shader or cannot be
// translated.
TBOOL TranslateShader(const void* a_pCode, size_t a_uiLength, TranslatedShader& a_rOut, std::string& a_rError);

} // namespace D3D11
