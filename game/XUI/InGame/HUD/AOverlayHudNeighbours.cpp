/*
 * Gives the prompt, overlay and cinematic HUD scenes one replaceable place to read and change game
 * state. A scene gets the current object from Get, fetches a hero by player number with GetHero
 * and passes that pointer back to the hero and Z-jump methods, which test it before dereferencing
 * it. Singletons are looked up on each call, and a missing one yields a fallback value or no
 * action, so scenes need no checks of their own. No state is held here apart from the installed
 * pointer; flags, HUD registrations and vista progress live in the systems being called.
 */
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"

#include "engine/Input/TInputDevice.h"
#include "engine/Render/TViewport.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/APropTriggerHudMessage.h"
#include "game/Entities/APropWindCannon.h"
#include "game/Entities/AZJumpData.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

namespace {

// A plain pointer without ownership; the installed object must outlive its installation.
AOverlayHudNeighbours* s_pOverlayHudInstalled = TNULL;

// The first constant is a mask on the colour component's bits, the second a colour index handed to
// the HUD. Both equal 16, but they play different roles.
constexpr TUINT kOverlayInkBit = 0x10;
constexpr TINT kOverlayInkColour = 16;

APlomZJumpComponent* OverlayZJump(APlomEntity* a_pHero)
{
	return a_pHero != TNULL ? a_pHero->GetZJumpComponent() : TNULL;
}

} // namespace

// Callers should ask again rather than store the reference, because Install may switch objects
// between calls. The default is created on first use, even if another object is installed by then.
AOverlayHudNeighbours& AOverlayHudNeighbours::Get()
{
	static AOverlayHudNeighbours s_oDefault;
	return s_pOverlayHudInstalled != TNULL ? *s_pOverlayHudInstalled : s_oDefault;
}

// Keep the returned pointer and install it again to restore the earlier state; null brings back
// the default.
AOverlayHudNeighbours* AOverlayHudNeighbours::Install(AOverlayHudNeighbours* a_pNeighbours)
{
	AOverlayHudNeighbours* pPrevious = s_pOverlayHudInstalled;
	s_pOverlayHudInstalled = a_pNeighbours;
	return pPrevious;
}

// --- Heroes ---

TINT AOverlayHudNeighbours::GetNumPlayers()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// One player is assumed without a manager, so a loop over the players still visits player 0.
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 1;
}

APlomEntity* AOverlayHudNeighbours::GetHero(TINT a_iPlayer)
{
	// The lookup below is static, so the manager's existence is tested here together with the
	// range of the player number.
	if (APlayerManager::GetSingleton() == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS)
		return TNULL;
	return APlayerManager::FindPlayerPlom(a_iPlayer);
}

// The result is -1 without a hero, while GetHeroFlags gives 0, so that no flag test succeeds.
TINT AOverlayHudNeighbours::GetHeroState(APlomEntity* a_pHero)
{
	return a_pHero != TNULL ? a_pHero->GetPlomState() : -1;
}

TUINT32 AOverlayHudNeighbours::GetHeroFlags(APlomEntity* a_pHero)
{
	return a_pHero != TNULL ? a_pHero->GetPlomFlags() : 0;
}

TVector4 AOverlayHudNeighbours::GetHeroPosition(APlomEntity* a_pHero)
{
	// The fallback is the origin as a point, with w set to 1. It can't be told from a hero
	// standing there, so a caller that cares must test the hero itself.
	return a_pHero != TNULL ? a_pHero->GetPosition() : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

TINT AOverlayHudNeighbours::GetHeroColour(APlomEntity* a_pHero)
{
	if (a_pHero == TNULL || a_pHero->GetColourComponent() == TNULL) return 0;
	const TUINT uiColour = a_pHero->GetColourComponent()->GetColour();
	// Ink overrides whatever colour bits lie beneath it: 0x13 gives 16, while 0x03 gives 3. A
	// missing hero or colour component gives 0, which is also a valid index.
	return (uiColour & kOverlayInkBit) != 0 ? kOverlayInkColour : TINT(uiColour);
}

TINT AOverlayHudNeighbours::GetShakeProgress(APlomEntity* a_pHero)
{
	return a_pHero != TNULL ? a_pHero->GetProgressPercent() : 0;
}

TINT AOverlayHudNeighbours::GetLeechbotsAttached(APlomEntity* a_pHero)
{
	return a_pHero != TNULL ? a_pHero->GetLeechbotsAttached() : 0;
}

TINT AOverlayHudNeighbours::GetGrapplerShakeOffPercent(APlomEntity* a_pHero)
{
	return AEnemyGrappler::GetShakeOffPercent(a_pHero);
}

// Reads the buttons, not the hero's flags, so it tells whether the input is held and not whether
// vision is active. ClearVisionFlag is the call that changes the hero's side.
TBOOL AOverlayHudNeighbours::IsVisionInputHeld(APlomEntity* a_pHero)
{
	return a_pHero != TNULL && (a_pHero->GetButtons() & APlomEntity::BUTTON_PLOMVISION) != 0;
}

void AOverlayHudNeighbours::ClearVisionFlag(APlomEntity* a_pHero)
{
	if (a_pHero != TNULL) a_pHero->ClearPlomVision();
}

void AOverlayHudNeighbours::SuspendHeroPhysics(APlomEntity* a_pHero, TBOOL a_bSuspend)
{
	if (a_pHero != TNULL) a_pHero->SuspendPhysics(a_bSuspend);
}

// Sets a target and a rate on the animation component and returns at once; the fade itself happens
// there. Without that component the request is lost.
void AOverlayHudNeighbours::FadeHeroModel(APlomEntity* a_pHero, TFLOAT a_fTarget, TFLOAT a_fRate)
{
	APlomAnimationComponent* pAnimation = a_pHero != TNULL ? a_pHero->GetAnimationComponent() : TNULL;
	if (pAnimation != TNULL) pAnimation->SetTargetAlpha(a_fTarget, a_fRate);
}

// Uses the hero's own camera to choose the viewport, so in split screen the same world point lands
// differently for each hero.
TBOOL AOverlayHudNeighbours::ProjectToHeroView(APlomEntity* a_pHero, TVector4& a_rvPoint)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	if (a_pHero == TNULL || pRenderer == TNULL || pRenderer->GetViewportManager() == TNULL) return TFALSE;
	ACamera* pCamera = a_pHero->GetCamera();
	TViewport* pViewport = pCamera != TNULL ? pRenderer->GetViewportManager()->GetViewportForCamera(pCamera) : TNULL;
	if (pViewport == TNULL) return TFALSE;
	// Converts in place, so pass a copy if the world position is needed afterwards.
	pRenderer->WorldToGUI(a_rvPoint, pViewport);
	return TTRUE;
}

TBOOL AOverlayHudNeighbours::SetCameraVisionExit(APlomEntity* a_pHero)
{
	ACamera* pCamera = a_pHero != TNULL ? a_pHero->GetCamera() : TNULL;
	// The class test is what makes the static cast below valid, as a hero's camera can be of
	// another kind.
	if (pCamera == TNULL || !pCamera->IsA(&TGetClass(APlomFollowCamera))) return TFALSE;
	static_cast<APlomFollowCamera*>(pCamera)->SetVisionExit(TTRUE);
	return TTRUE;
}

// --- Z-jump component ---

TINT AOverlayHudNeighbours::GetZJumpState(APlomEntity* a_pHero)
{
	APlomZJumpComponent* pZJump = OverlayZJump(a_pHero);
	// A missing component reads as state 0, not as -1 the way a missing hero does in GetHeroState.
	return pZJump != TNULL ? pZJump->GetState() : 0;
}

TBOOL AOverlayHudNeighbours::HasZJumpTarget(APlomEntity* a_pHero)
{
	APlomZJumpComponent* pZJump = OverlayZJump(a_pHero);
	return pZJump != TNULL && pZJump->GetCurrentTarget() != TNULL;
}

// The Z-jump component defines no swing or attack test of its lock; the prompt never offers
// the swing or attack message for a lock.
TBOOL AOverlayHudNeighbours::IsSwingTarget(APlomEntity* /*a_pHero*/)
{
	return TFALSE;
}

TBOOL AOverlayHudNeighbours::CanAttackTarget(APlomEntity* /*a_pHero*/)
{
	return TFALSE;
}

// Can fail even when HasZJumpTarget is true, because the component must also be able to work out a
// point for the target. Use a_rvOut only when the result is true.
TBOOL AOverlayHudNeighbours::GetLockedTargetPosition(APlomEntity* a_pHero, TVector4& a_rvOut)
{
	APlomZJumpComponent* pZJump = OverlayZJump(a_pHero);
	APlomZJumpComponent::PriorityTarget* pTarget = pZJump != TNULL ? pZJump->GetCurrentTarget() : TNULL;
	return pTarget != TNULL && pZJump->GetTargetPoint(*pTarget, a_rvOut);
}

// Searches for a jump point near the hero without looking at the current target, so it can succeed
// with nothing locked. The output is untouched when no point is found.
TBOOL AOverlayHudNeighbours::GetZJumpPointInReach(APlomEntity* a_pHero, TVector4& a_rvOut)
{
	APlomZJumpComponent* pZJump = OverlayZJump(a_pHero);
	const AZJumpData::Point* pPoint = pZJump != TNULL ? pZJump->FindNearbyPoint() : TNULL;
	if (pPoint == TNULL) return TFALSE;
	a_rvOut = AZJumpData::GetNodePosition(pPoint->m_pNode.Get());
	return TTRUE;
}

// --- Props and challenges ---

TBOOL AOverlayHudNeighbours::GetOfferedChallengePosition(TVector4& a_rvOut)
{
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	// The pending challenge is dereferenced below with no test of its own, so CanOfferBriefing
	// must be true only while one is pending.
	if (pChallenges == TNULL || !pChallenges->CanOfferBriefing()) return TFALSE;
	a_rvOut = pChallenges->GetPendingChallenge()->GetPosition();
	return TTRUE;
}

TBOOL AOverlayHudNeighbours::GetWindCannonTarget(APlomEntity* a_pHero, TVector4& a_rvOut)
{
	ABaseEntity* pLauncher = a_pHero != TNULL ? a_pHero->GetLauncher() : TNULL;
	// A launcher need not be a wind cannon, and only a wind cannon has the target read below, so
	// other kinds count as none.
	if (pLauncher == TNULL || !pLauncher->IsA(&TGetClass(APropWindCannon))) return TFALSE;
	a_rvOut = static_cast<APropWindCannon*>(pLauncher)->GetTargetPos();
	return TTRUE;
}

TINT AOverlayHudNeighbours::GetHudMessageInteractionType(APlomEntity* a_pHero)
{
	APropTriggerHudMessage* pTrigger = a_pHero != TNULL ? a_pHero->GetHudMessageTrigger() : TNULL;
	return pTrigger != TNULL ? pTrigger->GetInteractionType() : -1;
}

// The game status registers only the level's start and end gates, and the hero's common record
// holds no interaction radius: the prompt has no door to offer.
TBOOL AOverlayHudNeighbours::GetDoor(TVector4& /*a_rvPosition*/, TINT& /*a_riState*/)
{
	return TFALSE;
}

TFLOAT AOverlayHudNeighbours::GetInteractionRadius()
{
	return 0.0f;
}

void AOverlayHudNeighbours::ClearHelpShown()
{
	APropTriggerHelp::ClearHelpShown();
}

void AOverlayHudNeighbours::SetLetterBoxHelpHud(APlomHelpHud* a_pHelpHud)
{
	APropTriggerHelp::SetLetterBoxHelpBox(a_pHelpHud);
}

// --- Level and game state ---

TBOOL AOverlayHudNeighbours::IsSprintLevel()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

TINT AOverlayHudNeighbours::GetMultiPlayerGameType()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : -1;
}

TBOOL AOverlayHudNeighbours::IsInCameraSequence(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The range test must come before the narrowing cast below, where -1 would turn into 255.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TFALSE;
	return pPlayers->GetPlomData(TUINT8(a_iPlayer))->IsInCameraSequence();
}

// The flag stays in the level data until someone passes false, so a scene that sets it has to
// clear it when its sequence ends.
void AOverlayHudNeighbours::SetLevelSequence(TBOOL a_bInSequence)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bCameraSequence = a_bInSequence;
}

TBOOL AOverlayHudNeighbours::IsLevelOver()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsLevelFinished();
}

void AOverlayHudNeighbours::SetMedalsHud(APlomMedalsHud* a_pHud)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().SetMedalsHud(a_pHud);
}

APlomMedalsHud* AOverlayHudNeighbours::GetMedalsHud()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().m_pMedalsHud : TNULL;
}

TBOOL AOverlayHudNeighbours::IsInGameState()
{
	return AInGameState::GetCurrent() != TNULL;
}

// False means either running or not in the in-game state at all; IsInGameState tells the two
// apart.
TBOOL AOverlayHudNeighbours::IsGamePaused()
{
	AInGameState* pState = AInGameState::GetCurrent();
	return pState != TNULL && pState->IsPaused();
}

void AOverlayHudNeighbours::SetGamePaused(TBOOL a_bPaused)
{
	if (AInGameState* pState = AInGameState::GetCurrent()) pState->SetPaused(a_bPaused);
}

void AOverlayHudNeighbours::BlockGameInput(TFLOAT a_fSeconds)
{
	// Uses the one input map that the split-screen HUD also suspends and resumes, so the two can
	// affect each other's block.
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->SuspendFor(a_fSeconds);
}

TBOOL AOverlayHudNeighbours::IsKeyboardMouse()
{
	return TInputDevice::GetActiveDeviceType() == TInputDevice::Gamepad_KeyboardMouse;
}

// Ids follow load order, so adding or moving parts in the HUD's scene file can change which
// control an id finds.
TXUIElement* AOverlayHudNeighbours::GetMainHudControl(TINT a_iId)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	return pHud != TNULL ? pHud->FindChildControlByID(a_iId) : TNULL;
}

// --- Pointer cursor ---

void AOverlayHudNeighbours::EnableCursors(TBOOL a_bEnable)
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(a_bEnable, TFALSE);
}

void AOverlayHudNeighbours::SetCursorVision(TBOOL a_bOn, TUINT32 a_uiARGB)
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	AGUICursor* pCursor = pGUI != TNULL ? pGUI->GetCursor() : TNULL;
	if (pCursor == TNULL) return;
	pCursor->SetVisionMode(a_bOn);
	// The tint is applied only when vision is switched on; when it is switched off, a_uiARGB is
	// ignored.
	if (a_bOn) pCursor->ApplyColour(a_uiARGB);
}

// --- Vista sequence ---

void AOverlayHudNeighbours::SetVistaHud(TXUIScene* a_pHud)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->SetVistaHud(a_pHud);
}

// The rank doubles as a locale string id, as it does for the button labels in APlomVistasMenu. It
// belongs to player 0 and reflects the last score calculated; nothing is calculated here.
TINT AOverlayHudNeighbours::GetVistaRatingString()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetVistaScore(0).m_iRank : APlayerManager::VISTA_RANK_None;
}

// The time step is dropped because the player manager's update takes none. Each call is one update
// whatever its value, so the number of calls matters.
void AOverlayHudNeighbours::UpdateVista(TFLOAT /*a_fDeltaTime*/)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->UpdateVista();
}

TINT AOverlayHudNeighbours::GetVistaState()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a manager the sequence seems to stay at its start, so a scene waiting for a later
	// state would go on waiting.
	return pPlayers != TNULL ? pPlayers->GetVistaState() : APlayerManager::VISTASTATE_Start;
}

void AOverlayHudNeighbours::EndVista(TINT a_iPlayer)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->EndVista(a_iPlayer);
}
