/*
 * Turns a world material's settings into Direct3D 11 state before its geometry is drawn, and takes
 * back part of that state afterwards. PreRender sets up the texture stages, then culling, then the
 * blend mode's state, then fog; later steps may override earlier ones, so the order matters. Some
 * results go straight to TRenderDX11, others into statics of TWorldShaderHAL that all materials
 * share. A shared cache there records the last textures, blend types, blend mode and fog so that
 * unchanged state can be skipped. PostRender belongs after the draw, because it resets the cached
 * mode where the state has to be built again.
 */
#include "engine/Platform/DX11/TWorldMaterialDX11.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "engine/Render/TRenderContext.h"

using namespace D3D11;

namespace Varen {

TDEFINE_CLASS(TWorldMaterialHAL, TWorldMaterial);

TWorldMaterialHAL::t_SetBlendModeCallback TWorldMaterialHAL::s_pfnSetBlendModeCallback = TNULL;
TWorldMaterialHAL::t_RenderCallback TWorldMaterialHAL::s_pfnPreRenderCallback = TNULL;
TWorldMaterialHAL::t_RenderCallback TWorldMaterialHAL::s_pfnPostRenderCallback = TNULL;

namespace {

typedef TWorldShaderPrograms Programs;
typedef TWorldShaderHAL Shader;

// Vertex constant registers.
enum : TINT
{
	// Each stage's matrix takes four registers, so stage 0 starts at 12 and stage 1 at 16.
	VS_TEXMTX0 = 12,
	VS_TEXMTX_STRIDE = 4,
};

// The single-precision value one step below the nearest float to 200/255.
const TFLOAT WINDOWS2_ALPHA_LIMIT = std::nextafter(200.0f / 255.0f, 0.0f);

// Unpacks alpha from the top byte into w, and red, green and blue into x, y and z. For example,
// 0x80FF0000 gives (1, 0, 0, 0.502).
TVector4 ColourFromARGB(TUINT32 a_uiColour)
{
	return TVector4(TFLOAT((a_uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((a_uiColour >> 8) & 0xFF) / 255.0f,
	                TFLOAT(a_uiColour & 0xFF) / 255.0f, TFLOAT(a_uiColour >> 24) / 255.0f);
}

void SetPixelConstant(TINT a_iRegister, const TVector4& a_rvValue)
{
	TRenderDX11::GetSingleton()->SetPixelShaderConstants(a_iRegister, &a_rvValue, 1);
}

// The stage is not checked here, so callers must keep it within the matrices the vertex programs
// use. Stage 1 fills registers 16 to 19.
void SetTexMatrix(TINT a_iStage, const TMatrix44& a_rMatrix)
{
	TRenderDX11::GetSingleton()->SetVertexShaderConstants(VS_TEXMTX0 + a_iStage * VS_TEXMTX_STRIDE, &a_rMatrix, 4);
}

// Touches no device state: the values wait in a shared static until a draw picks them up. The
// threshold is on the 0..1 scale, not a byte.
void SetAlphaTest(TFLOAT a_fEnable, TFLOAT a_fThreshold)
{
	Shader::s_vAlphaTest.x = a_fEnable;
	Shader::s_vAlphaTest.y = a_fThreshold;
}

void SetBlend(TBOOL a_bEnable, D3D11_BLEND a_eSource, D3D11_BLEND a_eDest)
{
	TRenderDX11::GetSingleton()->SetBlendMode(a_bEnable, D3D11_BLEND_OP_ADD, a_eSource, a_eDest);
}

// The depth test itself stays on in every mode that comes through here; modes differ in comparison
// and depth writes.
void SetDepth(D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite)
{
	TRenderDX11::GetSingleton()->SetZMode(TTRUE, a_eComparison, a_bWrite);
}

// For each blend mode that passes -1 here, PostRender sets the alpha update value back to 0.
void SetAlphaOut(TFLOAT a_fValue, TBOOL a_bAlphaWrites)
{
	TRenderDX11::GetSingleton()->SetAlphaUpdate(a_fValue);
	TRenderDX11::GetSingleton()->SetAlphaWrite(a_bAlphaWrites);
}

} // namespace

// An index of -1 means that the material has no entry in that shader table, since 0 is a usable
// index. Zeroed coordinate modes mean TEXCOORDGEN_STREAM, and the alpha reference of 128 is about
// 0.502 as a threshold.
TWorldMaterialHAL::TWorldMaterialHAL()
    : m_iUserDataIndices{-1, -1, -1}
    , m_afUOffset{}
    , m_afVOffset{}
    , m_pOrderTable(TNULL)
    , m_aMultiPassBlendTypes{0, 1, 1, 1, 1}
    , m_ucAlphaRef(128)
    , m_iUVStream{}
    , m_ucExtra(0)
    , m_aTexCoordGen{}
{
}

// The cast is unchecked, so a material of this class must belong to a TWorldShaderHAL.
TWorldShaderHAL* TWorldMaterialHAL::GetWorldShader() const
{
	return static_cast<TWorldShaderHAL*>(GetShader());
}

TBOOL TWorldMaterialHAL::IsPassValid(TINT a_iPass)
{
	TASSERT(a_iPass >= 0 && a_iPass < s_iMaxPasses);
	return a_iPass >= 0 && a_iPass < s_iMaxPasses;
}

// The mode is set before TMaterial::Create runs, so a blend-mode hook sees the material while it
// is not yet created.
TBOOL TWorldMaterialHAL::Create(TINT a_eBlendMode)
{
	SetBlendMode(a_eBlendMode);
	SetBlendMode(a_eBlendMode);
	return TMaterial::Create();
}

// When the hook answers true, the base class is not called, so a hook that still wants the mode
// stored has to do that itself.
void TWorldMaterialHAL::SetBlendMode(TINT a_eBlendMode)
{
	if (s_pfnSetBlendModeCallback != TNULL && s_pfnSetBlendModeCallback(this, a_eBlendMode))
		return;
	TWorldMaterial::SetBlendMode(a_eBlendMode);
}

void TWorldMaterialHAL::SetBlendModeEx(TINT a_eBlendMode, TUINT8 a_uiExtra)
{
	// Stored first so that a hook run by SetBlendMode can already read it through GetExtra.
	m_ucExtra = a_uiExtra;
	SetBlendMode(a_eBlendMode);
}

// With a_bRegister false only the pointer changes, and an existing registration stays as it is. An
// unchanged table returns at once, whatever a_bRegister says.
void TWorldMaterialHAL::SetOrderTable(TOrderTable* a_pTable, TBOOL a_bRegister)
{
	if (a_pTable == m_pOrderTable)
		return;
	if (a_bRegister)
	{
		// The old registration goes first, so the material is not registered twice. A null table
		// just leaves it unregistered.
		if (GetRegMaterial() != TNULL)
			TOrderTable::DeregisterMaterial(GetRegMaterial());
		if (a_pTable != TNULL)
			TOrderTable::RegisterMaterial(a_pTable, this);
	}
	m_pOrderTable = a_pTable;
}

TBOOL TWorldMaterialHAL::AnyPassProjected() const
{
	for (TINT i = 0; i < s_iMaxPasses; i++)
	{
		if (m_aTexCoordGen[i] == TEXCOORDGEN_PROJECTED)
			return TTRUE;
	}
	return TFALSE;
}

void TWorldMaterialHAL::SetTexCoordGen(TINT a_iPass, TUINT8 a_eMode)
{
	TASSERT(a_iPass < s_iMaxPasses);
	if (a_iPass < 0 || a_iPass >= s_iMaxPasses)
		return;
	m_aTexCoordGen[a_iPass] = a_eMode;
	// Recomputed over all passes, because another may still be projected: with passes 0 and 1
	// projected, switching pass 0 to STREAM must keep the flag.
	SetFlags(FLAGS_PROJECTED, AnyPassProjected());
}

TUINT8 TWorldMaterialHAL::GetTexCoordGen(TINT a_iPass) const
{
	TASSERT(a_iPass < s_iMaxPasses);
	return (a_iPass >= 0 && a_iPass < s_iMaxPasses) ? m_aTexCoordGen[a_iPass] : TUINT8(TEXCOORDGEN_STREAM);
}

void TWorldMaterialHAL::SetUVStream(TINT a_iStage, TUINT8 a_uiStream)
{
	if (IsPassValid(a_iStage))
		m_iUVStream[a_iStage] = a_uiStream;
}

TUINT8 TWorldMaterialHAL::GetUVStream(TINT a_iStage) const
{
	return IsPassValid(a_iStage) ? m_iUVStream[a_iStage] : 0;
}

// The pass index is enforced, but the offset range is only asserted: a value outside it is still
// stored.
void TWorldMaterialHAL::SetTexOffset(TFLOAT a_fUOffset, TFLOAT a_fVOffset, TINT a_Pass)
{
	TASSERT(-1.0f <= a_fUOffset);
	TASSERT(1.0f >= a_fUOffset);
	TASSERT(-1.0f <= a_fVOffset);
	TASSERT(1.0f >= a_fVOffset);
	TASSERT(a_Pass >= 0 && a_Pass < s_iMaxPasses);
	if (a_Pass < 0 || a_Pass >= s_iMaxPasses)
		return;
	m_afUOffset[a_Pass] = a_fUOffset;
	m_afVOffset[a_Pass] = a_fVOffset;
	m_aTexCoordGen[a_Pass] = TEXCOORDGEN_OFFSET;
}

void TWorldMaterialHAL::SetMultiPassBlendType(TINT a_iPass, TINT a_eType)
{
	if (IsPassValid(a_iPass))
		m_aMultiPassBlendTypes[a_iPass] = a_eType;
}

TINT TWorldMaterialHAL::GetMultiPassBlendType(TINT a_iPass) const
{
	return IsPassValid(a_iPass) ? m_aMultiPassBlendTypes[a_iPass] : 0;
}

void TWorldMaterialHAL::SetUserDataIndex(TINT a_iWhich, TINT16 a_iIndex)
{
	TASSERT(a_iWhich >= 0 && a_iWhich < NUM_USERDATA);
	if (a_iWhich >= 0 && a_iWhich < NUM_USERDATA)
		m_iUserDataIndices[a_iWhich] = a_iIndex;
}

// A bad slot reads as -1, the same answer as a slot without an entry.
TINT16 TWorldMaterialHAL::GetUserDataIndex(TINT a_iWhich) const
{
	TASSERT(a_iWhich >= 0 && a_iWhich < NUM_USERDATA);
	return (a_iWhich >= 0 && a_iWhich < NUM_USERDATA) ? m_iUserDataIndices[a_iWhich] : TINT16(-1);
}

// The destroyed hook runs while the material still has its order table and registration, so it can
// inspect both. Deregistering comes before the base class teardown, so that the order table does
// not keep an entry for a destroyed material.
void TWorldMaterialHAL::OnDestroy()
{
	TWorldShader* pShader = TWorldShader::GetSingleton();
	if (pShader != TNULL && pShader->GetMaterialDestroyedCallback() != TNULL)
		pShader->GetMaterialDestroyedCallback()(this);
	if (GetRegMaterial() != TNULL)
		TOrderTable::DeregisterMaterial(GetRegMaterial());
	m_pOrderTable = TNULL;
	TMaterial::OnDestroy();
}

// Picks the coordinate source for one stage and uploads the matrix or colour it needs. The source
// goes into a shared static slot, and a case that leaves early, or TEXCOORDGEN_NONE, keeps
// whatever that slot held.
void TWorldMaterialHAL::ApplyTexCoordGen(TINT a_iStage)
{
	TINT32& rSource = Shader::s_aTexCoordGen[a_iStage];
	const TINT iStream = m_iUVStream[a_iStage];
	// The stage number is added to this base later, so the matrix variants of each UV set must
	// stay consecutive in the enum. Stage 1 on stream 0 selects TEXCOORD_UV0_MTX0 + 1.
	const TINT iStreamBase = iStream == 0 ? Programs::TEXCOORD_UV0_MTX0 : Programs::TEXCOORD_UV1_MTX0;
	switch (m_aTexCoordGen[a_iStage])
	{
	case TEXCOORDGEN_STREAM:
		TASSERT(iStream < 2);
		// The stream number is itself the source value here; a stream above 1 falls back to 0.
		rSource = iStream < 2 ? iStream : 0;
		break;
	case TEXCOORDGEN_OFFSET:
	{
		TINT iIndex = a_iStage;
		TASSERT(iIndex < 2);
		// Offsets work on stages 0 and 1 only; a higher stage uploads no matrix.
		if (iIndex >= 2)
			break;
		SetTexMatrix(a_iStage, Programs::Translation(m_afUOffset[a_iStage], m_afVOffset[a_iStage]));
		rSource = iStreamBase + a_iStage;
		break;
	}
	case TEXCOORDGEN_ENVIRONMENT:
		rSource = Programs::TEXCOORD_ENVIRONMENT;
		break;
	case TEXCOORDGEN_PROJECTED:
	{
		// The texture is not null here, because SetUpStages skips empty stages before calling this
		// method. The addressing has to be clamped, so that the image does not repeat outside the
		// projected area.
		TTexture* pTexture = GetTexture(a_iStage);
		TASSERT(pTexture->GetAddressU() == TTexture::ADDRESS_CLAMP && pTexture->GetAddressV() == TTexture::ADDRESS_CLAMP);
		TASSERT(m_iUserDataIndices[UData_0] > -1);
		rSource = Programs::TEXCOORD_PROJECTED;
		// ApplyBlendType runs after this and its LERPCONST case writes the same register, so the
		// two uses compete for it.
		if (m_iUserDataIndices[UData_0] > -1)
			SetPixelConstant(Programs::PS_KCOLOR1,
			                 ColourFromARGB(GetWorldShader()->GetProjTexture(m_iUserDataIndices[UData_0]).m_uiColour));
		break;
	}
	case TEXCOORDGEN_SCALE:
	{
		TASSERT(m_iUserDataIndices[UData_1] > -1);
		TASSERT(a_iStage < 4 && iStream < 2);
		// All three limits are tested before the table is read, so a missing index never reaches
		// GetTexScale.
		if (m_iUserDataIndices[UData_1] < 0 || a_iStage >= 4 || iStream >= 2)
			break;
		const TWorldShaderHAL::TexScale& rScale = GetWorldShader()->GetTexScale(m_iUserDataIndices[UData_1]);
		// Only the diagonal changes: a scale of (2, 3) takes the coordinates (0.5, 0.25) to (1.0,
		// 0.75).
		TMatrix44 oScale = TMatrix44::IDENTITY;
		oScale.m_f11 = rScale.x;
		oScale.m_f22 = rScale.y;
		oScale.m_f33 = 0.0f;
		SetTexMatrix(a_iStage, oScale);
		rSource = iStreamBase + a_iStage;
		break;
	}
	default:
		break;
	}
}

// Returns how many stages the pass costs, one or two, and uploads its constants when asked. The
// count must come back even when a_bWriteConstants is false, because SetUpStages adds it up for
// every draw.
TINT TWorldMaterialHAL::ApplyBlendType(TINT a_iStage, TBOOL a_bWriteConstants)
{
	const TINT iIndex = a_iStage;
	const TINT iUserIndex = m_iUserDataIndices[UData_2];
	TWorldShaderHAL* pShader = GetWorldShader();
	switch (m_aMultiPassBlendTypes[a_iStage])
	{
	case Programs::MULTIPASSBLENDTYPE_WINDOWS2:
		// The limit lies just under the 200/255 threshold that blend mode 7 gives the alpha test.
		if (a_bWriteConstants)
			SetPixelConstant(Programs::PS_KCOLOR3, TVector4(WINDOWS2_ALPHA_LIMIT, WINDOWS2_ALPHA_LIMIT,
			                                                WINDOWS2_ALPHA_LIMIT, WINDOWS2_ALPHA_LIMIT));
		return 1;
	case Programs::MULTIPASSBLENDTYPE_LERPCOLOUR:
		TASSERT(m_iUserDataIndices[ UData_2 ] > -1);
		// Without a valid index the registers keep their former colours, but the pass still counts
		// as one stage.
		if (a_bWriteConstants && iUserIndex > -1)
		{
			const TWorldShaderHAL::ColourPair& rPair = pShader->GetColours(iUserIndex);
			SetPixelConstant(Programs::PS_TEVREG0, ColourFromARGB(rPair.m_uiColour0));
			SetPixelConstant(Programs::PS_TEVREG1, ColourFromARGB(rPair.m_uiColour1));
		}
		return 1;
	case Programs::MULTIPASSBLENDTYPE_LERPCONST:
		if (a_bWriteConstants)
		{
			SetPixelConstant(Programs::PS_KCOLOR1, Shader::s_vLerpConstColour);
			SetPixelConstant(Programs::PS_TEVREG2, Shader::s_vLerpConstRegister);
		}
		return 1;
	case Programs::MULTIPASSBLENDTYPE_LERPTEX:
		TASSERT(1 == iIndex);
		TASSERT(iUserIndex > -1);
		if (a_bWriteConstants && iUserIndex > -1)
			SetPixelConstant(Programs::PS_KCOLOR3, ColourFromARGB(pShader->GetCrossfade(iUserIndex)));
		// Costs two stages, which is why passes and stages are counted separately.
		return 2;
	case Programs::MULTIPASSBLENDTYPE_LERPTEXLM1:
		TASSERT(Programs::MULTIPASSBLENDTYPE_LERPCOLOUR2 == m_aMultiPassBlendTypes[0]);
		return 1;
	case Programs::MULTIPASSBLENDTYPE_LERPTEXLM2:
		// This type completes the pair begun by LERPTEXLM1 in the pass before it. LERPCOLOUR2,
		// LERPTEXLM1 and LERPTEXLM2 in passes 0 to 2 cost 1 + 1 + 2 = 4 stages.
		TASSERT(iIndex > 1 && Programs::MULTIPASSBLENDTYPE_LERPTEXLM1 == m_aMultiPassBlendTypes[iIndex - 1]);
		TASSERT(iUserIndex > -1);
		if (a_bWriteConstants && iUserIndex > -1)
			SetPixelConstant(Programs::PS_KCOLOR3, ColourFromARGB(pShader->GetCrossfade(iUserIndex)));
		return 2;
	case Programs::MULTIPASSBLENDTYPE_BLEND:
	case Programs::MULTIPASSBLENDTYPE_ADDHALF:
	case Programs::MULTIPASSBLENDTYPE_WINDOWSPROJ:
		// These types are not expected on a material's pass; when asserts are off they count as
		// one plain stage.
		TASSERT(TFALSE);
		return 1;
	default:
		return 1;
	}
}

// Binds the textures and adds up the stages they need. The alpha flag is only ever raised here, so
// the caller must pass it in as false.
TINT TWorldMaterialHAL::SetUpStages(TBOOL& a_rbTextureHasAlpha)
{
	TWorldShaderHAL::StateCache& rCache = TWorldShaderHAL::s_oCache;
	TINT iCurrentTexMap = 0;
	TINT iTevStagesUsed = 0;
	for (TINT iIndex = 0; iIndex < GetNumTextures(); iIndex++)
	{
		TASSERT(iIndex < MAXTEXTURES);
		// The passes hold five stages; a sixth texture has no pass to draw with.
		if (iIndex >= s_iMaxPasses)
			break;
		TTexture* pTexture = GetTexture(iIndex);
		if (pTexture == TNULL)
		{
			TASSERT(TFALSE);
			// A missing texture costs a stage but takes no texture slot: with textures A, null and
			// C, C is selected into slot 1.
			iTevStagesUsed++;
			continue;
		}
		if (rCache.m_apTextures[iIndex] != pTexture)
		{
			pTexture->Select(TUINT32(iCurrentTexMap));
			rCache.m_apTextures[iIndex] = pTexture;
		}
		iCurrentTexMap++;
		if (pTexture->HasAlphaFlag())
			a_rbTextureHasAlpha = TTRUE;
		ApplyTexCoordGen(iIndex);

		// The index belongs to the comparison because several blend types look up their colours by
		// it. Two materials with the same type but indices 2 and 3 need different constants.
		const TINT32 iUData2 = m_iUserDataIndices[UData_2];
		const TBOOL bChanged = rCache.m_aiBlendTypes[iIndex] != m_aMultiPassBlendTypes[iIndex] ||
		                       rCache.m_aiUData2[iIndex] != iUData2;
		iTevStagesUsed += ApplyBlendType(iIndex, bChanged);
		rCache.m_aiBlendTypes[iIndex] = m_aMultiPassBlendTypes[iIndex];
		rCache.m_aiUData2[iIndex] = iUData2;
	}
	return iTevStagesUsed;
}

// Runs on each PreRender before the blend mode's state, so that modes such as 3, 6 and 20 can
// replace the result with no culling.
void TWorldMaterialHAL::ApplyCulling()
{
	D3D11_CULL_MODE eCull;
	switch (GetFlags() & FLAGS_FIELD_MASK)
	{
	case 1: eCull = D3D11_CULL_NONE; break;
	case 4: eCull = D3D11_CULL_BACK; break;
	default: eCull = D3D11_CULL_FRONT; break;
	}
	TRenderDX11::GetSingleton()->SetCullMode(eCull);
}

void TWorldMaterialHAL::PreRender()
{
	// A hook that answers true replaces the whole method, including the updates to the shared
	// cache.
	if (s_pfnPreRenderCallback != TNULL && s_pfnPreRenderCallback(this))
		return;
	// While instancing is on, TWorldMeshHAL::DrawInstance runs PreRender on each item's own
	// material, so the shared instance material sets nothing here.
	if (TWorldShaderHAL::s_bInstancing && (GetFlags() & FLAGS_INSTANCE))
		return;

	TWorldShaderHAL::StateCache& rCache = TWorldShaderHAL::s_oCache;
	// Cleared for each material, because only the water and refraction states set it; a left-over
	// value would change the next plain draw.
	TWorldShaderHAL::s_iExtraPassMode = 0;
	TBOOL bTextureHasAlpha = TFALSE;
	const TINT iStages = SetUpStages(bTextureHasAlpha);
	if (!rCache.m_bPacketDrawn)
		TWorldShaderHAL::s_iLightingMode = 0;
	// Stored before the blend mode is applied, since the water and refraction states overwrite
	// both counts with their own.
	TWorldShaderHAL::s_NumTevStages = iStages;
	rCache.m_iNumTevStages = iStages;
	ApplyCulling();

	const TRenderContext* pContext = TRenderDX11::GetSingleton()->GetCurrentRenderContext();
	TBOOL bFog = pContext != TNULL && pContext->IsFogEnabled();
	// Local copies, because the blend mode may change fog for this material without touching the
	// render context.
	TVector4 vFogColour = pContext != TNULL ? pContext->GetFogColour() : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	if (m_eBlendMode != rCache.m_iBlendMode)
	{
		ApplyBlendModeState(bTextureHasAlpha, bFog, vFogColour);
		rCache.m_iBlendMode = m_eBlendMode;
	}

	const TINT iFog = bFog ? 1 : 0;
	// The fourth component is left out of the comparison because it is replaced by 1 when the
	// colour is stored.
	const TBOOL bColourChanged = vFogColour.x != rCache.m_vFogColour.x || vFogColour.y != rCache.m_vFogColour.y ||
	                             vFogColour.z != rCache.m_vFogColour.z;
	if (iFog != rCache.m_iFog || bColourChanged)
	{
		rCache.m_iFog = iFog;
		rCache.m_vFogColour = vFogColour;
		if (bFog)
		{
			TFLOAT fStart = pContext != TNULL ? pContext->GetFogStart() : 0.0f;
			TFLOAT fEnd = pContext != TNULL ? pContext->GetFogEnd() : 1.0f;
			// The third component is the fog switch: 1 here, 0 in the branch below, which leaves
			// the distances as they were.
			TWorldShaderHAL::s_vFogStartEnd = TVector4(fStart, fEnd, 1.0f, 0.0f);
			TWorldShaderHAL::s_vFogColour = TVector4(vFogColour.x, vFogColour.y, vFogColour.z, 1.0f);
		}
		else
		{
			TWorldShaderHAL::s_vFogStartEnd.z = 0.0f;
		}
	}
}

// Fog is passed by reference so that a mode can override the context's setting before PreRender
// compares it with the cache.
void TWorldMaterialHAL::ApplyBlendModeState(TBOOL a_bTextureHasAlpha, TBOOL& a_rbFog, TVector4& a_rvFogColour)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TWorldShaderHAL* pShader = GetWorldShader();
	// Reads the reference at the time of the call, so a case must assign m_ucAlphaRef before using
	// it. A reference of 64 gives about 0.251.
	const auto Ref = [this]() { return TFLOAT(m_ucAlphaRef) / 255.0f; };
	switch (m_eBlendMode)
	{
	case 0:
	case 13:
	case 25:
		// The thresholds become about 0.502 for mode 0, 0 for mode 13 and 0.004 for mode 25.
		m_ucAlphaRef = m_eBlendMode == 0 ? 128 : (m_eBlendMode == 13 ? 0 : 1);
		if (m_eBlendMode != 0)
			SetAlphaOut(-1.0f, TTRUE);
		SetAlphaTest(1.0f, Ref());
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		if (a_bTextureHasAlpha)
			SetBlend(TFALSE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		break;
	case 1:
	case 24:
		m_ucAlphaRef = 1;
		SetAlphaTest(1.0f, Ref());
		// Depth writes are off so that a see-through surface does not hide what is drawn behind it
		// later.
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TFALSE);
		SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		if (m_eBlendMode == 24)
			SetAlphaOut(-1.0f, TTRUE);
		break;
	case 2:
		TWorldShaderHAL::s_vAlphaTest.y = 0.0f;
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TFALSE);
		break;
	case 3:
		pRender->SetCullMode(D3D11_CULL_NONE);
		m_ucAlphaRef = 1;
		// Adds the source, scaled by its alpha, to what is already there; nothing behind is
		// darkened.
		SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
		break;
	case 4:
		pRender->SetCullMode(D3D11_CULL_NONE);
		m_ucAlphaRef = 1;
		SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
		pRender->SetAlphaWrite(TFALSE);
		SetAlphaTest(1.0f, Ref());
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TFALSE);
		break;
	case 5:
		a_rbFog = TFALSE;
		SetAlphaTest(1.0f, 1.0f / 255.0f);
		SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TFALSE);
		break;
	case 6:
		pRender->SetCullMode(D3D11_CULL_NONE);
		TWorldShaderHAL::s_vAlphaTest.x = 0.0f;
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		SetBlend(TFALSE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		// With colour writes off, the geometry leaves its mark in the depth buffer alone.
		pRender->SetColourWrite(TFALSE);
		break;
	case 7:
		SetAlphaTest(1.0f, 200.0f / 255.0f);
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		break;
	case BLENDMODE_WATER:
		ApplyWaterState(a_rbFog);
		break;
	case BLENDMODE_WATER_REFRACTION:
	case BLENDMODE_HEAT_REFRACTION:
		ApplyRefractionState(a_rbFog);
		break;
	case BLENDMODE_WATER_ADDITIVE:
	case BLENDMODE_HEAT:
		a_rbFog = m_eBlendMode == BLENDMODE_WATER_ADDITIVE;
		// Fog must fade an additive surface towards black, which adds nothing; the scene's fog
		// colour would brighten distant pixels instead.
		if (a_rbFog)
			a_rvFogColour = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
		SetTexMatrix(0, Programs::Translation(pShader->GetWaterOffset1()[0], pShader->GetWaterOffset1()[1]));
		TWorldShaderHAL::s_aTexCoordGen[0] = Programs::TEXCOORD_UV0_MTX0_3X4;
		SetAlphaTest(1.0f, 1.0f / 255.0f);
		// LESS rejects pixels at equal depth, unlike the LESS_EQUAL of the other modes.
		SetDepth(D3D11_COMPARISON_LESS, TFALSE);
		SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
		pRender->SetAlphaUpdate(1.0f);
		break;
	case 11:
		m_ucAlphaRef = 0;
		SetAlphaTest(1.0f, Ref());
		// One and zero factors make the source replace the target even though blending is enabled.
		SetBlend(TTRUE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
		break;
	case 12:
		m_ucAlphaRef = 1;
		SetAlphaTest(1.0f, Ref());
		SetBlend(TFALSE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		SetAlphaOut(-1.0f, TTRUE);
		break;
	case BLENDMODE_DECAL:
		a_rbFog = TFALSE;
		SetBlend(TFALSE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TWorldShaderHAL::s_bDecalDepthWrite);
		// PostRender puts the bias back to (1, 0), so that it does not reach the next material.
		pRender->SetDepthBias(0.0f, 1.0f);
		SetAlphaOut(-1.0f, TTRUE);
		m_ucAlphaRef = 0;
		break;
	case 20:
	case 21:
		m_ucAlphaRef = m_eBlendMode == 20 ? 64 : 1;
		SetAlphaTest(1.0f, Ref());
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		pRender->SetCullMode(D3D11_CULL_NONE);
		// Both modes are additive, but mode 20 adds the colour at full strength while mode 21
		// scales it by alpha.
		SetBlend(TTRUE, m_eBlendMode == 20 ? D3D11_BLEND_ONE : D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
		SetAlphaOut(-1.0f, TTRUE);
		pRender->SetDepthBias(0.0f, 1.0f);
		break;
	default:
		// An installed hook that let the call through is left in charge of the modes not listed
		// here.
		if (s_pfnPreRenderCallback != TNULL)
			break;
		SetAlphaTest(1.0f, 0.0f);
		SetDepth(D3D11_COMPARISON_LESS_EQUAL, TFALSE);
		break;
	}
}

// Sets up water and, if the material takes part in a transition, a second texture with a weight.
// Index UData_0 has three meanings: -1 for no transition, 0 or more for a transition's number, and
// below -1 for a weight stored in the index itself.
void TWorldMaterialHAL::ApplyWaterState(TBOOL& a_rbFog)
{
	TWorldShaderHAL* pShader = GetWorldShader();
	a_rbFog = TTRUE;
	SetTexMatrix(0, Programs::Translation(pShader->GetWaterOffset1()[0], pShader->GetWaterOffset1()[1]));
	TWorldShaderHAL::s_aTexCoordGen[0] = Programs::TEXCOORD_UV0_MTX0_3X4;
	SetAlphaTest(1.0f, 1.0f / 255.0f);
	SetDepth(D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	TRenderDX11::GetSingleton()->SetAlphaUpdate(1.0f);

	const TINT iWaterUData = m_iUserDataIndices[UData_0];
	if (iWaterUData == -1)
		return;
	if (TTexture* pTransition = pShader->GetWaterTransitionTexture())
		pTransition->Select(1);
	TWorldShaderHAL::s_aTexCoordGen[1] = Programs::TEXCOORD_UV0;
	// Replaces the count from SetUpStages in both places, because the transition texture is not
	// one of the material's own.
	TWorldShaderHAL::s_NumTevStages = 2;
	TWorldShaderHAL::s_oCache.m_iNumTevStages = 2;
	TFLOAT f;
	if (iWaterUData < -1)
	{
		// The two sides of a transition get weights that add up to 1. If the first material holds
		// -8192, it gets 1 - 0.25 = 0.75 here, and the material that refers to the transition gets
		// 0.25 below.
		f = 1.0f + TFLOAT(iWaterUData) / 32767.0f;
	}
	else
	{
		const TWorldMaterialHAL* pFirst = pShader->GetTransitionRef(iWaterUData).m_pFirstMat;
		f = pFirst != TNULL ? -TFLOAT(pFirst->m_iUserDataIndices[UData_0]) / 32767.0f : 0.0f;
	}
	SetPixelConstant(Programs::PS_TEVREG2, TVector4(f, f, f, f));
	TWorldShaderHAL::s_iExtraPassMode = 1;
}

// Shared by water and heat refraction, which differ in distortion strength, program mode and alpha
// handling.
void TWorldMaterialHAL::ApplyRefractionState(TBOOL& a_rbFog)
{
	TWorldShaderHAL* pShader = GetWorldShader();
	const TBOOL bHeat = m_eBlendMode == BLENDMODE_HEAT_REFRACTION;
	a_rbFog = TFALSE;
	pShader->GrabScreen(m_eBlendMode);
	// Matrix 0 moves the coordinates of slot 1, not slot 0, because slot 0 takes its source from
	// the position and matrix 1.
	SetTexMatrix(0, Programs::Translation(pShader->GetWaterOffset2()[0], pShader->GetWaterOffset2()[1]));
	TWorldShaderHAL::s_aTexCoordGen[0] = Programs::TEXCOORD_POS_MTX1_3X4;
	TWorldShaderHAL::s_aTexCoordGen[1] = Programs::TEXCOORD_UV0_MTX0_3X4;
	TWorldShaderHAL::s_NumTevStages = 1;
	TWorldShaderHAL::s_oCache.m_iNumTevStages = 1;
	// Heat uses 1/64, about 0.016, against 0.125 for water, so its factor is eight times smaller.
	SetPixelConstant(Programs::PS_INDTEXMTX1, TVector4(0.5f, bHeat ? 1.0f / 64.0f : 1.0f / 8.0f, 0.0f, 0.0f));
	TWorldShaderHAL::s_iExtraPassMode = bHeat ? 3 : 2;
	SetDepth(D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	SetBlend(TTRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	if (bHeat)
	{
		SetAlphaTest(1.0f, 2.0f / 255.0f);
		return;
	}
	m_ucAlphaRef = 0;
	SetAlphaOut(0.0f, TTRUE);
}

void TWorldMaterialHAL::PostRender()
{
	if (s_pfnPostRenderCallback != TNULL && s_pfnPostRenderCallback(this))
		return;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TINT32& rLastMode = TWorldShaderHAL::s_oCache.m_iBlendMode;
	switch (m_eBlendMode)
	{
	case BLENDMODE_WATER_REFRACTION:
	case BLENDMODE_HEAT_REFRACTION:
		// No blend mode is -1, so the next PreRender applies its state again even for the same
		// mode. That is needed because SetUpStages overwrites the stage counts and coordinate
		// sources these modes set.
		rLastMode = -1;
		break;
	case BLENDMODE_WATER:
	case BLENDMODE_WATER_ADDITIVE:
	case 12:
	case 13:
	case BLENDMODE_HEAT:
	case 25:
		pRender->SetAlphaUpdate(0.0f);
		rLastMode = -1;
		break;
	case BLENDMODE_DECAL:
		// Undoes the (0, 1) bias set for decals, as the next case does for modes 20 and 21.
		pRender->SetDepthBias(1.0f, 0.0f);
		pRender->SetAlphaUpdate(0.0f);
		rLastMode = -1;
		break;
	case 20:
	case 21:
		pRender->SetDepthBias(1.0f, 0.0f);
		pRender->SetAlphaUpdate(0.0f);
		pRender->SetAlphaWrite(TTRUE);
		rLastMode = -1;
		break;
	case 24:
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetAlphaUpdate(0.0f);
		break;
	default:
		break;
	}
}

} // namespace Varen
