#include "tools/sampledata/SampleSky.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/WorldModelWriter.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;
using VarenFormats::WorldModelWriter;

constexpr float SAMPLE_SKY_PI = 3.14159265f;
constexpr float DEGREES = SAMPLE_SKY_PI / 180.0f;
// Inside the cameras' far clip (200), beyond the level around them.
constexpr float DOME_RADIUS = 150.0f;

// A point of the dome at the heading and elevation (radians); the world's up is -y.
void DomePoint(float a_fRadius, float a_fHeading, float a_fElevation, float (&a_afOut)[3])
{
	a_afOut[0] = a_fRadius * std::cos(a_fElevation) * std::sin(a_fHeading);
	a_afOut[1] = -a_fRadius * std::sin(a_fElevation);
	a_afOut[2] = a_fRadius * std::cos(a_fElevation) * std::cos(a_fHeading);
}

// The band of the dome between two elevations (degrees), cut into a_iSegments around and
// a_iRings up; only every a_iStep-th segment is kept. One mesh; each quad's uv spans the texture.
WorldModelWriter::Mesh DomeBand(const std::string& a_strMaterial, float a_fRadius, float a_fFrom, float a_fTo,
                                int a_iRings, int a_iSegments, int a_iStep)
{
	WorldModelWriter::Mesh oMesh;
	oMesh.m_strMaterial = a_strMaterial;
	for (int r = 0; r < a_iRings; r++) {
		const float fLow = (a_fFrom + (a_fTo - a_fFrom) * float(r) / float(a_iRings)) * DEGREES;
		const float fHigh = (a_fFrom + (a_fTo - a_fFrom) * float(r + 1) / float(a_iRings)) * DEGREES;
		for (int s = 0; s < a_iSegments; s += a_iStep) {
			const float fLeft = 2.0f * SAMPLE_SKY_PI * float(s) / float(a_iSegments);
			const float fRight = 2.0f * SAMPLE_SKY_PI * float(s + 1) / float(a_iSegments);
			float afCorners[4][3];
			DomePoint(a_fRadius, fLeft, fLow, afCorners[0]);
			DomePoint(a_fRadius, fRight, fLow, afCorners[1]);
			DomePoint(a_fRadius, fRight, fHigh, afCorners[2]);
			DomePoint(a_fRadius, fLeft, fHigh, afCorners[3]);
			const WorldModelWriter::Mesh oQuad = WorldModelWriter::Quad(a_strMaterial, afCorners);
			const uint16_t uiBase = uint16_t(oMesh.m_vecVertices.size());
			for (WorldModelWriter::Vertex oVertex : oQuad.m_vecVertices) {
				// Normals point in, at the camera.
				for (int c = 0; c < 3; c++) oVertex.m_afNormal[c] = -oVertex.m_afPosition[c] / a_fRadius;
				oMesh.m_vecVertices.push_back(oVertex);
			}
			for (uint16_t uiIndex : oQuad.m_vecIndices) oMesh.m_vecIndices.push_back(uint16_t(uiBase + uiIndex));
		}
	}
	return oMesh;
}

void AddWorldModel(SkinModelWriter& a_rPack, const std::string& a_strName, const WorldModelWriter::Mesh& a_rMesh)
{
	VarenFormats::RecordImage oImage;
	WorldModelWriter::Write(oImage, {a_strName, {{{a_rMesh}, {}, {}}}});
	WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
}

// A world material (no skin-shader settings) of the textures, without passes.
void SampleSkyAddMaterial(SkinModelWriter& a_rPack, const std::string& a_strName, const std::vector<std::string>& a_rTextures)
{
	SkinModelWriter::Material oMaterial;
	oMaterial.m_strName = a_strName;
	oMaterial.m_uiFlags = 0;
	oMaterial.m_vecTextures = a_rTextures;
	a_rPack.AddMaterial(oMaterial);
}

// A 4 x 4 texture: one white opaque texel (x, y) per star, the rest black and clear.
SkinModelWriter::Texture Stars(const std::string& a_strName, const std::vector<std::pair<int, int>>& a_rStars)
{
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = a_strName;
	oTexture.m_uiWidth = 4;
	oTexture.m_uiHeight = 4;
	oTexture.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	oTexture.m_vecPixels.assign(16, 0x00000000u);
	for (const auto& [x, y] : a_rStars) oTexture.m_vecPixels[size_t(y * 4 + x)] = 0xFFFFFFFFu;
	return oTexture;
}

// The base dome of the street's sky: rings from the horizon up, their lerp coordinate (uv1's v)
// 1 at the horizon and 0 at the zenith, so that its gradient texture shades it from the
// layer's horizon colour up to its zenith colour.
WorldModelWriter::Mesh GradientDome(const std::string& a_strMaterial, float a_fRadius, int a_iRings, int a_iSegments)
{
	WorldModelWriter::Mesh oMesh;
	oMesh.m_strMaterial = a_strMaterial;
	for (int r = 0; r < a_iRings; r++) {
		for (int s = 0; s < a_iSegments; s++) {
			const int aiRing[4] = {r, r, r + 1, r + 1};
			const int aiSegment[4] = {s, s + 1, s + 1, s};
			const uint16_t uiBase = uint16_t(oMesh.m_vecVertices.size());
			for (int k = 0; k < 4; k++) {
				const float fElevation = 90.0f * float(aiRing[k]) / float(a_iRings);
				const float fHeading = 2.0f * SAMPLE_SKY_PI * float(aiSegment[k]) / float(a_iSegments);
				WorldModelWriter::Vertex oVertex{};
				DomePoint(a_fRadius, fHeading, fElevation * DEGREES, oVertex.m_afPosition);
				for (int c = 0; c < 3; c++) oVertex.m_afNormal[c] = -oVertex.m_afPosition[c] / a_fRadius;
				std::fill(oVertex.m_afColour, oVertex.m_afColour + 3, 1.0f);
				oVertex.m_afUV0[0] = oVertex.m_afUV1[0] = float(aiSegment[k]) / float(a_iSegments);
				oVertex.m_afUV0[1] = oVertex.m_afUV1[1] = 1.0f - fElevation / 90.0f;
				oMesh.m_vecVertices.push_back(oVertex);
			}
			for (uint16_t uiIndex : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) oMesh.m_vecIndices.push_back(uint16_t(uiBase + uiIndex));
		}
	}
	return oMesh;
}

// A cloud on the dome: a few overlapping ellipses round (heading, elevation) in degrees, a_fSize
// degrees across; each ellipse a fan whose lerp coordinate runs from 0 at its top to 1 at its
// foot, lit above and shaded below. Drawn from both sides.
void AddCloud(WorldModelWriter::Mesh& a_rMesh, float a_fRadius, float a_fHeading, float a_fElevation, float a_fSize)
{
	constexpr int SEGMENTS = 12;
	const float afPuffs[4][3] = {{0.0f, 0.0f, 1.0f}, {-0.55f, -0.15f, 0.7f}, {0.6f, -0.1f, 0.75f}, {0.2f, 0.3f, 0.6f}};
	for (const auto& rPuff : afPuffs) {
		const float fCentreH = a_fHeading + rPuff[0] * a_fSize;
		const float fCentreE = a_fElevation + rPuff[1] * a_fSize * 0.4f;
		const float fHalfWide = 0.5f * a_fSize * rPuff[2];
		const float fHalfHigh = 0.22f * a_fSize * rPuff[2];
		const uint16_t uiCentre = uint16_t(a_rMesh.m_vecVertices.size());
		for (int k = -1; k < SEGMENTS; k++) {
			const float fAngle = 2.0f * SAMPLE_SKY_PI * float(k) / float(SEGMENTS);
			const float fUp = k < 0 ? 0.0f : std::sin(fAngle);
			const float fAcross = k < 0 ? 0.0f : std::cos(fAngle);
			const float fElevation = fCentreE + fUp * fHalfHigh;
			const float fHeading = fCentreH + fAcross * fHalfWide / std::cos(fElevation * DEGREES);
			WorldModelWriter::Vertex oVertex{};
			DomePoint(a_fRadius, fHeading * DEGREES, fElevation * DEGREES, oVertex.m_afPosition);
			for (int c = 0; c < 3; c++) oVertex.m_afNormal[c] = -oVertex.m_afPosition[c] / a_fRadius;
			std::fill(oVertex.m_afColour, oVertex.m_afColour + 3, 1.0f);
			oVertex.m_afUV0[0] = oVertex.m_afUV1[0] = 0.5f + 0.5f * fAcross;
			oVertex.m_afUV0[1] = oVertex.m_afUV1[1] = 0.5f - 0.5f * fUp;
			a_rMesh.m_vecVertices.push_back(oVertex);
		}
		for (int k = 0; k < SEGMENTS; k++) {
			const uint16_t uiA = uint16_t(uiCentre + 1 + k);
			const uint16_t uiB = uint16_t(uiCentre + 1 + (k + 1) % SEGMENTS);
			for (uint16_t uiIndex : {uiCentre, uiA, uiB, uiCentre, uiB, uiA}) a_rMesh.m_vecIndices.push_back(uiIndex);
		}
	}
}

// A texture of one column whose grey runs from a_fTop at its first row to a_fBottom at its last.
SkinModelWriter::Texture VerticalRamp(const std::string& a_strName, float a_fTop, float a_fBottom, float a_fPower)
{
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = a_strName;
	oTexture.m_uiWidth = 2;
	oTexture.m_uiHeight = 32;
	oTexture.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	for (uint32_t y = 0; y < oTexture.m_uiHeight; y++) {
		const float fT = std::pow(float(y) / float(oTexture.m_uiHeight - 1), a_fPower);
		const uint32_t uiGrey = uint32_t(255.0f * (a_fTop + (a_fBottom - a_fTop) * fT) + 0.5f);
		const uint32_t uiPixel = 0xFF000000u | (uiGrey << 16) | (uiGrey << 8) | uiGrey;
		oTexture.m_vecPixels.insert(oTexture.m_vecPixels.end(), {uiPixel, uiPixel});
	}
	return oTexture;
}

// The star domes of both skies.
void AddStarDomes(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(Stars("sky_stars_few", {{1, 1}}));
	a_rPack.AddTexture(Stars("sky_stars_many", {{0, 0}, {2, 1}, {1, 3}}));
	SampleSkyAddMaterial(a_rPack, "sky_stars_base", {"sky_stars_many"});
	SampleSkyAddMaterial(a_rPack, "sky_stars", {"sky_stars_few"});
	AddWorldModel(a_rPack, "sky_base_stars.txs", DomeBand("sky_stars_base", DOME_RADIUS, 0.0f, 90.0f, 3, 12, 1));
	AddWorldModel(a_rPack, "sky_cloudsbig_stars.txs", DomeBand("sky_stars", DOME_RADIUS - 5.0f, 20.0f, 70.0f, 2, 12, 2));
	AddWorldModel(a_rPack, "sky_cloudssmall_stars.txs",
	              DomeBand("sky_stars", DOME_RADIUS - 10.0f, 30.0f, 80.0f, 2, 16, 3));
}

} // namespace

void AddSky(SkinModelWriter& a_rPack)
{
	// Dome materials: texture 0 the alpha the sky writes, texture 1 the lerp between the
	// layer's colours (the sky exchanges the two stages).
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_opaque", 0xFFFFFFFF));
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_clear", 0xFF000000));
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_cloud", 0xFFFFFFFF));
	SampleSkyAddMaterial(a_rPack, "sky_base", {"sky_opaque", "sky_clear"});
	SampleSkyAddMaterial(a_rPack, "sky_clouds", {"sky_opaque", "sky_cloud"});

	// Each layer a little inside the one before: the sky draws layer 2 first.
	AddWorldModel(a_rPack, "sky_base.txs", DomeBand("sky_base", DOME_RADIUS, 0.0f, 90.0f, 3, 12, 1));
	AddWorldModel(a_rPack, "sky_cloudsbig.txs", DomeBand("sky_clouds", DOME_RADIUS - 5.0f, 55.0f, 70.0f, 1, 12, 3));
	AddWorldModel(a_rPack, "sky_cloudssmall.txs", DomeBand("sky_clouds", DOME_RADIUS - 10.0f, 70.0f, 80.0f, 1, 16, 4));
	AddStarDomes(a_rPack);
}

void AddStreetSky(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_opaque", 0xFFFFFFFF));
	// The base dome: its horizon colour low down, reaching its zenith colour well below the top.
	a_rPack.AddTexture(VerticalRamp("sky_gradient", 0.0f, 1.0f, 3.0f));
	// The clouds: their horizon colour (the light) on top, towards their zenith colour (the shade) below.
	a_rPack.AddTexture(VerticalRamp("sky_cloud_shade", 1.0f, 0.3f, 1.5f));
	SampleSkyAddMaterial(a_rPack, "sky_base", {"sky_opaque", "sky_gradient"});
	SampleSkyAddMaterial(a_rPack, "sky_clouds", {"sky_opaque", "sky_cloud_shade"});
	AddWorldModel(a_rPack, "sky_base.txs", GradientDome("sky_base", DOME_RADIUS, 9, 24));
	// Big clouds low round the horizon, small ones higher up, at headings spread round the circle.
	WorldModelWriter::Mesh oBig;
	oBig.m_strMaterial = "sky_clouds";
	const float afBig[][3] = {{10.0f, 14.0f, 22.0f},  {55.0f, 10.0f, 18.0f},  {100.0f, 16.0f, 24.0f}, {150.0f, 12.0f, 20.0f},
	                          {200.0f, 15.0f, 26.0f}, {245.0f, 11.0f, 18.0f}, {290.0f, 17.0f, 22.0f}, {335.0f, 13.0f, 20.0f}};
	for (const auto& rCloud : afBig) AddCloud(oBig, DOME_RADIUS - 5.0f, rCloud[0], rCloud[1], rCloud[2]);
	AddWorldModel(a_rPack, "sky_cloudsbig.txs", oBig);
	WorldModelWriter::Mesh oSmall;
	oSmall.m_strMaterial = "sky_clouds";
	const float afSmall[][3] = {{30.0f, 32.0f, 12.0f}, {80.0f, 40.0f, 10.0f},  {130.0f, 28.0f, 14.0f},
	                            {175.0f, 45.0f, 9.0f},  {225.0f, 34.0f, 12.0f}, {270.0f, 42.0f, 10.0f},
	                            {315.0f, 30.0f, 13.0f}, {355.0f, 48.0f, 8.0f}};
	for (const auto& rCloud : afSmall) AddCloud(oSmall, DOME_RADIUS - 10.0f, rCloud[0], rCloud[1], rCloud[2]);
	AddWorldModel(a_rPack, "sky_cloudssmall.txs", oSmall);
	AddStarDomes(a_rPack);
}

} // namespace SampleData
