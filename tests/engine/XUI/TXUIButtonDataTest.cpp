// The records of the buttons and radio controls: their own levels read from scene files, the
// blocks refused, and the timeline addressing through the levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TClass.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIBackButton.h"
#include "engine/XUI/TXUIMsgBoxButton.h"
#include "engine/XUI/TXUINavButton.h"
#include "engine/XUI/TXUIRadioButton.h"
#include "engine/XUI/TXUIRadioGroup.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIButtonData.h"
#include "engine/XUI/XURXUIRadioButtonData.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURBuilder.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

// The mask and the value bytes are passed separately and nothing here matches them up, so a case
// can set bits for more bytes than it supplies, as the cut-short cases do.
XURLevelSpec TXUIButtonDataLevel(bool a_bPresent, uint32_t a_uiMask, const XURBytes& a_rValues)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = a_bPresent;
	oLevel.m_uiMask = a_uiMask;
	oLevel.m_oValues = a_rValues;
	return oLevel;
}

// Holds the builder, the built bytes and the loaded resource as members, so a record returned by
// Load stays reachable while the test body examines it. Strings added to m_oFile before Load keep
// their indices in the built file, which is how a level can name one.
class TXUIButtonDataTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	// A file whose root holds one block of the type with an absent control level and these
	// levels after it; the block's record, or null when the file is refused.
	XURXUIObjectData* Load(const std::u16string& a_strType, const std::vector<XURLevelSpec>& a_rvecOwnLevels)
	{
		XURBlockSpec oBlock;
		oBlock.m_uiType = m_oFile.Type(a_strType);
		XURElementProps oProps;
		oProps.m_oId = m_oFile.String(u"Block");
		// Levels are written base first: element, control, then the caller's from the least to the
		// most derived. Timeline object numbers run the other way, with 0 for the most derived
		// level.
		oBlock.m_vecLevels = {MakeElementLevel(oProps), XURLevelSpec()};
		oBlock.m_vecLevels.insert(oBlock.m_vecLevels.end(), a_rvecOwnLevels.begin(), a_rvecOwnLevels.end());
		XURBlockSpec oRoot;
		oRoot.m_uiType = m_oFile.Type(u"XuiCanvas");
		oRoot.m_vecLevels = {MakeElementLevel({}), XURLevelSpec()};
		oRoot.m_vecChildren = {oBlock};
		m_oFile.SetRoot(oRoot);
		// m_vecBytes is declared before m_oResource and is therefore destroyed after it.
		m_vecBytes = m_oFile.Build();
		if (!m_oResource.LoadFromMemory(m_vecBytes.data(), TUINT32(m_vecBytes.size()))) return nullptr;
		return m_oResource.GetRoot()->GetChild(0);
	}

	XURBuilder m_oFile;
	std::vector<uint8_t> m_vecBytes;
	TXUIResource m_oResource;
	VarenTest::LogCapture m_oLog;
};

} // namespace

TEST_F(TXUIButtonDataTest, OwnLevelsAreReadAfterTheButtonLevel)
{
	XURBytes oNav;
	// Values follow in bit order of the mask: 0x0F covers a 2-byte path index, a 1-byte flag and
	// two 4-byte indices, 11 bytes together. The flag is 7 to show that a non-zero byte other than
	// 1 reads as true, and 0x80000001 shows that the top bit of an index survives.
	oNav.U16(m_oFile.String(u"Options.xur")).U8(7).U32(2).U32(0x80000001u);
	XURBytes oPressKey;
	oPressKey.U32(42);
	XURXUIObjectData* pRecord = Load(u"XuiNavButton", {TXUIButtonDataLevel(true, 1, oPressKey),
	                                                  TXUIButtonDataLevel(true, 0x0F, oNav)});
	ASSERT_NE(pRecord, nullptr);
	ASSERT_EQ(pRecord->GetClass(), &TGetClass(TXUINavButton));
	const XURXUINavButtonData* pNav = static_cast<const XURXUINavButtonData*>(pRecord);
	EXPECT_EQ(pNav->m_uiPressKey, 42u);
	EXPECT_EQ(std::u16string(m_oResource.GetString(pNav->m_uiPressPath)), u"Options.xur");
	EXPECT_TRUE(pNav->m_bStayVisible);
	EXPECT_EQ(pNav->m_uiSrcTransIndex, 2u);
	EXPECT_EQ(pNav->m_uiDestTransIndex, 0x80000001u);

	// An absent level keeps the defaults; a mask bit past the properties carries nothing.
	XURBytes oCenter;
	// The mask 0x81 sets bits 0 and 7 but one byte is supplied, which bit 0 takes. If bit 7 asked
	// for a value too, the level would run short.
	oCenter.U8(1);
	pRecord = Load(u"XuiMessageBoxButton", {XURLevelSpec(), TXUIButtonDataLevel(true, 0x81, oCenter)});
	ASSERT_NE(pRecord, nullptr);
	const XURXUIMsgBoxButtonData* pBox = static_cast<const XURXUIMsgBoxButtonData*>(pRecord);
	EXPECT_EQ(pBox->m_uiPressKey, 0u);
	EXPECT_TRUE(pBox->m_bMessageBoxCenter);
	EXPECT_EQ(pBox->m_uiMessageBoxText, 0u);
}

TEST_F(TXUIButtonDataTest, BadLevelsRefuseTheFile)
{
	struct TXUIButtonDataRefusal
	{
		const char* m_szWhat;
		const char16_t* m_wszType;
		std::vector<XURLevelSpec> m_vecLevels;
	};
	// The right size for a string index, so what fails is the value: 900 lies far past the few
	// strings the builder has been given.
	XURBytes oPastTable;
	oPastTable.U16(900);
	// Two bytes where a press key takes four.
	XURBytes oShort;
	oShort.U16(1);
	// The back button and radio group levels have mask 0 and no bytes, so their mere presence is
	// the reason for refusal. The levels before the faulty one are absent, which leaves a single
	// fault in a case.
	const TXUIButtonDataRefusal aCases[] = {
	    {"press path past the string table", u"XuiNavButton", {XURLevelSpec(), TXUIButtonDataLevel(true, 1, oPastTable)}},
	    {"message-box text past the table", u"XuiMessageBoxButton",
	     {XURLevelSpec(), TXUIButtonDataLevel(true, 1 << 3, oPastTable)}},
	    {"press key cut short", u"XuiButton", {TXUIButtonDataLevel(true, 1, oShort)}},
	    {"back button level present", u"XuiBackButton", {XURLevelSpec(), TXUIButtonDataLevel(true, 0, {})}},
	    {"radio group level present", u"XuiRadioGroup", {TXUIButtonDataLevel(true, 0, {})}},
	    {"radio press key cut short", u"XuiRadioButton", {TXUIButtonDataLevel(true, 1, oShort)}},
	};
	for (const TXUIButtonDataRefusal& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szWhat);
		// Cleared per case so that the count below belongs to this refusal alone: one error,
		// neither silent nor reported again further up.
		m_oLog.Clear();
		EXPECT_EQ(Load(rCase.m_wszType, rCase.m_vecLevels), nullptr);
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
	}
}

TEST_F(TXUIButtonDataTest, TimelineNamesWalkTheLevelsMostDerivedFirst)
{
	struct TXUIButtonDataName
	{
		const char16_t* m_wszType;
		const char* m_szName;
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
		TUINT32 m_uiSize;
	};
	// A level without properties still takes an object number. PressKey is object 0 on XuiButton
	// but object 1 on XuiBackButton, whose own empty level is 0. In the same way XuiNavButton
	// counts itself as 0, the button as 1 and the control as 2, which is where Visual is found.
	const TXUIButtonDataName aCases[] = {
	    {u"XuiButton", "PressKey", 0, 0, 4},
	    {u"XuiButton", "Enabled", 1, XURXUIControlData::Prop_Enabled, 1},
	    {u"XuiButton", "Opacity", 2, XURXUIElementData::Prop_Opacity, 4},
	    {u"XuiBackButton", "PressKey", 1, 0, 4},
	    {u"XuiMessageBoxButton", "MessageBoxCenter", 0, 0, 1},
	    {u"XuiMessageBoxButton", "MessageBoxButtons", 0, 4, 2},
	    {u"XuiNavButton", "PressPath", 0, 0, 2},
	    {u"XuiNavButton", "StayVisible", 0, 1, 1},
	    {u"XuiNavButton", "DestTransIndex", 0, 3, 4},
	    {u"XuiNavButton", "Visual", 2, XURXUIControlData::Prop_Visual, 2},
	    {u"XuiRadioButton", "PressKey", 0, 0, 4},
	    {u"XuiRadioGroup", "NavDown", 1, XURXUIControlData::Prop_NavDown, 2},
	};
	for (const TXUIButtonDataName& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		XURXUIObjectData* pRecord = TXUIResource::CreateObjectData(rCase.m_wszType);
		ASSERT_NE(pRecord, nullptr);
		// Both start at 0, which is also the expected answer for several cases, so the returned
		// true is what proves that the name was found.
		TUINT32 uiObject = 0;
		TUINT32 uiProp = 0;
		EXPECT_TRUE(pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		EXPECT_TRUE(pRecord->ValidateTimelineProp(uiObject, uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		// Opacity is the one float property among these cases; the others must be told apart from
		// it even where they are also 4 bytes long, as PressKey is.
		EXPECT_EQ(pRecord->IsFloatTimelineProp(uiObject, uiProp), std::string(rCase.m_szName) == "Opacity");
		EXPECT_FALSE(pRecord->IsColourTimelineProp(uiObject, uiProp));
		// A record from CreateObjectData belongs to the caller, unlike those Load returns, which
		// are left to the resource.
		delete pRecord;
	}
	// Levels without properties validate nothing of their own.
	XURXUIObjectData* pBack = TXUIResource::CreateObjectData(u"XuiBackButton");
	EXPECT_FALSE(pBack->ValidateTimelineProp(0, 0));
	EXPECT_EQ(pBack->GetTimelinePropSize(0, 0), 0u);
	delete pBack;
}

TEST_F(TXUIButtonDataTest, TypeInfoChainsEndInTheControlAndElementAndNameTheRunTimeClass)
{
	struct TXUIButtonDataChain
	{
		const char16_t* m_wszType;
		const TClass* m_pClass;
		std::vector<std::u16string> m_vecChain;
	};
	// The radio button's chain goes straight to the control and skips XuiButton, so a record of it
	// must not be treated as a button record although both have a PressKey.
	const TXUIButtonDataChain aCases[] = {
	    {u"XuiButton", &TGetClass(TXUIButton), {u"XuiButton", u"XuiControl", u"XuiElement"}},
	    {u"XuiBackButton", &TGetClass(TXUIBackButton), {u"XuiBackButton", u"XuiButton", u"XuiControl", u"XuiElement"}},
	    {u"XuiMessageBoxButton", &TGetClass(TXUIMsgBoxButton),
	     {u"XuiMessageBoxButton", u"XuiButton", u"XuiControl", u"XuiElement"}},
	    {u"XuiNavButton", &TGetClass(TXUINavButton), {u"XuiNavButton", u"XuiButton", u"XuiControl", u"XuiElement"}},
	    {u"XuiRadioButton", &TGetClass(TXUIRadioButton), {u"XuiRadioButton", u"XuiControl", u"XuiElement"}},
	    {u"XuiRadioGroup", &TGetClass(TXUIRadioGroup), {u"XuiRadioGroup", u"XuiControl", u"XuiElement"}},
	};
	for (const TXUIButtonDataChain& rCase : aCases) {
		// GetTypeInfo is called through the element record, hence the downcast. A null pointer
		// stays null through static_cast, so the check after it still holds.
		XURXUIElementData* pRecord = static_cast<XURXUIElementData*>(TXUIResource::CreateObjectData(rCase.m_wszType));
		ASSERT_NE(pRecord, nullptr);
		EXPECT_EQ(pRecord->GetClass(), rCase.m_pClass);
		std::vector<std::u16string> vecChain;
		// Walks from the record's own type towards the base until the null link. Comparing the
		// whole list catches a missing, extra or misplaced type.
		for (const XURXUITypeInfo* pInfo = pRecord->GetTypeInfo(); pInfo != nullptr; pInfo = pInfo->m_pBaseTypeInfo)
			vecChain.push_back(pInfo->m_wszTypeName);
		EXPECT_EQ(vecChain, rCase.m_vecChain);
		delete pRecord;
	}
}
