// Where the stencil shadow lies: the ground found below real heroes in Bullet's two worlds, its
// scale by height, hiding in liquids and without ground, and the phantoms of every player.
// No models are loaded, so the shadow keeps its transforms without drawing anything.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

using namespace Varen;

namespace {

using Shadow = AStencilShadow;

// A player's number is the hero's index in the list, and the tests use the same number as the
// shadow's slot. Numbers past the end give nullptr.
class ShadowNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	TBOOL HasPlayerManager() override { return TTRUE; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer < TINT(m_vecHeroes.size()) ? m_vecHeroes[a_iPlayer] : nullptr;
	}

	std::vector<APlomEntity*> m_vecHeroes;
};

class StencilShadowGroundTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = AddHero();
		m_pShadow = new Shadow;
	}
	void TearDown() override
	{
		// The shadow goes first, while the heroes it follows and the physics worlds that hold its
		// phantoms still exist. The second floors are destroyed here too, before the members
		// holding their matrices are.
		delete m_pShadow;
		for (APlomEntity* pHero : m_oShadowNeighbours.m_vecHeroes) m_oLevel.DestroyHero(pHero);
		for (TPhysicsObjectContainer* pBody : m_vecSecondFloors) m_oLevel.Physics().DestroyPOC(pBody);
	}

	APlomEntity* AddHero()
	{
		APlomEntity* pHero = m_oLevel.CreateHero();
		m_oShadowNeighbours.m_vecHeroes.push_back(pHero);
		// The count is kept in step with the list, so the next Update already sees the new player.
		m_oShadowNeighbours.m_iNumPlayers = TINT(m_oShadowNeighbours.m_vecHeroes.size());
		return pHero;
	}
	// The hero's entity stands with its lowest point a_fHeight above y = 0.
	void Lift(APlomEntity* a_pHero, TFLOAT a_fHeight) { a_pHero->SetPosition(TVector4(X, -1.0f - a_fHeight, Z, 1)); }
	// A floor of the second world, layer 8, whose top is at a_fTopY.
	void AddSecondFloor(TFLOAT a_fTopY)
	{
		TPhysicsManager& rPhysics = m_oLevel.Physics();
		// The floor is created and added in whichever world is current, so the second world is
		// selected for the whole block. The old one is put back at the end, or later calls in the
		// test would land in the wrong world.
		const TINT iOld = rPhysics.SetCurrentWorld(Shadow::SECOND_WORLD);
		m_vecMatrices.push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
		// Y grows downwards and the box reaches 5 to each side, so the centre lies 5 below the
		// top: a top at -4 puts the centre at 1.
		m_vecMatrices.back()->SetTranslation(TVector4(X, a_fTopY + 5.0f, Z, 1));
		TPhysicsObjectContainer* pFloor =
		    rPhysics.CreatePOC(m_vecMatrices.back().get(), nullptr, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetBoxShape(pFloor, TVector4(5, 5, 5, 0));
		rPhysics.SetCollisionLayer(pFloor, Shadow::SECOND_LAYERS);
		rPhysics.AddBody(pFloor);
		m_vecSecondFloors.push_back(pFloor);
		rPhysics.SetCurrentWorld(iOld);
	}
	// The length of the matrix's first axis is taken as the scale, which is enough as long as the
	// shadow is scaled evenly.
	TFLOAT Scale(TINT a_iSlot) const { return m_pShadow->GetMatrix(a_iSlot).AsBasisVector4(0).Magnitude(); }
	TVector4 Position(TINT a_iSlot) const
	{
		TVector4 v;
		m_pShadow->GetShadowPosition(a_iSlot, v);
		return v;
	}

	// Neither coordinate is zero, so a shadow left at the origin would fail the position checks.
	static constexpr TFLOAT X = 3.0f;
	static constexpr TFLOAT Z = -2.0f;
	static constexpr TFLOAT FRAME = 1.0f / 60.0f;

	HeroTest::HeroLevel m_oLevel;
	ShadowNeighbours m_oShadowNeighbours;
	APlomEntity* m_pHero = nullptr;
	Shadow* m_pShadow = nullptr;
	std::vector<std::unique_ptr<TMatrix44>> m_vecMatrices;
	std::vector<TPhysicsObjectContainer*> m_vecSecondFloors;
};

TEST_F(StencilShadowGroundTest, TheShadowShrinksToHalfOverTwentyUnitsAndGoesBeyondForty)
{
	m_oLevel.AddFloor(X, 0.0f, Z, 0);
	// Size 0 has radius 1: 0.28 at contact.
	struct Case
	{
		TFLOAT m_fHeight;
		TFLOAT m_fScale;
	};
	// The scale falls in a straight line, 0.28 - 0.14 * height / 20, and stops at half. Height 10
	// gives 0.21 and height 20 gives 0.14; at 30 it is still 0.14, because the ground is 31 below
	// the centre and within reach.
	const Case aCases[] = {{0.0f, 0.28f}, {10.0f, 0.21f}, {20.0f, 0.14f}, {30.0f, 0.14f}};
	for (const Case& rCase : aCases) {
		Lift(m_pHero, rCase.m_fHeight);
		m_pShadow->Update(FRAME);
		EXPECT_FALSE(m_pShadow->IsHidden(0)) << rCase.m_fHeight;
		EXPECT_NEAR(Scale(0), rCase.m_fScale, 1e-4f) << rCase.m_fHeight;
		// On the ground, across it where the drawn ball is.
		const TVector4 vPosition = Position(0);
		EXPECT_NEAR(vPosition.y, 0.0f, 1e-3f);
		EXPECT_NEAR(vPosition.x, m_pHero->GetSmoothedMatrix().GetTranslation().x, 1e-4f);
		EXPECT_NEAR(vPosition.z, m_pHero->GetSmoothedMatrix().GetTranslation().z, 1e-4f);
	}

	// The ray reaches 40 below the centre: the ground 44 below is not found.
	Lift(m_pHero, 43.0f);
	m_pShadow->Update(FRAME);
	EXPECT_TRUE(m_pShadow->IsHidden(0));
	// Without ground the shadow is hidden but still gets a position, so reading it gives the
	// hero's height and no stale ground.
	EXPECT_NEAR(Position(0).y, m_pHero->GetPosition().y, 1e-4f) << "the hero's own place";
}

TEST_F(StencilShadowGroundTest, NoShadowOverWaterOrInk)
{
	m_oLevel.AddFloor(X, 0.0f, Z, 0);
	Lift(m_pHero, 1.0f);
	// Each pass overwrites the whole flag word, so one liquid is tested at a time. The final 0
	// shows that the shadow comes back once the hero has left the liquid.
	for (TUINT32 uiFlag : {TUINT32(APlomEntity::BFLAG_INWATER), TUINT32(APlomEntity::BFLAG_ININK), 0u}) {
		APlomEntityTestAccess::Flags(*m_pHero) = uiFlag;
		m_pShadow->Update(FRAME);
		EXPECT_EQ(m_pShadow->IsHidden(0), uiFlag != 0) << uiFlag;
	}
}

TEST_F(StencilShadowGroundTest, NearerGroundOfTheSecondWorldWinsAndFartherLoses)
{
	m_oLevel.AddFloor(X, 0.0f, Z, 0);
	Lift(m_pHero, 10.0f);
	// -4 is 4 units above the first floor. The hero's lowest point is at -10, which leaves a
	// height of 6 and a scale of 0.28 - 0.042 = 0.238.
	AddSecondFloor(-4.0f);
	m_pShadow->Update(FRAME);
	EXPECT_NEAR(Position(0).y, -4.0f, 1e-3f);
	EXPECT_NEAR(Scale(0), 0.28f - 0.14f * 6.0f / 20.0f, 1e-4f);

	m_oLevel.Physics().DestroyPOC(m_vecSecondFloors.back());
	// The destroyed body must leave the list, or TearDown would destroy it a second time.
	m_vecSecondFloors.pop_back();
	// This floor lies 3 below the first one, 13 under the hero against 10, so the ground at 0
	// wins.
	AddSecondFloor(3.0f);
	m_pShadow->Update(FRAME);
	EXPECT_NEAR(Position(0).y, 0.0f, 1e-3f);
}

// Phantoms are made during Update for the players present at that moment, not once for good. The
// first Update therefore serves slot 0 alone, and slot 1 is filled by the next one.
TEST_F(StencilShadowGroundTest, APlayerWhoJoinsAfterTheFirstUpdateGetsPhantomsAndAShadow)
{
	m_oLevel.AddFloor(X, 0.0f, Z, 0);
	Lift(m_pHero, 2.0f);
	m_pShadow->Update(FRAME);
	EXPECT_TRUE(m_pShadow->HasPhantoms(0));
	EXPECT_FALSE(m_pShadow->HasPhantoms(1));

	APlomEntity* pSecond = AddHero();
	Lift(pSecond, 5.0f);
	m_pShadow->Update(FRAME);
	EXPECT_TRUE(m_pShadow->HasPhantoms(1));
	EXPECT_FALSE(m_pShadow->IsHidden(1));
	EXPECT_NEAR(Position(1).y, 0.0f, 1e-3f);
	// Update searches both worlds but must leave the gameplay world current, since later physics
	// calls act on the current one.
	EXPECT_EQ(m_oLevel.Physics().GetCurrentWorld(), Shadow::GAMEPLAY_WORLD);
}

} // namespace
