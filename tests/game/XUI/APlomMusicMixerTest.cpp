// The music mixer and its popup over the sample's scenes under a front-end root, with the sound
// groups' loader and a recording music manager that keeps its progress: the loading gate, the
// intensity keys, the colour buttons' cooldown, and the popup's ways back to the mixer and out to
// the extras, after which the front end's music is back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIProgressBar.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ARandom.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/FrontEnd/APlomExtrasMenu.h"
#include "game/XUI/FrontEnd/APlomMusicMixer.h"
#include "game/XUI/FrontEnd/APlomPopupMusicMixer.h"
#include "game/XUI/FrontEnd/APlomTrackList.h"
#include "game/XUI/FrontEnd/APlomTrackSelection.h"
#include "game/Sound/AMusicManager.h"
#include "tests/game/XUI/ExtrasScenesTestFixture.h"

using ExtrasScenesTest::ExtrasScenesFixture;

namespace {

// Drives the mixer through a loader whose state the tests set by hand and a music manager that
// logs each call as text. A test usually enters the mixer, opens the loading gate with SetState
// and a Tick, empties the log with Take, acts, and then compares the log and the current scene.
// Google Test builds a fresh fixture for each test, so neither log nor loader state carries over.
class APlomMusicMixerTest : public ExtrasScenesFixture
{
protected:
	// The mixer of the chosen track, entered from the start scene; the loader as it left it.
	APlomMusicMixer* EnterMixer()
	{
		// The override has to be in place before the scene is entered, because entering already
		// asks for its music: the first test finds "loadoverride 1" in the log straight
		// afterwards.
		m_oMusic.m_bOverride = TTRUE;
		m_oMusic.SetMusicOverride("calm");
		return Enter<APlomMusicMixer>("musicmixer.xur");
	}

	// Looks only at calls logged since the last Take, so a Take beforehand decides which period
	// the answer covers. The match is on the whole text, arguments included.
	bool Called(const std::string& a_strCall) const
	{
		return std::find(m_oMusic.m_vecCalls.begin(), m_oMusic.m_vecCalls.end(), a_strCall) != m_oMusic.m_vecCalls.end();
	}

	static Varen::TXUIControl* Button(Varen::TXUIScene* a_pScene, const char16_t* a_wszId)
	{
		return Varen::TXUICastControl(a_pScene->FindChildElement(a_wszId));
	}

	void SetUp() override
	{
		// The base fixture comes first. The fixed seed then makes the random draw the same on
		// every run.
		ExtrasScenesFixture::SetUp();
		// The loading loop of the front-end groups is drawn at random.
		m_oRandom.GetRandom().SetSeed(7);
	}

	ARandom m_oRandom;
	ASoundLoadHelper m_oLoader;
};

// Holds the gate shut for ten frames with a key down, then opens it and expects exactly one start
// sequence.
TEST_F(APlomMusicMixerTest, NothingStartsUntilTheGroupsHaveLoaded)
{
	APlomMusicMixer* pMixer = EnterMixer();
	ASSERT_NE(pMixer, nullptr);
	ASSERT_NE(pMixer->GetLoadingText(), nullptr);
	ASSERT_NE(pMixer->GetIntensityBar(), nullptr);
	// Has to be checked before the Take below, which would discard the entry.
	EXPECT_TRUE(Called("loadoverride 1"));
	m_oLoader.SetState(ASoundLoadHelper::UNLOADED);
	const TINT iProgress = m_oMusic.GetProgress();
	// A key held while the groups are still unloaded must change nothing, so the progress is
	// compared with the value read just before.
	m_oKeyboard.m_iHeld = Varen::TInputDeviceKeyboard::KEY_A;
	m_oMusic.Take();
	Tick(10);
	EXPECT_TRUE(pMixer->IsStartMusicPending());
	EXPECT_TRUE(pMixer->GetLoadingText()->IsVisible());
	EXPECT_EQ(m_oMusic.GetProgress(), iProgress);
	EXPECT_FALSE(Called("start 0"));

	// The key is released before the gate opens, so that the opening frame logs only the start's
	// own calls and no intensity step.
	m_oKeyboard.m_iHeld = 0;
	m_oLoader.SetState(ASoundLoadHelper::LOADEDGROUPS);
	Tick();
	EXPECT_FALSE(pMixer->IsStartMusicPending());
	EXPECT_FALSE(pMixer->GetLoadingText()->IsVisible());
	// The whole log is compared, so order counts as well: the start comes after the open and
	// before the progress is set. A second start in the same frame would fail too.
	const std::vector<std::string> vecStart = {"open", "start 0", "progress 100"};
	EXPECT_EQ(m_oMusic.Take(), vecStart);
}

TEST_F(APlomMusicMixerTest, HoldingAForASecondRaisesTheIntensityByHalfItsRange)
{
	APlomMusicMixer* pMixer = EnterMixer();
	ASSERT_NE(pMixer, nullptr);
	m_oLoader.SetState(ASoundLoadHelper::LOADEDGROUPS);
	Tick();
	const TINT iMax = m_oMusic.GetProgressMaximum();
	const TINT iStart = m_oMusic.GetProgress();
	m_oKeyboard.m_iHeld = Varen::TInputDeviceKeyboard::KEY_A;
	// The number of frames in one second. Rounding matters because the float quotient can land
	// just below a whole number, and a plain cast would then lose a frame.
	Tick(int(std::lround(1.0f / ExtrasScenesTest::EXTRAS_FRAME)));
	// Each frame's step is cut to whole points.
	EXPECT_NEAR(m_oMusic.GetProgress() - iStart, iMax / 2, 60);
	// The bar shows whole per cent. Multiplying before the integer division keeps the fraction:
	// 450 of 1000 points gives 45, whereas dividing first would give 0.
	EXPECT_EQ(pMixer->GetIntensityBar()->GetValue(), m_oMusic.GetProgress() * 100 / iMax);

	const TINT iRaised = m_oMusic.GetProgress();
	// The opposite key is checked for direction only; the bar must still match the lowered
	// progress.
	m_oKeyboard.m_iHeld = Varen::TInputDeviceKeyboard::KEY_Z;
	Tick(10);
	EXPECT_LT(m_oMusic.GetProgress(), iRaised);
	EXPECT_EQ(pMixer->GetIntensityBar()->GetValue(), m_oMusic.GetProgress() * 100 / iMax);
}

// Guards against the timeline being advanced twice in a frame: 30 ticks must move it by 30 frame
// lengths, and a double advance would give 60, far outside the tolerance.
TEST_F(APlomMusicMixerTest, TheSceneTimelineAdvancesOnceAFrameOnceLoaded)
{
	APlomMusicMixer* pMixer = EnterMixer();
	ASSERT_NE(pMixer, nullptr);
	m_oLoader.SetState(ASoundLoadHelper::LOADEDGROUPS);
	Tick();
	ASSERT_FALSE(pMixer->IsStartMusicPending());
	pMixer->PlayNamedFrameRangeByName(u"Pulse", u"EndPulse");
	ASSERT_TRUE(pMixer->GetTimelineControl()->IsPlaying());
	const TFLOAT fStart = pMixer->GetTimelineControl()->GetTime();
	Tick(30);
	EXPECT_NEAR(pMixer->GetTimelineControl()->GetTime() - fStart, 30.0f * ExtrasScenesTest::EXTRAS_FRAME, 1e-4f);
}

TEST_F(APlomMusicMixerTest, AColourButtonSoundsAgainOnlyAfterItsCooldown)
{
	// The two gaps lie on either side of the cooldown: after 0.1 s the second press is refused,
	// leaving one sound, and after 0.4 s it counts, making two.
	const struct
	{
		TFLOAT m_fGap;
		int m_iSounded;
	} aCases[] = {{0.1f, 1}, {0.4f, 2}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fGap);
		APlomMusicMixer* pMixer = EnterMixer();
		ASSERT_NE(pMixer, nullptr);
		m_oLoader.SetState(ASoundLoadHelper::LOADEDGROUPS);
		Tick();
		Varen::TXUIControl* pRed = Button(pMixer, u"RedSelect");
		ASSERT_NE(pRed, nullptr);
		EXPECT_EQ(pMixer->GetColourButton(0), pRed);
		int iSounded = 0;
		for (int iPress = 0; iPress < 2; ++iPress) {
			// Only the second press has a gap before it; the first meets a newly entered mixer.
			if (iPress > 0) Tick(int(std::lround(rCase.m_fGap / ExtrasScenesTest::EXTRAS_FRAME)));
			pMixer->OnPress(pRed, 0);
			// A press that sounds sets the cooldown to its full value, while a refused one leaves
			// the partly elapsed value. No tick may come between the press and this check, or the
			// full value would already have run down.
			if (pMixer->GetColourCooldown() == APlomMusicMixer::COLOUR_COOLDOWN) ++iSounded;
		}
		EXPECT_EQ(iSounded, rCase.m_iSounded);
		// The mixer is popped and the change allowed to finish, so that the next case enters a new
		// one with no cooldown left over.
		Varen::TXUI::GetSingleton()->PopScene(pMixer);
		ASSERT_TRUE(TickUntilSettled());
	}
}

TEST_F(APlomMusicMixerTest, ContinueBringsTheMusicBackAtFullPitch)
{
	APlomMusicMixer* pMixer = EnterMixer();
	ASSERT_NE(pMixer, nullptr);
	APlomPopupMusicMixer* pPopup = pMixer->GetPopup();
	ASSERT_NE(pPopup, nullptr);
	// The mixer already holds its popup, but the popup has no parent until a back brings it up.
	EXPECT_EQ(pPopup->GetParent(), nullptr);
	m_oLoader.SetState(ASoundLoadHelper::LOADEDGROUPS);
	Tick();
	// Drops the calls made by the start, so the next Take holds only what the back causes.
	m_oMusic.Take();
	pMixer->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0);
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(Current(), pPopup);
	EXPECT_EQ(m_oMusic.Take(), std::vector<std::string>{"pitch 0.100000 0.500000 1"});

	Varen::TXUIControl* pContinue = Button(pPopup, u"btnContinue");
	ASSERT_NE(pContinue, nullptr);
	// The false result does not mean that the press was ignored: the scene change and the logged
	// calls below show its effect.
	EXPECT_FALSE(pPopup->OnPress(pContinue, 0));
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(Current(), pMixer);
	const std::vector<std::string> vecBack = {"pause 0 0.1", "resetpitch 0.500000"};
	EXPECT_EQ(m_oMusic.Take(), vecBack);
	EXPECT_FALSE(m_oMusic.m_bPaused);
}

// The way in as a player takes it: the extras' music entry, then a track of the selection.
TEST_F(APlomMusicMixerTest, TheExtrasMusicEntryLeadsToATrackSelectionWhoseChoiceOpensTheMixer)
{
	APlomExtrasMenu* pExtras = Enter<APlomExtrasMenu>("extras.xur");
	ASSERT_NE(pExtras, nullptr);
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIElement* pMusic = pExtras->FindChildElement(u"Music");
	ASSERT_NE(pMusic, nullptr);
	// The presses are capped at ten, so an entry that cannot be reached fails the assertion below
	// instead of looping for ever.
	for (int i = 0; i < 10 && pExtras->GetFocusElement(0) != pMusic; ++i) {
		pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_DOWN, 0);
		Tick(2);
	}
	ASSERT_EQ(pExtras->GetFocusElement(0), pMusic);
	// The entry opens its scene once its press has played.
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_ACCEPT, 0);
	Tick(60);
	ASSERT_TRUE(TickUntilSettled());
	Varen::TXUIScene* pSelection = APlomMenu::FindSceneByID(m_pRoot, u"MusicSelectMenu");
	ASSERT_NE(pSelection, nullptr);
	EXPECT_EQ(Current(), pSelection);
	Varen::TXUIElement* pTracks = pSelection->FindChildElement(u"Tracks");
	ASSERT_TRUE(pTracks != nullptr && pTracks->IsA(&TGetClass(APlomTrackList)));
	APlomTrackList* pList = static_cast<APlomTrackList*>(pTracks);
	EXPECT_TRUE(pList->IsOpensMixer());
	// The carousel's field has the focus and the caption names the track, as its item does.
	const APlomCarouselMenuParts& rParts = static_cast<APlomTrackSelection*>(pSelection)->GetParts();
	ASSERT_NE(rParts.m_pField, nullptr);
	ASSERT_NE(rParts.m_pTitleText, nullptr);
	EXPECT_EQ(pSelection->GetFocusElement(0), rParts.m_pField);
	const std::u16string strFirst = AMusicManager::GetTrackMoodName(pList->GetTrackName(0));
	EXPECT_FALSE(strFirst.empty());
	EXPECT_EQ(std::u16string(rParts.m_pTitleText->GetText()), strFirst);
	EXPECT_EQ(std::u16string(pList->GetItem(0)->GetText()), strFirst);

	// Left wraps to the random item (some track is always available to a new profile), up
	// gives the field the focus again and accept chooses. (The recording music manager answers
	// the override query from its own flag.)
	m_oMusic.m_bOverride = TTRUE;
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_LEFT, 0);
	Tick(60);
	EXPECT_EQ(pList->GetFocussedItem(), pList->GetRandomIndex());
	EXPECT_EQ(std::u16string(rParts.m_pTitleText->GetText()), std::u16string(pList->GetItemText(pList->GetRandomIndex())));
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_UP, 0);
	EXPECT_EQ(pSelection->GetFocusElement(0), rParts.m_pField);
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_ACCEPT, 0);
	Tick(60);
	ASSERT_NE(m_oMusic.GetMusicOverrideName(), nullptr);
	Tick();
	ASSERT_TRUE(TickUntilSettled());
	Varen::TXUIScene* pMixer = APlomMenu::FindSceneByID(m_pRoot, u"MusicMixerScene");
	ASSERT_TRUE(pMixer != nullptr && pMixer->IsA(&TGetClass(APlomMusicMixer)));
	EXPECT_EQ(Current(), pMixer);
	// Entered this way, the mixer has the track selection behind it, unlike in the tests that use
	// EnterMixer, which come from the start scene.
	EXPECT_EQ(pMixer->GetBackScene(), pSelection);
}

TEST_F(APlomMusicMixerTest, BackOnThePopupGoesOnBackToTheTrackSelection)
{
	// EnterMixer skips the menus a player would pass through, so the track selection that the back
	// should reach is created here first.
	ASSERT_NE(CreateUnderRoot("mainmenu.xur"), nullptr);
	ASSERT_NE(CreateUnderRoot("trackselection.xur"), nullptr);
	APlomMusicMixer* pMixer = EnterMixer();
	ASSERT_NE(pMixer, nullptr);
	APlomPopupMusicMixer* pPopup = pMixer->GetPopup();
	ASSERT_NE(pPopup, nullptr);
	// The mixer passes its back on once it has pushed the popup.
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0);
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(Current(), pPopup);

	// The popup's back leaves both scenes in one step: the track selection becomes current and the
	// mixer can no longer be found under the root.
	EXPECT_TRUE(pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0));
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(Current(), APlomMenu::FindSceneByID(m_pRoot, u"MusicSelectMenu"));
	EXPECT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"MusicMixerScene"), nullptr);
}

TEST_F(APlomMusicMixerTest, QuitToTheExtrasDropsTheMixerAndTheFrontEndMusicReturns)
{
	ASSERT_NE(CreateUnderRoot("mainmenu.xur"), nullptr);
	ASSERT_NE(CreateUnderRoot("trackselection.xur"), nullptr);
	// The extras scene is the destination of the quit, so it has to exist under the root alongside
	// the track selection, which the quit must remove.
	ASSERT_NE(CreateUnderRoot("extras.xur"), nullptr);
	APlomMusicMixer* pMixer = EnterMixer();
	ASSERT_NE(pMixer, nullptr);
	APlomPopupMusicMixer* pPopup = pMixer->GetPopup();
	ASSERT_NE(pPopup, nullptr);
	pMixer->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0);
	ASSERT_TRUE(TickUntilSettled());
	// Empties the log after the popup has opened, so the load and start found below can only come
	// from the quit.
	m_oMusic.Take();

	EXPECT_FALSE(pPopup->OnPress(Button(pPopup, u"btnQuit"), 0));
	ASSERT_TRUE(TickUntilSettled());
	Varen::TXUIScene* pExtras = APlomMenu::FindSceneByID(m_pRoot, u"ExtrasScene");
	EXPECT_EQ(Current(), pExtras);
	EXPECT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"MusicSelectMenu"), nullptr);
	EXPECT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"MusicMixerScene"), nullptr);
	EXPECT_TRUE(Called("load FrontEnd 1 0"));
	EXPECT_TRUE(Called("start 1"));
	// This test never sets the loader's state itself, so the loaded state is reached by the code
	// under test.
	EXPECT_EQ(m_oLoader.GetState(), ASoundLoadHelper::LOADEDGROUPS);
	EXPECT_FALSE(m_oMusic.m_bPaused);
}

} // namespace
