/*
 * Checks LogCapture, which takes over the sink of TUtil::Log while it lives and offers the
 * collected lines by level, prefix or contained text. The sink is global to the process, so
 * captures behave like a stack: the newest receives the lines, and its end reinstates the one
 * before. Lines may arrive from several threads while the capture is being read.
 */
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

using Varen::TUtil;
using VarenTest::LogCapture;

namespace {

// The sink is a plain function without an object of its own, so its lines are kept here. The test
// that installs it clears them first.
std::vector<std::string> s_vecLogCaptureTestOuterSink;

void LogCaptureTestOuterSink(TINT, const TCHAR* a_szMessage) { s_vecLogCaptureTestOuterSink.push_back(a_szMessage); }

} // namespace

TEST(LogCapture, SortsLinesByLevelAndPrefix)
{
	LogCapture oCapture;
	TUtil::Log(TUtil::LOGLEVEL_INFO, "load: %d", 1);
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "load: slow");
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "bad file %s", "a.trb");
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "load: refused");

	ASSERT_EQ(oCapture.Lines().size(), 4u);
	EXPECT_EQ(oCapture.Lines()[2].m_iLevel, TUtil::LOGLEVEL_ERROR);
	EXPECT_EQ(oCapture.Messages(),
	          (std::vector<std::string>{"load: 1", "load: slow", "bad file a.trb", "load: refused"}));
	EXPECT_EQ(oCapture.Errors(), (std::vector<std::string>{"bad file a.trb", "load: refused"}));
	EXPECT_EQ(oCapture.Warnings(), std::vector<std::string>{"load: slow"});
	// WithLevels puts the level number before each message; errors have level 2.
	EXPECT_EQ(oCapture.WithLevels(TUtil::LOGLEVEL_ERROR), (std::vector<std::string>{"2 bad file a.trb", "2 load: refused"}));
	EXPECT_EQ(oCapture.AtLeast(TUtil::LOGLEVEL_WARNING), (std::vector<std::string>{"load: slow", "bad file a.trb", "load: refused"}));
	EXPECT_EQ(oCapture.StartingWith("load:"), (std::vector<std::string>{"load: 1", "load: slow", "load: refused"}));
	EXPECT_EQ(oCapture.Count(TUtil::LOGLEVEL_ERROR), 2u);
	EXPECT_EQ(oCapture.Count(TUtil::LOGLEVEL_CRITICAL), 0u);
	// Of the two error lines, "load: refused" matches and "bad file a.trb" does not.
	EXPECT_EQ(oCapture.Count(TUtil::LOGLEVEL_ERROR, "load"), 1u);
	EXPECT_EQ(oCapture.Count(TUtil::LOGLEVEL_INFO, "trb"), 0u);
	EXPECT_TRUE(oCapture.Saw("a.trb"));
	EXPECT_FALSE(oCapture.Saw("b.trb"));

	oCapture.Clear();
	EXPECT_EQ(oCapture.Count(), 0u);
	TUtil::Log(TUtil::LOGLEVEL_INFO, "after");
	EXPECT_EQ(oCapture.Messages(), std::vector<std::string>{"after"});
}

// The newest capture takes the lines without forwarding them; each end puts back what it hid.
TEST(LogCapture, NestsAndRestoresThePreviousSink)
{
	s_vecLogCaptureTestOuterSink.clear();
	// SetLogSink returns the sink it replaces, which is kept to be put back at the end.
	TUtil::LogSink fnBefore = TUtil::SetLogSink(LogCaptureTestOuterSink);
	{
		LogCapture oOuter;
		TUtil::Log(TUtil::LOGLEVEL_INFO, "one");
		{
			LogCapture oInner;
			TUtil::Log(TUtil::LOGLEVEL_INFO, "two");
			EXPECT_EQ(oInner.Messages(), std::vector<std::string>{"two"});
		}
		TUtil::Log(TUtil::LOGLEVEL_INFO, "three");
		EXPECT_EQ(oOuter.Messages(), (std::vector<std::string>{"one", "three"}));
	}
	TUtil::Log(TUtil::LOGLEVEL_INFO, "four");
	// The swap returns the sink in force, so it also proves that the end of oOuter reinstated the
	// test's own sink.
	EXPECT_EQ(TUtil::SetLogSink(fnBefore), LogCaptureTestOuterSink);
	// The first three lines went to the captures, so the outer sink saw just the one logged after
	// both had ended.
	EXPECT_EQ(s_vecLogCaptureTestOuterSink, std::vector<std::string>{"four"});
}

TEST(LogCapture, CollectsLinesOfWorkerThreads)
{
	constexpr int kLogCaptureThreads = 4;
	constexpr int kLogCaptureLinesPerThread = 200;
	LogCapture oCapture;
	std::vector<std::thread> vecThreads;
	for (int i = 0; i < kLogCaptureThreads; ++i)
		vecThreads.emplace_back([i] {
			// The remainder i % 3 spreads the threads over levels 0 to 2; threads 0 and 3 share
			// level 0.
			for (int j = 0; j < kLogCaptureLinesPerThread; ++j) TUtil::Log(i % 3, "worker %d line %d", i, j);
		});
	while (oCapture.Count() < 100) oCapture.Saw("worker 0");
	// The loop above has been reading the capture while the workers were writing. The exact totals
	// hold only after the joins.
	for (std::thread& rThread : vecThreads) rThread.join();
	// 4 threads with 200 lines each must give 800, so a line lost or doubled between threads shows
	// here.
	EXPECT_EQ(oCapture.Count(), size_t(kLogCaptureThreads * kLogCaptureLinesPerThread));
	EXPECT_EQ(oCapture.StartingWith("worker 3 ").size(), size_t(kLogCaptureLinesPerThread));
}
