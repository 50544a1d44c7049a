/*
 * Turns a completed button press into a scene change. Create copies the path pointer and two
 * transition indices out of the record, timeline keys may replace the indices later, and
 * OnPressEnd reads all three once the button has finished its own handling. OpenPressPath then
 * converts the path to a resource name, creates the scene and pushes it, giving up without side
 * effects on the button if the name is too long or the lookup or creation fails.
 */
#include "engine/XUI/TXUINavButton.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIButtonData.h"

namespace Varen {

namespace {

TObject* CreateXUINavButton()
{
	return new (TXUI::s_pHeap) TXUINavButton;
}

// The record as a navigation-button record when its type is one; null otherwise.
const XURXUINavButtonData* NavButtonRecord(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	// Walks from the record's own type up through its bases, so a type derived from the navigation
	// record matches too. Types are compared by the address of their static type info.
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &XURXUINavButtonData::ms_oTypeInfo) return static_cast<const XURXUINavButtonData*>(a_pRecord);
	return TNULL;
}

// The path as a lower-case 8-bit name (the low byte of each character); false when it does
// not fit.
TBOOL NavButtonResourceName(const TWCHAR* a_wszPath, TCHAR (&a_rszName)[TXUINavButton::MAX_PRESS_PATH + 1])
{
	TINT i = 0;
	for (; a_wszPath[i] != 0; ++i) {
		// Tested before the write: 255 characters fill indices 0 to 254 and leave 255 for the
		// terminator, and a 256th fails.
		if (i == TXUINavButton::MAX_PRESS_PATH) return TFALSE;
		// Masking comes before the case change, so the character 0x0141 becomes 0x41, 'A', and
		// ends as 'a'.
		TCHAR cChar = TCHAR(a_wszPath[i] & 0xFF);
		if (cChar >= 'A' && cChar <= 'Z') cChar = TCHAR(cChar - 'A' + 'a');
		a_rszName[i] = cChar;
	}
	a_rszName[i] = 0;
	return TTRUE;
}

} // namespace

TDEFINE_CLASS_FULL(TXUINavButton, TXUIButton, &CreateXUINavButton, &TCreateObjectInPlace<TXUINavButton>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUINavButton));

TXUINavButton::TXUINavButton() : m_wszPressPath(TNULL), m_uiSrcTransIndex(0), m_uiDestTransIndex(0) {}

TBOOL TXUINavButton::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIButton::Create(a_pResource, a_pRecord, a_bCreateChildren);
	const XURXUINavButtonData* pRecord = NavButtonRecord(a_pRecord);
	if (pRecord == TNULL) return TTRUE;
	// Only the pointer is kept, so the string must stay valid for as long as the button can be
	// pressed.
	m_wszPressPath = a_pResource->GetString(pRecord->m_uiPressPath);
	m_uiSrcTransIndex = pRecord->m_uiSrcTransIndex;
	m_uiDestTransIndex = pRecord->m_uiDestTransIndex;
	return TTRUE;
}

void TXUINavButton::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                      TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIButton::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	// The indices are read when a press ends, so a key applied before that affects the navigation.
	if (a_uiPropIndex == XURXUINavButtonData::Prop_SrcTransIndex)
		m_uiSrcTransIndex = StepValue(a_uiFrom, a_uiTo, a_fScalar);
	else if (a_uiPropIndex == XURXUINavButtonData::Prop_DestTransIndex)
		m_uiDestTransIndex = StepValue(a_uiFrom, a_uiTo, a_fScalar);
}

void TXUINavButton::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                           TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIButton::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUINavButton::OnPressEnd()
{
	// The result is taken before navigating, so opening a scene, or failing to, does not change
	// what the caller gets.
	const TBOOL bHandled = TXUIButton::OnPressEnd();
	if (m_wszPressPath != TNULL && m_wszPressPath[0] != 0) OpenPressPath();
	return bHandled;
}

void TXUINavButton::OpenPressPath()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return;
	TCHAR szName[MAX_PRESS_PATH + 1];
	if (!NavButtonResourceName(m_wszPressPath, szName)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a navigation button's press path is too long\n");
		return;
	}
	TXUIResource* pResource = pXUI->FindResource(szName);
	if (pResource == TNULL) return;
	TXUIScene* pScene = pXUI->CreateSceneByIndex(pResource, 0);
	if (pScene == TNULL) return;

	// Focus is given up only now that the new scene exists; a failed open returns earlier and
	// leaves it alone.
	SetFocus(TFALSE, TFALSE, TFALSE);
	pScene->SetVisible(TFALSE);
	TXUIScene* pSource = GetParentScene();
	TXUIScene* pHost = pSource != TNULL ? pSource->GetParentScene() : TNULL;
	// With an enclosing scene, the new scene becomes that host's last child; otherwise it stays
	// where its creation put it.
	if (pHost != TNULL) {
		pScene->Unlink();
		pHost->AddChildTail(pScene);
	}
	// Both variants are set before PushScene so that they are in place when the push starts. A
	// button outside any scene has no source to set.
	if (pSource != TNULL) pSource->SetTransitionVariant(TINT(m_uiSrcTransIndex));
	pScene->SetTransitionVariant(TINT(m_uiDestTransIndex));
	pXUI->PushScene(pSource, pScene);
}

} // namespace Varen
