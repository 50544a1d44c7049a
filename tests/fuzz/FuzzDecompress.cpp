// libFuzzer target: "ZAPK" blocks from arbitrary bytes, decoded from memory and from a file.
// Both routes must give the same result and the same output; neither may touch memory
// outside the source or the destination.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/File/TCompress_Decompress.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

constexpr TUINT32 MAX_CAPACITY = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TCompress::Header oHeader;
	if (TCompress::GetHeader(a_pData, TUINT32(a_uiSize), &oHeader) != TCompress::RESULT_OK)
		return 0;
	// The destination is exactly as large as the header asks (bounded), so that an overrun
	// shows; a header that asks for more is tried against the bound.
	TUINT32 uiCapacity = oHeader.m_uiSize < MAX_CAPACITY ? oHeader.m_uiSize : MAX_CAPACITY;
	std::vector<uint8_t> vecMemory(uiCapacity);
	std::vector<uint8_t> vecFile(uiCapacity);

	TINT iMemory = TCompress::DecompressBlock(a_pData, TUINT32(a_uiSize), vecMemory.data(), uiCapacity);

	std::vector<uint8_t> vecSource(a_pData, a_pData + a_uiSize);
	TFile* pFile = VarenFuzz::Files().Wrap(vecSource);
	TINT iFile = TCompress::GetHeader(pFile, &oHeader);
	if (iFile == TCompress::RESULT_OK)
		iFile = TCompress::Decompress(pFile, &oHeader, vecFile.data(), uiCapacity);
	pFile->Destroy();

	if (iMemory != iFile || vecMemory != vecFile)
		abort();
	return 0;
}
