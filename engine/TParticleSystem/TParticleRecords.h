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

namespace Varen {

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
	enum : TINT32
	{
		TYPEV4_RANGE = 1,
		TYPEV4_RANDOMDIR2 = 8,
		TYPEV4_BOXSURFACE = 9,
		TYPEFLOAT_FIXED = 16,
		TYPEFLOAT_RANGE = 17,
		TYPECOLOUR_FIXED = 21,
	};

	TINT32 GetType() const { return m_pData->m_iType; }
	TParticleInitData* GetData() const { return m_pData; }

	// The init function's slot, filled at load.
	TUINT32 m_uiInitFunction;
	TPtr32<TParticleInitData> m_pData;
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
		KEYFRAMETYPE_PARTICLESYSTEM = 8,
	};

	TINT32 GetType() const { return m_pData->m_iType; }
	TParticleKeyframeData* GetData() const { return m_pData; }

	TPtr32<TParticleKeyframeData> m_pData;
	TPtr32<TParticleKeyframe> m_pPrev;
	// Start, update and particle operation slots, filled at load.
	TUINT32 m_auiOperations[3];
};

static_assert(sizeof(TParticleKeyframe) == 20);

class TParticleKeyframeTimeline
{
public:
	TINT GetNumKeyframes() const { return m_iNumLoopKeyframes; }
	TParticleKeyframe* GetKeyframe(TINT a_iIndex) const { return m_aLoopKeyframes.Get()[a_iIndex].Get(); }

	TPtr32<TPtr32<TParticleKeyframe>> m_aLoopKeyframes;
	TINT32 m_iNumLoopKeyframes;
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
		RENDERSTYLE_MODEL = 5,
	};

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
		INIT_SIZE = 4,
		INIT_COLOUR = 6,
		TIMELINE_COLOUR = 1,
	};

	TParticleInit* GetInit(TINT a_iSlot) const { return m_apInits[a_iSlot]; }
	TParticleKeyframeTimeline* GetTimeline(TINT a_iSlot) const { return m_apTimelines[a_iSlot]; }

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
	TUINT32 m_uiMaterial;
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
