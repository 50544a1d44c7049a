#pragma once
// Animated texture coordinates of meta materials. Every meta material with UV functions gets
// one record (AMaterialInfo) in a pool, hung on its drawing materials as their user data; the
// records' animations advance on the manager's clock while the materials are drawn and their
// offsets go into the materials' passes. The common pools serve region-wide and model
// materials; terrain cells bring pools of their own.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/Render/Material/AMaterialInfo.h"
#include "game/Render/UVAnimation/AUVAnimation.h"

namespace Varen {
class TMaterial;
class TMaterialRecord;
class TModel;
} // namespace Varen

class AMaterialManager : public Varen::TSingleton<AMaterialManager>
{
public:
	// The UV function of a meta-material pass.
	enum AUVFunctionType : TINT32
	{
		AUVFunctionType_None = 0,
		AUVFunctionType_UVOffset = 1,
		AUVFunctionType_Sprite = 2,
		AUVFunctionType_SpriteRandom = 3,
		AUVFunctionType_SphereMap = 4,
		AUVFunctionType_NumOf = 5,
	};

	static constexpr TINT COMMON_POOL_SIZE = 64;

	// One mesh of the lightmapped instances being drawn: lightmapped materials keep their
	// light map in pass 0, so their animated passes move up by one.
	struct InstanceMesh
	{
		Varen::TMaterial* m_pMaterial;
		TBOOL m_bLightmapped;
	};

	AMaterialManager();
	~AMaterialManager();

	void SetPaused(TBOOL a_bPaused) { m_bPaused = a_bPaused; }
	TBOOL IsPaused() const { return m_bPaused; }
	// Seconds, and the frame number of the last advance.
	TFLOAT GetUVClock() const { return m_fUVClock; }
	TUINT32 GetTick() const { return m_uiTick; }
	void SetUVClock(TFLOAT a_fClock, TUINT32 a_uiTick)
	{
		m_fUVClock = a_fClock;
		m_uiTick = a_uiTick;
	}

	// At least one pass, and a pass with a function other than none and sphere map.
	static TBOOL HasUVFunctions(const Varen::TMaterialRecord* a_pMetaMat);

	// Pools may be null: the common ones. Null without UV functions, or when a pool is used up.
	AMaterialInfo* GetOrCreateMaterialInfo(Varen::TMaterialRecord* a_pMetaMat, AMaterialInfoPool* a_pInfoPool,
	                                       AUVAnimationPool* a_pUVAnimPool);
	// The record of that very meta material (names are not compared), or null.
	AMaterialInfo* FindMaterialInfo(const Varen::TMaterialRecord* a_pMetaMat, AMaterialInfoPool* a_pInfoPool);
	// Frees the record FindMaterialInfo finds, with its animations; none, nothing.
	void ReleaseMaterialInfo(const Varen::TMaterialRecord* a_pMetaMat, AMaterialInfoPool* a_pInfoPool);
	// The user data of LOD 0's materials that have a meta material: its record in the pool, or null.
	void AssignMaterialInfos(Varen::TModel* a_pModel, AMaterialInfoPool* a_pInfoPool);

	// Advances the animations of the material's record and writes the offsets into its passes
	// (skin and world materials); with a_bShift, world pass i + 1 takes pass i's offsets.
	void UpdateMaterialUVs(Varen::TMaterial* a_pMaterial, TBOOL a_bShiftPass, TBOOL a_bReuse);
	// Nothing while paused.
	void UpdateModelUVs(Varen::TModel* a_pModel);
	void UpdateInstanceUVs(const InstanceMesh* a_pMeshes, TINT a_iCount);

	AMaterialInfoPool& GetCommonInfoPool() { return m_oCommonInfoPool; }
	AUVAnimationPool& GetCommonUVAnimPool() { return m_oCommonUVAnimPool; }

private:
	AMaterialInfoPool* InfoPool(AMaterialInfoPool* a_pPool) { return a_pPool != TNULL ? a_pPool : &m_oCommonInfoPool; }
	void CreateUVAnimations(AMaterialInfo& a_rInfo, AUVAnimationPool* a_pUVAnimPool);
	void WriteOffsets(Varen::TMaterial* a_pMaterial, TINT a_iPass, TFLOAT a_fU, TFLOAT a_fV, TBOOL a_bShiftPass);

	TBOOL m_bPaused;
	TFLOAT m_fUVClock;
	TUINT32 m_uiTick;
	// Built in this order and destroyed in the reverse: animations go before the records.
	AMaterialInfoPool m_oCommonInfoPool;
	AUVAnimationPool m_oCommonUVAnimPool;
};
