/*
 * Checks what other systems get from a hero: the enemies, the pickups, the entity factory, the
 * terrain and the level record. Calls go in through the default neighbour classes of those systems
 * and reach the real hero and its components, whose state is then read back. The test level
 * installs fake hero neighbours, so the tests that need the default answers go round the fake, one
 * by a qualified call and one by taking it out for a while.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Physics/TPhysicsManager.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/AEntityCellPair.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;
using Varen::TVector4;

// What the enemies, pickups, the factory and the terrain ask of a hero, through the real
// operations of the hero and its components.
class APlomEntityCalledByTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}

	HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
};

// The enemies' default answers, with the hero as the first player.
class HeroAsFirstPlayer : public AEnemyNeighbours
{
public:
	explicit HeroAsFirstPlayer(ABaseEntity* a_pHero) : m_pHero(a_pHero) {}
	// Other player numbers have no hero, and a null passed to the constructor stands for a game
	// without one.
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : nullptr; }

	ABaseEntity* m_pHero;
};

TEST_F(APlomEntityCalledByTest, TheCurrentLevelsRecordGivesTheStartSizeWithinTheHerosSizes)
{
	APlomNeighbours& rBase = m_oLevel.m_oNeighbours;
	// The qualified name bypasses virtual dispatch, so the base class answers and not the fake's
	// override.
	EXPECT_EQ(rBase.APlomNeighbours::GetLevelStartSize(), 0) << "no level";
	auto pRecord = std::make_unique<ALevelInformation::LevelProperties>();
	auto* pLevel = new ACurrentLevelInformation(pRecord.get());
	const TINT aaiCases[][2] = {{3, 3}, {0, 0}, {-2, 0}, {APlomEntity::PLOM_SIZE_MAX, APlomEntity::PLOM_SIZE_MAX},
	                            {40, APlomEntity::PLOM_SIZE_MAX}};
	for (const auto& raiCase : aaiCases) {
		// The level object reads the record through the pointer it was given, so a new value
		// counts at once. Values are clamped: -2 gives 0 and 40 gives the largest size.
		pRecord->m_startPaint = raiCase[0];
		EXPECT_EQ(rBase.APlomNeighbours::GetLevelStartSize(), raiCase[1]) << raiCase[0];
	}
	// Deleted while pRecord still owns the record, so the level object never outlives the data it
	// points to.
	delete pLevel;
}

TEST_F(APlomEntityCalledByTest, TheFactoryDrawsTheShockWaveOfALivingHeroOnly)
{
	AEntityFactory& rFactory = *AEntityFactory::GetSingleton();
	EXPECT_TRUE(rFactory.HasRenderCallback(m_pHero));
	rFactory.RunRenderCallbacks();
	m_oLevel.DestroyHero(m_pHero);
	// The factory holds the callback by entity, so it has to be gone with the hero or the next
	// render would reach a destroyed object.
	EXPECT_FALSE(rFactory.HasRenderCallback(m_pHero));
	m_pHero = nullptr;
}

TEST_F(APlomEntityCalledByTest, ACollisionReadyCellKeepsTheQueryContactsOverThePreStep)
{
	struct Case
	{
		TUINT32 m_uiCellFlags;
		TBOOL m_bInCell;
		TBOOL m_bKept;
	};
	const Case aCases[] = {
	    {TerrainTypes::CellRuntimeFlag_CollisionReady, TTRUE, TTRUE},
	    {TerrainTypes::CellRuntimeFlag_Loaded, TTRUE, TFALSE},
	    {TerrainTypes::CellRuntimeFlag_CollisionReady, TFALSE, TFALSE},
	};
	TerrainTypes::Cell oCell{};
	// With the fake taken out, the default neighbours judge the hero's real cell pair.
	APlomNeighbours::Install(nullptr);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_uiCellFlags << " " << rCase.m_bInCell);
		oCell.m_uiFlags = rCase.m_uiCellFlags;
		m_pHero->GetCellPair().m_pCell = rCase.m_bInCell ? &oCell : nullptr;
		APlomEntity::CollisionCache& rMotion = Access::Motion(*m_pHero);
		// Both contacts are set again for each case because PreStep clears them. Ground survives
		// only if the hero is in a cell and that cell has the collision-ready flag; being loaded
		// is not enough.
		rMotion.m_uiContactFlags = APlomEntity::CONTACT_GROUND | APlomEntity::CONTACT_PHYSICSGROUND;
		Access::Plugin(*m_pHero).PreStep(1.0f / 60.0f, &m_oLevel.Physics());
		// The body's own contacts go either way; the query's ground only without the flag.
		EXPECT_EQ(rMotion.m_uiContactFlags & APlomEntity::CONTACT_PHYSICSGROUND, 0u);
		EXPECT_EQ((rMotion.m_uiContactFlags & APlomEntity::CONTACT_GROUND) != 0, rCase.m_bKept);
	}
	// oCell is a local, so the hero must let go of it before the test ends. The fake goes back in
	// for the level's teardown.
	m_pHero->GetCellPair().m_pCell = nullptr;
	APlomNeighbours::Install(&m_oLevel.m_oNeighbours);
}

TEST_F(APlomEntityCalledByTest, EnemiesReachTheHerosSplatsReactionTurretWarningAndFullPaint)
{
	HeroAsFirstPlayer oEnemies(m_pHero);
	APaintParticleSystem::DummyMaterial oSplat;
	Access::SplatMaterial(*m_pHero) = &oSplat;
	EXPECT_EQ(oEnemies.GetSplatMaterial(), &oSplat);
	// The splat material is a local too and must not stay in the hero's field.
	Access::SplatMaterial(*m_pHero) = nullptr;
	HeroAsFirstPlayer oNoHero(nullptr);
	EXPECT_EQ(oNoHero.GetSplatMaterial(), nullptr);

	APlomAnimationComponent& rAnimation = *m_pHero->GetAnimationComponent();
	// Zeroed first, so the 1.0 below can only come from the enemies' call.
	APlomAnimationComponentTestAccess::PaintReactTime(rAnimation) = 0.0f;
	oEnemies.StartHeroReactionTimer(m_pHero);
	EXPECT_EQ(APlomAnimationComponentTestAccess::PaintReactTime(rAnimation), 1.0f);

	oEnemies.AddTargettingTurret(m_pHero);
	oEnemies.AddTargettingTurret(m_pHero);
	// Turrets are counted, not just flagged: two added and one removed leave one still aiming.
	EXPECT_EQ(m_pHero->GetNumTurretsTargettingMe(), 2u);
	oEnemies.RemoveTargettingTurret(m_pHero);
	EXPECT_EQ(m_pHero->GetNumTurretsTargettingMe(), 1u);

	m_pHero->SetPaintPoints(20);
	oEnemies.GrantFullPaint(m_pHero);
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW, 0u);
	// Full paint sets the points to 100 from 20 and brings the rainbow size along with the flag.
	EXPECT_EQ(m_pHero->GetPoints(), 100u);
	EXPECT_EQ(m_pHero->GetPlomSize(), APlomEntity::PLOM_SIZE_RAINBOW);
	m_pHero->EndRainbow();
}

TEST_F(APlomEntityCalledByTest, CollectingALostLifeEndsTheHerosElectrocution)
{
	APickupNeighbours oPickups;
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_ELECTROCUTED;
	// Clears what the hero's creation recorded, so the single AnimState call below comes from the
	// pickup.
	m_oLevel.m_oNeighbours.m_vecCalls.clear();
	oPickups.LeaveLostLifeState(m_pHero);
	EXPECT_EQ(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_ELECTROCUTED, 0u);
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("AnimState"),
	          std::vector<std::string>{"AnimState " + std::to_string(APlomAnimationComponent::STATE_SHOCK_RECOVER)});
	// Without the flag, and for an entity that is no hero, nothing happens.
	m_oLevel.m_oNeighbours.m_vecCalls.clear();
	// The first call cleared the flag, so this one finds nothing to end and must not restart the
	// recovery animation.
	oPickups.LeaveLostLifeState(m_pHero);
	oPickups.LeaveLostLifeState(nullptr);
	EXPECT_TRUE(m_oLevel.m_oNeighbours.m_vecCalls.empty());
}

} // namespace
