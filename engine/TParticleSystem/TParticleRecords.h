#pragma once
// Records of particle libraries, used in place from their containers: initialisers, keyframes
// and keyframe timelines, generic-particle settings and effects with their systems. Pointer
// fields are relocated 32-bit fields; fields that hold a function in the file layout keep a
// 4-byte slot the loader fills.

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSharedBuffer.h"

namespace Varen {

class TParticleEffectManager;
class TGenericParticles;
class TParticleMaterial;
class TParticles;
class TVRB;
struct TAxisRenderSettings;
struct TQuadRenderSettings;
struct TRibbonRenderSettings;
struct TParticleTimelineState;

// An initialiser's data: a header, then the payload of its type.
struct TParticleInitData
{
	TUINT32 m_uiUnused;
	TINT32 m_iType;
	// Bytes of the whole record.
	TUINT32 m_uiSize;
	// Payload words from offset 12 (floats or packed colours by type).
	TUINT32 m_auiPayload[1];

	TFLOAT GetFloat(TINT a_iIndex) const { return reinterpret_cast<const TFLOAT*>(m_auiPayload)[a_iIndex]; }
	void SetFloat(TINT a_iIndex, TFLOAT a_fValue) { reinterpret_cast<TFLOAT*>(m_auiPayload)[a_iIndex] = a_fValue; }
};

static_assert(offsetof(TParticleInitData, m_auiPayload) == 12);
constexpr TUINT32 PARTICLE_INIT_HEADER_SIZE = offsetof(TParticleInitData, m_auiPayload);

class TParticleInit
{
public:
	// Types 0..15 fill vector streams, 16..18 float streams, 19..20 integer streams and 21..22
	// colour streams.
	enum : TINT32
	{
		TYPEV4_FIXED = 0,
		TYPEV4_RANGE = 1,
		TYPEV4_RANDOMDIR = 2,
		TYPEV4_INWARD = 3,
		TYPEV4_OUTWARD = 4,
		TYPEV4_CONE = 5,
		TYPEV4_CONEDOWN = 6,
		TYPEV4_RANDOMDIRSCALED = 7,
		TYPEV4_RANDOMDIR2 = 8,
		TYPEV4_BOXSURFACE = 9,
		TYPEV4_DISC = 10,
		TYPEV4_RING = 11,
		TYPEV4_BOWL = 12,
		TYPEV4_RANDOMDIRRANGE = 13,
		TYPEV4_INWARDRANGE = 14,
		TYPEV4_OUTWARDRANGE = 15,
		TYPEFLOAT_FIXED = 16,
		TYPEFLOAT_RANGE = 17,
		TYPEFLOAT_SIZESCALE = 18,
		TYPEINT_FIXED = 19,
		TYPEINT_RANGE = 20,
		TYPECOLOUR_FIXED = 21,
		TYPECOLOUR_RANGE = 22,
		NUM_TYPES = 23,
	};

	// An init function: fills elements a_iFirst..a_iEnd-1 of the target stream (a
	// TParticleV4Buffer, TParticleFloatBuffer or TParticleUIntBuffer by the type's class)
	// from the data record.
	typedef void (*t_InitFunction)(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData);

	TINT32 GetType() const { return m_pData->m_iType; }
	TParticleInitData* GetData() const { return m_pData; }
	TBOOL IsTypeV4() const { return GetType() < 16; }
	TBOOL IsTypeFloat() const { return GetType() >= 16 && GetType() <= 18; }
	TBOOL IsTypeInt() const { return GetType() >= 19 && GetType() <= 20; }
	TBOOL IsTypeColour() const { return GetType() > 20; }

	// Whether the record and its data lie inside a_pVRB (null: the container being
	// initialised) and the data's size holds the header and its type's payload.
	TBOOL IsSound(const TVRB* a_pVRB = TNULL) const;
	// Load step: picks the init function from the type. An unknown type is reported once and
	// the initialiser keeps no function (it then initialises nothing).
	void Init();

	// Typed calls: the class is asserted; the function (when any) runs over the range only
	// when the class matches, since a function of another class writes elements of another
	// size.
	void InitV4(TSharedBuffer<TVector4, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;
	void InitFloat(TSharedBuffer<TFLOAT, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;
	void InitInt(TSharedBuffer<TUINT32, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;
	void InitColour(TSharedBuffer<TUINT32, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;

	// The particles being initialised, for the initialisers that place particles relative to
	// others.
	static void SetParticles(TParticles* a_pParticles) { s_pParticles = a_pParticles; }
	static TParticles* GetParticles() { return s_pParticles; }

	// The function of a type and the payload bytes its data needs after the header (the
	// vector and float types are installed by their module).
	static void SetInitFunction(TINT32 a_iType, t_InitFunction a_fnInit, TUINT32 a_uiPayloadSize);
	static TUINT32 GetRequiredSize(TINT32 a_iType);

	// A copy owning a copy of the data record (at its stated size, never less than the header
	// and one payload word); DeleteCopy frees both. Null copies to null.
	static TParticleInit* CreateCopy(const TParticleInit* a_pSource);
	static void DeleteCopy(TParticleInit* a_pCopy);

	// The init function's slot: 0 for none, else the type + 1.
	TUINT32 m_uiInitFunction;
	TPtr32<TParticleInitData> m_pData;

private:
	static inline TParticles* s_pParticles = TNULL;
};

static_assert(sizeof(TParticleInit) == 8);

struct TParticleKeyframeData
{
	TUINT32 m_uiUnused;
	TUINT16 m_uiCurve;
	TINT16 m_iLoopMarker;
	TINT32 m_iType;
	TFLOAT m_fTime;
	// Bytes of the whole record, at least 20.
	TUINT32 m_uiSize;
	TUINT32 m_auiPayload[1];
};

static_assert(offsetof(TParticleKeyframeData, m_auiPayload) == 20);
constexpr TUINT32 PARTICLE_KEY_HEADER_SIZE = offsetof(TParticleKeyframeData, m_auiPayload);

class TParticleKeyframe
{
public:
	enum : TINT32
	{
		KEYFRAMETYPE_COL = 1,
		KEYFRAMETYPE_ALPHA = 2,
		KEYFRAMETYPE_MASS = 3,
		KEYFRAMETYPE_SIZE = 5,
		KEYFRAMETYPE_SIZESCALE = 6,
		KEYFRAMETYPE_UV = 7,
		KEYFRAMETYPE_PARTICLESYSTEM = 8,
		KEYFRAMETYPE_REVERSEVELOCITY = 9,
		KEYFRAMETYPE_RANDOMVELOCITY = 10,
	};

	static constexpr TINT NUM_CURVES = 8;
	static constexpr TUINT16 CURVE_LINEAR = 1;
	enum : TINT16
	{
		LOOP_START = 1,
		LOOP_END = 2,
	};

	// Values of the three operation slots.
	enum : TUINT32
	{
		START_NONE = 0,
		START_REMEMBERPREVIOUS = 1,
	};
	enum : TUINT32
	{
		UPDATE_NONE = 0,
		UPDATE_PARTICLESYSTEM = 1,
		NUM_UPDATE_OPS = 2,
	};
	enum : TUINT32
	{
		PARTICLE_NONE = 0,
		PARTICLE_COLOUR = 1,
		PARTICLE_MASS = 2,
		PARTICLE_SIZE = 3,
		PARTICLE_UV = 4,
		PARTICLE_REVERSEVELOCITY = 5,
		PARTICLE_RANDOMVELOCITY = 6,
		NUM_PARTICLE_OPS = 7,
	};

	// Run every playback update while the key is current.
	typedef void (*t_UpdateOp)(TParticleTimelineState* a_pState, TParticleKeyframe* a_pKey, TFLOAT a_fDeltaTime,
	                           TFLOAT a_fFactor);
	// Run by the per-particle evaluations for particle a_iIndex.
	typedef void (*t_ParticleOp)(const TParticleKeyframe* a_pKey, TParticles* a_pParticles, TFLOAT a_fFactor,
	                             TINT a_iIndex);

	TINT32 GetType() const { return m_pData->m_iType; }
	TFLOAT GetTime() const { return m_pData->m_fTime; }
	TParticleKeyframeData* GetData() const { return m_pData; }
	TParticleKeyframe* GetPrev() const { return m_pPrev; }

	// Bytes a key of the type needs: the header and its payload.
	static TUINT32 GetRequiredSize(TINT32 a_iType);
	// Whether the key and its data lie inside a_pVRB (null: the container being initialised),
	// the data's size covers its type's payload (and lies inside too) and its time is finite.
	TBOOL IsSound(const TVRB* a_pVRB = TNULL) const;
	// Load step: picks the operations from the type and clears the previous key. A curve
	// outside the table becomes linear, logged once per key; an unknown type is reported once
	// and keeps the do-nothing operations.
	void Init();
	// The key's curve applied to t.
	TFLOAT Evaluate(TFLOAT a_fT) const;
	// The curve table entry a_iCurve applied to t (an index outside the table is linear).
	static TFLOAT EvaluateCurve(TINT a_iCurve, TFLOAT a_fT);

	void RunStart(TParticleKeyframe* a_pPrevious);
	void RunUpdate(TParticleTimelineState* a_pState, TFLOAT a_fDeltaTime, TFLOAT a_fFactor);
	void RunParticle(TParticles* a_pParticles, TFLOAT a_fFactor, TINT a_iIndex) const;

	// The functions behind the update and particle operation values (installed by the modules
	// that build them; an empty slot does nothing). Returns the previous one.
	static t_UpdateOp SetUpdateOperation(TUINT32 a_uiOp, t_UpdateOp a_fnOp);
	static t_ParticleOp SetParticleOperation(TUINT32 a_uiOp, t_ParticleOp a_fnOp);

	// A copy owning a copy of the data record at its stated size; previous key and operations
	// as the source's. DeleteCopy frees both.
	static TParticleKeyframe* CreateCopy(const TParticleKeyframe* a_pSource);
	static void DeleteCopy(TParticleKeyframe* a_pCopy);

	TPtr32<TParticleKeyframeData> m_pData;
	TPtr32<TParticleKeyframe> m_pPrev;
	// Start, update and particle operation slots, filled at load.
	TUINT32 m_auiOperations[3];
};

static_assert(sizeof(TParticleKeyframe) == 20);

// The playback state of one timeline. A fresh state is {-1, 1, null, null, 0}.
struct TParticleTimelineState
{
	// Index of the current key; -1 before the first key and after the end.
	TINT16 m_iKey;
	// Loops are taken while it is positive.
	TINT16 m_iLoop;
	TParticleKeyframe* m_pCurrentKey;
	TParticleKeyframe* m_pPreviousKey;
	// Time played so far.
	TFLOAT m_fTime;
};

// What the per-particle evaluations read: the particles' life values (0 to 1) and, for
// UpdateEvents, their next-event indices; the particles are handed to the keys' operations.
struct TParticleKeyTarget
{
	TParticles* m_pParticles;
	TSharedBuffer<TFLOAT, 32>* m_pLife;
	TSharedBuffer<TUINT8, 32>* m_pNextEvent;
};

class TParticleKeyframeTimeline
{
public:
	TINT GetNumKeyframes() const { return m_iNumLoopKeyframes; }
	TParticleKeyframe* GetKeyframe(TINT a_iIndex) const { return m_aLoopKeyframes.Get()[a_iIndex].Get(); }

	// Whether the timeline, its key array and every key (TParticleKeyframe::IsSound) lie
	// inside a_pVRB (null: the container being initialised), with a count not negative.
	TBOOL IsSound(const TVRB* a_pVRB = TNULL) const;
	// Load step: checks the timeline, then initialises every key in order and links each key
	// after the first to the one before it. A timeline that fails its checks is refused with
	// one Error line, false, and is not to be played.
	TBOOL Init();

	static void InitState(TParticleTimelineState* a_pState);
	// Advances playback by a_fDeltaTime; true while it goes on. At most one key is passed.
	TBOOL Update(TFLOAT a_fDeltaTime, TParticleTimelineState* a_pState) const;
	// Update, then UpdateParticles over the range.
	TBOOL UpdateAndParticles(TFLOAT a_fDeltaTime, TParticleTimelineState* a_pState, const TParticleKeyTarget& a_rTarget,
	                         TINT a_iFirst, TINT a_iEnd) const;

	// Per-particle evaluations over particles a_iFirst..a_iEnd-1 by their life values.
	// UpdateEvents: at most one key's event per particle and call, each key once.
	void UpdateEvents(const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;
	// The first key later than the life, with the factor from the key before it.
	void UpdateParticles(const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;
	// New particles: every key up to the life with factor 1, then the next one interpolated.
	void InitParticles(const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const;

	// A copy owning copies of its keys, each key's previous key the copy before it; DeleteCopy
	// frees it all. Null copies to null.
	static TParticleKeyframeTimeline* CreateCopy(const TParticleKeyframeTimeline* a_pSource);
	static void DeleteCopy(TParticleKeyframeTimeline* a_pCopy);

	TPtr32<TPtr32<TParticleKeyframe>> m_aLoopKeyframes;
	TINT32 m_iNumLoopKeyframes;

private:
	// The next key of the state (with loops), or null.
	TParticleKeyframe* NextKey(TParticleTimelineState* a_pState) const;
	// Factor of key a_iKey at life (or time) a_fAt: 0 for the first key.
	TFLOAT KeyFactor(TINT a_iKey, TFLOAT a_fAt) const;
};

static_assert(sizeof(TParticleKeyframeTimeline) == 8);

// An affector's data: a header, then the parameters of its type.
struct TParticleAffectorData
{
	TUINT32 m_uiReserved;
	TINT32 m_iType;
	// Bytes of the whole block, at least the header's 12.
	TUINT32 m_uiSize;
};

static_assert(sizeof(TParticleAffectorData) == 12);

// One step of the generic particles' motion, in a singly linked list of the settings.
class TParticleAffector
{
public:
	enum : TINT32
	{
		TYPE_MOVE = 0,
		TYPE_DRAG = 1,
		TYPE_DAMPING = 2,
		TYPE_FORCE = 3,
		TYPE_RANDOMFORCE = 4,
		TYPE_TURNVELOCITY = 5,
		TYPE_ATTRACTOR = 6,
		TYPE_ROTATEX = 7,
		TYPE_ROTATEY = 8,
		TYPE_ROTATEZ = 9,
		TYPE_RESERVED = 10,
		NUM_TYPES = 11,
	};

	// Bytes a block of the type needs: the header and its parameters (the header alone for a
	// type outside the table).
	static TUINT32 GetRequiredSize(TINT32 a_iType);
	// Whether the node and its data lie inside a_pVRB (null: the container being initialised)
	// and the data's size covers its type's parameters.
	TBOOL IsSound(const TVRB* a_pVRB = TNULL) const;
	// Load step: the apply slot from the type. A type outside the table is logged and keeps no
	// function: the affector is then skipped.
	void Init();
	// Runs the affector over particles a_iFirst..a_iEnd-1 for a_fDeltaTime seconds.
	void Apply(TGenericParticles* a_pParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime) const;

	TPtr32<TParticleAffectorData> m_pData;
	TPtr32<TParticleAffector> m_pNext;
	// The apply function's slot, filled at load.
	TUINT32 m_uiApply;
};

static_assert(sizeof(TParticleAffector) == 12);

class TGenericParticlesSettings
{
public:
	static constexpr TUINT32 s_LatestVer = 0x30000;
	static constexpr TINT NUM_INITS = 7;
	static constexpr TINT NUM_TIMELINES = 7;

	enum : TINT32
	{
		RENDERSTYLE_QUAD = 0,
		RENDERSTYLE_ROTATEDQUAD = 1,
		RENDERSTYLE_SPARKS = 2,
		RENDERSTYLE_VELOCITYQUAD = 3,
		RENDERSTYLE_RIBBON = 4,
		RENDERSTYLE_MODEL = 5,
		NUM_RENDERSTYLES = 6,
	};

	enum : TUINT32
	{
		FLAGS_ROTATE = 0x00000004,
		FLAGS_LIGHTING = 0x00000008,
		FLAGS_ROTATEUV = 0x00000010,
		// Set by the load step, which then does nothing again (copies carry it).
		FLAGS_INITIALISED = 0x80000000,
	};

	// Bits of m_uiStreams: the particle arrays a system of these settings keeps.
	enum : TUINT32
	{
		STREAM_POSITION = 1,
		STREAM_VELOCITY = 2,
		STREAM_LIFE = 16,
		STREAM_LIFELOST = 32,
		STREAM_MASS = 64,
		STREAM_SIZE = 128,
		STREAM_UVINDEX = 256,
		STREAM_COLOUR = 512,
		STREAM_RIBBONDIR = 1024,
		// Every stream but the ribbon direction, and all of them.
		STREAMS_DEFAULT = 1011,
		STREAMS_RIBBON = 2035,
	};

	// Rotation slots of the quad and rotated-axis records.
	static constexpr TINT MAX_ROTATION_SLOTS = 16;

	// Bytes of the records the settings point at.
	static constexpr TUINT32 RAMP_SIZE = 36;
	static constexpr TUINT32 QUAD_SETTINGS_SIZE = 84;
	static constexpr TUINT32 AXIS_SETTINGS_SIZE = 244;
	static constexpr TUINT32 SPARKS_SETTINGS_SIZE = 20;
	static constexpr TUINT32 VELOCITY_SETTINGS_SIZE = 8;
	static constexpr TUINT32 RIBBON_SETTINGS_SIZE = 20;

	enum : TINT
	{
		INIT_POSITION = 0,
		INIT_VELOCITY = 1,
		INIT_LIFE = 2,
		INIT_MASS = 3,
		INIT_SIZE = 4,
		INIT_UVINDEX = 5,
		INIT_COLOUR = 6,
		TIMELINE_COLOUR = 1,
		TIMELINE_LIFE = 2,
		TIMELINE_SIZE = 4,
		TIMELINE_UV = 5,
		TIMELINE_EVENTS = 6,
	};

	TParticleInit* GetInit(TINT a_iSlot) const { return m_apInits[a_iSlot]; }
	TParticleKeyframeTimeline* GetTimeline(TINT a_iSlot) const { return m_apTimelines[a_iSlot]; }
	TBOOL HasStream(TUINT32 a_uiStream) const { return (m_uiStreams & a_uiStream) != 0; }
	TQuadRenderSettings* GetQuadSettings() const { return reinterpret_cast<TQuadRenderSettings*>(m_pQuadSettings.Get()); }
	TAxisRenderSettings* GetAxisSettings() const { return reinterpret_cast<TAxisRenderSettings*>(m_pAxisSettings.Get()); }
	TRibbonRenderSettings* GetRibbonSettings() const
	{
		return reinterpret_cast<TRibbonRenderSettings*>(m_pRibbonSettings.Get());
	}

	// Whether what the load step reads beyond the initialisers and timelines lies inside a_pVRB
	// (null: the container being initialised): the affector list (links, data, sizes, no
	// loop), the ramps and the style records, with a render style and ribbon directions the
	// drawing knows.
	TBOOL IsSound(const TVRB* a_pVRB = TNULL) const;
	// Load step, once (FLAGS_INITIALISED): initialisers, affectors and timelines, the stream
	// mask, the slot turn rates (slot counts above MAX_ROTATION_SLOTS are logged and cut to it)
	// and the material (and model) by name.
	void Init();
	// Fills particles a_iFirst..a_iEnd-1 from the initialisers whose streams the settings keep;
	// with reset, their life starts at 0.
	void InitParticles(TGenericParticles* a_pParticles, TINT a_iFirst, TINT a_iEnd, TBOOL a_bReset) const;

	TUINT32 m_uiVer;
	TPtr32<TGenericParticlesSettings> m_pNext;
	TPtr32<TGenericParticlesSettings> m_pPrev;
	TPtr32<const TCHAR> m_szName;
	TPtr32<const TCHAR> m_szMaterialName;
	TPtr32<const TCHAR> m_szModelName;
	TINT32 m_iMaxNumParticles;
	TUINT32 m_uiReserved;
	TFLOAT m_fDrawDistance;
	TINT16 m_iMinNumParticles;
	TUINT8 m_bCentreFromParticles;
	TUINT8 m_bRadiusFromParticles;
	TFLOAT m_fRadius;
	// Written at load: the particle material of m_szMaterialName, null when none has it.
	TPtr32<TParticleMaterial> m_pMaterial;
	TINT32 m_iModel;
	TFLOAT m_fLightScale;
	TUINT32 m_auiReserved[2];
	TUINT32 m_uiFlags;
	TUINT32 m_uiStreams;
	TINT32 m_eRenderStyle;
	TPtr32<TParticleAffector> m_pAffectors;
	TPtr32<TParticleInit> m_apInits[NUM_INITS];
	TPtr32<TUINT8> m_pColourRamp;
	TPtr32<TUINT8> m_pSizeRamp;
	TPtr32<TUINT8> m_pQuadSettings;
	TPtr32<TUINT8> m_pAxisSettings;
	TPtr32<TUINT8> m_pSparksSettings;
	TPtr32<TUINT8> m_pVelocitySettings;
	TPtr32<TUINT8> m_pRibbonSettings;
	TPtr32<TParticleKeyframeTimeline> m_apTimelines[NUM_TIMELINES];
};

static_assert(sizeof(TGenericParticlesSettings) == 164);
static_assert(offsetof(TGenericParticlesSettings, m_iMaxNumParticles) == 24);
static_assert(offsetof(TGenericParticlesSettings, m_apInits) == 80);
static_assert(offsetof(TGenericParticlesSettings, m_apTimelines) == 136);

// One system of an effect: its placement in the effect, its settings and its timeline.
struct TParticleEffectSystem
{
	enum : TUINT32
	{
		FLAGS_TRANSWITHXFORM = 0x1,
		FLAGS_TRANSROTWITHXFORM = 0x2,
	};

	TGenericParticlesSettings* GetSettings() const { return m_pSettings; }
	const TCHAR* GetName() const { return m_szSettingsName; }

	TPtr32<TMatrix44> m_pMatrix;
	TPtr32<TGenericParticlesSettings> m_pSettings;
	TPtr32<const TCHAR> m_szSettingsName;
	TPtr32<TParticleKeyframeTimeline> m_pTimeline;
	TUINT32 m_uiFlags;
};

static_assert(sizeof(TParticleEffectSystem) == 20);

class TParticleEffect
{
public:
	static constexpr TUINT32 s_LatestVer = 0x10000;
	// Systems an instance can play.
	static constexpr TINT s_iMaxSettings = 10;

	TINT GetNumSystems() const { return m_iNumSystems; }
	// An index outside the effect is reported; null then.
	TParticleEffectSystem* GetSystem(TINT a_iSystem) const
	{
		TBOOL bValid = a_iSystem >= 0 && a_iSystem < m_iNumSystems;
		TASSERT(a_iSystem >= 0 && a_iSystem < m_iNumSystems);
		return bValid ? &m_pSystems.Get()[a_iSystem] : TNULL;
	}
	TBOOL IsStealable() const { return m_iStealable != 0; }
	const TCHAR* GetName() const { return m_szName; }

	// Load step: a system without settings finds them by name in the manager's list, each
	// timeline is initialised and its keys get the system's settings and, from the second key
	// on, the key before them. Another version is reported. False, with nothing written, for a
	// system count outside 0..s_iMaxSettings-1.
	TBOOL Resolve(const TParticleEffectManager* a_pManager);

	// A new editable copy owned by the caller: the effect, its systems with their matrices,
	// settings (named after the source's with "_copy") and timelines, each deep. It is in no
	// effect list; edits to it leave this effect unchanged. A system without settings or
	// timeline keeps none.
	TParticleEffect* Clone() const;
	// Frees a copy made by Clone, after killing its playing instances. Null is ignored. Only
	// for copies: library records belong to their container.
	static void DeleteClone(TParticleEffect* a_pClone);

	TUINT32 m_uiVer;
	TPtr32<TParticleEffect> m_pNext;
	TPtr32<TParticleEffect> m_pPrev;
	TPtr32<const TCHAR> m_szName;
	TINT16 m_iNumSystems;
	TINT16 m_iStealable;
	TPtr32<TParticleEffectSystem> m_pSystems;
	TUINT32 m_uiReserved;
};

static_assert(sizeof(TParticleEffect) == 28);
static_assert(offsetof(TParticleEffect, m_iNumSystems) == 16 && offsetof(TParticleEffect, m_pSystems) == 20);

} // namespace Varen
