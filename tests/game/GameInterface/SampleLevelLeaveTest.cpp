// The engine's test bed left for the front end straight from its continue prompt, before
// play starts: the booted application on the sample data set loads the level through the level
// road, the stack is reset to the front end at the prompt, and what the load built must go as
// it goes when the level is left from play.

#include <gtest/gtest.h>

#include <string>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlatformManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Shaders/AJellyShader.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/support/AssertCapture.h"
#include "tools/sampledata/SampleLevelTable.h"

namespace VarenTest {
namespace {

// "file:line expression" of every report, one a line.
std::string Describe(const AssertCapture& a_rCapture)
{
	std::string strText;
	for (const AssertReport& rReport : a_rCapture.Reports())
		strText += rReport.m_strFile + ":" + std::to_string(rReport.m_uiLine) + " " + rReport.m_strExpression + "\n";
	return strText;
}

class SampleLevelLeaveTest : public SampleApplicationTest
{
protected:
	bool PlaysTestBed() const override { return true; }
	// The tutorial loaded through the level road up to its continue prompt.
	ALoadLevelState* LoadToPrompt()
	{
		AGameStateServices::Get().LoadLevelByName(SampleData::TEST_BED_LEVEL, u"Tutorial");
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		if (pLoad == nullptr) return nullptr;
		const bool bReached = FramesUntil([&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; });
		return bReached ? pLoad : nullptr;
	}

	// Back to the front end, as the menus' quit takes the game, with nothing left streaming.
	bool Leave()
	{
		m_pApplication->GetStateController()->ResetToBase();
		return FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); });
	}

};

// The level is left at the prompt, then played and left, then left at the prompt again just
// before the program ends: each load starts from nothing and nothing is reported.
TEST_F(SampleLevelLeaveTest, LeavingAtTheContinuePromptUndoesTheLevelAsLeavingPlayDoes)
{
	AssertCapture oCapture;
	ASSERT_TRUE(FramesUntil([] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	// The entity data, as the front end's movie state loads it; the application deletes it.
	if (AEntityData::GetSingleton() == nullptr) {
		ASSERT_TRUE((new AEntityData)->Load());
	}
	for (const bool bPlay : {false, true, false}) {
		SCOPED_TRACE(bPlay ? "left from play" : "left at the prompt");
		ALoadLevelState* pLoad = LoadToPrompt();
		ASSERT_NE(pLoad, nullptr);
		ASSERT_NE(AJellyShader::GetSingleton(), nullptr);
		EXPECT_GT(AJellyShader::GetSingleton()->GetNumFreeMaterials(), 0) << "the level's render set-up made the pool";
		if (bPlay) {
			pLoad->Continue();
			ASSERT_TRUE(FramesUntil([&] {
				const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
				return pGame != nullptr && !pGame->IsLevelStartPending();
			}));
		}
		ASSERT_TRUE(Leave());
		EXPECT_EQ(oCapture.Count(), 0u) << Describe(oCapture);
		EXPECT_EQ(m_pApplication->GetStateController()->GetNumStates(), 1);
		EXPECT_EQ(AJellyShader::GetSingleton()->GetNumFreeMaterials(), 0) << "the pool went with the level";
		EXPECT_EQ(AEntityFactory::GetSingleton(), nullptr);
		EXPECT_EQ(APlatformManager::GetSingleton(), nullptr);
		EXPECT_EQ(AStencilShadow::GetSingleton(), nullptr);
		EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), nullptr);
		EXPECT_EQ(Varen::TParticleSystem::GetSingleton()->GetVRB(), nullptr) << "the effect library went before its block";
		EXPECT_FALSE(Varen::TPhysicsManager::GetSingleton()->IsInitialised());
	}
	ShutDown();
	EXPECT_EQ(oCapture.Count(), 0u) << Describe(oCapture);
}

} // namespace
} // namespace VarenTest
