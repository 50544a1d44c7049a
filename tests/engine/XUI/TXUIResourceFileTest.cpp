/*
 * Builds XUI scene files in memory, loads them into a resource and checks the tree, tables and
 * lookups that come out, along with the log. The builders produce bytes, small helpers find and
 * patch words inside them, and the fixture hands the result to one shared resource that is
 * reloaded many times within a test. Malformed variants start from a good file or tree with one
 * thing changed, so the change explains the refusal. Error lines are counted as part of the
 * contract, so the log has to be cleared between steps that count them. The remaining tests cover
 * sizing for a pile heap, loading by path, packed assets, override classes and property
 * addressing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TMath.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUICanvasData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XUIStringTableWriter.h"
#include "tools/formats/XURBuilder.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

// Joins the captured error lines without separators for use as a failure message; the text is
// empty when nothing was logged.
std::string XUIResourceFileErrorText(const VarenTest::LogCapture& a_rLog)
{
	std::string strText;
	for (const std::string& rLine : a_rLog.Errors()) strText += rLine;
	return strText;
}

// A scene record standing for the one of its own issue: the element level, then the control
// and scene levels, which the tests leave absent.
class XRFTestSceneData : public XURXUIElementData
{
public:
	// Reads the levels in stream order, base level first. The && chain stops at the first failed
	// read, so a mask is compared only after it has been filled in. A nonzero mask fails the load,
	// because this record has no code to read the properties it would announce.
	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override
	{
		TUINT32 uiControlMask, uiSceneMask;
		return XURXUIElementData::Load(a_pResource, a_rReader) && ReadLevelMask(a_rReader, 2, uiControlMask) &&
		       ReadLevelMask(a_rReader, 1, uiSceneMask) && uiControlMask == 0 && uiSceneMask == 0;
	}
	// Runs the real load, so the size pass consumes the same bytes and refuses the same records as
	// loading does. The size parameter is left untouched.
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&) override
	{
		return Load(a_pResource, a_rReader);
	}
};

// A class a scene file may name as its ClassOverride.
class XRFTestOverrideScene : public TXUIElement
{
	TDECLARE_CLASS(XRFTestOverrideScene, TXUIElement)
};

TDEFINE_CLASS(XRFTestOverrideScene, TXUIElement);

// Shared state of the tests: a resource that is loaded again and again, an in-memory file system
// and a log capture.
class XUIResourceFile : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
		// The record class is set on TXUIResource itself, not on m_oResource, so it applies to
		// every resource a test makes. It has to be in place before a file with a XuiScene block
		// is loaded.
		TXUIResource::SetObjectDataClass<XRFTestSceneData>(u"XuiScene");
	}
	// Takes the scene record class out again, since the setting would otherwise outlive the
	// fixture and reach tests that expect none.
	void TearDown() override
	{
		TXUIResource::SetObjectDataClass(u"XuiScene", TNULL, 0);
	}

	// Passes the vector's storage straight on. For an empty vector the pointer may be null and the
	// size is 0, which the "empty" case relies on being refused.
	TBOOL Load(const std::vector<uint8_t>& a_rvecBytes)
	{
		return m_oResource.LoadFromMemory(a_rvecBytes.data(), TUINT32(a_rvecBytes.size()));
	}

	// Keeps its contents between loads, so a test can check that a refused file also clears what
	// an earlier one left.
	TXUIResource m_oResource;
	// Backs the "mem:" paths used by the path and asset tests.
	VarenFormatsTest::MemoryFiles m_oFiles;
	// Counts are exact in many checks; call Clear() before a step whose errors are counted alone.
	VarenTest::LogCapture m_oLog;
};

// A file whose root canvas holds a visual "Skin" and the scenes "Menu" (with the children
// "Title" and "Panel") and "Pause".
std::vector<uint8_t> XRFMenuFile(bool a_bTableAt60 = false)
{
	// The order of the Add calls fixes the child numbers under the root: Skin is 0, Menu 1 and
	// Pause 2. The lookups by number depend on this.
	XURSceneBuilder oScene;
	oScene.File().SetTableAt60(a_bTableAt60);
	oScene.AddRootChild(oScene.MakeElement(u"XuiVisual", u"Skin"));
	oScene.AddScene(u"Menu", {{u"Title", u"XuiVisual", 1}, {u"Panel", u"XuiVisual", 2}});
	oScene.AddScene(u"Pause", {});
	return oScene.Build();
}

// The byte offset of a section's table entry.
size_t XRFSectionEntry(const std::vector<uint8_t>& a_rvecFile, uint32_t a_uiID)
{
	// The table starts at byte 20 or 60. Byte 20 decides: if it holds the first letter of a known
	// section id, the table is there, otherwise it is at 60.
	const size_t uiTable = (a_rvecFile[20] == 'S' || a_rvecFile[20] == 'D' || a_rvecFile[20] == 'V' ||
	                        a_rvecFile[20] == 'Q' || a_rvecFile[20] == 'C')
	                           ? 20
	                           : 60;
	// The section count is a big-endian 16-bit value. With 5 sections and a table at 20, the
	// 12-byte entries start at 20, 32, 44, 56 and 68.
	const size_t uiCount = (a_rvecFile[18] << 8) | a_rvecFile[19];
	for (size_t i = 0; i < uiCount; ++i) {
		// An entry is three big-endian words: the id at +0, the section's offset at +4 and its
		// length at +8. Callers patch the last two.
		const uint8_t* p = &a_rvecFile[uiTable + 12 * i];
		if (((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]) == a_uiID)
			return uiTable + 12 * i;
	}
	// 0 can mean "not found" because no table starts there; the file's magic does. Callers don't
	// test for it, so they must ask for a section the file has.
	return 0;
}

// Reads a big-endian word, so the bytes 00 00 01 2C give 300. There is no bounds check: the caller
// must keep a_uiOffset + 3 inside the file.
uint32_t XRFWord(const std::vector<uint8_t>& a_rvecFile, size_t a_uiOffset)
{
	return (uint32_t(a_rvecFile[a_uiOffset]) << 24) | (uint32_t(a_rvecFile[a_uiOffset + 1]) << 16) |
	       (uint32_t(a_rvecFile[a_uiOffset + 2]) << 8) | a_rvecFile[a_uiOffset + 3];
}

// The inverse of XRFWord: the shifts run 24, 16, 8, 0, so the high byte lands first. The file
// keeps its size, and an offset too near the end would write outside it.
void XRFPatchWord(std::vector<uint8_t>& a_rvecFile, size_t a_uiOffset, uint32_t a_uiValue)
{
	for (int i = 0; i < 4; ++i) a_rvecFile[a_uiOffset + i] = uint8_t(a_uiValue >> (24 - 8 * i));
}

// A file of the one root block the builder's tables name.
std::vector<uint8_t> XRFFileOf(XURBuilder& a_rBuilder, const XURBlockSpec& a_rRoot)
{
	a_rBuilder.SetRoot(a_rRoot);
	return a_rBuilder.Build();
}

// Makes a root with an element level built from a_rProps and an empty canvas level. The type index
// comes from a_rBuilder's tables, so the block is only meaningful in a file written by that same
// builder.
XURBlockSpec XRFCanvas(XURBuilder& a_rBuilder, const XURElementProps& a_rProps = {})
{
	XURBlockSpec oRoot;
	oRoot.m_uiType = a_rBuilder.Type(u"XuiCanvas");
	oRoot.m_vecLevels = {MakeElementLevel(a_rProps), XURLevelSpec{}};
	return oRoot;
}

} // namespace

// Files of the writer read into the resource: tables, records and the scene lookups.
TEST_F(XUIResourceFile, ReadsWriterBuiltFiles)
{
	for (bool bTableAt60 : {false, true}) {
		SCOPED_TRACE(bTableAt60);
		ASSERT_TRUE(Load(XRFMenuFile(bTableAt60))) << XUIResourceFileErrorText(m_oLog);
		EXPECT_EQ(m_oResource.GetNumSections(), 5u);
		ASSERT_NE(m_oResource.GetRoot(), nullptr);
		// Skin, Menu and Pause; Menu's own children are not counted here.
		EXPECT_EQ(m_oResource.GetRoot()->GetNumChildren(), 3u);
		EXPECT_EQ(m_oResource.GetRoot()->GetTypeIndex(), 0);
		EXPECT_NE(dynamic_cast<XURXUICanvasData*>(m_oResource.GetRoot()), nullptr);

		XURXUIObjectData* pMenu = m_oResource.FindSceneData(u"Menu");
		XURXUIObjectData* pPause = m_oResource.FindSceneData(u"Pause");
		ASSERT_NE(pMenu, nullptr);
		EXPECT_EQ(m_oResource.GetFirstSceneData(), pMenu);
		// Scene names are matched with regard to case, unlike asset names and override classes.
		EXPECT_EQ(m_oResource.FindSceneData(u"menu"), nullptr);
		// Scene and visual lookups don't cross: Skin exists but is no scene, and Menu below is no
		// visual.
		EXPECT_EQ(m_oResource.FindSceneData(u"Skin"), nullptr);
		EXPECT_NE(dynamic_cast<XURXUIVisualData*>(m_oResource.FindVisualData(u"Skin")), nullptr);
		EXPECT_EQ(m_oResource.FindVisualData(u"Menu"), nullptr);
		// By number: a scene at its place, anything else the first scene.
		EXPECT_EQ(m_oResource.GetSceneDataByIndex(2), pPause);
		// Child 0 is the visual Skin, and 3 is one past the last child; both fall back to the
		// first scene instead of returning null.
		EXPECT_EQ(m_oResource.GetSceneDataByIndex(0), pMenu);
		EXPECT_EQ(m_oResource.GetSceneDataByIndex(3), pMenu);
		EXPECT_EQ(m_oResource.GetSceneDataByIndex(1000), pMenu);
		EXPECT_TRUE(m_oLog.Errors().empty());
	}

	// Any section order that names the types before the tree.
	XURSceneBuilder oOrdered;
	oOrdered.AddScene(u"Only", {});
	oOrdered.File().SetSectionOrder({XUR_SECTION_QUAT, XUR_SECTION_STRN, XUR_SECTION_CUST, XUR_SECTION_DATA,
	                                 XUR_SECTION_VECT});
	ASSERT_TRUE(Load(oOrdered.Build())) << XUIResourceFileErrorText(m_oLog);
	EXPECT_NE(m_oResource.FindSceneData(u"Only"), nullptr);

	// An empty string section holds only "" at index 0, which is also what index 0 reads.
	XURBuilder oEmpty;
	oEmpty.SetSectionOrder({XUR_SECTION_STRN});
	ASSERT_TRUE(Load(oEmpty.Build()));
	EXPECT_EQ(m_oResource.GetNumStrings(), 1u);
	EXPECT_EQ(std::u16string(m_oResource.GetString(0)), u"");
	EXPECT_EQ(m_oResource.GetRoot(), nullptr);
	EXPECT_EQ(m_oResource.FindSceneData(u"Only"), nullptr);
}

// The element properties that name tables or carry nothing, read through a root canvas.
TEST_F(XUIResourceFile, ReadsTableIndicesAndValuelessBits)
{
	// Covers zero, a negative angle and one just under half a turn (3.0 against about 3.1416), so
	// a lost sign or a wrapped angle would show.
	const float kXRFAngles[] = {0.0f, 0.5f, -1.25f, 3.0f};
	XURBuilder oBuilder;
	std::vector<uint32_t> vecRotations;
	for (float fAngle : kXRFAngles) vecRotations.push_back(oBuilder.Tables().ZRotation(fAngle));
	oBuilder.Tables().Vector(1.0f, 2.0f);

	XURElementProps oNone;
	// 0xFFFF read as a signed 16-bit index is -1, the value for "no entry". It must be accepted
	// even though it lies outside the tables.
	oNone.m_oPosition = 0xFFFF;
	oNone.m_oScale = 0xFFFF;
	oNone.m_oPivot = 0xFFFF;
	oNone.m_oRotation = 0xFFFF;
	oNone.m_bUnnamedBit = true;
	oNone.m_oColorWriteFlags = 0xFFFFFFFF;
	ASSERT_TRUE(Load(XRFFileOf(oBuilder, XRFCanvas(oBuilder, oNone)))) << XUIResourceFileErrorText(m_oLog);
	const XURXUIElementData* pRoot = static_cast<const XURXUIElementData*>(m_oResource.GetRoot());
	for (TINT16 iIndex : {pRoot->m_iPosition, pRoot->m_iScale, pRoot->m_iPivot, pRoot->m_iRotation})
		EXPECT_EQ(iIndex, -1);
	// Neither the unnamed bit nor the colour write flags may leak into the element's flags, which
	// stay at their default.
	EXPECT_EQ(pRoot->m_uiFlags, XURXUIElementData::Flags_Show);
	// Looking up index -1 gives a zero vector and a zero angle, so callers needn't test the index
	// first.
	EXPECT_EQ(m_oResource.GetVector(pRoot->m_iPosition).x, 0.0f);
	EXPECT_EQ(m_oResource.GetVector(pRoot->m_iPosition).y, 0.0f);
	EXPECT_EQ(m_oResource.GetZRotation(pRoot->m_iRotation), 0.0f);
	// The vector is in the table although no property refers to it, which shows that -1 was
	// answered with zeros and not with entry 0.
	EXPECT_EQ(m_oResource.GetVector(0).y, 2.0f);
	for (size_t i = 0; i < vecRotations.size(); ++i)
		EXPECT_NEAR(m_oResource.GetZRotation(TINT(vecRotations[i])), kXRFAngles[i], 1e-5f) << kXRFAngles[i];

	// A property word of 0: each level's presence byte and nothing else, defaults kept.
	XURBytes oBare;
	// Seven bytes in all: a two-byte type index, a zero flags byte, a two-byte property word and
	// one presence byte for each of the two levels.
	oBare.U16(oBuilder.Type(u"XuiCanvas")).U8(0).U16(0).U8(1).U8(1);
	std::vector<XURSection> vecSections = oBuilder.BuildSections();
	// Swaps the tree's bytes in the last section and leaves the tables alone. This relies on
	// BuildSections putting DATA last.
	vecSections.back().m_vecBytes = oBare.Get();
	ASSERT_TRUE(Load(WriteXURFile(vecSections))) << XUIResourceFileErrorText(m_oLog);
	// Fetched again because the load replaced the tree the old pointer led into.
	pRoot = static_cast<const XURXUIElementData*>(m_oResource.GetRoot());
	EXPECT_EQ(pRoot->m_iWidth, XURXUIElementData::DEFAULT_WIDTH);
	EXPECT_EQ(pRoot->m_uiOpacity, 255);
}

// Named frames: a count of 0 allocates nothing; flag 4 without flag 2 reads no timeline count.
TEST_F(XUIResourceFile, ReadsNamedFramesWithoutTimelines)
{
	XURBuilder oBuilder;
	XURBlockSpec oRoot = XRFCanvas(oBuilder);
	// Sets the named-frame flag by hand, since the block has no frames yet; the file then carries
	// a count of 0. The flag stays set for the second half of the test.
	oRoot.m_oFlags = 4;
	ASSERT_TRUE(Load(XRFFileOf(oBuilder, oRoot))) << XUIResourceFileErrorText(m_oLog);
	EXPECT_EQ(m_oResource.GetRoot()->GetNumNamedFrames(), 0u);
	EXPECT_EQ(m_oResource.GetRoot()->GetNamedFrames(), nullptr);

	oRoot.m_vecNamedFrames = {{oBuilder.String(u"Normal"), 0, 0, 0}, {oBuilder.String(u"EndNormal"), 30, 1, 0}};
	ASSERT_TRUE(Load(XRFFileOf(oBuilder, oRoot))) << XUIResourceFileErrorText(m_oLog);
	ASSERT_EQ(m_oResource.GetRoot()->GetNumNamedFrames(), 2u);
	EXPECT_EQ(m_oResource.GetRoot()->GetNamedFrames()[1].m_uiFrame, 30);
	EXPECT_EQ(m_oResource.GetRoot()->GetNumTimelines(), 0u);
}

// Each malformed file is refused with one Error line and leaves the resource empty.
TEST_F(XUIResourceFile, RefusesMalformedFilesWithOneErrorLine)
{
	const std::vector<uint8_t> vecGood = XRFMenuFile();
	const size_t uiData = XRFSectionEntry(vecGood, XUR_SECTION_DATA);
	const uint32_t uiDataOffset = XRFWord(vecGood, uiData + 4);

	// Lowers the length in the section's table entry and leaves the section's bytes in place, so
	// the contents run past the end the entry declares.
	auto fnShorter = [&](uint32_t a_uiID, uint32_t a_uiBy) {
		std::vector<uint8_t> vecFile = vecGood;
		const size_t uiEntry = XRFSectionEntry(vecFile, a_uiID);
		XRFPatchWord(vecFile, uiEntry + 8, XRFWord(vecFile, uiEntry + 8) - a_uiBy);
		return vecFile;
	};
	// Builds a file with one visual under the root. The change is applied before the child is
	// added, so it can alter the type, levels, flags or counts that get written.
	auto fnTree = [](const std::function<void(XURSceneBuilder&, XURBlockSpec&)>& a_fnChange) {
		XURSceneBuilder oScene;
		XURBlockSpec oChild = oScene.MakeElement(u"XuiVisual", u"Child");
		a_fnChange(oScene, oChild);
		oScene.AddRootChild(oChild);
		return oScene.Build();
	};
	// Wraps the child a_iDepth times, giving a_iDepth + 1 named elements below the root: 30 makes
	// 31 ids and 40 makes 41.
	auto fnNested = [&](int a_iDepth) {
		return fnTree([a_iDepth](XURSceneBuilder& a_rScene, XURBlockSpec& a_rChild) {
			for (int i = 0; i < a_iDepth; ++i) {
				XURBlockSpec oOuter = a_rScene.MakeElement(u"XuiVisual", u"N");
				oOuter.m_vecChildren.push_back(a_rChild);
				a_rChild = oOuter;
			}
		});
	};

	// Inputs that break one rule at a time. Setting byte 18 to 0x10 turns a count of 5 into
	// 0x1005, or 4101 entries and 49212 bytes of table. The offset 0xFFFFFFF0 is chosen because
	// adding a length of 16 or more wraps in 32 bits, so a plain sum would look small enough.
	const struct
	{
		const char* m_szName;
		std::vector<uint8_t> m_vecBytes;
	} kXRFMalformed[] = {
	    {"empty", {}},
	    {"header cut", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + 19)},
	    {"not XUIB", [&] { auto v = vecGood; v[3] = 'X'; return v; }()},
	    {"no sections", [&] { auto v = vecGood; v[18] = v[19] = 0; return v; }()},
	    {"table past the end", [&] { auto v = vecGood; v[18] = 0x10; return v; }()},
	    {"unknown section id", [&] { auto v = vecGood; v[uiData] = 'Z'; return v; }()},
	    {"table at 60 cut", [&] { auto v = vecGood; v[20] = 'Z'; v.resize(50); return v; }()},
	    {"cut inside DATA", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + uiDataOffset + 7)},
	    {"cut inside STRN",
	     std::vector<uint8_t>(vecGood.begin(),
	                          vecGood.begin() + XRFWord(vecGood, XRFSectionEntry(vecGood, XUR_SECTION_STRN) + 4) + 3)},
	    {"section past the span", [&] { auto v = vecGood; XRFPatchWord(v, uiData + 4, 0xFFFFFFF0u); return v; }()},
	    {"STRN a byte short", fnShorter(XUR_SECTION_STRN, 1)},
	    {"DATA a byte short", fnShorter(XUR_SECTION_DATA, 1)},
	    {"DATA not ending at its end", [&] {
		     // The file and the length of DATA grow by the same two bytes, so the section still
		     // fits in the file but the tree ends two bytes before it does.
		     auto v = vecGood;
		     v.insert(v.end(), {0, 0});
		     XRFPatchWord(v, uiData + 8, XRFWord(v, uiData + 8) + 2);
		     return v;
	     }()},
	    {"second DATA", [&] {
		     XURSceneBuilder oScene;
		     oScene.AddScene(u"A", {});
		     oScene.File().SetSectionOrder({XUR_SECTION_STRN, XUR_SECTION_DATA, XUR_SECTION_DATA});
		     return oScene.Build();
	     }()},
	    {"DATA before STRN", [&] {
		     XURSceneBuilder oScene;
		     oScene.AddScene(u"A", {});
		     // Block types are indices into the strings, so a tree that comes first has nothing to
		     // resolve them against.
		     oScene.File().SetSectionOrder({XUR_SECTION_DATA, XUR_SECTION_STRN});
		     return oScene.Build();
	     }()},
	    {"root not a canvas", [&] {
		     XURBuilder oBuilder;
		     XURBlockSpec oRoot = XRFCanvas(oBuilder);
		     // A visual reads as many levels as a canvas, so the block itself is well formed and
		     // only its type is wrong for a root.
		     oRoot.m_uiType = oBuilder.Type(u"XuiVisual");
		     return XRFFileOf(oBuilder, oRoot);
	     }()},
	    {"unknown type", fnTree([](XURSceneBuilder& a_rScene, XURBlockSpec& a_rChild) {
		     // String() puts the name in the table, so the index is valid but leads to a name that
		     // is no known type.
		     a_rChild.m_uiType = a_rScene.File().String(u"XuiBogus");
	     })},
	    {"type index 0", fnTree([](XURSceneBuilder&, XURBlockSpec& a_rChild) { a_rChild.m_uiType = 0; })},
	    {"type without a record class", fnTree([](XURSceneBuilder& a_rScene, XURBlockSpec& a_rChild) {
		     // This type is known to the builder, but no record class is set for it, so no object
		     // can be made for the block.
		     a_rChild.m_uiType = a_rScene.File().Type(u"XuiTabScene");
	     })},
	    {"Id past the strings", fnTree([](XURSceneBuilder&, XURBlockSpec& a_rChild) {
		     XURElementProps oProps;
		     oProps.m_oId = 900;
		     a_rChild.m_vecLevels[0] = MakeElementLevel(oProps);
	     })},
	    {"vector past the table", fnTree([](XURSceneBuilder&, XURBlockSpec& a_rChild) {
		     XURElementProps oProps;
		     // The tree adds no vectors, so even index 0 is past the end of the table.
		     oProps.m_oPosition = 0;
		     a_rChild.m_vecLevels[0] = MakeElementLevel(oProps);
	     })},
	    {"rotation past the table", fnTree([](XURSceneBuilder&, XURBlockSpec& a_rChild) {
		     XURElementProps oProps;
		     oProps.m_oRotation = 3;
		     a_rChild.m_vecLevels[0] = MakeElementLevel(oProps);
	     })},
	    {"256 children", fnTree([](XURSceneBuilder&, XURBlockSpec& a_rChild) {
		     a_rChild.m_oFlags = 2;
		     // Only the count is written; no child blocks follow it. The named-frame case below
		     // does the same.
		     a_rChild.m_oChildCount = 256;
	     })},
	    {"nesting 40", fnNested(40)},
	    {"named-frame count 1000",
	     fnTree([](XURSceneBuilder&, XURBlockSpec& a_rChild) {
		     a_rChild.m_oFlags = 4;
		     a_rChild.m_oNamedFrameCount = 1000;
	     })},
	};
	for (const auto& rCase : kXRFMalformed) {
		// A good load comes first, so the empty state checked below must come from the refusal
		// clearing the resource. Its log is dropped to keep the count to the malformed file.
		ASSERT_TRUE(Load(vecGood));
		m_oLog.Clear();
		EXPECT_FALSE(Load(rCase.m_vecBytes)) << rCase.m_szName;
		EXPECT_EQ(m_oLog.Errors().size(), 1u) << rCase.m_szName << ": " << XUIResourceFileErrorText(m_oLog);
		EXPECT_EQ(m_oResource.GetRoot(), nullptr) << rCase.m_szName;
		EXPECT_EQ(m_oResource.GetNumStrings(), 0u) << rCase.m_szName;
		EXPECT_EQ(m_oResource.GetNumSections(), 0u) << rCase.m_szName;
		// The size pass refuses what the load refuses.
		m_oLog.Clear();
		EXPECT_EQ(m_oResource.GetTotalSize(rCase.m_vecBytes.data(), TUINT32(rCase.m_vecBytes.size())), 0u)
		    << rCase.m_szName;
		EXPECT_EQ(m_oLog.Errors().size(), 1u) << rCase.m_szName;
	}
	// 31 ids below the root fit the id stack.
	EXPECT_TRUE(Load(fnNested(30))) << XUIResourceFileErrorText(m_oLog);
}

// The size pass measures at least what a load into a pile uses; a pile with less room than
// that is refused before anything is read into it.
TEST_F(XUIResourceFile, MeasuresAtLeastWhatAPileLoadUses)
{
	std::vector<std::vector<uint8_t>> vecFixtures = {XRFMenuFile(), XRFMenuFile(true)};
	for (uint32_t uiSeed = 1; uiSeed <= 12; ++uiSeed) {
		XURBuilder oBuilder;
		// Types are requested before the tree is generated, because the generated blocks refer to
		// them by index. The root has to be a canvas for the file to load.
		const std::vector<uint16_t> vecTypes = {oBuilder.Type(u"XuiCanvas"), oBuilder.Type(u"XuiVisual")};
		// The fourth argument varies with the seed between 19 (seed 6: 318 % 300 + 1) and 284
		// (seed 11: 583 % 300 + 1), so trees of different shapes are measured. Fixed seeds make a
		// failure repeatable.
		XURBlockSpec oTree = GenerateXURTree(oBuilder.Tables(), vecTypes, uiSeed, 1 + int(uiSeed * 53 % 300), 30);
		// The generator writes the element level alone; both types read one level more.
		std::function<void(XURBlockSpec&)> fnAddLevel = [&](XURBlockSpec& a_rBlock) {
			// Keeps the generated element level and appends an empty second one. The lambda calls
			// itself through the std::function it is stored in.
			a_rBlock.m_vecLevels.resize(2);
			for (XURBlockSpec& rChild : a_rBlock.m_vecChildren) fnAddLevel(rChild);
		};
		fnAddLevel(oTree);
		oBuilder.Tables().CustData({1, 2, 3});
		vecFixtures.push_back(XRFFileOf(oBuilder, oTree));
	}

	for (size_t i = 0; i < vecFixtures.size(); ++i) {
		SCOPED_TRACE(i);
		const std::vector<uint8_t>& rvecFile = vecFixtures[i];
		const TUINT32 uiMeasured = m_oResource.GetTotalSize(rvecFile.data(), TUINT32(rvecFile.size()));
		ASSERT_GT(uiMeasured, 0u) << XUIResourceFileErrorText(m_oLog);
		EXPECT_EQ(uiMeasured % 16, 0u);
		// Measuring builds no tree in the resource.
		EXPECT_EQ(m_oResource.GetRoot(), nullptr);

		// Measured sizes are multiples of 16, so 16 less is the next smaller one. The load
		// compares the room with the measured size, not with what it would really use, so the
		// smaller pile is refused even if the data might have fitted.
		for (TUINT32 uiPileSize : {uiMeasured, uiMeasured - 16}) {
			TMemoryHeap* pPile = TMemory::CreateSubHeap(TMemory::GetGlobalHeap(), uiPileSize, TMEMORYHEAP_ALLOCASPILE,
			                                            "xui pile");
			ASSERT_NE(pPile, nullptr);
			TXUIResource* pResource = new TXUIResource;
			pResource->SetHeap(pPile);
			// The shared heap pointer is aimed at the pile as well as the resource's own heap, so
			// allocations through either one would show in the pile's free count. It is reset
			// right after the load, before any check.
			TXUI::s_pHeap = pPile;
			// Measured off the pile, which gives nothing back.
			EXPECT_EQ(pResource->GetTotalSize(rvecFile.data(), TUINT32(rvecFile.size())), uiMeasured);
			m_oLog.Clear();
			const TBOOL bLoaded = pResource->LoadFromMemory(rvecFile.data(), TUINT32(rvecFile.size()));
			TXUI::s_pHeap = TNULL;
			TMemoryHeapStats oStats;
			TMemory::GetHeapStats(pPile, &oStats);
			if (uiPileSize == uiMeasured) {
				EXPECT_TRUE(bLoaded) << XUIResourceFileErrorText(m_oLog);
				EXPECT_NE(pResource->GetRoot(), nullptr);
			} else {
				// Refused before a byte of the pile went.
				EXPECT_FALSE(bLoaded);
				EXPECT_EQ(m_oLog.Errors().size(), 1u);
				// The whole pile is still free, which proves the size check ran before the first
				// allocation.
				EXPECT_EQ(oStats.m_uiFree, uiPileSize);
			}
			delete pResource;
		}
	}
}

// Loading by path: the extension, plain files, the container symbols and the string table.
TEST_F(XUIResourceFile, LoadsFromPathsWithAnOptionalStringTable)
{
	XURSceneBuilder oScene;
	XURSceneElement oTitle{u"Title", u"XuiVisual", 1};
	oScene.AddScene(u"Scene", {oTitle});
	const std::vector<uint8_t> vecScene = oScene.Build();
	m_oFiles.System().Bytes("ui/hud.xur") = vecScene;
	// The key is the path of ids from the scene down, joined with dots.
	m_oFiles.System().Bytes("ui/hud.xus") = WriteXUIStringTable({{u"Play", u"Scene.Panel.Title.Text"}});

	ASSERT_TRUE(m_oResource.Load(TTRUE, "mem:ui/hud.xur", "mem:ui/hud.xus", TFALSE, TNULL)) << XUIResourceFileErrorText(m_oLog);
	EXPECT_NE(m_oResource.FindSceneData(u"Scene"), nullptr);
	// The ids are pushed outermost first, so the stack spells "Scene.Panel.Title.Text", the key in
	// the table. The four pops below leave the stack empty for the next load.
	for (const char16_t* wszId : {u"Scene", u"Panel", u"Title", u"Text"}) ASSERT_TRUE(m_oResource.PushID(wszId));
	ASSERT_NE(m_oResource.LookupIDString(), nullptr);
	EXPECT_EQ(std::u16string(m_oResource.LookupIDString()), u"Play");
	for (int i = 0; i < 4; ++i) m_oResource.PopID();
	EXPECT_TRUE(m_oLog.Errors().empty()) << XUIResourceFileErrorText(m_oLog);

	// A string table that fails is dropped alone; without one every lookup is null.
	ASSERT_TRUE(m_oResource.Load(TTRUE, "mem:ui/hud.xur", "mem:ui/absent.xus", TFALSE, TNULL));
	EXPECT_EQ(m_oResource.GetStringTable(), nullptr);
	ASSERT_TRUE(m_oResource.PushID(u"Scene"));
	EXPECT_EQ(m_oResource.LookupIDString(), nullptr);
	m_oResource.PopID();

	// A name without the extension fails before anything is read; so does a missing file.
	m_oLog.Clear();
	// The fourth argument selects the expected extension: .xur when false, .vrb when true. The
	// first two calls fail on that mismatch and the third on the missing file, one error line
	// each.
	EXPECT_FALSE(m_oResource.Load(TFALSE, "mem:ui/hud.xus", TNULL, TFALSE, TNULL));
	EXPECT_FALSE(m_oResource.Load(TFALSE, "mem:ui/hud.xur", TNULL, TTRUE, TNULL));
	EXPECT_FALSE(m_oResource.Load(TFALSE, "mem:ui/absent.xur", TNULL, TFALSE, TNULL));
	EXPECT_EQ(m_oLog.Errors().size(), 3u);
	EXPECT_EQ(m_oResource.GetRoot(), nullptr);

	// "x/y/HUD.vrb" is "hud_hud_xur" in the container passed, else "hud_xur" in the file.
	VRBBuilder oPassed;
	const int iPassed = oPassed.AddSection();
	oPassed.Symbol("hud_hud_xur", iPassed, oPassed.Append(iPassed, vecScene.data(), vecScene.size()));
	m_oFiles.System().Bytes("passed.vrb") = oPassed.Finish();
	XURSceneBuilder oOwnScene;
	oOwnScene.AddScene(u"Own", {});
	const std::vector<uint8_t> vecOwn = oOwnScene.Build();
	VRBBuilder oOwn;
	const int iOwn = oOwn.AddSection();
	oOwn.Symbol("hud_xur", iOwn, oOwn.Append(iOwn, vecOwn.data(), vecOwn.size()));
	m_oFiles.System().Bytes("x/y/hud.vrb") = oOwn.Finish();
	TVRB oContainer;
	ASSERT_EQ(oContainer.Load("mem:passed.vrb", 0), TVRB::ERROR_OK);

	// Mixes both slashes and upper case: the name after the last separator is taken and lowered to
	// "hud" before the symbol is made.
	ASSERT_TRUE(m_oResource.Load(TFALSE, "mem:x/y\\HUD.vrb", TNULL, TTRUE, &oContainer)) << XUIResourceFileErrorText(m_oLog);
	EXPECT_NE(m_oResource.FindSceneData(u"Scene"), nullptr);
	ASSERT_TRUE(m_oResource.Load(TFALSE, "mem:x/y/hud.vrb", TNULL, TTRUE, TNULL));
	EXPECT_NE(m_oResource.FindSceneData(u"Own"), nullptr);
	m_oLog.Clear();
	// With no container passed, the one-part symbol name is looked up in the file, but this file
	// holds only "hud_hud_xur".
	EXPECT_FALSE(m_oResource.Load(TFALSE, "mem:passed.vrb", TNULL, TTRUE, TNULL));
	EXPECT_EQ(m_oLog.Errors().size(), 1u);
	// The symbol name must fit 127 characters.
	const std::string strLong = "mem:" + std::string(62, 'a') + ".vrb";
	EXPECT_FALSE(m_oResource.Load(TFALSE, strLong.c_str(), TNULL, TTRUE, &oContainer));
	EXPECT_EQ(m_oLog.Errors().size(), 2u);
}

// "txui" assets: measured, parsed into a pile of their own and registered by name; refused
// ones, and any initialised off the UI thread, are not registered.
TEST_F(XUIResourceFile, RegistersPackedAssetsThatLoad)
{
	std::vector<uint8_t> vecBroken = XRFMenuFile();
	vecBroken[0] = 'Y';
	VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	// Lays out one asset: a zeroed record, then its name with the terminator, then the file, with
	// pointers to the two set at +4 and +8. No length is written for the file, as the rest of the
	// record stays zero.
	auto fnAsset = [&](const std::string& a_strSymbol, const std::string& a_strName,
	                   const std::vector<uint8_t>& a_rvecFile) {
		const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(TXUIResourceAsset));
		const uint32_t uiName = oBuilder.Append(iSection, a_strName.c_str(), a_strName.size() + 1);
		// Pads to a multiple of 4; the outer % 4 avoids adding 4 when nothing is needed. "hud.xur"
		// takes 8 bytes with its terminator and needs 0, "broken.xur" takes 11 and needs 1.
		oBuilder.AppendZeros(iSection, (4 - (a_strName.size() + 1) % 4) % 4);
		const uint32_t uiData = oBuilder.Append(iSection, a_rvecFile.data(), a_rvecFile.size());
		oBuilder.AppendZeros(iSection, (4 - a_rvecFile.size() % 4) % 4);
		oBuilder.Pointer(iSection, uiRecord + 4, iSection, uiName);
		oBuilder.Pointer(iSection, uiRecord + 8, iSection, uiData);
		oBuilder.Symbol(a_strSymbol, iSection, uiRecord);
	};
	fnAsset("txui_hud", "hud.xur", XRFMenuFile());
	fnAsset("txui_broken", "broken.xur", vecBroken);
	m_oFiles.System().Bytes("ui.vrb") = oBuilder.Finish();
	TVRB oContainer;
	ASSERT_EQ(oContainer.Load("mem:ui.vrb", 0), TVRB::ERROR_OK);

	TXUIResource::SetAssetHandlers(TTRUE);
	// Both assets are turned away here, the good one too, purely because of the thread; that
	// accounts for the 2 errors.
	std::thread oOther([&] { TAssetInit::InitAssets(&oContainer, TTRUE, 0); });
	// Joined before anything is checked, since the thread uses oContainer by reference and writes
	// to the log.
	oOther.join();
	EXPECT_EQ(TXUIResource::FindResource("hud.xur"), nullptr);
	EXPECT_EQ(m_oLog.Errors().size(), 2u);

	m_oLog.Clear();
	TAssetInit::InitAssets(&oContainer, TTRUE, 0);
	// Found in spite of the different case: assets are registered under names compared without
	// regard to it.
	TXUIResource* pResource = TXUIResource::FindResource("HUD.xur");
	ASSERT_NE(pResource, nullptr) << XUIResourceFileErrorText(m_oLog);
	EXPECT_NE(pResource->GetHeap(), nullptr);
	EXPECT_NE(pResource->FindSceneData(u"Pause"), nullptr);
	EXPECT_EQ(TXUIResource::FindResource("broken.xur"), nullptr);
	EXPECT_FALSE(m_oLog.Errors().empty());

	// Deinitialising takes the resource out of the registry, so pResource must not be used after
	// this.
	TAssetInit::DeinitAssets(&oContainer);
	EXPECT_EQ(TXUIResource::FindResource("hud.xur"), nullptr);
	TXUIResource::SetAssetHandlers(TFALSE);
}

// A scene's ClassOverride names a registered class by its name without regard to case.
TEST_F(XUIResourceFile, FindsRegisteredOverrideClasses)
{
	// Defining the class is not enough: it can't be found as an override until it has been
	// registered.
	EXPECT_EQ(TXUIResource::FindOverrideClass(u"XRFTestOverrideScene"), nullptr);
	ASSERT_TRUE(TXUIResource::RegisterOverrideClass(&TGetClass(XRFTestOverrideScene)));
	EXPECT_EQ(TXUIResource::FindOverrideClass(u"xrftestoverridescene"), &TGetClass(XRFTestOverrideScene));
	// A leading part of a registered name doesn't match; the whole name has to.
	EXPECT_EQ(TXUIResource::FindOverrideClass(u"XRFTestOverride"), nullptr);
	EXPECT_EQ(TXUIResource::FindOverrideClass(u""), nullptr);
	// A name of CLASS_NAME_SIZE characters is already too long. It is refused with an error line,
	// not cut down and looked up.
	const std::u16string strLong(TXUIResource::CLASS_NAME_SIZE, u'x');
	m_oLog.Clear();
	EXPECT_EQ(TXUIResource::FindOverrideClass(strLong.c_str()), nullptr);
	EXPECT_EQ(m_oLog.Errors().size(), 1u);
	TXUIResource::UnregisterOverrideClass(&TGetClass(XRFTestOverrideScene));
	EXPECT_EQ(TXUIResource::FindOverrideClass(u"XRFTestOverrideScene"), nullptr);
}

// The canvas answers the element level at object 0; the visual's object 0 is its own level,
// which has no properties.
TEST_F(XUIResourceFile, AddressesCanvasAndVisualProperties)
{
	XURXUICanvasData oCanvas;
	XURXUIVisualData oVisual;
	// Both are written through references, and uiObject is set back to 0 before the next call
	// because the visual leaves it at 1.
	TUINT32 uiObject = 0, uiProp = 0;
	ASSERT_TRUE(oCanvas.TranslateTimelineProp("Width", uiObject, uiProp));
	EXPECT_EQ(uiObject, 0u);
	uiObject = 0;
	ASSERT_TRUE(oVisual.TranslateTimelineProp("Width", uiObject, uiProp));
	EXPECT_EQ(uiObject, 1u);
	EXPECT_EQ(uiProp, TUINT32(XURXUIElementData::Prop_Width));
	uiObject = 0;
	EXPECT_FALSE(oVisual.TranslateTimelineProp("Unknown", uiObject, uiProp));

	// Object 0 is the visual's own level, object 1 the element level, and 2 lies past the last
	// one. A size alone doesn't prove a property valid: Width on object 0 is refused yet reports
	// 4, while object 2 reports 0.
	const struct
	{
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
		bool m_bValid;
		TUINT32 m_uiSize;
		bool m_bFloat;
	} kXRFVisualProps[] = {
	    {0, XURXUIElementData::Prop_Width, false, 4, false},
	    {1, XURXUIElementData::Prop_Width, true, 4, true},
	    {1, XURXUIElementData::Prop_Id, true, 2, false},
	    {1, XURXUIElementData::Prop_Show, true, 1, false},
	    {2, XURXUIElementData::Prop_Width, false, 0, false},
	};
	for (const auto& rCase : kXRFVisualProps) {
		// Folds the object and property into one number for the failure message, such as 100 plus
		// the property for object 1.
		SCOPED_TRACE(rCase.m_uiObject * 100 + rCase.m_uiProp);
		EXPECT_EQ(oVisual.ValidateTimelineProp(rCase.m_uiObject, rCase.m_uiProp), rCase.m_bValid);
		EXPECT_EQ(oVisual.GetTimelinePropSize(rCase.m_uiObject, rCase.m_uiProp), rCase.m_uiSize);
		EXPECT_EQ(oVisual.IsFloatTimelineProp(rCase.m_uiObject, rCase.m_uiProp), rCase.m_bFloat);
		EXPECT_FALSE(oVisual.IsColourTimelineProp(rCase.m_uiObject, rCase.m_uiProp));
	}
	EXPECT_TRUE(oCanvas.IsFloatTimelineProp(0, XURXUIElementData::Prop_Opacity));
	EXPECT_EQ(std::u16string(oCanvas.GetTypeInfo()->m_wszTypeName), u"XuiCanvas");
	EXPECT_EQ(std::u16string(oVisual.GetTypeInfo()->m_pBaseTypeInfo->m_wszTypeName), u"XuiElement");
}

// Named elements of a laid-out scene stand at their load-order numbers, dummies between.
TEST_F(XUIResourceFile, LaysOutScenesAtLoadOrderNumbers)
{
	XURSceneBuilder oScene;
	// Listed out of order on purpose: an element numbered n must end up as child n - 1, so No (4)
	// is child 3, Yes (5) child 4 and Title (6) child 5. Numbers 1 to 3 are unclaimed and get
	// dummies.
	oScene.AddScene(u"Confirmation", {{u"Yes", u"XuiVisual", 5}, {u"No", u"XuiVisual", 4}, {u"Title", u"XuiVisual", 6}});
	ASSERT_TRUE(Load(oScene.Build())) << XUIResourceFileErrorText(m_oLog);
	const XURXUIObjectData* pScene = m_oResource.FindSceneData(u"Confirmation");
	ASSERT_NE(pScene, nullptr);
	const std::u16string kXRFLayout[] = {u"Dummy1", u"Dummy2", u"Dummy3", u"No", u"Yes", u"Title"};
	ASSERT_EQ(pScene->GetNumChildren(), std::size(kXRFLayout));
	for (size_t i = 0; i < std::size(kXRFLayout); ++i)
		EXPECT_EQ(std::u16string(m_oResource.GetString(pScene->GetChild(TUINT32(i))->GetIdIndex())), kXRFLayout[i]);
	// Two elements can't share a number, and numbering starts at 1, so a repeated 2 and a 0 both
	// throw.
	EXPECT_THROW(oScene.AddScene(u"Twice", {{u"A", u"XuiVisual", 2}, {u"B", u"XuiVisual", 2}}), std::invalid_argument);
	EXPECT_THROW(oScene.AddScene(u"Zero", {{u"A", u"XuiVisual", 0}}), std::invalid_argument);
}
