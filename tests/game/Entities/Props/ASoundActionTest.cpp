// The sound action: which flags play the sound and which switch the emitters, a one-shot on every
// message, a loop started once and removed by a reset, and a record without its sound-action
// parameter.
#include "game/Entities/ASoundAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/LogCapture.h"

namespace {

using P = PropTest::Records::Param;

// The positional sound manager's calls, as lines; a loop starts when m_bLoopStarts.
class SoundActionNeighbours : public APropNeighbours
{
public:
	// The call is noted before the answer is given, so a loop that is refused still shows in the
	// list. The group comes first: sound 77 of group 5 reads "loop 5/77".
	TBOOL AddEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecCalls.push_back("loop " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
		return m_bLoopStarts;
	}
	void StopEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecCalls.push_back("stop " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
	// Noted one line per emitter in call order, so the expected lists also check that the action
	// walks its emitters in the record's order.
	void SetEmitterEnabled(TUINT32 a_uiEmitter, TBOOL a_bEnabled) override
	{
		m_vecCalls.push_back(std::string(a_bEnabled ? "on " : "off ") + std::to_string(a_uiEmitter));
	}

	std::vector<std::string> m_vecCalls;
	TBOOL m_bLoopStarts = TTRUE;
};

// Puts the recording neighbours in place for the length of a test and gives back the previous ones
// afterwards. m_vecActions is declared last and so destroyed first, while the records its actions
// were read from still exist; that happens after TearDown, with the previous neighbours installed
// again.
class ASoundActionTest : public testing::Test
{
protected:
	void SetUp() override { m_pPrevious = APropNeighbours::Install(&m_oNeighbours); }
	void TearDown() override { APropNeighbours::Install(m_pPrevious); }

	// An action of sound 5/77 at (1, 2, 3) with the flags and emitters.
	ASoundAction& Make(TUINT16 a_uiFlags, const std::vector<uint32_t>& a_rEmitters)
	{
		P oParam = P::SoundAction("Sound", a_rEmitters);
		// The action takes field 0 as its flags, field 1 as the sound and field 2 as the group,
		// which is why 77 and 5 come out as "5/77".
		oParam.m_aiSoundFields[0] = TINT16(a_uiFlags);
		oParam.m_aiSoundFields[1] = 77;
		oParam.m_aiSoundFields[2] = 5;
		return Make({oParam});
	}
	ASoundAction& Make(const std::vector<P>& a_rParams)
	{
		// Held by pointer, so a reference handed out earlier stays valid when a later Make grows
		// the vector.
		m_vecActions.push_back(std::make_unique<ASoundAction>());
		ASoundAction& rAction = *m_vecActions.back();
		rAction.SetPosition(Varen::TVector4(1.0f, 2.0f, 3.0f, 1.0f));
		rAction.ReadParams(m_oRecords.Make("ASoundAction", a_rParams));
		return rAction;
	}
	static void Send(ASoundAction& a_rAction, TINT a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rAction.OnMessage(nullptr, &oPacket);
	}

	SoundActionNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	SoundTest::SoundRecorder m_oSound;
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<ASoundAction>> m_vecActions;
};

TEST_F(ASoundActionTest, TheSoundFlagComesFirstThenEnablingThenDisabling)
{
	// Bit 0x1 decides first: with it set the emitters are left alone, and 0x8 merely drops the
	// position. Without it 0x4 wins over 0x2, so 0x2 | 0x4 switches emitters 3 and 9 on, and 0x8
	// alone does nothing.
	const struct
	{
		TUINT16 m_uiFlags;
		bool m_bPlays;
		bool m_bPositioned;
		std::vector<std::string> m_vecCalls;
	} aCases[] = {
	    {0x1, true, true, {}},
	    {0x1 | 0x8, true, false, {}},
	    {0x1 | 0x4, true, true, {}},
	    {0x1 | 0x2, true, true, {}},
	    {0x4, false, false, {"on 3", "on 9"}},
	    {0x2, false, false, {"off 3", "off 9"}},
	    {0x2 | 0x4, false, false, {"on 3", "on 9"}},
	    {0x8, false, false, {}},
	    {0x0, false, false, {}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiFlags);
		// Both recorders are shared by all the cases, so what the case before left in them must go
		// first.
		m_oSound.Clear();
		m_oNeighbours.m_vecCalls.clear();
		ASoundAction& rAction = Make(rCase.m_uiFlags, {3, 9});
		// Whatever the message.
		Send(rAction, 13);
		EXPECT_EQ(m_oNeighbours.m_vecCalls, rCase.m_vecCalls);
		EXPECT_EQ(m_oSound.Created(), rCase.m_bPlays ? std::vector<std::string>{"5/77"} : std::vector<std::string>{});
		const auto vecPositions = m_oSound.Calls(SoundTest::SoundRecorder::OP_POSITION);
		// Fatal on a mismatch, since the next check reads the first position.
		ASSERT_EQ(vecPositions.size(), rCase.m_bPositioned ? 1u : 0u);
		if (rCase.m_bPositioned) {
			EXPECT_EQ(vecPositions[0].m_vPosition, Varen::TVector4(1.0f, 2.0f, 3.0f, 1.0f));
		}
	}
}

TEST_F(ASoundActionTest, AOneShotPlaysOnEveryMessageALoopStartsOnceUntilReset)
{
	ASoundAction& rOneShot = Make(0x1, {});
	Send(rOneShot, 1);
	Send(rOneShot, 1);
	Send(rOneShot, 40);
	EXPECT_EQ(m_oSound.Created().size(), 3u);

	// From here on 5/77 counts as a looping sound, which the action hands to AddEntitySound
	// instead of creating it itself.
	m_oSound.m_vecLooping = {"5/77"};
	m_oSound.Clear();
	ASoundAction& rLoop = Make(0x1, {});
	Send(rLoop, 1);
	Send(rLoop, 1);
	// Of the five calls three leave a line: the second message finds the loop running, and the
	// second reset finds it already removed.
	rLoop.OnReset(nullptr);
	rLoop.OnReset(nullptr);
	Send(rLoop, 1);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"loop 5/77", "stop 5/77", "loop 5/77"}));
	EXPECT_TRUE(m_oSound.Created().empty());

	// A loop the manager did not start is asked for again, and a reset has nothing to remove.
	m_oNeighbours.m_vecCalls.clear();
	// The action remembers a loop by the manager's answer, so after a refusal the reset sends no
	// stop and the next message tries again.
	m_oNeighbours.m_bLoopStarts = TFALSE;
	ASoundAction& rRefused = Make(0x1, {});
	Send(rRefused, 1);
	rRefused.OnReset(nullptr);
	Send(rRefused, 1);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"loop 5/77", "loop 5/77"}));
}

TEST_F(ASoundActionTest, WithoutItsSoundActionParameterTheActionDoesNothing)
{
	// Must exist before Make, because the missing parameter is reported while the record is being
	// read.
	VarenTest::LogCapture oLog;
	ASoundAction& rAction = Make({P::Int("Unrelated", 1)});
	EXPECT_EQ(rAction.GetRecord(), nullptr);
	ASSERT_EQ(oLog.Errors().size(), 1u);
	EXPECT_NE(oLog.Errors()[0].find("no sound-action parameter"), std::string::npos);
	Send(rAction, 1);
	rAction.OnReset(nullptr);
	EXPECT_TRUE(m_oSound.m_vecCalls.empty());
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());

	// No emitters: the list is not kept.
	ASoundAction& rEmpty = Make(0x4, {});
	// An empty list still leaves a usable record; its emitter pointer is null, and switching
	// emitters on then makes no calls.
	ASSERT_NE(rEmpty.GetRecord(), nullptr);
	EXPECT_EQ(rEmpty.GetRecord()->m_puiEmitters, nullptr);
	Send(rEmpty, 1);
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
}

} // namespace
