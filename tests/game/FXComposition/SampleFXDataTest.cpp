/*
 * Checks that data freshly written by the separate makesampledata program can be loaded and played
 * by the engine. Before a test body runs, the fixture runs that program into a temporary folder,
 * which it deletes again afterwards. The test then loads the level container, looks up its cube
 * model, loads the effects data, and steps one composition that ends by itself and one that loops
 * until stopped.
 */
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/FXComposition/FXTestSupport.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& a_rPath)
{
	// A file that can't be opened gives an empty vector, not an error.
	std::ifstream oFile(a_rPath, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

// The sample data set written by makesampledata into a folder of this process.
class SampleFXDataTest : public FXFixture
{
protected:
	void SetUp() override
	{
		FXFixture::SetUp();
		char szPath[PATH_MAX];
		// readlink adds no terminator, so one byte is held back for the one written below.
		const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
		ASSERT_GT(iLength, 0);
		szPath[iLength] = '\0';
		const std::filesystem::path oWriter = std::filesystem::path(szPath).parent_path() / "makesampledata";
		ASSERT_TRUE(std::filesystem::exists(oWriter)) << "build the makesampledata target";
		// The process id keeps test processes running at the same time out of each other's
		// folders.
		m_oFolder = std::filesystem::path(::testing::TempDir()) / ("sample_fx_" + std::to_string(getpid()));
		ASSERT_EQ(std::system((oWriter.string() + " " + m_oFolder.string() + " > /dev/null").c_str()), 0);
	}

	void TearDown() override
	{
		// GoogleTest calls this even when an ASSERT in SetUp has failed.
		std::filesystem::remove_all(m_oFolder);
		FXFixture::TearDown();
	}

	std::filesystem::path m_oFolder;
};

TEST_F(SampleFXDataTest, TheTutorialsCubeAndCompositionsLoadBindAndPlay)
{
	const std::filesystem::path oLevel = m_oFolder / "Data" / "TestBed";
	ASSERT_NE(m_oContainers.LoadAndInit(ReadFile(oLevel / "Start.vrb")), nullptr);
	TModel* pCube = TModelManager::GetSingleton()->FindModel("cube.txs").Get();
	ASSERT_NE(pCube, nullptr);
	ASSERT_NE(pCube->GetSkeleton(), nullptr);
	EXPECT_EQ(pCube->GetSkeleton()->GetBoneCount(), 2);
	EXPECT_EQ(pCube->GetSkeleton()->GetSequenceID("Spin"), 1);
	EXPECT_EQ(pCube->GetLOD(0).GetBoundingSphere().m_fRadius, 0.87f);

	ASSERT_TRUE(LoadFX(ReadFile(oLevel / "fxdata.vrb")));
	EXPECT_TRUE(m_pManager->IsLoaded());
	AFXCompositionInstance* pPop = NewInstance();
	AFXCompositionInstance* pSpin = NewInstance();
	ASSERT_TRUE(pPop->Create("cube_pop"));
	ASSERT_TRUE(pSpin->Create("cube_spin"));
	ASSERT_NE(pSpin->GetModel(0)->GetModelInstance(), nullptr);
	pPop->Start(At(0, 0, 10));
	pSpin->Start(At(0, 0, 10));
	// 90 steps of 1/30 s play three seconds, by which time the pop must have ended.
	for (int i = 0; i < 90; i++) {
		pPop->Update(1.0f / 30.0f);
		pSpin->Update(1.0f / 30.0f);
	}
	EXPECT_TRUE(pPop->IsFinished());
	// Twenty seconds of the spin's two-second loop take no more running slots than the first pass.
	for (int i = 0; i < 600; i++) pSpin->Update(1.0f / 30.0f);
	EXPECT_FALSE(pSpin->IsFinished());
	EXPECT_NE(pSpin->GetParticleSlot(0)->m_hRunning, nullptr);
	pSpin->Stop();
	// Stopping may take effect gradually: the spin gets up to three more seconds to finish, and
	// the loop leaves early once it has.
	for (int i = 0; i < 90 && !pSpin->IsFinished(); i++) pSpin->Update(1.0f / 30.0f);
	EXPECT_TRUE(pSpin->IsFinished());
}

} // namespace
