// The booted application on the sample data set from the start-up load to the front end, as the
// language step hands over to it: the legal screen, the three intro movies, then the front-end
// root of "frontend.xur" under the splash and its title loop, the root's backdrop clips, and the
// user interface's showcase over the front end. Shots are taken on the frames' clock inside each
// movie, once the splash has faded in and on each later screen, and read back for their colours.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIImage.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Main/SteamManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomSplash.h"
#include "platform/win32/Win32Debug.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/support/LogCapture.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleMovies.h"
#include "tools/sampledata/SampleUI.h"

namespace VarenTest {
namespace {

// Shots are named by the clock's value when due: the three movies are 1 to 3, the front end 4,
// the backdrop clips 5 to 7, the showcase 8 to 10.
constexpr const char* kFrontEndBootArguments = "gobbix -devshot feboot -devshotat 1,2,3,4,5,6,7,8,9,10";
// Frames into a movie before its shot: a second, half way through its three.
constexpr int kFrontEndBootMovieFrames = 60;
// Frames after the splash's fade-in before the shot, and after a backdrop clip starts.
constexpr int kFrontEndBootSettleFrames = 20;
// A studio-range colour read back after the YUV round trip and scaling.
constexpr int kFrontEndBootTolerance = 12;

TFLOAT s_fFrontEndBootClock = 0.0f;

TFLOAT FrontEndBootClock()
{
	return s_fFrontEndBootClock;
}

struct FrontEndBootShot
{
	int m_iWidth = 0;
	int m_iHeight = 0;
	std::vector<unsigned char> m_vecRGB;

	bool Load(const std::string& a_strFile)
	{
		int iChannels = 0;
		unsigned char* pPixels = stbi_load(a_strFile.c_str(), &m_iWidth, &m_iHeight, &iChannels, 3);
		if (pPixels == nullptr) return false;
		m_vecRGB.assign(pPixels, pPixels + size_t(m_iWidth) * size_t(m_iHeight) * 3);
		stbi_image_free(pPixels);
		return true;
	}

	// The pixel under an authored (1920 x 1080) point as 0xRRGGBB.
	uint32_t At(double a_dX, double a_dY) const
	{
		const int iX = int(a_dX * std::ceil(m_iWidth / 1920.0 * 256.0) / 256.0);
		const int iY = int(a_dY * std::ceil(m_iHeight / 1080.0 * 256.0) / 256.0);
		const unsigned char* pRGB = m_vecRGB.data() + (size_t(iY) * size_t(m_iWidth) + size_t(iX)) * 3;
		return uint32_t(pRGB[0]) << 16 | uint32_t(pRGB[1]) << 8 | uint32_t(pRGB[2]);
	}

	bool Shows(double a_dX, double a_dY, uint32_t a_uiRGB) const
	{
		const uint32_t uiPixel = At(a_dX, a_dY);
		for (int c = 0; c < 3; ++c)
			if (std::abs(int((uiPixel >> (8 * c)) & 0xFF) - int((a_uiRGB >> (8 * c)) & 0xFF)) > kFrontEndBootTolerance)
				return false;
		return true;
	}
};

// A colour as 0xRRGGBB: texels are 0xAABBGGRR, figures 0xAARRGGBB.
uint32_t FrontEndBootTexelRGB(uint32_t a_uiTexel)
{
	return (a_uiTexel & 0xFF) << 16 | (a_uiTexel & 0xFF00) | ((a_uiTexel >> 16) & 0xFF);
}

uint32_t FrontEndBootFigureRGB(uint32_t a_uiColour)
{
	return a_uiColour & 0xFFFFFF;
}

// The showcase's shots: 8 its image and nine grid with the list's first item focused, 9 the
// third item focused, 10 the second scene over the whole canvas.
void ExpectShowcaseShots()
{
	using namespace SampleData;
	FrontEndBootShot aShots[3];
	for (int i = 0; i < 3; ++i) ASSERT_TRUE(aShots[i].Load("feboot_" + std::to_string(8 + i) + ".png")) << 8 + i;
	const FrontEndBootShot& rFirst = aShots[0];
	// Images are drawn tinted light grey.
	auto fnTinted = [](uint32_t a_uiTexel) {
		const uint32_t uiTint = Varen::TXUIImage::TINT_RGB & 0xFF;
		uint32_t uiRGB = 0;
		for (int c = 0; c < 3; ++c) uiRGB |= (((FrontEndBootTexelRGB(a_uiTexel) >> (8 * c)) & 0xFF) * uiTint / 0xFF) << (8 * c);
		return uiRGB;
	};
	const double dQuarter = UI_IMAGE_SIZE / 4.0;
	for (int i = 0; i < 4; ++i) {
		const double dX = UI_IMAGE_X + dQuarter * ((i & 1) ? 3 : 1);
		const double dY = UI_IMAGE_Y + dQuarter * ((i & 2) ? 3 : 1);
		EXPECT_TRUE(rFirst.Shows(dX, dY, fnTinted(UI_IMAGE_TEXELS[i]))) << "quadrant " << i << ": " << std::hex << rFirst.At(dX, dY);
	}
	// The nine grid's corners, not its edges.
	const double dCorner = UI_NINEGRID_OFFSET / 2.0;
	const double dRight = UI_NINEGRID_X + UI_NINEGRID_WIDTH - dCorner;
	const double dBottom = UI_NINEGRID_Y + UI_NINEGRID_HEIGHT - dCorner;
	for (auto [dX, dY] : {std::pair(UI_NINEGRID_X + dCorner, UI_NINEGRID_Y + dCorner), std::pair(dRight, dBottom)})
		EXPECT_TRUE(rFirst.Shows(dX, dY, FrontEndBootTexelRGB(UI_NINEGRID_CORNER))) << dX << ", " << dY << ": " << std::hex << rFirst.At(dX, dY);
	const double dMiddleX = UI_NINEGRID_X + UI_NINEGRID_WIDTH / 2.0;
	EXPECT_TRUE(rFirst.Shows(dMiddleX, UI_NINEGRID_Y + dCorner, FrontEndBootTexelRGB(UI_NINEGRID_REST)));

	// The left edge of each item lies inside its focus frame while it has the focus, and the
	// third item's middle shows the lighter back while it has it.
	const std::vector<bool> avecFramed[2] = {{true, false, false, false, false}, {false, false, true, false, false}};
	for (int s = 0; s < 2; ++s) {
		std::vector<bool> vecFramed;
		for (uint32_t i = 0; i < UI_LIST_ITEMS; ++i)
			vecFramed.push_back(aShots[s].Shows(UI_LIST_X + UI_CONTROL_FRAME_WIDTH / 2.0, UI_LIST_Y + UI_ITEM_HEIGHT * (i + 0.5),
			                                    FrontEndBootFigureRGB(UI_CONTROL_FRAME_COLOUR)));
		EXPECT_EQ(vecFramed, avecFramed[s]) << "shot " << 8 + s;
		const uint32_t uiBack = avecFramed[s][2] ? UI_CONTROL_FOCUS_BACK_COLOUR : UI_CONTROL_BACK_COLOUR;
		EXPECT_TRUE(aShots[s].Shows(UI_LIST_X + UI_ITEM_WIDTH / 2.0, UI_LIST_Y + UI_ITEM_HEIGHT * 2.5,
		                            FrontEndBootFigureRGB(uiBack)))
		    << "shot " << 8 + s;
	}
	for (auto [dX, dY] : {std::pair(100.0, 1000.0), std::pair(double(UI_LIST_X) + 2.0, double(UI_LIST_Y) + 100.0)})
		EXPECT_TRUE(aShots[2].Shows(dX, dY, FrontEndBootFigureRGB(UI_SECOND_SCENE_COLOUR)))
		    << dX << ", " << dY << ": " << std::hex << aShots[2].At(dX, dY);
}

class SampleFrontEndBootTest : public SampleApplicationTest
{
protected:
	void TearDown() override
	{
		Varen::DevShot::SetClock(m_fnSavedClock);
		Varen::DevShot::Reset();
		const char* szSaved = m_strSavedLine.c_str();
		Win32::SetCommandLine(1, &szSaved);
		const TCHAR* aszArgs[] = {"gobbix"};
		SteamManager::ReadCommandLine(1, aszArgs);
		SampleApplicationTest::TearDown();
	}

	void StartShots()
	{
		m_strSavedLine = Win32::GetCommandLineA();
		const char* szLine = kFrontEndBootArguments;
		Win32::SetCommandLine(1, &szLine);
		Varen::DevShot::Reset();
		s_fFrontEndBootClock = 0.0f;
		m_fnSavedClock = Varen::DevShot::SetClock(FrontEndBootClock);
	}

	// One frame with the shot clock at a_iShot: the frame presented is saved as shot a_iShot.
	bool ShotFrame(int a_iShot)
	{
		s_fFrontEndBootClock = TFLOAT(a_iShot);
		return Frame();
	}

	bool Frames(int a_iCount)
	{
		for (int i = 0; i < a_iCount; ++i)
			if (!Frame()) return false;
		return true;
	}

	const AFrontEndMovieState* MovieState() const
	{
		return Varen::TObject::DynamicCast<AFrontEndMovieState>(Current());
	}

	std::string m_strSavedLine;
	Varen::DevShot::t_ClockFunc m_fnSavedClock = TNULL;
};

TEST_F(SampleFrontEndBootTest, TheIntroMoviesLeadToTheSampleFrontEndAndItsBackdrops)
{
	LogCapture oLog;
	const TCHAR* aszArgs[] = {"gobbix", "-devsavedir", "Saves"};
	SteamManager::ReadCommandLine(3, aszArgs);
	ASSERT_TRUE(FramesUntil([] { return SaveLoad::GetInstance() != nullptr; }));
	// The language step hands over to the save/load start state by itself.
	StartShots();

	// Each movie's shot a second into it.
	const AFrontEndMovieState::STAGE aeStages[] = {AFrontEndMovieState::STAGE_PublisherLogo,
	                                               AFrontEndMovieState::STAGE_Logo, AFrontEndMovieState::STAGE_CityIntro};
	for (int i = 0; i < 3; ++i) {
		const AFrontEndMovieState::STAGE eStage = aeStages[i];
		ASSERT_TRUE(FramesUntil([&] { return MovieState() != nullptr && MovieState()->GetStage() == eStage; }))
		    << "stage " << eStage;
		ASSERT_TRUE(Frames(kFrontEndBootMovieFrames));
		ASSERT_TRUE(MovieState() != nullptr && MovieState()->GetStage() == eStage) << "the movie ended early";
		ASSERT_TRUE(ShotFrame(i + 1));
	}

	// The splash under the front-end root, once its fade-in has ended.
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// A menu under the root makes the root the active scene, the menu its focus.
	auto fnFrontEnd = [&]() -> APlomFrontEnd* {
		if (!Current()->IsExactly(&TGetClass(AXUIState)) || pXUI->GetTransToScene() != nullptr) return nullptr;
		return Varen::TObject::DynamicCast<APlomFrontEnd>(pXUI->GetActiveScene());
	};
	ASSERT_TRUE(FramesUntil([&] { return fnFrontEnd() != nullptr && !m_pApplication->GetStateController()->IsFading(0); }));
	ASSERT_TRUE(Frames(kFrontEndBootSettleFrames));
	ASSERT_TRUE(ShotFrame(4));
	APlomFrontEnd* pFrontEnd = fnFrontEnd();
	ASSERT_NE(pFrontEnd, nullptr);
	Varen::TXUIScene* pSplash = APlomMenu::FindSceneByID(pFrontEnd, u"Splash");
	ASSERT_NE(pSplash, nullptr);
	EXPECT_TRUE(pSplash->IsA(&TGetClass(APlomSplash)));
	EXPECT_TRUE(pSplash->IsVisible());
	EXPECT_NE(pFrontEnd->GetMovieElement(), nullptr);
	EXPECT_NE(pFrontEnd->GetProfileNameText(), nullptr);
	for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i) {
		ASSERT_NE(pFrontEnd->GetCursorTrail(i), nullptr) << i;
		EXPECT_TRUE(pFrontEnd->GetCursorTrail(i)->IsVisible()) << i;
	}
	// The sample has no title cut, so the title loop follows at once.
	EXPECT_EQ(pFrontEnd->GetCurrentMovie(), APlomSplash::MOVIE_LOOP_TITLE);
	EXPECT_TRUE(pFrontEnd->IsBackgroundMoviePlaying());

	// The title, main-menu and first map loops, each started on the root's movie element; the
	// splash, which keeps its title loop going, leaves the root meanwhile.
	pSplash->Unlink();
	const struct
	{
		TINT m_iMovie;
		uint32_t m_uiRGB;
	} aFrontEndBootClips[] = {
	    {1, SampleData::BACKDROP_CLIPS[0].m_uiColourRGB},
	    {8, SampleData::BACKDROP_CLIPS[1].m_uiColourRGB},
	    {38, SampleData::BACKDROP_CLIPS[2].m_uiColourRGB},
	};
	int iShot = 5;
	for (const auto& rClip : aFrontEndBootClips) {
		pFrontEnd->PlayBackgroundMovie(rClip.m_iMovie, -1, TTRUE, TFALSE, TFALSE);
		ASSERT_TRUE(Frames(kFrontEndBootSettleFrames));
		EXPECT_TRUE(pFrontEnd->IsBackgroundMoviePlaying()) << rClip.m_iMovie;
		ASSERT_TRUE(ShotFrame(iShot++));
	}
	pFrontEnd->StopBackgroundMovie();

	// The showcase of the common package: the image and the nine grid at their
	// pixels with the list's first item focused, then two steps down, then the navigation
	// button's second scene.
	Varen::TXUIScene* pShowcase =
	    pXUI->CreateSceneByIndex(pXUI->FindResource(SampleData::UI_SHOWCASE_SCENE_FILE), 0);
	ASSERT_NE(pShowcase, nullptr);
	pXUI->PushScene(nullptr, pShowcase);
	ASSERT_TRUE(Frames(kFrontEndBootSettleFrames));
	ASSERT_TRUE(ShotFrame(8));
	for (TINT iButton : {Varen::TXUIScene::BUTTON_DOWN, Varen::TXUIScene::BUTTON_DOWN}) {
		pXUI->HandleButtonDown(iButton, 0);
		ASSERT_TRUE(Frames(kFrontEndBootSettleFrames));
	}
	ASSERT_TRUE(ShotFrame(9));
	for (TINT iButton : {Varen::TXUIScene::BUTTON_RIGHT, Varen::TXUIScene::BUTTON_ACCEPT}) {
		pXUI->HandleButtonDown(iButton, 0);
		ASSERT_TRUE(Frames(kFrontEndBootSettleFrames));
	}
	ASSERT_TRUE(ShotFrame(10));
	pFrontEnd->AddChildTail(pSplash);

	// Away from the splash's title and prompt, the pointer and the profile text.
	const double aadPoints[][2] = {{1700.0, 900.0}, {1750.0, 120.0}};
	auto fnExpectShot = [&](int a_iShot, uint32_t a_uiRGB) {
		const std::string strFile = "feboot_" + std::to_string(a_iShot) + ".png";
		FrontEndBootShot oShot;
		ASSERT_TRUE(oShot.Load(strFile)) << strFile;
		for (const auto& rPoint : aadPoints)
			EXPECT_TRUE(oShot.Shows(rPoint[0], rPoint[1], a_uiRGB))
			    << strFile << " at " << rPoint[0] << ", " << rPoint[1] << ": " << std::hex << oShot.At(rPoint[0], rPoint[1])
			    << " for " << a_uiRGB;
	};
	for (int i = 0; i < 3; ++i) fnExpectShot(i + 1, SampleData::SAMPLE_MOVIES[i].m_uiColourRGB);
	fnExpectShot(4, aFrontEndBootClips[0].m_uiRGB);
	for (int i = 0; i < 3; ++i) fnExpectShot(5 + i, aFrontEndBootClips[i].m_uiRGB);
	ExpectShowcaseShots();
	EXPECT_TRUE(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty()) << oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).front();
}

} // namespace
} // namespace VarenTest
