/*
 * Pairs each block number with a file name, a container and a loader job, the last two in parallel
 * arrays under the same index. StartStreaming fills the arrays, and IsStreaming has to be polled
 * until it returns false, because it is what hands finished jobs back. GetDataBlock and
 * UnloadDataBlocks poll once themselves and leave a slot alone while its job is set.
 * UnloadDataBlocks must run before the object is deleted.
 */
#include "game/App/ACurrentLevelInformation.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

ACurrentLevelInformation* ACurrentLevelInformation::sm_singleton = TNULL;

namespace {

struct DataBlockInfo
{
	const TCHAR* m_szFileName;
	TBOOL m_bGlobal;
};

// Indexed directly by the DataBlock enum, so rows must keep its order. A missing row would still
// compile and leave a null file name at the end.
constexpr DataBlockInfo s_aDataBlocks[ACurrentLevelInformation::DataBlockCount] = {
	{ "PatternSettings.vrb", TTRUE },
	{ "Common/CameraShakeCommon.vrb", TTRUE },
	{ "Plom_FX/FXParticles.vrb", TTRUE },
	{ "Entities/PlomProperties.vrb", TTRUE },
	{ "Sound/SoundBreakPoints.vrb", TTRUE },
	{ "envfx/default.vrb", TTRUE },
	{ "envfx/defaultMP.vrb", TTRUE },
	{ "RegionRuntimeData.vrb", TFALSE },
	{ "NavMarkers.vrb", TFALSE },
	{ "ZJumpData.vrb", TFALSE },
	{ "Waypoints.vrb", TFALSE },
	{ "NEDCamera.vrb", TFALSE },
	{ "SSCamera.vrb", TFALSE },
	{ "CameraShake.vrb", TFALSE },
	{ "PointData.vrb", TFALSE },
	{ "SoundEmitter.vrb", TFALSE },
	{ "PaintableBlockData.vrb", TFALSE },
	{ "Network.vrb", TFALSE },
	{ "entities.vrb", TFALSE },
	{ "terrain.vrb", TFALSE },
	{ "ChallengeData.vrb", TFALSE },
	{ "VOMapping.vrb", TFALSE },
	{ "fxdata.vrb", TFALSE },
	{ "MP_data.vrb", TFALSE },
};

} // namespace

ACurrentLevelInformation::ACurrentLevelInformation(const ALevelInformation::LevelProperties* a_pLevel)
    : m_pLevel(a_pLevel)
{
	TASSERT(!sm_singleton);
	sm_singleton = this;
	// Null in both arrays marks a free slot, which StartStreaming requires before it fills one.
	for (TINT i = 0; i < DataBlockCount; i++) {
		m_datablocks[i] = TNULL;
		m_streamingJobs[i] = TNULL;
	}
}

ACurrentLevelInformation::~ACurrentLevelInformation()
{
	TASSERT(sm_singleton == this);
	if (sm_singleton == this) sm_singleton = TNULL;
	for (TINT i = 0; i < DataBlockCount; i++) {
		// A container still being filled cannot be freed; it is left rather than corrupted.
		TASSERT_MSG(m_datablocks[i] == TNULL, "unload the level's data blocks before deleting it");
	}
}

const TCHAR* ACurrentLevelInformation::GetDataBlockFileName(TINT a_type)
{
	TASSERT(a_type >= 0 && a_type < DataBlockCount);
	return IsValidBlock(a_type) ? s_aDataBlocks[a_type].m_szFileName : "";
}

TBOOL ACurrentLevelInformation::IsGlobalDataBlock(TINT a_type)
{
	TASSERT(a_type >= 0 && a_type < DataBlockCount);
	return IsValidBlock(a_type) && s_aDataBlocks[a_type].m_bGlobal;
}

TBOOL ACurrentLevelInformation::GetDataBlockPath(TINT a_type, TCHAR* a_szBuffer, TINT a_iBufferSize) const
{
	TASSERT(a_type >= 0 && a_type < DataBlockCount);
	if (a_szBuffer == TNULL || a_iBufferSize <= 0) return TFALSE;
	// Cleared before the checks that can fail, so a refused block leaves an empty string and not
	// the caller's old text.
	a_szBuffer[0] = '\0';
	if (!IsValidBlock(a_type)) return TFALSE;

	const DataBlockInfo& rInfo = s_aDataBlocks[a_type];
	TINT iLength;
	if (rInfo.m_bGlobal) {
		iLength = std::snprintf(a_szBuffer, a_iBufferSize, "data/%s", rInfo.m_szFileName);
	} else {
		// Only level blocks need the folder; global ones resolve even when the level is null.
		const TCHAR* szFolder = (m_pLevel != TNULL) ? m_pLevel->m_directory.Get() : TNULL;
		TBOOL bSafe = TVRBSpan::IsContainedPath(szFolder);
		TASSERT_MSG(bSafe, "a level's data folder must be a relative path inside data/");
		if (!bSafe) return TFALSE;
		iLength = std::snprintf(a_szBuffer, a_iBufferSize, "data/%s/%s", szFolder, rInfo.m_szFileName);
	}
	// snprintf returns the full length without the terminator, so a result equal to the buffer
	// size is already cut. "data/PatternSettings.vrb" has 24 characters: it fits 25 bytes, while
	// 24 bytes give 24 >= 24 and fail.
	if (iLength < 0 || iLength >= a_iBufferSize) {
		a_szBuffer[0] = '\0';
		return TFALSE;
	}
	return TTRUE;
}

void ACurrentLevelInformation::StartStreaming(TBOOL a_bIncludeLastBlock)
{
	TCHAR szPath[PATH_BUFFER_SIZE];
	for (TINT i = 0; i < DataBlockCount; i++) {
		if (i == DATABLOCK_MPData && !a_bIncludeLastBlock) continue;
		TASSERT(!m_streamingJobs[i]);
		TASSERT(!m_datablocks[i]);
		// Skipping an occupied slot keeps a repeated call from leaking its container or queueing
		// it twice.
		if (m_streamingJobs[i] != TNULL || m_datablocks[i] != TNULL) continue;

		// Made before the path is known, so a block with a bad path still yields an empty
		// container, which UnloadDataBlocks later frees.
		m_datablocks[i] = new TVRB();
		if (!GetDataBlockPath(i, szPath, sizeof(szPath))) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level data block %d has no valid path", i);
			continue;
		}
		m_streamingJobs[i] = AAssetLoader::QueueOrLoad(m_datablocks[i], szPath, TNULL, TNULL,
		                                               "no asset-streaming job free for a level data block");
	}
}

// Stops at the first unfinished job, so finished ones behind it keep theirs until a later call.
// With jobs 0, 1 and 3 done and 2 running, it frees 0 and 1 and returns true.
TBOOL ACurrentLevelInformation::IsStreaming()
{
	AAssetLoader* pLoader = AAssetLoader::Get();
	for (TINT i = 0; i < DataBlockCount; i++) {
		if (m_streamingJobs[i] == TNULL) continue;
		if (pLoader == TNULL || !pLoader->IsFinished(m_streamingJobs[i])) return TTRUE;
		pLoader->FreeRequest(m_streamingJobs[i]);
		m_streamingJobs[i] = TNULL;
	}
	return TFALSE;
}

TVRB* ACurrentLevelInformation::GetDataBlock(TINT a_type)
{
	TBOOL bStreaming = IsStreaming();
	TASSERT(!bStreaming);
	TASSERT(a_type >= 0 && a_type < DataBlockCount);
	// Tests this block's own job, so a block already collected is returned even while later ones
	// load.
	if (!IsValidBlock(a_type) || m_streamingJobs[a_type] != TNULL) return TNULL;
	return m_datablocks[a_type];
}

void ACurrentLevelInformation::UnloadDataBlocks()
{
	TBOOL bStreaming = IsStreaming();
	TASSERT(!bStreaming);
	for (TINT i = 0; i < DataBlockCount; i++) {
		// A set job means the loader may still be filling the container, so it stays for another
		// call after the load ends.
		if (m_datablocks[i] == TNULL || m_streamingJobs[i] != TNULL) continue;
		m_datablocks[i]->Close();
		delete m_datablocks[i];
		m_datablocks[i] = TNULL;
	}
}
