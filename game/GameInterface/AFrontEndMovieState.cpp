/*
 * Runs the boot sequence of a timed legal image and three movies, then hands over to the front-end
 * menus. OnUpdate polls the skip commands, asks IsStageOver whether the current stage has ended,
 * and either starts the next movie or calls GoToFrontEnd. That call empties the state stack down
 * to its base, this state included, before it pushes the splash menu. StartFrontEnd is a separate
 * static entry that picks the first menu by region.
 */
#include "game/GameInterface/AFrontEndMovieState.h"

#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/TRegion.h"
#include "game/Entities/AEntityData.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/ASaveLoadStartAppState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Memory/AMemory.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Render/ARenderer.h"

TDEFINE_CLASS(AFrontEndMovieState, AGameState);

namespace {


// The file name of the publisher's logo movie is this program's own.
const TCHAR* const s_aszStageNames[AFrontEndMovieState::STAGE_NumOf] = {
    "bkg_Legal_Plom_ENG",
    "PublisherLogo",
    "logoMovie",
    "00_TintraCity",
};

void StopPlayingMovie()
{
	if (AMoviePlayer::IsPlaying()) AMoviePlayer::GetSingleton()->StopMovie();
}

} // namespace

AFrontEndMovieState::AFrontEndMovieState()
    : m_fStageTimer(STAGE_TIME), m_eStage(STAGE_Legal), m_bSkipCurrent(TFALSE), m_bSkipAll(TFALSE),
      m_bEntityDataCreated(TFALSE)
{
}

// Stage numbers index the name table: entry 0 is the background image and 1 to 3 are movies, so
// the table must keep the order of STAGE. A number outside 0 to 3 gives null.
const TCHAR* AFrontEndMovieState::GetStageName(TINT a_iStage)
{
	return 0 <= a_iStage && a_iStage < STAGE_NumOf ? s_aszStageNames[a_iStage] : TNULL;
}

void AFrontEndMovieState::StartFrontEnd()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	TASSERT(pController != TNULL);
	if (pController == TNULL) return;
	// Regions 1 and 2 go to the save load, 0 and 3 to the language menu. Another region pushes
	// nothing and leaves the stack as it was.
	switch (Varen::TRegion::GetRegion()) {
	case 1:
	case 2:
		pController->PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) ASaveLoadStartAppState);
		break;
	case 0:
	case 3: {
		AXUIState::SceneAssets oAssets;
		oAssets.m_sResourceName = "language.xur";
		oAssets.m_fMusicVolume = MENU_VOLUME;
		pController->PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) AXUIState(oAssets));
		if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->EnableCursors(TFALSE, TTRUE);
		break;
	}
	default: break;
	}
}

TINT AFrontEndMovieState::GoToFrontEnd()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameStateServices& rServices = AGameStateServices::Get();
	pController->ResetToBase();
	AXUIPackages::StreamFrontEndCarousel();
	// Setting the alpha starts no fade. With none running, the screen stays black until another
	// call changes it.
	pController->SetFadeAlpha(1.0f, FADE_VIEWPORT);
	// Twice, so that the black screen is presented.
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) {
		pRenderer->Update(0.0f);
		pRenderer->Update(0.0f);
	}
	// The scene is made after the reset because it becomes the parent of the splash menu pushed
	// below.
	Varen::TXUIScene* pFrontEnd = rServices.CreateScene("frontend.xur", TNULL);
	rServices.SetFrontEndTrailsVisible(pFrontEnd, TFALSE);

	AXUIState::SceneAssets oAssets;
	oAssets.m_sResourceName = "splash.xur";
	oAssets.m_fMusicVolume = MENU_VOLUME;
	oAssets.m_pParent = pFrontEnd;
	oAssets.m_bDeferred = TTRUE;
	pController->PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) AXUIState(oAssets));
	// Must not be 1: the controller removes whichever state is on top after the update, and that
	// is now the splash menu.
	return 0;
}

void AFrontEndMovieState::OnInsertion()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_FrontEndMovie);
	m_oInput.AddCommandAllDevices(COMMAND_SkipCurrent, TFALSE, -1.0f);
	m_oInput.AddCommandAllDevices(COMMAND_SkipAll, TFALSE, -1.0f);
	m_oBackground.Create(s_aszStageNames[STAGE_Legal]);
	m_oBackground.SetVisible(TTRUE);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->EnableCursor(TFALSE);
	AGameState::OnInsertion();
}

void AFrontEndMovieState::OnActivate()
{
	AGameState::OnActivate();
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) {
		Varen::T2GUIElement* pRoot = pGUI->GetRootElement();
		pRoot->AddChildHead(&m_oBackground);
		m_oBackground.SetDimensions(pRoot->GetWidth(), pRoot->GetHeight());
	}
	// Paired with OnDeactivate, which sets it back to true.
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
}

void AFrontEndMovieState::OnDeactivate()
{
	AGameState::OnDeactivate();
	StopPlayingMovie();
	// The background is a member of this state, so it has to leave the GUI tree before the state
	// is deleted. The controller deactivates the current state first, which ensures that.
	m_oBackground.Unlink();
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TTRUE);
}

void AFrontEndMovieState::OnRemoval()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	AGameState::OnRemoval();
}

TBOOL AFrontEndMovieState::IsStageOver() const
{
	// The legal screen ends by time alone. A movie ends when it stops playing or when its skip
	// flag is set.
	if (m_eStage == STAGE_Legal) return m_fStageTimer <= 0.0f;
	return m_bSkipCurrent || !AMoviePlayer::IsPlaying();
}

TINT AFrontEndMovieState::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_oInput.Update(a_fDeltaTime);
	// The legal screen cannot be skipped.
	if (m_eStage != STAGE_Legal) {
		if (m_oInput.IsCommandFired(COMMAND_SkipCurrent)) m_bSkipCurrent = TTRUE;
		if (m_oInput.IsCommandFired(COMMAND_SkipAll)) m_bSkipAll = TTRUE;
		if (m_bSkipAll) {
			StopPlayingMovie();
			// Deletes this state: nothing of it is touched afterwards.
			return GoToFrontEnd();
		}
	}
	AGameState::OnUpdate(a_fDeltaTime);
	// The controller caps the delta time, so a long loading frame takes no more than that cap off
	// the five seconds.
	if (m_eStage == STAGE_Legal) m_fStageTimer -= a_fDeltaTime;
	// The flag limits this to the first update, and the singleton test keeps a second set of
	// entity data from being made.
	if (!m_bEntityDataCreated) {
		// A file that fails to load is reported by Load and stays empty.
		if (AEntityData::GetSingleton() == TNULL) (new AEntityData)->Load();
		m_bEntityDataCreated = TTRUE;
	}
	if (!IsStageOver()) return 0;
	if (m_eStage != STAGE_CityIntro) {
		// Stages advance by one, so after the legal screen (0) come 1, 2 and 3. Stage 3 has no
		// successor and falls through to the front end.
		StartMovieStage(STAGE(m_eStage + 1));
		return 0;
	}
	StopPlayingMovie();
	m_bSkipCurrent = TFALSE;
	return GoToFrontEnd();
}

void AFrontEndMovieState::StartMovieStage(STAGE a_eStage)
{
	// A skipped movie is still playing at this point and must stop before the next one starts.
	StopPlayingMovie();
	m_fStageTimer = STAGE_TIME;
	m_eStage = a_eStage;
	// Without this reset the next movie would count as over on its first update, and one press
	// would skip them all.
	m_bSkipCurrent = TFALSE;
	m_oBackground.SetVisible(TFALSE);
	// A movie that fails to start reads as not playing: its stage ends on the next update.
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) pPlayer->PlayMovie(s_aszStageNames[a_eStage], 0, 0);
	// A developer key schedule can wait for a clip by its name.
	Varen::TInputDeviceKeyboard::NoteDevMark(s_aszStageNames[a_eStage]);
}
