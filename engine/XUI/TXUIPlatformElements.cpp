// The pass over platform-specific elements that every scene runs when created and on each tick.

#include "engine/XUI/TXUIPlatformElements.h"

#include "engine/GUI/T2GUIElement.h"
#include "engine/Input/TInputDevice.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

namespace {

// The picture variants of each device type.
struct PictureVariant
{
	const TWCHAR* m_wszId;
	// Compared with the active device type; a device with no row in the table therefore makes all
	// the listed pictures inactive.
	TINT m_iDeviceType;
};

constexpr PictureVariant s_aXUIPlatformPictures[] = {
	{u"XuiImage1_wii", TInputDevice::Gamepad_Wii},           {u"XuiFigure_wii", TInputDevice::Gamepad_Wii},
	{u"XuiImage1_360", TInputDevice::Gamepad_XInput},        {u"XuiFigure_360", TInputDevice::Gamepad_XInput},
	{u"XuiImage1_key", TInputDevice::Gamepad_KeyboardMouse}, {u"XuiFigure_key", TInputDevice::Gamepad_KeyboardMouse},
	{u"XuiImage1_ps4", TInputDevice::Gamepad_PS4},           {u"XuiFigure_ps4", TInputDevice::Gamepad_PS4},
};

// The standard prompt labels and their locale strings.
struct PromptLabel
{
	const TWCHAR* m_wszId;
	// Handed to T2Locale::GetString as it is when the labels are set, so the text follows the
	// locale's current strings.
	TINT m_iStringId;
};

constexpr PromptLabel s_aXUIPlatformLabels[] = {
	{u"XuiLabel_Skip", 873}, {u"XuiLabel_Interact", 872}, {u"XuiLabel_ZLock", 875}, {u"XuiLabel_Jump", 877}};

// Prompts of the remote's gestures, hidden on every other device.
constexpr const TWCHAR* s_aXUIPlatformRemotePrompts[] = {u"RegJump",    u"RegShake",   u"RegDrum",
                                                         u"RegStatic1", u"RegStatic2", u"RegStatic3"};

// The skip prompt of a speech bubble.
constexpr const TWCHAR* s_aXUIPlatformSpeechSkipParts[] = {u"XuiLabel_Skip", u"XuiImagePresenter1"};

TBOOL IsNamed(const TXUIElement* a_pElement, const TWCHAR* a_wszName)
{
	const TWCHAR* wszId = a_pElement->GetID();
	// An element without an ID matches no name.
	return wszId != TNULL && T2String16::Compare(wszId, a_wszName) == 0;
}

// The back-button class, looked up by the name it registers; null while none is registered.
const TClass* BackButtonClass()
{
	static const TClass* s_pClass = TClass::Find("TXUIBackButton", &TGetClass(TXUIElement));
	return s_pClass;
}

// Scenes and back buttons keep elements worth finding in their visuals.
TBOOL SearchesVisual(const TXUIElement* a_pElement)
{
	const TClass* pClass = a_pElement->GetClass();
	const TClass* pBackButton = BackButtonClass();
	return pClass->IsA(&TGetClass(TXUIScene)) || (pBackButton != TNULL && pClass->IsA(pBackButton));
}

void ShowPictureVariants(TXUIElement* a_pRoot, TBOOL a_bForce, TINT a_iDeviceType)
{
	auto fnVisit = [a_bForce, a_iDeviceType](TXUIElement* a_pElement) {
		for (const PictureVariant& rVariant : s_aXUIPlatformPictures) {
			if (!IsNamed(a_pElement, rVariant.m_wszId)) continue;
			// With the keyboard active and no force, a visible "XuiImage1_ps4" is hidden and a
			// hidden "XuiImage1_key" stays hidden; with force the second is shown.
			TBOOL bActive = rVariant.m_iDeviceType == a_iDeviceType;
			// Without force the pass only hides: a variant the game hid stays hidden.
			a_pElement->SetVisible(a_bForce ? bActive : (a_pElement->IsVisible() && bActive));
			// Each ID stands in the table once, so no later row can match.
			break;
		}
		return TTRUE;
	};
	TXUIPlatformElements::VisitElementTree(a_pRoot, TTRUE, fnVisit);
}

void SetPromptLabels(TXUIElement* a_pRoot)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	auto fnVisit = [pLocale](TXUIElement* a_pElement) {
		for (const PromptLabel& rLabel : s_aXUIPlatformLabels) {
			if (!IsNamed(a_pElement, rLabel.m_wszId)) continue;
			// The control test guards the cast, since SetText is called on TXUIControl. A matching
			// element that is no control keeps what it shows.
			if (pLocale != TNULL && a_pElement->IsControl())
				static_cast<TXUIControl*>(a_pElement)->SetText(pLocale->GetString(rLabel.m_iStringId), -1);
			return TFALSE;
		}
		return TTRUE;
	};
	TXUIPlatformElements::VisitElementTree(a_pRoot, TTRUE, fnVisit);
}

void ShowSpeechSkipPrompts(TBOOL a_bShow)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return;
	auto fnVisit = [a_bShow](TXUIElement* a_pElement) {
		if (!IsNamed(a_pElement, u"SpeechBubble") && !IsNamed(a_pElement, u"SpeechHud")) return TTRUE;
		// Each part is searched for separately, so a bubble that has only one of them still gets
		// that one switched.
		for (const TWCHAR* wszPart : s_aXUIPlatformSpeechSkipParts)
			if (TXUIElement* pPart = TXUIPlatformElements::FindElementDeep(a_pElement, wszPart, TTRUE))
				pPart->SetVisible(a_bShow);
		return TFALSE;
	};
	// Starts at the canvas, not at the root of the current pass, so that bubbles outside the scene
	// being updated are switched as well.
	TXUIPlatformElements::VisitElementTree(pXUI->GetCanvas(), TTRUE, fnVisit);
}

} // namespace

// Null for a null element or one that is no control, so callers can pass the result of a failed
// search straight in.
TXUIElement* TXUIPlatformElements::GetControlVisual(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsControl() ? static_cast<TXUIControl*>(a_pElement)->GetVisual() : TNULL;
}

// Steps through the XUI children of a parent: a null a_pChild asks for the first, any other for
// the one after it. Nodes without the XUI flag are passed over because the cast would be wrong for
// them, and a_pVisual is left out so that the caller decides whether to search it.
TXUIElement* TXUIPlatformElements::NextChild(TXUIElement* a_pParent, TXUIElement* a_pVisual, TXUIElement* a_pChild)
{
	T2GUIElement* pNode = a_pChild == TNULL ? a_pParent->GetFirstChild() : a_pParent->GetNextChild(a_pChild);
	for (; pNode != TNULL; pNode = a_pParent->GetNextChild(pNode))
		if (pNode->GetFlag(T2GUIElement::FLAGS_XUIELEMENT) && pNode != a_pVisual)
			return static_cast<TXUIElement*>(pNode);
	return TNULL;
}

// Searches depth first and returns the first match, testing an element before its children. The
// visual of a_pRoot itself is not searched; visuals are entered only for descendants that
// SearchesVisual accepts.
TXUIElement* TXUIPlatformElements::FindElementDeep(TXUIElement* a_pRoot, const TWCHAR* a_wszName, TBOOL a_bIncludeRoot)
{
	if (a_pRoot == TNULL || a_wszName == TNULL) return TNULL;
	if (a_bIncludeRoot && IsNamed(a_pRoot, a_wszName)) return a_pRoot;
	TXUIElement* pOwnVisual = GetControlVisual(a_pRoot);
	for (TXUIElement* pChild = NextChild(a_pRoot, pOwnVisual, TNULL); pChild != TNULL;
	     pChild = NextChild(a_pRoot, pOwnVisual, pChild)) {
		// The visual goes first, so a name found both there and among the child's own content
		// gives the one in the visual. The second search skips that visual through NextChild and
		// does not repeat the work.
		if (SearchesVisual(pChild))
			if (TXUIElement* pFound = FindElementDeep(GetControlVisual(pChild), a_wszName, TTRUE)) return pFound;
		if (TXUIElement* pFound = FindElementDeep(pChild, a_wszName, TTRUE)) return pFound;
	}
	return TNULL;
}

void TXUIScene::UpdatePlatformElements(TXUIElement* a_pRoot, TBOOL a_bForce)
{
	if (a_pRoot == TNULL) return;
	// Read once, so that the pictures and the remote prompts are decided for the same device.
	const TINT iDeviceType = TInputDevice::GetActiveDeviceType();
	ShowPictureVariants(a_pRoot, a_bForce, iDeviceType);
	SetPromptLabels(a_pRoot);

	// Speech bubbles show their own skip prompt unless the letterbox shows an enabled one.
	TXUIElement* pLetterBox = TXUIPlatformElements::FindElementDeep(a_pRoot, u"LetterBox", TTRUE);
	// A missing letterbox gives a null root here, and the search returns null for it.
	TXUIElement* pSkip = TXUIPlatformElements::FindElementDeep(pLetterBox, u"Skip", TTRUE);
	// A Skip that is visible but disabled still lets the bubbles show theirs. With no Skip under
	// this root the bubbles are left as they are, so a scene without a letterbox does not disturb
	// them.
	if (pSkip != TNULL) ShowSpeechSkipPrompts(!(pSkip->IsVisible() && pSkip->IsEnabled()));

	// On this device the remote prompts keep their visibility; nothing here shows again what an
	// earlier pass hid.
	if (iDeviceType == TInputDevice::Gamepad_Wii) return;
	// Hides the first element found for each name, and names that are absent are passed over.
	for (const TWCHAR* wszPrompt : s_aXUIPlatformRemotePrompts)
		if (TXUIElement* pPrompt = TXUIPlatformElements::FindElementDeep(a_pRoot, wszPrompt, TTRUE))
			pPrompt->SetVisible(TFALSE);
}

} // namespace Varen
