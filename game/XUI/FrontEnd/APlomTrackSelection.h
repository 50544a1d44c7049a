#pragma once
// The extras screen that holds a track list ("MusicSelectMenu"). It keeps the scene chain round
// the music mixer: when the mixer's popup sends the player back here, the mixer scene goes and
// the extras scene is this screen's previous scene again. Leaving it silences the previews.
// Its track lists open the mixer on a choice: this screen is the way into the mixer.
// The carousel is driven as the other extras carousels are (APlomCarouselMenuParts): left and
// right scroll it, the caption names the current track, and a press on the field chooses it.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/FrontEnd/APlomCarouselMenuParts.h"

class APlomTrackList;

class APlomTrackSelection : public APlomMenu
{
	TDECLARE_CLASS(APlomTrackSelection, APlomMenu)

public:
	// The mixer's loop movie plays behind the screen.
	static constexpr TINT MOVIE_MIXER_LOOP = 60;

	APlomTrackSelection();
	// The mixer scene goes with it.
	~APlomTrackSelection() override;

	// ---- TXUIElement ----
	// The menu base's step; every track list of the screen opens the mixer on a choice; the
	// carousel's parts are found.
	void OnCreated() override;
	// The arrows scroll; the field chooses the current track.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	// Left and right scroll the carousel, up focuses the field.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	void TransTo() override;
	void TransFrom() override;

	const APlomCarouselMenuParts& GetParts() const { return m_oParts; }

	// Called by the mixer's popup before it sends the player back here.
	void SetReturnFromMixer() { m_bReturnFromMixer = TTRUE; }
	TBOOL IsReturnFromMixer() const { return m_bReturnFromMixer; }

private:
	void DeleteMixerScene();
	// The carousel as a track list; null when it is none.
	APlomTrackList* GetTrackList() const;

	APlomCarouselMenuParts m_oParts;
	TBOOL m_bReturnFromMixer;
};
