// Event instances and their parameters, and categories: instances play their event's samples
// on kit channels in their category's channel group; a parameter with a velocity moves by it as
// the instance plays.

#include <algorithm>
#include <cmath>
#include <mutex>

#include <strings.h>

#include "platform/sound/KitEventState.h"
#include "platform/sound/KitState.h"

namespace FMOD {

namespace {

// Generations use the handle bits above the slot index and must stay below this limit, or the
// shift in KitEventHandle would push their top bits out.
constexpr uint32_t KIT_EVENT_GENERATION_LIMIT = 1u << (32 - KIT_EVENT_INDEX_BITS);
// Raw pitch is in octaves, 0 unchanged; beyond four either way the channels could not follow.
constexpr float KIT_EVENT_MAX_OCTAVES = 4.0f;

// Looks the handle up anew in each call and makes the calling method return
// FMOD_ERR_INVALID_HANDLE when it is stale or there is no event system. It also puts pEventSystem
// in scope, which start, stop and getInfo use. It expands to several statements, so it cannot be
// the body of an unbraced if.
#define KIT_EVENT_INSTANCE(instance)                                                   \
	EventSystemState* pEventSystem = KitCurrentEventSystem();                          \
	EventInstance* instance = pEventSystem != nullptr ? KitFindEvent(*pEventSystem, m_uiHandle) : nullptr; \
	if (instance == nullptr) return FMOD_ERR_INVALID_HANDLE

bool AnyChannelPlaying(EventInstance& a_rInstance)
{
	bool bAny = false;
	for (Channel& rChannel : a_rInstance.m_vecChannels)
	{
		bool bPlaying = false;
		rChannel.isPlaying(&bPlaying);
		bAny = bAny || bPlaying;
	}
	return bAny;
}

// An instance whose samples have all ended is no longer playing.
void RefreshEnded(EventInstance& a_rInstance)
{
	// An event without samples starts with no channels, so the next refresh counts it as ended.
	if (a_rInstance.m_bStarted && !AnyChannelPlaying(a_rInstance))
	{
		a_rInstance.m_bStarted = false;
		a_rInstance.m_bFading = false;
		a_rInstance.m_vecChannels.clear();
	}
}

// The channel volume is the product of the event's, the instance's and the fade's factors: 0.8,
// 0.5 and 0.25 give 0.1. Code that changes m_fVolume or m_fFadeGain has to call this for playing
// channels to follow.
void ApplyVolume(EventInstance& a_rInstance)
{
	const float fVolume = a_rInstance.m_pEvent->m_pDesc->m_fVolume * a_rInstance.m_fVolume * a_rInstance.m_fFadeGain;
	for (Channel& rChannel : a_rInstance.m_vecChannels) rChannel.setVolume(fVolume);
}

// Every channel plays at its sound's rate times the event's pitch factor and the instance's octaves.
void ApplyPitch(EventInstance& a_rInstance)
{
	// An octave up doubles the rate and an octave down halves it: a 44100 Hz sound at event factor
	// 1 and pitch 1 asks for 88200, subject to the cap below.
	const float fFactor = a_rInstance.m_pEvent->m_pDesc->m_fPitch * std::exp2(a_rInstance.m_fPitch);
	for (Channel& rChannel : a_rInstance.m_vecChannels)
	{
		Sound* pSound = nullptr;
		int iRate = 0;
		if (rChannel.getCurrentSound(&pSound) != FMOD_OK || pSound->getFormat(nullptr, &iRate) != FMOD_OK) continue;
		rChannel.setFrequency(std::min(static_cast<float>(iRate) * fFactor, KIT_MAX_FREQUENCY));
	}
}

// Output frames the instance's first live channel has played; false when none lives.
bool PlayedFrames(EventInstance& a_rInstance, uint64_t* a_puiFrames)
{
	SystemState* pKit = KitCurrentSystem();
	if (pKit == nullptr) return false;
	// The channel state is read directly and not through a Channel method, so the kit's lock is
	// held over both the look-up and the read.
	std::lock_guard<std::recursive_mutex> oLock(pKit->m_oMutex);
	for (const Channel& rChannel : a_rInstance.m_vecChannels)
	{
		const ChannelState* pChannel = KitFindChannel(*pKit, rChannel.GetHandle());
		if (pChannel == nullptr || pChannel->m_pSound == nullptr) continue;
		*a_puiFrames = pChannel->m_uiPlayedFrames;
		return true;
	}
	return false;
}

// Each parameter with a velocity moves by it over the output the instance played since the
// parameters last moved (nothing while paused), up to its range's ends.
void MoveParameters(EventInstance& a_rInstance)
{
	uint64_t uiFrames = 0;
	if (!PlayedFrames(a_rInstance, &uiFrames)) return;
	const uint64_t uiFrom = a_rInstance.m_uiParameterFrames;
	// The mark moves even when the count has gone down: with the mark at 48000 and the next
	// channel at 40000, nothing moves now and the following call measures from 40000.
	a_rInstance.m_uiParameterFrames = uiFrames;
	// A first channel that ended hands the count to the next one: it starts over from there.
	if (uiFrames <= uiFrom) return;
	const float fSeconds = static_cast<float>(static_cast<double>(uiFrames - uiFrom) / KIT_MIX_RATE);
	const auto& rDescs = a_rInstance.m_pEvent->m_pDesc->m_vecParameters;
	for (size_t p = 0; p < a_rInstance.m_vecVelocities.size(); ++p)
	{
		const float fVelocity = a_rInstance.m_vecVelocities[p];
		if (fVelocity == 0.0f) continue;
		float& rValue = a_rInstance.m_vecParameters[p];
		// Half a second at a velocity of 4 adds 2. A value that reaches an end of its range stays
		// there, while its velocity is kept.
		rValue = std::clamp(rValue + fVelocity * fSeconds, rDescs[p].m_fMin, rDescs[p].m_fMax);
	}
}

// Works the gain out from the output played since stop() noted the fade's start, so a paused
// instance holds its fade. In a fade of 500 ms, 125 ms played gives a gain of 0.75. An instance
// with no live channel left is finished at once.
void UpdateFade(EventInstance& a_rInstance)
{
	uint64_t uiFrames = 0;
	if (!PlayedFrames(a_rInstance, &uiFrames))
	{
		KitSilenceInstance(a_rInstance);
		return;
	}
	const double dElapsedMs = static_cast<double>(uiFrames - a_rInstance.m_uiFadeStartFrames) * 1000.0 / KIT_MIX_RATE;
	const double dFadeMs = a_rInstance.m_pEvent->m_pDesc->m_uiFadeOutMs;
	// This also catches a fade length of 0, so the division below is never by zero.
	if (dElapsedMs >= dFadeMs)
	{
		KitSilenceInstance(a_rInstance);
		return;
	}
	a_rInstance.m_fFadeGain = static_cast<float>(1.0 - dElapsedMs / dFadeMs);
	ApplyVolume(a_rInstance);
}

// Finds the instance and description behind a parameter, or returns null for a stale event handle
// or an index out of range and leaves *a_ppDesc alone. The index is checked against the
// description and not the instance's own vectors, so callers test m_bInfoOnly before they index
// those.
EventInstance* ParameterOwner(Event a_oEvent, int a_iIndex, const SoundKit::KitParameterDesc** a_ppDesc)
{
	EventSystemState* pEventSystem = KitCurrentEventSystem();
	EventInstance* pInstance = pEventSystem != nullptr ? KitFindEvent(*pEventSystem, a_oEvent.GetHandle()) : nullptr;
	if (pInstance == nullptr) return nullptr;
	const auto& rParameters = pInstance->m_pEvent->m_pDesc->m_vecParameters;
	if (a_iIndex < 0 || a_iIndex >= static_cast<int>(rParameters.size())) return nullptr;
	*a_ppDesc = &rParameters[static_cast<size_t>(a_iIndex)];
	return pInstance;
}

} // namespace

// The slot index sits in the low bits and the generation above it. KitRetireInstance gives
// generations of at least 1, so the handle of an acquired instance is never 0, which KitFindEvent
// refuses.
uint32_t KitEventHandle(const EventSystemState& a_rSystem, uint32_t a_uiSlot)
{
	return (a_rSystem.m_vecSlots[a_uiSlot].m_uiGeneration << KIT_EVENT_INDEX_BITS) | a_uiSlot;
}

// Retiring a slot changes its generation, so a handle made at generation 5 finds nothing once the
// slot has moved on to 6. A slot with no event is not found either.
EventInstance* KitFindEvent(EventSystemState& a_rSystem, uint32_t a_uiHandle)
{
	const uint32_t uiSlot = a_uiHandle & KIT_EVENT_INDEX_MASK;
	if (a_uiHandle == 0 || uiSlot >= a_rSystem.m_vecSlots.size()) return nullptr;
	EventInstance& rInstance = a_rSystem.m_vecSlots[uiSlot];
	if (rInstance.m_pEvent == nullptr || rInstance.m_uiGeneration != (a_uiHandle >> KIT_EVENT_INDEX_BITS)) return nullptr;
	return &rInstance;
}

// Takes the idle slot that was acquired longest ago, or, when all are playing, cuts off the
// playing one acquired longest ago. With idle slots of order 7 and 4 and a playing one of order 2,
// it takes 4; with only playing slots of order 2, 5 and 6, it takes 2. The event must have at
// least one slot.
uint32_t KitAcquireInstance(EventSystemState& a_rSystem, EventDescState& a_rEvent)
{
	uint32_t uiIdle = KIT_EVENT_MAX_SLOTS;
	uint32_t uiOldest = KIT_EVENT_MAX_SLOTS;
	for (uint32_t uiSlot : a_rEvent.m_vecSlots)
	{
		EventInstance& rInstance = a_rSystem.m_vecSlots[uiSlot];
		RefreshEnded(rInstance);
		// The reference selects which candidate this slot competes for, so one comparison finds
		// the lowest order among idle and playing slots alike. KIT_EVENT_MAX_SLOTS marks a
		// candidate not yet found.
		uint32_t& rChoice = rInstance.m_bStarted ? uiOldest : uiIdle;
		if (rChoice == KIT_EVENT_MAX_SLOTS || rInstance.m_uiOrder < a_rSystem.m_vecSlots[rChoice].m_uiOrder) rChoice = uiSlot;
	}
	const uint32_t uiSlot = uiIdle != KIT_EVENT_MAX_SLOTS ? uiIdle : uiOldest;
	EventInstance& rInstance = a_rSystem.m_vecSlots[uiSlot];
	// Makes handles from the slot's former use stale and empties the parameter vectors, which are
	// filled again below.
	KitRetireInstance(rInstance);
	// The order counts acquisitions and not starts, so restarting an event does not make it
	// younger.
	rInstance.m_uiOrder = a_rSystem.m_uiNextOrder++;
	for (const SoundKit::KitParameterDesc& rParameter : a_rEvent.m_pDesc->m_vecParameters) rInstance.m_vecParameters.push_back(rParameter.m_fMin);
	rInstance.m_vecVelocities.assign(rInstance.m_vecParameters.size(), 0.0f);
	return uiSlot;
}

// Stops without a fade but keeps the generation, volume, pitch and parameters, so the same handle
// can be started again.
void KitSilenceInstance(EventInstance& a_rInstance)
{
	for (Channel& rChannel : a_rInstance.m_vecChannels) rChannel.stop();
	a_rInstance.m_vecChannels.clear();
	a_rInstance.m_bStarted = false;
	a_rInstance.m_bFading = false;
}

void KitRetireInstance(EventInstance& a_rInstance)
{
	KitSilenceInstance(a_rInstance);
	// The count wraps to 1 and not to 0, because generation 0 in slot 0 would make the handle 0.
	a_rInstance.m_uiGeneration = a_rInstance.m_uiGeneration + 1 < KIT_EVENT_GENERATION_LIMIT ? a_rInstance.m_uiGeneration + 1 : 1;
	a_rInstance.m_bMute = false;
	a_rInstance.m_bPaused = false;
	a_rInstance.m_fVolume = 1.0f;
	a_rInstance.m_fPitch = 0.0f;
	a_rInstance.m_fFadeGain = 1.0f;
	a_rInstance.m_vPosition = {0.0f, 0.0f, 0.0f};
	a_rInstance.m_vecParameters.clear();
	a_rInstance.m_vecVelocities.clear();
	a_rInstance.m_uiParameterFrames = 0;
}

// Fades advance only through this call, so it has to run regularly while events play. Parameters
// move first, because UpdateFade can drop the channels whose played frames they are measured by.
void KitUpdateInstances(EventSystemState& a_rSystem)
{
	for (EventInstance& rInstance : a_rSystem.m_vecSlots)
	{
		if (!rInstance.m_bStarted) continue;
		MoveParameters(rInstance);
		if (rInstance.m_bFading) UpdateFade(rInstance);
		RefreshEnded(rInstance);
	}
}

FMOD_RESULT Event::getState(FMOD_EVENT_STATE* a_puiState)
{
	if (a_puiState == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_puiState = 0;
	KIT_EVENT_INSTANCE(pInstance);
	if (pInstance->m_bInfoOnly) return FMOD_OK;
	// Samples may have ended since the last update, so this keeps a finished event from being
	// reported as playing. A fading one still counts as playing.
	RefreshEnded(*pInstance);
	*a_puiState = FMOD_EVENT_STATE_READY;
	if (pInstance->m_bStarted) *a_puiState |= FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_CHANNELSACTIVE;
	return FMOD_OK;
}

FMOD_RESULT Event::start()
{
	KIT_EVENT_INSTANCE(pInstance);
	if (pInstance->m_bInfoOnly) return FMOD_ERR_INVALID_PARAM;
	// Starting again restarts from the top: the old channels go, and a running fade is cancelled
	// before the gain returns to 1.
	KitSilenceInstance(*pInstance);
	pInstance->m_fFadeGain = 1.0f;
	// The new channels count their output from 0.
	pInstance->m_uiParameterFrames = 0;
	const EventDescState& rEvent = *pInstance->m_pEvent;
	for (int iSound : rEvent.m_vecSounds)
	{
		Channel oChannel;
		// Channels are created paused, so that group, mute, position, volume and pitch are all set
		// before any sound is heard. The loop after ApplyPitch then releases them together.
		const FMOD_RESULT eResult = pEventSystem->m_pSystem->playSound(FMOD_CHANNEL_FREE, rEvent.m_pGroup->m_vecSounds[static_cast<size_t>(iSound)].m_pSound, true, &oChannel);
		if (eResult != FMOD_OK)
		{
			// An event plays with all its samples or not at all, so the channels already made are
			// stopped.
			KitSilenceInstance(*pInstance);
			return eResult;
		}
		// Joining the category's group is what lets EventCategory's pause and volume reach this
		// event.
		oChannel.setChannelGroup(rEvent.m_pCategory->m_pGroup);
		oChannel.setMute(pInstance->m_bMute);
		if (rEvent.m_pDesc->m_b3D)
		{
			oChannel.set3DMinMaxDistance(rEvent.m_pDesc->m_fMinDistance, rEvent.m_pDesc->m_fMaxDistance);
			oChannel.set3DAttributes(&pInstance->m_vPosition, nullptr);
		}
		pInstance->m_vecChannels.push_back(oChannel);
	}
	ApplyVolume(*pInstance);
	ApplyPitch(*pInstance);
	// A pause set before the start holds: the channels then stay paused, although the instance
	// counts as started.
	for (Channel& rChannel : pInstance->m_vecChannels) rChannel.setPaused(pInstance->m_bPaused);
	pInstance->m_bStarted = true;
	KitTraceEvent(*pEventSystem, *pInstance, KitTraceEntry::OP_START);
	return FMOD_OK;
}

FMOD_RESULT Event::stop(bool a_bImmediate)
{
	KIT_EVENT_INSTANCE(pInstance);
	RefreshEnded(*pInstance);
	if (!pInstance->m_bStarted || pInstance->m_bFading) return FMOD_OK;
	// The order of the tests matters: PlayedFrames also stores the frame count at which the fade
	// begins, and it runs only when a fade is wanted. If no channel lives there is nothing to
	// fade, so the instance stops at once.
	if (a_bImmediate || pInstance->m_pEvent->m_pDesc->m_uiFadeOutMs == 0 || !PlayedFrames(*pInstance, &pInstance->m_uiFadeStartFrames))
	{
		// Traced before the silencing, while the instance still has its channels and its started
		// flag.
		KitTraceEvent(*pEventSystem, *pInstance, KitTraceEntry::OP_STOP);
		KitSilenceInstance(*pInstance);
		return FMOD_OK;
	}
	KitTraceEvent(*pEventSystem, *pInstance, KitTraceEntry::OP_FADE);
	// Only marks the fade; KitUpdateInstances lowers the volume from here on and stops the
	// channels at the end.
	pInstance->m_bFading = true;
	return FMOD_OK;
}

FMOD_RESULT Event::setMute(bool a_bMute)
{
	KIT_EVENT_INSTANCE(pInstance);
	// Kept on the instance as well, so that a mute set before start() reaches the channels made
	// there.
	pInstance->m_bMute = a_bMute;
	for (Channel& rChannel : pInstance->m_vecChannels) rChannel.setMute(a_bMute);
	return FMOD_OK;
}

FMOD_RESULT Event::getMute(bool* a_pbMute)
{
	if (a_pbMute == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	*a_pbMute = pInstance->m_bMute;
	return FMOD_OK;
}

FMOD_RESULT Event::setPaused(bool a_bPaused)
{
	KIT_EVENT_INSTANCE(pInstance);
	pInstance->m_bPaused = a_bPaused;
	for (Channel& rChannel : pInstance->m_vecChannels) rChannel.setPaused(a_bPaused);
	return FMOD_OK;
}

FMOD_RESULT Event::getPaused(bool* a_pbPaused)
{
	if (a_pbPaused == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	*a_pbPaused = pInstance->m_bPaused;
	return FMOD_OK;
}

FMOD_RESULT Event::setVolume(float a_fVolume)
{
	// Written as a negated comparison so that NaN is refused along with negative values. Values
	// above 1 are accepted and capped: 1.5 is stored as 1.
	if (!(a_fVolume >= 0.0f)) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	pInstance->m_fVolume = std::min(a_fVolume, 1.0f);
	ApplyVolume(*pInstance);
	return FMOD_OK;
}

FMOD_RESULT Event::getVolume(float* a_pfVolume)
{
	if (a_pfVolume == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	*a_pfVolume = pInstance->m_fVolume;
	return FMOD_OK;
}

FMOD_RESULT Event::setPitch(float a_fPitch, FMOD_EVENT_PITCHUNITS a_eUnits)
{
	// NaN fails the comparison and is refused too. The limit of 4 octaves means a factor between
	// 1/16 and 16.
	if (a_eUnits != FMOD_EVENT_PITCHUNITS_RAW || !(std::fabs(a_fPitch) <= KIT_EVENT_MAX_OCTAVES)) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	pInstance->m_fPitch = a_fPitch;
	ApplyPitch(*pInstance);
	return FMOD_OK;
}

FMOD_RESULT Event::getPitch(float* a_pfPitch)
{
	if (a_pfPitch == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	*a_pfPitch = pInstance->m_fPitch;
	return FMOD_OK;
}

FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR* a_pVelocity, const FMOD_VECTOR*)
{
	KIT_EVENT_INSTANCE(pInstance);
	// The position is kept even when nothing plays, because start() gives it to new channels. The
	// velocity is not kept and reaches only the channels playing now.
	if (a_pPosition != nullptr) pInstance->m_vPosition = *a_pPosition;
	if (!pInstance->m_pEvent->m_pDesc->m_b3D) return FMOD_OK;
	for (Channel& rChannel : pInstance->m_vecChannels) rChannel.set3DAttributes(&pInstance->m_vPosition, a_pVelocity);
	return FMOD_OK;
}

FMOD_RESULT Event::getInfo(int* a_piIndex, char** a_pszName, FMOD_EVENT_INFO* a_pInfo)
{
	KIT_EVENT_INSTANCE(pInstance);
	EventDescState& rEvent = *pInstance->m_pEvent;
	if (a_piIndex != nullptr) *a_piIndex = rEvent.m_iIndex;
	if (a_pszName != nullptr) *a_pszName = rEvent.m_strName.data();
	if (a_pInfo == nullptr) return FMOD_OK;
	*a_pInfo = FMOD_EVENT_INFO();
	a_pInfo->maxplaybacks = rEvent.m_pDesc->m_iMaxPlaybacks;
	// A looping event has no length and reports -1. Otherwise the longest sample counts, as they
	// all start together: 1200 ms and 3400 ms give 3400.
	if (rEvent.m_pDesc->m_bLoop) a_pInfo->lengthms = -1;
	else
		for (int iSound : rEvent.m_vecSounds)
		{
			unsigned int uiLength = 0;
			rEvent.m_pGroup->m_vecSounds[static_cast<size_t>(iSound)].m_pSound->getLength(&uiLength, FMOD_TIMEUNIT_MS);
			a_pInfo->lengthms = std::max(a_pInfo->lengthms, static_cast<int>(uiLength));
		}
	for (Channel& rChannel : pInstance->m_vecChannels)
	{
		bool bPlaying = false;
		rChannel.isPlaying(&bPlaying);
		a_pInfo->channelsplaying += bPlaying ? 1 : 0;
	}
	// Counts the started flags over all the event's slots without refreshing them, so an instance
	// whose samples have just ended can still count until the next update.
	for (uint32_t uiSlot : rEvent.m_vecSlots) a_pInfo->instancesactive += pEventSystem->m_vecSlots[uiSlot].m_bStarted ? 1 : 0;
	return FMOD_OK;
}

FMOD_RESULT Event::getNumParameters(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	*a_piCount = static_cast<int>(pInstance->m_pEvent->m_pDesc->m_vecParameters.size());
	return FMOD_OK;
}

FMOD_RESULT Event::getParameterByIndex(int a_iIndex, EventParameter* a_pParameter)
{
	if (a_pParameter == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pParameter = EventParameter();
	KIT_EVENT_INSTANCE(pInstance);
	// -1 is taken as the first parameter; an event without parameters still fails the range test.
	const int iIndex = a_iIndex == -1 ? 0 : a_iIndex;
	if (iIndex < 0 || iIndex >= static_cast<int>(pInstance->m_pEvent->m_pDesc->m_vecParameters.size())) return FMOD_ERR_INVALID_PARAM;
	*a_pParameter = EventParameter(*this, iIndex);
	return FMOD_OK;
}

FMOD_RESULT Event::getParameter(const char* a_szName, EventParameter* a_pParameter)
{
	if (a_pParameter == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pParameter = EventParameter();
	if (a_szName == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	const auto& rParameters = pInstance->m_pEvent->m_pDesc->m_vecParameters;
	// Names are compared without regard to case, and the first match wins. The result holds the
	// event's handle and the index, so it goes stale together with the event.
	for (size_t p = 0; p < rParameters.size(); ++p)
		if (strcasecmp(a_szName, rParameters[p].m_strName.c_str()) == 0)
		{
			*a_pParameter = EventParameter(*this, static_cast<int>(p));
			return FMOD_OK;
		}
	return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Event::getPropertyByIndex(int a_iProperty, void* a_pValue, bool)
{
	if (a_pValue == nullptr || a_iProperty != FMOD_EVENTPROPERTY_MAX_PLAYBACKS) return FMOD_ERR_INVALID_PARAM;
	KIT_EVENT_INSTANCE(pInstance);
	*static_cast<int*>(a_pValue) = pInstance->m_pEvent->m_pDesc->m_iMaxPlaybacks;
	return FMOD_OK;
}

FMOD_RESULT EventParameter::getRange(float* a_pfMin, float* a_pfMax)
{
	const SoundKit::KitParameterDesc* pDesc = nullptr;
	if (ParameterOwner(m_oEvent, m_iIndex, &pDesc) == nullptr) return FMOD_ERR_INVALID_HANDLE;
	if (a_pfMin != nullptr) *a_pfMin = pDesc->m_fMin;
	if (a_pfMax != nullptr) *a_pfMax = pDesc->m_fMax;
	return FMOD_OK;
}

FMOD_RESULT EventParameter::setValue(float a_fValue)
{
	const SoundKit::KitParameterDesc* pDesc = nullptr;
	EventInstance* pInstance = ParameterOwner(m_oEvent, m_iIndex, &pDesc);
	if (pInstance == nullptr) return FMOD_ERR_INVALID_HANDLE;
	// NaN is the one value that differs from itself. It has to be refused because std::clamp would
	// let it through, whereas an infinity is brought to an end of the range.
	if (pInstance->m_bInfoOnly || a_fValue != a_fValue) return FMOD_ERR_INVALID_PARAM;
	pInstance->m_vecParameters[static_cast<size_t>(m_iIndex)] = std::clamp(a_fValue, pDesc->m_fMin, pDesc->m_fMax);
	return FMOD_OK;
}

FMOD_RESULT EventParameter::getValue(float* a_pfValue)
{
	if (a_pfValue == nullptr) return FMOD_ERR_INVALID_PARAM;
	const SoundKit::KitParameterDesc* pDesc = nullptr;
	EventInstance* pInstance = ParameterOwner(m_oEvent, m_iIndex, &pDesc);
	if (pInstance == nullptr) return FMOD_ERR_INVALID_HANDLE;
	*a_pfValue = pInstance->m_bInfoOnly ? pDesc->m_fMin : pInstance->m_vecParameters[static_cast<size_t>(m_iIndex)];
	return FMOD_OK;
}

FMOD_RESULT EventParameter::setVelocity(float a_fVelocity)
{
	const SoundKit::KitParameterDesc* pDesc = nullptr;
	EventInstance* pInstance = ParameterOwner(m_oEvent, m_iIndex, &pDesc);
	if (pInstance == nullptr) return FMOD_ERR_INVALID_HANDLE;
	// An infinite or NaN velocity could turn the value into NaN, which the clamp in MoveParameters
	// would not catch.
	if (pInstance->m_bInfoOnly || !std::isfinite(a_fVelocity)) return FMOD_ERR_INVALID_PARAM;
	// The old velocity holds up to now.
	MoveParameters(*pInstance);
	pInstance->m_vecVelocities[static_cast<size_t>(m_iIndex)] = a_fVelocity;
	return FMOD_OK;
}

FMOD_RESULT EventParameter::getVelocity(float* a_pfVelocity)
{
	if (a_pfVelocity == nullptr) return FMOD_ERR_INVALID_PARAM;
	const SoundKit::KitParameterDesc* pDesc = nullptr;
	EventInstance* pInstance = ParameterOwner(m_oEvent, m_iIndex, &pDesc);
	if (pInstance == nullptr) return FMOD_ERR_INVALID_HANDLE;
	*a_pfVelocity = pInstance->m_bInfoOnly ? 0.0f : pInstance->m_vecVelocities[static_cast<size_t>(m_iIndex)];
	return FMOD_OK;
}

FMOD_RESULT EventParameter::getInfo(int* a_piIndex, char** a_pszName)
{
	const SoundKit::KitParameterDesc* pDesc = nullptr;
	if (ParameterOwner(m_oEvent, m_iIndex, &pDesc) == nullptr) return FMOD_ERR_INVALID_HANDLE;
	if (a_piIndex != nullptr) *a_piIndex = m_iIndex;
	// The name belongs to the project; callers only read it.
	if (a_pszName != nullptr) *a_pszName = const_cast<char*>(pDesc->m_strName.c_str());
	return FMOD_OK;
}

FMOD_RESULT EventCategory::setPaused(bool a_bPaused)
{
	// Acts on the channel group and leaves each instance's own paused flag as it was, so
	// Event::getPaused does not show a category pause.
	return m_pState->m_pGroup->setPaused(a_bPaused);
}

FMOD_RESULT EventCategory::getPaused(bool* a_pbPaused)
{
	return m_pState->m_pGroup->getPaused(a_pbPaused);
}

FMOD_RESULT EventCategory::setVolume(float a_fVolume)
{
	return m_pState->m_pGroup->setVolume(a_fVolume);
}

FMOD_RESULT EventCategory::getVolume(float* a_pfVolume)
{
	return m_pState->m_pGroup->getVolume(a_pfVolume);
}

FMOD_RESULT EventCategory::stopAllEvents()
{
	EventSystemState* pEventSystem = KitCurrentEventSystem();
	for (EventInstance& rInstance : pEventSystem->m_vecSlots)
	{
		// The master category holds every event.
		const bool bMine = rInstance.m_pEvent != nullptr && (m_pState->m_iIndex == -1 || rInstance.m_pEvent->m_pCategory == m_pState);
		// Stops at once without a fade. Handles stay valid, since the generation does not change.
		if (bMine && rInstance.m_bStarted) KitSilenceInstance(rInstance);
	}
	return FMOD_OK;
}

FMOD_RESULT EventCategory::getInfo(int* a_piIndex, char** a_pszName)
{
	if (a_piIndex != nullptr) *a_piIndex = m_pState->m_iIndex;
	if (a_pszName != nullptr) *a_pszName = m_pState->m_strName.data();
	return FMOD_OK;
}

} // namespace FMOD

#undef KIT_EVENT_INSTANCE
