// The follow camera's orientation and field of view: looking at the hero with a lead, the turns
// toward a point or an orientation, the tracking rotation of fixed cameras and splines, the
// first-person look and the field of view a fast hero earns.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/ASSCameraFunction.h"

using namespace Varen;

namespace {

const TVector4 AXIS_Z(0.0f, 0.0f, 1.0f, 0.0f);
// Positive Y points down in this world, so WORLD_UP is -Y, and an angle measured from DOWN is 0
// for a view straight down and pi for one straight up.
const TVector4 DOWN(0.0f, 1.0f, 0.0f, 0.0f);
const TVector4 WORLD_UP(0.0f, -1.0f, 0.0f, 0.0f);

// Turn-speed targets and blend rates of the look at the hero, near the view centre and far off it.
constexpr TFLOAT TURN_TARGET_NEAR = 6.0f;
constexpr TFLOAT TURN_TARGET_NEAR_NO_LEAD = 10.0f;
constexpr TFLOAT TURN_TARGET_FAR = 15.0f;
constexpr TFLOAT TURN_RATE_NEAR = 6.5f;
constexpr TFLOAT TURN_RATE_NEAR_NO_LEAD = 7.5f;
constexpr TFLOAT TURN_RATE_FAR = 7.5f;
constexpr TFLOAT TURN_RATE_FAR_NO_LEAD = 15.0f;
// How fast the lead angles follow their aim, per second.
constexpr TFLOAT LEAD_RATE = 1.3f;
// Fraction of the field of view by which the challenge camera looks past its point.
constexpr TFLOAT LOOK_PAST_FRACTION = 0.3f;
constexpr TFLOAT RIGHT_ANGLE = 1.5707964f;
// A track no longer than this has no usable direction, and GetProgress counts it as finished.
constexpr TFLOAT MIN_TRACK_LENGTH = 0.0001f;

TFLOAT PlomFollowCameraViewClamp01(TFLOAT a_fValue)
{
	TMath::Clamp(a_fValue, 0.0f, 1.0f);
	return a_fValue;
}

TFLOAT DotXZ(const TVector4& a_rvA, const TVector4& a_rvB) { return a_rvA.x * a_rvB.x + a_rvA.z * a_rvB.z; }

// The rotation of a transform, and its replacement keeping the translation.
TQuaternion PlomFollowCameraViewRotationOf(const TMatrix44& a_rTransform)
{
	TQuaternion q;
	TMatrix44::ToQuaternion(q, a_rTransform);
	return q;
}

// Turns the transform in place. The quaternion comes in by value, so normalising it leaves the
// caller's alone. The translation is copied, not referenced, because the matrix that holds it is
// rebuilt before it is put back.
void SetRotationOf(TMatrix44& a_rTransform, TQuaternion a_qRotation)
{
	a_qRotation.AsVector4().Normalise4();
	const TVector4 vTranslation = a_rTransform.GetTranslation();
	a_rTransform.SetFromQuaternion(a_qRotation);
	a_rTransform.SetTranslation(vTranslation);
}

TQuaternion PlomFollowCameraViewNormalisedSlerp(const TQuaternion& a_rqFrom, const TQuaternion& a_rqTo, TFLOAT a_fT)
{
	TQuaternion q;
	TQuaternion::Slerp(q, a_rqFrom, a_rqTo, a_fT);
	q.AsVector4().Normalise4();
	return q;
}

// The rotation taking +Z to a unit direction.
TQuaternion ArcFromZ(const TVector4& a_rvDirection)
{
	TQuaternion q;
	q.SetRotationArc(a_rvDirection.AsVector3(), AXIS_Z.AsVector3());
	return q;
}

// The rotation of a view from the transform's translation toward a point; false when the point
// is the translation.
TBOOL LookRotation(const TMatrix44& a_rTransform, const TVector4& a_rvPoint, TQuaternion& a_rqOut)
{
	const TVector4& rvFrom = a_rTransform.GetTranslation();
	if (TVector4::DistanceSq(rvFrom, a_rvPoint) <= 0.0f) return TFALSE;
	// The look-at is built in a copy, so the caller's transform stays as it is and rvFrom, which
	// refers into it, stays valid throughout.
	TMatrix44 mLook = a_rTransform;
	mLook.LookAtTarget(a_rvPoint.AsVector3(), rvFrom.AsVector3());
	a_rqOut = PlomFollowCameraViewRotationOf(mLook);
	return TTRUE;
}

} // namespace

// Splits the hero's heading into a part along the view and a part across it, turns these into a
// lead pitch and yaw, and swings the forward vector toward the led direction. The forward, turn
// speed and both lead angles carry over from call to call, so the caller must keep them, and the
// forward must arrive with unit length.
void APlomFollowCamera::UpdateLookAtHero(TFLOAT a_fSeconds, const TVector4& a_rvCameraPos, const TVector4& a_rvLookTarget,
                                         const TVector4& a_rvHeroDir, TVector4& a_rvForward, TVector4& a_rvUp,
                                         const TVector4& a_rvRight, TFLOAT& a_rfTurnSpeed, TFLOAT& a_rfLeadPitch,
                                         TFLOAT& a_rfLeadYaw, TFLOAT a_fFOV, TFLOAT a_fFOVV, TBOOL a_bNoLead, TBOOL a_bCut,
                                         TFLOAT a_fStillness, TBOOL a_bHoldLead)
{
	TASSERT(a_rvForward.IsNormalised());
	TVector4 vToLook = a_rvLookTarget - a_rvCameraPos;
	vToLook.w = 0.0f;
	vToLook.Normalise();
	TVector4 vSide;
	vSide.CrossProduct(vToLook, WORLD_UP);
	vSide.y = 0.0f;
	vSide.NormaliseXZ();

	TFLOAT fAlong = 0.0f;
	TFLOAT fAcross = 0.0f;
	if (!a_bNoLead) {
		// The clamps bound the lead: whatever the length of a_rvHeroDir, an aim can't exceed half
		// the field of view times its scale. Without a lead both parts stay 0, so the angles ease
		// back to centre instead of jumping there.
		fAlong = DotXZ(a_rvHeroDir, vToLook);
		fAcross = DotXZ(a_rvHeroDir, vSide);
		TMath::Clamp(fAlong, -1.0f, 1.0f);
		TMath::Clamp(fAcross, -1.0f, 1.0f);
	}
	const TFLOAT fLeadBlend = PlomFollowCameraViewClamp01(a_fSeconds * LEAD_RATE);
	const TFLOAT fAimPitch = fAlong * a_fFOVV * 0.5f * ms_fLeadPitchScale;
	const TFLOAT fAimYaw = fAcross * a_fFOV * 0.5f * ms_fLeadYawScale;
	// A still hero freezes the lead, and so does a held one.
	if (a_fStillness <= 0.0f && !a_bHoldLead) {
		a_rfLeadPitch = TMath::Lerp(a_rfLeadPitch, fAimPitch, fLeadBlend);
		a_rfLeadYaw = TMath::Lerp(a_rfLeadYaw, fAimYaw, fLeadBlend);
	}

	TVector4 vLed = vToLook;
	// Pitch turns about the camera's right axis first, then yaw about the world's vertical, so the
	// yaw keeps the height of the pitched direction.
	vLed.RotateAroundAxis(a_rvRight, a_rfLeadPitch).Normalise();
	vLed.RotateAroundAxis(DOWN, a_rfLeadYaw).Normalise();

	if (a_bCut) {
		a_rvForward = vLed;
	} else {
		const TFLOAT fLimit = ms_fLeadAngleLimit * TMath::Min(a_fFOV, a_fFOVV);
		// The offset is measured to the plain target direction, not to the led one, so the lead
		// itself counts toward it. The faster turn starts once the offset passes half of fLimit.
		const TFLOAT fOffCentre = a_rvForward.AngleBetween(vToLook);
		TFLOAT fTarget;
		TFLOAT fRate;
		if (2.0f * fOffCentre > fLimit) {
			fTarget = TURN_TARGET_FAR;
			fRate = a_bNoLead ? TURN_RATE_FAR_NO_LEAD : TURN_RATE_FAR;
		} else {
			fTarget = a_bNoLead ? TURN_TARGET_NEAR_NO_LEAD : TURN_TARGET_NEAR;
			fRate = a_bNoLead ? TURN_RATE_NEAR_NO_LEAD : TURN_RATE_NEAR;
		}
		// The speed is blended rather than switched, so crossing the limit doesn't jerk the view.
		a_rfTurnSpeed = TMath::Lerp(a_rfTurnSpeed, fTarget, PlomFollowCameraViewClamp01(fRate * a_fSeconds));
		// a_fStillness is a floor for the turn: a speed of 6 over 0.02 s gives a fraction of 0.12,
		// but a stillness of 0.5 raises it to 0.5, and 1 goes straight to the led direction.
		const TFLOAT fTurn = PlomFollowCameraViewClamp01(TMath::Max(a_rfTurnSpeed * a_fSeconds, a_fStillness));
		TVector4 vForward = a_rvForward;
		vForward.w = 0.0f;
		vForward.Normalise();
		const TQuaternion q = PlomFollowCameraViewNormalisedSlerp(ArcFromZ(vForward), ArcFromZ(vLed), fTurn);
		TQuaternion::RotateVector(a_rvForward, q, AXIS_Z);
	}
	a_rvForward.w = 0.0f;
	a_rvForward.Normalise();
	a_rvUp = WORLD_UP;
}

// Slides an aim point sideways from the current line of sight to the look point and looks at it.
// The aim starts at the look point's own depth, so the view turns gradually: facing +Z from the
// origin toward (10, 0, 10) with a fraction of 0.25, the aim is (2.5, 0, 10), about 14 of the 45
// degrees.
void APlomFollowCamera::TurnToward(TFLOAT a_fSeconds, TFLOAT a_fRate, const TVector4& a_rvLookPoint, TMatrix44& a_rTransform)
{
	const TVector4 vForward = a_rTransform.AsBasisVector4(2);
	TVector4 vUp = a_rTransform.AsBasisVector4(1);
	vUp.Multiply(-1.0f);
	TASSERT(vForward.IsNormalised());
	TASSERT(vUp.IsNormalised());
	const TVector4& rvFrom = a_rTransform.GetTranslation();
	TVector4 vAim = vForward;
	vAim.Multiply(TVector4::DotProduct3(a_rvLookPoint - rvFrom, vForward));
	vAim = rvFrom + vAim;
	vAim.Lerp(vAim, a_rvLookPoint, PlomFollowCameraViewClamp01(a_fSeconds * a_fRate));
	// Aiming at the camera's own position leaves the view as it is.
	if (TVector4::DistanceSq(vAim, rvFrom) <= 0.0f) return;
	a_rTransform.LookAtTarget(vAim.AsVector3(), rvFrom.AsVector3());
}

// Each call covers a fraction of the angle still left, so the turn slows as it nears the
// orientation; once seconds times rate reaches 1 it arrives in a single call.
void APlomFollowCamera::SlerpToward(TFLOAT a_fSeconds, TFLOAT a_fRate, const TQuaternion& a_rqOrientation,
                                    TMatrix44& a_rTransform)
{
	SetRotationOf(a_rTransform, PlomFollowCameraViewNormalisedSlerp(PlomFollowCameraViewRotationOf(a_rTransform), a_rqOrientation, PlomFollowCameraViewClamp01(a_fSeconds * a_fRate)));
}

void APlomFollowCamera::BlendLookAt(TFLOAT a_fSeconds, TFLOAT a_fRate, TFLOAT& a_rfAccumulator, const TVector4& a_rvLookPoint,
                                    TMatrix44& a_rTransform)
{
	TQuaternion qGoal;
	const TBOOL bGoal = LookRotation(a_rTransform, a_rvLookPoint, qGoal);
	// Time counts even when the look point lies on the camera and there is no goal to turn to.
	a_rfAccumulator = PlomFollowCameraViewClamp01(a_rfAccumulator + a_fSeconds * a_fRate);
	if (bGoal) SetRotationOf(a_rTransform, PlomFollowCameraViewNormalisedSlerp(PlomFollowCameraViewRotationOf(a_rTransform), qGoal, a_rfAccumulator));
}

// Sets a_rOut's rotation by how far the camera has come from the entry to the target, and keeps
// a_rOut's translation. The angle test fails while the hero stands inside the sphere whose
// diameter is that track: with ends at x 0 and 10, a hero at (5, 0, 1) fails and one at (5, 0, 6)
// passes. On failure a_rOut is untouched.
TBOOL APlomFollowCamera::InterpolateTrackRotation(const TVector4& a_rvHeroPos, const TVector4& a_rvCameraPos,
                                                  const TVector4& a_rvTargetPos, const TMatrix44& a_rEntryTransform,
                                                  const TQuaternion& a_rqRegion, TMatrix44& a_rOut, TBOOL a_bSkipAngleTest)
{
	const TVector4& rvEntry = a_rEntryTransform.GetTranslation();
	if (!a_bSkipAngleTest) {
		const TVector4 vToEntry = rvEntry - a_rvHeroPos;
		const TVector4 vToTarget = a_rvTargetPos - a_rvHeroPos;
		// Either one at the hero gives no angle to test.
		if (vToEntry.MagnitudeSq() > 0.0f && vToTarget.MagnitudeSq() > 0.0f && vToEntry.AngleBetween(vToTarget) > RIGHT_ANGLE)
			return TFALSE;
	}
	const TFLOAT fProgress = GetProgress(rvEntry, a_rvTargetPos, a_rvCameraPos);
	// The slerp starts from the entry rotation, not from a_rOut's current one, so the result
	// depends on the camera's place alone and rewinds if it moves back.
	SetRotationOf(a_rOut, PlomFollowCameraViewNormalisedSlerp(PlomFollowCameraViewRotationOf(a_rEntryTransform), a_rqRegion, fProgress));
	return TTRUE;
}

TFLOAT APlomFollowCamera::GetProgress(const TVector4& a_rvStart, const TVector4& a_rvEnd, const TVector4& a_rvPoint)
{
	TVector4 vTrack = a_rvEnd - a_rvStart;
	vTrack.w = 0.0f;
	const TFLOAT fLength = vTrack.Magnitude();
	if (fLength <= MIN_TRACK_LENGTH) return 1.0f;
	vTrack.Multiply(1.0f / fLength);
	// The projection gives a distance along the track and the division makes it a fraction: from
	// (0, 0, 0) to (10, 0, 0), the point (4, 3, 0) gives 0.4. Points beyond either end clamp to 0
	// or 1.
	return PlomFollowCameraViewClamp01(TVector4::DotProduct3(a_rvPoint - a_rvStart, vTrack) / fLength);
}

void APlomFollowCamera::LookPastHero(TFLOAT a_fSeconds, TFLOAT a_fRate, TFLOAT a_fFOV, const TVector4& a_rvFrom,
                                     const TVector4& a_rvLookAt, TMatrix44& a_rTransform)
{
	TVector4 vLook = a_rvLookAt - a_rvFrom;
	vLook.w = 0.0f;
	// Swinging the offset about the vertical keeps its length and height. TurnToward measures from
	// the transform's translation, so the angle is exact only when a_rvFrom is that same point.
	vLook.RotateY(-(LOOK_PAST_FRACTION * a_fFOV));
	TurnToward(a_fSeconds, a_fRate, a_rvFrom + vLook, a_rTransform);
}

void APlomFollowCamera::UpdateFreeLook(TFLOAT a_fSeconds, TVector4& a_rvForward, TVector4& a_rvUp, const TVector4& a_rvRight,
                                       TFLOAT a_fStickX, TFLOAT a_fStickY, TBOOL a_bStickActive)
{
	TASSERT(a_rvForward.IsNormalised());
	a_rvUp = WORLD_UP;
	if (!a_bStickActive) return;
	const TFLOAT fOverX = TMath::Abs(a_fStickX) - ms_fStickDeadZoneX;
	const TFLOAT fOverY = TMath::Abs(a_fStickY) - ms_fStickDeadZoneY;

	if (fOverY > 0.0f) {
		TFLOAT fPitch = a_rvForward.AngleBetween(DOWN);
		// Dividing by the range outside the dead zone makes a full deflection turn at the full
		// rate: with a dead zone of 0.2, a stick at 0.6 gives 0.4 / 0.8, half the rate. The dead
		// zone must stay below 1.
		const TFLOAT fStep = ms_fStickTurnRate * a_fSeconds / (1.0f - ms_fStickDeadZoneY) * fOverY;
		TBOOL bChanged = TFALSE;
		if (a_fStickY <= 0.0f && fPitch < ms_fFreeLookMaxPitch) {
			fPitch += fStep;
			bChanged = TTRUE;
		} else if (a_fStickY > 0.0f && fPitch > ms_fFreeLookMinPitch) {
			fPitch -= fStep;
			bChanged = TTRUE;
		}
		if (bChanged) {
			TMath::Clamp(fPitch, ms_fFreeLookMinPitch, ms_fFreeLookMaxPitch);
			if (fStep != 0.0f) {
				// The forward is rebuilt from DOWN by the clamped angle instead of being nudged,
				// so the limits hold exactly. Its heading then comes from a_rvRight alone, which
				// must therefore match the current view; the yaw below doesn't update it.
				TVector4::RotateAroundAxis(a_rvForward, DOWN, a_rvRight, fPitch);
				a_rvForward.w = 0.0f;
				a_rvForward.Normalise();
			}
		}
	}
	if (fOverX > 0.0f) {
		TFLOAT fYaw = ms_fStickTurnRate * a_fSeconds / (1.0f - ms_fStickDeadZoneX) * fOverX;
		if (a_fStickX < 0.0f) fYaw = -fYaw;
		a_rvForward.RotateAroundAxis(DOWN, fYaw);
	}
}

// Widens the view by the product of two factors, so the hero must be both fast and heading away
// from the camera; motion toward it adds nothing.
void APlomFollowCamera::ComputeSpeedFOV(const TVector4& a_rvCameraPos, const TVector4& a_rvHeroPos,
                                        const TVector4& a_rvHeroVelocity, TFLOAT a_fMaxPlayerSpeed, TFLOAT& a_rfFOV,
                                        TBOOL a_bNarrow)
{
	TVector4 vToHero = a_rvHeroPos - a_rvCameraPos;
	vToHero.w = 0.0f;
	vToHero.Normalise();
	TASSERT(a_fMaxPlayerSpeed > 0.0f);
	TFLOAT fAway = 0.0f;
	TFLOAT fFast = 0.0f;
	TVector4 vVelocity = a_rvHeroVelocity;
	vVelocity.w = 0.0f;
	const TFLOAT fSpeed = vVelocity.Magnitude();
	// Without a top speed or a motion the hero earns nothing.
	if (a_fMaxPlayerSpeed > 0.0f && fSpeed > 0.0f) {
		vVelocity.Multiply(1.0f / fSpeed);
		// The fourth root makes low speeds count early: a sixteenth of the top speed already gives
		// 0.5.
		fFast = PlomFollowCameraViewClamp01(TMath::Pow(fSpeed / a_fMaxPlayerSpeed, 0.25f));
		fAway = PlomFollowCameraViewClamp01(TVector4::DotProduct3(vVelocity, vToHero));
	}
	if (a_bNarrow)
		a_rfFOV = NARROW_BASE_FOV + NARROW_SPEED_FOV * fAway * fFast;
	else
		a_rfFOV = ms_fBaseFOV + (ms_fMaxSpeedFOV - ms_fBaseFOV) * fAway * fFast;
}

// Moves along a Catmull-Rom curve whose outer points come from the old velocity and the line to
// the target, so the path leaves on a heading between the two. The new velocity is the step
// actually made divided by the time, and shapes the next call's curve.
void APlomFollowCamera::PredictPosition(TFLOAT a_fSeconds, TVector4& a_rvPosition, TVector4& a_rvVelocity,
                                        const TVector4& a_rvTarget, TFLOAT a_fRate)
{
	if (a_fSeconds <= 0.0f) return;
	TVector4 vAhead = a_rvTarget - a_rvPosition;
	vAhead.w = 0.0f;
	const TFLOAT fDist = vAhead.Magnitude();
	if (fDist <= 0.0f) return;
	vAhead.Multiply(1.0f / fDist);
	TVector4 vBehind = a_rvVelocity;
	vBehind.w = 0.0f;
	vBehind.Normalise();
	// Only the velocity's direction is used; scaling it to the target's distance spaces the outer
	// point like the segment itself.
	vBehind.Multiply(fDist);
	vAhead.Multiply(fDist);
	const TVector4 vStart = a_rvPosition;
	TVector4 vMoved;
	ASSCameraFunction::CatmullRom(vMoved, vStart - vBehind, vStart, a_rvTarget, a_rvTarget + vAhead,
	                              PlomFollowCameraViewClamp01(a_fSeconds * a_fRate));
	// CatmullRom copies w from its last point, so the position's w is restored here.
	vMoved.w = 1.0f;
	a_rvVelocity = vMoved - vStart;
	a_rvVelocity.w = 0.0f;
	a_rvVelocity.Multiply(1.0f / a_fSeconds);
	a_rvPosition = vMoved;
}
