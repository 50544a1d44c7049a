#pragma once
// The music mixer's popup ("MixerPopup"): "btnContinue" goes back to the mixer at full pitch,
// "btnChangeTune" to the track selection, "btnQuit" to the extras page; the last two drop the
// mixer, whose destructor brings the front end's music back. Back opens the mixer's popup, so
// back on the popup goes on back: to the track selection the mixer was chosen from.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomMusicMixer;

class APlomPopupMusicMixer : public APlomMenu
{
	TDECLARE_CLASS(APlomPopupMusicMixer, APlomMenu)

public:
	static constexpr TFLOAT CONTINUE_MUSIC_FADE = 0.1f;
	static constexpr TFLOAT QUIT_MUSIC_FADE = 0.5f;
	static constexpr TFLOAT PITCH_GLIDE_TIME = 0.5f;

	APlomPopupMusicMixer();
	// Tells its mixer, which may outlive it when the UI system tears down.
	~APlomPopupMusicMixer() override;

	// ---- TXUIElement ----
	// By the pressed control's id; never handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	// Back leads to the track selection, as "btnChangeTune" does.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// The mixer that made it; null once either is gone.
	void SetMixer(APlomMusicMixer* a_pMixer) { m_pMixer = a_pMixer; }
	APlomMusicMixer* GetMixer() const { return m_pMixer; }

private:
	void Continue();
	TBOOL ChangeTune();
	TBOOL Quit();

	APlomMusicMixer* m_pMixer;
};
