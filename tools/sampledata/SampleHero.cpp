#include "tools/sampledata/SampleHero.h"

#include <cmath>
#include <cstdint>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/SampleExitDoor.h"

namespace SampleData {

namespace {

using VarenFormats::ModelWriter;
using VarenFormats::SkinModelWriter;

constexpr float PI = 3.14159265f;
// The hero's models are made at radius 3.6; the hero scales them to its size.
constexpr float MODEL_RADIUS = 3.6f;

SkinModelWriter::Vertex Vertex(float a_fX, float a_fY, float a_fZ, float a_fNX, float a_fNY, float a_fNZ, float a_fU,
                               float a_fV)
{
	return {{a_fX * MODEL_RADIUS, a_fY * MODEL_RADIUS, a_fZ * MODEL_RADIUS},
	        {a_fNX, a_fNY, a_fNZ},
	        {255, 0, 0, 0},
	        {0, 0, 0, 0},
	        {a_fU, a_fV},
	        0xFFFFFFFF};
}

ModelWriter::MeshDesc Mesh(const std::string& a_strMaterial, const std::vector<SkinModelWriter::Vertex>& a_rVertices,
                           const std::vector<uint16_t>& a_rIndices)
{
	ModelWriter::MeshDesc oMesh;
	oMesh.m_uiVertexCount = uint32_t(a_rVertices.size());
	oMesh.m_uiSubVertices = oMesh.m_uiVertexCount;
	oMesh.m_uiIndexCount = uint32_t(a_rIndices.size());
	oMesh.m_uiSubIndices = oMesh.m_uiIndexCount;
	oMesh.m_uiSubMeshCount = 1;
	oMesh.m_uiBoneCount = 1;
	oMesh.m_strMaterial = a_strMaterial;
	oMesh.m_vecVertices = SkinModelWriter::Vertices(a_rVertices);
	oMesh.m_vecIndices = a_rIndices;
	return oMesh;
}

// A sphere of 8 rings and 12 segments around (x, y, z).
ModelWriter::MeshDesc Sphere(const std::string& a_strMaterial, float a_fRadius, float a_fX, float a_fY, float a_fZ)
{
	constexpr int RINGS = 8;
	constexpr int SEGMENTS = 12;
	std::vector<SkinModelWriter::Vertex> vecVertices;
	for (int r = 0; r <= RINGS; r++) {
		const float fTheta = PI * float(r) / RINGS;
		for (int s = 0; s <= SEGMENTS; s++) {
			const float fPhi = 2.0f * PI * float(s) / SEGMENTS;
			const float fNX = std::sin(fTheta) * std::cos(fPhi);
			const float fNY = std::cos(fTheta);
			const float fNZ = std::sin(fTheta) * std::sin(fPhi);
			vecVertices.push_back(Vertex(a_fX + a_fRadius * fNX, a_fY + a_fRadius * fNY, a_fZ + a_fRadius * fNZ, fNX, fNY,
			                             fNZ, float(s) / SEGMENTS, float(r) / RINGS));
		}
	}
	std::vector<uint16_t> vecIndices;
	for (int r = 0; r < RINGS; r++) {
		for (int s = 0; s < SEGMENTS; s++) {
			const uint16_t a = uint16_t(r * (SEGMENTS + 1) + s);
			const uint16_t b = uint16_t(a + SEGMENTS + 1);
			vecIndices.insert(vecIndices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
		}
	}
	return Mesh(a_strMaterial, vecVertices, vecIndices);
}

// A square facing -z of half size h around (x, y, z).
ModelWriter::MeshDesc Square(const std::string& a_strMaterial, float a_fHalf, float a_fX, float a_fY, float a_fZ)
{
	return Mesh(a_strMaterial,
	            {Vertex(a_fX - a_fHalf, a_fY - a_fHalf, a_fZ, 0, 0, -1, 0, 0), Vertex(a_fX + a_fHalf, a_fY - a_fHalf, a_fZ, 0, 0, -1, 1, 0),
	             Vertex(a_fX + a_fHalf, a_fY + a_fHalf, a_fZ, 0, 0, -1, 1, 1), Vertex(a_fX - a_fHalf, a_fY + a_fHalf, a_fZ, 0, 0, -1, 0, 1)},
	            {0, 1, 2, 0, 2, 3});
}

// Two four-sided cones on top of the ball (at y -1).
ModelWriter::MeshDesc Ears(const std::string& a_strMaterial)
{
	std::vector<SkinModelWriter::Vertex> vecVertices;
	std::vector<uint16_t> vecIndices;
	for (float fSide : {-0.45f, 0.45f}) {
		const uint16_t uiBase = uint16_t(vecVertices.size());
		vecVertices.push_back(Vertex(fSide, -1.45f, 0.0f, 0, -1, 0, 0.5f, 0.0f));
		for (int i = 0; i < 4; i++) {
			const float fAngle = PI * 0.5f * float(i);
			vecVertices.push_back(Vertex(fSide + 0.2f * std::cos(fAngle), -0.85f, 0.2f * std::sin(fAngle), std::cos(fAngle), 0,
			                             std::sin(fAngle), float(i) / 4.0f, 1.0f));
		}
		for (uint16_t i = 0; i < 4; i++)
			vecIndices.insert(vecIndices.end(), {uiBase, uint16_t(uiBase + 1 + i), uint16_t(uiBase + 1 + (i + 1) % 4)});
	}
	return Mesh(a_strMaterial, vecVertices, vecIndices);
}

// The shadow's volume: a closed cylinder round the origin along y, of radius a_fRadius and half
// height a_fHalfHeight, wound inside out. Seen from outside its faces are back faces, so the
// shadow's pass that takes the intensity away draws the side facing the camera.
ModelWriter::MeshDesc ShadowVolume(const std::string& a_strMaterial, float a_fRadius, float a_fHalfHeight)
{
	constexpr int SEGMENTS = 16;
	std::vector<SkinModelWriter::Vertex> vecVertices;
	// Ring vertices: top (-y) then bottom (+y) for each segment edge; the caps' centres last.
	for (int s = 0; s <= SEGMENTS; s++) {
		const float fPhi = 2.0f * PI * float(s) / SEGMENTS;
		const float fX = std::cos(fPhi);
		const float fZ = std::sin(fPhi);
		vecVertices.push_back(Vertex(a_fRadius * fX, -a_fHalfHeight, a_fRadius * fZ, fX, 0, fZ, 0, 0));
		vecVertices.push_back(Vertex(a_fRadius * fX, a_fHalfHeight, a_fRadius * fZ, fX, 0, fZ, 0, 0));
	}
	const uint16_t uiTop = uint16_t(vecVertices.size());
	vecVertices.push_back(Vertex(0, -a_fHalfHeight, 0, 0, -1, 0, 0, 0));
	const uint16_t uiBottom = uint16_t(vecVertices.size());
	vecVertices.push_back(Vertex(0, a_fHalfHeight, 0, 0, 1, 0, 0, 0));
	std::vector<uint16_t> vecIndices;
	for (int s = 0; s < SEGMENTS; s++) {
		const uint16_t a = uint16_t(2 * s), b = uint16_t(2 * s + 2), c = uint16_t(2 * s + 3), d = uint16_t(2 * s + 1);
		vecIndices.insert(vecIndices.end(), {a, c, b, a, d, c, uiTop, a, b, uiBottom, c, d});
	}
	return Mesh(a_strMaterial, vecVertices, vecIndices);
}

ModelWriter::LODDesc LOD(std::vector<ModelWriter::MeshDesc> a_vecMeshes, float a_fRadius)
{
	ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = std::move(a_vecMeshes);
	oLOD.m_fRadius = a_fRadius * MODEL_RADIUS;
	return oLOD;
}

void AddMaterial(SkinModelWriter& a_rPack, const std::string& a_strName, const std::string& a_strTexture)
{
	SkinModelWriter::Material oMaterial;
	oMaterial.m_strName = a_strName;
	oMaterial.m_vecTextures = {a_strTexture};
	oMaterial.m_vecPasses = {SkinModelWriter::Pass{}};
	oMaterial.m_vecPasses[0].m_strTexture = a_strTexture;
	a_rPack.AddMaterial(oMaterial);
}

std::vector<ModelWriter::Sequence> Sequences(const std::vector<std::string>& a_rNames)
{
	std::vector<ModelWriter::Sequence> vecSequences;
	// The eye sequences play over the others. The level exit runs on the exit door's camera
	// sequence's clock and ends with it. The greeting is a one-shot: the hero greets a citizen
	// once and goes back to what it was doing.
	for (const std::string& rName : a_rNames) {
		const bool bEyes = rName.size() > 5 && (rName.ends_with("_eyes") || rName.ends_with("_Eyes"));
		const float fDuration = rName == "LevelExit" ? EXIT_DOOR_CAMERA_SECONDS : 1.0f;
		const uint16_t uiMode = rName.starts_with("Greeting") ? 1 : 0;
		vecSequences.push_back({rName, fDuration, uiMode, uint16_t(bEyes ? 1 : 0)});
	}
	return vecSequences;
}

} // namespace

const std::vector<std::string>& HeroSequences()
{
	// Every record of the sample animation table, so that each state plays.
	static const std::vector<std::string> s_vecNames = [] {
		std::vector<std::string> vecNames;
		for (const std::string& rName : VarenFormats::PlomAnimationNames(VarenFormats::DefaultPlomAnimationTable())) {
			vecNames.push_back(rName);
			vecNames.push_back(rName + "_eyes");
		}
		vecNames.push_back("Idle_Angered_Eyes");
		return vecNames;
	}();
	return s_vecNames;
}

const std::vector<std::string>& HeroBones()
{
	static const std::vector<std::string> s_vecBones = {"plom_sb_base",          "plom_sb_body",
	                                                    "plom_lb_particleeffect1", "plom_lb_particleeffect2",
	                                                    "plom_lb_eyectrl_lf",      "plom_lb_eyectrl_rt"};
	return s_vecBones;
}

namespace {

// The ribbon trail's two textures, white: "textaribbon.tga" (8 x 16) soft across u, opaque
// along its middle and fading toward both edges, and fading along v from opaque at v = 0 (the
// strip's newer half) to clear at v = 1 (its tail), so the trail thins out behind the hero;
// "textaarrow.tga" (8 x 8) an arrow head pointing toward v = 0, clear around it.
void AddRibbonTextures(SkinModelWriter& a_rPack)
{
	static constexpr float s_afAcross[8] = {0.15f, 0.6f, 0.9f, 1.0f, 1.0f, 0.9f, 0.6f, 0.15f};
	SkinModelWriter::Texture oRibbon;
	oRibbon.m_strName = "textaribbon.tga";
	oRibbon.m_uiWidth = 8;
	oRibbon.m_uiHeight = 16;
	oRibbon.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	for (uint32_t y = 0; y < oRibbon.m_uiHeight; y++) {
		const float fAlong = 1.0f - float(y) / float(oRibbon.m_uiHeight - 1);
		for (uint32_t x = 0; x < oRibbon.m_uiWidth; x++) {
			const uint32_t uiAlpha = uint32_t(std::lround(255.0f * s_afAcross[x] * fAlong));
			oRibbon.m_vecPixels.push_back(uiAlpha << 24 | 0x00FFFFFFu);
		}
	}
	a_rPack.AddTexture(oRibbon);

	SkinModelWriter::Texture oArrow;
	oArrow.m_strName = "textaarrow.tga";
	oArrow.m_uiWidth = 8;
	oArrow.m_uiHeight = 8;
	oArrow.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	for (uint32_t y = 0; y < oArrow.m_uiHeight; y++)
		for (uint32_t x = 0; x < oArrow.m_uiWidth; x++) {
			const float fAcross = std::abs((float(x) + 0.5f) / 8.0f - 0.5f);
			const float fAlong = (float(y) + 0.5f) / 8.0f;
			oArrow.m_vecPixels.push_back(fAcross < fAlong * 0.5f ? 0xFFFFFFFFu : 0x00FFFFFFu);
		}
	a_rPack.AddTexture(oArrow);
}

// The Z-jump's target arrow, "zjumpoffscreen.tga" (16 x 16, white): a triangle pointing toward
// +u, clear around it; the arrows are turned a quarter to point up.
void AddZJumpArrowTexture(SkinModelWriter& a_rPack)
{
	SkinModelWriter::Texture oArrow;
	oArrow.m_strName = "zjumpoffscreen.tga";
	oArrow.m_uiWidth = 16;
	oArrow.m_uiHeight = 16;
	oArrow.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	for (uint32_t y = 0; y < oArrow.m_uiHeight; y++)
		for (uint32_t x = 0; x < oArrow.m_uiWidth; x++) {
			const float fAcross = std::abs((float(y) + 0.5f) / 16.0f - 0.5f);
			const float fAlong = 1.0f - (float(x) + 0.5f) / 16.0f;
			oArrow.m_vecPixels.push_back(fAcross < fAlong * 0.5f ? 0xFFFFFFFFu : 0x00FFFFFFu);
		}
	a_rPack.AddTexture(oArrow);
}

} // namespace

void AddHeroModels(SkinModelWriter& a_rPack, bool a_bMultiplayer)
{
	const std::string strSuffix = a_bMultiplayer ? "_mp" : "";
	a_rPack.AddTexture(SkinModelWriter::Solid("plom_white", 0xFFFFFFFF));
	a_rPack.AddTexture(SkinModelWriter::Solid(a_bMultiplayer ? "plom_silhouette_mp.tga" : "plom_silhouette.tga", 0xFFFFFFFF));
	a_rPack.AddTexture(SkinModelWriter::Solid("rim_add_plom.tga", 0xFF202020));
	for (const char* szMaterial : {"plomball_body", "plomball_ears", "plom_body", "plom_lips", "plom_eye_lf", "plom_eye_rt",
	                               "plom_skeleton"})
		AddMaterial(a_rPack, szMaterial, "plom_white");

	ModelWriter& rModels = a_rPack.Models();
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	rModels.SetModelName("plomball_body" + strSuffix + ".txs");
	rModels.SetLibraryName("plomball_body" + strSuffix);
	rModels.Model({LOD({Sphere("plomball_body", 1.0f, 0, 0, 0)}, 1.0f)});
	rModels.SetModelName("plomball_ears" + strSuffix + ".txs");
	rModels.SetLibraryName("plomball_ears" + strSuffix);
	rModels.Model({LOD({Ears("plomball_ears")}, 1.5f)});

	// The character stands on the ground at y 0.7 below its centre, eyes in front (-z).
	rModels.SetBones(HeroBones());
	rModels.SetSequences(Sequences(HeroSequences()));
	rModels.SetModelName("plom_bodya" + strSuffix + ".txs");
	rModels.SetLibraryName("plom_bodya" + strSuffix);
	rModels.Model({LOD({Sphere("plom_body", 0.7f, 0, 0, 0), Square("plom_lips", 0.12f, 0, 0.25f, -0.72f),
	                    Square("plom_eye_lf", 0.1f, -0.22f, -0.2f, -0.72f), Square("plom_eye_rt", 0.1f, 0.22f, -0.2f, -0.72f),
	                    Sphere("plom_skeleton", 0.4f, 0, 0, 0)},
	                   1.0f)});

	// The shadow plays the character's base sequences by name. Scaled by 0.28 x the hero's
	// radius it covers about the hero's own radius, half of that above and below the ground.
	std::vector<std::string> vecBase;
	for (const ModelWriter::Sequence& rSequence : Sequences(HeroSequences()))
		if (rSequence.m_uiFlags == 0) vecBase.push_back(rSequence.m_strName);
	AddMaterial(a_rPack, "plom_shad", "plom_white");
	rModels.SetSequences(Sequences(vecBase));
	rModels.SetModelName("plom_shad" + strSuffix + ".txs");
	rModels.SetLibraryName("plom_shad" + strSuffix);
	rModels.Model({LOD({ShadowVolume("plom_shad", 1.0f, 0.5f)}, 1.12f)});

	AddRibbonTextures(a_rPack);
	AddZJumpArrowTexture(a_rPack);

	if (!a_bMultiplayer) return;
	a_rPack.AddTexture(SkinModelWriter::Solid("spheremap_mp_shield.tga", 0xFF80C0FF));
	a_rPack.AddTexture(SkinModelWriter::Solid("crown_gold", 0xFF20C0FF));
	AddMaterial(a_rPack, "mp_shield", "plom_white");
	AddMaterial(a_rPack, "crown", "crown_gold");
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	rModels.SetModelName("mp_shield.txs");
	rModels.SetLibraryName("mp_shield");
	rModels.Model({LOD({Sphere("mp_shield", 1.0f, 0, 0, 0)}, 1.0f)});
	rModels.SetModelName("crown.txs");
	rModels.SetLibraryName("crown");
	rModels.Model({LOD({Square("crown", 0.3f, 0, 0, 0)}, 0.5f)});
}

std::vector<uint8_t> WriteHeroModels(bool a_bMultiplayer)
{
	SkinModelWriter oPack;
	AddHeroModels(oPack, a_bMultiplayer);
	return oPack.Finish();
}

} // namespace SampleData
