#include <gtest/gtest.h>

#include "game/Sound/ASoundInterface.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"

namespace {

using SoundTest::SoundRecorder;
using Varen::TVector4;

// Every operation on a handle, so that a test can check that a stale one reaches nothing.
void TouchAll(ASoundEvent a_oEvent)
{
	ASoundInterface::StartEvent(a_oEvent);
	ASoundInterface::SetEventMute(a_oEvent, TTRUE);
	ASoundInterface::SetEventPitch(a_oEvent, 0.5f);
	ASoundInterface::SetEventPosition(a_oEvent, TVector4(1, 2, 3, 1));
	ASoundInterface::StopEvent(a_oEvent, TTRUE);
}

TEST(ASoundInterface, WithoutAnEventSystemSoundIsOffAndNothingPlays)
{
	EXPECT_FALSE(ASoundInterface::IsInitialised());
	EXPECT_TRUE(ASoundInterface::PlayEvent(1, 29).IsNull());
	EXPECT_TRUE(ASoundInterface::PlayEvent3D(0, 4, TVector4(0, 0, 0, 1)).IsNull());
	TouchAll(ASoundEvent());
}

TEST(ASoundInterface, PlayCreatesStartsAndPlacesTheEvent)
{
	SoundRecorder oSound;
	ASoundEvent oFlat = ASoundInterface::PlayEvent(1, 29);
	ASoundEvent o3D = ASoundInterface::PlayEvent3D(5, 96, TVector4(4, 5, 6, 1));
	ASSERT_FALSE(oFlat.IsNull());
	ASSERT_FALSE(o3D.IsNull());
	EXPECT_FALSE(oFlat == o3D);
	EXPECT_EQ(oSound.Created(), (std::vector<std::string>{"1/29", "5/96"}));
	EXPECT_EQ(oSound.CallsOn(oFlat, SoundRecorder::OP_START).size(), 1u);
	EXPECT_TRUE(oSound.CallsOn(oFlat, SoundRecorder::OP_POSITION).empty());
	auto vecPosition = oSound.CallsOn(o3D, SoundRecorder::OP_POSITION);
	ASSERT_EQ(vecPosition.size(), 1u);
	EXPECT_EQ(vecPosition[0].m_vPosition.z, 6.0f);
}

TEST(ASoundInterface, AnEventThatIsNotReadyGivesANullHandle)
{
	SoundRecorder oSound;
	oSound.m_bReady = TFALSE;
	EXPECT_TRUE(ASoundInterface::PlayEvent(0, 6).IsNull());
	EXPECT_TRUE(oSound.m_vecCalls.empty());
}

TEST(ASoundInterface, AStaleHandleNeverTouchesTheEventThatReusesItsSlot)
{
	SoundRecorder oSound;
	// Ended three ways: stopped by its holder, finished by itself, dropped with the system.
	for (TINT iWay = 0; iWay < 3; ++iWay) {
		ASoundEvent oOld = ASoundInterface::PlayEvent(1, 59);
		if (iWay == 0) ASoundInterface::StopEvent(oOld, TFALSE);
		if (iWay == 1) ASoundInterface::OnEventEnded(oOld);
		if (iWay == 2) ASoundInterface::Attach(ASoundInterface::Attach(TNULL));
		EXPECT_FALSE(ASoundInterface::IsEventLive(oOld)) << iWay;

		ASoundEvent oNew = ASoundInterface::PlayEvent(1, 58);
		ASSERT_EQ(oNew.m_uiSlot, oOld.m_uiSlot) << "the freed slot is taken again";
		oSound.Clear();
		TouchAll(oOld);
		EXPECT_TRUE(oSound.m_vecCalls.empty()) << iWay;
		EXPECT_TRUE(ASoundInterface::IsEventLive(oNew)) << iWay;
		ASoundInterface::StopEvent(oNew, TTRUE);
	}
}

TEST(ASoundInterface, AFullPoolCutsTheOldestEvent)
{
	SoundRecorder oSound;
	std::vector<ASoundEvent> vecEvents;
	for (TINT i = 0; i < ASoundInterface::MAX_EVENTS; ++i) vecEvents.push_back(ASoundInterface::PlayEvent(1, i));
	// Touching the first keeps nothing alive: age is the order of the plays.
	ASoundInterface::SetEventMute(vecEvents[0], TTRUE);
	oSound.Clear();

	ASoundEvent oExtra = ASoundInterface::PlayEvent(1, 999);
	ASSERT_FALSE(oExtra.IsNull());
	auto vecStops = oSound.Calls(SoundRecorder::OP_STOP);
	ASSERT_EQ(vecStops.size(), 1u);
	EXPECT_EQ(vecStops[0].m_oEvent, vecEvents[0]);
	EXPECT_TRUE(vecStops[0].m_bFlag);
	EXPECT_FALSE(ASoundInterface::IsEventLive(vecEvents[0]));
	EXPECT_TRUE(ASoundInterface::IsEventLive(vecEvents[1]));

	// The next play cuts the next oldest, not the newest.
	oSound.Clear();
	ASoundInterface::PlayEvent(1, 1000);
	ASSERT_EQ(oSound.Calls(SoundRecorder::OP_STOP).size(), 1u);
	EXPECT_EQ(oSound.Calls(SoundRecorder::OP_STOP)[0].m_oEvent, vecEvents[1]);
	EXPECT_TRUE(ASoundInterface::IsEventLive(oExtra));
}

} // namespace

namespace {

TEST(ASoundInterface, CategoryVolumesReachTheEventSystemsCategories)
{
	EXPECT_FALSE(ASoundInterface::SetCategoryVolume(1, 0.5f)) << "sound off";
	SoundRecorder oSound;
	struct Case
	{
		TINT m_iCategory;
		TFLOAT m_fVolume;
		TBOOL m_bSet;
		TINT m_iSystemCategory;
		const char* m_szReport;
	};
	const Case aCases[] = {
	    {0, 0.0f, TTRUE, -1, TNULL},
	    {1, 1.0f, TTRUE, 0, TNULL},
	    {4, 0.3f, TTRUE, 3, TNULL},
	    // Reported, and still passed on.
	    {1, 1.5f, TTRUE, 0, "1.0f >= a_fVolume"},
	    {5, 0.5f, TFALSE, 0, "a_iCategory < NUM_CATEGORIES"},
	    {-1, 0.5f, TFALSE, 0, "a_iCategory >= 0"},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iCategory);
		oSound.Clear();
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(ASoundInterface::SetCategoryVolume(rCase.m_iCategory, rCase.m_fVolume), rCase.m_bSet);
		EXPECT_EQ(oCapture.Count(), rCase.m_szReport != TNULL ? 1u : 0u);
		if (rCase.m_szReport != TNULL) EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		auto vecCalls = oSound.Calls(SoundRecorder::OP_CATEGORYVOLUME);
		ASSERT_EQ(vecCalls.size(), rCase.m_bSet ? 1u : 0u);
		if (!rCase.m_bSet) continue;
		EXPECT_EQ(vecCalls[0].m_iCategory, rCase.m_iSystemCategory);
		EXPECT_EQ(vecCalls[0].m_fVolume, rCase.m_fVolume);
	}
}

} // namespace
