/*
 * Keeps the values of shader inputs in three arrays, for vectors, matrices and textures, where the
 * position of a name in its sorted name array is also the position of its value. The constructor
 * builds the name tables, fills in defaults and then checks that the enum constants agree with the
 * name order. Callers use those constants, or turn a name into a handle with a Find method, and
 * pass the handle to the Set and Get methods of the same kind. The three kinds number their
 * handles separately, so 1 is valid in each and means something different.
 */
#include "engine/Render/TRenderParamTable.h"

namespace Varen {

namespace {

// Sorted as strcmp sorts; "" opens and "{" closes each array.
const TCHAR* const s_aV4Names[TRenderParamTable::NUM_V4_PARAMS] = {
	"",
	"tambcolour",
	"tdirlight0",
	"tdirlight0col",
	"tdirlight1",
	"tdirlight1col",
	"tdirlight2",
	"tdirlight2col",
	"teyeposms",
	"tlightscounts",
	"tpointlight0",
	"tpointlight0col",
	"tpointlight0params",
	"tpointlight1",
	"tpointlight1col",
	"tpointlight1params",
	"tpointlight2",
	"tpointlight2col",
	"tpointlight2params",
	"tpointlight3",
	"tpointlight3col",
	"tpointlight3params",
	"tshadowlightdir0",
	"tspotlight0",
	"tspotlight0col",
	"tspotlight0dir",
	"tspotlight0param",
	"tspotlight1",
	"tspotlight1col",
	"tspotlight1dir",
	"tspotlight1param",
	"tspotlight2",
	"tspotlight2col",
	"tspotlight2dir",
	"tspotlight2param",
	"{",
};

// The closing "{" (0x7B) directly follows "z" in ASCII, so it sorts behind every lower-case name.
// A new name shifts the handles of all names after it, so the enum and the NUM_ constant have to
// change along with the array.
const TCHAR* const s_aMatrixNames[TRenderParamTable::NUM_MATRIX_PARAMS] = {
	"", "tmodelview", "tmodelviewproj", "tmodelworld", "tproj", "{",
};

const TCHAR* const s_aTexNames[TRenderParamTable::NUM_TEX_PARAMS] = {
	"", "tcubeenvmap", "tframebuftex", "tlightfalloffmap", "tplanarenvmap", "tshadowtex", "{",
};

} // namespace

TRenderParamTable::TRenderParamTable()
    : m_oV4Names(s_aV4Names, NUM_V4_PARAMS), m_oMatrixNames(s_aMatrixNames, NUM_MATRIX_PARAMS),
      m_oTexNames(s_aTexNames, NUM_TEX_PARAMS)
{
	// Entry 0 keeps this (0, 0, 0, 1), since SetParameterV4 refuses handle 0; a vector read
	// through an unknown name returns it.
	for (TINT i = 0; i < NUM_V4_PARAMS; i++)
		m_aV4Values[i].Set(0.0f, 0.0f, 0.0f, 1.0f);
	for (TINT i = 0; i < NUM_MATRIX_PARAMS; i++)
		m_aMatrixValues[i].Identity();
	// A texture slot reads as null until a texture is set.
	for (TINT i = 0; i < NUM_TEX_PARAMS; i++)
		m_apTexValues[i] = TNULL;

	// Looks names up, so it relies on the string tables already built by the initialiser list.
	CheckHandles();

	// Directions and colours carry w = 0.
	SetParameterV4(V4PARAM_DIRLIGHT0, TVector4(0.47f, -0.74f, 0.47f, 0.0f));
	SetParameterV4(V4PARAM_DIRLIGHT0COLOUR, TVector4(1.0f, 1.0f, 0.73f, 0.0f));
	// Only w is changed, so directional lights 1 and 2 start as (0, 0, 0, 0), with neither
	// direction nor colour.
	m_aV4Values[V4PARAM_DIRLIGHT1].w = 0.0f;
	m_aV4Values[V4PARAM_DIRLIGHT1COLOUR].w = 0.0f;
	m_aV4Values[V4PARAM_DIRLIGHT2].w = 0.0f;
	m_aV4Values[V4PARAM_DIRLIGHT2COLOUR].w = 0.0f;
}

// Each constant must equal the index of its name: "teyeposms" stands at index 8, and
// V4PARAM_EYEPOSMS, counted up from 1, is also 8. An absent name gives 0, which none of the
// constants has, so that fails the check too. The four tspotlight2 names at 31 to 34 have no
// constant and are not checked here.
void TRenderParamTable::CheckHandles() const
{
	TASSERT(V4PARAM_AMBIENTCOLOUR == FindParameterV4Handle( "tambcolour" ));
	TASSERT(V4PARAM_DIRLIGHT0 == FindParameterV4Handle( "tdirlight0" ));
	TASSERT(V4PARAM_DIRLIGHT0COLOUR == FindParameterV4Handle( "tdirlight0col" ));
	TASSERT(V4PARAM_DIRLIGHT1 == FindParameterV4Handle( "tdirlight1" ));
	TASSERT(V4PARAM_DIRLIGHT1COLOUR == FindParameterV4Handle( "tdirlight1col" ));
	TASSERT(V4PARAM_DIRLIGHT2 == FindParameterV4Handle( "tdirlight2" ));
	TASSERT(V4PARAM_DIRLIGHT2COLOUR == FindParameterV4Handle( "tdirlight2col" ));
	TASSERT(V4PARAM_EYEPOSMS == FindParameterV4Handle( "teyeposms" ));
	TASSERT(V4PARAM_LIGHTSCOUNTS == FindParameterV4Handle( "tlightscounts" ));
	TASSERT(V4PARAM_POINTLIGHT0 == FindParameterV4Handle( "tpointlight0" ));
	TASSERT(V4PARAM_POINTLIGHT0COLOUR == FindParameterV4Handle( "tpointlight0col" ));
	TASSERT(V4PARAM_POINTLIGHT0PARAMS == FindParameterV4Handle( "tpointlight0params" ));
	TASSERT(V4PARAM_POINTLIGHT1 == FindParameterV4Handle( "tpointlight1" ));
	TASSERT(V4PARAM_POINTLIGHT1COLOUR == FindParameterV4Handle( "tpointlight1col" ));
	TASSERT(V4PARAM_POINTLIGHT1PARAMS == FindParameterV4Handle( "tpointlight1params" ));
	TASSERT(V4PARAM_POINTLIGHT2 == FindParameterV4Handle( "tpointlight2" ));
	TASSERT(V4PARAM_POINTLIGHT2COLOUR == FindParameterV4Handle( "tpointlight2col" ));
	TASSERT(V4PARAM_POINTLIGHT2PARAMS == FindParameterV4Handle( "tpointlight2params" ));
	TASSERT(V4PARAM_POINTLIGHT3 == FindParameterV4Handle( "tpointlight3" ));
	TASSERT(V4PARAM_POINTLIGHT3COLOUR == FindParameterV4Handle( "tpointlight3col" ));
	TASSERT(V4PARAM_POINTLIGHT3PARAMS == FindParameterV4Handle( "tpointlight3params" ));
	TASSERT(V4PARAM_SHADOWLIGHTDIR0 == FindParameterV4Handle( "tshadowlightdir0" ));
	TASSERT(V4PARAM_SPOTLIGHT0 == FindParameterV4Handle( "tspotlight0" ));
	TASSERT(V4PARAM_SPOTLIGHT0COLOUR == FindParameterV4Handle( "tspotlight0col" ));
	TASSERT(V4PARAM_SPOTLIGHT0DIR == FindParameterV4Handle( "tspotlight0dir" ));
	// The spot light names end in "param" and the point light names in "params", although the
	// constants of both end in PARAMS.
	TASSERT(V4PARAM_SPOTLIGHT0PARAMS == FindParameterV4Handle( "tspotlight0param" ));
	TASSERT(V4PARAM_SPOTLIGHT1 == FindParameterV4Handle( "tspotlight1" ));
	TASSERT(V4PARAM_SPOTLIGHT1COLOUR == FindParameterV4Handle( "tspotlight1col" ));
	TASSERT(V4PARAM_SPOTLIGHT1DIR == FindParameterV4Handle( "tspotlight1dir" ));
	TASSERT(V4PARAM_SPOTLIGHT1PARAMS == FindParameterV4Handle( "tspotlight1param" ));

	TASSERT(M44PARAM_MODELVIEW == FindParameterM44Handle( "tmodelview" ));
	TASSERT(M44PARAM_MODELVIEWPROJ == FindParameterM44Handle( "tmodelviewproj" ));
	TASSERT(M44PARAM_MODELWORLD == FindParameterM44Handle( "tmodelworld" ));
	TASSERT(M44PARAM_PROJ == FindParameterM44Handle( "tproj" ));

	TASSERT(TEXPARAM_CUBEENVMAP == FindParameterTexHandle( "tcubeenvmap" ));
	TASSERT(TEXPARAM_FRAMEBUF == FindParameterTexHandle( "tframebuftex" ));
	TASSERT(TEXPARAM_LIGHTFALLOFF == FindParameterTexHandle( "tlightfalloffmap" ));
	TASSERT(TEXPARAM_PLANARENVMAP == FindParameterTexHandle( "tplanarenvmap" ));
	TASSERT(TEXPARAM_SHADOWTEX == FindParameterTexHandle( "tshadowtex" ));
}

// Folds a negative index from the string table into 0, so a missing name yields a handle that the
// getters accept without a report.
TRenderParamTable::t_Handle TRenderParamTable::FindHandle(const TStringTable& a_rTable, const TCHAR* a_szName)
{
	const TINT iIndex = a_rTable.GetStringID(a_szName);
	return (iIndex < 0) ? 0 : iIndex;
}

TRenderParamTable::t_Handle TRenderParamTable::FindParameterV4Handle(const TCHAR* a_szName) const
{
	return FindHandle(m_oV4Names, a_szName);
}

TRenderParamTable::t_Handle TRenderParamTable::FindParameterM44Handle(const TCHAR* a_szName) const
{
	return FindHandle(m_oMatrixNames, a_szName);
}

TRenderParamTable::t_Handle TRenderParamTable::FindParameterTexHandle(const TCHAR* a_szName) const
{
	return FindHandle(m_oTexNames, a_szName);
}

void TRenderParamTable::SetParameterV4(t_Handle a_Handle, const TVector4& a_rvValue)
{
	TASSERT_SITE(a_Handle > 0 && a_Handle < NUM_V4_PARAMS, "a_Handle > 0 && a_Handle < m_iNumV4Params", "TASSERT");
	// Repeats the asserted condition so that the array stays in bounds even if execution continues
	// past the assertion. With 36 entries, 1 to 35 are written, while 0, 36 and negative handles
	// are dropped.
	if (a_Handle > 0 && a_Handle < NUM_V4_PARAMS)
		m_aV4Values[a_Handle] = a_rvValue;
}

const TVector4* TRenderParamTable::GetParameterV4(t_Handle a_Handle) const
{
	TASSERT_SITE(a_Handle >= 0 && a_Handle < NUM_V4_PARAMS, "a_Handle >= 0 && a_Handle < m_iNumV4Params", "TASSERT");
	// The result points into the table and is never null; a later SetParameterV4 on the same
	// handle changes what the caller sees through it.
	return &m_aV4Values[(a_Handle >= 0 && a_Handle < NUM_V4_PARAMS) ? a_Handle : 0];
}

void TRenderParamTable::SetParameterM44(t_Handle a_Handle, const TMatrix44& a_rMatrix)
{
	TASSERT_SITE(a_Handle >= 0 && a_Handle < NUM_MATRIX_PARAMS, "a_Handle >= 0 && a_Handle < m_iNumMatrixParams",
	             "TASSERT");
	// Entry 0 is writable here, unlike in the vector table, so a matrix set through an unknown
	// name replaces the identity that unknown names read back.
	if (a_Handle >= 0 && a_Handle < NUM_MATRIX_PARAMS)
		m_aMatrixValues[a_Handle] = a_rMatrix;
}

const TMatrix44* TRenderParamTable::GetParameterM44(t_Handle a_Handle) const
{
	TASSERT_SITE(a_Handle >= 0 && a_Handle < NUM_MATRIX_PARAMS, "a_Handle >= 0 && a_Handle < m_iNumMatrixParams",
	             "TASSERT");
	return &m_aMatrixValues[(a_Handle >= 0 && a_Handle < NUM_MATRIX_PARAMS) ? a_Handle : 0];
}

void TRenderParamTable::SetParameterTex(t_Handle a_Handle, TTexture* a_pTexture)
{
	TASSERT_SITE(a_Handle >= 0 && a_Handle < NUM_TEX_PARAMS, "a_Handle >= 0 && a_Handle < m_iNumTexParams", "TASSERT");
	// Stores the bare pointer and takes no ownership, so the texture has to outlive its use
	// through this table. Null is accepted and empties the slot.
	if (a_Handle >= 0 && a_Handle < NUM_TEX_PARAMS)
		m_apTexValues[a_Handle] = a_pTexture;
}

TTexture* TRenderParamTable::GetParameterTex(t_Handle a_Handle) const
{
	TASSERT_SITE(a_Handle >= 0 && a_Handle < NUM_TEX_PARAMS, "a_Handle >= 0 && a_Handle < m_iNumTexParams", "TASSERT");
	return m_apTexValues[(a_Handle >= 0 && a_Handle < NUM_TEX_PARAMS) ? a_Handle : 0];
}

} // namespace Varen
