#pragma once
// The extras screen that holds a track list ("MusicSelectMenu"). It keeps the scene chain round
// the music mixer: when the mixer's popup sends the player back here, the mixer scene goes and
// the extras scene is this screen's previous scene again. Leaving it silences the previews.
// Its track lists open the mixer on a choice: this screen is the way into the mixer.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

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
	// The menu base's step; every track list of the screen opens the mixer on a choice.
	void OnCreated() override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;

	// Called by the mixer's popup before it sends the player back here.
	void SetReturnFromMixer() { m_bReturnFromMixer = TTRUE; }
	TBOOL IsReturnFromMixer() const { return m_bReturnFromMixer; }

private:
	void DeleteMixerScene();

	TBOOL m_bReturnFromMixer;
};
