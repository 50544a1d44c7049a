/*
 * Exercises a UI element's movie with real clips and read-back pixels: which names open, what is
 * refused, looping, the end of the clip, sound, heap use and giving way to the full-screen player.
 * Play opens a clip that a worker decodes ahead, Update moves the movie's clock by the given
 * seconds and picks the picture, and Render draws it. Tests of pacing first wait for queued
 * pictures, so their results follow the given times and not the worker's speed. Pixel tests clear
 * to blue first, so blue at the centre means the movie drew nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/XUI/TXUIVideo.h"
#include "engine/XUI/XURXUIVideoData.h"
#include "game/Memory/AMemory.h"
#include "game/Movie/AXUIBinkMovie_DX11.h"
#include "tests/game/Movie/MovieTestSupport.h"
#include "tests/support/LogCapture.h"

namespace VarenTest {
namespace {

const Colour s_oXUIMovieClear = {0.0f, 0.0f, 1.0f, 1.0f};

// Widens char by char without decoding, which is right for ASCII names and paths but would garble
// multi-byte UTF-8.
std::u16string XUIMovieWide(const std::string& a_rName)
{
	return std::u16string(a_rName.begin(), a_rName.end());
}

Varen::TMemoryHeapStats XUIMovieHeapStats(Varen::TMemoryHeap* a_pHeap)
{
	Varen::TMemoryHeapStats oStats;
	Varen::TMemory::GetHeapStats(a_pHeap, &oStats);
	return oStats;
}

// An element movie owned by a video element, on the fixture's renderer with the full-screen
// player created (the programs compiled).
class AXUIBinkMovieTest : public MoviePlayerFixture
{
protected:
	void SetUp() override
	{
		MoviePlayerFixture::SetUp();
		// A fatal failure in the base only returns from its own SetUp, so it is checked here. The
		// movie and owner then stay null, which TearDown copes with.
		if (HasFatalFailure()) return;
		m_pOwner = std::make_unique<Varen::TXUIVideo>();
		m_pMovie = new AXUIBinkMovie;
		m_pMovie->SetOwner(m_pOwner.get());
	}
	void TearDown() override
	{
		// The movie holds a raw pointer to its owner, so it goes first. The renderer goes last,
		// after the movie that draws on it.
		delete m_pMovie;
		m_pOwner.reset();
		MoviePlayerFixture::TearDown();
	}

	void SetLooping(TBOOL a_bLoop)
	{
		// Looping is a property of the owning element, not an argument of Play. Both key values
		// are the same, so the interpolation at 0 gives exactly that value.
		m_pOwner->ApplyTimelineProp(nullptr, 0, Varen::XURXUIVideoData::Prop_Loop, a_bLoop ? 1 : 0, a_bLoop ? 1 : 0, 0.0f);
	}
	// The default of 9 suits the ten-picture clips; the two-picture solid clips pass 1. The wait
	// ends after five seconds without failing the test.
	void Play(const std::string& a_rPath, unsigned int a_uiQueued = 9)
	{
		ASSERT_TRUE(m_pMovie->Play(XUIMovieWide(a_rPath).c_str(), nullptr, TFALSE, 1.0f)) << a_rPath;
		MovieTestWaitForQueue(m_pMovie->GetDecoder(), a_uiQueued);
	}
	// The element's quad over the whole target (no transform or projection is set), culling
	// off as the XUI renderer leaves it.
	TUINT32 DrawElement()
	{
		Clear(s_oXUIMovieClear);
		m_pRender->SetCullMode(D3D11::D3D11_CULL_NONE);
		// With nothing set to transform the quad, 2 x 2 units cover clip space from -1 to 1, so
		// the centre pixel lies inside it.
		m_pMovie->Render(2.0f, 2.0f);
		return ReadPixel(SIZE / 2, SIZE / 2);
	}

	std::unique_ptr<Varen::TXUIVideo> m_pOwner;
	AXUIBinkMovie* m_pMovie = nullptr;
};

TEST(AXUIBinkMoviePath, TheFilePartLowerCasedUnderTheMovieFolder)
{
	struct XUIMoviePathCase
	{
		const char* m_szName;
		const char* m_szPath;
	};
	// A backslash ends the folder part, while a forward slash is kept: "Front\End/Loop" leaves
	// "End/Loop". A name already under data/movies does not get the folder twice, and .ogv is
	// added even after another extension, as in intro.bik.ogv.
	const XUIMoviePathCase kXUIMoviePaths[] = {
	    {"data\\movies\\Intro.bik", "data/movies/intro.bik.ogv"},
	    {"Backdrop_A", "data/movies/backdrop_a.ogv"},
	    {"Data/Movies/Menu", "data/movies/menu.ogv"},
	    {"Front\\End/Loop", "data/movies/end/loop.ogv"},
	};
	for (const XUIMoviePathCase& rCase : kXUIMoviePaths) {
		char szPath[MOVIE_PATH_SIZE];
		EXPECT_TRUE(AXUIBinkMovie::FormMoviePath(rCase.m_szName, szPath, sizeof(szPath)));
		EXPECT_STREQ(szPath, rCase.m_szPath) << rCase.m_szName;
	}
	// "data/movies/intro.ogv" needs 21 characters and a terminator, so 16 bytes must make the call
	// fail.
	char szShort[16];
	EXPECT_FALSE(AXUIBinkMovie::FormMoviePath("Intro", szShort, sizeof(szShort)));
}

TEST_F(AXUIBinkMovieTest, PlayOpensTheNameItselfAndRefusesWhatCannotPlay)
{
	const MovieTestClips& rClips = MovieTestClips::Get();
	struct XUIMoviePlayCase
	{
		std::string m_strName;
		TBOOL m_bPlays;
	};
	const XUIMoviePlayCase kXUIMoviePlays[] = {
	    {rClips.m_strVideo, TTRUE},
	    {"Missing_Backdrop", TFALSE},
	    {rClips.m_strAudioOnly, TFALSE},
	    {rClips.m_strTruncated, TFALSE},
	    {std::string(AXUIBinkMovie::MAX_NAME_LENGTH + 1, 'n'), TFALSE},
	};
	// The same movie runs through the cases in order. The first one plays, so the refusals after
	// it also show that a failed Play leaves the movie finished and not still on the earlier clip.
	for (const XUIMoviePlayCase& rCase : kXUIMoviePlays) {
		SCOPED_TRACE(rCase.m_strName);
		EXPECT_EQ(m_pMovie->Play(XUIMovieWide(rCase.m_strName).c_str(), u"Second", TFALSE, 1.0f), rCase.m_bPlays);
		EXPECT_EQ(m_pMovie->IsFinished(), !rCase.m_bPlays);
	}
	// The size is the picture's, not 0 x 0.
	ASSERT_TRUE(m_pMovie->Play(XUIMovieWide(rClips.m_strVideo).c_str(), nullptr, TTRUE, 1.0f));
	EXPECT_EQ(m_pMovie->GetWidth(), 64.0f);
	EXPECT_EQ(m_pMovie->GetHeight(), 48.0f);
	EXPECT_TRUE(m_pMovie->IsPaused());
	EXPECT_STREQ(m_pMovie->GetSecondMovieName(), "");
}

// Its first sound never comes: the open gives up at once instead of holding the frame.
TEST_F(AXUIBinkMovieTest, AClipWithoutItsSoundDataIsRefusedWithOneError)
{
	VarenFormats::OggClipSpec oTone;
	oTone.m_fToneSeconds = 1.0f;
	// Only the stream with the second serial number loses its data, so the file still announces
	// sound that never arrives.
	const std::string strPath =
	    MovieTestSaveClip("element_nosounddata.ogv", VarenFormats::DropOggStreamData(VarenFormats::WriteOggClip(oTone), oTone.m_uiSerial + 1));
	LogCapture oLog;
	EXPECT_FALSE(m_pMovie->Play(XUIMovieWide(strPath).c_str(), nullptr, TFALSE, 1.0f));
	EXPECT_TRUE(m_pMovie->IsFinished());
	// Comparing the whole list makes a second logged error fail the test as well.
	EXPECT_EQ(oLog.Errors(), std::vector<std::string>{"AXUIBinkMovie: \"" + strPath + "\" does not play: the file gives no first sound"});
}

TEST_F(AXUIBinkMovieTest, WithoutLoopTheLastPictureStaysAndPauseAtEndPauses)
{
	Play(MovieTestClips::Solid(0xFFFFFF), 1);
	// A queued picture is not shown yet: until the first Update there is no frame and the clear
	// colour stays. Update(0.0f) then takes the first picture without moving the clock.
	EXPECT_FALSE(m_pMovie->IsFrameReady());
	EXPECT_EQ(DrawElement(), RGBA(0, 0, 255, 255));
	m_pMovie->Update(0.0f);
	EXPECT_TRUE(m_pMovie->IsFrameReady());
	EXPECT_TRUE(PixelNear(DrawElement(), RGBA(255, 255, 255, 255), 1));

	m_pMovie->SetPauseAtEnd(TTRUE);
	// Two pictures at 10 fps last 0.2 s, so one second runs well past the end.
	m_pMovie->Update(1.0f);
	EXPECT_TRUE(m_pMovie->IsFinished());
	EXPECT_TRUE(m_pMovie->IsPaused());
	EXPECT_TRUE(PixelNear(DrawElement(), RGBA(255, 255, 255, 255), 1));
}

TEST_F(AXUIBinkMovieTest, ALoopRestartShowsTheFirstPictureInTheSameUpdate)
{
	SetLooping(TTRUE);
	Play(MovieTestClips::Get().m_strVideo);
	m_pMovie->Update(0.85f);
	EXPECT_EQ(MovieTestFrameNumber(m_pMovie->GetCurrentFrame()), 8);
	// The clock would reach 1.15 s in a clip of 1 s. Carrying the extra 0.15 s over would give
	// frame 1; frame 0 is expected, so a restart begins at its first picture.
	m_pMovie->Update(0.3f);
	EXPECT_FALSE(m_pMovie->IsFinished());
	const THEORAPLAY_VideoFrame* pFrame = m_pMovie->GetCurrentFrame();
	ASSERT_EQ(MovieTestFrameNumber(pFrame), 0);
	// Reading the texture back shows that the first picture was uploaded too, not just made
	// current. The luma plane is the first 64 x 48 bytes of the frame.
	const std::vector<TUINT8> vecLuma = ReadLevel(m_pMovie->GetPlanes().GetViews()[AMoviePlanes::PLANE_Y], 0);
	EXPECT_EQ(vecLuma, std::vector<TUINT8>(pFrame->pixels, pFrame->pixels + 64 * 48));
}

TEST_F(AXUIBinkMovieTest, AMovieWithSoundPlaysSilentlyToItsEnd)
{
	Play(MovieTestClips::Get().m_strTone);
	// Kept packets would fill the decoder's queue and stall its pictures.
	for (int i = 0; i < 60 && !m_pMovie->IsFinished(); i++) {
		// Sixty steps of 0.05 s offer 3 s for a 1 s clip, and the short sleep lets the worker keep
		// up.
		m_pMovie->Update(0.05f);
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	EXPECT_TRUE(m_pMovie->IsFinished());
}

TEST_F(AXUIBinkMovieTest, HundredLoopRestartsLeaveTheHeapsAsTheyWere)
{
	// Measured with the movie stopped, when its worker holds nothing.
	SetLooping(TTRUE);
	auto PlayAndRestart = [&](int a_iRestarts) {
		Play(MovieTestClips::Get().m_strTone, 1);
		for (int i = 0; i < a_iRestarts; i++) {
			// Past the last picture; the end is seen once the sound queued behind it is dropped.
			m_pMovie->Update(2.0f);
			// The end may not be seen in the first update, so up to ten more follow with the clock
			// still, until frame 0 shows the restart.
			for (int j = 0; j < 10 && MovieTestFrameNumber(m_pMovie->GetCurrentFrame()) != 0; j++) m_pMovie->Update(0.0f);
			ASSERT_FALSE(m_pMovie->IsFinished());
			ASSERT_EQ(MovieTestFrameNumber(m_pMovie->GetCurrentFrame()), 0);
		}
		m_pMovie->Stop();
	};
	// Ten restarts first, so that memory allocated once and kept is already in the baseline. After
	// that, 100 more must leave the allocation count and the bytes used exactly equal.
	PlayAndRestart(10);
	const Varen::TMemoryHeapStats oBefore = XUIMovieHeapStats(Varen::TMemory::GetGlobalHeap());
	PlayAndRestart(100);
	const Varen::TMemoryHeapStats oAfter = XUIMovieHeapStats(Varen::TMemory::GetGlobalHeap());
	EXPECT_EQ(oAfter.m_uiNumAllocs, oBefore.m_uiNumAllocs);
	EXPECT_EQ(oAfter.m_uiUsed, oBefore.m_uiUsed);
}

TEST_F(AXUIBinkMovieTest, NothingIsDrawnWhileTheFullScreenPlayerShowsAMovie)
{
	Play(MovieTestClips::Solid(0xFFFFFF), 1);
	m_pMovie->Update(0.0f);
	ASSERT_TRUE(m_pPlayer->PlayMovie(MovieTestClips::Get().m_strVideo.c_str(), 0, 0));
	EXPECT_EQ(DrawElement(), RGBA(0, 0, 255, 255));
	// Pausing the full-screen movie does not give the screen back to the element; the drawing
	// returns after StopMovie.
	m_pPlayer->PauseMovie(TTRUE);
	EXPECT_EQ(DrawElement(), RGBA(0, 0, 255, 255));
	// The element still advances meanwhile.
	m_pMovie->Update(1.0f);
	EXPECT_TRUE(m_pMovie->IsFinished());
	m_pPlayer->StopMovie();
	EXPECT_TRUE(PixelNear(DrawElement(), RGBA(255, 255, 255, 255), 1));
}

TEST_F(AXUIBinkMovieTest, TheFactoryMakesElementsOnTheUIPoolWithoutCompiling)
{
	// The pool is destroyed at the end only if this test made it, so one that existed before is
	// left alone.
	const TBOOL bPoolMade = !AMemory::IsPoolCreated(AMemory::POOL_XUI);
	if (bPoolMade) {
		ASSERT_TRUE(AMemory::CreatePool(AMemory::POOL_XUI));
	}
	Varen::TMemoryHeap* pPool = AMemory::GetPool(AMemory::POOL_XUI);
	const TUINT32 uiAllocs = XUIMovieHeapStats(pPool).m_uiNumAllocs;
	const TUINT32 uiCompiled = GetMovieProgramCompileCount();
	// Made without an owner, the movie must still play. One more allocation on the pool shows
	// where it lives, and the unchanged compile count shows that it uses the programs the
	// fixture's player compiled.
	Varen::TXUIMovie* pMovie = AXUIBinkMovie::CreateForXUI(nullptr);
	EXPECT_EQ(XUIMovieHeapStats(pPool).m_uiNumAllocs, uiAllocs + 1);
	EXPECT_EQ(GetMovieProgramCompileCount(), uiCompiled);
	EXPECT_TRUE(pMovie->Play(XUIMovieWide(MovieTestClips::Get().m_strVideo).c_str(), nullptr, TFALSE, 1.0f));
	// Deleting through the base pointer must return the block to the UI pool, which the count
	// below checks.
	delete pMovie;
	EXPECT_EQ(XUIMovieHeapStats(pPool).m_uiNumAllocs, uiAllocs);
	if (bPoolMade) AMemory::DestroyPool(AMemory::POOL_XUI);
}

} // namespace
} // namespace VarenTest
