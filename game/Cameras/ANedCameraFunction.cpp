/*
 * Answers which authored camera region surrounds a point and which fixed camera, sequence trigger
 * or spline in it applies. Load checks the whole level block, links its cameras to terrain
 * instances, enables the regions and only then publishes the header that the searches walk. Enable
 * flags and use counts are kept in the block itself, so the returned pointers lead into level data
 * and the block must stay loaded until Clear. Searches first choose a region by position and flag
 * mask, then an entry inside it; a forced region replaces the choice by position.
 */
#include "game/Cameras/ANedCameraFunction.h"

#include <cfloat>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Terrain2/ATerrain2.h"

using namespace Varen;

namespace {

// The largest float: farther than any camera.
constexpr TFLOAT FAR_DISTANCE_SQ = FLT_MAX;

TBOOL HasAll(TINT32 a_iFlags, TINT a_iMask)
{
	// Every bit of the mask must be set, and a mask of 0 accepts anything. Flags 6 pass mask 4 but
	// fail mask 5, because bit 1 is missing.
	return (a_iFlags & a_iMask) == a_iMask;
}

// a_uiSize bytes inside the block, on T's alignment.
template <class T>
TBOOL IsRecordOf(const TVRB* a_pVRB, const T* a_pRecord, TUINT32 a_uiSize)
{
	// The size is passed in because a volume record is as long as its shape needs, which sizeof(T)
	// would not tell.
	return reinterpret_cast<TUINTPTR>(a_pRecord) % alignof(T) == 0 && TVRBSpan::IsInside(a_pVRB, a_pRecord, a_uiSize);
}

// Every record holds run-time state (flags, use counts, resolved instances).
void AddExtent(std::vector<TAssetInit::Claim>& a_rExtents, const void* a_pData, TINT a_iCount, TUINT32 a_uiSize)
{
	// An empty array claims no bytes, and the test keeps a negative count from turning into a huge
	// unsigned size.
	if (a_iCount > 0) a_rExtents.push_back({a_pData, TUINT32(a_iCount) * a_uiSize, TAssetInit::Claim::KIND_OWNED});
}

// No two records may share bytes: a write to one would change another after it was checked.
TBOOL AreDisjoint(const TVRB* a_pVRB, const std::vector<TAssetInit::Claim>& a_rExtents)
{
	TAssetInit::ClaimScope oScope(a_pVRB);
	return TAssetInit::ClaimRecord(a_rExtents.data(), TINT(a_rExtents.size()));
}

// What is wrong with one region, or null; the extents of its records are added.
const TCHAR* CheckRegion(const TVRB* a_pVRB, const ANedCameraFunction::Region& a_rRegion, TINT a_iNumInstances,
                         std::vector<TAssetInit::Claim>& a_rExtents)
{
	// The shape flag decides how many bytes of the volume must be inside the block, so it is read
	// before the volume is checked.
	const TBOOL bCylinder = (a_rRegion.m_iFLAGS & ANedCameraFunction::RF_CYLINDER) != 0;
	const TUINT32 uiVolumeSize = bCylinder ? ANedCameraFunction::Volume::CYLINDER_SIZE : ANedCameraFunction::Volume::BOX_SIZE;
	if (!IsRecordOf(a_pVRB, a_rRegion.m_pVolume.Get(), uiVolumeSize)) return "volume";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rRegion.m_pFixedCams.Get(), a_rRegion.m_iNumFixedCams)) return "fixed cameras";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rRegion.m_pSequences.Get(), a_rRegion.m_iNumSequences)) return "sequence triggers";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rRegion.m_pSplines.Get(), a_rRegion.m_iNumSplines)) return "spline references";
	AddExtent(a_rExtents, a_rRegion.m_pVolume.Get(), 1, uiVolumeSize);
	AddExtent(a_rExtents, a_rRegion.m_pFixedCams.Get(), a_rRegion.m_iNumFixedCams, sizeof(ANedCameraFunction::FixedCam));
	AddExtent(a_rExtents, a_rRegion.m_pSequences.Get(), a_rRegion.m_iNumSequences, sizeof(ANedCameraFunction::SequenceTrigger));
	AddExtent(a_rExtents, a_rRegion.m_pSplines.Get(), a_rRegion.m_iNumSplines, sizeof(ANedCameraFunction::SplineRef));
	for (TINT i = 0; i < a_rRegion.m_iNumFixedCams; i++) {
		// The camera array has passed its range check above, so its elements can be read here to
		// check the lists they point to.
		const ANedCameraFunction::FixedCam& rCam = a_rRegion.m_pFixedCams.Get()[i];
		const ANedCameraFunction::InstanceRef* pInstances = rCam.m_piInstances.Get();
		if (!TVRBSpan::IsArrayOf(a_pVRB, pInstances, rCam.m_iNumInstances)) return "instance list";
		for (TINT n = 0; n < rCam.m_iNumInstances; n++) {
			// Load later uses this index to form a pointer, so it has to lie in 0 to
			// a_iNumInstances - 1.
			if (pInstances[n].m_iIndex < 0 || pInstances[n].m_iIndex >= a_iNumInstances) return "terrain instance index";
		}
		AddExtent(a_rExtents, pInstances, rCam.m_iNumInstances, sizeof(ANedCameraFunction::InstanceRef));
	}
	return TNULL;
}

} // namespace

void ANedCameraFunction::LoadLevelData()
{
	Clear();
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	const TVRB* pBlock = pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_NEDCamera) : TNULL;
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	// A missing level, block or terrain is passed on as null; Load then leaves no regions, or
	// works without instances.
	Load(pBlock, pTerrain != TNULL ? pTerrain->GetInstances() : TNULL, pTerrain != TNULL ? pTerrain->GetNumInstances() : 0);
}

TBOOL ANedCameraFunction::Load(const TVRB* a_pVRB, TerrainTypes::Instance* a_pInstances, TINT a_iNumInstances)
{
	Clear();
	Header* pHeader = a_pVRB != TNULL ? static_cast<Header*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pHeader == TNULL) return TFALSE;
	// Without an instance array no index can be valid, so a block whose cameras name instances is
	// refused, while one without such references still loads.
	if (a_pInstances == TNULL) a_iNumInstances = 0;
	// The order matters: the header must be known to lie in the block before its region pointer
	// and count are read.
	if (!TVRBSpan::IsArrayOf(a_pVRB, pHeader, 1) || !TVRBSpan::IsArrayOf(a_pVRB, pHeader->m_pRegions.Get(), pHeader->m_iNumRegions)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "NEDCamera.vrb: the region array is malformed; the level has no camera regions");
		return TFALSE;
	}
	std::vector<TAssetInit::Claim> vecExtents;
	AddExtent(vecExtents, pHeader, 1, sizeof(Header));
	AddExtent(vecExtents, pHeader->m_pRegions.Get(), pHeader->m_iNumRegions, sizeof(Region));
	for (TINT i = 0; i < pHeader->m_iNumRegions; i++) {
		const TCHAR* szFault = CheckRegion(a_pVRB, pHeader->m_pRegions.Get()[i], a_iNumInstances, vecExtents);
		if (szFault != TNULL) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "NEDCamera.vrb: region %d has a malformed %s; the level has no camera regions", i, szFault);
			return TFALSE;
		}
	}
	if (!AreDisjoint(a_pVRB, vecExtents)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "NEDCamera.vrb: records share bytes; the level has no camera regions");
		return TFALSE;
	}
	// Checked whole before anything changes: a refused block is left as it was loaded.
	for (TINT i = 0; i < pHeader->m_iNumRegions; i++) {
		Region& rRegion = pHeader->m_pRegions.Get()[i];
		for (TINT c = 0; c < rRegion.m_iNumFixedCams; c++) {
			FixedCam& rCam = rRegion.m_pFixedCams.Get()[c];
			for (TINT n = 0; n < rCam.m_iNumInstances; n++) {
				InstanceRef& rRef = rCam.m_piInstances.Get()[n];
				// These pointers lead into the caller's array, which must stay in place for as
				// long as the cameras use them.
				rRef.m_pInstance = &a_pInstances[rRef.m_iIndex];
			}
		}
		// Only regions are enabled here. Cameras, triggers and splines need RS_ALWAYS in their own
		// flags too, and those come from the data.
		rRegion.m_iFLAGS |= RS_ALWAYS;
	}
	m_pRegions = pHeader;
	return TTRUE;
}

void ANedCameraFunction::Clear()
{
	// Only the pointers are forgotten; flags and use counts already written to the block stay
	// there. The forced region goes too, since it points into the same block.
	m_pRegions = TNULL;
	m_pForcedRegion = TNULL;
}

ANedCameraFunction::Region* ANedCameraFunction::GetRegion(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= GetRegionCount()) return TNULL;
	return &m_pRegions->m_pRegions.Get()[a_iIndex];
}

ANedCameraFunction::Region* ANedCameraFunction::FindRegion(TINT a_iID) const
{
	// Runs from the end, so of several regions with the same id the one with the highest index is
	// found.
	for (TINT i = GetRegionCount() - 1; i >= 0; i--) {
		Region* pRegion = GetRegion(i);
		if (pRegion->m_iRegionID == a_iID) return pRegion;
	}
	return TNULL;
}

void ANedCameraFunction::EnableRegion(TINT a_iID, TBOOL a_bEnable)
{
	Region* pRegion = FindRegion(a_iID);
	if (pRegion == TNULL) return;
	if (!a_bEnable) {
		pRegion->m_iFLAGS &= ~RS_ALWAYS;
		return;
	}
	pRegion->m_iFLAGS |= RS_ALWAYS;
	for (TINT i = 0; i < pRegion->m_iNumFixedCams; i++) {
		FixedCam& rCam = pRegion->m_pFixedCams.Get()[i];
		// Enabling a region makes its marked cameras fresh again, even if the region was already
		// enabled. Other cameras keep their counts, as do sequence triggers.
		if ((rCam.m_iFLAGS & RF_RESET_ON_ENABLE) != 0) rCam.m_sUses = 0;
	}
}

void ANedCameraFunction::EnableAllRegions(TBOOL a_bEnable)
{
	for (TINT i = 0; i < GetRegionCount(); i++) {
		Region* pRegion = GetRegion(i);
		// Switches the flag alone; unlike EnableRegion it resets no use counts.
		if (a_bEnable)
			pRegion->m_iFLAGS |= RS_ALWAYS;
		else
			pRegion->m_iFLAGS &= ~RS_ALWAYS;
	}
}

void ANedCameraFunction::ResetUseCounts()
{
	for (TINT i = 0; i < GetRegionCount(); i++) {
		Region* pRegion = GetRegion(i);
		for (TINT c = 0; c < pRegion->m_iNumFixedCams; c++) pRegion->m_pFixedCams.Get()[c].m_sUses = 0;
		for (TINT s = 0; s < pRegion->m_iNumSequences; s++) pRegion->m_pSequences.Get()[s].m_iUses = 0;
	}
}

TBOOL ANedCameraFunction::IsInRegion(const Region* a_pRegion, const TVector4& a_rvPoint)
{
	const Volume& rVolume = *a_pRegion->m_pVolume.Get();
	// The box test projects this offset onto the box axes, and the cylinder test uses its
	// horizontal part.
	const TVector4 vOffset = a_rvPoint - rVolume.m_vCentre;
	if ((a_pRegion->m_iFLAGS & RF_CYLINDER) != 0) {
		// The centre's y is the end with the larger y, not the middle: centre y 10 and height 4
		// cover y 6 to 10, both ends included.
		const TFLOAT fTop = rVolume.m_vCentre.y - rVolume.m_oCylinder.m_fHeight;
		if (a_rvPoint.y > rVolume.m_vCentre.y || a_rvPoint.y < fTop) return TFALSE;
		return vOffset.MagnitudeSqXZ() <= rVolume.m_oCylinder.m_fRadius * rVolume.m_oCylinder.m_fRadius;
	}
	for (TINT i = 0; i < 3; i++) {
		// The projection is a world distance as long as the axes have unit length. With a half
		// extent of 3, an offset of -3 along that axis is still inside.
		if (TMath::Abs(vOffset.DotProduct3(rVolume.m_avAxes[i])) > rVolume.m_afHalfExtents[i]) return TFALSE;
	}
	return TTRUE;
}

ANedCameraFunction::Region* ANedCameraFunction::FindRegionAt(const TVector4& a_rvPoint, TINT a_iMask) const
{
	// The first search accepts enabled regions only and stops at the highest index that contains
	// the point. If that is a box it is the answer, even when a smaller cylinder also surrounds
	// the point.
	const TINT iMask = a_iMask | RS_ALWAYS;
	Region* pFound = TNULL;
	for (TINT i = GetRegionCount() - 1; i >= 0 && pFound == TNULL; i--) {
		Region* pRegion = GetRegion(i);
		if (HasAll(pRegion->m_iFLAGS, iMask) && IsInRegion(pRegion, a_rvPoint)) pFound = pRegion;
	}
	if (pFound == TNULL || (pFound->m_iFLAGS & RF_CYLINDER) == 0) return pFound;

	// The smallest cylinder around the point. The mask as passed in: a disabled cylinder may win,
	// and fixed-camera searches rely on that.
	Region* pBest = pFound;
	TFLOAT fBestRadius = pFound->m_pVolume->m_oCylinder.m_fRadius;
	for (TINT i = GetRegionCount() - 1; i >= 0; i--) {
		Region* pRegion = GetRegion(i);
		if ((pRegion->m_iFLAGS & RF_CYLINDER) == 0 || !HasAll(pRegion->m_iFLAGS, a_iMask)) continue;
		if (!IsInRegion(pRegion, a_rvPoint)) continue;
		const TFLOAT fRadius = pRegion->m_pVolume->m_oCylinder.m_fRadius;
		// Starting from a cylinder of radius 20, another of radius 8 around the same point wins.
		// Of equal radii the one found first stays.
		if (fRadius < fBestRadius) {
			pBest = pRegion;
			fBestRadius = fRadius;
		}
	}
	return pBest;
}

TBOOL ANedCameraFunction::IsWithinSwingAngle(const TVector4& a_rvFrom, const TVector4& a_rvCam, const TVector4& a_rvPoint,
                                             TFLOAT a_fLimit)
{
	// A limit of 0 or less, or of pi or more, means that there is no limit.
	if (!(a_fLimit > 0.0f && a_fLimit < TMath::PI)) return TTRUE;
	TVector4 vFrom = a_rvFrom - a_rvPoint;
	TVector4 vCam = a_rvCam - a_rvPoint;
	// Only the horizontal angle counts. Seen from a point at the origin, (10, 0, 0) and (0, 5, 10)
	// are pi / 2 apart, so a limit of 1.0 refuses the camera and 2.0 accepts it.
	vFrom.y = 0.0f;
	vCam.y = 0.0f;
	// A position straight above or below the point has no horizontal direction to measure, so the
	// camera is accepted.
	if ((vFrom.x == 0.0f && vFrom.z == 0.0f) || (vCam.x == 0.0f && vCam.z == 0.0f)) return TTRUE;
	return vCam.AngleBetween(vFrom) <= a_fLimit;
}

ANedCameraFunction::FixedCam* ANedCameraFunction::FindBestFixedCamera(const TVector4& a_rvPoint, const TVector4& a_rvFrom,
                                                                      const Region* a_pRegion, TINT a_iMask)
{
	if (a_pRegion == TNULL) return TNULL;
	const TINT iMask = a_iMask | RS_ALWAYS;
	FixedCam* pBest = TNULL;
	TFLOAT fBest = FAR_DISTANCE_SQ;
	for (TINT i = 0; i < a_pRegion->m_iNumFixedCams; i++) {
		FixedCam& rCam = a_pRegion->m_pFixedCams.Get()[i];
		// The region's own enable flag is not tested here, so cameras of a disabled region can be
		// chosen when the caller passes one in.
		if (!HasAll(rCam.m_iFLAGS, iMask) || !IsUsable(rCam)) continue;
		// Nearness is measured to a_rvPoint; a_rvFrom matters for the swing angle alone.
		const TFLOAT fDistance = TVector4::DistanceSq(rCam.m_vPosition, a_rvPoint);
		// Strict, so that of equal distances the lower index stays.
		if (fBest > fDistance && IsWithinSwingAngle(a_rvFrom, rCam.m_vPosition, a_rvPoint, rCam.m_fMaxSwingAngle)) {
			pBest = &rCam;
			fBest = fDistance;
		}
	}
	return pBest;
}

ANedCameraFunction::FixedCam* ANedCameraFunction::FindFixedCamera(const TVector4& a_rvPoint, const TVector4& a_rvFrom,
                                                                  TINT a_iMask) const
{
	return FindBestFixedCamera(a_rvPoint, a_rvFrom, FindRegionAt(a_rvPoint, a_iMask), a_iMask);
}

ANedCameraFunction::FixedCam* ANedCameraFunction::FindForcedFixedCamera(const TVector4& a_rvPoint, const TVector4& a_rvFrom) const
{
	if (m_pForcedRegion == TNULL) return TNULL;
	// The region's own flags are the mask, so a camera must carry each of them. Position is not
	// tested, and a forced region that is disabled still works.
	return FindBestFixedCamera(a_rvPoint, a_rvFrom, m_pForcedRegion, m_pForcedRegion->m_iFLAGS);
}

ANedCameraFunction::SequenceTrigger* ANedCameraFunction::FindSequence(const TVector4& a_rvPoint, TINT a_iMask) const
{
	// RS_ALWAYS is already in the mask given to FindRegionAt, so unlike in a fixed-camera search a
	// disabled cylinder cannot win. The same mask then has to match the trigger.
	const TINT iMask = a_iMask | RS_ALWAYS | RS_SEQUENCE;
	const Region* pRegion = FindRegionAt(a_rvPoint, iMask);
	if (pRegion == TNULL) return TNULL;
	for (TINT i = pRegion->m_iNumSequences - 1; i >= 0; i--) {
		SequenceTrigger& rTrigger = pRegion->m_pSequences.Get()[i];
		if (HasAll(rTrigger.m_iFLAGS, iMask) && HasPlaysLeft(rTrigger)) return &rTrigger;
	}
	return TNULL;
}

ANedCameraFunction::SequenceTrigger* ANedCameraFunction::FindForcedSequence() const
{
	if (m_pForcedRegion == TNULL) return TNULL;
	for (TINT i = m_pForcedRegion->m_iNumSequences - 1; i >= 0; i--) {
		SequenceTrigger& rTrigger = m_pForcedRegion->m_pSequences.Get()[i];
		// Forcing skips the flag test that FindSequence makes; a trigger only needs plays left.
		// The last such trigger in the array wins.
		if (HasPlaysLeft(rTrigger)) return &rTrigger;
	}
	return TNULL;
}

ANedCameraFunction::SplineRef* ANedCameraFunction::FindSpline(const TVector4& a_rvPoint, TINT a_iMask) const
{
	// Region and spline must both carry these flags; there is no use limit, so the last match is
	// returned.
	const TINT iMask = a_iMask | RS_ALWAYS | RS_SPLINE;
	const Region* pRegion = FindRegionAt(a_rvPoint, iMask);
	if (pRegion == TNULL) return TNULL;
	for (TINT i = pRegion->m_iNumSplines - 1; i >= 0; i--) {
		SplineRef& rSpline = pRegion->m_pSplines.Get()[i];
		if (HasAll(rSpline.m_iFLAGS, iMask)) return &rSpline;
	}
	return TNULL;
}

ANedCameraFunction::FixedCam* ANedCameraFunction::FindVistaCamera(TINT a_iVista) const
{
	for (TINT i = GetRegionCount() - 1; i >= 0; i--) {
		Region* pRegion = GetRegion(i);
		for (TINT c = pRegion->m_iNumFixedCams - 1; c >= 0; c--) {
			FixedCam& rCam = pRegion->m_pFixedCams.Get()[c];
			// Looks through all regions without regard to position or enable flags, so a vista can
			// be shown from anywhere in the level.
			if ((rCam.m_iFLAGS & RS_VISTA) != 0 && TINT(rCam.m_sVistaID) == a_iVista) return &rCam;
		}
	}
	return TNULL;
}

void ANedCameraFunction::SetForcedRegion(TINT a_iID)
{
	if (a_iID < 0) {
		m_pForcedRegion = TNULL;
		return;
	}
	Region* pRegion = FindRegion(a_iID);
	// An unknown id keeps the region forced before; only a negative id releases it.
	if (pRegion != TNULL) m_pForcedRegion = pRegion;
}

void ANedCameraFunction::GetBoxCorners(TVector4* a_pvCorners, const TVector4& a_rvCentre, const TVector4* a_pvAxes,
                                       const TFLOAT* a_pfHalfExtents)
{
	TVector4 avScaled[3];
	// Each axis is scaled to its half extent once, so a corner is the centre plus or minus these
	// three vectors.
	for (TINT i = 0; i < 3; i++) avScaled[i].Multiply(a_pvAxes[i], a_pfHalfExtents[i]);
	// Signs of A and B around the face, then C below and above.
	static const TFLOAT s_afSignA[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
	static const TFLOAT s_afSignB[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
	for (TINT i = 0; i < 8; i++) {
		// a_pvCorners needs room for eight entries. With world axes, centre 0 and half extents 1,
		// 2, 3, corner 0 is (-1, -2, -3) and corner 6 is (1, 2, 3); corner i + 4 lies opposite
		// corner i along the third axis.
		const TFLOAT fSignC = i < 4 ? -1.0f : 1.0f;
		TVector4& rvCorner = a_pvCorners[i];
		// Copying the centre also gives the corner its w, which the sums below leave alone.
		rvCorner = a_rvCentre;
		for (TINT c = 0; c < 3; c++) {
			const TFLOAT fSign = c == 0 ? s_afSignA[i % 4] : (c == 1 ? s_afSignB[i % 4] : fSignC);
			rvCorner.x += fSign * avScaled[c].x;
			rvCorner.y += fSign * avScaled[c].y;
			rvCorner.z += fSign * avScaled[c].z;
		}
	}
}
