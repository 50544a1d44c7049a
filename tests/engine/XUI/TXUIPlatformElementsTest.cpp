/*
 * Builds small XUI trees in code and checks how the platform pass hides, shows and relabels
 * elements for the active input device. The scenes hang on the canvas of the UI singleton that the
 * fixture creates, so they go away with it. Update sets the device and then runs the pass;
 * afterwards a test reads visibility, or the texts that PEControl recorded. Elements are placed
 * both as ordinary children and inside skin visuals, because the pass has to reach both. The last
 * test calls the search and the tree walk directly, without the pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDevice.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPlatformElements.h"
#include "engine/XUI/TXUIScene.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"

using Varen::T2GUI;
using Varen::T2Locale;
using Varen::TInputDevice;
using Varen::TXUI;
using Varen::TXUIControl;
using Varen::TXUIElement;
using Varen::TXUIPlatformElements;
using Varen::TXUIScene;

namespace {

// Elements named in code: the pass looks at Ids, classes, visibility and enabled state only.
class PEElement : public TXUIElement
{
public:
	explicit PEElement(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

// Ignores the flag and returns a new element on each call, so two controls never share a visual
// even when the Ids are equal.
TXUIElement* PEMakeVisual(const TWCHAR* a_wszName, TBOOL)
{
	return new PEElement(a_wszName);
}

// A skin visual named a_wszId made the way controls make theirs: the control's last child.
PEElement* PEAttachVisual(TXUIControl* a_pControl, const TWCHAR* a_wszId)
{
	// The factory is a static hook, so it is set just around CreateVisual and cleared again. Left
	// in place, it would also serve controls in later tests of the same process.
	TXUIControl::SetSkinVisualFactory(&PEMakeVisual);
	a_pControl->CreateVisual(TNULL, a_wszId);
	TXUIControl::SetSkinVisualFactory(TNULL);
	// The downcast holds because PEMakeVisual, the factory in force during CreateVisual, returns a
	// PEElement.
	return static_cast<PEElement*>(a_pControl->GetVisual());
}

// Keeps the text of each SetText call instead of the last one only, so a test can tell a single
// call from a repeated one.
class PEControl : public TXUIControl
{
public:
	explicit PEControl(const TWCHAR* a_wszId) { m_wszId = a_wszId; }

	void SetText(const TWCHAR* a_wszText, TINT a_iLength) override
	{
		// A null text is stored as a marker, since a std::u16string must not be built from a null
		// pointer.
		m_vecTexts.push_back(a_wszText != TNULL ? a_wszText : u"(null)");
		m_iLength = a_iLength;
	}

	PEElement* AttachVisual(const TWCHAR* a_wszId) { return PEAttachVisual(this, a_wszId); }

	std::vector<std::u16string> m_vecTexts;
	TINT m_iLength = 0;
};

// Scenes need their own helper class because the deep search enters the visual of a nested scene
// but not that of a plain control.
class PEScene : public TXUIScene
{
public:
	explicit PEScene(const TWCHAR* a_wszId) { m_wszId = a_wszId; }

	PEElement* AttachVisual(const TWCHAR* a_wszId) { return PEAttachVisual(this, a_wszId); }
};

// Returns the child in its own type, so calls can be nested to build a chain. Children are
// appended in call order, which the expected search and visit results depend on.
template <class ELEMENT>
ELEMENT* PEAdd(TXUIElement* a_pParent, ELEMENT* a_pChild)
{
	a_pParent->AddChildTail(a_pChild);
	return a_pChild;
}

// A language container whose text i is "s<i>", loaded into a static buffer (below 4 GiB, where
// the container's 32-bit addresses reach it).
constexpr uint32_t PE_LOCALE_BUFFER_SIZE = 32768;
alignas(16) uint8_t s_aPELocaleBuffer[PE_LOCALE_BUFFER_SIZE];
// Has to exceed the highest string index a test expects, 877. The texts need 10 x 6 + 90 x 8 + 780
// x 10 = 8580 bytes and the pointer array 3520, so a much larger count also needs a larger buffer.
constexpr uint32_t PE_LOCALE_STRINGS = 880;

class PELocale : public T2Locale
{
public:
	PELocale() : T2Locale(1, PE_LOCALE_BUFFER_SIZE, s_aPELocaleBuffer) {}
	// The part after "mem:" must match the name under which the test registers the bytes.
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:xuiplatform_strings.vrb"; }
};

// Lays out one section: a count word, a pointer word, the array of text pointers and then the
// texts. Pointer fields are first written as zero and linked to their targets once those offsets
// are known.
std::vector<uint8_t> PELocaleStrings()
{
	VarenFormats::VRBBuilder oVRB;
	int iSection = oVRB.AddSection();
	uint32_t uiTable = oVRB.AppendWord(iSection, PE_LOCALE_STRINGS);
	uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
	uint32_t uiArray = oVRB.AppendZeros(iSection, PE_LOCALE_STRINGS * 4);
	oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
	for (uint32_t i = 0; i < PE_LOCALE_STRINGS; i++) {
		std::string strText = "s" + std::to_string(i);
		std::u16string strWide(strText.begin(), strText.end());
		// The size counts the terminator: "s12" is four char16_t, 8 bytes.
		uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
		oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
	}
	// The symbol names the count word, the start of the table, not the pointer array.
	oVRB.Symbol("LocaleStrings", iSection, uiTable);
	return oVRB.Finish();
}

class TXUIPlatformElementsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The active device type is static state that Update overwrites, so it is saved here and
		// put back in TearDown.
		m_iPreviousDevice = TInputDevice::GetActiveDeviceType();
		T2GUI::Open(TNULL);
		TXUI::CreateSingleton();
	}
	void TearDown() override
	{
		TXUI::DestroySingleton();
		T2GUI::Close();
		TInputDevice::SetActiveDeviceType(m_iPreviousDevice);
	}

	// A scene on the UI system's canvas; the system deletes it.
	PEScene* AddScene(const TWCHAR* a_wszId)
	{
		return PEAdd(TXUI::GetSingleton()->GetCanvas(), new PEScene(a_wszId));
	}

	// The device must be set before the pass runs, because the pass takes no device argument and
	// reads the active type.
	static void Update(TXUIElement* a_pRoot, TINT a_iDevice, TBOOL a_bForce)
	{
		TInputDevice::SetActiveDeviceType(a_iDevice);
		TXUIScene::UpdatePlatformElements(a_pRoot, a_bForce);
	}

	TINT m_iPreviousDevice = 0;
};

} // namespace

TEST_F(TXUIPlatformElementsTest, PictureVariantsFollowTheDevice)
{
	PEScene* pScene = AddScene(u"Hud");
	// The order matters: the Id at index i belongs to device i % 4. On device 2 only indices 2 and
	// 6 may be visible.
	const TWCHAR* const awszIds[] = {u"XuiImage1_wii", u"XuiImage1_360", u"XuiImage1_key", u"XuiImage1_ps4",
	                                 u"XuiFigure_wii", u"XuiFigure_360", u"XuiFigure_key", u"XuiFigure_ps4"};
	// Half the variants sit inside a control's visual, half in a nested element.
	PEControl* pButton = PEAdd(pScene, new PEControl(u"Button"));
	PEElement* pVisual = pButton->AttachVisual(u"ButtonSkin");
	PEElement* pPanel = PEAdd(pScene, new PEElement(u"Panel"));
	PEElement* apVariants[8];
	for (TINT i = 0; i < 8; i++)
		apVariants[i] = PEAdd(i < 4 ? static_cast<TXUIElement*>(pVisual) : pPanel, new PEElement(awszIds[i]));
	// Differs from a real variant only in case, so it must stay visible on each device.
	PEElement* pOther = PEAdd(pPanel, new PEElement(u"xuiimage1_key"));

	// Each round starts from what the previous device left hidden, so the forced pass has to show
	// elements again as well as hide them.
	for (TINT iDevice = 0; iDevice < 4; iDevice++) {
		Update(pScene, iDevice, TTRUE);
		for (TINT i = 0; i < 8; i++) EXPECT_EQ(apVariants[i]->IsVisible(), i % 4 == iDevice) << iDevice << "/" << i;
		EXPECT_TRUE(pOther->IsVisible());
	}

	// Without force the pass only hides: what the game hid stays hidden on its own device.
	Update(pScene, TInputDevice::Gamepad_XInput, TTRUE);
	// Index 1 belongs to this device, yet the unforced pass must not bring it back; index 5, left
	// visible, stays so.
	apVariants[1]->SetVisible(TFALSE);
	Update(pScene, TInputDevice::Gamepad_XInput, TFALSE);
	EXPECT_FALSE(apVariants[1]->IsVisible());
	EXPECT_TRUE(apVariants[5]->IsVisible());
	// Index 3 was hidden by the earlier forced pass and stays hidden although its device is now
	// active. Index 5 no longer fits and is hidden.
	Update(pScene, TInputDevice::Gamepad_PS4, TFALSE);
	EXPECT_FALSE(apVariants[3]->IsVisible());
	EXPECT_FALSE(apVariants[5]->IsVisible());
	Update(pScene, TInputDevice::Gamepad_PS4, TTRUE);
	EXPECT_TRUE(apVariants[3]->IsVisible());
}

TEST_F(TXUIPlatformElementsTest, PromptLabelsTakeTheirLocaleStrings)
{
	VarenFormatsTest::MemoryFiles oFiles;
	// The bytes must be registered before SetLanguage, which loads them.
	oFiles.System().Bytes("xuiplatform_strings.vrb") = PELocaleStrings();
	PELocale oLocale;
	oLocale.SetLanguage(0);
	ASSERT_EQ(oLocale.GetNumStrings(), TINT(PE_LOCALE_STRINGS));

	PEScene* pScene = AddScene(u"Hud");
	PEControl* pSkip = PEAdd(pScene, new PEControl(u"XuiLabel_Skip"));
	// Shares its Id with pJump below, so an empty record here can only come from its place under
	// another label.
	PEControl* pInner = PEAdd(pSkip, new PEControl(u"XuiLabel_Jump"));
	PEControl* pButton = PEAdd(pScene, new PEControl(u"Button"));
	PEElement* pVisual = pButton->AttachVisual(u"Skin");
	PEControl* pInteract = PEAdd(pVisual, new PEControl(u"XuiLabel_Interact"));
	PEControl* pZLock = PEAdd(pScene, new PEControl(u"XuiLabel_ZLock"));
	PEControl* pJump = PEAdd(pScene, new PEControl(u"XuiLabel_Jump"));
	// Has a label's Id but is no control, so there is no text to set; it must just be left
	// visible.
	PEElement* pPlain = PEAdd(pScene, new PEElement(u"XuiLabel_Skip"));

	Update(pScene, TInputDevice::Gamepad_KeyboardMouse, TTRUE);
	// The text names its own index, so "s873" proves that string 873 was used. Comparing the whole
	// vector also proves a single call.
	EXPECT_EQ(pSkip->m_vecTexts, std::vector<std::u16string>{u"s873"});
	EXPECT_EQ(pSkip->m_iLength, -1);
	EXPECT_EQ(pInteract->m_vecTexts, std::vector<std::u16string>{u"s872"});
	EXPECT_EQ(pZLock->m_vecTexts, std::vector<std::u16string>{u"s875"});
	EXPECT_EQ(pJump->m_vecTexts, std::vector<std::u16string>{u"s877"});
	// A label's own subtree is not visited.
	EXPECT_TRUE(pInner->m_vecTexts.empty());
	EXPECT_TRUE(pPlain->IsVisible());
}

TEST_F(TXUIPlatformElementsTest, SpeechBubblesShowTheirSkipPromptOnlyWithoutTheLetterbox)
{
	PEScene* pCutScene = AddScene(u"Cut");
	PEElement* pLetterBox = PEAdd(pCutScene, new PEElement(u"LetterBox"));
	PEControl* pSkip = PEAdd(pLetterBox, new PEControl(u"Skip"));
	// One bubble on another scene of the canvas, one in a scene's visual.
	PEScene* pHud = AddScene(u"Hud");
	PEElement* pBubble = PEAdd(pHud, new PEElement(u"SpeechBubble"));
	PEElement* pBubbleLabel = PEAdd(pBubble, new PEElement(u"XuiLabel_Skip"));
	// Sits one level deeper than the label, so the bubble's subtree has to be searched, not just
	// its children.
	PEElement* pBubbleImage = PEAdd(PEAdd(pBubble, new PEElement(u"Frame")), new PEElement(u"XuiImagePresenter1"));
	PEScene* pSpeech = PEAdd(pHud, new PEScene(u"SpeechPanel"));
	PEElement* pSpeechHud = pSpeech->AttachVisual(u"SpeechHud");
	PEElement* pHudLabel = PEAdd(pSpeechHud, new PEElement(u"XuiLabel_Skip"));

	struct SpeechCase
	{
		const char* m_szName;
		TBOOL m_bSkipVisible;
		TBOOL m_bSkipEnabled;
		TBOOL m_bBubbleSkip;
	};
	// The letterbox prompt counts as shown only when it is both visible and enabled; failing
	// either one brings the bubbles' prompts back.
	const SpeechCase aCases[] = {
		{"letterbox skip shown", TTRUE, TTRUE, TFALSE},
		{"letterbox skip hidden", TFALSE, TTRUE, TTRUE},
		{"letterbox skip disabled", TTRUE, TFALSE, TTRUE},
	};
	for (const SpeechCase& rCase : aCases) {
		pSkip->SetVisible(rCase.m_bSkipVisible);
		pSkip->SetEnabled(rCase.m_bSkipEnabled);
		// The pass runs on the cut scene, yet the bubbles checked below belong to the other scene
		// on the canvas.
		Update(pCutScene, TInputDevice::Gamepad_XInput, TTRUE);
		EXPECT_EQ(pBubbleLabel->IsVisible(), rCase.m_bBubbleSkip) << rCase.m_szName;
		EXPECT_EQ(pBubbleImage->IsVisible(), rCase.m_bBubbleSkip) << rCase.m_szName;
		EXPECT_EQ(pHudLabel->IsVisible(), rCase.m_bBubbleSkip) << rCase.m_szName;
	}

	// Without a letterbox skip prompt the bubbles are left as they are.
	pSkip->Unlink();
	// Once unlinked, the control is no longer deleted with the tree, so it is freed by hand.
	delete pSkip;
	// The two labels get opposite states, so a pass that showed both or hid both would be noticed.
	pBubbleLabel->SetVisible(TFALSE);
	pHudLabel->SetVisible(TTRUE);
	Update(pCutScene, TInputDevice::Gamepad_XInput, TTRUE);
	Update(pHud, TInputDevice::Gamepad_XInput, TTRUE);
	EXPECT_FALSE(pBubbleLabel->IsVisible());
	EXPECT_TRUE(pHudLabel->IsVisible());
}

TEST_F(TXUIPlatformElementsTest, RemotePromptsOnlyOnTheRemote)
{
	PEScene* pScene = AddScene(u"Hud");
	const TWCHAR* const awszIds[] = {u"RegJump", u"RegShake", u"RegDrum", u"RegStatic1", u"RegStatic2", u"RegStatic3"};
	std::vector<PEElement*> vecPrompts;
	PEScene* pNested = PEAdd(pScene, new PEScene(u"Nested"));
	PEElement* pNestedVisual = pNested->AttachVisual(u"NestedSkin");
	for (TINT i = 0; i < 6; i++) {
		// Even indices go into the nested scene's visual, odd ones directly under the scene.
		TXUIElement* pParent = i % 2 ? static_cast<TXUIElement*>(pScene) : pNestedVisual;
		vecPrompts.push_back(PEAdd(pParent, new PEElement(awszIds[i])));
	}

	Update(pScene, TInputDevice::Gamepad_Wii, TTRUE);
	// The fourth character helps to identify a failure: RegJump prints 74, while RegShake and the
	// RegStatic Ids all print 83.
	for (PEElement* pPrompt : vecPrompts) EXPECT_TRUE(pPrompt->IsVisible()) << int(pPrompt->GetID()[3]);
	for (TINT iDevice :
	     {TInputDevice::Gamepad_XInput, TInputDevice::Gamepad_KeyboardMouse, TInputDevice::Gamepad_PS4}) {
		// Shown again before each device, or prompts hidden in the previous round would pass the
		// check by themselves.
		for (PEElement* pPrompt : vecPrompts) pPrompt->SetVisible(TTRUE);
		Update(pScene, iDevice, TTRUE);
		for (PEElement* pPrompt : vecPrompts) EXPECT_FALSE(pPrompt->IsVisible()) << iDevice;
	}
	// A null root does nothing.
	TXUIScene::UpdatePlatformElements(TNULL, TTRUE);
}

TEST_F(TXUIPlatformElementsTest, FindAndVisitReachVisualsOnce)
{
	PEScene* pScene = AddScene(u"Root");
	PEElement* pSceneSkin = pScene->AttachVisual(u"RootSkin");
	PEElement* pInRootSkin = PEAdd(pSceneSkin, new PEElement(u"Target"));
	PEScene* pChildScene = PEAdd(pScene, new PEScene(u"Child"));
	PEElement* pChildSkin = pChildScene->AttachVisual(u"ChildSkin");
	PEElement* pInChildSkin = PEAdd(pChildSkin, new PEElement(u"Deep"));
	PEControl* pButton = PEAdd(pScene, new PEControl(u"Button"));
	PEElement* pButtonSkin = pButton->AttachVisual(u"ButtonSkin");
	PEAdd(pButtonSkin, new PEElement(u"InButtonSkin"));
	// Has the same Id as pInChildSkin but comes later in the tree, so the search result shows
	// which one is met first.
	PEElement* pLater = PEAdd(pScene, new PEElement(u"Deep"));

	// Children's scene visuals are searched, the root's own visual and other controls' are not.
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"Deep", TTRUE), pInChildSkin);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"ChildSkin", TFALSE), pChildSkin);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"Target", TTRUE), nullptr);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"InButtonSkin", TTRUE), nullptr);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"Root", TTRUE), pScene);
	// The last argument decides whether the root itself may match.
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"Root", TFALSE), nullptr);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pScene, u"deep", TTRUE), nullptr);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pLater, u"Deep", TTRUE), pLater);
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(TNULL, u"Deep", TTRUE), nullptr);
	// The same element is found when the search starts at the visual instead of at its owner.
	EXPECT_EQ(TXUIPlatformElements::FindElementDeep(pSceneSkin, u"Target", TFALSE), pInRootSkin);

	std::vector<std::u16string> vecWithVisuals, vecWithout;
	// Refusing the child scene does not end the walk: Button and the later element are still
	// visited, and the result stays TTRUE.
	auto fnWith = [&](TXUIElement* a_pElement) {
		vecWithVisuals.push_back(a_pElement->GetID());
		return a_pElement != pChildScene;
	};
	auto fnWithout = [&](TXUIElement* a_pElement) {
		vecWithout.push_back(a_pElement->GetID());
		return TTRUE;
	};
	EXPECT_TRUE(TXUIPlatformElements::VisitElementTree(pScene, TTRUE, fnWith));
	EXPECT_TRUE(TXUIPlatformElements::VisitElementTree(pScene, TFALSE, fnWithout));
	// A control's visual is visited before the control itself. RootSkin and Target are missing
	// because the root's own visual is left out.
	EXPECT_EQ(vecWithVisuals, (std::vector<std::u16string>{u"Root", u"ChildSkin", u"Deep", u"Child", u"ButtonSkin",
	                                                       u"InButtonSkin", u"Button", u"Deep"}));
	// Without visuals the skins do not appear at all, although each is also a child of its
	// control.
	EXPECT_EQ(vecWithout, (std::vector<std::u16string>{u"Root", u"Child", u"Button", u"Deep"}));
	auto fnRefuse = [](TXUIElement*) { return TFALSE; };
	// Refusal at the root, unlike refusal further down, makes the whole walk return TFALSE.
	EXPECT_FALSE(TXUIPlatformElements::VisitElementTree(pScene, TTRUE, fnRefuse));
	EXPECT_FALSE(TXUIPlatformElements::VisitElementTree(TNULL, TTRUE, fnRefuse));
}
