#pragma once
// The IO data of the level's scriptable entities, read in place from two asset containers.
// The template container holds each template's AIOObjectData under the symbol "<name>_main",
// with its events, actions, argument blocks and state records. The object container holds the
// placed entities under the symbol "IOObjects" (AIOObjectList): object records with their link
// tables, component records and the keyframe data the keyframe components name by symbol.
// All words are little-endian; pointer fields are 32 bits wide and relocated when the container
// loads. Nothing here is used before AIOData's checks have passed on it.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

class ABaseEntity;

// An action record; also the key an event is raised with (number, delay 0, no arguments).
struct AIOActionData
{
	// 0..78 in a checked template; a key may carry any event number.
	TINT32 action;
	// Seconds; above 0 the action is queued.
	TFLOAT delay;
	// Layout per action number (the argument structs below); null in keys the entity builds,
	// and may be null in the template for actions that read no arguments. A block that is there
	// holds at least one 4-byte field in a checked template.
	Varen::TPtr32<const void> arguments;

	template <class T>
	const T* GetArguments() const
	{
		return static_cast<const T*>(arguments.Get());
	}
};

struct AIOEventData
{
	TINT32 event;
	TINT32 numActions;
	Varen::TPtr32<const AIOActionData> actions;
	// Seconds; 0 or less: none.
	TFLOAT cooldown;
	// 1: the flag condition applies.
	TINT32 useFlagCondition;
	// 0..14 pick a mask; above 14 the event never runs. Never negative in a checked template.
	TINT32 flagCondition;
	// AIOStateData for events 0 and 48, a TINT32 threshold for events 20-22 (present in a
	// checked template for all five); otherwise null or at least one TINT32 (read by action 58).
	Varen::TPtr32<const void> parameters;

	template <class T>
	const T* GetParameters() const
	{
		return static_cast<const T*>(parameters.Get());
	}
};

// The block of a template's symbol.
struct AIOObjectData
{
	TUINT32 unused;
	TINT32 numEvents;
	Varen::TPtr32<AIOEventData> events;
};

// The parameter record of events 0 (level loaded) and 48 (reset).
struct AIOStateData
{
	TINT32 hitPoints;
	TINT32 counter;
	TFLOAT timerPeriod;
	TINT32 visible;
	TINT32 active;
	// 0..255 each.
	TINT32 red;
	TINT32 green;
	TINT32 blue;
};

// Argument blocks, by action number.

// 24, 35, 42, 43, 47, 58.
struct AIOSelectorArgs
{
	TINT32 selector;
};

// 12-15, 74-77.
struct AIOSignalArgs
{
	TINT32 selector;
	TINT32 random;
};

// 18 (the value), 19 (the delta).
struct AIOCounterArgs
{
	TINT32 value;
};

// 23.
struct AIOSetFlagArgs
{
	TINT32 flagIndex;
	TINT32 value;
};

// 25.
struct AIOSetVisibleArgs
{
	TINT32 selector;
	TINT32 visible;
};

// 26 (collision on), 61 (model flag on).
struct AIOSwitchArgs
{
	TINT32 on;
};

// 27.
struct AIOAnimationArgs
{
	Varen::TPtr32<const TCHAR> sequenceName;
};

// 28.
struct AIOStartEffectArgs
{
	TINT32 selector;
	TINT32 random;
	Varen::TPtr32<const TCHAR> effectName;
	TINT32 key;
	TINT32 follow;
};

// 29.
struct AIOStopEffectArgs
{
	TINT32 key;
	TINT32 immediately;
};

// 31, 32 (fade duration), 49 (timer period), 73 (conveyor speed).
struct AIOFloatArgs
{
	TFLOAT value;
};

// 38.
struct AIODamageArgs
{
	TINT32 selector;
	TINT32 damage;
};

// 39.
struct AIOShakeArgs
{
	TINT32 selector;
	// Radians per second.
	TFLOAT swingSpeed;
	// Degrees.
	TFLOAT swingAngle;
	// Each later swing is the previous times -damping.
	TFLOAT damping;
	// Phase units per second.
	TFLOAT bobRate;
	TFLOAT bobHeight;
};

// 45.
struct AIOSetHitPointsArgs
{
	TINT32 unused;
	TINT32 hitPoints;
};

// 53.
struct AIOAttackArgs
{
	TINT32 value2;
	TINT32 damage;
};

// 59.
struct AIORotateArgs
{
	// Seconds: 0 at once, above 0 over that time, -1 at a speed.
	TFLOAT duration;
	// Degrees: the turn (relative) or the target angle (absolute).
	TFLOAT angle;
	TINT32 loop;
	// 0 X, 1 Z, 2 Y.
	TINT32 axis;
	TINT32 absolute;
	// Degrees per second.
	TFLOAT maxSpeed;
	TFLOAT acceleration;
	TINT32 direction;
	TUINT32 unused[2];
	// 0 none, 1-4 events 12-15, 5-8 events 74-77.
	TINT32 completion;
};

// 60.
struct AIOMoveArgs
{
	// Seconds: 0 at once, above 0 over that time, -1 at a speed.
	TFLOAT duration;
	// The data's axes: y is added to the game's z, z subtracted from the game's y.
	TFLOAT offsetX;
	TFLOAT offsetY;
	TFLOAT offsetZ;
	// Not 0: from the initial position.
	TINT32 fromInitial;
	// Units per second.
	TFLOAT maxSpeed;
	TFLOAT acceleration;
	TFLOAT completionRadius;
	// 1: to the first linked entity instead of by the offset.
	TINT32 toLink;
	TUINT32 unused;
	TINT32 completion;
};

// 62.
struct AIOFadeArgs
{
	TFLOAT duration;
	TFLOAT alpha;
};

// 63.
struct AIOScaleArgs
{
	TFLOAT duration;
	TFLOAT x;
	TFLOAT y;
	TFLOAT z;
	// Not 0: the bounds also grow by the collision box.
	TINT32 growBounds;
};

// 65.
struct AIOProjectileArgs
{
	TINT32 projectileType;
	// Not 0: the projectile keeps a pointer to this block.
	TINT32 keep;
	TUINT32 unused8[6];
	TINT32 selector;
	TUINT32 unused36[3];
	TINT32 random;
};

// 67.
struct AIOSpawnObjectArgs
{
	TINT32 objectType;
	TFLOAT speed;
	TINT32 directionMode;
};

// 68.
struct AIOKeyframePlayArgs
{
	TINT32 loop;
	// Used with direction 3.
	TINT32 restart;
	// Above 0: that many passes.
	TINT32 loopCount;
	// 1 backward, 2 ping-pong, 3 reverse the current direction, other forward.
	TINT32 direction;
};

// Object container.

// A link-table record of an object record.
struct AIOLinkData
{
	TINT32 eventIndex;
	TINT32 actionIndex;
	// Entity ids, -1 for none.
	Varen::TPtr32<const TINT32> ids;
	TINT32 numIds;
};

struct AIOComponentData
{
	enum : TINT32
	{
		SOUND_COMPONENT = 0,
		ENEMY_COMPONENT = 1,
		POPUP_COMPONENT = 2,
		MOVIE_COMPONENT = 3,
		MESH_COMPONENT = 4,
		COLLISION_COMPONENT = 5,
		KEYFRAME_COMPONENT = 99,
	};

	TINT32 componentType;
	// The kind's block below; checked for the kinds listed above. Other kinds pass unread.
	Varen::TPtr32<const void> data;

	template <class T>
	const T* GetData() const
	{
		return static_cast<const T*>(data.Get());
	}
};

struct AIOEnemyComponentData
{
	TINT32 enemyType;
	TINT32 valueA;
	TINT32 valueB;
};

struct AIOPopupComponentData
{
	TINT32 popupId;
};

struct AIOMovieComponentData
{
	Varen::TPtr32<const TCHAR> movieName;
};

struct AIOMeshComponentData
{
	// Null: no model; otherwise a contained path without ".vrb".
	Varen::TPtr32<const TCHAR> modelName;
	// Four floats.
	Varen::TPtr32<const TFLOAT> translation;
	// Quaternion x, y, z, w.
	Varen::TPtr32<const TFLOAT> rotation;
	// Three floats; present whenever there is a model.
	Varen::TPtr32<const TFLOAT> scale;
};

struct AIOCollisionComponentData
{
	TINT32 value0;
	TINT32 value1;
	// 0x1 collide mask 251 from the start; 0x8 the owner gets entity flag 0x100000.
	TINT32 flags;
	// Four floats.
	Varen::TPtr32<const TFLOAT> translation;
	// Quaternion x, y, z, w.
	Varen::TPtr32<const TFLOAT> rotation;
	TINT32 value5;
	TFLOAT conveyorSpeed;
};

struct AIOKeyframeComponentData
{
	// A symbol of the object container; absent: the component stays inert.
	Varen::TPtr32<const TCHAR> symbolName;
};

// Keyframe data.

struct AIOKeyframeKey
{
	// Interpolation entries; at least AIOData::MIN_KEY_COMPONENTS in checked data.
	TINT32 componentCount;
	TFLOAT time;
	TUINT32 unused8[2];
	// componentCount types: 0 linear, 2 constant, others give 0.
	Varen::TPtr32<const TINT16> interpolationTypes;
	TUINT32 unused20;
	// Sixteen floats, row by row; row 3 is the translation.
	Varen::TPtr32<const TFLOAT> transform;
};

struct AIOKeyframeChannel
{
	Varen::TPtr32<const AIOKeyframeKey> keys;
	TINT32 numKeys;
	TUINT32 unused;
};

struct AIOKeyframeTrack
{
	Varen::TPtr32<const AIOKeyframeChannel> channels;
	TINT32 numChannels;
	// -1 for none.
	TINT32 entityId;
	// Written at level load; 0 in the file.
	Varen::TPtr32<ABaseEntity> entity;
	TFLOAT startTime;
	TFLOAT endTime;
};

struct AIOKeyframeData
{
	Varen::TPtr32<AIOKeyframeTrack> tracks;
	TINT32 numTracks;
	// Seconds; written while playing.
	TFLOAT currentTime;
	TFLOAT length;
};

struct AIOObjectRecord
{
	// 0 .. ABaseEntity::ENTITY_HASH_SIZE - 1.
	TINT32 id;
	Varen::TPtr32<const TCHAR> name;
	// Four floats.
	Varen::TPtr32<const TFLOAT> position;
	// Quaternion x, y, z, w.
	Varen::TPtr32<const TFLOAT> rotation;
	// Null: no IO data.
	Varen::TPtr32<const TCHAR> templateName;
	Varen::TPtr32<const AIOLinkData> links;
	TUINT16 numLinks;
	TUINT16 pad;
	Varen::TPtr32<const AIOComponentData> components;
	TINT32 numComponents;
};

// The block of the object container's symbol "IOObjects".
struct AIOObjectList
{
	Varen::TPtr32<const AIOObjectRecord> records;
	TINT32 numRecords;
};

// Checks of the IO data against the container holding it. A check that fails logs one Error
// line naming the record and the fault, and the data must not be used.
class AIOData
{
public:
	static constexpr TINT NUM_ACTIONS = 79;
	// The components a transform is built from go up to 8.
	static constexpr TINT MIN_KEY_COMPONENTS = 9;
	static constexpr TINT NUM_FLAG_CONDITIONS = 15;
	static constexpr const TCHAR* OBJECTS_SYMBOL = "IOObjects";
	static constexpr const TCHAR* TEMPLATE_SUFFIX = "_main";

	// Bytes of the argument block action a_iAction reads; 0 for actions that read none and for
	// numbers outside 0..78.
	static TUINT32 GetArgumentSize(TINT a_iAction);

	// A template block: events, actions (numbers 0..78, argument blocks of their size, and of at
	// least 4 bytes when present, with terminated names), parameter records, flag conditions.
	static TBOOL CheckTemplate(const Varen::TVRB* a_pVRB, const AIOObjectData* a_pData, const TCHAR* a_szName);
	// Keyframe data: tracks, channels, keys of at least MIN_KEY_COMPONENTS types, transforms,
	// entity ids -1 .. ENTITY_HASH_SIZE - 1.
	static TBOOL CheckKeyframeData(const Varen::TVRB* a_pVRB, const AIOKeyframeData* a_pData, const TCHAR* a_szName);
	// The object list and every record: ids, names, transforms, link tables (entity ids -1 ..
	// ENTITY_HASH_SIZE - 1), component records of the known kinds and their blocks, and the
	// keyframe data their symbols name when present in a_pVRB.
	static TBOOL CheckObjects(const Varen::TVRB* a_pVRB, const AIOObjectList* a_pList);
	// The checked object list of a container, or null (no symbol, or refused).
	static const AIOObjectList* FindObjects(const Varen::TVRB* a_pVRB);
};

static_assert(sizeof(AIOActionData) == 12);
static_assert(offsetof(AIOActionData, delay) == 4 && offsetof(AIOActionData, arguments) == 8);
static_assert(sizeof(AIOEventData) == 28);
static_assert(offsetof(AIOEventData, numActions) == 4 && offsetof(AIOEventData, actions) == 8);
static_assert(offsetof(AIOEventData, cooldown) == 12 && offsetof(AIOEventData, useFlagCondition) == 16);
static_assert(offsetof(AIOEventData, flagCondition) == 20 && offsetof(AIOEventData, parameters) == 24);
static_assert(sizeof(AIOObjectData) == 12);
static_assert(offsetof(AIOObjectData, numEvents) == 4 && offsetof(AIOObjectData, events) == 8);
static_assert(sizeof(AIOStateData) == 32);
static_assert(offsetof(AIOStateData, timerPeriod) == 8 && offsetof(AIOStateData, visible) == 12);
static_assert(offsetof(AIOStateData, active) == 16 && offsetof(AIOStateData, blue) == 28);
static_assert(sizeof(AIOStartEffectArgs) == 20 && offsetof(AIOStartEffectArgs, effectName) == 8);
static_assert(sizeof(AIOShakeArgs) == 24 && offsetof(AIOShakeArgs, bobHeight) == 20);
static_assert(sizeof(AIORotateArgs) == 44 && offsetof(AIORotateArgs, direction) == 28);
static_assert(offsetof(AIORotateArgs, completion) == 40);
static_assert(sizeof(AIOMoveArgs) == 44 && offsetof(AIOMoveArgs, completionRadius) == 28);
static_assert(offsetof(AIOMoveArgs, toLink) == 32 && offsetof(AIOMoveArgs, completion) == 40);
static_assert(sizeof(AIOScaleArgs) == 20 && offsetof(AIOScaleArgs, growBounds) == 16);
static_assert(sizeof(AIOProjectileArgs) == 52 && offsetof(AIOProjectileArgs, selector) == 32);
static_assert(offsetof(AIOProjectileArgs, random) == 48);
static_assert(sizeof(AIOKeyframePlayArgs) == 16);
static_assert(sizeof(AIOLinkData) == 16 && offsetof(AIOLinkData, ids) == 8 && offsetof(AIOLinkData, numIds) == 12);
static_assert(sizeof(AIOComponentData) == 8 && offsetof(AIOComponentData, data) == 4);
static_assert(sizeof(AIOEnemyComponentData) == 12 && sizeof(AIOMeshComponentData) == 16);
static_assert(sizeof(AIOCollisionComponentData) == 28 && offsetof(AIOCollisionComponentData, translation) == 12);
static_assert(offsetof(AIOCollisionComponentData, conveyorSpeed) == 24);
static_assert(sizeof(AIOKeyframeKey) == 28 && offsetof(AIOKeyframeKey, time) == 4);
static_assert(offsetof(AIOKeyframeKey, interpolationTypes) == 16 && offsetof(AIOKeyframeKey, transform) == 24);
static_assert(sizeof(AIOKeyframeChannel) == 12 && offsetof(AIOKeyframeChannel, numKeys) == 4);
static_assert(sizeof(AIOKeyframeTrack) == 24 && offsetof(AIOKeyframeTrack, entityId) == 8);
static_assert(offsetof(AIOKeyframeTrack, entity) == 12 && offsetof(AIOKeyframeTrack, endTime) == 20);
static_assert(sizeof(AIOKeyframeData) == 16 && offsetof(AIOKeyframeData, currentTime) == 8);
static_assert(offsetof(AIOKeyframeData, length) == 12);
static_assert(sizeof(AIOObjectRecord) == 36 && offsetof(AIOObjectRecord, templateName) == 16);
static_assert(offsetof(AIOObjectRecord, links) == 20 && offsetof(AIOObjectRecord, numLinks) == 24);
static_assert(offsetof(AIOObjectRecord, components) == 28 && offsetof(AIOObjectRecord, numComponents) == 32);
static_assert(sizeof(AIOObjectList) == 8);
