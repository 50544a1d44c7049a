// The follow camera's ride along a camera set treated as a spline through its keys' positions.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathGeometry.h"
#include "engine/Math/TMatrix44.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"

using namespace Varen;

namespace {

// Half the length of the axis line that the plane follow cuts the spline with.
constexpr TFLOAT AXIS_REACH = 10000.0f;
// Distances of the up and look points from a key.
constexpr TFLOAT UP_POINT_DISTANCE = 5.0f;
// Any positive distance would do here: OrientationAlongSpline subtracts the spline point and
// normalises, so only the direction of the offset survives.
constexpr TFLOAT LOOK_POINT_DISTANCE = 1.0f;
// Compared with the normal's dot product with the whole, unnormalised segment, so very short
// segments count as parallel too.
constexpr TFLOAT PARALLEL_LIMIT = 1.1920929e-7f;
// FollowNearest divides by the chord length, so a chord no longer than this is answered with key 0
// instead.
constexpr TFLOAT SMALLEST_CHORD = 1.1754944e-38f;

// No checks here: the caller must have tested the set and the index, as OrientationAlongSpline
// does with IsKey.
const TVector4& KeyPosition(const ASSCameraFunction::SSCam* a_pCam, TINT a_iKey)
{
	return a_pCam->m_pKeyFrames.Get()[a_iKey].m_vPosition;
}

// Where the segment from a to b crosses the plane; false when it runs along it or stops short.
TBOOL IntersectSegment(const TPlane& a_rPlane, const TVector4& a_rvA, const TVector4& a_rvB, TVector4& a_rvOut)
{
	const TVector4& rvNormal = a_rPlane.AsVector4();
	const TVector4 vDir = a_rvB - a_rvA;
	const TFLOAT fAlong = rvNormal.DotProduct3(vDir);
	if (TMath::Abs(fAlong) < PARALLEL_LIMIT) return TFALSE;
	// Fraction of the way from a to b. With normal (1, 0, 0) and plane distance 5, a segment from
	// x = 3 to x = 11 gives (5 - 3) / 8 = 0.25. Flipping the plane's normal changes both signs and
	// leaves the result alone, so callers need not care which way it faces.
	const TFLOAT fT = (a_rPlane.GetD() - rvNormal.DotProduct3(a_rvA)) / fAlong;
	// Both ends count, so a cut exactly at a shared key belongs to both segments and the callers'
	// loops take the earlier one. Written as a negated range so that a NaN is rejected as well.
	if (!(fT >= 0.0f && fT <= 1.0f)) return TFALSE;
	a_rvOut.Set(a_rvA.x + vDir.x * fT, a_rvA.y + vDir.y * fT, a_rvA.z + vDir.z * fT, 1.0f);
	return TTRUE;
}

// a_fDistance is a true distance only when a_rvDir has unit length, so callers normalise first.
// The result is a point, with w set to 1.
TVector4 SSCameraFunctionSplinePointAlong(const TVector4& a_rvOrigin, const TVector4& a_rvDir, TFLOAT a_fDistance)
{
	return TVector4(a_rvOrigin.x + a_rvDir.x * a_fDistance, a_rvOrigin.y + a_rvDir.y * a_fDistance,
	                a_rvOrigin.z + a_rvDir.z * a_fDistance, 1.0f);
}

// Reads the count without a null test, so the set must be checked before this is called.
TBOOL IsKey(const ASSCameraFunction::SSCam* a_pCam, TINT a_iKey)
{
	return a_iKey >= 0 && a_iKey < a_pCam->m_iCount;
}

} // namespace

// Used where no curve point applies: a single key, a target beyond the chord's ends, or no cut
// found. It also overwrites the spline position, which the nearest follow reads on the next frame.
void ASSCameraFunction::OutputKey(const SSKeyFrame* a_pKey, TVector4& a_rvPosition, TQuaternion& a_rqRotation, TFLOAT& a_rfFOV)
{
	a_rvPosition = a_pKey->m_vPosition;
	a_rqRotation.Set(a_pKey->m_qRotation);
	a_rfFOV = a_pKey->m_fFOV;
}

TBOOL ASSCameraFunction::Follow(const SSCam* a_pCam, const TVector4& a_rvAxisStart, const TVector4& a_rvAxisEnd,
                                const TVector4& a_rvTarget, const TVector4& a_rvCamera, TVector4& a_rvSpline,
                                TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT a_fRadius, TFLOAT a_fMinOffset,
                                TFLOAT a_fOffsetAngle, TFLOAT a_fPlaneRadius, TINT a_iFlags)
{
	// The flags are tested in a fixed order and the first match wins: nearest, then plane, then
	// plane loop. With both plane flags set the spline is treated as open. With none set the
	// result is false and the outputs keep their values.
	if ((a_iFlags & ANedCameraFunction::RF_SPLINE_NEAREST) != 0)
		return FollowNearest(a_pCam, a_rvTarget, a_rvCamera, a_rvSpline, a_rqRotation, a_rfFOV, a_fRadius, a_fMinOffset,
		                     a_fOffsetAngle);
	if ((a_iFlags & ANedCameraFunction::RF_SPLINE_PLANE) != 0)
		return FollowPlane(a_pCam, a_rvAxisStart, a_rvAxisEnd, a_rvTarget, a_rvCamera, a_rvSpline, a_rqRotation, a_rfFOV,
		                   a_fPlaneRadius, TFALSE);
	if ((a_iFlags & ANedCameraFunction::RF_SPLINE_PLANE_LOOP) != 0)
		return FollowPlane(a_pCam, a_rvAxisStart, a_rvAxisEnd, a_rvTarget, a_rvCamera, a_rvSpline, a_rqRotation, a_rfFOV,
		                   a_fPlaneRadius, TTRUE);
	return TFALSE;
}

TBOOL ASSCameraFunction::FollowPlane(const SSCam* a_pCam, const TVector4& a_rvAxisStart, const TVector4& a_rvAxisEnd,
                                     const TVector4& a_rvTarget, const TVector4& a_rvCamera, TVector4& a_rvSpline,
                                     TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT a_fPlaneRadius, TBOOL a_bClosed)
{
	TASSERT_SITE(HasKeys(a_pCam), "a_pCam->m_iCount > 0", "TASSERT");
	if (!HasKeys(a_pCam)) return TFALSE;
	const SSKeyFrame* pKeys = a_pCam->m_pKeyFrames.Get();
	const TINT iLast = a_pCam->m_iCount - 1;
	if (iLast == 0) {
		OutputKey(&pKeys[0], a_rvSpline, a_rqRotation, a_rfFOV);
		return TTRUE;
	}

	TVector4 vDir = a_rvAxisEnd - a_rvAxisStart;
	vDir.Normalise();
	// The line is extended both ways from the axis start, so the authored end gives only its
	// direction. Distances below are measured from vLine0 and must be added back from vLine0.
	const TVector4 vLine0 = SSCameraFunctionSplinePointAlong(a_rvAxisStart, vDir, -AXIS_REACH);
	const TVector4 vLine1 = SSCameraFunctionSplinePointAlong(a_rvAxisStart, vDir, AXIS_REACH);

	// The plane holds the axis and the target, or the camera when the target is near the axis.
	TVector4 vInPlane = a_rvTarget;
	TVector4 vOnAxis = SSCameraFunctionSplinePointAlong(vLine0, vDir, TMath::DistanceAlongSegment(a_rvTarget, vLine0, vLine1));
	const TFLOAT fTargetDistanceSq = TVector4::DistanceSq(vOnAxis, a_rvTarget);
	// Close to the axis a small step by the target would swing the plane widely. With a plane
	// radius of 3, a target 1 from the axis and a camera 4 from it, 9 > 1 and 16 > 1, so the
	// camera defines the plane.
	if (a_fPlaneRadius * a_fPlaneRadius > fTargetDistanceSq) {
		const TVector4 vCameraOnAxis = SSCameraFunctionSplinePointAlong(vLine0, vDir, TMath::DistanceAlongSegment(a_rvCamera, vLine0, vLine1));
		if (TVector4::DistanceSq(vCameraOnAxis, a_rvCamera) > fTargetDistanceSq) {
			// The point and its projection must change together, because vSide below is their
			// difference.
			vInPlane = a_rvCamera;
			vOnAxis = vCameraOnAxis;
		}
	}
	TPlane oPlane;
	oPlane.Set(vLine0.AsVector3(), vLine1.AsVector3(), vInPlane.AsVector3());
	TVector4 vSide = vInPlane - vOnAxis;
	vSide.Normalise();

	TVector4 vHit;
	TINT iKeyA = -1;
	TINT iKeyB = -1;
	// Stops at the first segment cut on the wanted side, so key order decides when the plane cuts
	// the spline several times.
	for (TINT i = 0; i < iLast && iKeyA < 0; i++) {
		if (!IntersectSegment(oPlane, pKeys[i].m_vPosition, pKeys[i + 1].m_vPosition, vHit)) continue;
		TVector4 vOut = vHit - SSCameraFunctionSplinePointAlong(vLine0, vDir, TMath::DistanceAlongSegment(vHit, vLine0, vLine1));
		vOut.Normalise();
		// A cut on the far side of the axis is not the target's.
		if (vOut.DotProduct3(vSide) > 0.0f) {
			iKeyA = i;
			iKeyB = i + 1;
		}
	}
	// The closing segment is tried only after the ordinary ones. The pair 0 and iLast is how
	// InterpolateAlongSpline recognises it.
	if (iKeyA < 0 && a_bClosed && IntersectSegment(oPlane, pKeys[0].m_vPosition, pKeys[iLast].m_vPosition, vHit)) {
		iKeyA = 0;
		iKeyB = iLast;
	}
	if (iKeyA >= 0) {
		a_rvSpline = vHit;
		return InterpolateAlongSpline(a_pCam, a_rvSpline, a_rqRotation, a_rfFOV, iKeyA, iKeyB, a_bClosed);
	}
	// With no cut the camera rests on whichever end key is nearer the target, even if the plane
	// was laid through the camera. A tie goes to the last key.
	const TBOOL bLastNearer = TVector4::DistanceSq(pKeys[0].m_vPosition, a_rvTarget) >=
	                          TVector4::DistanceSq(pKeys[iLast].m_vPosition, a_rvTarget);
	OutputKey(&pKeys[bLastNearer ? iLast : 0], a_rvSpline, a_rqRotation, a_rfFOV);
	return TTRUE;
}

TBOOL ASSCameraFunction::FollowNearest(const SSCam* a_pCam, const TVector4& a_rvTarget, const TVector4&, TVector4& a_rvSpline,
                                       TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT a_fRadius, TFLOAT a_fMinOffset,
                                       TFLOAT a_fOffsetAngle)
{
	TASSERT_SITE(HasKeys(a_pCam), "a_pCam->m_iCount > 0", "TASSERT");
	TASSERT(a_fOffsetAngle >= 0.0f && a_fOffsetAngle < TMath::HALF_PI);
	if (!HasKeys(a_pCam)) return TFALSE;
	const SSKeyFrame* pKeys = a_pCam->m_pKeyFrames.Get();
	const TINT iLast = a_pCam->m_iCount - 1;
	const TVector4& rvFirst = pKeys[0].m_vPosition;
	// The straight line from first to last key serves as the measure of progress; the keys between
	// may wander off it.
	TVector4 vChord = pKeys[iLast].m_vPosition - rvFirst;
	const TFLOAT fLength = vChord.Magnitude();
	// A set whose first and last keys coincide has no chord direction, so it is held at key 0 like
	// a set with one key.
	if (iLast == 0 || fLength <= SMALLEST_CHORD) {
		OutputKey(&pKeys[0], a_rvSpline, a_rqRotation, a_rfFOV);
		return TTRUE;
	}
	vChord.Divide(fLength);

	const TFLOAT fAlong = (a_rvTarget - rvFirst).DotProduct3(vChord);
	// Beyond either end of the chord the camera sits on that end key, and the window below plays
	// no part.
	if (fAlong <= 0.0f || fAlong >= fLength) {
		OutputKey(&pKeys[fAlong <= 0.0f ? 0 : iLast], a_rvSpline, a_rqRotation, a_rfFOV);
		return TTRUE;
	}
	TVector4 vCross = SSCameraFunctionSplinePointAlong(rvFirst, vChord, fAlong);
	const TFLOAT fAway = TVector4::Distance(vCross, a_rvTarget);

	// The window keeps the camera off the target along the chord.
	TFLOAT fWindow = 0.0f;
	// Half the chord length inside a sphere of a_fRadius around the target. Radius 5 with the
	// target 3 off the chord gives sqrt(25 - 9) = 4. The window ends up as the largest of this,
	// the minimum offset and the angle offset.
	if (a_fRadius > fAway) fWindow = TMath::Sqrt(a_fRadius * a_fRadius - fAway * fAway);
	if (a_fMinOffset > fWindow) fWindow = a_fMinOffset;
	// At 45 degrees the offset equals the target's distance from the chord. The angle must stay
	// below a right angle, where the tangent has no bound.
	const TFLOAT fAngleOffset = TMath::Tan(a_fOffsetAngle) * fAway;
	if (fAngleOffset > fWindow) fWindow = fAngleOffset;
	if (fWindow > 0.0f) {
		// With the target 10 along a chord of 20 and a window of 4, the candidates lie at 6 and
		// 14. Clamping keeps both on the chord, so near an end the gap to the target can be
		// smaller than the window.
		TFLOAT fLow = fAlong - fWindow;
		TFLOAT fHigh = fAlong + fWindow;
		TMath::Clamp(fLow, 0.0f, fLength);
		TMath::Clamp(fHigh, 0.0f, fLength);
		const TVector4 vLow = SSCameraFunctionSplinePointAlong(rvFirst, vChord, fLow);
		const TVector4 vHigh = SSCameraFunctionSplinePointAlong(rvFirst, vChord, fHigh);
		// The end nearer last frame's spline position; equal distances take the far end.
		vCross = TVector4::DistanceSq(vHigh, a_rvSpline) > TVector4::DistanceSq(vLow, a_rvSpline) ? vLow : vHigh;
	}

	// The plane stands square to the chord through vCross. As vChord has unit length, the dot
	// product is the plane's distance.
	const TPlane oPlane(vChord.x, vChord.y, vChord.z, vCross.DotProduct3(vChord));
	TVector4 vHit;
	TBOOL bHasIntersected = TFALSE;
	TINT iKey = 0;
	// iKey still advances after the hit, so the segment cut is iKey - 1 to iKey: a hit between
	// keys 2 and 3 leaves iKey at 3.
	for (; iKey < iLast && !bHasIntersected; iKey++)
		bHasIntersected = IntersectSegment(oPlane, pKeys[iKey].m_vPosition, pKeys[iKey + 1].m_vPosition, vHit);
	TASSERT(bHasIntersected);
	if (bHasIntersected) {
		a_rvSpline = vHit;
		return InterpolateAlongSpline(a_pCam, a_rvSpline, a_rqRotation, a_rfFOV, iKey - 1, iKey, TFALSE);
	}
	const TBOOL bFirstNearer = TVector4::DistanceSq(pKeys[iLast].m_vPosition, a_rvTarget) >
	                           TVector4::DistanceSq(rvFirst, a_rvTarget);
	OutputKey(&pKeys[bFirstNearer ? 0 : iLast], a_rvSpline, a_rqRotation, a_rfFOV);
	return TTRUE;
}

// a_rvSpline must still hold the chord point on entry, as the fraction is measured from it before
// CatmullRom overwrites it. The two keys may come in either order.
TBOOL ASSCameraFunction::InterpolateAlongSpline(const SSCam* a_pCam, TVector4& a_rvSpline, TQuaternion& a_rqRotation,
                                                TFLOAT& a_rfFOV, TINT a_iKeyA, TINT a_iKeyB, TBOOL a_bClosed)
{
	TASSERT_SITE(HasKeys(a_pCam), "a_pCam->m_iCount > 0", "TASSERT");
	if (!HasKeys(a_pCam) || !IsKey(a_pCam, a_iKeyA) || !IsKey(a_pCam, a_iKeyB)) return TFALSE;
	const SSKeyFrame* pKeys = a_pCam->m_pKeyFrames.Get();
	const TINT iCount = a_pCam->m_iCount;
	TINT iFrame1 = TMath::Min(a_iKeyA, a_iKeyB);
	TINT iFrame2 = TMath::Max(a_iKeyA, a_iKeyB);
	TINT iPrev, iAfter;
	if (a_bClosed) {
		// The closing segment runs from the last key to key 0.
		if (iFrame1 == 0 && iFrame2 == iCount - 1) {
			// Of 5 keys, the pair 0 and 4 becomes a run from 4 to 0, with 3 before it and 1 after
			// it.
			iFrame1 = iCount - 1;
			iFrame2 = 0;
		}
		iPrev = iFrame1 - 1 < 0 ? iCount - 1 : iFrame1 - 1;
		iAfter = iFrame2 + 1 >= iCount ? 0 : iFrame2 + 1;
	} else {
		TASSERT((iFrame2 - iFrame1) == 1);
		// An open spline repeats its end key as the missing neighbour: for keys 0 and 1 of 5,
		// iPrev is 0 and iAfter is 2.
		iPrev = TMath::Max(iFrame1 - 1, 0);
		iAfter = TMath::Min(iFrame2 + 1, iCount - 1);
	}

	const TFLOAT fDist1 = TVector4::Distance(a_rvSpline, pKeys[iFrame1].m_vPosition);
	const TFLOAT fDist2 = TVector4::Distance(pKeys[iFrame2].m_vPosition, pKeys[iFrame1].m_vPosition);
	TASSERT(fDist1 <= fDist2);
	// Two keys at the same position give no fraction, so the second key is used. Otherwise a point
	// 2.5 along a chord of 10 gives 0.25.
	TFLOAT fT = 1.0f;
	if (fDist2 > 0.0f) {
		fT = fDist1 / fDist2;
		TMath::Clamp(fT, 0.0f, 1.0f);
	}
	CatmullRom(a_rvSpline, pKeys[iPrev].m_vPosition, pKeys[iFrame1].m_vPosition, pKeys[iFrame2].m_vPosition,
	           pKeys[iAfter].m_vPosition, fT);
	// Must follow the CatmullRom call and share its keys and fraction, since it takes directions
	// relative to the finished curve point.
	OrientationAlongSpline(a_pCam, a_rvSpline, a_rqRotation, fT, iPrev, iFrame1, iFrame2, iAfter);
	a_rfFOV = TMath::Lerp(pKeys[iFrame1].m_fFOV, pKeys[iFrame2].m_fFOV, fT);
	return TTRUE;
}

// Blends directions by running points offset from each key along the same curve as the position.
// At fraction 0 the curve passes through key a_i1, so the result is that key's own up and look
// axes.
void ASSCameraFunction::OrientationAlongSpline(const SSCam* a_pCam, const TVector4& a_rvSpline, TQuaternion& a_rqRotation,
                                               TFLOAT a_fT, TINT a_i0, TINT a_i1, TINT a_i2, TINT a_i3)
{
	const TINT aiKeys[4] = {a_i0, a_i1, a_i2, a_i3};
	TVector4 avUpPoints[4], avLookPoints[4];
	for (TINT i = 0; i < 4; i++) {
		TASSERT(a_pCam != TNULL && IsKey(a_pCam, aiKeys[i]));
		if (a_pCam == TNULL || !IsKey(a_pCam, aiKeys[i])) return;
		const SSKeyFrame& rKey = a_pCam->m_pKeyFrames.Get()[aiKeys[i]];
		TMatrix44 oMatrix;
		oMatrix.SetFromQuaternion(rKey.m_qRotation);
		const TVector4& rvUpDir = oMatrix.AsBasisVector4(1);
		const TVector4& rvLookDir = oMatrix.AsBasisVector4(2);
		TASSERT(rvUpDir.IsNormalised(0.05f));
		TASSERT(rvLookDir.IsNormalised(0.05f));
		avUpPoints[i] = SSCameraFunctionSplinePointAlong(KeyPosition(a_pCam, aiKeys[i]), rvUpDir, UP_POINT_DISTANCE);
		avLookPoints[i] = SSCameraFunctionSplinePointAlong(KeyPosition(a_pCam, aiKeys[i]), rvLookDir, LOOK_POINT_DISTANCE);
	}
	TVector4 vUp, vLook, vRight;
	CatmullRom(vUp, avUpPoints[0], avUpPoints[1], avUpPoints[2], avUpPoints[3], a_fT);
	CatmullRom(vLook, avLookPoints[0], avLookPoints[1], avLookPoints[2], avLookPoints[3], a_fT);
	// The curve weights its four points alike in each call, so subtracting the spline point leaves
	// the blend of the four offsets alone.
	vUp -= a_rvSpline;
	vUp.Normalise();
	vLook -= a_rvSpline;
	vLook.Normalise();
	// The up direction stays exact; the look direction is made perpendicular to it.
	vRight.CrossProduct(vUp, vLook);
	vRight.Normalise();
	vLook.CrossProduct(vRight, vUp);
	vLook.Normalise();
	// The rows are right, up and look, matching rows 1 and 2 read from the keys above.
	const TMatrix44 oRotation(vRight.x, vRight.y, vRight.z, 0.0f, vUp.x, vUp.y, vUp.z, 0.0f, vLook.x, vLook.y, vLook.z, 0.0f,
	                          0.0f, 0.0f, 0.0f, 1.0f);
	TMatrix44::ToQuaternion(a_rqRotation, oRotation);
}
