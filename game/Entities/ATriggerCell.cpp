/*
 * Switches terrain cells on or off in one go when a trigger message arrives, by editing the
 * disabled bit in the cells' runtime flags. ReadParams turns the placed record into option bits
 * and an owned copy of the cell list. OnMessage then runs Apply, which picks the cells and hands
 * them to SetCellEnabled. CELLFLAG_Applied shares a byte with the options and blocks further
 * triggers until OnReset clears it.
 */
#include "game/Entities/ATriggerCell.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace TerrainTypes;

TDEFINE_CLASS(ATriggerCell, ABaseEntity);

namespace {

// Cells the streamer holds or has been asked to load: these are unloaded when disabled.
constexpr TUINT32 TRIGGERCELL_RESIDENT = CellRuntimeFlag_Loaded | CellRuntimeFlag_QueuedLoad;

TINT TriggerCellRegion()
{
	const ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance();
	return pInterface != TNULL ? pInterface->GetCurrentRegion() : 0;
}

} // namespace

ATriggerCell::ATriggerCell() : m_cells(TNULL), m_numCells(0), m_uiCellFlags(0)
{
	SetHashed(TFALSE);
	SetTicking(TFALSE);
	SetFlags(GetFlags() & ~FLAG_DontTick);
}

ATriggerCell::~ATriggerCell() { delete[] m_cells; }

void ATriggerCell::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	TINT32 iState = 0;
	a_rData.GetInt(iState, "State");
	if (iState != 0) m_uiCellFlags |= CELLFLAG_State;
	TBOOL bInvert = TFALSE;
	a_rData.GetBool(bInvert, "InvertCells");
	if (bInvert) m_uiCellFlags |= CELLFLAG_Invert;

	const TINT32* piCells = TNULL;
	const TINT iCount = a_rData.GetInt32Array("TriggerCellList", piCells);
	// The old list goes before the count is checked, so a repeated read with no cells leaves an
	// empty trigger rather than the earlier list.
	delete[] m_cells;
	m_cells = TNULL;
	m_numCells = 0;
	if (iCount <= 0 || piCells == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "ATriggerCell %d: no \"TriggerCellList\"; the trigger has no cells", TINT(GetID()));
		return;
	}
	m_numCells = iCount;
	m_cells = new TINT32[TUINT32(iCount)];
	for (TINT i = 0; i < iCount; i++) m_cells[i] = piCells[i];
}

void ATriggerCell::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
		if (!(m_uiCellFlags & CELLFLAG_Applied)) Apply();
		break;
	case AEntityIOPacket::MESSAGE_RESET: OnReset(TNULL); break;
	default: break;
	}
}

void ATriggerCell::OnReset(ABaseEntity* a_pCaller)
{
	m_uiCellFlags &= ~CELLFLAG_Applied;
	ABaseEntity::OnReset(a_pCaller);
}

void ATriggerCell::Apply()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	// Leaving here does not set CELLFLAG_Applied, so a trigger that comes before the terrain
	// exists is not used up and a later one still works.
	if (pTerrain == TNULL) return;
	const TINT iRegion = TriggerCellRegion();
	const TINT iNumCells = pTerrain->GetNumCells(iRegion);
	const TBOOL bEnable = (m_uiCellFlags & CELLFLAG_State) != 0;
	const TBOOL bInvert = (m_uiCellFlags & CELLFLAG_Invert) != 0;
	for (TINT i = 0; i < m_numCells; i++) {
		const TBOOL bInRegion = m_cells[i] >= 0 && m_cells[i] < iNumCells;
		if (bInvert)
			TASSERT_SITE(bInRegion, "m_cells[ j ] >= 0 && m_cells[ j ] < terrain->GetNumCells( region )", "TASSERT");
		else
			TASSERT_SITE(bInRegion, "m_cells[ i ] >= 0 && m_cells[ i ] < terrain->GetNumCells( region )", "TASSERT");
		// With InvertCells this loop just checks the indices; the switching is done below. For a
		// region of 5 cells and the list {1, 3}, the plain trigger switches 1 and 3, the inverted
		// one 0, 2 and 4.
		if (bInRegion && !bInvert) SetCellEnabled(pTerrain->GetCell(iRegion, m_cells[i]), bEnable);
	}
	if (bInvert) {
		for (TINT iCell = 0; iCell < iNumCells; iCell++) {
			if (!IsListed(iCell)) SetCellEnabled(pTerrain->GetCell(iRegion, iCell), bEnable);
		}
	}
	m_uiCellFlags |= CELLFLAG_Applied;
	AEntityActLog::Line("trigger cell %d sets its cells %s", GetID(), bEnable ? "on" : "off");
}

TBOOL ATriggerCell::IsListed(TINT a_iCell) const
{
	for (TINT j = 0; j < m_numCells; j++) {
		if (m_cells[j] == a_iCell) return TTRUE;
	}
	return TFALSE;
}

void ATriggerCell::SetCellEnabled(Cell* a_pCell, TBOOL a_bEnable)
{
	if (a_pCell == TNULL) return;
	if (a_bEnable) {
		a_pCell->m_uiFlags &= ~TUINT32(CellRuntimeFlag_Disabled);
		return;
	}
	// The bit is set before the load state is looked at, so the cell already counts as disabled
	// when the unload is requested.
	a_pCell->m_uiFlags |= CellRuntimeFlag_Disabled;
	if (a_pCell->m_uiFlags & TRIGGERCELL_RESIDENT) {
		ATerrain2* pTerrain = ATerrain2::GetInstance();
		if (pTerrain == TNULL) return;
		const TINT iRegion = TriggerCellRegion();
		// RequestCell wants an index and only the pointer is at hand, so the index is looked up in
		// the current region.
		pTerrain->RequestCell(iRegion, pTerrain->GetCellIndex(iRegion, a_pCell), TFALSE, TFALSE);
	}
	else if (a_pCell->m_uiFlags & CellRuntimeFlag_Loading) {
		a_pCell->m_uiFlags |= CellRuntimeFlag_CancelLoad;
	}
}
