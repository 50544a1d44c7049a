// Writes the seed corpora of the fuzz targets: tagged structured files (both byte orders,
// nested forms, compressed hunks) into <folder>/vsf, "ZAPK" blocks into <folder>/zapk, placed-entity
// files into <folder>/entities and terrain inputs (length, terrain file, multiplayer file) into
// <folder>/terrain.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/ZapkCompressor.h"
#include "tools/sampledata/SampleLevel.h"

using namespace VarenFormats;

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Text(const std::string& a_strText)
{
	return Bytes(a_strText.begin(), a_strText.end());
}

// A length-prefixed string as the reader's string reads take it.
Bytes String(const std::string& a_strText)
{
	Bytes vecOut = {uint8_t(a_strText.size()), uint8_t(a_strText.size() >> 8)};
	vecOut.insert(vecOut.end(), a_strText.begin(), a_strText.end());
	return vecOut;
}

std::vector<Bytes> Payloads()
{
	std::mt19937 oRandom(7);
	Bytes vecRandom(3000);
	for (uint8_t& rByte : vecRandom)
		rByte = uint8_t(oRandom());
	Bytes vecRecords;
	for (int i = 0; i < 500; i++) {
		uint32_t aRecord[4] = {uint32_t(i), 0x3F800000u, 0, uint32_t(i % 5)};
		vecRecords.insert(vecRecords.end(), reinterpret_cast<uint8_t*>(aRecord),
		                  reinterpret_cast<uint8_t*>(aRecord + 4));
	}
	return {Text("abcabcabc"), Bytes(300, 'x'), vecRandom, vecRecords, Text("the quick brown fox, the quick brown dog")};
}

// Tags by the fuzz target's read paths: 'D' data, 'A' compressed, 'B' strings, 'C' values.
Bytes SampleFile(VSFBuilder::Order a_eOrder, const Bytes& a_rPayload)
{
	VSFBuilder oBuilder("SMPL", a_eOrder);
	oBuilder.Hunk("DATA", Text("hello"));
	oBuilder.BeginForm("SUBF");
	oBuilder.Hunk("ACMP", Zapk::CompressBlock(a_rPayload));
	oBuilder.Hunk("BSTR", String("name_of_a_thing"));
	oBuilder.BeginForm("DEEP");
	oBuilder.Hunk("CVAL", Bytes{1, 2, 3, 4, 0, 0, 128, 63});
	oBuilder.EndForm();
	oBuilder.EndForm();
	oBuilder.Hunk("DEND", a_rPayload);
	return oBuilder.Finish();
}

// One record of every parameter kind, placed and linked.
Bytes EveryParameterKind()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "AGodRay";
	oEntity.m_iID = 7;
	oEntity.m_vecTargets = {1, 2};
	oEntity.m_vecWaypointSets = {{0, 3}};
	PlacedEntityBuilder::Shape oShape{3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0.5f, 2.0f, 0}};
	oEntity.m_vecParams = {P::Int("Count", 300), P::Float("Speed", 2.5f), P::Text("IDName", "auto_cam"),
	                       P::Vector4("Colour", {1, 2, 3, 4}), P::IntArray("Targets", {1, 2, 3}), P::FloatArray("Times", {0.5f}),
	                       P::VectorArray("Path", {{0, 0, 0, 1}}), P::References("Cams", PlacedEntityBuilder::TYPE_CAMERALIST, {4}),
	                       P::SoundAction("Sounds", {5, 6}), P::Respawn("Spawn", {1, 2, 3}), P::Physics("Body", 0x81, {oShape}),
	                       P::Raw("Odd", 10, 0x1000)};
	oBuilder.m_vecEntities = {oEntity, oEntity};
	oBuilder.m_vecEntities[1].m_strClass = "APickupLife";
	oBuilder.m_vecEntities[1].m_iID = 8;
	return oBuilder.Build().ToVRB();
}

Bytes TerrainInput(const Bytes& a_rTerrain, const Bytes& a_rMP)
{
	uint32_t uiSize = uint32_t(a_rTerrain.size());
	Bytes vecInput(reinterpret_cast<uint8_t*>(&uiSize), reinterpret_cast<uint8_t*>(&uiSize) + 4);
	vecInput.insert(vecInput.end(), a_rTerrain.begin(), a_rTerrain.end());
	vecInput.insert(vecInput.end(), a_rMP.begin(), a_rMP.end());
	return vecInput;
}

bool Write(const std::filesystem::path& a_rPath, const Bytes& a_rBytes)
{
	if (VSFBuilder::WriteFile(a_rPath.string(), a_rBytes))
		return true;
	fprintf(stderr, "cannot write %s\n", a_rPath.c_str());
	return false;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
		return 2;
	}
	std::filesystem::path oRoot(argv[1]);
	std::filesystem::create_directories(oRoot / "vsf");
	std::filesystem::create_directories(oRoot / "zapk");
	std::filesystem::create_directories(oRoot / "entities");
	std::filesystem::create_directories(oRoot / "terrain");

	bool bOk = true;
	int iIndex = 0;
	for (const Bytes& rPayload : Payloads()) {
		std::string strIndex = std::to_string(iIndex++);
		bOk &= Write(oRoot / "zapk" / ("block" + strIndex), Zapk::CompressBlock(rPayload));
		bOk &= Write(oRoot / "vsf" / ("little" + strIndex), SampleFile(VSFBuilder::Order::Little, rPayload));
		bOk &= Write(oRoot / "vsf" / ("big" + strIndex), SampleFile(VSFBuilder::Order::Big, rPayload));
	}

	Bytes vecSampleTerrain;
	Bytes vecSampleMP;
	for (const SampleData::File& rFile : SampleData::LevelFiles()) {
		std::string strName = std::filesystem::path(rFile.m_strPath).filename().string();
		if (strName == "entities.vrb") bOk &= Write(oRoot / "entities" / "sample", rFile.m_vecBytes);
		if (strName == "terrain.vrb") vecSampleTerrain = rFile.m_vecBytes;
		if (strName == "MP_data.vrb") vecSampleMP = rFile.m_vecBytes;
	}
	bOk &= Write(oRoot / "entities" / "kinds", EveryParameterKind());
	bOk &= Write(oRoot / "terrain" / "sample", TerrainInput(vecSampleTerrain, vecSampleMP));
	TerrainBuilder oWide;
	oWide.m_vecRegions.push_back(TerrainBuilder::GridRegion(-750.0f, 300.0f, 10, 6));
	TerrainBuilder::InstanceSpec oNode;
	oNode.m_uiFlags = 7;
	oNode.m_strModel = "";
	oWide.m_vecRegions[0].m_vecCells[12].m_vecInstances = {TerrainBuilder::InstanceSpec(), oNode};
	oWide.m_vecRegions[0].m_vecCells[20].m_uiFlags = 0x7;
	oWide.m_vecRegions[0].m_vecCells[20].m_strStreamFile = "data/Wide/cell20.vrb";
	oWide.m_vecRegions[0].m_vecEnemies = {{2, 4}};
	bOk &= Write(oRoot / "terrain" / "wide", TerrainInput(oWide.Build().ToVRB(), oWide.BuildMPData().ToVRB()));
	return bOk ? 0 : 1;
}
