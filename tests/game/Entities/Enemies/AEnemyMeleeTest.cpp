// The melee soldiers: the strike, the hero's slam paid in paint, the killing messages, the elite's
// colour and priorities, and the pen's spray.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Math/TMatrix44.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "game/Entities/ASooty_Baton_Elite/ASooty_Baton_Elite.h"
#include "game/Entities/ASooty_Pen/ASooty_Pen.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tools/formats/RecordImage.h"

using VarenFormats::FloatWord;

using namespace EnemyTest;
using Varen::TMatrix44;
using Varen::TVector4;

namespace {

// A strike as the soldier asked for it.
struct MeleeStrike
{
	// The fields follow the argument order of AttackInRadius, because the override fills them by
	// position in a braced list. Its fourth argument is unnamed there and is not kept, so a test
	// cannot check it. Reordering the fields would silently swap values of the same type.
	TFLOAT m_fAngle;
	TFLOAT m_fMinDot;
	TFLOAT m_fRadius;
	TINT m_iMessage;
	TINT m_eAttackType;
	TINT m_iParam1;
	TINT m_iParam2;
	TFLOAT m_fForwardOffset;
};

// One list serves all the soldier classes and lives as long as the process, so strikes would carry
// over from test to test. The fixture's constructor empties it, and a test that wants a fresh
// count part way clears it itself.
std::vector<MeleeStrike>& MeleeStrikes()
{
	static std::vector<MeleeStrike> s_vecMeleeStrikes;
	return s_vecMeleeStrikes;
}

} // namespace

// Soldiers whose behaviour and schedule record, whose strikes are recorded (the hero search
// belongs to the character), and whose state clock and task step the tests drive.
#define MELEE_TEST_KIND(CLASS, BASE)                                                                          \
	class CLASS : public BASE                                                                                 \
	{                                                                                                         \
		TDECLARE_CLASS(CLASS, BASE)                                                                           \
                                                                                                              \
	public:                                                                                                   \
		AAIBehaviour* CreateBehaviour() override                                                              \
		{                                                                                                     \
			m_pBehaviour = new RecordingBehaviour(this);                                                      \
			return m_pBehaviour;                                                                              \
		}                                                                                                     \
		AAISchedule* CreateSchedule() override                                                                \
		{                                                                                                     \
			m_pSchedule = new RecordingSchedule(this);                                                        \
			return m_pSchedule;                                                                               \
		}                                                                                                     \
		TINT AttackInRadius(TFLOAT a_fAngle, TFLOAT a_fMinDot, TFLOAT a_fRadius, TINT, TINT a_iMessage,       \
		                    TINT a_eType, TINT a_iParam1, TINT a_iParam2, TFLOAT a_fForward) override         \
		{                                                                                                     \
			MeleeStrikes().push_back({a_fAngle, a_fMinDot, a_fRadius, a_iMessage, a_eType, a_iParam1, a_iParam2, a_fForward}); \
			return 0;                                                                                         \
		}                                                                                                     \
		/* One frame of the task: the state clock, then the task step. True when it finished. */            \
		TBOOL Step(TFLOAT a_fDeltaTime)                                                                       \
		{                                                                                                     \
			m_fStateTime += a_fDeltaTime;                                                                     \
			const TBOOL bDone = UpdateCurrentTask(a_fDeltaTime);                                              \
			if (bDone) m_iTask = TASK_NONE;                                                                   \
			return bDone;                                                                                     \
		}                                                                                                     \
		RecordingSchedule* Schedule() { return static_cast<RecordingSchedule*>(m_pSchedule); }              \
		AMELEE_TEST_KIND_EXTRA                                                                                \
	};

#define AMELEE_TEST_KIND_EXTRA
// The extra-members macro is expanded here, where a kind is made, not where MELEE_TEST_KIND was
// defined. It is empty for the baton and the elite, and is redefined before the pen so that the
// pen alone gets the nozzle members. Moving a kind across the redefinition changes its class.
MELEE_TEST_KIND(ATestBaton, ASooty_Baton)
MELEE_TEST_KIND(ATestElite, ASooty_Baton_Elite)
#undef AMELEE_TEST_KIND_EXTRA
#define AMELEE_TEST_KIND_EXTRA                                                                                \
	TBOOL GetNozzleMatrix(TMatrix44& a_rOut) override                                                         \
	{                                                                                                         \
		a_rOut = m_oNozzle;                                                                                   \
		return m_bNozzle;                                                                                     \
	}                                                                                                         \
	TMatrix44 m_oNozzle = TMatrix44::IDENTITY;                                                                \
	TBOOL m_bNozzle = TTRUE;
MELEE_TEST_KIND(ATestPen, ASooty_Pen)
#undef AMELEE_TEST_KIND_EXTRA

TDEFINE_CLASS(ATestBaton, ASooty_Baton);
// The names registered here are the ones MeleeData puts in m_strClass, so a renamed test class has
// to be renamed there too.
TDEFINE_CLASS(ATestElite, ASooty_Baton_Elite);
TDEFINE_CLASS(ATestPen, ASooty_Pen);

namespace {

// A hero with a Z-jump state and a body that may be out of the physics world.
class AMeleeHero : public AHeroDouble
{
public:
	// Starts in the attack slam, the state a slam is expected to come from. With another value the
	// soldier reports an assertion, which one test provokes by setting 8.
	TINT m_iZJumpState = AEnemyNeighbours::ZJUMPSTATE_AttackSlam;
	// When false, IsHeroBodyInWorld says so and the pen's spray passes over the hero even if it
	// stands in the middle of the cone.
	TBOOL m_bInWorld = TTRUE;
};

// The neighbours with the soldiers' calls: heroes are AMeleeHero, sounds, loops and overlays are
// recorded, scoring integer n is 1000 + n.
class MeleeNeighbours : public FakeEnemyNeighbours
{
public:
	// The cast is unchecked, so each hero handed to these neighbours must really be an AMeleeHero.
	// A plain AHeroDouble would be read beyond its own members.
	static AMeleeHero* Hero(ABaseEntity* a_pEntity) { return static_cast<AMeleeHero*>(a_pEntity); }

	// Ink wins over the colour it is mixed with: 0x14 comes back as COLOUR_Ink with the 4 dropped.
	// An elite of type 4 therefore does not see its own colour in an inked hero, which the slam
	// table relies on.
	TINT GetHeroColour(ABaseEntity* a_pHero) override
	{
		const TINT iColour = Hero(a_pHero)->m_iColour;
		return (iColour & COLOUR_Ink) != 0 ? COLOUR_Ink : iColour;
	}
	TINT GetHeroZJumpState(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iZJumpState; }
	TBOOL IsHeroBodyInWorld(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_bInWorld; }
	// The paint really leaves the hero double, so a test can read the price of a slam from
	// m_uiPoints afterwards.
	TUINT32 SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm) override
	{
		return Hero(a_pHero)->SpendPaint(a_uiPoints, a_bHarm);
	}
	void PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const TVector4&, const TCHAR*) override
	{
		Record("sound " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	// Loops are recorded under "loop on" and "loop off", apart from the "sound" prefix of one-shot
	// sounds. A search for "sound" thus finds no loops, while a search for "loop" finds both
	// starts and stops.
	void AddEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		Record("loop on " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	void RemoveEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		Record("loop off " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	// The index can be read back from the recorded score: 1035 means scoring integer 35 was asked
	// for, and 1037 means 37.
	TINT GetScoringInt(TINT a_iIndex) override { return 1000 + a_iIndex; }
	void PlayOverlay(ABaseEntity*, const TCHAR* a_szName, TFLOAT, TFLOAT, TFLOAT) override
	{
		Record(std::string("overlay ") + a_szName);
	}
	// The weight goes into a field and not into the call list, so setting it does not disturb
	// tests that compare the whole list.
	void SetOverlayWeight(ABaseEntity*, TFLOAT a_fWeight) override { m_fOverlayWeight = a_fWeight; }
	void StopOverlay(ABaseEntity*, TFLOAT) override { Record("overlay off"); }

	// Starts below the 0 to 1 range the tests expect, so an expected weight of 0 cannot pass
	// merely because no weight was ever set.
	TFLOAT m_fOverlayWeight = -1.0f;
};

// Reaches the soldiers as m_fApproachDistanceMax; the strike test expects the same number back as
// the radius of the attack.
constexpr float STRIKE_RADIUS = 2.5f;
constexpr float STRIKE_CONE = 0.5f;
constexpr float LUNGE_SPEED = 6.0f;
// The reach grows to this length over half a second, that is by 8 per second: 1 after 0.125 s, 2
// after 0.25 s and 4 from 0.5 s on.
constexpr float SPRAY_LENGTH = 4.0f;
// Longer than the half second the reach needs to grow, so the spray also has frames at full length
// before it ends.
constexpr float SPRAY_DURATION = 1.0f;
constexpr float SPRAY_CONE = 0.3f;
// Every kind state (10 to 17) lasts this long.
constexpr float STATE_DURATION = 0.5f;

// All enemy types get the same numbers, apart from the class name and the lunge speed, so a
// difference between kinds seen in a test comes from their code unless it concerns those two.
LevelData MeleeData()
{
	LevelData oData;
	const char* aszClasses[ENEMYTYPE_COUNT] = {"ATestBaton", "ATestPen", "ATestEnemy", "ATestElite"};
	for (TINT i = 0; i < ENEMYTYPE_COUNT; i++) {
		VarenFormats::EnemyData& rType = oData.m_aTypes[i];
		rType.m_strClass = aszClasses[i];
		rType.m_fApproachDistanceMax = STRIKE_RADIUS;
		rType.m_fPathTimeLimit = 5.0f;
		// Each pair is a key and a raw 32-bit word; floats go through FloatWord so that their bits
		// are stored and not a converted integer. The 1 and 2 are the values the strike test
		// expects as m_iParam1 and m_iParam2. The pen's lunge speed is 0, which is how it strikes
		// standing still.
		rType.m_vecExtraWords = {{220, 1},
		                         {224, 2},
		                         {228, FloatWord(STRIKE_CONE)},
		                         {232, FloatWord(i == ENEMYTYPE_Pen ? 0.0f : LUNGE_SPEED)},
		                         {236, FloatWord(0.25f)},
		                         {240, FloatWord(SPRAY_DURATION)},
		                         {244, FloatWord(SPRAY_LENGTH)},
		                         {248, FloatWord(SPRAY_CONE)},
		                         {252, 0}};
	}
	return oData;
}

// State data for the soldier types: states 0 to 17, the kinds' lasting STATE_DURATION.
VarenFormats::RecordImage MeleeSoldierStates()
{
	VarenFormats::RecordImage oImage;
	// Taken before anything is appended, so it marks where the first state begins; the header's
	// pointer needs that position.
	const uint32_t uiStates = oImage.Size();
	for (TINT iState = 0; iState < 18; iState++) {
		// Every state takes five entries: duration, a null pointer, a word, a float and a word.
		// States 0 to 9 get a duration of 0, and 10 to 17 get half a second.
		oImage.AppendFloat(iState >= 10 ? STATE_DURATION : 0.0f);
		oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
		oImage.AppendWord(0);
		oImage.AppendFloat(0.0f);
		oImage.AppendWord(0);
	}
	const uint32_t uiHeader = oImage.AppendPointer(uiStates);
	// The count must match the loop above, which wrote 18 states.
	oImage.AppendWord(18);
	// All three symbols point at the same header, so the kinds share one table. They carry the
	// names of the classes the test kinds derive from, not those of the test kinds.
	for (const char* szType : {"ASooty_Baton", "ASooty_Pen", "ASooty_Baton_Elite"})
		oImage.Symbol(std::string(szType) + "_StateData_Main", uiHeader);
	return oImage;
}

// A level with two soldiers of each kind and one hero, the player, whose neighbours record the
// soldiers' calls.
class MeleeTest : public ::testing::Test
{
protected:
	MeleeTest() : m_oLevel(MeleeData())
	{
		// Entity types are made on first use, so the data can still take the soldiers' states.
		AEntityData* pData = AEntityData::GetSingleton();
		// The order matters: the old data is dropped, the state file is added, and only then is
		// everything loaded again, so that Load finds the new file. The pools come last because
		// creating them needs the finished data.
		pData->Unload();
		m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), MeleeSoldierStates());
		pData->Load();
		// Two of each kind are enough because the tests that spawn in a loop despawn their soldier
		// at the end of every pass. A loop without that would need a larger pool.
		m_oLevel.CreatePools({{ENEMYTYPE_Baton, 2}, {ENEMYTYPE_Pen, 2}, {ENEMYTYPE_BatonElite, 2}});
		AddPlayer(&m_oHero);
		MeleeStrikes().clear();
	}

	// A player's hero, which the soldiers may target.
	void AddPlayer(AMeleeHero* a_pHero)
	{
		// A hero is entered in two places: with the neighbours, which the soldiers ask about
		// heroes, and with the manager as a possible target.
		m_oNeighbours.AddHero(a_pHero);
		m_oLevel.Manager().AddTarget(a_pHero);
	}

	// The soldier faces +z, which is why the lunge is checked on z, and reports to m_oOwner. The
	// type parameter is the elite's colour type. KIND may be a base such as AEnemy when a test
	// runs over several kinds; callers check the result for null before using it.
	template <class KIND>
	KIND* Spawn(TINT a_eType, TINT a_iTypeParam = 0, const TVector4& a_rvAt = TVector4(0.0f, 0.0f, 0.0f, 1.0f))
	{
		AEnemy* pEnemy = m_oLevel.Manager().Spawn(a_eType, a_rvAt, TVector4(0.0f, 0.0f, 1.0f, 0.0f), &m_oOwner,
		                                          AEnemy::DROP_NONE, 0, TFALSE, TNULL, a_iTypeParam);
		EXPECT_NE(pEnemy, nullptr);
		return Varen::TObject::DynamicCast<KIND>(pEnemy);
	}

	// The level outlives the entities its soldiers talk to; the neighbours go first.
	AMeleeHero m_oHero;
	// Receives message 24 when a soldier dies, which is how the tests count how often a soldier
	// was handed back.
	ARecordingEntity m_oOwner;
	// Members are destroyed in reverse order of declaration: the neighbours, the level, the owner,
	// then the hero. The hero and the owner therefore still exist while the level is torn down.
	EnemyLevel m_oLevel;
	MeleeNeighbours m_oNeighbours;
};

// ---- The strike ----------------------------------------------------------------------------------------

TEST_F(MeleeTest, TheStrikeWindsUpStrikesLungesAndRecovers)
{
	ATestBaton* pBaton = Spawn<ATestBaton>(ENEMYTYPE_Baton);
	ASSERT_NE(pBaton, nullptr);
	EXPECT_NE(pBaton->GetEnemyFlags() & AEnemy::ENEMYFLAG_Melee, 0);
	pBaton->StartTask(AEnemyMelee::AITASK_Strike);
	EXPECT_EQ(pBaton->GetState(), AEnemyMelee::MELEESTATE_StrikeWindUp);
	// The wind-up lasts 0.5 s. The first step brings the state clock to 0.3, and the second to
	// 0.6, which changes the state and strikes within the same step.
	EXPECT_FALSE(pBaton->Step(0.3f));
	EXPECT_TRUE(MeleeStrikes().empty()) << "no strike while winding up";
	EXPECT_FALSE(pBaton->Step(0.3f));
	EXPECT_EQ(pBaton->GetState(), AEnemyMelee::MELEESTATE_Strike);
	ASSERT_EQ(MeleeStrikes().size(), 1u);
	const MeleeStrike& rStrike = MeleeStrikes()[0];
	EXPECT_EQ(rStrike.m_fAngle, 0.0f);
	EXPECT_FLOAT_EQ(rStrike.m_fMinDot, STRIKE_CONE);
	EXPECT_FLOAT_EQ(rStrike.m_fRadius, STRIKE_RADIUS);
	EXPECT_EQ(rStrike.m_iMessage, 11);
	EXPECT_EQ(rStrike.m_eAttackType, 0);
	EXPECT_EQ(rStrike.m_iParam1, 1);
	EXPECT_EQ(rStrike.m_iParam2, 2);
	EXPECT_EQ(rStrike.m_fForwardOffset, 0.0f);
	// The strike step itself sets the velocity. Spawn gave the soldier the forward axis (0, 0, 1),
	// so the whole speed of 6 lies on z.
	const TVector4& rvVelocity = pBaton->GetMotorComponent()->GetVelocity();
	EXPECT_FLOAT_EQ(rvVelocity.z, LUNGE_SPEED) << "the lunge goes along the soldier's forward axis";
	EXPECT_FLOAT_EQ(rvVelocity.x, 0.0f);
	// The clock starts again with each state: 0.6 passes the strike's 0.5, and the recovery then
	// needs its own two steps of 0.3. Were the clock carried over, the first of those would
	// already end the task.
	EXPECT_FALSE(pBaton->Step(0.6f));
	EXPECT_EQ(pBaton->GetState(), AEnemyMelee::MELEESTATE_StrikeRecover);
	EXPECT_FALSE(pBaton->Step(0.3f));
	EXPECT_TRUE(pBaton->Step(0.3f)) << "finished with the recovery";
	// The strike belongs to entering its state; the later frames of the strike and the recovery
	// must not add another.
	EXPECT_EQ(MeleeStrikes().size(), 1u);
}

TEST_F(MeleeTest, APenStrikesWithoutLungingWhenItsDataHasNoLungeSpeed)
{
	ATestPen* pPen = Spawn<ATestPen>(ENEMYTYPE_Pen);
	ASSERT_NE(pPen, nullptr);
	pPen->StartTask(AEnemyMelee::AITASK_Strike);
	// A single step of 0.6 is past the 0.5 s wind-up, so the strike has already happened when it
	// returns.
	pPen->Step(0.6f);
	EXPECT_EQ(MeleeStrikes().size(), 1u);
	EXPECT_EQ(pPen->GetMotorComponent()->GetVelocity().z, 0.0f);
}

TEST_F(MeleeTest, AStrikeCutShortIntoAnotherStateEndsTheTaskAtOnce)
{
	for (TINT iCut : {AEnemyMelee::MELEESTATE_StrikeWindUp, AEnemyMelee::MELEESTATE_Strike}) {
		ATestBaton* pBaton = Spawn<ATestBaton>(ENEMYTYPE_Baton);
		ASSERT_NE(pBaton, nullptr);
		pBaton->StartTask(AEnemyMelee::AITASK_Strike);
		while (pBaton->GetState() != iCut) pBaton->Step(0.6f);
		// Getting as far as the strike state has recorded a strike, so the list is emptied here to
		// show that the cut itself adds none. For the wind-up the loop above takes no step at all.
		MeleeStrikes().clear();
		pBaton->SetState(AEnemy::COMMONSTATE_RecoilStart);
		// The tiny step is far too short to run out any half-second state, so the task can only
		// end because the soldier is no longer in one of the strike's states.
		EXPECT_TRUE(pBaton->Step(0.01f)) << iCut;
		EXPECT_EQ(pBaton->GetTask(), ACharEntity::TASK_NONE);
		EXPECT_TRUE(MeleeStrikes().empty());
		m_oLevel.Manager().Despawn(pBaton);
	}
}

// ---- The hero's slam ----------------------------------------------------------------------------------------

TEST_F(MeleeTest, TheSlamPaysHitPointsInPaintOrBouncesOrLeavesTheSoldierAlone)
{
	struct Case
	{
		const char* m_szName;
		TINT m_eType;
		// Passed to Spawn as the type parameter: the elite's colour type, and 0 for the other
		// kinds.
		TINT m_iElite;
		TUINT32 m_uiPaint;
		TINT32 m_eAttack;
		TINT m_iHeroColour;
		TUINT32 m_uiHeroFlags;
		TBOOL m_bFromHero;
		// Expected: the soldier's hit points (0 when killed), the hero's paint, the bounce.
		TINT m_iHitPoints;
		TUINT32 m_uiPaintAfter;
		TBOOL m_bBounce;
		const char* m_szDeathSound;
	};
	const TINT32 DIRECT = AAttackMessage::ATTACK_PlayerSlamDirect;
	const TINT32 SPLASH = AAttackMessage::ATTACK_PlayerSlamSplash;
	// Each point of paint takes one hit point. A baton with 3 hit points hit by a hero with 1
	// point keeps 2 and leaves the hero 0; with 10 points it dies and 7 are left. Running short
	// bounces the hero on a direct hit but not on a splash. An elite of another colour costs and
	// loses nothing, unless flag 0x200000 is set, when it dies with no paint spent. Flag 0x8000
	// leaves the soldier alone.
	const Case aCases[] = {
		{"short of paint, direct", ENEMYTYPE_Baton, 0, 1, DIRECT, 1, 0, TTRUE, 2, 0, TTRUE, ""},
		{"short of paint, splash", ENEMYTYPE_Baton, 0, 1, SPLASH, 1, 0, TTRUE, 2, 0, TFALSE, ""},
		{"paid in full", ENEMYTYPE_Baton, 0, 10, DIRECT, 1, 0, TTRUE, 0, 7, TFALSE, "sound 25 286"},
		{"exactly paid", ENEMYTYPE_Baton, 0, 3, SPLASH, 1, 0, TTRUE, 0, 0, TFALSE, "sound 25 286"},
		{"elite, own colour", ENEMYTYPE_BatonElite, 4, 1, DIRECT, 4, 0, TTRUE, 3, 0, TTRUE, ""},
		{"elite, own colour, paid", ENEMYTYPE_BatonElite, 4, 9, DIRECT, 4, 0, TTRUE, 0, 5, TFALSE, "sound 32 343"},
		{"elite, other colour", ENEMYTYPE_BatonElite, 4, 9, DIRECT, 2, 0, TTRUE, 4, 9, TFALSE, ""},
		{"elite, ink", ENEMYTYPE_BatonElite, 4, 9, DIRECT, 0x14, 0, TTRUE, 4, 9, TFALSE, ""},
		{"elite, other colour, full paint", ENEMYTYPE_BatonElite, 4, 9, DIRECT, 2, 0x200000, TTRUE, 0, 9, TFALSE,
		 "sound 32 343"},
		{"bouncing hero", ENEMYTYPE_Baton, 0, 10, DIRECT, 1, 0x8000, TTRUE, 3, 10, TFALSE, ""},
		{"not from a player", ENEMYTYPE_Baton, 0, 10, DIRECT, 1, 0, TFALSE, 3, 10, TFALSE, ""},
		{"pen, short of paint", ENEMYTYPE_Pen, 0, 2, DIRECT, 1, 0, TTRUE, 1, 0, TTRUE, ""},
		{"pen, paid", ENEMYTYPE_Pen, 0, 10, SPLASH, 1, 0, TTRUE, 0, 7, TFALSE, "sound 28 300"},
	};
	for (const Case& rCase : aCases) {
		AEnemy* pSoldier = Spawn<AEnemy>(rCase.m_eType, rCase.m_iElite);
		ASSERT_NE(pSoldier, nullptr) << rCase.m_szName;
		RecordingSchedule* pSchedule = static_cast<RecordingSchedule*>(pSoldier->GetSchedule());
		// Drops whatever was scheduled during spawning, since the recoil check compares the whole
		// list.
		pSchedule->m_vecSchedules.clear();
		m_oHero.m_uiPoints = rCase.m_uiPaint;
		m_oHero.m_iColour = rCase.m_iHeroColour;
		m_oHero.m_uiFlags = rCase.m_uiHeroFlags;
		m_oHero.m_iState = 0;
		m_oNeighbours.m_vecCalls.clear();
		MessageLog().clear();
		ARecordingEntity oStranger;
		AAttackMessage oSlam;
		// The same 1 and 4 are passed in every case while the hit points lost vary, so the loss
		// follows the hero's paint and not these numbers.
		oSlam.Init(rCase.m_eAttack, TVector4(0.0f, -1.0f, 0.0f, 1.0f), 1, 4, TVector4(0.0f, 1.0f, 0.0f, 0.0f), TFALSE);
		// The packet holds the attack's address as an integer, so the attack must stay alive until
		// OnMessage has returned.
		AEntityIOPacket oPacket(AEnemyMelee::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oSlam));
		pSoldier->OnMessage(rCase.m_bFromHero ? static_cast<ABaseEntity*>(&m_oHero) : &oStranger, &oPacket);

		const TBOOL bKilled = rCase.m_iHitPoints == 0;
		EXPECT_EQ(pSoldier->IsDead(), bKilled) << rCase.m_szName;
		if (!bKilled) {
			EXPECT_EQ(pSoldier->GetHitPoints(), rCase.m_iHitPoints) << rCase.m_szName;
		}
		EXPECT_EQ(m_oHero.m_uiPoints, rCase.m_uiPaintAfter) << rCase.m_szName;
		const std::vector<TINT32> vecToHero = MessagesTo(&m_oHero);
		// The whole list is compared with a single message 10, so a bounce sent twice would fail
		// as well.
		EXPECT_EQ(vecToHero == std::vector<TINT32>{10}, rCase.m_bBounce) << rCase.m_szName;
		EXPECT_EQ(pSchedule->m_vecSchedules == std::vector<TINT>{AEnemyMelee::SCHEDULE_Recoil}, rCase.m_bBounce)
		    << rCase.m_szName << ": the soldier recoils when the hero bounces";
		EXPECT_EQ(MessagesTo(&m_oOwner) == std::vector<TINT32>{24}, bKilled) << rCase.m_szName << ": handed back once";
		EXPECT_EQ(m_oNeighbours.CallsStartingWith("sound"),
		          bKilled ? std::vector<std::string>{rCase.m_szDeathSound} : std::vector<std::string>{})
		    << rCase.m_szName;
		if (bKilled) {
			// The baton and the elite share scoring integer 35, and the pen uses 37; the
			// neighbours add 1000.
			const TINT iScore = rCase.m_eType == ENEMYTYPE_Pen ? 1037 : 1035;
			EXPECT_EQ(m_oNeighbours.CallsStartingWith("AddComboScore").size(), 1u) << rCase.m_szName;
			// The 0 after the name is the player. The search is by prefix, so whatever follows the
			// score in the recorded call is not checked.
			EXPECT_NE(m_oNeighbours.CallsStartingWith("AddComboScore 0 " + std::to_string(iScore)).size(), 0u)
			    << rCase.m_szName << ": the hero's player scores the kind's kill";
		}
		// A pen stops its spray loop when it dies even if it was not spraying, as here, where no
		// attack was started.
		if (rCase.m_eType == ENEMYTYPE_Pen && bKilled) {
			EXPECT_EQ(m_oNeighbours.CallsStartingWith("loop off"), std::vector<std::string>{"loop off 28 303"});
		}
		m_oLevel.Manager().Despawn(pSoldier);
	}
}

TEST_F(MeleeTest, TheBouncedHeroIsThrownStraightUpFromTheSoldier)
{
	ATestBaton* pBaton = Spawn<ATestBaton>(ENEMYTYPE_Baton, 0, TVector4(3.0f, 0.0f, 4.0f, 1.0f));
	ASSERT_NE(pBaton, nullptr);
	m_oHero.m_uiPoints = 1;
	AAttackMessage oSlam;
	// The slam's own position is the origin, so the 3 and 4 expected below can only have come from
	// where the soldier stands.
	oSlam.Init(AAttackMessage::ATTACK_PlayerSlamDirect, TVector4(0.0f, 0.0f, 0.0f, 1.0f), 1, 4, TVector4(0, 1, 0, 0), TFALSE);
	AEntityIOPacket oPacket(AEnemyMelee::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oSlam));

	// The hero double keeps only the parameter: read the attack while it is delivered.
	struct Catcher : public AMeleeHero
	{
		void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
		{
			// The base class still logs the message, which MessagesTo reads below; without this
			// call the log would stay empty for this hero.
			AHeroDouble::OnMessage(a_pCaller, a_pPacket);
			// Copied by value, so the checks after the delivery do not depend on how long the
			// sender keeps its attack.
			m_oSeen = *static_cast<AAttackMessage*>(a_pPacket->GetParamPointer());
		}
		AAttackMessage m_oSeen;
	} oHero;
	// One point against the baton's three hit points leaves it alive, which together with a direct
	// slam is what makes the hero bounce.
	oHero.m_uiPoints = 1;
	AddPlayer(&oHero);
	pBaton->OnMessage(&oHero, &oPacket);
	ASSERT_EQ(MessagesTo(&oHero), std::vector<TINT32>{10});
	EXPECT_EQ(oHero.m_oSeen.m_eType, AAttackMessage::ATTACK_SlamFailedRecoil);
	EXPECT_FLOAT_EQ(oHero.m_oSeen.m_vPosition.x, 3.0f);
	EXPECT_FLOAT_EQ(oHero.m_oSeen.m_vPosition.z, 4.0f);
	EXPECT_EQ(oHero.m_oSeen.m_iValue, 0);
	EXPECT_EQ(oHero.m_oSeen.m_iStrength, 3);
	EXPECT_FLOAT_EQ(oHero.m_oSeen.m_vDirection.y, -1.0f) << "up is -y";
}

TEST_F(MeleeTest, ASlamOutsideTheAttackSlamIsReportedAndStillPaid)
{
	ATestBaton* pBaton = Spawn<ATestBaton>(ENEMYTYPE_Baton);
	ASSERT_NE(pBaton, nullptr);
	m_oHero.m_iZJumpState = 8;
	m_oHero.m_uiPoints = 10;
	AAttackMessage oTouch;
	oTouch.Init(AAttackMessage::ATTACK_ThrownImpact, TVector4(0.0f, 0.0f, 0.0f, 1.0f), 1, 4, TVector4(0, 1, 0, 0), TFALSE);
	AEntityIOPacket oPacket(AEnemyMelee::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oTouch));
	// Has to exist before the message is delivered, so that it catches the two reports: one for
	// the hero's state, one for the attack type.
	AssertCapture oAsserts;
	pBaton->OnMessage(&m_oHero, &oPacket);
	EXPECT_TRUE(oAsserts.Saw("STATE_ATTACKSLAM"));
	EXPECT_TRUE(oAsserts.Saw("ATTACK_PlayerSlamDirect"));
	EXPECT_TRUE(pBaton->IsDead()) << "the slam goes on after the reports";
	// The full price of three hit points was taken from the ten points, just as for a proper slam.
	EXPECT_EQ(m_oHero.m_uiPoints, 7u);
}

TEST_F(MeleeTest, KillingMessagesKillAnySoldierOnce)
{
	for (TINT eType : {ENEMYTYPE_Baton, ENEMYTYPE_Pen, ENEMYTYPE_BatonElite}) {
		for (TINT32 iMessage : {12, 16, 34}) {
			// The elite gets a colour, yet dies without any hero being involved: these messages do
			// not go through the colour and paint rules of the slam.
			AEnemy* pSoldier = Spawn<AEnemy>(eType, eType == ENEMYTYPE_BatonElite ? 2 : 0);
			ASSERT_NE(pSoldier, nullptr);
			MessageLog().clear();
			AAttackMessage oAttack;
			// Message 16 is sent with no attack at all, so handling it must not read the
			// parameter.
			AEntityIOPacket oPacket(iMessage, iMessage == 16 ? 0 : reinterpret_cast<TINTPTR>(&oAttack));
			pSoldier->OnMessage(TNULL, &oPacket);
			EXPECT_TRUE(pSoldier->IsDead()) << eType << " " << iMessage;
			// The log is not cleared in between, so it covers both deliveries and a second death
			// would show up as a second 24.
			pSoldier->OnMessage(TNULL, &oPacket);
			EXPECT_EQ(MessagesTo(&m_oOwner), std::vector<TINT32>{24})
			    << eType << " " << iMessage << ": a second killing message finds it dead";
			m_oLevel.Manager().Despawn(pSoldier);
		}
	}
}

// ---- Types, colours and priorities ------------------------------------------------------------------------

TEST_F(MeleeTest, TheTypeGivesTheEliteItsColourAndZJumpPriority)
{
	struct Case
	{
		TINT m_iType;
		TINT m_iPriority;
		TINT m_iStoredType;
	};
	// Types outside 0 to 7 would index the 16-entry colour maps past their end: taken as 0.
	const Case aCases[] = {{0, 20, 0}, {1, 24, 1}, {2, 25, 2}, {3, 26, 3}, {4, 23, 4},  {5, 27, 5},
	                       {6, 28, 6}, {7, 29, 7}, {8, 20, 0}, {200, 20, 0}, {-1, 20, 0}};
	for (const Case& rCase : aCases) {
		ATestElite* pElite = Spawn<ATestElite>(ENEMYTYPE_BatonElite, rCase.m_iType);
		ASSERT_NE(pElite, nullptr);
		// The priority is held above the low 8 bits of the group flags, hence the shift. It does
		// not simply rise with the type: type 4 gives 23, below the 24 of type 1.
		EXPECT_EQ(pElite->GetGroupFlags() >> 8, rCase.m_iPriority) << rCase.m_iType;
		EXPECT_EQ(pElite->GetType(), rCase.m_iStoredType) << rCase.m_iType;
		if (rCase.m_iStoredType != 0) {
			// The colour is the type with bit 0x10 added, so type 5 gives 0x15. Type 0 is left out
			// of this check.
			EXPECT_EQ(pElite->GetColour(), rCase.m_iType | 0x10) << rCase.m_iType;
		}
		// The baton below reports the data's 3 hit points, while the elite has 4 although its test
		// data is the same.
		EXPECT_EQ(pElite->GetMaxHitPoints(), 4);
		m_oLevel.Manager().Despawn(pElite);
	}
	ATestBaton* pBaton = Spawn<ATestBaton>(ENEMYTYPE_Baton);
	ATestPen* pPen = Spawn<ATestPen>(ENEMYTYPE_Pen);
	ASSERT_NE(pBaton, nullptr);
	ASSERT_NE(pPen, nullptr);
	EXPECT_EQ(pBaton->GetGroupFlags() >> 8, 20);
	EXPECT_EQ(pBaton->GetColour(), 0);
	EXPECT_EQ(pBaton->GetMaxHitPoints(), 3) << "the data's hit points";
	EXPECT_EQ(pPen->GetGroupFlags() >> 8, 31);
	EXPECT_EQ(pPen->GetAttackSchedule(), 25);
}

// The hero's Z-jump lock marker shows an elite in its colour type (without the ink bit); a class
// derived from the elite's is drawn as any other enemy.
TEST_F(MeleeTest, TheHerosLockMarkerTakesTheColourOfAnEliteOfExactlyItsClass)
{
	APlomNeighbours& rHeroSide = APlomNeighbours::Get();
	TUINT uiColour = 0;
	ATestElite* pDerived = Spawn<ATestElite>(ENEMYTYPE_BatonElite, 5);
	ASSERT_NE(pDerived, nullptr);
	// The test kind is derived from the elite's class, so it stands for the "any other enemy"
	// case; a null enemy is refused in the same way.
	EXPECT_FALSE(rHeroSide.GetBatonEliteColour(pDerived, uiColour));
	EXPECT_FALSE(rHeroSide.GetBatonEliteColour(nullptr, uiColour));
	// An elite of exactly this class is needed, and the level only makes the test kinds, so it is
	// built directly and given its type by hand.
	ASooty_Baton_Elite oElite;
	oElite.SetType(5);
	ASSERT_TRUE(rHeroSide.GetBatonEliteColour(&oElite, uiColour));
	EXPECT_EQ(uiColour, 5u);
}

// ---- The pen's spray ---------------------------------------------------------------------------------------

class PenSprayTest : public MeleeTest
{
protected:
	// A pen at the origin whose nozzle points along +z, aiming at the hero.
	ATestPen* SprayingPen()
	{
		ATestPen* pPen = Spawn<ATestPen>(ENEMYTYPE_Pen);
		if (pPen == nullptr) return nullptr;
		// The spray leaves along the bone's -y axis: here +z, from the origin.
		pPen->m_oNozzle = TMatrix44::IDENTITY;
		// With y set to -z and z set to +y the matrix is still a pure rotation, a quarter turn
		// about x, and its negated y axis is the +z the spray should follow.
		pPen->m_oNozzle.AsBasisVector4(1) = TVector4(0.0f, 0.0f, -1.0f, 0.0f);
		pPen->m_oNozzle.AsBasisVector4(2) = TVector4(0.0f, 1.0f, 0.0f, 0.0f);
		// The target is set before the task starts, since the attack depends on it: a pen that
		// loses its target while spraying ends the task.
		pPen->GetBehaviour()->SetTarget(&m_oHero);
		pPen->StartTask(ASooty_Pen::AITASK_PenAttack);
		return pPen;
	}
};

TEST_F(PenSprayTest, TheSprayReachesFullLengthAfterHalfASecondAndHitsEveryHeroInTheCone)
{
	AMeleeHero oFar, oOutside, oOutOfWorld;
	m_oNeighbours.m_vecCalls.clear();
	// Every hero's bounding radius is 1: the far one is reached at 2.5.
	m_oHero.SetPosition(TVector4(0.0f, 0.0f, 0.75f, 1.0f));
	oFar.SetPosition(TVector4(0.0f, 0.0f, 3.5f, 1.0f));
	// About 3.04 away, less the radius of 1, is well within the full reach of 4, so it is the cone
	// and not the distance that spares this hero.
	oOutside.SetPosition(TVector4(3.0f, 0.0f, 0.5f, 1.0f));
	// Stands on the spray's axis and close by, so nothing but the missing body keeps it from being
	// hit.
	oOutOfWorld.SetPosition(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
	oOutOfWorld.m_bInWorld = TFALSE;
	for (AMeleeHero* pHero : {&oFar, &oOutside, &oOutOfWorld}) AddPlayer(pHero);

	ATestPen* pPen = SprayingPen();
	ASSERT_NE(pPen, nullptr);
	EXPECT_EQ(pPen->GetState(), AEnemyMelee::MELEESTATE_PenAim);
	EXPECT_EQ(pPen->GetSprayTime(), 0.0f);
	// The aim ends after 0.5 s. The surplus 0.1 s is not counted towards the spray, as the first
	// frame below shows: 0.125 s gives a reach of exactly 1.
	EXPECT_FALSE(pPen->Step(0.6f));
	EXPECT_EQ(pPen->GetState(), AEnemyMelee::MELEESTATE_PenSpray);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("sound"), std::vector<std::string>{"sound 28 304"});
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("loop"), std::vector<std::string>{"loop on 28 303"});
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("overlay"), std::vector<std::string>{"overlay Attack_2_loop_up"});

	struct Frame
	{
		TFLOAT m_fDeltaTime;
		TFLOAT m_fReach;
		size_t m_uiNearHits;
		size_t m_uiFarHits;
		TBOOL m_bDone;
	};
	// Hits add up, one per hero and frame while in reach. The far hero needs 2.5, so reaches of 1
	// and 2 miss it and the third frame is its first hit. The times sum to 1.05 s, past the
	// duration of 1 s, so the last frame ends the task but still hits both heroes.
	const Frame aFrames[] = {
		{0.125f, 1.0f, 1, 0, TFALSE},
		{0.125f, 2.0f, 2, 0, TFALSE},
		{0.25f, 4.0f, 3, 1, TFALSE},
		{0.25f, 4.0f, 4, 2, TFALSE},
		{0.3f, 4.0f, 5, 3, TTRUE},
	};
	for (const Frame& rFrame : aFrames) {
		const TBOOL bDone = pPen->Step(rFrame.m_fDeltaTime);
		EXPECT_FLOAT_EQ(pPen->GetSprayReach(), rFrame.m_fReach) << pPen->GetSprayTime();
		EXPECT_EQ(MessagesTo(&m_oHero).size(), rFrame.m_uiNearHits) << pPen->GetSprayTime();
		EXPECT_EQ(MessagesTo(&oFar).size(), rFrame.m_uiFarHits) << pPen->GetSprayTime();
		EXPECT_EQ(bDone, rFrame.m_bDone) << pPen->GetSprayTime();
	}
	EXPECT_TRUE(MessagesTo(&oOutside).empty()) << "outside the cone";
	EXPECT_TRUE(MessagesTo(&oOutOfWorld).empty()) << "its body is out of the world";
	for (TINT32 iMessage : MessagesTo(&m_oHero)) EXPECT_EQ(iMessage, 11);
}

TEST_F(PenSprayTest, TheAimRaisesTheOverlayTowardsATargetAbove)
{
	// The weight is the upward part of the direction to the hero divided by 0.9 and held between 0
	// and 1, with up being -y. For (0, -2, 2) that is 2 / 2.828 = 0.7071, giving about 0.786. For
	// (0, -4, 0.1) it is about 1.11, held at 1. A level or lower hero gives 0.
	const struct
	{
		TVector4 m_vHero;
		TFLOAT m_fWeight;
	} aCases[] = {
		{TVector4(0.0f, 0.0f, 2.0f, 1.0f), 0.0f},
		{TVector4(0.0f, 2.0f, 2.0f, 1.0f), 0.0f},
		{TVector4(0.0f, -2.0f, 2.0f, 1.0f), 0.70710677f / 0.9f},
		{TVector4(0.0f, -4.0f, 0.1f, 1.0f), 1.0f},
	};
	for (const auto& rCase : aCases) {
		m_oHero.SetPosition(rCase.m_vHero);
		ATestPen* pPen = SprayingPen();
		ASSERT_NE(pPen, nullptr);
		pPen->Step(0.6f);
		// The first step ends the aim and this one is a frame of the spray, after which the weight
		// is read.
		pPen->Step(0.1f);
		EXPECT_NEAR(m_oNeighbours.m_fOverlayWeight, rCase.m_fWeight, 1e-5f) << rCase.m_vHero.y;
		m_oLevel.Manager().Despawn(pPen);
	}
}

TEST_F(PenSprayTest, LosingTheTargetMidSprayStopsTheLoopAndOverlayAndEndsTheTask)
{
	m_oHero.SetPosition(TVector4(0.0f, 0.0f, 1.5f, 1.0f));
	ATestPen* pPen = SprayingPen();
	ASSERT_NE(pPen, nullptr);
	pPen->Step(0.6f);
	pPen->Step(0.1f);
	// Forgets the loop and overlay that were started, so the comparison below sees just what
	// losing the target causes.
	m_oNeighbours.m_vecCalls.clear();
	pPen->GetBehaviour()->SetTarget(TNULL);
	EXPECT_TRUE(pPen->Step(0.1f));
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"loop off 28 303", "overlay off"}));
	m_oNeighbours.m_vecCalls.clear();
	// The stops come both from the end of the task and from the change of state, so they have to
	// be harmless when repeated.
	pPen->SetState(AEnemy::COMMONSTATE_Idle);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"loop off 28 303", "overlay off"}))
	    << "leaving the spray stops it again";
}

TEST_F(MeleeTest, ThePensApproachWaitsOutThePathTimeLimit)
{
	ATestPen* pPen = Spawn<ATestPen>(ENEMYTYPE_Pen);
	ASSERT_NE(pPen, nullptr);
	// The answer is -1 when there is no target, and also for another schedule or another task, as
	// the last two checks show. Otherwise it is the 5 seconds MeleeData sets as m_fPathTimeLimit.
	EXPECT_EQ(pPen->GetTaskParam(ASooty_Pen::SCHEDULE_PenAttack, ASooty_Pen::AITASK_Approach), -1.0f) << "no target";
	pPen->GetBehaviour()->SetTarget(&m_oHero);
	EXPECT_FLOAT_EQ(pPen->GetTaskParam(ASooty_Pen::SCHEDULE_PenAttack, ASooty_Pen::AITASK_Approach), 5.0f);
	EXPECT_EQ(pPen->GetTaskParam(5, ASooty_Pen::AITASK_Approach), -1.0f);
	EXPECT_EQ(pPen->GetTaskParam(ASooty_Pen::SCHEDULE_PenAttack, 10), -1.0f);
}

} // namespace
