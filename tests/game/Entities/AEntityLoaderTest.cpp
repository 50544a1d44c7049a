/*
 * Drives the entity loader over entity files that are built in memory, and checks what it creates,
 * logs and asks of the world. Add builds an image, registers it with the level's files and loads
 * it; a loader is then stepped by Update, first through the creation of entities in time slices
 * and then through the level-loaded states until it is done. Time comes from a fake counter, so
 * slices end at exact records. Clock source, entity IDs and entity pools are shared between
 * loaders, so tests that run several destroy the old entities, and the pools after a complete run,
 * before the next one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/IO/AAssetStreaming.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using Builder = VarenFormats::PlacedEntityBuilder;
using Param = Builder::Param;
using EntityTest::ATestEntity;
using EntityTest::CallLog;
using EntityTest::EntityLevel;
using Varen::TMatrix44;
using Varen::TVector4;

constexpr const char* LOADER_FILE_NAME = "data/Level/entities.vrb";
// One tick is a microsecond, so a five millisecond slice is 5000 ticks.
constexpr TINT64 FREQUENCY = 1000000;

// The clock the slices read: it moves only when a record is charged for.
TINT64 s_iNow = 0;

TBOOL LoaderFakeCounter(TINT64* a_piValue)
{
	*a_piValue = s_iNow;
	return TTRUE;
}

TBOOL LoaderFakeFrequency(TINT64* a_piValue)
{
	*a_piValue = FREQUENCY;
	return TTRUE;
}

// Fields not set here keep the builder's defaults. Tests that need a position, extents or targets
// change the returned record before adding it.
Builder::Entity Record(const std::string& a_strClass, TINT32 a_iID, std::vector<Param> a_vecParams = {})
{
	Builder::Entity oEntity;
	oEntity.m_strClass = a_strClass;
	oEntity.m_iID = a_iID;
	oEntity.m_vecParams = std::move(a_vecParams);
	return oEntity;
}

class AEntityLoaderTest : public testing::Test
{
protected:
	// The log is cleared last, so that the error counts in the tests cover only what the test
	// itself does.
	void SetUp() override
	{
		s_iNow = 0;
		Varen::THPTimer::SetCounterSource(LoaderFakeCounter, LoaderFakeFrequency);
		m_oLog.Clear();
	}
	void TearDown() override
	{
		// The counter source is static: left in place, it would give later tests in the same
		// program a clock that stands still.
		Varen::THPTimer::SetCounterSource(nullptr, nullptr);
	}

	// The old file is closed before the next is loaded, which lets a test call this once per case.
	// A failed ASSERT_EQ in here leaves only this helper, and the calling test goes on.
	void Add(const Builder& a_rBuilder)
	{
		m_oLevel.m_oFiles.Add(LOADER_FILE_NAME, a_rBuilder.Build());
		m_oVRB.Close();
		ASSERT_EQ(m_oVRB.Load(LOADER_FILE_NAME, 0), Varen::TVRB::ERROR_OK);
	}

	// Calls Update until it returns false; the states after each call.
	std::vector<TINT> RunToEnd(AEntityLoader& a_rLoader)
	{
		// The cap of 1000 calls keeps a loader that never finishes from hanging the test. The
		// state after the call that returned false is added after the loop, so the list has at
		// least one element and its last one is the final state.
		std::vector<TINT> vecStates;
		for (TINT i = 0; i < 1000 && a_rLoader.Update(); i++) vecStates.push_back(a_rLoader.GetState());
		vecStates.push_back(a_rLoader.GetState());
		return vecStates;
	}

	std::vector<ATestEntity*> Entities()
	{
		std::vector<ATestEntity*> vecEntities;
		const auto& rList = m_oLevel.m_pFactory->GetEntities();
		for (auto it = rList.Begin(); it != rList.End(); ++it) vecEntities.push_back(static_cast<ATestEntity*>(it.Get()));
		return vecEntities;
	}

	// Members are destroyed in reverse order, so the level, which holds the registered files,
	// outlives the loaded file and the log capture.
	EntityLevel m_oLevel;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

TEST_F(AEntityLoaderTest, SlicesEndAfterTheWholeRecordThatReachesFiveMilliseconds)
{
	Builder oBuilder;
	for (TINT i = 0; i < 10; i++) oBuilder.m_vecEntities.push_back(Record(EntityLevel::TYPE_ENTITY, i));
	Add(oBuilder);
	struct Case
	{
		TFLOAT m_fCost;
		std::vector<TINT> m_vecTaken;
	};
	// The time is compared after each whole record. At 2 ms the third record brings the slice to 6
	// ms, so it takes 3; at 2.5 ms the second reaches exactly 5 ms, which already ends it. A
	// record of 10 ms still gets taken, so progress is certain, and records that cost nothing all
	// go in one slice.
	const Case aCases[] = {
		{0.002f, {3, 6, 9, 10}},
		{0.0025f, {2, 4, 6, 8, 10}},
		{0.01f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
		{0.0f, {10}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fCost);
		m_oLevel.m_pFactory->DestroyAllEntities();
		// Rounded rather than truncated, because the float product may fall just below a whole
		// number. With 2499 ticks, two records would make 4998, short of the limit, and a third
		// would be taken.
		const TINT64 iCost = TINT64(std::lround(rCase.m_fCost * FREQUENCY));
		// The clock is charged while a record's parameters are read, so creating one entity costs
		// exactly iCost.
		ATestEntity::s_fnReadParams = [iCost](ATestEntity&, const AEntityLoader::EntityData&) { s_iNow += iCost; };
		AEntityLoader oLoader(&m_oVRB);
		// The first call only prepares the list and takes no record, so the slices are counted
		// from the second call on.
		ASSERT_TRUE(oLoader.Update());
		ASSERT_EQ(oLoader.GetState(), AEntityLoader::STATE_CreateEntities);
		std::vector<TINT> vecTaken;
		while (oLoader.GetState() == AEntityLoader::STATE_CreateEntities) {
			EXPECT_TRUE(oLoader.Update());
			// No slice follows the one that takes record 10: the same call moves the state on,
			// even when the time limit is reached on that record.
			vecTaken.push_back(oLoader.GetNumRecordsTaken());
		}
		EXPECT_EQ(vecTaken, rCase.m_vecTaken);
		EXPECT_EQ(oLoader.GetState(), AEntityLoader::STATE_StartLevelLoaded);
	}
}

TEST_F(AEntityLoaderTest, AnEmptyFileStillRunsTheLevelLoadedStatesInOrderAndEndsOnce)
{
	Add(Builder());
	AEntityLoader oLoader(&m_oVRB);
	// The states do not run in the order of their numbers: 4 comes before 3. Done appears once,
	// because the call that reaches it is the one that returns false.
	EXPECT_EQ(RunToEnd(oLoader), (std::vector<TINT>{2, 4, 3, 5, AEntityLoader::STATE_Done}));
	EXPECT_EQ(m_oLevel.m_oWorld.m_vecCalls.size() >= 8, true);
	// The comparison is case-sensitive and includes the space, so entries such as "create ..."
	// drop out while CreateEnemyRecords and CreateCivilianRecords stay.
	std::vector<std::string> vecCalls;
	for (const std::string& rCall : m_oLevel.m_oWorld.m_vecCalls)
		if (rCall.compare(0, 7, "create ") != 0) vecCalls.push_back(rCall);
	EXPECT_EQ(vecCalls, (std::vector<std::string>{"SetUpPaintableBlocks", "CreateEnemyRecords 0", "LoadEnemyModels",
	                                               "AddCiviliansToPlace 50", "CreateCivilianRecords", "FinishEnemies",
	                                               "CreateLevelChallenges", "RunLandmarkPass"}));
	VarenTest::AssertCapture oAsserts;
	EXPECT_FALSE(oLoader.Update());
	EXPECT_EQ(m_oLevel.m_oWorld.CallsStartingWith("RunLandmarkPass").size(), 1u) << "a late call does nothing";
}

TEST_F(AEntityLoaderTest, AFileWithoutTheListLoadsNoEntities)
{
	// A well-formed file whose only symbol is not the list. It loads, costs one logged error and
	// then passes through the same states as an empty list.
	VarenFormats::RecordImage oImage;
	oImage.Symbol("SomethingElse", oImage.AppendWord(0));
	m_oLevel.m_oFiles.Add(LOADER_FILE_NAME, oImage);
	ASSERT_EQ(m_oVRB.Load(LOADER_FILE_NAME, 0), Varen::TVRB::ERROR_OK);
	AEntityLoader oLoader(&m_oVRB);
	EXPECT_EQ(RunToEnd(oLoader), (std::vector<TINT>{2, 4, 3, 5, AEntityLoader::STATE_Done}));
	EXPECT_EQ(m_oLog.Errors().size(), 1u);
	// A complete run leaves its pools behind, so they are destroyed before a second loader runs to
	// the end in the same level.
	APooledEntityManager::GetSingleton()->DestroyPools();
	AEntityLoader oWithoutFile(TNULL);
	EXPECT_EQ(RunToEnd(oWithoutFile).front(), AEntityLoader::STATE_StartLevelLoaded);
}

TEST_F(AEntityLoaderTest, RecordsBecomeNumberedPlacedHashedEntitiesInRecordOrder)
{
	Builder oBuilder;
	for (TINT i = 0; i < 3; i++) {
		Builder::Entity oEntity = Record(EntityLevel::TYPE_ENTITY, 40 + i, {Param::Text("Label", "e" + std::to_string(i))});
		oEntity.SetPosition(10.0f * i, 0, 5);
		// Extents of 3 and 4 give the bounding radius of 5 checked below.
		oEntity.m_afExtents = {3, 4, 0, 1};
		oEntity.m_vecTargets = {7, 8};
		oEntity.m_vecWaypointSets = {{2, 9}};
		oBuilder.m_vecEntities.push_back(oEntity);
	}
	Add(oBuilder);
	AEntityLoader oLoader(&m_oVRB);
	RunToEnd(oLoader);

	// The prefix keeps only the labelled entities of this test, in the order in which they were
	// called.
	std::vector<std::string> vecLoaded;
	for (const std::string& rCall : CallLog())
		if (rCall.rfind("level loaded e", 0) == 0) vecLoaded.push_back(rCall);
	EXPECT_EQ(vecLoaded, (std::vector<std::string>{"level loaded e0", "level loaded e1", "level loaded e2"}));
	for (TINT i = 0; i < 3; i++) {
		ATestEntity* pEntity = static_cast<ATestEntity*>(ABaseEntity::FindIDEntity(40 + i));
		ASSERT_NE(pEntity, nullptr);
		EXPECT_EQ(pEntity->Label(), "e" + std::to_string(i));
		EXPECT_FLOAT_EQ(pEntity->GetBoundingRadius(), 5.0f);
		EXPECT_TRUE(pEntity->GetPosition() == TVector4(10.0f * i, 0, 5, 1));
		EXPECT_EQ(pEntity->m_iRenders, 1);
		EXPECT_EQ(pEntity->m_iLevelLoaded, 1);
		EXPECT_NE(pEntity->GetHashRef(), nullptr);
	}
	// The record is read straight from the loaded file, so its arrays are checked apart from the
	// entities made from it.
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_oVRB.GetSymbol(AEntityLoader::LIST_SYMBOL));
	const AEntityLoader::EntityData& rRecord = pList->m_pEntities.Get()[1];
	EXPECT_EQ(rRecord.GetTargetCount(), 2);
	EXPECT_EQ(rRecord.GetTarget(1), 8);
	EXPECT_EQ(rRecord.GetWaypointSetTarget(0, 0), 2);
	EXPECT_EQ(rRecord.GetWaypointSetTarget(0, 1), 9);
	// The record has two targets and one waypoint set, so target 2 and set 1 are the first indices
	// past the end. Both give -1 instead of reading on.
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(rRecord.GetTarget(2), -1);
	EXPECT_EQ(rRecord.GetWaypointSetTarget(1, 0), -1);
}

TEST_F(AEntityLoaderTest, UnknownClassesAndRecordsOutsideTheFileAreSkipped)
{
	Builder oBuilder;
	oBuilder.m_vecEntities = {Record("NoSuchType", 1), Record(EntityLevel::TYPE_NO_CLASS, 2), Record(EntityLevel::TYPE_ENTITY, 3),
	                          Record(EntityLevel::TYPE_ENTITY, 4, {Param::Int("Count", 1)}),
	                          Record(EntityLevel::TYPE_ENTITY, 5, {Param::IntArray("Ids", {1, 2})})};
	// Records are counted from zero here, so record 3 carries ID 4 and record 4 carries ID 5.
	VarenFormats::RecordImage oImage = oBuilder.Build();
	// Record 3's parameter array now runs past the end of the file.
	oImage.PatchWord(Builder::RecordOffset(3) + 4, 0x10000000);
	// Record 4's array payload now starts between words, where no record may be read.
	const uint32_t uiParams = oImage.ReadWord(Builder::RecordOffset(4) + 8);
	// Moving the payload by 2 bytes, half a word, leaves it inside the file. It is the alignment
	// that refuses this record, not the range.
	oImage.PatchPointer(uiParams + 8, oImage.ReadWord(uiParams + 8) + 2);
	m_oLevel.m_oFiles.Add(LOADER_FILE_NAME, oImage);
	ASSERT_EQ(m_oVRB.Load(LOADER_FILE_NAME, 0), Varen::TVRB::ERROR_OK);
	AEntityLoader oLoader(&m_oVRB);
	RunToEnd(oLoader);
	EXPECT_EQ(m_oLevel.m_pFactory->GetEntities().Size(), 1);
	EXPECT_NE(ABaseEntity::FindIDEntity(3), nullptr);
	for (TINT iID : {1, 2, 4, 5}) EXPECT_EQ(ABaseEntity::FindIDEntity(iID), nullptr) << iID;
	// The two records with unusable classes, IDs 1 and 2, are passed over without an error.
	EXPECT_EQ(m_oLog.Errors().size(), 2u) << "only the records outside the file are reported";
}

TEST_F(AEntityLoaderTest, AListOutsideTheFileIsLoadedAsEmpty)
{
	Builder oBuilder;
	oBuilder.m_vecEntities = {Record(EntityLevel::TYPE_ENTITY, 1)};
	VarenFormats::RecordImage oImage = oBuilder.Build();
	// The second word of the image becomes so large that the list cannot lie within the file. One
	// error is logged, and the first Update goes straight to the level-loaded part without
	// creating the valid record.
	oImage.PatchWord(4, 0x7FFFFFFF);
	m_oLevel.m_oFiles.Add(LOADER_FILE_NAME, oImage);
	ASSERT_EQ(m_oVRB.Load(LOADER_FILE_NAME, 0), Varen::TVRB::ERROR_OK);
	AEntityLoader oLoader(&m_oVRB);
	EXPECT_TRUE(oLoader.Update());
	EXPECT_EQ(oLoader.GetState(), AEntityLoader::STATE_StartLevelLoaded);
	EXPECT_EQ(m_oLog.Errors().size(), 1u);
}

TEST_F(AEntityLoaderTest, AScaledMatrixGetsItsRotationRebuiltAndTheRecordsPosition)
{
	Builder oBuilder;
	// A quarter turn about y, row 0 scaled by 2, at (10, 20, 30).
	Builder::Entity oScaled = Record(EntityLevel::TYPE_ENTITY, 1);
	// Only row 0 has length 2, so the matrix is not orthonormal and cannot be used as it stands.
	oScaled.m_afMatrix = {0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1};
	Builder::Entity oClean = Record(EntityLevel::TYPE_ENTITY, 2);
	oClean.m_afMatrix = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 4, 5, 6, 1};
	oBuilder.m_vecEntities = {oScaled, oClean};
	Add(oBuilder);
	AEntityLoader oLoader(&m_oVRB);
	RunToEnd(oLoader);

	// The rotation comes from the normalised quaternion of the scaled matrix: clean axes, still a
	// turn about y that points the forward axis along +x, at the record's own position.
	const TMatrix44& rScaled = ABaseEntity::FindIDEntity(1)->GetTransform();
	EXPECT_TRUE(rScaled.IsOrthonormal());
	EXPECT_NEAR(rScaled.AsBasisVector4(1).y, 1.0f, 1e-5f);
	// The scale also skews the quaternion, so the turn is not exactly a quarter. The usual trace
	// method gives w = 0.707 and y = 1.061, an angle of 2 * atan(1.5), about 113 degrees, whose
	// sine is 0.92. Hence the loose bound instead of a comparison with 1.
	EXPECT_GT(rScaled.AsBasisVector4(2).x, 0.9f);
	EXPECT_TRUE(rScaled.GetTranslation() == TVector4(10, 20, 30, 1));
	// Compared without tolerance: a matrix that is already orthonormal has to arrive unchanged,
	// which a detour through a quaternion could not promise.
	const TFLOAT* pfClean = reinterpret_cast<const TFLOAT*>(&ABaseEntity::FindIDEntity(2)->GetTransform());
	EXPECT_EQ(std::vector<TFLOAT>(pfClean, pfClean + 16), (std::vector<TFLOAT>{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 4, 5, 6, 1}));
}

TEST_F(AEntityLoaderTest, APlacementOrExtentsThatAreNotFiniteOrHugeRefuseThatRecordAlone)
{
	const TFLOAT fNaN = std::numeric_limits<TFLOAT>::quiet_NaN();
	const TFLOAT fInfinity = std::numeric_limits<TFLOAT>::infinity();
	const TFLOAT fHuge = AEntityLoader::PLACEMENT_LIMIT * 2.0f;
	// (matrix element or -1 for the extents, its index there, value)
	struct Case
	{
		TINT m_iMatrixIndex;
		TINT m_iExtentsIndex;
		TFLOAT m_fValue;
	};
	// Elements 12 to 14 are the translation, 0 and 5 belong to the axes. The negative values show
	// that the limit applies to the magnitude.
	const Case aCases[] = {{12, -1, fNaN}, {14, -1, -fInfinity}, {13, -1, fHuge}, {0, -1, fNaN},
	                       {5, -1, fHuge}, {-1, 0, fInfinity},  {-1, 2, fNaN},   {-1, 1, -fHuge}};
	Builder oBuilder;
	for (TINT i = 0; i < TINT(std::size(aCases)); i++) {
		// Bad records get the even IDs and good ones the odd IDs, so each refused record is
		// followed by one that must still load.
		Builder::Entity oBad = Record(EntityLevel::TYPE_ENTITY, 2 * i);
		if (aCases[i].m_iMatrixIndex >= 0) oBad.m_afMatrix[aCases[i].m_iMatrixIndex] = aCases[i].m_fValue;
		else oBad.m_afExtents[aCases[i].m_iExtentsIndex] = aCases[i].m_fValue;
		Builder::Entity oGood = Record(EntityLevel::TYPE_ENTITY, 2 * i + 1);
		// Exactly at the limit, on both sides of zero, a position is still accepted.
		oGood.SetPosition(AEntityLoader::PLACEMENT_LIMIT, -AEntityLoader::PLACEMENT_LIMIT, 0.0f);
		oBuilder.m_vecEntities.push_back(oBad);
		oBuilder.m_vecEntities.push_back(oGood);
	}
	Add(oBuilder);
	AEntityLoader oLoader(&m_oVRB);
	RunToEnd(oLoader);

	// One error per bad record, logged in record order, so entry i belongs to case i. The ASSERT
	// stops the test before a shorter list could be indexed out of bounds.
	ASSERT_EQ(m_oLog.Errors().size(), std::size(aCases));
	for (TINT i = 0; i < TINT(std::size(aCases)); i++) {
		EXPECT_EQ(ABaseEntity::FindIDEntity(2 * i), nullptr) << "case " << i;
		EXPECT_NE(ABaseEntity::FindIDEntity(2 * i + 1), nullptr) << "case " << i;
		EXPECT_NE(m_oLog.Errors()[i].find("Placed entity " + std::to_string(2 * i) + " ('" + EntityLevel::TYPE_ENTITY + "')"),
		          std::string::npos)
		    << m_oLog.Errors()[i];
	}
}

TEST_F(AEntityLoaderTest, OnlyTheExactAutoCameraNameIsRegistered)
{
	const std::pair<const char*, TINT> aCases[] = {{"auto_cam", 21}, {"Auto_Cam", -1}, {"auto_camera", -1}};
	for (const auto& rCase : aCases) {
		// The same ID is used for each case, and Add closes the previous file, so the old entity
		// is destroyed first.
		m_oLevel.m_pFactory->DestroyAllEntities();
		Builder oBuilder;
		oBuilder.m_vecEntities = {Record(EntityLevel::TYPE_ENTITY, 21, {Param::Text("IDName", rCase.first)})};
		Add(oBuilder);
		AEntityLoader oLoader(&m_oVRB);
		RunToEnd(oLoader);
		// The lookup asks for "auto_cam" in all three cases, so -1 shows that a different case or
		// a longer name was not registered in its place.
		EXPECT_EQ(ABaseEntity::FindNameID("auto_cam"), rCase.second) << rCase.first;
		APooledEntityManager::GetSingleton()->DestroyPools();
	}
}

TEST_F(AEntityLoaderTest, ReadParamsTakesTheDetailFlagsFromTheRecord)
{
	Builder oBuilder;
	// The first record shows that a flag given as 0 stays clear, and the second that a flag left
	// out stays clear and that parameter names match whatever their case.
	oBuilder.m_vecEntities = {Record(EntityLevel::TYPE_ENTITY, 1, {Param::Int("IgnoreCellForLOD", 1), Param::Int("UseLargeLODDistance", 0)}),
	                          Record(EntityLevel::TYPE_ENTITY, 2, {Param::Int("uselargeloddistance", 1)})};
	Add(oBuilder);
	AEntityLoader oLoader(&m_oVRB);
	RunToEnd(oLoader);
	EXPECT_TRUE(ABaseEntity::FindIDEntity(1)->IsFlagged(ABaseEntity::FLAG_IgnoreCellForLOD));
	EXPECT_FALSE(ABaseEntity::FindIDEntity(1)->IsFlagged(ABaseEntity::FLAG_UseLargeLODDistance));
	EXPECT_FALSE(ABaseEntity::FindIDEntity(2)->IsFlagged(ABaseEntity::FLAG_IgnoreCellForLOD));
	EXPECT_TRUE(ABaseEntity::FindIDEntity(2)->IsFlagged(ABaseEntity::FLAG_UseLargeLODDistance));
}

TEST(AEntityLoaderSkip, TheBitThatAppliesIsChosenByGameTypeOrLevelMode)
{
	struct Case
	{
		TINT32 m_iMask;
		TINT m_iGameType;
		TINT m_iLevelMode;
		TBOOL m_bSkipped;
	};
	// A game type of -1 means no multiplayer game, and then the level mode picks the bit: 1, 2, 3,
	// -1 and 0 stand for 0x10 up to 0x100. Otherwise game types 2, 0, 3 and 1 stand for 0x1, 0x2,
	// 0x4 and 0x8. So mask 0x1FE with game type 2 skips nothing, as only 0x1 is looked at, and
	// game type 4 does not fall back on the level mode.
	const Case aCases[] = {
		{0x1, 2, -1, TTRUE},  {0x2, 0, 1, TTRUE},    {0x4, 3, 0, TTRUE},    {0x8, 1, 2, TTRUE},
		{0x10, -1, 1, TTRUE}, {0x20, -1, 2, TTRUE},  {0x40, -1, 3, TTRUE},  {0x80, -1, -1, TTRUE},
		{0x100, -1, 0, TTRUE},
		// Multiplayer decides alone, whatever the level mode.
		{0x10, 0, 1, TFALSE}, {0x10, 3, 1, TFALSE},  {0x1F0, 2, 0, TFALSE},
		{0x10, -1, 2, TFALSE}, {0x1FE, 2, -1, TFALSE},
		// Out of range: nothing is skipped.
		{0x1FF, 4, 1, TFALSE}, {0x1FF, -1, 4, TFALSE}, {0x1FF, -1, -2, TFALSE},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(AEntityLoader::IsSkippedIn(rCase.m_iMask, rCase.m_iGameType, rCase.m_iLevelMode), rCase.m_bSkipped)
		    << std::hex << rCase.m_iMask << std::dec << " " << rCase.m_iGameType << " " << rCase.m_iLevelMode;
}

TEST_F(AEntityLoaderTest, SkippedRecordsTakeNoIdAndChallengesFollowTheGame)
{
	Builder oBuilder;
	// Bit 0x10 stands for level mode 1 outside multiplayer. The first case therefore skips record
	// 1, while the second, with the same mode but game type 0, looks at 0x2 and creates it.
	oBuilder.m_vecEntities = {Record(EntityLevel::TYPE_ENTITY, 1, {Param::Int("SkipInLevelType", 0x10)}), Record(EntityLevel::TYPE_ENTITY, 2)};
	Add(oBuilder);
	struct Case
	{
		TINT m_iGameType;
		TINT m_iLevelMode;
		TBOOL m_bMultiplayerLevel;
		TBOOL m_bCreated;
		const char* m_szChallenges;
	};
	const Case aCases[] = {
		{-1, 1, TFALSE, TFALSE, "SkipLevelChallenges"},
		{0, 1, TTRUE, TTRUE, "SkipLevelChallenges"},
		{-1, 0, TFALSE, TTRUE, "CreateLevelChallenges"},
		{-1, 3, TFALSE, TTRUE, "CreateLevelChallenges"},
		{-1, 2, TFALSE, TTRUE, "SkipLevelChallenges"},
	};
	for (const Case& rCase : aCases) {
		m_oLevel.m_pFactory->DestroyAllEntities();
		// Cleared per case, since the check below expects exactly one matching call.
		m_oLevel.m_oWorld.m_vecCalls.clear();
		m_oLevel.m_oWorld.m_iGameType = rCase.m_iGameType;
		m_oLevel.m_oWorld.m_iLevelMode = rCase.m_iLevelMode;
		m_oLevel.m_oWorld.m_bMultiplayer = rCase.m_bMultiplayerLevel;
		// The file is added once and read by all five loaders, so a run must leave the loaded
		// records fit for another.
		AEntityLoader oLoader(&m_oVRB);
		RunToEnd(oLoader);
		EXPECT_EQ(ABaseEntity::FindIDEntity(1) != nullptr, rCase.m_bCreated) << rCase.m_iLevelMode;
		EXPECT_NE(ABaseEntity::FindIDEntity(2), nullptr);
		EXPECT_EQ(m_oLevel.m_oWorld.CallsStartingWith(rCase.m_szChallenges).size(), 1u) << rCase.m_iLevelMode;
		APooledEntityManager::GetSingleton()->DestroyPools();
	}
}

TEST_F(AEntityLoaderTest, EntitiesThatLeaveDuringTheLevelLoadedWalkLeaveTheOthersCalledOnce)
{
	Builder oBuilder;
	for (TINT i = 0; i < 6; i++) oBuilder.m_vecEntities.push_back(Record(EntityLevel::TYPE_ENTITY, i, {Param::Text("Label", std::to_string(i))}));
	Add(oBuilder);
	// Stepping stops once all entities exist but before their level-loaded calls, which is the
	// moment to install the callbacks.
	AEntityLoader oLoader(&m_oVRB);
	while (oLoader.GetState() != AEntityLoader::STATE_StartLevelLoaded) oLoader.Update();
	AEntityFactory* pFactory = m_oLevel.m_pFactory;
	// Entity 1 despawns itself; entity 3 despawns entity 4, which comes next.
	static_cast<ATestEntity*>(ABaseEntity::FindIDEntity(1))->m_fnOnLevelLoaded = [pFactory](ATestEntity& a_rSelf) { pFactory->DespawnEntity(&a_rSelf); };
	// The entity removed here is the one the walk would visit next, so a walk that had already
	// stored its successor would still call it.
	static_cast<ATestEntity*>(ABaseEntity::FindIDEntity(3))->m_fnOnLevelLoaded = [pFactory](ATestEntity&) {
		pFactory->DespawnEntity(ABaseEntity::FindIDEntity(4));
	};
	RunToEnd(oLoader);
	// Entity 1 counts one call, as it left during its own. Entity 4 is still found by its ID after
	// the despawn, but was never called.
	for (TINT i = 0; i < 6; i++)
		EXPECT_EQ(static_cast<ATestEntity*>(ABaseEntity::FindIDEntity(i))->m_iLevelLoaded, i == 4 ? 0 : 1) << i;
}

TEST_F(AEntityLoaderTest, NothingIsCreatedWhileAssetStreamingIsBusy)
{
	Builder oBuilder;
	oBuilder.m_vecEntities = {Record(EntityLevel::TYPE_ENTITY, 1)};
	Add(oBuilder);
	// The queued job keeps streaming busy until pStreaming is updated, which does not happen
	// before the wait loop further down.
	AAssetStreaming* pStreaming = new AAssetStreaming;
	Varen::TVRB oTarget;
	AAssetStreaming::Job* pJob = pStreaming->NewJob();
	pJob->Init(&oTarget, "data/missing.vrb");
	pStreaming->QueueJob(pJob);

	AEntityLoader oLoader(&m_oVRB);
	// The first call enters the create state and the other four wait there. They return true, so
	// the caller knows that loading is not finished.
	for (TINT i = 0; i < 5; i++) EXPECT_TRUE(oLoader.Update());
	EXPECT_EQ(oLoader.GetState(), AEntityLoader::STATE_CreateEntities);
	EXPECT_EQ(oLoader.GetNumRecordsTaken(), 0);

	// The deadline uses the real steady clock, since the timer the fixture replaced does not move.
	// It turns a job that never ends into a failed check instead of a hang.
	auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (pStreaming->HasActiveJobs() && std::chrono::steady_clock::now() < oLimit) {
		pStreaming->Update(0.016f);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	// The job points at oTarget and is freed only after the wait for it. Although its file was
	// never registered, it has to finish, and that alone lets the loader go on.
	pStreaming->FreeJob(pJob);
	EXPECT_TRUE(oLoader.Update());
	EXPECT_EQ(oLoader.GetNumRecordsTaken(), 1);
	// Streaming is deleted after the last Update, because the loader asks it whether it is busy.
	delete pStreaming;
}

} // namespace
