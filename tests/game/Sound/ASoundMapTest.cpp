/*
 * Checks the numbering that ties sound ids, groups and event indices together, and the agreement
 * of the sample project with it. A table of id ranges written out by hand is compared with the
 * lookups of ASoundMap in both directions, from group to ids and from id back to group and event.
 * Ids and categories outside the map are then tried for their refusal values. The last test
 * compares the sample project's group and event counts with the same map, so a sound added to one
 * side alone shows up here. No test here starts a sound system.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundMap.h"
#include "tests/support/AssertCapture.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace {

// One group's path with its first and last sound id, both inclusive, so a group of one sound has
// the same id twice.
struct SoundMapRange
{
	const char* m_szPath;
	TINT m_iFirst;
	TINT m_iLast;
};

// The sound map's groups as ranges of sound ids, in group-id order.
constexpr SoundMapRange kSoundMapRanges[] = {
    {"SFX/PLOM_SFX", 0, 27},
    {"SFX/COMMON", 28, 60},
    {"SFX/FRONT_END", 61, 65},
    {"SFX/MURKIN", 66, 71},
    {"SFX/GUI", 72, 84},
    {"SFX/INTERACTABLES", 85, 109},
    {"SFX/LEVELS/ABYSS", 110, 119},
    {"SFX/LEVELS/BRIDGE", 120, 130},
    {"SFX/LEVELS/COMMON_LEVELS", 131, 155},
    {"SFX/LEVELS/DAM", 156, 168},
    {"SFX/LEVELS/PRISMOOR", 169, 176},
    {"SFX/LEVELS/SOOTY_DOCKS", 177, 185},
    {"SFX/LEVELS/SOOTY_FUNPARK", 186, 192},
    {"SFX/LEVELS/LAST_RESORT", 193, 203},
    {"SFX/LEVELS/LM_COMMON", 204, 213},
    {"SFX/LEVELS/MILITARY", 214, 228},
    {"SFX/LEVELS/MULTIPLAYER", 229, 232},
    {"SFX/LEVELS/SLUMS", 233, 241},
    {"SFX/LEVELS/SPACESHIP", 242, 265},
    {"SFX/LEVELS/SPRINTS", 266, 276},
    {"SFX/LOADING_LOOP_1", 277, 277},
    {"SFX/LOADING_LOOP_2", 278, 278},
    {"SFX/LOADING_LOOP_3", 279, 279},
    {"SFX/LOADING_LOOP_4", 280, 280},
    {"SFX/LOADING_SOUNDS", 281, 285},
    {"SFX/NMEs/SOOTY_BATON", 286, 294},
    {"SFX/NMEs/SOOTY_BIKE", 295, 298},
    {"SFX/NMEs/SOOTY_BLIMP", 299, 299},
    {"SFX/NMEs/SOOTY_PEN", 300, 308},
    {"SFX/NMEs/SOOTY_TANK", 309, 314},
    {"SFX/NMEs/SOOTY_TURRET", 315, 328},
    {"SFX/NMEs/LEECH_BOT", 329, 341},
    {"SFX/NMEs/SOOTY_ELITE", 342, 347},
    {"SFX/NMEs/BOSS_MECH", 348, 379},
    {"SFX/PHYSICS_SOUNDS", 380, 394},
    {"SFX/PLATFORMS", 395, 430},
    {"SFX/LUMRIN", 431, 438},
    {"SFX/REVOLUTIONARIES/REVOLUTIONARY", 439, 443},
    {"SFX/REVOLUTIONARIES/REV_ORANGE", 444, 446},
    {"SFX/REVOLUTIONARIES/REV_BLUE", 447, 452},
    {"SFX/REVOLUTIONARIES/REV_SAGE", 453, 456},
    {"SFX/VEHICLES/CAR", 457, 461},
    {"SFX/VEHICLES/BOAT", 462, 463},
    {"SFX/VEHICLES/MONORAIL", 464, 464},
    {"SFX/VEHICLES/PRISON_CAR", 465, 465},
};
// A row's position in the table is its group id, so a group added to the map without a row here
// stops the build.
static_assert(std::size(kSoundMapRanges) == ASoundMap::GROUPID_COUNT);

TEST(ASoundMap, EverySoundIdLiesInItsGroupsRange)
{
	// The id the next range has to begin with: PLOM_SFX ends at 27, so COMMON must begin at 28. A
	// gap or overlap ends the test at once, as later rows would be off as well.
	TINT iNextFirst = 0;
	for (TINT iGroup = 0; iGroup < ASoundMap::GROUPID_COUNT; ++iGroup) {
		const SoundMapRange& rRange = kSoundMapRanges[iGroup];
		SCOPED_TRACE(rRange.m_szPath);
		ASSERT_EQ(rRange.m_iFirst, iNextFirst) << "ranges follow each other without gaps";
		EXPECT_STREQ(ASoundMap::GetGroupPath(iGroup), rRange.m_szPath);
		EXPECT_EQ(ASoundMap::GetFirstSound(iGroup), rRange.m_iFirst);
		EXPECT_EQ(ASoundMap::GetGroupSoundCount(iGroup), rRange.m_iLast - rRange.m_iFirst + 1);
		for (TINT iSound = rRange.m_iFirst; iSound <= rRange.m_iLast; ++iSound) {
			EXPECT_EQ(ASoundMap::GetSoundGroup(iSound), iGroup) << iSound;
			// An event index counts from the start of its group: sound 30 lies in COMMON, which
			// begins at 28, so its index is 2.
			EXPECT_EQ(ASoundMap::GetEventIndex(iSound), iSound - rRange.m_iFirst) << iSound;
		}
		iNextFirst = rRange.m_iLast + 1;
	}
	// The last range ends at 465, which makes the count 466, one past the highest valid id.
	EXPECT_EQ(iNextFirst, ASoundMap::SOUNDID_COUNT);
}

TEST(ASoundMap, IdsOutsideTheMapGiveNothing)
{
	for (TINT iSound : {TINT(ASoundMap::SOUNDID_INVALID), TINT(ASoundMap::SOUNDID_COUNT), -100, 1000}) {
		EXPECT_EQ(ASoundMap::GetSoundGroup(iSound), ASoundMap::GROUPID_INVALID) << iSound;
		EXPECT_EQ(ASoundMap::GetEventIndex(iSound), -1) << iSound;
	}
	for (TINT iGroup : {TINT(ASoundMap::GROUPID_INVALID), TINT(ASoundMap::GROUPID_COUNT)}) {
		EXPECT_EQ(ASoundMap::GetGroupPath(iGroup), nullptr) << iGroup;
		EXPECT_EQ(ASoundMap::GetGroupSoundCount(iGroup), 0) << iGroup;
	}
}

// PlaySound asserts on a negative id; 466 passes the assertion's bound and still plays nothing.
TEST(ASoundMap, PlaySoundRefusesIdsOutsideTheMap)
{
	struct SoundMapPlayCase
	{
		TINT m_iSound;
		TBOOL m_bAsserts;
	};
	constexpr SoundMapPlayCase kSoundMapPlayCases[] = {{-1, TTRUE}, {466, TFALSE}, {467, TTRUE}};
	for (const SoundMapPlayCase& rCase : kSoundMapPlayCases) {
		// A fresh capture for each id keeps the assertion raised for -1 from being counted for
		// 466. The returned event is null in all three cases, so the assertion is what tells them
		// apart.
		VarenTest::AssertCapture oCapture;
		EXPECT_TRUE(ASoundInterface::PlaySound(rCase.m_iSound).IsNull()) << rCase.m_iSound;
		EXPECT_EQ(oCapture.Saw("ASoundMap::SOUNDID_INVALID < a_iSound && ASoundMap::SOUNDID_COUNT >= a_iSound"), rCase.m_bAsserts)
		    << rCase.m_iSound;
	}
}

TEST(ASoundMap, CategoriesMapToTheEventSystemsIndices)
{
	// Category 0 is valid although its index is -1, so callers must judge by the returned bool and
	// not by the index.
	const TINT aiExpected[] = {-1, 0, 1, 2, 3};
	for (TINT iCategory = 0; iCategory < ASoundMap::NUM_CATEGORIES; ++iCategory) {
		TINT iIndex = 99;
		EXPECT_TRUE(ASoundMap::GetCategoryIndex(iCategory, iIndex));
		EXPECT_EQ(iIndex, aiExpected[iCategory]);
	}
	// A refused category leaves the output untouched, which the 99 set beforehand makes visible.
	TINT iIndex = 99;
	EXPECT_FALSE(ASoundMap::GetCategoryIndex(-1, iIndex));
	EXPECT_FALSE(ASoundMap::GetCategoryIndex(5, iIndex));
	EXPECT_EQ(iIndex, 99);
}

// The sample project is built in the map's order, so every sound id finds its event.
TEST(ASoundMap, TheSampleProjectHoldsTheMapsGroupsInOrder)
{
	const VarenFormats::KitPackProject oProject = SampleData::SoundProject();
	EXPECT_EQ(oProject.m_strName, ASoundInterface::MAIN_PROJECT);
	ASSERT_EQ(oProject.m_vecGroups.size(), size_t(ASoundMap::GROUPID_COUNT));
	for (TINT iGroup = 0; iGroup < ASoundMap::GROUPID_COUNT; ++iGroup) {
		EXPECT_EQ(oProject.m_vecGroups[iGroup].m_strPath, ASoundMap::GetGroupPath(iGroup));
		EXPECT_EQ(oProject.m_vecGroups[iGroup].m_vecEvents.size(), size_t(ASoundMap::GetGroupSoundCount(iGroup)));
	}
	for (TINT iLoop = 1; iLoop <= 4; ++iLoop) {
		// The four loop groups have consecutive ids, so loop 3 is found two groups after
		// LOADING_LOOP_1.
		const VarenFormats::KitPackEvent& rLoop = oProject.m_vecGroups[ASoundMap::GROUPID_LOADING_LOOP_1 + iLoop - 1].m_vecEvents[0];
		EXPECT_EQ(rLoop.m_strName, "loading_loop_" + std::to_string(iLoop));
		EXPECT_TRUE(rLoop.m_bLoop);
	}
}

} // namespace
