/*
 * Checks how the composition manager loads, reloads and unloads its container while instances are
 * bound to it. A reload is asked for through the console command, begun by the manager's Update
 * and completed over later updates while asset streaming is pumped. Instances stay owned by the
 * fixture throughout; the manager only keeps track of them so that it can unbind and rebind them.
 */
#include <gtest/gtest.h>

#include "game/Console/AConsoleState.h"
#include "game/FXComposition/AFXCompositionCommand.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

using K = AFXCompositionCommand;

class AFXCompositionManagerTest : public FXFixture
{
protected:
	// Both compositions use box.vrb, so two instances of that model are expected once both are
	// bound.
	std::vector<uint8_t> TwoCompositions()
	{
		VarenFormats::FXDataWriter oWriter;
		oWriter.Add({"flash",
		             {"box.vrb"},
		             {"spark"},
		             {Cmd(0, K::FXCOMMAND_SHOW, {I(0)}), Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_LOOP, {I(0)})}});
		oWriter.Add({"burst", {"hero.vrb", "box.vrb"}, {}, {Cmd(0, K::FXCOMMAND_SCALE, {I(1), F(1), F(2), F(5)})}});
		return oWriter.Finish();
	}
};

TEST_F(AFXCompositionManagerTest, FxReloadDestroysRestreamsAndRebindsEveryInstance)
{
	ASSERT_TRUE(LoadFX(TwoCompositions()));
	EXPECT_TRUE(m_pManager->HasComposition("flash"));
	EXPECT_FALSE(m_pManager->HasComposition("FXData2"));
	AFXCompositionInstance* pFlash = NewInstance();
	AFXCompositionInstance* pBurst = NewInstance();
	ASSERT_TRUE(pFlash->Create("flash"));
	ASSERT_TRUE(pBurst->Create("burst"));
	pFlash->Start(TMatrix44::IDENTITY);
	pBurst->Start(TMatrix44::IDENTITY);
	pFlash->Update(0.1f);
	ASSERT_EQ(m_oEffects.NumPlaying(), 1);
	// Holds the number of free streaming jobs, against which the reload must show up as one job
	// taken.
	const int iLoads = int(m_pStreaming->GetNumFreeJobs());

	AConsoleState::FindCommand("fx_reload")->m_fnHandler(nullptr, 0);
	// The console command only records the request; this update carries it out.
	m_pManager->Update(0.0f);
	EXPECT_TRUE(m_pManager->IsReloading());
	EXPECT_TRUE(m_pFactory->GetModels().IsEmpty());
	m_oEffects.Manager().Update(0.0f);
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
	// Nothing plays while the container streams in again.
	EXPECT_TRUE(pBurst->Update(0.1f));
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), iLoads - 1);

	ASSERT_TRUE(Pump([this]() {
		m_pManager->Update(0.0f);
		return !m_pManager->IsReloading();
	}));
	EXPECT_TRUE(m_pManager->IsLoaded());
	EXPECT_EQ(pBurst->GetNumModels(), 2);
	// A reload binds the instances again but does not resume play, so each must be started anew.
	EXPECT_TRUE(pFlash->IsFinished());
	EXPECT_TRUE(pBurst->IsFinished());
	EXPECT_EQ(m_pFactory->FindModel("box.vrb")->GetInstances().Size(), 2);
	pFlash->Start(TMatrix44::IDENTITY);
	pFlash->Update(0.1f);
	EXPECT_EQ(m_oEffects.NumPlaying(), 1);
}

TEST_F(AFXCompositionManagerTest, AReloadAskedForBeforeAnythingLoadedWaitsForALoad)
{
	AConsoleState::FindCommand("fx_reload")->m_fnHandler(nullptr, 0);
	m_pManager->Update(0.0f);
	EXPECT_FALSE(m_pManager->IsReloading());
	// LoadFX polls the load without calling the manager's Update, so the earlier request is still
	// pending when the next line runs.
	ASSERT_TRUE(LoadFX(TwoCompositions()));
	m_pManager->Update(0.0f);
	EXPECT_TRUE(m_pManager->IsReloading());
	ASSERT_TRUE(Pump([this]() {
		m_pManager->Update(0.0f);
		return !m_pManager->IsReloading();
	}));
}

TEST_F(AFXCompositionManagerTest, UnloadForgetsInstancesAndRegisteringTwiceKeepsOneNode)
{
	ASSERT_TRUE(LoadFX(TwoCompositions()));
	AFXCompositionInstance* pFlash = NewInstance();
	ASSERT_TRUE(pFlash->Create("flash"));
	EXPECT_EQ(m_pManager->GetNumInstances(), 1);
	// Create has already registered the instance, so this second call must leave the count at 1.
	m_pManager->RegisterInstance(pFlash);
	EXPECT_EQ(m_pManager->GetNumInstances(), 1);

	m_pManager->Unload();
	EXPECT_EQ(m_pManager->GetNumInstances(), 0);
	EXPECT_EQ(m_pManager->GetVRB(), nullptr);
	EXPECT_FALSE(m_pManager->HasComposition("flash"));
	// Unload drops the instance from the list but leaves its models alone, so the owner still has
	// to destroy it.
	EXPECT_EQ(pFlash->GetNumModels(), 1);
	pFlash->Destroy();
}

TEST_F(AFXCompositionManagerTest, AStreamedContainerWithoutFXDataEndsTheLoadWithNothingBound)
{
	VarenFormats::FXDataWriter oWriter;
	oWriter.Add({"flash", {"box.vrb"}, {}, {}});
	VarenTest::AssertCapture oCapture;
	// LoadFX returning true only means that the load has ended; IsLoaded tells whether anything
	// was bound.
	ASSERT_TRUE(LoadFX(oWriter.Finish(false)));
	EXPECT_TRUE(oCapture.Saw("m_pFXDataList != TNULL"));
	EXPECT_FALSE(m_pManager->IsLoaded());
	EXPECT_EQ(m_pManager->GetVRB(), nullptr);
	EXPECT_TRUE(m_pManager->PollLoad());
	AFXCompositionInstance* pFlash = NewInstance();
	EXPECT_FALSE(pFlash->Create("flash"));
	// A missing file ends the same way.
	m_oContainers.Add(FX_PATH, {});
	// Load accepts the path even though the file is absent; the failure shows only once polling
	// has ended.
	ASSERT_TRUE(m_pManager->Load("data/test/absent.vrb"));
	EXPECT_TRUE(Pump([this]() { return m_pManager->PollLoad(); }));
	EXPECT_FALSE(m_pManager->IsLoaded());
}

} // namespace
