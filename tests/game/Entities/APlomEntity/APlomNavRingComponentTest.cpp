/*
 * Drives the navigation ring of a real hero against scripted neighbours and checks what a player
 * would see. The fixture creates the hero, whose ring asks the neighbours for its icons and gets
 * plain records back. A test sets up the world through fields of the fake (givers, bombs, water,
 * challenges, placed entities), opens the ring with Show and advances it with Update. It then
 * compares the ring's flags and state with the image, scale, position and timelines left in the
 * records. The hero stays where it was created, because expected positions are offsets from that
 * point. The building tests add a manager with its own instances on top of the same fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNavRingComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

using namespace Varen;

namespace {

using Ring = APlomNavRingComponent;
using N = APlomNeighbours;
// One update at 60 frames a second. The ring opens over 0.1 s, so a single frame moves the fade by
// a sixth.
constexpr TFLOAT NAV_RING_FRAME = 1.0f / 60.0f;

// What the user interface would show of one icon.
struct Icon
{
	std::string m_strImage;
	TUINT32 m_uiARGB = 0;
	TBOOL m_bTint = TFALSE;
	// Start names in the order they were played, so back() is the latest timeline.
	std::vector<std::string> m_vecTimelines;
	TBOOL m_bVisible = TTRUE;
	// Stays 0 until the ring first places the icon, which tells an icon that was never placed from
	// a placed one.
	TFLOAT m_fScale = 0.0f;
	TFLOAT m_fX = 0.0f;
	TFLOAT m_fY = 0.0f;
	TINT m_iDisplays = 0;
};

// Each character is cut to a char, which is enough for the ASCII file names used here. Null gives
// an empty string, so a null image and an empty one compare the same.
std::string Narrow(const TWCHAR* a_szText)
{
	std::string str;
	for (; a_szText != nullptr && *a_szText != 0; a_szText++) str += char(*a_szText);
	return str;
}

// The ring's neighbours: icons as records, a challenge giver, grass bombs, water points, the
// classes of the entities the test places, and the building glints.
class RingNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	void* CreateNavRingIcon(const TWCHAR* a_szImage, TUINT32 a_uiARGB, TBOOL a_bTint) override
	{
		// The ring keeps the returned address as its handle. Holding the records by unique_ptr
		// keeps that address valid when the vector grows.
		m_vecIcons.push_back(std::make_unique<Icon>());
		m_vecIcons.back()->m_strImage = Narrow(a_szImage);
		m_vecIcons.back()->m_uiARGB = a_uiARGB;
		m_vecIcons.back()->m_bTint = a_bTint;
		return m_vecIcons.back().get();
	}
	void SetNavRingIconImage(void* a_pIcon, const TWCHAR* a_szImage) override
	{
		static_cast<Icon*>(a_pIcon)->m_strImage = Narrow(a_szImage);
	}
	void PlayNavRingIconTimeline(void* a_pIcon, const TCHAR* a_szStart, const TCHAR*) override
	{
		Icon& rIcon = *static_cast<Icon*>(a_pIcon);
		// The start name alone is kept. "Display" is also counted, because tests need to know that
		// it played once and not merely that it played last.
		rIcon.m_vecTimelines.push_back(a_szStart);
		if (std::string(a_szStart) == "Display") rIcon.m_iDisplays++;
	}
	void SetNavRingIconVisible(void* a_pIcon, TBOOL a_bVisible) override { static_cast<Icon*>(a_pIcon)->m_bVisible = a_bVisible; }
	// A size of zero leaves nothing to centre, so an icon's position can be compared directly with
	// its projected point.
	void GetNavRingIconSize(void*, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override { a_rfWidth = a_rfHeight = 0.0f; }
	void SetNavRingIconTransform(void* a_pIcon, TFLOAT a_fScale, TFLOAT a_fX, TFLOAT a_fY) override
	{
		Icon& rIcon = *static_cast<Icon*>(a_pIcon);
		rIcon.m_fScale = a_fScale;
		rIcon.m_fX = a_fX;
		rIcon.m_fY = a_fY;
	}
	void SetRibbonNavRing(APlomEntity*, TBOOL a_bDriven, TFLOAT a_fFade, TFLOAT a_fWidth) override
	{
		m_bRibbonDriven = a_bDriven;
		m_fRibbonFade = a_fFade;
		m_fRibbonWidth = a_fWidth;
	}
	TINT GetLevelMode() override { return m_iLevelMode; }
	// The giver is a token that stays incomplete.
	void* GetNearestChallenge(const TVector4&) override { return m_bGiver ? &m_bGiver : nullptr; }
	TBOOL IsChallengeCompleted(void*) override { return TFALSE; }
	TVector4 GetChallengePosition(void*) override { return m_vGiver; }
	// The current challenge is m_aiChallenges[0] (a token holding its type, -1 for none); an
	// uber's sub-challenge is m_aiChallenges[1]. Its targets are those of m_vecChallengeTargets
	// whose object is not spent, and a kept target stays one until its object is spent.
	void* GetCurrentChallenge() override { return m_aiChallenges[0] >= 0 ? &m_aiChallenges[0] : nullptr; }
	// The token is the address of an entry of m_aiChallenges, so reading through it gives the
	// type.
	TINT GetChallengeType(void* a_pChallenge) override { return *static_cast<TINT*>(a_pChallenge); }
	void* GetUberSubChallenge(void*) override { return &m_aiChallenges[1]; }
	TINT GetChallengeTargets(void*, NavTarget* a_pTargets, TINT a_iMax) override
	{
		// Counted even when no target is left, since the tests measure how often the ring
		// searches.
		m_iTargetSearches++;
		TINT iCount = 0;
		// Targets go out in list order, at most a_iMax of them. Finding the nearest is left to the
		// ring.
		for (const NavTarget& rTarget : m_vecChallengeTargets)
			if (iCount < a_iMax && m_setSpent.count(rTarget.m_pObject) == 0) a_pTargets[iCount++] = rTarget;
		return iCount;
	}
	TBOOL IsChallengeTargetValid(void*, NavTarget& a_rTarget) override { return m_setSpent.count(a_rTarget.m_pObject) == 0; }
	TINT GetGrassBombs(ABaseEntity* const*& a_rpBombs) override
	{
		// Hands out the vector's own storage, so the pointer is good only until m_vecBombs is
		// changed.
		a_rpBombs = m_vecBombs.data();
		return TINT(m_vecBombs.size());
	}
	TINT GetWaterPoints(const NavWaterPoint*& a_rpPoints) override
	{
		a_rpPoints = m_vecWater.data();
		return TINT(m_vecWater.size());
	}
	// Defined further down, where the fake classes it refers to are complete.
	Varen::TClass* GetNavEntityClass(NAVENTITY a_eKind) override;
	TINT GetNavEntityColour(ABaseEntity* a_pEntity, NAVENTITY) override
	{
		// Entities are matched by address. One that was not made through Place gets colour 0.
		for (const Placed& rPlaced : m_vecPlaced)
			if (rPlaced.m_pEntity == a_pEntity) return rPlaced.m_iColour;
		return 0;
	}
	TBOOL IsCivTransformed(ABaseEntity* a_pEntity) override;
	// One building at most has the glint here; for any other the answer is -1.
	TINT GetGlintSlot(ABuildingInstance* a_pBuilding) override { return a_pBuilding == m_pGlint ? m_iGlintSlot : -1; }
	void AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot) override
	{
		m_pGlint = a_pBuilding;
		m_iGlintSlot = a_iSlot;
	}
	// Drops the glint whichever building is given, so a test that still finds m_pGlint set knows
	// that no detach took place.
	void DetachGlint(ABuildingInstance*) override { m_pGlint = nullptr; }
	// The slot is this fake's: the game status's sweep and aim have no record of it.
	void UpdateGlint(ABuildingInstance*, TFLOAT, ACamera*) override {}

	struct Placed
	{
		// Not owned: the fixture's m_vecTargets holds the entity. The address is compared and
		// never followed.
		ABaseEntity* m_pEntity;
		TINT m_iColour;
	};
	std::vector<std::unique_ptr<Icon>> m_vecIcons;
	TBOOL m_bRibbonDriven = TFALSE;
	TFLOAT m_fRibbonFade = 0.0f;
	TFLOAT m_fRibbonWidth = 0.0f;
	TINT m_iLevelMode = 0;
	TBOOL m_bGiver = TFALSE;
	TVector4 m_vGiver{0, 0, 0, 1};
	std::vector<ABaseEntity*> m_vecBombs;
	std::vector<NavWaterPoint> m_vecWater;
	std::vector<Placed> m_vecPlaced;
	ABuildingInstance* m_pGlint = nullptr;
	TINT m_iGlintSlot = -1;
	TINT m_aiChallenges[2] = {-1, -1};
	std::vector<NavTarget> m_vecChallengeTargets;
	// Holds the m_pObject of targets that no longer count. Adding one removes it from new searches
	// and also makes a kept target invalid.
	std::set<void*> m_setSpent;
	TINT m_iTargetSearches = 0;
};

// A placed entity that can be aimed at; filed in the entity hash.
class NavRingTarget : public ABaseEntity
{
public:
	explicit NavRingTarget(const TVector4& a_rvPosition)
	{
		SetPosition(a_rvPosition);
		// The position is set before the entity is filed, so the hash sees it at its final place.
		// The null check lets a target exist where there is no hash.
		if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(*this);
	}
	~NavRingTarget() override
	{
		// Taken out before the memory goes, so the hash keeps no pointer to a destroyed entity.
		if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Remove(*this);
	}
	TBOOL IsTargetable() override { return m_bTargetable; }

	TBOOL m_bTargetable = TTRUE;
};

// Stand-ins for the four classes the ring looks for, and a class derived from each.
#define NAVRING_FAKE_CLASS(NAME, PARENT)      \
	class NAME : public PARENT                \
	{                                         \
		TDECLARE_CLASS(NAME, PARENT)          \
	public:                                   \
		using PARENT::PARENT;                 \
	};                                        \
	TDEFINE_CLASS_ABSTRACT(NAME, PARENT)

// Every use gives the class a TClass of its own, which GetNavEntityClass hands to the ring. The
// position constructor is inherited from the parent.
NAVRING_FAKE_CLASS(FakeLeechBot, NavRingTarget);
NAVRING_FAKE_CLASS(FakeBigPaintBot, NavRingTarget);
NAVRING_FAKE_CLASS(FakeHydrant, NavRingTarget);
// The Child classes are there to show that a class derived from a wanted one is refused.
NAVRING_FAKE_CLASS(FakeLeechBotChild, FakeLeechBot);
NAVRING_FAKE_CLASS(FakeBigPaintBotChild, FakeBigPaintBot);
NAVRING_FAKE_CLASS(FakeHydrantChild, FakeHydrant);

// Written out instead of using the macro because it needs a field of its own.
class FakeCiv : public NavRingTarget
{
	TDECLARE_CLASS(FakeCiv, NavRingTarget)

public:
	using NavRingTarget::NavRingTarget;
	TBOOL m_bTransformed = TFALSE;
};
TDEFINE_CLASS_ABSTRACT(FakeCiv, NavRingTarget);
NAVRING_FAKE_CLASS(FakeCivChild, FakeCiv);

Varen::TClass* RingNeighbours::GetNavEntityClass(NAVENTITY a_eKind)
{
	switch (a_eKind) {
		case NAVENTITY_LeechBot: return &TGetClass(FakeLeechBot);
		case NAVENTITY_BigPaintBot: return &TGetClass(FakeBigPaintBot);
		case NAVENTITY_Civilian: return &TGetClass(FakeCiv);
		case NAVENTITY_Hydrant: return &TGetClass(FakeHydrant);
		// Kinds without a class, such as NAVENTITY_None, give null.
		default: return nullptr;
	}
}

TBOOL RingNeighbours::IsCivTransformed(ABaseEntity* a_pEntity)
{
	// The cast yields null for other entities and for a null pointer, and both count as not
	// transformed.
	FakeCiv* pCiv = dynamic_cast<FakeCiv*>(a_pEntity);
	return pCiv != nullptr && pCiv->m_bTransformed;
}

// Holds a level with one hero, its ring and the scripted neighbours. The ring's handles are turned
// back into Icon records here, so the tests read results without casts.
class NavRingTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The fake neighbours are a member and already exist at this point, so the icons the
		// hero's ring asks for end up in m_oRing.
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pRing = m_pHero->GetNavRingComponent();
		ASSERT_NE(m_pRing, nullptr);
		// Taken once; Offset and ExpectAt depend on the hero not moving afterwards.
		m_vHero = m_pHero->GetBodyPosition();
	}
	void TearDown() override { m_oLevel.DestroyHero(m_pHero); }

	Icon& IconOf(void* a_pIcon) { return *static_cast<Icon*>(a_pIcon); }
	Icon& Objective() { return IconOf(m_pRing->GetObjectiveIcon()); }
	Icon& Water() { return IconOf(m_pRing->GetWaterIcon()); }
	void Run(TFLOAT a_fSeconds)
	{
		// Steps in whole frames. The margin of 1e-4 absorbs rounding in the sum: for 0.2 s, twelve
		// frames may add up to slightly less than 0.2, and without the margin a thirteenth would
		// run.
		for (TFLOAT t = 0.0f; t < a_fSeconds - 1e-4f; t += NAV_RING_FRAME) m_pRing->Update(NAV_RING_FRAME);
	}
	TVector4 Offset(TFLOAT a_fX, TFLOAT a_fZ) const { return TVector4(m_vHero.x + a_fX, m_vHero.y, m_vHero.z + a_fZ, 1); }
	// Where the icon of a point of the ring lands on the GUI without a camera viewport (icons
	// have no size here).
	static void ExpectAt(const Icon& a_rIcon, TVector4 a_vWorld)
	{
		// a_vWorld is a copy that the call overwrites with GUI coordinates, so x and y below are
		// no longer world values.
		ARenderer::GetSingleton()->WorldToGUI(a_vWorld, nullptr);
		EXPECT_NEAR(a_rIcon.m_fX, a_vWorld.x, 1e-3f);
		EXPECT_NEAR(a_rIcon.m_fY, a_vWorld.y, 1e-3f);
	}
	// Makes an entity of the class that stands for the kind and records its colour for
	// GetNavEntityColour. Any kind without a class of its own gives a plain NavRingTarget. The
	// reference holds until m_vecTargets is cleared.
	NavRingTarget& Place(const TVector4& a_rvPosition, N::NAVENTITY a_eKind, TINT a_iColour)
	{
		switch (a_eKind) {
			case N::NAVENTITY_LeechBot: m_vecTargets.push_back(std::make_unique<FakeLeechBot>(a_rvPosition)); break;
			case N::NAVENTITY_BigPaintBot: m_vecTargets.push_back(std::make_unique<FakeBigPaintBot>(a_rvPosition)); break;
			case N::NAVENTITY_Civilian: m_vecTargets.push_back(std::make_unique<FakeCiv>(a_rvPosition)); break;
			case N::NAVENTITY_Hydrant: m_vecTargets.push_back(std::make_unique<FakeHydrant>(a_rvPosition)); break;
			default: m_vecTargets.push_back(std::make_unique<NavRingTarget>(a_rvPosition)); break;
		}
		m_oRing.m_vecPlaced.push_back({m_vecTargets.back().get(), a_iColour});
		return *m_vecTargets.back();
	}

	// Members are destroyed in reverse order, so the targets at the end leave the entity hash
	// before the level goes.
	HeroTest::HeroLevel m_oLevel;
	RingNeighbours m_oRing;
	APlomEntity* m_pHero = nullptr;
	Ring* m_pRing = nullptr;
	TVector4 m_vHero;
	std::vector<std::unique_ptr<NavRingTarget>> m_vecTargets;
};

TEST_F(NavRingTest, IconsAreMadeOnceWithTheirImagesAndTints)
{
	// One objective icon, one water icon and three for the paint bots, made with the hero and
	// before any Show.
	ASSERT_EQ(m_oRing.m_vecIcons.size(), 5u);
	EXPECT_EQ(Objective().m_strImage, "");
	EXPECT_EQ(Water().m_strImage, "rib_water.tga");
	// Indexed by the bot constants, so the order yellow, blue, red has to match theirs.
	const TUINT32 auiTints[Ring::BOT_COUNT] = {Ring::YELLOW_TINT, Ring::BLUE_TINT, Ring::RED_TINT};
	for (TINT i = 0; i < Ring::BOT_COUNT; i++) {
		Icon& rIcon = IconOf(m_pRing->GetPaintBotIcon(i));
		EXPECT_EQ(rIcon.m_strImage, "rib_paint_bot.tga");
		EXPECT_TRUE(rIcon.m_bTint);
		EXPECT_EQ(rIcon.m_uiARGB, auiTints[i]);
	}
}

// Follows one giver through opening, open, closing, reopening and hidden. The giver is 40 units
// away, but its icon sits on the ring in that direction, at 7.5 units times the fade.
TEST_F(NavRingTest, HoldingOpensOverATenthOfASecondAndTheIconsMoveOutWithTheFade)
{
	m_oRing.m_bGiver = TTRUE;
	m_oRing.m_vGiver = Offset(40, 0);
	m_pRing->Show();
	m_pRing->Update(0.05f);
	EXPECT_EQ(m_pRing->GetState(), Ring::STATE_OPENING);
	// Half of the opening time gives half of the fade, which puts the icon at 7.5 * 0.5 = 3.75
	// units.
	EXPECT_NEAR(m_pRing->GetFade(), 0.5f, 1e-5f);
	EXPECT_TRUE(m_oRing.m_bRibbonDriven);
	// Without the camera's viewport the icon keeps its scale.
	ExpectAt(Objective(), Offset(3.75f, 0));
	EXPECT_FLOAT_EQ(Objective().m_fScale, Ring::OBJECTIVE_SCALE);
	EXPECT_EQ(Objective().m_strImage, "");

	// 0.05 + 0.06 = 0.11 s runs past the opening time, and the fade stops at exactly 1.
	m_pRing->Update(0.06f);
	EXPECT_EQ(m_pRing->GetState(), Ring::STATE_OPEN);
	EXPECT_EQ(m_pRing->GetFade(), 1.0f);
	ExpectAt(Objective(), Offset(7.5f, 0));
	// The kind found last frame gives the image this frame; Display plays once.
	EXPECT_EQ(Objective().m_strImage, "rib_challenge_giver.tga");
	EXPECT_EQ(Objective().m_iDisplays, 1);
	EXPECT_TRUE(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE);

	// Show while open does nothing; Hide closes it over the same time and gives the ribbon back.
	m_pRing->Show();
	EXPECT_EQ(m_pRing->GetState(), Ring::STATE_OPEN);
	m_pRing->Hide();
	// The objective is dropped by Hide itself, before the ring has finished closing.
	EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE, 0u);
	m_pRing->Update(0.05f);
	EXPECT_EQ(m_pRing->GetState(), Ring::STATE_CLOSING);
	EXPECT_NEAR(m_pRing->GetFade(), 0.5f, 1e-5f);
	// Show during closing turns the ring round from its present fade; it need not be hidden first.
	m_pRing->Show();
	EXPECT_EQ(m_pRing->GetState(), Ring::STATE_OPENING);
	m_pRing->Hide();
	// Closing starts from a fade of about 0.5, so 0.06 s is enough to reach the hidden state.
	m_pRing->Update(0.06f);
	EXPECT_EQ(m_pRing->GetState(), Ring::STATE_HIDDEN);
	EXPECT_EQ(m_pRing->GetFade(), Ring::CLOSED_FADE);
	EXPECT_FALSE(m_oRing.m_bRibbonDriven);
}

// With both icons up, the water icon is small. Once the hero is inked the objective goes and the
// water icon takes over its larger scale.
TEST_F(NavRingTest, InkDropsTheObjectiveAndGrowsTheWaterIcon)
{
	m_oRing.m_bGiver = TTRUE;
	m_oRing.m_vGiver = Offset(0, 30);
	// A single point with no links on either side, so the ring points at the point itself.
	m_oRing.m_vecWater.push_back({Offset(-20, 0), {-1, -1}, 0x1});
	m_pRing->Show();
	Run(0.5f);
	EXPECT_EQ(m_pRing->GetFlags() & (Ring::FLAG_OBJECTIVE | Ring::FLAG_WATER), Ring::FLAG_OBJECTIVE | Ring::FLAG_WATER);
	EXPECT_FLOAT_EQ(Water().m_fScale, Ring::SMALL_SCALE);
	ExpectAt(Water(), Offset(-7.5f, 0));

	APlomEntityTestAccess::SetColour(*m_pHero, 16);
	m_pRing->Update(NAV_RING_FRAME);
	EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE, 0u);
	// Losing the objective plays "Normal" on its icon, and the flag is cleared in the same update.
	EXPECT_EQ(Objective().m_vecTimelines.back(), "Normal");
	EXPECT_FLOAT_EQ(Water().m_fScale, Ring::OBJECTIVE_SCALE);

	// In water the water icon goes too.
	APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_INWATER;
	m_pRing->Update(NAV_RING_FRAME);
	EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_WATER, 0u);
}

TEST_F(NavRingTest, TheWaterIconPointsAtTheNearestPointOfTheChain)
{
	// A chain along x, 10 units ahead in z: the hero projects onto the segment from 0 to 1.
	m_oRing.m_vecWater.push_back({Offset(-5, 10), {1, -1}, 0x1});
	// Point 0 is the nearest listed point, sqrt(25 + 100) = 11.2 units away. Aiming at it would
	// put the icon near (-3.4, 6.7), while the nearest place on the segment is (0, 10), which
	// gives (0, 7.5).
	m_oRing.m_vecWater.push_back({Offset(20, 10), {0, 2}, 0x0});
	m_oRing.m_vecWater.push_back({Offset(-40, 10), {1, -1}, 0x0});
	m_pRing->Show();
	Run(0.5f);
	// Straight ahead (+z).
	ExpectAt(Water(), Offset(0, 7.5f));
}

TEST_F(NavRingTest, AFreePaintLevelNeverShowsTheObjective)
{
	m_oRing.m_bGiver = TTRUE;
	m_oRing.m_vGiver = Offset(10, 0);
	// The giver is only 10 units away, so it is the level mode that keeps the icon from showing.
	m_oRing.m_iLevelMode = 1;
	m_pRing->Show();
	Run(2.0f);
	EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE, 0u);
	EXPECT_EQ(Objective().m_iDisplays, 0);
}

// Compares one bomb on the z axis with a giver 20 units away on the x axis. Each case closes and
// reopens the ring so that the choice is made afresh.
TEST_F(NavRingTest, AGrassBombNotFartherThanTheGiverIsTheObjective)
{
	struct Case
	{
		TFLOAT m_fBomb;
		TBOOL m_bGiver;
		TINT m_iKind;
	};
	// At 20 units the distances tie and the bomb wins; at 20.5 the giver is nearer. Without a
	// giver, a bomb at 50 is taken.
	const Case aCases[] = {
	    {20.0f, TTRUE, Ring::ICON_GRASS_BOMB},
	    {20.5f, TTRUE, Ring::ICON_CHALLENGE_GIVER},
	    {50.0f, TFALSE, Ring::ICON_GRASS_BOMB},
	};
	for (const Case& rCase : aCases) {
		// Destroys the previous case's bomb. That is possible because m_vecBombs was emptied at
		// the end of the pass and no longer points at it.
		m_vecTargets.clear();
		m_oRing.m_vecBombs = {&Place(Offset(0, rCase.m_fBomb), N::NAVENTITY_None, 0)};
		m_oRing.m_bGiver = rCase.m_bGiver;
		m_oRing.m_vGiver = Offset(20, 0);
		m_pRing->Hide();
		// Twice the closing time, so the ring is hidden and the next Show starts from the
		// beginning.
		Run(0.2f);
		m_pRing->Show();
		m_pRing->Update(NAV_RING_FRAME);
		EXPECT_EQ(m_pRing->GetIconKind(), rCase.m_iKind) << rCase.m_fBomb;
		m_oRing.m_vecBombs.clear();
	}
	// A bomb that stops being targetable is dropped for the stored giver.
	m_oRing.m_bGiver = TTRUE;
	m_oRing.m_vecBombs = {&Place(Offset(0, 5), N::NAVENTITY_None, 0)};
	m_pRing->Hide();
	Run(0.2f);
	m_pRing->Show();
	m_pRing->Update(NAV_RING_FRAME);
	ASSERT_EQ(m_pRing->GetIconKind(), Ring::ICON_GRASS_BOMB);
	// The bomb was the last entity placed, so it is at the back. The next update has to notice the
	// change.
	m_vecTargets.back()->m_bTargetable = TFALSE;
	m_pRing->Update(NAV_RING_FRAME);
	EXPECT_EQ(m_pRing->GetIconKind(), Ring::ICON_CHALLENGE_GIVER);
}

// Runs through the challenge types with a near and a far target, counting searches to tell a kept
// target from a new one. A giver is present throughout, to show that a running challenge shuts it
// out.
TEST_F(NavRingTest, AChallengeShowsItsNearestTargetAndSearchesAgainWhenItIsDropped)
{
	struct NavRingChallengeCase
	{
		TINT m_iType;
		TINT m_iSubType;
		TINT m_iKind;
		TFLOAT m_fRetarget;
	};
	// The uber case takes its icon from its sub-challenge. The civilian case differs from the
	// others in its search interval.
	const NavRingChallengeCase aCases[] = {
	    {N::CHALLENGE_Paint, -1, Ring::ICON_UNPAINTED, Ring::RETARGET_INTERVAL},
	    {N::CHALLENGE_Landmark, -1, Ring::ICON_LANDMARK, Ring::RETARGET_INTERVAL},
	    {N::CHALLENGE_Civilian, -1, Ring::ICON_UNPAINTED, Ring::CIVILIAN_RETARGET_INTERVAL},
	    {N::CHALLENGE_Combat, -1, Ring::ICON_COMBAT, Ring::RETARGET_INTERVAL},
	    {N::CHALLENGE_Uber, N::CHALLENGE_Combat, Ring::ICON_COMBAT, Ring::RETARGET_INTERVAL},
	};
	// Used for their addresses alone, which identify the two targets.
	int iNear = 0;
	int iFar = 0;
	for (const NavRingChallengeCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iType);
		m_oRing.m_aiChallenges[0] = rCase.m_iType;
		m_oRing.m_aiChallenges[1] = rCase.m_iSubType;
		// The far target, at 20 units, is listed before the near one at 10, so taking the first
		// entry would fail.
		m_oRing.m_vecChallengeTargets = {{&iFar, &iFar, Offset(0, 20)}, {&iNear, &iNear, Offset(-10, 0)}};
		m_oRing.m_setSpent.clear();
		m_oRing.m_bGiver = TTRUE;
		m_pRing->Hide();
		Run(0.2f);
		// Reset after the ring has closed, so the count begins with the search made on opening.
		m_oRing.m_iTargetSearches = 0;
		m_pRing->Show();
		m_pRing->Update(NAV_RING_FRAME);
		EXPECT_EQ(m_pRing->GetIconKind(), rCase.m_iKind);
		EXPECT_TRUE(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE);
		// After one frame the fade is still small, so the expected distance has to be scaled by
		// it. The near target lies towards negative x.
		ExpectAt(Objective(), Offset(-Ring::RING_RADIUS * m_pRing->GetFade(), 0));

		// The kept target is searched for again only when the interval has run out...
		Run(rCase.m_fRetarget - 0.1f);
		EXPECT_EQ(m_oRing.m_iTargetSearches, 1);
		// Ends about 0.1 s past the interval: enough for one more search, too early for a third.
		Run(0.2f);
		EXPECT_EQ(m_oRing.m_iTargetSearches, 2);
		// ...or at once when it stops being one.
		m_oRing.m_setSpent.insert(&iNear);
		m_pRing->Update(NAV_RING_FRAME);
		EXPECT_EQ(m_oRing.m_iTargetSearches, 3);
		// By now the ring is fully open, so the far target's icon is at the whole radius.
		ExpectAt(Objective(), Offset(0, Ring::RING_RADIUS));
		// With nothing left the icon goes, and no giver takes its place during a challenge.
		m_oRing.m_setSpent.insert(&iFar);
		m_pRing->Update(NAV_RING_FRAME);
		EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE, 0u);
	}
	// A null challenge counts as none: the giver is shown.
	m_oRing.m_aiChallenges[0] = N::CHALLENGE_Null;
	m_pRing->Update(NAV_RING_FRAME);
	EXPECT_EQ(m_pRing->GetIconKind(), Ring::ICON_CHALLENGE_GIVER);
	EXPECT_TRUE(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE);
	// Back to no challenge at all, where GetCurrentChallenge returns null.
	m_oRing.m_aiChallenges[0] = -1;
}

// Unlike a challenge that runs out of targets, losing the giver does not take the icon away: its
// flag stays set and no timeline is played.
TEST_F(NavRingTest, WithNothingLeftToPointAtTheObjectiveIconStaysAsItIs)
{
	m_oRing.m_bGiver = TTRUE;
	m_oRing.m_vGiver = Offset(40, 0);
	m_pRing->Show();
	m_pRing->Update(NAV_RING_FRAME);
	ASSERT_TRUE(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE);
	const size_t uiTimelines = Objective().m_vecTimelines.size();

	// The giver is gone at the next search and there are no grass bombs nor buildings.
	m_oRing.m_bGiver = TFALSE;
	Run(1.5f);
	EXPECT_TRUE(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE);
	EXPECT_EQ(Objective().m_vecTimelines.size(), uiTimelines) << "neither Normal nor Display again";
	EXPECT_EQ(Objective().m_iDisplays, 1);
}

// Each colour has one slot, filled with the nearest acceptable bot. Here colour 3 lands in the
// yellow slot and colour 4 in the red one, whichever of the two bot classes it is.
TEST_F(NavRingTest, PaintBotsGetTheirColoursIconsAndLoseThemWhenDead)
{
	NavRingTarget& rYellow = Place(Offset(10, 0), N::NAVENTITY_LeechBot, 3);
	Place(Offset(30, 0), N::NAVENTITY_LeechBot, 3);
	Place(Offset(0, 10), N::NAVENTITY_BigPaintBot, 4);
	// Shares the red slot's colour and is nearer than the big paint bot, but the filter refuses a
	// bot that is not targetable.
	NavRingTarget& rUntargetable = Place(Offset(0, -5), N::NAVENTITY_LeechBot, 4);
	rUntargetable.m_bTargetable = TFALSE;
	// A civilian passes the entity filter yet is no paint bot, so it must not fill a slot.
	Place(Offset(5, 5), N::NAVENTITY_Civilian, 0);
	m_pRing->Show();
	// The first scan waits 0.2 s after opening.
	m_pRing->Update(0.15f);
	EXPECT_EQ(m_pRing->GetPaintBot(Ring::BOT_YELLOW), nullptr);
	m_pRing->Update(0.1f);
	EXPECT_EQ(m_pRing->GetPaintBot(Ring::BOT_YELLOW), &rYellow);
	EXPECT_EQ(m_pRing->GetPaintBot(Ring::BOT_BLUE), nullptr);
	EXPECT_NE(m_pRing->GetPaintBot(Ring::BOT_RED), nullptr);
	EXPECT_EQ(m_pRing->GetFlags() & (Ring::FLAG_RED | Ring::FLAG_YELLOW | Ring::FLAG_BLUE),
	          Ring::FLAG_RED | Ring::FLAG_YELLOW);
	EXPECT_FLOAT_EQ(IconOf(m_pRing->GetPaintBotIcon(Ring::BOT_YELLOW)).m_fScale, Ring::SMALL_SCALE);

	rYellow.SetFlags(rYellow.GetFlags() | ABaseEntity::FLAG_Dead);
	m_pRing->Update(NAV_RING_FRAME);
	// A dead bot is let go in the next update. The other yellow bot, at 30 units, does not take
	// the slot in that same update.
	EXPECT_EQ(m_pRing->GetPaintBot(Ring::BOT_YELLOW), nullptr);
	EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_YELLOW, 0u);
	EXPECT_EQ(IconOf(m_pRing->GetPaintBotIcon(Ring::BOT_YELLOW)).m_vecTimelines.back(), "Normal");
}

TEST_F(NavRingTest, AnIconBehindTheCameraIsHiddenAndOneInFrontScalesWithDepth)
{
	// The camera looks along +z from 20 units before the hero: the icon 7.5 units ahead is 27.5 deep.
	m_oLevel.Entities().m_oCameras.Set(AXYZViewportManager::VIEWPORT_FullScreen, Offset(0, -20));
	ACamera* pCamera = ARenderer::GetSingleton()->GetViewportManager()->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen);
	ASSERT_NE(pCamera, nullptr);
	m_oRing.m_pPlayerCamera = pCamera;
	m_oRing.m_bGiver = TTRUE;
	m_oRing.m_vGiver = Offset(0, 40);
	m_pRing->Show();
	Run(0.2f);
	EXPECT_TRUE(Objective().m_bVisible);
	// The scale falls with depth and equals OBJECTIVE_SCALE at 50 units. At 20 + 7.5 = 27.5 units
	// it is about 1.82 times that.
	EXPECT_NEAR(Objective().m_fScale, 50.0f * Ring::OBJECTIVE_SCALE / 27.5f, 1e-4f);

	// Looking the other way, the icon lies behind the camera.
	TMatrix44 oView = pCamera->GetMatrix().m_mTransform;
	// The x and z axes are both negated, a half turn about y. Negating z alone would mirror the
	// view instead of turning it.
	oView.AsBasisVector4(0) = TVector4(-1, 0, 0, 0);
	oView.AsBasisVector4(2) = TVector4(0, 0, -1, 0);
	pCamera->SetTransform(oView);
	m_pRing->Update(NAV_RING_FRAME);
	EXPECT_FALSE(Objective().m_bVisible);
}

// Checks the classification and the acceptance of each entity separately. Bots must be targetable,
// civilians must not be transformed, and hydrants pass in either state. A derived class has no
// kind, because the class must match exactly.
TEST(NavRingEntityFilter, AcceptsTheFourClassesExactlyAndOnlyInTheirUsefulStates)
{
	// This test has no fixture, so it brings its own neighbours to answer which class belongs to
	// which kind.
	RingNeighbours oNeighbours;
	const TVector4 vAt(0, 0, 0, 1);
	struct Case
	{
		const char* m_szName;
		std::unique_ptr<NavRingTarget> m_pEntity;
		TBOOL m_bTargetable;
		TBOOL m_bTransformed;
		N::NAVENTITY m_eKind;
		TBOOL m_bAccepted;
	};
	Case aCases[] = {
		{"leech bot", std::make_unique<FakeLeechBot>(vAt), TTRUE, TFALSE, N::NAVENTITY_LeechBot, TTRUE},
		{"leech bot not targetable", std::make_unique<FakeLeechBot>(vAt), TFALSE, TFALSE, N::NAVENTITY_LeechBot, TFALSE},
		{"big paint bot", std::make_unique<FakeBigPaintBot>(vAt), TTRUE, TFALSE, N::NAVENTITY_BigPaintBot, TTRUE},
		{"big paint bot not targetable", std::make_unique<FakeBigPaintBot>(vAt), TFALSE, TFALSE,
		 N::NAVENTITY_BigPaintBot, TFALSE},
		{"civilian", std::make_unique<FakeCiv>(vAt), TFALSE, TFALSE, N::NAVENTITY_Civilian, TTRUE},
		{"civilian transformed", std::make_unique<FakeCiv>(vAt), TTRUE, TTRUE, N::NAVENTITY_Civilian, TFALSE},
		{"hydrant", std::make_unique<FakeHydrant>(vAt), TTRUE, TFALSE, N::NAVENTITY_Hydrant, TTRUE},
		{"hydrant not targetable", std::make_unique<FakeHydrant>(vAt), TFALSE, TFALSE, N::NAVENTITY_Hydrant, TTRUE},
		{"derived leech bot", std::make_unique<FakeLeechBotChild>(vAt), TTRUE, TFALSE, N::NAVENTITY_None, TFALSE},
		{"derived big paint bot", std::make_unique<FakeBigPaintBotChild>(vAt), TTRUE, TFALSE, N::NAVENTITY_None,
		 TFALSE},
		{"derived civilian", std::make_unique<FakeCivChild>(vAt), TTRUE, TFALSE, N::NAVENTITY_None, TFALSE},
		{"derived hydrant", std::make_unique<FakeHydrantChild>(vAt), TTRUE, TFALSE, N::NAVENTITY_None, TFALSE},
		{"other entity", std::make_unique<NavRingTarget>(vAt), TTRUE, TFALSE, N::NAVENTITY_None, TFALSE},
	};
	ANavRingEntityFilter oFilter;
	for (Case& rCase : aCases) {
		rCase.m_pEntity->m_bTargetable = rCase.m_bTargetable;
		// Only civilians have this state; for the other rows the column has no effect.
		if (FakeCiv* pCiv = dynamic_cast<FakeCiv*>(rCase.m_pEntity.get())) pCiv->m_bTransformed = rCase.m_bTransformed;
		EXPECT_EQ(ANavRingEntityFilter::GetKind(rCase.m_pEntity.get()), rCase.m_eKind) << rCase.m_szName;
		EXPECT_EQ(oFilter.Accept(rCase.m_pEntity.get()), rCase.m_bAccepted) << rCase.m_szName;
	}
}

// 120 buildings, the one at index 60 unpainted and counted; the others without bounds.
class NavRingBuildingTest : public NavRingTest
{
protected:
	static constexpr TINT NUM_BUILDINGS = 120;
	static constexpr TINT TARGET = 60;

	void SetUp() override
	{
		NavRingTest::SetUp();
		// OnInstanceCreated below is given no manager, so one must exist before the instances are
		// announced.
		m_pManager = new ABuildingManager;
		m_pManager->Init(NUM_BUILDINGS, 1);
		// The bounds hold pointers into these two vectors, which therefore must not be resized
		// while the bounds are in use.
		m_vecCentre = {m_vHero.x + 30.0f, m_vHero.y, m_vHero.z};
		m_vecExtents = {1.0f, 1.0f, 1.0f};
		m_pBounds = std::make_unique<TerrainTypes::InstanceBounds>();
		m_pBounds->centre = m_vecCentre.data();
		m_pBounds->extents = m_vecExtents.data();
		// Sized in one go, because the address of each element is passed on and growing the vector
		// later would move them.
		m_vecInstances.resize(NUM_BUILDINGS);
		for (TINT i = 0; i < NUM_BUILDINGS; i++) {
			TerrainTypes::Instance& rInstance = m_vecInstances[i];
			rInstance = TerrainTypes::Instance{};
			rInstance.m_uiFlags = TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_Paintable;
			if (i == TARGET) rInstance.bounds = m_pBounds.get();
			m_vecBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
			rInstance.modelInstance = m_vecBuildings.back().get();
			ABuildingInstance::OnInstanceCreated(&rInstance);
		}
		m_oRing.m_iLevelMode = 2;
	}
	void TearDown() override
	{
		// The hero goes first, since its ring may still point at a building. The buildings follow,
		// and the manager is last.
		NavRingTest::TearDown();
		m_vecBuildings.clear();
		delete m_pManager;
	}

	ABuildingManager* m_pManager = nullptr;
	std::vector<TFLOAT> m_vecCentre;
	std::vector<TFLOAT> m_vecExtents;
	std::unique_ptr<TerrainTypes::InstanceBounds> m_pBounds;
	std::vector<TerrainTypes::Instance> m_vecInstances;
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecBuildings;
};

// The scan is spread over frames, so a building can be found some updates before its icon appears.
// The icon waits for the scan to pass the end of the list, when the remaining buildings have been
// compared.
TEST_F(NavRingBuildingTest, EachStepExaminesFortyNineBuildingsAndTheWrapDisplaysTheIcon)
{
	ASSERT_EQ(m_pManager->GetNumBuildings(), NUM_BUILDINGS);
	m_pRing->Show();
	// The index moves on by 49 and wraps at 120: 49, 98, 147 - 120 = 27, then 76.
	const TINT aiIndices[] = {49, 98, 27, 76};
	for (TINT i = 0; i < 4; i++) {
		m_pRing->Update(NAV_RING_FRAME);
		EXPECT_EQ(m_pRing->GetBuildingIndex(), aiIndices[i]) << i;
		// Found in the second step (index 60), displayed when the third step wraps.
		EXPECT_EQ(m_pRing->GetBuilding(), i >= 1 ? m_vecBuildings[TARGET].get() : nullptr) << i;
		EXPECT_EQ((m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE) != 0, i >= 2) << i;
	}
	EXPECT_EQ(m_pRing->GetIconKind(), Ring::ICON_UNPAINTED);
	EXPECT_EQ(m_oRing.m_pGlint, m_vecBuildings[TARGET].get());
	EXPECT_EQ(m_oRing.m_iGlintSlot, Ring::GLINT_SLOT);
	// Four frames give a fade of about 4/6, which places the icon some 5 units towards the
	// building.
	ExpectAt(Objective(), Offset(7.5f * m_pRing->GetFade(), 0));

	// Painted, it is forgotten and the scan starts again from 0. Its glint is the painting's to
	// give up: the ring does not detach it.
	m_vecBuildings[TARGET]->SetPaintColour(1, 0, TFALSE, TFALSE);
	ASSERT_TRUE(m_vecBuildings[TARGET]->GetFlags() & ABuildingInstance::Flags_Painted);
	m_pRing->Update(NAV_RING_FRAME);
	EXPECT_EQ(m_pRing->GetBuilding(), nullptr);
	// The reset and the first step of the new scan happen in one update, so the index reads 49 and
	// not 0.
	EXPECT_EQ(m_pRing->GetBuildingIndex(), 49);
	EXPECT_EQ(m_oRing.m_pGlint, m_vecBuildings[TARGET].get());
	EXPECT_EQ(m_pRing->GetFlags() & Ring::FLAG_OBJECTIVE, 0u);
}

} // namespace
