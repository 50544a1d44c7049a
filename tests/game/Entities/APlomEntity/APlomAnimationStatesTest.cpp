/*
 * Drives a hero's animation component by hand and checks which record it holds, which sequences
 * its skeleton plays and when it leaves a state. The fixture writes a character model with one
 * sequence per record name, loads it beside a level that holds the same table, and creates the
 * hero last, because the hero comes up with its model already attached. Tests set the hero's
 * state, speed or contacts, call SetState or a request, then step Frames. The records belong to
 * the loaded table, so a test that needs another table tears the fixture down and starts it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/PlomPropertiesWriter.h"

using namespace Varen;
using Anim = APlomAnimationComponent;
using VarenFormats::PlomAnimationTableSpec;

namespace {

// At STEP this is about thirty frames. RunOut derives its frame count from both constants, so
// either can change without touching the tests that wait for a record to end.
constexpr float SEQUENCE_SECONDS = 1.0f;
constexpr TFLOAT STEP = 1.0f / 30.0f;

// The character model: the bones the component looks up and one sequence of a second for every
// record name but those left out, five meshes in its first level of detail.
std::vector<uint8_t> WriteCharacter(const std::vector<std::string>& a_vecSequences)
{
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName("plom_bodya.txs");
	oWriter.SetLibraryName("plom_bodya");
	oWriter.SetBones({"plom_sb_base", "plom_sb_body", "plom_lb_particleeffect1", "plom_lb_particleeffect2",
	                  "plom_lb_eyectrl_lf", "plom_lb_eyectrl_rt"});
	std::vector<VarenFormats::ModelWriter::Sequence> vecSequences;
	// Played once, so that a record runs out; eye sequences are overlays.
	for (const std::string& rName : a_vecSequences) {
		// Overlays of a single record end in "_eyes", the shared angered one in "_Eyes", so both
		// spellings count. Flag 1 makes the sequence an overlay, which Overlays() lists and
		// Playing() does not.
		const bool bEyes = rName.ends_with("_eyes") || rName.ends_with("_Eyes");
		vecSequences.push_back({rName, SEQUENCE_SECONDS, 1, uint16_t(bEyes ? 1 : 0)});
	}
	oWriter.SetSequences(vecSequences);
	// Enough for every record started within one frame.
	oWriter.SetAnimationSlots(64);
	VarenFormats::ModelWriter::LODDesc oLOD;
	// Default mesh descriptions are enough, as no test looks at geometry. The count is taken from
	// the component, so the model follows it.
	oLOD.m_vecMeshes.assign(Anim::MESH_COUNT, VarenFormats::ModelWriter::MeshDesc());
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

// Answers the animation states' questions as the test sets them.
class StateNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	TINT GetCurrentChallengeType() override { return m_iChallengeType; }

	// The answer is -1 until a test writes another type here.
	TINT m_iChallengeType = -1;
};

// A hero whose component has the character model of the default table's sequences (or of the
// names given), in a level whose properties hold that table; the component is driven by hand.
class APlomAnimationStatesTest : public testing::Test
{
protected:
	void SetUp() override { Start(VarenFormats::DefaultPlomAnimationTable(), {}); }

	// a_vecEyes: records that get their "<name>_eyes" overlay; "Idle_Angered_Eyes" comes with
	// them.
	void Start(const PlomAnimationTableSpec& a_rTable, const std::vector<std::string>& a_vecMissing,
	           const std::vector<std::string>& a_vecEyes = {})
	{
		// The system manager is created before everything else and destroyed after everything else
		// in TearDown.
		ASSERT_TRUE(TSystemManager::Create());
		m_pRandom = std::make_unique<ARandom>();
		// A fixed seed makes the random picks of level starts, recoils and defeats the same on
		// every run.
		m_pRandom->GetRandom().SetSeed(7);
		// The level brings the renderer the model loads with.
		VarenFormats::PlomPropertiesSpec oProperties = VarenFormats::DefaultPlomProperties();
		oProperties.m_oAnimation = a_rTable;
		// The level's properties and the sequence names below come from the same table, so each
		// record finds its sequence unless a_vecMissing names it.
		m_pLevel = std::make_unique<HeroTest::HeroLevel>(oProperties);
		std::vector<std::string> vecSequences;
		for (const std::string& rName : VarenFormats::PlomAnimationNames(a_rTable)) {
			bool bMissing = false;
			// A missing name takes away only the sequence. The record stays in the table with
			// nothing to resolve to, so its id remains -1.
			for (const std::string& rMissing : a_vecMissing) bMissing |= rName == rMissing;
			if (!bMissing) vecSequences.push_back(rName);
		}
		for (const std::string& rName : a_vecEyes) vecSequences.push_back(rName + "_eyes");
		if (!a_vecEyes.empty()) vecSequences.push_back("Idle_Angered_Eyes");
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
		// The character container has to be loaded before CreateHero, or the component would have
		// no model instance and the checks at the end of Start would fail.
		ASSERT_NE(m_pContainers->LoadAndInit(WriteCharacter(vecSequences)), nullptr);
		m_pModels = std::make_unique<AModelFactory>();
		m_pNeighbours = std::make_unique<StateNeighbours>();
		{
			// The ball, ears and their materials are not in this container.
			VarenTest::AssertCapture oCapture;
			m_pHero = m_pLevel->CreateHero();
		}
		ASSERT_NE(m_pHero, nullptr);
		m_pAnim = m_pHero->GetAnimationComponent();
		ASSERT_NE(m_pAnim, nullptr);
		ASSERT_NE(m_pAnim->GetModelInstance(), nullptr);
		ASSERT_NE(Skeleton(), nullptr);
	}

	// Undoes Start in exactly the reverse order. Some tests call this themselves before a second
	// Start, and gtest calls it again at the end, so it must leave the fixture empty: the hero is
	// cleared once destroyed and a fixture without a hero is accepted.
	void TearDown() override
	{
		if (m_pHero != nullptr) {
			VarenTest::AssertCapture oCapture;
			m_pLevel->DestroyHero(m_pHero);
			m_pHero = nullptr;
		}
		m_pNeighbours.reset();
		m_pModels.reset();
		m_pContainers.reset();
		m_pLevel.reset();
		m_pRandom.reset();
		TSystemManager::Destroy();
	}

	TSkeletonInstance* Skeleton() const { return m_pAnim->GetModelInstance()->GetAnimInterface()->GetSkeletonInstance(); }

	// The names of the base sequences that play and are not blending out.
	std::vector<std::string> Playing() const
	{
		std::vector<std::string> vecNames;
		// After a change of record the old sequence can still be fading out. Leaving those out
		// lets a test expect exactly one name right after SetState.
		TDList<TAnimation>& rBase = Skeleton()->GetBaseAnimations();
		for (auto it = rBase.Begin(); it != rBase.End(); ++it)
			if (it->GetState() != TAnimation::STATE_BLENDINGOUT) vecNames.push_back(it->GetSkeletonSequence()->GetName());
		return vecNames;
	}
	std::vector<std::string> Overlays() const
	{
		std::vector<std::string> vecNames;
		TDList<TAnimation>& rOverlays = Skeleton()->GetOverlayAnimations();
		for (auto it = rOverlays.Begin(); it != rOverlays.End(); ++it)
			if (it->GetState() != TAnimation::STATE_BLENDINGOUT) vecNames.push_back(it->GetSkeletonSequence()->GetName());
		return vecNames;
	}
	// Names the record the component holds, whether or not a sequence plays for it: with "Pain"
	// missing from the model this gives "Pain" while Playing() is empty. "none" stands for no
	// record at all.
	std::string Current() const
	{
		const PlomAnimation* pAnim = m_pAnim->GetCurrentAnim();
		return pAnim != nullptr ? std::string(pAnim->m_szName.Get()) : std::string("none");
	}
	const TAnimation* CurrentAnimation() const
	{
		const PlomAnimation* pAnim = m_pAnim->GetCurrentAnim();
		// An unresolved record has id -1, which is no sequence number, so it is answered with null
		// before the skeleton is asked.
		return pAnim != nullptr && pAnim->m_iAnim >= 0 ? Skeleton()->IsAnimating(pAnim->m_iAnim) : nullptr;
	}

	// Writes the state straight into the hero, without the transitions that would normally lead
	// there.
	void SetHeroState(TINT a_eState) { APlomEntityTestAccess::State(*m_pHero) = a_eState; }
	// The body moves at a_fSpeed along x.
	void SetSpeed(TFLOAT a_fSpeed)
	{
		TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(a_fSpeed, 0.0f, 0.0f, 0.0f));
	}
	void Frames(TINT a_iCount)
	{
		// The system manager is updated before the component in each frame. The hero itself is not
		// updated here, so the state a test has set stays as it is while the animation runs.
		for (TINT i = 0; i < a_iCount; i++) {
			TSystemManager::GetSingleton()->Update();
			m_pAnim->Update(STEP);
		}
	}
	// Lets the current record run out.
	void RunOut() { Frames(TINT(SEQUENCE_SECONDS / STEP) + 3); }
	TBOOL CharacterShown() const
	{
		return (m_pAnim->GetModelInstance()->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
	}

	// As a member it is constructed before SetUp runs, so it is there before any model is loaded.
	GameRenderTest::NullSkinShader m_oSkinShader;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	std::unique_ptr<ARandom> m_pRandom;
	std::unique_ptr<AModelFactory> m_pModels;
	std::unique_ptr<HeroTest::HeroLevel> m_pLevel;
	std::unique_ptr<StateNeighbours> m_pNeighbours;
	APlomEntity* m_pHero = nullptr;
	Anim* m_pAnim = nullptr;
};

TEST_F(APlomAnimationStatesTest, EachStatePlaysItsRecordAndShowsItsModels)
{
	struct Case
	{
		TINT m_eState;
		const char* m_szRecord;
		bool m_bCharacter;
	};
	// States with a start record expect that one first, such as "LockedStart". The ball and the
	// dead hero are the two cases that hide the character model, and the dead one holds no record
	// either.
	const Case aCases[] = {
	    {Anim::STATE_CHAR, "Idle", true},          {Anim::STATE_FLOAT, "FloatIdle", true},
	    {Anim::STATE_LOCKED, "LockedStart", true}, {Anim::STATE_PAIN, "Pain", true},
	    {Anim::STATE_HOTPLATE, "HotPlateStart", true}, {Anim::STATE_LEVEL_EXIT, "LevelExit", true},
	    {Anim::STATE_ENTER_CANNON, "CannonEnter", true}, {Anim::STATE_EXIT_CANNON, "CannonExit", true},
	    {Anim::STATE_BRAKE, "BrakeStart", true},   {Anim::STATE_POWERUP, "PowerUp", true},
	    {Anim::STATE_GRASSBOMB, "GrassBomb", true}, {Anim::STATE_LOSTLASTLIFE, "LostLastLife", true},
	    {Anim::STATE_BALL, "Ball", false},         {Anim::STATE_DEAD, "none", false},
	};
	for (const Case& rCase : aCases) {
		// Enters from a different state, so that each case is a real change: the ball is reached
		// from the character, all others from the ball.
		m_pAnim->SetState(rCase.m_eState == Anim::STATE_BALL ? Anim::STATE_CHAR : Anim::STATE_BALL);
		m_pAnim->SetState(rCase.m_eState);
		EXPECT_EQ(m_pAnim->GetState(), rCase.m_eState);
		EXPECT_EQ(Current(), rCase.m_szRecord) << rCase.m_eState;
		// With no record there is no sequence name to compare, and "none" is only the placeholder
		// of Current().
		if (std::string(rCase.m_szRecord) != "none") {
			EXPECT_EQ(Playing(), std::vector<std::string>{rCase.m_szRecord});
		}
		EXPECT_EQ(CharacterShown(), rCase.m_bCharacter) << rCase.m_eState;
	}
	// The brake start must run out before the brake loop.
	m_pAnim->SetState(Anim::STATE_BRAKE);
	EXPECT_STREQ(m_pAnim->GetActiveFidgetAnim()->m_szName, "BrakeStart");
}

TEST_F(APlomAnimationStatesTest, TheCharacterRunsAndIdlesWithHysteresisAndLeavesAsABallWhenFast)
{
	// Size 0: BALL 12, CHAR 8, RUN 6, IDLE 1 units per second.
	SetHeroState(APlomEntity::STATE_ROLL);
	m_pAnim->SetState(Anim::STATE_CHAR);
	// 7 lies over RUN 6 and under BALL 12, so the record changes but the state does not.
	SetSpeed(7.0f);
	Frames(1);
	EXPECT_EQ(Current(), "Run");
	// 3 lies between IDLE 1 and RUN 6, where the record already playing decides. The same speed is
	// used again further down, coming from the idle, and must then give the other answer.
	SetSpeed(3.0f);
	Frames(5);
	EXPECT_EQ(Current(), "Run") << "between the idle and run speeds the run goes on";
	SetSpeed(0.0f);
	Frames(1);
	EXPECT_EQ(Current(), "Idle");
	SetSpeed(3.0f);
	Frames(5);
	EXPECT_EQ(Current(), "Idle") << "and the idle goes on";
	// 13 is over BALL 12, which changes the state itself: the character first plays its way into
	// the ball.
	SetSpeed(13.0f);
	Frames(1);
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_ANIMTOBALL);
	EXPECT_EQ(Current(), "CharToBall");
}

TEST_F(APlomAnimationStatesTest, GrapplersKeepTheBall)
{
	SetHeroState(APlomEntity::STATE_ROLL);
	SetSpeed(0.0f);
	m_pAnim->SetState(Anim::STATE_BALL);
	// A standing hero is slower than CHAR 8 and would leave the ball within one frame, as the end
	// of this test shows. One grappler has to hold it there for ten.
	APlomEntityTestAccess::Leechbots(*m_pHero) = 1;
	Frames(10);
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_BALL);
	// Even when forced into the character state, a hero with a grappler turns back to the ball on
	// the next frame, although its speed is zero.
	m_pAnim->SetState(Anim::STATE_CHAR);
	Frames(1);
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_ANIMTOBALL);

	APlomEntityTestAccess::Leechbots(*m_pHero) = 0;
	m_pAnim->SetState(Anim::STATE_BALL);
	Frames(1);
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_FADETOCHAR) << "slower than the character speed";
}

TEST_F(APlomAnimationStatesTest, ALevelStartNeverRepeatsThePreviousPick)
{
	std::string strPrevious;
	for (int i = 0; i < 20; i++) {
		// Leaves the level start first, so that the next SetState enters it anew and picks again.
		m_pAnim->SetState(Anim::STATE_CHAR);
		m_pAnim->SetState(Anim::STATE_LEVEL_START);
		const std::string strPick = Current();
		// Finding the prefix at position 0 means that the name starts with it.
		EXPECT_EQ(strPick.rfind("LevelStart_", 0), 0u) << strPick;
		// The first pass compares with an empty string and cannot fail. Twenty picks are enough
		// for the rest: with three records, independent picks would get through the 19 pairs
		// without a repeat only about once in 2200 runs.
		EXPECT_NE(strPick, strPrevious) << i;
		strPrevious = strPick;
	}
}

TEST_F(APlomAnimationStatesTest, ALevelStartListOfOneRecordPlaysItEveryTime)
{
	// SetUp has already started the fixture with the default table, which has to go before another
	// one is loaded.
	TearDown();
	PlomAnimationTableSpec oTable = VarenFormats::DefaultPlomAnimationTable();
	// List 2 is the level-start list. With its count cut to 1 the rule against repeats has no
	// other record to choose, so it must give way instead of searching on.
	oTable.m_aTableLists[2].m_iCount = 1;
	Start(oTable, {});
	for (int i = 0; i < 3; i++) {
		m_pAnim->SetState(Anim::STATE_CHAR);
		m_pAnim->SetState(Anim::STATE_LEVEL_START);
		EXPECT_EQ(Current(), "LevelStart_A");
	}
}

TEST_F(APlomAnimationStatesTest, ARecentRecoilBeatsALandingAndBlendsInOverOneSecond)
{
	m_pAnim->SetState(Anim::STATE_BALL);
	// Both requests are open when the character is entered, and the landing was asked for first,
	// so it is not the order of the calls that lets the recoil win.
	m_pAnim->RequestLandedAnim();
	m_pAnim->RequestRecoilAnim();
	m_pAnim->SetState(Anim::STATE_CHAR);
	EXPECT_EQ(Current().rfind("Recoil_", 0), 0u) << Current();
	// The recoil is also the active fidget, the record that has to run out before the idle logic
	// takes over.
	EXPECT_EQ(m_pAnim->GetActiveFidgetAnim(), m_pAnim->GetCurrentAnim());
	ASSERT_NE(CurrentAnimation(), nullptr);
	EXPECT_FLOAT_EQ(CurrentAnimation()->GetBlendInTime(), Anim::RECOIL_BLEND_TIME);

	// The landing window is still open for the next entry; the recoil's is spent.
	m_pAnim->SetState(Anim::STATE_BALL);
	m_pAnim->SetState(Anim::STATE_CHAR);
	EXPECT_EQ(Current(), "Land");

	// A recoil requested more than 0.5 s before the entry is gone.
	m_pAnim->SetState(Anim::STATE_BALL);
	m_pAnim->RequestRecoilAnim();
	SetHeroState(APlomEntity::STATE_BALLISTIC);
	// 16 frames of 1/30 s make 0.533 s, just past the window of 0.5 s. The landing requested
	// earlier does not come back either, which leaves the idle.
	Frames(16);
	m_pAnim->SetState(Anim::STATE_CHAR);
	EXPECT_EQ(Current(), "Idle");
}

TEST_F(APlomAnimationStatesTest, AFailedZJumpThatLandsPlaysItsLandingThenReturns)
{
	SetHeroState(APlomEntity::STATE_BALLISTIC);
	APlomZJumpComponentTestAccess::HeroState(*m_pHero) = 3;
	m_pAnim->SetState(Anim::STATE_ZJUMPFAIL);
	EXPECT_EQ(Current(), "ZJumpFailStart");
	RunOut();
	EXPECT_EQ(Current(), "ZJumpFailFall") << "the start runs into the looping fall";

	// The ground contact is set before the event, so that the event finds the hero on the ground
	// and turns the looping fall into the landing.
	APlomEntityTestAccess::Motion(*m_pHero).m_uiContactFlags = APlomEntity::CONTACT_PHYSICSGROUND;
	m_pAnim->OnHeroStateEvent();
	EXPECT_EQ(Current(), "ZJumpFailLand");
	SetHeroState(APlomEntity::STATE_ROLL);
	// Three frames are a tenth of the landing's second. The hero is rolling again by now, but the
	// state must hold until the record has run out.
	Frames(3);
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_ZJUMPFAIL);
	RunOut();
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_CHAR) << "back to the rolling hero's state";
}

TEST_F(APlomAnimationStatesTest, MissingSequencesKeepIdMinusOneAndPlayNothing)
{
	TearDown();
	Start(VarenFormats::DefaultPlomAnimationTable(), {"Pain"});
	// General record 5 is "Pain", whose sequence was left out. Record 4 is the check that the
	// others were still resolved.
	EXPECT_EQ(Anim::GetGeneralAnim(5)->m_iAnim, -1);
	EXPECT_GE(Anim::GetGeneralAnim(4)->m_iAnim, 0);
	m_pAnim->SetState(Anim::STATE_PAIN);
	EXPECT_EQ(Current(), "Pain");
	EXPECT_TRUE(Playing().empty());
	// A ballistic hero returns to the ball after the pain. It takes one frame here, where a
	// sequence would have held the state for a second.
	SetHeroState(APlomEntity::STATE_BALLISTIC);
	Frames(1);
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_BALL) << "a record that never plays is done at once";
}

TEST_F(APlomAnimationStatesTest, WithoutATableNothingPlaysAndUnloadingDropsTheRecordsHeld)
{
	SetHeroState(APlomEntity::STATE_ROLL);
	m_pAnim->SetState(Anim::STATE_CHAR);
	ASSERT_EQ(Current(), "Idle");
	APlomProperties::Unload();
	EXPECT_EQ(Anim::GetAnimationProperties(), nullptr);
	// The records lie in the table's memory, so the component must let go of its pointer once the
	// table is unloaded and must not read the old record.
	Frames(2);
	EXPECT_EQ(m_pAnim->GetCurrentAnim(), nullptr);
	m_pAnim->SetState(Anim::STATE_PAIN);
	EXPECT_EQ(m_pAnim->GetCurrentAnim(), nullptr);
	// Without records the state still changes; only the playing is left out.
	EXPECT_EQ(m_pAnim->GetState(), Anim::STATE_PAIN);
}

TEST_F(APlomAnimationStatesTest, TheHerosSeamsReadAndSetTheComponentsState)
{
	APlomNeighbours& rBase = *m_pNeighbours;
	// Naming the class in the call bypasses virtual dispatch, so the functions of APlomNeighbours
	// itself run and not an override in the fake.
	rBase.APlomNeighbours::SetAnimState(m_pHero, Anim::STATE_LEVEL_EXIT);
	EXPECT_EQ(rBase.APlomNeighbours::GetAnimState(m_pHero), Anim::STATE_LEVEL_EXIT);
	EXPECT_TRUE(rBase.APlomNeighbours::IsAnimLevelExit(m_pHero));
	rBase.APlomNeighbours::RequestPainAnim(m_pHero);
	EXPECT_TRUE(rBase.APlomNeighbours::IsAnimPain(m_pHero));
	EXPECT_EQ(Current(), "Pain");
}

} // namespace

namespace {

TEST_F(APlomAnimationStatesTest, ThePowerUpHoldsARainbowHeroOnItsAnchor)
{
	// The anchor is the origin until a rainbow starts elsewhere.
	APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_RAINBOW;
	// The character state comes first as the comparison: the same flag, position and speed must
	// leave the hero rolling there, so it is the power-up that holds it.
	for (TINT eState : {TINT(Anim::STATE_CHAR), TINT(Anim::STATE_POWERUP)}) {
		m_pAnim->SetState(eState);
		// Set anew in each pass, off the anchor on every axis. The held hero must come back from x
		// = 3 to 0 and lose its speed of 5.
		m_pHero->SetBodyPosition(TVector4(3.0f, -2.0f, 1.0f, 1.0f));
		SetSpeed(5.0f);
		m_pHero->UpdatePhysics(STEP);
		TVector4 vVelocity;
		m_pLevel->Physics().GetLinearVelocity(m_pHero->GetBody(), vVelocity);
		const bool bHeld = eState == Anim::STATE_POWERUP;
		EXPECT_EQ(m_pHero->GetBodyPosition().x, bHeld ? 0.0f : 3.0f) << eState;
		if (bHeld)
			EXPECT_EQ(vVelocity.x, 0.0f);
		else
			EXPECT_GT(vVelocity.x, 1.0f) << "rolling on";
	}
}

} // namespace

namespace {

TEST_F(APlomAnimationStatesTest, ADefeatAngersTheEyesOfFlaggedRecordsUntilTheBall)
{
	TearDown();
	// The defeat records get overlays of their own, so the angered eyes have to replace
	// "Defeat_A_eyes" or "Defeat_B_eyes" and do not merely fill a gap.
	Start(VarenFormats::DefaultPlomAnimationTable(), {}, {"Idle", "Defeat_A", "Defeat_B", "Ball"});
	m_pAnim->SetState(Anim::STATE_CHAR);
	EXPECT_EQ(Overlays(), std::vector<std::string>{"Idle_eyes"});
	m_pAnim->SetState(Anim::STATE_DEFEAT);
	EXPECT_EQ(m_pAnim->GetEyeMode(), Anim::EYEMODE_Angered);
	EXPECT_EQ(Current().rfind("Defeat_", 0), 0u);
	EXPECT_EQ(Overlays(), std::vector<std::string>{"Idle_Angered_Eyes"}) << "defeat records carry flag 0x4";
	// Entering the ball ends the angered mode, and the record's own overlay is used again.
	m_pAnim->SetState(Anim::STATE_BALL);
	EXPECT_EQ(m_pAnim->GetEyeMode(), Anim::EYEMODE_Normal);
	EXPECT_EQ(Overlays(), std::vector<std::string>{"Ball_eyes"});
}

} // namespace

namespace {

TEST_F(APlomAnimationStatesTest, AOneShotPlaysOnlyOnAStandingCharacterWithNothingToFinish)
{
	// Points at the first greeting record inside the table, the same address the component later
	// reports as its active fidget.
	const PlomAnimation* pGreeting = Anim::GetAnimationProperties()->m_pGeneral->m_oGreeting.m_pAnims;
	SetHeroState(APlomEntity::STATE_ROLL);
	m_pAnim->SetState(Anim::STATE_BALL);
	// In the ball the call is refused and returns false, so a caller can tell that nothing was
	// started.
	EXPECT_FALSE(m_pAnim->PlayOneShot(pGreeting));
	m_pAnim->SetState(Anim::STATE_CHAR);
	EXPECT_TRUE(m_pAnim->PlayOneShot(pGreeting));
	EXPECT_EQ(Current(), "Greeting");
	EXPECT_EQ(m_pAnim->GetActiveFidgetAnim(), pGreeting);
	EXPECT_FALSE(m_pAnim->PlayOneShot(pGreeting)) << "the greeting must run out first";
	RunOut();
	EXPECT_EQ(m_pAnim->GetActiveFidgetAnim(), nullptr) << "the idle logic drops it once done";
}

} // namespace

namespace {

TEST_F(APlomAnimationStatesTest, TheLastLifesRecordKeepsTheComponentBusyUntilTheHeroBursts)
{
	// The hero's own state is set as well, because the end of this record acts on the hero and not
	// just on the animation.
	SetHeroState(APlomEntity::STATE_LOSTLASTLIFE);
	m_pAnim->SetState(Anim::STATE_LOSTLASTLIFE);
	EXPECT_TRUE(m_pAnim->IsBusy());
	Frames(3);
	EXPECT_TRUE(m_pAnim->IsBusy());
	EXPECT_TRUE(m_pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	RunOut();
	// Once the record has run out the hero is hidden, and only then does the component stop being
	// busy. Code that waits on IsBusy therefore sees the whole record.
	EXPECT_FALSE(m_pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_FALSE(m_pAnim->IsBusy()) << m_pAnim->GetState() << " " << Current();
}

} // namespace
