/*
 * Plays one movie for a UI element as a small state machine around a decoder and the picture
 * currently held. Play converts the wide names and hands them to OpenMovie, which stops the old
 * movie, starts a decoder, takes its first picture and sizes the planes. After that the caller
 * drives Update, which adds frame time to a clock, swaps in the picture due and uploads it, and
 * Render, which draws the uploaded planes. A null decoder means no movie is open, and a picture is
 * held only while a decoder exists. Shaders are made once in the constructor and outlive every
 * movie.
 */
#include "game/Movie/AXUIBinkMovie_DX11.h"

#include <cctype>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TUtil.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Varen/TStringManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIVideo.h"
#include "game/Memory/AMemory.h"
#include "game/Movie/AMoviePlayer.h"

using namespace D3D11;
using Varen::TRenderDX11;

namespace {

const TUINT32 XUI_MOVIE_VERTEX_STRIDE = 20;
const TUINT32 XUI_MOVIE_SAMPLER = 1;

// Field order and size must match the input layout built in CreateShaders: position at offset 0,
// texture coordinates at 12, five floats of 4 bytes making the stride of 20.
struct XUIMovieVertex
{
	TFLOAT x, y, z;
	TFLOAT u, v;
};
static_assert(sizeof(XUIMovieVertex) == XUI_MOVIE_VERTEX_STRIDE);

// Null, or false when the name does not fit the element's buffer.
TBOOL ConvertMovieName(const TWCHAR* a_wszName, TCHAR* a_szName)
{
	// The result is an empty string from the start, so a null name counts as success and the
	// caller reads "" from it.
	a_szName[0] = '\0';
	if (a_wszName == TNULL) return TTRUE;
	const TINT iLength = Varen::TStringManager::String16Length(a_wszName);
	// A name of 127 characters still fits: its terminator then lands at index 127, the last of the
	// 128 in NAME_SIZE.
	if (iLength > TINT(AXUIBinkMovie::MAX_NAME_LENGTH)) return TFALSE;
	Varen::TStringManager::StringUnicodeToChar(a_szName, a_wszName, iLength);
	a_szName[iLength] = '\0';
	return TTRUE;
}

TBOOL IsFullScreenMovieShown()
{
	AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
	return pPlayer != TNULL && (pPlayer->IsMoviePlaying() || pPlayer->IsMoviePaused());
}

} // namespace

Varen::TXUIMovie* AXUIBinkMovie::CreateForXUI(Varen::TXUI*)
{
	return new (AMemory::GetPool(AMemory::POOL_XUI)) AXUIBinkMovie;
}

AXUIBinkMovie::AXUIBinkMovie()
    : m_szMovieName{}, m_szSecondName{}, m_pPixelShader(TNULL), m_pVertexShader(TNULL), m_pInputLayout(TNULL),
      m_iFrameDuration(0), m_iWidth(0), m_iHeight(0), m_oFileCallbacks{&MovieFileRead, &MovieFileClose, TNULL},
      m_pTheoraDecoder(TNULL), m_pTheoraVideo(TNULL), m_bHasAudio(TFALSE), m_dElapsedMs(0.0), m_bFrameReady(TFALSE),
      m_bPaused(TFALSE), m_bPauseAtEnd(TFALSE)
{
	CreateShaders();
}

AXUIBinkMovie::~AXUIBinkMovie()
{
	Stop();
	m_oPlanes.Destroy();
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
}

void AXUIBinkMovie::CreateShaders()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL) return;
	if (ID3DBlob* pCode = GetMovieProgramCode(MOVIE_PROGRAM_YUVToRGB))
		pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pPixelShader);
	ID3DBlob* pCode = GetMovieProgramCode(MOVIE_PROGRAM_ElementVertex);
	// Without the vertex program the input layout is not made either, because Direct3D checks a
	// layout against the bytecode of the vertex shader it will feed. Render draws nothing while
	// either shader is null.
	if (pCode == TNULL) return;
	pRender->CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pVertexShader);
	const D3D11_INPUT_ELEMENT_DESC aElements[2] = {
	    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	};
	pRender->GetDevice()->CreateInputLayout(aElements, 2, pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pInputLayout);
}

TBOOL AXUIBinkMovie::Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL a_bPaused, TFLOAT a_fVolume)
{
	TCHAR szMovie[NAME_SIZE];
	TCHAR szSecond[NAME_SIZE];
	// Only the movie name is required. A null audio name converts to an empty second name and does
	// not fail the call.
	if (a_wszMovie == TNULL || !ConvertMovieName(a_wszMovie, szMovie) || !ConvertMovieName(a_wszAudio, szSecond)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "AXUIBinkMovie: movie name missing or over %u characters",
		                  TUINT32(MAX_NAME_LENGTH));
		Stop();
		return TFALSE;
	}
	return OpenMovie(szMovie, szSecond, a_bPaused, a_fVolume);
}

TBOOL AXUIBinkMovie::FormMoviePath(const TCHAR* a_szName, TCHAR* a_szPath, TUINT32 a_uiSize)
{
	// The last backslash is looked for first, and a forward slash counts only in a name without
	// any backslash. "Movies\Intro.bik" thus becomes "data/movies/intro.bik.ogv".
	const TCHAR* szFile = strrchr(a_szName, '\\');
	if (szFile == TNULL) szFile = strrchr(a_szName, '/');
	szFile = (szFile != TNULL) ? szFile + 1 : a_szName;
	const TINT iLength = snprintf(a_szPath, a_uiSize, "data/movies/%s.ogv", szFile);
	// snprintf returns the length the whole path needs without its terminator, so a result equal
	// to the buffer size already means the path was cut short.
	if (iLength < 0 || TUINT32(iLength) >= a_uiSize) return TFALSE;
	// Only the file part is lower-cased.
	for (TCHAR* pChar = a_szPath + strlen("data/movies/"); *pChar != '\0'; pChar++)
		*pChar = TCHAR(tolower(static_cast<unsigned char>(*pChar)));
	return TTRUE;
}

TBOOL AXUIBinkMovie::OpenMovie(const TCHAR* a_szName, const TCHAR* a_szSecondName, TBOOL a_bPaused, TFLOAT a_fVolume)
{
	// The old decoder and picture must go before the members below are overwritten, since those
	// hold the only pointers to them.
	Stop();
	// A restart passes the element's own names.
	if (a_szName != m_szMovieName) Varen::TStringManager::String8CopySafe(m_szMovieName, a_szName, NAME_SIZE);
	// Comparing pointers, not text, keeps Restart from copying a buffer onto itself. A null second
	// name is stored as an empty string.
	if (a_szSecondName != m_szSecondName)
		Varen::TStringManager::String8CopySafe(m_szSecondName, a_szSecondName != TNULL ? a_szSecondName : "", NAME_SIZE);

	TCHAR szPath[MOVIE_PATH_SIZE];
	if (FormMoviePath(m_szMovieName, szPath, sizeof(szPath))) m_oFileCallbacks.m_pFile = OpenMovieFile(szPath);
	if (m_oFileCallbacks.m_pFile == TNULL) m_oFileCallbacks.m_pFile = OpenMovieFile(m_szMovieName);
	if (m_oFileCallbacks.m_pFile == TNULL) return TFALSE;

	m_pTheoraDecoder = StartTheoraDecode(m_oFileCallbacks, MOVIE_MAX_BUFFERED_FRAMES, THEORAPLAY_VIDFMT_IYUV);
	if (m_pTheoraDecoder == TNULL) return TFALSE;
	AMovieStart oStart;
	const AMovieStartResult eStart = WaitForMovieStart(m_pTheoraDecoder, oStart);
	if (eStart != MOVIESTART_Ready) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "AXUIBinkMovie: \"%s\" does not play: %s", m_szMovieName, GetMovieStartFailure(eStart));
		THEORAPLAY_stopDecode(m_pTheoraDecoder);
		m_pTheoraDecoder = TNULL;
		return TFALSE;
	}
	m_bHasAudio = oStart.m_bHasAudio;
	// The element plays no sound.
	THEORAPLAY_freeAudio(oStart.m_pAudio);
	m_iFrameDuration = GetMovieFrameDuration(oStart.m_pVideo->fps);
	// The planes are made again only when the picture size changes, so a restart or another movie
	// of the same size reuses them.
	if (TINT32(oStart.m_pVideo->width) != m_iWidth || TINT32(oStart.m_pVideo->height) != m_iHeight) {
		m_iWidth = TINT32(oStart.m_pVideo->width);
		m_iHeight = TINT32(oStart.m_pVideo->height);
		CreateTextures();
	}
	m_pTheoraVideo = oStart.m_pVideo;
	PreBufferMovie(m_pTheoraDecoder);
	SetPaused(a_bPaused);
	SetVolume(a_fVolume);
	m_dElapsedMs = 0.0;
	return TTRUE;
}

TBOOL AXUIBinkMovie::Restart()
{
	// Restart always begins unpaused, which also undoes a pause that OnEndOfMovie set just before
	// looping.
	return OpenMovie(m_szMovieName, m_szSecondName, TFALSE, 1.0f);
}

void AXUIBinkMovie::Stop()
{
	// The held picture needs no check of its own here, as it is never kept without a decoder.
	// Calling Stop twice is harmless, and the picture size, the planes and the frame-ready flag
	// survive it.
	if (m_pTheoraDecoder == TNULL) return;
	THEORAPLAY_stopDecode(m_pTheoraDecoder);
	m_pTheoraDecoder = TNULL;
	THEORAPLAY_freeVideo(m_pTheoraVideo);
	m_pTheoraVideo = TNULL;
}

void AXUIBinkMovie::SetPaused(TBOOL a_bPaused)
{
	if (a_bPaused != m_bPaused) m_bPaused = a_bPaused;
}

void AXUIBinkMovie::Update(TFLOAT a_fDeltaTime)
{
	if (m_pTheoraDecoder == TNULL || m_bPaused) return;
	TASSERT(m_pTheoraDecoder && m_pTheoraVideo);
	if (m_pTheoraVideo == TNULL) return;
	// The clock is kept in fractional milliseconds and cut to whole ones only when passed on.
	// Frames of 1/60 s add about 16.67 each, so three of them give 50 instead of the 48 that
	// rounding down every step would give.
	m_dElapsedMs += double(a_fDeltaTime) * 1000.0;
	// The decoder goes on producing sound packets even though none are played, and they would pile
	// up if they were not dropped on each update.
	DiscardMovieAudio(m_pTheoraDecoder);
	// OnEndOfMovie may stop the movie or open it again, so the members can have changed when it
	// returns. UploadFrame therefore checks the picture anew, and after a restart it uploads the
	// new first picture in the same update.
	if (!AdvanceMovieFrames(m_pTheoraDecoder, m_pTheoraVideo, TUINT32(m_dElapsedMs), m_iFrameDuration)) OnEndOfMovie();
	UploadFrame();
}

void AXUIBinkMovie::OnEndOfMovie()
{
	if (m_bPauseAtEnd) SetPaused(TTRUE);
	Varen::TXUIVideo* pOwner = GetOwner();
	// The owner may call Stop from this callback, but both it and this element must still exist
	// afterwards, because the owner is asked about looping and the members are read again.
	if (pOwner != TNULL) pOwner->OnMovieEnd();
	if (pOwner != TNULL && pOwner->IsLooping()) Restart();
	// Ended and not restarted: an owner that did not stop it (or no owner) leaves no picture
	// to advance.
	else if (m_pTheoraVideo == TNULL) Stop();
}

void AXUIBinkMovie::CreateTextures()
{
	m_oPlanes.Create(TUINT32(m_iWidth), TUINT32(m_iHeight));
}

void AXUIBinkMovie::UploadFrame()
{
	if (m_pTheoraVideo == TNULL) return;
	// A failed upload leaves the flag as it was. Once set it is not cleared, so Render has a
	// picture to draw from the first successful upload on.
	if (m_oPlanes.Upload(*m_pTheoraVideo)) m_bFrameReady = TTRUE;
}

void AXUIBinkMovie::Render(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	if (IsFullScreenMovieShown() || !m_bFrameReady) return;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL || m_pVertexShader == TNULL || m_pPixelShader == TNULL) return;
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// This has to come before the context's matrices are read below, so that the picture is placed
	// under the XUI transform.
	if (pXUI != TNULL && pXUI->GetRenderer() != TNULL) pXUI->GetRenderer()->FlushTransform();

	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	pContext->VSSetShader(m_pVertexShader, TNULL, 0);
	pContext->PSSetShader(m_pPixelShader, TNULL, 0);
	pContext->PSSetShaderResources(0, AMoviePlanes::PLANE_COUNT, m_oPlanes.GetViews());
	for (TUINT32 i = 0; i < AMoviePlanes::PLANE_COUNT; i++) pRender->SetSamplerState(i, XUI_MOVIE_SAMPLER, TTRUE);

	auto* pRenderContext = static_cast<Varen::TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	Varen::TMatrix44 oWVP;
	if (pRenderContext != TNULL) oWVP.Multiply(pRenderContext->GetProjectionMatrix(), pRenderContext->GetModelViewMatrix());
	else oWVP.Identity();
	pRender->SetVertexShaderConstants(0, &oWVP, 4);

	pContext->IASetInputLayout(m_pInputLayout);
	const TFLOAT fX = a_fWidth * 0.5f;
	const TFLOAT fY = a_fHeight * 0.5f;
	// The rectangle is centred on the origin: a size of 200 by 100 spans x from -100 to 100 and y
	// from -50 to 50. The top row of the picture (v = 0) lies at negative y. The corners run in a
	// zigzag, as a triangle strip of two triangles needs.
	const XUIMovieVertex aVertices[4] = {
	    {-fX, -fY, 0.0f, 0.0f, 0.0f},
	    {fX, -fY, 0.0f, 1.0f, 0.0f},
	    {-fX, fY, 0.0f, 0.0f, 1.0f},
	    {fX, fY, 0.0f, 1.0f, 1.0f},
	};
	pRender->DrawImmediate({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, aVertices, 4, XUI_MOVIE_VERTEX_STRIDE, 0});
}

TBOOL AXUIBinkMovie::Reserved10()
{
	TASSERT(TFALSE);
	return TTRUE;
}
