// libFuzzer target: the INI reader over an arbitrary file. The file is an anonymous memory
// file opened by its /proc path; each input is queried with the sections and keys the game
// reads, an empty name and an overlong one, through every typed getter in turn.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Varen/TINIFile.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

int s_iFile = -1;
TINIFile* s_pINIFile = TNULL;
std::string* s_pLongName = TNULL;

// A string getter's destination, as small as a caller may pass, on the heap so that an
// overrun shows.
constexpr TINT SMALL_BUFFER_SIZE = 6;

bool IsResult(TINT a_iResult)
{
	return a_iResult == TINIFile::RESULT_OK || a_iResult == TINIFile::RESULT_NOVALUE ||
	       a_iResult == TINIFile::RESULT_BADVALUE;
}

TINT Query(const char* a_szSection, const char* a_szKey, int a_iGetter)
{
	switch (a_iGetter) {
	case 0: {
		TINT iValue;
		return s_pINIFile->GetInt(a_szSection, a_szKey, iValue, -1);
	}
	case 1: {
		TFLOAT fValue;
		return s_pINIFile->GetFloat(a_szSection, a_szKey, fValue, 0.5f);
	}
	case 2: {
		TBOOL bValue;
		return s_pINIFile->GetBool(a_szSection, a_szKey, bValue, TTRUE);
	}
	case 3: {
		TCHAR* pBuffer = static_cast<TCHAR*>(malloc(SMALL_BUFFER_SIZE));
		TINT iResult = s_pINIFile->GetString(a_szSection, a_szKey, pBuffer, SMALL_BUFFER_SIZE, "default");
		if (memchr(pBuffer, '\0', SMALL_BUFFER_SIZE) == TNULL)
			abort();
		free(pBuffer);
		return iResult;
	}
	default: {
		TString8 strValue;
		TINT iResult = s_pINIFile->GetString(a_szSection, a_szKey, &strValue, TNULL);
		if (strValue.Length() >= TINIFile::VALUE_BUFFER_SIZE)
			abort();
		return iResult;
	}
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0)
		return 1;
	s_iFile = memfd_create("fuzz.ini", 0);
	if (s_iFile < 0)
		return 1;
	char szPath[64];
	snprintf(szPath, sizeof(szPath), "/proc/self/fd/%d", s_iFile);
	s_pINIFile = new TINIFile();
	s_pINIFile->Open(szPath);
	s_pLongName = new std::string(TINIFile::VALUE_BUFFER_SIZE + 100, 'w');
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (ftruncate(s_iFile, 0) != 0 || pwrite(s_iFile, a_pData, a_uiSize, 0) != ssize_t(a_uiSize))
		abort();

	const char* const aSections[] = {"video", "binding", "Setup", "", s_pLongName->c_str()};
	const char* const aKeys[] = {"width", "windowed", "quality", "jump", "", s_pLongName->c_str()};
	int iGetter = 0;
	for (const char* szSection : aSections)
		for (const char* szKey : aKeys)
			if (!IsResult(Query(szSection, szKey, iGetter++ % 5)))
				abort();
	return 0;
}
