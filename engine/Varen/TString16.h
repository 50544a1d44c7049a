#pragma once
// The engine's owned UTF-16 string, the twin of TString8: same spare window and exact
// reallocation, a shared empty text. A null allocator means the memory manager itself.

#include <cstdarg>

#include "engine/Core/T2Allocator.h"

namespace Varen {

class TString8;

class TString16
{
public:
	typedef T2Allocator* (*DefaultAllocatorCB)();

	static constexpr TINT MAX_LENGTH = 0x7FFFFF;
	static constexpr TINT MAX_EXCESS = 255;
	static constexpr TINT FORMAT_BUFFER_SIZE = 1024;

	// The allocator argument defaults, at the call site, to the default allocator; an explicit
	// null uses the memory manager for the string's whole life.
	TString16();
	explicit TString16(T2Allocator* a_pAllocator);
	TString16(const TString16& a_rOther, T2Allocator* a_pAllocator = GetDefaultAllocator());
	TString16(const TWCHAR* a_pcString, T2Allocator* a_pAllocator = GetDefaultAllocator());
	TString16(const TString8& a_rOther, T2Allocator* a_pAllocator = GetDefaultAllocator());
	TString16(const TCHAR* a_pcString, T2Allocator* a_pAllocator = GetDefaultAllocator());
	explicit TString16(TINT a_iLength, T2Allocator* a_pAllocator = GetDefaultAllocator());
	~TString16();

	void FreeBuffer();
	void Reset();
	TBOOL AllocBuffer(TINT a_iLength, TBOOL a_bFreeOld = TTRUE);
	// As TString8::Reserve: an empty string stays as it is, at most 255 spare units.
	void Reserve(TINT a_iSize);
	// Takes a buffer from the string's allocator; an owned buffer the string held is released.
	void AdoptBuffer(TWCHAR* a_pBuffer, TINT a_iLength = -1);

	static T2Allocator* GetDefaultAllocator();
	static void SetDefaultAllocatorCB(DefaultAllocatorCB a_pCallback);
	static DefaultAllocatorCB GetDefaultAllocatorCB() { return sm_pDefaultAllocatorCB; }

	TString16& Copy(const TString16& a_rOther, TINT a_iLength = -1);
	TString16& Copy(const TWCHAR* a_pcString, TINT a_iLength = -1);
	TString16& Copy(const TString8& a_rOther, TINT a_iLength = -1);
	TString16& Copy(const TCHAR* a_pcString, TINT a_iLength = -1);

	TString16& operator=(const TWCHAR* a_pcString) { return Copy(a_pcString); }
	TString16& operator=(const TString16& a_rOther) { return Copy(a_rOther); }
	TString16& operator=(const TString8& a_rOther) { return Copy(a_rOther); }
	TString16& operator=(const TCHAR* a_pcString) { return Copy(a_pcString); }

	TString16& Concat(const TString16& a_rOther, TINT a_iLength = -1);
	TString16& Concat(const TWCHAR* a_pcString, TINT a_iLength = -1);
	TString16 operator+(const TWCHAR* a_pRHS) const;
	TString16 operator+(const TString16& a_rRHS) const;
	friend TString16 operator+(const TWCHAR* a_pLHS, const TString16& a_rRHS);

	TString16& Insert(const TWCHAR* a_pcString, TINT a_iIndex, TINT a_iLength = -1);
	TString16& Insert(const TString16& a_rOther, TINT a_iIndex, TINT a_iLength = -1);
	TString16& Remove(TINT a_iIndex, TINT a_iCount);
	TString16& Truncate(TINT a_iLength);

	TINT Length() const { return m_iStrLen; }
	TINT ExcessLength() const { return m_iExcessLen; }
	TBOOL IsIndexValid(TINT a_iIndex) const { return a_iIndex >= 0 && a_iIndex <= m_iStrLen; }
	const TWCHAR* GetString() const { return m_pBuffer; }
	// Null for an index outside 0..length; the changeable form reports it.
	const TWCHAR* GetString(TINT a_iIndex) const { return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : TNULL; }
	TWCHAR* GetString(TINT a_iIndex);
	TWCHAR& operator[](TINT a_iIndex) { return m_pBuffer[a_iIndex]; }
	const TWCHAR& operator[](TINT a_iIndex) const { return m_pBuffer[a_iIndex]; }
	operator const TWCHAR*() const { return m_pBuffer; }
	T2Allocator* GetAllocator() const { return m_pAllocator; }

	TINT Find(TWCHAR a_cCharacter, TINT a_iStart = 0) const;
	TINT Find(const TWCHAR* a_pcString, TINT a_iStart = 0) const;
	TINT FindReverse(TWCHAR a_cCharacter, TINT a_iStart = -1) const;
	TINT Compare(const TWCHAR* a_pcString, TINT a_iLength = -1) const;
	TINT CompareNoCase(const TWCHAR* a_pcString, TINT a_iLength = -1) const;
	TString16 Mid(TINT a_iStart, TINT a_iCount) const;
	TString16 Right(TINT a_iCount) const { return Mid(m_iStrLen - a_iCount, a_iCount); }
	TBOOL IsAllLowerCase() const;
	TBOOL IsAllUpperCase() const;
	TBOOL IsIdentifier() const;

	// Wide formats: see T2String16.
	TString16& Format(const TWCHAR* a_szFormat, ...);
	TString16& FormatV(const TWCHAR* a_szFormat, va_list a_vargs);

	static TWCHAR NullString[1];

private:
	static TINT ClampAddition(TINT a_iLength, TINT a_iAdd);
	TBOOL OwnsBuffer() const { return m_iStrLen > 0; }
	TBOOL PointsIntoBuffer(const TWCHAR* a_pcString) const;
	TWCHAR* Allocate(TINT a_iUnits);
	void Release(TWCHAR* a_pBuffer);
	void CopyUnits(const TWCHAR* a_pcString, TINT a_iLength);
	void Append(const TWCHAR* a_pcString, TINT a_iLength);

	static DefaultAllocatorCB sm_pDefaultAllocatorCB;

	TWCHAR* m_pBuffer;
	TINT32 m_iStrLen : 24;
	TUINT32 m_iExcessLen : 8;
	T2Allocator* m_pAllocator;
};

} // namespace Varen
