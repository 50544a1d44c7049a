#pragma once
// One record of a level's environment file (648 bytes, read in place): fog, background, sky
// colour groups, two ambient tints, fog distances, four draw distances, a sky value and the
// name of an ambient particle effect. Colours are stored 0-255 and scaled to 0-1 once, when the
// file is set up. Layout in tools/formats/EnvFXWriter.h.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TParticleEffect;
class TVRB;
} // namespace Varen

struct AEnvironmentSettings
{
	// Byte offsets of the fields the game applies.
	enum OFFSET : TUINT32
	{
		OFFSET_FogColour = 80,
		OFFSET_SkyGroups = 272,
		OFFSET_TintA = 528,
		OFFSET_TintB = 544,
		OFFSET_FogStart = 568,
		OFFSET_FogEnd = 572,
		OFFSET_DrawDistance0 = 576,
		OFFSET_DrawDistance1 = 580,
		OFFSET_DrawDistance2 = 584,
		OFFSET_DrawDistance3 = 588,
		OFFSET_SkyValue = 612,
		OFFSET_EffectName = 628,
	};

	static constexpr TINT NUM_SKY_GROUPS = 4;
	// Each sky group is four 4-float vectors.
	static constexpr TINT SKY_GROUP_FLOATS = 16;
	static constexpr TINT NUM_FLOATS = OFFSET_EffectName / 4;

	TFLOAT Get(TUINT32 a_uiOffset) const { return m_afValues[a_uiOffset / 4]; }
	const TFLOAT* At(TUINT32 a_uiOffset) const { return &m_afValues[a_uiOffset / 4]; }
	TFLOAT* At(TUINT32 a_uiOffset) { return &m_afValues[a_uiOffset / 4]; }

	// Every 4-float colour of the record times 1/255.
	void ScaleColours();
	// a_rOut = a_rA and a_rB blended by a_fBlend, field by field: lerped, copied from a_rA, or
	// (the draw distances and the effect words) left as a_rOut has them.
	static void Blend(AEnvironmentSettings& a_rOut, const AEnvironmentSettings& a_rA, const AEnvironmentSettings& a_rB,
	                  TFLOAT a_fBlend);
	// A whole-record copy of the blended fields and the draw distances; the effect words stay.
	static void CopyValues(AEnvironmentSettings& a_rOut, const AEnvironmentSettings& a_rFrom);

	// Null when the record lies inside a_pVRB with an effect name that is null or a text inside
	// it, else the reason.
	static const TCHAR* Check(const Varen::TVRB* a_pVRB, const AEnvironmentSettings* a_pRecord);

	TFLOAT m_afValues[NUM_FLOATS];
	Varen::TPtr32<const TCHAR> m_szEffectName;
	// Filled when the file is set up: the effect of that name and a copy of it.
	Varen::TPtr32<Varen::TParticleEffect> m_pEffect;
	Varen::TPtr32<Varen::TParticleEffect> m_pEffectClone;
	TUINT32 m_uiWord640;
	TFLOAT m_fValue644;
};

static_assert(sizeof(AEnvironmentSettings) == 648);
static_assert(offsetof(AEnvironmentSettings, m_szEffectName) == 628 && offsetof(AEnvironmentSettings, m_pEffectClone) == 636 &&
              offsetof(AEnvironmentSettings, m_uiWord640) == 640);
