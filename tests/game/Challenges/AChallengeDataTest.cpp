// Challenge data as the challenge-data writer lays it out: every kind read back at its stride,
// the checks that refuse a malformed file before anything is replaced in place, and the
// replacement of ids by pointers, once per load.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Math/TMatrix44.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "tests/game/Challenges/ChallengeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/RecordImage.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;

// One record of each kind, in an order unlike the file's, each with fields of its own.
ChallengeDataSpec AllKindsSpec()
{
	// The GUIDs double as a key to where a record landed. The writer gets the kinds in the order
	// uber, paint, race and so on, while the reading test expects GUIDs 1, 3, 4, 2, 5, 6, 7, 8, 9
	// by kind index, so a list filed under the wrong kind shows up as a wrong GUID.
	ChallengeDataSpec oSpec;
	ChallengeSpec oPaint = Challenge(CHALLENGEKIND_Paint, 1, 90);
	// Targets and target values are parallel lists: entry 0 is terrain instance 4 with wanted
	// colour 3, entry 1 is -1 for both. Keep their lengths equal when adding a target.
	oPaint.m_vecTargets = {4, -1};
	oPaint.m_vecTargetValues = {3, -1};
	// GUID 7 is the car challenge further down, so the link leads to a challenge that exists in
	// the same file.
	oPaint.m_vecLinkedGUIDs = {7};
	oPaint.m_vecCameraRegions = {11, 12};
	oPaint.m_vecEntities = {300};
	// The numbers differ in each axis so that a shifted read is caught: the reading test looks for
	// 2 as the placement's y and 6 as the half extent's z.
	oPaint.m_vecTriggerBoxes = {{ChallengePlacement(1, 2, 3), {4, 5, 6, 0}}};
	oPaint.m_uiFlags = ChallengeData::DATA_Difficulty2 | ChallengeData::DATA_Quittable;
	oPaint.m_iIntroShot = 5;
	oPaint.m_iOutroShot = 6;
	oPaint.m_iDescriptionText = 100;
	ChallengeSpec oUber = Challenge(CHALLENGEKIND_Uber, 9, 300);
	// The first word of an uber challenge is the GUID of its sub-challenge, here the Z-jump
	// challenge 3. It has to name a challenge in the file, or the check refuses the whole data.
	oUber.m_aiWords[0] = 3;
	ChallengeSpec oRace = Challenge(CHALLENGEKIND_Race, 2);
	// For a race the four words are read back as waypoint set 1, time bonus 4, required colour -1
	// (any) and required size 2, in that order.
	oRace.m_aiWords = {1, 4, -1, 2};
	ChallengeSpec oZJump = Challenge(CHALLENGEKIND_ZJump, 3);
	oZJump.m_vecTargets = {0, 2};
	ChallengeSpec oCombat = Challenge(CHALLENGEKIND_Combat, 4);
	oCombat.m_vecTargets = {500, 501};
	// The same parallel list that holds wanted colours for a paint challenge holds target kinds
	// for a combat one, so entity 501 becomes the tank spawner.
	oCombat.m_vecTargetValues = {CombatChallengeData::TARGET_Turret, CombatChallengeData::TARGET_TankSpawner};
	ChallengeSpec oLandmark = Challenge(CHALLENGEKIND_Landmark, 5);
	oLandmark.m_vecTargets = {8, 9, 10};
	ChallengeSpec oCivilian = Challenge(CHALLENGEKIND_Civilian, 6);
	oCivilian.m_vecTargets = {600};
	ChallengeSpec oCar = Challenge(CHALLENGEKIND_Car, 7);
	oCar.m_vecTargets = {700, 701};
	ChallengeSpec oNull = Challenge(CHALLENGEKIND_Null, 8);
	oNull.m_aiWords[0] = NullChallengeData::REVOLUTIONARY_Combat;
	oSpec.m_vecChallenges = {oUber, oPaint, oRace, oZJump, oCombat, oLandmark, oCivilian, oCar, oNull};
	return oSpec;
}

// GoogleTest builds a fresh fixture for each test, so neither loaded data nor captured lines carry
// over from one test to the next. Within a test the lines do pile up, which is why the loops below
// clear them.
class AChallengeDataTest : public testing::Test
{
protected:
	ChallengeTest::ChallengeLevel m_oLevel;
	VarenTest::LogCapture m_oErrors;
};

} // namespace

TEST_F(AChallengeDataTest, EveryKindIsReadAtItsStrideWithItsHeaderAndFields)
{
	// A null result means the check refused the file. The assertion after it must stop the test,
	// since everything below reads through the pointer.
	ChallengesData* pData = m_oLevel.LoadChecked(AllKindsSpec());
	ASSERT_NE(pData, nullptr);
	EXPECT_TRUE(m_oErrors.Errors().empty());
	EXPECT_EQ(pData->GetTotalCount(), 9u);
	// Expected GUIDs by kind index, in the order paint, Z-jump, combat, race, landmark, civilian,
	// car, null, uber. A change in the order of the kinds has to be followed here.
	const TINT aiGUIDs[ChallengesData::KIND_NUMOF] = {1, 3, 4, 2, 5, 6, 7, 8, 9};
	for (TINT k = 0; k < ChallengesData::KIND_NUMOF; k++) {
		SCOPED_TRACE(k);
		// This has to be an assertion that ends the test: with a count of 0, record 0 of the kind
		// would not exist and the lines below would read foreign memory.
		ASSERT_EQ(pData->GetCount(k), 1u);
		EXPECT_EQ(pData->GetRecord(k, 0)->m_iGUID, aiGUIDs[k]);
		EXPECT_EQ(pData->KindOf(pData->GetRecord(k, 0)), k);
		EXPECT_EQ(pData->FindRecord(aiGUIDs[k]), pData->GetRecord(k, 0));
		// The expected x is ten times the GUID, for example 20 for race challenge 2, which ties a
		// placement to its own record and shows that the placement pointers were not mixed up
		// between records.
		EXPECT_EQ(pData->GetRecord(k, 0)->m_pTransform->GetTranslation().x, 10.0f * TFLOAT(aiGUIDs[k]));
	}

	// GetRecord hands out the common header, and the cast to the kind's own type works because the
	// header sits at the start of the record. Moving m_oHeader within a record type would break
	// the casts in this test.
	const auto& rPaint = *reinterpret_cast<PaintChallengeData*>(pData->GetRecord(ChallengesData::KIND_Paint, 0));
	const ChallengeData& rHeader = rPaint.m_oHeader;
	EXPECT_EQ(rHeader.m_iTime, 90);
	EXPECT_TRUE(rHeader.IsTimed());
	EXPECT_EQ(rHeader.m_iIntroShot, 5);
	EXPECT_EQ(rHeader.m_iOutroShot, 6);
	EXPECT_EQ(rHeader.m_iDescriptionText, 100);
	EXPECT_EQ(rHeader.m_iSummaryText, -1);
	EXPECT_EQ(rHeader.m_uiFlags, TUINT32(ChallengeData::DATA_Difficulty2 | ChallengeData::DATA_Quittable));
	// The list lengths are asserted before the lists are indexed, so a wrong count ends the test
	// instead of reading past a list.
	ASSERT_EQ(rHeader.m_uiNumLinkedChallenges, 1);
	EXPECT_EQ(rHeader.m_apLinkedChallenges.Get()[0].m_iID, 7);
	ASSERT_EQ(rHeader.m_iNumCameraRegions, 2);
	EXPECT_EQ(rHeader.m_aiCameraRegions.Get()[1], 12);
	ASSERT_EQ(rHeader.m_uiNumEntities, 1);
	EXPECT_EQ(rHeader.m_aiEntities.Get()[0].m_iID, 300);
	ASSERT_EQ(rHeader.m_uiNumTriggerBoxes, 1);
	EXPECT_EQ(rHeader.m_aTriggerBoxes.Get()[0].m_pHalfExtents->z, 6.0f);
	EXPECT_EQ(rHeader.m_aTriggerBoxes.Get()[0].m_pTransform->GetTranslation().y, 2.0f);
	ASSERT_EQ(rPaint.m_uiNumTargets, 2u);
	EXPECT_EQ(rPaint.m_pTargets.Get()[0].m_oInstance.m_iID, 4);
	EXPECT_EQ(rPaint.m_pTargets.Get()[0].m_iWantedColour, 3);
	// The second target shows that -1 comes through as a signed value, and that the done mark
	// beside it starts at 0.
	EXPECT_EQ(rPaint.m_pTargets.Get()[1].m_iWantedColour, -1);
	EXPECT_EQ(rPaint.m_pTargets.Get()[1].m_iDone, 0);

	const auto& rRace = *reinterpret_cast<RaceChallengeData*>(pData->GetRecord(ChallengesData::KIND_Race, 0));
	// No time was given for the race, unlike the 90 of the paint challenge, so this covers the
	// untimed side of IsTimed.
	EXPECT_FALSE(rRace.m_oHeader.IsTimed());
	EXPECT_EQ(rRace.m_iWaypointSet, 1);
	EXPECT_EQ(rRace.m_iTimeBonus, 4);
	EXPECT_EQ(rRace.m_iRequiredColour, RaceChallengeData::ANY);
	EXPECT_EQ(rRace.m_iRequiredSize, 2);
	const auto& rZJump = *reinterpret_cast<ZJumpChallengeData*>(pData->GetRecord(ChallengesData::KIND_ZJump, 0));
	ASSERT_EQ(rZJump.m_uiNumSets, 2u);
	EXPECT_EQ(rZJump.m_aiZJumpSets.Get()[1].m_oSet.m_iID, 2);
	const auto& rCombat = *reinterpret_cast<CombatChallengeData*>(pData->GetRecord(ChallengesData::KIND_Combat, 0));
	ASSERT_EQ(rCombat.m_uiNumTargets, 2u);
	EXPECT_EQ(rCombat.m_pTargets.Get()[1].m_iEntityID, 501);
	EXPECT_EQ(rCombat.m_pTargets.Get()[1].m_eKind, CombatChallengeData::TARGET_TankSpawner);
	const auto& rLandmark = *reinterpret_cast<LandmarkChallengeData*>(pData->GetRecord(ChallengesData::KIND_Landmark, 0));
	ASSERT_EQ(rLandmark.m_uiNumLandmarks, 3u);
	EXPECT_EQ(rLandmark.m_pLandmarks.Get()[2].m_iID, 10);
	const auto& rCar = *reinterpret_cast<CarChallengeData*>(pData->GetRecord(ChallengesData::KIND_Car, 0));
	ASSERT_EQ(rCar.m_uiNumTargets, 2u);
	EXPECT_EQ(rCar.m_pTargets.Get()[1].m_iEntityID, 701);
	const auto& rCivilian = *reinterpret_cast<CivilianChallengeData*>(pData->GetRecord(ChallengesData::KIND_Civilian, 0));
	EXPECT_EQ(rCivilian.m_pTargets.Get()[0].m_iEntityID, 600);
	EXPECT_EQ(reinterpret_cast<NullChallengeData*>(pData->GetRecord(ChallengesData::KIND_Null, 0))->m_eRevolutionary,
	          NullChallengeData::REVOLUTIONARY_Combat);
	EXPECT_EQ(reinterpret_cast<UberChallengeData*>(pData->GetRecord(ChallengesData::KIND_Uber, 0))->m_oSubChallenge.m_iID, 3);
}

TEST_F(AChallengeDataTest, SeveralRecordsOfAKindFollowEachOtherAtTheKindsStride)
{
	ChallengeDataSpec oSpec;
	for (int k = 0; k < CHALLENGEKIND_NUMOF; k++)
		for (int i = 0; i < 2; i++) {
			// The GUIDs are k * 2 and k * 2 + 1, so kind 2 gets 4 and 5 and no GUID occurs twice.
			// The loop counts in the writer's kinds while the checks below count in the reader's,
			// so the test also depends on the two numberings agreeing.
			ChallengeSpec oChallenge = Challenge(ChallengeKind(k), k * 2 + i);
			// Both uber records name GUID 0, the first record of kind 0. Without a sub-challenge
			// that exists the file would be refused before any stride could be compared.
			if (k == CHALLENGEKIND_Uber) oChallenge.m_aiWords[0] = 0;
			oSpec.m_vecChallenges.push_back(oChallenge);
		}
	ChallengesData* pData = m_oLevel.LoadChecked(oSpec);
	ASSERT_NE(pData, nullptr);
	for (TINT k = 0; k < ChallengesData::KIND_NUMOF; k++) {
		SCOPED_TRACE(k);
		const auto* pFirst = reinterpret_cast<const TUINT8*>(pData->GetRecord(k, 0));
		const auto* pSecond = reinterpret_cast<const TUINT8*>(pData->GetRecord(k, 1));
		// The pointers are taken as bytes above so that their difference is the stride in bytes,
		// not a number of headers.
		EXPECT_EQ(TUINT32(pSecond - pFirst), ChallengesData::STRIDES[k]);
		// Reader and writer keep their record sizes separately, so a field added on one side alone
		// fails here.
		EXPECT_EQ(ChallengesData::STRIDES[k], ChallengeRecordSize(ChallengeKind(k)));
		EXPECT_EQ(pData->GetRecord(k, 1)->m_iGUID, k * 2 + 1);
	}
}

TEST_F(AChallengeDataTest, AFileWithNoChallengesPassesWithAllCountsZero)
{
	ChallengesData* pData = m_oLevel.LoadChecked(ChallengeDataSpec());
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->GetTotalCount(), 0u);
	// GUID 0 is a usable GUID, as the test above shows, so looking it up in an empty file must
	// give null and not a zeroed record.
	EXPECT_EQ(pData->FindRecord(0), nullptr);
}

// Each fault, made in an otherwise sound file, refuses the whole file with one line naming it.
TEST_F(AChallengeDataTest, AMalformedFileIsRefusedBeforeAnythingIsReplaced)
{
	using Edit = std::function<void(ChallengeDataSpec&, RecordImage&, uint32_t)>;
	// Offsets in the first paint record (the symbol's first list).
	auto PaintRecord = [](RecordImage& a_rImage, uint32_t a_uiSymbol) { return a_rImage.ReadWord(a_uiSymbol + 4); };
	// A case can spoil the data at two stages: m_fnSpec changes the description before it is
	// written, m_fnImage patches the finished bytes at offsets from the symbol, for faults the
	// description can't express. A null function skips its stage. The patches use fixed offsets,
	// such as 64 for the second paint record, so a change of the record layout means changing them
	// too.
	const struct
	{
		const char* m_szName;
		Edit m_fnSpec;
		Edit m_fnImage;
		const char* m_szLine;
	} aCases[] = {
	    {"count past the file", nullptr, [](auto&, RecordImage& r, uint32_t s) { r.PatchWord(s, 1000); }, "record list"},
	    {"list pointer past the file", nullptr,
	     [](auto&, RecordImage& r, uint32_t s) { r.PatchPointer(s + 4, r.Size() - 8); }, "record list"},
	    {"placement outside", nullptr,
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchPointer(PaintRecord(r, s), RecordImage::NULL_TARGET); }, "placement"},
	    {"linked GUIDs past the file", [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecLinkedGUIDs = {2}; },
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchPointer(PaintRecord(r, s) + 4, r.Size() - 2); }, "linked GUIDs"},
	    {"negative region count", [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecCameraRegions = {3}; },
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchWord(PaintRecord(r, s) + 48, 0x00FF0000u); }, "camera region count"},
	    {"box extents outside",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecTriggerBoxes = {ChallengeBoxSpec()}; },
	     [&](auto&, RecordImage& r, uint32_t s) {
		     // The box list is reached through the record's pointer at offset 12, and a box keeps
		     // its extents pointer at offset 4. Aimed four bytes before the end of the file, that
		     // pointer starts inside the file, but the vector it names doesn't fit.
		     const uint32_t uiBoxes = r.ReadWord(PaintRecord(r, s) + 12);
		     r.PatchPointer(uiBoxes + 4, r.Size() - 4);
	     },
	     "trigger box"},
	    {"entity id 1024", [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecEntities = {5, 1024}; }, nullptr,
	     "linked entity id"},
	    {"entity id -1", [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecEntities = {-1}; }, nullptr,
	     "linked entity id"},
	    {"paint instance past the terrain", [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecTargets = {100}; },
	     nullptr, "terrain instance"},
	    {"paint targets past the file", [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges[0].m_vecTargets = {1}; },
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchWord(PaintRecord(r, s) + 60, 0x10000000u); }, "targets"},
	    {"Z-jump set -1",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_ZJump, 5)), c.m_vecChallenges.back().m_vecTargets = {-1}; },
	     nullptr, "Z-jump set"},
	    {"waypoint set past the level",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Race, 5)), c.m_vecChallenges.back().m_aiWords[0] = 5; },
	     nullptr, "waypoint set"},
	    {"landmark past the terrain",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Landmark, 5)), c.m_vecChallenges.back().m_vecTargets = {-1}; },
	     nullptr, "landmark"},
	    {"combat target kind 5",
	     [](ChallengeDataSpec& c, auto&, auto) {
		     // Entity id 20 is within the id table, so the unknown kind 5 is the one thing left to
		     // refuse.
		     c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Combat, 5));
		     c.m_vecChallenges.back().m_vecTargets = {20};
		     c.m_vecChallenges.back().m_vecTargetValues = {5};
	     },
	     nullptr, "kind is unknown"},
	    {"car target id past the table",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Car, 5)), c.m_vecChallenges.back().m_vecTargets = {4000}; },
	     nullptr, "entity id"},
	    {"uber naming no challenge",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Uber, 5)), c.m_vecChallenges.back().m_aiWords[0] = 77; },
	     nullptr, "names no challenge"},
	    {"uber chain in a circle",
	     [](ChallengeDataSpec& c, auto&, auto) {
		     // Uber 5 starts its chain at paint 1, which links to car 2, which links back to 1.
		     // Following the links without a guard would not end.
		     c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Uber, 5));
		     c.m_vecChallenges.back().m_aiWords[0] = 1;
		     c.m_vecChallenges[0].m_vecLinkedGUIDs = {2};
		     c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Car, 2));
		     c.m_vecChallenges.back().m_vecLinkedGUIDs = {1};
	     },
	     nullptr, "circle"},
	    {"uber chain forking",
	     [](ChallengeDataSpec& c, auto&, auto) {
		     // Paint 1 links to both 2 and 3, so the chain has no single next step. Both cars are
		     // added so that the links lead to real challenges and the fork itself is what gets
		     // reported.
		     c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Uber, 5));
		     c.m_vecChallenges.back().m_aiWords[0] = 1;
		     c.m_vecChallenges[0].m_vecLinkedGUIDs = {2, 3};
		     c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Car, 2));
		     c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Car, 3));
	     },
	     nullptr, "more than one"},
	    {"uber in its own chain",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Uber, 5)), c.m_vecChallenges.back().m_aiWords[0] = 5; },
	     nullptr, "uber challenge"},
	    {"placement on the symbol", nullptr,
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchPointer(PaintRecord(r, s), s); }, "overlaps"},
	    {"two records sharing a placement",
	     [](ChallengeDataSpec& c, auto&, auto) { c.m_vecChallenges.push_back(Challenge(CHALLENGEKIND_Paint, 2)); },
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchWord(PaintRecord(r, s) + 64, r.ReadWord(PaintRecord(r, s))); },
	     "overlaps"},
	    {"built before", nullptr,
	     [&](auto&, RecordImage& r, uint32_t s) { r.PatchWord(PaintRecord(r, s) + 52, 0x00010000u); }, "built before"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		ChallengeDataSpec oSpec;
		// The starting point is one paint challenge with GUID 1, at index 0 of the description and
		// first in the paint list. The edits above rely on that place, and those that add
		// challenges use other GUIDs.
		oSpec.m_vecChallenges = {Challenge(CHALLENGEKIND_Paint, 1)};
		RecordImage oImage;
		// The leading word keeps the challenge data from starting at offset 0, so code that
		// mistook an offset within the data for one within the file would be noticed.
		oImage.AppendWord(7);
		// The symbol has no offset before the data is written, so 0 is passed in its place; the
		// description edits ignore it.
		if (rCase.m_fnSpec) rCase.m_fnSpec(oSpec, oImage, 0);
		const uint32_t uiSymbol = WriteChallengeData(oImage, oSpec);
		if (rCase.m_fnImage) rCase.m_fnImage(oSpec, oImage, uiSymbol);
		// Lines from the case before would otherwise count towards the single line expected here.
		m_oErrors.Clear();
		EXPECT_EQ(ChallengesData::Check(&m_oLevel.Load(oImage), ChallengeTest::ChallengeLevel::LIMITS), nullptr);
		// Exactly one line is required, so the two searches below must both match that same line:
		// it names the fault and says the data was refused. The assertion also protects the
		// Errors()[0] in their messages.
		ASSERT_EQ(m_oErrors.Errors().size(), 1u);
		EXPECT_NE(m_oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, rCase.m_szLine), 0u) << m_oErrors.Errors()[0];
		EXPECT_NE(m_oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "Challenge data refused"), 0u) << m_oErrors.Errors()[0];
	}
}

TEST_F(AChallengeDataTest, AContainerWithoutTheSymbolIsRefused)
{
	RecordImage oImage;
	oImage.AppendWord(7);
	// Zero bytes would read as empty lists if they were taken for challenge data, so the refusal
	// has to come from the missing symbol and not from bad contents.
	oImage.AppendZeros(72);
	EXPECT_EQ(ChallengesData::Check(&m_oLevel.Load(oImage), ChallengeTest::ChallengeLevel::LIMITS), nullptr);
	EXPECT_NE(m_oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "no \"Challenges\" record"), 0u);
	EXPECT_EQ(ChallengesData::Check(nullptr, ChallengeTest::ChallengeLevel::LIMITS), nullptr);
}

// The sound values at the edges: -1 for "none" or "any", and the last index of each table.
TEST_F(AChallengeDataTest, NoneAndAnyValuesAndTheLastIndicesPass)
{
	ChallengeDataSpec oSpec;
	ChallengeSpec oPaint = Challenge(CHALLENGEKIND_Paint, 1);
	// A paint target may be -1, whereas a landmark of -1 is refused in the malformed cases. The
	// highest index is one below the limit, because the limit is a count.
	oPaint.m_vecTargets = {-1, ChallengeTest::ChallengeLevel::LIMITS.m_iNumTerrainInstances - 1};
	oPaint.m_vecTargetValues = {-1, -1};
	// These are the two ends of the id table; the values just outside, -1 and 1024, are refused in
	// the malformed cases.
	oPaint.m_vecEntities = {0, ChallengeData::MAX_GUID};
	ChallengeSpec oRace = Challenge(CHALLENGEKIND_Race, 2);
	// A race may have waypoint set -1, while a Z-jump set of -1 is refused, so the checks for the
	// two can't be merged into one range test.
	oRace.m_aiWords = {-1, 0, -1, -1};
	ChallengeSpec oOtherRace = Challenge(CHALLENGEKIND_Race, 3);
	oOtherRace.m_aiWords = {ChallengeTest::ChallengeLevel::LIMITS.m_iNumWaypointSets - 1, 0, -1, -1};
	ChallengeSpec oZJump = Challenge(CHALLENGEKIND_ZJump, 4);
	oZJump.m_vecTargets = {ChallengeTest::ChallengeLevel::LIMITS.m_iNumZJumpSets - 1};
	oSpec.m_vecChallenges = {oPaint, oRace, oOtherRace, oZJump};
	EXPECT_NE(m_oLevel.LoadChecked(oSpec), nullptr);
	EXPECT_TRUE(m_oErrors.Errors().empty());
}

// Building replaces ids by pointers in place; a restart resets the challenge and leaves them; a
// second build of the same loaded data, or a second check, is refused instead of reading
// pointers as ids.
TEST_F(AChallengeDataTest, IdsBecomePointersOncePerLoad)
{
	ChallengeTest::RecordingNeighbours oNeighbours;
	// Entity 300 exists before the links are resolved, while 301 is deliberately not created,
	// which gives one id that can be found and one that can't.
	EntityTest::ATestEntity* pLinked = m_oLevel.Entity(300);
	ChallengeDataSpec oSpec;
	ChallengeSpec oFirst = Challenge(CHALLENGEKIND_Paint, 1);
	oFirst.m_vecEntities = {300, 301};
	oFirst.m_vecLinkedGUIDs = {2};
	oSpec.m_vecChallenges = {oFirst, Challenge(CHALLENGEKIND_Car, 2)};
	// The loaded container is kept, not just the checked data, because the end of the test checks
	// the very same memory a second time.
	Varen::TVRB& rVRB = m_oLevel.Load(oSpec);
	ChallengesData* pData = ChallengesData::Check(&rVRB, ChallengeTest::ChallengeLevel::LIMITS);
	ASSERT_NE(pData, nullptr);
	ChallengeData* pRecord = pData->GetRecord(ChallengesData::KIND_Paint, 0);

	// Challenges live on the heap, whose addresses fit the records' 4-byte fields.
	auto pPaint = std::make_unique<AChallenge>(AChallenge::Type_Paint);
	auto pCar = std::make_unique<AChallenge>(AChallenge::Type_Car);
	AChallenge& oPaint = *pPaint;
	AChallenge& oCar = *pCar;
	// The keys are the GUIDs from the records, so that the paint challenge's link to 2 can be
	// turned into the car challenge.
	oNeighbours.m_mapChallenges = {{1, &oPaint}, {2, &oCar}};
	ASSERT_TRUE(oPaint.Create(pRecord));
	ASSERT_TRUE(oCar.Create(pData->GetRecord(ChallengesData::KIND_Car, 0)));
	// Links are resolved after both challenges are created, as the first one links to one that is
	// built later.
	oPaint.ResolveLinks();
	oCar.ResolveLinks();
	EXPECT_EQ(pRecord->m_aiEntities.Get()[0].m_pObject.Get(), pLinked);
	// An id without an entity must become null; left as 301 it would be taken for an address by
	// whoever reads the pointer.
	EXPECT_EQ(pRecord->m_aiEntities.Get()[1].m_pObject.Get(), nullptr);
	EXPECT_EQ(oPaint.GetLinkedChallenge(0), &oCar);
	// The car's own record links to nothing. Its prerequisite comes from the paint challenge that
	// links to it.
	EXPECT_TRUE(oCar.HasPrerequisites());

	oPaint.Reset(TFALSE);
	// Both forms of the reset are tried, one after the other, since neither may turn the pointers
	// back into ids or clear them.
	oPaint.Reset(TTRUE);
	EXPECT_EQ(pRecord->m_aiEntities.Get()[0].m_pObject.Get(), pLinked);
	EXPECT_EQ(oPaint.GetLinkedChallenge(0), &oCar);

	auto pAgain = std::make_unique<AChallenge>(AChallenge::Type_Paint);
	EXPECT_FALSE(pAgain->Create(pRecord));
	EXPECT_NE(m_oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "built before"), 0u);
	// A refused Create must not leave a revolutionary behind on the new challenge.
	EXPECT_EQ(pAgain->GetRevolutionary(), nullptr);
	// The refused Create has already logged the same words, so without clearing them the last
	// expectation would pass even if the check said nothing.
	m_oErrors.Clear();
	EXPECT_EQ(ChallengesData::Check(&rVRB, ChallengeTest::ChallengeLevel::LIMITS), nullptr);
	EXPECT_NE(m_oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "built before"), 0u);
}

// The GUID is also the revolutionary's entity id: one outside the id table, or one an entity
// (or an earlier challenge's revolutionary) holds, leaves the challenge out with a line.
TEST_F(AChallengeDataTest, AChallengeWhoseGUIDIsOutOfRangeOrTakenIsLeftOut)
{
	ChallengeTest::RecordingNeighbours oNeighbours;
	// This entity takes id 40 in advance, so the third challenge below finds its GUID in use.
	m_oLevel.Entity(40);
	ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Challenge(CHALLENGEKIND_Paint, 1024), Challenge(CHALLENGEKIND_Paint, -1),
	                         Challenge(CHALLENGEKIND_Paint, 40), Challenge(CHALLENGEKIND_Paint, 3),
	                         Challenge(CHALLENGEKIND_Paint, 3)};
	// The check lets the file through despite GUIDs 1024 and -1 and the repeated 3. These are
	// dealt with one challenge at a time in Create, so one bad GUID doesn't cost the level its
	// other challenges.
	ChallengesData* pData = m_oLevel.LoadChecked(oSpec);
	ASSERT_NE(pData, nullptr);
	// One entry for each record in file order. The first 3 is built and its revolutionary then
	// holds the id, so the second 3 is turned away just as 40 is.
	const struct
	{
		TBOOL m_bBuilt;
		const char* m_szLine;
	} aExpected[] = {{TFALSE, "outside 0 .. 1023"}, {TFALSE, "outside 0 .. 1023"}, {TFALSE, "entity holds"}, {TTRUE, nullptr},
	                 {TFALSE, "entity holds"}};
	// The challenges are kept until the end of the test, so the fourth one still holds id 3 when
	// the fifth asks for it.
	std::vector<std::unique_ptr<AChallenge>> vecChallenges;
	for (TUINT32 i = 0; i < 5; i++) {
		SCOPED_TRACE(i);
		m_oErrors.Clear();
		vecChallenges.push_back(std::make_unique<AChallenge>(AChallenge::Type_Paint));
		EXPECT_EQ(vecChallenges[i]->Create(pData->GetRecord(ChallengesData::KIND_Paint, i)), aExpected[i].m_bBuilt);
		EXPECT_EQ(vecChallenges[i]->GetRevolutionary() != nullptr, bool(aExpected[i].m_bBuilt));
		if (aExpected[i].m_szLine != nullptr) {
			EXPECT_NE(m_oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, aExpected[i].m_szLine), 0u);
		} else {
			EXPECT_TRUE(m_oErrors.Errors().empty());
		}
	}
	// The refused duplicate must not have replaced or removed the holder: id 3 still leads to the
	// fourth challenge's revolutionary.
	EXPECT_EQ(ABaseEntity::FindIDEntity(3), vecChallenges[3]->GetRevolutionary());
}
