// The hero's render step: what is drawn of it each frame. The body matrix is smoothed between
// the last two physics steps, deformed by the squash and the stretch, and given to the rolling
// ball; the character turns toward what it should face; the threads follow the ball's surface
// and snap when they stretch too far.

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector4;

namespace {

// When more steps than this lie between two rendered frames, the hero is drawn at its newest
// matrix without blending.
constexpr TINT MAX_SMOOTHED_STEPS = 4;
// Units a step: a body that moved farther was put somewhere, not moved there.
constexpr TFLOAT MAX_SMOOTHED_MOVE = 3.0f;
// The models are built for a ball of this radius.
constexpr TFLOAT MODEL_RADIUS = 3.6f;
constexpr TFLOAT BALL_MODEL_SCALE = 1.02f;
// Just under the ball's surface, so a thread's root does not show as floating off it.
constexpr TFLOAT THREAD_ANCHOR_DEPTH = 0.98f;
constexpr TFLOAT THREAD_SNAP_LENGTH = 3.0f;
constexpr TFLOAT THREAD_ALPHA = 192.0f;
constexpr TFLOAT WALL_CLING_SHIFT = 0.5f;
constexpr TFLOAT IDLE_LOOK_TIME = 5.0f;
constexpr TFLOAT IDLE_LOOK_RADIUS = 30.0f;
constexpr TFLOAT IDLE_LOOK_HEIGHT = 10.0f;
constexpr TFLOAT IDLE_LOOK_REACH = 20.0f;
constexpr TFLOAT SLOW_TURN = 0.25f;
constexpr TINT ANIMSTATE_WALL = 10;
constexpr TINT ANIMSTATE_FACE_CAMERA_A = 31;
constexpr TINT ANIMSTATE_FACE_CAMERA_B = 32;
const TVector4 PLOM_ENTITY_DRAW_WORLD_UP(0.0f, -1.0f, 0.0f, 0.0f);

// a_rFirst, then a_rSecond.
TMatrix44 Then(const TMatrix44& a_rFirst, const TMatrix44& a_rSecond)
{
	TMatrix44 oResult;
	// The right-hand operand acts first, the same convention by which PostStep multiplies the
	// ground by the hero's relative place.
	oResult.Multiply(a_rSecond, a_rFirst);
	return oResult;
}

TMatrix44 Translation(const TVector4& a_rv)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_rv.x, a_rv.y, a_rv.z, 1.0f));
	return oMatrix;
}

TMatrix44 RotationPart(const TMatrix44& a_rMatrix)
{
	// Only the translation is removed; a scale held in the upper part is kept, which
	// ApplyDeformation relies on.
	TMatrix44 oMatrix = a_rMatrix;
	oMatrix.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	return oMatrix;
}

TMatrix44 RotationOf(const TQuaternion& a_rQuat)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetFromQuaternion(a_rQuat);
	oMatrix.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	return oMatrix;
}

void Normalise(TQuaternion& a_rQuat)
{
	const TFLOAT fLength =
	    Varen::TMath::Sqrt(a_rQuat.x * a_rQuat.x + a_rQuat.y * a_rQuat.y + a_rQuat.z * a_rQuat.z + a_rQuat.w * a_rQuat.w);
	// A quaternion of zero length is left alone rather than divided by zero.
	if (fLength > 0.0f) a_rQuat /= fLength;
}

// The horizontal unit direction of a_rv; false when it has none.
TBOOL Horizontal(const TVector4& a_rv, TVector4& a_rvOut)
{
	const TFLOAT fLength = Varen::TMath::Sqrt(a_rv.x * a_rv.x + a_rv.z * a_rv.z);
	// The output is not written in this case. Callers pass m_vFacingDirection directly and ignore
	// the result, so a missing direction keeps the old facing.
	if (fLength <= 0.0f) return TFALSE;
	a_rvOut.Set(a_rv.x / fLength, 0.0f, a_rv.z / fLength, 0.0f);
	return TTRUE;
}

TFLOAT CommonTurnRate()
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	// A rate of 0 makes the turn fraction 0 as well, so without the properties the character stops
	// turning.
	return pCommon != TNULL ? pCommon->m_fTurnRate : 0.0f;
}

} // namespace

// Takes a thread out of this list in constant time apart from the membership checks. Head and tail
// are handled separately, so a list of one ends with both null.
void APlomEntity::ThreadList::Remove(PlomThread* a_pThread)
{
	TASSERT(IsInList(a_pThread));
	if (!IsInList(a_pThread)) return;
	if (a_pThread == m_pHead) {
		TASSERT(TNULL == a_pThread->m_pPrev);
		m_pHead = a_pThread->m_pNext;
	} else {
		a_pThread->m_pPrev->m_pNext = a_pThread->m_pNext;
	}
	if (a_pThread == m_pTail)
		m_pTail = a_pThread->m_pPrev;
	else
		a_pThread->m_pNext->m_pPrev = a_pThread->m_pPrev;
	// The links are cleared so the thread can go straight into another list. A loop that removes
	// while walking must therefore read the next pointer beforehand.
	a_pThread->m_pPrev = TNULL;
	a_pThread->m_pNext = TNULL;
	m_iCount--;
	TASSERT(!IsInList(a_pThread));
}

// For a hero that has been put somewhere: both blend positions become the same and the step count
// 0, so the next frame does not draw it sliding over from the old place.
void APlomEntity::ResetMotion()
{
	const TVector4 vPosition = GetPosition();
	m_oPrevPhysicsMatrix.SetTranslation(vPosition);
	m_oCurPhysicsMatrix.SetTranslation(vPosition);
	m_iStepsBetween = 0;
}

// Keeps the two body matrices seen at the last frames with new steps and blends between them,
// because physics steps and rendered frames do not coincide. It changes that history, so it
// belongs once in a frame.
void APlomEntity::GetSmoothedPhysicsMatrix(TMatrix44& a_rOut)
{
	const Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	// Without a manager the count equals the last one seen, which reads as no new step.
	const TINT iCount = pPhysics != TNULL ? pPhysics->GetTotalSteps() : m_iLastPhysicsStep;
	if (iCount != m_iLastPhysicsStep) {
		// This is the matrix from the last frame that saw a step, which may lie several steps
		// back; m_iStepsBetween holds how many.
		m_oPrevPhysicsMatrix = m_oCurPhysicsMatrix;
		m_oCurPhysicsMatrix = m_oPhysicsMatrix;
		// A count that went back belongs to a new world: nothing to blend with.
		TINT n = iCount - m_iLastPhysicsStep;
		if (n < 0 || n > MAX_SMOOTHED_STEPS) n = 0;
		const TVector4 vMove = m_oCurPhysicsMatrix.GetTranslation() - m_oPrevPhysicsMatrix.GetTranslation();
		// The limit grows with the steps: over 2 steps the body may move 6 units and still be
		// blended. With n already 0, it stays 0.
		if (TVector4(vMove.x, vMove.y, vMove.z, 0.0f).Magnitude() > MAX_SMOOTHED_MOVE * TFLOAT(n)) n = 0;
		m_iStepsBetween = n;
		m_iLastPhysicsStep = iCount;
	} else if (std::memcmp(&m_oPhysicsMatrix, &m_oCurPhysicsMatrix, sizeof(TMatrix44)) != 0) {
		// Moved without a step: placed, not simulated.
		m_oCurPhysicsMatrix = m_oPhysicsMatrix;
		// Without this the frame would blend from the old place toward the new one.
		m_iStepsBetween = 0;
	}

	const TINT n = m_iStepsBetween;
	if (n > 0 && pPhysics != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(m_pBody)) {
		const TFLOAT fStep = pPhysics->GetInitData().m_fTimeStep;
		// The drawing trails the simulation by up to one step. After 2 steps with half a step in
		// the accumulator, t is (1 + 0.5) / 2 = 0.75; after a single step, t is the accumulated
		// fraction itself.
		TFLOAT t = (TFLOAT(n - 1) + (fStep > 0.0f ? pPhysics->GetTimeAccumulator() / fStep : 0.0f)) / TFLOAT(n);
		// An accumulator holding more than one step would otherwise push the hero past its newest
		// matrix.
		Varen::TMath::Clamp(t, 0.0f, 1.0f);
		TQuaternion q0, q1, q;
		TMatrix44::ToQuaternion(q0, m_oPrevPhysicsMatrix);
		TMatrix44::ToQuaternion(q1, m_oCurPhysicsMatrix);
		TQuaternion::Slerp(q, q0, q1, t);
		Normalise(q);
		TMatrix44 oResult = RotationOf(q);
		const TVector4& a = m_oPrevPhysicsMatrix.GetTranslation();
		const TVector4& b = m_oCurPhysicsMatrix.GetTranslation();
		oResult.SetTranslation(TVector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f));
		m_oSmoothedMatrix = oResult;
	} else {
		m_oSmoothedMatrix = m_oPhysicsMatrix;
	}
	a_rOut = m_oSmoothedMatrix;
}

// Scales by a_fAlong on one axis and a_fAcross on the two others: a turn, a scale on y, and the
// turn back. The result is then shifted along the axis.
void APlomEntity::ApplyDeformation(TMatrix44& a_rMatrix, const TVector4& a_rvAxis, TFLOAT a_fAlong, TFLOAT a_fAcross)
{
	// The axis turned to point up; scaling along it is the same either way.
	TVector4 a = a_rvAxis;
	// Keeping the axis in the upper half avoids an arc of 180 degrees, for which no single
	// rotation axis exists.
	if (a.y > 0.0f) a.Set(-a.x, -a.y, -a.z, 0.0f);
	TQuaternion oToUp;
	oToUp.SetRotationArc(PLOM_ENTITY_DRAW_WORLD_UP.AsVector3(), a.AsVector3());
	Normalise(oToUp);
	const TMatrix44 oToAxis = RotationOf(oToUp);
	TMatrix44 oFromAxis = oToAxis;
	// Transposing is enough here because the matrix is a pure rotation.
	oFromAxis.InvertOrthogonal();
	TMatrix44 oScale = TMatrix44::IDENTITY;
	oScale.Scale(a_fAcross, a_fAlong, a_fAcross);
	const TMatrix44 oDeform = Then(Then(oToAxis, oScale), oFromAxis);
	// The incoming rotation and scale are kept but the incoming translation is dropped, so after a
	// stretch and a squash only the squash's shift remains.
	a_rMatrix = Then(RotationPart(a_rMatrix), oDeform);
	const TFLOAT fShift = 1.0f - a_fAlong;
	// Uses the axis as given, not the flipped copy, because here its sign matters. Squashed to
	// 0.8, the ball moves 0.2 units along the axis.
	a_rMatrix.SetTranslation(TVector4(a_rvAxis.x * fShift, a_rvAxis.y * fShift, a_rvAxis.z * fShift, 1.0f));
}

// The order matters: the position comes first, then the deformation, the threads and the ball, and
// last the facing with the character that depends on it.
void APlomEntity::UpdateRenderTransform(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TFLOAT R = GetRadius();
	const TINT iZJump = GetZJumpState();

	TMatrix44 S;
	GetSmoothedPhysicsMatrix(S);
	TVector4 p = S.GetTranslation() + m_vSquashOffset;
	// Adding two vectors also adds their w, so it is put back to that of a point.
	p.w = 1.0f;
	if (iZJump == APlomZJumpComponent::STATE_ONNODE || iZJump == APlomZJumpComponent::STATE_AIMNODE) {
		const TVector4& n = m_oMotion.m_vWallNormal;
		// Draws the hero half a radius against the wall normal, 1.8 units for a radius of 3.6.
		// Only the drawn position changes; the body stays put.
		p = TVector4(p.x - n.x * R * WALL_CLING_SHIFT, p.y - n.y * R * WALL_CLING_SHIFT, p.z - n.z * R * WALL_CLING_SHIFT, 1.0f);
	}
	// The level starts with the hero carried out of its start door.
	const TBOOL bStartDoor = rN.HasStartDoor();
	TVector4 vDoor;
	if (bStartDoor && rN.GetStartDoorHeroPosition(vDoor)) {
		p = TVector4(vDoor.x, vDoor.y, vDoor.z, 1.0f);
		// Unlike the cling shift this moves the body too, so physics and picture agree while the
		// door holds the hero.
		SetBodyPosition(p);
		// Refilled in each frame of the door, so the idle look cannot start until the time has run
		// down afterwards.
		m_fIdleLookTime = IDLE_LOOK_TIME;
	} else if (m_eState == STATE_LEVEL_EXIT && m_pLevelExit != TNULL) {
		const TVector4 vExit = rN.GetLevelExitMatrix(m_pLevelExit).GetTranslation();
		p = TVector4(vExit.x, vExit.y, vExit.z, 1.0f);
		SetBodyPosition(p);
	}

	TMatrix44 D = TMatrix44::IDENTITY;
	if (!bStartDoor && m_eState != STATE_LEVEL_EXIT) {
		// A spring at rest has the value 0 and leaves the size alone; 0.1 would draw the hero a
		// tenth larger.
		const TFLOAT fScale = 1.0f + m_oScaleSpring.m_fValue;
		D.Scale(fScale, fScale, fScale);
		if (m_fStretch != 1.0f) ApplyDeformation(D, m_vStretchDirection, m_fStretch, m_fStretchScale);
		rN.UpdateBounceSound(this);
		if (m_fSquash != 1.0f) ApplyDeformation(D, m_vSquashNormal, m_fSquash, m_fSquashScale);
	}
	m_oModelMatrix = D;

	// The body's matrix is the hero's own physics matrix: its smoothed rotation turns the ball.
	const TMatrix44 B = Then(Then(RotationPart(S), D), Translation(p));
	// Given the matrix before the model scale, because the anchors are computed in world units
	// from the radius.
	UpdateThreadEnds(B, p);
	TMatrix44 oBall = B;
	// The model is built for a radius of 3.6, so a radius of 7.2 gives 2 * 1.02 = 2.04.
	oBall.Scale(R * BALL_MODEL_SCALE / MODEL_RADIUS, R * BALL_MODEL_SCALE / MODEL_RADIUS, R * BALL_MODEL_SCALE / MODEL_RADIUS);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->SetBallTransform(oBall);

	// Sets the direction and the turn rate that the blend below uses, so it has to run first.
	UpdateFacing();
	TVector4 u = PLOM_ENTITY_DRAW_WORLD_UP;
	if (m_eState == STATE_STUCKWALL && iZJump != APlomZJumpComponent::STATE_ONNODE &&
	    iZJump != APlomZJumpComponent::STATE_AIMNODE) {
		const TVector4& n = m_oMotion.m_vWallNormal;
		// Halfway between the wall normal and world up: a normal of (1, 0, 0) tilts the character
		// 45 degrees away from the wall.
		u = TVector4(n.x, n.y - 1.0f, n.z, 0.0f);
		if (u.MagnitudeSq() > 0.0f) u.Normalise();
	} else if (m_eState == STATE_HOTPLATE) {
		u = m_oMotion.m_vContactNormal;
		u.w = 0.0f;
	}
	TVector4 vLook(-m_vFacingDirection.x, -m_vFacingDirection.y, -m_vFacingDirection.z, 0.0f);
	// Without a direction the character keeps the rotation it had.
	if (vLook.MagnitudeSq() > 0.0f) {
		vLook.Normalise();
		TMatrix44 oTarget = TMatrix44::IDENTITY;
		oTarget.LookAtDirection(vLook, u);
		TQuaternion qTarget;
		TMatrix44::ToQuaternion(qTarget, oTarget);
		TQuaternion qCurrent(m_qFacing.x, m_qFacing.y, m_qFacing.z, m_qFacing.w);
		// A fraction of the remaining angle, so the turn slows as it nears its target. A rate of 6
		// over 0.05 seconds covers 30 percent; the clamp lets a long frame land on the target
		// instead of overshooting.
		TFLOAT t = m_fTurnRate * a_fDeltaTime;
		Varen::TMath::Clamp(t, 0.0f, 1.0f);
		TQuaternion q;
		TQuaternion::Slerp(q, qCurrent, qTarget, t);
		Normalise(q);
		m_qFacing.Set(q.x, q.y, q.z, q.w);
	}
	const TQuaternion qFacing(m_qFacing.x, m_qFacing.y, m_qFacing.z, m_qFacing.w);
	// Shares the ball's deformation and position but takes its rotation from the facing, so the
	// character stays upright while the ball rolls.
	TMatrix44 C = Then(Then(RotationOf(qFacing), D), Translation(p));
	C.Scale(R / MODEL_RADIUS, R / MODEL_RADIUS, R / MODEL_RADIUS);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->SetCharacterTransform(C);

	TVector4 vCentre;
	if (m_pAnimationComponent != TNULL && m_pAnimationComponent->GetModelCentre(vCentre))
		m_vModelCentre = vCentre;
	else
		m_vModelCentre = TVector4(S.GetTranslation().x, S.GetTranslation().y, S.GetTranslation().z, 1.0f);
}

void APlomEntity::UpdateThreadEnds(const TMatrix44& a_rBall, const TVector4& a_rvPosition)
{
	const TFLOAT R = GetRadius();
	const TINT iColour = CurrentColour();
	const TUINT32* pBodyMap = GetPlomBodyColourMap();
	// The body colour map applies only to indices it covers; others take the paint colour.
	const TUINT32 uiBody = (pBodyMap != TNULL && iColour >= 0 && iColour < APlomProperties::COLOURS_PER_MAP)
	                           ? pBodyMap[iColour]
	                           : APlomColourComponent::GetPaintARGB(TUINT(iColour));
	const TFLOAT fBallAlpha = m_pAnimationComponent != TNULL ? m_pAnimationComponent->GetBallAlpha() : 1.0f;
	// A fully opaque ball gives its threads an alpha of 192, a half transparent one 96. It
	// replaces the top byte of the colour.
	const TUINT32 uiAlpha = TUINT32(fBallAlpha * THREAD_ALPHA) & 0xFFu;
	const TUINT32 uiColour = (uiBody & 0x00FFFFFFu) | (uiAlpha << 24);

	PlomThread* pThread = m_oUsedThreads.m_pHead;
	while (pThread != TNULL) {
		// Read now because Remove clears the link when the thread snaps.
		PlomThread* pNext = pThread->m_pNext;
		// A colour of 0 marks a thread no longer tied to the hero; it is passed over and left in
		// the list.
		if (pThread->m_uiHeroColour != 0) {
			const TVector4& d = pThread->m_vAnchorDirection;
			const TFLOAT k = R * THREAD_ANCHOR_DEPTH;
			TVector4 vAnchor;
			// Sent through the ball's matrix, so the anchor rolls, squashes and stretches with the
			// surface.
			TMatrix44::TransformVector(vAnchor, a_rBall, TVector4(d.x * k, d.y * k, d.z * k, 1.0f));
			vAnchor.w = 1.0f;
			pThread->m_vAnchorPoint = vAnchor;
			const TVector4 vAlong = pThread->m_vEndPoint - vAnchor;
			const TVector4 vOut = vAnchor - a_rvPosition;
			const TFLOAT fLength = TVector4(vAlong.x, vAlong.y, vAlong.z, 0.0f).Magnitude();
			// A thread also snaps when its end lies behind the surface at the anchor, for there it
			// would run through the ball.
			if (fLength > THREAD_SNAP_LENGTH || TVector4::DotProduct3(vOut, vAlong) < 0.0f) {
				pThread->m_uiHeroColour = 0;
				// Taken out before it is pushed on the free list, since both lists use the same
				// two links.
				m_oUsedThreads.Remove(pThread);
				m_oFreeThreads.PushFront(pThread);
			} else {
				pThread->m_uiHeroColour = uiColour;
			}
		}
		pThread = pNext;
	}
}

void APlomEntity::FaceCamera(TFLOAT a_fRate)
{
	// Set before the camera is looked up, so without a camera the old direction is still
	// approached at this rate.
	m_fTurnRate = CommonTurnRate() * a_fRate;
	const ACamera* pCamera = GetCamera();
	if (pCamera == TNULL) return;
	TVector4 vForward;
	// The reverse of the camera's horizontal forward axis looks toward the camera. With the camera
	// pointing straight down there is none, and the facing stays.
	if (Horizontal(pCamera->GetMatrix().m_mTransform.AsBasisVector4(2), vForward))
		m_vFacingDirection.Set(-vForward.x, 0.0f, -vForward.z, 0.0f);
}

// Picks one target direction and turn rate. The cases run from the most to the least pressing and
// the first that applies returns, so their order is the priority.
void APlomEntity::UpdateFacing()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TFLOAT fRate = CommonTurnRate();
	const TINT iZJump = GetZJumpState();
	const TINT iAnim = rN.GetAnimState(this);
	TVector4 vTarget;
	TFLOAT fHeightOffset = 0.0f;
	if ((iZJump == APlomZJumpComponent::STATE_ATPOINT || iZJump == APlomZJumpComponent::STATE_TARGETING) &&
	    m_pZJumpComponent->GetAimTarget(vTarget, fHeightOffset)) {
		// With the target directly above or below, the old direction is kept, but the faster rate
		// still applies.
		Horizontal(vTarget - GetBodyPosition(), m_vFacingDirection);
		m_fTurnRate = fRate * 2.0f;
		return;
	}
	if (iZJump == APlomZJumpComponent::STATE_ONNODE || iZJump == APlomZJumpComponent::STATE_AIMNODE ||
	    (m_eState == STATE_STUCKWALL && iAnim == ANIMSTATE_WALL)) {
		m_vFacingDirection = m_oMotion.m_vWallNormal;
		m_vFacingDirection.w = 0.0f;
		m_fTurnRate = fRate * 2.0f;
		return;
	}
	if (m_eState == STATE_LEVEL_EXIT) {
		// The level exit sets the facing.
		m_fTurnRate = fRate * 4.0f;
		return;
	}
	const TBOOL bTimeUp = rN.GetLevelTimeLeft() <= 0.0f && (m_eState == STATE_FAIL || m_eState == STATE_VICTORY);
	if (iAnim == ANIMSTATE_FACE_CAMERA_A || iAnim == ANIMSTATE_FACE_CAMERA_B || m_eState == STATE_LOSTLASTLIFE ||
	    m_eState == STATE_GRASSBOMB || bTimeUp || rN.HasStartDoor() || (m_eState == STATE_ROLL && rN.IsChallengeEnding())) {
		// Also reached in ordinary states, such as behind the start door, so it has to come before
		// the movement test.
		FaceCamera(4.0f);
		return;
	}

	// A riding hero turns the way its ground moves; any other uses its own body's velocity.
	TVector4 v = m_oMotion.m_vGroundVelocity;
	if (!(m_uiFlags & BFLAG_RIDING)) {
		v = TVector4(0, 0, 0, 0);
		if (m_pBody != TNULL) Varen::TPhysicsManager::GetSingleton()->GetLinearVelocity(m_pBody, v);
	}
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	// Below this speed the hero counts as standing. A top speed of 20 with a factor of 0.1 gives
	// 2. Without the properties it is 0, and the slightest sideways motion counts as moving.
	const TFLOAT fIdleSpeed = pSize != TNULL && pCommon != TNULL ? pSize->m_fMaxSpeed * pCommon->m_fIdleSpeedFactor : 0.0f;
	if (v.x * v.x + v.z * v.z > fIdleSpeed * fIdleSpeed) {
		Horizontal(v, m_vFacingDirection);
		m_fTurnRate = fRate;
		return;
	}
	// Until the time has run out, or while a one-shot animation plays, the direction and rate
	// chosen earlier remain in force.
	if (m_fIdleLookTime > 0.0f || (m_pAnimationComponent != TNULL && m_pAnimationComponent->IsOneShotPlaying())) return;
	if (FaceNearbyCharacter()) return;
	// Nobody is near: turn slowly to the camera and wait the full time before searching again.
	m_fIdleLookReload = m_fIdleLookTime = IDLE_LOOK_TIME;
	FaceCamera(SLOW_TURN);
}

// Finds the nearest suitable entity and turns the hero to it; false leaves the facing and the
// timers untouched.
TBOOL APlomEntity::FaceNearbyCharacter()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return TFALSE;
	const TVector4 vBody = GetBodyPosition();
	TINT iCount = 0;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(vBody, IDLE_LOOK_RADIUS, iCount, TNULL, TFALSE,
	                                                  AEntityHash::MAX_RESULTS, TFALSE, TFALSE, TFALSE);
	ABaseEntity* pWinner = TNULL;
	// Starting from the reach makes it the upper limit of the search. With a radius of 3.6 the
	// limit is 23.6: an entity 25 away with a bounding radius of 2 scores 23 and qualifies.
	TFLOAT fBest = GetRadius() + IDLE_LOOK_REACH;
	for (TINT i = 0; ppFound != TNULL && i < iCount; i++) {
		ABaseEntity* pEntity = ppFound[i];
		if (pEntity == TNULL || pEntity == this) continue;
		const TVector4 vFoot = pEntity->GetFootPosition();
		// Height is tested on its own because the score is purely horizontal; otherwise somebody
		// on a floor far above could win.
		if (Varen::TMath::Abs(vFoot.y - vBody.y) >= IDLE_LOOK_HEIGHT || !rN.IsIdleLookTarget(pEntity)) continue;
		const TFLOAT dx = vFoot.x - vBody.x;
		const TFLOAT dz = vFoot.z - vBody.z;
		const TFLOAT fScore = Varen::TMath::Sqrt(dx * dx + dz * dz) - pEntity->GetBoundingRadius();
		// The comparison is strict, so of two equal scores the first one found wins.
		if (fScore < fBest) {
			fBest = fScore;
			pWinner = pEntity;
		}
	}
	if (pWinner == TNULL) return TFALSE;
	Horizontal(pWinner->GetFootPosition() - vBody, m_vFacingDirection);
	if (rN.IsCivTransformed(pWinner)) {
		// The reload changes only if the greeting really starts; otherwise the wait below uses the
		// value left by an earlier look.
		if (m_pAnimationComponent != TNULL && m_pAnimationComponent->TryGreeting()) m_fGreetTime = m_fIdleLookReload = IDLE_LOOK_TIME;
		m_fTurnRate = CommonTurnRate();
		m_fIdleLookTime = m_fIdleLookReload;
	} else {
		m_fIdleLookReload = m_fIdleLookTime = IDLE_LOOK_TIME;
		// Characters that are not greeted get a quarter of the turn rate, a glance rather than a
		// prompt turn.
		m_fTurnRate = CommonTurnRate() * SLOW_TURN;
	}
	return TTRUE;
}
