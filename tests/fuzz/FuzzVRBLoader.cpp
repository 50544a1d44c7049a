// libFuzzer target: asset containers from arbitrary bytes through the loader alone: load, every
// symbol looked up by index, by name and by address, the flagged sections freed as the asset
// initialisation would, the lookups again, close. Blocks come from the low test arena, which
// poisons everything outside live blocks. A request for more memory than the file's own sizes
// can fill, a symbol whose data lies outside its section and a block left after the close all
// stop the run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/File/TCompress_Decompress.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

// Most bytes a compressed stream produces per byte of it.
constexpr uint64_t MAX_EXPANSION = TCompress::MAX_COUNT / 3 + 1;

uint64_t s_uiFileSize = 0;

void* BoundAllocate(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData)
{
	if (a_uiSize > s_uiFileSize * MAX_EXPANSION) abort();
	return VarenTest::ArenaAllocate(a_iType, a_uiSize, a_iAlignment, a_uiFlags, a_pUserData);
}

void Probe(const TVRB& a_rVRB)
{
	for (TINT i = 0; i < a_rVRB.GetNumSymbols(); i++) {
		const TCHAR* szName = a_rVRB.GetSymbolNameByIndex(i);
		const TVRB::TVRBSymbol* pSymbol = a_rVRB.GetSymbolByIndex(i);
		void* pData = a_rVRB.GetSymbolAddress(pSymbol);
		if (pData != TNULL && !TVRBSpan::IsInside(&a_rVRB, pData, 1)) abort();
		if (szName == TNULL) continue;
		// The first symbol of the name answers.
		void* pFound = a_rVRB.GetSymbol(szName);
		if (pFound != TNULL && !TVRBSpan::IsInside(&a_rVRB, pFound, 1)) abort();
		if (pData != TNULL && a_rVRB.GetSymbolFromAddress(pData) == TNULL) abort();
	}
	a_rVRB.GetSymbol("Header");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	s_uiFileSize = a_uiSize;
	{
		TVRB oVRB;
		oVRB.SetMemoryFunctions(&BoundAllocate, &VarenTest::ArenaFree, TNULL);
		if (oVRB.LoadFromFile(VarenFuzz::Files().Wrap(vecFile)) == TVRB::ERROR_OK) {
			Probe(oVRB);
			for (TINT i = 0; i < oVRB.GetNumSections(); i++)
				if ((oVRB.GetSectionInfo(i)->m_uiFlags & TVRB::SECFLAG_FREEAFTERINIT) != 0) oVRB.DeleteSection(i);
			Probe(oVRB);
		} else if (oVRB.GetHeader() != TNULL || oVRB.GetSymbolTable() != TNULL) {
			abort();
		}
		oVRB.Close();
	}
	if (VarenTest::LowArena::Get().Live() != 0) abort();
	return 0;
}
