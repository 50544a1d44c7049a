// Grass bombs: pending in score order until the points reach them (the boss-completion bomb only
// by the boss), all at once in free paint, a queued shot before arming; only a direct slam on an
// armed, unused bomb uses it; the ending's six steps with the user interface holding the clock;
// the boss-completion ending's white fade and level end; a reset; refused sequence times.
#include "game/Entities/APropGrassBomb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using P = PropTest::Records::Param;
using Bomb = APropGrassBomb;
using Varen::TVector4;

// Every call the grass bomb makes of the later subsystems, as a line; the user interface, the
// camera shot and the hero's body answer from the fields.
class BombNeighbours : public APropNeighbours
{
public:
	// These overrides write the exact strings the tests compare, in call order, so rewording one
	// breaks every expected list that contains it.
	void SetLevelPaused(TBOOL a_bPaused) override { Log(a_bPaused ? "pause" : "unpause"); }
	void QueueSSCamera(TINT a_iShot) override { Log("queue " + std::to_string(a_iShot)); }
	TBOOL IsSSCameraQueued(TINT) override { return m_bShotQueued; }
	TBOOL IsPlayingCameraShot(TINT) override { return m_bPlayingShot; }
	TINT GetCameraShotPhase() override { return m_iShotPhase; }
	// Player 0 gets whatever hero the test made, null until it calls Hero(); other player numbers
	// get null.
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : nullptr; }
	TBOOL IsHudIdle() override { return m_bHudIdle; }
	TBOOL IsLetterBoxHudIdle() override { return m_bLetterBoxIdle; }
	void PushLetterBox() override { Log("push letterbox"); }
	// Counted rather than logged, so making a bomb leaves the call list empty and a test can
	// compare the whole list.
	void AddLevelGrassBomb() override { m_iLevelBombs++; }
	void OnGrassBombUsed(TINT a_iPlayer) override { Log("used " + std::to_string(a_iPlayer)); }
	void SetBossLevelComplete(TBOOL) override { Log("boss level complete"); }
	APropGrassBomb* GetBossGrassBomb() override { return m_pBossBomb; }
	// Stored rather than logged, so a test can read back both the registration of the boss bomb
	// and its removal.
	void SetBossGrassBomb(APropGrassBomb* a_pBomb) override { m_pBossBomb = a_pBomb; }
	// Sums the changes: a used bomb adds 1 and its ending must take it back, so a finished
	// sequence reads 0.
	void ChangeSSCameraDelay(TINT a_iDelta) override { m_iCameraDelay += a_iDelta; }
	void SetPlayerInSequence(TINT, TBOOL a_bIn) override { Log(a_bIn ? "in sequence" : "out of sequence"); }
	void PopLetterBox() override { Log("pop letterbox"); }
	void DisplayGrassBombHint() override { Log("hint"); }
	void StartEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override { Log(Sound("hum on", a_iGroup, a_iSound)); }
	void StopEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override { Log(Sound("hum off", a_iGroup, a_iSound)); }
	TBOOL IsHeroBodyInSimulation(APlomEntity*) override { return m_bHeroBodyIn; }
	// The view is fixed: no rotation, 20 above the origin (up is -y) and 10 back along z. Success
	// is reported on each call, so the ending has a camera transform to work from.
	TBOOL GetCurrentCameraTransform(Varen::TMatrix44& a_rOut) override
	{
		a_rOut = Varen::TMatrix44::IDENTITY;
		a_rOut.SetTranslation(TVector4(0.0f, -20.0f, -10.0f, 1.0f));
		return TTRUE;
	}
	void SetForcedCameraRegion(TINT a_iRegion) override { Log("region " + std::to_string(a_iRegion)); }
	TBOOL IsViewportFadingIn() override { return m_bFadingIn; }
	// std::to_string prints six decimals, so expected lines must be built with the same call, not
	// typed as "white 3.5".
	void FadeToWhite(TFLOAT a_fSeconds) override { Log("white " + std::to_string(a_fSeconds)); }
	void SetMusicSnapshot(const TCHAR* a_szName) override { Log(std::string("snapshot ") + a_szName); }
	void EndMusicSnapshot() override { Log("snapshot end"); }

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	static std::string Sound(const char* a_szWhat, TINT a_iGroup, TINT a_iSound)
	{
		return std::string(a_szWhat) + " " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound);
	}

	std::vector<std::string> m_vecCalls;
	APlomEntity* m_pHero = nullptr;
	TBOOL m_bShotQueued = TFALSE;
	TBOOL m_bPlayingShot = TFALSE;
	TINT m_iShotPhase = 0;
	// The HUD and the letterbox start idle and the hero's body starts outside the simulation, so
	// nothing holds the ending's clock unless a test changes one of them.
	TBOOL m_bHudIdle = TTRUE;
	TBOOL m_bLetterBoxIdle = TTRUE;
	TBOOL m_bHeroBodyIn = TFALSE;
	APropGrassBomb* m_pBossBomb = nullptr;
	TBOOL m_bFadingIn = TFALSE;
	TINT m_iLevelBombs = 0;
	TINT m_iCameraDelay = 0;
};

// The ending's times of every bomb here unless a test places others.
std::vector<P> Times(float a_fStop = 1.0f, float a_fStart = 2.0f, float a_fTrigger = 3.0f, float a_fEnd = 4.0f,
                     float a_fReturn = 5.0f)
{
	// The keys must match the names the bomb reads. The default times are whole seconds and the
	// usual frame is 0.25 s, both exact in binary, so a clock lands on a step time without
	// rounding: twelve frames give 3.0.
	return {P::Float("Stop Player Time", a_fStop), P::Float("Start Transition Time", a_fStart),
	        P::Float("Trigger Time", a_fTrigger), P::Float("End Transition Time", a_fEnd),
	        P::Float("Return To Game Time", a_fReturn)};
}

// Takes the first list by value and appends to that copy, so the result of Times() can be passed
// straight in and no caller's list changes.
std::vector<P> With(std::vector<P> a_vecParams, const std::vector<P>& a_rMore)
{
	a_vecParams.insert(a_vecParams.end(), a_rMore.begin(), a_rMore.end());
	return a_vecParams;
}

// Owns all that a bomb needs to run: the recording neighbours, a hero level, a particle system
// with two named effects, and the entities themselves. Bombs register in static lists, so each
// test must destroy its own before the next one starts.
class APropGrassBombTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The message log is shared by all tests, so lines left by an earlier one would otherwise
		// show up in this one's comparison.
		PropTest::MessageLog().clear();
		// The returned pointer is what was installed before; TearDown puts it back so that later
		// tests don't call into a destroyed fixture.
		m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
		AddEffect(0, "Plom_Grassbomb_Idle");
		AddEffect(1, "Plom_Pickup_GrassBomb");
		// Comes after both AddEffect calls, so the effects are already in the manager when the
		// bomb class loads them.
		APropGrassBomb::LoadEffects();
	}
	void TearDown() override
	{
		// The entities go first, while the recording neighbours and the effects are still there: a
		// boss bomb clears its registration through the neighbours as it is destroyed. The hero
		// and the old neighbours follow.
		m_vecEntities.clear();
		APropGrassBomb::ReleaseEffects();
		if (m_pHero != nullptr) m_oLevel.DestroyHero(m_pHero);
		APropNeighbours::Install(m_pPrevious);
	}

	void AddEffect(TINT a_iSlot, const char* a_szName)
	{
		// Copies at most 31 characters. The array starts zeroed, so the last byte stays as the
		// terminator even for a name that fills it.
		std::strncpy(m_aszEffectNames[a_iSlot], a_szName, sizeof(m_aszEffectNames[a_iSlot]) - 1);
		Varen::TParticleEffect& rEffect = m_aEffects[a_iSlot];
		rEffect.m_uiVer = Varen::TParticleEffect::s_LatestVer;
		// The effect keeps a pointer to the name, not a copy, so the text lives in a fixture array
		// for as long as the effect is registered.
		rEffect.m_szName = m_aszEffectNames[a_iSlot];
		rEffect.m_iNumSystems = 1;
		rEffect.m_pSystems = &m_aEffectSystems[a_iSlot];
		m_pParticles->GetEffectManager()->AddEffect(&rEffect);
	}

	// A bomb made as the loader makes it (created, id, placed, configured); owned by the fixture.
	Bomb& Make(const std::vector<P>& a_rParams, TINT a_iID = 10, const std::vector<int32_t>& a_rTargets = {})
	{
		// The vector takes ownership at once. It holds pointers, so the returned reference stays
		// valid while more entities are added, until the vector is cleared.
		Bomb* pBomb = new Bomb;
		m_vecEntities.emplace_back(pBomb);
		pBomb->OnCreate();
		pBomb->SetID(a_iID);
		pBomb->SetPosition(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		pBomb->ReadParams(m_oRecords.Make("APropGrassBomb", a_rParams, a_rTargets));
		return *pBomb;
	}
	PropTest::ALoggingTarget& Target(TINT a_iID)
	{
		// Owned like the bombs. The id is what a bomb's target list refers to, so it must differ
		// from the ids of the bombs in the same test.
		auto* pTarget = new PropTest::ALoggingTarget(a_iID);
		m_vecEntities.emplace_back(pTarget);
		return *pTarget;
	}
	APlomEntity& Hero()
	{
		// Created on first use, so a test that never calls this runs with no hero at all. Later
		// calls return the same one.
		if (m_pHero == nullptr) m_pHero = m_oLevel.CreateHero();
		m_oNeighbours.m_pHero = m_pHero;
		return *m_pHero;
	}
	static void Slam(Bomb& a_rBomb, ABaseEntity* a_pCaller, TINT32 a_eType = AAttackMessage::ATTACK_PlayerSlamDirect)
	{
		// The message lives on the stack and travels in the packet as an integer holding its
		// address, so it is valid only until OnMessage returns.
		AAttackMessage oAttack;
		oAttack.Init(a_eType, a_rBomb.GetPosition(), 0, 0, TVector4(0.0f, 1.0f, 0.0f, 0.0f), TFALSE);
		AEntityIOPacket oPacket(Bomb::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oAttack));
		a_rBomb.OnMessage(a_pCaller, &oPacket);
	}
	// Frames of dt until the step is reached; the frames run (at most a_iLimit).
	static TINT RunToStep(Bomb& a_rBomb, TUINT8 a_uiStep, TFLOAT a_fDeltaTime = 0.25f, TINT a_iLimit = 100)
	{
		// The state is checked before each update, so a bomb already at the step runs no frame.
		// Reaching the limit is not reported as a failure: a caller that asks for one past the
		// last step may just get all its frames, and must check the result itself.
		TINT iFrames = 0;
		while (a_rBomb.GetSequenceState() != a_uiStep && iFrames < a_iLimit) {
			a_rBomb.OnUpdate(a_fDeltaTime);
			iFrames++;
		}
		return iFrames;
	}
	static std::vector<const Bomb*> Pending()
	{
		// Follows the list's own links from the first node, so the result shows the real order and
		// not just which bombs are in it.
		std::vector<const Bomb*> vecBombs;
		for (const Bomb::ListNode* pNode = Bomb::GetFirstPending(); pNode != nullptr; pNode = pNode->m_pNext)
			vecBombs.push_back(pNode->m_pOwner);
		return vecBombs;
	}
	static std::vector<const ABaseEntity*> Armed()
	{
		ABaseEntity* const* ppBombs = nullptr;
		// The call points ppBombs at the array and returns its length. The entries are copied out,
		// so a result keeps its contents when bombs later join or leave.
		const TINT iCount = Bomb::GetArmedBombs(ppBombs);
		return std::vector<const ABaseEntity*>(ppBombs, ppBombs + iCount);
	}
	// Returns a reference, so a test switches the mode by assigning to the call.
	TINT& LevelMode() { return m_oLevel.Entities().m_oWorld.m_iLevelMode; }

	BombNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	PropTest::Records m_oRecords;
	std::unique_ptr<Varen::TParticleSystem> m_pParticles = std::make_unique<Varen::TParticleSystem>(8);
	Varen::TParticleEffect m_aEffects[2] = {};
	Varen::TParticleEffectSystem m_aEffectSystems[2] = {};
	TCHAR m_aszEffectNames[2][32] = {};
	// Made last, gone first.
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

TEST_F(APropGrassBombTest, PendingBombsBecomeAvailableInScoreOrderAndTheBossBombWaitsForTheBoss)
{
	// Made in the order 500, 300, boss, 300, so the order checked below can't come from creation
	// alone. The boss bomb is given no score and sorts in front.
	Bomb& r500 = Make(With(Times(), {P::Int("Required Score", 500)}), 10);
	Bomb& r300 = Make(With(Times(), {P::Int("Required Score", 300)}), 11);
	Bomb& rBoss = Make(With(Times(), {P::Int("Trigger Boss Level Completion", 1)}), 12);
	Bomb& rOther300 = Make(With(Times(), {P::Int("Required Score", 300)}), 13);
	EXPECT_EQ(m_oNeighbours.m_iLevelBombs, 4);
	// Ascending score, equal scores in insertion order.
	EXPECT_EQ(Pending(), (std::vector<const Bomb*>{&rBoss, &r300, &rOther300, &r500}));
	EXPECT_EQ(m_oNeighbours.m_pBossBomb, &rBoss);
	EXPECT_FALSE(r300.IsTargetable());

	// One point short arms nothing, and exactly 300 arms both bombs of that score: the limit is
	// inclusive. The boss bomb heads the list and still has to be passed over.
	Bomb::OnPointsChanged(299);
	EXPECT_TRUE(Armed().empty());
	Bomb::OnPointsChanged(300);
	EXPECT_TRUE(r300.IsArmed());
	EXPECT_TRUE(rOther300.IsArmed());
	EXPECT_FALSE(r500.IsArmed());
	EXPECT_TRUE(r300.IsTargetable());
	Bomb::OnPointsChanged(500);
	EXPECT_TRUE(r500.IsArmed());
	EXPECT_EQ(Armed().size(), 3u);
	EXPECT_EQ(Pending(), (std::vector<const Bomb*>{&rBoss}));
	ABaseEntity* const* ppBombs = nullptr;
	// The hero's own interface must report the same three bombs as the static list.
	EXPECT_EQ(APlomNeighbours::Get().GetGrassBombs(ppBombs), 3);

	// The boss's release.
	rBoss.MakeAvailable();
	EXPECT_TRUE(rBoss.IsArmed());
	EXPECT_TRUE(Pending().empty());
}

TEST_F(APropGrassBombTest, PointsInMultiplayerMakeNothingAvailable)
{
	Bomb& rBomb = Make(With(Times(), {P::Int("Required Score", 10)}));
	// Game type 0 is the multiplayer case here. The 1000 points are far above the required 10, so
	// only the game type can keep the bomb unarmed.
	m_oLevel.Entities().m_oWorld.m_iGameType = 0;
	Bomb::OnPointsChanged(1000);
	EXPECT_FALSE(rBomb.IsArmed());
}

TEST_F(APropGrassBombTest, InFreePaintEveryBombIsAvailableAtLoadWithoutAShot)
{
	// Set before the bombs are made, because a bomb enters the pending list while it is being
	// made; here the list is empty even before OnLevelLoaded.
	LevelMode() = 1;
	Bomb& rShot = Make(With(Times(), {P::Int("Required Score", 900), P::Int("Scripted Sequence", 4)}), 10);
	Bomb& rPlain = Make(With(Times(), {P::Int("Required Score", 900)}), 11);
	EXPECT_TRUE(Pending().empty());
	rShot.OnLevelLoaded();
	rPlain.OnLevelLoaded();
	EXPECT_TRUE(rShot.IsArmed());
	EXPECT_TRUE(rPlain.IsArmed());
	// No "queue 4" may appear: free paint skips the scripted shot as well as the score of 900.
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
	EXPECT_NE(rShot.GetIdleEffect(), nullptr);
}

TEST_F(APropGrassBombTest, AScriptedSequenceIsQueuedAndTheBombArmsOnceItHasBeenShown)
{
	Bomb& rBomb = Make(With(Times(), {P::Int("Scripted Sequence", 4)}));
	// The shot is still waiting in the queue, so the bomb has to stay queued after asking for it.
	m_oNeighbours.m_bShotQueued = TTRUE;
	rBomb.MakeAvailable();
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"queue 4"});
	EXPECT_TRUE(rBomb.IsQueued());
	// Asking again while queued must not queue the shot twice.
	rBomb.MakeAvailable();
	EXPECT_EQ(m_oNeighbours.m_vecCalls.size(), 1u);

	// Playing, until its phase reaches the end.
	m_oNeighbours.m_bShotQueued = TFALSE;
	m_oNeighbours.m_bPlayingShot = TTRUE;
	// Phase 4 is not the end phase, so a shot that is merely playing isn't enough to arm the bomb.
	m_oNeighbours.m_iShotPhase = 4;
	rBomb.OnUpdate(0.1f);
	EXPECT_FALSE(rBomb.IsArmed());
	m_oNeighbours.m_iShotPhase = Bomb::CAMERA_PHASE_End;
	rBomb.OnUpdate(0.1f);
	EXPECT_TRUE(rBomb.IsArmed());
	EXPECT_FALSE(rBomb.IsQueued());

	// Another bomb's shot left the queue without being played to us: armed too.
	Bomb& rOther = Make(With(Times(), {P::Int("Scripted Sequence", 5)}), 11);
	rOther.MakeAvailable();
	// With the shot neither queued nor playing, one update has to arm the bomb. Left playing at
	// its end phase, it would arm by the route already tested above.
	m_oNeighbours.m_bPlayingShot = TFALSE;
	rOther.OnUpdate(0.1f);
	EXPECT_TRUE(rOther.IsArmed());
}

TEST_F(APropGrassBombTest, TheHintShowsOnceAfterThreeSecondsOfTheBombsShotOnTheLetterbox)
{
	Bomb& rBomb = Make(With(Times(), {P::Int("Scripted Sequence", 4)}));
	// Arms directly, which bypasses the queue and leaves the call list empty for the hint.
	rBomb.Arm();
	m_oNeighbours.m_bPlayingShot = TTRUE;
	m_oNeighbours.m_bFadingIn = TTRUE;
	// Twenty frames make 5 s, more than the hint needs, yet the timer must stay at its full value
	// while the view fades in.
	for (TINT i = 0; i < 20; i++) rBomb.OnUpdate(0.25f);
	EXPECT_FLOAT_EQ(rBomb.GetHintTime(), Bomb::HINT_TIME);
	m_oNeighbours.m_bFadingIn = TFALSE;
	// Eleven frames make 2.75 s, just short of three. The ten after them bring the total to 5.25
	// s, well past the hint, and it must still be logged only once.
	for (TINT i = 0; i < 11; i++) rBomb.OnUpdate(0.25f);
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
	for (TINT i = 0; i < 10; i++) rBomb.OnUpdate(0.25f);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"hint"});
}

TEST_F(APropGrassBombTest, OnlyADirectSlamOnAnArmedUnusedBombUsesIt)
{
	Bomb& rUnarmed = Make(Times(), 10);
	Slam(rUnarmed, nullptr);
	// A negative time means the ending has not begun; a slam that counts sets it to 0.
	EXPECT_LT(rUnarmed.GetTime(), 0.0f);

	Bomb& rBomb = Make(Times(), 11);
	rBomb.Arm();
	Slam(rBomb, nullptr, AAttackMessage::ATTACK_PlayerSlamSplash);
	EXPECT_LT(rBomb.GetTime(), 0.0f);
	EXPECT_TRUE(rBomb.IsDead() == TFALSE);

	// A hero that may not use grass bombs.
	APlomEntity& rHero = Hero();
	// The flag is set on an otherwise valid direct slam, so it alone is the cause of the refusal.
	// It is cleared again below, and the same slam then works.
	APlomEntityTestAccess::Flags(rHero) |= Bomb::HEROFLAG_NoGrassBomb;
	Slam(rBomb, &rHero);
	EXPECT_LT(rBomb.GetTime(), 0.0f);
	APlomEntityTestAccess::Flags(rHero) &= ~Bomb::HEROFLAG_NoGrassBomb;

	Slam(rBomb, &rHero);
	EXPECT_EQ(rBomb.GetTime(), 0.0f);
	EXPECT_TRUE(rBomb.IsDead());
	EXPECT_FALSE(rBomb.IsTargetable());
	// Both calls happen inside the slam itself, before any update, and the music snapshot comes
	// first.
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"snapshot grassbomb", "used 0"}));
	EXPECT_EQ(m_oNeighbours.m_iCameraDelay, 1);

	// Used: a second slam changes nothing, even once visible again.
	rBomb.OnUpdate(0.5f);
	rBomb.SetVisible(TTRUE);
	Slam(rBomb, &rHero);
	EXPECT_EQ(m_oNeighbours.m_iCameraDelay, 1);
	// The clock shows just the 0.5 s of the one update. A second use would have set it back to 0.
	EXPECT_FLOAT_EQ(rBomb.GetTime(), 0.5f);
}

TEST_F(APropGrassBombTest, TheEndingRunsItsStepsAndTheUserInterfaceHoldsTheClock)
{
	APlomEntity& rHero = Hero();
	// Gives the hero a colour other than 0, so the 0 found after the trigger is a real change.
	APlomEntityTestAccess::SetColour(rHero, APlomEntity::COLOUR_INK);
	Target(30);
	Bomb& rBomb = Make(With(Times(), {P::Int("Camera Region", 7)}), 10, {30});
	rBomb.OnLevelLoaded();
	rBomb.Arm();
	ASSERT_NE(rBomb.GetIdleEffect(), nullptr);
	Slam(rBomb, &rHero);
	// Drops the calls made by the slam, so the lists below hold only what the ending itself does.
	m_oNeighbours.m_vecCalls.clear();

	// Step 0 at once: hidden, off the lists, level paused, hero in its grass-bomb state.
	rBomb.OnUpdate(0.25f);
	EXPECT_EQ(rBomb.GetSequenceState(), Bomb::SEQUENCE_StopPlayer);
	EXPECT_EQ(rBomb.GetList(), Bomb::BOMBLIST_None);
	EXPECT_EQ(rBomb.GetIdleEffect(), nullptr);
	EXPECT_EQ(rHero.GetPlomState(), APlomEntity::STATE_GRASSBOMB);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"pause"});

	// A menu covers the HUD at the stop time: the clock stands still until the HUD is back.
	m_oNeighbours.m_bHudIdle = TFALSE;
	// The clock goes from 0.25 to 0.5 and 0.75, and the next frame would reach the stop time of
	// 1.0, so it is held there. Ten free frames would have shown 2.75.
	for (TINT i = 0; i < 10; i++) rBomb.OnUpdate(0.25f);
	EXPECT_EQ(rBomb.GetSequenceState(), Bomb::SEQUENCE_StopPlayer);
	EXPECT_FLOAT_EQ(rBomb.GetTime(), 0.75f);
	m_oNeighbours.m_bHudIdle = TTRUE;
	// So does the hero's body while it is still in the simulation.
	m_oNeighbours.m_bHeroBodyIn = TTRUE;
	rBomb.OnUpdate(0.25f);
	EXPECT_FLOAT_EQ(rBomb.GetTime(), 0.75f);
	m_oNeighbours.m_bHeroBodyIn = TFALSE;
	// With both holds gone, one frame takes 0.75 to 1.0 and the next step begins.
	rBomb.OnUpdate(0.25f);
	EXPECT_EQ(rBomb.GetSequenceState(), Bomb::SEQUENCE_StartTransition);

	RunToStep(rBomb, Bomb::SEQUENCE_EndTransition);
	EXPECT_FLOAT_EQ(rBomb.GetTime(), 3.0f);
	// The target is messaged once, at the trigger time, and not again in later frames.
	EXPECT_EQ(PropTest::MessageLog(), std::vector<std::string>{"T30:1/0"});
	EXPECT_EQ(rHero.GetColour(), 0);

	// The letterbox is busy at the end time.
	m_oNeighbours.m_bLetterBoxIdle = TFALSE;
	// The same hold before the end time of 4.0: the clock goes from 3.0 to 3.75 and stops, where
	// eight free frames would give 5.0.
	for (TINT i = 0; i < 8; i++) rBomb.OnUpdate(0.25f);
	EXPECT_EQ(rBomb.GetSequenceState(), Bomb::SEQUENCE_EndTransition);
	EXPECT_FLOAT_EQ(rBomb.GetTime(), 3.75f);
	m_oNeighbours.m_bLetterBoxIdle = TTRUE;
	RunToStep(rBomb, Bomb::SEQUENCE_ReturnToGame);
	// The return time is 1 s after the end time, four frames at 0.25, so a limit of eight is
	// enough to finish.
	RunToStep(rBomb, Bomb::SEQUENCE_ReturnToGame + 1, 0.25f, 8);
	EXPECT_LT(rBomb.GetTime(), 0.0f);
	EXPECT_TRUE(rBomb.IsFlagged(ABaseEntity::FLAG_DontTick));
	EXPECT_EQ(rHero.GetPlomState(), APlomEntity::STATE_BALLISTIC);
	// The 1 added by the slam has been taken back.
	EXPECT_EQ(m_oNeighbours.m_iCameraDelay, 0);
	// What the ending opens it must also close: pause, letterbox, player sequence and camera
	// region, where -1 follows the region 7 given to the bomb. The snapshot closed here was
	// started by the slam, whose calls were cleared.
	EXPECT_EQ(m_oNeighbours.m_vecCalls,
	          (std::vector<std::string>{"pause", "push letterbox", "in sequence", "region 7", "pop letterbox", "region -1",
	                                    "snapshot end", "unpause", "out of sequence"}));
}

TEST_F(APropGrassBombTest, TheBossCompletionBombFadesToWhiteAndEndsTheLevel)
{
	// The return time of 6.5 sets the length of the fade: triggered at 3.0, the white has 6.5 -
	// 3.0 = 3.5 s to come up.
	Bomb& rBoss = Make(With(Times(1.0f, 2.0f, 3.0f, 4.0f, 6.5f), {P::Int("Trigger Boss Level Completion", 1)}));
	rBoss.MakeAvailable();
	Slam(rBoss, nullptr);
	m_oNeighbours.m_vecCalls.clear();
	RunToStep(rBoss, Bomb::SEQUENCE_EndTransition);
	// Stops the test here if the trigger came at another time, since the fade length below depends
	// on it.
	ASSERT_FLOAT_EQ(rBoss.GetTime(), 3.0f);
	EXPECT_EQ(m_oNeighbours.m_vecCalls.back(), "white " + std::to_string(3.5f));
	RunToStep(rBoss, Bomb::SEQUENCE_ReturnToGame + 1, 0.25f, 20);
	// This bomb has no camera region, so -1 is sent at the start as well. The level is reported
	// complete after the unpause and before the player leaves the sequence.
	EXPECT_EQ(m_oNeighbours.m_vecCalls,
	          (std::vector<std::string>{"pause", "push letterbox", "in sequence", "region -1", "white " + std::to_string(3.5f),
	                                    "region -1", "snapshot end", "unpause", "boss level complete", "out of sequence"}));
	// A bomb gone forgets being the boss's.
	m_vecEntities.clear();
	// The bomb's destruction has to clear the pointer held by the neighbours, or they would keep
	// the address of a freed bomb. rBoss itself can't be used from here on.
	EXPECT_EQ(m_oNeighbours.m_pBossBomb, nullptr);
}

TEST_F(APropGrassBombTest, ALateTriggerFadesInTheShortestTime)
{
	// The letterbox held the clock past the return time.
	Bomb& rBoss = Make(With(Times(0.5f, 0.6f, 0.7f, 0.8f, 0.9f), {P::Int("Trigger Boss Level Completion", 1)}));
	rBoss.MakeAvailable();
	Slam(rBoss, nullptr);
	// One frame of 1.0 s already passes the return time of 0.9, so the time left at the trigger is
	// negative, -0.1 at best, and the shortest fade must be used instead.
	RunToStep(rBoss, Bomb::SEQUENCE_EndTransition, 1.0f);
	EXPECT_EQ(m_oNeighbours.m_vecCalls.back(), "white " + std::to_string(Bomb::MIN_FADE_TIME));
}

TEST_F(APropGrassBombTest, AResetMakesAUsedBombPendingAndGhostedAgain)
{
	Bomb& rBomb = Make(With(Times(), {P::Int("Required Score", 50), P::Int("Scripted Sequence", 2)}));
	// The shot plays and is already at its end phase, so the first update after the points arrive
	// arms the bomb.
	m_oNeighbours.m_bPlayingShot = TTRUE;
	m_oNeighbours.m_iShotPhase = Bomb::CAMERA_PHASE_End;
	Bomb::OnPointsChanged(50);
	rBomb.OnUpdate(0.1f);
	ASSERT_TRUE(rBomb.IsArmed());
	// Starts the hum, so that the reset has a sound to stop.
	rBomb.OnLODChanged(ABaseEntity::FLAG_HighLOD);
	// Forty frames of 0.1 s pass the hint's three seconds, which sets the flag the reset must
	// clear.
	for (TINT i = 0; i < 40; i++) rBomb.OnUpdate(0.1f);
	ASSERT_NE(rBomb.GetGrassBombFlags() & Bomb::GRASSBOMBFLAG_HintShown, 0);
	Slam(rBomb, nullptr);
	RunToStep(rBomb, Bomb::SEQUENCE_ReturnToGame + 1, 0.5f, 20);
	ASSERT_TRUE(rBomb.IsFlagged(ABaseEntity::FLAG_DontTick));
	m_oNeighbours.m_vecCalls.clear();

	AEntityIOPacket oReset(AEntityIOPacket::MESSAGE_RESET);
	rBomb.OnMessage(nullptr, &oReset);
	// No flag survives, the one for the hint included, so the bomb can show its hint again.
	EXPECT_EQ(rBomb.GetGrassBombFlags(), 0);
	EXPECT_FALSE(rBomb.IsDead());
	EXPECT_FALSE(rBomb.IsFlagged(ABaseEntity::FLAG_DontTick));
	EXPECT_EQ(rBomb.GetSequenceState(), Bomb::SEQUENCE_Start);
	EXPECT_LT(rBomb.GetTime(), 0.0f);
	EXPECT_FLOAT_EQ(rBomb.GetHintTime(), Bomb::HINT_TIME);
	EXPECT_EQ(Pending(), std::vector<const Bomb*>{&rBomb});
	// The reset itself stops the hum and releases the camera region; nothing else is called.
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"hum off 1 37", "region -1"}));
	// Pending again: the points bring it back through its shot.
	Bomb::OnPointsChanged(60);
	// Queued and not yet armed: the configured shot is kept across the reset and is asked for
	// again.
	EXPECT_TRUE(rBomb.IsQueued());
}

TEST_F(APropGrassBombTest, TheHumPlaysOnlyWhileArmedVisibleAndAboveLowDetail)
{
	Bomb& rBomb = Make(Times());
	rBomb.OnLODChanged(ABaseEntity::FLAG_HighLOD);
	rBomb.Arm();
	// Medium and back to high both stay above low detail, so the hum neither stops nor restarts.
	// The drop to low gives the single "hum off".
	rBomb.OnLODChanged(ABaseEntity::FLAG_MediumLOD);
	rBomb.OnLODChanged(ABaseEntity::FLAG_HighLOD);
	rBomb.OnLODChanged(ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"hum on 1 37", "hum off 1 37"}));
}

TEST_F(APropGrassBombTest, MissingOrBadSequenceTimesAreLoggedAndClimbALadder)
{
	VarenTest::LogCapture oLog;
	VarenTest::AssertCapture oAsserts;
	struct Case
	{
		std::vector<P> m_vecParams;
		// The five times in the order they run: stop, start, trigger, end, return.
		float m_afExpected[5];
		size_t m_uiErrors;
	} aCases[] = {
		{{}, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 5},
		{Times(0.5f, 1.5f, 2.5f, 3.5f, 4.5f), {0.5f, 1.5f, 2.5f, 3.5f, 4.5f}, 0},
		{{P::Float("Stop Player Time", 2.0f), P::Float("Start Transition Time", -1.0f), P::Float("Trigger Time", 3.5f),
		  P::Float("End Transition Time", std::numeric_limits<float>::quiet_NaN()), P::Float("Return To Game Time", 4.0f)},
		 {2.0f, 3.0f, 3.5f, 4.5f, 5.5f},
		 3},
	};
	TINT iID = 10;
	// A refused time becomes the one before it plus 1, with nothing before the first. In the third
	// case 2.0 stands, -1.0 gives 3.0, 3.5 stands, NaN gives 4.5, and 4.0 is not after 4.5 and
	// gives 5.5: three errors. With no times at all the result is 1 to 5 and five errors.
	for (const Case& rCase : aCases) {
		oLog.Clear();
		// The id is raised here, before the checks, so a failure in the first case is printed as
		// case 11.
		const Bomb& rBomb = Make(rCase.m_vecParams, iID++);
		const float afTimes[5] = {rBomb.GetStopPlayerTime(), rBomb.GetStartTransitionTime(), rBomb.GetTriggerTime(),
		                          rBomb.GetEndTransitionTime(), rBomb.GetReturnToGameTime()};
		for (TINT i = 0; i < 5; i++) EXPECT_FLOAT_EQ(afTimes[i], rCase.m_afExpected[i]) << "case " << iID << " time " << i;
		size_t uiTimeErrors = 0;
		// Adds 1 for each error line with a quoted parameter name ending in Time, so other errors
		// don't disturb the count.
		for (const std::string& rLine : oLog.Errors()) uiTimeErrors += rLine.find(" Time\"") != std::string::npos;
		EXPECT_EQ(uiTimeErrors, rCase.m_uiErrors) << "case " << iID;
	}
	// The ordering checks of the third case: a return time not after the end time.
	EXPECT_TRUE(oAsserts.Saw("m_fReturnToGameTime > m_fEndTransitionTime"));
}

} // namespace
