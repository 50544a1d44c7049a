// Civilians made by the entity factory from placed records (and one pooled), over entity data
// with their record and state data, in a level with the spatial hash; what they ask of the game
// status, players, pads, music, effects and their spawner goes to a recording neighbour.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/Entities/ACiv.h"
#include "game/Entities/ARollingReach.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "tests/game/Entities/Civilians/CivTestSupport.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PlomPropertiesWriter.h"

namespace {

using Varen::TVector4;
using P = VarenFormats::PlacedEntityBuilder::Param;
using namespace CivTest;

constexpr int CIV_POINTS = 150;
constexpr TINT HERO_COLOUR = 3;
// This bit lies above the paint colours used here, 1 to 15, so it can be combined with one. A hero
// with it counts as inked whatever the low bits hold.
constexpr TINT INK = 0x10;

// Adds the points for a civilian and shortcuts to a grey and a freed one. Tests set the
// neighbour's answers (random values, hero colour, player count) before the call that asks for
// them, then check the civilian's state and the recorded calls.
class ACivTest : public CivFixture
{
protected:
	ACivTest() { m_oNeighbours.m_aiScoring[ACiv::SCORING_CivilianPoints] = CIV_POINTS; }

	// A grey civilian of type 2 standing at (5, 10, 0), no waypoint set.
	ACiv& Grey(const std::vector<P>& a_rParams = {P::Int("CivType", 2)})
	{
		return MakeCiv(a_rParams, TVector4(5.0f, 10.0f, 0.0f, 1.0f));
	}
	ACiv& Freed()
	{
		ACiv& rCiv = Grey();
		rCiv.Liberate(HERO_COLOUR, TTRUE);
		// Freeing is a timed state, so it is run out here to leave the civilian standing. Clearing
		// the calls afterwards lets a test count only what it causes itself.
		Finish(rCiv);
		m_oNeighbours.Clear();
		return rCiv;
	}
	// Runs the civilian until its current state's fixed duration has passed.
	static void Finish(ACiv& a_rCiv) { a_rCiv.OnUpdate(STATE_TIME + 0.01f); }
};

// ---- Freeing ----

TEST_F(ACivTest, APaintedHeroFreesAGreyCivilianWithPointsComboRumbleAndAPuffOfItsColour)
{
	ACiv& rCiv = Grey();
	// Both components are taken before the touch, because freeing swaps them and the test must
	// tell which one shows.
	AEntityModelComponent* pShell = rCiv.GetModelComponent();
	AEntityModelComponent* pBody = rCiv.GetBodyModelComponent();
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_GreyType2);
	EXPECT_TRUE(rCiv.IsTargetable());
	EXPECT_EQ(rCiv.GetColour(), ACiv::COLOUR_Ink) << "a grey civilian counts as ink";

	m_oNeighbours.Clear();
	// A combo state other than the civilians' own makes the freeing start a combo; the next test
	// sets the civilians' state and gets a raised one.
	m_oNeighbours.m_iComboState = 1;
	// Differs from the hero's colour 3, so the test can tell the clothes, which take 6, from the
	// puff, which takes the hero's paint.
	m_oNeighbours.m_iRandomColour = 6;
	Touch(rCiv, HERO_COLOUR);
	EXPECT_TRUE(rCiv.IsTransformed());
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Freeing);
	EXPECT_EQ(rCiv.GetColourIndex(), 6) << "the clothes take a random colour";
	EXPECT_EQ(rCiv.GetModelComponent(), pBody) << "the body shows";
	EXPECT_EQ(rCiv.GetBodyModelComponent(), pShell);
	EXPECT_FALSE(rCiv.IsTargetable());
	EXPECT_EQ(rCiv.GetColour(), ACiv::COLOUR_None);
	// The whole list is compared in order, so a missing, extra or moved call fails as well.
	EXPECT_EQ(m_oNeighbours.Calls(), (std::vector<std::string>{
		"start combo 0 3", "freed 0 150 at 5 7", "music civilian_liberated 256", "puff " + Hex(PaintColour(HERO_COLOUR)),
		"rumble 0 4", "challenge 77"}));

	// A second touch frees nothing more: no points, no music; the clothes may change.
	m_oNeighbours.Clear();
	m_oNeighbours.m_iRandomColour = 2;
	Touch(rCiv, HERO_COLOUR);
	EXPECT_TRUE(m_oNeighbours.Calls().empty());
	EXPECT_EQ(rCiv.GetColourIndex(), 2);
	EXPECT_EQ(rCiv.GetModelComponent(), pBody) << "no second swap";

	// Being freed ends in standing (no waypoint set) at the walking speed.
	Finish(rCiv);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Standing);
	EXPECT_FLOAT_EQ(rCiv.GetSpeed(), WALK_SPEED) << "no set: the speed is not divided by a zero link length";
}

TEST_F(ACivTest, HeroesWithoutPaintOrWithInkFreeNothingAndASecondFreeingInARowRaisesTheCombo)
{
	struct Case
	{
		TINT m_iColour;
		bool m_bFrees;
	};
	// Zero is no paint, and the ink bit blocks freeing even with paint colour 3 beneath it. 1 and
	// 15 are the ends of the range that frees.
	for (const Case& rCase : {Case{0, false}, Case{INK, false}, Case{INK | 3, false}, Case{1, true}, Case{15, true}}) {
		SCOPED_TRACE(rCase.m_iColour);
		ACiv& rCiv = Grey();
		m_oNeighbours.Clear();
		m_oNeighbours.m_iComboState = APlatformNeighbours::COMBOSTATE_Civilians;
		Touch(rCiv, rCase.m_iColour);
		EXPECT_EQ(rCiv.IsTransformed(), rCase.m_bFrees);
		EXPECT_EQ(m_oNeighbours.Count("combo up 0"), rCase.m_bFrees ? 1 : 0);
		EXPECT_EQ(m_oNeighbours.Count("start combo"), 0);
	}
	// Only a player's touch counts.
	ACiv& rCiv = Grey();
	// Clears just the player bit; the hero keeps its other flags and its paint, so nothing else
	// can explain the refusal.
	m_oHero.SetFlags(m_oHero.GetFlags() & ~ABaseEntity::FLAG_Player);
	Touch(rCiv, HERO_COLOUR);
	EXPECT_FALSE(rCiv.IsTransformed());
}

TEST_F(ACivTest, WithTwoPlayersFreeingGivesNoPointsAndNoRumble)
{
	// Covers both ways of being freed, by touch and by trigger. The music still plays for each,
	// which shows that both freeings went through.
	m_oNeighbours.m_iPlayers = 2;
	ACiv& rTouched = Grey();
	Touch(rTouched, HERO_COLOUR);
	ACiv& rTriggered = Grey();
	Send(rTriggered, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_TRUE(rTouched.IsTransformed() && rTriggered.IsTransformed());
	EXPECT_EQ(m_oNeighbours.Count("freed"), 0);
	EXPECT_EQ(m_oNeighbours.Count("score"), 0);
	EXPECT_EQ(m_oNeighbours.Count("combo"), 0);
	EXPECT_EQ(m_oNeighbours.Count("rumble"), 0);
	EXPECT_EQ(m_oNeighbours.Count("music civilian_liberated"), 2);
}

TEST_F(ACivTest, ATriggerFreesOnceWithPointsOnlyAndARandomColour)
{
	ACiv& rCiv = Grey();
	m_oNeighbours.Clear();
	m_oNeighbours.m_iRandomColour = 5;
	// Both messages go to the same civilian, and the list below holds one set of calls, so the
	// second does nothing. The cast gives the braced list a single element type, which the loop
	// needs.
	for (TINT32 iMessage : {TINT32(AEntityIOPacket::MESSAGE_TRIGGER), ACiv::MESSAGE_TOGGLE}) Send(rCiv, iMessage);
	EXPECT_TRUE(rCiv.IsTransformed());
	// No hero took part, so there is a plain score instead of a combo, and the puff has the random
	// colour 5 that the clothes got.
	EXPECT_EQ(m_oNeighbours.Calls(), (std::vector<std::string>{"music civilian_liberated 256", "puff " + Hex(PaintColour(5)),
	                                                             "rumble 0 4", "challenge 77", "score 0 150 at 5 7"}));
}

TEST_F(ACivTest, APooledCivilianTellsItsSpawnerInsteadOfTheChallenge)
{
	ACiv& rCiv = Pooled();
	EXPECT_EQ(rCiv.GetCivType(), 2);
	EXPECT_TRUE(rCiv.IsPaintable());
	// The owner decides who hears of the freeing and the inking: with a spawner set, the challenge
	// is not told.
	rCiv.SetPoolOwner(&m_oSpawner);
	Touch(rCiv, HERO_COLOUR);
	EXPECT_EQ(m_oNeighbours.Count("spawner freed"), 1);
	EXPECT_EQ(m_oNeighbours.Count("challenge"), 0);

	// The freeing state has to run out first, so that the roll meets a civilian that is standing.
	Finish(rCiv);
	RollBy(rCiv, HERO_COLOUR | INK);
	rCiv.OnUpdate(ACiv::INK_VANISH_TIME + 0.01f);
	EXPECT_EQ(m_oNeighbours.Count("spawner inked"), 1);

	// An owner that is no spawner is reported; it is still told.
	ACiv& rOther = Pooled();
	rOther.SetPoolOwner(&m_oHero);
	VarenTest::AssertCapture oAsserts;
	Touch(rOther, HERO_COLOUR);
	// This is the text of the asserted expression, spaces included, so rewording that assert means
	// changing this line too.
	EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( ACivSpawner ) )"));
}

// ---- Watching the rolling hero, ink and cheers ----

TEST_F(ACivTest, AFreedCivilianWatchesTheRollingHeroForAsLongAsItStaysNear)
{
	ACiv& rCiv = Freed();
	ACiv& rGrey = Grey();
	m_oNeighbours.m_fRandom = 0.5f;
	RollBy(rCiv, HERO_COLOUR);
	RollBy(rGrey, HERO_COLOUR);
	EXPECT_EQ(rGrey.GetState(), ACiv::CIVSTATE_GreyType2) << "grey civilians do not watch";
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Watching);
	// The wait runs from 0.9 to 1.5 s by the random value; 0.5 gives 1.2 s.
	EXPECT_FLOAT_EQ(rCiv.GetTimer(), 0.9f + 0.6f * 0.5f);
	EXPECT_EQ(rCiv.GetSpeed(), 0.0f);
	// Uses 1.0 of the 1.2 s. The roll that follows sets the timer back to 1.2, so another 1.0
	// leaves 0.2, and the 0.25 after that ends the watching.
	rCiv.OnUpdate(1.0f);
	RollBy(rCiv, HERO_COLOUR);
	rCiv.OnUpdate(1.0f);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Watching) << "the hero came by again: 1.2 s from then";
	rCiv.OnUpdate(0.25f);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_WatchEnd);
	Finish(rCiv);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Standing);
}

TEST_F(ACivTest, AnInkedHeroInksAFreedCivilianWhichVanishesTwoSecondsLater)
{
	ACiv& rCiv = Freed();
	RollBy(rCiv, INK | 2);
	EXPECT_EQ(rCiv.GetColourIndex(), ACiv::COLOUR_Ink);
	EXPECT_TRUE(rCiv.IsBeingInked());
	EXPECT_FLOAT_EQ(rCiv.GetTimer(), ACiv::INK_VANISH_TIME);
	EXPECT_EQ(m_oNeighbours.Count("face override 0.2"), 1);
	// The hero has left: it vanishes all the same, and an inked civilian watches no more.
	RollBy(rCiv, HERO_COLOUR);
	// 1.9 s is just short of the 2 s, and the 0.2 s below takes it to 2.1.
	rCiv.OnUpdate(1.9f);
	EXPECT_TRUE(rCiv.IsFlagged(ABaseEntity::FLAG_Visible));
	m_oNeighbours.Clear();
	rCiv.OnUpdate(0.2f);
	EXPECT_FALSE(rCiv.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(rCiv.IsFlagged(ABaseEntity::FLAG_DontTick));
	// The puff has ink's own paint colour, not that of the hero who rolled by last.
	EXPECT_EQ(m_oNeighbours.Calls(),
	          (std::vector<std::string>{"sound 36 434", "puff ff2a2718", "rumble 0 4", "inked 0"}));
}

TEST_F(ACivTest, CheersWaitForTheTimerAndAreLostWhileBusy)
{
	// Set before StartCheer, which draws the delay: 0.1 + 0.9 x 0.5 = 0.55 s. After 0.5 s the
	// civilian still stands, and at 0.6 s it cheers.
	m_oNeighbours.m_fRandom = 0.5f;
	ACiv& rCiv = Freed();
	rCiv.StartCheer();
	EXPECT_FLOAT_EQ(rCiv.GetTimer(), 0.1f + 0.9f * 0.5f);
	rCiv.OnUpdate(0.5f);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Standing);
	rCiv.OnUpdate(0.1f);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Cheering);
	// A negative timer means that nothing is waiting, so a later watch or cheer can use it.
	EXPECT_EQ(rCiv.GetTimer(), -1.0f);
	EXPECT_GT(rCiv.GetTransform().AsBasisVector4(2).x, 0.99f) << "it faces the first player's hero along +x";
	Finish(rCiv);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Standing);

	// Asked while watching (the timer is in use): ignored.
	RollBy(rCiv, HERO_COLOUR);
	// Watching and the cheer delay share one timer; a cheer accepted now would overwrite the
	// watching time.
	rCiv.StartCheer();
	EXPECT_FALSE(rCiv.GetCivFlags() & ACiv::CIVFLAG_CheerDelay);
	// A pending cheer is dropped when the hero rolls close by.
	ACiv& rPending = Freed();
	rPending.StartCheer();
	RollBy(rPending, HERO_COLOUR);
	EXPECT_FALSE(rPending.GetCivFlags() & ACiv::CIVFLAG_CheerDelay);
	// One that falls due while the civilian is being freed is lost.
	ACiv& rFreeing = Grey();
	rFreeing.Liberate(HERO_COLOUR, TTRUE);
	// Gives the shortest delay, 0.1 s, so the cheer falls due within the 0.2 s step while the
	// freeing still runs.
	m_oNeighbours.m_fRandom = 0.0f;
	rFreeing.StartCheer();
	rFreeing.OnUpdate(0.2f);
	EXPECT_EQ(rFreeing.GetState(), ACiv::CIVSTATE_Freeing);
	EXPECT_FALSE(rFreeing.GetCivFlags() & ACiv::CIVFLAG_CheerDelay);
	// A grey civilian never cheers.
	ACiv& rGrey = Grey();
	rGrey.StartCheer();
	EXPECT_FALSE(rGrey.GetCivFlags() & ACiv::CIVFLAG_CheerDelay);
}

TEST_F(ACivTest, TheRollingHeroReachesOnlyCiviliansInsideItsRadius)
{
	ACiv& rNear = Freed();
	// Type 3 starts out freed and would watch too, so distance is the only thing that keeps this
	// one standing.
	ACiv& rFar = MakeCiv({P::Int("CivType", 3)}, TVector4(40.0f, 10.0f, 0.0f, 1.0f));
	rFar.OnLevelLoaded();
	Finish(rFar);
	m_oNeighbours.m_iHeroColour = HERO_COLOUR;
	// The near civilian at (5, 10, 0) is 3 units from this centre, inside the radius of 4; the
	// other is 35 units off along x.
	ARollingReach::ReactAround(&m_oHero, TVector4(5.0f, 10.0f, 3.0f, 1.0f), 4.0f);
	EXPECT_EQ(rNear.GetState(), ACiv::CIVSTATE_Watching);
	EXPECT_EQ(rFar.GetState(), ACiv::CIVSTATE_Standing);
}

// ---- On a waypoint set ----

TEST_F(ACivTest, AFreedCivilianWalksItsSetAtTheWalkingSpeedAndStandsAtTheEnd)
{
	// 20 units of path: the walking speed is held as 2.5 / 10 of the longest link per second.
	LoadWaypoints({VarenFormats::MakeWaypointChain({{0.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {20.0f, 10.0f, 0.0f}}, false)});
	ACiv& rCiv = MakeCivOnSet({P::Int("CivType", 3), P::Int("Reverse", 0)}, 0);
	ACiv& rGrey = MakeCivOnSet({P::Int("CivType", 1), P::Int("Reverse", 0)}, 0);
	rCiv.OnLevelLoaded();
	rGrey.OnLevelLoaded();
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Walking);
	// Speed on a set is counted in links per second: 2.5 units / 10 units per link = 0.25.
	EXPECT_FLOAT_EQ(rCiv.GetSpeed(), WALK_SPEED / 10.0f);
	EXPECT_TRUE(rCiv.KeepsDistanceOnLink());
	// 100 steps of 0.1 s make 10 s. The 20 units take 8 s at the walking speed, which leaves 2 s
	// to come to a halt.
	for (int i = 0; i < 100; i++) rCiv.OnUpdate(0.1f);
	EXPECT_NEAR(rCiv.GetPosition().x, 20.0f, 0.01f);
	EXPECT_TRUE(rCiv.IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Halted));
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Standing) << "the end of the path stops it";
	for (int i = 0; i < 100; i++) rGrey.OnUpdate(0.1f);
	EXPECT_EQ(rGrey.GetState(), ACiv::CIVSTATE_GreyType1) << "a grey civilian only stops";

	// A standing civilian given a set walks.
	ACiv& rStanding = Freed();
	ASSERT_EQ(rStanding.GetState(), ACiv::CIVSTATE_Standing);
	rStanding.SetWaypointSet(0, 1, nullptr, nullptr);
	EXPECT_EQ(rStanding.GetState(), ACiv::CIVSTATE_Walking);
}

// ---- Types, parameters and reset ----

TEST_F(ACivTest, TypesStartInTheirStatesAndOnlyGreyOnesCountTowardsTheLevel)
{
	// One row per starting type or parameter. An empty parameter list gives type 0. "No Murkin" is
	// the only row that starts hidden, and type 3 the only one that starts standing.
	struct Case
	{
		std::vector<P> m_vecParams;
		TINT m_iState;
		bool m_bCounts;
		bool m_bVisible;
	};
	const Case aCases[] = {
		{{}, ACiv::CIVSTATE_GreyType0, true, true},
		{{P::Int("CivType", 1)}, ACiv::CIVSTATE_GreyType1, true, true},
		{{P::Int("CivType", 2)}, ACiv::CIVSTATE_GreyType2, true, true},
		{{P::Int("CivType", 3)}, ACiv::CIVSTATE_Standing, false, true},
		{{P::Int("No Liberate", 1)}, ACiv::CIVSTATE_GreyType0, false, true},
		{{P::Int("No Murkin", 1)}, ACiv::CIVSTATE_GreyType0, false, false},
	};
	for (const Case& rCase : aCases) {
		// Names the row by its index in the array when a check fails.
		SCOPED_TRACE(&rCase - aCases);
		m_oNeighbours.Clear();
		ACiv& rCiv = Grey(rCase.m_vecParams);
		rCiv.OnLevelLoaded();
		EXPECT_EQ(rCiv.GetState(), rCase.m_iState);
		EXPECT_EQ(rCiv.CountsTowardsLevel(), rCase.m_bCounts);
		EXPECT_EQ(m_oNeighbours.Count("total"), rCase.m_bCounts ? 1 : 0);
		EXPECT_EQ(rCiv.IsFlagged(ABaseEntity::FLAG_Visible), rCase.m_bVisible);
	}
}

TEST_F(ACivTest, AHiddenCivilianShowsUpFreedWhenTriggered)
{
	ACiv& rCiv = Grey({P::Int("No Murkin", 1)});
	EXPECT_TRUE(rCiv.IsFlagged(ABaseEntity::FLAG_DontTick));
	EXPECT_FALSE(rCiv.IsTargetable());
	// One message has to undo the hiding as well as free the civilian: it becomes visible and
	// ticks again.
	Send(rCiv, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_TRUE(rCiv.IsTransformed());
	EXPECT_TRUE(rCiv.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_FALSE(rCiv.IsFlagged(ABaseEntity::FLAG_DontTick));
	// A reset hides it again.
	rCiv.OnReset(nullptr);
	EXPECT_FALSE(rCiv.IsTransformed());
	EXPECT_FALSE(rCiv.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(rCiv.IsFlagged(ABaseEntity::FLAG_DontTick));
}

TEST_F(ACivTest, AResetMakesAFreedCivilianGreyAgainAndAFreedTypeRecoversFromInk)
{
	ACiv& rCiv = Grey({P::Int("CivType", 1)});
	AEntityModelComponent* pShell = rCiv.GetModelComponent();
	// The civilian is left in the middle of being freed, so the reset has to break off that state
	// and swap the shell back in.
	Touch(rCiv, HERO_COLOUR);
	rCiv.OnReset(nullptr);
	EXPECT_FALSE(rCiv.IsTransformed());
	EXPECT_EQ(rCiv.GetColourIndex(), 0);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_GreyType1);
	EXPECT_EQ(rCiv.GetModelComponent(), pShell);

	ACiv& rFreed = Grey({P::Int("CivType", 3)});
	rFreed.OnLevelLoaded();
	EXPECT_TRUE(rFreed.IsTransformed());
	RollBy(rFreed, INK);
	ASSERT_EQ(rFreed.GetColourIndex(), ACiv::COLOUR_Ink);
	// Set before the reset, which draws new clothes to replace the ink colour.
	m_oNeighbours.m_iRandomColour = 4;
	rFreed.OnReset(nullptr);
	EXPECT_TRUE(rFreed.IsTransformed());
	EXPECT_EQ(rFreed.GetColourIndex(), 4);
	EXPECT_EQ(rFreed.GetState(), ACiv::CIVSTATE_Standing);
}

TEST_F(ACivTest, AShortEntityDataRecordGivesNoBodyAndNoWalkingSpeed)
{
	// A record of the head alone, followed by other records: nothing past it is read.
	VarenFormats::EntityDataBuilder oData;
	oData.m_vecTypes = {{"ACiv", "ACiv", ""}, {"ACritter", "ACritter", "critter_model"}};
	// The data has to be replaced before the civilian is made.
	ReloadEntityData(oData.Build());
	ACiv& rCiv = Grey();
	EXPECT_EQ(rCiv.GetPhysicsData(), nullptr);
	EXPECT_EQ(rCiv.GetWalkSpeed(), 0.0f);
	rCiv.Liberate(HERO_COLOUR, TTRUE);
	Finish(rCiv);
	EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_Standing);
	// Freeing still ends in standing when there is no walking speed; the speed is simply 0.
	EXPECT_EQ(rCiv.GetSpeed(), 0.0f);

	ACiv& rPooled = Pooled();
	EXPECT_EQ(rPooled.GetBoundingExtents().x, 0.0f) << "no extents from a record that has none";
}

// A walking speed or half extent the platform cannot use refuses the class record with one Error
// line naming it and the byte: the civilian then reads none of it (no speed, extents or body).
TEST_F(ACivTest, AWalkingSpeedOrHalfExtentThatIsNoNumberOrBelowZeroRefusesTheRecord)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	const float fInfinity = std::numeric_limits<float>::infinity();
	// m_uiByte is the offset the log line must name. 0 marks the row whose record is accepted: a
	// speed of exactly 0 is allowed, only values below it are not.
	const struct
	{
		const char* m_szLabel;
		// NaN compares false with every number, so a plain "below 0" test would let it through;
		// the row for it guards against that.
		float m_fWalkSpeed;
		std::vector<float> m_vecExtents;
		TUINT32 m_uiByte;
	} aCases[] = {
	    {"speed below 0", -1.0f, {0.5f, HALF_HEIGHT, 0.5f, 0.0f}, ACiv::RECORD_WalkSpeed},
	    {"speed no number", fNaN, {0.5f, HALF_HEIGHT, 0.5f, 0.0f}, ACiv::RECORD_WalkSpeed},
	    {"speed 0", 0.0f, {0.5f, HALF_HEIGHT, 0.5f, 0.0f}, 0},
	    {"half height below 0", WALK_SPEED, {0.5f, -HALF_HEIGHT, 0.5f, 0.0f}, ACiv::RECORD_Extents},
	    {"half width infinite", WALK_SPEED, {fInfinity, HALF_HEIGHT, 0.5f, 0.0f}, ACiv::RECORD_Extents},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLabel);
		VarenFormats::EntityDataBuilder oData;
		oData.m_vecTypes = {VarenFormats::MakeCivilianType("", rCase.m_fWalkSpeed, rCase.m_vecExtents),
		                    {EntityTest::EntityLevel::TYPE_ENTITY, "ATestEntity", ""}};
		ReloadEntityData(oData.Build());
		// Starts after the reload, so the refusal it counts is one logged while the civilian is
		// made.
		LogLines oLog;
		ACiv& rCiv = Pooled();
		const bool bRefused = rCase.m_uiByte != 0;
		// A refused record gives 0 for everything, also for the field that was good: a bad extent
		// loses the walking speed too.
		EXPECT_EQ(rCiv.GetWalkSpeed(), bRefused ? 0.0f : rCase.m_fWalkSpeed);
		EXPECT_EQ(rCiv.GetBoundingExtents().y, bRefused ? 0.0f : HALF_HEIGHT);
		EXPECT_EQ(oLog.Count("ACiv' refused"), bRefused ? 1 : 0);
		// The space after the number keeps a short offset from matching the start of a longer one.
		EXPECT_EQ(oLog.Count(("at byte " + std::to_string(rCase.m_uiByte) + " ").c_str()), bRefused ? 1 : 0);
	}
}

TEST_F(ACivTest, TheHeroAndTheLandmarksSeeCiviliansThroughTheirNeighbours)
{
	ACiv& rGrey = Grey({P::Int("CivType", 1), P::Int("No Liberate", 1)});
	ACiv& rFreed = Freed();
	APlomNeighbours& rHero = APlomNeighbours::Get();
	EXPECT_EQ(rHero.GetNavEntityClass(APlomNeighbours::NAVENTITY_Civilian), &TGetClass(ACiv));
	EXPECT_FALSE(rHero.IsCivTransformed(&rGrey));
	EXPECT_TRUE(rHero.IsCivTransformed(&rFreed));
	// The hero is an entity but no civilian. The question has to be answered with false instead of
	// reading civilian data from it.
	EXPECT_FALSE(rHero.IsCivTransformed(&m_oHero));
	EXPECT_TRUE(rHero.IsIdleLookTarget(&rGrey));
	EXPECT_FALSE(rHero.IsIdleLookTarget(&m_oHero));

	TUINT16 uiFlags = 0;
	// The landmarks ask by entity id and get the state flags through the second argument; the
	// return value says whether the id belongs to a civilian.
	ASSERT_TRUE(APaintNeighbours::Get().GetCivStateFlags(TUINT16(rGrey.GetID()), uiFlags));
	EXPECT_EQ(uiFlags, 0x2100) << "type 1 and \"No Liberate\"";
	EXPECT_FALSE(APaintNeighbours::Get().GetCivStateFlags(999, uiFlags)) << "a free id";
	EXPECT_FALSE(APaintNeighbours::Get().GetCivStateFlags(5000, uiFlags)) << "an id outside the table";
}

TEST_F(ACivTest, TheFirstTwoBodiesTakeTheirOwnCopyOfThePoseMapAndTheThirdTheTypesMap)
{
	// "ACiv_PoseMap_Main" of one state without variants.
	VarenFormats::RecordImage oMaps;
	// The image is built back to front: the entry comes first so that its offset is known when the
	// map, a count of 1 followed by a pointer, refers to it.
	const uint32_t uiEntry = oMaps.AppendZeros(16);
	const uint32_t uiMap = oMaps.AppendWord(1);
	oMaps.AppendPointer(uiEntry);
	oMaps.Symbol("ACiv_PoseMap_Main", uiMap);
	AEntityData* pData = AEntityData::GetSingleton();
	// The old data is unloaded before the file is added, so that the Load below reads the new pose
	// maps.
	pData->Unload();
	EXPECT_EQ(ACiv::GetPoseMap(0), nullptr) << "released with the data";
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_PoseMaps), oMaps);
	pData->Load();
	ASSERT_NE(ACiv::GetPoseMap(0), nullptr);
	ASSERT_NE(ACiv::GetPoseMap(1), nullptr);
	// Two separate copies of the same map, so a change to one body's map leaves the other's alone.
	EXPECT_NE(ACiv::GetPoseMap(0), ACiv::GetPoseMap(1));
	EXPECT_EQ(ACiv::GetPoseMap(1)->m_iStateCount, 1);

	for (TINT iBody : {0, 1, 2}) {
		SCOPED_TRACE(iBody);
		// The random number picks the body while the civilian is made, so it is set first. 2 is
		// past the copies and falls back to the map found by type name.
		m_oNeighbours.m_iRandomInt = iBody;
		ACiv& rCiv = Grey();
		const AEntityPoseController::PoseMap* pMap = rCiv.GetPoseController()->GetPoseMap();
		if (iBody < ACiv::NUM_POSE_MAPS) EXPECT_EQ(pMap, ACiv::GetPoseMap(iBody));
		else EXPECT_EQ(pMap, AEntityPoseController::FindPoseMap("ACiv"));
	}
}

TEST_F(ACivTest, ADoorCivilianWalksOutThenStandsGrey)
{
	ACiv& rCiv = Pooled();
	// One civilian is put through all three walk-outs. Each takes two timed states, the walk-out
	// and the shared end, and only then is it grey and a target.
	for (TINT iWalkOut : {ACiv::CIVSTATE_WalkOut0, ACiv::CIVSTATE_WalkOut1, ACiv::CIVSTATE_WalkOut2}) {
		rCiv.SetState(iWalkOut);
		Finish(rCiv);
		EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_WalkOutEnd);
		Finish(rCiv);
		EXPECT_EQ(rCiv.GetState(), ACiv::CIVSTATE_GreyType2);
		EXPECT_TRUE(rCiv.IsTargetable());
	}
}

TEST(ACivTintTest, ColoursComeFromTheHerosMapsAndInkFromThePaintTable)
{
	TUINT32 uiLight = 0;
	TUINT32 uiBody = 0;
	// Needs the hero's properties to be unloaded at this point, which is why the test unloads them
	// again at the end.
	EXPECT_FALSE(ACiv::GetTint(5, uiLight, uiBody)) << "no maps loaded";
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	// Body and light get different values, so a mix-up of the two maps would show.
	oSpec.m_mapColours["EnemyBodyColourMap"][5] = 0xFF070809;
	oSpec.m_mapColours["EnemyLightColourMap"][5] = 0xFF0A0B0C;
	// What lies beyond the maps' last entry.
	for (auto& rMap : oSpec.m_mapColours)
		if (rMap.first != "EnemyBodyColourMap" && rMap.first != "EnemyLightColourMap")
			for (uint32_t& ruiColour : rMap.second) ruiColour = 0xFFBADBAD;
	VarenFormats::RecordImage oImage;
	VarenFormats::WritePlomProperties(oImage, oSpec);
	GameTest::ContainerFiles oFiles;
	oFiles.Add("props.vrb", oImage);
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
	ASSERT_TRUE(APlomProperties::Load(&oVRB));
	EXPECT_TRUE(ACiv::GetTint(5, uiLight, uiBody));
	EXPECT_EQ(uiLight, 0xFF0A0B0Cu);
	EXPECT_EQ(uiBody, 0xFF070809u);
	EXPECT_TRUE(ACiv::GetTint(ACiv::COLOUR_Ink, uiLight, uiBody));
	// The ink index lies beyond the colour maps, whose neighbours were filled with a marker colour
	// above. Getting ink's paint colour proves that the index is handled apart.
	EXPECT_EQ(uiLight, 0xFF2A2718u) << "ink's paint colour, not a read past the map";
	EXPECT_EQ(uiBody, 0xFF2A2718u);
	// Done while oVRB, which the properties were loaded from, is still in scope.
	APlomProperties::Unload();
}

TEST_F(ACivTest, ABadTypeIsReportedAndOnlyTheTypeBitsChange)
{
	ACiv& rCiv = Grey({P::Int("No Liberate", 1)});
	VarenTest::AssertCapture oAsserts;
	rCiv.SetCivType(7);
	EXPECT_TRUE(oAsserts.Saw("a_uiType < CivType_Count"));
	// The type is reported but still stored, cut to its two bits: 7 is binary 111, and the low two
	// bits give 3. Without the cut the third bit would spill into a neighbouring flag.
	EXPECT_EQ(rCiv.GetCivType(), 3);
	EXPECT_TRUE(rCiv.GetCivFlags() & ACiv::CIVFLAG_NoLiberate);
}

} // namespace
