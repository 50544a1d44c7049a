/*
 * Connects the hero to the rest of the game: buildings, challenges, HUD, sound, cameras, level
 * status and player records. Callers reach it through Get(), which gives the installed instance or
 * a built-in default. A typical call finds a singleton or one of the hero's components, tests it
 * for null, turns an untyped handle back into its class and forwards the request; when the other
 * side is absent it does nothing or returns a neutral value such as 0, -1, null or identity. Void
 * pointers must come from the matching getter, since a static cast can't check them. The state
 * kept here is the installed pointer and the swing prompt's text buffer.
 */
#include "game/Entities/APlomEntity/APlomNeighbours.h"

#include <algorithm>

#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/Challenges/ACivilianChallenge.h"
#include "game/Challenges/ACombatChallenge.h"
#include "game/Challenges/ALandmarkChallenge.h"
#include "game/Challenges/APaintChallenge.h"
#include "game/Challenges/ARaceChallenge.h"
#include "game/Challenges/AUberChallenge.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AInkJet/AInkJet.h"
// ---- Grass bombs and paint bots ----
#include "game/Entities/ABigPaintBot/ABigPaintBot.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropWaterHydrant.h"
// ---- End of the grass bombs and paint bots ----

#include "engine/Render/TRender.h"
#include "engine/Render/TViewport.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/T2String16.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/AWaypointData.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Render/ARenderer.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/ASooty_Baton_Elite/ASooty_Baton_Elite.h"
#include "game/Entities/AEntityCellPair.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/GameController/APlayerManager.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/Helpers/ASpawnPointPool.h"
#include "game/Collision/ACollisionKinds.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/APropTriggerLevelComplete.h"
#include "game/Entities/APropWindCannon.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Render/AModelInstance2.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APointDataFunction.h"
#include "game/Input/AVibrationManager.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/Render/ARenderer.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomAmmoHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomLifeLostHud.h"
#include "game/XUI/InGame/HUD/APlomVisionHud.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

// Null means the default instance serves. The pointer is not owned: replacing it deletes nothing,
// so an installed object has to stay alive for as long as it is installed.
APlomNeighbours* APlomNeighbours::ms_pInstalled = TNULL;

APlomNeighbours& APlomNeighbours::Get()
{
	// Built on the first call rather than at program start, so a call made from another file's
	// static initialiser still finds a finished object.
	static APlomNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Hands back the pointer that was set before, so a caller can keep it and pass it in again to
// restore the earlier state. A null result means the default was in use, and passing null returns
// to it.
APlomNeighbours* APlomNeighbours::Install(APlomNeighbours* a_pNeighbours)
{
	APlomNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// Without a landmark the result is identity, which reads like a trigger at the world's origin. The
// trigger index is passed on unchecked, so keep it below GetLandmarkTriggerCount.
Varen::TMatrix44 APlomNeighbours::GetLandmarkTriggerMatrix(void* a_pLandmark, TINT a_iTrigger)
{
	if (a_pLandmark == TNULL) return Varen::TMatrix44::IDENTITY;
	return static_cast<ALandmarkInstance*>(a_pLandmark)->GetTriggerMatrix(a_iTrigger);
}

TINT APlomNeighbours::GetLandmarkTriggerColour(void* a_pLandmark, TINT a_iTrigger)
{
	// White is no required colour.
	const TINT iColour =
	    a_pLandmark != TNULL ? static_cast<ALandmarkInstance*>(a_pLandmark)->GetTriggerColour(a_iTrigger) : 0;
	// Colour 3 stays 3, while 0 and anything below become -1. A null landmark was read as 0 above
	// and so also ends as -1, meaning that no colour is asked for.
	return iColour > 0 ? iColour : -1;
}

// A null landmark counts as having no triggers, so a loop over the count does nothing for it.
TINT APlomNeighbours::GetLandmarkTriggerCount(void* a_pLandmark)
{
	return a_pLandmark != TNULL ? static_cast<ALandmarkInstance*>(a_pLandmark)->GetNumTriggers() : 0;
}

TINT APlomNeighbours::GetLandmarkTriggerValue(void* a_pLandmark, TINT a_iTrigger)
{
	return a_pLandmark != TNULL ? static_cast<ALandmarkInstance*>(a_pLandmark)->GetTriggerCounter(a_iTrigger) : 0;
}

void APlomNeighbours::TouchTerrainInstance(void* a_pInstance, APlomEntity* a_pPlom, const Varen::TVector4& a_rvPoint)
{
	// The pointer must have been made from a TerrainTypes::Instance, because a cast from void
	// neither checks nor adjusts it.
	ABuildingManager::OnInstanceHit(static_cast<TerrainTypes::Instance*>(a_pInstance), a_pPlom, a_rvPoint);
}

// A z-jump hit takes the same route as an ordinary touch in TouchTerrainInstance: both end in
// ABuildingManager::OnInstanceHit, so a change there affects both.
void APlomNeighbours::OnZJumpInstanceHit(void* a_pInstance, APlomEntity* a_pPlom, const Varen::TVector4& a_rvHit)
{
	ABuildingManager::OnInstanceHit(static_cast<TerrainTypes::Instance*>(a_pInstance), a_pPlom, a_rvHit);
}

TBOOL APlomNeighbours::IsUnpaintableLandmark(void* a_pInstance)
{
	const ALandmarkInstance* pLandmark = ALandmarkInstance::Of(static_cast<const TerrainTypes::Instance*>(a_pInstance));
	// True for a landmark that is neither ready to paint nor already completed. An instance that
	// gives no landmark is answered with false, so ordinary buildings are not refused here.
	return pLandmark != TNULL && !pLandmark->IsReadyToPaint() && !(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
}

void APlomNeighbours::SetLandmarkFlag(TBOOL a_bSet)
{
	// A request made while there is no building manager is dropped, not remembered for later.
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->SetLandmarkCameraRequested(a_bSet);
}

void APlomNeighbours::SplatLandmark(void* a_pLandmark, TINT a_iTrigger, APlomEntity* a_pPlom)
{
	if (a_pLandmark != TNULL) static_cast<ALandmarkInstance*>(a_pLandmark)->OnTriggerPainted(a_iTrigger, a_pPlom);
}

TBOOL APlomNeighbours::LandmarkHasUnpaintedTriggers(void* a_pLandmark)
{
	return a_pLandmark != TNULL && static_cast<ALandmarkInstance*>(a_pLandmark)->GetNumActiveTriggers() > 0;
}

// Gives 0, the smallest size, when no level information or no level record is there.
TINT APlomNeighbours::GetLevelStartSize()
{
	const ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	const ALevelInformation::LevelProperties* pRecord = pLevel != TNULL ? pLevel->GetLevel() : TNULL;
	if (pRecord == TNULL) return 0;
	// A size outside the hero's sizes would index past its property records.
	const TINT iSize = pRecord->m_startPaint;
	// Both ends are inclusive: -2 becomes 0, PLOM_SIZE_MAX stays as it is and PLOM_SIZE_MAX + 1
	// becomes PLOM_SIZE_MAX.
	return iSize < 0 ? 0 : (iSize > APlomEntity::PLOM_SIZE_MAX ? APlomEntity::PLOM_SIZE_MAX : iSize);
}

// Null when no locale exists, so callers have to test the text before formatting with it, as
// SpendLevelPaint does.
const TWCHAR* APlomNeighbours::GetLocaleString(TINT a_iId)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iId) : TNULL;
}

TBOOL APlomNeighbours::IsInLoadedWorld(const Varen::TVector4& a_rvPosition)
{
	const ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	// Without a terrain every position counts as loaded; a caller waiting for this would otherwise
	// wait for streaming that can't happen.
	return pTerrain == TNULL || pTerrain->IsPosReady(&a_rvPosition, TFALSE);
}

TUINT32 APlomNeighbours::GetTerrainCellFlags(APlomEntity* a_pHero)
{
	// The flags come from the cell the hero has recorded for itself, not from a search by
	// position. A hero in no cell gives 0, which looks the same as a cell with no flag set.
	const TerrainTypes::Cell* pCell = a_pHero != TNULL ? a_pHero->GetCellPair().m_pCell : TNULL;
	return pCell != TNULL ? pCell->m_uiFlags : 0;
}

namespace {

// An instance of the effect scaled and placed at a point; null without one. The hero asks for
// it: an empty pool is reported in its name.
Varen::TParticleEffectHandle PlayAt(Varen::TParticleEffect* a_pEffect, const Varen::TVector4& a_rvPosition,
                                    TFLOAT a_fScale)
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	if (pParticles == TNULL) return TNULL;
	Varen::TParticleEffectHandle hInstance =
	    pParticles->GetEffectManager()->CreateInstance(a_pEffect, TGetClass(APlomEntity).GetName());
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	// Scaled while the translation is still zero, so the position set next is not scaled with it.
	// With a scale of 2 the effect doubles in size but stays at the given point.
	oMatrix.Scale(a_fScale, a_fScale, a_fScale);
	// The w of the caller's vector is ignored and set to 1, so a direction-like vector with w 0
	// still places the effect properly.
	oMatrix.SetTranslation(Varen::TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	hInstance->SetMatrix(oMatrix);
	return hInstance;
}

} // namespace

// The name is looked up among the hero class's loaded effects, not loaded here. The hero argument
// plays no part in the result.
Varen::TParticleEffectHandle APlomNeighbours::StartEffect(APlomEntity*, const TCHAR* a_szName,
                                                          const Varen::TVector4& a_rvPosition, TFLOAT a_fScale)
{
	return PlayAt(APlomEntity::GetLoadedEffect(a_szName), a_rvPosition, a_fScale);
}

// The handle is dropped, so the caller can't move or stop this effect afterwards. Use StartEffect
// when that is needed.
void APlomNeighbours::StartAttackEffect(Varen::TParticleEffect* a_pEffect, const Varen::TVector4& a_rvPosition)
{
	PlayAt(a_pEffect, a_rvPosition, 1.0f);
}

// The name serves only as a check; what plays is the copy chosen by the colour. Any name whose
// loaded effect is not the ink entry plays nothing, not even its untinted form.
void APlomNeighbours::StartTintedEffect(APlomEntity*, const TCHAR* a_szName, TINT a_iColour,
                                        const Varen::TVector4& a_rvPosition)
{
	// Only the ink cloud has tinted copies; their ink entry is the loaded effect itself.
	if (APlomEntity::GetLoadedEffect(a_szName) != APlomEntity::GetTintedEffect(APlomColourComponent::COLOUR_BLACK, TFALSE))
		return;
	PlayAt(APlomEntity::GetTintedEffect(a_iColour, TFALSE), a_rvPosition, 1.0f);
}

TUINT32 APlomNeighbours::GetLandmarkFlags(void* a_pLandmark)
{
	return a_pLandmark != TNULL ? static_cast<ALandmarkInstance*>(a_pLandmark)->GetFlags() : 0;
}

// Neither the trigger nor the flag has an influence: the call is made on the landmark as a whole.
void APlomNeighbours::EndLandmarkPainting(void* a_pLandmark, TINT, TBOOL)
{
	if (a_pLandmark != TNULL) static_cast<ALandmarkInstance*>(a_pLandmark)->SuspendTriggerCollision();
}

TBOOL APlomNeighbours::GetLandmarkExitPath(void* a_pLandmark, TINT a_iTrigger, Varen::TVector4& a_rvStart,
                                          Varen::TVector4& a_rvTarget)
{
	// Both output vectors are left untouched on this path, so read them only after a true result.
	if (a_pLandmark == TNULL) return TFALSE;
	return static_cast<ALandmarkInstance*>(a_pLandmark)->GetTriggerPath(a_iTrigger, a_rvStart, a_rvTarget);
}

void APlomNeighbours::SetAnimState(APlomEntity* a_pPlom, TINT a_iState)
{
	APlomAnimationComponent* pAnimation = a_pPlom != TNULL ? a_pPlom->GetAnimationComponent() : TNULL;
	if (pAnimation != TNULL) pAnimation->SetState(a_iState);
}

// A hero without an animation component reports STATE_BALL, so this value alone doesn't prove that
// a component exists.
TINT APlomNeighbours::GetAnimState(APlomEntity* a_pPlom)
{
	APlomAnimationComponent* pAnimation = a_pPlom != TNULL ? a_pPlom->GetAnimationComponent() : TNULL;
	return pAnimation != TNULL ? pAnimation->GetState() : TINT(APlomAnimationComponent::STATE_BALL);
}

TBOOL APlomNeighbours::IsAnimLevelExit(APlomEntity* a_pPlom)
{
	// The component is tested first to keep the STATE_BALL fallback of GetAnimState out of the
	// comparison. IsAnimPain follows the same rule.
	return a_pPlom != TNULL && a_pPlom->GetAnimationComponent() != TNULL &&
	       GetAnimState(a_pPlom) == APlomAnimationComponent::STATE_LEVEL_EXIT;
}

void APlomNeighbours::RequestPainAnim(APlomEntity* a_pPlom)
{
	APlomAnimationComponent* pAnimation = a_pPlom != TNULL ? a_pPlom->GetAnimationComponent() : TNULL;
	if (pAnimation != TNULL) pAnimation->SetState(APlomAnimationComponent::STATE_PAIN);
}

TBOOL APlomNeighbours::IsAnimPain(APlomEntity* a_pPlom)
{
	return a_pPlom != TNULL && a_pPlom->GetAnimationComponent() != TNULL &&
	       GetAnimState(a_pPlom) == APlomAnimationComponent::STATE_PAIN;
}

void APlomNeighbours::OnAnimHeroStateEvent(APlomEntity* a_pPlom)
{
	APlomAnimationComponent* pAnimation = a_pPlom != TNULL ? a_pPlom->GetAnimationComponent() : TNULL;
	if (pAnimation != TNULL) pAnimation->OnHeroStateEvent();
}

// Gives the animation index of the general ball slot, or -1 when that slot has no animation; test
// for -1 before using it as an index.
TINT APlomNeighbours::GetBallSequence()
{
	const PlomAnimation* pBall = APlomAnimationComponent::GetGeneralAnim(APlomAnimationComponent::GENERAL_SLOT_BALL);
	return pBall != TNULL ? pBall->m_iAnim : -1;
}

// The ribbon trail.
namespace {

// The one null check behind the ribbon calls below: no hero or no component gives null, and each
// setter then does nothing.
APlomRibbonTrailComponent* RibbonOf(APlomEntity* a_pPlom)
{
	return a_pPlom != TNULL ? a_pPlom->GetRibbonTrailComponent() : TNULL;
}

} // namespace

void APlomNeighbours::UpdateRibbonTrail(APlomEntity* a_pPlom, TFLOAT a_fDeltaTime)
{
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom)) pRibbon->Update(a_fDeltaTime);
}

// Resets the path at the new position and then the trail. Both are needed, since the path and the
// trail are reset by separate calls.
void APlomNeighbours::RestartRibbonTrail(APlomEntity* a_pPlom, const Varen::TVector4& a_rvPosition)
{
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom)) {
		pRibbon->ResetPath(a_rvPosition);
		pRibbon->ResetTrail();
	}
}

void APlomNeighbours::SetRibbonTrailVisible(APlomEntity* a_pPlom, TBOOL a_bVisible)
{
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom)) pRibbon->SetVisible(a_bVisible);
}

void APlomNeighbours::RenderRibbonTrail(APlomEntity* a_pPlom)
{
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom)) pRibbon->Render();
}

void APlomNeighbours::OnRibbonTrailImpact(APlomEntity* a_pPlom, const Varen::TVector4& a_rvNormal)
{
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom)) pRibbon->StartBurst(a_rvNormal);
}

void APlomNeighbours::SetRibbonNavRing(APlomEntity* a_pPlom, TBOOL a_bDriven, TFLOAT a_fFade, TFLOAT a_fWidth)
{
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom)) pRibbon->SetRing(a_bDriven, a_fFade, a_fWidth);
}

// The limit keeps the cast to a signed 16-bit value from turning negative: 40000 would become
// -25536, but is passed on as 32767.
void APlomNeighbours::SetRibbonStrength(APlomEntity* a_pPlom, TUINT16 a_uiStrength)
{
	// Counts above the strip's 128 pairs are clamped by the component.
	if (APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom))
		pRibbon->SetRequestedPairs(TINT16(a_uiStrength > 0x7FFF ? 0x7FFF : a_uiStrength));
}

// Reads the requested count of pairs, not the number drawn. Without a ribbon it gives 0.
TINT16 APlomNeighbours::GetRibbonStrength(APlomEntity* a_pPlom)
{
	APlomRibbonTrailComponent* pRibbon = RibbonOf(a_pPlom);
	return pRibbon != TNULL ? pRibbon->GetRequestedPairs() : TINT16(0);
}

namespace {

// Plays the part of RibbonOf for sound: the calls below are silent for a null hero or a hero
// without a sound component.
APlomSoundComponent* SoundOf(APlomEntity* a_pPlom)
{
	return a_pPlom != TNULL ? a_pPlom->GetSoundComponent() : TNULL;
}

} // namespace

void APlomNeighbours::UpdateSound(APlomEntity* a_pPlom, TFLOAT a_fDeltaTime)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->OnUpdate(a_fDeltaTime);
}

void APlomNeighbours::PlaySplash(APlomEntity* a_pPlom)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->PlayImpactSound();
}

// Paired with StopSwingSound through ShakerLoopOn and ShakerLoopOff. HEROSOUND_ShakerLoop is a
// separate pair: it uses StartShakerLoop, and HAZARDSOUND_ShakerLoopStop ends it.
void APlomNeighbours::StartSwingSound(APlomEntity* a_pPlom)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->ShakerLoopOn();
}

void APlomNeighbours::StopSwingSound(APlomEntity* a_pPlom)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->ShakerLoopOff();
}

void APlomNeighbours::StartSpraySound(APlomEntity* a_pPlom)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->PlaySprayStartSound();
}

// The new state is not passed on. The component learns only that the state changed, so the
// argument has no effect on the sound.
void APlomNeighbours::SetSoundState(APlomEntity* a_pPlom, TINT)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->OnPlomStateChanged();
}

void APlomNeighbours::SetSoundColour(APlomEntity* a_pPlom, TINT a_iColour)
{
	// The component takes an unsigned colour, so a negative value such as -1 would arrive as a
	// very large number.
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->OnColourChanged(TUINT(a_iColour));
}

// Reaches only the ammo display, and converts the colour index into a displayable colour first.
// Sound has its own call, SetSoundColour, which takes the plain index.
void APlomNeighbours::OnColourChanged(APlomEntity* a_pHero, TUINT a_uiColour)
{
	if (APlomAmmoHud* pAmmo = a_pHero != TNULL ? a_pHero->GetAmmoHud() : TNULL)
		pAmmo->SetColour(APlomColourComponent::GetLookupColour(a_uiColour));
}

namespace {

APlomLifeHud* LifeHudOf(APlomEntity* a_pPlom)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_pPlom == TNULL) return TNULL;
	const TUINT8 uiPlayer = pPlayers->GetPlayerIndex(a_pPlom);
	// A hero who belongs to no player has an index outside the range; the test keeps that value
	// from being used to look up a record.
	return uiPlayer < APlayerManager::MAX_PLAYERS ? pPlayers->GetPlomData(uiPlayer)->m_pLifeHud : TNULL;
}

} // namespace

// False covers both a life that is not pending and a hero who has no life display.
TBOOL APlomNeighbours::IsLifePending(APlomEntity* a_pPlom)
{
	APlomLifeHud* pHud = LifeHudOf(a_pPlom);
	return pHud != TNULL && pHud->IsLifePending();
}

void APlomNeighbours::SetLifePending(APlomEntity* a_pPlom, TBOOL a_bPending)
{
	if (APlomLifeHud* pHud = LifeHudOf(a_pPlom)) pHud->SetLifePending(a_bPending);
}

TBOOL APlomNeighbours::IsInGameSceneIdle()
{
	const Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// A scene change in either direction or a press still waiting makes the interface busy, even
	// while the HUD is already the active scene.
	if (pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	    pXUI->IsPressPending())
		return TFALSE;
	// The null test is needed: with no HUD and no active scene both sides would be null and
	// compare as equal.
	return APlomHud::GetSingleton() != TNULL && pXUI->GetActiveScene() == APlomHud::GetSingleton();
}

TBOOL APlomNeighbours::IsRespawnReady(APlomEntity*)
{
	const ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	// The current cell must be ready and no loading may be going on. A level without terrain skips
	// this test.
	if (pTerrain != TNULL && (!pTerrain->IsCurrentCellReady() || pTerrain->IsLoading())) return TFALSE;
	const Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// A missing user interface counts as ready, so that it can't hold back a respawn.
	// IsInGameSceneIdle decides the other way and answers false without one.
	return pXUI == TNULL || (pXUI->GetTransToScene() == TNULL && pXUI->GetTransBackFromScene() == TNULL);
}

void APlomNeighbours::ShowLifeLostScreen(APlomEntity* a_pHero)
{
	APlomLifeLostHud::Open(a_pHero);
}

void APlomNeighbours::PlayHeroSound(APlomEntity* a_pPlom, HEROSOUND a_eSound)
{
	APlomSoundComponent* pSound = SoundOf(a_pPlom);
	// Leaves before the switch, so for a hero without a sound component even the static rainbow
	// stop below is not called.
	if (pSound == TNULL) return;
	switch (a_eSound) {
	case HEROSOUND_OutOfPaint: pSound->PlayPaintEmptySound(); break;
	case HEROSOUND_HotPlateStart: pSound->StartHotplateSounds(); break;
	case HEROSOUND_HotPlateStop: pSound->StopHotplateSounds(); break;
	case HEROSOUND_ShakerLoop: pSound->StartShakerLoop(); break;
	case HEROSOUND_Rainbow: pSound->StartRainbowSounds(); break;
	// A static call: it is not made on this hero's component, unlike the start of the same sounds.
	case HEROSOUND_RainbowStop: APlomSoundComponent::StopRainbowSounds(); break;
	case HEROSOUND_Death: pSound->PlayDeathSound(); break;
	case HEROSOUND_LandmarkTouch: pSound->PlayBlockedContactSound(); break;
	// Accepted but silent here, so callers may report these two events without a test of their
	// own.
	case HEROSOUND_ShieldHit:
	case HEROSOUND_FirstHit: break;
	}
}

// Clears the projectiles of the whole level, whoever fired them, before the challenges hear of the
// death. The two steps are independent: a missing manager skips only its own step.
void APlomNeighbours::OnHeroDied(APlomEntity* a_pHero)
{
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton()) pProjectiles->DestroyAllProjectiles();
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnHeroDied(a_pHero);
}

void APlomNeighbours::PlaySoundEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
                                          const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}

// Start and stop values come in pairs for the spike loops and the electrocution. The caller has to
// send the stop, as nothing here ends a loop by itself.
void APlomNeighbours::PlayHazardSound(APlomEntity* a_pPlom, HAZARDSOUND a_eSound)
{
	APlomSoundComponent* pSound = SoundOf(a_pPlom);
	if (pSound == TNULL) return;
	switch (a_eSound) {
	case HAZARDSOUND_SpikeLoopsStart: pSound->StartSpikeSounds(); break;
	case HAZARDSOUND_SpikeLoopsStop: pSound->StopSpikeSounds(); break;
	case HAZARDSOUND_SpikeHurt: pSound->PlaySpikeHitSound(); break;
	case HAZARDSOUND_SpikeTouch: pSound->PlaySpikeBounceSound(); break;
	case HAZARDSOUND_ElectrocutionStart: pSound->StartElectrocutionSounds(); break;
	case HAZARDSOUND_ElectrocutionStop: pSound->StopElectrocutionSounds(); break;
	case HAZARDSOUND_ShakerLoopStop: pSound->StopShakerLoop(); break;
	}
}

void APlomNeighbours::PlayJumpSound(APlomEntity* a_pPlom)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->PlayJumpSound();
}

void APlomNeighbours::PlaySizeSound(APlomEntity* a_pPlom, TBOOL a_bUp)
{
	APlomSoundComponent* pSound = SoundOf(a_pPlom);
	if (pSound == TNULL) return;
	if (a_bUp) pSound->PlaySizeUpSound();
	else pSound->PlaySizeDownSound();
}

void APlomNeighbours::UpdateBounceSound(APlomEntity* a_pPlom)
{
	if (APlomSoundComponent* pSound = SoundOf(a_pPlom)) pSound->UpdateBounceSound();
}

// Makes the hero a target of the enemies until UnregisterHero. Without an enemy manager the call
// is lost, so it has to come after the manager is created.
void APlomNeighbours::RegisterHero(APlomEntity* a_pHero)
{
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->AddTarget(a_pHero);
}

void APlomNeighbours::UnregisterHero(APlomEntity* a_pHero)
{
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->RemoveTarget(a_pHero);
}

// Lock-on HUD and arrows: the renderer's projections.
Varen::TViewport* APlomNeighbours::GetViewportForCamera(ACamera* a_pCamera)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	// Any missing link gives null: the camera, the renderer or its viewport manager.
	// GetViewportOrigin accepts that null and answers with 0, 0.
	if (a_pCamera == TNULL || pRenderer == TNULL || pRenderer->GetViewportManager() == TNULL) return TNULL;
	return pRenderer->GetViewportManager()->GetViewportForCamera(a_pCamera);
}

// Both outputs are written on each path, so the caller need not set them first.
void APlomNeighbours::GetViewportOrigin(Varen::TViewport* a_pViewport, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	a_rfX = a_pViewport != TNULL ? a_pViewport->GetX() : 0.0f;
	a_rfY = a_pViewport != TNULL ? a_pViewport->GetY() : 0.0f;
}

// Works in place: the world point is overwritten by its screen position. Without a renderer the
// vector keeps its world coordinates.
void APlomNeighbours::ProjectToScreen(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->ProjectToScreen(a_rvPoint, a_pViewport);
}

void APlomNeighbours::ScreenToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->ScreenToGUI(a_rfX, a_rfY);
}

void APlomNeighbours::WorldToGUI(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WorldToGUI(a_rvPoint, a_pViewport);
}

// Uses the renderer's centred GUI coordinates, unlike WorldToGUI, so results of the two calls must
// not be mixed.
void APlomNeighbours::WorldToT2GUI(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WorldToCentredGUI(a_rvPoint, a_pViewport);
}

// Accepts classes derived from APropTrigger. IsExactPropTrigger takes only the class itself, so a
// help trigger derived from it passes here and fails there.
TBOOL APlomNeighbours::IsPropTrigger(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(APropTrigger));
}

TUINT32 APlomNeighbours::GetPropTriggerFlags(ABaseEntity* a_pEntity)
{
	// IsPropTrigger does both the null test and the type test, which is what makes the cast valid.
	return IsPropTrigger(a_pEntity) ? static_cast<APropTrigger*>(a_pEntity)->GetTriggerFlags() : 0;
}

TBOOL APlomNeighbours::IsExactPropTrigger(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsExactly(&TGetClass(APropTrigger));
}

// Anything that is no trigger gives -1, even though it has an ID of its own.
TINT APlomNeighbours::GetPropTriggerID(ABaseEntity* a_pEntity)
{
	return IsPropTrigger(a_pEntity) ? a_pEntity->GetID() : -1;
}

void APlomNeighbours::ShowHelp(APlomEntity*, TINT a_iTextId, TFLOAT a_fSeconds)
{
	// Goes to the HUD box for the given number of seconds. The hero is not passed on, so the
	// message is not tied to the one who asked.
	APropTriggerHelp::ShowHelp(TNULL, APropTriggerHelp::HELPTYPE_HudBox, a_iTextId, -1, TFALSE, a_fSeconds, 0, TNULL, TFALSE);
}

void APlomNeighbours::ShowTutorialHelp(APlomEntity*, TINT a_iType)
{
	APropTriggerHelp::ShowTutorialHelp(TUINT32(a_iType));
}

// ---- The level exit (APropTriggerLevelComplete) ------------------------------------------------

TBOOL APlomNeighbours::GetLevelExitAnimTime(APlomEntity* a_pPlom, TFLOAT& a_rfTime)
{
	const APropTriggerLevelComplete* pExit = a_pPlom != TNULL ? a_pPlom->GetLevelExit() : TNULL;
	// False means the hero has no level exit; the time is then left unchanged and must not be
	// read.
	if (pExit == TNULL) return TFALSE;
	a_rfTime = pExit->GetExitCameraTime();
	return TTRUE;
}

Varen::TMatrix44 APlomNeighbours::GetLevelExitMatrix(APropTriggerLevelComplete* a_pExit)
{
	// Starts as identity so that a null exit still returns a usable matrix.
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	if (a_pExit != TNULL) a_pExit->GetHeroAttachMatrix(oMatrix);
	return oMatrix;
}

TBOOL APlomNeighbours::IsPressureSwitch(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsExactly(&TGetClass(APropSwitchPressure));
}

TBOOL APlomNeighbours::IsIdleLookTarget(ABaseEntity* a_pEntity)
{
	// Civilians have to be of the exact class, while enemies may be of any class derived from
	// AEnemy.
	return a_pEntity != TNULL && (a_pEntity->IsExactly(&TGetClass(ACiv)) || a_pEntity->IsA(&TGetClass(AEnemy)));
}

// ---- Civilians ----

namespace {

// Keeps the type test and the cast together, so callers need only test the result for null.
ACiv* AsCiv(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(ACiv)) ? static_cast<ACiv*>(a_pEntity) : TNULL;
}

} // namespace

TBOOL APlomNeighbours::IsCivTransformed(ABaseEntity* a_pEntity)
{
	const ACiv* pCiv = AsCiv(a_pEntity);
	return pCiv != TNULL && pCiv->IsTransformed();
}

// ---- End of civilians ----

// --- Moving platforms ---

TBOOL APlomNeighbours::IsPlatform(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsExactly(&TGetClass(APropPlatform));
}

const AZJumpData::Node* APlomNeighbours::GetPlatformZJumpNode(ABaseEntity* a_pEntity)
{
	// Accepts classes derived from APropPlatform, whereas IsPlatform asks for the class itself.
	// Null means either no platform or a platform without a node.
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(APropPlatform)) ? static_cast<APropPlatform*>(a_pEntity)->GetZJumpNode()
	                                                                        : TNULL;
}


// ---- Grapplers and leech bots ----

void APlomNeighbours::AddGrapplerPart(APlomEntity* a_pHero, Varen::TPhysicsObjectContainer* a_pBody, TINT a_iIndex)
{
	ALeechBot2::AddHeroCapsule(a_pBody, a_pHero, a_iIndex);
}

void APlomNeighbours::ReleaseGrapplers(APlomEntity* a_pHero)
{
	// The release is skipped when nothing holds the hero, so the call may be made at any time.
	if (AEnemyGrappler::HasGrapplers(a_pHero)) AEnemyGrappler::ReleasePlayer(a_pHero);
}

TINT APlomNeighbours::GetGrappleCount(APlomEntity* a_pHero)
{
	return AEnemyGrappler::CountGrapplers(a_pHero);
}

TBOOL APlomNeighbours::IsInkJet(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsExactly(&TGetClass(AInkJet));
}

TBOOL APlomNeighbours::IsLeechBot(ABaseEntity* a_pEntity)
{
	// Compares the class itself, so a class derived from ALeechBot2 would not count. IsCar works
	// the same way.
	return a_pEntity != TNULL && a_pEntity->GetClass() == &TGetClass(ALeechBot2);
}

TBOOL APlomNeighbours::IsCar(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->GetClass() == &TGetClass(ACar);
}

TINT APlomNeighbours::GetCarType(ABaseEntity* a_pEntity)
{
	const ACar* pCar = Varen::TObject::DynamicCast<ACar>(a_pEntity);
	// Answers -1 for anything that is no car, which keeps it apart from the first car type.
	return pCar != TNULL ? TINT(pCar->GetCarType()) : -1;
}

Varen::TClass* APlomNeighbours::GetNavEntityClass(NAVENTITY a_eKind)
{
	switch (a_eKind) {
	case NAVENTITY_Hydrant: return &TGetClass(APropWaterHydrant);
	case NAVENTITY_LeechBot: return &TGetClass(ALeechBot2);
	// ---- Paint bots ----
	case NAVENTITY_BigPaintBot: return &TGetClass(ABigPaintBot);
	// ---- End of the paint bots ----
	case NAVENTITY_Civilian: return &TGetClass(ACiv);
	// A kind without an entry has no class to search for, so test the result for null before using
	// it.
	default: return TNULL;
	}
}

// Only big paint bots and leech bots carry a colour. 0 stands for every other kind, and also for
// an entity that is not of the kind stated.
TINT APlomNeighbours::GetNavEntityColour(ABaseEntity* a_pEntity, NAVENTITY a_eKind)
{
	// ---- Paint bots ----
	if (a_eKind == NAVENTITY_BigPaintBot) {
		const ABigPaintBot* pPaintBot = Varen::TObject::DynamicCast<ABigPaintBot>(a_pEntity);
		return pPaintBot != TNULL ? TINT(pPaintBot->GetPaintColour()) : 0;
	}
	// ---- End of the paint bots ----
	const ALeechBot2* pBot = a_eKind == NAVENTITY_LeechBot ? Varen::TObject::DynamicCast<ALeechBot2>(a_pEntity) : TNULL;
	return pBot != TNULL ? TINT(pBot->GetLeechColour()) : 0;
}

// The three outputs are written only when the result is true; for any other entity they keep the
// caller's values.
TBOOL APlomNeighbours::GetLeechBotState(ABaseEntity* a_pEntity, TUINT& a_ruiMode, TFLOAT& a_rfFill, TUINT& a_ruiColour)
{
	const ALeechBot2* pBot = Varen::TObject::DynamicCast<ALeechBot2>(a_pEntity);
	if (pBot == TNULL) return TFALSE;
	a_ruiMode = pBot->GetLeechbotType();
	a_rfFill = pBot->GetFill();
	a_ruiColour = pBot->GetLeechColour();
	return TTRUE;
}

TBOOL APlomNeighbours::GetBigPaintBotColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour)
{
	const ABigPaintBot* pBot = Varen::TObject::DynamicCast<ABigPaintBot>(a_pEntity);
	if (pBot == TNULL) return TFALSE;
	a_ruiColour = pBot->GetPaintColour();
	return TTRUE;
}

TINT APlomNeighbours::GetTankerFillState(ABaseEntity* a_pEntity)
{
	const ACar* pCar = Varen::TObject::DynamicCast<ACar>(a_pEntity);
	// Only paint tankers have a fill stage. Any other car, any other entity and null all give 0.
	if (pCar == TNULL || pCar->GetCarType() != ACar::VEHICLETYPE_PAINTTANKER) return 0;
	return TINT(pCar->GetPaintTankerStage());
}

TBOOL APlomNeighbours::GetBatonEliteColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour)
{
	if (a_pEntity == TNULL || a_pEntity->GetClass() != &TGetClass(ASooty_Baton_Elite)) return TFALSE;
	// The elite's type number is used directly as its colour, so the two numberings have to stay
	// in step.
	a_ruiColour = static_cast<ASooty_Baton_Elite*>(a_pEntity)->GetType();
	return TTRUE;
}

// ---- End of the grapplers and leech bots ----

// ---- Hazards ----

void* APlomNeighbours::GetHazardOfBody(Varen::TPhysicsObjectContainer* a_pBody)
{
	const ACollisionOwner* pOwner = a_pBody != TNULL ? static_cast<const ACollisionOwner*>(a_pBody->m_pUserData) : TNULL;
	// The owner is an untyped pointer, so its kind has to be tested before it is cast to an
	// entity.
	if (pOwner == TNULL || pOwner->m_eKind != ACollisionOwnerKind::Entity) return TNULL;
	// The result becomes a void pointer from an APropHazard pointer. The hazard calls below cast
	// back to exactly that type, so pass them this pointer and not one made from the entity.
	return Varen::TObject::DynamicCast<APropHazard>(static_cast<ABaseEntity*>(pOwner->m_pOwner));
}

TBOOL APlomNeighbours::IsHotPlateHazard(void* a_pHazard)
{
	return a_pHazard != TNULL && static_cast<APropHazard*>(a_pHazard)->GetHazardType() == APropHazard::TYPE_HOTPLATE;
}

Varen::TVector4 APlomNeighbours::GetHazardUp(void* a_pHazard)
{
	// Up is the negative Y direction here. An unrotated hazard has the Y axis (0, 1, 0), which is
	// turned into (0, -1, 0), the same as this fallback.
	if (a_pHazard == TNULL) return Varen::TVector4(0, -1, 0, 1);
	const Varen::TVector4& rvY = static_cast<APropHazard*>(a_pHazard)->GetTransform().AsBasisVector4(1);
	return Varen::TVector4(-rvY.x, -rvY.y, -rvY.z, 1.0f);
}

namespace {

// A pickup of the pool launched from a_rvAt to a hazard point of the hazard, giving the point
// back when it is collected or leaves play. Null without a point; a point without a pickup is
// released at once (a_rbHadPoint tells them apart).
APickup* ThrowToHazardPoint(void* a_pHazard, TINT a_ePool, const Varen::TVector4& a_rvAt, TFLOAT a_fValue,
                            TBOOL& a_rbHadPoint)
{
	// Cleared before the first return, so the caller can read it on each path.
	a_rbHadPoint = TFALSE;
	// Taking a point reserves it. From here on it has to be given back, either at once below or by
	// the pickup's callback.
	ASpawnPointPool::SpawnPoint* pPoint = a_pHazard != TNULL ? static_cast<APropHazard*>(a_pHazard)->TakeHazardPoint() : TNULL;
	if (pPoint == TNULL) return TNULL;
	a_rbHadPoint = TTRUE;
	APickup* pPickup = APickupManager::SpawnPickup(a_ePool, a_rvAt, -1.0f, a_fValue);
	if (pPickup == TNULL) {
		// With no pickup there would be no callback to give the point back, and the pool would be
		// short of one point for good.
		pPoint->m_pOwner->Release(pPoint);
		return TNULL;
	}
	pPickup->LaunchTo(a_rvAt, pPoint->m_vPosition, -1.0f);
	// From here the pickup is responsible for the point, and the callback needs the point itself
	// as its argument to release it.
	pPickup->SetCollectCallback(ASpawnPointPool::ReleasePointCallback, pPoint);
	return pPickup;
}

} // namespace

TBOOL APlomNeighbours::SpawnLostLife(APlomEntity* a_pPlom, void* a_pHazard, const Varen::TVector4& a_rvAt, TFLOAT a_fValue)
{
	TBOOL bHadPoint;
	APickup* pPickup = ThrowToHazardPoint(a_pHazard, APooledEntityManager::POOL_Life, a_rvAt, a_fValue, bHadPoint);
	APickupLife* pLife = Varen::TObject::DynamicCast<APickupLife>(pPickup);
	// Catches all failures in one test: no hazard, no free point, no pickup left or a pickup of
	// another class.
	if (pLife == TNULL) return TFALSE;
	// Without a hero the life is still thrown and the result is still true; it is just not
	// recorded with anyone.
	if (a_pPlom != TNULL) a_pPlom->AddLostLife(*pLife);
	return TTRUE;
}

TBOOL APlomNeighbours::ThrowHotPlatePickup(APlomEntity* a_pPlom, void* a_pHazard, const Varen::TVector4& a_rvAt,
                                           TFLOAT a_fValue)
{
	TBOOL bHadPoint;
	// Paint is spent only if a pickup really flies. The return value tells something else: whether
	// the hazard had a free point. With a point but an empty pool, nothing is spent and the result
	// is true.
	if (ThrowToHazardPoint(a_pHazard, APooledEntityManager::POOL_TimeBonus30, a_rvAt, a_fValue, bHadPoint) != TNULL)
		SpendLevelPaint(a_pPlom, a_fValue);
	return bHadPoint;
}
// ---- End of hazards ----

// ---- The boss ----
namespace {

// The hero holds the boss as an untyped pointer: it is the level's one boss or nothing.
ABoss* BossOf(void* a_pBoss)
{
	ABoss* pBoss = ABoss::GetBoss();
	// Compared as an ABaseEntity pointer, the type GetBoss hands out, because a cast between base
	// and derived class can change the address. A pointer that isn't the present boss gives null,
	// so an old one is never followed.
	return pBoss != TNULL && a_pBoss == static_cast<ABaseEntity*>(pBoss) ? pBoss : TNULL;
}

} // namespace

ABaseEntity* APlomNeighbours::GetBoss() { return ABoss::GetBoss(); }

// The first value is the life left and the second the maximum. Both are 0 without a boss, so test
// the second before dividing by it.
void APlomNeighbours::GetBossCounts(void* a_pBoss, TINT& a_riFirst, TINT& a_riSecond)
{
	ABoss* pBoss = BossOf(a_pBoss);
	a_riFirst = pBoss != TNULL ? pBoss->GetLife() : 0;
	a_riSecond = pBoss != TNULL ? pBoss->GetMaxHitPoints() : 0;
}

Varen::TVector4 APlomNeighbours::GetBossExitPosition(void* a_pBoss, TFLOAT a_fDistance)
{
	ABoss* pBoss = BossOf(a_pBoss);
	// The origin is the fallback without a boss. GetBossSplatPoint does the same, so callers
	// should make sure of the boss before using the point.
	Varen::TVector4 vExit(0, 0, 0, 1);
	if (pBoss != TNULL) pBoss->GetReleasePosition(vExit, a_fDistance);
	return vExit;
}

void APlomNeighbours::EndBossPainting(void* a_pBoss, TBOOL a_bBeaten)
{
	if (ABoss* pBoss = BossOf(a_pBoss)) pBoss->OnHeroReleased(a_bBeaten);
}

TINT APlomNeighbours::GetBossHits(void* a_pBoss)
{
	ABoss* pBoss = BossOf(a_pBoss);
	return pBoss != TNULL ? pBoss->GetLife() : 0;
}

void APlomNeighbours::HitBoss(void* a_pBoss)
{
	ABoss* pBoss = BossOf(a_pBoss);
	// Takes one point per hit and stops at zero: 1 becomes 0, and a further hit on 0 changes
	// nothing.
	if (pBoss != TNULL && pBoss->GetLife() > 0) pBoss->SetHitPoints(TINT16(pBoss->GetLife() - 1));
}

Varen::TVector4 APlomNeighbours::GetBossSplatPoint(void* a_pBoss)
{
	ABoss* pBoss = BossOf(a_pBoss);
	Varen::TVector4 vPoint(0, 0, 0, 1);
	if (pBoss != TNULL) pBoss->GetEyePosition(vPoint);
	return vPoint;
}
// ---- End of the boss ----
// ---- Grass bombs ----

// The hero keeps its cannon as the entity that called it; null for anything but a wind cannon.
namespace {
APropWindCannon* HeldByCannon(void* a_pLauncher)
{
	// The void pointer must have been made from an ABaseEntity pointer; the class test after it
	// can only work on a valid entity.
	ABaseEntity* pEntity = static_cast<ABaseEntity*>(a_pLauncher);
	return pEntity != TNULL && pEntity->IsExactly(&TGetClass(APropWindCannon)) ? static_cast<APropWindCannon*>(pEntity) : TNULL;
}
} // namespace

TBOOL APlomNeighbours::IsWindCannon(ABaseEntity* a_pEntity) { return HeldByCannon(a_pEntity) != TNULL; }

// The three launcher events differ only in what the cannon is told: that the hero moved, that he
// is outside while moving, or that he is inside once settled. A launcher of another class ignores
// them.
void APlomNeighbours::OnLauncherHeroPositionSet(void* a_pLauncher, APlomEntity* a_pHero)
{
	if (APropWindCannon* pCannon = HeldByCannon(a_pLauncher)) pCannon->OnPlomMoved(a_pHero);
}

void APlomNeighbours::OnLauncherHeroMoving(void* a_pLauncher)
{
	if (APropWindCannon* pCannon = HeldByCannon(a_pLauncher)) pCannon->OnPlomOutside();
}

void APlomNeighbours::OnLauncherHeroSettled(void* a_pLauncher)
{
	if (APropWindCannon* pCannon = HeldByCannon(a_pLauncher)) pCannon->OnPlomInside();
}

// Anything but a wind cannon reads as closed, so a caller waiting for another state won't see one.
TINT APlomNeighbours::GetLauncherState(void* a_pLauncher)
{
	const APropWindCannon* pCannon = HeldByCannon(a_pLauncher);
	return pCannon != TNULL ? pCannon->GetState() : APropWindCannon::STATE_CLOSED;
}

// The mouth is the lid's translation.
Varen::TVector4 APlomNeighbours::GetLauncherMouth(void* a_pLauncher)
{
	const APropWindCannon* pCannon = HeldByCannon(a_pLauncher);
	if (pCannon == TNULL) return Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	// A cannon without a lid uses its own position instead.
	return pCannon->GetLid() != TNULL ? pCannon->GetLid()->GetPosition() : pCannon->GetPosition();
}

// Returns the count and points the argument at the list of armed bombs. The entries can be read
// but not replaced through it.
TINT APlomNeighbours::GetGrassBombs(ABaseEntity* const*& a_rpBombs) { return APropGrassBomb::GetArmedBombs(a_rpBombs); }

// ---- End of the grass bombs ----

// ---- The game status ----

namespace {

// The hero's player record; null without the manager or for no player's hero.
APlayerManager::PlomData* HeroPlayerRecord(APlomEntity* a_pPlom)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL) return TNULL;
	const TUINT8 uiPlayer = pPlayers->GetPlayerIndex(a_pPlom);
	// The index test also turns away a hero who belongs to no player, and so guards the record
	// lookup.
	return uiPlayer < APlayerManager::MAX_PLAYERS ? pPlayers->GetPlomData(uiPlayer) : TNULL;
}

// The floating text of time taken from the level: the time-bonus text with a negative amount.
constexpr TINT kPlomTimeBonusText = 27;
constexpr TINT kPlomFloatingMessage = 2;

} // namespace

TINT APlomNeighbours::GetNumPlayers()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a manager the game counts as having one player, which agrees with GetPlayerIndex
	// giving 0 then.
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 1;
}

// Two fallbacks with different meanings: 0 without a manager, where any hero passes for the first
// player, and -1 when the manager doesn't know the hero. Test for -1 before indexing.
TINT APlomNeighbours::GetPlayerIndex(APlomEntity* a_pPlom)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL) return 0;
	const TUINT8 uiPlayer = pPlayers->GetPlayerIndex(a_pPlom);
	return uiPlayer < APlayerManager::MAX_PLAYERS ? TINT(uiPlayer) : -1;
}

TBOOL APlomNeighbours::AreAllPlomsUncoloured()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL && pPlayers->AreAllPlomsUnpainted();
}

// Returns the lives left after the loss. Without a player record it answers 1, so such a hero is
// not taken for one who has run out.
TINT APlomNeighbours::LoseLife(APlomEntity* a_pPlom)
{
	APlayerManager::PlomData* pData = HeroPlayerRecord(a_pPlom);
	if (pData == TNULL) return 1;
	pData->LoseLife(TTRUE);
	return pData->m_iLives;
}

TBOOL APlomNeighbours::IsPlayerHeld(APlomEntity* a_pPlom)
{
	const APlayerManager::PlomData* pData = HeroPlayerRecord(a_pPlom);
	return pData != TNULL && pData->m_bRegionFlag;
}

TINT APlomNeighbours::GetLives(APlomEntity* a_pPlom)
{
	const APlayerManager::PlomData* pData = HeroPlayerRecord(a_pPlom);
	// Gives 0 without a record, unlike LoseLife, so 0 here does not by itself mean that a player's
	// lives are used up.
	return pData != TNULL ? pData->m_iLives : 0;
}

void APlomNeighbours::SetLives(APlomEntity* a_pPlom, TINT a_iLives)
{
	APlayerManager::PlomData* pData = HeroPlayerRecord(a_pPlom);
	if (pData == TNULL) return;
	// Held between 0 and MAX_LIVES: -1 is stored as 0, and a value one above the maximum is stored
	// as the maximum. The display is refreshed afterwards and so shows the stored value.
	pData->m_iLives = a_iLives < 0 ? 0 : a_iLives > APlayerManager::MAX_LIVES ? APlayerManager::MAX_LIVES : a_iLives;
	pData->ShowLives(TTRUE);
}

TBOOL APlomNeighbours::HasPlayerManager() { return APlayerManager::IsSingletonCreated(); }

APlomEntity* APlomNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The full range is tested, so the -1 from GetPlayerIndex can be passed in and gives null.
	return (pPlayers != TNULL && a_iPlayer >= 0 && a_iPlayer < APlayerManager::MAX_PLAYERS)
	           ? pPlayers->GetPlayerPlom(a_iPlayer)
	           : TNULL;
}

TINT APlomNeighbours::GetMultiPlayerGameType()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : GAMETYPE_MP_NONE;
}

TFLOAT APlomNeighbours::GetLevelTimeLeft()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a game status this reads as no time left. GetLevelTotalTime also gives 0 then, so
	// don't divide by it untested.
	return pStatus != TNULL ? pStatus->GetLevelTimeLeft() : 0.0f;
}

TFLOAT APlomNeighbours::GetLevelTotalTime()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().m_fTimeLimit : 0.0f;
}

TINT APlomNeighbours::GetLevelMode()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelMode() : 0;
}

TBOOL APlomNeighbours::GetStartDoorAnimTime(TFLOAT& a_rfTime)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// A level without a start gate has no time to report, and the output is left as it was.
	if (pStatus == TNULL || pStatus->GetLevelStartGate() == TNULL) return TFALSE;
	a_rfTime = pStatus->GetGateAnimTime();
	return TTRUE;
}

void APlomNeighbours::StartLevelIntro(APlomEntity*)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetGateSequence(TTRUE, TTRUE);
}

void APlomNeighbours::RecordHit(TINT a_iScorer, TINT a_iVictim)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Negative numbers are dropped, since GetPlayerIndex gives -1 for a hero who belongs to no
	// player.
	if (pStatus != TNULL && a_iScorer >= 0 && a_iVictim >= 0) pStatus->OnPlayerKnockedOut(a_iScorer, a_iVictim);
}

void APlomNeighbours::RecordTag(TINT a_iScorer, TINT a_iVictim)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	APlomEntity* pScorer = GetPlayerHero(a_iScorer);
	APlomEntity* pVictim = GetPlayerHero(a_iVictim);
	// The order turns round here: this method takes the scorer first, but the status expects the
	// victim first. An index without a hero drops the whole report.
	if (pStatus != TNULL && pScorer != TNULL && pVictim != TNULL) pStatus->OnPlayerTaggedBy(pVictim, pScorer);
}

void APlomNeighbours::RecordTimeOut(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && a_iPlayer >= 0) pStatus->OnPlayerTimedOut(a_iPlayer);
}

TBOOL APlomNeighbours::IsLevelPaused()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Reads the timer's pause flag, the same one ClearPaintingLevelFlag clears. After that call
	// this is false until something sets the flag again.
	return pStatus != TNULL && pStatus->GetLevelData().m_bTimerPaused;
}

void APlomNeighbours::ClearPaintingLevelFlag()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = TFALSE;
}

TBOOL APlomNeighbours::HasLevelPaintLeft()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelData().HasTimeToDrain();
}

// The level's paint is its remaining time, so spending 30 takes 30 from the clock and floats a
// text with -30 at the hero's body.
void APlomNeighbours::SpendLevelPaint(APlomEntity* a_pPlom, TFLOAT a_fAmount)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	// Drained before the text is looked up, so the time is taken even when no locale or no hero is
	// there to show it.
	pStatus->GetLevelData().DrainTime(a_fAmount);
	const TWCHAR* szFormat = GetLocaleString(kPlomTimeBonusText);
	if (szFormat == TNULL || a_pPlom == TNULL) return;
	TWCHAR szText[64];
	// The cast cuts off the fraction: for 12.7 the text shows -12, although the full 12.7 was
	// taken above.
	ALocaleFormat::FormatInt(szText, 64, szFormat, -TINT(a_fAmount));
	// A hero of no player has index -1, which is raised to 0 so that the message still goes to a
	// valid player.
	pStatus->ShowHudMessage(szText, kPlomFloatingMessage, a_pPlom->GetBodyPosition(), std::max(GetPlayerIndex(a_pPlom), 0));
}

TBOOL APlomNeighbours::IsLevelEnded()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsLevelFinished();
}

TBOOL APlomNeighbours::HasStartDoor()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// True only while the gate sequence runs, not for the whole of a level that has a gate.
	// GetStartDoorAnimTime asks for the gate itself.
	return pStatus != TNULL && pStatus->IsGateSequenceActive();
}

TBOOL APlomNeighbours::GetStartDoorHeroPosition(Varen::TVector4& a_rvOut)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// The tests stop at the first that fails, so the attach point is asked for only during the
	// sequence; on the earlier failures the output is not touched.
	return pStatus != TNULL && pStatus->IsGateSequenceActive() && pStatus->GetGateAttachPoint(a_rvOut);
}

TBOOL APlomNeighbours::IsMultiPlayerLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsMultiplayer();
}

TINT APlomNeighbours::GetScoreMultiplier(APlomEntity* a_pPlom)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iPlayer = GetPlayerIndex(a_pPlom);
	// 1 is the neutral factor, so a score multiplied by it is unchanged when the hero has no
	// player data. The index is tested against the status's own player limit, because it picks the
	// entry below.
	if (pStatus == TNULL || iPlayer < 0 || iPlayer >= AGameStatus::MAX_PLAYERS) return 1;
	return AGameStatus::GetComboMultiplier(pStatus->GetLevelData().GetPlayerData(iPlayer).m_iComboCount);
}

TBOOL APlomNeighbours::IsSprintLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

// Needs a building: there is no fallback value for null here.
TINT APlomNeighbours::GetGlintSlot(ABuildingInstance* a_pBuilding)
{
	return a_pBuilding->m_iGlintIndex;
}

void APlomNeighbours::AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot)
{
	AGameStatus::AttachGlint(a_pBuilding, a_iSlot, TFALSE);
}

void APlomNeighbours::DetachGlint(ABuildingInstance* a_pBuilding)
{
	AGameStatus::DetachGlint(a_pBuilding);
}

void APlomNeighbours::UpdateGlint(ABuildingInstance* a_pBuilding, TFLOAT a_fDeltaTime, ACamera* a_pCamera)
{
	AGameStatus::UpdateGlint(a_pBuilding, a_fDeltaTime);
	// Aimed after the update, so the aim works on the glint as it stands in this frame.
	AGameStatus::AimGlint(a_pBuilding, a_pCamera, 0, TTRUE);
}

// ---- The player's cameras ----

void APlomNeighbours::StartRespawnCamera(APlomEntity* a_pPlom, const Varen::TVector4& a_rvTarget,
                                         const Varen::TVector4& a_rqFacing, TBOOL a_bCameraFlag, TFLOAT a_fTimeA,
                                         TFLOAT a_fTimeB)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// NO_PLAYER also stands for a missing manager, so the one range test below covers both cases
	// and the pointer is valid after it. This relies on NO_PLAYER being no smaller than
	// MAX_PLAYERS.
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetPlayerIndex(a_pPlom) : APlayerManager::NO_PLAYER;
	if (uiPlayer >= APlayerManager::MAX_PLAYERS) return;
	// The facing arrives as a vector that carries the four quaternion components in x, y, z, w
	// order; it is not a direction.
	const Varen::TQuaternion qFacing(a_rqFacing.x, a_rqFacing.y, a_rqFacing.z, a_rqFacing.w);
	pPlayers->PlayRespawnCamera(uiPlayer, a_rvTarget, &qFacing, a_bCameraFlag, a_fTimeA, a_fTimeB);
}

void APlomNeighbours::CutCamera(APlomEntity* a_pPlom)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || pPlayers->GetPlayerIndex(a_pPlom) == APlayerManager::NO_PLAYER) return;
	// A player may have no follow camera; then there is nothing to snap.
	if (APlomFollowCamera* pCamera = pPlayers->GetPlomCamera(a_pPlom)) pCamera->Snap(TFALSE, TTRUE);
}

TBOOL APlomNeighbours::GetLevelPoint(TINT a_iType, const Varen::TVector4& a_rvNear, Varen::TVector4& a_rvOut,
                                     TUINT32& a_ruiFlags)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return TFALSE;
	const APointDataFunction& rPoints = pStatus->GetPointDataFunction();
	// Relies on the four respawn types having consecutive values, from player 1 to player 4.
	const TBOOL bPlayerRespawn =
	    a_iType >= APointDataFunction::POINT_PLAYER_1_RESPAWN && a_iType <= APointDataFunction::POINT_PLAYER_4_RESPAWN;
	// For a player's respawn the point farthest from a_rvNear is chosen. For other types the first
	// point is taken and the position has no influence.
	const APointDataFunction::Point* pPoint =
	    bPlayerRespawn ? rPoints.GetFarthestRespawnPoint(a_iType, a_rvNear) : rPoints.GetFirstPoint(a_iType);
	if (pPoint == TNULL) return TFALSE;
	a_rvOut = pPoint->GetPosition();
	a_ruiFlags = pPoint->m_uiFlags;
	return TTRUE;
}

void APlomNeighbours::Rumble(APlomEntity* a_pPlom, TINT a_iPattern)
{
	const TINT iPlayer = GetPlayerIndex(a_pPlom);
	// A hero of no player shakes no controller. Without a player manager the index is 0, so the
	// first one is used.
	if (iPlayer >= 0) AVibrationManager::Rumble(iPlayer, TUINT32(a_iPattern));
}

void APlomNeighbours::FinishBuildingTransitions()
{
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->FinishAll();
}

ACamera* APlomNeighbours::GetPlayerCamera(APlomEntity* a_pPlom)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetCurrentCamera(a_pPlom) : TNULL;
}

ACamera* APlomNeighbours::GetManagerCamera()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	// The camera manager's own current camera, which takes no account of a player; GetPlayerCamera
	// asks for that of one hero.
	return pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
}

TINT APlomNeighbours::GetPlayerViewport(APlomEntity* a_pPlom)
{
	const ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	const ACamera* pCamera = GetPlayerCamera(a_pPlom);
	// Goes from the hero to his current camera and from there to its viewport. A gap anywhere
	// gives -1, which the fade code tests for.
	return pViewports != TNULL && pCamera != TNULL ? pViewports->GetViewportIndexForCamera(pCamera) : -1;
}

TBOOL APlomNeighbours::IsViewportFadingOut(TINT a_iViewport)
{
	const AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadingOut(a_iViewport);
}

void APlomNeighbours::FadeOutViewport(TINT a_iViewport, TFLOAT a_fTime)
{
	// The controller takes the time first and the viewport second, the reverse of this method.
	if (AGameStateController* pController = AGameStateController::GetSingleton()) pController->FadeOut(a_fTime, a_iViewport);
}

TINT APlomNeighbours::StartCameraShake(APlomEntity* a_pPlom, TINT a_iType, const Varen::TVector4& a_rvPosition,
                                       TFLOAT a_fStrength, TBOOL a_bAllPlayers)
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	if (pCameras == TNULL) return 0;
	// -1 stands for all players, not for a missing one.
	const TINT iPlayer = a_bAllPlayers ? -1 : GetPlayerIndex(a_pPlom);
	return pCameras->GetCameraShakeFunction().StartShake(a_iType, a_rvPosition, a_fStrength, iPlayer);
}

void APlomNeighbours::StopCameraShake(TINT a_iID)
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	// Negative IDs are ignored, so a caller can keep -1 as a sign that no shake is running and
	// stop it without a test.
	if (pCameras != TNULL && a_iID >= 0) pCameras->GetCameraShakeFunction().StopShake(a_iID);
}

void APlomNeighbours::FadeInViewport(APlomEntity* a_pPlom)
{
	// The fade goes on from the black it has reached.
	constexpr TFLOAT kHeroViewportFadeIn = 1.0f;
	AGameStateController* pController = AGameStateController::GetSingleton();
	const TINT iViewport = GetPlayerViewport(a_pPlom);
	// Tested before the alpha is read, because the viewport number picks the fade entry. A hero
	// without a viewport has -1 and ends here.
	if (pController == TNULL || iViewport < 0 || iViewport >= AGameStateController::NUM_FADEVIEWPORT) return;
	const TFLOAT fAlpha = pController->GetFadeAlpha(iViewport);
	// A view with no black on it has nothing to fade in, and starting a fade would only disturb
	// it.
	if (fAlpha <= 0.0f) return;
	pController->FadeIn(kHeroViewportFadeIn, iViewport);
	// Has to follow FadeIn, which could overwrite a value set before it. A fade broken off at 0.4
	// thus goes on from 0.4 without a jump.
	pController->SetFadeAlpha(fAlpha, iViewport);
}

TINT APlomNeighbours::GetNumActiveCameras()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetNumActiveCameras() : 1;
}

// ---- Challenges ----

namespace {

AChallengeManager* ChallengesOfHero()
{
	return AChallengeManager::GetSingleton();
}

} // namespace

// The challenge handles given out here are cast back to AChallenge by the calls that take one, so
// pass them only pointers from these getters.
void* APlomNeighbours::GetCurrentChallenge()
{
	const AChallengeManager* pChallenges = ChallengesOfHero();
	return pChallenges != TNULL ? pChallenges->GetCurrentChallenge() : TNULL;
}

TINT APlomNeighbours::GetChallengeType(void* a_pChallenge)
{
	return a_pChallenge != TNULL ? TINT(static_cast<AChallenge*>(a_pChallenge)->GetType()) : TINT(CHALLENGE_Null);
}

void* APlomNeighbours::GetUberSubChallenge(void* a_pChallenge)
{
	AChallenge* pChallenge = static_cast<AChallenge*>(a_pChallenge);
	// The type is tested before the cast to the derived class. Any other challenge has no
	// sub-challenge and gives null.
	if (pChallenge == TNULL || pChallenge->GetType() != AChallenge::Type_Uber) return TNULL;
	return static_cast<AUberChallenge*>(pChallenge)->GetCurrSubChallenge();
}

TBOOL APlomNeighbours::IsChallengeCompleted(void* a_pChallenge)
{
	return a_pChallenge != TNULL && static_cast<AChallenge*>(a_pChallenge)->IsCompleted();
}

Varen::TVector4 APlomNeighbours::GetChallengePosition(void* a_pChallenge)
{
	return a_pChallenge != TNULL ? static_cast<AChallenge*>(a_pChallenge)->GetPosition() : Varen::TVector4(0, 0, 0, 1);
}

void* APlomNeighbours::GetNearestChallenge(const Varen::TVector4& a_rvPosition)
{
	const AChallengeManager* pChallenges = ChallengesOfHero();
	return pChallenges != TNULL ? pChallenges->FindNearestAvailable(a_rvPosition) : TNULL;
}

TBOOL APlomNeighbours::GetRaceCheckpoint(void* a_pChallenge, Varen::TVector4& a_rvPosition)
{
	const AChallenge* pChallenge = static_cast<AChallenge*>(a_pChallenge);
	if (pChallenge == TNULL || pChallenge->GetType() != AChallenge::Type_Race) return TFALSE;
	const AWaypointNode* pNode = static_cast<const ARaceChallenge*>(pChallenge)->GetTargetNode();
	// A race without a target node has no checkpoint to show. The position is written only on a
	// true result.
	if (pNode == TNULL) return TFALSE;
	a_rvPosition = pNode->m_vPosition;
	return TTRUE;
}

namespace {

using PlomNavTarget = APlomNeighbours::NavTarget;

// A paint entry that still wants paint: a building or landmark not done, or a grey tree.
TBOOL PlomPaintTarget(PaintChallengeData::Target& a_rEntry, PlomNavTarget& a_rTarget)
{
	if (ABuildingInstance* pBuilding = APaintChallenge::GetTargetBuilding(a_rEntry)) {
		// For a building the entry's own done mark decides. A tree, handled below, has its present
		// paint checked instead, so the two can't share one test.
		if (a_rEntry.m_iDone != 0) return TFALSE;
		// The target keeps the entry as well as the object, so that IsChallengeTargetValid can
		// examine it later. The pointer leads into the challenge's data, so a target must not
		// outlive that data.
		a_rTarget = {&a_rEntry, pBuilding, pBuilding->GetInstancePosition()};
		return TTRUE;
	}
	ATreeInstance* pTree = APaintChallenge::GetTargetTree(a_rEntry);
	AChallengeKindNeighbours& rKinds = AChallengeKindNeighbours::Get();
	// Reached when the entry has no building. An entry with neither building nor tree is skipped
	// as well.
	if (pTree == TNULL || rKinds.IsTreePainted(pTree)) return TFALSE;
	a_rTarget = {&a_rEntry, pTree, rKinds.GetTreePosition(pTree)};
	return TTRUE;
}

TBOOL PlomLandmarkTarget(ChallengeLink<ALandmarkInstance>& a_rEntry, PlomNavTarget& a_rTarget)
{
	ALandmarkInstance* pLandmark = a_rEntry.m_pObject;
	// Open as long as one trigger is still unpainted. The count is taken afresh on each call, so
	// no done mark is needed.
	if (pLandmark == TNULL || AChallengeKindNeighbours::Get().GetNumUnpaintedTriggers(pLandmark) < 1) return TFALSE;
	a_rTarget = {&a_rEntry, pLandmark, pLandmark->GetInstancePosition()};
	return TTRUE;
}

TBOOL PlomCivilianTarget(CivilianChallengeData::Target& a_rEntry, PlomNavTarget& a_rTarget)
{
	ACiv* pCiv = a_rEntry.m_pEntity;
	if (pCiv == TNULL || a_rEntry.m_iDone != 0) return TFALSE;
	a_rTarget = {&a_rEntry, pCiv, pCiv->GetPosition()};
	return TTRUE;
}

// An enemy wrapper stands where its enemy is.
Varen::TVector4 PlomCombatPosition(ABaseEntity* a_pEntity)
{
	// The entity must not be null, as the fallback reads its position directly. The callers here
	// test it before they get this far.
	const AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(a_pEntity);
	return pWrapper != TNULL ? pWrapper->GetPosition() : a_pEntity->GetPosition();
}

// A member of an enemy group that is alive and not a leech bot already full of a colour.
TBOOL PlomIsLiveGroupEnemy(ABaseEntity* a_pEnemy)
{
	AChallengeKindNeighbours& rKinds = AChallengeKindNeighbours::Get();
	// Active alone is not enough: a member can still be active and yet defeated, and must not be
	// pointed at then.
	return a_pEnemy != TNULL && rKinds.IsWrapperActive(a_pEnemy) && !rKinds.IsWrapperDefeated(a_pEnemy);
}

// The targets of a combat entry not done; the count written, at most a_iMax.
TINT PlomCombatTargets(CombatChallengeData::Target& a_rEntry, PlomNavTarget* a_pTargets, TINT a_iMax)
{
	ABaseEntity* pEntity = a_rEntry.m_pEntity;
	// The room is tested here as well because a single target is written further down without
	// another test.
	if (pEntity == TNULL || a_rEntry.m_iDone != 0 || a_iMax < 1) return 0;
	AChallengeKindNeighbours& rKinds = AChallengeKindNeighbours::Get();
	switch (a_rEntry.m_eKind) {
		case CombatChallengeData::TARGET_EnemyGroup: {
			TINT iCount = 0;
			const TINT iMembers = rKinds.GetNumGroupMembers(pEntity);
			// One group entry can fill several slots, one for each live member. With four members,
			// the second defeated and room for two, it writes the first and the third and stops.
			for (TINT i = 0; i < iMembers && iCount < a_iMax; i++) {
				ABaseEntity* pEnemy = rKinds.GetGroupMember(pEntity, i);
				if (PlomIsLiveGroupEnemy(pEnemy)) a_pTargets[iCount++] = {&a_rEntry, pEnemy, PlomCombatPosition(pEnemy)};
			}
			return iCount;
		}
		case CombatChallengeData::TARGET_EnemyWrapper:
			// A wrapper that is not active is no target yet, although its entry is still open.
			if (!rKinds.IsWrapperActive(pEntity)) return 0;
			break;
		case CombatChallengeData::TARGET_Car:
		case CombatChallengeData::TARGET_Turret:
		case CombatChallengeData::TARGET_TankSpawner: break;
		// An entry of an unknown kind gives no target rather than a wrong one.
		default: return 0;
	}
	a_pTargets[0] = {&a_rEntry, pEntity, PlomCombatPosition(pEntity)};
	return 1;
}

TBOOL PlomCombatTargetValid(PlomNavTarget& a_rTarget)
{
	CombatChallengeData::Target& rEntry = *static_cast<CombatChallengeData::Target*>(a_rTarget.m_pEntry);
	ABaseEntity* pObject = static_cast<ABaseEntity*>(a_rTarget.m_pObject);
	if (rEntry.m_iDone != 0) return TFALSE;
	// A group's entry stays open while other members live, so the chosen member has to be tested
	// by itself.
	if (rEntry.m_eKind == CombatChallengeData::TARGET_EnemyGroup && !PlomIsLiveGroupEnemy(pObject)) return TFALSE;
	// Enemies move, so the stored position is refreshed on each check.
	a_rTarget.m_vPosition = PlomCombatPosition(pObject);
	return TTRUE;
}

} // namespace

TINT APlomNeighbours::GetChallengeTargets(void* a_pChallenge, NavTarget* a_pTargets, TINT a_iMax)
{
	AChallenge* pChallenge = static_cast<AChallenge*>(a_pChallenge);
	// The cases below read the challenge's data without another test, so a challenge without data
	// has to end here.
	if (pChallenge == TNULL || pChallenge->GetData() == TNULL) return 0;
	TINT iCount = 0;
	switch (pChallenge->GetType()) {
		case AChallenge::Type_Paint: {
			APaintChallenge* pPaint = static_cast<APaintChallenge*>(pChallenge);
			// A slot is filled first and counted only if the helper accepts the entry, so a
			// refused entry leaves no gap: the next one uses the same slot. The room is tested
			// before each write.
			for (TINT i = 0; i < pPaint->GetNumTargets() && iCount < a_iMax; i++)
				if (PlomPaintTarget(pPaint->GetTargets()[i], a_pTargets[iCount])) iCount++;
			break;
		}
		case AChallenge::Type_Landmark: {
			LandmarkChallengeData* pData = static_cast<ALandmarkChallenge*>(pChallenge)->GetLandmarkData();
			for (TUINT32 i = 0; i < pData->m_uiNumLandmarks && iCount < a_iMax; i++)
				if (PlomLandmarkTarget(pData->m_pLandmarks.Get()[i], a_pTargets[iCount])) iCount++;
			break;
		}
		case AChallenge::Type_Civilian: {
			CivilianChallengeData* pData = static_cast<ACivilianChallenge*>(pChallenge)->GetCivilianData();
			for (TUINT32 i = 0; i < pData->m_uiNumTargets && iCount < a_iMax; i++)
				if (PlomCivilianTarget(pData->m_pTargets.Get()[i], a_pTargets[iCount])) iCount++;
			break;
		}
		case AChallenge::Type_Combat: {
			CombatChallengeData* pData = static_cast<ACombatChallenge*>(pChallenge)->GetCombatData();
			// A combat entry can give several targets, so it gets the space left rather than one
			// slot. With room for 8 and 5 written, a group may add at most 3.
			for (TUINT32 i = 0; i < pData->m_uiNumTargets && iCount < a_iMax; i++)
				iCount += PlomCombatTargets(pData->m_pTargets.Get()[i], a_pTargets + iCount, a_iMax - iCount);
			break;
		}
		// Races and uber challenges give no targets here. Use GetRaceCheckpoint for a race, and
		// pass the result of GetUberSubChallenge for an uber challenge.
		default: break;
	}
	return iCount;
}

// The target must come from GetChallengeTargets for this same challenge, because the challenge's
// type alone decides how the untyped entry is cast. A true result also refreshes the target's
// position.
TBOOL APlomNeighbours::IsChallengeTargetValid(void* a_pChallenge, NavTarget& a_rTarget)
{
	const AChallenge* pChallenge = static_cast<AChallenge*>(a_pChallenge);
	if (pChallenge == TNULL || a_rTarget.m_pEntry == TNULL) return TFALSE;
	switch (pChallenge->GetType()) {
		case AChallenge::Type_Paint:
			// The target is both source and result. The entry is reached by reference before the
			// target is rewritten, so overwriting it does no harm.
			return PlomPaintTarget(*static_cast<PaintChallengeData::Target*>(a_rTarget.m_pEntry), a_rTarget);
		case AChallenge::Type_Landmark:
			return PlomLandmarkTarget(*static_cast<ChallengeLink<ALandmarkInstance>*>(a_rTarget.m_pEntry), a_rTarget);
		case AChallenge::Type_Civilian:
			return PlomCivilianTarget(*static_cast<CivilianChallengeData::Target*>(a_rTarget.m_pEntry), a_rTarget);
		case AChallenge::Type_Combat: return PlomCombatTargetValid(a_rTarget);
		default: return TFALSE;
	}
}

// Asks for the active challenge, where HasCurrentChallenge and GetCurrentChallengeFlags ask for
// the current one, so the answers need not agree. None gives -1, not CHALLENGE_Null.
TINT APlomNeighbours::GetCurrentChallengeType()
{
	const AChallengeManager* pChallenges = ChallengesOfHero();
	const AChallenge* pChallenge = pChallenges != TNULL ? pChallenges->GetActiveChallenge() : TNULL;
	return pChallenge != TNULL ? TINT(pChallenge->GetType()) : -1;
}

TBOOL APlomNeighbours::HasPendingChallenge()
{
	const AChallengeManager* pChallenges = ChallengesOfHero();
	return pChallenges != TNULL && pChallenges->GetPendingChallenge() != TNULL;
}

TBOOL APlomNeighbours::HasCurrentChallenge()
{
	return GetCurrentChallenge() != TNULL;
}

TUINT32 APlomNeighbours::GetCurrentChallengeFlags()
{
	const AChallenge* pChallenge = static_cast<AChallenge*>(GetCurrentChallenge());
	return pChallenge != TNULL ? pChallenge->GetFlags() : 0;
}

TBOOL APlomNeighbours::IsChallengeEnding()
{
	const AChallengeManager* pChallenges = ChallengesOfHero();
	return pChallenges != TNULL && pChallenges->IsChallengeEnding();
}

void APlomNeighbours::OnZJumpSetCompleted(const AZJumpData::Set* a_pSet)
{
	if (AChallengeManager* pChallenges = ChallengesOfHero()) pChallenges->OnZJumpSet(a_pSet);
}

void APlomNeighbours::EndLevelStartSequence()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Only the free-paint mode has its camera flag cleared; in other modes the call changes
	// nothing.
	if (pStatus != TNULL && pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint)
		pStatus->GetLevelData().m_bCameraSequence = TFALSE;
}

// ---- User-interface elements of the nav ring and the lock-on HUD ----

namespace {

// Named frames are short 8-bit names here and wide ones in the user interface.
constexpr TINT PLOM_FRAME_NAME_SIZE = 64;

// Only changes the type, and passes null through. The handle has to be an XUI element, since
// nothing is tested here.
Varen::TXUIElement* PlomXUIElement(void* a_pHandle)
{
	return static_cast<Varen::TXUIElement*>(a_pHandle);
}

void PlomPlayFrameRange(void* a_pElement, const TCHAR* a_szStart, const TCHAR* a_szEnd)
{
	if (a_pElement == TNULL || a_szStart == TNULL || a_szEnd == TNULL) return;
	TWCHAR wszStart[PLOM_FRAME_NAME_SIZE];
	TWCHAR wszEnd[PLOM_FRAME_NAME_SIZE];
	// One less than the buffer size leaves room for the end mark, so frame names may have at most
	// 63 characters.
	Varen::T2String16::CharToUnicode(wszStart, a_szStart, PLOM_FRAME_NAME_SIZE - 1);
	Varen::T2String16::CharToUnicode(wszEnd, a_szEnd, PLOM_FRAME_NAME_SIZE - 1);
	PlomXUIElement(a_pElement)->PlayNamedFrameRangeByName(wszStart, wszEnd);
}

void PlomGetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	// Set to zero first, so a null element gives an empty size rather than whatever the caller had
	// in the variables.
	a_rfWidth = a_rfHeight = 0.0f;
	if (a_pElement != TNULL) PlomXUIElement(a_pElement)->GetDimensions(a_rfWidth, a_rfHeight);
}

} // namespace

void APlomNeighbours::PlayNavRingIconTimeline(void* a_pIcon, const TCHAR* a_szStart, const TCHAR* a_szEnd)
{
	PlomPlayFrameRange(a_pIcon, a_szStart, a_szEnd);
}

void APlomNeighbours::SetNavRingIconVisible(void* a_pIcon, TBOOL a_bVisible)
{
	if (a_pIcon != TNULL) PlomXUIElement(a_pIcon)->SetVisible(a_bVisible);
}

void APlomNeighbours::GetNavRingIconSize(void* a_pIcon, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	PlomGetXUISize(a_pIcon, a_rfWidth, a_rfHeight);
}

void APlomNeighbours::SetNavRingIconTransform(void* a_pIcon, TFLOAT a_fScale, TFLOAT a_fX, TFLOAT a_fY)
{
	if (a_pIcon == TNULL) return;
	Varen::T2GUITransform& rTransform = PlomXUIElement(a_pIcon)->GetTransform();
	// Replaces the whole transform, so any earlier rotation and position are lost. The position
	// therefore has to be set after this line.
	rTransform = Varen::T2GUITransform(a_fScale, a_fScale);
	rTransform.GetPosition().Set(a_fX, a_fY);
}

namespace {

// The control a handle stands for; null for null or an element that is no control.
Varen::TXUIControl* PlomXUIControl(void* a_pHandle)
{
	Varen::TXUIElement* pElement = PlomXUIElement(a_pHandle);
	// Text and image calls exist only on controls, so the class is tested before the cast. Handles
	// to plain elements are then ignored by the callers.
	if (pElement == TNULL || !pElement->IsA(&TGetClass(Varen::TXUIControl))) return TNULL;
	return static_cast<Varen::TXUIControl*>(pElement);
}

} // namespace

void APlomNeighbours::SetNavRingIconImage(void* a_pIcon, const TWCHAR* a_szImage)
{
	if (Varen::TXUIControl* pIcon = PlomXUIControl(a_pIcon)) pIcon->SetImagePath(a_szImage);
}

// The visual, not the control, is what GetXUITimeline expects, so call this first when a control's
// timeline is wanted.
void* APlomNeighbours::GetXUIVisual(void* a_pControl)
{
	Varen::TXUIControl* pControl = PlomXUIControl(a_pControl);
	return pControl != TNULL ? pControl->GetVisual() : TNULL;
}

void APlomNeighbours::SetXUIText(void* a_pControl, const TWCHAR* a_szText)
{
	if (Varen::TXUIControl* pControl = PlomXUIControl(a_pControl)) pControl->SetText(a_szText, -1);
}

void* APlomNeighbours::FindXUIChildElement(void* a_pParent, const TWCHAR* a_szName)
{
	return a_pParent != TNULL ? PlomXUIElement(a_pParent)->FindChildElement(a_szName) : TNULL;
}

void* APlomNeighbours::FindXUIChildControl(void* a_pParent, const TWCHAR* a_szName)
{
	return a_pParent != TNULL ? PlomXUIElement(a_pParent)->FindChildControl(a_szName) : TNULL;
}

void APlomNeighbours::SetXUIVisible(void* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) PlomXUIElement(a_pElement)->SetVisible(a_bVisible);
}

TBOOL APlomNeighbours::IsXUIVisible(void* a_pElement)
{
	return a_pElement != TNULL && PlomXUIElement(a_pElement)->IsVisible();
}

void APlomNeighbours::SetXUIColour(void* a_pElement, TUINT32 a_uiARGB)
{
	if (a_pElement != TNULL) PlomXUIElement(a_pElement)->SetColour(a_uiARGB);
}

void APlomNeighbours::GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	PlomGetXUISize(a_pElement, a_rfWidth, a_rfHeight);
}

void APlomNeighbours::SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY)
{
	if (a_pElement != TNULL) PlomXUIElement(a_pElement)->SetPosition(a_fX, a_fY);
}

void APlomNeighbours::GetXUIParentPosition(void* a_pElement, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	a_rfX = a_rfY = 0.0f;
	Varen::T2GUIElement* pParent = a_pElement != TNULL ? PlomXUIElement(a_pElement)->GetParent() : TNULL;
	// The parent may be a plain GUI element without XUI coordinates, so the flag has to be tested
	// before the cast. The outputs then stay at 0, 0.
	if (pParent == TNULL || !pParent->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT)) return;
	a_rfX = static_cast<Varen::TXUIElement*>(pParent)->GetX();
	a_rfY = static_cast<Varen::TXUIElement*>(pParent)->GetY();
}

void APlomNeighbours::PlayXUIFrameRange(void* a_pElement, const TCHAR* a_szStart, const TCHAR* a_szEnd)
{
	PlomPlayFrameRange(a_pElement, a_szStart, a_szEnd);
}

// Takes the timeline control from GetXUITimeline, not the element it belongs to. The cast can't
// tell a wrong handle.
void APlomNeighbours::SetXUITimelineTime(void* a_pTimeline, TFLOAT a_fTime)
{
	if (a_pTimeline != TNULL) static_cast<Varen::TXUITimelineControl*>(a_pTimeline)->SetTime(a_fTime, TTRUE);
}

TFLOAT APlomNeighbours::GetXUINamedFrameTime(void* a_pTimeline, const TCHAR* a_szName)
{
	// 0 also stands for a missing timeline or name, so it can't be told from a frame at the very
	// start.
	if (a_pTimeline == TNULL || a_szName == TNULL) return 0.0f;
	TWCHAR wszName[PLOM_FRAME_NAME_SIZE];
	Varen::T2String16::CharToUnicode(wszName, a_szName, PLOM_FRAME_NAME_SIZE - 1);
	return static_cast<Varen::TXUITimelineControl*>(a_pTimeline)->GetNamedFrameTime(wszName);
}

void* APlomNeighbours::CreateNavRingIcon(const TWCHAR* a_szImage, TUINT32 a_uiARGB, TBOOL a_bTint)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == TNULL) return TNULL;
	// Each call builds a new scene, so keep the handle and use it again instead of asking each
	// frame.
	Varen::TXUIScene* pIcon = pXUI->CreateScene(pXUI->FindResource("ingame.xur"), u"NavRingIcon", TFALSE);
	if (pIcon == TNULL) return TNULL;
	// The image goes to the scene itself, while the tint below goes to its "Icon" child. A null
	// image keeps the picture the scene came with.
	if (a_szImage != TNULL) pIcon->SetImagePath(a_szImage);
	if (a_bTint)
		if (Varen::TXUIElement* pTinted = pIcon->FindChildElement(u"Icon")) pTinted->SetColour(a_uiARGB);
	return pIcon;
}

void APlomNeighbours::ClosePlomVision(APlomEntity*)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	// Closes the view only if it is the active scene, so the call does nothing when it is not open
	// and can't remove another scene by mistake.
	if (pActive != TNULL && pActive->IsA(&TGetClass(APlomVisionHud))) pXUI->PopScene(pActive);
}

void APlomNeighbours::OpenPlomVision()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == TNULL) return;
	Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource("plomvision.xur"), 0);
	if (pScene != TNULL) pXUI->PushScene(TNULL, pScene);
}

void* APlomNeighbours::GetXUITimeline(void* a_pElement)
{
	Varen::TXUIElement* pElement = PlomXUIElement(a_pElement);
	// Only a visual has a timeline control; for any other element, and for null, the result is
	// null.
	if (pElement == TNULL || !pElement->IsA(&TGetClass(Varen::TXUIVisual))) return TNULL;
	return static_cast<Varen::TXUIVisual*>(pElement)->GetTimelineControl();
}

void APlomNeighbours::ResetXUITimeline(void* a_pTimeline)
{
	if (a_pTimeline != TNULL) static_cast<Varen::TXUITimelineControl*>(a_pTimeline)->Reset();
}

void APlomNeighbours::SetXUITextPresenters(void* a_pElement, const TWCHAR* a_szText)
{
	if (a_pElement != TNULL) PlomXUIElement(a_pElement)->SetTextPresenters(a_szText, 0, -1);
}

// Takes the element, whereas ResetXUITimeline takes the timeline control, so the two need
// different handles.
void APlomNeighbours::StopXUITimeline(void* a_pElement)
{
	if (a_pElement != TNULL) PlomXUIElement(a_pElement)->StopTimeline();
}

TBOOL APlomNeighbours::IsWidescreen()
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	// Widescreen is assumed while there is no renderer to ask.
	return pRender == TNULL || pRender->GetAspectMode() == Varen::TRender::ASPECT_16X9;
}

void APlomNeighbours::PlayInkHudTimeline(const TCHAR* a_szStart, const TCHAR* a_szEnd)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud != TNULL) PlomPlayFrameRange(pHud->GetInkOverlay(), a_szStart, a_szEnd);
}

// The splats belong to the one HUD, so the hero argument has no influence and the switch applies
// to the whole screen.
void APlomNeighbours::ShowPaintSplats(APlomEntity*, TBOOL a_bShow)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud == TNULL) return;
	if (a_bShow) pHud->ShowSplats();
	else pHud->HideSplats();
}

namespace {

// The main HUD's swing prompt, by load-order id in "hud.xur".
constexpr TINT kPlomSwingPromptId = 205;
constexpr TINT kPlomSwingMessageLength = 256;
// The prompt's "Message" text points at this copy of the hero's message.
TWCHAR s_wszPlomSwingMessage[kPlomSwingMessageLength] = {};

Varen::TXUIElement* PlomSwingPromptVisual(Varen::TXUIElement* a_pPrompt)
{
	// Only a control has a visual, so the class is tested first. A missing prompt gives null too,
	// and callers need just one test.
	return (a_pPrompt != TNULL && a_pPrompt->IsA(&TGetClass(Varen::TXUIControl)))
	           ? static_cast<Varen::TXUIControl*>(a_pPrompt)->GetVisual()
	           : TNULL;
}

void PlomSwingPromptShowPart(Varen::TXUIElement* a_pVisual, const TWCHAR* a_wszName, TBOOL a_bShow)
{
	// A part the visual doesn't have is skipped, but the visual itself must not be null.
	if (Varen::TXUIElement* pPart = a_pVisual->FindChildElement(a_wszName)) pPart->SetVisible(a_bShow);
}

} // namespace

Varen::TXUIElement* APlomNeighbours::GetSwingPrompt()
{
	APlomHud* pHud = APlomHud::GetSingleton();
	return pHud != TNULL ? pHud->FindChildControlByID(kPlomSwingPromptId) : TNULL;
}

void APlomNeighbours::ShowSwingPrompt(APlomEntity*, TBOOL a_bDrum, const TWCHAR* a_szMessage)
{
	Varen::TXUIElement* pVisual = PlomSwingPromptVisual(GetSwingPrompt());
	if (pVisual == TNULL) return;
	// The drum and the plain swing picture exclude each other, so one is always switched off when
	// the other goes on. The third part is hidden in both cases.
	PlomSwingPromptShowPart(pVisual, u"Drum", a_bDrum);
	PlomSwingPromptShowPart(pVisual, u"swing_pc", !a_bDrum);
	PlomSwingPromptShowPart(pVisual, u"lumrinswing", TFALSE);
	// Copied because the text keeps pointing at the buffer after the caller's string may be gone.
	// There is one buffer, so a new message replaces the last one for every hero; null shows as
	// empty.
	Varen::T2String16::CopySafe(s_wszPlomSwingMessage, a_szMessage != TNULL ? a_szMessage : u"", kPlomSwingMessageLength);
	// The message may be a text element or a control, and each has its own SetText, so the class
	// decides which is called.
	if (Varen::TXUIElement* pMessage = pVisual->FindChildElement(u"Message")) {
		if (pMessage->IsA(&TGetClass(Varen::TXUIText)))
			static_cast<Varen::TXUIText*>(pMessage)->SetText(s_wszPlomSwingMessage);
		else if (pMessage->IsA(&TGetClass(Varen::TXUIControl)))
			static_cast<Varen::TXUIControl*>(pMessage)->SetText(s_wszPlomSwingMessage, -1);
	}
	// Played last, so the prompt appears with its picture and message already in place.
	pVisual->PlayNamedFrameRangeByName(u"Display", u"EndDisplay");
}

// Plays only the closing frames. The message stays in its buffer, so the text remains readable
// while the prompt goes away.
void APlomNeighbours::HideSwingPrompt(APlomEntity*)
{
	if (Varen::TXUIElement* pVisual = PlomSwingPromptVisual(GetSwingPrompt()))
		pVisual->PlayNamedFrameRangeByName(u"Hide", u"EndHide");
}

TBOOL APlomNeighbours::IsMainHudIdle()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	// A looser test than IsInGameSceneIdle: it looks at blocked input and the class of the active
	// scene, not at scene changes. An active scene implies that the interface exists, so it is not
	// tested again.
	return pActive != TNULL && pActive->IsA(&TGetClass(APlomHud)) && !pXUI->IsInputBlocked();
}

void* APlomNeighbours::GetZJumpMeter()
{
	APlomHud* pHud = APlomHud::GetSingleton();
	return pHud != TNULL ? pHud->GetZJumpMarker() : TNULL;
}

TFLOAT APlomNeighbours::GetZJumpMeterLength()
{
	APlomHud* pHud = APlomHud::GetSingleton();
	return pHud != TNULL ? pHud->GetZJumpMarkerStopTime() : 0.0f;
}

TFLOAT APlomNeighbours::GetXUICanvasX()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIElement* pCanvas = pXUI != TNULL ? pXUI->GetCanvas() : TNULL;
	return pCanvas != TNULL ? pCanvas->GetX() : 0.0f;
}

// The handle has to go back to DestroyGUIMaterial; nothing here keeps track of it.
void* APlomNeighbours::CreateGUIMaterial(const TCHAR* a_szTexture)
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	return pGUI != TNULL ? pGUI->CreateMaterial(a_szTexture) : TNULL;
}

void APlomNeighbours::DestroyGUIMaterial(void* a_pMaterial)
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	if (pGUI != TNULL && a_pMaterial != TNULL) pGUI->DestroyMaterial(static_cast<Varen::T2GUIMaterial*>(a_pMaterial));
}

// The caller owns the rectangle and gives it back through DestroyGUIRectangle. It is not visible
// in the GUI tree until AddGUIRootChild puts it there.
Varen::T2GUIRectangle* APlomNeighbours::CreateGUIRectangle(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	Varen::T2GUIRectangle* pRectangle = new Varen::T2GUIRectangle;
	pRectangle->Create(a_fWidth, a_fHeight);
	return pRectangle;
}

void APlomNeighbours::DestroyGUIRectangle(Varen::T2GUIRectangle* a_pRectangle)
{
	if (a_pRectangle == TNULL) return;
	// Taken out of the tree before it is deleted, so that its neighbours there don't keep a
	// pointer to freed memory.
	a_pRectangle->Unlink();
	delete a_pRectangle;
}

void APlomNeighbours::SetGUIRectangleMaterial(Varen::T2GUIRectangle* a_pRectangle, void* a_pMaterial, TBOOL a_bMirrored)
{
	if (a_pRectangle == TNULL) return;
	a_pRectangle->SetMaterial(static_cast<Varen::T2GUIMaterial*>(a_pMaterial));
	// A false flag merely leaves the mirroring alone; it doesn't undo one made by an earlier call.
	if (a_bMirrored) a_pRectangle->MirrorX();
}

void APlomNeighbours::SetGUIAnchorAndPivot(Varen::T2GUIRectangle* a_pRectangle, TINT a_iAnchor, TINT a_iPivot)
{
	// Both values are cut down to 8 bits, so they have to lie between 0 and 255.
	if (a_pRectangle != TNULL) a_pRectangle->SetAnchorAndPivot(TUINT8(a_iAnchor), TUINT8(a_iPivot));
}

void APlomNeighbours::AddGUIRootChild(Varen::T2GUIRectangle* a_pRectangle)
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	// Added at the end of the root's children, so the order of these calls sets the order of the
	// rectangles there.
	if (pGUI != TNULL && a_pRectangle != TNULL) pGUI->GetRootElement()->AddChildTail(a_pRectangle);
}

// Only removes it from the tree. The rectangle stays alive and may be added again or destroyed
// later.
void APlomNeighbours::UnlinkGUIElement(Varen::T2GUIRectangle* a_pRectangle)
{
	if (a_pRectangle != TNULL) a_pRectangle->Unlink();
}

void APlomNeighbours::SetGUITransform(Varen::T2GUIRectangle* a_pRectangle, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fAngle)
{
	if (a_pRectangle != TNULL) a_pRectangle->SetTransform(a_fX, a_fY, a_fAngle);
}

void APlomNeighbours::SetGUIVisible(Varen::T2GUIRectangle* a_pRectangle, TBOOL a_bVisible)
{
	if (a_pRectangle != TNULL) a_pRectangle->SetVisible(a_bVisible);
}

// ---- The hero's paint meter ----

namespace {

void PlomMeterPlay(APlomEntity* a_pHero, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	APlomSizeHud* pMeter = a_pHero != TNULL ? a_pHero->GetHud() : TNULL;
	// The meter and its visual can each be missing; the timeline is then skipped without a sign to
	// the caller.
	Varen::TXUIElement* pVisual = pMeter != TNULL ? pMeter->GetVisual() : TNULL;
	if (pVisual != TNULL) pVisual->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

} // namespace

void APlomNeighbours::PlayHud(APlomEntity* a_pHero, HUDTIMELINE a_eTimeline)
{
	switch (a_eTimeline) {
	case HUDTIMELINE_Sooty: PlomMeterPlay(a_pHero, u"Sooty", u"EndSooty"); break;
	case HUDTIMELINE_Inkbot: PlomMeterPlay(a_pHero, u"Inkbot", u"EndInkbot"); break;
	case HUDTIMELINE_Water: PlomMeterPlay(a_pHero, u"Water", u"EndWater"); break;
	case HUDTIMELINE_EvilPlom: PlomMeterPlay(a_pHero, u"EvilPlom", u"EndEvilPlom"); break;
	case HUDTIMELINE_LandmarkExit:
		// The exit from a landmark is a method of the meter, not a pair of named frames, so it
		// can't go through PlomMeterPlay.
		if (a_pHero != TNULL && a_pHero->GetHud() != TNULL) a_pHero->GetHud()->PlayExitLandmark();
		break;
	}
}

void APlomNeighbours::SetHudColour(APlomEntity* a_pHero, TUINT32 a_uiARGB)
{
	if (a_pHero != TNULL && a_pHero->GetHud() != TNULL) a_pHero->GetHud()->SetColour(a_uiARGB, TFALSE, 0.0f);
}

void APlomNeighbours::ShowLandmarkPanel(APlomEntity* a_pHero, TUINT32 a_uiARGB, TINT a_iCount, TINT a_iValue)
{
	if (a_pHero != TNULL && a_pHero->GetHud() != TNULL) a_pHero->GetHud()->ShowMeterGrow(a_uiARGB, a_iCount, a_iValue);
}

void APlomNeighbours::PlayHudRespawn(APlomEntity* a_pHero, TBOOL a_bEvil, TUINT32 a_uiPoints, TUINT32 a_uiARGB)
{
	APlomSizeHud* pMeter = a_pHero != TNULL ? a_pHero->GetHud() : TNULL;
	if (pMeter == TNULL) return;
	// Comes first so that the reset can't wipe out the timeline, amount and colour set after it.
	pMeter->Reset();
	if (a_bEvil)
		PlomMeterPlay(a_pHero, u"EvilPlom", u"EndEvilPlom");
	else
		PlomMeterPlay(a_pHero, u"Normal", u"EndNormal");
	pMeter->SetPaintAmount(TINT(a_uiPoints));
	pMeter->SetColour(a_uiARGB, TFALSE, 0.0f);
}

// The end of a zap goes back to the "Normal" frames, not to what was shown before, so a "Sooty"
// meter has to be set again by the caller.
void APlomNeighbours::PlayHudZapped(APlomEntity* a_pHero, TBOOL a_bZapped)
{
	if (a_bZapped)
		PlomMeterPlay(a_pHero, u"Zapped", u"EndZapped");
	else
		PlomMeterPlay(a_pHero, u"Normal", u"EndNormal");
}

void APlomNeighbours::PlaySizeChangeHud(APlomEntity* a_pHero)
{
	PlomMeterPlay(a_pHero, u"SizeChanging", u"EndSizeChanging");
}

void APlomNeighbours::SetHudPaintAmount(APlomEntity* a_pHero, TUINT32 a_uiPoints)
{
	if (a_pHero != TNULL && a_pHero->GetHud() != TNULL) a_pHero->GetHud()->SetPaintAmount(TINT(a_uiPoints));
}

void APlomNeighbours::SetHudProgress(APlomEntity* a_pHero, TINT a_iPercent)
{
	// The meter is given what is left, not what is done: 30 percent progress shows 70 of 100. Keep
	// the value between 0 and 100, as 120 would pass -20.
	if (a_pHero != TNULL && a_pHero->GetHud() != TNULL) a_pHero->GetHud()->ShowLandmarkPaint(100 - a_iPercent, 100);
}

void APlomNeighbours::RefreshHudSize(APlomEntity* a_pHero)
{
	// Only requests the landmark exit, while HUDTIMELINE_LandmarkExit in PlayHud calls
	// PlayExitLandmark directly. No size is passed along.
	if (a_pHero != TNULL && a_pHero->GetHud() != TNULL) a_pHero->GetHud()->RequestExitLandmark();
}
