// The follow camera's travel toward its target: a path that bends around the hero instead of
// cutting past it, a kinematic solver that accelerates to a top speed and arrives at rest, and
// the clearance checks that keep the travelling camera out of walls.

#include "game/Cameras/APlomFollowCamera.h"

#include <algorithm>
#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "game/Cameras/AFollowCameraGeometry.h"

using namespace Varen;
using AFollowCameraGeometry::Direction;

namespace {

// Half the height of the vertical line through the pivot that the path plane is cut with.
constexpr TFLOAT PIVOT_LINE_HALF = 999.0f;
// A guarded travel that turned this far around the pivot looks for a clear step; a smaller
// turn only checks the stretch beyond the target.
constexpr TFLOAT CLEAR_STEP_ANGLE = 0.15707964f;
// An unguarded travel whose free line is this short keeps the probe radius instead.
constexpr TFLOAT MIN_FREE_LINE = 0.1f;
constexpr TINT CLEAR_STEP_CANDIDATES = 9;
constexpr TFLOAT CLEAR_STEP_FRACTION = 0.1f;
constexpr TFLOAT MAX_REST_TIME = 99999.99f;

TVector4 PlomFollowCameraTravelAlong(const TVector4& a_rvFrom, const TVector4& a_rvDir, TFLOAT a_fDist)
{
	TVector4 vStep;
	vStep.Multiply(a_rvDir, a_fDist);
	TVector4 vOut = a_rvFrom + vStep;
	vOut.w = 1.0f;
	return vOut;
}

// The angle between two vectors, 0 when either has no length.
TFLOAT Angle(const TVector4& a_rvA, const TVector4& a_rvB)
{
	if (a_rvA.MagnitudeSq() <= FLT_MIN || a_rvB.MagnitudeSq() <= FLT_MIN) return 0.0f;
	return a_rvA.AngleBetween(a_rvB);
}

// Where the vertical line through the pivot meets the plane through a_rvPoint with normal
// a_rvNormal, if it does within its length.
TBOOL CutPivotLine(const TVector4& a_rvPivot, const TVector4& a_rvPoint, const TVector4& a_rvNormal, TVector4& a_rvOut)
{
	const TVector4 vTop(a_rvPivot.x, a_rvPivot.y - PIVOT_LINE_HALF, a_rvPivot.z, 1.0f);
	const TFLOAT fDenominator = a_rvNormal.y * 2.0f * PIVOT_LINE_HALF;
	if (TMath::Abs(fDenominator) <= FLT_MIN) return TFALSE;
	const TFLOAT fT = TVector4::DotProduct3(a_rvNormal, a_rvPoint - vTop) / fDenominator;
	if (!(fT >= 0.0f && fT <= 1.0f)) return TFALSE;
	a_rvOut.Set(vTop.x, vTop.y + fT * 2.0f * PIVOT_LINE_HALF, vTop.z, 1.0f);
	return TTRUE;
}

// The path from the near end round the circle about the centre through it, to where the far
// end's tangent touches the circle, then straight to the far end. Without a stretch of circle
// (the line between the ends stays outside it) the path is that line.
struct PivotPath
{
	TVector4 m_vCentre;
	TVector4 m_vNear;
	TVector4 m_vFar;
	TVector4 m_vNearDir; // unit, from the centre to the near end
	TVector4 m_vAxis;
	TVector4 m_vTangentPoint;
	TFLOAT m_fRadius;
	TFLOAT m_fSweep; // radians round the circle
	TFLOAT m_fArc;
	TFLOAT m_fStraight;

	TFLOAT Length() const { return m_fStraight + m_fArc; }

	// The point a_fTraveldistance along the path from the near end.
	TVector4 PointAt(TFLOAT a_fTraveldistance) const
	{
		if (a_fTraveldistance >= m_fArc) {
			const TFLOAT fTraveldistance = a_fTraveldistance - m_fArc;
			TFLOAT fDist;
			const TVector4 vOut = Direction(m_vTangentPoint, m_vFar, fDist);
			TASSERT(fTraveldistance <= ( fDist + .1f ));
			return PlomFollowCameraTravelAlong(m_vTangentPoint, vOut, fTraveldistance);
		}
		if (m_fArc <= 0.0f) return m_vNear;
		TVector4 vOnCircle;
		TVector4::RotateAroundAxis(vOnCircle, m_vNearDir, m_vAxis, a_fTraveldistance * m_fSweep / m_fArc);
		return PlomFollowCameraTravelAlong(m_vCentre, vOnCircle, m_fRadius);
	}
};

// a_rvPlaneNormal is the normal of the plane that holds the centre and both ends; a_fLength the
// distance between the ends.
PivotPath MakePivotPath(const TVector4& a_rvCentre, const TVector4& a_rvNear, const TVector4& a_rvFar,
                        const TVector4& a_rvPlaneNormal, TFLOAT a_fLength)
{
	PivotPath oPath;
	oPath.m_vCentre = a_rvCentre;
	oPath.m_vNear = a_rvNear;
	oPath.m_vFar = a_rvFar;
	TFLOAT fR1;
	oPath.m_vNearDir = Direction(a_rvCentre, a_rvNear, fR1);
	TFLOAT fR2;
	const TVector4 vB = Direction(a_rvCentre, a_rvFar, fR2);
	fR2 = TMath::Max(fR2, fR1);
	const TFLOAT fTangent = std::clamp(TMath::Sqrt(fR2 * fR2 - fR1 * fR1), 0.0f, fR2);
	oPath.m_vAxis.CrossProduct(oPath.m_vNearDir, vB);
	oPath.m_vAxis.w = 0.0f;
	// Ends in line with the centre on opposite sides turn in the path plane.
	if (oPath.m_vAxis.NormaliseMag() <= FLT_MIN) oPath.m_vAxis = a_rvPlaneNormal;
	oPath.m_vTangentPoint = a_rvNear;
	oPath.m_fRadius = fR1;
	oPath.m_fSweep = 0.0f;
	oPath.m_fArc = 0.0f;
	oPath.m_fStraight = a_fLength;
	if (!(fR2 > 0.0f)) return oPath;

	// The tangent from the far end touches the circle this far round from the far end's
	// direction.
	const TFLOAT fCAngle = TMath::ACos(std::clamp(fR1 / fR2, -1.0f, 1.0f));
	TASSERT(fCAngle >= 0.0f);
	if (fCAngle >= Angle(oPath.m_vNearDir, vB)) return oPath;
	TVector4 vTouch;
	TVector4::RotateAroundAxis(vTouch, vB, oPath.m_vAxis, -fCAngle);
	oPath.m_vTangentPoint = PlomFollowCameraTravelAlong(a_rvCentre, vTouch, fR1);
	const TFLOAT fDistTemp = TVector4::Distance(oPath.m_vTangentPoint, a_rvFar);
	const TFLOAT fLDist = fTangent;
	TASSERT(TMath::Abs( fDistTemp - fLDist ) < 0.1f);
	oPath.m_fStraight = fTangent;
	oPath.m_fSweep = Angle(vTouch, oPath.m_vNearDir);
	oPath.m_fArc = oPath.m_fSweep * fR1;
	return oPath;
}

} // namespace

void APlomFollowCamera::SmoothPosition(TFLOAT a_fSeconds, TVector4& a_rvPosition, const TVector4& a_rvGoal, TFLOAT a_fRate)
{
	a_rvPosition.Lerp4(a_rvPosition, a_rvGoal, std::clamp(a_fSeconds * a_fRate, 0.0f, 1.0f));
}

TFLOAT APlomFollowCamera::TravelStraight(const TVector4& a_rvFrom, const TVector4& a_rvTo, const TVector4& a_rvDir,
                                         TVector4& a_rvOut, TFLOAT a_fTravel, TFLOAT a_fLength)
{
	a_rvOut = a_fLength >= a_fTravel ? PlomFollowCameraTravelAlong(a_rvFrom, a_rvDir, a_fTravel) : a_rvTo;
	return a_fLength;
}

TFLOAT APlomFollowCamera::TravelAroundPivot(const TVector4& a_rvPivot, const TVector4& a_rvFrom, const TVector4& a_rvTo,
                                            TVector4& a_rvOut, TFLOAT a_fTravel)
{
	a_rvOut = a_rvFrom;
	TVector4 vD = a_rvTo - a_rvFrom;
	vD.w = 0.0f;
	const TFLOAT fLength = vD.Magnitude();
	if (fLength <= FLT_MIN) return 0.0f;
	TVector4 vUnitD;
	vUnitD.Multiply(vD, 1.0f / fLength);
	if (TVector4::DistanceSq(a_rvPivot, a_rvFrom) < ms_fPathMinDistSq || vD.MagnitudeXZ() <= FLT_MIN)
		return TravelStraight(a_rvFrom, a_rvTo, vUnitD, a_rvOut, a_fTravel, fLength);

	// The plane through both ends that is as level as their line allows; where the vertical
	// line through the pivot cuts it is the centre of the circle the path keeps outside.
	TVector4 vSide;
	vSide.CrossProduct(TVector4(0.0f, -1.0f, 0.0f, 0.0f), vD);
	TVector4 vNormal;
	vNormal.CrossProduct(vSide, vD);
	vNormal.w = 0.0f;
	vNormal.Normalise();
	TVector4 vCentre;
	if (!CutPivotLine(a_rvPivot, a_rvFrom, vNormal, vCentre))
		return TravelStraight(a_rvFrom, a_rvTo, vUnitD, a_rvOut, a_fTravel, fLength);

	const TBOOL bFromIsNear = TVector4::DistanceSq(vCentre, a_rvFrom) <= TVector4::DistanceSq(vCentre, a_rvTo);
	const PivotPath oPath = bFromIsNear ? MakePivotPath(vCentre, a_rvFrom, a_rvTo, vNormal, fLength)
	                                    : MakePivotPath(vCentre, a_rvTo, a_rvFrom, vNormal, fLength);
	TFLOAT fTraveldistance = bFromIsNear ? a_fTravel : oPath.Length() - a_fTravel;
	TASSERT(fTraveldistance >= 0.0f);
	a_rvOut = oPath.PointAt(TMath::Max(fTraveldistance, 0.0f));
	return oPath.Length();
}

TFLOAT APlomFollowCamera::GetDampenedDistance(TFLOAT a_fSecs, TFLOAT a_fAcceleration, TFLOAT a_fMaxSpeed,
                                              TFLOAT a_fDampeningDist, TFLOAT a_fDist, TFLOAT* a_pfCurrentSpeed)
{
	TASSERT(a_fDampeningDist > 0.0f);
	if (!(a_fDampeningDist > 0.0f) || a_fSecs <= 0.0f) return 0.0f;
	if (a_fDist <= FLT_MIN) {
		*a_pfCurrentSpeed = 0.0f;
		return 0.0f;
	}
	// The speed allowed at this remaining distance.
	const TFLOAT fRequiredSpeed = a_fMaxSpeed * a_fDist / a_fDampeningDist;
	TASSERT(fRequiredSpeed > 0.0f);
	if (*a_pfCurrentSpeed < fRequiredSpeed)
		*a_pfCurrentSpeed = std::clamp(*a_pfCurrentSpeed + a_fAcceleration * a_fSecs, 0.0f, TMath::Max(fRequiredSpeed, 0.0f));

	// The deceleration that stops exactly at the end.
	const TFLOAT fV = *a_pfCurrentSpeed;
	TASSERT(*a_pfCurrentSpeed > 0.0f);
	if (!(fV > 0.0f)) return 0.0f;
	const TFLOAT fAcc = -(fV * fV) / (2.0f * a_fDist);
	const TFLOAT fT = std::clamp(a_fSecs, 0.0f, 2.0f * a_fDist / fV);
	const TFLOAT fTravelDist = fAcc / 2.0f * fT * fT + fV * fT;
	if (fTravelDist > a_fDist) {
		*a_pfCurrentSpeed = 0.0f;
		return a_fDist;
	}
	TASSERT(a_fDist - fTravelDist >= 0.0f);
	if ((a_fDist - fTravelDist) * a_fMaxSpeed / a_fDampeningDist < fV) {
		TASSERT(fAcc <= 0.0f);
		*a_pfCurrentSpeed = fV + fAcc * fT;
	}
	return fTravelDist;
}

TFLOAT APlomFollowCamera::GetTravelDistance(TFLOAT a_fSecs, TFLOAT a_fAcceleration, TFLOAT a_fMaxSpeed,
                                            TFLOAT a_fDampeningDist, TFLOAT a_fDist, TFLOAT* a_pfCurrentSpeed)
{
	const TFLOAT fVi = std::clamp(*a_pfCurrentSpeed, 0.0f, TMath::Max(a_fMaxSpeed, 0.0f));
	*a_pfCurrentSpeed = fVi;
	if (a_fSecs <= 0.0f) return 0.0f;
	if (a_fDampeningDist >= a_fDist)
		return GetDampenedDistance(a_fSecs, a_fAcceleration, a_fMaxSpeed, a_fDampeningDist, a_fDist, a_pfCurrentSpeed);

	// Accelerate over the free stretch before the dampening zone.
	const TFLOAT fFree = a_fDist - a_fDampeningDist;
	TFLOAT fVf = std::clamp(fVi + a_fAcceleration * a_fSecs, 0.0f, TMath::Max(a_fMaxSpeed, 0.0f));
	const TFLOAT fT1 = a_fAcceleration > 0.0f ? (fVf - fVi) / a_fAcceleration : 0.0f;
	TFLOAT fTimeBalance1 = a_fSecs - fT1;
	TASSERT(fTimeBalance1 >= -0.0001f);
	fTimeBalance1 = std::clamp(fTimeBalance1, 0.0f, MAX_REST_TIME);
	const TFLOAT fDAcc = a_fAcceleration / 2.0f * fT1 * fT1 + fVi * fT1;

	if (fDAcc <= fFree) {
		const TFLOAT fTotalAllowedDistance = a_fDist - fDAcc - a_fDampeningDist;
		TASSERT(fTotalAllowedDistance >= 0.0f);
		*a_pfCurrentSpeed = fVf;
		if (fTotalAllowedDistance < fTimeBalance1 * fVf) {
			// The dampening zone is reached within the frame.
			TASSERT(fVf > 0.0f);
			if (!(fVf > 0.0f)) return fDAcc;
			const TFLOAT ft = fTotalAllowedDistance / fVf;
			TASSERT(ft <= fTimeBalance1);
			return fTotalAllowedDistance + fDAcc +
			       GetDampenedDistance(fTimeBalance1 - ft, a_fAcceleration, a_fMaxSpeed, a_fDampeningDist,
			                           a_fDampeningDist, a_pfCurrentSpeed);
		}
		return fTimeBalance1 * fVf + fDAcc;
	}

	// The dampening zone is reached while still accelerating.
	fVf = TMath::Sqrt(2.0f * a_fAcceleration * fFree + fVi * fVi);
	TASSERT(( fVf + fVi ) > 0.0f);
	const TFLOAT ft = (fVf + fVi) > FLT_MIN ? 2.0f * fFree / (fVf + fVi) : fT1;
	TASSERT(ft <= a_fSecs);
	*a_pfCurrentSpeed = fVf;
	const TFLOAT fTravel = fFree + GetDampenedDistance(a_fSecs - ft, a_fAcceleration, a_fMaxSpeed, a_fDampeningDist,
	                                                   a_fDampeningDist, a_pfCurrentSpeed);
	return std::clamp(fTravel, 0.0f, a_fDist);
}

void APlomFollowCamera::FindClearStep(TVector4& a_rvCurrent, const TVector4& a_rvPrevious, const TVector4& a_rvTarget,
                                      const TVector4& a_rvPivot, TFLOAT /*a_fProbeRadius*/)
{
	TFLOAT fMove;
	const TVector4 vMove = Direction(a_rvPrevious, a_rvCurrent, fMove);
	TVector4 vNormal;
	TFLOAT fBlocked = fMove;
	if (fMove <= 0.0f || !ProbeRay(a_rvPrevious, vMove, vNormal, fBlocked)) return;

	// Candidates step from the target toward the pivot; the first one the previous position
	// sees takes the move.
	TFLOAT fToPivot;
	const TVector4 vToPivot = Direction(a_rvTarget, a_rvPivot, fToPivot);
	const TFLOAT fStep = fToPivot * CLEAR_STEP_FRACTION;
	for (TINT k = 0; k < CLEAR_STEP_CANDIDATES; k++) {
		const TVector4 vCandidate = PlomFollowCameraTravelAlong(a_rvTarget, vToPivot, TFLOAT(k) * fStep);
		TFLOAT fDc;
		const TVector4 vToCandidate = Direction(a_rvPrevious, vCandidate, fDc);
		TFLOAT fSeen = fDc;
		if (ProbeRay(a_rvPrevious, vToCandidate, vNormal, fSeen)) continue;
		a_rvCurrent = PlomFollowCameraTravelAlong(a_rvPrevious, vToCandidate, TMath::Min(fDc, fMove));
		if (fDc < fMove) {
			TFLOAT fToTarget;
			const TVector4 vToTarget = Direction(a_rvCurrent, a_rvTarget, fToTarget);
			a_rvCurrent = PlomFollowCameraTravelAlong(a_rvCurrent, vToTarget, TMath::Min(fMove - fDc, fToTarget));
		}
		return;
	}
}

void APlomFollowCamera::MoveToTarget(TFLOAT a_fSeconds, TVector4& a_rvCurrentPos, const TVector4& a_rvPivot,
                                     const TVector4& a_rvTarget, TVector4& a_rvVelocity, TFLOAT a_fAcceleration,
                                     TFLOAT a_fMaxSpeed, TFLOAT a_fDampeningDist, TFLOAT a_fProbeRadius, TBOOL a_bGuarded)
{
	const TVector4 vPrevious = a_rvCurrentPos;
	TFLOAT fSpeed = a_rvVelocity.Magnitude();
	TVector4 vScratch;
	const TFLOAT fPath = TravelAroundPivot(a_rvPivot, a_rvCurrentPos, a_rvTarget, vScratch, 0.0f);
	TFLOAT fTravel = GetTravelDistance(a_fSeconds, a_fAcceleration, a_fMaxSpeed, a_fDampeningDist, fPath, &fSpeed);
	fTravel = std::clamp(fTravel, 0.0f, fPath);

	TVector4 vNew;
	TravelAroundPivot(a_rvPivot, a_rvCurrentPos, a_rvTarget, vNew, fTravel);
	TFLOAT fMoved;
	const TVector4 vMoveDir = Direction(a_rvCurrentPos, vNew, fMoved);
	a_rvVelocity.Multiply(vMoveDir, fSpeed);
	a_rvVelocity.w = 1.0f;
	a_rvCurrentPos = vNew;

	TFLOAT fDl;
	const TVector4 vL = Direction(a_rvPivot, vNew, fDl);
	TFLOAT fDm;
	const TVector4 vM = Direction(a_rvPivot, a_rvTarget, fDm);
	const TFLOAT fAngle = (fDl > 0.0f && fDm > 0.0f) ? Angle(vL, vM) : 0.0f;
	TVector4 vNormal;

	if (!a_bGuarded) {
		// Keep a free line from the pivot to the camera.
		TFLOAT fFree = fDl;
		ProbeSphere(a_rvPivot, vL, vNormal, fFree, a_fProbeRadius);
		if (fFree <= MIN_FREE_LINE) fFree = a_fProbeRadius;
		a_rvCurrentPos = PlomFollowCameraTravelAlong(a_rvPivot, vL, fFree);
		return;
	}

	TFLOAT fDo;
	const TVector4 vO = Direction(a_rvTarget, vNew, fDo);
	if (fDo < a_fProbeRadius) return;
	if (fAngle >= CLEAR_STEP_ANGLE) {
		FindClearStep(a_rvCurrentPos, vPrevious, a_rvTarget, a_rvPivot, a_fProbeRadius);
	} else if (fDl > fDm) {
		TFLOAT fBeyond = fDo;
		if (ProbeSphere(a_rvTarget, vO, vNormal, fBeyond, a_fProbeRadius)) {
			a_rvCurrentPos = PlomFollowCameraTravelAlong(a_rvTarget, vO, fBeyond);
			a_rvVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
		}
	}
}
