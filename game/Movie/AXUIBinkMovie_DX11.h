#pragma once
// The movie of an XUI video element: an Ogg Theora movie decoded like the full-screen
// player's, paced by the elapsed frame time, drawn into the element's rectangle under the
// XUI transform, without sound. It steps aside (draws nothing, keeps advancing) while the
// full-screen player plays or is paused. The application's movie factory makes it on the
// UI memory pool (CreateForXUI).

#include "engine/XUI/TXUIMovie.h"
#include "game/Movie/AMovieDecode.h"
#include "game/Movie/AMoviePlanes.h"

namespace D3D11 {
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

namespace Varen {
class TXUI;
}

class AXUIBinkMovie : public Varen::TXUIMovie
{
public:
	enum : TUINT32
	{
		MAX_NAME_LENGTH = 127,
		NAME_SIZE = 128,
	};

	// The factory the application registers with the XUI system.
	static Varen::TXUIMovie* CreateForXUI(Varen::TXUI* a_pXUI);

	AXUIBinkMovie();
	// Stops the movie and releases the textures and programs.
	~AXUIBinkMovie() override;

	// False, with no movie open, for a null name or one over MAX_NAME_LENGTH characters,
	// and as OpenMovie answers.
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL a_bPaused, TFLOAT a_fVolume) override;
	void Stop() override;
	void SetPaused(TBOOL a_bPaused) override;
	// No audible effect: the element plays no sound.
	void SetVolume(TFLOAT) override {}
	TBOOL IsFinished() override { return m_pTheoraDecoder == TNULL; }
	// The movie's picture size in pixels (0 before the first movie).
	TFLOAT GetWidth() override { return TFLOAT(m_iWidth); }
	TFLOAT GetHeight() override { return TFLOAT(m_iHeight); }
	void Update(TFLOAT a_fDeltaTime) override;
	void Render(TFLOAT a_fWidth, TFLOAT a_fHeight) override;
	virtual TBOOL Reserved10();
	virtual TBOOL IsPaused() { return m_bPaused; }

	void SetPauseAtEnd(TBOOL a_bPauseAtEnd) { m_bPauseAtEnd = a_bPauseAtEnd; }

	// Opens "data/movies/<file part of the name, lower-cased>.ogv", else the name as it is
	// given. False, with no movie open, when neither opens, the decoder does not start, or the
	// movie has no picture to show.
	TBOOL OpenMovie(const TCHAR* a_szName, const TCHAR* a_szSecondName, TBOOL a_bPaused, TFLOAT a_fVolume);
	// Opens the element's own movie again from its start.
	TBOOL Restart();

	// The path OpenMovie tries first for a name; false when it does not fit a_uiSize bytes.
	static TBOOL FormMoviePath(const TCHAR* a_szName, TCHAR* a_szPath, TUINT32 a_uiSize);

	const TCHAR* GetMovieName() const { return m_szMovieName; }
	const TCHAR* GetSecondMovieName() const { return m_szSecondName; }
	const THEORAPLAY_VideoFrame* GetCurrentFrame() const { return m_pTheoraVideo; }
	THEORAPLAY_Decoder* GetDecoder() const { return m_pTheoraDecoder; }
	TBOOL IsFrameReady() const { return m_bFrameReady; }
	const AMoviePlanes& GetPlanes() const { return m_oPlanes; }

private:
	void CreateTextures();
	void UploadFrame();
	void CreateShaders();
	void OnEndOfMovie();

	TCHAR m_szMovieName[NAME_SIZE];
	TCHAR m_szSecondName[NAME_SIZE];
	AMoviePlanes m_oPlanes;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11InputLayout* m_pInputLayout;
	TINT32 m_iFrameDuration;
	TINT32 m_iWidth;
	TINT32 m_iHeight;
	AMovieFileCallbacks m_oFileCallbacks;
	THEORAPLAY_Decoder* m_pTheoraDecoder;
	const THEORAPLAY_VideoFrame* m_pTheoraVideo;
	TBOOL m_bHasAudio;
	double m_dElapsedMs;
	TBOOL m_bFrameReady;
	TBOOL m_bPaused;
	TBOOL m_bPauseAtEnd;
};
