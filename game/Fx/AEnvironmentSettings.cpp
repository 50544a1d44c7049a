/*
 * Works on a record as a flat run of floats addressed by byte offset, so one table decides how
 * each range mixes. Check vets a record that is read in place, ScaleColours converts its colours,
 * and Blend and CopyValues write a working record without touching its effect name and pointers.
 */
#include "game/Fx/AEnvironmentSettings.h"

#include "engine/File/TVRBSpan.h"

using namespace Varen;

namespace {

enum BLEND : TUINT8
{
	BLEND_Lerp,
	BLEND_CopyFirst,
	// Never written by a blend.
	BLEND_Keep,
};

// Both values are bytes and must be multiples of 4, as Blend divides them into float indices: {48,
// 48} covers floats 12 to 23.
struct Span
{
	TUINT32 m_uiOffset;
	TUINT32 m_uiSize;
	BLEND m_eBlend;
};

// Byte ranges of the float part (0-627) and how a blend treats each.
const Span BLEND_TABLE[] = {
	{0, 48, BLEND_CopyFirst}, {48, 48, BLEND_Lerp},   {96, 16, BLEND_CopyFirst}, {112, 464, BLEND_Lerp},
	{576, 16, BLEND_Keep},    {592, 36, BLEND_Lerp},
};

// Byte offsets of the 4-float colours scaled from 0-255.
constexpr TUINT32 COLOUR_OFFSETS[] = {80,  144, 160, 176, 192, 208, 224, 240, 256, 272, 304, 336,
                                      368, 400, 432, 464, 496, 528, 544};

} // namespace

void AEnvironmentSettings::ScaleColours()
{
	// The scaling is in place, so a second run would turn 255 into about 0.004 instead of 1.
	for (TUINT32 uiOffset : COLOUR_OFFSETS) {
		TFLOAT* pfColour = At(uiOffset);
		for (TINT i = 0; i < 4; i++) pfColour[i] *= 1.0f / 255.0f;
	}
}

void AEnvironmentSettings::Blend(AEnvironmentSettings& a_rOut, const AEnvironmentSettings& a_rA,
                                 const AEnvironmentSettings& a_rB, TFLOAT a_fBlend)
{
	for (const Span& rSpan : BLEND_TABLE) {
		if (rSpan.m_eBlend == BLEND_Keep) continue;
		for (TUINT32 i = rSpan.m_uiOffset / 4; i < (rSpan.m_uiOffset + rSpan.m_uiSize) / 4; i++) {
			const TFLOAT fA = a_rA.m_afValues[i];
			// a_fBlend is not clamped here; 10 and 20 at 0.25 give 12.5.
			a_rOut.m_afValues[i] = rSpan.m_eBlend == BLEND_Lerp ? fA + (a_rB.m_afValues[i] - fA) * a_fBlend : fA;
		}
	}
	a_rOut.m_uiWord640 = a_rA.m_uiWord640;
	a_rOut.m_fValue644 = a_rA.m_fValue644 + (a_rB.m_fValue644 - a_rA.m_fValue644) * a_fBlend;
}

void AEnvironmentSettings::CopyValues(AEnvironmentSettings& a_rOut, const AEnvironmentSettings& a_rFrom)
{
	for (TINT i = 0; i < NUM_FLOATS; i++) a_rOut.m_afValues[i] = a_rFrom.m_afValues[i];
	a_rOut.m_uiWord640 = a_rFrom.m_uiWord640;
	a_rOut.m_fValue644 = a_rFrom.m_fValue644;
}

const TCHAR* AEnvironmentSettings::Check(const TVRB* a_pVRB, const AEnvironmentSettings* a_pRecord)
{
	// This range test must come first, because the next step reads the record.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pRecord, sizeof(AEnvironmentSettings))) return "settings record outside the file";
	const TCHAR* szName = a_pRecord->m_szEffectName.Get();
	if (szName != TNULL && !TVRBSpan::IsString(a_pVRB, szName)) return "effect name outside the file";
	return TNULL;
}
