/*
 * Answers the split-screen HUD's questions by looking up the game's singletons at the moment of
 * each call, so nothing is cached between frames. Scenes go through Get, which hands out the
 * installed object or a built-in default, and the virtual methods let a replacement answer
 * differently. The hero queries share two helpers that turn a player number into a hero or its
 * Z-jump component, with null for whatever is absent.
 */
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"

#include "engine/Math/TVector4.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TViewport.h"
#include "engine/XUI/TXUIElement.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Sound/ASoundInterface.h"

using namespace Varen;

namespace {

// Not owned: whoever installs an object keeps it alive until it is replaced.
AMultiPlayerHudNeighbours* s_pMultiPlayerHudInstalled = TNULL;

// Checks the range before the lookup, so callers may pass any number, and they must expect null
// for a player without a hero.
APlomEntity* MultiPlayerHudHero(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	return pPlayers->GetPlayerPlom(a_iPlayer);
}

APlomZJumpComponent* MultiPlayerHudZJump(TINT a_iPlayer)
{
	APlomEntity* pHero = MultiPlayerHudHero(a_iPlayer);
	return pHero != TNULL ? pHero->GetZJumpComponent() : TNULL;
}

} // namespace

// The default is built on the first call and lives until the program ends. Fetch the reference
// anew rather than keep it, since Install can change the answer.
AMultiPlayerHudNeighbours& AMultiPlayerHudNeighbours::Get()
{
	static AMultiPlayerHudNeighbours s_oDefault;
	return s_pMultiPlayerHudInstalled != TNULL ? *s_pMultiPlayerHudInstalled : s_oDefault;
}

// Passing the returned pointer back later undoes the installation, which lets installations nest.
// Nothing is deleted here.
AMultiPlayerHudNeighbours* AMultiPlayerHudNeighbours::Install(AMultiPlayerHudNeighbours* a_pNeighbours)
{
	AMultiPlayerHudNeighbours* pPrevious = s_pMultiPlayerHudInstalled;
	s_pMultiPlayerHudInstalled = a_pNeighbours;
	return pPrevious;
}

// With two players and a_iPlayer 0, only player 1's lock is compared. The first match ends the
// search, and a hero's own lock never counts.
TBOOL AMultiPlayerHudNeighbours::IsTargetedByOtherPlayer(TINT a_iPlayer)
{
	APlomEntity* pHero = MultiPlayerHudHero(a_iPlayer);
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pHero == TNULL || pPlayers == TNULL) return TFALSE;
	for (TINT i = 0; i < pPlayers->GetNumPlayers() && i < APlayerManager::MAX_PLAYERS; ++i) {
		if (i == a_iPlayer) continue;
		APlomZJumpComponent* pZJump = MultiPlayerHudZJump(i);
		if (pZJump != TNULL && pZJump->GetLockedEntity() == pHero) return TTRUE;
	}
	return TFALSE;
}

TBOOL AMultiPlayerHudNeighbours::GetHeroScreenPoint(TINT a_iPlayer, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	APlomEntity* pHero = MultiPlayerHudHero(a_iPlayer);
	ARenderer* pRenderer = ARenderer::GetSingleton();
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pHero == TNULL || pRenderer == TNULL || pPlayers == TNULL) return TFALSE;
	ACamera* pCamera = pPlayers->GetCurrentCamera(TUINT8(a_iPlayer));
	AXYZViewportManager* pViewports = pRenderer->GetViewportManager();
	TViewport* pViewport = pCamera != TNULL && pViewports != TNULL ? pViewports->GetViewportForCamera(pCamera) : TNULL;
	if (pViewport == TNULL) return TFALSE;
	// A local copy, because the projection overwrites the point in place.
	TVector4 vPoint = pHero->GetFootPosition();
	pRenderer->ProjectToScreen(vPoint, pViewport);
	// The projected point is relative to the viewport. In a viewport starting at x 640, for
	// example, a projected x of 100 becomes 740. The outputs are written only on success.
	a_rfX = vPoint.x + pViewport->GetX();
	a_rfY = vPoint.y + pViewport->GetY();
	return TTRUE;
}

void AMultiPlayerHudNeighbours::ScreenToCanvas(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->ScreenToGUI(a_rfX, a_rfY);
}

// Nothing is remembered for later: if the hero or its component doesn't exist yet, the gauge is
// dropped and has to be set again. The same holds for SetZJumpOffsetX.
void AMultiPlayerHudNeighbours::SetZJumpGauge(TINT a_iPlayer, TXUIElement* a_pGauge)
{
	if (APlomZJumpComponent* pZJump = MultiPlayerHudZJump(a_iPlayer)) pZJump->SetLockHud(a_pGauge);
}

void AMultiPlayerHudNeighbours::SetZJumpOffsetX(TINT a_iPlayer, TFLOAT a_fOffsetX)
{
	if (APlomZJumpComponent* pZJump = MultiPlayerHudZJump(a_iPlayer)) pZJump->SetHudOffsetX(a_fOffsetX);
}

TBOOL AMultiPlayerHudNeighbours::IsWidescreen()
{
	TRender* pRender = TRender::GetSingleton();
	return pRender == TNULL || pRender->GetAspectMode() == TRender::ASPECT_16X9;
}

void AMultiPlayerHudNeighbours::IgnorePlayerInput()
{
	// The negative time means no limit, so input stays off until StopIgnoringPlayerInput resumes
	// it.
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->SuspendFor(-1.0f);
}

void AMultiPlayerHudNeighbours::StopIgnoringPlayerInput()
{
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Resume();
}

void AMultiPlayerHudNeighbours::ResumeMusic()
{
	AInGameState::ResumeMusic();
}

// This is the part of PlaySound a replacement overrides. The default requester is filled in where
// PlaySound is called, so it names the calling file, not this one.
void AMultiPlayerHudNeighbours::PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent(a_iGroup, a_iSound, 0, TTRUE, a_szRequester);
}
