/*
 * Checks that a serialized figure block becomes the right in-memory record, and that malformed
 * input yields null. A test first fills string, vector and custom data tables, then describes a
 * figure as a spec, which is turned into a block that refers to those tables by index or offset.
 * The fixture's Read loads the tables into a resource and parses the same bytes twice, once to
 * measure and once to load, so anything the spec refers to has to be in the tables before Read
 * runs. The last tests need no block and query property names, sizes and types on a
 * default-constructed record. Tests that loop over cases share one fixture, so they release the
 * resource between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIFigureData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURFigurePointSpec;
using VarenFormats::XURFigureSpec;

namespace {

// A square of 40 pixels, corners only.
std::vector<XURFigurePointSpec> XURFigureSquare()
{
	// A straight edge has a point's second handle on the next point's anchor: point 0's second
	// handle is at (40, 0), where point 1 sits. The curved cases depend on this when they replace
	// point 1 alone.
	return VarenFormats::FigurePolygon({{0.0f, 0.0f}, {40.0f, 0.0f}, {40.0f, 40.0f}, {0.0f, 40.0f}});
}

// A resource whose tables the test fills before Load; "XuiFigure" makes figure records.
class XURFigureData : public testing::Test
{
protected:
	void SetUp() override
	{
		// Several tests count Error lines exactly, so the capture has to start empty.
		m_oLog.Clear();
		m_uiFigure = m_oTables.String(u"XuiFigure");
		m_uiTexture = m_oTables.String(u"panel.tga");
		// The only vector, so index 0 is valid and index 1 is the first one past the table. The
		// full figure uses 0 for translation and scale, and the refusal cases use 1.
		m_oTables.Vector(2.0f, 3.0f);
		// Custom data in front of the figure's, so that its offset is not 0.
		m_oTables.CustData({0xAA, 0xBB, 0xCC});
	}
	void TearDown() override
	{
		// Frees whatever the last Read left behind. A loop that deletes the record itself must set
		// m_pRecord to null afterwards, or it would be deleted a second time here; deleting null
		// does nothing.
		delete m_pRecord;
	}

	// Loads the tables (custom data included) into the resource.
	void LoadTables() { ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables)); }

	// A figure block with an empty element level and the figure level.
	XURBlockSpec Figure(const XURFigureSpec& a_rFigure, uint16_t a_uiPropertyWord = 1) const
	{
		XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiFigure;
		oBlock.m_uiPropertyWord = a_uiPropertyWord;
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
		// With a property word of 0 the element level carries no values at all, not even an empty
		// mask, so the bytes from MakeElementLevel are dropped. The figure level gets no such
		// treatment, because its mask is read whatever the word is.
		if (a_uiPropertyWord == 0) oBlock.m_vecLevels[0].m_oValues = VarenFormats::XURBytes();
		oBlock.m_vecLevels.push_back(VarenFormats::MakeFigureLevel(a_rFigure, a_uiPropertyWord));
		return oBlock;
	}

	// Loads the tables, then measures and loads the block. The loaded record (kept) or null;
	// both passes must agree on the outcome and on the end, and a loaded block is read whole.
	XURXUIFigureData* Read(const XURBlockSpec& a_rBlock, TUINT32* a_puiMeasured = TNULL)
	{
		// The tables are copied into the resource at this point, so strings or custom data added
		// to m_oTables later would not be seen by the block. It also means that a second Read in
		// the same test needs m_oResource.Release() first.
		LoadTables();
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(a_rBlock);
		TXUIReader oMeasure(vecBytes.data(), TUINT32(vecBytes.size()));
		TUINT32 uiMeasured = 0;
		// A non-null size pointer selects the measure pass. It still returns an object on success,
		// which belongs to this method and is deleted below.
		XURXUIObjectData* pMeasured = XURXUIObjectData::ReadBlock(&m_oResource, oMeasure, &uiMeasured);
		TXUIReader oLoad(vecBytes.data(), TUINT32(vecBytes.size()));
		// Overwrites the previous pointer without freeing it, so a caller that reads repeatedly
		// deletes the old record first.
		m_pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oLoad, TNULL);
		EXPECT_EQ(pMeasured == TNULL, m_pRecord == TNULL);
		// Compared for refused blocks too: both passes have to stop at the same byte, which shows
		// they follow the same path through the data.
		EXPECT_EQ(oMeasure.GetOffset(), oLoad.GetOffset());
		if (m_pRecord != TNULL) {
			// Catches a field that is read with the wrong width even when no expectation looks at
			// its value, since the reader would then stop short of the end.
			EXPECT_TRUE(oLoad.IsAtEnd());
		}
		delete pMeasured;
		if (a_puiMeasured) *a_puiMeasured = uiMeasured;
		// The cast holds because Figure gives the block the type index of "XuiFigure", for which
		// figure records are made. Null stays null.
		return static_cast<XURXUIFigureData*>(m_pRecord);
	}

	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	XURXUIObjectData* m_pRecord = TNULL;
	// Indices into the string table of m_oTables. They mean nothing once that object is replaced,
	// so a test that assigns new tables has to add the type name again.
	uint16_t m_uiFigure = 0, m_uiTexture = 0;
	VarenTest::LogCapture m_oLog;
};

TEST_F(XURFigureData, AFigureLevelWithPresenceZeroKeepsEveryDefault)
{
	XURFigureSpec oFigure;
	oFigure.m_bPresent = false;
	XURXUIFigureData* pFigure = Read(Figure(oFigure));
	ASSERT_NE(pFigure, nullptr);
	EXPECT_EQ(pFigure->m_uiNumPoints, 0);
	EXPECT_EQ(pFigure->m_pPoints, nullptr);
	EXPECT_EQ(pFigure->m_uiClosed, 0);
	EXPECT_EQ(pFigure->m_oStroke.m_fStrokeWidth, 0.0f);
	EXPECT_EQ(pFigure->m_oStroke.m_uiStrokeColour, 0xFF0F0F80u);
	EXPECT_EQ(pFigure->m_oFill.m_uiFillType, XURXUIFillData::FILLTYPE_SOLID);
	EXPECT_EQ(pFigure->m_oFill.m_uiFillColour, 0xFF0F0F80u);
	// Index 0 is a usable vector, so "no vector" needs a value of its own, -1.
	EXPECT_EQ(pFigure->m_oFill.m_iTranslation, -1);
	EXPECT_EQ(pFigure->m_oFill.m_iScale, -1);
	EXPECT_EQ(pFigure->m_oFill.m_oGradient.m_uiNumStops, 0);
	// Wrapped in a u16string to compare the characters; two bare pointers would be compared by
	// address.
	EXPECT_EQ(std::u16string(pFigure->GetTypeInfo()->m_wszTypeName), u"XuiFigure");
	EXPECT_EQ(pFigure->GetTypeInfo()->m_pBaseTypeInfo, &XURXUIElementData::ms_oTypeInfo);
}

TEST_F(XURFigureData, AFullFigureKeepsItsStrokeFillGradientAndPoints)
{
	std::vector<XURFigurePointSpec> vecPoints = XURFigureSquare();
	// The order is anchor, first handle, second handle, each as x and y. The values are fractional
	// and partly negative, so the conversion to integers is tested for scale and sign.
	vecPoints[1] = {10.5f, -2.25f, 12.0f, -2.25f, 10.5f, 3.0f};
	XURFigureSpec oFigure;
	oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 2.5f, .m_oColour = 0xFF112233};
	VarenFormats::XURGradientSpec oGradient{.m_oRadial = 1,
	                                        .m_oNumStops = 2,
	                                        .m_oColours = std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF},
	                                        .m_oPositions = std::vector<float>{0.0f, 1.0f}};
	// Every fill value is present, so the block holds the longest form of the fill. Brush flags
	// and the unnamed value have no expectation of their own below; the check in Read that the
	// block is consumed whole covers them.
	oFigure.m_oFill = VarenFormats::XURFillSpec{.m_oFillType = XURXUIFillData::FILLTYPE_RADIAL,
	                                            .m_oColour = 0x80FFFFFF,
	                                            .m_oTextureFileName = m_uiTexture,
	                                            .m_oGradient = oGradient,
	                                            .m_oTranslation = 0,
	                                            .m_oScale = 0,
	                                            .m_oRotation = 45.0f,
	                                            .m_oWrapX = 0x10003,
	                                            .m_oWrapY = 1,
	                                            .m_oBrushFlags = 7,
	                                            .m_oUnnamed = 9};
	oFigure.m_oClosed = 1;
	oFigure.m_oPointsOffset = m_oTables.CustData(VarenFormats::MakeFigurePoints(100.25f, 50.0f, vecPoints));

	TUINT32 uiMeasured = 0;
	XURXUIFigureData* pFigure = Read(Figure(oFigure), &uiMeasured);
	ASSERT_NE(pFigure, nullptr);
	EXPECT_EQ(pFigure->m_oStroke.m_fStrokeWidth, 2.5f);
	EXPECT_EQ(pFigure->m_oStroke.m_uiStrokeColour, 0xFF112233u);
	const XURXUIFillData& rFill = pFigure->m_oFill;
	EXPECT_EQ(rFill.m_uiFillType, XURXUIFillData::FILLTYPE_RADIAL);
	EXPECT_EQ(rFill.m_uiFillColour, 0x80FFFFFFu);
	EXPECT_EQ(rFill.m_uiTextureFileName, m_uiTexture);
	EXPECT_EQ(rFill.m_iTranslation, 0);
	EXPECT_EQ(rFill.m_iScale, 0);
	EXPECT_EQ(rFill.m_fRotation, 45.0f);
	EXPECT_EQ(rFill.m_uiWrapX, 3); // low 16 bits
	EXPECT_EQ(rFill.m_uiWrapY, 1);
	ASSERT_EQ(rFill.m_oGradient.m_uiNumStops, 2);
	EXPECT_EQ(rFill.m_oGradient.m_uiRadial, 1);
	// The last entry of each array is checked, which also shows that the second array starts in
	// the right place in the block.
	EXPECT_EQ(rFill.m_oGradient.m_puiStopColours[1], 0xFF0000FFu);
	EXPECT_EQ(rFill.m_oGradient.m_pfStopPositions[1], 1.0f);
	EXPECT_EQ(pFigure->m_uiClosed, 1);
	EXPECT_EQ(pFigure->m_iPathWidth, 601); // 100.25 * 6 truncated
	EXPECT_EQ(pFigure->m_iPathHeight, 300);
	ASSERT_EQ(pFigure->m_uiNumPoints, 4);
	const TXUIFigurePoint& rPoint = pFigure->m_pPoints[1];
	// 10.5 * 16 = 168 and -2.25 * 16 = -36. The first handle's x gives 12 * 16 = 192 and the
	// second handle's y gives 3 * 16 = 48, so the first handle of the file is the "out" one and
	// the second the "in" one.
	EXPECT_EQ(rPoint.m_iX, 168); // sixteenths
	EXPECT_EQ(rPoint.m_iY, -36);
	EXPECT_EQ(rPoint.m_iHandleOutX, 192);
	EXPECT_EQ(rPoint.m_iHandleInY, 48);
	EXPECT_EQ(pFigure->m_pPoints[3].m_iY, 640);

	// The record, two stop arrays and the points, each rounded up to 16.
	TUINT32 uiArrays = 16 + 16 + ((4 * sizeof(TXUIFigurePoint) + 15) & ~15u);
	// Each stop array holds two 4-byte entries, 8 bytes, which round up to 16. The measured size
	// has to count the arrays as well as the record, with the same rounding for each.
	EXPECT_EQ(uiMeasured, TXUIResource::GetObjectDataSize(u"XuiFigure") + uiArrays);
}

TEST_F(XURFigureData, ZeroPropertyWordsReadTheirPresenceOnlyButTheFigureMaskAlways)
{
	// The stroke's word is 0: its presence byte ends it, so Closed is the next byte. The
	// block's word is 0 too, yet the figure level still has its mask.
	XURFigureSpec oFigure;
	oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_uiPropertyWord = 0, .m_bPresent = true};
	oFigure.m_oFill = VarenFormats::XURFillSpec{.m_uiPropertyWord = 0, .m_bPresent = true};
	oFigure.m_oClosed = 1;
	XURXUIFigureData* pFigure = Read(Figure(oFigure, 0));
	ASSERT_NE(pFigure, nullptr);
	EXPECT_EQ(pFigure->m_uiClosed, 1);
	// Presence alone sets nothing: with no mask to read, stroke and fill stay at their defaults.
	EXPECT_EQ(pFigure->m_oStroke.m_fStrokeWidth, 0.0f);
	EXPECT_EQ(pFigure->m_oFill.m_uiFillType, XURXUIFillData::FILLTYPE_SOLID);
}

struct XURFigureStopsCase
{
	const char* m_szName;
	// A count or array left out of the spec counts as 0. With 4 stops, 4 colours and 1 position,
	// one stop is kept; with 2 colours and 2 positions but no stop count, none is.
	VarenFormats::XURGradientSpec m_oGradient;
	TUINT16 m_uiStops;
};

// A gradient keeps no more stops than either array holds.
const XURFigureStopsCase kXURFigureStopsCases[] = {
    {"all three agree", {.m_oNumStops = 3, .m_oColours = std::vector<uint32_t>(3, 1), .m_oPositions = std::vector<float>(3, 0.5f)}, 3},
    {"fewer colours", {.m_oNumStops = 4, .m_oColours = std::vector<uint32_t>(2, 1), .m_oPositions = std::vector<float>(3, 0.5f)}, 2},
    {"fewer positions", {.m_oNumStops = 4, .m_oColours = std::vector<uint32_t>(4, 1), .m_oPositions = std::vector<float>(1, 0.5f)}, 1},
    {"fewer stops than entries", {.m_oNumStops = 1, .m_oColours = std::vector<uint32_t>(3, 1), .m_oPositions = std::vector<float>(3, 0.5f)}, 1},
    {"no positions", {.m_oNumStops = 2, .m_oColours = std::vector<uint32_t>(2, 1)}, 0},
    {"no stop count", {.m_oColours = std::vector<uint32_t>(2, 1), .m_oPositions = std::vector<float>(2, 0.5f)}, 0},
};

TEST_F(XURFigureData, AGradientKeepsTheSmallestOfItsThreeCounts)
{
	for (const XURFigureStopsCase& rCase : kXURFigureStopsCases) {
		SCOPED_TRACE(rCase.m_szName);
		XURFigureSpec oFigure;
		oFigure.m_oFill = VarenFormats::XURFillSpec{.m_oGradient = rCase.m_oGradient};
		XURXUIFigureData* pFigure = Read(Figure(oFigure));
		ASSERT_NE(pFigure, nullptr);
		EXPECT_EQ(pFigure->m_oFill.m_oGradient.m_uiNumStops, rCase.m_uiStops);
		delete m_pRecord;
		m_pRecord = TNULL;
		// The next Read loads the tables again, so the resource is emptied first. The tables
		// themselves can stay, since these cases add nothing to them.
		m_oResource.Release();
	}
}

enum class XURFigureOffset
{
	// The offset that CustData returned, left unchanged.
	Written,
	SizeWordCut, // two bytes before the end of the custom data
	// Equal to the section size, which makes it the first offset with no byte behind it.
	AtEnd,
	// 0xFFFFFFF0 is close enough to the 32-bit limit that adding 16 gives 0, so a bounds check
	// that adds before comparing would wrap around and accept it.
	FarPast,
};

struct XURFigurePointsCase
{
	const char* m_szName;
	// A function, so that the bytes are built when the case runs and not while the table is
	// initialized.
	std::function<std::vector<uint8_t>()> m_fnPoints;
	XURFigureOffset m_eOffset;
	bool m_bLoads;
};

// The declared size must be exactly 12 + 24 * count: 84 for three points, so 83 and 108 are both
// refused although the square supplies four points' bytes. Count 65536 is paired with size 12
// because a count cut to 16 bits would become 0 and make that size fit. A path width of 6000 gives
// 36000 sixths, more than the 32767 a signed 16-bit value can hold.
const XURFigurePointsCase kXURFigurePointsCases[] = {
    {"count 3 declares 84", [] { return VarenFormats::MakeFigurePoints(1, 1, XURFigureSquare(), 84, 3); }, XURFigureOffset::Written, true},
    {"count 3 declaring 83", [] { return VarenFormats::MakeFigurePoints(1, 1, XURFigureSquare(), 83, 3); }, XURFigureOffset::Written, false},
    {"count 3 declaring 108", [] { return VarenFormats::MakeFigurePoints(1, 1, XURFigureSquare(), 108, 3); }, XURFigureOffset::Written, false},
    {"size below the header", [] { return VarenFormats::MakeFigurePoints(1, 1, {}, 8); }, XURFigureOffset::Written, false},
    {"size past the section", [] { return VarenFormats::MakeFigurePoints(1, 1, XURFigureSquare(), 200, 4); }, XURFigureOffset::Written, false},
    {"count 65536", [] { return VarenFormats::MakeFigurePoints(1, 1, {}, 12, 65536); }, XURFigureOffset::Written, false},
    {"count 0", [] { return VarenFormats::MakeFigurePoints(1, 1, {}); }, XURFigureOffset::Written, true},
    {"path width past 16 bits of sixths", [] { return VarenFormats::MakeFigurePoints(6000.0f, 1, XURFigureSquare()); }, XURFigureOffset::Written, false},
    {"size word cut by the end", [] { return VarenFormats::MakeFigurePoints(1, 1, {}); }, XURFigureOffset::SizeWordCut, false},
    {"offset at the end", [] { return VarenFormats::MakeFigurePoints(1, 1, {}); }, XURFigureOffset::AtEnd, false},
    {"offset far past the end", [] { return VarenFormats::MakeFigurePoints(1, 1, {}); }, XURFigureOffset::FarPast, false},
};

TEST_F(XURFigureData, PointsAreReadOnlyWhenTheirDeclaredSizeFitsTheCustomDataAndTheCount)
{
	for (const XURFigurePointsCase& rCase : kXURFigurePointsCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		// Fresh tables make this case's points the last bytes of the custom data, so that offsets
		// counted from the end, and a declared size of 200, run off the section as intended.
		m_oTables = VarenFormats::XURTables();
		m_uiFigure = m_oTables.String(u"XuiFigure");
		m_oTables.CustData({1, 2});
		XURFigureSpec oFigure;
		oFigure.m_oPointsOffset = m_oTables.CustData(rCase.m_fnPoints());
		uint32_t uiCustSize = uint32_t(m_oTables.CustSection().size());
		// Leaves two bytes to read, too few for the size word.
		if (rCase.m_eOffset == XURFigureOffset::SizeWordCut) oFigure.m_oPointsOffset = uiCustSize - 2;
		if (rCase.m_eOffset == XURFigureOffset::AtEnd) oFigure.m_oPointsOffset = uiCustSize;
		if (rCase.m_eOffset == XURFigureOffset::FarPast) oFigure.m_oPointsOffset = 0xFFFFFFF0u;
		XURXUIFigureData* pFigure = Read(Figure(oFigure));
		EXPECT_EQ(pFigure != nullptr, rCase.m_bLoads);
		// One Error line from each pass, the measure and the load.
		EXPECT_EQ(m_oLog.Errors().size(), rCase.m_bLoads ? 0u : 2u);
		if (pFigure != nullptr) {
			// A count of 0 is valid and loads, but without an array, so code using m_pPoints has
			// to check the count first.
			EXPECT_EQ(pFigure->m_pPoints == nullptr, pFigure->m_uiNumPoints == 0);
		}
		delete m_pRecord;
		m_pRecord = TNULL;
		m_oResource.Release();
	}
}

struct XURFigureCurvedCase
{
	const char* m_szName;
	XURFigurePointSpec m_oPoint; // replaces point 1 of the square
	// The limit lies between 0.9 and 1.5 pixels: a first handle at 40.9 against an anchor at 40 is
	// still straight, one at 41.5 is curved. In the last case the handle sits on its own anchor at
	// 38, so only the distance of 2 to the previous point's second handle at 40 makes it curved.
	TUINT8 m_uiCurved;
};

// Point 0's second handle lies on point 1's anchor (40, 0); point 1's second on (40, 40).
const XURFigureCurvedCase kXURFigureCurvedCases[] = {
    {"straight", {40.0f, 0.0f, 40.0f, 0.0f, 40.0f, 40.0f}, 0},
    {"first handle within a pixel", {40.0f, 0.0f, 40.9f, 0.0f, 40.0f, 40.0f}, 0},
    {"first handle a pixel and a half away", {40.0f, 0.0f, 41.5f, 0.0f, 40.0f, 40.0f}, 1},
    {"anchor two pixels off the previous handle", {38.0f, 0.0f, 38.0f, 0.0f, 40.0f, 40.0f}, 1},
};

TEST_F(XURFigureData, APointIsCurvedWhenItsFirstHandleLeavesItsAnchorOrThePreviousHandle)
{
	for (const XURFigureCurvedCase& rCase : kXURFigureCurvedCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oTables = VarenFormats::XURTables();
		m_uiFigure = m_oTables.String(u"XuiFigure");
		std::vector<XURFigurePointSpec> vecPoints = XURFigureSquare();
		vecPoints[1] = rCase.m_oPoint;
		XURFigureSpec oFigure;
		oFigure.m_oPointsOffset = m_oTables.CustData(VarenFormats::MakeFigurePoints(40, 40, vecPoints));
		XURXUIFigureData* pFigure = Read(Figure(oFigure));
		ASSERT_NE(pFigure, nullptr);
		EXPECT_EQ(pFigure->m_pPoints[1].m_uiCurved, rCase.m_uiCurved);
		// The corners around it stay straight.
		EXPECT_EQ(pFigure->m_pPoints[0].m_uiCurved, 0);
		// Point 2 is measured against point 1's second handle, which every case leaves on (40,
		// 40), the anchor of point 2.
		EXPECT_EQ(pFigure->m_pPoints[2].m_uiCurved, 0);
		delete m_pRecord;
		m_pRecord = TNULL;
		m_oResource.Release();
	}
}

struct XURFigureBadCase
{
	const char* m_szName;
	XURFigureSpec m_oFigure;
};

// Each value is just outside its range or table: 65536 exceeds 16 bits, 32768 exceeds a signed
// 16-bit index, and vector 1 follows the single vector from SetUp. Not every wide value is
// refused, though: the wrap modes drop their high bits, as the full figure shows with 0x10003.
const XURFigureBadCase kXURFigureBadCases[] = {
    {"fill type 65536", {.m_oFill = VarenFormats::XURFillSpec{.m_oFillType = 65536}}},
    {"translation past the vector table", {.m_oFill = VarenFormats::XURFillSpec{.m_oTranslation = 1}}},
    {"scale 32768", {.m_oFill = VarenFormats::XURFillSpec{.m_oScale = 32768}}},
    {"texture name past the strings", {.m_oFill = VarenFormats::XURFillSpec{.m_oTextureFileName = 99}}},
    {"stop count 65536", {.m_oFill = VarenFormats::XURFillSpec{.m_oGradient = VarenFormats::XURGradientSpec{.m_oNumStops = 65536}}}},
};

TEST_F(XURFigureData, OutOfRangeValuesRefuseTheBlock)
{
	for (const XURFigureBadCase& rCase : kXURFigureBadCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		EXPECT_EQ(Read(Figure(rCase.m_oFigure)), nullptr);
		EXPECT_EQ(m_oLog.Errors().size(), 2u); // measure and load
		m_oResource.Release();
	}
}

TEST_F(XURFigureData, EveryTruncationOfAFullBlockIsRefused)
{
	XURFigureSpec oFigure;
	oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 1.0f, .m_oColour = 2};
	oFigure.m_oFill = VarenFormats::XURFillSpec{
	    .m_oFillType = 2,
	    .m_oGradient = VarenFormats::XURGradientSpec{.m_oRadial = 0, .m_oNumStops = 2,
	                                                 .m_oColours = std::vector<uint32_t>{1, 2},
	                                                 .m_oPositions = std::vector<float>{0.0f, 1.0f}},
	    .m_oRotation = 3.0f,
	    .m_oWrapY = 1};
	oFigure.m_oClosed = 1;
	oFigure.m_oPointsOffset = m_oTables.CustData(VarenFormats::MakeFigurePoints(40, 40, XURFigureSquare()));
	// The reader is called directly below and not through Read, so the tables are loaded here,
	// once for all the cuts. They stay complete; only the block is shortened.
	LoadTables();
	std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(Figure(oFigure));
	for (size_t uiSize = 0; uiSize < vecBytes.size(); ++uiSize) {
		// Copied into a vector of exactly the cut length, so the missing bytes are not sitting
		// just behind the reader's end. The first round passes an empty buffer.
		std::vector<uint8_t> vecCut(vecBytes.begin(), vecBytes.begin() + std::ptrdiff_t(uiSize));
		TXUIReader oReader(vecCut.data(), TUINT32(vecCut.size()));
		EXPECT_EQ(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL), nullptr) << uiSize;
	}
	// The control case: the uncut block loads, so the refusals above come from the missing bytes
	// and not from the values in the figure.
	TXUIReader oWhole(vecBytes.data(), TUINT32(vecBytes.size()));
	m_pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oWhole, TNULL);
	EXPECT_NE(m_pRecord, nullptr);
}

struct XURFigureNameCase
{
	const char* m_szName;
	bool m_bFound;
	// Counted from the 5 that the test passes in. "Width" belongs to the element, one level below
	// the figure, so its object is 5 + 1 = 6.
	TUINT32 m_uiObject;
	// Numbered within the table that holds the name, so numbers repeat: "Stroke.StrokeColor" and
	// "Fill.FillColor" are both 1.
	TUINT32 m_uiProp;
};

// Found at object 5: the figure's tables leave the object index as it was.
const XURFigureNameCase kXURFigureNameCases[] = {
    {"Stroke.StrokeWidth", true, 5, 0},      {"Stroke.StrokeColor", true, 5, 1},
    {"Fill.Gradient.Radial", true, 5, 0},    {"Fill.Gradient.StopPos", true, 5, 2},
    {"Fill.Gradient.StopColor", true, 5, 3}, {"Fill.FillColor", true, 5, 1},
    {"Fill.TextureFileName", true, 5, 2},    {"Fill.Rotation", true, 5, 6},
    {"Fill.WrapY", true, 5, 8},              {"Fill.BrushFlags", true, 5, 9},
    {"Closed", true, 5, 2},                  {"Points", true, 5, 3},
    {"Width", true, 6, 1},                   {"Fill.Nothing", false, 0, 0},
};

TEST_F(XURFigureData, PropertyNamesTranslateThroughStrokeFillFigureThenElement)
{
	XURXUIFigureData oFigure;
	for (const XURFigureNameCase& rCase : kXURFigureNameCases) {
		TUINT32 uiObject = 5, uiProp = 0;
		EXPECT_EQ(oFigure.TranslateTimelineProp(rCase.m_szName, uiObject, uiProp), rCase.m_bFound) << rCase.m_szName;
		// After a failed lookup the two outputs are not compared, so the zeros in that case carry
		// no meaning.
		if (!rCase.m_bFound) continue;
		EXPECT_EQ(uiObject, rCase.m_uiObject) << rCase.m_szName;
		EXPECT_EQ(uiProp, rCase.m_uiProp) << rCase.m_szName;
	}
}

TEST_F(XURFigureData, PropertyTypesOfTheFigureLevelAndItsSubRecords)
{
	XURXUIFigureData oFigure;
	// Figure level: Closed is one byte; nothing is a float or a colour. Object 1 is the element.
	EXPECT_TRUE(oFigure.ValidateTimelineProp(0, 3));
	// The figure level has properties 0 to 3, which makes 4 the first invalid one.
	EXPECT_FALSE(oFigure.ValidateTimelineProp(0, 4));
	EXPECT_EQ(oFigure.GetTimelinePropSize(0, XURXUIFigureData::Prop_Closed), 1u);
	EXPECT_EQ(oFigure.GetTimelinePropSize(0, XURXUIFigureData::Prop_Points), 4u);
	EXPECT_FALSE(oFigure.IsFloatTimelineProp(0, 0));
	EXPECT_TRUE(oFigure.IsFloatTimelineProp(1, XURXUIElementData::Prop_Width));
	EXPECT_EQ(oFigure.GetTimelinePropSize(1, XURXUIElementData::Prop_Id), 2u);
	EXPECT_EQ(oFigure.GetTimelinePropSize(1, XURXUIElementData::Prop_Show), 1u);

	// Sub-object 0 the stroke, 3 the gradient, others the fill.
	struct
	{
		TUINT32 m_uiSub, m_uiProp;
		bool m_bValid;
		// An unknown property still reports 4 bytes, as with stroke property 2, so the size cannot
		// tell whether a property exists; ValidateSubProp has to be asked.
		TUINT32 m_uiSize;
		// Both are false for whatever is neither, such as the 2-byte texture name (1, 2), and for
		// invalid properties. Sub-objects 1 and 2 both appear in the cases because each leads to
		// the fill.
		bool m_bFloat, m_bColour;
	} const aCases[] = {
	    {0, 0, true, 4, true, false},  {0, 1, true, 4, false, true},  {0, 2, false, 4, false, false},
	    {3, 0, true, 1, false, false}, {3, 2, true, 4, false, true},  {3, 3, true, 4, true, false},
	    {3, 4, false, 4, false, false}, {1, 1, true, 4, false, true}, {1, 2, true, 2, false, false},
	    {2, 6, true, 4, true, false},  {1, 10, true, 4, false, false}, {1, 11, false, 4, false, false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_uiSub << "," << rCase.m_uiProp);
		EXPECT_EQ(oFigure.ValidateSubProp(rCase.m_uiSub, rCase.m_uiProp), rCase.m_bValid);
		EXPECT_EQ(oFigure.GetSubPropSize(rCase.m_uiSub, rCase.m_uiProp), rCase.m_uiSize);
		EXPECT_EQ(oFigure.IsFloatSubProp(rCase.m_uiSub, rCase.m_uiProp), rCase.m_bFloat);
		EXPECT_EQ(oFigure.IsColourSubProp(rCase.m_uiSub, rCase.m_uiProp), rCase.m_bColour);
	}
}

} // namespace
