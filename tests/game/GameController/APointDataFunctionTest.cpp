/*
 * Builds small point-data containers in memory, loads them through the game's reader, and checks
 * which record each query returns. Every load goes through one fixture: an image is added as
 * PointData.vrb, opened by the container class, then bound by the point-data object. Returned
 * pointers are turned back into record numbers by their distance from the container's symbol, so
 * expectations can name a record by its place in the list. Log lines are gathered in a shared list
 * that each load empties first, which ties the counted lines to the latest load.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/GameController/APointDataFunction.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/sampledata/SamplePointData.h"

namespace {

using Point = APointDataFunction::Point;
using VarenFormats::PointSpec;
using VarenFormats::RecordImage;

// Record i starts 8 + 48 * i bytes after the header, so record 1 is at 56. The arithmetic here
// holds only while the records directly follow the header.
constexpr uint32_t HEADER_SIZE = 8;
constexpr uint32_t POINT_SIZE = 48;
// The flags and type word of a record.
constexpr uint32_t FLAGS_TYPE_OFFSET = 40;

// At namespace scope because the sink is a plain function with no object passed to it.
std::vector<std::string> s_vecLines;

void CollectLines(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// Level 0 lines are dropped, so an empty list means nothing of level 1 or above was logged.
	// The level is put in front, so a level 2 message reads "2 " and then its text.
	if (a_iLevel >= 1) s_vecLines.push_back(std::to_string(a_iLevel) + " " + a_szMessage);
}

// A container whose symbol's 8-byte header runs 4 bytes past the section's end.
RecordImage HeaderOnly()
{
	RecordImage oImage;
	oImage.AppendWord(7);
	oImage.AppendWord(0);
	oImage.Symbol("PointDataHeader", 4);
	return oImage;
}

// Sets only the type, x, z and key; the rest keeps the defaults of PointSpec. Key -1 can be
// queried and switched like any other key.
PointSpec At(uint16_t a_uiType, float a_fX, float a_fZ, int32_t a_iKey = -1)
{
	PointSpec oPoint;
	oPoint.m_uiType = a_uiType;
	oPoint.m_afPosition[0] = a_fX;
	oPoint.m_afPosition[2] = a_fZ;
	oPoint.m_iKey = a_iKey;
	return oPoint;
}

// Records in order: 0 respawn 9 at the origin, 1 start 1, 2 respawn 9 keyed 5 at x 10,
// 3 respawn 9 at x 20, 4 and 5 respawn 13 both 5 from the origin, 6 start 1, 7 gate camera.
std::vector<PointSpec> LevelPoints()
{
	// Type 9 is at records 0, 2 and 3, type 1 at 1 and 6, type 13 at 4 and 5. The expected numbers
	// in the tests depend on this order, so add new records at the end.
	return {At(9, 0, 0), At(1, 5, 0), At(9, 10, 0, 5), At(9, 20, 0), At(13, -3, 4), At(13, 3, -4), At(1, 8, 0), At(14, 30, 30)};
}

class APointDataFunctionTest : public testing::Test
{
protected:
	void SetUp() override { m_fnPreviousSink = Varen::TUtil::SetLogSink(CollectLines); }
	// Puts the earlier sink back, so that later tests in the same process don't write into this
	// list.
	void TearDown() override { Varen::TUtil::SetLogSink(m_fnPreviousSink); }

	// Loads the image as the level's block and binds it.
	bool Load(const RecordImage& a_rImage)
	{
		s_vecLines.clear();
		m_oFiles.Add("PointData.vrb", a_rImage);
		// The fixture may load several times in one test. Points handed out earlier lie in the
		// container's memory, so they must not be used after this close.
		m_oVRB.Close();
		EXPECT_EQ(m_oVRB.Load("PointData.vrb", 0), Varen::TVRB::ERROR_OK);
		return m_oPoints.Load(&m_oVRB);
	}
	bool Load(const std::vector<PointSpec>& a_rPoints)
	{
		RecordImage oImage;
		// A leading word moves the block away from the start of the image, so offsets inside it
		// differ from offsets in the file.
		oImage.AppendWord(7);
		VarenFormats::WritePointData(oImage, a_rPoints);
		return Load(oImage);
	}
	// The record's position in the file, -1 for null.
	int IndexOf(const Point* a_pPoint) const
	{
		if (a_pPoint == nullptr) return -1;
		// Works only while the container is open and holds the symbol. Record 2 lies 96 bytes
		// after the first record, and 96 / 48 gives 2.
		const auto* pFirst = static_cast<const uint8_t*>(m_oVRB.GetSymbol(APointDataFunction::SYMBOL)) + HEADER_SIZE;
		return int((reinterpret_cast<const uint8_t*>(a_pPoint) - pFirst) / POINT_SIZE);
	}

	GameTest::ContainerFiles m_oFiles;
	// Declared before the points that refer to its memory, and therefore destroyed after them.
	Varen::TVRB m_oVRB;
	APointDataFunction m_oPoints;
	Varen::TUtil::LogSink m_fnPreviousSink = nullptr;
};

struct QueryCase
{
	const char* m_szName;
	std::function<const Point*(const APointDataFunction&)> m_fnQuery;
	int m_iExpected;
};

TEST_F(APointDataFunctionTest, QueriesAnswerTheRecordOfTheirScanOrder)
{
	ASSERT_TRUE(Load(LevelPoints()));
	EXPECT_TRUE(s_vecLines.empty());
	const Varen::TVector4 vOrigin(0, 0, 0, 1);
	// Nth counts from 1 while ByIndex counts from 0: type 1 has records 1 and 6, so index 1 gives
	// 6. Ties differ too: for records 4 and 5, both 5 away, the nearest query keeps the first and
	// the respawn query the later one. A farthest point must be more than 0 away, hence -1 for
	// record 7 at its own position. From x 20, record 4 is about 23.3 away and record 5 about
	// 17.5, so the farthest respawn is 4.
	const QueryCase aCases[] = {
	    {"first", [](const APointDataFunction& a) { return a.GetFirstPoint(9); }, 0},
	    {"second of three in record order", [](const APointDataFunction& a) { return a.GetNthPoint(9, 2); }, 2},
	    {"past the last", [](const APointDataFunction& a) { return a.GetNthPoint(9, 4); }, -1},
	    {"last", [](const APointDataFunction& a) { return a.GetLastPoint(1); }, 6},
	    {"by index from 0", [](const APointDataFunction& a) { return a.GetPointByIndex(1, 1); }, 6},
	    {"type with no record", [](const APointDataFunction& a) { return a.GetFirstPoint(5); }, -1},
	    {"keyed first", [](const APointDataFunction& a) { return a.GetFirstKeyedPoint(9, 5); }, 2},
	    {"keyed nth skips other keys", [](const APointDataFunction& a) { return a.GetNthKeyedPoint(9, -1, 2); }, 3},
	    {"keyed last", [](const APointDataFunction& a) { return a.GetLastKeyedPoint(9, -1); }, 3},
	    {"key with no record", [](const APointDataFunction& a) { return a.GetFirstKeyedPoint(9, 7); }, -1},
	    {"nearest tie: first record", [=](const APointDataFunction& a) { return a.GetNearestPoint(13, vOrigin); }, 4},
	    {"farthest", [=](const APointDataFunction& a) { return a.GetFarthestPoint(9, vOrigin); }, 3},
	    {"farthest with the only record at the position",
	     [](const APointDataFunction& a) { return a.GetFarthestPoint(14, Varen::TVector4(30, 0, 30, 1)); }, -1},
	    {"nearest respawn: own type beats any-player", [=](const APointDataFunction& a) { return a.GetNearestRespawnPoint(9, vOrigin); }, 0},
	    {"nearest respawn tie: later record", [=](const APointDataFunction& a) { return a.GetNearestRespawnPoint(10, vOrigin); }, 5},
	    {"farthest respawn takes any-player points",
	     [](const APointDataFunction& a) { return a.GetFarthestRespawnPoint(10, Varen::TVector4(20, 0, 0, 1)); }, 4},
	};
	for (const QueryCase& rCase : aCases) EXPECT_EQ(IndexOf(rCase.m_fnQuery(m_oPoints)), rCase.m_iExpected) << rCase.m_szName;

	const Point* pFourth = m_oPoints.GetLastPoint(9);
	// The index counts from 0 among records of the given type: 0, 2, 3 puts record 3 at index 2. A
	// point of another type gives -1.
	EXPECT_EQ(m_oPoints.GetIndexOfPoint(pFourth, 9), 2);
	EXPECT_EQ(m_oPoints.GetIndexOfPoint(pFourth, 13), -1);
	EXPECT_EQ(m_oPoints.GetFirstPoint(14)->GetPosition().z, 30.0f);
}

TEST_F(APointDataFunctionTest, ARespawnPointIsSwitchedByItsKey)
{
	ASSERT_TRUE(Load(LevelPoints()));
	// Record 2 is 4 away and record 3 is 6 away, so the answer changes from 2 to 3 exactly when
	// the keyed point is off.
	const Varen::TVector4 vNearKeyed(14, 0, 0, 1);
	EXPECT_EQ(IndexOf(m_oPoints.GetNearestRespawnPoint(9, vNearKeyed)), 2) << "as written: enabled";

	m_oPoints.ResetRespawnPoints();
	EXPECT_EQ(IndexOf(m_oPoints.GetNearestRespawnPoint(9, vNearKeyed)), 3);
	EXPECT_FALSE(m_oPoints.GetFirstKeyedPoint(9, 5)->IsEnabled());
	// The switch is stored in the loaded record itself, so pointers obtained earlier see the
	// change.
	EXPECT_EQ(m_oPoints.GetFirstKeyedPoint(9, 5)->m_fEnabled, APointDataFunction::DISABLED);

	m_oPoints.SetRespawnPointsEnabled(5, true);
	EXPECT_EQ(IndexOf(m_oPoints.GetNearestRespawnPoint(9, vNearKeyed)), 2);
	// Key -1 covers records 0, 3, 4 and 5. With them on, record 4 would be farthest at about 17.5;
	// with them off, record 2 wins from only 4 away.
	m_oPoints.SetRespawnPointsEnabled(-1, false);
	EXPECT_EQ(IndexOf(m_oPoints.GetFarthestRespawnPoint(9, vNearKeyed)), 2) << "only the keyed point is left on";
	// Record 1 also has key -1, yet switching that key leaves it alone.
	EXPECT_TRUE(m_oPoints.GetFirstPoint(1)->m_fEnabled > 0.0f) << "a start point is not a respawn point";
}

TEST_F(APointDataFunctionTest, UnboundAnswersNothingAndIgnoresSwitching)
{
	const Varen::TVector4 vOrigin(0, 0, 0, 1);
	// Run once before any load and once after Unbind, since both states must give the same
	// answers. The two switching calls at its end must simply return.
	auto ExpectNothing = [&] {
		EXPECT_EQ(m_oPoints.GetFirstPoint(9), nullptr);
		EXPECT_EQ(m_oPoints.GetLastKeyedPoint(9, -1), nullptr);
		EXPECT_EQ(m_oPoints.GetNearestRespawnPoint(9, vOrigin), nullptr);
		EXPECT_EQ(m_oPoints.GetFarthestPoint(9, vOrigin), nullptr);
		EXPECT_EQ(m_oPoints.GetIndexOfPoint(nullptr, 9), -1);
		m_oPoints.ResetRespawnPoints();
		m_oPoints.SetRespawnPointsEnabled(5, true);
	};
	ExpectNothing();

	RecordImage oNoSymbol;
	oNoSymbol.AppendWord(0);
	EXPECT_TRUE(Load(oNoSymbol)) << "a block without point data is no error";
	EXPECT_FALSE(m_oPoints.IsBound());
	EXPECT_TRUE(s_vecLines.empty());

	ASSERT_TRUE(Load(LevelPoints()));
	m_oPoints.Unbind();
	ExpectNothing();
}

// Each fault refuses the whole block with one Error line: nothing is bound, even the points
// that were sound.
TEST_F(APointDataFunctionTest, AMalformedHeaderIsRefusedAsAWhole)
{
	struct Case
	{
		const char* m_szName;
		void (*m_fnBreak)(RecordImage&, uint32_t);
		const char* m_szFault;
	};
	// Two records make a block of 8 + 2 * 48 = 104 bytes, while a count of 9 would need 440. The
	// type is the upper half of its word, so 15 << 16 writes type 15 with no flags, here into the
	// second record, at header offset 96.
	const Case aCases[] = {
	    {"negative count", [](RecordImage& a_r, uint32_t a_uiH) { a_r.PatchWord(a_uiH + 4, uint32_t(-1)); }, "negative"},
	    {"count past the container", [](RecordImage& a_r, uint32_t a_uiH) { a_r.PatchWord(a_uiH + 4, 9); }, "leave"},
	    {"last record cut short", [](RecordImage& a_r, uint32_t) { a_r.Truncate(a_r.Size() - 4); }, "leave"},
	    {"null points with a count", [](RecordImage& a_r, uint32_t a_uiH) { a_r.PatchPointer(a_uiH, RecordImage::NULL_TARGET); }, "leave"},
	    {"type 15", [](RecordImage& a_r, uint32_t a_uiH) { a_r.PatchWord(a_uiH + HEADER_SIZE + POINT_SIZE + FLAGS_TYPE_OFFSET, 15u << 16); }, "type"},
	    {"header past the end", [](RecordImage& a_r, uint32_t) { a_r = HeaderOnly(); }, "header"},
	};
	for (const Case& rCase : aCases) {
		RecordImage oImage;
		oImage.AppendWord(7);
		const uint32_t uiHeader = VarenFormats::WritePointData(oImage, {At(9, 0, 0), At(1, 5, 0)});
		rCase.m_fnBreak(oImage, uiHeader);
		EXPECT_FALSE(Load(oImage)) << rCase.m_szName;
		EXPECT_FALSE(m_oPoints.IsBound()) << rCase.m_szName;
		EXPECT_EQ(m_oPoints.GetFirstPoint(9), nullptr) << rCase.m_szName;
		// An ASSERT, because the checks below read element 0.
		ASSERT_EQ(s_vecLines.size(), 1u) << rCase.m_szName;
		EXPECT_EQ(s_vecLines[0].rfind("2 PointData.vrb:", 0), 0u) << s_vecLines[0];
		EXPECT_NE(s_vecLines[0].find(rCase.m_szFault), std::string::npos) << s_vecLines[0];
	}
}

TEST_F(APointDataFunctionTest, AWrongTypeIsReportedAndFindsNothing)
{
	ASSERT_TRUE(Load(LevelPoints()));
	// Must be alive during the calls below. The expected strings are the text of the asserted
	// conditions, so rewording a condition in the game code means changing it here as well.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_oPoints.GetFirstPoint(APointDataFunction::POINT_MAX), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_itype >= POINT_DEFAULT && a_itype < POINT_MAX"));
	EXPECT_EQ(m_oPoints.GetNearestRespawnPoint(APointDataFunction::POINT_ANY_RESPAWN, Varen::TVector4(0, 0, 0, 1)), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_itype >= POINT_PLAYER_1_RESPAWN && a_itype <= POINT_PLAYER_4_RESPAWN"));
	EXPECT_EQ(m_oPoints.GetNthPoint(9, 0), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_iNth > 0"));
}

// The sample level's block: two player starts, the second with the gate sequence; a keyed respawn
// point that its switch turns on; the gate camera's blend range.
TEST_F(APointDataFunctionTest, TheSampleLevelsPointsLoad)
{
	ASSERT_TRUE(Load(SampleData::PointData()));
	EXPECT_TRUE(s_vecLines.empty());
	const Point* pStart1 = m_oPoints.GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START);
	const Point* pStart2 = m_oPoints.GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START + 1);
	ASSERT_NE(pStart1, nullptr);
	ASSERT_NE(pStart2, nullptr);
	EXPECT_EQ(pStart1->m_uiFlags & APointDataFunction::POINTFLAG_GATE_SEQUENCE, 0);
	EXPECT_EQ(pStart2->m_uiFlags & APointDataFunction::POINTFLAG_GATE_SEQUENCE, 1);
	EXPECT_EQ(pStart1->GetPosition().x, SampleData::PLAYER_1_START_X);
	EXPECT_NE(m_oPoints.GetFirstPoint(APointDataFunction::POINT_PLAYER_1_CAMERA), nullptr);

	const Point* pKeyed = m_oPoints.GetFirstKeyedPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, SampleData::RESPAWN_SWITCH_KEY);
	ASSERT_NE(pKeyed, nullptr);
	m_oPoints.ResetRespawnPoints();
	// The query position is the keyed point's own, at distance 0, so another answer shows that it
	// is off.
	EXPECT_NE(m_oPoints.GetNearestRespawnPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, pKeyed->GetPosition()), pKeyed);
	m_oPoints.SetRespawnPointsEnabled(SampleData::RESPAWN_SWITCH_KEY, true);
	EXPECT_EQ(m_oPoints.GetNearestRespawnPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, pKeyed->GetPosition()), pKeyed);

	const Point* pGate = m_oPoints.GetFirstPoint(APointDataFunction::POINT_GATE_CAMERA);
	ASSERT_NE(pGate, nullptr);
	// For a gate camera this field holds the start of the blend range and not an on/off state.
	EXPECT_EQ(pGate->m_fEnabled, SampleData::GATE_CAMERA_BLEND_START);
	EXPECT_EQ(pGate->m_fBlendEnd, SampleData::GATE_CAMERA_BLEND_END);
}

} // namespace
