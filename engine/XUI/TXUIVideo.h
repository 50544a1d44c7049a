#pragma once
// The XUI element that shows a movie inside a scene ("XuiVideo" records). It owns one player
// from the game's movie factory, passes it its size, colour, visibility, pause, loop and volume
// settings, lets it decode each tick and draw each frame, and stops it at the end of a movie
// that does not loop. Without a player (no XUI system or no factory registered with it) it is a
// plain element that draws its children.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIMovie.h"

namespace Varen {

class TXUIVideo : public TXUIElement
{
	TDECLARE_CLASS(TXUIVideo, TXUIElement)

public:
	TXUIVideo();
	// Deletes the player.
	~TXUIVideo() override;

	// Pauses the player while an ancestor is hidden, resumes it when all are shown again, and
	// advances it; then the children.
	void Tick(TFLOAT a_fDeltaTime) override;
	// The player's frame at the element's size in the element colour, then the children.
	void Render() override;
	// Hiding pauses the player; showing again restores the Pause setting.
	void SetVisible(TBOOL a_bVisible) override;
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the video level (File, Pause and Loop step); higher ones go to the element.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Volume keys interpolate in decibels and reach the player as a linear volume.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// The player's end of playback: stops it unless the element loops.
	void OnMovieEnd();
	TBOOL IsLooping() const { return m_bLoop; }
	void SetLooping(TBOOL a_bLoop) { m_bLoop = a_bLoop; }

	TBOOL IsPaused() const { return m_bPause; }
	TBOOL IsHiddenPaused() const { return m_bHiddenPaused; }
	TFLOAT GetVolume() const { return m_fVolume; }
	TXUIMovie* GetMovie() const { return m_pMovie; }
	TUINT32 GetFile() const { return m_uiFile; }

	// Whether a movie path from scene data may reach the player: not empty, not absolute (no
	// leading slash or backslash, no drive letter) and no ".." component.
	static TBOOL IsSafeMoviePath(const TWCHAR* a_wszPath);

private:
	// Plays the resource's string a_uiFile from its start at full volume and takes the movie's
	// size; an unsafe path or a movie that does not open changes nothing.
	void PlayFile(TXUIResource* a_pResource, TUINT32 a_uiFile);

	TBOOL m_bPause;
	TBOOL m_bHiddenPaused;
	TBOOL m_bLoop;
	TFLOAT m_fVolume;
	TXUIMovie* m_pMovie;
	TUINT32 m_uiFile;
};

} // namespace Varen
