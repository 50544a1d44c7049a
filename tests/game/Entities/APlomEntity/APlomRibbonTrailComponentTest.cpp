/*
 * Drives the hero's ribbon trail frame by frame and checks its strip of vertex pairs, its head,
 * its bursts and its ring meshes. Most tests use a trail of their own, built by the fixture on a
 * hero whose drawn position they set by hand, so that no physics takes part. An access class
 * reaches the trail's inner steps, which lets a single trim or burst shape be tested alone. The
 * last tests use the trail the hero itself owns, through a respawn, through the neighbour calls
 * and with a refused ribbon record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Math/TMatrix44.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

using namespace Varen;

// Forwards to the trail's inner steps and state. The accessors returning references let a test set
// a value as well as read it. It stays outside the anonymous namespace so that a friend
// declaration in a header can name it.
class APlomRibbonTrailTestAccess
{
public:
	using Trail = APlomRibbonTrailComponent;
	static void LayPair(Trail& a_rTrail) { a_rTrail.LayPair(); }
	static void TrimTail(Trail& a_rTrail, TFLOAT a_fDeltaTime, TFLOAT a_fDistance) { a_rTrail.TrimTail(a_fDeltaTime, a_fDistance); }
	static void BuildStar(Trail& a_rTrail, TINT a_iPoints) { a_rTrail.BuildStar(a_iPoints); }
	static void BuildOrbitBurst(Trail& a_rTrail) { a_rTrail.BuildOrbitBurst(); }
	static void BuildHelixBurst(Trail& a_rTrail, const TVector4& a_rvNormal) { a_rTrail.BuildHelixBurst(a_rvNormal); }
	static TFLOAT& TrimDist(Trail& a_rTrail) { return a_rTrail.m_fTrimDist; }
	static TFLOAT& HeadLength(Trail& a_rTrail) { return a_rTrail.m_fHeadLength; }
	static TVector4* Controls(Trail& a_rTrail) { return a_rTrail.m_avControl; }
	static TVector4& TailLeft(Trail& a_rTrail) { return a_rTrail.m_vTailLeft; }
};

namespace {

using Trail = APlomRibbonTrailComponent;
using RibbonAccess = APlomRibbonTrailTestAccess;
constexpr TFLOAT RIBBON_FRAME = 1.0f / 60.0f;
constexpr TFLOAT TWO_PI = 6.2831853f;

// Builds a trail besides the one the hero owns; it advances only when a test updates it. The level
// is declared first among the members and so is destroyed last.
class APlomRibbonTrailTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		ASSERT_NE(Trail::GetProperties(), nullptr);
		// The drawn position is set before the trail is built and reset, so that its path starts
		// at the origin.
		Place(TVector4(0, 0, 0, 1));
		m_pTrail = std::make_unique<Trail>(m_pHero);
		m_pTrail->ResetTrail();
	}
	void TearDown() override
	{
		// The trail was built on the hero, so it goes first.
		m_pTrail.reset();
		m_oLevel.DestroyHero(m_pHero);
	}

	// Writes the smoothed matrix directly. The trail follows where the hero is drawn, so this
	// moves it without a physics step.
	void Place(const TVector4& a_rvPosition)
	{
		TMatrix44& rMatrix = APlomEntityTestAccess::SmoothedMatrix(*m_pHero);
		rMatrix = TMatrix44::IDENTITY;
		rMatrix.SetTranslation(a_rvPosition);
	}

	// The hero rolls around a circle of radius 8 at 12 units a second, one update a frame.
	void Roll(TINT a_iFrames)
	{
		for (TINT i = 0; i < a_iFrames; i++) {
			// 1.5 radians a second on a radius of 8 is 12 units a second, or 0.2 units a frame.
			// The angle is kept between calls, so one Roll continues where the last one stopped.
			m_fAngle += 1.5f * RIBBON_FRAME;
			Place(TVector4(8.0f * std::sin(m_fAngle), 0.0f, 8.0f * std::cos(m_fAngle), 1.0f));
			m_pTrail->Update(RIBBON_FRAME);
		}
	}

	// Lays n pairs on a fresh strip, pair i at x = 1000 i, so that no trim reaches a pair.
	void LayFarPairs(TINT a_iPairs)
	{
		m_pTrail->ClearStrip();
		ARibbonTrailMeshDynamic& rMesh = *m_pTrail->GetRibbonMesh();
		for (TINT i = 0; i < a_iPairs; i++) {
			// LayPair puts the pair where the trail is now; the loop below then moves its two
			// vertices. GetHeadPair gives the first vertex of the newest pair, and the one after
			// it is the other edge.
			RibbonAccess::LayPair(*m_pTrail);
			for (TINT e = 0; e < 2; e++) {
				ARibbonTrailVertex& rVertex = *rMesh.GetVertex(TUINT16(m_pTrail->GetHeadPair() + e));
				rVertex.x = 1000.0f * TFLOAT(i);
				rVertex.y = 0.0f;
				rVertex.z = TFLOAT(e);
			}
		}
	}

	// The drawn strip: the v of each drawn vertex, oldest first.
	std::vector<TFLOAT> DrawnV() const
	{
		const ARibbonTrailMeshDynamic& rMesh = *m_pTrail->GetRibbonMesh();
		std::vector<TFLOAT> vecV;
		// Goes through the index list, because the vertices lie in a ring and their storage order
		// is not their age. Each pair contributes two entries.
		for (TINT i = 0; i < rMesh.GetNumIndicesToDraw(); i++) vecV.push_back(rMesh.GetVertices()[rMesh.GetIndices()[i]].v);
		return vecV;
	}

	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	std::unique_ptr<Trail> m_pTrail;
	TFLOAT m_fAngle = 0.0f;
};

TEST_F(APlomRibbonTrailTest, StripColourFollowsTheHerosPaint)
{
	const TUINT32 uiRed = APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_RED);
	// Adds 32 to each colour channel, stopping at 255, and sets the alpha to 192. A channel of 16
	// becomes 48, and one of 240 would reach 272 and is held at 255.
	auto Lightened = [](TUINT32 a_uiARGB) {
		TUINT32 uiOut = 192u << 24;
		for (TUINT32 s = 0; s < 24; s += 8) uiOut |= std::min<TUINT32>(((a_uiARGB >> s) & 0xFF) + 32, 255) << s;
		return uiOut;
	};
	struct Case
	{
		TINT m_iColour;
		TUINT32 m_uiExpected;
	};
	// White and any inked colour give black at alpha 127; the ink bit outranks the green it is
	// combined with.
	for (const Case& rCase : {Case{APlomColourComponent::COLOUR_WHITE, 0x7F000000u},
	                          Case{APlomColourComponent::COLOUR_InkBit | APlomColourComponent::COLOUR_GREEN, 0x7F000000u},
	                          Case{APlomColourComponent::COLOUR_RED, Lightened(uiRed)}}) {
		APlomEntityTestAccess::SetColour(*m_pHero, rCase.m_iColour);
		m_pTrail->Update(RIBBON_FRAME);
		EXPECT_EQ(m_pTrail->GetColour(), rCase.m_uiExpected) << rCase.m_iColour;
		EXPECT_FALSE(m_pTrail->GetRibbonMesh()->IsRainbow());
	}

	// Rainbow mode: the alpha swings between 0.75 and 1.0 of 255, turning at each end.
	APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_RAINBOW;
	std::vector<TUINT32> vecAlpha;
	// 120 updates are 2 seconds, long enough for the alpha to reach both ends and turn more than
	// once.
	for (TINT i = 0; i < 120; i++) {
		m_pTrail->Update(RIBBON_FRAME);
		vecAlpha.push_back(m_pTrail->GetColour() >> 24);
	}
	// 0.75 x 255 is 191.25, which the whole-number alpha cuts to 191.
	EXPECT_EQ(*std::min_element(vecAlpha.begin(), vecAlpha.end()), 191u);
	EXPECT_EQ(*std::max_element(vecAlpha.begin(), vecAlpha.end()), 255u);
	// Counts the places where rising changes to not rising or back, comparing each step with the
	// one before; hence the start at the third sample.
	TINT iTurns = 0;
	for (size_t i = 2; i < vecAlpha.size(); i++)
		if ((vecAlpha[i] > vecAlpha[i - 1]) != (vecAlpha[i - 1] > vecAlpha[i - 2])) iTurns++;
	EXPECT_GE(iTurns, 2) << "a full swing each way takes 0.5 s";
	EXPECT_TRUE(m_pTrail->GetRibbonMesh()->IsRainbow());
	EXPECT_TRUE(m_pTrail->GetHeadMesh()->IsRainbow());
}

TEST_F(APlomRibbonTrailTest, RequestedPairsAreClampedAndHeldDuringABurst)
{
	// The call returns the clamped request, from 0 to 128. The target equals it only while no
	// burst runs.
	EXPECT_EQ(m_pTrail->SetRequestedPairs(300), 128);
	EXPECT_EQ(m_pTrail->GetTargetPairs(), 128);
	EXPECT_EQ(m_pTrail->SetRequestedPairs(-5), 0);
	EXPECT_EQ(m_pTrail->GetTargetPairs(), 0);
	m_pTrail->StartBurst(TVector4(0, -1, 0, 1));
	ASSERT_EQ(m_pTrail->GetMode(), Trail::MODE_BURST);
	// The request is still taken during a burst and returned as 20, but it has no effect on the
	// target until the burst is over.
	EXPECT_EQ(m_pTrail->SetRequestedPairs(20), 20);
	EXPECT_EQ(m_pTrail->GetTargetPairs(), 128) << "a burst draws a full strip";
}

TEST_F(APlomRibbonTrailTest, AFullStripDropsItsOldestPairForEachNewOne)
{
	// Two more than the 128 pairs a strip holds, so pairs 128 and 129 overwrite pairs 0 and 1 and
	// pair 2 is left as the oldest.
	LayFarPairs(130);
	const ARibbonTrailMeshDynamic& rMesh = *m_pTrail->GetRibbonMesh();
	EXPECT_EQ(m_pTrail->GetNumPairs(), 128);
	EXPECT_EQ(rMesh.m_uiRingCount, 256);
	EXPECT_EQ(rMesh.m_uiUserCounter1, 256);
	// 130 pairs started: the ring wrapped, and the newest pair sits at vertex 2 x 129 mod 256.
	EXPECT_EQ(m_pTrail->GetHeadPair(), 2);
	EXPECT_EQ(rMesh.m_uiRingHead, 4);
	// The test has only laid vertices so far; the draw count and the index list are read after the
	// commit.
	m_pTrail->GetRibbonMesh()->Commit();
	ASSERT_EQ(rMesh.GetNumIndicesToDraw(), 256);
	// Oldest first: the pair after the newest, then around the ring to the newest.
	for (TINT i = 0; i < 256; i++) ASSERT_EQ(rMesh.GetIndices()[i], (4 + i) % 256) << i;
	// The tail is the oldest pair, the one the next pair overwrites (laid as pair 2, x = 2000).
	EXPECT_EQ(RibbonAccess::TailLeft(*m_pTrail).x, 2000.0f);
}

TEST_F(APlomRibbonTrailTest, TrimmingSpeedsUpWithTheExcessOfPairs)
{
	// What the trim speed alone takes off in one frame, the unit of the expected values below.
	const TFLOAT s = Trail::GetProperties()->m_fTrimSpeed * RIBBON_FRAME;
	struct Case
	{
		TINT m_iPairs;
		TINT16 m_iTarget;
		TFLOAT m_fDistance;
		TFLOAT m_fExpected;
	};
	// The base step is the larger of s and the distance passed in. Above the target it is
	// multiplied by a quarter of the excess, held between 4 and 16: 48 pairs for 8 give 40 / 4 =
	// 10. At the target or one short the base step applies once. Further below, the distance no
	// longer counts, and at 8 pairs nothing is trimmed, so that the strip can grow.
	const Case aCases[] = {
		{16, 8, 0.0f, 4.0f * s},      // excess 8: 8 / 4 = 2, raised to 4
		{48, 8, 0.0f, 10.0f * s},     // excess 40
		{108, 8, 0.0f, 16.0f * s},    // excess 100: 25, cut to 16
		{48, 8, 0.5f, 10.0f * 0.5f},  // the orbit's travel when it is faster
		{20, 20, 0.0f, s},            // at the wanted length
		{19, 20, 0.3f, 0.3f},         // one short
		{12, 20, 0.3f, s},            // growing above the minimum: the trim speed alone
		{8, 20, 0.3f, 0.0f},          // growing at the minimum
	};
	for (const Case& rCase : aCases) {
		LayFarPairs(rCase.m_iPairs);
		m_pTrail->SetRequestedPairs(rCase.m_iTarget);
		// Cleared so that the value read afterwards is what this one call added.
		RibbonAccess::TrimDist(*m_pTrail) = 0.0f;
		RibbonAccess::TrimTail(*m_pTrail, RIBBON_FRAME, rCase.m_fDistance);
		EXPECT_NEAR(RibbonAccess::TrimDist(*m_pTrail), rCase.m_fExpected, 1e-5f) << rCase.m_iPairs << " for " << rCase.m_iTarget;
		// The pairs lie 1000 units apart, so the trim only adds up here and never reaches the next
		// pair.
		EXPECT_EQ(m_pTrail->GetNumPairs(), rCase.m_iPairs);
	}
}

TEST_F(APlomRibbonTrailTest, WithNoPairsWantedTheStripShrinksAwayAndTheHeadRunsDown)
{
	m_pTrail->SetRequestedPairs(0);
	Roll(120);
	EXPECT_EQ(m_pTrail->GetNumPairs(), 0) << "no pair is laid with none wanted";
	EXPECT_EQ(m_pTrail->GetHeadLength(), 0.0f);

	m_pTrail->SetRequestedPairs(40);
	Roll(240);
	EXPECT_GT(m_pTrail->GetNumPairs(), 20);
	// While the hero keeps rolling the head stays at its full length, one segment.
	EXPECT_EQ(m_pTrail->GetHeadLength(), Trail::GetProperties()->m_fSegmentLength);
	// The tail pair has v = 1; the G + 1 pairs after it fall by 1 / G each (G = pairs / 2);
	// the newer half keeps the 0 it was laid with.
	const std::vector<TFLOAT> vecV = DrawnV();
	const TINT n = m_pTrail->GetNumPairs();
	// Whole-number half. With 41 pairs G is 20: pairs 2 to 21 each lie 0.05 below the one before,
	// and pairs 22 to 40 are 0.
	const TINT G = n / 2;
	ASSERT_EQ(vecV.size(), size_t(2 * n));
	EXPECT_EQ(vecV[0], 1.0f);
	for (TINT i = 0; i < n; i++) {
		EXPECT_EQ(vecV[size_t(2 * i)], vecV[size_t(2 * i + 1)]) << i;
		// The step from the tail to pair 1 is left out; for that pair the test asks only that it
		// lies below 1.
		if (i >= 2 && i <= G + 1) {
			EXPECT_NEAR(vecV[size_t(2 * i - 2)] - vecV[size_t(2 * i)], 1.0f / G, 1e-5f) << i;
		}
		if (i > G + 1) {
			EXPECT_EQ(vecV[size_t(2 * i)], 0.0f) << i;
		}
	}
	EXPECT_LT(vecV[2], 1.0f);

	m_pTrail->SetRequestedPairs(0);
	TINT iFrames = 0;
	// Strip and head both have to run out. The limit of 600 frames, 10 seconds, turns a trail that
	// never ends into a failure instead of a hang.
	while ((m_pTrail->GetNumPairs() > 0 || m_pTrail->GetHeadLength() > 0.0f) && iFrames < 600) {
		Roll(1);
		iFrames++;
	}
	EXPECT_LT(iFrames, 600);
	EXPECT_EQ(m_pTrail->GetNumPairs(), 0);
	EXPECT_EQ(m_pTrail->GetRibbonMesh()->GetNumIndicesToDraw(), 0);
}

TEST_F(APlomRibbonTrailTest, TrimmingTheLastPairsClearsTheStripAndANegativeHeadRestartsTheTrail)
{
	const TFLOAT L = Trail::GetProperties()->m_fSegmentLength;
	// Pairs 1000 apart: a trim of 1000.5 takes one, leaving fewer than two; 0.5 comes off the head.
	LayFarPairs(2);
	// Moves the hero away from the path's start, so that the control points tell whether the path
	// went on at the origin or restarted at the hero.
	Place(TVector4(5, 6, 7, 1));
	RibbonAccess::HeadLength(*m_pTrail) = L;
	m_pTrail->SetRequestedPairs(2);
	// With two pairs for a target of two, TrimTail adds one frame of trim speed itself. Taking
	// that off beforehand makes the total exactly 1000.5.
	RibbonAccess::TrimDist(*m_pTrail) = 1000.5f - RIBBON_FRAME * Trail::GetProperties()->m_fTrimSpeed;
	RibbonAccess::TrimTail(*m_pTrail, RIBBON_FRAME, 0.0f);
	EXPECT_EQ(m_pTrail->GetNumPairs(), 0);
	EXPECT_NEAR(m_pTrail->GetHeadLength(), L - 0.5f, 1e-3f);
	EXPECT_EQ(RibbonAccess::Controls(*m_pTrail)[0], TVector4(0, 0, 0, 1)) << "the path goes on where it was";

	// With nothing wanted the head runs down four times as fast; below 0 it all restarts at the hero.
	m_pTrail->SetRequestedPairs(0);
	// At four times the speed a distance of 1 takes 4 units off, more than the head has left, and
	// the length stops at 0 instead of going negative.
	RibbonAccess::TrimTail(*m_pTrail, RIBBON_FRAME, 1.0f);
	EXPECT_EQ(m_pTrail->GetHeadLength(), 0.0f);
	EXPECT_EQ(m_pTrail->GetFlags() & Trail::FLAG_PathStarted, 0u);
	for (TINT i = 0; i < 3; i++) EXPECT_EQ(RibbonAccess::Controls(*m_pTrail)[i], TVector4(5, 6, 7, 1));
}

TEST_F(APlomRibbonTrailTest, AStarOfSevenPointsIsDrawnAsAHeptagram)
{
	ARandom oRandom;
	RibbonAccess::BuildStar(*m_pTrail, 7);
	// Seven points and the first one again, which closes the figure.
	ASSERT_EQ(m_pTrail->GetNumBurstPoints(), 8);
	const TVector4 vCentre = m_pHero->GetTransform().GetTranslation();
	const TFLOAT fRadius = 2.0f * m_pHero->GetBoundingRadius();
	ASSERT_GT(fRadius, 0.0f);
	std::vector<TINT> vecOrder;
	for (TINT i = 0; i < 8; i++) {
		const TVector4 d = m_pTrail->GetBurstPoint(i) - vCentre;
		// Without a camera the star lies in the XY plane, point j at (sin a, -cos a), a = j 2 pi / 7.
		EXPECT_NEAR(d.z, 0.0f, 1e-5f);
		const TFLOAT fLength = std::sqrt(d.x * d.x + d.y * d.y);
		// Each point has its own distance from the centre, between 0.75 and 2 times the radius, so
		// the order is judged by angle alone.
		EXPECT_GE(fLength, 0.75f * fRadius - 1e-4f);
		EXPECT_LE(fLength, 2.0f * fRadius + 1e-4f);
		// Undoes (sin a, -cos a) to get the angle back. A negative result is moved up by a full
		// turn, and an angle just short of a full turn rounds to 7, which the remainder makes 0
		// again.
		TFLOAT fAngle = std::atan2(d.x, -d.y);
		if (fAngle < 0.0f) fAngle += TWO_PI;
		vecOrder.push_back(TINT(std::lround(fAngle / (TWO_PI / 7.0f))) % 7);
	}
	// Each stroke skips to the third point along: 0, 3, 6, then 9 - 7 = 2, and so on until all
	// seven are visited.
	EXPECT_EQ(vecOrder, (std::vector<TINT>{0, 3, 6, 2, 5, 1, 4, 0}));
	EXPECT_EQ(m_pTrail->GetBurstPoint(7), m_pTrail->GetBurstPoint(0));
	RibbonAccess::BuildStar(*m_pTrail, 9);
	EXPECT_EQ(m_pTrail->GetNumBurstPoints(), 10);
}

TEST_F(APlomRibbonTrailTest, OrbitAndHelixBurstsFollowTheirShapes)
{
	ARandom oRandom;
	const PlomEntityProperties& rSize = *APlomEntity::GetSizeProperties(m_pHero->GetPlomSize());
	// Moves only the drawn matrix, so the distances below hold only if the orbit is centred on the
	// drawn hero.
	Place(TVector4(3, -2, 1, 1));
	RibbonAccess::BuildOrbitBurst(*m_pTrail);
	ASSERT_EQ(m_pTrail->GetNumBurstPoints(), 10);
	// Ten points on the orbit about the drawn hero.
	const TFLOAT r = rSize.m_fRadius + Trail::GetProperties()->m_fOrbitOffset;
	for (TINT i = 0; i < 10; i++)
		EXPECT_NEAR(TVector4::Distance(m_pTrail->GetBurstPoint(i), TVector4(3, -2, 1, 1)), r, 1e-4f) << i;

	// Along an upward normal: each point rises by 0.5 to 1, its spoke (2 radii long) turned about
	// the axis by 60 degrees, so its part across the axis keeps its length.
	RibbonAccess::BuildHelixBurst(*m_pTrail, TVector4(0, -1, 0, 1));
	ASSERT_EQ(m_pTrail->GetNumBurstPoints(), 10);
	// The helix axis passes through the first control point.
	const TVector4 vStart = RibbonAccess::Controls(*m_pTrail)[0];
	// Drops the height, leaving the part of the spoke that lies across the vertical axis.
	auto Across = [&](TINT i) {
		const TVector4& rvPoint = m_pTrail->GetBurstPoint(i);
		return TVector4(rvPoint.x - vStart.x, 0.0f, rvPoint.z - vStart.z, 0.0f);
	};
	// At most the spoke's own 2 radii, since a spoke leaning along the axis has a shorter part
	// across it.
	EXPECT_LE(Across(0).Magnitude(), 2.0f * rSize.m_fRadius + 1e-4f);
	for (TINT i = 1; i < 10; i++) {
		// Up is negative y, so the earlier point minus the later one gives a positive rise.
		const TFLOAT fRise = m_pTrail->GetBurstPoint(i - 1).y - m_pTrail->GetBurstPoint(i).y;
		EXPECT_GE(fRise, 0.5f - 1e-4f) << i;
		EXPECT_LE(fRise, 1.0f + 1e-4f) << i;
		EXPECT_NEAR(Across(i).Magnitude(), Across(0).Magnitude(), 1e-4f) << i;
		// A spoke lying almost along the axis has next to nothing across it, and the angle between
		// such short vectors would be mostly rounding error.
		if (Across(0).Magnitude() > 0.1f) {
			EXPECT_NEAR(Across(i - 1).AngleBetween(Across(i)), 1.0471976f, 1e-3f) << i;
		}
	}
}

TEST_F(APlomRibbonTrailTest, ABurstRunsAloneAndHandsBackToTheTrail)
{
	ARandom oRandom;
	m_pTrail->SetRequestedPairs(20);
	Roll(60);

	m_pTrail->SetRing(TTRUE, 1.0f, 1.0f);
	m_pTrail->StartBurst(TVector4(0, -1, 0, 1));
	EXPECT_EQ(m_pTrail->GetMode(), Trail::MODE_TRAIL) << "no burst while the ring is shown";
	// The refused burst is not kept for later; with the ring hidden a new call is needed.
	m_pTrail->SetRing(TFALSE, 0.0f, 0.0f);

	m_pTrail->StartBurst(TVector4(0, -1, 0, 1));
	ASSERT_EQ(m_pTrail->GetMode(), Trail::MODE_BURST);
	EXPECT_EQ(m_pTrail->GetTargetPairs(), 128);
	// Copied out, because a second burst would write into the same points. The other normal passed
	// below would give a different shape if it were accepted.
	std::vector<TVector4> vecPoints;
	for (TINT i = 0; i < m_pTrail->GetNumBurstPoints(); i++) vecPoints.push_back(m_pTrail->GetBurstPoint(i));
	m_pTrail->StartBurst(TVector4(1, 0, 0, 1));
	for (TINT i = 0; i < m_pTrail->GetNumBurstPoints(); i++)
		EXPECT_EQ(m_pTrail->GetBurstPoint(i), vecPoints[size_t(i)]) << "a second burst changes nothing";

	TINT iFrames = 0;
	// The burst has to end by itself while the hero keeps rolling, within 600 frames.
	while (m_pTrail->GetMode() == Trail::MODE_BURST && iFrames < 600) {
		Roll(1);
		iFrames++;
	}
	EXPECT_EQ(m_pTrail->GetMode(), Trail::MODE_TRAIL);
	// The request of 20 from before the burst applies again without being repeated.
	EXPECT_EQ(m_pTrail->GetTargetPairs(), 20);
}

TEST_F(APlomRibbonTrailTest, RingMeshesTurnWhileShownAndTakeTheStripColour)
{
	const PlomRibbonProperties& rProperties = *Trail::GetProperties();
	ASSERT_NE(m_pTrail->GetRingMeshA(), nullptr);
	// A is built from the second geometry, B from the first.
	EXPECT_EQ(m_pTrail->GetRingMeshA()->GetNumVertsToDraw(), rProperties.m_aRings[1].m_iNumVerts);
	EXPECT_EQ(m_pTrail->GetRingMeshB()->GetNumIndicesToDraw(), rProperties.m_aRings[0].m_iNumIndices);

	// With the ring hidden, time passes but the angle stays at 0.
	m_pTrail->Update(0.1f);
	EXPECT_EQ(m_pTrail->GetRingAngle(), 0.0f);
	m_pTrail->SetRing(TTRUE, 0.5f, 0.25f);
	m_pTrail->Update(0.1f);
	// 1.75 turns a second for 0.1 s is about 1.1 radians.
	EXPECT_NEAR(m_pTrail->GetRingAngle(), 1.75f * TWO_PI * 0.1f, 1e-5f);
	m_pTrail->Update(0.5f);
	// After 0.6 s the ring has made 1.05 turns, so the angle has wrapped and stands at 0.05 of a
	// turn, about 0.314 radians.
	EXPECT_NEAR(m_pTrail->GetRingAngle(), std::fmod(1.75f * TWO_PI * 0.6f, TWO_PI), 1e-4f);

	APlomEntityTestAccess::SetColour(*m_pHero, APlomColourComponent::COLOUR_BLUE);
	m_pTrail->Update(RIBBON_FRAME);
	// The ring meshes are compared after Render, once the colour from the update has been handed
	// to them.
	m_pTrail->Render();
	EXPECT_EQ(TUINT32(m_pTrail->GetRingMeshA()->GetColour()), m_pTrail->GetColour());
	EXPECT_EQ(TUINT32(m_pTrail->GetRingMeshB()->GetColour()), m_pTrail->GetColour());
}

TEST_F(APlomRibbonTrailTest, NothingIsAllocatedAfterConstruction)
{
	ARandom oRandom;
	m_pTrail->SetRequestedPairs(128);
	// Lets the strip grow before the heap is measured, so that the comparison starts from a trail
	// already running.
	Roll(30);
	TMemoryHeapStats oBefore{};
	TMemory::GetHeapStats(TMemory::GetGlobalHeap(), &oBefore);
	for (TINT i = 0; i < 10; i++) {
		m_pTrail->StartBurst(TVector4(0, -1, 0, 1));
		// Switched after the burst call, so odd passes ask for a burst with the ring shown and
		// even ones with it hidden.
		m_pTrail->SetRing(i % 2 == 0, 0.5f, 0.5f);
		Roll(30);
		m_pTrail->Render();
	}
	TMemoryHeapStats oAfter{};
	TMemory::GetHeapStats(TMemory::GetGlobalHeap(), &oAfter);
	EXPECT_EQ(oAfter.m_uiNumAllocs, oBefore.m_uiNumAllocs);
	EXPECT_EQ(oAfter.m_uiUsed, oBefore.m_uiUsed);
}

// The farthest drawn vertex of a strip from a point.
TFLOAT FarthestDrawnVertex(const ARibbonTrailMeshDynamic& a_rMesh, const TVector4& a_rvFrom)
{
	TFLOAT fFarthest = 0.0f;
	for (TINT i = 0; i < a_rMesh.GetNumIndicesToDraw(); i++) {
		const ARibbonTrailVertex& rVertex = a_rMesh.GetVertices()[a_rMesh.GetIndices()[i]];
		fFarthest = std::max(fFarthest, TVector4::Distance(TVector4(rVertex.x, rVertex.y, rVertex.z, 1.0f), a_rvFrom));
	}
	return fFarthest;
}

TEST_F(APlomRibbonTrailTest, ARespawnedHerosTrailStaysAroundItAndNeverReachesBackToWhereItWasDrawn)
{
	// The hero was last drawn at the origin and respawns far from it; the trail updates before the
	// next draw, as in a frame.
	Trail& rTrail = *m_pHero->GetRibbonTrailComponent();
	rTrail.SetRequestedPairs(16);
	const TVector4 vSpawn(4, -1, -52, 1);
	m_pHero->Respawn(TTRUE, TFALSE, &vSpawn);
	const PlomEntityProperties& rSize = *APlomEntity::GetSizeProperties(m_pHero->GetPlomSize());
	// The orbit's radius with a full head width on top, to leave room for the ribbon's edges.
	const TFLOAT fReach = rSize.m_fRadius + Trail::GetProperties()->m_fOrbitOffset + Trail::GetProperties()->m_fHeadWidth;
	TFLOAT fStrip = 0.0f, fHead = 0.0f;
	for (TINT i = 0; i < 240; i++) {
		rTrail.Update(RIBBON_FRAME);
		fStrip = std::max(fStrip, FarthestDrawnVertex(*rTrail.GetRibbonMesh(), vSpawn));
		if (rTrail.GetHeadLength() > 0.0f) fHead = std::max(fHead, FarthestDrawnVertex(*rTrail.GetHeadMesh(), vSpawn));
		// Stands in for the draw: the result is not used, but the call comes after the update, in
		// the order of a frame.
		TMatrix44 oDrawn;
		m_pHero->GetSmoothedPhysicsMatrix(oDrawn);
	}
	// Without this an empty strip would pass both limits.
	EXPECT_GT(rTrail.GetNumPairs(), 8) << "the resting hero's trail circles it";
	EXPECT_LE(fStrip, fReach);
	EXPECT_LE(fHead, fReach);
}

} // namespace

namespace {

TEST(APlomRibbonTrailWiringTest, TheHeroOwnsItsTrailAndARefusedRecordLeavesItDark)
{
	{
		HeroTest::HeroLevel oLevel;
		APlomNeighbours* pFake = APlomNeighbours::Install(nullptr);
		APlomEntity* pHero = oLevel.CreateHero();
		ASSERT_NE(pHero, nullptr);
		Trail* pTrail = pHero->GetRibbonTrailComponent();
		ASSERT_NE(pTrail, nullptr);
		// The hero's calls reach its trail.
		APlomNeighbours& rDefault = APlomNeighbours::Get();
		rDefault.SetRibbonStrength(pHero, 300);
		EXPECT_EQ(rDefault.GetRibbonStrength(pHero), 128);
		rDefault.SetRibbonNavRing(pHero, TTRUE, 0.5f, 0.25f);
		EXPECT_NE(pTrail->GetFlags() & Trail::FLAG_ShowRing, 0u);
		rDefault.SetRibbonTrailVisible(pHero, TFALSE);
		EXPECT_EQ(pTrail->GetFlags() & Trail::FLAG_Visible, 0u);
		// The ring has to be hidden again, since no burst starts while it is shown.
		rDefault.SetRibbonNavRing(pHero, TFALSE, 0.0f, 0.0f);
		rDefault.OnRibbonTrailImpact(pHero, TVector4(0, -1, 0, 1));
		EXPECT_EQ(pTrail->GetMode(), Trail::MODE_BURST);
		// A restart ends the burst at once instead of letting it run out.
		rDefault.RestartRibbonTrail(pHero, TVector4(1, 2, 3, 1));
		EXPECT_EQ(pTrail->GetMode(), Trail::MODE_TRAIL);
		APlomNeighbours::Install(pFake);
		oLevel.DestroyHero(pHero);
	}

	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	// A segment length of 0 makes the loader refuse the ribbon record while the rest of the hero's
	// properties still load. The first level has left its scope by now, so the second one loads
	// its own records.
	oSpec.m_oRibbon.Set(VarenFormats::PlomRibbonSpec::RIBBON_SegmentLength, 0.0f);
	HeroTest::HeroLevel oLevel(oSpec);
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	ASSERT_EQ(Trail::GetProperties(), nullptr);
	Trail& rTrail = *pHero->GetRibbonTrailComponent();
	EXPECT_EQ(rTrail.GetRibbonMesh(), nullptr);
	EXPECT_EQ(rTrail.GetRingMeshA(), nullptr);
	// With no record the trail has no meshes, so each of these calls has to leave it as it is: no
	// pairs and no burst.
	rTrail.SetRequestedPairs(128);
	rTrail.StartBurst(TVector4(0, -1, 0, 1));
	rTrail.ResetTrail();
	for (TINT i = 0; i < 10; i++) rTrail.Update(RIBBON_FRAME);
	rTrail.Render();
	EXPECT_EQ(rTrail.GetMode(), Trail::MODE_TRAIL);
	EXPECT_EQ(rTrail.GetNumPairs(), 0);
	oLevel.DestroyHero(pHero);
}

} // namespace
