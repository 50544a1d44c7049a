/*
 * Checks how a single building answers paint, ink, locks and pulses: the calls it makes, their
 * order, and the colour, owner and flags it ends with. A touch is acted on at the next manager
 * update, so the tests set their state on m_oN and the building first, then touch, then advance
 * time. Calls gather in m_oN.m_vecCalls until a test clears it, which is why the clears sit right
 * before the step under test. A large table covers the paint rules, the tests after it follow one
 * building through timed states, and the last checks the colour interpolation alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/Buildings/BuildingTestSupport.h"

namespace BuildingTest {
namespace {

using Flags = TerrainTypes::InstanceFlags;
using B = ABuildingInstance;
using N = APaintNeighbours;

constexpr TUINT32 EFFECT = TerrainTypes::InstanceFlags_LightMapped | TerrainTypes::InstanceFlags_ColourEffect;
// The Transition call hangs on this extra bit: with EFFECT alone the table expects the same calls
// as for a plain paint.
constexpr TUINT32 ACTIVE_EFFECT = EFFECT | TerrainTypes::InstanceFlags_Active;
// The table loop overwrites the instance's flags outright, so these have to be OR-ed back in or
// the instance would no longer be a paintable building.
constexpr TUINT32 BASE_FLAGS = TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_Paintable;

// Tests choose a building by its role: 0 is linked to entity 7, 1 is plain, and 2 takes paint
// once.
class ABuildingInstanceTest : public BuildingFixture
{
protected:
	void SetUp() override
	{
		BuildingFixture::SetUp();
		auto oLinked = BuildingSpec(0);
		oLinked.m_vecLinkedEntities = {7};
		CreateCity({oLinked, BuildingSpec(1), BuildingSpec(2, TerrainTypes::InstanceFlags_PaintOnce)});
	}
};

TEST_F(ABuildingInstanceTest, PaintRoadCallsItsNeighboursInOrder)
{
	// The defaults describe hero 0 in colour 2 touching a grey, unowned building in single player,
	// and a row names what differs. Designated initialisers must follow the order of declaration,
	// so a new field has to be placed where the rows will list it.
	struct Row
	{
		const char* m_szName;
		// -1 is single player. The loop derives the number of players from it: 2 for any type from
		// 0 up, otherwise 1.
		int m_iGameType = -1;
		int m_iHero = 0;
		// May carry COLOUR_InkBit, which makes the touch an inking whatever the low bits say.
		int m_iHeroColour = 2;
		TUINT32 m_uiHeroFlags = 0;
		N::HEROSTATE m_eState = N::HEROSTATE_Other;
		// Counts when the hero has HEROFLAG_ChallengeColour: 6 then replaces the hero's colour 2,
		// while 0 leaves it in force.
		int m_iChallengeColour = -1;
		TUINT32 m_uiInstanceFlags = 0;
		int m_iStartColour = 0;
		int m_iOwner = -1;
		TUINT32 m_uiBuildingFlags = 0;
		int m_iGlint = -1;
		int m_iPatternSet = -1;
		int m_iPatternCount = 0;
		bool m_bTarget = true;
		// The exact calls in order. An empty list means that the touch is ignored.
		std::vector<std::string> m_vecCalls;
		int m_iEndColour;
	};
	// The full sequence of an ordinary paint. Rows that add, drop or change a call are compared
	// against the same order.
	const std::vector<std::string> PAINT_2 = {"EndCombo(0)", "Score(0,0)", "Spend(1)", "ReleaseGlint", "Notify",
	                                          "ColourSound(2)", "Event3D(1,41)"};
	std::vector<Row> vecRows;
	vecRows.push_back({.m_szName = "colour, single player", .m_vecCalls = PAINT_2, .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "ballistic hero starts a combo", .m_eState = N::HEROSTATE_Ballistic,
	                   .m_vecCalls = {"StartCombo(0,1)", "Score(0,0)", "Spend(1)", "ReleaseGlint", "Notify", "ColourSound(2)",
	                                  "Event3D(1,41)"},
	                   .m_iEndColour = 2});
	// Only Spend drops out; the paint still scores.
	vecRows.push_back({.m_szName = "uncounted costs no paint", .m_uiInstanceFlags = TerrainTypes::InstanceFlags_Uncounted,
	                   .m_vecCalls = {"EndCombo(0)", "Score(0,0)", "ReleaseGlint", "Notify", "ColourSound(2)", "Event3D(1,41)"},
	                   .m_iEndColour = 2});
	// The transition belongs between Notify and the colour sound.
	vecRows.push_back({.m_szName = "colour effect on an active instance", .m_uiInstanceFlags = ACTIVE_EFFECT,
	                   .m_vecCalls = {"EndCombo(0)", "Score(0,0)", "Spend(1)", "ReleaseGlint", "Notify", "Transition(0,0,1)",
	                                  "ColourSound(2)", "Event3D(1,41)"},
	                   .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "alternative colour effect",
	                   .m_uiInstanceFlags = ACTIVE_EFFECT | TerrainTypes::InstanceFlags_AltColourEffect,
	                   .m_vecCalls = {"EndCombo(0)", "Score(0,0)", "Spend(1)", "ReleaseGlint", "Notify", "Transition(4,0,1)",
	                                  "ColourSound(2)", "Event3D(1,41)"},
	                   .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "colour effect outside the active cells", .m_uiInstanceFlags = EFFECT,
	                   .m_vecCalls = PAINT_2, .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "challenge colour", .m_uiHeroFlags = N::HEROFLAG_ChallengeColour, .m_iChallengeColour = 6,
	                   .m_vecCalls = {"EndCombo(0)", "Score(0,0)", "Spend(1)", "ReleaseGlint", "Notify", "ColourSound(6)",
	                                  "Event3D(1,41)"},
	                   .m_iEndColour = 6});
	vecRows.push_back({.m_szName = "challenge without a colour", .m_uiHeroFlags = N::HEROFLAG_ChallengeColour,
	                   .m_iChallengeColour = 0, .m_vecCalls = PAINT_2, .m_iEndColour = 2});
	// Ink neither scores nor spends. The low bits 3 leave no trace: the sound gets 16 and the
	// building stays at colour 0.
	vecRows.push_back({.m_szName = "ink on a grey building", .m_iHeroColour = N::COLOUR_InkBit | 3,
	                   .m_vecCalls = {"StartCombo(0,4)", "ReleaseGlint", "Notify", "ColourSound(16)", "Event3D(1,41)"},
	                   .m_iEndColour = 0});
	// The owner is told first that the building is lost. The second argument is 1 because he inks
	// it himself; the two multiplayer rows below, where another hero takes it, have 0.
	vecRows.push_back({.m_szName = "ink on one's own building", .m_iHeroColour = N::COLOUR_InkBit, .m_iStartColour = 3,
	                   .m_iOwner = 0, .m_uiBuildingFlags = B::Flags_Painted,
	                   .m_vecCalls = {"Painted(0,1)", "StartCombo(0,4)", "ReleaseGlint", "Notify", "ColourSound(16)",
	                                  "Event3D(1,41)"},
	                   .m_iEndColour = 0});
	// The combo still starts, but a building that is already inked releases no glint, notifies
	// nobody and makes no sound.
	vecRows.push_back({.m_szName = "ink on an inked building", .m_iHeroColour = N::COLOUR_InkBit,
	                   .m_uiBuildingFlags = B::Flags_Inked, .m_vecCalls = {"StartCombo(0,4)"}, .m_iEndColour = 0});
	// The thief scores before the former owner loses 10 points and is told of the loss.
	vecRows.push_back({.m_szName = "multiplayer steal", .m_iGameType = 0, .m_iHero = 1, .m_iStartColour = 3, .m_iOwner = 0,
	                   .m_uiBuildingFlags = B::Flags_Painted,
	                   .m_vecCalls = {"EndCombo(1)", "Score(1,0)", "AddPoints(0,-10,-1)", "Painted(0,0)", "Spend(1)",
	                                  "ReleaseGlint", "Notify", "ColourSound(2)", "Event3D(1,41)"},
	                   .m_iEndColour = 2});
	// Here the former owner loses 3 points, not 10 as in the steal above, and Painted comes before
	// AddPoints instead of after it. The thief spends nothing.
	vecRows.push_back({.m_szName = "multiplayer ink of another's building", .m_iGameType = 0, .m_iHero = 1,
	                   .m_iHeroColour = N::COLOUR_InkBit, .m_uiInstanceFlags = TerrainTypes::InstanceFlags_Uncounted,
	                   .m_iStartColour = 3, .m_iOwner = 0, .m_uiBuildingFlags = B::Flags_Painted,
	                   .m_vecCalls = {"Painted(0,0)", "AddPoints(0,-3,-1)", "StartCombo(1,4)", "ReleaseGlint", "Notify",
	                                  "ColourSound(16)", "Event3D(1,41)"},
	                   .m_iEndColour = 0});
	vecRows.push_back({.m_szName = "game type 2 off target", .m_iGameType = 2, .m_bTarget = false, .m_vecCalls = {},
	                   .m_iEndColour = 0});
	// The target is left at true, so it is the ink that is refused here, not the building.
	vecRows.push_back({.m_szName = "game type 2 ink", .m_iGameType = 2, .m_iHeroColour = N::COLOUR_InkBit, .m_vecCalls = {},
	                   .m_iEndColour = 0});
	// The hero still carries colour 2; the building takes his multiplayer colour, 5, instead.
	vecRows.push_back({.m_szName = "game type 3 paints the multiplayer colour", .m_iGameType = 3,
	                   .m_vecCalls = {"EndCombo(0)", "Score(0,0)", "Spend(1)", "ReleaseGlint", "Notify", "ColourSound(5)",
	                                  "Event3D(1,41)"},
	                   .m_iEndColour = 5});
	vecRows.push_back({.m_szName = "hero without paint", .m_iHeroColour = 0, .m_vecCalls = {}, .m_iEndColour = 0});
	// The sound comes at the touch itself, not at the update, hence the exception in the loop
	// below.
	vecRows.push_back({.m_szName = "locked", .m_uiBuildingFlags = B::Flags_Locked, .m_vecCalls = {"HeroSound(1,29)"},
	                   .m_iEndColour = 0});
	vecRows.push_back({.m_szName = "unpaintable", .m_uiBuildingFlags = B::Flags_Unpaintable, .m_vecCalls = {},
	                   .m_iEndColour = 0});
	// A building already in the hero's colour can still take a pattern when one is available. That
	// costs no paint and scores nothing. The next two rows take away one condition each: a pattern
	// already set, then no patterns at all.
	vecRows.push_back({.m_szName = "pattern on the same colour", .m_uiInstanceFlags = ACTIVE_EFFECT, .m_iStartColour = 2,
	                   .m_iOwner = 0, .m_uiBuildingFlags = B::Flags_Painted, .m_iPatternCount = 1,
	                   .m_vecCalls = {"Notify", "Transition(0,0,1)", "Event3D(1,41)"}, .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "pattern on a patterned building", .m_uiInstanceFlags = ACTIVE_EFFECT, .m_iStartColour = 2,
	                   .m_iOwner = 0, .m_uiBuildingFlags = B::Flags_Painted, .m_iPatternSet = 1, .m_iPatternCount = 1,
	                   .m_vecCalls = {}, .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "same colour without patterns", .m_iStartColour = 2, .m_iOwner = 0,
	                   .m_uiBuildingFlags = B::Flags_Painted, .m_vecCalls = {}, .m_iEndColour = 2});
	// Glint 90 is detached before the paint sequence begins.
	std::vector<std::string> vecSpecial = {"Detach(90)"};
	vecSpecial.insert(vecSpecial.end(), PAINT_2.begin(), PAINT_2.end());
	vecRows.push_back({.m_szName = "special glint", .m_iGlint = 90, .m_vecCalls = vecSpecial, .m_iEndColour = 2});
	// The boss link makes the difference, not the index: glint 12 is detached and pushed here, but
	// left alone in the last row, which lacks the flag.
	std::vector<std::string> vecBoss = {"Detach(12)", "PushGlint(12)"};
	vecBoss.insert(vecBoss.end(), PAINT_2.begin(), PAINT_2.end());
	vecRows.push_back({.m_szName = "boss-linked glint", .m_uiBuildingFlags = B::Flags_BossLinked, .m_iGlint = 12,
	                   .m_vecCalls = vecBoss, .m_iEndColour = 2});
	vecRows.push_back({.m_szName = "ordinary glint stays", .m_iGlint = 12, .m_vecCalls = PAINT_2, .m_iEndColour = 2});

	TerrainTypes::Instance* pInstance = Instance(1);
	ABuildingInstance* pBuilding = Building(1);
	for (const Row& rRow : vecRows) {
		SCOPED_TRACE(rRow.m_szName);
		// One building serves all rows, so it is reset first; resetting after the fields below are
		// written would undo them.
		pBuilding->Reset();
		pInstance->m_uiFlags = BASE_FLAGS | rRow.m_uiInstanceFlags;
		pBuilding->m_uiFlags = rRow.m_uiBuildingFlags;
		pBuilding->m_uiCurrentColour = TUINT8(rRow.m_iStartColour);
		pBuilding->m_iMultiplayerOwner = TINT8(rRow.m_iOwner);
		pBuilding->m_iGlintIndex = TINT16(rRow.m_iGlint);
		pBuilding->m_iPatternSet = TINT8(rRow.m_iPatternSet);
		m_oN.m_iGameType = rRow.m_iGameType;
		m_oN.m_iNumPlayers = rRow.m_iGameType >= 0 ? 2 : 1;
		m_oN.m_bTarget = rRow.m_bTarget;
		m_oN.m_iPatternCount = rRow.m_iPatternCount;
		m_oN.m_iChallengeColour = rRow.m_iChallengeColour;
		// Only the touching hero is rewritten. The other keeps what earlier rows gave him, so a
		// row must not rely on his defaults.
		Hero& rHero = m_oN.m_aHeroes[rRow.m_iHero];
		rHero.m_iColour = rRow.m_iHeroColour;
		rHero.m_uiFlags = rRow.m_uiHeroFlags;
		rHero.m_eState = rRow.m_eState;
		// Cleared after the set-up, so that calls made by Reset do not count towards the row.
		m_oN.m_vecCalls.clear();

		Touch(1, rRow.m_iHero);
		// Nothing but the locked sound happens before the building's update.
		if (!(rRow.m_uiBuildingFlags & B::Flags_Locked)) {
			EXPECT_TRUE(m_oN.m_vecCalls.empty());
		}
		m_pManager->Update(1.0f / 60.0f);
		EXPECT_EQ(m_oN.m_vecCalls, rRow.m_vecCalls);
		EXPECT_EQ(pBuilding->GetCurrentColour(), rRow.m_iEndColour);
	}
}

TEST_F(ABuildingInstanceTest, MultiplayerContestHoldsThePaintForItsTime)
{
	m_oN.m_iGameType = 0;
	m_oN.m_iNumPlayers = 3;
	m_oN.m_aHeroes[0].m_iColour = 2;
	m_oN.m_aHeroes[1].m_iColour = 3;
	m_oN.m_aHeroes[2].m_iColour = 4;
	// Heroes 0 and 1 are left at one size; hero 2 is the bigger one who may break a hold.
	m_oN.m_aHeroes[2].m_iSize = 1;
	ABuildingInstance* pBuilding = Building(1);

	// Two heroes of one size in the same frame: the first colour only.
	Touch(1, 0);
	Touch(1, 1);
	Tick(1.0f / 60.0f);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 2);
	EXPECT_EQ(pBuilding->GetMultiplayerOwner(), 0);

	// Within the hold the equal hero of another colour cannot repaint; the owner renews it and
	// scores nothing.
	Tick(0.3f);
	Touch(1, 1);
	m_oN.m_vecCalls.clear();
	Touch(1, 0);
	Tick(0.5f);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 2);
	// The refused touch of hero 1 is covered as well, since its calls would also have come during
	// the tick after the clear.
	EXPECT_TRUE(m_oN.m_vecCalls.empty());
	// By now 0.3 + 0.5 = 0.8 s have passed since the first paint, yet further down a hold is over
	// 0.7 s after its frame. The building is still active because the owner's touch started the
	// time again.
	EXPECT_TRUE(m_pManager->IsActive(pBuilding));

	// A bigger hero repaints at once.
	Touch(1, 2);
	Tick(1.0f / 60.0f);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 4);

	// Once the hold has run out an equal hero paints again.
	Tick(0.7f);
	EXPECT_FALSE(m_pManager->IsActive(pBuilding));
	// Size 0 is below hero 2's 1, so it is the spent hold and not his size that lets this touch
	// paint.
	m_oN.m_aHeroes[1].m_iSize = 0;
	Touch(1, 1);
	Tick(1.0f / 60.0f);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 3);
}

TEST_F(ABuildingInstanceTest, InkHoldsASecondFadesOverTwoAndTellsTheSpawners)
{
	// The id has to match the link that SetUp gave building 0, or the messages would go elsewhere.
	ProbeEntity* pSpawner = AddEntity(7, true);
	ABuildingInstance* pBuilding = Building(0);
	m_oN.m_aHeroes[0].m_iColour = 2;
	Touch(0, 0);
	Tick(1.0f / 60.0f);
	ASSERT_EQ(pBuilding->GetCurrentColour(), 2);
	// Its first colour sends the link message.
	EXPECT_EQ(pSpawner->m_vecMessages, std::vector<int>{1});

	// A black hero: the owner goes at once, the colour shows black, the spawner hears it.
	m_oN.m_aHeroes[0].m_iColour = N::COLOUR_InkBit | 2;
	m_oN.m_aHeroes[0].m_uiARGB = B::INK_COLOUR;
	Touch(0, 0);
	Tick(1.0f / 60.0f);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 0);
	EXPECT_EQ(pBuilding->GetMultiplayerOwner(), -1);
	// Masked, because a painted building also carries Flags_PaintedOnce, which is not at issue
	// here.
	EXPECT_EQ(pBuilding->GetFlags() & (B::Flags_Inked | B::Flags_Painted), TUINT32(B::Flags_Inked));
	EXPECT_EQ(pSpawner->m_vecMessages, (std::vector<int>{1, 1}));
	EXPECT_EQ(pBuilding->GetAmbientColour(), B::INK_COLOUR);

	// With the first frame this is about 0.92 s, still inside the one-second hold.
	Tick(0.9f);
	EXPECT_EQ(pBuilding->GetAmbientColour(), B::INK_COLOUR);
	Tick(1.0f);
	// The timer runs down over the two seconds of the fade, so half of it is the share of ink
	// left: 2 s gives 1, pure ink, and 0 s the default colour. Reading the timer spares the test
	// from summing frames.
	const TUINT32 uiHalfway = B::LerpColour(B::DEFAULT_AMBIENT_COLOUR, B::INK_COLOUR, pBuilding->m_fGrymTimer * 0.5f);
	EXPECT_EQ(pBuilding->GetAmbientColour(), uiHalfway);
	// If the fade had not begun, the check above would pass with pure ink on both sides.
	EXPECT_NE(uiHalfway, B::INK_COLOUR);
	// In all 0.9 + 1.0 + 1.2 = 3.1 s, past the hold of one second and the fade of two.
	Tick(1.2f);
	EXPECT_EQ(pBuilding->GetAmbientColour(), B::DEFAULT_AMBIENT_COLOUR);
	EXPECT_EQ(pBuilding->GetFlags() & B::Flags_Inked, 0u);
	EXPECT_FALSE(m_pManager->IsActive(pBuilding));
}

TEST_F(ABuildingInstanceTest, PaintOnceDimsAndIgnoresLaterTouches)
{
	ABuildingInstance* pBuilding = Building(2);
	Touch(2, 0);
	Tick(1.0f / 60.0f);
	ASSERT_EQ(pBuilding->GetCurrentColour(), 2);
	EXPECT_FALSE(pBuilding->IsAPaintableBuilding());
	// Dimming is delayed: nothing shows after 1 s, and it is complete after 1 + 1.6 = 2.6 s.
	Tick(1.0f);
	EXPECT_EQ(pBuilding->GetFlags() & B::Flags_Dimmed, 0u);
	Tick(1.6f);
	EXPECT_NE(pBuilding->GetFlags() & B::Flags_Dimmed, 0u);
	EXPECT_EQ(pBuilding->GetAmbientColour(), m_oN.GetDarkColour(2));
	EXPECT_FALSE(m_pManager->IsActive(pBuilding));

	// A different colour is needed, because a touch in the worn colour would be ignored on an
	// ordinary building too.
	m_oN.m_aHeroes[0].m_iColour = 5;
	m_oN.m_vecCalls.clear();
	Touch(2, 0);
	Tick(1.0f / 60.0f);
	EXPECT_TRUE(m_oN.m_vecCalls.empty());
	EXPECT_EQ(pBuilding->GetCurrentColour(), 2);
}

TEST_F(ABuildingInstanceTest, SetPaintColourCases)
{
	ABuildingInstance* pBuilding = Building(1);
	// The animated grey below fades only on an active instance, so the flag is set before the
	// first case.
	Instance(1)->m_uiFlags |= TerrainTypes::InstanceFlags_Active;
	pBuilding->SetPaintColour(3, 0, TFALSE, TFALSE);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 3);
	EXPECT_EQ(pBuilding->GetAmbientColour(), m_oN.GetBrightColour(3));
	EXPECT_EQ(pBuilding->GetFlags(), TUINT32(B::Flags_Painted | B::Flags_PaintedOnce));

	// The worn colour again: nothing at all.
	m_oN.m_vecCalls.clear();
	pBuilding->SetPaintColour(3, 0, TTRUE, TFALSE);
	EXPECT_TRUE(m_oN.m_vecCalls.empty());

	// Grey with animation on an active instance fades through ink, without activating.
	pBuilding->SetPaintColour(0, 0, TTRUE, TFALSE);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 0);
	EXPECT_NE(pBuilding->GetFlags() & B::Flags_Inked, 0u);
	EXPECT_FLOAT_EQ(pBuilding->m_fGrymTimer, B::s_cfFadeTime);
	EXPECT_EQ(m_oN.m_vecCalls, (std::vector<std::string>{"ReleaseGlint", "Notify"}));

	// Grey without animation: at once, the colour effect stopped.
	pBuilding->SetPaintColour(5, 0, TFALSE, TFALSE);
	// Cleared after colour 5 goes on, so that the list holds the calls of the grey alone.
	m_oN.m_vecCalls.clear();
	pBuilding->SetPaintColour(0, 0, TFALSE, TFALSE);
	// This also shows that the ink from the animated grey above is gone.
	EXPECT_EQ(pBuilding->GetFlags() & (B::Flags_Inked | B::Flags_Painted), 0u);
	EXPECT_EQ(pBuilding->GetAmbientColour(), B::DEFAULT_AMBIENT_COLOUR);
	EXPECT_EQ(m_oN.m_vecCalls, (std::vector<std::string>{"Finish", "ReleaseGlint", "Notify"}));

	// Black activates the building and inks it.
	pBuilding->SetPaintColour(16, -1, TFALSE, TFALSE);
	EXPECT_NE(pBuilding->GetFlags() & B::Flags_Inked, 0u);
	EXPECT_TRUE(m_pManager->IsActive(pBuilding));
	EXPECT_EQ(pBuilding->GetAmbientColour(), B::INK_COLOUR);
}

// The refusal of a touch while locked is the table's "locked" row; this test covers what locking
// and unlocking do to the paint.
TEST_F(ABuildingInstanceTest, LockRefusesPaintUntilUnlocked)
{
	ABuildingInstance* pBuilding = Building(1);
	m_oN.m_vecCalls.clear();
	pBuilding->SetPaintColour(3, 0, TFALSE, TFALSE);
	pBuilding->Lock();
	EXPECT_EQ(pBuilding->GetCurrentColour(), 0);
	// The whole word is compared: locking drops Painted and PaintedOnce along with the colour.
	EXPECT_EQ(pBuilding->GetFlags(), TUINT32(B::Flags_Locked));
	EXPECT_EQ(pBuilding->GetAmbientColour(), m_oN.GetLockedBuildingColour());
	EXPECT_EQ(m_oN.m_vecCalls.back(), "Painted(0,0)");
	pBuilding->Unlock();
	EXPECT_EQ(pBuilding->GetAmbientColour(), B::DEFAULT_AMBIENT_COLOUR);
	Touch(1, 0);
	Tick(1.0f / 60.0f);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 2);
}

TEST_F(ABuildingInstanceTest, PulseEasesBackToUnitScaleAndLeavesTheList)
{
	ABuildingInstance* pBuilding = Building(1);
	pBuilding->StartPulse(0.1f);
	Tick(0.05f, 0.05f);
	EXPECT_FLOAT_EQ(pBuilding->GetScale().x, 1.0f);
	Tick(0.1f, 0.05f);
	// The sine lies between -1 and 1, so the scale moves between 0.8 and 1.0: the pulse shrinks
	// the building and does not grow it beyond full size.
	EXPECT_FLOAT_EQ(pBuilding->GetScale().x, std::sin(pBuilding->m_fPulseTime * 12.0f) * 0.1f + 0.9f);
	// Stopping does not snap the scale back. The building needs further updates to ease to 1
	// before it can leave the active list, hence the long tick.
	pBuilding->StopPulse();
	Tick(3.0f);
	EXPECT_FLOAT_EQ(pBuilding->GetScale().x, 1.0f);
	EXPECT_EQ(pBuilding->GetFlags() & (B::Flags_Pulse | B::Flags_PulseReturn), 0u);
	EXPECT_FALSE(m_pManager->IsActive(pBuilding));
}

TEST(ABuildingInstanceLerp, EachByteTruncatesTowardZero)
{
	// The ends come back exactly, alpha included. Half way, green is 0xFF + (0x27 - 0xFF) x 0.5 =
	// 147 = 0x93, and blue is 139.5, cut to 139 = 0x8B.
	EXPECT_EQ(ABuildingInstance::LerpColour(0x00FFFFFF, 0xFF2A2718, 0.0f), 0x00FFFFFFu);
	EXPECT_EQ(ABuildingInstance::LerpColour(0x00FFFFFF, 0xFF2A2718, 1.0f), 0xFF2A2718u);
	// 0xFF + (0x2A - 0xFF) x 0.5 = 148.5 -> 148; alpha 127.5 -> 127.
	EXPECT_EQ(ABuildingInstance::LerpColour(0x00FFFFFF, 0xFF2A2718, 0.5f), 0x7F94938Bu);
}

} // namespace
} // namespace BuildingTest
