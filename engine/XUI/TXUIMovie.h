#pragma once
// The movie player behind an XUI video element. The game implements it and registers a factory
// with the XUI system (TXUI::SetCreateMovieCallback); each TXUIVideo takes one player from
// TXUI::CreateMovie and becomes its owner.
// At the end of playback the player calls its owner's OnMovieEnd and, when the owner's
// IsLooping is true, starts the movie again.

#include "engine/Core/TTypes.h"

namespace Varen {

class TXUIVideo;

class TXUIMovie
{
public:
	virtual ~TXUIMovie() = default;

	// Opens a movie by name (an optional separate audio file) and starts it, paused or not, at
	// a linear volume 0..1. False when the movie does not open.
	virtual TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL a_bPaused, TFLOAT a_fVolume) = 0;
	virtual void Stop() = 0;
	virtual void SetPaused(TBOOL a_bPaused) = 0;
	// Linear; the player clamps it to 0..1.
	virtual void SetVolume(TFLOAT a_fVolume) = 0;
	virtual TBOOL IsFinished() = 0;
	// The movie's size in pixels.
	virtual TFLOAT GetWidth() = 0;
	virtual TFLOAT GetHeight() = 0;
	// Decodes on by a frame time in seconds.
	virtual void Update(TFLOAT a_fDeltaTime) = 0;
	// Draws the current frame as a quad of the element's size (GUI units) under the XUI
	// renderer's current transform.
	virtual void Render(TFLOAT a_fWidth, TFLOAT a_fHeight) = 0;

	void SetOwner(TXUIVideo* a_pOwner) { m_pOwner = a_pOwner; }
	TXUIVideo* GetOwner() const { return m_pOwner; }

protected:
	TXUIVideo* m_pOwner = TNULL;
};

} // namespace Varen
