#pragma once
// A tree of the paintable city: the model instance of a type-3 terrain instance, holding two
// drawn models of its own, the grey dead tree and the coloured living tree. A coloured hero's
// touch shrinks the dead tree away while the living one grows with squash and stretch in the
// paint's colour; another colour shrinks the living tree and grows it again; ink greys it. The
// building manager ticks a tree while its transformation runs.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Render/AModelInstance2.h"

class ABaseEntity;

namespace Varen {
class TMaterial;
class TModelInstance;
class TParticleEffect;
class TVRB;
}

namespace TerrainTypes {
struct Instance;
}

class ATreeInstance : public AModelInstance2
{
public:
	// The terrain record's typeData of a tree: the model names, without ".vrb", of the dead tree
	// and of the living tree; either may be null.
	struct TreeData
	{
		Varen::TPtr32<const TCHAR> m_szDeadTreeModel;
		Varen::TPtr32<const TCHAR> m_szTreeModel;
	};

	// A key of a scale curve: seconds of the driving animation, scale of x and z, scale of y.
	struct CurveKey
	{
		TFLOAT m_fTime;
		TFLOAT m_fXZ;
		TFLOAT m_fY;
	};

	static constexpr TINT NUM_GROW_KEYS = 8;
	static constexpr TINT NUM_SHRINK_KEYS = 4;
	static const CurveKey s_aGrowCurve[NUM_GROW_KEYS];
	static const CurveKey s_aShrinkCurve[NUM_SHRINK_KEYS];
	// One emerge effect per paint colour 1..15, at index colour - 1.
	static constexpr TINT NUM_EMERGE_EFFECTS = 15;
	// Leaf colours of the emerge effects by colour index 0..16.
	static const TUINT32 s_auiLeafColours[17];
	// A model name with ".vrb" fits in this many characters, the terminator included.
	static constexpr TINT MAX_NAME_LEN = 128;

	// Made by the model factory for instance type 3.
	ATreeInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints);
	// Destroys the glint materials and gives both models back to the model factory.
	~ATreeInstance() override;

	// The terrain interface's creation step: both models from the tree data.
	static void CreateModels(TerrainTypes::Instance* a_pInstance);
	// Null for an empty name or one too long; the model shows the instance's transform and draws
	// through RenderCallback.
	static AModelInstance2* CreateTreeModel(const TCHAR* a_szName, TerrainTypes::Instance* a_pInstance);
	// The tree data of a record when it lies inside the container with terminated names of a
	// usable length; otherwise null, after one Error line unless the record has no data.
	static const TreeData* CheckTreeData(const Varen::TVRB* a_pVRB, const TerrainTypes::Instance* a_pInstance);

	static void OnContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity, const Varen::TVector4& a_rvPosition);
	// A scripted transformation in a random basic colour.
	static void Trigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pHero);
	static void Paint(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pHero, const Varen::TVector4& a_rvPosition,
	                  TINT a_iColour);
	// Greys a coloured tree (also enemy ink projectiles).
	static void Revert(TerrainTypes::Instance* a_pInstance);
	// The building manager's tick of an update record; true once the transformation is over.
	// The record's running time is not read.
	static TBOOL Tick(TerrainTypes::Instance* a_pInstance, TFLOAT a_fDeltaTime, TFLOAT a_fTime);
	// Level restart: grey at once.
	static void Reset(TerrainTypes::Instance* a_pInstance);

	// The emerge effects of the colours, copies of "Plom_TreeEmerge" with their leaves tinted.
	static void InitEffects();
	static void DeinitEffects();
	static Varen::TParticleEffect* GetEmergeEffect(TINT a_iColour);

	// The paint challenge's highlight: copies of the living tree's level-0 mesh 1 material and of
	// the dead tree's mesh 0 material with one more stage, the projected glint texture.
	void CreateGlintMaterials();
	// 0 the living tree's, 1 the dead tree's; null until made.
	Varen::TMaterial* GetGlintMaterial(TINT a_iIndex) const { return m_apGlintMaterials[a_iIndex]; }

	// The curve's value at a_fTime, linear between keys and held before the first and after
	// the last, set as the scale (xz, y, xz, 1).
	static void SetScaleFromCurve(AModelInstance2* a_pModel, TFLOAT a_fTime, const CurveKey* a_pKeys, TINT a_iCount);
	// Draws a tree model when its cell is loaded and it lies within the far draw distance.
	static void RenderCallback(Varen::TModelInstance* a_pModelInstance, void* a_pUserData);

	AModelInstance2* GetTreeModel() const { return m_pTreeModel; }
	AModelInstance2* GetDeadTreeModel() const { return m_pDeadTreeModel; }
	TINT GetColour() const { return m_iColour; }
	TBOOL IsTransformed() const { return m_bTransformed; }
	TBOOL IsTransforming() const { return m_bTransforming; }
	TINT16 GetTreeUpId() const { return m_iTreeUpId; }
	TINT16 GetTreeDownId() const { return m_iTreeDownId; }
	TINT16 GetGlintSlot() const { return m_iGlintSlot; }
	void SetGlintSlot(TINT16 a_iSlot) { m_iGlintSlot = a_iSlot; }

	static ATreeInstance* FromInstance(TerrainTypes::Instance* a_pInstance);

private:
	TBOOL UpdateTransformation(TFLOAT a_fDeltaTime);
	void ApplyColour();
	void Finish();
	void PlaySound(TerrainTypes::Instance* a_pInstance, TINT a_iSound);

	TINT16 m_iGlintSlot;
	AModelInstance2* m_pDeadTreeModel;
	AModelInstance2* m_pTreeModel;
	TINT16 m_iTreeUpId;
	TINT16 m_iTreeDownId;
	TINT32 m_iColour;
	TBOOL m_bTransformed;
	TBOOL m_bTransforming;
	Varen::TMaterial* m_apGlintMaterials[2];

	static Varen::TParticleEffect* sm_pTreeEmergeEffects[NUM_EMERGE_EFFECTS];
};

static_assert(sizeof(ATreeInstance::TreeData) == 8, "tree data is two names");
