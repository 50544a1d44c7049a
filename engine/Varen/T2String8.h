#pragma once
// Functions over zero-terminated 8-bit texts. A length of -1 means up to the terminator;
// classification and case mapping are those of the C locale.

#include <cstdarg>

#include "engine/Core/TTypes.h"

namespace Varen {

class T2String8
{
public:
	static TINT Length(const TCHAR* a_String);
	static TINT Compare(const TCHAR* a_String1, const TCHAR* a_String2, TINT a_iLength = -1);
	static TINT CompareNoCase(const TCHAR* a_String1, const TCHAR* a_String2, TINT a_iLength = -1);

	// strcpy, or strncpy with a length (which pads with zeros and leaves the text unterminated
	// when the source is that long or longer).
	static TCHAR* Copy(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iLength = -1);
	// Copies what fits in a_iDestBufferSize characters and always terminates.
	static TCHAR* CopySafe(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iDestBufferSize);
	// Overlap-safe copy. Copying backwards takes a_iLength + 1 characters, so that with the
	// source's length the terminator moves too.
	static TCHAR* Move(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iLength = -1);
	static TCHAR* Concat(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iLength = -1);

	static const TCHAR* FindChar(const TCHAR* a_String, TCHAR a_cCharacter);
	static TCHAR* FindChar(TCHAR* a_String, TCHAR a_cCharacter);
	static const TCHAR* FindString(const TCHAR* a_String, const TCHAR* a_SubString);
	static TCHAR* FindString(TCHAR* a_String, const TCHAR* a_SubString);

	// A new array (release with delete[]) holding a_iLength characters and a terminator.
	static TCHAR* CreateCopy(const TCHAR* a_String, TINT a_iLength = -1);

	// Bounded: at most a_iSize - 1 characters, always terminated. Returns the character count,
	// or -1 when the text did not fit (reported). A text of exactly a_iSize characters returns
	// a_iSize and keeps its first a_iSize - 1.
	static TINT FormatV(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, va_list a_vargs);
	static TINT Format(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, ...) TFORMAT(3, 4);
	// Unbounded: the caller guarantees the room.
	static TINT FormatV(TCHAR* a_String, const TCHAR* a_szFormat, va_list a_vargs);
	static TINT Format(TCHAR* a_String, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);

	static TBOOL IsLowerCase(const TCHAR* a_String);
	static TBOOL IsUpperCase(const TCHAR* a_String);
	static TCHAR* ToLowerCase(TCHAR* a_String);
	static TCHAR* ToUpperCase(TCHAR* a_String);
	static TCHAR ToLower(TCHAR a_cCharacter);
	static TCHAR ToUpper(TCHAR a_cCharacter);

	static TBOOL IsNumber(const TCHAR* a_String);
	// "True" / "False" in any case, otherwise whether the text reads as a non-zero integer.
	static TBOOL ParseBoolean(const TCHAR* a_String);
	// A decimal integer as atol reads it; values beyond 32 bits saturate.
	static TINT StringToInt(const TCHAR* a_String);
	static TFLOAT StringToFloat(const TCHAR* a_String);
	// The value in radix 2..36; a negative value is signed only in radix 10, in other radices
	// its two's-complement bits are written. The sized form never writes more than a_iSize.
	static TCHAR* IntToString(TINT a_iValue, TCHAR* a_String, TINT a_iRadix);
	static void IntToString(TINT a_iValue, TCHAR* a_String, TINT a_iSize, TINT a_iRadix);

	static const TCHAR* SkipSpaces(const TCHAR* a_String);
	static TCHAR* SkipSpaces(TCHAR* a_String);

	// hash * 5 + character, the character taken as a signed byte.
	static TUINT32 Hash(const TCHAR* a_String);
};

} // namespace Varen
