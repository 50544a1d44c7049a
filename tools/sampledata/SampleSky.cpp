#include "tools/sampledata/SampleSky.h"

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

} // namespace

void AddSky(SkinModelWriter& a_rPack)
{
	// Dome materials: texture 0 the alpha the sky writes, texture 1 the lerp between the
	// layer's colours (the sky exchanges the two stages).
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_opaque", 0xFFFFFFFF));
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_clear", 0xFF000000));
	a_rPack.AddTexture(SkinModelWriter::Solid("sky_cloud", 0xFFFFFFFF));
	a_rPack.AddTexture(Stars("sky_stars_few", {{1, 1}}));
	a_rPack.AddTexture(Stars("sky_stars_many", {{0, 0}, {2, 1}, {1, 3}}));
	SampleSkyAddMaterial(a_rPack, "sky_base", {"sky_opaque", "sky_clear"});
	SampleSkyAddMaterial(a_rPack, "sky_clouds", {"sky_opaque", "sky_cloud"});
	SampleSkyAddMaterial(a_rPack, "sky_stars_base", {"sky_stars_many"});
	SampleSkyAddMaterial(a_rPack, "sky_stars", {"sky_stars_few"});

	// Each layer a little inside the one before: the sky draws layer 2 first.
	AddWorldModel(a_rPack, "sky_base.txs", DomeBand("sky_base", DOME_RADIUS, 0.0f, 90.0f, 3, 12, 1));
	AddWorldModel(a_rPack, "sky_cloudsbig.txs", DomeBand("sky_clouds", DOME_RADIUS - 5.0f, 55.0f, 70.0f, 1, 12, 3));
	AddWorldModel(a_rPack, "sky_cloudssmall.txs", DomeBand("sky_clouds", DOME_RADIUS - 10.0f, 70.0f, 80.0f, 1, 16, 4));
	AddWorldModel(a_rPack, "sky_base_stars.txs", DomeBand("sky_stars_base", DOME_RADIUS, 0.0f, 90.0f, 3, 12, 1));
	AddWorldModel(a_rPack, "sky_cloudsbig_stars.txs", DomeBand("sky_stars", DOME_RADIUS - 5.0f, 20.0f, 70.0f, 2, 12, 2));
	AddWorldModel(a_rPack, "sky_cloudssmall_stars.txs",
	              DomeBand("sky_stars", DOME_RADIUS - 10.0f, 30.0f, 80.0f, 2, 16, 3));
}

} // namespace SampleData
