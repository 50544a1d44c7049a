// The follow camera's special positions (a challenge about to start, death, player-rotated
// viewing, the paint-vision first person, the overhead debug view, an animation's own camera) and
// the reading of the player's camera controls.

#include "game/Cameras/APlomFollowCamera.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

namespace {

using NED = ANedCameraFunction;

// World up is negative y, so code here raises a point by subtracting from its y.
const TVector4 UP(0.0f, -1.0f, 0.0f, 1.0f);

// Action-map actions of the camera controls.
constexpr TINT ACTION_ROTATE_RIGHT = 6;
constexpr TINT ACTION_ROTATE_LEFT = 7;
constexpr TINT ACTION_ROTATE_UP = 8;
constexpr TINT ACTION_ROTATE_DOWN = 9;
constexpr TINT ACTION_RECENTRE = 11;

// Manual rotation: yaw rate gained per second of a held button, and the seconds the default
// placement waits after a turn and after a recentre.
constexpr TFLOAT YAW_RATE_GAIN = 5.0f;
// Used as a blend factor per second toward zero: a 0.1 second step takes off 30 percent of the
// remaining yaw rate.
constexpr TFLOAT YAW_RATE_DECAY = 3.0f;
constexpr TFLOAT MANUAL_HOLD_TIME = 0.5f;
constexpr TFLOAT RECENTRE_HOLD_TIME = 2.0f;
// The manual view is kept while the hero stays within this distance (squared) of where it was set.
constexpr TFLOAT MANUAL_KEEP_DIST_SQ = 100.0f;
// Pitch limits of a manual tilt, from straight up.
constexpr TFLOAT PITCH_LOWEST = 95.0f * APlomFollowCamera::DEG;
// Angles run from straight up, so the highest view has the smaller number: 20 degrees is almost
// overhead, while 95 is 5 degrees below the horizontal.
constexpr TFLOAT PITCH_HIGHEST = 20.0f * APlomFollowCamera::DEG;

// Death camera: distance per step of the hero's size and the clear-direction search.
constexpr TFLOAT DEATH_DIST = 10.0f;
constexpr TFLOAT DEATH_SIZE_STEPS = 9.0f;
constexpr TFLOAT DEATH_SEARCH_DIST = 40.0f;
constexpr TFLOAT DEATH_SEARCH_MAX_DIST = 45.0f;

// Challenge camera: the look-at point is raised above the challenge, and the camera sits a little
// beyond the hero.
constexpr TFLOAT CHALLENGE_LOOK_HEIGHT = 1.5f;
constexpr TFLOAT CHALLENGE_BEYOND = 0.5f;
constexpr TINT CHALLENGE_TYPE_NULL = 7;

// Paint vision: the camera sits just behind the pivot and above it.
constexpr TFLOAT FIRSTPERSON_DIST = 0.1f;
constexpr TFLOAT FIRSTPERSON_HEIGHT = 0.5f;

// Horizontal offset from the pivot; with the height of 130 the unobstructed view line is about 131
// units long and nearly vertical.
constexpr TFLOAT OVERHEAD_DIST = 15.0f;
constexpr TFLOAT OVERHEAD_HEIGHT = 130.0f;
constexpr TUINT32 HERO_FLAG_OVERHEAD = 0x40;

// The horizontal unit vector from a_rvFrom toward a_rvTo (+z when they stand on one vertical).
TVector4 HorizontalDirection(const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	TVector4 vDir = a_rvTo - a_rvFrom;
	vDir.NormaliseXZ();
	vDir.w = 1.0f;
	return vDir;
}

// a_rvDir must be a unit vector for a_fDist to be a true distance. The result's w is 1 whatever
// the inputs carry.
TVector4 PointAlong(const TVector4& a_rvFrom, const TVector4& a_rvDir, TFLOAT a_fDist)
{
	return TVector4(a_rvFrom.x + a_rvDir.x * a_fDist, a_rvFrom.y + a_rvDir.y * a_fDist,
	                a_rvFrom.z + a_rvDir.z * a_fDist, 1.0f);
}

// a_iAction indexes the keyboard binding table directly, so it must be a valid entry. A missing
// input interface or keyboard reads as not pressed.
TBOOL IsKeyDown(TINT a_iAction)
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return TFALSE;
	TInputDeviceKeyboard* pKeyboard = pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0);
	return pKeyboard != TNULL && pKeyboard->IsDown(APlomInputMap::ms_aKeyboardBindings[a_iAction].m_iValue);
}

// The IsA test guards the cast: any state other than AInGameState, or no state at all, counts as
// not paused.
TBOOL IsGamePaused()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	return pState != TNULL && pState->IsA(&TGetClass(AInGameState)) && static_cast<AInGameState*>(pState)->IsPaused();
}

} // namespace

// The zeroed table is not used until SetChallengePresets turns the flag below on; until then
// UpdateChallengeCamera declines.
APlomFollowCamera::ChallengePreset APlomFollowCamera::ms_aChallengePresets[NUM_CHALLENGE_PRESETS] = {};
TBOOL APlomFollowCamera::ms_bChallengePresets = TFALSE;

// Returns the distance ProbeRay wrote back on a hit, or the whole a_fLength when nothing is in the
// way. a_pbHit is optional and tells a real hit from a clear ray, which the length alone may not.
TFLOAT APlomFollowCamera::ProbeFreeLength(const TVector4& a_rvFrom, const TVector4& a_rvDir, TFLOAT a_fLength,
                                          TBOOL* a_pbHit)
{
	if (a_pbHit != TNULL) *a_pbHit = TFALSE;
	TVector4 vNormal;
	TFLOAT fDist = a_fLength;
	if (!ProbeRay(a_rvFrom, a_rvDir, vNormal, fDist)) return a_fLength;
	if (a_pbHit != TNULL) *a_pbHit = TTRUE;
	return fDist;
}

// The flags are rebuilt from zero on each call, so every early return below leaves the camera
// without input for this update. The player index and then the controller index are range checked
// before they are used for lookups.
void APlomFollowCamera::ReadInput(TFLOAT /*a_fSeconds*/)
{
	m_uiInputFlags = 0;
	if (m_pPlom == TNULL) return;
	ACameraPlayers& rPlayers = ACameraPlayers::Get();
	// A hero that is no player's (or a program without the player manager) has no controls.
	const TINT iPlayer = rPlayers.GetPlayerIndex(m_pPlom);
	if (iPlayer < 0) return;
	TASSERT(iPlayer >= 0 && iPlayer < ACameraPlayers::MAX_PLAYERS);
	if (iPlayer >= ACameraPlayers::MAX_PLAYERS) return;
	const TINT iController = rPlayers.GetControllerIndex(iPlayer);
	if (iController < 0 || iController >= APlomInputMap::MAX_PLAYERS) return;

	if (iController == 0) {
		// Cheat codes typed on the keyboard must not turn the camera.
		ACheatManager* pCheats = ACheatManager::GetSingleton();
		if (pCheats != TNULL && pCheats->IsEnabled() && TInputDevice::GetActiveDeviceType() != 0) return;
	}
	if (IsGamePaused()) return;
	APlomInputMap* pMap = APlomInputMap::GetInstance();
	if (pMap == TNULL) return;
	const APlomInputMap::PlayerInput& rInput = pMap->GetPlayerInput(iController);

	// Outside paint vision only button flags are produced and the function returns before the
	// stick code, so CFI_STICK is raised in paint vision alone.
	if (!m_pPlom->IsInPlomVision()) {
		static constexpr struct
		{
			TINT m_iAction;
			TUINT32 m_uiFlag;
		} s_aButtons[] = {
		    {ACTION_ROTATE_RIGHT, CFI_RIGHT},
		    {ACTION_ROTATE_LEFT, CFI_LEFT},
		    {ACTION_ROTATE_UP, CFI_UP},
		    {ACTION_ROTATE_DOWN, CFI_DOWN},
		};
		// Each action number is a bit position in the flag word: action 7 tests 0x80 and yields
		// CFI_LEFT. Opposite directions may both be set; UpdateManual settles that.
		for (const auto& rButton : s_aButtons)
			if ((rInput.m_uiActionFlags & (1u << rButton.m_iAction)) != 0) m_uiInputFlags |= rButton.m_uiFlag | CFI_PRESSED;
		if (pMap->WasPressed(iController, ACTION_RECENTRE)) m_uiInputFlags |= CFI_RECENTRE | CFI_PRESSED;
		return;
	}

	// Paint vision looks around with the stick; a held look key counts as a full deflection.
	// The action map has already added the mouse's motion to the look values.
	const TFLOAT fX = rInput.m_vLook.x;
	// A zero look value gives zero deflection even with a key down, because the sign is taken from
	// the look value. With fX at -0.4 the result is -0.4 times the speed, or -1 times the speed
	// when a look key is held.
	const TFLOAT fY = rInput.m_vLook.y;
	m_fStickX = 0.0f;
	if (fX != 0.0f) {
		const TFLOAT fSign = fX > 0.0f ? 1.0f : -1.0f;
		const TBOOL bKey = IsKeyDown(APlomInputMap::ACTION_CamLeft) || IsKeyDown(APlomInputMap::ACTION_CamRight);
		m_fStickX = (bKey ? 1.0f : TMath::Abs(fX)) * ms_fSpeed * fSign;
	}
	m_fStickY = 0.0f;
	if (fY != 0.0f) {
		// The vertical sign is reversed against the horizontal one: positive fY gives a negative
		// stick value, before ms_fInvert is applied.
		const TFLOAT fSign = fY >= 0.0f ? -1.0f : 1.0f;
		const TBOOL bKey = IsKeyDown(APlomInputMap::ACTION_CamUp) || IsKeyDown(APlomInputMap::ACTION_CamDown);
		m_fStickY = (bKey ? 1.0f : TMath::Abs(fY)) * ms_fSpeed * fSign * ms_fInvert;
	}
	m_bStickActive = TTRUE;
	m_uiInputFlags |= CFI_STICK;
}

// Copies NUM_CHALLENGE_PRESETS entries, so a non-null array must hold at least that many. Null
// clears the table and switches the challenge camera off.
void APlomFollowCamera::SetChallengePresets(const ChallengePreset* a_pPresets)
{
	ms_bChallengePresets = a_pPresets != TNULL;
	for (TINT i = 0; i < NUM_CHALLENGE_PRESETS; i++)
		ms_aChallengePresets[i] = a_pPresets != TNULL ? a_pPresets[i] : ChallengePreset{};
}

// The outputs are written only after a pending challenge is found, so a false return leaves the
// caller's values untouched.
TBOOL APlomFollowCamera::UpdateChallengeCamera(TFLOAT /*a_fSeconds*/, TVector4& a_rvLookAt, TVector4& a_rvTarget,
                                               TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate)
{
	if (m_pPlom == TNULL || !ms_bChallengePresets) return TFALSE;
	ACameraPlayers::PendingChallenge oChallenge;
	if (!ACameraPlayers::Get().GetPendingChallenge(oChallenge)) return TFALSE;

	TINT iType = oChallenge.m_iType;
	// For type 7 the sub kind picks the preset: 0 gives 5, 1 gives 0, 2 gives 1 and 3 gives 4. Any
	// other sub kind leaves the type at 7, which falls back to preset 0 below.
	if (iType == CHALLENGE_TYPE_NULL) {
		static constexpr TINT s_aNullKinds[] = {5, 0, 1, 4};
		if (oChallenge.m_iSubKind >= 0 && oChallenge.m_iSubKind < TINT(sizeof(s_aNullKinds) / sizeof(s_aNullKinds[0])))
			iType = s_aNullKinds[oChallenge.m_iSubKind];
	}
	const ChallengePreset& rPreset = ms_aChallengePresets[iType >= 1 && iType <= 6 ? iType : 0];

	a_rvLookAt = oChallenge.m_vPosition;
	a_rvLookAt.y -= CHALLENGE_LOOK_HEIGHT;
	a_rvLookAt.w = 1.0f;
	a_rfFOV = rPreset.m_fFOVDegrees * DEG;
	a_rfFOVRate = rPreset.m_fFOVBlendRate;
	const TFLOAT fPitch = rPreset.m_fPitchDegrees * DEG;

	const TVector4 vHeroPos = m_pPlom->GetPosition();
	TVector4 vDir = HorizontalDirection(a_rvLookAt, vHeroPos);
	const TFLOAT fHeroDist = TVector4::Distance(vHeroPos, a_rvLookAt);
	TFLOAT fDist = rPreset.m_fMinDist;
	const TFLOAT fCos = TMath::Cos(fPitch);
	// Dividing by the cosine stretches the distance so that, once tilted, the camera still lies
	// past the hero: 10 units at a 60 degree pitch become 10 / 0.5 + 0.5 = 20.5. A cosine of zero
	// or less cannot be divided by usefully, so the minimum distance stands.
	if (fHeroDist > 0.0f && fCos > 0.0f) fDist = TMath::Max(fHeroDist / fCos + CHALLENGE_BEYOND, rPreset.m_fMinDist);

	TVector4 vAxis;
	// The axis is perpendicular to both the hero's direction and up, so the rotation changes only
	// the pitch and keeps the heading toward the hero.
	vAxis.CrossProduct(vDir, UP);
	vAxis.Normalise();
	vDir.RotateAroundAxis(vAxis, fPitch);
	vDir.Normalise();
	a_rvTarget = PointAlong(a_rvLookAt, vDir, ProbeFreeLength(a_rvLookAt, vDir, fDist));
	return TTRUE;
}

// Takes over when the hero's player has no lives left, when time has run out in the fail or
// victory state, or when a rolling hero is in an ending. A hero that belongs to no player counts
// as having lives.
TBOOL APlomFollowCamera::UpdateDeathCamera(const TVector4& a_rvPivot, TVector4& a_rvTarget, TINT a_iLastPosType)
{
	if (m_pPlom == TNULL) return TFALSE;
	ACameraPlayers& rPlayers = ACameraPlayers::Get();
	const TINT iState = m_pPlom->GetPlomState();
	const TUINT32 uiFlags = m_pPlom->GetPlomFlags();
	const TBOOL bEnding = rPlayers.IsChallengeEnding() || (uiFlags & HERO_FLAG_CAMERA_REGION) != 0;
	if (!(bEnding && iState == APlomEntity::STATE_ROLL)) {
		const TINT iPlayer = rPlayers.GetPlayerIndex(m_pPlom);
		const TBOOL bLivesLeft = iPlayer < 0 || rPlayers.GetLives(iPlayer) > 0;
		const TBOOL bTimeUp = rPlayers.GetLevelTimeLeft() <= 0.0f &&
		                      (iState == APlomEntity::STATE_FAIL || iState == APlomEntity::STATE_VICTORY);
		if (bLivesLeft && !bTimeUp) return TFALSE;
	}

	if ((uiFlags & HERO_FLAG_CAMERA_REGION) != 0) {
		// The level's own camera for the hero flag wins over the death view.
		ACameraManager* pManager = ACameraManager::GetSingleton();
		// The level camera search starts from the hero's own camera when there is one, otherwise
		// from this camera's position.
		const ACamera* pHeroCamera = m_pPlom->GetCamera();
		const TVector4 vFrom = pHeroCamera != TNULL ? pHeroCamera->GetMatrix().m_mTransform.GetTranslation()
		                                            : GetMatrix().m_mTransform.GetTranslation();
		if (pManager != TNULL &&
		    pManager->GetNedCameraFunction().FindFixedCamera(a_rvPivot, vFrom, NED::RS_HEROFLAG) != TNULL)
			return TFALSE;
	}

	// The clear direction is searched only on entering the death view. Later updates take the
	// heading from the existing target, so the view does not jump to a new direction each time.
	if (a_iLastPosType != POS_HANDLE_DEATH)
		FindClearDirection(a_rvPivot, m_pPlom->GetFacingDirection(), a_rvTarget, DEATH_SEARCH_DIST, DEATH_SEARCH_DIST,
		                   DEATH_SEARCH_MAX_DIST, ms_fProbeRadius);

	// Size 0 gives a distance of 10 and size 9 gives 20. The cast keeps the division from
	// truncating to whole steps.
	const TFLOAT fDist = (TFLOAT(m_pPlom->GetPlomSize()) / DEATH_SIZE_STEPS + 1.0f) * DEATH_DIST;
	const TVector4 vDir = HorizontalDirection(a_rvPivot, a_rvTarget);
	a_rvTarget = PointAlong(a_rvPivot, vDir, ProbeFreeLength(a_rvPivot, vDir, fDist));
	a_rvTarget.y = a_rvPivot.y;
	return TTRUE;
}

// Tilts the offset while keeping its length and heading. Positive seconds increase the angle from
// up and so lower the camera, unless ms_fInvert is negative.
void APlomFollowCamera::PitchAroundHero(TVector4& a_rvOffset, TFLOAT a_fAngleFromUp, TFLOAT a_fSignedSeconds)
{
	const TFLOAT fLength = a_rvOffset.Magnitude();
	const TFLOAT fHorizontal = a_rvOffset.MagnitudeXZ();
	// A nearly vertical offset has no usable heading and would make the division by fHorizontal
	// blow up, so it is left as it is.
	if (!(fLength > 0.0f && fHorizontal > 0.0001f)) return;
	// With speed and invert at 1 this is a quarter turn per second.
	const TFLOAT fDelta = a_fSignedSeconds * TMath::PI * 0.5f * ms_fInvert * ms_fSpeed;
	TFLOAT fAngle = a_fAngleFromUp + fDelta;
	// A tilt never passes its limit, and one that starts beyond the limit goes no further.
	if (fDelta >= 0.0f)
		fAngle = TMath::Min(fAngle, TMath::Max(a_fAngleFromUp, PITCH_LOWEST));
	else
		fAngle = TMath::Max(fAngle, TMath::Min(a_fAngleFromUp, PITCH_HIGHEST));
	// Rebuilds the offset from the new angle: length 10 at 60 degrees from up gives y = -5 and a
	// horizontal part of about 8.66.
	const TFLOAT fScale = TMath::Sin(fAngle) * fLength / fHorizontal;
	a_rvOffset.Set(a_rvOffset.x * fScale, -TMath::Cos(fAngle) * fLength, a_rvOffset.z * fScale, a_rvOffset.w);
}

// Returns true while the manual view owns a_rvTarget. Rotation is handled before recentring; with
// neither, an earlier manual view is kept or dropped by the checks at the end.
TBOOL APlomFollowCamera::UpdateManual(TFLOAT a_fSeconds, TVector4& a_rvTarget, const TVector4& a_rvPivot,
                                      const TVector4& a_rvHeroDir, TFLOAT a_fRadius)
{
	const TUINT32 uiFlags = m_uiInputFlags;
	const TFLOAT fMaxDist = ms_fDefaultMaxDist;
	if ((uiFlags & CFI_ROTATE) != 0) {
		TVector4 vOffset = a_rvTarget - a_rvPivot;
		// A zero offset gets angle 0 and, like one exactly vertical, skips the turn; control then
		// falls through to the checks that keep or drop the manual view.
		const TFLOAT fAngle = vOffset.MagnitudeSq() > 0.0f ? vOffset.AngleBetween(UP) : 0.0f;
		m_fManualHoldTime = MANUAL_HOLD_TIME;
		if (fAngle > 0.0f && fAngle < TMath::PI) {
			const TBOOL bRight = (uiFlags & CFI_RIGHT) != 0;
			const TBOOL bLeft = (uiFlags & CFI_LEFT) != 0;
			if (bRight) {
				m_fYawRate += YAW_RATE_GAIN * a_fSeconds;
				// Clamping to one side of zero discards any rate left from the opposite direction
				// at once. From rest, full rate takes 0.2 seconds. Right wins when both buttons
				// are held.
				TMath::Clamp(m_fYawRate, 0.0f, 1.0f);
			} else if (bLeft) {
				m_fYawRate -= YAW_RATE_GAIN * a_fSeconds;
				TMath::Clamp(m_fYawRate, -1.0f, 0.0f);
			}
			if (bRight || bLeft) vOffset.RotateY(m_fYawRate * TMath::PI * a_fSeconds * ms_fInvert * ms_fSpeed);
			const TBOOL bUp = (uiFlags & CFI_UP) != 0;
			// Up and down held together cancel out, so the tilt runs only when exactly one is set.
			if (bUp != ((uiFlags & CFI_DOWN) != 0)) PitchAroundHero(vOffset, fAngle, bUp ? -a_fSeconds : a_fSeconds);

			vOffset.Normalise();
			// The probe radius holds the camera off the surface that was hit. The clamp then keeps
			// it at least a_fRadius from the pivot, even when the obstacle is nearer.
			TFLOAT fDist = ProbeFreeLength(a_rvPivot, vOffset, fMaxDist) - ms_fProbeRadius;
			TMath::Clamp(fDist, a_fRadius, fMaxDist);
			a_rvTarget = PointAlong(a_rvPivot, vOffset, fDist);
			// The pivot is stored, not the camera position, because the keep test measures how far
			// the hero has moved.
			m_vManualPos = a_rvPivot;
			m_bManualActive = TTRUE;
			m_uiPrevInputFlags = uiFlags;
			return TTRUE;
		}
	} else if ((uiFlags & CFI_RECENTRE) != 0) {
		TVector4 vAxis;
		vAxis.CrossProduct(a_rvHeroDir, TVector4(0.0f, 1.0f, 0.0f, 1.0f));
		vAxis.Normalise();
		TVector4 vDir(0.0f, 1.0f, 0.0f, 1.0f);
		// The direction starts at positive y, straight down, so ms_fFastPitch is an angle measured
		// from down, turned in the vertical plane of the hero's direction.
		vDir.RotateAroundAxis(vAxis, ms_fFastPitch);
		TFLOAT fDist = ProbeFreeLength(a_rvPivot, vDir, fMaxDist);
		TMath::Clamp(fDist, a_fRadius, fMaxDist);
		a_rvTarget = PointAlong(a_rvPivot, vDir, fDist);
		m_fManualHoldTime = RECENTRE_HOLD_TIME;
		m_vManualPos = a_rvPivot;
		m_bManualActive = TTRUE;
		m_uiPrevInputFlags = uiFlags;
		return TTRUE;
	}

	if (!m_bManualActive) {
		// The clamp stops a long step from overshooting: past a third of a second the rate becomes
		// exactly zero. The rate fades only here, so it stays unchanged while a manual view is
		// being kept.
		TFLOAT t = YAW_RATE_DECAY * a_fSeconds;
		TMath::Clamp(t, 0.0f, 1.0f);
		m_fYawRate = TMath::Lerp(m_fYawRate, 0.0f, t);
		m_uiPrevInputFlags = uiFlags;
		return TFALSE;
	}
	// The turned view stays while the hero is near where it was set and still in sight.
	if (TVector4::DistanceSq(a_rvPivot, m_vManualPos) <= MANUAL_KEEP_DIST_SQ) {
		// The ray runs from the camera to the pivot. A camera exactly on the pivot has no
		// direction to probe and counts as unobstructed.
		TVector4 vToPivot = a_rvPivot - a_rvTarget;
		const TFLOAT fLength = vToPivot.NormaliseMag();
		TBOOL bHit = TFALSE;
		if (fLength > 0.0f) ProbeFreeLength(a_rvTarget, vToPivot, fLength, &bHit);
		if (!bHit) return TTRUE;
	}
	m_bManualActive = TFALSE;
	m_uiPrevInputFlags = uiFlags;
	return TFALSE;
}

// The incoming a_rvTarget supplies the heading. The small distance behind the pivot keeps that
// heading readable next time; directly above the pivot it would fall back to +z.
TBOOL APlomFollowCamera::UpdateFirstPerson(const TVector4& a_rvPivot, TVector4& a_rvTarget) const
{
	if (m_pPlom == TNULL || !m_pPlom->IsInPlomVision()) return TFALSE;
	a_rvTarget = PointAlong(a_rvPivot, HorizontalDirection(a_rvPivot, a_rvTarget), FIRSTPERSON_DIST);
	a_rvTarget.y -= FIRSTPERSON_HEIGHT;
	return TTRUE;
}

// Needs both the debug switch and the hero's flag. The heading comes from m_vCurrentPos, not from
// the incoming target.
TBOOL APlomFollowCamera::UpdateOverhead(const TVector4& a_rvPivot, TVector4& a_rvTarget) const
{
	if (!ms_bOverheadCamera || m_pPlom == TNULL || (m_pPlom->GetPlomFlags() & HERO_FLAG_OVERHEAD) == 0) return TFALSE;
	TVector4 vPoint = PointAlong(a_rvPivot, HorizontalDirection(a_rvPivot, m_vCurrentPos), OVERHEAD_DIST);
	vPoint.y -= OVERHEAD_HEIGHT;
	TVector4 vDir = vPoint - a_rvPivot;
	const TFLOAT fLength = vDir.NormaliseMag();
	// An obstacle shortens the view along its slope, so the camera comes both lower and closer in.
	a_rvTarget = PointAlong(a_rvPivot, vDir, ProbeFreeLength(a_rvPivot, vDir, fLength));
	return TTRUE;
}

// Each check that can refuse, including the camera bone lookup, comes before the outputs are
// written, so a false return changes neither target nor rotation.
TBOOL APlomFollowCamera::UpdateAnimationCamera(const TVector4& a_rvPivot, TVector4& a_rvTarget,
                                               TQuaternion& a_rqRotation) const
{
	if (m_pPlom == TNULL || m_pPlom->GetAnimationComponent() == TNULL) return TFALSE;
	const APlomAnimationComponent& rAnimation = *m_pPlom->GetAnimationComponent();
	const AModelInstance2* pModel = rAnimation.GetModelInstance();
	const PlomAnimation* pRecord = rAnimation.GetCurrentAnim();
	if (pModel == TNULL || (pModel->GetFlags() & AModelInstance2::FLAG_Visible) == 0) return TFALSE;
	if (pRecord == TNULL || (pRecord->m_uiFlags & PlomAnimation::FLAG_CAMERA) == 0) return TFALSE;
	TMatrix44 mBone;
	if (APlomAnimationComponent::ms_iCameraBone < 0 ||
	    !pModel->GetBoneWorldMatrix(APlomAnimationComponent::ms_iCameraBone, mBone))
		return TFALSE;

	TVector4 vPoint = PointAlong(a_rvPivot, HorizontalDirection(a_rvPivot, a_rvTarget), ms_fAnimCamDistance);
	vPoint.y -= ms_fAnimCamHeight;
	TVector4 vDir = vPoint - a_rvPivot;
	const TFLOAT fLength = vDir.NormaliseMag();
	TBOOL bHit = TFALSE;
	a_rvTarget = PointAlong(a_rvPivot, vDir, ProbeFreeLength(a_rvPivot, vDir, fLength, &bHit));

	TVector4 vLook = a_rvPivot;
	vLook.y -= ms_fAnimLookHeight;
	// With a clear line the camera looks at a point above the pivot; when an obstacle has pulled
	// it in, it looks at the camera bone instead.
	if (bHit) vLook = mBone.GetTranslation();
	TMatrix44 mLook = TMatrix44::IDENTITY;
	mLook.SetTranslation(a_rvTarget);
	mLook.LookAtTarget(vLook.AsVector3(), a_rvTarget.AsVector3());
	TMatrix44::ToQuaternion(a_rqRotation, mLook);
	// Normalised after the matrix conversion so the caller gets a unit quaternion, which a pure
	// rotation requires.
	a_rqRotation.AsVector4().Normalise4();
	return TTRUE;
}
