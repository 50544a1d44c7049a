#pragma once
// The colour change of a painted building: while a drip solid (a cone for grass) plays at the
// building, a splat is projected onto it and it is drawn in five passes with its old colour,
// white and its new colour; then the new colour and the painter's pattern go onto its own
// materials for good. Four transition slots, a fixed pool of jelly materials lent to a
// building for one viewport draw at a time, and the world-material hooks that file and draw
// them. Built on Direct3D 11 (AJellyShader_DX11, AJellyShaderDraw_DX11).

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Varen/T2DList.h"
#include "engine/Core/TPointer32.h"
#include "engine/Varen/TSingleton.h"

class ABuildingInstance;
class ACamera;
class AModelInstance2;
class ASkinMaterialHAL;

namespace Varen {
class TMaterial;
class TModelInstance;
class TTexture;
class TVRB;
class TWorldMaterialHAL;
} // namespace Varen

namespace TerrainTypes {
struct Instance;
}

class AJellyShader : public Varen::TSingleton<AJellyShader>
{
public:
	enum : TINT
	{
		NUM_CONFIGS = 4,
		MAX_MATERIALS = 448,
		MAX_MESHES = 16,
		NUM_SOLIDS = 5,
		NUM_BUILDING_PASSES = 5,
		NUM_SHADER_PASSES = 7,
		NUM_SOLID_PASSES = 2,
		NUM_SPLAT_TEXTURES = 4,
		scm_NumJellyOrderTables = 5,
		scm_NumWindowOrderTables = 3,
		MAX_TEX_SCALES = 5000,
		// Viewport marks of a multiplayer transition: one bit per drawn viewport.
		MAX_SEEN_VIEWPORTS = 8,
	};

	enum eSolid : TINT
	{
		SOLID_Drip = 0,
		SOLID_None = 1,
		SOLID_MPDrip = 2,
		SOLID_Cone = 3,
		SOLID_FastDrip = 4,
	};

	// Terrain instance flags read here beside the named ones of TerrainTypes.
	enum : TUINT32
	{
		INSTANCEFLAG_WorldBoxFootprint = 0x400000,
	};

	static constexpr TINT s_iBuildingPasses[NUM_BUILDING_PASSES] = {0, 3, 4, 5, 6};
	static constexpr TINT32 s_aiJellyPriorities[scm_NumJellyOrderTables] = {-3900, -3600, -3500, -3400, -3398};
	static constexpr TINT32 s_aiWindowPriorities[scm_NumWindowOrderTables] = {-3499, -3399, -3397};
	static constexpr const TCHAR* s_aszSolidModels[NUM_SOLIDS] = {"solid.txs", TNULL, "solid_multiplayer.txs",
	                                                              "grass_solid.txs", "solid_fast.txs"};
	static constexpr const TCHAR* s_aszSplatTextures[NUM_SPLAT_TEXTURES] = {
	    "splatlong_frame1.tga", "splatlong_frame2.tga", "splatlong_frame3.tga", "splatlong_frame4.tga"};
	static constexpr const TCHAR* PATTERN_SETTINGS_SYMBOL = "PatternSettings";
	// Seconds per splat frame.
	static constexpr TFLOAT SPLAT_FRAME_TIME = 0.04f;
	// Squared world distance beyond which a split-screen viewport shows the new colour plainly.
	static constexpr TFLOAT MP_SKIP_DISTANCE_SQ = 6400.0f;

	// One entry of the level's "PatternSettings" table: the pattern's size in world units on
	// buildings of one model.
	struct PatternSetting
	{
		// h = h x 17 + c over the name's bytes as signed chars, from 0.
		TUINT32 m_uiHash;
		Varen::TPtr32<const TCHAR> m_szModel;
		TFLOAT m_fWidth;
		TFLOAT m_fHeight;
	};
	static_assert(sizeof(PatternSetting) == 16);

	struct PatternSettings
	{
		TUINT32 m_uiCount;
		Varen::TPtr32<PatternSetting> m_pEntries;
	};
	static_assert(sizeof(PatternSettings) == 8);

	// What a transition needs of the thing it recolours: a building, a landmark or grass. The
	// key is the building the callers name it by.
	struct Target
	{
		const void* m_pKey = TNULL;
		AModelInstance2* m_pModel = TNULL;
		TerrainTypes::Instance* m_pInstance = TNULL;
		TINT16 m_iTexScaleIndex = -1;
		// The building's two texture-scale floats and pattern byte, written at the start.
		TFLOAT* m_pfTexScale = TNULL;
		TINT8* m_piPattern = TNULL;
		// Grass: the texture its grown look takes (the first name of its grass data).
		const TCHAR* m_szGrassTexture = TNULL;
	};

	// A pool entry: exactly one of the two materials is set.
	struct AllocRecord : public Varen::T2DList<AllocRecord>::Node
	{
		Varen::TWorldMaterialHAL* m_pWorldMat = TNULL;
		ASkinMaterialHAL* m_pSkinMat = TNULL;
	};
	typedef Varen::T2DList<AllocRecord> MaterialList;

	struct BuildingConfig
	{
		Varen::TModelInstance* m_apSolids[NUM_SOLIDS] = {};
		Varen::TMaterial* m_aOriginalMats[MAX_MESHES] = {};
		MaterialList m_aPassLists[NUM_BUILDING_PASSES];
		Target m_oBuilding;
		TUINT32 m_uiOldColour = 0;
		TUINT32 m_uiNewColour = 0;
		TBOOL m_bIsReset = TTRUE;
		TINT m_eSolid = SOLID_Drip;
		TINT m_iCurSplatTex = 0;
		TINT m_iPattern = -1;
		TFLOAT m_fSplatTimer = 0.0f;
		TINT16 m_uiProjTexDataIndex = 0;
		TINT16 m_uiTexScaleDataIndex = -1;
		TFLOAT m_fSpeed = 1.0f;
		TUINT8 m_uiSeenMask = 0;
		TBOOL m_bAnimated = TFALSE;
		// The projected-texture record holds this slot's projector (a painter was given).
		TBOOL m_bProjector = TFALSE;

		TBOOL IsBusy() const { return m_oBuilding.m_pKey != TNULL; }
	};

	// Footprint of a building for its drip solid: world half extents and the turn about Y.
	struct Footprint
	{
		Varen::TVector4 m_vHalfExtents;
		TFLOAT m_fTurn;
	};

	// Builds the slots, the pool and the order tables on the world shader.
	AJellyShader();
	~AJellyShader();

	AJellyShader(const AJellyShader&) = delete;
	AJellyShader& operator=(const AJellyShader&) = delete;

	// Per level: hooks, pool materials, solids and splat textures; true.
	TBOOL Create();
	// Undoes Create; every slot must be reset (ResetAll first). True.
	TBOOL Destroy();

	// a_iSolid is an eSolid; a_iPlayer -1 when no player painted; a_fSpeed 1.0 or 2.0.
	void StartTransition(ABuildingInstance* a_pBuilding, TUINT32 a_uiOldColour, TUINT32 a_uiNewColour, TINT a_iSolid,
	                     TINT a_iPlayer, TFLOAT a_fSpeed);
	void StartTransition(const Target& a_rTarget, TUINT32 a_uiOldColour, TUINT32 a_uiNewColour, TINT a_iSolid,
	                     TINT a_iPlayer, TFLOAT a_fSpeed);
	// Any of the four slots, in use this frame or not.
	TBOOL IsBuildingInTransition(const void* a_pBuilding) const;
	void FinishAll();
	void FinishInstance(const TerrainTypes::Instance* a_pInstance);
	void FinishInstance(ABuildingInstance* a_pBuilding);
	// Level restart and end: every transition finishes without pattern; counters back to 0.
	void ResetAll();
	// The next building's texture-scale index; -1 once the world shader's table is full.
	TINT16 AllocTexScaleIndex();

	Varen::TOrderTable* GetOrderTable(TINT a_iPass);
	Varen::TOrderTable* GetWindowOrderTable(TINT a_iPass);
	// Slots in use this frame.
	TINT GetNumConfigs() const;
	static TBOOL HasAnimationFinished(Varen::TModelInstance* a_pSolid);

	// Per viewport draw, in this order (seconds).
	void Update(TFLOAT a_fDeltaTime);
	void Render(TFLOAT a_fDeltaTime, const ACamera* a_pCamera);
	// a_iViewport: the viewport's ordinal among this frame's draws (0 for the first).
	void Render(TFLOAT a_fDeltaTime, const ACamera* a_pCamera, TINT a_iViewport);
	// Once a frame, after the scene.
	void ClearFrameFlags();

	const BuildingConfig& GetConfig(TINT a_iSlot) const { return m_oBuildingConfigs[a_iSlot]; }
	TINT GetCurrentConfig() const { return m_iCurrentConfig; }
	TINT GetGrassCount() const { return m_iGrassCount; }
	TINT GetNumFreeMaterials() const { return m_oMatFreeList.Size(); }
	// Pool records holding a skin material (the solids') and a world material.
	TINT CountSkinRecords() const;
	TINT CountWorldRecords() const;
	Varen::TTexture* GetSplatTexture(TINT a_iFrame) const;

	// The pattern's world size on buildings of the model: the first entry of the table with the
	// name's hash and name, else entry 0. False (size untouched) for a missing or malformed
	// table or a chosen entry whose name is unreadable or whose width or height is not above 0.
	static TBOOL FindPatternSize(const Varen::TVRB* a_pVRB, const PatternSettings* a_pSettings, const TCHAR* a_szModel,
	                             TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	// The same against the current level's data block 0.
	static TBOOL FindLevelPatternSize(const TCHAR* a_szModel, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	static TUINT32 HashModelName(const TCHAR* a_szName);
	// The drip solid's footprint of a building of half extents a_rvExtents (model space) under W.
	static Footprint ComputeFootprint(const Varen::TMatrix44& a_rWorld, const Varen::TVector4& a_rvExtents,
	                                  TBOOL a_bWorldBox);
	// Projector view (building-local to projector view) for a building at W whose box centre is
	// a_rvCentre (world) and average half width a_fAvgWidth, painted from a_rvHero.
	static Varen::TMatrix44 ComputeProjectorView(const Varen::TMatrix44& a_rWorld, const Varen::TVector4& a_rvCentre,
	                                            TFLOAT a_fAvgWidth, const Varen::TVector4& a_rvHero);
	// Pr x Sc x Bi: the 40-degree projection into texture space.
	static Varen::TMatrix44 ComputeProjectorProjection(TBOOL a_bWide);

	// The world-material hooks.
	static TBOOL OnSetBlendMode(Varen::TWorldMaterialHAL* a_pMaterial, TINT a_eBlendMode);
	static TBOOL OnPreRender(Varen::TWorldMaterialHAL* a_pMaterial);

private:
	void FinishTransition(BuildingConfig& a_rConfig, TBOOL a_bApplyPattern);
	void RestoreMaterials(BuildingConfig& a_rConfig, TBOOL a_bApplyPattern);
	void PrepareConfig(BuildingConfig& a_rConfig, TFLOAT a_fDeltaTime);
	void RenderConfig(BuildingConfig& a_rConfig, TFLOAT a_fDeltaTime, const ACamera* a_pCamera, TINT a_iViewport);
	void DrawPasses(BuildingConfig& a_rConfig);
	void EndTransitionInRender(BuildingConfig& a_rConfig);
	void SetBuildingPassMaterials(BuildingConfig& a_rConfig, TINT a_iBuildingPass);
	void SetSolidPassMaterials(BuildingConfig& a_rConfig, TINT a_iList);
	void ApplyPattern(const BuildingConfig& a_rConfig, Varen::TWorldMaterialHAL* a_pMaterial) const;
	static void ApplyGrassTexture(const BuildingConfig& a_rConfig, Varen::TWorldMaterialHAL* a_pMaterial);
	static void DrawBuilding(const Target& a_rBuilding, const TCHAR* a_szMaterialFilter);
	static void SetBuildingVisible(const Target& a_rBuilding, TBOOL a_bVisible);
	static TBOOL IsCulled(const Target& a_rBuilding, const ACamera* a_pCamera, TFLOAT& a_rfDistanceSq);
	static void StopSolid(Varen::TModelInstance* a_pSolid);
	// Pre-render states of the handled passes: the flat jelly colour (pixel constant 7) and the
	// projected splat of building pass 2.
	static void SetFlatColour(const Varen::TVector4& a_rvColour);
	static void DrawSplatState(Varen::TWorldMaterialHAL* a_pMaterial, TBOOL a_bOverlay);
	void SetUpSolidPosition(BuildingConfig& a_rConfig, const Varen::TMatrix44& a_rSolidMatrix,
	                        const Varen::TVector4& a_rvScale);
	void SetUpProjector(BuildingConfig& a_rConfig, TINT a_iSlot, const Varen::TMatrix44& a_rWorld,
	                    const Varen::TVector4& a_rvCentre, const Varen::TVector4& a_rvExtents, TINT a_iPlayer);
	void SetUpTexScale(BuildingConfig& a_rConfig, const Varen::TVector4& a_rvExtents);
	AllocRecord* TakeRecord();
	void CreateSolids();
	void DestroySolids();

	BuildingConfig m_oBuildingConfigs[NUM_CONFIGS];
	TINT m_iCurrentConfig;
	AllocRecord m_oMatAlloc[MAX_MATERIALS];
	MaterialList m_oMatFreeList;
	MaterialList m_aSolidMaterials[NUM_SOLIDS][NUM_SOLID_PASSES];
	Varen::TMaterial* m_apSavedSolidMats[NUM_SOLIDS];
	Varen::TTexture* m_apSplatTextures[NUM_SPLAT_TEXTURES];
	Varen::TOrderTable m_aJellyOrderTables[scm_NumJellyOrderTables];
	Varen::TOrderTable m_aWindowOrderTables[scm_NumWindowOrderTables];
	TINT m_iCurTexScale;
	TINT m_iGrassCount;
	// Between Create and Destroy.
	TBOOL m_bCreated;
};
