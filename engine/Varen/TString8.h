#pragma once
// The engine's owned 8-bit string. The buffer comes from a per-string allocator and keeps up
// to 255 spare characters, so small growth and shrinking do not reallocate; a reallocation
// takes exactly length + 1 bytes. Every empty string points at the shared NullString.

#include <cstdarg>

#include "engine/Core/T2Allocator.h"

namespace Varen {

class TString16;

class TString8
{
public:
	typedef T2Allocator* (*DefaultAllocatorCB)();

	// The length is a signed 24-bit field; longer texts are cut to this (reported).
	static constexpr TINT MAX_LENGTH = 0x7FFFFF;
	static constexpr TINT MAX_EXCESS = 255;
	// Formatting works in a local buffer of this many characters, terminator included.
	static constexpr TINT FORMAT_BUFFER_SIZE = 1024;

	// A null allocator means the default allocator of the moment.
	explicit TString8(T2Allocator* a_pAllocator = TNULL);
	TString8(const TString8& a_rOther, T2Allocator* a_pAllocator = TNULL);
	TString8(const TString16& a_rOther, T2Allocator* a_pAllocator = TNULL);
	TString8(const TCHAR* a_pcString, T2Allocator* a_pAllocator = TNULL);
	TString8(const TWCHAR* a_pcString, T2Allocator* a_pAllocator = TNULL);
	// A string of that length whose first character is 0 and the rest undefined until written.
	explicit TString8(TINT a_iLength, T2Allocator* a_pAllocator = TNULL);
	~TString8();

	void FreeBuffer();
	void Reset();
	// Sets the length; returns whether the buffer was replaced or switched to NullString.
	// With a_bFreeOld the old buffer is released at once and the first character zeroed.
	// A failed allocation leaves the string empty (a_bFreeOld) or unchanged.
	TBOOL AllocBuffer(TINT a_iLength, TBOOL a_bFreeOld = TTRUE);
	// Room for a_iSize characters without changing the text. The spare field records at most
	// 255, so an empty string stays as it is and a larger request reserves length + 255.
	void Reserve(TINT a_iSize);
	// Takes a buffer from a_pBuffer's owner; it must come from this string's allocator.
	void AdoptBuffer(TCHAR* a_pBuffer, TINT a_iLength = -1);

	static T2Allocator* GetDefaultAllocator();
	static void SetDefaultAllocatorCB(DefaultAllocatorCB a_pCallback) { sm_pDefaultAllocatorCB = a_pCallback; }
	static DefaultAllocatorCB GetDefaultAllocatorCB() { return sm_pDefaultAllocatorCB; }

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

	TINT Length() const { return m_iStrLen; }
	TINT ExcessLength() const { return m_iExcessLen; }
	TBOOL IsIndexValid(TINT a_iIndex) const { return a_iIndex >= 0 && a_iIndex <= m_iStrLen; }
	const TCHAR* GetString() const;
	// An index outside 0..length is reported and gives the terminator.
	const TCHAR* GetString(TINT a_iIndex) const;
	TCHAR* GetString(TINT a_iIndex);
	const TCHAR* GetStringOrNull(TINT a_iIndex) const { return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : TNULL; }
	TCHAR& operator[](TINT a_iIndex) { return m_pBuffer[a_iIndex]; }
	const TCHAR& operator[](TINT a_iIndex) const { return m_pBuffer[a_iIndex]; }
	operator const TCHAR*() const { return m_pBuffer; }
	T2Allocator* GetAllocator() const { return m_pAllocator; }

	TINT Find(TCHAR a_cCharacter, TINT a_iStart = 0) const;
	TINT Find(const TCHAR* a_pcString, TINT a_iStart = 0) const;
	TINT FindReverse(TCHAR a_cCharacter, TINT a_iStart = -1) const;
	TINT Compare(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TINT CompareNoCase(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL IsEqual(const TString8& a_rOther) const;
	TBOOL IsEqualNoCase(const TString8& a_rOther) const;
	TBOOL StartsWith(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL EndsWith(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL StartsWithNoCase(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TBOOL EndsWithNoCase(const TCHAR* a_pcString, TINT a_iLength = -1) const;
	TString8 Mid(TINT a_iStart, TINT a_iCount) const;
	TString8 Right(TINT a_iCount) const { return Mid(m_iStrLen - a_iCount, a_iCount); }
	TBOOL IsAllLowerCase() const;
	TBOOL IsAllUpperCase() const;
	TBOOL IsIdentifier() const;
	TINT ToInt() const;
	TFLOAT ToFloat() const;
	TBOOL ToBool() const;

	TString8& Format(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	TString8& FormatV(const TCHAR* a_szFormat, va_list a_vargs);
	static TString8 FromFormat(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);

	static TCHAR NullString[1];

private:
	// Clamps a_iAdd so that a_iLength + a_iAdd stays within MAX_LENGTH (reported).
	static TINT ClampAddition(TINT a_iLength, TINT a_iAdd);
	TBOOL OwnsBuffer() const { return m_iStrLen > 0; }
	TBOOL PointsIntoBuffer(const TCHAR* a_pcString) const;
	// Copies a_iLength bytes that may lie inside the own buffer.
	void CopyBytes(const TCHAR* a_pcString, TINT a_iLength);
	void Append(const TCHAR* a_pcString, TINT a_iLength);
	// Appends the low byte of each unit.
	void AppendUnits(const TWCHAR* a_pcString, TINT a_iLength);
	TBOOL StartsWithImpl(const TCHAR* a_pcString, TINT a_iLength, TBOOL a_bNoCase) const;
	TBOOL EndsWithImpl(const TCHAR* a_pcString, TINT a_iLength, TBOOL a_bNoCase) const;

	static DefaultAllocatorCB sm_pDefaultAllocatorCB;

	TCHAR* m_pBuffer;
	TINT32 m_iStrLen : 24;
	TUINT32 m_iExcessLen : 8;
	T2Allocator* m_pAllocator;
};

} // namespace Varen
