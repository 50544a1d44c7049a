#pragma once
// Functions over zero-terminated UTF-16 texts, and the conversions between 8-bit and 16-bit
// text (each byte widened as unsigned, or each unit's low byte kept: no transcoding).
//
// The formatter takes printf formats written in UTF-16. In them %s and %c take 16-bit
// arguments (const TWCHAR*, a TWCHAR promoted to int), %S and %C take 8-bit ones, %hs / %hc
// are always 8-bit and %ls / %lc always 16-bit. 8-bit text is widened byte by byte.

#include <cstdarg>

#include "engine/Core/TTypes.h"

namespace Varen {

class T2String16
{
public:
	// A null text has length 0.
	static TINT Length(const TWCHAR* a_String);
	static TINT Compare(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength = -1);
	static TINT CompareNoCase(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength = -1);

	static TWCHAR* Copy(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength = -1);
	static TWCHAR* CopySafe(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iDestBufferSize);
	static TWCHAR* Move(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength = -1);
	static TWCHAR* Concat(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength = -1);

	static const TWCHAR* FindChar(const TWCHAR* a_String, TWCHAR a_cCharacter);
	static TWCHAR* FindChar(TWCHAR* a_String, TWCHAR a_cCharacter);
	static const TWCHAR* FindCharReverse(const TWCHAR* a_String, TWCHAR a_cCharacter);
	static TWCHAR* FindCharReverse(TWCHAR* a_String, TWCHAR a_cCharacter);
	static const TWCHAR* FindString(const TWCHAR* a_String, const TWCHAR* a_SubString);
	static TWCHAR* FindString(TWCHAR* a_String, const TWCHAR* a_SubString);

	// A new array from TMemory::Alloc (release with TMemory::Free).
	static TWCHAR* CreateCopy(const TWCHAR* a_String, TINT a_iLength = -1);

	// Bounded as T2String8::FormatV, without a report.
	static TINT FormatV(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, va_list a_vargs);
	static TINT Format(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, ...);
	static TINT FormatV(TWCHAR* a_String, const TWCHAR* a_szFormat, va_list a_vargs);
	static TINT Format(TWCHAR* a_String, const TWCHAR* a_szFormat, ...);

	// Unicode classification and case mapping of the unit (surrogates are neither case).
	static TBOOL IsLowerCase(const TWCHAR* a_String);
	static TBOOL IsUpperCase(const TWCHAR* a_String);
	static TWCHAR* ToLowerCase(TWCHAR* a_String);
	static TWCHAR* ToUpperCase(TWCHAR* a_String);
	static TBOOL IsUpper(TWCHAR a_cCharacter);
	static TBOOL IsLower(TWCHAR a_cCharacter);
	static TBOOL IsAlphaNumeric(TWCHAR a_cCharacter);
	// The single-byte mapping: units above 255 come back unchanged.
	static TWCHAR ToLower(TWCHAR a_cCharacter);
	static TWCHAR ToUpper(TWCHAR a_cCharacter);

	static TINT StringToInt(const TWCHAR* a_String);
	static TFLOAT StringToFloat(const TWCHAR* a_String);
	static TWCHAR* IntToString(TINT a_iValue, TWCHAR* a_String, TINT a_iRadix);

	static const TWCHAR* SkipSpaces(const TWCHAR* a_String);
	static TWCHAR* SkipSpaces(TWCHAR* a_String);

	// hash * 5 + unit, the unit unsigned.
	static TUINT32 Hash(const TWCHAR* a_String);

	// min(a_iLength, source length) characters, converted and terminated.
	static TWCHAR* CharToUnicode(TWCHAR* a_UnicodeString, const TCHAR* a_CharString, TINT a_iLength = -1);
	static TCHAR* UnicodeToChar(TCHAR* a_CharString, const TWCHAR* a_UnicodeString, TINT a_iLength = -1);
};

} // namespace Varen
