#pragma once
// The 24 data blocks of the level being loaded or played: one asset container per block,
// streamed through the asset loader and then handed out by block number to every loader of
// level content. Global blocks are read from "data/<file>", level blocks from
// "data/<level folder>/<file>".

#include "engine/Core/TTypes.h"
#include "game/App/ALevelInformation.h"
#include "game/IO/AAssetLoader.h"

namespace Varen {
class TVRB;
}

class ACurrentLevelInformation
{
public:
	enum DataBlock : TINT
	{
		DATABLOCK_PatternSettings = 0,
		DATABLOCK_CameraShakeCommon = 1,
		DATABLOCK_FXParticles = 2,
		DATABLOCK_PlomProperties = 3,
		DATABLOCK_SoundBreakPoints = 4,
		DATABLOCK_EnvFxDefault = 5,
		DATABLOCK_EnvFxDefaultMP = 6,
		DATABLOCK_RegionRuntimeData = 7,
		DATABLOCK_NavMarkers = 8,
		DATABLOCK_ZJumpData = 9,
		DATABLOCK_Waypoints = 10,
		DATABLOCK_NEDCamera = 11,
		DATABLOCK_SSCamera = 12,
		DATABLOCK_CameraShake = 13,
		DATABLOCK_PointData = 14,
		DATABLOCK_SoundEmitter = 15,
		DATABLOCK_PaintableBlockData = 16,
		DATABLOCK_Network = 17,
		DATABLOCK_Entities = 18,
		DATABLOCK_Terrain = 19,
		DATABLOCK_ChallengeData = 20,
		DATABLOCK_VOMapping = 21,
		DATABLOCK_FxData = 22,
		// Streamed for multiplayer modes only.
		DATABLOCK_MPData = 23,
		DataBlockCount = 24,
	};

	static constexpr TINT PATH_BUFFER_SIZE = 1024;

	explicit ACurrentLevelInformation(const ALevelInformation::LevelProperties* a_pLevel);
	// The blocks must have been unloaded.
	~ACurrentLevelInformation();

	static ACurrentLevelInformation* GetSingleton() { return sm_singleton; }

	const ALevelInformation::LevelProperties* GetLevel() const { return m_pLevel; }

	// Queues every block (the last one only with the flag). Without an installed loader, or
	// when it has no job free, a block loads at once instead. A block whose path cannot be
	// built stays empty.
	void StartStreaming(TBOOL a_bIncludeLastBlock);
	// True while a block's load has not finished; gives back the jobs of finished blocks.
	TBOOL IsStreaming();

	// The block's container; null for a block not streamed, and (reported) while its load is
	// still running. A block whose file was missing or bad is an empty container.
	Varen::TVRB* GetDataBlock(TINT a_type);
	static const TCHAR* GetDataBlockFileName(TINT a_type);
	static TBOOL IsGlobalDataBlock(TINT a_type);
	// False, with an empty text, when the block number is out of range, the level folder is
	// empty, absolute or climbs with "..", or the path does not fit.
	TBOOL GetDataBlockPath(TINT a_type, TCHAR* a_szBuffer, TINT a_iBufferSize) const;
	// Closes and deletes every block; blocks whose load still runs are kept (reported).
	void UnloadDataBlocks();

private:
	static TBOOL IsValidBlock(TINT a_type) { return a_type >= 0 && a_type < DataBlockCount; }

	static ACurrentLevelInformation* sm_singleton;

	const ALevelInformation::LevelProperties* m_pLevel;
	Varen::TVRB* m_datablocks[DataBlockCount];
	AAssetLoader::Request* m_streamingJobs[DataBlockCount];
};
