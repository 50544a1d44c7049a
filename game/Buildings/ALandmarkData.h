#pragma once
// The landmark's records in the level's terrain file, read in place: the data a landmark
// instance's typeData points to and its trigger records. Pointer fields are 32 bits wide and
// relocated when the container loads. The check runs once, while the terrain container is
// validated; a landmark whose data fails it loses its typeData and is left out of the game.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

namespace TerrainTypes {
struct Instance;
}

struct ALandmarkTriggerData
{
	// Sixteen floats: the trigger's position and orientation (its scale is removed at set-up).
	Varen::TPtr32<const TFLOAT> matrix;
	// Two points (x, y, z at floats 0-2 and 4-6), or null.
	Varen::TPtr32<const TFLOAT> path;
	// A paint colour 0..16; 0 takes any colour 1..15.
	TINT16 requiredColour;
	TUINT8 m_aPad[2];
};

struct ALandmarkData
{
	enum : TUINT8
	{
		FLAG_Billboard = 0x1,
	};

	// Slots of the landmark's per-material and per-texture arrays, and of the transformed
	// accessory's meshes; longer lists are cut to these.
	static constexpr TINT MAX_LANDMARK_MESHES = 20;
	static constexpr TINT MAX_LANDMARK_ACCESSORY_MESHES = 30;
	// A model name with ".vrb" appended fits a buffer of this size with its terminator.
	static constexpr TINT MAX_MODEL_NAME = 128;

	// "" or null: no accessory.
	Varen::TPtr32<const TCHAR> idleModel;
	Varen::TPtr32<const TCHAR> transformModel;
	// numPaintTextures names each: texture names to look for in the instance's materials, and
	// the textures that replace them.
	Varen::TPtr32<Varen::TPtr32<const TCHAR>> paintTextureNames;
	Varen::TPtr32<Varen::TPtr32<const TCHAR>> paintTextureFiles;
	Varen::TPtr32<ALandmarkTriggerData> triggers;
	TUINT8 flags;
	TUINT8 numTriggers;
	TUINT8 numPaintTextures;
	TUINT8 paintsPerTrigger;
	// Seconds the letterbox stays after completion.
	TFLOAT letterboxTime;
	// Seconds added to the transformation wait when a camera shot runs.
	TFLOAT cameraDelay;

	TBOOL IsBillboard() const { return (flags & FLAG_Billboard) != 0; }
	// The paint texture count cut to MAX_LANDMARK_MESHES.
	TINT GetNumPaintTextures() const;

	// The landmark data of a terrain instance, or null when it has none (never had, or was
	// refused).
	static const ALandmarkData* Of(const TerrainTypes::Instance& a_rInstance);

	// Whether the data of landmark instance a_iIndex lies in a_pVRB and can be used: the record,
	// its names (model names, with ".vrb", below MAX_MODEL_NAME and contained paths), both name
	// lists, every trigger's matrix and path, and required colours 0..16; inside the claim scope
	// of the terrain's check, none of it may meet what the game writes. A record that fails gets
	// one Error line. A paint texture count above MAX_LANDMARK_MESHES passes, cut, with one
	// Warning line.
	static TBOOL Check(const Varen::TVRB* a_pVRB, const TerrainTypes::Instance& a_rInstance, TINT a_iIndex);
};

static_assert(sizeof(ALandmarkTriggerData) == 12);
static_assert(offsetof(ALandmarkTriggerData, path) == 4 && offsetof(ALandmarkTriggerData, requiredColour) == 8);
static_assert(sizeof(ALandmarkData) == 32);
static_assert(offsetof(ALandmarkData, transformModel) == 4 && offsetof(ALandmarkData, paintTextureNames) == 8);
static_assert(offsetof(ALandmarkData, paintTextureFiles) == 12 && offsetof(ALandmarkData, triggers) == 16);
static_assert(offsetof(ALandmarkData, flags) == 20 && offsetof(ALandmarkData, numTriggers) == 21);
static_assert(offsetof(ALandmarkData, numPaintTextures) == 22 && offsetof(ALandmarkData, paintsPerTrigger) == 23);
static_assert(offsetof(ALandmarkData, letterboxTime) == 24 && offsetof(ALandmarkData, cameraDelay) == 28);
