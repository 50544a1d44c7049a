#pragma once
// The GPU side the two movie players share: the Y, U and V planes of a picture as three
// single-channel 8-bit dynamic textures (DXGI format 65, the alpha-only format), and the
// compiled code of the three movie programs (the YUV-to-RGB pixel program, the full-screen
// vertex program and the XUI element's vertex program), compiled once and kept.

#include "engine/Core/TTypes.h"

struct THEORAPLAY_VideoFrame;

namespace D3D11 {
class ID3DBlob;
class ID3D11ShaderResourceView;
} // namespace D3D11

class AMoviePlanes
{
public:
	enum : TUINT32
	{
		PLANE_Y = 0,
		PLANE_U = 1,
		PLANE_V = 2,
		PLANE_COUNT = 3,
	};

	AMoviePlanes();
	~AMoviePlanes() { Destroy(); }

	AMoviePlanes(const AMoviePlanes&) = delete;
	AMoviePlanes& operator=(const AMoviePlanes&) = delete;

	// Y at a_uiWidth × a_uiHeight, U and V at half of each (integer halves).
	void Create(TUINT32 a_uiWidth, TUINT32 a_uiHeight);
	void Destroy();
	// Creates the textures again when the picture's size differs from theirs, so an upload
	// never writes past them; then copies the three planes. False without a renderer or
	// when the textures cannot be made.
	TBOOL Upload(const THEORAPLAY_VideoFrame& a_rFrame);

	D3D11::ID3D11ShaderResourceView* const* GetViews() const { return m_apViews; }
	TUINT32 GetWidth() const { return m_uiWidth; }
	TUINT32 GetHeight() const { return m_uiHeight; }

private:
	D3D11::ID3D11ShaderResourceView* m_apViews[PLANE_COUNT];
	TUINT32 m_uiWidth;
	TUINT32 m_uiHeight;
};

enum AMovieProgram : TINT
{
	MOVIE_PROGRAM_YUVToRGB = 0,
	MOVIE_PROGRAM_ScreenVertex = 1,
	MOVIE_PROGRAM_ElementVertex = 2,
	MOVIE_PROGRAM_COUNT = 3,
};

// The program's byte code, compiled on first use and kept until ReleaseMovieProgramCode;
// null without a renderer or when it does not compile.
D3D11::ID3DBlob* GetMovieProgramCode(AMovieProgram a_eProgram);
void ReleaseMovieProgramCode();
// How often a program was compiled since the process started.
TUINT32 GetMovieProgramCompileCount();
