/*
 * Runs the challenge result or gate display as a small state machine stepped from Tick. OnCreated
 * freezes play and finds the parts; UpdateState then waits for the camera, shows the result,
 * counts the timer down and leaves by popping the scene, by a retry, or by a camera shot followed
 * by the letterbox. The flags m_bShown, m_bKeyFrameShot, m_bRetryChosen and m_bHeroMoved hold the
 * current step. Finish undoes the freeze and reports to the challenge manager. SetChallenge has to
 * come before the result is shown, since a null challenge selects the gate display.
 */
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIText.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/APlomInputMap.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomChallengeEndHud, TXUIScene);

namespace {

constexpr TINT kChallengeEndFadeViewport = 0;
constexpr TUINT32 kChallengeEndFailMusicFlags = 0x1;
constexpr TUINT32 kChallengeEndCompleteMusicFlags = 0x2041;
// The hero flag a gate's camera region sets; cleared when the gate display closes.
constexpr TUINT32 kChallengeEndGateHeroFlag = 0x10000000;
// The letterbox help: its help type and no full-screen topic.
constexpr TINT kChallengeEndLetterBoxHelp = 3;
constexpr TINT kChallengeEndNoTopic = -1;
constexpr TINT kChallengeEndNoString = -1;

APlomEntity* ChallengeEndHero()
{
	return APlayerManager::FindPlayerPlom(0);
}

void ChallengeEndSetTimerPaused(TBOOL a_bPaused)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = a_bPaused;
}

// While this holds, Tick leaves UpdateState out, so the timer stands still and no step is taken
// during a scene transition or a pending press.
TBOOL ChallengeEndUIBusy()
{
	const TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL &&
	       (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending());
}

AGameStateController* ChallengeEndFades()
{
	return AGameStateController::GetSingleton();
}

// The terrain's current cell is ready and nothing loads (without a terrain it counts as loaded).
TBOOL ChallengeEndWorldReady()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	return rServices.GetLevelFact(AGameStateServices::LEVELFACT_CurrentCellReady) &&
	       !rServices.GetLevelFact(AGameStateServices::LEVELFACT_TerrainLoading);
}

// The current follow camera has come to rest; a program without a camera manager counts as
// settled.
TBOOL ChallengeEndCameraSettled()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	if (pCameras == TNULL) return TTRUE;
	const ACamera* pCamera = pCameras->GetCurrentCamera();
	// A missing camera or one of another type counts as unsettled and keeps the result waiting; a
	// follow camera on a flagged target passes without having come to rest.
	return pCamera != TNULL && pCamera->GetType() == ACamera::CT_FOLLOW &&
	       (pCamera->IsSettled() || pCamera->IsFollowingFlaggedTarget());
}

const TWCHAR* ChallengeEndString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

void ChallengeEndShow(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

void ChallengeEndPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void ChallengeEndHeroReacts(TINT a_iAnimState)
{
	APlomEntity* pHero = ChallengeEndHero();
	if (pHero == TNULL) return;
	// A hero the grapplers do not know has none hanging on it.
	if (AEnemyGrappler::FindPlayerIndex(pHero) != AEnemyGrappler::MAX_PLAYERS) AEnemyGrappler::ReleasePlayer(pHero);
	APlomNeighbours::Get().SetAnimState(pHero, a_iAnimState);
}

void ChallengeEndPlayMusic(const TCHAR* a_szName, TUINT32 a_uiFlags)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton())
		pMusic->PlayMusicSFX(a_szName, a_uiFlags, TVector4(0.0f, 0.0f, 0.0f, 1.0f), TNULL);
}

// The element of that load-order id as a text; a missing or other element is reported once
// per site and gives null.
TXUIText* ChallengeEndFindText(TXUIScene* a_pScene, TINT a_iID)
{
	TXUIElement* pElement = a_pScene->FindChildElementByID(a_iID);
	const TBOOL bText = pElement != TNULL && pElement->IsA(&TGetClass(TXUIText));
	TASSERT_SITE(bText, "pElement->IsA( &TGetClass( TXUIText ) )", "TASSERT");
	return bText ? static_cast<TXUIText*>(pElement) : TNULL;
}

} // namespace

APlomChallengeEndHud::APlomChallengeEndHud()
    : m_pChallenge(TNULL), m_bFailed(TFALSE), m_iGateValue(NO_GATE), m_wszGateText{}, m_bShown(TFALSE),
      m_fTimer(-1.0f), m_bKeyFrameShot(TFALSE), m_bRetryChosen(TFALSE), m_bHeroMoved(TFALSE), m_pResult(TNULL),
      m_pGate(TNULL), m_pTitle(TNULL), m_pGateText(TNULL), m_pRetry(TNULL), m_pContinue(TNULL), m_pInfo(TNULL),
      m_pAlternativeA(TNULL), m_pAlternativeB(TNULL)
{
}

// Runs whichever way the scene closed, so the cursor enabled by a failed result and the fade
// during pause enabled by a retry do not outlive it.
APlomChallengeEndHud::~APlomChallengeEndHud()
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursor(TFALSE);
	if (AGameStateController* pFades = ChallengeEndFades()) pFades->SetFadeDuringPause(TFALSE);
}

void APlomChallengeEndHud::SetChallenge(AChallenge* a_pChallenge, TBOOL a_bFailed)
{
	m_pChallenge = a_pChallenge;
	m_bFailed = a_bFailed;
}

APlomChallengeEndHud* APlomChallengeEndHud::Create()
{
	// A program without a user interface shows no result.
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return TNULL;
	TXUIResource* pResource = pXUI->FindResource("challengeend.xur");
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return TNULL;
	// The class comes from the scene file, so it is tested before the downcast. A scene of another
	// class is ended here because the caller only gets null and could not do it.
	if (!pScene->IsA(&TGetClass(APlomChallengeEndHud))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomChallengeEndHud: scene 0 of \"challengeend.xur\" is a %s", pScene->GetClass()->GetName());
		pScene->RequestEnd();
		return TNULL;
	}
	return static_cast<APlomChallengeEndHud*>(pScene);
}

void APlomChallengeEndHud::OnCreated()
{
	TXUIScene::OnCreated();
	ChallengeEndSetTimerPaused(TTRUE);
	// Finish is the counterpart: it calls Resume and Reset on the same map.
	if (APlomInputMap* pMap = APlomInputMap::GetInstance()) pMap->SuspendFor(-1.0f);

	m_pResult = FindChildElementByID(ID_RESULT);
	m_pGate = FindChildElementByID(ID_GATE);
	m_pTitle = ChallengeEndFindText(this, ID_TITLE);
	m_pGateText = ChallengeEndFindText(this, ID_GATE_TEXT);
	m_pRetry = TObject::DynamicCast<TXUIControl>(FindChildControlByID(ID_RETRY));
	m_pContinue = TObject::DynamicCast<TXUIControl>(FindChildControlByID(ID_CONTINUE));
	m_pInfo = FindChildElementByID(ID_INFO);
	m_pAlternativeA = FindChildElementByID(ID_ALTERNATIVE_A);
	m_pAlternativeB = FindChildElementByID(ID_ALTERNATIVE_B);
	// Both displays start hidden, because neither is wanted until the camera has settled and
	// ShowResult picks one.
	ChallengeEndShow(m_pGate, TFALSE);
	ChallengeEndShow(m_pResult, TFALSE);

	if (APlomEntity* pHero = ChallengeEndHero()) {
		pHero->ZeroVelocities();
		pHero->SuspendPhysics(TTRUE);
		pHero->ResetMotion();
	}
	PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
}

void APlomChallengeEndHud::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL) pXUI->UpdateInput(a_fDeltaTime);
	if (!ChallengeEndUIBusy() && !UpdateState(a_fDeltaTime)) return;
	TXUIScene::Tick(a_fDeltaTime);
}

// The order of the cases matters: m_bShown stays set during a retry and during the shot, so those
// two have to be tested before the countdown, or the expired timer would be handled again.
TBOOL APlomChallengeEndHud::UpdateState(TFLOAT a_fDeltaTime)
{
	if (m_bRetryChosen) {
		if (!m_bHeroMoved)
			MoveHeroForRetry();
		else if (ChallengeEndWorldReady())
			RespawnForRetry();
		return TTRUE;
	}
	if (m_bKeyFrameShot) {
		APlayerManager* pPlayers = APlayerManager::GetSingleton();
		if (pPlayers == TNULL || pPlayers->GetPlomData(TUINT8(0))->m_eCameraMode == CAMERAMODE_SHOT_OVER)
			HandOverToLetterBox();
		return TTRUE;
	}
	if (m_bShown) {
		m_fTimer -= a_fDeltaTime;
		return m_fTimer < 0.0f ? OnTimerEnd() : TTRUE;
	}
	if (ChallengeEndCameraSettled()) ShowResult();
	return TTRUE;
}

// Polled each tick until the screen is fully black (no fade running and alpha exactly 1), so the
// hero's jump is not seen. Without a fade controller it goes ahead at once.
void APlomChallengeEndHud::MoveHeroForRetry()
{
	const AGameStateController* pFades = ChallengeEndFades();
	if (pFades != TNULL &&
	    (pFades->IsFading(kChallengeEndFadeViewport) || pFades->GetFadeAlpha(kChallengeEndFadeViewport) != 1.0f))
		return;
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	APlomEntity* pHero = ChallengeEndHero();
	if (pChallenges != TNULL && pHero != TNULL) {
		const AChallengeManager::RetryPoint& rPoint = pChallenges->GetRetryPoint();
		const TINT iPoints = TINT(rPoint.m_uiPoints);
		pHero->MoveToRespawnPoint(&rPoint.m_vPosition, &iPoints, &rPoint.m_iColour);
	}
	// Set even when the manager or the hero is missing; otherwise the retry would stay in this
	// step.
	m_bHeroMoved = TTRUE;
}

// UpdateState calls this in a later tick than the move, once the world reports ready, so the
// screen does not fade in on terrain that is still loading.
void APlomChallengeEndHud::RespawnForRetry()
{
	// Sends any later tick back to MoveHeroForRetry, which returns while the fade in is running,
	// so the hero is not respawned twice. m_bRetryChosen stays set because Finish passes it to
	// EndChallenge.
	m_bHeroMoved = TFALSE;
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	if (APlomEntity* pHero = ChallengeEndHero(); pHero != TNULL && pChallenges != TNULL)
		pHero->Respawn(TTRUE, TTRUE, &pChallenges->GetRetryPoint().m_vPosition);
	if (AGameStateController* pFades = ChallengeEndFades()) pFades->FadeIn(RETRY_FADE_TIME, kChallengeEndFadeViewport);
	PopSelf();
	if (pChallenges != TNULL) pChallenges->RetryChallenge();
}

void APlomChallengeEndHud::HandOverToLetterBox()
{
	// This path ends the scene itself instead of going through PopSelf, so Finish is called
	// directly.
	Finish();
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource("letterbox.xur") : TNULL;
	TXUIScene* pLetterBox = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	if (pLetterBox != TNULL) pLetterBox->SetBackScene(GetBackScene());

	const ChallengeData* pData = m_pChallenge != TNULL ? m_pChallenge->GetData() : TNULL;
	const TINT iLinked = pData != TNULL ? pData->m_uiNumLinkedChallenges : 0;
	// No linked challenge gives -1 and so no string, one gives string 197, and two or more give
	// 198.
	const TINT iString = iLinked == 0   ? kChallengeEndNoString
	                     : iLinked == 1 ? STRING_UNLOCKED_ONE
	                                    : STRING_UNLOCKED_SEVERAL;
	APlomHelpHud* pPrompt = APropTriggerHelp::GetHudHelpBox();
	// A prompt still on screen is hidden and its shown state cleared first, so it does not overlap
	// the letterbox help.
	if (APropTriggerHelp::IsShowing() && pPrompt != TNULL && pPrompt->IsShowing()) {
		pPrompt->PlayHide();
		APropTriggerHelp::ClearHelpShown();
	}
	APropTriggerHelp::ShowHelp(TNULL, kChallengeEndLetterBoxHelp, iString, kChallengeEndNoTopic, TTRUE,
	                           LETTERBOX_HELP_TIME, 0, TNULL, TFALSE);
	m_bKeyFrameShot = TFALSE;
	SetBackScene(TNULL);
	if (pXUI != TNULL) pXUI->SetActiveScene(pLetterBox);
	// Destroyed by the base step's end of this tick, not while the UI still walks the scene.
	RequestEnd();
}

// m_fTimer is not reset, so once it is below 0 this runs again on each tick that reaches the
// countdown. A gate pops at once, a failure stays open for Retry or Continue, and a success pops
// unless its record asks for an outro shot.
TBOOL APlomChallengeEndHud::OnTimerEnd()
{
	if (m_pChallenge == TNULL) {
		PopSelf();
		return TTRUE;
	}
	if (m_bFailed) {
		if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TTRUE, TTRUE);
		return TTRUE;
	}
	const ChallengeData* pData = m_pChallenge->GetData();
	if (pData != TNULL && pData->HasFlag(ChallengeData::DATA_OutroOnlyWhenDone) && pData->m_iOutroShot != -1) {
		if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) {
			pPlayers->PlayKeyFrameCamera(0, pData->m_iOutroShot);
			// The shot counts as started only if the camera sequence is really running. Otherwise
			// the scene pops as usual, since waiting for the end of a shot that never began could
			// hang.
			if (pPlayers->GetPlomData(TUINT8(0))->IsInCameraSequence()) {
				m_bKeyFrameShot = TTRUE;
				// OnTransBackFromComplete restarts the countdowns on the pop path; the shot path
				// does it here.
				ChallengeEndSetTimerPaused(TFALSE);
				return TTRUE;
			}
		}
	}
	PopSelf();
	return TTRUE;
}

void APlomChallengeEndHud::ShowResult()
{
	m_bShown = TTRUE;
	if (m_pChallenge == TNULL)
		ShowGate();
	else
		ShowChallengeResult();
}

void APlomChallengeEndHud::ShowGate()
{
	m_fTimer = GATE_SHOW_TIME;
	ChallengeEndShow(m_pResult, TFALSE);
	ChallengeEndShow(m_pGate, TTRUE);
	ChallengeEndHeroReacts(ANIMSTATE_CHEER);
	ChallengeEndPlay(m_pGate, u"GateOpened", u"EndGateOpened");
	// Cleared first so that NO_GATE shows an empty text.
	m_wszGateText[0] = 0;
	if (m_iGateValue != NO_GATE) {
		TCHAR szValue[GATETEXTLENGTH];
		snprintf(szValue, sizeof(szValue), "%d", m_iGateValue);
		// Widens the digits one by one and stops after copying the terminator: 12 becomes '1',
		// '2', 0.
		for (TINT i = 0; i < GATETEXTLENGTH && (m_wszGateText[i] = TWCHAR(szValue[i])) != 0; ++i) {
		}
	}
	if (m_pGateText != TNULL) m_pGateText->SetText(m_wszGateText);
}

void APlomChallengeEndHud::ShowChallengeResult()
{
	m_fTimer = RESULT_SHOW_TIME;
	ChallengeEndShow(m_pResult, TTRUE);
	ChallengeEndShow(m_pGate, TFALSE);
	TINT iTitle = STRING_COMPLETE;
	if (m_bFailed) {
		ChallengeEndPlayMusic("challenge_fail", kChallengeEndFailMusicFlags);
		ChallengeEndHeroReacts(ANIMSTATE_FAILED);
		ChallengeEndPlay(m_pResult, u"ChallengeFailed", u"EndChallengeFailed");
		iTitle = STRING_FAILED;
	} else {
		if (m_pChallenge->GetType() != AChallenge::Type_Null)
			ChallengeEndPlayMusic("challenge_complete", kChallengeEndCompleteMusicFlags);
		ChallengeEndHeroReacts(ANIMSTATE_CHEER);
		ChallengeEndPlay(m_pResult, u"ChallengeComplete", u"EndChallengeComplete");
	}
	if (m_pTitle != TNULL) m_pTitle->SetText(ChallengeEndString(iTitle));

	// Without FLAG_Retry alternative A appears together with the info element; with it only
	// alternative B does.
	const TBOOL bRetried = (m_pChallenge->GetFlags() & AChallenge::FLAG_Retry) != 0;
	ChallengeEndShow(m_pAlternativeA, !bRetried);
	ChallengeEndShow(m_pAlternativeB, bRetried);
	ChallengeEndShow(m_pInfo, !bRetried);
	// m_pInfo was looked up as a plain element, so its class is tested before the cast.
	if (!bRetried && m_pInfo != TNULL && m_pInfo->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(m_pInfo)->SetText(ChallengeEndString(STRING_INFO), -1);
}

TBOOL APlomChallengeEndHud::OnPress(TXUIControl* a_pControl, TINT /*a_iController*/)
{
	APlomMenu::PlayPressSound(a_pControl);
	// Tested before the comparisons, because m_pRetry and m_pContinue are null when the scene
	// lacks those buttons, and a null control would match them.
	if (a_pControl == TNULL) return TFALSE;
	if (a_pControl == m_pRetry) {
		m_bRetryChosen = TTRUE;
		AGameStateController* pFades = ChallengeEndFades();
		if (pFades != TNULL) pFades->SetFadeDuringPause(TTRUE);
		ChallengeEndPlay(m_pResult, u"Retry", u"EndRetry");
		if (pFades != TNULL) pFades->FadeOut(RETRY_FADE_TIME, kChallengeEndFadeViewport);
		// Disabling the button keeps a second press from restarting the fade while the retry waits
		// for black.
		m_pRetry->SetEnabled(TFALSE);
		return TTRUE;
	}
	if (a_pControl == m_pContinue) {
		PopSelf();
		return TTRUE;
	}
	return TFALSE;
}

TBOOL APlomChallengeEndHud::OnChildSetFocus(TXUIControl* a_pControl)
{
	APlomMenu::PlayFocusSound(a_pControl);
	return TFALSE;
}

void APlomChallengeEndHud::OnTransBackFromComplete()
{
	Finish();
	ChallengeEndSetTimerPaused(TFALSE);
	// The goal display starts to drain only once the gate display has gone, and only when both the
	// HUD and its goal part exist.
	if (m_pChallenge == TNULL) {
		APlomHud* pHud = APlomHud::GetSingleton();
		if (APlomGoalHud* pGoal = pHud != TNULL ? pHud->GetGoalHud() : TNULL) pGoal->StartDrain();
	}
	TXUIScene::OnTransBackFromComplete();
}

// Shared by the pop and the letterbox path, so input and physics are released on either. The
// outcome goes to EndChallenge with the retry choice; a gate has no challenge to end and clears
// its hero flag instead.
void APlomChallengeEndHud::Finish()
{
	if (APlomInputMap* pMap = APlomInputMap::GetInstance()) {
		pMap->Resume();
		pMap->Reset();
	}
	APlomEntity* pHero = ChallengeEndHero();
	if (pHero != TNULL) pHero->SuspendPhysics(TFALSE);
	if (m_pChallenge != TNULL) {
		if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton())
			pChallenges->EndChallenge(m_pChallenge, m_bFailed, m_bRetryChosen);
	} else if (pHero != TNULL) {
		pHero->ClearPlomFlags(kChallengeEndGateHeroFlag);
	}
}

void APlomChallengeEndHud::PopSelf()
{
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
}
