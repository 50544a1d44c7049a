/*
 * Drives a third-person follow camera: each update picks a position source (boss, death, level
 * records, the player's stick, default following), moves toward its target, then turns and smooths
 * the view. OnUpdate carries a Frame through those steps, and each step reads what earlier ones
 * wrote, so their order matters. m_vTargetPos is the wanted position, m_vCurrentPos travels to it,
 * and the camera eases after m_vCurrentPos. m_mPrevTransform holds the camera's own view without
 * any overlaid door, exit or scripted view, and each update starts from it. SetTarget gives it a
 * hero; Snap or SetFromCamera then supplies a starting view.
 */
#include "game/Cameras/APlomFollowCamera.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Cameras/AFollowCameraNeighbours.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Input/APlomInputMap.h"
#include "game/Options/AOptions.h"

using namespace Varen;

TDEFINE_CLASS(APlomFollowCamera, ACamera);

namespace {

// Region words of a camera that took its fixed camera or spline from no region.
constexpr TUINT32 NO_REGION = ANedCameraFunction::RS_ALWAYS;
// Collision filter word of the camera's phantoms.
constexpr TUINT32 PHANTOM_FILTER = 0x10000;


} // namespace

TFLOAT APlomFollowCamera::ms_fSpeed = 1.0f;
// Either 1 or -1, as SetInvert writes it; SetSpeed reads the sign back to tell the pointer input
// whether the camera is inverted.
TFLOAT APlomFollowCamera::ms_fInvert = 1.0f;
// Handed to MoveToTarget as the probe size for the travel from m_vCurrentPos to the target.
TFLOAT APlomFollowCamera::ms_fProbeRadius = 0.5f;
TFLOAT APlomFollowCamera::ms_fDefaultMaxDist = 45.0f;
TFLOAT APlomFollowCamera::ms_fDefaultIdealDist = 40.0f;
TFLOAT APlomFollowCamera::ms_fAcceptableIdealDist = 25.0f;
TFLOAT APlomFollowCamera::ms_fDefaultMinDist = 7.0f;
// Base turning speed: SetTarget starts m_fTurnSpeed from it, boss and animation views turn at it,
// and the challenge view turns at twice the value, 7 with this default.
TFLOAT APlomFollowCamera::ms_fTurnSpeedInit = 3.5f;
TFLOAT APlomFollowCamera::ms_fStickDeadZoneX = 0.25f;
TFLOAT APlomFollowCamera::ms_fStickDeadZoneY = 0.25f;
TFLOAT APlomFollowCamera::ms_fLeadPitchScale = 0.75f;
TFLOAT APlomFollowCamera::ms_fLeadYawScale = 0.3f;
TFLOAT APlomFollowCamera::ms_fPitchBlendRate = TMath::PI / 8.0f;
// Angles in this camera are radians; DEG converts the degree figures here and in ResetTuning.
TFLOAT APlomFollowCamera::ms_fBaseFOV = 60.0f * DEG;
TFLOAT APlomFollowCamera::ms_fFollowPitchMin = 2.04f;
TFLOAT APlomFollowCamera::ms_fFollowPitchMax = 2.04f;
TFLOAT APlomFollowCamera::ms_fSlowPitch = 2.04f;
TFLOAT APlomFollowCamera::ms_fFastPitch = 2.04f;
TFLOAT APlomFollowCamera::ms_fFOVBlendRate = TMath::PI / 8.0f;
TFLOAT APlomFollowCamera::ms_fStickTurnRate = 54.0f * DEG;
TFLOAT APlomFollowCamera::ms_fMaxSpeedFOV = 100.0f * DEG;
// All zero until ResetTuning fills it. A row of zeros has no acceleration, top speed or smoothing
// rate, so ResetTuning has to run before the camera is first updated.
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
	// The alpha arrays are not in the initialiser list, so they get their first values here.
	ResetAlphaSlots();
}

APlomFollowCamera::~APlomFollowCamera() { DestroyPhantoms(); }

// Re-places the camera as for a spawn: the player's spawn point first, then level-start records,
// general records, and last a spot behind the hero.
void APlomFollowCamera::Reset() { Snap(TTRUE, TFALSE); }

// A lock set through SetInputDisabled does not outlast an activation.
void APlomFollowCamera::OnActivate() { m_bInputDisabled = TFALSE; }

void APlomFollowCamera::OnDeactivate() {}

void APlomFollowCamera::OnRemove() {}

// Judges by the position type the last completed update stored, because OnUpdate writes m_iPosType
// near its end; between SetTarget and the first update it gives false.
TBOOL APlomFollowCamera::IsFollowingFlaggedTarget() const
{
	return m_iPosType == POS_HANDLE_FIXED && m_pPlom != TNULL && m_pPlom->IsFlagged(ABaseEntity::FLAG_HighLOD);
}

// Drops the instance pointers without touching the instances, so an instance that was faded is not
// restored here.
void APlomFollowCamera::ResetAlphaSlots()
{
	for (TINT i = 0; i < MAX_ALPHA_INSTANCES; i++) {
		m_apAlphaInstances[i] = TNULL;
		m_afAlpha[i] = 1.0f;
		m_afSavedAlpha[i] = 1.0f;
		m_abAlphaUsed[i] = TFALSE;
	}
}

// Gives null when there is no physics manager or the phantom can't be made, so holders must accept
// a null pointer. The filter word is set before the phantom is added, so it enters the world
// already filtered.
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

// Shared by the destructor and ClearTarget. The pointers are cleared even when the physics manager
// is already gone, so a second call finds nothing to destroy.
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

// Restarts the camera's state for a hero, or for none when null, without moving the view. It sets
// m_mPrevTransform to identity, and OnUpdate starts from that matrix, so a Snap or SetFromCamera
// must come before the next update if the view is to start anywhere else.
void APlomFollowCamera::SetTarget(APlomEntity* a_pPlom)
{
	const TVector4 vZero(0.0f, 0.0f, 0.0f, 1.0f);
	m_pPlom = a_pPlom;
	m_vVelocity = vZero;
	m_vLookAtPos = vZero;
	m_vPosTypeChangePos = vZero;
	m_vManualPos = vZero;
	m_bManualActive = TFALSE;
	// Target and travelling position both start where the camera stands now, so with zero velocity
	// no travel is pending.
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
	// NO_REGION equals none of the kinds FixedCamRow or the challenge checks compare with, so a
	// camera without a region is treated as an ordinary fixed camera.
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
	// Plain numbers equal to the defaults in ResetTuning; a change to the ms_fDefault... statics
	// does not reach this assignment.
	m_fMaxDist = 45.0f;
	m_fIdealDist = 40.0f;
	m_fMinDist = 7.0f;

	// With no hero the camera's own position stands in, so the spline and phantom positions still
	// get a usable value.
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
	// Made only when missing, so calling SetTarget again without ClearTarget keeps the existing
	// pair; one that failed to be made is tried again on the next call.
	if (m_pPhantom2 == TNULL) m_pPhantom2 = CreatePhantom(vHeroPos);

	// Without options the current values stay.
	if (const AOptions* pOptions = AOptions::GetSingleton()) {
		// The setters are used instead of writing the statics because they also pass the factors
		// on to the pointer input.
		SetSpeed(pOptions->GetCameraSpeed());
		SetInvert(pOptions->IsCameraInverted());
	}
}

// Leaves the rest of the state as it is until the next SetTarget. With m_pPlom null, Snap does
// nothing and OnUpdate runs just the base class update.
void APlomFollowCamera::ClearTarget()
{
	DestroyPhantoms();
	m_pPlom = TNULL;
}

// Shared by the fixed camera and spline snaps. When looking at the hero the record's rotation is
// ignored; otherwise the rotation is applied and the translation's w is forced to 1 instead of
// being taken from the record.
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

// Each player has an own point type: player 0 looks up SPAWN_POINT_TYPE, player 1 the type after
// it. A hero that is no player, or a type without a point, fails before anything is changed.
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

// Finds a record of the wanted category, then of the general one, and places the camera on it.
// Failure leaves the members and a_rfFOV untouched, so Snap can go on to splines.
TBOOL APlomFollowCamera::SnapToFixedCamera(const TVector4& a_rvHeroPos, const TVector4& a_rvCameraPos, TINT a_iBit,
                                           TFLOAT& a_rfFOV)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return TFALSE;
	const ANedCameraFunction& rNed = pManager->GetNedCameraFunction();
	ANedCameraFunction::FixedCam* pCam = rNed.FindFixedCamera(a_rvHeroPos, a_rvCameraPos, a_iBit);
	// a_iBit is rewritten for the second search so that m_uiFixedCamRegion records the category
	// that matched. A level-start search (0x4) that finds just a general camera stores 0x1, not
	// 0x4.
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

// Same search order as SnapToFixedCamera, for spline references. The spline set and its key count
// are checked before any member is written, so a reference that can't be followed leaves the
// camera free for SnapBehind.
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
	// Set before the call because Follow is handed this variable along with the position and
	// rotation it fills in.
	a_rfFOV = SPLINE_START_FOV;
	TQuaternion qRotation;
	ASSCameraFunction::Follow(pSet, pSet->m_vAxisStart, pSet->m_vAxisEnd, a_rvHeroPos, GetMatrix().m_mTransform.GetTranslation(),
	                          m_vTargetPos, qRotation, a_rfFOV, pSpline->m_fRadius, pSpline->m_fMinOffset,
	                          pSpline->m_fOffsetRadiantAngle, 0.0f, pSpline->m_iFLAGS);
	// Remembers the hero position this spline placement was worked out for.
	m_vSplineHeroPos = a_rvHeroPos;
	Place(m_vTargetPos, qRotation, (pSpline->m_iFLAGS & ANedCameraFunction::RF_LOOKATHERO) != 0, a_rvHeroPos);
	return TTRUE;
}

// Needs a hero, which Snap has checked. Only the horizontal facing is used, so a tilted hero does
// not raise or lower the camera. For a hero at the origin facing +Z the camera lands at (0,
// -SNAP_ABOVE, -SNAP_BEHIND), negative y being up.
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

// Places the camera at once, with no travel. A spawn tries the player's spawn point first; then
// come fixed cameras, splines and SnapBehind, which can't decline, so with a hero there is always
// a placement.
void APlomFollowCamera::Snap(TBOOL a_bSpawn, TBOOL a_bAlternate)
{
	if (m_pPlom == TNULL) return;
	const TVector4 vHeroPos = m_pPlom->GetPosition();
	const TVector4 vCameraPos = GetMatrix().m_mTransform.GetTranslation();
	m_pNedFixedCam = TNULL;
	m_fFixedCamTimer = 0.0f;
	TFLOAT fFOV = DEFAULT_FOV;

	if (!(a_bSpawn && SnapToSpawnPoint(vHeroPos))) {
		// a_bSpawn wins when both arguments are true. The category also decides whether the
		// searches retry: the general one has nothing to fall back to.
		const TINT iBit = a_bSpawn      ? ANedCameraFunction::RS_LEVELSTART
		                  : a_bAlternate ? ANedCameraFunction::RS_RESPAWN
		                                 : ANedCameraFunction::RS_GENERAL;
		if (!SnapToFixedCamera(vHeroPos, vCameraPos, iBit, fFOV) && !SnapToSpline(vHeroPos, iBit, fFOV)) {
			fFOV = DEFAULT_FOV;
			SnapBehind(vHeroPos);
		}
	}

	ACameraMatrix& rMatrix = GetMatrix();
	// The field of view and the tangent of its half are stored as a pair and must change together;
	// 60 degrees, for example, goes with tan 30, about 0.577.
	rMatrix.m_fFOV = fFOV;
	rMatrix.m_fTanHalfFOV = TMath::Tan(fFOV * 0.5f);
	m_fEntryFOV = fFOV;
	// Read back from the matrix because each placement route has written it by now. The following
	// lines bring the travelling position and the saved views in line, so the next update starts
	// from here and not from the old place.
	m_vTargetPos = rMatrix.m_mTransform.GetTranslation();
	m_vCurrentPos = m_vTargetPos;
	// Ends any hand-back in progress; otherwise the next update would still blend the scripted
	// view over this placement.
	m_pScriptedCam = TNULL;
	m_mPrevTransform = rMatrix.m_mTransform;
	m_mEntryTransform = rMatrix.m_mTransform;
}

// Takes over another camera's position and rotation but not its field of view. m_mPrevTransform
// has to be set too, since OnUpdate restores it before anything else; a null camera changes
// nothing.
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

// Makes the view turn gently for a while; SmoothRotation does the work. Speed restarts at 2 and
// climbs toward 30 until ms_fRotationDelay has passed, after which the target is 1000. In a 1/60 s
// frame a speed of 2 covers about 3% of the remaining turn, and 1000 covers all of it.
void APlomFollowCamera::StartRotationBlend()
{
	m_fRotationSpeed = 2.0f;
	m_fRotationSpeedTarget = 30.0f;
	m_fRotationBlendTime = 0.0f;
}

// Disabling takes effect only while a hero is set; in every other case the lock is cleared. It is
// separate from SetInputActive, and OnUpdate reads input only when both allow it.
void APlomFollowCamera::SetInputDisabled(TBOOL a_bDisabled)
{
	if (m_pPlom != TNULL && a_bDisabled) {
		m_bInputDisabled = TTRUE;
		// Replaces the whole flag word. OnUpdate does not call ReadInput while the lock holds, so
		// the player's earlier flags don't linger.
		m_uiInputFlags = 4;
		return;
	}
	m_bInputDisabled = TFALSE;
}

// MIN_SPEED and MAX_SPEED must lie within 0.5 and 1.0 or the assert fires. The value has to stay
// above zero because TakeParams divides the dampening distance by it.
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

// Restores the tuning statics and fills the parameter table. The player's own settings, ms_fSpeed
// and ms_fInvert, and the overhead switch are left alone.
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
	// Rows are picked by position, so the order above must match POS_ROW and the row numbers in
	// GetBlendParams. ROW_SPLINE, for example, is 6 and takes the seventh entry: 100, 150, 5, 3.
	for (TINT i = 0; i < NUM_POS_TYPE_PARAMS; i++) ms_aPosTypeParams[i] = s_aDefaults[i];
}

// An index outside the table asserts and, where asserts don't stop the program, falls back to the
// follow row.
const APlomFollowCamera::PosTypeParams& APlomFollowCamera::GetPosTypeParams(TINT a_iRow)
{
	TASSERT(a_iRow >= 0 && a_iRow < NUM_POS_TYPE_PARAMS);
	if (a_iRow < 0 || a_iRow >= NUM_POS_TYPE_PARAMS) a_iRow = 0;
	return ms_aPosTypeParams[a_iRow];
}

void APlomFollowCamera::GetBlendParams(TINT a_iRegionKind, TFLOAT& a_rfAcceleration, TFLOAT& a_rfMaxSpeed,
                                       TFLOAT& a_rfDampeningDist, TFLOAT& a_rfSmoothingRate)
{
	// Compares the whole word, not single bits: a value with several category bits set gets row 3.
	// FixedCamRow makes the same choice for the frame update, so the two must change together.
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

// Moves a share of the remaining gap, with one rate for falling and another for rising. From 10 to
// 20 at rate 2 over 0.1 s gives 12 and false; over 0.5 s it gives 20 and true. The result is held
// at the goal, so a long frame can't overshoot, and equal start and goal count as arrived.
TBOOL APlomFollowCamera::Approach(TFLOAT& a_rfValue, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fRateDown, TFLOAT a_fRateUp,
                                  TFLOAT a_fSeconds)
{
	const TFLOAT fRate = a_fTo < a_fFrom ? a_fRateDown : a_fRateUp;
	a_rfValue = a_fFrom + (a_fTo - a_fFrom) * fRate * a_fSeconds;
	const TBOOL bArrived = a_fTo < a_fFrom ? a_rfValue <= a_fTo : a_rfValue >= a_fTo;
	if (bArrived) a_rfValue = a_fTo;
	return bArrived;
}

// A bad index asserts and gives 1.0, the value an empty slot holds.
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

// A bad index asserts and writes nothing.
void APlomFollowCamera::SetSavedAlpha(TINT a_iIndex, TFLOAT a_fAlpha)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < MAX_ALPHA_INSTANCES);
	if (a_iIndex < 0 || a_iIndex >= MAX_ALPHA_INSTANCES) return;
	m_afSavedAlpha[a_iIndex] = a_fAlpha;
}

// Clears each slot that holds the instance, so the camera keeps no pointer to it. The slot's alpha
// values and used mark stay as they are.
void APlomFollowCamera::ForgetAlphaInstance(const AModelInstance2* a_pInstance)
{
	for (AModelInstance2*& rpInstance : m_apAlphaInstances)
		if (rpInstance == a_pInstance) rpInstance = TNULL;
}

// The frame update: restore the camera's own view of the last frame, read the hero, let the
// position handlers choose a type and a target, blend the field of view, travel, turn, smooth the
// rotation, show any camera that is handing back control, and set the near plane.

namespace {

// Below this speed the hero counts as standing still; stillness grows by this rate per second.
constexpr TFLOAT STILL_SPEED = 0.03f;
constexpr TFLOAT STILL_RATE = 0.5f;
// Stillness above which small field-of-view changes stop, and the size of those changes.
constexpr TFLOAT STILL_FOV_HOLD = 0.25f;
// Radians, about 10 degrees.
constexpr TFLOAT FOV_HOLD_RANGE = 0.17453294f;
// The limits keep the top speed handed to the follow and speed-zoom steps between 1 and 200, even
// for a hero without a physics body.
constexpr TFLOAT MIN_TOP_SPEED = 1.0f;
constexpr TFLOAT MAX_TOP_SPEED = 200.0f;
// Camera region bit 0x2000 of a zone: distance changes are gradual.
constexpr TINT32 ZONE_GRADUAL = ANedCameraFunction::RF_TRACK;
// Region bits of the Z-jump fixed cameras.
constexpr TINT32 ZJUMP_REGIONS = ANedCameraFunction::RS_ZJUMP | ANedCameraFunction::RS_ZJUMP_KIND1;
// The first-person look turns toward a point this far past the hero, raised this much, while the
// camera is still this far (horizontally) from the hero.
constexpr TFLOAT FIRST_PERSON_AHEAD = 5.0f;
constexpr TFLOAT FIRST_PERSON_RAISE = 3.0f;
// Near plane: the default, the first person's, and the margin kept in front of the hero.
constexpr TFLOAT NEAR_DEFAULT = 5.0f;
// Also the lower limit for the near plane when the camera comes close to the hero.
constexpr TFLOAT NEAR_FIRST_PERSON = 0.1f;
constexpr TFLOAT NEAR_MARGIN = 1.0f;
constexpr TFLOAT MANUAL_LOOK_RATE = 2.0f;
constexpr TFLOAT SPLINE_TURN_RATE_DEFAULT = 2.0f;
// Cap for the spline turn rate, which would otherwise grow for as long as the same spline is
// tracked.
constexpr TFLOAT SPLINE_TURN_RATE_MAX = 9999.0f;
// Bit of m_uiFlags: the player's camera input is read each frame.
constexpr TUINT32 FLAG_READ_INPUT = 0x1;
// Squared distance from its target within which the death camera has arrived.
constexpr TFLOAT ARRIVED_DIST_SQ = 3.0f;
// Rows of ms_aPosTypeParams.
enum POS_ROW
{
	ROW_FOLLOW = 0,
	ROW_MANUAL = 1,
	ROW_RECENTRE = 2,
	ROW_FIXED = 3,
	ROW_FIXED_ZJUMP = 4,
	ROW_FIXED_LANDMARK = 5,
	ROW_SPLINE = 6,
	ROW_CHALLENGE = 7,
	ROW_DEATH = 8,
	ROW_FIRSTPERSON = 9,
	// Skips 10, a row of the table that no handler here selects; renumbering would shift the last
	// three types onto the wrong parameters.
	ROW_OVERHEAD = 11,
	ROW_BOSS = 12,
	ROW_ANIMATION = 13,
};

// Takes the value by copy because TMath::Clamp changes its argument in place, which lets callers
// pass expressions.
TFLOAT PlomFollowCameraClamp01(TFLOAT a_fValue)
{
	TMath::Clamp(a_fValue, 0.0f, 1.0f);
	return a_fValue;
}

TQuaternion RotationOf(const TMatrix44& a_rTransform)
{
	TQuaternion q;
	TMatrix44::ToQuaternion(q, a_rTransform);
	return q;
}

// The transform with the normalised rotation and the given translation.
TMatrix44 Compose(TQuaternion a_qRotation, const TVector4& a_rvTranslation)
{
	// A quaternion that is not of unit length would put scale into the matrix. The parameter is a
	// copy, so the caller's rotation is not changed.
	a_qRotation.AsVector4().Normalise4();
	TMatrix44 m;
	m.SetFromQuaternion(a_qRotation);
	m.SetTranslation(TVector4(a_rvTranslation.x, a_rvTranslation.y, a_rvTranslation.z, 1.0f));
	return m;
}

TQuaternion NormalisedSlerp(const TQuaternion& a_rqFrom, const TQuaternion& a_rqTo, TFLOAT a_fT)
{
	TQuaternion q;
	TQuaternion::Slerp(q, a_rqFrom, a_rqTo, a_fT);
	q.AsVector4().Normalise4();
	return q;
}

// Stops at exactly zero, so a test for above 0 tells whether a timer is still running.
void Countdown(TFLOAT& a_rfTimer, TFLOAT a_fSeconds)
{
	a_rfTimer -= a_fSeconds;
	if (a_rfTimer < 0.0f) a_rfTimer = 0.0f;
}

// Picks the travel row from the category that matched. NO_REGION and the general, level-start or
// challenge categories all end at the ordinary fixed row.
TINT FixedCamRow(TUINT32 a_uiRegion)
{
	if (a_uiRegion == TUINT32(ANedCameraFunction::RS_LANDMARK)) return ROW_FIXED_LANDMARK;
	if (a_uiRegion == TUINT32(ANedCameraFunction::RS_ZJUMP) || a_uiRegion == TUINT32(ANedCameraFunction::RS_ZJUMP_KIND1))
		return ROW_FIXED_ZJUMP;
	return ROW_FIXED;
}

// Each of the record's travel overrides above 0 replaces the row's value.
template <class RECORD> void ApplyTravelOverrides(const RECORD* a_pRecord, APlomFollowCamera::PosTypeParams& a_rParams)
{
	// A null record keeps the row unchanged. Fixed cameras and spline references can share this
	// code because both name the four fields alike. A record with a maximum speed of 120 and zeros
	// elsewhere changes just that one value.
	if (a_pRecord == TNULL) return;
	if (a_pRecord->m_fAcceleration > 0.0f) a_rParams.m_fAcceleration = a_pRecord->m_fAcceleration;
	if (a_pRecord->m_fMaxSpeed > 0.0f) a_rParams.m_fMaxSpeed = a_pRecord->m_fMaxSpeed;
	if (a_pRecord->m_fDampeningDist > 0.0f) a_rParams.m_fDampeningDist = a_pRecord->m_fDampeningDist;
	if (a_pRecord->m_fSmoothingRate > 0.0f) a_rParams.m_fSmoothingRate = a_pRecord->m_fSmoothingRate;
}

} // namespace

// Switching input off also ends the manual hold; otherwise TakeParams would keep forcing the
// manual type until the hold time ran out.
void APlomFollowCamera::SetInputActive(TBOOL a_bActive)
{
	if (a_bActive) {
		m_uiFlags |= FLAG_READ_INPUT;
		return;
	}
	m_uiFlags &= ~FLAG_READ_INPUT;
	m_fManualHoldTime = 0.0f;
}

TBOOL APlomFollowCamera::IsInputActive() const { return (m_uiFlags & FLAG_READ_INPUT) != 0; }

// Working values of one update, built fresh in OnUpdate and passed from step to step. Anything
// that must survive to the next frame lives in the camera's members instead.
struct APlomFollowCamera::Frame
{
	TFLOAT m_fSeconds = 0.0f;
	// Starts as last frame's camera position; MovePosition advances it, and Orient then places the
	// transform there.
	TVector4 m_vCamPos;
	TVector4 m_vHeroPos;
	// The point the camera aims its placement at: the hero's body position, the liquid pivot or
	// the door's attach position, raised by the hero's radius.
	TVector4 m_vPivot;
	TVector4 m_vHeroDir;
	TVector4 m_vVelocity = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	TFLOAT m_fRadius = 0.0f;
	TFLOAT m_fSpeed = 0.0f;
	TFLOAT m_fTopSpeed = MIN_TOP_SPEED;
	TBOOL m_bRolling = TFALSE;
	TBOOL m_bLevelStart = TFALSE;
	TBOOL m_bDoorSequence = TFALSE;
	// The viewport is a left or right half of the screen; BlendFOV then leaves the vertical field
	// of view equal to the horizontal.
	TBOOL m_bNarrow = TFALSE;
	TINT m_iViewport = -1;
	TFLOAT m_fViewportWidth = 0.0f;
	TFLOAT m_fViewportHeight = 0.0f;

	TINT32 m_iPosType = POS_HANDLE_NONE;
	TINT m_iRow = ROW_FOLLOW;
	PosTypeParams m_oParams = {};
	TFLOAT m_fFOV = 0.0f;
	// Vertical field of view, worked out by BlendFOV and passed to the look-at step.
	TFLOAT m_fFOVV = 0.0f;
	TFLOAT m_fFOVTarget = 0.0f;
	TFLOAT m_fFOVRate = 0.0f;
	TQuaternion m_qOrientation;
	// The fixed camera's category before the handlers ran. They may replace m_uiFixedCamRegion,
	// and OnPosTypeChange needs to know which kind was left.
	TUINT32 m_uiStartFixedCamRegion = 0;

	// Position jumps straight to the target this frame; setting it does not by itself stop the
	// rotation from being smoothed.
	TBOOL m_bCut = TFALSE;
	// SmoothRotation is skipped, so the new rotation shows at once.
	TBOOL m_bNoSmooth = TFALSE;
	// An orientation step has already written the final transform; it must not be smoothed.
	TBOOL m_bDirectSet = TFALSE;
	// The rotation was built in m_mScratch, and OnUpdate still has to copy it to the camera.
	TBOOL m_bScratchSet = TFALSE;
	// Passed to MoveToTarget for the types that follow the frame's setting; TakeParams clears it
	// during a manual hold.
	TBOOL m_bGuarded = TTRUE;
	TBOOL m_bSplineChanged = TFALSE;
	// The fixed camera's tracking rotation was taken this frame: the entry view stays.
	TBOOL m_bTracked = TFALSE;

	// The orientation step's pivot and axes, and the transform being built.
	TVector4 m_vLookPivot;
	TVector4 m_vForward;
	TVector4 m_vUp;
	TVector4 m_vRight;
	TMatrix44 m_mScratch;

	TBOOL m_bOverrideActive = TFALSE;
	TMatrix44 m_mOverride;
	// 1 shows the override alone, 0 the camera's own view.
	TFLOAT m_fOverrideWeight = 1.0f;
};

void APlomFollowCamera::OnUpdate(TFLOAT a_fDeltaTime)
{
	// With no hero there is nothing to follow, and a step of zero or less gives no time to move
	// in, so the view stays and only the base class runs.
	if (m_pPlom == TNULL || a_fDeltaTime <= 0.0f) {
		ACamera::OnUpdate(a_fDeltaTime);
		return;
	}
	Frame oFrame;
	oFrame.m_fSeconds = a_fDeltaTime;
	// The camera's own view of the last frame replaces whatever blend was shown.
	SetTransform(m_mPrevTransform);
	// Has to come after the restore above, because it takes the camera position from the
	// transform; otherwise a blended scripted view would become the start of this frame's travel.
	GatherHero(oFrame);
	ApplyOverrides(oFrame);
	// The world is y-down, so this raises the pivot. It follows ApplyOverrides because a door
	// sequence replaces the pivot there.
	oFrame.m_vPivot.y -= oFrame.m_fRadius;
	UpdateStillness(oFrame);
	oFrame.m_iViewport = AFollowCameraNeighbours::Get().GetViewport(this, oFrame.m_fViewportWidth, oFrame.m_fViewportHeight);
	oFrame.m_bNarrow = oFrame.m_iViewport == VIEWPORT_LEFT_HALF || oFrame.m_iViewport == VIEWPORT_RIGHT_HALF;

	// Kept to notice entry into a different zone. Entering one without the gradual flag is a cut;
	// leaving into no zone is not.
	const ANedCameraFunction::Region* pOldZone = m_pCameraZone;
	UpdateCameraZone(a_fDeltaTime, oFrame.m_vPivot, oFrame.m_fRadius, TFALSE);
	if (m_pCameraZone != pOldZone && m_pCameraZone != TNULL && (m_pCameraZone->m_iFLAGS & ZONE_GRADUAL) == 0)
		oFrame.m_bCut = oFrame.m_bNoSmooth = TTRUE;

	Countdown(m_fManualHoldTime, a_fDeltaTime);
	Countdown(m_fSideSearchTime, a_fDeltaTime);
	Countdown(m_fLowTime, a_fDeltaTime);
	if (!m_bInputDisabled && (m_uiFlags & FLAG_READ_INPUT) != 0) ReadInput(a_fDeltaTime);

	oFrame.m_fFOV = GetMatrix().m_fFOV;
	oFrame.m_fFOVTarget = DEFAULT_FOV;
	oFrame.m_fFOVRate = ms_fFOVBlendRate;
	oFrame.m_qOrientation = TQuaternion::IDENTITY;
	// Taken before ChoosePosition, which may store a new category.
	oFrame.m_uiStartFixedCamRegion = m_uiFixedCamRegion;

	// The order is fixed: the choice writes the target, the type change is checked against last
	// frame's type, TakeParams may turn the type to manual and drops unused records, and only then
	// are position and rotation worked out.
	ChoosePosition(oFrame);
	OnPosTypeChange(oFrame);
	BlendFOV(oFrame);
	TakeParams(oFrame);
	MovePosition(oFrame);
	Orient(oFrame);
	if (oFrame.m_bScratchSet) {
		// The camera has moved since the frame began, so the built rotation is joined to the new
		// position here.
		oFrame.m_mScratch.SetTranslation(oFrame.m_vCamPos);
		SetTransform(oFrame.m_mScratch);
	}
	if (!oFrame.m_bNoSmooth && !oFrame.m_bDirectSet) SmoothRotation(oFrame);
	// Keeps the entry view on the latest frame until tracking starts; from then on it stays put,
	// as the fixed start the tracked rotation and field of view are measured from.
	if (!oFrame.m_bTracked) {
		m_fEntryFOV = GetMatrix().m_fFOV;
		m_mEntryTransform = GetMatrix().m_mTransform;
	}
	// Saved before the override is shown, so a door or scripted view never leaks into the camera's
	// own motion.
	m_mPrevTransform = GetMatrix().m_mTransform;
	ShowOverride(oFrame);
	SetNearPlane(oFrame);
	// Written late because handlers and OnPosTypeChange compare with the previous frame's type. It
	// may be manual where ChoosePosition chose otherwise, since TakeParams can change it.
	m_iPosType = oFrame.m_iPosType;
	ACamera::OnUpdate(a_fDeltaTime);
}

// Holds only while the death handler owns the camera. The limit is on the squared distance, so
// arrival means within about 1.73 units of the target.
TBOOL APlomFollowCamera::HasArrived() const
{
	return m_iPosType == POS_HANDLE_DEATH &&
	       TVector4::DistanceSq(GetMatrix().m_mTransform.GetTranslation(), m_vTargetPos) < ARRIVED_DIST_SQ;
}

void APlomFollowCamera::GatherHero(Frame& a_rFrame)
{
	const TINT iState = m_pPlom->GetPlomState();
	a_rFrame.m_bRolling = iState == APlomEntity::STATE_ROLL || iState == APlomEntity::STATE_FLOAT;
	a_rFrame.m_fRadius = m_pPlom->GetRadius();
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// Without physics or a body the velocity keeps its zero, and the hero counts as standing
	// still.
	if (pPhysics != TNULL && m_pPlom->GetBody() != TNULL) pPhysics->GetLinearVelocity(m_pPlom->GetBody(), a_rFrame.m_vVelocity);
	a_rFrame.m_vVelocity.w = 0.0f;
	// Placement works from the physics body; Orient aims at the smoothed display matrix instead.
	a_rFrame.m_vHeroPos = m_pPlom->GetBodyPosition();
	a_rFrame.m_vPivot = m_pPlom->IsInLiquid() ? GetLiquidPivot(a_rFrame.m_vHeroPos) : a_rFrame.m_vHeroPos;
	a_rFrame.m_vHeroDir = m_pPlom->GetFacingDirection();
	a_rFrame.m_vCamPos = GetMatrix().m_mTransform.GetTranslation();
	a_rFrame.m_bLevelStart = AFollowCameraNeighbours::Get().IsInLevelStart(m_pPlom);
}

// A door sequence, the level exit or a scripted camera that is handing the view back.
void APlomFollowCamera::ApplyOverrides(Frame& a_rFrame)
{
	// The first source that applies wins: door, then level exit, then scripted camera. The first
	// two return early, so a scripted camera is not advanced while either of them has the view.
	AFollowCameraNeighbours& rNeighbours = AFollowCameraNeighbours::Get();
	if (rNeighbours.IsDoorSequenceActive()) {
		a_rFrame.m_bDoorSequence = TTRUE;
		a_rFrame.m_bOverrideActive = rNeighbours.GetDoorCamera(a_rFrame.m_mOverride, a_rFrame.m_fOverrideWeight);
		rNeighbours.GetDoorAttachPosition(a_rFrame.m_vPivot);
		GetHorizForward(a_rFrame.m_vHeroDir);
		return;
	}
	if (m_pPlom->GetPlomState() == APlomEntity::STATE_LEVEL_EXIT && ACameraPlayers::Get().GetVistaCamera() == TNULL) {
		a_rFrame.m_bOverrideActive = rNeighbours.GetLevelExitCamera(m_pPlom, a_rFrame.m_mOverride, a_rFrame.m_fOverrideWeight);
		return;
	}
	if (m_pScriptedCam == TNULL) return;
	TASSERT_SITE((m_pScriptedCam == TNULL) || m_pScriptedCam->IsA(&TGetClass(AScriptedCamera)),
	             "( pScriptedCam == TNULL ) || pScriptedCam->IsA( &TGetClass( AScriptedCamera ) )", "TASSERT");
	// The cast below is valid only for this type, so a camera of another kind is dropped instead
	// of used.
	if (m_pScriptedCam->GetType() != CT_SCRIPTED || !m_pScriptedCam->IsA(&TGetClass(AScriptedCamera))) {
		m_pScriptedCam = TNULL;
		return;
	}
	AScriptedCamera* pScripted = static_cast<AScriptedCamera*>(m_pScriptedCam);
	// Advanced here so that its sequence keeps playing while its view fades out. Once the sequence
	// has stopped, the pointer is let go and no override is shown.
	pScripted->OnUpdate(a_rFrame.m_fSeconds);
	if (!pScripted->IsSequencePlaying()) {
		m_pScriptedCam = TNULL;
		return;
	}
	// The blend-out points are fractions of the sequence. With a 4 s sequence and points 0.5 and
	// 0.75, the hand-back runs from 2 s to 3 s.
	const TFLOAT fDuration = pScripted->GetSequenceDuration();
	a_rFrame.m_mOverride = pScripted->GetMatrix().m_mTransform;
	a_rFrame.m_bOverrideActive = TTRUE;
	if (!GetHandBackWeight(pScripted->GetSequenceTime(), pScripted->GetBlendOutStart() * fDuration,
	                       pScripted->GetBlendOutEnd() * fDuration, a_rFrame.m_fOverrideWeight))
		m_pScriptedCam = TNULL;
}

// Weight of the scripted view: 1 up to the start, then falling evenly to 0 at the end. With start
// 2 and end 3, time 2.25 gives 0.75. False comes only after the end has passed, and tells the
// caller to let the camera go.
TBOOL APlomFollowCamera::GetHandBackWeight(TFLOAT a_fTime, TFLOAT a_fStart, TFLOAT a_fEnd, TFLOAT& a_rfWeight)
{
	a_rfWeight = 1.0f;
	if (a_fStart >= a_fTime) return TTRUE;
	if (a_fEnd - a_fTime < 0.0f) {
		a_rfWeight = 0.0f;
		return TFALSE;
	}
	// a_fStart < a_fTime <= a_fEnd, so the span is not empty.
	a_rfWeight = (a_fEnd - a_fTime) / (a_fEnd - a_fStart);
	return TTRUE;
}

void APlomFollowCamera::UpdateStillness(Frame& a_rFrame)
{
	// Measures how long the hero has been still, from 0 to 1. At 0.5 per second the hold threshold
	// of 0.25 is reached after half a second and the full value after two. Movement or a level
	// start sets it back to zero.
	a_rFrame.m_fSpeed = a_rFrame.m_vVelocity.Magnitude();
	if (a_rFrame.m_fSpeed >= STILL_SPEED || a_rFrame.m_bLevelStart)
		m_fStillTime = 0.0f;
	else
		m_fStillTime += STILL_RATE * a_rFrame.m_fSeconds;
	m_fStillTime = PlomFollowCameraClamp01(m_fStillTime);
	TFLOAT fLimit = 0.0f;
	const TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL && m_pPlom->GetBody() != TNULL) fLimit = pPhysics->GetMaxLinearVelocity(m_pPlom->GetBody());
	// The larger of actual speed and the body's limit, so a hero pushed beyond the limit raises
	// the top speed up to the clamp.
	a_rFrame.m_fTopSpeed = TMath::Max(a_rFrame.m_fSpeed, fLimit);
	TMath::Clamp(a_rFrame.m_fTopSpeed, MIN_TOP_SPEED, MAX_TOP_SPEED);
}

// Handlers that overrule the player go first. When one takes the camera, the manual state is
// dropped; a hold left running would make TakeParams turn the type back to manual.
void APlomFollowCamera::ChoosePosition(Frame& a_rFrame)
{
	if (ChooseHandlerPosition(a_rFrame)) {
		m_fManualHoldTime = 0.0f;
		m_bManualActive = TFALSE;
	} else {
		ChoosePlayerPosition(a_rFrame);
	}
	TASSERT(a_rFrame.m_iPosType != POS_HANDLE_NONE);
}

// The handlers that take the camera whatever the player does, in priority order.
TBOOL APlomFollowCamera::ChooseHandlerPosition(Frame& a_rFrame)
{
	const TFLOAT fSeconds = a_rFrame.m_fSeconds;
	// Records type and row together and returns true, so each handler below can finish in one
	// statement.
	auto Take = [&a_rFrame](TINT32 a_iType, TINT a_iRow) {
		a_rFrame.m_iPosType = a_iType;
		a_rFrame.m_iRow = a_iRow;
		return TTRUE;
	};
	TBOOL bBossCut = TFALSE;
	// Handlers write straight into m_vTargetPos and the frame's rotation and field-of-view
	// targets; the first to accept ends the search.
	if (AFollowCameraNeighbours::Get().GetBossCameraPlacement(m_vTargetPos, a_rFrame.m_qOrientation, a_rFrame.m_fFOVTarget,
	                                                          a_rFrame.m_fFOVRate, bBossCut)) {
		if (bBossCut) a_rFrame.m_bCut = TTRUE;
		return Take(POS_HANDLE_BOSS, ROW_BOSS);
	}
	if (UpdateDeathCamera(a_rFrame.m_vPivot, m_vTargetPos, m_iPosType)) return Take(POS_HANDLE_DEATH, ROW_DEATH);
	// Only the situation categories are tried here. The general ones wait for
	// ChoosePlayerPosition, where the player's own rotation comes before them.
	if (UpdateFixedCamera(fSeconds, RC_SITUATION, a_rFrame.m_vHeroPos, a_rFrame.m_vCamPos, m_vTargetPos,
	                      a_rFrame.m_qOrientation, a_rFrame.m_fFOVTarget, a_rFrame.m_fFOVRate))
		return Take(POS_HANDLE_FIXED, FixedCamRow(m_uiFixedCamRegion));
	if (UpdateSpline(fSeconds, RC_SITUATION, a_rFrame.m_vPivot, a_rFrame.m_vCamPos, m_vTargetPos, a_rFrame.m_qOrientation,
	                 a_rFrame.m_fFOVTarget, a_rFrame.m_fFOVRate))
		return Take(POS_HANDLE_SPLINE, ROW_SPLINE);
	if (UpdateChallengeCamera(fSeconds, m_vLookAtPos, m_vTargetPos, a_rFrame.m_fFOVTarget, a_rFrame.m_fFOVRate))
		return Take(POS_HANDLE_CHALLENGE, ROW_CHALLENGE);
	if (UpdateFirstPerson(a_rFrame.m_vPivot, m_vTargetPos)) return Take(POS_HANDLE_FIRSTPERSON, ROW_FIRSTPERSON);
	if (UpdateOverhead(a_rFrame.m_vPivot, m_vTargetPos)) return Take(POS_HANDLE_OVERHEAD, ROW_OVERHEAD);
	if (UpdateAnimationCamera(a_rFrame.m_vPivot, m_vTargetPos, a_rFrame.m_qOrientation))
		return Take(POS_HANDLE_ANIMATION, ROW_ANIMATION);
	return TFALSE;
}

// The player's own rotation, the general fixed cameras and splines, else the default placement.
void APlomFollowCamera::ChoosePlayerPosition(Frame& a_rFrame)
{
	const TFLOAT fSeconds = a_rFrame.m_fSeconds;
	const TBOOL bFromChallenge =
	    m_iPosType == POS_HANDLE_FIXED && m_uiFixedCamRegion == TUINT32(ANedCameraFunction::RS_CHALLENGE);
	// The stick can't take over directly from first person, during a door sequence or from a
	// challenge camera; those frames go on to the general records or the default placement.
	if (m_iPosType != POS_HANDLE_FIRSTPERSON && !a_rFrame.m_bDoorSequence && !bFromChallenge &&
	    UpdateManual(fSeconds, m_vTargetPos, a_rFrame.m_vPivot, a_rFrame.m_vHeroDir, a_rFrame.m_fRadius)) {
		a_rFrame.m_iPosType = POS_HANDLE_MANUAL;
		a_rFrame.m_iRow = (m_uiInputFlags & CFI_RECENTRE) != 0 ? ROW_RECENTRE : ROW_MANUAL;
		return;
	}
	if (UpdateFixedCamera(fSeconds, RC_GENERAL, a_rFrame.m_vHeroPos, a_rFrame.m_vCamPos, m_vTargetPos, a_rFrame.m_qOrientation,
	                      a_rFrame.m_fFOVTarget, a_rFrame.m_fFOVRate)) {
		a_rFrame.m_iPosType = POS_HANDLE_FIXED;
		a_rFrame.m_iRow = FixedCamRow(m_uiFixedCamRegion);
		return;
	}
	if (UpdateSpline(fSeconds, RC_GENERAL, a_rFrame.m_vPivot, a_rFrame.m_vCamPos, m_vTargetPos, a_rFrame.m_qOrientation,
	                 a_rFrame.m_fFOVTarget, a_rFrame.m_fFOVRate)) {
		a_rFrame.m_iPosType = POS_HANDLE_SPLINE;
		a_rFrame.m_iRow = ROW_SPLINE;
		return;
	}
	// UpdateFixedCamera and UpdateSpline must have let go of their records when they decline,
	// since the default placement belongs to neither.
	TASSERT(TNULL == m_pNedFixedCam);
	TASSERT(TNULL == m_pCurrSpline);
	// Default following resumes from where the camera stood at the last type change, not from the
	// challenge camera's position.
	if (bFromChallenge) m_vTargetPos = m_vPosTypeChangePos;
	UpdateFollow(fSeconds, m_vTargetPos, a_rFrame.m_vHeroDir, a_rFrame.m_vPivot, a_rFrame.m_vHeroPos, a_rFrame.m_fSpeed,
	             a_rFrame.m_fTopSpeed, a_rFrame.m_fRadius, m_fMinDist, m_fIdealDist, m_fMaxDist, a_rFrame.m_bRolling);
	// Comes after the placement and replaces the default field-of-view target with one based on
	// the hero's speed; no other type does this.
	ComputeSpeedFOV(a_rFrame.m_vCamPos, a_rFrame.m_vHeroPos, a_rFrame.m_vVelocity, a_rFrame.m_fTopSpeed, a_rFrame.m_fFOVTarget,
	                a_rFrame.m_bNarrow);
	a_rFrame.m_iPosType = POS_HANDLE_FOLLOW;
	a_rFrame.m_iRow = ROW_FOLLOW;
}

// Runs before the position moves, so the stored place is where the old type left the camera.
// Leaving a challenge is a cut, while going from a fixed camera to following starts the slow
// rotation blend.
void APlomFollowCamera::OnPosTypeChange(Frame& a_rFrame)
{
	if (a_rFrame.m_iPosType == m_iPosType) return;
	m_vPosTypeChangePos = a_rFrame.m_vCamPos;
	if (m_iPosType == POS_HANDLE_CHALLENGE) a_rFrame.m_bCut = a_rFrame.m_bNoSmooth = TTRUE;
	if (m_iPosType == POS_HANDLE_FIXED) {
		if (a_rFrame.m_uiStartFixedCamRegion == TUINT32(ANedCameraFunction::RS_CHALLENGE))
			a_rFrame.m_bCut = a_rFrame.m_bNoSmooth = TTRUE;
		if (a_rFrame.m_iPosType == POS_HANDLE_FOLLOW) StartRotationBlend();
	}
	// Stillness starts over so that the hold in BlendFOV doesn't block the new type's first
	// field-of-view change.
	m_fStillTime = 0.0f;
}

void APlomFollowCamera::BlendFOV(Frame& a_rFrame)
{
	TFLOAT& rfFOV = a_rFrame.m_fFOV;
	const TFLOAT fTarget = a_rFrame.m_fFOVTarget;
	// Share of the gap closed this frame. At the default rate of pi / 8 and 1/60 s it is about
	// 0.0065; the clamp keeps a long frame from overshooting.
	const TFLOAT fBlend = PlomFollowCameraClamp01(a_rFrame.m_fFOVRate * a_rFrame.m_fSeconds);
	// Changes smaller than the hold range wait while the hero stands still.
	auto Blend = [&](TBOOL a_bHoldWhenStill) {
		if (a_bHoldWhenStill && m_fStillTime >= STILL_FOV_HOLD && TMath::Abs(rfFOV - fTarget) < FOV_HOLD_RANGE) return;
		rfFOV = TMath::Lerp(rfFOV, fTarget, fBlend);
	};
	switch (a_rFrame.m_iPosType) {
	case POS_HANDLE_CHALLENGE:
	case POS_HANDLE_MANUAL:
	case POS_HANDLE_FOLLOW:
	case POS_HANDLE_OVERHEAD:
		Blend(TTRUE);
		break;
	case POS_HANDLE_DEATH:
	case POS_HANDLE_FIRSTPERSON:
		rfFOV = fTarget;
		break;
	case POS_HANDLE_FIXED:
	case POS_HANDLE_SPLINE: {
		const TBOOL bFixed = a_rFrame.m_iPosType == POS_HANDLE_FIXED;
		// A missing record gives no flags, which counts as not tracking, so the target is taken at
		// once.
		const TINT32 iFlags = bFixed ? (m_pNedFixedCam != TNULL ? m_pNedFixedCam->m_iFLAGS : 0)
		                             : (m_pCurrSpline != TNULL ? m_pCurrSpline->m_iFLAGS : 0);
		const TBOOL bLookAtHero = (iFlags & ANedCameraFunction::RF_LOOKATHERO) != 0;
		if ((iFlags & ANedCameraFunction::RF_TRACK) == 0) {
			rfFOV = fTarget;
			break;
		}
		if (bFixed) {
			// Works because OrientFixed updates m_pPrevFixedCam later in the frame; here it still
			// names the previous camera, so the field of view on entry is caught once.
			if (m_pPrevFixedCam != m_pNedFixedCam) m_fEntryFOV = rfFOV;
			if ((iFlags & ZJUMP_REGIONS) != 0 && !bLookAtHero) {
				// The zoom follows the distance covered instead of time: a progress of 0 keeps the
				// entry value and 1 gives the target, so view and position arrive together.
				rfFOV = m_fEntryFOV + (fTarget - m_fEntryFOV) * GetProgress(m_mEntryTransform.GetTranslation(), m_vTargetPos,
				                                                            a_rFrame.m_vCamPos);
				break;
			}
		}
		Blend(bLookAtHero);
		break;
	}
	default:
		rfFOV = TMath::Lerp(rfFOV, fTarget, fBlend);
		break;
	}

	ACameraMatrix& rMatrix = GetMatrix();
	rMatrix.m_fFOV = rfFOV;
	rMatrix.m_fTanHalfFOV = TMath::Tan(rfFOV * 0.5f);
	a_rFrame.m_fFOVV = rfFOV;
	// Scales the angle by the viewport's shape: 640 by 480 with 60 degrees across gives 45 degrees
	// upright.
	if (a_rFrame.m_iViewport >= 0 && !a_rFrame.m_bNarrow) {
		TASSERT_SITE(a_rFrame.m_fViewportHeight > 0.0f && a_rFrame.m_fViewportWidth > 0.0f,
		             "pViewport->GetHeight() > 0.0f && pViewport->GetWidth() > 0.0f", "TASSERT");
		// A viewport without an area keeps the vertical field of view equal to the horizontal.
		if (a_rFrame.m_fViewportHeight > 0.0f && a_rFrame.m_fViewportWidth > 0.0f)
			a_rFrame.m_fFOVV = a_rFrame.m_fViewportHeight / a_rFrame.m_fViewportWidth * rfFOV;
	}
}

void APlomFollowCamera::TakeParams(Frame& a_rFrame)
{
	TBOOL bManualHold = TFALSE;
	// While the hold lasts, the type is forced to manual even if a general record or the default
	// placement was chosen, and the travel runs unguarded. Both records are then released below.
	if (m_fManualHoldTime > 0.0f) {
		a_rFrame.m_iPosType = POS_HANDLE_MANUAL;
		a_rFrame.m_iRow = (m_uiPrevInputFlags & CFI_RECENTRE) != 0 ? ROW_RECENTRE : ROW_MANUAL;
		a_rFrame.m_bGuarded = TFALSE;
		bManualHold = TTRUE;
	} else {
		m_fLookBlend = 0.0f;
		a_rFrame.m_bGuarded = TTRUE;
	}
	PosTypeParams& rParams = a_rFrame.m_oParams;
	// Copies the row into the frame, so the scaling and overrides below don't change the shared
	// table.
	rParams = GetPosTypeParams(a_rFrame.m_iRow);
	const TINT32 iType = a_rFrame.m_iPosType;
	// A lower speed setting gives softer travel: at 0.5 the manual row's 200, 200, 0.5 becomes
	// 100, 100, 1.0.
	if ((iType == POS_HANDLE_MANUAL || iType == POS_HANDLE_FOLLOW || bManualHold) && ms_fSpeed > 0.0f) {
		rParams.m_fAcceleration *= ms_fSpeed;
		rParams.m_fMaxSpeed *= ms_fSpeed;
		rParams.m_fDampeningDist /= ms_fSpeed;
	}
	// Leaves at most the record that belongs to the final type. MovePosition and Orient read these
	// pointers, so they must be settled first.
	if (iType == POS_HANDLE_FIXED) {
		ApplyTravelOverrides(m_pNedFixedCam, rParams);
		m_pCurrSpline = TNULL;
	} else if (iType == POS_HANDLE_SPLINE) {
		ApplyTravelOverrides(m_pCurrSpline, rParams);
		m_pNedFixedCam = TNULL;
	} else {
		m_pNedFixedCam = TNULL;
		m_pCurrSpline = TNULL;
	}
}

// Moves in two stages: m_vCurrentPos goes to the target by the type's rule, then the camera eases
// after m_vCurrentPos, which softens sudden changes in the travel.
void APlomFollowCamera::MovePosition(Frame& a_rFrame)
{
	TVector4& rvCamPos = a_rFrame.m_vCamPos;
	// Both stages jump together; if just the camera jumped, the next frame would pull it back
	// toward the old travelling position.
	if (a_rFrame.m_bCut) {
		m_vCurrentPos = m_vTargetPos;
		rvCamPos = m_vTargetPos;
		return;
	}
	const TFLOAT fSeconds = a_rFrame.m_fSeconds;
	const PosTypeParams& rParams = a_rFrame.m_oParams;
	auto Travel = [&](TBOOL a_bGuarded) {
		MoveToTarget(fSeconds, m_vCurrentPos, a_rFrame.m_vPivot, m_vTargetPos, m_vVelocity, rParams.m_fAcceleration,
		             rParams.m_fMaxSpeed, rParams.m_fDampeningDist, ms_fProbeRadius, a_bGuarded);
	};
	switch (a_rFrame.m_iPosType) {
	case POS_HANDLE_CHALLENGE:
	case POS_HANDLE_FIRSTPERSON:
	case POS_HANDLE_OVERHEAD:
		// Challenge, first-person and overhead travel run unguarded whatever the frame says.
		Travel(TFALSE);
		break;
	case POS_HANDLE_DEATH:
	case POS_HANDLE_BOSS:
	case POS_HANDLE_ANIMATION:
		SmoothPosition(fSeconds, m_vCurrentPos, m_vTargetPos, rParams.m_fSmoothingRate);
		break;
	case POS_HANDLE_MANUAL:
		// Plain stick rotation only eases to its target; a recentre travels with acceleration and
		// a top speed instead.
		if ((m_uiPrevInputFlags & CFI_RECENTRE) == 0)
			SmoothPosition(fSeconds, m_vCurrentPos, m_vTargetPos, rParams.m_fSmoothingRate);
		else
			Travel(a_rFrame.m_bGuarded);
		break;
	case POS_HANDLE_FIXED:
	case POS_HANDLE_SPLINE: {
		TINT32 iFlags = 0;
		if (a_rFrame.m_iPosType == POS_HANDLE_SPLINE) {
			// Compared before m_pPrevSpline is overwritten; OrientSpline uses the result to start
			// its turn afresh.
			a_rFrame.m_bSplineChanged = m_pPrevSpline != m_pCurrSpline;
			m_pPrevSpline = m_pCurrSpline;
			if (m_pCurrSpline != TNULL) iFlags = m_pCurrSpline->m_iFLAGS;
		} else if (m_pNedFixedCam != TNULL) {
			iFlags = m_pNedFixedCam->m_iFLAGS;
		}
		if ((iFlags & ANedCameraFunction::RF_TRACK) == 0) {
			// A cut to the record's position.
			m_vCurrentPos = m_vTargetPos;
			rvCamPos = m_vTargetPos;
			return;
		}
		Travel(a_rFrame.m_bGuarded);
		break;
	}
	default:
		Travel(a_rFrame.m_bGuarded);
		break;
	}
	SmoothPosition(fSeconds, rvCamPos, m_vCurrentPos, rParams.m_fSmoothingRate);
}

// Runs the look-at step with the frame's axes and the turn speed and lead angles kept between
// frames, then writes the rotation straight to the camera. It sets neither m_bDirectSet nor
// m_bScratchSet, so SmoothRotation still applies.
void APlomFollowCamera::LookAtHero(Frame& a_rFrame, const TVector4& a_rvTarget, TBOOL a_bNoLead, TBOOL a_bCut,
                                   TFLOAT a_fStillness)
{
	// The facing leads the view only while the hero moves along it: a hero dropping straight down
	// or creeping turns to look at the camera, which is no heading.
	const TVector4& rvVelocity = a_rFrame.m_vVelocity;
	const TVector4& rvFacing = a_rFrame.m_vHeroDir;
	// Compares squared horizontal speed, so a fall of (0, 5, 0) counts as no heading. A dot
	// product of zero or less means the hero moves sideways or backwards to its facing.
	const TBOOL bHoldLead = rvVelocity.x * rvVelocity.x + rvVelocity.z * rvVelocity.z < STILL_SPEED * STILL_SPEED ||
	                        rvVelocity.x * rvFacing.x + rvVelocity.z * rvFacing.z <= 0.0f;
	UpdateLookAtHero(a_rFrame.m_fSeconds, a_rFrame.m_vCamPos, a_rvTarget, a_rFrame.m_vHeroDir, a_rFrame.m_vForward,
	                 a_rFrame.m_vUp, a_rFrame.m_vRight, m_fTurnSpeed, m_fLeadPitch, m_fLeadYaw, a_rFrame.m_fFOV,
	                 a_rFrame.m_fFOVV, a_bNoLead, a_bCut, a_fStillness, bHoldLead);
	SetDirection(a_rFrame.m_vForward, a_rFrame.m_vUp);
}

void APlomFollowCamera::Orient(Frame& a_rFrame)
{
	TMatrix44& rTransform = GetMatrix().m_mTransform;
	// The position goes in first, so the look-at steps below aim from where the camera now is.
	rTransform.SetTranslation(a_rFrame.m_vCamPos);
	// Aims at the smoothed matrix, the hero as displayed, so that the view does not shake with the
	// physics steps.
	const TVector4 vDisplay = m_pPlom->GetSmoothedMatrix().GetTranslation();
	a_rFrame.m_vLookPivot = m_pPlom->IsInLiquid() ? GetLiquidPivot(vDisplay) : vDisplay;
	a_rFrame.m_vLookPivot.w = 1.0f;
	a_rFrame.m_vForward = rTransform.AsBasisVector4(2);
	a_rFrame.m_vUp = rTransform.AsBasisVector4(1);
	// The matrix's y axis points down, so up is its opposite.
	a_rFrame.m_vUp.Multiply(-1.0f);
	a_rFrame.m_vRight = rTransform.AsBasisVector4(0);
	a_rFrame.m_mScratch = rTransform;
	const TVector4& rvPivot = a_rFrame.m_vLookPivot;

	switch (a_rFrame.m_iPosType) {
	case POS_HANDLE_CHALLENGE:
		LookPastHero(a_rFrame.m_fSeconds, 2.0f * ms_fTurnSpeedInit, a_rFrame.m_fFOVTarget, m_vTargetPos, m_vLookAtPos,
		             a_rFrame.m_mScratch);
		a_rFrame.m_bScratchSet = TTRUE;
		break;
	case POS_HANDLE_DEATH: {
		TVector4 vLook = a_rFrame.m_vHeroPos;
		// Raises the look point, y being down.
		vLook.y -= ms_fDeathLookHeight;
		LookAtHero(a_rFrame, vLook, TTRUE, a_rFrame.m_bCut, 0.0f);
		break;
	}
	case POS_HANDLE_MANUAL:
		BlendLookAt(a_rFrame.m_fSeconds, MANUAL_LOOK_RATE, m_fLookBlend, rvPivot, a_rFrame.m_mScratch);
		// Speed and lead are zeroed so that the next look-at after a manual spell builds up from
		// rest.
		m_fTurnSpeed = 0.0f;
		m_fLeadPitch = 0.0f;
		m_fLeadYaw = 0.0f;
		a_rFrame.m_bScratchSet = TTRUE;
		break;
	case POS_HANDLE_FIXED:
		OrientFixed(a_rFrame);
		break;
	case POS_HANDLE_SPLINE:
		OrientSpline(a_rFrame);
		break;
	case POS_HANDLE_FIRSTPERSON:
		OrientFirstPerson(a_rFrame);
		break;
	case POS_HANDLE_BOSS:
	case POS_HANDLE_ANIMATION:
		// A cut takes the wanted rotation whole; otherwise the scratch matrix turns toward it at
		// the base speed.
		if (a_rFrame.m_bCut) {
			a_rFrame.m_mScratch = Compose(a_rFrame.m_qOrientation, a_rFrame.m_vCamPos);
			a_rFrame.m_bNoSmooth = TTRUE;
		} else {
			SlerpToward(a_rFrame.m_fSeconds, ms_fTurnSpeedInit, a_rFrame.m_qOrientation, a_rFrame.m_mScratch);
		}
		a_rFrame.m_bScratchSet = TTRUE;
		break;
	default:
		LookAtHero(a_rFrame, rvPivot, a_rFrame.m_bLevelStart, a_rFrame.m_bCut, m_fStillTime);
		break;
	}
}

// Two flags give the cases: neither sets the record's rotation exactly, looking at the hero turns
// with the hero, and tracking alone turns from the entry view to the record's rotation on the way.
void APlomFollowCamera::OrientFixed(Frame& a_rFrame)
{
	ANedCameraFunction::FixedCam* pCam = m_pNedFixedCam;
	const TINT32 iFlags = pCam != TNULL ? pCam->m_iFLAGS : 0;
	const TBOOL bTrack = (iFlags & ANedCameraFunction::RF_TRACK) != 0;
	const TBOOL bLookAtHero = (iFlags & ANedCameraFunction::RF_LOOKATHERO) != 0;
	const TVector4& rvPivot = a_rFrame.m_vLookPivot;
	const TBOOL bFirstFrame = m_pPrevFixedCam != pCam;

	if (!bTrack && !bLookAtHero) {
		SetTransform(Compose(a_rFrame.m_qOrientation, a_rFrame.m_vCamPos));
		a_rFrame.m_bDirectSet = TTRUE;
		return;
	}
	if (bLookAtHero) {
		// A camera that cuts to its place also faces the hero at once on its first frame; later
		// frames turn smoothly.
		if (!bTrack && bFirstFrame) {
			m_pPrevFixedCam = pCam;
			LookAt(rvPivot);
			a_rFrame.m_bDirectSet = TTRUE;
			return;
		}
		LookAtHero(a_rFrame, rvPivot, a_rFrame.m_bLevelStart, a_rFrame.m_bCut, m_fStillTime);
		return;
	}
	// Tracking: the rotation goes from the view on entry to the record's as the camera travels.
	if (bFirstFrame) {
		// Taken once per camera, since the interpolation needs a start that does not move.
		m_pPrevFixedCam = pCam;
		m_mEntryTransform = GetMatrix().m_mTransform;
		m_fEntryFOV = GetMatrix().m_fFOV;
	}
	if (a_rFrame.m_bCut) {
		SetTransform(Compose(a_rFrame.m_qOrientation, a_rFrame.m_vCamPos));
		a_rFrame.m_bDirectSet = TTRUE;
		return;
	}
	TMatrix44 mTracked = GetMatrix().m_mTransform;
	if (InterpolateTrackRotation(rvPivot, a_rFrame.m_vCamPos, m_vTargetPos, m_mEntryTransform, a_rFrame.m_qOrientation,
	                             mTracked, (iFlags & ZJUMP_REGIONS) != 0)) {
		mTracked.SetTranslation(a_rFrame.m_vCamPos);
		SetTransform(mTracked);
		// Tells OnUpdate to leave the entry view alone for this frame. When the interpolation
		// declines, the flag stays off and the hero is looked at instead.
		a_rFrame.m_bTracked = TTRUE;
		return;
	}
	LookAtHero(a_rFrame, rvPivot, a_rFrame.m_bLevelStart, TFALSE, 0.0f);
}

// Without tracking, the view is set outright or aimed at the hero; with tracking, the turn runs at
// the record's rate or a growing one. The set's look point replaces the record's rotation, but not
// a look at the hero.
void APlomFollowCamera::OrientSpline(Frame& a_rFrame)
{
	const ANedCameraFunction::SplineRef* pSpline = m_pCurrSpline;
	const TINT32 iFlags = pSpline != TNULL ? pSpline->m_iFLAGS : 0;
	const TFLOAT fTurnRate = pSpline != TNULL ? pSpline->m_fTurnRate : 0.0f;
	const TBOOL bTrack = (iFlags & ANedCameraFunction::RF_TRACK) != 0;
	const TBOOL bLookAtHero = (iFlags & ANedCameraFunction::RF_LOOKATHERO) != 0;
	const TVector4& rvPivot = a_rFrame.m_vLookPivot;
	// The spline set's look point, when the record asks for it and the set exists.
	TVector4 vLookPoint;
	TBOOL bLookPoint = TFALSE;
	if ((iFlags & ANedCameraFunction::RF_SPLINE_LOOKAT) != 0 && pSpline != TNULL) {
		if (ACameraManager* pManager = ACameraManager::GetSingleton()) {
			if (const ASSCameraFunction::SSCam* pSet = pManager->GetSSCameraFunction().FindSet(pSpline->m_iSSCamID)) {
				vLookPoint = pSet->m_vAxisStart;
				vLookPoint.w = 1.0f;
				bLookPoint = TTRUE;
			}
		}
	}

	if (!bTrack && !bLookAtHero) {
		// A look point exactly at the camera gives no direction, so the record's rotation is used
		// then.
		if (bLookPoint && TVector4::DistanceSq(vLookPoint, a_rFrame.m_vCamPos) > 0.0f)
			SetPositionAndTarget(a_rFrame.m_vCamPos, vLookPoint);
		else
			SetTransform(Compose(a_rFrame.m_qOrientation, a_rFrame.m_vCamPos));
		a_rFrame.m_bDirectSet = TTRUE;
		return;
	}
	if (bLookAtHero && !bTrack) {
		if (a_rFrame.m_bSplineChanged) {
			LookAt(rvPivot);
			a_rFrame.m_bDirectSet = TTRUE;
		} else {
			LookAtHero(a_rFrame, rvPivot, a_rFrame.m_bLevelStart, a_rFrame.m_bCut, m_fStillTime);
		}
		return;
	}
	if (bLookAtHero) {
		if (fTurnRate > 0.0f) {
			// A fresh blend value each frame, so unlike the manual look nothing builds up between
			// frames.
			TFLOAT fBlend = 0.0f;
			BlendLookAt(a_rFrame.m_fSeconds, fTurnRate, fBlend, rvPivot, a_rFrame.m_mScratch);
			a_rFrame.m_bScratchSet = TTRUE;
		} else {
			LookAtHero(a_rFrame, rvPivot, a_rFrame.m_bLevelStart, a_rFrame.m_bCut, m_fStillTime);
		}
		return;
	}
	// Tracking without the hero: the turn rate grows from the spline's entry.
	if (a_rFrame.m_bSplineChanged) {
		// A new spline restarts the turn: the present view becomes the start and the rate goes
		// back to zero.
		m_mEntryTransform = GetMatrix().m_mTransform;
		m_fEntryFOV = GetMatrix().m_fFOV;
		m_fSplineTurnRate = 0.0f;
	}
	// Grows with time on the spline, so the turn starts softly and firms up: at a rate of 2 it is
	// 2 after one second and 6 after three.
	m_fSplineTurnRate += (fTurnRate > 0.0f ? fTurnRate : SPLINE_TURN_RATE_DEFAULT) * a_rFrame.m_fSeconds;
	TMath::Clamp(m_fSplineTurnRate, 0.0f, SPLINE_TURN_RATE_MAX);
	if (bLookPoint) {
		TurnToward(a_rFrame.m_fSeconds, m_fSplineTurnRate, vLookPoint, a_rFrame.m_mScratch);
		a_rFrame.m_bScratchSet = TTRUE;
	} else if (fTurnRate > 0.0f) {
		SlerpToward(a_rFrame.m_fSeconds, m_fSplineTurnRate, a_rFrame.m_qOrientation, a_rFrame.m_mScratch);
		// Tried in order: the look point, a slerp when the record has a rate, interpolation along
		// the travel, and last a look at the hero.
		a_rFrame.m_bScratchSet = TTRUE;
	} else if (InterpolateTrackRotation(rvPivot, a_rFrame.m_vCamPos, m_vTargetPos, m_mEntryTransform, a_rFrame.m_qOrientation,
	                                    a_rFrame.m_mScratch, TTRUE)) {
		a_rFrame.m_bScratchSet = TTRUE;
	} else {
		LookAtHero(a_rFrame, rvPivot, a_rFrame.m_bLevelStart, a_rFrame.m_bCut, 0.0f);
	}
}

void APlomFollowCamera::OrientFirstPerson(Frame& a_rFrame)
{
	// With free look off the rotation stays as it was last frame.
	if (!m_bFreeLookEnabled) return;
	TVector4 vToPivot = a_rFrame.m_vLookPivot - a_rFrame.m_vCamPos;
	vToPivot.y = 0.0f;
	vToPivot.w = 0.0f;
	// Once the camera is within 5 units horizontally, the stick turns the view. Farther away it
	// heads for a point beyond the hero: for a camera 20 behind along +Z that point is 5 past the
	// pivot and 3 above it, so the view doesn't swing round as the camera moves in.
	if (vToPivot.MagnitudeSq() < FIRST_PERSON_AHEAD * FIRST_PERSON_AHEAD) {
		UpdateFreeLook(a_rFrame.m_fSeconds, a_rFrame.m_vForward, a_rFrame.m_vUp, a_rFrame.m_vRight, m_fStickX, m_fStickY,
		               m_bStickActive);
		SetDirection(a_rFrame.m_vForward, a_rFrame.m_vUp);
		return;
	}
	vToPivot.NormaliseXZ();
	TVector4 vLook = a_rFrame.m_vLookPivot;
	vLook.x += vToPivot.x * FIRST_PERSON_AHEAD;
	vLook.z += vToPivot.z * FIRST_PERSON_AHEAD;
	vLook.y -= FIRST_PERSON_RAISE;
	LookAtHero(a_rFrame, vLook, TTRUE, a_rFrame.m_bCut, 0.0f);
}

// Turns from last frame's own rotation toward the new one; the position passes through unchanged.
// The speed itself eases to its target, and the Max and Min stop it from passing that target.
void APlomFollowCamera::SmoothRotation(Frame& a_rFrame)
{
	const TFLOAT fSeconds = a_rFrame.m_fSeconds;
	// Until the delay has passed the target set by StartRotationBlend stays; after that it is
	// 1000.
	if (m_fRotationBlendTime < ms_fRotationDelay)
		m_fRotationBlendTime += fSeconds;
	else
		m_fRotationSpeedTarget = 1000.0f;
	const TFLOAT fDiff = m_fRotationSpeedTarget - m_fRotationSpeed;
	if (fDiff < 0.0f)
		m_fRotationSpeed = TMath::Max(m_fRotationSpeed + ms_fRotationCatchUp * fDiff * fSeconds, m_fRotationSpeedTarget);
	else if (fDiff > 0.0f)
		m_fRotationSpeed = TMath::Min(m_fRotationSpeed + ms_fRotationRecover * fDiff * fSeconds, m_fRotationSpeedTarget);
	// In a 1/60 s frame a speed of 30 turns half the way, while 1000 gives about 16.7 and is
	// clamped to 1, which is no smoothing at all.
	const TFLOAT fBlend = PlomFollowCameraClamp01(m_fRotationSpeed * fSeconds);
	const TMatrix44& rTransform = GetMatrix().m_mTransform;
	SetTransform(Compose(NormalisedSlerp(RotationOf(m_mPrevTransform), RotationOf(rTransform), fBlend),
	                     rTransform.GetTranslation()));
}

// Covers the shown view only; the next update starts again from m_mPrevTransform. A full weight
// copies the override as it is, and a lower one blends position and rotation by the same share.
void APlomFollowCamera::ShowOverride(const Frame& a_rFrame)
{
	if (!a_rFrame.m_bOverrideActive) return;
	if (a_rFrame.m_fOverrideWeight >= 1.0f) {
		SetTransform(a_rFrame.m_mOverride);
		return;
	}
	const TMatrix44& rOwn = GetMatrix().m_mTransform;
	const TFLOAT fWeight = a_rFrame.m_fOverrideWeight;
	TVector4 vPosition;
	vPosition.Lerp(rOwn.GetTranslation(), a_rFrame.m_mOverride.GetTranslation(), fWeight);
	SetTransform(Compose(NormalisedSlerp(RotationOf(rOwn), RotationOf(a_rFrame.m_mOverride), fWeight), vPosition));
}

// Pulls the near plane in when the camera is close, so it stays in front of the hero. It runs
// after ShowOverride and so measures from the view actually shown.
void APlomFollowCamera::SetNearPlane(const Frame& a_rFrame)
{
	SetNear(NEAR_DEFAULT);
	if (a_rFrame.m_iPosType == POS_HANDLE_FIRSTPERSON) {
		SetNear(NEAR_FIRST_PERSON);
		return;
	}
	// The distance from which the default plane keeps its margin. With a radius of 1 the reach is
	// 7: at 7 the result is 5, the default, so there is no jump; at 4 it is 2; at 1.5 it would be
	// -0.5 and is clamped to 0.1.
	const TFLOAT fReach = a_rFrame.m_fRadius + NEAR_DEFAULT + NEAR_MARGIN;
	const TFLOAT fDistSq = TVector4::DistanceSq(GetMatrix().m_mTransform.GetTranslation(), a_rFrame.m_vHeroPos);
	if (fDistSq > fReach * fReach) return;
	TFLOAT fNear = TMath::Sqrt(fDistSq) - a_rFrame.m_fRadius - NEAR_MARGIN;
	TMath::Clamp(fNear, NEAR_FIRST_PERSON, NEAR_DEFAULT);
	SetNear(fNear);
}
