#pragma once
// The renderer's table of named shader inputs: four-component vectors, matrices and
// textures. A handle is the index of the parameter's name in its sorted name array; index 0
// (the empty name) is what a missing name finds, and the last name only closes the array.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/T2Locale/TStringTable.h"

namespace Varen {

class TTexture;

class TRenderParamTable
{
public:
	typedef TINT t_Handle;

	enum V4PARAM : TINT
	{
		V4PARAM_AMBIENTCOLOUR = 1,
		V4PARAM_DIRLIGHT0,
		V4PARAM_DIRLIGHT0COLOUR,
		V4PARAM_DIRLIGHT1,
		V4PARAM_DIRLIGHT1COLOUR,
		V4PARAM_DIRLIGHT2,
		V4PARAM_DIRLIGHT2COLOUR,
		V4PARAM_EYEPOSMS,
		V4PARAM_LIGHTSCOUNTS,
		V4PARAM_POINTLIGHT0,
		V4PARAM_POINTLIGHT0COLOUR,
		V4PARAM_POINTLIGHT0PARAMS,
		V4PARAM_POINTLIGHT1,
		V4PARAM_POINTLIGHT1COLOUR,
		V4PARAM_POINTLIGHT1PARAMS,
		V4PARAM_POINTLIGHT2,
		V4PARAM_POINTLIGHT2COLOUR,
		V4PARAM_POINTLIGHT2PARAMS,
		V4PARAM_POINTLIGHT3,
		V4PARAM_POINTLIGHT3COLOUR,
		V4PARAM_POINTLIGHT3PARAMS,
		V4PARAM_SHADOWLIGHTDIR0,
		V4PARAM_SPOTLIGHT0,
		V4PARAM_SPOTLIGHT0COLOUR,
		V4PARAM_SPOTLIGHT0DIR,
		V4PARAM_SPOTLIGHT0PARAMS,
		V4PARAM_SPOTLIGHT1,
		V4PARAM_SPOTLIGHT1COLOUR,
		V4PARAM_SPOTLIGHT1DIR,
		V4PARAM_SPOTLIGHT1PARAMS,
	};

	enum M44PARAM : TINT
	{
		M44PARAM_MODELVIEW = 1,
		M44PARAM_MODELVIEWPROJ,
		M44PARAM_MODELWORLD,
		M44PARAM_PROJ,
	};

	enum TEXPARAM : TINT
	{
		TEXPARAM_CUBEENVMAP = 1,
		TEXPARAM_FRAMEBUF,
		TEXPARAM_LIGHTFALLOFF,
		TEXPARAM_PLANARENVMAP,
		TEXPARAM_SHADOWTEX,
	};

	static constexpr TINT NUM_V4_PARAMS = 36;
	static constexpr TINT NUM_MATRIX_PARAMS = 6;
	static constexpr TINT NUM_TEX_PARAMS = 7;

	TRenderParamTable();

	TRenderParamTable(const TRenderParamTable&) = delete;
	TRenderParamTable& operator=(const TRenderParamTable&) = delete;

	// 0 when the name is not in the table. Names are lower case.
	t_Handle FindParameterV4Handle(const TCHAR* a_szName) const;
	t_Handle FindParameterM44Handle(const TCHAR* a_szName) const;
	t_Handle FindParameterTexHandle(const TCHAR* a_szName) const;

	// A handle outside the table is reported: a write is dropped, a read gives entry 0.
	// Entry 0 of the vectors cannot be written.
	void SetParameterV4(t_Handle a_Handle, const TVector4& a_rvValue);
	const TVector4* GetParameterV4(t_Handle a_Handle) const;
	void SetParameterM44(t_Handle a_Handle, const TMatrix44& a_rMatrix);
	const TMatrix44* GetParameterM44(t_Handle a_Handle) const;
	void SetParameterTex(t_Handle a_Handle, TTexture* a_pTexture);
	TTexture* GetParameterTex(t_Handle a_Handle) const;

	TINT GetNumV4Params() const { return NUM_V4_PARAMS; }
	TINT GetNumMatrixParams() const { return NUM_MATRIX_PARAMS; }
	TINT GetNumTexParams() const { return NUM_TEX_PARAMS; }

private:
	static t_Handle FindHandle(const TStringTable& a_rTable, const TCHAR* a_szName);
	void CheckHandles() const;

	TVector4 m_aV4Values[NUM_V4_PARAMS];
	TMatrix44 m_aMatrixValues[NUM_MATRIX_PARAMS];
	TTexture* m_apTexValues[NUM_TEX_PARAMS];
	TStringTable m_oV4Names;
	TStringTable m_oMatrixNames;
	TStringTable m_oTexNames;
};

} // namespace Varen
