#pragma once
// The focusable, skinnable base of every interactive XUI object (buttons, lists, scenes and the
// game's menus). Beside the element it keeps a skin visual, looked up by name in one of the UI
// system's two skins and kept as its last child, drawn beneath its other children; enabled,
// checkable and unfocussed-input flags; a text and an image path pushed into the visual's
// presenters; four navigation links kept as names and resolved to controls; and the focus and
// press states, each change of which plays a named-frame range on the visual. Events that the
// visual's timeline raises arrive through ProcessEvent and bubble up as press, focus and
// tab-changed notifications to the ancestors.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class TXUIScene;
class XURXUIControlData;

class TXUIControl : public TXUIElement
{
	TDECLARE_CLASS(TXUIControl, TXUIElement)

public:
	// m_uiControlFlags.
	static constexpr TUINT8 CONTROLFLAGS_ENABLED = 0x01;
	static constexpr TUINT8 CONTROLFLAGS_CHECKABLE = 0x02;
	// Set by the owning scene while it transitions: the control then takes no input.
	static constexpr TUINT8 CONTROLFLAGS_INTRANSITION = 0x04;
	static constexpr TUINT8 CONTROLFLAGS_UNFOCUSSEDINPUT = 0x08;

	// No press controller.
	static constexpr TINT8 NO_CONTROLLER = -1;
	// Controllers a scene keeps a focus entry for.
	static constexpr TINT NUM_CONTROLLERS = 4;

	// Makes a skin visual of that name from the UI system's common skin, or its second skin;
	// null when the skin lacks one.
	typedef TXUIElement* (*t_CreateSkinVisual)(const TWCHAR* a_wszName, TBOOL a_bSecondSkin);

	// Enabled, not checkable, state 0, no visual, no press controller.
	TXUIControl();
	// Clears the active scene's focus entries that point here, then destroys the visual and
	// the element.
	~TXUIControl() override;

	// ---- T2GUIElement ----
	// The visual first (unless it skips rendering), then the other children.
	void Render() override;
	void SetWidth(TFLOAT a_fWidth) override;
	void SetHeight(TFLOAT a_fHeight) override;
	void SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight) override;

	// ---- TXUIElement ----
	// The element, then OnCreateControl, the visual, text, image path, navigation names and
	// flags of the control record.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Event types 1-8 to OnPressEvent .. OnScrollEnd; others are not handled.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	// Object 0 is the control level (discrete values); higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
	TBOOL IsCheckable() override;
	TBOOL IsEnabled() override;
	// Each named direction takes the control of that name below a_pRoot; a name found nowhere
	// keeps the previous target.
	void ResolveNavLinks(TXUIElement* a_pRoot) override;

	// ---- Control operations ----
	// Event handlers; the three that bubble walk the XUI ancestors until one answers true.
	virtual TBOOL OnPressEvent();
	// Clears the UI system's press-pending flag, reports OnPress with the press controller (the
	// default controller when none) and forgets the press controller.
	virtual TBOOL OnPressEnd();
	virtual TBOOL OnSetFocus();
	virtual TBOOL OnTransFromEnd();
	virtual TBOOL OnTransToEnd();
	virtual TBOOL OnTransBackFromEnd();
	virtual TBOOL OnTransBackToEnd();
	// Reports OnChildTabChanged and forgets the press controller.
	virtual TBOOL OnTabChanged();
	virtual TBOOL OnScrollEnd();
	virtual const TWCHAR* GetText();
	// Keeps the pointer (not the characters) and shows the text in the visual's presenters.
	virtual void SetText(const TWCHAR* a_wszText, TINT a_iLength);
	// Hands the data to the visual's text presenters; nothing is kept.
	virtual void SetTextData(const void* a_pData, const void* a_pExtra);
	virtual const TWCHAR* GetImagePath();
	// Keeps the pointer and shows the image in the visual's image presenters.
	virtual void SetImagePath(const TWCHAR* a_wszPath);
	virtual TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController);
	virtual TBOOL HandlePointerButton(TINT a_iButton, TINT a_iController);
	virtual TBOOL HandlePointerMove(TINT a_iX, TINT a_iY, TINT a_iController);
	// Runs inside Create before the visual is made; scenes load their timeline here.
	virtual void OnCreateControl(TXUIResource* a_pResource, XURXUIElementData* a_pRecord);
	// Focus gained or lost: the state goes to 2 or 0 and the matching range plays. Gaining
	// focus raises the focus event unless the control was pressed.
	virtual void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill);
	virtual TBOOL IsUnfocussedInput();

	// Replaces the visual by the skin visual of that name ("skin2" first: the second skin),
	// else by the default visual of the record's XUI types; sized to the control and appended
	// as its last child.
	void CreateVisual(TXUIResource* a_pResource, const TWCHAR* a_wszName);
	// Plays on the visual the named-frame range of the current state.
	void PlayVisualState(TBOOL a_bInit, TBOOL a_bKill, TBOOL a_bSkip);
	// A change replays the state.
	void SetEnabled(TBOOL a_bEnabled);
	void SetUnfocussedInput(TBOOL a_bUnfocussedInput);
	void SetCheckable(TBOOL a_bCheckable);
	// The in-transition flag, set by the owning scene while it transitions.
	void SetInputLocked(TBOOL a_bLocked);
	TBOOL IsInputLocked() const { return (m_uiControlFlags & CONTROLFLAGS_INTRANSITION) != 0; }
	TUINT8 GetControlFlags() const { return m_uiControlFlags; }
	TXUIElement* GetVisual() const { return m_pVisual; }
	// The resolved target of direction 0 left, 1 right, 2 up, 3 down; null when unresolved.
	TXUIControl* GetNavLink(TINT a_iDirection) const;
	const TWCHAR* GetNavName(TINT a_iDirection) const;
	// Forgets the direction's link name and resolved target.
	void ClearNavLink(TINT a_iDirection);
	// Links the direction to a_pTarget under the target's id; null clears the link.
	void SetNavLink(TINT a_iDirection, TXUIControl* a_pTarget);
	// The controller that started the current press, NO_CONTROLLER for none.
	TINT GetPressController() const { return m_iPressController; }
	void SetPressController(TINT a_iController);
	// The nearest XUI ancestor that is a scene; null when none.
	TXUIScene* GetParentScene();

	// How visuals are made from the skins (a test's fake); null restores the UI system's.
	static void SetSkinVisualFactory(t_CreateSkinVisual a_fnCreate);

private:
	// Calls a_fnHandler on each XUI ancestor from the parent up until one answers true.
	template <class HANDLER>
	TBOOL Bubble(HANDLER a_fnHandler);
	// Unlinks and deletes the visual.
	void DestroyVisual();
	// The visual of the record's XUI types, most derived first, from the common skin.
	TXUIElement* CreateTypeVisual(TXUIResource* a_pResource);

	static t_CreateSkinVisual s_fnCreateSkinVisual;

	TXUIElement* m_pVisual;
	const TWCHAR* m_wszText;
	const TWCHAR* m_wszImagePath;
	const TWCHAR* m_awszNavNames[4];
	TXUIControl* m_apNavTargets[4];
	TUINT8 m_uiControlFlags;
	TINT8 m_iPressController;
};

// The object as a control; asserts that it is one (null passes).
TXUIControl* TXUICastControl(TObject* a_pObject);

} // namespace Varen
