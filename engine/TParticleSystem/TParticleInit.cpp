/*
 * Runs start-value functions over ranges of new particles through one table indexed by initialiser
 * type. Init turns the record's type into a stored one-based index; the four typed entry points
 * hand their stream to RunParticleInit, which looks that index up and calls the function with the
 * record's payload. The table is filled on the first size query or run, so Init does not need it,
 * but a record whose stored index is still 0 writes nothing.
 */
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/TParticleSystem/TParticleRecords.h"

namespace Varen {

// TParticleInitInt32.cpp: puts the integer and colour functions into the table, once.
void TParticleInit_InstallInt32Functions();
// TParticleInitVariants.cpp: the vector and float functions, once.
void TParticleInit_InstallVariantFunctions();

namespace {

TParticleInit::t_InitFunction s_afnParticleInitFunctions[TParticleInit::NUM_TYPES] = {};
TUINT32 s_auiParticleInitPayloads[TParticleInit::NUM_TYPES] = {};

// The table with this library's own functions in it (a static registration in another object
// of a static library would not be linked).
void EnsureParticleInitFunctions()
{
	TParticleInit_InstallInt32Functions();
	TParticleInit_InstallVariantFunctions();
}

TBOOL IsKnownInitType(TINT32 a_iType)
{
	return a_iType >= 0 && a_iType < TParticleInit::NUM_TYPES;
}

} // namespace

// Setting a type again replaces its function and payload size together, so a caller's own function
// for a built-in type lasts only if it is set after the table was first filled.
void TParticleInit::SetInitFunction(TINT32 a_iType, t_InitFunction a_fnInit, TUINT32 a_uiPayloadSize)
{
	TASSERT(IsKnownInitType(a_iType));
	if (!IsKnownInitType(a_iType)) return;
	s_afnParticleInitFunctions[a_iType] = a_fnInit;
	s_auiParticleInitPayloads[a_iType] = a_uiPayloadSize;
}

TUINT32 TParticleInit::GetRequiredSize(TINT32 a_iType)
{
	EnsureParticleInitFunctions();
	return PARTICLE_INIT_HEADER_SIZE + (IsKnownInitType(a_iType) ? s_auiParticleInitPayloads[a_iType] : 0);
}

// The order matters: this record is checked before m_pData is read, the header before m_uiSize and
// m_iType are read, and only then the whole size. A TYPEV4_RANGE record needs 12 + 28 = 40 bytes.
TBOOL TParticleInit::IsSound(const TVRB* a_pVRB) const
{
	if (!TVRBSpan::IsRecord(a_pVRB, this, sizeof(TParticleInit))) return TFALSE;
	const TParticleInitData* pData = m_pData;
	if (!TVRBSpan::IsRecord(a_pVRB, pData, PARTICLE_INIT_HEADER_SIZE)) return TFALSE;
	return pData->m_uiSize >= GetRequiredSize(pData->m_iType) && TVRBSpan::IsRecord(a_pVRB, pData, pData->m_uiSize);
}

void TParticleInit::Init()
{
	const TINT32 iType = GetType();
	if (!IsKnownInitType(iType)) {
		TASSERT(!"unknown init type!");
		m_uiInitFunction = 0;
		return;
	}
	// Shifted by one so that 0 can mean no function: type 19 is stored as 20 and looked up at
	// index 19.
	m_uiInitFunction = TUINT32(iType) + 1;
}

namespace {

void RunParticleInit(const TParticleInit& a_rInit, TBOOL a_bClassMatches, void* a_pTarget, TINT a_iFirst, TINT a_iEnd)
{
	// A wrong class has to stop here even if the caller's assert lets it pass, since the function
	// casts the void pointer straight to its own stream type.
	if (!a_bClassMatches || a_rInit.m_uiInitFunction == 0 || a_rInit.m_uiInitFunction > TUINT32(TParticleInit::NUM_TYPES))
		return;
	EnsureParticleInitFunctions();
	TParticleInit::t_InitFunction fnInit = s_afnParticleInitFunctions[a_rInit.m_uiInitFunction - 1];
	if (fnInit != TNULL) fnInit(a_pTarget, a_iFirst, a_iEnd, a_rInit.GetData());
}

} // namespace

void TParticleInit::InitV4(TSharedBuffer<TVector4, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	TASSERT(IsTypeV4());
	RunParticleInit(*this, IsTypeV4(), &a_rTarget, a_iFirst, a_iEnd);
}

void TParticleInit::InitFloat(TSharedBuffer<TFLOAT, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	TASSERT(IsTypeFloat());
	RunParticleInit(*this, IsTypeFloat(), &a_rTarget, a_iFirst, a_iEnd);
}

void TParticleInit::InitInt(TSharedBuffer<TUINT32, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	TASSERT(IsTypeInt());
	RunParticleInit(*this, IsTypeInt(), &a_rTarget, a_iFirst, a_iEnd);
}

void TParticleInit::InitColour(TSharedBuffer<TUINT32, 32>& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	TASSERT(IsTypeColour());
	RunParticleInit(*this, IsTypeColour(), &a_rTarget, a_iFirst, a_iEnd);
}

TParticleInit* TParticleInit::CreateCopy(const TParticleInit* a_pSource)
{
	if (a_pSource == TNULL) return TNULL;
	TParticleInit* pCopy = new TParticleInit{};
	pCopy->m_uiInitFunction = a_pSource->m_uiInitFunction;
	const TParticleInitData* pData = a_pSource->m_pData;
	if (pData == TNULL) return pCopy;
	// At least the header, and room for the first payload word, which editors write in place.
	const TUINT32 uiCopied = pData->m_uiSize > PARTICLE_INIT_HEADER_SIZE ? pData->m_uiSize : PARTICLE_INIT_HEADER_SIZE;
	const TUINT32 uiAllocated = uiCopied > sizeof(TParticleInitData) ? uiCopied : TUINT32(sizeof(TParticleInitData));
	// The parentheses zero the block, so a payload word beyond the copied bytes reads as 0.
	TUINT8* pBlock = new TUINT8[uiAllocated]();
	memcpy(pBlock, pData, uiCopied);
	pCopy->m_pData = reinterpret_cast<TParticleInitData*>(pBlock);
	return pCopy;
}

void TParticleInit::DeleteCopy(TParticleInit* a_pCopy)
{
	if (a_pCopy == TNULL) return;
	// The block was allocated as TUINT8, so it has to be freed as that array type; a copy without
	// data passes null, which delete[] ignores.
	delete[] reinterpret_cast<TUINT8*>(a_pCopy->m_pData.Get());
	delete a_pCopy;
}

} // namespace Varen
