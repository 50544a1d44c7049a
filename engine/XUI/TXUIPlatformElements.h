#pragma once
// Walks and searches of an XUI tree that reach into skin visuals, used by the per-frame pass
// over platform-specific elements (TXUIScene::UpdatePlatformElements): picture variants per
// device type, prompt labels, speech-bubble skip prompts and remote-only prompts.
//
// A control's visual is one of its children here; the walks reach it only as the control's
// visual, never a second time as a child.

#include "engine/Core/TTypes.h"

namespace Varen {

class TXUIElement;

class TXUIPlatformElements
{
public:
	// Depth-first: false for a null element or when a_fnVisitor (element) → bool answers false
	// for it, whose children are then skipped. With a_bWithVisuals each control child's visual
	// is walked before the child.
	template <class VISITOR>
	static TBOOL VisitElementTree(TXUIElement* a_pElement, TBOOL a_bWithVisuals, VISITOR& a_rVisitor);

	// Search by Id (case-sensitive) that also looks into the visuals of scenes and back buttons;
	// the root itself only with a_bIncludeRoot. Null when none.
	static TXUIElement* FindElementDeep(TXUIElement* a_pRoot, const TWCHAR* a_wszName, TBOOL a_bIncludeRoot);

	// The visual of a control, null for any other element.
	static TXUIElement* GetControlVisual(TXUIElement* a_pElement);
	// The XUI child after a_pChild (the first with null) other than the parent's visual.
	static TXUIElement* NextChild(TXUIElement* a_pParent, TXUIElement* a_pVisual, TXUIElement* a_pChild);
};

template <class VISITOR>
TBOOL TXUIPlatformElements::VisitElementTree(TXUIElement* a_pElement, TBOOL a_bWithVisuals, VISITOR& a_rVisitor)
{
	if (a_pElement == TNULL || !a_rVisitor(a_pElement)) return TFALSE;
	TXUIElement* pOwnVisual = GetControlVisual(a_pElement);
	for (TXUIElement* pChild = NextChild(a_pElement, pOwnVisual, TNULL); pChild != TNULL;
	     pChild = NextChild(a_pElement, pOwnVisual, pChild)) {
		if (a_bWithVisuals) VisitElementTree(GetControlVisual(pChild), TTRUE, a_rVisitor);
		VisitElementTree(pChild, a_bWithVisuals, a_rVisitor);
	}
	return TTRUE;
}

} // namespace Varen
