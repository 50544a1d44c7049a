#pragma once
// The effects of the loaded particle libraries and a fixed pool of playing effect instances.
// An instance is handed out by CreateInstance as a handle, placed by its owner through
// GetMatrix, and ends by Stop (its systems run out), Kill (at once) or a kill mark from a steal;
// its finish callback runs once when it ends, after which the instance is free again and the
// handle names nothing. A raw instance pointer (finish callbacks, the used-list walk) is good
// only for the call that gives it.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/Varen/TArray.h"

namespace Varen {

class TGenericParticles;
class TParticleEffectManager;

class TParticleEffectInstance
{
public:
	typedef void (*t_Callback)(TParticleEffectInstance* a_pInstance, void* a_pUserData);
	// Run every update for a system that has particles.
	typedef void (*t_SystemCallback)(TParticleTimelineState* a_pState, TGenericParticles* a_pParticles, void* a_pUserData);

	enum : TUINT32
	{
		FLAG_KILL = 0x1,
		FLAG_HELD = 0x2,
	};

	const TMatrix44& GetMatrix() const { return m_oMatrix; }
	// Places a playing instance. The ended stand-in takes no placement: it stays at the identity
	// for every stale holder.
	void SetMatrix(const TMatrix44& a_rMatrix);
	void SetTranslation(const TVector4& a_rvTranslation);
	TParticleEffect* GetEffect() const { return m_pEffect; }
	// Null, null clears it.
	void SetCallback(t_Callback a_fnCallback, void* a_pUserData);
	t_Callback GetCallback() const { return m_pfnCallback; }
	TUINT32 GetFlags() const { return m_uiFlags; }

	// A system index outside the effect is reported and ignored.
	void SetSystemCallback(TINT a_iSystem, t_SystemCallback a_fnCallback, void* a_pUserData);

	// Emission ends; the instance ends once its systems have no particles left.
	void Stop();
	// Ends at once: the particles are released, the callback runs and the instance is free.
	// Acting on a free instance through a raw pointer is reported and does nothing; through a
	// handle it reaches the ended stand-in, silently.
	void Kill();
	// Every system's timeline plays past its loop end and ends.
	void EndLoops();
	// Held: finished systems keep the instance alive and loops end; releasing the hold replays
	// the finished systems from their first key. The current value does nothing.
	void SetHeld(TBOOL a_bHeld);
	TBOOL IsHeld() const { return (m_uiFlags & FLAG_HELD) != 0; }
	// True while some system runs.
	TBOOL Update(TFLOAT a_fDeltaTime);

	// The particles a system plays (null when none) and its playback state; an index outside
	// 0..s_iMaxSettings-1 gives null.
	TGenericParticles* GetSystemParticles(TINT a_iSystem) const;
	void SetSystemParticles(TINT a_iSystem, TGenericParticles* a_pParticles);
	const TParticleTimelineState* GetSystemState(TINT a_iSystem) const;
	TBOOL IsSystemFinished(TINT a_iSystem) const;

	// The particles emit no more (respawn and keep-alive cleared) and die out.
	static void StopEmitting(TGenericParticles* a_pParticles);
	// Finish hook of the particles a system starts (user data: the instance): the system that
	// holds them is finished and forgets them.
	static void OnParticlesFinished(void* a_pInstance, TGenericParticles* a_pParticles);

	// Published while an instance steps a system's timeline, for its particle-system keys:
	// the instance, the system record and its index, and the system's world matrix.
	static inline TParticleEffectInstance* s_pCurrentInstance = TNULL;
	static inline const TParticleEffectSystem* s_pCurrentSystem = TNULL;
	static inline TINT s_iCurrentSystem = -1;
	static inline TMatrix44 s_oCurrentMatrix = TMatrix44::IDENTITY;

private:
	friend class TParticleEffectManager;
	friend class TParticleEffectHandle;

	enum : TUINT8
	{
		SYSTEM_FINISHED = 0x1,
		SYSTEM_HELD = 0x2,
	};

	void Init(TParticleEffect* a_pEffect);
	// False for a free instance: nothing may act on it, since freeing it again would link the
	// free list into the used one. Reported unless it is the ended stand-in.
	TBOOL CheckPlaying() const;
	void CallFinish();
	// Releases a system's particles at once (none left to fade).
	void ReleaseSystemParticles(TINT a_iSystem);
	TINT GetNumPlayedSystems() const;

	// The identity from the start, so that the ended stand-in, which nothing places, holds it.
	TMatrix44 m_oMatrix = TMatrix44::IDENTITY;
	TParticleEffect* m_pEffect;
	t_Callback m_pfnCallback;
	void* m_pCallbackData;
	TUINT32 m_uiFlags;
	TUINT8 m_auiSystemFlags[TParticleEffect::s_iMaxSettings];
	TParticleTimelineState m_aoSystemStates[TParticleEffect::s_iMaxSettings];
	TGenericParticles* m_apParticles[TParticleEffect::s_iMaxSettings];
	t_SystemCallback m_apfnSystemCallback[TParticleEffect::s_iMaxSettings];
	void* m_apSystemCallbackData[TParticleEffect::s_iMaxSettings];
	TParticleEffectManager* m_pManager;
	TParticleEffectInstance* m_pNext;
	TParticleEffectInstance* m_pPrev;
	// Counts the instance's returns to the free list: the handles' generation, and how the
	// manager's update sees that a finish callback ended another instance.
	TUINT32 m_uiUse;
	// The manager's update pass that last stepped the instance.
	TUINT32 m_uiUpdatePass;

	// What a handle whose instance has ended reaches: never playing.
	static TParticleEffectInstance s_oEnded;
};

class TParticleEffectManager
{
public:
	explicit TParticleEffectManager(TINT a_iNumInstances);
	~TParticleEffectManager();

	TParticleEffectManager(const TParticleEffectManager&) = delete;
	TParticleEffectManager& operator=(const TParticleEffectManager&) = delete;

	// The settings list, linked through the records' own next and previous words. Adding runs
	// the record's load step once: its initialisers and timelines are checked and initialised
	// and its material is found by name. Settings whose initialisers or timelines lie outside
	// their library or are too short for their type are refused with one Error line.
	void AddSettings(TGenericParticlesSettings* a_pSettings);
	// A record that is not in the list changes nothing.
	void RemoveSettings(TGenericParticlesSettings* a_pSettings);
	// The settings of that name, ignoring case; null when none.
	TGenericParticlesSettings* FindSettings(const TCHAR* a_szName) const;

	// The effect list, linked through the records' own next and previous words. The systems'
	// timelines are checked and initialised; an effect with a system whose timeline, matrix or
	// settings name lies outside its library is refused with one Error line.
	void AddEffect(TParticleEffect* a_pEffect);
	// A record that is not in the list changes nothing.
	void RemoveEffect(TParticleEffect* a_pEffect);
	// The effect of that name, ignoring case; null when none, and the miss is reported in the
	// requester's name (TMissingAssets; null: the caller's probe, silent).
	TParticleEffect* FindEffect(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE()) const;
	TINT GetNumEffects() const;
	// The effect list, newest first; walk through the records' next words.
	TParticleEffect* GetFirstEffect() const { return m_pEffects; }

	// A playing instance at the identity, or null without an effect or when the pool is empty.
	// An empty pool is a Warning in the requester's name (the caller's file by default, as the
	// lookups name theirs; null: silent), once per effect name while the manager lives.
	TParticleEffectHandle CreateInstance(TParticleEffect* a_pEffect, const TCHAR* a_szRequester = __builtin_FILE());
	// For a system that found no free particle object: the oldest instance of a stealable
	// effect is marked for kill at the next Update and returned (the same one until then);
	// null when none plays.
	TParticleEffectInstance* StealInstance();
	TBOOL HasStealable() const { return m_bHasStealable; }
	// Ends instances marked for kill and those whose systems have ended, oldest first; each
	// used instance is stepped once, whatever the finish callbacks end or start meanwhile.
	void Update(TFLOAT a_fDeltaTime);
	void KillAll();
	// Kills every playing instance of the effect; the others go on.
	void KillInstancesOfEffect(const TParticleEffect* a_pEffect);

	TINT GetNumInstances() const { return m_iNumInstances; }
	TINT GetNumUsedInstances() const;
	TINT GetNumInstancesOfEffect(const TParticleEffect* a_pEffect) const;
	TINT GetNumFreeInstances() const;
	// The head of the free list: the next instance CreateInstance hands out.
	TParticleEffectInstance* GetFirstFreeInstance() const { return m_pFreeInstances; }
	// Oldest first; for walking the used list.
	TParticleEffectInstance* GetFirstUsedInstance() const { return m_pUsedInstances; }
	static TParticleEffectInstance* GetNextInstance(const TParticleEffectInstance* a_pInstance)
	{
		return a_pInstance->m_pNext;
	}

private:
	friend class TParticleEffectInstance;
	friend class TParticleEffectHandle;

	void Free(TParticleEffectInstance* a_pInstance);
	void ReportPoolEmpty(const TParticleEffect* a_pEffect, const TCHAR* a_szRequester);
	// Whether the instance is a slot of a manager that still exists.
	static TBOOL IsLiveSlot(const TParticleEffectInstance* a_pInstance);

	TINT32 m_iNumInstances;
	TGenericParticlesSettings* m_pSettings;
	TParticleEffect* m_pEffects;
	TParticleEffectInstance* m_pInstances;
	TParticleEffectInstance* m_pFreeInstances;
	TParticleEffectInstance* m_pUsedInstances;
	TParticleEffectInstance* m_pUsedTail;
	TBOOL m_bHasStealable;
	TUINT32 m_uiUpdatePass;
	// Name hashes of the effects an empty pool has been reported for.
	TArray<TUINT32> m_oPoolEmptyReported;
	// The managers that exist, linked through m_pNextManager.
	static inline TParticleEffectManager* s_pManagers = TNULL;
	TParticleEffectManager* m_pNextManager;
	// Where a new manager's slots start counting uses: past every use of the managers before,
	// so a handle of a deleted manager matches no slot of a later one at the same address.
	static inline TUINT32 s_uiFirstUse = 0;
};

} // namespace Varen
