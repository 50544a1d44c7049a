#pragma once
// The options screen, opened from the main menu and from the pause menu. Three tabs of a tab
// scene hold the volume sliders (tab 0), the camera speed slider and inversion box (tab 1) and
// the hint box (tab 2); headers above them switch tabs, a save button below writes the five
// options, applies them, saves the save file and leaves. Volume changes are heard at once and
// undone when the menu is left without saving. Under the front-end root the music pauses and
// the loading loop plays while the menu is shown.
//
// A save that fails keeps the options in use, logs the failure and shows a notice; the menu
// leaves once the notice is answered.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUICheckBox;
class TXUIControl;
class TXUISliderBar;
class TXUITabScene;
} // namespace Varen

class APlomFrontEnd;

class APlomOptionsMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomOptionsMenu, APlomMenu)

public:
	// Load-order ids of the scene's controls.
	enum : TINT
	{
		ID_TABSCENE = 3,
		ID_MUSICSLIDER = 7,
		ID_SFXSLIDER = 8,
		ID_CAMERASPEEDSLIDER = 12,
		ID_INVERTCHECKBOX = 15,
		ID_HELPCHECKBOX = 20,
		ID_FIRSTTABHEADER = 21,
		ID_SAVEBUTTON = 24,
	};
	static constexpr TINT NUMTABS = 3;

	// Link directions of SetNavLink.
	enum : TINT
	{
		NAV_LEFT,
		NAV_RIGHT,
		NAV_UP,
		NAV_DOWN,
	};

	// Played once for each new value of the effects or camera-speed slider.
	static constexpr TINT SOUND_SLIDER = 83;
	static constexpr TFLOAT MUSIC_FADE_TIME = 0.5f;
	// Front-end backdrop movies: in, its loop, and back to the main menu.
	static constexpr TINT MOVIE_TRANS_TO = 22;
	static constexpr TINT MOVIE_LOOP = 23;
	static constexpr TINT MOVIE_BACK = 9;
	static constexpr TINT MOVIE_BACK_AUDIO = 8;
	// The notice shown when the save fails, and its texts.
	static constexpr const TCHAR* SAVE_NOTICE_FILE = "saveloadconfirm2.xur";
	static constexpr TINT STRING_SAVE_FAILED = 2046;
	static constexpr TINT STRING_OK = 3;

	APlomOptionsMenu();
	~APlomOptionsMenu() override;

	// ---- T2GUIElement ----
	// The running save, the volume preview and the slider sounds, then the scene.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// Finds the controls, fills them from the options and links tab 0; inside the game the
	// scene takes the "TransTo" and "TransBackFrom" transitions.
	void OnCreated() override;
	// Headers switch tabs (true when the tab scene took the command); the save button saves.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	// The tab scene's new tab: its controls are linked to the headers and the save button.
	TBOOL OnChildTabChanged(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIScene ----
	void TransTo() override;
	// Also puts the saved volumes back, undoing an unsaved preview.
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackToComplete() override;

	// ---- APlomMenu ----
	// The save-failure notice was answered: it closes and the menu leaves.
	void OnConfirm(TBOOL a_bYes) override;

	// The end of a save: the options stay applied and the menu leaves through its back button,
	// after the notice when a_iResult is not a success.
	void OnSaveComplete(TINT a_iResult);

	// Points the control's link of that direction at a_pTarget (null: no link); nothing for a
	// null control.
	static void SetNavLink(Varen::TXUIControl* a_pControl, TINT a_iDirection, Varen::TXUIControl* a_pTarget);

	// The slider value of a volume (0..1) on a slider of that range.
	static TINT VolumeToSliderValue(TFLOAT a_fVolume, TINT a_iRangeMin, TINT a_iRangeMax);
	// The slider value of a camera speed on a slider of that range, the nearest one, so that
	// a value saved and shown again stays the same.
	static TINT CameraSpeedToSliderValue(TFLOAT a_fSpeed, TINT a_iRangeMin, TINT a_iRangeMax);
	// The camera speed a slider value saves; the slowest for an empty range.
	static TFLOAT SliderValueToCameraSpeed(TINT a_iValue, TINT a_iRangeMin, TINT a_iRangeMax);

	Varen::TXUISliderBar* GetMusicSlider() const { return m_pMusicSlider; }
	Varen::TXUISliderBar* GetSFXSlider() const { return m_pSFXSlider; }
	Varen::TXUISliderBar* GetCameraSpeedSlider() const { return m_pCameraSpeedSlider; }
	Varen::TXUICheckBox* GetInvertCheckBox() const { return m_pInvertCheckBox; }
	Varen::TXUICheckBox* GetHelpCheckBox() const { return m_pHelpCheckBox; }
	Varen::TXUIControl* GetSaveButton() const { return m_pSaveButton; }
	Varen::TXUITabScene* GetTabScene() const { return m_pTabScene; }
	Varen::TXUIControl* GetTabHeader(TINT a_iTab) const;
	TBOOL IsSaving() const { return m_bSaving; }
	// The save-failure notice while it is open.
	Varen::TXUIScene* GetSaveNotice() const { return m_pSaveNotice; }

private:
	void FindControls();
	// No page keeps a default focus or controller 0's focus: the headers lead into the pages.
	void ClearTabFocus();
	void FillFromOptions();
	// Headers down to the tab's first control, the save button up to its last.
	void LinkTab(TINT a_iTab);
	TINT HeaderIndex(const Varen::TXUIControl* a_pControl) const;
	// A header pressed on another tab: one left or right command to the tab scene.
	TBOOL PressHeader(TINT a_iHeader, TINT a_iController);
	void TakeTabFocus(TINT a_iController);
	void SaveOptions();
	void PreviewVolumes();
	void UpdateCameraSpeedSound();
	// The notice of a failed save over the menu; false when it cannot be shown.
	TBOOL ShowSaveNotice();
	// Leaves as a back press does.
	void Leave();
	APlomFrontEnd* GetFrontEndParent();

	Varen::TXUISliderBar* m_pMusicSlider;
	Varen::TXUISliderBar* m_pSFXSlider;
	Varen::TXUISliderBar* m_pCameraSpeedSlider;
	Varen::TXUICheckBox* m_pInvertCheckBox;
	Varen::TXUICheckBox* m_pHelpCheckBox;
	Varen::TXUIControl* m_pSaveButton;
	TBOOL m_bSaving;
	TINT m_iLastSFXValue;
	TINT m_iLastMusicValue;
	TINT m_iLastCameraSpeedValue;
	Varen::TXUITabScene* m_pTabScene;
	Varen::TXUIControl* m_apTabHeaders[NUMTABS];
	Varen::TXUIScene* m_pSaveNotice;
};
