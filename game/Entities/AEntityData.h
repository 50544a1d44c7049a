#pragma once
// The six containers with the data of every entity type ("data/entities/..."), loaded once by the
// front end and kept for the rest of the run. Lookups by symbol give null when the symbol is
// absent; a container that failed to load stays empty and is reported, never taken as loaded.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

class AEntityData
{
public:
	enum FILE : TINT
	{
		FILE_EntityData,
		FILE_PoseData,
		FILE_PoseMaps,
		FILE_StateData,
		FILE_ProjectileData,
		FILE_FXBreakPoints,
		FILE_Count,
	};

	// Characters of a symbol name made from a pattern and a type name, terminator included.
	static constexpr TINT MAX_SYMBOL_NAME = 128;
	static constexpr const TCHAR* ENTITY_DATA_PATTERN = "%s_data_EntityData";

	// The head of an entity type's record ("%s_data_EntityData"); the rest belongs to its class.
	struct TypeRecord
	{
		Varen::TPtr32<const TCHAR> m_szClassName;
		// What the type's GetModelName returns; may be null.
		Varen::TPtr32<const TCHAR> m_szModelName;
	};

	AEntityData();
	// The containers must have been unloaded.
	~AEntityData();

	AEntityData(const AEntityData&) = delete;
	AEntityData& operator=(const AEntityData&) = delete;

	static AEntityData* GetSingleton() { return sm_Singleton; }
	// Changes with every load and unload: a record found under another generation may be gone.
	static TUINT32 GetGeneration() { return sm_uiGeneration; }

	// Loads the six files in order; false, with an Error line per file, when any did not load.
	TBOOL Load();
	void Unload();
	TBOOL IsLoaded(FILE a_eFile) const { return m_abLoaded[a_eFile]; }
	// The container of a file that loaded, else null.
	const Varen::TVRB* GetVRB(FILE a_eFile) const { return m_abLoaded[a_eFile] ? m_apVRB[a_eFile] : TNULL; }

	void* FindEntityData(const TCHAR* a_szSymbol) const { return Find(FILE_EntityData, a_szSymbol); }
	void* FindPoseData(const TCHAR* a_szSymbol) const { return Find(FILE_PoseData, a_szSymbol); }
	void* FindPoseMap(const TCHAR* a_szSymbol) const { return Find(FILE_PoseMaps, a_szSymbol); }
	void* FindStateData(const TCHAR* a_szSymbol) const { return Find(FILE_StateData, a_szSymbol); }
	void* FindProjectileData(const TCHAR* a_szSymbol) const { return Find(FILE_ProjectileData, a_szSymbol); }
	void* FindFXBreakPoints(const TCHAR* a_szSymbol) const { return Find(FILE_FXBreakPoints, a_szSymbol); }

	// The record of an entity type ("data/entities/<type>" or the type alone), or null when it is
	// absent, its name does not fit a symbol, or its head or class name lies outside the file.
	const TypeRecord* FindTypeRecord(const TCHAR* a_szTypeName) const;

	static const TCHAR* GetFileName(FILE a_eFile);
	// The text after the last '/' or '\\', the whole path without either.
	static const TCHAR* GetFileNamePart(const TCHAR* a_szPath);
	// The pattern with the type name's file part for %s; false when it does not fit a_iSize.
	static TBOOL FormatSymbolName(TCHAR* a_szBuffer, TINT a_iSize, const TCHAR* a_szPattern, const TCHAR* a_szTypeName);
	// A new container with the file loaded into it, empty when the load failed; the load's result
	// in a_riResult, which the caller reports.
	static Varen::TVRB* LoadVRB(const TCHAR* a_szFile, TINT& a_riResult);

private:
	void* Find(FILE a_eFile, const TCHAR* a_szSymbol) const;

	static AEntityData* sm_Singleton;
	static TUINT32 sm_uiGeneration;

	Varen::TVRB* m_apVRB[FILE_Count];
	TBOOL m_abLoaded[FILE_Count];
};
