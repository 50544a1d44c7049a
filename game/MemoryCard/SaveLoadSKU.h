#pragma once
// The save/load object of this game: loads read "SaveData.dat" into the application's save
// image and saves write the image out, both through the store's storage (the "-devsavedir"
// folder, the store's remote storage or the user's data folder).
//
// A load takes the file only when it is exactly one valid image: anything else fails, leaves
// the live image untouched and keeps the refused file aside as "SaveData.dat.bad", so that the
// next save cannot overwrite the only copy of a damaged profile.

#include "game/MemoryCard/SaveLoad.h"

class EnSaveData;

class SaveLoadSKU : public SaveLoad
{
	TDECLARE_CLASS(SaveLoadSKU, SaveLoad)

public:
	static constexpr const TCHAR* SAVE_FILE_NAME = "SaveData.dat";
	static constexpr const TCHAR* BAD_FILE_NAME = "SaveData.dat.bad";

	// Storage of named files: true when a_iSize bytes were written, or when the file was read
	// (a_piBytes: bytes read, at most a_iSize). Rename answers true when the file was renamed.
	struct Storage
	{
		TBOOL (*m_fnWrite)(const TCHAR* a_szName, const void* a_pBuffer, TINT a_iSize);
		TBOOL (*m_fnRead)(const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize, TINT* a_piBytes);
		// False where the storage cannot rename: the refused bytes are then written under the
		// new name.
		TBOOL (*m_fnRename)(const TCHAR* a_szFrom, const TCHAR* a_szTo);
		// Bytes in the file, or -1 where the storage cannot tell (then a file that reads as a
		// whole valid image is taken).
		TINT (*m_fnFileSize)(const TCHAR* a_szName);
	};

	// a_pSaveData: the application's save image, not owned.
	explicit SaveLoadSKU(EnSaveData* a_pSaveData);

	void Load(TINT /*a_iSlot*/) override { Request(OPERATION_LOAD); }
	void Save(TINT /*a_iSlot*/) override { Request(OPERATION_SAVE); }
	void SaveOp5(TINT /*a_iSlot*/) override { Request(OPERATION_SAVEOP5); }
	void SaveOp6(TINT /*a_iSlot*/) override { Request(OPERATION_SAVEOP6); }
	void SaveOp7(TINT /*a_iSlot*/) override { Request(OPERATION_SAVEOP7); }
	void Op8(TINT /*a_iSlot*/) override { Request(OPERATION_OP8); }
	void LoadAtStart() override { Request(OPERATION_LOADATSTART); }
	void NewGameLoad() override { Request(OPERATION_NEWGAMELOAD); }
	void SaveOp3(TINT /*a_iSlot*/) override { Request(OPERATION_SAVEOP3); }
	void Op9(TINT /*a_iSlot*/) override { Request(OPERATION_OP9); }
	TINT GetResult() override { return m_iResult; }
	// Runs the pending load or save; other codes stay pending and change nothing.
	void Update(TFLOAT a_fDeltaTime) override;

	TINT GetPendingOperation() const { return m_iPendingOp; }

	// The store's storage (SteamManager) unless replaced; null restores it. Returns the
	// previous one.
	static const Storage* SetStorage(const Storage* a_pStorage);

private:
	void Request(OPERATION a_eOperation) { m_iPendingOp = a_eOperation; }
	TINT RunLoad();
	TINT RunSave();
	void KeepRefusedFile(const void* a_pBytes, TINT a_iSize);

	TINT m_iResult;
	TINT m_iPendingOp;
	EnSaveData* m_pSaveData;
};
