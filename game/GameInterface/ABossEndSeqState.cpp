/*
 * Runs the closing sequence as a step machine driven by OnUpdate. OnInsertion loads music, sounds,
 * skin and scenes and starts at the letterbox; the steps then go Letterbox, Sounds, Movie,
 * ScoreMenu and WaitForMenu, which is not the numeric order of the enum. WaitForMenu ends only
 * when Finish is called from outside, after which STEP_Finished leaves for the main menu.
 * OnRemoval gives back what OnInsertion set up.
 */
#include "game/GameInterface/ABossEndSeqState.h"

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUI.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/APlomInputMap.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"

TDEFINE_CLASS(ABossEndSeqState, AGameState);

namespace {

constexpr TUINT32 FADE_COLOUR_BLACK = 0xFF000000;

void ResetInputMap()
{
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Reset();
}

} // namespace

// OnInsertion replaces this value with STEP_Letterbox, so the Sounds step does not come first.
ABossEndSeqState::ABossEndSeqState() : m_eStep(STEP_Sounds) {}

void ABossEndSeqState::OnInsertion()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	AGameState::OnInsertion();
	if (APlomInputMap::GetInstance() == TNULL) new APlomInputMap;
	TASSERT(ASoundLoadHelper::IsSingletonCreated());
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->LoadMusicData("M12_Boss", TTRUE, TFALSE);
	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) {
		// Loading is only started here; STEP_Sounds drives it to LOADEDGROUPS.
		pLoader->AddFrontEndGroups();
		pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
	}
	AXUIPackages::LoadSkin("frontendskin.vrb", "frontendskin.xur");
	AXUIPackages::LoadModePackage("endgame.vrb", TFALSE);
	TASSERT_SITE(rServices.GetActiveScene() == TNULL, "TXUI::GetSingleton()->GetActiveScene() == TNULL", "TASSERT");
	Varen::TXUIScene* pLetterbox = rServices.CreateScene("letterboxbossend.xur", TNULL);
	rServices.SetActiveScene(pLetterbox);
	rServices.PlaySceneFrames(pLetterbox, u"169", u"End169");
	m_eStep = STEP_Letterbox;
	AGameStateController::GetSingleton()->SetFadeAlpha(1.0f, FADE_VIEWPORT);
	// The services find the popup again by its id for its per-frame check.
	rServices.CreateDetachedScene("controllerscreen.xur", u"ControllerPopup");
}

void ABossEndSeqState::OnRemoval()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->UnloadMusic();
	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) {
		pLoader->UnloadGroups();
		pLoader->UnloadProjects();
	}
	// Scenes are destroyed before the packages and the second skin are unloaded, so none outlives
	// the data loaded for it.
	rServices.DestroyAllScenes();
	AXUIPackages::UnloadModePackage();
	AXUIPackages::UnloadInGamePackage();
	if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->UnloadSecondSkin();
	// Pairs with the new in OnInsertion; deleting null does nothing.
	delete APlomInputMap::GetInstance();
	AGameStateController::GetSingleton()->FadeIn(END_FADE_IN, FADE_VIEWPORT);
	AGameState::OnRemoval();
	ASoundInterface::UnloadAllSounds();
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->Clear();
}

// Sets up music, canvas and fades for the movie, starts it and enters STEP_Movie. That step is
// entered even without a movie player; if nothing is playing at the next update, the sequence goes
// straight on to the score menu.
void ABossEndSeqState::StartMovie()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		pMusic->OpenMusicStream();
		pMusic->SetSnapshot("vistacam");
	}
	// The canvas stays hidden through the movie; STEP_ScoreMenu shows it again.
	AGameStateServices::Get().SetCanvasVisible(TFALSE);
	pController->SetFadeColour(FADE_COLOUR_BLACK, FADE_VIEWPORT);
	pController->ResetFades();
	pController->SetFadeBelowUI(TFALSE);
	// The active scene is the letterbox, made active without a back scene.
	AGameStateServices::Get().DestroyActiveScenes();
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) pPlayer->PlayMovie("11_Triumph", 0, 0);
	ResetInputMap();
	m_eStep = STEP_Movie;
}

TINT ABossEndSeqState::OnUpdate(TFLOAT a_fDeltaTime)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Update(a_fDeltaTime);

	switch (m_eStep) {
	case STEP_Letterbox:
		if (rServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped)) m_eStep = STEP_Sounds;
		break;
	case STEP_Sounds:
		// The front-end groups, within the loader's bounds: the movie starts either way.
		if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS);
		// Sound loading and the movie start share one update, so this step lasts a single frame.
		StartMovie();
		break;
	case STEP_Movie:
		// A skipped movie ends here; the next update moves on.
		if (!AMoviePlayer::IsPlaying()) {
			if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
				pMusic->StartMusic(TFALSE);
				pMusic->AddProgress(MUSIC_PROGRESS);
			}
			ResetInputMap();
			m_eStep = STEP_ScoreMenu;
		}
		else if (rServices.IsSkipPressed()) {
			AMoviePlayer::GetSingleton()->StopMovie();
		}
		break;
	case STEP_ScoreMenu:
		rServices.SetCanvasVisible(TTRUE);
		rServices.PushScene(rServices.CreateScene("scoremenu.xur", TNULL));
		// Nothing in this switch leaves STEP_WaitForMenu; Finish does.
		m_eStep = STEP_WaitForMenu;
		ResetInputMap();
		break;
	case STEP_WaitForMenu: rServices.Tick(AGameStateServices::SYSTEM_ControllerPopup, a_fDeltaTime); break;
	case STEP_Finished:
		rServices.DestroyAllScenes();
		rServices.SetCanvasVisible(TTRUE);
		rServices.GoTo(AGameStateServices::ROUTE_FrontEndMainMenu);
		// Returning here skips the UI input and the base update, as the scenes are already
		// destroyed and the route is chosen.
		return 0;
	}

	// UI input waits while the viewport fades or a movie plays, so the score menu gets none until
	// both are over.
	if (!AGameStateController::GetSingleton()->IsFading(FADE_VIEWPORT) && !AMoviePlayer::IsPlaying())
		rServices.Tick(AGameStateServices::SYSTEM_UIInput, a_fDeltaTime);
	return AGameState::OnUpdate(a_fDeltaTime);
}
