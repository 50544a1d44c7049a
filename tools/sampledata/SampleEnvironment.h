#pragma once
// The sample levels' environment files ("envfx/<name>.vrb"): two settings records, the grey city
// and the painted one, that the game blends as the level is painted, and the sky-space
// transition. Colours are 0..255.

#include <cstdint>
#include <vector>

namespace SampleData {

// One of the sky's four colour groups: group 0 the background gradient, 1 to 3 the dome layers
// (base, big clouds, small clouds). A dome shows its zenith where its lerp texture is black, its
// horizon where it is white.
struct EnvironmentSkyGroup
{
	float m_afZenith[3];
	float m_afHorizon[3];
};

struct EnvironmentLook
{
	float m_afFog[3];
	EnvironmentSkyGroup m_aSky[4];
	float m_afTintA[3];
	float m_fFogStart;
	float m_fFogEnd;
	// Radians a second of the base dome's turn; the cloud layers turn two and three times as fast.
	float m_fSkyTurn;
};

// Every sky group with the same zenith and horizon.
EnvironmentLook UniformSkyLook(const float (&a_afFog)[3], const float (&a_afZenith)[3], const float (&a_afHorizon)[3],
                               const float (&a_afTintA)[3], float a_fFogStart, float a_fFogEnd);

// The grey city, then the painted one, and a sky-space transition of 6 s whose clouds descend
// for 3 s.
std::vector<uint8_t> EnvironmentFile(const EnvironmentLook& a_rGrey, const EnvironmentLook& a_rPainted);

} // namespace SampleData
