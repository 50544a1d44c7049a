/*
 * Produces repeatable pseudo-random integers and floats from a 32-bit seed. SetSeed spreads the
 * seed over a state table through Init, Generate turns that table into a block of RANDSIZE
 * results, and the other getters all draw from GetInt(), which refills the block when it runs out.
 */
#include "engine/Math/TRandom.h"

#include "engine/Core/TDebug.h"
#include "platform/win32/Win32Time.h"

namespace Varen {

namespace {

constexpr TUINT32 GOLDEN_RATIO = 0x9E3779B9u;

void Mix(TUINT32 (&a_rauiM)[8])
{
	TUINT32* m = a_rauiM;
	m[0] ^= m[1] << 11; m[3] += m[0]; m[1] += m[2];
	m[1] ^= m[2] >> 2;  m[4] += m[1]; m[2] += m[3];
	m[2] ^= m[3] << 8;  m[5] += m[2]; m[3] += m[4];
	m[3] ^= m[4] >> 16; m[6] += m[3]; m[4] += m[5];
	m[4] ^= m[5] << 10; m[7] += m[4]; m[5] += m[6];
	m[5] ^= m[6] >> 4;  m[0] += m[5]; m[6] += m[7];
	m[6] ^= m[7] << 8;  m[1] += m[6]; m[7] += m[0];
	m[7] ^= m[0] >> 9;  m[2] += m[7]; m[0] += m[1];
}

TUINT32 CounterSeed()
{
	TINT64 iCount = 0;
	Win32::QueryPerformanceCounter(&iCount);
	return TUINT32(TUINT64(iCount));
}

} // namespace

TRandom::TRandom()
{
	SetSeed(CounterSeed());
}

TRandom::TRandom(TUINT32 a_uiSeed)
{
	SetSeed(a_uiSeed);
}

void TRandom::SetSeed(TUINT32 a_uiSeed)
{
	m_uiSeed = a_uiSeed;
	Init();
}

void TRandom::Init()
{
	m_uiCount = 0;
	m_uiA = 0;
	m_uiB = 0;
	m_uiC = 0;
	TUINT32 auiM[8];
	// All eight words start equal; the Mix rounds that follow make them differ before they fill
	// the table.
	for (TUINT32& ruiWord : auiM) ruiWord = m_uiSeed + GOLDEN_RATIO;
	for (TINT i = 0; i < 4; ++i) Mix(auiM);
	for (TINT i = 0; i < RANDSIZE; i += 8)
	{
		Mix(auiM);
		for (TINT j = 0; j < 8; ++j) m_auiMemory[i + j] = auiM[j];
	}
	Generate();
	m_uiCount = RANDSIZE;
}

void TRandom::Generate()
{
	m_uiC += 1;
	m_uiB += m_uiC;
	TUINT32 uiA = m_uiA;
	TUINT32 uiB = m_uiB;
	for (TINT i = 0; i < RANDSIZE; ++i)
	{
		switch (i & 3)
		{
			case 0: uiA ^= uiA << 13; break;
			case 1: uiA ^= uiA >> 6; break;
			case 2: uiA ^= uiA << 2; break;
			default: uiA ^= uiA >> 16; break;
		}
		TUINT32 uiX = m_auiMemory[i];
		// Masking with RANDSIZE - 1 wraps the index only if RANDSIZE is a power of two.
		uiA += m_auiMemory[(i + 8) & (RANDSIZE - 1)];
		TUINT32 uiY = m_auiMemory[(uiX >> 2) & (RANDSIZE - 1)] + uiA + uiB;
		m_auiMemory[i] = uiY;
		// The new word must be stored first, since this lookup can land on the slot just written.
		uiB = m_auiMemory[(uiY >> 6) & (RANDSIZE - 1)] + uiX;
		m_auiResults[i] = uiB;
	}
	m_uiA = uiA;
	m_uiB = uiB;
}

// The block is read from its last word down to its first.
TUINT32 TRandom::GetInt()
{
	TUINT32 uiRemaining = m_uiCount;
	if (uiRemaining != 0)
	{
		m_uiCount = uiRemaining - 1;
		return m_auiResults[uiRemaining - 1];
	}
	Generate();
	m_uiCount = RANDSIZE - 1;
	return m_auiResults[RANDSIZE - 1];
}

TUINT32 TRandom::GetInt(TUINT32 a_iUpper)
{
	// The high half of the 64-bit product lies in [0, a_iUpper): a draw of 0x80000000 with a bound
	// of 10 gives 5. A bound of 0 gives 0.
	return TUINT32((TUINT64(a_iUpper) * GetInt()) >> 32);
}

TUINT32 TRandom::GetInt(TUINT32 a_iLower, TUINT32 a_iUpper)
{
	TASSERT(a_iUpper > a_iLower);
	return a_iLower + GetInt(a_iUpper - a_iLower);
}

TFLOAT TRandom::GetFloat()
{
	// The 31-bit value is rounded to float precision, so the largest draws become exactly 1.0.
	return TFLOAT(GetInt() >> 1) * 0x1p-31f;
}

TFLOAT TRandom::GetFloat(TFLOAT a_fMin, TFLOAT a_fMax)
{
	return GetFloat() * (a_fMax - a_fMin) + a_fMin;
}

TFLOAT TRandom::GetFloat2()
{
	return TFLOAT(GetInt() >> 1) * 0x1p-30f - 1.0f;
}

} // namespace Varen
