// libFuzzer target: the level status's records. The input holds two files, each a 32-bit length
// and that many bytes (the second takes what is left): the scoring container, which the game
// status loads at construction through its size check, and the level's point-data block, bound
// through APointDataFunction::Load. A bound block answers every query at and around its points;
// then a scripted scoring sequence (paints, inks, combos, kills, citizens, knock-outs, awards,
// frames and the summary) runs on the record as it was read. The player manager places one to
// four players at the block's start points in every game type (no entity factory: the heroes'
// slots stay empty, the points are gathered and dealt out).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/APointDataFunction.h"
#include "game/GameController/AScoringProperties.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

typedef APointDataFunction PDF;

// One local player without a hero.
class OnePlayer : public AGameStatusNeighbours
{
public:
	TINT GetNumPlayers() override { return 1; }
	APlomEntity* GetPlayerHero(TINT) override { return TNULL; }
	void ResetLevelHuds() override {}
};

const char s_szModel[] = "tower";

void TouchPoint(const PDF::Point* a_pPoint)
{
	if (a_pPoint == TNULL) return;
	VarenFuzz::Touch(a_pPoint, sizeof(*a_pPoint));
	const TVector4 vAt = a_pPoint->GetPosition();
	VarenFuzz::Fold(TUINT32(vAt.x == vAt.x));
}

void QueryPoints(PDF& a_rPoints)
{
	const TVector4 vOrigin(0.0f, 0.0f, 0.0f, 1.0f);
	for (TINT iType = -1; iType <= PDF::POINT_MAX; iType++) {
		for (TINT iNth = -1; iNth <= 3; iNth++) TouchPoint(a_rPoints.GetNthPoint(iType, iNth));
		TouchPoint(a_rPoints.GetLastPoint(iType));
		for (TINT iIndex = -1; iIndex <= 3; iIndex++) {
			const PDF::Point* pPoint = a_rPoints.GetPointByIndex(iIndex, iType);
			TouchPoint(pPoint);
			VarenFuzz::Fold(TUINT32(a_rPoints.GetIndexOfPoint(pPoint, iType)));
		}
		const PDF::Point* pFirst = a_rPoints.GetFirstPoint(iType);
		const TVector4 vAt = pFirst != TNULL ? pFirst->GetPosition() : vOrigin;
		const TINT iKey = pFirst != TNULL ? pFirst->m_iKey : PDF::NO_KEY;
		for (TINT iNth = 0; iNth <= 2; iNth++) TouchPoint(a_rPoints.GetNthKeyedPoint(iType, iKey, iNth));
		TouchPoint(a_rPoints.GetLastKeyedPoint(iType, iKey));
		for (const TVector4& rAt : {vAt, vOrigin}) {
			TouchPoint(a_rPoints.GetNearestPoint(iType, rAt));
			TouchPoint(a_rPoints.GetFarthestPoint(iType, rAt));
			TouchPoint(a_rPoints.GetNearestRespawnPoint(iType, rAt));
			TouchPoint(a_rPoints.GetFarthestRespawnPoint(iType, rAt));
		}
		a_rPoints.SetRespawnPointsEnabled(iKey, iType % 2 == 0);
	}
	a_rPoints.ResetRespawnPoints();
}

void PlacePlayers(AGameStatus& a_rStatus)
{
	for (TINT iGameType = AGameStatus::GAMETYPE_MP_NONE; iGameType < AGameStatus::GAMETYPE_MP_COUNT; iGameType++) {
		a_rStatus.SetMultiPlayerGameType(iGameType);
		const TINT iMostPlayers = iGameType == AGameStatus::GAMETYPE_MP_NONE ? 1 : APlayerManager::MAX_PLAYERS;
		for (TINT iPlayers = 1; iPlayers <= iMostPlayers; iPlayers++) {
			APlayerManager oPlayers;
			oPlayers.SetNumPlayers(iPlayers);
			oPlayers.CreatePlayers();
			VarenFuzz::Fold(TUINT32(oPlayers.GetPlayerIndexOfNth(0)));
		}
	}
	a_rStatus.SetMultiPlayerGameType(AGameStatus::GAMETYPE_MP_NONE);
}

void ScoreSequence(AGameStatus& a_rStatus)
{
	AGameStatus::LevelData& rData = a_rStatus.GetLevelData();
	const TUINT32 auiCounts[AGameStatus::NUM_LEVEL_COUNTS] = {3, 2, 1, 1, 1, 0, 2};
	for (TINT i = 0; i < AGameStatus::NUM_LEVEL_COUNTS; i++) rData.m_auiLevelCounts[i] = auiCounts[i];
	TerrainTypes::Instance oInstance{};
	oInstance.m_uiFlags = TerrainTypes::InstanceType_Building;
	oInstance.m_szModel = s_szModel;
	ABuildingInstance oBuilding(TNULL, TFALSE);
	oBuilding.m_pTerrainInstance = &oInstance;
	const TVector4 vAt(1.0f, 2.0f, 3.0f, 1.0f);

	for (TINT iStep = 0; iStep < 12; iStep++) {
		if (iStep % 3 == 0) rData.StartCombo(0, 1 + iStep % 4);
		else rData.IncrementCombo(0);
		oBuilding.m_uiFlags = iStep % 2 == 0 ? 0 : ABuildingInstance::Flags_Painted;
		oInstance.m_uiFlags = TerrainTypes::InstanceType_Building | (iStep == 5 ? TerrainTypes::InstanceFlags_Uncounted : 0);
		rData.OnBuildingPainted(&oBuilding, 0, vAt, iStep - 4, iStep == 7);
		rData.OnBuildingUnpainted(&oBuilding, 0, iStep % 4 == 1, vAt, iStep % 3 - 1);
		rData.OnEnemyKilled(0, vAt, AGameStatus::GetScoringInt(AScoringProperties::FIELD_KillBatonSoldier));
		rData.OnCitizenFreed(0, vAt, AGameStatus::GetScoringInt(AScoringProperties::FIELD_CitizenFreed));
		rData.AddTreesPainted(0, 1);
		rData.AddLandmarksCompleted(0, 1);
		a_rStatus.AddBonusPoints(0, AGameStatus::GetScoringInt(AScoringProperties::FIELD_TreePoints), vAt);
		rData.UpdatePlayers(AGameStatus::GetScoringFloat(AScoringProperties::FIELD_ComboTime) * 0.5f);
		VarenFuzz::Fold(TUINT32(AGameStatus::GetComboMultiplier(iStep)));
	}
	a_rStatus.OnPlayerKnockedOut(0, 1);
	a_rStatus.GiveCarAward();
	AGameStatus::ScoreSummary oSummary{};
	a_rStatus.FillScoreSummary(oSummary);
	VarenFuzz::Touch(&oSummary, sizeof(oSummary));
	VarenFuzz::Fold(TUINT32(rData.GetPoints(0)) + rData.GetPlayerData(0).m_uiAwards);
	oBuilding.m_pTerrainInstance = TNULL;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	// The game status opens its scoring container by its own name: from the memory files, into
	// the low arena.
	TFileManager::GetSingleton()->SetSystemPath("mem");
	TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, TNULL);
	static OnePlayer s_oPlayers;
	AGameStatusNeighbours::Install(&s_oPlayers);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	VarenFuzz::Files().Bytes(AScoringProperties::FILE_NAME) = VarenFuzz::TakeFile(a_pData, a_uiSize);
	std::vector<uint8_t> vecPoints(a_pData, a_pData + a_uiSize);
	AGameStatus* pStatus = new AGameStatus;
	pStatus->StartLevel(TNULL);
	TVRB oPointData;
	if (VarenFuzz::LoadFile(oPointData, vecPoints) && pStatus->GetPointDataFunction().Load(&oPointData)) {
		QueryPoints(pStatus->GetPointDataFunction());
		PlacePlayers(*pStatus);
	}
	ScoreSequence(*pStatus);
	pStatus->GetPointDataFunction().Unbind();
	delete pStatus;
	return 0;
}
