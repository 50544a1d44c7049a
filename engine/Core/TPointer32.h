#pragma once
// A pointer field of a file record: four bytes holding an address below 4 GiB, as the record
// was laid out for a 32-bit program. Loading code relocates such fields in place; run-time
// code reads and writes them as T*. Storing an address above 4 GiB is reported and stores 0.
//
// The type is trivial, so records holding it keep their file layout and can be used in place;
// a default-constructed field is not initialised, as a record field read from a file.

#include <type_traits>

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

template <class T>
class TPtr32
{
public:
	TPtr32() = default;
	TPtr32(T* a_pPointer) : m_uiAddress(ToAddress(a_pPointer)) {}

	TPtr32& operator=(T* a_pPointer)
	{
		m_uiAddress = ToAddress(a_pPointer);
		return *this;
	}

	T* Get() const { return reinterpret_cast<T*>(static_cast<TUINTPTR>(m_uiAddress)); }
	operator T*() const { return Get(); }

	template <class U = T>
	requires(!std::is_void_v<U>) U* operator->() const { return Get(); }
	template <class U = T>
	requires(!std::is_void_v<U>) U& operator*() const { return *Get(); }

	// The stored 32 bits, for relocation and for checks against a block's bounds.
	TUINT32 GetAddress() const { return m_uiAddress; }
	void SetAddress(TUINT32 a_uiAddress) { m_uiAddress = a_uiAddress; }

	static TBOOL Fits(const void* a_pPointer) { return reinterpret_cast<TUINTPTR>(a_pPointer) <= TUINT32_MAX; }

	// The address as 32 bits; 0, reported, when it lies above 4 GiB.
	static TUINT32 ToAddress(const void* a_pPointer)
	{
		TBOOL bFits = Fits(a_pPointer);
		TASSERT_MSG(bFits, "a record's 4-byte pointer field cannot hold an address above 4 GiB");
		return bFits ? static_cast<TUINT32>(reinterpret_cast<TUINTPTR>(a_pPointer)) : 0;
	}

private:
	TUINT32 m_uiAddress;
};

static_assert(sizeof(TPtr32<void>) == 4 && alignof(TPtr32<void>) == 4);
static_assert(std::is_trivial_v<TPtr32<int>> && std::is_standard_layout_v<TPtr32<int>>);

} // namespace Varen
