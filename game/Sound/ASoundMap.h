#pragma once
// The sound map: each of the game's 466 sound ids belongs to one of 45 event groups of the main
// project, and its event index inside that group is its id minus the group's first id. Sound ids
// are numbered group after group without gaps, in group-id order, so the project's groups must
// hold their events in the same order. A caller passes a sound id together with its group id.

#include "engine/Core/TTypes.h"

class ASoundMap
{
public:
	enum GROUPID : TINT
	{
		GROUPID_INVALID = -1,
		GROUPID_PLOM_SFX = 0,
		GROUPID_COMMON,
		GROUPID_FRONT_END,
		GROUPID_MURKIN,
		GROUPID_GUI,
		GROUPID_INTERACTABLES,
		GROUPID_LEVELS_ABYSS,
		GROUPID_LEVELS_BRIDGE,
		GROUPID_LEVELS_COMMON_LEVELS,
		GROUPID_LEVELS_DAM,
		GROUPID_LEVELS_PRISMOOR,
		GROUPID_LEVELS_SOOTY_DOCKS,
		GROUPID_LEVELS_SOOTY_FUNPARK,
		GROUPID_LEVELS_LAST_RESORT,
		GROUPID_LEVELS_LM_COMMON,
		GROUPID_LEVELS_MILITARY,
		GROUPID_LEVELS_MULTIPLAYER,
		GROUPID_LEVELS_SLUMS,
		GROUPID_LEVELS_SPACESHIP,
		GROUPID_LEVELS_SPRINTS,
		GROUPID_LOADING_LOOP_1,
		GROUPID_LOADING_LOOP_2,
		GROUPID_LOADING_LOOP_3,
		GROUPID_LOADING_LOOP_4,
		GROUPID_LOADING_SOUNDS,
		GROUPID_NMES_SOOTY_BATON,
		GROUPID_NMES_SOOTY_BIKE,
		GROUPID_NMES_SOOTY_BLIMP,
		GROUPID_NMES_SOOTY_PEN,
		GROUPID_NMES_SOOTY_TANK,
		GROUPID_NMES_SOOTY_TURRET,
		GROUPID_NMES_LEECH_BOT,
		GROUPID_NMES_SOOTY_ELITE,
		GROUPID_NMES_BOSS_MECH,
		GROUPID_PHYSICS_SOUNDS,
		GROUPID_PLATFORMS,
		GROUPID_LUMRIN,
		GROUPID_REVOLUTIONARY,
		GROUPID_REV_ORANGE,
		GROUPID_REV_BLUE,
		GROUPID_REV_SAGE,
		GROUPID_VEHICLES_CAR,
		GROUPID_VEHICLES_BOAT,
		GROUPID_VEHICLES_MONORAIL,
		GROUPID_VEHICLES_PRISON_CAR,
		GROUPID_COUNT
	};

	enum SOUNDID : TINT
	{
		SOUNDID_INVALID = -1,
		// Front end: press, back, focus, list and carousel movement, main-menu choice.
		SOUNDID_FRONTEND_PRESS = 61,
		SOUNDID_FRONTEND_BACK = 62,
		SOUNDID_FRONTEND_FOCUS = 63,
		SOUNDID_FRONTEND_MOVE = 64,
		SOUNDID_FRONTEND_CHOOSE = 65,
		// GUI: level-selection focus, focus, press, effect-volume change.
		SOUNDID_GUI_LEVEL_FOCUS = 80,
		SOUNDID_GUI_FOCUS = 81,
		SOUNDID_GUI_PRESS = 82,
		SOUNDID_GUI_VOLUME = 83,
		SOUNDID_LOADING_LOOP_1 = 277,
		// The loading screen's sound; 281 and 283..285 belong to the cursor trail.
		SOUNDID_LOADING_SCREEN = 282,
		SOUNDID_COUNT = 466
	};

	// Game event categories and the event system's category index of each (-1 the master).
	static constexpr TINT NUM_CATEGORIES = 5;
	static constexpr TINT CATEGORY_INDICES[NUM_CATEGORIES] = {-1, 0, 1, 2, 3};

	// Group path such as "SFX/FRONT_END"; null for an id outside 0..44.
	static const TCHAR* GetGroupPath(TINT a_eGroupID);
	// Sounds of a group and the first of them; 0 and -1 for an id outside 0..44.
	static TINT GetGroupSoundCount(TINT a_eGroupID);
	static TINT GetFirstSound(TINT a_eGroupID);
	// The group holding a sound id; GROUPID_INVALID for an id outside 0..465.
	static TINT GetSoundGroup(TINT a_eSoundID);
	// The sound's event index inside its group; -1 for an id outside 0..465.
	static TINT GetEventIndex(TINT a_eSoundID);
	// The event-system category index of a game category; false for one outside 0..4.
	static TBOOL GetCategoryIndex(TINT a_iCategory, TINT& a_riIndex);
};
