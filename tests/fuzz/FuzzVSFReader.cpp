// libFuzzer target: the tagged structured file reader over arbitrary bytes. Every hunk's
// data is read as a typed read, a string, whole data or a compressed block, depending on
// its tag, so each read path meets malformed sizes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVSFReader.h"
#include "engine/Varen/TString8.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

constexpr TUINT32 DATA_CAPACITY = 1 << 16;

TBOOL ReadHunk(TVSFReader* a_pReader, TUINT32 a_uiTag, void* a_pBuffer)
{
	switch (a_uiTag & 3) {
	case 0:
		a_pReader->ReadHunkData(a_pBuffer, DATA_CAPACITY);
		break;
	case 1:
		a_pReader->ReadCompressed(a_pBuffer, DATA_CAPACITY);
		break;
	case 2: {
		TCHAR acText[16];
		a_pReader->ReadString(acText, 15);
		TString8 strText;
		a_pReader->ReadString(strText);
		break;
	}
	default:
		a_pReader->ReadUInt32();
		a_pReader->ReadFloat();
		break;
	}
	// Stops early now and then, as a callback may.
	return (a_uiTag >> 24) != 0xFF;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	static std::vector<uint8_t> s_vecBuffer(DATA_CAPACITY);

	TVSFReader oReader;
	if (oReader.Open(VarenFuzz::Files().Wrap(vecFile)) == TVSFFile::RESULT_OK) {
		oReader.TraverseRoot(ReadHunk, s_vecBuffer.data());
		oReader.PopForm();
		oReader.PopForm();
	}
	oReader.Close(TTRUE);
	return 0;
}
