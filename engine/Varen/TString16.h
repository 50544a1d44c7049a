#pragma once
// The engine's owned UTF-16 string, the twin of TString8: the same storage (TStringBase), a
// shared empty text. A null allocator means the memory manager itself.

#include "engine/Varen/TStringBase.h"

namespace Varen {

class TString8;

class TString16 : public TStringBase<TWCHAR>
{
public:
	// The allocator argument defaults, at the call site, to the default allocator; an explicit
	// null uses the memory manager for the string's whole life.
	TString16();
	explicit TString16(T2Allocator* a_pAllocator);
	TString16(const TString16& a_rOther, T2Allocator* a_pAllocator = GetDefaultAllocator());
	TString16(const TWCHAR* a_pcString, T2Allocator* a_pAllocator = GetDefaultAllocator());
	TString16(const TString8& a_rOther, T2Allocator* a_pAllocator = GetDefaultAllocator());
	TString16(const TCHAR* a_pcString, T2Allocator* a_pAllocator = GetDefaultAllocator());
	explicit TString16(TINT a_iLength, T2Allocator* a_pAllocator = GetDefaultAllocator());

	// Takes a buffer from the string's allocator; an owned buffer the string held is released.
	void AdoptBuffer(TWCHAR* a_pBuffer, TINT a_iLength = -1) { AdoptText(a_pBuffer, a_iLength); }

	static T2Allocator* GetDefaultAllocator() { return sm_pDefaultAllocatorCB(); }
	static void SetDefaultAllocatorCB(DefaultAllocatorCB a_pCallback);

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

	const TWCHAR* GetString() const { return m_pBuffer; }
	// Null for an index outside 0..length; the changeable form reports it.
	const TWCHAR* GetString(TINT a_iIndex) const { return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : TNULL; }
	TWCHAR* GetString(TINT a_iIndex);

	TString16 Mid(TINT a_iStart, TINT a_iCount) const;
	TString16 Right(TINT a_iCount) const { return Mid(m_iStrLen - a_iCount, a_iCount); }
	TBOOL IsIdentifier() const;

	// Wide formats: see T2String16.
	TString16& Format(const TWCHAR* a_szFormat, ...);
	TString16& FormatV(const TWCHAR* a_szFormat, va_list a_vargs);
};

} // namespace Varen
