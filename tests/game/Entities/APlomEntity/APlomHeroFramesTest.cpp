#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomPaintTrail.h"
#include "game/Render/Decal/ADecalManager.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

using namespace Varen;

namespace {

constexpr TFLOAT FRAME = 1.0f / 60.0f;

std::vector<std::string> s_vecProblems;

void CollectProblems(TINT a_iLevel, const TCHAR* a_szMessage)
{
	if (a_iLevel >= 2) s_vecProblems.push_back(a_szMessage);
}

// The first player's hero, so that its paint trail lays decals.
class FramesNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pFirst : TNULL; }
	APlomEntity* m_pFirst = TNULL;
};

// A hero made by the entity factory at its start point, over a floor at y 0 as on the sample
// level, painted red; each frame the physics steps and the factory ticks the hero, which runs its
// components in order: 300 frames give no assertion and no warning, and once the hero has landed
// its paint trail lays decals (the contact count it reads outlives the physics pre-step).
TEST(APlomHeroFrames, AHeroOnTheFloorRunsItsComponentsForThreeHundredFramesWithNoReport)
{
	ASSERT_TRUE(TSystemManager::Create());
	{
		HeroTest::HeroLevel oLevel;
		FramesNeighbours oNeighbours;
		ADecalManager oDecals;
		s_vecProblems.clear();
		const TUtil::LogSink fnPrevious = TUtil::SetLogSink(CollectProblems);

		APlomEntity* pHero = oLevel.CreateHero();
		ASSERT_NE(pHero, nullptr);
		oNeighbours.m_pFirst = pHero;
		const TVector4 vStart = pHero->GetBodyPosition();
		oLevel.AddFloor(vStart.x, 0.0f, vStart.z, 0);
		APlomEntityTestAccess::SetColour(*pHero, APlomColourComponent::COLOUR_RED);

		TINT iDecals = 0;
		for (TINT iFrame = 0; iFrame < 300; iFrame++) {
			TSystemManager::GetSingleton()->Update();
			oLevel.Physics().Update(FRAME);
			AEntityFactory::GetSingleton()->Tick(FRAME, TFALSE);
			iDecals += oDecals.GetNumRequests();
			// The renderer places the queued decals each frame.
			oDecals.ClearDecals();
		}
		EXPECT_EQ(oNeighbours.CallsStartingWith("RibbonTrail").size(), 300u) << "the hero is ticked every frame";
		EXPECT_GT(iDecals, 0);
		EXPECT_EQ(pHero->GetPaintTrail()->GetLastFrame() != 0, iDecals > 0);
		// Resting on the floor, one radius above it.
		EXPECT_NEAR(pHero->GetBodyPosition().y, -pHero->GetRadius(), 0.1f);

		oLevel.DestroyHero(pHero);
		TUtil::SetLogSink(fnPrevious);
		EXPECT_TRUE(s_vecProblems.empty()) << s_vecProblems.front();
	}
	TSystemManager::Destroy();
}

} // namespace
