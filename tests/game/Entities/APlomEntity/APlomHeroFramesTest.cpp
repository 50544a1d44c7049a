#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomPaintTrail.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Render/Decal/ADecalManager.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/sampledata/SampleHero.h"
#include "tools/sampledata/SampleLevel.h"

#ifdef VAREN_SANITIZE
#include "tests/engine/File/LowArena.h"
#endif

using namespace Varen;

namespace {

constexpr TFLOAT FRAMES_FRAME = 1.0f / 60.0f;

// The first player's hero, so that its paint trail lays decals.
class FramesNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pFirst : TNULL; }
	APlomEntity* m_pFirst = TNULL;
};

// The sample level's hero properties ("entities/PlomProperties.vrb" as the sample-data tool
// writes it) in place of the fixture's. False when the file is missing or does not load.
bool LoadSampleProperties(Varen::TVRB& a_rVRB)
{
	for (SampleData::File& rFile : SampleData::LevelFiles()) {
		if (rFile.m_strPath != "entities/PlomProperties.vrb") continue;
#ifdef VAREN_SANITIZE
		VarenTest::UseArena(a_rVRB);
#endif
		VarenFormatsTest::MemoryFiles oFiles;
		if (a_rVRB.LoadFromFile(oFiles.System().Wrap(rFile.m_vecBytes)) != Varen::TVRB::ERROR_OK) return false;
		APlomProperties::Unload();
		return APlomProperties::Load(&a_rVRB);
	}
	return false;
}

// The frame counter, and warnings collected instead of printed; both undone however the test ends.
class FrameRun
{
public:
	FrameRun()
	{
		TSystemManager::Create();
		m_oLog.Clear();
	}
	~FrameRun()
	{
		TSystemManager::Destroy();
	}

	// Error lines and worse.
	std::vector<std::string> Problems() const { return m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR); }

private:
	VarenTest::LogCapture m_oLog;
};

// A hero made by the entity factory at its start point with the sample level's properties, over a
// floor at y 0 as on the sample level, painted red; each frame the physics steps and the factory
// ticks the hero, which runs its components in order: 300 frames give no assertion and no
// warning, and once the hero has landed its paint trail lays decals (the contact count it reads
// outlives the physics pre-step).
TEST(APlomHeroFrames, AHeroOnTheFloorRunsItsComponentsForThreeHundredFramesWithNoReport)
{
	FrameRun oRun;
	Varen::TVRB oSampleProperties;
	HeroTest::HeroLevel oLevel;
	ASSERT_TRUE(LoadSampleProperties(oSampleProperties));
	ASSERT_NE(GetPlomBodyColourMap(), nullptr);
	EXPECT_EQ(GetPlomBodyColourMap()[0], SampleData::HERO_WHITE_BODY) << "the sample's properties are in use";
	FramesNeighbours oNeighbours;
	ADecalManager oDecals;

	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	oNeighbours.m_pFirst = pHero;
	const TVector4 vStart = pHero->GetBodyPosition();
	oLevel.AddFloor(vStart.x, 0.0f, vStart.z, 0);
	APlomEntityTestAccess::SetColour(*pHero, APlomColourComponent::COLOUR_RED);

	TINT iDecals = 0;
	for (TINT iFrame = 0; iFrame < 300; iFrame++) {
		TSystemManager::GetSingleton()->Update();
		oLevel.Physics().Update(FRAMES_FRAME);
		AEntityFactory::GetSingleton()->Tick(FRAMES_FRAME, TFALSE);
		iDecals += oDecals.GetNumRequests();
		// The renderer places the queued decals each frame.
		oDecals.ClearDecals();
	}
	EXPECT_EQ(oNeighbours.CallsStartingWith("RibbonTrail").size(), 300u) << "the hero is ticked every frame";
	EXPECT_GT(iDecals, 0);
	// Resting on the floor, one radius above it.
	EXPECT_NEAR(pHero->GetBodyPosition().y, -pHero->GetRadius(), 0.1f);

	oLevel.DestroyHero(pHero);
	EXPECT_TRUE(oRun.Problems().empty()) << oRun.Problems().front();
}

// The fixture's world falls as a level's does: a jump from the floor rises v^2 / 2g (and the 0.2
// lift) at the level's gravity and is back on the floor within 2v / g and a few steps.
TEST(APlomHeroFrames, AJumpFromTheFloorRisesAndLandsAtTheLevelsGravity)
{
	FrameRun oRun;
	HeroTest::HeroLevel oLevel;
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	const TVector4 vStart = pHero->GetBodyPosition();
	oLevel.AddFloor(vStart.x, 0.0f, vStart.z, 0);
	const auto Frame = [&oLevel] {
		TSystemManager::GetSingleton()->Update();
		oLevel.Physics().Update(FRAMES_FRAME);
		AEntityFactory::GetSingleton()->Tick(FRAMES_FRAME, TFALSE);
	};
	for (TINT iFrame = 0; iFrame < 60; iFrame++) Frame();
	ASSERT_EQ(pHero->GetPlomState(), APlomEntity::STATE_ROLL);

	const TFLOAT fRestY = pHero->GetBodyPosition().y;
	APlomEntityTestAccess::Buttons(*pHero) = APlomEntity::BUTTON_JUMP;
	TFLOAT fTopY = fRestY;
	TINT iLandedFrame = -1;
	for (TINT iFrame = 0; iFrame < 90 && iLandedFrame < 0; iFrame++) {
		Frame();
		fTopY = std::min(fTopY, pHero->GetBodyPosition().y);
		if (iFrame > 0 && pHero->GetPlomState() == APlomEntity::STATE_ROLL) iLandedFrame = iFrame;
	}
	const TFLOAT fSpeed = APlomEntity::GetCommonProperties()->m_fJumpSpeed;
	EXPECT_NEAR(fRestY - fTopY, 0.2f + fSpeed * fSpeed / (2.0f * ALoadLevelState::PHYSICS_GRAVITY), 0.5f);
	EXPECT_GT(iLandedFrame, 0) << "still in the air after 1.5 s";
	oLevel.DestroyHero(pHero);
	EXPECT_TRUE(oRun.Problems().empty()) << oRun.Problems().front();
}

} // namespace
