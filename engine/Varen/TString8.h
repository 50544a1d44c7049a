#pragma once
// The engine's owned 8-bit string. The buffer comes from a per-string allocator and keeps up
// to 255 spare characters, so small growth and shrinking do not reallocate; a reallocation
// takes exactly length + 1 bytes. Every empty string points at the shared NullString. The
// storage and the edits are TStringBase's; this class adds the 8-bit interface.

#include "engine/Varen/TStringBase.h"

namespace Varen {

class TString16;

class TString8 : public TStringBase<TCHAR>
{
public:
	// A null allocator means the default allocator of the moment.
	explicit TString8(T2Allocator* a_pAllocator = TNULL);
	TString8(const TString8& a_rOther, T2Allocator* a_pAllocator = TNULL);
	TString8(const TString16& a_rOther, T2Allocator* a_pAllocator = TNULL);
	TString8(const TCHAR* a_pcString, T2Allocator* a_pAllocator = TNULL);
	TString8(const TWCHAR* a_pcString, T2Allocator* a_pAllocator = TNULL);
	// A string of that length whose first character is 0 and the rest undefined until written.
	explicit TString8(TINT a_iLength, T2Allocator* a_pAllocator = TNULL);

	// Takes a buffer from a_pBuffer's owner; it must come from this string's allocator.
	void AdoptBuffer(TCHAR* a_pBuffer, TINT a_iLength = -1);

	static T2Allocator* GetDefaultAllocator();
	static void SetDefaultAllocatorCB(DefaultAllocatorCB a_pCallback) { sm_pDefaultAllocatorCB = a_pCallback; }

	TString8& Copy(const TString8& a_rOther, TINT a_iLength = -1);
	TString8& Copy(const TCHAR* a_pcString, TINT a_iLength = -1);
	TString8& Copy(const TString16& a_rOther, TINT a_iLength = -1);
	TString8& Copy(const TWCHAR* a_pcString, TINT a_iLength = -1);

	TString8& operator=(const TCHAR* a_pcString) { return Copy(a_pcString); }
	TString8& operator=(const TWCHAR* a_pcString) { return Copy(a_pcString); }
	TString8& operator=(const TString8& a_rOther) { return Copy(a_rOther); }
	TString8& operator=(const TString16& a_rOther) { return Copy(a_rOther); }

	TString8& Concat(const TString8& a_rOther, TINT a_iLength = -1);
	TString8& Concat(const TString16& a_rOther, TINT a_iLength = -1);
	TString8& Concat(const TCHAR* a_pcString, TINT a_iLength = -1);
	TString8& operator+=(const TCHAR* a_pcString) { return Concat(a_pcString); }
	TString8& operator+=(const TString8& a_rOther) { return Concat(a_rOther); }
	TString8& operator+=(const TString16& a_rOther) { return Concat(a_rOther); }

	TString8 operator+(const TCHAR* a_pRHS) const;
	TString8 operator+(const TWCHAR* a_pRHS) const;
	TString8 operator+(const TString8& a_rRHS) const;
	TString8 operator+(const TString16& a_rRHS) const;
	friend TString8 operator+(const TCHAR* a_pLHS, const TString8& a_rRHS);

	TString8& Insert(const TCHAR* a_pcString, TINT a_iIndex, TINT a_iLength = -1);
	TString8& Insert(const TString8& a_rOther, TINT a_iIndex, TINT a_iLength = -1);
	TString8& Remove(TINT a_iIndex, TINT a_iCount);
	TString8& Truncate(TINT a_iLength);
	TCHAR SetChar(TINT a_iIndex, TCHAR a_cCharacter);
	TString8& ToLowerCase();

	const TCHAR* GetString() const;
	// An index outside 0..length is reported and gives the terminator.
	const TCHAR* GetString(TINT a_iIndex) const;
	TCHAR* GetString(TINT a_iIndex);
	const TCHAR* GetStringOrNull(TINT a_iIndex) const { return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : TNULL; }

	TBOOL IsEqual(const TString8& a_rOther) const;
	TBOOL IsEqualNoCase(const TString8& a_rOther) const;
	TBOOL StartsWith(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL EndsWith(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL StartsWithNoCase(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL EndsWithNoCase(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TString8 Mid(TINT a_iStart, TINT a_iCount) const;
	TString8 Right(TINT a_iCount) const { return Mid(m_iStrLen - a_iCount, a_iCount); }
	TBOOL IsIdentifier() const;
	TINT ToInt() const;
	TFLOAT ToFloat() const;
	TBOOL ToBool() const;

	TString8& Format(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	TString8& FormatV(const TCHAR* a_szFormat, va_list a_vargs);
	static TString8 FromFormat(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);

private:
	TBOOL StartsWithImpl(const TCHAR* a_pcString, TINT a_iLength, TBOOL a_bNoCase) const;
	TBOOL EndsWithImpl(const TCHAR* a_pcString, TINT a_iLength, TBOOL a_bNoCase) const;
};

} // namespace Varen
