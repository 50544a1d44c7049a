#pragma once
// The music mixer ("MusicMixerScene", scene 0 of "musicmixer.xur"): the track chosen in the
// track selection plays alone, with its mood shown. The keys A and Z raise and lower the music's
// intensity; the seven colour buttons play their paint colour's sound in time with the music.
// While it lives the front end's music and sound groups make way for the track's; its
// destructor puts them back. Back opens its popup ("MixerPopup" of "popupmusicmixer.xur") with
// the music slowing to a stop.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIElement;
class TXUIProgressBar;
} // namespace Varen
class APlomPopupMusicMixer;

class APlomMusicMixer : public APlomMenu
{
	TDECLARE_CLASS(APlomMusicMixer, APlomMenu)

public:
	static constexpr TINT NUM_COLOURS = 7;
	// Its looping backdrop, and the transition played into it.
	static constexpr TINT8 MIXER_MOVIE = 60;
	static constexpr TINT MIXER_INTRO_MOVIE = 59;
	static constexpr const TCHAR* POPUP_RESOURCE = "popupmusicmixer.xur";
	static constexpr const TWCHAR* POPUP_SCENE = u"MixerPopup";
	static constexpr const TCHAR* FRONTEND_MUSIC = "FrontEnd";
	// Seconds before a colour button sounds again.
	static constexpr TFLOAT COLOUR_COOLDOWN = 0.3f;
	// Progress points the music starts with.
	static constexpr TINT START_PROGRESS = 100;
	// Share of the progress range the intensity keys move in a second.
	static constexpr TFLOAT INTENSITY_RATE = 0.5f;
	// The colour sound sounds this far in front of the camera.
	static constexpr TFLOAT COLOUR_SOUND_DISTANCE = 20.0f;
	static constexpr TFLOAT POPUP_PITCH = 0.1f;
	static constexpr TFLOAT PITCH_GLIDE_TIME = 0.5f;

	struct ColourButton
	{
		const TWCHAR* m_wszId;
		TINT m_iColour;
		TUINT32 m_uiFill;
	};
	static const ColourButton s_aColourButtons[NUM_COLOURS];

	APlomMusicMixer();
	// Ends the popup, then puts the front end's music and sound groups back (waiting, bounded,
	// for the groups).
	~APlomMusicMixer() override;

	// ---- TXUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;

	// Queues the colour's sound on the music, unless a colour sounded less than the cooldown ago;
	// whether it was queued.
	TBOOL PlayColour(TINT a_iColour);

	// The popup is gone (the UI system deletes persistent scenes first when it shuts down).
	void ForgetPopup() { m_pPopup = TNULL; }

	TBOOL IsStartMusicPending() const { return m_bStartMusicPending; }
	TFLOAT GetColourCooldown() const { return m_fColourCooldown; }
	APlomPopupMusicMixer* GetPopup() const { return m_pPopup; }
	Varen::TXUIElement* GetColourButton(TINT a_iIndex) const;
	Varen::TXUIElement* GetLoadingText() const { return m_pLoadingText; }
	Varen::TXUIProgressBar* GetIntensityBar() const { return m_pIntensityBar; }

private:
	// The intensity keys of keyboard 0 move the progress; the bar follows.
	void UpdateIntensity(TFLOAT a_fDeltaTime);

	const TWCHAR* m_wszTrackMood;
	TBOOL m_bStartMusicPending;
	TBOOL m_bLoopMovieStarted;
	Varen::TXUIElement* m_pLoadingText;
	Varen::TXUIProgressBar* m_pIntensityBar;
	APlomPopupMusicMixer* m_pPopup;
	TFLOAT m_fColourCooldown;
	TINT m_aiButtonColour[NUM_COLOURS];
	Varen::TXUIElement* m_apColourButtons[NUM_COLOURS];
};
