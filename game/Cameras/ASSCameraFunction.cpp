/*
 * Serves a level's keyed camera sets and turns a time on one of them into a camera pose with field
 * of view and fade. Load checks the arrays in the level's data block and only then stores the
 * header, which the lookups and evaluators read in place, so the block must outlive their use.
 * Both evaluators pick a segment with FindKeys. EvaluateLinear then runs a Catmull-Rom curve
 * through the positions and slerps the rotation, while EvaluateSmooth first bends the time through
 * the end key's ease curves and uses Hermite curves for position and rotation axes.
 */
#include "game/Cameras/ASSCameraFunction.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"

using namespace Varen;

namespace {

// Keys around a time: cur is the last key at or before it (key 0 when every key is later), the
// others its neighbours clamped to the set.
struct KeySpan
{
	TINT m_iCur;
	TINT m_iPrev;
	TINT m_iNext;
	TINT m_iAfter;
};

// Needs at least one key and times in ascending order, since the scan stops at the first later
// key. With times 0, 1, 1, 3 and a time of 1, the current key is index 2, the previous is 1, and
// the next and the one after are both 3.
KeySpan FindKeys(const ASSCameraFunction::SSCam& a_rCam, TFLOAT a_fTime)
{
	const ASSCameraFunction::SSKeyFrame* pKeys = a_rCam.m_pKeyFrames.Get();
	const TINT iLast = a_rCam.m_iCount - 1;
	TINT iCur = 0;
	for (TINT i = 0; i <= iLast; i++) {
		if (pKeys[i].m_fTime > a_fTime) break;
		iCur = i;
	}
	auto Clamp = [iLast](TINT a_iIndex) { return a_iIndex < 0 ? 0 : (a_iIndex > iLast ? iLast : a_iIndex); };
	return {iCur, Clamp(iCur - 1), Clamp(iCur + 1), Clamp(iCur + 2)};
}

void SetKey(const ASSCameraFunction::SSKeyFrame** a_ppOut, const ASSCameraFunction::SSKeyFrame* a_pKey)
{
	if (a_ppOut != TNULL) *a_ppOut = a_pKey;
}

// Passes through a_f1 at 0 and a_f2 at 1, with the outer values shaping the slopes. It can
// overshoot: 0, 1, 1, 0 gives 1.125 halfway.
TFLOAT CatmullRomScalar(TFLOAT a_f0, TFLOAT a_f1, TFLOAT a_f2, TFLOAT a_f3, TFLOAT a_fT)
{
	const TFLOAT fT2 = a_fT * a_fT;
	const TFLOAT fT3 = fT2 * a_fT;
	return 0.5f * (2.0f * a_f1 + (a_f2 - a_f0) * a_fT + (2.0f * a_f0 - 5.0f * a_f1 + 4.0f * a_f2 - a_f3) * fT2 +
	               (3.0f * a_f1 - 3.0f * a_f2 + a_f3 - a_f0) * fT3);
}

// Runs from a_fA at 0 to a_fB at 1, with a_fT1 and a_fT2 as the slopes there. With both slopes 0
// it eases in and out: from 0 to 1, a quarter of the way gives 0.15625.
TFLOAT HermiteScalar(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT1, TFLOAT a_fT2, TFLOAT a_fU)
{
	const TFLOAT fU2 = a_fU * a_fU;
	const TFLOAT fU3 = fU2 * a_fU;
	return a_fA * (2.0f * fU3 - 3.0f * fU2 + 1.0f) + a_fB * (-2.0f * fU3 + 3.0f * fU2) + a_fT1 * (fU3 - 2.0f * fU2 + a_fU) +
	       a_fT2 * (fU3 - fU2);
}

// A record or an array of them inside the block; what is wrong with a set, or null.
const TCHAR* CheckSet(const TVRB* a_pVRB, const ASSCameraFunction::SSCam& a_rCam)
{
	// The key array must pass before the loop reads a key from it.
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rCam.m_pKeyFrames.Get(), a_rCam.m_iCount)) return "keyframe array";
	for (TINT i = 0; i < a_rCam.m_iCount; i++) {
		const ASSCameraFunction::SSKeyFrame& rKey = a_rCam.m_pKeyFrames.Get()[i];
		if (!TVRBSpan::IsArrayOf(a_pVRB, rKey.m_pPositionEase.Get(), rKey.m_iNumPositionEase)) return "position ease curve";
		if (!TVRBSpan::IsArrayOf(a_pVRB, rKey.m_pRotationEase.Get(), rKey.m_iNumRotationEase)) return "rotation ease curve";
	}
	return TNULL;
}

} // namespace

void ASSCameraFunction::LoadLevelData()
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	// Without a level Load still runs, with null, and so drops the sets of the one before.
	Load(pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_SSCamera) : TNULL);
}

TBOOL ASSCameraFunction::Load(const TVRB* a_pVRB)
{
	// Cleared first, so a failed load leaves no sets rather than ones from an earlier block.
	m_pSets = TNULL;
	Header* pHeader = a_pVRB != TNULL ? static_cast<Header*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pHeader == TNULL) return TFALSE;
	// The header is checked before the set pointer and count inside it are read, so the order of
	// the two tests matters.
	if (!TVRBSpan::IsArrayOf(a_pVRB, pHeader, 1) || !TVRBSpan::IsArrayOf(a_pVRB, pHeader->m_pSets.Get(), pHeader->m_iNumSets)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "SSCamera.vrb: the set array is malformed; the level has no camera sets");
		return TFALSE;
	}
	for (TINT i = 0; i < pHeader->m_iNumSets; i++) {
		const TCHAR* szFault = CheckSet(a_pVRB, pHeader->m_pSets.Get()[i]);
		if (szFault != TNULL) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "SSCamera.vrb: set %d has a malformed %s; the level has no camera sets", i, szFault);
			return TFALSE;
		}
	}
	// Stored only after each set has passed; one malformed set rejects the whole block.
	m_pSets = pHeader;
	return TTRUE;
}

ASSCameraFunction::SSCam* ASSCameraFunction::GetSet(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= GetSetCount()) return TNULL;
	return &m_pSets->m_pSets.Get()[a_iIndex];
}

ASSCameraFunction::SSCam* ASSCameraFunction::FindSet(TINT a_iID) const
{
	if (a_iID < 0) return TNULL;
	// Searching from the end lets the highest index win when sets share an ID.
	for (TINT i = GetSetCount() - 1; i >= 0; i--) {
		SSCam* pCam = GetSet(i);
		if (pCam->m_iID == a_iID) return pCam;
	}
	return TNULL;
}

ASSCameraFunction::SSKeyFrame* ASSCameraFunction::GetKeyFrame(const SSCam* a_pCam, TINT a_iKeyFrame)
{
	if (a_pCam == TNULL) return TNULL;
	const TBOOL bValid = a_iKeyFrame < a_pCam->m_iCount && a_iKeyFrame >= 0;
	TASSERT_SITE(bValid, "a_iKeyFrame < a_pCam->m_iCount && a_iKeyFrame >= 0", "TASSERT");
	// The range test also decides the result, so a bad index returns null even where the assertion
	// doesn't stop the program.
	return bValid ? &a_pCam->m_pKeyFrames.Get()[a_iKeyFrame] : TNULL;
}

TFLOAT ASSCameraFunction::GetDuration(const SSCam* a_pCam)
{
	if (!HasKeys(a_pCam)) return 0.0f;
	// The duration runs from time 0, not from the first key: keys at 2 and 5 give 5.
	return a_pCam->m_pKeyFrames.Get()[a_pCam->m_iCount - 1].m_fTime;
}

// Between keys only position, rotation, field of view, fade and time are written, so other fields
// of a_rOut keep what the caller had there; where a key is used as it stands, it is copied whole.
// The key pointers are optional outputs, null when the set has no keys.
TBOOL ASSCameraFunction::EvaluateLinear(const SSCam* a_pCam, TFLOAT a_fTime, SSKeyFrame& a_rOut, const SSKeyFrame** a_ppCurrent,
                                        const SSKeyFrame** a_ppPrevious, const SSKeyFrame** a_ppNext,
                                        const SSKeyFrame** a_ppAfterNext)
{
	if (!HasKeys(a_pCam)) {
		SetKey(a_ppCurrent, TNULL);
		SetKey(a_ppPrevious, TNULL);
		SetKey(a_ppNext, TNULL);
		SetKey(a_ppAfterNext, TNULL);
		return TFALSE;
	}
	const SSKeyFrame* pKeys = a_pCam->m_pKeyFrames.Get();
	const KeySpan oSpan = FindKeys(*a_pCam, a_fTime);
	const SSKeyFrame& rCur = pKeys[oSpan.m_iCur];
	const SSKeyFrame& rNext = pKeys[oSpan.m_iNext];
	SetKey(a_ppCurrent, &rCur);
	SetKey(a_ppPrevious, &pKeys[oSpan.m_iPrev]);
	SetKey(a_ppNext, &rNext);
	SetKey(a_ppAfterNext, &pKeys[oSpan.m_iAfter]);
	// From the last key on, its pose is held.
	if (oSpan.m_iCur == a_pCam->m_iCount - 1) {
		a_rOut = rCur;
		return TTRUE;
	}

	const TFLOAT fGap = rNext.m_fTime - rCur.m_fTime;
	TASSERT(fGap >= 0.0f);
	// FindKeys skips past keys that share a time, so a zero gap arises only when the time lies
	// before the first key and the first two coincide. The second key is then the result, and the
	// reported keys move up by one to match.
	if (fGap <= 0.0f) {
		a_rOut = rNext;
		SetKey(a_ppCurrent, &rNext);
		SetKey(a_ppPrevious, &rCur);
		SetKey(a_ppNext, &pKeys[oSpan.m_iAfter]);
		return TTRUE;
	}
	const TFLOAT fdiff = a_fTime - rCur.m_fTime;
	TASSERT(fdiff >= 0 && fdiff <= fGap);
	TFLOAT fPercent = fdiff / fGap;
	TASSERT(fPercent >= 0.0f && fPercent <= 1.0f);
	// A time before the first key gives a negative fraction, which is held at 0.
	TMath::Clamp(fPercent, 0.0f, 1.0f);

	// Between two equal positions the curve would still bulge if the neighbours differ, as with 0,
	// 1, 1, 0, so a resting camera takes the next key's position directly.
	if (TVector4::Distance(rCur.m_vPosition, rNext.m_vPosition) > 0.001f)
		CatmullRom(a_rOut.m_vPosition, pKeys[oSpan.m_iPrev].m_vPosition, rCur.m_vPosition, rNext.m_vPosition,
		           pKeys[oSpan.m_iAfter].m_vPosition, fPercent);
	else
		a_rOut.m_vPosition = rNext.m_vPosition;
	TQuaternion::Slerp(a_rOut.m_qRotation, rCur.m_qRotation, rNext.m_qRotation, fPercent);
	a_rOut.m_fFOV = TMath::Lerp(rCur.m_fFOV, rNext.m_fFOV, fPercent);
	a_rOut.m_fFade = TMath::Lerp(rCur.m_fFade, rNext.m_fFade, fPercent);
	a_rOut.m_fTime = a_fTime;
	return TTRUE;
}

// Works like EvaluateLinear, but the segment's end key supplies the ease curves and decides which
// neighbours count. The key reported as after-next follows that choice and is the next key again
// when its neighbour is unused.
TBOOL ASSCameraFunction::EvaluateSmooth(const SSCam* a_pCam, TFLOAT a_fTime, SSKeyFrame& a_rOut, const SSKeyFrame** a_ppCurrent,
                                        const SSKeyFrame** a_ppNext, const SSKeyFrame** a_ppAfterNext)
{
	if (!HasKeys(a_pCam)) {
		SetKey(a_ppCurrent, TNULL);
		SetKey(a_ppNext, TNULL);
		SetKey(a_ppAfterNext, TNULL);
		return TFALSE;
	}
	const SSKeyFrame* pKeys = a_pCam->m_pKeyFrames.Get();
	KeySpan oSpan = FindKeys(*a_pCam, a_fTime);
	const SSKeyFrame& rCur = pKeys[oSpan.m_iCur];
	const SSKeyFrame& rNext = pKeys[oSpan.m_iNext];
	// The segment's end key says whether its tangents reach beyond the segment.
	if (rNext.m_bUsePrevKey == 0) oSpan.m_iPrev = oSpan.m_iCur;
	if (rNext.m_bUseNextKey == 0) oSpan.m_iAfter = oSpan.m_iNext;
	SetKey(a_ppCurrent, &rCur);
	SetKey(a_ppNext, &rNext);
	SetKey(a_ppAfterNext, &pKeys[oSpan.m_iAfter]);
	if (oSpan.m_iCur == a_pCam->m_iCount - 1) {
		a_rOut = rCur;
		return TTRUE;
	}

	const TFLOAT fGap = rNext.m_fTime - rCur.m_fTime;
	TASSERT(fGap >= 0.0f);
	if (fGap <= 0.0f) {
		a_rOut = rNext;
		return TTRUE;
	}
	const TFLOAT fdiff = a_fTime - rCur.m_fTime;
	TASSERT(fdiff >= 0 && fdiff <= fGap);
	const TFLOAT fRatio = fdiff / fGap;

	const SSKeyFrame& rPrev = pKeys[oSpan.m_iPrev];
	const SSKeyFrame& rAfter = pKeys[oSpan.m_iAfter];
	const TFLOAT afTimes[4] = {rPrev.m_fTime, rCur.m_fTime, rNext.m_fTime, rAfter.m_fTime};
	const TFLOAT afTensions[4] = {rPrev.m_fTension, rCur.m_fTension, rNext.m_fTension, rAfter.m_fTension};
	const TFLOAT fU = EvaluateEase(rNext.m_pPositionEase.Get(), rNext.m_iNumPositionEase, fRatio);
	// HermiteCurve leaves w alone, so the current key's position supplies it.
	TVector4 vPosition = rCur.m_vPosition;
	HermiteCurve(vPosition, rPrev.m_vPosition, rCur.m_vPosition, rNext.m_vPosition, rAfter.m_vPosition, afTimes, afTensions, fU);
	a_rOut.m_vPosition = vPosition;

	// The rotation's ease also drives fade and field of view; position alone follows its own.
	const TFLOAT fV = EvaluateEase(rNext.m_pRotationEase.Get(), rNext.m_iNumRotationEase, fRatio);
	InterpolateRotation(a_pCam, a_rOut.m_qRotation, &rPrev, &rCur, &rNext, &rAfter, fV);
	a_rOut.m_fFade = TMath::Lerp(rCur.m_fFade, rNext.m_fFade, fV);
	a_rOut.m_fFOV = TMath::Lerp(rCur.m_fFOV, rNext.m_fFOV, fV);
	a_rOut.m_fBlendTime = fdiff;
	a_rOut.m_fTime = a_fTime;
	return TTRUE;
}

// Reads a curve of x and y points, whose first and last points only shape the slopes. With (0, 0),
// (0, 0), (1, 1), (1, 1), a time of 0.25 gives about 0.203. Fewer than four points leave the time
// as it is.
TFLOAT ASSCameraFunction::EvaluateEase(const TVector2* a_pPoints, TINT a_iCount, TFLOAT a_fTime)
{
	TASSERT(a_iCount >= 4);
	if (a_iCount < 4 || a_pPoints == TNULL) return a_fTime;
	TINT iNext = a_iCount - 2;
	// Bounds of 2 and count - 2 keep both iNext - 2 and iNext + 1 inside the array. A time past
	// the last segment stays on it and gets its end value.
	for (TINT i = 2; i <= a_iCount - 2; i++) {
		if (a_pPoints[i].x >= a_fTime) {
			iNext = i;
			break;
		}
	}
	const TINT iPrev = iNext - 1;
	const TVector2& rPrev = a_pPoints[iPrev];
	const TVector2& rNext = a_pPoints[iNext];
	const TFLOAT fDX = rNext.x - rPrev.x;
	const TFLOAT fE = a_fTime - rPrev.x;
	TFLOAT fResult = rNext.y;
	if (fDX > 0.0f) {
		if (fE <= 0.0f) {
			fResult = rPrev.y;
		} else if (fDX - fE > 0.0f) {
			const TFLOAT fDY = rNext.y - rPrev.y;
			const TFLOAT fLength = TMath::Sqrt(fDX * fDX + fDY * fDY);
			const TFLOAT fCos = fLength > 0.0f ? fDX / fLength : 0.0f;
			if (fLength > 0.0f && fCos > 0.0f) {
				// The length cancels out, so fU is simply fE / fDX, the fraction of the segment's
				// width.
				const TFLOAT fU = fE / fCos / fLength;
				fResult = CatmullRomScalar(a_pPoints[iNext - 2].y, rPrev.y, rNext.y, a_pPoints[iNext + 1].y, fU);
			} else {
				fResult = rPrev.y;
			}
		}
	}
	// Overshoot of the curve must not carry the eased time outside the segment.
	TMath::Clamp(fResult, 0.0f, 1.0f);
	return fResult;
}

void ASSCameraFunction::CatmullRom(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2,
                                   const TVector4& a_rvP3, TFLOAT a_fT)
{
	a_rvOut.Set(CatmullRomScalar(a_rvP0.x, a_rvP1.x, a_rvP2.x, a_rvP3.x, a_fT),
	            CatmullRomScalar(a_rvP0.y, a_rvP1.y, a_rvP2.y, a_rvP3.y, a_fT),
	            CatmullRomScalar(a_rvP0.z, a_rvP1.z, a_rvP2.z, a_rvP3.z, a_fT), a_rvP3.w);
}

void ASSCameraFunction::CatmullRom2D(TVector2& a_rvOut, const TVector2& a_rvP0, const TVector2& a_rvP1, const TVector2& a_rvP2,
                                     const TVector2& a_rvP3, TFLOAT a_fT)
{
	a_rvOut.Set(CatmullRomScalar(a_rvP0.x, a_rvP1.x, a_rvP2.x, a_rvP3.x, a_fT),
	            CatmullRomScalar(a_rvP0.y, a_rvP1.y, a_rvP2.y, a_rvP3.y, a_fT));
}

// Leaves a_rvOut's w as it was, so callers must set it beforehand.
void ASSCameraFunction::HermiteBasis(TVector4& a_rvOut, const TVector4& a_rvA, const TVector4& a_rvB, const TVector4& a_rvT1,
                                     const TVector4& a_rvT2, TFLOAT a_fU)
{
	a_rvOut.Set(HermiteScalar(a_rvA.x, a_rvB.x, a_rvT1.x, a_rvT2.x, a_fU), HermiteScalar(a_rvA.y, a_rvB.y, a_rvT1.y, a_rvT2.y, a_fU),
	            HermiteScalar(a_rvA.z, a_rvB.z, a_rvT1.z, a_rvT2.z, a_fU), a_rvOut.w);
}

// Draws the stretch from a_rvP1 to a_rvP2; the outer points, times and tensions serve only the
// tangents at its ends. The times and tensions must be in the same order as the points.
void ASSCameraFunction::HermiteCurve(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2,
                                     const TVector4& a_rvP3, const TFLOAT* a_pfTimes, const TFLOAT* a_pfTensions, TFLOAT a_fU)
{
	const TFLOAT fS01 = a_pfTimes[1] - a_pfTimes[0];
	const TFLOAT fS12 = a_pfTimes[2] - a_pfTimes[1];
	const TFLOAT fS23 = a_pfTimes[3] - a_pfTimes[2];
	// Gaps stand in for one another where keys share a time, so that none is 0.
	TFLOAT fG0 = fS01;
	TFLOAT fG1 = fS12;
	// ComputeTangent divides by the gaps, and a repeated neighbour at the end of a set makes one
	// 0. Times 0, 0, 2, 3 give fG0 = fG1 = 2 for the first tangent, and 2 and 1 for the second.
	if (fS12 > 0.0f && fS01 <= 0.0f) fG0 = fS12;
	if (fS12 <= 0.0f) {
		fG1 = fS01;
		if (fS01 <= 0.0f) fG0 = fG1 = 1.0f;
	}
	TFLOAT fG2 = fS12;
	TFLOAT fG3 = fS23;
	if (fS23 <= 0.0f) fG3 = fS12 > 0.0f ? fS12 : 1.0f;
	if (fS12 <= 0.0f) fG2 = fG3;

	TVector4 vT1, vT2;
	ComputeTangent(vT1, a_rvP0, a_rvP1, a_rvP2, fG0, fG1, a_pfTensions[1]);
	ComputeTangent(vT2, a_rvP1, a_rvP2, a_rvP3, fG2, fG3, a_pfTensions[2]);
	HermiteBasis(a_rvOut, a_rvP1, a_rvP2, vT1, vT2, a_fU);
}

// Both gaps must be non-zero, which HermiteCurve ensures. A scale of 0 removes the tangent, so the
// curve comes to rest at that key.
void ASSCameraFunction::ComputeTangent(TVector4& a_rvOut, const TVector4& a_rvA, const TVector4& a_rvB, const TVector4& a_rvC,
                                       TFLOAT a_fGap1, TFLOAT a_fGap2, TFLOAT a_fScale)
{
	// The first difference is divided by both gaps and the second by none.
	const TFLOAT fFirst = 0.5f / (a_fGap1 * a_fGap2);
	a_rvOut.Set(((a_rvB.x - a_rvA.x) * fFirst + (a_rvC.x - a_rvB.x) * 0.5f) * a_fScale,
	            ((a_rvB.y - a_rvA.y) * fFirst + (a_rvC.y - a_rvB.y) * 0.5f) * a_fScale,
	            ((a_rvB.z - a_rvA.z) * fFirst + (a_rvC.z - a_rvB.z) * 0.5f) * a_fScale, 0.0f);
}

// Runs the up and look axes of the four keys through the same Hermite curve as the positions and
// rebuilds a rotation from the result, so turns also follow the keys' tensions and neighbours.
void ASSCameraFunction::InterpolateRotation(const SSCam*, TQuaternion& a_rOut, const SSKeyFrame* a_pK0, const SSKeyFrame* a_pK1,
                                            const SSKeyFrame* a_pK2, const SSKeyFrame* a_pK3, TFLOAT a_fU)
{
	// The end key's flags are applied here too, so the result is the same whether or not the
	// caller has already replaced the neighbours.
	if (a_pK2->m_bUsePrevKey == 0) a_pK0 = a_pK1;
	if (a_pK2->m_bUseNextKey == 0) a_pK3 = a_pK2;
	const SSKeyFrame* apKeys[4] = {a_pK0, a_pK1, a_pK2, a_pK3};
	TVector4 avUp[4], avLook[4];
	TFLOAT afTimes[4], afTensions[4];
	for (TINT i = 0; i < 4; i++) {
		TMatrix44 oMatrix;
		oMatrix.SetFromQuaternion(apKeys[i]->m_qRotation);
		avUp[i] = oMatrix.AsBasisVector4(1);
		avLook[i] = oMatrix.AsBasisVector4(2);
		afTimes[i] = apKeys[i]->m_fTime;
		afTensions[i] = apKeys[i]->m_fTension;
	}
	// The zeros matter: HermiteBasis keeps w, and these are directions.
	TVector4 vLook(0.0f, 0.0f, 0.0f, 0.0f), vUp(0.0f, 0.0f, 0.0f, 0.0f), vRight(0.0f, 0.0f, 0.0f, 0.0f);
	HermiteCurve(vLook, avLook[0], avLook[1], avLook[2], avLook[3], afTimes, afTensions, a_fU);
	HermiteCurve(vUp, avUp[0], avUp[1], avUp[2], avUp[3], afTimes, afTensions, a_fU);
	vLook.Normalise();
	vUp.Normalise();
	// The blended axes are no longer perpendicular. Look keeps its direction and up gives way:
	// look (0, 0, 1) with up (0, 1, 0.2) gives right (1, 0, 0), and up becomes (0, 1, 0).
	vRight.CrossProduct(vUp, vLook);
	vRight.Normalise();
	vUp.CrossProduct(vLook, vRight);
	vUp.Normalise();
	TMatrix44 oRotation(vRight.x, vRight.y, vRight.z, 0.0f, vUp.x, vUp.y, vUp.z, 0.0f, vLook.x, vLook.y, vLook.z, 0.0f, 0.0f,
	                    0.0f, 0.0f, 1.0f);
	TMatrix44::ToQuaternion(a_rOut, oRotation);
}
