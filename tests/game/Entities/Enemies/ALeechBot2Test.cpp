// The leech bot: types and their forms, the drain timeline, the colour it takes, the touch table,
// bursting and coming back, its messages, the stationary bit, low detail and the release.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "tests/game/Entities/Enemies/GrapplerTestSupport.h"
#include "tests/support/DevKeyModeScope.h"
#include "tests/support/LogCapture.h"

using namespace EnemyTest;
using namespace GrappleTest;
using Varen::TVector4;

namespace {

// Tolerance for floats that should match apart from rounding. Values that may have counted down
// for a frame get the frame time added to it.
constexpr TFLOAT LEECH_EPS = 1e-4f;

// Shared level with one hero at the origin and, by default, leech bots 10 units away along z.
// Tests drive the bots by hand through OnUpdate, Step and Send, then read the calls recorded by
// the neighbours and the messages sent to entities.
class LeechBotTest : public ::testing::Test
{
protected:
	explicit LeechBotTest(const LevelData& a_rData = GrapplerData("ATestLeechBot")) : m_oLevel(a_rData, 4)
	{
		m_oLevel.AddHero(m_oHero);
	}

	// The checked cast gives null when the level spawned another class. The check is an EXPECT
	// because an ASSERT cannot be used in a function that returns a value. Without an owner the
	// bot is a loose one, which matters for low detail.
	ATestLeechBot* Spawn(TINT a_iCustom, const TVector4& a_rvAt = TVector4(0.0f, 0.0f, 10.0f, 1.0f),
	                     ABaseEntity* a_pOwner = nullptr)
	{
		ATestLeechBot* pBot = Varen::TObject::DynamicCast<ATestLeechBot>(m_oLevel.Spawn(a_iCustom, a_rvAt, a_pOwner));
		EXPECT_NE(pBot, nullptr);
		return pBot;
	}

	// Calls the handler directly, so the bot has dealt with the message when this returns. The
	// packet lives on the stack only until then.
	void Send(ALeechBot2* a_pBot, ABaseEntity* a_pCaller, TINT32 a_iMessage, TINTPTR a_iParam = 0)
	{
		AEntityIOPacket oPacket(a_iMessage, a_iParam);
		a_pBot->OnMessage(a_pCaller, &oPacket);
	}

	// Keeps the recorded calls that change the hero, in the order they were made. rfind with
	// position 0 matches at the start of the line only, so it works as a prefix test.
	std::vector<std::string> HeroCalls() const
	{
		std::vector<std::string> vecOut;
		for (const std::string& rLine : m_oLevel.m_oNeighbours.m_vecCalls)
			if (rLine.rfind("mix", 0) == 0 || rLine.rfind("outright", 0) == 0 || rLine.rfind("refill", 0) == 0 ||
			    rLine.rfind("reaction", 0) == 0 || rLine.rfind("holder", 0) == 0)
				vecOut.push_back(rLine);
		return vecOut;
	}

	ARecordingEntity m_oOwner;
	AGrappleHero m_oHero{TVector4(0.0f, 0.0f, 0.0f, 1.0f)};
	AGrappleHero m_oOther{TVector4(80.0f, 0.0f, 0.0f, 1.0f)};
	// Declared after the owner and the heroes, so it is built after them and destroyed before
	// them. The level is handed references to the heroes and must not outlive them.
	GrappleLevel m_oLevel;
};

TEST_F(LeechBotTest, TypesGiveTheirFormColourAndPriority)
{
	struct Case
	{
		TINT m_iCustom;
		TINT m_iType;
		TBOOL m_bStationary;
		TUINT32 m_uiColour;
		TINT m_iPriority;
	};
	// The spawn value carries the type in its low bits and the stationary bit above them. 0x85 is
	// 0x80 + 5, a stationary type 5. 0xFF leaves 127, which is no type, so it falls back to 2 but
	// still keeps the stationary bit.
	const Case aCases[] = {
	    {2, 2, TFALSE, 0, ALeechBot2::PRIORITY_Empty},
	    {3, 3, TFALSE, 1, 7},
	    {4, 4, TFALSE, 2, 8},
	    {0x85, 5, TTRUE, 4, 6},
	    {9, 9, TFALSE, 9, ALeechBot2::PRIORITY_Fixed},
	    {15, 15, TFALSE, 15, ALeechBot2::PRIORITY_Fixed},
	    // Level data with no such type: the empty leech bot.
	    {0, 2, TFALSE, 0, ALeechBot2::PRIORITY_Empty},
	    {1, 2, TFALSE, 0, ALeechBot2::PRIORITY_Empty},
	    {16, 2, TFALSE, 0, ALeechBot2::PRIORITY_Empty},
	    {0xFF, 2, TTRUE, 0, ALeechBot2::PRIORITY_Empty},
	};
	for (const Case& rCase : aCases) {
		ATestLeechBot* pBot = Spawn(rCase.m_iCustom);
		ASSERT_NE(pBot, nullptr);
		EXPECT_EQ(pBot->GetLeechbotType(), rCase.m_iType) << rCase.m_iCustom;
		EXPECT_EQ(pBot->IsStationary(), rCase.m_bStationary) << rCase.m_iCustom;
		EXPECT_EQ(pBot->GetLeechColour(), rCase.m_uiColour) << rCase.m_iCustom;
		// The priority sits above the low 8 bits of the group flags, so the shift drops the other
		// flags.
		EXPECT_EQ(pBot->GetGroupFlags() >> 8, rCase.m_iPriority) << rCase.m_iCustom;
		// Colour 0 means empty. Fill, hit points and hunting all follow from it: a full bot has
		// fill 1, no hit points and ignores the hero, an empty one the reverse.
		const TBOOL bFull = rCase.m_uiColour != 0;
		EXPECT_EQ(pBot->GetFill(), bFull ? 1.0f : 0.0f) << rCase.m_iCustom;
		EXPECT_EQ(pBot->GetMaxHitPoints(), bFull ? 0 : 1) << rCase.m_iCustom;
		EXPECT_EQ(pBot->IgnoresTarget(&m_oHero), bFull) << "a full one hunts nobody";
		m_oLevel.m_oLevel.Manager().Despawn(pBot);
	}
}

TEST_F(LeechBotTest, MultiplayerTypesTakeARandomColourThenTheViewersOwn)
{
	// The queued value stands in for the next random number: 0.5 * 7 = 3.5, cut to 3, plus 1 gives
	// colour 4.
	m_oLevel.m_oNeighbours.m_dqRandom = {0.5f};
	ATestLeechBot* pBot = Spawn(ALeechBot2::LeechBot_Multi);
	EXPECT_EQ(pBot->GetLeechColour(), 4u) << "random integer below 7, plus 1";
	EXPECT_EQ(pBot->GetGroupFlags() >> 8, ALeechBot2::PRIORITY_Multi);
	m_oHero.m_iStartColour = 2;
	m_oHero.m_iMPColour = 6;
	m_oLevel.m_oNeighbours.m_pViewer = &m_oHero;
	// The colour is chosen again on each render from whoever is watching. The two hero colours
	// differ, 2 and 6, so the checks show which of them was read, and game type 3 switches from
	// the first to the second.
	pBot->OnRender();
	EXPECT_EQ(pBot->GetLeechColour(), 2u) << "the viewer's start colour";
	m_oLevel.m_oNeighbours.m_iGameType = 3;
	pBot->OnRender();
	EXPECT_EQ(pBot->GetLeechColour(), 6u) << "the viewer's multiplayer colour";
}

TEST_F(LeechBotTest, ALatchedLeechBotTakesOneOfTheHerosPrimariesAtRandom)
{
	struct Case
	{
		TFLOAT m_fRandom;
		TUINT32 m_uiColour;
	};
	// Hero colour 3 is made of the primaries 1 and 2. A low draw of 0.2 takes the first of them, a
	// high one of 0.7 the second.
	for (const Case& rCase : {Case{0.2f, 1u}, Case{0.7f, 2u}}) {
		m_oHero.m_iColour = 3;
		m_oHero.m_uiPoints = 50;
		ATestLeechBot* pBot = Spawn(2);
		GrappleLevel::LatchOn(pBot, &m_oHero);
		m_oLevel.m_oNeighbours.m_dqRandom = {rCase.m_fRandom};
		// The colour is taken in the first update after latching, not by the latch itself, so the
		// random number must be queued before this call.
		pBot->OnUpdate(0.01f);
		EXPECT_EQ(pBot->GetLeechColour(), rCase.m_uiColour) << rCase.m_fRandom;
		pBot->Detach();
		m_oLevel.m_oLevel.Manager().Despawn(pBot);
	}
}

TEST_F(LeechBotTest, DrainingThreePointsInksTheHeroAndEveryLeechBotDropsOffFull)
{
	// Three points at one a second let the hero run dry after about three seconds.
	m_oHero.m_iColour = 3;
	m_oHero.m_uiPoints = 3;
	ATestLeechBot* pFirst = Spawn(2);
	ATestLeechBot* pSecond = Spawn(2);
	// Draws are used in update order: the first bot gets 0.2 and so colour 1, the second gets 0.7
	// and so colour 2. Swapping the updates below would swap the colours.
	m_oLevel.m_oNeighbours.m_dqRandom = {0.2f, 0.7f};
	GrappleLevel::LatchOn(pFirst, &m_oHero);
	GrappleLevel::LatchOn(pSecond, &m_oHero);
	const TFLOAT fFrame = 0.05f;
	// The record's carried time outlives levels; the first point comes that much earlier.
	const TFLOAT fCarried = AEnemyGrappler::GetPlayerBones(0).m_fCarriedTime;
	TFLOAT fTime = 0.0f;
	std::vector<TFLOAT> vecPaid;
	TUINT32 uiPoints = m_oHero.m_uiPoints;
	TFLOAT fLastFill = 0.0f;
	// The five second limit ends the loop even if the bot never lets go. The mode is tested after
	// both bots have had their update, so both have seen the drained hero when the loop ends.
	while (fTime < 5.0f && pFirst->GetGrappleMode() == AEnemyGrappler::GRAPPLEMODE_Latched) {
		fTime += fFrame;
		pFirst->OnUpdate(fFrame);
		pSecond->OnUpdate(fFrame);
		// Notes the time at which the points change. Two bots hang on the hero, yet three payments
		// are expected in all, so they share one drain and do not each take a point a second.
		if (m_oHero.m_uiPoints != uiPoints) {
			vecPaid.push_back(fTime);
			uiPoints = m_oHero.m_uiPoints;
		}
		EXPECT_GE(pFirst->GetFill(), fLastFill) << "the fill only rises";
		fLastFill = pFirst->GetFill();
	}
	ASSERT_EQ(vecPaid.size(), 3u) << "one point a second";
	// With nothing carried over, the points fall due at 1, 2 and 3 s. A carried 0.3 s would move
	// them to 0.7, 1.7 and 2.7 s. Two frames of slack cover the frame grid and the rounding of the
	// summed time.
	for (size_t i = 0; i < vecPaid.size(); i++) EXPECT_NEAR(vecPaid[i], TFLOAT(i + 1) - fCarried, 2.0f * fFrame);
	EXPECT_EQ(m_oHero.m_iColour, AHeroDouble::COLOUR_INK);
	// The list must hold this one entry, so the hero is inked once and not once per bot.
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("mix"), std::vector<std::string>{"mix 16"});
	for (ATestLeechBot* pBot : {pFirst, pSecond}) {
		EXPECT_EQ(pBot->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_None);
		EXPECT_EQ(pBot->GetFill(), 1.0f);
		EXPECT_NE(pBot->GetLeechFlags() & ALeechBot2::LEECHFLAG_FullShape, 0);
		// One frame of slack, since a bot dropped during the other one's update may already have
		// counted down for a frame.
		EXPECT_NEAR(pBot->GetTouchCooldown(), ALeechBot2::DROP_COOLDOWN, fFrame + LEECH_EPS);
		EXPECT_NEAR(pBot->GetMotorComponent()->GetMaxSpeed(), pBot->GetWalkSpeed(), LEECH_EPS);
	}
	EXPECT_EQ(pFirst->GetLeechColour(), 1u) << "it keeps the primary it took";
	EXPECT_EQ(pSecond->GetLeechColour(), 2u);
	EXPECT_EQ(m_oHero.m_iAttached, 0);
}

TEST_F(LeechBotTest, AHeroWithoutPaintOrInkedIsLetGoAtOnce)
{
	for (TINT iColour : {0, AHeroDouble::COLOUR_INK}) {
		// The hero starts each round painted so the bot can take colour 1 first. Only then is the
		// paint removed, which makes the second update the one that lets go.
		m_oHero.m_iColour = 1;
		ATestLeechBot* pBot = Spawn(2);
		GrappleLevel::LatchOn(pBot, &m_oHero);
		pBot->OnUpdate(0.01f);
		ASSERT_EQ(pBot->GetLeechColour(), 1u);
		m_oHero.m_iColour = iColour;
		pBot->OnUpdate(0.01f);
		EXPECT_EQ(pBot->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_None) << iColour;
		// The bot has not filled up, so it falls back to empty and loses the colour it had taken.
		EXPECT_EQ(pBot->GetLeechColour(), 0u);
		EXPECT_NEAR(static_cast<AEnemyBehaviour*>(pBot->GetBehaviour())->GetScheduleDelay(), ALeechBot2::EMPTY_DETACH_DELAY, LEECH_EPS);
		m_oLevel.m_oLevel.Manager().Despawn(pBot);
	}
	// Two rounds, one sound for each letting go.
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("sound3d 31 339").size(), 2u);
}

// Does not use the fixture because it needs its own level data, with 0 as the drain interval.
// Dividing by that interval would spoil the fill, hence the checks that it is a number strictly
// between 0 and 1.
TEST(ALeechBot2, ADrainIntervalOfZeroIsTakenAsOnePointASecond)
{
	AGrappleHero oHero;
	oHero.m_iColour = 1;
	oHero.m_uiPoints = 5;
	GrappleLevel oLevel(GrapplerData("ATestLeechBot", SHAKE_COUNT, 0.0f), 1);
	oLevel.AddHero(oHero);
	auto* pBot = static_cast<ALeechBot2*>(oLevel.Spawn(2));
	GrappleLevel::LatchOn(pBot, &oHero);
	// Ten frames of 0.05 s make half a second. Time carried over from an earlier test can still
	// bring one point forward, so 4 points are accepted as well as 5.
	for (TINT i = 0; i < 10; i++) pBot->OnUpdate(0.05f);
	EXPECT_GE(oHero.m_uiPoints, 4u) << "half a second pays one point at most";
	EXPECT_FALSE(std::isnan(pBot->GetFill()));
	EXPECT_GT(pBot->GetFill(), 0.0f);
	EXPECT_LT(pBot->GetFill(), 1.0f);
	oLevel.m_oLevel.Manager().DestroyAll();
}

// What a full leech bot's touch gives the hero: game type, the hero's colour and flags, and the
// leech bot's type decide the calls and the colour.
TEST_F(LeechBotTest, TheTouchTable)
{
	struct Case
	{
		const char* m_szWhat;
		TINT m_iGameType;
		TINT m_iType;
		TINT m_iHeroColour;
		TUINT32 m_uiHeroFlags;
		TBOOL m_bOtherColoured;
		std::vector<std::string> m_vecCalls;
		TUINT32 m_uiLeechColour;
	};
	// The calls are compared as a whole list, so order counts. A plain hero is refilled before the
	// outright colour is set, while in multiplayer a coloured hero gets the outright colour before
	// the mix. An empty list means the touch gave nothing, though the bot is still used up.
	const Case aCases[] = {
	    {"plain hero takes the colour", -1, 5, 0, 0, TFALSE, {"mix 4", "refill", "outright 4", "reaction"}, 4},
	    {"coloured hero mixes", -1, 3, 2, 0, TFALSE, {"mix 1", "refill", "reaction"}, 1},
	    {"inked hero refills", -1, 4, AHeroDouble::COLOUR_INK, 0, TFALSE, {"refill"}, 2},
	    {"full paint takes nothing", -1, 4, 1, AHeroDouble::FLAG_FullPaint, TFALSE, {}, 2},
	    {"fixed colour whole", -1, 12, 0, 0, TFALSE, {"mix 12", "refill", "outright 12", "reaction"}, 12},
	    {"multiplayer, coloured hero", 0, 6, 2, 0, TFALSE, {"outright 3", "mix 3", "refill", "reaction"}, 3},
	    {"own colours, plain hero", 3, 6, 0, 0, TFALSE, {"mix 3", "refill", "outright 3", "reaction"}, 3},
	    {"colour holder, nobody coloured", 1, 6, 0, 0, TFALSE, {"mix 3", "refill", "outright 3", "reaction", "holder 0"}, 3},
	    {"colour holder, another holds it", 1, 6, 0, 0, TTRUE, {}, 3},
	    {"colour holder, inked hero", 1, 6, AHeroDouble::COLOUR_INK, 0, TFALSE, {"refill"}, 3},
	};
	// The second hero stands 80 units off and takes no part in the touch. It is there so that
	// somebody else can hold a colour in the colour holder game.
	m_oLevel.AddHero(m_oOther);
	for (const Case& rCase : aCases) {
		m_oLevel.m_oNeighbours.m_iGameType = rCase.m_iGameType;
		m_oHero.m_iColour = rCase.m_iHeroColour;
		m_oHero.m_uiFlags = rCase.m_uiHeroFlags;
		// The type 6 rows expect colour 3 because of this start colour. The other types bring a
		// colour of their own.
		m_oHero.m_iStartColour = 3;
		m_oHero.m_uiPoints = 20;
		m_oOther.m_iColour = rCase.m_bOtherColoured ? 2 : 0;
		ATestLeechBot* pBot = Spawn(rCase.m_iType);
		// Cleared after the spawn, so that only what the touch itself causes is compared.
		m_oLevel.m_oNeighbours.m_vecCalls.clear();
		Send(pBot, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
		EXPECT_EQ(HeroCalls(), rCase.m_vecCalls) << rCase.m_szWhat;
		EXPECT_EQ(pBot->GetLeechColour(), rCase.m_uiLeechColour) << rCase.m_szWhat;
		EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Burst) << rCase.m_szWhat << ": it bursts either way";
		m_oLevel.m_oLevel.Manager().Despawn(pBot);
	}
}

TEST_F(LeechBotTest, ATouchedFullLeechBotBurstsAndComesBackWhenNoHeroIsNear)
{
	// The level's explosion template; the recording neighbours never read it.
	Varen::TParticleEffect oExplosion{};
	ATestLeechBot::SetExplosionEffect(&oExplosion);
	// Clears the static pointer at the end of the test, however it is left. It is declared after
	// oExplosion and so runs first; otherwise later tests would find a pointer to an effect that
	// is gone.
	struct ExplosionReset
	{
		~ExplosionReset() { ATestLeechBot::SetExplosionEffect(TNULL); }
	} oReset;
	// The owner matters here: the bot stays active after bursting and comes back, and its owner is
	// not told that it has finished.
	ATestLeechBot* pBot = Spawn(ALeechBot2::LeechBot_Blue, TVector4(0.0f, 0.0f, 3.0f, 1.0f), &m_oOwner);
	const TVector4 vSpawn = pBot->GetPosition();
	Send(pBot, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
	EXPECT_EQ(m_oHero.m_uiPoints, AHeroDouble::POINTS_MAX);
	EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Burst);
	EXPECT_TRUE(pBot->IsDead());
	EXPECT_TRUE(pBot->IsActive()) << "it stays with its owner";
	EXPECT_FALSE(pBot->IsTargetable());
	EXPECT_TRUE(MessagesTo(&m_oOwner).empty());
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("sound 31 336").size(), 1u);
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("effect").size(), 1u);
	// The burst starts the countdown to the return. The bot has no motor until it is back.
	EXPECT_NEAR(pBot->GetReappearCountdown(), REAPPEAR_DELAY, LEECH_EPS);
	EXPECT_FALSE(pBot->GetMotorComponent()->IsEnabled());

	// The hero stands within its radius + 3: the return waits in steps of 0.5 s.
	for (TINT i = 0; i < 9; i++) pBot->OnUpdate(0.5f);
	EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Burst);
	// When the countdown runs out with a hero near, it is set to the retry time again, so the bot
	// asks anew every 0.5 s and does not give up.
	EXPECT_NEAR(pBot->GetReappearCountdown(), ALeechBot2::REAPPEAR_RETRY, LEECH_EPS);
	// Moves the hero well out of range, so that the next retry succeeds.
	m_oHero.SetPosition(TVector4(30.0f, 0.0f, 0.0f, 1.0f));
	pBot->OnUpdate(0.5f);
	EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Reappear);
	EXPECT_FALSE(pBot->IsDead());
	// Step returns true once the state has run its length. 0.1 s is too short, and STATE_DURATION
	// more completes it and leads to walking.
	EXPECT_FALSE(pBot->Step(0.1f));
	EXPECT_TRUE(pBot->Step(STATE_DURATION));
	EXPECT_EQ(pBot->GetState(), AEnemy::COMMONSTATE_Walk);
	EXPECT_EQ(pBot->GetLeechColour(), 4u);
	// -1 marks that no return is pending.
	EXPECT_EQ(pBot->GetReappearCountdown(), -1.0f);
	EXPECT_TRUE(pBot->GetMotorComponent()->IsEnabled());
	EXPECT_NEAR(pBot->GetPosition().z, vSpawn.z, LEECH_EPS) << "at its spawn point";
}

// A full leech bot that a hero's touch bursts says so in the developer mode, once: its touches
// while it is burst, and an empty one's touch (which it answers by latching, not bursting), say
// nothing; out of the mode nothing is logged.
TEST_F(LeechBotTest, AFullLeechBotBurstByAHerosTouchHasAnActLineInTheDeveloperMode)
{
	Varen::TParticleEffect oExplosion{};
	ATestLeechBot::SetExplosionEffect(&oExplosion);
	struct ExplosionReset
	{
		~ExplosionReset() { ATestLeechBot::SetExplosionEffect(TNULL); }
	} oReset;
	// The bot's ID is part of the text looked for, so lines of other leech bots are not counted.
	const auto Bursts = [](const VarenTest::LogCapture& a_rLog, const ALeechBot2* a_pBot) {
		return a_rLog.Count(Varen::TUtil::LOGLEVEL_INFO,
		                    ("[devkeys] leech bot " + std::to_string(a_pBot->GetID()) + " bursts at a hero's touch").c_str());
	};
	{
		// Runs before the mode is switched on below. This scope has its own log, which is gone
		// before the second one starts.
		SCOPED_TRACE("out of the developer mode");
		VarenTest::LogCapture oLog;
		ATestLeechBot* pBot = Spawn(ALeechBot2::LeechBot_Blue, TVector4(0.0f, 0.0f, 3.0f, 1.0f), &m_oOwner);
		Send(pBot, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
		EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Burst);
		EXPECT_EQ(Bursts(oLog, pBot), 0u);
		m_oLevel.m_oLevel.Manager().Despawn(pBot);
	}
	// The developer mode is on from here until the end of the test.
	VarenTest::DevKeyModeScope oMode;
	ASSERT_TRUE(Varen::TInputDeviceKeyboard::IsDevKeyModeOn());
	VarenTest::LogCapture oLog;
	ATestLeechBot* pFull = Spawn(ALeechBot2::LeechBot_Blue, TVector4(0.0f, 0.0f, 3.0f, 1.0f), &m_oOwner);
	Send(pFull, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
	// The second touch meets a bot that is already burst, so it must not add a line.
	Send(pFull, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
	EXPECT_EQ(Bursts(oLog, pFull), 1u) << "burst, it is out of reach";
	ATestLeechBot* pEmpty = Spawn(ALeechBot2::LeechBot_Empty, TVector4(0.0f, 0.0f, 6.0f, 1.0f), &m_oOwner);
	Send(pEmpty, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
	EXPECT_EQ(Bursts(oLog, pEmpty), 0u);
	// Counts every act line of any leech bot, so a line with other wording would be noticed too.
	const std::vector<std::string> vecActs = oLog.StartingWith("[devkeys] leech bot");
	ASSERT_EQ(vecActs.size(), 1u);
	EXPECT_NE(vecActs.front().find(" (game "), std::string::npos) << vecActs.front();
	m_oLevel.m_oLevel.Manager().DestroyAll();
}

TEST_F(LeechBotTest, InstantDeathKillsOnlyAnEmptyOne)
{
	// Both bots share one owner, so a single finished message in its list shows that only one of
	// the two has died.
	ATestLeechBot* pEmpty = Spawn(2, TVector4(0.0f, 0.0f, 10.0f, 1.0f), &m_oOwner);
	ATestLeechBot* pFull = Spawn(4, TVector4(0.0f, 0.0f, 12.0f, 1.0f), &m_oOwner);
	Send(pEmpty, pEmpty, AEnemy::MESSAGE_InstantDeath);
	Send(pFull, pFull, AEnemy::MESSAGE_InstantDeath);
	EXPECT_TRUE(pEmpty->IsDead());
	EXPECT_EQ(MessagesTo(&m_oOwner), std::vector<TINT32>{AEnemy::MESSAGE_Finished}) << "the empty one is gone";
	EXPECT_FALSE(pFull->IsDead());
	EXPECT_EQ(pFull->GetLeechColour(), 2u);
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("sound3d 1 34").size(), 1u);
}

// Type 3 stands for the single colours and type 9 for the fixed ones. Both get the same request,
// without a caller, and the owner hears of one bot only.
TEST_F(LeechBotTest, AResetRequestRemovesOnlyTheSingleColourTypes)
{
	ATestLeechBot* pRed = Spawn(3, TVector4(0.0f, 0.0f, 10.0f, 1.0f), &m_oOwner);
	ATestLeechBot* pFixed = Spawn(9, TVector4(0.0f, 0.0f, 12.0f, 1.0f), &m_oOwner);
	Send(pRed, nullptr, ALeechBot2::MESSAGE_ResetRequest);
	Send(pFixed, nullptr, ALeechBot2::MESSAGE_ResetRequest);
	EXPECT_EQ(MessagesTo(&m_oOwner), std::vector<TINT32>{AEnemy::MESSAGE_Finished});
	EXPECT_TRUE(pRed->IsDead());
	EXPECT_FALSE(pFixed->IsDead());
}

TEST_F(LeechBotTest, AStationaryLeechBotNeverMoves)
{
	// The bit is joined to an ordinary type. It sets both distances to zero and turns off motor,
	// pathfinding and schedule, so nothing is left that could move the bot. The free bot of the
	// same type below shows that the bit causes this.
	ATestLeechBot* pBot = Spawn(ALeechBot2::TYPEBIT_Stationary | ALeechBot2::LeechBot_Green);
	EXPECT_TRUE(pBot->IsStationary());
	EXPECT_EQ(pBot->GetMinDist(), 0.0f);
	EXPECT_EQ(pBot->GetMaxDist(), 0.0f);
	EXPECT_FALSE(pBot->GetMotorComponent()->IsEnabled());
	EXPECT_FALSE(pBot->GetPathfindingComponent()->IsEnabled());
	EXPECT_FALSE(pBot->GetSchedule()->IsEnabled());
	ATestLeechBot* pFree = Spawn(ALeechBot2::LeechBot_Green);
	EXPECT_GT(pFree->GetMaxDist(), 0.0f);
	EXPECT_TRUE(pFree->GetMotorComponent()->IsEnabled());
}

TEST_F(LeechBotTest, AnOwnerlessLeechBotDiesAtLowDetail)
{
	ATestLeechBot* pOwned = Spawn(2, TVector4(0.0f, 0.0f, 10.0f, 1.0f), &m_oOwner);
	ATestLeechBot* pLoose = Spawn(2);
	// Both get the same change of detail. The bot with an owner is kept, while the loose one goes
	// back to the manager.
	pOwned->OnLODChanged(ABaseEntity::FLAG_LowLOD);
	pLoose->OnLODChanged(ABaseEntity::FLAG_LowLOD);
	EXPECT_TRUE(pOwned->IsActive());
	EXPECT_FALSE(pOwned->IsDead());
	EXPECT_FALSE(pLoose->IsActive()) << "the manager took it back";
}

TEST_F(LeechBotTest, ReleasingTheHeroBurstsEveryLeechBotOnIt)
{
	m_oHero.m_iColour = 1;
	ATestLeechBot* apBots[3] = {Spawn(2), Spawn(2), Spawn(2)};
	// None of the bots is updated after latching, so they are still empty when the hero is
	// released.
	for (ATestLeechBot* pBot : apBots) GrappleLevel::LatchOn(pBot, &m_oHero);
	ASSERT_EQ(AEnemyGrappler::CountGrapplers(&m_oHero), 3);
	// One call has to clear the whole list of grapplers while each bot removes itself from it, and
	// the hero's own count of attached bots must return to 0 as well.
	AEnemyGrappler::ReleasePlayer(&m_oHero);
	EXPECT_EQ(AEnemyGrappler::CountGrapplers(&m_oHero), 0);
	EXPECT_EQ(m_oHero.m_iAttached, 0);
	for (ATestLeechBot* pBot : apBots) EXPECT_FALSE(pBot->IsActive()) << "an empty one bursts for good";
}

TEST_F(LeechBotTest, TheHerosSlamPaysForAnEmptyLeechBotInPaint)
{
	// The hero has to be in the slam, and the message parameter carries a pointer to the attack,
	// which must stay alive during Send.
	m_oHero.m_iZJumpState = AEnemyNeighbours::ZJUMPSTATE_AttackSlam;
	AAttackMessage oSlam;
	oSlam.Init(AAttackMessage::ATTACK_PlayerSlamDirect, m_oHero.GetPosition(), 0, 0, TVector4(0.0f, 1.0f, 0.0f, 0.0f), TFALSE);
	// With no points the slam is refused: the bot lives and the hero gets a recoil. With 20 points
	// the same slam kills the bot and costs one point, leaving 19.
	m_oHero.m_uiPoints = 0;
	m_oHero.m_iColour = 1;
	ATestLeechBot* pBot = Spawn(2);
	Send(pBot, &m_oHero, ALeechBot2::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oSlam));
	EXPECT_FALSE(pBot->IsDead()) << "a hero without paint cannot pay";
	EXPECT_EQ(MessagesTo(&m_oHero), std::vector<TINT32>{ALeechBot2::MESSAGE_SlamRecoil});
	m_oHero.m_uiPoints = 20;
	Send(pBot, &m_oHero, ALeechBot2::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oSlam));
	EXPECT_FALSE(pBot->IsActive());
	EXPECT_EQ(m_oHero.m_uiPoints, 19u);
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("reaction").size(), 1u);
}

TEST_F(LeechBotTest, ALeapingLeechBotHitsAHeroWithoutPaintInsteadOfLatching)
{
	m_oHero.m_iColour = 0;
	ATestLeechBot* pBot = Spawn(2);
	// Puts the bot in mid leap without a real jump, since the touch is treated as a hit or a latch
	// from this mode.
	pBot->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_Leaping);
	// Leaves only messages caused by the touch in the log for the check below.
	MessageLog().clear();
	Send(pBot, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
	EXPECT_EQ(pBot->GetPlayer(), nullptr);
	ASSERT_EQ(MessagesTo(&m_oHero), std::vector<TINT32>{ALeechBot2::MESSAGE_EnemyHit});
	m_oHero.m_iColour = 2;
	// The same bot is touched again after the hit. Only the hero's colour has changed, so paint
	// alone decides between hitting and latching.
	Send(pBot, &m_oHero, AEnemyGrappler::MESSAGE_Touch);
	EXPECT_EQ(pBot->GetPlayer(), &m_oHero) << "a painted hero is latched onto";
}

// A full bot gives no score, as its touch is a gain for the hero and not a fight won. It does not
// fidget either.
TEST_F(LeechBotTest, TheKillScoreIsAnEmptyOnesOnly)
{
	ATestLeechBot* pEmpty = Spawn(2);
	ATestLeechBot* pFull = Spawn(3);
	EXPECT_EQ(pEmpty->GetKillScore(), 1000 + ALeechBot2::SCORING_LeechBotKill);
	EXPECT_EQ(pFull->GetKillScore(), 0);
	EXPECT_EQ(pFull->GetFidgetChance(), 0.0f);
}


// What the hero's neighbours answer about leech bots by default.
TEST_F(LeechBotTest, TheHeroTellsLeechBotsApart)
{
	ATestLeechBot* pBot = Spawn(ALeechBot2::LeechBot_Green);
	APlomNeighbours& rHeroSide = APlomNeighbours::Get();
	TUINT uiMode = 0, uiColour = 0;
	TFLOAT fFill = 0.0f;
	// Fills mode, fill and colour through references and returns whether the entity is a leech
	// bot. The plain owner entity below is refused.
	ASSERT_TRUE(rHeroSide.GetLeechBotState(pBot, uiMode, fFill, uiColour));
	EXPECT_EQ(uiMode, TUINT(ALeechBot2::LeechBot_Green));
	EXPECT_EQ(fFill, 1.0f);
	EXPECT_EQ(uiColour, 2u);
	EXPECT_FALSE(rHeroSide.GetLeechBotState(&m_oOwner, uiMode, fFill, uiColour));
	EXPECT_EQ(rHeroSide.GetNavEntityClass(APlomNeighbours::NAVENTITY_LeechBot), &TGetClass(ALeechBot2));
	EXPECT_EQ(rHeroSide.GetNavEntityColour(pBot, APlomNeighbours::NAVENTITY_LeechBot), 2);
	// The spawned bot is of a class derived from ALeechBot2, so an exact comparison fails,
	// although the state query above accepts it.
	EXPECT_FALSE(rHeroSide.IsLeechBot(pBot)) << "the exact class only";
}


// Takes one bot through both changes of form, from empty to full and back. Each must leave it with
// a physics body and bring shape flag, colour and priority along together.
TEST_F(LeechBotTest, TheTwoFormsHaveTheirOwnBodies)
{
	m_oHero.m_iColour = 4;
	m_oHero.m_uiPoints = 50;
	ATestLeechBot* pBot = Spawn(2);
	ASSERT_NE(pBot->GetPhysicsData(), nullptr);
	EXPECT_EQ(pBot->GetLeechFlags() & ALeechBot2::LEECHFLAG_FullShape, 0) << "an empty one has the small capsule";
	GrappleLevel::LatchOn(pBot, &m_oHero);
	// This update takes the hero's only primary, 4. It must come before the drain, because the bot
	// keeps that colour when it becomes full.
	pBot->OnUpdate(0.01f);
	pBot->OnPlayerDrained();
	ASSERT_NE(pBot->GetPhysicsData(), nullptr);
	EXPECT_NE(pBot->GetLeechFlags() & ALeechBot2::LEECHFLAG_FullShape, 0) << "the full capsule";
	EXPECT_EQ(pBot->GetLeechColour(), 4u);
	EXPECT_EQ(pBot->GetGroupFlags() >> 8, 6) << "the priority of colour 4";
	pBot->BecomeEmpty();
	EXPECT_EQ(pBot->GetLeechFlags() & ALeechBot2::LEECHFLAG_FullShape, 0);
	EXPECT_EQ(pBot->GetLeechColour(), 0u);
	EXPECT_EQ(pBot->GetGroupFlags() >> 8, ALeechBot2::PRIORITY_Empty);
}


// The hero's body gets a capsule per leech bot on it, out on the side the leech bot hangs.
TEST_F(LeechBotTest, EachLeechBotOnTheHeroAddsACapsuleToItsBody)
{
	m_oHero.m_iColour = 1;
	ATestLeechBot* pBot = Spawn(2);
	// The vector puts the bot on the hero's negative x side, which is where the capsule should
	// stick out.
	GrappleLevel::LatchOn(pBot, &m_oHero, TVector4(-1.0f, 0.0f, 0.0f, 0.0f));
	Varen::TMatrix44 oBodyMatrix = m_oHero.GetTransform();
	Varen::TPhysicsManager* pPhysics = m_oLevel.m_oWorld.m_pManager;
	Varen::TPhysicsObjectContainer* pBody =
	    pPhysics->CreatePOC(&oBodyMatrix, nullptr, Varen::TPhysicsManager::MotionType_Dynamic, 1);
	const TFLOAT fRadius = m_oHero.GetBoundingRadius();
	// The body's own sphere goes in first, so a compound of size 2 means the sphere and one
	// capsule.
	ASSERT_TRUE(Varen::TPhysicsManager::AddCSGSphere(pBody, Varen::TMatrix44::IDENTITY, fRadius));
	ALeechBot2::AddHeroCapsule(pBody, &m_oHero, 0);
	ASSERT_NE(pBody->GetCSGCompound(), nullptr);
	EXPECT_EQ(pBody->GetCSGCompound()->Size(), 2);
	// Its centre lies 0.95 + the hero's radius out along the leech bot's side.
	EXPECT_GT(pBody->m_fBoundingRadius, 0.95f + fRadius);
	{
		// Place 1 holds no bot. The capture counts the one assert raised for it, and the size
		// check after it shows the body unchanged.
		AssertCapture oCapture;
		ALeechBot2::AddHeroCapsule(pBody, &m_oHero, 1);
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	EXPECT_EQ(pBody->GetCSGCompound()->Size(), 2) << "an empty place adds nothing";
	// The body was made by this test and belongs to no entity, so the test has to destroy it.
	pPhysics->DestroyPOC(pBody);
}

} // namespace
