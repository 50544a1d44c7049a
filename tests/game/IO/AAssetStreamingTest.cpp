/*
 * Runs the asset streaming against small container images and real files, checking order,
 * completion, failures, job ownership and shutdown. The fixture owns the streaming object; its
 * tests take jobs from the free list, queue them and then pump Update until no job is active.
 * Completions arrive through a callback that notes the file, the update count and the finished
 * flag. A queued job stays out of the free list until it is given back, and the destructor asserts
 * that the list is full again, so tests return their jobs before the fixture deletes the object.
 * The last suite checks the static file-name conversion by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "game/IO/AAssetStreaming.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {
namespace {

using GameTest::ContainerFiles;
using GameTest::ContainerImage;
using Varen::TVRB;

// The distinct word behind "Value" lets a test tell which file ended up in which container.
ContainerImage MakeImage(uint32_t a_uiValue)
{
	ContainerImage oImage;
	oImage.Symbol("Value", oImage.AppendWord(a_uiValue));
	return oImage;
}

// What the callback saw at the moment it ran; the name is copied, so it doesn't depend on the job
// afterwards.
struct Completion
{
	std::string m_strFile;
	int m_iUpdate;
	TBOOL m_bFinished;
};

class AAssetStreamingTest : public testing::Test
{
protected:
	void SetUp() override { m_pStreaming = new AAssetStreaming; }

	void TearDown() override
	{
		// Null when a test has destroyed the object itself, which delete accepts. Destruction must
		// also unregister the loader, or the next test would find a stale one.
		delete m_pStreaming;
		EXPECT_EQ(AAssetLoader::Get(), nullptr);
	}

	// Null when no job is free. Otherwise the caller holds the job, even after its callback has
	// run, and must pass it to FreeJob.
	AAssetStreaming::Job* Queue(TVRB* a_pVRB, const char* a_szFile)
	{
		AAssetStreaming::Job* pJob = m_pStreaming->NewJob();
		if (pJob == TNULL) return TNULL;
		pJob->Init(a_pVRB, a_szFile);
		pJob->SetCallback(&OnCompleted, this);
		m_pStreaming->QueueJob(pJob);
		return pJob;
	}

	static void OnCompleted(AAssetStreaming::Job* a_pJob, void* a_pUserData)
	{
		AAssetStreamingTest* pTest = static_cast<AAssetStreamingTest*>(a_pUserData);
		pTest->m_vecCompleted.push_back({a_pJob->GetFileName(), pTest->m_iUpdates, a_pJob->IsFinished()});
	}

	// Updates, as the frame does, until no job is active; false when the worker never ends them.
	bool RunUntilIdle()
	{
		auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (m_pStreaming->HasActiveJobs()) {
			if (std::chrono::steady_clock::now() > oLimit) return false;
			// Counted before Update, so a callback made inside it records the number of the update
			// in progress.
			++m_iUpdates;
			m_pStreaming->Update(0.016f);
			// Gives the worker time to load between updates instead of spinning.
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return true;
	}

	AAssetStreaming* m_pStreaming = TNULL;
	std::vector<Completion> m_vecCompleted;
	int m_iUpdates = 0;
};

TEST_F(AAssetStreamingTest, LoadsRunOneAtATimeInQueueOrderOnTheWorker)
{
	ContainerFiles oFiles;
	oFiles.Add("data/a.vrb", MakeImage(1));
	oFiles.Add("data/b.vrb", MakeImage(2));
	oFiles.Add("data/c.vrb", MakeImage(3));
	TVRB aVRBs[3];
	AAssetStreaming::Job* apJobs[3] = {Queue(&aVRBs[0], "data/a.vrb"), Queue(&aVRBs[1], "data/b.vrb"),
	                                   Queue(&aVRBs[2], "data/c.vrb")};
	EXPECT_EQ(AAssetLoader::Get(), m_pStreaming);
	EXPECT_TRUE(m_pStreaming->HasActiveJobs());
	// Jobs leave the free list in NewJob, so the three are missing from it before any update has
	// run.
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), AAssetStreaming::JOB_COUNT - 3);

	// The first update only starts a job.
	m_iUpdates = 1;
	m_pStreaming->Update(0.016f);
	EXPECT_TRUE(m_vecCompleted.empty());
	EXPECT_FALSE(apJobs[0]->IsFinished());
	ASSERT_TRUE(RunUntilIdle());

	// Each update starts a job or completes one, so the n-th completion takes 2n updates.
	ASSERT_EQ(m_vecCompleted.size(), 3u);
	const char* aszOrder[] = {"data/a.vrb", "data/b.vrb", "data/c.vrb"};
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(m_vecCompleted[i].m_strFile, aszOrder[i]);
		// At least 2, 4 and 6 for the three files. It is a lower bound because updates made while
		// the worker is still loading raise the count too.
		EXPECT_GE(m_vecCompleted[i].m_iUpdate, 2 * (i + 1));
		EXPECT_TRUE(m_vecCompleted[i].m_bFinished) << "finished before its callback";
		EXPECT_TRUE(apJobs[i]->IsFinished());
		EXPECT_EQ(apJobs[i]->GetResult(), TVRB::ERROR_OK);
		const TUINT32* pValue = static_cast<const TUINT32*>(aVRBs[i].GetSymbol("Value"));
		ASSERT_NE(pValue, nullptr);
		EXPECT_EQ(*pValue, TUINT32(i + 1));
	}
	EXPECT_EQ(oFiles.Loads(), (std::vector<std::string>{"data/a.vrb", "data/b.vrb", "data/c.vrb"}));

	for (AAssetStreaming::Job* pJob : apJobs) m_pStreaming->FreeJob(pJob);
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), AAssetStreaming::JOB_COUNT);
	for (TVRB& rVRB : aVRBs) rVRB.Close();
}

// The file manager for loads through the engine's real reader.
struct FileManagerScope
{
	FileManagerScope() { Varen::TFileManager::Create(); }
	~FileManagerScope() { Varen::TFileManager::Destroy(); }
};

TEST_F(AAssetStreamingTest, MissingBadAndUnnamedFilesStillComplete)
{
	// Declared before the containers, so it is destroyed after them.
	FileManagerScope oFileManager;
	std::string strBadFile = UniqueTempFileName("not_a_container.vrb");
	FILE* pFile = std::fopen(strBadFile.c_str(), "wb");
	ASSERT_NE(pFile, nullptr);
	std::fputs("this is no tagged structured file", pFile);
	std::fclose(pFile);
	std::string strBadName = "abs:" + strBadFile;
	// With "data/" and ".vrb" around the x's, the name is nine characters over MAX_FILENAME.
	std::string strLongName = "data/" + std::string(AAssetStreaming::MAX_FILENAME, 'x') + ".vrb";

	// In place before the jobs are queued, since the long and the empty name assert on the way in.
	AssertCapture oCapture;
	TVRB aVRBs[4];
	AAssetStreaming::Job* apJobs[4] = {Queue(&aVRBs[0], "abs:/no/such/folder/missing.vrb"),
	                                   Queue(&aVRBs[1], strBadName.c_str()), Queue(&aVRBs[2], strLongName.c_str()),
	                                   Queue(&aVRBs[3], "")};
	EXPECT_TRUE(oCapture.Saw("bFits")) << "the long name";
	EXPECT_TRUE(oCapture.Saw("iLength > 0")) << "the empty name";
	ASSERT_TRUE(RunUntilIdle());

	ASSERT_EQ(m_vecCompleted.size(), 4u);
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(apJobs[i]->IsFinished());
		EXPECT_NE(apJobs[i]->GetResult(), TVRB::ERROR_OK) << i;
		EXPECT_EQ(aVRBs[i].GetHeader(), nullptr) << i;
		m_pStreaming->FreeJob(apJobs[i]);
	}
	// A name that doesn't fit is dropped whole, not cut short, so a load can't hit some other file
	// by a truncated name.
	EXPECT_STREQ(m_vecCompleted[2].m_strFile.c_str(), "");
	std::remove(strBadFile.c_str());
}

TEST_F(AAssetStreamingTest, LoaderInterfaceFreesCallbackRequestsAndPolledOnesOnRequest)
{
	ContainerFiles oFiles;
	oFiles.Add("data/ui.vrb", MakeImage(7));
	oFiles.Add("data/block.vrb", MakeImage(8));
	TVRB oCallbackVRB;
	TVRB oPolledVRB;
	// Static because a lambda that captures nothing can still reach it; reset below because it
	// keeps its value when the test is repeated in one process.
	static int s_iCalls;
	s_iCalls = 0;
	auto fnOnLoaded = [](TVRB* a_pVRB, void* a_pUserData) {
		s_iCalls++;
		EXPECT_NE(a_pVRB->GetSymbol("Value"), nullptr);
		// 42 is just a marker that must come back unchanged; it is never dereferenced.
		EXPECT_EQ(a_pUserData, reinterpret_cast<void*>(42));
	};
	AAssetLoader* pLoader = AAssetLoader::Get();
	ASSERT_EQ(pLoader, m_pStreaming);
	ASSERT_NE(pLoader->QueueLoad(&oCallbackVRB, "data/ui.vrb", fnOnLoaded, reinterpret_cast<void*>(42)), nullptr);
	AAssetLoader::Request* pPolled = pLoader->QueueLoad(&oPolledVRB, "data/block.vrb", TNULL, TNULL);
	ASSERT_NE(pPolled, nullptr);
	EXPECT_FALSE(pLoader->IsFinished(pPolled));
	ASSERT_TRUE(RunUntilIdle());

	EXPECT_EQ(s_iCalls, 1);
	EXPECT_TRUE(pLoader->IsFinished(pPolled));
	EXPECT_NE(oPolledVRB.GetSymbol("Value"), nullptr);
	// The request with a callback has returned its job by itself; the polled one stays held until
	// FreeRequest, so its result can still be asked for.
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), AAssetStreaming::JOB_COUNT - 1);
	pLoader->FreeRequest(pPolled);
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), AAssetStreaming::JOB_COUNT);

	// A second give-back of the same job is refused: the free list keeps one entry per job.
	AssertCapture oCapture;
	pLoader->FreeRequest(pPolled);
	EXPECT_TRUE(oCapture.Saw("bHeld"));
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), AAssetStreaming::JOB_COUNT);
	oCallbackVRB.Close();
	oPolledVRB.Close();
}

TEST_F(AAssetStreamingTest, AnEmptyFreeListGivesNoJob)
{
	std::vector<AAssetStreaming::Job*> vecJobs;
	for (int i = 0; i < AAssetStreaming::JOB_COUNT; i++) vecJobs.push_back(m_pStreaming->NewJob());
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), 0);
	// Jobs come off the end: the most recently returned one is handed out first.
	m_pStreaming->FreeJob(vecJobs[10]);
	EXPECT_EQ(m_pStreaming->NewJob(), vecJobs[10]);

	AssertCapture oCapture;
	EXPECT_EQ(m_pStreaming->NewJob(), nullptr);
	TVRB oVRB;
	// QueueLoad needs a job as well, so it passes the shortage on as a null request.
	EXPECT_EQ(m_pStreaming->QueueLoad(&oVRB, "data/a.vrb", TNULL, TNULL), nullptr);
	EXPECT_TRUE(oCapture.Saw("!m_oFreeList.IsEmpty()"));
	// Jobs taken but never queued don't count as active.
	EXPECT_FALSE(m_pStreaming->HasActiveJobs());
	for (AAssetStreaming::Job* pJob : vecJobs) m_pStreaming->FreeJob(pJob);
	EXPECT_EQ(m_pStreaming->GetNumFreeJobs(), AAssetStreaming::JOB_COUNT);
}

TEST_F(AAssetStreamingTest, DestroyingWithJobsOutstandingStopsTheWorkerCleanly)
{
	ContainerFiles oFiles;
	oFiles.Add("data/a.vrb", MakeImage(1));
	TVRB aVRBs[2];
	Queue(&aVRBs[0], "data/a.vrb");
	Queue(&aVRBs[1], "data/a.vrb");
	// One update hands the first job to the worker and leaves the second in the queue.
	m_pStreaming->Update(0.016f);

	AssertCapture oCapture;
	delete m_pStreaming;
	// Keeps TearDown from deleting the object a second time.
	m_pStreaming = TNULL;
	EXPECT_TRUE(oCapture.Saw("m_oFreeList.Size() == JOB_COUNT"));
	// The job handed to the worker either ran to its end or never started; the queued one
	// never started. Nothing touches either container afterwards.
	if (aVRBs[0].GetHeader() != nullptr) {
		EXPECT_NE(aVRBs[0].GetSymbol("Value"), nullptr);
	}
	EXPECT_EQ(aVRBs[1].GetHeader(), nullptr);
	// Even if the worker finished the first load, no callback is made without a further update.
	EXPECT_TRUE(m_vecCompleted.empty());
	for (TVRB& rVRB : aVRBs) rVRB.Close();
}

// m_iLength is the buffer size passed in, and m_iFilePart the expected index of the first
// character after the last separator, or 0 without one.
struct TXSCase
{
	const char* m_szName;
	TINT m_iLength;
	const char* m_szResult;
	TINT m_iFilePart;
};

// Needs no streaming object, as GetTXSFileName is static.
class AAssetStreamingTXSTest : public testing::TestWithParam<TXSCase>
{
};

TEST_P(AAssetStreamingTXSTest, NameAndFilePart)
{
	const TXSCase& rCase = GetParam();
	char szName[64];
	// The filler shows any write beyond the stated length, which may be less than the real 64
	// bytes.
	std::fill(std::begin(szName), std::end(szName), '#');
	EXPECT_EQ(AAssetStreaming::GetTXSFileName(rCase.m_szName, szName, rCase.m_iLength), rCase.m_iFilePart);
	EXPECT_STREQ(szName, rCase.m_szResult);
	for (int i = rCase.m_iLength; i < 64; i++) ASSERT_EQ(szName[i], '#') << "written past the buffer at " << i;
}

// The extension is replaced, or added if there is none, when the result fits: "a/b.txs" takes 8
// bytes with its terminator, so length 8 gives it while length 7 leaves "a/b.c". Either slash
// separates folders and is kept: "data\models\" is 12 characters, hence file part 12.
INSTANTIATE_TEST_SUITE_P(Cases, AAssetStreamingTXSTest,
                         testing::Values(TXSCase{"Data\\Models\\Tree.VRB", 64, "data\\models\\tree.txs", 12},
                                         TXSCase{"Data/Terrain/City.Vrb", 64, "data/terrain/city.txs", 13},
                                         TXSCase{"abcde", 8, "abcde", 0}, TXSCase{"abcde", 11, "abcde.txs", 0},
                                         TXSCase{"a/b.c", 7, "a/b.c", 2}, TXSCase{"a/b.c", 8, "a/b.txs", 2}));

} // namespace
} // namespace VarenTest
