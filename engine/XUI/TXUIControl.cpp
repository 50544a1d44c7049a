/*
 * Gives an element a skin-made visual and keeps the visual's frames in step with the control's
 * state. Create builds the visual, then applies text, image, navigation names and flags from the
 * record; later changes of focus, enabling or checking go through PlayVisualState, which picks a
 * named frame range. Events enter at ProcessEvent, reach a virtual handler, and for press end,
 * focus and tab changes climb the ancestors until one handles them. The visual is owned through
 * m_pVisual but is also linked as a child, which drawing and destruction both have to allow for.
 */
#include "engine/XUI/TXUIControl.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

namespace {

TObject* CreateXUIControl()
{
	return new (TXUI::s_pHeap) TXUIControl;
}

// The UI system's skins make the visuals; none without the system.
TXUIElement* CreateSkinVisualOfUI(const TWCHAR* a_wszName, TBOOL a_bSecondSkin)
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->CreateSkinVisual(a_wszName, a_bSecondSkin) : TNULL;
}

// Visual names with this prefix are asked of the second skin, without it.
constexpr TWCHAR s_wszXUISecondSkinPrefix[] = u"skin2";
// Counts the characters of the prefix above without its terminator; the two must change together,
// as it serves both to compare and to cut the name.
constexpr TINT XUICONTROL_SECOND_SKIN_PREFIX_LENGTH = 5;

// The ranges of the focused state: [with check][init][skip][disabled] as from, to.
struct XUIControlRange
{
	TINT m_iFrom;
	TINT m_iTo;
};

using TLC = TXUITimelineControl;

// A skipped range starts and ends on the same frame, so the visual lands on the end pose without
// playing the way there: [0][0][1][0] is EndFocus to EndFocus. The flags are used directly as
// indices and so must be exactly 0 or 1.
constexpr XUIControlRange s_aXUIControlFocusRanges[2][2][2][2] = {
    {
        // without check
        {{{TLC::FRAME_FOCUS, TLC::FRAME_ENDFOCUS}, {TLC::FRAME_FOCUSDISABLE, TLC::FRAME_ENDFOCUSDISABLE}},
         {{TLC::FRAME_ENDFOCUS, TLC::FRAME_ENDFOCUS}, {TLC::FRAME_ENDFOCUSDISABLE, TLC::FRAME_ENDFOCUSDISABLE}}},
        {{{TLC::FRAME_INITFOCUS, TLC::FRAME_ENDINITFOCUS},
          {TLC::FRAME_INITFOCUSDISABLE, TLC::FRAME_ENDINITFOCUSDISABLE}},
         {{TLC::FRAME_ENDINITFOCUS, TLC::FRAME_ENDINITFOCUS},
          {TLC::FRAME_ENDINITFOCUSDISABLE, TLC::FRAME_ENDINITFOCUSDISABLE}}},
    },
    {
        // with check; skip is not consulted at init
        {{{TLC::FRAME_FOCUSCHECK, TLC::FRAME_ENDFOCUSCHECK},
          {TLC::FRAME_FOCUSCHECKDISABLE, TLC::FRAME_ENDFOCUSCHECKDISABLE}},
         {{TLC::FRAME_ENDFOCUSCHECK, TLC::FRAME_ENDFOCUSCHECK},
          {TLC::FRAME_ENDFOCUSCHECKDISABLE, TLC::FRAME_ENDFOCUSCHECKDISABLE}}},
        {{{TLC::FRAME_INITFOCUSCHECK, TLC::FRAME_ENDINITFOCUSCHECK},
          {TLC::FRAME_INITFOCUSCHECKDISABLE, TLC::FRAME_ENDINITFOCUSCHECKDISABLE}},
         {{TLC::FRAME_INITFOCUSCHECK, TLC::FRAME_ENDINITFOCUSCHECK},
          {TLC::FRAME_INITFOCUSCHECKDISABLE, TLC::FRAME_ENDINITFOCUSCHECKDISABLE}}},
    },
};

// The tests run in order of precedence. Pressed ignores the check mark and the init, kill and skip
// flags; focused uses everything but kill; what remains is drawn as normal. Kill matters only to
// an enabled, unchecked control in the normal state.
XUIControlRange XUIControlStateRange(TUINT32 a_uiState, TBOOL a_bCheck, TBOOL a_bInit, TBOOL a_bKill, TBOOL a_bSkip,
                                     TBOOL a_bEnabled)
{
	if (a_uiState == TXUIElement::STATE_PRESSED)
		return a_bEnabled ? XUIControlRange{TLC::FRAME_PRESS, TLC::FRAME_ENDPRESS}
		                  : XUIControlRange{TLC::FRAME_PRESSDISABLE, TLC::FRAME_ENDPRESSDISABLE};
	if (a_uiState == TXUIElement::STATE_FOCUSED)
		return s_aXUIControlFocusRanges[a_bCheck][a_bInit][a_bSkip][!a_bEnabled];
	if (a_bCheck)
		return a_bEnabled ? XUIControlRange{TLC::FRAME_NORMALCHECK, TLC::FRAME_ENDNORMALCHECK}
		                  : XUIControlRange{TLC::FRAME_NORMALCHECKDISABLE, TLC::FRAME_ENDNORMALCHECKDISABLE};
	if (!a_bEnabled) return {TLC::FRAME_NORMALDISABLE, TLC::FRAME_ENDNORMALDISABLE};
	// Losing focus starts at KillFocus and runs through to EndNormal, so the normal frames follow
	// without a second call.
	return a_bKill ? XUIControlRange{TLC::FRAME_KILLFOCUS, TLC::FRAME_ENDNORMAL}
	               : XUIControlRange{TLC::FRAME_NORMAL, TLC::FRAME_ENDNORMAL};
}

// The UI system's controller when a press has none of its own.
TINT XUIControlDefaultController()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetDefaultController() : 0;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIControl, TXUIElement, &CreateXUIControl, &TCreateObjectInPlace<TXUIControl>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIControl));

// Shared by all controls. SetSkinVisualFactory replaces it, and passing null there restores this
// default, so it can be called without a null test.
TXUIControl::t_CreateSkinVisual TXUIControl::s_fnCreateSkinVisual = &CreateSkinVisualOfUI;

TXUIControl::TXUIControl()
    : m_pVisual(TNULL), m_wszText(TNULL), m_wszImagePath(TNULL), m_awszNavNames{TNULL, TNULL, TNULL, TNULL},
      m_apNavTargets{TNULL, TNULL, TNULL, TNULL}, m_uiControlFlags(CONTROLFLAGS_ENABLED),
      m_iPressController(NO_CONTROLLER)
{
}

TXUIControl::~TXUIControl()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	// The active scene holds plain pointers to its focused elements, one per controller. Each one
	// that names this control is cleared, or it would dangle after the delete.
	if (pActive != TNULL) {
		for (TINT iController = 0; iController < TXUIScene::MAXCONTROLLERS; iController++)
			if (pActive->GetFocusElement(iController) == this) pActive->SetFocusElement(TNULL, iController);
	}
	TXUIPointerInputListener* pListener = pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
	// The pointer listener's hovered control needs the same treatment.
	if (pListener != TNULL && pListener->GetHoveredControl() == this) pListener->ClearHover();
	DestroyVisual();
}

TXUIControl* TXUICastControl(TObject* a_pObject)
{
	// The assert reports a wrong type, and the test below still turns it into null, so callers get
	// either a real control or nothing.
	TASSERT_SITE((a_pObject == TNULL) || a_pObject->IsA(&TGetClass(TXUIControl)),
	             "( a_pObject == TNULL ) || a_pObject->IsA( &TGetClass( TXUIControl ) )", "TASSERT");
	if (a_pObject == TNULL || !a_pObject->IsA(&TGetClass(TXUIControl))) return TNULL;
	return static_cast<TXUIControl*>(a_pObject);
}

void TXUIControl::SetSkinVisualFactory(t_CreateSkinVisual a_fnCreate)
{
	s_fnCreateSkinVisual = a_fnCreate != TNULL ? a_fnCreate : &CreateSkinVisualOfUI;
}

// ---- Drawing and size ----

void TXUIControl::Render()
{
	// Without a visual there are only children to draw, which the GUI base does.
	if (m_pVisual == TNULL) {
		T2GUIElement::Render();
		return;
	}
	// The visual is drawn ahead of the other children, so they appear over it. It is called
	// directly here, so its own SkipRender has to be asked first.
	if (!m_pVisual->SkipRender()) {
		m_pVisual->PreRender();
		m_pVisual->Render();
		m_pVisual->PostRender();
	}
	// The visual is a child: hidden while the others draw, so that it is not drawn twice.
	TBOOL bVisible = m_pVisual->GetFlag(FLAGS_VISIBLE);
	m_pVisual->SetVisible(TFALSE);
	T2GUIElement::Render();
	// Puts back the saved flag rather than setting it, so a visual that was already hidden stays
	// hidden.
	m_pVisual->SetVisible(bVisible);
}

void TXUIControl::SetWidth(TFLOAT a_fWidth) { TXUIElement::SetWidth(a_fWidth); }
void TXUIControl::SetHeight(TFLOAT a_fHeight) { TXUIElement::SetHeight(a_fHeight); }
void TXUIControl::SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight) { TXUIElement::SetDimensions(a_fWidth, a_fHeight); }

// ---- Creation ----

TBOOL TXUIControl::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	// Runs before the visual is made: an override that sets m_pVisual here keeps it, because the
	// creation below happens only while the pointer is null.
	OnCreateControl(a_pResource, a_pRecord);

	// A record without the control level leaves the control as constructed.
	XURXUIControlData* pRecord = XURXUIControlData::FromElementData(a_pRecord);
	if (pRecord == TNULL) return TTRUE;

	// The visual must exist before the text and image are set, as both setters pass their value on
	// to its presenters.
	if (m_pVisual == TNULL) CreateVisual(a_pResource, a_pResource->GetString(pRecord->m_uiVisual));
	if (pRecord->m_uiText != 0) SetText(a_pResource->GetString(pRecord->m_uiText), -1);
	if (pRecord->m_uiImagePath != 0) SetImagePath(a_pResource->GetString(pRecord->m_uiImagePath));
	// Stores only names, since the targets may not have been created yet; ResolveNavLinks turns
	// them into controls later.
	for (TINT i = 0; i < XURXUIControlData::NAV_NUMOF; i++)
		if (pRecord->m_auiNav[i] != 0) m_awszNavNames[i] = a_pResource->GetString(pRecord->m_auiNav[i]);
	SetUnfocussedInput(pRecord->m_bUnfocussedInput);
	SetEnabled(pRecord->m_bEnabled);
	// SetEnabled plays nothing when the value is unchanged, and a control starts out enabled. This
	// call gives an enabled control its first frames.
	if (m_pVisual != TNULL) PlayVisualState(TFALSE, TFALSE, TFALSE);
	return TTRUE;
}

void TXUIControl::OnCreateControl(TXUIResource*, XURXUIElementData*) {}

void TXUIControl::DestroyVisual()
{
	if (m_pVisual == TNULL) return;
	// Taken out of the child list before the delete, so the tree keeps no pointer to freed memory.
	m_pVisual->Unlink();
	delete m_pVisual;
	m_pVisual = TNULL;
}

void TXUIControl::CreateVisual(TXUIResource* a_pResource, const TWCHAR* a_wszName)
{
	// The old visual goes first, even if no new one can be made; the control is then left without
	// one.
	DestroyVisual();
	if (a_wszName != TNULL && a_wszName[0] != 0) {
		TBOOL bSecondSkin =
		    T2String16::Compare(a_wszName, s_wszXUISecondSkinPrefix, XUICONTROL_SECOND_SKIN_PREFIX_LENGTH) == 0;
		// "skin2Button" asks the second skin for "Button", while "Button" is passed on whole with
		// the flag false.
		m_pVisual = s_fnCreateSkinVisual(bSecondSkin ? a_wszName + XUICONTROL_SECOND_SKIN_PREFIX_LENGTH : a_wszName,
		                                 bSecondSkin);
	}
	// Reached when the name is empty or the skin has no such visual; the control's type then
	// decides.
	if (m_pVisual == TNULL) m_pVisual = CreateTypeVisual(a_pResource);
	if (m_pVisual == TNULL) return;
	// Sized before linking, so it enters the tree with the control's current dimensions.
	m_pVisual->SetDimensions(GetWidth(), GetHeight());
	AddChildTail(m_pVisual);
}

TXUIElement* TXUIControl::CreateTypeVisual(TXUIResource* a_pResource)
{
	// A control without object data has no type to search by.
	if (m_pObjectData == TNULL) return TNULL;
	const XURXUITypeInfo* pTypeInfo = m_pObjectData->GetTypeInfo();
	TASSERT_SITE(0 == T2String16::Compare(pTypeInfo->m_wszTypeName, a_pResource->GetString(m_pObjectData->GetTypeIndex())),
	             "0 == TStringManager::String16Compare( pTypeInfo->GetXuiType(), a_rResource.GetString( "
	             "TSTATICCAST( XURXUIControlData, m_pData )->m_uiTypeIndex ) )",
	             "TASSERT");
	// Goes from the control's own type towards its bases, so a type without a skin visual borrows
	// that of its nearest base that has one. These lookups always pass the flag for the second
	// skin as false.
	for (; pTypeInfo != TNULL; pTypeInfo = pTypeInfo->m_pBaseTypeInfo) {
		TXUIElement* pVisual = s_fnCreateSkinVisual(pTypeInfo->m_wszTypeName, TFALSE);
		if (pVisual != TNULL) return pVisual;
	}
	return TNULL;
}

// ---- Visual states ----

void TXUIControl::PlayVisualState(TBOOL a_bInit, TBOOL a_bKill, TBOOL a_bSkip)
{
	if (m_pVisual == TNULL) return;
	// The checked value counts only when the control is checkable, whatever IsChecked returns.
	TBOOL bCheck = IsCheckable() && IsChecked();
	XUIControlRange oRange = XUIControlStateRange(GetState(), bCheck, a_bInit, a_bKill, a_bSkip, IsEnabled());
	m_pVisual->PlayNamedFrameRange(oRange.m_iFrom, oRange.m_iTo);
}

void TXUIControl::SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill)
{
	TBOOL bFocused = GetState() == STATE_FOCUSED;
	// Pressed counts as not focused. Asking for focus therefore brings a pressed control back to
	// focused, while taking focus away from a pressed one returns here and leaves it pressed.
	if (a_bFocus == bFocused) return;
	TBOOL bWasPressed = TFALSE;
	if (a_bFocus) {
		bWasPressed = GetState() == STATE_PRESSED;
		SetFlags(STATE_FOCUSED, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
		// The state is already set, so handlers see the control focused. Returning from a press is
		// no new gain of focus, so the ancestors are not told again.
		if (!bWasPressed) ProcessEvent(TXUITimelineControl::EVENT_FOCUSGAINED, TNULL);
		TXUI::NoteDevMark(GetID());
	} else {
		SetFlags(STATE_NORMAL, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	}
	// After a press the skip flag is set, so at a_bInit false the visual goes straight to the end
	// of its focus frames instead of replaying them.
	PlayVisualState(a_bInit, a_bKill, bWasPressed);
}

void TXUIControl::SetEnabled(TBOOL a_bEnabled)
{
	// An unchanged value must not restart the frames that are playing.
	if (a_bEnabled == IsEnabled()) return;
	if (a_bEnabled) m_uiControlFlags |= CONTROLFLAGS_ENABLED;
	else m_uiControlFlags &= TUINT8(~CONTROLFLAGS_ENABLED);
	PlayVisualState(TFALSE, TFALSE, TFALSE);
}

void TXUIControl::SetUnfocussedInput(TBOOL a_bUnfocussedInput)
{
	// Unlike SetEnabled, this changes the flag alone and leaves the visual as it is.
	if (a_bUnfocussedInput) m_uiControlFlags |= CONTROLFLAGS_UNFOCUSSEDINPUT;
	else m_uiControlFlags &= TUINT8(~CONTROLFLAGS_UNFOCUSSEDINPUT);
}

void TXUIControl::SetCheckable(TBOOL a_bCheckable)
{
	// Nothing is replayed here; the change shows when PlayVisualState next runs.
	if (a_bCheckable) m_uiControlFlags |= CONTROLFLAGS_CHECKABLE;
	else m_uiControlFlags &= TUINT8(~CONTROLFLAGS_CHECKABLE);
}

void TXUIControl::SetInputLocked(TBOOL a_bLocked)
{
	if (a_bLocked) m_uiControlFlags |= CONTROLFLAGS_INTRANSITION;
	else m_uiControlFlags &= TUINT8(~CONTROLFLAGS_INTRANSITION);
}

TBOOL TXUIControl::IsCheckable() { return (m_uiControlFlags & CONTROLFLAGS_CHECKABLE) != 0; }
TBOOL TXUIControl::IsEnabled() { return (m_uiControlFlags & CONTROLFLAGS_ENABLED) != 0; }
TBOOL TXUIControl::IsUnfocussedInput() { return (m_uiControlFlags & CONTROLFLAGS_UNFOCUSSEDINPUT) != 0; }

void TXUIControl::SetPressController(TINT a_iController)
{
	// Stored in 8 bits, so the number must lie between -128 and 127. NO_CONTROLLER stands for none
	// recorded.
	m_iPressController = TINT8(a_iController);
}

// ---- Text, image and navigation ----

const TWCHAR* TXUIControl::GetText() { return m_wszText; }

void TXUIControl::SetText(const TWCHAR* a_wszText, TINT a_iLength)
{
	// Keeps the pointer, not a copy, so the string must outlive its use here. The length goes only
	// to the presenters; GetText returns the whole string even if just part of it is shown.
	m_wszText = a_wszText;
	if (m_pVisual != TNULL) m_pVisual->SetTextPresenters(a_wszText, 0, a_iLength);
}

void TXUIControl::SetTextData(const void* a_pData, const void* a_pExtra)
{
	if (m_pVisual != TNULL) m_pVisual->SetTextPresenterData(a_pData, a_pExtra, 0);
}

const TWCHAR* TXUIControl::GetImagePath() { return m_wszImagePath; }

void TXUIControl::SetImagePath(const TWCHAR* a_wszPath)
{
	// Remembered even without a visual, so GetImagePath still answers; a visual made later does
	// not receive it from CreateVisual.
	m_wszImagePath = a_wszPath;
	if (m_pVisual != TNULL) m_pVisual->SetImagePresenters(a_wszPath, 0);
}

TXUIControl* TXUIControl::GetNavLink(TINT a_iDirection) const
{
	TASSERT(a_iDirection >= 0 && a_iDirection < XURXUIControlData::NAV_NUMOF);
	// The range is tested again after the assert, so a bad direction yields null instead of a read
	// outside the array.
	if (a_iDirection < 0 || a_iDirection >= XURXUIControlData::NAV_NUMOF) return TNULL;
	return m_apNavTargets[a_iDirection];
}

const TWCHAR* TXUIControl::GetNavName(TINT a_iDirection) const
{
	TASSERT(a_iDirection >= 0 && a_iDirection < XURXUIControlData::NAV_NUMOF);
	if (a_iDirection < 0 || a_iDirection >= XURXUIControlData::NAV_NUMOF) return TNULL;
	return m_awszNavNames[a_iDirection];
}

void TXUIControl::ClearNavLink(TINT a_iDirection)
{
	TASSERT(a_iDirection >= 0 && a_iDirection < XURXUIControlData::NAV_NUMOF);
	if (a_iDirection < 0 || a_iDirection >= XURXUIControlData::NAV_NUMOF) return;
	// Both go together: with the name left in place, the next ResolveNavLinks would set the target
	// again.
	m_awszNavNames[a_iDirection] = TNULL;
	m_apNavTargets[a_iDirection] = TNULL;
}

void TXUIControl::SetNavLink(TINT a_iDirection, TXUIControl* a_pTarget)
{
	TASSERT(a_iDirection >= 0 && a_iDirection < XURXUIControlData::NAV_NUMOF);
	if (a_iDirection < 0 || a_iDirection >= XURXUIControlData::NAV_NUMOF) return;
	// Taking the target's id as the name keeps the two in agreement if the links are resolved
	// again. A null target clears both.
	m_awszNavNames[a_iDirection] = a_pTarget != TNULL ? a_pTarget->GetID() : TNULL;
	m_apNavTargets[a_iDirection] = a_pTarget;
}

void TXUIControl::ResolveNavLinks(TXUIElement* a_pRoot)
{
	if (a_pRoot == TNULL) return;
	for (TINT i = 0; i < XURXUIControlData::NAV_NUMOF; i++) {
		if (m_awszNavNames[i] == TNULL) continue;
		TXUIElement* pTarget = a_pRoot->FindChildElement(m_awszNavNames[i]);
		// A name that is not found, or that belongs to something other than a control, leaves the
		// previous target as it was.
		if (pTarget != TNULL && pTarget->IsA(&TGetClass(TXUIControl)))
			m_apNavTargets[i] = static_cast<TXUIControl*>(pTarget);
	}
}

TXUIScene* TXUIControl::GetParentScene()
{
	// The search starts at the parent, so a scene asking this gets the scene around it and not
	// itself.
	for (T2GUIElement* pParent = GetParent(); pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT);
	     pParent = pParent->GetParent()) {
		TXUIElement* pElement = static_cast<TXUIElement*>(pParent);
		if (pElement->IsA(&TGetClass(TXUIScene))) return static_cast<TXUIScene*>(pElement);
	}
	return TNULL;
}

// ---- Events ----

TBOOL TXUIControl::ProcessEvent(TINT a_iEvent, const TWCHAR*)
{
	// The result says whether the event was handled; events not listed count as unhandled.
	switch (a_iEvent) {
		case TXUITimelineControl::EVENT_PRESS: return OnPressEvent();
		case TXUITimelineControl::EVENT_PRESSEND: return OnPressEnd();
		case TXUITimelineControl::EVENT_FOCUSGAINED: return OnSetFocus();
		case TXUITimelineControl::EVENT_TRANSFROMEND: return OnTransFromEnd();
		case TXUITimelineControl::EVENT_TRANSTOEND: return OnTransToEnd();
		case TXUITimelineControl::EVENT_TRANSBACKFROMEND: return OnTransBackFromEnd();
		case TXUITimelineControl::EVENT_TRANSBACKTOEND: return OnTransBackToEnd();
		case TXUITimelineControl::EVENT_SCROLLEND: return OnScrollEnd();
		default: return TFALSE;
	}
}

template <class HANDLER>
TBOOL TXUIControl::Bubble(HANDLER a_fnHandler)
{
	// A control outside any tree has no one to tell.
	if (GetParent() == TNULL) return TFALSE;
	TASSERT_SITE(TTRUE == GetParent()->GetFlag(T2GUIElement::FLAGS_XUIELEMENT),
	             "TTRUE == GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )", "TASSERT");
	// Goes from the nearest ancestor upwards and stops at the first one that returns true, so
	// outer elements hear only what inner ones declined. A parent without the XUI flag ends the
	// walk, as the cast would not hold for it.
	for (T2GUIElement* pParent = GetParent(); pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT);
	     pParent = pParent->GetParent()) {
		if (a_fnHandler(static_cast<TXUIElement*>(pParent))) return TTRUE;
	}
	return TFALSE;
}

TBOOL TXUIControl::OnPressEvent() { return TFALSE; }

TBOOL TXUIControl::OnPressEnd()
{
	TXUI* pXUI = TXUI::GetSingleton();
	// Cleared before the ancestors are told, so their handlers find no press pending.
	if (pXUI != TNULL) pXUI->SetPressPending(TFALSE);
	// A press that recorded no controller is credited to the system's default one, or to 0 without
	// a system.
	TINT iController = m_iPressController != NO_CONTROLLER ? TINT(m_iPressController) : XUIControlDefaultController();
	TBOOL bHandled = Bubble([this, iController](TXUIElement* a_pAncestor) { return a_pAncestor->OnPress(this, iController); });
	// Forgotten only once the ancestors have been told, so the next press cannot inherit this
	// controller.
	m_iPressController = NO_CONTROLLER;
	return bHandled;
}

TBOOL TXUIControl::OnSetFocus()
{
	return Bubble([this](TXUIElement* a_pAncestor) { return a_pAncestor->OnChildSetFocus(this); });
}

TBOOL TXUIControl::OnTabChanged()
{
	TBOOL bHandled = Bubble([this](TXUIElement* a_pAncestor) { return a_pAncestor->OnChildTabChanged(this); });
	// A tab change also ends with no recorded controller, just as a finished press does.
	m_iPressController = NO_CONTROLLER;
	return bHandled;
}

// These defaults answer false, meaning not handled; derived classes override the ones they need.
TBOOL TXUIControl::OnTransFromEnd() { return TFALSE; }
TBOOL TXUIControl::OnTransToEnd() { return TFALSE; }
TBOOL TXUIControl::OnTransBackFromEnd() { return TFALSE; }
TBOOL TXUIControl::OnTransBackToEnd() { return TFALSE; }
TBOOL TXUIControl::OnScrollEnd() { return TFALSE; }
TBOOL TXUIControl::HandleButtonDown(TINT, TINT) { return TFALSE; }
TBOOL TXUIControl::HandlePointerButton(TINT, TINT) { return TFALSE; }
TBOOL TXUIControl::HandlePointerMove(TINT, TINT, TINT) { return TFALSE; }

// ---- Timelines ----

void TXUIControl::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                    TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		// One level is taken off: object 1 here is object 0 of the element.
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TASSERT_SITE(a_uiPropIndex < XURXUIControlData::Prop_NUMOF, "a_uiPropIndex < XURXUIControlData::Prop_NUMOF",
	             "TASSERT");
	// Every control property is discrete.
	TUINT32 uiValue = a_uiFrom;
	// There is no blending: at 0.0 or 0.99 the floor is 0 and the starting value holds, and only
	// at 1.0 is the target value taken.
	if (std::floor(a_fScalar) != 0.0f) {
		TASSERT_SITE(a_fScalar == 1.0f, "a_fScalar == 1.0f", "TASSERT");
		uiValue = a_uiTo;
	}
	// Looked up for every property, though only the visual, navigation, text and image cases use
	// the string.
	const TWCHAR* wszValue = a_pResource->GetString(TUINT16(uiValue));

	switch (a_uiPropIndex) {
		case XURXUIControlData::Prop_Visual: {
			XURXUIControlData* pRecord = XURXUIControlData::FromElementData(m_pObjectData);
			TUINT32 uiCurrent = pRecord != TNULL ? pRecord->m_uiVisual : 0;
			if (m_pVisual == TNULL || uiValue != uiCurrent) CreateVisual(a_pResource, wszValue);
			break;
		}
		case XURXUIControlData::Prop_Enabled:
			if (uiValue != (IsEnabled() ? 1u : 0u)) SetEnabled(uiValue == 1);
			break;
		case XURXUIControlData::Prop_UnfocussedInput: SetUnfocussedInput(uiValue != 0); break;
		case XURXUIControlData::Prop_NavLeft:
		case XURXUIControlData::Prop_NavRight:
		case XURXUIControlData::Prop_NavUp:
		case XURXUIControlData::Prop_NavDown: {
			// Relies on the four navigation properties being consecutive and in the same order as
			// the direction arrays.
			TINT iDirection = TINT(a_uiPropIndex - XURXUIControlData::Prop_NavLeft);
			m_awszNavNames[iDirection] = wszValue;
			T2GUIElement* pParent = GetParent();
			TBOOL bXUIParent = pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT);
			TASSERT_SITE(bXUIParent, "GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )", "TASSERT");
			// Searched from the parent, so siblings can be found. Unlike ResolveNavLinks, a name
			// without a match clears the target.
			TXUIElement* pTarget = bXUIParent ? static_cast<TXUIElement*>(pParent)->FindChildControl(wszValue) : TNULL;
			m_apNavTargets[iDirection] = pTarget != TNULL ? TXUICastControl(pTarget) : TNULL;
			break;
		}
		case XURXUIControlData::Prop_Text:
			// Goes straight to the presenters; m_wszText is untouched, so GetText still returns
			// the string last given to SetText. The image path below works the same way.
			if (m_pVisual != TNULL) m_pVisual->SetTextPresenters(wszValue, 0, -1);
			break;
		case XURXUIControlData::Prop_ImagePath:
			if (m_pVisual != TNULL) m_pVisual->SetImagePresenters(wszValue, 0);
			break;
		default: break; // ClassOverride and the unnamed property change nothing
	}
}

void TXUIControl::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                         TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	TASSERT_SITE(a_uiObjectIndex > 0, "a_uiObjectIndex > 0", "TASSERT");
	// The control level has no float properties, so object 0 stops here and higher objects go to
	// the element, one lower.
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
