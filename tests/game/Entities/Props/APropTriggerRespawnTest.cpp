// Respawn volumes: the point and facing the entering hero keeps, from the placed pair or from a
// linked building instance, the sequence flags and ratios, and activators that change nothing.
#include "game/Entities/APropTriggerRespawn.h"

#include <bit>

#include "engine/File/TVRB.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/Entities/Props/LevelFlowTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using LevelFlowTest::P;
using VarenFormats::PlacedEntityBuilder;
using Varen::TVector4;

// Flattens the two vectors into the eight words of one parameter, point first, each as x, y, z, w.
// The floats keep their bit patterns: bit_cast turns 1.0f into 0x3F800000, where a plain
// conversion would store the integer 1.
P Pair(const TVector4& a_rvPoint, const TVector4& a_rvDirection)
{
	std::vector<uint32_t> vecWords;
	for (const TVector4* pV : {&a_rvPoint, &a_rvDirection})
		for (float f : {pV->x, pV->y, pV->z, pV->w}) vecWords.push_back(std::bit_cast<uint32_t>(f));
	return P::Respawn("Respawn", vecWords);
}

// What the hero keeps for its next respawn.
struct Kept
{
	// The order of the fields matters: the case table below fills them by position.
	TVector4 m_vPoint;
	TVector4 m_vFacing;
	TBOOL m_bHasFacing;
	TBOOL m_bPlaySeq;
	TBOOL m_bTransSeq;
	TFLOAT m_fStart;
	TFLOAT m_fEnd;
};

// Compares component by component with gtest's float tolerance, so a failure names both the case
// and the axis that differs.
void ExpectVector(const TVector4& a_rvActual, const TVector4& a_rvExpected, const char* a_szCase)
{
	EXPECT_FLOAT_EQ(a_rvActual.x, a_rvExpected.x) << a_szCase;
	EXPECT_FLOAT_EQ(a_rvActual.y, a_rvExpected.y) << a_szCase;
	EXPECT_FLOAT_EQ(a_rvActual.z, a_rvExpected.z) << a_szCase;
	EXPECT_FLOAT_EQ(a_rvActual.w, a_rvExpected.w) << a_szCase;
}

class APropTriggerRespawnTest : public LevelFlowTest::LevelFlowFixture
{
protected:
	Kept Respawn() const
	{
		// Zeroed first, so a value the hero leaves unwritten reads as zero rather than as garbage.
		Kept o{};
		m_pHero->GetRespawnPoint(o.m_vPoint, o.m_vFacing, o.m_bHasFacing, o.m_bPlaySeq, o.m_bTransSeq, o.m_fStart, o.m_fEnd);
		return o;
	}
	// Hands the touch straight to the volume, so no body has to be moved through a physics box.
	void Enter(APropTriggerRespawn& a_rVolume) { Message(a_rVolume, m_pHero, AEntityIOPacket::MESSAGE_TOUCHED); }
};

TEST_F(APropTriggerRespawnTest, TheHeroKeepsThePlacedPointFacingFlagsAndRatios)
{
	// vNone stands for the origin when used as a point and for the identity rotation when used as
	// a facing.
	const TVector4 vPoint(4.0f, -6.0f, 8.0f, 1.0f), vFacing(0.0f, 0.7071f, 0.0f, 0.7071f), vNone(0.0f, 0.0f, 0.0f, 1.0f);
	struct Case
	{
		const char* m_szName;
		std::vector<P> m_vecParams;
		Kept m_oKept;
	} aCases[] = {
	    {"nothing placed: the origin without facing", {}, {vNone, vNone, TFALSE, TFALSE, TTRUE, 0.75f, 1.0f}},
	    {"the pair gives point and facing", {Pair(vPoint, vFacing)}, {vPoint, vFacing, TTRUE, TFALSE, TTRUE, 0.75f, 1.0f}},
	    {"PlaySeq sets its flag; TransSeq 0 cannot clear its own",
	     {P::Int("PlaySeq", 1), P::Int("TransSeq", 0)},
	     {vNone, vNone, TFALSE, TTRUE, TTRUE, 0.75f, 1.0f}},
	    {"ratios are clamped into [0, 1]",
	     {P::Float("StartRatio", -0.5f), P::Float("EndRatio", 2.0f)},
	     {vNone, vNone, TFALSE, TFALSE, TTRUE, 0.0f, 1.0f}},
	};
	TINT iID = 20;
	// The cases share one hero, so their order tests overwriting as well: the third expects no
	// facing after the second gave one, and the fourth expects PlaySeq off after the third set it.
	for (const Case& c : aCases) {
		// The volume stands at (50, 0, 50), away from the origin, so a point taken from its own
		// position would fail the cases that expect the origin. Each volume gets its own ID, from
		// 20 up.
		APropTriggerRespawn& rVolume = Make<APropTriggerRespawn>(c.m_vecParams, iID++, {}, TVector4(50, 0, 50, 1));
		rVolume.OnLevelLoaded();
		Enter(rVolume);
		const Kept o = Respawn();
		ExpectVector(o.m_vPoint, c.m_oKept.m_vPoint, c.m_szName);
		ExpectVector(o.m_vFacing, c.m_oKept.m_vFacing, c.m_szName);
		EXPECT_EQ(o.m_bHasFacing, c.m_oKept.m_bHasFacing) << c.m_szName;
		EXPECT_EQ(o.m_bPlaySeq, c.m_oKept.m_bPlaySeq) << c.m_szName;
		EXPECT_EQ(o.m_bTransSeq, c.m_oKept.m_bTransSeq) << c.m_szName;
		EXPECT_FLOAT_EQ(o.m_fStart, c.m_oKept.m_fStart) << c.m_szName;
		EXPECT_FLOAT_EQ(o.m_fEnd, c.m_oKept.m_fEnd) << c.m_szName;
	}
}

TEST_F(APropTriggerRespawnTest, RatiosOutOfOrderAreReported)
{
	// The capture has to be in place before the volume is made: OnLevelLoaded is not called here,
	// so the report must come from the making itself. 0.9 < 0.5 is false, which trips the
	// condition.
	VarenTest::AssertCapture oAsserts;
	Make<APropTriggerRespawn>({P::Float("StartRatio", 0.9f), P::Float("EndRatio", 0.5f)}, 20);
	EXPECT_TRUE(oAsserts.Saw("m_fSeqStartRatio < m_fSeqEndRatio"));
}

TEST_F(APropTriggerRespawnTest, ABuildingLinkGivesThePointAboveTheInstanceAndThePairTheFacing)
{
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
	VarenFormats::TerrainBuilder::InstanceSpec oInstance;
	oInstance.m_uiFlags = 0;
	oInstance.m_strModel.clear();
	oInstance.m_afPosition[0] = 10.0f;
	// Height the expected point is worked out from: -5 - 5 for the top, then another -0.5, gives
	// -10.5.
	oInstance.m_afPosition[1] = -5.0f;
	oInstance.m_afPosition[2] = 20.0f;
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {oInstance};
	// The terrain image must be registered under its name before Load asks for that name.
	GameTest::ContainerFiles oFiles;
	oFiles.Add("terrain.vrb", oTerrain.Build());
	Varen::TVRB oTerrainVRB;
	ASSERT_EQ(oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	// Locals are destroyed in reverse order, so the terrain goes before the streaming object and
	// the file it was created from.
	AAssetStreaming oStreaming;
	ATerrain2 oTerrain2;
	ASSERT_TRUE(oTerrain2.Create(&oTerrainVRB, TTRUE, 1, 1));

	const TVector4 vFacing(0.0f, 1.0f, 0.0f, 0.0f);
	// The pair's point (1, 2, 3) shares no coordinate with the instance's, so a mix-up of the two
	// sources shows on every axis.
	APropTriggerRespawn& rVolume = Make<APropTriggerRespawn>(
	    {Pair(TVector4(1, 2, 3, 1), vFacing), P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, {0})}, 20);
	rVolume.OnLevelLoaded();
	Enter(rVolume);
	const Kept o = Respawn();
	// Half a unit above the instance's top: its half height is 5 (y grows downwards). The placed
	// point is not used.
	ExpectVector(o.m_vPoint, TVector4(10.0f, -10.5f, 20.0f, 1.0f), "building link");
	ExpectVector(o.m_vFacing, vFacing, "building link");
	EXPECT_TRUE(o.m_bHasFacing);
	oTerrain2.Release();
}

TEST_F(APropTriggerRespawnTest, OnlyAHeroActivatorMovesThePointAndTheLinksHearNothing)
{
	PropTest::ALoggingTarget& rBystander = Target(3);
	Target(7);
	APropTriggerRespawn& rVolume = Make<APropTriggerRespawn>({Pair(TVector4(4, -6, 8, 1), TVector4(0, 0, 1, 0))}, 20, {7});
	rVolume.OnLevelLoaded();
	// Read from the hero rather than assumed, so the check holds whatever point it starts with.
	const TVector4 vBefore = Respawn().m_vPoint;
	Message(rVolume, &rBystander, AEntityIOPacket::MESSAGE_TOUCHED);
	// A trigger message without a caller leaves the volume with no activator, a different path
	// from the bystander's touch.
	Message(rVolume, nullptr, AEntityIOPacket::MESSAGE_TRIGGER);
	ExpectVector(Respawn().m_vPoint, vBefore, "no hero");
	// The same volume must still work for the hero; otherwise a volume that never fires would pass
	// the check above.
	Enter(rVolume);
	ExpectVector(Respawn().m_vPoint, TVector4(4, -6, 8, 1), "the hero");
	// Checked last, so it also covers the hero's entry, when a linked target would be most likely
	// to get a message.
	EXPECT_TRUE(PropTest::MessageLog().empty());
}

} // namespace
