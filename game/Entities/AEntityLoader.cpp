/*
 * Turns the placed-entity records of a level file into live entities, spread over many calls so
 * that no single call has to do all the work. Update runs a state machine: check the list, create
 * the entities, add the level's other objects and pools, tell each entity that the level is
 * loaded, set up challenges, then finish. The two long states work in time slices and resume where
 * they stopped. Records are read in place from the file, so it has to stay loaded meanwhile, and
 * each record is checked before its data is used.
 */
#include "game/Entities/AEntityLoader.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AIOObjectLoader.h"
#include "game/IO/AAssetStreaming.h"
#include "engine/File/TVRBSpan.h"

using namespace Varen;

namespace {

constexpr TINT MATRIX_FLOATS = 16;
constexpr TINT VECTOR_FLOATS = 4;
// The name a placed camera is registered under when its "IDName" is exactly this.
constexpr const TCHAR* AUTO_CAMERA_NAME = "auto_cam";

TBOOL IsStreamingBusy()
{
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	return pStreaming != TNULL && pStreaming->HasActiveJobs();
}

// The record's placement with a clean rotation: a matrix whose axes are not orthonormal has its
// rotation rebuilt from its normalised quaternion. The position is set apart.
TMatrix44 PlacementOf(const TMatrix44& a_rRecord)
{
	if (a_rRecord.IsOrthonormal()) return a_rRecord;
	TQuaternion oRotation;
	TMatrix44::ToQuaternion(oRotation, a_rRecord);
	oRotation /= std::sqrt(oRotation.x * oRotation.x + oRotation.y * oRotation.y + oRotation.z * oRotation.z +
	                       oRotation.w * oRotation.w);
	TMatrix44 oClean;
	oClean.SetFromQuaternion(oRotation);
	return oClean;
}

} // namespace

TINT AEntityLoader::EntityData::GetTarget(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < m_iTargetCount);
	if (a_iIndex < 0 || a_iIndex >= m_iTargetCount) return -1;
	return m_pTargets.Get()[a_iIndex];
}

// Targets are stored in pairs: set 2 with a_iWhich 1 reads element 5. An index out of range gives
// -1.
TINT AEntityLoader::EntityData::GetWaypointSetTarget(TINT a_iSetIndex, TINT a_iWhich) const
{
	TASSERT(a_iSetIndex >= 0 && a_iSetIndex < m_iWaypointSetTargetCount);
	if (a_iSetIndex < 0 || a_iSetIndex >= m_iWaypointSetTargetCount || a_iWhich < 0 || a_iWhich > 1) return -1;
	return m_pWaypointSetTargets.Get()[a_iSetIndex * 2 + a_iWhich];
}

// Has to succeed before the record's pointers are followed, as HasUsablePlacement and CreateEntity
// do without further tests. The waypoint count is widened before doubling, so a huge count from
// the file cannot overflow.
TBOOL AEntityLoader::EntityData::IsContainedIn(const TVRB& a_rVRB) const
{
	return AEntityParams::IsContainedIn(a_rVRB) && m_pTransform.Get() != TNULL &&
	       TVRBSpan::IsArrayOf(&a_rVRB, m_pTransform.Get(), MATRIX_FLOATS) && m_pBoundingExtents.Get() != TNULL &&
	       TVRBSpan::IsArrayOf(&a_rVRB, m_pBoundingExtents.Get(), VECTOR_FLOATS) &&
	       TVRBSpan::IsArrayOf(&a_rVRB, m_pTargets.Get(), m_iTargetCount) &&
	       TVRBSpan::IsArrayOf(&a_rVRB, m_pWaypointSetTargets.Get(), TINT64(m_iWaypointSetTargetCount) * 2);
}

// Infinity fails the limit as well; a value of exactly PLACEMENT_LIMIT passes.
TBOOL AEntityLoader::EntityData::HasUsablePlacement() const
{
	const auto IsUsable = [](const TFLOAT* a_pValues, TINT a_iCount) {
		for (TINT i = 0; i < a_iCount; i++) {
			// The file's floats are only 4-aligned.
			TFLOAT fValue;
			std::memcpy(&fValue, a_pValues + i, sizeof(fValue));
			// Written so that NaN fails too.
			if (!(std::fabs(fValue) <= PLACEMENT_LIMIT)) return TFALSE;
		}
		return TTRUE;
	};
	return IsUsable(m_pTransform.Get(), MATRIX_FLOATS) && IsUsable(m_pBoundingExtents.Get(), VECTOR_FLOATS);
}

// Loads the current level's entities and its IO objects; the other constructor takes any file and
// leaves IO objects out. Without a current level the file stays null, which OpenList reports
// before going on.
AEntityLoader::AEntityLoader() : AEntityLoader(TNULL)
{
	m_bCreateIOObjects = TTRUE;
	if (ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton())
		m_pEntityFile = pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Entities);
}

AEntityLoader::AEntityLoader(const TVRB* a_pEntityFile)
    : m_pEntityFile(a_pEntityFile), m_eState(STATE_OpenList), m_pParamList(TNULL), m_iCurEnt(0),
      m_bCreateIOObjects(TFALSE)
{
}

// Performs one step per call, and true asks for another call. The call that finishes already
// returns false; calling again after it trips the assertion.
TBOOL AEntityLoader::Update()
{
	switch (m_eState) {
	case STATE_OpenList: OpenList(); return TTRUE;
	case STATE_CreateEntities: CreateEntities(); return TTRUE;
	case STATE_StartLevelLoaded: StartLevelLoaded(); return TTRUE;
	case STATE_LevelLoaded: GiveLevelLoaded(); return TTRUE;
	case STATE_Challenges: SetUpChallenges(); return TTRUE;
	case STATE_Finish:
		AEntityNeighbours::Get().RunLandmarkPass();
		m_eState = STATE_Done;
		return TFALSE;
	case STATE_Done: TASSERT_MSG(TFALSE, "the entity loader has finished"); return TFALSE;
	}
	return TFALSE;
}

void AEntityLoader::OpenList()
{
	const ParamList* pList = m_pEntityFile != TNULL ? static_cast<const ParamList*>(m_pEntityFile->GetSymbol(LIST_SYMBOL)) : TNULL;
	if (pList == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "The level's entity file has no '%s': the level has no placed entities", LIST_SYMBOL);
	} else if (!TVRBSpan::IsArrayOf(m_pEntityFile, pList, 1) ||
	           !TVRBSpan::IsArrayOf(m_pEntityFile, pList->m_pEntities.Get(), pList->m_iEntityCount)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "The level's entity list lies outside its file: the level has no placed entities");
		pList = TNULL;
	}
	m_pParamList = pList;
	// An empty list must bypass CreateEntities, whose loop takes a record before it compares the
	// index with the count.
	m_eState = (pList != TNULL && pList->m_iEntityCount > 0) ? STATE_CreateEntities : STATE_StartLevelLoaded;
}

// Handles at least one record per call unless streaming is busy, so one slow record can overrun
// the slice. Streaming is tested before every record, so jobs started by one entity hold back the
// next. The index advances before the record is examined, so a skipped record is not tried again.
void AEntityLoader::CreateEntities()
{
	THPTimer oTimer;
	oTimer.Reset();
	oTimer.Update();
	TFLOAT fTotal = 0.0f;
	do {
		if (IsStreamingBusy()) return;
		TASSERT(m_iCurEnt < m_pParamList->m_iEntityCount);
		const EntityData& rRecord = m_pParamList->m_pEntities.Get()[m_iCurEnt++];
		if (!rRecord.IsContainedIn(*m_pEntityFile))
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Placed entity %d lies outside the entity file: skipped", m_iCurEnt - 1);
		else if (!rRecord.HasUsablePlacement())
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Placed entity %d ('%s') has a placement or extents that are not finite or beyond %g: skipped",
			           m_iCurEnt - 1, rRecord.GetClassName(), double(PLACEMENT_LIMIT));
		else if (!IsSkippedInLevelType(rRecord))
			CreateEntity(rRecord);
		oTimer.Update();
		fTotal += oTimer.GetDelta();
		if (m_iCurEnt >= m_pParamList->m_iEntityCount) {
			m_eState = STATE_StartLevelLoaded;
			return;
		}
	} while (fTotal < SLICE_TIME);
}

void AEntityLoader::CreateEntity(const EntityData& a_rRecord)
{
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	ABaseEntity* pEntity = pFactory != TNULL ? pFactory->CreateEntity(a_rRecord.GetClassName()) : TNULL;
	if (pEntity == TNULL) return;
	// The getters may follow a parameter's word whatever its code: against this file.
	AEntityParams::FileScope oScope(m_pEntityFile);

	pEntity->SetID(a_rRecord.m_iID);
	pEntity->ReadParams(a_rRecord);
	// The file's vectors are only 4-aligned.
	TVector4 vExtents;
	std::memcpy(&vExtents, a_rRecord.m_pBoundingExtents.Get(), sizeof(vExtents));
	pEntity->SetBoundingExtents(vExtents);
	TMatrix44 oRecordMatrix;
	std::memcpy(&oRecordMatrix, a_rRecord.m_pTransform.Get(), sizeof(oRecordMatrix));
	pEntity->SetTransform(PlacementOf(oRecordMatrix));
	// Taken from the raw record, since a rotation rebuilt by PlacementOf does not carry the
	// position.
	pEntity->SetPosition(oRecordMatrix.GetTranslation());
	pEntity->UpdatePhysicsTransform();

	const TCHAR* szName;
	if (a_rRecord.GetString(szName, "IDName") && T2String8::Compare(szName, AUTO_CAMERA_NAME) == 0)
		pEntity->SetName(AUTO_CAMERA_NAME);

	// Insert reads the foot position and bounding radius, so it follows the extents and placement.
	// It ignores entities that are not flagged as hashed.
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(*pEntity);
	pEntity->OnRender();
}

// The walk is started last, after the IO objects and level pools have been created.
void AEntityLoader::StartLevelLoaded()
{
	// The IO entities join the placed ones before the level-loaded walk.
	if (m_bCreateIOObjects) AIOObjectLoader::CreateForLevel();
	AEntityNeighbours::Get().SetUpPaintableBlocks();
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) {
		pFactory->CreateLevelPools();
		pFactory->StartEntityWalk();
	}
	m_eState = STATE_LevelLoaded;
}

void AEntityLoader::GiveLevelLoaded()
{
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	THPTimer oTimer;
	oTimer.Reset();
	oTimer.Update();
	TFLOAT fTotal = 0.0f;
	do {
		ABaseEntity* pEntity = pFactory != TNULL ? pFactory->NextWalkedEntity() : TNULL;
		if (pEntity == TNULL) {
			if (pFactory != TNULL) pFactory->FinishLevelPools();
			m_eState = STATE_Challenges;
			return;
		}
		pEntity->OnLevelLoaded();
		if (pEntity->IsFlagged(ABaseEntity::FLAG_Hashed)) {
			// Files the entity afresh in case OnLevelLoaded moved it or set the flag. Insert drops
			// the earlier references, so nothing is filed twice.
			if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(*pEntity);
		}
		oTimer.Update();
		fTotal += oTimer.GetDelta();
	} while (fTotal < SLICE_TIME);
}

void AEntityLoader::SetUpChallenges()
{
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	const TINT iMode = rNeighbours.GetLevelMode();
	// Challenges are created only outside multiplayer and in modes -1, 0 and 3; modes 1 and 2 skip
	// them.
	if (rNeighbours.IsMultiplayerLevel() || (iMode != -1 && iMode != 0 && iMode != 3))
		rNeighbours.SkipLevelChallenges();
	else
		rNeighbours.CreateLevelChallenges();
	m_eState = STATE_Finish;
}

// A game type of 0 or more decides alone, and the level mode counts only when it is negative. With
// mask 0x12, game type 0 tests 0x2 and is skipped, while game type 1 tests 0x8 and is kept.
// Without a game type, level mode 1 reads entry 2, tests 0x10 and is skipped. Values outside the
// tables skip nothing.
TBOOL AEntityLoader::IsSkippedIn(TINT32 a_iSkipMask, TINT a_iMultiplayerGameType, TINT a_iLevelMode)
{
	static constexpr TINT32 s_aiGameTypeBits[] = {0x2, 0x8, 0x1, 0x4};
	static constexpr TINT32 s_aiLevelModeBits[] = {0x80, 0x100, 0x10, 0x20, 0x40};
	if (a_iMultiplayerGameType >= 0) {
		if (a_iMultiplayerGameType >= TINT(TARRAYSIZE(s_aiGameTypeBits))) return TFALSE;
		return (a_iSkipMask & s_aiGameTypeBits[a_iMultiplayerGameType]) != 0;
	}
	// Level modes -1 to 3.
	if (a_iLevelMode < -1 || a_iLevelMode > 3) return TFALSE;
	return (a_iSkipMask & s_aiLevelModeBits[a_iLevelMode + 1]) != 0;
}

TBOOL AEntityLoader::IsSkippedInLevelType(const EntityData& a_rRecord)
{
	TINT32 iMask;
	// A record without this parameter appears in every level type.
	if (!a_rRecord.GetInt(iMask, "SkipInLevelType")) return TFALSE;
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	return IsSkippedIn(iMask, rNeighbours.GetMultiPlayerGameType(), rNeighbours.GetLevelMode());
}
