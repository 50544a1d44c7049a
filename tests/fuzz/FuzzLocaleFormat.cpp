// libFuzzer target: a language file's text formatted with one number into a buffer of a given
// size. Byte 0 is the buffer's size in wide characters (0 included), bytes 1 to 4 the number,
// the rest the text in UTF-16 units. The text and the buffer are heap blocks of their exact
// sizes, so a read past the text's terminator or a write past the buffer shows; the result must
// end within the buffer, and a text without conversions comes back as it stands, cut to fit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/Locale/ALocaleFormat.h"
#include "tests/fuzz/FuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (a_uiSize < 5) return 0;
	const TINT iOutSize = a_pData[0];
	TINT32 iValue;
	std::memcpy(&iValue, a_pData + 1, sizeof(iValue));
	const size_t uiUnits = (a_uiSize - 5) / 2;
	std::vector<TWCHAR> vecText(uiUnits + 1, 0);
	std::memcpy(vecText.data(), a_pData + 5, uiUnits * 2);
	// The text ends at its first terminator; the heap copy holds exactly that much.
	size_t uiLength = 0;
	while (vecText[uiLength] != 0) uiLength++;
	TWCHAR* pText = new TWCHAR[uiLength + 1];
	std::memcpy(pText, vecText.data(), (uiLength + 1) * sizeof(TWCHAR));
	TWCHAR* pOut = iOutSize > 0 ? new TWCHAR[size_t(iOutSize)] : nullptr;

	const TINT iWritten = ALocaleFormat::FormatInt(pOut, iOutSize, pText, iValue);
	if (iOutSize == 0) {
		if (iWritten != 0) abort();
	} else {
		if (iWritten < 0 || iWritten >= iOutSize || pOut[iWritten] != 0) abort();
		for (TINT i = 0; i < iWritten; i++)
			if (pOut[i] == 0) abort();
		TBOOL bPercent = TFALSE;
		for (size_t i = 0; i < uiLength; i++) bPercent |= pText[i] == u'%';
		const size_t uiKept = uiLength < size_t(iOutSize - 1) ? uiLength : size_t(iOutSize - 1);
		if (!bPercent && (size_t(iWritten) != uiKept || std::memcmp(pOut, pText, uiKept * sizeof(TWCHAR)) != 0)) abort();
	}
	delete[] pOut;
	delete[] pText;
	return 0;
}
