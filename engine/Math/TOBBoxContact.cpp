/*
 * Builds contacts between a box and a sphere, capsule or second box, and finds when a moving box
 * first meets a triangle. OBBContact looks for the axis of least overlap among fifteen candidates
 * and hands it to FaceContact, which clips one face against another, or to EdgeContact, which
 * joins two edges. CapsuleContact reduces its shapes to two spheres. SweepTriangle narrows one
 * time interval axis by axis through SweepInterval, and TrianglePenetration reuses it by lifting
 * the box and sweeping it back. Box axes must be unit and perpendicular; a contact's or sweep's
 * outputs mean something only when a hit is returned.
 */
#include "engine/Core/TDebug.h"
#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TOBBox.h"

#include <cfloat>

namespace Varen {

using namespace TGeometryOps;

namespace {

// Least separation found so far by OBBContact and the axis that gave it: codes 1-3 are a's
// face axes, 4-6 b's, 7-15 the cross axes a.axis(i) x b.axis(j) as 7 + 3i + j.
struct TBoxSeparation
{
	// Zero or negative once an axis is recorded, as a positive separation ends the search; the
	// value closest to 0 is the shallowest overlap.
	TFLOAT m_fSeparation = -FLT_MAX;
	// 0 means that no axis has been recorded.
	TINT m_iCode = 0;
	TVector4 m_vNormal;
};

TFLOAT OBBoxContactExtent(const TOBBox& a_rBox, TINT a_iAxis) { return Component(a_rBox.GetHalfExtents(), a_iAxis); }

// False when the face axis separates the boxes.
TBOOL TryFaceAxis(TFLOAT a_fProjected, TFLOAT a_fReach, const TVector4& a_rvAxis, TINT a_iCode, TBoxSeparation& a_rBest)
{
	// With two boxes of extent 1 whose centres are 1.5 apart along the axis, this gives 1.5 - 2 =
	// -0.5, an overlap of 0.5. Boxes that just touch give 0 and stay in the search.
	TFLOAT fSeparation = TMath::Abs(a_fProjected) - a_fReach;
	if (fSeparation > 0.0f) return TFALSE;
	// The strict comparison lets the earlier axis win a tie, so a's faces come before b's.
	if (fSeparation > a_rBest.m_fSeparation)
	{
		a_rBest.m_fSeparation = fSeparation;
		a_rBest.m_iCode = a_iCode;
		// The normal is turned to follow the centre offset, from a to b.
		a_rBest.m_vNormal = (a_fProjected < 0.0f) ? Negated(a_rvAxis) : a_rvAxis;
	}
	return TTRUE;
}

// Face contact: the incident box's face most opposed to the normal, clipped to the
// reference face; the deepest clipped point is the contact.
TBOOL FaceContact(const TOBBox& a_rReference, const TOBBox& a_rIncident, TINT a_iFace, const TVector4& a_rvNormal2,
                  TFLOAT a_fNormalSign, TContact& a_rContact)
{
	// a_rvNormal2 must point from the reference box to the incident one. The incident axis most
	// nearly parallel to it, in either direction, picks the face.
	TFLOAT afAlong[3];
	for (TINT i = 0; i < 3; ++i) afAlong[i] = Dot(a_rvNormal2, a_rIncident.GetAxis(i));
	TFLOAT fX = TMath::Abs(afAlong[0]), fY = TMath::Abs(afAlong[1]), fZ = TMath::Abs(afAlong[2]);
	TINT iLargest = (fY > fX) ? ((fY > fZ) ? 1 : 2) : ((fX > fZ) ? 0 : 2);
	TINT iA1, iA2;
	OtherAxes(iLargest, iA1, iA2);

	const TVector4 vRelative = a_rIncident.GetCentre() - a_rReference.GetCentre();
	// If the axis runs against the normal, its plus face looks back at the reference box;
	// otherwise its minus face does.
	const TFLOAT fToFace = (afAlong[iLargest] < 0.0f) ? OBBoxContactExtent(a_rIncident, iLargest) : -OBBoxContactExtent(a_rIncident, iLargest);
	const TVector4 vFaceCentre = AddScaled(vRelative, a_rIncident.GetAxis(iLargest), fToFace);

	TINT iCode1, iCode2;
	OtherAxes(a_iFace, iCode1, iCode2);
	const TVector4& rvRef1 = a_rReference.GetAxis(iCode1);
	const TVector4& rvRef2 = a_rReference.GetAxis(iCode2);
	// From here the work is in 2D, on the reference face's two axes and relative to the reference
	// centre. fM holds the incident face's axes in those coordinates.
	const TFLOAT fC1 = Dot(rvRef1, vFaceCentre), fC2 = Dot(rvRef2, vFaceCentre);
	TFLOAT fM11 = Dot(rvRef1, a_rIncident.GetAxis(iA1)), fM12 = Dot(rvRef1, a_rIncident.GetAxis(iA2));
	TFLOAT fM21 = Dot(rvRef2, a_rIncident.GetAxis(iA1)), fM22 = Dot(rvRef2, a_rIncident.GetAxis(iA2));
	const TFLOAT fK1 = fM11 * OBBoxContactExtent(a_rIncident, iA1), fK2 = fM21 * OBBoxContactExtent(a_rIncident, iA1);
	const TFLOAT fK3 = fM12 * OBBoxContactExtent(a_rIncident, iA2), fK4 = fM22 * OBBoxContactExtent(a_rIncident, iA2);
	// The corners go round the outline (--, -+, ++, +-), because ClipQuadToRect joins each to the
	// next.
	const TFLOAT afQuad[8] = { fC1 - fK1 - fK3, fC2 - fK2 - fK4, fC1 - fK1 + fK3, fC2 - fK2 + fK4,
		                       fC1 + fK1 + fK3, fC2 + fK2 + fK4, fC1 + fK1 - fK3, fC2 + fK2 - fK4 };
	const TFLOAT afRect[2] = { OBBoxContactExtent(a_rReference, iCode1), OBBoxContactExtent(a_rReference, iCode2) };
	TFLOAT afClipped[16];
	TINT iCount = TOBBox::ClipQuadToRect(afRect, afQuad, afClipped);
	if (iCount < 1) return TFALSE;

	// Back from the reference face's frame onto the incident face.
	const TFLOAT fInverse = 1.0f / (fM11 * fM22 - fM12 * fM21);
	fM11 *= fInverse;
	fM12 *= fInverse;
	fM21 *= fInverse;
	fM22 *= fInverse;
	TBOOL bFound = TFALSE;
	TFLOAT fDeepest = 0.0f;
	TVector4 vDeepest = vFaceCentre;
	for (TINT i = 0; i < iCount; ++i)
	{
		// Solves (fU, fV) = fS1 * column 1 + fS2 * column 2 for the position on the incident face,
		// which restores the height lost by projecting onto the reference face.
		const TFLOAT fU = afClipped[2 * i] - fC1, fV = afClipped[2 * i + 1] - fC2;
		const TFLOAT fS1 = fM22 * fU - fM12 * fV;
		const TFLOAT fS2 = -fM21 * fU + fM11 * fV;
		TVector4 vPoint = AddScaled(AddScaled(vFaceCentre, a_rIncident.GetAxis(iA1), fS1), a_rIncident.GetAxis(iA2), fS2);
		TFLOAT fDepth = OBBoxContactExtent(a_rReference, a_iFace) - Dot(a_rvNormal2, vPoint);
		// Points in front of the reference face do not touch it. Of equally deep points the first
		// is kept.
		if (fDepth < 0.0f || (bFound && !(fDepth > fDeepest))) continue;
		bFound = TTRUE;
		fDeepest = fDepth;
		vDeepest = vPoint;
	}
	if (!bFound) return TFALSE;
	a_rContact.m_vPoint = WithW(vDeepest + a_rReference.GetCentre(), 1.0f);
	// The sign undoes the reversal made when b is the reference, so the result points from a to b
	// either way. It is stored with w = 1, so a full TransformVector would add the translation to
	// it.
	a_rContact.m_vNormal = WithW(Scale(a_rvNormal2, a_fNormalSign), 1.0f);
	a_rContact.m_fDepth = fDeepest;
	return TTRUE;
}

// Edge contact: midway between the closest points of the two edges nearest each other.
void EdgeContact(const TOBBox& a_rA, const TOBBox& a_rB, TINT a_iCode, const TVector4& a_rvNormal, TFLOAT a_fDepth,
                 TContact& a_rContact)
{
	TVector4 vPA = a_rA.GetCentre();
	TVector4 vPB = a_rB.GetCentre();
	for (TINT i = 0; i < 3; ++i)
	{
		// Starts from a's corner furthest along the normal and b's corner furthest against it.
		// Along the edge's own axis the dot product is about 0 and either end will do, since both
		// ends lie on the same line.
		vPA = AddScaled(vPA, a_rA.GetAxis(i), Dot(a_rvNormal, a_rA.GetAxis(i)) > 0.0f ? OBBoxContactExtent(a_rA, i) : -OBBoxContactExtent(a_rA, i));
		vPB = AddScaled(vPB, a_rB.GetAxis(i), Dot(a_rvNormal, a_rB.GetAxis(i)) > 0.0f ? -OBBoxContactExtent(a_rB, i) : OBBoxContactExtent(a_rB, i));
	}
	// Reverses the code 7 + 3i + j: code 12 gives 5 / 3 = 1 and 5 % 3 = 2, so a's axis 1 and b's
	// axis 2.
	const TVector4& rvUA = a_rA.GetAxis((a_iCode - 7) / 3);
	const TVector4& rvUB = a_rB.GetAxis((a_iCode - 7) % 3);
	TFLOAT fAlpha, fBeta;
	TOBBox::LineClosestApproach(vPA, rvUA, vPB, rvUB, fAlpha, fBeta);
	const TVector4 vSum = AddScaled(vPA, rvUA, fAlpha) + AddScaled(vPB, rvUB, fBeta);
	a_rContact.m_vPoint = WithW(Scale(vSum, 0.5f), 1.0f);
	a_rContact.m_vNormal = WithW(a_rvNormal, 1.0f);
	a_rContact.m_fDepth = a_fDepth;
}

} // namespace

// Tests six face axes, then nine edge axes, and returns false at the first that separates. The
// axis with the shallowest overlap decides between face and edge contact, with a preference for
// faces.
TBOOL TOBBox::OBBContact(const TOBBox& a_rA, const TOBBox& a_rB, TContact& a_rContact)
{
	const TVector4 vT = a_rB.GetCentre() - a_rA.GetCentre();
	TFLOAT afLocalT[3], aafR[3][3], aafQ[3][3];
	for (TINT i = 0; i < 3; ++i)
	{
		afLocalT[i] = Dot(a_rA.GetAxis(i), vT);
		for (TINT j = 0; j < 3; ++j)
		{
			aafR[i][j] = Dot(a_rA.GetAxis(i), a_rB.GetAxis(j));
			aafQ[i][j] = TMath::Abs(aafR[i][j]);
		}
	}
	TBoxSeparation oBest;
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fReach = OBBoxContactExtent(a_rA, i);
		for (TINT j = 0; j < 3; ++j) fReach += OBBoxContactExtent(a_rB, j) * aafQ[i][j];
		if (!TryFaceAxis(afLocalT[i], fReach, a_rA.GetAxis(i), 1 + i, oBest)) return TFALSE;
	}
	for (TINT j = 0; j < 3; ++j)
	{
		TFLOAT fReach = OBBoxContactExtent(a_rB, j);
		for (TINT i = 0; i < 3; ++i) fReach += OBBoxContactExtent(a_rA, i) * aafQ[i][j];
		if (!TryFaceAxis(Dot(vT, a_rB.GetAxis(j)), fReach, a_rB.GetAxis(j), 4 + j, oBest)) return TFALSE;
	}
	for (TINT i = 0; i < 3; ++i)
	{
		TINT iI1, iI2;
		OtherAxes(i, iI1, iI2);
		for (TINT j = 0; j < 3; ++j)
		{
			TINT iJ1, iJ2;
			OtherAxes(j, iJ1, iJ2);
			// a.axis(i) x b.axis(j) in a's frame: (e_i x column j of R).
			TVector4 vLocal(0.0f, 0.0f, 0.0f, 0.0f);
			// Column j of R is b's axis j expressed in a's frame.
			const TVector4 vColumn(aafR[0][j], aafR[1][j], aafR[2][j], 0.0f);
			Component(vLocal, i) = 1.0f;
			vLocal = Cross(vLocal, vColumn);
			const TFLOAT fProjected = Dot(vLocal, TVector4(afLocalT[0], afLocalT[1], afLocalT[2], 0.0f));
			const TFLOAT fReach = OBBoxContactExtent(a_rA, iI1) * aafQ[iI2][j] + OBBoxContactExtent(a_rA, iI2) * aafQ[iI1][j] +
			                      OBBoxContactExtent(a_rB, iJ1) * aafQ[i][iJ2] + OBBoxContactExtent(a_rB, iJ2) * aafQ[i][iJ1];
			TFLOAT fSeparation = TMath::Abs(fProjected) - fReach;
			// The sign does not depend on the axis length, so separation can be decided before
			// normalising, even for a very short axis.
			if (fSeparation > 0.0f) return TFALSE;
			const TFLOAT fLength = vLocal.Magnitude();
			// Parallel edges give a zero cross product, which has no direction to offer.
			if (!(fLength > 0.0f)) continue;
			// Only a true distance can be compared with the face axes. Against a best of -0.20, an
			// edge at -0.19 gives -0.1995 and wins, while one at -0.195 gives -0.20475 and loses.
			fSeparation /= fLength;
			// Edge axes must beat the faces clearly, so that near-parallel edges do not win.
			if (oBest.m_fSeparation < 1.05f * fSeparation)
			{
				TVector4 vWorld(0.0f, 0.0f, 0.0f, 0.0f);
				for (TINT k = 0; k < 3; ++k) vWorld = AddScaled(vWorld, a_rA.GetAxis(k), Component(vLocal, k) / fLength);
				oBest.m_fSeparation = fSeparation;
				oBest.m_iCode = 7 + 3 * i + j;
				oBest.m_vNormal = (fProjected < 0.0f) ? Negated(vWorld) : vWorld;
			}
		}
	}
	// Reached with no axis recorded when, for example, NaN input makes the comparisons fail.
	if (oBest.m_iCode == 0) return TFALSE;
	if (oBest.m_iCode >= 7)
	{
		EdgeContact(a_rA, a_rB, oBest.m_iCode, oBest.m_vNormal, -oBest.m_fSeparation, a_rContact);
		return TTRUE;
	}
	if (oBest.m_iCode <= 3) return FaceContact(a_rA, a_rB, oBest.m_iCode - 1, oBest.m_vNormal, 1.0f, a_rContact);
	// With b as reference the normal must start from b, so it is negated here and the sign of -1
	// turns it back in the result.
	return FaceContact(a_rB, a_rA, oBest.m_iCode - 4, Negated(oBest.m_vNormal), -1.0f, a_rContact);
}

// Handles two cases: a centre outside the box is measured to its clamped point, a centre inside is
// pushed out through the nearest face.
TBOOL TOBBox::SphereContact(const TOBBox& a_rBox, const TSphere& a_rSphere, TContact& a_rContact)
{
	TVector4 vCentre(a_rSphere.GetOrigin(), 1.0f);
	TVector4 vOffset = vCentre - a_rBox.GetCentre();
	TFLOAT afLocal[3];
	TBOOL bClamped = TFALSE;
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fExtent = Component(a_rBox.GetHalfExtents(), i);
		afLocal[i] = Dot(vOffset, a_rBox.GetAxis(i));
		if (afLocal[i] < -fExtent || afLocal[i] > fExtent)
		{
			TMath::Clamp(afLocal[i], -fExtent, fExtent);
			bClamped = TTRUE;
		}
	}
	if (!bClamped)
	{
		// No clamping means the closest point is the centre itself and gives no direction, so the
		// face with the least distance left is used. Ties keep the lower axis.
		TINT iAxis = 0;
		TFLOAT fLeast = a_rBox.GetHalfExtents().x - TMath::Abs(afLocal[0]);
		for (TINT i = 1; i < 3; ++i)
		{
			TFLOAT fPenetration = Component(a_rBox.GetHalfExtents(), i) - TMath::Abs(afLocal[i]);
			if (fPenetration < fLeast)
			{
				fLeast = fPenetration;
				iAxis = i;
			}
		}
		a_rContact.m_vPoint = vCentre;
		a_rContact.m_vNormal = WithW(Scale(a_rBox.GetAxis(iAxis), afLocal[iAxis] > 0.0f ? 1.0f : -1.0f), 1.0f);
		// The depth is the way the whole sphere must travel to leave. With extents (1, 2, 3), a
		// centre at (0.5, 0, 0) and radius 0.25, it is 0.5 + 0.25 = 0.75 along axis 0.
		a_rContact.m_fDepth = fLeast + a_rSphere.GetRadius();
		return TTRUE;
	}
	TVector4 vClosest = a_rBox.GetCentre();
	for (TINT i = 0; i < 3; ++i) vClosest = AddScaled(vClosest, a_rBox.GetAxis(i), afLocal[i]);
	TVector4 vDelta = vCentre - vClosest;
	TFLOAT fDepth = a_rSphere.GetRadius() - vDelta.Magnitude();
	// A sphere that only touches still gives a contact, of depth 0.
	if (fDepth < 0.0f) return TFALSE;
	a_rContact.m_vPoint = vClosest;
	a_rContact.m_vNormal = WithW(Normalised(vDelta), 1.0f);
	a_rContact.m_fDepth = fDepth;
	return TTRUE;
}

TBOOL TOBBox::SphereSphereContact(const TVector4& a_rvA, const TVector4& a_rvB, TContact& a_rContact)
{
	TVector4 vDelta = WithW(a_rvA - a_rvB, 1.0f);
	TFLOAT fLength = vDelta.Magnitude();
	TFLOAT fReach = a_rvA.w + a_rvB.w;
	if (fLength > fReach) return TFALSE;
	if (fLength > 0.0f)
	{
		a_rContact.m_vNormal = WithW(Scale(vDelta, 1.0f / fLength), 1.0f);
		// Midway between the two surfaces on the line of centres. With a at x = 3, b at 0 and both
		// radii 2, the normal is +x, the offset (2 - 2 - 3) / 2 = -1.5 and the point x = 1.5, the
		// middle of the overlap from 1 to 2.
		a_rContact.m_vPoint = WithW(AddScaled(a_rvA, a_rContact.m_vNormal, (a_rvB.w - a_rvA.w - fLength) / 2.0f), 1.0f);
		a_rContact.m_fDepth = fReach - fLength;
		return TTRUE;
	}
	// Coincident centres give no direction and would divide by zero, so +y stands in and the depth
	// is the sum of the radii.
	a_rContact.m_vNormal.Set(0.0f, 1.0f, 0.0f, 1.0f);
	a_rContact.m_vPoint = WithW(a_rvA, 1.0f);
	a_rContact.m_fDepth = fReach;
	return TTRUE;
}

TBOOL TOBBox::CapsuleContact(const TOBBox& a_rBox, const TCapsule& a_rCapsule, TContact& a_rContact)
{
	TVector4 vSegmentPoint, vBoxPoint;
	ClosestPointsToSegment(AddScaled(a_rCapsule.m_vCentre, a_rCapsule.m_vAxis, a_rCapsule.m_fLength / 2.0f),
	                       AddScaled(a_rCapsule.m_vCentre, a_rCapsule.m_vAxis, -a_rCapsule.m_fLength / 2.0f), a_rBox,
	                       vSegmentPoint, vBoxPoint);
	// SphereSphereContact's normal runs from its second sphere to its first, so the box point goes
	// second to make it point from the box to the capsule.
	return SphereSphereContact(WithW(vSegmentPoint, a_rCapsule.m_fRadius), WithW(vBoxPoint, 0.0f), a_rContact);
}

// The axis need not be of unit length: the interval scales with it, and so does the speed, so the
// times in SweepInterval stay the same.
void TOBBox::ProjectOnAxis(const TVector4& a_rvAxis, const TOBBox& a_rBox, TFLOAT& a_rfMin, TFLOAT& a_rfMax)
{
	TFLOAT fCentre = Dot(a_rvAxis, a_rBox.GetCentre());
	TFLOAT fRadius = 0.0f;
	for (TINT i = 0; i < 3; ++i)
		fRadius += Component(a_rBox.GetHalfExtents(), i) * TMath::Abs(Dot(a_rvAxis, a_rBox.GetAxis(i)));
	a_rfMin = fCentre - fRadius;
	a_rfMax = fCentre + fRadius;
}

void TOBBox::ProjectTriangle(const TVector4& a_rvAxis, const TTriangle& a_rTriangle, TFLOAT& a_rfMin, TFLOAT& a_rfMax)
{
	TFLOAT fA = Dot(a_rvAxis, a_rTriangle.m_vA);
	TFLOAT fB = Dot(a_rvAxis, a_rTriangle.m_vB);
	TFLOAT fC = Dot(a_rvAxis, a_rTriangle.m_vC);
	a_rfMin = TMath::Min(TMath::Min(fA, fB), fC);
	a_rfMax = TMath::Max(TMath::Max(fA, fB), fC);
}

// a_fSpeed is the box's speed along the axis, with the triangle at rest. a_rfFirst only grows and
// a_rfLast only shrinks, so the caller seeds them with -FLT_MAX and FLT_MAX and carries them from
// axis to axis. For a box [0, 1], a triangle [3, 4] and speed 4, contact lasts from (3 - 1) / 4 =
// 0.5 to (4 - 0) / 4 = 1.
TBOOL TOBBox::SweepInterval(TFLOAT a_fSpeed, TFLOAT a_fTriMin, TFLOAT a_fTriMax, TFLOAT a_fBoxMin, TFLOAT a_fBoxMax,
                            TFLOAT& a_rfFirst, TFLOAT& a_rfLast)
{
	TFLOAT fCandidate;
	if (a_fTriMin > a_fBoxMax)
	{
		// Apart and not approaching: they never meet on this axis, and the interval is left as it
		// was.
		if (a_fSpeed <= 0.0f) return TTRUE;
		a_rfFirst = TMath::Max(a_rfFirst, (a_fTriMin - a_fBoxMax) / a_fSpeed);
		fCandidate = (a_fTriMax - a_fBoxMin) / a_fSpeed;
	}
	else if (a_fTriMax < a_fBoxMin)
	{
		if (a_fSpeed >= 0.0f) return TTRUE;
		a_rfFirst = TMath::Max(a_rfFirst, (a_fTriMax - a_fBoxMin) / a_fSpeed);
		fCandidate = (a_fTriMin - a_fBoxMax) / a_fSpeed;
	}
	else if (a_fSpeed == 0.0f)
		return TFALSE;
	else if (a_fSpeed > 0.0f)
	{
		// Already overlapping: the entry time is zero or negative, and the exit time is what
		// limits the interval.
		a_rfFirst = TMath::Max(a_rfFirst, (a_fTriMin - a_fBoxMax) / a_fSpeed);
		fCandidate = (a_fTriMax - a_fBoxMin) / a_fSpeed;
	}
	else
	{
		a_rfFirst = TMath::Max(a_rfFirst, (a_fTriMax - a_fBoxMin) / a_fSpeed);
		fCandidate = (a_fTriMin - a_fBoxMax) / a_fSpeed;
	}
	a_rfLast = TMath::Min(a_rfLast, fCandidate);
	// If one axis is left before another is entered, there is no moment at which all overlap.
	return a_rfLast < a_rfFirst;
}

// Finds the point of a bounded edge nearest an unbounded line. Crossing with the line's direction
// removes movement along it, leaving |vW + s * vU| to minimise. For the edge (0, 0, 0) to (4, 0,
// 0) and a line along z through (1, 5, 0), s = 4 / 16 = 0.25, the point (1, 0, 0).
TVector4 TOBBox::ClosestPointOnEdge(const TVector4& a_rvEdgeStart, const TVector4& a_rvEdge,
                                    const TVector4& a_rvLinePoint, const TVector4& a_rvLineDir)
{
	TVector4 vW = Cross(a_rvEdgeStart - a_rvLinePoint, a_rvLineDir);
	TVector4 vU = Cross(a_rvEdge, a_rvLineDir);
	TFLOAT fUU = vU.MagnitudeSq();
	// Edge and line are close to parallel, or the edge is very short, so s is ill defined and the
	// start is returned.
	if (fUU < 1e-6f) return a_rvEdgeStart;
	TFLOAT fS = -Dot(vW, vU) / fUU;
	if (fS < 0.0f) return a_rvEdgeStart;
	if (fS > 1.0f) return a_rvEdgeStart + a_rvEdge;
	return AddScaled(a_rvEdgeStart, a_rvEdge, fS);
}

// Both directions must be unit vectors, since the denominator is 1 - cos^2 of their angle. The
// parameters are not limited to the length of an edge. For lines along x from the origin and along
// y through (3, 2, 1), they are 3 and -2.
void TOBBox::LineClosestApproach(const TVector4& a_rvPA, const TVector4& a_rvUA, const TVector4& a_rvPB,
                                 const TVector4& a_rvUB, TFLOAT& a_rfAlpha, TFLOAT& a_rfBeta)
{
	TVector4 vP = a_rvPB - a_rvPA;
	TFLOAT fK = Dot(a_rvUA, a_rvUB);
	TFLOAT fQ1 = Dot(a_rvUA, vP);
	TFLOAT fQ2 = -Dot(a_rvUB, vP);
	TFLOAT fDenominator = 1.0f - fK * fK;
	// Lines within about 0.6 degrees of parallel keep their starting points.
	if (fDenominator <= 0.0001f)
	{
		a_rfAlpha = a_rfBeta = 0.0f;
		return;
	}
	a_rfAlpha = (fQ1 + fK * fQ2) / fDenominator;
	a_rfBeta = (fK * fQ1 + fQ2) / fDenominator;
}

// Clips against one side of the rectangle at a time, each pass reading the corners left by the
// previous one. The input is copied first, so it may overlap the output.
TINT TOBBox::ClipQuadToRect(const TFLOAT a_afHalf[2], const TFLOAT a_afIn[8], TFLOAT a_afOut[16])
{
	TFLOAT afBuffer[16];
	TFLOAT* pfSource = afBuffer;
	TFLOAT* pfTarget = a_afOut;
	for (TINT i = 0; i < 8; ++i) pfSource[i] = a_afIn[i];
	TINT iCount = 4;
	for (TINT iDir = 0; iDir < 2; ++iDir)
	{
		for (TFLOAT fSign = -1.0f; fSign <= 1.0f; fSign += 2.0f)
		{
			TINT iOut = 0;
			for (TINT i = 0; i < iCount && iOut < 8; ++i)
			{
				const TFLOAT* pfP = pfSource + 2 * i;
				const TFLOAT* pfNext = pfSource + 2 * ((i + 1) % iCount);
				// A corner exactly on the side counts as outside; the crossing computed on an edge
				// from inside puts it back.
				TBOOL bInside = fSign * pfP[iDir] < a_afHalf[iDir];
				if (bInside)
				{
					pfTarget[2 * iOut] = pfP[0];
					pfTarget[2 * iOut + 1] = pfP[1];
					if (++iOut == 8) break;
				}
				TBOOL bNextInside = fSign * pfNext[iDir] < a_afHalf[iDir];
				// The two corners lie on different sides, so their coordinates differ and the
				// division below cannot be by zero. For |x| <= 1, the edge from (0, 0) to (2, 1)
				// is cut at y = 1 / 2 * 1 = 0.5.
				if (bInside != bNextInside)
				{
					TINT iOther = 1 - iDir;
					pfTarget[2 * iOut + iOther] = pfP[iOther] + (pfNext[iOther] - pfP[iOther]) /
					                                                (pfNext[iDir] - pfP[iDir]) *
					                                                (fSign * a_afHalf[iDir] - pfP[iDir]);
					pfTarget[2 * iOut + iDir] = fSign * a_afHalf[iDir];
					++iOut;
				}
			}
			// The buffers trade roles, so after an even number of passes the result lies in
			// afBuffer and must be copied out at the end.
			TFLOAT* pfSwap = pfSource;
			pfSource = pfTarget;
			pfTarget = pfSwap;
			iCount = iOut;
			// Nothing is left, or the output is full. A convex quad gains at most one corner per
			// side, so it can reach eight only on the last side.
			if (iCount == 0 || iCount == 8) break;
		}
		if (iCount == 0 || iCount == 8) break;
	}
	if (pfSource != a_afOut)
		for (TINT i = 0; i < 2 * iCount; ++i) a_afOut[i] = pfSource[i];
	return iCount;
}

// Swept separating-axis test over the triangle's normal, the box axes and the nine edge pairs. The
// axis entered last fixes the time, and with it the point and normal. An overlap already present
// at the start has no positive entry time and gives 2.
TFLOAT TOBBox::SweepTriangle(const TOBBox& a_rBox, const TVector4& a_rvMotion, const TTriangle& a_rTriangle,
                             TVector4& a_rvPoint, TVector4& a_rvNormal)
{
	TFLOAT fFirst = -FLT_MAX, fLast = FLT_MAX;
	TVector4 vPoint, vNormal;
	const TVector4& rvN = a_rTriangle.m_vNormal;
	const TVector4& rvCentre = a_rBox.GetCentre();
	const TVector4& rvExt = a_rBox.GetHalfExtents();

	// Whether the axis separates; a_rbRaised tells whether it set the time of first contact.
	auto TestAxis = [&](const TVector4& a_rvAxis, TBOOL& a_rbRaised) {
		TFLOAT fTriMin, fTriMax, fBoxMin, fBoxMax;
		ProjectTriangle(a_rvAxis, a_rTriangle, fTriMin, fTriMax);
		ProjectOnAxis(a_rvAxis, a_rBox, fBoxMin, fBoxMax);
		TFLOAT fBefore = fFirst;
		TBOOL bSeparated = SweepInterval(Dot(a_rvAxis, a_rvMotion), fTriMin, fTriMax, fBoxMin, fBoxMax, fFirst, fLast);
		// A tie does not count as raised, so the earlier axis keeps its point and normal.
		a_rbRaised = fFirst > fBefore;
		return bSeparated;
	};
	// Gives the box corner furthest against the normal, with the box moved to fFirst, so it must
	// be called after TestAxis has raised that time. Skipping an axis gives the middle of the box
	// edge along it; -1 skips none.
	auto BoxPointAt = [&](const TVector4& a_rvNormal, TINT a_iSkipAxis) {
		TVector4 vResult = AddScaled(rvCentre, a_rvMotion, fFirst);
		for (TINT k = 0; k < 3; ++k)
		{
			if (k == a_iSkipAxis) continue;
			TFLOAT fExtent = Component(rvExt, k);
			vResult = AddScaled(vResult, a_rBox.GetAxis(k), Dot(a_rBox.GetAxis(k), a_rvNormal) <= 0.0f ? fExtent : -fExtent);
		}
		return vResult;
	};

	TBOOL bRaised;
	if (TestAxis(rvN, bRaised)) return 2.0f;
	if (bRaised)
	{
		vPoint = BoxPointAt(rvN, -1);
		vNormal = rvN;
	}

	const TVector4* apVertices[3] = { &a_rTriangle.m_vA, &a_rTriangle.m_vB, &a_rTriangle.m_vC };
	for (TINT j = 0; j < 3; ++j)
	{
		const TVector4& rvAxis = a_rBox.GetAxis(j);
		if (TestAxis(rvAxis, bRaised)) return 2.0f;
		if (!bRaised) continue;
		TINT iNearest = 0;
		TFLOAT fNearest = FLT_MAX;
		for (TINT v = 0; v < 3; ++v)
		{
			// The vertex nearest the box's starting centre along this axis is the one a face
			// reaches first.
			TFLOAT fAlong = TMath::Abs(Dot(rvAxis, *apVertices[v] - rvCentre));
			if (fAlong < fNearest)
			{
				fNearest = fAlong;
				iNearest = v;
			}
		}
		vPoint = *apVertices[iNearest];
		vNormal = Negated(rvAxis);
	}

	const TVector4 avEdges[3] = { a_rTriangle.m_vB - a_rTriangle.m_vA, a_rTriangle.m_vC - a_rTriangle.m_vA,
		                          a_rTriangle.m_vC - a_rTriangle.m_vB };
	// Must stay in step with avEdges: entry e is the vertex from which edge e starts.
	const TVector4* apEdgeStart[3] = { &a_rTriangle.m_vA, &a_rTriangle.m_vA, &a_rTriangle.m_vB };
	for (TINT e = 0; e < 3; ++e)
	{
		for (TINT j = 0; j < 3; ++j)
		{
			TVector4 vAxis = Normalised(Cross(avEdges[e], a_rBox.GetAxis(j)));
			if (TestAxis(vAxis, bRaised)) return 2.0f;
			if (!bRaised) continue;
			vNormal = (Dot(vAxis, rvN) < 0.0f) ? Negated(vAxis) : vAxis;
			TFLOAT fExtent = Component(rvExt, j);
			// Steps from the middle of the box edge to its minus end, so that the full edge spans
			// twice the extent.
			TVector4 vEdgeStart = AddScaled(BoxPointAt(vNormal, j), a_rBox.GetAxis(j), -fExtent);
			vPoint = ClosestPointOnEdge(vEdgeStart, Scale(a_rBox.GetAxis(j), 2.0f * fExtent), *apEdgeStart[e], avEdges[e]);
		}
	}

	// The test is written so that NaN also ends here. The outputs are written only past this
	// point, so a miss leaves them unchanged.
	if (!(fFirst > 0.0f && fFirst < 1.0f)) return 2.0f;
	a_rvPoint = vPoint;
	a_rvNormal = vNormal;
	return fFirst;
}

TFLOAT TOBBox::SweepTriangle(const TOBBox& a_rBox, const TMatrix44& a_rEndTransform, const TTriangle& a_rTriangle,
                             TVector4& a_rvPoint, TVector4& a_rvNormal)
{
	const TVector4& rvEnd = a_rEndTransform.GetTranslation();
	// Only the translation of the end transform is used; the box keeps its starting orientation
	// throughout the sweep.
	TVector4 vMotion = WithW(rvEnd - a_rBox.GetCentre(), rvEnd.w);
	return SweepTriangle(a_rBox, vMotion, a_rTriangle, a_rvPoint, a_rvNormal);
}

// Returns a sweep time rather than a depth: the box is lifted along the normal by its radius and
// swept back to where it was. For a unit normal the overlap along it is (1 - t) * radius, so
// radius 2 and t = 0.75 mean 0.5. The result is 2 without overlap or when the sweep finds no
// contact.
TFLOAT TOBBox::TrianglePenetration(const TOBBox& a_rBox, const TTriangle& a_rTriangle, TVector4& a_rvPoint,
                                   TVector4& a_rvNormal)
{
	if (!IntersectsTriangle(a_rBox, a_rTriangle)) return 2.0f;
	TFLOAT fLift = a_rBox.GetRadius();
	TMatrix44 oLifted = a_rBox.GetTransform();
	// A reference into oLifted, so assigning to it moves the lifted transform.
	TVector4& vCentre = oLifted.GetTranslation();
	TASSERT(vCentre.w == 1.0f);
	vCentre = AddScaled(vCentre, a_rTriangle.m_vNormal, fLift);
	return SweepTriangle(TOBBox(oLifted, a_rBox.GetHalfExtents()), Scale(a_rTriangle.m_vNormal, -fLift), a_rTriangle,
	                     a_rvPoint, a_rvNormal);
}

} // namespace Varen
