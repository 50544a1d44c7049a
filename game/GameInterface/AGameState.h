#pragma once
// Base of every game state. States live on the stack of the game-state controller, which
// alone moves them through their life (inserted, activated, suspended, resumed, removed) and
// owns them. A state may also own child states that receive its notifications.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TObject.h"
#include "game/Input/AInputHelperSimple.h"

namespace Varen {
class T2GUIRectangle;
}

class AGameState : public Varen::TObject, public Varen::T2DList<AGameState>::Node
{
	TDECLARE_CLASS(AGameState, Varen::TObject)

public:
	enum FLAGS : TUINT8
	{
		FLAGS_Active = 1,
		FLAGS_Inserted = 2,
		FLAGS_Suspended = 4,
	};

	// The input code the base update watches to open the console.
	static constexpr TINT CONSOLE_KEY_CODE = 0x2002D;
	// The viewport whose fade the states drive.
	static constexpr TINT FADE_VIEWPORT = 0;
	// Side of the square load icon, in GUI units.
	static constexpr TFLOAT LOAD_ICON_SIZE = 50.0f;
	static constexpr const TCHAR* LOAD_ICON_TEXTURE = "loadicon.tga";

	// The load icon shared by every state, made at start-up once the 2D GUI has its renderer. It
	// is in no GUI tree: RenderLoadIcon draws it on its own while it is visible, and the base
	// update hides it once asset streaming has no jobs left.
	static void CreateLoadIcon();
	static void DestroyLoadIcon();
	static void RenderLoadIcon();
	static Varen::T2GUIRectangle* GetLoadIcon() { return sm_pLoadIconRect; }

	AGameState();
	// Deletes every child state.
	~AGameState() override;

	virtual void OnRender() {}
	virtual TBOOL CanUpdateWhilePaused() { return TFALSE; }
	virtual void OnFadeComplete(TINT a_iViewport, TBOOL a_bFadedIn);
	// a_fDeltaTime: seconds. 1 asks the controller to remove the state.
	virtual TINT OnUpdate(TFLOAT a_fDeltaTime);
	virtual void OnInsertion();
	// Also removes and deletes the children.
	virtual void OnRemoval();
	virtual void OnSuspend();
	// a_pPoppedState: the state whose removal uncovered this one.
	virtual void OnResume(AGameState* a_pPoppedState);
	virtual void OnActivate();
	virtual void OnDeactivate();
	virtual TBOOL CanOpenConsole() { return TTRUE; }
	virtual TBOOL Reserved14() { return TFALSE; }
	virtual TBOOL Reserved15() { return TFALSE; }

	// Pops this state; it must be the current one.
	void Remove();
	void AddChildState(AGameState* a_pChild);

	AGameState* GetParent() const { return m_pParent; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	void SetFlags(TUINT8 a_uiFlags) { m_uiFlags |= a_uiFlags; }
	void ClearFlags(TUINT8 a_uiFlags) { m_uiFlags &= TUINT8(~a_uiFlags); }
	TBOOL HasFlags(TUINT8 a_uiFlags) const { return (m_uiFlags & a_uiFlags) == a_uiFlags; }

private:
	static Varen::T2GUIRectangle* sm_pLoadIconRect;

	Varen::T2DList<AGameState> m_oChildStates;
	AInputHelperSimple m_oInputHelper;
	AGameState* m_pParent;
	TUINT8 m_uiFlags;
};
