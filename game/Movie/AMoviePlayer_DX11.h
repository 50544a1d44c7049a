#pragma once
// The full-screen movie player: an Ogg Theora movie decoded on the decoder's worker thread,
// turned from YUV to RGB by its own pixel program and drawn over the whole target; the
// movie's Vorbis sound is a user PCM stream of the audio kit whose position paces the
// pictures. Without a sound system, or when the kit refuses the stream, the elapsed frame
// time paces them and the sound is dropped.

#include <atomic>

#include "game/Movie/AMovieDecode.h"
#include "game/Movie/AMoviePlanes.h"
#include "game/Movie/AMoviePlayer.h"
#include "platform/sound/SoundKit.h"

namespace D3D11 {
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

class ADX11MoviePlayer : public AMoviePlayer
{
public:
	enum : TUINT32
	{
		MAX_NAME_LENGTH = 235,
		NAME_SIZE = 256,
	};

	// Makes the singleton.
	static ADX11MoviePlayer* Create();

	ADX11MoviePlayer();
	~ADX11MoviePlayer() override;

	// False, with nothing playing, for a null name, a name over MAX_NAME_LENGTH characters,
	// a file that opens under neither "Data\Movies\<name>.bik.ogv" nor the name itself, a
	// decoder that does not start, and a movie without pictures or that ends before its first.
	TBOOL PlayMovie(const TCHAR* a_szName, TINT a_iAudioTrack, TUINT32 a_uiFlags) override;
	// Closes the movie, then throws EVENT_Stopped.
	void StopMovie() override;
	void PauseMovie(TBOOL a_bPause) override;
	// Muting keeps the sound (and so the clock) running at volume 0.
	void SetMuted(TBOOL a_bMuted) override;
	TBOOL IsMoviePlaying() override { return m_bPlaying; }
	TBOOL IsMoviePaused() override { return m_bPaused; }
	// Uploads the current picture and draws it over the bound target; nothing while paused.
	void Render(TFLOAT a_fDeltaTime) override;
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	// Compiles the three movie programs (kept for the XUI movie elements) and makes the
	// player's device objects.
	void OnCreate() override;
	// Releases the textures, the device objects and the programs' code.
	void OnDestroy() override;
	virtual TBOOL IsLooping() { return m_bLoop; }

	// The audio kit's system the movie sound plays on; null (the default) takes TSound's
	// while it is initialised. For tests that drive the kit's clock.
	static void SetSoundSystem(FMOD::System* a_pSystem) { ms_pSoundSystem = a_pSystem; }

	const TCHAR* GetMovieName() const { return m_szMovieName; }
	const THEORAPLAY_VideoFrame* GetCurrentFrame() const { return m_pTheoraVideo; }
	THEORAPLAY_Decoder* GetDecoder() const { return m_pTheoraDecoder; }
	TBOOL HasAudio() const { return m_bHasAudio; }
	// The kit channel of the movie's sound; handle 0 when it plays silently.
	FMOD::Channel GetChannel() const { return m_oChannel; }
	TINT32 GetFrameDuration() const { return m_iFrameDuration; }
	const AMoviePlanes& GetPlanes() const { return m_oPlanes; }

private:
	static FMOD_RESULT PCMReadCallback(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes);
	static FMOD_RESULT PCMSetPosCallback(FMOD::Sound* a_pSound, int a_iSubSound, unsigned int a_uiPosition, FMOD_TIMEUNIT a_uiPosType);
	static FMOD::System* GetSoundSystem();

	// Mixer thread: copies decoded samples into the kit's buffer, silence where none is had.
	void FillAudioBuffer(TUINT8* a_pBuffer, TUINT32 a_uiBytes);
	void StartSound(const THEORAPLAY_AudioPacket& a_rFirstPacket);
	void CloseMovie();
	void CreateShaders();
	void ReleaseShaders();
	TUINT32 GetClock();
	void OnMovieEnd();

	static FMOD::System* ms_pSoundSystem;

	AMoviePlanes m_oPlanes;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11Buffer* m_pVertexBuffer;
	D3D11::ID3D11InputLayout* m_pInputLayout;
	// Read by the mixer thread.
	std::atomic<TBOOL> m_bPlaying;
	TBOOL m_bPaused;
	TBOOL m_bLoop;
	TCHAR m_szMovieName[NAME_SIZE];
	TINT32 m_iFrameDuration;
	AMovieFileCallbacks m_oFileCallbacks;
	THEORAPLAY_Decoder* m_pTheoraDecoder;
	const THEORAPLAY_VideoFrame* m_pTheoraVideo;
	TBOOL m_bHasAudio;
	FMOD::Channel m_oChannel;
	// Owned by the mixer thread while the channel plays.
	const THEORAPLAY_AudioPacket* m_pAudioPacket;
	TINT32 m_iAudioFrame;
	double m_dElapsedMs;
};
