/*
 * Adds the back command to the button's press sequence. HandleButtonDown decides whether a command
 * counts as back and starts the press through OnPressEvent, while OnPressEnd later leaves the
 * scene. The timeline methods remove this class's level from the object index before handing it to
 * the button.
 */
#include "engine/XUI/TXUIBackButton.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

namespace {

TObject* CreateXUIBackButton()
{
	return new (TXUI::s_pHeap) TXUIBackButton;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIBackButton, TXUIButton, &CreateXUIBackButton, &TCreateObjectInPlace<TXUIBackButton>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIBackButton));

void TXUIBackButton::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	// Each class level takes one off the index: 2 here is 1 for the button and 0 for the control.
	TXUIButton::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIBackButton::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                            TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIButton::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUIBackButton::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	TXUI* pXUI = TXUI::GetSingleton();
	const TBOOL bBack = a_iButton == TXUIScene::BUTTON_BACK ||
	                    (a_iButton == TXUIScene::BUTTON_ACCEPT && GetState() == STATE_FOCUSED);
	// Another controller's accept can still press the button through the base class.
	if (pXUI == TNULL || a_iController != pXUI->GetDefaultController() || !bBack)
		return TXUIButton::HandleButtonDown(a_iButton, a_iController);

	TXUIScene* pScene = GetParentScene();
	if (pScene == TNULL || pScene->GetBackScene() == TNULL) return TFALSE;
	return OnPressEvent();
}

TBOOL TXUIBackButton::OnPressEnd()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = GetParentScene();
	if (pXUI != TNULL && pScene != TNULL) pXUI->PopScene(pScene);
	TXUIButton::OnPressEnd();
	// Must follow the base call, which gives the button focus again.
	SetFocus(TFALSE, TFALSE, TFALSE);
	return TTRUE;
}

} // namespace Varen
