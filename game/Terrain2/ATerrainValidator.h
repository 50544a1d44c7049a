#pragma once
// Checks a level's terrain header and multiplayer block against the containers that hold them,
// once, before anything reads them in place: every count, array, record, text and index that the
// terrain and entity code follow. A block that fails is refused whole with one Error line; a
// landmark whose own data fails is left out alone (ALandmarkData::Check).

#include "engine/Core/TTypes.h"
#include "game/Terrain2/TerrainTypes.h"

namespace Varen {
class TVRB;
}

class ATerrainValidator
{
public:
	static constexpr const TCHAR* HEADER_SYMBOL = "Terrain_Main";
	static constexpr const TCHAR* MP_HEADER_SYMBOL = "MP_Data_Header";

	// The header of "Terrain_Main", or null when it is missing or malformed.
	static TerrainTypes::Header* FindHeader(const Varen::TVRB& a_rVRB);
	// The multiplayer block of "MP_Data_Header" for a header already found, or null when it is
	// missing, malformed or holds another number of instances.
	static TerrainTypes::MPHeader* FindMPData(const Varen::TVRB& a_rVRB, const TerrainTypes::Header& a_rHeader);
};
