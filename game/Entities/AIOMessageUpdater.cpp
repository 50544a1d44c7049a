/*
 * Carries out actions that take time by changing the owner's alpha, scale, position or transform a
 * little in each update. The creator supplies owner and action record, plus start values, a target
 * or another entity where the kind needs them, and then calls Start; Update runs until the updater
 * clears its own active flag. Settings are read from the action's argument block as they are
 * needed, while progress is kept in the updater. Moves and rotations can also raise a completion
 * event on the owner, at most once per start, which lets one action trigger the next.
 */
#include "game/Entities/AIOMessageUpdater.h"

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AShakerComponent.h"

using Varen::TMatrix44;
using Varen::TVector3;
using Varen::TVector4;

namespace {

constexpr TFLOAT RAD_TO_DEG = 57.29578f;
// A duration of this value moves or turns at a speed instead of over a time.
constexpr TFLOAT SPEED_MODE = -1.0f;

// Completion codes 1-4 and 5-8 and the first event of each range.
constexpr TINT FIRST_SIGNAL_CODE = 1;
constexpr TINT LAST_SIGNAL_CODE = 4;
constexpr TINT FIRST_LATE_SIGNAL_CODE = 5;
constexpr TINT LAST_LATE_SIGNAL_CODE = 8;

// The numbers follow the data's axis order, where the second axis is the game's Z and the third
// its Y.
enum ROTATEAXIS : TINT
{
	ROTATEAXIS_X = 0,
	ROTATEAXIS_Z = 1,
	ROTATEAXIS_Y = 2,
};

enum ROTATEDIRECTION : TINT
{
	ROTATEDIRECTION_Forward = 1,
	ROTATEDIRECTION_Backward = 2,
};

// Turns a_rMatrix about its own X, Z or Y axis by a_fRadians; any other axis leaves it.
void TurnAbout(TMatrix44& a_rMatrix, TINT a_iAxis, TFLOAT a_fRadians)
{
	switch (a_iAxis) {
	case ROTATEAXIS_X: a_rMatrix.RotateX(a_fRadians); break;
	case ROTATEAXIS_Z: a_rMatrix.RotateZ(a_fRadians); break;
	case ROTATEAXIS_Y: a_rMatrix.RotateY(a_fRadians); break;
	default: break;
	}
}

TVector4 Difference3(const TVector4& a_rvTo, const TVector4& a_rvFrom)
{
	// A w of 0 keeps the positions' w out of lengths and directions worked out from the result.
	return TVector4(a_rvTo.x - a_rvFrom.x, a_rvTo.y - a_rvFrom.y, a_rvTo.z - a_rvFrom.z, 0.0f);
}

} // namespace

// The action must be set and must carry a block of type T, because the pointer is dereferenced
// directly.
template <class T>
const T& IIOMessageUpdater::Arguments() const
{
	return *m_pAction->GetArguments<T>();
}

TINT IIOMessageUpdater::GetCompletionEvent(TINT a_iCode)
{
	// Code 3 gives IOEVENT_Signal1 + 2 and code 6 gives IOEVENT_Signal5 + 1. Code 0 falls through
	// to -1, which RaiseCompletion takes as nothing to raise.
	if (a_iCode >= FIRST_SIGNAL_CODE && a_iCode <= LAST_SIGNAL_CODE)
		return AIOEntity::IOEVENT_Signal1 + (a_iCode - FIRST_SIGNAL_CODE);
	if (a_iCode >= FIRST_LATE_SIGNAL_CODE && a_iCode <= LAST_LATE_SIGNAL_CODE)
		return AIOEntity::IOEVENT_Signal5 + (a_iCode - FIRST_LATE_SIGNAL_CODE);
	return -1;
}

void IIOMessageUpdater::RaiseCompletion(TINT a_iCode)
{
	const TINT iEvent = GetCompletionEvent(a_iCode);
	if (iEvent >= 0) m_pOwner->RaiseEvent(iEvent, TNULL);
}

void IOFadeUpdater::Update(TFLOAT a_fDeltaTime)
{
	const AIOFadeArgs& rArgs = Arguments<AIOFadeArgs>();
	// The base Start does not load the time, so the remaining time and the start alpha have to be
	// set from outside. With a duration of 2 and 1.5 left, the blend stands at 0.25.
	m_fTime -= a_fDeltaTime;
	// Stopping at exactly 0 makes the last blend land on the target alpha and lets the equality
	// test below end the fade.
	if (m_fTime < 0.0f) m_fTime = 0.0f;
	m_pOwner->SetAlpha(Varen::TMath::Lerp(m_fStartAlpha, rArgs.alpha, 1.0f - m_fTime / rArgs.duration));
	if (m_fTime == 0.0f) m_bActive = TFALSE;
}

void IOScaleUpdater::Update(TFLOAT a_fDeltaTime)
{
	const AIOScaleArgs& rArgs = Arguments<AIOScaleArgs>();
	m_fTime -= a_fDeltaTime;
	if (m_fTime < 0.0f) m_fTime = 0.0f;
	TVector4 vScale;
	vScale.Lerp4(m_vStartScale, TVector4(rArgs.x, rArgs.y, rArgs.z, 1.0f), 1.0f - m_fTime / rArgs.duration);
	// The target's w of 1 is only a filler, so the start scale's w is put back after the blend.
	vScale.w = m_vStartScale.w;
	m_pOwner->SetScale(vScale, rArgs.growBounds != 0);
	if (m_fTime == 0.0f) m_bActive = TFALSE;
}

void IOMoveUpdater::Start()
{
	const AIOMoveArgs& rArgs = Arguments<AIOMoveArgs>();
	m_vStart = m_pOwner->GetPosition();
	m_vVelocity = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	m_bCompletionRaised = TFALSE;
	m_fTime = 0.0f;
	if (rArgs.toLink == 1) {
		// A move to a link without a target stays inactive.
		m_bActive = m_pTarget != TNULL;
		// The target's position is taken once, at the start.
		if (m_pTarget != TNULL) m_vTarget = m_pTarget->GetPosition();
		return;
	}
	// Measured from the initial transform, repeated runs end at the same place; measured from the
	// current position, they add up.
	const TVector4& rBase = rArgs.fromInitial != 0 ? m_pOwner->GetInitialTransform().GetTranslation() : m_vStart;
	// The data's y is the game's z, its z the game's -y.
	m_vTarget = TVector4(rBase.x + rArgs.offsetX, rBase.y - rArgs.offsetZ, rBase.z + rArgs.offsetY, rBase.w);
	m_bActive = TTRUE;
}

void IOMoveUpdater::Update(TFLOAT a_fDeltaTime)
{
	// The exact comparison works because -1 is a marker taken straight from the data, not a
	// computed value.
	if (Arguments<AIOMoveArgs>().duration == SPEED_MODE) UpdateSpeed(a_fDeltaTime);
	else UpdateTimed(a_fDeltaTime);
}

void IOMoveUpdater::UpdateTimed(TFLOAT a_fDeltaTime)
{
	m_fTime += a_fDeltaTime;
	const TFLOAT fT = m_fTime / Arguments<AIOMoveArgs>().duration;
	TVector4 vPosition;
	if (fT < 1.0f) {
		vPosition.Lerp4(m_vStart, m_vTarget, fT);
	} else {
		// The last update takes the target itself, so a long frame cannot carry the owner past it.
		vPosition = m_vTarget;
		m_bActive = TFALSE;
		Complete();
	}
	TestProximity(vPosition);
	m_pOwner->SetPosition(vPosition);
}

void IOMoveUpdater::UpdateSpeed(TFLOAT a_fDeltaTime)
{
	const AIOMoveArgs& rArgs = Arguments<AIOMoveArgs>();
	// Read afresh in each update, so the direction still points at the target if something else
	// has moved the owner.
	TVector4 vPosition = m_pOwner->GetPosition();
	const TVector4 vTo = Difference3(m_vTarget, vPosition);
	TVector4 vDirection = vTo;
	vDirection.Normalise();
	m_vVelocity.x += vDirection.x * rArgs.acceleration * a_fDeltaTime;
	m_vVelocity.y += vDirection.y * rArgs.acceleration * a_fDeltaTime;
	m_vVelocity.z += vDirection.z * rArgs.acceleration * a_fDeltaTime;
	// The velocity is a distance per update, not per second, hence the limit scaled by the frame
	// time: a maxSpeed of 5 over 0.1 seconds allows a step of 0.5.
	m_vVelocity.ClampMagnitude(rArgs.maxSpeed * a_fDeltaTime);
	// A step longer than the distance left, say 0.5 with 0.3 to go, would overshoot, so the owner
	// is put on the target.
	if (m_vVelocity.MagnitudeSq() > vTo.MagnitudeSq()) {
		m_pOwner->SetPosition(m_vTarget);
		m_bActive = TFALSE;
		Complete();
		return;
	}
	vPosition.x += m_vVelocity.x;
	vPosition.y += m_vVelocity.y;
	vPosition.z += m_vVelocity.z;
	m_pOwner->SetPosition(vPosition);
	// Tested after the owner has moved, so an early event finds it at the new position.
	TestProximity(vPosition);
}

void IOMoveUpdater::Complete()
{
	// Arrival and proximity both lead here; the flag lets the first one raise the event, and Start
	// arms it again.
	if (m_bCompletionRaised) return;
	m_bCompletionRaised = TTRUE;
	RaiseCompletion(Arguments<AIOMoveArgs>().completion);
}

void IOMoveUpdater::TestProximity(const TVector4& a_rvPosition)
{
	const AIOMoveArgs& rArgs = Arguments<AIOMoveArgs>();
	if (m_bCompletionRaised || rArgs.completion == 0) return;
	// Squares are compared to save a root: a radius of 2 and a distance of 1.5 give 4 >= 2.25.
	// Raising the event early does not end the move, which goes on to the target.
	if (rArgs.completionRadius * rArgs.completionRadius >= Difference3(m_vTarget, a_rvPosition).MagnitudeSq()) Complete();
}

void IORotateUpdater::Start()
{
	const AIORotateArgs& rArgs = Arguments<AIORotateArgs>();
	m_fStep = 0.0f;
	m_fTime = 0.0f;
	m_bReverse = TFALSE;
	m_bCompletionRaised = TFALSE;
	m_fTurned = 0.0f;
	m_bActive = TTRUE;
	if (rArgs.absolute != 0) {
		StartAbsolute();
		return;
	}
	m_fAngleToTurn = rArgs.angle;
	// For a relative turn, direction 1 with an angle of 90 turns by -90; other values turn by +90.
	m_bReverse = rArgs.direction == ROTATEDIRECTION_Forward;
}

void IORotateUpdater::StartAbsolute()
{
	const AIORotateArgs& rArgs = Arguments<AIORotateArgs>();
	TVector3 vEuler;
	m_pOwner->GetTransform().GetEulerXYZ(vEuler);
	const TFLOAT fEuler = rArgs.axis == ROTATEAXIS_X ? vEuler.x : (rArgs.axis == ROTATEAXIS_Z ? vEuler.z : vEuler.y);
	m_fCurrentAngle = fEuler * RAD_TO_DEG;
	const TFLOAT fCurrent = m_fCurrentAngle;
	const TFLOAT fTarget = rArgs.angle;
	switch (rArgs.direction) {
	case ROTATEDIRECTION_Forward:
		// Going up past the half circle wraps: from 170 to -170 is 360 - 170 - 170 = 20 degrees.
		m_fAngleToTurn = fCurrent > fTarget ? 360.0f - fCurrent + fTarget : std::fabs(fTarget - fCurrent);
		break;
	case ROTATEDIRECTION_Backward:
		m_bReverse = TTRUE;
		// The mirror case, going down: from 10 to 350 is 360 - 350 + 10 = 20 degrees.
		m_fAngleToTurn = fCurrent >= fTarget ? std::fabs(fCurrent - fTarget) : 360.0f - fTarget + fCurrent;
		break;
	default: {
		TFLOAT fDifference = Varen::TMath::AngleDifference(fCurrent * Varen::TMath::DEGREES_TO_RADIANS, fTarget * Varen::TMath::DEGREES_TO_RADIANS) * RAD_TO_DEG;
		// Into -180 .. 180 in one step: a target of any size, however far from a float's
		// precision of 360, gives a turn of at most half a circle.
		fDifference = std::fmod(fDifference, 360.0f);
		if (fDifference > 180.0f) fDifference -= 360.0f;
		else if (fDifference < -180.0f) fDifference += 360.0f;
		m_fAngleToTurn = fDifference;
		m_bReverse = (fCurrent < 90.0f && fTarget < 270.0f) ? TTRUE : fCurrent > fTarget;
		break;
	}
	}
}

void IORotateUpdater::Turn(TFLOAT a_fDegrees)
{
	TMatrix44 mTransform = m_pOwner->GetTransform();
	TurnAbout(mTransform, Arguments<AIORotateArgs>().axis, a_fDegrees * Varen::TMath::DEGREES_TO_RADIANS);
	m_pOwner->SetTransform(mTransform);
}

void IORotateUpdater::Update(TFLOAT a_fDeltaTime)
{
	const AIORotateArgs& rArgs = Arguments<AIORotateArgs>();
	if (rArgs.duration != SPEED_MODE) {
		// The last step is cut to the time left, so the steps add up to the whole angle: at 0.9 of
		// a 1 second turn, a 0.25 frame turns for only 0.1.
		const TFLOAT fStep = std::fmin(a_fDeltaTime, rArgs.duration - m_fTime);
		const TFLOAT fAngle = m_fAngleToTurn / rArgs.duration * fStep;
		Turn(m_bReverse ? -fAngle : fAngle);
		m_fTime += a_fDeltaTime;
		if (m_fTime < rArgs.duration) return;
		// A looping turn begins its next pass from zero and never reaches Finish, so it raises no
		// completion event.
		if (rArgs.loop != 0) m_fTime = 0.0f;
		else Finish();
		return;
	}
	// Like the move's velocity, the step is degrees per update, capped by the frame time.
	m_fStep = std::fmin(m_fStep + rArgs.acceleration * a_fDeltaTime, rArgs.maxSpeed * a_fDeltaTime);
	const TFLOAT fTurn = std::fmin(m_fStep, m_fAngleToTurn - m_fTurned);
	Turn(m_bReverse ? -fTurn : fTurn);
	m_fTurned += fTurn;
	if (m_fTurned < m_fAngleToTurn) return;
	// Only the angle turned is reset; m_fStep keeps the speed already reached for the next round.
	if (rArgs.loop != 0) m_fTurned = 0.0f;
	else Finish();
}

void IORotateUpdater::Finish()
{
	// Cleared before the event goes out, so that if the event starts this updater again, the new
	// run stays active.
	m_bActive = TFALSE;
	if (m_bCompletionRaised) return;
	m_bCompletionRaised = TTRUE;
	RaiseCompletion(Arguments<AIORotateArgs>().completion);
}

void IOShakeUpdater::Start()
{
	// A shake already running keeps its swings and base height; taking the height again in mid-bob
	// would shift the level it returns to.
	if (m_bActive) return;
	const AIOShakeArgs& rArgs = Arguments<AIOShakeArgs>();
	const TVector4& rOwner = m_pOwner->GetPosition();
	TVector4 vDirection(1.0f, 0.0f, 0.0f, 1.0f);
	if (m_pOther != TNULL) {
		const TVector4& rOther = m_pOther->GetPosition();
		vDirection = TVector4(rOther.x - rOwner.x, rOther.y - rOwner.y, rOther.z - rOwner.z, rOther.w);
		const TFLOAT fLength = vDirection.Magnitude();
		// Two entities at the same position give no direction, and the test avoids dividing by
		// zero.
		if (fLength > 0.0f) {
			vDirection.x /= fLength;
			vDirection.y /= fLength;
			vDirection.z /= fLength;
		}
	}
	const TINT iKind = AShakerComponent::ChooseAxis(vDirection);
	TFLOAT fAngle = rArgs.swingAngle * Varen::TMath::DEGREES_TO_RADIANS;
	// Away from the other entity: the -x and +z kinds swing the other way.
	if (iKind == 1 || iKind == 3) fAngle = -fAngle;
	m_aSwings[0] = {iKind, fAngle};
	// Each swing is the one before, damped and reversed: 10 degrees with a damping of 0.5 gives
	// 10, -5 and 2.5.
	m_aSwings[1] = {iKind, -(rArgs.damping * m_aSwings[0].m_fAngle)};
	m_aSwings[2] = {iKind, -(rArgs.damping * m_aSwings[1].m_fAngle)};
	m_iSwingStage = 0;
	m_fSwingProgress = 0.0f;
	m_bSecondHalf = TFALSE;
	m_fBobHeight = rArgs.bobHeight;
	m_fBobPhase = 0.0f;
	m_iBobStage = 0;
	m_bBobReturning = TFALSE;
	m_fBaseHeight = rOwner.y;
	m_bActive = TTRUE;
}

void IOShakeUpdater::Update(TFLOAT a_fDeltaTime)
{
	// Swings and bobs advance at their own rates, and the shake stays active until both have used
	// up their stages.
	if (IsSwinging()) UpdateSwing(a_fDeltaTime);
	if (IsBobbing()) UpdateBob(a_fDeltaTime);
	if (!IsSwinging() && !IsBobbing()) m_bActive = TFALSE;
}

void IOShakeUpdater::UpdateSwing(TFLOAT a_fDeltaTime)
{
	const Swing& rSwing = m_aSwings[m_iSwingStage];
	// The second half turns by the opposite angle, which undoes the first. Progress is counted
	// from zero in each half.
	const TFLOAT fTarget = m_bSecondHalf ? -rSwing.m_fAngle : rSwing.m_fAngle;
	const TFLOAT fStep = Arguments<AIOShakeArgs>().swingSpeed * a_fDeltaTime;
	const TFLOAT fLeft = fTarget - m_fSwingProgress;
	TFLOAT fTurn;
	if (fTarget >= 0.0f) fTurn = std::fmin(fStep, fLeft);
	else fTurn = fLeft > -fStep ? fLeft : -fStep;
	TMatrix44 mTransform = m_pOwner->GetTransform();
	// The x kinds tip about the forward axis, the z kinds about the right axis.
	if (rSwing.m_iKind <= 1) mTransform.RotateZ(fTurn);
	else mTransform.RotateX(fTurn);
	m_pOwner->SetTransform(mTransform);
	m_fSwingProgress += fTurn;
	const TBOOL bReached = fTurn < 0.0f ? fTarget >= m_fSwingProgress : fTarget <= m_fSwingProgress;
	if (!bReached) return;
	m_fSwingProgress = 0.0f;
	// The stage moves on only after the way back, so three swings take six halves.
	if (m_bSecondHalf) m_iSwingStage++;
	m_bSecondHalf = !m_bSecondHalf;
}

void IOShakeUpdater::UpdateBob(TFLOAT a_fDeltaTime)
{
	TVector4 vPosition = m_pOwner->GetPosition();
	const TFLOAT fOffset = m_fBobHeight * m_fBobPhase;
	// Height is worked out from the stored base and not added up, so no error builds up. The
	// swing's current half decides whether the offset goes above or below.
	vPosition.y = m_bSecondHalf ? m_fBaseHeight + fOffset : m_fBaseHeight - fOffset;
	m_pOwner->SetPosition(vPosition);
	// Checked after the position is set, so the owner has been at the full offset before it turns,
	// and back at base height before a bob is counted.
	if (m_bBobReturning && m_fBobPhase <= 0.0f) {
		m_iBobStage++;
		m_bBobReturning = TFALSE;
	} else if (!m_bBobReturning && m_fBobPhase >= 1.0f) {
		m_bBobReturning = TTRUE;
	}
	m_fBobPhase += (m_bBobReturning ? -1.0f : 1.0f) * Arguments<AIOShakeArgs>().bobRate * a_fDeltaTime;
	// The clamp makes the phase stop at exactly 0 or 1, so the next offset stays within the bob
	// height.
	Varen::TMath::Clamp(m_fBobPhase, 0.0f, 1.0f);
}
