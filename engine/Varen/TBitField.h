#pragma once
// Fixed set of NUM_BITS flags packed into 32-bit words; bit n is bit n % 32 of word n / 32,
// counted from the least significant bit.

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

template <TINT NUM_BITS>
class TBitField
{
	static_assert(NUM_BITS > 0, "a field needs a bit");

public:
	static constexpr TINT NUM_WORDS = (NUM_BITS + 31) / 32;

	TBitField() { Clear(); }

	void Clear()
	{
		for (TINT i = 0; i < NUM_WORDS; i++) m_aWords[i] = 0;
	}

	TBOOL IsSet(TINT a_iBitNum) const
	{
		TASSERT(a_iBitNum >= 0);
		TASSERT(a_iBitNum < NUM_BITS);
		if (a_iBitNum < 0 || a_iBitNum >= NUM_BITS) return TFALSE;
		return (m_aWords[a_iBitNum >> 5] & Mask(a_iBitNum)) != 0;
	}

	// A bit number outside the field changes nothing.
	void Set(TINT a_iBitNum, TBOOL a_bValue)
	{
		TASSERT(a_iBitNum >= 0);
		TASSERT(a_iBitNum < NUM_BITS);
		if (a_iBitNum < 0 || a_iBitNum >= NUM_BITS) return;
		if (a_bValue)
			m_aWords[a_iBitNum >> 5] |= Mask(a_iBitNum);
		else
			m_aWords[a_iBitNum >> 5] &= ~Mask(a_iBitNum);
	}

	TUINT32 GetWord(TINT a_iWord) const
	{
		TASSERT(a_iWord >= 0 && a_iWord < NUM_WORDS);
		return (a_iWord >= 0 && a_iWord < NUM_WORDS) ? m_aWords[a_iWord] : 0;
	}

private:
	static TUINT32 Mask(TINT a_iBitNum) { return 1u << (a_iBitNum & 31); }

	TUINT32 m_aWords[NUM_WORDS];
};

} // namespace Varen
