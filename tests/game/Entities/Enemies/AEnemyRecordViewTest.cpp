// Enemy records read through their bounds-checked view: a record the container cuts short gives
// its defaults with one log line, a null or stray pointer field is absent, and an enemy whose
// record names no enemy type is refused by the manager instead of indexing its lists.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/Enemies/AEnemyMelee.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

using namespace EnemyTest;
using Varen::TVector4;

namespace {

// The log lines written while it lives.
class LogLines
{
public:
	// Installs the sink and keeps the one it replaces, which the destructor puts back. The line
	// list is shared by all instances, so constructing one empties it: each test or loop pass
	// starts from nothing, and a nested instance would wipe the lines of the outer one.
	LogLines() : m_fnPrevious(Varen::TUtil::SetLogSink(&LogLines::Sink)) { Lines().clear(); }
	~LogLines() { Varen::TUtil::SetLogSink(m_fnPrevious); }

	// The sink is a plain function with no object to write to, so the lines live in a function
	// static that Sink and Count both reach.
	static std::vector<std::string>& Lines()
	{
		static std::vector<std::string> s_vecLines;
		return s_vecLines;
	}
	// Counts lines that contain the text, not occurrences: a line holding it twice adds 1.
	size_t Count(const std::string& a_strText) const
	{
		size_t uiCount = 0;
		for (const std::string& rLine : Lines()) uiCount += rLine.find(a_strText) != std::string::npos ? 1 : 0;
		return uiCount;
	}

private:
	// The message is copied into a string, so the list doesn't depend on the caller's buffer
	// afterwards.
	static void Sink(TINT, const TCHAR* a_szMessage) { Lines().push_back(a_szMessage); }

	Varen::TUtil::LogSink m_fnPrevious;
};

TEST(AEnemyRecordView, AShortRecordGivesDefaultsAndOneLogLine)
{
	for (const TBOOL bShort : {TTRUE, TFALSE}) {
		// Constructed before the level, so that lines written while the level and its pools are
		// built are caught too. The second pass expects a count of 0 and relies on the list being
		// emptied here.
		LogLines oLog;
		LevelData oData;
		// -1 matches no enemy type, so the second pass reads the whole record and serves as the
		// control: 276 bytes, sight radius 33 and no log line.
		oData.m_iShortType = bShort ? ENEMYTYPE_Pen : -1;
		// The cut at 100 bytes falls between the fields checked below: the enemy type still lies
		// inside, the sight and leash radii lie beyond it and read as 0.
		oData.m_uiShortBytes = 100;
		oData.m_aTypes[ENEMYTYPE_Pen].m_fSightRadius = 33.0f;
		EnemyLevel oLevel(oData);
		oLevel.CreatePools({{1, 3}});
		AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Pen);
		ASSERT_NE(pEnemy, nullptr);
		EXPECT_EQ(pEnemy->GetData().IsShort(), bShort);
		EXPECT_EQ(pEnemy->GetData().GetSize(), bShort ? 100u : 276u);
		EXPECT_EQ(pEnemy->GetEnemyType(), ENEMYTYPE_Pen) << "the fields inside are read";
		EXPECT_EQ(pEnemy->GetSightRadius(), bShort ? 0.0f : 33.0f) << "the fields beyond take their defaults";
		EXPECT_EQ(pEnemy->GetLeashRadius(), bShort ? 0.0f : 10.0f);
		EXPECT_EQ(oLog.Count("Enemy record 'data/entities/ASooty_Pen' holds 100 of its 276 bytes"), bShort ? 1u : 0u)
		    << "a pool of three reports its record once";
	}
}

TEST(AEnemyRecordView, NullAndStrayPointersAreAbsent)
{
	LevelData oData;
	oData.m_aTypes[ENEMYTYPE_Baton].m_bHalfExtents = false;
	oData.m_aTypes[ENEMYTYPE_Pen].m_strModel = "model/chars/pen.vrb";
	// Each pair is a byte offset in the record and the raw word written there. The half extents
	// pointer becomes 0x10, which leads outside the container, while the word 2 is read back below
	// as the first projectile type, so one stray pointer doesn't spoil the other fields.
	oData.m_aTypes[ENEMYTYPE_Pen].m_vecExtraWords = {{92, 0x10u}, {220, 2u}};
	oData.m_aTypes[ENEMYTYPE_BatonElite].m_vecExtraWords = {{4, 0x7FFFFFF0u}};
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 1}, {1, 1}, {3, 1}});
	AEnemy* pBaton = oLevel.Spawn(ENEMYTYPE_Baton);
	AEnemy* pPen = oLevel.Spawn(ENEMYTYPE_Pen);
	AEnemy* pElite = oLevel.Spawn(ENEMYTYPE_BatonElite);
	EXPECT_EQ(pBaton->GetModelName(), nullptr);
	EXPECT_EQ(pBaton->GetData().GetPointer(AEnemy::DATA_HalfExtents, 16), nullptr);
	EXPECT_STREQ(pPen->GetModelName(), "model/chars/pen.vrb");
	EXPECT_EQ(pPen->GetData().GetPointer(AEnemy::DATA_HalfExtents, 16), nullptr) << "a pointer outside the container";
	EXPECT_EQ(pPen->GetData().GetInt(AEnemy::DATA_FirstProjectileType, -1), 2);
	EXPECT_EQ(pElite, nullptr) << "the entity data refuses a type whose model name leaves the container";
	// The bounds are taken before a repeated level load step; with the pointer absent, that step
	// must leave them as they were.
	const TVector4 vBefore = pPen->GetBoundingExtents();
	pPen->OnLevelLoaded();
	EXPECT_EQ(pPen->GetBoundingExtents().y, vBefore.y) << "no extents to apply";

	// A view constructed without a record answers every read shown here with the caller's default,
	// 7.5, or with null for text.
	const AEnemyRecordView oNone;
	EXPECT_FALSE(oNone.HasRecord());
	EXPECT_EQ(oNone.GetFloat(100, 7.5f), 7.5f);
	EXPECT_EQ(oNone.GetText(4), nullptr);
}

TEST(AEnemyRecordView, TheHalfExtentsApplyAtLevelLoad)
{
	LevelData oData;
	oData.m_aTypes[ENEMYTYPE_Baton].m_afHalfExtents = {0.7f, 1.4f, 0.6f, 0.0f};
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	EXPECT_FLOAT_EQ(pEnemy->GetBoundingExtents().y, 1.4f);
	EXPECT_FLOAT_EQ(pEnemy->GetBoundingExtents().x, 0.7f);
}

// Both periods fall back to one frame, so perception is due again at each update and takes the
// single job each time; the known-enemies refresh gets no turn. The arrive distance falls back to
// the manager's constant.
TEST(AEnemyRecordView, WithoutTheManagerRecordThePeriodsAreOneFrame)
{
	LogLines oLog;
	LevelData oData;
	oData.m_bManagerRecord = TFALSE;
	EnemyLevel oLevel(oData);
	EXPECT_FALSE(oLevel.Manager().GetData().HasRecord());
	EXPECT_EQ(oLog.Count("Enemies_data_EntityData"), 1u);
	oLevel.CreatePools({{0, 1}});
	oLevel.Spawn(ENEMYTYPE_Baton);
	for (TINT i = 0; i < 3; i++) {
		JobLog().clear();
		oLevel.Manager().Update(0.5f);
		EXPECT_EQ(JobLog(), std::vector<std::string>{"perceive 0a"});
	}
	EXPECT_EQ(oLevel.Manager().GetActiveList(ENEMYTYPE_Baton).Front()->m_pEnemy->GetArriveDistance(),
	          AEnemyManager::DEFAULT_ARRIVE_DISTANCE);
}

// Spawning goes by the list asked for, so both enemies come out of their pools although their
// records hold -1 and 9. Despawn of a single enemy goes by the record's type and refuses both, -1
// with an assert; DespawnAll goes by the list it is given and therefore still reaches the pen.
TEST(AEnemyRecordView, AnEnemyTypeOutsideTheTableIsRefused)
{
	LevelData oData;
	oData.m_aTypes[ENEMYTYPE_Baton].m_iEnemyType = -1;
	oData.m_aTypes[ENEMYTYPE_Pen].m_iEnemyType = 9;
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 1}, {1, 1}});
	AEnemy* pBaton = oLevel.Spawn(ENEMYTYPE_Baton);
	AEnemy* pPen = oLevel.Spawn(ENEMYTYPE_Pen);
	{
		AssertCapture oAsserts;
		EXPECT_EQ(oLevel.Manager().Despawn(pBaton), nullptr);
		EXPECT_TRUE(oAsserts.Saw("ENEMYTYPE_INVALID"));
	}
	EXPECT_EQ(oLevel.Manager().Despawn(pPen), nullptr) << "type 9 names no list";
	oLevel.Manager().DespawnAll(ENEMYTYPE_Pen);
	EXPECT_TRUE(oLevel.Manager().GetActiveList(ENEMYTYPE_Pen).IsEmpty()) << "despawned by its list all the same";
	EXPECT_FALSE(pPen->IsActive());
	EXPECT_EQ(oLevel.Manager().GetFreeList(ENEMYTYPE_Pen).Size(), 1);
	EXPECT_EQ(oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST_Think).Size(), 1) << "the baton soldier's node only";
}

constexpr TFLOAT NOT_A_NUMBER = std::numeric_limits<TFLOAT>::quiet_NaN();
constexpr TFLOAT INFINITE = std::numeric_limits<TFLOAT>::infinity();

// Copies the bits unchanged, so NaN and the infinities can be written into a record as raw words.
uint32_t ViewFloatWord(TFLOAT a_fValue)
{
	uint32_t uiWord;
	std::memcpy(&uiWord, &a_fValue, sizeof(uiWord));
	return uiWord;
}

TEST(AEnemyRecordView, AKindRefusesAPoolWhoseRecordHoldsAFloatItUsesOutOfRange)
{
	struct Case
	{
		TINT m_eType;
		const char* m_szClass;
		TUINT32 m_uiOffset;
		TFLOAT m_fValue;
		TBOOL m_bRefused;
	};
	// The pairs mark the limits: a fidget chance of 1.0 passes and 1.5 doesn't, and a walk speed
	// of 1.0e30 passes because it is finite. A NaN spray length refuses the pen but not the baton,
	// which doesn't use that field.
	const Case aCases[] = {
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemy::DATA_SightRadius, NOT_A_NUMBER, TTRUE},
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemy::DATA_RunSpeed, INFINITE, TTRUE},
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemy::DATA_FidgetChance, 1.5f, TTRUE},
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemy::DATA_FidgetChance, 1.0f, TFALSE},
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemy::DATA_HalfExtents, NOT_A_NUMBER, TTRUE},
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemyMelee::DATA_StrikeCone, -1.5f, TTRUE},
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemyMelee::DATA_LungeTime, -INFINITE, TTRUE},
	    // Only the pen sprays.
	    {ENEMYTYPE_Baton, "ASooty_Baton", AEnemyMelee::DATA_SprayLength, NOT_A_NUMBER, TFALSE},
	    {ENEMYTYPE_Pen, "ASooty_Pen", AEnemyMelee::DATA_SprayLength, NOT_A_NUMBER, TTRUE},
	    {ENEMYTYPE_BatonElite, "ASooty_Baton_Elite", AEnemy::DATA_HomeRange, INFINITE, TTRUE},
	    {ENEMYTYPE_LeechBot, "ALeechBot2", AEnemyGrappler::DATA_LeapGravityFactor, NOT_A_NUMBER, TTRUE},
	    {ENEMYTYPE_LeechBot, "ALeechBot2", ALeechBot2::DATA_DrainInterval, INFINITE, TTRUE},
	    {ENEMYTYPE_LeechBot, "ALeechBot2", AEnemy::DATA_WalkSpeed, 1.0e30f, TFALSE}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(std::string(rCase.m_szClass) + " byte " + std::to_string(rCase.m_uiOffset));
		LogLines oLog;
		LevelData oData;
		VarenFormats::EnemyData& rType = oData.m_aTypes[rCase.m_eType];
		rType.m_strClass = rCase.m_szClass;
		// The half extents field holds a pointer, so a float written at its offset would replace
		// the pointer instead of an extent. The value goes into the array it points to.
		if (rCase.m_uiOffset == AEnemy::DATA_HalfExtents) rType.m_afHalfExtents[1] = rCase.m_fValue;
		else rType.m_vecExtraWords = {{rCase.m_uiOffset, ViewFloatWord(rCase.m_fValue)}};
		EnemyLevel oLevel(oData);
		// A second pool of a different type shows that a refusal stops only the pool concerned.
		const TINT eOther = rCase.m_eType == ENEMYTYPE_Baton ? ENEMYTYPE_Pen : ENEMYTYPE_Baton;
		oLevel.CreatePools({{rCase.m_eType, 2}, {eOther, 1}});
		EXPECT_EQ(oLevel.Manager().GetFreeList(rCase.m_eType).Size(), rCase.m_bRefused ? 0 : 2);
		EXPECT_EQ(oLevel.Manager().GetFreeList(eOther).Size(), 1) << "the other pool is made";
		EXPECT_EQ(oLog.Count(std::string(rCase.m_szClass) + "' refused"), rCase.m_bRefused ? 1u : 0u);
		// Together with the count above, this shows that the one refusal logged names this class
		// and that no other record was refused. A pool of two still logs it once.
		EXPECT_EQ(oLog.Count("refused"), rCase.m_bRefused ? 1u : 0u);
	}
}

// A refused manager record counts as no record at all: one bad float also drops the valid fields,
// so a bad removal delay gives the default arrive distance. Enemies can still be pooled and
// spawned.
TEST(AEnemyRecordView, TheManagerRefusesARecordWithAFloatThatIsNotFinite)
{
	struct Case
	{
		TINT m_iField;
		TFLOAT m_fValue;
		TBOOL m_bRefused;
	};
	// Field -1 the arrive distance, 0 to 5 the threat weightings, 6 the removal delay.
	const Case aCases[] = {{-1, NOT_A_NUMBER, TTRUE}, {5, INFINITE, TTRUE}, {6, -INFINITE, TTRUE}, {6, 1.0e30f, TFALSE}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iField);
		LogLines oLog;
		LevelData oData;
		if (rCase.m_iField < 0) oData.m_oManager.m_fArriveDistance = rCase.m_fValue;
		else if (rCase.m_iField < 6) oData.m_oManager.m_afThreatTuning[rCase.m_iField] = rCase.m_fValue;
		else oData.m_oManager.m_fRemovalDelay = rCase.m_fValue;
		EnemyLevel oLevel(oData);
		EXPECT_EQ(oLevel.Manager().GetData().HasRecord(), !rCase.m_bRefused);
		EXPECT_EQ(oLog.Count("Enemy record 'Enemies_data_EntityData' refused"), rCase.m_bRefused ? 1u : 0u);
		oLevel.CreatePools({{ENEMYTYPE_Baton, 1}});
		AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
		ASSERT_NE(pEnemy, nullptr);
		// 0.5 is the arrive distance the level data sets when a case leaves it alone, as the
		// accepted case does.
		EXPECT_EQ(pEnemy->GetArriveDistance(), rCase.m_bRefused ? AEnemyManager::DEFAULT_ARRIVE_DISTANCE : 0.5f);
	}
}

} // namespace

// An enemy that kept a pointer into the container it was spawned from would read freed memory
// after a reload. The same pooled enemy must instead show the new values, 44 for 33 and 7.5 for 6,
// without being spawned again.
TEST(AEnemyRecordView, AnEnemyReadsItsRecordFromTheEntityDataLoadedLast)
{
	LevelData oData;
	oData.m_aTypes[ENEMYTYPE_Baton].m_fSightRadius = 33.0f;
	oData.m_aTypes[ENEMYTYPE_Baton].m_fRunSpeed = 6.0f;
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{ENEMYTYPE_Baton, 2}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	ASSERT_NE(pEnemy, nullptr);
	ASSERT_EQ(pEnemy->GetSightRadius(), 33.0f);

	// The old containers are freed by the reload; the pooled enemy lives on.
	oData.m_aTypes[ENEMYTYPE_Baton].m_fSightRadius = 44.0f;
	oData.m_aTypes[ENEMYTYPE_Baton].m_fRunSpeed = 7.5f;
	oLevel.ReloadEntityData(oData);
	EXPECT_EQ(pEnemy->GetSightRadius(), 44.0f);
	EXPECT_EQ(pEnemy->GetRunSpeed(), 7.5f);
	EXPECT_EQ(pEnemy->GetEnemyType(), ENEMYTYPE_Baton);
	EXPECT_NE(pEnemy->GetData().GetRecord(), nullptr);
}
