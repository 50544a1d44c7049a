// The level exit: idle until its door is open, ready (pool effect, Z-jump target) until the
// hero's paint hit, exiting until the hero's exit animation is over, then done; a reset in the
// middle closes the grate at its saved transform; an exit without its links stays idle.
#include "game/Entities/APropTriggerLevelComplete.h"

#include "game/Entities/APropDoor.h"
#include "tests/game/Entities/Props/LevelFlowTestSupport.h"

namespace {

using LevelFlowTest::P;
using Varen::TMatrix44;
using Varen::TVector4;
using Exit = APropTriggerLevelComplete;

constexpr TINT DOOR = 30;
constexpr TINT GRATE = 31;

// A class derived from the hero's: not exactly a hero.
class AHeroLookalike : public APlomEntity
{
	TDECLARE_CLASS(AHeroLookalike, APlomEntity)
};

TDEFINE_CLASS(AHeroLookalike, APlomEntity);

class APropTriggerLevelCompleteTest : public LevelFlowTest::LevelFlowFixture
{
protected:
	void SetUp() override
	{
		LevelFlowFixture::SetUp();
		m_pDoor = &Make<APropDoor>({}, DOOR);
		m_pGrate = &Make<AProp>({}, GRATE);
		TMatrix44 oGrate = TMatrix44::IDENTITY;
		oGrate.SetTranslation(TVector4(2.0f, -1.0f, 3.0f, 1.0f));
		m_pGrate->SetTransform(oGrate);
		// The test models carry none of the exit's sequences and bones.
		VarenTest::AssertCapture oAsserts;
		m_pExit = &Make<Exit>({}, 20, {DOOR, GRATE});
		m_pExit->OnLevelLoaded();
		EXPECT_EQ(oAsserts.Count(), 5u);
	}
	void OpenDoor()
	{
		Message(*m_pDoor, nullptr, AEntityIOPacket::MESSAGE_TRIGGER);
		m_pDoor->OnUpdate(0.1f);
		ASSERT_EQ(m_pDoor->GetDoorState(), APropDoor::DOORSTATE_Open);
	}
	// Ready, then the hero's paint hit.
	void StartExit()
	{
		OpenDoor();
		m_pExit->OnUpdate(0.1f);
		Message(*m_pExit, m_pHero, APropTrigger::MESSAGE_ZJUMPHIT);
		ASSERT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Exiting);
	}

	APropDoor* m_pDoor = nullptr;
	AProp* m_pGrate = nullptr;
	Exit* m_pExit = nullptr;
};

TEST_F(APropTriggerLevelCompleteTest, TheExitRunsFromIdleToDoneOnceTheDoorIsOpen)
{
	EXPECT_EQ(m_pExit->GetTriggerFlags() & APropTrigger::TRIGGERFLAG_UseSlamAttack, APropTrigger::TRIGGERFLAG_UseSlamAttack);
	EXPECT_EQ(m_pExit->GetGroupFlags() >> 8, Exit::ZJUMP_PRIORITY);

	// Closed door: not a target, the paint hit is ignored.
	m_pExit->OnUpdate(0.1f);
	Message(*m_pExit, m_pHero, APropTrigger::MESSAGE_ZJUMPHIT);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Idle);
	EXPECT_FALSE(m_pExit->IsTargetable());

	OpenDoor();
	m_pExit->OnUpdate(0.1f);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Ready);
	EXPECT_TRUE(m_pExit->IsTargetable());
	EXPECT_NE(m_pExit->GetExitPoolInstance(), nullptr);

	// Ready: only the paint hit of exactly a hero starts the exit; despawn and reset messages too
	// are ignored.
	PropTest::ALoggingTarget& rBystander = Target(3);
	AHeroLookalike oLookalike;
	for (TINT32 iMessage : {1, 4, 36, 44, 46}) Message(*m_pExit, m_pHero, iMessage);
	Message(*m_pExit, &rBystander, APropTrigger::MESSAGE_ZJUMPHIT);
	Message(*m_pExit, &oLookalike, APropTrigger::MESSAGE_ZJUMPHIT);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Ready);
	EXPECT_FALSE(m_pExit->IsFlagged(ABaseEntity::FLAG_Despawned));
	EXPECT_TRUE(m_oFlow.m_vecCalls.empty());

	m_oFlow.m_vCamera = TVector4(3.0f, -2.0f, -4.0f, 1.0f);
	Message(*m_pExit, m_pHero, APropTrigger::MESSAGE_ZJUMPHIT);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Exiting);
	EXPECT_EQ(m_oFlow.m_vecCalls, (std::vector<std::string>{"music", "pause", "letterbox"}));
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LEVEL_EXIT);
	EXPECT_EQ(m_pHero->GetLevelExit(), m_pExit);
	EXPECT_NE(m_pHero->GetPlomFlags() & Exit::HEROFLAG_LEVELEXIT, 0u);
	EXPECT_EQ(m_pExit->GetCameraWeight(), 1.0f);
	EXPECT_EQ(m_pExit->GetExitPoolInstance(), nullptr);
	EXPECT_FALSE(m_pExit->IsTargetable());
	// The hero's seam reads its exit: the door camera's time (none plays on the door's empty
	// model) and where the exit holds it.
	TFLOAT fTime = -1.0f;
	EXPECT_TRUE(m_oLevel.m_oNeighbours.GetLevelExitAnimTime(m_pHero, fTime));
	EXPECT_EQ(fTime, 0.0f);
	const TMatrix44 oHeld = m_oLevel.m_oNeighbours.GetLevelExitMatrix(m_pExit);
	EXPECT_EQ(0, std::memcmp(&oHeld, &m_pExit->GetTransform(), sizeof(TMatrix44)));

	// Done once the hero's exit animation is over, once.
	m_oFlow.m_vecCalls.clear();
	m_pExit->OnUpdate(0.1f);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Exiting);
	m_oFlow.m_bHeroAnimating = TFALSE;
	m_pExit->OnUpdate(0.1f);
	m_pExit->OnUpdate(0.1f);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Done);
	// Only the level is completed: the end of the story is the boss's to start.
	EXPECT_EQ(m_oFlow.m_vecCalls, (std::vector<std::string>{"unpause", "complete"}));
}

TEST_F(APropTriggerLevelCompleteTest, TheLetterboxWaitsForNoSceneChange)
{
	m_oFlow.m_bUIChanging = TTRUE;
	StartExit();
	EXPECT_EQ(m_oFlow.m_vecCalls, (std::vector<std::string>{"music", "pause"}));
}

TEST_F(APropTriggerLevelCompleteTest, AResetMidExitClosesTheGrateWhereItWasAndTheExitComesBack)
{
	const TMatrix44 oSaved = m_pGrate->GetTransform();
	StartExit();
	m_pExit->OnUpdate(0.1f);
	TMatrix44 oMoved = TMatrix44::IDENTITY;
	oMoved.SetTranslation(TVector4(9.0f, 9.0f, 9.0f, 1.0f));
	m_pGrate->SetTransform(oMoved);
	m_pGrate->SetVisible(TFALSE);

	m_pExit->OnReset(nullptr);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Idle);
	EXPECT_EQ(0, std::memcmp(&m_pGrate->GetTransform(), &oSaved, sizeof(TMatrix44)));
	EXPECT_TRUE(m_pGrate->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_EQ(m_pExit->GetHero(), nullptr);
	EXPECT_EQ(m_pExit->GetCameraWeight(), 0.0f);

	// The door is still open: the exit is ready again, with its pool.
	m_pExit->OnUpdate(0.1f);
	EXPECT_EQ(m_pExit->GetExitState(), Exit::EXITSTATE_Ready);
	EXPECT_NE(m_pExit->GetExitPoolInstance(), nullptr);
}

TEST_F(APropTriggerLevelCompleteTest, AnExitWithoutItsLinksReportsThemAndStaysIdle)
{
	VarenTest::AssertCapture oAsserts;
	Exit& rLost = Make<Exit>({}, 21, {});
	rLost.OnLevelLoaded();
	EXPECT_TRUE(oAsserts.Saw("m_pGrate"));
	EXPECT_TRUE(oAsserts.Saw("m_pExitDoor"));
	OpenDoor();
	rLost.OnUpdate(0.1f);
	Message(rLost, m_pHero, APropTrigger::MESSAGE_ZJUMPHIT);
	rLost.OnReset(nullptr);
	EXPECT_EQ(rLost.GetExitState(), Exit::EXITSTATE_Idle);
	// Without the door's camera bone the exit offers no camera and holds the hero at itself.
	TMatrix44 oCamera, oAttach;
	EXPECT_EQ(rLost.GetExitCamera(oCamera), 0.0f);
	rLost.GetHeroAttachMatrix(oAttach);
	EXPECT_EQ(0, std::memcmp(&oAttach, &rLost.GetTransform(), sizeof(TMatrix44)));
}

} // namespace
