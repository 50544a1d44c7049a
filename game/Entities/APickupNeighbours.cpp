/*
 * Routes pickup requests to the players, heroes, level data, locale, sounds, music and HUD.
 * Callers go through Get, which picks the installed instance or a built-in default, and singleton
 * owners are looked up at the time of the call instead of being cached. A missing manager or the
 * wrong kind of entity therefore ends in a neutral answer (null, -1, 0, origin or identity) or in
 * nothing done. File-local helpers hold the slot checks and the hero cast that several methods
 * share.
 */
#include "game/Entities/APickupNeighbours.h"

#include "engine/T2Locale/T2Locale.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"

APickupNeighbours* APickupNeighbours::ms_pInstalled = TNULL;

APickupNeighbours& APickupNeighbours::Get()
{
	// Built on the first call and kept until the program ends, so the returned reference stays
	// valid even when nothing was ever installed.
	static APickupNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APickupNeighbours* APickupNeighbours::Install(APickupNeighbours* a_pNeighbours)
{
	// Ownership does not move: the old instance is handed back, not deleted, so a caller can
	// install it again later. An installed instance must outlive its time here.
	APickupNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}


namespace {

// A hero's player slot, -1 without the manager or for an entity that is no player's hero.
TINT PickupPlayerSlot(const ABaseEntity* a_pEntity)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// NO_PLAYER stands in for a missing manager, so one range test below covers both that case and
	// an entity without a slot.
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetPlayerIndex(a_pEntity) : APlayerManager::NO_PLAYER;
	return uiPlayer < APlayerManager::MAX_PLAYERS ? TINT(uiPlayer) : -1;
}

// A slot's hero; null without the manager or for a slot outside 0..3.
APlomEntity* PickupPlayerHero(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	return pPlayers->GetPlayerPlom(a_iPlayer);
}

} // namespace

TINT APickupNeighbours::GetNumPlayers()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0;
}

ABaseEntity* APickupNeighbours::GetHero(TINT a_iPlayer) { return PickupPlayerHero(a_iPlayer); }

TINT APickupNeighbours::GetPlayerIndex(ABaseEntity* a_pEntity) { return PickupPlayerSlot(a_pEntity); }

APlayerManager::PlomData* APickupNeighbours::GetPlayerRecord(ABaseEntity* a_pHero)
{
	const TINT iPlayer = PickupPlayerSlot(a_pHero);
	// A slot of 0 or more can only come from an existing manager, which is why the singleton is
	// used here without its own null test.
	return iPlayer >= 0 ? APlayerManager::GetSingleton()->GetPlomData(TUINT8(iPlayer)) : TNULL;
}

const TWCHAR* APickupNeighbours::GetStringFor(TINT a_iStringId, const TCHAR* a_szRequester)
{
	Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId, a_szRequester) : TNULL;
}

namespace {

const APlomEntity* AsHero(ABaseEntity* a_pEntity)
{
	// The type test must come before the static_cast, which checks nothing itself. Null and
	// entities of other classes both come out as null, so callers need a single test.
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(APlomEntity)) ? static_cast<const APlomEntity*>(a_pEntity)
	                                                                     : TNULL;
}

} // namespace

Varen::TVector4 APickupNeighbours::GetBodyPosition(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = AsHero(a_pHero);
	return pHero != TNULL ? pHero->GetBodyPosition() : Varen::TVector4(0, 0, 0, 1);
}

void APickupNeighbours::LeaveLostLifeState(ABaseEntity* a_pHero)
{
	// Casts by itself because AsHero only hands out const heroes.
	if (APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero)) pHero->EndElectrocution();
}

TFLOAT APickupNeighbours::GetHeroRadius(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = AsHero(a_pHero);
	return pHero != TNULL ? pHero->GetRadius() : 0.0f;
}

Varen::TMatrix44 APickupNeighbours::GetHeroModelMatrix(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = AsHero(a_pHero);
	const APlomAnimationComponent* pAnimation = pHero != TNULL ? pHero->GetAnimationComponent() : TNULL;
	const AModelInstance2* pEars = pAnimation != TNULL ? pAnimation->GetBallEarsModel() : TNULL;
	// Starts as the identity so that a break anywhere in the chain hero, animation component, ears
	// model leaves a usable matrix.
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	if (pEars != TNULL) pEars->GetTransform(oMatrix);
	return oMatrix;
}

Varen::TVector4 APickupNeighbours::GetHeroFootPosition(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = AsHero(a_pHero);
	return pHero != TNULL ? pHero->GetFootPosition() : Varen::TVector4(0, 0, 0, 1);
}

void APickupNeighbours::PlayHeroSoundFor(ABaseEntity* a_pHero, TINT a_iGroup, TINT a_iSound,
                                         const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester)
{
	const APlomEntity* pHero = AsHero(a_pHero);
	// The sound component only decides whether the hero may sound at all; the event itself is
	// played through ASoundInterface at the given position, not at the hero's.
	if (pHero != TNULL && pHero->GetSoundComponent() != TNULL)
		ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}

void APickupNeighbours::PlayMusicEffect(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton())
		pMusic->PlayMusicSFX(a_szName, AMusicManager::SFX_START_NOW_AT, a_rvPosition, TNULL);
}

void APickupNeighbours::ShowTutorialHelp(TINT a_iTopic)
{
	APropTriggerHelp::ShowTutorialHelp(TUINT32(a_iTopic));
}

// ---- Scoring ----

void APickupNeighbours::AddPoints(TINT a_iPlayer, TINT a_iPoints)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddPoints(a_iPlayer, a_iPoints, -1);
}

void APickupNeighbours::AddLevelCount(LEVELCOUNT a_eCount, TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	AGameStatus::LevelData& rData = pStatus->GetLevelData();
	// Placed patterns are counted for the whole level and ignore a_iPlayer, while the two
	// collected counts are passed on with it.
	switch (a_eCount) {
	case LEVELCOUNT_PlacedPatterns: rData.m_iPatternsInLevel++; break;
	case LEVELCOUNT_CollectedPatterns: rData.AddPatternCollected(a_iPlayer); break;
	case LEVELCOUNT_CollectedBonus: rData.AddBonusCollected(a_iPlayer); break;
	case LEVELCOUNT_PlacedBonus: break;
	}
}

void APickupNeighbours::ShowHudMessage(TINT a_iType, const TWCHAR* a_szText, const Varen::TVector4* a_pvPosition)
{
	// ShowHudMessage takes the text before the type, the reverse of this method's order. A null
	// position becomes the origin with w = 1.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->ShowHudMessage(a_szText, a_iType, a_pvPosition != TNULL ? *a_pvPosition : Varen::TVector4(0, 0, 0, 1), 0);
}

void APickupNeighbours::PlayLifeChange(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The range is tested on the signed value, before the cast to TUINT8 below: -1 would otherwise
	// turn into slot 255.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return;
	const APlayerManager::PlomData* pRecord = pPlayers->GetPlomData(TUINT8(a_iPlayer));
	// The lives are read from the record at this moment, so a caller has to change the record
	// first and call this afterwards.
	if (pRecord->m_pLifeHud != TNULL) pRecord->m_pLifeHud->SetLives(pRecord->m_iLives, TTRUE);
}
