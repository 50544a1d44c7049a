// Writes the seed corpora of the fuzz targets: tagged structured files (both byte orders,
// nested forms, compressed hunks) into <folder>/vsf and "ZAPK" blocks into <folder>/zapk.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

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

	bool bOk = true;
	int iIndex = 0;
	for (const Bytes& rPayload : Payloads()) {
		std::string strIndex = std::to_string(iIndex++);
		bOk &= Write(oRoot / "zapk" / ("block" + strIndex), Zapk::CompressBlock(rPayload));
		bOk &= Write(oRoot / "vsf" / ("little" + strIndex), SampleFile(VSFBuilder::Order::Little, rPayload));
		bOk &= Write(oRoot / "vsf" / ("big" + strIndex), SampleFile(VSFBuilder::Order::Big, rPayload));
	}
	return bOk ? 0 : 1;
}
