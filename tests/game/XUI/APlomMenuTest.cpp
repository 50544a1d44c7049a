// The menu base over small scene trees built in code: interface sounds, the front-end scene
// search, the idle timer with its attract movie on a scripted clock (recording movie player and
// music, fake keyboard and pad), new-item icons and the menu class table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIBackButton.h"
#include "engine/XUI/TXUIButton.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIRadioButton.h"
#include "engine/XUI/TXUIText.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/FrontEndScenesTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// A scene or control with the ID a scene file would give it.
template <class BASE>
class MenuTestNamed : public BASE
{
public:
	// The this-> is required: BASE is a template parameter, so a plain m_wszId would not be looked
	// up in the base class.
	explicit MenuTestNamed(const TWCHAR* a_wszId) { this->m_wszId = a_wszId; }
};

// Both calls succeed without touching hardware. The only devices are those the fixture adds by
// hand.
class MenuTestInput final : public TInputInterface
{
public:
	TBOOL Initialise() override { return TTRUE; }
	TBOOL Deinitialise() override { return TTRUE; }
};

// One key at most is held. With m_iHeld at 0, a query for any nonzero code answers no.
class MenuTestKeyboard final : public TInputDXDeviceKeyboard
{
public:
	TBOOL IsDown(TINT a_iCode) const override { return a_iCode == m_iHeld; }
	TINT m_iHeld = 0;
};

// IsDown does not look at m_bConnected, so a detached pad still reports its held button. The
// attached-pad test needs this: the menu has to ask IsConnected itself.
class MenuTestPad final : public TInputDeviceController
{
public:
	TBOOL Acquire() override { return TTRUE; }
	TBOOL Unacquire() override { return TTRUE; }
	void Release() override {}
	TBOOL Update(TFLOAT) override { return TTRUE; }
	TINT ProcessEvents(TEvent*, TFLOAT) override { return 0; }
	TINT GetButtonCount() const override { return 16; }
	TINT GetAxisCount() const override { return 2; }
	TINT GetGamepadType() const override { return Gamepad_XInput; }
	TINT GetAxisInt(TINT, TINT) const override { return 0; }
	TFLOAT GetAxisFloat(TINT, TINT) const override { return 0.0f; }
	TBOOL IsConnected() const override { return m_bConnected; }
	TINT GetVibratorIndex() const override { return 0; }
	TBOOL IsDown(TINT a_iCode) const override { return a_iCode == m_iHeld; }
	TINT m_iHeld = 0;
	TBOOL m_bConnected = TTRUE;
};

// Quarter-second frames add up exactly.
constexpr TFLOAT kMenuTestFrame = 0.25f;

} // namespace

// Each row builds one control and asks for its sound. Group 2 answers when the front-end group is
// loaded, even with the GUI group loaded too, and group 4 when only the GUI group is.
TEST(APlomMenuTest, InterfaceSoundsFollowControlClassStateAndLoadedGroups)
{
	enum MenuSoundControl
	{
		MenuSoundButton,
		MenuSoundBack,
		MenuSoundListItem,
		MenuSoundRadio,
		MenuSoundText,
		MenuSoundPlain,
	};
	struct MenuSoundCase
	{
		APlomMenu::SOUNDKIND m_eKind;
		MenuSoundControl m_eControl;
		// The first two flags are set on the element itself; the last two are passed to
		// GetInterfaceSound as the groups that are loaded.
		bool m_bEnabled, m_bVisible, m_bFrontEnd, m_bGUI;
		// -1: silent.
		int m_iGroup, m_iSound;
	};
	// A press sounds whatever the control's state: the disabled, hidden list item still gives 4,
	// 82. Focus needs the control both enabled and visible. The refusal that sounds is on a
	// disabled but visible item. Back has its own press sound, 62, in group 2 and is silent with
	// the GUI group alone, yet it shares focus sound 81 with the radio button.
	const MenuSoundCase aCases[] = {
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundBack, true, true, true, true, 2, 62},
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundBack, true, true, false, true, -1, -1},
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundButton, true, true, true, false, 2, 61},
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundListItem, false, false, false, true, 4, 82},
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundRadio, true, true, false, false, -1, -1},
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundText, true, true, true, true, -1, -1},
	    {APlomMenu::SOUNDKIND_PRESS, MenuSoundPlain, true, true, true, true, -1, -1},
	    {APlomMenu::SOUNDKIND_FOCUS, MenuSoundButton, true, true, true, true, 2, 63},
	    {APlomMenu::SOUNDKIND_FOCUS, MenuSoundRadio, true, true, false, true, 4, 81},
	    {APlomMenu::SOUNDKIND_FOCUS, MenuSoundBack, true, true, false, true, 4, 81},
	    {APlomMenu::SOUNDKIND_FOCUS, MenuSoundButton, false, true, true, true, -1, -1},
	    {APlomMenu::SOUNDKIND_FOCUS, MenuSoundButton, true, false, true, true, -1, -1},
	    {APlomMenu::SOUNDKIND_FOCUS, MenuSoundPlain, true, true, true, true, -1, -1},
	    {APlomMenu::SOUNDKIND_REFUSED, MenuSoundListItem, false, true, true, false, 2, 64},
	    {APlomMenu::SOUNDKIND_REFUSED, MenuSoundButton, true, false, true, true, -1, -1},
	    {APlomMenu::SOUNDKIND_REFUSED, MenuSoundButton, true, true, false, true, -1, -1},
	};
	for (const MenuSoundCase& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "kind " << rCase.m_eKind << " control " << rCase.m_eControl << " enabled "
		                                << rCase.m_bEnabled << " visible " << rCase.m_bVisible << " groups "
		                                << rCase.m_bFrontEnd << rCase.m_bGUI);
		// A new element for each row, so no enabled or visible state carries over from the row
		// before.
		std::unique_ptr<TXUIElement> pElement;
		switch (rCase.m_eControl) {
		case MenuSoundButton: pElement = std::make_unique<TXUIButton>(); break;
		case MenuSoundBack: pElement = std::make_unique<TXUIBackButton>(); break;
		case MenuSoundListItem: pElement = std::make_unique<TXUIListItem>(); break;
		case MenuSoundRadio: pElement = std::make_unique<TXUIRadioButton>(); break;
		case MenuSoundText: pElement = std::make_unique<TXUIText>(); break;
		case MenuSoundPlain: pElement = std::make_unique<TXUIControl>(); break;
		}
		// SetEnabled belongs to TXUIControl, and the cast is valid only for elements of that
		// class, so the type is tested first. m_bEnabled has no effect on an element that fails
		// the test.
		if (pElement->IsA(&TGetClass(TXUIControl)))
			static_cast<TXUIControl*>(pElement.get())->SetEnabled(rCase.m_bEnabled);
		pElement->SetVisible(rCase.m_bVisible);
		TINT iGroup = -1;
		TINT iSound = -1;
		const TBOOL bSound = APlomMenu::GetInterfaceSound(rCase.m_eKind, pElement.get(), rCase.m_bFrontEnd,
		                                                  rCase.m_bGUI, iGroup, iSound);
		// A group of -1 in the row means silence is expected. The two output values are compared
		// only when a sound was found, so silent rows claim nothing about them.
		EXPECT_EQ(bSound, rCase.m_iGroup != -1);
		if (bSound) {
			EXPECT_EQ(iGroup, rCase.m_iGroup);
			EXPECT_EQ(iSound, rCase.m_iSound);
		}
	}
}

// The tree is FrontEnd, a plain holder, MainMenu, and under that MusicSelectMenu beside the menu.
// The holder is not a scene, so the search has to pass through ordinary elements on its way down.
TEST(APlomMenuTest, FrontEndSceneSearchFindsNestedScenesInAnyCaseAndNeedsTheFrontEnd)
{
	MenuTestNamed<TXUIScene> oFrontEnd(u"FrontEnd");
	auto* pHolder = new TXUIElement();
	auto* pMain = new MenuTestNamed<TXUIScene>(u"MainMenu");
	auto* pNested = new MenuTestNamed<TXUIScene>(u"MusicSelectMenu");
	auto* pMenu = new APlomMenu();
	oFrontEnd.AddChildTail(pHolder);
	pHolder->AddChildTail(pMain);
	pMain->AddChildTail(pNested);
	pMain->AddChildTail(pMenu);

	// The target is a sibling of the asking menu, so it is found only by climbing to the
	// "FrontEnd" ancestor and searching down from there.
	EXPECT_EQ(pMenu->FindFrontEndScene(u"musicselectmenu"), pNested);
	EXPECT_EQ(pMenu->FindFrontEndScene(u"MAINMENU"), pMain);
	EXPECT_EQ(pMenu->FindFrontEndScene(u"Nothing"), nullptr);
	// The static search starts at whatever element it is given and needs no "FrontEnd" above it.
	EXPECT_EQ(APlomMenu::FindSceneByID(pHolder, u"musicSELECTmenu"), pNested);

	// Without a "FrontEnd" ancestor nothing is searched.
	MenuTestNamed<TXUIScene> oOther(u"InGame");
	// The ID asked for below is that of the menu's own parent, so the null result comes from the
	// absent front end and not from an absent scene.
	auto* pLone = new APlomMenu();
	oOther.AddChildTail(pLone);
	// Created before the call, so that the assertion raised inside it is recorded and its text can
	// be checked.
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(pLone->FindFrontEndScene(u"InGame"), nullptr);
	EXPECT_TRUE(oAsserts.Saw("pParentScene != TNULL"));
}

namespace {

// The menu under a plain parent scene, with the UI system, fades, music, movies and input.
class APlomMenuIdleTest : public testing::Test
{
protected:
	// The UI singleton has to exist before NewMenu, which pushes a scene on it and switches its
	// pointer listener. The controller, the recorders and the input are in place by then too, so
	// the menu's arrival already runs against the fakes.
	void SetUp() override
	{
		T2GUI::Open(TNULL);
		TXUI::CreateSingleton();
		m_pParent = std::make_unique<TXUIScene>();
		m_pController = new AGameStateController(TNULL);
		m_pController->Create();
		m_pMusic = std::make_unique<SoundTest::MusicRecorder>();
		m_pMovies = std::make_unique<FrontEndScenesTest::FrontEndMoviePlayer>();
		m_pInput = std::make_unique<MenuTestInput>();
		m_pInput->AddDevice(&m_oKeyboard);
		m_pInput->AddDevice(&m_oPad);
		NewMenu();
		// The idle timer does nothing for a menu without a parent scene, so without this link
		// every timing test would wait in vain.
		ASSERT_EQ(m_pMenu->GetMenuParentScene(), m_pParent.get());
	}

	// A fresh menu under the parent, pointer input on.
	void NewMenu()
	{
		// An earlier menu is not removed. It stays under m_pParent, while m_pMenu, the one the
		// helpers drive, points to the newest.
		m_pMenu = new APlomMenu();
		m_pParent->AddChildTail(m_pMenu);
		Complete(m_pMenu);
		// The start of the fade turns the pointer off, so a case that faded would otherwise leave
		// it off for the next one.
		TXUI::GetSingleton()->GetPointerInputListener()->SetEnabled(TTRUE);
	}

	// The scene tree goes first, while the UI singleton, controller, music and movie player that
	// its menus use still exist. The devices are members of the fixture, so they are taken out of
	// the input object before it is destroyed.
	void TearDown() override
	{
		m_pParent.reset();
		m_pInput->RemoveDevice(&m_oKeyboard);
		m_pInput->RemoveDevice(&m_oPad);
		m_pInput.reset();
		m_pMovies.reset();
		m_pMusic.reset();
		m_pController->Destroy();
		delete m_pController;
		TXUI::DestroySingleton();
		T2GUI::Close();
	}

	// The end of a TransTo: the UI system names the scene first.
	static void Complete(APlomMenu* a_pMenu)
	{
		TXUI::GetSingleton()->PushScene(TNULL, a_pMenu);
		a_pMenu->OnTransToComplete();
	}

	// Frames of kMenuTestFrame until a_fSeconds have passed, or the fade starts.
	void Wait(TFLOAT a_fSeconds)
	{
		// The loop ends as soon as the fade has begun, so a call made during the fade runs no
		// frame at all. That is why the fade itself is played out with Frame.
		for (TFLOAT fTime = 0.0f; fTime < a_fSeconds && !m_pMenu->IsFadingToIdleMovie(); fTime += kMenuTestFrame)
			Frame(kMenuTestFrame);
	}
	void Frame(TFLOAT a_fDeltaTime)
	{
		// The fades advance first, so the menu sees this frame's fade state and not that of the
		// frame before.
		m_pController->UpdateFades(a_fDeltaTime);
		m_pMenu->UpdateIdleTimer(a_fDeltaTime);
	}
	TBOOL PointerOn() const { return TXUI::GetSingleton()->GetPointerInputListener()->IsEnabled(); }
	TBOOL CanvasShown() const { return TXUI::GetSingleton()->GetCanvas()->IsVisible(); }
	// Reaches the attract movie: 60 s, then the 0.5 s fade.
	void StartIdleMovie()
	{
		Wait(APlomMenu::IDLE_TIMEOUT);
		// A fatal assertion in a helper leaves only the helper, so the tests check
		// IsIdleMovieShowing again after calling it.
		ASSERT_TRUE(m_pMenu->IsFadingToIdleMovie());
		Wait(1.0f);
		// Four frames make one second, twice the length of the fade. The loop stops at the frame
		// in which the movie appears, so no later frame disturbs the state under test.
		for (TINT i = 0; i < 4 && !m_pMenu->IsIdleMovieShowing(); ++i) Frame(kMenuTestFrame);
	}

	// A raw pointer, because Destroy has to run before the delete; TearDown does both.
	AGameStateController* m_pController = TNULL;
	std::unique_ptr<SoundTest::MusicRecorder> m_pMusic;
	std::unique_ptr<FrontEndScenesTest::FrontEndMoviePlayer> m_pMovies;
	std::unique_ptr<MenuTestInput> m_pInput;
	MenuTestKeyboard m_oKeyboard;
	MenuTestPad m_oPad;
	// Owns the menus.
	std::unique_ptr<TXUIScene> m_pParent;
	APlomMenu* m_pMenu = TNULL;
};

} // namespace

TEST_F(APlomMenuIdleTest, FadeStartsAtSixtySecondsNotBefore)
{
	struct MenuIdleBoundary
	{
		TFLOAT m_fStart, m_fStep;
		bool m_bFades;
	};
	// The limit is inclusive: 59.8 + 0.1 stays below 60 and does nothing, while 59.9 + 0.1 reaches
	// it and fades.
	const MenuIdleBoundary aCases[] = {
	    {0.0f, 59.9f, false},
	    {0.0f, 60.0f, true},
	    {59.8f, 0.1f, false},
	    {59.9f, 0.1f, true},
	};
	for (const MenuIdleBoundary& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_fStart << " + " << rCase.m_fStep);
		NewMenu();
		m_pMenu->SetIdleTime(rCase.m_fStart);
		// The timer is called directly and not through Frame, so the fade has begun but has not
		// advanced when it is checked.
		m_pMenu->UpdateIdleTimer(rCase.m_fStep);
		EXPECT_EQ(m_pMenu->IsFadingToIdleMovie(), rCase.m_bFades);
		EXPECT_EQ(PointerOn(), !rCase.m_bFades);
		EXPECT_EQ(m_pController->IsFadingOut(0), rCase.m_bFades);
		if (rCase.m_bFades) {
			// Starting the fade also puts the count back to 0.
			EXPECT_EQ(m_pMenu->GetIdleTime(), 0.0f);
		}
		// The controller is shared by all rows. Without the reset, the fade-out of the second row
		// would still be running in the third, which expects none.
		m_pController->ResetFades();
	}
}

TEST_F(APlomMenuIdleTest, HeldKeyboardArrowsKeepTheTimerAtZeroAHeldPadButtonDoesNot)
{
	struct MenuHeldCase
	{
		// A code of 0 means nothing is held on that device.
		TINT m_iKey, m_iButton;
		bool m_bFades;
	};
	// Up and Return hold the timer at zero, but the letter key does not. Neither pad button does,
	// although Start ends the movie once it is showing.
	const MenuHeldCase aCases[] = {
	    {TInputDeviceKeyboard::KEY_UP, 0, false},
	    {TInputDeviceKeyboard::KEY_RETURN, 0, false},
	    {TInputDeviceKeyboard::KEY_A, 0, true},
	    {0, TInputDeviceController::BUTTON_START, true},
	    {0, TInputDeviceController::BUTTON_CONTEXT_1, true},
	};
	for (const MenuHeldCase& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "key " << rCase.m_iKey << " button " << rCase.m_iButton);
		NewMenu();
		m_oKeyboard.m_iHeld = rCase.m_iKey;
		m_oPad.m_iHeld = rCase.m_iButton;
		// 61 s are 244 frames, four more than the fade needs, so a row that has not faded by then
		// was really held back.
		Wait(APlomMenu::IDLE_TIMEOUT + 1.0f);
		EXPECT_EQ(m_pMenu->IsFadingToIdleMovie(), rCase.m_bFades);
		m_pController->ResetFades();
	}
}

TEST_F(APlomMenuIdleTest, TimerHoldsDuringTransitionsPressesAndOtherMovies)
{
	// A pending press keeps the count at 0 for the whole wait; the time is not saved up for later.
	TXUI::GetSingleton()->SetPressPending(TTRUE);
	Wait(APlomMenu::IDLE_TIMEOUT + 1.0f);
	EXPECT_EQ(m_pMenu->GetIdleTime(), 0.0f);
	// Cleared before the next part, where the playing movie alone must be what holds the timer.
	TXUI::GetSingleton()->SetPressPending(TFALSE);

	m_pMovies->m_bPlaying = TTRUE;
	Wait(APlomMenu::IDLE_TIMEOUT + 1.0f);
	EXPECT_EQ(m_pMenu->GetIdleTime(), 0.0f);
	m_pMovies->m_bPlaying = TFALSE;

	// Never added to a scene. One step of the full timeout would start the fade if a parent were
	// there.
	APlomMenu oOrphan;
	oOrphan.UpdateIdleTimer(APlomMenu::IDLE_TIMEOUT);
	EXPECT_FALSE(oOrphan.IsFadingToIdleMovie()) << "no parent scene";
}

TEST_F(APlomMenuIdleTest, AttractMovieHidesTheInterfaceAndAnEndKeyBringsItBack)
{
	StartIdleMovie();
	ASSERT_TRUE(m_pMenu->IsIdleMovieShowing());
	// The movie is asked for exactly once, with flags 0.
	EXPECT_EQ(m_pMovies->m_vecPlays, std::vector<std::string>{"00_TintraCity"});
	EXPECT_EQ(m_pMovies->m_vecFlags, std::vector<TUINT32>{0});
	EXPECT_FALSE(CanvasShown());
	EXPECT_FALSE(m_pMenu->IsVisible());
	EXPECT_FALSE(PointerOn());
	// The fade is taken away once the movie runs, or it would cover the picture.
	EXPECT_EQ(m_pController->GetFadeAlpha(0), 0.0f);
	EXPECT_EQ(m_pMusic->m_vecCalls.back(), "pause 1 0");

	// While it shows, focus moves neither count nor reset, and other keys do nothing.
	m_pMenu->SetIdleTime(5.0f);
	// The 5 s set just before is a marker: a reset would show as 0 and counting as more than 5.
	m_pMenu->OnChildSetFocus(TNULL);
	EXPECT_EQ(m_pMenu->GetIdleTime(), 5.0f);
	// Up resets the timer while the menu is shown, but it is not one of the keys that end the
	// movie.
	m_oKeyboard.m_iHeld = TInputDeviceKeyboard::KEY_UP;
	Frame(kMenuTestFrame);
	EXPECT_TRUE(m_pMenu->IsIdleMovieShowing());

	m_oKeyboard.m_iHeld = TInputDeviceKeyboard::KEY_ESCAPE;
	Frame(kMenuTestFrame);
	EXPECT_FALSE(m_pMenu->IsIdleMovieShowing());
	EXPECT_EQ(m_pMovies->m_iStops, 1);
	EXPECT_TRUE(CanvasShown());
	EXPECT_TRUE(m_pMenu->IsVisible());
	EXPECT_TRUE(PointerOn());
	EXPECT_EQ(m_pMusic->m_vecCalls.back(), "pause 0 0.25");
	// The 5 s marker must be gone, so the next attract movie is a full 60 s away.
	EXPECT_EQ(m_pMenu->GetIdleTime(), 0.0f);
}

TEST_F(APlomMenuIdleTest, PadButtonsEndTheMovieOnlyFromAnAttachedPad)
{
	StartIdleMovie();
	ASSERT_TRUE(m_pMenu->IsIdleMovieShowing());
	m_oPad.m_iHeld = TInputDeviceController::BUTTON_START;
	// The button is held throughout and only the connection changes, so the two checks differ in
	// nothing else.
	m_oPad.m_bConnected = TFALSE;
	Frame(kMenuTestFrame);
	EXPECT_TRUE(m_pMenu->IsIdleMovieShowing());
	m_oPad.m_bConnected = TTRUE;
	Frame(kMenuTestFrame);
	EXPECT_FALSE(m_pMenu->IsIdleMovieShowing());
}

TEST_F(APlomMenuIdleTest, MovieEndingByItselfResumesTheMenu)
{
	StartIdleMovie();
	ASSERT_TRUE(m_pMenu->IsIdleMovieShowing());
	// The fake player goes quiet without being told to, as at the end of the film.
	m_pMovies->m_bPlaying = TFALSE;
	Frame(kMenuTestFrame);
	EXPECT_FALSE(m_pMenu->IsIdleMovieShowing());
	// The movie is already over, so the menu sends no stop; ending it with a key sends one.
	EXPECT_EQ(m_pMovies->m_iStops, 0);
	EXPECT_TRUE(CanvasShown());
}

TEST_F(APlomMenuIdleTest, MovieThatWillNotStartFadesBackAndCountsAgain)
{
	// The fake player refuses the titles in this set but still records the request, hence the
	// single entry in m_vecPlays below.
	m_pMovies->m_setMissing = {APlomMenu::IDLE_MOVIE};
	Wait(APlomMenu::IDLE_TIMEOUT);
	ASSERT_TRUE(m_pMenu->IsFadingToIdleMovie());
	Wait(1.0f);
	for (TINT i = 0; i < 4 && m_pMenu->IsFadingToIdleMovie(); ++i) Frame(kMenuTestFrame);
	EXPECT_FALSE(m_pMenu->IsFadingToIdleMovie());
	EXPECT_FALSE(m_pMenu->IsIdleMovieShowing());
	EXPECT_EQ(m_pMovies->m_vecPlays.size(), 1u);
	EXPECT_TRUE(PointerOn());
	// The screen was faded out for the movie, so it has to fade in again for the menu to be seen.
	EXPECT_TRUE(m_pController->IsFadingIn(0));
	EXPECT_TRUE(CanvasShown());
	// The count starts again from 0.
	Wait(APlomMenu::IDLE_TIMEOUT - 1.0f);
	EXPECT_FALSE(m_pMenu->IsFadingToIdleMovie());
	// The 59 s before were 236 frames. These four bring the count to 60 s, which shows that it
	// restarted from 0 when the movie was refused.
	Wait(1.0f);
	EXPECT_TRUE(m_pMenu->IsFadingToIdleMovie());
}

TEST_F(APlomMenuIdleTest, OnlyMenusUnderTheFrontEndBecomeTheBeatScene)
{
	AGUIMusicController* pBeat = m_pMusic->GetGUIMusicController();
	ASSERT_NE(pBeat, nullptr);
	// SetUp has already completed a menu under the plain parent, and it did not take the beat.
	EXPECT_EQ(pBeat->GetBeatScene(), nullptr) << "plain parent";
	VarenTest::AssertCapture oAsserts;
	// This menu never became the beat scene, so leaving must not raise the assertion that is
	// expected at the end of the test.
	m_pMenu->TransFrom();
	EXPECT_EQ(oAsserts.Count(), 0u);

	auto* pFrontEnd = new APlomFrontEnd();
	m_pParent->AddChildTail(pFrontEnd);
	auto* pMenu = new APlomMenu();
	auto* pDialog = new APlomConfirmationMenu();
	pFrontEnd->AddChildTail(pMenu);
	pFrontEnd->AddChildTail(pDialog);
	Complete(pMenu);
	EXPECT_EQ(pBeat->GetBeatScene(), static_cast<AGUIMusicController::BeatScene*>(pMenu));
	EXPECT_EQ(pFrontEnd->GetCurrentMovie(), -1) << "a menu without its own movie leaves the running one";
	Complete(pDialog);
	// The dialog takes the beat over although the menu beneath has not left.
	EXPECT_EQ(pBeat->GetBeatScene(), static_cast<AGUIMusicController::BeatScene*>(pDialog));
	pDialog->TransFrom();
	EXPECT_EQ(pBeat->GetBeatScene(), nullptr);
	// Checked before the deliberate violation below, which would raise the count.
	EXPECT_EQ(oAsserts.Count(), 0u);
	// Leaving while another scene holds the beat is reported.
	pMenu->TransFrom();
	// The dialog took the beat from pMenu and then cleared it, so the beat scene is no longer
	// pMenu when it leaves and its check fails.
	EXPECT_TRUE(oAsserts.Saw("GetBeatScene() == this"));
}

TEST_F(APlomMenuIdleTest, ReturnUnderTheFrontEndBlocksPressesForHalfASecond)
{
	auto* pFrontEnd = new APlomFrontEnd();
	m_pParent->AddChildTail(pFrontEnd);
	// Replaces the fixture's menu, so that StartIdleMovie drives one under the front end. NewMenu
	// would attach it to the plain parent instead.
	m_pMenu = new APlomMenu();
	pFrontEnd->AddChildTail(m_pMenu);
	Complete(m_pMenu);
	StartIdleMovie();
	ASSERT_TRUE(m_pMenu->IsIdleMovieShowing());
	// Shows that the pending press found after the movie comes from the return and was not there
	// before.
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	m_oKeyboard.m_iHeld = TInputDeviceKeyboard::KEY_RETURN;
	Frame(kMenuTestFrame);
	EXPECT_FALSE(m_pMenu->IsIdleMovieShowing());
	EXPECT_TRUE(TXUI::GetSingleton()->IsPressPending());
	EXPECT_EQ(pFrontEnd->GetInputBlockTime(), APlomMenu::IDLE_RETURN_BLOCK_TIME);
	TXUI::GetSingleton()->SetPressPending(TFALSE);
}

TEST(APlomMenuTest, NewItemIconIsRevealedOncePerProfile)
{
	EnSaveData oSave;
	// The menu below is never handed this manager; it reaches the current profile by itself, so a
	// slot must be selected first.
	APlayerProfileManager oProfiles(&oSave);
	oProfiles.SetCurrentSaveSlot(0);
	ASSERT_NE(oProfiles.GetCurrentProfile(), nullptr);
	APlayerProfile::ProfileData* pData = oProfiles.GetCurrentProfile()->GetData();
	constexpr TUINT32 uiItem = 0x4;
	// The new bit says the item deserves an icon, and the reveal bit that the icon has yet to be
	// revealed. With both set, ShowNewFlagIcon keeps it hidden; revealing shows it and clears only
	// the reveal bit.
	pData->m_uiNewFlags = uiItem;
	pData->m_uiRevealFlags = uiItem;

	APlomMenu oMenu;
	TXUIButton oIcon;
	oMenu.ShowNewFlagIcon(&oIcon, uiItem);
	EXPECT_FALSE(oIcon.IsVisible()) << "hidden until revealed";
	oMenu.RevealNewFlagIcon(&oIcon, uiItem);
	EXPECT_TRUE(oIcon.IsVisible());
	EXPECT_EQ(pData->m_uiRevealFlags, 0u);

	// Next time the menu is built the icon simply shows, and a reveal changes nothing.
	oIcon.SetVisible(TFALSE);
	oMenu.ShowNewFlagIcon(&oIcon, uiItem);
	EXPECT_TRUE(oIcon.IsVisible());
	// Hidden by hand, so that a second reveal would be noticed. With the reveal bit already clear,
	// it must leave the icon alone.
	oIcon.SetVisible(TFALSE);
	oMenu.RevealNewFlagIcon(&oIcon, uiItem);
	EXPECT_FALSE(oIcon.IsVisible());

	// The extended words are separate.
	pData->m_uiNewFlagsExtended = 0;
	// The ordinary new flags still hold 0x4 here, so an extended call that read the wrong word
	// would show the icon.
	pData->m_uiRevealFlagsExtended = 0;
	oMenu.ShowNewFlagIconExtended(&oIcon, uiItem);
	EXPECT_FALSE(oIcon.IsVisible());
	// Deselects the profile before the manager and the save data go out of scope.
	oProfiles.SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
}

TEST(APlomMenuTest, MenuClassTableFindsRecordsInAnyCaseAndLinksEachOnce)
{
	// A row added to or removed from the table has to be matched here.
	EXPECT_EQ(APlomMenuClasses::s_iNumRows, 47);
	EXPECT_EQ(TClass::Find("aplommenu"), &TGetClass(APlomMenu));
	EXPECT_EQ(TClass::Find("APLOMMENU"), &TGetClass(APlomMenu));
	ASSERT_NE(APlomMenuClasses::FindRow("aplomkonameselect"), nullptr);
	EXPECT_STREQ(APlomMenuClasses::FindRow("aplomkonameselect")->m_szParent, "APlomMenu");
	EXPECT_EQ(APlomMenuClasses::FindRow("APlomNameEntryCommon"), nullptr);

	for (TINT i = 0; i < APlomMenuClasses::s_iNumRows; ++i) {
		const APlomMenuClasses::Row& rRow = APlomMenuClasses::s_aRows[i];
		SCOPED_TRACE(rRow.m_szName);
		// Every class of the catalogue is built.
		ASSERT_NE(rRow.m_pClass, nullptr);
		EXPECT_EQ(TClass::Find(rRow.m_szName), rRow.m_pClass);
		// The parent named in the row is text, so it is compared with the parent the class is
		// really linked to.
		EXPECT_STREQ(rRow.m_pClass->GetParent()->GetName(), rRow.m_szParent);
		// Scenes, and controls of the engine's types or of the game's own (the carousel's track list).
		EXPECT_TRUE(rRow.m_pClass->IsA(&TGetClass(TXUIScene)) || std::string(rRow.m_szParent).rfind("TXUI", 0) == 0 ||
		            rRow.m_pClass->IsA(&TGetClass(APlomCarouselList)));
		EXPECT_EQ(rRow.m_pClass->GetVersion(), 65536u);
	}
	EXPECT_TRUE(TGetClass(APlomConfirmationMenu).IsA(&TGetClass(APlomMenu)));
	EXPECT_TRUE(TGetClass(APlomConfirmationMenu).IsA(&TGetClass(TXUIScene)));
	// IsA looks up the parent chain only: the dialog is a menu, but a menu is not a dialog.
	EXPECT_FALSE(TGetClass(APlomMenu).IsA(&TGetClass(APlomConfirmationMenu)));

	// Linking again keeps one child entry.
	EXPECT_FALSE(TGetClass(APlomMenu).AttachToParent());
	TINT iEntries = 0;
	// Walks the sibling list of TXUIScene and adds 1 for each match. A second link would give 2.
	for (TClass* pChild = TGetClass(TXUIScene).GetFirstChild(); pChild != TNULL; pChild = pChild->GetNextSibling())
		iEntries += pChild == &TGetClass(APlomMenu);
	EXPECT_EQ(iEntries, 1);

	VarenTest::AssertCapture oAsserts;
	const TINT iOn = APlomMenuClasses::Register();
	// Registering again returns the same total, raises no assertion and adds nothing to the count.
	EXPECT_EQ(APlomMenuClasses::Register(), iOn);
	EXPECT_EQ(iOn, APlomMenuClasses::s_iNumRows);
	EXPECT_EQ(oAsserts.Count(), 0u);
}
