/*
 * Queues skeleton-driven meshes for drawing and sets up the Direct3D 11 state of their multi-pass
 * materials. Choosing a blend mode files a material in one of its shader's order tables, so the
 * shader has to be set first. A mesh's Render then adds a packet to its own material, or to a fade
 * material borrowed from the shader when the object is partly transparent. PreRender turns the
 * passes into stages and texture maps in the draw state shared through ASkinShaderHAL, then sets
 * culling, depth and blending. PostRender undoes the settings that would leak into later draws.
 */
#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TRenderContext.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"

using namespace D3D11;
using namespace Varen;

TDEFINE_CLASS(ASkinMaterialHAL, ASkinMaterial);
TDEFINE_CLASS(ASkinMeshHAL, ASkinMesh);

namespace {

typedef ASkinShaderPrograms Programs;

enum : TINT
{
	// First constant register of each upload. The texture matrix fills four, 20 to 23, and each
	// pixel shader colour fills one, so nothing else may use these while a skin material draws.
	VS_TEXMTX2 = 20,
	PS_KCOLOR1 = 2,
	PS_KCOLOR3 = 4,
	PS_TEVREG2 = 7,
};

// Alpha references of the blend modes, in 1/255.
constexpr TUINT8 ALPHA_REF_OPAQUE = 128;
// The fade materials' bias (1 - 0.99999) x 2^24: 168 depth units.
constexpr TFLOAT FADE_DEPTH_BIAS = 0.99999f;
// Objects at or below this alpha draw through a fade material, faint ones at or below 0.5.
constexpr TFLOAT FADE_ALPHA = 0.99f;
constexpr TFLOAT FAINT_ALPHA = 0.5f;

TRenderDX11* Renderer()
{
	return TRenderDX11::GetSingleton();
}

void BlendingOff()
{
	Renderer()->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
}

} // namespace

// Null passes through as null. The type is checked by the assert alone, so the caller must already
// know that the material is of this class.
ASkinMaterialHAL* ASkinMaterialHAL::Cast(TMaterial* a_pMaterial)
{
	TASSERT(a_pMaterial == TNULL || a_pMaterial->IsA( &TGetClass( ASkinMaterialHAL ) ));
	return static_cast<ASkinMaterialHAL*>(a_pMaterial);
}

// A fade id of -1 means that no fade is borrowed. The first pass starts in mode 0 and the other
// three in mode 1.
ASkinMaterialHAL::ASkinMaterialHAL()
    : m_afUOffset(), m_afVOffset(), m_pOrderTable(TNULL), m_aiTevModes{0, 1, 1, 1}, m_iNumTevStages(0), m_uiAlphaRef(0),
      m_iFadeID(-1), m_aiTexCoordSources(), m_bDrawable(TTRUE)
{
	SetFlags(SKINFLAG_ZWRITE | SKINFLAG_LIT, TTRUE);
}

// Asserts and also returns the result, so the accessors can ignore a bad pass instead of indexing
// outside their arrays.
TBOOL ASkinMaterialHAL::IsPassValid(TINT a_iPass)
{
	TASSERT(a_iPass >= 0 && a_iPass < MAX_PASSES);
	return a_iPass >= 0 && a_iPass < MAX_PASSES;
}

// Null both when no shader is set and when the shader is of another class, so callers test the
// result before asking for an order table.
ASkinShaderHAL* ASkinMaterialHAL::GetSkinShader() const
{
	TShader* pShader = GetShader();
	return (pShader != TNULL && pShader->IsA(&TGetClass(ASkinShaderHAL))) ? static_cast<ASkinShaderHAL*>(pShader) : TNULL;
}

void ASkinMaterialHAL::OnDestroy()
{
	// The shader's fade records outlive the level's materials.
	if (ASkinShaderHAL* pShader = TObject::DynamicCast<ASkinShaderHAL>(ASkinShader::GetSingleton()))
		pShader->ForgetFadeOwner(this);
	// Leaving the order table comes before the base class's teardown, so that no registration
	// still points at a destroyed material.
	SetOrderTable(TNULL);
	TMaterial::OnDestroy();
}

// Moves the material from one table to another: it is registered in at most one through this path,
// and null just takes it out. Asking for the current table again does nothing.
void ASkinMaterialHAL::SetOrderTable(TOrderTable* a_pTable)
{
	if (a_pTable == m_pOrderTable) return;
	// The registration, not the stored table: a table's pools may be gone with its shader.
	if (GetRegMaterial() != TNULL) TOrderTable::DeregisterMaterial(GetRegMaterial());
	if (a_pTable != TNULL) TOrderTable::RegisterMaterial(a_pTable, this);
	m_pOrderTable = a_pTable;
}

// Picks one of three alpha tables from the flags: 1 for SKINFLAG_ALPHATABLE1, which wins if both
// are set, 2 for SKINFLAG_ALPHATABLE2, otherwise 0. The flags are read at this moment, so they
// must be set before SetBlendMode to have an effect.
void ASkinMaterialHAL::SetAlphaOrderTable()
{
	ASkinShaderHAL* pShader = GetSkinShader();
	if (pShader == TNULL) return;
	const TUINT32 uiFlags = GetFlags();
	const TINT iTable = (uiFlags & SKINFLAG_ALPHATABLE1) ? 1 : ((uiFlags & SKINFLAG_ALPHATABLE2) ? 2 : 0);
	SetOrderTable(pShader->GetAlphaOrderTable(iTable));
}

// Stores the blend mode and files the material in the matching order table. Without a skin shader
// the mode is still stored but no table is chosen.
void ASkinMaterialHAL::SetBlendMode(TINT a_eBlendMode, TINT a_iPass)
{
	TASSERT(0 <= a_eBlendMode && a_eBlendMode < BLENDMODE_NUMOF);
	ASkinShaderHAL* pShader = GetSkinShader();
	// The jelly and stencil modes file every pass, 0 included, in their own tables: the shadow's
	// first pass is a stencil material of pass 0.
	const TBOOL bPassTables = a_eBlendMode == BLENDMODE_JELLY || a_eBlendMode == BLENDMODE_STENCIL;
	if (a_iPass == 0 && !bPassTables) {
		switch (a_eBlendMode) {
		case 0:
		case 13:
		case 25:
			if (pShader != TNULL) SetOrderTable(pShader->GetOpaqueOrderTable());
			break;
		case 1:
		case 17:
		case 24:
			// These modes blend over what is already drawn. ApplyBlendModeState reads the flag
			// later, except in mode 17, which decides on depth writing from the order table.
			SetFlags(SKINFLAG_ZWRITE, TFALSE);
			SetAlphaOrderTable();
			break;
		case 2:
		case 3:
		case 5:
		case 14:
		case 15:
			SetAlphaOrderTable();
			break;
		case 6:
			// Depth-only materials take the default table just when they have none, so a table
			// chosen earlier by the caller is kept.
			if (m_pOrderTable == TNULL && pShader != TNULL) SetOrderTable(pShader->GetDepthOnlyOrderTable());
			break;
		default:
			break;
		}
		ASkinMaterial::SetBlendMode(a_eBlendMode, 0);
		return;
	}
	if (a_eBlendMode == BLENDMODE_JELLY) {
		const TBOOL bValid = 0 <= a_iPass && a_iPass < ASkinShaderHAL::JELLY_ORDER_TABLE_COUNT;
		TASSERT(0 <= a_iPass && a_iPass < ASkinShaderHAL::JELLY_ORDER_TABLE_COUNT);
		// A pass outside the jelly tables leaves both the mode and the table as they were.
		if (!bValid) return;
		if (pShader != TNULL) SetOrderTable(pShader->GetJellyOrderTable(a_iPass));
		ASkinMaterial::SetBlendMode(BLENDMODE_JELLY, a_iPass);
		return;
	}
	if (a_eBlendMode == BLENDMODE_STENCIL) {
		const TBOOL bValid = 0 <= a_iPass && a_iPass < ASkinShaderHAL::STENCIL_ORDER_TABLE_COUNT;
		TASSERT(0 <= a_iPass && a_iPass < ASkinShaderHAL::STENCIL_ORDER_TABLE_COUNT);
		if (!bValid) return;
		if (pShader != TNULL) SetOrderTable(pShader->GetStencilOrderTable(a_iPass));
		ASkinMaterial::SetBlendMode(BLENDMODE_STENCIL, a_iPass);
		return;
	}
	// Other modes with a pass above 0 keep their current order table and are stored as pass 0.
	ASkinMaterial::SetBlendMode(a_eBlendMode, 0);
}

void ASkinMaterialHAL::SetTexCoordGen(TINT a_iPass, TINT32 a_iSource)
{
	TASSERT(a_iPass < MAX_PASSES);
	if (a_iPass < 0 || a_iPass >= MAX_PASSES) return;
	m_aiTexCoordSources[a_iPass] = a_iSource;
	TBOOL bSphereMap = TFALSE;
	TBOOL bRimLight = TFALSE;
	// The flags describe the whole material, so every pass is looked at again. If passes 1 and 2
	// both use a sphere map and pass 1 goes back to the mesh's coordinates, the flag stays on
	// because of pass 2.
	for (TINT32 iSource : m_aiTexCoordSources) {
		bSphereMap |= iSource == TEXCOORD_SPHERE_MAP;
		bRimLight |= iSource == TEXCOORD_RIM_LIGHT;
	}
	SetFlags(SKINFLAG_SPHEREMAP, bSphereMap);
	SetFlags(SKINFLAG_RIMLIGHT, bRimLight);
}

TINT32 ASkinMaterialHAL::GetTexCoordGen(TINT a_iPass) const
{
	TASSERT(a_iPass < MAX_PASSES);
	return (a_iPass >= 0 && a_iPass < MAX_PASSES) ? m_aiTexCoordSources[a_iPass] : TEXCOORD_MESH;
}

void ASkinMaterialHAL::SetSphereMap(TBOOL a_bOn, TINT a_iPass)
{
	SetTexCoordGen(a_iPass, a_bOn ? TEXCOORD_SPHERE_MAP : TEXCOORD_MESH);
}

// Offsets are in texture widths and heights, from -1 to 1. Setting one also switches the pass to
// scrolling coordinates, even for an offset of 0, until SetTexCoordGen picks another source.
void ASkinMaterialHAL::SetUVOffset(TFLOAT a_fUOffset, TFLOAT a_fVOffset, TINT a_iPass)
{
	TASSERT(-1.0f <= a_fUOffset);
	TASSERT(1.0f >= a_fUOffset);
	TASSERT(-1.0f <= a_fVOffset);
	TASSERT(1.0f >= a_fVOffset);
	TASSERT(a_iPass >= 0 && a_iPass < MAX_PASSES);
	if (a_iPass < 0 || a_iPass >= MAX_PASSES) return;
	m_afUOffset[a_iPass] = a_fUOffset;
	m_afVOffset[a_iPass] = a_fVOffset;
	m_aiTexCoordSources[a_iPass] = TEXCOORD_SCROLL;
}

TFLOAT ASkinMaterialHAL::GetUOffset(TINT a_iPass) const
{
	return IsPassValid(a_iPass) ? m_afUOffset[a_iPass] : 0.0f;
}

TFLOAT ASkinMaterialHAL::GetVOffset(TINT a_iPass) const
{
	return IsPassValid(a_iPass) ? m_afVOffset[a_iPass] : 0.0f;
}

void ASkinMaterialHAL::SetTevMode(TINT a_iPass, TINT32 a_iMode)
{
	if (IsPassValid(a_iPass)) m_aiTevModes[a_iPass] = a_iMode;
}

TINT32 ASkinMaterialHAL::GetTevMode(TINT a_iPass) const
{
	return IsPassValid(a_iPass) ? m_aiTevModes[a_iPass] : 0;
}

// Turns a material with a single texture into a two-pass one. The texture count is raised before
// slot 1 is filled, and the blend mode is set for pass 0 so that SetBlendMode also files the
// material in the right table.
void ASkinMaterialHAL::AddSphereMapPass(Varen::TTexture* a_pSphereMap, TINT a_eBlendMode)
{
	TASSERT_SITE(GetTextureNum() == 1, "pSkinMat->GetTextureNum() == 1", "TASSERT");
	SetTextureNum(2);
	SetTevMode(1, TEV_SPHERE_ADD);
	SetTexture(1, a_pSphereMap);
	SetTexCoordGen(1, TEXCOORD_SPHERE_MAP);
	SetBlendMode(a_eBlendMode, 0);
}

Varen::TTexture* ASkinMaterialHAL::FindSphereMap(const TCHAR* a_szName)
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	Varen::TTexture* pMap = pTextures != TNULL ? pTextures->FindTexture(a_szName) : TNULL;
	// Clamped so that coordinates at the rim of the sphere do not filter in texels from the
	// opposite edge.
	if (pMap != TNULL) pMap->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
	return pMap;
}

// The order matters: the stages report whether a texture has alpha, which blend mode 0 needs, and
// the blend state comes after culling because mode 6 overrides the cull mode.
void ASkinMaterialHAL::PreRender()
{
	// The draw state is shared by all skin materials and SetUpStages sets this field just for
	// untextured passes, so the last material's value has to be cleared.
	ASkinShaderHAL::s_oDrawState.m_iExtraPass = Programs::EXTRA_PASS_NONE;
	ASkinShaderHAL* pShader = GetSkinShader();
	// The id is read once: letting go of the first fade may reset this material's own.
	const TINT iFadeID = m_iFadeID;
	if (iFadeID >= 0 && pShader != TNULL) {
		// One id covers a normal and a faint fade, and meshes sharing a material may have used
		// both. Each owner gets -1 back, so its next transparent mesh takes a new id.
		for (TBOOL bFaint : {TFALSE, TTRUE}) {
			ASkinShaderHAL::FakeOpaqueFade* pFade = pShader->GetFakeOpaqueFade(iFadeID, bFaint);
			if (pFade != TNULL && pFade->m_pOwner != TNULL) pFade->m_pOwner->SetFadeID(-1);
		}
	}
	m_iFadeID = -1;
	TBOOL bTextureHasAlpha = TFALSE;
	m_bDrawable = SetUpStages(bTextureHasAlpha);
	ApplyCulling();
	ApplyBlendModeState(bTextureHasAlpha);
}

// Fills the shared draw state pass by pass and returns whether the material fits in one draw. The
// alpha result is only ever raised here, so the caller must start it at false.
TBOOL ASkinMaterialHAL::SetUpStages(TBOOL& a_rbTextureHasAlpha)
{
	ASkinShaderPrograms::DrawState& rState = ASkinShaderHAL::s_oDrawState;
	// Stages and texture maps advance separately. Two textured passes in modes 0 and 1 take stages
	// 0 and 1 and maps 0 and 1, for a count of 2. If the second is instead an untextured
	// MULTIPASSBLENDTYPE_LERPCOLOUR2 pass, it still takes stage 1 but no second map.
	TINT iCurrentTexStage = 0;
	TINT iCurrentTexMap = 0;
	TINT32 iNumTevStages = 0;
	TBOOL bFits = TTRUE;
	const TINT iTextures = GetTextureNum();
	for (TINT iIndex = 0; bFits && iIndex < iTextures; iIndex++) {
		TASSERT(iIndex < MAXTEXTURES);
		// The passes hold four entries and a draw three stages and three texture maps: a
		// material beyond them is not drawn.
		const TINT32 iTevMode = iIndex < MAX_PASSES ? m_aiTevModes[iIndex] : 0;
		TTexture* pTexture = GetTexture(iIndex);
		bFits = iIndex < MAX_PASSES && iCurrentTexStage < Programs::NUM_STAGES &&
		        (pTexture == TNULL || iCurrentTexMap < Programs::NUM_TEXTURE_MAPS);
		TASSERT_MSG(bFits, "a skin material has more passes than a draw holds: it is not drawn");
		if (!bFits) break;
		// An untextured pass uses no texture map. MULTIPASSBLENDTYPE_LERPCOLOUR2 takes up a stage;
		// any other mode asks for the extra colour pass and leaves the stage index alone, which is
		// why it is expected at stage 0.
		if (pTexture == TNULL) {
			iNumTevStages++;
			rState.m_aiColourChannel[iCurrentTexStage] = 0;
			if (iTevMode == MULTIPASSBLENDTYPE_LERPCOLOUR2) {
				iCurrentTexStage++;
			} else {
				TASSERT(iCurrentTexStage == 0);
				rState.m_iExtraPass = Programs::EXTRA_PASS_COLOUR;
			}
			continue;
		}
		if (pTexture->HasAlphaFlag()) a_rbTextureHasAlpha = TTRUE;
		pTexture->Select(TUINT32(iCurrentTexMap));
		TINT32& rGenerator = rState.m_aiGenerator[iCurrentTexMap];
		switch (m_aiTexCoordSources[iIndex]) {
		case TEXCOORD_MESH:
			rGenerator = Programs::GENERATOR_MESH_UV;
			break;
		case TEXCOORD_SCROLL: {
			TASSERT(iIndex < 3 && iCurrentTexMap < 3);
			// The offset is the translation of an otherwise identity matrix, so it is simply added
			// to the coordinates. There is one matrix slot per draw, so a second scrolling pass
			// would replace the first one's offset.
			TMatrix44 oTexMtx2 = TMatrix44::IDENTITY;
			oTexMtx2.SetTranslation(TVector4(m_afUOffset[iIndex], m_afVOffset[iIndex], 0.0f, 1.0f));
			Renderer()->SetVertexShaderConstants(VS_TEXMTX2, &oTexMtx2, 4);
			rGenerator = Programs::GENERATOR_SCROLL;
			break;
		}
		case TEXCOORD_SPHERE_MAP:
			rGenerator = Programs::GENERATOR_SPHERE_MAP;
			break;
		case TEXCOORD_PROJECTED:
			// No material of the game projects a texture; the records it would read are not built.
			TASSERT(TFALSE);
			rGenerator = Programs::GENERATOR_PROJECTED;
			break;
		case TEXCOORD_RIM_LIGHT:
			TASSERT_SITE(GetFlags() & SKINFLAG_RIMLIGHT, "m_Flags & SKINFLAG_RIMLIGHT", "TASSERT");
			rGenerator = Programs::GENERATOR_COLOUR;
			break;
		default:
			break;
		}
		rState.m_aiColourChannel[iCurrentTexStage] = iTevMode == MULTIPASSBLENDTYPE_OVERRIDE_CHAN2 ? 1 : 0;
		rState.m_aiTextureMap[iCurrentTexStage] = iCurrentTexMap;
		// A rim light looks its texture up with the computed colour; the other sources read the
		// coordinate set generated for their own map.
		rState.m_aiCoordInput[iCurrentTexStage] =
		    rGenerator == Programs::GENERATOR_COLOUR ? Programs::COORD_INPUT_COLOUR : iCurrentTexMap;
		TASSERT(iIndex == iCurrentTexStage && iCurrentTexStage < 3 && iCurrentTexMap < 3);
		// Modes that do not count still use up a texture map but leave their stage to be
		// overwritten by the next pass. The assert above expects pass and stage indices to match,
		// so such a pass can only come last.
		TBOOL bCounts = TFALSE;
		switch (iTevMode) {
		case 0:
		case 1:
		case 2:
		case 12:
		case 15:
		case MULTIPASSBLENDTYPE_OVERRIDE_CHAN2:
			bCounts = TTRUE;
			break;
		case 4:
			TASSERT(TFALSE);
			bCounts = TTRUE;
			break;
		// The colours are read from the shader's statics now, so they must hold this draw's values
		// before PreRender runs.
		case MULTIPASSBLENDTYPE_LERPCONST:
			Renderer()->SetPixelShaderConstants(PS_KCOLOR1, &ASkinShaderHAL::s_vKColor1, 1);
			Renderer()->SetPixelShaderConstants(PS_TEVREG2, &ASkinShaderHAL::s_vTevReg2, 1);
			bCounts = TTRUE;
			break;
		case MULTIPASSBLENDTYPE_ADDALPHALERP:
			Renderer()->SetPixelShaderConstants(PS_KCOLOR3, &ASkinShaderHAL::s_vKColor3, 1);
			bCounts = TTRUE;
			break;
		case 3:
		case 16:
			TASSERT(TFALSE);
			break;
		default:
			break;
		}
		if (bCounts) {
			iCurrentTexStage++;
			iNumTevStages++;
		}
		iCurrentTexMap++;
	}
	// A material without textures is drawn like a single untextured pass: one stage and the extra
	// colour pass.
	if (iTextures == 0) {
		iNumTevStages++;
		TASSERT(iCurrentTexStage == 0);
		rState.m_aiColourChannel[0] = 0;
		rState.m_iExtraPass = Programs::EXTRA_PASS_COLOUR;
	}
	// The loop's own test does not catch every excess, as untextured passes can raise the count
	// without moving the stage index. Four of them reach a count of 4 at stage 0, which is over
	// the limit of three.
	bFits = bFits && iNumTevStages <= Programs::NUM_STAGES;
	m_iNumTevStages = iNumTevStages;
	// When the material does not fit, the shared count falls back to 1, while the material's own
	// member keeps the real count.
	ASkinShaderHAL::s_NumTevStages = bFits ? iNumTevStages : 1;
	return bFits;
}

// Front faces are culled by default. Flag 0x1 turns culling off and takes precedence over 0x4,
// which culls back faces instead.
void ASkinMaterialHAL::ApplyCulling() const
{
	const TUINT32 uiFlags = GetFlags();
	D3D11_CULL_MODE eCull = D3D11_CULL_FRONT;
	if (uiFlags & 0x1) eCull = D3D11_CULL_NONE;
	else if (uiFlags & 0x4) eCull = D3D11_CULL_BACK;
	Renderer()->SetCullMode(eCull);
}

// Sets depth, blending and the alpha reference for the current mode. Modes not listed change
// nothing, and some listed ones set only part of the state, so the rest stays as earlier draws
// left it.
void ASkinMaterialHAL::ApplyBlendModeState(TBOOL a_bTextureHasAlpha)
{
	TRenderDX11* pRender = Renderer();
	const TBOOL bZWrite = (GetFlags() & SKINFLAG_ZWRITE) != 0;
	switch (GetBlendMode()) {
	case 0:
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, bZWrite);
		BlendingOff();
		// With an alpha texture just the texels near zero alpha are meant to go, hence a reference
		// of 1 in 255; otherwise it is about one half.
		m_uiAlphaRef = a_bTextureHasAlpha ? 1 : ALPHA_REF_OPAQUE;
		break;
	case 13:
	case 25:
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, bZWrite);
		BlendingOff();
		pRender->SetAlphaUpdate(-1.0f);
		pRender->SetAlphaWrite(TTRUE);
		m_uiAlphaRef = GetBlendMode() == 13 ? 0 : 1;
		break;
	case 1:
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, bZWrite);
		m_uiAlphaRef = 1;
		break;
	case 24:
		pRender->SetAlphaUpdate(-1.0f);
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, bZWrite);
		m_uiAlphaRef = 1;
		break;
	case 17: {
		ASkinShaderHAL* pShader = GetSkinShader();
		// The alpha table tells the two kinds of fade apart: a fade filed in table 0 writes depth,
		// and one in table 1 or 2 does not. SKINFLAG_ZWRITE cannot decide this, since SetBlendMode
		// clears it for mode 17.
		const TBOOL bNearlyOpaque = pShader != TNULL && m_pOrderTable == pShader->GetAlphaOrderTable(0);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, bNearlyOpaque);
		pRender->SetAlphaUpdate(0.0f);
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		pRender->SetDepthBias(FADE_DEPTH_BIAS, 0.0f);
		m_uiAlphaRef = 0;
		break;
	}
	case 3:
	case 14:
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
		m_uiAlphaRef = 1;
		break;
	case 5:
	case 15:
		m_uiAlphaRef = 1;
		break;
	case 6:
		// Replaces the mode ApplyCulling has just set, so both sides of the mesh reach the depth
		// buffer. Colour and alpha writes stay off until PostRender.
		pRender->SetCullMode(D3D11_CULL_NONE);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		BlendingOff();
		pRender->SetColourWrite(TFALSE);
		pRender->SetAlphaWrite(TFALSE);
		m_uiAlphaRef = 1;
		break;
	default:
		break;
	}
}

// Has to follow each PreRender with the blend mode unchanged, as both choose by it. It resets what
// other modes do not set for themselves, such as the depth bias and the colour write mask.
void ASkinMaterialHAL::PostRender()
{
	TRenderDX11* pRender = Renderer();
	switch (GetBlendMode()) {
	case 13:
	case 24:
	case 25:
		pRender->SetAlphaUpdate(0.0f);
		break;
	case 17:
		// By the formula at FADE_DEPTH_BIAS, 1.0 gives (1 - 1) x 2^24 = 0, so no bias is left.
		pRender->SetDepthBias(1.0f, 0.0f);
		pRender->SetAlphaUpdate(0.0f);
		break;
	case 6:
		pRender->SetColourWrite(TTRUE);
		pRender->SetAlphaWrite(TTRUE);
		break;
	default:
		break;
	}
}

// Draws nothing itself: it adds a packet holding the matrices, skeleton, lighting and alpha of the
// current context. Returns false when there is no material, renderer or packet.
TBOOL ASkinMeshHAL::Render()
{
	TMaterial* pMaterial = GetMaterial();
	TRender* pRender = TRender::GetSingleton();
	if (pMaterial == TNULL || pRender == TNULL) return TFALSE;
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	const TFLOAT fAlpha = pContext->GetAlphaBlend();

	TShader* pOwner = GetOwnerShader();
	ASkinShaderHAL* pShader =
	    (pOwner != TNULL && pOwner->IsA(&TGetClass(ASkinShaderHAL))) ? static_cast<ASkinShaderHAL*>(pOwner) : TNULL;
	ASkinMaterialHAL* pSkinMaterial =
	    pMaterial->IsA(&TGetClass(ASkinMaterialHAL)) ? static_cast<ASkinMaterialHAL*>(pMaterial) : TNULL;
	TMaterial* pDrawMaterial = pMaterial;
	// Modes 1, 17 and 24 already blend, so they keep their own material, as does everything once
	// the shader's fades are used up. At alpha 0.7 a mesh takes the normal fade and at 0.5 the
	// faint one.
	if (pShader != TNULL && pSkinMaterial != TNULL && fAlpha <= FADE_ALPHA && pSkinMaterial->GetBlendMode() != 1 &&
	    pSkinMaterial->GetBlendMode() != 17 && pSkinMaterial->GetBlendMode() != 24 &&
	    pShader->GetFadeCounter() < ASkinShaderHAL::MAX_FAKE_OPAQUE_FADES) {
		// An id already held is used again, so several meshes of one material share its fades
		// until PreRender releases them.
		if (pSkinMaterial->GetFadeID() < 0) pSkinMaterial->SetFadeID(TINT16(pShader->TakeFadeID()));
		ASkinShaderHAL::FakeOpaqueFade* pFade =
		    pShader->GetFakeOpaqueFade(pSkinMaterial->GetFadeID(), fAlpha <= FAINT_ALPHA);
		if (pFade != TNULL && pFade->m_pMaterial != TNULL) {
			pFade->m_pMaterial->SetTexture(0, pSkinMaterial->GetTexture(0));
			// The fade material carries the id too, so that its own PreRender can find the owner
			// and release it.
			pFade->m_pMaterial->SetFadeID(pSkinMaterial->GetFadeID());
			pFade->m_pOwner = pSkinMaterial;
			pDrawMaterial = pFade->m_pMaterial;
		}
	}
	TRenderPacket* pPacket = pDrawMaterial->AddRenderPacket(this);
	if (pPacket == TNULL) return TFALSE;

	const TVector4& rvAmbient = pContext->GetAmbientColour();
	pPacket->SetModelViewMatrix(pContext->GetModelViewMatrix());
	pPacket->SetSkeletonInstance(pContext->GetSkeletonInstance());
	pPacket->SetAmbientColour(TVector3(rvAmbient.x, rvAmbient.y, rvAmbient.z));
	pPacket->SetLightColour(pRender->GetLightColourMatrix().AsBasisVector3(0));
	pPacket->SetLightDirection(pRender->GetLightDirectionMatrix().AsBasisVector3(0));
	// Clamping first keeps the conversion to eight bits in range. The product is then cut off, not
	// rounded: 0.5 x 255 = 127.5 becomes 127.
	const TFLOAT fClamped = fAlpha < 0.0f ? 0.0f : (fAlpha > 1.0f ? 1.0f : fAlpha);
	pPacket->SetAlpha(TUINT8(fClamped * 255.0f));
	pPacket->SetLightTexMag(pContext->GetLightTexMag());
	return TTRUE;
}
