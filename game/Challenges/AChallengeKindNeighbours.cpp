/*
 * Connects the challenge kinds to the rest of the game: managers, HUD, player 0's hero, terrain,
 * entities, particles and sound. Callers reach it through Get, which hands out either the built-in
 * object or one put in place by Install. Where a method depends on a singleton that does not
 * exist, it does nothing or returns a neutral value such as null, false or -1, so challenge code
 * needs no such tests. Objects passed in are a different matter: landmarks, trees, cars and
 * citizens are used without a null test and must exist.
 */
#include "game/Challenges/AChallengeKindNeighbours.h"

#include <cmath>

#include "engine/Math/TMatrix44.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyGroup.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/APropTurret/APropTurret.h"
#include "game/Entities/ATankSpawner/ATankSpawner.h"
#include "game/Entities/AWaypointData.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using Varen::TMatrix44;
using Varen::TVector4;

// Null means the built-in object is in use. The pointer is borrowed: nothing here deletes it.
AChallengeKindNeighbours* AChallengeKindNeighbours::ms_pInstalled = TNULL;

namespace {

// The hero queries, the taken back counts and the time bonus messages all refer to this player.
constexpr TINT CHALLENGE_KIND_NEIGHBOURS_PLAYER_0 = 0;
// HUD message kinds of the time bonus: floating text at a point, the "TimeBonus" timeline.
constexpr TINT HUDMESSAGE_Floating = 3;
constexpr TINT HUDMESSAGE_TimeBonus = 4;
constexpr TINT STRING_TimeBonus = 27;
// Counted in characters, terminator included, and used both for the buffer and for the limit given
// to the formatter.
constexpr TINT TEXT_SIZE = 64;
constexpr TINT HELP_Popup = 0;
// Priority of the race markers among the environment emitters.
constexpr TUINT32 MARKER_PRIORITY = 0;
// A tree is grey (unpainted) in this colour.
constexpr TINT TREE_GREY = 16;
// A wrapper of this enemy type held in states 3 to 5 is defeated.
constexpr TINT DEFEATED_ENEMY_TYPE = 2;

// The result points into the game status singleton, so fetch it anew for each use instead of
// keeping it.
AGameStatus::LevelData* LevelData()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? &pStatus->GetLevelData() : TNULL;
}

// Gives null both when no entity has the id and when the one that has it is of another class, so
// callers need a single test.
template <class T>
T* FindEntityOf(TINT a_iID)
{
	return Varen::TObject::DynamicCast<T>(ABaseEntity::FindIDEntity(a_iID));
}

// The dead tree model wins when there is one. The view test and the position both go through here,
// so they refer to the same model; the result may be null.
AModelInstance2* TreeModel(const ATreeInstance& a_rTree)
{
	return a_rTree.GetDeadTreeModel() != TNULL ? a_rTree.GetDeadTreeModel() : a_rTree.GetTreeModel();
}

} // namespace

// The choice is made on each call, so a reference kept from before an Install still leads to the
// earlier object.
AChallengeKindNeighbours& AChallengeKindNeighbours::Get()
{
	static AChallengeKindNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Returns what was installed before, null for the built-in object, so that a caller can restore it
// by passing it back. The installed object must outlive its use, as no copy is taken.
AChallengeKindNeighbours* AChallengeKindNeighbours::Install(AChallengeKindNeighbours* a_pNeighbours)
{
	AChallengeKindNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// ---- Challenge manager ----------------------------------------------------------------------

void AChallengeKindNeighbours::ChallengeSucceeded(AChallenge* a_pChallenge)
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton()) pManager->ChallengeSucceeded(a_pChallenge, TFALSE);
}

void AChallengeKindNeighbours::ChallengeFailed(AChallenge* a_pChallenge)
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton()) pManager->ChallengeFailed(a_pChallenge);
}

// Does nothing unless a challenge is running, so callers may report a failure without asking
// first.
void AChallengeKindNeighbours::FailCurrentChallenge()
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	if (pManager != TNULL && pManager->GetCurrentChallenge() != TNULL) pManager->FailCurrentChallenge();
}

void AChallengeKindNeighbours::SetProgress(TINT a_iDone, TINT a_iTotal)
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton()) pManager->SetProgress(a_iDone, a_iTotal);
}

AChallenge* AChallengeKindNeighbours::GetCurrentChallenge()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetCurrentChallenge() : TNULL;
}

AChallenge* AChallengeKindNeighbours::FindChallenge(TINT a_iGUID)
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->FindChallenge(a_iGUID) : TNULL;
}

void AChallengeKindNeighbours::PlayRewardEffect(const TVector4& a_rvPosition)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	// Builds the point with w = 1 whatever the caller's w holds. The rest stays identity, so the
	// effect gets a position but no rotation or scale.
	oMatrix.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	AChallengeManager::PlayRewardEffect(oMatrix);
}

// ---- Challenge status HUD -------------------------------------------------------------------

namespace {

// Null covers two cases, no manager and a manager without a status HUD; the callers below treat
// them alike.
APlomChallengeStatusHud* StatusHudOfManager()
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetStatusHud() : TNULL;
}

} // namespace

void AChallengeKindNeighbours::SetStatusChallenge(AChallenge* a_pChallenge)
{
	if (APlomChallengeStatusHud* pHud = StatusHudOfManager()) pHud->SetChallenge(a_pChallenge);
}

void AChallengeKindNeighbours::CountStatusTarget(TINT a_iColour, TBOOL a_bUp)
{
	// The flag is inverted on the way: StepColourCount takes the opposite sense, so counting up
	// passes false.
	if (APlomChallengeStatusHud* pHud = StatusHudOfManager()) pHud->StepColourCount(a_iColour, !a_bUp);
}

// ---- Player 0's hero ------------------------------------------------------------------------

TBOOL AChallengeKindNeighbours::IsHeroFree()
{
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_KIND_NEIGHBOURS_PLAYER_0);
	// Without a hero the answer is no, the same as for a hero in any state other than rolling or
	// floating.
	if (pHero == TNULL) return TFALSE;
	const TINT eState = pHero->GetPlomState();
	return eState == APlomEntity::STATE_ROLL || eState == APlomEntity::STATE_FLOAT;
}

// The two references are written only when the result is true; on false they keep what the caller
// put in.
TBOOL AChallengeKindNeighbours::GetHeroColourAndSize(TINT& a_riColour, TINT& a_riSize)
{
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_KIND_NEIGHBOURS_PLAYER_0);
	if (pHero == TNULL) return TFALSE;
	const APlomColourComponent* pColour = pHero->GetColourComponent();
	// A hero without a colour component counts as white.
	const TUINT uiColour = pColour != TNULL ? pColour->GetColour() : TUINT(APlomColourComponent::COLOUR_WHITE);
	// Reports the lookup colour rather than the component's raw value, so compare it with colours
	// of that same numbering.
	a_riColour = TINT(APlomColourComponent::GetLookupColour(uiColour));
	a_riSize = pHero->GetPlomSize();
	return TTRUE;
}

// ---- Game status ----------------------------------------------------------------------------

void AChallengeKindNeighbours::TakeBackCitizensFreed(TINT a_iCount)
{
	// There is no separate call for subtracting: the count is negated and added, so taking back 3
	// adds -3.
	if (AGameStatus::LevelData* pLevel = LevelData()) pLevel->AddCitizensFreed(CHALLENGE_KIND_NEIGHBOURS_PLAYER_0, -a_iCount);
}

void AChallengeKindNeighbours::TakeBackLandmarksCompleted(TINT a_iCount)
{
	AGameStatus::LevelData* pLevel = LevelData();
	if (pLevel == TNULL) return;
	const TINT iCompleted = pLevel->GetPlayerData(CHALLENGE_KIND_NEIGHBOURS_PLAYER_0).m_iLandmarksCompleted;
	// Takes back no more than was completed, so the total cannot be pushed below zero from here:
	// with 2 completed, a request for 5 adds -2.
	pLevel->AddLandmarksCompleted(CHALLENGE_KIND_NEIGHBOURS_PLAYER_0, -(a_iCount < iCompleted ? a_iCount : iCompleted));
}

// -1 stands for no slot when there is no game status, so test for it before using the result as a
// slot.
TINT AChallengeKindNeighbours::PopFreeGlint()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->PopFreeGlint() : -1;
}

void AChallengeKindNeighbours::PushFreeGlint(TINT a_iSlot)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->PushFreeGlint(a_iSlot);
}

void AChallengeKindNeighbours::ClearFreeGlints()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->ClearFreeGlints();
}

ACamera* AChallengeKindNeighbours::GetCurrentCamera()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
}

void AChallengeKindNeighbours::ShowTimeBonus(TINT a_iSeconds, const TVector4& a_rvPosition)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	const TWCHAR* wszFormat = pLocale != TNULL ? pLocale->GetString(STRING_TimeBonus) : TNULL;
	// Both are needed before anything is shown: the format text comes from the locale, the
	// messages go through the game status. If either is absent the bonus is silently not
	// displayed.
	if (pStatus == TNULL || wszFormat == TNULL) return;
	TWCHAR wszText[TEXT_SIZE];
	ALocaleFormat::FormatInt(wszText, TEXT_SIZE, wszFormat, a_iSeconds);
	// The same text is shown twice, once floating at the position and once on the time bonus
	// timeline.
	pStatus->ShowHudMessage(wszText, HUDMESSAGE_Floating, a_rvPosition, CHALLENGE_KIND_NEIGHBOURS_PLAYER_0);
	pStatus->ShowHudMessage(wszText, HUDMESSAGE_TimeBonus, a_rvPosition, CHALLENGE_KIND_NEIGHBOURS_PLAYER_0);
}

void AChallengeKindNeighbours::ShowSubChallengeHelp(TINT a_iTextID, TFLOAT a_fSeconds)
{
	APropTriggerHelp::SetChallengeHelp(TTRUE);
	APropTriggerHelp::ShowHelp(TNULL, HELP_Popup, a_iTextID, -1, TFALSE, a_fSeconds, 0, TNULL, TTRUE);
}

void AChallengeKindNeighbours::RequestHudShowcase()
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->SetPendingShowcase(APlomHud::SHOWCASE_Timer);
}

// ---- Buildings, landmarks and trees ---------------------------------------------------------

TerrainTypes::Instance* AChallengeKindNeighbours::GetTerrainInstance(TINT a_iIndex)
{
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain != TNULL ? pTerrain->GetTerrainInstance(a_iIndex) : TNULL;
}

// Landmarks are addressed by terrain instance index, so this shares its numbering with
// GetTerrainInstance rather than counting landmarks.
ALandmarkInstance* AChallengeKindNeighbours::GetLandmark(TINT a_iIndex)
{
	return ALandmarkInstance::Of(GetTerrainInstance(a_iIndex));
}

void AChallengeKindNeighbours::SetWantedColour(ABuildingInstance* a_pBuilding, TUINT8 a_uiColour)
{
	a_pBuilding->SetWantedColour(a_uiColour);
}

TBOOL AChallengeKindNeighbours::IsBuildingInTransition(ABuildingInstance* a_pBuilding)
{
	const AJellyShader* pJelly = AJellyShader::GetSingleton();
	// Without the shader no building counts as changing, so code waiting for a transition to end
	// is not held up.
	return pJelly != TNULL && pJelly->IsBuildingInTransition(a_pBuilding);
}

// Ends the transitions of all buildings at once; there is no way here to finish a single one.
void AChallengeKindNeighbours::FinishTransitions()
{
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->FinishAll();
}

TBOOL AChallengeKindNeighbours::IsBillboard(ALandmarkInstance* a_pLandmark)
{
	return a_pLandmark->IsABillBoard();
}

TINT AChallengeKindNeighbours::GetNumTriggers(ALandmarkInstance* a_pLandmark)
{
	return a_pLandmark->GetNumTriggers();
}

// Counts afresh on each call by visiting every trigger: 5 triggers with 2 done give 3. A landmark
// without triggers gives 0, which looks the same as one fully painted.
TINT AChallengeKindNeighbours::GetNumUnpaintedTriggers(ALandmarkInstance* a_pLandmark)
{
	TINT iUnpainted = 0;
	for (TINT i = 0; i < a_pLandmark->GetNumTriggers(); i++)
		if (!a_pLandmark->GetTrigger(i)->m_bDone) iUnpainted++;
	return iUnpainted;
}

void AChallengeKindNeighbours::SetChallengeLock(ALandmarkInstance* a_pLandmark, TBOOL a_bLock)
{
	// A completed landmark has nothing left to lock.
	if (a_bLock && (a_pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed)) return;
	// Unlocking gets here even for a completed landmark, so a lock set before completion can still
	// be lifted.
	a_pLandmark->SetTriggersDisabled(a_bLock);
}

// Resets the landmark first and then sends a reset message to each entity linked to its terrain
// instance. The links hold ids, which are resolved at this moment.
void AChallengeKindNeighbours::ResetLandmark(ALandmarkInstance* a_pLandmark)
{
	a_pLandmark->Reset();
	const TerrainTypes::Instance* pInstance = a_pLandmark->GetTerrainInstance();
	const TerrainTypes::InstanceLinks* pLinks = pInstance != TNULL ? pInstance->links.Get() : TNULL;
	// An instance without links or without an entity list is normal; the landmark itself has been
	// reset by then.
	if (pLinks == TNULL || pLinks->entities.Get() == TNULL) return;
	for (TINT i = 0; i < pLinks->entityCount; i++) {
		ABaseEntity* pEntity = ABaseEntity::FindIDEntity(pLinks->entities.Get()[i]);
		// An id may name no entity at present; it is skipped and the remaining ones still get
		// their message.
		if (pEntity == TNULL) continue;
		// A new packet for each entity, so nothing one receiver changes in it reaches the next.
		AEntityIOPacket oPacket(AChallenge::MESSAGE_Reset);
		pEntity->OnMessage(TNULL, &oPacket);
	}
}

void AChallengeKindNeighbours::PrepareTreeGlint(ATreeInstance* a_pTree)
{
	// Creates the materials only when both slots are empty, so calling this again for the same
	// tree keeps what it has.
	if (a_pTree->GetGlintMaterial(0) == TNULL && a_pTree->GetGlintMaterial(1) == TNULL) a_pTree->CreateGlintMaterials();
}

TINT AChallengeKindNeighbours::GetTreeColour(ATreeInstance* a_pTree)
{
	return a_pTree->GetColour();
}

TBOOL AChallengeKindNeighbours::IsTreePainted(ATreeInstance* a_pTree)
{
	// Any colour other than grey counts as painted, whichever colour a challenge may want.
	return a_pTree->GetColour() != TREE_GREY;
}

// Tests the bounding sphere of the tree's most detailed model against the camera's frustum planes.
// A sphere near a corner of the frustum can pass although it lies just outside, so true means
// "possibly visible" and false means "certainly not".
TBOOL AChallengeKindNeighbours::IsTreeInView(ATreeInstance* a_pTree, ACamera* a_pCamera)
{
	AModelInstance2* pModel = TreeModel(*a_pTree);
	Varen::TModelInstance* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	Varen::TModel* pEngineModel = pInstance != TNULL ? pInstance->GetModel().Get() : TNULL;
	// GetLOD(0) below needs at least one level. A tree without a usable model counts as out of
	// view.
	if (pEngineModel == TNULL || pEngineModel->GetLODCount() < 1) return TFALSE;
	const Varen::TSphere& rSphere = pEngineModel->GetLOD(0).GetBoundingSphere();
	TMatrix44 oMatrix;
	pModel->GetTransform(oMatrix);
	TVector4 vCentre;
	// The sphere's centre is in model space; w = 1 makes the matrix apply its translation too.
	TMatrix44::TransformVector(vCentre, oMatrix, TVector4(rSphere.GetOrigin().x, rSphere.GetOrigin().y, rSphere.GetOrigin().z, 1.0f));
	const TVector4& rvRow = oMatrix.AsBasisVector4(0);
	// Scales the radius by the length of the first matrix row: a row of (0, 2, 0) turns radius 3
	// into 6. Only that row is measured, so the result is exact for uniform scale.
	const TFLOAT fRadius = rSphere.GetRadius() * std::sqrt(rvRow.x * rvRow.x + rvRow.y * rvRow.y + rvRow.z * rvRow.z);
	const Varen::TPlane* pPlanes = a_pCamera->GetFrustumPlanes();
	for (TINT i = 0; i < ACamera::NUM_FRUSTUM_PLANES; i++) {
		const Varen::TVector3& rvNormal = pPlanes[i].AsNormal();
		// The left side is the centre's signed distance from the plane, positive on the outer
		// side. With radius 6 a distance of 7 puts the whole sphere outside, while 5 still leaves
		// part of it within. One such plane settles the matter.
		if (rvNormal.x * vCentre.x + rvNormal.y * vCentre.y + rvNormal.z * vCentre.z - pPlanes[i].GetD() > fRadius) return TFALSE;
	}
	return TTRUE;
}

TVector4 AChallengeKindNeighbours::GetTreePosition(ATreeInstance* a_pTree)
{
	AModelInstance2* pModel = TreeModel(*a_pTree);
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	// Without a model the matrix stays identity and the position comes out as the origin, which
	// callers cannot tell from a tree standing there.
	if (pModel != TNULL) pModel->GetTransform(oMatrix);
	return oMatrix.GetTranslation();
}

// ---- Entities -------------------------------------------------------------------------------

ACar* AChallengeKindNeighbours::FindCar(TINT a_iID)
{
	return FindEntityOf<ACar>(a_iID);
}

ACiv* AChallengeKindNeighbours::FindCiv(TINT a_iID)
{
	return FindEntityOf<ACiv>(a_iID);
}

TBOOL AChallengeKindNeighbours::IsCarPainted(ACar* a_pCar)
{
	return a_pCar->IsPainted();
}

TBOOL AChallengeKindNeighbours::IsCivFreed(ACiv* a_pCiv)
{
	return a_pCiv->IsTransformed();
}

ABaseEntity* AChallengeKindNeighbours::FindCombatTarget(TINT a_iID, TINT a_eKind)
{
	// The numbers are the values of CombatChallengeData::TARGET and must stay in step with them.
	// An id naming an entity of another class gives null, as does an unknown kind.
	switch (a_eKind) {
	case 0: return FindEntityOf<APropTriggerEnemyGroup>(a_iID);
	case 1: return FindEntityOf<AEnemyWrapper>(a_iID);
	case 2: return FindEntityOf<ACar>(a_iID);
	case 3: return FindEntityOf<APropTurret>(a_iID);
	case 4: return FindEntityOf<ATankSpawner>(a_iID);
	default: return TNULL;
	}
}

// The cast is unchecked: pass only an enemy group, such as FindCombatTarget returns for kind 0.
TINT AChallengeKindNeighbours::GetNumGroupMembers(ABaseEntity* a_pGroup)
{
	return static_cast<APropTriggerEnemyGroup*>(a_pGroup)->GetNumEntityTargets();
}

// Has the same precondition on the group as GetNumGroupMembers, whose result bounds the index.
ABaseEntity* AChallengeKindNeighbours::GetGroupMember(ABaseEntity* a_pGroup, TINT a_iIndex)
{
	return static_cast<APropTriggerEnemyGroup*>(a_pGroup)->GetEntityTarget(a_iIndex);
}

TBOOL AChallengeKindNeighbours::IsWrapperActive(ABaseEntity* a_pWrapper)
{
	const AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(a_pWrapper);
	// The checked cast makes any entity acceptable here, for example a group member of another
	// class, which is simply not active.
	if (pWrapper == TNULL) return TFALSE;
	const TUINT8 uiFlags = pWrapper->GetWrapperFlags();
	if (uiFlags & AEnemyWrapper::WFLAG_DONE) return TFALSE;
	// A wrapper that nobody owns is active by itself; an owned one becomes active once triggered.
	// The done flag, tested above, overrides both.
	return (uiFlags & AEnemyWrapper::WFLAG_OWNED) == 0 || (uiFlags & AEnemyWrapper::WFLAG_TRIGGERED) != 0;
}

TBOOL AChallengeKindNeighbours::IsWrapperDefeated(ABaseEntity* a_pWrapper)
{
	const AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(a_pWrapper);
	if (pWrapper == TNULL || pWrapper->GetEnemyType() != DEFEATED_ENEMY_TYPE) return TFALSE;
	// The state sits in the low seven bits. The top bit has to be masked off: 0x84 gives state 4,
	// which lies in the defeated range, whereas unmasked it would read as 132 and miss it.
	const TINT iState = pWrapper->GetCustomData() & 0x7F;
	return iState >= AEnemyWrapper::FULL_LEECHBOT_FIRST && iState <= AEnemyWrapper::FULL_LEECHBOT_LAST;
}

TBOOL AChallengeKindNeighbours::IsEntityDead(ABaseEntity* a_pEntity)
{
	return a_pEntity->IsFlagged(ABaseEntity::FLAG_Dead);
}

// An unchecked cast again: the entity must be a tank spawner, such as FindCombatTarget returns for
// kind 4.
TBOOL AChallengeKindNeighbours::AreAllTanksDestroyed(ABaseEntity* a_pSpawner)
{
	return static_cast<ATankSpawner*>(a_pSpawner)->AreAllTanksDestroyed();
}

// ---- Z-jump and waypoint sets ---------------------------------------------------------------

const AZJumpData::Set* AChallengeKindNeighbours::GetZJumpSet(TINT a_iIndex)
{
	const AZJumpData* pZJumps = AZJumpData::GetSingleton();
	return pZJumps != TNULL ? pZJumps->GetSet(a_iIndex) : TNULL;
}

const AWaypointSet* AChallengeKindNeighbours::GetWaypointSet(TINT a_iIndex)
{
	const AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	return pWaypoints != TNULL ? pWaypoints->GetSet(a_iIndex) : TNULL;
}

// ---- Race markers and sounds ----------------------------------------------------------------

Varen::TParticleEffect* AChallengeKindNeighbours::FindEffectFor(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	// Null may mean that there is no effect manager or that the lookup found nothing; the two are
	// not told apart.
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	return pEffects != TNULL ? pEffects->FindEffect(a_szName, a_szRequester) : TNULL;
}

// The caller keeps the returned emitter and gives it back through DestroyMarker. Null is possible,
// so test the result before storing it as a live marker.
AEnvEmitter* AChallengeKindNeighbours::CreateMarker(Varen::TParticleEffect* a_pEffect, const TMatrix44& a_rmPlacement)
{
	AEnvParticles* pParticles = AEnvParticles::GetSingleton();
	// Radius 0: the largest radius of the effect's systems.
	return pParticles != TNULL ? pParticles->CreateEmitter(a_pEffect, a_rmPlacement, 0.0f, MARKER_PRIORITY) : TNULL;
}

void AChallengeKindNeighbours::DestroyMarker(AEnvEmitter* a_pMarker)
{
	if (AEnvParticles* pParticles = AEnvParticles::GetSingleton()) pParticles->DestroyEmitter(a_pMarker, TTRUE);
}

void AChallengeKindNeighbours::PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const TVector4& a_rvPosition,
                                              const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0, a_szRequester);
}
