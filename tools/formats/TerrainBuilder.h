#pragma once
// Builds a level's terrain header ("terrain.vrb", symbol "Terrain_Main") and its multiplayer
// block ("MP_data.vrb", symbol "MP_Data_Header"), for tests and sample data.
//
// Header, 16 bytes: pointer to the regions, region count, pointer to the instances, instance count.
// Region, 36 bytes: pointer to the cells, pointer to the neighbour table (8 int32 per cell, -1 for
//   none), cell count, pointer to the grid, int16 low-detail pool size, 2 bytes, uint32 animated
//   instance count, pointer to the enemy entries (enemy type, count), entry count, uint32
//   visibility pool size.
// Grid: origin x and z (floats), width and height (one byte each), then width x height cell
//   indices (one byte each, row-major, 255 for no cell). Squares are 150 units wide.
// Cell, 60 bytes: name (text pointer), 4 bytes, pointers to the bounding centre and half-extents
//   (4 floats each), pointer to the stream data {file name pointer, 4 run-time words}, low-detail
//   model name pointer, run-time word, pointer to the world matrix (16 floats), flags, instance
//   count, pointer to its first instance in the header's array, pointer to the render list
//   (instance pointers) and its length, box-tree pointer, run-time entity-list word.
// Instance, 64 bytes: pointer to the world matrix, flags (type in the low 3 bits), model name and
//   low-detail path (text pointers), pointer to the bounds {centre pointer, half-extents pointer},
//   3 run-time words, material symbol (text pointer), run-time word, collision data pointer,
//   run-time cell word, type data (a word, or Z-jump set and node as two int16), links pointer,
//   visibility index (byte), multiplayer start slot (byte), ambient scale index (int16), pointer
//   to the instance animation.
// Instance links, 12 bytes: pointer to the instance pointers, pointer to the 16-bit entity ids,
//   instance count and entity count (uint16 each).
// MP_Data_Header: pointer to one (score, rank) pair of int32 per instance, the instance count.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class TerrainBuilder
{
public:
	static constexpr float CELL_SIZE = 150.0f;
	static constexpr uint8_t NO_CELL = 255;
	static constexpr uint32_t HEADER_SIZE = 16;
	static constexpr uint32_t REGION_SIZE = 36;
	static constexpr uint32_t CELL_SIZE_BYTES = 60;
	static constexpr uint32_t INSTANCE_SIZE = 64;

	struct InstanceSpec
	{
		uint32_t m_uiFlags = 1;
		// Empty for none.
		std::string m_strModel = "building";
		std::string m_strLowLOD;
		// The symbol of the instance's material list in its cell's file; empty for none.
		std::string m_strSymbol;
		float m_afPosition[3] = {};
		int16_t m_iZJumpSet = 0;
		int16_t m_iZJumpNode = 0;
		// Type data of a kind 1 to 6: a word (a building's colour), or, when the writer is set, a
		// pointer to the record it appends (it returns the record's offset).
		uint32_t m_uiTypeData = 0;
		std::function<uint32_t(RecordImage&)> m_fnTypeData;
		int8_t m_iMPStartSlot = 0;
		// The links record (none when both are empty): instances by their index in the header's
		// array, and entity ids.
		std::vector<uint32_t> m_vecLinkedInstances;
		std::vector<uint16_t> m_vecLinkedEntities;
	};

	struct CellSpec
	{
		std::string m_strName;
		uint32_t m_uiFlags = 0;
		// Used with flag 0x1 or 0x2.
		std::string m_strStreamFile;
		std::vector<InstanceSpec> m_vecInstances;
		// Up to 8 related cells; the rest of the entry is -1.
		std::vector<int32_t> m_vecNeighbours;
	};

	struct RegionSpec
	{
		float m_fOriginX = 0.0f;
		float m_fOriginZ = 0.0f;
		uint8_t m_uiWidth = 0;
		uint8_t m_uiHeight = 0;
		// width x height cell indices.
		std::vector<uint8_t> m_vecGrid;
		std::vector<CellSpec> m_vecCells;
		// (enemy type, count).
		std::vector<std::pair<int32_t, int32_t>> m_vecEnemies;
		// Entries of the shared instance visibility pool: one per world model of the region's
		// streamed-material instances.
		uint32_t m_uiNumWorldVis = 0;
	};

	// Where Build put the records, for tests that break them.
	struct Layout
	{
		uint32_t m_uiHeader = 0;
		uint32_t m_uiInstances = 0;
		std::vector<uint32_t> m_vecRegions;
		std::vector<uint32_t> m_vecGrids;
		std::vector<uint32_t> m_vecCellVis;
		// Per region, per cell.
		std::vector<std::vector<uint32_t>> m_vecCells;
	};

	std::vector<RegionSpec> m_vecRegions;

	// A region of width x height cells of 150 units with its low corner at the origin, cell i
	// on square i, each cell's neighbours the squares around it.
	static RegionSpec GridRegion(float a_fOriginX, float a_fOriginZ, uint8_t a_uiWidth, uint8_t a_uiHeight);

	// A cell file's meta material "tmat_<name>": 52 bytes with one 44-byte pass whose UV
	// function is an offset (1).
	static void AddAnimatedMetaMaterial(RecordImage& a_rImage, const std::string& a_strName);

	RecordImage Build(Layout* a_pLayout = nullptr) const;
	// One (score, rank) record per instance; a_iCount below 0 means the real number.
	RecordImage BuildMPData(int32_t a_iCount = -1) const;
	uint32_t NumInstances() const;
};

} // namespace VarenFormats
