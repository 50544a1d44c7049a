/*
 * Checks how a composition instance behaves over its life: when commands start, when play
 * finishes, how loops end, what happens when effects or running entries run out, and how bad
 * names, indices and records are handled. Tests mostly call Play, which loads, binds and starts a
 * composition, and then step Update by hand. Finishing depends on the commands still waiting or
 * running, so some tests add a long scale or a late command just to keep the composition alive.
 * The last, parameterised test damages a loaded container before an instance binds to it.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "game/Console/AConsoleVariables.h"
#include "game/FXComposition/AFXCompositionCommand.h"
#include "game/FXComposition/AFXCompositionData.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

using K = AFXCompositionCommand;
// These are positions in the lists given to the writer, not identities. Tests that write their own
// composition have to keep box first, hero second and spark first among the effects.
constexpr int INSTANCE_BOX = 0;
constexpr int INSTANCE_HERO = 1;
constexpr int INSTANCE_SPARK = 0;

class AFXCompositionInstanceTest : public FXFixture
{
protected:
	// Gives a plain bool, so a caller can add it up to count the updates in which the model was
	// visible.
	bool Visible(AFXCompositionInstance* a_pInstance, int a_iModel)
	{
		return (a_pInstance->GetModel(a_iModel)->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
	}

	// Takes every free effect instance.
	void FillEffectPool()
	{
		// Ends when the pool is exhausted and creation returns null. It takes smoke, which the
		// composition under test does not trigger, so an effect in the spark slot can only come
		// from a command.
		while (m_oEffects.Manager().CreateInstance(m_pSmoke) != nullptr) {}
	}
};

TEST_F(AFXCompositionInstanceTest, AStartTimeOfZeroRunsInTheFirstUpdateWithTimeAboveZero)
{
	// The hide at 5 s is never reached; it keeps a command waiting, because a finished composition
	// hides its models and the box could not be seen as shown.
	AFXCompositionInstance* pFX = Play({Cmd(0, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)}), Cmd(5, K::FXCOMMAND_HIDE, {I(INSTANCE_BOX)})},
	                                   TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	EXPECT_FALSE(pFX->IsFinished());
	EXPECT_FALSE(Visible(pFX, INSTANCE_BOX));
	// Time is still 0 here and the start time is 0 too, so a command needs time to be greater than
	// its start, not equal to it.
	EXPECT_TRUE(pFX->Update(0.0f));
	EXPECT_FALSE(Visible(pFX, INSTANCE_BOX));
	EXPECT_TRUE(pFX->Update(0.01f));
	EXPECT_TRUE(Visible(pFX, INSTANCE_BOX));
}

TEST_F(AFXCompositionInstanceTest, ASmoothScaleReadsHalfWayAtHalfTimeAndExactlyItsEndAfterwards)
{
	AFXCompositionInstance* pFX =
	    Play({Cmd(0, K::FXCOMMAND_SCALE, {I(INSTANCE_BOX), F(1), F(2), F(1)}, K::FLAG_Smooth)}, TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	pFX->Update(0.25f);
	// The eased progress at 0.25 is about 0.146, so the scale is about 1.146 where a linear one
	// would read 1.25.
	EXPECT_NEAR(pFX->GetModel(INSTANCE_BOX)->GetScale().x, 1.0f + (1.0f - (std::cos(0.25f * 3.1415927f) + 1.0f) * 0.5f), 1e-5f);
	pFX->Update(0.25f);
	EXPECT_NEAR(pFX->GetModel(INSTANCE_BOX)->GetScale().x, 1.5f, 1e-5f);
	EXPECT_NE(pFX->GetRunningCommand(0), nullptr);
	pFX->Update(0.6f);
	// The total is now 1.1 s, past the duration. The comparison is exact because the command must
	// write its stored end value and not an interpolation that comes close to it.
	EXPECT_EQ(pFX->GetModel(INSTANCE_BOX)->GetScale().x, 2.0f);
	EXPECT_EQ(pFX->GetRunningCommand(0), nullptr);
	EXPECT_TRUE(pFX->IsFinished());
	EXPECT_FALSE(pFX->Update(0.1f));
}

// A spin has no end, so it must not count as work that keeps the composition playing; otherwise it
// would never finish. The first update starts it and the second finds nothing else left, finishes
// and hides the box.
TEST_F(AFXCompositionInstanceTest, ALoneSpinFinishesInTheUpdateAfterItStartedAndHidesItsModel)
{
	AFXCompositionInstance* pFX =
	    Play({Cmd(0, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)}), Cmd(0, K::FXCOMMAND_SPIN_Y, {I(INSTANCE_BOX), F(1)})}, TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	pFX->Update(0.1f);
	EXPECT_FALSE(pFX->IsFinished());
	EXPECT_TRUE(Visible(pFX, INSTANCE_BOX));
	pFX->Update(0.1f);
	EXPECT_TRUE(pFX->IsFinished());
	EXPECT_FALSE(Visible(pFX, INSTANCE_BOX));
}

TEST_F(AFXCompositionInstanceTest, EndLoopJumpsBackUntilStopThenPlayRunsToTheEnd)
{
	AFXCompositionInstance* pFX = Play({Cmd(0, K::FXCOMMAND_START_LOOP, {}), Cmd(0.1f, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)}),
	                                    Cmd(0.2f, K::FXCOMMAND_HIDE, {I(INSTANCE_BOX)}), Cmd(0.3f, K::FXCOMMAND_END_LOOP, {})},
	                                   TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	int iShown = 0;
	// One pass takes five updates: 0.07, 0.14 (shown), 0.21 (hidden), 0.28 and 0.35, where time
	// jumps back to 0. The box is thus visible in about 20 of the 100 updates. A count above 10
	// proves that the loop repeats, and one below 80 that the hide runs in it too.
	for (int i = 0; i < 100; i++) {
		pFX->Update(0.07f);
		iShown += Visible(pFX, INSTANCE_BOX);
	}
	EXPECT_FALSE(pFX->IsFinished());
	EXPECT_GT(iShown, 10);
	EXPECT_LT(iShown, 80);
	pFX->Stop();
	// After Stop the loop end no longer jumps back. Ten updates cover 0.7 s, more than the 0.3 s
	// of the whole list, and the bound keeps a loop that fails to end from hanging the test.
	for (int i = 0; i < 10 && !pFX->IsFinished(); i++) pFX->Update(0.07f);
	EXPECT_TRUE(pFX->IsFinished());
}

TEST_F(AFXCompositionInstanceTest, WithNoFreeEffectKinds16_17And25RetryWhile14_15And24GiveUp)
{
	struct Case
	{
		FXCommand m_oCommand;
		bool m_bRetries;
	};
	const Case aCases[] = {
	    {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE, {I(INSTANCE_SPARK)}), false},
	    {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE, {I(INSTANCE_HERO), 0, I(INSTANCE_SPARK)}, 0, 1, "Bone1"), false},
	    {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_LOOP, {I(INSTANCE_SPARK)}), false},
	    {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_END, {I(INSTANCE_SPARK), F(10)}), true},
	    {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE_END, {I(INSTANCE_HERO), 0, I(INSTANCE_SPARK), F(10)}, 0, 1, "Bone1"), true},
	    {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP, {I(INSTANCE_HERO), 0, I(INSTANCE_SPARK)}, 0, 1, "Bone1"), true},
	};
	VarenFormats::FXDataWriter oWriter;
	for (size_t i = 0; i < std::size(aCases); i++)
		oWriter.Add({"case" + std::to_string(i), {"box.vrb", "hero.vrb"}, {"spark"},
		             {aCases[i].m_oCommand, Cmd(0, K::FXCOMMAND_SCALE, {I(INSTANCE_BOX), F(1), F(1), F(10)})}});
	ASSERT_TRUE(LoadFX(oWriter.Finish()));
	for (size_t i = 0; i < std::size(aCases); i++) {
		AFXCompositionInstance* pFX = NewInstance();
		ASSERT_TRUE(pFX->Create(("case" + std::to_string(i)).c_str()));
		pFX->Start(TMatrix44::IDENTITY);
		// The pool is filled after Start but before the first Update, because the commands at time
		// 0 run only in that update and must find no free effect.
		FillEffectPool();
		pFX->Update(0.1f);
		// Frees a single effect. A kind that retries takes it in the next update, while one that
		// gave up leaves the slot empty.
		m_oEffects.Manager().GetFirstUsedInstance()->Kill();
		pFX->Update(0.1f);
		EXPECT_EQ(pFX->GetParticleSlot(INSTANCE_SPARK)->m_hRunning != nullptr, aCases[i].m_bRetries) << i;
		// Both calls are needed to give the next case an empty pool: one ends the composition's
		// own effect, the other the smoke that filled the pool.
		pFX->StopImmediately();
		m_oEffects.Manager().KillAll();
	}
}

TEST_F(AFXCompositionInstanceTest, ASixteenthRunningCommandIsLostWithAReport)
{
	std::vector<FXCommand> vecCommands;
	// All the scales start in the same update and last 10 s, so none can free its entry for a
	// later one.
	for (int i = 0; i < 16; i++) vecCommands.push_back(Cmd(0, K::FXCOMMAND_SCALE, {I(INSTANCE_BOX), F(1), F(2), F(10)}));
	AFXCompositionInstance* pFX = Play(vecCommands, TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	VarenTest::AssertCapture oCapture;
	pFX->Update(0.1f);
	EXPECT_TRUE(oCapture.Saw("bFoundSpot"));
	for (int i = 0; i < AFXCompositionInstance::MAX_RUNNING_COMMANDS; i++) EXPECT_NE(pFX->GetRunningCommand(i), nullptr);
}

TEST_F(AFXCompositionInstanceTest, ConsoleSwitchesTurnOffEffectsOrWholeCompositions)
{
	// With particles off the triggers are passed over without holding up the show that follows
	// them. TearDown turns both switches on again, as they are global and would carry over into
	// other tests.
	g_oParticlesEnable.SetBool(TFALSE);
	AFXCompositionInstance* pFX = Play({Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE, {I(INSTANCE_SPARK)}),
	                                    Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_LOOP, {I(INSTANCE_SPARK)}),
	                                    Cmd(0, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)})},
	                                   TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	pFX->Update(0.1f);
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
	EXPECT_TRUE(Visible(pFX, INSTANCE_BOX));

	g_oParticlesEnable.SetBool(TTRUE);
	g_oFXCompositionEnable.SetBool(TFALSE);
	pFX->StopImmediately();
	pFX->Start(TMatrix44::IDENTITY);
	// The switch is read when play starts: the instance stays bound but counts as finished
	// straight away.
	EXPECT_TRUE(pFX->IsFinished());
	EXPECT_FALSE(pFX->Update(0.1f));
}

TEST_F(AFXCompositionInstanceTest, AnEndLoopWithoutLoopStartIsDoneAndPlayGoesOn)
{
	AFXCompositionInstance* pFX =
	    Play({Cmd(0, K::FXCOMMAND_END_LOOP, {}), Cmd(0.1f, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)})}, TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	VarenTest::AssertCapture oCapture;
	pFX->Update(0.05f);
	// The failed search for a loop start is reported, yet the command counts as done. The show at
	// 0.1 still runs at 0.05 + 0.1 = 0.15.
	EXPECT_TRUE(oCapture.Saw("iNextCommand >= 0"));
	pFX->Update(0.1f);
	EXPECT_TRUE(Visible(pFX, INSTANCE_BOX));
	pFX->Update(0.1f);
	EXPECT_TRUE(pFX->IsFinished());
}

TEST_F(AFXCompositionInstanceTest, ModelAndParticleIndicesPastTheBoundSlotsAreIgnored)
{
	VarenFormats::FXDataWriter oWriter;
	// Twelve models and seven effects are more than an instance can bind. Model 11, model -1 and
	// effects 5 and 6 must be ignored, while model 9 is the last bound one; its show comes last to
	// prove that play goes on after the bad commands.
	std::vector<std::string> vecModels(12, "box.vrb");
	std::vector<std::string> vecParticles(7, "spark");
	oWriter.Add({"crowded", vecModels, vecParticles,
	             {Cmd(0, K::FXCOMMAND_SHOW, {I(11)}), Cmd(0, K::FXCOMMAND_SHOW, {I(-1)}),
	              Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE, {I(6)}), Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_END, {I(5), F(1)}),
	              Cmd(0, K::FXCOMMAND_SHOW, {I(9)})}});
	ASSERT_TRUE(LoadFX(oWriter.Finish()));
	AFXCompositionInstance* pFX = NewInstance();
	{
		// The inner block ends this capture before the next one starts, so reports from Create
		// cannot satisfy the check made after Update.
		VarenTest::AssertCapture oCapture;
		ASSERT_TRUE(pFX->Create("crowded"));
		EXPECT_TRUE(oCapture.Saw("m_iNumModels <= MAX_MODELS"));
		EXPECT_TRUE(oCapture.Saw("m_iNumParticles <= MAX_PARTICLEEFFECTS"));
	}
	EXPECT_EQ(pFX->GetNumModels(), AFXCompositionInstance::MAX_MODELS);
	EXPECT_EQ(pFX->GetNumParticles(), AFXCompositionInstance::MAX_PARTICLEEFFECTS);
	EXPECT_EQ(m_pFactory->FindModel("box.vrb")->GetInstances().Size(), 10);
	pFX->Start(TMatrix44::IDENTITY);
	VarenTest::AssertCapture oCapture;
	pFX->Update(0.1f);
	EXPECT_TRUE(oCapture.Saw("bValid"));
	EXPECT_TRUE(Visible(pFX, 9));
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
}

TEST_F(AFXCompositionInstanceTest, AnInterpolationOfDurationZeroSetsItsEndValueAtOnce)
{
	AFXCompositionInstance* pFX = Play({Cmd(0, K::FXCOMMAND_SCALE, {I(INSTANCE_BOX), F(1), F(3), F(0)}),
	                                    Cmd(0, K::FXCOMMAND_ALPHA, {I(INSTANCE_BOX), F(1), F(0.5f), F(0)})},
	                                   TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	// A step of zero starts nothing. The next one must set the end value outright, since progress
	// as elapsed time over duration has no value for a duration of 0.
	pFX->Update(0.0f);
	pFX->Update(0.01f);
	EXPECT_EQ(pFX->GetModel(INSTANCE_BOX)->GetScale().x, 3.0f);
	EXPECT_EQ(pFX->GetRunningCommand(0), nullptr);
	pFX->Update(0.01f);
	EXPECT_TRUE(pFX->IsFinished());
}

TEST_F(AFXCompositionInstanceTest, ARunningEffectThatEndsDropsTheCommandsOfItsSlot)
{
	AFXCompositionInstance* pFX = Play({Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_END, {I(INSTANCE_SPARK), F(10)})}, At(1, 2, 3));
	ASSERT_NE(pFX, nullptr);
	pFX->Update(0.1f);
	ASSERT_NE(pFX->GetParticleSlot(INSTANCE_SPARK)->m_hRunning, nullptr);
	EXPECT_FALSE(pFX->IsFinished());
	pFX->GetParticleSlot(INSTANCE_SPARK)->m_hRunning->Kill();
	// The entry is gone as soon as the effect is killed, before any update. Without that the
	// composition would wait out the remaining seconds of the ten for an effect that no longer
	// exists.
	EXPECT_EQ(pFX->GetRunningCommand(0), nullptr);
	pFX->Update(0.1f);
	EXPECT_TRUE(pFX->IsFinished());
}

TEST_F(AFXCompositionInstanceTest, StopImmediatelyKillsEveryEffectAndHidesEveryModel)
{
	AFXCompositionInstance* pFX = Play({Cmd(0, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)}),
	                                    Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_LOOP, {I(INSTANCE_SPARK)}),
	                                    Cmd(0, K::FXCOMMAND_SCALE, {I(INSTANCE_BOX), F(1), F(1), F(10)})},
	                                   TMatrix44::IDENTITY);
	ASSERT_NE(pFX, nullptr);
	pFX->Update(0.1f);
	ASSERT_EQ(m_oEffects.NumPlaying(), 1);
	pFX->StopImmediately();
	// No effect manager update comes first: the effects must be gone on return, unlike after Stop,
	// where the tests update the manager before they count.
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
	EXPECT_FALSE(Visible(pFX, INSTANCE_BOX));
	EXPECT_TRUE(pFX->IsFinished());
	EXPECT_EQ(pFX->GetRunningCommand(0), nullptr);
}

TEST_F(AFXCompositionInstanceTest, ANameThatIsNoCompositionBindsAPlainEffectOrNothing)
{
	ASSERT_TRUE(LoadFX(VarenFormats::FXDataWriter().Finish()));
	AFXCompositionInstance* pNone = NewInstance();
	EXPECT_FALSE(pNone->Create("nothing"));
	pNone->Start(TMatrix44::IDENTITY);
	EXPECT_TRUE(pNone->IsFinished());

	AFXCompositionInstance* pSmoke = NewInstance();
	ASSERT_TRUE(pSmoke->Create("smoke"));
	EXPECT_TRUE(pSmoke->GetFlags() & AFXCompositionInstance::FLAG_ParticleOnly);
	pSmoke->Start(At(4, 5, 6));
	// An instance bound to a plain effect starts it within Start, without waiting for an update,
	// and SetTransform then moves the playing effect along.
	ASSERT_EQ(m_oEffects.NumPlaying(), 1);
	pSmoke->SetTransform(At(7, 8, 9));
	EXPECT_EQ(m_oEffects.Manager().GetFirstUsedInstance()->GetMatrix().m_f41, 7.0f);
	EXPECT_TRUE(pSmoke->Update(0.1f));
	EXPECT_FALSE(pSmoke->IsFinished());
	m_oEffects.Manager().GetFirstUsedInstance()->Kill();
	// The update that notices the end of the effect still returns true; only the state has changed
	// to finished.
	EXPECT_TRUE(pSmoke->Update(0.1f));
	EXPECT_TRUE(pSmoke->IsFinished());
	pSmoke->Start(TMatrix44::IDENTITY);
	pSmoke->Stop();
	EXPECT_TRUE(pSmoke->IsFinished());
	m_oEffects.Manager().Update(0.0f);
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
}

struct Corruption
{
	// The name labels the test case; the function edits the loaded composition in place, between
	// the load and Create.
	const char* m_szName;
	std::function<void(AFXCompositionData*)> m_fnCorrupt;
};

class AFXCompositionCorruptTest : public AFXCompositionInstanceTest, public ::testing::WithParamInterface<Corruption>
{
};

// A pointer word of 0x10 lies outside every container.
TEST_P(AFXCompositionCorruptTest, ACompositionWhoseRecordsLeaveTheContainerFailsCreate)
{
	VarenFormats::FXDataWriter oWriter;
	oWriter.Add({"bad", {"box.vrb"}, {"spark"},
	             {Cmd(0, K::FXCOMMAND_SHOW, {I(INSTANCE_BOX)}),
	              Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE, {I(INSTANCE_BOX), 0, I(INSTANCE_SPARK)}, 0, 1, "Bone1")}});
	ASSERT_TRUE(LoadFX(oWriter.Finish()));
	GetParam().m_fnCorrupt(static_cast<AFXCompositionData*>(m_pManager->GetVRB()->GetSymbol("bad")));
	AFXCompositionInstance* pFX = NewInstance();
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(pFX->Create("bad"));
	// Exactly one report shows that Create stops at the first bad record. The empty model list
	// below shows that the records are checked before any model is loaded.
	EXPECT_EQ(oCapture.Count(), 1u);
	pFX->Start(TMatrix44::IDENTITY);
	EXPECT_FALSE(pFX->Update(0.1f));
	EXPECT_TRUE(m_pFactory->GetModels().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, AFXCompositionCorruptTest,
    ::testing::Values(
        Corruption{"CommandCount", [](AFXCompositionData* p) { p->m_iNumCommands = 1 << 24; }},
        Corruption{"NegativeCount", [](AFXCompositionData* p) { p->m_pModels->m_iNumModels = -1; }},
        Corruption{"ModelName", [](AFXCompositionData* p) { p->m_pModels->m_aszNames[0].SetAddress(0x10); }},
        Corruption{"ParticleList", [](AFXCompositionData* p) { p->m_pParticleSystems.SetAddress(0x10); }},
        Corruption{"Command", [](AFXCompositionData* p) { p->m_apCommands[0].SetAddress(0x10); }},
        Corruption{"BoneName",
                   [](AFXCompositionData* p) {
	                   p->m_apCommands[1]->m_oTriggerParticleBoneParams.m_szBone.SetAddress(0x10);
                   }}),
    [](const ::testing::TestParamInfo<Corruption>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });

} // namespace
