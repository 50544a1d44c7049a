#include "engine/XUI/TXUIScene.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceMouse.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUISceneData.h"

namespace Varen {

namespace {

// Scenes live on the current XUI heap like every XUI object.
TObject* CreateXUIScene()
{
	return new (TXUI::s_pHeap) TXUIScene;
}

// Classes of the XUI layer that scenes look for among their children, by registry name.
enum XUISCENECLASS
{
	XUISCENECLASS_TABSCENE,
	XUISCENECLASS_LIST,
	XUISCENECLASS_RADIOGROUP,
	XUISCENECLASS_BACKBUTTON,
	XUISCENECLASS_NUMOF,
};

constexpr const TCHAR* s_aszXUISceneClassNames[XUISCENECLASS_NUMOF] = {
    "TXUITabScene", "TXUIList", "TXUIRadioGroup", "TXUIBackButton",
};

// The element's class is, or derives from, the named class (false while it is not registered).
TBOOL IsXUISceneClass(const T2GUIElement* a_pElement, XUISCENECLASS a_eClass)
{
	TClass* pClass = TClass::Find(s_aszXUISceneClassNames[a_eClass], &TGetClass(TXUIElement));
	return pClass != TNULL && static_cast<const TXUIElement*>(a_pElement)->IsA(pClass);
}

TBOOL IsXUIChild(const T2GUIElement* a_pElement)
{
	return a_pElement->GetFlag(T2GUIElement::FLAGS_XUIELEMENT);
}

// The element as a control, or null when it is none.
TXUIControl* AsControl(TXUIElement* a_pElement)
{
	return (a_pElement != TNULL && a_pElement->IsControl()) ? static_cast<TXUIControl*>(a_pElement) : TNULL;
}

TINT GetDefaultController()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetDefaultController() : 0;
}

TXUIScene* GetActiveScene()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
}

// Transition slots hold only the visuals MakeTransitionVisual made.
TXUITimelineControl* TransitionTimeline(TXUIElement* a_pVisual)
{
	return static_cast<TXUIVisual*>(a_pVisual)->GetTimelineControl();
}

// The scene level of a record, null when the record has none.
const XURXUISceneData* AsSceneRecord(const XURXUIElementData* a_pRecord)
{
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo) {
		if (pInfo == &XURXUISceneData::ms_oTypeInfo) return static_cast<const XURXUISceneData*>(a_pRecord);
	}
	return TNULL;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIScene, TXUIControl, &CreateXUIScene, &TCreateObjectInPlace<TXUIScene>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIScene));

TXUIScene::TXUIScene()
    : m_bIgnorePresses(TFALSE), m_uiSceneFlags(SCENEFLAG_HIDEAFTERTRANSFROM | SCENEFLAG_HITTEST),
      m_oTimelineControl(this), m_apFocusElements{}, m_pDefaultFocus(TNULL), m_pBackButton(TNULL),
      m_wszClassOverride(TNULL), m_apTransitionVisuals{}, m_uiInterruptTransitions(0), m_pBackScene(TNULL),
      m_iTransitionVariant(0)
{
}

TXUIScene::~TXUIScene()
{
	for (TXUIElement*& rpVisual : m_apTransitionVisuals) {
		delete rpVisual;
		rpVisual = TNULL;
	}
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetActiveScene() == this) pXUI->SetActiveScene(TNULL);
}

// ---- Creation ----

void TXUIScene::OnCreateControl(TXUIResource* a_pResource, XURXUIElementData* a_pRecord)
{
	m_oTimelineControl.Create(a_pResource, a_pRecord);
}

TBOOL TXUIScene::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TBOOL bCreated = TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);

	const XURXUISceneData* pRecord = AsSceneRecord(a_pRecord);
	if (pRecord != TNULL) {
		m_uiInterruptTransitions = pRecord->m_uiInterruptTransitions;
		m_bIgnorePresses = pRecord->m_bIgnorePresses;
		const TUINT16 auiTransitions[TRANSITION_NUMOF] = {pRecord->m_uiTransFrom, pRecord->m_uiTransTo,
		                                                   pRecord->m_uiTransBackFrom, pRecord->m_uiTransBackTo};
		for (TINT i = 0; i < TRANSITION_NUMOF; ++i) {
			if (auiTransitions[i] != 0)
				m_apTransitionVisuals[i] = MakeTransitionVisual(a_pResource->GetString(auiTransitions[i]));
		}
	}

	if (pRecord != TNULL && pRecord->m_uiDefaultFocus != 0) {
		TXUIElement* pElement = FindChildElement(a_pResource->GetString(pRecord->m_uiDefaultFocus));
		if (pElement != TNULL) {
			TASSERT_SITE(pElement->IsControl(), "pElement->IsA( &TGetClass( TXUIControl ) )", "TASSERT");
			m_pDefaultFocus = AsControl(pElement);
		}
	} else {
		m_pDefaultFocus = FindDefaultFocusChild();
	}
	SetFocusElement(m_pDefaultFocus, GetDefaultController());

	if (pRecord != TNULL && pRecord->m_uiClassOverride != 0)
		m_wszClassOverride = a_pResource->GetString(pRecord->m_uiClassOverride);

	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		if (!IsXUIChild(pChild)) continue;
		if (m_pBackButton == TNULL && IsXUISceneClass(pChild, XUISCENECLASS_BACKBUTTON))
			m_pBackButton = static_cast<TXUIControl*>(pChild);
		static_cast<TXUIElement*>(pChild)->ResolveNavLinks(this);
	}

	m_oTimelineControl.PlayNamedFrameRange(TXUITimelineControl::FRAME_NONE, TXUITimelineControl::FRAME_NONE, 0);
	return bCreated;
}

TXUIControl* TXUIScene::FindDefaultFocusChild()
{
	// Tab scenes first, then lists, radio groups and any control, each in child order.
	for (TINT iPass = 0; iPass < 4; ++iPass) {
		for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
			if (!IsXUIChild(pChild)) continue;
			TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
			TBOOL bMatch = iPass == 3 ? pElement->IsControl() : IsXUISceneClass(pChild, XUISCENECLASS(iPass));
			if (bMatch) return AsControl(pElement);
		}
	}
	return TNULL;
}

void TXUIScene::OnCreated()
{
	UpdatePlatformElements(this, TFALSE);
}

// ---- Focus ----

TXUIElement* TXUIScene::GetFocusElement(TINT a_iController) const
{
	TBOOL bValid = a_iController >= 0 && a_iController < MAXCONTROLLERS;
	TASSERT_SITE(bValid, "a_iController >= 0 && a_iController < TXUIScene::MAXCONTROLLERS", "TASSERT");
	return bValid ? m_apFocusElements[a_iController] : TNULL;
}

void TXUIScene::SetFocusElement(TXUIElement* a_pElement, TINT a_iController)
{
	TBOOL bValid = a_iController >= 0 && a_iController < MAXCONTROLLERS;
	TASSERT_SITE(bValid, "a_iController >= 0 && a_iController < TXUIScene::MAXCONTROLLERS", "TASSERT");
	if (bValid) m_apFocusElements[a_iController] = a_pElement;
}

void TXUIScene::SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL)
{
	TUINT32 uiState = GetState();
	if (uiState == STATE_TRANSFROM || uiState == STATE_TRANSBACKFROM) return;

	TINT iController = GetDefaultController();
	if (TXUIControl* pFocus = AsControl(GetFocusElement(iController))) pFocus->SetFocus(TFALSE, TFALSE, TFALSE);

	if (a_bFocus || a_bInit) SendCursorEvent();
	if (GetFocusElement(iController) == TNULL) SetFocusElement(m_pDefaultFocus, iController);
	if (TXUIControl* pFocus = AsControl(GetFocusElement(iController))) pFocus->SetFocus(a_bFocus, a_bInit, TTRUE);

	TXUIControl::SetFocus(a_bFocus, TFALSE, TTRUE);
}

void TXUIScene::SendCursorEvent()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return;
	TInputDeviceMouse* pMouse = pInput->GetDeviceByIndex<TInputDeviceMouse>(0);
	if (pMouse == TNULL) return;
	TInputInterface::InputEvent oEvent(pMouse, TInputDeviceMouse::AXIS_CURSOR, TInputInterface::EVENT_TYPE_MOVED_REL,
	                                   0, 0);
	pInput->GetInputEventEmitter()->Throw(&oEvent);
}

void TXUIScene::SetControllerFocus(TXUIElement* a_pElement, TINT a_iController)
{
	TUINT32 uiState = GetState();
	if (uiState == STATE_TRANSFROM || uiState == STATE_TRANSBACKFROM) return;
	if (a_pElement == TNULL || a_pElement == this) return;
	TXUIElement* pOld = GetFocusElement(a_iController);
	if (a_pElement == pOld) return;
	TXUIControl* pControl = AsControl(a_pElement);
	if (pControl == TNULL || !pControl->IsEnabled()) return;
	if (a_iController < 0 || a_iController >= MAXCONTROLLERS) return;

	if (TXUIControl* pOldControl = AsControl(pOld)) {
		TBOOL bShared = TFALSE;
		for (TINT i = 0; i < MAXCONTROLLERS; ++i)
			bShared = bShared || (i != a_iController && m_apFocusElements[i] == pOld);
		if (!bShared) pOldControl->SetFocus(TFALSE, TFALSE, TTRUE);
	}
	m_apFocusElements[a_iController] = a_pElement;
	pControl->SetFocus(TTRUE, TFALSE, TTRUE);
}

void TXUIScene::SetFocusInTransition(TBOOL a_bInTransition)
{
	for (TXUIElement* pElement : m_apFocusElements) {
		if (TXUIControl* pControl = AsControl(pElement)) pControl->SetInputLocked(a_bInTransition);
	}
}

// ---- Input ----

TBOOL TXUIScene::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (!AcceptsAnyController() && a_iController != GetDefaultController()) return TFALSE;
	TUINT32 uiState = GetState();
	if (uiState >= STATE_TRANSFROM && uiState <= STATE_TRANSBACKTO) return TFALSE;

	if (a_iButton == BUTTON_BACK && m_pBackButton != TNULL && m_pBackButton->IsEnabled() &&
	    m_pBackButton->IsVisible() && m_pBackButton->HandleButtonDown(BUTTON_BACK, a_iController))
		return TTRUE;

	TXUIControl* pFocus = AsControl(GetFocusElement(a_iController));
	if (pFocus == TNULL) return TFALSE;

	// Directions of the control's links: 0 left, 1 right, 2 up, 3 down.
	TINT iDirection;
	switch (a_iButton) {
		case BUTTON_UP: iDirection = 2; break;
		case BUTTON_DOWN: iDirection = 3; break;
		case BUTTON_LEFT: iDirection = 0; break;
		case BUTTON_RIGHT: iDirection = 1; break;
		default: return TFALSE;
	}
	TXUIControl* pTarget = pFocus->GetNavLink(iDirection);
	if (pTarget == TNULL) return TFALSE;
	if (pTarget == pFocus) return TTRUE;

	pFocus->SetFocus(TFALSE, TFALSE, TTRUE);
	pTarget->SetFocus(TTRUE, TFALSE, TTRUE);
	SetFocusElement(pTarget, a_iController);
	if (TXUIScene* pActive = GetActiveScene()) pActive->SetFocusElement(pTarget, a_iController);
	return TTRUE;
}

TXUIElement* TXUIScene::GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController)
{
	if ((m_uiSceneFlags & SCENEFLAG_HITTEST) == 0) return TNULL;
	if (a_iController != GetDefaultController() && !AcceptsAnyController()) return TNULL;
	return TXUIElement::GetElementAt(a_rvPoint, a_rvScale, a_iController);
}

// ---- Transitions ----

void TXUIScene::PlayTransition(TINT a_iFrom)
{
	m_uiSceneFlags &= ~SCENEFLAG_TRANSITIONEND;
	m_oTimelineControl.PlayNamedFrameRange(a_iFrom, a_iFrom + 1, m_iTransitionVariant);
}

void TXUIScene::TransTo()
{
	if (GetState() == STATE_TRANSTO) return;
	SetVisible(TTRUE);
	SetFocus(TTRUE, TTRUE, TFALSE);
	SetFlags(STATE_TRANSTO, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	StartTransitionVisual(m_apTransitionVisuals[TRANSITION_TO]);
	PlayTransition(TXUITimelineControl::FRAME_TRANSTO);
	SetFocusInTransition(TTRUE);
}

void TXUIScene::TransFrom()
{
	if (GetState() == STATE_TRANSFROM) return;
	SetFocus(TFALSE, TFALSE, TTRUE);
	SetFlags(STATE_TRANSFROM, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	StartTransitionVisual(m_apTransitionVisuals[TRANSITION_FROM]);
	PlayTransition(TXUITimelineControl::FRAME_TRANSFROM);
	SetFocusInTransition(TTRUE);
}

void TXUIScene::TransBackTo()
{
	if (GetState() == STATE_TRANSBACKTO) return;
	SetVisible(TTRUE);
	SetFocus(TTRUE, TFALSE, TFALSE);
	SetFlags(STATE_TRANSBACKTO, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	for (TXUIElement* pElement : m_apFocusElements) {
		if (TXUIControl* pControl = AsControl(pElement)) {
			pControl->SetFocus(TTRUE, TTRUE, TTRUE);
			pControl->SetInputLocked(TTRUE);
		}
	}
	StartTransitionVisual(m_apTransitionVisuals[TRANSITION_BACKTO]);
	PlayTransition(TXUITimelineControl::FRAME_TRANSBACKTO);
}

void TXUIScene::TransBackFrom()
{
	if (GetState() == STATE_TRANSBACKFROM) return;
	SetFocus(TFALSE, TFALSE, TTRUE);
	SetFlags(STATE_TRANSBACKFROM, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	StartTransitionVisual(m_apTransitionVisuals[TRANSITION_BACKFROM]);
	PlayTransition(TXUITimelineControl::FRAME_TRANSBACKFROM);
	SetFocusInTransition(TTRUE);
}

TBOOL TXUIScene::OnTransFromEnd()
{
	m_uiSceneFlags |= SCENEFLAG_TRANSITIONEND;
	return TTRUE;
}

TBOOL TXUIScene::OnTransToEnd()
{
	m_uiSceneFlags |= SCENEFLAG_TRANSITIONEND;
	return TTRUE;
}

TBOOL TXUIScene::OnTransBackFromEnd()
{
	m_uiSceneFlags |= SCENEFLAG_TRANSITIONEND;
	return TTRUE;
}

TBOOL TXUIScene::OnTransBackToEnd()
{
	m_uiSceneFlags |= SCENEFLAG_TRANSITIONEND;
	return TTRUE;
}

void TXUIScene::BecomeActive()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return;
	TXUIScene* pParent = GetParentScene();
	if (pParent != TNULL) {
		// A scene inside another (a menu of the front end) becomes active through its parent.
		TXUI::NoteDevMarks(this);
		pParent->SetFocusElement(this, pXUI->GetDefaultController());
		pXUI->SetActiveScene(pParent);
	} else {
		pXUI->SetActiveScene(this);
	}
}

void TXUIScene::OnTransToComplete()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TBOOL bTransTo = pXUI != TNULL && pXUI->GetTransToScene() == this;
	TASSERT_SITE(bTransTo, "TXUI::GetSingleton()->GetTransToScene() == this", "TASSERT");
	if (pXUI != TNULL) pXUI->EndTransTo();
	BecomeActive();
	SetFocusInTransition(TFALSE);
	SetFlags(STATE_FOCUSED, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
}

void TXUIScene::OnTransFromComplete()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL) pXUI->EndTransFrom();
	SetFlags(STATE_HIDDEN, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	SetFocusInTransition(TFALSE);
	TBOOL bPopup = pXUI != TNULL && pXUI->IsPopup();
	if ((m_uiSceneFlags & SCENEFLAG_HIDEAFTERTRANSFROM) != 0 && !bPopup) SetVisible(TFALSE);
}

void TXUIScene::OnTransBackToComplete()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL) pXUI->EndTransBackTo();
	SetVisible(TTRUE);
	BecomeActive();
	SetFocusInTransition(TFALSE);
	SetFlags(STATE_FOCUSED, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
}

void TXUIScene::OnTransBackFromComplete()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TBOOL bBackFrom = pXUI != TNULL && pXUI->GetTransBackFromScene() == this;
	TASSERT_SITE(bBackFrom, "TXUI::GetSingleton()->GetTransBackFromScene() == this", "TASSERT");
	if (pXUI != TNULL) pXUI->EndTransBackFrom();
	SetFocusInTransition(TFALSE);
	m_uiSceneFlags |= SCENEFLAG_ENDREQUESTED;
	SetFlags(STATE_NORMAL, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
}

// ---- Tick ----

void TXUIScene::Tick(TFLOAT a_fDeltaTime)
{
	UpdatePlatformElements(this, TTRUE);

	TUINT32 uiState = GetState();
	m_oTimelineControl.Update(a_fDeltaTime);

	if (uiState >= STATE_TRANSFROM && uiState <= STATE_TRANSBACKTO) {
		static constexpr TRANSITION s_aeTickedVisuals[] = {TRANSITION_FROM, TRANSITION_TO, TRANSITION_BACKFROM,
		                                                   TRANSITION_BACKTO};
		TBOOL bDone = TickTransitionVisual(m_apTransitionVisuals[s_aeTickedVisuals[uiState - STATE_TRANSFROM]],
		                                   a_fDeltaTime);
		if (bDone && (m_uiSceneFlags & SCENEFLAG_TRANSITIONEND) != 0) CompleteTransition(uiState);
	}

	TXUIControl::Tick(a_fDeltaTime);

	if ((m_uiSceneFlags & SCENEFLAG_ENDREQUESTED) != 0) EndScene();
}

void TXUIScene::CompleteTransition(TUINT32 a_uiState)
{
	TXUI* pXUI = TXUI::GetSingleton();
	switch (a_uiState) {
		case STATE_TRANSFROM: OnTransFromComplete(); break;
		case STATE_TRANSTO:
			if (pXUI != TNULL && pXUI->GetTransToScene() == this) OnTransToComplete();
			break;
		case STATE_TRANSBACKFROM: OnTransBackFromComplete(); break;
		case STATE_TRANSBACKTO:
			if (pXUI != TNULL && pXUI->GetTransBackFromScene() == TNULL) OnTransBackToComplete();
			break;
		default: break;
	}
}

void TXUIScene::EndScene()
{
	m_uiSceneFlags &= ~SCENEFLAG_ENDREQUESTED;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	if (pActive == this) {
		pXUI->SetActiveScene(TNULL);
	} else if (pActive != TNULL) {
		for (TINT i = 0; i < MAXCONTROLLERS; ++i) {
			if (pActive->GetFocusElement(i) == this) pActive->SetFocusElement(TNULL, i);
		}
	}
	if (IsPersistent())
		Unlink();
	else
		delete this;
}

// ---- Transition visuals ----

TXUIElement* TXUIScene::MakeTransitionVisual(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL || a_wszName[0] == 0) return TNULL;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIVisual* pVisual = pXUI != TNULL ? pXUI->CreateSkinVisual(a_wszName, TFALSE) : TNULL;
	if (pVisual == TNULL) return TNULL;
	pVisual->GetTimelineControl()->BindTarget(this);
	pVisual->GetTimelineControl()->SetWrap(TFALSE);
	return pVisual;
}

void TXUIScene::StartTransitionVisual(TXUIElement* a_pVisual)
{
	if (a_pVisual == TNULL) return;
	a_pVisual->PlayNamedFrameRange(TXUITimelineControl::FRAME_NONE, TXUITimelineControl::FRAME_NONE);
	TransitionTimeline(a_pVisual)->SetWrap(TFALSE);
}

TBOOL TXUIScene::TickTransitionVisual(TXUIElement* a_pVisual, TFLOAT a_fDeltaTime)
{
	if (a_pVisual == TNULL) return TTRUE;
	a_pVisual->Tick(a_fDeltaTime);
	TXUITimelineControl* pTimeline = TransitionTimeline(a_pVisual);
	if (pTimeline->IsPlaying() && pTimeline->GetTime() >= pTimeline->GetDuration()) a_pVisual->StopTimeline();
	return !pTimeline->IsPlaying();
}

void TXUIScene::SetTransition(TINT a_iKind, const TWCHAR* a_wszName)
{
	if (a_iKind < 0 || a_iKind >= TRANSITION_NUMOF) return;
	TXUIElement*& rpSlot = m_apTransitionVisuals[a_iKind];
	if (rpSlot != TNULL && a_wszName != TNULL && T2String16::Compare(rpSlot->GetID(), a_wszName) == 0) return;
	TXUIElement* pVisual = MakeTransitionVisual(a_wszName);
	if (pVisual == TNULL) return;
	delete rpSlot;
	rpSlot = pVisual;
}

// ---- Persistence and timeline ----

void TXUIScene::SetPersistent()
{
	if (IsPersistent()) return;
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->AddPersistentScene(this);
	m_uiSceneFlags |= SCENEFLAG_PERSISTENT;
}

void TXUIScene::ResetTimeline()
{
	m_oTimelineControl.Reset();
}

TFLOAT TXUIScene::GetNamedFrameTime(const TWCHAR* a_wszName)
{
	return m_oTimelineControl.GetNamedFrameTime(a_wszName);
}

void TXUIScene::SetTimelineTime(TFLOAT a_fTime)
{
	if (a_fTime != m_oTimelineControl.GetTime()) m_oTimelineControl.SetTime(a_fTime, TFALSE);
}

// UpdatePlatformElements: TXUIPlatformElements.cpp.

void TXUIScene::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	m_oTimelineControl.PlayNamedFrameRange(a_iFrom, a_iTo, 0);
	TXUIControl::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void TXUIScene::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	m_oTimelineControl.PlayRange(a_wszFrom, a_wszTo);
	TXUIControl::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void TXUIScene::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	m_oTimelineControl.SetTimelineRange(a_fBegin, a_fEnd);
	TXUIControl::SetTimelineRange(a_fBegin, a_fEnd);
}

void TXUIScene::StopTimeline()
{
	m_oTimelineControl.Stop();
	TXUIControl::StopTimeline();
}

void TXUIScene::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	switch (a_uiPropIndex) {
		case XURXUISceneData::Prop_TransFrom:
		case XURXUISceneData::Prop_TransTo:
		case XURXUISceneData::Prop_TransBackFrom:
		case XURXUISceneData::Prop_TransBackTo: {
			TUINT32 uiValue = std::floor(a_fScalar) == 0.0f ? a_uiFrom : a_uiTo;
			TXUIElement*& rpSlot = m_apTransitionVisuals[a_uiPropIndex - XURXUISceneData::Prop_TransFrom];
			delete rpSlot;
			rpSlot = MakeTransitionVisual(a_pResource->GetString(TUINT16(uiValue)));
			break;
		}
		case XURXUISceneData::Prop_IgnorePresses:
			if (a_fScalar == 0.0f) {
				m_bIgnorePresses = a_uiFrom != 0;
			} else {
				TASSERT_SITE(a_fScalar == 1.0f, "a_fScalar == 1.0f", "TASSERT");
				m_bIgnorePresses = a_uiTo != 0;
			}
			break;
		default: break;
	}
}

void TXUIScene::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex >= 2)
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

// ---- Presenters ----

void TXUIScene::SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex,
                              TINT a_iImageIndex, TINT a_iTextFlags)
{
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		if (!IsXUIChild(pChild)) continue;
		TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
		if (pElement->IsA(&TGetClass(TXUITextPresenter))) {
			TXUITextPresenter* pPresenter = static_cast<TXUITextPresenter*>(pElement);
			TBOOL bShow = a_wszText != TNULL && TINT(pPresenter->GetDataIndex()) == a_iTextIndex;
			if (bShow) pPresenter->SetText(a_wszText, a_iTextFlags);
			pPresenter->SetVisible(bShow);
		} else if (pElement->IsA(&TGetClass(TXUIImagePresenter))) {
			ShowImagePresenter(static_cast<TXUIImagePresenter*>(pElement), a_wszImage, a_iImageIndex);
		} else {
			pElement->SetPresenters(a_wszText, a_wszImage, a_iTextIndex, a_iImageIndex, a_iTextFlags);
		}
	}
}

void TXUIScene::SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex)
{
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		if (!IsXUIChild(pChild)) continue;
		TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
		if (pElement->IsA(&TGetClass(TXUIImagePresenter)))
			ShowImagePresenter(static_cast<TXUIImagePresenter*>(pElement), a_wszImage, a_iIndex);
		else
			pElement->SetImagePresenters(a_wszImage, a_iIndex);
	}
}

void TXUIScene::ShowImagePresenter(TXUIImagePresenter* a_pPresenter, const TWCHAR* a_wszImage, TINT a_iIndex)
{
	TBOOL bShow = a_wszImage != TNULL && TINT(a_pPresenter->GetDataAssoc()) == a_iIndex;
	if (bShow) a_pPresenter->SetImage(a_wszImage);
	a_pPresenter->SetVisible(bShow);
}

void TXUIScene::SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength)
{
	if (TXUIElement* pVisual = GetVisual()) pVisual->SetTextPresenters(a_wszText, a_iIndex, a_iLength);
}

void TXUIScene::SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex)
{
	if (TXUIElement* pVisual = GetVisual()) pVisual->SetTextPresenterData(a_pData, a_pExtra, a_iIndex);
}

} // namespace Varen
