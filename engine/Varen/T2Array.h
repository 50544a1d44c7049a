#pragma once
// Plain inline array whose every access checks the index.

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

template <class T, TINT Capacity>
class T2Array
{
	static_assert(Capacity > 0, "an array needs an element");

public:
	// An index outside the array reaches a scratch element instead.
	T& operator[](TINT a_iIndex)
	{
		TASSERT(a_iIndex >= 0 && a_iIndex < Capacity);
		if (a_iIndex < 0 || a_iIndex >= Capacity) return Scratch();
		return m_aData[a_iIndex];
	}
	const T& operator[](TINT a_iIndex) const { return (*const_cast<T2Array*>(this))[a_iIndex]; }

	void Fill(const T& a_rValue)
	{
		for (TINT i = 0; i < Capacity; i++) m_aData[i] = a_rValue;
	}

private:
	static T& Scratch()
	{
		static T s_oScratch{};
		return s_oScratch;
	}

	T m_aData[Capacity];
};

} // namespace Varen
