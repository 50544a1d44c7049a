/*
 * Loads six entity data containers behind one singleton and answers symbol lookups from them. Load
 * makes a container per file, keeping an empty one where the load failed, and Unload deletes them.
 * Both raise a generation counter, so a holder of a raw pointer into a container can tell that it
 * may be gone. Type lookups first turn a type name or path into a symbol, then check that the
 * record lies inside its file before handing it out.
 */
#include "game/Entities/AEntityData.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "engine/File/TVRBSpan.h"
#include "game/Entities/ACiv.h"

using namespace Varen;

AEntityData* AEntityData::sm_Singleton = TNULL;
TUINT32 AEntityData::sm_uiGeneration = 0;

namespace {

// Indexed by FILE, like m_apVRB and m_abLoaded, so the order here must match the enum.
constexpr const TCHAR* s_aszFiles[AEntityData::FILE_Count] = {
	"data/entities/EntityData.vrb",
	"data/entities/PoseData.vrb",
	"data/entities/PoseMaps.vrb",
	"data/entities/StateData.vrb",
	"data/entities/ProjectileData.vrb",
	"data/entities/FXBreakPoints.vrb",
};

} // namespace

AEntityData::AEntityData()
{
	TASSERT(!sm_Singleton);
	sm_Singleton = this;
	for (TINT i = 0; i < FILE_Count; i++) {
		m_apVRB[i] = TNULL;
		m_abLoaded[i] = TFALSE;
	}
}

AEntityData::~AEntityData()
{
	TASSERT(this == sm_Singleton);
	if (sm_Singleton == this) sm_Singleton = TNULL;
	TASSERT(0 == m_apVRB[FILE_EntityData]);
	TASSERT(0 == m_apVRB[FILE_PoseData]);
	TASSERT(0 == m_apVRB[FILE_PoseMaps]);
	TASSERT(0 == m_apVRB[FILE_StateData]);
	TASSERT(0 == m_apVRB[FILE_ProjectileData]);
	// Nothing is left behind, whatever the caller forgot.
	Unload();
}

const TCHAR* AEntityData::GetFileName(FILE a_eFile)
{
	return s_aszFiles[a_eFile];
}

TBOOL AEntityData::Load()
{
	TASSERT(!m_apVRB[FILE_EntityData]);
	// A failed file leaves its empty container behind, so after a partial failure too a second
	// Load is refused until Unload has run.
	if (m_apVRB[FILE_EntityData] != TNULL) return TFALSE;
	sm_uiGeneration++;
	TBOOL bAll = TTRUE;
	for (TINT i = 0; i < FILE_Count; i++) {
		TINT iResult;
		m_apVRB[i] = LoadVRB(s_aszFiles[i], iResult);
		m_abLoaded[i] = iResult == TVRB::ERROR_OK;
		if (!m_abLoaded[i]) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity data '%s' could not be loaded (error %d): its lookups find nothing", s_aszFiles[i],
			           iResult);
			bAll = TFALSE;
		}
	}
	ACiv::LoadPoseMaps();
	return bAll;
}

void AEntityData::Unload()
{
	// Load sets the pose maps up after the containers, so they are taken down before them.
	ACiv::UnloadPoseMaps();
	sm_uiGeneration++;
	for (TINT i = 0; i < FILE_Count; i++) {
		delete m_apVRB[i];
		m_apVRB[i] = TNULL;
		m_abLoaded[i] = TFALSE;
	}
}

TVRB* AEntityData::LoadVRB(const TCHAR* a_szFile, TINT& a_riResult)
{
	TVRB* pVRB = new TVRB;
	a_riResult = pVRB->Load(a_szFile, 0);
	return pVRB;
}

void* AEntityData::Find(FILE a_eFile, const TCHAR* a_szSymbol) const
{
	const TVRB* pVRB = m_apVRB[a_eFile];
	return pVRB != TNULL ? pVRB->GetSymbol(a_szSymbol) : TNULL;
}

const TCHAR* AEntityData::GetFileNamePart(const TCHAR* a_szPath)
{
	const TCHAR* szPart = a_szPath;
	for (const TCHAR* p = a_szPath; *p != '\0'; p++) {
		if (*p == '/' || *p == '\\') szPart = p + 1;
	}
	return szPart;
}

TBOOL AEntityData::FormatSymbolName(TCHAR* a_szBuffer, TINT a_iSize, const TCHAR* a_szPattern,
                                    const TCHAR* a_szTypeName)
{
	// The returned length excludes the terminator: 127 characters fit a buffer of 128, 128 do not.
	// ENTITY_DATA_PATTERN adds 16 characters, which leaves 111 for the type name.
	TINT iLength = std::snprintf(a_szBuffer, size_t(a_iSize), a_szPattern, GetFileNamePart(a_szTypeName));
	if (iLength >= 0 && iLength < a_iSize) return TTRUE;
	a_szBuffer[0] = '\0';
	return TFALSE;
}

const AEntityData::TypeRecord* AEntityData::FindTypeRecord(const TCHAR* a_szTypeName) const
{
	TCHAR szSymbol[MAX_SYMBOL_NAME];
	if (!FormatSymbolName(szSymbol, sizeof(szSymbol), ENTITY_DATA_PATTERN, a_szTypeName)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity type name '%.64s...' is too long for a symbol", a_szTypeName);
		return TNULL;
	}
	const TVRB* pVRB = m_apVRB[FILE_EntityData];
	if (pVRB == TNULL) return TNULL;
	const TypeRecord* pRecord = static_cast<const TypeRecord*>(pVRB->GetSymbol(szSymbol));
	if (pRecord == TNULL) return TNULL;
	// The record's own extent has to be checked first, because the string checks read its fields.
	// A null model name is accepted.
	if (!TVRBSpan::IsArrayOf(pVRB, pRecord, 1) || !TVRBSpan::IsString(pVRB, pRecord->m_szClassName) ||
	    !(pRecord->m_szModelName == TNULL || TVRBSpan::IsString(pVRB, pRecord->m_szModelName))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity data '%s' lies outside its file", szSymbol);
		return TNULL;
	}
	return pRecord;
}
