#include "tests/game/GameInterface/SampleLevelVistaStage.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/Cameras/ACameraManager.h"
#include "game/GameController/APlayerManager.h"
#include "tools/sampledata/SampleLevel.h"

namespace SampleLevelVista {

namespace {

// The buildings' vista scored by the level's player manager (one made for the check when the
// level has none) as the vistas screen scores it.
APlayerManager::VistaScore ScoreBuildingVista()
{
	APlayerManager::VistaScore oScore = {};
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	EXPECT_NE(pCameras, nullptr);
	if (pCameras == nullptr) return oScore;
	const ANedCameraFunction::FixedCam* pVista = pCameras->GetNedCameraFunction().FindVistaCamera(SampleData::VISTA_BUILDINGS);
	EXPECT_NE(pVista, nullptr) << "the buildings' vista of NEDCamera.vrb";
	if (pVista == nullptr) return oScore;
	std::unique_ptr<APlayerManager> pOwn;
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == nullptr) pOwn = std::make_unique<APlayerManager>(), pPlayers = pOwn.get();
	pPlayers->CalculateVistaScore(0, pVista);
	return pPlayers->GetVistaScore(0);
}

} // namespace

Before ScoreBeforeHeroPaint()
{
	const APlayerManager::VistaScore oScore = ScoreBuildingVista();
	// The sample building and the two behind it; the Z-jump node and the hero's course are none.
	EXPECT_EQ(oScore.m_iBuildingsTotal, 3);
	return Before{oScore.m_iBuildingsTotal, oScore.m_iBuildingsPainted, oScore.m_fScore};
}

void CheckScoresMoreAfterHeroPaint(const Before& a_rBefore)
{
	const APlayerManager::VistaScore oScore = ScoreBuildingVista();
	EXPECT_EQ(oScore.m_iBuildingsTotal, a_rBefore.m_iBuildingsSeen);
	EXPECT_EQ(oScore.m_iBuildingsPainted, a_rBefore.m_iBuildingsPainted + 1);
	EXPECT_GT(oScore.m_fScore, a_rBefore.m_fScore) << "rank " << oScore.m_iRank;
}

} // namespace SampleLevelVista
