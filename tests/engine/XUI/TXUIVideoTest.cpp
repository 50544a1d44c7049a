/*
 * Tests the video element against a fake player that writes its calls into a shared text log. The
 * fixture's Read() writes an "XuiVideo" block and loads its record, and Create() builds a
 * TXUIVideo from it under a plain parent, with the player coming from the factory set on the TXUI
 * singleton. Tests then drive the element by timeline keys, ticks, visibility and rendering, and
 * compare what TakeLog() returns with the expected calls. TakeLog() also empties the log, so a
 * test calls it after Create() to drop the opening play line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIMovie.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIVideo.h"
#include "engine/XUI/XURXUIVideoData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// Differs from the block's 100 x 50, so a test can tell whether the element took the movie's size
// or kept its own.
constexpr float TXUIVIDEO_MOVIE_WIDTH = 320.0f;
constexpr float TXUIVIDEO_MOVIE_HEIGHT = 180.0f;

// Every call that reaches a fake movie, in order, as text.
std::vector<std::string> s_vecTXUIVideoMovieLog;

// Keeps the low byte of each character, which is enough for the ASCII names used here. Null gives
// an empty string.
std::string TXUIVideoNarrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (; a_wszText != nullptr && *a_wszText != 0; ++a_wszText) strText += char(*a_wszText);
	return strText;
}

// A player that logs its calls, opens every movie but "missing" and ends when told to; at
// its end it replays for an owner that loops.
class TXUIVideoFakeMovie : public TXUIMovie
{
public:
	// Logged so that a test can see when the element frees its player.
	~TXUIVideoFakeMovie() override { s_vecTXUIVideoMovieLog.push_back("delete"); }
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL a_bPaused, TFLOAT a_fVolume) override
	{
		std::string strMovie = TXUIVideoNarrow(a_wszMovie);
		// Gives for example "play intro 1.00": to_string writes six decimals and the first four
		// characters are kept.
		s_vecTXUIVideoMovieLog.push_back("play " + strMovie + (a_wszAudio ? " audio" : "") + (a_bPaused ? " paused" : "") +
		                                 " " + std::to_string(a_fVolume).substr(0, 4));
		// The call is logged before it fails, so a refused movie still leaves a play line.
		return strMovie != "missing";
	}
	void Stop() override { s_vecTXUIVideoMovieLog.push_back("stop"); }
	void SetPaused(TBOOL a_bPaused) override { s_vecTXUIVideoMovieLog.push_back(a_bPaused ? "pause" : "unpause"); }
	// Stored and not logged, so volume changes do not show up in the expected logs.
	void SetVolume(TFLOAT a_fVolume) override { m_fVolume = a_fVolume; }
	// The fake does not end by itself; a test calls ReachEnd().
	TBOOL IsFinished() override { return TFALSE; }
	TFLOAT GetWidth() override { return TXUIVIDEO_MOVIE_WIDTH; }
	TFLOAT GetHeight() override { return TXUIVIDEO_MOVIE_HEIGHT; }
	void Update(TFLOAT) override { ++m_iUpdates; }
	void Render(TFLOAT a_fWidth, TFLOAT a_fHeight) override
	{
		s_vecTXUIVideoMovieLog.push_back("render " + std::to_string(int(a_fWidth)) + "x" + std::to_string(int(a_fHeight)));
	}

	// Tells the owner first and asks about looping afterwards, so the owner's "stop" would come
	// before a "replay" in the log.
	void ReachEnd()
	{
		GetOwner()->OnMovieEnd();
		if (GetOwner()->IsLooping()) s_vecTXUIVideoMovieLog.push_back("replay");
	}

	// Empty until SetVolume is called, which keeps a later volume change apart from the volume
	// given to Play.
	std::optional<TFLOAT> m_fVolume;
	TINT m_iUpdates = 0;
};

// The element that asked for the movie takes it over and deletes it.
TXUIMovie* CreateTXUIVideoFakeMovie(TXUI*)
{
	return new TXUIVideoFakeMovie;
}

// The values of the video level; unset ones stay out of the mask.
struct TXUIVideoProps
{
	// The fields stand in the order of the level's mask bits, 0 to 4, and Read() has to write them
	// in that order.
	std::optional<uint16_t> m_oFile{};
	std::optional<uint32_t> m_oSizeMode{};
	std::optional<uint8_t> m_oPause{};
	std::optional<uint8_t> m_oLoop{};
	std::optional<float> m_oVolume{};
};

// A 2D GUI root around a recording renderer, the XUI system with the fake movie factory, and a
// video element
// built per test from an "XuiVideo" block of 100 x 50 under a plain parent.
class TXUIVideoTest : public testing::Test
{
protected:
	void SetUp() override
	{
		T2GUI::Open(nullptr);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		TXUI::CreateSingleton();
		// Has to be set before an element is created, since that is when it asks for its movie.
		TXUI::GetSingleton()->SetCreateMovieCallback(&CreateTXUIVideoFakeMovie);
		// The log is shared by the whole program, so lines from an earlier test, such as its
		// "delete", have to go.
		s_vecTXUIVideoMovieLog.clear();
		m_oLog.Clear();
		m_uiType = m_oTables.String(u"XuiVideo");
		m_uiIntro = m_oTables.String(u"intro");
		m_uiOutro = m_oTables.String(u"Movies\\outro.ogv");
	}

	void TearDown() override
	{
		// The video goes before the resource that holds its record, and both before the systems
		// they run on, in the reverse order of SetUp.
		m_pVideo.reset();
		m_oResource.Release();
		TXUI::DestroySingleton();
		T2GUI::Close();
	}

	// The record of the block, owned by the resource; null when refused.
	XURXUIVideoData* Read(const TXUIVideoProps& a_rProps)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oWidth = 100.0f, .m_oHeight = 50.0f}));
		VarenFormats::XURLevelSpec oLevel;
		oLevel.m_bPresent = true;
		VarenFormats::XURBytes& rValues = oLevel.m_oValues;
		// Marks a value as present. The values themselves follow without gaps in bit order: File
		// and Pause alone give the mask 1 + 4 = 5 and three bytes.
		auto Bit = [&oLevel](uint32_t a_uiBit) { oLevel.m_uiMask |= 1u << a_uiBit; };
		if (a_rProps.m_oFile) Bit(0), rValues.U16(*a_rProps.m_oFile);
		if (a_rProps.m_oSizeMode) Bit(1), rValues.U32(*a_rProps.m_oSizeMode);
		if (a_rProps.m_oPause) Bit(2), rValues.U8(*a_rProps.m_oPause);
		if (a_rProps.m_oLoop) Bit(3), rValues.U8(*a_rProps.m_oLoop);
		if (a_rProps.m_oVolume) Bit(4), rValues.Float(*a_rProps.m_oVolume);
		oBlock.m_vecLevels.push_back(oLevel);
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		// The old video was built from the record that the next line frees, so it has to go first.
		m_pVideo.reset();
		m_oResource.Release();
		// Loaded again for each block, so strings that a test registered after SetUp, such as
		// "missing", are known.
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		if (pRecord == TNULL) return nullptr;
		// From here on the resource owns the record; it lasts until the next Read() or TearDown.
		m_oResource.SetRoot(pRecord);
		// The block's type is "XuiVideo", so a record that loaded is a video record.
		return static_cast<XURXUIVideoData*>(pRecord);
	}

	// Replaces the video and the record of an earlier call, so older pointers to either must not
	// be used afterwards. Returns null when the record is refused.
	TXUIVideo* Create(const TXUIVideoProps& a_rProps)
	{
		XURXUIVideoData* pRecord = Read(a_rProps);
		if (pRecord == nullptr) return nullptr;
		m_pVideo = std::make_unique<TXUIVideo>();
		m_oParent.AddChildTail(m_pVideo.get());
		// True is expected even for a movie that does not open or a path that is turned down; the
		// element then exists without playing.
		EXPECT_TRUE(m_pVideo->Create(&m_oResource, pRecord, TTRUE));
		return m_pVideo.get();
	}

	// Needs a created video, and the cast holds because the fixture's factory makes this type.
	TXUIVideoFakeMovie* Movie() const { return static_cast<TXUIVideoFakeMovie*>(m_pVideo->GetMovie()); }

	// The movie calls since the last look.
	std::vector<std::string> TakeLog()
	{
		std::vector<std::string> vecLog;
		// Swapping leaves the shared log empty, so the next look starts from here.
		vecLog.swap(s_vecTXUIVideoMovieLog);
		return vecLog;
	}

	RecordingGUIRenderer m_oRenderer;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	T2GUIElement m_oParent;
	std::unique_ptr<TXUIVideo> m_pVideo;
	uint16_t m_uiType = 0;
	uint16_t m_uiIntro = 0;
	uint16_t m_uiOutro = 0;
	VarenTest::LogCapture m_oLog;
};

typedef std::vector<std::string> TXUIVideoLog;

TEST_F(TXUIVideoTest, TheRecordLevelItsTimelinePropertiesAndItsRefusals)
{
	// With no value set, the level shows its defaults.
	const XURXUIVideoData* pRecord = Read({});
	ASSERT_NE(pRecord, nullptr);
	EXPECT_EQ(pRecord->m_uiFile, 0u);
	EXPECT_FALSE(pRecord->m_bPause);
	EXPECT_FALSE(pRecord->m_bLoop);
	// Decibels, as the gain of 0.2512 in the next test shows.
	EXPECT_FLOAT_EQ(pRecord->m_fVolume, -12.0f);

	// Read() has freed the first record, so the pointer is replaced. Pause is written as 7 to show
	// that a value other than 0 and 1 counts as true.
	pRecord = Read({.m_oFile = m_uiIntro, .m_oSizeMode = 2, .m_oPause = 7, .m_oLoop = 1, .m_oVolume = -3.0f});
	ASSERT_NE(pRecord, nullptr);
	EXPECT_EQ(pRecord->m_uiFile, m_uiIntro);
	EXPECT_EQ(pRecord->m_uiSizeMode, 2u);
	EXPECT_TRUE(pRecord->m_bPause);
	EXPECT_TRUE(pRecord->m_bLoop);
	EXPECT_FLOAT_EQ(pRecord->m_fVolume, -3.0f);

	// In the order File, SizeMode, Pause, Loop, Volume. Loop takes four bytes in a keyframe
	// although the level stores it in one, so the two sizes must not be shared.
	const TUINT32 auiSizes[] = {2, 4, 1, 4, 4};
	for (TUINT32 uiProp = 0; uiProp < XURXUIVideoData::Prop_NUMOF; ++uiProp) {
		SCOPED_TRACE(uiProp);
		EXPECT_TRUE(pRecord->ValidateTimelineProp(0, uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(0, uiProp), auiSizes[uiProp]);
		EXPECT_EQ(pRecord->IsFloatTimelineProp(0, uiProp), uiProp == XURXUIVideoData::Prop_Volume);
		EXPECT_FALSE(pRecord->IsColourTimelineProp(0, uiProp));
	}
	// The count is the first number past the valid ones.
	EXPECT_FALSE(pRecord->ValidateTimelineProp(0, XURXUIVideoData::Prop_NUMOF));
	TUINT32 uiObject = 0, uiProp = 0;
	ASSERT_TRUE(pRecord->TranslateTimelineProp("Loop", uiObject, uiProp));
	EXPECT_EQ(uiObject, 0u);
	EXPECT_EQ(uiProp, XURXUIVideoData::Prop_Loop);
	ASSERT_TRUE(pRecord->TranslateTimelineProp("Opacity", uiObject, uiProp));
	// Opacity belongs to the element level, one above the video's own, hence object 1 and a
	// property number of that level.
	EXPECT_EQ(uiObject, 1u);
	EXPECT_EQ(uiProp, XURXUIElementData::Prop_Opacity);

	// Refused because no string has that index. Together with the NaN volume this makes the two
	// Error lines counted below.
	EXPECT_EQ(Read({.m_oFile = 999}), nullptr);
	EXPECT_EQ(Read({.m_oVolume = std::numeric_limits<float>::quiet_NaN()}), nullptr);
	EXPECT_EQ(m_oLog.Errors().size(), 2u);
}

TEST_F(TXUIVideoTest, TheMovieStartsAtFullVolumeWhateverTheRecordsVolumeAndPause)
{
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro, .m_oPause = 1});
	ASSERT_NE(pVideo, nullptr);
	ASSERT_NE(Movie(), nullptr);
	EXPECT_EQ(Movie()->GetOwner(), pVideo);
	// No "paused" although the record asks for it, and 1.00 although the record's gain is lower.
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"play intro 1.00"}));
	// The default of -12 dB as a gain: 10^(-12/20) = 0.2512. The element reports it, but the
	// player has not been told, as the next check shows.
	EXPECT_NEAR(pVideo->GetVolume(), 0.2512f, 1e-4f);
	EXPECT_FALSE(Movie()->m_fVolume.has_value());
	EXPECT_TRUE(pVideo->IsPaused());
	EXPECT_EQ(pVideo->GetFile(), m_uiIntro);
	EXPECT_FLOAT_EQ(pVideo->GetWidth(), TXUIVIDEO_MOVIE_WIDTH);
	EXPECT_FLOAT_EQ(pVideo->GetHeight(), TXUIVIDEO_MOVIE_HEIGHT);

	// A loud record clamps to 1; a movie that does not open keeps the element's size.
	EXPECT_FLOAT_EQ(Create({.m_oVolume = 6.0f})->GetVolume(), 1.0f);
	// Registered before Create(), which loads the tables again and so finds it.
	uint16_t uiMissing = m_oTables.String(u"missing");
	// Has to exist before Create(), because the failed open raises the assert there.
	VarenTest::AssertCapture oAsserts;
	pVideo = Create({.m_oFile = uiMissing});
	ASSERT_NE(pVideo, nullptr);
	EXPECT_TRUE(oAsserts.Saw("TTRUE == bRes"));
	EXPECT_FLOAT_EQ(pVideo->GetWidth(), 100.0f);
}

TEST_F(TXUIVideoTest, AVolumeKeyInterpolatesInDecibels)
{
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro});
	ASSERT_NE(pVideo, nullptr);
	// Halfway between -12 and 0 dB is -6 dB, a gain of 10^(-6/20) = 0.5012. Mixing the gains
	// instead would give (0.2512 + 1) / 2 = 0.6256.
	pVideo->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIVideoData::Prop_Volume, -12.0f, 0.0f, 0.5f);
	EXPECT_NEAR(pVideo->GetVolume(), 0.5012f, 1e-4f);
	// Unlike the record's volume, a key's volume is passed on to the player.
	ASSERT_TRUE(Movie()->m_fVolume.has_value());
	EXPECT_NEAR(*Movie()->m_fVolume, 0.5012f, 1e-4f);
	// Other float properties of the level change nothing; object 1 is the element's.
	pVideo->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIVideoData::Prop_SizeMode, 1.0f, 2.0f, 1.0f);
	EXPECT_NEAR(pVideo->GetVolume(), 0.5012f, 1e-4f);
	// 10 + (30 - 10) x 0.5 = 20.
	pVideo->ApplyTimelineFloatProp(&m_oResource, 1, XURXUIElementData::Prop_Width, 10.0f, 30.0f, 0.5f);
	EXPECT_FLOAT_EQ(pVideo->GetWidth(), 20.0f);
}

TEST_F(TXUIVideoTest, AHiddenParentPausesAtTheNextTickAndShowingResumesEvenWithPause)
{
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro, .m_oPause = 1});
	ASSERT_NE(pVideo, nullptr);
	TakeLog();
	pVideo->Tick(1.0f / 60.0f);
	// A tick with a visible parent sends nothing, so the record's Pause does not reach the player
	// here either.
	EXPECT_TRUE(TakeLog().empty());
	EXPECT_EQ(Movie()->m_iUpdates, 1);

	m_oParent.SetVisible(false);
	// Hiding the parent does not call into the video; it notices at its own next tick.
	EXPECT_TRUE(TakeLog().empty());
	pVideo->Tick(1.0f / 60.0f);
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"pause"}));
	EXPECT_TRUE(pVideo->IsHiddenPaused());
	pVideo->Tick(1.0f / 60.0f);
	// The pause is sent once, at the change, and not again on later hidden ticks.
	EXPECT_TRUE(TakeLog().empty());

	m_oParent.SetVisible(true);
	pVideo->Tick(1.0f / 60.0f);
	// Sent although the record has Pause set: this path undoes the hidden pause and does not look
	// at the setting.
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"unpause"}));
	// One update per tick, the two hidden ones included.
	EXPECT_EQ(Movie()->m_iUpdates, 4);
}

TEST_F(TXUIVideoTest, HidingTheVideoPausesAndShowingRestoresThePauseSetting)
{
	// Each round builds a new video, with and without the record's Pause.
	for (uint8_t uiPause : {0, 1}) {
		SCOPED_TRACE(int(uiPause));
		TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro, .m_oPause = uiPause});
		ASSERT_NE(pVideo, nullptr);
		TakeLog();
		pVideo->SetVisible(false);
		// Repeated on purpose: without a change of visibility there must be no second call.
		pVideo->SetVisible(false);
		EXPECT_EQ(TakeLog(), (TXUIVideoLog{"pause"}));
		pVideo->SetVisible(true);
		pVideo->SetVisible(true);
		// Showing sends the setting itself, so a video with Pause gets another "pause" and stays
		// still, unlike one whose parent was hidden.
		EXPECT_EQ(TakeLog(), (TXUIVideoLog{uiPause ? "pause" : "unpause"}));
		EXPECT_TRUE(pVideo->IsVisible());
	}
}

TEST_F(TXUIVideoTest, FileKeysPlayOnlyAnotherFileAndZeroStops)
{
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro});
	ASSERT_NE(pVideo, nullptr);
	TakeLog();
	// The same file does not restart; 0 stops and the same file then leaves it stopped.
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_File, m_uiIntro, m_uiIntro, 1.0f);
	EXPECT_TRUE(TakeLog().empty());
	// Below t 1 the first value counts, here 0, which stops the movie.
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_File, 0, m_uiIntro, 0.5f);
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"stop"}));
	// Stopping does not clear the remembered file. That is why the next key, which names the same
	// file, counts as no change and plays nothing.
	EXPECT_EQ(pVideo->GetFile(), m_uiIntro);
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_File, 0, m_uiIntro, 1.0f);
	EXPECT_TRUE(TakeLog().empty());
	// Another file plays from the start at full volume.
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_File, m_uiIntro, m_uiOutro, 1.0f);
	// Also shows that the path reaches the player as it is written in the table.
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"play Movies\\outro.ogv 1.00"}));
	EXPECT_EQ(pVideo->GetFile(), m_uiOutro);
}

TEST_F(TXUIVideoTest, PauseAndLoopKeysAndTheEndOfAMovie)
{
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro});
	ASSERT_NE(pVideo, nullptr);
	TakeLog();
	// Pause keys take the key value below 1 and the next one at 1; no change, no call.
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_Pause, 0, 1, 0.5f);
	// At t 0.5 the value is still 0, the state the video is already in.
	EXPECT_TRUE(TakeLog().empty());
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_Pause, 0, 1, 1.0f);
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"pause"}));
	EXPECT_TRUE(pVideo->IsPaused());

	// Without Loop the end stops the movie; with it the player replays.
	Movie()->ReachEnd();
	// The element sends the stop itself when the player reports the end.
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"stop"}));
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_Loop, 0, 1, 1.0f);
	EXPECT_TRUE(pVideo->IsLooping());
	Movie()->ReachEnd();
	// No "stop" before it: a looping owner leaves the player running.
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"replay"}));
}

TEST_F(TXUIVideoTest, AMoviePathLeavingTheMoviesFolderNeverReachesThePlayer)
{
	struct TXUIVideoPathCase
	{
		const char16_t* m_wszPath;
		bool m_bSafe;
	};
	// Two dots are refused as a whole path part, with either kind of slash, but allowed inside a
	// name as in "a..b/c". Paths that start at a root, a drive or a server are refused, and so is
	// the empty path.
	const TXUIVideoPathCase kTXUIVideoPaths[] = {
	    {u"intro", true},          {u"Movies\\intro.ogv", true}, {u"a..b/c", true},       {u"..", false},
	    {u"..\\secret", false},    {u"movies/../../etc", false}, {u"a/..", false},        {u"/etc/passwd", false},
	    {u"\\\\server\\x", false}, {u"C:\\movies\\x", false},    {u"", false},
	};
	for (const TXUIVideoPathCase& rCase : kTXUIVideoPaths) {
		SCOPED_TRACE(TXUIVideoNarrow(rCase.m_wszPath));
		EXPECT_EQ(TXUIVideo::IsSafeMoviePath(rCase.m_wszPath), rCase.m_bSafe);
	}

	uint16_t uiUp = m_oTables.String(u"..\\..\\save\\profile");
	uint16_t uiAbsolute = m_oTables.String(u"/etc/passwd");
	TXUIVideo* pVideo = Create({.m_oFile = uiUp});
	// The record loads and the element is created; it is the path that is turned down when the
	// movie would start.
	ASSERT_NE(pVideo, nullptr);
	EXPECT_TRUE(TakeLog().empty());
	// A refused path is not remembered as the current file, and the element keeps the block's
	// size.
	EXPECT_EQ(pVideo->GetFile(), 0u);
	EXPECT_FLOAT_EQ(pVideo->GetWidth(), 100.0f);
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_File, 0, uiAbsolute, 1.0f);
	EXPECT_TRUE(TakeLog().empty());
	// One line for the path in the record and one for the path in the key.
	EXPECT_EQ(m_oLog.Errors().size(), 2u);
}

TEST_F(TXUIVideoTest, TheMovieDrawsAtTheElementsSizeInItsColourThenTheChildren)
{
	// Static so that the callback can count without capturing anything. The separate reset matters
	// when the test runs more than once in a process.
	static int s_iTXUIVideoChildrenDrawn = 0;
	s_iTXUIVideoChildrenDrawn = 0;
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro});
	ASSERT_NE(pVideo, nullptr);
	TakeLog();
	pVideo->SetColour(0x80FF8000);
	pVideo->SetRenderCallback([](T2GUIElement*) { s_iTXUIVideoChildrenDrawn++; });
	// Drops the calls made so far, so the single SetColour expected below comes from this Render.
	m_oRenderer.ClearCalls();
	pVideo->Render();
	// The size is the element's, which it took from the movie when that opened.
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"render 320x180"}));
	auto vecColours = m_oRenderer.GetCalls(RecordingGUIRenderer::Op::SetColour);
	ASSERT_EQ(vecColours.size(), 1u);
	EXPECT_EQ(vecColours[0]->m_uiColour, 0x80FF8000u);
	EXPECT_EQ(s_iTXUIVideoChildrenDrawn, 1);

	// The element owns its player.
	m_pVideo.reset();
	EXPECT_EQ(TakeLog(), (TXUIVideoLog{"delete"}));
}

TEST_F(TXUIVideoTest, WithoutAFactoryTheElementIsPlain)
{
	// Removed before Create(), so the element gets no player and the calls below run without one.
	TXUI::GetSingleton()->SetCreateMovieCallback(nullptr);
	TXUIVideo* pVideo = Create({.m_oFile = m_uiIntro, .m_oPause = 1});
	ASSERT_NE(pVideo, nullptr);
	EXPECT_EQ(pVideo->GetMovie(), nullptr);
	// The file is not taken over without a player, nor is the record's Pause, as the checks at the
	// end show.
	EXPECT_EQ(pVideo->GetFile(), 0u);
	pVideo->Tick(1.0f / 60.0f);
	pVideo->SetVisible(false);
	pVideo->Render();
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_File, 0, m_uiOutro, 1.0f);
	pVideo->ApplyTimelineProp(&m_oResource, 0, XURXUIVideoData::Prop_Pause, 0, 0, 1.0f);
	pVideo->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIVideoData::Prop_Volume, 0.0f, 0.0f, 1.0f);
	pVideo->OnMovieEnd();
	EXPECT_FALSE(pVideo->IsPaused());
	// Neither the record's -12 dB nor the key changes the gain from 1; a key of 0 dB would give 1
	// as well.
	EXPECT_FLOAT_EQ(pVideo->GetVolume(), 1.0f);
	EXPECT_TRUE(s_vecTXUIVideoMovieLog.empty());
}

} // namespace
