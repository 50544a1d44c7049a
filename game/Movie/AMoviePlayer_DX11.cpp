/*
 * Plays one Theora movie at a time on a full-screen quad, with its sound streamed through FMOD.
 * PlayMovie opens the file, waits for the first picture and sound packet and starts the channel;
 * Update then moves the current picture along with the clock, and Render uploads and draws it.
 * Sound takes its own path: FMOD calls PCMReadCallback, and FillAudioBuffer pulls packets from the
 * decoder. As that callback shares m_bPlaying, the decoder and the current packet with the main
 * thread, CloseMovie ends the channel before it frees them. OnCreate has to make the shaders
 * before Render can draw.
 */
#include "game/Movie/AMoviePlayer_DX11.h"

#include <algorithm>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/TUtil.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Sound/TSound.h"
#include "game/Options/AOptions.h"

using namespace D3D11;
using Varen::TRenderDX11;
using Varen::TSound;

FMOD::System* ADX11MoviePlayer::ms_pSoundSystem = TNULL;

namespace {

// In strip order: bottom left, top left, bottom right, top right.
const TFLOAT s_afMovieQuad[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
const TUINT32 MOVIE_QUAD_STRIDE = 8;
// The renderer's stock sampler the planes are read with.
const TUINT32 MOVIE_SAMPLER = 1;
// User-created, streamed, software-mixed, 2D, looping.
const FMOD_MODE MOVIE_SOUND_MODE = FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL;

TFLOAT GetMovieMusicVolume()
{
	AOptions* pOptions = AOptions::GetSingleton();
	return pOptions != TNULL ? pOptions->GetMusicVolume() : 1.0f;
}

} // namespace

ADX11MoviePlayer* ADX11MoviePlayer::Create()
{
	return new ADX11MoviePlayer;
}

ADX11MoviePlayer::ADX11MoviePlayer()
    : m_pPixelShader(TNULL), m_pVertexShader(TNULL), m_pVertexBuffer(TNULL), m_pInputLayout(TNULL), m_bPlaying(TFALSE),
      m_bPaused(TFALSE), m_bLoop(TFALSE), m_szMovieName{}, m_iFrameDuration(0),
      m_oFileCallbacks{&MovieFileRead, &MovieFileClose, TNULL}, m_pTheoraDecoder(TNULL), m_pTheoraVideo(TNULL),
      m_bHasAudio(TFALSE), m_pAudioPacket(TNULL), m_iAudioFrame(0), m_dElapsedMs(0.0)
{
}

ADX11MoviePlayer::~ADX11MoviePlayer()
{
	// CloseMovie rather than StopMovie, so that no event is thrown during destruction.
	if (m_pTheoraDecoder != TNULL) CloseMovie();
	// A player deleted without OnDestroy.
	ReleaseShaders();
}

// A system set in ms_pSoundSystem goes before the engine's own. Null means that the movie plays
// silently.
FMOD::System* ADX11MoviePlayer::GetSoundSystem()
{
	if (ms_pSoundSystem != TNULL) return ms_pSoundSystem;
	TSound* pSound = TSound::GetSingleton();
	return (pSound != TNULL && pSound->IsInitialised()) ? pSound->GetSystem() : TNULL;
}

// A movie that is playing is closed first, without an event, even if the new one then cannot be
// opened. A failed call leaves m_bPlaying false and no decoder behind.
TBOOL ADX11MoviePlayer::PlayMovie(const TCHAR* a_szName, TINT, TUINT32 a_uiFlags)
{
	if (m_bPlaying) CloseMovie();
	if (a_szName == TNULL) return TFALSE;
	// The scan stops at NAME_SIZE, so for a longer name the logged number is that limit and not
	// the true length.
	const size_t uiLength = strnlen(a_szName, NAME_SIZE);
	if (uiLength > MAX_NAME_LENGTH) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "AMoviePlayer: movie name of %u or more characters refused",
		                  TUINT32(uiLength));
		return TFALSE;
	}
	// A restart passes the player's own name. Sized to the longest name taken, so that the
	// compiler sees that the path below is never cut.
	TCHAR szName[MAX_NAME_LENGTH + 1];
	// Goes through a local buffer because a_szName may be m_szMovieName itself, and memcpy must
	// not get overlapping ranges.
	memcpy(szName, a_szName, uiLength);
	szName[uiLength] = '\0';
	memcpy(m_szMovieName, szName, uiLength + 1);

	TCHAR szPath[MOVIE_PATH_SIZE];
	static_assert(sizeof("Data\\Movies\\.bik.ogv") + MAX_NAME_LENGTH <= MOVIE_PATH_SIZE);
	snprintf(szPath, sizeof(szPath), "Data\\Movies\\%s.bik.ogv", szName);
	m_oFileCallbacks.m_pFile = OpenMovieFile(szPath);
	// The name may also be a path of its own: "intro" is looked for as Data\Movies\intro.bik.ogv
	// first, then as plain "intro".
	if (m_oFileCallbacks.m_pFile == TNULL) m_oFileCallbacks.m_pFile = OpenMovieFile(szName);
	if (m_oFileCallbacks.m_pFile == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "AMoviePlayer: movie \"%s\" not found; nothing plays", szPath);
		return TFALSE;
	}

	m_pTheoraDecoder = StartTheoraDecode(m_oFileCallbacks, MOVIE_MAX_BUFFERED_FRAMES, THEORAPLAY_VIDFMT_IYUV);
	if (m_pTheoraDecoder == TNULL) {
		// The kit has said why; this names the movie.
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "AMoviePlayer: \"%s\" does not play: no decoder", szPath);
		return TFALSE;
	}
	AMovieStart oStart;
	const AMovieStartResult eStart = WaitForMovieStart(m_pTheoraDecoder, oStart);
	if (eStart != MOVIESTART_Ready) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "AMoviePlayer: \"%s\" does not play: %s", szName, GetMovieStartFailure(eStart));
		// WaitForMovieStart has already freed the picture and packet it took; stopping the decoder
		// also closes the file.
		THEORAPLAY_stopDecode(m_pTheoraDecoder);
		m_pTheoraDecoder = TNULL;
		return TFALSE;
	}
	m_bHasAudio = oStart.m_bHasAudio;
	// Cut to whole milliseconds: 25 pictures a second give 40, 29.97 give 33.
	m_iFrameDuration = GetMovieFrameDuration(oStart.m_pVideo->fps);
	// CloseMovie keeps the textures, so a loop restart of the same size uses them again.
	if (oStart.m_pVideo->width != m_oPlanes.GetWidth() || oStart.m_pVideo->height != m_oPlanes.GetHeight())
		m_oPlanes.Create(oStart.m_pVideo->width, oStart.m_pVideo->height);
	m_pTheoraVideo = oStart.m_pVideo;
	PreBufferMovie(m_pTheoraDecoder);

	// The first packet opens the sound; without a channel it is dropped like the others.
	m_pAudioPacket = oStart.m_pAudio;
	m_iAudioFrame = 0;
	if (m_bHasAudio) StartSound(*oStart.m_pAudio);
	if (m_oChannel.GetHandle() == 0) {
		THEORAPLAY_freeAudio(m_pAudioPacket);
		m_pAudioPacket = TNULL;
	}

	// Has to follow StartSound, which sets the music volume; a muted start brings the still paused
	// channel down to 0 here.
	SetMuted((a_uiFlags & FLAGS_Muted) != 0);
	m_bLoop = (a_uiFlags & FLAGS_Loop) != 0;
	m_bFinished = TFALSE;
	m_bPaused = TFALSE;
	m_dElapsedMs = 0.0;
	// Set before the channel is unpaused: while it is false, FillAudioBuffer hands out silence and
	// takes no packet.
	m_bPlaying = TTRUE;
	if (m_oChannel.GetHandle() != 0) TSound::ErrorCheck(m_oChannel.setPaused(false));
	// A developer key schedule may wait for the movie by its name.
	Varen::TInputDeviceKeyboard::NoteDevMark(szName);
	return TTRUE;
}

// Opens a stream in the first packet's format and leaves it paused for PlayMovie to release. After
// a failure m_oChannel has handle 0, which the other methods take to mean that there is no sound.
void ADX11MoviePlayer::StartSound(const THEORAPLAY_AudioPacket& a_rFirstPacket)
{
	FMOD::System* pSystem = GetSoundSystem();
	if (pSystem == TNULL) return;
	FMOD_CREATESOUNDEXINFO oInfo;
	// The largest value there is, because the decoder tells when the movie ends, not the sound.
	oInfo.length = 0xFFFFFFFFu;
	oInfo.numchannels = a_rFirstPacket.channels;
	oInfo.defaultfrequency = a_rFirstPacket.freq;
	oInfo.format = FMOD_SOUND_FORMAT_PCMFLOAT;
	// Grows with channels and rate: stereo at 48000 Hz gives 96000 / 16 = 6000.
	oInfo.decodebuffersize = TUINT32(a_rFirstPacket.channels * a_rFirstPacket.freq / 16);
	oInfo.pcmreadcallback = &PCMReadCallback;
	oInfo.pcmsetposcallback = &PCMSetPosCallback;
	// The callbacks are static and find the player through this pointer, so the sound must be
	// released before the player goes.
	oInfo.userdata = this;
	FMOD::Sound* pSound = TNULL;
	if (TSound::ErrorCheck(pSystem->createSound(TNULL, MOVIE_SOUND_MODE, &oInfo, &pSound))) return;
	if (TSound::ErrorCheck(pSystem->playSound(FMOD_CHANNEL_FREE, pSound, true, &m_oChannel))) {
		// Clears whatever playSound left in the handle. The sound is released here because
		// CloseMovie finds it only through the channel.
		m_oChannel = FMOD::Channel();
		pSound->release();
		return;
	}
	TSound::ErrorCheck(m_oChannel.setPriority(0));
	TSound::ErrorCheck(m_oChannel.setVolume(GetMovieMusicVolume()));
}

// Ends the movie without an event; callers throw the one that fits. m_szMovieName has to survive
// this, since a loop restart passes it to PlayMovie, which may close the old movie before reading
// it.
void ADX11MoviePlayer::CloseMovie()
{
	if (m_oChannel.GetHandle() != 0) {
		// Cleared first, so that a FillAudioBuffer under way leaves its loop instead of taking
		// more packets.
		m_bPlaying = TFALSE;
		FMOD::Sound* pSound = TNULL;
		// Asked for before the stop, while the channel still knows its sound.
		m_oChannel.getCurrentSound(&pSound);
		// The kit's stop waits for a read callback under way; the poll confirms it.
		m_oChannel.stop();
		bool bChannelPlaying = true;
		while (m_oChannel.isPlaying(&bChannelPlaying) == FMOD_OK && bChannelPlaying) m_oChannel.stop();
		if (pSound != TNULL) pSound->release();
		m_oChannel = FMOD::Channel();
	}
	// Decoder and packet may go only now, after the channel has ended, because FillAudioBuffer
	// uses both.
	THEORAPLAY_stopDecode(m_pTheoraDecoder);
	m_pTheoraDecoder = TNULL;
	THEORAPLAY_freeVideo(m_pTheoraVideo);
	m_pTheoraVideo = TNULL;
	THEORAPLAY_freeAudio(m_pAudioPacket);
	m_pAudioPacket = TNULL;
	m_iAudioFrame = 0;
	m_bPlaying = TFALSE;
	m_bPaused = TFALSE;
	m_bFinished = TTRUE;
}

void ADX11MoviePlayer::StopMovie()
{
	CloseMovie();
	// Thrown after the close, so listeners find the player idle, and also when nothing was
	// playing.
	ThrowMovieEvent(EVENT_Stopped);
}

void ADX11MoviePlayer::PauseMovie(TBOOL a_bPause)
{
	if (a_bPause == m_bPaused) return;
	if (m_bPlaying && m_oChannel.GetHandle() != 0) TSound::ErrorCheck(m_oChannel.setPaused(a_bPause));
	m_bPaused = a_bPause;
}

void ADX11MoviePlayer::SetMuted(TBOOL a_bMuted)
{
	// Muting only turns the volume down. The channel must keep running, because its position is
	// the movie's clock.
	if (m_bHasAudio && m_oChannel.GetHandle() != 0)
		TSound::ErrorCheck(m_oChannel.setVolume(a_bMuted ? 0.0f : GetMovieMusicVolume()));
	AMoviePlayer::SetMuted(a_bMuted);
}

// Milliseconds into the movie, to compare with a picture's playms. The channel's position leads,
// so that pictures keep to the sound; while it is 0 or cannot be read, the summed frame time
// stands in.
TUINT32 ADX11MoviePlayer::GetClock()
{
	if (m_oChannel.GetHandle() != 0) {
		unsigned int uiPosition = 0;
		if (m_oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS) == FMOD_OK && uiPosition != 0) return uiPosition;
	}
	return TUINT32(m_dElapsedMs);
}

TBOOL ADX11MoviePlayer::Update(TFLOAT a_fDeltaTime)
{
	if (m_bPlaying && !m_bPaused) {
		TASSERT(m_pTheoraDecoder && m_pTheoraVideo);
		if (m_pTheoraDecoder != TNULL && m_pTheoraVideo != TNULL) {
			m_dElapsedMs += double(a_fDeltaTime) * 1000.0;
			// With no channel nobody takes the sound packets; left in the queue they would hold
			// the decoder still, and no new pictures would come.
			if (m_bHasAudio && m_oChannel.GetHandle() == 0) DiscardMovieAudio(m_pTheoraDecoder);
			// With 40 ms a picture and a clock of 1000, a picture due at 950 gives way to the
			// next, while one due at 960 stays.
			if (!AdvanceMovieFrames(m_pTheoraDecoder, m_pTheoraVideo, GetClock(), m_iFrameDuration)) OnMovieEnd();
		}
	}
	return AMoviePlayer::Update(a_fDeltaTime);
}

void ADX11MoviePlayer::OnMovieEnd()
{
	if (m_bLoop) {
		ThrowMovieEvent(EVENT_LoopRestart);
		// Opens the file anew instead of seeking. PlayMovie sets looping and muting from its
		// flags, so both must be passed on or they would be lost after the first pass.
		PlayMovie(m_szMovieName, 0, FLAGS_Loop | (m_bMuted ? TUINT32(FLAGS_Muted) : 0u));
		return;
	}
	CloseMovie();
	ThrowMovieEvent(EVENT_Ended);
}

void ADX11MoviePlayer::Render(TFLOAT)
{
	if (!m_bPlaying || m_bPaused || m_pTheoraVideo == TNULL) return;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL || m_pPixelShader == TNULL || m_pVertexShader == TNULL) return;
	if (!m_oPlanes.Upload(*m_pTheoraVideo)) return;

	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	// Source times one plus target times zero: the picture replaces what was drawn before it.
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	pContext->VSSetShader(m_pVertexShader, TNULL, 0);
	pContext->PSSetShader(m_pPixelShader, TNULL, 0);
	// Slots 0 to 2 receive Y, U and V, matching registers t0 to t2 of the pixel program.
	pContext->PSSetShaderResources(0, AMoviePlanes::PLANE_COUNT, m_oPlanes.GetViews());
	for (TUINT32 i = 0; i < AMoviePlanes::PLANE_COUNT; i++) pRender->SetSamplerState(i, MOVIE_SAMPLER, TTRUE);
	pContext->IASetInputLayout(m_pInputLayout);
	pRender->SetCullMode(D3D11_CULL_NONE);
	pRender->DrawNonIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, m_pVertexBuffer, 4, MOVIE_QUAD_STRIDE, 0, 0});
}

void ADX11MoviePlayer::OnCreate()
{
	CreateShaders();
	// The XUI movie elements' program too, so that no element compiles one.
	GetMovieProgramCode(MOVIE_PROGRAM_ElementVertex);
	AMoviePlayer::OnCreate();
}

void ADX11MoviePlayer::OnDestroy()
{
	m_oPlanes.Destroy();
	ReleaseShaders();
	// This code is shared with the XUI elements; a request after this point compiles it again.
	ReleaseMovieProgramCode();
	AMoviePlayer::OnDestroy();
}

// A program that cannot be had leaves its shader null. Render then draws nothing, while Update and
// the sound carry on.
void ADX11MoviePlayer::CreateShaders()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL) return;
	m_pVertexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, sizeof(s_afMovieQuad), s_afMovieQuad,
	                                        D3D11_USAGE_IMMUTABLE, 0);
	if (ID3DBlob* pCode = GetMovieProgramCode(MOVIE_PROGRAM_YUVToRGB))
		pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pPixelShader);
	ID3DBlob* pCode = GetMovieProgramCode(MOVIE_PROGRAM_ScreenVertex);
	if (pCode == TNULL) return;
	pRender->CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pVertexShader);
	const D3D11_INPUT_ELEMENT_DESC oPosition = {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
	// Direct3D checks the layout against the vertex program's input, hence the byte code. A
	// position is enough, as the program derives the texture coordinates from it.
	pRender->GetDevice()->CreateInputLayout(&oPosition, 1, pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pInputLayout);
}

void ADX11MoviePlayer::ReleaseShaders()
{
	TRenderDX11::ReleaseAndClear(m_pVertexBuffer);
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
}

FMOD_RESULT ADX11MoviePlayer::PCMReadCallback(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes)
{
	void* pUserData = TNULL;
	a_pSound->getUserData(&pUserData);
	if (pUserData != TNULL) static_cast<ADX11MoviePlayer*>(pUserData)->FillAudioBuffer(static_cast<TUINT8*>(a_pData), a_uiBytes);
	return FMOD_OK;
}

// Accepts a seek without moving anything, since packets can only be taken in order.
FMOD_RESULT ADX11MoviePlayer::PCMSetPosCallback(FMOD::Sound* a_pSound, int, unsigned int, FMOD_TIMEUNIT)
{
	void* pUserData = TNULL;
	a_pSound->getUserData(&pUserData);
	return FMOD_OK;
}

// Fills FMOD's buffer from as many packets as it takes; m_pAudioPacket and m_iAudioFrame carry a
// partly used packet over to the next call. It does not wait for the decoder: when no packet is
// ready, the rest becomes silence.
void ADX11MoviePlayer::FillAudioBuffer(TUINT8* a_pBuffer, TUINT32 a_uiBytes)
{
	while (a_uiBytes >= sizeof(float) && m_bPlaying) {
		if (m_pAudioPacket == TNULL && THEORAPLAY_isDecoding(m_pTheoraDecoder))
			m_pAudioPacket = THEORAPLAY_getAudio(m_pTheoraDecoder);
		if (m_pAudioPacket == TNULL) break;
		// At least 1, as the count is a divisor below.
		const TINT32 iChannels = std::max(m_pAudioPacket->channels, 1);
		const TUINT32 uiAvailable = TUINT32(m_pAudioPacket->frames - m_iAudioFrame) * TUINT32(iChannels);
		// For a stereo packet of 1024 frames with 1000 used, 48 floats are left; a request for
		// 8000 bytes takes those 192 bytes, frees the packet and goes on with the next.
		const TUINT32 uiFloats = std::min(uiAvailable, a_uiBytes / TUINT32(sizeof(float)));
		memcpy(a_pBuffer, m_pAudioPacket->samples + m_iAudioFrame * iChannels, uiFloats * sizeof(float));
		a_pBuffer += uiFloats * sizeof(float);
		a_uiBytes -= uiFloats * TUINT32(sizeof(float));
		m_iAudioFrame += TINT32(uiFloats) / iChannels;
		if (m_iAudioFrame >= m_pAudioPacket->frames) {
			THEORAPLAY_freeAudio(m_pAudioPacket);
			m_pAudioPacket = TNULL;
			m_iAudioFrame = 0;
		}
	}
	// A buffer handed back unfilled would be heard as whatever it held.
	memset(a_pBuffer, 0, a_uiBytes);
}
