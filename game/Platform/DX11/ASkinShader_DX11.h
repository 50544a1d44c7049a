#pragma once
// The Direct3D 11 skin shader family, which draws every model of the game. The shader owns
// sixteen order tables, 150 pairs of fade materials that let fading opaque objects draw
// translucently, and the cache of its generated programs ("Data\Shaders\Skin\"). A material's
// pre-render turns its passes into the draw state the programs are picked by; the shader's
// render adds what the packet and the blend mode ask, binds the variant (compiling it the
// first time) and draws each sub mesh with its bone palette.

#include <set>

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "game/Platform/DX11/ASkinShaderPrograms_DX11.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"

namespace Varen {
class TMatrix44;
class TRenderPacket;
class TSkeletonInstance;
} // namespace Varen

class ASkinMaterialHAL;

class ASkinShaderHAL : public ASkinShader
{
	TDECLARE_CLASS(ASkinShaderHAL, ASkinShader)

public:
	enum : TINT
	{
		JELLY_ORDER_TABLE_COUNT = 6,
		SKIN_ORDER_TABLE_COUNT = 3,
		STENCIL_ORDER_TABLE_COUNT = 2,
		ALPHA_ORDER_TABLE_COUNT = 3,
		NUM_ORDER_TABLES = 16,
		MAX_FAKE_OPAQUE_FADES = 150,
	};

	// Priorities of the order tables, flushed in ascending order.
	static constexpr TINT32 OPAQUE_PRIORITY = -390;
	static constexpr TINT32 SKIN_PRIORITIES[SKIN_ORDER_TABLE_COUNT] = {-450, -445, -440};
	static constexpr TINT32 ALPHA_PRIORITIES[ALPHA_ORDER_TABLE_COUNT] = {1000, 4100, 5310};
	static constexpr TINT32 DEPTH_ONLY_PRIORITY = -400;
	static constexpr TINT32 JELLY_PRIORITIES[JELLY_ORDER_TABLE_COUNT] = {-3900, -3800, -3700, -3600, -3500, -3400};
	static constexpr TINT32 STENCIL_PRIORITIES[STENCIL_ORDER_TABLE_COUNT] = {800, 810};

	static constexpr const TCHAR* CACHE_FOLDER = "Data\\Shaders\\Skin\\";
	static constexpr const TCHAR* FADE_MATERIAL_NAME = "no_mat_fade";

	// A fade material and the material whose draw it stands for this frame (null when idle).
	struct FakeOpaqueFade
	{
		ASkinMaterialHAL* m_pMaterial;
		ASkinMaterialHAL* m_pOwner;
	};

	// The draw being set up, shared by StartFlush, the materials' pre-render and Render.
	// Values a draw does not set keep those of the previous draw and take part in its keys.
	static ASkinShaderPrograms::DrawState s_oDrawState;
	// TEV stages of the draw; 1 outside a draw.
	static TINT32 s_NumTevStages;
	// (on, reference) of the alpha test: pixel constant 0.
	static Varen::TVector4 s_vAlphaTest;
	static Varen::TVector4 s_vFogColour;
	// (start, end, on): fog counts as on while z is above 0.
	static Varen::TVector4 s_vFogStartEnd;

	// Values gameplay code writes: the environment (tevReg0 and tevReg1 scales of TEV mode 19),
	// landmarks and the boss (mode 22), the hero's flash (mode 26).
	static Varen::TVector4 s_vTevReg0Scale;
	static Varen::TVector4 s_vTevReg1Scale;
	static Varen::TVector4 s_vKColor1;
	static Varen::TVector4 s_vTevReg2;
	static Varen::TVector4 s_vKColor3;
	// Shadow intensity of the stencil passes, in 1/255; the stencil shadow rewrites it.
	static TUINT8 s_uiStencilIntensity;

	ASkinShaderHAL();
	// Deletes the fade materials (their owners belong to their models), the cache and the tables.
	~ASkinShaderHAL() override;

	void OnDestroy() override;
	void StartFlush() override;
	void EndFlush() override;
	// The order tables, the fade materials and the program cache.
	TBOOL Create() override;
	void Render(Varen::TRenderPacket* a_pRenderPacket) override;
	// From the skin heap when one is set, named (at most 31 characters), owned by this shader.
	ASkinMaterial* CreateMaterial(const TCHAR* a_szName) override;
	ASkinMesh* CreateMesh(const TCHAR* a_szName) override;
	TINT ReservedHook2(TINT, TINT) override { return -1; }
	void ReservedHook3(TINT, TINT, TINT) override {}
	void ReservedHook1(TINT) override {}

	// Indices outside the tables are reported and give null.
	Varen::TOrderTable* GetJellyOrderTable(TINT a_iPass);
	Varen::TOrderTable* GetSkinOrderTable(TINT a_iIndex);
	Varen::TOrderTable* GetDepthOnlyOrderTable() { return &m_aOrderTables[TABLE_DEPTH_ONLY]; }
	Varen::TOrderTable* GetOpaqueOrderTable() { return &m_aOrderTables[TABLE_OPAQUE]; }
	Varen::TOrderTable* GetStencilOrderTable(TINT a_iPass);
	Varen::TOrderTable* GetAlphaOrderTable(TINT a_iIndex);
	// The order-table selector of model materials: 3 opaque, 4..6 alpha 0..2, else none.
	Varen::TOrderTable* GetOrderTableByIndex(TINT a_iIndex);

	// Entry a_iID of the faint or the nearly-opaque set; null, reported, outside 0..149.
	FakeOpaqueFade* GetFakeOpaqueFade(TINT a_iID, TBOOL a_bFaint);
	// The next free fade entry of the frame; MAX_FAKE_OPAQUE_FADES once all are handed out.
	TUINT16 GetFadeCounter() const { return m_uiFadeCounter; }
	TUINT16 TakeFadeID() { return m_uiFadeCounter++; }
	// Every fade material back to the invalid texture and no owner, every owner's fade id -1.
	void ResetFakeOpaqueFades();
	// A material being destroyed owns no fade any more.
	void ForgetFadeOwner(const ASkinMaterialHAL* a_pMaterial);

	const Varen::TVector4& GetLightPosition() const { return m_vLightPosition; }
	Varen::TShaderCache& GetShaderCache() { return m_oShaderCache; }

	// The folder of the program cache; tests point it elsewhere before Create.
	static void SetCacheFolder(const TCHAR* a_szFolder) { ms_szCacheFolder = a_szFolder; }
	static const TCHAR* GetCacheFolder() { return ms_szCacheFolder; }

private:
	enum : TINT
	{
		TABLE_OPAQUE = 0,
		TABLE_SKIN = 1,
		TABLE_ALPHA = TABLE_SKIN + SKIN_ORDER_TABLE_COUNT,
		TABLE_DEPTH_ONLY = TABLE_ALPHA + ALPHA_ORDER_TABLE_COUNT,
		TABLE_JELLY = TABLE_DEPTH_ONLY + 1,
		TABLE_STENCIL = TABLE_JELLY + JELLY_ORDER_TABLE_COUNT,
	};

	ASkinMaterialHAL* MakeFadeMaterial();
	// Lighting constants of the packet (ambient and light colour may be changed for the draw).
	void SetLighting(const ASkinMaterialHAL* a_pMaterial, TFLOAT a_fAlpha, Varen::TVector4& a_rvAmbient,
	                 Varen::TVector4& a_rvLightColour, TFLOAT a_fLightTexMag);
	void SetAlphaTest(const ASkinMaterialHAL* a_pMaterial, TINT a_iAlpha, TBOOL a_bOpaqueTest);
	void SetStencilState(const ASkinMaterialHAL* a_pMaterial);
	void SetJellyState(const ASkinMaterialHAL* a_pMaterial, const Varen::TVector4& a_rvAmbient);
	// Binds the vertex and pixel variants of the draw state, compiling a missing one; false when
	// one is not available (its compilation failed).
	TBOOL BindVariants(const ASkinMaterialHAL* a_pMaterial);
	void SetMatrices(const Varen::TMatrix44& a_rModelView, TBOOL a_bSphereMap);
	// Palette and draw of each sub mesh; a sub mesh naming a bone the skeleton lacks is skipped.
	void DrawSubMeshes(ASkinMesh* a_pMesh, Varen::TSkeletonInstance* a_pSkeleton);

	Varen::TOrderTable m_aOrderTables[NUM_ORDER_TABLES];
	FakeOpaqueFade m_aNearlyOpaqueFades[MAX_FAKE_OPAQUE_FADES];
	FakeOpaqueFade m_aFaintFades[MAX_FAKE_OPAQUE_FADES];
	TUINT16 m_uiFadeCounter;
	Varen::TVector4 m_vLightPosition;
	Varen::TShaderCache m_oShaderCache;
	// Keys whose compilation failed: reported once, never compiled again in this run.
	std::set<Varen::TShaderCache::VertexKey> m_setFailedVertexKeys;
	std::set<Varen::TShaderCache::PixelKey> m_setFailedPixelKeys;

	static const TCHAR* ms_szCacheFolder;
};

class ASkinMaterialHAL : public ASkinMaterial
{
	TDECLARE_CLASS(ASkinMaterialHAL, ASkinMaterial)

public:
	static constexpr TINT MAX_PASSES = 4;

	// Texture-coordinate sources of a pass.
	enum : TINT32
	{
		TEXCOORD_MESH = 0,
		TEXCOORD_SCROLL = 1,
		TEXCOORD_SPHERE_MAP = 2,
		TEXCOORD_PROJECTED = 3,
		TEXCOORD_RIM_LIGHT = 4,
	};

	// TEV modes with a meaning to the pre-render.
	enum : TINT32
	{
		MULTIPASSBLENDTYPE_OVERRIDE_CHAN2 = 17,
		MULTIPASSBLENDTYPE_LERPCOLOUR2 = 19,
		MULTIPASSBLENDTYPE_LERPCONST = 22,
		MULTIPASSBLENDTYPE_LERPTEXLM1 = 24,
		MULTIPASSBLENDTYPE_ADDALPHALERP = 26,
	};
	// The TEV mode of a sphere map added over the base texture.
	static constexpr TINT32 TEV_SPHERE_ADD = 12;

	// A checked cast: reported when the material is another kind.
	static ASkinMaterialHAL* Cast(Varen::TMaterial* a_pMaterial);

	ASkinMaterialHAL();

	// Leaves its order table first.
	void OnDestroy() override;
	void PreRender() override;
	void PostRender() override;
	// Files the material in the blend mode's order table, then stores the mode. A jelly or
	// stencil pass outside the tables is reported and changes nothing.
	void SetBlendMode(TINT a_eBlendMode, TINT a_iPass) override;
	void SetSphereMap(TBOOL a_bOn, TINT a_iPass) override;
	void SetOrderTable(Varen::TOrderTable* a_pTable) override;
	Varen::TOrderTable* GetOrderTable() const override { return m_pOrderTable; }
	// Alpha table 1 with SKINFLAG_ALPHATABLE1, else 2 with SKINFLAG_ALPHATABLE2, else 0.
	void SetAlphaOrderTable();

	// Passes outside 0..3 are reported; reads give 0, writes are dropped.
	void SetTexCoordGen(TINT a_iPass, TINT32 a_iSource);
	TINT32 GetTexCoordGen(TINT a_iPass) const;
	// Offsets in -1..1; the pass reads the scrolled mesh UVs (the flags are left alone).
	void SetUVOffset(TFLOAT a_fUOffset, TFLOAT a_fVOffset, TINT a_iPass);
	TFLOAT GetUOffset(TINT a_iPass) const;
	TFLOAT GetVOffset(TINT a_iPass) const;
	void SetTevMode(TINT a_iPass, TINT32 a_iMode);
	TINT32 GetTevMode(TINT a_iPass) const;
	// A second pass on a material of one texture (reported otherwise): the sphere map added
	// through TEV_SPHERE_ADD with sphere-mapped coordinates, and pass 0 in a_eBlendMode.
	void AddSphereMapPass(Varen::TTexture* a_pSphereMap, TINT a_eBlendMode);
	// The loaded texture of that name with its addressing clamped in u and v; null when none is.
	static Varen::TTexture* FindSphereMap(const TCHAR* a_szName);
	const TINT32* GetTevModes() const { return m_aiTevModes; }

	TINT32 GetNumTevStages() const { return m_iNumTevStages; }
	TUINT8 GetAlphaRef() const { return m_uiAlphaRef; }
	TINT16 GetFadeID() const { return m_iFadeID; }
	void SetFadeID(TINT16 a_iFadeID) { m_iFadeID = a_iFadeID; }
	// False when the last pre-render found more passes or stages than a draw holds.
	TBOOL IsDrawable() const { return m_bDrawable; }

private:
	static TBOOL IsPassValid(TINT a_iPass);
	ASkinShaderHAL* GetSkinShader() const;
	// The pre-render's walk over the texture slots; false when the material does not fit.
	TBOOL SetUpStages(TBOOL& a_rbTextureHasAlpha);
	void ApplyCulling() const;
	void ApplyBlendModeState(TBOOL a_bTextureHasAlpha);

	TFLOAT m_afUOffset[MAX_PASSES];
	TFLOAT m_afVOffset[MAX_PASSES];
	Varen::TOrderTable* m_pOrderTable;
	TINT32 m_aiTevModes[MAX_PASSES];
	TINT32 m_iNumTevStages;
	TUINT8 m_uiAlphaRef;
	TINT16 m_iFadeID;
	TINT32 m_aiTexCoordSources[MAX_PASSES];
	TBOOL m_bDrawable;
};

class ASkinMeshHAL : public ASkinMesh
{
	TDECLARE_CLASS(ASkinMeshHAL, ASkinMesh)

public:
	// Queues the mesh in its material's order table, or in a fade material of the shader when
	// the object fades; true when a packet was queued.
	TBOOL Render() override;
};
