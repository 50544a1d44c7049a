#pragma once
// What pickups ask of the subsystems built after them: the players and their heroes, the player
// records, the current level's counters and score, the HUD, the locale's strings, sounds, music
// and tutorial help. One instance is installed at a time (tests install a recording one); the
// default answers as a program without players: no hero exists and every call does nothing.
// Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/GameController/APlayerManager.h"

class ABaseEntity;

class APickupNeighbours
{
public:
	// Counters of the current level's data, per player where a player is given.
	enum LEVELCOUNT : TINT
	{
		LEVELCOUNT_PlacedBonus,
		LEVELCOUNT_CollectedBonus,
		LEVELCOUNT_PlacedPatterns,
		LEVELCOUNT_CollectedPatterns,
	};

	// HUD message types.
	static constexpr TINT HUDMESSAGE_Score = 2;
	static constexpr TINT HUDMESSAGE_PatternCollected = 7;

	APickupNeighbours() = default;
	virtual ~APickupNeighbours() = default;

	APickupNeighbours(const APickupNeighbours&) = delete;
	APickupNeighbours& operator=(const APickupNeighbours&) = delete;

	// The installed instance, or the default one.
	static APickupNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APickupNeighbours* Install(APickupNeighbours* a_pNeighbours);

	// APlayerManager's player count and a player's hero (null when it has none), and the player
	// index of a hero (-1 for none); without the manager no player exists.
	virtual TINT GetNumPlayers();
	virtual ABaseEntity* GetHero(TINT a_iPlayer);
	virtual TINT GetPlayerIndex(ABaseEntity* a_pEntity);
	// APlayerManager's player record of a hero, which collecting writes (bonus sets, patterns,
	// power-up, stencils, lives); null for none.
	virtual APlayerManager::PlomData* GetPlayerRecord(ABaseEntity* a_pHero);
	// The hero's body position, the radius of its current size and its foot position; the
	// origin and 0 for an entity that is no hero.
	virtual Varen::TVector4 GetBodyPosition(ABaseEntity* a_pHero);
	virtual TFLOAT GetHeroRadius(ABaseEntity* a_pHero);
	// The world matrix of the hero's ball ears model (its animation component's); the identity
	// for an entity that is no hero or a hero without that model.
	virtual Varen::TMatrix44 GetHeroModelMatrix(ABaseEntity* a_pHero);
	virtual Varen::TVector4 GetHeroFootPosition(ABaseEntity* a_pHero);
	// The hero leaving its lost-life state: the end of its electrocution
	// (APlomEntity::EndElectrocution); nothing for an entity that is no hero.
	virtual void LeaveLostLifeState(ABaseEntity* a_pHero);
	// The hero's sound: a sound of a group at a position, a miss reported in the requester's
	// name; nothing for a hero without a sound component.
	void PlayHeroSound(ABaseEntity* a_pHero, TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                   const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlayHeroSoundFor(a_pHero, a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlayHeroSoundFor(ABaseEntity* a_pHero, TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                              const TCHAR* a_szRequester);

	// AGameStatus::LevelData::AddPoints (player, points, bonus -1) and the level data's counters
	// (patterns placed and collected, bonuses collected; the level keeps no count of bonuses
	// placed), when the game status exists.
	virtual void AddPoints(TINT a_iPlayer, TINT a_iPoints);
	virtual void AddLevelCount(LEVELCOUNT a_eCount, TINT a_iPlayer);
	// AGameStatus::ShowHudMessage for the first player; floating score text (type 2) at a world
	// position (the origin when none is given).
	virtual void ShowHudMessage(TINT a_iType, const TWCHAR* a_szText, const Varen::TVector4* a_pvPosition);
	// The player's lives HUD shows the record's lives with its change animation
	// (APlomLifeHud::SetLives); nothing without one.
	virtual void PlayLifeChange(TINT a_iPlayer);
	// AMusicManager playing a music effect at a position at once; nothing without the manager.
	virtual void PlayMusicEffect(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition);
	// APropTriggerHelp::ShowTutorialHelp.
	virtual void ShowTutorialHelp(TINT a_iTopic);
	// The locale's string (T2Locale::GetString: a missing text is reported in the requester's
	// name), or null when there is no locale.
	const TWCHAR* GetString(TINT a_iStringId, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return GetStringFor(a_iStringId, a_szRequester);
	}
	// What GetString does; the requester's default stays on the entry above, since a virtual's
	// default would follow the caller's static type.
	virtual const TWCHAR* GetStringFor(TINT a_iStringId, const TCHAR* a_szRequester);

private:
	static APickupNeighbours* ms_pInstalled;
};
