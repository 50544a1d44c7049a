/*
 * Checks the calls that ASoundInterface makes on the event system, with a SoundRecorder in place
 * of the kit. Sound is on while a recorder lives; without one every call has to answer as if sound
 * were off, so the point at which a test creates its recorder is part of the test. Events are
 * created through the interface, the recorder logs what reaches them, and the tests compare that
 * log with the handles they hold.
 */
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
	// A default handle is null, and these operations have to accept it even without an event
	// system.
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
	// A flat play never sets a position; just the 3D play passes one on, once.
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
	// The event is given up before a start or any other operation reaches it, so the log stays
	// empty.
	EXPECT_TRUE(oSound.m_vecCalls.empty());
}

TEST(ASoundInterface, AStoppedOrEndedEventsHandleReachesNothing)
{
	SoundRecorder oSound;
	// Ended two ways: stopped by its holder, finished by itself.
	for (TINT iWay = 0; iWay < 2; ++iWay) {
		ASoundEvent oOld = ASoundInterface::PlayEvent(1, 59);
		EXPECT_TRUE(ASoundInterface::IsEventLive(oOld)) << iWay;
		if (iWay == 0) ASoundInterface::StopEvent(oOld, TFALSE);
		if (iWay == 1) oSound.End(oOld);
		EXPECT_FALSE(ASoundInterface::IsEventLive(oOld)) << iWay;

		// A second event is playing while the old handle is used, so a call that went to the wrong
		// event would show up in the log or end oNew.
		ASoundEvent oNew = ASoundInterface::PlayEvent(1, 58);
		// Clearing drops the calls from the plays and the stop, which leaves the log to TouchAll
		// alone.
		oSound.Clear();
		TouchAll(oOld);
		EXPECT_TRUE(oSound.m_vecCalls.empty()) << iWay;
		EXPECT_TRUE(ASoundInterface::IsEventLive(oNew)) << iWay;
		// Stopping the new event lets the second way begin with nothing left playing from the
		// first.
		ASoundInterface::StopEvent(oNew, TTRUE);
	}
}

} // namespace

namespace {

TEST(ASoundInterface, CategoryVolumesReachTheEventSystemsCategories)
{
	// This runs before the recorder exists, so sound is still off and the volume is refused.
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
	// The system category is the game category minus one, so 4 becomes 3 and 0 becomes -1. In the
	// refused cases that column isn't read.
	const Case aCases[] = {
	    {0, 0.0f, TTRUE, -1, TNULL},
	    {1, 1.0f, TTRUE, 0, TNULL},
	    {4, 0.3f, TTRUE, 3, TNULL},
	    // Reported, and still passed on.
	    {1, 1.5f, TTRUE, 0, "1.0f >= a_fVolume"},
	    {5, 0.5f, TFALSE, 0, "bKnown"},
	    {-1, 0.5f, TFALSE, 0, "bKnown"},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iCategory);
		// One recorder serves all cases, so its log is emptied to count the calls of this case
		// alone.
		oSound.Clear();
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(ASoundInterface::SetCategoryVolume(rCase.m_iCategory, rCase.m_fVolume), rCase.m_bSet);
		EXPECT_EQ(oCapture.Count(), rCase.m_szReport != TNULL ? 1u : 0u);
		if (rCase.m_szReport != TNULL) {
			EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		}
		auto vecCalls = oSound.Calls(SoundRecorder::OP_CATEGORYVOLUME);
		ASSERT_EQ(vecCalls.size(), rCase.m_bSet ? 1u : 0u);
		// A refused category leaves vecCalls empty, and reading its first element would be out of
		// bounds.
		if (!rCase.m_bSet) continue;
		EXPECT_EQ(vecCalls[0].m_iCategory, rCase.m_iSystemCategory);
		EXPECT_EQ(vecCalls[0].m_fVolume, rCase.m_fVolume);
	}
}

} // namespace
