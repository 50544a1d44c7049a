/*
 * Answers what enemies ask about the rest of the game and passes on what they do to it: heroes and
 * their paint, sounds, effects, terrain, challenges, score and the user interface. Callers reach
 * it through Get, which gives the installed object or else a built-in default, so Install can swap
 * the whole set. The usual path is to look up a singleton or cast the entity to APlomEntity and
 * forward the call; where that yields null, a query gives a neutral value and an action does
 * nothing. Players are counted by the player manager or, without one, by the enemy manager's
 * target list, whose order then serves as the player index. User interface objects travel as void
 * pointers, so a caller must hand back the kind of object it was given.
 */
#include "game/Entities/Enemies/AEnemyNeighbours.h"

#include <cstring>

#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TBoxTree.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Challenges/ACombatChallenge.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/APickupManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/ATankSpawner/ATankSpawner.h"
#include "game/GameController/AGameStatus.h"
#include "game/Input/AVibrationManager.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
// Boss stage triggers.
#include "game/Buildings/ABuildingInstance.h"
#include "game/Shaders/AJellyShader.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

// Borrowed, not owned: nothing here deletes it. Null selects the default.
AEnemyNeighbours* AEnemyNeighbours::ms_pInstalled = TNULL;

// The choice is made anew at each call, so a reference kept across an Install can point to the
// object that was replaced.
AEnemyNeighbours& AEnemyNeighbours::Get()
{
	static AEnemyNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Returns the previous object so that the caller can put it back later; passing null returns to
// the default. The installed object has to outlive its time here.
AEnemyNeighbours* AEnemyNeighbours::Install(AEnemyNeighbours* a_pNeighbours)
{
	AEnemyNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// Without a player manager, each target record stands for one player.
TINT AEnemyNeighbours::GetNumPlayers()
{
	if (const APlayerManager* pPlayers = APlayerManager::GetSingleton()) return pPlayers->GetNumPlayers();
	const AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
	return pEnemies != TNULL ? pEnemies->GetTargets().Size() : 0;
}

// Null for an index out of range. Callers must also expect null for an index within it, as a
// player slot can be without a hero.
ABaseEntity* AEnemyNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	if (const APlayerManager* pPlayers = APlayerManager::GetSingleton())
		return a_iPlayer >= 0 && a_iPlayer < APlayerManager::MAX_PLAYERS ? pPlayers->GetPlayerPlom(a_iPlayer) : TNULL;
	const AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
	if (pEnemies == TNULL || a_iPlayer < 0) return TNULL;
	TINT iPlayer = 0;
	// The index is compared before it is counted up: for player 1 the first record compares 0 and
	// is passed over, the second compares 1 and is returned.
	for (Varen::T2DList<AEnemyTarget>::Iterator it = pEnemies->GetTargets().Begin(); it != pEnemies->GetTargets().End(); ++it)
		if (iPlayer++ == a_iPlayer) return it->GetTarget();
	return TNULL;
}

// The fallback has no notion of a current player and takes the first target record.
ABaseEntity* AEnemyNeighbours::GetCurrentPlayerHero()
{
	if (const APlayerManager* pPlayers = APlayerManager::GetSingleton()) return pPlayers->GetCurrentPlayerPlom();
	return GetPlayerHero(0);
}

TINT AEnemyNeighbours::GetPlayerIndex(ABaseEntity* a_pEntity)
{
	if (const APlayerManager* pPlayers = APlayerManager::GetSingleton()) {
		const TUINT8 uiPlayer = a_pEntity != TNULL ? pPlayers->GetPlayerIndex(a_pEntity) : APlayerManager::NO_PLAYER;
		// The manager's marker for no player is an 8-bit value, so it is translated to this
		// class's own marker and not just widened. A null entity takes the same path without the
		// manager being asked.
		return uiPlayer == APlayerManager::NO_PLAYER ? NO_PLAYER : TINT(uiPlayer);
	}
	const AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
	if (pEnemies == TNULL || a_pEntity == TNULL) return NO_PLAYER;
	TINT iPlayer = 0;
	// Counts in the same list order as GetPlayerHero, so that an index found here leads back to
	// the same hero.
	for (Varen::T2DList<AEnemyTarget>::Iterator it = pEnemies->GetTargets().Begin(); it != pEnemies->GetTargets().End(); ++it, iPlayer++)
		if (it->GetTarget() == a_pEntity) return iPlayer;
	return NO_PLAYER;
}

TINT AEnemyNeighbours::GetHeroState(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetPlomState() : 0;
}

// An entity that is not a hero has no bits set, so a test for a flag on it fails.
TUINT32 AEnemyNeighbours::GetHeroFlags(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetPlomFlags() : 0;
}

TFLOAT AEnemyNeighbours::GetHeroUntouchableTime(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	// The -1 lies below the 0 that IsHeroUntargetable compares with, so an entity that is not a
	// hero does not count as untouchable.
	return pHero != TNULL ? pHero->GetInvulnerableTime() : -1.0f;
}

// One reason is enough: either of the two states, suspended physics, or untouchable time left. The
// time must be above 0, so a hero whose time has just reached 0 can be targeted again.
TBOOL AEnemyNeighbours::IsHeroUntargetable(ABaseEntity* a_pHero)
{
	const TINT iState = GetHeroState(a_pHero);
	if (iState == HEROSTATE_Dead || iState == HEROSTATE_GrassBomb) return TTRUE;
	if ((GetHeroFlags(a_pHero) & HEROFLAG_PhysicsSuspended) != 0) return TTRUE;
	return GetHeroUntouchableTime(a_pHero) > 0.0f;
}

TBOOL AEnemyNeighbours::PlayEffectFor(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition,
                                      const TCHAR* a_szRequester)
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	Varen::TParticleEffect* pEffect = pManager != TNULL ? pManager->FindEffect(a_szName, a_szRequester) : TNULL;
	// An effect that was not found is passed on as null, and the result then depends on whether an
	// instance could be made. The class-qualified call binds to this class's own function, not to
	// an override in an installed subclass.
	return AEnemyNeighbours::PlayEffectInstance(pEffect, a_rvPosition);
}

TFLOAT AEnemyNeighbours::GetRandomFloat()
{
	ARandom* pRandom = ARandom::GetSingleton();
	// Without a generator the result is a constant 0, so anything chosen by it comes out the same
	// each time.
	return pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f;
}

// ---- Melee soldiers ----

TINT AEnemyNeighbours::GetHeroColour(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	if (pColour == TNULL) return 0;
	const TINT iColour = TINT(pColour->GetColour());
	// Ink wins over whatever else is set: a colour holding both the ink bit and another bit is
	// reported as ink alone, which lets callers compare for equality.
	return (iColour & COLOUR_Ink) != 0 ? COLOUR_Ink : iColour;
}

TINT AEnemyNeighbours::GetHeroZJumpState(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	// The value for an entity that is not a hero is -1 here, unlike the 0 of GetHeroState.
	return pHero != TNULL ? pHero->GetZJumpState() : -1;
}

TBOOL AEnemyNeighbours::IsHeroBodyInWorld(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(pHero->GetBody());
}

// Returns the points left unpaid. An entity that is not a hero pays nothing, so the full price
// comes back: a price of 5 returns 5, which AEnemyMelee takes as a slam that did not kill.
TUINT32 AEnemyNeighbours::SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm)
{
	APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->SpendPaint(a_uiPoints, a_bHarm) : a_uiPoints;
}

// The sound is identified by entity, group and sound together; RemoveEntitySound and
// SetEntitySoundPitch take the same three to refer to it.
void AEnemyNeighbours::AddEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->AddEntitySound(a_pEntity, a_iGroup, a_iSound);
}

void AEnemyNeighbours::RemoveEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->RemoveSound(a_pEntity, a_iGroup, a_iSound);
}

// The projectile itself is the key here, in the place the entity has in AddEntitySound, so the
// removal needs the same projectile pointer.
void AEnemyNeighbours::AddProjectileSound(const AProjectile* a_pProjectile, TINT a_iGroup, TINT a_iSound)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton())
		pPositional->AddProjectileSound(a_pProjectile, a_iGroup, a_iSound);
}

void AEnemyNeighbours::RemoveProjectileSound(const AProjectile* a_pProjectile, TINT a_iGroup, TINT a_iSound)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->RemoveSound(a_pProjectile, a_iGroup, a_iSound);
}

void AEnemyNeighbours::SetEntitySoundPitch(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound, TFLOAT a_fPitch)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton())
		pPositional->SetSoundPitch(a_pEntity, a_iGroup, a_iSound, a_fPitch);
}

// Tied to a position and not to an entity, so it does not follow anything and has no matching
// removal here.
void AEnemyNeighbours::PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
                                      const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}

// ---- End of the melee soldiers ----

// ---- Projectiles and turrets ----

void AEnemyNeighbours::SetMusicBossLevel(TINT a_iRound)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->SetBossLevel(a_iRound);
}

void AEnemyNeighbours::StartScriptedCamera(const TCHAR* a_szName, const Varen::TMatrix44& a_rTransform)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL) return;
	// Only the exact, case-sensitive name "Death" selects the death camera. Any other name, and
	// null, plays the intro. The null test has to come first because strcmp must not be given
	// null.
	const TBOOL bDeath = a_szName != TNULL && std::strcmp(a_szName, "Death") == 0;
	pPlayers->PlayBossCamera(0, a_rTransform, bDeath ? APlayerManager::BOSSCAMERA_Death : APlayerManager::BOSSCAMERA_Intro);
}

void AEnemyNeighbours::StartCameraShake(TINT a_iType, const Varen::TVector4& a_rvPosition)
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		pCameras->GetCameraShakeFunction().StartShake(a_iType, a_rvPosition, 1.0f, -1);
}

TINT AEnemyNeighbours::GetHeroSize(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetPlomSize() : 0;
}

Varen::TVector4 AEnemyNeighbours::GetHeroBodyPosition(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	// An entity that is not a hero gives its own position instead, so unlike in many of the calls
	// here a_pHero must not be null.
	return pHero != TNULL ? pHero->GetBodyPosition() : a_pHero->GetPosition();
}

namespace {

// The tree passes its function a single void pointer, so the typed callback and its own user data
// are carried through it together.
struct InstanceWalk
{
	AEnemyNeighbours::t_InstanceCallback m_fnCallback;
	void* m_pUserData;
};

void WalkInstanceTree(Varen::TBoxTree* a_pTree, const Varen::TSphere& a_rSphere, InstanceWalk& a_rWalk)
{
	// A cell may have no tree, or one not built yet; neither holds anything to visit.
	if (a_pTree == TNULL || !a_pTree->IsBuilt()) return;
	// The tree is the renderer's: its walk parameters are borrowed and given back.
	const Varen::TSphere* pSphere = a_pTree->m_pSphere;
	void* pUserData = a_pTree->m_pRenderUserData;
	const Varen::TBoxTree::t_RenderFunction fnRender = a_pTree->m_pRenderFunction;
	const TUINT8 uiFlags = a_pTree->m_uiFlags;
	a_pTree->m_pSphere = &a_rSphere;
	a_pTree->m_pRenderUserData = &a_rWalk;
	// The lambda captures nothing, which is what lets it convert to the plain function pointer the
	// tree stores; its context arrives through the second argument.
	a_pTree->m_pRenderFunction = [](void* a_pItem, void* a_pWalk) {
		InstanceWalk* pWalk = static_cast<InstanceWalk*>(a_pWalk);
		pWalk->m_fnCallback(static_cast<TerrainTypes::Instance*>(a_pItem), pWalk->m_pUserData);
	};
	// The flag is added to those already set, and the whole flag word is put back afterwards.
	a_pTree->m_uiFlags |= Varen::TBoxTree::FLAGS_SPHERE_WALK;
	// Here the tree's render walk serves as a query: it hands items to the lambda instead of to
	// the renderer's function.
	a_pTree->Render();
	// Without this restore the renderer's next walk would call the lambda with pointers to a
	// sphere and a walk record that no longer exist.
	a_pTree->m_pSphere = pSphere;
	a_pTree->m_pRenderUserData = pUserData;
	a_pTree->m_pRenderFunction = fnRender;
	a_pTree->m_uiFlags = uiFlags;
}

} // namespace

// Searches the cell that holds the centre and the cells in that cell's visibility list. A cell
// outside the list is not searched, even if the sphere reaches into it.
void AEnemyNeighbours::ForEachInstanceInSphere(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius,
                                               t_InstanceCallback a_fnCallback, void* a_pUserData)
{
	ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance();
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pInterface == TNULL || pTerrain == TNULL || a_fnCallback == TNULL) return;
	TerrainTypes::Cell* pCell = TNULL;
	const TINT iCell = pTerrain->GetCellFromPos(pInterface->GetCurrentRegion(), &a_rvCentre, &pCell);
	// A centre outside the region's cells visits nothing, whatever the radius.
	if (pCell == TNULL) return;
	const Varen::TSphere oSphere(Varen::TVector3(a_rvCentre.x, a_rvCentre.y, a_rvCentre.z), a_fRadius);
	InstanceWalk oWalk{a_fnCallback, a_pUserData};
	WalkInstanceTree(pInterface->GetInstanceTree(iCell), oSphere, oWalk);
	const TINT32* pRelated = pInterface->GetCellVis(iCell);
	// Empty entries are skipped and do not end the loop, so the list may have gaps. The centre's
	// own cell is skipped because it was walked above, and its instances would otherwise be
	// reported twice.
	for (TINT i = 0; pRelated != TNULL && i < TerrainTypes::CellVis::COUNT; i++)
		if (pRelated[i] != TerrainTypes::CellVis::NONE && pRelated[i] != iCell)
			WalkInstanceTree(pInterface->GetInstanceTree(pRelated[i]), oSphere, oWalk);
}

// ---- End of the projectiles and turrets ----

// ---- Squads and placed wrappers ----

void AEnemyNeighbours::SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer)
{
	APickupManager::SpawnPickupNearPlayer(a_ePoolType, a_iPlayer);
}

// The 0 given without a terrain makes each index fail the range checks below, which is why the
// code after those checks uses the terrain without testing it for null.
TINT AEnemyNeighbours::GetNumTerrainInstances()
{
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain != TNULL ? pTerrain->GetNumInstances() : 0;
}

// An index out of range reads as an instance with no flags set.
TUINT32 AEnemyNeighbours::GetTerrainInstanceFlags(TINT a_iInstance)
{
	if (a_iInstance < 0 || a_iInstance >= GetNumTerrainInstances()) return 0;
	return ATerrain2::GetInstance()->GetTerrainInstance(a_iInstance)->m_uiFlags;
}

namespace {

// The collision instance of the terrain instance's model; null without either.
ACollisionInstance2* TerrainInstanceCollision(TINT a_iInstance)
{
	// The caller must have checked the index against GetNumTerrainInstances, since neither the
	// terrain nor the instance is tested here.
	const TerrainTypes::Instance* pInstance = ATerrain2::GetInstance()->GetTerrainInstance(a_iInstance);
	const auto* pModel = static_cast<const AModelInstance2*>(pInstance->modelInstance.Get());
	return pModel != TNULL ? pModel->GetCollisionInstance() : TNULL;
}

// A body counts when it is of one of the asked kinds, has at least one layer bit in its filter and
// is not marked disabled. The first such body settles the answer.
TBOOL HasActiveBody(ACollisionInstance2& a_rCollision, TUINT32 a_uiBodyKinds)
{
	for (TINT i = 0; i < a_rCollision.GetNumBodies(); i++) {
		ACollisionInstance2::BodyInfo& rInfo = a_rCollision.GetBodyInfo(i);
		if (rInfo.m_pBody == TNULL || !(a_rCollision.GetBodyKind(rInfo) & a_uiBodyKinds)) continue;
		const TUINT32 uiFilter = rInfo.m_pBody->m_uiCollisionFilter;
		if ((uiFilter & AEnemyNeighbours::BODY_LAYER_MASK) != 0 && (uiFilter & AEnemyNeighbours::BODY_DISABLED) == 0) return TTRUE;
	}
	return TFALSE;
}

} // namespace

// Not the opposite of HasActiveTerrainBody: for a bad index or a model without collision both
// return false, so false here does not prove that something is in the way.
TBOOL AEnemyNeighbours::IsTerrainInstanceClear(TINT a_iInstance, TUINT32 a_uiBodyKinds)
{
	if (a_iInstance < 0 || a_iInstance >= GetNumTerrainInstances()) return TFALSE;
	ACollisionInstance2* pCollision = TerrainInstanceCollision(a_iInstance);
	return pCollision != TNULL && !HasActiveBody(*pCollision, a_uiBodyKinds);
}

TBOOL AEnemyNeighbours::HasActiveTerrainBody(TINT a_iInstance, TUINT32 a_uiBodyKinds)
{
	if (a_iInstance < 0 || a_iInstance >= GetNumTerrainInstances()) return TFALSE;
	ACollisionInstance2* pCollision = TerrainInstanceCollision(a_iInstance);
	return pCollision != TNULL && HasActiveBody(*pCollision, a_uiBodyKinds);
}

// ---- End of the squads and placed wrappers ----

// ---- Street spawners and enemy triggers ----

TBOOL AEnemyNeighbours::IsHero(ABaseEntity* a_pEntity)
{
	// IsA is called on the entity, so null is ruled out first. Classes derived from the hero's
	// class count as heroes too.
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(APlomEntity));
}

// ---- Grapplers and leech bots ----

namespace {

// The shared cast for the hero calls below: an entity of another class gives null, which they turn
// into a neutral value or no action.
APlomEntity* HeroOf(ABaseEntity* a_pEntity)
{
	return Varen::TObject::DynamicCast<APlomEntity>(a_pEntity);
}

} // namespace

// The material comes from the first player's hero, whoever the splat concerns; it is null while
// that player has none.
Varen::TMaterial* AEnemyNeighbours::GetSplatMaterial()
{
	const APlomEntity* pHero = HeroOf(GetPlayerHero(0));
	return pHero != TNULL ? pHero->GetSplatMaterial() : TNULL;
}

// Works by requesting the hero's paint reaction animation. A hero without an animation component
// is left alone.
void AEnemyNeighbours::StartHeroReactionTimer(ABaseEntity* a_pHero)
{
	APlomEntity* pHero = HeroOf(a_pHero);
	APlomAnimationComponent* pAnimation = pHero != TNULL ? pHero->GetAnimationComponent() : TNULL;
	if (pAnimation != TNULL) pAnimation->RequestPaintReactAnim();
}

void AEnemyNeighbours::AddTargettingTurret(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->AddTargettingTurret();
}

void AEnemyNeighbours::RemoveTargettingTurret(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->RemoveTargettingTurret();
}

// The full paint comes from starting the hero's rainbow, not from adding points as AddHeroPaint
// does.
void AEnemyNeighbours::GrantFullPaint(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->StartRainbow();
}

// Reads the entity's own transform without a cast, so it works for any entity but not for null.
void AEnemyNeighbours::GetHeroBodyMatrix(ABaseEntity* a_pHero, Varen::TMatrix44& a_rOut)
{
	// The hero's step leaves its transform on its body's matrix.
	a_rOut = a_pHero->GetTransform();
}

Varen::TVector4 AEnemyNeighbours::GetHeroBodyVelocity(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = HeroOf(a_pHero);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	// Starts at zero so that an entity without a body, or a game without physics, reads as
	// standing still.
	Varen::TVector4 vVelocity(0.0f, 0.0f, 0.0f, 0.0f);
	if (pHero != TNULL && pHero->GetBody() != TNULL && pPhysics != TNULL) pPhysics->GetLinearVelocity(pHero->GetBody(), vVelocity);
	return vVelocity;
}

void AEnemyNeighbours::SetHeroBodyVelocity(ABaseEntity* a_pHero, const Varen::TVector4& a_rvVelocity)
{
	APlomEntity* pHero = HeroOf(a_pHero);
	// The setter is static, so no physics manager is looked up here as it is for reading the
	// velocity; a body is still needed.
	if (pHero != TNULL && pHero->GetBody() != TNULL) Varen::TPhysicsManager::SetLinearVelocity(pHero->GetBody(), a_rvVelocity);
}

void AEnemyNeighbours::OnLeechbotAttached(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->AttachLeechbot();
}

void AEnemyNeighbours::OnLeechbotDetached(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->DetachLeechbot();
}

TINT AEnemyNeighbours::GetMaxLeechbotsAttached(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = HeroOf(a_pHero);
	return pHero != TNULL ? pHero->GetMaxLeechbotsAttached() : 0;
}

TUINT32 AEnemyNeighbours::GetHeroPoints(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = HeroOf(a_pHero);
	return pHero != TNULL ? pHero->GetPoints() : 0;
}

// Goes through the hero's own paint absorption, where SetHeroColourOutright writes the colour
// component directly and so replaces the colour whatever it was.
void AEnemyNeighbours::MixHeroColour(ABaseEntity* a_pHero, TINT a_iColour)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->AbsorbPaint(a_iColour);
}

void AEnemyNeighbours::SetHeroColourOutright(ABaseEntity* a_pHero, TINT a_iColour)
{
	APlomEntity* pHero = HeroOf(a_pHero);
	APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	if (pColour != TNULL) pColour->SetColour(TUINT(a_iColour));
}

// Adds a fixed amount through AddTenPoints; for an amount of the caller's choice there is
// AddHeroPaint.
void AEnemyNeighbours::RefillHeroPaint(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->AddTenPoints();
}

TINT AEnemyNeighbours::GetHeroStartColour(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = HeroOf(a_pHero);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	// A hero without a colour component reads as 0, the same value GetHeroColour gives in that
	// case.
	return pColour != TNULL ? TINT(pColour->GetStartColour()) : 0;
}

TINT AEnemyNeighbours::GetHeroMPColour(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = HeroOf(a_pHero);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	return pColour != TNULL ? TINT(pColour->GetMPColour()) : 0;
}

TBOOL AEnemyNeighbours::IsEvilHero(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = HeroOf(a_pHero);
	return pHero != TNULL && pHero->IsEvilPlom();
}

void AEnemyNeighbours::PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent(a_iGroup, a_iSound, 0, TTRUE, a_szRequester);
}

// True only when an instance was made. The position is set once, after creation, and the handle is
// not given out, so the caller cannot move or stop the effect later.
TBOOL AEnemyNeighbours::PlayEffectInstance(Varen::TParticleEffect* a_pEffect, const Varen::TVector4& a_rvPosition)
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	const Varen::TParticleEffectHandle hInstance = pManager != TNULL ? pManager->CreateInstance(a_pEffect) : TNULL;
	if (hInstance == TNULL) return TFALSE;
	hInstance->SetTranslation(a_rvPosition);
	return TTRUE;
}

// ---- End of the grapplers and leech bots ----
// ---- Vehicles ----

void AEnemyNeighbours::Rumble(TINT a_iPlayer, TINT a_iType)
{
	AVibrationManager::Rumble(a_iPlayer, TUINT32(a_iType));
}

// ---- Tank spawners ----

void AEnemyNeighbours::OnTankDestroyed(void* a_pSpawner, ABaseEntity*)
{
	// The pointer must have started out as an ATankSpawner, since a cast from void checks nothing.
	// The second argument is not used.
	if (a_pSpawner != TNULL) static_cast<ATankSpawner*>(a_pSpawner)->OnTankDestroyed();
}
// ---- End of the tank spawners ----
// ---- Boss stage triggers ----

TINT AEnemyNeighbours::PopFreeProjection()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->PopFreeGlint() : -1;
}

void AEnemyNeighbours::PushFreeProjection(TINT a_iSlot)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->PushFreeGlint(a_iSlot);
}

// Refills the list of free slots, where ClearFreeProjections empties it, so the two are opposites
// and not variants of one reset.
void AEnemyNeighbours::ResetFreeProjections()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->FillFreeGlints();
}

void AEnemyNeighbours::ClearFreeProjections()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->ClearFreeGlints();
}

// The glint calls are static on the game status, so unlike the slot list they need no status
// object to exist.
void AEnemyNeighbours::AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot)
{
	AGameStatus::AttachGlint(a_pBuilding, a_iSlot, TFALSE);
}

TINT AEnemyNeighbours::DetachGlint(ABuildingInstance* a_pBuilding)
{
	return AGameStatus::DetachGlint(a_pBuilding);
}

// The names cross over here: this call goes to the status's UpdateGlint, while this class's
// UpdateGlint goes to AimGlint. Check which one is meant before changing either.
void AEnemyNeighbours::AnimateGlint(ABuildingInstance* a_pBuilding, TFLOAT a_fDeltaTime)
{
	AGameStatus::UpdateGlint(a_pBuilding, a_fDeltaTime);
}

void AEnemyNeighbours::UpdateGlint(ABuildingInstance* a_pBuilding, ACamera* a_pCamera, TINT a_iColour)
{
	AGameStatus::AimGlint(a_pBuilding, a_pCamera, a_iColour, TFALSE);
}

TBOOL AEnemyNeighbours::IsBuildingInTransition(ABuildingInstance* a_pBuilding)
{
	// Without the jelly shader no building can be in transition.
	const AJellyShader* pJelly = AJellyShader::GetSingleton();
	return pJelly != TNULL && pJelly->IsBuildingInTransition(a_pBuilding);
}

ACamera* AEnemyNeighbours::GetCurrentCamera()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
}
// ---- End of the boss stage triggers ----

// ---- The boss ----
ABaseEntity* AEnemyNeighbours::GetHeroZJumpTarget(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	const APlomZJumpComponent* pZJump = pHero != TNULL ? pHero->GetZJumpComponent() : TNULL;
	const APlomZJumpComponent::PriorityTarget* pTarget = pZJump != TNULL ? pZJump->GetCurrentTarget() : TNULL;
	// The hero's target may be something other than an entity. The type has to be tested before
	// the cast below, which makes no check of its own.
	if (pTarget == TNULL || pTarget->m_eType != APlomZJumpComponent::PriorityTarget::TARGET_ENTITY) return TNULL;
	return static_cast<ABaseEntity*>(pTarget->m_pObject);
}

void AEnemyNeighbours::SuspendHeroPhysics(ABaseEntity* a_pHero, TBOOL a_bSuspend)
{
	if (APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero)) pHero->SuspendPhysics(a_bSuspend);
}

void AEnemyNeighbours::EnterHeroBossState(ABaseEntity* a_pHero, ABaseEntity* a_pBoss)
{
	if (APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero)) pHero->EnterBoss(a_pBoss);
}

void AEnemyNeighbours::StopHeroBody(ABaseEntity* a_pHero)
{
	if (APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero)) pHero->ZeroVelocities();
}
// ---- End of the boss ----

// ---- Paint bots ----

void AEnemyNeighbours::AddHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints)
{
	if (APlomEntity* pHero = HeroOf(a_pHero)) pHero->AddPaintPoints(a_uiPoints);
}

// ---- End of the paint bots ----
// ---- The boss's aim, life marker, skin tint and camera hint ----

void AEnemyNeighbours::WorldToGUI(Varen::TVector4& a_rvPoint)
{
	// Converts the point in place. Without a renderer it keeps its world coordinates, and the
	// caller gets no sign of that.
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WorldToGUI(a_rvPoint, TNULL);
}
// ---- End of the boss's aim, life marker, skin tint and camera hint ----

namespace {

// Null for an entity that is not an enemy, and for an enemy whose slot is empty. The unchecked
// cast relies on this component slot holding nothing but pose controllers.
AEntityPoseController* PoseControllerOf(ABaseEntity* a_pEntity)
{
	AEnemy* pEnemy = AEnemy::FromEntity(a_pEntity);
	return pEnemy != TNULL ? static_cast<AEntityPoseController*>(pEnemy->GetComponent(AEnemy::COMPONENT_PoseController)) : TNULL;
}

} // namespace

void AEnemyNeighbours::PlayOverlay(ABaseEntity* a_pEntity, const TCHAR* a_szName, TFLOAT a_fBlendIn, TFLOAT a_fWeight,
                                   TFLOAT a_fSpeed)
{
	if (AEntityPoseController* pPose = PoseControllerOf(a_pEntity)) pPose->PlayManualOverlay(a_szName, a_fBlendIn, a_fWeight, a_fSpeed);
}

void AEnemyNeighbours::SetOverlayWeight(ABaseEntity* a_pEntity, TFLOAT a_fWeight)
{
	// A model without the overlay's sequence plays none, and there is no weight to set.
	AEntityPoseController* pPose = PoseControllerOf(a_pEntity);
	if (pPose != TNULL && pPose->GetManualOverlayAnim() >= 0) pPose->SetManualOverlayWeight(a_fWeight);
}

void AEnemyNeighbours::StopOverlay(ABaseEntity* a_pEntity, TFLOAT a_fBlendOut)
{
	// Passed on without the sequence test that SetOverlayWeight makes first.
	if (AEntityPoseController* pPose = PoseControllerOf(a_pEntity)) pPose->StopManualOverlay(a_fBlendOut);
}

// ---- Scoring ----

TINT AEnemyNeighbours::GetComboState(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelData().GetComboState(a_iPlayer) : 0;
}

void AEnemyNeighbours::IncrementCombo(TINT a_iPlayer)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().IncrementCombo(a_iPlayer);
}

void AEnemyNeighbours::StartCombo(TINT a_iPlayer, TINT a_iMode)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().StartCombo(a_iPlayer, a_iMode);
}

// Reports a kill to the level data, where the combo is kept; AddScore instead gives bonus points
// through the game status itself.
void AEnemyNeighbours::AddComboScore(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetLevelData().OnEnemyKilled(a_iPlayer, a_rvPosition, a_iPoints);
}

TINT AEnemyNeighbours::GetScoringInt(TINT a_iIndex)
{
	// A static read, so it also works while there is no game status.
	return AGameStatus::GetScoringInt(a_iIndex);
}

void AEnemyNeighbours::AddScore(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->AddBonusPoints(a_iPlayer, a_iPoints, a_rvPosition);
}

// ---- The game status ----

TBOOL AEnemyNeighbours::IsSprintLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

TINT AEnemyNeighbours::GetMultiPlayerGameType()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a game status the answer is the explicit no-multiplayer type, not a bare 0.
	return pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : AGameStatus::GAMETYPE_MP_NONE;
}

TBOOL AEnemyNeighbours::IsFreePaintMode()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint;
}

void AEnemyNeighbours::GiveBlimpAward()
{
	// The blimp shares the award given for cars.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GiveCarAward();
}

void AEnemyNeighbours::SetLevelTimerPaused(TBOOL a_bPaused)
{
	// A plain flag and not a count: after two pauses a single resume lets the timer run again.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = a_bPaused;
}

void AEnemyNeighbours::ReleaseBossGrassBomb()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// The bomb is null both without a game status and when the status holds none, so one test
	// covers both.
	if (APropGrassBomb* pBomb = pStatus != TNULL ? pStatus->GetGrassBomb() : TNULL) pBomb->MakeAvailable();
}

// The challenge is told the entity's ID and not its pointer, so nothing here reads the destroyed
// entity.
void AEnemyNeighbours::OnEnemyDestroyed(TINT a_iEntityID)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnTargetDestroyed(a_iEntityID);
}

void AEnemyNeighbours::OnVehiclePainted(TINT a_iEntityID)
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnCarPainted(a_iEntityID);
}

namespace {

// Null both without a challenge manager and while no challenge is active, which the callers below
// treat alike.
AChallenge* ActiveChallengeOfEnemies()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL ? pChallenges->GetActiveChallenge() : TNULL;
}

} // namespace

TINT AEnemyNeighbours::GetCurrentChallengeType()
{
	const AChallenge* pChallenge = ActiveChallengeOfEnemies();
	return pChallenge != TNULL ? TINT(pChallenge->GetType()) : -1;
}

TBOOL AEnemyNeighbours::IsCurrentChallengeTarget(ABaseEntity* a_pEntity)
{
	AChallenge* pChallenge = ActiveChallengeOfEnemies();
	// Only a combat challenge has wrapper targets, and the cast below is unchecked, so the type
	// has to be settled first.
	if (pChallenge == TNULL || pChallenge->GetType() != AChallenge::Type_Combat) return TFALSE;
	return static_cast<ACombatChallenge*>(pChallenge)->IsWrapperTarget(a_pEntity);
}

// Goes from the viewport to its camera and from the camera to the hero. It has an answer only
// while a viewport is being rendered; called at another time it returns null.
ABaseEntity* AEnemyNeighbours::GetViewportHero()
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pViewports == TNULL || pPlayers == TNULL) return TNULL;
	const TINT iViewport = pViewports->GetViewportBeingRendered();
	if (iViewport == AXYZViewportManager::VIEWPORT_NONE) return TNULL;
	return pPlayers->GetPlomForCamera(pViewports->GetCamera(iViewport));
}

// Needs the real player manager; there is no fallback to the target list here. An index out of
// range or a player without a hero tags nobody.
void AEnemyNeighbours::SetColourHolder(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pStatus == TNULL || pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return;
	if (APlomEntity* pHero = pPlayers->GetPlayerPlom(a_iPlayer)) pStatus->OnPlayerTagged(pHero);
}

void AEnemyNeighbours::ForgetZJumpTarget(ABaseEntity* a_pEntity)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL) return;
	// More than one hero may be aiming at the same entity, so each player slot is asked to drop
	// it. Otherwise GetHeroZJumpTarget could go on handing out an entity that has been removed.
	for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; i++) {
		APlomEntity* pHero = pPlayers->GetPlayerPlom(i);
		if (pHero != TNULL && pHero->GetZJumpComponent() != TNULL) pHero->GetZJumpComponent()->OnEntityRemoved(a_pEntity);
	}
}

// ---- The HUD's elements ----

namespace {

// Element names are short 8-bit names here and wide ones in the user interface.
constexpr TINT ENEMY_ELEMENT_NAME_SIZE = 64;

} // namespace

// The caller owns the scene returned and gives it back through DestroyXUIScene.
void* AEnemyNeighbours::CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester)
{
	if (a_szResource == TNULL || a_szScene == TNULL) return TNULL;
	Varen::TXUIResource* pResource = Varen::TXUIResource::FindResource(a_szResource);
	if (pResource == TNULL) {
		// A missing resource is reported under the resource's name and a missing scene under the
		// scene's, so the report shows which step failed.
		Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_SCENE, a_szResource, a_szRequester, "no scene is shown");
		return TNULL;
	}
	TWCHAR wszScene[ENEMY_ELEMENT_NAME_SIZE];
	// The limit is one below the buffer's 64 characters, which leaves a place for the terminator.
	Varen::T2String16::CharToUnicode(wszScene, a_szScene, ENEMY_ELEMENT_NAME_SIZE - 1);
	Varen::TXUIScene* pScene = pResource->CreateScene(wszScene);
	if (pScene == TNULL)
		Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_SCENE, a_szScene, a_szRequester, "no scene is shown");
	return pScene;
}

void AEnemyNeighbours::DestroyXUIScene(void* a_pScene)
{
	// The cast back is needed for the scene's destructor to run, as deleting a void pointer would
	// not call it. Deleting null does nothing.
	delete static_cast<Varen::TXUIScene*>(a_pScene);
}

void AEnemyNeighbours::BindXUIText(void* a_pScene, const TWCHAR* a_pwszText)
{
	if (a_pScene == TNULL) return;
	static_cast<Varen::TXUIScene*>(a_pScene)->SetPresenters(a_pwszText, TNULL, 0, 0, Varen::TXUITextPresenter::ALL_CHARACTERS);
}

void* AEnemyNeighbours::FindXUIElement(void* a_pScene, const TCHAR* a_szName)
{
	if (a_pScene == TNULL || a_szName == TNULL) return TNULL;
	TWCHAR wszName[ENEMY_ELEMENT_NAME_SIZE];
	Varen::T2String16::CharToUnicode(wszName, a_szName, ENEMY_ELEMENT_NAME_SIZE - 1);
	// The pointer is read as an element even when it came from CreateXUISceneFor, so a scene's
	// element part has to start at the scene's own address.
	return static_cast<Varen::TXUIElement*>(a_pScene)->FindChildElement(wszName);
}

// Ask this before calling SetXUIFillColour on an element that was found by name, because the cast
// there takes the pointer for a figure without checking.
TBOOL AEnemyNeighbours::IsXUIFigure(void* a_pElement)
{
	return a_pElement != TNULL && static_cast<Varen::TXUIElement*>(a_pElement)->IsA(&TGetClass(Varen::TXUIFigure));
}

void AEnemyNeighbours::SetXUIFillColour(void* a_pFigure, TUINT32 a_uiColour)
{
	if (a_pFigure != TNULL) static_cast<Varen::TXUIFigure*>(a_pFigure)->SetFillColour(a_uiColour);
}

void AEnemyNeighbours::SetXUIVisible(void* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) static_cast<Varen::TXUIElement*>(a_pElement)->SetVisible(a_bVisible);
}

void AEnemyNeighbours::GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	// Cleared first so that a null element gives a size of 0 by 0 and not whatever the caller's
	// variables held.
	a_rfWidth = a_rfHeight = 0.0f;
	if (a_pElement != TNULL) static_cast<Varen::TXUIElement*>(a_pElement)->GetDimensions(a_rfWidth, a_rfHeight);
}

void AEnemyNeighbours::SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY)
{
	if (a_pElement != TNULL) static_cast<Varen::TXUIElement*>(a_pElement)->SetPosition(a_fX, a_fY);
}

void AEnemyNeighbours::StopXUITimeline(void* a_pScene)
{
	if (a_pScene != TNULL) static_cast<Varen::TXUIScene*>(a_pScene)->GetTimelineControl()->Stop();
}

TFLOAT AEnemyNeighbours::GetXUINamedFrameTime(void* a_pScene, const TCHAR* a_szFrame)
{
	if (a_pScene == TNULL || a_szFrame == TNULL) return 0.0f;
	TWCHAR wszFrame[ENEMY_ELEMENT_NAME_SIZE];
	Varen::T2String16::CharToUnicode(wszFrame, a_szFrame, ENEMY_ELEMENT_NAME_SIZE - 1);
	const TFLOAT fTime = static_cast<Varen::TXUIScene*>(a_pScene)->GetTimelineControl()->GetNamedFrameTime(wszFrame);
	// A negative time becomes 0, so the result can go straight to SetXUITimelineTime: -1 gives 0,
	// while 2.5 stays 2.5. A result of 0 therefore does not prove that the frame exists.
	return fTime < 0.0f ? 0.0f : fTime;
}

void AEnemyNeighbours::SetXUITimelineTime(void* a_pScene, TFLOAT a_fTime)
{
	// Sets the time only and does not start playback; StopXUITimeline is the call that halts a
	// running timeline.
	if (a_pScene != TNULL) static_cast<Varen::TXUIScene*>(a_pScene)->GetTimelineControl()->SetTime(a_fTime, TFALSE);
}

void AEnemyNeighbours::PlayTargetFire()
{
	// Nothing is played while there is no HUD, for instance before it has been made.
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->PlayTargetFire();
}
