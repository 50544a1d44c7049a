/*
 * Turns a pause press into an open pause menu over the running level. Update feeds the command
 * reader, lets IsPausePressed weigh the press, tests two further blocking facts and passes the
 * fired device to OpenPauseMenu, which picks the scene file and its animation names for the
 * in-game root scene. Init has to register the commands before Update can see one fire. The input
 * manager's pausing device is shared state, written both in Update and at the end of
 * OpenPauseMenu.
 */
#include "game/GameInterface/AInGameStateHelper.h"

#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/XUI/TXUI.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/XUI/InGame/APlomInGame.h"

namespace {

// The pause menu's plain entry animation, unless a challenge runs on.
TBOOL IsNormalPauseAnimation()
{
	// Without a challenge manager the answer is true, so such a level gets the normal animation.
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges == TNULL || pChallenges->IsNormalPauseAnimation();
}

Varen::TInputDeviceKeyboard* PauseKeyboard()
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	return pInputManager != TNULL ? pInputManager->GetKeyboard() : TNULL;
}

} // namespace

void AInGameStateHelper::Init()
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	// The commands are added while this context is on top. Push and pop depend on the same
	// pointer, so they stay balanced.
	if (pInputManager != TNULL) pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	m_oInput.AddCommandAllDevices(COMMAND_Back, TFALSE, -1.0f);
	m_oInput.AddCommandAllDevices(COMMAND_Pause, TFALSE, -1.0f);
	if (pInputManager != TNULL) pInputManager->PopInputContext();
}

TINT AInGameStateHelper::Update(TFLOAT a_fDeltaTime)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	m_oInput.Update(a_fDeltaTime);
	AInputHelper::FiredDevice oFired = m_oInput.GetCommandFiredDevice(COMMAND_Pause);

	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	// A multiplayer level gets a default slot on each update, before the pause test; a menu opened
	// in this same update then writes its own slot over it.
	if (pInputManager != TNULL && rServices.GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer))
		pInputManager->SetPausingDevice(AInputManager2::DeviceSlot());

	if (!IsPausePressed(oFired)) return 0;
	if (rServices.GetLevelFact(AGameStateServices::LEVELFACT_HelpTopicShowing)) return 0;
	if (rServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending)) return 0;
	OpenPauseMenu(oFired);
	return 0;
}

TBOOL AInGameStateHelper::IsPausePressed(const AInputHelper::FiredDevice& a_rFired)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	// Either answer is enough, so a pause command that fired without a device being reported still
	// counts.
	TBOOL bPressed = a_rFired.m_bFired || m_oInput.IsCommandFired(COMMAND_Pause);
	if (!bPressed) {
		// A held Escape whose press was already acted on (it closed a menu) does not pause again.
		Varen::TInputDeviceKeyboard* pKeyboard = PauseKeyboard();
		// This reads the key's state and not its edge: an unclaimed Escape held while something
		// blocks the pause opens the menu once the block lifts.
		bPressed = pKeyboard != TNULL && pKeyboard->IsDown(TINT(KEY_ESCAPE)) && !pKeyboard->IsPressClaimed(TINT(KEY_ESCAPE));
	}
	if (rServices.GetLevelFact(AGameStateServices::LEVELFACT_PauseBlockedByHud)) return TFALSE;
	if (rServices.GetLevelFact(AGameStateServices::LEVELFACT_LevelOver)) return TFALSE;
	return bPressed;
}

void AInGameStateHelper::OpenPauseMenu(const AInputHelper::FiredDevice& a_rFired)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Reset();
	// Claiming the press makes the held-key test in IsPausePressed fail on later updates, so one
	// long Escape opens one menu.
	if (Varen::TInputDeviceKeyboard* pKeyboard = PauseKeyboard()) pKeyboard->ClaimPress(TINT(KEY_ESCAPE));
	const TINT iPlayer = Varen::TInputDevice::GetAssignedPlayer(a_rFired.m_oSlot.m_pDevice);
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// A negative number means the device has no player, and the default controller stays as it
	// was.
	if (pXUI != TNULL && iPlayer >= 0) pXUI->SetDefaultController(iPlayer);

	TBOOL bMultiplayer = rServices.GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer);
	const TCHAR* szScene = bMultiplayer ? "mppausemenu.xur" : "pausemenu.xur";
	// The challenge pair is the fallback. It stays only outside multiplayer, sprint and free
	// paint, when the challenge manager denies the normal animation.
	const TWCHAR* wszFrom = u"TransToChallenge";
	const TWCHAR* wszTo = u"EndTransToChallenge";
	if (bMultiplayer) {
		wszFrom = u"TransTo";
		wszTo = u"EndTransTo";
	} else if (rServices.GetLevelFact(AGameStateServices::LEVELFACT_Sprint) ||
	           rServices.GetLevelFact(AGameStateServices::LEVELFACT_FreePaint)) {
		wszFrom = u"TransToSprint";
		wszTo = u"EndTransToSprint";
	} else if (IsNormalPauseAnimation()) {
		wszFrom = u"TransToNormal";
		wszTo = u"EndTransToNormal";
	}
	if (APlomInGame* pRoot = APlomInGame::Find()) pRoot->OpenPauseMenu(szScene, wszFrom, wszTo);

	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	if (pInputManager != TNULL) pInputManager->SetPausingDevice(a_rFired.m_oSlot);
	// The pause menu itself pauses the game (AInGameState::SetPaused).
}
