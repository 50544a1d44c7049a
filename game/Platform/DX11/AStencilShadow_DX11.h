#pragma once
// The shadow under each local player's hero: a shadow model of its own, skinned with the hero's
// current animations, placed on the ground a ray finds below the hero (in either physics world)
// and drawn twice with the skin shader's stencil blend mode: front faces add the intensity, back
// faces take it away, so only where the ground cuts the volume does a darker patch remain.
// Made by the level load after the players and the game status; updated after the physics step
// and drawn near the end of each viewport's scene.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"

class APlomEntity;
class ASkinMaterialHAL;

namespace Varen {
class TMaterial;
class TModelInstance;
class TPhysicsPhantomContainer;
class TSkeletonInstance;
}

class AStencilShadow : public Varen::TSingleton<AStencilShadow>
{
public:
	static constexpr TINT MAX_SHADOWS = 4;
	static constexpr TINT MAX_MESHES = 4;
	static constexpr TINT NUM_PASSES = 2;
	static constexpr TINT MAX_SEQUENCES = 256;
	// Shadow animations removed in one update; more wait for the next.
	static constexpr TINT MAX_ANIMS = 4;

	// Shadow intensity in 1/255: split screen, and a white hero in single view.
	static constexpr TUINT8 INTENSITY = 32;
	static constexpr TUINT8 WHITE_INTENSITY = 16;
	// World units below the hero that the ground is looked for.
	static constexpr TFLOAT RAY_LENGTH = 40.0f;
	// Above the ground the shadow shrinks over this height to 1 / FAR_SCALE_DIVISOR.
	static constexpr TFLOAT SCALE_FADE_HEIGHT = 20.0f;
	static constexpr TFLOAT SCALE_FACTOR = 0.28f;
	static constexpr TFLOAT FAR_SCALE_DIVISOR = 2.0f;

	// The game-play world and the second world (decal and shadow surfaces), with the layers the
	// ray tests in each and the filter words of the phantoms that narrow it.
	static constexpr TINT GAMEPLAY_WORLD = 0;
	static constexpr TINT SECOND_WORLD = 1;
	static constexpr TUINT32 GAMEPLAY_LAYERS = 0x4CF;
	static constexpr TUINT32 SECOND_LAYERS = 0x8;
	static constexpr TUINT32 GAMEPLAY_FILTER = 0x4CF000;
	static constexpr TUINT32 SECOND_FILTER = 0x8000;

	static constexpr const TCHAR* MODEL_NAME = "plom_shad.txs";
	static constexpr const TCHAR* MODEL_NAME_MP = "plom_shad_mp.txs";
	static constexpr const TCHAR* HERO_MODEL_NAME = "plom_bodya.txs";
	static constexpr const TCHAR* HERO_MODEL_NAME_MP = "plom_bodya_mp.txs";

	AStencilShadow();
	~AStencilShadow();

	AStencilShadow(const AStencilShadow&) = delete;
	AStencilShadow& operator=(const AStencilShadow&) = delete;

	void Update(TFLOAT a_fDeltaTime);
	// Queues both passes of every shown shadow; called inside a viewport's scene.
	void Render();
	// The ground point under that player's hero, or the hero itself when no ground was found.
	void GetShadowPosition(TINT a_iIndex, Varen::TVector4& a_rvOut) const;
	// The stencil materials of a pass on the first-LOD meshes of the instance's model.
	void SetPassMaterials(Varen::TModelInstance* a_pInstance, TINT a_iPass);

	// The intensity of a hero's shadow: with at most one camera, a white hero's is halved and a
	// fading hero's scaled by its alpha.
	static TUINT8 GetIntensity(TINT a_iNumCameras, TINT a_iColour, TFLOAT a_fAlpha);
	// Shadow slot a_iSlot follows the hero's skeleton instance: its base animations started or
	// kept at their times, the ones the hero dropped removed, the ball's sequence when the hero
	// plays nothing; then it advances by the frame time.
	void MirrorAnimations(TINT a_iSlot, Varen::TSkeletonInstance* a_pHero, TINT a_iBallSequence, TFLOAT a_fDeltaTime);

	TBOOL IsHidden(TINT a_iSlot) const { return m_abHidden[a_iSlot]; }
	const Varen::TMatrix44& GetMatrix(TINT a_iSlot) const { return m_aoMatrices[a_iSlot]; }
	Varen::TModelInstance* GetInstance(TINT a_iSlot) const { return m_apInstances[a_iSlot]; }
	TBOOL HasPhantoms(TINT a_iSlot) const { return m_apPhantoms[a_iSlot] != TNULL && m_apSecondPhantoms[a_iSlot] != TNULL; }
	// -1 for none.
	TINT GetShadowSequence(TINT a_iHeroSequence) const;
	TINT GetHeroSequence(TINT a_iShadowSequence) const;
	ASkinMaterialHAL* GetPassMaterial(TINT a_iPass, TINT a_iMesh) const { return m_aapPassMaterials[a_iPass][a_iMesh]; }

private:
	struct MaterialNode : public Varen::T2DList<MaterialNode>::Node
	{
		ASkinMaterialHAL* m_pMaterial = TNULL;
	};

	void CreateMaterials();
	void MapSequences(TBOOL a_bMultiplayer);
	void CreatePhantoms(TINT a_iSlot, const Varen::TVector4& a_rvPosition);
	void UpdateSlot(TINT a_iSlot, APlomEntity* a_pHero, TFLOAT a_fDeltaTime);
	// The shadow's placement on the ground hit below the hero; false with no hit.
	TBOOL FindGround(TINT a_iSlot, const Varen::TVector4& a_rvStart, Varen::TVector4& a_rvContact);

	Varen::TModelInstance* m_apInstances[MAX_SHADOWS];
	Varen::TPhysicsPhantomContainer* m_apPhantoms[MAX_SHADOWS];
	Varen::TPhysicsPhantomContainer* m_apSecondPhantoms[MAX_SHADOWS];
	TBOOL m_abHidden[MAX_SHADOWS];
	MaterialNode m_aoMatAlloc[NUM_PASSES * MAX_MESHES];
	Varen::T2DList<MaterialNode> m_oMatFreeList;
	Varen::TMaterial* m_apLoadedMaterials[MAX_MESHES];
	ASkinMaterialHAL* m_aapPassMaterials[NUM_PASSES][MAX_MESHES];
	TINT m_aiHeroToShadow[MAX_SEQUENCES];
	TINT m_aiShadowToHero[MAX_SEQUENCES];
	// Each slot's shadow transform, kept also when the model is missing.
	Varen::TMatrix44 m_aoMatrices[MAX_SHADOWS];
	Varen::TModelPtr m_pModel;
	TINT m_iNumMeshes;
};
