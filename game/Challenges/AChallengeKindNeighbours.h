#pragma once
// What the nine challenge kinds ask of the rest of the game beyond the base's neighbours: the
// challenge manager's flow and progress, the challenge status HUD, player 0's hero, the game
// status's glint pool and counters, the current camera, buildings, landmarks and trees, the
// entities a kind ticks off, Z-jump and waypoint sets, race markers and sounds. One instance is
// installed at a time (tests install a recording one); the default forwards to the game's
// subsystems and answers as an empty level where they are missing.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AZJumpData.h"

class ABaseEntity;
class ABuildingInstance;
class ACamera;
class ACar;
class AChallenge;
class ACiv;
class AEnvEmitter;
class ALandmarkInstance;
class ATreeInstance;
class AWaypointSet;

namespace Varen {
class TMatrix44;
class TParticleEffect;
} // namespace Varen

namespace TerrainTypes {
struct Instance;
}

class AChallengeKindNeighbours
{
public:
	AChallengeKindNeighbours() = default;
	virtual ~AChallengeKindNeighbours() = default;

	AChallengeKindNeighbours(const AChallengeKindNeighbours&) = delete;
	AChallengeKindNeighbours& operator=(const AChallengeKindNeighbours&) = delete;

	// The installed instance, or the default one.
	static AChallengeKindNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AChallengeKindNeighbours* Install(AChallengeKindNeighbours* a_pNeighbours);

	// --- Challenge manager ---
	// ChallengeSucceeded with a_bAlreadyDone false.
	virtual void ChallengeSucceeded(AChallenge* a_pChallenge);
	virtual void ChallengeFailed(AChallenge* a_pChallenge);
	virtual void FailCurrentChallenge();
	virtual void SetProgress(TINT a_iDone, TINT a_iTotal);
	virtual AChallenge* GetCurrentChallenge();
	virtual AChallenge* FindChallenge(TINT a_iGUID);
	// The reward effect at the point (identity orientation).
	virtual void PlayRewardEffect(const Varen::TVector4& a_rvPosition);

	// --- Challenge status HUD ---
	virtual void SetStatusChallenge(AChallenge* a_pChallenge);
	// A paint target of the colour (-1 any) became done (a_bUp) or lost it.
	virtual void CountStatusTarget(TINT a_iColour, TBOOL a_bUp);

	// --- Player 0's hero ---
	// The hero exists and rolls or floats.
	virtual TBOOL IsHeroFree();
	// The hero's colour (an ink colour as 16) and size index; false without a hero.
	virtual TBOOL GetHeroColourAndSize(TINT& a_riColour, TINT& a_riSize);

	// --- Game status ---
	// Player 0's counter lowered by the count, kept within 0 .. the level's total.
	virtual void TakeBackCitizensFreed(TINT a_iCount);
	virtual void TakeBackLandmarksCompleted(TINT a_iCount);
	// The free glint-slot pool; -1 when empty.
	virtual TINT PopFreeGlint();
	virtual void PushFreeGlint(TINT a_iSlot);
	virtual void ClearFreeGlints();
	virtual ACamera* GetCurrentCamera();
	// Kind 3 (floating text at the point, player 0) and kind 4 (the "TimeBonus" timeline) of the
	// HUD message line, each with text 27 formatted with the bonus seconds.
	virtual void ShowTimeBonus(TINT a_iSeconds, const Varen::TVector4& a_rvPosition);
	// The description popup of a sub-challenge: help kind 0, forced, for the given seconds.
	virtual void ShowSubChallengeHelp(TINT a_iTextID, TFLOAT a_fSeconds);
	// The main HUD showcases its timer.
	virtual void RequestHudShowcase();

	// --- Buildings, landmarks and trees ---
	virtual TerrainTypes::Instance* GetTerrainInstance(TINT a_iIndex);
	// The landmark of a terrain instance index, null when it is none.
	virtual ALandmarkInstance* GetLandmark(TINT a_iIndex);
	// The glint colour of a building (255 none).
	virtual void SetWantedColour(ABuildingInstance* a_pBuilding, TUINT8 a_uiColour);
	virtual TBOOL IsBuildingInTransition(ABuildingInstance* a_pBuilding);
	virtual void FinishTransitions();
	virtual TBOOL IsBillboard(ALandmarkInstance* a_pLandmark);
	virtual TINT GetNumTriggers(ALandmarkInstance* a_pLandmark);
	virtual TINT GetNumUnpaintedTriggers(ALandmarkInstance* a_pLandmark);
	// True: triggers dimmed and not paintable; false: the unpainted ones active again.
	virtual void SetChallengeLock(ALandmarkInstance* a_pLandmark, TBOOL a_bLock);
	// A landmark of a sub-challenge back to unpainted, its linked entities sent the reset message.
	virtual void ResetLandmark(ALandmarkInstance* a_pLandmark);
	virtual void PrepareTreeGlint(ATreeInstance* a_pTree);
	virtual TINT GetTreeColour(ATreeInstance* a_pTree);
	// The tree's colour differs from its grey.
	virtual TBOOL IsTreePainted(ATreeInstance* a_pTree);
	virtual TBOOL IsTreeInView(ATreeInstance* a_pTree, ACamera* a_pCamera);
	virtual Varen::TVector4 GetTreePosition(ATreeInstance* a_pTree);

	// --- Entities ---
	// The entity of the id when it is of the class the kind needs, else null (logged by the kind).
	virtual ACar* FindCar(TINT a_iID);
	virtual ACiv* FindCiv(TINT a_iID);
	virtual TBOOL IsCarPainted(ACar* a_pCar);
	virtual TBOOL IsCivFreed(ACiv* a_pCiv);
	// Combat targets: kind 0 an enemy-group trigger, 1 an enemy wrapper, 2 a car, 3 a turret,
	// 4 a tank spawner; null when the id names no entity of that class.
	virtual ABaseEntity* FindCombatTarget(TINT a_iID, TINT a_eKind);
	virtual TINT GetNumGroupMembers(ABaseEntity* a_pGroup);
	// Null when the member no longer exists.
	virtual ABaseEntity* GetGroupMember(ABaseEntity* a_pGroup, TINT a_iIndex);
	// A wrapper not done, and not owned or already released by its trigger.
	virtual TBOOL IsWrapperActive(ABaseEntity* a_pWrapper);
	// A wrapper of a full leech bot (type 2 in a holding state).
	virtual TBOOL IsWrapperDefeated(ABaseEntity* a_pWrapper);
	virtual TBOOL IsEntityDead(ABaseEntity* a_pEntity);
	virtual TBOOL AreAllTanksDestroyed(ABaseEntity* a_pSpawner);

	// --- Z-jump and waypoint sets ---
	virtual const AZJumpData::Set* GetZJumpSet(TINT a_iIndex);
	virtual const AWaypointSet* GetWaypointSet(TINT a_iIndex);

	// --- Race markers and sounds ---
	// Null when the effect is not loaded (reported in the requester's name, TMissingAssets).
	Varen::TParticleEffect* FindEffect(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return FindEffectFor(a_szName, a_szRequester);
	}
	// What FindEffect does; the requester's default stays on the entry above, since a virtual's
	// default would follow the caller's static type.
	virtual Varen::TParticleEffect* FindEffectFor(const TCHAR* a_szName, const TCHAR* a_szRequester);
	// Null without the environment particles.
	virtual AEnvEmitter* CreateMarker(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rmPlacement);
	virtual void DestroyMarker(AEnvEmitter* a_pMarker);
	// ASoundInterface::PlayEvent3D, a miss reported in the requester's name.
	void PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                 const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlayEvent3DFor(a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester);

private:
	static AChallengeKindNeighbours* ms_pInstalled;
};
