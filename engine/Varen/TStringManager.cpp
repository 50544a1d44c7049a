/*
 * Formats, copies and converts 8-bit and 16-bit strings and splits text into tokens. The
 * printf-style methods gather their arguments into a va_list and hand it to FormatV of T2String8
 * or T2String16, which do the real work. The two scratch arrays are process-wide, so every caller
 * gets the same memory.
 */
#include "engine/Varen/TStringManager.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TString8.h"
#include "engine/VarenTools/T2DynamicStack.h"

namespace Varen {

static TCHAR s_szTempString8[TStringManager::TEMP_STRING8_SIZE];
static TWCHAR s_szTempString16[TStringManager::TEMP_STRING16_SIZE];

TCHAR* TStringManager::GetTempString8()
{
	return s_szTempString8;
}

TWCHAR* TStringManager::GetTempString16()
{
	return s_szTempString16;
}

TINT TStringManager::String8Format(TCHAR* a_String, const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = T2String8::FormatV(a_String, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TINT TStringManager::String8Format(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = T2String8::FormatV(a_String, a_iSize, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TINT TStringManager::String16Format(TWCHAR* a_String, const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = T2String16::FormatV(a_String, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TINT TStringManager::String16Format(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = T2String16::FormatV(a_String, a_iSize, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TWCHAR* TStringManager::String16Copy(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	// Where TASSERT lets execution go on, a null pointer on either side leaves the destination
	// untouched and returns it, so the result can itself be null.
	if (a_DestinationString == TNULL || a_SourceString == TNULL) return a_DestinationString;
	return T2String16::Copy(a_DestinationString, a_SourceString, a_iLength);
}

TWCHAR* TStringManager::StringCharToUnicode(TWCHAR* a_UnicodeString, const TCHAR* a_CharString, TINT a_iLength)
{
	TASSERT(( a_UnicodeString != TNULL ) && ( a_CharString != TNULL ));
	if (a_UnicodeString == TNULL || a_CharString == TNULL) return a_UnicodeString;
	return T2String16::CharToUnicode(a_UnicodeString, a_CharString, a_iLength);
}

TCHAR* TStringManager::StringUnicodeToChar(TCHAR* a_CharString, const TWCHAR* a_UnicodeString, TINT a_iLength)
{
	TASSERT(( a_UnicodeString != TNULL ) && ( a_CharString != TNULL ));
	if (a_UnicodeString == TNULL || a_CharString == TNULL) return a_CharString;
	return T2String16::UnicodeToChar(a_CharString, a_UnicodeString, a_iLength);
}

// The terminator counts as a separator, so a token that runs to the end of the text is closed by
// the same branch as the others.
static TBOOL IsTokenSeparator(TCHAR a_cCharacter)
{
	return a_cCharacter == '\0' || a_cCharacter == ' ' || a_cCharacter == '\n' || a_cCharacter == '\t';
}

void TStringManager::Tokenize(const TCHAR* a_szText, T2DynamicStack<TString8>& a_rStack)
{
	TASSERT(a_szText != TNULL);
	if (a_szText == TNULL) return;

	const TCHAR* pTokenStart = TNULL;
	// No end condition here: the terminator must pass through the body before the loop stops. For
	// "ab c" the tokens are pushed at offsets 2 and 4.
	for (const TCHAR* p = a_szText; ; p++) {
		if (!IsTokenSeparator(*p)) {
			if (pTokenStart == TNULL) pTokenStart = p;
			continue;
		}
		if (pTokenStart != TNULL) {
			TINT len = static_cast<TINT>(p - pTokenStart);
			TASSERT(len < MAX_TOKEN_SIZE - 1);
			TASSERT(len > 0);
			// A length of 254 passes; a token of 300 characters keeps 254 and loses the other 46,
			// because p already stands behind them.
			if (len > MAX_TOKEN_SIZE - 2) len = MAX_TOKEN_SIZE - 2;

			TCHAR szToken[MAX_TOKEN_SIZE];
			// The token is not terminated in the source text, so the size bounds the copy: at most
			// 255, within the 256 of szToken.
			T2String8::CopySafe(szToken, pTokenStart, len + 1);
			a_rStack.Push(TString8(szToken));
			pTokenStart = TNULL;
		}
		if (*p == '\0') break;
	}
}

} // namespace Varen
