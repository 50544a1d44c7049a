/*
 * Checks what a hero does when its state changes, when paint is gained or spent, when messages
 * arrive and when its particle effects start and stop. The fixtures build a level with known
 * properties, put a hero in the air and let a neighbours object record its requests to cameras,
 * effects and animation as strings. Tests then call SetState, SpendPaint, OnMessage or Die and
 * compare flags, points, colour and size with tables of cases. Some state, such as the invincible
 * switch, the active input device and the installed neighbours, is shared beyond one test, so the
 * tests that change it put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "game/Buildings/APaintNeighbours.h"
#include "engine/Input/TInputDevice.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AIdleEntity.h"
#include "game/Entities/AInvisibleEntity.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Access = APlomEntityTestAccess;
using Varen::TVector4;

// Written into the level's properties below, so that the water test can place its cases on both
// sides of it: 20 refills, 70 drains and 50 rests.
constexpr TUINT32 FLOAT_POINTS = 50;
// What the tests call ink is the black of the colour component. It is a bit that can be combined
// with a paint colour, as the paint world test does with red.
constexpr TUINT COLOUR_INK = APlomColourComponent::COLOUR_BLACK;
constexpr TUINT COLOUR_GREEN = APlomColourComponent::COLOUR_GREEN;

// Starts from the default properties and overwrites four fields by their byte offset in the common
// block. The word and float setters must match the type of the field, since an offset carries no
// type.
VarenFormats::PlomPropertiesSpec StateProperties()
{
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.SetCommonWord(offsetof(PlomEntityCommonProperties, m_uiFloatPoints), FLOAT_POINTS);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fFloatDrainStart), 2.0f);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fRainbowDuration), 10.0f);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fRainbowColourPeriod), 0.5f);
	return oSpec;
}

// Records what the states and messages ask of the later subsystems, and plays the wind cannon
// and the civilian for the entities it is given.
class StatesStateNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	TINT StartCameraShake(APlomEntity*, TINT a_iType, const TVector4&, TFLOAT, TBOOL) override
	{
		Record("StartShake " + std::to_string(a_iType));
		// Every shake gets its own number, starting at 7, so a test can tell which shake was
		// stopped: the first as "StopShake 7", the second as "StopShake 8".
		return m_iNextShake++;
	}
	void StopCameraShake(TINT a_iID) override { Record("StopShake " + std::to_string(a_iID)); }
	Varen::TParticleEffectHandle StartEffect(APlomEntity*, const TCHAR* a_szName, const TVector4&, TFLOAT) override
	{
		Record(std::string("Effect ") + a_szName);
		// No effect is created here, so the hero's slots stay empty. The tests that need real
		// instances take this object out with Install(nullptr).
		return TNULL;
	}
	// Compares addresses, as IsCivTransformed does too. While no cannon is set a null entity would
	// count as one, so the message fixture fills both pointers before it sends anything without a
	// caller.
	TBOOL IsWindCannon(ABaseEntity* a_pEntity) override { return a_pEntity == m_pCannon; }
	void OnLauncherHeroMoving(void* a_pLauncher) override
	{
		Record(a_pLauncher == m_pCannon ? "CannonMoving" : "OtherMoving");
	}
	TBOOL IsCivTransformed(ABaseEntity* a_pEntity) override { return a_pEntity == m_pCiv; }
	// Returns the lives left after the loss. From 3 it gives 2 and play goes on; from 1 it gives
	// 0.
	TINT LoseLife(APlomEntity*) override { return --m_iLives; }
	// The tests dock at stand-in landmarks.
	Varen::TMatrix44 GetLandmarkTriggerMatrix(void*, TINT) override { return Varen::TMatrix44::IDENTITY; }
	TINT GetLandmarkTriggerColour(void*, TINT) override { return -1; }
	TINT GetLandmarkTriggerCount(void*) override { return 0; }
	TINT GetLandmarkTriggerValue(void*, TINT) override { return 0; }
	// Stand-in landmarks: no flags, and nothing to end.
	TUINT32 GetLandmarkFlags(void*) override { return 0; }
	void EndLandmarkPainting(void*, TINT, TBOOL) override {}

	TINT m_iNextShake = 7;
	TINT m_iLives = 3;
	ABaseEntity* m_pCannon = TNULL;
	ABaseEntity* m_pCiv = TNULL;
};

class APlomEntityStatesTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
		// The creation and the first state change record calls too; dropping them lets a test
		// count what it caused itself.
		m_oFake.m_vecCalls.clear();
	}

	// Goes straight to the colour component and past AbsorbPaint, so a test can ink or clean a
	// hero without costing it points or changing its state.
	void SetColour(APlomEntity* a_pHero, TUINT a_uiColour) { a_pHero->GetColourComponent()->SetColour(a_uiColour); }
	TUINT32 Flags() { return m_pHero->GetPlomFlags(); }
	TBOOL BodyOut() { return !m_pHero->GetBody()->IsInSimulation(); }
	// Matches the whole string, where CallsStartingWith takes a prefix. "StartShake 3" therefore
	// does not match a call with type 30.
	TBOOL Called(const std::string& a_strCall)
	{
		for (const std::string& rCall : m_oFake.m_vecCalls)
			if (rCall == a_strCall) return true;
		return false;
	}

	HeroTest::HeroLevel m_oLevel{StateProperties()};
	StatesStateNeighbours m_oFake;
	APlomEntity* m_pHero = nullptr;
};

// Each row forces the state to leave, sets the flags named as before, and changes state for real.
// The flags to be cleared and the flags to be set are checked apart, so a row can ignore bits it
// has no say on. A row without an animation name does not check the animation.
TEST_F(APlomEntityStatesTest, EachStateSetsItsFlagsAnimationAndBodyPlace)
{
	struct Case
	{
		TINT m_eFrom;
		TINT m_eTo;
		TUINT32 m_uiFlagsBefore;
		TUINT32 m_uiFlagsCleared;
		TUINT32 m_uiFlagsSet;
		TBOOL m_bBodyOut;
		const char* m_szAnim;
	};
	const TUINT32 SLAMSPEED = APlomEntity::BFLAG_SLAMSPEED, ANCHORED = APlomEntity::BFLAG_ANCHORED;
	const TUINT32 LAUNCHED = APlomEntity::BFLAG_LAUNCHED, RECOIL = APlomEntity::BFLAG_RECOIL;
	const TUINT32 LIQUID = APlomEntity::BFLAG_INWATER | APlomEntity::BFLAG_ININK | APlomEntity::BFLAG_FLOATJUMP;
	// The rows share one hero, and only its state and flags are rewritten between them, so the
	// body's place in the world carries over. The boss and cannon rows take it out and the row
	// that leaves the cannon has to bring it back; the same goes for the level exit, the death and
	// the row that leaves the death.
	const Case aCases[] = {
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_ROLL, SLAMSPEED | APlomEntity::BFLAG_WALLJUMPED,
	     SLAMSPEED | APlomEntity::BFLAG_WALLJUMPED, 0, false, nullptr},
	    {APlomEntity::STATE_ROLL, APlomEntity::STATE_BALLISTIC,
	     APlomEntity::BFLAG_RIDING | SLAMSPEED | ANCHORED | APlomEntity::BFLAG_DESCENDING,
	     APlomEntity::BFLAG_RIDING | SLAMSPEED | ANCHORED | APlomEntity::BFLAG_DESCENDING, 0, false, nullptr},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_BOSS, SLAMSPEED | ANCHORED, SLAMSPEED | ANCHORED, 0, true,
	     nullptr},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_CANNON, ANCHORED, ANCHORED, LAUNCHED, true, "AnimState 17"},
	    {APlomEntity::STATE_CANNON, APlomEntity::STATE_BALLISTIC, LAUNCHED | ANCHORED, LAUNCHED | ANCHORED, 0, false,
	     nullptr},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_GRASSBOMB, 0, 0, LAUNCHED, false, nullptr},
	    {APlomEntity::STATE_GRASSBOMB, APlomEntity::STATE_ROLL, LAUNCHED, LAUNCHED, 0, false, nullptr},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_RESPAWN, 0, 0, 0, false, "AnimState 21"},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_LEVEL_EXIT, 0, 0, 0, true, "AnimState 16"},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_DEAD, RECOIL | SLAMSPEED, RECOIL | SLAMSPEED, 0, true,
	     "AnimState 11"},
	    {APlomEntity::STATE_DEAD, APlomEntity::STATE_BALLISTIC, 0, 0, 0, false, nullptr},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_FAIL, RECOIL, RECOIL, 0, false, "AnimState 29"},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_VICTORY, RECOIL, RECOIL, 0, false, "AnimState 28"},
	    {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_LOSTLASTLIFE, RECOIL, RECOIL, 0, false, "AnimState 30"},
	    {APlomEntity::STATE_FLOAT, APlomEntity::STATE_ROLL, LIQUID, LIQUID, 0, false, nullptr},
	    {APlomEntity::STATE_HOTPLATE, APlomEntity::STATE_ROLL, ANCHORED, ANCHORED, 0, false, nullptr},
	};
	for (const Case& rCase : aCases)
	{
		Access::State(*m_pHero) = rCase.m_eFrom;
		// The suspended bit alone survives from the row before, because the check further down
		// must see what the state changes themselves made of it.
		Access::Flags(*m_pHero) = (Flags() & APlomEntity::BFLAG_PHYSICSSUSPENDED) | rCase.m_uiFlagsBefore;
		m_oFake.m_vecCalls.clear();
		m_pHero->SetState(rCase.m_eTo);
		const std::string strCase = std::to_string(rCase.m_eFrom) + " -> " + std::to_string(rCase.m_eTo);
		EXPECT_EQ(m_pHero->GetPlomState(), rCase.m_eTo) << strCase;
		EXPECT_EQ(Flags() & rCase.m_uiFlagsCleared, 0u) << strCase;
		EXPECT_EQ(Flags() & rCase.m_uiFlagsSet, rCase.m_uiFlagsSet) << strCase;
		EXPECT_EQ(BodyOut(), rCase.m_bBodyOut) << strCase;
		// Out of the world or not, the hero's step still runs.
		EXPECT_EQ(Flags() & APlomEntity::BFLAG_PHYSICSSUSPENDED, 0u) << strCase;
		if (rCase.m_szAnim != nullptr) {
			EXPECT_TRUE(Called(rCase.m_szAnim)) << strCase;
		}
	}
}

// A repeated entry would show at once, because entering the hot plate records a camera shake and
// an effect. The extra flag is raised between the two calls to prove that the second one does not
// touch the flags either.
TEST_F(APlomEntityStatesTest, SettingTheCurrentStateAgainChangesNothing)
{
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_SLAMSPEED;
	m_oFake.m_vecCalls.clear();
	const TUINT32 uiFlags = Flags();

	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	EXPECT_EQ(Flags(), uiFlags);
	EXPECT_TRUE(m_oFake.m_vecCalls.empty());
}

// Entering the air or a liquid forgets the body's contact points and the query's surfaces but
// keeps the query's contacts, which the rest of the step (the paint threads) still reads.
TEST_F(APlomEntityStatesTest, EnteringTheAirOrALiquidClearsTheBodyContactsAndKeepsTheQueryContacts)
{
	Varen::TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0.0f, 0.0f, 0.0f, 0);
	APlomEntity::CollisionCache& rM = Access::Motion(*m_pHero);
	for (const TINT eState : {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_FLOAT}) {
		// Written directly, so that both rounds make a real change of state; SetState does nothing
		// for the state the hero is already in.
		Access::State(*m_pHero) = APlomEntity::STATE_ROLL;
		Access::Flags(*m_pHero) |= APlomEntity::BFLAG_INWATER;
		rM.m_uiNumContacts = 2;
		rM.m_uiContactFlags = APlomEntity::CONTACT_GROUND | APlomEntity::CONTACT_PHYSICSGROUND | APlomEntity::CONTACT_PHYSICSWALL;
		rM.m_pGroundBody = rM.m_pWallBody = rM.m_pLastContactBody = pFloor;
		// All four surfaces get the same value that is not zero, so the combined check below reads
		// zero only when each of them was cleared.
		rM.m_uiGroundSurface = rM.m_uiWallSurface = rM.m_uiQueryGroundSurface = rM.m_uiQueryWallSurface = 0x10;

		m_pHero->SetState(eState);
		EXPECT_EQ(rM.m_uiNumContacts, 2) << eState;
		// Of the three bits set above, the two that come from the body's own contacts are gone and
		// the one from the query is left, together with its count of 2.
		EXPECT_EQ(rM.m_uiContactFlags, APlomEntity::CONTACT_GROUND) << eState;
		EXPECT_EQ(rM.m_pGroundBody, nullptr) << eState;
		EXPECT_EQ(rM.m_pWallBody, nullptr) << eState;
		EXPECT_EQ(rM.m_pLastContactBody, nullptr) << eState;
		EXPECT_EQ(rM.m_uiGroundSurface | rM.m_uiWallSurface | rM.m_uiQueryGroundSurface | rM.m_uiQueryWallSurface, 0u)
		    << eState;
	}
}

// The ink takes the last point during the entry into floating, so the death happens while SetState
// is still at work. The test guards the outcome of that nesting: the outer change must not write
// the floating state over the dead one.
TEST_F(APlomEntityStatesTest, FloatingInInkWithTheLastPointEndsDeadAndStaysDead)
{
	m_pHero->SetPaintPoints(1);
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_ININK;
	m_pHero->SetState(APlomEntity::STATE_FLOAT);

	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD);
	EXPECT_EQ(m_pHero->GetPoints(), 0u);
	EXPECT_TRUE(BodyOut());
	EXPECT_EQ(m_oFake.m_iLives, 2);

	// With the last life the end state stands as well.
	m_oFake.m_iLives = 1;
	// Brings the hero back from the dead, then gives it a clean colour and one point, so the
	// second fall into ink starts as the first did but with one life left.
	m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
	SetColour(m_pHero, COLOUR_GREEN);
	m_pHero->SetPaintPoints(1);
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_ININK;
	m_pHero->SetState(APlomEntity::STATE_FLOAT);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LOSTLASTLIFE);
}

// The entry moves the points by one toward the target straight away. From 20 they go to 21 with
// 0.1 in the timer, from 70 to 69 with the 2.0 set as the drain start, and at 50 neither changes.
// The water also washes the green off in all three cases.
TEST_F(APlomEntityStatesTest, FloatingInWaterDrainsOrRefillsTowardTheFloatPoints)
{
	struct Case
	{
		TUINT32 m_uiPoints;
		TUINT32 m_uiPointsAfter;
		TFLOAT m_fDrainTime;
	};
	const Case aCases[] = {{20, 21, 0.1f}, {70, 69, 2.0f}, {FLOAT_POINTS, FLOAT_POINTS, 0.0f}};
	for (const Case& rCase : aCases)
	{
		m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
		SetColour(m_pHero, COLOUR_GREEN);
		m_pHero->SetPaintPoints(rCase.m_uiPoints);
		// A timer left from the case before could hold back the first point, so it is cleared
		// before the entry.
		Access::DrainTime(*m_pHero) = 0.0f;
		Access::Flags(*m_pHero) |= APlomEntity::BFLAG_INWATER;
		m_pHero->SetState(APlomEntity::STATE_FLOAT);
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_FLOAT);
		EXPECT_EQ(m_pHero->GetPoints(), rCase.m_uiPointsAfter) << rCase.m_uiPoints;
		EXPECT_FLOAT_EQ(Access::DrainTime(*m_pHero), rCase.m_fDrainTime) << rCase.m_uiPoints;
		EXPECT_EQ(m_pHero->GetColour(), APlomEntity::COLOUR_WHITE);
	}
}

// Size and points are set apart on purpose, size 2 with 55 points, which the lock allows inside
// the cannon. Leaving it drops the lock and works the size out again from the points: 55 / 10
// gives 5.
TEST_F(APlomEntityStatesTest, LeavingASizeLockedCannonTakesTheSizeOfThePoints)
{
	m_pHero->SetState(APlomEntity::STATE_CANNON);
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_SIZELOCKED;
	m_pHero->SetPaintPoints(55);
	Access::Size(*m_pHero) = 2;

	m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(m_pHero->GetPlomSize(), 5);
	EXPECT_EQ(Flags() & (APlomEntity::BFLAG_SIZELOCKED | APlomEntity::BFLAG_LAUNCHED), 0u);
}

// The plate is entered twice and left by two different ways, which makes two shakes with the
// numbers 7 and 8. Each must be stopped under its own number, and the stored number must be
// negative while no shake runs. The press target is back at zero at the end.
TEST_F(APlomEntityStatesTest, TheHotPlateShakeRunsExactlyWhileOnTheHotPlate)
{
	const TINT aeStates[] = {APlomEntity::STATE_HOTPLATE, APlomEntity::STATE_ROLL, APlomEntity::STATE_HOTPLATE,
	                         APlomEntity::STATE_BALLISTIC};
	for (TINT eState : aeStates)
	{
		m_pHero->SetState(eState);
		EXPECT_EQ(Access::CamShakeHotPlateID(*m_pHero) >= 0, eState == APlomEntity::STATE_HOTPLATE) << eState;
	}
	EXPECT_EQ(m_oFake.CallsStartingWith("StartShake 2").size(), 2u);
	EXPECT_TRUE(Called("StopShake 7"));
	EXPECT_TRUE(Called("StopShake 8"));
	EXPECT_EQ(m_oFake.CallsStartingWith("Effect Plom_HotPlate").size(), 2u);
	EXPECT_EQ(Access::ProgressTarget(*m_pHero), 0);
}

// The second is a floor and not an addition: -1 and 0.5 both rise to 1, while 4 stays 4. Boss and
// landmark run through the same values.
TEST_F(APlomEntityStatesTest, LandmarksAndBossesGiveAtLeastOneSecondOfInvulnerability)
{
	const TFLOAT afBefore[] = {-1.0f, 0.5f, 4.0f};
	for (TFLOAT fBefore : afBefore)
	{
		for (TBOOL bBoss : {false, true})
		{
			m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
			Access::InvulnerableTime(*m_pHero) = fBefore;
			int iDummy = 0;
			if (bBoss)
				m_pHero->EnterBoss(&iDummy);
			else
				m_pHero->EnterLandmark(&iDummy, 2);
			EXPECT_EQ(m_pHero->GetPlomState(), bBoss ? APlomEntity::STATE_BOSS : APlomEntity::STATE_LMARK);
			EXPECT_FLOAT_EQ(m_pHero->GetInvulnerableTime(), std::max(fBefore, 1.0f)) << fBefore;
			// The landmark's exit clears the trigger before the state is left.
			Access::LandmarkTrigger(*m_pHero) = -1;
		}
	}
}

// The return value is the part that was not paid: with 10 points a cost of 15 takes all and
// returns 5. A clean hero that reaches zero loses its colour, an inked one dies. Harm that is
// shrugged off, by an invincible or launched hero, returns 0 as if paid, yet an invincible hero
// still pays ordinary costs. A dead hero pays nothing and gets the full 3 back.
TEST_F(APlomEntityStatesTest, SpendingPaysWhatItCanAndReturnsTheRest)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiPoints;
		TUINT m_uiColour;
		TUINT32 m_uiFlags;
		TBOOL m_bInvincible;
		TINT m_eState;
		TUINT32 m_uiSpend;
		TBOOL m_bHarm;
		TUINT32 m_uiReturned;
		TUINT32 m_uiPointsAfter;
		TINT m_iColourAfter;
		TINT m_eStateAfter;
	};
	const TINT BALLISTIC = APlomEntity::STATE_BALLISTIC, DEAD = APlomEntity::STATE_DEAD;
	const Case aCases[] = {
	    {"part", 30, COLOUR_GREEN, 0, false, BALLISTIC, 4, true, 0, 26, COLOUR_GREEN, BALLISTIC},
	    {"exact", 10, COLOUR_GREEN, 0, false, BALLISTIC, 10, false, 0, 0, 0, BALLISTIC},
	    {"exact inked", 10, COLOUR_INK, 0, false, BALLISTIC, 10, true, 0, 0, COLOUR_INK, DEAD},
	    {"short", 10, COLOUR_GREEN, 0, false, BALLISTIC, 15, false, 5, 0, 0, BALLISTIC},
	    {"invincible harm", 10, COLOUR_GREEN, 0, true, BALLISTIC, 1, true, 0, 10, COLOUR_GREEN, BALLISTIC},
	    {"invincible cost", 10, COLOUR_GREEN, 0, true, BALLISTIC, 1, false, 0, 9, COLOUR_GREEN, BALLISTIC},
	    {"launched harm", 10, COLOUR_GREEN, APlomEntity::BFLAG_LAUNCHED, false, BALLISTIC, 3, true, 0, 10, COLOUR_GREEN,
	     BALLISTIC},
	    {"dead", 10, COLOUR_GREEN, 0, false, DEAD, 3, false, 3, 10, COLOUR_GREEN, DEAD},
	};
	for (const Case& rCase : aCases)
	{
		Access::State(*m_pHero) = rCase.m_eState;
		Access::Flags(*m_pHero) = rCase.m_uiFlags;
		APlomEntity::ms_bInvincible = rCase.m_bInvincible;
		m_pHero->SetPaintPoints(rCase.m_uiPoints);
		SetColour(m_pHero, rCase.m_uiColour);

		EXPECT_EQ(m_pHero->SpendPaint(rCase.m_uiSpend, rCase.m_bHarm), rCase.m_uiReturned) << rCase.m_szName;
		EXPECT_EQ(m_pHero->GetPoints(), rCase.m_uiPointsAfter) << rCase.m_szName;
		EXPECT_EQ(m_pHero->GetColour(), rCase.m_iColourAfter) << rCase.m_szName;
		EXPECT_EQ(m_pHero->GetPlomState(), rCase.m_eStateAfter) << rCase.m_szName;
	}
	// The switch is static and would reach into later tests. The loop uses EXPECT and not ASSERT,
	// so a failing case cannot leave the test before this line.
	APlomEntity::ms_bInvincible = TFALSE;
}

// The size is a tenth of the points, rounded down and capped at 9, so both 99 and 100 give 9. Size
// 10 is kept for the rainbow, which here reaches it with just 20 points.
TEST_F(APlomEntityStatesTest, TheSizeFollowsThePointsAndTheRainbowMakesItTen)
{
	struct Case
	{
		TUINT32 m_uiPoints;
		TUINT32 m_uiFlags;
		TINT m_iSize;
	};
	const Case aCases[] = {
	    {0, 0, 0}, {9, 0, 0}, {55, 0, 5}, {99, 0, 9}, {100, 0, 9}, {20, APlomEntity::BFLAG_RAINBOW, 10}};
	for (const Case& rCase : aCases)
	{
		// Set before the points, because SetPaintPoints works out the size and must already see
		// the rainbow flag.
		Access::Flags(*m_pHero) = rCase.m_uiFlags;
		m_pHero->SetPaintPoints(rCase.m_uiPoints);
		EXPECT_EQ(m_pHero->GetPlomSize(), rCase.m_iSize) << rCase.m_uiPoints;
	}
}

TEST_F(APlomEntityStatesTest, InkMakesTheBodyHeavierAndWaterWashesItBack)
{
	// Size 0 has mass 1 and the inked penalty is 0.5.
	m_pHero->SetPaintPoints(5);
	Access::Size(*m_pHero) = 0;
	m_pHero->AbsorbPaint(APlomEntity::COLOUR_INK);
	EXPECT_EQ(m_pHero->GetColour(), APlomEntity::COLOUR_INK);
	// The mass doubles from 1 to 2. The 0.5 is thus a penalty that makes the body heavier; used as
	// a plain factor it would have halved the mass.
	EXPECT_FLOAT_EQ(m_pHero->GetBody()->m_fMass, 2.0f);

	m_pHero->WashColour();
	EXPECT_EQ(m_pHero->GetColour(), APlomEntity::COLOUR_WHITE);
	EXPECT_FLOAT_EQ(m_pHero->GetBody()->m_fMass, 1.0f);
}

// The 30 points are put aside while the rainbow shows the maximum, and come back when it ends,
// with size 3 to match. Both ways of meeting ink are tried: absorbing it, which the rainbow
// ignores, and having the hero's own colour turn black.
TEST_F(APlomEntityStatesTest, InkEndsTheRainbowAndGivesBackThePoints)
{
	m_pHero->SetPaintPoints(30);
	m_pHero->StartRainbow();
	ASSERT_TRUE(Flags() & APlomEntity::BFLAG_RAINBOW);
	EXPECT_EQ(m_pHero->GetPoints(), APlomEntity::POINTS_MAX);
	EXPECT_EQ(m_pHero->GetPlomSize(), APlomEntity::PLOM_SIZE_RAINBOW);
	// Ink attacks cannot reach a rainbow hero; only its own colour turning to ink ends it.
	m_pHero->AbsorbPaint(APlomEntity::COLOUR_INK);
	EXPECT_NE(m_pHero->GetColour(), APlomEntity::COLOUR_INK);

	SetColour(m_pHero, COLOUR_INK);
	// The colour change alone ends nothing; it is this update that notices the black colour. The
	// step is far shorter than the colour period of 0.5 s set in the properties.
	m_pHero->UpdateRainbow(0.01f);
	EXPECT_EQ(Flags() & APlomEntity::BFLAG_RAINBOW, 0u);
	EXPECT_EQ(m_pHero->GetPoints(), 30u);
	EXPECT_EQ(m_pHero->GetPlomSize(), 3);
}

// Another hero, a wind cannon, a civilian, a visible entity, an entity of another class and no
// caller send each message; only the right kind of caller has an effect.
class APlomEntityMessagesTest : public APlomEntityStatesTest
{
protected:
	// The values index the array in Caller, so both must keep the same order. CALLER_COUNT is the
	// loop bound and has no entry there.
	enum CALLER
	{
		CALLER_Hero,
		CALLER_Cannon,
		CALLER_Civ,
		CALLER_Visible,
		CALLER_Wrong,
		CALLER_None,
		CALLER_COUNT,
	};

	void SetUp() override
	{
		APlomEntityStatesTest::SetUp();
		m_pOther = m_oLevel.CreateHero();
		ASSERT_NE(m_pOther, nullptr);
		m_pOther->SetState(APlomEntity::STATE_BALLISTIC);
		// Assigned after the base set-up; from here on the neighbours recognise exactly these two
		// objects as the cannon and the civilian.
		m_oFake.m_pCannon = &m_oCannon;
		m_oFake.m_pCiv = &m_oCiv;
	}

	ABaseEntity* Caller(TINT a_eCaller)
	{
		ABaseEntity* apCallers[] = {m_pOther, &m_oCannon, &m_oCiv, &m_oVisible, &m_oWrong, nullptr};
		return apCallers[a_eCaller];
	}

	// Puts both heroes back: green, 40 points, no recoil, no launcher.
	void Reset()
	{
		for (APlomEntity* pHero : {m_pHero, m_pOther})
		{
			pHero->SetState(APlomEntity::STATE_BALLISTIC);
			// Clears what earlier messages raised, such as recoil, and keeps only the bit that
			// belongs to the suspension of the body.
			Access::Flags(*pHero) &= APlomEntity::BFLAG_PHYSICSSUSPENDED;
			SetColour(pHero, COLOUR_GREEN);
			pHero->SetPaintPoints(40);
			// Any time above zero will do: a greeting that is heard sets it to zero, and the tests
			// look for that change.
			Access::IdleLookReload(*pHero) = 5.0f;
		}
		// A cannon that took hold in the case before would still be remembered, so it is told to
		// let go. This can record a "CannonMoving" of its own, which is why the calls are emptied
		// last.
		AEntityIOPacket oLeave(APlomEntity::MESSAGE_LauncherLeave);
		m_pHero->OnMessage(&m_oCannon, &oLeave);
		m_oFake.m_vecCalls.clear();
	}

	void Send(TINT a_iMessage, TINT a_eCaller, void* a_pParam)
	{
		// The packet carries its parameter as an integer as wide as a pointer, so the record
		// behind it must stay alive until OnMessage returns. The callers keep their records as
		// locals for that reason.
		AEntityIOPacket oPacket(a_iMessage, reinterpret_cast<TINTPTR>(a_pParam));
		m_pHero->OnMessage(Caller(a_eCaller), &oPacket);
	}

	APlomEntity* m_pOther = nullptr;
	AInvisibleEntity m_oCannon;
	AInvisibleEntity m_oCiv;
	AIdleEntity m_oVisible;
	AInvisibleEntity m_oWrong;
};

// Each message is sent by each of the six kinds of caller, and the table lists which of them it
// may take effect from. The ink attacks, the failed slam, the wind push and the instant death
// follow in loops of their own because they work from any caller.
TEST_F(APlomEntityMessagesTest, OnlyTheRightCallerIsHeard)
{
	m_oFake.m_iGameType = 0;
	m_oFake.m_iNumPlayers = 2;
	AAttackMessage oAttack;
	oAttack.Init(AAttackMessage::ATTACK_PlayerSlamDirect, TVector4(0, 0, 0, 1), 1, 4, TVector4(1, 0, 0, 0), TFALSE);
	AAttackMessage oRecoil;
	oRecoil.Init(AAttackMessage::ATTACK_SlamFailedRecoil, TVector4(0, 0, 0, 1), 1, 4, TVector4(0, -1, 0, 0), TFALSE);
	APlomEntity::WindPush oPush{TVector4(0, -5, 0, 0), TVector4(1, 2, 3, 1), 3, TTRUE};

	struct Case
	{
		const char* m_szName;
		TINT m_iMessage;
		void* m_pParam;
		TUINT m_uiOtherColour;
		// The callers the message takes effect from.
		std::initializer_list<TINT> m_aeHeard;
	};
	const Case aCases[] = {
	    {"1 cannon holds", APlomEntity::MESSAGE_LauncherHold, nullptr, COLOUR_GREEN, {CALLER_Cannon}},
	    {"4 ink hero touches", APlomEntity::MESSAGE_Touched, nullptr, COLOUR_INK, {CALLER_Hero}},
	    {"5 civilian greets", APlomEntity::MESSAGE_Greet, nullptr, COLOUR_GREEN, {CALLER_Civ}},
	    {"7 hero hits", APlomEntity::MESSAGE_HeroAttack, &oAttack, COLOUR_GREEN, {CALLER_Hero}},
	    {"7 without record", APlomEntity::MESSAGE_HeroAttack, nullptr, COLOUR_GREEN, {}},
	};
	// Both heroes are put back before every single message, since one that is heard changes
	// points, colour or flags and would spoil the next check.
	for (const Case& rCase : aCases)
	{
		for (TINT eCaller = 0; eCaller < CALLER_COUNT; ++eCaller)
		{
			Reset();
			// Has to come after Reset, which turns both heroes green. Only the touch needs an
			// inked sender.
			SetColour(m_pOther, rCase.m_uiOtherColour);
			// Messages from the wrong kind of caller may raise assertions, which are caught here
			// so that the effect on the hero is what decides the test.
			VarenTest::AssertCapture oCapture;
			Send(rCase.m_iMessage, eCaller, rCase.m_pParam);
			const bool bHeard =
			    std::find(rCase.m_aeHeard.begin(), rCase.m_aeHeard.end(), eCaller) != rCase.m_aeHeard.end();
			const std::string strCase = std::string(rCase.m_szName) + " from " + std::to_string(eCaller);
			switch (rCase.m_iMessage)
			{
			case APlomEntity::MESSAGE_LauncherHold:
			{
				// Holding alone shows nothing, so the cannon then tells the hero to leave.
				// "CannonMoving" is recorded only if the hero had taken the cannon as its launcher
				// before.
				AEntityIOPacket oLeave(APlomEntity::MESSAGE_LauncherLeave);
				m_pHero->OnMessage(&m_oCannon, &oLeave);
				EXPECT_EQ(Called("CannonMoving"), bHeard) << strCase;
				break;
			}
			case APlomEntity::MESSAGE_Touched:
				// The ink passes from the other hero and costs one point: 40 becomes 39. A touch
				// that is not heard leaves the hero green with 40.
				EXPECT_EQ(m_pHero->GetColour() == APlomEntity::COLOUR_INK, bHeard) << strCase;
				EXPECT_EQ(m_pHero->GetPoints(), bHeard ? 39u : 40u) << strCase;
				break;
			case APlomEntity::MESSAGE_Greet:
				EXPECT_EQ(Access::IdleLookReload(*m_pHero) == 0.0f, bHeard) << strCase;
				break;
			default:
				// Same colours, neither hero spraying: the hit lands, costs 10 and washes.
				EXPECT_EQ((Flags() & APlomEntity::BFLAG_RECOIL) != 0, bHeard) << strCase;
				EXPECT_EQ(m_pHero->GetPoints(), bHeard ? 30u : 40u) << strCase;
				EXPECT_EQ(m_pHero->GetColour(), bHeard ? TINT(APlomEntity::COLOUR_WHITE) : TINT(COLOUR_GREEN)) << strCase;
				break;
			}
		}
	}

	// The ink attacks ink whoever sends them; only a visible entity passes the caller check.
	for (TINT iMessage : {APlomEntity::MESSAGE_EnemyAttack, APlomEntity::MESSAGE_Attack, APlomEntity::MESSAGE_Rammed})
	{
		// Even without a caller the attack inks the hero, takes one point and throws it back. The
		// caller check shows only as an assertion that names AVisibleEntity; it is raised for the
		// five other kinds of caller, the second hero among them, but does not stop the attack.
		for (TINT eCaller = 0; eCaller < CALLER_COUNT; ++eCaller)
		{
			Reset();
			VarenTest::AssertCapture oCapture;
			Send(iMessage, eCaller, &oAttack);
			const std::string strCase = std::to_string(iMessage) + " from " + std::to_string(eCaller);
			EXPECT_EQ(m_pHero->GetColour(), APlomEntity::COLOUR_INK) << strCase;
			EXPECT_EQ(m_pHero->GetPoints(), 39u) << strCase;
			EXPECT_TRUE(Flags() & APlomEntity::BFLAG_RECOIL) << strCase;
			EXPECT_EQ(oCapture.Saw("AVisibleEntity"), eCaller != CALLER_Visible) << strCase;
		}
	}

	// Failed slam, instant death and the wind push answer any caller; a missing record is ignored.
	for (TINT eCaller = 0; eCaller < CALLER_COUNT; ++eCaller)
	{
		Reset();
		// Reset leaves the hero in the air, where the change to the ballistic state could not be
		// seen, so it is set rolling first.
		Access::State(*m_pHero) = APlomEntity::STATE_ROLL;
		Send(APlomEntity::MESSAGE_SlamFailed, eCaller, &oRecoil);
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC) << eCaller;
		EXPECT_TRUE(Flags() & APlomEntity::BFLAG_SLAMRECOIL) << eCaller;

		Reset();
		Send(APlomEntity::MESSAGE_WindPush, eCaller, &oPush);
		EXPECT_EQ(Flags() & (APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_NOAIRCONTROL),
		          APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_NOAIRCONTROL)
		    << eCaller;
		EXPECT_TRUE(Called("StartShake 3")) << eCaller;

		Reset();
		Send(APlomEntity::MESSAGE_InstantDeath, eCaller, nullptr);
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD) << eCaller;
		// Dying this way takes the hero from the 40 points of the reset down to 10.
		EXPECT_EQ(m_pHero->GetPoints(), 10u) << eCaller;
	}

	Reset();
	Access::State(*m_pHero) = APlomEntity::STATE_ROLL;
	// Neither message has a record to read here. The state and flags checked below must be just as
	// they were set, which shows that the null was noticed before any part of the reaction began.
	Send(APlomEntity::MESSAGE_SlamFailed, CALLER_Hero, nullptr);
	Send(APlomEntity::MESSAGE_WindPush, CALLER_Hero, nullptr);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
	EXPECT_EQ(Flags() & ~APlomEntity::BFLAG_PHYSICSSUSPENDED, 0u);
}

TEST_F(APlomEntityMessagesTest, AnInvincibleHeroShrugsOffInkAttacks)
{
	AAttackMessage oAttack;
	oAttack.Init(3, TVector4(0, 0, 0, 1), 1, 4, TVector4(1, 0, 0, 0), TFALSE);
	// Shared by all heroes and not undone by Reset, so it holds for all three messages and is
	// switched off again at the end.
	APlomEntity::ms_bInvincible = TTRUE;
	for (TINT iMessage : {APlomEntity::MESSAGE_EnemyAttack, APlomEntity::MESSAGE_Attack, APlomEntity::MESSAGE_Rammed})
	{
		Reset();
		Send(iMessage, CALLER_Visible, &oAttack);
		EXPECT_EQ(m_pHero->GetColour(), TINT(COLOUR_GREEN)) << iMessage;
		EXPECT_EQ(m_pHero->GetPoints(), 40u) << iMessage;
		EXPECT_EQ(Flags() & APlomEntity::BFLAG_RECOIL, 0u) << iMessage;
	}
	APlomEntity::ms_bInvincible = TFALSE;
}

// One hit moves points in both directions: the target drops from 40 to 30 and dies although it has
// points left, while the attacker climbs from 10 to 40.
TEST_F(APlomEntityMessagesTest, InTagAHeroScoredOnEndsDeadWithThirtyPoints)
{
	m_oFake.m_iGameType = 1;
	m_oFake.m_iNumPlayers = 2;
	AAttackMessage oAttack;
	oAttack.Init(3, TVector4(0, 0, 0, 1), 1, 4, TVector4(1, 0, 0, 0), TFALSE);
	Reset();
	// Comes after Reset, which gives both heroes 40 points; at 40 the attacker's gain could not be
	// told from its starting value.
	m_pOther->SetPaintPoints(10);
	Send(APlomEntity::MESSAGE_HeroAttack, CALLER_Hero, &oAttack);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD);
	EXPECT_EQ(m_pHero->GetPoints(), 30u);
	EXPECT_EQ(m_pOther->GetPoints(), 40u);
	// No life is lost in a multiplayer game.
	EXPECT_EQ(m_oFake.m_iLives, 3);
}

// The rule is not symmetric. In game type 1 white affects red but red does not affect white, and
// neither does red affect ink. In types 0 and 3 ink reaches red but not another inked hero. In
// type 4 even white on white counts.
TEST_F(APlomEntityMessagesTest, WhoCanAffectWhomDependsOnTheGameTypeAndColours)
{
	struct Case
	{
		TINT m_iGameType;
		TUINT m_uiToucher;
		TUINT m_uiTarget;
		TBOOL m_bAffects;
	};
	const TUINT WHITE = APlomColourComponent::COLOUR_WHITE, RED = APlomColourComponent::COLOUR_RED;
	const Case aCases[] = {
	    {4, WHITE, WHITE, true},         {1, COLOUR_INK, WHITE, true},   {1, WHITE, RED, true},
	    {1, RED, WHITE, false},          {1, RED, COLOUR_INK, false},    {3, WHITE, RED, false},
	    {3, COLOUR_INK, RED, true},      {3, COLOUR_INK, COLOUR_INK, false}, {3, RED, WHITE, false},
	    {3, RED, COLOUR_GREEN, true},    {0, COLOUR_INK, RED, true},     {0, COLOUR_INK, COLOUR_INK, false},
	    {2, RED, COLOUR_GREEN, true},    {2, RED, WHITE, false},         {0, WHITE, RED, false},
	    {0, RED, COLOUR_INK, true},
	};
	// Different multiplayer colours, so that team play turns on the paint.
	m_pHero->GetColourComponent()->SetPlayerColours(1, 1);
	m_pOther->GetColourComponent()->SetPlayerColours(2, 2);
	for (const Case& rCase : aCases)
	{
		m_oFake.m_iGameType = rCase.m_iGameType;
		SetColour(m_pOther, rCase.m_uiToucher);
		SetColour(m_pHero, rCase.m_uiTarget);
		EXPECT_EQ(m_pOther->CanAffect(m_pHero), rCase.m_bAffects)
		    << rCase.m_iGameType << ": " << rCase.m_uiToucher << " on " << rCase.m_uiTarget;
	}
	// The same red on green counted in game type 3 while the player colours differed. With equal
	// player colours it must fail, so there the team decides before the paint does.
	m_pHero->GetColourComponent()->SetPlayerColours(2, 2);
	m_oFake.m_iGameType = 3;
	SetColour(m_pOther, RED);
	SetColour(m_pHero, COLOUR_GREEN);
	EXPECT_FALSE(m_pOther->CanAffect(m_pHero));
}

// In jump state 9 with a lock on a player, the hero of size 3 is hit by a bigger hero even from
// below (size 4 at y 5), and by one of its own size only from above (y -1 but not 1). A smaller
// one fails even from high above. Locked on something that is no player, or in states 0 and 10,
// this comparison is not made, but spraying refuses the hit.
TEST_F(APlomEntityMessagesTest, AHeroFlyingAtAPlayerIsHitOnlyByABiggerOrHigherOne)
{
	APlomZJumpComponent& rZ = *m_pHero->GetZJumpComponent();
	auto* pNoPlayer = m_oLevel.Entities().Create();
	ASSERT_NE(pNoPlayer, nullptr);
	// The lock counts as one on a player by this flag, so the cases that use the other hero as a
	// target would prove nothing without it.
	ASSERT_TRUE(m_pOther->IsFlagged(ABaseEntity::FLAG_Player));
	struct Case
	{
		TINT m_iZJumpState;
		TBOOL m_bTargetPlayer;
		TBOOL m_bSpraying;
		TINT m_iOtherSize;
		TFLOAT m_fOtherY;
		TBOOL m_bHit;
	};
	// The hero is size 3 at y 0; y grows downwards.
	const Case aCases[] = {
	    {0, false, false, 1, 0.0f, true},  {0, false, true, 5, 0.0f, false}, {9, false, false, 1, 0.0f, true},
	    {9, true, false, 2, -5.0f, false}, {9, true, false, 3, 1.0f, false}, {9, true, false, 3, -1.0f, true},
	    {9, true, false, 4, 5.0f, true},   {10, true, false, 1, 0.0f, true},
	};
	for (const Case& rCase : aCases)
	{
		// The hero's own component locked on the other hero or on an entity that is no player.
		rZ.Reset();
		ZJumpTest::ZA::LockOn(rZ, rCase.m_bTargetPlayer ? static_cast<ABaseEntity&>(*m_pOther) : *pNoPlayer, 4);
		ZJumpTest::ZA::State(rZ) = rCase.m_iZJumpState;
		Access::Flags(*m_pHero) = rCase.m_bSpraying ? TUINT32(APlomEntity::BFLAG_SPRAYING) : 0u;
		// Sizes are written directly, so they are free of the points and the comparison can be set
		// up exactly.
		Access::Size(*m_pHero) = 3;
		Access::Size(*m_pOther) = rCase.m_iOtherSize;
		m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
		m_pOther->SetBodyPosition(TVector4(10, rCase.m_fOtherY, 0, 1));
		EXPECT_EQ(m_pHero->IsHitBy(m_pOther), rCase.m_bHit)
		    << rCase.m_iZJumpState << " " << rCase.m_iOtherSize << " " << rCase.m_fOtherY;
	}
}

} // namespace

namespace {

// The paint world's default neighbours answer from the real hero.
TEST_F(APlomEntityMessagesTest, ThePaintWorldReadsAndChargesTheRealHero)
{
	// Installing null brings in the default answers, which read the hero itself. The neighbours
	// that were there before are kept and put back at the end.
	APaintNeighbours* pPrevious = APaintNeighbours::Install(nullptr);
	APaintNeighbours& rPaint = APaintNeighbours::Get();
	m_pHero->SetPaintPoints(40);
	// Two colour bits at once show that the colour is passed on whole and not reduced to ink or to
	// red.
	SetColour(m_pHero, COLOUR_INK | APlomColourComponent::COLOUR_RED);
	m_pHero->SetState(APlomEntity::STATE_STUCKWALL);

	EXPECT_TRUE(rPaint.IsHero(m_pHero));
	EXPECT_FALSE(rPaint.IsHero(&m_oWrong));
	EXPECT_FALSE(rPaint.IsHero(nullptr));
	EXPECT_EQ(rPaint.GetHeroColour(m_pHero), TINT(COLOUR_INK | APlomColourComponent::COLOUR_RED));
	EXPECT_EQ(rPaint.GetHeroState(m_pHero), APaintNeighbours::HEROSTATE_StuckWall);
	// Size 4 comes from the 40 points set above. The payment of 3 that follows leaves 37.
	EXPECT_EQ(rPaint.GetPlomSize(m_pHero), 4);
	EXPECT_EQ(rPaint.GetHeroFlags(m_pHero), m_pHero->GetPlomFlags());
	rPaint.SpendPaint(m_pHero, 3);
	EXPECT_EQ(rPaint.GetPaintPoints(m_pHero), 37);
	EXPECT_EQ(rPaint.GetBodyPosition(m_pHero).y, m_pHero->GetBodyPosition().y);
	// What is no hero pays nothing and reads as a white hero.
	rPaint.SpendPaint(&m_oWrong, 3);
	// This has to work without treating the entity as a hero, as do the payment before it and the
	// landmark call further down; each gets an entity of another class.
	EXPECT_EQ(rPaint.GetHeroColour(&m_oWrong), APaintNeighbours::COLOUR_WHITE);
	// A landmark docks the hero (the seam stands in for the landmark's trigger data).
	int iLandmark = 0;
	rPaint.EnterLandmarkState(m_pHero, reinterpret_cast<ALandmarkInstance*>(&iLandmark), 1);
	EXPECT_EQ(rPaint.GetHeroState(m_pHero), APaintNeighbours::HEROSTATE_LMark);
	rPaint.EnterLandmarkState(&m_oWrong, reinterpret_cast<ALandmarkInstance*>(&iLandmark), 1);
	Access::LandmarkTrigger(*m_pHero) = -1;
	APaintNeighbours::Install(pPrevious);
}

} // namespace

namespace {

// Three lives leave two and a plain death, or the fail state if failure is asked for. One life
// leaves none and ends the game with 10 s of invulnerability, but in game type 0 the same loss is
// only a death.
TEST_F(APlomEntityStatesTest, TheLastLifeLostEndsTheGameUnlessLivesAreEndless)
{
	struct Case
	{
		TINT m_iLives;
		TINT m_iGameType;
		TBOOL m_bFail;
		TINT m_eState;
	};
	const Case aCases[] = {
	    {3, -1, false, APlomEntity::STATE_DEAD},
	    {3, -1, true, APlomEntity::STATE_FAIL},
	    {1, -1, false, APlomEntity::STATE_LOSTLASTLIFE},
	    {1, 0, false, APlomEntity::STATE_DEAD},
	};
	for (const Case& rCase : aCases)
	{
		m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
		// A start below zero shows that the other ways to die leave this time alone.
		Access::InvulnerableTime(*m_pHero) = -1.0f;
		m_oFake.m_iLives = rCase.m_iLives;
		m_oFake.m_iGameType = rCase.m_iGameType;
		m_pHero->Die(rCase.m_bFail);
		EXPECT_EQ(m_pHero->GetPlomState(), rCase.m_eState) << rCase.m_iLives << " " << rCase.m_iGameType;
		EXPECT_FLOAT_EQ(m_pHero->GetInvulnerableTime(),
		                rCase.m_eState == APlomEntity::STATE_LOSTLASTLIFE ? 10.0f : -1.0f);
		// A second death changes nothing.
		const TINT iLives = m_oFake.m_iLives;
		m_pHero->Die(TFALSE);
		EXPECT_EQ(m_oFake.m_iLives, iLives);
	}
}

// Attaching returns the new number of grapplers, which climbs to the maximum and then stays: one
// more is reported by an assertion and not counted. At the other end a detach with none attached
// is reported as well, and the number stays at zero instead of going negative.
TEST_F(APlomEntityStatesTest, AFifthGrapplerAndADetachWithNoneAreRefused)
{
	for (TINT i = 1; i <= APlomEntity::MAX_GRAPPLERS; ++i)
		EXPECT_EQ(m_pHero->AttachLeechbot(), i);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pHero->AttachLeechbot(), APlomEntity::MAX_GRAPPLERS);
		EXPECT_TRUE(oCapture.Saw("ENEMYGRAPPLER_MAX_GRAPPLERS"));
	}
	EXPECT_EQ(m_pHero->GetLeechbotsAttached(), APlomEntity::MAX_GRAPPLERS);
	// Runs between the two captures, so an assertion from one of these valid detaches would not be
	// hidden.
	for (TINT i = 0; i < APlomEntity::MAX_GRAPPLERS; ++i) m_pHero->DetachLeechbot();
	VarenTest::AssertCapture oCapture;
	m_pHero->DetachLeechbot();
	EXPECT_TRUE(oCapture.Saw("0 < m_iLeechbotsAttached"));
	EXPECT_EQ(m_pHero->GetLeechbotsAttached(), 0);
}

// Serves long locale texts and keeps the landmark prompt's message.
class PromptNeighbours : public StatesStateNeighbours
{
public:
	const TWCHAR* GetLocaleString(TINT) override { return m_strLong.c_str(); }
	void ShowSwingPrompt(APlomEntity*, TBOOL a_bDrum, const TWCHAR* a_szMessage) override
	{
		m_bDrum = a_bDrum;
		// Copies the text, because the pointer may lead to a buffer that does not outlast the
		// call.
		m_strMessage = a_szMessage;
	}

	// Longer than the prompt has room for, so that the cut shows. Of the 300 characters 255
	// arrive, which with the terminator makes a buffer of 256.
	std::u16string m_strLong = std::u16string(300, u'x');
	std::u16string m_strMessage;
	TBOOL m_bDrum = TFALSE;
};

TEST_F(APlomEntityStatesTest, TheLandmarkPromptCutsLongTextsToItsBuffer)
{
	// Constructing it is enough for it to answer the hero in place of the fixture's own object; no
	// Install call is needed for the prompt to arrive here.
	PromptNeighbours oPrompt;
	const TINT iDevice = Varen::TInputDevice::GetActiveDeviceType();
	// The prompt is put together differently by device, with the drum shown for type 0 only, so
	// the cut is checked for both. The active type is global and is put back after the loop.
	for (TINT iType : {0, 1})
	{
		Varen::TInputDevice::SetActiveDeviceType(iType);
		m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
		int iLandmark = 0;
		m_pHero->EnterLandmark(&iLandmark, 0);
		EXPECT_EQ(oPrompt.m_bDrum, iType == 0);
		EXPECT_EQ(oPrompt.m_strMessage, std::u16string(255, u'x')) << iType;
		Access::LandmarkTrigger(*m_pHero) = -1;
	}
	Varen::TInputDevice::SetActiveDeviceType(iDevice);
}

} // namespace

namespace {

// Named effects with one empty system each.
class HeroEffects
{
public:
	HeroEffects()
	{
		for (const char* szName : {"Plom_HotPlate", "Plom_Rainbow"})
		{
			// The fields are filled before AddEffect sees the effect. The manager is given the
			// address, and the effect points at its system in the other array, so this object has
			// to stay where it is while the effects are registered.
			m_aEffects[m_iCount].m_uiVer = Varen::TParticleEffect::s_LatestVer;
			m_aEffects[m_iCount].m_szName = szName;
			m_aEffects[m_iCount].m_iNumSystems = 1;
			m_aEffects[m_iCount].m_pSystems = &m_aSystems[m_iCount];
			m_oSystem.GetEffectManager()->AddEffect(&m_aEffects[m_iCount]);
			++m_iCount;
		}
	}
	// Takes out exactly those that were added, while the particle system still exists; members are
	// destroyed only after this body has run.
	~HeroEffects()
	{
		for (TINT i = 0; i < m_iCount; ++i) m_oSystem.GetEffectManager()->RemoveEffect(&m_aEffects[i]);
	}

	Varen::TParticleSystem m_oSystem{8};
	Varen::TParticleEffect m_aEffects[2] = {};
	Varen::TParticleEffectSystem m_aSystems[2] = {};
	TINT m_iCount = 0;
};

TEST_F(APlomEntityStatesTest, EffectSlotsKeepTheirInstanceUntilItEnds)
{
	// Lives on the heap so that the test decides when it goes, which has to be after the hero and
	// the loaded templates that refer to it.
	auto* pEffects = new HeroEffects();
	APlomNeighbours::Install(nullptr);
	Varen::TParticleEffectManager& rManager = *pEffects->m_oSystem.GetEffectManager();

	// Until the level's templates are bound nothing starts.
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	EXPECT_EQ(m_pHero->GetEffectInstance(APlomEntity::EFFECT_HotPlate), nullptr);
	m_pHero->SetState(APlomEntity::STATE_ROLL);
	APlomEntity::LoadEffects();

	// The hero left the plate before the templates were bound, so this is a fresh entry. Staying
	// on it would have started nothing, since setting the current state again has no effect.
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	const Varen::TParticleEffectHandle hHotPlate = m_pHero->GetEffectInstance(APlomEntity::EFFECT_HotPlate);
	ASSERT_NE(hHotPlate, nullptr);
	// Leaving pauses the hot-plate effect; coming back resumes the same instance.
	m_pHero->SetState(APlomEntity::STATE_ROLL);
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	EXPECT_EQ(m_pHero->GetEffectInstance(APlomEntity::EFFECT_HotPlate), hHotPlate);
	// The pool holds a single instance after two entries, so the second entry did not quietly make
	// another one and lose the first.
	EXPECT_EQ(rManager.GetNumUsedInstances(), 1);
	// Without cameras the hot-plate shake bookkeeping still holds: the update reports nothing.
	m_pHero->OnUpdate(1.0f / 60.0f);

	m_pHero->StartRainbow();
	ASSERT_NE(m_pHero->GetEffectInstance(APlomEntity::EFFECT_Rainbow), nullptr);
	m_pHero->EndRainbow();
	// The stopped effect runs out and its end empties the slot.
	rManager.Update(0.1f);
	rManager.Update(0.1f);
	EXPECT_EQ(m_pHero->GetEffectInstance(APlomEntity::EFFECT_Rainbow), nullptr);

	// The order matters: the hero, which holds instances, goes first, then the templates are
	// unbound, then the fixture's neighbours return, and last the effects themselves are deleted.
	m_oLevel.DestroyHero(m_pHero);
	APlomEntity::UnloadEffects();
	EXPECT_EQ(APlomEntity::GetLoadedEffect("Plom_HotPlate"), nullptr);
	APlomNeighbours::Install(&m_oFake);
	delete pEffects;
}

// An index that names a template, or lies past the slots, is refused by every slot operation
// (reported by an assertion) and touches neither the templates nor the slots.
TEST_F(APlomEntityStatesTest, AnIndexThatIsNoEffectSlotIsRefusedByEverySlotOperation)
{
	Varen::TParticleEffect* apSaved[APlomEntity::EFFECT_TEMPLATE_COUNT];
	Varen::TParticleEffect aTemplates[APlomEntity::EFFECT_TEMPLATE_COUNT] = {};
	for (TINT i = 0; i < APlomEntity::EFFECT_TEMPLATE_COUNT; ++i) {
		apSaved[i] = Access::EffectTemplate(*m_pHero, i);
		// Each template place gets an address of its own. If an operation takes a template index
		// for a slot and writes to it, the comparison after the loops shows which one was hit.
		Access::EffectTemplate(*m_pHero, i) = &aTemplates[i];
	}
	struct HeroSlotCall
	{
		const char* m_szName;
		void (*m_fnCall)(APlomEntity& a_rHero, TINT a_iSlot);
	};
	// Access hands out plain function pointers for three of the operations. Starting needs a name
	// as well, so a lambda without captures, which converts to the same pointer type, supplies it.
	const HeroSlotCall aCalls[] = {
	    {"End", &Access::EndEffectSlot},
	    {"Move", &Access::MoveEffectSlot},
	    {"Start", [](APlomEntity& a_rHero, TINT a_iSlot) { Access::StartEffectInSlot(a_rHero, a_iSlot, "Plom_HotPlate"); }},
	    {"Emission", &Access::SetEffectSlotEmission},
	};
	for (const HeroSlotCall& rCall : aCalls) {
		// The three template indexes lie below the first instance slot, EFFECT_COUNT is one past
		// the last slot and -1 lies before the array, so both ends of the range check are tried.
		for (TINT iSlot : {TINT(APlomEntity::EFFECT_ElectrocutionTemplate), TINT(APlomEntity::EFFECT_StunnedTemplate),
		                   TINT(APlomEntity::EFFECT_RockslideTemplate), TINT(APlomEntity::EFFECT_COUNT), -1}) {
			SCOPED_TRACE(std::string(rCall.m_szName) + " " + std::to_string(iSlot));
			VarenTest::AssertCapture oCapture;
			rCall.m_fnCall(*m_pHero, iSlot);
			EXPECT_TRUE(oCapture.Saw("a_iSlot >= EFFECT_FIRST_INSTANCE && a_iSlot < EFFECT_COUNT"));
		}
	}
	for (TINT i = 0; i < APlomEntity::EFFECT_TEMPLATE_COUNT; ++i) {
		EXPECT_EQ(Access::EffectTemplate(*m_pHero, i), &aTemplates[i]) << i;
		Access::EffectTemplate(*m_pHero, i) = apSaved[i];
	}
	for (TINT iSlot = APlomEntity::EFFECT_FIRST_INSTANCE; iSlot < APlomEntity::EFFECT_COUNT; ++iSlot)
		EXPECT_EQ(m_pHero->GetEffectInstance(iSlot), nullptr) << iSlot;
}

// An effect the hero starts while the pool is full is not shown; that is named once, in the hero's
// name, with the pool's size.
TEST_F(APlomEntityStatesTest, AFullEffectPoolIsNamedOnceInTheHerosName)
{
	auto* pEffects = new HeroEffects();
	APlomNeighbours::Install(nullptr);
	APlomEntity::LoadEffects();
	// The loop below uses up all free instances with an effect that is not the hero's, so that the
	// rainbow finds the pool full.
	Varen::TParticleEffectManager& rManager = *pEffects->m_oSystem.GetEffectManager();
	while (rManager.GetNumFreeInstances() > 0) rManager.CreateInstance(&pEffects->m_aEffects[0]);
	{
		VarenTest::LogCapture oLog;
		m_pHero->StartRainbow();
		// Ends the first try so that the next start is a real second attempt. It too finds no
		// instance, but the list compared below may hold just one warning.
		m_pHero->EndRainbow();
		m_pHero->StartRainbow();
		EXPECT_EQ(m_pHero->GetEffectInstance(APlomEntity::EFFECT_Rainbow), nullptr);
		EXPECT_EQ(oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING),
		          std::vector<std::string>{"1 APlomEntity: no free particle effect instance for 'Plom_Rainbow' (a pool of " +
		                                   std::to_string(rManager.GetNumInstances()) + "); the effect is not shown"});
	}
	// The instances that filled the pool belong to no hero, so destroying the hero would not end
	// them. They have to go before the effect they were made from is deleted.
	rManager.KillAll();
	m_oLevel.DestroyHero(m_pHero);
	APlomEntity::UnloadEffects();
	APlomNeighbours::Install(&m_oFake);
	delete pEffects;
}

} // namespace

namespace {

// A wind cannon that keeps the messages it is sent.
class RecordingCannon : public AInvisibleEntity
{
public:
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		m_vecMessages.push_back(a_pPacket->GetMessage());
		// Holds the sender of the latest message only, which is enough here because the cannon
		// gets a single one before it is checked.
		m_pCaller = a_pCaller;
	}

	std::vector<TINT> m_vecMessages;
	ABaseEntity* m_pCaller = TNULL;
};

class CannonNeighbours : public StatesStateNeighbours
{
public:
	TVector4 GetLauncherMouth(void*) override { return TVector4(5, 10, 0, 1); }
	// This is the animation that entering the cannon sets, as the table of states shows. Reporting
	// it as the current one lets the test see the hero change back to 0 when it leaves.
	TINT GetAnimState(APlomEntity*) override { return 17; }
};

// The hold message only makes the hero remember its cannon. Entering the state then answers the
// cannon with LauncherEnter and moves the body to the mouth, and leaving tells the cannon once
// that the hero is moving and forgets it.
TEST_F(APlomEntityStatesTest, AWindCannonHoldsTheHeroAtItsMouthAndLetsItGo)
{
	CannonNeighbours oCannonWorld;
	RecordingCannon oCannon;
	oCannonWorld.m_pCannon = &oCannon;
	AEntityIOPacket oHold(APlomEntity::MESSAGE_LauncherHold);
	m_pHero->OnMessage(&oCannon, &oHold);

	m_pHero->SetState(APlomEntity::STATE_CANNON);
	ASSERT_EQ(oCannon.m_vecMessages.size(), 1u);
	EXPECT_EQ(oCannon.m_vecMessages[0], APlomEntity::MESSAGE_LauncherEnter);
	EXPECT_EQ(oCannon.m_pCaller, m_pHero);
	// The body sits the size radius above the mouth; up is -y.
	const TVector4 vBody = m_pHero->GetBodyPosition();
	EXPECT_FLOAT_EQ(vBody.x, 5.0f);
	// The mouth is at y 10, so with y growing downwards the radius is subtracted. The radius is
	// that of the hero's current size, not a fixed one.
	EXPECT_FLOAT_EQ(vBody.y, 10.0f - APlomProperties::GetSizeProperties(m_pHero->GetPlomSize())->m_fRadius);

	oCannonWorld.m_vecCalls.clear();
	m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(oCannonWorld.CallsStartingWith("CannonMoving").size(), 1u);
	EXPECT_EQ(oCannonWorld.CallsStartingWith("AnimState 0").size(), 1u);
	// The cannon is forgotten: leaving it again tells nobody.
	m_pHero->SetState(APlomEntity::STATE_CANNON);
	// The second stay had no hold message before it, so the count of "CannonMoving" remains 1.
	m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(oCannonWorld.CallsStartingWith("CannonMoving").size(), 1u);
}

} // namespace
