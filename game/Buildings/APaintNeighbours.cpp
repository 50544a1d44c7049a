/*
 * Answers questions and passes on requests for the painting code by forwarding them to the game's
 * singletons and to the components of an entity. Most methods share one shape: fetch the singleton
 * or cast the entity, and when it is missing return a neutral value or drop the request. The casts
 * and range checks sit in small file-local helpers such as AsHero, PaintPlayerRecord and
 * AsSpawner, and the members build on them. Singletons are fetched anew on each call, so nothing
 * here has to be told when one comes or goes. The state kept here is the installed instance and
 * one scoring copy that is refilled on each request.
 */
#include "game/Buildings/APaintNeighbours.h"

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ARandom.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AScoringProperties.h"
#include "game/Render/ARenderer.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Sound/AMusicManager.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "game/Terrain2/TerrainTypes.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

// Null means that Get() hands out its own default object. The pointer is borrowed: nothing here
// deletes what it points at.
APaintNeighbours* APaintNeighbours::ms_pInstalled = TNULL;

// The default object is a function static, built on the first call even if an installed one is
// returned. A reference kept by a caller does not follow a later Install(), so fetch it again
// after one.
APaintNeighbours& APaintNeighbours::Get()
{
	static APaintNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Returns the pointer that was in force so the caller can put it back later. That may be null, and
// passing null back restores the default object. The installed object must outlive its use, since
// ownership stays with the caller.
APaintNeighbours* APaintNeighbours::Install(APaintNeighbours* a_pNeighbours)
{
	APaintNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TINT APaintNeighbours::GetMultiPlayerGameType()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : GAMETYPE_MP_NONE;
}

// -1 stands for no game status yet, so callers must not use the result as an index without a
// check.
TINT APaintNeighbours::GetLevelMode()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelMode() : -1;
}

namespace {

// Tests for the exact class, whereas GetPlayerIndex and ShowLandmarkPaint use IsA. An object of a
// class derived from APlomEntity would therefore pass there but come out as null here, and every
// hero query built on this helper would treat it as a non-hero.
APlomEntity* AsHero(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsExactly(&TGetClass(APlomEntity)) ? static_cast<APlomEntity*>(a_pEntity)
	                                                                          : TNULL;
}

} // namespace

TBOOL APaintNeighbours::IsHero(ABaseEntity* a_pEntity)
{
	return AsHero(a_pEntity) != TNULL;
}

// White is the answer for a null entity, a non-hero and a hero without a colour component, as well
// as for a hero that really is white. Use IsHero first where the difference matters.
TINT APaintNeighbours::GetHeroColour(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	return pColour != TNULL ? TINT(pColour->GetColour()) : COLOUR_WHITE;
}

TUINT32 APaintNeighbours::GetHeroFlags(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	return pHero != TNULL ? pHero->GetPlomFlags() : 0;
}

TINT APaintNeighbours::GetPlomSize(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	return pHero != TNULL ? pHero->GetPlomSize() : 0;
}

// A non-hero enters the switch as -1 and leaves through the default as HEROSTATE_Other, the same
// answer a hero gets in a state other than the three listed. A new state in APlomEntity also lands
// in Other until a case is added.
APaintNeighbours::HEROSTATE APaintNeighbours::GetHeroState(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	switch (pHero != TNULL ? pHero->GetPlomState() : -1)
	{
	case APlomEntity::STATE_BALLISTIC: return HEROSTATE_Ballistic;
	case APlomEntity::STATE_STUCKWALL: return HEROSTATE_StuckWall;
	case APlomEntity::STATE_LMARK: return HEROSTATE_LMark;
	default: return HEROSTATE_Other;
	}
}

TINT APaintNeighbours::GetPaintPoints(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	return pHero != TNULL ? TINT(pHero->GetPoints()) : 0;
}

// The fallback is the world origin with w of 1, a valid point. A caller measuring distances gets a
// plausible number for a non-hero, so it should check the entity first.
Varen::TVector4 APaintNeighbours::GetBodyPosition(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	return pHero != TNULL ? pHero->GetBodyPosition() : Varen::TVector4(0, 0, 0, 1);
}

// The fallback is white with zero alpha, unlike the opaque 0xFFFFFFFF that GetBrightColour falls
// back to.
TUINT32 APaintNeighbours::GetHeroARGB(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	return pColour != TNULL ? pColour->GetColourARGB() : 0x00FFFFFF;
}

// Same fallbacks as GetHeroColour, but reads the component's separate multiplayer colour.
TINT APaintNeighbours::GetMPColour(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	return pColour != TNULL ? TINT(pColour->GetMPColour()) : COLOUR_WHITE;
}

// The sign is tested before the cast to unsigned: -1 would otherwise become 4294967295 points to
// spend. Zero and negative amounts do nothing.
void APaintNeighbours::SpendPaint(ABaseEntity* a_pEntity, TINT a_iPoints)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	if (pHero != TNULL && a_iPoints > 0) pHero->SpendPaint(TUINT32(a_iPoints), TFALSE);
}

void APaintNeighbours::FaceDirection(ABaseEntity* a_pEntity, const Varen::TVector4& a_rvDirection)
{
	if (APlomEntity* pHero = AsHero(a_pEntity)) pHero->SetFacing(a_rvDirection);
}

void APaintNeighbours::ZeroHeroVelocities(ABaseEntity* a_pEntity)
{
	if (APlomEntity* pHero = AsHero(a_pEntity)) pHero->ZeroVelocities();
}

void APaintNeighbours::EnterLandmarkState(ABaseEntity* a_pEntity, ALandmarkInstance* a_pLandmark, TINT a_iTrigger)
{
	if (APlomEntity* pHero = AsHero(a_pEntity)) pHero->EnterLandmark(a_pLandmark, a_iTrigger);
}

void APaintNeighbours::HideLandmarkHud(ABaseEntity* a_pEntity)
{
	if (APlomEntity* pHero = AsHero(a_pEntity)) pHero->HideLandmarkPrompt();
}

// Reuses the jump component's landing handler to let go of the target, so whatever that handler
// does on a real landing happens here too.
void APaintNeighbours::DropZJumpTarget(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	if (pHero != TNULL && pHero->GetZJumpComponent() != TNULL) pHero->GetZJumpComponent()->OnHeroLanded();
}

// Acts only while the hero is in the landmark state, so a late or repeated call for a hero that
// has moved on to another state leaves it alone.
void APaintNeighbours::LeaveLandmarkState(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	if (pHero != TNULL && pHero->GetPlomState() == APlomEntity::STATE_LMARK) pHero->EndLandmark(TTRUE);
}

// True only when three things agree: the jump is in one of its two landmark states, the current
// target is of landmark type, and it is this very landmark. The type is tested along with the
// pointer because m_pObject takes its meaning from m_eType. The landmark is compared by address
// and not read.
TBOOL APaintNeighbours::IsZJumpingTo(ABaseEntity* a_pEntity, ALandmarkInstance* a_pLandmark)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	const APlomZJumpComponent* pZJump = pHero != TNULL ? pHero->GetZJumpComponent() : TNULL;
	if (pZJump == TNULL) return TFALSE;
	const TINT eState = pZJump->GetState();
	if (eState != APlomZJumpComponent::STATE_TARGETLMARK && eState != APlomZJumpComponent::STATE_ATTACKLMARK) return TFALSE;
	const APlomZJumpComponent::PriorityTarget* pTarget = pZJump->GetCurrentTarget();
	return pTarget != TNULL && pTarget->m_eType == APlomZJumpComponent::PriorityTarget::TARGET_LMARK &&
	       pTarget->m_pObject == a_pLandmark;
}

// The hero's paint colour table; a colour outside it shows white.
TUINT32 APaintNeighbours::GetBrightColour(TINT a_iColour)
{
	// Negative colours must go before the cast to unsigned below, which would turn -1 into a huge
	// index for the lookup.
	if (a_iColour < 0) return 0xFFFFFFFF;
	const TUINT uiColour = APlomColourComponent::GetLookupColour(TUINT(a_iColour));
	// The bound is checked on the looked-up value, not on the argument, because that value is what
	// indexes the paint table.
	if (uiColour >= APlomColourComponent::COLOUR_NUMOF) return 0xFFFFFFFF;
	return APlomColourComponent::s_auiPaintColours[uiColour];
}

// The hero's data holds no dark shades: every dark shade is grey.
TUINT32 APaintNeighbours::GetDarkColour(TINT a_iColour)
{
	// White is the exception: it gets zero alpha, while the other colours share the opaque grey
	// 0xFF404040.
	return a_iColour == COLOUR_WHITE ? 0x00FFFFFF : 0xFF404040;
}

// Without the random generator the answer is the fixed colour 1, so the result is still a usable
// colour but no longer varies.
TINT APaintNeighbours::GetRandomColour()
{
	return ARandom::GetSingleton() != TNULL ? TINT(APlomColourComponent::GetRandomColour()) : 1;
}

namespace {

// Entry a_iColour of a loaded map of the hero's properties; a_uiOtherwise while they are not
// loaded or for a colour outside the map (ink).
TUINT32 MapColour(APlomProperties::ColourMap a_eMap, TINT a_iColour, TUINT32 a_uiOtherwise)
{
	const TUINT32* puiMap = APlomProperties::GetColourMap(a_eMap);
	// Null is tested first because the map pointer is read below. Valid indices run from 0 to
	// COLOURS_PER_MAP - 1; the two range tests keep both -1 and COLOURS_PER_MAP itself out of the
	// array.
	if (puiMap == TNULL || a_iColour < 0 || a_iColour >= APlomProperties::COLOURS_PER_MAP) return a_uiOtherwise;
	return puiMap[a_iColour];
}

} // namespace

TUINT32 APaintNeighbours::GetLockedBuildingColour()
{
	// Seeded with mid grey before being passed by reference, so grey is what comes back if the
	// properties leave it unset.
	TUINT32 uiColour = 0xFF808080;
	APlomProperties::GetLockedBuildingColour(uiColour);
	return uiColour;
}

// The fallback is an argument, so GetBrightColour runs even when the map is loaded and its result
// is then discarded. Colour -1 shows the full chain: GetBrightColour gives 0xFFFFFFFF, MapColour
// rejects the index and returns that white. The next three methods differ only in the map they
// read.
TUINT32 APaintNeighbours::GetLandmarkGlowColour(TINT a_iColour)
{
	return MapColour(APlomProperties::MAP_LandmarkGlow, a_iColour, GetBrightColour(a_iColour));
}

// The ambient paint shade comes from the enemy body map and the light shade below from the enemy
// light map, so a change to either map alters painted objects as well.
TUINT32 APaintNeighbours::GetPaintAmbientColour(TINT a_iColour)
{
	return MapColour(APlomProperties::MAP_EnemyBody, a_iColour, GetBrightColour(a_iColour));
}

TUINT32 APaintNeighbours::GetPaintLightColour(TINT a_iColour)
{
	return MapColour(APlomProperties::MAP_EnemyLight, a_iColour, GetBrightColour(a_iColour));
}

TUINT32 APaintNeighbours::GetTreeColour(TINT a_iColour)
{
	return MapColour(APlomProperties::MAP_Tree, a_iColour, GetBrightColour(a_iColour));
}

// Both managers are needed: one turns the name into a texture, the other matches that texture to a
// sound. If either is missing the swap is silent.
void APaintNeighbours::PlaySwapSound(const TCHAR* a_szTexture, const Varen::TVector4& a_rvPosition)
{
	const ASoundTextureSwapManager* pSwapSounds = ASoundTextureSwapManager::GetSingleton();
	const Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	if (pSwapSounds == TNULL || pTextures == TNULL) return;
	// A probe: a name the manager lacks finds the invalid texture, which unresolved entries hold.
	const Varen::TTexture* pTexture = pTextures->FindTexture(a_szTexture, TNULL);
	if (pTexture != pTextures->GetInvalidTexture()) pSwapSounds->OnTextureSwapped(pTexture, a_rvPosition);
}

// ---- Civilians ----

TBOOL APaintNeighbours::GetCivStateFlags(TUINT16 a_uiEntityId, TUINT16& a_ruiFlags)
{
	// The id is range-checked before the lookup. On each false return a_ruiFlags is left as the
	// caller had it, so it must not be read without testing the result.
	if (a_uiEntityId >= ABaseEntity::ENTITY_HASH_SIZE) return TFALSE;
	ABaseEntity* pEntity = ABaseEntity::FindIDEntity(a_uiEntityId);
	if (pEntity == TNULL || !pEntity->IsA(&TGetClass(ACiv))) return TFALSE;
	a_ruiFlags = static_cast<ACiv*>(pEntity)->GetCivFlags();
	return TTRUE;
}

// ---- End of civilians ----

// ---- Scoring ----

namespace {

// The player record of a slot; null without the manager or for a slot outside 0..3.
APlayerManager::PlomData* PaintPlayerRecord(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The range test has to precede the narrowing to TUINT8: slot 256 would otherwise wrap to 0
	// and return the first player's record.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	return pPlayers->GetPlomData(TUINT8(a_iPlayer));
}

APlayerManager::PatternRecord* PaintPatternRecord(TINT a_iPattern)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The upper bound is inclusive: BARCODE_PATTERN is itself a valid pattern, unlike MAX_PLAYERS
	// in the helper above, which is one past the last slot.
	if (pPlayers == TNULL || a_iPattern < 0 || a_iPattern > APlayerManager::BARCODE_PATTERN) return TNULL;
	return pPlayers->GetPatternRecord(a_iPattern);
}

} // namespace

TINT APaintNeighbours::GetNumPlayers()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0;
}

// Null covers a bad slot and a missing manager, and the record's own pointer is returned as it
// stands, so callers must test the result in each case.
ABaseEntity* APaintNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	const APlayerManager::PlomData* pData = PaintPlayerRecord(a_iPlayer);
	return pData != TNULL ? pData->m_pPlom : TNULL;
}

ABaseEntity* APaintNeighbours::GetCurrentPlayerHero()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetCurrentPlayerPlom() : TNULL;
}

TINT APaintNeighbours::GetPatternCount(TINT a_iPlayer)
{
	const APlayerManager::PlomData* pData = PaintPlayerRecord(a_iPlayer);
	return pData != TNULL ? pData->m_iNumPatterns : 0;
}

TINT APaintNeighbours::NextPattern(TINT a_iPlayer)
{
	// A record that was found proves the manager exists, which is why the next line uses the
	// singleton without testing it again. PlayKeyFrameCamera relies on the same reasoning.
	if (PaintPlayerRecord(a_iPlayer) == TNULL) return -1;
	return APlayerManager::GetSingleton()->TakeCurrentPattern(a_iPlayer);
}

void APaintNeighbours::PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot)
{
	if (PaintPlayerRecord(a_iPlayer) != TNULL) APlayerManager::GetSingleton()->PlayKeyFrameCamera(TUINT8(a_iPlayer), a_iShot);
}

TBOOL APaintNeighbours::IsInCameraSequence(TINT a_iPlayer)
{
	const APlayerManager::PlomData* pData = PaintPlayerRecord(a_iPlayer);
	return pData != TNULL && pData->IsInCameraSequence();
}

Varen::TTexture* APaintNeighbours::GetPatternTexture(TINT a_iPattern)
{
	const APlayerManager::PatternRecord* pPattern = PaintPatternRecord(a_iPattern);
	return pPattern != TNULL ? pPattern->m_pTex : TNULL;
}

// An unknown pattern reports blend type 1, not 0, while GetPatternTexture returns null for it.
TINT APaintNeighbours::GetPatternBlendType(TINT a_iPattern)
{
	const APlayerManager::PatternRecord* pPattern = PaintPatternRecord(a_iPattern);
	return pPattern != TNULL ? pPattern->m_iFlag : 1;
}

// Accepts classes derived from APlomEntity and leaves the search to APlomNeighbours. -1 means the
// entity is null or of another class, so check before using it as a slot.
TINT APaintNeighbours::GetPlayerIndex(ABaseEntity* a_pEntity)
{
	if (a_pEntity == TNULL || !a_pEntity->IsA(&TGetClass(APlomEntity))) return -1;
	return APlomNeighbours::Get().GetPlayerIndex(static_cast<APlomEntity*>(a_pEntity));
}

// Returns a reference to one static object that is rewritten on each call. A caller that keeps the
// reference sees the numbers change at the next call from anywhere, so copy the values that must
// stay fixed.
const APaintNeighbours::ScoringProperties& APaintNeighbours::GetScoringProperties()
{
	typedef AScoringProperties SP;
	static ScoringProperties s_oScoring;
	if (AGameStatus::GetScoringProperties() == TNULL) {
		// Resets to the defaults so that numbers copied while properties were loaded do not linger
		// after they are gone.
		s_oScoring = ScoringProperties();
		return s_oScoring;
	}
	s_oScoring.m_fComboTime = AGameStatus::GetScoringFloat(SP::FIELD_ComboTime);
	s_oScoring.m_fRepaintFactor = AGameStatus::GetScoringFloat(SP::FIELD_RepaintFactor);
	s_oScoring.m_fMPFirstPaintFactor = AGameStatus::GetScoringFloat(SP::FIELD_MPFirstPaintFactor);
	s_oScoring.m_iBuildingPoints = AGameStatus::GetScoringInt(SP::FIELD_BuildingPoints);
	s_oScoring.m_iSecondBuildingPoints = AGameStatus::GetScoringInt(SP::FIELD_UncountedBuildingPoints);
	s_oScoring.m_iLandmarkTriggerPoints = AGameStatus::GetScoringInt(SP::FIELD_LandmarkUnitPoints);
	s_oScoring.m_iBillboardPoints = AGameStatus::GetScoringInt(SP::FIELD_LandmarkTransformed);
	s_oScoring.m_iBillboardPointsMP = AGameStatus::GetScoringInt(SP::FIELD_LandmarkTransformedMP);
	s_oScoring.m_iTreePoints = AGameStatus::GetScoringInt(SP::FIELD_TreePoints);
	s_oScoring.m_iTextureSwapPoints = AGameStatus::GetScoringInt(SP::FIELD_TextureSwapPoints);
	// Repaint and recolour share one source field, so tuning FIELD_RepaintFactor moves both
	// m_fRepaintFactor and m_fRecolourFactor.
	s_oScoring.m_fRecolourFactor = AGameStatus::GetScoringFloat(SP::FIELD_RepaintFactor);
	return s_oScoring;
}

// Goes to the status object's bonus points with a world position, whereas AddPoints below goes
// straight to the level data and has no position.
void APaintNeighbours::AwardPoints(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->AddBonusPoints(a_iPlayer, a_iPoints, a_rvPosition);
}

// CountBuildingPainted makes the same level data call with a bonus of 0 and the immediate flag
// off; this one lets the caller choose both.
void APaintNeighbours::ScoreBuildingPaint(ABuildingInstance* a_pBuilding, TINT a_iPlayer, const Varen::TVector4& a_rvPosition,
                                          TINT a_iBonus, TBOOL a_bImmediate)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().OnBuildingPainted(a_pBuilding, a_iPlayer, a_rvPosition, a_iBonus, a_bImmediate);
}

void APaintNeighbours::AddPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddPoints(a_iPlayer, a_iPoints, a_iBonus);
}

void APaintNeighbours::OnBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, TBOOL a_bPainted,
                                         const Varen::TVector4& a_rvPosition, TFLOAT a_fSign)
{
	// Reduces the float to its sign: 0.3 gives 1, -2.5 gives -1 and 0 gives 0. A plain cast to
	// TINT would turn 0.3 into 0 and lose the direction. The result goes to OnBuildingUnpainted,
	// not to the OnBuildingPainted call that ScoreBuildingPaint uses.
	const TINT iSign = a_fSign > 0.0f ? 1 : (a_fSign < 0.0f ? -1 : 0);
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().OnBuildingUnpainted(a_pBuilding, a_iPlayer, a_bPainted, a_rvPosition, iSign);
}

// 0 without a game status. The slot is not checked here; the combo and point calls pass it to the
// level data as given.
TINT APaintNeighbours::GetComboState(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().GetComboState(a_iPlayer) : 0;
}

void APaintNeighbours::IncrementCombo(TINT a_iPlayer)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().IncrementCombo(a_iPlayer);
}

void APaintNeighbours::StartCombo(TINT a_iPlayer, TINT a_iMode)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().StartCombo(a_iPlayer, a_iMode);
}

void APaintNeighbours::EndCombo(TINT a_iPlayer)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().EndCombo(a_iPlayer);
}

void APaintNeighbours::AddCiviliansToFree(TINT a_iCount)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddCitizensToFree(a_iCount);
}

// There is no separate removal call: the same counter that AddCiviliansToFree raises is lowered by
// adding -1. Each civilian should be taken off once, since no lower limit is applied here.
void APaintNeighbours::RemoveCivilianToFree()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddCitizensToFree(-1);
}

void APaintNeighbours::AddLandmarkCompleted(TINT a_iPlayer, TINT a_iCount)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().AddLandmarksCompleted(a_iPlayer, a_iCount);
}

// Takes no player: the count is kept in slot 0's data, so read it from there and not from the
// player who did the work.
void APaintNeighbours::AddBillboardTransformed()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().GetPlayerData(0).m_iLandmarks2Completed++;
}

void APaintNeighbours::CountBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer,
                                            const Varen::TVector4& a_rvPosition)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().OnBuildingPainted(a_pBuilding, a_iPlayer, a_rvPosition, 0, TFALSE);
}

// Checks the slot itself, so a caller may pass -1 for no player and get a score of 0.
TINT APaintNeighbours::GetPlayerScore(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && a_iPlayer >= 0 && a_iPlayer < AGameStatus::MAX_PLAYERS
	           ? pStatus->GetLevelData().GetPoints(a_iPlayer)
	           : 0;
}

void APaintNeighbours::AddPaintedTrees(TINT a_iPlayer, TINT a_iDelta)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddTreesPainted(a_iPlayer, a_iDelta);
}

// ---- End of scoring ----

void APaintNeighbours::StartTransition(ABuildingInstance* a_pBuilding, TUINT32 a_uiFrom, TUINT32 a_uiTo, TINT a_iMode,
                                       TINT a_iPlayer, TFLOAT a_fSpeed)
{
	// Without the shader the request is dropped, not stored. IsBuildingInTransition then answers
	// false, so code waiting for the end of a transition is not held up.
	if (AJellyShader* pJelly = AJellyShader::GetSingleton())
		pJelly->StartTransition(a_pBuilding, a_uiFrom, a_uiTo, a_iMode, a_iPlayer, a_fSpeed);
}

TBOOL APaintNeighbours::IsBuildingInTransition(ABuildingInstance* a_pBuilding)
{
	AJellyShader* pJelly = AJellyShader::GetSingleton();
	return pJelly != TNULL && pJelly->IsBuildingInTransition(a_pBuilding);
}

void APaintNeighbours::FinishInstance(ABuildingInstance* a_pBuilding)
{
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->FinishInstance(a_pBuilding);
}

// Without the shader each caller receives the same index 0, so the result is not unique in that
// case.
TINT16 APaintNeighbours::NextTexScaleIndex()
{
	AJellyShader* pJelly = AJellyShader::GetSingleton();
	return pJelly != TNULL ? pJelly->AllocTexScaleIndex() : TINT16(0);
}

// The output is set to the origin first, so it is defined on each path. With no camera manager the
// call still returns true with that origin; with a manager but no current camera it returns false.
// True therefore does not prove that a real camera was read.
TBOOL APaintNeighbours::GetCameraPosition(Varen::TVector4& a_rvOut)
{
	a_rvOut = Varen::TVector4(0, 0, 0, 1);
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	if (pCameras == TNULL) return TTRUE;
	const ACamera* pCamera = pCameras->GetCurrentCamera();
	if (pCamera == TNULL) return TFALSE;
	a_rvOut = pCamera->GetMatrix().m_mTransform.GetTranslation();
	return TTRUE;
}

void APaintNeighbours::TriggerLevelShake(TINT a_iShakeID)
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->GetCameraShakeFunction().StartLevelShake(a_iShakeID);
}

// Finds the size by the model name of the building's terrain instance. A null building or one
// without an instance returns false and leaves both outputs as they were.
TBOOL APaintNeighbours::GetPatternSize(ABuildingInstance* a_pBuilding, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	const TerrainTypes::Instance* pInstance = a_pBuilding != TNULL ? a_pBuilding->GetTerrainInstance() : TNULL;
	if (pInstance == TNULL) return TFALSE;
	return AJellyShader::FindLevelPatternSize(pInstance->m_szModel.Get(), a_rfWidth, a_rfHeight);
}

// With a_bOnce set, the group, sound and requester are ignored and the component plays its blocked
// contact sound instead. The sound component is required in both cases, even though the 3D event
// does not use it, so a hero without one stays silent.
void APaintNeighbours::PlayHeroSoundFor(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound, TBOOL a_bOnce,
                                        const TCHAR* a_szRequester)
{
	APlomEntity* pHero = AsHero(a_pEntity);
	APlomSoundComponent* pSound = pHero != TNULL ? pHero->GetSoundComponent() : TNULL;
	if (pSound == TNULL) return;
	if (a_bOnce) pSound->PlayBlockedContactSound();
	else ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, pHero->GetBodyPosition(), 0, a_szRequester);
}

void APaintNeighbours::PlayBuildingColourSound(TINT a_iColour, TINT a_iPlayer, const Varen::TVector4& a_rvPosition)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	// A slot outside the range is not an error: the hero is passed as null and the colour sound
	// still goes out at the given position.
	const TBOOL bPlayer = a_iPlayer >= 0 && a_iPlayer < AGameStatus::MAX_PLAYERS;
	pMusic->PlayBuildingColourSound(a_iColour, bPlayer ? APlayerManager::FindPlayerPlom(a_iPlayer) : TNULL, &a_rvPosition);
}

void APaintNeighbours::PlayStinger(const TCHAR* a_szName, TINT a_iKind, const Varen::TVector4* a_pvPosition)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	// A stinger without a position is placed at the world origin, because the music manager call
	// takes a position by value or reference and not an optional pointer.
	const Varen::TVector4 vPosition = a_pvPosition != TNULL ? *a_pvPosition : Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	pMusic->PlayMusicSFX(a_szName, TUINT32(a_iKind), vPosition, TNULL);
}

void APaintNeighbours::PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
                                      const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}

// Callers choose only the kind, text id, value and text. The other five arguments are fixed here,
// so a help message needing different ones has to call APropTriggerHelp directly.
void APaintNeighbours::ShowHelp(TINT a_iKind, TINT a_iTextId, TFLOAT a_fValue, const TWCHAR* a_szText)
{
	APropTriggerHelp::ShowHelp(TNULL, a_iKind, a_iTextId, -1, TFALSE, a_fValue, 0, a_szText, TFALSE);
}

void APaintNeighbours::ShowTutorialHelp(TINT a_iHelp)
{
	APropTriggerHelp::ShowTutorialHelp(TUINT32(a_iHelp));
}

// ---- Civilian door spawners -------------------------------------------------------------------

namespace {

// Uses IsA, so classes derived from ACivSpawner are accepted, in contrast to the exact test in
// AsHero.
ACivSpawner* AsSpawner(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(ACivSpawner)) ? static_cast<ACivSpawner*>(a_pEntity) : TNULL;
}

} // namespace

TBOOL APaintNeighbours::IsCivSpawner(ABaseEntity* a_pEntity)
{
	return AsSpawner(a_pEntity) != TNULL;
}

void APaintNeighbours::SetSpawnerBlock(ABaseEntity* a_pSpawner, PaintableBlock* a_pBlock)
{
	if (ACivSpawner* pSpawner = AsSpawner(a_pSpawner)) pSpawner->SetBlock(a_pBlock);
}

TUINT8 APaintNeighbours::GetSpawnerFlags(ABaseEntity* a_pSpawner)
{
	ACivSpawner* pSpawner = AsSpawner(a_pSpawner);
	return pSpawner != TNULL ? pSpawner->GetFlags() : 0;
}

// 0 covers a non-spawner, a spawner with no linked splines object and one whose count is 0.
TINT APaintNeighbours::GetSpawnerNumSplines(ABaseEntity* a_pSpawner)
{
	ACivSpawner* pSpawner = AsSpawner(a_pSpawner);
	const ACivSpawner::LinkedSplines* pSplines = pSpawner != TNULL ? pSpawner->GetLinkedSplines() : TNULL;
	return pSplines != TNULL ? pSplines->m_iNumLinkedSplines : 0;
}

TINT APaintNeighbours::GetSpawnerNumCivs(ABaseEntity* a_pSpawner)
{
	ACivSpawner* pSpawner = AsSpawner(a_pSpawner);
	return pSpawner != TNULL ? pSpawner->GetActiveCount() : 0;
}

// A non-spawner also reports 0, so use IsCivSpawner first if state 0 has to be told apart from no
// spawner.
TINT APaintNeighbours::GetSpawnerState(ABaseEntity* a_pSpawner)
{
	ACivSpawner* pSpawner = AsSpawner(a_pSpawner);
	return pSpawner != TNULL ? pSpawner->GetState() : 0;
}

// The colour is narrowed to eight bits: -1 arrives as 255 and 256 as 0, so pass only values that
// fit. It is the spawner's door colour that is set.
void APaintNeighbours::SetCivColour(ABaseEntity* a_pSpawner, TINT a_iColour)
{
	if (ACivSpawner* pSpawner = AsSpawner(a_pSpawner)) pSpawner->SetDoorColour(TUINT8(a_iColour), TTRUE);
}

// All this does is have the spawner choose its door texture; no civilian is touched directly from
// here.
void APaintNeighbours::StartCelebration(ABaseEntity* a_pSpawner)
{
	if (ACivSpawner* pSpawner = AsSpawner(a_pSpawner)) pSpawner->ChooseDoorTexture();
}

void APaintNeighbours::ActivateSpawner(ABaseEntity* a_pSpawner)
{
	if (ACivSpawner* pSpawner = AsSpawner(a_pSpawner)) pSpawner->Activate();
}

void APaintNeighbours::GiveSpawnerCivilians(ABaseEntity* a_pSpawner, TINT a_iCount, TBOOL a_bOnSplines)
{
	if (ACivSpawner* pSpawner = AsSpawner(a_pSpawner)) pSpawner->Disperse(a_iCount, a_bOnSplines);
}

// Raises the capacity of the spawned civilian manager. It is separate from AddCiviliansToFree,
// which changes a count in the level data.
void APaintNeighbours::AddCiviliansToPlace(TINT a_iCount)
{
	if (ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton()) pManager->AddCapacity(a_iCount);
}

TBOOL APaintNeighbours::IsTargetBuilding(ABuildingInstance* a_pBuilding)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsNextBuildingPaintable(a_pBuilding);
}

void APaintNeighbours::DetachGlint(ABuildingInstance* a_pBuilding)
{
	if (AGameStatus::IsSingletonCreated()) AGameStatus::DetachGlint(a_pBuilding);
}

void APaintNeighbours::PushFreeGlint(TINT a_iSlot)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->PushFreeGlint(a_iSlot);
}

void APaintNeighbours::ReleaseBuildingGlint(ABuildingInstance* a_pBuilding)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->ReleaseGlint(a_pBuilding);
}

// With a game status, attaching goes through its static method. Without one the slot is written
// straight into the building, narrowed to 16 bits, so a_pBuilding must not be null and the slot
// must fit that range.
void APaintNeighbours::AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot)
{
	if (AGameStatus::IsSingletonCreated()) AGameStatus::AttachGlint(a_pBuilding, a_iSlot, TFALSE);
	else a_pBuilding->m_iGlintIndex = TINT16(a_iSlot);
}

// The fallback is 1, not 0, so a caller that loops over the cameras or divides by their number
// still handles one view.
TINT APaintNeighbours::GetNumActiveCameras()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetNumActiveCameras() : 1;
}

// ---- Challenges ----

namespace {

AChallenge* ActiveChallengeOfWorld()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL ? pChallenges->GetActiveChallenge() : TNULL;
}

} // namespace

// -1 is returned without a challenge manager. It is outside the colour range, and GetBrightColour
// would show it as white.
TINT APaintNeighbours::GetChallengeColour(TerrainTypes::Instance* a_pInstance)
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL ? pChallenges->GetRequiredColour(a_pInstance) : -1;
}

void APaintNeighbours::NotifyBuildingPainted(ABuildingInstance* a_pBuilding)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnBuildingColourChanged(a_pBuilding);
}

TBOOL APaintNeighbours::IsPaintChallengeRunning()
{
	const AChallenge* pChallenge = ActiveChallengeOfWorld();
	return pChallenge != TNULL && pChallenge->GetType() == AChallenge::Type_Paint;
}

// The status HUD is reached through the challenge manager. If either is missing the new count is
// dropped, not queued, so a HUD made later does not learn of it from here.
void APaintNeighbours::SetChallengeTriggerCount(ALandmarkInstance* a_pLandmark, TINT a_iTrigger, TINT a_iCount)
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	if (APlomChallengeStatusHud* pHud = pManager != TNULL ? pManager->GetStatusHud() : TNULL)
		pHud->SetTriggerCount(a_pLandmark, a_iTrigger, a_iCount);
}

void APaintNeighbours::NotifyLandmarkTrigger(ALandmarkInstance* a_pLandmark)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton())
		pChallenges->OnLandmarkTriggerPainted(a_pLandmark);
}

void APaintNeighbours::NotifyLandmarkTransform(ALandmarkInstance* a_pLandmark)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnLandmarkCompleted(a_pLandmark);
}

TBOOL APaintNeighbours::IsLandmarkChallengeRunning()
{
	const AChallenge* pChallenge = ActiveChallengeOfWorld();
	return pChallenge != TNULL && pChallenge->GetType() == AChallenge::Type_Landmark;
}

void APaintNeighbours::NotifyTreeChanged(TerrainTypes::Instance* a_pInstance)
{
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	if (pChallenges == TNULL) return;
	// The terrain instance may belong to something other than a tree; FromInstance then gives null
	// and no challenge is told.
	if (ATreeInstance* pTree = ATreeInstance::FromInstance(a_pInstance)) pChallenges->OnTreeColourChanged(pTree);
}

// The main HUD is recognised by its class and the letterbox by its id, so renaming the letterbox
// scene in its resource would turn the answer into SCENE_Other. A scene with a null id is also
// Other; None is kept for no XUI or no active scene.
APaintNeighbours::SCENE APaintNeighbours::GetActiveScene()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	const Varen::TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	if (pActive == TNULL) return SCENE_None;
	if (pActive->IsA(&TGetClass(APlomHud))) return SCENE_MainHud;
	const TWCHAR* wszId = pActive->GetID();
	return wszId != TNULL && Varen::T2String16::Compare(wszId, u"LetterBox") == 0 ? SCENE_LetterBox : SCENE_Other;
}

// Judges by blocked input, so anything else that blocks XUI input also counts as a pending change.
TBOOL APaintNeighbours::IsSceneChangePending()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != TNULL && pXUI->IsInputBlocked();
}

void APaintNeighbours::PushLetterbox()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == TNULL) return;
	Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource("letterbox.xur"), 0);
	if (pScene != TNULL) pXUI->PushScene(TNULL, pScene);
}

// Pops whichever scene is active, not necessarily the one PushLetterbox added. Calls must be
// paired, with nothing left on top in between.
void APaintNeighbours::PopScene()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetActiveScene() != TNULL) pXUI->PopScene(pXUI->GetActiveScene());
}

namespace {

// Names of scenes, elements and frames the landmarks ask for.
constexpr TINT PAINT_XUI_NAME_SIZE = 64;

} // namespace

// The scene is returned as an untyped handle, so callers need no XUI headers. The handle is meant
// for the XUI methods below, which cast it back without checking its type. Null means no XUI, no
// such resource, no scene name or a failed creation.
void* APaintNeighbours::CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(a_szResource, a_szRequester) : TNULL;
	if (pResource == TNULL || a_szScene == TNULL) return TNULL;
	TWCHAR wszScene[PAINT_XUI_NAME_SIZE];
	// The limit is 63 for a buffer of 64, which leaves the last element out of the conversion's
	// reach. Names for scenes, elements and frames must therefore be shorter than 64 characters.
	Varen::T2String16::CharToUnicode(wszScene, a_szScene, PAINT_XUI_NAME_SIZE - 1);
	return pXUI->CreateScene(pResource, wszScene, TFALSE, a_szRequester);
}

// Compares the canvas's scenes with the handle, which is never followed: it may be gone.
TBOOL APaintNeighbours::IsXUISceneOnCanvas(void* a_pScene)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == TNULL || a_pScene == TNULL) return TFALSE;
	const Varen::TXUIElement* pCanvas = pXUI->GetCanvas();
	for (Varen::T2GUIElement* pChild = pCanvas->GetFirstChild(); pChild != TNULL; pChild = pCanvas->GetNextChild(pChild)) {
		// The canvas can hold plain GUI elements too. The flag must be tested before the cast
		// below, since IsA may only be called on a real XUI element.
		if (!pChild->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT)) continue;
		Varen::TXUIElement* pElement = static_cast<Varen::TXUIElement*>(pChild);
		if (pElement->IsA(&TGetClass(Varen::TXUIScene)) && static_cast<Varen::TXUIScene*>(pElement) == a_pScene) return TTRUE;
	}
	return TFALSE;
}

// The canvas search makes a stale handle or a second call harmless to pass, because it is compared
// before it is followed. A scene that is not a direct child of the canvas is not deleted here.
void APaintNeighbours::DestroyXUIScene(void* a_pScene)
{
	if (!IsXUISceneOnCanvas(a_pScene)) return;
	Varen::TXUIScene* pScene = static_cast<Varen::TXUIScene*>(a_pScene);
	// Unlinked before deletion so the canvas's child list does not keep a pointer to freed memory.
	pScene->Unlink();
	delete pScene;
}

void* APaintNeighbours::FindXUIElement(void* a_pScene, const TCHAR* a_szName)
{
	if (a_pScene == TNULL || a_szName == TNULL) return TNULL;
	TWCHAR wszName[PAINT_XUI_NAME_SIZE];
	Varen::T2String16::CharToUnicode(wszName, a_szName, PAINT_XUI_NAME_SIZE - 1);
	// A cast from void* does not adjust the address, so the handle must point at the TXUIElement
	// part of the object. The same holds for the other element methods here.
	return static_cast<Varen::TXUIElement*>(a_pScene)->FindChildElement(wszName);
}

TBOOL APaintNeighbours::IsXUIFigure(void* a_pElement)
{
	return a_pElement != TNULL && static_cast<Varen::TXUIElement*>(a_pElement)->IsA(&TGetClass(Varen::TXUIFigure));
}

void APaintNeighbours::SetXUIVisible(void* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) static_cast<Varen::TXUIElement*>(a_pElement)->SetVisible(a_bVisible);
}

// Both sizes are zeroed first, so a null element measures 0 by 0 and the outputs are defined on
// each path.
void APaintNeighbours::GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	a_rfWidth = a_rfHeight = 0.0f;
	if (a_pElement != TNULL) static_cast<Varen::TXUIElement*>(a_pElement)->GetDimensions(a_rfWidth, a_rfHeight);
}

void APaintNeighbours::SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY)
{
	if (a_pElement != TNULL) static_cast<Varen::TXUIElement*>(a_pElement)->SetPosition(a_fX, a_fY);
}

// The cast to a figure is not checked. Ask IsXUIFigure first when the element was found by name,
// as it may be of another class.
void APaintNeighbours::SetXUIFillColour(void* a_pFigure, TUINT32 a_uiColour)
{
	if (a_pFigure != TNULL) static_cast<Varen::TXUIFigure*>(a_pFigure)->SetFillColour(a_uiColour);
}

void APaintNeighbours::BindXUIText(void* a_pScene, const TWCHAR* a_pwszText)
{
	if (a_pScene == TNULL) return;
	static_cast<Varen::TXUIScene*>(a_pScene)->SetPresenters(a_pwszText, TNULL, 0, 0, Varen::TXUITextPresenter::ALL_CHARACTERS);
}

void APaintNeighbours::StopXUITimeline(void* a_pScene)
{
	if (a_pScene != TNULL) static_cast<Varen::TXUIScene*>(a_pScene)->GetTimelineControl()->Stop();
}

TFLOAT APaintNeighbours::GetXUINamedFrameTime(void* a_pScene, const TCHAR* a_szFrame)
{
	if (a_pScene == TNULL || a_szFrame == TNULL) return 0.0f;
	TWCHAR wszFrame[PAINT_XUI_NAME_SIZE];
	Varen::T2String16::CharToUnicode(wszFrame, a_szFrame, PAINT_XUI_NAME_SIZE - 1);
	const TFLOAT fTime = static_cast<Varen::TXUIScene*>(a_pScene)->GetTimelineControl()->GetNamedFrameTime(wszFrame);
	// A negative time is raised to 0, so the result can go straight to SetXUITimelineTime. 0 can
	// thus mean a null argument, a negative answer or a frame at the very start.
	return fTime < 0.0f ? 0.0f : fTime;
}

void APaintNeighbours::SetXUITimelineTime(void* a_pScene, TFLOAT a_fTime)
{
	if (a_pScene != TNULL) static_cast<Varen::TXUIScene*>(a_pScene)->GetTimelineControl()->SetTime(a_fTime, TFALSE);
}

// Converts the point in place. Without a renderer it keeps its world coordinates, and nothing
// tells the caller so.
void APaintNeighbours::WorldToGUI(Varen::TVector4& a_rvPoint)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WorldToGUI(a_rvPoint, TNULL);
}

void APaintNeighbours::QueueBuildingBanner()
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->QueueBuildingBanner();
}

// The entity is ignored: the splat is shown on the single HUD whichever hero caused it.
void APaintNeighbours::ShowPaintSplat(ABaseEntity*)
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->ShowPaintSplat();
}

// Shows the progress on the hero's own size meter, not on the shared HUD. The IsA test guards the
// cast, and a hero without a meter shows nothing.
void APaintNeighbours::ShowLandmarkPaint(ABaseEntity* a_pHero, TINT a_iCounter, TINT a_iPaintsPerTrigger)
{
	if (a_pHero == TNULL || !a_pHero->IsA(&TGetClass(APlomEntity))) return;
	if (APlomSizeHud* pMeter = static_cast<APlomEntity*>(a_pHero)->GetHud())
		pMeter->ShowLandmarkPaint(a_iCounter, a_iPaintsPerTrigger);
}
