#pragma once
// The sound map's 45 event groups in group-id order: each group's path in the main project and
// the number of its sounds. Sound ids run through the groups in this order without gaps. The one
// table of them: the game's sound map reads it, and so does the writer of the sample project,
// which must hold the groups' events in the same order.

#include "engine/Core/TTypes.h"
#include "game/Sound/ASoundMap.h"

struct ASoundMapGroup
{
	const TCHAR* m_szPath;
	TINT m_iCount;
};

inline constexpr ASoundMapGroup SOUNDMAP_GROUPS[ASoundMap::GROUPID_COUNT] = {
	{"SFX/PLOM_SFX", 28},
	{"SFX/COMMON", 33},
	{"SFX/FRONT_END", 5},
	{"SFX/MURKIN", 6},
	{"SFX/GUI", 13},
	{"SFX/INTERACTABLES", 25},
	{"SFX/LEVELS/ABYSS", 10},
	{"SFX/LEVELS/BRIDGE", 11},
	{"SFX/LEVELS/COMMON_LEVELS", 25},
	{"SFX/LEVELS/DAM", 13},
	{"SFX/LEVELS/PRISMOOR", 8},
	{"SFX/LEVELS/SOOTY_DOCKS", 9},
	{"SFX/LEVELS/SOOTY_FUNPARK", 7},
	{"SFX/LEVELS/LAST_RESORT", 11},
	{"SFX/LEVELS/LM_COMMON", 10},
	{"SFX/LEVELS/MILITARY", 15},
	{"SFX/LEVELS/MULTIPLAYER", 4},
	{"SFX/LEVELS/SLUMS", 9},
	{"SFX/LEVELS/SPACESHIP", 24},
	{"SFX/LEVELS/SPRINTS", 11},
	{"SFX/LOADING_LOOP_1", 1},
	{"SFX/LOADING_LOOP_2", 1},
	{"SFX/LOADING_LOOP_3", 1},
	{"SFX/LOADING_LOOP_4", 1},
	{"SFX/LOADING_SOUNDS", 5},
	{"SFX/NMEs/SOOTY_BATON", 9},
	{"SFX/NMEs/SOOTY_BIKE", 4},
	{"SFX/NMEs/SOOTY_BLIMP", 1},
	{"SFX/NMEs/SOOTY_PEN", 9},
	{"SFX/NMEs/SOOTY_TANK", 6},
	{"SFX/NMEs/SOOTY_TURRET", 14},
	{"SFX/NMEs/LEECH_BOT", 13},
	{"SFX/NMEs/SOOTY_ELITE", 6},
	{"SFX/NMEs/BOSS_MECH", 32},
	{"SFX/PHYSICS_SOUNDS", 15},
	{"SFX/PLATFORMS", 36},
	{"SFX/LUMRIN", 8},
	{"SFX/REVOLUTIONARIES/REVOLUTIONARY", 5},
	{"SFX/REVOLUTIONARIES/REV_ORANGE", 3},
	{"SFX/REVOLUTIONARIES/REV_BLUE", 6},
	{"SFX/REVOLUTIONARIES/REV_SAGE", 4},
	{"SFX/VEHICLES/CAR", 5},
	{"SFX/VEHICLES/BOAT", 2},
	{"SFX/VEHICLES/MONORAIL", 1},
	{"SFX/VEHICLES/PRISON_CAR", 1},
};

constexpr TINT SoundMapGroupsTotal()
{
	TINT iTotal = 0;
	for (const ASoundMapGroup& rGroup : SOUNDMAP_GROUPS) iTotal += rGroup.m_iCount;
	return iTotal;
}
static_assert(SoundMapGroupsTotal() == ASoundMap::SOUNDID_COUNT, "the groups' counts cover every sound id");
