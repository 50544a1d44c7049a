// XUI scene: its record level, creation (default focus, back button, links), the states of
// pushes, pops and popups as the scenes run them tick by tick, and controller input.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIBackButton.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/TXUIElementTestClasses.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURLevelSpec;
using VarenFormats::XURTables;

namespace XUISceneTest {

// Stand-ins for the classes a scene looks for among its children, which are not built yet.
class XSList : public TXUIList
{
	TDECLARE_CLASS(XSList, TXUIList)
};

// A back button that records the buttons it is given and answers with m_bHandles.
class XSBackButton : public TXUIBackButton
{
	TDECLARE_CLASS(XSBackButton, TXUIBackButton)

public:
	TBOOL HandleButtonDown(TINT a_iButton, TINT) override
	{
		// The press is recorded before the answer is given, so a press the button refuses still
		// shows here, while one the scene keeps from it leaves no entry. The tests use this to
		// tell a refusal from a button that was not asked.
		m_vecButtons.push_back(a_iButton);
		return m_bHandles;
	}

	std::vector<TINT> m_vecButtons;
	TBOOL m_bHandles = TTRUE;
};

// Registered under the names of the classes they stand for.
#define XUISCENETEST_DEFINE_CLASS(CLASS, NAME, BASE)                                                         \
	constinit TClass CLASS::ms_oClass(NAME, &TGetClass(BASE), &TCreateObject<CLASS>, &TCreateObjectInPlace<CLASS>, \
	                                  &TClassNoOperation, &TClassNoOperation, TUINT16(0), TUINT16(1),            \
	                                  TUINT32(sizeof(CLASS)), TUINT32(alignof(CLASS)));                        \
	[[maybe_unused]] static const TBOOL s_bXUISceneTestLinked_##CLASS = CLASS::ms_oClass.AttachToParent()

// The macro makes each class object constinit, so it is complete before any dynamic initialiser
// runs. AttachToParent can then link it to its base class during static initialisation, ahead of
// the tests.
XUISCENETEST_DEFINE_CLASS(XSList, "XSList", TXUIList);
XUISCENETEST_DEFINE_CLASS(XSBackButton, "XSBackButton", TXUIBackButton);

#undef XUISCENETEST_DEFINE_CLASS

// These are namespace-scope objects because XSRecord takes them as reference template arguments,
// which need static storage. The control type is their base, so such a record has no level of its
// own above the control's.
const XURXUITypeInfo s_oXUISceneListType = {u"XuiList", &XURXUIControlData::ms_oTypeInfo};
const XURXUITypeInfo s_oXUISceneBackButtonType = {u"XuiBackButton", &XURXUIControlData::ms_oTypeInfo};

// A record of type a_rType whose run-time class is C, a stand-in.
template <class RECORD, class C, const XURXUITypeInfo& TYPE>
class XSRecord : public RECORD
{
public:
	// Only the run-time class and the type info differ from RECORD; the fields and their loading
	// are inherited. The this-> is needed because m_pClass belongs to a base that depends on a
	// template parameter.
	XSRecord() { this->m_pClass = &TGetClass(C); }
	const XURXUITypeInfo* GetTypeInfo() const override { return &TYPE; }
};

// The control level's navigation names (string indices) and enabled byte.
struct XSControlProps
{
	// String index 0 means no link and is left out of the level. The positions match the numbers
	// GetNavLink takes: 0 left, 1 right, 2 up, 3 down.
	uint16_t m_auiNav[4] = {0, 0, 0, 0}; // left, right, up, down
	// Optional because a written 0 (disabled) differs from no value at all, which leaves the
	// record's default.
	std::optional<uint8_t> m_oEnabled;
};

// Values for a scene's own level. A string index of 0 or an empty optional is not written, so the
// record keeps its default for it.
struct XSSceneProps
{
	uint16_t m_uiDefaultFocus = 0;
	// In the order of the properties from Prop_TransFrom on, since XSSceneLevel adds the position
	// to that number.
	uint16_t m_auiTransitions[4] = {0, 0, 0, 0}; // from, to, back from, back to
	std::optional<uint32_t> m_oInterrupt;
	std::optional<uint8_t> m_oIgnorePresses;
};

XSSceneProps XSFocusProps(uint16_t a_uiDefaultFocus)
{
	XSSceneProps oProps;
	oProps.m_uiDefaultFocus = a_uiDefaultFocus;
	return oProps;
}

// Builds the mask and the values side by side. A mask bit announces one value and the values carry
// no names, so the order of writing matters: enabled first, then left, right, up and down. A down
// link alone is i = 3, which sets bit 7, so the mask is 0x80 and two bytes follow.
XURLevelSpec XSControlLevel(const XSControlProps& a_rProps)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	oLevel.m_uiMaskBytes = 2;
	if (a_rProps.m_oEnabled) {
		oLevel.m_uiMask |= 1u << XURXUIControlData::Prop_Enabled;
		oLevel.m_oValues.U8(*a_rProps.m_oEnabled);
	}
	for (uint32_t i = 0; i < 4; ++i) {
		if (a_rProps.m_auiNav[i] == 0) continue;
		oLevel.m_uiMask |= 1u << (XURXUIControlData::Prop_NavLeft + i);
		oLevel.m_oValues.U16(a_rProps.m_auiNav[i]);
	}
	return oLevel;
}

// Works as XSControlLevel does, with properties 0 to 6 fitting one mask byte. With a default
// focus, "to" and "back to" transitions, the interrupt value and the ignore flag, bits 0, 2, 4, 5
// and 6 give 0x75, followed by 2 + 2 + 2 + 4 + 1 = 11 bytes.
XURLevelSpec XSSceneLevel(const XSSceneProps& a_rProps)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	oLevel.m_uiMaskBytes = 1;
	if (a_rProps.m_uiDefaultFocus != 0) {
		oLevel.m_uiMask |= 1u << XURXUISceneData::Prop_DefaultFocus;
		oLevel.m_oValues.U16(a_rProps.m_uiDefaultFocus);
	}
	for (uint32_t i = 0; i < 4; ++i) {
		if (a_rProps.m_auiTransitions[i] == 0) continue;
		oLevel.m_uiMask |= 1u << (XURXUISceneData::Prop_TransFrom + i);
		oLevel.m_oValues.U16(a_rProps.m_auiTransitions[i]);
	}
	if (a_rProps.m_oInterrupt) {
		oLevel.m_uiMask |= 1u << XURXUISceneData::Prop_InterruptTransitions;
		oLevel.m_oValues.U32(*a_rProps.m_oInterrupt);
	}
	if (a_rProps.m_oIgnorePresses) {
		oLevel.m_uiMask |= 1u << XURXUISceneData::Prop_IgnorePresses;
		oLevel.m_oValues.U8(*a_rProps.m_oIgnorePresses);
	}
	return oLevel;
}

// Scene files, a UI system and the stand-in record types for one test.
class XUISceneTest : public ::testing::Test
{
protected:
	// T2GUI and its renderer are set up before the UI system, and the UI system before the holder,
	// which is hung on its canvas. TearDown takes the UI system down before it closes T2GUI.
	void SetUp() override
	{
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		TXUI::CreateSingleton();
		// The canvas's own level plays no part here.
		TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiCanvas");
		TXUIResource::SetObjectDataClass<XURXUIControlData>(u"XuiControl");
		TXUIResource::SetObjectDataClass<XSRecord<XURXUIControlData, XSList, s_oXUISceneListType>>(u"XuiList");
		TXUIResource::SetObjectDataClass<XSRecord<XURXUIControlData, XSBackButton, s_oXUISceneBackButtonType>>(
		    u"XuiBackButton");
		// Scenes are shown below an XUI element, as on the UI system's canvas.
		m_pHolder = new XUIElementTest::XEPlainElement;
		TXUI::GetSingleton()->GetCanvas()->AddChildTail(m_pHolder);
	}
	void TearDown() override
	{
		// The UI system goes first, while the resource and the renderer, which are members of the
		// fixture, still exist.
		TXUI::GetSingleton()->Reset();
		TXUI::DestroySingleton();
		for (const TWCHAR* wszType : {u"XuiCanvas", u"XuiControl", u"XuiList", u"XuiBackButton"})
			TXUIResource::SetObjectDataClass(wszType, TNULL, 0);
		T2GUI::Close();
	}

	// Registers the text and returns its index; asking again for the same text gives the same
	// index, which lets a test compare a record's field with S(...) after loading. New strings
	// must be registered before Load, which hands the tables to the resource.
	uint16_t S(const char16_t* a_wszText) { return m_oTables.String(a_wszText); }

	// Levels are listed from the base upwards, so the control level is appended to what XEBlock
	// has already put in. Scene appends its own level after this one for the same reason.
	XURBlockSpec Control(const char16_t* a_wszType, const char16_t* a_wszId, const XSControlProps& a_rProps = {},
	                     std::vector<XURBlockSpec> a_vecChildren = {})
	{
		XURBlockSpec oBlock = XUIElementTest::XEBlock(m_oTables, a_wszType, a_wszId, std::move(a_vecChildren));
		oBlock.m_vecLevels.push_back(XSControlLevel(a_rProps));
		return oBlock;
	}

	XURBlockSpec Scene(const char16_t* a_wszId, std::vector<XURBlockSpec> a_vecChildren,
	                   const XSSceneProps& a_rProps = {}, const char16_t* a_wszType = u"XuiScene")
	{
		XURBlockSpec oBlock = Control(a_wszType, a_wszId, {}, std::move(a_vecChildren));
		oBlock.m_vecLevels.push_back(XSSceneLevel(a_rProps));
		// A tab scene's own level, absent.
		if (std::u16string_view(a_wszType) == u"XuiTabScene") oBlock.m_vecLevels.emplace_back();
		return oBlock;
	}

	// Loads a canvas holding the scenes.
	bool Load(std::vector<XURBlockSpec> a_vecScenes)
	{
		// The canvas gets no further level here, which fits the plain element record registered
		// for XuiCanvas in SetUp.
		XURBlockSpec oCanvas = XUIElementTest::XEBlock(m_oTables, u"XuiCanvas", u"Canvas", std::move(a_vecScenes));
		return m_oResource.Load(m_oTables, oCanvas);
	}

	// Creates the scene from the record of that name and moves it below m_pHolder. Unlink comes
	// first because the scene may already hang elsewhere. An unknown name gives null and moves
	// nothing.
	TXUIScene* Create(const char16_t* a_wszName, TBOOL a_bPersistent = TFALSE)
	{
		TXUIScene* pScene = TXUI::GetSingleton()->CreateScene(&m_oResource.Get(), a_wszName, a_bPersistent);
		if (pScene != nullptr) m_pHolder->AddChildTail(pScene->Unlink());
		return pScene;
	}

	static TXUIControl* Child(TXUIScene* a_pScene, const char16_t* a_wszName)
	{
		return static_cast<TXUIControl*>(a_pScene->FindChildControl(a_wszName));
	}

	// One tick advances exactly one timeline frame, so tests can count ticks as frames.
	static void Tick() { TXUI::GetSingleton()->GetCanvas()->Tick(TXUITimelineControl::SECONDS_PER_FRAME); }

	RecordingGUIRenderer m_oRenderer;
	XURTables m_oTables;
	XUIElementTest::XEResource m_oResource;
	TXUIElement* m_pHolder = nullptr;
};

// ---- Record ----

TEST_F(XUISceneTest, RecordReadsTheSceneLevelAndAddressesItsProperties)
{
	// Transitions 0 and 2 stay unset, so the record must show gaps between the values that were
	// written. This catches a reader that takes values by position without looking at the mask.
	XSSceneProps oProps;
	oProps.m_uiDefaultFocus = S(u"Play");
	oProps.m_auiTransitions[1] = S(u"FadeIn");
	oProps.m_auiTransitions[3] = S(u"SlideBack");
	// Four different bytes, so a wrong byte order or width would show. The 7 below checks that a
	// nonzero byte other than 1 also reads as true.
	oProps.m_oInterrupt = 0x01020304u;
	oProps.m_oIgnorePresses = 7;
	ASSERT_TRUE(Load({Scene(u"Menu", {Control(u"XuiControl", u"Play")}, oProps)}));

	const auto* pRecord = static_cast<const XURXUISceneData*>(m_oResource.Get().FindSceneData(u"Menu"));
	ASSERT_NE(pRecord, nullptr);
	ASSERT_EQ(pRecord->GetTypeInfo(), &XURXUISceneData::ms_oTypeInfo);
	EXPECT_EQ(pRecord->GetTypeInfo()->m_pBaseTypeInfo, &XURXUIControlData::ms_oTypeInfo);
	EXPECT_EQ(std::u16string(pRecord->GetTypeInfo()->m_wszTypeName), u"XuiScene");
	EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUIScene));
	EXPECT_EQ(pRecord->m_uiDefaultFocus, S(u"Play"));
	EXPECT_EQ(pRecord->m_uiTransFrom, 0);
	EXPECT_EQ(pRecord->m_uiTransTo, S(u"FadeIn"));
	EXPECT_EQ(pRecord->m_uiTransBackFrom, 0);
	EXPECT_EQ(pRecord->m_uiTransBackTo, S(u"SlideBack"));
	EXPECT_EQ(pRecord->m_uiInterruptTransitions, 0x01020304u);
	EXPECT_TRUE(pRecord->m_bIgnorePresses);

	struct XSPropCase
	{
		const char* m_szName;
		// The level a property belongs to, counted from the record's own type down to the base: 0
		// is the scene, 1 the control, 2 the element. Property numbers start again at each level,
		// so Width (2, 1) and TransFrom (0, 1) share a number.
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
		TUINT32 m_uiSize;
	};
	const XSPropCase aCases[] = {
	    {"DefaultFocus", 0, 0, 2},  {"TransFrom", 0, 1, 2},     {"TransTo", 0, 2, 2},
	    {"TransBackFrom", 0, 3, 2}, {"TransBackTo", 0, 4, 2},   {"InterruptTransitions", 0, 5, 4},
	    {"IgnorePresses", 0, 6, 1}, {"NavDown", 1, 7, 2},       {"Width", 2, 1, 4},
	};
	for (const XSPropCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// No case expects property 99, so a lookup that returns true without writing its result
		// fails.
		TUINT32 uiObject = 0, uiProp = 99;
		ASSERT_TRUE(pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		EXPECT_TRUE(pRecord->ValidateTimelineProp(uiObject, uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		EXPECT_FALSE(pRecord->IsFloatTimelineProp(0, uiProp));
		EXPECT_FALSE(pRecord->IsColourTimelineProp(0, uiProp));
	}
	// Prop_NUMOF is one past the last property and must be refused; the lookup below shows that
	// names are matched by case.
	EXPECT_FALSE(pRecord->ValidateTimelineProp(0, XURXUISceneData::Prop_NUMOF));
	TUINT32 uiObject = 0, uiProp = 0;
	EXPECT_FALSE(pRecord->TranslateTimelineProp("defaultfocus", uiObject, uiProp));
}

// Loads a canvas block into a resource as the resource loader does; false when refused.
bool XSLoadBlock(const XURTables& a_rTables, const XURBlockSpec& a_rCanvas, TXUIResource& a_rResource)
{
	// The strings are loaded before the block, because the names in the block are indices into
	// them and are checked against the table's size.
	const std::vector<uint8_t> vecStrings = a_rTables.StringSection();
	TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
	if (!a_rResource.LoadStringTable(oStrings)) return false;
	std::vector<uint8_t> vecBlock = VarenFormats::WriteBlock(a_rCanvas);
	TXUIReader oReader(vecBlock.data(), TUINT32(vecBlock.size()));
	TUINT16 uiType = 0;
	// The type index stands at the front of the block and is needed to create the record, so it is
	// read here; LoadBlock carries on from the bytes after it.
	oReader.ReadUInt16(uiType);
	XURXUIObjectData* pRoot = TXUIResource::CreateObjectData(&a_rResource, uiType);
	if (pRoot == TNULL) return false;
	pRoot->SetTypeIndex(uiType);
	// The resource is given the root before the load, so it already holds the record when
	// LoadBlock refuses the data.
	a_rResource.SetRoot(pRoot);
	return pRoot->LoadBlock(&a_rResource, oReader, TNULL);
}

TEST_F(XUISceneTest, RecordRefusesAStringIndexPastTheTableAndATruncatedLevel)
{
	XSSceneProps oProps;
	// Far beyond the few strings this test registers, so the index cannot be valid by chance.
	oProps.m_auiTransitions[0] = 500;
	XURBlockSpec oBad = Scene(u"Menu", {}, oProps);
	XURBlockSpec oShort = Scene(u"Menu", {});
	oShort.m_vecLevels.back().m_uiMask = 0x01; // DefaultFocus announced, no value follows
	// The unaltered scene must load, which shows that the other two are refused for their one
	// change and not for how the block is built.
	XURBlockSpec oGood = Scene(u"Menu", {});
	for (const XURBlockSpec* pScene : {&oBad, &oShort, &oGood}) {
		TXUIResource oResource;
		// The canvas block is built while the arguments are evaluated, so its names are in
		// m_oTables before XSLoadBlock writes the string section from it.
		bool bLoaded = XSLoadBlock(m_oTables, XUIElementTest::XEBlock(m_oTables, u"XuiCanvas", u"Canvas", {*pScene}),
		                           oResource);
		EXPECT_EQ(bLoaded, pScene == &oGood);
	}

	// The size pass reads a scene block as its load does.
	XSSceneProps oFull;
	oFull.m_uiDefaultFocus = S(u"Play");
	oFull.m_oInterrupt = 9;
	oFull.m_oIgnorePresses = 1;
	const std::vector<uint8_t> vecBlock = VarenFormats::WriteBlock(Scene(u"Menu", {}, oFull));
	TXUIResource oResource;
	const std::vector<uint8_t> vecStrings = m_oTables.StringSection();
	TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
	ASSERT_TRUE(oResource.LoadStringTable(oStrings));
	// Two readers run over the same bytes: one with a size pointer, which only measures, and one
	// with TNULL, which loads. If they consumed different amounts, everything measured after this
	// block would be out of step with the load.
	TXUIReader oMeasure(vecBlock.data(), TUINT32(vecBlock.size()));
	TXUIReader oLoad(vecBlock.data(), TUINT32(vecBlock.size()));
	TUINT32 uiSize = 0;
	XURXUIObjectData* pMeasured = XURXUIObjectData::ReadBlock(&oResource, oMeasure, &uiSize);
	XURXUIObjectData* pLoaded = XURXUIObjectData::ReadBlock(&oResource, oLoad, TNULL);
	ASSERT_NE(pMeasured, nullptr);
	ASSERT_NE(pLoaded, nullptr);
	// The load must use up the whole block. Together with the equal offsets, this shows that the
	// size pass did too.
	EXPECT_TRUE(oLoad.IsAtEnd());
	EXPECT_EQ(oMeasure.GetOffset(), oLoad.GetOffset());
	delete pMeasured;
	delete pLoaded;
}

// ---- Creation ----

TEST_F(XUISceneTest, DefaultFocusPrefersTabScenesThenListsWhateverTheChildOrder)
{
	ASSERT_TRUE(Load({Scene(u"ListFirst", {Control(u"XuiControl", u"Plain"), Control(u"XuiList", u"List"),
	                                       Scene(u"Tabs", {}, {}, u"XuiTabScene")}),
	                  Scene(u"TabsFirst", {Scene(u"Tabs", {}, {}, u"XuiTabScene"), Control(u"XuiList", u"List")}),
	                  Scene(u"ListOnly", {Control(u"XuiControl", u"Plain"), Control(u"XuiList", u"List")}),
	                  Scene(u"Named", {Control(u"XuiList", u"List"), Control(u"XuiControl", u"Plain")},
	                        XSFocusProps(S(u"Plain"))),
	                  Scene(u"Missing", {Control(u"XuiControl", u"Plain")}, XSFocusProps(S(u"Nowhere")))}));

	struct XSFocusCase
	{
		const char16_t* m_wszScene;
		const char16_t* m_wszFocus;
	};
	// Tabs wins both as the last child and as the first. In ListOnly the list wins over the plain
	// control before it. A name in the record beats both rules, as Named shows, and a name that is
	// not found gives no focus at all instead of falling back to them.
	const XSFocusCase aCases[] = {{u"ListFirst", u"Tabs"}, {u"TabsFirst", u"Tabs"}, {u"ListOnly", u"List"},
	                              {u"Named", u"Plain"},    {u"Missing", nullptr}};
	for (const XSFocusCase& rCase : aCases) {
		const std::u16string strScene = rCase.m_wszScene;
		SCOPED_TRACE(std::string(strScene.begin(), strScene.end()));
		TXUIScene* pScene = Create(rCase.m_wszScene);
		ASSERT_NE(pScene, nullptr);
		TXUIElement* pExpected = rCase.m_wszFocus ? pScene->FindChildElement(rCase.m_wszFocus) : nullptr;
		EXPECT_EQ(pScene->GetDefaultFocus(), pExpected);
		// Creation gives the default focus to controller 0 alone. The scene itself stays in the
		// normal state until it is pushed.
		EXPECT_EQ(pScene->GetFocusElement(0), pExpected);
		EXPECT_EQ(pScene->GetFocusElement(1), nullptr);
		EXPECT_EQ(pScene->GetState(), TXUIElement::STATE_NORMAL);
		EXPECT_EQ(pScene->GetSceneFlags(), TXUIScene::SCENEFLAG_HIDEAFTERTRANSFROM | TXUIScene::SCENEFLAG_HITTEST);
	}
}

TEST_F(XUISceneTest, CreationFindsTheBackButtonAndResolvesLinksAcrossTheScene)
{
	XSControlProps oTop;
	// Bottom and Panel come after Top among the children, so links can be resolved only once the
	// whole scene has been built.
	oTop.m_auiNav[3] = S(u"Bottom");          // down
	oTop.m_auiNav[0] = S(u"Panel\\Inner");    // left: a path below the scene
	XSControlProps oBottom;
	oBottom.m_auiNav[2] = S(u"Top");          // up
	oBottom.m_auiNav[3] = S(u"Bottom");       // down: itself
	XSSceneProps oProps;
	oProps.m_oInterrupt = 3;
	oProps.m_oIgnorePresses = 1;
	ASSERT_TRUE(Load({Scene(u"Menu",
	                        {Control(u"XuiControl", u"Top", oTop), Control(u"XuiBackButton", u"Back"),
	                         Control(u"XuiBackButton", u"Back2"), Control(u"XuiControl", u"Bottom", oBottom),
	                         Scene(u"Panel", {Control(u"XuiControl", u"Inner")})},
	                        oProps)}));
	TXUIScene* pScene = Create(u"Menu");
	ASSERT_NE(pScene, nullptr);
	// With two back buttons in the scene, the first child is the one kept.
	EXPECT_EQ(pScene->GetBackButton(), pScene->FindChildElement(u"Back"));
	// No name, tab scene or list is present here, so the focus falls to Top, the first control.
	EXPECT_EQ(pScene->GetDefaultFocus(), Child(pScene, u"Top"));
	EXPECT_EQ(pScene->GetInterruptTransitions(), 3u);
	EXPECT_TRUE(pScene->IsIgnorePresses());
	TXUIControl* pTop = Child(pScene, u"Top");
	TXUIControl* pBottom = Child(pScene, u"Bottom");
	EXPECT_EQ(pTop->GetNavLink(3), pBottom);
	EXPECT_EQ(pTop->GetNavLink(0), pScene->FindChildElement(u"Panel\\Inner"));
	EXPECT_EQ(pBottom->GetNavLink(2), pTop);
	EXPECT_EQ(pBottom->GetNavLink(3), pBottom);
	// Named elements are numbered from 0 per scene, in creation order.
	EXPECT_EQ(pScene->GetUID(), 0);
	EXPECT_EQ(pTop->GetUID(), 1);
	// A scene record without the wanted scene gives nothing.
	EXPECT_EQ(Create(u"Nowhere"), nullptr);
}

TEST_F(XUISceneTest, PresentersBelowTheSceneShowTheirIndexAndNestedChildrenAreAsked)
{
	TXUIScene oScene;
	auto* pText = new TXUITextPresenter;
	auto* pImage = new TXUIImagePresenter;
	auto* pPanel = new TXUIScene;
	auto* pInnerText = new TXUITextPresenter;
	pPanel->AddChildTail(pInnerText);
	for (TXUIElement* pChild : {static_cast<TXUIElement*>(pText), static_cast<TXUIElement*>(pImage),
	                            static_cast<TXUIElement*>(pPanel)})
		oScene.AddChildTail(pChild);

	const TWCHAR* wszHello = u"Hello";
	// The third argument is the index a presenter must have to be shown; these have 0. The last is
	// the number of visible characters. pInnerText is reached only through pPanel, so the call has
	// to descend into nested scenes.
	oScene.SetPresenters(wszHello, u"icon.png", 0, 0, 3);
	EXPECT_TRUE(pText->IsVisible());
	EXPECT_EQ(pText->GetText(), wszHello);
	EXPECT_EQ(pText->GetVisibleChars(), 3);
	EXPECT_TRUE(pImage->IsVisible());
	EXPECT_TRUE(pInnerText->IsVisible());
	EXPECT_EQ(pInnerText->GetText(), wszHello);

	// Another index, or no text or image, hides them.
	oScene.SetPresenters(wszHello, nullptr, 1, 0, -1);
	EXPECT_FALSE(pText->IsVisible());
	EXPECT_FALSE(pImage->IsVisible());
	EXPECT_FALSE(pInnerText->IsVisible());
	// Index 0 shows the image again without any text being passed; index 2 then hides it, although
	// an image name is given.
	oScene.SetImagePresenters(u"icon.png", 0);
	EXPECT_TRUE(pImage->IsVisible());
	oScene.SetImagePresenters(u"icon.png", 2);
	EXPECT_FALSE(pImage->IsVisible());
}

TEST_F(XUISceneTest, TimelineKeysSetIgnorePressesAndPassLowerObjectsToTheControl)
{
	TXUIScene oScene;
	TXUIResource& rResource = m_oResource.Get();
	// The last three arguments are the two key values and the position between them. At 0.0 the
	// first value, 0, applies, and at 1.0 the second, 1.
	oScene.ApplyTimelineProp(&rResource, 0, XURXUISceneData::Prop_IgnorePresses, 0, 1, 0.0f);
	EXPECT_FALSE(oScene.IsIgnorePresses());
	oScene.ApplyTimelineProp(&rResource, 0, XURXUISceneData::Prop_IgnorePresses, 0, 1, 1.0f);
	EXPECT_TRUE(oScene.IsIgnorePresses());
	// Object 1 is the control level. The key runs from 1 to 0 and is applied at its end, so the
	// scene becomes disabled.
	oScene.ApplyTimelineProp(&rResource, 1, XURXUIControlData::Prop_Enabled, 1, 0, 1.0f);
	EXPECT_FALSE(oScene.IsEnabled());
	// Without a common skin a transition key leaves the slot empty.
	oScene.ApplyTimelineProp(&rResource, 0, XURXUISceneData::Prop_TransTo, 0, 0, 1.0f);
	EXPECT_EQ(oScene.GetTransitionVisual(TXUIScene::TRANSITION_TO), nullptr);
	// Element-level float keys reach the element two objects down.
	oScene.SetDimensions(10.0f, 10.0f);
	// Halfway between the keys: 10 + (30 - 10) * 0.5 = 20.
	oScene.ApplyTimelineFloatProp(&rResource, 2, XURXUIElementData::Prop_Width, 10.0f, 30.0f, 0.5f);
	EXPECT_FLOAT_EQ(oScene.GetWidth(), 20.0f);
	// The same property number on object 1 addresses the control level, where it is not the width,
	// so the 90 must not arrive and the width stays 20.
	oScene.ApplyTimelineFloatProp(&rResource, 1, XURXUIElementData::Prop_Width, 10.0f, 90.0f, 1.0f);
	EXPECT_FLOAT_EQ(oScene.GetWidth(), 20.0f);
}

// ---- Navigation ----

// States of two scenes and the UI system's slots after each step.
struct XSNavRow
{
	const char* m_szStep;
	// The numbers as they occur in the rows: 0 is normal, 2 focused, 4 leaving because another
	// scene is pushed, 5 coming in, 6 leaving by a pop, 7 coming back, and 8 covered by another
	// scene after that has come in, or at once below a popup.
	TUINT32 m_uiStateA;
	TUINT32 m_uiStateB;
	bool m_bVisibleA;
	// The scene in each slot of the UI system by letter, with '-' for an empty slot. Name gives
	// '?' for a scene that is neither A nor B, which no row expects.
	char m_cActive; // 'A', 'B' or '-'
	char m_cTransTo;
	char m_cTransBackFrom;
	bool m_bPopup;
};

class XUISceneNavigationTest : public XUISceneTest
{
protected:
	void SetUp() override
	{
		XUISceneTest::SetUp();
		ASSERT_TRUE(
		    Load({Scene(u"A", {Control(u"XuiControl", u"OkA")}), Scene(u"B", {Control(u"XuiControl", u"OkB")})}));
		m_pA = Create(u"A");
		// B is persistent, so it outlives its pop and the tests may still read its flags and
		// parent afterwards. A is not, and is destroyed when it ends.
		m_pB = Create(u"B", TTRUE);
		ASSERT_NE(m_pA, nullptr);
		ASSERT_NE(m_pB, nullptr);
	}

	char Name(TXUIScene* a_pScene) const
	{
		if (a_pScene == nullptr) return '-';
		return a_pScene == m_pA ? 'A' : a_pScene == m_pB ? 'B' : '?';
	}

	// Compares one row with both scenes and the UI system. Pass null for a_pB to leave B's state
	// out, as the tests do once B has ended; the row's m_uiStateB is then not used.
	void Expect(const XSNavRow& a_rRow, TXUIScene* a_pB)
	{
		SCOPED_TRACE(a_rRow.m_szStep);
		TXUI* pXUI = TXUI::GetSingleton();
		EXPECT_EQ(m_pA->GetState(), a_rRow.m_uiStateA);
		if (a_pB != nullptr) {
			EXPECT_EQ(a_pB->GetState(), a_rRow.m_uiStateB);
		}
		EXPECT_EQ(bool(m_pA->IsVisible()), a_rRow.m_bVisibleA);
		EXPECT_EQ(Name(pXUI->GetActiveScene()), a_rRow.m_cActive);
		EXPECT_EQ(Name(pXUI->GetTransToScene()), a_rRow.m_cTransTo);
		EXPECT_EQ(Name(pXUI->GetTransBackFromScene()), a_rRow.m_cTransBackFrom);
		EXPECT_EQ(bool(pXUI->IsPopup()), a_rRow.m_bPopup);
	}

	TXUIScene* m_pA = nullptr;
	TXUIScene* m_pB = nullptr;
};

TEST_F(XUISceneNavigationTest, PushAndPopRunTheTransitionsTickByTick)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// Without transition frames a transition's end event is raised as it starts; the scene
	// completes on its next tick.
	pXUI->PushScene(nullptr, m_pA);
	EXPECT_EQ(m_pA->GetBackScene(), nullptr);
	Expect({"push A", 5, 0, true, '-', 'A', '-', false}, m_pB);
	// Controls are locked from the push until the scene has come in, so no press reaches a scene
	// that is still moving.
	EXPECT_TRUE(Child(m_pA, u"OkA")->IsInputLocked());
	Tick();
	Expect({"A in", 2, 0, true, 'A', '-', '-', false}, m_pB);
	EXPECT_FALSE(Child(m_pA, u"OkA")->IsInputLocked());
	EXPECT_EQ(Child(m_pA, u"OkA")->GetState(), TXUIElement::STATE_FOCUSED);

	pXUI->PushScene(nullptr, m_pB);
	EXPECT_EQ(m_pB->GetBackScene(), m_pA);
	// A stays active and visible while it leaves; B takes over the active slot only when it has
	// come in, one tick later. At that point A is hidden and goes to state 8.
	Expect({"push B", 4, 5, true, 'A', 'B', '-', false}, m_pB);
	Tick();
	Expect({"B in, A hidden", 8, 2, false, 'B', '-', '-', false}, m_pB);

	pXUI->PopScene(m_pB);
	// A pop uses two slots: the scene coming back sits in the same slot as a pushed one, and the
	// scene leaving has a slot of its own. B remains active until it has ended, so this pop takes
	// two ticks.
	Expect({"pop B", 7, 6, true, 'B', 'A', 'B', false}, m_pB);
	// B completes first and ends; A waits for the trans-back-from slot to clear.
	Tick();
	Expect({"B out", 7, 0, true, '-', 'A', '-', false}, nullptr);
	// The persistent scene left the canvas but lives, its flags kept but the end request.
	EXPECT_EQ(m_pB->GetParent(), nullptr);
	EXPECT_EQ(m_pB->GetSceneFlags(), TXUIScene::SCENEFLAG_PERSISTENT | TXUIScene::SCENEFLAG_TRANSITIONEND |
	                                      TXUIScene::SCENEFLAG_HIDEAFTERTRANSFROM | TXUIScene::SCENEFLAG_HITTEST);
	Tick();
	Expect({"A back", 2, 0, true, 'A', '-', '-', false}, nullptr);
	// The UI system still finds the persistent scene by name, although it no longer has a parent.
	EXPECT_EQ(pXUI->FindScene(u"B"), m_pB);
}

TEST_F(XUISceneNavigationTest, APopupKeepsTheSceneBelowVisibleAndItsPopRefocusesIt)
{
	TXUI* pXUI = TXUI::GetSingleton();
	pXUI->PushScene(nullptr, m_pA);
	Tick();
	pXUI->PushPopup(nullptr, m_pB);
	// Unlike a push, a popup sends A straight to state 8 without a leaving transition and does not
	// hide it. A also stays the active scene until the popup has come in.
	Expect({"popup", 8, 5, true, 'A', 'B', '-', true}, m_pB);
	EXPECT_EQ(m_pB->GetBackScene(), m_pA);
	Tick();
	Expect({"popup in", 8, 2, true, 'B', '-', '-', true}, m_pB);

	pXUI->PopScene(m_pB);
	// A gets the focus back at once and never enters the slot for incoming scenes, since it was
	// visible all along. Only B still has a transition to finish, which takes the next tick.
	Expect({"popup pop", 2, 6, true, 'A', '-', 'B', false}, m_pB);
	EXPECT_EQ(Child(m_pA, u"OkA")->GetState(), TXUIElement::STATE_FOCUSED);
	Tick();
	Expect({"popup out", 2, 0, true, 'A', '-', '-', false}, nullptr);
	EXPECT_EQ(m_pB->GetParent(), nullptr);
}

TEST_F(XUISceneTest, ATransitionWithFramesLastsUntilItsEndFrame)
{
	// Half a second of timeline on a child; TransTo runs from frame 0 to frame 12.
	XURBlockSpec oScene = Scene(u"Timed", {Control(u"XuiControl", u"Box")});
	// A transition is marked by two named frames: its own name for the start, and the same name
	// with "End" in front for the end.
	for (auto [wszName, uiFrame] : {std::pair{u"TransTo", 0u}, std::pair{u"EndTransTo", 12u}}) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = S(wszName);
		oFrame.m_uiFrame = uiFrame;
		oScene.m_vecNamedFrames.push_back(oFrame);
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = S(u"Box");
	// The child's element level is object 1, below its control level.
	oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Width << 8), std::nullopt});
	// Keys at 0 and 30 make the timeline longer than the transition, so it must be the named frame
	// 12 that ends it and not the end of the timeline.
	for (uint32_t uiFrame : {0u, 30u}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(float(uiFrame));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oScene.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	ASSERT_TRUE(Load({oScene}));
	TXUIScene* pScene = Create(u"Timed");
	ASSERT_NE(pScene, nullptr);
	EXPECT_FLOAT_EQ(pScene->GetNamedFrameTime(u"EndTransTo"), 12.0f * TXUITimelineControl::SECONDS_PER_FRAME);

	TXUI::GetSingleton()->PushScene(nullptr, pScene);
	// After 10 ticks 10 of the 12 frames have passed, so the scene is still coming in and no scene
	// is active. The 4 further ticks pass frame 12 and leave room for the tick on which the scene
	// completes.
	for (int i = 0; i < 10; ++i) Tick();
	EXPECT_EQ(pScene->GetState(), TXUIElement::STATE_TRANSTO);
	EXPECT_EQ(TXUI::GetSingleton()->GetActiveScene(), nullptr);
	for (int i = 0; i < 4; ++i) Tick();
	EXPECT_EQ(pScene->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(TXUI::GetSingleton()->GetActiveScene(), pScene);
}

TEST_F(XUISceneNavigationTest, WithoutTheHideFlagASceneStaysVisibleAfterTransFrom)
{
	TXUI* pXUI = TXUI::GetSingleton();
	m_pA->SetSceneFlags(m_pA->GetSceneFlags() & ~TXUIScene::SCENEFLAG_HIDEAFTERTRANSFROM);
	pXUI->PushScene(nullptr, m_pA);
	Tick();
	pXUI->PushScene(nullptr, m_pB);
	Tick();
	// A still reaches state 8 as in the ordinary push; only its visibility differs.
	Expect({"B in, A shown", 8, 2, true, 'B', '-', '-', false}, m_pB);
}

TEST_F(XUISceneNavigationTest, AnEndedSceneLeavesTheActiveSceneAndDiesUnlessPersistent)
{
	TXUI* pXUI = TXUI::GetSingleton();
	pXUI->PushScene(nullptr, m_pA);
	Tick();
	// Gives the active scene a focus slot that points to B. When B ends, this slot must be
	// cleared, or it would go on pointing to a scene that has left.
	m_pA->SetFocusElement(m_pB, 2);
	// RequestEnd only marks the scene; it leaves on the next tick. B is not the active scene, so A
	// keeps that slot.
	m_pB->RequestEnd();
	Tick();
	EXPECT_EQ(m_pA->GetFocusElement(2), nullptr);
	EXPECT_EQ(m_pB->GetParent(), nullptr);
	EXPECT_EQ(pXUI->GetActiveScene(), m_pA);

	m_pA->RequestEnd();
	Tick();
	EXPECT_EQ(pXUI->GetActiveScene(), nullptr);
	// B was unlinked and A destroyed, so nothing is left below the holder. The fixture's pointer
	// to A is dropped because it no longer points to a living scene.
	EXPECT_EQ(m_pHolder->GetFirstChild(), nullptr);
	m_pA = nullptr;
}

// ---- Input ----

class XUISceneInputTest : public XUISceneTest
{
protected:
	void SetUp() override
	{
		XUISceneTest::SetUp();
		// The links form a chain from One to Two to Three and back up. Three is disabled, which
		// lets the tests show where that matters and where it does not.
		XSControlProps oOne, oTwo, oThree;
		oOne.m_auiNav[3] = S(u"Two");   // down
		oOne.m_auiNav[2] = S(u"One");   // up: itself
		oTwo.m_auiNav[2] = S(u"One");   // up
		oTwo.m_auiNav[3] = S(u"Three"); // down
		oThree.m_auiNav[2] = S(u"Two"); // up; no down link: no wrap
		oThree.m_oEnabled = 0;
		ASSERT_TRUE(Load({Scene(u"Menu", {Control(u"XuiControl", u"One", oOne), Control(u"XuiControl", u"Two", oTwo),
		                                  Control(u"XuiControl", u"Three", oThree),
		                                  Control(u"XuiBackButton", u"Back")})}));
		m_pScene = Create(u"Menu");
		ASSERT_NE(m_pScene, nullptr);
		TXUI::GetSingleton()->PushScene(nullptr, m_pScene);
		// The scene refuses input while it comes in, so this tick is needed before any button can
		// be tested.
		Tick();
		ASSERT_EQ(m_pScene->GetState(), TXUIElement::STATE_FOCUSED);
		// The cast relies on SetUp having registered XSBackButton as the class of XuiBackButton
		// records.
		m_pBack = static_cast<XSBackButton*>(m_pScene->GetBackButton());
		ASSERT_NE(m_pBack, nullptr);
	}

	TXUIScene* m_pScene = nullptr;
	XSBackButton* m_pBack = nullptr;
};

TEST_F(XUISceneInputTest, NavigationFollowsTheLinksExactly)
{
	TXUIControl* pOne = Child(m_pScene, u"One");
	TXUIControl* pTwo = Child(m_pScene, u"Two");
	TXUIControl* pThree = Child(m_pScene, u"Three");
	struct XSInputCase
	{
		TINT m_iButton;
		bool m_bHandled;
		TXUIControl* m_pFocus;
	};
	// The rows build on each other: each press starts from the focus the row before left. Handled
	// means that a link was followed, not that the focus moved, so One's link to itself counts as
	// handled while a direction without a link does not.
	const XSInputCase aCases[] = {
	    {TXUIScene::BUTTON_UP, true, pOne},     // a link back to the focused control
	    {TXUIScene::BUTTON_LEFT, false, pOne},  // no link
	    {TXUIScene::BUTTON_ACCEPT, false, pOne},
	    {TXUIScene::BUTTON_DOWN, true, pTwo},
	    {TXUIScene::BUTTON_DOWN, true, pThree}, // disabled, still focused
	    {TXUIScene::BUTTON_DOWN, false, pThree}, // no wrap
	    {TXUIScene::BUTTON_UP, true, pTwo},
	};
	for (size_t i = 0; i < std::size(aCases); ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(bool(m_pScene->HandleButtonDown(aCases[i].m_iButton, 0)), aCases[i].m_bHandled);
		EXPECT_EQ(m_pScene->GetFocusElement(0), aCases[i].m_pFocus);
		EXPECT_EQ(aCases[i].m_pFocus->GetState(), TXUIElement::STATE_FOCUSED);
	}
	// The walk ends on Two, so both other controls must have lost the focused state when the focus
	// left them.
	EXPECT_EQ(pOne->GetState(), TXUIElement::STATE_NORMAL);
	EXPECT_EQ(pThree->GetState(), TXUIElement::STATE_NORMAL);
}

TEST_F(XUISceneInputTest, TheBackButtonComesFirstUnlessDisabledOrHidden)
{
	EXPECT_TRUE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(m_pBack->m_vecButtons, std::vector<TINT>{TXUIScene::BUTTON_BACK});
	m_pBack->m_bHandles = TFALSE;
	// The button is asked and refuses. Nothing else in the scene takes the press, so the scene
	// reports it as not handled.
	EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	m_pBack->m_bHandles = TTRUE;
	m_pBack->SetEnabled(TFALSE);
	EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	m_pBack->SetEnabled(TTRUE);
	m_pBack->SetVisible(TFALSE);
	EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	// The two entries are the accepted press and the refused one. The presses made while the
	// button was disabled or hidden did not reach it.
	EXPECT_EQ(m_pBack->m_vecButtons.size(), 2u);
}

TEST_F(XUISceneInputTest, InputIsRefusedInTransitionsAndFromOtherControllersUnlessAllowed)
{
	for (TUINT32 uiState : {4u, 5u, 6u, 7u}) {
		SCOPED_TRACE(uiState);
		// The state is a masked and shifted field within the element's flags. Writing it directly
		// forces each transition state without running a transition.
		m_pScene->SetFlags(uiState, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);
		EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0));
		EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	}
	EXPECT_TRUE(m_pBack->m_vecButtons.empty());
	m_pScene->SetFlags(TXUIElement::STATE_FOCUSED, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);

	// Controller 1 has no focus of its own yet.
	EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 1));
	EXPECT_TRUE(m_pBack->m_vecButtons.empty());
	m_pScene->SetSceneFlags(m_pScene->GetSceneFlags() | TXUIScene::SCENEFLAG_ANYCONTROLLER);
	// The flag lets controller 1 in, but it has no focused control to start from, so there is no
	// link to follow until SetControllerFocus gives it one.
	EXPECT_FALSE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_DOWN, 1));
	m_pScene->SetControllerFocus(Child(m_pScene, u"One"), 1);
	EXPECT_TRUE(m_pScene->HandleButtonDown(TXUIScene::BUTTON_DOWN, 1));
	EXPECT_EQ(m_pScene->GetFocusElement(1), Child(m_pScene, u"Two"));
	// Each controller has its own focus, so the move of controller 1 leaves controller 0 on One.
	EXPECT_EQ(m_pScene->GetFocusElement(0), Child(m_pScene, u"One"));
}

TEST_F(XUISceneInputTest, PointerHitsNeedTheHitFlagAndTheControllerTheSceneAccepts)
{
	TXUIScene oScene;
	oScene.SetDimensions(100.0f, 100.0f);
	const TVector2 vPoint(50.0f, 50.0f), vOne(1.0f, 1.0f);
	// The point lies inside the 100 by 100 scene. A new scene has the hit flag set and accepts
	// controller 0, but not controller 1.
	EXPECT_EQ(oScene.GetElementAt(vPoint, vOne, 0), &oScene);
	EXPECT_EQ(oScene.GetElementAt(vPoint, vOne, 1), nullptr);
	oScene.SetSceneFlags(oScene.GetSceneFlags() | TXUIScene::SCENEFLAG_ANYCONTROLLER);
	EXPECT_EQ(oScene.GetElementAt(vPoint, vOne, 1), &oScene);
	// This replaces the whole set of flags, so the hit flag is dropped and even controller 0 no
	// longer hits the scene.
	oScene.SetSceneFlags(TXUIScene::SCENEFLAG_ANYCONTROLLER);
	EXPECT_EQ(oScene.GetElementAt(vPoint, vOne, 0), nullptr);
}

TEST_F(XUISceneInputTest, ControllerFocusSkipsDisabledControlsAndKeepsASharedFocus)
{
	TXUIControl* pOne = Child(m_pScene, u"One");
	TXUIControl* pTwo = Child(m_pScene, u"Two");
	TXUIControl* pThree = Child(m_pScene, u"Three");
	// Following a link may land on the disabled Three, but setting the focus directly may not, so
	// One keeps it. Passing the scene itself or null changes nothing either.
	m_pScene->SetControllerFocus(pThree, 0);
	EXPECT_EQ(m_pScene->GetFocusElement(0), pOne);
	m_pScene->SetControllerFocus(m_pScene, 0);
	m_pScene->SetControllerFocus(nullptr, 0);
	EXPECT_EQ(m_pScene->GetFocusElement(0), pOne);

	// Controller 1 also focuses One; moving controller 0 away keeps One focused.
	m_pScene->SetControllerFocus(pOne, 1);
	m_pScene->SetControllerFocus(pTwo, 0);
	EXPECT_EQ(pOne->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pTwo->GetState(), TXUIElement::STATE_FOCUSED);
	// One returns to normal only now that the last controller has left it.
	m_pScene->SetControllerFocus(pTwo, 1);
	EXPECT_EQ(pOne->GetState(), TXUIElement::STATE_NORMAL);

	VarenTest::AssertCapture oAsserts;
	// MAXCONTROLLERS is one past the last controller and -1 is below the first. Each call raises
	// one assert, which makes the two counted below.
	EXPECT_EQ(m_pScene->GetFocusElement(TXUIScene::MAXCONTROLLERS), nullptr);
	m_pScene->SetFocusElement(pOne, -1);
	EXPECT_EQ(oAsserts.Count(), 2u);
}

TEST_F(XUISceneInputTest, TimelineQueriesAndTransitionsWithoutVisuals)
{
	// The scene has no named frames, and a name that is not found gives -1.
	EXPECT_EQ(m_pScene->GetNamedFrameTime(u"TransTo"), -1.0f);
	m_pScene->SetTransition(TXUIScene::TRANSITION_TO, u"FadeIn");
	// Neither a known transition whose visual cannot be found nor the number 7 may fill a slot, so
	// each transition must still have no visual.
	m_pScene->SetTransition(7, u"FadeIn");
	for (TINT i = 0; i < TXUIScene::TRANSITION_NUMOF; ++i)
		EXPECT_EQ(m_pScene->GetTransitionVisual(TXUIScene::TRANSITION(i)), nullptr);
	m_pScene->SetPersistent();
	// Set twice on purpose: the scene must be listed once among the persistent ones, not once per
	// call.
	m_pScene->SetPersistent();
	EXPECT_TRUE(m_pScene->IsPersistent());
	EXPECT_EQ(TXUI::GetSingleton()->GetNumPersistentScenes(), 1);
}

} // namespace XUISceneTest
