// The kit's reports reach the callback installed for them, with their levels.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sound/KitBankFile.h"
#include "platform/sound/SoundKit.h"

namespace {

// The callback receives no user pointer, so the reports are gathered in this shared list, which
// the test clears before each phase.
std::vector<std::pair<FMOD_LOGLEVEL, std::string>> s_vecKitLogReports;

// Storing the message as a std::string copies its text, so the list does not depend on how long
// the caller's buffer lives.
void CollectKitLogReport(FMOD_LOGLEVEL a_eLevel, const char* a_szMessage) { s_vecKitLogReports.emplace_back(a_eLevel, a_szMessage); }

} // namespace

TEST(KitLogTest, WarningsAndRefusalDetailsGoToTheCallbackAndNowhereWithout)
{
	s_vecKitLogReports.clear();
	// The earlier callback is kept and put back at the end, so that this test does not redirect
	// later reports.
	const FMOD_LOG_CALLBACK fnPrevious = FMOD_SetLogCallback(&CollectKitLogReport);
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD::System_Create(&pSystem), FMOD_OK);
	FMOD::System* pSecond = nullptr;
	EXPECT_EQ(FMOD::System_Create(&pSecond), FMOD_ERR_INVALID_PARAM);
	const uint8_t aNotABank[8] = {'n', 'o', 't', ' ', 'b', 'a', 'n', 'k'};
	SoundKit::KitBankFile oBank;
	const int iRefusal = oBank.Read(aNotABank, sizeof(aNotABank));
	EXPECT_NE(iRefusal, SoundKit::KIT_FILE_OK);
	// Asserted rather than expected, because the checks below index both entries.
	ASSERT_EQ(s_vecKitLogReports.size(), 2u);
	EXPECT_EQ(s_vecKitLogReports[0], std::make_pair(FMOD_LOGLEVEL_WARNING, std::string("Sound kit: one system exists already\n")));
	EXPECT_EQ(s_vecKitLogReports[1].first, FMOD_LOGLEVEL_DETAIL);
	EXPECT_EQ(s_vecKitLogReports[1].second, "Sound kit: sound bank refused (" + std::to_string(iRefusal) + "): " + oBank.GetReason() + "\n");

	EXPECT_EQ(FMOD_SetLogCallback(nullptr), &CollectKitLogReport);
	s_vecKitLogReports.clear();
	// Repeats the refusal that produced a warning before, now with no callback installed.
	EXPECT_EQ(FMOD::System_Create(&pSecond), FMOD_ERR_INVALID_PARAM);
	EXPECT_TRUE(s_vecKitLogReports.empty());
	EXPECT_EQ(pSystem->release(), FMOD_OK);
	FMOD_SetLogCallback(fnPrevious);
}
