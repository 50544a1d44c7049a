#pragma once
// What the game status asks of the subsystems built after it: the players and their heroes, the
// HUD, the challenge manager, the building manager's multiplayer operations, IO entities and the
// music. One instance is installed at a time (tests install a recording one); the default
// answers from what exists (the players through the hero's neighbours, sounds, help texts and
// the gameplay input map) and leaves the rest as marked gaps. Each operation moves to its real
// owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABuildingInstance;
class AIOEntity;
class APlomEntity;

class AGameStatusNeighbours
{
public:
	AGameStatusNeighbours() = default;
	virtual ~AGameStatusNeighbours() = default;

	AGameStatusNeighbours(const AGameStatusNeighbours&) = delete;
	AGameStatusNeighbours& operator=(const AGameStatusNeighbours&) = delete;

	// The installed instance, or the default one.
	static AGameStatusNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AGameStatusNeighbours* Install(AGameStatusNeighbours* a_pNeighbours);

	// Players. Until the player manager exists they come from the hero's neighbours.
	virtual TINT GetNumPlayers();
	virtual APlomEntity* GetPlayerHero(TINT a_iPlayer);
	// APlayerManager::SetNumPlayers, when the manager exists.
	virtual void SetDesiredNumPlayers(TINT a_iPlayers);

	// The hero's state (APlomEntity::STATE_*), position and colour (16 and bit 0x10 ink).
	virtual TINT GetHeroState(APlomEntity* a_pHero);
	virtual Varen::TVector4 GetHeroPosition(APlomEntity* a_pHero);
	virtual TINT GetHeroColour(APlomEntity* a_pHero);
	// The hero's state changes at the end of play: STATE_VICTORY or STATE_FAIL.
	virtual void SetHeroState(APlomEntity* a_pHero, TINT a_eState);
	// The hero's landmark and boss painting ended unfinished (APlomEntity::EndLandmark and
	// EndBoss, the latter letting the level timer run), and its time-out handling (it fails, or
	// loses its last life).
	virtual void LeaveLandmark(APlomEntity* a_pHero);
	virtual void LeaveBoss(APlomEntity* a_pHero);
	virtual void TimeOutHero(APlomEntity* a_pHero);
	// The hero's paint-tag reset (APlomEntity::BecomeEvilPlom) and its leader-marker model (the
	// crown of APlomAnimationComponent, which only a multiplayer hero has) shown or hidden.
	virtual void ResetHeroTag(APlomEntity* a_pHero);
	virtual void SetLeaderMarkerVisible(APlomEntity* a_pHero, TBOOL a_bVisible);

	// APlomTimerHud::SetTime on the main HUD's timer, when both exist.
	virtual void SetHudTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths);
	// The main HUD's message (APlomHud::ShowMessage; null hides it), when the HUD exists.
	virtual void ShowHudMessage(const TWCHAR* a_wszText);
	// The HUD message shows locale string a_iStringId; -1 hides it.
	virtual void ShowLocaleMessage(TINT a_iStringId);
	// APlomHud::ShowWinner, when the HUD exists.
	virtual void ShowWinner(TINT a_iPlayer);
	// APlomScoreHud::Reset, APlomTimerHud::UpdateTime and APlomMedalsHud::Reset, each when present.
	virtual void ResetLevelHuds();
	// APlomLeaderBoardHud::Refresh and Clear on the registered leader board, when there is one.
	virtual void RefreshLeaderBoard();
	virtual void ClearLeaderBoard();
	// AGUIManager::SetActiveCursors.
	virtual void SetActiveCursors(TINT) {}

	// Sound a_iSound of group a_iGroup, a miss reported in the requester's name.
	void PlaySound(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlaySoundFor(a_iGroup, a_iSound, a_szRequester);
	}
	virtual void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester);
	// A help message of type 2 for a_fSeconds.
	virtual void ShowHelp(TINT a_iMessage, TFLOAT a_fSeconds);
	// Gameplay input disabled with no time-out.
	virtual void DisableGameplayInput();

	// AChallengeManager's challenge count for the awards (total minus null records minus
	// sub-challenges) and GetTotalCompletedChallenges; 0 without the manager.
	virtual TINT GetNumLevelChallenges();
	virtual TINT GetTotalCompletedChallenges();

	// ABuildingManager's multiplayer operations, nothing (0, null) without the manager: painting
	// every paintable building (colour, drawn ARGB), assigning the buildings of quarters 1..4 to
	// the four players a_piPlayers gives (-1 none; returns the count), and the next target of the
	// highest rank near a point.
	virtual void PaintAllBuildings(TINT a_iColour, TUINT32 a_uiColour);
	virtual TINT AssignQuarters(const TINT* a_piPlayers);
	virtual ABuildingInstance* FindTargetBuilding(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, TINT a_iColour);
	// The target colour without owner, drawn with the colour's table entry.
	virtual void PaintTarget(ABuildingInstance* a_pBuilding, TINT a_iColour);
	// The building's colour owner (-1 none).
	virtual TINT GetBuildingOwner(ABuildingInstance* a_pBuilding);
	// The terrain is loading cells.
	virtual TBOOL IsTerrainLoading();

	// The IO entity named a_szName (AGameControllerHelper::FindIOEntity of its name's id).
	virtual AIOEntity* FindIOEntity(const TCHAR* a_szName);
	// AIOEntity::RaiseEvent with no caller.
	virtual void RaiseIOEvent(AIOEntity* a_pEntity, TINT a_iEvent);
	// The entity of the link record of the entity's first action numbered a_iAction when that
	// record has exactly one entry and it is an IO entity; else null.
	virtual AIOEntity* FindSingleLinkedIOEntity(AIOEntity* a_pEntity, TINT a_iAction);

	// The music resumed with no fade; a_bUnlock first has the in-game state unlock its pausing
	// (AInGameState::ResumeMusic). Nothing without the music manager.
	virtual void ResumeMusic(TBOOL a_bUnlock);
};
