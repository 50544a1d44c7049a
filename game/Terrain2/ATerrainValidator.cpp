/*
 * Decides whether a loaded terrain file can be used, and hands out its header or multiplayer table
 * only once every check has passed. Checking goes top down: the header, then its instances, then
 * each region with its grid and cells, and a pointer is tested before anything behind it is read.
 * The claims come last, because they follow pointers the checks have already tested; they catch
 * records that overlap where the game will write. All checks of one block share a Checker, which
 * logs the first failure, and a TFALSE is then passed up unchanged. A bad landmark does not refuse
 * the file; it only loses its data.
 */
#include "game/Terrain2/ATerrainValidator.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "engine/File/TVRBSpan.h"
#include "game/Buildings/ALandmarkData.h"

using namespace Varen;
using namespace TerrainTypes;

namespace {

// Floats of a matrix and of a vector in the file.
constexpr TINT MATRIX_FLOATS = 16;
constexpr TINT VECTOR_FLOATS = 4;

// Walks one block; the first failure is logged and ends the walk.
class Checker
{
public:
	// Keeps a reference to the file and the bare symbol pointer, so both must outlive the checker.
	Checker(const TVRB& a_rVRB, const TCHAR* a_szSymbol) : m_rVRB(a_rVRB), m_szSymbol(a_szSymbol), m_bFailed(TFALSE) {}

	// Returns TFALSE in every case, so a check can log its reason and leave in one statement. The
	// format is argument 2 because the implicit this counts as argument 1.
	TBOOL Fail(const TCHAR* a_szFormat, ...) TFORMAT(2, 3)
	{
		// A later failure stays silent, so the log names the first cause and not what followed
		// from it.
		if (m_bFailed) return TFALSE;
		m_bFailed = TTRUE;
		TCHAR szReason[256];
		va_list vargs;
		// A reason longer than 255 characters is cut off; vsnprintf still terminates it.
		va_start(vargs, a_szFormat);
		std::vsnprintf(szReason, sizeof(szReason), a_szFormat, vargs);
		va_end(vargs);
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain data '%s' refused: %s", m_szSymbol, szReason);
		return TFALSE;
	}

	// a_iCount records at a_pData; a null array passes only when empty.
	template <class T>
	TBOOL Array(const T* a_pData, TINT64 a_iCount)
	{
		return TVRBSpan::IsArrayOf(&m_rVRB, a_pData, a_iCount);
	}

	// One record that must exist. The explicit null test states that here absence is a failure,
	// whereas Array lets a null pass when the count is 0.
	template <class T>
	TBOOL Record(const T* a_pData)
	{
		return a_pData != TNULL && TVRBSpan::IsArrayOf(&m_rVRB, a_pData, 1);
	}

	TBOOL Floats(const TFLOAT* a_pfData, TINT a_iCount) { return a_pfData != TNULL && TVRBSpan::IsArrayOf(&m_rVRB, a_pfData, a_iCount); }
	// A plain byte range with no element type, for data whose length is not a whole number of
	// records, such as the grid with its trailing squares.
	TBOOL Bytes(const void* a_pData, TUINT32 a_uiSize) { return TVRBSpan::IsInside(&m_rVRB, a_pData, a_uiSize); }
	// A null name is decided by a_bOptional alone; any other pointer must be a string within the
	// file, which is what later lets TextSize run strlen on it.
	TBOOL Text(const TCHAR* a_szText, TBOOL a_bOptional) { return (a_szText == TNULL ? a_bOptional : TVRBSpan::IsString(&m_rVRB, a_szText)); }
	const TVRB& GetVRB() const { return m_rVRB; }

private:
	const TVRB& m_rVRB;
	const TCHAR* m_szSymbol;
	// Set only by Fail. The query helpers above leave it alone, so a caller may test something and
	// choose not to fail.
	TBOOL m_bFailed;
};

// The instance's index in the header's array, or -1 when the pointer is not one of its records.
TINT64 InstanceIndex(const Header& a_rHeader, const Instance* a_pInstance)
{
	// Subtracts addresses as integers, since the pointer comes from the file and may not point
	// into the array at all, where ordinary pointer subtraction would be undefined.
	TINTPTR iOffset = reinterpret_cast<TINTPTR>(a_pInstance) - reinterpret_cast<TINTPTR>(a_rHeader.instances.Get());
	// A remainder means the pointer lands inside a record instead of on its start. A null pointer
	// gives a negative offset and is turned away here too.
	if (iOffset < 0 || iOffset % TINTPTR(sizeof(Instance)) != 0) return -1;
	TINT64 iIndex = iOffset / TINTPTR(sizeof(Instance));
	// With 10 instances, the address just past the last record gives index 10 and so returns -1.
	return iIndex < a_rHeader.instancecount ? iIndex : -1;
}

// Tests everything ClaimInstances later dereferences for an instance. A new pointer followed there
// needs its test here first.
TBOOL CheckInstance(Checker& a_rCheck, const Instance& a_rInstance, TINT a_iIndex)
{
	if (!a_rCheck.Floats(a_rInstance.transform, MATRIX_FLOATS))
		return a_rCheck.Fail("instance %d has no transform", a_iIndex);
	if (!a_rCheck.Text(a_rInstance.m_szModel, TTRUE) || !a_rCheck.Text(a_rInstance.lowLODModel, TTRUE) ||
	    !a_rCheck.Text(a_rInstance.symbol, TTRUE))
		return a_rCheck.Fail("instance %d has a name outside the file", a_iIndex);
	// Without a model the symbol slot receives the low-detail collision at run time.
	if (a_rInstance.m_szModel.Get() == TNULL && a_rInstance.symbol.Get() != TNULL)
		return a_rCheck.Fail("instance %d has a material symbol but no model", a_iIndex);
	const InstanceBounds* pBounds = a_rInstance.bounds;
	// The order matters: the bounds record must be known to lie in the file before its centre and
	// extents pointers are read from it.
	if (!a_rCheck.Record(pBounds) || !a_rCheck.Floats(pBounds->centre, VECTOR_FLOATS) ||
	    !a_rCheck.Floats(pBounds->extents, VECTOR_FLOATS))
		return a_rCheck.Fail("instance %d has no bounds", a_iIndex);
	// The animation slot is looked at only under this flag. ClaimInstances uses the same
	// condition, and the two must stay in step or an untested pointer would be followed.
	if (a_rInstance.m_uiFlags & InstanceFlags_Animated) {
		const InstAnim* pAnim = a_rInstance.instAnim;
		if (!a_rCheck.Record(pAnim) || !a_rCheck.Text(pAnim->model, TFALSE) ||
		    !a_rCheck.Text(pAnim->bone, TFALSE) || !a_rCheck.Text(pAnim->sequence, TFALSE))
			return a_rCheck.Fail("instance %d has no animation record", a_iIndex);
	}
	if (a_rInstance.GetType() == InstanceType_ZJumpNode && (a_rInstance.zjump.m_iSet < 0 || a_rInstance.zjump.m_iNode < 0))
		return a_rCheck.Fail("Z-jump instance %d has set %d, node %d", a_iIndex, a_rInstance.zjump.m_iSet,
		                     a_rInstance.zjump.m_iNode);
	return TTRUE;
}

// Relies on CheckHeader having tested the instance array, because the cell's instance pointers are
// measured against it.
TBOOL CheckCell(Checker& a_rCheck, const Header& a_rHeader, const Cell& a_rCell, TINT a_iRegion, TINT a_iCell)
{
	if (!a_rCheck.Text(a_rCell.name, TFALSE) || !a_rCheck.Floats(a_rCell.centre, VECTOR_FLOATS) ||
	    !a_rCheck.Floats(a_rCell.extents, VECTOR_FLOATS) || !a_rCheck.Floats(a_rCell.transform, MATRIX_FLOATS))
		return a_rCheck.Fail("region %d cell %d lacks its name, bounds or transform", a_iRegion, a_iCell);
	// Either streaming flag makes the stream record and its file name mandatory; with neither, the
	// slot is not read. ClaimCells repeats this condition.
	if (a_rCell.m_uiFlags & (CellFlag_StreamedNoModel | CellFlag_StreamedModel)) {
		const CellStreamData* pStream = a_rCell.streamData;
		if (!a_rCheck.Record(pStream) || !a_rCheck.Text(pStream->fileName, TFALSE))
			return a_rCheck.Fail("region %d cell %d has no stream file", a_iRegion, a_iCell);
	}
	if ((a_rCell.m_uiFlags & CellFlag_LowLODModel) && !a_rCheck.Text(a_rCell.lowLODModel, TFALSE))
		return a_rCheck.Fail("region %d cell %d has no low-detail model name", a_iRegion, a_iCell);
	// The entity factory follows this slot once the terrain has set it.
	if (a_rCell.m_pUnk38.GetAddress() != 0)
		return a_rCheck.Fail("region %d cell %d has a run-time field set", a_iRegion, a_iCell);

	if (a_rCell.instanceCount < 0) return a_rCheck.Fail("region %d cell %d has %d instances", a_iRegion, a_iCell, a_rCell.instanceCount);
	if (a_rCell.instanceCount > 0) {
		TINT64 iFirst = InstanceIndex(a_rHeader, a_rCell.instances);
		// The cell's instances are one contiguous run of the header's array. With 10 instances, a
		// run of 3 from index 7 ends at 10 and passes, while a run of 4 ends at 11 and is refused.
		// The sum is 64-bit, so a huge count cannot wrap round.
		if (iFirst < 0 || iFirst + a_rCell.instanceCount > a_rHeader.instancecount)
			return a_rCheck.Fail("region %d cell %d: its %d instances lie outside the instance array", a_iRegion,
			                     a_iCell, a_rCell.instanceCount);
	}
	if (!a_rCheck.Array(a_rCell.renderInstances.Get(), a_rCell.renderInstanceCount))
		return a_rCheck.Fail("region %d cell %d: its render list lies outside the file", a_iRegion, a_iCell);
	// The list holds pointers, so a list inside the file proves nothing about its entries; each
	// must be the start of a record in the header's array.
	for (TUINT32 i = 0; i < a_rCell.renderInstanceCount; i++) {
		if (InstanceIndex(a_rHeader, a_rCell.renderInstances.Get()[i]) < 0)
			return a_rCheck.Fail("region %d cell %d: render entry %u is not an instance", a_iRegion, a_iCell, i);
	}
	return TTRUE;
}

TBOOL CheckGrid(Checker& a_rCheck, const Region& a_rRegion, TINT a_iRegion)
{
	const CellGrid* pGrid = a_rRegion.grid;
	// The grid's fixed part is shorter than the record type, which is padded: its two floats
	// give the alignment.
	if (!a_rCheck.Floats(reinterpret_cast<const TFLOAT*>(pGrid), 2) || !a_rCheck.Bytes(pGrid, CellGrid::FIXED_SIZE))
		return a_rCheck.Fail("region %d has no grid", a_iRegion);
	// Width and height may be read only now that the fixed part is known to be in the file. Each
	// square takes one byte: a 4 x 3 grid needs 12 bytes beyond the fixed part.
	TUINT32 uiSquares = TUINT32(pGrid->width) * pGrid->height;
	if (!a_rCheck.Bytes(pGrid, CellGrid::FIXED_SIZE + uiSquares))
		return a_rCheck.Fail("region %d: its %u x %u grid runs past the file", a_iRegion, pGrid->width, pGrid->height);
	for (TUINT32 i = 0; i < uiSquares; i++) {
		TUINT8 uiCell = pGrid->GetCellIndices()[i];
		// In a region of 12 cells, squares may hold 0 to 11 or NO_CELL, which marks a square
		// without a cell.
		if (uiCell != CellGrid::NO_CELL && TINT32(uiCell) >= a_rRegion.cellCount)
			return a_rCheck.Fail("region %d: grid square %u names cell %u of %d", a_iRegion, i, uiCell, a_rRegion.cellCount);
	}
	return TTRUE;
}

TBOOL CheckRegion(Checker& a_rCheck, const Header& a_rHeader, const Region& a_rRegion, TINT a_iRegion)
{
	const TINT32 iCells = a_rRegion.cellCount;
	if (!a_rCheck.Array(a_rRegion.cells.Get(), iCells))
		return a_rCheck.Fail("region %d: its %d cells lie outside the file", a_iRegion, iCells);
	// The count is widened before multiplying, so a large cell count cannot overflow and pass as a
	// small table.
	if (!a_rCheck.Array(a_rRegion.cellVis.Get(), TINT64(iCells) * CellVis::COUNT))
		return a_rCheck.Fail("region %d: its neighbour table lies outside the file", a_iRegion);
	// The table is flat, with CellVis::COUNT entries per cell, so i / CellVis::COUNT gives back
	// the cell for the message. Neighbours are indices into this same region.
	for (TINT64 i = 0; i < TINT64(iCells) * CellVis::COUNT; i++) {
		TINT32 iNeighbour = a_rRegion.cellVis.Get()[i];
		if (iNeighbour != CellVis::NONE && (iNeighbour < 0 || iNeighbour >= iCells))
			return a_rCheck.Fail("region %d: cell %d names neighbour %d", a_iRegion, TINT(i / CellVis::COUNT), iNeighbour);
	}
	// No message is added here, since CheckGrid has already logged the reason; the same holds for
	// CheckCell below.
	if (!CheckGrid(a_rCheck, a_rRegion, a_iRegion)) return TFALSE;
	if (!a_rCheck.Array(a_rRegion.enemies.Get(), a_rRegion.enemyCount))
		return a_rCheck.Fail("region %d: its enemy table lies outside the file", a_iRegion);
	for (TINT32 i = 0; i < a_rRegion.enemyCount; i++) {
		if (a_rRegion.enemies.Get()[i].m_iCount < 0)
			return a_rCheck.Fail("region %d: enemy entry %d has a negative count", a_iRegion, i);
	}
	for (TINT32 i = 0; i < iCells; i++) {
		if (!CheckCell(a_rCheck, a_rHeader, a_rRegion.cells.Get()[i], a_iRegion, i)) return TFALSE;
	}
	return TTRUE;
}

typedef TAssetInit::Claim Claim;

TUINT32 TextSize(const TCHAR* a_szText)
{
	// Counts the terminator, so "abc" claims 4 bytes. A null name claims 0. The text must have
	// passed Checker::Text, or strlen could run out of the file.
	return a_szText != TNULL ? TUINT32(strlen(a_szText) + 1) : 0u;
}

// The game writes into instances, cells, their stream data and animation records: none may lie
// on another record or on what is read once they are written. Runs on a checked header.
TBOOL ClaimInstances(const Header& a_rHeader)
{
	const Instance* pInstances = a_rHeader.instances.Get();
	// KIND_OWNED marks what the game writes into, KIND_READ what it only reads.
	const Claim aArrays[] = {
		{&a_rHeader, sizeof(Header), Claim::KIND_READ},
		{a_rHeader.regions.Get(), TUINT32(a_rHeader.regionCount) * TUINT32(sizeof(Region)), Claim::KIND_READ},
		{pInstances, TUINT32(a_rHeader.instancecount) * TUINT32(sizeof(Instance)), Claim::KIND_OWNED},
	};
	if (!TAssetInit::ClaimRecord(aArrays, 3)) return TFALSE;
	for (TINT32 i = 0; i < a_rHeader.instancecount; i++) {
		const Instance& rInstance = pInstances[i];
		const InstanceBounds* pBounds = rInstance.bounds;
		// Null unless the flag is set, because without it CheckInstance has not tested the
		// pointer.
		const InstAnim* pAnim = (rInstance.m_uiFlags & InstanceFlags_Animated) ? rInstance.instAnim.Get() : TNULL;
		const Claim aClaims[] = {
			{rInstance.transform.Get(), MATRIX_FLOATS * sizeof(TFLOAT), Claim::KIND_READ},
			{rInstance.m_szModel.Get(), TextSize(rInstance.m_szModel), Claim::KIND_READ},
			{rInstance.lowLODModel.Get(), TextSize(rInstance.lowLODModel), Claim::KIND_READ},
			{rInstance.symbol.Get(), TextSize(rInstance.symbol), Claim::KIND_READ},
			{pBounds, sizeof(InstanceBounds), Claim::KIND_READ},
			{pBounds->centre.Get(), VECTOR_FLOATS * sizeof(TFLOAT), Claim::KIND_READ},
			{pBounds->extents.Get(), VECTOR_FLOATS * sizeof(TFLOAT), Claim::KIND_READ},
			{pAnim, pAnim != TNULL ? TUINT32(sizeof(InstAnim)) : 0u, Claim::KIND_OWNED},
		};
		if (!TAssetInit::ClaimRecord(aClaims, TINT(sizeof(aClaims) / sizeof(aClaims[0])))) return TFALSE;
		// The animation's names are read when the record is resolved, before it is rewritten.
		if (pAnim == TNULL) continue;
		const Claim aNames[] = {
			{pAnim->model.Get(), TextSize(pAnim->model), Claim::KIND_READ},
			{pAnim->bone.Get(), TextSize(pAnim->bone), Claim::KIND_READ},
			{pAnim->sequence.Get(), TextSize(pAnim->sequence), Claim::KIND_READ},
		};
		if (!TAssetInit::ClaimRecord(aNames, 3)) return TFALSE;
	}
	return TTRUE;
}

// The same for one region, on data CheckRegion has passed. Its cells and their stream records are
// the owned parts.
TBOOL ClaimCells(const Region& a_rRegion)
{
	const CellGrid* pGrid = a_rRegion.grid;
	const Claim aArrays[] = {
		{a_rRegion.cells.Get(), TUINT32(a_rRegion.cellCount) * TUINT32(sizeof(Cell)), Claim::KIND_OWNED},
		{a_rRegion.cellVis.Get(), TUINT32(a_rRegion.cellCount) * CellVis::COUNT * TUINT32(sizeof(TINT32)), Claim::KIND_READ},
		{pGrid, CellGrid::FIXED_SIZE + TUINT32(pGrid->width) * pGrid->height, Claim::KIND_READ},
		{a_rRegion.enemies.Get(), TUINT32(a_rRegion.enemyCount) * TUINT32(sizeof(RegionEnemy)), Claim::KIND_READ},
	};
	if (!TAssetInit::ClaimRecord(aArrays, 4)) return TFALSE;
	for (TINT32 i = 0; i < a_rRegion.cellCount; i++) {
		const Cell& rCell = a_rRegion.cells.Get()[i];
		// Slots whose flag is clear become null here and claim 0 bytes, since CheckCell did not
		// test them.
		const CellStreamData* pStream =
		    (rCell.m_uiFlags & (CellFlag_StreamedNoModel | CellFlag_StreamedModel)) ? rCell.streamData.Get() : TNULL;
		const TCHAR* szLowLOD = (rCell.m_uiFlags & CellFlag_LowLODModel) ? rCell.lowLODModel.Get() : TNULL;
		const Claim aClaims[] = {
			{rCell.name.Get(), TextSize(rCell.name), Claim::KIND_READ},
			{rCell.centre.Get(), VECTOR_FLOATS * sizeof(TFLOAT), Claim::KIND_READ},
			{rCell.extents.Get(), VECTOR_FLOATS * sizeof(TFLOAT), Claim::KIND_READ},
			{rCell.transform.Get(), MATRIX_FLOATS * sizeof(TFLOAT), Claim::KIND_READ},
			{pStream, pStream != TNULL ? TUINT32(sizeof(CellStreamData)) : 0u, Claim::KIND_OWNED},
			{pStream != TNULL ? pStream->fileName.Get() : TNULL, pStream != TNULL ? TextSize(pStream->fileName) : 0u, Claim::KIND_READ},
			{szLowLOD, TextSize(szLowLOD), Claim::KIND_READ},
			{rCell.renderInstances.Get(), rCell.renderInstanceCount * TUINT32(sizeof(TPtr32<Instance>)), Claim::KIND_READ},
		};
		if (!TAssetInit::ClaimRecord(aClaims, TINT(sizeof(aClaims) / sizeof(aClaims[0])))) return TFALSE;
	}
	return TTRUE;
}

// In the caller's claim scope, which the landmarks' data joins.
TBOOL ClaimHeader(const Header& a_rHeader)
{
	// Instances and the cells of all regions go into one scope, so an overlap between two regions,
	// or between a cell and an instance, is found as well.
	if (!ClaimInstances(a_rHeader)) return TFALSE;
	for (TINT32 i = 0; i < a_rHeader.regionCount; i++) {
		if (!ClaimCells(a_rHeader.regions.Get()[i])) return TFALSE;
	}
	return TTRUE;
}

TBOOL CheckHeader(Checker& a_rCheck, const Header* a_pHeader)
{
	if (!a_rCheck.Record(a_pHeader)) return a_rCheck.Fail("the symbol is missing");
	if (a_pHeader->regionCount < 1 || !a_rCheck.Array(a_pHeader->regions.Get(), a_pHeader->regionCount))
		return a_rCheck.Fail("%d regions", a_pHeader->regionCount);
	if (!a_rCheck.Array(a_pHeader->instances.Get(), a_pHeader->instancecount))
		return a_rCheck.Fail("its %d instances lie outside the file", a_pHeader->instancecount);
	// Instances are checked before regions, and the overlap test runs after both, because it
	// dereferences the bounds, names and stream records they test.
	for (TINT32 i = 0; i < a_pHeader->instancecount; i++) {
		if (!CheckInstance(a_rCheck, a_pHeader->instances.Get()[i], i)) return TFALSE;
	}
	for (TINT32 i = 0; i < a_pHeader->regionCount; i++) {
		if (!CheckRegion(a_rCheck, *a_pHeader, a_pHeader->regions.Get()[i], i)) return TFALSE;
	}
	if (!ClaimHeader(*a_pHeader)) return a_rCheck.Fail("records overlap where the game writes into them");
	return TTRUE;
}

TBOOL CheckMPData(Checker& a_rCheck, const MPHeader* a_pData, const Header& a_rHeader)
{
	if (!a_rCheck.Record(a_pData)) return a_rCheck.Fail("the symbol is missing");
	// There must be exactly one record per instance: 119 records for 120 instances are refused.
	if (a_pData->instancecount != a_rHeader.instancecount)
		return a_rCheck.Fail("%d records for %d instances", a_pData->instancecount, a_rHeader.instancecount);
	if (!a_rCheck.Array(a_pData->records.Get(), a_pData->instancecount))
		return a_rCheck.Fail("its records lie outside the file");
	return TTRUE;
}

} // namespace

// Returns a pointer into the file's own data, not a copy, so it is good only while the file stays
// loaded; null when the block is refused.
Header* ATerrainValidator::FindHeader(const TVRB& a_rVRB)
{
	Checker oCheck(a_rVRB, HEADER_SYMBOL);
	// Must be open before CheckHeader makes its claims, and stay open through the landmark loop so
	// that landmark data is compared with them.
	TAssetInit::ClaimScope oClaims(&a_rVRB);
	Header* pHeader = static_cast<Header*>(a_rVRB.GetSymbol(HEADER_SYMBOL));
	if (!CheckHeader(oCheck, pHeader)) return TNULL;
	// A landmark whose data fails is left out alone: it keeps no data.
	for (TINT32 i = 0; i < pHeader->instancecount; i++) {
		Instance& rInstance = pHeader->instances.Get()[i];
		// Clearing typeData changes the loaded record itself, so later readers of the instance see
		// no landmark data.
		if (rInstance.GetType() == InstanceType_Landmark && !ALandmarkData::Check(&a_rVRB, rInstance, i))
			rInstance.typeData = 0;
	}
	return pHeader;
}

// Expects a header that FindHeader returned, as its instance count is the measure for the table.
// Null when the symbol is missing or does not match. It makes no claims, so it needs no claim
// scope.
MPHeader* ATerrainValidator::FindMPData(const TVRB& a_rVRB, const Header& a_rHeader)
{
	Checker oCheck(a_rVRB, MP_HEADER_SYMBOL);
	MPHeader* pData = static_cast<MPHeader*>(a_rVRB.GetSymbol(MP_HEADER_SYMBOL));
	return CheckMPData(oCheck, pData, a_rHeader) ? pData : TNULL;
}
