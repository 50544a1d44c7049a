// The XUI control: visual lookup in the skins, the ranges each visual state plays, focus and
// press handling with the events they bubble, navigation links, timeline properties and
// creation from a control record.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIControlData.h"
#include "tests/engine/XUI/TXUIElementTestClasses.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using namespace VarenFormats;
using XUIElementTest::XEBlock;
using XUIElementTest::XEResource;

namespace {

using XCTLC = TXUITimelineControl;

// These logs and skin sets live at file scope because the skin factory is a plain function and the
// fake visuals are made inside the control, so neither can reach the fixture. SetUp empties or
// refills them, so nothing carries over from one test to the next.
std::vector<std::string> s_vecXUIControlSkinRequests;
std::vector<std::string> s_vecXUIControlRenderLog;
// The names each skin can supply. The factory answers null for a name that is not in the set, so
// erasing an entry in a test is enough to force a fallback.
std::set<std::u16string> s_setXUIControlCommonSkin;
std::set<std::u16string> s_setXUIControlSecondSkin;

// Cuts each unit down to one char, which keeps the text right for ASCII only. A null pointer gives
// an empty string, so the recorders can pass on whatever they receive.
std::string XUIControlNarrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* pChar = a_wszText; pChar != TNULL && *pChar != 0; pChar++) strText += char(*pChar);
	return strText;
}

} // namespace

// A skin visual that records what its control asks of it.
class XCFakeVisual : public TXUIElement
{
	TDECLARE_CLASS(XCFakeVisual, TXUIElement)

public:
	// Records the pair instead of playing it, so tests can compare exact frame pairs, and a
	// repeated or superfluous call shows up as an extra entry.
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override { m_vecRanges.emplace_back(a_iFrom, a_iTo); }
	void SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength) override
	{
		m_vecPresenters.push_back("text:" + XUIControlNarrow(a_wszText) + ":" + std::to_string(a_iIndex) + ":" +
		                          std::to_string(a_iLength));
	}
	void SetTextPresenterData(const void*, const void*, TINT a_iIndex) override
	{
		// Only the index is logged; the two data pointers are ignored, so a test can pass the
		// address of anything.
		m_vecPresenters.push_back("data:" + std::to_string(a_iIndex));
	}
	void SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex) override
	{
		m_vecPresenters.push_back("image:" + XUIControlNarrow(a_wszImage) + ":" + std::to_string(a_iIndex));
	}
	void Render() override { s_vecXUIControlRenderLog.push_back("visual"); }

	// The request string that produced this visual, for example "second:Menu". It tells apart two
	// visuals of the same name from different skins.
	std::string m_strOrigin; // "<skin>:<name>"
	std::vector<std::pair<TINT, TINT>> m_vecRanges;
	std::vector<std::string> m_vecPresenters;
};

// A control whose checked state a test sets.
class XCCheckControl : public TXUIControl
{
	TDECLARE_CLASS(XCCheckControl, TXUIControl)

public:
	// Replaces the base answer only. Whether the answer counts also depends on SetCheckable, which
	// a test has to call separately.
	TBOOL IsChecked() override { return m_bChecked; }

	TBOOL m_bChecked = TFALSE;
};

// A class a control record can name as its override.
class XCOverrideControl : public TXUIControl
{
	TDECLARE_CLASS(XCOverrideControl, TXUIControl)
};

// An ancestor that records the notifications reaching it and answers as told.
class XCListener : public TXUIElement
{
	TDECLARE_CLASS(XCListener, TXUIElement)

public:
	// The return value steers the walk up the tree: TFALSE lets the event go on to the next
	// ancestor, TTRUE ends it here. The controller is logged with the event, so "press:2" means a
	// press reported for controller 2.
	TBOOL OnPress(TXUIControl* a_pControl, TINT a_iController) override
	{
		m_pLastControl = a_pControl;
		m_vecLog.push_back("press:" + std::to_string(a_iController));
		return m_bAnswer;
	}
	TBOOL OnChildSetFocus(TXUIControl*) override
	{
		m_vecLog.push_back("focus");
		return m_bAnswer;
	}
	TBOOL OnChildTabChanged(TXUIControl*) override
	{
		m_vecLog.push_back("tab");
		return m_bAnswer;
	}

	TBOOL m_bAnswer = TFALSE;
	TXUIControl* m_pLastControl = TNULL;
	std::vector<std::string> m_vecLog;
};

// A child drawn after the visual.
class XCRenderProbe : public TXUIElement
{
	TDECLARE_CLASS(XCRenderProbe, TXUIElement)

public:
	void Render() override { s_vecXUIControlRenderLog.push_back("probe"); }
};

// Defines the class record that TDECLARE_CLASS only declares. constinit has the record ready
// before any dynamic initialisation, and the static TBOOL then exists to run AttachToParent during
// start-up, before a test creates or compares the classes. TCreateObject needs each class to be
// default constructible.
#define XUICONTROLTEST_DEFINE_CLASS(CLASS, BASE)                                                             \
	constinit TClass CLASS::ms_oClass(#CLASS, &TGetClass(BASE), &TCreateObject<CLASS>, &TCreateObjectInPlace<CLASS>, \
	                                  &TClassNoOperation, &TClassNoOperation, TUINT16(0), TUINT16(1),            \
	                                  TUINT32(sizeof(CLASS)), TUINT32(alignof(CLASS)));                        \
	[[maybe_unused]] static const TBOOL s_bXUIControlTestLinked_##CLASS = CLASS::ms_oClass.AttachToParent()

XUICONTROLTEST_DEFINE_CLASS(XCFakeVisual, TXUIElement);
XUICONTROLTEST_DEFINE_CLASS(XCCheckControl, TXUIControl);
XUICONTROLTEST_DEFINE_CLASS(XCOverrideControl, TXUIControl);
XUICONTROLTEST_DEFINE_CLASS(XCListener, TXUIElement);
XUICONTROLTEST_DEFINE_CLASS(XCRenderProbe, TXUIElement);

#undef XUICONTROLTEST_DEFINE_CLASS

namespace {

// Stands in for the skins. The request is logged before the lookup, so misses are recorded too and
// a test can check the whole order of fallbacks, not just the visual that was found. A hit returns
// a new visual that is not yet attached to any parent.
TXUIElement* XUIControlTestSkinVisual(const TWCHAR* a_wszName, TBOOL a_bSecondSkin)
{
	std::string strRequest = std::string(a_bSecondSkin ? "second:" : "common:") + XUIControlNarrow(a_wszName);
	s_vecXUIControlSkinRequests.push_back(strRequest);
	const std::set<std::u16string>& rSkin = a_bSecondSkin ? s_setXUIControlSecondSkin : s_setXUIControlCommonSkin;
	if (rSkin.count(a_wszName) == 0) return TNULL;
	XCFakeVisual* pVisual = new XCFakeVisual;
	pVisual->m_strOrigin = strRequest;
	return pVisual;
}

// The cast is unchecked. It holds because the fixture's factory makes nothing but XCFakeVisual
// objects; a null visual stays null, so callers can test the result with ASSERT_NE.
XCFakeVisual* XUIControlVisualOf(const TXUIControl& a_rControl)
{
	return static_cast<XCFakeVisual*>(a_rControl.GetVisual());
}

// The control level's properties; unset ones stay out of the mask.
struct XUIControlProps
{
	// The optionals keep "set to zero" apart from "not set". An enabled value of 0 is written and
	// disables the control, while an unset one writes nothing and leaves the record's default of
	// enabled.
	std::optional<uint16_t> m_oClassOverride;
	std::optional<uint16_t> m_oVisual;
	std::optional<uint8_t> m_oEnabled;
	std::optional<uint8_t> m_oUnfocussedInput;
	std::optional<uint16_t> m_aoNav[4];
	std::optional<uint16_t> m_oText;
	bool m_bUnnamedBit = false;
	std::optional<uint16_t> m_oImagePath;
};

// Builds the mask and the packed values together. The values carry no tags, so they have to be
// appended in rising bit order, the order in which the reader takes them. With only a visual and
// an enabled flag set, the mask is 2 + 4 = 6 and the values take 2 + 1 = 3 bytes.
XURLevelSpec XUIControlLevel(const XUIControlProps& a_rProps)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	// The highest bit used is 10, which does not fit in a mask of one byte.
	oLevel.m_uiMaskBytes = 2;
	XURBytes& rValues = oLevel.m_oValues;
	auto fnBit = [&oLevel](uint32_t a_uiBit) { oLevel.m_uiMask |= 1u << a_uiBit; };
	if (a_rProps.m_oClassOverride) fnBit(0), rValues.U16(*a_rProps.m_oClassOverride);
	if (a_rProps.m_oVisual) fnBit(1), rValues.U16(*a_rProps.m_oVisual);
	if (a_rProps.m_oEnabled) fnBit(2), rValues.U8(*a_rProps.m_oEnabled);
	if (a_rProps.m_oUnfocussedInput) fnBit(3), rValues.U8(*a_rProps.m_oUnfocussedInput);
	// Direction i sits at bit 4 + i, so index 0 (left) is bit 4 and index 3 (down) is bit 7.
	for (uint32_t i = 0; i < 4; i++)
		if (a_rProps.m_aoNav[i]) fnBit(4 + i), rValues.U16(*a_rProps.m_aoNav[i]);
	if (a_rProps.m_oText) fnBit(8), rValues.U16(*a_rProps.m_oText);
	if (a_rProps.m_bUnnamedBit) fnBit(9);
	if (a_rProps.m_oImagePath) fnBit(10), rValues.U16(*a_rProps.m_oImagePath);
	return oLevel;
}

// XEBlock has already put in the element level, so the control level lands at m_vecLevels[1].
// Tests that damage or drop the control level rely on that index.
XURBlockSpec XUIControlBlock(XURTables& a_rTables, const char16_t* a_wszId, const XUIControlProps& a_rProps,
                             std::vector<XURBlockSpec> a_vecChildren = {})
{
	XURBlockSpec oBlock = XEBlock(a_rTables, u"XuiControl", a_wszId, std::move(a_vecChildren));
	oBlock.m_vecLevels.push_back(XUIControlLevel(a_rProps));
	return oBlock;
}

// One block read into a record of its type, owned by the resource; null when refused.
XURXUIControlData* XUIControlReadBlock(TXUIResource& a_rResource, const XURTables& a_rTables,
                                       const XURBlockSpec& a_rBlock)
{
	// The strings are loaded before the block because the names in a record are indices into this
	// table, and an index past its end makes the load fail.
	const std::vector<uint8_t> vecStrings = a_rTables.StringSection();
	TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
	if (!a_rResource.LoadStringTable(oStrings)) return TNULL;
	std::vector<uint8_t> vecBlock = WriteBlock(a_rBlock);
	TXUIReader oReader(vecBlock.data(), TUINT32(vecBlock.size()));
	TUINT16 uiType = 0;
	// The type index comes first in the block and has to be read here, since it decides which
	// record class is created. LoadBlock then carries on from the position after it.
	oReader.ReadUInt16(uiType);
	XURXUIObjectData* pRecord = TXUIResource::CreateObjectData(&a_rResource, uiType);
	if (pRecord == TNULL) return TNULL;
	pRecord->SetTypeIndex(uiType);
	// The resource takes the record before it is loaded, so the early return after a failed
	// LoadBlock needs no delete.
	a_rResource.SetRoot(pRecord);
	if (!pRecord->LoadBlock(&a_rResource, oReader, TNULL)) return TNULL;
	// The cast is unchecked, so callers may pass only blocks whose type is "XuiControl".
	return static_cast<XURXUIControlData*>(pRecord);
}

// Installs the fake skins around each test and keeps the string table and the loaded resource. As
// members they outlive the controls that are local to a test body and were created from them.
class TXUIControlTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		s_vecXUIControlSkinRequests.clear();
		s_vecXUIControlRenderLog.clear();
		// "Button" exists only in the common skin, "Menu" only in the second and "Shared" in both,
		// so a lookup in the wrong skin gives a different origin or a miss. The two type names
		// serve the fallback by record type.
		s_setXUIControlCommonSkin = {u"XuiControl", u"XuiElement", u"Button", u"Shared"};
		s_setXUIControlSecondSkin = {u"Shared", u"Menu"};
		TXUIControl::SetSkinVisualFactory(&XUIControlTestSkinVisual);
	}
	// The factory is shared by every control in the process, so it is taken out again for tests
	// outside this fixture.
	void TearDown() override { TXUIControl::SetSkinVisualFactory(TNULL); }

	// Creates a_rControl from a "XuiControl" block with those control properties.
	bool CreateControl(TXUIControl& a_rControl, const XUIControlProps& a_rProps, const char16_t* a_wszId = u"Ctl")
	{
		// Strings that a_rProps refers to must already be in m_oTables, because the load uses the
		// table as it stands now. The result is false only when the resource refuses the block.
		if (!m_oResource.Load(m_oTables, XUIControlBlock(m_oTables, a_wszId, a_rProps))) return false;
		a_rControl.Create(&m_oResource.Get(), m_oResource.GetRoot(), TTRUE);
		return true;
	}

	XURTables m_oTables;
	XEResource m_oResource;
};

TEST_F(TXUIControlTest, RecordsReadTheControlLevelAndRefuseBadStrings)
{
	const uint16_t uiVisual = m_oTables.String(u"Button");
	const uint16_t uiText = m_oTables.String(u"Hello");
	const uint16_t uiLeft = m_oTables.String(u"Left");
	const uint16_t uiImage = m_oTables.String(u"icon.png");
	XUIControlProps oProps;
	oProps.m_oVisual = uiVisual;
	// Zero is the opposite of the default, so the check shows that the value was really read. The
	// 7 below shows that a flag byte other than 1 also reads as true.
	oProps.m_oEnabled = 0;
	oProps.m_oUnfocussedInput = 7;
	oProps.m_aoNav[0] = uiLeft;
	oProps.m_aoNav[3] = uiText;
	oProps.m_oText = uiText;
	oProps.m_bUnnamedBit = true; // no value: the image path right after it is read as such
	oProps.m_oImagePath = uiImage;
	{
		TXUIResource oResource;
		XURXUIControlData* pRecord = XUIControlReadBlock(oResource, m_oTables, XUIControlBlock(m_oTables, u"A", oProps));
		ASSERT_NE(pRecord, nullptr);
		EXPECT_EQ(pRecord->m_uiVisual, uiVisual);
		EXPECT_FALSE(pRecord->m_bEnabled);
		EXPECT_TRUE(pRecord->m_bUnfocussedInput);
		EXPECT_EQ(pRecord->m_auiNav[XURXUIControlData::NAV_LEFT], uiLeft);
		// Nothing was written for this direction; index 0 stands for no name.
		EXPECT_EQ(pRecord->m_auiNav[XURXUIControlData::NAV_RIGHT], 0);
		EXPECT_EQ(pRecord->m_auiNav[XURXUIControlData::NAV_DOWN], uiText);
		EXPECT_EQ(pRecord->m_uiText, uiText);
		EXPECT_EQ(pRecord->m_uiImagePath, uiImage);
		EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUIControl));
		EXPECT_EQ(XURXUIControlData::FromElementData(pRecord), pRecord);
	}
	{
		// An absent level keeps the defaults: enabled, no names.
		XURBlockSpec oBlock = XUIControlBlock(m_oTables, u"A", oProps);
		// Index 1 is the control level. The element level before it stays, so the block is still
		// valid and only the control's own values are missing.
		oBlock.m_vecLevels[1] = XURLevelSpec();
		TXUIResource oResource;
		XURXUIControlData* pRecord = XUIControlReadBlock(oResource, m_oTables, oBlock);
		ASSERT_NE(pRecord, nullptr);
		EXPECT_TRUE(pRecord->m_bEnabled);
		EXPECT_FALSE(pRecord->m_bUnfocussedInput);
		EXPECT_EQ(pRecord->m_uiVisual, 0);
	}
	// A string index past the table and a value cut short are refused.
	XUIControlProps oPastTable;
	oPastTable.m_aoNav[2] = 999;
	XURBlockSpec oShort = XUIControlBlock(m_oTables, u"A", oProps);
	// In full the values take 12 bytes. The first 3 hold the visual (2) and the enabled flag (1),
	// so the read runs dry at the unfocussed input flag, whose mask bit is still set.
	oShort.m_vecLevels[1].m_oValues.Get().resize(3);
	// Each block gets a fresh resource, so a record left half loaded by one refusal cannot affect
	// the next.
	for (const XURBlockSpec& rBlock : {XUIControlBlock(m_oTables, u"A", oPastTable), oShort}) {
		TXUIResource oResource;
		EXPECT_EQ(XUIControlReadBlock(oResource, m_oTables, rBlock), nullptr);
	}
}

TEST_F(TXUIControlTest, RecordsAnswerTimelinePropertyQueriesLevelByLevel)
{
	// The queries depend on the record's type and not on its values, so a default record without a
	// resource is enough.
	XURXUIControlData oRecord;
	struct XUIControlNameCase
	{
		const char* m_szName;
		bool m_bFound;
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
	};
	// The object index counts levels down from the record's own type: 0 is the control level and 1
	// the element level below it. "Width" is no control property, so it is found one level down
	// and comes back as object 1 with the element's own property number.
	const XUIControlNameCase aNames[] = {
	    {"ClassOverride", true, 0, XURXUIControlData::Prop_ClassOverride},
	    {"Visual", true, 0, XURXUIControlData::Prop_Visual},
	    {"NavDown", true, 0, XURXUIControlData::Prop_NavDown},
	    {"ImagePath", true, 0, XURXUIControlData::Prop_ImagePath},
	    {"Width", true, 1, XURXUIElementData::Prop_Width},
	    {"visual", false, 0, 0}, // names are case-sensitive
	    {"Nothing", false, 0, 0},
	};
	for (const XUIControlNameCase& rCase : aNames) {
		SCOPED_TRACE(rCase.m_szName);
		TUINT32 uiObject = 0, uiProp = 0;
		EXPECT_EQ(oRecord.TranslateTimelineProp(rCase.m_szName, uiObject, uiProp), rCase.m_bFound);
		if (!rCase.m_bFound) continue;
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
	}

	// Indexed by property number. String properties take 2 bytes as table indices and the two
	// flags take 1, matching what XUIControlLevel writes. Property 9 is the exception: it has a
	// size of 4 here, though its mask bit brings no value in the level. The final 0 belongs to an
	// index past the last bit the level uses.
	const TUINT32 auiSizes[] = {2, 2, 1, 1, 2, 2, 2, 2, 2, 4, 2, 0};
	for (TUINT32 uiProp = 0; uiProp < TARRAYSIZE(auiSizes); uiProp++) {
		EXPECT_EQ(oRecord.GetTimelinePropSize(0, uiProp), auiSizes[uiProp]) << uiProp;
		EXPECT_EQ(oRecord.ValidateTimelineProp(0, uiProp), uiProp < XURXUIControlData::Prop_NUMOF) << uiProp;
		EXPECT_FALSE(oRecord.IsFloatTimelineProp(0, uiProp));
		EXPECT_FALSE(oRecord.IsColourTimelineProp(0, uiProp));
	}
	// Object 1 is the element level.
	EXPECT_EQ(oRecord.GetTimelinePropSize(1, XURXUIElementData::Prop_Show), 1u);
	EXPECT_TRUE(oRecord.ValidateTimelineProp(1, XURXUIElementData::Prop_ClipChildren));
	// The chain ends at the element level, so there is no object 2 to ask.
	EXPECT_FALSE(oRecord.ValidateTimelineProp(2, 0));
	EXPECT_TRUE(oRecord.IsFloatTimelineProp(1, XURXUIElementData::Prop_Opacity));

	EXPECT_EQ(std::u16string(oRecord.GetTypeInfo()->m_wszTypeName), u"XuiControl");
	EXPECT_EQ(std::u16string(oRecord.GetTypeInfo()->m_pBaseTypeInfo->m_wszTypeName), u"XuiElement");
	XURXUIElementData oElement;
	// The conversion checks the record's type: a plain element record gives null rather than a
	// wrongly typed pointer.
	EXPECT_EQ(XURXUIControlData::FromElementData(&oElement), nullptr);
}

TEST_F(TXUIControlTest, VisualsAreLookedUpInTheNamedSkinThenByTheRecordsTypes)
{
	struct XUIControlVisualCase
	{
		const char16_t* m_wszName;
		std::vector<std::string> m_vecRequests;
		const char* m_szOrigin; // null: no visual
	};
	// A "skin2" prefix selects the second skin and is cut off before the request; other names go
	// to the common skin. After a miss the record's type name is tried in the common skin, while
	// the other skin is not searched for the same name. So "skin2Button" asks for "second:Button",
	// misses, and takes "common:XuiControl" although the common skin has a "Button". An empty name
	// skips the first step.
	const XUIControlVisualCase aCases[] = {
	    {u"skin2Menu", {"second:Menu"}, "second:Menu"},
	    {u"skin2Shared", {"second:Shared"}, "second:Shared"},
	    {u"Shared", {"common:Shared"}, "common:Shared"},
	    {u"Menu", {"common:Menu", "common:XuiControl"}, "common:XuiControl"},
	    {u"skin2Button", {"second:Button", "common:XuiControl"}, "common:XuiControl"},
	    {u"", {"common:XuiControl"}, "common:XuiControl"},
	};
	for (const XUIControlVisualCase& rCase : aCases) {
		SCOPED_TRACE(XUIControlNarrow(rCase.m_wszName));
		s_vecXUIControlSkinRequests.clear();
		XURTables oTables;
		XEResource oResource;
		XUIControlProps oProps;
		if (rCase.m_wszName[0] != 0) oProps.m_oVisual = oTables.String(rCase.m_wszName);
		// The kid serves two checks. It gives the visual a sibling, so being the last child means
		// something, and it logs one request of its own. Children are created before the control
		// asks for its visual, so that request is first in the log and erasing one entry removes
		// it.
		ASSERT_TRUE(oResource.Load(oTables, XUIControlBlock(oTables, u"Ctl", oProps, {XUIControlBlock(oTables, u"Kid", {})})));
		TXUIControl oControl;
		oControl.SetDimensions(1.0f, 1.0f);
		oControl.Create(&oResource.Get(), oResource.GetRoot(), TTRUE);
		// The kid asks for its type's visual too; only the control's own requests count here.
		s_vecXUIControlSkinRequests.erase(s_vecXUIControlSkinRequests.begin());
		EXPECT_EQ(s_vecXUIControlSkinRequests, rCase.m_vecRequests);
		ASSERT_NE(oControl.GetVisual(), nullptr);
		EXPECT_EQ(XUIControlVisualOf(oControl)->m_strOrigin, rCase.m_szOrigin);
		// Sized to the control, and its last child.
		EXPECT_EQ(oControl.GetVisual()->GetWidth(), oControl.GetWidth());
		EXPECT_EQ(oControl.GetVisual()->GetHeight(), oControl.GetHeight());
		EXPECT_EQ(oControl.GetNextChild(oControl.GetVisual()), nullptr);
		EXPECT_NE(oControl.GetFirstChild(), oControl.GetVisual());
	}

	// Without a control type visual the element's is taken; with neither there is none, and
	// the presenters are left alone.
	s_setXUIControlCommonSkin.erase(u"XuiControl");
	// The fallback follows the record's type chain from derived to base, so "XuiElement" is asked
	// for only after "XuiControl" has missed.
	s_vecXUIControlSkinRequests.clear();
	TXUIControl oElementSkinned;
	ASSERT_TRUE(CreateControl(oElementSkinned, {}));
	EXPECT_EQ(s_vecXUIControlSkinRequests, (std::vector<std::string>{"common:XuiControl", "common:XuiElement"}));
	ASSERT_NE(oElementSkinned.GetVisual(), nullptr);
	s_setXUIControlCommonSkin.clear();
	// With both common names gone every request misses. The old visual is still removed, so a
	// failed lookup leaves the control without a visual instead of keeping the previous one.
	oElementSkinned.CreateVisual(&m_oResource.Get(), u"Button");
	EXPECT_EQ(oElementSkinned.GetVisual(), nullptr);
	EXPECT_EQ(oElementSkinned.GetFirstChild(), nullptr);
	// The text is stored in the control itself and reads back without a visual, and playing a
	// state has to cope with there being nothing to play on.
	oElementSkinned.SetText(u"Kept", -1);
	oElementSkinned.PlayVisualState(TFALSE, TFALSE, TFALSE);
	EXPECT_EQ(std::u16string(oElementSkinned.GetText()), u"Kept");
}

TEST_F(TXUIControlTest, EachVisualStatePlaysItsNamedRange)
{
	// One row is one call of PlayVisualState: the init, kill and skip flags are its arguments, and
	// the state, checked and enabled values are set on the control beforehand. The state is a raw
	// number, so values without a range of their own can be tried.
	struct XUIControlStateCase
	{
		TUINT32 m_uiState;
		bool m_bChecked;
		bool m_bInit;
		bool m_bKill;
		bool m_bSkip;
		bool m_bEnabled;
		TINT m_iFrom;
		TINT m_iTo;
	};
	// State 3 looks at the enabled flag alone. State 2 uses init, checked and enabled to choose
	// the range, and skip then starts it at its end frame, so FOCUS to ENDFOCUS becomes ENDFOCUS
	// to ENDFOCUS. Any other number, such as 5 or 9, plays as normal, where init and skip have no
	// effect. Kill matters only for a normal, enabled and unchecked control, which plays from
	// KILLFOCUS to ENDNORMAL.
	const XUIControlStateCase aCases[] = {
	    {3, false, false, false, false, true, XCTLC::FRAME_PRESS, XCTLC::FRAME_ENDPRESS},
	    {3, true, true, true, true, false, XCTLC::FRAME_PRESSDISABLE, XCTLC::FRAME_ENDPRESSDISABLE},
	    {2, false, false, false, false, true, XCTLC::FRAME_FOCUS, XCTLC::FRAME_ENDFOCUS},
	    {2, false, false, true, false, false, XCTLC::FRAME_FOCUSDISABLE, XCTLC::FRAME_ENDFOCUSDISABLE},
	    {2, false, false, false, true, true, XCTLC::FRAME_ENDFOCUS, XCTLC::FRAME_ENDFOCUS},
	    {2, false, false, false, true, false, XCTLC::FRAME_ENDFOCUSDISABLE, XCTLC::FRAME_ENDFOCUSDISABLE},
	    {2, false, true, false, false, true, XCTLC::FRAME_INITFOCUS, XCTLC::FRAME_ENDINITFOCUS},
	    {2, false, true, false, false, false, XCTLC::FRAME_INITFOCUSDISABLE, XCTLC::FRAME_ENDINITFOCUSDISABLE},
	    {2, false, true, false, true, true, XCTLC::FRAME_ENDINITFOCUS, XCTLC::FRAME_ENDINITFOCUS},
	    {2, false, true, false, true, false, XCTLC::FRAME_ENDINITFOCUSDISABLE, XCTLC::FRAME_ENDINITFOCUSDISABLE},
	    {2, true, true, false, true, true, XCTLC::FRAME_INITFOCUSCHECK, XCTLC::FRAME_ENDINITFOCUSCHECK},
	    {2, true, true, false, false, false, XCTLC::FRAME_INITFOCUSCHECKDISABLE, XCTLC::FRAME_ENDINITFOCUSCHECKDISABLE},
	    {2, true, false, false, false, true, XCTLC::FRAME_FOCUSCHECK, XCTLC::FRAME_ENDFOCUSCHECK},
	    {2, true, false, false, false, false, XCTLC::FRAME_FOCUSCHECKDISABLE, XCTLC::FRAME_ENDFOCUSCHECKDISABLE},
	    {2, true, false, false, true, true, XCTLC::FRAME_ENDFOCUSCHECK, XCTLC::FRAME_ENDFOCUSCHECK},
	    {2, true, false, false, true, false, XCTLC::FRAME_ENDFOCUSCHECKDISABLE, XCTLC::FRAME_ENDFOCUSCHECKDISABLE},
	    {0, false, false, true, false, true, XCTLC::FRAME_KILLFOCUS, XCTLC::FRAME_ENDNORMAL},
	    {0, false, false, true, false, false, XCTLC::FRAME_NORMALDISABLE, XCTLC::FRAME_ENDNORMALDISABLE},
	    {5, false, true, false, true, true, XCTLC::FRAME_NORMAL, XCTLC::FRAME_ENDNORMAL},
	    {0, false, false, false, false, false, XCTLC::FRAME_NORMALDISABLE, XCTLC::FRAME_ENDNORMALDISABLE},
	    {0, true, false, true, false, true, XCTLC::FRAME_NORMALCHECK, XCTLC::FRAME_ENDNORMALCHECK},
	    {9, true, false, false, false, false, XCTLC::FRAME_NORMALCHECKDISABLE, XCTLC::FRAME_ENDNORMALCHECKDISABLE},
	};
	for (const XUIControlStateCase& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "state " << rCase.m_uiState << " checked " << rCase.m_bChecked << " init "
		                                << rCase.m_bInit << " kill " << rCase.m_bKill << " skip " << rCase.m_bSkip
		                                << " enabled " << rCase.m_bEnabled);
		// A new control for each row, because the enabled flag and the state would otherwise carry
		// over and replay ranges between rows.
		XCCheckControl oControl;
		oControl.CreateVisual(&m_oResource.Get(), u"Button");
		ASSERT_NE(oControl.GetVisual(), nullptr);
		oControl.SetCheckable(TTRUE);
		oControl.m_bChecked = rCase.m_bChecked;
		oControl.SetEnabled(rCase.m_bEnabled);
		// Writes the state bits directly. SetFocus would play a range itself, raise an event and
		// allow no numbers such as 5 or 9.
		oControl.SetFlags(rCase.m_uiState, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);
		// SetEnabled replays the state when the flag changes, so the log is cleared after the
		// whole setup and holds only what the call below plays.
		XUIControlVisualOf(oControl)->m_vecRanges.clear();
		oControl.PlayVisualState(rCase.m_bInit, rCase.m_bKill, rCase.m_bSkip);
		EXPECT_EQ(XUIControlVisualOf(oControl)->m_vecRanges,
		          (std::vector<std::pair<TINT, TINT>>{{rCase.m_iFrom, rCase.m_iTo}}));
	}

	// A checked control that is not checkable plays as unchecked.
	XCCheckControl oUncheckable;
	// SetCheckable is deliberately left out here, so the checked answer is ignored and the plain
	// normal range plays.
	oUncheckable.CreateVisual(&m_oResource.Get(), u"Button");
	oUncheckable.m_bChecked = TTRUE;
	oUncheckable.PlayVisualState(TFALSE, TFALSE, TFALSE);
	EXPECT_EQ(XUIControlVisualOf(oUncheckable)->m_vecRanges,
	          (std::vector<std::pair<TINT, TINT>>{{XCTLC::FRAME_NORMAL, XCTLC::FRAME_ENDNORMAL}}));
}

TEST_F(TXUIControlTest, FocusChangesPlayTheirRangesAndRaiseTheFocusEventOnlyFromUnpressed)
{
	XCListener oParent;
	// The listener as parent shows whether a focus change also raised an event; its log grows by
	// one entry each time.
	TXUIControl* pControl = new TXUIControl;
	oParent.AddChildTail(pControl);
	pControl->CreateVisual(&m_oResource.Get(), u"Button");
	XCFakeVisual* pVisual = XUIControlVisualOf(*pControl);
	ASSERT_NE(pVisual, nullptr);
	using XUIControlRanges = std::vector<std::pair<TINT, TINT>>;

	pControl->SetFocus(TTRUE, TFALSE, TFALSE);
	EXPECT_EQ(pControl->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(oParent.m_vecLog, std::vector<std::string>{"focus"});
	EXPECT_EQ(pVisual->m_vecRanges, (XUIControlRanges{{XCTLC::FRAME_FOCUS, XCTLC::FRAME_ENDFOCUS}}));

	// Focusing a focused control changes nothing.
	pVisual->m_vecRanges.clear();
	// The log still has one entry, so the repeated call raises no second event either.
	pControl->SetFocus(TTRUE, TTRUE, TFALSE);
	EXPECT_TRUE(pVisual->m_vecRanges.empty());
	EXPECT_EQ(oParent.m_vecLog.size(), 1u);

	// Pressed: losing focus changes nothing; regaining it jumps to the focus end, silently.
	pControl->SetFlags(TXUIElement::STATE_PRESSED, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);
	pControl->SetFocus(TFALSE, TFALSE, TTRUE);
	EXPECT_EQ(pControl->GetState(), TXUIElement::STATE_PRESSED);
	EXPECT_TRUE(pVisual->m_vecRanges.empty());
	// Leaving the pressed state this way counts as a return to focus and not as a new one: the
	// range is shortened to its end frame, although no skip was asked for, and the listener hears
	// nothing.
	pControl->SetFocus(TTRUE, TFALSE, TFALSE);
	EXPECT_EQ(pControl->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pVisual->m_vecRanges, (XUIControlRanges{{XCTLC::FRAME_ENDFOCUS, XCTLC::FRAME_ENDFOCUS}}));
	EXPECT_EQ(oParent.m_vecLog.size(), 1u);

	// Disabled and killed: the disabled normal range, never KillFocus.
	pVisual->m_vecRanges.clear();
	// Disabling replays the current focused state in its disabled form. The second clear drops
	// that range, so only the loss of focus is compared below.
	pControl->SetEnabled(TFALSE);
	pVisual->m_vecRanges.clear();
	pControl->SetFocus(TFALSE, TFALSE, TTRUE);
	EXPECT_EQ(pControl->GetState(), TXUIElement::STATE_NORMAL);
	EXPECT_EQ(pVisual->m_vecRanges, (XUIControlRanges{{XCTLC::FRAME_NORMALDISABLE, XCTLC::FRAME_ENDNORMALDISABLE}}));

	// Enabling replays the state; setting the same value again does not.
	pVisual->m_vecRanges.clear();
	// The first call changes the flag and plays one range; the second finds it already set. The
	// expected log therefore holds a single pair.
	pControl->SetEnabled(TTRUE);
	pControl->SetEnabled(TTRUE);
	EXPECT_EQ(pVisual->m_vecRanges, (XUIControlRanges{{XCTLC::FRAME_NORMAL, XCTLC::FRAME_ENDNORMAL}}));
}

TEST_F(TXUIControlTest, EventsBubbleToTheFirstAncestorThatAnswersAndStopOutsideTheXUITree)
{
	// A plain GUI element without the XUI flag, placed at the top so that the walk has a parent it
	// must not call.
	T2GUIElement oPlain;
	XCListener* pOuter = new XCListener;
	XCListener* pInner = new XCListener;
	TXUIControl* pControl = new TXUIControl;
	oPlain.AddChildTail(pOuter);
	pOuter->AddChildTail(pInner);
	pInner->AddChildTail(pControl);

	struct XUIControlEventCase
	{
		TINT m_iEvent;
		bool m_bOuterAnswers;
		bool m_bHandled;
		std::vector<std::string> m_vecInner;
		std::vector<std::string> m_vecOuter;
	};
	// The inner listener answers TFALSE throughout the table, so a bubbling event appears in both
	// logs and the outer answer becomes the result. A press end arrives as OnPress and a focus
	// gain as OnChildSetFocus. The last three events reach no listener and give TFALSE even though
	// the outer one would have answered.
	const XUIControlEventCase aCases[] = {
	    {TXUITimelineControl::EVENT_PRESSEND, false, false, {"press:2"}, {"press:2"}},
	    {TXUITimelineControl::EVENT_PRESSEND, true, true, {"press:2"}, {"press:2"}},
	    {TXUITimelineControl::EVENT_FOCUSGAINED, true, true, {"focus"}, {"focus"}},
	    {TXUITimelineControl::EVENT_PRESS, true, false, {}, {}},
	    {TXUITimelineControl::EVENT_TRANSTOEND, true, false, {}, {}},
	    {TXUITimelineControl::EVENT_NAMEDFRAME, true, false, {}, {}},
	};
	for (const XUIControlEventCase& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "event " << rCase.m_iEvent << " outer answers " << rCase.m_bOuterAnswers);
		pInner->m_vecLog.clear();
		pOuter->m_vecLog.clear();
		pOuter->m_bAnswer = rCase.m_bOuterAnswers;
		// Set again for every row, because handling a press end resets it.
		pControl->SetPressController(2);
		// The walk ends at the outer listener: its parent is no XUI element.
		EXPECT_EQ(pControl->ProcessEvent(rCase.m_iEvent, u"Name"), rCase.m_bHandled);
		EXPECT_EQ(pInner->m_vecLog, rCase.m_vecInner);
		EXPECT_EQ(pOuter->m_vecLog, rCase.m_vecOuter);
	}

	// A press end forgets its controller; without one it reports the UI system's default
	// controller (0 without a UI system). An inner answer stops the walk.
	pInner->m_bAnswer = TTRUE;
	pInner->m_vecLog.clear();
	pOuter->m_vecLog.clear();
	pControl->SetPressController(3);
	// The first call reports 3 and clears the controller, so the second has none and falls back to
	// 0. The log shows both, in that order.
	EXPECT_TRUE(pControl->OnPressEnd());
	EXPECT_EQ(pControl->GetPressController(), TXUIControl::NO_CONTROLLER);
	EXPECT_TRUE(pControl->OnPressEnd());
	EXPECT_EQ(pInner->m_vecLog, (std::vector<std::string>{"press:3", "press:0"}));
	EXPECT_TRUE(pOuter->m_vecLog.empty());
	EXPECT_EQ(pInner->m_pLastControl, pControl);

	pControl->SetPressController(1);
	// A tab change clears the controller as well. The inner listener still answers TTRUE, which is
	// the result here.
	EXPECT_TRUE(pControl->OnTabChanged());
	EXPECT_EQ(pControl->GetPressController(), TXUIControl::NO_CONTROLLER);

	// A control outside any tree has no one to tell.
	TXUIControl oLone;
	EXPECT_FALSE(oLone.OnPressEnd());
	EXPECT_FALSE(oLone.ProcessEvent(TXUITimelineControl::EVENT_FOCUSGAINED, TNULL));
	delete pOuter; // a plain element does not delete its children
}

TEST_F(TXUIControlTest, NavigationNamesResolveWithinTheRootAndAnUnmatchedNameKeepsTheTarget)
{
	// "Away" is the name of no element. "Icon" is the name of one that is not a control. Both have
	// to end without a link, for different reasons.
	const uint16_t uiRight = m_oTables.String(u"Right");
	const uint16_t uiIcon = m_oTables.String(u"Icon");
	const uint16_t uiAway = m_oTables.String(u"Away");
	XUIControlProps oFirst;
	oFirst.m_aoNav[XURXUIControlData::NAV_RIGHT] = uiRight;
	oFirst.m_aoNav[XURXUIControlData::NAV_UP] = uiIcon;
	oFirst.m_aoNav[XURXUIControlData::NAV_DOWN] = uiAway;
	XURBlockSpec oRoot = XEBlock(m_oTables, u"XuiControl", u"Root",
	                             {XUIControlBlock(m_oTables, u"First", oFirst), XUIControlBlock(m_oTables, u"Right", {}),
	                              XEBlock(m_oTables, u"XuiText", u"Icon")});
	// XEBlock brings only the levels below, so the control level is appended by hand, just as
	// XUIControlBlock does.
	oRoot.m_vecLevels.push_back(XUIControlLevel({}));
	oRoot.m_vecChildren[2].m_vecLevels.push_back(XURLevelSpec()); // a text level of defaults
	ASSERT_TRUE(m_oResource.Load(m_oTables, oRoot));
	TXUIControl oRootControl;
	oRootControl.Create(&m_oResource.Get(), m_oResource.GetRoot(), TTRUE);
	TXUIControl* pFirst = TXUICastControl(oRootControl.FindChildControl(u"First"));
	TXUIControl* pRight = TXUICastControl(oRootControl.FindChildControl(u"Right"));
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pRight, nullptr);
	EXPECT_EQ(std::u16string(pFirst->GetNavName(XURXUIControlData::NAV_RIGHT)), u"Right");
	EXPECT_EQ(pFirst->GetNavName(XURXUIControlData::NAV_LEFT), nullptr);
	// Creation stores the names only. "First" comes before "Right" in the record, so its target
	// may not exist yet when "First" is created; the links wait for ResolveNavLinks, to be called
	// once the tree is complete.
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), nullptr); // resolved later

	// A null root is accepted and changes nothing.
	pFirst->ResolveNavLinks(TNULL);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), nullptr);
	pFirst->ResolveNavLinks(&oRootControl);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), pRight);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_UP), nullptr); // a text is no control
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_DOWN), nullptr);

	// A timeline key looks its name up at once among the parent's children.
	pFirst->ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_NavDown, uiRight, uiAway, 0.0f);
	// At scalar 0 the key takes its earlier value, "Right", and not "Away". The name is replaced
	// along with the link, which matters for the later resolves.
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_DOWN), pRight);
	// Names that match nothing keep what a resolve found before.
	pFirst->ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_NavRight, uiAway, uiAway, 0.0f);
	// A key stores the result of its lookup even when that is null, so the link to pRight is gone.
	// ResolveNavLinks differs: it writes a link only when it finds a control.
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), nullptr);
	pFirst->ResolveNavLinks(&oRootControl);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), nullptr);
	// Puts the name and the link back, so the next resolve starts with a valid target.
	pFirst->ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_NavRight, uiRight, uiRight, 0.0f);
	pFirst->ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_NavUp, uiAway, uiAway, 0.0f);
	pFirst->ResolveNavLinks(&oRootControl);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), pRight);
	// The key above renamed this direction to "Right", so a resolve over the full root finds the
	// same control again.
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_DOWN), pRight);
	// A root without those names keeps every target.
	pFirst->ResolveNavLinks(pRight);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_RIGHT), pRight);
	EXPECT_EQ(pFirst->GetNavLink(XURXUIControlData::NAV_DOWN), pRight);
}

TEST_F(TXUIControlTest, TimelineKeysChangeThePresentersAndFlagsButNotTheStoredText)
{
	const uint16_t uiOld = m_oTables.String(u"Old");
	const uint16_t uiNew = m_oTables.String(u"New");
	const uint16_t uiMenu = m_oTables.String(u"skin2Menu");
	const uint16_t uiButton = m_oTables.String(u"Button");
	XUIControlProps oProps;
	oProps.m_oText = uiOld;
	oProps.m_oVisual = uiButton;
	TXUIControl oControl;
	ASSERT_TRUE(CreateControl(oControl, oProps));
	TXUIResource* pResource = &m_oResource.Get();
	XCFakeVisual* pVisual = XUIControlVisualOf(oControl);
	ASSERT_NE(pVisual, nullptr);
	EXPECT_EQ(pVisual->m_vecPresenters, std::vector<std::string>{"text:Old:0:-1"});

	pVisual->m_vecPresenters.clear();
	// Names cannot be blended, so a key switches: below scalar 1 the earlier value holds, at 1 the
	// later one. At 0.5 the presenters get "Old", at 1.0 "New", and the image at 0.0 gets its
	// earlier value, "New".
	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_Text, uiOld, uiNew, 0.5f);
	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_Text, uiOld, uiNew, 1.0f);
	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_ImagePath, uiNew, uiOld, 0.0f);
	EXPECT_EQ(pVisual->m_vecPresenters, (std::vector<std::string>{"text:Old:0:-1", "text:New:0:-1", "image:New:0"}));
	// Keys pass the text and the image straight to the visual. The control keeps what its record
	// gave it: "Old" as its text and no image path at all.
	EXPECT_EQ(std::u16string(oControl.GetText()), u"Old");
	EXPECT_EQ(oControl.GetImagePath(), nullptr);

	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_Enabled, 1, 0, 1.0f);
	EXPECT_FALSE(oControl.IsEnabled());
	// The later value 5 is not 1, yet it counts as set, as in the record.
	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_UnfocussedInput, 0, 5, 1.0f);
	EXPECT_TRUE(oControl.IsUnfocussedInput());

	// The record's own visual is kept; another one replaces it.
	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_Visual, uiButton, uiButton, 0.0f);
	// Compares the pointer and not just the name: the visual must be the same object, with
	// whatever it was playing.
	EXPECT_EQ(oControl.GetVisual(), pVisual);
	// This destroys the old visual, so pVisual must not be used from here on.
	oControl.ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_Visual, uiButton, uiMenu, 1.0f);
	ASSERT_NE(oControl.GetVisual(), nullptr);
	EXPECT_EQ(XUIControlVisualOf(oControl)->m_strOrigin, "second:Menu");

	// Higher objects are the element level.
	oControl.ApplyTimelineFloatProp(pResource, 1, XURXUIElementData::Prop_Opacity, 0.0f, 1.0f, 0.5f);
	// Halfway from 0 to 1 gives 0.5. The tolerance allows for an opacity that does not come back
	// exactly from the flags.
	EXPECT_NEAR(oControl.GetFlags_Opacity(), 0.5f, 0.01f);
}

TEST_F(TXUIControlTest, CreationTakesTheRecordsTextImageFlagsAndClassOverride)
{
	const uint16_t uiText = m_oTables.String(u"Go");
	const uint16_t uiImage = m_oTables.String(u"go.png");
	// All lower case, unlike the class name. It still has to match, so override names ignore case,
	// whereas timeline property names do not.
	const uint16_t uiOverride = m_oTables.String(u"xcoverridecontrol");
	XUIControlProps oProps;
	oProps.m_oText = uiText;
	oProps.m_oImagePath = uiImage;
	oProps.m_oEnabled = 0;
	oProps.m_oUnfocussedInput = 1;
	XUIControlProps oOverridden;
	oOverridden.m_oClassOverride = uiOverride;
	XURBlockSpec oRoot = XUIControlBlock(m_oTables, u"Root", oProps,
	                                     {XUIControlBlock(m_oTables, u"Plain", {}),
	                                      XUIControlBlock(m_oTables, u"Special", oOverridden)});
	ASSERT_TRUE(m_oResource.Load(m_oTables, oRoot));

	// The class must be registered before Create, which picks the class of each child as it builds
	// it. It is unregistered right after Create and before the first assertion, so a failing check
	// cannot leave it registered for other tests.
	ASSERT_TRUE(TXUIResource::RegisterOverrideClass(&TGetClass(XCOverrideControl)));
	TXUIControl oControl;
	oControl.Create(&m_oResource.Get(), m_oResource.GetRoot(), TTRUE);
	TXUIResource::UnregisterOverrideClass(&TGetClass(XCOverrideControl));

	EXPECT_EQ(std::u16string(oControl.GetText()), u"Go");
	EXPECT_EQ(std::u16string(oControl.GetImagePath()), u"go.png");
	EXPECT_FALSE(oControl.IsEnabled());
	EXPECT_TRUE(oControl.IsUnfocussedInput());
	XCFakeVisual* pVisual = XUIControlVisualOf(oControl);
	ASSERT_NE(pVisual, nullptr);
	// One call each, text before image, so creation hands both to the presenters exactly once.
	EXPECT_EQ(pVisual->m_vecPresenters, (std::vector<std::string>{"text:Go:0:-1", "image:go.png:0"}));
	// Disabled at creation: the disabled normal range, replayed once the visual is set up.
	EXPECT_EQ(pVisual->m_vecRanges,
	          (std::vector<std::pair<TINT, TINT>>{{XCTLC::FRAME_NORMALDISABLE, XCTLC::FRAME_ENDNORMALDISABLE},
	                                              {XCTLC::FRAME_NORMALDISABLE, XCTLC::FRAME_ENDNORMALDISABLE}}));

	TXUIElement* pPlain = oControl.FindChildElement(u"Plain");
	TXUIElement* pSpecial = oControl.FindChildElement(u"Special");
	ASSERT_NE(pPlain, nullptr);
	ASSERT_NE(pSpecial, nullptr);
	// IsExactly is needed because XCOverrideControl is a TXUIControl too; a test that accepts
	// derived classes could not tell the two children apart.
	EXPECT_TRUE(pPlain->IsExactly(&TGetClass(TXUIControl)));
	EXPECT_TRUE(pSpecial->IsExactly(&TGetClass(XCOverrideControl)));

	// Text data goes to the presenters and is not kept.
	pVisual->m_vecPresenters.clear();
	// Only an address to hand over; the fake visual logs the index and does not read the data.
	int iData = 0;
	oControl.SetTextData(&iData, TNULL);
	EXPECT_EQ(pVisual->m_vecPresenters, std::vector<std::string>{"data:0"});
	EXPECT_EQ(std::u16string(oControl.GetText()), u"Go");
}

TEST_F(TXUIControlTest, TheVisualDrawsFirstAndOnlyOnce)
{
	TXUIControl oControl;
	// The probe is added before the visual and so comes first among the children. Drawn in child
	// order it would lead the log, so "visual" in front shows that the control draws its visual
	// ahead of the child pass.
	oControl.AddChildTail(new XCRenderProbe);
	oControl.CreateVisual(&m_oResource.Get(), u"Button");
	ASSERT_NE(oControl.GetVisual(), nullptr);
	oControl.Render();
	EXPECT_EQ(s_vecXUIControlRenderLog, (std::vector<std::string>{"visual", "probe"}));
	// The visual is also a child, and a second "visual" in the log would mean the child pass drew
	// it again. Whatever keeps it out of that pass must leave it visible afterwards.
	EXPECT_TRUE(oControl.GetVisual()->GetFlag(T2GUIElement::FLAGS_VISIBLE));

	// A hidden visual is skipped, and stays hidden.
	s_vecXUIControlRenderLog.clear();
	oControl.GetVisual()->SetVisible(TFALSE);
	oControl.Render();
	EXPECT_EQ(s_vecXUIControlRenderLog, std::vector<std::string>{"probe"});
	EXPECT_FALSE(oControl.GetVisual()->GetFlag(T2GUIElement::FLAGS_VISIBLE));

	// Replacing the visual destroys the old one.
	oControl.CreateVisual(&m_oResource.Get(), u"skin2Menu");
	EXPECT_EQ(XUIControlVisualOf(oControl)->m_strOrigin, "second:Menu");
	// The probe and the new visual make 2; an old visual left in the tree would make 3.
	TINT iChildren = 0;
	for (T2GUIElement* pChild = oControl.GetFirstChild(); pChild != TNULL; pChild = oControl.GetNextChild(pChild))
		iChildren++;
	EXPECT_EQ(iChildren, 2);
}

TEST_F(TXUIControlTest, MisuseIsReportedAndChangesNothing)
{
	// Has a visual but no parent, while pChild has a parent that is not an XUI element. Between
	// them they cover misuse through bad arguments and through a bad place in the tree.
	TXUIControl oControl;
	oControl.CreateVisual(&m_oResource.Get(), u"Button");
	T2GUIElement oPlainParent;
	TXUIControl* pChild = new TXUIControl;
	oPlainParent.AddChildTail(pChild);
	const uint16_t uiName = m_oTables.String(u"Name");
	ASSERT_TRUE(m_oResource.Load(m_oTables, XUIControlBlock(m_oTables, u"Ctl", {})));
	{
		// While this object lives, failed asserts are recorded and the calls go on, so their
		// results can be checked too. Saw looks for the text of the asserted expression, so
		// rewording an assert in the control, even its spacing, can break this test.
		VarenTest::AssertCapture oCapture;
		// 4 and -1 lie just outside the valid directions 0 to 3, one on each side.
		EXPECT_EQ(oControl.GetNavLink(4), nullptr);
		EXPECT_EQ(oControl.GetNavLink(-1), nullptr);
		// Object 0 is the control level, which has no float properties, so this call is valid only
		// for higher objects.
		oControl.ApplyTimelineFloatProp(&m_oResource.Get(), 0, 0, 0.0f, 1.0f, 1.0f);
		oControl.ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_NUMOF, 0, 1, 1.0f);
		oControl.ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_Enabled, 1, 0, 1.5f);
		// A navigation key outside an XUI parent finds nothing.
		pChild->ApplyTimelineProp(&m_oResource.Get(), 0, XURXUIControlData::Prop_NavLeft, uiName, uiName, 0.0f);
		EXPECT_FALSE(pChild->OnSetFocus());
		EXPECT_TRUE(oCapture.Saw("a_iDirection >= 0"));
		EXPECT_TRUE(oCapture.Saw("a_uiObjectIndex > 0"));
		EXPECT_TRUE(oCapture.Saw("a_uiPropIndex < XURXUIControlData::Prop_NUMOF"));
		EXPECT_TRUE(oCapture.Saw("a_fScalar == 1.0f"));
		EXPECT_TRUE(oCapture.Saw("GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )"));
		EXPECT_TRUE(oCapture.Saw("TTRUE == GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )"));
	}
	// The scalar past 1 still takes the later value.
	EXPECT_FALSE(oControl.IsEnabled());
	EXPECT_EQ(pChild->GetNavLink(XURXUIControlData::NAV_LEFT), nullptr);
	// The name is stored before or apart from the lookup, so it remains although no control was
	// found.
	EXPECT_EQ(std::u16string(pChild->GetNavName(XURXUIControlData::NAV_LEFT)), u"Name");
	// The plain parent does not delete its children, so the control is deleted here.
	delete pChild;
}

TEST_F(TXUIControlTest, TheUISystemGivesTheDefaultControllerAndForgetsDestroyedFocusedControls)
{
	// The GUI layer is opened before the XUI singleton is made, and the end of the test takes them
	// down in the reverse order.
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	TXUI* pXUI = TXUI::GetSingleton();
	// Not 0, because 0 is what a press end reports without a UI system; "press:2" can only come
	// from this setting.
	pXUI->SetDefaultController(2);
	pXUI->SetPressPending(TTRUE);

	// A press end clears the pending press and reports the default controller.
	TXUIScene* pScene = new TXUIScene;
	XCListener* pGroup = new XCListener;
	TXUIControl* pControl = new TXUIControl;
	pScene->AddChildTail(pGroup);
	pGroup->AddChildTail(pControl);
	pGroup->m_bAnswer = TTRUE;
	EXPECT_TRUE(pControl->OnPressEnd());
	EXPECT_EQ(pGroup->m_vecLog, std::vector<std::string>{"press:2"});
	EXPECT_FALSE(pXUI->IsPressPending());
	// The search climbs past the group, which is no scene. It starts at the parent, so a scene at
	// the top does not count as its own parent scene.
	EXPECT_EQ(pControl->GetParentScene(), pScene);
	EXPECT_EQ(pScene->GetParentScene(), nullptr);

	// A destroyed control leaves the active scene's focus entries that name it.
	TXUIControl* pOther = new TXUIControl;
	pScene->AddChildTail(pOther);
	// The control is entered twice, at 1 and 3, so clearing only the first match would be noticed.
	// Entry 0 names another control and must survive.
	pScene->SetFocusElement(pControl, 1);
	pScene->SetFocusElement(pControl, 3);
	pScene->SetFocusElement(pOther, 0);
	pXUI->SetActiveScene(pScene);
	delete pControl;
	EXPECT_EQ(pScene->GetFocusElement(1), nullptr);
	EXPECT_EQ(pScene->GetFocusElement(3), nullptr);
	EXPECT_EQ(pScene->GetFocusElement(0), pOther);

	// The scene and its controls go while the UI system still exists, because a control consults
	// it on destruction to clear focus entries.
	delete pScene;
	TXUI::DestroySingleton();
	T2GUI::Close();
}

} // namespace
