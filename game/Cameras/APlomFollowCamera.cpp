#include "game/Cameras/APlomFollowCamera.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Input/APlomInputMap.h"

using namespace Varen;

TDEFINE_CLASS(APlomFollowCamera, ACamera);

namespace {

// Region words of a camera that took its fixed camera or spline from no region.
constexpr TUINT32 NO_REGION = ANedCameraFunction::RS_ALWAYS;
// Collision filter word of the camera's phantoms.
constexpr TUINT32 PHANTOM_FILTER = 0x10000;

constexpr TFLOAT DEG = TMath::PI / 180.0f;

} // namespace

TFLOAT APlomFollowCamera::ms_fSpeed = 1.0f;
TFLOAT APlomFollowCamera::ms_fInvert = 1.0f;
TFLOAT APlomFollowCamera::ms_fProbeRadius = 0.5f;
TFLOAT APlomFollowCamera::ms_fDefaultMaxDist = 45.0f;
TFLOAT APlomFollowCamera::ms_fDefaultIdealDist = 40.0f;
TFLOAT APlomFollowCamera::ms_fAcceptableIdealDist = 25.0f;
TFLOAT APlomFollowCamera::ms_fDefaultMinDist = 7.0f;
TFLOAT APlomFollowCamera::ms_fTurnSpeedInit = 3.5f;
TFLOAT APlomFollowCamera::ms_fStickDeadZoneX = 0.25f;
TFLOAT APlomFollowCamera::ms_fStickDeadZoneY = 0.25f;
TFLOAT APlomFollowCamera::ms_fLeadPitchScale = 0.75f;
TFLOAT APlomFollowCamera::ms_fLeadYawScale = 0.3f;
TFLOAT APlomFollowCamera::ms_fPitchBlendRate = TMath::PI / 8.0f;
TFLOAT APlomFollowCamera::ms_fBaseFOV = 60.0f * DEG;
TFLOAT APlomFollowCamera::ms_fFollowPitchMin = 2.04f;
TFLOAT APlomFollowCamera::ms_fFollowPitchMax = 2.04f;
TFLOAT APlomFollowCamera::ms_fSlowPitch = 2.04f;
TFLOAT APlomFollowCamera::ms_fFastPitch = 2.04f;
TFLOAT APlomFollowCamera::ms_fFOVBlendRate = TMath::PI / 8.0f;
TFLOAT APlomFollowCamera::ms_fStickTurnRate = 54.0f * DEG;
TFLOAT APlomFollowCamera::ms_fMaxSpeedFOV = 100.0f * DEG;
APlomFollowCamera::PosTypeParams APlomFollowCamera::ms_aPosTypeParams[NUM_POS_TYPE_PARAMS] = {};
TBOOL APlomFollowCamera::ms_bOverheadCamera = TFALSE;

APlomFollowCamera::APlomFollowCamera()
    : ACamera(CT_FOLLOW),
      m_pPrevSpline(TNULL),
      m_pCurrSpline(TNULL),
      m_pPendingSpline(TNULL),
      m_uiSplineRegion(0),
      m_fSplineTimer(0.0f),
      m_vSplineHeroPos(0.0f, 0.0f, 0.0f, 1.0f),
      m_pNedFixedCam(TNULL),
      m_pPendingFixedCam(TNULL),
      m_pPrevFixedCam(TNULL),
      m_uiFixedCamRegion(1),
      m_pCameraZone(TNULL),
      m_fMaxDist(0.0f),
      m_fIdealDist(0.0f),
      m_fMinDist(0.0f),
      m_fZoneHoldTime(0.0f),
      m_pPlom(TNULL),
      m_vVelocity(0.0f, 0.0f, 0.0f, 1.0f),
      m_vTargetPos(0.0f, 0.0f, 0.0f, 1.0f),
      m_vCurrentPos(0.0f, 0.0f, 0.0f, 1.0f),
      m_vLookAtPos(0.0f, 0.0f, 0.0f, 1.0f),
      m_vPosTypeChangePos(0.0f, 0.0f, 0.0f, 1.0f),
      m_vManualPos(0.0f, 0.0f, 0.0f, 1.0f),
      m_bManualActive(TFALSE),
      m_fStickX(0.0f),
      m_fStickY(0.0f),
      m_bStickActive(TFALSE),
      m_bInputDisabled(TFALSE),
      m_fFixedCamTimer(0.0f),
      m_fLeadPitch(0.0f),
      m_fLeadYaw(0.0f),
      m_fTurnSpeed(0.0f),
      m_fYawRate(0.0f),
      m_uiInputFlags(0),
      m_uiPrevInputFlags(0),
      m_iPosType(POS_HANDLE_NONE),
      m_fSplineTurnRate(0.0f),
      m_fManualHoldTime(0.0f),
      m_fSideSearchTime(0.0f),
      m_fLowTime(0.0f),
      m_fLookBlend(0.0f),
      m_fStillTime(0.0f),
      m_mEntryTransform(TMatrix44::IDENTITY),
      m_fEntryFOV(DEFAULT_FOV),
      m_pPhantom1(TNULL),
      m_pPhantom2(TNULL),
      m_bFreeLookEnabled(TTRUE),
      m_pScriptedCam(TNULL),
      m_mPrevTransform(TMatrix44::IDENTITY),
      m_fRotationSpeed(100.0f),
      m_fRotationSpeedTarget(1000.0f),
      m_fRotationBlendTime(1000.0f),
      m_uiFlags(1)
{
	ResetAlphaSlots();
}

APlomFollowCamera::~APlomFollowCamera() { DestroyPhantoms(); }

void APlomFollowCamera::OnUpdate(TFLOAT a_fDeltaTime)
{
	ACamera::OnUpdate(a_fDeltaTime);
	// Not built yet: APlomFollowCamera's frame update (placement, travel, orientation, regions
	// and input); until then the camera keeps the transform of its last snap.
}

void APlomFollowCamera::Reset() { Snap(TTRUE, TFALSE); }

void APlomFollowCamera::OnActivate() { m_bInputDisabled = TFALSE; }

void APlomFollowCamera::OnDeactivate() {}

void APlomFollowCamera::OnRemove() {}

void APlomFollowCamera::ResetAlphaSlots()
{
	for (TINT i = 0; i < MAX_ALPHA_INSTANCES; i++) {
		m_apAlphaInstances[i] = TNULL;
		m_afAlpha[i] = 1.0f;
		m_afSavedAlpha[i] = 1.0f;
		m_abAlphaUsed[i] = TFALSE;
	}
}

TPhysicsPhantomContainer* APlomFollowCamera::CreatePhantom(const TVector4& a_rvPosition)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return TNULL;
	TPhysicsPhantomContainer* pPhantom = pPhysics->CreateAABBPhantom();
	if (pPhantom == TNULL) return TNULL;
	pPhysics->SetPhantomFilterInfo(pPhantom, PHANTOM_FILTER);
	pPhysics->AddPhantom(pPhantom, a_rvPosition);
	return pPhantom;
}

void APlomFollowCamera::DestroyPhantoms()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL) {
		if (m_pPhantom1 != TNULL) pPhysics->DestroyPhantom(m_pPhantom1);
		if (m_pPhantom2 != TNULL) pPhysics->DestroyPhantom(m_pPhantom2);
	}
	m_pPhantom1 = TNULL;
	m_pPhantom2 = TNULL;
}

void APlomFollowCamera::SetTarget(APlomEntity* a_pPlom)
{
	const TVector4 vZero(0.0f, 0.0f, 0.0f, 1.0f);
	m_pPlom = a_pPlom;
	m_vVelocity = vZero;
	m_vLookAtPos = vZero;
	m_vPosTypeChangePos = vZero;
	m_vManualPos = vZero;
	m_bManualActive = TFALSE;
	m_vTargetPos = GetMatrix().m_mTransform.GetTranslation();
	m_vCurrentPos = m_vTargetPos;

	m_pPrevSpline = TNULL;
	m_pCurrSpline = TNULL;
	m_pPendingSpline = TNULL;
	m_fSplineTimer = 0.0f;
	m_pNedFixedCam = TNULL;
	m_pPendingFixedCam = TNULL;
	m_pPrevFixedCam = TNULL;
	m_fFixedCamTimer = 0.0f;
	m_pCameraZone = TNULL;
	m_fZoneHoldTime = 0.0f;
	m_uiSplineRegion = NO_REGION;
	m_uiFixedCamRegion = NO_REGION;
	m_fStickX = 0.0f;
	m_fStickY = 0.0f;
	m_bStickActive = TFALSE;
	m_fLeadPitch = 0.0f;
	m_fLeadYaw = 0.0f;
	m_fYawRate = 0.0f;
	m_uiInputFlags = 0;
	m_uiPrevInputFlags = 0;
	m_fSplineTurnRate = 0.0f;
	m_fSideSearchTime = 0.0f;
	m_fLowTime = 0.0f;
	m_fLookBlend = 0.0f;
	m_fStillTime = 0.0f;
	m_fTurnSpeed = ms_fTurnSpeedInit;
	m_fMaxDist = 45.0f;
	m_fIdealDist = 40.0f;
	m_fMinDist = 7.0f;

	const TVector4 vHeroPos = a_pPlom != TNULL ? a_pPlom->GetPosition() : m_vTargetPos;
	m_vSplineHeroPos = vHeroPos;
	m_mEntryTransform = TMatrix44::IDENTITY;
	m_mPrevTransform = TMatrix44::IDENTITY;
	m_fEntryFOV = DEFAULT_FOV;
	m_iPosType = POS_HANDLE_NONE;
	m_pScriptedCam = TNULL;
	ResetAlphaSlots();

	// Nothing queries the phantoms; they are owned and placed with the hero.
	if (m_pPhantom1 == TNULL) m_pPhantom1 = CreatePhantom(vHeroPos);
	if (m_pPhantom2 == TNULL) m_pPhantom2 = CreatePhantom(vHeroPos);

	// Not built yet: AOptions::GetSingleton; its speed (clamped to 0.5 .. 1) and invert bit
	// (flag 1) go to SetSpeed and SetInvert. Until options exist the current values stay.
}

void APlomFollowCamera::ClearTarget()
{
	DestroyPhantoms();
	m_pPlom = TNULL;
}

void APlomFollowCamera::Place(const TVector4& a_rvPosition, const TQuaternion& a_rqRotation, TBOOL a_bLookAtHero,
                              const TVector4& a_rvHeroPos)
{
	if (a_bLookAtHero) {
		SetPositionAndTarget(a_rvPosition, a_rvHeroPos);
		return;
	}
	TMatrix44 mTransform;
	mTransform.SetFromQuaternion(a_rqRotation);
	mTransform.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	SetTransform(mTransform);
}

TBOOL APlomFollowCamera::SnapToSpawnPoint(const TVector4& a_rvHeroPos)
{
	const TINT iPlayer = ACameraPlayers::Get().GetPlayerIndex(m_pPlom);
	if (iPlayer < 0) return TFALSE;
	TVector4 vPoint;
	if (!ACameraPlayers::Get().GetFirstPoint(iPlayer + SPAWN_POINT_TYPE, vPoint)) return TFALSE;
	m_vTargetPos = vPoint;
	SetPositionAndTarget(vPoint, a_rvHeroPos);
	return TTRUE;
}

TBOOL APlomFollowCamera::SnapToFixedCamera(const TVector4& a_rvHeroPos, const TVector4& a_rvCameraPos, TINT a_iBit,
                                           TFLOAT& a_rfFOV)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return TFALSE;
	const ANedCameraFunction& rNed = pManager->GetNedCameraFunction();
	ANedCameraFunction::FixedCam* pCam = rNed.FindFixedCamera(a_rvHeroPos, a_rvCameraPos, a_iBit);
	if (pCam == TNULL && a_iBit != ANedCameraFunction::RS_GENERAL) {
		a_iBit = ANedCameraFunction::RS_GENERAL;
		pCam = rNed.FindFixedCamera(a_rvHeroPos, a_rvCameraPos, a_iBit);
	}
	if (pCam == TNULL) return TFALSE;
	m_pNedFixedCam = pCam;
	m_vTargetPos = pCam->m_vPosition;
	m_fFixedCamTimer = pCam->m_fHoldTime;
	m_uiFixedCamRegion = TUINT32(a_iBit);
	Place(pCam->m_vPosition, pCam->m_qRotation, (pCam->m_iFLAGS & ANedCameraFunction::RF_LOOKATHERO) != 0, a_rvHeroPos);
	a_rfFOV = pCam->m_fFOV;
	return TTRUE;
}

TBOOL APlomFollowCamera::SnapToSpline(const TVector4& a_rvHeroPos, TINT a_iBit, TFLOAT& a_rfFOV)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return TFALSE;
	const ANedCameraFunction& rNed = pManager->GetNedCameraFunction();
	ANedCameraFunction::SplineRef* pSpline = rNed.FindSpline(a_rvHeroPos, a_iBit);
	if (pSpline == TNULL && a_iBit != ANedCameraFunction::RS_GENERAL) {
		a_iBit = ANedCameraFunction::RS_GENERAL;
		pSpline = rNed.FindSpline(a_rvHeroPos, a_iBit);
	}
	if (pSpline == TNULL) return TFALSE;
	// A reference to a set the level lacks, or to one without keys, gives no spline.
	const ASSCameraFunction::SSCam* pSet = pManager->GetSSCameraFunction().FindSet(pSpline->m_iSSCamID);
	if (ASSCameraFunction::GetKeyCount(pSet) <= 0) return TFALSE;

	m_pCurrSpline = pSpline;
	m_uiSplineRegion = TUINT32(a_iBit);
	a_rfFOV = SPLINE_START_FOV;
	TQuaternion qRotation;
	ASSCameraFunction::Follow(pSet, pSet->m_vAxisStart, pSet->m_vAxisEnd, a_rvHeroPos, GetMatrix().m_mTransform.GetTranslation(),
	                          m_vTargetPos, qRotation, a_rfFOV, pSpline->m_fRadius, pSpline->m_fMinOffset,
	                          pSpline->m_fOffsetRadiantAngle, 0.0f, pSpline->m_iFLAGS);
	m_vSplineHeroPos = a_rvHeroPos;
	Place(m_vTargetPos, qRotation, (pSpline->m_iFLAGS & ANedCameraFunction::RF_LOOKATHERO) != 0, a_rvHeroPos);
	return TTRUE;
}

void APlomFollowCamera::SnapBehind(const TVector4& a_rvHeroPos)
{
	TVector4 vBack = m_pPlom->GetFacingDirection();
	vBack.y = 0.0f;
	// A hero facing straight up or down counts as facing +Z.
	vBack.NormaliseXZ();
	const TVector4 vPosition(a_rvHeroPos.x - vBack.x * SNAP_BEHIND, a_rvHeroPos.y - SNAP_ABOVE,
	                         a_rvHeroPos.z - vBack.z * SNAP_BEHIND, 1.0f);
	SetPositionAndTarget(vPosition, a_rvHeroPos);
}

void APlomFollowCamera::Snap(TBOOL a_bSpawn, TBOOL a_bAlternate)
{
	if (m_pPlom == TNULL) return;
	const TVector4 vHeroPos = m_pPlom->GetPosition();
	const TVector4 vCameraPos = GetMatrix().m_mTransform.GetTranslation();
	m_pNedFixedCam = TNULL;
	m_fFixedCamTimer = 0.0f;
	TFLOAT fFOV = DEFAULT_FOV;

	if (!(a_bSpawn && SnapToSpawnPoint(vHeroPos))) {
		const TINT iBit = a_bSpawn      ? ANedCameraFunction::RS_LEVELSTART
		                  : a_bAlternate ? ANedCameraFunction::RS_RESPAWN
		                                 : ANedCameraFunction::RS_GENERAL;
		if (!SnapToFixedCamera(vHeroPos, vCameraPos, iBit, fFOV) && !SnapToSpline(vHeroPos, iBit, fFOV)) {
			fFOV = DEFAULT_FOV;
			SnapBehind(vHeroPos);
		}
	}

	ACameraMatrix& rMatrix = GetMatrix();
	rMatrix.m_fFOV = fFOV;
	rMatrix.m_fTanHalfFOV = TMath::Tan(fFOV * 0.5f);
	m_fEntryFOV = fFOV;
	m_vTargetPos = rMatrix.m_mTransform.GetTranslation();
	m_vCurrentPos = m_vTargetPos;
	m_pScriptedCam = TNULL;
	m_mPrevTransform = rMatrix.m_mTransform;
	m_mEntryTransform = rMatrix.m_mTransform;
}

void APlomFollowCamera::SetFromCamera(const ACamera* a_pCamera)
{
	if (a_pCamera == TNULL) return;
	const TMatrix44& rTransform = a_pCamera->GetMatrix().m_mTransform;
	m_mEntryTransform = rTransform;
	m_mPrevTransform = rTransform;
	SetTransform(rTransform);
	m_vTargetPos = rTransform.GetTranslation();
	m_vCurrentPos = m_vTargetPos;
}

void APlomFollowCamera::StartRotationBlend()
{
	m_fRotationSpeed = 2.0f;
	m_fRotationSpeedTarget = 30.0f;
	m_fRotationBlendTime = 0.0f;
}

void APlomFollowCamera::SetInputDisabled(TBOOL a_bDisabled)
{
	if (m_pPlom != TNULL && a_bDisabled) {
		m_bInputDisabled = TTRUE;
		m_uiInputFlags = 4;
		return;
	}
	m_bInputDisabled = TFALSE;
}

void APlomFollowCamera::SetSpeed(TFLOAT a_fSpeed)
{
	TMath::Clamp(a_fSpeed, MIN_SPEED, MAX_SPEED);
	TASSERT(a_fSpeed >= 0.5f && a_fSpeed <= 1.0f);
	ms_fSpeed = a_fSpeed;
	// The remote's pointer turns the camera with the same factors.
	APlomInputMap::SetPointerCameraFactors(ms_fSpeed, ms_fInvert < 0.0f);
}

void APlomFollowCamera::SetInvert(TBOOL a_bInvert)
{
	ms_fInvert = a_bInvert ? -1.0f : 1.0f;
	APlomInputMap::SetPointerCameraFactors(ms_fSpeed, a_bInvert);
}

void APlomFollowCamera::ResetTuning()
{
	ms_fProbeRadius = 0.5f;
	ms_fDefaultMaxDist = 45.0f;
	ms_fDefaultIdealDist = 40.0f;
	ms_fAcceptableIdealDist = 25.0f;
	ms_fDefaultMinDist = 7.0f;
	ms_fTurnSpeedInit = 3.5f;
	ms_fStickDeadZoneX = 0.25f;
	ms_fStickDeadZoneY = 0.25f;
	ms_fLeadPitchScale = 0.75f;
	ms_fLeadYawScale = 0.3f;
	ms_fPitchBlendRate = TMath::PI / 8.0f;
	ms_fBaseFOV = 60.0f * DEG;
	ms_fFollowPitchMin = 2.04f;
	ms_fFollowPitchMax = 2.04f;
	ms_fSlowPitch = 2.04f;
	ms_fFastPitch = 2.04f;
	ms_fFOVBlendRate = TMath::PI / 8.0f;
	ms_fStickTurnRate = 54.0f * DEG;
	ms_fMaxSpeedFOV = 100.0f * DEG;

	// Acceleration, maximum speed, dampening distance and smoothing rate per position type.
	static constexpr PosTypeParams s_aDefaults[NUM_POS_TYPE_PARAMS] = {
	    {150.0f, 500.0f, 1.0f, 5.0f},   // follow
	    {200.0f, 200.0f, 0.5f, 6.0f},   // manual
	    {400.0f, 300.0f, 2.0f, 6.0f},   // manual after a recentre request
	    {350.0f, 300.0f, 1.0f, 6.0f},   // fixed, other regions
	    {450.0f, 400.0f, 0.35f, 12.0f}, // fixed, Z-jump regions
	    {450.0f, 400.0f, 0.35f, 12.0f}, // fixed, landmark region
	    {100.0f, 150.0f, 5.0f, 3.0f},   // spline
	    {100.0f, 150.0f, 5.0f, 3.0f},   // challenge
	    {100.0f, 150.0f, 5.0f, 3.0f},   // death
	    {400.0f, 450.0f, 1.0f, 10.0f},  // first person
	    {200.0f, 200.0f, 5.0f, 3.0f},   // unused
	    {400.0f, 450.0f, 1.0f, 10.0f},  // overhead
	    {400.0f, 450.0f, 1.0f, 10.0f},  // boss
	    {400.0f, 450.0f, 1.0f, 10.0f},  // animation
	};
	for (TINT i = 0; i < NUM_POS_TYPE_PARAMS; i++) ms_aPosTypeParams[i] = s_aDefaults[i];
}

const APlomFollowCamera::PosTypeParams& APlomFollowCamera::GetPosTypeParams(TINT a_iRow)
{
	TASSERT(a_iRow >= 0 && a_iRow < NUM_POS_TYPE_PARAMS);
	if (a_iRow < 0 || a_iRow >= NUM_POS_TYPE_PARAMS) a_iRow = 0;
	return ms_aPosTypeParams[a_iRow];
}

void APlomFollowCamera::GetBlendParams(TINT a_iRegionKind, TFLOAT& a_rfAcceleration, TFLOAT& a_rfMaxSpeed,
                                       TFLOAT& a_rfDampeningDist, TFLOAT& a_rfSmoothingRate)
{
	const TINT iRow = a_iRegionKind == ANedCameraFunction::RS_LANDMARK ? 5
	                  : (a_iRegionKind == ANedCameraFunction::RS_ZJUMP || a_iRegionKind == ANedCameraFunction::RS_ZJUMP_KIND1)
	                      ? 4
	                      : 3;
	const PosTypeParams& rRow = ms_aPosTypeParams[iRow];
	a_rfAcceleration = rRow.m_fAcceleration;
	a_rfMaxSpeed = rRow.m_fMaxSpeed;
	a_rfDampeningDist = rRow.m_fDampeningDist;
	a_rfSmoothingRate = rRow.m_fSmoothingRate;
}

TBOOL APlomFollowCamera::Approach(TFLOAT& a_rfValue, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fRateDown, TFLOAT a_fRateUp,
                                  TFLOAT a_fSeconds)
{
	const TFLOAT fRate = a_fTo < a_fFrom ? a_fRateDown : a_fRateUp;
	a_rfValue = a_fFrom + (a_fTo - a_fFrom) * fRate * a_fSeconds;
	const TBOOL bArrived = a_fTo < a_fFrom ? a_rfValue <= a_fTo : a_rfValue >= a_fTo;
	if (bArrived) a_rfValue = a_fTo;
	return bArrived;
}

TFLOAT APlomFollowCamera::GetAlpha(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < MAX_ALPHA_INSTANCES);
	if (a_iIndex < 0 || a_iIndex >= MAX_ALPHA_INSTANCES) return 1.0f;
	return m_afAlpha[a_iIndex];
}

TFLOAT APlomFollowCamera::GetSavedAlpha(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < MAX_ALPHA_INSTANCES);
	if (a_iIndex < 0 || a_iIndex >= MAX_ALPHA_INSTANCES) return 1.0f;
	return m_afSavedAlpha[a_iIndex];
}

void APlomFollowCamera::SetSavedAlpha(TINT a_iIndex, TFLOAT a_fAlpha)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < MAX_ALPHA_INSTANCES);
	if (a_iIndex < 0 || a_iIndex >= MAX_ALPHA_INSTANCES) return;
	m_afSavedAlpha[a_iIndex] = a_fAlpha;
}

void APlomFollowCamera::ForgetAlphaInstance(const AModelInstance2* a_pInstance)
{
	for (AModelInstance2*& rpInstance : m_apAlphaInstances)
		if (rpInstance == a_pInstance) rpInstance = TNULL;
}
