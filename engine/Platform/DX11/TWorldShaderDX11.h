#pragma once
// The Direct3D 11 world shader: twelve order tables, the fixed water and heat materials, one
// instance material per table, the per-object tables materials index, the instance records
// of the instanced path, the screen grab for refraction and the cache of generated programs.
// It draws world-mesh packets: chooses the programs, uploads matrices and constants, draws.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "engine/Shaders/TWorldShader.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TTexture;
class TWorldMaterialHAL;

// One instance queued on a world mesh for this frame.
struct TWorldMeshInstanceData
{
	enum : TUINT32
	{
		FLAGS_OPT_RENDERLIST_1 = 0x4,
		FLAGS_OPT_RENDERLIST_2 = 0x8,
	};

	TMatrix44 m_oModelView;
	// The caller's item: its material and optional geometry in memory.
	void* m_pRenderItem;
	TVector4 m_vColour;
	// m_prev leads to the next instance in walk order, m_next to the previous one.
	TWorldMeshInstanceData* m_prev;
	TWorldMeshInstanceData* m_next;
	TUINT32 m_uiFlags;
};

class TWorldShaderHAL : public TWorldShader
{
	TDECLARE_CLASS(TWorldShaderHAL, TWorldShader)

public:
	typedef TBOOL (*t_RenderPacketCallback)(TRenderPacket* a_pPacket);
	// Called with (packet, user data, 1) before and (packet, user data, 0) after the draw.
	typedef void (*t_PacketCallback)(TRenderPacket* a_pPacket, TUINT32 a_uiUserData, TINT a_iBefore);

	enum : TINT
	{
		NUM_ORDER_TABLES = 12,
		OTABLE_ORDERING_OPT_OPAQUE = 11,
		MAX_PROJ_TEXTURES_ALLOC = 91,
		MAX_TEX_SCALES = 5000,
		MAX_COLOURS = 16,
		MAX_TRANSITIONS = 4,
		MAX_CROSSFADES = 16,
		DEFAULT_MAX_INSTANCES = 2000,
		NUM_CACHED_STAGES = 8,
	};

	static constexpr TINT32 ORDER_TABLE_PRIORITIES[NUM_ORDER_TABLES] = {5190, 5210, -5000, -4800, 800, 820,
	                                                                    840,  860,  5300,  -350,  5200, -4900};
	static constexpr const TCHAR* CACHE_FOLDER = "Data\\Shaders\\World\\";

	// A projected texture: object space to the projector by m_oMatrixA, then the projector to
	// texture coordinates by m_oMatrixB; its colour (kColor1 of the pass) and, for a paint glint,
	// its sweep in the projector's units.
	struct ProjTexture
	{
		TMatrix44 m_oMatrixA;
		TMatrix44 m_oMatrixB;
		TUINT32 m_uiColour;
		TFLOAT m_fSweepStart;
		TFLOAT m_fSweepEnd;
		TFLOAT m_fSweepPosition;
		TFLOAT m_fHeight;
	};

	struct TexScale
	{
		TFLOAT x;
		TFLOAT y;
	};

	struct ColourPair
	{
		TUINT32 m_uiColour0;
		TUINT32 m_uiColour1;
	};

	struct Transition
	{
		TINT32 m_iKey;
		// The cross-fade of the pools sharing the record, 0 to 1.
		TFLOAT m_fProgress;
		TWorldMaterialHAL* m_pFirstMat;
		TWorldMaterialHAL* m_pInkMat;
		TINT32 m_iCount;
	};

	// The per-draw state the programs are chosen from.
	static TINT32 s_aTexCoordGen[5];
	static TINT32 s_NumTevStages;
	static TINT32 s_iLightingMode;
	static TINT32 s_iExtraPassMode;
	static TVector4 s_vAlphaTest;
	static TVector4 s_vFogStartEnd;
	static TVector4 s_vFogColour;

	// Set by the game around its draws.
	static TBOOL s_bInstancing;
	static TVector4 s_vLerpConstColour;
	static TVector4 s_vLerpConstRegister;
	static TVector4 s_avLerpColours[2];
	static TBOOL s_bDecalDepthWrite;
	static t_RenderPacketCallback s_pfnRenderPacketCallback;

	// The instance capacity of the next shader made.
	static void SetMaxInstances(TINT a_iCount) { WORLD_SHADER_MAX_INSTANCES = a_iCount; }
	static TINT GetMaxInstancesSetting() { return WORLD_SHADER_MAX_INSTANCES; }
	static TINT GetPeakInstances() { return ms_iPeakInstances; }

	TWorldShaderHAL();
	~TWorldShaderHAL() override;

	void OnDestroy() override;
	void StartFlush() override;
	void EndFlush() override;
	TBOOL Create() override;
	void Render(TRenderPacket* a_pPacket) override;
	TWorldMaterial* CreateMaterial(const TCHAR* a_szName) override;
	TWorldMesh* CreateMesh(const TCHAR* a_szName) override;

	// Indexes outside the tables are reported and give entry 0.
	TOrderTable* GetOrderTable(TINT a_iIndex);
	// 0 until Create has made the tables.
	TINT GetNumOrderTables() const { return m_aOrderTables[0].GetShader() != TNULL ? NUM_ORDER_TABLES : 0; }
	Transition& GetTransitionRef(TINT a_iIndex);
	ProjTexture& GetProjTexture(TINT a_iIndex);
	TexScale& GetTexScale(TINT a_iIndex);
	ColourPair& GetColours(TINT a_iIndex);
	TUINT32 GetCrossfade(TINT a_iIndex) const;
	void SetCrossfade(TINT a_iIndex, TUINT32 a_uiColour);

	TWorldMaterialHAL* GetNoMat() const { return m_pNoMat; }
	TWorldMaterialHAL* GetNoMatWater() const { return m_pNoMatWater; }
	TWorldMaterialHAL* GetNoMatHeat() const { return m_pNoMatHeat; }
	TWorldMaterialHAL* GetInstanceRenderMat(TINT a_iIndex) const;

	void LoadWaterTextures();
	void ClearWaterTextures();
	TTexture* GetWaterNoiseTexture() const { return m_pWaterNoiseTex; }
	TTexture* GetWaterTransitionTexture() const { return m_pWaterTransitionTex; }
	void SelectWaterNoise(TUINT32 a_uiStage);
	// dt in seconds; a component above 1 loses 1 once per call.
	void UpdateWater(TFLOAT a_fDeltaTime);
	const TFLOAT* GetWaterOffset1() const { return m_vWaterOffset1; }
	const TFLOAT* GetWaterOffset2() const { return m_vWaterOffset2; }
	void RequestScreenGrab();
	// Copies the main target for a refraction material of the mode when its request is set,
	// then binds the copy and the water noise.
	void GrabScreen(TINT a_eBlendMode);

	// Instance records: the instanced path of the world meshes.
	TINT GetMaxInstances() const { return m_iMaxInstances; }
	TINT GetNumInstances() const { return m_iNumInstances; }
	// The next free record, null when the frame's records are used up.
	TWorldMeshInstanceData* AllocInstance();

	// Geometry of one draw: vertices in memory (m_uiCount of them), or indices in memory
	// (m_uiCount) over the vertex buffer, or the index buffer's first m_uiIndexCount indices.
	struct DrawGeometry
	{
		const void* m_pVertices;
		const TUINT16* m_pIndices;
		TUINT16 m_uiCount;
		D3D11::ID3D11Buffer* m_pVertexBuffer;
		D3D11::ID3D11Buffer* m_pIndexBuffer;
		TUINT32 m_uiIndexCount;
	};

	// The draw step: programs, matrices, projected texture, draw. Nothing is drawn when a
	// program is missing (its compilation failed).
	void DrawStep(TWorldMaterialHAL* a_pMaterial, const TMatrix44& a_rModelView, TBOOL a_bForce,
	              TWorldMaterialHAL* a_pInstanceMaterial, const DrawGeometry& a_rGeometry);
	// A packet of a mesh without queued instances: its colour constants, then the draw step
	// with the packet's matrix over the mesh's buffers.
	void DrawMeshPacket(TRenderPacket* a_pPacket, D3D11::ID3D11Buffer* a_pVertexBuffer, D3D11::ID3D11Buffer* a_pIndexBuffer,
	                    TUINT32 a_uiIndexCount);
	// kColor0 (and the lerp registers for LERPCOLOUR2 and WINDOWS passes) for a draw.
	static void SetDrawColour(const TWorldMaterialHAL* a_pMaterial, const TVector4& a_rvColour, TFLOAT a_fLightTexMag);

	// The folder of the program cache files; tests point it elsewhere before Create.
	static void SetCacheFolder(const TCHAR* a_szFolder) { ms_szCacheFolder = a_szFolder; }

	TShaderCache& GetShaderCache() { return m_ShaderCache; }

	// State caches, reset by StartFlush.
	struct StateCache
	{
		TTexture* m_apTextures[NUM_CACHED_STAGES];
		TINT32 m_aiBlendTypes[NUM_CACHED_STAGES];
		TINT32 m_aiUData2[NUM_CACHED_STAGES];
		TINT32 m_iBlendMode;
		TINT32 m_iNumTevStages;
		TINT32 m_iAlpha;
		TINT32 m_iFog;
		TVector4 m_vFogColour;
		TMatrix44 m_oModelView;
		TBOOL m_bModelViewSet;
		TBOOL m_bGrabConstantsSet;
		TBOOL m_bPacketDrawn;
	};
	static StateCache s_oCache;
	static void ResetStateCache();

private:
	static TINT WORLD_SHADER_MAX_INSTANCES;
	static TINT ms_iPeakInstances;
	static TBOOL ms_bGrabWater;
	static TBOOL ms_bGrabHeat;
	static const TCHAR* ms_szCacheFolder;

	TWorldMaterialHAL* MakeMaterial(const TCHAR* a_szName, TINT a_eBlendMode, TINT a_iOrderTable);
	static void DestroyMaterial(TWorldMaterialHAL*& a_rpMaterial);
	TBOOL BindPrograms(TBOOL a_bFromMemory, const TWorldMaterialHAL* a_pMaterial);
	void UploadMatrices(const TMatrix44& a_rModelView, TINT a_eBlendMode);
	void UploadGrabConstants(const TMatrix44& a_rModelView);
	// The grab copy on stage 0, the water noise on stage 1.
	void BindGrab();
	void ReleaseGrab();

	TOrderTable m_aOrderTables[NUM_ORDER_TABLES];
	TWorldMaterialHAL* m_pNoMat;
	TWorldMaterialHAL* m_pNoMatWater;
	TWorldMaterialHAL* m_pNoMatHeat;
	TFLOAT m_vWaterOffset1[2];
	TFLOAT m_vWaterOffset2[2];
	TTexture* m_pWaterNoiseTex;
	TTexture* m_pWaterTransitionTex;
	D3D11::ID3D11Texture2D* m_pGrabTexture;
	D3D11::ID3D11ShaderResourceView* m_pGrabView;
	ProjTexture m_aProjTextures[MAX_PROJ_TEXTURES_ALLOC];
	TexScale m_aTexScales[MAX_TEX_SCALES];
	ColourPair m_aColours[MAX_COLOURS];
	Transition m_aTransitions[MAX_TRANSITIONS];
	TUINT32 m_aCrossfades[MAX_CROSSFADES];
	TINT32 m_iMaxInstances;
	TINT32 m_iNumInstances;
	TWorldMeshInstanceData* m_pInstanceData;
	TWorldMaterialHAL* m_pInstanceRenderMats[NUM_ORDER_TABLES];
	TShaderCache m_ShaderCache;
};

} // namespace Varen
