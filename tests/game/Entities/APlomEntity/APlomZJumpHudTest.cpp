/*
 * Drives the Z-jump component's lock marker, off-screen arrows and hop meter directly and reads
 * back what the fake XUI and GUI elements recorded: colours, texts, visibility, positions and
 * played ranges. The main fixture builds a level, a hero and a component bound to the fake marker.
 * Tests then place entities, group them, set the lock, node or state through the test access and
 * call the update or place method, so no button press is needed. The component points at the hero,
 * the entities and the landmark, so teardown destroys it before the hero and the landmark. A
 * second fixture adds a landmark with two triggers, and the last test looks for the arrow's
 * texture in the loaded hero pack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "game/Buildings/ALandmarkData.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/APlomEntity/LockHudTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using HeroTest::FakeXUIElement;

namespace {

using ZJump = APlomZJumpComponent;
using HudAccess = APlomZJumpHudTestAccess;
using Colour = APlomColourComponent;
// Any class the default priority table offers and no rule of its own touches.
constexpr TINT ENEMY_CLASS = 20;

// Something to lock on to, in front of the hero's camera.
class LockEntity : public ABaseEntity
{
public:
	// A maximum of 0 makes a target without hit points, which the tests use to get the passive
	// lock range; 1 or more gives the hit point meter.
	LockEntity(const TVector4& a_rvPosition, TINT a_iMaxHitPoints, TINT a_iHitPoints)
	    : m_iMaxHitPoints(a_iMaxHitPoints)
	{
		SetPosition(a_rvPosition);
		// The half height of 1 matters to the arrow test, which expects the arrow's point two
		// units above this entity's position.
		SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0.0f));
		m_iHitPoints = TINT16(a_iHitPoints);
		// The class goes above the low byte of the group flags: 20 << 8 = 0x1400.
		m_uiGroupFlags = TUINT16(ENEMY_CLASS << 8);
	}
	// True whatever the hit points are, so that entities made with none can be locked on to as
	// well.
	TBOOL IsTargetable() override { return TTRUE; }
	TINT GetMaxHitPoints() override { return m_iMaxHitPoints; }

	TINT m_iMaxHitPoints;
};

// Another hero that can be hurt.
class RivalHero : public APlomEntity
{
public:
	// A maximum above zero, so that a lock on the rival colours the hit point meter instead of
	// playing the passive range.
	TINT GetMaxHitPoints() override { return 3; }
};

// Gives each test a hero with a component of its own, bound to the fake marker, plus helpers to
// place targets and read the fakes. No target is grouped or locked until a test asks for it.
class LockHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The hero comes first: the component is built on it, and At measures from its body
		// position.
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_vHero = m_pHero->GetBodyPosition();
		// Twenty units behind the hero and looking along +z, so targets placed at z = 10 lie ahead
		// of the camera.
		m_oCamera.SetPositionAndTarget(At(0, 0, -20), At(0, 0, 10));
		m_oN.m_pPlayerCamera = &m_oCamera;
		m_pZJump = std::make_unique<ZJump>(m_pHero);
		// Binding already hides the marker and colours its fixed parts, so tests start from that
		// state and not from untouched fakes.
		m_pZJump->SetLockHud(m_oN.Marker());
	}
	void TearDown() override
	{
		// The component holds the hero's pointer and removes its arrows through the neighbours as
		// it goes, so it is destroyed while both still exist.
		m_pZJump.reset();
		m_oLevel.DestroyHero(m_pHero);
	}

	// Offsets are from the hero's body position as it was in SetUp. Up is negative y: At(3, -1,
	// 12) is one unit above that position.
	TVector4 At(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ) const
	{
		return TVector4(m_vHero.x + a_fX, m_vHero.y + a_fY, m_vHero.z + a_fZ, 1.0f);
	}
	// Sets colour, paint and rainbow together, so a table row inherits none of them from the row
	// before. The colour may carry COLOUR_InkBit.
	void SetHero(TUINT a_uiColour, TUINT32 a_uiPoints, TBOOL a_bRainbow = TFALSE)
	{
		APlomEntityTestAccess::SetColour(*m_pHero, TINT(a_uiColour));
		m_pHero->SetPaintPoints(a_uiPoints);
		TUINT32& ruiFlags = APlomEntityTestAccess::Flags(*m_pHero);
		// Only the rainbow bit changes; the hero's other flags are kept.
		ruiFlags = a_bRainbow ? (ruiFlags | APlomEntity::BFLAG_RAINBOW) : (ruiFlags & ~TUINT32(APlomEntity::BFLAG_RAINBOW));
	}
	// The entity lives on the heap until the fixture goes, so the returned reference and the
	// records' pointers stay valid when the vector grows.
	LockEntity& Place(const TVector4& a_rvPosition, TINT a_iMaxHitPoints = 1, TINT a_iHitPoints = 1)
	{
		m_vecEntities.push_back(std::make_unique<LockEntity>(a_rvPosition, a_iMaxHitPoints, a_iHitPoints));
		return *m_vecEntities.back();
	}
	// The entity grouped and made the lock.
	ZJump::PriorityTarget& LockOn(LockEntity& a_rEntity, TUINT32 a_uiFlags = 0)
	{
		ZJump::PriorityTarget& rTarget = HudAccess::Group(*m_pZJump, &a_rEntity, ENEMY_CLASS, a_uiFlags);
		// Sets the lock pointer without showing anything; a test has to call UpdateLockHud or
		// PlaceLockHud to see an effect.
		HudAccess::Lock(*m_pZJump) = &rTarget;
		return rTarget;
	}
	FakeXUIElement& Part(const std::string& a_strPath) { return *m_oN.Part(a_strPath); }
	// The last range played on the marker's visual, in the form "Start..End".
	std::string Range() { return m_oN.Visual()->LastRange(); }
	// The cross has a timeline of its own, apart from the marker's visual, so both can be checked
	// after one update. Empty if nothing was played on it.
	std::string Cross() { return Part("CannotTarget").LastRange(); }
	TUINT32 ColourOf(TUINT a_uiColour) const { return Colour::GetPaintARGB(a_uiColour); }
	HeroTest::FakeGUIRectangle& Arrow(const ZJump::PriorityTarget& a_rTarget) { return m_oN.Rectangle(a_rTarget.m_pArrow); }

	// Members are destroyed from the last to the first, so the level and the neighbours outlive
	// the component and the entities.
	HeroTest::HeroLevel m_oLevel;
	HeroTest::LockHudNeighbours m_oN;
	ACamera m_oCamera;
	APlomEntity* m_pHero = nullptr;
	TVector4 m_vHero;
	std::unique_ptr<ZJump> m_pZJump;
	std::vector<std::unique_ptr<LockEntity>> m_vecEntities;
};

// From 0 to 100 points the time runs evenly from the first frame to the second, and from 100 to
// 200 on to the third: 50 gives 1 + 2 * 0.5 = 2 and 150 gives 3 + 4 * 0.5 = 5. A value of 1 is a
// case of its own and lands exactly on the first frame, where the even run would give 1.02.
TEST(LockHudStatics, PointsMapOntoTheFillTimelineAndDarkColoursTakeWhiteText)
{
	struct Row
	{
		TINT m_iValue;
		TFLOAT m_fTime;
	};
	// Frames 1Point = 1, 100Point = 3, 200Point = 7.
	const Row aRows[] = {{1, 1.0f}, {0, 1.0f}, {50, 2.0f}, {100, 3.0f}, {150, 5.0f}, {200, 7.0f}, {2, 1.04f}};
	for (const Row& rRow : aRows)
		EXPECT_FLOAT_EQ(ZJump::GetPointsFrameTime(rRow.m_iValue, 1.0f, 3.0f, 7.0f), rRow.m_fTime) << rRow.m_iValue;

	for (TINT i = 0; i < TINT(Colour::COLOUR_NUMOF); i++) {
		// Indices are APlomColourComponent colour values. The lock tests below rely on red, blue
		// and black being among these and on yellow not being one.
		const TBOOL bWhite = i == 2 || i == 3 || i == 4 || i == 7 || i == 16;
		EXPECT_EQ(ZJump::NeedsWhiteText(i), bWhite) << i;
	}
}

TEST_F(LockHudTest, ArrowsAreMadeWithTheComponentAndGoWithIt)
{
	// The first record's material is the reference: the loop expects the same pointer on the other
	// arrows, which shows that they share one material.
	const HeroTest::FakeGUIMaterial* pMaterial = Arrow(HudAccess::PoolRecord(*m_pZJump, 0)).m_pMaterial;
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_EQ(pMaterial->m_strTexture, "zjumpoffscreen.tga");
	// A set drops repeated addresses, so its size reaches the pool's size only if no two records
	// share an arrow.
	std::set<const HeroTest::FakeGUIRectangle*> setArrows;
	for (TINT i = 0; i < ZJump::MAX_PRIORITY_TARGETS; i++) {
		const HeroTest::FakeGUIRectangle& rArrow = Arrow(HudAccess::PoolRecord(*m_pZJump, i));
		setArrows.insert(&rArrow);
		EXPECT_EQ(rArrow.m_fWidth, 16.0f);
		EXPECT_EQ(rArrow.m_fHeight, 16.0f);
		EXPECT_EQ(rArrow.m_pMaterial, pMaterial);
		EXPECT_TRUE(rArrow.m_bMirrored);
		EXPECT_FALSE(rArrow.m_bVisible);
		EXPECT_EQ(rArrow.m_iAnchor, 4);
		EXPECT_EQ(rArrow.m_iPivot, 4);
		EXPECT_TRUE(rArrow.m_bInRoot);
	}
	EXPECT_EQ(setArrows.size(), size_t(ZJump::MAX_PRIORITY_TARGETS)) << "one arrow per record";
	// The fakes stay readable after they are destroyed, which is why the saved pointers can be
	// checked once the component is gone.
	m_pZJump.reset();
	for (const HeroTest::FakeGUIRectangle* pArrow : setArrows) {
		EXPECT_FALSE(pArrow->m_bInRoot);
		EXPECT_TRUE(pArrow->m_bDestroyed);
	}
	EXPECT_TRUE(pMaterial->m_bDestroyed);
}

// The test calls nothing on the component: SetUp's SetLockHud has done the work, and the single
// reset of EnergyFill below comes from that call.
TEST_F(LockHudTest, BindingHidesTheMarkerAndColoursItsFixedParts)
{
	EXPECT_FALSE(m_oN.Marker()->m_bVisible);
	EXPECT_EQ(Part("outline").m_uiColour, 0xFFBCBAA5u);
	EXPECT_EQ(Part("GreyFill").m_uiColour, 0xFF7A786Bu);
	EXPECT_EQ(Part("pout").m_uiColour, 0xFF383F38u);
	for (TINT i = 1; i <= 8; i++) EXPECT_EQ(Part("EnergyFill/trailoutline" + std::to_string(i)).m_uiColour, 0xFF383F38u);
	for (TINT i = 1; i <= 4; i++) EXPECT_EQ(Part("Zjump/zjump" + std::to_string(i)).m_uiColour, 0xFF4CD096u);
	EXPECT_EQ(Part("EnergyFill").m_iResets, 1);
	// Score and ScoreWhite share one place on the marker, so one of them is hidden even before the
	// first lock.
	EXPECT_FALSE(Part("EnergyFill/ScoreWhite").m_bVisible);
	// The two texts are controls.
	EXPECT_EQ(m_oN.CallsStartingWith("FindControl").size(), 2u);
}

TEST_F(LockHudTest, AnUnboundMarkerIsLeftAlone)
{
	// A second component on the same hero that never gets SetLockHud. Its calls must have no
	// effect on the marker bound to the fixture's component.
	ZJump oZJump(m_pHero);
	LockEntity& rEnemy = Place(At(0, 0, 10));
	HudAccess::Lock(oZJump) = &HudAccess::Group(oZJump, &rEnemy, ENEMY_CLASS);
	oZJump.UpdateLockHud(TFALSE);
	oZJump.PlaceLockHud(0.0f, rEnemy.GetPosition());
	oZJump.HideLockHud();
	EXPECT_TRUE(m_oN.Visual()->m_vecRanges.empty());

	// Bound again to a marker without a visual: that one is shown, the parts of the first are
	// forgotten.
	FakeXUIElement oBare;
	HudAccess::Lock(*m_pZJump) = &HudAccess::Group(*m_pZJump, &rEnemy, ENEMY_CLASS);
	m_pZJump->SetLockHud(&oBare);
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_TRUE(oBare.m_bVisible);
	EXPECT_EQ(oBare.m_iTextPresenters, 1);
	// No colour was set here by either component: the first has no marker, and the second let go
	// of this part when it was bound to the bare one.
	EXPECT_EQ(Part("EnergyFill/circleabove").m_iColourSets, 0);
	EXPECT_TRUE(Cross().empty());
	EXPECT_TRUE(m_oN.Visual()->m_vecRanges.empty());
}

// The fill follows the hit points left, not their share of the maximum: 150 of 200 gives 5.0 and
// 50 of 100 gives 2.0. A target with a maximum of 1 sits on the first frame at 1.0, while 1 of 5
// follows the even run to 1.02. The cross shows for a target flagged as not attackable, or when
// the hero has no paint and the target needs some.
TEST_F(LockHudTest, AnEnemyLockShowsItsHitPointsInTheHerosColour)
{
	struct Row
	{
		const char* m_szCase;
		TINT m_iMax;
		TINT m_iHitPoints;
		TUINT m_uiHero;
		TUINT32 m_uiPoints;
		TUINT32 m_uiFlags;
		// Expected:
		const char* m_szText;
		TFLOAT m_fTime;
		TUINT m_uiColour;
		TBOOL m_bWhite;
		TBOOL m_bCross;
	};
	const TUINT RED = Colour::COLOUR_RED, YELLOW = Colour::COLOUR_YELLOW, INKED = Colour::COLOUR_InkBit | Colour::COLOUR_BLUE;
	const Row aRows[] = {
	    {"one hit point", 1, 1, RED, 10, 0, "1", 1.0f, RED, TTRUE, TFALSE},
	    {"150 of 200", 200, 150, RED, 10, 0, "150", 5.0f, RED, TTRUE, TFALSE},
	    {"50 of 100", 100, 50, YELLOW, 10, 0, "50", 2.0f, YELLOW, TFALSE, TFALSE},
	    // The one-point case of GetPointsFrameTime is not used for hit points.
	    {"1 of 5", 5, 1, YELLOW, 10, 0, "1", 1.02f, YELLOW, TFALSE, TFALSE},
	    {"not attackable", 1, 1, YELLOW, 10, ZJump::PTFLAG_CANNOTATTACK, "1", 1.0f, YELLOW, TFALSE, TTRUE},
	    {"no paint", 1, 1, YELLOW, 0, 0, "1", 1.0f, YELLOW, TFALSE, TTRUE},
	    {"no paint needed", 1, 1, YELLOW, 0, ZJump::PTFLAG_NOPAINTNEEDED, "1", 1.0f, YELLOW, TFALSE, TFALSE},
	    {"inked hero", 1, 1, INKED, 10, 0, "1", 1.0f, Colour::COLOUR_BLACK, TTRUE, TFALSE},
	};
	for (const Row& rRow : aRows) {
		SCOPED_TRACE(rRow.m_szCase);
		SetHero(rRow.m_uiHero, rRow.m_uiPoints);
		LockEntity& rEnemy = Place(At(0, 0, 10), rRow.m_iMax, rRow.m_iHitPoints);
		ZJump::PriorityTarget& rLock = LockOn(rEnemy, rRow.m_uiFlags);
		// Hidden and set to 0 before the update, so any write to a hidden meter would show up as
		// another colour.
		Part("EnergyFill/PaintMeter3").m_bVisible = TFALSE;
		Part("EnergyFill/PaintMeter3").m_uiColour = 0;

		// TFALSE lets the marker play its range; TTRUE would show it without playing one.
		m_pZJump->UpdateLockHud(TFALSE);
		EXPECT_TRUE(m_oN.Marker()->m_bVisible);
		// At least 1 and not exactly 1, because the fake's count goes on from row to row.
		EXPECT_GE(m_oN.Marker()->m_iTextPresenters, 1);
		EXPECT_EQ(Range(), "Lock..EndLock");
		EXPECT_EQ(Cross(), rRow.m_bCross ? "CrossOnLoop..EndCrossOnLoop" : "CrossOff..CrossOff");
		EXPECT_FLOAT_EQ(Part("EnergyFill").m_fTime, rRow.m_fTime);
		const TUINT32 uiColour = ColourOf(rRow.m_uiColour);
		EXPECT_EQ(Part("EnergyFill/PaintMeter1").m_uiColour, uiColour);
		EXPECT_EQ(Part("EnergyFill/circleabove").m_uiColour, uiColour);
		EXPECT_EQ(Part("EnergyFill/PaintMeter3").m_uiColour, 0u) << "hidden meters keep their colour";
		FakeXUIElement& rShown = Part(rRow.m_bWhite ? "EnergyFill/ScoreWhite" : "EnergyFill/Score");
		FakeXUIElement& rHidden = Part(rRow.m_bWhite ? "EnergyFill/Score" : "EnergyFill/ScoreWhite");
		EXPECT_EQ(rShown.m_strText, rRow.m_szText);
		EXPECT_TRUE(rShown.m_bVisible);
		EXPECT_FALSE(rHidden.m_bVisible);

		// Remove comes before FreeTarget, and the lock is cleared as well so that it does not keep
		// pointing at a freed record when the next row starts.
		rLock.Remove();
		m_pZJump->FreeTarget(rLock);
		HudAccess::Lock(*m_pZJump) = nullptr;
	}
}

// A rival hero is drawn grey and crossed when the neighbours say it cannot be attacked. An elite
// is drawn in its own colour and crossed unless the hero has exactly that colour or is a rainbow.
TEST_F(LockHudTest, PlayersAndEliteBatonsAreMarkedByTheirOwnRules)
{
	SetHero(Colour::COLOUR_BLUE, 10);
	RivalHero oRival;
	oRival.SetFlags(oRival.GetFlags() | ABaseEntity::FLAG_Player);
	HudAccess::Lock(*m_pZJump) = &HudAccess::Group(*m_pZJump, &oRival, ENEMY_CLASS);
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_EQ(Part("EnergyFill/circleabove").m_uiColour, 0xFFB6B6ABu) << "another hero is drawn grey";
	EXPECT_EQ(Cross(), "CrossOff..CrossOff");
	m_oN.m_bCanAttackHero = TFALSE;
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_EQ(Cross(), "CrossOnLoop..EndCrossOnLoop");
	// Drops the record of oRival, a local that is destroyed before the fixture's component is.
	m_pZJump->Reset();

	LockEntity& rElite = Place(At(0, 0, 10), 1, 1);
	m_oN.m_mapBatonElites[&rElite] = Colour::COLOUR_BLUE;
	LockOn(rElite);
	struct Row
	{
		TUINT m_uiHero;
		TBOOL m_bRainbow;
		TBOOL m_bCross;
	};
	// The ink bit makes blue a different value from the elite's plain blue, so the inked hero gets
	// the cross although its base colour matches.
	const Row aRows[] = {{Colour::COLOUR_BLUE, TFALSE, TFALSE},
	                     {Colour::COLOUR_YELLOW, TFALSE, TTRUE},
	                     {Colour::COLOUR_YELLOW, TTRUE, TFALSE},
	                     {Colour::COLOUR_InkBit | Colour::COLOUR_BLUE, TFALSE, TTRUE}};
	for (const Row& rRow : aRows) {
		SetHero(rRow.m_uiHero, 10, rRow.m_bRainbow);
		m_pZJump->UpdateLockHud(TFALSE);
		EXPECT_EQ(Cross(), rRow.m_bCross ? "CrossOnLoop..EndCrossOnLoop" : "CrossOff..CrossOff") << rRow.m_uiHero;
		EXPECT_EQ(Part("cannotlock").m_uiColour, ColourOf(Colour::COLOUR_BLUE));
		EXPECT_EQ(Part("EnergyFill/circleabove").m_uiColour, ColourOf(Colour::COLOUR_BLUE));
		EXPECT_TRUE(Part("EnergyFill/ScoreWhite").m_bVisible) << "blue takes white text";
	}
	{
		// The elite's colour is never white.
		VarenTest::AssertCapture oCapture;
		m_oN.m_mapBatonElites[&rElite] = Colour::COLOUR_WHITE;
		m_pZJump->UpdateLockHud(TFALSE);
		// Matched against the text of the assertion, so renaming the variable in that condition
		// also means changing this string.
		EXPECT_TRUE(oCapture.Saw("uiColour != APlomColourComponent::COLOUR_WHITE"));
	}
}

// A source takes the hero's start colour, except that in game type 4 bots give the mix with their
// own blue, and tankers give a mix chosen by their fill. A leech bot in mode 2 counts only when
// full: a fill of 0.5 falls through to the passive lock, 1.0 does not.
TEST_F(LockHudTest, PaintSourcesShowThePaintTheyGiveOnBothArrows)
{
	SetHero(Colour::COLOUR_YELLOW, 10);
	// Green differs from the hero's yellow and the bots' blue, so the arrows' colour tells which
	// rule was used. It is set before the mixed colours are read from the same component.
	m_pHero->GetColourComponent()->SetStartColour(Colour::COLOUR_GREEN);
	TUINT32 uiMixBlue = 0, uiMixRed = 0, uiMixYellow = 0;
	m_pHero->GetColourComponent()->GetMixedColour(uiMixBlue, Colour::COLOUR_BLUE);
	m_pHero->GetColourComponent()->GetMixedColour(uiMixRed, Colour::COLOUR_RED);
	m_pHero->GetColourComponent()->GetMixedColour(uiMixYellow, Colour::COLOUR_YELLOW);
	const TUINT32 uiStart = ColourOf(Colour::COLOUR_GREEN);
	const TINT SINGLE = APlomNeighbours::GAMETYPE_MP_NONE;
	enum KIND
	{
		LEECHBOT,
		BIGBOT,
		TANKER,
	};
	struct Row
	{
		const char* m_szCase;
		KIND m_eKind;
		TUINT m_uiMode;
		TFLOAT m_fFill;
		TINT m_iGameType;
		// Expected: a source with this colour, else a passive lock.
		TBOOL m_bSource;
		TUINT32 m_uiColour;
	};
	// Mode 0x85 is 5 with the high bit set and must be treated as 5. Colour 0 in the tanker's last
	// row is a real expectation, since that row is still a source.
	const Row aRows[] = {
	    {"leech bot in mode 3", LEECHBOT, 3, 0.0f, SINGLE, TTRUE, uiStart},
	    {"leech bot in mode 5, high bit set", LEECHBOT, 0x85, 0.0f, SINGLE, TTRUE, uiStart},
	    {"leech bot in mode 2", LEECHBOT, 2, 0.5f, SINGLE, TFALSE, 0},
	    {"full leech bot", LEECHBOT, 2, 1.0f, SINGLE, TTRUE, uiStart},
	    {"leech bot in game type 4", LEECHBOT, 4, 0.0f, 4, TTRUE, uiMixBlue},
	    {"leech bot in game type 3", LEECHBOT, 4, 0.0f, 3, TTRUE, uiStart},
	    {"big paint bot", BIGBOT, 0, 0.0f, SINGLE, TTRUE, uiStart},
	    {"big paint bot in game type 4", BIGBOT, 0, 0.0f, 4, TTRUE, uiMixBlue},
	    {"tanker at fill 0", TANKER, 0, 0.0f, SINGLE, TTRUE, uiMixRed},
	    {"tanker at fill 2", TANKER, 2, 0.0f, SINGLE, TTRUE, uiMixYellow},
	    {"tanker at fill 3", TANKER, 3, 0.0f, SINGLE, TTRUE, 0},
	};
	for (const Row& rRow : aRows) {
		SCOPED_TRACE(rRow.m_szCase);
		m_oN.m_iGameType = rRow.m_iGameType;
		// No hit points: a source that does not count falls through to a passive lock.
		LockEntity& rBot = Place(At(0, 0, 10), 0, 0);
		// The maps are keyed by the entity's address. Earlier entities stay alive in the fixture,
		// so no new one can reuse an address and pick up an old row's entry.
		if (rRow.m_eKind == LEECHBOT) m_oN.m_mapLeechBots[&rBot] = {rRow.m_uiMode, rRow.m_fFill, Colour::COLOUR_BLUE};
		if (rRow.m_eKind == BIGBOT) m_oN.m_mapBigPaintBots[&rBot] = Colour::COLOUR_BLUE;
		if (rRow.m_eKind == TANKER) m_oN.m_mapCars[&rBot] = {7, TINT(rRow.m_uiMode)};
		// A marker value that no row expects: if it is still there after the update, the arrows
		// were not coloured.
		Part("leftarrowcolour").m_uiColour = Part("rightarrowcolour").m_uiColour = 0x12345678;
		LockOn(rBot);
		m_pZJump->UpdateLockHud(TFALSE);
		if (rRow.m_bSource) {
			EXPECT_EQ(Range(), "LockLeechbot..EndLockLeechbot");
			EXPECT_EQ(Part("leftarrowcolour").m_uiColour, rRow.m_uiColour);
			EXPECT_EQ(Part("rightarrowcolour").m_uiColour, rRow.m_uiColour);
		} else {
			EXPECT_EQ(Range(), "PassiveLock..EndPassiveLock");
			EXPECT_EQ(Part("leftarrowcolour").m_uiColour, 0x12345678u);
		}
		m_pZJump->Reset();
	}
}

TEST_F(LockHudTest, PassiveLocksAndChainNodesPlayTheirOwnRanges)
{
	// No paint on purpose: a passive lock still plays its range and takes the hero's colour.
	SetHero(Colour::COLOUR_RED, 0);
	LockEntity& rProp = Place(At(0, 0, 10), 0, 0);
	LockOn(rProp);
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_EQ(Range(), "PassiveLock..EndPassiveLock");
	EXPECT_EQ(Part("PassiveFill").m_uiColour, ColourOf(Colour::COLOUR_RED));

	// The next node of a chain wins over any lock.
	std::unique_ptr<AZJumpData::Node> pNode = std::make_unique<AZJumpData::Node>();
	// The lock on rProp stays set, so the range played next shows which of the two wins.
	HudAccess::NextNode(*m_pZJump) = pNode.get();
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_EQ(Range(), "LockZJump..EndLockZJump");

	// Without a transition the marker is shown and nothing is played.
	const size_t uiRanges = m_oN.Visual()->m_vecRanges.size();
	// Hidden by hand, so that being visible afterwards can only come from the update.
	m_oN.Marker()->m_bVisible = TFALSE;
	m_pZJump->UpdateLockHud(TTRUE);
	EXPECT_TRUE(m_oN.Marker()->m_bVisible);
	EXPECT_EQ(m_oN.Visual()->m_vecRanges.size(), uiRanges);

	// Neither a node nor a lock: hidden.
	HudAccess::NextNode(*m_pZJump) = nullptr;
	HudAccess::Lock(*m_pZJump) = nullptr;
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_FALSE(m_oN.Marker()->m_bVisible);
	EXPECT_EQ(m_oN.Visual()->m_vecRanges.size(), uiRanges);

	const TINT iStops = m_oN.Visual()->m_iTimelineStops;
	// The update above has hidden the marker, so it is shown again to give HideLockHud something
	// to hide.
	m_oN.Marker()->m_bVisible = TTRUE;
	m_pZJump->HideLockHud();
	EXPECT_FALSE(m_oN.Marker()->m_bVisible);
	EXPECT_EQ(m_oN.Visual()->m_iTimelineStops, iStops + 1);
}

TEST_F(LockHudTest, TheMarkerIsCentredOnItsPointInSingleAndMultiPlayer)
{
	SetHero(Colour::COLOUR_RED, 10);
	LockOn(Place(At(0, 0, 10)));
	struct Row
	{
		const char* m_szCase;
		TINT m_iGameType;
		TVector4 m_vPoint;
		TFLOAT m_fX;
		TFLOAT m_fY;
	};
	// Pixels (640 + 10 x, 360 + 10 y) become GUI units at half; the marker is 40 x 20; single
	// player adds the HUD offset of 7, multiplayer adds the viewport (100, 50) before the GUI and
	// takes the parent (30, 12) away after.
	const Row aRows[] = {
	    {"single player", APlomNeighbours::GAMETYPE_MP_NONE, TVector4(2, 4, 10, 1), 0.5f * 660 + 7 - 20, 0.5f * 400 - 10},
	    {"multiplayer", 1, TVector4(2, 4, 10, 1), 0.5f * 760 - 30 - 20, 0.5f * 450 - 12 - 10},
	    {"behind the camera", APlomNeighbours::GAMETYPE_MP_NONE, TVector4(2, 4, -10, 1), -50.0f + 7 - 20, -50.0f - 10},
	};
	m_pZJump->SetHudOffsetX(7.0f);
	// Single player: x = 330 + 7 - 20 = 317 and y = 200 - 10 = 190. Multiplayer: x = 380 - 30 - 20
	// = 330 and y = 225 - 12 - 10 = 203. Behind the camera the point is taken as (-50, -50), which
	// puts the marker at (-63, -60), off the screen.
	for (const Row& rRow : aRows) {
		SCOPED_TRACE(rRow.m_szCase);
		m_oN.m_iGameType = rRow.m_iGameType;
		// PlaceLockHud plays the range only when it has to show the marker, so each row starts
		// with it hidden.
		m_oN.Marker()->m_bVisible = TFALSE;
		const size_t uiRanges = m_oN.Visual()->m_vecRanges.size();
		m_pZJump->PlaceLockHud(1.0f / 60.0f, rRow.m_vPoint);
		EXPECT_FLOAT_EQ(m_oN.Marker()->m_fX, rRow.m_fX);
		EXPECT_FLOAT_EQ(m_oN.Marker()->m_fY, rRow.m_fY);
		EXPECT_EQ(m_oN.m_pViewportCamera, &m_oCamera);
		// A hidden marker is shown again with its range.
		EXPECT_TRUE(m_oN.Marker()->m_bVisible);
		EXPECT_EQ(m_oN.Visual()->m_vecRanges.size(), uiRanges + 1);
	}
}

TEST_F(LockHudTest, ShowingAtARecordStopsTheMarkerAndPlaysItAgainAtTheTargetPoint)
{
	SetHero(Colour::COLOUR_RED, 10);
	LockEntity& rEnemy = Place(At(1, 0, 10));
	ZJump::PriorityTarget& rLock = LockOn(rEnemy);
	// Already visible, a case in which placing alone would play nothing; the stop and the new
	// range must come from ShowLockHudAt.
	m_oN.Marker()->m_bVisible = TTRUE;
	const TINT iStops = m_oN.Visual()->m_iTimelineStops;
	const size_t uiRanges = m_oN.Visual()->m_vecRanges.size();
	m_pZJump->ShowLockHudAt(rLock);
	EXPECT_EQ(m_oN.Visual()->m_iTimelineStops, iStops + 1);
	EXPECT_EQ(m_oN.Visual()->m_vecRanges.size(), uiRanges + 1);
	EXPECT_TRUE(m_oN.Marker()->m_bVisible);
	// No HUD offset is set in this test, so the position is half the screen point less half of the
	// 40 x 20 marker.
	const TVector4 vScreen = HeroTest::LockHudNeighbours::ToScreen(ZJump::GetEntityTargetPoint(&rEnemy));
	EXPECT_FLOAT_EQ(m_oN.Marker()->m_fX, 0.5f * vScreen.x - 20.0f);
	EXPECT_FLOAT_EQ(m_oN.Marker()->m_fY, 0.5f * vScreen.y - 10.0f);
}

TEST_F(LockHudTest, ArrowsMarkTheOtherGroupedTargetsOnlyWhileTargeting)
{
	SetHero(Colour::COLOUR_RED, 10);
	ZJump::PriorityTarget& rLock = LockOn(Place(At(0, 0, 10)));
	LockEntity& rNear = Place(At(3, -1, 12));
	ZJump::PriorityTarget& rOther = HudAccess::Group(*m_pZJump, &rNear, ENEMY_CLASS, 0, 1.0f);
	// Out of the lock range (40): dropped by the walk.
	ZJump::PriorityTarget& rGone = HudAccess::Group(*m_pZJump, &Place(At(0, 0, 100)), ENEMY_CLASS + 1);

	// Outside targeting, placing the marker neither moves arrows nor walks the groups, so even the
	// target that is out of range keeps its record.
	HudAccess::State(*m_pZJump) = ZJump::STATE_NONE;
	m_pZJump->PlaceLockHud(0.0f, rNear.GetPosition());
	EXPECT_FALSE(Arrow(rOther).m_bVisible);
	EXPECT_EQ(Arrow(rOther).m_iTransforms, 0);
	EXPECT_FALSE(HudAccess::IsFree(*m_pZJump, rGone));

	HudAccess::State(*m_pZJump) = ZJump::STATE_TARGETING;
	m_pZJump->PlaceLockHud(0.0f, rNear.GetPosition());
	// The lock has the marker itself, so its own arrow stays hidden.
	EXPECT_FALSE(Arrow(rLock).m_bVisible);
	EXPECT_TRUE(Arrow(rOther).m_bVisible);
	// Above the entity (half height 1), centred projection (10 x, 10 y), viewport (100, 50) added,
	// y lifted by 8 and negated.
	const TVector4 vTop(rNear.GetPosition().x, rNear.GetPosition().y - 2.0f, 0, 1);
	// With the hero at the origin vTop would be (3, -3), which gives x = 30 + 100 = 130 and y =
	// -(-30 + 50 - 8) = -12.
	EXPECT_FLOAT_EQ(Arrow(rOther).m_fX, 10.0f * vTop.x + 100.0f);
	EXPECT_FLOAT_EQ(Arrow(rOther).m_fY, -(10.0f * vTop.y + 50.0f - 8.0f));
	// Half of pi, a quarter turn.
	EXPECT_FLOAT_EQ(Arrow(rOther).m_fAngle, 1.5707964f);
	// A freed record stays in the pool along with its arrow, so rGone can still be read here.
	EXPECT_TRUE(HudAccess::IsFree(*m_pZJump, rGone));
	EXPECT_FALSE(Arrow(rGone).m_bVisible);
	EXPECT_FALSE(HudAccess::IsGroupLinked(*m_pZJump, ENEMY_CLASS + 1)) << "an emptied group leaves the list";

	m_pZJump->HideArrows();
	EXPECT_FALSE(Arrow(rOther).m_bVisible);
}

TEST_F(LockHudTest, TheHopMeterShowsTheSpentShareOfTheHopWindowAboveTheNode)
{
	LockEntity& rStand = Place(At(1, 0, 10));
	std::unique_ptr<AZJumpData::Node> pNode = std::make_unique<AZJumpData::Node>();
	pNode->m_eType = AZJumpData::NodeType_Entity;
	pNode->m_pStandOn = static_cast<void*>(&rStand);
	// The meter belongs to the node the hero is on, so the current node is set and not the next
	// one used for the marker.
	HudAccess::CurrentNode(*m_pZJump) = pNode.get();
	FakeXUIElement& rMeter = *m_oN.Meter();

	struct Row
	{
		TFLOAT m_fTimer;
		TFLOAT m_fTime;
	};
	// Hop time 3 s, meter timeline 4 s long.
	const Row aRows[] = {{3.0f, 0.0f}, {1.5f, 2.0f}, {0.0f, 4.0f}, {-1.0f, 4.0f}, {4.0f, 0.0f}};
	// The meter's time is the spent share of the hop time on its timeline: a timer of 1.5 has
	// spent half of 3 s, giving 0.5 * 4 = 2. The share is held between 0 and 1, so -1 gives 4 and
	// a timer of 4 gives 0.
	for (const Row& rRow : aRows) {
		HudAccess::HopTimer(*m_pZJump) = rRow.m_fTimer;
		rMeter.m_bVisible = TFALSE;
		m_pZJump->UpdateHopMeter();
		EXPECT_TRUE(rMeter.m_bVisible);
		EXPECT_FLOAT_EQ(rMeter.m_fTime, rRow.m_fTime) << rRow.m_fTimer;
	}
	// Two units above the node, through the GUI; 40 x 20 centred.
	const TVector4 vNode = rStand.GetPosition();
	EXPECT_FLOAT_EQ(rMeter.m_fX, 0.5f * (640.0f + 10.0f * vNode.x) - 20.0f);
	EXPECT_FLOAT_EQ(rMeter.m_fY, 0.5f * (360.0f + 10.0f * (vNode.y - 2.0f)) - 10.0f);
	m_oN.m_bWidescreen = TFALSE;
	m_pZJump->UpdateHopMeter();
	EXPECT_FLOAT_EQ(rMeter.m_fX, 0.5f * (640.0f + 10.0f * vNode.x) - 20.0f + 160.0f) << "4:3 adds the canvas x";

	// Outside the single-player HUD there is no meter.
	m_oN.m_bHasMeter = TFALSE;
	// Hidden first, so the check after the update proves that it did not show the meter.
	rMeter.m_bVisible = TFALSE;
	m_pZJump->UpdateHopMeter();
	EXPECT_FALSE(rMeter.m_bVisible);
}

// A landmark of two triggers ahead of the hero, colours 0 and green, 150 paints each.
class LandmarkLockHudTest : public LockHudTest
{
protected:
	void SetUp() override
	{
		// The base runs first because At needs the hero's position.
		LockHudTest::SetUp();
		for (TINT i = 0; i < 2; i++) {
			m_aMatrices[i] = TMatrix44::IDENTITY;
			m_aMatrices[i].SetTranslation(At(TFLOAT(i), 0, 10));
			// The trigger keeps a pointer to the matrix and no copy, so the matrices are members
			// that live as long as the landmark.
			m_aTriggers[i].matrix = reinterpret_cast<const TFLOAT*>(&m_aMatrices[i]);
		}
		// Trigger 0 keeps colour 0 from the zeroed array, which the lock treats as any colour.
		m_aTriggers[1].requiredColour = Colour::COLOUR_GREEN;
		m_oData.triggers = m_aTriggers;
		m_oData.numTriggers = 2;
		m_oData.paintsPerTrigger = 150;
		m_oInstance.transform = reinterpret_cast<const TFLOAT*>(&TMatrix44::IDENTITY);
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Landmark;
		m_oInstance.typeData = TUINT32(reinterpret_cast<TUINTPTR>(&m_oData));
		m_pLandmark = std::make_unique<ALandmarkInstance>(nullptr, TFALSE);
		m_oInstance.modelInstance = static_cast<AModelInstance2*>(m_pLandmark.get());
		// Called last, once the triggers, the data and the instance are filled in.
		m_pLandmark->SetUp(&m_oInstance);
	}
	void TearDown() override
	{
		// The lock may still point at the landmark, so the component goes first. The base's own
		// reset then finds an empty pointer and does nothing.
		m_pZJump.reset();
		m_pLandmark.reset();
		LockHudTest::TearDown();
	}
	void LockOnTrigger(TINT a_iTrigger)
	{
		// Drops the previous lock, so repeated calls in a loop do not use up the pool that
		// AllocTarget draws from.
		m_pZJump->Reset();
		ZJump::PriorityTarget& rTarget = *m_pZJump->AllocTarget(0.0f);
		rTarget.m_eType = ZJump::PriorityTarget::TARGET_LMARK;
		rTarget.m_pObject = m_pLandmark.get();
		// The record names the landmark and the trigger by index, since a trigger is not an entity
		// of its own.
		rTarget.m_iIndex = a_iTrigger;
		HudAccess::Lock(*m_pZJump) = &rTarget;
	}

	TMatrix44 m_aMatrices[2];
	ALandmarkTriggerData m_aTriggers[2] = {};
	ALandmarkData m_oData{};
	TerrainTypes::Instance m_oInstance{};
	std::unique_ptr<ALandmarkInstance> m_pLandmark;
};

// Trigger 0 is drawn in the hero's colour, trigger 1 in green. The cross shows without paint, for
// an inked hero on trigger 0, and for a hero of another colour on trigger 1 unless it is a
// rainbow.
TEST_F(LandmarkLockHudTest, ATriggerShowsItsPaintCostInItsColourOrTheHeros)
{
	const TUINT RED = Colour::COLOUR_RED, GREEN = Colour::COLOUR_GREEN, YELLOW = Colour::COLOUR_YELLOW,
	            WHITE = Colour::COLOUR_WHITE;
	struct Row
	{
		const char* m_szCase;
		TINT m_iTrigger;
		TUINT m_uiHero;
		TUINT32 m_uiPoints;
		TBOOL m_bRainbow;
		// Expected:
		TUINT m_uiColour;
		TBOOL m_bCross;
	};
	const Row aRows[] = {
	    {"any colour, red hero", 0, RED, 10, TFALSE, RED, TFALSE},
	    {"any colour, white hero", 0, WHITE, 0, TFALSE, WHITE, TTRUE},
	    {"any colour, inked hero", 0, Colour::COLOUR_InkBit | RED, 10, TFALSE, Colour::COLOUR_BLACK, TTRUE},
	    {"green, green hero", 1, GREEN, 10, TFALSE, GREEN, TFALSE},
	    {"green, green hero without paint", 1, GREEN, 0, TFALSE, GREEN, TTRUE},
	    {"green, yellow hero", 1, YELLOW, 10, TFALSE, GREEN, TTRUE},
	    {"green, yellow rainbow hero", 1, YELLOW, 10, TTRUE, GREEN, TFALSE},
	};
	for (const Row& rRow : aRows) {
		SCOPED_TRACE(rRow.m_szCase);
		SetHero(rRow.m_uiHero, rRow.m_uiPoints, rRow.m_bRainbow);
		LockOnTrigger(rRow.m_iTrigger);
		m_pZJump->UpdateLockHud(TFALSE);
		EXPECT_EQ(Range(), "Lock..EndLock");
		EXPECT_EQ(Cross(), rRow.m_bCross ? "CrossOnLoop..EndCrossOnLoop" : "CrossOff..CrossOff");
		EXPECT_EQ(Part("EnergyFill/circleabove").m_uiColour, ColourOf(rRow.m_uiColour));
		// 150 paints: halfway between the 100 and 200 point frames.
		EXPECT_FLOAT_EQ(Part("EnergyFill").m_fTime, 5.0f);
		// The expected text follows the drawn colour, not the hero's: a yellow hero on the green
		// trigger is checked with green.
		const TBOOL bWhite = ZJump::NeedsWhiteText(TINT(rRow.m_uiColour));
		EXPECT_EQ(Part(bWhite ? "EnergyFill/ScoreWhite" : "EnergyFill/Score").m_strText, "150");
		EXPECT_FALSE(Part(bWhite ? "EnergyFill/Score" : "EnergyFill/ScoreWhite").m_bVisible);
	}
}

TEST_F(LandmarkLockHudTest, ALockedLandmarkShowsCannotTargetAndNoMeter)
{
	SetHero(Colour::COLOUR_RED, 10);
	// Disabling the triggers is what locks the landmark; the lock record itself is the same as in
	// the test above.
	m_pLandmark->SetTriggersDisabled(TTRUE);
	LockOnTrigger(0);
	// Read before the update, so the later comparison shows that the fill was not moved at all.
	const TFLOAT fTime = Part("EnergyFill").m_fTime;
	m_pZJump->UpdateLockHud(TFALSE);
	EXPECT_EQ(Range(), "CannotTarget..EndCannotTarget");
	EXPECT_EQ(Part("cannotlock").m_uiColour, ColourOf(Colour::COLOUR_RED));
	EXPECT_EQ(Part("EnergyFill").m_fTime, fTime);
	EXPECT_EQ(Part("EnergyFill/Score").m_strText, "");
	EXPECT_EQ(Part("EnergyFill/ScoreWhite").m_strText, "");
	EXPECT_EQ(Part("EnergyFill/circleabove").m_iColourSets, 0);
	EXPECT_TRUE(Cross().empty());
}

using ZJumpArrowTextureTest = AnimTest::SkinnedHeroTest;

TEST_F(ZJumpArrowTextureTest, TheSampleHeroPackHoldsTheArrowTexture)
{
	// Creating the hero has to come first, as the texture is looked up among those loaded for it.
	ASSERT_NE(CreateHero(), nullptr);
	TTexture* pArrow = m_pTextures->FindTexture("zjumpoffscreen.tga");
	// A failed lookup is recognised by the manager's invalid texture, so that is what the result
	// is compared with.
	ASSERT_NE(pArrow, m_pTextures->GetInvalidTexture());
	// The same 16 x 16 as the arrow rectangles, so the texture is drawn at its own size.
	EXPECT_EQ(pArrow->GetWidth(), 16u);
	EXPECT_EQ(pArrow->GetHeight(), 16u);
}

} // namespace
