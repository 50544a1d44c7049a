/*
 * Draws world mesh packets through Direct3D 11 and owns what those draws share: order tables,
 * fallback and instance materials, the instance record pool, the screen grab and the shader cache.
 * Create must run before materials are made. StartFlush then sets base state and empties the state
 * cache, Render handles one packet at a time and hands it to its mesh, and EndFlush takes the
 * instance records back. A plain mesh draw enters at DrawMeshPacket and goes on to DrawStep, which
 * binds programs, uploads matrices and issues the draw. Static members carry fog, alpha test,
 * stage count and lighting mode from the callers into BindPrograms, so they must be set before a
 * draw step.
 */
#include "engine/Platform/DX11/TWorldShaderDX11.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"

using namespace D3D11;

namespace Varen {

TDEFINE_CLASS(TWorldShaderHAL, TWorldShader);

// BindPrograms copies these into the draw state its shader keys are made from, so a change takes
// effect at the next draw step.
TINT32 TWorldShaderHAL::s_aTexCoordGen[5] = {};
TINT32 TWorldShaderHAL::s_NumTevStages = 1;
TINT32 TWorldShaderHAL::s_iLightingMode = 0;
// Render sets x to 1 and y to the alpha reference scaled to 0..1; BindPrograms uploads the vector.
TINT32 TWorldShaderHAL::s_iExtraPassMode = 0;
TVector4 TWorldShaderHAL::s_vAlphaTest = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
// A z above 0 turns fog on in BindPrograms; StartFlush and EndFlush both put it back to 0.
TVector4 TWorldShaderHAL::s_vFogStartEnd = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
TVector4 TWorldShaderHAL::s_vFogColour = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
TBOOL TWorldShaderHAL::s_bInstancing = TTRUE;
TVector4 TWorldShaderHAL::s_vLerpConstColour = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
TVector4 TWorldShaderHAL::s_vLerpConstRegister = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
// SetDrawColour multiplies the rgb of these by the draw colour and passes their alpha on
// unchanged.
TVector4 TWorldShaderHAL::s_avLerpColours[2] = {TVector4(1.0f, 1.0f, 1.0f, 1.0f), TVector4(1.0f, 1.0f, 1.0f, 1.0f)};
TBOOL TWorldShaderHAL::s_bDecalDepthWrite = TTRUE;
TWorldShaderHAL::t_RenderPacketCallback TWorldShaderHAL::s_pfnRenderPacketCallback = TNULL;
TWorldShaderHAL::StateCache TWorldShaderHAL::s_oCache = {};
// Read once, in the constructor: a later change does not resize the pool of a shader that exists
// already.
TINT TWorldShaderHAL::WORLD_SHADER_MAX_INSTANCES = TWorldShaderHAL::DEFAULT_MAX_INSTANCES;
// The highest instance count that EndFlush has seen, for judging the pool size.
TINT TWorldShaderHAL::ms_iPeakInstances = 0;
// One-shot requests, one for each kind of refraction; GrabScreen clears the one it serves.
TBOOL TWorldShaderHAL::ms_bGrabWater = TFALSE;
TBOOL TWorldShaderHAL::ms_bGrabHeat = TFALSE;
const TCHAR* TWorldShaderHAL::ms_szCacheFolder = TWorldShaderHAL::CACHE_FOLDER;

namespace {

typedef TWorldShaderPrograms Programs;

// Vertex constant registers, and the grab's sampler state.
enum : TINT
{
	// A matrix takes four registers: VS_TEXMTX6 fills 28 to 31, so VS_TEXMTX7 starts at 32 and the
	// fog vector follows at 36.
	VS_MATWVP = 0,
	VS_MATWV = 4,
	VS_MATNORM = 8,
	VS_TEXMTX1 = 16,
	VS_TEXMTX6 = 28,
	VS_TEXMTX7 = 32,
	VS_FOGSTARTEND = 36,
	GRAB_SAMPLER = 3,
};

// Starts from the identity, so the elements off the diagonal are 0 and a caller need set just the
// ones it wants, as UploadGrabConstants does with m_f34.
TMatrix44 Diagonal(TFLOAT a_f1, TFLOAT a_f2, TFLOAT a_f3, TFLOAT a_f4)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.m_f11 = a_f1;
	oMatrix.m_f22 = a_f2;
	oMatrix.m_f33 = a_f3;
	oMatrix.m_f44 = a_f4;
	return oMatrix;
}

// a x b x c in the row-vector sense: a acts first.
TMatrix44 Product(const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	// Multiply takes the matrix that acts last as its first argument, hence the swapped operands;
	// exchanging them would reverse each transform chain built here.
	TMatrix44 oResult;
	oResult.Multiply(a_rB, a_rA);
	return oResult;
}

TRenderDX11* Renderer()
{
	return TRenderDX11::GetSingleton();
}

// Packets carry their draw callback as a 32-bit value: code lies below 4 GiB.
TWorldShaderHAL::t_PacketCallback PacketCallback(const TRenderPacket* a_pPacket)
{
	// A stored value of 0 becomes a null pointer, which Render takes to mean that the packet has
	// no callback.
	return reinterpret_cast<TWorldShaderHAL::t_PacketCallback>(std::uintptr_t(a_pPacket->GetShaderValue(0)));
}

} // namespace

TWorldShaderHAL::TWorldShaderHAL()
    : m_pNoMat(TNULL)
    , m_pNoMatWater(TNULL)
    , m_pNoMatHeat(TNULL)
    , m_vWaterOffset1{}
    , m_vWaterOffset2{}
    , m_pWaterNoiseTex(TNULL)
    , m_pWaterTransitionTex(TNULL)
    , m_pGrabTexture(TNULL)
    , m_pGrabView(TNULL)
    , m_aProjTextures{}
    , m_aTexScales{}
    , m_aColours{}
    , m_aTransitions{}
    , m_aCrossfades{}
    , m_iMaxInstances(WORLD_SHADER_MAX_INSTANCES)
    , m_iNumInstances(0)
    , m_pInstanceData(TNULL)
    , m_pInstanceRenderMats{}
{
	// A negative limit would not be a valid array size. With a limit of 0 the pool is empty and
	// AllocInstance returns null on each call.
	if (m_iMaxInstances < 0)
		m_iMaxInstances = 0;
	m_pInstanceData = new TWorldMeshInstanceData[m_iMaxInstances];
	// Records are zeroed just this once. AllocInstance hands them out again in later flushes with
	// their old contents, so whoever takes a record must fill in each field it relies on.
	std::memset(static_cast<void*>(m_pInstanceData), 0, sizeof(TWorldMeshInstanceData) * size_t(m_iMaxInstances));
}

// DestroyMaterial and ReleaseGrab accept null members, so this also works when Create never ran.
// The instance materials are not handled here; OnDestroy destroys them.
TWorldShaderHAL::~TWorldShaderHAL()
{
	delete[] m_pInstanceData;
	DestroyMaterial(m_pNoMat);
	DestroyMaterial(m_pNoMatHeat);
	DestroyMaterial(m_pNoMatWater);
	ReleaseGrab();
	m_ShaderCache.Destroy();
}

// Takes the pointer by reference to null the caller's copy, which makes a second call on the same
// member harmless.
void TWorldShaderHAL::DestroyMaterial(TWorldMaterialHAL*& a_rpMaterial)
{
	if (a_rpMaterial == TNULL)
		return;
	a_rpMaterial->OnDestroy();
	delete a_rpMaterial;
	a_rpMaterial = TNULL;
}

// Nulling m_pGrabTexture also makes the next requested grab build a new texture from the main
// target's description at that time.
void TWorldShaderHAL::ReleaseGrab()
{
	TRenderDX11::ReleaseAndClear(m_pGrabView);
	TRenderDX11::ReleaseAndClear(m_pGrabTexture);
}

// A negative order table index leaves the material without a table from here. The downcast holds
// because CreateMaterial makes a TWorldMaterialHAL.
TWorldMaterialHAL* TWorldShaderHAL::MakeMaterial(const TCHAR* a_szName, TINT a_eBlendMode, TINT a_iOrderTable)
{
	TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(CreateMaterial(a_szName));
	pMaterial->Create(a_eBlendMode);
	if (a_iOrderTable >= 0)
		pMaterial->SetOrderTable(&m_aOrderTables[a_iOrderTable], TTRUE);
	return pMaterial;
}

// The order matters: the order tables come first because MakeMaterial hands out pointers to them,
// and TShader::Create comes before the materials because CreateMaterial asserts that the shader is
// created.
TBOOL TWorldShaderHAL::Create()
{
	TASSERT(TFALSE == IsCreated());
	for (TINT i = 0; i < NUM_ORDER_TABLES; i++)
	{
		TBOOL bResult = m_aOrderTables[i].Create(this, ORDER_TABLE_PRIORITIES[i], 0);
		TASSERT(bResult);
	}
	Validate();
	TShader::Create();

	TTextureManager* pTextures = TTextureManager::GetSingleton();
	// Without a texture manager the fallback materials are still made, with null textures.
	TTexture* pDefault = pTextures != TNULL ? pTextures->GetWhiteTexture() : TNULL;
	m_pNoMat = MakeMaterial("no_mat", 0, -1);
	m_pNoMat->SetTexture(0, pDefault);
	m_pNoMat->SetTexture(1, pDefault);
	m_pNoMat->SetTextureNum(2);
	m_pNoMatWater = MakeMaterial("no_mat_water", TWorldMaterialHAL::BLENDMODE_WATER_REFRACTION, 1);
	m_pNoMatWater->SetTexture(0, pDefault);
	m_pNoMatWater->SetTextureNum(1);
	m_pNoMatHeat = MakeMaterial("no_mat_heat", TWorldMaterialHAL::BLENDMODE_HEAT_REFRACTION, 1);
	m_pNoMatHeat->SetTexture(0, pDefault);
	m_pNoMatHeat->SetTextureNum(1);

	for (TINT i = 0; i < NUM_ORDER_TABLES; i++)
	{
		// The names must outlive the materials, which do not copy them.
		static TCHAR s_aszNames[NUM_ORDER_TABLES][16];
		std::snprintf(s_aszNames[i], sizeof(s_aszNames[i]), "inst_mat_%d", i);
		// One material per order table, with matching index, so that instanced packets can be
		// queued in whichever table is asked for.
		m_pInstanceRenderMats[i] = MakeMaterial(s_aszNames[i], 0, i);
		m_pInstanceRenderMats[i]->SetFlags(TWorldMaterialHAL::FLAGS_INSTANCE, TTRUE);
	}

	// The cache gets the sources and the compile functions as well, although BindPrograms compiles
	// a missing program itself and adds it.
	m_ShaderCache.Initialise(ms_szCacheFolder, Programs::ms_szVertexSource, Programs::ms_szPixelSource,
	                         &Programs::CompileVertexProgram, &Programs::CreateInputLayout, &Programs::CompilePixelProgram);
	return TTRUE;
}

// Destroys just the per-table instance materials; the three no_mat materials and the grab stay
// until the destructor.
void TWorldShaderHAL::OnDestroy()
{
	TASSERT(TTRUE == IsCreated());
	TShader::OnDestroy();
	for (TWorldMaterialHAL*& rpMaterial : m_pInstanceRenderMats)
		DestroyMaterial(rpMaterial);
}

// The shader keeps no list of what it makes here, so the returned material is the caller's to
// destroy.
TWorldMaterial* TWorldShaderHAL::CreateMaterial(const TCHAR* a_szName)
{
	TASSERT(TTRUE == IsCreated());
	TWorldMaterialHAL* pMaterial = new TWorldMaterialHAL();
	pMaterial->SetShader(this);
	pMaterial->SetName(a_szName);
	return pMaterial;
}

// The name is ignored. The mesh has no buffers until its own Create is given a record.
TWorldMesh* TWorldShaderHAL::CreateMesh(const TCHAR*)
{
	TWorldMeshHAL* pMesh = new TWorldMeshHAL();
	pMesh->SetOwnerShader(this);
	return pMesh;
}

// An index out of range asserts and then falls back to table 0, so the result is not null.
TOrderTable* TWorldShaderHAL::GetOrderTable(TINT a_iIndex)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUM_ORDER_TABLES);
	return &m_aOrderTables[(a_iIndex >= 0 && a_iIndex < NUM_ORDER_TABLES) ? a_iIndex : 0];
}

// Returns a reference, so a bad index has to yield some entry: it yields entry 0. The assert
// checks the upper bound alone; a negative index gives entry 0 without one.
TWorldShaderHAL::Transition& TWorldShaderHAL::GetTransitionRef(TINT a_iIndex)
{
	TASSERT(a_iIndex < MAX_TRANSITIONS);
	return m_aTransitions[(a_iIndex >= 0 && a_iIndex < MAX_TRANSITIONS) ? a_iIndex : 0];
}

// Follows the same index rule as GetTransitionRef. DrawStep checks for a negative index itself
// before it calls this.
TWorldShaderHAL::ProjTexture& TWorldShaderHAL::GetProjTexture(TINT a_iIndex)
{
	TASSERT(a_iIndex < MAX_PROJ_TEXTURES_ALLOC);
	return m_aProjTextures[(a_iIndex >= 0 && a_iIndex < MAX_PROJ_TEXTURES_ALLOC) ? a_iIndex : 0];
}

TWorldShaderHAL::TexScale& TWorldShaderHAL::GetTexScale(TINT a_iIndex)
{
	TASSERT(a_iIndex < MAX_TEX_SCALES);
	return m_aTexScales[(a_iIndex >= 0 && a_iIndex < MAX_TEX_SCALES) ? a_iIndex : 0];
}

TWorldShaderHAL::ColourPair& TWorldShaderHAL::GetColours(TINT a_iIndex)
{
	TASSERT(a_iIndex < MAX_COLOURS);
	return m_aColours[(a_iIndex >= 0 && a_iIndex < MAX_COLOURS) ? a_iIndex : 0];
}

TUINT32 TWorldShaderHAL::GetCrossfade(TINT a_iIndex) const
{
	TASSERT(a_iIndex < MAX_CROSSFADES);
	return m_aCrossfades[(a_iIndex >= 0 && a_iIndex < MAX_CROSSFADES) ? a_iIndex : 0];
}

// Unlike GetCrossfade, which reads entry 0 for a bad index, this drops the write, so that entry 0
// is not overwritten by mistake.
void TWorldShaderHAL::SetCrossfade(TINT a_iIndex, TUINT32 a_uiColour)
{
	TASSERT(a_iIndex < MAX_CROSSFADES);
	if (a_iIndex >= 0 && a_iIndex < MAX_CROSSFADES)
		m_aCrossfades[a_iIndex] = a_uiColour;
}

// Gives null for an index out of range, where GetOrderTable falls back to 0, and also before
// Create and after OnDestroy; callers must check.
TWorldMaterialHAL* TWorldShaderHAL::GetInstanceRenderMat(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUM_ORDER_TABLES);
	return (a_iIndex >= 0 && a_iIndex < NUM_ORDER_TABLES) ? m_pInstanceRenderMats[a_iIndex] : TNULL;
}

void TWorldShaderHAL::LoadWaterTextures()
{
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	if (pTextures == TNULL)
		return;
	m_pWaterNoiseTex = pTextures->FindTexture("water_noise.tga");
	m_pWaterTransitionTex = pTextures->FindTexture("watertransition.tga");
}

// Drops the pointers without releasing the textures. SelectWaterNoise then does nothing until
// LoadWaterTextures runs again.
void TWorldShaderHAL::ClearWaterTextures()
{
	m_pWaterNoiseTex = TNULL;
	m_pWaterTransitionTex = TNULL;
}

void TWorldShaderHAL::SelectWaterNoise(TUINT32 a_uiStage)
{
	if (m_pWaterNoiseTex != TNULL)
		m_pWaterNoiseTex->Select(a_uiStage);
}

// Advances both offsets and wraps them past 1: 0.99 plus 0.3 * 0.1 gives 1.02, which becomes 0.02.
// One subtraction is enough while a step adds at most 1, which for the faster offset means a delta
// time up to about 3.3.
void TWorldShaderHAL::UpdateWater(TFLOAT a_fDeltaTime)
{
	for (TINT i = 0; i < 2; i++)
	{
		m_vWaterOffset1[i] += 0.03f * a_fDeltaTime;
		m_vWaterOffset2[i] += 0.3f * a_fDeltaTime;
		if (m_vWaterOffset1[i] > 1.0f)
			m_vWaterOffset1[i] -= 1.0f;
		if (m_vWaterOffset2[i] > 1.0f)
			m_vWaterOffset2[i] -= 1.0f;
	}
}

void TWorldShaderHAL::RequestScreenGrab()
{
	ms_bGrabWater = TTRUE;
	ms_bGrabHeat = TTRUE;
}

// Serves a pending request for this kind of refraction, then binds the grab. Without a request the
// earlier image is bound again. Both kinds share one texture, so a heat grab replaces the water
// image and the other way round.
void TWorldShaderHAL::GrabScreen(TINT a_eBlendMode)
{
	TBOOL& rbRequest = a_eBlendMode == TWorldMaterialHAL::BLENDMODE_HEAT_REFRACTION ? ms_bGrabHeat : ms_bGrabWater;
	TRenderDX11* pRender = Renderer();
	ID3D11Texture2D* pMainTarget = pRender->GetMainTargetTexture();
	// With no main target the request stays pending and is tried again at the next call.
	if (rbRequest && pMainTarget != TNULL)
	{
		rbRequest = TFALSE;
		// The texture is made at the first grab and kept, with the size and format of the main
		// target.
		if (m_pGrabTexture == TNULL)
		{
			D3D11_TEXTURE2D_DESC oDesc;
			pMainTarget->GetDesc(&oDesc);
			// A resolve needs a destination with a single sample, whatever the sample count of the
			// main target.
			oDesc.SampleDesc.Count = 1;
			oDesc.SampleDesc.Quality = 0;
			// Replaces the bind flags copied from the target, as the grab is just read by shaders.
			oDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
			oDesc.MipLevels = 1;
			pRender->GetDevice()->CreateTexture2D(&oDesc, TNULL, &m_pGrabTexture);
			D3D11_SHADER_RESOURCE_VIEW_DESC oView = {};
			oView.Format = oDesc.Format;
			oView.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
			oView.Texture2D.MipLevels = 1;
			if (m_pGrabTexture != TNULL)
				pRender->GetDevice()->CreateShaderResourceView(m_pGrabTexture, &oView, &m_pGrabView);
		}
		if (m_pGrabTexture != TNULL)
			pRender->GetDeviceContext()->ResolveSubresource(m_pGrabTexture, 0, pMainTarget, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
	}
	BindGrab();
}

// Binds without grabbing: the screen image goes to slot 0 and the water noise to stage 1. If no
// noise texture is loaded, stage 1 keeps what it had.
void TWorldShaderHAL::BindGrab()
{
	TRenderDX11* pRender = Renderer();
	pRender->GetDeviceContext()->PSSetShaderResources(0, 1, &m_pGrabView);
	pRender->SetSamplerState(0, GRAB_SAMPLER, TTRUE);
	SelectWaterNoise(1);
}

// Hands out records in order from a fixed array that does not move, so pointers stay valid until
// the shader is destroyed. Their contents are up for reuse once EndFlush resets the count. With a
// limit of 2, the third call in a flush asserts and returns null.
TWorldMeshInstanceData* TWorldShaderHAL::AllocInstance()
{
	if (m_iNumInstances < m_iMaxInstances)
		return &m_pInstanceData[m_iNumInstances++];
	TASSERT_MSG(TFALSE, "Need to increase WORLD_SHADER_MAX_INSTANCES");
	return TNULL;
}

// Fills the cache with values that real state does not take, so that the first comparison after it
// fails and the state is sent. Clearing m_bModelViewSet likewise makes the next DrawStep upload
// its matrices.
void TWorldShaderHAL::ResetStateCache()
{
	s_oCache = StateCache();
	s_oCache.m_iBlendMode = -1;
	s_oCache.m_iNumTevStages = -1;
	s_oCache.m_iAlpha = -1;
	s_oCache.m_iFog = -1;
	for (TINT i = 0; i < NUM_CACHED_STAGES; i++)
	{
		s_oCache.m_aiBlendTypes[i] = -1;
		// Uses -2 because -1 can stand for a missing user data index, as the test in DrawStep
		// shows, and would look like a match.
		s_oCache.m_aiUData2[i] = -2;
	}
}

// Puts the device into a known state before the packets of a flush. What is set here has to agree
// with what Render and the draw steps assume has been left in place.
void TWorldShaderHAL::StartFlush()
{
	TRenderDX11* pRender = Renderer();
	s_NumTevStages = 1;
	// UploadMatrices does not write these registers, so the identity set here serves its draws.
	pRender->SetVertexShaderConstants(VS_MATNORM, &TMatrix44::IDENTITY, 4);
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaWrite(TTRUE);
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	s_vFogStartEnd.z = 0.0f;
	pRender->SetAlphaUpdate(0.0f);
	// Other code may have changed the device since the last flush, so nothing remembered from then
	// may be used to skip an upload.
	ResetStateCache();
	const TVector4 vWhite(1.0f, 1.0f, 1.0f, 1.0f);
	pRender->SetPixelShaderConstants(Programs::PS_CHANMATCOLOR0, &vWhite, 1);
	pRender->SetPixelShaderConstants(Programs::PS_CHANAMBCOLOR0, &vWhite, 1);
	s_iLightingMode = 0;
}

// Turns fog off and colour writes on again, then frees all instance records at once. The peak must
// be taken before the count goes to 0.
void TWorldShaderHAL::EndFlush()
{
	TRenderDX11* pRender = Renderer();
	pRender->SetAlphaUpdate(0.0f);
	s_vFogStartEnd.z = 0.0f;
	pRender->SetColourWrite(TTRUE);
	if (m_iNumInstances > ms_iPeakInstances)
		ms_iPeakInstances = m_iNumInstances;
	m_iNumInstances = 0;
}

// Prepares the state that depends on the packet and its material, then lets the mesh draw. A
// global callback that returns true takes the packet over, and nothing further is done with it
// here.
void TWorldShaderHAL::Render(TRenderPacket* a_pRenderPacket)
{
	if (s_pfnRenderPacketCallback != TNULL && s_pfnRenderPacketCallback(a_pRenderPacket))
		return;
	// Any world mesh draws its own packets (DrawPacket), so the base class is what is needed.
	TASSERT(a_pRenderPacket->GetMesh()->IsA( &TGetClass( TWorldMesh ) ));
	TMaterial* pPacketMaterial = a_pRenderPacket->GetMaterial();
	TASSERT(( pPacketMaterial == TNULL ) || pPacketMaterial->IsA( &TGetClass( TWorldMaterialHAL ) ));
	// Repeats the asserted conditions as a run-time test, because the casts below are unchecked: a
	// packet with a missing or foreign material is skipped.
	if (!a_pRenderPacket->GetMesh()->IsA(&TGetClass(TWorldMesh)) || pPacketMaterial == TNULL ||
	    !pPacketMaterial->IsA(&TGetClass(TWorldMaterialHAL)))
		return;
	TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(pPacketMaterial);

	t_PacketCallback fnCallback = PacketCallback(a_pRenderPacket);
	const TUINT32 uiUserData = a_pRenderPacket->GetShaderValue(1);
	// The last argument is 1 before the draw and 0 after it. No return lies between the two calls,
	// so a callback can undo in the second what it set in the first.
	if (fnCallback != TNULL)
		fnCallback(a_pRenderPacket, uiUserData, 1);

	TRenderDX11* pRender = Renderer();
	const TINT iAlpha = a_pRenderPacket->GetAlpha();
	// The colour constants are sent again just when the alpha differs from the last packet's. An
	// alpha of 128 gives about 0.502.
	if (iAlpha != s_oCache.m_iAlpha)
	{
		s_oCache.m_iAlpha = iAlpha;
		const TVector4 vColour(1.0f, 1.0f, 1.0f, TFLOAT(iAlpha) / 255.0f);
		pRender->SetPixelShaderConstants(Programs::PS_CHANMATCOLOR0, &vColour, 1);
		pRender->SetPixelShaderConstants(Programs::PS_CHANAMBCOLOR0, &vColour, 1);
	}

	const TINT eBlendMode = pMaterial->GetBlendMode();
	// Mode 0 is opaque until the packet fades. At alpha 128 blending is on and the reference is
	// 128 * 0.5 / 255, about 0.251, so the threshold sinks along with the alpha. At 254 and 255
	// blending is off and the material's own reference applies.
	if (eBlendMode == 0)
	{
		s_vAlphaTest.x = 1.0f;
		if (iAlpha < 254)
		{
			s_vAlphaTest.y = TFLOAT(iAlpha) * 0.5f / 255.0f;
			pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		}
		else
		{
			s_vAlphaTest.y = TFLOAT(pMaterial->GetAlphaRef()) / 255.0f;
			pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		}
	}
	else if (eBlendMode != TWorldMaterialHAL::BLENDMODE_WATER && eBlendMode != TWorldMaterialHAL::BLENDMODE_WATER_ADDITIVE)
	{
		// The remaining modes take the material's reference and keep z and w. The two water modes
		// skip this and leave the alpha test as it was. For neither group is the blend state set
		// here.
		s_vAlphaTest = TVector4(1.0f, TFLOAT(pMaterial->GetAlphaRef()) / 255.0f, s_vAlphaTest.z, s_vAlphaTest.w);
	}

	static_cast<TWorldMesh*>(a_pRenderPacket->GetMesh())->DrawPacket(a_pRenderPacket);

	if (fnCallback != TNULL)
		fnCallback(a_pRenderPacket, uiUserData, 0);
	s_oCache.m_bPacketDrawn = TTRUE;
}

// Most materials get the colour in PS_KCOLOR0. The two blend types tested here use that register
// for the light magnitude instead, and receive the colour already multiplied into the two lerp
// colours.
void TWorldShaderHAL::SetDrawColour(const TWorldMaterialHAL* a_pMaterial, const TVector4& a_rvColour, TFLOAT a_fLightTexMag)
{
	TRenderDX11* pRender = Renderer();
	const TINT ePass0 = a_pMaterial->GetMultiPassBlendType(0);
	if (ePass0 != Programs::MULTIPASSBLENDTYPE_LERPCOLOUR2 && ePass0 != Programs::MULTIPASSBLENDTYPE_WINDOWS)
	{
		pRender->SetPixelShaderConstants(Programs::PS_KCOLOR0, &a_rvColour, 1);
		return;
	}
	const TVector4 vMagnitude(a_fLightTexMag, a_fLightTexMag, a_fLightTexMag, 1.0f);
	const TVector4 vColour(a_rvColour.x, a_rvColour.y, a_rvColour.z, 1.0f);
	// With a red of 0.5 and a lerp red of 0.8 the register gets 0.4. The alpha comes from the lerp
	// colour alone.
	const TVector4 vTev0(vColour.x * s_avLerpColours[0].x, vColour.y * s_avLerpColours[0].y,
	                     vColour.z * s_avLerpColours[0].z, s_avLerpColours[0].w);
	const TVector4 vTev1(vColour.x * s_avLerpColours[1].x, vColour.y * s_avLerpColours[1].y,
	                     vColour.z * s_avLerpColours[1].z, s_avLerpColours[1].w);
	pRender->SetPixelShaderConstants(Programs::PS_KCOLOR0, &vMagnitude, 1);
	pRender->SetPixelShaderConstants(Programs::PS_TEVREG0, &vTev0, 1);
	pRender->SetPixelShaderConstants(Programs::PS_TEVREG1, &vTev1, 1);
}

// Draws the given buffers with the packet's ambient colour. The null vertex and index pointers
// steer DrawStep to its buffer branch, and the forced flag uploads the matrices even if they match
// the cached ones.
void TWorldShaderHAL::DrawMeshPacket(TRenderPacket* a_pPacket, ID3D11Buffer* a_pVertexBuffer, ID3D11Buffer* a_pIndexBuffer,
                                     TUINT32 a_uiIndexCount)
{
	TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(a_pPacket->GetMaterial());
	const TVector3& rvAmbient = a_pPacket->GetAmbientColour();
	SetDrawColour(pMaterial, TVector4(rvAmbient.x, rvAmbient.y, rvAmbient.z, 1.0f), a_pPacket->GetLightTexMag());
	DrawStep(pMaterial, a_pPacket->GetModelViewMatrix(), TTRUE, TNULL,
	         DrawGeometry{TNULL, TNULL, 0, a_pVertexBuffer, a_pIndexBuffer, a_uiIndexCount});
}

// Turns the current static state into shader keys, fetches or compiles the programs, and binds
// them with their constants. Returns false when a program or the input layout is missing; DrawStep
// then issues no draw.
TBOOL TWorldShaderHAL::BindPrograms(TBOOL a_bFromMemory, const TWorldMaterialHAL* a_pMaterial)
{
	TRenderDX11* pRender = Renderer();
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	Programs::DrawState oState;
	// The size is that of the static array, so the array in DrawState must be at least as large.
	std::memcpy(oState.m_aiTexCoordGen, s_aTexCoordGen, sizeof(s_aTexCoordGen));
	oState.m_iLightingMode = s_iLightingMode;
	oState.m_iExtraPassMode = s_iExtraPassMode;
	oState.m_bFog = s_vFogStartEnd.z > 0.0f;
	oState.m_bVerticesFromMemory = a_bFromMemory;

	// Made before m_iNumTevStages is filled in, so the vertex key must not depend on the stage
	// count.
	const TShaderCache::VertexKey oVertexKey = Programs::MakeVertexKey(oState);
	ID3D11VertexShader* pVertexShader = TNULL;
	ID3D11InputLayout* pInputLayout = TNULL;
	if (!m_ShaderCache.FindVertexShader(oVertexKey, &pVertexShader, &pInputLayout))
	{
		if (ID3DBlob* pCode = Programs::CompileVertexProgram(oVertexKey))
		{
			// Direct3D checks an input layout against the shader's input signature, so it is made
			// from the compiled code, before that code is released.
			pInputLayout = Programs::CreateInputLayout(oVertexKey, pCode);
			pRender->CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pVertexShader);
			m_ShaderCache.AddVertexShader(oVertexKey, pVertexShader, pInputLayout, pCode->GetBufferPointer(),
			                              TUINT32(pCode->GetBufferSize()));
			pCode->Release();
		}
	}
	TASSERT(pInputLayout);
	TASSERT(pVertexShader);
	if (pInputLayout == TNULL || pVertexShader == TNULL)
		return TFALSE;
	pContext->IASetInputLayout(pInputLayout);
	pContext->VSSetShader(pVertexShader, TNULL, 0);

	const TINT32* piBlendTypes = a_pMaterial->GetMultiPassBlendTypes();
	// The pixel key needs the stage count that results from the material's blend types, not the
	// bare s_NumTevStages.
	oState.m_iNumTevStages = Programs::CountPixelStages(s_NumTevStages, piBlendTypes);
	TASSERT(s_NumTevStages < 6);
	const TShaderCache::PixelKey oPixelKey = Programs::MakePixelKey(oState, piBlendTypes);
	ID3D11PixelShader* pPixelShader = TNULL;
	if (!m_ShaderCache.FindPixelShader(oPixelKey, &pPixelShader))
	{
		if (ID3DBlob* pCode = Programs::CompilePixelProgram(oPixelKey))
		{
			pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pPixelShader);
			m_ShaderCache.AddPixelShader(oPixelKey, pPixelShader, pCode->GetBufferPointer(), TUINT32(pCode->GetBufferSize()));
			pCode->Release();
		}
	}
	TASSERT(pPixelShader);
	if (pPixelShader == TNULL)
		return TFALSE;
	pContext->PSSetShader(pPixelShader, TNULL, 0);

	// Sent at each call, because Render changes the alpha test from packet to packet without
	// tracking it in the state cache.
	pRender->SetPixelShaderConstants(Programs::PS_ALPHATEST, &s_vAlphaTest, 1);
	// Uses the same flag that went into the keys, so the fog constants are sent just when the
	// programs were chosen for fog.
	if (oState.m_bFog)
	{
		pRender->SetVertexShaderConstants(VS_FOGSTARTEND, &s_vFogStartEnd, 1);
		pRender->SetPixelShaderConstants(Programs::PS_FOGCOLOR, &s_vFogColour, 1);
	}
	return TTRUE;
}

// Builds the matrix that projects a vertex to its place in the grabbed screen image, then binds
// the grab and uploads the display size.
void TWorldShaderHAL::UploadGrabConstants(const TMatrix44& a_rModelView)
{
	TRenderDX11* pRender = Renderer();
	const TRenderContext* pContext = pRender->GetCurrentRenderContext();
	const TFLOAT fHeight = pContext->GetViewportParameters().fHeight;
	// With a height of 720 and m_Proj.y of 720, the angle is 2 * atan(0.5), about 53 degrees, and
	// fCot below comes out as 2.
	const TFLOAT fFov = 2.0f * std::atan2(fHeight, 2.0f * pContext->GetProjectionParams().m_Proj.y);
	TASSERT(TMath::IsFinite( fFov ));
	// The aspect follows the renderer's mode, 16:9 or 4:3, and not the viewport's width.
	const TFLOAT fAspect = pRender->GetAspectMode() == 1 ? 1.7777778f : 1.3333334f;
	const TFLOAT fCot = 1.0f / std::tan(fFov * 0.5f);
	TMatrix44 oProjection = Diagonal(fCot / fAspect, fCot, 1.0f, 0.0f);
	// Together with the 0 in m_f44 this puts view-space z into w, so the later divide by w gives
	// the perspective.
	oProjection.m_f34 = 1.0f;
	// Halving and then adding 0.5 maps -1..1 to 0..1 after the divide: -1 lands on 0, and 1 on 1.
	const TMatrix44 oTexMtx1 = Product(Product(Product(a_rModelView, oProjection), Diagonal(0.5f, 0.5f, 1.0f, 1.0f)),
	                                   Programs::Translation(0.5f, 0.5f, 0.0f));
	pRender->SetVertexShaderConstants(VS_TEXMTX1, &oTexMtx1, 4);
	BindGrab();
	TUINT32 uiWidth = 0;
	TUINT32 uiHeight = 0;
	pRender->GetDisplaySize(uiWidth, uiHeight);
	const TVector4 vScreenSize(TFLOAT(uiWidth), TFLOAT(uiHeight), 0.0f, 0.0f);
	pRender->SetPixelShaderConstants(Programs::PS_SCREENSIZE, &vScreenSize, 1);
}

// Uploads what derives from the model-view matrix and remembers that matrix, so that DrawStep can
// skip the upload when the next step uses an equal one.
void TWorldShaderHAL::UploadMatrices(const TMatrix44& a_rModelView, TINT a_eBlendMode)
{
	TRenderDX11* pRender = Renderer();
	s_oCache.m_oModelView = a_rModelView;
	s_oCache.m_bModelViewSet = TTRUE;
	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	const TMatrix44 oWVP = Product(a_rModelView, pContext->GetProjectionMatrix());
	pRender->SetVertexShaderConstants(VS_MATWVP, &oWVP, 4);
	pRender->SetVertexShaderConstants(VS_MATWV, &a_rModelView, 4);
	TMatrix44 oRotation = a_rModelView;
	// Dropping the translation leaves a matrix for directions, which must not shift with the
	// mesh's position.
	oRotation.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	// Maps a view-space direction to texture coordinates with y flipped: (0, 1, 0) becomes (0.5,
	// 0, 1).
	const TMatrix44 oTexMtx7 =
	    Product(Product(oRotation, Diagonal(0.5f, -0.5f, 0.0f, 1.0f)), Programs::Translation(0.5f, 0.5f, 1.0f));
	pRender->SetVertexShaderConstants(VS_TEXMTX7, &oTexMtx7, 4);

	const TBOOL bRefraction = a_eBlendMode == TWorldMaterialHAL::BLENDMODE_WATER_REFRACTION ||
	                          a_eBlendMode == TWorldMaterialHAL::BLENDMODE_HEAT_REFRACTION;
	if (bRefraction && !s_oCache.m_bGrabConstantsSet)
	{
		s_oCache.m_bGrabConstantsSet = TTRUE;
		UploadGrabConstants(a_rModelView);
	}
}

// Issues one draw. An instance material, if given, supplies the blend types for the pixel program,
// while the blend mode passed to UploadMatrices still comes from a_pMaterial.
void TWorldShaderHAL::DrawStep(TWorldMaterialHAL* a_pMaterial, const TMatrix44& a_rModelView, TBOOL a_bForce,
                               TWorldMaterialHAL* a_pInstanceMaterial, const DrawGeometry& a_rGeometry)
{
	const TWorldMaterialHAL* pPassMaterial = a_pInstanceMaterial != TNULL ? a_pInstanceMaterial : a_pMaterial;
	if (!BindPrograms(a_rGeometry.m_pVertices != TNULL, pPassMaterial))
		return;
	if (a_bForce || !s_oCache.m_bModelViewSet || !(s_oCache.m_oModelView == a_rModelView))
		UploadMatrices(a_rModelView, a_pMaterial->GetBlendMode());

	TRenderDX11* pRender = Renderer();
	TWorldMaterialHAL* pProjMat = TNULL;
	// A projected instance material takes precedence over a projected base material.
	if (a_pInstanceMaterial != TNULL && (a_pInstanceMaterial->GetFlags() & TWorldMaterialHAL::FLAGS_PROJECTED))
		pProjMat = a_pInstanceMaterial;
	else if (a_pMaterial->GetFlags() & TWorldMaterialHAL::FLAGS_PROJECTED)
		pProjMat = a_pMaterial;
	if (pProjMat != TNULL)
	{
		TASSERT(pProjMat->m_iUserDataIndices[ TWorldMaterialHAL::UData_0 ] > -1);
		// An index of -1 means no record; the matrix registers then keep their earlier contents.
		if (pProjMat->m_iUserDataIndices[TWorldMaterialHAL::UData_0] > -1)
		{
			const ProjTexture& rRecord = GetProjTexture(pProjMat->m_iUserDataIndices[TWorldMaterialHAL::UData_0]);
			const TMatrix44 oTexMtx6 = Product(rRecord.m_oMatrixA, rRecord.m_oMatrixB);
			pRender->SetVertexShaderConstants(VS_TEXMTX6, &oTexMtx6, 4);
		}
	}

	const TUINT32 uiStride = Programs::VERTEX_SIZE;
	// Vertices in memory win over indices in memory, and those over the mesh's own buffers. If
	// none of the three is complete, nothing is drawn.
	if (a_rGeometry.m_pVertices != TNULL)
	{
		pRender->DrawImmediate({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, a_rGeometry.m_pVertices, a_rGeometry.m_uiCount, uiStride, 0});
	}
	else if (a_rGeometry.m_pIndices != TNULL)
	{
		// Here m_uiCount counts 16-bit indices, whereas in the branch above it counts vertices.
		// The indices refer to the mesh's vertex buffer.
		pRender->DrawIndexedImmediateIndices({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, a_rGeometry.m_uiCount,
		                                      a_rGeometry.m_pIndices, DXGI_FORMAT_R16_UINT, a_rGeometry.m_pVertexBuffer,
		                                      uiStride, 0});
	}
	else if (a_rGeometry.m_pIndexBuffer != TNULL && a_rGeometry.m_pVertexBuffer != TNULL)
	{
		pRender->DrawIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, a_rGeometry.m_uiIndexCount, a_rGeometry.m_pIndexBuffer, 0,
		                      DXGI_FORMAT_R16_UINT, a_rGeometry.m_pVertexBuffer, uiStride, 0});
	}
}

} // namespace Varen
