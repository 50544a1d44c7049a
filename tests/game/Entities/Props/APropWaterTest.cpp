// Water pools without a model, at the game's frame of 1/60 s: the state table of triggers and
// their sounds and heights, the delay, times of 0, turning round mid-way, the chained reading of
// the parameters, and the nav markers of a linked set.
#include "game/Entities/APropWater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/RecordImage.h"

namespace {

using P = PropTest::Records::Param;
using W = APropWater;
using Varen::TVector4;
using VarenFormats::RecordImage;

// Runs pools through load, trigger and frame updates, then checks the water's state, height,
// one-shot sounds, pitches and nav marker flags. The fixture first installs a neighbour recorder
// in place of the real one and loads a small nav container. Pool() then builds a pool from
// parameter records, Send() hands it a message and Run() steps it at the fixed frame. Sounds are
// read back from a recorder shared by the pools of a test, so a test that compares them across
// several pools has to clear it in between.
constexpr TFLOAT kWaterFrame = 1.0f / 60.0f;
constexpr TFLOAT kWaterTop = 5.0f;

// The four chained floats, given all (an absent one would repeat the one before).
std::vector<P> WaterTimes(std::vector<P> a_vecParams, float a_fFill, float a_fDrain, float a_fDepth, float a_fDelay = 0.0f)
{
	a_vecParams.push_back(P::Float("FillTime", a_fFill));
	a_vecParams.push_back(P::Float("DrainTime", a_fDrain));
	a_vecParams.push_back(P::Float("WaterDepth", a_fDepth));
	a_vecParams.push_back(P::Float("DelayOnTrigger", a_fDelay));
	return a_vecParams;
}

// Logs the looping sounds a pool starts and stops as text such as "on 8 154", in call order.
// One-shot sounds do not come this way; they are read from the sound recorder through OneShots().
class WaterNeighbours : public APropNeighbours
{
public:
	void StartEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecLoops.push_back("on " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	void StopEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecLoops.push_back("off " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	TINT GetNumActiveCameras() override { return 1; }
	std::vector<std::string> m_vecLoops;
};

// One nav set of two markers.
RecordImage WaterNavImage()
{
	// Layout: a 12-byte head (marker pointer, marker count, set table pointer), then the markers
	// on a 16-byte boundary, then a set table with one entry. Pointers to later blocks start as
	// NULL_TARGET and are patched once the offset is known.
	RecordImage oImage;
	const uint32_t uiRecord = oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.AppendWord(2);
	oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.Align(16);
	const uint32_t uiMarkers = oImage.Size();
	oImage.PatchPointer(uiRecord, uiMarkers);
	// A marker takes 32 bytes: four position floats, two null pointers and two zero words. The
	// flags start at zero, so an enabled marker in a test was switched on after loading.
	for (uint32_t i = 0; i < 2; i++) {
		const float afPosition[4] = {10.0f * float(i + 1), 0.0f, 0.0f, 1.0f};
		oImage.AppendFloats(afPosition, 4);
		oImage.AppendPointer(RecordImage::NULL_TARGET);
		oImage.AppendPointer(RecordImage::NULL_TARGET);
		oImage.AppendWord(0);
		oImage.AppendWord(0);
	}
	// Byte 8 of the head is the set table pointer, after a 4-byte pointer and a 4-byte count. The
	// single set starts at the first marker and spans both.
	oImage.PatchPointer(uiRecord + 8, oImage.Size());
	oImage.AppendPointer(uiMarkers);
	oImage.AppendWord(2);
	oImage.Symbol(ANavMarkers::SYMBOL, uiRecord);
	return oImage;
}

class APropWaterTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
		// The container files live just for this function, so the load has to be finished before
		// it returns.
		GameTest::ContainerFiles oFiles;
		oFiles.Add("waternav.vrb", WaterNavImage());
		ASSERT_EQ(m_oNavVRB.Load("waternav.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pMarkers = std::make_unique<ANavMarkers>(&m_oNavVRB);
	}
	void TearDown() override
	{
		// Pools go first, while the markers and the installed neighbours they work with still
		// exist. The previous neighbours are put back last.
		m_vecEntities.clear();
		m_pMarkers.reset();
		APropNeighbours::Install(m_pPrevious);
	}

	// Builds a pool in loading order: create, ID, position, parameters, level loaded. The position
	// is set beforehand because it is the full surface height that filling and draining are
	// measured from. A negative ID means the next free one from 20 on. The returned reference
	// stays good when more pools are added, since the vector holds pointers.
	W& Pool(std::vector<P> a_vecParams, TINT a_iID = -1)
	{
		if (a_iID < 0) a_iID = m_iNextID++;
		// Links the pool to nav set 0, the set MarkersOn() looks at.
		a_vecParams.push_back(P::References("NavSets", VarenFormats::PlacedEntityBuilder::TYPE_NAVSETLIST, {0}));
		W* pPool = new W;
		m_vecEntities.emplace_back(pPool);
		pPool->OnCreate();
		pPool->SetID(a_iID);
		pPool->SetPosition(TVector4(0.0f, kWaterTop, 0.0f, 1.0f));
		pPool->ReadParams(m_oRecords.Make("APropWater", a_vecParams));
		pPool->OnLevelLoaded();
		return *pPool;
	}
	static void Send(W& a_rPool, TINT32 a_iMessage, ABaseEntity* a_pCaller = nullptr)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rPool.OnMessage(a_pCaller, &oPacket);
	}
	static void Run(W& a_rPool, TFLOAT a_fSeconds)
	{
		// Rounded, not truncated: a quotient such as 59.9999 for one second would otherwise lose a
		// frame.
		for (TINT i = 0; i < TINT(std::lround(a_fSeconds / kWaterFrame)); i++) a_rPool.OnUpdate(kWaterFrame);
	}
	TBOOL MarkersOn() const
	{
		return (m_pMarkers->GetSetMarkers(0)[0].m_uiFlags & ANavMarkers::Marker::FLAG_Enabled) != 0;
	}
	std::vector<TINT> OneShots() const
	{
		std::vector<TINT> vecSounds;
		for (const auto& rCall : m_oSound.m_vecCalls) {
			if (rCall.m_eOp == SoundTest::SoundRecorder::OP_CREATE) vecSounds.push_back(rCall.m_iSound);
		}
		return vecSounds;
	}
	std::vector<TFLOAT> Pitches() const
	{
		std::vector<TFLOAT> vecPitches;
		for (const auto& rCall : m_oSound.m_vecCalls) {
			if (rCall.m_eOp == SoundTest::SoundRecorder::OP_PITCH) vecPitches.push_back(rCall.m_fPitch);
		}
		return vecPitches;
	}

	WaterNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	SoundTest::SoundRecorder m_oSound;
	Varen::TVRB m_oNavVRB;
	std::unique_ptr<ANavMarkers> m_pMarkers;
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
	TINT m_iNextID = 20;
};

// Each row gives a pool's parameters, then the state and sounds right after one trigger, and again
// after just over 2 s. The zeros written out for Empty and ConvertFromInk matter: left out, they
// would repeat the 1 given before them. EmptyWhenDrained behaves differently and counts as true
// when absent, even after zeros.
TEST_F(APropWaterTest, TriggersFillAndDrainOverTheirTimesWithTheirSounds)
{
	struct Case
	{
		const char* m_szName;
		std::vector<P> m_vecParams;
		TINT m_eAfterTrigger;
		std::vector<TINT> m_vecStartSounds;
		TINT m_eAfterRun;
		std::vector<TINT> m_vecAllSounds;
		TFLOAT m_fHeight;
		bool m_bMarkers;
	};
	// A drained surface has the larger y: 5 plus the WaterDepth of 2 gives 7.
	const TFLOAT fEmpty = kWaterTop + 2.0f;
	const Case aCases[] = {
	    {"full, draining allowed", WaterTimes({P::Int("AllowDraining", 1), P::Int("Empty", 0)}, 0.0f, 2.0f, 2.0f),
	     W::LEVEL_Draining, {W::SOUND_DrainStart}, W::LEVEL_Empty, {W::SOUND_DrainStart, W::SOUND_MoveWater, W::SOUND_Drained}, fEmpty, false},
	    {"full, drained but kept", WaterTimes({P::Int("AllowDraining", 1), P::Int("Empty", 0), P::Int("EmptyWhenDrained", 0)}, 0.0f, 2.0f, 2.0f),
	     W::LEVEL_Draining, {W::SOUND_DrainStart}, W::LEVEL_Empty, {W::SOUND_DrainStart, W::SOUND_MoveWater}, fEmpty, true},
	    {"full, draining not allowed", WaterTimes({P::Int("AllowFilling", 1), P::Int("AllowDraining", 0)}, 2.0f, 2.0f, 2.0f),
	     W::LEVEL_Full, {}, W::LEVEL_Full, {}, kWaterTop, true},
	    {"empty, filling allowed", WaterTimes({P::Int("AllowFilling", 1), P::Int("AllowDraining", 0), P::Int("Empty", 1), P::Int("ConvertFromInk", 0)}, 2.0f, 1.0f, 2.0f),
	     W::LEVEL_Filling, {W::SOUND_FillStart}, W::LEVEL_Full, {W::SOUND_FillStart, W::SOUND_MoveWater}, kWaterTop, true},
	    {"empty, filling not allowed", WaterTimes({P::Int("Empty", 1), P::Int("ConvertFromInk", 0)}, 2.0f, 2.0f, 2.0f),
	     W::LEVEL_Empty, {}, W::LEVEL_Empty, {}, fEmpty, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The recorder outlives the pool of the previous row, whose sounds would otherwise be
		// counted here.
		m_oSound.m_vecCalls.clear();
		W& rPool = Pool(rCase.m_vecParams);
		Send(rPool, AEntityIOPacket::MESSAGE_TRIGGER);
		EXPECT_EQ(rPool.GetLevelState(), rCase.m_eAfterTrigger);
		EXPECT_EQ(OneShots(), rCase.m_vecStartSounds);
		Run(rPool, 1.0f);
		// The moves take 2 s, so after 1 s the surface is half way, at y = 6, in either direction.
		if (rCase.m_eAfterTrigger == W::LEVEL_Draining || rCase.m_eAfterTrigger == W::LEVEL_Filling) {
			EXPECT_EQ(rPool.GetLevelState(), rCase.m_eAfterTrigger) << "half way after 1 s";
			EXPECT_NEAR(rPool.GetPosition().y, kWaterTop + 1.0f, 0.05f);
		}
		// The extra frame carries the move past its end even if the summed frame times fall
		// slightly short of 2 s.
		Run(rPool, 1.0f + kWaterFrame);
		EXPECT_EQ(rPool.GetLevelState(), rCase.m_eAfterRun);
		EXPECT_EQ(OneShots(), rCase.m_vecAllSounds);
		EXPECT_NEAR(rPool.GetPosition().y, rCase.m_fHeight, 1e-4f);
		EXPECT_EQ(MarkersOn(), rCase.m_bMarkers);
		// The pitch follows the water level: draining starts at base plus range and falls to the
		// base, filling goes the other way. Rows that do not move record no pitch and skip this.
		const std::vector<TFLOAT> vecPitches = Pitches();
		if (!vecPitches.empty()) {
			EXPECT_NEAR(vecPitches.front(), W::MOVE_PITCH_BASE + (rCase.m_eAfterTrigger == W::LEVEL_Draining ? W::MOVE_PITCH_RANGE : 0.0f), 0.01f);
			EXPECT_NEAR(vecPitches.back(), W::MOVE_PITCH_BASE + (rCase.m_eAfterTrigger == W::LEVEL_Filling ? W::MOVE_PITCH_RANGE : 0.0f), 0.01f);
		}
	}
	// The loop log is not cleared between rows. The last row's pool stays empty, so the newest
	// entry still comes from the filled pool of the row before.
	EXPECT_EQ(m_oNeighbours.m_vecLoops.back(), "on 8 154") << "the filled pool's standing water";
}

TEST_F(APropWaterTest, ATriggerDuringTheDelayIsDroppedAndItsExpiryTriggersOnce)
{
	W& rPool = Pool(WaterTimes({P::Int("AllowFilling", 1), P::Int("AllowDraining", 1), P::Int("Empty", 0)}, 2.0f, 2.0f, 1.0f, 0.5f));
	Send(rPool, AEntityIOPacket::MESSAGE_TRIGGER);
	Run(rPool, 0.25f);
	Send(rPool, W::MESSAGE_Trigger2);
	EXPECT_EQ(rPool.GetLevelState(), W::LEVEL_Full);
	// 15 frames before and 16 now make 31, about 0.517 s, just past the delay of 0.5 s. The drain
	// of 2 s is then barely under way, so the state is still Draining.
	Run(rPool, 0.25f + kWaterFrame);
	EXPECT_EQ(rPool.GetLevelState(), W::LEVEL_Draining) << "one trigger: a second would turn it round";
	EXPECT_EQ(rPool.GetDelayTimer(), 0.0f);
}

TEST_F(APropWaterTest, ZeroTimesCompleteAtOnceWithoutNaN)
{
	W& rPool = Pool(WaterTimes({P::Int("AllowFilling", 1), P::Int("Empty", 1), P::Int("ConvertFromInk", 0)}, 0.0f, 0.0f, 3.0f));
	EXPECT_EQ(rPool.GetDrainTime(), 0.0f);
	Send(rPool, AEntityIOPacket::MESSAGE_TRIGGER);
	// The trigger just starts the move, even with a time of 0; the next update completes it.
	EXPECT_EQ(rPool.GetLevelState(), W::LEVEL_Filling);
	rPool.OnUpdate(kWaterFrame);
	EXPECT_EQ(rPool.GetLevelState(), W::LEVEL_Full);
	EXPECT_TRUE(std::isfinite(rPool.GetPosition().y));
	// Compared exactly: a finished fill has to land on the placed height, with no rounding left
	// over from the move.
	EXPECT_EQ(rPool.GetPosition().y, kWaterTop);
	EXPECT_TRUE(std::isfinite(rPool.GetBodyHeight()));
	ASSERT_FALSE(Pitches().empty());
	// With no duration to derive a pitch from, the move uses a fixed one.
	EXPECT_EQ(Pitches().front(), W::MOVE_PITCH_INSTANT);
	// Turning round with a time of 0 on either side: no division by it.
	Send(rPool, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_TRUE(std::isfinite(rPool.GetLevelTimer()));
}

TEST_F(APropWaterTest, TurningRoundMidWayKeepsTheSurfaceWhereItIs)
{
	// FillTime 3, DrainTime 6: a third of the way filled is two thirds of the drain left.
	W& rPool = Pool(WaterTimes({P::Int("AllowFilling", 1), P::Int("AllowDraining", 1), P::Int("Empty", 1), P::Int("ConvertFromInk", 0)},
	                           3.0f, 6.0f, 3.0f));
	Send(rPool, AEntityIOPacket::MESSAGE_TRIGGER);
	Run(rPool, 1.0f);
	const TFLOAT fHeight = rPool.GetPosition().y;
	Send(rPool, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_EQ(rPool.GetLevelState(), W::LEVEL_Draining);
	// One second of a 3 s fill brings the surface from y = 8 to 7. On the 6 s drain that height
	// belongs to 4 s, as 5 + 3 * 4 / 6 = 7, so the timer has to be rescaled when the direction
	// changes.
	EXPECT_NEAR(rPool.GetLevelTimer(), 4.0f, 1e-3f);
	rPool.OnUpdate(kWaterFrame);
	// One frame of draining moves the surface by 3 / 6 / 60, about 0.008, which the tolerance
	// covers.
	EXPECT_NEAR(rPool.GetPosition().y, fHeight, 0.02f) << "no jump";

	// A pool that may not drain keeps filling, its clock untouched.
	W& rKeep = Pool(WaterTimes({P::Int("AllowFilling", 1), P::Int("AllowDraining", 0), P::Int("Empty", 1), P::Int("ConvertFromInk", 0)},
	                           3.0f, 6.0f, 3.0f));
	Send(rKeep, AEntityIOPacket::MESSAGE_TRIGGER);
	Run(rKeep, 1.0f);
	const TFLOAT fTimer = rKeep.GetLevelTimer();
	Send(rKeep, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_EQ(rKeep.GetLevelState(), W::LEVEL_Filling);
	EXPECT_EQ(rKeep.GetLevelTimer(), fTimer);
}

TEST_F(APropWaterTest, AnAbsentParameterRepeatsTheValueReadBeforeIt)
{
	struct Case
	{
		const char* m_szName;
		std::vector<P> m_vecParams;
		TUINT16 m_uiFlags;
		TFLOAT m_afTimes[4];
	};
	// Set in the rows that do not give EmptyWhenDrained, whatever value was read before it.
	const TUINT16 uiEWD = W::WATERFLAG_EmptyWhenDrained;
	const Case aCases[] = {
	    {"nothing: full, emptied when drained", {}, TUINT16(W::WATERFLAG_StartsFull | uiEWD), {0.0f, 0.0f, 0.0f, 0.0f}},
	    {"AllowFilling carries on", {P::Int("AllowFilling", 1)},
	     TUINT16(W::WATERFLAG_AllowFilling | W::WATERFLAG_AllowDraining | W::WATERFLAG_ConvertToInk | W::WATERFLAG_ConvertFromInk |
	             W::WATERFLAG_Ink | uiEWD),
	     {0.0f, 0.0f, 0.0f, 0.0f}},
	    {"EmptyWhenDrained false", {P::Int("Ink", 0), P::Int("EmptyWhenDrained", 0)}, W::WATERFLAG_StartsFull, {0.0f, 0.0f, 0.0f, 0.0f}},
	    {"times carry on", {P::Float("FillTime", 2.5f), P::Float("DelayOnTrigger", 1.0f)}, TUINT16(W::WATERFLAG_StartsFull | uiEWD),
	     {2.5f, 2.5f, 2.5f, 1.0f}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		W& rPool = Pool(rCase.m_vecParams);
		// Masks out the bits that tell what is showing or sounding at the moment, leaving those
		// that come from the parameters.
		EXPECT_EQ(rPool.GetWaterFlags() & 0x3FF & ~W::WATERFLAG_InkShowing & ~W::WATERFLAG_InkLoop & ~W::WATERFLAG_WaterLoop,
		          rCase.m_uiFlags);
		EXPECT_EQ(rPool.GetFillTime(), rCase.m_afTimes[0]);
		EXPECT_EQ(rPool.GetDrainTime(), rCase.m_afTimes[1]);
		EXPECT_EQ(rPool.GetWaterDepth(), rCase.m_afTimes[2]);
		EXPECT_EQ(rPool.GetDelayOnTrigger(), rCase.m_afTimes[3]);
	}
	VarenTest::LogCapture oLog;
	// Refused values fall back to 0 for the times and 1 for the depth. The absent delay repeats
	// the raw infinity, not the depth's fallback of 1, and is refused in turn. That makes the
	// fourth error after the three given values.
	W& rBad = Pool({P::Float("FillTime", -1.0f), P::Float("DrainTime", std::nanf("")), P::Float("WaterDepth", INFINITY)});
	EXPECT_EQ(rBad.GetFillTime(), 0.0f);
	EXPECT_EQ(rBad.GetDrainTime(), 0.0f);
	EXPECT_EQ(rBad.GetWaterDepth(), 1.0f);
	EXPECT_EQ(rBad.GetDelayOnTrigger(), 0.0f) << "the refused depth is what an absent delay repeats";
	EXPECT_GE(oLog.Errors().size(), 4u);
}

TEST_F(APropWaterTest, AnInkPoolKeptWhenDrainedHasItsMarkersOffAfterLoadAndOnAfterReset)
{
	// Loading and resetting leave this pool's markers in opposite states, so the two paths cannot
	// simply be merged.
	W& rPool = Pool({P::Int("Ink", 1), P::Int("EmptyWhenDrained", 0)});
	EXPECT_TRUE(rPool.IsInkShowing());
	EXPECT_FALSE(MarkersOn());
	rPool.OnReset(nullptr);
	EXPECT_TRUE(MarkersOn());
}

} // namespace
