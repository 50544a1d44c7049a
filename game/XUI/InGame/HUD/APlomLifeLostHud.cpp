/*
 * Runs the life-lost sequence as a chain of scene callbacks. Open creates the scene, fills it
 * through Show and pushes it. When the opening transition completes, OnTransToComplete either
 * reports game over or moves the hero and sets the pending flag. Tick then waits for the world and
 * the UI before Respawn revives the hero, moves the marker and pops the scene. The hero's
 * life-lost state is cleared last, once the closing transition has completed.
 */
#include "game/XUI/InGame/HUD/APlomLifeLostHud.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomLifeLostHud, TXUIScene);

namespace {

constexpr TINT kLifeLostNamedFrameEvent = 9;

// The lives of a player's record; 0 without the player manager or such a
// player.
TINT LifeLostLivesOf(TUINT8 a_uiPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_uiPlayer >= APlayerManager::MAX_PLAYERS) return 0;
	return pPlayers->GetPlomData(a_uiPlayer)->m_iLives;
}

TUINT8 LifeLostPlayerOf(APlomEntity* a_pHero)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return (pPlayers != TNULL && a_pHero != TNULL) ? pPlayers->GetPlayerIndex(a_pHero) : TUINT8(0);
}

// Respawn ends by popping the scene, so it waits while another transition or a button press is
// still being handled.
TBOOL LifeLostUIBusy()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL &&
	       (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending());
}

// Without a terrain there is nothing to stream, which counts as ready; otherwise the sequence
// would wait forever.
TBOOL LifeLostWorldReady()
{
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	return pTerrain == TNULL || (pTerrain->IsCurrentCellReady() && !pTerrain->IsLoading());
}

} // namespace

APlomLifeLostHud* APlomLifeLostHud::Open(APlomEntity* a_pHero)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource("lifelost.xur") : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pResource == TNULL) return TNULL;
	// The step limit is shared by the whole shape cache, so it is saved and put back right after
	// creation, before any of the early returns below.
	const TINT iSplineSteps = TXUIShapeCache::ms_iMaxSplineSteps;
	TXUIShapeCache::ms_iMaxSplineSteps = LOAD_SPLINE_STEPS;
	TXUIScene* pScene = pXUI->CreateSceneByIndex(pResource, 0);
	TXUIShapeCache::ms_iMaxSplineSteps = iSplineSteps;
	if (pScene == TNULL) return TNULL;
	// The resource decides the class of its scene. One of another class is ended, not pushed,
	// because the cast below would be wrong for it.
	if (!pScene->IsA(&TGetClass(APlomLifeLostHud))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomLifeLostHud: scene 0 of \"lifelost.xur\" is a %s", pScene->GetClass()->GetName());
		pScene->RequestEnd();
		return TNULL;
	}
	APlomLifeLostHud* pHud = static_cast<APlomLifeLostHud*>(pScene);
	// The marker and texts are set before the push, so the scene does not open with stale
	// contents.
	pHud->Show(a_pHero);
	pXUI->PushScene(TNULL, pHud);
	return pHud;
}

void APlomLifeLostHud::OnCreated()
{
	TXUIScene::OnCreated();
	m_pMarker = FindChildControlByID(ID_Marker);
	m_pLivesText = FindChildControlByID(ID_LivesText);
	m_pMessage = FindChildControlByID(ID_Message);
}

TBOOL APlomLifeLostHud::GetMarkerPosition(TXUIScene* a_pScene, TXUIElement* a_pElement, APlomEntity* a_pHero,
                                          TFLOAT& a_rfX, TFLOAT& a_rfY, TBOOL a_bCheckHidden)
{
	if (a_pScene == TNULL || a_pElement == TNULL || a_pHero == TNULL) return TFALSE;
	APlomNeighbours& rN = APlomNeighbours::Get();
	TViewport* pViewport = rN.GetViewportForCamera(a_pHero->GetCamera());
	if (pViewport == TNULL) return TFALSE;
	if (a_bCheckHidden) {
		AGameStatus* pStatus = AGameStatus::GetSingleton();
		if (pStatus != TNULL && pStatus->IsHoldActive()) return TFALSE;
	}
	// WorldToGUI converts the point in place. Half the element's size is then taken off: a hero at
	// x 100 and an element 40 wide give 80. The bounds test uses that shifted position, so in a
	// scene 1280 wide a hero at 650 still passes with 630. The outputs are written even when this
	// last test fails.
	TVector4 vPoint = a_pHero->GetPosition();
	rN.WorldToGUI(vPoint, pViewport);
	a_rfX = vPoint.x - a_pElement->GetWidth() * 0.5f;
	a_rfY = vPoint.y - a_pElement->GetHeight() * 0.5f;
	return std::fabs(a_rfX) < a_pScene->GetWidth() * 0.5f && std::fabs(a_rfY) < a_pScene->GetHeight() * 0.5f;
}

void APlomLifeLostHud::PlaceMarker(TBOOL a_bCheckHidden)
{
	if (m_pMarker == TNULL) return;
	TFLOAT fX = 0.0f;
	TFLOAT fY = 0.0f;
	// The failed call may have left an off-scene position in the outputs, so both are set back to
	// zero.
	if (!GetMarkerPosition(this, m_pMarker, m_pPlom, fX, fY, a_bCheckHidden)) {
		fX = 0.0f;
		fY = 0.0f;
	}
	m_pMarker->SetPosition(fX, fY);
}

void APlomLifeLostHud::Show(APlomEntity* a_pHero)
{
	m_pPlom = a_pHero;
	m_bRespawnPending = TFALSE;
	m_bRespawned = TFALSE;
	// The first placement ignores the game status's hold; the one in Respawn respects it.
	PlaceMarker(TFALSE);
	TCHAR szLives[LIVESTEXTLENGTH];
	snprintf(szLives, sizeof(szLives), "x %d", LifeLostLivesOf(LifeLostPlayerOf(a_pHero)));
	TINT i = 0;
	for (; szLives[i] != '\0' && i < LIVESTEXTLENGTH - 1; ++i) m_wszLives[i] = TWCHAR(szLives[i]);
	m_wszLives[i] = 0;
	if (m_pLivesText != TNULL) static_cast<TXUIControl*>(m_pLivesText)->SetText(m_wszLives, -1);
	if (m_pMarker != TNULL) m_pMarker->PlayNamedFrameRangeByName(u"Hide", u"EndHide");
	if (m_pMessage != TNULL) {
		const AGameStatus* pStatus = AGameStatus::GetSingleton();
		// With time left the message is string 409; when the timer has run out, or without a game
		// status, it is string 369.
		const TINT iString =
		    (pStatus != TNULL && pStatus->GetLevelTimeLeft() > 0.0f) ? STRING_TIME_LEFT : STRING_TIME_UP;
		const T2Locale* pLocale = T2Locale::GetSingleton();
		static_cast<TXUIControl*>(m_pMessage)->SetText(pLocale != TNULL ? pLocale->GetString(iString) : TNULL, -1);
	}
	if (TXUIElement* pIndicator = FindChildControlByID(ID_ChallengeIndicator)) {
		const TBOOL bEnding = a_pHero != TNULL && a_pHero->GetEndingChallenge() != TNULL;
		pIndicator->SetOpacity(bEnding ? 1.0f : 0.0f);
	}
}

void APlomLifeLostHud::OnTransToComplete()
{
	// The decision reads player 0's lives, and a missing player manager counts as none. On game
	// over the pending flag stays false, so Tick never starts a respawn.
	if (LifeLostLivesOf(0) <= 0) {
		if (m_pPlom != TNULL && m_pPlom->GetSoundComponent() != TNULL) m_pPlom->GetSoundComponent()->RestoreMusic();
		if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->OnGameOver();
	} else if (m_pPlom != TNULL) {
		// The move comes before the wait, so that Tick checks the terrain with the hero already at
		// its new place.
		m_pPlom->MoveToRespawnPoint(TNULL, TNULL, TNULL);
		m_bRespawnPending = TTRUE;
	}
	TXUIScene::OnTransToComplete();
}

void APlomLifeLostHud::Tick(TFLOAT a_fDeltaTime)
{
	if (m_bRespawnPending && !m_bRespawned && LifeLostWorldReady() && !LifeLostUIBusy()) Respawn();
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomLifeLostHud::Respawn()
{
	// The pending flag stays set, as the scene's state; the step itself runs
	// once.
	m_bRespawned = TTRUE;
	if (m_pPlom != TNULL) m_pPlom->Respawn(TFALSE, TTRUE, TNULL);
	// This must follow the hero's respawn, since the marker is placed from its current position.
	PlaceMarker(TTRUE);
	if (m_pMarker != TNULL) m_pMarker->PlayNamedFrameRangeByName(u"Show", u"EndShow");
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Time is only ever added: 120 seconds left become 300, while 450 stay as they are. The timer
	// HUD is updated at once to show the new value.
	if (pStatus != TNULL && LifeLostLivesOf(0) > 0 && pStatus->GetLevelTimeLeft() < RESPAWN_TIME_LEFT) {
		pStatus->SetLevelTimeLeft(RESPAWN_TIME_LEFT);
		APlomHud* pHud = APlomHud::GetSingleton();
		if (APlomTimerHud* pTimer = pHud != TNULL ? pHud->GetTimerHud() : TNULL) pTimer->UpdateTime();
	}
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
}

TBOOL APlomLifeLostHud::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	if (a_iEvent == kLifeLostNamedFrameEvent && a_wszName != TNULL &&
	    std::u16string_view(a_wszName) == u"RadialWipeComplete" && m_pPlom != TNULL &&
	    m_pPlom->GetEndingChallenge() != TNULL) {
		// Clearing the challenge first means a second wipe event no longer matches and goes to the
		// base class.
		m_pPlom->SetEndingChallenge(TNULL);
		if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->EndChallengeOnLifeLost();
		return TTRUE;
	}
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

void APlomLifeLostHud::OnTransBackFromComplete()
{
	if (m_pPlom != TNULL) m_pPlom->SetLifeLost(TFALSE);
	TXUIScene::OnTransBackFromComplete();
}
