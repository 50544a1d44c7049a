#pragma once
// The in-game root scene ("InGame" in "ingame.xur"): the in-game state hosts the pause menu or an
// end-of-level menu inside it and pushes it over the HUD. Its transitions switch the ticking of
// pause-proof entities and the four cursor trails, which it owns and lends to other scenes.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomInGame : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomInGame, Varen::TXUIScene)

public:
	static constexpr TINT NUMTRAILS = 4;

	enum Usage : TINT32
	{
		Usage_None = -1,
		Usage_PauseMenu = 0,
		Usage_EndMenu = 1,
	};

	// Load-order ids in "ingame.xur": the anchor the trails follow, and trail 0's control
	// (trail i has ID_FirstTrail - i).
	enum : TINT
	{
		ID_TrailAnchor = 5,
		ID_FirstTrail = 9,
	};

	APlomInGame();

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void SetVisible(TBOOL a_bVisible) override;
	void OnCreated() override;
	void TransTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackFromComplete() override;

	void SetUsage(TINT a_iUsage) { m_eUsage = static_cast<Usage>(a_iUsage); }
	TINT GetUsage() const { return m_eUsage; }

	// Deletes the non-HUD scenes behind this one; the first HUD met (or none) becomes the back scene.
	void CloseOverlayScenes();

	void RestoreCursorTrails();
	void MoveCursorTrails(Varen::T2GUIElement* a_pParent, Varen::T2GUIElement* a_pAnchor);
	void SetCursorTrailsVisible(TBOOL a_bVisible);
	Varen::TXUIElement* GetCursorTrail(TINT a_iIndex) const;

	// Recorded for the root scene's next tick; a pending move goes before a pending restore.
	static void RequestMoveCursorTrails(Varen::T2GUIElement* a_pParent, Varen::T2GUIElement* a_pAnchor);
	static void RequestRestoreCursorTrails();
	static TBOOL IsMovePending() { return sm_bMovePending; }
	static TBOOL IsRestorePending() { return sm_bRestorePending; }

	TBOOL PlayBackgroundMovie(const TWCHAR* a_wszMovie, TBOOL a_bLoop);
	void SetConfirmationClosed(TBOOL a_bClosed) { m_bConfirmationClosed = a_bClosed; }
	TBOOL IsConfirmationClosed() const { return m_bConfirmationClosed; }

	// The level's root scene: the persistent "InGame" of "ingame.xur", put back on the canvas
	// (it is kept off the canvas while idle). Null, reported once, when the file or the scene is
	// missing or the scene is of another class; null without the UI system.
	static APlomInGame* Find();

	// Arming by the in-game state: the hosted menu becomes controller 0's focus and the last
	// child, and the scene is pushed. The pause menu is the persistent "PauseMenu" of the file,
	// which then plays from one named frame to the other; an end menu is a new scene of the
	// file's first scene. A missing menu is reported once and nothing is armed or pushed.
	void OpenPauseMenu(const TCHAR* a_szMenuFile, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	void OpenEndMenu(const TCHAR* a_szMenuFile);

private:
	void Arm(TINT a_iUsage, Varen::TXUIScene* a_pMenu);
	void SetPauseProofTick(TBOOL a_bTick);

	Usage m_eUsage;
	Varen::TXUIElement* m_pTrailAnchor;
	Varen::TXUIElement* m_apTrails[NUMTRAILS];
	TBOOL m_bConfirmationClosed;

	static TBOOL sm_bMovePending;
	static Varen::T2GUIElement* sm_pMoveParent;
	static Varen::T2GUIElement* sm_pMoveAnchor;
	static TBOOL sm_bRestorePending;
};
