/*
 * Builds common lists from item strings in a scene record and checks what the running list makes
 * of them: item count, texts, images and the scene a pressed item leads to. The fixture writes a
 * skin and a menu scene, loads them through a fresh driver and returns the live list, so each call
 * to Build starts from nothing. A test class with a preset item count stands in through a class
 * override, which must be registered before loading and outlive the driver. The last test needs no
 * driver: it reads written record blocks directly and checks their levels, string indexes and
 * timeline names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICommonList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIListData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/TXUIReader.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using namespace UiTest;

namespace XUICommonListTest {

// A common list whose class sets some items of its own before the record adds its lines.
class XCLPresetList : public TXUICommonList
{
	TDECLARE_CLASS(XCLPresetList, TXUICommonList)

public:
	// The engine creates the object through its class without arguments, so the count has to come
	// from a static.
	XCLPresetList() { m_uiNumItems = s_uiPreset; }

	// Read at construction: set it before the scene is created, since a later change does not
	// reach a list that exists.
	static TUINT32 s_uiPreset;
};

TUINT32 XCLPresetList::s_uiPreset = 0;

// Names TXUICommonList as the parent class, which is what lets Build's IsA check accept the preset
// list too.
constinit TClass XCLPresetList::ms_oClass("XCLPresetList", &TGetClass(TXUICommonList), &TCreateObject<XCLPresetList>,
                                          &TCreateObjectInPlace<XCLPresetList>, &TClassNoOperation,
                                          &TClassNoOperation, TUINT16(0), TUINT16(1),
                                          TUINT32(sizeof(XCLPresetList)), TUINT32(alignof(XCLPresetList)));
// Attaches the class during static initialisation, before a test can run. The flag exists only to
// make that call and is not read.
[[maybe_unused]] static const TBOOL s_bXUICommonListTestLinked = XCLPresetList::ms_oClass.AttachToParent();

// Input for one Build. An empty string leaves its property out of the record altogether, and a
// preset other than 0 also selects XCLPresetList as the list's class.
struct XCLStrings
{
	std::u16string m_strText;
	std::u16string m_strImage = {};
	std::u16string m_strNavPath = {};
	TUINT32 m_uiPreset = 0;
};

} // namespace XUICommonListTest

using namespace XUICommonListTest;

class TXUICommonListTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(TXUIResource::RegisterOverrideClass(&TGetClass(XCLPresetList))); }
	void TearDown() override
	{
		// The driver goes first, so the scenes and any preset list it holds are gone before the
		// class is unregistered.
		m_pDriver.reset();
		TXUIResource::UnregisterOverrideClass(&TGetClass(XCLPresetList));
	}

	// A skin list visual of 40-high items and the scene "Menu" holding the common list "List"
	// (200 high); m_vecOtherScenes go into further files before loading.
	TXUICommonList* Build(const XCLStrings& a_rStrings)
	{
		// Destroys the old driver before the new one is constructed; the assignment below alone
		// would have both alive for a moment.
		m_pDriver.reset();
		m_pDriver = std::make_unique<UiDriver>();
		UiDriver& rDriver = *m_pDriver;
		// Has to precede loading and showing, because the list's constructor reads it.
		XCLPresetList::s_uiPreset = a_rStrings.m_uiPreset;
		// The list visual brings an item control as its child. With items 40 high, a list 200 high
		// has room for 200 / 40 = 5 of them.
		rDriver.AddSkinVisual(u"XuiList", UiDriver::StandardFrames(),
		                      {rDriver.Control(u"XuiListItem", u"Item", {0.0f, 0.0f, 100.0f, 40.0f}, {},
		                                       {UiDriver::Absent(), UiDriver::Level({})}, {}, UI_SKIN_FILE)});

		std::vector<UiValue> vecStrings;
		// The order must match the Prop_ values of XURXUICommonListData, because the loop uses one
		// index both for this array and for the property bit. Each value written is a string table
		// index of 2 bytes.
		const std::u16string* apStrings[] = {&a_rStrings.m_strText, &a_rStrings.m_strImage, &a_rStrings.m_strNavPath};
		for (uint32_t uiBit = 0; uiBit < XURXUICommonListData::Prop_NUMOF; ++uiBit)
			if (!apStrings[uiBit]->empty()) vecStrings.push_back({uiBit, rDriver.S(*apStrings[uiBit]), 2});
		UiControlProps oProps;
		if (a_rStrings.m_uiPreset != 0) oProps.m_strClassOverride = u"XCLPresetList";
		rDriver.AddScene(rDriver.Scene(u"Menu",
		                               {rDriver.Control(u"XuiCommonList", u"List", {0.0f, 0.0f, 100.0f, 200.0f}, oProps,
		                                                {UiDriver::Absent(), UiDriver::Level(vecStrings)})},
		                               u"List"));
		// The pair is (file, scene id), while Scene takes the id first and the file last. The file
		// is passed to both calls so that the scene ends up in its own file.
		for (const auto& rScene : m_vecOtherScenes)
			rDriver.AddScene(rDriver.Scene(rScene.second, {}, u"", rScene.first), rScene.first);
		if (!rDriver.Load()) return nullptr;
		TXUIScene* pScene = rDriver.Show(u"Menu");
		if (pScene == nullptr) return nullptr;
		TXUIElement* pList = pScene->FindChildElement(u"List");
		// The type is checked before the cast. Every failure from loading onwards comes back as
		// null, which callers test with ASSERT_NE.
		return pList != nullptr && pList->IsA(&TGetClass(TXUICommonList)) ? static_cast<TXUICommonList*>(pList)
		                                                                   : nullptr;
	}

	// Collects the text or image line of each item. An item without a line gives nullopt, which
	// keeps it apart from an item whose line is empty.
	static std::vector<std::optional<std::u16string>> Lines(TXUICommonList* a_pList, bool a_bImages)
	{
		std::vector<std::optional<std::u16string>> vecLines;
		for (TUINT32 i = 0; i < a_pList->GetNumItems(); ++i) {
			const TWCHAR* wszLine = a_bImages ? a_pList->GetItemImage(TINT(i)) : a_pList->GetItemText(TINT(i));
			vecLines.push_back(wszLine != nullptr ? std::optional<std::u16string>(wszLine) : std::nullopt);
		}
		return vecLines;
	}

	// (file, scene id) of scene files besides the menu's.
	std::vector<std::pair<std::string, std::u16string>> m_vecOtherScenes;
	std::unique_ptr<UiDriver> m_pDriver;
};

TEST_F(TXUICommonListTest, TheLinesOfTheItemStringsMakeTheItems)
{
	using XCLLines = std::vector<std::optional<std::u16string>>;
	struct XCLLinesCase
	{
		XCLStrings m_oStrings;
		XCLLines m_vecTexts;
		XCLLines m_vecImages;
	};
	// Items are counted by line feeds and added to the preset, while lines end at the pair "\r\n".
	// So "X\nY\r\n" counts 2 items but holds one line, "X\nY", and item 1 stays without text.
	// Likewise "A\r\nB\r\n" on a preset of 3 gives 3 + 2 = 5 items, of which the first two have
	// text.
	const XCLLinesCase aXCLLinesCases[] = {
	    {{u"Yes\r\nNo\r\n"}, {u"Yes", u"No"}, {std::nullopt, std::nullopt}},
	    // Text after the last pair is no line.
	    {{u"One\r\nTwo"}, {u"One"}, {std::nullopt}},
	    // The class's own items come first in the count; lines fill from item 0.
	    {{u"A\r\nB\r\n", u"", u"", 3}, {u"A", u"B", std::nullopt, std::nullopt, std::nullopt}, XCLLines(5)},
	    // Image lines past the items are dropped.
	    {{u"A\r\nB\r\n", u"a.png\r\nb.png\r\nc.png\r\n"}, {u"A", u"B"}, {u"a.png", u"b.png"}},
	    // A bare line feed counts as an item but ends no line.
	    {{u"X\nY\r\n"}, {u"X\nY", std::nullopt}, XCLLines(2)},
	    {{u"\r\n\r\n"}, {u"", u""}, XCLLines(2)},
	};
	for (const XCLLinesCase& rCase : aXCLLinesCases) {
		SCOPED_TRACE(std::string(rCase.m_oStrings.m_strText.begin(), rCase.m_oStrings.m_strText.end()));
		TXUICommonList* pList = Build(rCase.m_oStrings);
		ASSERT_NE(pList, nullptr);
		// The count is asserted first, so a wrong number stops the case before single items are
		// compared.
		ASSERT_EQ(pList->GetNumItems(), rCase.m_vecTexts.size());
		EXPECT_EQ(Lines(pList, false), rCase.m_vecTexts);
		EXPECT_EQ(Lines(pList, true), rCase.m_vecImages);
		// The items were filled from the lines.
		for (TUINT32 i = 0; i < pList->GetNumItems(); ++i)
			EXPECT_EQ(pList->GetItem(TINT(i))->GetText(), pList->GetItemText(TINT(i)));
	}
}

TEST_F(TXUICommonListTest, WithoutItemsTextTheListKeepsItsClassCount)
{
	// There are two preset items that could take the image line, yet item 0 has none: without
	// items text the other strings are not applied.
	TXUICommonList* pList = Build({u"", u"a.png\r\n", u"", 2});
	ASSERT_NE(pList, nullptr);
	EXPECT_EQ(pList->GetNumItems(), 2u);
	EXPECT_EQ(pList->GetItemImage(0), nullptr);
}

TEST_F(TXUICommonListTest, ItemLinesAreCutAtTheItemLimit)
{
	std::u16string strText;
	// Bare line feeds are enough, as each counts as an item. Five more than the limit are written,
	// and the count must stop at the limit.
	for (TUINT32 i = 0; i < TXUICommonList::MAX_ITEMS + 5; ++i) strText += u"\n";
	TXUICommonList* pList = Build({strText});
	ASSERT_NE(pList, nullptr);
	EXPECT_EQ(pList->GetNumItems(), TXUICommonList::MAX_ITEMS);
}

TEST_F(TXUICommonListTest, PressingAnItemWithANavigationPathMovesToThatScene)
{
	m_vecOtherScenes = {{"options.xur", u"Options"}};
	// Paths belong to items by position: "Stay" has an empty line, "Go" has Options.xur and
	// "Nowhere" has missing.xur. The first path differs in case from the file options.xur and must
	// still find it.
	TXUICommonList* pList = Build({u"Stay\r\nGo\r\nNowhere\r\n", u"", u"\r\nOptions.xur\r\nmissing.xur\r\n"});
	ASSERT_NE(pList, nullptr);
	UiDriver& rDriver = *m_pDriver;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pMenu = pXUI->GetActiveScene();
	// The time from "Press" to "EndPress" plus one frame, so that a single tick of this length is
	// sure to pass the end of the press, where the item acts.
	const float fPress = UiDriver::StandardFrameTime(u"EndPress") - UiDriver::StandardFrameTime(u"Press") +
	                     UI_FRAME_SECONDS;

	// An empty path and a path naming no resource only press the item; only the second is a
	// scene that is missing.
	VarenTest::LogCapture oMissing;
	for (int iItem : {0, 2}) {
		SCOPED_TRACE(iItem);
		// The focus is set directly, so the accept command lands on the item under test without
		// moving through the list.
		pList->SetFocussedItem(iItem);
		EXPECT_TRUE(rDriver.Command(TXUIScene::BUTTON_ACCEPT));
		rDriver.TickSeconds(fPress);
		EXPECT_EQ(pXUI->GetActiveScene(), pMenu);
		EXPECT_EQ(pXUI->GetTransToScene(), nullptr);
	}
	// One warning for two presses: the empty path of item 0 is silent, and the missing file of
	// item 2 is reported.
	EXPECT_EQ(oMissing.Warnings(), (std::vector<std::string>{"TXUICommonList: scene 'missing.xur' not found; no scene is shown"}));

	pList->SetFocussedItem(1);
	EXPECT_TRUE(rDriver.Command(TXUIScene::BUTTON_ACCEPT));
	rDriver.TickSeconds(fPress);
	// Right after the press the new scene is only the target of a transition. It becomes the
	// active scene once the transition has run, for which the two seconds below leave time.
	TXUIScene* pOptions = pXUI->GetTransToScene();
	ASSERT_NE(pOptions, nullptr);
	EXPECT_EQ(std::u16string(pOptions->GetID()), u"Options");
	EXPECT_EQ(pOptions->GetBackScene(), pMenu);
	rDriver.TickSeconds(2.0f);
	EXPECT_EQ(pXUI->GetActiveScene(), pOptions);
}

TEST_F(TXUICommonListTest, TheItemStringsCannotBeAnimated)
{
	TXUICommonList* pList = Build({u"A\r\n"});
	ASSERT_NE(pList, nullptr);
	TXUIResource* pResource = m_pDriver->Resource();
	// The new string has two lines, so applying it would show as a count of 2 and a first text of
	// "B".
	pList->ApplyTimelineProp(pResource, 0, XURXUICommonListData::Prop_ItemsText, m_pDriver->S(u"B\r\nC\r\n"), 0, 0.0f);
	EXPECT_EQ(pList->GetNumItems(), 1u);
	EXPECT_EQ(std::u16string(pList->GetItemText(0)), u"A");
	// Object 1 is the list level.
	pList->ApplyTimelineProp(pResource, 1, XURXUIListData::Prop_Wrap, 1, 1, 0.0f);
	EXPECT_TRUE(pList->IsWrap());
}

TEST(TXUICommonListRecordTest, ListLevelsAreReadAndTheirStringsChecked)
{
	// The strings are entered before the tables are loaded into the resource, so that the records
	// below can refer to them by index.
	VarenFormats::XURTables oTables;
	const uint16_t uiList = oTables.String(u"XuiList");
	const uint16_t uiCommon = oTables.String(u"XuiCommonList");
	const uint16_t uiText = oTables.String(u"A\r\nB\r\n");
	const uint16_t uiNav = oTables.String(u"x.xur\r\n");
	TXUIResource oResource;
	ASSERT_TRUE(XURTest::LoadTestTables(oResource, oTables));

	// Writes a block whose levels run from the base upwards: element, an absent control level,
	// then the type's own. XuiList takes one level of its own and XuiCommonList two, the list
	// level first.
	auto Block = [](uint16_t a_uiType, std::vector<VarenFormats::XURLevelSpec> a_vecOwn) {
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = a_uiType;
		oBlock.m_vecLevels = {VarenFormats::MakeElementLevel({}), UiDriver::Absent()};
		oBlock.m_vecLevels.insert(oBlock.m_vecLevels.end(), a_vecOwn.begin(), a_vecOwn.end());
		return VarenFormats::WriteBlock(oBlock);
	};
	// Returns null when the block is refused; otherwise the caller owns the record. The flag tells
	// whether the reader consumed every byte, which catches a level read too short.
	auto Read = [&](const std::vector<uint8_t>& a_rvecBytes, bool& a_rbAtEnd) {
		TXUIReader oReader(a_rvecBytes.data(), TUINT32(a_rvecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&oResource, oReader, TNULL);
		a_rbAtEnd = oReader.IsAtEnd();
		return std::unique_ptr<XURXUIObjectData>(pRecord);
	};
	const VarenFormats::XURLevelSpec oWrap = UiDriver::Level({{XURXUIListData::Prop_Wrap, 1, 1}});

	bool bAtEnd = false;
	auto pCommon = Read(Block(uiCommon, {oWrap, UiDriver::Level({{XURXUICommonListData::Prop_ItemsText, uiText, 2},
	                                                             {XURXUICommonListData::Prop_ItemsNavPath, uiNav, 2}})}),
	                    bAtEnd);
	ASSERT_NE(pCommon, nullptr);
	EXPECT_TRUE(bAtEnd);
	// The cast down to the element level comes first because FromElementData starts from there to
	// reach the common list's data.
	XURXUICommonListData* pCommonData =
	    XURXUICommonListData::FromElementData(static_cast<XURXUIElementData*>(pCommon.get()));
	ASSERT_NE(pCommonData, nullptr);
	EXPECT_TRUE(pCommonData->m_bWrap);
	EXPECT_EQ(pCommonData->m_auiItems[XURXUICommonListData::Prop_ItemsText], uiText);
	// The image string was left out of the level, so its index stays 0 while its neighbours are
	// filled.
	EXPECT_EQ(pCommonData->m_auiItems[XURXUICommonListData::Prop_ItemsImage], 0);
	EXPECT_EQ(pCommonData->m_auiItems[XURXUICommonListData::Prop_ItemsNavPath], uiNav);
	EXPECT_EQ(pCommon->GetClass(), &TGetClass(TXUICommonList));

	// A string index past the table and a Wrap value cut off are refused.
	EXPECT_EQ(Read(Block(uiCommon, {oWrap, UiDriver::Level({{XURXUICommonListData::Prop_ItemsImage, 999, 2}})}), bAtEnd),
	          nullptr);
	VarenFormats::XURLevelSpec oCutWrap = oWrap;
	// Only the value bytes are removed. The level still announces Wrap, so the reader looks for a
	// byte that the block no longer has.
	oCutWrap.m_oValues = VarenFormats::XURBytes();
	EXPECT_EQ(Read(Block(uiList, {oCutWrap}), bAtEnd), nullptr);

	// Timeline names: each level knows its own, the others go one object down.
	struct XCLPropCase
	{
		const XURXUIObjectData* m_pRecord;
		const char* m_szName;
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
	};
	auto pList = Read(Block(uiList, {oWrap}), bAtEnd);
	ASSERT_NE(pList, nullptr);
	EXPECT_TRUE(static_cast<XURXUIListData*>(pList.get())->m_bWrap);
	// The object number is the distance down from the most derived level. For the common list 0 is
	// its own level, 1 the list, 2 the control and 3 the element, so "Width" is found at 3. For
	// the plain list the control is one step nearer, so "Visual" is at 1.
	const XCLPropCase aXCLPropCases[] = {
	    {pList.get(), "Wrap", 0, XURXUIListData::Prop_Wrap},
	    {pList.get(), "Visual", 1, XURXUIControlData::Prop_Visual},
	    {pCommon.get(), "ItemsNavPath", 0, XURXUICommonListData::Prop_ItemsNavPath},
	    {pCommon.get(), "Wrap", 1, XURXUIListData::Prop_Wrap},
	    {pCommon.get(), "Width", 3, XURXUIElementData::Prop_Width},
	};
	for (const XCLPropCase& rCase : aXCLPropCases) {
		SCOPED_TRACE(rCase.m_szName);
		TUINT32 uiObject = 0, uiProp = 0;
		ASSERT_TRUE(rCase.m_pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
	}
	// Sizes are in bytes: a string property is a 2 byte table index, and Wrap is a single byte.
	EXPECT_EQ(pCommon->GetTimelinePropSize(0, XURXUICommonListData::Prop_ItemsText), 2u);
	EXPECT_EQ(pList->GetTimelinePropSize(0, XURXUIListData::Prop_Wrap), 1u);
	EXPECT_FALSE(pList->ValidateTimelineProp(0, 1));
}
