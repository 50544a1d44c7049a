#pragma once
// The game's record for a meta material with animated passes (one UV animation per pass), and
// its fixed pool. Also the copy and swap operations on drawing materials that buildings,
// trees, props, the sky and the hero use.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

namespace Varen {
class TClass;
class TMaterial;
class TMaterialRecord;
class TModel;
class TWorldMaterialHAL;
} // namespace Varen

class AMaterialInfoPool;
class AUVAnimation;

class AMaterialInfo : public Varen::T2DList<AMaterialInfo>::Node
{
public:
	static constexpr TINT MAX_UV_ANIMATIONS = 4;

	AMaterialInfo() = default;

	AMaterialInfo(const AMaterialInfo&) = delete;
	AMaterialInfo& operator=(const AMaterialInfo&) = delete;

	// Null for a pass without animation or outside the record's slots.
	AUVAnimation* GetUVAnimation(TINT a_iPass) const;

	// Textures, count and user data; for world materials also the passes' texture slots, UV
	// streams, blend types and coordinate sources, and the name pointer. Offsets stay.
	static void CopyMaterial(Varen::TMaterial* a_pDest, Varen::TMaterial* a_pSource);
	// Exchanges texture, UV stream, offsets, blend type and coordinate source of passes 0 and 1.
	static void SwapFirstTwoPasses(Varen::TWorldMaterialHAL* a_pMat);
	// Mesh 0 of LOD 0 is exactly of the class.
	static TBOOL IsFirstMeshOfClass(Varen::TModel& a_rModel, const Varen::TClass* a_pClass);

	AMaterialInfoPool* m_pOwnerPool = TNULL;
	AUVAnimation* m_apUVAnimations[MAX_UV_ANIMATIONS] = {};
	// Null while the record is free.
	Varen::TMaterialRecord* m_pMaterial = TNULL;
};

class AMaterialInfoPool
{
public:
	// a_szName is kept, not copied.
	AMaterialInfoPool(TINT a_iSize, const TCHAR* a_szName);
	~AMaterialInfoPool();

	AMaterialInfoPool(const AMaterialInfoPool&) = delete;
	AMaterialInfoPool& operator=(const AMaterialInfoPool&) = delete;

	// The first free record, moved to the used list; null, reported, when none is free.
	AMaterialInfo* Allocate();
	// Back to its owner's free list; a record not in its owner's used list is reported and left.
	static void Free(AMaterialInfo& a_rMatInfo);

	TBOOL IsUsedEmpty() const { return m_lUsed.IsEmpty(); }
	TBOOL IsUsed(const AMaterialInfo* a_pInfo) const { return m_lUsed.IsInList(a_pInfo); }
	const Varen::T2DList<AMaterialInfo>& GetUsedList() const { return m_lUsed; }
	TINT GetSize() const { return m_iSize; }
	const TCHAR* GetName() const { return m_szName; }

private:
	const TCHAR* m_szName;
	TINT m_iSize;
	AMaterialInfo* m_pRecords;
	Varen::T2DList<AMaterialInfo> m_lUsed;
	Varen::T2DList<AMaterialInfo> m_lFree;
};
