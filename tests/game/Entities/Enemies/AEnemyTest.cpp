// The enemy base entity: messages and hit points, the removal timer, falls and liquids, the kill
// score, and the enemy record read through its bounds-checked view.

#include <gtest/gtest.h>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Render/Decal/ADecalManager.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

using namespace EnemyTest;
using Varen::TVector4;

namespace {

// The entity's detail level, as the factory's pass would set it.
void SetLOD(AEnemy* a_pEnemy, TUINT32 a_uiLOD)
{
	// Clears the level bits before setting the new one, so two levels are never set together; the
	// other flags, such as the dead flag, keep their values.
	a_pEnemy->SetFlags((a_pEnemy->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | a_uiLOD);
}

// Sends one message to a new enemy in a new level for each row and reads three results: hit
// points, the dead flag, and whether the job log gained an entry. The log shows whether the
// message got as far as the behaviour.
TEST(AEnemy, MessagesDamageAndKill)
{
	struct Case
	{
		const char* m_szName;
		TINT32 m_iMessage;
		TINT32 m_iDamage;
		TINT m_iMultiplier;
		TBOOL m_bInvulnerable;
		TBOOL m_bDeadBefore;
		TINT m_iHitPointsAfter;
		TBOOL m_bDeadAfter;
		TBOOL m_bBehaviourHears;
	};
	// Rows start from 10 hit points. Damage 3 with multiplier 2 leaves 10 - 6 = 4. Damage 65537 is
	// 0x10001, whose low 16 bits are 1, so 9 are left. Message 6 takes nothing off but still
	// reaches the behaviour, and message 16 kills even an invulnerable enemy.
	const Case aCases[] = {
		{"player hit: no damage", 6, 3, 1, TFALSE, TFALSE, 10, TFALSE, TTRUE},
		{"hit times the multiplier", 12, 3, 2, TFALSE, TFALSE, 4, TFALSE, TTRUE},
		{"damage kept to 16 bits", 12, 65537, 1, TFALSE, TFALSE, 9, TFALSE, TTRUE},
		{"invulnerable drops the hit", 12, 3, 1, TTRUE, TFALSE, 10, TFALSE, TFALSE},
		{"invulnerable drops the player hit", 6, 3, 1, TTRUE, TFALSE, 10, TFALSE, TFALSE},
		{"instant death", 16, 0, 1, TFALSE, TFALSE, 0, TTRUE, TTRUE},
		{"instant death of the invulnerable", 16, 0, 1, TTRUE, TFALSE, 0, TTRUE, TTRUE},
		{"the dead ignore everything", 12, 3, 1, TFALSE, TTRUE, 10, TTRUE, TFALSE},
		{"other messages pass on", 1, 0, 1, TFALSE, TFALSE, 10, TFALSE, TTRUE},
	};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{0, 1}});
		ARecordingEntity oOwner;
		AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
		ATestEnemy* pTest = EnemyLevel::Test(pEnemy);
		// The maximum has to be in place before Activate, which starts the enemy with that many
		// hit points; the expected values count down from this 10.
		pTest->m_iMaxHitPoints = 10;
		pTest->m_bInvulnerable = rCase.m_bInvulnerable;
		pEnemy->Activate(TTRUE, TFALSE);
		// An owner keeps a dying enemy active, so its state can be read afterwards.
		pEnemy->SetPoolOwner(&oOwner);
		// The flag is set directly instead of by a killing message, so the hit points stay at 10
		// and a hit that got through would show as 7.
		if (rCase.m_bDeadBefore) pEnemy->SetFlags(pEnemy->GetFlags() | ABaseEntity::FLAG_Dead);
		// The multiplier is a global console variable. It goes back to 1 straight after the
		// message, or later rows and tests would take multiplied damage.
		g_oEnemyTakeDamageMultiplier.SetInt(rCase.m_iMultiplier);
		AAttackMessage oAttack;
		// The attack stands at z = -3 and its direction is passed as zero, so the direction read
		// further down must have been filled in while the enemy handled the message.
		oAttack.Init(3, TVector4(0.0f, 0.0f, -3.0f, 1.0f), rCase.m_iDamage, 0, TVector4(0.0f, 0.0f, 0.0f, 0.0f), TFALSE);
		// Messages 16 and 1 carry no attack. For the others the packet holds the address of the
		// local attack record, which therefore has to outlive the OnMessage call.
		AEntityIOPacket oPacket(rCase.m_iMessage, rCase.m_iMessage == 16 || rCase.m_iMessage == 1 ? 0 : TINTPTR(&oAttack));
		// Emptied right before the message, so that entries left by spawning and activation do not
		// count as the behaviour hearing it.
		JobLog().clear();
		pEnemy->OnMessage(TNULL, &oPacket);
		g_oEnemyTakeDamageMultiplier.SetInt(1);
		EXPECT_EQ(pEnemy->GetHitPoints(), rCase.m_iHitPointsAfter) << rCase.m_szName;
		EXPECT_EQ(pEnemy->IsDead(), rCase.m_bDeadAfter) << rCase.m_szName;
		EXPECT_EQ(!JobLog().empty(), rCase.m_bBehaviourHears) << rCase.m_szName;
		// The direction is checked just for hits that were taken. From z = -3 towards the enemy is
		// +z, so the result is z = 1 with no vertical part.
		if ((rCase.m_iMessage == 6 || rCase.m_iMessage == 12) && !rCase.m_bInvulnerable && !rCase.m_bDeadBefore) {
			EXPECT_FLOAT_EQ(oAttack.m_vDirection.z, 1.0f) << rCase.m_szName << ": away from the attack, level";
			EXPECT_FLOAT_EQ(oAttack.m_vDirection.y, 0.0f) << rCase.m_szName;
		}
	}
}

// Kills by damage instead of by the instant death message, and the two paths differ. Here the pool
// owner hears nothing, while ADeathReportsToThePoolOwnerAndTheChallenge expects MESSAGE_Finished
// at the owner.
TEST(AEnemy, AKillingHitTakesTheLeechBotsPath)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	ARecordingEntity oOwner;
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton, &oOwner);
	AAttackMessage oAttack;
	oAttack.Init(3, TVector4(0.0f, 0.0f, -3.0f, 1.0f), 5, 0, TVector4(0.0f, 0.0f, 1.0f, 0.0f), TFALSE);
	AEntityIOPacket oPacket(12, TINTPTR(&oAttack));
	// The capture must exist before the message is sent, because the assertion it looks for is
	// raised inside OnMessage.
	AssertCapture oAsserts;
	pEnemy->OnMessage(TNULL, &oPacket);
	EXPECT_TRUE(pEnemy->IsDead());
	EXPECT_TRUE(oAsserts.Saw("ALeechBot2")) << "only leech bots die with an attack record";
	EXPECT_TRUE(MessagesTo(&oOwner).empty()) << "such a death does not return the enemy";
	EXPECT_EQ(pEnemy->GetGroupFlags(), 4);
}

// Damage is still subtracted when the maximum is 0, with no clamp at zero: 0 - 5 = -5. A negative
// count alone must not mark the enemy dead.
TEST(AEnemy, NoMaximumHitPointsNoDeathByDamage)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	EnemyLevel::Test(pEnemy)->m_iMaxHitPoints = 0;
	// Activated again after the change, so the hit points start from the new maximum of 0 and not
	// from the value the spawn gave them.
	pEnemy->Activate(TTRUE, TFALSE);
	pEnemy->ApplyDamage(5);
	EXPECT_EQ(pEnemy->GetHitPoints(), -5);
	EXPECT_FALSE(pEnemy->IsDead());
}

TEST(AEnemy, TheRemovalTimerAddsUpOverSpellsOutOfSight)
{
	LevelData oData;
	// The delay belongs to the manager's data and is set before the level is built from that data.
	oData.m_oManager.m_fRemovalDelay = 3.0f;
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	struct Spell
	{
		TUINT32 m_uiLOD;
		TFLOAT m_fSeconds;
		TBOOL m_bRequested;
		TFLOAT m_fTimer;
	};
	// The rows run in order on one enemy. Two seconds at medium detail bring the timer to 2, high
	// detail holds it there, and one second at low detail reaches 3: removal is requested and the
	// timer returns to 0. More time at low detail keeps the request with the timer at 0, and high
	// detail withdraws it.
	const Spell aSpells[] = {
		{ABaseEntity::FLAG_MediumLOD, 2.0f, TFALSE, 2.0f},
		{ABaseEntity::FLAG_HighLOD, 1.0f, TFALSE, 2.0f},
		{ABaseEntity::FLAG_LowLOD, 1.0f, TTRUE, 0.0f},
		{ABaseEntity::FLAG_LowLOD, 1.0f, TTRUE, 0.0f},
		{ABaseEntity::FLAG_HighLOD, 0.5f, TFALSE, 0.0f},
	};
	for (const Spell& rSpell : aSpells) {
		SetLOD(pEnemy, rSpell.m_uiLOD);
		// Quarter steps make the time add up over several calls. In the third row, 2 + 4 * 0.25
		// gives exactly 3.0 on the last step, so reaching the delay is enough; it need not be
		// passed.
		for (TINT i = 0; i < 4; i++) pEnemy->UpdateRemovalTimer(rSpell.m_fSeconds / 4.0f);
		EXPECT_EQ((pEnemy->GetEnemyFlags() & AEnemy::ENEMYFLAG_RemovalRequested) != 0, rSpell.m_bRequested)
		    << "after " << rSpell.m_fSeconds << " s at detail 0x" << std::hex << rSpell.m_uiLOD;
		EXPECT_FLOAT_EQ(pEnemy->GetRemovalTimer(), rSpell.m_fTimer);
	}
}

// Brackets both limits of the fall check. The speed limit lies between 2.4 and 2.6 and the time
// limit between 0.30 s and 0.36 s, and the fall schedule starts just in the row that is past both.
TEST(AEnemy, AFallNeedsSpeedForLongerThanTheLimit)
{
	struct Case
	{
		TFLOAT m_fSpeed;
		TINT m_iSteps;
		TBOOL m_bFalls;
	};
	// Steps of 0.06 s: 5 make 0.30 s, 6 make 0.36 s.
	const Case aCases[] = {{2.4f, 5, TFALSE}, {2.4f, 6, TFALSE}, {2.6f, 5, TFALSE}, {2.6f, 6, TTRUE}};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{0, 1}});
		AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
		AGndMotorComponent* pMotor = pEnemy->GetMotorComponent();
		pMotor->SetGround(AGndMotorComponent::GROUND_None, 5.0f);
		pMotor->SetVelocity(TVector4(0.0f, rCase.m_fSpeed, 0.0f, 0.0f));
		for (TINT i = 0; i < rCase.m_iSteps; i++) pEnemy->CheckFall(0.06f);
		const std::vector<TINT>& rSchedules = EnemyLevel::Test(pEnemy)->Schedule()->m_vecSchedules;
		// The emptiness test comes first because back() on an empty vector is undefined. The last
		// schedule is the one compared, so earlier schedules do not matter.
		EXPECT_EQ(!rSchedules.empty() && rSchedules.back() == AEnemy::SCHEDULE_Fall, rCase.m_bFalls)
		    << rCase.m_fSpeed << " for " << rCase.m_iSteps << " steps";
	}
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	AGndMotorComponent* pMotor = pEnemy->GetMotorComponent();
	pMotor->SetVelocity(TVector4(0.0f, 3.0f, 0.0f, 0.0f));
	pMotor->SetGround(AGndMotorComponent::GROUND_None, 5.0f);
	pEnemy->CheckFall(0.3f);
	pMotor->SetGround(AGndMotorComponent::GROUND_Entity, 0.0f);
	// The speed is still 3, above the limit, so the ground contact alone must clear the 0.3 s
	// gathered by the call before.
	pEnemy->CheckFall(0.3f);
	EXPECT_EQ(pEnemy->GetFallTimer(), 0.0f) << "ground resets the timer";
}

TEST(AEnemy, KillScoreOnlyForALonePlayersHero)
{
	struct Case
	{
		TINT m_iPlayers;
		TBOOL m_bHeroKills;
		TINT m_iKillScore;
		TINT m_iComboBefore;
		const char* m_szCombo;
	};
	// A combo score needs three things at once: a single player, a hero as the sender of the
	// killing message, and a kill score other than -1. With combo state 0 the kill starts a combo;
	// with state 2 it increments the running one.
	const Case aCases[] = {
		{1, TTRUE, 150, 0, "StartCombo 0 2"},
		{1, TTRUE, 150, 2, "IncrementCombo 0"},
		{2, TTRUE, 150, 0, ""},
		{1, TFALSE, 150, 0, ""},
		{1, TTRUE, -1, 0, ""},
	};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{0, 1}});
		AHeroDouble aHeroes[2];
		for (TINT i = 0; i < rCase.m_iPlayers; i++) oLevel.m_oNeighbours.AddHero(&aHeroes[i]);
		oLevel.m_oNeighbours.m_aiComboState[0] = rCase.m_iComboBefore;
		ARecordingEntity oBystander;
		// The height matters for the score's place. Y grows downwards, so the score expected at y
		// = 2 floats two units above this enemy at y = 4.
		AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton, TNULL, TVector4(1.0f, 4.0f, 2.0f, 1.0f));
		EnemyLevel::Test(pEnemy)->m_iKillScore = rCase.m_iKillScore;
		AEntityIOPacket oPacket(AEnemy::MESSAGE_InstantDeath, 0);
		// The two senders are of unrelated pointer types, so one arm is cast to the base entity to
		// give the conditional expression a common type.
		pEnemy->OnMessage(rCase.m_bHeroKills ? static_cast<ABaseEntity*>(&aHeroes[0]) : &oBystander, &oPacket);
		std::vector<std::string> vecExpected;
		if (rCase.m_szCombo[0] != '\0') {
			vecExpected.push_back(rCase.m_szCombo);
			vecExpected.push_back("AddComboScore 0 150 at 1 2 2");
		}
		// The calls are gathered by kind, start or increment first and the score last, to match
		// the expected list. The order between kinds in the real call log is therefore not
		// checked.
		std::vector<std::string> vecCombo = oLevel.m_oNeighbours.CallsStartingWith("StartCombo");
		for (const std::string& rCall : oLevel.m_oNeighbours.CallsStartingWith("IncrementCombo")) vecCombo.push_back(rCall);
		for (const std::string& rCall : oLevel.m_oNeighbours.CallsStartingWith("AddComboScore")) vecCombo.push_back(rCall);
		EXPECT_EQ(vecCombo, vecExpected) << rCase.m_iPlayers << " players, score " << rCase.m_iKillScore;
		EXPECT_FALSE(pEnemy->IsActive()) << "without a pool owner the manager takes it back";
		// A second fatal message finds the enemy dead: no second score.
		const size_t uiCalls = oLevel.m_oNeighbours.m_vecCalls.size();
		// The sender is now the hero in all rows, including the one where the bystander killed, so
		// a hero's late message must not earn a score for a kill made by someone else.
		pEnemy->OnMessage(&aHeroes[0], &oPacket);
		EXPECT_EQ(oLevel.m_oNeighbours.m_vecCalls.size(), uiCalls);
	}
}

TEST(AEnemy, ADeathReportsToThePoolOwnerAndTheChallenge)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	ARecordingEntity oOwner;
	// The ID given to the owner is the one expected in the OnEnemyDestroyed call, which shows that
	// a death is counted under its pool owner and not under the pooled enemy.
	oOwner.SetID(77);
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton, &oOwner);
	AEntityIOPacket oPacket(AEnemy::MESSAGE_InstantDeath, 0);
	pEnemy->OnMessage(TNULL, &oPacket);
	EXPECT_EQ(MessagesTo(&oOwner), std::vector<TINT32>{AEnemy::MESSAGE_Finished});
	EXPECT_TRUE(pEnemy->IsActive()) << "the owner decides what happens";
	EXPECT_EQ(oLevel.m_oNeighbours.CallsStartingWith("OnEnemyDestroyed"), std::vector<std::string>{"OnEnemyDestroyed 77"});
}

// A liquid of layer 32 whose top lies at y = 1, in a real physics world.
class EnemyLiquidTest : public ::testing::Test
{
protected:
	// Y grows downwards, so a box centred at y = 3 that reaches 2 units up and down has its top at
	// 3 - 2 = 1. The fixture is built anew for each test, so every one has its own world and
	// liquid.
	EnemyLiquidTest() { m_oWorld.EntityBox(&m_oLiquidOwner, TVector4(0.0f, 3.0f, 0.0f, 1.0f), TVector4(6.0f, 2.0f, 6.0f, 0.0f), AEnemy::LAYER_Liquid); }

	// An enemy falling at 10 units a second, its position at a_fY.
	AEnemy* Falling(EnemyLevel& a_rLevel, TFLOAT a_fY, ABaseEntity* a_pOwner = TNULL)
	{
		a_rLevel.CreatePools({{0, 1}});
		AEnemy* pEnemy = a_rLevel.Spawn(ENEMYTYPE_Baton, a_pOwner, TVector4(0.0f, a_fY, 0.0f, 1.0f));
		// Starting the task puts the enemy in the fall state and gives it its liquid ray cast
		// helper, which the tests then read. The ground and the speed are set afterwards, so they
		// hold when UpdateTaskFall runs.
		pEnemy->StartTaskFall();
		AGndMotorComponent* pMotor = pEnemy->GetMotorComponent();
		pMotor->SetGround(AGndMotorComponent::GROUND_None, 5.0f);
		pMotor->SetVelocity(TVector4(0.0f, 10.0f, 0.0f, 0.0f));
		return pEnemy;
	}

	AITest::PhysicsWorld m_oWorld;
	ACollisionOwner m_oLiquidOwner;
};

TEST_F(EnemyLiquidTest, AFallIntoLiquidKillsSplashesAndReturnsTheEnemy)
{
	EnemyLevel oLevel;
	ARecordingEntity oOwner;
	// At 10 units a second a step of 0.25 s covers 2.5 units. A step that ends at y = 1.5 began at
	// y = -1.0 and so crossed the liquid's top at y = 1.
	AEnemy* pEnemy = Falling(oLevel, 1.5f, &oOwner);
	ASSERT_EQ(pEnemy->GetState(), AEnemy::COMMONSTATE_Fall);
	ASSERT_NE(pEnemy->GetLiquidRayCastHelper(), nullptr);
	EXPECT_FALSE(pEnemy->UpdateTaskFall(0.25f)) << "the fall task goes on";
	EXPECT_TRUE(pEnemy->IsDead());
	EXPECT_EQ(MessagesTo(&oOwner), std::vector<TINT32>{AEnemy::MESSAGE_Finished});
	EXPECT_EQ(oLevel.m_oNeighbours.CallsStartingWith("PlayEffect"), std::vector<std::string>{"PlayEffect Plom_WaterSplash_med"});
}

TEST_F(EnemyLiquidTest, AStepThatMissesTheLiquidDoesNothingAndASplashNeedsAFreeInstance)
{
	{
		// The inner block destroys the first level before the second one is built. The step ending
		// at y = -6 began at -8.5, well above the top at y = 1.
		EnemyLevel oLevel;
		AEnemy* pEnemy = Falling(oLevel, -6.0f);
		pEnemy->UpdateTaskFall(0.25f);
		EXPECT_FALSE(pEnemy->IsDead()) << "the last step stays above the liquid";
		EXPECT_TRUE(pEnemy->IsActive());
	}
	EnemyLevel oLevel;
	// With no effect instance to be had, the splash fails, but the death and the return to the
	// manager must go ahead. The failed request is logged once.
	oLevel.m_oNeighbours.m_bNoFreeInstance = TTRUE;
	AEnemy* pEnemy = Falling(oLevel, 1.5f);
	pEnemy->UpdateTaskFall(0.25f);
	EXPECT_TRUE(pEnemy->IsDead());
	EXPECT_FALSE(pEnemy->IsActive()) << "without an owner the manager takes it back";
	EXPECT_EQ(oLevel.m_oNeighbours.CallsStartingWith("no free effect").size(), 1u);
}

TEST_F(EnemyLiquidTest, LandingEndsTheFallState)
{
	EnemyLevel oLevel;
	AEnemy* pEnemy = Falling(oLevel, -6.0f);
	// Ground is reported before the update, and the enemy is far above the liquid, so landing is
	// the one thing that can end the fall here. The task still returns false, as it goes on into
	// the landing state.
	pEnemy->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_World, 0.1f);
	EXPECT_FALSE(pEnemy->UpdateTaskFall(0.25f));
	EXPECT_EQ(pEnemy->GetState(), AEnemy::COMMONSTATE_Land);
	EXPECT_FALSE(Varen::TPhysicsManager::IsQueryHelperInSimulation(pEnemy->GetLiquidRayCastHelper()))
	    << "leaving the fall takes the liquid helper out of the world";
}

TEST(AEnemy, TheComponentLevelFollowsDetailTargetAndGround)
{
	struct Case
	{
		TUINT32 m_uiLOD;
		TBOOL m_bTarget;
		TINT m_eGround;
		TUINT8 m_uiLevel;
	};
	// High detail gives all components and low detail none, even with a target and no ground.
	// Medium detail depends on the rest: a target, or standing on anything but the world, keeps
	// the AI alone; with neither, nothing runs.
	const Case aCases[] = {
		{ABaseEntity::FLAG_HighLOD, TFALSE, AGndMotorComponent::GROUND_World, AEnemy::COMPONENTLEVEL_All},
		{ABaseEntity::FLAG_MediumLOD, TFALSE, AGndMotorComponent::GROUND_World, AEnemy::COMPONENTLEVEL_None},
		{ABaseEntity::FLAG_MediumLOD, TTRUE, AGndMotorComponent::GROUND_World, AEnemy::COMPONENTLEVEL_AIOnly},
		{ABaseEntity::FLAG_MediumLOD, TFALSE, AGndMotorComponent::GROUND_Entity, AEnemy::COMPONENTLEVEL_AIOnly},
		{ABaseEntity::FLAG_MediumLOD, TFALSE, AGndMotorComponent::GROUND_None, AEnemy::COMPONENTLEVEL_AIOnly},
		{ABaseEntity::FLAG_LowLOD, TTRUE, AGndMotorComponent::GROUND_None, AEnemy::COMPONENTLEVEL_None},
	};
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	// One enemy goes through all rows, so the level left by the row before must not influence the
	// next. The return value is true whenever the new level is below COMPONENTLEVEL_All.
	for (const Case& rCase : aCases) {
		pEnemy->GetMotorComponent()->SetGround(AGndMotorComponent::GROUNDSTATE(rCase.m_eGround), 0.0f);
		EXPECT_EQ(pEnemy->UpdateComponentLevel(rCase.m_uiLOD, rCase.m_bTarget), rCase.m_uiLevel != AEnemy::COMPONENTLEVEL_All);
		EXPECT_EQ(pEnemy->GetComponentLevel(), rCase.m_uiLevel)
		    << "detail 0x" << std::hex << rCase.m_uiLOD << ", target " << rCase.m_bTarget << ", ground " << rCase.m_eGround;
	}
}

TEST(AEnemy, TargetsLeashAndCatchingUp)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	ARecordingEntity oOwner;
	oOwner.SetPosition(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton, &oOwner, TVector4(10.0f, 6.0f, 0.0f, 1.0f));

	AHeroDouble oHero;
	oLevel.m_oNeighbours.AddHero(&oHero);
	struct Hero
	{
		TINT m_iState;
		TUINT32 m_uiFlags;
		TFLOAT m_fUntouchable;
		TBOOL m_bIgnored;
	};
	// The first row is a hero that may be targeted. States 11 and 8, flag 0x80000 and an
	// untouchable time of 0.5 each suffice to have the hero ignored. Times of -1 and 0 do not
	// count as untouchable, and neither does flag 0x200000.
	const Hero aHeroes[] = {{0, 0, -1.0f, TFALSE}, {11, 0, -1.0f, TTRUE}, {8, 0, -1.0f, TTRUE},
	                        {0, 0x80000, -1.0f, TTRUE}, {0, 0, 0.5f, TTRUE}, {0, 0x200000, 0.0f, TFALSE}};
	for (const Hero& rHero : aHeroes) {
		oHero.m_iState = rHero.m_iState;
		oHero.m_uiFlags = rHero.m_uiFlags;
		oHero.m_fUntouchableTime = rHero.m_fUntouchable;
		EXPECT_EQ(pEnemy->IgnoresTarget(&oHero), rHero.m_bIgnored)
		    << "state " << rHero.m_iState << ", flags 0x" << std::hex << rHero.m_uiFlags << ", untouchable " << rHero.m_fUntouchable;
	}
	// The hero still has the values of the last row, which is one that is not ignored; this check
	// depends on that order.
	EXPECT_TRUE(pEnemy->CanTarget(&oHero));
	EXPECT_FALSE(pEnemy->CanTarget(pEnemy)) << "nothing of the enemy side";

	// Leash radius 10 around the spawn position, horizontally.
	EXPECT_TRUE(pEnemy->IsWithinLeash(TVector4(10.0f, -50.0f, 10.0f, 1.0f), TFALSE));
	// The leash ignores height, so the point 56 units higher passed, and a distance of exactly 10
	// was still inside. Here 10.1 is outside. With the last argument true the radius is 0.8 * 10 =
	// 8, which puts 8.5 outside.
	EXPECT_FALSE(pEnemy->IsWithinLeash(TVector4(10.0f, 6.0f, 10.1f, 1.0f), TFALSE));
	EXPECT_FALSE(pEnemy->IsWithinLeash(TVector4(10.0f, 6.0f, 8.5f, 1.0f), TTRUE)) << "0.8 of the radius";

	// Catching up: lifted to half a unit above the owner until within the squared distance 300.
	SetLOD(pEnemy, ABaseEntity::FLAG_HighLOD);
	// The motor is off so that the height read after the update comes from catching up and not
	// from ground movement.
	pEnemy->GetMotorComponent()->SetEnabled(TFALSE);
	pEnemy->StartCatchUp();
	pEnemy->OnUpdate(0.1f);
	// Y grows downwards, so half a unit above the owner at y = 0 is -0.5. The squared distance is
	// then 10 * 10 + 0.5 * 0.5 = 100.25, which ends the catching up.
	EXPECT_FLOAT_EQ(pEnemy->GetPosition().y, -0.5f);
	EXPECT_EQ(pEnemy->GetEnemyFlags() & AEnemy::ENEMYFLAG_CatchingUp, 0) << "100.25 is within 300";
	EXPECT_EQ(pEnemy->GetMotorComponent()->GetFlags() & 0x200u, 0u) << "ground probing back on";
	// Here the squared distance is 900 + 64 = 964, beyond 300, so the flag stays set. The enemy is
	// already higher than -0.5 and must not be pulled down to it.
	pEnemy->SetPosition(TVector4(30.0f, -8.0f, 0.0f, 1.0f));
	pEnemy->StartCatchUp();
	pEnemy->OnUpdate(0.1f);
	EXPECT_FLOAT_EQ(pEnemy->GetPosition().y, -8.0f) << "already above the owner";
	EXPECT_NE(pEnemy->GetEnemyFlags() & AEnemy::ENEMYFLAG_CatchingUp, 0) << "still far";
}

TEST(AEnemy, WalkingAndRunningSetTheMotorsTopSpeed)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	AGndMotorComponent* pMotor = pEnemy->GetMotorComponent();
	pEnemy->SetState(AEnemy::COMMONSTATE_Walk);
	EXPECT_EQ(pMotor->GetMaxSpeed(), 2.0f);
	pEnemy->SetState(AEnemy::COMMONSTATE_Idle);
	EXPECT_EQ(pMotor->GetMaxSpeed(), 5.0f) << "leaving the walk restores the run speed";
	pEnemy->StartTaskMove();
	EXPECT_EQ(pEnemy->GetState(), AEnemy::COMMONSTATE_Walk) << "no target: walking";
	AHeroDouble oHero;
	// The hero is registered with the manager and then made the behaviour's target. From here on
	// the same task calls choose differently: moving means Run instead of Walk, and idling means
	// Ready.
	oLevel.Manager().AddTarget(&oHero);
	pEnemy->GetBehaviour()->SetTarget(&oHero);
	pEnemy->StartTaskMove();
	EXPECT_EQ(pEnemy->GetState(), AEnemy::COMMONSTATE_Run);
	pEnemy->StartTaskIdle();
	EXPECT_EQ(pEnemy->GetState(), AEnemy::COMMONSTATE_Ready) << "idle with a target";
}

TEST(AEnemy, TheSplatUnderADyingSoldierTurnsAndPicksItsKindAtRandom)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton, TNULL, TVector4(2.0f, 3.0f, 4.0f, 1.0f));
	ADecalManager oDecals;
	// Two draws are queued for two splats, so one draw serves both the turn and the kind. As a
	// share of a full turn, 0.5 gives PI and 0.75 gives 1.5 PI; the same values choose cell 4 and
	// cell 2.
	oLevel.m_oNeighbours.m_dqRandom = {0.5f, 0.75f};
	pEnemy->SplatDecal();
	// Read between the two splats, because the manager's rotation is a single value that the next
	// splat changes, while the requests can be read back by index.
	EXPECT_FLOAT_EQ(oDecals.GetRotation(), Varen::TMath::PI);
	pEnemy->SplatDecal();
	EXPECT_FLOAT_EQ(oDecals.GetRotation(), 1.5f * Varen::TMath::PI);
	ASSERT_EQ(oDecals.GetNumRequests(), 2);
	EXPECT_EQ(oDecals.GetRequestAtlasCell(0), 4) << "a draw of 0.5 or less";
	EXPECT_EQ(oDecals.GetRequestAtlasCell(1), 2);
	// The enemy stands at y = 3 and y grows downwards, so a tenth above it is 2.9.
	EXPECT_FLOAT_EQ(oDecals.GetRequestPosition(0).y, 2.9f) << "a tenth above the enemy";
	EXPECT_EQ(oDecals.GetRequestSize(0), 5.0f);
	EXPECT_EQ(oDecals.GetRequestColour(0), 0xFF000000u);
}

} // namespace
