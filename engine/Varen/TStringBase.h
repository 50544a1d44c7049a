#pragma once
// What TString8 and TString16 share, over their unit type (TCHAR or TWCHAR): the buffer with
// its spare window of up to 255 units and exact reallocation, the shared empty text, the
// per-width default-allocator callback, and the edits, which keep the old buffer alive until
// they have copied out of it. The code lives in TStringBase.cpp, instantiated for both widths.

#include <cstdarg>

#include "engine/Core/T2Allocator.h"

namespace Varen {

template <class T>
class TStringBase
{
public:
	typedef T2Allocator* (*DefaultAllocatorCB)();

	// The length is a signed 24-bit field; longer texts are cut to this (reported).
	static constexpr TINT MAX_LENGTH = 0x7FFFFF;
	static constexpr TINT MAX_EXCESS = 255;
	// Formatting works in a local buffer of this many units, terminator included.
	static constexpr TINT FORMAT_BUFFER_SIZE = 1024;

	void FreeBuffer();
	void Reset();
	// Sets the length; returns whether the buffer was replaced or switched to NullString.
	// With a_bFreeOld the old buffer is released at once and the first unit zeroed.
	// A failed allocation leaves the string empty (a_bFreeOld) or unchanged.
	TBOOL AllocBuffer(TINT a_iLength, TBOOL a_bFreeOld = TTRUE);
	// Room for a_iSize units without changing the text. The spare field records at most
	// 255, so an empty string stays as it is and a larger request reserves length + 255.
	void Reserve(TINT a_iSize);

	static DefaultAllocatorCB GetDefaultAllocatorCB() { return sm_pDefaultAllocatorCB; }

	TINT Length() const { return m_iStrLen; }
	TINT ExcessLength() const { return m_iExcessLen; }
	TBOOL IsIndexValid(TINT a_iIndex) const { return a_iIndex >= 0 && a_iIndex <= m_iStrLen; }
	T& operator[](TINT a_iIndex) { return m_pBuffer[a_iIndex]; }
	const T& operator[](TINT a_iIndex) const { return m_pBuffer[a_iIndex]; }
	operator const T*() const { return m_pBuffer; }
	T2Allocator* GetAllocator() const { return m_pAllocator; }

	TINT Find(T a_cCharacter, TINT a_iStart = 0) const;
	TINT Find(const T* a_pcString, TINT a_iStart = 0) const;
	TINT FindReverse(T a_cCharacter, TINT a_iStart = -1) const;
	TINT Compare(const T* a_pcString, TINT a_iLength = -1) const;
	TINT CompareNoCase(const T* a_pcString, TINT a_iLength = -1) const;
	TBOOL IsAllLowerCase() const;
	TBOOL IsAllUpperCase() const;

	static T NullString[1];

protected:
	// A null allocator means the memory manager itself.
	explicit TStringBase(T2Allocator* a_pAllocator);
	~TStringBase() { FreeBuffer(); }
	TStringBase(const TStringBase&) = delete;
	TStringBase& operator=(const TStringBase&) = delete;

	// a_iLength, or all of a_iAvailable when it is negative or larger.
	static TINT ClampLength(TINT a_iLength, TINT a_iAvailable);
	// Clamps a_iAdd so that a_iLength + a_iAdd stays within MAX_LENGTH (reported).
	static TINT ClampAddition(TINT a_iLength, TINT a_iAdd);
	// Length of a text, read no further than a_iLength (-1: all) and the longest string.
	static TINT MeasureText(const T* a_pcString, TINT a_iLength);
	const T* GetString() const { return m_pBuffer; }

	void CopyString(const TStringBase& a_rOther, TINT a_iLength);
	// A null text empties the string; the string's own buffer copies nothing.
	void CopyText(const T* a_pcString, TINT a_iLength);
	// A text of the other width, converted (bytes widened as unsigned, units cut to their low
	// byte); a null text empties the string.
	template <class U> void CopyConverted(const U* a_pcString, TINT a_iLength);
	void ConcatString(const TStringBase& a_rOther, TINT a_iLength);
	void ConcatText(const T* a_pcString, TINT a_iLength);
	// Appends exactly a_iLength units of either width; the text may lie in the own buffer.
	template <class U> void AppendText(const U* a_pcString, TINT a_iLength);
	void InsertText(const T* a_pcString, TINT a_iIndex, TINT a_iLength);
	void RemoveUnits(TINT a_iIndex, TINT a_iCount);
	void TruncateText(TINT a_iLength);
	void AdoptText(T* a_pBuffer, TINT a_iLength);
	void FormatText(const T* a_szFormat, va_list a_vargs);
	// The range of a substring: a negative start is 0, the count is cut to the text; false
	// when the start lies at or beyond the end.
	TBOOL ClampRange(TINT& a_riStart, TINT& a_riCount) const;

	static DefaultAllocatorCB sm_pDefaultAllocatorCB;

	T* m_pBuffer;
	TINT32 m_iStrLen : 24;
	TUINT32 m_iExcessLen : 8;
	T2Allocator* m_pAllocator;

private:
	TBOOL OwnsBuffer() const { return m_iStrLen > 0; }
	TBOOL PointsIntoBuffer(const T* a_pcString) const;
	T* Allocate(TINT a_iUnits);
	void Release(T* a_pBuffer);
	// Sets the text to a_iLength units of a_pcString, which may lie inside the own buffer.
	void AssignUnits(const T* a_pcString, TINT a_iLength);
};

extern template class TStringBase<TCHAR>;
extern template class TStringBase<TWCHAR>;

} // namespace Varen
