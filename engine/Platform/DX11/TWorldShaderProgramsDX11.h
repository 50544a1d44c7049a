#pragma once
// The world shader's generated programs. Materials describe up to five texture passes in
// the manner of a fixed-function combiner; each draw turns the per-draw state into a vertex
// key and a pixel key, and a key the cache lacks is built by compiling one of two sources
// held here with macros that bind each slot of the source to one of its fragments.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3DCompiler.h"

namespace Varen {

class TWorldShaderPrograms
{
public:
	enum : TINT
	{
		MAX_PASSES = 5,
		NUM_TEXCOORD_SOURCES = 17,
		MAX_TEV_STAGES = 6,
		VERTEX_SIZE = 52,
		NUM_LAYOUT_ELEMENTS = 5,
	};

	// Texture-coordinate sources.
	enum : TINT
	{
		TEXCOORD_UV0 = 0,
		TEXCOORD_UV1 = 1,
		TEXCOORD_UV0_MTX0 = 2,
		TEXCOORD_UV1_MTX0 = 6,
		TEXCOORD_POS_MTX0 = 10,
		TEXCOORD_UV0_MTX0_3X4 = 12,
		TEXCOORD_POS_MTX0_3X4 = 13,
		TEXCOORD_POS_MTX1_3X4 = 14,
		TEXCOORD_PROJECTED = 15,
		TEXCOORD_ENVIRONMENT = 16,
	};

	// Vertex key word 2 and pixel key flag bits.
	enum : TUINT32
	{
		VERTEXKEY_FROM_MEMORY = 0x10000,
		VERTEXKEY_FOG = 0x20000,
		PIXELKEY_VERTEX_LIGHTING = 0x1,
		PIXELKEY_FOG = 0x40,
		PASS_NOT_USED = 255,
	};

	// Blend types of a pass.
	enum : TINT
	{
		MULTIPASSBLENDTYPE_OVERRIDE = 0,
		MULTIPASSBLENDTYPE_MODULATE = 1,
		MULTIPASSBLENDTYPE_ADD = 2,
		MULTIPASSBLENDTYPE_SUBTRACTIVE = 3,
		MULTIPASSBLENDTYPE_BLEND = 4,
		MULTIPASSBLENDTYPE_ADDHALF = 5,
		MULTIPASSBLENDTYPE_SHADOW = 6,
		MULTIPASSBLENDTYPE_PROJECTEDTEX = 7,
		MULTIPASSBLENDTYPE_WINDOWS = 8,
		MULTIPASSBLENDTYPE_WINDOWS2 = 9,
		MULTIPASSBLENDTYPE_ADDWRITEALPHA = 10,
		MULTIPASSBLENDTYPE_WRITEALPHA = 11,
		MULTIPASSBLENDTYPE_ADDALPHA = 12,
		MULTIPASSBLENDTYPE_SUBTRACTIVEALPHA = 13,
		MULTIPASSBLENDTYPE_MODULATEALPHA = 14,
		MULTIPASSBLENDTYPE_TEXALPHABLEND = 15,
		MULTIPASSBLENDTYPE_OVERRIDEZEROALPHA = 16,
		MULTIPASSBLENDTYPE_OVERRIDECHAN2 = 17,
		MULTIPASSBLENDTYPE_LERPCOLOUR = 18,
		MULTIPASSBLENDTYPE_LERPCOLOUR2 = 19,
		MULTIPASSBLENDTYPE_WINDOWSPROJ = 20,
		MULTIPASSBLENDTYPE_BLENDWRITEALPHA = 21,
		MULTIPASSBLENDTYPE_LERPCONST = 22,
		MULTIPASSBLENDTYPE_LERPTEX = 23,
		MULTIPASSBLENDTYPE_LERPTEXLM1 = 24,
		MULTIPASSBLENDTYPE_LERPTEXLM2 = 25,
		MULTIPASSBLENDTYPE_ADDALPHALERP = 26,
		NUM_MULTIPASSBLENDTYPES = 27,
	};

	// Pixel constant registers, as the pixel source packs them.
	enum : TINT
	{
		PS_ALPHATEST = 0,
		PS_KCOLOR0 = 1,
		PS_KCOLOR1 = 2,
		PS_KCOLOR3 = 4,
		PS_TEVREG0 = 5,
		PS_TEVREG1 = 6,
		PS_TEVREG2 = 7,
		PS_CHANMATCOLOR0 = 8,
		PS_CHANAMBCOLOR0 = 10,
		PS_INDTEXMTX1 = 18,
		PS_FOGCOLOR = 22,
		PS_SCREENSIZE = 26,
	};

	// The per-draw state the keys are made from.
	struct DrawState
	{
		TINT32 m_aiTexCoordGen[MAX_PASSES];
		TINT32 m_iNumTevStages;
		TINT32 m_iLightingMode;
		TINT32 m_iExtraPassMode;
		TBOOL m_bFog;
		TBOOL m_bVerticesFromMemory;
	};

	static const TCHAR* const ms_szVertexSource;
	static const TCHAR* const ms_szPixelSource;
	static const D3D11::D3D11_INPUT_ELEMENT_DESC ms_aInputLayout[NUM_LAYOUT_ELEMENTS];

	// Code of a stage's source in its half of a key word (table A for stages 0, 2, 4, table B
	// for stages 1 and 3), and back; a source outside 0..16 is reported and coded as the
	// stage's default.
	static TUINT32 EncodeTexCoordSource(TINT a_iStage, TINT a_iSource);
	static TINT DecodeTexCoordSource(TINT a_iStage, TUINT32 a_uiWord);

	static TShaderCache::VertexKey MakeVertexKey(const DrawState& a_rState);
	// Pass bytes from the material's blend types for the passes below the stage count.
	static TShaderCache::PixelKey MakePixelKey(const DrawState& a_rState, const TINT32* a_piBlendTypes);
	// The stage count less one at the first pass of a two-stage type (LERPTEX, LERPTEXLM2).
	static TINT CountPixelStages(TINT a_iNumTevStages, const TINT32* a_piBlendTypes);

	// Fragment names; null for a blend type the pixel source has no fragment for.
	static const TCHAR* GetTexCoordFragment(TINT a_iSource);
	static const TCHAR* GetBlendTypeFragment(TINT a_iBlendType);
	static TBOOL HasBlendTypeFragment(TINT a_iBlendType);

	// The macro lists of a key, ending with a null name; the texts are static.
	static void MakeVertexMacros(const TShaderCache::VertexKey& a_rKey, D3D11::D3D_SHADER_MACRO* a_pMacros);
	static void MakePixelMacros(const TShaderCache::PixelKey& a_rKey, D3D11::D3D_SHADER_MACRO* a_pMacros);
	enum : TINT
	{
		NUM_VERTEX_MACROS = 7,
		NUM_PIXEL_MACROS = 9,
	};

	// The identity moved by (x, y, z), as texture matrices are built.
	static TMatrix44 Translation(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ = 0.0f);

	// The shader cache's callbacks.
	static D3D11::ID3DBlob* CompileVertexProgram(const TShaderCache::VertexKey& a_rKey);
	static D3D11::ID3DBlob* CompilePixelProgram(const TShaderCache::PixelKey& a_rKey);
	static D3D11::ID3D11InputLayout* CreateInputLayout(const TShaderCache::VertexKey& a_rKey, D3D11::ID3DBlob* a_pCode);
};

} // namespace Varen
