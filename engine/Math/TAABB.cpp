/*
 * Tests a box, stored as centre and half extents, against spheres, points and clip space, and
 * builds one box around several. Boundaries count as inside throughout.
 */
#include "engine/Math/TAABB.h"

#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"

namespace Varen {

using TGeometryOps::Component;

TBOOL TAABB::IntersectsSphere(const TSphere& a_rSphere) const
{
	TFLOAT fDistSq = 0.0f;
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fCentre = Component(a_rSphere.GetOrigin(), i);
		TFLOAT fLo = Component(m_vCentre, i) - Component(m_vHalfExtents, i);
		TFLOAT fHi = Component(m_vCentre, i) + Component(m_vHalfExtents, i);
		// Stays 0 on an axis where the sphere's centre lies within the box, so a centre inside the
		// box always intersects. For a box from -1 to 1 and a sphere of radius 2 at x = 3, the
		// distance is 2, and 4 <= 4 counts as touching.
		TFLOAT fBeyond = 0.0f;
		if (fCentre < fLo)
			fBeyond = fLo - fCentre;
		else if (fCentre > fHi)
			fBeyond = fCentre - fHi;
		fDistSq += fBeyond * fBeyond;
	}
	return fDistSq <= a_rSphere.GetRadius() * a_rSphere.GetRadius();
}

TBOOL TAABB::ContainsPoint(const TVector3& a_rvPoint) const
{
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fPoint = Component(a_rvPoint, i);
		if (fPoint < Component(m_vCentre, i) - Component(m_vHalfExtents, i)) return TFALSE;
		if (fPoint > Component(m_vCentre, i) + Component(m_vHalfExtents, i)) return TFALSE;
	}
	return TTRUE;
}

void TAABB::SetFromBoxes(const TAABB* a_pBoxes, TINT a_iCount)
{
	// Without boxes the current bounds are kept.
	if (a_pBoxes == TNULL || a_iCount <= 0) return;
	TVector4 vMin = a_pBoxes[0].m_vCentre - a_pBoxes[0].m_vHalfExtents;
	TVector4 vMax = a_pBoxes[0].m_vCentre + a_pBoxes[0].m_vHalfExtents;
	for (TINT iBox = 1; iBox < a_iCount; ++iBox)
	{
		TVector4 vLo = a_pBoxes[iBox].m_vCentre - a_pBoxes[iBox].m_vHalfExtents;
		TVector4 vHi = a_pBoxes[iBox].m_vCentre + a_pBoxes[iBox].m_vHalfExtents;
		for (TINT i = 0; i < 3; ++i)
		{
			Component(vMin, i) = TMath::Min(Component(vMin, i), Component(vLo, i));
			Component(vMax, i) = TMath::Max(Component(vMax, i), Component(vHi, i));
		}
	}
	// Read before the members are written, so this box may itself be among the inputs. On x, boxes
	// from -1 to 1 and 2 to 6 give centre 2.5 and half extent 3.5.
	TFLOAT fW = a_pBoxes[0].m_vCentre.w;
	m_vCentre.Set((vMin.x + vMax.x) / 2.0f, (vMin.y + vMax.y) / 2.0f, (vMin.z + vMax.z) / 2.0f, fW);
	m_vHalfExtents.Set(vMax.x - m_vCentre.x, vMax.y - m_vCentre.y, vMax.z - m_vCentre.z, fW);
}

TINT TAABB::ClassifyClip(const TMatrix44& a_rMatrix) const
{
	TUINT32 uiAny = 0;
	// Starts with all six plane bits set; a bit survives only if each corner is beyond that plane.
	TUINT32 uiAll = 0x3F;
	for (const TVector4& rvSign : TMath::BOXCORNERS)
	{
		TVector4 vCorner(m_vCentre.x + rvSign.x * m_vHalfExtents.x, m_vCentre.y + rvSign.y * m_vHalfExtents.y,
		                 m_vCentre.z + rvSign.z * m_vHalfExtents.z, 1.0f);
		TVector4 vClip;
		TMatrix44::TransformVector(vClip, a_rMatrix, vCorner);
		TUINT32 uiFlags = 0;
		if (vClip.x < -vClip.w)
			uiFlags |= 0x01;
		else if (vClip.x > vClip.w)
			uiFlags |= 0x02;
		if (vClip.y < -vClip.w)
			uiFlags |= 0x04;
		else if (vClip.y > vClip.w)
			uiFlags |= 0x08;
		if (vClip.z < -vClip.w)
			uiFlags |= 0x20;
		else if (vClip.z > vClip.w)
			uiFlags |= 0x10;
		uiAny |= uiFlags;
		uiAll &= uiFlags;
	}
	if (uiAny == 0) return CLIP_INSIDE;
	// Corners beyond different planes share no bit, so a box that misses the view near a corner of
	// it can still count as partial.
	if (uiAll != 0) return CLIP_OUTSIDE;
	return CLIP_PARTIAL;
}

} // namespace Varen
