#pragma once
// The base of every menu scene. It plays the interface sounds of presses and focus moves, and a
// menu living under the front-end root becomes the music's beat scene while active, plays the
// root's "Normal" frames and starts its own background movie. Menus that call UpdateIdleTimer
// show the attract movie after a minute without input.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Sound/AGUIMusicController.h"

class APlomFrontEnd;

class APlomMenu : public Varen::TXUIScene, public AGUIMusicController::BeatScene
{
	TDECLARE_CLASS(APlomMenu, Varen::TXUIScene)

public:
	// Seconds without input before the attract movie.
	static constexpr TFLOAT IDLE_TIMEOUT = 60.0f;
	static constexpr TFLOAT IDLE_FADE_TIME = 0.5f;
	static constexpr TFLOAT IDLE_RETURN_BLOCK_TIME = 0.5f;
	static constexpr TFLOAT IDLE_RETURN_MUSIC_FADE = 0.25f;
	static constexpr const TCHAR* IDLE_MOVIE = "00_TintraCity";
	// Background-movie index meaning "no movie of its own".
	static constexpr TINT8 NO_MOVIE = -1;

	// Interface sounds: the groups and their sound ids.
	enum : TINT
	{
		SOUNDGROUP_FRONTEND = 2,
		SOUNDGROUP_GUI = 4,
		SOUND_FE_PRESS = 61,
		SOUND_FE_BACK = 62,
		SOUND_FE_FOCUS = 63,
		SOUND_FE_REFUSED = 64,
		SOUND_GUI_FOCUS = 81,
		SOUND_GUI_PRESS = 82,
	};

	// Locale string of the back buttons' caption.
	static constexpr TINT STRING_BACK = 2;

	APlomMenu();
	explicit APlomMenu(TINT8 a_iBackgroundMovie);

	// ---- TXUIElement ----
	// The scene's own, then the back buttons' caption.
	void OnCreated() override;
	// Each plays its interface sound unless the attract movie shows; not handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	// Also restarts the idle count.
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;
	TBOOL OnChildCheck(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIScene ----
	// Under the front end, the menu stops being the beat scene.
	void TransFrom() override;
	void TransBackFrom() override;
	// Under the front end: beat scene, "Normal" frames, own background movie.
	void OnTransToComplete() override;
	void OnTransBackToComplete() override;

	// ---- AGUIMusicController::BeatScene ----
	void OnMusicBeat() override;

	// ---- Menu ----
	// A confirmation dialog's answer.
	virtual void OnConfirm(TBOOL a_bYes);
	// Hides the interface for the attract movie.
	virtual void SuspendForIdleLevel();
	// Brings the menu back after the attract movie.
	virtual void ResumeAfterIdleLevel();

	// One step of the idle timer; derived menus call it from their Tick.
	void UpdateIdleTimer(TFLOAT a_fDeltaTime);

	enum SOUNDKIND : TINT
	{
		SOUNDKIND_PRESS,
		SOUNDKIND_FOCUS,
		SOUNDKIND_REFUSED,
	};
	// The group and sound of that interface sound for the element with those event groups
	// loaded; false when it is silent.
	static TBOOL GetInterfaceSound(SOUNDKIND a_eKind, Varen::TXUIElement* a_pElement, TBOOL a_bFrontEndLoaded,
	                               TBOOL a_bGUILoaded, TINT& a_riGroup, TINT& a_riSound);
	static void PlayPressSound(Varen::TXUIElement* a_pElement);
	static void PlayFocusSound(Varen::TXUIElement* a_pElement);
	static void PlayRefusedSound(Varen::TXUIElement* a_pElement);

	// The scene of that ID (any case) below the "FrontEnd" ancestor; null without that ancestor
	// or without a match.
	Varen::TXUIScene* FindFrontEndScene(const TWCHAR* a_wszID);
	// Depth-first search of a_pScene's descendant scenes for that ID (any case).
	static Varen::TXUIScene* FindSceneByID(Varen::TXUIElement* a_pScene, const TWCHAR* a_wszID);
	// Gives every back-button visual below a_pElement the locale's "back" caption.
	static void SetBackButtonTexts(Varen::TXUIElement* a_pElement);

	// New-item icons of the current profile: Show while building, Reveal once active.
	void ShowNewFlagIcon(Varen::TXUIControl* a_pControl, TUINT32 a_uiNewFlag);
	void RevealNewFlagIcon(Varen::TXUIControl* a_pControl, TUINT32 a_uiNewFlag);
	void ShowNewFlagIconExtended(Varen::TXUIControl* a_pControl, TUINT32 a_uiNewFlag);
	void RevealNewFlagIconExtended(Varen::TXUIControl* a_pControl, TUINT32 a_uiNewFlag);

	TFLOAT GetIdleTime() const { return m_fIdleTime; }
	void SetIdleTime(TFLOAT a_fIdleTime) { m_fIdleTime = a_fIdleTime; }
	TBOOL IsIdleMovieShowing() const { return m_bIdleMovieShowing; }
	TBOOL IsFadingToIdleMovie() const { return m_bFadingToIdleMovie; }
	TINT8 GetBackgroundMovie() const { return m_iBackgroundMovie; }
	// Filled on the first completed TransTo or TransBackTo.
	Varen::TXUIScene* GetMenuParentScene() const { return m_pParentScene; }

protected:
	TFLOAT m_fIdleTime;
	TBOOL m_bIdleMovieShowing;
	TBOOL m_bFadingToIdleMovie;
	TINT8 m_iBackgroundMovie;
	Varen::TXUIScene* m_pParentScene;

private:
	static APlomFrontEnd* FrontEndOf(Varen::TXUIScene* a_pScene);
	// Fills the parent scene on first use; the front end when the parent is one.
	APlomFrontEnd* GetFrontEndParent();
	void EnterBeatScene();
	void LeaveBeatScene();
	void PlayNormalFrames(APlomFrontEnd* a_pFrontEnd);
	void StartOwnBackgroundMovie(APlomFrontEnd* a_pFrontEnd);
	// The attract movie did not start: fade back in and count again.
	void ReturnFromFailedIdleMovie(APlomFrontEnd* a_pFrontEnd);
	static TBOOL HasID(const Varen::TXUIElement* a_pElement, const TWCHAR* a_wszID);
	static void SetBackButtonText(Varen::TXUIControl* a_pControl);
};
