#pragma once
// The game's drawn instance of a shared AModel2: one engine model instance plus the flag word
// that steers visibility, lighting and culling, an own light and ambient colour, five per-mesh
// settings, a scale and an optional animation interface. The engine instance calls back into
// RenderMeshes to draw; RenderInstance culls first.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"

class ACollisionInstance2;
class ASkinMaterialHAL;
class ASoundBreakpointComponent;
class AModel2;
class AVarenAnimInterface2;

namespace Varen {
class TMaterial;
class TModelInstance;
class TTexture;
class TSphere;
}

class AModelInstance2 : public Varen::T2DList<AModelInstance2>::Node
{
public:
	enum : TUINT16
	{
		FLAG_Visible = 0x0001,
		FLAG_UseLightColour = 0x0002,
		FLAG_UseAmbientColour = 0x0004,
		FLAG_ExtraPass = 0x0008,
		FLAG_WorldMesh = 0x0010,
		FLAG_SkinMesh = 0x0020,
		FLAG_MeshKindPending = 0x0080,
		FLAG_SkinAltMaterial = 0x0100,
		FLAG_LightTexMag = 0x0200,
		FLAG_NoAnimSounds = 0x0400,
		FLAG_Drawable = 0x0800,
		FLAG_UseMeshSettings = 0x1000,
		FLAG_EnvironmentTint = 0x2000,
		FLAG_FarDrawDistance = 0x4000,
		FLAG_NoDistanceCull = 0x8000,
		FLAGS_Initial = FLAG_Visible | FLAG_UseAmbientColour | FLAG_MeshKindPending | FLAG_Drawable |
		                FLAG_EnvironmentTint,
	};

	enum : TUINT8
	{
		MESHFLAG_Coloured = 0x1,
		MESHFLAG_Drawn = 0x2,
	};

	static constexpr TINT MAX_MESH_SETTINGS = 5;
	static constexpr TUINT32 DEFAULT_LIGHT_COLOUR = 0xFFA3A3A3;
	// White with alpha 0: no colour.
	static constexpr TUINT32 NO_COLOUR = 0x00FFFFFF;
	static constexpr TINT NUM_LOD_DISTANCES = 4;

	struct MeshSetting
	{
		TUINT32 m_uiColour = 0xFFFFFFFF;
		TUINT8 m_uiFlags = MESHFLAG_Drawn;
	};

	// Made by AModel2::CreateInstance only.
	AModelInstance2(AModel2* a_pModel, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated);
	// The instance must already be unlinked from its model.
	virtual ~AModelInstance2();

	AModelInstance2(const AModelInstance2&) = delete;
	AModelInstance2& operator=(const AModelInstance2&) = delete;

	// Advances the engine instance's animations; the owner calls it once a frame.
	virtual void Update(TFLOAT a_fDeltaTime);
	// Takes ownership of the engine instance and draws through it.
	virtual void SetModelInstance(Varen::TModelInstance* a_pInstance);
	virtual void ReleaseModelInstance();

	// Drawn when bound, FLAG_Visible and FLAG_Drawable are set.
	TBOOL IsRenderable() const;
	// Moves the instance in its model's list when its renderability changes.
	void SetFlag(TUINT16 a_uiFlags, TBOOL a_bSet);
	TUINT16 GetFlags() const { return m_uiFlags; }
	void SetUseLightColour(TBOOL a_bUse) { SetFlag(FLAG_UseLightColour, a_bUse); }
	void SetUseAmbientColour(TBOOL a_bUse) { SetFlag(FLAG_UseAmbientColour, a_bUse); }
	void SetLightColour(TUINT32 a_uiColour) { m_uiLightColour = a_uiColour; }
	TUINT32 GetLightColour() const { return m_uiLightColour; }
	void SetAmbientColour(TUINT32 a_uiColour) { m_uiAmbientColour = a_uiColour; }
	TUINT32 GetAmbientColour() const { return m_uiAmbientColour; }

	// Mesh indices of MAX_MESH_SETTINGS or more are reported and ignored.
	void SetMeshColour(TINT a_iMesh, TUINT32 a_uiColour);
	void SetMeshFlag(TINT a_iMesh, TUINT8 a_uiFlags, TBOOL a_bSet);
	// Reported for an index of MAX_MESH_SETTINGS or more; the last setting then.
	const MeshSetting& GetMeshSetting(TUINT8 a_iMesh) const;

	// Components strictly between 0 and 1000, w 1 (reported otherwise, stored unchanged).
	void SetScale(const Varen::TVector4& a_rvScale);
	void SetScale(TFLOAT a_fScale);
	const Varen::TVector4& GetScale() const { return m_vScale; }
	void SetLightTexMag(TFLOAT a_fMag) { m_fLightTexMag = a_fMag; }
	TFLOAT GetLightTexMag() const { return m_fLightTexMag; }
	void SetMaterialOverride(Varen::TMaterial* a_pMaterial) { m_pMaterialOverride = a_pMaterial; }

	// Without an engine instance the transform is the identity and setting it does nothing.
	void SetTransform(const Varen::TMatrix44& a_rMatrix);
	void GetTransform(Varen::TMatrix44& a_rOut) const;
	void GetPosition(Varen::TVector4& a_rOut) const;
	void SetPosition(const Varen::TVector4& a_rvPosition);

	// -1 without a skeleton instance.
	TINT GetBoneID(const TCHAR* a_szName) const;
	// The bone's model-space matrix, translation times the scale; nothing without skeleton.
	void GetBoneMatrix(TINT a_iBoneId, Varen::TMatrix44& a_rOut) const;
	TBOOL GetBoneWorldMatrix(TINT a_iBoneId, Varen::TMatrix44& a_rOut) const;
	Varen::TSphere GetBoundingSphere() const;
	Varen::TSphere GetWorldBoundingSphere() const;

	AModel2* GetModel() const { return m_pModel; }
	AVarenAnimInterface2* GetAnimInterface() const { return m_pAnimInterface; }
	// Null unless made with sound break points and the model has some.
	ASoundBreakpointComponent* GetSoundBreakpoints() const { return m_pSoundBreakpoints; }
	Varen::TModelInstance* GetModelInstance() const { return m_pModelInstance; }
	// The skin materials of the model's first level of detail, in mesh order, at most a_iMax;
	// their count (0 without a model).
	TINT GetSkinMaterials(ASkinMaterialHAL** a_ppOut, TINT a_iMax) const;
	// The skin material of mesh a_iMesh of the model's first level of detail; null when that
	// mesh is missing or not skinned.
	ASkinMaterialHAL* GetSkinMaterial(TINT a_iMesh) const;
	// Every skin material of the first level of detail gets the sphere-mapped second pass
	// (ASkinMaterialHAL::AddSphereMapPass). The materials are the model's, shared by its instances.
	void AddSphereMapPasses(Varen::TTexture* a_pSphereMap, TINT a_eBlendMode) const;
	ACollisionInstance2* GetCollisionInstance() const { return m_pCollisionInstance; }
	// Takes ownership; a collision instance held before is deleted. It follows SetTransform and
	// goes with ReleaseModelInstance.
	void SetCollisionInstance(ACollisionInstance2* a_pCollisionInstance);

	// Culls and draws when bound and visible.
	void Render();
	// Culls against the current view and draws an engine instance; true when drawn.
	TBOOL RenderInstance(Varen::TModelInstance* a_pObj);
	// The engine instance's render callback; a_pUserData is the game instance.
	static void RenderMeshes(Varen::TModelInstance* a_pObj, void* a_pUserData);
	// Writes this instance's light set into the render and the current context.
	void SetupLighting(TFLOAT a_fLightTexMag, TBOOL a_bEnvironmentTint);

	// Squared LOD distances shared by every instance; entry 1 culls, entry 2 with
	// FLAG_FarDrawDistance.
	static void SetLODDistance(TINT a_iIndex, TFLOAT a_fSquaredDistance);
	static TFLOAT GetLODDistance(TINT a_iIndex);
	// Instances drawn since the last reset (a per-scene statistic).
	static TINT GetNumRendered() { return sm_iNumRendered; }
	static void ResetNumRendered() { sm_iNumRendered = 0; }

private:
	void DrawMeshes(Varen::TModelInstance* a_pObj);
	TBOOL IsOutsideView(const Varen::TSphere& a_rSphere) const;

	TUINT32 m_uiLightColour;
	TUINT32 m_uiAmbientColour;
	AModel2* m_pModel;
	AVarenAnimInterface2* m_pAnimInterface;
	Varen::TModelInstance* m_pModelInstance;
	Varen::TVector4 m_vScale;
	ACollisionInstance2* m_pCollisionInstance;
	ASoundBreakpointComponent* m_pSoundBreakpoints;
	TUINT16 m_uiFlags;
	Varen::TMaterial* m_pMaterialOverride;
	MeshSetting m_aMeshSettings[MAX_MESH_SETTINGS];
	TFLOAT m_fLightTexMag;

	static TFLOAT sm_afLODDistances[NUM_LOD_DISTANCES];
	static inline TINT sm_iNumRendered = 0;
};
