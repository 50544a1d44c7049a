// The title screen on the sample's scene files: which press proceeds and which device it binds,
// the first run's default profile through a save that succeeds or fails, presses it ignores,
// the once-per-run Nunchuk warning, the prompt's pulse and the quit question.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIText.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"
#include "game/XUI/FrontEnd/APlomSplash.h"
#include "tests/game/XUI/TitleScenesTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace TitleScenesTest;

namespace {

// Frames for the title cut and then "Show" to end, with a margin.
constexpr int kSplashShowFrames = int(TITLE_CLIP_SECONDS / FRAME) + int(SampleData::TITLE_SHOW_FRAMES) + 10;

class APlomSplashTest : public TitleScenesFixture
{
protected:
	void SetUp() override
	{
		TitleScenesFixture::SetUp();
		APlomSplash::ResetControllerWarningShown();
	}

	// The splash entered under the root, as the menu state enters it, with its "Show" over.
	APlomSplash* EnterSplash()
	{
		TXUIScene* pScene = MakeChildScene("splash.xur");
		EXPECT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomSplash)));
		if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomSplash))) return nullptr;
		m_pXUI->PushScene(nullptr, pScene);
		EXPECT_TRUE(SettleTransitions());
		Frames(kSplashShowFrames);
		APlomSplash* pSplash = static_cast<APlomSplash*>(pScene);
		EXPECT_TRUE(pSplash->IsShowDone());
		return pSplash;
	}

	// One frame with the key held, then released.
	void PressKey(TINT a_iKey)
	{
		m_oKeyboard.m_iHeld = a_iKey;
		Frames(1);
		m_oKeyboard.m_iHeld = 0;
	}

	// Slot 0 holds a profile, as after loading a save file with one.
	void UseExistingProfile()
	{
		Slot(0).m_bUsedSlot = 1;
		m_pProfiles->SetCurrentSaveSlot(0);
		m_pProfiles->SetCurrentProfileName(u"Kept");
	}

	TXUIScene* MainMenuEntering() const
	{
		TXUIScene* pTo = m_pXUI->GetTransToScene();
		return pTo != nullptr && pTo->IsA(&TGetClass(APlomMainMenu)) ? pTo : nullptr;
	}

	// How many quit questions the root holds.
	int Confirmations() const
	{
		int iCount = 0;
		for (T2GUIElement* pChild = m_pRoot->GetFirstChild(); pChild != nullptr; pChild = m_pRoot->GetNextChild(pChild))
			if (static_cast<TXUIElement*>(pChild)->IsA(&TGetClass(APlomConfirmationMenu))) ++iCount;
		return iCount;
	}
};

} // namespace

TEST_F(APlomSplashTest, PressesAndTheDeviceTheyBind)
{
	TitlePad* apPads[2] = {&AddPad(), &AddPad()};
	using Pad = TInputDeviceController;
	struct SplashPressCase
	{
		const char* m_szName;
		TINT m_iKey;
		TINT m_aiHeld[2];
		TBOOL m_abConnected[2];
		TBOOL m_bFound;
		int m_iBound; // -1: none
	};
	const SplashPressCase aCases[] = {
	    {"key without pad 0", TInputDeviceKeyboard::KEY_RETURN, {0, 0}, {TFALSE, TFALSE}, TTRUE, -1},
	    {"key with pad 0", TInputDeviceKeyboard::KEY_RETURN, {0, 0}, {TTRUE, TTRUE}, TTRUE, 0},
	    {"key with only pad 1", TInputDeviceKeyboard::KEY_ESCAPE, {0, 0}, {TFALSE, TTRUE}, TTRUE, -1},
	    {"two pads: the lower", 0, {Pad::BUTTON_CONTEXT_2, Pad::BUTTON_START}, {TTRUE, TTRUE}, TTRUE, 0},
	    {"pad 0 detached", 0, {Pad::BUTTON_START, Pad::BUTTON_CONTEXT_1}, {TFALSE, TTRUE}, TTRUE, 1},
	    {"select", 0, {0, Pad::BUTTON_SELECT}, {TTRUE, TTRUE}, TTRUE, 1},
	    {"context 3", 0, {Pad::BUTTON_CONTEXT_3, 0}, {TTRUE, TTRUE}, TTRUE, 0},
	    {"context 4", 0, {Pad::BUTTON_CONTEXT_4, 0}, {TTRUE, TTRUE}, TTRUE, 0},
	    {"shoulder", 0, {Pad::BUTTON_SHOULDER_LEFT_1, Pad::BUTTON_SHOULDER_RIGHT_2}, {TTRUE, TTRUE}, TFALSE, -1},
	    {"stick button", 0, {Pad::BUTTON_STICK_LEFT, 0}, {TTRUE, TTRUE}, TFALSE, -1},
	    {"direction", 0, {Pad::BUTTON_DPAD_UP, Pad::VIRTBTN_STICK_LEFT_DOWN}, {TTRUE, TTRUE}, TFALSE, -1},
	    {"nothing", 0, {0, 0}, {TTRUE, TTRUE}, TFALSE, -1},
	};
	for (const SplashPressCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oKeyboard.m_iHeld = rCase.m_iKey;
		for (int i = 0; i < 2; ++i) {
			apPads[i]->m_iHeld = rCase.m_aiHeld[i];
			apPads[i]->m_bConnected = rCase.m_abConnected[i];
		}
		const APlomSplash::Press oPress = APlomSplash::PollPress(m_pInput.get());
		EXPECT_EQ(oPress.m_bFound, rCase.m_bFound);
		EXPECT_EQ(oPress.m_pDevice, rCase.m_iBound < 0 ? nullptr : apPads[rCase.m_iBound]);
	}

	// Every key from KEY_ESCAPE to KEY_F15 proceeds, and nothing next to them.
	apPads[0]->m_iHeld = apPads[1]->m_iHeld = 0;
	for (TINT iKey = TInputDeviceKeyboard::KEY_ESCAPE; iKey <= 0x2005C; ++iKey) {
		m_oKeyboard.m_iHeld = iKey;
		EXPECT_TRUE(APlomSplash::PollPress(m_pInput.get()).m_bFound) << std::hex << iKey;
	}
	for (TINT iKey : {TINT(TInputDeviceKeyboard::VIRTKEY_ALT), 0x2005D}) {
		m_oKeyboard.m_iHeld = iKey;
		EXPECT_FALSE(APlomSplash::PollPress(m_pInput.get()).m_bFound) << std::hex << iKey;
	}

	// A held Escape whose press the main menu took to come back here does not pass the title.
	m_oKeyboard.m_iHeld = TInputDeviceKeyboard::KEY_ESCAPE;
	m_oKeyboard.ClaimPress(TInputDeviceKeyboard::KEY_ESCAPE);
	EXPECT_FALSE(APlomSplash::PollPress(m_pInput.get()).m_bFound);
	m_oKeyboard.m_iHeld = 0;
	m_oKeyboard.DropReleasedClaims();
	m_oKeyboard.m_iHeld = TInputDeviceKeyboard::KEY_ESCAPE;
	EXPECT_TRUE(APlomSplash::PollPress(m_pInput.get()).m_bFound);
}

TEST_F(APlomSplashTest, AKeyBindsPadZeroOnlyWhenItIsAttached)
{
	TitlePad& rPad = AddPad();
	TitlePad oEarlier;
	for (TBOOL bAttached : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bAttached);
		UseExistingProfile();
		ResetFrontEnd();
		TInputDevice::SetDeviceForPlayer(0, &oEarlier);
		rPad.m_bConnected = bAttached;
		ASSERT_NE(EnterSplash(), nullptr);
		PressKey(TInputDeviceKeyboard::KEY_RETURN);
		EXPECT_EQ(TInputDevice::GetDeviceForPlayer(0), bAttached ? static_cast<TInputDevice*>(&rPad) : &oEarlier);
		EXPECT_NE(MainMenuEntering(), nullptr) << "slot 0 holds a profile: the main menu at once";
	}
}

TEST_F(APlomSplashTest, TheFirstRunSavesTheDefaultProfileAndOpensTheMainMenuOnTheNextFrame)
{
	APlomSplash* pSplash = EnterSplash();
	ASSERT_NE(pSplash, nullptr);
	ASSERT_FALSE(Slot(0).IsUsed());

	PressKey(TInputDeviceKeyboard::KEY_SPACE);
	EXPECT_TRUE(pSplash->IsSaving());
	EXPECT_EQ(m_pSaveLoad->m_iSaves, 0) << "the save runs from the next frame";
	EXPECT_EQ(MainMenuEntering(), nullptr);

	Frames(1);
	ASSERT_EQ(m_pSaveLoad->m_iSaves, 1);
	ASSERT_EQ(m_pSaveLoad->m_vecWritten.size(), size_t(EnSaveData::SAVE_DATA_SIZE));
	// Slot 0 at byte 12: its used byte, then the name from byte 16.
	EXPECT_EQ(m_pSaveLoad->m_vecWritten[12], 1);
	std::u16string strName(EnSaveData::NAME_LENGTH, u'\0');
	std::memcpy(strName.data(), m_pSaveLoad->m_vecWritten.data() + 16, EnSaveData::NAME_LENGTH * sizeof(char16_t));
	EXPECT_EQ(strName.substr(0, strName.find(u'\0')), u"GobbixSave");
	EXPECT_NE(MainMenuEntering(), nullptr);
	EXPECT_EQ(m_pSaveLoad->m_iSaves, 1);
	// In memory the profile goes by the splash scene's id.
	EXPECT_EQ(T2String16::Compare(m_pProfiles->GetCurrentProfileName().GetString(), u"Splash"), 0);
	TXUIElement* pLabel = Root()->GetProfileNameText();
	ASSERT_NE(pLabel, nullptr);
	EXPECT_EQ(T2String16::Compare(static_cast<TXUIText*>(pLabel)->GetText(), u"Splash"), 0);
	EXPECT_EQ(MovieLog().back(), "TRANS_ENTERNAME_MAINMENU+LOOP_MAINMENU");
}

TEST_F(APlomSplashTest, AFailedSaveLeavesSlotZeroAsItWasAndTheNextPressTriesAgain)
{
	APlomSplash* pSplash = EnterSplash();
	ASSERT_NE(pSplash, nullptr);
	// A slot without a profile whose bytes are not those of a fresh record.
	Slot(0).m_oData.m_uiLevelsUnlocked = 0x2A;
	Slot(0).m_oData.m_wszName[3] = u'x';
	const EnSaveData::SaveGameSlot oBefore = Slot(0);
	m_pSaveLoad->m_iOutcome = SaveLoad::RESULT_FAILED;

	PressKey(TInputDeviceKeyboard::KEY_RETURN);
	Frames(3);
	EXPECT_EQ(m_pSaveLoad->m_iSaves, 1);
	EXPECT_FALSE(pSplash->IsSaving());
	EXPECT_EQ(std::memcmp(&Slot(0), &oBefore, sizeof(oBefore)), 0);
	EXPECT_EQ(MainMenuEntering(), nullptr);

	m_pSaveLoad->m_iOutcome = SaveLoad::RESULT_OK;
	PressKey(TInputDeviceKeyboard::KEY_RETURN);
	Frames(1);
	EXPECT_EQ(m_pSaveLoad->m_iSaves, 2);
	EXPECT_TRUE(Slot(0).IsUsed());
	EXPECT_NE(MainMenuEntering(), nullptr);
}

TEST_F(APlomSplashTest, PressesDuringShowTransitionsAndTheAttractMovieAreIgnored)
{
	UseExistingProfile();
	enum SplashBlock
	{
		SplashDuringShow,
		SplashDuringTransition,
		SplashDuringAttract,
	};
	for (SplashBlock eBlock : {SplashDuringShow, SplashDuringTransition, SplashDuringAttract}) {
		SCOPED_TRACE(eBlock);
		ResetFrontEnd();
		TXUIScene* pScene = MakeChildScene("splash.xur");
		ASSERT_NE(pScene, nullptr);
		m_pXUI->PushScene(nullptr, pScene);
		ASSERT_TRUE(SettleTransitions());
		APlomSplash* pSplash = static_cast<APlomSplash*>(pScene);
		if (eBlock != SplashDuringShow) Frames(kSplashShowFrames);
		// Two scenes outside the tree: the transition between them never ends.
		TXUIScene oFrom, oTo;
		if (eBlock == SplashDuringTransition) m_pXUI->PushScene(&oFrom, &oTo);
		if (eBlock == SplashDuringAttract) pSplash->SuspendForIdleLevel();
		const TXUIScene* pTransTo = m_pXUI->GetTransToScene();

		PressKey(TInputDeviceKeyboard::KEY_RETURN);
		Frames(2);
		EXPECT_EQ(m_pXUI->GetTransToScene(), pTransTo) << "no main menu";
		EXPECT_FALSE(pSplash->IsSaving());
		m_pXUI->EndTransTo();
	}
}

TEST_F(APlomSplashTest, TheNunchukWarningOpensOncePerRun)
{
	UseExistingProfile();
	AddRemote();
	APlomSplash* pSplash = EnterSplash();
	ASSERT_NE(pSplash, nullptr);
	Frames(1);
	ASSERT_TRUE(pSplash->IsControllerWarningOpen());
	TXUIScene* pWarning = pSplash->GetControllerWarning();
	ASSERT_NE(pWarning, nullptr);
	EXPECT_TRUE(m_pXUI->IsPopup());
	EXPECT_TRUE(APlomSplash::WasControllerWarningShown());

	// Any answer closes it; no quit question follows.
	pSplash->OnConfirm(TTRUE);
	EXPECT_FALSE(pSplash->IsControllerWarningOpen());
	EXPECT_FALSE(m_pXUI->IsPopup());
	EXPECT_FALSE(m_oApplication.IsDestroyed());

	// A splash entered again later in the run warns no more.
	ResetFrontEnd();
	APlomSplash* pAgain = EnterSplash();
	ASSERT_NE(pAgain, nullptr);
	Frames(5);
	EXPECT_FALSE(pAgain->IsControllerWarningOpen());
	EXPECT_FALSE(m_pXUI->IsPopup());
}

TEST_F(APlomSplashTest, ThePromptPulsesEveryFiveSeconds)
{
	APlomSplash* pSplash = EnterSplash();
	ASSERT_NE(pSplash, nullptr);
	TXUIElement* pPrompt = pSplash->GetPromptElement();
	ASSERT_TRUE(pPrompt != nullptr && pPrompt->IsA(&TGetClass(TXUIGroup)));
	TXUITimelineControl* pTimeline = static_cast<TXUIGroup*>(pPrompt)->GetTimelineControl();
	// Pulses start where the timeline goes from still to playing.
	std::vector<int> vecStarts;
	TBOOL bWasPlaying = pTimeline->IsPlaying();
	const int iFrames = int(20.0f / FRAME);
	for (int i = 0; i < iFrames; ++i) {
		Frames(1);
		if (pTimeline->IsPlaying() && !bWasPlaying) vecStarts.push_back(i);
		bWasPlaying = pTimeline->IsPlaying();
	}
	ASSERT_GE(vecStarts.size(), 3u);
	for (size_t i = 1; i < vecStarts.size(); ++i)
		EXPECT_NEAR((vecStarts[i] - vecStarts[i - 1]) * FRAME, APlomSplash::PROMPT_PULSE_TIME, 2.0f * FRAME) << i;
}

TEST_F(APlomSplashTest, BackAsksToQuitButNotDuringATransitionOrOverTheQuestion)
{
	APlomSplash* pSplash = EnterSplash();
	ASSERT_NE(pSplash, nullptr);

	// During a transition nothing is asked.
	TXUIScene oFrom, oTo;
	m_pXUI->PushScene(&oFrom, &oTo);
	EXPECT_FALSE(pSplash->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(Confirmations(), 0);
	m_pXUI->EndTransTo();

	EXPECT_TRUE(m_pXUI->GetTransToScene() == nullptr);
	pSplash->HandleButtonDown(TXUIScene::BUTTON_BACK, 0);
	ASSERT_EQ(Confirmations(), 1);
	EXPECT_TRUE(m_pXUI->IsPopup());
	ASSERT_TRUE(SettleTransitions());
	// Back again goes to the question, not to the splash.
	m_pXUI->HandleButtonDown(TXUIScene::BUTTON_BACK, 0);
	Frames(2);
	EXPECT_LE(Confirmations(), 1);

	for (TBOOL bYes : {TFALSE, TTRUE}) {
		pSplash->OnConfirm(bYes);
		EXPECT_EQ(m_oApplication.IsDestroyed(), bYes);
	}
}
