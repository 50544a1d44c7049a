// libFuzzer target: a language's string container from arbitrary bytes, loaded by the locale
// through the container reader into the locale's buffer; then every id of the table (up to a
// bound) and ids outside it are looked up and their texts read in full. The part of the buffer
// the load did not take is poisoned, so a text read past the loaded data shows.

#include <sanitizer/asan_interface.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

// Static data of the non-PIE program lies below 4 GiB, where container records can address it.
constexpr TUINT32 BUFFER_SIZE = 1 << 16;
alignas(16) TUINT8 s_aBuffer[BUFFER_SIZE];
// Ids looked up from the start and from the end of a large table.
constexpr TINT IDS_FROM_EACH_END = 2048;

class FuzzLocale : public T2Locale
{
public:
	FuzzLocale() : T2Locale(1, BUFFER_SIZE, s_aBuffer) {}

	const TCHAR* GetLanguageFilename(TINT) override { return "mem:lang.vrb"; }
};

FuzzLocale* s_pLocale = TNULL;

void ReadText(TINT a_iStringId)
{
	TINT iLength = T2String16::Length(s_pLocale->GetString(a_iStringId));
	TWCHAR aCopy[8];
	const TWCHAR* pCopy = s_pLocale->GetStringCopy(aCopy, 8, a_iStringId);
	if (pCopy != TNULL && T2String16::Length(pCopy) != (iLength < 7 ? iLength : 7))
		abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0)
		return 1;
	s_pLocale = new FuzzLocale();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	VarenFuzz::Files().Bytes("lang.vrb").assign(a_pData, a_pData + a_uiSize);
	s_pLocale->SetLanguage(-1);
	ASAN_UNPOISON_MEMORY_REGION(s_aBuffer, BUFFER_SIZE);
	s_pLocale->SetLanguage(0);
	TUINT32 uiLoaded = s_pLocale->GetLoadedSize();
	ASAN_POISON_MEMORY_REGION(s_aBuffer + uiLoaded, BUFFER_SIZE - uiLoaded);

	if (s_pLocale->GetLanguage() == 0) {
		// The count is the file's, negative ones included.
		TINT iCount = s_pLocale->GetNumStrings();
		for (TINT i = 0; i < iCount && i < IDS_FROM_EACH_END; i++)
			ReadText(i);
		for (TINT i = iCount > 0 ? iCount - 1 : 0; i >= IDS_FROM_EACH_END && i >= iCount - IDS_FROM_EACH_END; i--)
			ReadText(i);
		for (TINT iBad : {-1, iCount, INT_MIN, INT_MAX})
			ReadText(iBad);
	}
	return 0;
}
