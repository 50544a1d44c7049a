/*
 * Answers what props ask about the rest of the game, and passes their requests on, through the
 * singletons that hold players, cameras, scenes, sound, music, level status and challenges.
 * Callers go through Get, which hands out the installed object if there is one and a default
 * object otherwise. Singletons are looked up again on each call, so they may come and go between
 * calls; where one is missing, a request is dropped and a question gets a fallback such as 0, -1,
 * null or false. Little state is kept here: the installed pointer and one random generator.
 */
#include "game/Entities/APropNeighbours.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Options/AOptions.h"
#include "platform/sound/SoundKitEvent.h"
// ---- Grass bombs ----
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Entities/APropDoor.h"
// ---- End of the grass bombs ----
// ---- Water and hydrants ----
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/XUI/InGame/APlomHelpFullScreen.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomHelpScene.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"
// ---- End of water and hydrants ----

APropNeighbours* APropNeighbours::ms_pInstalled = TNULL;

APropNeighbours& APropNeighbours::Get()
{
	// Built on the first call, even when another object is installed by then, so a later
	// Install(TNULL) has a default to fall back on.
	static APropNeighbours s_oDefault;
	// The choice is made at each call. A reference kept from before an Install goes on naming the
	// earlier object, so fetch it again rather than store it.
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Swaps the pointer and nothing else: neither the old nor the new object is deleted, so the
// installer keeps ownership and must leave its object alive while installed. Passing the returned
// pointer back in restores the former state, and null returns to the default.
APropNeighbours* APropNeighbours::Install(APropNeighbours* a_pNeighbours)
{
	APropNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}


namespace {

// A hero's player slot, -1 without the manager or for an entity that is no player's hero.
TINT PropPlayerSlot(const ABaseEntity* a_pEntity)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// A missing manager is given the same NO_PLAYER value that stands for an entity outside the
	// player slots, so the one range test below covers both and turns them into -1.
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetPlayerIndex(a_pEntity) : APlayerManager::NO_PLAYER;
	return uiPlayer < APlayerManager::MAX_PLAYERS ? TINT(uiPlayer) : -1;
}

// A slot's hero; null without the manager or for a slot outside 0..3.
APlomEntity* PropPlayerHero(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	return pPlayers->GetPlayerPlom(a_iPlayer);
}

} // namespace

APlomEntity* APropNeighbours::GetPlayerHero(TINT a_iPlayer) { return PropPlayerHero(a_iPlayer); }

TINT APropNeighbours::GetPlayerIndex(ABaseEntity* a_pEntity) { return PropPlayerSlot(a_pEntity); }

TBOOL APropNeighbours::IsHeroRolling()
{
	const APlomEntity* pHero = GetPlayerHero(0);
	return pHero != TNULL && pHero->GetPlomState() == APlomEntity::STATE_ROLL;
}

void APropNeighbours::SetHeroSectorFlag()
{
	// Marks the hero in slot 0. When that slot is empty the request is lost; it is not held for a
	// hero who arrives later.
	if (APlomEntity* pHero = GetPlayerHero(0)) pHero->SetPlomFlags(HEROFLAG_SectorSwitch);
}

TBOOL APropNeighbours::IsPlayerHeld(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL && pPlayers->GetRegionFlag(a_iPlayer);
}

// Follows hero, jump component and current target, and gives null at the first link that is
// missing. Targets that are not entities also give null.
ABaseEntity* APropNeighbours::GetZJumpTarget(APlomEntity* a_pHero)
{
	const APlomZJumpComponent* pZJump = a_pHero != TNULL ? a_pHero->GetZJumpComponent() : TNULL;
	const APlomZJumpComponent::PriorityTarget* pTarget = pZJump != TNULL ? pZJump->GetCurrentTarget() : TNULL;
	// The type must be tested before m_pObject is used: the cast below is unchecked, and another
	// kind of target would be read as an entity.
	if (pTarget == TNULL || pTarget->m_eType != APlomZJumpComponent::PriorityTarget::TARGET_ENTITY) return TNULL;
	return static_cast<ABaseEntity*>(pTarget->m_pObject);
}

TBOOL APropNeighbours::IsHeroExitAnimationRunning(APlomEntity* a_pHero)
{
	const APlomAnimationComponent* pAnimation = a_pHero != TNULL ? a_pHero->GetAnimationComponent() : TNULL;
	// The component reports when the animation is done, so the answer is turned round. With no
	// hero or no component it is false, and a caller waiting for the animation to end does not
	// wait for ever.
	return pAnimation != TNULL && !pAnimation->IsLevelExitAnimDone();
}

TBOOL APropNeighbours::IsHeroCannonEntryRunning(APlomEntity* a_pHero)
{
	const APlomAnimationComponent* pAnimation = a_pHero != TNULL ? a_pHero->GetAnimationComponent() : TNULL;
	// Inverted in the same way as the exit animation: a missing hero or component counts as not
	// running.
	return pAnimation != TNULL && !pAnimation->IsCannonEntryAnimDone();
}

TBOOL APropNeighbours::GetCurrentCameraPosition(Varen::TVector4& a_rvOut)
{
	Varen::TMatrix44 oCamera;
	// On failure the output keeps whatever the caller had in it, so the result must be tested
	// before the position is used.
	if (!GetCurrentCameraTransform(oCamera)) return TFALSE;
	a_rvOut = oCamera.GetTranslation();
	return TTRUE;
}

TBOOL APropNeighbours::IsUIChanging()
{
	return AGameStateServices::Get().GetUIFact(AGameStateServices::UIFACT_TransitionPending);
}

TBOOL APropNeighbours::IsHudIdle()
{
	// Both tests are needed: the HUD can be the active scene while a transition is already
	// pending, and that moment does not count as idle.
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_Hud && !IsUIChanging();
}

TBOOL APropNeighbours::IsLetterBoxHudIdle()
{
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_LetterBoxHud && !IsUIChanging();
}

void APropNeighbours::DisplaySwitchHint()
{
	// The hint belongs to the letterbox HUD; while none is current the call shows nothing and
	// leaves nothing queued.
	if (APlomLetterBoxHud* pLetterBox = APlomLetterBoxHud::GetCurrent()) pLetterBox->DisplaySwitchHint();
}

void APropNeighbours::DisplayGrassBombHint()
{
	if (APlomLetterBoxHud* pLetterBox = APlomLetterBoxHud::GetCurrent()) pLetterBox->DisplayGrassBombHint();
}

TBOOL APropNeighbours::IsInGameRootActive()
{
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_InGame;
}

namespace {

Varen::TXUIScene* CreateFirstScene(const TCHAR* a_szResource)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// Builds the scene at index 0 of the resource without pushing it. Until PushScene takes it,
	// the scene is in the caller's hands, as the delete in CreateHelpScene shows.
	return pXUI != TNULL ? pXUI->CreateSceneByIndex(pXUI->FindResource(a_szResource), 0) : TNULL;
}

} // namespace

void APropNeighbours::PushLetterBox()
{
	// A scene that could not be created arrives in PushScene as null and is ignored there, so no
	// test is needed here.
	PushScene(TNULL, CreateFirstScene("letterbox.xur"));
}

void APropNeighbours::PushChallengeEndHud(TINT a_iNextTarget)
{
	APlomChallengeEndHud* pHud = APlomChallengeEndHud::Create();
	if (pHud == TNULL) return;
	// The value is set before the push, so the HUD already holds its target when it joins the
	// scene stack.
	pHud->SetGateValue(a_iNextTarget);
	PushScene(TNULL, pHud);
}

Varen::TXUIScene* APropNeighbours::CreateHelpScene(const TCHAR* a_szResource, HELPSCENE a_eKind)
{
	// The resource decides which class is built, while a_eKind says which class the caller
	// expects. The checks below compare the two; a kind other than HELPSCENE_FullScreen is held to
	// APlomHelpScene.
	Varen::TXUIScene* pScene = CreateFirstScene(a_szResource);
	if (pScene == TNULL) return TNULL;
	// A scene of another class would be filled as a help: it is refused.
	TBOOL bHelp;
	if (a_eKind == HELPSCENE_FullScreen) {
		bHelp = pScene->IsA(&TGetClass(APlomHelpFullScreen));
		TASSERT_SITE(bHelp, "pScene->IsA( &TGetClass( APlomHelpFullScreen ) )", "TASSERT");
	} else {
		bHelp = pScene->IsA(&TGetClass(APlomHelpScene));
		TASSERT_SITE(bHelp, "pScene->IsA( &TGetClass( APlomHelpScene ) )", "TASSERT");
	}
	// This test does the refusing, not the asserts above, so a mismatch is still handled where
	// asserts do nothing.
	if (bHelp) return pScene;
	// The scene was created in this call and has been neither pushed nor returned, so it has to be
	// destroyed here or it would leak.
	delete pScene;
	return TNULL;
}

namespace {

APlomHelpScene* PropHelpScene(Varen::TXUIScene* a_pScene)
{
	// Callers hold help scenes by their base class. This one check turns both null and a scene of
	// another class into null, which lets the text, speaker and count setters skip them without an
	// unchecked cast.
	return (a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomHelpScene))) ? static_cast<APlomHelpScene*>(a_pScene)
	                                                                         : TNULL;
}

} // namespace

void APropNeighbours::SetHelpText(Varen::TXUIScene* a_pScene, TINT a_iMessageID, const TWCHAR* a_wszText)
{
	if (APlomHelpScene* pScene = PropHelpScene(a_pScene)) pScene->SetText(a_iMessageID, a_wszText);
}

void APropNeighbours::SetHelpSpeaker(Varen::TXUIScene* a_pScene, TINT a_iSpeaker)
{
	if (APlomHelpScene* pScene = PropHelpScene(a_pScene)) pScene->SetSpeaker(a_iSpeaker);
}

void APropNeighbours::ShowHelpCountPage(Varen::TXUIScene* a_pScene, TINT a_iFound, TINT a_iTotal)
{
	if (APlomHelpScene* pScene = PropHelpScene(a_pScene)) pScene->ShowCountPage(a_iFound, a_iTotal);
}

void APropNeighbours::ShowHelpBox(APlomHelpHud* a_pBox, TINT a_iMessageID, TFLOAT a_fTime, TINT a_iSpeaker,
                                  const TWCHAR* a_wszText)
{
	if (a_pBox != TNULL) a_pBox->ShowHelp(a_iMessageID, a_fTime, a_iSpeaker, a_wszText);
}

void APropNeighbours::HideHelpBox(APlomHelpHud* a_pBox)
{
	if (a_pBox != TNULL) a_pBox->Hide();
}

void APropNeighbours::SetFullscreenTopic(Varen::TXUIScene* a_pScene, TINT a_iTopic)
{
	// A help scene of the other kind has no topic to set, so it is passed over silently. The class
	// test is also what makes the static cast valid.
	if (a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomHelpFullScreen)))
		static_cast<APlomHelpFullScreen*>(a_pScene)->SetTopic(a_iTopic);
}

void APropNeighbours::SetSceneHelpTrigger(Varen::TXUIScene* a_pScene, APropTriggerHelp* a_pTrigger)
{
	// Both help classes can hold the trigger but are cast separately, so each is tested in turn.
	// Null and scenes of any other class fall through both branches unchanged.
	if (a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomHelpFullScreen)))
		static_cast<APlomHelpFullScreen*>(a_pScene)->SetHelpProp(a_pTrigger);
	else if (APlomHelpScene* pScene = PropHelpScene(a_pScene))
		pScene->SetHelpProp(a_pTrigger);
}

void APropNeighbours::SetFullscreenTitle(Varen::TXUIScene* a_pScene, const TWCHAR* a_wszTitle)
{
	if (a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomHelpFullScreen)))
		static_cast<APlomHelpFullScreen*>(a_pScene)->SetTitle(a_wszTitle);
}

void APropNeighbours::PushScene(Varen::TXUIScene* a_pFrom, Varen::TXUIScene* a_pScene)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// Accepting a null scene lets callers pass on the result of a failed creation directly.
	// a_pFrom is not tested, since null is an ordinary value for it: PushLetterBox passes it.
	if (pXUI != TNULL && a_pScene != TNULL) pXUI->PushScene(a_pFrom, a_pScene);
}

void APropNeighbours::PopLetterBox()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	// Pops the active scene when its ID is exactly LetterBox. If another scene has become active
	// meanwhile, nothing is popped, which keeps this call from closing somebody else's scene. The
	// ID is tested for null before it is compared.
	if (pActive != TNULL && pActive->GetID() != TNULL && Varen::T2String16::Compare(pActive->GetID(), u"LetterBox") == 0)
		pXUI->PopScene(pActive);
}

TBOOL APropNeighbours::IsHelpAllowedAnywhere()
{
	const AOptions* pOptions = AOptions::GetSingleton();
	// Without an options object hints count as switched off, so help stays hidden rather than
	// appearing against a setting that cannot be read.
	return pOptions != TNULL && pOptions->AreHintsShown();
}

const TWCHAR* APropNeighbours::GetLocaleString(TINT a_iId)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	// Null means there is no locale to ask. Callers have to be ready for it before they use the
	// text.
	return pLocale != TNULL ? pLocale->GetString(a_iId) : TNULL;
}

// ---- Hazards ----

void APropNeighbours::StartEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound)
{
	// The manager's answer is dropped here. A caller that must know whether the sound was accepted
	// uses AddEntitySound, which makes the same request.
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->AddEntitySound(a_pEntity, a_iGroup, a_iSound);
}

void APropNeighbours::StopEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound)
{
	// The sound is named by entity, group and sound number together, so stopping it takes the same
	// three values that started it.
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->RemoveSound(a_pEntity, a_iGroup, a_iSound);
}

TBOOL APropNeighbours::AddEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound)
{
	APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton();
	// False covers two cases alike: there is no sound manager, or the manager turned the sound
	// down.
	return pPositional != TNULL && pPositional->AddEntitySound(a_pEntity, a_iGroup, a_iSound);
}

void APropNeighbours::SetEmitterEnabled(TUINT32 a_uiEmitter, TBOOL a_bEnabled)
{
	APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton();
	// The manager takes a signed number and a disabled flag, hence the cast and the negation. The
	// limit is tested first so the cast cannot go negative: 0x7FFFFFFE passes, while 0x7FFFFFFF
	// and above are ignored, including 0xFFFFFFFF, which is -1 stored unsigned.
	if (pPositional != TNULL && a_uiEmitter < TUINT32(TINT32_MAX)) pPositional->SetSoundEmitterDisabled(TINT(a_uiEmitter), !a_bEnabled);
}

void APropNeighbours::PlayHazardSoundFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
                                         const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}

namespace {

Varen::TRandom& HazardRandom()
{
	// One generator serves both the whole-number and the float draws, so each draw of either kind
	// moves the sequence on for the other. It is built at the first draw and lasts until the
	// program ends.
	static Varen::TRandom s_oRandom;
	return s_oRandom;
}

} // namespace

TINT APropNeighbours::HazardRandomInt(TINT a_iUpper)
{
	// The sign is tested before the cast because -1 would become 4294967295 as an unsigned bound.
	// Zero and negative bounds give 0 without drawing, so a caller picking from a list must check
	// for an empty list itself: index 0 comes back all the same.
	return a_iUpper > 0 ? TINT(HazardRandom().GetInt(TUINT32(a_iUpper))) : 0;
}

TFLOAT APropNeighbours::HazardRandomFloat(TFLOAT a_fMin, TFLOAT a_fMax)
{
	// From 2 to 6, a draw of 0.25 gives 2 + 4 * 0.25 = 3. A draw of 1 gives 6, which is not below
	// the maximum, so 2 is returned instead. Equal bounds give the minimum, though a number is
	// still drawn.
	const TFLOAT fValue = a_fMin + (a_fMax - a_fMin) * HazardRandom().GetFloat();
	// The generator's [0, 1] reaches 1 by rounding; the interval is half open.
	return fValue < a_fMax ? fValue : a_fMin;
}

void APropNeighbours::SetPixelShaderConstant(TINT a_iRegister, const Varen::TVector4& a_rvValue)
{
	// Renderers of tests that draw nothing are not the Direct3D 11 one, or have no device.
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	// The class test has to come before the cast below, which does no checking of its own.
	if (pRender == TNULL || !pRender->IsA(&TGetClass(Varen::TRenderDX11))) return;
	Varen::TRenderDX11* pRenderDX11 = static_cast<Varen::TRenderDX11*>(pRender);
	// Writes one register of four floats; the last argument is the number of registers, not of
	// floats.
	if (pRenderDX11->GetDevice() != TNULL) pRenderDX11->SetPixelShaderConstants(a_iRegister, &a_rvValue, 1);
}
// ---- End of hazards ----
// ---- Grass bombs ----

namespace {

// The fade query and the white fade share this viewport, so both concern the same fade. Changing
// it in one place alone would make the query watch a viewport that FadeToWhite does not touch.
constexpr TINT PROP_NEIGHBOURS_FADE_VIEWPORT = 0;

} // namespace

TBOOL APropNeighbours::IsHeroBodyInSimulation(APlomEntity* a_pHero)
{
	return a_pHero != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(a_pHero->GetBody());
}

TBOOL APropNeighbours::GetCurrentCameraTransform(Varen::TMatrix44& a_rOut)
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	// No manager and no current camera end in the same place. a_rOut is left as it was, and
	// GetCurrentCameraPosition relies on the false result to leave its own output alone too.
	if (pCamera == TNULL) return TFALSE;
	a_rOut = pCamera->GetMatrix().m_mTransform;
	return TTRUE;
}

void APropNeighbours::SetForcedCameraRegion(TINT a_iRegion)
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->GetNedCameraFunction().SetForcedRegion(a_iRegion);
}

TBOOL APropNeighbours::IsViewportFadingIn()
{
	const AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadingIn(PROP_NEIGHBOURS_FADE_VIEWPORT);
}

void APropNeighbours::FadeToWhite(TFLOAT a_fSeconds)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (pController == TNULL) return;
	// The fade is prepared before it is started: white, then alpha 0, then its place below the UI.
	// FadeOut comes last so that it starts from a clear picture and not from the colour or alpha
	// an earlier fade left behind.
	pController->SetFadeColour(0xFFFFFFFF, PROP_NEIGHBOURS_FADE_VIEWPORT);
	pController->SetFadeAlpha(0.0f, PROP_NEIGHBOURS_FADE_VIEWPORT);
	pController->SetFadeBelowUI(TTRUE);
	pController->FadeOut(a_fSeconds, PROP_NEIGHBOURS_FADE_VIEWPORT);
}

void APropNeighbours::OnSectorSwitch()
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->DropProgressToFirstMarker();
}

void APropNeighbours::PlayLevelCompleteMusic()
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PlayLevelComplete();
}

void APropNeighbours::SetEventVelocity(ASoundEvent a_oEvent, TFLOAT a_fVelocity)
{
	FMOD::EventParameter oPrimary;
	// In FMOD's event system index -1 asks for the event's primary parameter. The null event is
	// ruled out before it is converted, and oPrimary is used only after FMOD_OK, since a failed
	// lookup leaves it without a parameter behind it.
	if (!a_oEvent.IsNull() && ASoundInterface::KitEvent(a_oEvent).getParameterByIndex(-1, &oPrimary) == FMOD_OK)
		oPrimary.setVelocity(a_fVelocity);
}

void APropNeighbours::SetMusicSnapshot(const TCHAR* a_szName)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->SetSnapshot(a_szName);
}

void APropNeighbours::EndMusicSnapshot()
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->EndSnapshot();
}

// ---- End of the grass bombs ----

// ---- The game status ----

TFLOAT APropNeighbours::GetLevelTimeLeft()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a game status this is 0, the same value as a clock that has run down. A caller that
	// must tell the two apart needs another test.
	return pStatus != TNULL ? pStatus->GetLevelTimeLeft() : 0.0f;
}

void APropNeighbours::SetLevelTimeLeft(TFLOAT a_fSeconds)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelTimeLeft(a_fSeconds);
}

void APropNeighbours::SetLevelStartGate(APropDoor* a_pDoor)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelStartGate(a_pDoor);
}

APropDoor* APropNeighbours::GetSprintGate()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// The sprint gate is kept as the status's level end gate, the same place SetSprintGate writes.
	// The checked cast gives null when the end gate is an entity other than an APropDoor.
	return pStatus != TNULL ? Varen::TObject::DynamicCast<APropDoor>(pStatus->GetLevelEndGate()) : TNULL;
}

void APropNeighbours::SetSprintGate(APropDoor* a_pDoor)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelEndGate(a_pDoor);
}

TBOOL APropNeighbours::IsSprintLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

TINT APropNeighbours::GetStoryLevelIndex()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// The fallback is -1 and not 0, because 0 could be taken for the index of a level.
	return pStatus != TNULL ? pStatus->GetSPLevel() : -1;
}

TBOOL APropNeighbours::IsLevelPaused()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelData().m_bTimerPaused;
}

void APropNeighbours::SetLevelPaused(TBOOL a_bPaused)
{
	// Writes the flag that IsLevelPaused reads. It is a plain flag and not a count: after two
	// pauses, a single call with false lets the timer run again.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = a_bPaused;
}

void APropNeighbours::OnLevelComplete()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->OnLevelComplete();
}

void APropNeighbours::SetBossLevelComplete(TBOOL a_bComplete)
{
	// What is stored is that the end sequence is pending; passing false withdraws it.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetEndSequencePending(a_bComplete);
}

APropGrassBomb* APropNeighbours::GetBossGrassBomb()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetGrassBomb() : TNULL;
}

void APropNeighbours::SetBossGrassBomb(APropGrassBomb* a_pBomb)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetBossGrassBomb(a_pBomb);
}

TINT APropNeighbours::GetPoints(TINT a_iPlayer)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().GetPoints(a_iPlayer) : 0;
}

// ---- Sectors in the level data ----

TINT APropNeighbours::GetSectorScore(TINT a_iSector)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().GetSectorScore(a_iSector) : 0;
}

TINT APropNeighbours::GetSectorPercentage(TINT a_iSector)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().GetSectorPercentage(a_iSector) : 0;
}

void APropNeighbours::GetPaintCounts(TINT& a_riPainted, TINT& a_riTotal)
{
	// Both outputs are cleared first, so without a game status the caller gets 0 of 0 and not its
	// own old numbers. A total of 0 is therefore possible and must be checked before dividing by
	// it.
	a_riPainted = a_riTotal = 0;
	if (const AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().GetPaintCounts(0, a_riPainted, a_riTotal);
}

TBOOL APropNeighbours::AreAllSectorsOpen()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelData().m_bAllSectorsOpen;
}

void APropNeighbours::AddSectorSwitch()
{
	// Adds one per call with no check for repeats, so a switch that registers twice is counted
	// twice.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_iSectorSwitches++;
}

void APropNeighbours::SetNextSector(TINT a_iTarget, TINT a_iSector)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().SetNextSector(a_iTarget, a_iSector);
}

TINT APropNeighbours::GetNextSectorTarget()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().m_iNextSectorTarget : 0;
}

void APropNeighbours::ShowHudMessage(const TWCHAR* a_szText, TINT a_iType, const Varen::TVector4* a_pvPosition,
                                     TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	// The status takes a position and not a pointer, so null is replaced by the zero vector. A
	// message without a position and one placed at the origin look the same from there on.
	pStatus->ShowHudMessage(a_szText, a_iType, a_pvPosition != TNULL ? *a_pvPosition : Varen::TVector4::VEC_ZERO,
	                        a_iPlayer);
}

void APropNeighbours::EnableCurrentSectorPoints()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	const TINT iSector = pStatus->GetLevelData().m_iCurrentSector;
	// A negative sector number means there is no current sector, and nothing is enabled then. The
	// points of other sectors keep their setting.
	if (iSector >= 0) pStatus->GetPointDataFunction().SetRespawnPointsEnabled(iSector, TTRUE);
}

TBOOL APropNeighbours::GetLevelStartPoint(Varen::TMatrix44& a_rRotation, TFLOAT& a_rfStart, TFLOAT& a_rfEnd)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	const APointDataFunction::Point* pPoint =
	    pStatus != TNULL ? pStatus->GetPointDataFunction().GetFirstPoint(APointDataFunction::POINT_GATE_CAMERA) : TNULL;
	if (pPoint == TNULL) return TFALSE;
	// The outputs are written from here on, after the point is known to exist, so a false result
	// leaves all three untouched. For this kind of point m_fEnabled is read as a number, the start
	// value that pairs with m_fBlendEnd, and not as a switch.
	a_rRotation.SetFromQuaternion(pPoint->GetOrientation());
	a_rfStart = pPoint->m_fEnabled;
	a_rfEnd = pPoint->m_fBlendEnd;
	return TTRUE;
}

// ---- Counted help points in the level data ----

namespace {

// Index into the level counts, shared by the method that adds and the one that reads so they
// cannot drift apart. Index 4 of the same array counts grass bombs.
constexpr TINT PROP_LEVELCOUNT_HelpPoints = 5;

} // namespace

void APropNeighbours::AddHelpPointToTotal()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_auiLevelCounts[PROP_LEVELCOUNT_HelpPoints]++;
}

void APropNeighbours::AddHelpPointFound()
{
	// Finds go to player 0's data, while the total lives in the level counts. The two are separate
	// counters, and adding a find does not compare it with the total.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().GetPlayerData(0).m_iHelpPointsFound++;
}

TINT APropNeighbours::GetHelpPointsTotal()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? TINT(pStatus->GetLevelData().m_auiLevelCounts[PROP_LEVELCOUNT_HelpPoints]) : 0;
}

TINT APropNeighbours::GetHelpPointsFound()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().GetPlayerData(0).m_iHelpPointsFound : 0;
}

// ---- Grass bombs in the level data ----

void APropNeighbours::AddLevelGrassBomb()
{
	// Index 4 is the grass bomb count, next to the help points at index 5. Raising another index
	// here would falsify that other total.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_auiLevelCounts[4]++;
}

void APropNeighbours::OnGrassBombUsed(TINT a_iPlayer)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddGrassBombUsed(a_iPlayer);
}

// ---- Player cameras ----

void APropNeighbours::PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The range is tested on the signed number before it is narrowed to a byte. Afterwards it
	// would be too late: 256 would become 0 and address the first player, and -1 would become 255.
	if (pPlayers != TNULL && a_iPlayer >= 0 && a_iPlayer < APlayerManager::MAX_PLAYERS)
		pPlayers->PlayKeyFrameCamera(TUINT8(a_iPlayer), a_iShot);
}

TBOOL APropNeighbours::IsInCameraSequence(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Tested before narrowing, as in PlayKeyFrameCamera. A bad slot, a missing manager and missing
	// player data all mean no sequence.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TFALSE;
	const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(a_iPlayer));
	return pData != TNULL && pData->IsInCameraSequence();
}

TINT APropNeighbours::GetCameraMode(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// A slot that cannot be asked counts as having the follow camera, so callers need no separate
	// case for it.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return APlayerManager::CAMERAMODE_Follow;
	return pPlayers->GetCameraMode(a_iPlayer);
}

TINT APropNeighbours::GetPendingCameraMode(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return APlayerManager::CAMERAMODE_None;
	const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(a_iPlayer));
	// The fallback here is None and not Follow as in GetCameraMode: no data means no change is
	// waiting. The cast gives both branches of the expression the same type.
	return pData != TNULL ? pData->m_ePendingCameraMode : TINT(APlayerManager::CAMERAMODE_None);
}

void APropNeighbours::QueueSSCamera(TINT a_iShot)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->QueueSSCamera(0, a_iShot);
}

TBOOL APropNeighbours::IsSSCameraQueued(TINT a_iShot)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL && pPlayers->IsSSCameraQueued(0, a_iShot);
}

TBOOL APropNeighbours::IsPlayingCameraShot(TINT a_iShot)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlayerManager::PlomData* pData = pPlayers != TNULL ? pPlayers->GetPlomData(TUINT8(0)) : TNULL;
	// A matching shot number alone is not enough: player 0 must have a key-frame camera and be in
	// a camera sequence. These tests also guard the pointer used on the next line.
	if (pData == TNULL || pData->m_pKeyFrameCamera == TNULL || !pData->IsInCameraSequence()) return TFALSE;
	const ASSCameraFunction::SSCam* pShot = pData->m_pKeyFrameCamera->GetSSCam();
	return pShot != TNULL && pShot->m_iID == a_iShot;
}

TINT APropNeighbours::GetCameraShotPhase()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlayerManager::PlomData* pData = pPlayers != TNULL ? pPlayers->GetPlomData(TUINT8(0)) : TNULL;
	return pData != TNULL ? pData->m_eCameraTransition : TINT(APlayerManager::TRANSITION_Idle);
}

void APropNeighbours::ChangeSSCameraDelay(TINT a_iDelta)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL) return;
	// Turns a signed change into single holds or releases. With 2 this loop holds twice and ends
	// at 0, so the next one does not run; with -2 this one is skipped and the next releases twice.
	// Passing 2 and later -2 thus makes as many releases as holds, and 0 does nothing.
	for (; a_iDelta > 0; a_iDelta--) pPlayers->HoldSSCameras();
	for (; a_iDelta < 0; a_iDelta++) pPlayers->ReleaseSSCameras();
}

void APropNeighbours::SetPlayerInSequence(TINT a_iPlayer, TBOOL a_bInSequence)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return;
	if (APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(a_iPlayer))) pData->m_bInSequence = a_bInSequence;
}

APlomEntity* APropNeighbours::GetCurrentPlayerHero()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a manager the question goes on to GetPlayerHero(0), which in this class needs the
	// same manager and so also gives null.
	return pPlayers != TNULL ? pPlayers->GetCurrentPlayerPlom() : GetPlayerHero(0);
}

// ---- Water and hydrants ----

TBOOL APropNeighbours::IsSphereVisible(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	// Without a renderer or viewport manager the sphere counts as not visible. The test uses x, y
	// and z of the centre and drops w.
	return pViewports != TNULL &&
	       pViewports->IsSphereVisible(Varen::TSphere(Varen::TVector3(a_rvCentre.x, a_rvCentre.y, a_rvCentre.z), a_fRadius));
}

TINT APropNeighbours::GetNumActiveCameras()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetNumActiveCameras() : 0;
}

void APropNeighbours::QuitChallenge(TBOOL a_bForce)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->QuitChallenge(a_bForce);
}

namespace {

AChallenge* CurrentChallengeOfProps()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	// Joins the two empty cases, no manager and no challenge running, into one null, so the
	// methods built on it have a single pointer to test.
	return pChallenges != TNULL ? pChallenges->GetCurrentChallenge() : TNULL;
}

} // namespace

TFLOAT APropNeighbours::GetChallengeTimeLeft()
{
	const AChallenge* pCurrent = CurrentChallengeOfProps();
	return pCurrent != TNULL ? pCurrent->GetTimeLeft() : 0.0f;
}

void APropNeighbours::AddChallengeTime(TINT a_iSeconds)
{
	// With no challenge running the seconds are dropped; they are not saved for the next one.
	if (AChallenge* pCurrent = CurrentChallengeOfProps()) pCurrent->AddTime(TFLOAT(a_iSeconds));
}

TINT APropNeighbours::GetChallengeProgress()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	// Progress is asked of the manager and not of the current challenge, so this method does not
	// depend on one being current.
	return pChallenges != TNULL ? pChallenges->GetProgressDone() : 0;
}

TBOOL APropNeighbours::IsChallengeEnding()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL && pChallenges->IsChallengeEnding();
}

TBOOL APropNeighbours::HasLinkedChallengeRunning()
{
	const AChallenge* pCurrent = CurrentChallengeOfProps();
	return pCurrent != TNULL && pCurrent->GetNumLinkedChallenges() > 0;
}

TBOOL APropNeighbours::IsChallengeBriefingUp()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL && pChallenges->IsBriefingOpen();
}

void APropNeighbours::QueueSwitchBanner()
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->QueueSwitchBanner();
}

namespace {

APlomGoalHud* GetLevelGoalHud()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// The goal HUD is reached through the level data and looked up at each use, so no pointer is
	// kept here that could outlive the level.
	return pStatus != TNULL ? pStatus->GetLevelData().m_pGoalHud : TNULL;
}

} // namespace

void APropNeighbours::ResetSectorHud()
{
	// Resetting means putting the goal HUD into its frozen state; the HUD object itself stays in
	// place.
	if (APlomGoalHud* pGoal = GetLevelGoalHud()) pGoal->SetState(APlomGoalHud::STATE_Frozen);
}

void APropNeighbours::CompleteSectorHud()
{
	// Completion is shown by marking the current gate as the last one. Nothing happens while the
	// level has no goal HUD.
	if (APlomGoalHud* pGoal = GetLevelGoalHud()) pGoal->SetLastGate(TTRUE);
}
