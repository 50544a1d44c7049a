/*
 * Draws a camera-centred sky: a two-colour gradient quad behind layered cloud and star domes.
 * Render records the camera and submits the visible domes through their visibility data; the
 * gradient follows when the sky's order table calls back before its flush, and that flush empties
 * the camera list. BlendSettings moves the stored colours towards a target and packs them into the
 * shader's colour slots, which the dome materials refer to by index. StartSkySpaceTransition swaps
 * clouds for stars over time, with Update advancing it; stars need LoadSkySpace as well, and only
 * Reset allows another transition.
 */
#include "game/Render/Sky/ASky_DX11.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TVector3.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TWorldVIS.h"
#include "engine/Shaders/TWorldShader.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/Material/AMaterialInfo.h"
#include "game/Shaders/ALineShader/ALinePrograms_DX11.h"

using namespace Varen;

namespace {

// Compared with a squared length, so the limit is a length of about 0.158: a view axis within
// roughly 9 degrees of vertical.
constexpr TFLOAT MIN_UP_LENGTH_SQ = 0.025f;
const TVector4 SKY_OPAQUE_BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const TVector4 ORIGIN(0.0f, 0.0f, 0.0f, 1.0f);

// The w component is blended too, so alpha changes along with the colour.
TVector4 Lerp4(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fT)
{
	return TVector4(TMath::Lerp(a_rvA.x, a_rvB.x, a_fT), TMath::Lerp(a_rvA.y, a_rvB.y, a_fT),
	                TMath::Lerp(a_rvA.z, a_rvB.z, a_fT), TMath::Lerp(a_rvA.w, a_rvB.w, a_fT));
}

// Colours come from the environment file: anything not a number packs as 0.
TUINT32 SkyToByte(TFLOAT a_fValue)
{
	const TFLOAT fClamped = !(a_fValue > 0.0f) ? 0.0f : (a_fValue > 1.0f ? 1.0f : a_fValue);
	// Adding 0.5 rounds to nearest before the cast truncates: 0.5 gives 128, and 1.0 gives 255.5,
	// which becomes 255.
	return TUINT32(fClamped * 255.0f + 0.5f);
}

void Fill(ASky::ColourRecord& a_rRecord)
{
	for (TVector4& rvColour : a_rRecord.m_avColours) rvColour = SKY_OPAQUE_BLACK;
}

// The render context's flag the background switches off while it draws.
constexpr TUINT32 CONTEXT_FLAG_OFF = 0x2;
// Symbols of world-model records begin with it.
constexpr const TCHAR* WORLD_MODEL_TAG = "twld";

// Three floats and a packed ARGB colour, 16 bytes. The size is passed as the draw's stride, so the
// layout has to agree with the input layout that ALinePrograms creates.
struct BackgroundVertex
{
	TFLOAT m_afPosition[3];
	TUINT32 m_uiColour;
};

// Corners in clip space: two at the top, two at the bottom, as a strip.
constexpr TFLOAT CORNERS[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};

// Null also when the shader has no order tables yet. Callers take null as no shader: layers stay
// unbuilt and slot colours are kept only in the sky object.
TWorldShaderHAL* SkyWorldShader()
{
	TWorldShaderHAL* pShader = TObject::DynamicCast<TWorldShaderHAL>(TWorldShader::GetSingleton());
	return pShader != TNULL && pShader->GetNumOrderTables() > 0 ? pShader : TNULL;
}

// Renderers of other kinds (tests' stand-ins) draw no background.
TRenderDX11* Device()
{
	TRenderDX11* pRender = TObject::DynamicCast<TRenderDX11>(TRender::GetSingleton());
	return pRender != TNULL && pRender->GetDeviceContext() != TNULL ? pRender : TNULL;
}

// Whether the model's asset record is a "twld" record: a model loaded from its own file names
// it by such a symbol; one the world loader made from a record of a pack has world meshes.
TBOOL HasWorldRecord(TModel* a_pModel)
{
	const TVRB* pVRB = a_pModel->GetVRB();
	const void* pRecord = a_pModel->GetAssetRecord();
	if (pVRB == TNULL) {
		TModelLOD& rLOD = a_pModel->GetLOD(0);
		TMesh* pMesh = rLOD.GetMeshCount() > 0 ? rLOD.GetMeshes()[0] : TNULL;
		return pMesh != TNULL && pMesh->IsA(&TGetClass(TWorldMeshHAL));
	}
	for (TINT i = 0; i < pVRB->GetNumSymbols(); i++) {
		const TCHAR* szName = pVRB->GetSymbolNameByIndex(i);
		if (szName == TNULL || strncmp(szName, WORLD_MODEL_TAG, 4) != 0) continue;
		// A matching symbol name is not enough, since a file may hold several such records; the
		// symbol's address must be this model's own record.
		if (pVRB->GetSymbolAddress(pVRB->GetSymbolByIndex(i)) == pRecord) return TTRUE;
	}
	return TFALSE;
}

// The first world of a world model's visibility data with cells, or null.
TWorldVISData::World* FindWorld(TModel* a_pModel)
{
	const void* pRecord = a_pModel->GetAssetRecord();
	if (pRecord == TNULL || !HasWorldRecord(a_pModel)) return TNULL;
	// The cast to a world record is valid only because HasWorldRecord has passed just before;
	// another kind of record would be read with the wrong layout.
	const TWorldVISData::WorldList* pList = static_cast<const TWorldModelRecord*>(pRecord)->m_pWorldList;
	if (pList == TNULL || pList->m_iNumWorlds <= 0) return TNULL;
	TWorldVISData::World* pWorld = pList->m_ppWorlds.Get()[0];
	return pWorld != TNULL && pWorld->m_iNumCells > 0 ? pWorld : TNULL;
}

// Called by a layer's TWorldVIS for the render objects it visits. The type test repeats the
// assertion so that a mesh of another kind is skipped where assertions are compiled out.
void RenderSkyMesh(TWorldVISData::RenderObject* a_pObject, TWorldVIS::Traversal*, void*)
{
	TWorldMeshRecord* pRecord = a_pObject->m_pMeshRecord.Get();
	TMesh* pMesh = pRecord != TNULL ? static_cast<TMesh*>(pRecord->m_pMesh.Get()) : TNULL;
	TASSERT(pMesh != TNULL && ( (TMesh*)( pMesh ) )->IsA( &TGetClass( TWorldMeshHAL ) ));
	if (pMesh == TNULL || !pMesh->IsA(&TGetClass(TWorldMeshHAL))) return;
	const TBOOL bRes = pMesh->Render();
	TASSERT(bRes);
}

} // namespace

// Indexed by layer, as are the star names and the speed tables below; entry i of each table
// describes the same layer.
const TCHAR* const ASky::s_aszDomeModels[NUM_LAYERS] = {"sky_base.txs", "sky_cloudsbig.txs", "sky_cloudssmall.txs"};
const TCHAR* const ASky::s_aszStarModels[NUM_LAYERS] = {"sky_base_stars.txs", "sky_cloudsbig_stars.txs",
                                                        "sky_cloudssmall_stars.txs"};
// Multiples of the common rotation speed. A common turn of 0.05 radians moves the cloud domes by
// 0.05, 0.10 and 0.15, so the layers slide over one another.
const TFLOAT ASky::s_afDomeTurn[NUM_LAYERS] = {1.0f, 2.0f, 3.0f};
const TFLOAT ASky::s_afStarTurn[NUM_LAYERS] = {1.0f, 2.0f, 5.0f};
// Layer 0's stars do not twinkle.
const TFLOAT ASky::s_afTwinkleSpeed[NUM_LAYERS] = {0.0f, 0.5f, 0.2f};

// Builds only the cloud domes; star domes stay empty until LoadSkySpace. Reset comes last and sets
// the transition, visibility and twinkle members that the initialiser list leaves out.
ASky::ASky()
    : m_uiTopColour(0xFF000000u), m_uiBottomColour(0xFF000000u), m_aSlots{}, m_apRenderCalls{}, m_iNumRenderCalls(0),
      m_bSkySpaceLoaded(TFALSE), m_vStarOffset(ORIGIN), m_fStarSpeed(0.0f), m_fStarTime(0.0f), m_afDomeAngle{},
      m_afStarAngle{}, m_fRotationSpeed(0.0f), m_oLastBackground{}, m_aDomes{}, m_aStarDomes{}, m_pOrderTable(TNULL),
      m_pVertexShader(TNULL), m_pPixelShader(TNULL), m_pInputLayout(TNULL)
{
	Fill(m_oBackground);
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		Fill(m_aStars[i]);
		BuildLayer(m_aDomes[i], i, TFALSE);
	}
	if (TWorldShaderHAL* pShader = SkyWorldShader()) {
		// The table is remembered so that the destructor can take the callback off the same one.
		m_pOrderTable = pShader->GetOrderTable(ORDER_TABLE);
		m_pOrderTable->SetPreFlushCallback(FlushCallback, this);
	}
	if (TRenderDX11* pRender = Device()) ALinePrograms::Create(pRender, m_pVertexShader, m_pInputLayout, m_pPixelShader);
	Reset();
}

ASky::~ASky()
{
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	// The order table holds a raw pointer to this object, so the callback has to be removed before
	// the object is gone.
	if (m_pOrderTable != TNULL) m_pOrderTable->SetPreFlushCallback(TNULL, TNULL);
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		DestroyLayer(m_aDomes[i]);
		DestroyLayer(m_aStarDomes[i]);
	}
}

// Finds the layer's model, prepares its material and creates the instance and visibility object.
// Every early return leaves the layer's pointers as they were, and RenderLayer skips a layer
// missing either one. Existing pointers are overwritten without being freed, so a layer being
// rebuilt must go through DestroyLayer first.
void ASky::BuildLayer(Layer& a_rLayer, TINT a_iLayer, TBOOL a_bStars)
{
	// Done before any early return, so the colour record is opaque black even when the model is
	// missing.
	Fill(a_bStars ? m_aStars[a_iLayer] : m_aClouds[a_iLayer]);
	const TCHAR* szName = a_bStars ? s_aszStarModels[a_iLayer] : s_aszDomeModels[a_iLayer];
	TModelManager* pModels = TModelManager::GetSingleton();
	TModelPtr pModelPtr = pModels != TNULL ? pModels->FindModel(szName) : TModelPtr();
	TModel* pModel = pModelPtr.IsValid() ? pModelPtr.Get() : TNULL;
	TWorldShaderHAL* pShader = SkyWorldShader();
	// A level without sky models draws the gradient alone.
	if (pModel == TNULL || pShader == TNULL) return;
	TASSERT(0 < pModel->GetLODCount());
	if (pModel->GetLODCount() <= 0 || pModel->GetLOD(0).GetMeshCount() <= 0) return;
	TMesh* pMesh = pModel->GetLOD(0).GetMeshes()[0];
	TMaterial* pCloudMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
	TASSERT(( pCloudMaterial == TNULL ) || pCloudMaterial->IsA( &TGetClass( TWorldMaterialHAL ) ));
	if (pCloudMaterial == TNULL || !pCloudMaterial->IsA(&TGetClass(TWorldMaterialHAL))) return;
	TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(pCloudMaterial);
	// Clouds need exactly two textures and stars exactly one, because the pass settings below
	// address the passes by index. The check precedes the first change to the material.
	if (!a_bStars) {
		TASSERT(pCloudMaterial->GetTextureNum() == 2);
		if (pCloudMaterial->GetTextureNum() != 2) return;
	} else {
		TASSERT(pCloudMaterial->GetTextureNum() == 1);
		if (pCloudMaterial->GetTextureNum() != 1) return;
	}
	pMaterial->SetOrderTable(pShader->GetOrderTable(ORDER_TABLE), TTRUE);
	if (!a_bStars) {
		pMaterial->SetBlendMode(DOME_BLEND_MODE);
		// The swap comes before the blend types and UV stream are set, so the indices 0 and 1
		// below mean the passes in their new order. Building a dome again on the same material
		// would swap once more; LoadSkySpace rebuilds only star layers, which do not come here.
		AMaterialInfo::SwapFirstTwoPasses(pMaterial);
		pMaterial->SetMultiPassBlendType(0, 18);
		pMaterial->SetMultiPassBlendType(1, 11);
		pMaterial->SetUVStream(1, 1);
	} else {
		pMaterial->SetBlendMode(a_iLayer == 0 ? STAR_BLEND_MODE_BASE : STAR_BLEND_MODE);
		pMaterial->SetMultiPassBlendType(0, 18);
	}
	a_rLayer.m_pInstance = pModel->CreateInstance();
	if (a_rLayer.m_pInstance != TNULL) a_rLayer.m_pInstance->SetFlag(TModelInstance::FLAG_DISTANCECULL, TFALSE);
	if (TWorldVISData::World* pWorld = FindWorld(pModel)) {
		a_rLayer.m_pVIS = new TWorldVIS;
		a_rLayer.m_pVIS->Create(pWorld, TNULL);
		a_rLayer.m_pVIS->SetRenderCallbackUser(RenderSkyMesh, this);
	}
	// Ties the material to its colours: this is the index SetSlot writes in the shader's colour
	// pairs. Cloud layer i uses slot i, star layer i uses i + STAR_SLOT_OFFSET.
	pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_2, TINT16(a_bStars ? a_iLayer + STAR_SLOT_OFFSET : a_iLayer));
}

// Works on an empty layer too, since deleting null does nothing, and clearing the pointers makes a
// second call harmless.
void ASky::DestroyLayer(Layer& a_rLayer)
{
	delete a_rLayer.m_pInstance;
	a_rLayer.m_pInstance = TNULL;
	delete a_rLayer.m_pVIS;
	a_rLayer.m_pVIS = TNULL;
}

// Back to clouds only, with the full background and no transition. Dome angles, stored colours and
// loaded star domes are kept. Clearing the started flag also lets BlendSettings change the cloud
// colours again.
void ASky::Reset()
{
	m_bTransitionStarted = TFALSE;
	m_bTransitionFinished = TFALSE;
	m_fCloudDescendSpeed = 0.0f;
	m_fCloudDescendAcceleration = 0.0f;
	m_fCloudDescendTime = 0.0f;
	m_fCloudDescendTimeGiven = 1.0f;
	m_vCloudOffset = ORIGIN;
	m_fBackgroundFade = 1.0f;
	m_bCloudsVisible = TTRUE;
	m_bStarsVisible = TFALSE;
	for (TFLOAT& rfPhase : m_afTwinklePhase) rfPhase = 1.0f;
}

// Can be called repeatedly, as the old star layers are destroyed first. The loaded flag is set
// even if no star model was found, so star slots are written from then on. The stars are not shown
// until StartSkySpaceTransition makes them visible.
void ASky::LoadSkySpace()
{
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		DestroyLayer(m_aStarDomes[i]);
		BuildLayer(m_aStarDomes[i], i, TTRUE);
	}
	m_bSkySpaceLoaded = TTRUE;
}

// Packs as ARGB with x, y, z as red, green, blue; the scale touches alpha only. Colour (1, 0.5, 0,
// 1) at scale 0.5 gives 0x80FF8000.
TUINT32 ASky::Pack(const TVector4& a_rvColour, TFLOAT a_fAlphaScale)
{
	return (SkyToByte(a_rvColour.w * a_fAlphaScale) << 24) | (SkyToByte(a_rvColour.x) << 16) | (SkyToByte(a_rvColour.y) << 8) |
	       SkyToByte(a_rvColour.z);
}

// Moves the record by a fraction of the remaining distance, so repeated calls with 0.5 cover 50%,
// 75%, then 87.5% of the way. The exact case for 1 avoids the rounding error of adding a
// difference.
void ASky::MoveTowards(ColourRecord& a_rRecord, const ColourRecord& a_rTarget, TFLOAT a_fT)
{
	for (TINT i = 0; i < NUM_COLOURS; i++) {
		TVector4& rv = a_rRecord.m_avColours[i];
		const TVector4& rvTarget = a_rTarget.m_avColours[i];
		// t = 1 lands exactly on the target.
		rv = a_fT == 1.0f ? rvTarget
		                  : TVector4(rv.x + (rvTarget.x - rv.x) * a_fT, rv.y + (rvTarget.y - rv.y) * a_fT,
		                             rv.z + (rvTarget.z - rv.z) * a_fT, rv.w + (rvTarget.w - rv.w) * a_fT);
	}
}

// Uses colours 0 and 2 of the record. The packed pair is kept here as well as in the shader, so it
// is up to date even with no shader present.
void ASky::SetSlot(TINT a_iSlot, const ColourRecord& a_rRecord, TFLOAT a_fAlphaScale)
{
	m_aSlots[a_iSlot].m_uiColour0 = Pack(a_rRecord.m_avColours[0], a_fAlphaScale);
	m_aSlots[a_iSlot].m_uiColour1 = Pack(a_rRecord.m_avColours[2], a_fAlphaScale);
	if (TWorldShaderHAL* pShader = SkyWorldShader()) {
		TWorldShaderHAL::ColourPair& rPair = pShader->GetColours(a_iSlot);
		rPair.m_uiColour0 = m_aSlots[a_iSlot].m_uiColour0;
		rPair.m_uiColour1 = m_aSlots[a_iSlot].m_uiColour1;
	}
}

// a_pClouds must point to NUM_LAYERS records; the star layers take their targets from the same
// records as the clouds.
void ASky::BlendSettings(TFLOAT a_fT, const ColourRecord& a_rBackground, const ColourRecord* a_pClouds)
{
	MoveTowards(m_oBackground, a_rBackground, a_fT);
	m_uiTopColour = Pack(m_oBackground.m_avColours[0], m_fBackgroundFade);
	m_uiBottomColour = Pack(m_oBackground.m_avColours[2], m_fBackgroundFade);
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		// Once a transition has started the clouds keep the colours they had, while background and
		// stars go on following the settings.
		if (!m_bTransitionStarted) {
			MoveTowards(m_aClouds[i], a_pClouds[i], a_fT);
			SetSlot(i, m_aClouds[i], 1.0f);
		}
		if (m_bSkySpaceLoaded) {
			MoveTowards(m_aStars[i], a_pClouds[i], a_fT);
			// Written at full alpha; after the transition, the next Update puts the twinkle factor
			// back into the slot.
			SetSlot(i + STAR_SLOT_OFFSET, m_aStars[i], 1.0f);
		}
	}
}

void ASky::StartSkySpaceTransition(TFLOAT a_fDescendSpeed, TFLOAT a_fCloudDescendTime, TFLOAT a_fStarDrop,
                                   TFLOAT a_fStarSpeed, TFLOAT a_fStarTime)
{
	// A running or completed transition is not restarted; calls are ignored until Reset.
	if (m_bTransitionStarted) return;
	TASSERT(a_fCloudDescendTime > 0.0f);
	m_fCloudDescendAcceleration = DESCEND_ACCELERATION;
	m_bCloudsVisible = TTRUE;
	m_vCloudOffset = ORIGIN;
	m_fCloudDescendSpeed = a_fDescendSpeed;
	m_fCloudDescendTime = a_fCloudDescendTime;
	m_fCloudDescendTimeGiven = a_fCloudDescendTime;
	m_bStarsVisible = TTRUE;
	m_vStarOffset = ORIGIN;
	// The stars start at -a_fStarDrop in y and move by speed times time. A drop of 100 at speed 20
	// for 5 seconds brings them to about 0, level with the camera.
	m_vStarOffset.y -= a_fStarDrop;
	m_fStarSpeed = a_fStarSpeed;
	m_fStarTime = a_fStarTime;
	m_afTwinklePhase[0] = 1.0f;
	// The sine is 1 at half pi, so twinkling starts from full brightness without a jump.
	m_afTwinklePhase[1] = TMath::HALF_PI;
	m_afTwinklePhase[2] = TMath::HALF_PI;
	m_bTransitionStarted = TTRUE;
	m_bTransitionFinished = TFALSE;
}

void ASky::Update(TFLOAT a_fDeltaTime)
{
	if (m_bTransitionStarted && !m_bTransitionFinished) {
		// Stays true only if fade, cloud descent and star movement had all ended before this call.
		// The call that uses up the last of them still counts as unfinished; the next one sets the
		// finished flag.
		TBOOL bFinished = TTRUE;
		if (m_fBackgroundFade > 0.0f) {
			bFinished = TFALSE;
			m_fBackgroundFade -= FADE_SPEED * a_fDeltaTime;
			if (m_fBackgroundFade < 0.0f) m_fBackgroundFade = 0.0f;
		}
		if (m_fCloudDescendTime > 0.0f) {
			bFinished = TFALSE;
			// Speed is advanced before position, so the new speed already applies to this step.
			m_fCloudDescendSpeed += m_fCloudDescendAcceleration * a_fDeltaTime;
			m_vCloudOffset.y += m_fCloudDescendSpeed * a_fDeltaTime;
			m_fCloudDescendTime -= a_fDeltaTime;
			if (m_fCloudDescendTime <= 0.0f) {
				m_fCloudDescendTime = 0.0f;
				m_bCloudsVisible = TFALSE;
			}
		}
		if (m_fStarTime > 0.0f) {
			bFinished = TFALSE;
			m_vStarOffset.y += m_fStarSpeed * a_fDeltaTime;
			m_fStarTime -= a_fDeltaTime;
		}
		m_bTransitionFinished = bFinished;
	}
	if (m_bTransitionFinished && m_bSkySpaceLoaded) {
		for (TINT i = 0; i < NUM_LAYERS; i++) {
			TFLOAT fFactor = 1.0f;
			if (s_afTwinkleSpeed[i] > 0.0f) {
				m_afTwinklePhase[i] += s_afTwinkleSpeed[i] * a_fDeltaTime;
				// Maps the sine from -1..1 to 0..1, so a phase of pi gives 0.5; the floor
				// MIN_TWINKLE keeps the stars from vanishing. The factor scales alpha only.
				fFactor = (TMath::Sin(m_afTwinklePhase[i]) + 1.0f) * 0.5f;
				if (fFactor < MIN_TWINKLE) fFactor = MIN_TWINKLE;
			}
			SetSlot(i + STAR_SLOT_OFFSET, m_aStars[i], fFactor);
		}
	}
	const TFLOAT fTurn = a_fDeltaTime * m_fRotationSpeed;
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		// A hidden set of domes keeps its angle and resumes from there when shown.
		if (m_bCloudsVisible) m_afDomeAngle[i] += fTurn * s_afDomeTurn[i];
		if (m_bStarsVisible) m_afStarAngle[i] += fTurn * s_afStarTurn[i];
	}
}

// Submits the domes now but only notes the camera for the gradient. The pointer is used again in
// FlushBackground, so the camera must live until then, and its matrix is read as it stands at the
// flush.
void ASky::Render(ACamera* a_pCamera)
{
	TASSERT(m_iNumRenderCalls < MAX_RENDER_CALLS);
	// A flush that did not come leaves the list full: later cameras are dropped, not written past it.
	if (m_iNumRenderCalls >= MAX_RENDER_CALLS) return;
	m_apRenderCalls[m_iNumRenderCalls++] = a_pCamera;
	if (a_pCamera == TNULL) return;
	// Row 3 of the camera transform is its position. Centring the domes there means that moving
	// never brings the viewer closer to them.
	const TVector4& rvCamera = a_pCamera->GetMatrix().m_mTransform.AsBasisVector4(3);
	for (TINT i = NUM_LAYERS - 1; i >= 0 && m_bCloudsVisible; i--) {
		const TVector4 vAt(rvCamera.x + m_vCloudOffset.x, rvCamera.y + m_vCloudOffset.y, rvCamera.z + m_vCloudOffset.z, 1.0f);
		RenderLayer(m_aDomes[i], vAt, m_afDomeAngle[i]);
	}
	for (TINT i = NUM_LAYERS - 1; i >= 0 && m_bStarsVisible; i--) {
		const TVector4 vAt(rvCamera.x + m_vStarOffset.x, rvCamera.y + m_vStarOffset.y, rvCamera.z + m_vStarOffset.z, 1.0f);
		RenderLayer(m_aStarDomes[i], vAt, m_afStarAngle[i]);
	}
}

void ASky::RenderLayer(Layer& a_rLayer, const TVector4& a_rvPosition, TFLOAT a_fAngle)
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
	if (a_rLayer.m_pInstance == TNULL || a_rLayer.m_pVIS == TNULL || pContext == TNULL) return;
	TMatrix44 oPlace = TMatrix44::IDENTITY;
	// The rotation is set before the translation, so the dome turns about its own centre.
	oPlace.RotateY(a_fAngle);
	oPlace.SetTranslation(a_rvPosition);
	TTransformObject& rTransform = a_rLayer.m_pInstance->GetTransform();
	rTransform.SetMatrix(oPlace);
	TMatrix44 oModelView;
	// The visibility update runs before the transform is pushed, so it is given its own product of
	// view and placement.
	oModelView.Multiply(pContext->GetWorldViewMatrix(), oPlace);
	a_rLayer.m_pVIS->Reset();
	a_rLayer.m_pVIS->Update(oModelView, static_cast<TRenderContextDX11*>(pContext)->GetProjectionMatrix(), 0, TFALSE);
	// Push and Pop must stay paired around the render call, so that the dome's placement does not
	// carry over to later draws.
	rTransform.Push();
	a_rLayer.m_pVIS->Render(pContext->GetModelViewMatrix(), TNULL, TFALSE);
	rTransform.Pop();
}

void ASky::FlushCallback(void* a_pUserData, TOrderTable*)
{
	static_cast<ASky*>(a_pUserData)->FlushBackground();
}

// The shaders and layout are bound once for all recorded cameras. Without a usable device or
// shaders the backgrounds are still computed, and the list is still emptied so that Render can
// accept cameras again.
void ASky::FlushBackground()
{
	TRenderDX11* pRender = Device();
	const TBOOL bDraw = pRender != TNULL && m_pVertexShader != TNULL && m_pPixelShader != TNULL && m_pInputLayout != TNULL;
	if (bDraw && m_iNumRenderCalls > 0) {
		D3D11::ID3D11DeviceContext* pDeviceContext = pRender->GetDeviceContext();
		pDeviceContext->IASetInputLayout(m_pInputLayout);
		pDeviceContext->VSSetShader(m_pVertexShader, TNULL, 0);
		pDeviceContext->PSSetShader(m_pPixelShader, TNULL, 0);
	}
	for (TINT i = 0; i < m_iNumRenderCalls; i++) {
		if (m_apRenderCalls[i] == TNULL) continue;
		// RenderBackground reads its transform and colours from this member, so it has to be
		// filled before that call for the same camera.
		m_oLastBackground = ComputeBackground(m_apRenderCalls[i]->GetMatrix().m_mTransform);
		if (bDraw) RenderBackground(m_apRenderCalls[i]);
	}
	m_iNumRenderCalls = 0;
}

void ASky::RenderBackground(const ACamera*)
{
	TRenderDX11* pRender = Device();
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	const TBOOL bFlagWasOn = pContext != TNULL && (pContext->GetFlags() & CONTEXT_FLAG_OFF) != 0;
	if (pContext != TNULL) pContext->SetFlag(CONTEXT_FLAG_OFF, TFALSE);
	// The quad lies at depth 1, the far plane. LESS_EQUAL lets it pass where the depth buffer
	// still holds 1, while nearer geometry stays in front.
	pRender->SetZMode(TTRUE, D3D11::D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetAlphaUpdate(-1.0f);
	pRender->SetBlendMode(TFALSE, D3D11::D3D11_BLEND_OP_ADD, D3D11::D3D11_BLEND_ONE, D3D11::D3D11_BLEND_ZERO);
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaWrite(TTRUE);
	pRender->SetCullMode(D3D11::D3D11_CULL_NONE);
	pRender->SetVertexShaderConstants(0, &m_oLastBackground.m_oTransform, 4);
	BackgroundVertex aVertices[4];
	for (TINT i = 0; i < 4; i++)
		aVertices[i] = {{CORNERS[i][0], CORNERS[i][1], 1.0f}, i < 2 ? m_oLastBackground.m_uiTop : m_oLastBackground.m_uiBottom};
	pRender->DrawImmediate({D3D11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, aVertices, 4, sizeof(BackgroundVertex), 0});
	// Restored only if it was on before, so a context that had the flag off keeps it off.
	if (pContext != TNULL && bFlagWasOn) pContext->SetFlag(CONTEXT_FLAG_OFF, TTRUE);
}

// Works out the camera's roll, a rotated and enlarged quad that counters it, and the two edge
// colours for its pitch.
ASky::Background ASky::ComputeBackground(const TMatrix44& a_rCamera) const
{
	Background oOut;
	TMatrix44 oInverse = a_rCamera;
	oInverse.InvertOrthonormal();
	TVector3 vUp;
	// World up is -Y here. Rotated into view space and flattened to the screen, it shows how far
	// the camera is rolled; close to vertical too little of it remains, and no roll is assumed.
	TMatrix44::RotateVector(vUp, oInverse, TVector3(0.0f, -1.0f, 0.0f));
	vUp.z = 0.0f;
	const TFLOAT fLengthSq = vUp.x * vUp.x + vUp.y * vUp.y;
	if (fLengthSq >= MIN_UP_LENGTH_SQ) {
		const TFLOAT fLength = TMath::Sqrt(fLengthSq);
		vUp = TVector3(vUp.x / fLength, vUp.y / fLength, 0.0f);
	} else
		vUp = TVector3(0.0f, -1.0f, 0.0f);
	TFLOAT fDot = -vUp.y;
	// Rounding can push the value slightly past 1, for which the arc cosine would give NaN.
	fDot = fDot < -1.0f ? -1.0f : (fDot > 1.0f ? 1.0f : fDot);
	TFLOAT fCamRot = TMath::ACos(fDot);
	// The arc cosine covers only half a turn; the sign of x picks the other half. Up at (1, 0)
	// gives pi/2, up at (-1, 0) gives 3pi/2.
	if (vUp.x < 0.0f) fCamRot = TMath::TWO_PI - fCamRot;
	TASSERT(fCamRot >= 0.f && fCamRot <= TMath::TWO_PI);

	// The cover needed repeats every half turn, so the roll is folded into 0..pi and measured from
	// the nearer diagonal. A roll of pi/4 gives distance 0 and the full MAX_COVER_SCALE; a roll of
	// 0 gives pi/4, hence a blend of 0.5 and a scale midway between that and 1.
	const TFLOAT fR = fCamRot > TMath::PI ? fCamRot - TMath::PI : fCamRot;
	const TFLOAT fA = TMath::Abs(TMath::PI / 4.0f - fR);
	const TFLOAT fB = TMath::Abs(3.0f * TMath::PI / 4.0f - fR);
	const TFLOAT fMinRot = fA < fB ? fA : fB;
	oOut.m_fScale = TMath::Lerp(MAX_COVER_SCALE, 1.0f, fMinRot / TMath::HALF_PI);
	oOut.m_fRoll = fCamRot;
	const TFLOAT fCos = TMath::Cos(-fCamRot) * oOut.m_fScale;
	const TFLOAT fSin = TMath::Sin(-fCamRot) * oOut.m_fScale;
	oOut.m_oTransform = TMatrix44::IDENTITY;
	oOut.m_oTransform.AsBasisVector4(0) = TVector4(fCos, fSin, 0.0f, 0.0f);
	oOut.m_oTransform.AsBasisVector4(1) = TVector4(-fSin, fCos, 0.0f, 0.0f);

	const TVector4& rvForward = a_rCamera.AsBasisVector4(2);
	// With -Y up, a positive value means looking up, and its size is the sine of the pitch.
	const TFLOAT fPitch = -rvForward.y;
	const TFLOAT fT = TMath::Abs(fPitch);
	const TVector4& rvZenith = m_oBackground.m_avColours[0];
	const TVector4& rvHorizon = m_oBackground.m_avColours[2];
	// Looking up, the bottom edge nears the zenith colour; looking down, the top edge nears the
	// horizon colour. A forward y of -0.5 makes the bottom an even mix. Both branches agree at
	// level view, so the gradient does not jump there.
	if (fPitch > 0.0f) {
		oOut.m_uiTop = Pack(rvZenith, m_fBackgroundFade);
		oOut.m_uiBottom = Pack(Lerp4(rvHorizon, rvZenith, fT), m_fBackgroundFade);
	} else {
		oOut.m_uiTop = Pack(Lerp4(rvZenith, rvHorizon, fT), m_fBackgroundFade);
		oOut.m_uiBottom = Pack(rvHorizon, m_fBackgroundFade);
	}
	return oOut;
}
