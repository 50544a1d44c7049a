/*
 * Turns region, cell and instance descriptions into the binary terrain header and its multiplayer
 * block. Build reserves the header, the region array and the whole instance array first, then
 * appends variable-sized data behind them and patches pointers back into the reserved records. The
 * helpers therefore pass offsets into the image around, and a field that is not patched keeps the
 * zero it was reserved with. Instances are numbered in one run over regions, cells and their
 * instance lists, and both links and the multiplayer records depend on that order.
 */
#include "tools/formats/TerrainBuilder.h"

#include <cstring>

namespace VarenFormats {

namespace {

constexpr uint32_t CELLVIS_ENTRIES = 8;

// An empty text gives the null target. Otherwise the image is realigned after the text, because
// its length is arbitrary and the next record must start on a word.
uint32_t TerrainBuilderAppendText(RecordImage& a_rImage, const std::string& a_strText)
{
	if (a_strText.empty()) return RecordImage::NULL_TARGET;
	uint32_t uiOffset = a_rImage.AppendText(a_strText);
	a_rImage.Align(4);
	return uiOffset;
}

uint32_t AppendVector(RecordImage& a_rImage, float a_fX, float a_fY, float a_fZ, float a_fW)
{
	const float afVector[4] = {a_fX, a_fY, a_fZ, a_fW};
	return a_rImage.AppendFloats(afVector, 4);
}

uint32_t AppendPlacement(RecordImage& a_rImage, float a_fX, float a_fY, float a_fZ)
{
	// An identity rotation with the translation in elements 12 to 14, so it sits in the last row
	// of four floats.
	const float afMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, a_fX, a_fY, a_fZ, 1};
	return a_rImage.AppendFloats(afMatrix, 16);
}

// Reserves the 12-byte links record, then appends the two arrays behind it and patches them in. An
// empty list leaves its pointer unpatched and its count 0.
uint32_t AppendLinks(RecordImage& a_rImage, uint32_t a_uiInstances, const TerrainBuilder::InstanceSpec& a_rSpec)
{
	const uint32_t uiLinks = a_rImage.AppendZeros(12);
	if (!a_rSpec.m_vecLinkedInstances.empty()) {
		const uint32_t uiPointers = a_rImage.AppendZeros(uint32_t(4 * a_rSpec.m_vecLinkedInstances.size()));
		// Targets are computed from the index alone, so a link may name an instance that is
		// written later. Index 3 gives the array's offset plus 192. Indices are not range-checked.
		for (size_t i = 0; i < a_rSpec.m_vecLinkedInstances.size(); i++)
			a_rImage.PatchPointer(uiPointers + uint32_t(4 * i),
			                      a_uiInstances + a_rSpec.m_vecLinkedInstances[i] * TerrainBuilder::INSTANCE_SIZE);
		a_rImage.PatchPointer(uiLinks, uiPointers);
	}
	if (!a_rSpec.m_vecLinkedEntities.empty()) {
		const uint32_t uiIds = a_rImage.Size();
		for (uint16_t uiId : a_rSpec.m_vecLinkedEntities) a_rImage.Append(&uiId, 2);
		// An odd number of ids ends off a word boundary: three ids take 6 bytes and are padded to
		// 8.
		a_rImage.Align(4);
		a_rImage.PatchPointer(uiLinks + 4, uiIds);
	}
	// Two 16-bit counts share one word, instances in the low half: 2 instances and 3 entities give
	// 0x00030002.
	const uint32_t uiCounts = uint32_t(a_rSpec.m_vecLinkedInstances.size()) |
	                          (uint32_t(a_rSpec.m_vecLinkedEntities.size()) << 16);
	a_rImage.PatchWord(uiLinks + 8, uiCounts);
	return uiLinks;
}

// Fills one already reserved 64-byte record. The matrix, texts, bounds and links are appended at
// the end of the image, so calling this never moves the neighbouring instances.
void WriteInstance(RecordImage& a_rImage, uint32_t a_uiRecord, uint32_t a_uiInstances,
                   const TerrainBuilder::InstanceSpec& a_rSpec)
{
	const float* pfPos = a_rSpec.m_afPosition;
	a_rImage.PatchPointer(a_uiRecord + 0, AppendPlacement(a_rImage, pfPos[0], pfPos[1], pfPos[2]));
	a_rImage.PatchWord(a_uiRecord + 4, a_rSpec.m_uiFlags);
	a_rImage.PatchPointer(a_uiRecord + 8, TerrainBuilderAppendText(a_rImage, a_rSpec.m_strModel));
	a_rImage.PatchPointer(a_uiRecord + 12, TerrainBuilderAppendText(a_rImage, a_rSpec.m_strLowLOD));
	a_rImage.PatchPointer(a_uiRecord + 32, TerrainBuilderAppendText(a_rImage, a_rSpec.m_strSymbol));
	uint32_t uiBounds = a_rImage.AppendZeros(8);
	a_rImage.PatchPointer(uiBounds, AppendVector(a_rImage, pfPos[0], pfPos[1], pfPos[2], 1.0f));
	a_rImage.PatchPointer(uiBounds + 4, AppendVector(a_rImage, 5.0f, 5.0f, 5.0f, 0.0f));
	a_rImage.PatchPointer(a_uiRecord + 16, uiBounds);
	// Type 7 stores two signed 16-bit values in the type-data word. The casts through uint16_t
	// stop a negative set from spreading into the node's half: set -1 and node 2 give 0x0002FFFF.
	if ((a_rSpec.m_uiFlags & 7) == 7) {
		uint32_t uiZJump = uint32_t(uint16_t(a_rSpec.m_iZJumpSet)) | (uint32_t(uint16_t(a_rSpec.m_iZJumpNode)) << 16);
		a_rImage.PatchWord(a_uiRecord + 48, uiZJump);
	} else if (a_rSpec.m_fnTypeData) {
		// The callback appends its own record to this image and returns the offset, and it takes
		// precedence over the plain word.
		a_rImage.PatchPointer(a_uiRecord + 48, a_rSpec.m_fnTypeData(a_rImage));
	} else {
		a_rImage.PatchWord(a_uiRecord + 48, a_rSpec.m_uiTypeData);
	}
	if (!a_rSpec.m_vecLinkedInstances.empty() || !a_rSpec.m_vecLinkedEntities.empty())
		a_rImage.PatchPointer(a_uiRecord + 52, AppendLinks(a_rImage, a_uiInstances, a_rSpec));
	// No shared visibility entry yet.
	a_rImage.PatchWord(a_uiRecord + 56, 0xFF | (uint32_t(uint8_t(a_rSpec.m_iMPStartSlot)) << 8));
}

} // namespace

void TerrainBuilder::AddAnimatedMetaMaterial(RecordImage& a_rImage, const std::string& a_strName)
{
	// Name and pass are appended before the record, so both offsets are known when its pointers
	// are patched.
	const uint32_t uiName = a_rImage.AppendText(a_strName);
	a_rImage.Align(4);
	const uint32_t uiPass = a_rImage.AppendZeros(44);
	a_rImage.PatchWord(uiPass + 16, 1);
	const uint32_t uiRecord = a_rImage.AppendZeros(52);
	a_rImage.PatchPointer(uiRecord + 12, uiName);
	a_rImage.PatchPointer(uiRecord + 32, uiPass);
	a_rImage.PatchWord(uiRecord + 36, 1);
	a_rImage.Symbol("tmat_" + a_strName, uiRecord);
}

TerrainBuilder::RegionSpec TerrainBuilder::GridRegion(float a_fOriginX, float a_fOriginZ, uint8_t a_uiWidth,
                                                      uint8_t a_uiHeight)
{
	RegionSpec oRegion;
	oRegion.m_fOriginX = a_fOriginX;
	oRegion.m_fOriginZ = a_fOriginZ;
	oRegion.m_uiWidth = a_uiWidth;
	oRegion.m_uiHeight = a_uiHeight;
	for (int iZ = 0; iZ < a_uiHeight; iZ++) {
		for (int iX = 0; iX < a_uiWidth; iX++) {
			// Row-major numbering: in a grid 3 wide, column 1 of row 2 is cell 7.
			int iCell = iX + iZ * a_uiWidth;
			// A grid byte of 255 means no cell, so squares from index 255 on are marked empty,
			// although their cells are still added to the list.
			oRegion.m_vecGrid.push_back(iCell < NO_CELL ? uint8_t(iCell) : NO_CELL);
			CellSpec oCell;
			oCell.m_strName = "cell_" + std::to_string(iX) + "_" + std::to_string(iZ);
			for (int iDZ = -1; iDZ <= 1; iDZ++) {
				for (int iDX = -1; iDX <= 1; iDX++) {
					int iNX = iX + iDX;
					int iNZ = iZ + iDZ;
					// Skips the cell itself and squares outside the grid. In a 3 x 3 grid, cell 0
					// gets neighbours 1, 3 and 4 and the middle cell gets all 8, the most a table
					// entry holds.
					if ((iDX != 0 || iDZ != 0) && iNX >= 0 && iNX < a_uiWidth && iNZ >= 0 && iNZ < a_uiHeight)
						oCell.m_vecNeighbours.push_back(iNX + iNZ * a_uiWidth);
				}
			}
			oRegion.m_vecCells.push_back(oCell);
		}
	}
	return oRegion;
}

uint32_t TerrainBuilder::NumInstances() const
{
	uint32_t uiCount = 0;
	for (const RegionSpec& rRegion : m_vecRegions) {
		for (const CellSpec& rCell : rRegion.m_vecCells) uiCount += uint32_t(rCell.m_vecInstances.size());
	}
	return uiCount;
}

// Writes each region's cell array, neighbour table, grid and enemy list, then its cells with their
// instances. If a layout is passed, it receives the offsets of the records.
RecordImage TerrainBuilder::Build(Layout* a_pLayout) const
{
	Layout oLayout;
	RecordImage oImage;
	const uint32_t uiRegionCount = uint32_t(m_vecRegions.size());
	const uint32_t uiInstanceCount = NumInstances();
	// The header must be the first thing appended, because its fields are patched at the literal
	// offsets 0 to 12.
	oLayout.m_uiHeader = oImage.AppendZeros(HEADER_SIZE);
	oImage.Symbol("Terrain_Main", oLayout.m_uiHeader);
	uint32_t uiRegions = oImage.AppendZeros(uiRegionCount * REGION_SIZE);
	// The array is reserved in full before any cell is written, so that cells and links can point
	// into it by index.
	oLayout.m_uiInstances = oImage.AppendZeros(uiInstanceCount * INSTANCE_SIZE);
	oImage.PatchPointer(0, uiRegionCount > 0 ? uiRegions : RecordImage::NULL_TARGET);
	oImage.PatchWord(4, uiRegionCount);
	oImage.PatchPointer(8, uiInstanceCount > 0 ? oLayout.m_uiInstances : RecordImage::NULL_TARGET);
	oImage.PatchWord(12, uiInstanceCount);

	// Runs on across cells and regions without being reset, which makes it the index that linked
	// instances refer to.
	uint32_t uiNextInstance = 0;
	for (uint32_t r = 0; r < uiRegionCount; r++) {
		const RegionSpec& rSpec = m_vecRegions[r];
		const uint32_t uiRegion = uiRegions + r * REGION_SIZE;
		const uint32_t uiCellCount = uint32_t(rSpec.m_vecCells.size());
		oLayout.m_vecRegions.push_back(uiRegion);

		uint32_t uiCells = oImage.AppendZeros(uiCellCount * CELL_SIZE_BYTES);
		uint32_t uiCellVis = oImage.Size();
		for (const CellSpec& rCell : rSpec.m_vecCells) {
			// Each cell takes exactly 8 words: missing neighbours become -1, and those beyond the
			// eighth are dropped.
			for (uint32_t n = 0; n < CELLVIS_ENTRIES; n++)
				oImage.AppendWord(n < rCell.m_vecNeighbours.size() ? uint32_t(rCell.m_vecNeighbours[n]) : 0xFFFFFFFFu);
		}
		uint32_t uiGrid = oImage.AppendFloat(rSpec.m_fOriginX);
		oImage.AppendFloat(rSpec.m_fOriginZ);
		oImage.Append(&rSpec.m_uiWidth, 1);
		oImage.Append(&rSpec.m_uiHeight, 1);
		std::vector<uint8_t> vecGrid = rSpec.m_vecGrid;
		// Forces the grid to width x height bytes, padding a short one with empty squares and
		// cutting a long one, since the record stores no separate length.
		vecGrid.resize(size_t(rSpec.m_uiWidth) * rSpec.m_uiHeight, NO_CELL);
		if (!vecGrid.empty()) oImage.Append(vecGrid.data(), vecGrid.size());
		// The grid's byte count need not be a multiple of four, but the enemy entries after it are
		// words.
		oImage.Align(4);
		uint32_t uiEnemies = oImage.Size();
		for (const auto& rEnemy : rSpec.m_vecEnemies) {
			oImage.AppendWord(uint32_t(rEnemy.first));
			oImage.AppendWord(uint32_t(rEnemy.second));
		}
		oLayout.m_vecGrids.push_back(uiGrid);
		oLayout.m_vecCellVis.push_back(uiCellVis);

		oImage.PatchPointer(uiRegion + 0, uiCellCount > 0 ? uiCells : RecordImage::NULL_TARGET);
		oImage.PatchPointer(uiRegion + 4, uiCellCount > 0 ? uiCellVis : RecordImage::NULL_TARGET);
		oImage.PatchWord(uiRegion + 8, uiCellCount);
		oImage.PatchPointer(uiRegion + 12, uiGrid);
		oImage.PatchPointer(uiRegion + 24, rSpec.m_vecEnemies.empty() ? RecordImage::NULL_TARGET : uiEnemies);
		oImage.PatchWord(uiRegion + 28, uint32_t(rSpec.m_vecEnemies.size()));
		oImage.PatchWord(uiRegion + 32, rSpec.m_uiNumWorldVis);

		std::vector<uint32_t> vecCellOffsets;
		for (uint32_t c = 0; c < uiCellCount; c++) {
			const CellSpec& rCell = rSpec.m_vecCells[c];
			const uint32_t uiCell = uiCells + c * CELL_SIZE_BYTES;
			vecCellOffsets.push_back(uiCell);
			// The centre of the cell's first grid square, or the origin when it has none.
			float fX = rSpec.m_fOriginX;
			float fZ = rSpec.m_fOriginZ;
			// With width 3, square 4 is column 1, row 1, so the centre lies 1.5 x 150 = 225 units
			// from the origin on both axes. A zero width gives an empty grid, so the divisions are
			// not reached.
			for (size_t s = 0; s < vecGrid.size(); s++) {
				if (vecGrid[s] != c) continue;
				fX += (float(s % rSpec.m_uiWidth) + 0.5f) * CELL_SIZE;
				fZ += (float(s / rSpec.m_uiWidth) + 0.5f) * CELL_SIZE;
				break;
			}
			oImage.PatchPointer(uiCell + 0, TerrainBuilderAppendText(oImage, rCell.m_strName));
			oImage.PatchPointer(uiCell + 8, AppendVector(oImage, fX, 0.0f, fZ, 1.0f));
			oImage.PatchPointer(uiCell + 12, AppendVector(oImage, CELL_SIZE / 2, 100.0f, CELL_SIZE / 2, 0.0f));
			// Either of the two low flags gives the cell a stream record; only its file name is
			// filled in, and the other 16 bytes stay zero.
			if (rCell.m_uiFlags & 0x3) {
				uint32_t uiStream = oImage.AppendZeros(20);
				oImage.PatchPointer(uiStream, TerrainBuilderAppendText(oImage, rCell.m_strStreamFile));
				oImage.PatchPointer(uiCell + 16, uiStream);
			}
			if (rCell.m_uiFlags & 0x4) oImage.PatchPointer(uiCell + 20, TerrainBuilderAppendText(oImage, rCell.m_strName + "_lod"));
			oImage.PatchPointer(uiCell + 28, AppendPlacement(oImage, fX, 0.0f, fZ));
			oImage.PatchWord(uiCell + 32, rCell.m_uiFlags);
			oImage.PatchWord(uiCell + 36, uint32_t(rCell.m_vecInstances.size()));
			// A cell without instances keeps a null pointer instead of pointing at the next cell's
			// first instance.
			if (!rCell.m_vecInstances.empty())
				oImage.PatchPointer(uiCell + 40, oLayout.m_uiInstances + uiNextInstance * INSTANCE_SIZE);
			for (const InstanceSpec& rInstance : rCell.m_vecInstances)
				WriteInstance(oImage, oLayout.m_uiInstances + (uiNextInstance++) * INSTANCE_SIZE, oLayout.m_uiInstances, rInstance);
		}
		oLayout.m_vecCells.push_back(vecCellOffsets);
	}
	// Copied last, when the per-region lists are complete.
	if (a_pLayout != nullptr) *a_pLayout = oLayout;
	return oImage;
}

// One record is written per instance whatever count is asked for, so a positive a_iCount can
// deliberately disagree with the data.
RecordImage TerrainBuilder::BuildMPData(int32_t a_iCount) const
{
	RecordImage oImage;
	const uint32_t uiInstances = NumInstances();
	uint32_t uiHeader = oImage.AppendWord(0);
	oImage.AppendWord(a_iCount < 0 ? uiInstances : uint32_t(a_iCount));
	uint32_t uiRecords = oImage.Size();
	for (uint32_t i = 0; i < uiInstances; i++) {
		// Sample values that vary by index: instance 0 gets (-1, 0), instance 1 (100, 1), instance
		// 3 (-1, 3) and instance 4 (400, 0).
		oImage.AppendWord(i % 3 == 0 ? 0xFFFFFFFFu : 100 * i);
		oImage.AppendWord(i % 4);
	}
	oImage.PatchPointer(uiHeader, uiInstances > 0 ? uiRecords : RecordImage::NULL_TARGET);
	oImage.Symbol("MP_Data_Header", uiHeader);
	return oImage;
}

} // namespace VarenFormats
