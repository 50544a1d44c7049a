// The controller popup over scripted input: which player counts as missing, and two players
// with pad 2 pulled and plugged back, the popup freezing and giving back the fade and a movie.

#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/XUI/APlomControllerPopup.h"
#include "tests/engine/Input/InputTestSupport.h"

using namespace Varen;

namespace {

// Pulls and plugs pads in a scripted input backend and watches the popup take over, then give
// back, the fade, the cursor, a movie and the in-game pause. A changed slot counts once Frame has
// run; a controller check then decides whether to open or close, and ticks of this step carry the
// popup through Opening, Shown, Closing and Hidden. A check made during the opening leaves it
// opening, so the tests run it to Shown before they expect it to close.
constexpr TFLOAT kControllerPopupFrame = 1.0f / 60.0f;

// Two flags stand for the whole player. The tests construct it without handing it to the popup,
// and it has to live until the popup is hidden and has touched the pause for the last time.
class APlomControllerPopupMovie final : public AMoviePlayer
{
public:
	TBOOL PlayMovie(const TCHAR*, TINT, TUINT32) override { return m_bPlaying = TTRUE; }
	void StopMovie() override { m_bPlaying = TFALSE; }
	void PauseMovie(TBOOL a_bPause) override { m_bPaused = a_bPause; }
	TBOOL IsMoviePlaying() override { return m_bPlaying; }
	TBOOL IsMoviePaused() override { return m_bPaused; }
	void Render(TFLOAT) override {}

	TBOOL m_bPlaying = TFALSE;
	TBOOL m_bPaused = TFALSE;
};

// The in-game state without its level: the popup's pause flag is all it needs of it.
class APlomControllerPopupGame final : public AInGameState
{
public:
	// Empty overrides let PushState insert the state without the base class's own work.
	void OnInsertion() override {}
	void OnRemoval() override {}
};

class APlomControllerPopupMessage : public TXUIControl
{
public:
	APlomControllerPopupMessage() { m_wszId = u"Message"; }
};

class APlomControllerPopupTest : public VarenTest::InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		// The keyboard is added to the backend before the interface is created over it. Pads are
		// switched later through the backend's slots.
		m_oBackend.AddKeyboard();
		CreateInterface();
		T2GUI::Open(TNULL);
		m_pGUI = new AGUIManager;
		new TXUI;
		m_pStates = new AGameStateController(TNULL);
		m_pStates->Create();
		m_pPlayers = new APlayerManager;
		// The scene the popup comes over and goes back to.
		m_pMenu = new TXUIScene();
		TXUI::GetSingleton()->GetCanvas()->AddChildTail(m_pMenu);
		TXUI::GetSingleton()->SetActiveScene(m_pMenu);
	}
	void TearDown() override
	{
		delete m_pPlayers;
		m_pStates->Destroy();
		delete m_pStates;
		TXUI::DestroySingleton();
		delete m_pGUI;
		T2GUI::Close();
		// This mask and the player devices below are static and outlive the fixture, so they are
		// put back for the tests that follow, even when a test ends with the popup open.
		T2GUIElement::s_uiGlobalVisMask = 0xFF;
		TInputDevice::ResetPlayerDevices();
		InputTest::TearDown();
	}

	TInputDevice* Pad(TINT a_iPad) const { return m_pInterface->GetDeviceByIndex<TInputDeviceController_XInput>(a_iPad); }
	TInputDevice* Keyboard() const { return m_pInterface->GetDeviceByIndex<TInputDeviceKeyboard>(0); }

	// Pad i belongs to player i, plugged in or not.
	void GivePads(std::initializer_list<TBOOL> a_oConnected)
	{
		TINT i = 0;
		for (TBOOL bConnected : a_oConnected) {
			m_oBackend.m_aSlots[i].m_bConnected = bConnected;
			// The player keeps the device even while it is unplugged; that is what makes a pulled
			// pad count as a missing player instead of a free place.
			TInputDevice::SetDeviceForPlayer(i, Pad(i));
			++i;
		}
		// Input has to be updated once before the devices report the new connection state. Tests
		// that change a slot themselves call Frame for the same reason.
		Frame();
	}

	APlomControllerPopup* MakePopup()
	{
		APlomControllerPopup* pPopup = new APlomControllerPopup();
		pPopup->AddChildTail(new APlomControllerPopupMessage());
		// The tests go on reading the popup after it has hidden, in game even after it has left
		// the canvas.
		pPopup->SetPersistent();
		return pPopup;
	}

	// Ticks the popup as the UI system does until it reaches the state (at most two seconds).
	static void RunPopupUntil(APlomControllerPopup* a_pPopup, TINT a_eState)
	{
		// The state is checked before each tick, so a popup already there is not ticked at all.
		// The assertion below returns from this helper alone; the calling test goes on after a
		// failure.
		for (TINT i = 0; i < 120 && a_pPopup->GetPopupState() != a_eState; i++) a_pPopup->Tick(kControllerPopupFrame);
		ASSERT_EQ(a_pPopup->GetPopupState(), a_eState);
	}

	AGUIManager* m_pGUI = TNULL;
	TXUIScene* m_pMenu = TNULL;
	AGameStateController* m_pStates = TNULL;
	APlayerManager* m_pPlayers = TNULL;
};

struct APlomControllerPopupPresence
{
	TINT m_iPlayers;
	// May be shorter than the player count: with three players and two pads, player 2 has no
	// device and counts as missing.
	std::vector<TBOOL> m_vecPads; // pad i of player i, plugged in
	TINT m_iKeyboardPlayer;        // -1: the keyboard is nobody's
	// The lowest missing player, or -1 for none. With four players and pads 1 and 2 pulled it is
	// 1; once the keyboard belongs to player 1 it is 2.
	TINT m_iMissing;
};

const APlomControllerPopupPresence kAPlomControllerPopupPresence[] = {
    {1, {TFALSE}, -1, -1},
    {2, {TTRUE, TTRUE}, -1, -1},
    {2, {TTRUE, TFALSE}, -1, 1},
    {2, {TFALSE, TTRUE}, -1, 0},
    {2, {TFALSE, TTRUE}, 0, -1},
    {2, {TTRUE, TFALSE}, 1, -1},
    {3, {TTRUE, TTRUE}, -1, 2},
    {4, {TTRUE, TFALSE, TFALSE, TTRUE}, -1, 1},
    {4, {TTRUE, TFALSE, TFALSE, TTRUE}, 1, 2},
};

} // namespace

TEST_F(APlomControllerPopupTest, MissingPlayerFollowsKeyboardEntryAndAttachedPads)
{
	for (const APlomControllerPopupPresence& rCase : kAPlomControllerPopupPresence) {
		SCOPED_TRACE(testing::Message() << rCase.m_iPlayers << " players, keyboard " << rCase.m_iKeyboardPlayer
		                                << ", expected " << rCase.m_iMissing);
		// The rows share one fixture, so devices and slots are cleared first; otherwise a pad from
		// a longer row would still be attached in a shorter one.
		TInputDevice::ResetPlayerDevices();
		for (TINT i = 0; i < TInputDevice::MAX_PLAYERS; i++) m_oBackend.m_aSlots[i].m_bConnected = TFALSE;
		TINT i = 0;
		for (TBOOL bConnected : rCase.m_vecPads) {
			m_oBackend.m_aSlots[i].m_bConnected = bConnected;
			TInputDevice::SetDeviceForPlayer(i, Pad(i));
			++i;
		}
		// Comes after the pads, so the keyboard takes the place of the pad this player was given
		// above.
		if (rCase.m_iKeyboardPlayer >= 0) TInputDevice::SetDeviceForPlayer(rCase.m_iKeyboardPlayer, Keyboard());
		Frame();
		EXPECT_EQ(APlomControllerPopup::FindMissingPlayer(rCase.m_iPlayers), rCase.m_iMissing);
	}
}

TEST_F(APlomControllerPopupTest, OnePlayerNeverSeesThePopup)
{
	GivePads({TFALSE});
	m_pPlayers->SetNumPlayers(1);
	APlomControllerPopup* pPopup = MakePopup();
	// True means that play may go on. The single player's pad is unplugged, yet the popup is not
	// even put on the canvas.
	EXPECT_TRUE(pPopup->CheckControllers(kControllerPopupFrame));
	EXPECT_EQ(pPopup->GetPopupState(), APlomControllerPopup::POPUPSTATE_Hidden);
	EXPECT_EQ(pPopup->GetParent(), nullptr);
}

TEST_F(APlomControllerPopupTest, PullingPadTwoFreezesAndPluggingItBackRestores)
{
	APlomControllerPopupMovie oMovie;
	oMovie.m_bPlaying = TTRUE;
	GivePads({TTRUE, TTRUE});
	m_pPlayers->SetNumPlayers(2);
	// An alpha that is neither clear nor black, so the check at the end can tell a restored fade
	// from one merely reset.
	m_pStates->SetFadeAlpha(0.4f, 0);
	m_pStates->SetFadeVisible(TTRUE, 0);
	APlomControllerPopup* pPopup = MakePopup();
	TXUI& rXUI = *TXUI::GetSingleton();
	AGUICursor* pCursor = m_pGUI->GetCursor();
	ASSERT_NE(pCursor, nullptr);
	pCursor->SetActive(TTRUE);

	EXPECT_TRUE(pPopup->CheckControllers(kControllerPopupFrame));
	m_oBackend.m_aSlots[1].m_bConnected = TFALSE;
	Frame();
	EXPECT_FALSE(pPopup->CheckControllers(kControllerPopupFrame));
	EXPECT_EQ(pPopup->GetMissingPlayer(), 1);
	EXPECT_EQ(pPopup->GetPopupState(), APlomControllerPopup::POPUPSTATE_Opening);
	EXPECT_EQ(pPopup->GetParent(), rXUI.GetCanvas());
	EXPECT_TRUE(oMovie.m_bPaused);
	EXPECT_EQ(m_pStates->GetFadeAlpha(0), 0.0f);
	EXPECT_FALSE(pCursor->IsActive());

	// While its own transition runs, the popup neither closes nor opens again.
	m_oBackend.m_aSlots[1].m_bConnected = TTRUE;
	Frame();
	// Makes sure the opening transition is still running; without it the next check would start
	// the closing and test something else.
	ASSERT_EQ(rXUI.GetTransToScene(), pPopup);
	EXPECT_TRUE(pPopup->CheckControllers(kControllerPopupFrame));
	EXPECT_EQ(pPopup->GetPopupState(), APlomControllerPopup::POPUPSTATE_Opening);

	RunPopupUntil(pPopup, APlomControllerPopup::POPUPSTATE_Shown);
	ASSERT_EQ(rXUI.GetTransToScene(), nullptr);
	EXPECT_EQ(pPopup->GetMissingPlayer(), 1) << "kept while the transition ran";

	// The pad has been back for a while, but it takes a check after the transition to clear the
	// missing player and start closing.
	EXPECT_TRUE(pPopup->CheckControllers(kControllerPopupFrame));
	EXPECT_EQ(pPopup->GetMissingPlayer(), -1);
	EXPECT_EQ(pPopup->GetPopupState(), APlomControllerPopup::POPUPSTATE_Closing);
	RunPopupUntil(pPopup, APlomControllerPopup::POPUPSTATE_Hidden);
	EXPECT_FALSE(oMovie.m_bPaused);
	// Compared exactly, because the popup hands back the saved value and does not compute it
	// again.
	EXPECT_EQ(m_pStates->GetFadeAlpha(0), 0.4f);
	EXPECT_TRUE(m_pStates->IsFadeVisible(0));
	EXPECT_TRUE(pCursor->IsActive());
}

TEST_F(APlomControllerPopupTest, AMovieAlreadyPausedStaysPaused)
{
	APlomControllerPopupMovie oMovie;
	oMovie.m_bPlaying = TTRUE;
	// The popup must remember that the pause was not its own; resuming whatever movie is playing
	// would start this one.
	oMovie.m_bPaused = TTRUE;
	GivePads({TTRUE, TFALSE});
	m_pPlayers->SetNumPlayers(2);
	APlomControllerPopup* pPopup = MakePopup();
	EXPECT_FALSE(pPopup->CheckControllers(kControllerPopupFrame));
	RunPopupUntil(pPopup, APlomControllerPopup::POPUPSTATE_Shown);
	m_oBackend.m_aSlots[1].m_bConnected = TTRUE;
	Frame();
	EXPECT_TRUE(pPopup->CheckControllers(kControllerPopupFrame));
	RunPopupUntil(pPopup, APlomControllerPopup::POPUPSTATE_Hidden);
	EXPECT_TRUE(oMovie.m_bPaused);
}

TEST_F(APlomControllerPopupTest, InGamePauseIsTakenAndGivenBackUnlessItWasAlreadyPaused)
{
	APlomControllerPopupGame* pGame = new APlomControllerPopupGame();
	ASSERT_TRUE(m_pStates->PushState(pGame));
	m_pPlayers->SetNumPlayers(2);
	for (TBOOL bWasPaused : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bWasPaused);
		pGame->SetPaused(bWasPaused);
		// The round before ended with pad 1 plugged in, so it is pulled again here for a new
		// popup.
		GivePads({TTRUE, TFALSE});
		APlomControllerPopup* pPopup = MakePopup();
		EXPECT_FALSE(pPopup->CheckInGameControllers(kControllerPopupFrame));
		EXPECT_TRUE(pGame->IsPaused());
		RunPopupUntil(pPopup, APlomControllerPopup::POPUPSTATE_Shown);

		m_oBackend.m_aSlots[1].m_bConnected = TTRUE;
		Frame();
		EXPECT_TRUE(pPopup->CheckInGameControllers(kControllerPopupFrame));
		RunPopupUntil(pPopup, APlomControllerPopup::POPUPSTATE_Hidden);
		// The pause is held during both rounds, but given up just in the first, where the popup
		// was the one to set it.
		EXPECT_EQ(pGame->IsPaused(), bWasPaused);
		EXPECT_EQ(pPopup->GetParent(), nullptr) << "in game the popup leaves the canvas";
		// Makes the menu the active scene again, as SetUp did, so the second round opens over the
		// same scene as the first.
		TXUI::GetSingleton()->SetActiveScene(m_pMenu);
	}
	// Takes the pushed game state off before TearDown destroys the controller.
	m_pStates->ResetToBase();
}
