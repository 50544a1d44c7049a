// Navigation and message-box buttons through the XUI system: the scene a completed press opens,
// where it goes, its transition variants, and the presses that open nothing.

#include <gtest/gtest.h>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIMsgBoxButton.h"
#include "engine/XUI/TXUINavButton.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIButtonData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURLevelSpec;

namespace {

using TXUIButtonNavLines = std::vector<std::string>;

// Counts direct children only; an element added deeper down would not change the result.
size_t TXUIButtonNavChildCount(const T2GUIElement* a_pParent)
{
	size_t uiCount = 0;
	for (T2GUIElement* pChild = a_pParent->GetFirstChild(); pChild != nullptr; pChild = a_pParent->GetNextChild(pChild))
		++uiCount;
	return uiCount;
}

// The scenes are described through m_oUi first and loaded afterwards, so a test adds everything it
// needs before calling Load.
class TXUIButtonNavTest : public testing::Test
{
protected:
	// The navigation button's own level: press path, source and destination indices.
	XURLevelSpec NavLevel(const std::u16string& a_strPath, uint32_t a_uiSrc, uint32_t a_uiDest)
	{
		// Each entry is a property, its value and its size in bytes: a string index takes 2, a
		// transition index 4. StayVisible is left out and so is not part of the level.
		return UiDriver::Level({{XURXUINavButtonData::Prop_PressPath, m_oUi.S(a_strPath), 2},
		                        {XURXUINavButtonData::Prop_SrcTransIndex, a_uiSrc, 4},
		                        {XURXUINavButtonData::Prop_DestTransIndex, a_uiDest, 4}});
	}
	XURBlockSpec NavButton(const std::u16string& a_strId, const std::u16string& a_strPath)
	{
		// The absent level is the button's, which comes before the navigation level. Source index
		// 2 and destination index 3 differ so that a test can tell which scene received which.
		return m_oUi.Control(u"XuiNavButton", a_strId, {100, 100, 200, 40}, {},
		                     {UiDriver::Absent(), NavLevel(a_strPath, 2, 3)});
	}
	// "second.xur" holds the scene "Second" first, then "Third".
	void AddSecondFile()
	{
		m_oUi.AddScene(m_oUi.Scene(u"Second", {}, u"", "second.xur"), "second.xur");
		m_oUi.AddScene(m_oUi.Scene(u"Third", {}, u"", "second.xur"), "second.xur");
	}
	// The canvas's scenes of that id.
	std::vector<TXUIScene*> ScenesNamed(const std::u16string& a_strId, TXUIElement* a_pParent)
	{
		// Looks at direct children of the given parent, which lets a test tell a scene placed
		// under the canvas from one placed inside another scene.
		std::vector<TXUIScene*> vecScenes;
		for (T2GUIElement* pChild = a_pParent->GetFirstChild(); pChild != nullptr;
		     pChild = a_pParent->GetNextChild(pChild)) {
			TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
			// The type is checked before the downcast, and the id is checked for null before a
			// string is built from it, which would be undefined behaviour.
			if (pElement->IsA(&TGetClass(TXUIScene)) && pElement->GetID() != nullptr &&
			    std::u16string(pElement->GetID()) == a_strId)
				vecScenes.push_back(static_cast<TXUIScene*>(pElement));
		}
		return vecScenes;
	}

	UiDriver m_oUi;
};

} // namespace

TEST_F(TXUIButtonNavTest, ACompletedPressTellsTheAncestorsThenPushesSceneZeroOfItsLowerCasedPath)
{
	// The path is spelled "Second.XUR" while the file is added as "second.xur", so the scene is
	// found only if the path is lower-cased first.
	m_oUi.AddScene(m_oUi.Scene(u"Menu", {NavButton(u"Go", u"Second.XUR")}, u"Go"));
	AddSecondFile();
	ASSERT_TRUE(m_oUi.Load());
	TXUIScene* pMenu = m_oUi.Show(u"Menu");
	ASSERT_NE(pMenu, nullptr);
	TXUINavButton* pGo = m_oUi.Get<TXUINavButton>(u"Go");
	ASSERT_NE(pGo, nullptr);
	TXUIElement* pCanvas = TXUI::GetSingleton()->GetCanvas();
	// Drops what showing the menu logged, so that the front entry read later is the press.
	m_oUi.Log().clear();

	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	// The press takes seven ticks to complete: after six no scene has been opened, and one more
	// opens it.
	m_oUi.Tick(6);
	EXPECT_TRUE(ScenesNamed(u"Second", pCanvas).empty());
	m_oUi.Tick();
	std::vector<TXUIScene*> vecOpened = ScenesNamed(u"Second", pCanvas);
	ASSERT_EQ(vecOpened.size(), 1u);
	EXPECT_EQ(m_oUi.Log().front(), "Press Go 0");
	// The menu becomes the back scene, and the transition is still running at this point. The
	// source index 2 goes to the scene being left, the destination index 3 to the one being
	// opened.
	EXPECT_EQ(vecOpened[0]->GetBackScene(), pMenu);
	EXPECT_EQ(TXUI::GetSingleton()->GetTransToScene(), vecOpened[0]);
	EXPECT_EQ(pMenu->GetTransitionVariant(), 2);
	EXPECT_EQ(vecOpened[0]->GetTransitionVariant(), 3);
	EXPECT_EQ(pGo->GetState(), TXUIElement::STATE_NORMAL);
	// "Third" comes second in the same file, so its absence shows that just the first scene was
	// created.
	EXPECT_TRUE(ScenesNamed(u"Third", pCanvas).empty());

	// Back to the menu, whose next completed press opens a scene of its own again.
	m_oUi.Tick(30);
	TXUI::GetSingleton()->PopScene(vecOpened[0]);
	m_oUi.Tick(30);
	ASSERT_EQ(TXUI::GetSingleton()->GetActiveScene(), pMenu);
	EXPECT_TRUE(ScenesNamed(u"Second", pCanvas).empty());
	EXPECT_TRUE(pGo->OnPressEvent());
	m_oUi.Tick(7);
	vecOpened = ScenesNamed(u"Second", pCanvas);
	ASSERT_EQ(vecOpened.size(), 1u);
	EXPECT_EQ(vecOpened[0]->GetBackScene(), pMenu);
}

TEST_F(TXUIButtonNavTest, InsideANestedSceneTheNewSceneGoesBesideItUnderTheOuterScene)
{
	// Outer focuses Inner, and Inner focuses the button, so the press comes from a scene whose
	// parent is itself a scene.
	XURBlockSpec oInner = m_oUi.Scene(u"Inner", {NavButton(u"Go", u"second.xur")}, u"Go");
	m_oUi.AddScene(m_oUi.Scene(u"Outer", {oInner}, u"Inner"));
	AddSecondFile();
	ASSERT_TRUE(m_oUi.Load());
	TXUIScene* pOuter = m_oUi.Show(u"Outer");
	ASSERT_NE(pOuter, nullptr);
	TXUINavButton* pGo = m_oUi.Get<TXUINavButton>(u"Go");
	ASSERT_NE(pGo, nullptr);

	EXPECT_TRUE(pGo->OnPressEvent());
	m_oUi.Tick(7);
	// Searches under Outer and then under the canvas: the new scene must be a sibling of Inner and
	// not a top-level one, while its back scene is Inner, the scene that holds the button.
	std::vector<TXUIScene*> vecOpened = ScenesNamed(u"Second", pOuter);
	ASSERT_EQ(vecOpened.size(), 1u);
	EXPECT_EQ(vecOpened[0]->GetBackScene(), m_oUi.Get<TXUIScene>(u"Inner"));
	EXPECT_TRUE(ScenesNamed(u"Second", TXUI::GetSingleton()->GetCanvas()).empty());
}

TEST_F(TXUIButtonNavTest, APathThatOpensNothingOnlyDeliversThePress)
{
	struct TXUIButtonNavNothingCase
	{
		const char16_t* m_wszPath;
		bool m_bReported;
	};
	// When m_bReported is true the loop below uses strLong as the path, so the text in that row
	// merely describes it. The others are an empty path, a file that was not added and a file
	// without a scene.
	const TXUIButtonNavNothingCase aCases[] = {
	    {u"", false},
	    {u"missing.xur", false},
	    {u"noscenes.xur", false},
	    {u"a-path-of-three-hundred-characters", true},
	};
	std::u16string strLong(300, u'a');
	m_oUi.AddScene(m_oUi.Scene(u"Menu", {}));
	// A file whose root holds no scene.
	m_oUi.AddScene(m_oUi.Element(u"XuiImage", u"Picture", {}, {UiDriver::Absent()}, {}, "noscenes.xur"),
	               "noscenes.xur");
	std::vector<XURBlockSpec> vecButtons;
	for (size_t i = 0; i < std::size(aCases); ++i) {
		const std::u16string strPath = aCases[i].m_bReported ? strLong : std::u16string(aCases[i].m_wszPath);
		// Ids are "Go0" to "Go3", made by adding the index to the character '0', which gives a
		// digit for at most ten cases.
		vecButtons.push_back(NavButton(u"Go" + std::u16string(1, char16_t(u'0' + i)), strPath));
	}
	m_oUi.AddScene(m_oUi.Scene(u"Buttons", vecButtons));
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Buttons"), nullptr);
	// Taken once the scene is shown, as the baseline for all presses; a scene opened by any of
	// them would raise the count.
	const size_t uiChildren = TXUIButtonNavChildCount(TXUI::GetSingleton()->GetCanvas());

	for (size_t i = 0; i < std::size(aCases); ++i) {
		SCOPED_TRACE(i);
		const std::u16string strId = u"Go" + std::u16string(1, char16_t(u'0' + i));
		TXUINavButton* pGo = m_oUi.Get<TXUINavButton>(strId);
		ASSERT_NE(pGo, nullptr);
		m_oUi.Log().clear();
		EXPECT_TRUE(pGo->OnPressEvent());
		m_oUi.Tick(7);
		// Compares the whole log, so the press must be delivered exactly once with nothing after
		// it. The button ends focused, whereas one that opened a scene returns to normal.
		EXPECT_EQ(m_oUi.Log(), TXUIButtonNavLines({"Press Go" + std::to_string(i) + " 0"}));
		EXPECT_EQ(TXUIButtonNavChildCount(TXUI::GetSingleton()->GetCanvas()), uiChildren);
		EXPECT_EQ(pGo->GetState(), TXUIElement::STATE_FOCUSED);
	}
}

TEST_F(TXUIButtonNavTest, KeysOnTheTransitionIndicesAreSteppedAndThePathKeysChangeNothing)
{
	m_oUi.AddScene(m_oUi.Scene(u"Menu", {NavButton(u"Go", u"second.xur")}));
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Menu"), nullptr);
	TXUINavButton* pGo = m_oUi.Get<TXUINavButton>(u"Go");
	TXUIResource* pResource = m_oUi.Resource();

	// The last three arguments are the values of the two keys and the position between them.
	// Halfway from 5 to 7 the index is still 5 and not 6; it becomes 7 once the position reaches
	// 1.0.
	pGo->ApplyTimelineProp(pResource, 0, XURXUINavButtonData::Prop_SrcTransIndex, 5, 7, 0.5f);
	EXPECT_EQ(pGo->GetSrcTransIndex(), 5u);
	pGo->ApplyTimelineProp(pResource, 0, XURXUINavButtonData::Prop_SrcTransIndex, 5, 7, 1.0f);
	EXPECT_EQ(pGo->GetSrcTransIndex(), 7u);
	pGo->ApplyTimelineProp(pResource, 0, XURXUINavButtonData::Prop_DestTransIndex, 1, 9, 1.0f);
	EXPECT_EQ(pGo->GetDestTransIndex(), 9u);
	// Compares pointers and not texts, so even a replacement by an equal string would be noticed.
	const TWCHAR* wszPath = pGo->GetPressPath();
	pGo->ApplyTimelineProp(pResource, 0, XURXUINavButtonData::Prop_PressPath, 1, 1, 1.0f);
	EXPECT_EQ(pGo->GetPressPath(), wszPath);
	// Object 1 is the button level.
	pGo->ApplyTimelineProp(pResource, 1, XURXUIButtonData::Prop_PressKey, 4, 8, 0.0f);
	EXPECT_EQ(pGo->GetPressKey(), 4u);
	{
		// A position of 1.5 is past the second key and raises an assertion, which the capture
		// records for the check below it. The later key's value is applied all the same, so the
		// press key ends at 8.
		VarenTest::AssertCapture oAsserts;
		pGo->ApplyTimelineProp(pResource, 1, XURXUIButtonData::Prop_PressKey, 4, 8, 1.5f);
		EXPECT_TRUE(oAsserts.Saw("a_fScalar == 1.0f"));
	}
	EXPECT_EQ(pGo->GetPressKey(), 8u);
}

TEST_F(TXUIButtonNavTest, AMessageBoxButtonPressesAsAPlainButton)
{
	// The flag takes 1 byte and the title and buttons are 2-byte string indices. The text property
	// is left out.
	XURLevelSpec oBox = UiDriver::Level({{XURXUIMsgBoxButtonData::Prop_MessageBoxCenter, 1, 1},
	                                     {XURXUIMsgBoxButtonData::Prop_MessageBoxTitle, m_oUi.S(u"Title"), 2},
	                                     {XURXUIMsgBoxButtonData::Prop_MessageBoxButtons, m_oUi.S(u"Yes\r\nNo"), 2}});
	m_oUi.AddScene(m_oUi.Scene(
	    u"Menu", {m_oUi.Control(u"XuiMessageBoxButton", u"Ask", {100, 100, 200, 40}, {}, {UiDriver::Absent(), oBox})},
	    u"Ask"));
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Menu"), nullptr);
	TXUIMsgBoxButton* pAsk = m_oUi.Get<TXUIMsgBoxButton>(u"Ask");
	ASSERT_NE(pAsk, nullptr);
	const XURXUIMsgBoxButtonData* pRecord = static_cast<const XURXUIMsgBoxButtonData*>(pAsk->GetObjectData());
	EXPECT_TRUE(pRecord->m_bMessageBoxCenter);
	// Asking for "Title" again must return the index it got when the level was built, so this
	// relies on equal strings sharing one entry.
	EXPECT_EQ(pRecord->m_uiMessageBoxTitle, m_oUi.S(u"Title"));
	// Counted before the press, to show afterwards that the button has gained no child from it.
	const size_t uiChildren = TXUIButtonNavChildCount(pAsk);
	m_oUi.Log().clear();

	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	// The press frame is shown at once, before any tick; seven ticks later the press is delivered
	// and the visual rests at the end of its focus frames.
	EXPECT_EQ(UiDriver::Frame(pAsk), "Press");
	m_oUi.Tick(7);
	EXPECT_EQ(m_oUi.Log(), TXUIButtonNavLines({"Press Ask 0"}));
	EXPECT_EQ(UiDriver::Frame(pAsk), "EndFocus");
	EXPECT_EQ(TXUIButtonNavChildCount(pAsk), uiChildren);
	// Its own level's keys change nothing.
	pAsk->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUIMsgBoxButtonData::Prop_MessageBoxCenter, 0, 0, 0.0f);
	EXPECT_EQ(pAsk->GetState(), TXUIElement::STATE_FOCUSED);
}
