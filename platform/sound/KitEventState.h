#pragma once
// The event system's state behind its API objects. It is used on the main thread only; the
// samples it plays are kit sounds and channels, which guard themselves with the kit's mutex.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/KitProjectFile.h"
#include "platform/sound/SoundKitEvent.h"

namespace FMOD {

constexpr int KIT_EVENT_DEFAULT_CHANNELS = 256;
constexpr uint32_t KIT_EVENT_INDEX_BITS = 16;
constexpr uint32_t KIT_EVENT_INDEX_MASK = (1u << KIT_EVENT_INDEX_BITS) - 1;
constexpr uint32_t KIT_EVENT_MAX_SLOTS = KIT_EVENT_INDEX_MASK;

struct EventCategoryState
{
	EventCategory m_oApi;
	std::string m_strName;
	int m_iIndex = -1;
	ChannelGroup* m_pGroup = nullptr;
};

// A decoded sample of a group: one kit sound per (bank, sub-sound, 3D, loop).
struct KitGroupSound
{
	const SoundKit::KitSampleRef* m_pRef = nullptr;
	bool m_b3D = false;
	bool m_bLoop = false;
	Sound* m_pSound = nullptr;
};

struct EventDescState
{
	const SoundKit::KitEventDesc* m_pDesc = nullptr;
	EventGroupState* m_pGroup = nullptr;
	int m_iIndex = 0;
	std::string m_strName;
	EventCategoryState* m_pCategory = nullptr;
	// Instance slots (max playbacks of them) and the slot of the information-only instance.
	std::vector<uint32_t> m_vecSlots;
	uint32_t m_uiInfoSlot = KIT_EVENT_MAX_SLOTS;
	// Indices into the group's sounds, one per sample; filled while the data is loaded.
	std::vector<int> m_vecSounds;
};

struct EventGroupState
{
	EventGroup m_oApi;
	EventProjectState* m_pProject = nullptr;
	const SoundKit::KitGroupDesc* m_pDesc = nullptr;
	int m_iIndex = 0;
	std::string m_strPath;
	std::vector<EventDescState> m_vecEvents;
	std::vector<KitGroupSound> m_vecSounds;
	// Data asked for; a load that could not start (missing bank or sub-sound) keeps its error.
	bool m_bRequested = false;
	bool m_bFailed = false;
};

// A bank image held while its project is loaded; sub-sounds are decoded from it.
struct KitEventBank
{
	std::string m_strFile;
	uint8_t* m_pBytes = nullptr;
	size_t m_uiSize = 0;
	SoundKit::KitBankFile m_oFile;
};

struct EventProjectState
{
	EventProject m_oApi;
	int m_iIndex = 0;
	std::string m_strName;
	SoundKit::KitProjectFile m_oFile;
	std::vector<KitEventBank> m_vecBanks;
	std::vector<std::unique_ptr<EventGroupState>> m_vecGroups;
};

struct EventInstance
{
	uint32_t m_uiGeneration = 1;
	EventDescState* m_pEvent = nullptr;
	bool m_bInfoOnly = false;
	uint64_t m_uiOrder = 0;
	bool m_bStarted = false;
	bool m_bMute = false;
	bool m_bPaused = false;
	float m_fVolume = 1.0f;
	// Raw pitch in octaves (0 unchanged).
	float m_fPitch = 0.0f;
	FMOD_VECTOR m_vPosition = {0.0f, 0.0f, 0.0f};
	std::vector<float> m_vecParameters;
	// Per parameter: units a second it moves while the instance plays.
	std::vector<float> m_vecVelocities;
	// Output frames the first channel had played when the parameters last moved.
	uint64_t m_uiParameterFrames = 0;
	std::vector<Channel> m_vecChannels;
	// A stop that fades: output frames the first channel had played when it began, and the gain left.
	bool m_bFading = false;
	uint64_t m_uiFadeStartFrames = 0;
	float m_fFadeGain = 1.0f;
};

struct EventSystemState
{
	EventSystem m_oApi;
	System* m_pSystem = nullptr;
	std::string m_strMediaPath;
	std::vector<std::unique_ptr<EventProjectState>> m_vecProjects;
	EventCategoryState m_oMaster;
	std::vector<std::unique_ptr<EventCategoryState>> m_vecCategories;
	std::vector<EventInstance> m_vecSlots;
	std::vector<uint32_t> m_vecFreeSlots;
	uint64_t m_uiNextOrder = 1;
	// Kept on the null output only; the oldest half goes at KIT_TRACE_LIMIT entries.
	std::vector<KitTraceEntry> m_vecTrace;
};

constexpr size_t KIT_TRACE_LIMIT = 4096;
// Adds a_rInstance's a_eOp to the trace when the output is the null output.
void KitTraceEvent(EventSystemState& a_rSystem, const EventInstance& a_rInstance, KitTraceEntry::OP a_eOp);

EventSystemState* KitCurrentEventSystem();

// Instances.
uint32_t KitEventHandle(const EventSystemState& a_rSystem, uint32_t a_uiSlot);
EventInstance* KitFindEvent(EventSystemState& a_rSystem, uint32_t a_uiHandle);
// A slot of a_rEvent's pool for a new instance: one not playing, else the oldest is stolen.
uint32_t KitAcquireInstance(EventSystemState& a_rSystem, EventDescState& a_rEvent);
// Stops the instance's channels now.
void KitSilenceInstance(EventInstance& a_rInstance);
// Ends the instance: its handle answers 36 from now on.
void KitRetireInstance(EventInstance& a_rInstance);
// Parameters moved by their velocities, fades, and instances whose channels have all ended.
void KitUpdateInstances(EventSystemState& a_rSystem);

// Groups.
bool KitGroupLoading(const EventGroupState& a_rGroup);
FMOD_RESULT KitLoadGroupData(EventSystemState& a_rSystem, EventGroupState& a_rGroup, bool a_bNonBlocking);
void KitFreeGroupData(EventSystemState& a_rSystem, EventGroupState& a_rGroup);
FMOD_EVENT_STATE KitGroupState(const EventGroupState& a_rGroup);

} // namespace FMOD
