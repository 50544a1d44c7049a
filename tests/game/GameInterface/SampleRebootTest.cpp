// Two runs of the program in one process, as the benchmarks boot them one after another: each
// run reaches the front end, whose carousel package streams on the file-stream thread, and shuts
// down. The package slots outlive a run, its memory pools do not.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"

namespace VarenTest {
namespace {

// The legal screen, the three intro movies and the front end's entrance fit well inside.
constexpr int kRebootMaxFrames = 3000;
// A block of the global heap kept between the runs, so that the second run's pools are unlikely
// to take the first run's addresses: a heap still bound to the first run's pool then reads a dead
// one (AXUIPackagesTest checks the binding itself).
constexpr TUINT32 kRebootSpacerSize = 4096;
// Looks, 10 ms apart, for the system threads of ended workers to be gone: a bound only, for a
// thread that never goes.
constexpr int kRebootExitPolls = 3000;

// The names of the process's threads.
std::vector<std::string> RebootThreads()
{
	std::error_code oError;
	std::vector<std::string> vecNames;
	for (auto it = std::filesystem::directory_iterator("/proc/self/task", oError);
	     !oError && it != std::filesystem::directory_iterator(); it.increment(oError)) {
		std::ifstream oComm(it->path() / "comm");
		std::string strName;
		std::getline(oComm, strName);
		vecNames.push_back(strName);
	}
	return vecNames;
}

class SampleRebootTest : public SampleApplicationTest
{
protected:
	// The front end at rest with the level selection the streamed carousel holds.
	bool ReachFrontEnd()
	{
		for (int i = 0; i < kRebootMaxFrames; i++) {
			if (AtFrontEnd()) return true;
			if (!Frame()) return false;
		}
		return AtFrontEnd();
	}

	bool AtFrontEnd() const
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		return Current() != nullptr && Current()->IsExactly(&TGetClass(AXUIState)) && pXUI != nullptr &&
		       Varen::TObject::DynamicCast<APlomFrontEnd>(pXUI->GetActiveScene()) != nullptr &&
		       !m_pApplication->GetStateController()->IsFading(0) &&
		       AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel) && pXUI->FindScene(u"LevelSelection") != nullptr;
	}
};

TEST_F(SampleRebootTest, ASecondRunReachesTheFrontEndAndNoRunLeavesAThreadBehind)
{
	ASSERT_TRUE(ReachFrontEnd());
	ShutDown();
	const std::vector<std::string> vecThreadsAfterFirst = RebootThreads();

	void* pSpacer = Varen::TMemory::Alloc(kRebootSpacerSize);
	Boot();
	EXPECT_TRUE(ReachFrontEnd());
	ShutDown();
	Varen::TMemory::Free(pSpacer);
	// Every worker a run starts (file stream, sound, movies, remotes) has ended with it; a thread
	// of an earlier case may still end meanwhile. A worker's handle is signalled as its function
	// returns, a moment before the system thread is gone: one that is leaving gets a while to go.
	std::vector<std::string> vecThreads = RebootThreads();
	for (int i = 0; i < kRebootExitPolls && vecThreads.size() > vecThreadsAfterFirst.size(); i++) {
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		vecThreads = RebootThreads();
	}
	EXPECT_LE(vecThreads.size(), vecThreadsAfterFirst.size())
	    << testing::PrintToString(vecThreads) << " after " << testing::PrintToString(vecThreadsAfterFirst);
}

} // namespace
} // namespace VarenTest
