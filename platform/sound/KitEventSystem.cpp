// The event system: creation, projects and their banks, categories, listeners and update.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/sound/KitLog.h"
#include "platform/sound/KitEventState.h"
#include "platform/sound/KitMemory.h"
#include "platform/sound/KitState.h"
#include "platform/win32/Win32File.h"

namespace FMOD {

namespace {

// The one event system of the process: set by FMOD_EventSystem_Create, cleared by
// EventSystem::release, and null outside that span. A second create is refused until then.
EventSystemState* s_pEventSystem = nullptr;

// A whole file through the installed file callbacks, else through the path resolver.
FMOD_RESULT ReadWholeFile(const SystemState& a_rKit, const std::string& a_rPath, uint8_t** a_ppBytes, size_t* a_puiSize)
{
	*a_ppBytes = nullptr;
	*a_puiSize = 0;
	// An installed open callback replaces the path resolver entirely, and its seek, read and close
	// partners are then called too, so the four belong together.
	if (a_rKit.m_pfnOpen != nullptr)
	{
		unsigned int uiSize = 0;
		void* pHandle = nullptr;
		void* pUserData = nullptr;
		FMOD_RESULT eResult = a_rKit.m_pfnOpen(a_rPath.c_str(), 0, &uiSize, &pHandle, &pUserData);
		if (eResult != FMOD_OK) return eResult;
		// An empty file still gets a one-byte block, so a null pointer here means that the heap is
		// out of memory.
		uint8_t* pBytes = static_cast<uint8_t*>(KitAlloc(uiSize == 0 ? 1 : uiSize));
		unsigned int uiRead = 0;
		if (pBytes == nullptr) eResult = FMOD_ERR_MEMORY;
		if (eResult == FMOD_OK) eResult = a_rKit.m_pfnSeek(pHandle, 0, pUserData);
		if (eResult == FMOD_OK) eResult = a_rKit.m_pfnRead(pHandle, pBytes, uiSize, &uiRead, pUserData);
		// Reached after each successful open, also when the allocation, seek or read failed, so
		// the handle isn't leaked.
		a_rKit.m_pfnClose(pHandle, pUserData);
		if (eResult == FMOD_OK && uiRead != uiSize) eResult = FMOD_ERR_FILE_EOF;
		if (eResult != FMOD_OK)
		{
			KitFree(pBytes);
			return eResult;
		}
		*a_ppBytes = pBytes;
		*a_puiSize = uiSize;
		return FMOD_OK;
	}
	FILE* pFile = std::fopen(Win32::ResolvePath(a_rPath.c_str()).c_str(), "rb");
	if (pFile == nullptr) return FMOD_ERR_FILE_NOTFOUND;
	std::fseek(pFile, 0, SEEK_END);
	const long iSize = std::ftell(pFile);
	std::fseek(pFile, 0, SEEK_SET);
	if (iSize < 0 || static_cast<unsigned long>(iSize) > 0xFFFFFFFFul)
	{
		std::fclose(pFile);
		return FMOD_ERR_FILE_NOTFOUND;
	}
	uint8_t* pBytes = static_cast<uint8_t*>(KitAlloc(iSize == 0 ? 1 : static_cast<size_t>(iSize)));
	if (pBytes == nullptr)
	{
		std::fclose(pFile);
		return FMOD_ERR_MEMORY;
	}
	const size_t uiRead = std::fread(pBytes, 1, static_cast<size_t>(iSize), pFile);
	std::fclose(pFile);
	if (uiRead != static_cast<size_t>(iSize))
	{
		KitFree(pBytes);
		return FMOD_ERR_FILE_EOF;
	}
	*a_ppBytes = pBytes;
	*a_puiSize = uiRead;
	return FMOD_OK;
}

// The bank images are raw KitAlloc blocks that no destructor frees, so a project must pass through
// here before it is dropped. A bank whose read failed holds null, which KitFree ignores.
void FreeBanks(EventProjectState& a_rProject)
{
	for (KitEventBank& rBank : a_rProject.m_vecBanks) KitFree(rBank.m_pBytes);
	a_rProject.m_vecBanks.clear();
}

// Every bank a project's events name, read and checked once.
FMOD_RESULT LoadBanks(EventSystemState& a_rSystem, EventProjectState& a_rProject)
{
	for (const SoundKit::KitGroupDesc& rGroup : a_rProject.m_oFile.GetGroups())
		for (const SoundKit::KitEventDesc& rEvent : rGroup.m_vecEvents)
			for (const SoundKit::KitSampleRef& rRef : rEvent.m_vecSamples)
			{
				const bool bKnown = std::any_of(a_rProject.m_vecBanks.begin(), a_rProject.m_vecBanks.end(), [&](const KitEventBank& b) { return b.m_strFile == rRef.m_strBank; });
				if (bKnown) continue;
				// The entry is added before the read, so that after a failure DestroyProject finds
				// and frees whatever this bank got.
				KitEventBank& rBank = a_rProject.m_vecBanks.emplace_back();
				rBank.m_strFile = rRef.m_strBank;
				const FMOD_RESULT eResult = ReadWholeFile(*a_rSystem.m_pSystem->m_pState, a_rSystem.m_strMediaPath + rRef.m_strBank, &rBank.m_pBytes, &rBank.m_uiSize);
				if (eResult != FMOD_OK)
				{
					KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: bank \"%s\" of project \"%s\" could not be read (%d)\n", rRef.m_strBank.c_str(), a_rProject.m_strName.c_str(), eResult);
					return eResult;
				}
				const int iResult = rBank.m_oFile.Read(rBank.m_pBytes, rBank.m_uiSize);
				if (iResult != SoundKit::KIT_FILE_OK) return static_cast<FMOD_RESULT>(iResult);
			}
	return FMOD_OK;
}

// Categories belong to the event system, not to a project: the first project to name one sets its
// volume, and a later one using the same name, in whatever case, shares it and has its own volume
// ignored. They stay after unload(). Returns null when the channel group can't be created.
EventCategoryState* FindOrAddCategory(EventSystemState& a_rSystem, const std::string& a_rName, float a_fVolume)
{
	for (const auto& pCategory : a_rSystem.m_vecCategories)
		if (strcasecmp(pCategory->m_strName.c_str(), a_rName.c_str()) == 0) return pCategory.get();
	ChannelGroup* pGroup = nullptr;
	if (a_rSystem.m_pSystem->createChannelGroup(a_rName.c_str(), &pGroup) != FMOD_OK) return nullptr;
	pGroup->setVolume(a_fVolume);
	auto pCategory = std::make_unique<EventCategoryState>();
	pCategory->m_oApi.m_pState = pCategory.get();
	pCategory->m_strName = a_rName;
	pCategory->m_iIndex = static_cast<int>(a_rSystem.m_vecCategories.size());
	pCategory->m_pGroup = pGroup;
	a_rSystem.m_vecCategories.push_back(std::move(pCategory));
	return a_rSystem.m_vecCategories.back().get();
}

// Gives a free slot if there is one, else grows the array. KIT_EVENT_MAX_SLOTS doubles as the
// failure answer: it is 65535 and the slots run from 0 to 65534, so it is never a real index.
// Growing can move the instances in memory, so events keep slot numbers, not pointers.
uint32_t TakeSlot(EventSystemState& a_rSystem)
{
	if (!a_rSystem.m_vecFreeSlots.empty())
	{
		const uint32_t uiSlot = a_rSystem.m_vecFreeSlots.back();
		a_rSystem.m_vecFreeSlots.pop_back();
		// A reused slot keeps only its generation, so old handles stay invalid.
		EventInstance& rSlot = a_rSystem.m_vecSlots[uiSlot];
		rSlot.m_bInfoOnly = false;
		rSlot.m_uiOrder = 0;
		return uiSlot;
	}
	if (a_rSystem.m_vecSlots.size() >= KIT_EVENT_MAX_SLOTS) return KIT_EVENT_MAX_SLOTS;
	a_rSystem.m_vecSlots.emplace_back();
	return static_cast<uint32_t>(a_rSystem.m_vecSlots.size() - 1);
}

// Retiring comes before the slot joins the free list, so handles to the old instance are dead by
// the time another event takes it.
void ReleaseSlots(EventSystemState& a_rSystem, EventDescState& a_rEvent)
{
	for (uint32_t uiSlot : a_rEvent.m_vecSlots)
	{
		KitRetireInstance(a_rSystem.m_vecSlots[uiSlot]);
		a_rSystem.m_vecSlots[uiSlot].m_pEvent = nullptr;
		a_rSystem.m_vecFreeSlots.push_back(uiSlot);
	}
	a_rEvent.m_vecSlots.clear();
}

// Groups, events and their instance slots from the project file.
FMOD_RESULT BuildProject(EventSystemState& a_rSystem, EventProjectState& a_rProject)
{
	// Turns a category index of this file into the shared category; the two orders can differ once
	// another project has added categories.
	std::vector<EventCategoryState*> vecCategories;
	for (const SoundKit::KitCategory& rCategory : a_rProject.m_oFile.GetCategories())
	{
		EventCategoryState* pCategory = FindOrAddCategory(a_rSystem, rCategory.m_strName, rCategory.m_fVolume);
		if (pCategory == nullptr) return FMOD_ERR_MEMORY;
		vecCategories.push_back(pCategory);
	}
	const auto& rGroups = a_rProject.m_oFile.GetGroups();
	for (size_t g = 0; g < rGroups.size(); ++g)
	{
		auto pGroup = std::make_unique<EventGroupState>();
		pGroup->m_oApi.m_pState = pGroup.get();
		pGroup->m_pProject = &a_rProject;
		pGroup->m_pDesc = &rGroups[g];
		pGroup->m_iIndex = static_cast<int>(g);
		pGroup->m_strPath = rGroups[g].m_strPath;
		// Sized in one go: the instance slots below point at these elements, and a later growth
		// would leave those pointers dangling.
		pGroup->m_vecEvents.resize(rGroups[g].m_vecEvents.size());
		a_rProject.m_vecGroups.push_back(std::move(pGroup));
		EventGroupState& rGroup = *a_rProject.m_vecGroups.back();
		for (size_t e = 0; e < rGroup.m_vecEvents.size(); ++e)
		{
			EventDescState& rEvent = rGroup.m_vecEvents[e];
			rEvent.m_pDesc = &rGroups[g].m_vecEvents[e];
			rEvent.m_pGroup = &rGroup;
			rEvent.m_iIndex = static_cast<int>(e);
			rEvent.m_strName = rEvent.m_pDesc->m_strName;
			// The reader has checked the index against the category count.
			const int iCategory = rEvent.m_pDesc->m_iCategory;
			rEvent.m_pCategory = iCategory < 0 ? &a_rSystem.m_oMaster : vecCategories[static_cast<size_t>(iCategory)];
			// The bound is inclusive, to take one slot more than the playback limit: with
			// m_iMaxPlaybacks 4 it runs five times, leaving four slots to play and one for
			// information.
			for (int i = 0; i <= rEvent.m_pDesc->m_iMaxPlaybacks; ++i)
			{
				const uint32_t uiSlot = TakeSlot(a_rSystem);
				if (uiSlot == KIT_EVENT_MAX_SLOTS)
				{
					KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: project \"%s\" needs more than %u event instances\n", a_rProject.m_strName.c_str(), KIT_EVENT_MAX_SLOTS);
					return FMOD_ERR_MEMORY;
				}
				a_rSystem.m_vecSlots[uiSlot].m_pEvent = &rEvent;
				// Recorded one at a time, so a failure part way leaves DestroyProject a list of
				// exactly the slots taken.
				rEvent.m_vecSlots.push_back(uiSlot);
			}
			// The last slot is the information-only description.
			rEvent.m_uiInfoSlot = rEvent.m_vecSlots.back();
			rEvent.m_vecSlots.pop_back();
			a_rSystem.m_vecSlots[rEvent.m_uiInfoSlot].m_bInfoOnly = true;
		}
	}
	return FMOD_OK;
}

// Undoes LoadBanks and BuildProject, also when either stopped part way. Group data goes first,
// since its sounds are decoded from the bank images, which are freed last. The project object
// itself stays for the caller to drop.
void DestroyProject(EventSystemState& a_rSystem, EventProjectState& a_rProject)
{
	for (auto& pGroup : a_rProject.m_vecGroups)
	{
		KitFreeGroupData(a_rSystem, *pGroup);
		for (EventDescState& rEvent : pGroup->m_vecEvents)
		{
			// Joins the information slot to the pool so that one ReleaseSlots returns them all. An
			// event that BuildProject didn't finish still has KIT_EVENT_MAX_SLOTS here, and what
			// it took is in the pool already.
			if (rEvent.m_uiInfoSlot != KIT_EVENT_MAX_SLOTS) rEvent.m_vecSlots.push_back(rEvent.m_uiInfoSlot);
			ReleaseSlots(a_rSystem, rEvent);
		}
	}
	FreeBanks(a_rProject);
}

// Names compare without regard to case. The left side may not be null, so callers test their
// argument first.
bool SameText(const char* a_szLeft, const std::string& a_rRight)
{
	return strcasecmp(a_szLeft, a_rRight.c_str()) == 0;
}

} // namespace

EventSystemState* KitCurrentEventSystem()
{
	return s_pEventSystem;
}

FMOD_RESULT EventSystem::getSystemObject(System** a_ppSystem)
{
	if (a_ppSystem == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppSystem = m_pState->m_pSystem;
	return FMOD_OK;
}

FMOD_RESULT EventSystem::init(int a_iMaxChannels, FMOD_INITFLAGS a_uiFlags, void* a_pExtraDriverData, FMOD_EVENT_INITFLAGS)
{
	// A negative channel count asks for the default of 256; zero is passed on as it is.
	return m_pState->m_pSystem->init(a_iMaxChannels < 0 ? KIT_EVENT_DEFAULT_CHANNELS : a_iMaxChannels, a_uiFlags, a_pExtraDriverData);
}

FMOD_RESULT EventSystem::update()
{
	KitUpdateInstances(*m_pState);
	return m_pState->m_pSystem->update();
}

// Projects are unloaded while the system still exists, since their sounds and channels belong to
// it. This object is a member of the state deleted here, so nothing of it may be touched after the
// delete; the result waits in a local.
FMOD_RESULT EventSystem::release()
{
	unload();
	const FMOD_RESULT eResult = m_pState->m_pSystem->release();
	s_pEventSystem = nullptr;
	delete m_pState;
	return eResult;
}

// The path is put before file names as it stands, with no separator added: "media/" and "x.bin"
// give "media/x.bin", so the caller supplies the closing slash.
FMOD_RESULT EventSystem::setMediaPath(const char* a_szPath)
{
	if (a_szPath == nullptr) return FMOD_ERR_INVALID_PARAM;
	m_pState->m_strMediaPath = a_szPath;
	return FMOD_OK;
}

// Reads and parses the file before it can tell whether the project is already loaded, because the
// name compared is the one inside the file. A repeated name answers with the loaded project and
// drops the new parse before any bank or slot is taken. a_ppProject may be null; otherwise it
// receives null on failure.
FMOD_RESULT EventSystem::load(const char* a_szFileName, FMOD_EVENT_LOADINFO*, EventProject** a_ppProject)
{
	if (a_ppProject != nullptr) *a_ppProject = nullptr;
	if (a_szFileName == nullptr) return FMOD_ERR_INVALID_PARAM;
	EventSystemState& rSystem = *m_pState;
	uint8_t* pBytes = nullptr;
	size_t uiSize = 0;
	FMOD_RESULT eResult = ReadWholeFile(*rSystem.m_pSystem->m_pState, rSystem.m_strMediaPath + a_szFileName, &pBytes, &uiSize);
	if (eResult != FMOD_OK)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: project file \"%s%s\" could not be read (%d)\n", rSystem.m_strMediaPath.c_str(), a_szFileName, eResult);
		return eResult;
	}
	auto pProject = std::make_unique<EventProjectState>();
	pProject->m_oApi.m_pState = pProject.get();
	const int iRead = pProject->m_oFile.Read(pBytes, uiSize);
	// The image is freed whether or not the parse worked, so nothing in m_oFile may point into it.
	KitFree(pBytes);
	if (iRead != SoundKit::KIT_FILE_OK) return static_cast<FMOD_RESULT>(iRead);
	pProject->m_strName = pProject->m_oFile.GetName();
	for (const auto& pLoaded : rSystem.m_vecProjects)
		if (SameText(pProject->m_strName.c_str(), pLoaded->m_strName))
		{
			if (a_ppProject != nullptr) *a_ppProject = &pLoaded->m_oApi;
			return FMOD_OK;
		}
	eResult = LoadBanks(rSystem, *pProject);
	if (eResult == FMOD_OK) eResult = BuildProject(rSystem, *pProject);
	if (eResult != FMOD_OK)
	{
		// Returns the banks and slots taken so far; categories already added stay.
		DestroyProject(rSystem, *pProject);
		return eResult;
	}
	pProject->m_iIndex = static_cast<int>(rSystem.m_vecProjects.size());
	rSystem.m_vecProjects.push_back(std::move(pProject));
	if (a_ppProject != nullptr) *a_ppProject = &rSystem.m_vecProjects.back()->m_oApi;
	return FMOD_OK;
}

// DestroyProject must see each project before the clear, because destruction alone would return
// neither the bank images nor the slots. Project pointers handed out by load() and getProject()
// die here.
FMOD_RESULT EventSystem::unload()
{
	for (auto& pProject : m_pState->m_vecProjects) DestroyProject(*m_pState, *pProject);
	m_pState->m_vecProjects.clear();
	return FMOD_OK;
}

FMOD_RESULT EventSystem::getProject(const char* a_szName, EventProject** a_ppProject)
{
	if (a_ppProject == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppProject = nullptr;
	if (a_szName == nullptr) return FMOD_ERR_INVALID_PARAM;
	for (const auto& pProject : m_pState->m_vecProjects)
		if (SameText(a_szName, pProject->m_strName))
		{
			*a_ppProject = &pProject->m_oApi;
			return FMOD_OK;
		}
	return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventSystem::getProjectByIndex(int a_iIndex, EventProject** a_ppProject)
{
	if (a_ppProject == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppProject = nullptr;
	if (a_iIndex < 0 || a_iIndex >= static_cast<int>(m_pState->m_vecProjects.size())) return FMOD_ERR_INVALID_PARAM;
	*a_ppProject = &m_pState->m_vecProjects[static_cast<size_t>(a_iIndex)]->m_oApi;
	return FMOD_OK;
}

// a_rInstance must still have its event, so this can't be called after ReleaseSlots has cleared
// m_pEvent.
void KitTraceEvent(EventSystemState& a_rSystem, const EventInstance& a_rInstance, KitTraceEntry::OP a_eOp)
{
	const SystemState& rOutput = *a_rSystem.m_pSystem->m_pState;
	if (rOutput.m_eOutput != FMOD_OUTPUTTYPE_NOSOUND_NRT) return;
	std::vector<KitTraceEntry>& rvecTrace = a_rSystem.m_vecTrace;
	// Dropping 2048 entries at once makes the costly shift of the vector happen once per 2048
	// additions rather than on each.
	if (rvecTrace.size() >= KIT_TRACE_LIMIT) rvecTrace.erase(rvecTrace.begin(), rvecTrace.begin() + KIT_TRACE_LIMIT / 2);
	const EventDescState& rEvent = *a_rInstance.m_pEvent;
	KitTraceEntry oEntry;
	oEntry.m_eOp = a_eOp;
	// Time is counted in mixed frames, not by the wall clock: KIT_MIX_RATE frames give 1000.
	// Multiplying first keeps the milliseconds that an integer division would lose.
	oEntry.m_uiMs = static_cast<unsigned int>(rOutput.m_uiMixedFrames * 1000 / KIT_MIX_RATE);
	oEntry.m_strEvent = rEvent.m_pGroup->m_strPath + "/" + rEvent.m_strName;
	oEntry.m_b3D = rEvent.m_pDesc->m_b3D;
	oEntry.m_vPosition = a_rInstance.m_vPosition;
	rvecTrace.push_back(std::move(oEntry));
}

FMOD_RESULT EventSystem::takeTrace(std::vector<KitTraceEntry>* a_pvecTrace)
{
	if (a_pvecTrace == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pvecTrace = std::move(m_pState->m_vecTrace);
	m_pState->m_vecTrace.clear();
	return FMOD_OK;
}

FMOD_RESULT EventSystem::getNumProjects(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_piCount = static_cast<int>(m_pState->m_vecProjects.size());
	return FMOD_OK;
}

FMOD_RESULT EventSystem::getCategoryByIndex(int a_iIndex, EventCategory** a_ppCategory)
{
	if (a_ppCategory == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppCategory = nullptr;
	// The master category isn't in m_vecCategories and keeps the default m_iIndex of -1, so that
	// index is answered here.
	if (a_iIndex == -1)
	{
		*a_ppCategory = &m_pState->m_oMaster.m_oApi;
		return FMOD_OK;
	}
	if (a_iIndex < 0 || a_iIndex >= static_cast<int>(m_pState->m_vecCategories.size())) return FMOD_ERR_INVALID_PARAM;
	*a_ppCategory = &m_pState->m_vecCategories[static_cast<size_t>(a_iIndex)]->m_oApi;
	return FMOD_OK;
}

FMOD_RESULT EventSystem::getCategory(const char* a_szName, EventCategory** a_ppCategory)
{
	if (a_ppCategory == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppCategory = nullptr;
	if (a_szName == nullptr) return FMOD_ERR_INVALID_PARAM;
	// The master is tested first, so a project category also called "master" can be reached by
	// index but not by name.
	if (SameText(a_szName, m_pState->m_oMaster.m_strName))
	{
		*a_ppCategory = &m_pState->m_oMaster.m_oApi;
		return FMOD_OK;
	}
	for (const auto& pCategory : m_pState->m_vecCategories)
		if (SameText(a_szName, pCategory->m_strName))
		{
			*a_ppCategory = &pCategory->m_oApi;
			return FMOD_OK;
		}
	return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT EventSystem::set3DListenerAttributes(int a_iListener, const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR* a_pVelocity, const FMOD_VECTOR* a_pForward, const FMOD_VECTOR* a_pUp)
{
	return m_pState->m_pSystem->set3DListenerAttributes(a_iListener, a_pPosition, a_pVelocity, a_pForward, a_pUp);
}

FMOD_RESULT EventSystem::set3DNumListeners(int a_iCount)
{
	return m_pState->m_pSystem->set3DNumListeners(a_iCount);
}

FMOD_RESULT EventSystem::get3DNumListeners(int* a_piCount)
{
	return m_pState->m_pSystem->get3DNumListeners(a_piCount);
}

} // namespace FMOD

FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** a_ppEventSystem)
{
	if (a_ppEventSystem == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppEventSystem = nullptr;
	if (FMOD::s_pEventSystem != nullptr) return FMOD_ERR_INVALID_PARAM;
	FMOD::System* pSystem = nullptr;
	const FMOD_RESULT eResult = FMOD::System_Create(&pSystem);
	if (eResult != FMOD_OK) return eResult;
	auto* pState = new FMOD::EventSystemState();
	pState->m_oApi.m_pState = pState;
	pState->m_pSystem = pSystem;
	pState->m_oMaster.m_oApi.m_pState = &pState->m_oMaster;
	pState->m_oMaster.m_strName = "master";
	pSystem->getMasterChannelGroup(&pState->m_oMaster.m_pGroup);
	FMOD::s_pEventSystem = pState;
	*a_ppEventSystem = &pState->m_oApi;
	return FMOD_OK;
}
