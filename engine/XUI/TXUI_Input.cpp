// The XUI system's input: controller commands and pointer buttons go to the captured control,
// else up from the focused control of the active scene through its parent controls.

#include "engine/XUI/TXUI.h"

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

// The listener is off while the index changes, so it is never enabled with a half-made switch. It
// ends up enabled whatever its state was before, even when the controller stays the same.
void TXUI::SetDefaultController(TINT a_iController)
{
	m_pPointerListener->SetEnabled(TFALSE);
	m_iDefaultController = a_iController;
	m_pPointerListener->SetEnabled(TTRUE);
}

// A transition in either direction or a pending press blocks input. The handlers below ask this
// first, so a captured control gets nothing either while it holds.
TBOOL TXUI::IsInputBlocked() const
{
	return m_pTransToScene != TNULL || m_pTransBackFromScene != TNULL || m_bPressPending;
}

// Focus can be nested: a scene may be the focused element of another scene. The result is the
// innermost one, so a focused inner scene whose own focus is a button gives the button.
TXUIElement* TXUI::FindFocusedElement(TXUIScene* a_pScene, TINT a_iController)
{
	if (a_pScene == TNULL) return TNULL;
	TXUIElement* pElement = a_pScene->GetFocusElement(a_iController);
	while (pElement != TNULL && pElement->IsA(&TGetClass(TXUIScene))) {
		TXUIElement* pInner = static_cast<TXUIScene*>(pElement)->GetFocusElement(a_iController);
		// An inner scene without a focus of its own is itself the result, not null.
		if (pInner == TNULL) break;
		pElement = pInner;
	}
	return pElement;
}

// A locked, hidden or disabled control refuses every controller. After that the default controller
// passes at once, and another one needs a parent scene that accepts any: with default 0,
// controller 1 is refused when there is no parent scene.
TBOOL TXUI::CanControlTakeInput(TXUIControl* a_pControl, TINT a_iController, TINT a_iDefaultController)
{
	if (a_pControl->IsInputLocked() || !a_pControl->IsVisible() || !a_pControl->IsEnabled()) return TFALSE;
	if (a_iController == a_iDefaultController) return TTRUE;
	TXUIScene* pScene = a_pControl->GetParentScene();
	return pScene != TNULL && pScene->AcceptsAnyController();
}

// Offers the input to one control after another, from the focus upwards, until a handler returns
// true. No focus at all gives false.
template <class HANDLER>
TBOOL TXUI::WalkFocusedControls(TINT a_iController, HANDLER a_fnHandle)
{
	for (TXUIElement* pElement = FindFocusedElement(m_pActiveScene, a_iController); pElement != TNULL;
	     pElement = pElement->GetParentControl()) {
		// The loop step still runs, so an element that is no control is passed over and the climb
		// goes on.
		if (!pElement->IsControl()) continue;
		TXUIControl* pControl = static_cast<TXUIControl*>(pElement);
		// The check comes first, so the handler never sees a control that cannot take input; its
		// parents are still asked.
		if (CanControlTakeInput(pControl, a_iController, m_iDefaultController) && a_fnHandle(pControl)) return TTRUE;
	}
	return TFALSE;
}

TBOOL TXUI::HandleButtonDown(TINT a_iCommand, TINT a_iController)
{
	if (IsInputBlocked()) return TFALSE;
	// Capture is exclusive: the control's answer is final, and neither its state nor the
	// controller is checked here.
	if (m_pCapturedControl != TNULL) return m_pCapturedControl->HandleButtonDown(a_iCommand, a_iController);
	if (m_pActiveScene == TNULL || !m_pActiveScene->IsEnabled() || !m_pActiveScene->IsVisible()) return TFALSE;
	// Without a focus the scene itself gets the command. The two pointer handlers have no such
	// step and return false.
	if (m_pActiveScene->GetFocusElement(a_iController) == TNULL)
		return m_pActiveScene->HandleButtonDown(a_iCommand, a_iController);
	TXUIPointerInputListener* pListener = m_pPointerListener;
	return WalkFocusedControls(a_iController, [a_iCommand, a_iController, pListener](TXUIControl* a_pControl) {
		if (!a_pControl->HandleButtonDown(a_iCommand, a_iController)) return TFALSE;
		// Feedback needs command 0, a control that has handled it and the pointer over that same
		// control. A parent that takes the command for a hovered child therefore plays none.
		if (a_iCommand == 0 && a_pControl == pListener->GetHoveredControl()) pListener->PlayClickFeedback(a_iController);
		return TTRUE;
	});
}

TBOOL TXUI::HandlePointerButton(TINT a_iButton, TINT a_iController)
{
	if (IsInputBlocked()) return TFALSE;
	if (m_pCapturedControl != TNULL) return m_pCapturedControl->HandlePointerButton(a_iButton, a_iController);
	if (m_pActiveScene == TNULL || !m_pActiveScene->IsEnabled() || !m_pActiveScene->IsVisible()) return TFALSE;
	return WalkFocusedControls(a_iController, [a_iButton, a_iController](TXUIControl* a_pControl) {
		return a_pControl->HandlePointerButton(a_iButton, a_iController);
	});
}

TBOOL TXUI::HandlePointerMove(TINT a_iX, TINT a_iY, TINT a_iController)
{
	if (IsInputBlocked()) return TFALSE;
	if (m_pCapturedControl != TNULL) return m_pCapturedControl->HandlePointerMove(a_iX, a_iY, a_iController);
	if (m_pActiveScene == TNULL || !m_pActiveScene->IsEnabled() || !m_pActiveScene->IsVisible()) return TFALSE;
	// The coordinates do not choose the receiver: a move climbs from the focus as a button does.
	return WalkFocusedControls(a_iController, [a_iX, a_iY, a_iController](TXUIControl* a_pControl) {
		return a_pControl->HandlePointerMove(a_iX, a_iY, a_iController);
	});
}

TBOOL TXUI::UpdateInput(TFLOAT)
{
	if (IsInputBlocked()) return TFALSE;
	// Only the default controller drives the pointer, and the time step is not used.
	return m_pPointerListener->Update(m_iDefaultController);
}

} // namespace Varen
