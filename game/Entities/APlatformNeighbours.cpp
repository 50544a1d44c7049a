/*
 * Passes requests from platform, civilian and critter code on to the sound, particle, player,
 * physics, scoring and random-number subsystems. Callers reach the virtual methods through Get, so
 * an installed instance can replace the answers one by one. Singletons are looked up anew on each
 * call and may come or go between calls; while one is absent, a command does nothing and a query
 * gives a neutral value. Entities are type-tested before they are cast to a hero or a spawner.
 */
#include "game/Entities/APlatformNeighbours.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Input/AVibrationManager.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/APositionalSoundManager.h"

// Null stands for the default instance. The pointer is not owned: nothing here deletes it, so an
// installed instance must be uninstalled before it dies.
APlatformNeighbours* APlatformNeighbours::ms_pInstalled = TNULL;

APlatformNeighbours& APlatformNeighbours::Get()
{
	// Built on the first call, even if another instance is installed by then, and kept until the
	// program ends.
	static APlatformNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APlatformNeighbours* APlatformNeighbours::Install(APlatformNeighbours* a_pNeighbours)
{
	// Handing back the old pointer lets a caller nest installs: keep the result, then pass it to
	// Install again to restore what was there, null included.
	APlatformNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}


namespace {

// A hero's player slot, -1 without the manager or for an entity that is no player's hero.
TINT PlatformPlayerSlot(const ABaseEntity* a_pEntity)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetPlayerIndex(a_pEntity) : APlayerManager::NO_PLAYER;
	// The check is made on the unsigned index, so the no-player mark and anything else from
	// MAX_PLAYERS up becomes -1.
	return uiPlayer < APlayerManager::MAX_PLAYERS ? TINT(uiPlayer) : -1;
}

// A slot's hero; null without the manager or for a slot outside 0..3.
APlomEntity* PlatformPlayerHero(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The range test comes before the lookup, so a slot of -1 from PlatformPlayerSlot yields null
	// and never reaches the manager.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	return pPlayers->GetPlayerPlom(a_iPlayer);
}

} // namespace

TINT APlatformNeighbours::GetCivNumPlayers()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0;
}

TINT APlatformNeighbours::GetCivPlayerIndex(ABaseEntity* a_pEntity) { return PlatformPlayerSlot(a_pEntity); }

TINT APlatformNeighbours::GetCivCurrentPlayer()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetCurrentPlayerIndex() : APlayerManager::NO_PLAYER;
	// Falls back to slot 0, not to -1 as GetCivPlayerIndex does, so the result can serve as a slot
	// but cannot tell "no current player" from the first player.
	return uiPlayer < APlayerManager::MAX_PLAYERS ? TINT(uiPlayer) : 0;
}

ABaseEntity* APlatformNeighbours::GetCivFirstPlayerHero() { return PlatformPlayerHero(0); }

// --- Moving platforms ---

void APlatformNeighbours::AddCarSound(APropPlatform* a_pPlatform, TINT a_iGroup, TINT a_iSound)
{
	// A request made while the manager is absent is dropped, not queued; the loop stays silent
	// unless the caller adds it again later.
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->AddCarSound(a_pPlatform, a_iGroup, a_iSound);
}

void APlatformNeighbours::AddEntitySound(APropPlatform* a_pPlatform, TINT a_iGroup, TINT a_iSound)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->AddEntitySound(a_pPlatform, a_iGroup, a_iSound);
}

void APlatformNeighbours::RemoveSound(APropPlatform* a_pPlatform, TINT a_iGroup, TINT a_iSound)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->RemoveSound(a_pPlatform, a_iGroup, a_iSound);
}

void APlatformNeighbours::PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
                                         const TCHAR* a_szRequester)
{
	// The requester was filled in at the call to PlayEvent3D with the caller's file name. It is
	// handed on unchanged so that a miss is reported against that caller and not against this
	// forwarder.
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}

TBOOL APlatformNeighbours::IsEventLoopingFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester)
{
	return ASoundInterface::IsEventLooping(a_iGroup, a_iSound, a_szRequester);
}

Varen::TParticleEffect* APlatformNeighbours::FindParticleEffectFor(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	// Null covers both a missing manager and a missing effect, so callers have a single case to
	// test.
	return pEffects != TNULL ? pEffects->FindEffect(a_szName, a_szRequester) : TNULL;
}

void APlatformNeighbours::CreateEffectInstance(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rTransform)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	if (pEffects != TNULL) pEffects->CreateInstance(a_pEffect)->SetMatrix(a_rTransform);
}

TINT APlatformNeighbours::GetHeroSizeIndex(ABaseEntity* a_pHero)
{
	// The type test must come before the static cast, which checks nothing itself. Since 0 is also
	// a real size, a caller that must tell a small hero from another entity needs IsCivHero.
	return a_pHero != TNULL && a_pHero->IsA(&TGetClass(APlomEntity)) ? static_cast<APlomEntity*>(a_pHero)->GetPlomSize() : 0;
}

void APlatformNeighbours::SetHeroVerticalVelocity(ABaseEntity* a_pHero, TFLOAT a_fVelocityY)
{
	if (a_pHero == TNULL || !a_pHero->IsA(&TGetClass(APlomEntity))) return;
	Varen::TPhysicsObjectContainer* pBody = static_cast<APlomEntity*>(a_pHero)->GetBody();
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pBody == TNULL || pPhysics == TNULL) return;
	Varen::TVector4 vVelocity;
	// The physics call replaces the whole vector, so the current velocity is read first and only y
	// is changed. A body moving at (2, -5, 1) and given 4 leaves with (2, 4, 1); writing y alone
	// would stop its sideways motion.
	pPhysics->GetLinearVelocity(pBody, vVelocity);
	vVelocity.y = a_fVelocityY;
	Varen::TPhysicsManager::SetLinearVelocity(pBody, vVelocity);
}

// --- end moving platforms ---

// --- Civilians and critters ---

namespace {

APlomEntity* AsCivHero(ABaseEntity* a_pEntity)
{
	// The shared gate for the hero queries below: null in or another type in gives null out, so
	// each of them needs just one test.
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(APlomEntity)) ? static_cast<APlomEntity*>(a_pEntity) : TNULL;
}

} // namespace

TBOOL APlatformNeighbours::IsCivHero(ABaseEntity* a_pEntity)
{
	return AsCivHero(a_pEntity) != TNULL;
}

TINT APlatformNeighbours::GetCivHeroColour(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsCivHero(a_pEntity);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	// 0 answers for a null entity, for one that is no hero and for a hero without a colour
	// component.
	return pColour != TNULL ? TINT(pColour->GetColour()) : 0;
}

Varen::TVector4 APlatformNeighbours::GetCivHeroBodyPosition(ABaseEntity* a_pEntity)
{
	APlomEntity* pHero = AsCivHero(a_pEntity);
	if (pHero != TNULL) return pHero->GetBodyPosition();
	// Another entity answers with its own position, and null with the origin as a point (w is 1),
	// so the result can be used without a test.
	return a_pEntity != TNULL ? a_pEntity->GetPosition() : Varen::TVector4(0, 0, 0, 1);
}

void APlatformNeighbours::StartHeroFaceOverride(ABaseEntity* a_pEntity, TFLOAT a_fSeconds)
{
	APlomEntity* pHero = AsCivHero(a_pEntity);
	APlomAnimationComponent* pAnimation = pHero != TNULL ? pHero->GetAnimationComponent() : TNULL;
	if (pAnimation != TNULL) pAnimation->SetShocked(a_fSeconds);
}

void APlatformNeighbours::Rumble(TINT a_iPlayer, TUINT32 a_uiType)
{
	AVibrationManager::Rumble(a_iPlayer, a_uiType);
}

void APlatformNeighbours::PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4& a_rvPosition)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PlayMusicSFX(a_szName, a_uiFlags, a_rvPosition, TNULL);
}

void APlatformNeighbours::PlayShellPop(Varen::TParticleEffect* a_pEffect, TUINT32 a_uiColour,
                                       const Varen::TVector4& a_rvPosition)
{
	// Tested here as well as in CreateEffectInstance, so that the effect is not recoloured when no
	// instance can follow.
	if (a_pEffect == TNULL || AFXCompositionInstance::GetEffectManager() == TNULL) return;
	// The colour goes on the effect and not on an instance, so it is set before the instance is
	// made, and the next pop of the same effect sets it anew.
	AParticleEffectHelper::SetColour(a_pEffect, a_uiColour, TNULL);
	Varen::TMatrix44 oTransform = Varen::TMatrix44::IDENTITY;
	oTransform.SetTranslation(a_rvPosition);
	// The qualified name bypasses virtual dispatch: a derived class that overrides
	// CreateEffectInstance does not see shell pops and must override PlayShellPop too.
	APlatformNeighbours::CreateEffectInstance(a_pEffect, oTransform);
}

TUINT32 APlatformNeighbours::GetPaintColour(TINT a_iColour)
{
	return APlomColourComponent::GetPaintARGB(TUINT(a_iColour));
}

TINT APlatformNeighbours::GetRandomColour()
{
	return ARandom::GetSingleton() != TNULL ? TINT(APlomColourComponent::GetRandomColour()) : 1;
}

TINT APlatformNeighbours::GetRandomInt(TINT a_iMax)
{
	ARandom* pRandom = ARandom::GetSingleton();
	// The sign is tested before the cast, since a negative maximum would turn into a huge unsigned
	// one. A maximum of 3 gives 0, 1 or 2; for 0 or less nothing is drawn and the generator's
	// sequence does not advance.
	return pRandom != TNULL && a_iMax > 0 ? TINT(pRandom->GetRandom().GetInt(TUINT(a_iMax))) : 0;
}

TFLOAT APlatformNeighbours::GetRandomFloat()
{
	ARandom* pRandom = ARandom::GetSingleton();
	return pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f;
}

// Pool owners are entities: a pooled civilian's owner is the door spawner that took it.
static ACivSpawner* AsCivSpawner(void* a_pOwner)
{
	// The cast from void* is valid only if the owner was stored as an ABaseEntity pointer. One
	// stored through another base class could hold a different address, and the type test would
	// then read the wrong memory.
	ABaseEntity* pOwner = static_cast<ABaseEntity*>(a_pOwner);
	return pOwner != TNULL && pOwner->IsA(&TGetClass(ACivSpawner)) ? static_cast<ACivSpawner*>(pOwner) : TNULL;
}

TBOOL APlatformNeighbours::IsCivSpawner(void* a_pOwner)
{
	return AsCivSpawner(a_pOwner) != TNULL;
}

void APlatformNeighbours::OnCivFreed(void* a_pOwner, ACiv* a_pCiv)
{
	// An owner of another kind, or none, is skipped, so callers may report every freed civilian
	// without calling IsCivSpawner first.
	if (ACivSpawner* pSpawner = AsCivSpawner(a_pOwner)) pSpawner->OnCivFreed(a_pCiv);
}

void APlatformNeighbours::OnCivInked(void* a_pOwner, ACiv* a_pCiv)
{
	if (ACivSpawner* pSpawner = AsCivSpawner(a_pOwner)) pSpawner->OnCivInked(a_pCiv);
}


// ---- Scoring ----

TINT APlatformNeighbours::GetScoringInt(TINT a_iField)
{
	return AGameStatus::GetScoringInt(a_iField);
}

void APlatformNeighbours::AddScore(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->AddBonusPoints(a_iPlayer, a_iPoints, a_rvPosition);
}

TINT APlatformNeighbours::GetComboState(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a game status the answer is 0, which differs from COMBOSTATE_Civilians, so a caller
	// comparing the two sees no civilian combo running.
	return pStatus != TNULL ? pStatus->GetLevelData().GetComboState(a_iPlayer) : 0;
}

void APlatformNeighbours::IncrementCombo(TINT a_iPlayer)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().IncrementCombo(a_iPlayer);
}

void APlatformNeighbours::StartCombo(TINT a_iPlayer, TINT a_iMode)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().StartCombo(a_iPlayer, a_iMode);
}

void APlatformNeighbours::OnCivilianFreed(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints)
{
	// Updates the level's data only. The running challenge hears of a freed civilian through
	// NotifyCurrentChallenge, so a rescue that counts for both needs both calls.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().OnCitizenFreed(a_iPlayer, a_rvPosition, a_iPoints);
}

void APlatformNeighbours::AddInkedCivilian(TINT a_iPlayer)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddCivilianHit(a_iPlayer);
}

void APlatformNeighbours::AddCivilianToTotal()
{
	// Adds one per call with no check for repeats, so each civilian must be announced once or the
	// level's total grows too large.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddCitizensToFree(1);
}

void APlatformNeighbours::NotifyCurrentChallenge(TINT a_iEntityID)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnCivilianFreed(a_iEntityID);
}
