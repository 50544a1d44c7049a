/*
 * Places flat shadow models on the ground and draws them in two phases. Update checks the camera
 * distance, casts a ray when one is due and puts the shadow into a shared static queue; RenderAll
 * later turns the queue into model instances and empties it. Initialise has to run first, since it
 * registers the model and creates the phantom the ray is tested through. The queue holds raw
 * pointers, so a shadow removes itself from it when destroyed.
 */
#include "game/Fx/Shadows/AShadow.h"

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARendererServices.h"

using Varen::TMatrix44;
using Varen::TPhysicsContact;
using Varen::TPhysicsRay;
using Varen::TVector4;

namespace {

const AShadow::Kind s_aKinds[] = {
	{"Fx_Shadow.vrb", 0xFFFFFFFFu, 12.0f},
};
constexpr TINT NUM_KINDS = TINT(sizeof(s_aKinds) / sizeof(s_aKinds[0]));

// Squared world distances from the camera: full strength to 90 units, gone at 100.
constexpr TFLOAT FADE_START_SQ = 8100.0f;
constexpr TFLOAT FADE_END_SQ = 10000.0f;
// Over level ground a shadow that moved less than 1 % of the camera distance slides.
constexpr TFLOAT LEVEL_GROUND_SLOPE = -0.99f;
constexpr TFLOAT SLIDE_DISTANCE_FRACTION_SQ = 0.0001f;
// Steeper ground than this (normal y above it; +Y is down) shows no shadow.
constexpr TFLOAT STEEPEST_GROUND_SLOPE = -0.5f;
constexpr TFLOAT NO_GROUND = 2.0f;
constexpr TFLOAT RAY_START_RAISE = 0.2f;
// Lifts the drawn shadow off the ground it lies on.
constexpr TFLOAT GROUND_CLEARANCE = 0.06f;
// Static world, entities and static entities.
constexpr TUINT32 GROUND_LAYERS = 131;
// The layer mask sits 12 bits up in the filter word; QueryGround asserts that the phantom's test
// flags come back equal to GROUND_LAYERS.
constexpr TUINT32 PHANTOM_FILTER_WORD = GROUND_LAYERS << 12;

TBOOL ShadowIsMultiplayer()
{
	return AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer);
}

// Squared distance from the camera manager's current camera (through the renderer's services);
// -1 without a camera, which counts as out of range.
TFLOAT CameraDistanceSq(const TVector4& a_rvPosition)
{
	ACamera* pCamera = ARendererServices::Get().GetCurrentCamera();
	if (pCamera == TNULL) return -1.0f;
	return TVector4::DistanceSq(pCamera->GetMatrix().m_mTransform.GetTranslation(), a_rvPosition);
}

// Without a render context nothing counts as in view, so no shadow is queued.
TBOOL IsInView(const TVector4& a_rvPosition, TFLOAT a_fRadius)
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	Varen::TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
	if (pContext == TNULL) return TFALSE;
	const Varen::TSphere oSphere(Varen::TVector3(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z), a_fRadius);
	return Varen::TRenderContext::CullSphereToFrustum(oSphere, pContext->GetWorldFrustumPlanes());
}

} // namespace

AShadow* AShadow::ms_apQueue[MAX_QUEUED];
// Entry i belongs to ms_apQueue[i]. AddInstance is handed the matrix's address, and static storage
// keeps it in place after RenderAll returns.
TMatrix44 AShadow::ms_aOrientations[MAX_QUEUED];
TINT AShadow::ms_iNumQueued = 0;
// True while the shared model's bounding radius still has to be zeroed. A destroyed shadow sets it
// again, so a later Initialise repeats the step.
TBOOL AShadow::ms_bFirstUse = TTRUE;

const AShadow::Kind& AShadow::GetKind(TUINT8 a_uiKind)
{
	TASSERT(a_uiKind < NUM_KINDS);
	return s_aKinds[a_uiKind < NUM_KINDS ? a_uiKind : 0];
}

// NO_GROUND is no possible normal component, so the first query cannot take the slide path and
// casts its ray. The default normal points up, as +Y is down.
AShadow::AShadow(TFLOAT a_fSize, TUINT8 a_uiKind)
    : m_vPosition(0, 0, 0, 1), m_vDirection(0, 0, 1, 0), m_Normal(0, -1, 0, 1), m_vLastQueried(0, 0, 0, 1),
      m_fGroundSlope(NO_GROUND), m_fDistanceFade(1.0f), m_fAlpha(1.0f), m_fWidth(a_fSize), m_fLength(a_fSize),
      m_fHeightOffset(0.0f), m_shadowQueryHelper(TNULL), m_uiSlot(NO_SLOT), m_uiFlags(FLAG_QueryRequested),
      m_uiKind(a_uiKind)
{}

AShadow::~AShadow()
{
	if (m_uiSlot != NO_SLOT) {
		if (AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance()) pInstances->UnregisterModel(TINT8(m_uiSlot));
	}
	ms_bFirstUse = TTRUE;
	// A queued shadow must not be drawn after it is gone.
	for (TINT i = 0; i < ms_iNumQueued; i++) {
		if (ms_apQueue[i] != this) continue;
		// The last entry fills the hole and i steps back so that it is tested too. The loop runs
		// on after a match because a shadow can be queued more than once, for instance by two
		// viewports.
		ms_apQueue[i] = ms_apQueue[--ms_iNumQueued];
		i--;
	}
	if (m_shadowQueryHelper != TNULL) ACollisionPhysics::Get().DestroyPhantom(m_shadowQueryHelper);
}

void AShadow::Initialise(TFLOAT a_fSize, TUINT8 a_uiKind)
{
	TASSERT(!IsInitialised());
	m_uiKind = a_uiKind;
	m_fWidth = a_fSize;
	m_fLength = a_fSize;
	if (AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance()) {
		// If registration fails the slot stays NO_SLOT: the shadow still counts as initialised and
		// can be queued, but RenderAll skips it.
		const TINT8 iSlot = pInstances->RegisterModel(GetKind(m_uiKind).m_szModelName);
		if (iSlot != AInstanceRenderer::INVALID_SLOT) {
			m_uiSlot = TUINT8(iSlot);
			AModelInstance2* pInstance = pInstances->GetSlot(iSlot).m_pModelInstance;
			// A shadow model that did not load has no engine instance.
			if (ms_bFirstUse && pInstance != TNULL && pInstance->GetModelInstance() != TNULL) {
				// The one instance stands for copies all over the world: it must never be culled.
				Varen::TModel* pModel = pInstance->GetModelInstance()->GetModel().Get();
				if (pModel != TNULL && pModel->GetLODCount() > 0) pModel->GetLOD(0).m_oBoundingSphere.m_fRadius = 0.0f;
				// Cleared only once a model instance was there, so a failed load leaves the step
				// to a later shadow.
				ms_bFirstUse = TFALSE;
			}
			pInstances->SetModelBlendMode(iSlot);
		}
	}
	m_uiFlags |= FLAG_Initialised;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (m_shadowQueryHelper == TNULL) {
		m_shadowQueryHelper = rPhysics.CreateAABBPhantom();
		if (m_shadowQueryHelper != TNULL) rPhysics.SetPhantomFilterInfo(m_shadowQueryHelper, PHANTOM_FILTER_WORD);
	}
}

void AShadow::SetHidden(TBOOL a_bHidden)
{
	if (a_bHidden) {
		m_uiFlags |= FLAG_Hidden;
		// Hiding takes the phantom out of the simulation but keeps it; the next ray cast by
		// QueryGround adds it back.
		if (m_shadowQueryHelper != TNULL && m_shadowQueryHelper->IsInSimulation())
			ACollisionPhysics::Get().RemovePhantom(m_shadowQueryHelper);
		return;
	}
	// The owner may have moved while the shadow was hidden, so showing it asks for a fresh ray.
	m_uiFlags &= TUINT8(~(FLAG_Hidden | FLAG_QueryRequested));
	m_uiFlags |= FLAG_QueryRequested;
}

TBOOL AShadow::Update(const TVector4& a_rvPosition, const TVector4& a_rvDirection, TBOOL a_bForce)
{
	if (!IsInitialised()) return TFALSE;
	if (m_uiFlags & FLAG_Hidden) {
		m_uiFlags &= TUINT8(~FLAG_Grounded);
		return TFALSE;
	}
	return UpdateAndQueue(a_rvPosition, a_rvDirection, a_bForce) >= 0;
}

// Multiplayer skips the camera distance, so there the fade keeps its value and Grounded changes
// only through QueryGround.
TINT AShadow::UpdateAndQueue(const TVector4& a_rvPosition, const TVector4& a_rvDirection, TBOOL a_bForce)
{
	const TBOOL bMultiplayer = ShadowIsMultiplayer();
	TFLOAT fCameraDistSq = -1.0f;
	if (!bMultiplayer) {
		fCameraDistSq = CameraDistanceSq(a_rvPosition);
		const TBOOL bInRange = fCameraDistSq >= 0.0f && fCameraDistSq <= FADE_END_SQ;
		// The fade is linear in squared distance: at 95 units, 9025 gives 1 - 925 / 1900, about
		// 0.51. Past 100 units it turns negative, but Grounded is then cleared and the shadow is
		// not queued.
		if (fCameraDistSq <= FADE_START_SQ) m_fDistanceFade = 1.0f;
		else m_fDistanceFade = 1.0f - (fCameraDistSq - FADE_START_SQ) / (FADE_END_SQ - FADE_START_SQ);
		if (bInRange) {
			// Entering range requests a ray. A miss or steep ground also clears Grounded, so the
			// request is repeated on later updates in range until ground is found.
			if (!(m_uiFlags & FLAG_Grounded)) m_uiFlags |= FLAG_QueryRequested;
			m_uiFlags |= FLAG_Grounded;
		} else {
			m_uiFlags &= TUINT8(~FLAG_Grounded);
		}
	}
	if ((m_uiFlags & FLAG_Grounded) || bMultiplayer) {
		if (a_bForce || (m_uiFlags & FLAG_QueryRequested)) {
			QueryGround(a_rvPosition, a_rvDirection, fCameraDistSq);
			// Cleared only after the call, because QueryGround reads the flag: a requested query
			// must cast the ray, while one that is merely forced may slide.
			m_uiFlags &= TUINT8(~FLAG_QueryRequested);
		}
	}
	if (!(m_uiFlags & FLAG_Grounded) || ms_iNumQueued >= MAX_QUEUED) return -1;
	const TFLOAT fRadius = m_fWidth > m_fLength ? m_fWidth : m_fLength;
	if (!IsInView(a_rvPosition, fRadius)) return -1;
	ms_apQueue[ms_iNumQueued] = this;
	return ms_iNumQueued++;
}

void AShadow::QueryGround(const TVector4& a_rvPosition, const TVector4& a_rvDirection, TFLOAT a_fCameraDistSq)
{
	m_vDirection = a_rvDirection;
	// At 50 units from the camera the limit is 0.0001 * 2500 = 0.25 squared, or half a unit.
	// Sliding leaves m_vLastQueried alone, so small steps add up until a ray is cast again.
	if (a_fCameraDistSq >= 0.0f && m_fGroundSlope < LEVEL_GROUND_SLOPE && !(m_uiFlags & FLAG_QueryRequested) &&
	    TVector4::DistanceSq(m_vLastQueried, a_rvPosition) < SLIDE_DISTANCE_FRACTION_SQ * a_fCameraDistSq) {
		TASSERT(m_Normal.IsNormalised());
		m_vPosition.x = a_rvPosition.x;
		m_vPosition.z = a_rvPosition.z;
		m_uiFlags |= FLAG_Grounded;
		return;
	}
	// Cleared up front, so each early return below leaves the shadow undrawn.
	m_uiFlags &= TUINT8(~FLAG_Grounded);
	m_vLastQueried = a_rvPosition;

	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	TASSERT_SITE(m_shadowQueryHelper, "m_shadowQueryHelper", "phantomContainer");
	if (m_shadowQueryHelper == TNULL) return;
	if (!m_shadowQueryHelper->IsInSimulation()) rPhysics.AddPhantom(m_shadowQueryHelper, a_rvPosition);

	TPhysicsRay oRay;
	// +Y is down: an owner at y 5 gets a ray from 4.8 to 16.8 with a ray length of 12. The raised
	// start still finds ground level with the owner's position.
	oRay.m_vStart = TVector4(a_rvPosition.x, a_rvPosition.y - RAY_START_RAISE, a_rvPosition.z, 1.0f);
	oRay.m_vEnd = TVector4(oRay.m_vStart.x, oRay.m_vStart.y + GetKind(m_uiKind).m_fRayLength, oRay.m_vStart.z, 1.0f);
	oRay.m_uiCollisionLayer = GROUND_LAYERS;
	// The phantom's box is centred halfway along the ray with half its length as the y extent, so
	// it spans the same heights as the ray.
	const TFLOAT fHalfLength = GetKind(m_uiKind).m_fRayLength * 0.5f;
	const TVector4 vCentre(oRay.m_vStart.x, oRay.m_vStart.y + fHalfLength, oRay.m_vStart.z, 1.0f);
	rPhysics.UpdateQueryHelperAABB(m_shadowQueryHelper, vCentre, TVector4(0.0f, fHalfLength, 0.0f, 0.0f));
	TASSERT_SITE(rPhysics.GetCollisionTestFlags(m_shadowQueryHelper) == oRay.m_uiCollisionLayer,
	             "pPhysicsManager->GetCollisionTestFlags( m_shadowQueryHelper ) == oRayCast.m_uiCollisionLayer", "TASSERT");

	TPhysicsContact oHit;
	if (rPhysics.CollideRay(oRay, &oHit, 1, m_shadowQueryHelper) < 1) {
		// This value also blocks the slide path, so the next query casts a ray.
		m_fGroundSlope = NO_GROUND;
		return;
	}
	m_fGroundSlope = oHit.m_vNormal.y;
	// A y of -1 is level ground and -0.5 a slope of 60 degrees. Position and normal keep their old
	// values here.
	if (m_fGroundSlope > STEEPEST_GROUND_SLOPE) return;
	TASSERT_SITE(oHit.m_vNormal.IsNormalised(), "normal.IsNormalised()", "TASSERT");
	m_uiFlags |= FLAG_Grounded;
	m_Normal = TVector4(oHit.m_vNormal.x, oHit.m_vNormal.y, oHit.m_vNormal.z, 1.0f);
	// Subtracting moves the shadow up: with no height offset, a hit at y 10 places it at 9.94.
	m_vPosition = TVector4(oHit.m_vPosition.x, oHit.m_vPosition.y - (m_fHeightOffset + GROUND_CLEARANCE), oHit.m_vPosition.z,
	                       1.0f);
}

void AShadow::BuildOrientation(const AShadow& a_rShadow, TMatrix44& a_rOut)
{
	const TVector4& d = a_rShadow.m_vDirection;
	TVector4 vY(a_rShadow.m_Normal.x, a_rShadow.m_Normal.y, a_rShadow.m_Normal.z, 0.0f);
	TASSERT(vY.IsNormalised());
	TVector4 vX(-d.x, d.y, d.z, 0.0f);
	TVector4 vZ;
	// The second cross product replaces vX with an axis lying in the ground plane. For direction
	// (0, 0, 1) and normal (0, -1, 0), vZ becomes (1, 0, 0) and vX (0, 0, -1). A direction
	// parallel to the normal would give zero axes.
	vZ.CrossProduct(vX, vY);
	vX.CrossProduct(vZ, vY);
	a_rOut.AsBasisVector4(0) = TVector4(vX.x * a_rShadow.m_fWidth, vX.y * a_rShadow.m_fWidth, vX.z * a_rShadow.m_fWidth, 0.0f);
	a_rOut.AsBasisVector4(1) = TVector4(vY.x * a_rShadow.m_fWidth, vY.y * a_rShadow.m_fWidth, vY.z * a_rShadow.m_fWidth, 0.0f);
	a_rOut.AsBasisVector4(2) =
	    TVector4(vZ.x * a_rShadow.m_fLength, vZ.y * a_rShadow.m_fLength, vZ.z * a_rShadow.m_fLength, 0.0f);
	// No translation goes in here, as AddInstance receives the position separately.
	a_rOut.AsBasisVector4(3) = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

void AShadow::RenderAll()
{
	AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance();
	for (TINT i = 0; i < ms_iNumQueued; i++) BuildOrientation(*ms_apQueue[i], ms_aOrientations[i]);
	for (TINT i = 0; pInstances != TNULL && i < ms_iNumQueued; i++) {
		const AShadow& rShadow = *ms_apQueue[i];
		if (rShadow.m_uiSlot == NO_SLOT) continue;
		pInstances->AddInstance(TINT8(rShadow.m_uiSlot), &ms_aOrientations[i], &rShadow.m_vPosition,
		                        rShadow.m_fAlpha * rShadow.m_fDistanceFade, TINT(GetKind(rShadow.m_uiKind).m_uiColour));
	}
	// Emptied even without an instance renderer, so that stale pointers and a full queue do not
	// carry over into the next scene.
	ms_iNumQueued = 0;
}
