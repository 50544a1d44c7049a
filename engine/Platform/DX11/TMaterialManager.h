#pragma once
// The material records of the loaded containers by name: a list, newest first, holding one
// record per name (the first initialised). While it lives it handles the "tmat" records of
// asset containers. Games may hook the creation and destruction of records.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TArray.h"

namespace Varen {

class TMaterialRecord;
class TTexture;

class TMaterialManager
{
public:
	// Its result is what the record's initialisation returns.
	typedef TMaterialRecord* (*t_CreateHook)(TMaterialRecord* a_pRecord, void* a_pUserData);
	typedef void (*t_DestroyHook)(void* a_pUserData, TMaterialRecord* a_pRecord);

	TMaterialManager();
	~TMaterialManager();

	TMaterialManager(const TMaterialManager&) = delete;
	TMaterialManager& operator=(const TMaterialManager&) = delete;

	static TMaterialManager* GetSingleton() { return s_pSingleton; }

	// The first record of the exact (lower-case) name, or null.
	TMaterialRecord* FindMaterial(const TCHAR* a_pName) const;
	void AddMaterial(TMaterialRecord* a_pMat);
	// A record that is not the head and has no predecessor is not in the list: left alone.
	void RemoveMaterial(TMaterialRecord* a_pMat);
	TMaterialRecord* GetHead() const { return m_pHead; }

	// Records whose initialisation was accepted and that were not deinitialised since: only
	// those are deinitialised, as a refused record may lie on another one.
	void TrackRecord(TMaterialRecord* a_pRecord);
	// False when the record was not tracked.
	TBOOL UntrackRecord(TMaterialRecord* a_pRecord);
	// A texture leaves the texture manager: tracked records stop pointing at it.
	void ForgetTexture(const TTexture* a_pTexture);

	// Null functions clear the hooks.
	static void SetCreateHook(t_CreateHook a_fnHook, void* a_pUserData);
	static void SetDestroyHook(t_DestroyHook a_fnHook, void* a_pUserData);
	static void GetCreateHook(t_CreateHook& a_rfnHook, void*& a_rpUserData);
	static void GetDestroyHook(t_DestroyHook& a_rfnHook, void*& a_rpUserData);

private:
	// Where a_pRecord is or would go in m_oRecords.
	TINT FindRecordSlot(const TMaterialRecord* a_pRecord) const;

	TMaterialRecord* m_pHead;
	// Sorted by address.
	TArray<TMaterialRecord*> m_oRecords;

	static inline TMaterialManager* s_pSingleton = TNULL;
	static inline t_CreateHook ms_fnCreateHook = TNULL;
	static inline void* ms_pCreateUserData = TNULL;
	static inline t_DestroyHook ms_fnDestroyHook = TNULL;
	static inline void* ms_pDestroyUserData = TNULL;
};

} // namespace Varen
