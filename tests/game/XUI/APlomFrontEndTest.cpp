// The front-end root scene: the generic back movie pick, the input block, and a root built in
// code with its elements at their load-order ids (trails, movie element, profile text) for the
// gallery and the trails.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUIVideo.h"
#include "game/App/ARandom.h"
#include "game/Cheats/ACheatManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/LogCapture.h"

namespace {

// Elements that take the id and load-order id a scene file would give them.
template <class T>
class APlomFrontEndTestElement : public T
{
public:
	APlomFrontEndTestElement(const TWCHAR* a_wszId, TINT a_iUID)
	{
		// The members belong to a base that depends on T, so they are found only through "this->".
		this->m_wszId = a_wszId;
		this->m_iUID = a_iUID;
	}
};

// The fixture provides an open GUI and a UI singleton, but no scene files. Tests create a root on
// the stack and, where they need its elements, call BuildRoot to add the children and run the
// root's own set-up on them.
class APlomFrontEndTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pFiles = std::make_unique<VarenFormatsTest::MemoryFiles>();
		Varen::T2GUI::Open(TNULL);
		// The pointer isn't kept because the object is reached through GetSingleton from here on.
		// TearDown destroys it before closing the GUI, in the reverse order of this set-up.
		new Varen::TXUI;
	}
	void TearDown() override
	{
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
		m_pFiles.reset();
	}

	std::unique_ptr<VarenFormatsTest::MemoryFiles> m_pFiles;

	// The root with its six elements, created as the scene reader would.
	void BuildRoot(APlomFrontEnd& a_rRoot)
	{
		a_rRoot.AddChildTail(new APlomFrontEndTestElement<Varen::TXUIVideo>(u"Movie", APlomFrontEnd::ID_MovieElement));
		// Trail ids count downwards: trail 0 has ID_FirstTrail, trail 1 the id one below it, and
		// so on.
		for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i)
			a_rRoot.AddChildTail(new APlomFrontEndTestElement<APlomCursorTrail>(u"Trail", APlomFrontEnd::ID_FirstTrail - i));
		a_rRoot.AddChildTail(new APlomFrontEndTestElement<Varen::TXUIText>(u"Profile", APlomFrontEnd::ID_ProfileNameText));
		// OnCreated is where the root looks its elements up by id, so it has to come after all
		// children were added.
		a_rRoot.OnCreated();
	}
};

TEST(APlomFrontEndPickTest, OnlyTheGenericBackMovieIsDrawnAndAllFiveOccur)
{
	ARandom oRandom;
	// The fixed seed makes the draws repeatable, so the check that all five movies occur doesn't
	// depend on luck.
	oRandom.GetRandom().SetSeed(77);
	std::set<TINT> setPicked;
	for (TINT i = 0; i < 200; ++i) {
		const TINT iMovie = APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK);
		ASSERT_GE(iMovie, 61);
		ASSERT_LE(iMovie, 65);
		setPicked.insert(iMovie);
	}
	EXPECT_EQ(setPicked.size(), 5u);
	// Any other number is returned as it is. That includes 62 and 65, which lie inside the drawn
	// range of 61 to 65 but were asked for directly.
	for (TINT iKept : {0, 8, 60, 62, 65}) EXPECT_EQ(APlomFrontEnd::PickBackMovie(iKept), iKept);
}

TEST(APlomFrontEndMovieTableTest, MapMoviesFollowTheStageNumbering)
{
	const std::u16string strTrans = APlomFrontEnd::s_awszMovies[22];
	EXPECT_EQ(strTrans, u"TRANS_MAINMENU_OPTIONS.bik");
	EXPECT_EQ(std::u16string(APlomFrontEnd::s_awszMovies[23]), u"LOOP_OPTIONS.bik");
	EXPECT_EQ(std::u16string(APlomFrontEnd::s_awszMovies[APlomFrontEnd::NUMMOVIES - 1]), u"BACK_Gen05.bik");
	const char16_t* const aTens[] = {u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10"};
	// The stages fill three runs of ten entries: 11 to 20 lead back, 28 to 37 lead to the map and
	// 38 to 47 loop. For n = 1 the checked entries are 28, 38 and 11, for n = 10 they are 37, 47
	// and 20, so moving a single table entry breaks the match.
	for (TINT n = 1; n <= 10; ++n) {
		SCOPED_TRACE(n);
		const std::u16string strStage = aTens[n - 1];
		EXPECT_EQ(std::u16string(APlomFrontEnd::s_awszMovies[27 + n]), u"TRANS_MAINMENU_MAP_" + strStage + u".bik");
		EXPECT_EQ(std::u16string(APlomFrontEnd::s_awszMovies[37 + n]), u"LOOP_MAP_" + strStage + u".bik");
		EXPECT_EQ(std::u16string(APlomFrontEnd::s_awszMovies[10 + n]), u"BACK_MAP_MAINMENU_" + strStage + u".bik");
	}
}

TEST_F(APlomFrontEndTest, TheInputBlockClearsThePendingPressOnTheThirdFifthOfASecond)
{
	APlomFrontEnd oRoot;
	Varen::TXUI& rXUI = *Varen::TXUI::GetSingleton();
	rXUI.SetPressPending(TTRUE);
	// Of the 0.5 seconds, 0.3 are left after the first tick and 0.1 after the second. The third
	// tick uses up the rest, and only then is the pending press cleared.
	oRoot.SetInputBlockTime(0.5f);
	const TBOOL abPendingAfter[] = {TTRUE, TTRUE, TFALSE};
	for (TBOOL bPending : abPendingAfter) {
		oRoot.Tick(0.2f);
		EXPECT_EQ(rXUI.IsPressPending(), bPending);
	}
	// Idle, the root leaves the flag alone.
	rXUI.SetPressPending(TTRUE);
	oRoot.Tick(0.2f);
	EXPECT_TRUE(rXUI.IsPressPending());
}

TEST_F(APlomFrontEndTest, TheGalleryHidesTrailsAndMovieAndLeavingRestoresThem)
{
	// As a local declared before the root, the music manager is destroyed after it and so is there
	// for the root's whole life.
	AMusicManager oMusic;
	APlomFrontEnd oRoot;
	BuildRoot(oRoot);
	ASSERT_NE(oRoot.GetMovieElement(), nullptr);
	for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i) {
		ASSERT_NE(oRoot.GetCursorTrail(i), nullptr);
		// The index must match the id from BuildRoot, and each trail must have been given its
		// player's number.
		EXPECT_EQ(oRoot.GetCursorTrail(i)->GetUID(), APlomFrontEnd::ID_FirstTrail - i);
		EXPECT_EQ(oRoot.GetCursorTrail(i)->GetPlayerIndex(), i);
	}

	oRoot.EnterGallery();
	EXPECT_FALSE(oRoot.GetMovieElement()->IsVisible());
	for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i) EXPECT_FALSE(oRoot.GetCursorTrail(i)->IsVisible());
	oRoot.LeaveGallery();
	EXPECT_TRUE(oRoot.GetMovieElement()->IsVisible());
	for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i) EXPECT_TRUE(oRoot.GetCursorTrail(i)->IsVisible());

	// The game states reach the trails through their scene services, which pass over other scenes.
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.SetFrontEndTrailsVisible(&oRoot, TFALSE);
	for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i) EXPECT_FALSE(oRoot.GetCursorTrail(i)->IsVisible());
	// The trails are hidden at this point, so they would reappear if a scene that is no front-end
	// root, or a null one, had any effect.
	rServices.SetFrontEndTrailsVisible(oRoot.GetCursorTrail(0), TTRUE);
	rServices.SetFrontEndTrailsVisible(nullptr, TTRUE);
	EXPECT_FALSE(oRoot.GetCursorTrail(1)->IsVisible());
	rServices.SetFrontEndTrailsVisible(&oRoot, TTRUE);
	for (TINT i = 0; i < APlomFrontEnd::NUMTRAILS; ++i) EXPECT_TRUE(oRoot.GetCursorTrail(i)->IsVisible());

	oRoot.SetProfileNameText(u"Ola");
	EXPECT_EQ(std::u16string(static_cast<Varen::TXUIText*>(oRoot.GetProfileNameText())->GetText()), u"Ola");
	// Without a movie player the backdrop stays empty and nothing is remembered.
	oRoot.PlayBackgroundMovie(22, 23, TFALSE, TFALSE, TFALSE);
	EXPECT_FALSE(oRoot.IsBackgroundMoviePlaying());
}

TEST_F(APlomFrontEndTest, TheCheatReaderIsOnWhileTheRootLives)
{
	AMusicManager oMusic;
	ACheatManager oCheats;
	// The reader is switched off first, so that finding it on below can only come from the root.
	oCheats.SetEnabled(TFALSE, TTRUE);
	{
		// The inner block ends the root's life before the last check, while the cheat manager
		// lives on.
		APlomFrontEnd oRoot;
		BuildRoot(oRoot);
		EXPECT_TRUE(oCheats.IsEnabled());
		oRoot.Tick(0.1f);
	}
	EXPECT_FALSE(oCheats.IsEnabled());
}

TEST_F(APlomFrontEndTest, MissingOrWrongElementsAreSkipped)
{
	AMusicManager oMusic;
	APlomFrontEnd oRoot;
	// A text takes the movie's id, so the lookup finds an element of the wrong type. The trails
	// and the profile text are left out altogether.
	oRoot.AddChildTail(new APlomFrontEndTestElement<Varen::TXUIText>(u"Movie", APlomFrontEnd::ID_MovieElement));
	// The capture must exist before OnCreated, which logs the warnings.
	VarenTest::LogCapture oLog;
	oRoot.OnCreated();
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "APlomFrontEnd: element "), 1u) << "the movie is no video";
	// There is one warning per trail, as the lookup goes on after the first failure.
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "is no cursor trail"), size_t(APlomFrontEnd::NUMTRAILS));
	EXPECT_EQ(oRoot.GetMovieElement(), nullptr);
	EXPECT_EQ(oRoot.GetProfileNameText(), nullptr);
	EXPECT_EQ(oRoot.GetCursorTrail(0), nullptr);
	// From here on each call concerns elements the root doesn't have. They must do nothing, and
	// the movie asked for must not be recorded as current.
	oRoot.SetProfileNameText(u"Nobody");
	oRoot.SetCursorTrailsVisible(TFALSE);
	oRoot.EnterGallery();
	oRoot.LeaveGallery();
	oRoot.PlayNormalFrames();
	oRoot.PlayBackgroundMovie(8, -1, TTRUE, TFALSE, TFALSE);
	EXPECT_EQ(oRoot.GetCurrentMovie(), -1);
}

} // namespace
