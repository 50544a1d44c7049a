#pragma once
// The level's camera sets ("SSCamera.vrb", symbol "SSCamHeader"): authored camera paths, each a
// list of keyframes in ascending time with per-key ease curves. The keyframe camera plays a set
// over time, linearly (Catmull-Rom positions, spherical rotations) or smoothly (ease curves, a
// Hermite curve with time-gap tangents, rotations from curves of the keys' axes). The follow
// camera rides a set as a spline through the keys' positions (the Follow operations).
//
// A block is checked whole when it is read (header, counts, every pointer with room for its
// records); a malformed block is refused with one log line and the level then has no sets. A null
// set or a set without keys evaluates to false, and the follow operations treat it as no spline.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TVRB;
}

class ASSCameraFunction
{
public:
	static constexpr const TCHAR* SYMBOL = "SSCamHeader";

	enum : TINT32
	{
		// Played with EvaluateSmooth, else EvaluateLinear.
		SSF_SMOOTH = 0x1,
		// While it plays the keyframe camera pokes nearby help triggers.
		SSF_HELP = 0x2,
	};

	struct SSKeyFrame
	{
		// Row 1 of its matrix is the up axis, row 2 the look axis.
		Varen::TQuaternion m_qRotation;
		Varen::TVector4 m_vPosition;
		// Radians.
		TFLOAT m_fFOV;
		// Seconds from the start of the set.
		TFLOAT m_fTime;
		// Seconds; from EvaluateSmooth: since the current key.
		TFLOAT m_fBlendTime;
		TFLOAT m_fTension;
		// 0..1, to black.
		TFLOAT m_fFade;
		// Progress curves (x time, y progress, both 0..1) of the segment that ends at this key.
		Varen::TPtr32<Varen::TVector2> m_pPositionEase;
		Varen::TPtr32<Varen::TVector2> m_pRotationEase;
		TINT32 m_iNumPositionEase;
		TINT32 m_iNumRotationEase;
		// Zero: the segment ending here uses its start key for the key before it.
		TINT32 m_bUsePrevKey;
		// Zero: this key stands in for the key after it.
		TINT32 m_bUseNextKey;
		TUINT32 m_uiReserved;
	};

	struct SSCam
	{
		Varen::TVector4 m_vAxisStart;
		Varen::TVector4 m_vAxisEnd;
		TINT32 m_iID;
		Varen::TPtr32<SSKeyFrame> m_pKeyFrames;
		TINT32 m_iCount;
		// -1: none.
		TINT32 m_iNextID;
		TINT32 m_iFlags;
		TINT32 m_iHelpTopic;
		TINT32 m_iHelpStringID;
		// Per second.
		TFLOAT m_fPositionRate;
		TFLOAT m_fRotationRate;
		TFLOAT m_fHoldDistanceSq;
		TFLOAT m_fHoldRotationTolerance;
		TUINT32 m_uiReserved;
	};

	struct Header
	{
		Varen::TPtr32<SSCam> m_pSets;
		TINT32 m_iNumSets;
	};

	ASSCameraFunction() : m_pSets(TNULL) {}

	// Reads block 12 of the current level.
	void LoadLevelData();
	// False, with no data, when the block lacks the symbol or is malformed.
	TBOOL Load(const Varen::TVRB* a_pVRB);
	void Clear() { m_pSets = TNULL; }

	const Header* GetHeader() const { return m_pSets; }
	// Null for a negative id or without data.
	SSCam* FindSet(TINT a_iID) const;
	TINT GetSetCount() const { return m_pSets != TNULL ? m_pSets->m_iNumSets : 0; }
	SSCam* GetSet(TINT a_iIndex) const;

	// Null for a null set or an index out of range.
	static SSKeyFrame* GetKeyFrame(const SSCam* a_pCam, TINT a_iKeyFrame);
	static TFLOAT GetDuration(const SSCam* a_pCam);
	static TINT GetKeyCount(const SSCam* a_pCam) { return a_pCam != TNULL ? a_pCam->m_iCount : 0; }

	// The interpolated frame goes to a_rOut (fields not interpolated keep their values); the
	// pointers name the keys that took part. False, all pointers null, for a set without keys.
	static TBOOL EvaluateLinear(const SSCam* a_pCam, TFLOAT a_fTime, SSKeyFrame& a_rOut, const SSKeyFrame** a_ppCurrent,
	                            const SSKeyFrame** a_ppPrevious, const SSKeyFrame** a_ppNext, const SSKeyFrame** a_ppAfterNext);
	static TBOOL EvaluateSmooth(const SSCam* a_pCam, TFLOAT a_fTime, SSKeyFrame& a_rOut, const SSKeyFrame** a_ppCurrent,
	                            const SSKeyFrame** a_ppNext, const SSKeyFrame** a_ppAfterNext);
	// Progress at a_fTime on an ease curve of at least 4 points (else a_fTime), in [0, 1].
	static TFLOAT EvaluateEase(const Varen::TVector2* a_pPoints, TINT a_iCount, TFLOAT a_fTime);

	// On x, y and z; w from P3.
	static void CatmullRom(Varen::TVector4& a_rvOut, const Varen::TVector4& a_rvP0, const Varen::TVector4& a_rvP1,
	                       const Varen::TVector4& a_rvP2, const Varen::TVector4& a_rvP3, TFLOAT a_fT);
	static void CatmullRom2D(Varen::TVector2& a_rvOut, const Varen::TVector2& a_rvP0, const Varen::TVector2& a_rvP1,
	                         const Varen::TVector2& a_rvP2, const Varen::TVector2& a_rvP3, TFLOAT a_fT);
	static void HermiteBasis(Varen::TVector4& a_rvOut, const Varen::TVector4& a_rvA, const Varen::TVector4& a_rvB,
	                         const Varen::TVector4& a_rvT1, const Varen::TVector4& a_rvT2, TFLOAT a_fU);
	// The segment P1 to P2 with tangents from the neighbours, each difference scaled by the keys'
	// time gaps; tensions k1 and k2 scale the tangents (k0 and k3 are not used).
	static void HermiteCurve(Varen::TVector4& a_rvOut, const Varen::TVector4& a_rvP0, const Varen::TVector4& a_rvP1,
	                         const Varen::TVector4& a_rvP2, const Varen::TVector4& a_rvP3, const TFLOAT* a_pfTimes,
	                         const TFLOAT* a_pfTensions, TFLOAT a_fU);
	static void InterpolateRotation(const SSCam* a_pCam, Varen::TQuaternion& a_rOut, const SSKeyFrame* a_pK0,
	                                const SSKeyFrame* a_pK1, const SSKeyFrame* a_pK2, const SSKeyFrame* a_pK3, TFLOAT a_fU);
	static void ComputeTangent(Varen::TVector4& a_rvOut, const Varen::TVector4& a_rvA, const Varen::TVector4& a_rvB,
	                           const Varen::TVector4& a_rvC, TFLOAT a_fGap1, TFLOAT a_fGap2, TFLOAT a_fScale);

	// Spline following. Each returns false, outputs untouched, for a null set or a set without
	// keys. a_rvSpline is also an input of the nearest follow: last frame's spline position.
	static TBOOL Follow(const SSCam* a_pCam, const Varen::TVector4& a_rvAxisStart, const Varen::TVector4& a_rvAxisEnd,
	                    const Varen::TVector4& a_rvTarget, const Varen::TVector4& a_rvCamera, Varen::TVector4& a_rvSpline,
	                    Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT a_fRadius, TFLOAT a_fMinOffset,
	                    TFLOAT a_fOffsetAngle, TFLOAT a_fPlaneRadius, TINT a_iFlags);
	// The spline point in the plane through the axis and the target (or the camera, when the
	// target is within a_fPlaneRadius of the axis and the camera is farther).
	static TBOOL FollowPlane(const SSCam* a_pCam, const Varen::TVector4& a_rvAxisStart, const Varen::TVector4& a_rvAxisEnd,
	                         const Varen::TVector4& a_rvTarget, const Varen::TVector4& a_rvCamera, Varen::TVector4& a_rvSpline,
	                         Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT a_fPlaneRadius, TBOOL a_bClosed);
	// The spline point on a plane across the chord near the target's projection, a window away
	// from it on the side of last frame's spline position. The camera position is not used.
	static TBOOL FollowNearest(const SSCam* a_pCam, const Varen::TVector4& a_rvTarget, const Varen::TVector4& a_rvCamera,
	                           Varen::TVector4& a_rvSpline, Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT a_fRadius,
	                           TFLOAT a_fMinOffset, TFLOAT a_fOffsetAngle);
	// Moves a_rvSpline, a point on the chord of keys a and b, onto the curve and gives the rotation
	// and field of view there.
	static TBOOL InterpolateAlongSpline(const SSCam* a_pCam, Varen::TVector4& a_rvSpline, Varen::TQuaternion& a_rqRotation,
	                                    TFLOAT& a_rfFOV, TINT a_iKeyA, TINT a_iKeyB, TBOOL a_bClosed);
	static void OrientationAlongSpline(const SSCam* a_pCam, const Varen::TVector4& a_rvSpline, Varen::TQuaternion& a_rqRotation,
	                                   TFLOAT a_fT, TINT a_i0, TINT a_i1, TINT a_i2, TINT a_i3);
	static void OutputKey(const SSKeyFrame* a_pKey, Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqRotation,
	                      TFLOAT& a_rfFOV);

private:
	static TBOOL HasKeys(const SSCam* a_pCam) { return a_pCam != TNULL && a_pCam->m_iCount > 0; }

	Header* m_pSets;
};

static_assert(sizeof(ASSCameraFunction::Header) == 8);
static_assert(sizeof(ASSCameraFunction::SSCam) == 80);
static_assert(offsetof(ASSCameraFunction::SSCam, m_iID) == 32);
static_assert(offsetof(ASSCameraFunction::SSCam, m_iFlags) == 48);
static_assert(offsetof(ASSCameraFunction::SSCam, m_fHoldRotationTolerance) == 72);
static_assert(sizeof(ASSCameraFunction::SSKeyFrame) == 80);
static_assert(offsetof(ASSCameraFunction::SSKeyFrame, m_fFOV) == 32);
static_assert(offsetof(ASSCameraFunction::SSKeyFrame, m_pPositionEase) == 52);
static_assert(offsetof(ASSCameraFunction::SSKeyFrame, m_bUseNextKey) == 72);
static_assert(sizeof(Varen::TVector2) == 8);
