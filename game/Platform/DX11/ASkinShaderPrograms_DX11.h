#pragma once
// The skin shader's generated programs. One vertex and one pixel source hold named fragments;
// each draw turns its draw state into a 12-byte key per program, the key selects the fragments
// through macros, and a variant the shader cache lacks is compiled from the source with them.

#include "engine/Core/TTypes.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3DCompiler.h"

class ASkinShaderPrograms
{
public:
	enum : TINT
	{
		NUM_TEXTURE_MAPS = 3,
		NUM_STAGES = 3,
		// Highest selector values.
		MAX_GENERATOR = 4,
		MAX_COLOUR_CHANNEL = 1,
		MAX_TEXTURE_MAP = 2,
		MAX_COORD_INPUT = 3,
		MAX_LIGHTING = 3,
		MAX_EXTRA_PASS = 2,
		NUM_TEV_MODES = 27,
		NUM_LAYOUT_ELEMENTS = 6,
		NUM_VERTEX_MACROS = 5,
		NUM_PIXEL_MACROS = 17,
	};

	// Texture-coordinate generators of the vertex program.
	enum : TINT32
	{
		GENERATOR_MESH_UV = 0,
		GENERATOR_SCROLL = 1,
		GENERATOR_PROJECTED = 2,
		GENERATOR_SPHERE_MAP = 3,
		GENERATOR_COLOUR = 4,
	};

	// Pixel-key values of the selectors.
	enum : TINT32
	{
		COORD_INPUT_COLOUR = 3,
		EXTRA_PASS_NONE = 0,
		EXTRA_PASS_COLOUR = 1,
		EXTRA_PASS_JELLY = 2,
		LIGHTING_MATERIAL = 0,
		LIGHTING_RIM = 1,
		LIGHTING_LIGHT0 = 2,
		LIGHTING_VERTEX = 3,
	};

	enum : TUINT32
	{
		VERTEXKEY_FOG = 0x8000,
		PIXELKEY_FOG = 0x4000000,
		STAGE_NOT_USED = 255,
	};

	// What the keys are made from: the draw's selectors.
	struct DrawState
	{
		TINT32 m_aiGenerator[NUM_TEXTURE_MAPS];
		TINT32 m_aiColourChannel[NUM_STAGES];
		TINT32 m_aiTextureMap[NUM_STAGES];
		TINT32 m_aiCoordInput[NUM_STAGES];
		TINT32 m_iLighting0;
		TINT32 m_iLighting1;
		TINT32 m_iExtraPass;
	};

	static const TCHAR* const ms_szVertexSource;
	static const TCHAR* const ms_szPixelSource;
	static const D3D11::D3D11_INPUT_ELEMENT_DESC ms_aInputLayout[NUM_LAYOUT_ELEMENTS];

	// The first index (0..a_iHighest) whose table entry has a bit in the word; without one, the
	// index whose entry is 0 (reported, and 0, when the table has none).
	static TINT DecodeShaderFlag(TUINT32 a_uiWord, TINT a_iHighest, const TUINT32* a_puiTable);

	static Varen::TShaderCache::VertexKey MakeVertexKey(const DrawState& a_rState, TBOOL a_bFog);
	// Mode bytes of the first a_iNumStages passes (at most 5), 255 for the others.
	static Varen::TShaderCache::PixelKey MakePixelKey(const DrawState& a_rState, TINT a_iNumStages,
	                                                  const TINT32* a_piTevModes, TBOOL a_bFog);
	// 1 plus the last of mode bytes 1..3 in use.
	static TINT CountStages(const Varen::TShaderCache::PixelKey& a_rKey);

	// Fragment names; "PassUnknown" (which no source holds) for a mode without a fragment.
	static const TCHAR* GetTevModeFragment(TINT a_iTevMode);
	static TBOOL HasTevModeFragment(TINT a_iTevMode);

	// Macro lists of a key, ending with a null name; the texts are static.
	static void MakeVertexMacros(const Varen::TShaderCache::VertexKey& a_rKey, D3D11::D3D_SHADER_MACRO* a_pMacros);
	static void MakePixelMacros(const Varen::TShaderCache::PixelKey& a_rKey, D3D11::D3D_SHADER_MACRO* a_pMacros);

	// The shader cache's callbacks.
	static D3D11::ID3DBlob* CompileVertexShader(const Varen::TShaderCache::VertexKey& a_rKey);
	static D3D11::ID3D11InputLayout* CreateInputLayout(const Varen::TShaderCache::VertexKey& a_rKey,
	                                                   D3D11::ID3DBlob* a_pCode);
	static D3D11::ID3DBlob* CompilePixelShader(const Varen::TShaderCache::PixelKey& a_rKey);
};
