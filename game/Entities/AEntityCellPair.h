#pragma once
// An entity's membership of the terrain: the pair sits in at most one of the factory's unlinked
// list, its always-tick list or a cell's entity list, and its stale node in the factory's list of
// entities to re-file at the end of the tick.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

class ABaseEntity;
class AEntityCellPair;

namespace TerrainTypes {
struct Cell;
}

class AEntityStaleNode : public Varen::T2DList<AEntityStaleNode>::Node
{
public:
	explicit AEntityStaleNode(AEntityCellPair* a_pPair) : m_pPair(a_pPair) {}

	AEntityCellPair* GetPair() const { return m_pPair; }

	// The factory's re-filing pass that last re-filed the entity; 0 before the first.
	TUINT32 m_uiRefilePass = 0;

private:
	AEntityCellPair* m_pPair;
};

class AEntityCellPair : public Varen::T2DList<AEntityCellPair>::Node
{
public:
	explicit AEntityCellPair(ABaseEntity* a_pOwner) : m_pOwner(a_pOwner), m_pCell(TNULL), m_oStaleNode(this) {}

	AEntityCellPair(const AEntityCellPair&) = delete;
	AEntityCellPair& operator=(const AEntityCellPair&) = delete;

	ABaseEntity* m_pOwner;
	// The cell the entity was last assigned to, or null.
	TerrainTypes::Cell* m_pCell;
	AEntityStaleNode m_oStaleNode;
};
