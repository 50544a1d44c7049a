#include "tools/sampledata/SampleLevelModels.h"

#include <array>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/LevelKitGeometry.h"
#include "tools/sampledata/SampleMeshes.h"

namespace SampleData {

namespace {

using VarenFormats::ModelWriter;
using VarenFormats::SkinModelWriter;
using VarenFormats::WorldModelWriter;

// The target's ring: its half size, where its bars stand off the centre and their half thickness;
// its collision slab's half depth along x.
constexpr float TARGET_HALF = 1.5f;
constexpr float TARGET_BAR_OFFSET = 1.4f;
constexpr float TARGET_BAR_HALF = 0.1f;
constexpr float TARGET_SLAB_HALF = 0.2f;

// A box standing on its origin (up is -y), a_fHalf wide each way along x and z, of the world
// material; each face wound both ways, so it shows whatever side the world shader culls.
WorldModelWriter::Mesh LevelModelsWorldBox(const char* a_szMaterial, float a_fHalf, float a_fHeight)
{
	WorldModelWriter::Mesh oBox;
	oBox.m_strMaterial = a_szMaterial;
	const std::array<float, 3> afLow = {-a_fHalf, -a_fHeight, -a_fHalf};
	const std::array<float, 3> afHigh = {a_fHalf, 0.0f, a_fHalf};
	for (int iAxis = 0; iAxis < 3; iAxis++) {
		for (bool bHigh : {false, true}) {
			const int iU = (iAxis + 1) % 3;
			const int iV = (iAxis + 2) % 3;
			const bool abCorner[4][2] = {{false, false}, {true, false}, {true, true}, {false, true}};
			float afCorners[4][3];
			for (int c = 0; c < 4; c++) {
				afCorners[c][iAxis] = bHigh ? afHigh[iAxis] : afLow[iAxis];
				afCorners[c][iU] = abCorner[c][0] ? afHigh[iU] : afLow[iU];
				afCorners[c][iV] = abCorner[c][1] ? afHigh[iV] : afLow[iV];
			}
			const WorldModelWriter::Mesh oFace = WorldModelWriter::Quad(a_szMaterial, afCorners);
			const uint16_t uiBase = uint16_t(oBox.m_vecVertices.size());
			for (WorldModelWriter::Vertex oVertex : oFace.m_vecVertices) {
				oVertex.m_afNormal[0] = oVertex.m_afNormal[1] = oVertex.m_afNormal[2] = 0.0f;
				oVertex.m_afNormal[iAxis] = bHigh ? 1.0f : -1.0f;
				oBox.m_vecVertices.push_back(oVertex);
			}
			for (uint16_t uiIndex : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) oBox.m_vecIndices.push_back(uint16_t(uiBase + uiIndex));
		}
	}
	return oBox;
}

void AddLevelModelsBuildings(SkinModelWriter& a_rPack)
{
	for (const auto& [szName, fHeight] : {std::pair<const char*, float>{"building_a.txs", 10.0f}, {"building_b.txs", 14.0f}}) {
		VarenFormats::RecordImage oImage;
		WorldModelWriter::Write(oImage, {szName, {{{LevelModelsWorldBox("cube", 4.0f, fHeight)}, {}, {}}}});
		WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
	}
}

// A citizen: a body and a head above it (up is -y), 1.6 high. Each mesh has a material of its
// own: a citizen gives every mesh's material a sphere-map pass.
std::vector<ModelWriter::MeshDesc> LevelModelsCitizen(const std::string& a_strCiv)
{
	return {SampleBoxMesh("level_" + a_strCiv, {0.0f, -0.55f, 0.0f}, {0.3f, 0.55f, 0.2f}),
	        SampleBoxMesh("level_" + a_strCiv + "_head", {0.0f, -1.35f, 0.0f}, {0.22f, 0.22f, 0.22f})};
}

void AddLevelModelsTextures(SkinModelWriter& a_rPack)
{
	struct LevelModelsTexture
	{
		const char* m_szName;
		// R in the lowest byte.
		uint32_t m_uiColour;
	};
	const LevelModelsTexture aTextures[] = {
	    {"level_godray", 0xFFA0E8FF},      {"level_bark", 0xFF204070},       {"level_leaves", 0xFF30A040},
	    {"level_civ1", 0xFF3060E0},        {"level_civ2", 0xFFE07030},       {"level_civ3", 0xFF40C0C0},
	    {"level_civ_head", 0xFF90B8E8},    {"level_civshell", 0xFF808080},   {"level_car", 0xFFC040FF},
	    {"level_target", 0xFF20C0FF},
	    {"spawner_colour.tga", 0xFF404040}, {"prop_doorway_spawner2.tga", 0xFF808080},
	    {"prop_doorway_spawner3.tga", 0xFFC0C0C0}, {"prop_doorway_spawner4.tga", 0xFFFFFFFF},
	};
	for (const LevelModelsTexture& rTexture : aTextures) a_rPack.AddTexture(SkinModelWriter::Solid(rTexture.m_szName, rTexture.m_uiColour));
	for (const char* szMaterial : {"level_godray", "level_bark", "level_leaves", "level_civ1", "level_civ2", "level_civ3",
	                               "level_civshell", "level_car", "level_target"})
		AddSampleMaterial(a_rPack, szMaterial, szMaterial);
	for (const char* szHead : {"level_civ1_head", "level_civ2_head", "level_civ3_head"})
		AddSampleMaterial(a_rPack, szHead, "level_civ_head");
}

// The landmark's target: four bars round the origin, a square ring upright across the x axis (the
// side a docking hero comes from), filled by a slab of collision that the hero rolls into.
void AddLevelModelsTarget(ModelWriter& a_rModels)
{
	std::vector<ModelWriter::MeshDesc> vecRing;
	for (const auto& [fY, fZ] : {std::pair{0.0f, TARGET_BAR_OFFSET}, {0.0f, -TARGET_BAR_OFFSET}, {TARGET_BAR_OFFSET, 0.0f}, {-TARGET_BAR_OFFSET, 0.0f}}) {
		const bool bAlongY = fZ != 0.0f;
		vecRing.push_back(SampleBoxMesh("level_target", {0.0f, fY, fZ},
		                                {TARGET_BAR_HALF, bAlongY ? TARGET_HALF : TARGET_BAR_HALF, bAlongY ? TARGET_BAR_HALF : TARGET_HALF}));
	}
	const float afMin[3] = {-TARGET_SLAB_HALF, -TARGET_HALF, -TARGET_HALF};
	const float afMax[3] = {TARGET_SLAB_HALF, TARGET_HALF, TARGET_HALF};
	VarenFormats::CollisionModelBuilder oCollision;
	oCollision.m_vecModels = {KitCollisionBox(afMin, afMax)};
	a_rModels.SetCollision(oCollision.Build());
	AddSampleModel(a_rModels, "landmark_target_new", std::move(vecRing), 2.1f);
}

} // namespace

void AddLevelModels(SkinModelWriter& a_rPack)
{
	AddLevelModelsTextures(a_rPack);
	ModelWriter& rModels = a_rPack.Models();
	AddSampleModel(rModels, "godray", {SampleBoxMesh("level_godray", {0.0f, 4.0f, 0.0f}, {0.5f, 4.0f, 0.5f})}, 4.1f);
	AddSampleModel(rModels, "idle_tree",
	               {SampleBoxMesh("level_bark", {0.0f, -0.75f, 0.0f}, {0.15f, 0.75f, 0.15f}),
	                SampleBoxMesh("level_leaves", {0.0f, -2.2f, 0.0f}, {0.8f, 0.8f, 0.8f})},
	               3.1f);
	for (const char* szCiv : {"civ1", "civ2", "civ3"}) AddSampleModel(rModels, szCiv, LevelModelsCitizen(szCiv), 1.7f);
	AddSampleModel(rModels, "civshell", {SampleBoxMesh("level_civshell", {0.0f, -0.85f, 0.0f}, {0.45f, 0.85f, 0.35f})}, 1.8f);
	AddSampleModel(rModels, "car_pimp", {SampleBoxMesh("level_car", {0.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 2.0f})}, 2.3f);
	AddLevelModelsTarget(rModels);
	AddLevelModelsBuildings(a_rPack);
}

} // namespace SampleData
