#pragma once
// Oriented box: a rigid transform (rows 0-2 the unit axes, row 3 the centre) and half
// extents along those axes, with the argument records of the box queries.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {

struct TCapsule
{
	TCapsule() = default;
	TCapsule(const TVector4& a_rvCentre, const TVector4& a_rvAxis, TFLOAT a_fRadius, TFLOAT a_fLength)
	    : m_vCentre(a_rvCentre), m_vAxis(a_rvAxis), m_fRadius(a_fRadius), m_fLength(a_fLength),
	      m_fBoundingRadius(a_fRadius + a_fLength / 2.0f)
	{}

	TVector4 m_vCentre;
	// Unit axis; the end-sphere centres lie length / 2 either side of the centre.
	TVector4 m_vAxis;
	TFLOAT m_fRadius;
	TFLOAT m_fLength;
	TFLOAT m_fBoundingRadius;
};

struct TTriangle
{
	TTriangle() = default;
	TTriangle(const TVector4& a_rvA, const TVector4& a_rvB, const TVector4& a_rvC, const TVector4& a_rvNormal)
	    : m_vA(a_rvA), m_vB(a_rvB), m_vC(a_rvC), m_vNormal(a_rvNormal)
	{}

	TVector4 m_vA;
	TVector4 m_vB;
	TVector4 m_vC;
	TVector4 m_vNormal;
};

struct TRay
{
	TVector4 m_vOrigin;
	TVector4 m_vDirection;
	TFLOAT m_fLength;
};

struct TContact
{
	TVector4 m_vPoint;
	TVector4 m_vNormal;
	// Overlap along the normal; the hit distance for a ray cast.
	TFLOAT m_fDepth;
};

class TOBBox
{
public:
	TOBBox();
	TOBBox(const TMatrix44& a_rTransform, const TVector4& a_rvHalfExtents);

	void Set(const TOBBox& a_rBox) { *this = TOBBox(a_rBox.m_oTransform, a_rBox.m_vHalfExtents); }
	void SetAxes(const TVector4& a_rcAxisX, const TVector4& a_rcAxisY, const TVector4& a_rcAxisZ);

	const TVector4& GetAxis(TINT a_iIndex) const { return m_oTransform.AsBasisVector4(a_iIndex); }
	const TVector4& GetCentre() const { return m_oTransform.GetTranslation(); }
	const TMatrix44& GetTransform() const { return m_oTransform; }
	const TVector4& GetHalfExtents() const { return m_vHalfExtents; }
	TFLOAT GetRadius() const { return m_fRadius; }
	TFLOAT GetSmallestExtent() const { return m_fSmallestExtent; }

	// -1 wholly on the side the normal points to, 1 wholly behind, 0 straddling or touching.
	TINT ClassifyAgainstPlane(const TPlane& a_rPlane) const;
	// Faces count as inside.
	TBOOL ContainsPoint(const TVector3& a_rvPoint) const;
	TBOOL ContainsPoint(const TVector4& a_rvPoint) const;
	void ClosestPoint(const TVector4& a_rvPoint, TVector4& a_rvOut) const;

	static TBOOL IntersectsSphere(const TOBBox& a_rBox, const TSphere& a_rSphere);
	// Strict: a capsule that only touches does not intersect.
	static TBOOL IntersectsCapsule(const TOBBox& a_rBox, const TCapsule& a_rCapsule);
	static TBOOL IntersectsRay(const TOBBox& a_rBox, const TRay& a_rRay);
	// From inside, the exit face is reported; the normal faces against the ray.
	static TBOOL RayCast(const TOBBox& a_rBox, const TRay& a_rRay, TContact& a_rContact);
	static TBOOL IntersectsOBB(const TOBBox& a_rA, const TOBBox& a_rB);
	// Edge axes carry a tolerance of 0.01, face axes none.
	static TBOOL IntersectsTriangle(const TOBBox& a_rBox, const TTriangle& a_rTriangle);
	static void ClosestPointsToSegment(const TVector4& a_rvA, const TVector4& a_rvB, const TOBBox& a_rBox,
	                                   TVector4& a_rvSegmentPoint, TVector4& a_rvBoxPoint);

	// Contacts: the normal points from the box (or from a) towards the other shape.
	static TBOOL SphereContact(const TOBBox& a_rBox, const TSphere& a_rSphere, TContact& a_rContact);
	static TBOOL CapsuleContact(const TOBBox& a_rBox, const TCapsule& a_rCapsule, TContact& a_rContact);
	// One contact of two boxes, the deepest point of the touching feature.
	static TBOOL OBBContact(const TOBBox& a_rA, const TOBBox& a_rB, TContact& a_rContact);
	// Spheres as centre x, y, z with the radius in w.
	static TBOOL SphereSphereContact(const TVector4& a_rvA, const TVector4& a_rvB, TContact& a_rContact);

	// Time of first contact along the motion in (0, 1); 2 when there is none.
	static TFLOAT SweepTriangle(const TOBBox& a_rBox, const TVector4& a_rvMotion, const TTriangle& a_rTriangle,
	                            TVector4& a_rvPoint, TVector4& a_rvNormal);
	static TFLOAT SweepTriangle(const TOBBox& a_rBox, const TMatrix44& a_rEndTransform, const TTriangle& a_rTriangle,
	                            TVector4& a_rvPoint, TVector4& a_rvNormal);
	static TFLOAT TrianglePenetration(const TOBBox& a_rBox, const TTriangle& a_rTriangle, TVector4& a_rvPoint,
	                                  TVector4& a_rvNormal);

	static void ProjectOnAxis(const TVector4& a_rvAxis, const TOBBox& a_rBox, TFLOAT& a_rfMin, TFLOAT& a_rfMax);
	static void ProjectTriangle(const TVector4& a_rvAxis, const TTriangle& a_rTriangle, TFLOAT& a_rfMin, TFLOAT& a_rfMax);
	// Narrows [first, last] by one axis; true when the axis separates the shapes.
	static TBOOL SweepInterval(TFLOAT a_fSpeed, TFLOAT a_fTriMin, TFLOAT a_fTriMax, TFLOAT a_fBoxMin, TFLOAT a_fBoxMax,
	                           TFLOAT& a_rfFirst, TFLOAT& a_rfLast);
	static TVector4 ClosestPointOnEdge(const TVector4& a_rvEdgeStart, const TVector4& a_rvEdge,
	                                   const TVector4& a_rvLinePoint, const TVector4& a_rvLineDir);
	static void LineClosestApproach(const TVector4& a_rvPA, const TVector4& a_rvUA, const TVector4& a_rvPB,
	                                const TVector4& a_rvUB, TFLOAT& a_rfAlpha, TFLOAT& a_rfBeta);
	// Clips the quad (a_pfIn: four x, y pairs) to |x| <= h0, |y| <= h1; writes up to eight
	// x, y pairs and returns their count.
	static TINT ClipQuadToRect(const TFLOAT a_afHalf[2], const TFLOAT a_afIn[8], TFLOAT a_afOut[16]);

private:
	TMatrix44 m_oTransform;
	TVector4 m_vHalfExtents;
	TFLOAT m_fRadius;
	TFLOAT m_fSmallestExtent;
};

} // namespace Varen
