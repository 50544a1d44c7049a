#pragma once
// Pseudo-random numbers: the small ISAAC generator (16-word state), whose mixing words
// start from the seed plus the golden ratio. Two generators seeded alike draw the same
// sequence; each draw consumes one raw word.

#include "engine/Core/TTypes.h"

namespace Varen {

class TRandom
{
public:
	static constexpr TINT RANDSIZE = 16;

	// Seeded from the low 32 bits of the high-resolution counter.
	TRandom();
	explicit TRandom(TUINT32 a_uiSeed);

	void SetSeed(TUINT32 a_uiSeed);

	TUINT32 GetInt();
	// [0, upper); 0 for upper 0.
	TUINT32 GetInt(TUINT32 a_iUpper);
	// [lower, upper); upper > lower is asserted.
	TUINT32 GetInt(TUINT32 a_iLower, TUINT32 a_iUpper);
	// [0, 1], reaching 1.0 only by rounding of the top raw words.
	TFLOAT GetFloat();
	TFLOAT GetFloat(TFLOAT a_fMin, TFLOAT a_fMax);
	// [-1, 1].
	TFLOAT GetFloat2();

private:
	void Init();
	void Generate();

	TUINT32 m_uiSeed;
	TUINT32 m_uiCount;
	TUINT32 m_auiResults[RANDSIZE];
	TUINT32 m_auiMemory[RANDSIZE];
	TUINT32 m_uiA;
	TUINT32 m_uiB;
	TUINT32 m_uiC;
};

} // namespace Varen
