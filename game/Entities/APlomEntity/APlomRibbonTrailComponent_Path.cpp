// The ribbon's control path, the laying and trimming of the strip, and the burst shapes.
//
// The strip ring: the ribbon mesh's vertex write position (user counter 0) and index write
// position (ring head) advance together by 2 per pair and wrap together, so the index at a ring
// position names the vertex at the same position. User counter 1 and the ring count are the
// vertices and indices in use.

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TRandom.h"
#include "engine/Math/TVector3.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"

using namespace Varen;

namespace {

constexpr TFLOAT COS_BEND = 0.93969262f; // cos 20 degrees
// Two vertices for each pair, so 256 positions in the ring.
constexpr TINT RING_VERTS = 2 * APlomRibbonTrailComponent::MAX_PAIRS;
// The spin axis turns at a quarter of the orbit's own rate, which makes the orbit wobble instead
// of repeating one circle.
constexpr TFLOAT SPIN_AXIS_RATE = 0.25f;
// Seconds in one of the four steps between burst points: 0.15 for each point, so ten points cover
// 1.5 seconds of orbit.
constexpr TFLOAT ORBIT_BURST_STEP = 0.15f / 4.0f;
constexpr TFLOAT HELIX_TURN = 1.0471976f; // 60 degrees
constexpr TFLOAT STAR_MIN_RADIUS = 0.75f;
constexpr TFLOAT STAR_MAX_RADIUS = 2.0f;
constexpr TFLOAT BURST_REST_SPEED = 0.1f;
// One advance lays at most a full strip; a tiny spacing then cannot hold the frame.
constexpr TINT MAX_PAIRS_PER_ADVANCE = APlomRibbonTrailComponent::MAX_PAIRS;

// Maps a position from either side of the ring into 0 to 255. The second remainder serves negative
// input: -4 stays -4 in the first, then becomes 252.
TINT Wrap(TINT a_iPosition)
{
	return ((a_iPosition % RING_VERTS) + RING_VERTS) % RING_VERTS;
}

TVector4 Point(const TVector4& a_rv)
{
	return TVector4(a_rv.x, a_rv.y, a_rv.z, 1.0f);
}

// Scales x, y and z only and sets w to 1, for directions and tangents as much as for points.
TVector4 PlomRibbonTrailComponentPathScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, 1.0f);
}

TVector4 Unit(TVector4 a_v)
{
	a_v.Normalise();
	a_v.w = 1.0f;
	return a_v;
}

TVector4 Position(const ARibbonTrailVertex& a_rVertex)
{
	return TVector4(a_rVertex.x, a_rVertex.y, a_rVertex.z, 1.0f);
}

void SetPosition(ARibbonTrailVertex& a_rVertex, const TVector4& a_rv)
{
	a_rVertex.x = a_rv.x;
	a_rVertex.y = a_rv.y;
	a_rVertex.z = a_rv.z;
}

TRandom& PlomRibbonTrailComponentPathRandom()
{
	// The fallback generator is static, so its sequence continues between calls instead of
	// starting over with the same number.
	static TRandom s_oFallback(1);
	ARandom* pRandom = ARandom::GetSingleton();
	return pRandom != TNULL ? pRandom->GetRandom() : s_oFallback;
}

} // namespace

// Collapses the three controls onto one point with upward tangents one segment long. The strip and
// its counters are not touched; ResetTrail clears those as well.
void APlomRibbonTrailComponent::ResetPath(const TVector4& a_rvPosition)
{
	const TVector4 vTangent(0, GetProperties() != TNULL ? GetProperties()->m_fSegmentLength : 1.0f, 0, 1);
	for (TINT i = 0; i < 3; i++) {
		m_avControl[i] = Point(a_rvPosition);
		m_avControlTangent[i] = vTangent;
	}
	m_vHeadPos = Point(a_rvPosition);
	m_vHeadTangent = vTangent;
	// Advance lays no pair until SetTesselation raises this flag again, so nothing is drawn along
	// the collapsed path.
	m_uiRibbonFlags &= ~FLAG_PathStarted;
}

// Drops strip, head and path together and also ends a burst: the mode goes back to trail and the
// wanted length to the last request.
void APlomRibbonTrailComponent::ResetTrail()
{
	ClearStrip();
	m_fHeadLength = 0.0f;
	m_fControlDist = 0.0f;
	m_vOrbitPoint = DrawnPosition();
	ResetPath(m_vOrbitPoint);
	m_iTargetPairs = m_iRequestedPairs;
	m_eMode = MODE_TRAIL;
}

// Empties the strip but leaves the head length and the controls alone, so TrimTail can use up the
// strip while the head goes on shrinking.
void APlomRibbonTrailComponent::ClearStrip()
{
	m_iNumPairs = 0;
	m_iHeadPair = 0;
	m_fLayDist = 0.0f;
	// One whole segment is the spacing until SetTesselation works out a finer one.
	m_fTesselation = GetProperties() != TNULL ? GetProperties()->m_fSegmentLength : 1.0f;
	m_fTrimDist = 0.0f;
	m_vLayPos = DrawnPosition();
	m_vLayTangent = TVector4(0, 1, 0, 1);
	m_vTailLeft = m_vOrbitPoint;
	m_vTailRight = m_vOrbitPoint;
	if (m_pRibbonMesh == TNULL) return;
	m_pRibbonMesh->m_uiUserCounter0 = 0;
	m_pRibbonMesh->m_uiRingHead = 0;
	m_pRibbonMesh->m_uiUserCounter1 = 0;
	m_pRibbonMesh->m_uiRingCount = 0;
	// The first LayPair reads its tail edges from vertices 0 and 1, so they need a position before
	// any pair is laid.
	SetPosition(*m_pRibbonMesh->GetVertex(0), m_vOrbitPoint);
	SetPosition(*m_pRibbonMesh->GetVertex(1), m_vOrbitPoint);
}

// Turns the orbit direction about an axis that itself turns in the xy plane. At a rate of 4 over
// 0.5 seconds the axis moves by 0.5 radians and the direction by 2. BuildOrbitBurst calls this
// too, to run the orbit ahead.
void APlomRibbonTrailComponent::Spin(TFLOAT a_fDeltaTime, TFLOAT a_fRate)
{
	m_fSpinAngle += a_fRate * SPIN_AXIS_RATE * a_fDeltaTime;
	if (m_fSpinAngle > TMath::TWO_PI) m_fSpinAngle = std::fmod(m_fSpinAngle, TMath::TWO_PI);
	const TVector4 vAxis(std::cos(m_fSpinAngle), std::sin(m_fSpinAngle), 0.0f, 0.0f);
	TVector4 vDir;
	TVector4::RotateAroundAxis(vDir, m_vOrbitDir, vAxis, a_fRate * a_fDeltaTime);
	// Normalised every time, so rounding over many frames cannot change the orbit's radius.
	m_vOrbitDir = Unit(vDir);
}

void APlomRibbonTrailComponent::TurnTowards(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT a_fFraction,
                                            TVector4& a_rvOut)
{
	// Both directions become rotations relative to the z axis; the rotations are blended and the
	// result is applied to z. The output is written last, so it may be the same vector as an
	// input.
	const TVector3 vZ(0, 0, 1);
	TQuaternion qFrom, qTo, qTurn;
	qFrom.SetRotationArc(TVector3(a_rvFrom), vZ);
	qTo.SetRotationArc(TVector3(a_rvTo), vZ);
	TQuaternion::Slerp(qTurn, qFrom, qTo, a_fFraction);
	TVector4 vOut;
	TQuaternion::RotateVector(vOut, qTurn, TVector4(0, 0, 1, 1));
	a_rvOut = Unit(vOut);
}

// Shortens the strip from its oldest end. It collects a distance in m_fTrimDist, drops each pair
// that distance passes, then slides the last edge part of the way to the next pair so the end
// moves smoothly.
void APlomRibbonTrailComponent::TrimTail(TFLOAT a_fDeltaTime, TFLOAT a_fDistance)
{
	const TINT n = m_iNumPairs;
	const TINT N = m_iTargetPairs;
	const TFLOAT s = GetProperties()->m_fTrimSpeed * a_fDeltaTime;
	const TFLOAT fFast = std::max(s, a_fDistance);

	if (n == 0) {
		// With no pairs left and none wanted, the head shrinks at four times the trim speed, and
		// the trail starts over once its length falls below 0.
		if (m_fHeadLength > 0.0f && N < 1) {
			m_fHeadLength -= 4.0f * fFast;
			if (m_fHeadLength < 0.0f) ResetTrail();
		}
		return;
	}
	// A single pair has no next pair to slide toward.
	if (n == 1) return;

	// Too long: the surplus sets the pace. 100 pairs with 20 wanted give 80 / 4 = 20, held at 16;
	// 24 pairs give 1, raised to 4. Within one pair of the target the tail keeps up with the
	// orbit, so the length holds. Shorter strips trim at the base speed, and only above
	// m_iMinTrimPairs, so that they can grow.
	if (N < n)
		m_fTrimDist += TFLOAT(std::clamp((n - N) / 4, 4, 16)) * fFast;
	else if (n > N - 2)
		m_fTrimDist += fFast;
	else if (n > m_iMinTrimPairs)
		m_fTrimDist += s;

	ARibbonTrailMeshDynamic& rMesh = *m_pRibbonMesh;
	TINT a = 0, b = 0;
	TFLOAT g = 0.0f;
	// Finds the oldest pair a, the next pair b and the mean gap g between their edges. With the
	// ring head at 2 and 3 pairs in use, a is read at Wrap(-4) = 252 and b at 254. The gap starts
	// from the saved tail edges, because the slide below has already moved the vertices of a.
	auto Measure = [&]() {
		const TINT iTail = Wrap(rMesh.m_uiRingHead - 2 * m_iNumPairs);
		a = *rMesh.GetIndex(TUINT16(iTail));
		b = *rMesh.GetIndex(TUINT16(Wrap(iTail + 2)));
		g = (TVector4::Distance(Position(*rMesh.GetVertex(TUINT16(b))), m_vTailLeft) +
		     TVector4::Distance(Position(*rMesh.GetVertex(TUINT16(b + 1))), m_vTailRight)) /
		    2.0f;
	};
	Measure();
	// Every gap passed removes one pair and hands its leftover distance to the next. The saved
	// edges move to b before Measure runs again, since it measures from them.
	while (m_fTrimDist > g) {
		m_vTailLeft = Position(*rMesh.GetVertex(TUINT16(b)));
		m_vTailRight = Position(*rMesh.GetVertex(TUINT16(b + 1)));
		m_iNumPairs--;
		m_fTrimDist -= g;
		rMesh.m_uiUserCounter1 -= 2;
		rMesh.m_uiRingCount -= 2;
		// One pair cannot form a strip, so the remaining distance comes off the head. If some head
		// is left only the strip is cleared; otherwise the whole trail restarts.
		if (m_iNumPairs < 2) {
			m_fHeadLength -= m_fTrimDist;
			if (m_fHeadLength >= 0.0f)
				ClearStrip();
			else
				ResetTrail();
			return;
		}
		Measure();
	}
	// Two pairs on the same spot have no gap to divide by.
	if (!(g > 0.0f)) return;

	// The tail slides toward the next pair; the older half of the strip fades out.
	const TFLOAT q = m_fTrimDist / g;
	ARibbonTrailVertex& rLeft = *rMesh.GetVertex(TUINT16(a));
	ARibbonTrailVertex& rRight = *rMesh.GetVertex(TUINT16(a + 1));
	TVector4 vLeft, vRight;
	// Interpolates from the saved edges, not from the vertices, or each frame's slide would add to
	// the one before.
	vLeft.Lerp(m_vTailLeft, Position(*rMesh.GetVertex(TUINT16(b))), q);
	vRight.Lerp(m_vTailRight, Position(*rMesh.GetVertex(TUINT16(b + 1))), q);
	SetPosition(rLeft, vLeft);
	SetPosition(rRight, vRight);
	rLeft.v = 1.0f;
	rRight.v = 1.0f;
	// At least two pairs remain here, so G is 1 or more and the divisions hold.
	const TINT G = m_iNumPairs / 2;
	const TFLOAT fStep = 1.0f / TFLOAT(G);
	// The fade follows the slide so that it does not jump when a pair drops off. With 8 pairs, G
	// is 4 and the step 0.25; at q = 0.5 the pairs after the tail get 0.875, 0.625, 0.375, 0.125
	// and -0.125, the last shown as 0 by the clamped texture. As q nears 1 the first nears 1, the
	// tail's own value.
	TFLOAT w = 1.0f - (1.0f - q) / TFLOAT(G);
	TINT iPair = a;
	for (TINT i = 0; i <= G; i++) {
		iPair = Wrap(iPair + 2);
		rMesh.GetVertex(TUINT16(iPair))->v = w;
		rMesh.GetVertex(TUINT16(iPair + 1))->v = w;
		w -= fStep;
	}
}

// Moves the path on by a distance, calling the given method for a new control point at the end of
// a segment. While laying, it also adds pairs at the current spacing.
void APlomRibbonTrailComponent::Advance(TFLOAT a_fDistance, SegmentCallback a_pfnNextControl)
{
	const TFLOAT L = GetProperties()->m_fSegmentLength;
	if (L > m_fHeadLength && m_iTargetPairs > 0) m_fHeadLength = std::min(m_fHeadLength + a_fDistance, L);
	TASSERT(m_fControlDist >= 0.0f);
	TASSERT(m_fTesselation >= 0.0f);

	// Pairs are laid only behind a full-length head on a started path. A strip no longer wanted
	// goes on being laid while it has two pairs, so its front keeps following while TrimTail eats
	// the rest.
	const TBOOL bLaying = (m_uiRibbonFlags & FLAG_PathStarted) != 0 && m_fHeadLength >= L &&
	                      (m_iTargetPairs > 0 || m_iNumPairs >= 2);
	TFLOAT t = 0.0f;
	if (!bLaying) {
		if ((m_uiRibbonFlags & FLAG_PathStarted) == 0) m_fTesselation = L;
		m_fLayDist += a_fDistance;
		if (m_fLayDist > m_fTesselation) m_fLayDist = std::fmod(m_fLayDist, m_fTesselation);
		m_fControlDist += a_fDistance;
		// The callback ends in SetTesselation, which sets m_fControlDist to 0, so t begins the new
		// segment at 0.
		if (m_fControlDist >= L) {
			(this->*a_pfnNextControl)();
			m_fLayDist = 0.0f;
		}
		t = m_fControlDist / L;
	}
	else {
		m_fLayDist += a_fDistance;
		TINT iLaid = 0;
		// With a spacing of 1 and 0.5 left over, a move of 2 makes 2.5: two pairs are laid and 0.5
		// remains for the next frame.
		while (m_fLayDist > m_fTesselation) {
			if (iLaid++ == MAX_PAIRS_PER_ADVANCE) {
				m_fLayDist = m_fTesselation;
				break;
			}
			// Order matters: LayPair leaves the current front pair where it is and opens a new
			// one, which UpdateLayPoint below then places.
			LayPair();
			m_fLayDist -= m_fTesselation;
			m_fControlDist += m_fTesselation;
			if (m_fControlDist >= L) {
				(this->*a_pfnNextControl)();
				// The leftover belonged to the old segment's spacing. Dropping it also ends the
				// loop, so one call passes at most one segment end.
				m_fLayDist = 0.0f;
			}
			UpdateLayPoint(std::clamp(m_fControlDist / L, 0.0f, 1.0f));
		}
		// Includes the distance not yet laid, so the front pair glides between spacings instead of
		// jumping.
		t = (m_fControlDist + m_fLayDist) / L;
	}
	t = std::clamp(t, 0.0f, 1.0f);
	// The same t serves both spans, controls 2 to 1 for the lay point and 1 to 0 for the head,
	// which keeps them one segment apart.
	UpdateLayPoint(t);
	TMath::HermiteInterpolate(m_vHeadPos, m_avControl[1], m_avControlTangent[1], m_avControl[0], m_avControlTangent[0], t);
	TMath::HermiteTangent(m_vHeadTangent, m_avControl[1], m_avControlTangent[1], m_avControl[0], m_avControlTangent[0], t);
}

// Moves the controls back by one, oldest first so that none is overwritten before it is copied.
// Control 0 keeps its old value until the caller sets the new one.
void APlomRibbonTrailComponent::ShiftControls()
{
	m_avControl[2] = m_avControl[1];
	m_avControlTangent[2] = m_avControlTangent[1];
	m_avControl[1] = m_avControl[0];
	m_avControlTangent[1] = m_avControlTangent[0];
}

void APlomRibbonTrailComponent::SetTesselation(TFLOAT a_fScale)
{
	const PlomRibbonProperties* pProperties = GetProperties();
	const TFLOAT L = pProperties->m_fSegmentLength;
	// The cosine of the bend across the span about to be laid, so ShiftControls must have run. It
	// is exact for tangents one segment long; other lengths are held in range by the clamp.
	const TFLOAT c =
	    std::clamp(TVector4::DotProduct3(m_avControlTangent[1], m_avControlTangent[2]) / (L * L), COS_BEND, 1.0f);
	// k is 0 on a straight span and 1 from 20 degrees on. With subdivisions from 2 to 10 and k =
	// 0.5, m is 4 and the span gets 6 pairs, so a length of 3 gives a spacing of 0.5.
	const TFLOAT k = std::clamp(1.0f - (c - COS_BEND) / (1.0f - COS_BEND), 0.0f, 1.0f);
	const TFLOAT m = std::trunc((pProperties->m_fMaxSubdivisions - pProperties->m_fMinSubdivisions) * k);
	m_fTesselation = a_fScale * L / (m + pProperties->m_fMinSubdivisions);
	TASSERT(m_fTesselation > 0.0f);
	m_uiRibbonFlags |= FLAG_PathStarted;
	m_fControlDist = 0.0f;
}

// Adds the current orbit point as the newest control, heading the way the orbit last moved. Update
// has already tested the two records used here.
void APlomRibbonTrailComponent::NextTrailControl()
{
	ShiftControls();
	m_avControl[0] = OrbitPoint(*SizeRecord());
	m_avControlTangent[0] = PlomRibbonTrailComponentPathScaled(m_vOrbitMotion, GetProperties()->m_fSegmentLength);
	SetTesselation(1.0f);
}

void APlomRibbonTrailComponent::NextBurstControl()
{
	const TFLOAT L = GetProperties()->m_fSegmentLength;
	ShiftControls();
	if (m_iBurstIndex < m_iNumBurstPoints) {
		m_avControl[0] = m_avBurstPoint[m_iBurstIndex];
		m_avControlTangent[0] = m_avBurstTangent[m_iBurstIndex];
		m_iBurstIndex++;
	}
	else {
		// The burst's points are used up: the path returns to the hero, along the velocity or,
		// when nearly at rest, the facing direction, and the strip goes back to the requested
		// length.
		m_avControl[0] = DrawnPosition();
		const TVector4 vVelocity = BodyVelocity();
		m_avControlTangent[0] = vVelocity.Magnitude() > BURST_REST_SPEED ? PlomRibbonTrailComponentPathScaled(Unit(vVelocity), L)
		                                                                  : PlomRibbonTrailComponentPathScaled(m_pPlom->GetFacingDirection(), L);
		m_iTargetPairs = m_iRequestedPairs;
		m_eMode = MODE_TRAIL;
	}
	// Burst tangents are not one segment long, and longer ones stretch the curve. A mean of twice
	// the segment length halves the spacing; zero tangents, as in the star, leave it unscaled.
	const TFLOAT fMean = (m_avControlTangent[1].Magnitude() + m_avControlTangent[2].Magnitude()) / 2.0f;
	SetTesselation(fMean > 0.0f ? L / fMean : 1.0f);
}

// Places the lay point on the older span and, if the strip has a pair, writes the front pair
// around it with v at 0, the unfaded end.
void APlomRibbonTrailComponent::UpdateLayPoint(TFLOAT a_fLerpT)
{
	TASSERT(a_fLerpT >= 0.0f);
	TASSERT(a_fLerpT <= 1.0f);
	if (m_iNumPairs >= 1 || m_fHeadLength > 0.0f) {
		TMath::HermiteInterpolate(m_vLayPos, m_avControl[2], m_avControlTangent[2], m_avControl[1], m_avControlTangent[1],
		                          a_fLerpT);
		TMath::HermiteTangent(m_vLayTangent, m_avControl[2], m_avControlTangent[2], m_avControl[1],
		                      m_avControlTangent[1], a_fLerpT);
		m_vLayPos.w = 1.0f;
		if (m_iNumPairs < 1) return;
		const PlomEntityProperties* pSize = SizeRecord();
		const TFLOAT h = GetProperties()->m_fRibbonWidth * 0.5f * (pSize != TNULL ? pSize->m_fRibbonWidth : 1.0f);
		const TVector4 vHalf = PlomRibbonTrailComponentPathScaled(m_vSide, h);
		const TVector4 vLeft = m_vLayPos + vHalf;
		const TVector4 vRight = m_vLayPos - vHalf;
		*m_pRibbonMesh->GetVertex(TUINT16(m_iHeadPair)) = {vLeft.x, vLeft.y, vLeft.z, m_uiColour, 0.0f, 0.0f};
		*m_pRibbonMesh->GetVertex(TUINT16(m_iHeadPair + 1)) = {vRight.x, vRight.y, vRight.z, m_uiColour, 1.0f, 0.0f};
		return;
	}
	// With neither strip nor head, the lay point waits on the hero. At rest there is no direction
	// to normalise, so the former values stay.
	const TVector4 vVelocity = BodyVelocity();
	if (vVelocity.MagnitudeSq() == 0.0f) return;
	m_vLayPos = DrawnPosition();
	m_vLayTangent = PlomRibbonTrailComponentPathScaled(Unit(vVelocity), GetProperties()->m_fSegmentLength);
}

// Opens a new front pair at the write position without giving it a place; Advance calls
// UpdateLayPoint straight after for that.
void APlomRibbonTrailComponent::LayPair()
{
	ARibbonTrailMeshDynamic& rMesh = *m_pRibbonMesh;
	const TUINT16 uiVertex = rMesh.m_uiUserCounter0;
	*rMesh.GetIndex(rMesh.m_uiRingHead) = uiVertex;
	*rMesh.GetIndex(TUINT16(rMesh.m_uiRingHead + 1)) = TUINT16(uiVertex + 1);
	rMesh.m_uiRingHead = TUINT16(Wrap(rMesh.m_uiRingHead + 2));
	// With fewer than two pairs, the former front pair is also the strip's end, so its edges
	// become the saved tail.
	if (m_iNumPairs < 2) {
		m_vTailLeft = Position(*rMesh.GetVertex(TUINT16(m_iHeadPair)));
		m_vTailRight = Position(*rMesh.GetVertex(TUINT16(m_iHeadPair + 1)));
	}
	m_iHeadPair = TINT16(uiVertex);
	rMesh.m_uiUserCounter0 = TUINT16(Wrap(uiVertex + 2));
	if (m_iNumPairs < MAX_PAIRS) {
		m_iNumPairs++;
		rMesh.m_uiUserCounter1 += 2;
		rMesh.m_uiRingCount += 2;
		return;
	}
	// The ring is full and the new pair has replaced the oldest. The ring head now stands at the
	// oldest one left, whose edges become the tail for TrimTail to measure from.
	rMesh.m_uiUserCounter1 = RING_VERTS;
	rMesh.m_uiRingCount = RING_VERTS;
	m_vTailLeft = Position(*rMesh.GetVertex(*rMesh.GetIndex(rMesh.m_uiRingHead)));
	m_vTailRight = Position(*rMesh.GetVertex(*rMesh.GetIndex(TUINT16(rMesh.m_uiRingHead + 1))));
}

void APlomRibbonTrailComponent::StartBurst(const TVector4& a_rvNormal)
{
	if (m_eMode == MODE_BURST || (m_uiRibbonFlags & FLAG_ShowRing) != 0 || m_pRibbonMesh == TNULL) return;
	// Set before a shape is built, since the helix starts from this control. The tangent is as
	// long as the distance to the previous control, which fits the curve to the jump.
	m_avControl[0] = DrawnPosition();
	m_avControlTangent[0] = PlomRibbonTrailComponentPathScaled(Unit(BodyVelocity()), TVector4::Distance(m_avControl[0], m_avControl[1]));
	switch (PlomRibbonTrailComponentPathRandom().GetInt(3)) {
	case 0: BuildOrbitBurst(); break;
	case 1: BuildHelixBurst(a_rvNormal); break;
	default: BuildStarBurst(); break;
	}
	m_eMode = MODE_BURST;
	m_iBurstIndex = 0;
	// Asks for the longest strip while the shape is drawn; NextBurstControl restores the requested
	// length.
	m_iTargetPairs = MAX_PAIRS;
}

void APlomRibbonTrailComponent::BuildOrbitBurst()
{
	const PlomEntityProperties* pSize = SizeRecord();
	const TFLOAT r = (pSize != TNULL ? pSize->m_fRadius : 0.0f) + GetProperties()->m_fOrbitOffset;
	TVector4 p = m_pPlom->GetBodyPosition();
	for (TINT i = 0; i < MAX_BURST_POINTS; i++) {
		TFLOAT fLength = 0.0f;
		for (TINT iStep = 0; iStep < 4; iStep++) {
			// Spins the live orbit direction, so the trail resumes from where the burst's orbit
			// ended.
			Spin(ORBIT_BURST_STEP, GetProperties()->m_fMaxSpinRate);
			const TVector4 o = Point(PlomRibbonTrailComponentPathScaled(m_vOrbitDir, r) + DrawnPosition());
			TVector4 vMotion = o - p;
			// Adds up the four short steps, so the tangent is as long as the path travelled to
			// reach this point. The first sum also holds the way from the body out to the orbit.
			fLength += vMotion.NormaliseMag();
			m_vOrbitMotion = Point(vMotion);
			p = o;
		}
		m_avBurstPoint[i] = Point(PlomRibbonTrailComponentPathScaled(m_vOrbitDir, r) + DrawnPosition());
		m_avBurstTangent[i] = PlomRibbonTrailComponentPathScaled(m_vOrbitMotion, fLength);
	}
	m_iNumBurstPoints = MAX_BURST_POINTS;
}

void APlomRibbonTrailComponent::BuildHelixBurst(const TVector4& a_rvNormal)
{
	const PlomEntityProperties* pSize = SizeRecord();
	const TFLOAT fRadius = pSize != TNULL ? pSize->m_fRadius : 0.0f;
	TRandom& rRandom = PlomRibbonTrailComponentPathRandom();
	// A normal too short to give a direction is replaced by that of the path's previous tangent.
	const TVector4 vAxis = a_rvNormal.MagnitudeSq() > 0.1f ? Point(a_rvNormal) : Unit(m_avControlTangent[1]);
	// One draw a statement: the order of a call's arguments is the compiler's.
	const TFLOAT fSpokeX = rRandom.GetFloat();
	const TFLOAT fSpokeY = rRandom.GetFloat();
	const TFLOAT fSpokeZ = rRandom.GetFloat();
	TVector4 vSpoke(fSpokeX, fSpokeY, fSpokeZ, 1.0f);
	vSpoke = PlomRibbonTrailComponentPathScaled(Unit(vSpoke), 2.0f * fRadius);
	TVector4 vPosition = m_avControl[0];
	for (TINT i = 0; i < MAX_BURST_POINTS; i++) {
		m_avBurstPoint[i] = Point(vPosition + vSpoke);
		// The centre moves along the axis by an uneven amount while the spoke turns 60 degrees for
		// each point: ten points make one and a half turns.
		vPosition = Point(vPosition + PlomRibbonTrailComponentPathScaled(vAxis, 0.5f + 0.5f * rRandom.GetFloat()));
		TVector4 vTurned;
		TVector4::RotateAroundAxis(vTurned, vSpoke, vAxis, HELIX_TURN);
		vSpoke = Point(vTurned);
	}
	// The two end points lack a neighbour on one side, so they take the hero's direction of
	// travel.
	m_avBurstTangent[0] = PlomRibbonTrailComponentPathScaled(Unit(BodyVelocity()), GetProperties()->m_fSegmentLength);
	m_avBurstTangent[MAX_BURST_POINTS - 1] = m_avBurstTangent[0];
	// Inner tangents point from the previous point to the next. Their length is that of a 60
	// degree arc at twice the hero's radius, about 2.09 for a radius of 1.
	for (TINT i = 1; i < MAX_BURST_POINTS - 1; i++)
		m_avBurstTangent[i] = PlomRibbonTrailComponentPathScaled(Unit(m_avBurstPoint[i + 1] - m_avBurstPoint[i - 1]), 2.0f * fRadius * HELIX_TURN);
	m_iNumBurstPoints = MAX_BURST_POINTS;
}

void APlomRibbonTrailComponent::BuildStarBurst()
{
	static constexpr TINT s_aiPoints[3] = {5, 7, 9};
	BuildStar(s_aiPoints[PlomRibbonTrailComponentPathRandom().GetInt(3)]);
}

void APlomRibbonTrailComponent::BuildStar(TINT a_iPoints)
{
	const TINT s = a_iPoints;
	// One more than the tips, for the point that closes the star: 5, 7 or 9 tips use 6, 8 or 10
	// entries, and 10 fills the arrays.
	m_iNumBurstPoints = TINT16(std::min(s + 1, MAX_BURST_POINTS));
	TMatrix44 M = TMatrix44::IDENTITY;
	if (const ACamera* pCamera = m_pPlom->GetCamera()) {
		M = pCamera->GetMatrix().m_mTransform;
		// Only the camera's rotation is wanted, to lay the star in the view plane; its centre is
		// added later. Without a camera the star lies in the world's xy plane.
		M.SetTranslation(TVector4(0, 0, 0, 1));
	}
	const TFLOAT fRadius = 2.0f * m_pPlom->GetBoundingRadius();
	const TVector4& rvCentre = m_pPlom->GetTransform().GetTranslation();
	TRandom& rRandom = PlomRibbonTrailComponentPathRandom();
	TINT j = 0;
	for (TINT i = 0; i < s && i < MAX_BURST_POINTS; i++) {
		const TFLOAT fAngle = TFLOAT(j) * TMath::TWO_PI / TFLOAT(s);
		const TFLOAT fScale = (STAR_MIN_RADIUS + (STAR_MAX_RADIUS - STAR_MIN_RADIUS) * rRandom.GetFloat()) * fRadius;
		TVector4 vPoint;
		TMatrix44::TransformVector(vPoint, M, TVector4(std::sin(fAngle) * fScale, -std::cos(fAngle) * fScale, 0.0f, 1.0f));
		m_avBurstPoint[i] = Point(vPoint + rvCentre);
		// With zero tangents a Hermite span is a straight line, which gives the star its sharp
		// tips.
		m_avBurstTangent[i] = TVector4(0, 0, 0, 1);
		// Steps almost half way round, so the lines cross the middle: 5 tips are visited as 0, 2,
		// 4, 1, 3. For an odd count this reaches every tip once before it returns to 0.
		j = (j + s / 2) % s;
	}
	if (s < MAX_BURST_POINTS) {
		// Repeats the first tip so that the path closes the star before it goes back to the hero.
		m_avBurstPoint[s] = m_avBurstPoint[0];
		m_avBurstTangent[s] = TVector4(0, 0, 0, 1);
	}
}
