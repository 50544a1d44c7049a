#pragma once
// Small building blocks of the sample's low-poly models: a skin box on the model's one bone, a
// model of such meshes and a material of one texture.

#include <array>
#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

// A vertex of full weight on palette slot 0, white.
VarenFormats::SkinModelWriter::Vertex SampleSkinVertex(const std::array<float, 3>& a_rPosition,
                                                       const std::array<float, 3>& a_rNormal, float a_fU, float a_fV);

// A box of the half extents round the centre, on the model's one bone, its corners' normals
// pointing out.
VarenFormats::ModelWriter::MeshDesc SampleBoxMesh(const std::string& a_strMaterial, const std::array<float, 3>& a_rCentre,
                                                  const std::array<float, 3>& a_rHalf);

// A model of one bone "Root" and the sequences (by default one looping "Idle"), its one LOD of
// the meshes, named "<a_strName>.txs", with no collision.
void AddSampleModel(VarenFormats::ModelWriter& a_rModels, const std::string& a_strName,
                    std::vector<VarenFormats::ModelWriter::MeshDesc> a_vecMeshes, float a_fRadius,
                    std::vector<VarenFormats::ModelWriter::Sequence> a_vecSequences = {{"Idle", 1.0f}});

// A critter's reaction, which its type's pose map plays in each reaction state: a hop of
// CRITTER_HOP_HEIGHT up and back down.
constexpr const char* CRITTER_REACTION_SEQUENCE = "Flap";
constexpr float CRITTER_REACTION_SECONDS = 1.0f;
constexpr float CRITTER_HOP_HEIGHT = 1.5f;

// A critter's model: as AddSampleModel, with the reaction sequence after "Idle" (every critter
// model has both, in that order: a type's pose map keeps the sequence ids it looked up first).
void AddCritterModel(VarenFormats::ModelWriter& a_rModels, const std::string& a_strName,
                     std::vector<VarenFormats::ModelWriter::MeshDesc> a_vecMeshes, float a_fRadius);

// A material of one texture, drawn in one plain pass.
void AddSampleMaterial(VarenFormats::SkinModelWriter& a_rPack, const std::string& a_strName, const std::string& a_strTexture);

} // namespace SampleData
