// The sample's common skin as a player sees it, on a scene holding a control of each kind the
// sample menus use: each shows its text in its visual (a back button in its caption), the focused
// control alone shows the focus look and holds it without pressing itself, a disabled control
// dims its text, a slider shows its value and how far it is filled, a check box its mark.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICheckBox.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUISliderBar.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "engine/XUI/XURXUISliderBarData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/sampledata/SampleUI.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace {

using namespace SampleData;
using SkinControlData = Varen::XURXUIControlData;

constexpr TFLOAT kSkinFrame = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// Long enough for every state range of a visual to end, and for a control that played on into
// its press range to press itself.
constexpr int kSkinSettleFrames = 120;
constexpr int kSkinSliderValue = 7;

// "Skin": a scene of one control of each kind, linked top to bottom, the button focused first.
UIFile SkinTestSceneFile()
{
	using SliderData = Varen::XURXUISliderBarData;
	UIElement oScene = UISized(u"XuiScene", u"Skin", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oScene.m_oControl = UIControl{{}, {std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Button")}}};
	const auto fnLinks = [](const char16_t* a_wszUp, const char16_t* a_wszDown) {
		return std::vector<UIValue>{UIStringValue(SkinControlData::Prop_NavUp, a_wszUp),
		                            UIStringValue(SkinControlData::Prop_NavDown, a_wszDown)};
	};
	std::vector<UIValue> vecButton = fnLinks(u"Button", u"Nav");
	vecButton.push_back(UIStringValue(SkinControlData::Prop_Text, u"Play"));
	std::vector<UIValue> vecNav = fnLinks(u"Button", u"Slider");
	vecNav.push_back(UIStringValue(SkinControlData::Prop_Text, u"Next"));
	// Pressed, the navigation button would open this file's scene again.
	UIElement oNav = UIPlacedControl(u"XuiNavButton", u"Nav", 100.0f, 200.0f, 360.0f, 60.0f, vecNav, 1);
	oNav.m_oControl->m_vecLevels.push_back(std::vector<UIValue>{UIStringValue(0, u"skintest.xur")});
	UIElement oSlider = UIPlacedControl(u"XuiSlider", u"Slider", 100.0f, 300.0f, UI_SLIDER_WIDTH, UI_SLIDER_HEIGHT,
	                                    fnLinks(u"Nav", u"Slider"), 0);
	oSlider.m_oControl->m_vecLevels = {std::vector<UIValue>{UINumberValue(SliderData::Prop_RangeMin, 0),
	                                                        UINumberValue(SliderData::Prop_RangeMax, 10),
	                                                        UINumberValue(SliderData::Prop_Value, kSkinSliderValue)}};
	UIElement oList = UIPlacedControl(u"XuiCommonList", u"List", 100.0f, 500.0f, UI_ITEM_WIDTH, UI_ITEM_HEIGHT * UI_LIST_ITEMS, {}, 0);
	oList.m_oControl->m_vecLevels = {
	    std::nullopt, std::vector<UIValue>{UIStringValue(Varen::XURXUICommonListData::Prop_ItemsText, u"One\r\nTwo\r\n")}};
	oScene.m_vecChildren = {
	    UIPlacedControl(u"XuiButton", u"Button", 100.0f, 100.0f, 360.0f, 60.0f, vecButton),
	    std::move(oNav),
	    std::move(oSlider),
	    UIPlacedControl(u"XuiCheckbox", u"Box", 100.0f, 360.0f, 40.0f, 40.0f),
	    UIPlacedControl(u"XuiLabel", u"Label", 100.0f, 420.0f, 300.0f, 40.0f, {UIStringValue(SkinControlData::Prop_Text, u"Caption")}),
	    std::move(oList),
	    UIPlacedControl(u"XuiBackButton", u"Back", 100.0f, 800.0f, UI_BACK_BUTTON_WIDTH, UI_BACK_BUTTON_HEIGHT, {}, 2),
	};
	return UICanvasFile("skintest.xur", std::move(oScene));
}

class SampleSkinTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pFiles = std::make_unique<VarenFormatsTest::MemoryFiles>();
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		for (const UIPackage& rPackage : UIPackages())
			if (rPackage.m_strFile == "commonskin.vrb") m_pFiles->System().Bytes("commonskin.vrb") = WriteUIPackage(rPackage);
		m_pFiles->System().Bytes("skintest.vrb") = WriteUIPackage({"skintest.vrb", {SkinTestSceneFile()}, {}});
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		ASSERT_TRUE(pXUI->LoadCommonSkin("mem:commonskin.vrb", "commonskin.xur"));
		ASSERT_TRUE(pXUI->LoadSecondSkin("mem:skintest.vrb", "skintest.xur"));
		m_pScene = pXUI->CreateSceneByIndex(pXUI->FindResource("skintest.xur"), 0);
		ASSERT_NE(m_pScene, nullptr);
		pXUI->PushScene(nullptr, m_pScene);
		Tick(kSkinSettleFrames);
		ASSERT_EQ(pXUI->GetActiveScene(), m_pScene);
	}

	void TearDown() override
	{
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
		m_pFiles.reset();
	}

	void Tick(int a_iFrames)
	{
		for (int i = 0; i < a_iFrames; ++i) Varen::TXUI::GetSingleton()->Update(kSkinFrame);
	}

	Varen::TXUIControl* Control(const char16_t* a_wszId) const
	{
		Varen::TXUIElement* pElement = m_pScene->FindChildElement(a_wszId);
		EXPECT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(Varen::TXUIControl))) << std::string(a_wszId, a_wszId + 6);
		return static_cast<Varen::TXUIControl*>(pElement);
	}

	// A child of the control's visual.
	static Varen::TXUIElement* Part(Varen::TXUIControl* a_pControl, const char16_t* a_wszPart)
	{
		Varen::TXUIElement* pVisual = a_pControl != nullptr ? a_pControl->GetVisual() : nullptr;
		return pVisual != nullptr ? pVisual->FindChildElement(a_wszPart) : nullptr;
	}

	// The text the control's visual shows in its presenter of that name; "" when it shows none.
	static std::u16string Shown(Varen::TXUIControl* a_pControl, const char16_t* a_wszPresenter = u"Text")
	{
		Varen::TXUIElement* pPart = Part(a_pControl, a_wszPresenter);
		if (pPart == nullptr || !pPart->IsA(&TGetClass(Varen::TXUITextPresenter)) || !pPart->IsVisible()) return u"";
		const TWCHAR* wszText = static_cast<Varen::TXUITextPresenter*>(pPart)->GetText();
		return wszText != nullptr ? wszText : u"";
	}

	// Whether the control shows the focus look: its frame and its lighter back.
	static bool LooksFocused(Varen::TXUIControl* a_pControl)
	{
		Varen::TXUIElement* pFrame = Part(a_pControl, u"FocusFrame");
		Varen::TXUIElement* pBack = Part(a_pControl, u"FocusBack");
		EXPECT_TRUE(pFrame != nullptr && pBack != nullptr);
		if (pFrame == nullptr || pBack == nullptr) return false;
		EXPECT_EQ(pFrame->GetFlags_Opacity(), pBack->GetFlags_Opacity());
		return pFrame->GetFlags_Opacity() > 0.5f;
	}

	std::unique_ptr<VarenFormatsTest::MemoryFiles> m_pFiles;
	Varen::TXUIScene* m_pScene = nullptr;
};

} // namespace

TEST_F(SampleSkinTest, EveryKindOfControlShowsItsTextInItsVisual)
{
	EXPECT_EQ(Shown(Control(u"Button")), u"Play");
	EXPECT_EQ(Shown(Control(u"Nav")), u"Next");
	EXPECT_EQ(Shown(Control(u"Label")), u"Caption");
	EXPECT_EQ(Shown(Control(u"Slider"), u"Value"), u"7");
	Varen::TXUIControl* pList = Control(u"List");
	ASSERT_NE(pList, nullptr);
	std::vector<std::u16string> vecItems;
	for (Varen::T2GUIElement* pChild = pList->GetFirstChild(); pChild != nullptr; pChild = pList->GetNextChild(pChild))
		if (static_cast<Varen::TXUIElement*>(pChild)->IsA(&TGetClass(Varen::TXUIControl)) && pChild != pList->GetVisual())
			vecItems.push_back(Shown(static_cast<Varen::TXUIControl*>(pChild)));
	EXPECT_EQ(vecItems, (std::vector<std::u16string>{u"One", u"Two"}));
	// A back button's caption is the text the menus give it.
	Varen::TXUIElement* pCaption = Part(Control(u"Back"), u"XuiText1");
	EXPECT_TRUE(pCaption != nullptr && pCaption->IsA(&TGetClass(Varen::TXUIText)));
	EXPECT_EQ(std::u16string(Control(u"Back")->GetVisual()->GetID()), u"XuiBackButton");
}

TEST_F(SampleSkinTest, OnlyTheFocusedControlLooksFocusedAndHoldsTheFocusWithoutPressingItself)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	const char16_t* const awszControls[] = {u"Button", u"Nav", u"Slider", u"Box"};
	for (const char16_t* wszFocused : {u"Button", u"Nav", u"Slider"}) {
		SCOPED_TRACE(std::string(wszFocused, wszFocused + 3));
		for (const char16_t* wszControl : awszControls)
			EXPECT_EQ(LooksFocused(Control(wszControl)), std::u16string(wszControl) == wszFocused);
		// Held a while: still focused, never pressed (the navigation button opened nothing).
		EXPECT_EQ(Control(wszFocused)->GetState(), Varen::TXUIElement::STATE_FOCUSED);
		EXPECT_FALSE(pXUI->IsPressPending());
		EXPECT_EQ(pXUI->GetActiveScene(), m_pScene);
		pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_DOWN, 0);
		Tick(kSkinSettleFrames);
	}
}

TEST_F(SampleSkinTest, DisabledTextsDimASliderFillsToItsValueAndACheckedBoxShowsItsMark)
{
	Varen::TXUIElement* pText = Part(Control(u"Nav"), u"Text");
	ASSERT_NE(pText, nullptr);
	EXPECT_FLOAT_EQ(pText->GetFlags_Opacity(), 1.0f);
	Control(u"Nav")->SetEnabled(TFALSE);
	Tick(kSkinSettleFrames);
	EXPECT_LT(pText->GetFlags_Opacity(), 0.5f);
	EXPECT_GT(pText->GetFlags_Opacity(), 0.0f);

	auto* pSlider = static_cast<Varen::TXUISliderBar*>(Control(u"Slider"));
	Varen::TXUIElement* pFill = Part(pSlider, u"SliderBody") != nullptr ? Part(pSlider, u"SliderBody")->FindChildElement(u"Fill") : nullptr;
	ASSERT_NE(pFill, nullptr);
	const float fInner = UI_SLIDER_WIDTH - 2.0f * UI_CONTROL_FRAME_WIDTH;
	EXPECT_NEAR(pFill->GetWidth(), fInner * kSkinSliderValue / 10.0f, 1.0f);
	pSlider->SetValue(2);
	EXPECT_NEAR(pFill->GetWidth(), fInner * 0.2f, 1.0f);
	EXPECT_EQ(Shown(pSlider, u"Value"), u"2");

	auto* pBox = static_cast<Varen::TXUICheckBox*>(Control(u"Box"));
	Varen::TXUIElement* pMark = Part(pBox, u"CheckMark");
	ASSERT_NE(pMark, nullptr);
	EXPECT_FLOAT_EQ(pMark->GetFlags_Opacity(), 0.0f);
	pBox->SetChecked(TTRUE);
	Tick(kSkinSettleFrames);
	EXPECT_FLOAT_EQ(pMark->GetFlags_Opacity(), 1.0f);
}
