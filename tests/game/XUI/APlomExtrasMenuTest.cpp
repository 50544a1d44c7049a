// The extras page, the gallery list, a gallery and the concept art over the sample's scenes
// under a front-end root: pictures and their frames, the arrows at the ends, locked and unlocked
// galleries, the page entered from the music mixer, the "new" markers, and what the concept
// buttons open and how back closes it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "game/XUI/ElementTypes/APlomBackgroundImage.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomConceptsMenu.h"
#include "game/XUI/FrontEnd/APlomExtrasMenu.h"
#include "game/XUI/FrontEnd/APlomGalleries.h"
#include "game/XUI/FrontEnd/APlomGallery.h"
#include "tests/game/XUI/ExtrasScenesTestFixture.h"

using ExtrasScenesTest::ExtrasScenesFixture;

namespace {

// The tests enter scenes under the fixture's root and drive them in two ways: commands sent
// through the UI singleton, which test the routing as well, and direct OnPress calls on a scene.
// Results are read from the scene, the profile's flags and the fixture's music and movie objects.
// Scene changes need ticking until settled before the current scene can be checked.
class APlomExtrasMenuTest : public ExtrasScenesFixture
{
protected:
	static bool Command(int a_iCommand) { return Varen::TXUI::GetSingleton()->HandleButtonDown(a_iCommand, 0); }

	// Back through the focused back button, whose press plays before the scene changes.
	bool Back()
	{
		// A command that nobody takes ends the helper with false. Otherwise the 30 frames let the
		// button's press play out, and only then is the scene change waited for.
		if (!Command(Varen::TXUIScene::BUTTON_BACK)) return false;
		Tick(30);
		return TickUntilSettled();
	}

	static std::string PictureName(const APlomGallery& a_rGallery)
	{
		// The name is written into a local buffer, and the returned std::string copies it before
		// the buffer goes out of scope.
		TCHAR szName[APlomGallery::NAME_SIZE];
		APlomGallery::GetPictureName(a_rGallery.GetGallery(), a_rGallery.GetPicture(), szName);
		return szName;
	}

	static Varen::TXUIControl* Control(Varen::TXUIScene* a_pScene, const char16_t* a_wszId)
	{
		return Varen::TXUICastControl(a_pScene->FindChildElement(a_wszId));
	}
};

// One row enters a gallery afresh, sends its commands in order and describes the state after the
// last one.
struct ExtrasGalleryCase
{
	const char* m_szName;
	int m_iGallery;
	// Each command is expected to be handled, even one that can't move any further.
	std::vector<int> m_vecCommands;
	int m_iPicture;
	const char* m_szPicture;
	TUINT32 m_uiFrame;
	bool m_bNextShown;
	bool m_bPrevShown;
};

constexpr TUINT32 kExtrasWhite = APlomGallery::FRAME_WHITE;
constexpr TUINT32 kExtrasBlack = APlomGallery::FRAME_BLACK;
constexpr int kExtrasRight = Varen::TXUIScene::BUTTON_RIGHT;
constexpr int kExtrasLeft = Varen::TXUIScene::BUTTON_LEFT;

// Pictures count from 0 but numbered file names from 1: five steps right in gallery 2 give picture
// 5, "bkg_murkins6", and a sixth step stays there. The frame colour doesn't follow from odd or
// even: pictures 1 and 5 in these rows are black, 9 and 15 are white. The last row covers a
// picture whose name has no number.
const ExtrasGalleryCase kExtrasGalleryCases[] = {
    {"FirstOfGalleryZero", 0, {}, 0, "bkg_plom2", kExtrasWhite, true, false},
    {"SecondOfGalleryZero", 0, {kExtrasRight}, 1, "bkg_plom1", kExtrasBlack, true, true},
    {"LastOfGalleryTwo", 2, std::vector<int>(5, kExtrasRight), 5, "bkg_murkins6", kExtrasBlack, false, true},
    {"PastTheLast", 2, std::vector<int>(6, kExtrasRight), 5, "bkg_murkins6", kExtrasBlack, false, true},
    {"BackToTheFirst", 2, {kExtrasRight, kExtrasLeft}, 0, "bkg_murkins1", kExtrasWhite, true, false},
    {"BeforeTheFirst", 1, {kExtrasLeft}, 0, "bkg_rev1", kExtrasWhite, true, false},
    {"NumberedPastNine", 4, std::vector<int>(15, kExtrasRight), 15, "bkg_tintracity16", kExtrasWhite, true, true},
    {"NamedLast", 8, std::vector<int>(9, kExtrasRight), 9, "bkg_bill_lumria", kExtrasWhite, false, true},
};

TEST_F(APlomExtrasMenuTest, TheGalleryStepsThroughItsPicturesAndFramesThem)
{
	for (const ExtrasGalleryCase& rCase : kExtrasGalleryCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The gallery takes its number from the status object, so the selection is made and the
		// picture files are added before the scene is entered.
		m_pStatus->SetSelectedGallery(rCase.m_iGallery);
		AddGalleryPictures(rCase.m_iGallery);
		APlomGallery* pGallery = Enter<APlomGallery>("gallery.xur");
		ASSERT_NE(pGallery, nullptr);
		ASSERT_NE(pGallery->GetFrame(), nullptr);
		ASSERT_NE(pGallery->GetPictureControl(), nullptr);
		ASSERT_NE(pGallery->GetNextArrow(), nullptr);
		// The return value is true at the ends as well, so an arrow press there is consumed and
		// not passed on.
		for (int iCommand : rCase.m_vecCommands) EXPECT_TRUE(Command(iCommand));
		EXPECT_EQ(pGallery->GetPicture(), rCase.m_iPicture);
		EXPECT_EQ(PictureName(*pGallery), rCase.m_szPicture);
		EXPECT_EQ(pGallery->GetFrame()->GetFillColour(), rCase.m_uiFrame);
		EXPECT_EQ(pGallery->GetNextArrow()->IsVisible(), rCase.m_bNextShown);
		EXPECT_EQ(pGallery->GetPrevArrow()->IsVisible(), rCase.m_bPrevShown);
		EXPECT_TRUE(pGallery->GetPictureControl()->IsLoaded());
	}
}

TEST_F(APlomExtrasMenuTest, AGalleryOutsideTheTableShowsNothingAndIgnoresTheArrows)
{
	// Valid galleries run from 0 to NUM_GALLERIES - 1, so this is the first number past the table.
	// The scene still opens, with -1 for both gallery and picture.
	m_pStatus->SetSelectedGallery(APlomGallery::NUM_GALLERIES);
	APlomGallery* pGallery = Enter<APlomGallery>("gallery.xur");
	ASSERT_NE(pGallery, nullptr);
	EXPECT_EQ(pGallery->GetGallery(), -1);
	EXPECT_EQ(pGallery->GetPicture(), -1);
	// Both ways of stepping forward are tried, the direct call and the arrow's press. Neither may
	// turn -1 into picture 0.
	pGallery->Next();
	pGallery->OnPress(pGallery->GetNextArrow(), 0);
	EXPECT_EQ(pGallery->GetPicture(), -1);
	EXPECT_FALSE(pGallery->GetPrevArrow()->IsVisible());
	EXPECT_FALSE(pGallery->GetPictureControl()->IsLoaded());
}

TEST_F(APlomExtrasMenuTest, ALockedGalleryPulsesAndOpensNothingAnUnlockedOneOpensInGalleryMode)
{
	// Galleries are unlocked by bit number: 0x4 is 1 << 2, so only gallery 2 is open.
	Profile().m_usGalleriesUnlocked = 0x4;
	// Starting from -1 makes it visible below that pressing a locked gallery doesn't change the
	// selection.
	m_pStatus->SetSelectedGallery(-1);
	AddGalleryPictures(2);
	APlomGalleries* pGalleries = Enter<APlomGalleries>("galleries.xur");
	ASSERT_NE(pGalleries, nullptr);
	const APlomCarouselMenuParts& rParts = pGalleries->GetParts();
	ASSERT_NE(rParts.m_pCarousel, nullptr);
	ASSERT_NE(rParts.m_pField, nullptr);
	EXPECT_EQ(rParts.m_pField->GetX(), rParts.m_pCarousel->GetX() + APlomCarouselMenuParts::FIELD_OFFSET_X);
	EXPECT_EQ(rParts.m_pField->GetY(), rParts.m_pCarousel->GetY() + APlomCarouselMenuParts::FIELD_OFFSET_Y);

	// The field takes the press, while the carousel's focussed item decides which gallery is
	// meant. A locked one reports the press as handled but opens no scene and leaves the trails
	// showing.
	EXPECT_TRUE(pGalleries->OnPress(rParts.m_pField, 0));
	TickUntilSettled();
	EXPECT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"Gallery"), nullptr);
	EXPECT_EQ(m_pStatus->GetSelectedGallery(), -1);
	EXPECT_TRUE(TrailsVisible());

	// Item 2 is the one whose bit is set, so the same press on the same field now opens a gallery.
	rParts.m_pCarousel->SetFocussedItem(2);
	pGalleries->OnPress(rParts.m_pField, 0);
	ASSERT_TRUE(TickUntilSettled());
	Varen::TXUIScene* pGallery = APlomMenu::FindSceneByID(m_pRoot, u"Gallery");
	ASSERT_NE(pGallery, nullptr);
	EXPECT_EQ(Current(), pGallery);
	EXPECT_EQ(static_cast<APlomGallery*>(pGallery)->GetGallery(), 2);
	// Gallery mode reaches beyond the gallery scene itself: the root's cursor trails disappear and
	// the music changes to another snapshot. Both have to be undone on the way back.
	EXPECT_FALSE(TrailsVisible());
	EXPECT_EQ(m_oMusic.m_strSnapshot, "gallery");

	// Back leaves gallery mode.
	ASSERT_TRUE(Back());
	EXPECT_EQ(Current(), pGalleries);
	EXPECT_TRUE(TrailsVisible());
	EXPECT_EQ(m_oMusic.m_strSnapshot, "");
}

TEST_F(APlomExtrasMenuTest, FromTheMixerTheTrackSelectionGoesAndBackLeadsToTheMainMenu)
{
	// The main menu and the track selection are both put under the root first, so that entering
	// the extras has one scene to remove and one to lead back to.
	Varen::TXUIScene* pMainMenu = CreateUnderRoot("mainmenu.xur");
	ASSERT_NE(CreateUnderRoot("trackselection.xur"), nullptr);
	Varen::TXUIScene* pScene = CreateUnderRoot("extras.xur");
	ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomExtrasMenu)));
	APlomExtrasMenu* pExtras = static_cast<APlomExtrasMenu*>(pScene);
	// The flag has to be set before the push, because entering the page acts on it and clears it,
	// as the check after settling shows.
	pExtras->SetFromMusicMixer(TTRUE);
	Varen::TXUI::GetSingleton()->PushScene(m_pStart, pExtras);
	ASSERT_TRUE(TickUntilSettled());
	// The scene from "trackselection.xur" is looked up by this id. It must be gone once the extras
	// page has been entered.
	EXPECT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"MusicSelectMenu"), nullptr);
	EXPECT_FALSE(pExtras->IsFromMusicMixer());
	EXPECT_EQ(pExtras->GetBackScene(), pMainMenu);

	ASSERT_TRUE(Back());
	EXPECT_EQ(Current(), pMainMenu);
}

TEST_F(APlomExtrasMenuTest, MarkersFollowTheNewBitsAndAnEntryClearsItsOwn)
{
	// Galleries new; movies not; cut-scenes new with its reveal pending.
	Profile().m_uiNewFlags = 0x1 | 0x4;
	// Entry i belongs to bit 1 << i in both flag words, so 0x4 concerns entry 2.
	Profile().m_uiRevealFlags = 0x4;
	Varen::TXUIScene* pScene = CreateUnderRoot("extras.xur");
	ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomExtrasMenu)));
	APlomExtrasMenu* pExtras = static_cast<APlomExtrasMenu*>(pScene);
	// Every entry and marker is checked for null here, because the lines below use them without
	// asking again.
	for (int i = 0; i < APlomExtrasMenu::NUM_ENTRIES; ++i) {
		ASSERT_NE(pExtras->GetEntry(i), nullptr);
		ASSERT_NE(pExtras->GetMarker(i), nullptr);
	}
	EXPECT_EQ(pExtras->GetEntry(0)->GetID(), std::u16string(u"Galleries"));
	EXPECT_TRUE(pExtras->GetMarker(0)->IsVisible());
	EXPECT_FALSE(pExtras->GetMarker(1)->IsVisible());
	// Entry 2 is new but its marker is still hidden, as its reveal bit is set. Being new shows a
	// marker right after creation only when no reveal is pending, as for entry 0.
	EXPECT_FALSE(pExtras->GetMarker(2)->IsVisible());

	// Entering the page carries out the pending reveal: the marker appears and the reveal bit is
	// cleared, while the new bit stays until the entry is pressed.
	Varen::TXUI::GetSingleton()->PushScene(m_pStart, pExtras);
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_TRUE(pExtras->GetMarker(2)->IsVisible());
	EXPECT_EQ(Profile().m_uiRevealFlags & 0x4, 0u);

	// The new flags go from 0x5 to 0x4 with the first press and to 0 with the second.
	pExtras->OnPress(pExtras->GetEntry(0), 0);
	pExtras->OnPress(pExtras->GetEntry(2), 0);
	EXPECT_EQ(Profile().m_uiNewFlags, 0u);
}

// Each row names a button by its id and gives the state straight after the press, before any tick.
struct ExtrasConceptCase
{
	const char* m_szName;
	const char16_t* m_wszButton;
	// True makes the movie fail to open, by entering its name in the movie object's missing set.
	bool m_bMissing;
	bool m_bHandled;
	const char* m_szPlayed; // "" for none
	bool m_bMovieShowing;
	bool m_bPictureShowing;
	bool m_bCanvasVisible;
	bool m_bMenuVisible;
};

// In the second row the movie is asked for but doesn't open. The press still counts as handled,
// and the canvas has to stay visible, or the player would be left with an empty screen. The back
// button's press is left unhandled by this scene.
const ExtrasConceptCase kExtrasConceptCases[] = {
    // The hidden canvas hides the menu; the menu stays visible, so that the UI offers it the back.
    {"Movie", SampleData::EXTRAS_CONCEPT_MOVIE_BUTTON, false, true, SampleData::EXTRAS_CONCEPT_MOVIE, true, false, false, true},
    {"MovieThatDoesNotOpen", SampleData::EXTRAS_CONCEPT_MOVIE_BUTTON, true, true, SampleData::EXTRAS_CONCEPT_MOVIE, false,
     false, true, true},
    {"Picture", SampleData::EXTRAS_CONCEPT_PICTURE_BUTTON, false, true, "", false, true, false, true},
    // The back button derives from the plain button.
    {"DerivedButton", u"Back", false, false, "", false, false, true, true},
};

TEST_F(APlomExtrasMenuTest, AConceptButtonOpensWhatItsIdNames)
{
	for (const ExtrasConceptCase& rCase : kExtrasConceptCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The movie object is shared by all rows, so the missing names and the recorded plays of
		// the row before must be cleared.
		m_oMovies.m_setMissing.clear();
		if (rCase.m_bMissing) m_oMovies.m_setMissing.insert(SampleData::EXTRAS_CONCEPT_MOVIE);
		m_oMovies.m_vecPlays.clear();
		APlomConceptsMenu* pConcepts = Enter<APlomConceptsMenu>("concept.xur");
		ASSERT_NE(pConcepts, nullptr);
		Varen::TXUIControl* pButton = Control(pConcepts, rCase.m_wszButton);
		ASSERT_NE(pButton, nullptr);
		// The focus is remembered before the press, since an open movie or picture leaves no
		// element focussed and back must return to exactly this one.
		Varen::TXUIElement* pFocus = pConcepts->GetFocusElement(0);

		EXPECT_EQ(pConcepts->OnPress(pButton, 0), rCase.m_bHandled);
		EXPECT_EQ(m_oMovies.m_vecPlays.empty() ? "" : m_oMovies.m_vecPlays.back(), rCase.m_szPlayed);
		EXPECT_EQ(pConcepts->IsMovieShowing(), rCase.m_bMovieShowing);
		EXPECT_EQ(pConcepts->IsPictureShowing(), rCase.m_bPictureShowing);
		EXPECT_EQ(CanvasVisible(), rCase.m_bCanvasVisible);
		EXPECT_EQ(pConcepts->IsVisible(), rCase.m_bMenuVisible);
		const bool bOpened = rCase.m_bMovieShowing || rCase.m_bPictureShowing;
		// Only an opened movie or picture takes the focus away. If nothing opened, it must still
		// be where it was.
		EXPECT_EQ(pConcepts->GetFocusElement(0), bOpened ? nullptr : pFocus);
		if (rCase.m_bPictureShowing) {
			EXPECT_STREQ(pConcepts->GetPicture().GetName(), SampleData::EXTRAS_CONCEPT_PICTURE);
		}

		// Rows that opened nothing have nothing to close, so the back part is skipped for them.
		if (!bOpened) continue;
		// The first back, as the UI system hands it on, brings the menu, canvas and focus back in
		// the same frame.
		EXPECT_TRUE(Varen::TXUI::GetSingleton()->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0));
		EXPECT_FALSE(pConcepts->IsMovieShowing());
		EXPECT_FALSE(pConcepts->IsPictureShowing());
		EXPECT_FALSE(m_oMovies.IsMoviePlaying());
		EXPECT_TRUE(CanvasVisible());
		EXPECT_TRUE(pConcepts->IsVisible());
		EXPECT_EQ(pConcepts->GetFocusElement(0), pFocus);
		// The scene must be at rest before the next row enters a new one.
		ASSERT_TRUE(TickUntilSettled());
	}
}

TEST_F(APlomExtrasMenuTest, TheEndOfAConceptMovieBringsTheMenuBack)
{
	APlomConceptsMenu* pConcepts = Enter<APlomConceptsMenu>("concept.xur");
	ASSERT_NE(pConcepts, nullptr);
	Varen::TXUIControl* pButton = Control(pConcepts, SampleData::EXTRAS_CONCEPT_MOVIE_BUTTON);
	ASSERT_NE(pButton, nullptr);
	pConcepts->OnPress(pButton, 0);
	// While the movie is still playing, ticking alone must not bring the menu back.
	Tick(3);
	EXPECT_TRUE(pConcepts->IsMovieShowing());
	// Clearing the flag stands for a movie that reaches its end by itself. The menu notices this
	// in its next tick.
	m_oMovies.m_bPlaying = TFALSE;
	Tick();
	EXPECT_FALSE(pConcepts->IsMovieShowing());
	EXPECT_TRUE(CanvasVisible());
	EXPECT_TRUE(pConcepts->IsVisible());
	EXPECT_EQ(pConcepts->GetFocusElement(0), pButton);
	// The movie had already ended, so the menu must not send a stop; closing by back is the other
	// path.
	EXPECT_EQ(m_oMovies.m_iStops, 0);
}

} // namespace
