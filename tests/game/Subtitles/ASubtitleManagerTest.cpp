/*
 * Exercises subtitle playback on containers built in memory: a spec describes the tracks, and Load
 * stores its image under the English path and has the manager read it. Tests then take subtitles
 * from the pool with StartSubtitle, whose second argument decides whether the manager's Update
 * advances them or the test moves them itself. An unmanaged subtitle has to be released before the
 * manager is deleted, since the destructor asserts on one left over. Broken input is checked
 * through captured asserts and log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "game/Subtitles/ASubtitle.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/SubtitleWriter.h"

using VarenFormats::SubtitleContainerSpec;
using VarenFormats::SubtitleTrackSpec;

namespace {

constexpr const char* kSubtitleEnglishFile = "Data/Locale/Subtitles/subs_ENG.vrb";
constexpr float kSubtitleScreenWidth = 1280.0f;
constexpr float kSubtitleScreenHeight = 720.0f;
const std::u16string kSubtitleFirst = u"First line";
const std::u16string kSubtitleSecond = u"Second line";

// Lines 0-1000 ms and 1500-2500 ms.
SubtitleTrackSpec SubtitleTwoLines(const std::string& a_strName)
{
	// Specs count in milliseconds, while SetTime and Update take seconds: the line at 1500 starts
	// at 1.5f.
	return {a_strName, {{0, 1000, kSubtitleFirst}, {1500, 2500, kSubtitleSecond}}};
}

SubtitleContainerSpec SubtitleSampleSpec()
{
	SubtitleContainerSpec oSpec;
	// Besides the plain track, "late" has no text at time 0 and "empty" has no line at all.
	oSpec.m_vecTracks = {SubtitleTwoLines("two"), {"late", {{500, 1500, kSubtitleFirst}}}, {"empty", {}}};
	return oSpec;
}

std::u16string SubtitleText(const TWCHAR* a_wszText)
{
	// Gives a null text a printable form, so it can be compared and stays distinct from an empty
	// string.
	return a_wszText != nullptr ? std::u16string(a_wszText) : u"<none>";
}

class ASubtitleManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The root must exist and have its size before a subtitle starts, as the text box becomes
		// its child and takes its width from it.
		Varen::T2GUI::Open(nullptr);
		Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(kSubtitleScreenWidth, kSubtitleScreenHeight);
		m_pManager = new ASubtitleManager;
		Load(SubtitleSampleSpec());
	}
	void TearDown() override
	{
		// The manager goes while the GUI that holds its text boxes is still open. Deleting null
		// does nothing, which the test that destroys the manager itself relies on.
		delete m_pManager;
		Varen::T2GUI::Close();
	}

	void Load(const SubtitleContainerSpec& a_rSpec, int a_iLanguage = 0)
	{
		// The image goes under the English path whatever a_iLanguage is, so a language with its
		// own file would not find it.
		m_oFiles.Add(kSubtitleEnglishFile, VarenFormats::SubtitleImage(a_rSpec));
		m_pManager->LoadSubtitleFile(a_iLanguage);
	}

	GameTest::ContainerFiles m_oFiles;
	ASubtitleManager* m_pManager = nullptr;
};

} // namespace

TEST_F(ASubtitleManagerTest, SetTimeFollowsTheLinesAndSearchesAgainWhenTimeGoesBack)
{
	ASubtitle* pSubtitle = m_pManager->StartSubtitle("two", TFALSE);
	ASSERT_NE(pSubtitle, nullptr);
	// The first line starts at 0, so it shows at once.
	EXPECT_EQ(SubtitleText(pSubtitle->GetCurrentText()), kSubtitleFirst);
	EXPECT_EQ(SubtitleText(pSubtitle->GetTextBox().GetText()), kSubtitleFirst);

	struct Step
	{
		float m_fTime;
		std::u16string m_strText;
		int m_iLine;
		float m_fCurrentTime;
	};
	const Step aSteps[] = {
	    {0.5f, kSubtitleFirst, 0, 0.5f},
	    {1.2f, u"<none>", 1, 1.2f},
	    {2.0f, kSubtitleSecond, 1, 2.0f},
	    // Past the last line: nothing shows, the second line and its time stay current.
	    {3.0f, u"<none>", 1, 2.0f},
	    // Back in time: the search starts again at the first line.
	    {0.2f, kSubtitleFirst, 0, 0.2f},
	};
	for (const Step& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_fTime);
		pSubtitle->SetTime(rStep.m_fTime);
		EXPECT_EQ(SubtitleText(pSubtitle->GetCurrentText()), rStep.m_strText);
		EXPECT_EQ(SubtitleText(pSubtitle->GetTextBox().GetText()), rStep.m_strText);
		EXPECT_EQ(pSubtitle->GetCurrentLine(), rStep.m_iLine);
		EXPECT_FLOAT_EQ(pSubtitle->GetCurrentTime(), rStep.m_fCurrentTime);
	}
	m_pManager->ReleaseSubtitle(pSubtitle);
}

TEST_F(ASubtitleManagerTest, SetDurationStretchesTheTrackToEndAtTheGivenTime)
{
	ASubtitle* pSubtitle = m_pManager->StartSubtitle("two", TFALSE);
	ASSERT_NE(pSubtitle, nullptr);
	// The last line ends at 2.5 s, so the scale is 5 / 2.5 = 2 and the lines move to 0-2 s and 3-5
	// s.
	pSubtitle->SetDuration(5.0f);
	EXPECT_FLOAT_EQ(pSubtitle->GetTimeScale(), 2.0f);
	// The times sit on and just before the borders: a line's start belongs to it, its end does
	// not, so 3.0 shows text while 2.0 and 5.0 show none.
	const std::pair<float, std::u16string> aSteps[] = {
	    {1.9f, kSubtitleFirst}, {2.0f, u"<none>"}, {2.9f, u"<none>"},
	    {3.0f, kSubtitleSecond}, {4.9f, kSubtitleSecond}, {5.0f, u"<none>"},
	};
	for (const auto& [fTime, strText] : aSteps) {
		pSubtitle->SetTime(fTime);
		EXPECT_EQ(SubtitleText(pSubtitle->GetCurrentText()), strText) << fTime;
	}

	// SetLine puts the clock at the scaled start of the line.
	pSubtitle->SetLine(1);
	EXPECT_FLOAT_EQ(pSubtitle->GetCurrentTime(), 3.0f);
	{
		VarenTest::AssertCapture oAsserts;
		pSubtitle->SetLine(2);
		EXPECT_TRUE(oAsserts.Saw("a_iLine < m_pSubHeader->m_iNumLines"));
	}
	EXPECT_EQ(pSubtitle->GetCurrentLine(), 1);

	// A track without lines has nothing to scale.
	ASubtitle* pEmpty = m_pManager->StartSubtitle("empty", TFALSE);
	ASSERT_NE(pEmpty, nullptr);
	pEmpty->SetDuration(5.0f);
	// There is no last end time to divide by, so the scale keeps its value of 1.
	EXPECT_FLOAT_EQ(pEmpty->GetTimeScale(), 1.0f);
	EXPECT_FALSE(pEmpty->Update(1.0f));
	m_pManager->ReleaseSubtitle(pEmpty);
	m_pManager->ReleaseSubtitle(pSubtitle);
}

TEST_F(ASubtitleManagerTest, ShowLaysTheTextBoxOutAtTheBottomOfTheGUIRoot)
{
	ASubtitle* pSubtitle = m_pManager->StartSubtitle("two", TFALSE);
	ASSERT_NE(pSubtitle, nullptr);
	Varen::T2GUIElement* pRoot = Varen::T2GUI::GetInstance()->GetRootElement();
	Varen::T2GUITextBox& rBox = pSubtitle->GetTextBox();
	EXPECT_EQ(rBox.GetParent(), pRoot);
	// Anchor and pivot name the same point, so the box's own bottom centre is placed against the
	// root's.
	EXPECT_EQ(rBox.GetAnchor(), Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE);
	EXPECT_EQ(rBox.GetPivotIndex(), Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE);
	EXPECT_FLOAT_EQ(rBox.GetWidth(), kSubtitleScreenWidth - ASubtitle::MARGIN_WIDTH);
	EXPECT_FLOAT_EQ(rBox.GetHeight(), ASubtitle::BOX_HEIGHT);
	EXPECT_TRUE(rBox.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	EXPECT_EQ(rBox.GetRenderMask(), ASubtitle::RENDER_MASK);

	// Released, the box is empty and leaves the root.
	m_pManager->ReleaseSubtitle(pSubtitle);
	// The box can still be read here because a released subtitle goes back to the pool and is not
	// deleted.
	EXPECT_EQ(rBox.GetParent(), nullptr);
	EXPECT_EQ(rBox.GetText(), nullptr);
	EXPECT_EQ(pRoot->GetFirstChild(), nullptr);
}

TEST_F(ASubtitleManagerTest, ManagedSubtitlesAdvanceUnlessPausedAndReturnToThePoolWhenDone)
{
	// A first line after 0 shows nothing at the start: the first update releases it.
	ASSERT_NE(m_pManager->StartSubtitle("late", TTRUE), nullptr);
	EXPECT_EQ(m_pManager->GetNumManaged(), 1);
	// At 0.1 s the line at 0.5 s has not begun, so a managed "late" is gone before its text ever
	// shows.
	EXPECT_TRUE(m_pManager->Update(0.1f));
	EXPECT_EQ(m_pManager->GetNumManaged(), 0);
	EXPECT_EQ(m_pManager->GetNumFree(), ASubtitleManager::NUM_SUBTITLES);

	ASubtitle* pSubtitle = m_pManager->StartSubtitle("two", TTRUE);
	ASSERT_NE(pSubtitle, nullptr);
	m_pManager->SetPaused(TTRUE);
	// Ten seconds lie past the track's end at 2.5 s: an update that got through the pause would
	// have released the subtitle.
	EXPECT_TRUE(m_pManager->Update(10.0f));
	EXPECT_FLOAT_EQ(pSubtitle->GetCurrentTime(), 0.0f);
	EXPECT_EQ(m_pManager->GetNumManaged(), 1);

	m_pManager->SetPaused(TFALSE);
	m_pManager->Update(0.5f);
	EXPECT_FLOAT_EQ(pSubtitle->GetCurrentTime(), 0.5f);
	EXPECT_EQ(m_pManager->GetNumManaged(), 1);
	// The gap between the lines shows nothing either.
	m_pManager->Update(0.7f);
	// 0.5 + 0.7 = 1.2 s falls in the gap, so a managed subtitle never reaches its second line.
	// From here pSubtitle belongs to the pool again.
	EXPECT_EQ(m_pManager->GetNumManaged(), 0);
	EXPECT_EQ(m_pManager->GetNumFree(), ASubtitleManager::NUM_SUBTITLES);
}

TEST_F(ASubtitleManagerTest, ThePoolHoldsTenAndReleaseIgnoresWhatIsNotInUse)
{
	std::vector<ASubtitle*> vecTaken;
	// i % 2 makes every other subtitle managed, so both lists are filled and the releases below
	// have to work for either.
	for (int i = 0; i < ASubtitleManager::NUM_SUBTITLES; i++) vecTaken.push_back(m_pManager->StartSubtitle("two", i % 2));
	EXPECT_EQ(m_pManager->GetNumFree(), 0);
	// An exhausted pool gives null; no further subtitle is made.
	EXPECT_EQ(m_pManager->StartSubtitle("two", TFALSE), nullptr);
	EXPECT_EQ(m_pManager->StartSubtitle("absent", TFALSE), nullptr);

	// This one was never handed out. Taking it into the pool would leave a pointer to a dead
	// object once the test returns.
	ASubtitle oForeign;
	m_pManager->ReleaseSubtitle(&oForeign);
	m_pManager->ReleaseSubtitle(nullptr);
	EXPECT_EQ(m_pManager->GetNumFree(), 0);
	for (ASubtitle* pSubtitle : vecTaken) {
		ASSERT_NE(pSubtitle, nullptr);
		m_pManager->ReleaseSubtitle(pSubtitle);
		// Twice is harmless.
		m_pManager->ReleaseSubtitle(pSubtitle);
	}
	// A subtitle put back twice would push the count above NUM_SUBTITLES.
	EXPECT_EQ(m_pManager->GetNumFree(), ASubtitleManager::NUM_SUBTITLES);
	EXPECT_EQ(m_pManager->GetNumManaged() + m_pManager->GetNumUnmanaged(), 0);
}

TEST_F(ASubtitleManagerTest, NoSubtitleIsHandedOutForAMovie)
{
	// Even a movie whose name is a track gets none.
	EXPECT_EQ(m_pManager->GetSubtitle("two", 3, -1.0f, 0), nullptr);
	EXPECT_EQ(m_pManager->GetSubtitle(nullptr, 3, -1.0f, 0), nullptr);
	// A full pool shows that no subtitle was taken and then lost behind the null result.
	EXPECT_EQ(m_pManager->GetNumFree(), ASubtitleManager::NUM_SUBTITLES);
}

TEST_F(ASubtitleManagerTest, EachLanguageLoadsItsOwnFileAndOthersEnglish)
{
	// 14 and -1 lie outside the listed languages and fall back to English. Names are compared
	// exactly, so the capital in "Subs_LAS" matters.
	const std::pair<int, const char*> aFiles[] = {
	    {0, "subs_ENG"},  {1, "subs_GBR"},  {2, "subs_NED"},  {3, "subs_GER"}, {4, "subs_ITA"},
	    {5, "subs_SPA"},  {6, "Subs_LAS"},  {7, "subs_FRE"},  {8, "subs_DAN"}, {9, "subs_NOR"},
	    {10, "subs_SWE"}, {11, "subs_FIN"}, {12, "subs_JPN"}, {13, "subs_KOR"}, {14, "subs_ENG"},
	    {-1, "subs_ENG"},
	};
	for (const auto& [iLanguage, szFile] : aFiles) {
		SCOPED_TRACE(iLanguage);
		const std::string strPath = std::string("Data/Locale/Subtitles/") + szFile + ".vrb";
		EXPECT_EQ(ASubtitleManager::GetSubtitleFileName(iLanguage), strPath);
		VarenTest::AssertCapture oAsserts;
		m_pManager->LoadSubtitleFile(iLanguage);
		// The last request is looked at, so the path is checked even when the file is missing.
		EXPECT_EQ(m_oFiles.Loads().back(), strPath);
		// Only English exists here; the others go on without subtitles.
		const bool bEnglish = std::string(szFile) == "subs_ENG";
		// One manager serves all rounds, so a failed load must also drop what was loaded before:
		// language 1 has to lose the tracks of language 0.
		EXPECT_EQ(m_pManager->IsLoaded(), bEnglish);
		EXPECT_EQ(oAsserts.Saw("err == TVRB::ERROR_OK"), !bEnglish);
		EXPECT_EQ(m_pManager->FindTrack("two") != nullptr, bEnglish);
	}
}

TEST_F(ASubtitleManagerTest, BadContainersLeaveNoSubtitles)
{
	struct BadContainer
	{
		const char* m_szCase;
		SubtitleContainerSpec m_oSpec;
		const char* m_szAssert;
	};
	// Each spec is the good sample with one thing changed, so the assert named in its case points
	// to that change.
	SubtitleContainerSpec oTooLarge = SubtitleSampleSpec();
	// The padding alone is as large as the buffer, so the tracks push the image past its end.
	oTooLarge.m_uiPadding = ASubtitleManager::sm_iMaxVRBBufferSize;
	SubtitleContainerSpec oOtherVersion = SubtitleSampleSpec();
	oOtherVersion.m_iVersion = 255;
	SubtitleContainerSpec oNoVersion = SubtitleSampleSpec();
	oNoVersion.m_bVersion = false;
	const BadContainer aCases[] = {
	    {"larger than the buffer", oTooLarge, "m_pBufferAllocPtr <= ( m_pBuffer + sm_iMaxVRBBufferSize )"},
	    {"another version", oOtherVersion, "( *piVersion ) == VERSION"},
	    {"no version", oNoVersion, "TNULL != piVersion"},
	};
	for (const BadContainer& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		VarenTest::AssertCapture oAsserts;
		VarenTest::LogCapture oLog;
		// SetUp has loaded the sample already, so the first case also shows that a failed load
		// does not keep the old tracks.
		Load(rCase.m_oSpec);
		EXPECT_TRUE(oAsserts.Saw(rCase.m_szAssert));
		EXPECT_FALSE(m_pManager->IsLoaded());
		EXPECT_EQ(m_pManager->FindTrack("two"), nullptr);
		EXPECT_EQ(m_pManager->StartSubtitle("two", TFALSE), nullptr);
		EXPECT_TRUE(oLog.Saw("Subtitles:"));
	}

	// A container that nearly fills the buffer loads.
	SubtitleContainerSpec oLarge = SubtitleSampleSpec();
	// Leaves 0x1000, or 4096, bytes for everything besides the padding. Coming after the failed
	// loads, it also shows that the manager recovers from them.
	oLarge.m_uiPadding = ASubtitleManager::sm_iMaxVRBBufferSize - 0x1000;
	Load(oLarge);
	EXPECT_TRUE(m_pManager->IsLoaded());
	EXPECT_NE(m_pManager->FindTrack("two"), nullptr);
	EXPECT_LE(m_pManager->GetLoadedSize(), ASubtitleManager::sm_iMaxVRBBufferSize);
}

TEST_F(ASubtitleManagerTest, TracksThatLeaveTheContainerAreRefused)
{
	using Fault = SubtitleTrackSpec::Fault;
	SubtitleContainerSpec oSpec;
	// One good track sits beside four broken ones: the load succeeds, and the refusal comes track
	// by track when one is looked up.
	oSpec.m_vecTracks = {SubtitleTwoLines("sound"), SubtitleTwoLines("count_past_lines"), SubtitleTwoLines("negative_count"),
	                     SubtitleTwoLines("null_text"), SubtitleTwoLines("unterminated_text")};
	// Two lines are stored, but the counts claim 1000 and -1.
	oSpec.m_vecTracks[1].m_iCount = 1000;
	oSpec.m_vecTracks[2].m_iCount = -1;
	oSpec.m_vecTracks[3].m_eFault = Fault::NullText;
	oSpec.m_vecTracks[4].m_eFault = Fault::UnterminatedText;
	Load(oSpec);
	ASSERT_TRUE(m_pManager->IsLoaded());
	EXPECT_NE(m_pManager->FindTrack("sound"), nullptr);
	for (const char* szTrack : {"count_past_lines", "negative_count", "null_text", "unterminated_text"}) {
		SCOPED_TRACE(szTrack);
		VarenTest::LogCapture oLog;
		EXPECT_EQ(m_pManager->FindTrack(szTrack), nullptr);
		EXPECT_EQ(m_pManager->StartSubtitle(szTrack, TTRUE), nullptr);
		EXPECT_TRUE(oLog.Saw("is malformed"));
	}
	// A refused start must not cost a place in the pool.
	EXPECT_EQ(m_pManager->GetNumFree(), ASubtitleManager::NUM_SUBTITLES);
}

TEST_F(ASubtitleManagerTest, ReloadingTakesTheTracksFromSubtitlesInUse)
{
	ASubtitle* pManaged = m_pManager->StartSubtitle("two", TTRUE);
	ASubtitle* pUnmanaged = m_pManager->StartSubtitle("two", TFALSE);
	ASSERT_NE(pManaged, nullptr);
	ASSERT_NE(pUnmanaged, nullptr);
	// The content is the same, but the tracks both subtitles were playing are replaced all the
	// same.
	Load(SubtitleSampleSpec());
	EXPECT_EQ(m_pManager->GetNumManaged(), 0);
	// The manager releases its managed subtitle itself, but the test still holds this one. It
	// loses its track and stays out of the pool until it is released.
	EXPECT_EQ(pUnmanaged->GetTrack(), nullptr);
	EXPECT_FALSE(pUnmanaged->Update(0.5f));
	m_pManager->ReleaseSubtitle(pUnmanaged);
	EXPECT_EQ(m_pManager->GetNumFree(), ASubtitleManager::NUM_SUBTITLES);
}

TEST_F(ASubtitleManagerTest, DestroyingWithAnUnmanagedSubtitleIsReported)
{
	// A managed subtitle in use does not trip the assert; it is there to show that the unmanaged
	// list alone is reported.
	ASSERT_NE(m_pManager->StartSubtitle("two", TTRUE), nullptr);
	ASubtitle* pUnmanaged = m_pManager->StartSubtitle("two", TFALSE);
	ASSERT_NE(pUnmanaged, nullptr);
	{
		VarenTest::AssertCapture oAsserts;
		delete m_pManager;
		// TearDown deletes m_pManager again, so it must be null by then.
		m_pManager = nullptr;
		EXPECT_TRUE(oAsserts.Saw("m_oUnManagedSubList.IsEmpty()"));
	}
	// Its owner still holds it.
	pUnmanaged->Reset();
	// The manager's destructor does not free unmanaged subtitles, so the test deletes this one.
	delete pUnmanaged;
}

// Uses no fixture, since SetUp would open the GUI.
TEST(ASubtitleManagerNoGUITest, SubtitlesRunWithoutA2DGUI)
{
	GameTest::ContainerFiles oFiles;
	oFiles.Add(kSubtitleEnglishFile, VarenFormats::SubtitleImage(SubtitleSampleSpec()));
	ASubtitleManager oManager;
	oManager.LoadSubtitleFile(0);
	ASubtitle* pSubtitle = oManager.StartSubtitle("two", TFALSE);
	ASSERT_NE(pSubtitle, nullptr);
	EXPECT_EQ(pSubtitle->GetTextBox().GetParent(), nullptr);
	// Update adds to the clock: from 0 it lands at 2.0 s, inside the second line.
	EXPECT_TRUE(pSubtitle->Update(2.0f));
	EXPECT_EQ(SubtitleText(pSubtitle->GetCurrentText()), kSubtitleSecond);
	// Has to come before oManager goes out of scope, or its destructor would assert.
	oManager.ReleaseSubtitle(pSubtitle);
}
