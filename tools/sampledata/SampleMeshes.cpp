/*
 * Builds the sample's low-poly models from boxes skinned to a single bone. Box meshes are made
 * corner by corner from skin vertices, then handed over with a radius to a model writer, which
 * receives the names, bones and sequences before the model itself. Critter models take the same
 * path with a hop sequence added behind the idle one. Materials go to a separate pack writer and
 * meet the meshes only through the material's name.
 */
#include "tools/sampledata/SampleMeshes.h"

#include <utility>
#include <vector>

namespace SampleData {

VarenFormats::SkinModelWriter::Vertex SampleSkinVertex(const std::array<float, 3>& a_rPosition,
                                                       const std::array<float, 3>& a_rNormal, float a_fU, float a_fV)
{
	return {{a_rPosition[0], a_rPosition[1], a_rPosition[2]},
	        {a_rNormal[0], a_rNormal[1], a_rNormal[2]},
	        {255, 0, 0, 0},
	        {0, 0, 0, 0},
	        {a_fU, a_fV},
	        0xFFFFFFFF};
}

VarenFormats::ModelWriter::MeshDesc SampleBoxMesh(const std::string& a_strMaterial, const std::array<float, 3>& a_rCentre,
                                                  const std::array<float, 3>& a_rHalf)
{
	// The cube's corners and triangles, its vertices placed here.
	VarenFormats::ModelWriter::MeshDesc oMesh = VarenFormats::ModelWriter::Cube(1.0f, a_strMaterial);
	oMesh.m_uiBoneCount = 1;
	std::vector<VarenFormats::SkinModelWriter::Vertex> vecVertices;
	// 1/√3, so a corner normal such as (0.57735, 0.57735, 0.57735) has length 1.
	constexpr float kSampleBoxNormal = 0.57735f;
	for (int v = 0; v < 8; v++) {
		// Bits 0, 1 and 2 of v choose the side in x, y and z: v = 5 gives (+1, -1, +1). The
		// triangles kept from the cube refer to corners by number, so this order must stay that of
		// the cube.
		const std::array<float, 3> afSign = {(v & 1) ? 1.0f : -1.0f, (v & 2) ? 1.0f : -1.0f, (v & 4) ? 1.0f : -1.0f};
		std::array<float, 3> afPosition;
		std::array<float, 3> afNormal;
		for (int i = 0; i < 3; i++) {
			afPosition[i] = a_rCentre[i] + a_rHalf[i] * afSign[i];
			afNormal[i] = kSampleBoxNormal * afSign[i];
		}
		vecVertices.push_back(SampleSkinVertex(afPosition, afNormal, (v & 1) ? 1.0f : 0.0f, (v & 2) ? 1.0f : 0.0f));
	}
	oMesh.m_vecVertices = VarenFormats::SkinModelWriter::Vertices(vecVertices);
	return oMesh;
}

void AddSampleModel(VarenFormats::ModelWriter& a_rModels, const std::string& a_strName,
                    std::vector<VarenFormats::ModelWriter::MeshDesc> a_vecMeshes, float a_fRadius,
                    std::vector<VarenFormats::ModelWriter::Sequence> a_vecSequences)
{
	a_rModels.SetModelName(a_strName + ".txs");
	a_rModels.SetLibraryName(a_strName);
	a_rModels.SetBones({"Root"});
	a_rModels.SetBonePositions({});
	a_rModels.SetSequences(a_vecSequences);
	VarenFormats::ModelWriter::LODDesc oLOD;
	// The caller's meshes are moved into the LOD, which is complete before Model receives it.
	oLOD.m_vecMeshes = std::move(a_vecMeshes);
	oLOD.m_fRadius = a_fRadius;
	a_rModels.Model({oLOD});
}

void AddCritterModel(VarenFormats::ModelWriter& a_rModels, const std::string& a_strName,
                     std::vector<VarenFormats::ModelWriter::MeshDesc> a_vecMeshes, float a_fRadius)
{
	// Up is -y: the root rises for the first 40 % of the reaction and comes down by its end.
	VarenFormats::ModelWriter::Track oHop;
	oHop.m_bTranslate = true;
	// Only the middle key sets a translation, y = -1.5 at 0.4 s; the first and last keep the
	// default one, so the hop ends at the offset it began with.
	oHop.m_vecKeys.resize(3);
	oHop.m_vecKeys[1].m_fTime = 0.4f * CRITTER_REACTION_SECONDS;
	oHop.m_vecKeys[1].m_afTranslation = {0.0f, -CRITTER_HOP_HEIGHT, 0.0f};
	oHop.m_vecKeys[2].m_fTime = CRITTER_REACTION_SECONDS;
	AddSampleModel(a_rModels, a_strName, std::move(a_vecMeshes), a_fRadius,
	               {{"Idle", 1.0f}, {CRITTER_REACTION_SEQUENCE, CRITTER_REACTION_SECONDS, 1, 0, {oHop}}});
}

void AddSampleMaterial(VarenFormats::SkinModelWriter& a_rPack, const std::string& a_strName, const std::string& a_strTexture)
{
	VarenFormats::SkinModelWriter::Material oMaterial;
	oMaterial.m_strName = a_strName;
	oMaterial.m_vecTextures = {a_strTexture};
	oMaterial.m_vecPasses = {VarenFormats::SkinModelWriter::Pass{}};
	// The texture is named twice, in the material's list and in its pass; both must be the same
	// string.
	oMaterial.m_vecPasses[0].m_strTexture = a_strTexture;
	a_rPack.AddMaterial(oMaterial);
}

} // namespace SampleData
