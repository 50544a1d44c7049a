/*
 * Draws skinned meshes through Direct3D 11. A flush runs as StartFlush, one Render per packet,
 * then EndFlush: StartFlush sets the common device state, fog, light position and selectors, and
 * Render turns a packet's material, fade and colours into blend state, constants and selectors,
 * binds the matching programs and draws the sub meshes with their bone palettes. The static draw
 * state, stage count, alpha test and fog vectors carry choices from one step to the next, so
 * whatever changes them has to run before BindVariants builds the keys. The class also owns the
 * order tables, the program cache and two sets of fade materials.
 */
#include "game/Platform/DX11/ASkinShader_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Render/Lighting/ALightingData.h"

using namespace D3D11;
using namespace Varen;

TDEFINE_CLASS(ASkinShaderHAL, ASkinShader);

// The starting selectors: mesh coordinates for the three generators, colour channel 0, and stage i
// reading texture i with coordinate set i. StartFlush restores the channels, maps, coordinate
// inputs and lighting to these values.
ASkinShaderPrograms::DrawState ASkinShaderHAL::s_oDrawState = {{0, 0, 0}, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, 0, 0, 0};
// How many of the material's TEV modes enter the pixel key, counted from mode 0.
TINT32 ASkinShaderHAL::s_NumTevStages = 1;
// x above 0 turns the test on and y is the lowest alpha that is kept; at 10 / 255 a pixel with
// alpha 9 / 255 is discarded.
TVector4 ASkinShaderHAL::s_vAlphaTest = TVector4(1.0f, 10.0f / 255.0f, 0.0f, 0.0f);
TVector4 ASkinShaderHAL::s_vFogColour = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
// x and y are the fog's start and end. z is the fog switch on the CPU side: above 0 it selects the
// fog variants and has the fog constants uploaded.
TVector4 ASkinShaderHAL::s_vFogStartEnd = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
// For MULTIPASSBLENDTYPE_LERPCOLOUR2 the ambient colour times these two scales gives the dark and
// the bright end of a blend. With these defaults that runs from black to the full ambient colour.
TVector4 ASkinShaderHAL::s_vTevReg0Scale = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
TVector4 ASkinShaderHAL::s_vTevReg1Scale = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
TVector4 ASkinShaderHAL::s_vKColor1 = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
TVector4 ASkinShaderHAL::s_vTevReg2 = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
TVector4 ASkinShaderHAL::s_vKColor3 = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
// The amount one stencil layer adds to or takes from the target, as a byte: 32 is about 0.125.
TUINT8 ASkinShaderHAL::s_uiStencilIntensity = 32;
const TCHAR* ASkinShaderHAL::ms_szCacheFolder = ASkinShaderHAL::CACHE_FOLDER;

namespace {

typedef ASkinShaderPrograms Programs;

// Register numbers of the constants, in units of four floats. They have to equal the packoffset
// values in the HLSL sources; the compiler can't check that, and a mismatch overwrites other
// constants.
enum : TINT
{
	VS_MATWVP = 0,
	VS_MATWV = 4,
	VS_MATNORM = 8,
	VS_TEXMTX1 = 16,
	VS_FOGSTARTEND = 36,
	VS_BONES = 40,
	VS_BONESNRM = 130,
	PS_ALPHATEST = 0,
	PS_TEVREG0 = 5,
	PS_TEVREG1 = 6,
	PS_CHANMATCOLOR0 = 8,
	PS_CHANMATCOLOR1 = 9,
	PS_CHANAMBCOLOR0 = 10,
	PS_CHANAMBCOLOR1 = 11,
	PS_LIGHT0POS = 12,
	PS_LIGHT0COLOR = 13,
	PS_LIGHT6POS = 14,
	PS_LIGHT6COLOR = 15,
	PS_LIGHT7POS = 16,
	PS_LIGHT7COLOR = 17,
	PS_FOGCOLOR = 22,
};

// Registers of one bone in each palette.
constexpr TINT REGISTERS_PER_BONE = 3;
constexpr TFLOAT OPAQUE_ALPHA_REF = 128.0f / 255.0f;
constexpr TFLOAT SKIN_SHADER_JELLY_DEST_ALPHA = 131.0f / 255.0f;
// The same value as SKIN_SHADER_JELLY_DEST_ALPHA, as a byte for the bit operation in
// SetJellyState. Change both together.
constexpr TUINT32 JELLY_ALPHA_BYTE = 131;
constexpr TFLOAT JELLY_FLAT = 128.0f / 255.0f;
// The light stands this far against its direction: a point light as good as directional.
constexpr TFLOAT FAR_LIGHT_DISTANCE = -1.0e11f;
const TVector4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);

TRenderDX11* SkinShaderRenderer()
{
	return TRenderDX11::GetSingleton();
}

// a x b in the row-vector sense: a acts first.
TMatrix44 SkinShaderProduct(const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	TMatrix44 oResult;
	// Multiply takes its operands the other way round, so they are swapped here to let callers
	// write products in the order in which the matrices act.
	oResult.Multiply(a_rB, a_rA);
	return oResult;
}

void SetPixel(TINT a_iRegister, const TVector4& a_rvValue)
{
	SkinShaderRenderer()->SetPixelShaderConstants(a_iRegister, &a_rvValue, 1);
}

// Both ends of the pass range count, so equal ends ask for a single pass.
TBOOL IsJellyPass(TINT a_eBlendMode, TINT a_iPass, TINT a_iFirst, TINT a_iLast)
{
	return a_eBlendMode == ASkinMaterial::BLENDMODE_JELLY && a_iPass >= a_iFirst && a_iPass <= a_iLast;
}

} // namespace

// The fade slots stay empty until Create fills them, and StartFlush replaces the light position
// before the first packet needs it.
ASkinShaderHAL::ASkinShaderHAL()
    : m_aNearlyOpaqueFades(), m_aFaintFades(), m_uiFadeCounter(0), m_vLightPosition(0.0f, 0.0f, 0.0f, 1.0f)
{
}

// The fade materials belong to the shader and are destroyed here, while the owners are merely
// pointed to and left alone. The null test covers slots that Create never filled.
ASkinShaderHAL::~ASkinShaderHAL()
{
	for (FakeOpaqueFade* pSet : {m_aNearlyOpaqueFades, m_aFaintFades}) {
		for (TINT i = 0; i < MAX_FAKE_OPAQUE_FADES; i++) {
			if (pSet[i].m_pMaterial != TNULL) pSet[i].m_pMaterial->DestroyMaterial();
			pSet[i] = FakeOpaqueFade();
		}
	}
	m_oShaderCache.Destroy();
}

ASkinMaterialHAL* ASkinShaderHAL::MakeFadeMaterial()
{
	// The cast holds because CreateMaterial below makes an ASkinMaterialHAL behind its base class
	// pointer.
	ASkinMaterialHAL* pMaterial = static_cast<ASkinMaterialHAL*>(CreateMaterial(FADE_MATERIAL_NAME));
	// Mode 17 files it in alpha table 0.
	pMaterial->Create(17);
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	pMaterial->SetTexture(0, pTextures != TNULL ? pTextures->GetInvalidTexture() : TNULL);
	pMaterial->SetTextureNum(1);
	return pMaterial;
}

// The order matters: the order tables come first, because the fade materials are filed in them
// while they are made.
TBOOL ASkinShaderHAL::Create()
{
	TASSERT(TFALSE == IsCreated());
	struct TableSpec
	{
		TINT m_iIndex;
		TINT32 m_iPriority;
	};
	// Pairs each table index with its priority. The tables of a group lie next to each other,
	// which the getters rely on when they add a pass or index to TABLE_SKIN, TABLE_ALPHA,
	// TABLE_JELLY or TABLE_STENCIL.
	const TableSpec aTables[NUM_ORDER_TABLES] = {
		{TABLE_OPAQUE, OPAQUE_PRIORITY},
		{TABLE_SKIN, SKIN_PRIORITIES[0]},
		{TABLE_SKIN + 1, SKIN_PRIORITIES[1]},
		{TABLE_SKIN + 2, SKIN_PRIORITIES[2]},
		{TABLE_ALPHA, ALPHA_PRIORITIES[0]},
		{TABLE_ALPHA + 1, ALPHA_PRIORITIES[1]},
		{TABLE_ALPHA + 2, ALPHA_PRIORITIES[2]},
		{TABLE_DEPTH_ONLY, DEPTH_ONLY_PRIORITY},
		{TABLE_JELLY, JELLY_PRIORITIES[0]},
		{TABLE_JELLY + 1, JELLY_PRIORITIES[1]},
		{TABLE_JELLY + 2, JELLY_PRIORITIES[2]},
		{TABLE_JELLY + 3, JELLY_PRIORITIES[3]},
		{TABLE_JELLY + 4, JELLY_PRIORITIES[4]},
		{TABLE_JELLY + 5, JELLY_PRIORITIES[5]},
		{TABLE_STENCIL, STENCIL_PRIORITIES[0]},
		{TABLE_STENCIL + 1, STENCIL_PRIORITIES[1]},
	};
	for (const TableSpec& rTable : aTables) {
		TBOOL bResult = m_aOrderTables[rTable.m_iIndex].Create(this, rTable.m_iPriority, 255);
		TASSERT(bResult);
	}
	Validate();
	TShader::Create();

	for (TINT i = 0; i < MAX_FAKE_OPAQUE_FADES; i++) {
		m_aNearlyOpaqueFades[i] = {MakeFadeMaterial(), TNULL};
		m_aFaintFades[i] = {MakeFadeMaterial(), TNULL};
		// Moves the material from alpha table 0, where its creation put it, to table 1, so faint
		// fades are kept apart from nearly opaque ones.
		m_aFaintFades[i].m_pMaterial->SetOrderTable(GetAlphaOrderTable(1));
	}
	// The callbacks take keys and byte code and no draw state, so a program can be built for a
	// stored key outside a draw.
	m_oShaderCache.Initialise(ms_szCacheFolder, Programs::ms_szVertexSource, Programs::ms_szPixelSource,
	                          &Programs::CompileVertexShader, &Programs::CreateInputLayout,
	                          &Programs::CompilePixelShader);
	return TTRUE;
}

// Neither the fade materials nor the program cache are released here; both last until the
// destructor.
void ASkinShaderHAL::OnDestroy()
{
	TASSERT(TTRUE == IsCreated());
	TShader::OnDestroy();
}

ASkinMaterial* ASkinShaderHAL::CreateMaterial(const TCHAR* a_szName)
{
	TMemoryHeap* pHeap = GetHeap();
	// Uses the shader's own heap when there is one and the default allocation otherwise.
	// CreateMesh does the same.
	ASkinMaterialHAL* pMaterial = pHeap != TNULL ? new (pHeap) ASkinMaterialHAL() : new ASkinMaterialHAL();
	pMaterial->SetShader(this);
	pMaterial->SetName(a_szName);
	return pMaterial;
}

ASkinMesh* ASkinShaderHAL::CreateMesh(const TCHAR*)
{
	TMemoryHeap* pHeap = GetHeap();
	ASkinMeshHAL* pMesh = pHeap != TNULL ? new (pHeap) ASkinMeshHAL() : new ASkinMeshHAL();
	pMesh->SetOwnerShader(this);
	return pMesh;
}

// Pass n lives in the nth jelly table. An invalid pass is reported and gives null, as in the other
// table getters.
TOrderTable* ASkinShaderHAL::GetJellyOrderTable(TINT a_iPass)
{
	const TBOOL bValid = 0 <= a_iPass && a_iPass < JELLY_ORDER_TABLE_COUNT;
	TASSERT_MSG(bValid, "a jelly pass outside the jelly tables");
	return bValid ? &m_aOrderTables[TABLE_JELLY + a_iPass] : TNULL;
}

TOrderTable* ASkinShaderHAL::GetSkinOrderTable(TINT a_iIndex)
{
	const TBOOL bValid = 0 <= a_iIndex && a_iIndex < SKIN_ORDER_TABLE_COUNT;
	TASSERT_MSG(bValid, "a skin table outside the skin tables");
	return bValid ? &m_aOrderTables[TABLE_SKIN + a_iIndex] : TNULL;
}

TOrderTable* ASkinShaderHAL::GetStencilOrderTable(TINT a_iPass)
{
	const TBOOL bValid = 0 <= a_iPass && a_iPass < STENCIL_ORDER_TABLE_COUNT;
	TASSERT_MSG(bValid, "a stencil pass outside the stencil tables");
	return bValid ? &m_aOrderTables[TABLE_STENCIL + a_iPass] : TNULL;
}

TOrderTable* ASkinShaderHAL::GetAlphaOrderTable(TINT a_iIndex)
{
	TASSERT(0 <= a_iIndex);
	TASSERT(ALPHA_ORDER_TABLE_COUNT > a_iIndex);
	return (0 <= a_iIndex && a_iIndex < ALPHA_ORDER_TABLE_COUNT) ? &m_aOrderTables[TABLE_ALPHA + a_iIndex] : TNULL;
}

// Translates a plain number: 3 is the opaque table and 4 to 6 are alpha tables 0 to 2, so 5 gives
// alpha table 1. Other numbers give null without a report, so the caller has to test the result.
TOrderTable* ASkinShaderHAL::GetOrderTableByIndex(TINT a_iIndex)
{
	if (a_iIndex == 3) return GetOpaqueOrderTable();
	if (a_iIndex >= 4 && a_iIndex <= 6) return GetAlphaOrderTable(a_iIndex - 4);
	return TNULL;
}

// An ID of -1 means that a material has no fade. It is reported here and gives null, so test the
// ID before the call.
ASkinShaderHAL::FakeOpaqueFade* ASkinShaderHAL::GetFakeOpaqueFade(TINT a_iID, TBOOL a_bFaint)
{
	const TBOOL bValid = -1 < a_iID && a_iID < MAX_FAKE_OPAQUE_FADES;
	TASSERT(-1 < a_iID && a_iID < MAX_FAKE_OPAQUE_FADES);
	if (!bValid) return TNULL;
	return a_bFaint ? &m_aFaintFades[a_iID] : &m_aNearlyOpaqueFades[a_iID];
}

// Has to run before an owner is deleted: ResetFakeOpaqueFades calls into the owners it still finds
// and would otherwise use a dead pointer. The slot keeps its fade material.
void ASkinShaderHAL::ForgetFadeOwner(const ASkinMaterialHAL* a_pMaterial)
{
	for (FakeOpaqueFade* pSet : {m_aNearlyOpaqueFades, m_aFaintFades}) {
		for (TINT i = 0; i < MAX_FAKE_OPAQUE_FADES; i++)
			if (pSet[i].m_pOwner == a_pMaterial) pSet[i].m_pOwner = TNULL;
	}
}

// Cuts the link between slots and owners on both sides: the owner gets fade ID -1 and the slot
// loses its owner, so neither finds the other afterwards. The slots' materials stay for reuse and
// go back to the placeholder texture.
void ASkinShaderHAL::ResetFakeOpaqueFades()
{
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	TTexture* pInvalid = pTextures != TNULL ? pTextures->GetInvalidTexture() : TNULL;
	for (FakeOpaqueFade* pSet : {m_aNearlyOpaqueFades, m_aFaintFades}) {
		for (TINT i = 0; i < MAX_FAKE_OPAQUE_FADES; i++) {
			FakeOpaqueFade& rFade = pSet[i];
			if (rFade.m_pMaterial != TNULL) {
				rFade.m_pMaterial->SetTexture(0, pInvalid);
				rFade.m_pMaterial->SetFadeID(-1);
			}
			if (rFade.m_pOwner != TNULL) rFade.m_pOwner->SetFadeID(-1);
			rFade.m_pOwner = TNULL;
		}
	}
}

// Render changes parts of this state for single packets, so each flush starts by setting the whole
// baseline again.
void ASkinShaderHAL::StartFlush()
{
	TRenderDX11* pRender = SkinShaderRenderer();
	pRender->SetAlphaUpdate(0.0f);
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaWrite(TTRUE);
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	SetPixel(PS_CHANMATCOLOR0, WHITE);

	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	// Without fog the vectors are left alone; z is still 0 from EndFlush, so the variants without
	// fog are chosen.
	if (pContext->IsFogEnabled()) {
		const TVector4& rvFog = pContext->GetFogColour();
		s_vFogColour = TVector4(rvFog.x, rvFog.y, rvFog.z, 1.0f);
		s_vFogStartEnd = TVector4(pContext->GetFogStart(), pContext->GetFogEnd(), 1.0f, 0.0f);
	}
	// The level's light direction; without a light record, row 0 of the renderer's matrix.
	TVector3 vDirection = pRender->GetLightDirectionMatrix().AsBasisVector3(0);
	const ALightingData* pLighting = ALightingData::GetSingleton();
	if (const ALightingData::Light* pLight = pLighting != TNULL ? pLighting->GetCurrent() : TNULL)
		vDirection = TVector3(pLight->vLightDirection.x, pLight->vLightDirection.y, pLight->vLightDirection.z);
	// The negative distance puts the point opposite to the way the light travels: for a direction
	// of (0, -1, 0) it lies at (0, 1e11, 0). At that range a vertex position hardly changes the
	// direction the shader computes.
	const TVector4 vFarPoint(vDirection.x * FAR_LIGHT_DISTANCE, vDirection.y * FAR_LIGHT_DISTANCE,
	                         vDirection.z * FAR_LIGHT_DISTANCE, 1.0f);
	// The shader lights in view space, so the position is transformed once here and used for the
	// packets of the flush.
	TMatrix44::TransformVector(m_vLightPosition, pContext->GetWorldViewMatrix(), vFarPoint);

	for (TINT i = 0; i < ASkinShaderPrograms::NUM_STAGES; i++) {
		s_oDrawState.m_aiColourChannel[i] = 0;
		s_oDrawState.m_aiTextureMap[i] = i;
		s_oDrawState.m_aiCoordInput[i] = i;
	}
	s_oDrawState.m_iLighting0 = Programs::LIGHTING_MATERIAL;
	s_oDrawState.m_iLighting1 = Programs::LIGHTING_MATERIAL;
}

void ASkinShaderHAL::EndFlush()
{
	TRenderDX11* pRender = SkinShaderRenderer();
	// Turns fog off until the next StartFlush finds it enabled.
	s_vFogStartEnd.z = 0.0f;
	s_NumTevStages = 1;
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	// Puts back the default threshold, which SetAlphaTest and the stencil and jelly passes change
	// per packet.
	s_vAlphaTest = TVector4(1.0f, 10.0f / 255.0f, 0.0f, 0.0f);
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaWrite(TTRUE);
	m_uiFadeCounter = 0;
}

// Draws one packet. The steps depend on each other: lighting, alpha test and pass state fill the
// constants and selectors, then BindVariants reads the selectors, and the geometry follows when
// both programs are there.
void ASkinShaderHAL::Render(TRenderPacket* a_pRenderPacket)
{
	TMaterial* pPacketMaterial = a_pRenderPacket->GetMaterial();
	TMesh* pPacketMesh = a_pRenderPacket->GetMesh();
	TASSERT(pPacketMaterial == TNULL || pPacketMaterial->IsA( &TGetClass( ASkinMaterialHAL ) ));
	TASSERT(a_pRenderPacket->GetMesh()->IsA( &TGetClass( ASkinMeshHAL ) ));
	if (pPacketMaterial == TNULL || !pPacketMaterial->IsA(&TGetClass(ASkinMaterialHAL)) ||
	    !pPacketMesh->IsA(&TGetClass(ASkinMeshHAL)))
		return;
	ASkinMaterialHAL* pMaterial = static_cast<ASkinMaterialHAL*>(pPacketMaterial);
	ASkinMesh* pMesh = static_cast<ASkinMesh*>(pPacketMesh);
	TSkeletonInstance* pSkeleton = a_pRenderPacket->GetSkeletonInstance();
	// Every skin packet carries the skeleton its palettes come from.
	TASSERT_MSG(pSkeleton != TNULL, "a skin packet without a skeleton instance is not drawn");
	if (pSkeleton == TNULL || !pMaterial->IsDrawable()) return;

	const TINT iFade = a_pRenderPacket->GetAlpha();
	const TFLOAT fAlpha = TFLOAT(iFade) / 255.0f;
	const TVector3& rvAmbient = a_pRenderPacket->GetAmbientColour();
	const TVector3& rvLight = a_pRenderPacket->GetLightColour();
	// Passed on by reference, because SetLighting may replace both colours; SetJellyState later
	// reads the ambient colour in its final form.
	TVector4 vAmbient(rvAmbient.x, rvAmbient.y, rvAmbient.z, 1.0f);
	TVector4 vLightColour(rvLight.x, rvLight.y, rvLight.z, 1.0f);
	SetLighting(pMaterial, fAlpha, vAmbient, vLightColour, a_pRenderPacket->GetLightTexMag());

	TRenderDX11* pRender = SkinShaderRenderer();
	const TINT eBlendMode = pMaterial->GetBlendMode();
	const TINT iPass = pMaterial->GetPass();
	// Blend mode 0 counts as opaque, and so do jelly passes 0, 4 and 5; other materials are tested
	// against their own alpha reference.
	SetAlphaTest(pMaterial, iFade, eBlendMode == 0 || IsJellyPass(eBlendMode, iPass, 0, 0) ||
	                                   IsJellyPass(eBlendMode, iPass, 4, 5));
	if (IsJellyPass(eBlendMode, iPass, 0, 0)) {
		TASSERT(TFALSE);
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetColourWrite(TTRUE);
		pRender->SetAlphaUpdate(SKIN_SHADER_JELLY_DEST_ALPHA);
	} else if (IsJellyPass(eBlendMode, iPass, 4, 4)) {
		TASSERT(TFALSE);
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetColourWrite(TFALSE);
		pRender->SetAlphaUpdate(-1.0f);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ONE);
		vAmbient = TVector4(1.0f, 1.0f, 1.0f, vAmbient.w);
		SetPixel(PS_CHANAMBCOLOR0, TVector4(1.0f, 1.0f, 1.0f, fAlpha));
	} else if (IsJellyPass(eBlendMode, iPass, 5, 5)) {
		TASSERT(TFALSE);
		pRender->SetColourWrite(TTRUE);
		pRender->SetAlphaWrite(TFALSE);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_DEST_ALPHA);
	}
	// Comes after SetAlphaTest, which turns the test on; the stencil and jelly states have to turn
	// it off again for their constant colours.
	if (eBlendMode == ASkinMaterial::BLENDMODE_STENCIL) SetStencilState(pMaterial);
	const TBOOL bJellyVolume = IsJellyPass(eBlendMode, iPass, 1, 3);
	if (bJellyVolume) SetJellyState(pMaterial, vAmbient);
	else if (pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_RIMLIGHT) {
		// Channel 0 becomes the lookup value for the rim texture and channel 1 the real lighting,
		// matching the constants SetLighting wrote for this flag.
		s_oDrawState.m_iLighting0 = Programs::LIGHTING_RIM;
		s_oDrawState.m_iLighting1 = Programs::LIGHTING_LIGHT0;
	} else {
		s_oDrawState.m_iLighting0 =
		    (pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_LIT) ? Programs::LIGHTING_LIGHT0 : Programs::LIGHTING_MATERIAL;
	}

	// Without both programs the packet is skipped before its matrices are set.
	if (!BindVariants(pMaterial)) return;
	pRender->SetPixelShaderConstants(PS_ALPHATEST, &s_vAlphaTest, 1);
	// The same test as in BindVariants, so the constants are uploaded exactly when the bound
	// programs read them.
	if (s_vFogStartEnd.z > 0.0f) {
		pRender->SetVertexShaderConstants(VS_FOGSTARTEND, &s_vFogStartEnd, 1);
		SetPixel(PS_FOGCOLOR, s_vFogColour);
	}
	SetMatrices(a_pRenderPacket->GetModelViewMatrix(), (pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_SPHEREMAP) != 0);
	DrawSubMeshes(pMesh, pSkeleton);
}

// Fills the light and material registers for the lighting fragments. The fade goes into the alpha
// of an ambient colour, since LightingMatAmbRegL0AlphaNoLight hands ambient alpha times material
// alpha on to the TEV passes.
void ASkinShaderHAL::SetLighting(const ASkinMaterialHAL* a_pMaterial, TFLOAT a_fAlpha, TVector4& a_rvAmbient,
                                 TVector4& a_rvLightColour, TFLOAT a_fLightTexMag)
{
	if (a_pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_RIMLIGHT) {
		// Red measures how far the normal faces the light and green how far it faces the eye, over
		// a black ambient. A normal pointing at the viewer gives green 1 and one on the silhouette
		// 0, so red and green can serve as texture coordinates.
		SetPixel(PS_LIGHT6COLOR, TVector4(1.0f, 0.0f, 0.0f, 1.0f));
		SetPixel(PS_LIGHT6POS, m_vLightPosition);
		SetPixel(PS_LIGHT7COLOR, TVector4(0.0f, 1.0f, 0.0f, 1.0f));
		// The eye.
		SetPixel(PS_LIGHT7POS, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		SetPixel(PS_CHANAMBCOLOR0, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		SetPixel(PS_CHANMATCOLOR0, WHITE);
		SetPixel(PS_LIGHT0COLOR, a_rvLightColour);
		SetPixel(PS_LIGHT0POS, m_vLightPosition);
		SetPixel(PS_CHANAMBCOLOR1, TVector4(a_rvAmbient.x, a_rvAmbient.y, a_rvAmbient.z, a_fAlpha));
		SetPixel(PS_CHANMATCOLOR1, WHITE);
		return;
	}
	if (a_pMaterial->GetTevMode(0) == ASkinMaterialHAL::MULTIPASSBLENDTYPE_LERPCOLOUR2) {
		// Both registers have to be computed before the ambient colour is replaced below.
		SetPixel(PS_TEVREG0, TVector4(a_rvAmbient.x * s_vTevReg0Scale.x, a_rvAmbient.y * s_vTevReg0Scale.y,
		                              a_rvAmbient.z * s_vTevReg0Scale.z, 1.0f));
		SetPixel(PS_TEVREG1, TVector4(a_rvAmbient.x * s_vTevReg1Scale.x, a_rvAmbient.y * s_vTevReg1Scale.y,
		                              a_rvAmbient.z * s_vTevReg1Scale.z, 1.0f));
		// The lit colour now acts as a blend weight. With a magnitude of 0.5 and a lit material it
		// runs from 0.5 facing away from the light to 1 facing it, which with the default scales
		// means half to full ambient colour.
		a_rvAmbient = TVector4(a_fLightTexMag, a_fLightTexMag, a_fLightTexMag, 1.0f);
		a_rvLightColour = a_rvAmbient;
	}
	SetPixel(PS_LIGHT0COLOR, a_rvLightColour);
	SetPixel(PS_LIGHT0POS, m_vLightPosition);
	SetPixel(PS_CHANAMBCOLOR0, TVector4(a_rvAmbient.x, a_rvAmbient.y, a_rvAmbient.z, a_fAlpha));
}

// Sets the alpha below which pixels are discarded. A fading opaque material uses half its fade: at
// 100 the limit is 50 / 255, so the same texels are cut as at full opacity, those with a texture
// alpha under about one half.
void ASkinShaderHAL::SetAlphaTest(const ASkinMaterialHAL* a_pMaterial, TINT a_iAlpha, TBOOL a_bOpaqueTest)
{
	s_vAlphaTest.x = 1.0f;
	if (!a_bOpaqueTest) {
		s_vAlphaTest.y = TFLOAT(a_pMaterial->GetAlphaRef()) / 255.0f;
	} else if (a_iAlpha < 254) {
		s_vAlphaTest.y = TFLOAT(a_iAlpha) * 0.5f / 255.0f;
	} else {
		s_vAlphaTest.y = OPAQUE_ALPHA_REF;
		// At 254 and 255 the material is as good as solid, so blending is turned off; the other
		// two cases keep the blend state already set.
		SkinShaderRenderer()->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	}
}

// Counts layers with a constant colour. Pass 0 adds c for the front faces and pass 1 takes it away
// for the back faces, both where they pass the depth test. Where the scene hides just the back
// face, 32 remains; where both faces are visible the two cancel out.
void ASkinShaderHAL::SetStencilState(const ASkinMaterialHAL* a_pMaterial)
{
	TRenderDX11* pRender = SkinShaderRenderer();
	const TINT iPass = a_pMaterial->GetPass();
	TASSERT_SITE(GetStencilOrderTable(iPass) == a_pMaterial->GetOrderTable(),
	             "GetStencilOrderTable( pMaterial->GetPass() ) == pMaterial->GetOrderTable()", "TASSERT");
	// Fog would mix its colour into the constant, and the two passes would no longer cancel.
	s_vFogStartEnd.z = 0.0f;
	const TFLOAT c = TFLOAT(s_uiStencilIntensity) / 255.0f;
	// Depth is tested but not written, so that the faces of the volume don't hide one another.
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	if (iPass == 0) {
		pRender->SetCullMode(D3D11_CULL_BACK);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
	} else {
		TASSERT(1 == iPass);
		pRender->SetCullMode(D3D11_CULL_FRONT);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
	}
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaWrite(TFALSE);
	// The constant below has alpha 0, so an active test with a limit above 0 would discard every
	// pixel.
	s_vAlphaTest.x = 0.0f;
	s_NumTevStages = 1;
	s_oDrawState.m_iLighting0 = Programs::LIGHTING_VERTEX;
	SetPixel(PS_TEVREG0, TVector4(c, c, c, 0.0f));
	// Outputs register 0 as it is, so neither texture nor lighting can alter the count.
	s_oDrawState.m_iExtraPass = Programs::EXTRA_PASS_JELLY;
}

// Jelly passes 1 to 3 write no colour, just alpha. Passes 1 and 2 mark the pixels where the scene
// lies inside the volume, and pass 3 draws the visible surface with a value made from the ambient
// colour.
void ASkinShaderHAL::SetJellyState(const ASkinMaterialHAL* a_pMaterial, const TVector4& a_rvAmbient)
{
	TRenderDX11* pRender = SkinShaderRenderer();
	const TINT iPass = a_pMaterial->GetPass();
	s_vFogStartEnd.z = 0.0f;
	TASSERT_SITE(a_pMaterial->GetOrderTable() == GetJellyOrderTable(iPass),
	             "pMaterial->GetOrderTable() == GetJellyOrderTable( iPass )", "TASSERT");
	s_vAlphaTest.x = 0.0f;
	pRender->SetAlphaUpdate(-1.0f);
	pRender->SetAlphaWrite(TTRUE);
	pRender->SetColourWrite(TFALSE);
	s_NumTevStages = 1;
	s_oDrawState.m_iLighting0 = Programs::LIGHTING_VERTEX;
	s_oDrawState.m_iExtraPass = Programs::EXTRA_PASS_JELLY;
	if (iPass == 3) {
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		TFLOAT afRegister[4];
		for (TINT i = 0; i < 3; i++) {
			const TFLOAT fByte = (&a_rvAmbient.x)[i] * 255.0f;
			// Clamped first, because converting a negative or too large float to an unsigned
			// integer is undefined.
			const TUINT32 uiByte = fByte <= 0.0f ? 0 : (fByte >= 255.0f ? 255 : TUINT32(fByte));
			// Halves the byte and sets the bits of 131, so the result lies between 131 and 255. An
			// ambient of 0.5 gives 127, then 63, then 63 | 131 = 191, or about 0.75.
			afRegister[i] = TFLOAT((uiByte >> 1) | JELLY_ALPHA_BYTE) / 255.0f;
		}
		afRegister[3] = SKIN_SHADER_JELLY_DEST_ALPHA;
		SetPixel(PS_TEVREG0, TVector4(afRegister[0], afRegister[1], afRegister[2], afRegister[3]));
		return;
	}
	// Draws where the face lies behind the scene. Pass 1 adds 128 for hidden back faces and pass 2
	// subtracts it for hidden front faces, so 128 remains where the scene stands between them and
	// 0 where both are hidden.
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_GREATER, TFALSE);
	if (iPass == 1) {
		pRender->SetCullMode(D3D11_CULL_FRONT);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
	} else {
		pRender->SetCullMode(D3D11_CULL_BACK);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
	}
	SetPixel(PS_TEVREG0, TVector4(JELLY_FLAT, JELLY_FLAT, JELLY_FLAT, JELLY_FLAT));
}

// Finds or builds the two programs for the current selectors and binds them. A cache miss compiles
// the variant during the draw and adds it to the cache. TFALSE means that the packet can't be
// drawn.
TBOOL ASkinShaderHAL::BindVariants(const ASkinMaterialHAL* a_pMaterial)
{
	TRenderDX11* pRender = SkinShaderRenderer();
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	const TBOOL bFog = s_vFogStartEnd.z > 0.0f;

	const TShaderCache::VertexKey oVertexKey = Programs::MakeVertexKey(s_oDrawState, bFog);
	ID3D11VertexShader* pVertexShader = TNULL;
	ID3D11InputLayout* pInputLayout = TNULL;
	if (!m_oShaderCache.FindVertexShader(oVertexKey, &pVertexShader, &pInputLayout) &&
	    m_setFailedVertexKeys.count(oVertexKey) == 0) {
		ID3DBlob* pCode = Programs::CompileVertexShader(oVertexKey);
		if (pCode != TNULL) {
			pRender->CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pVertexShader);
			pInputLayout = Programs::CreateInputLayout(oVertexKey, pCode);
			if (pVertexShader != TNULL && pInputLayout != TNULL)
				m_oShaderCache.AddVertexShader(oVertexKey, pVertexShader, pInputLayout, pCode->GetBufferPointer(),
				                               TUINT32(pCode->GetBufferSize()));
			// Released last, since creating the shader and the layout and adding them to the cache
			// read the blob's bytes.
			pCode->Release();
		}
		// Shader and layout are useful only as a pair. If one is missing, the other is released
		// too and the key is remembered as failed.
		if (pVertexShader == TNULL || pInputLayout == TNULL) {
			TRenderDX11::ReleaseAndClear(pVertexShader);
			TRenderDX11::ReleaseAndClear(pInputLayout);
			m_setFailedVertexKeys.insert(oVertexKey);
		}
	}
	TASSERT(pInputLayout);
	TASSERT(pVertexShader);
	if (pInputLayout == TNULL || pVertexShader == TNULL) return TFALSE;

	// The pixel program's main runs three passes, numbered 0 to 2.
	TASSERT(s_NumTevStages < 4);
	const TShaderCache::PixelKey oPixelKey =
	    Programs::MakePixelKey(s_oDrawState, s_NumTevStages, a_pMaterial->GetTevModes(), bFog);
	ID3D11PixelShader* pPixelShader = TNULL;
	if (!m_oShaderCache.FindPixelShader(oPixelKey, &pPixelShader) && m_setFailedPixelKeys.count(oPixelKey) == 0) {
		ID3DBlob* pCode = Programs::CompilePixelShader(oPixelKey);
		if (pCode != TNULL) {
			pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pPixelShader);
			if (pPixelShader != TNULL)
				m_oShaderCache.AddPixelShader(oPixelKey, pPixelShader, pCode->GetBufferPointer(),
				                              TUINT32(pCode->GetBufferSize()));
			pCode->Release();
		}
		if (pPixelShader == TNULL) m_setFailedPixelKeys.insert(oPixelKey);
	}
	TASSERT(pPixelShader);
	if (pPixelShader == TNULL) return TFALSE;

	// Bound only once both programs exist, so a failed variant leaves the previous binding
	// untouched.
	pContext->IASetInputLayout(pInputLayout);
	pContext->VSSetShader(pVertexShader, TNULL, 0);
	pContext->PSSetShader(pPixelShader, TNULL, 0);
	return TTRUE;
}

// Uploads the packet's transforms. Normals take the inverse transpose of the model-view matrix,
// which keeps them perpendicular to the surface under uneven scaling; a matrix without an inverse
// falls back to identity.
void ASkinShaderHAL::SetMatrices(const TMatrix44& a_rModelView, TBOOL a_bSphereMap)
{
	TRenderDX11* pRender = SkinShaderRenderer();
	TMatrix44 oInverse;
	TBOOL bRes = oInverse.Invert(a_rModelView);
	TASSERT(bRes);
	if (!bRes) oInverse = TMatrix44::IDENTITY;
	TMatrix44 oNormal;
	oNormal.Transpose(oInverse);

	if (a_bSphereMap) {
		TMatrix44 oN = oNormal;
		// Transposing moved the translation of the inverse into this column; it has to go, as a
		// normal has a direction and no place.
		oN.m_f14 = 0.0f;
		oN.m_f24 = 0.0f;
		oN.m_f34 = 0.0f;
		oN.m_f44 = 1.0f;
		const TFLOAT fScaleX = a_rModelView.AsBasisVector3(0).Magnitude();
		const TFLOAT fScaleY = a_rModelView.AsBasisVector3(1).Magnitude();
		TMatrix44 oScale = TMatrix44::IDENTITY;
		// Maps the view-space normal from -1..1 to texture space: x = 1 gives u = 1, y = 1 gives v
		// = 0, and a normal facing straight along z gives the centre (0.5, 0.5). The row lengths
		// undo the scale in the normal matrix: a scale of 2 leaves it at one half, and 0.5 x 2 =
		// 1.
		oScale.m_f11 = 0.5f * fScaleX;
		oScale.m_f22 = -0.5f * fScaleY;
		oScale.m_f33 = 0.0f;
		TMatrix44 oTranslation = TMatrix44::IDENTITY;
		oTranslation.SetTranslation(TVector4(0.5f, 0.5f, 1.0f, 1.0f));
		const TMatrix44 oTexMtx1 = SkinShaderProduct(SkinShaderProduct(oN, oScale), oTranslation);
		pRender->SetVertexShaderConstants(VS_TEXMTX1, &oTexMtx1, 4);
	}

	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	const TMatrix44 oWVP = SkinShaderProduct(a_rModelView, pContext->GetProjectionMatrix());
	pRender->SetVertexShaderConstants(VS_MATWVP, &oWVP, 4);
	pRender->SetVertexShaderConstants(VS_MATWV, &a_rModelView, 4);
	// Three registers, because the shader declares this matrix as float3x3 and the next constant
	// follows its own offset.
	pRender->SetVertexShaderConstants(VS_MATNORM, &oNormal, 3);
}

// Draws the sub meshes one by one, each with its own palette. Palette slot b holds the skeleton
// bone GetRemappedMatrix(b); slot 2 fills c46 to c48 for positions and c136 to c138 for normals,
// and vertices name it with the index byte 6.
void ASkinShaderHAL::DrawSubMeshes(ASkinMesh* a_pMesh, TSkeletonInstance* a_pSkeleton)
{
	TRenderDX11* pRender = SkinShaderRenderer();
	const TMatrix44* pBones = a_pSkeleton->GetBoneMatrices();
	// Without a skeleton the count is 0, so a sub mesh that names bones is skipped.
	const TINT iBoneCount = a_pSkeleton->GetSkeleton() != TNULL ? a_pSkeleton->GetSkeleton()->GetBoneCount() : 0;
	ID3D11Buffer* pVertexBuffer = a_pMesh->GetVertexBuffer();
	TVector4 avPalette[ASkinSubMesh::MAXBONES * REGISTERS_PER_BONE];
	TVector4 avNormals[ASkinSubMesh::MAXBONES * REGISTERS_PER_BONE];
	for (TUINT32 k = 0; k < a_pMesh->GetNumSubMeshes(); k++) {
		ASkinSubMesh* pSubMesh = a_pMesh->GetSubMesh(k);
		const TUINT32 uiBones = pSubMesh->GetNumBoneInfluences();
		TASSERT(pSubMesh->GetNumBoneInfluences() <= ASkinSubMesh::MAXBONES);
		// The palettes have room for MAXBONES bones, so a larger count must not enter the loop,
		// which would write past their ends.
		TBOOL bBonesFound = uiBones <= ASkinSubMesh::MAXBONES && pBones != TNULL;
		for (TUINT32 b = 0; bBonesFound && b < uiBones; b++) {
			const TINT32 iBone = pSubMesh->GetRemappedMatrix(b);
			bBonesFound = iBone >= 0 && iBone < iBoneCount;
			TASSERT_MSG(bBonesFound, "a sub mesh names a bone its skeleton lacks: the sub mesh is not drawn");
			if (!bBonesFound) break;
			const TMatrix44& rBone = pBones[iBone];
			TMatrix44 oTransposed;
			oTransposed.Transpose(rBone);
			TMatrix44 oInverse;
			TBOOL bRes = oInverse.Invert(rBone);
			TASSERT(TTRUE == bRes);
			if (!bRes) oInverse = TMatrix44::IDENTITY;
			for (TINT r = 0; r < REGISTERS_PER_BONE; r++) {
				// The rows of the transposed matrix are the columns of the bone matrix, as the
				// shader's dot products need them. The normals take the rows of the inverse
				// directly, which amounts to the inverse transpose.
				avPalette[b * REGISTERS_PER_BONE + r] = oTransposed.AsBasisVector4(r);
				avNormals[b * REGISTERS_PER_BONE + r] = oInverse.AsBasisVector4(r);
			}
		}
		// Leaves out this sub mesh alone; the loop goes on with the next one.
		if (!bBonesFound || pVertexBuffer == TNULL || pSubMesh->GetIndexBuffer() == TNULL) continue;
		if (uiBones > 0) {
			pRender->SetVertexShaderConstants(VS_BONES, avPalette, TINT(uiBones) * REGISTERS_PER_BONE);
			pRender->SetVertexShaderConstants(VS_BONESNRM, avNormals, TINT(uiBones) * REGISTERS_PER_BONE);
		}
		// The sub meshes share one vertex buffer and bring their own lists of 16-bit indices,
		// three to a triangle.
		pRender->DrawIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, pSubMesh->GetIndexCount(), pSubMesh->GetIndexBuffer(),
		                      0, DXGI_FORMAT_R16_UINT, pVertexBuffer, ASkinMesh::VERTEX_SIZE, 0});
	}
}
