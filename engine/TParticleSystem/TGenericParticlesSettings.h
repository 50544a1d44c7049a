#pragma once
// The style records a generic-particle settings record points at (used in place from their
// library, or owned by a copy of the settings). The settings record itself is in
// TParticleRecords.h.

#include <cstddef>

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticleRecords.h"

namespace Varen {

// Camera-facing (or flat) quads with optional turning slots.
struct TQuadRenderSettings
{
	// Rotation slots, at most MAX_ROTATION_SLOTS after load.
	TINT32 m_iNumRotations;
	// Range of the slots' turn rates, radians per second.
	TFLOAT m_fMinRate;
	TFLOAT m_fMaxRate;
	// Degrees the texture rectangle is turned by.
	TFLOAT m_fUVAngle;
	// Drawn at load when the settings turn.
	TFLOAT m_afRates[TGenericParticlesSettings::MAX_ROTATION_SLOTS];
	// 0: camera-facing; other: flat in the emitter's x-z plane.
	TUINT32 m_uiFlat;
};

static_assert(sizeof(TQuadRenderSettings) == TGenericParticlesSettings::QUAD_SETTINGS_SIZE);
static_assert(offsetof(TQuadRenderSettings, m_afRates) == 16 && offsetof(TQuadRenderSettings, m_uiFlat) == 80);

// Quads turning about their own axes.
struct TAxisRenderSettings
{
	enum : TUINT8
	{
		FLAGS_CANONICALAXES = 0x1,
		FLAGS_EMITTERSPACE = 0x2,
	};

	TFLOAT m_afAxis1[3];
	TFLOAT m_afAxis2[3];
	TINT16 m_iNumRotations;
	TUINT8 m_uiFlags;
	TUINT8 m_uiPad;
	// Minimum and maximum rate about x, y and z, radians per second of slot angle.
	TFLOAT m_afRateRanges[3][2];
	// Drawn at load when the settings turn: per axis, one rate per slot.
	TFLOAT m_aafRates[3][TGenericParticlesSettings::MAX_ROTATION_SLOTS];
};

static_assert(sizeof(TAxisRenderSettings) == TGenericParticlesSettings::AXIS_SETTINGS_SIZE);
static_assert(offsetof(TAxisRenderSettings, m_iNumRotations) == 24 && offsetof(TAxisRenderSettings, m_aafRates) == 52);

struct TRibbonRenderSettings
{
	enum : TUINT8
	{
		RIBBONUP_VECTOR = 0,
		RIBBONUP_EMITTERX = 1,
		RIBBONUP_EMITTERY = 2,
		RIBBONUP_EMITTERZ = 3,
	};
	enum : TUINT8
	{
		RIBBONFORWARD_TRAIL = 0,
		RIBBONFORWARD_EMITTERX = 1,
		RIBBONFORWARD_EMITTERY = 2,
		RIBBONFORWARD_EMITTERZ = 3,
	};

	// Non-zero: the youngest point sits at the emitter.
	TUINT32 m_uiAttachHead;
	TFLOAT m_afUp[3];
	TUINT8 m_uiUpDir;
	TUINT8 m_uiForwardDir;
	TUINT8 m_auiPad[2];
};

static_assert(sizeof(TRibbonRenderSettings) == TGenericParticlesSettings::RIBBON_SETTINGS_SIZE);
static_assert(offsetof(TRibbonRenderSettings, m_uiUpDir) == 16 && offsetof(TRibbonRenderSettings, m_uiForwardDir) == 17);

} // namespace Varen
