#include "tools/sampledata/SampleCrate.h"

#include "tools/formats/CollisionDescBuilder.h"

namespace SampleData {

namespace {

using VarenFormats::TerrainBuilder;

// Instance flags of the terrain header (TerrainBuilder.h): collision, animated.
constexpr uint32_t CRATE_INSTANCE_COLLISION = 0x800;
constexpr uint32_t CRATE_INSTANCE_ANIMATED = 0x20;
// Instance record fields written after the build.
constexpr uint32_t INSTANCE_COLLISION_DATA = 40;
constexpr uint32_t INSTANCE_ANIMATION = 60;
constexpr uint32_t REGION_ANIMATED_COUNT = 20;

TerrainBuilder::InstanceSpec CrateInstance(uint32_t a_uiFlags, const char* a_szModel, const float (&a_afAt)[3])
{
	TerrainBuilder::InstanceSpec oInstance;
	oInstance.m_uiFlags = a_uiFlags;
	oInstance.m_strModel = a_szModel;
	for (int i = 0; i < 3; i++) oInstance.m_afPosition[i] = a_afAt[i];
	return oInstance;
}

// The header's index of the cell's first instance: the instances of the cells before it come first.
uint32_t FirstInstanceOfCell(const TerrainBuilder& a_rTerrain, int a_iCell)
{
	uint32_t uiIndex = 0;
	for (int i = 0; i < a_iCell; i++) uiIndex += uint32_t(a_rTerrain.m_vecRegions[0].m_vecCells[size_t(i)].m_vecInstances.size());
	return uiIndex;
}

// A dynamic box of the cube's size and the description's ordinary bounce: static until knocked (no
// mover parameters: at once).
uint32_t WriteCrateDescription(VarenFormats::RecordImage& a_rImage)
{
	VarenFormats::CollisionDescBuilder oBuilder;
	VarenFormats::CollisionDescBuilder::Description oCrate;
	oCrate.m_vecShapes = {VarenFormats::CollisionDescBuilder::Shape::Box(SAMPLE_CRATE_HALF, SAMPLE_CRATE_HALF, SAMPLE_CRATE_HALF)};
	oCrate.m_bMotion = true;
	oBuilder.m_vecDescriptions = {oCrate};
	VarenFormats::CollisionDescBuilder::Layout oLayout;
	oBuilder.Build(a_rImage, &oLayout);
	return oLayout.m_vecDescriptions[0];
}

// The instance animation: model, bone and sequence names, flags 0 (from the start), phase, speed.
uint32_t WriteWalkerAnimation(VarenFormats::RecordImage& a_rImage)
{
	const uint32_t uiAnimation = a_rImage.AppendZeros(12);
	a_rImage.AppendWord(0);
	a_rImage.AppendFloat(0.0f);
	a_rImage.AppendFloat(1.0f);
	a_rImage.PatchPointer(uiAnimation + 0, a_rImage.AppendText(SAMPLE_WALKER_MODEL));
	a_rImage.PatchPointer(uiAnimation + 4, a_rImage.AppendText("Root"));
	a_rImage.PatchPointer(uiAnimation + 8, a_rImage.AppendText(SAMPLE_WALKER_SEQUENCE));
	a_rImage.Align(4);
	return uiAnimation;
}

} // namespace

void AddCrateAndWalker(TerrainBuilder::RegionSpec& a_rRegion)
{
	std::vector<TerrainBuilder::InstanceSpec>& rInstances = a_rRegion.m_vecCells[SAMPLE_CRATE_CELL].m_vecInstances;
	rInstances.push_back(CrateInstance(CRATE_INSTANCE_COLLISION, "cube", SAMPLE_CRATE_POSITION));
	rInstances.push_back(CrateInstance(CRATE_INSTANCE_ANIMATED, SAMPLE_WALKER_MODEL, SAMPLE_WALKER_POSITION));
	// Instance collision needs a collision cell.
	a_rRegion.m_vecCells[SAMPLE_CRATE_CELL].m_uiFlags |= 0x8;
}

void WriteCrateAndWalker(VarenFormats::RecordImage& a_rImage, const TerrainBuilder& a_rTerrain, const TerrainBuilder::Layout& a_rLayout)
{
	const uint32_t uiFirst = a_rLayout.m_uiInstances + FirstInstanceOfCell(a_rTerrain, SAMPLE_CRATE_CELL) * TerrainBuilder::INSTANCE_SIZE;
	a_rImage.PatchPointer(uiFirst + SAMPLE_CRATE_INSTANCE * TerrainBuilder::INSTANCE_SIZE + INSTANCE_COLLISION_DATA,
	                      WriteCrateDescription(a_rImage));
	a_rImage.PatchPointer(uiFirst + SAMPLE_WALKER_INSTANCE * TerrainBuilder::INSTANCE_SIZE + INSTANCE_ANIMATION,
	                      WriteWalkerAnimation(a_rImage));
	a_rImage.PatchWord(a_rLayout.m_vecRegions[0] + REGION_ANIMATED_COUNT, 1);
}

void AddWalkerModel(VarenFormats::ModelWriter& a_rModels, const VarenFormats::ModelWriter::LODDesc& a_rLOD)
{
	a_rModels.SetModelName(std::string(SAMPLE_WALKER_MODEL) + ".txs");
	a_rModels.SetLibraryName(SAMPLE_WALKER_MODEL);
	a_rModels.SetBones({"Root"});
	a_rModels.SetSequences({{SAMPLE_WALKER_SEQUENCE, SAMPLE_WALKER_CYCLE}});
	a_rModels.Model({a_rLOD});
}

} // namespace SampleData
