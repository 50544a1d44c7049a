#pragma once
// Reference counting of kit objects: an object starts with one reference, held by its
// creator, and deletes itself when the last one is removed.

#include "engine/Core/TTypes.h"

namespace PhysicsKit {

class KitReferenced
{
public:
	KitReferenced() : m_iReferenceCount(1) {}
	KitReferenced(const KitReferenced&) = delete;
	KitReferenced& operator=(const KitReferenced&) = delete;

	void AddReference() { m_iReferenceCount++; }
	void RemoveReference()
	{
		if (--m_iReferenceCount == 0) delete this;
	}
	TINT GetReferenceCount() const { return m_iReferenceCount; }

protected:
	virtual ~KitReferenced() = default;

private:
	TINT m_iReferenceCount;
};

} // namespace PhysicsKit
