/*
 * Checks how paint drops are stored, moved and turned into fading streaks, without any collision
 * geometry. Spawning takes a record from a fixed pool or recycles an old drop, and each Update
 * fades the streak points, moves the drops and starts new line segments. The tests drive these two
 * calls and read the resulting records, point colours and line counts. Nothing is rendered:
 * colours are 0xAARRGGBB values, and fading shows in their top byte.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Math/TVector4.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"

namespace VarenTest {
namespace {

using Varen::TVector4;

constexpr TFLOAT SYSTEM_FRAME = 1.0f / 60.0f;

class APaintParticleSystemTest : public ::testing::Test
{
protected:
	// A drop at the origin moving along +x at one unit a second. Without a decal material it
	// counts as a plain drop, which is the kind recycled first.
	TINT Spawn(Varen::TMaterial* a_pDecal = nullptr, TUINT32 a_uiColour = 0xFF20A040u)
	{
		return m_oSystem.SpawnParticle(TVector4(0, 0, 0, 1), TVector4(1, 0, 0, 1), a_uiColour, 1.0f, a_pDecal, nullptr,
		                               nullptr, nullptr);
	}

	static TUINT32 Alpha(TUINT32 a_uiColour) { return a_uiColour >> 24; }

	APaintParticleSystem m_oSystem{80.0f};
	APaintParticleSystem::DummyMaterial m_oDecalMaterial;
};

TEST_F(APaintParticleSystemTest, ASpawnWithoutAFreeRecordRecyclesTheOldestPlainDropThenTheOldestDecalDrop)
{
	EXPECT_EQ(APaintParticleSystem::GetInstance(), &m_oSystem);
	// Ids 0..24 leave decals, 25..49 do not.
	for (int i = 0; i < 50; i++)
		EXPECT_EQ(Spawn(i < 25 ? &m_oDecalMaterial : nullptr), i);
	EXPECT_EQ(m_oSystem.GetNumFree(), 0);
	EXPECT_EQ(Spawn(), 25) << "the oldest plain drop";
	// Slot 25 was refilled a moment ago and is now the youngest plain drop, so 26 is the oldest.
	// Taking it for a decal drop raises the decal count from 25 to 26.
	EXPECT_EQ(Spawn(&m_oDecalMaterial), 26) << "still a plain drop, now leaving a decal";
	EXPECT_EQ(m_oSystem.GetNumDecal(), 26);

	// Only decal drops left: the oldest of them goes.
	m_oSystem.Reset();
	for (int i = 0; i < 50; i++)
		Spawn(&m_oDecalMaterial);
	// The recycled slot moves from the decal drops to the plain ones, leaving 49 and 1. Its
	// material and life are set anew, with nothing kept from the old drop.
	EXPECT_EQ(Spawn(), 0);
	EXPECT_EQ(m_oSystem.GetParticle(0).m_pDecalMaterial, nullptr);
	EXPECT_EQ(m_oSystem.GetParticle(0).m_fLife, APaintParticleSystem::PARTICLE_LIFE);
	EXPECT_EQ(m_oSystem.GetNumUsed(), 1);
	EXPECT_EQ(m_oSystem.GetNumDecal(), 49);
}

TEST_F(APaintParticleSystemTest, StreakEndsFadeBy68AFrameAt60HzWhileTheHeadStaysFull)
{
	ASSERT_EQ(Spawn(), 0);
	m_oSystem.Update(SYSTEM_FRAME);
	// The first segment: its trailing end starts transparent, its head is the drop.
	EXPECT_EQ(m_oSystem.GetParticle(0).m_iHead, 1);
	EXPECT_EQ(Alpha(m_oSystem.GetPointColour(0)), 0u);
	EXPECT_EQ(m_oSystem.GetPointColour(1), 0xFF20A040u);
	EXPECT_EQ(m_oSystem.GetLineCount(), 1);
	EXPECT_EQ(m_oSystem.GetLine(0), 0);

	// The next segment is due after 0.05 s; until then the head keeps full alpha.
	int iFrames = 0;
	// The limit of 10 keeps the test from hanging if a new segment never comes.
	while (m_oSystem.GetParticle(0).m_iHead == 1 && iFrames < 10) {
		EXPECT_EQ(Alpha(m_oSystem.GetPointColour(1)), 255u);
		m_oSystem.Update(SYSTEM_FRAME);
		iFrames++;
	}
	// A segment has two points of its own, trailing end and head, so the head goes from slot 1 to
	// slot 3.
	EXPECT_EQ(m_oSystem.GetParticle(0).m_iHead, 3);
	EXPECT_LE(iFrames, 4);
	// The frame's fade ran before the drop moved: the old head had lost 68 already, and the
	// new segment's trailing end takes that colour.
	EXPECT_EQ(Alpha(m_oSystem.GetPointColour(2)), 255u - 68u);
	EXPECT_EQ(Alpha(m_oSystem.GetPointColour(3)), 255u);
	// Slot 1 is a trailing end now.
	TUINT32 uiAlpha = Alpha(m_oSystem.GetPointColour(1));
	// From 187 the alpha falls to 119 and then 51, where the loop stops: subtracting 68 once more
	// would wrap the unsigned value.
	for (int i = 0; i < 3 && uiAlpha > 68; i++) {
		m_oSystem.Update(SYSTEM_FRAME);
		EXPECT_EQ(Alpha(m_oSystem.GetPointColour(1)), uiAlpha - 68) << i;
		uiAlpha -= 68;
	}
	m_oSystem.Update(SYSTEM_FRAME);
	m_oSystem.Update(SYSTEM_FRAME);
	EXPECT_EQ(Alpha(m_oSystem.GetPointColour(1)), 0u) << "a streak end that reaches 0 dies";
}

TEST_F(APaintParticleSystemTest, BeyondAHundredLinesStreaksFadeFaster)
{
	// At 240 frames a second streak ends live long enough for 50 drops to leave over 100 lines.
	const TFLOAT fFrame = 1.0f / 240.0f;
	// All records are in use, so the number of lines grows as fast as the pool allows. The drops
	// live well beyond the 60 frames below.
	for (int i = 0; i < APaintParticleSystem::MAX_PARTICLES; i++)
		m_oSystem.SpawnParticle(TVector4(float(i), 0, 0, 1), TVector4(0, 0, 1, 1), 0xFFFFFFFFu, 1.0f, nullptr, nullptr,
		                        nullptr, nullptr);
	std::set<TUINT32> setCalm, setCrowded;
	for (int iFrame = 0; iFrame < 60; iFrame++) {
		// Line count, heads and alphas are taken before the update, because the fade is matched
		// with the state the frame started from.
		const int iLines = m_oSystem.GetLineCount();
		std::set<int> setHeads;
		for (int i = 0; i < APaintParticleSystem::MAX_PARTICLES; i++)
			setHeads.insert(m_oSystem.GetParticle(i).m_iHead);
		TUINT32 auiBefore[APaintParticleSystem::MAX_POINTS];
		for (int i = 0; i < APaintParticleSystem::MAX_POINTS; i++)
			auiBefore[i] = Alpha(m_oSystem.GetPointColour(i));
		m_oSystem.Update(fFrame);
		ASSERT_LE(m_oSystem.GetLineCount(), APaintParticleSystem::MAX_LINES);
		// The fade of streak ends that are no drop's head and stay alive.
		for (int i = 0; i < APaintParticleSystem::MAX_POINTS; i++) {
			const TUINT32 uiAfter = Alpha(m_oSystem.GetPointColour(i));
			// Left out are heads, which are restored to full; points already dead; points that
			// died in this frame and may have lost less than a full step; and reused slots, whose
			// alpha went up.
			if (setHeads.count(i) != 0 || auiBefore[i] == 0 || uiAfter == 0 || uiAfter > auiBefore[i]) continue;
			(iLines <= 100 ? setCalm : setCrowded).insert(auiBefore[i] - uiAfter);
		}
	}
	// 255 x 16 / 240 = 17 for each frame, the same rate as the 68 at 60 frames a second.
	EXPECT_EQ(setCalm, (std::set<TUINT32>{17})) << "255 alpha in 1/16 s";
	ASSERT_FALSE(setCrowded.empty());
	// The set is sorted, so if its smallest step is above 17, every crowded step is.
	EXPECT_GT(*setCrowded.begin(), 17u);
}

TEST_F(APaintParticleSystemTest, PointsFadeWithTheirDistanceFromTheCamera)
{
	struct Case
	{
		TFLOAT m_fDistanceSq;
		TUINT32 m_uiAlpha;
	};
	// The fade is linear in the squared distance, from 1600 to 4600. At 3100 half the range is
	// used up: 255 x 1500 / 3000 = 127.5 is lost and 128 stays.
	for (const Case& rCase : {Case{0.0f, 255}, Case{1600.0f, 255}, Case{3100.0f, 128}, Case{4599.0f, 1},
	                          Case{4600.0f, 0}, Case{1e9f, 0}}) {
		const TUINT32 uiColour = APaintParticleSystem::FadeByDistance(0xFF123456u, rCase.m_fDistanceSq);
		EXPECT_EQ(uiColour >> 24, rCase.m_uiAlpha) << rCase.m_fDistanceSq;
		EXPECT_EQ(uiColour & 0x00FFFFFFu, 0x123456u);
	}
	// The loss is a share of the colour's own alpha: half of 128 is 64, not the 127 that a full
	// colour loses at this distance.
	EXPECT_EQ(APaintParticleSystem::FadeByDistance(0x80FFFFFFu, 3100.0f) >> 24, 0x80u - 64u);
}

TEST_F(APaintParticleSystemTest, DisabledNothingMovesAndResetFreesEverything)
{
	ASSERT_EQ(Spawn(), 0);
	m_oSystem.Update(SYSTEM_FRAME);
	const TVector4 vAt = m_oSystem.GetParticle(0).m_vPosition;
	m_oSystem.SetEnabled(TFALSE);
	m_oSystem.Update(SYSTEM_FRAME);
	EXPECT_EQ(m_oSystem.GetParticle(0).m_vPosition.x, vAt.x);
	// Two updates have run but just one frame of life is gone, so a disabled system does not age
	// its drops either.
	EXPECT_EQ(m_oSystem.GetParticle(0).m_fLife, APaintParticleSystem::PARTICLE_LIFE - SYSTEM_FRAME);
	m_oSystem.SetEnabled(TTRUE);
	m_oSystem.Update(SYSTEM_FRAME);
	EXPECT_GT(m_oSystem.GetParticle(0).m_vPosition.x, vAt.x) << "it goes on where it stopped";
	EXPECT_GT(m_oSystem.GetParticle(0).m_vPosition.y, vAt.y) << "gravity pulls towards +y";

	// A drop lives 2 s.
	for (int i = 0; i < 130; i++)
		m_oSystem.Update(SYSTEM_FRAME);
	EXPECT_EQ(m_oSystem.GetNumUsed(), 0);

	for (int i = 0; i < 10; i++)
		Spawn(i % 2 ? &m_oDecalMaterial : nullptr);
	m_oSystem.Update(SYSTEM_FRAME);
	EXPECT_GT(m_oSystem.GetLineCount(), 0);
	m_oSystem.Reset();
	EXPECT_EQ(m_oSystem.GetNumFree(), APaintParticleSystem::MAX_PARTICLES);
	EXPECT_EQ(m_oSystem.GetNumUsed() + m_oSystem.GetNumDecal(), 0);
	EXPECT_EQ(m_oSystem.GetLineCount(), 0);
	// Point colours are cleared as well, so no streak end is left alive to be faded or drawn by
	// the next update.
	for (int i = 0; i < APaintParticleSystem::MAX_POINTS; i++)
		ASSERT_EQ(m_oSystem.GetPointColour(i), 0u) << i;
	m_oSystem.Update(SYSTEM_FRAME);
	EXPECT_EQ(m_oSystem.GetLineCount(), 0) << "nothing is drawn after a reset";
}

} // namespace
} // namespace VarenTest
