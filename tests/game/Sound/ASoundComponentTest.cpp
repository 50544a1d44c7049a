// The IO sound component against the sound recorder: its start state, actions 30 and 64, and
// the enabled switch.

#include <gtest/gtest.h>

#include "game/Entities/AIOData.h"
#include "game/Sound/ASoundComponent.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/LogCapture.h"

using SoundTest::SoundRecorder;

namespace {

// Static: a component record's pointer field holds a 32-bit address.
ASoundComponent::Data s_oSoundComponentPlaying {7, 120, 1};
// The last value decides the start state: 1 plays on the first update, 0 stays silent until an
// action asks for sound. The first two show up in the recorder as "7/121".
ASoundComponent::Data s_oSoundComponentStopped {7, 121, 0};

// The record is a local that ends on return, while a_rData is passed on by address. That is why
// the callers hand in the static blocks above.
std::unique_ptr<ASoundComponent> SoundComponentFrom(ASoundComponent::Data& a_rData)
{
	AIOComponentData oRecord {AIOComponentData::SOUND_COMPONENT, &a_rData};
	auto pComponent = std::make_unique<ASoundComponent>(nullptr);
	pComponent->Create(&oRecord, nullptr);
	return pComponent;
}

// The action data is zeroed first, so just the action number is set. The result is HandleAction's
// own answer, which the tests read as handled or refused.
TBOOL SoundComponentAction(ASoundComponent& a_rComponent, TINT32 a_iAction)
{
	AIOActionData oAction {};
	oAction.action = a_iAction;
	return a_rComponent.HandleAction(&oAction, nullptr, nullptr);
}

TEST(SoundComponentTest, StartStateOnePlaysOnTheFirstUpdateOnly)
{
	SoundRecorder oRecorder;
	auto pComponent = SoundComponentFrom(s_oSoundComponentPlaying);
	EXPECT_TRUE(pComponent->WantsUpdate());
	// Creating the component starts nothing yet; the sound waits for the first OnUpdate.
	EXPECT_TRUE(oRecorder.Created().empty());
	pComponent->OnUpdate(1.0f / 60.0f);
	ASSERT_EQ((std::vector<std::string>{"7/120"}), oRecorder.Created());
	// Ending the event before the further updates matters: a component that restarted whenever its
	// event was gone would create a second one here.
	oRecorder.End(pComponent->GetEvent());
	for (int i = 0; i < 5; i++) pComponent->OnUpdate(1.0f / 60.0f);
	EXPECT_EQ(1u, oRecorder.Created().size()) << "not again after it ended";

	// The same recorder still holds the one creation from above, so a count that stays at 1 shows
	// that start state 0 added none.
	auto pStopped = SoundComponentFrom(s_oSoundComponentStopped);
	pStopped->OnUpdate(1.0f / 60.0f);
	EXPECT_EQ(1u, oRecorder.Created().size());
}

TEST(SoundComponentTest, ActionsStartAndStopTheEvent)
{
	SoundRecorder oRecorder;
	auto pComponent = SoundComponentFrom(s_oSoundComponentStopped);
	EXPECT_TRUE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_StopSound)) << "without an event";
	EXPECT_TRUE(oRecorder.m_vecCalls.empty());
	EXPECT_EQ(0, pComponent->GetPlayState());

	EXPECT_TRUE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_PlaySound));
	const ASoundEvent oFirst = pComponent->GetEvent();
	EXPECT_EQ(1, pComponent->GetPlayState());
	// While playing, a second start keeps only the second event.
	EXPECT_TRUE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_PlaySound));
	const ASoundEvent oSecond = pComponent->GetEvent();
	EXPECT_EQ((std::vector<std::string>{"7/121", "7/121"}), oRecorder.Created());
	EXPECT_NE(oFirst, oSecond);

	EXPECT_TRUE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_StopSound));
	const auto vecStops = oRecorder.Calls(SoundRecorder::OP_STOP);
	ASSERT_EQ(1u, vecStops.size());
	EXPECT_EQ(oSecond, vecStops[0].m_oEvent);
	// The flag separates a plain stop from a cut. The stop action passes false; the destructor,
	// checked at the end of this test, passes true.
	EXPECT_FALSE(vecStops[0].m_bFlag);
	EXPECT_TRUE(pComponent->GetEvent().IsNull());
	EXPECT_EQ(0, pComponent->GetPlayState());
	EXPECT_FALSE(SoundComponentAction(*pComponent, 31));

	EXPECT_TRUE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_PlaySound));
	const ASoundEvent oLast = pComponent->GetEvent();
	// The handle was copied out beforehand because the component can't be asked for it after the
	// reset.
	pComponent.reset();
	const auto vecEnd = oRecorder.CallsOn(oLast, SoundRecorder::OP_STOP);
	ASSERT_EQ(1u, vecEnd.size());
	EXPECT_TRUE(vecEnd[0].m_bFlag) << "destruction cuts the event";
}

TEST(SoundComponentTest, ADisabledComponentRefusesBothActions)
{
	SoundRecorder oRecorder;
	auto pComponent = SoundComponentFrom(s_oSoundComponentStopped);
	pComponent->SetEnabled(TFALSE);
	EXPECT_FALSE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_PlaySound));
	// An enabled component answers true to a stop even without an event, so false here comes from
	// the switch alone.
	EXPECT_FALSE(SoundComponentAction(*pComponent, ASoundComponent::IOACTION_StopSound));
	EXPECT_TRUE(oRecorder.Created().empty());
}

TEST(SoundComponentTest, AMissingBlockIsRefusedAndNothingPlays)
{
	SoundRecorder oRecorder;
	VarenTest::LogCapture oLog;
	AIOComponentData oRecord {AIOComponentData::SOUND_COMPONENT, nullptr};
	ASoundComponent oComponent(nullptr);
	oComponent.Create(&oRecord, nullptr);
	// A null block costs exactly one logged error and leaves the group ID at -1, and the following
	// update must cope with that state.
	EXPECT_EQ(1u, oLog.Errors().size());
	EXPECT_EQ(-1, oComponent.GetGroupID());
	oComponent.OnUpdate(1.0f / 60.0f);
	EXPECT_TRUE(oRecorder.Created().empty());
}

} // namespace
