#pragma once
// An invisible placed entity that switches terrain cells of the current region off (or on again)
// when the trigger message reaches it: the cells of "TriggerCellList", or with "InvertCells"
// every cell of the region that is not listed. It acts once; a reset (message 46) arms it again
// and leaves the cells as they are. Never ticked, not in the spatial hash, no model.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"

namespace TerrainTypes {
struct Cell;
}

class ATriggerCell : public ABaseEntity
{
	TDECLARE_CLASS(ATriggerCell, ABaseEntity)

public:
	enum CELLFLAG : TUINT8
	{
		// Set: the trigger enables the cells; clear: it disables them.
		CELLFLAG_State = 0x1,
		CELLFLAG_Invert = 0x4,
		// Carried out since the last reset.
		CELLFLAG_Applied = 0x8,
	};

	ATriggerCell();
	~ATriggerCell() override;

	// A missing or empty "TriggerCellList" leaves the trigger without cells (one Error line).
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;

	// Enabling only clears the disabled bit (the streamer loads the cell when it wants it).
	// Disabling sets it and unloads a loaded (or load-requested) cell of the current region, or
	// has a loading one dropped when its load completes.
	static void SetCellEnabled(TerrainTypes::Cell* a_pCell, TBOOL a_bEnable);

	TUINT8 GetCellFlags() const { return m_uiCellFlags; }
	TINT GetNumCells() const { return m_numCells; }
	TINT GetCell(TINT a_iIndex) const { return m_cells[a_iIndex]; }

private:
	// Listed indices outside the region are reported and skipped.
	void Apply();
	TBOOL IsListed(TINT a_iCell) const;

	TINT32* m_cells;
	TINT32 m_numCells;
	TUINT8 m_uiCellFlags;
};
