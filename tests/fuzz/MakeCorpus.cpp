// Writes the seed corpora of the fuzz targets: tagged structured files (both byte orders,
// nested forms, compressed hunks) into <folder>/vsf, "ZAPK" blocks into <folder>/zapk, asset
// containers in every layout into <folder>/vrb, and asset containers of the renderer's record
// types, alone and two or three in a row, into <folder>/assets.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/Platform/DX11/RecordBuilder.h"
#include "tests/engine/Render/SkinTestSupport.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/ZapkCompressor.h"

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

// Records in three sections (one freed after initialisation), pointers within and across
// them, symbols, in every header form, version and content form.
std::vector<Bytes> Containers()
{
	std::vector<Bytes> vecFiles;
	for (int iLayout = 0; iLayout < 6; iLayout++) {
		VRBBuilder oVRB;
		oVRB.SetHeaderForm(iLayout % 3 == 2 ? VRBBuilder::HeaderForm::Head : VRBBuilder::HeaderForm::Hdrx);
		oVRB.SetVersion(iLayout % 3 == 1 ? 0x10000 : VRBBuilder::VERSION_OWN_TARGETS);
		oVRB.SetCompressed(iLayout >= 3);
		int iRecords = oVRB.AddSection();
		int iTexts = oVRB.AddSection(64);
		int iFreed = oVRB.AddSection(16, 0x8);
		uint32_t uiName = oVRB.Append(iTexts, "first\0second\0", 13);
		oVRB.AppendZeros(iFreed, 32);
		uint32_t uiRecord = oVRB.AppendZeros(iRecords, 16);
		oVRB.Pointer(iRecords, uiRecord, iTexts, uiName + 6);
		oVRB.Pointer(iRecords, uiRecord + 4, iRecords, 12);
		oVRB.Pointer(iRecords, uiRecord + 8, iFreed, 4);
		oVRB.Symbol("Record", iRecords, uiRecord);
		oVRB.Symbol("Texts", iTexts, uiName);
		oVRB.Symbol("Extra", iFreed, 4);
		vecFiles.push_back(oVRB.Finish());
	}
	return vecFiles;
}

Bytes Join(std::initializer_list<const Bytes*> a_lFiles)
{
	Bytes vecOut;
	for (const Bytes* pFile : a_lFiles)
		vecOut.insert(vecOut.end(), pFile->begin(), pFile->end());
	return vecOut;
}

// Textures and materials (the second container's materials name the first's textures), and a
// keyframe library, skeleton and skinned model, as the render tests lay them out.
std::vector<Bytes> AssetContainers()
{
	VarenTest::RecordBuilder oTextures;
	oTextures.Texture("stone", VarenTest::MakeSolidDDS(0xFF808080));
	oTextures.Texture("levels/grass.dds", VarenTest::MakeSolidDDS(0xFF00FF00), 2, 2, 28, 1);
	oTextures.Material("tmat_stone", "stone", {"stone"}, {"stone", "levels/grass.dds"});
	const Bytes vecTextures = oTextures.Finish();

	VarenTest::RecordBuilder oMaterials;
	oMaterials.Material("tmat_wall", "wall", {"stone", "missing"}, {"levels/grass.dds"});
	oMaterials.Material("tmat_again", "stone", {"stone"}, {});
	const Bytes vecMaterials = oMaterials.Finish();

	VarenTest::ModelBuilder oModel;
	VarenTest::LODDesc oLOD;
	oLOD.m_vecMeshes.resize(2);
	oLOD.m_vecMeshes[1].m_strMaterial = "stone";
	oModel.Model({oLOD, VarenTest::LODDesc()});
	const Bytes vecModel = oModel.Finish();

	return {vecTextures, vecMaterials, vecModel, Join({&vecTextures, &vecMaterials}),
	        Join({&vecTextures, &vecMaterials, &vecModel}), Join({&vecModel, &vecTextures, &vecTextures})};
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
	std::filesystem::create_directories(oRoot / "vrb");
	std::filesystem::create_directories(oRoot / "assets");

	bool bOk = true;
	int iIndex = 0;
	for (const Bytes& rPayload : Payloads()) {
		std::string strIndex = std::to_string(iIndex++);
		bOk &= Write(oRoot / "zapk" / ("block" + strIndex), Zapk::CompressBlock(rPayload));
		bOk &= Write(oRoot / "vsf" / ("little" + strIndex), SampleFile(VSFBuilder::Order::Little, rPayload));
		bOk &= Write(oRoot / "vsf" / ("big" + strIndex), SampleFile(VSFBuilder::Order::Big, rPayload));
	}
	iIndex = 0;
	for (const Bytes& rFile : Containers())
		bOk &= Write(oRoot / "vrb" / ("container" + std::to_string(iIndex++)), rFile);
	iIndex = 0;
	for (const Bytes& rFile : AssetContainers()) {
		std::string strIndex = std::to_string(iIndex++);
		bOk &= Write(oRoot / "vrb" / ("assets" + strIndex), rFile);
		bOk &= Write(oRoot / "assets" / ("assets" + strIndex), rFile);
	}
	return bOk ? 0 : 1;
}
