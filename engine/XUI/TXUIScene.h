#pragma once
// A control that is a whole screen or a nested panel: menus, pause and score screens and every
// HUD layer derive from it. A scene plays its transitions and animations on its own timeline
// control, keeps one focused control per controller with a default focus and a back button
// found among its children, moves the focus along the controls' navigation links, and runs
// its four transitions (TransTo, TransFrom, TransBackTo, TransBackFrom), each optionally with a
// transition visual from the common skin. An ended scene leaves the tree on its next tick and
// is deleted unless it is persistent. The UI system (TXUI) owns the active scene and starts
// the transitions; the scene finishes them.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITimelineControl.h"

namespace Varen {

class TXUIImagePresenter;

class TXUIScene : public TXUIControl
{
	TDECLARE_CLASS(TXUIScene, TXUIControl)

public:
	static constexpr TINT MAXCONTROLLERS = 4;

	// Scene flags.
	enum : TUINT8
	{
		SCENEFLAG_ENDREQUESTED = 0x01,
		SCENEFLAG_PERSISTENT = 0x02,
		// The scene's timeline reached the end frame of the running transition.
		SCENEFLAG_TRANSITIONEND = 0x04,
		SCENEFLAG_HIDEAFTERTRANSFROM = 0x08,
		SCENEFLAG_HITTEST = 0x10,
		SCENEFLAG_ANYCONTROLLER = 0x20,
	};

	// Transition kinds of SetTransition, which are also the slots of the transition visuals.
	enum TRANSITION : TINT
	{
		TRANSITION_FROM,
		TRANSITION_TO,
		TRANSITION_BACKFROM,
		TRANSITION_BACKTO,
		TRANSITION_NUMOF,
	};

	// Buttons of HandleButtonDown.
	enum : TINT
	{
		BUTTON_ACCEPT,
		BUTTON_BACK,
		BUTTON_UP,
		BUTTON_DOWN,
		BUTTON_LEFT,
		BUTTON_RIGHT,
	};

	// Flags 0x18, state 0, no focus.
	TXUIScene();
	// Destroys the transition visuals, leaves the active-scene slot when it holds this scene,
	// then the control.
	~TXUIScene() override;

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	TXUIElement* GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController) override;
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
	void SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex, TINT a_iImageIndex,
	                   TINT a_iTextFlags) override;
	void SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength) override;
	void SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex) override;
	void SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex) override;
	void OnCreated() override;

	// ---- TXUIControl ----
	// Set the transition-end flag; handled.
	TBOOL OnTransFromEnd() override;
	TBOOL OnTransToEnd() override;
	TBOOL OnTransBackFromEnd() override;
	TBOOL OnTransBackToEnd() override;
	// Back button first, then navigation along the focused control's links.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	// Loads the scene's timeline control from the record.
	void OnCreateControl(TXUIResource* a_pResource, XURXUIElementData* a_pRecord) override;
	void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill) override;

	// ---- Scene ----
	virtual void SetControllerFocus(TXUIElement* a_pElement, TINT a_iController);
	virtual void TransTo();
	virtual void TransFrom();
	virtual void TransBackTo();
	virtual void TransBackFrom();
	virtual void OnTransToComplete();
	virtual void OnTransFromComplete();
	virtual void OnTransBackToComplete();
	virtual void OnTransBackFromComplete();

	// The controller's focused element; the controller must be below MAXCONTROLLERS.
	TXUIElement* GetFocusElement(TINT a_iController) const;
	void SetFocusElement(TXUIElement* a_pElement, TINT a_iController);
	TXUIControl* GetDefaultFocus() const { return m_pDefaultFocus; }
	void SetDefaultFocus(TXUIControl* a_pControl) { m_pDefaultFocus = a_pControl; }
	TXUIControl* GetBackButton() const { return m_pBackButton; }
	TXUIScene* GetBackScene() const { return m_pBackScene; }
	void SetBackScene(TXUIScene* a_pScene) { m_pBackScene = a_pScene; }
	TXUITimelineControl* GetTimelineControl() { return &m_oTimelineControl; }
	TXUIElement* GetTransitionVisual(TRANSITION a_eKind) const { return m_apTransitionVisuals[a_eKind]; }
	// Replaces a transition's visual by the common skin's visual of that name; nothing when the
	// current one carries the name or the skin has none.
	void SetTransition(TINT a_iKind, const TWCHAR* a_wszName);
	// Registers the scene with the UI system's persistent scenes once and marks it.
	void SetPersistent();
	TBOOL IsPersistent() const { return (m_uiSceneFlags & SCENEFLAG_PERSISTENT) != 0; }
	TUINT8 GetSceneFlags() const { return m_uiSceneFlags; }
	void SetSceneFlags(TUINT8 a_uiFlags) { m_uiSceneFlags = a_uiFlags; }
	TBOOL AcceptsAnyController() const { return (m_uiSceneFlags & SCENEFLAG_ANYCONTROLLER) != 0; }
	// The next Tick removes the scene.
	void RequestEnd() { m_uiSceneFlags |= SCENEFLAG_ENDREQUESTED; }
	TBOOL IsIgnorePresses() const { return m_bIgnorePresses; }
	TUINT32 GetInterruptTransitions() const { return m_uiInterruptTransitions; }
	const TWCHAR* GetClassOverride() const { return m_wszClassOverride; }
	TINT GetTransitionVariant() const { return m_iTransitionVariant; }
	// Numbered transition frames ("TransTo3".."EndTransTo3"); 0 plays the plain names.
	void SetTransitionVariant(TINT a_iVariant) { m_iTransitionVariant = a_iVariant; }
	void ResetTimeline();
	// The named frame's time in seconds, -1 when the scene's timeline has no such frame.
	TFLOAT GetNamedFrameTime(const TWCHAR* a_wszName);
	// Poses the scene's timeline at a_fTime (no wrap) when that differs from its time.
	void SetTimelineTime(TFLOAT a_fTime);
	// The per-frame pass over the platform-specific elements below a_pRoot.
	static void UpdatePlatformElements(TXUIElement* a_pRoot, TBOOL a_bForce);

protected:
	// Sets or clears every focus element's in-transition flag.
	void SetFocusInTransition(TBOOL a_bInTransition);
	// The parent scene's focus entry and the active scene after a transition in.
	void BecomeActive();

	TBOOL m_bIgnorePresses;
	TUINT8 m_uiSceneFlags;
	TXUITimelineControl m_oTimelineControl;
	TXUIElement* m_apFocusElements[MAXCONTROLLERS];
	TXUIControl* m_pDefaultFocus;
	TXUIControl* m_pBackButton;
	const TWCHAR* m_wszClassOverride;
	TXUIElement* m_apTransitionVisuals[TRANSITION_NUMOF];
	TUINT32 m_uiInterruptTransitions;
	TXUIScene* m_pBackScene;
	TINT m_iTransitionVariant;

private:
	// The common skin's visual of a_wszName bound to this scene with wrap cleared; null when
	// the name is empty or the skin has none.
	TXUIElement* MakeTransitionVisual(const TWCHAR* a_wszName);
	// Starts a transition visual from its start, wrap cleared.
	static void StartTransitionVisual(TXUIElement* a_pVisual);
	// Ticks a transition visual; true when it is done (none counts as done).
	static TBOOL TickTransitionVisual(TXUIElement* a_pVisual, TFLOAT a_fDeltaTime);
	// Plays the transition's frames on the scene's timeline with the variant.
	void PlayTransition(TINT a_iFrom);
	// The default focus of a scene without a DefaultFocus name: the first tab scene among the
	// direct children, else the first list, radio group, control.
	TXUIControl* FindDefaultFocusChild();
	// The completion hook of the transition of that state, when its condition holds.
	void CompleteTransition(TUINT32 a_uiState);
	// End requested: leaves the active scene or its focus entries, then unlinks or dies.
	void EndScene();
	// A zero cursor move from the first mouse, through the input interface's emitter.
	static void SendCursorEvent();
	// Shows a_wszImage on an image presenter whose index is a_iIndex, else hides it.
	static void ShowImagePresenter(TXUIImagePresenter* a_pPresenter, const TWCHAR* a_wszImage, TINT a_iIndex);
};

} // namespace Varen
