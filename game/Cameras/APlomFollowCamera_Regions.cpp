// The follow camera's level-designed views: which region bits it searches in which situation,
// entering and leaving fixed cameras and splines with their delays, and the distances of the
// camera zone under the hero.

#include "game/Cameras/APlomFollowCamera.h"

#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

using namespace Varen;

namespace {

using NED = ANedCameraFunction;

// Z-jump states in which the hero stands at an entry point or rides a chain.
constexpr TINT ZJUMP_STATE_ATPOINT = 1;
// Together with the constant above it bounds an inclusive range: SearchRegions accepts states 1
// through 4 and treats a value outside it as no Z-jump.
constexpr TINT ZJUMP_STATE_AIMNODE = 4;

// Region bit that makes the zone distances change gradually.
constexpr TINT PLOM_FOLLOW_CAMERA_REGIONS_ZONE_GRADUAL = NED::RF_TRACK;
// Seconds a zone stays current after the hero left it.
constexpr TFLOAT ZONE_HOLD_TIME = 0.5f;
// Fraction of the distance to the zone's targets covered per second.
constexpr TFLOAT ZONE_BLEND_RATE = 3.0f;

// A spline whose keyframe set the level lacks, or that has no keys, cannot be followed.
TBOOL HasFollowableSet(const NED::SplineRef* a_pSpline)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return TFALSE;
	return ASSCameraFunction::GetKeyCount(pManager->GetSSCameraFunction().FindSet(a_pSpline->m_iSSCamID)) > 0;
}

// Requires 0 <= min <= ideal <= max. Equal values pass, so 4/4/4 is valid, while 3/2/8 fails
// because the ideal lies below the minimum. UpdateCameraZone treats a failing zone as no zone.
TBOOL IsZoneValid(const NED::Region& a_rZone)
{
	return a_rZone.m_fCameraMinDist >= 0.0f && a_rZone.m_fCameraMinDist <= a_rZone.m_fCameraIdealDist &&
	       a_rZone.m_fCameraIdealDist <= a_rZone.m_fCameraMaxDist;
}

} // namespace

// The mask tells which category a running camera or spline belongs to: the update methods test the
// region bit stored at the switch against it, so a view chosen by one category is not reported by
// a call for the other.
TUINT32 APlomFollowCamera::GetRegionsForCategory(TINT a_eCategory)
{
	// Every situation bit except the general one and RS_ALWAYS.
	if (a_eCategory == RC_SITUATION) return 0x1E7E;
	if (a_eCategory == RC_GENERAL) return NED::RS_GENERAL;
	return 0;
}

// The return value speaks for fixed cameras only. A spline hit shows up in m_pSpline alone, which
// is why SearchRegions tests both pointers instead of the result.
TBOOL APlomFollowCamera::SearchRegion(TUINT32 a_uiBit, const ANedCameraFunction& a_rNed, const TVector4& a_rvHeroPos,
                                      const TVector4& a_rvCameraPos, TBOOL a_bSplines, RegionSearch& a_rOut)
{
	a_rOut.m_uiFound = a_uiBit;
	// Marked before the lookup and whatever its outcome: the bit means that the situation was
	// active, not that a region was there. The hold and release rules in UpdateFixedCamera and
	// UpdateSpline rely on this.
	a_rOut.m_uiSearched |= a_uiBit;
	if (a_bSplines) {
		NED::SplineRef* pSpline = a_rNed.FindSpline(a_rvHeroPos, TINT(a_uiBit));
		if (pSpline != TNULL && HasFollowableSet(pSpline)) a_rOut.m_pSpline = pSpline;
		return TFALSE;
	}
	a_rOut.m_pFixedCam = a_rNed.FindFixedCamera(a_rvHeroPos, a_rvCameraPos, TINT(a_uiBit));
	return a_rOut.m_pFixedCam != TNULL;
}

// Tries the situations in a fixed priority and stops at the first hit, leaving that situation's
// bit in m_uiFound. Moving a block changes which view wins when several situations hold at once.
void APlomFollowCamera::SearchRegions(TINT a_eCategory, const ANedCameraFunction& a_rNed, const TVector4& a_rvHeroPos,
                                      const TVector4& a_rvCameraPos, TBOOL a_bSplines, RegionSearch& a_rOut) const
{
	a_rOut = {0, NED::RS_ALWAYS, TNULL, TNULL};
	RegionSearch& r = a_rOut;
	auto found = [&r]() { return r.m_pFixedCam != TNULL || r.m_pSpline != TNULL; };
	auto search = [&](TUINT32 a_uiBit, const TVector4& a_rvAt) {
		SearchRegion(a_uiBit, a_rNed, a_rvAt, a_rvCameraPos, a_bSplines, r);
		return found();
	};

	if (a_eCategory == RC_GENERAL) {
		if (!search(NED::RS_GENERAL, a_rvHeroPos)) r.m_uiFound = NED::RS_ALWAYS;
		return;
	}
	if (a_eCategory != RC_SITUATION || m_pPlom == TNULL) return;

	ACameraPlayers& rPlayers = ACameraPlayers::Get();
	const TUINT32 uiHeroFlags = m_pPlom->GetPlomFlags();
	// Level starts and respawns are looked up by the snap only.
	r.m_uiSearched |= NED::RS_LEVELSTART | NED::RS_RESPAWN;
	// The condition comes first in this and the similar tests below, so an inactive situation is
	// neither looked up nor marked as searched.
	if ((uiHeroFlags & HERO_FLAG_CAMERA_REGION) != 0 && search(NED::RS_HEROFLAG, a_rvHeroPos)) return;
	if (rPlayers.IsHelpCameraRequested() && search(NED::RS_HELP, a_rvHeroPos)) return;

	ACameraPlayers::PendingChallenge oChallenge;
	if (rPlayers.GetPendingChallenge(oChallenge)) {
		// The lookup moves to the challenge's entity only if there is one and its data asks for
		// it; otherwise the hero's position is used.
		const TBOOL bAtEntity =
		    oChallenge.m_bHasEntity && (oChallenge.m_uiDataFlags & ACameraPlayers::PendingChallenge::FLAG_USE_ENTITY) != 0;
		if (search(NED::RS_CHALLENGE, bAtEntity ? oChallenge.m_vEntityPosition : a_rvHeroPos)) return;
	}

	// Vistas and the forced region give fixed cameras only; a spline search just marks them.
	r.m_uiFound = NED::RS_VISTA;
	r.m_uiSearched |= NED::RS_VISTA;
	if (!a_bSplines && (r.m_pFixedCam = rPlayers.GetVistaCamera()) != TNULL) return;
	const TINT iPlayer = rPlayers.GetPlayerIndex(m_pPlom);
	if (iPlayer >= 0 && rPlayers.IsPlayerViewingVista(iPlayer)) {
		r.m_uiFound = NED::RS_VISTA;
		r.m_uiSearched |= NED::RS_VISTA;
		if (!a_bSplines && (r.m_pFixedCam = rPlayers.GetPlayerVistaCamera(iPlayer)) != TNULL) return;
	}
	r.m_uiFound = NED::RS_LANDMARK;
	r.m_uiSearched |= NED::RS_LANDMARK;
	if (!a_bSplines && (r.m_pFixedCam = a_rNed.FindForcedFixedCamera(a_rvHeroPos, a_rvCameraPos)) != TNULL) {
		TASSERT(r.m_pFixedCam->m_iFLAGS & ANedCameraFunction::RS_LANDMARK);
		// The hold test in UpdateFixedCamera compares the camera's own flags with the searched
		// bits, so the camera must carry the landmark bit to be held by it. This writes to the
		// region itself, not to a copy.
		r.m_pFixedCam->m_iFLAGS |= NED::RS_LANDMARK;
		return;
	}

	if (rPlayers.IsLandmarkCameraRequested() && search(NED::RS_LANDMARK, a_rvHeroPos)) return;
	const TBOOL bCannon =
	    m_pPlom->GetPlomState() == APlomEntity::STATE_CANNON || (uiHeroFlags & HERO_FLAG_CANNON) != 0;
	if (bCannon && search(NED::RS_CANNON, a_rvHeroPos)) return;
	const TINT iZJump = m_pPlom->GetZJumpState();
	if (iZJump >= ZJUMP_STATE_ATPOINT && iZJump <= ZJUMP_STATE_AIMNODE &&
	    search(rPlayers.IsZJumpPointKind1(m_pPlom) ? NED::RS_ZJUMP_KIND1 : NED::RS_ZJUMP, a_rvHeroPos))
		return;
	// The failed lookups above left their own bits in m_uiFound, so it is reset to say that
	// nothing was found.
	r.m_uiFound = NED::RS_ALWAYS;
}

// Keeps a current and a pending camera with one shared timer, which counts the enter delay of a
// new camera or the hold time of a lost one. The outputs are written only when the result is
// TTRUE; on TFALSE the caller's values stay untouched.
TBOOL APlomFollowCamera::UpdateFixedCamera(TFLOAT a_fSeconds, TINT a_eCategory, const TVector4& a_rvHeroPos,
                                           const TVector4& a_rvCameraPos, TVector4& a_rvPosition,
                                           TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return TFALSE;
	const TUINT32 uiCategory = GetRegionsForCategory(a_eCategory);
	RegionSearch oSearch;
	SearchRegions(a_eCategory, pManager->GetNedCameraFunction(), a_rvHeroPos, a_rvCameraPos, TFALSE, oSearch);
	TASSERT((oSearch.m_uiSearched | uiCategory) == uiCategory);

	NED::FixedCam* pFound = oSearch.m_pFixedCam;
	NED::FixedCam* pCurrent = m_pNedFixedCam;
	if (pFound == TNULL && !(pCurrent != TNULL && (uiCategory & m_uiFixedCamRegion) != 0)) return TFALSE;

	if (pCurrent == TNULL || (pFound != TNULL && pFound != pCurrent)) {
		// The delay starts only when the candidate changes, so finding the same camera again lets
		// it run on. With a delay of 0.5 and steps of 0.25 the switch comes in the second call;
		// with a delay of 0 it comes in this one.
		if (pFound != m_pPendingFixedCam) {
			m_pPendingFixedCam = pFound;
			// pFound is not null here: the early return above lets a null through only with a
			// current camera, and then this branch needs a found one.
			m_fFixedCamTimer = pFound->m_fEnterDelay;
		}
	} else if (pFound == pCurrent ||
	           ((pCurrent->m_iFLAGS & NED::RF_HOLD) != 0 && (TUINT32(pCurrent->m_iFLAGS) & oSearch.m_uiSearched) != 0)) {
		// Refilled in each call that finds or holds the camera, so the full hold time starts to
		// run only once it is lost.
		m_fFixedCamTimer = pCurrent->m_fHoldTime;
		m_pPendingFixedCam = pCurrent;
	} else {
		// Lost: released when the hold time runs out, at once when the situation that chose it
		// (a Z-jump, the cannon) is over.
		m_pPendingFixedCam = TNULL;
		const TUINT32 uiFlags = TUINT32(pCurrent->m_iFLAGS);
		const TUINT32 uiZJump = NED::RS_ZJUMP | NED::RS_ZJUMP_KIND1;
		if (((uiFlags & uiZJump) != 0 && (oSearch.m_uiSearched & uiZJump) == 0) ||
		    ((uiFlags & NED::RS_CANNON) != 0 && (oSearch.m_uiSearched & NED::RS_CANNON) == 0))
			m_fFixedCamTimer = 0.0f;
	}

	if (m_pPendingFixedCam != pCurrent) {
		m_fFixedCamTimer -= a_fSeconds;
		if (m_fFixedCamTimer <= 0.0f) {
			if (pCurrent != TNULL) pCurrent->m_sUses++;
			m_pPrevFixedCam = pCurrent;
			m_pNedFixedCam = pCurrent = m_pPendingFixedCam;
			if (pCurrent == TNULL) return TFALSE;
			m_fFixedCamTimer = pCurrent->m_fHoldTime;
			// A new camera becomes current only in a call that has just found it, so m_uiFound is
			// the bit that chose it.
			m_uiFixedCamRegion = oSearch.m_uiFound;
		}
	}

	// While an enter delay runs, a current camera of this category keeps supplying the view;
	// without one the result is TFALSE until the delay is over.
	if (pCurrent == TNULL || (uiCategory & m_uiFixedCamRegion) == 0) return TFALSE;
	a_rvPosition = pCurrent->m_vPosition;
	a_rqRotation = pCurrent->m_qRotation;
	a_rfFOV = pCurrent->m_fFOV;
	a_rfFOVRate = pCurrent->m_fFOVBlendRate;
	return TTRUE;
}

// Follows the same current, pending and timer scheme as UpdateFixedCamera, with two differences: a
// lost spline runs out its hold time even if its Z-jump or cannon situation has ended, and the
// spline follows a smoothed hero position.
TBOOL APlomFollowCamera::UpdateSpline(TFLOAT a_fSeconds, TINT a_eCategory, const TVector4& a_rvHeroPos,
                                      const TVector4& a_rvCameraPos, TVector4& a_rvPosition, TQuaternion& a_rqRotation,
                                      TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return TFALSE;
	const TUINT32 uiCategory = GetRegionsForCategory(a_eCategory);
	RegionSearch oSearch;
	SearchRegions(a_eCategory, pManager->GetNedCameraFunction(), a_rvHeroPos, a_rvCameraPos, TTRUE, oSearch);
	TASSERT((oSearch.m_uiSearched | uiCategory) == uiCategory);

	NED::SplineRef* pFound = oSearch.m_pSpline;
	NED::SplineRef* pCurrent = m_pCurrSpline;
	if (pFound == TNULL && !(pCurrent != TNULL && (uiCategory & m_uiSplineRegion) != 0)) return TFALSE;

	if (pCurrent == TNULL || (pFound != TNULL && pFound != pCurrent)) {
		if (pFound != m_pPendingSpline) {
			// Smoothing starts from the hero's real position when no spline was active. On a
			// change from one spline to another the smoothed position carries over, so the view
			// does not jump to the hero.
			if (pCurrent == TNULL) m_vSplineHeroPos = a_rvHeroPos;
			m_pPendingSpline = pFound;
			m_fSplineTimer = pFound->m_fEnterDelay;
		}
	} else if (pFound == pCurrent ||
	           ((pCurrent->m_iFLAGS & NED::RF_HOLD) != 0 && (TUINT32(pCurrent->m_iFLAGS) & oSearch.m_uiSearched) != 0)) {
		m_fSplineTimer = pCurrent->m_fHoldTime;
		m_pPendingSpline = pCurrent;
	} else {
		m_pPendingSpline = TNULL;
	}

	if (m_pPendingSpline != pCurrent) {
		m_fSplineTimer -= a_fSeconds;
		if (m_fSplineTimer <= 0.0f) {
			m_pPrevSpline = pCurrent;
			m_pCurrSpline = pCurrent = m_pPendingSpline;
			if (pCurrent == TNULL) return TFALSE;
			m_fSplineTimer = pCurrent->m_fHoldTime;
			m_uiSplineRegion = oSearch.m_uiFound;
		}
	}

	if (pCurrent == TNULL || (uiCategory & m_uiSplineRegion) == 0) return TFALSE;
	const ASSCameraFunction::SSCam* pSet = pManager->GetSSCameraFunction().FindSet(pCurrent->m_iSSCamID);
	// Checked again because a spline may stay current through its hold time without passing the
	// search's key check in this call, and the set is dereferenced below.
	if (ASSCameraFunction::GetKeyCount(pSet) <= 0) return TFALSE;

	TFLOAT fTrack = pCurrent->m_fTrackRate * a_fSeconds;
	// Limits the share to the whole distance, so a long frame cannot overshoot the hero. A rate of
	// 4 over 0.05 seconds covers 0.2 of the remaining distance.
	TMath::Clamp(fTrack, 0.0f, 1.0f);
	m_vSplineHeroPos.Lerp(m_vSplineHeroPos, a_rvHeroPos, fTrack);
	a_rfFOVRate = pCurrent->m_fFOVBlendRate;
	ASSCameraFunction::Follow(pSet, pSet->m_vAxisStart, pSet->m_vAxisEnd, m_vSplineHeroPos, a_rvCameraPos, a_rvPosition,
	                          a_rqRotation, a_rfFOV, pCurrent->m_fRadius, pCurrent->m_fMinOffset,
	                          pCurrent->m_fOffsetRadiantAngle, 0.0f, pCurrent->m_iFLAGS);
	return TTRUE;
}

// Picks target distances from the zone under the hero or from the defaults, decides whether the
// previous zone still counts, then applies the targets at once or gradually. The hero's radius is
// added to all three, so a zone minimum of 3 with radius 1 gives 4.
void APlomFollowCamera::UpdateCameraZone(TFLOAT a_fSeconds, const TVector4& a_rvHeroPos, TFLOAT a_fRadius,
                                         TBOOL a_bSnap)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	NED::Region* pZone =
	    pManager != TNULL ? pManager->GetNedCameraFunction().FindRegionAt(a_rvHeroPos, NED::RS_ALWAYS) : TNULL;
	TFLOAT fMin = ms_fDefaultMinDist + a_fRadius;
	TFLOAT fIdeal = ms_fDefaultIdealDist + a_fRadius;
	TFLOAT fMax = ms_fDefaultMaxDist + a_fRadius;
	if (pZone != TNULL) {
		const NED::Region* pCurrent = pZone;
		TASSERT(pCurrent->m_fCameraMinDist <= pCurrent->m_fCameraIdealDist);
		TASSERT(pCurrent->m_fCameraIdealDist <= pCurrent->m_fCameraMaxDist);
		if (IsZoneValid(*pCurrent)) {
			fMin = pCurrent->m_fCameraMinDist + a_fRadius;
			fIdeal = pCurrent->m_fCameraIdealDist + a_fRadius;
			fMax = pCurrent->m_fCameraMaxDist + a_fRadius;
		} else {
			pZone = TNULL;
		}
	}

	// A snap drops any hold and takes the targets directly, which leaves the blend at the end no
	// distance to cover.
	if (a_bSnap) {
		m_pCameraZone = pZone;
		m_fMinDist = fMin;
		m_fIdealDist = fIdeal;
		m_fMaxDist = fMax;
		m_fZoneHoldTime = 0.0f;
	} else {
		m_fZoneHoldTime -= a_fSeconds;
		if (m_pCameraZone != TNULL && m_pCameraZone == pZone) {
			// Refilled while the hero stays inside, so the hold is counted from the moment of
			// leaving.
			m_fZoneHoldTime = ZONE_HOLD_TIME;
		} else if (m_pCameraZone != TNULL && m_fZoneHoldTime > 0.0f) {
			// The zone just left overrides the targets computed above, even if the hero already
			// stands in another zone. This keeps the distances from flickering at a border. Its
			// values need no new check, as this method stores only zones that passed IsZoneValid.
			fMin = m_pCameraZone->m_fCameraMinDist + a_fRadius;
			fIdeal = m_pCameraZone->m_fCameraIdealDist + a_fRadius;
			fMax = m_pCameraZone->m_fCameraMaxDist + a_fRadius;
		} else {
			m_pCameraZone = pZone;
		}
	}

	// Only a current zone without the gradual bit applies at once. With no zone the defaults are
	// blended in, so leaving a zone for open ground is gradual either way.
	if (m_pCameraZone != TNULL && (m_pCameraZone->m_iFLAGS & PLOM_FOLLOW_CAMERA_REGIONS_ZONE_GRADUAL) == 0) {
		m_fMinDist = fMin;
		m_fIdealDist = fIdeal;
		m_fMaxDist = fMax;
		return;
	}
	// A frame of 0.02 seconds covers 0.06 of the gap; from a third of a second on, the clamp makes
	// it the whole gap.
	TFLOAT t = ZONE_BLEND_RATE * a_fSeconds;
	TMath::Clamp(t, 0.0f, 1.0f);
	m_fMinDist = TMath::Lerp(m_fMinDist, fMin, t);
	m_fIdealDist = TMath::Lerp(m_fIdealDist, fIdeal, t);
	m_fMaxDist = TMath::Lerp(m_fMaxDist, fMax, t);
	// Restores min <= ideal <= max in case the blend began from unordered values. Each clamp uses
	// the results of the ones before it, so their order matters.
	TMath::Clamp(m_fMinDist, 0.0f, m_fIdealDist);
	TMath::Clamp(m_fIdealDist, m_fMinDist, m_fMaxDist);
	TMath::Clamp(m_fMaxDist, m_fIdealDist, FLT_MAX);
}
