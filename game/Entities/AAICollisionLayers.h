#pragma once
// The collision layers the characters' queries test, as layer bits of the physics filter word
// (ACollisionCommon::LAYER). Every mask and ray layer of the ground motor, the jump arcs and the
// move probe comes from here.

#include "engine/Core/TTypes.h"
#include "game/Collision/ACollisionCommon.h"

namespace AAICollisionLayers {

using namespace ACollisionCommon;

// Characters and the other solid entities (the entities' second collision switch).
constexpr TUINT32 LAYER_Character = 0x002;

// What a character's box collides with when it moves or looks for ground.
constexpr TUINT32 MASK_Move = LAYER_Static | LAYER_Character | LAYER_Hero | LAYER_EntityStatic;
// The same without the hero: the ground ahead on a platform.
constexpr TUINT32 MASK_MoveNoHero = LAYER_Static | LAYER_Character | LAYER_EntityStatic;
// Other characters and the hero: contacts, overlaps and free landing places.
constexpr TUINT32 MASK_Bodies = LAYER_Character | LAYER_Hero;
// The ground under a move goal, water included.
constexpr TUINT32 MASK_GoalGround = LAYER_Static | LAYER_Character | LAYER_Water | LAYER_EntityStatic;

// Ray layers.
constexpr TUINT32 RAY_Camera = LAYER_StaticAll;
constexpr TUINT32 RAY_Static = LAYER_Static | LAYER_EntityStatic;
constexpr TUINT32 RAY_StaticWater = LAYER_Static | LAYER_Water | LAYER_EntityStatic;
constexpr TUINT32 RAY_StaticWaterCharacters = MASK_GoalGround;

// The move flags of the pathfinding component narrow the move mask.
constexpr TUINT32 MoveMaskFor(TUINT32 a_uiMoveFlags)
{
	TUINT32 uiMask = (a_uiMoveFlags & 0x2) ? MASK_MoveNoHero : MASK_Move;
	if (a_uiMoveFlags & 0x4) uiMask &= ~LAYER_Character;
	if (a_uiMoveFlags & 0x8) uiMask &= ~(LAYER_Static | LAYER_EntityStatic);
	if (a_uiMoveFlags & 0x20) uiMask &= ~LAYER_Hero;
	return uiMask;
}

} // namespace AAICollisionLayers
