#pragma once
// Reference-count mix-in; the holder tears the object down when the count reaches 0.

#include "engine/Core/TDebug.h"

namespace Varen {

class TRefCounted
{
public:
	TRefCounted() : m_iRefCount(0) {}

	TINT GetRefCount() const { return m_iRefCount; }
	TINT IncRefCount() { return ++m_iRefCount; }

	// Returns the new count. Releasing an unreferenced object is reported and the count
	// stays 0.
	TINT DecRefCount()
	{
		TASSERT(m_iRefCount >= 1);
		if (m_iRefCount >= 1)
			m_iRefCount--;
		return m_iRefCount;
	}

protected:
	TINT m_iRefCount;
};

} // namespace Varen
