/*
 * Turns two descriptions of a level's look into the bytes of its environment file. Each look is
 * laid out at fixed byte offsets in a writer record, then both records and the sky-space values go
 * into one EnvFXWriter, whose Finish gives the result. UniformSkyLook builds a look that can be
 * passed straight in or adjusted field by field first.
 */
#include "tools/sampledata/SampleEnvironment.h"

#include <algorithm>

#include "tools/formats/EnvFXWriter.h"

namespace SampleData {

namespace {

using VarenFormats::EnvFXWriter;

// Byte offsets in an environment record (EnvFXWriter.h).
constexpr uint32_t ENV_FOG_COLOUR = 80;
// The sky colour groups, 64 bytes each: zenith at +0, horizon at +32.
constexpr uint32_t ENV_SKY_GROUPS = 272;
// Group g starts at 272 + 64 * g: the last, g = 3, starts at 464 with its horizon at 496, and ends
// at 528, where the first tint begins.
constexpr uint32_t ENV_SKY_GROUP_SIZE = 64;
constexpr uint32_t ENV_SKY_HORIZON = 32;
constexpr uint32_t ENV_TINT_A = 528;
constexpr uint32_t ENV_TINT_B = 544;
constexpr uint32_t ENV_FOG_START = 568;
constexpr uint32_t ENV_FOG_END = 572;
constexpr uint32_t ENV_DRAW_DISTANCES = 576;
constexpr uint32_t ENV_SKY_TURN = 612;

// Fog and sky colours, fog distances, ambient tints, and the draw distances the models use by
// default (near 200, far 250, large 300, cull 200).
EnvFXWriter::Record EnvironmentRecord(const EnvironmentLook& a_rLook)
{
	EnvFXWriter::Record oRecord;
	// A look's colours have three components, so the fourth is filled with 255, the top of the
	// colour range.
	oRecord.SetVector(ENV_FOG_COLOUR, a_rLook.m_afFog[0], a_rLook.m_afFog[1], a_rLook.m_afFog[2], 255.0f);
	for (uint32_t g = 0; g < 4; g++) {
		const EnvironmentSkyGroup& rGroup = a_rLook.m_aSky[g];
		const uint32_t uiGroup = ENV_SKY_GROUPS + g * ENV_SKY_GROUP_SIZE;
		oRecord.SetVector(uiGroup, rGroup.m_afZenith[0], rGroup.m_afZenith[1], rGroup.m_afZenith[2], 255.0f);
		oRecord.SetVector(uiGroup + ENV_SKY_HORIZON, rGroup.m_afHorizon[0], rGroup.m_afHorizon[1], rGroup.m_afHorizon[2],
		                  255.0f);
	}
	oRecord.SetVector(ENV_TINT_A, a_rLook.m_afTintA[0], a_rLook.m_afTintA[1], a_rLook.m_afTintA[2], 255.0f);
	// The look has no field for this tint, so it is white in both records and blending them leaves
	// it unchanged.
	oRecord.SetVector(ENV_TINT_B, 255.0f, 255.0f, 255.0f, 255.0f);
	oRecord.Set(ENV_FOG_START, a_rLook.m_fFogStart);
	oRecord.Set(ENV_FOG_END, a_rLook.m_fFogEnd);
	const float afDistances[4] = {200.0f, 250.0f, 300.0f, 200.0f};
	// Four floats in a row, at 576, 580, 584 and 588.
	for (uint32_t i = 0; i < 4; i++) oRecord.Set(ENV_DRAW_DISTANCES + 4 * i, afDistances[i]);
	oRecord.Set(ENV_SKY_TURN, a_rLook.m_fSkyTurn);
	return oRecord;
}

} // namespace

// The array references accept exactly three floats, so a shorter array fails to compile instead of
// being read past its end.
EnvironmentLook UniformSkyLook(const float (&a_afFog)[3], const float (&a_afZenith)[3], const float (&a_afHorizon)[3],
                               const float (&a_afTintA)[3], float a_fFogStart, float a_fFogEnd)
{
	EnvironmentLook oLook{};
	std::copy(a_afFog, a_afFog + 3, oLook.m_afFog);
	for (EnvironmentSkyGroup& rGroup : oLook.m_aSky) {
		std::copy(a_afZenith, a_afZenith + 3, rGroup.m_afZenith);
		std::copy(a_afHorizon, a_afHorizon + 3, rGroup.m_afHorizon);
	}
	std::copy(a_afTintA, a_afTintA + 3, oLook.m_afTintA);
	oLook.m_fFogStart = a_fFogStart;
	oLook.m_fFogEnd = a_fFogEnd;
	// Not a parameter: a caller wanting another speed sets it on the returned look. At 1 radian a
	// second the base dome turns once in about 6.3 s.
	oLook.m_fSkyTurn = 1.0f;
	return oLook;
}

std::vector<uint8_t> EnvironmentFile(const EnvironmentLook& a_rGrey, const EnvironmentLook& a_rPainted)
{
	EnvFXWriter oWriter;
	// Only their position tells the records apart, so the grey one must stay first.
	oWriter.m_vecRecords = {EnvironmentRecord(a_rGrey), EnvironmentRecord(a_rPainted)};
	oWriter.m_bSkySpace = true;
	oWriter.m_afSkySpace = {6.0f, 3.0f, 1.0f, 0.5f, 0.5f, 1.0f};
	return oWriter.Finish();
}

} // namespace SampleData
