#pragma once
// The engine's record of one kit phantom: its kind, its world and whether it is in the
// simulation. The physics manager creates, places and destroys it.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

namespace PhysicsKit {
class KitPhantom;
} // namespace PhysicsKit

namespace Varen {

class TPhysicsPhantomContainer : public T2DList<TPhysicsPhantomContainer>::Node
{
public:
	enum TPhantomType : TINT
	{
		TPhantomType_AABB = 0,
		TPhantomType_Simple = 1,
		TPhantomType_Caching = 2,
	};

	enum Flags : TUINT32
	{
		PPF_AABB = 0x1,
		PPF_SIMPLE = 0x2,
		PPF_CACHING = 0x4,
		PPF_IN_SIMULATION = 0x8,
		PPF_TYPES = PPF_AABB | PPF_SIMPLE | PPF_CACHING,
	};

	TPhysicsPhantomContainer() : m_uiWorld(0), m_shapeType(0), m_uiFlags(0), m_phantom(TNULL) {}

	// AABB when no type bit is set.
	TINT GetType() const;
	// Any other value clears every type bit.
	void SetType(TINT a_iType);
	TBOOL IsInSimulation() const { return (m_uiFlags & PPF_IN_SIMULATION) != 0; }

	TUINT16 m_uiWorld;
	TUINT16 m_shapeType; // the shape data's type for shape phantoms, else 0
	TUINT32 m_uiFlags;
	PhysicsKit::KitPhantom* m_phantom; // one reference held
};

} // namespace Varen
