// The float mixer: per voice, linear resampling by the channel's frequency and the groups' pitch, a
// gain matrix from the speaker levels (or the 3D pan), summed into the output frames; then the
// output stage's limiter.

#include <cmath>
#include <cstring>

#include "platform/sound/KitState.h"

namespace FMOD {

namespace {

constexpr float KIT_HALF_POWER = 0.70710678f;

// The limiter's gain falls towards the level that brings a frame's peak to the threshold within
// about half a millisecond and rises back to 1 within about 80 ms: one-pole steps per frame.
constexpr float KIT_LIMITER_ATTACK_MS = 0.5f;
constexpr float KIT_LIMITER_RELEASE_MS = 80.0f;
const float s_fKitLimiterAttack = std::exp(-1000.0f / (KIT_LIMITER_ATTACK_MS * KIT_MIX_RATE));
const float s_fKitLimiterRelease = std::exp(-1000.0f / (KIT_LIMITER_RELEASE_MS * KIT_MIX_RATE));

// Output channel of each FMOD speaker, or -1 when the layout folds it elsewhere.
void FoldSpeaker(int a_iOutputChannels, int a_iSpeaker, float a_afGains[KIT_MAX_OUTPUT_CHANNELS])
{
	for (int o = 0; o < KIT_MAX_OUTPUT_CHANNELS; ++o) a_afGains[o] = 0.0f;
	if (a_iSpeaker == FMOD_SPEAKER_LOW_FREQUENCY && a_iOutputChannels != 6) return;
	if (a_iOutputChannels == 1)
	{
		a_afGains[0] = 1.0f;
		return;
	}
	if (a_iOutputChannels == 6)
	{
		static const int s_aiKitFold51[FMOD_SPEAKER_MAX] = {0, 1, 2, 3, 4, 5, 4, 5};
		a_afGains[s_aiKitFold51[a_iSpeaker]] = 1.0f;
		return;
	}
	switch (a_iSpeaker)
	{
	case FMOD_SPEAKER_FRONT_CENTER: a_afGains[0] = a_afGains[1] = KIT_HALF_POWER; break;
	case FMOD_SPEAKER_FRONT_LEFT:
	case FMOD_SPEAKER_BACK_LEFT:
	case FMOD_SPEAKER_SIDE_LEFT: a_afGains[0] = 1.0f; break;
	default: a_afGains[1] = 1.0f; break;
	}
}

FMOD_VECTOR Sub(const FMOD_VECTOR& a_rA, const FMOD_VECTOR& a_rB) { return {a_rA.x - a_rB.x, a_rA.y - a_rB.y, a_rA.z - a_rB.z}; }
float Dot(const FMOD_VECTOR& a_rA, const FMOD_VECTOR& a_rB) { return a_rA.x * a_rB.x + a_rA.y * a_rB.y + a_rA.z * a_rB.z; }
FMOD_VECTOR Cross(const FMOD_VECTOR& a_rA, const FMOD_VECTOR& a_rB)
{
	return {a_rA.y * a_rB.z - a_rA.z * a_rB.y, a_rA.z * a_rB.x - a_rA.x * a_rB.z, a_rA.x * a_rB.y - a_rA.y * a_rB.x};
}

// Distance gain and per-output pan gains of a 3D voice from its nearest listener.
void Pan3D(const SystemState& a_rSystem, const ChannelState& a_rChannel, float a_afGains[KIT_MAX_OUTPUT_CHANNELS])
{
	const KitListener* pNearest = &a_rSystem.m_aListeners[0];
	float fNearest = -1.0f;
	for (int i = 0; i < a_rSystem.m_iNumListeners; ++i)
	{
		const FMOD_VECTOR vTo = Sub(a_rChannel.m_vPosition, a_rSystem.m_aListeners[i].m_vPosition);
		const float fDistance = Dot(vTo, vTo);
		if (fNearest < 0.0f || fDistance < fNearest)
		{
			fNearest = fDistance;
			pNearest = &a_rSystem.m_aListeners[i];
		}
	}
	const FMOD_VECTOR vTo = Sub(a_rChannel.m_vPosition, pNearest->m_vPosition);
	const float fDistance = std::sqrt(Dot(vTo, vTo));
	const float fClamped = std::fmin(std::fmax(fDistance, a_rChannel.m_fMinDistance), a_rChannel.m_fMaxDistance);
	const float fAttenuation = fClamped > 0.0f ? a_rChannel.m_fMinDistance / fClamped : 1.0f;

	float fPan = 0.0f;
	float fFront = 1.0f;
	if (fDistance > 1e-6f)
	{
		const FMOD_VECTOR vRight = a_rSystem.m_bRightHanded ? Cross(pNearest->m_vForward, pNearest->m_vUp) : Cross(pNearest->m_vUp, pNearest->m_vForward);
		const float fRightLength = std::sqrt(Dot(vRight, vRight));
		const float fForwardLength = std::sqrt(Dot(pNearest->m_vForward, pNearest->m_vForward));
		if (fRightLength > 0.0f) fPan = Dot(vTo, vRight) / (fRightLength * fDistance);
		if (fForwardLength > 0.0f) fFront = Dot(vTo, pNearest->m_vForward) / (fForwardLength * fDistance);
	}
	const float fAngle = (std::fmin(std::fmax(fPan, -1.0f), 1.0f) + 1.0f) * 0.25f * 3.14159265f;
	const float fLeft = std::cos(fAngle) * fAttenuation;
	const float fRight = std::sin(fAngle) * fAttenuation;
	for (int o = 0; o < KIT_MAX_OUTPUT_CHANNELS; ++o) a_afGains[o] = 0.0f;
	switch (a_rSystem.m_iOutputChannels)
	{
	case 1: a_afGains[0] = fAttenuation; break;
	case 2:
		a_afGains[0] = fLeft;
		a_afGains[1] = fRight;
		break;
	default:
	{
		const float fFrontWeight = std::sqrt((1.0f + std::fmin(std::fmax(fFront, -1.0f), 1.0f)) * 0.5f);
		const float fBackWeight = std::sqrt(1.0f - fFrontWeight * fFrontWeight);
		a_afGains[0] = fLeft * fFrontWeight;
		a_afGains[1] = fRight * fFrontWeight;
		a_afGains[4] = fLeft * fBackWeight;
		a_afGains[5] = fRight * fBackWeight;
		break;
	}
	}
}

// The voice's gain from each input channel to each output channel for this block.
void BuildMatrix(const SystemState& a_rSystem, const ChannelState& a_rChannel, float a_fGain, float a_afMatrix[KIT_MAX_OUTPUT_CHANNELS][KIT_MAX_INPUT_CHANNELS])
{
	std::memset(a_afMatrix, 0, sizeof(float) * KIT_MAX_OUTPUT_CHANNELS * KIT_MAX_INPUT_CHANNELS);
	const int iInputs = a_rChannel.m_pSound->m_iChannels;
	if (a_rChannel.m_b3D)
	{
		float afPan[KIT_MAX_OUTPUT_CHANNELS];
		Pan3D(a_rSystem, a_rChannel, afPan);
		for (int o = 0; o < a_rSystem.m_iOutputChannels; ++o)
			for (int i = 0; i < iInputs; ++i) a_afMatrix[o][i] = afPan[o] * a_fGain / iInputs;
		return;
	}
	for (int s = 0; s < FMOD_SPEAKER_MAX; ++s)
	{
		float afFold[KIT_MAX_OUTPUT_CHANNELS];
		FoldSpeaker(a_rSystem.m_iOutputChannels, s, afFold);
		for (int o = 0; o < a_rSystem.m_iOutputChannels; ++o)
		{
			if (afFold[o] == 0.0f) continue;
			for (int i = 0; i < iInputs; ++i) a_afMatrix[o][i] += afFold[o] * a_rChannel.m_afLevels[s][i] * a_fGain;
		}
	}
}

// Source frames into a_pfOut; loops wrap to the start. Returns frames written.
int ReadSource(ChannelState& a_rChannel, float* a_pfOut, int a_iFrames)
{
	SoundState& rSound = *a_rChannel.m_pSound;
	const bool bLoop = (rSound.m_uiMode & FMOD_LOOP_NORMAL) != 0;
	int iDone = 0;
	bool bWrapped = false;
	while (iDone < a_iFrames)
	{
		int iGot = 0;
		float* pfOut = a_pfOut + iDone * rSound.m_iChannels;
		if (rSound.m_pfSamples != nullptr)
		{
			const uint64_t uiLeft = rSound.m_uiLengthFrames - a_rChannel.m_uiSampleCursor;
			iGot = static_cast<int>(uiLeft < static_cast<uint64_t>(a_iFrames - iDone) ? uiLeft : a_iFrames - iDone);
			std::memcpy(pfOut, rSound.m_pfSamples + a_rChannel.m_uiSampleCursor * rSound.m_iChannels, sizeof(float) * iGot * rSound.m_iChannels);
			a_rChannel.m_uiSampleCursor += iGot;
		}
		else
		{
			iGot = rSound.m_pStream->Read(pfOut, a_iFrames - iDone);
		}
		iDone += iGot;
		if (iDone == a_iFrames || !bLoop || (iGot == 0 && bWrapped)) break;
		// Wrap to the start; the buffer's frame count runs on.
		bWrapped = true;
		if (rSound.m_pfSamples != nullptr) a_rChannel.m_uiSampleCursor = 0;
		else if (!rSound.m_pStream->Seek(0)) break;
	}
	return iDone;
}

// A step that jumped past the buffer's end: the frames jumped over are read and dropped, so the
// source stays in step with the position. False when the source ends among them.
bool SkipSource(ChannelState& a_rChannel)
{
	a_rChannel.m_uiBufferBase += a_rChannel.m_iBufferFrames;
	a_rChannel.m_dPosition -= a_rChannel.m_iBufferFrames;
	a_rChannel.m_iBufferFrames = 0;
	while (a_rChannel.m_dPosition >= 1.0)
	{
		const double dWhole = std::floor(a_rChannel.m_dPosition);
		const int iWant = dWhole < KIT_CHUNK_FRAMES + 1 ? static_cast<int>(dWhole) : KIT_CHUNK_FRAMES + 1;
		const int iGot = ReadSource(a_rChannel, a_rChannel.m_pfBuffer, iWant);
		a_rChannel.m_uiBufferBase += iGot;
		a_rChannel.m_dPosition -= iGot;
		if (iGot < iWant)
		{
			a_rChannel.m_bSourceEnded = true;
			return false;
		}
	}
	return true;
}

// Makes frames floor(position) and the one after it available; false once the source is spent.
bool Refill(ChannelState& a_rChannel)
{
	const int iChannels = a_rChannel.m_pSound->m_iChannels;
	if (static_cast<int>(a_rChannel.m_dPosition) + 1 < a_rChannel.m_iBufferFrames) return true;
	if (a_rChannel.m_bSourceEnded) return static_cast<int>(a_rChannel.m_dPosition) < a_rChannel.m_iBufferFrames;
	if (a_rChannel.m_dPosition >= a_rChannel.m_iBufferFrames && !SkipSource(a_rChannel)) return false;
	const int iFirst = static_cast<int>(a_rChannel.m_dPosition);
	const int iKeep = a_rChannel.m_iBufferFrames - iFirst;
	if (iKeep > 0) std::memmove(a_rChannel.m_pfBuffer, a_rChannel.m_pfBuffer + iFirst * iChannels, sizeof(float) * iKeep * iChannels);
	const int iKept = iKeep > 0 ? iKeep : 0;
	a_rChannel.m_uiBufferBase += iFirst;
	a_rChannel.m_dPosition -= iFirst;
	const int iWant = KIT_CHUNK_FRAMES + 1 - iKept;
	const int iGot = ReadSource(a_rChannel, a_rChannel.m_pfBuffer + iKept * iChannels, iWant);
	a_rChannel.m_iBufferFrames = iKept + iGot;
	if (iGot < iWant) a_rChannel.m_bSourceEnded = true;
	return static_cast<int>(a_rChannel.m_dPosition) < a_rChannel.m_iBufferFrames;
}

void MixChannel(SystemState& a_rSystem, ChannelState& a_rChannel, float* a_pfOut, int a_iFrames)
{
	const ChannelGroupState& rGroup = *a_rChannel.m_pGroup;
	const ChannelGroupState& rMaster = a_rSystem.m_oMaster;
	if (a_rChannel.m_bPaused || rGroup.m_bPaused || rMaster.m_bPaused) return;
	const bool bMuted = a_rChannel.m_bMute || rGroup.m_bMute || rMaster.m_bMute;
	const float fGain = bMuted ? 0.0f : a_rChannel.m_fVolume * rGroup.m_fVolume * (&rGroup == &rMaster ? 1.0f : rMaster.m_fVolume);
	const double dStep = static_cast<double>(a_rChannel.m_fFrequency) / KIT_MIX_RATE * rGroup.m_fPitch * (&rGroup == &rMaster ? 1.0f : rMaster.m_fPitch);
	float afMatrix[KIT_MAX_OUTPUT_CHANNELS][KIT_MAX_INPUT_CHANNELS];
	BuildMatrix(a_rSystem, a_rChannel, fGain, afMatrix);
	const int iInputs = a_rChannel.m_pSound->m_iChannels;
	const int iOutputs = a_rSystem.m_iOutputChannels;
	for (int f = 0; f < a_iFrames; ++f)
	{
		if (!Refill(a_rChannel))
		{
			KitStopChannel(a_rSystem, a_rChannel);
			return;
		}
		++a_rChannel.m_uiPlayedFrames;
		const int iFirst = static_cast<int>(a_rChannel.m_dPosition);
		const float fT = static_cast<float>(a_rChannel.m_dPosition - iFirst);
		const float* pfA = a_rChannel.m_pfBuffer + iFirst * iInputs;
		const float* pfB = iFirst + 1 < a_rChannel.m_iBufferFrames ? pfA + iInputs : pfA;
		float afIn[KIT_MAX_INPUT_CHANNELS];
		for (int i = 0; i < iInputs; ++i) afIn[i] = pfA[i] + (pfB[i] - pfA[i]) * fT;
		float* pfFrame = a_pfOut + f * iOutputs;
		for (int o = 0; o < iOutputs; ++o)
		{
			float fSum = 0.0f;
			for (int i = 0; i < iInputs; ++i) fSum += afMatrix[o][i] * afIn[i];
			pfFrame[o] += fSum;
		}
		a_rChannel.m_dPosition += dStep;
	}
}

// The output stage: one gain for all channels of a frame, so the image holds while the sum is
// turned down, and a clamp at full scale for what the attack lets through. A frame holding a value
// that is not finite goes out silent and leaves the gain as it was.
void LimitOutput(SystemState& a_rSystem, float* a_pfOut, int a_iFrames)
{
	const int iChannels = a_rSystem.m_iOutputChannels;
	float fCut = a_rSystem.m_fLimiterCut;
	for (int f = 0; f < a_iFrames; ++f)
	{
		float* pfFrame = a_pfOut + f * iChannels;
		// Written so that a value that is not a number makes the peak not a number too.
		float fPeak = 0.0f;
		for (int c = 0; c < iChannels; ++c)
		{
			const float fLevel = std::fabs(pfFrame[c]);
			if (!(fLevel <= fPeak)) fPeak = fLevel;
		}
		if (!std::isfinite(fPeak))
		{
			std::memset(pfFrame, 0, sizeof(float) * iChannels);
			continue;
		}
		// The cut (1 - gain) is what steps, so that the release reaches a gain of exactly 1.
		const float fTarget = fPeak > KIT_LIMITER_THRESHOLD ? 1.0f - KIT_LIMITER_THRESHOLD / fPeak : 0.0f;
		fCut = fTarget + (fCut - fTarget) * (fTarget > fCut ? s_fKitLimiterAttack : s_fKitLimiterRelease);
		const float fGain = 1.0f - fCut;
		if (fGain == 1.0f && fPeak <= 1.0f) continue;
		for (int c = 0; c < iChannels; ++c) pfFrame[c] = std::fmin(std::fmax(pfFrame[c] * fGain, -1.0f), 1.0f);
	}
	a_rSystem.m_fLimiterCut = fCut;
}

} // namespace

bool KitSeekChannel(ChannelState& a_rChannel, uint64_t a_uiFrame)
{
	SoundState& rSound = *a_rChannel.m_pSound;
	if (rSound.m_uiLengthFrames != KIT_ENDLESS && a_uiFrame > rSound.m_uiLengthFrames) return false;
	if (rSound.m_pfSamples != nullptr) a_rChannel.m_uiSampleCursor = a_uiFrame;
	else if (!rSound.m_pStream->Seek(a_uiFrame)) return false;
	a_rChannel.m_iBufferFrames = 0;
	a_rChannel.m_uiBufferBase = a_uiFrame;
	a_rChannel.m_dPosition = 0.0;
	a_rChannel.m_bSourceEnded = false;
	return true;
}

void KitResetLevels(ChannelState& a_rChannel, int a_iInputChannels)
{
	std::memset(a_rChannel.m_afLevels, 0, sizeof(a_rChannel.m_afLevels));
	if (a_iInputChannels == 1)
	{
		a_rChannel.m_afLevels[FMOD_SPEAKER_FRONT_LEFT][0] = 1.0f;
		a_rChannel.m_afLevels[FMOD_SPEAKER_FRONT_RIGHT][0] = 1.0f;
		return;
	}
	for (int i = 0; i < a_iInputChannels && i < FMOD_SPEAKER_MAX; ++i) a_rChannel.m_afLevels[i][i] = 1.0f;
}

void KitMix(SystemState& a_rSystem, float* a_pfOut, int a_iFrames)
{
	std::lock_guard<std::recursive_mutex> oLock(a_rSystem.m_oMutex);
	std::memset(a_pfOut, 0, sizeof(float) * a_iFrames * a_rSystem.m_iOutputChannels);
	for (int c = 0; c < a_rSystem.m_iNumChannels; ++c)
	{
		ChannelState& rChannel = a_rSystem.m_pChannels[c];
		if (rChannel.m_bActive) MixChannel(a_rSystem, rChannel, a_pfOut, a_iFrames);
	}
	LimitOutput(a_rSystem, a_pfOut, a_iFrames);
	a_rSystem.m_uiMixedFrames += static_cast<uint64_t>(a_iFrames);
}

} // namespace FMOD
