#pragma once
// The Direct3D 11 world material: up to five texture passes (blend type, coordinate
// generation and UV stream each), a blend mode that selects the fixed render state, and
// three indices into the world shader's per-object tables. PreRender turns them into render
// state and into the per-draw state the programs are chosen from; PostRender undoes what
// must not leak into the next material.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Shaders/TWorldShader.h"

namespace Varen {

class TOrderTable;
class TWorldShaderHAL;

class TWorldMaterialHAL : public TWorldMaterial
{
	TDECLARE_CLASS(TWorldMaterialHAL, TWorldMaterial)

public:
	typedef TBOOL (*t_SetBlendModeCallback)(TWorldMaterialHAL* a_pMaterial, TINT a_eBlendMode);
	typedef TBOOL (*t_RenderCallback)(TWorldMaterialHAL* a_pMaterial);

	static constexpr TINT s_iMaxPasses = 5;

	enum : TINT
	{
		UData_0 = 0,
		UData_1 = 1,
		UData_2 = 2,
		NUM_USERDATA = 3,
	};

	enum : TUINT32
	{
		FLAGS_INSTANCE = 0x100,
		FLAGS_PROJECTED = 0x200,
	};

	// Texture-coordinate generation modes of a stage.
	enum : TUINT8
	{
		TEXCOORDGEN_STREAM = 0,
		TEXCOORDGEN_OFFSET = 1,
		TEXCOORDGEN_ENVIRONMENT = 2,
		TEXCOORDGEN_NONE = 3,
		TEXCOORDGEN_PROJECTED = 4,
		TEXCOORDGEN_SCALE = 5,
	};

	// Blend modes with a name of their own.
	enum : TINT
	{
		BLENDMODE_WATER = 8,
		BLENDMODE_WATER_REFRACTION = 9,
		BLENDMODE_WATER_ADDITIVE = 10,
		BLENDMODE_JELLY = 18,
		BLENDMODE_DECAL = 19,
		BLENDMODE_HEAT = 22,
		BLENDMODE_HEAT_REFRACTION = 23,
	};

	static t_SetBlendModeCallback s_pfnSetBlendModeCallback;
	static t_RenderCallback s_pfnPreRenderCallback;
	static t_RenderCallback s_pfnPostRenderCallback;

	TWorldMaterialHAL();

	// The world shader's destroyed hook first; leaves the order table.
	void OnDestroy() override;
	void PreRender() override;
	void PostRender() override;
	using TWorldMaterial::Create;
	// SetBlendMode twice, then created.
	TBOOL Create(TINT a_eBlendMode) override;
	// The static hook first: a true answer ends the call.
	void SetBlendMode(TINT a_eBlendMode) override;
	void SetBlendModeEx(TINT a_eBlendMode, TUINT8 a_uiExtra);
	TUINT8 GetExtra() const { return m_ucExtra; }

	// With a_bRegister, leaves the current table's registration and joins the new one.
	void SetOrderTable(TOrderTable* a_pTable, TBOOL a_bRegister);
	TOrderTable* GetOrderTable() const { return m_pOrderTable; }

	// Passes outside 0..4 are reported; reads give the default, writes are dropped.
	void SetTexCoordGen(TINT a_iPass, TUINT8 a_eMode);
	TUINT8 GetTexCoordGen(TINT a_iPass) const;
	void SetUVStream(TINT a_iStage, TUINT8 a_uiStream);
	TUINT8 GetUVStream(TINT a_iStage) const;
	// Offsets in -1..1; the pass's generation becomes TEXCOORDGEN_OFFSET.
	void SetTexOffset(TFLOAT a_fUOffset, TFLOAT a_fVOffset, TINT a_Pass);
	TFLOAT GetUOffset(TINT a_iPass) const { return IsPassValid(a_iPass) ? m_afUOffset[a_iPass] : 0.0f; }
	TFLOAT GetVOffset(TINT a_iPass) const { return IsPassValid(a_iPass) ? m_afVOffset[a_iPass] : 0.0f; }
	void SetMultiPassBlendType(TINT a_iPass, TINT a_eType);
	TINT GetMultiPassBlendType(TINT a_iPass) const;
	const TINT32* GetMultiPassBlendTypes() const { return m_aMultiPassBlendTypes; }
	void SetUserDataIndex(TINT a_iWhich, TINT16 a_iIndex);
	TINT16 GetUserDataIndex(TINT a_iWhich) const;
	TUINT8 GetAlphaRef() const { return m_ucAlphaRef; }
	void SetAlphaRef(TUINT8 a_ucAlphaRef) { m_ucAlphaRef = a_ucAlphaRef; }

	TINT16 m_iUserDataIndices[NUM_USERDATA];

private:
	static TBOOL IsPassValid(TINT a_iPass);
	TWorldShaderHAL* GetWorldShader() const;
	TBOOL AnyPassProjected() const;

	// PreRender steps.
	TINT SetUpStages(TBOOL& a_rbTextureHasAlpha);
	void ApplyTexCoordGen(TINT a_iStage);
	TINT ApplyBlendType(TINT a_iStage, TBOOL a_bWriteConstants);
	void ApplyCulling();
	// The blend mode's row of render state; may turn fog on or off and change its colour.
	void ApplyBlendModeState(TBOOL a_bTextureHasAlpha, TBOOL& a_rbFog, TVector4& a_rvFogColour);
	void ApplyWaterState(TBOOL& a_rbFog);
	void ApplyRefractionState(TBOOL& a_rbFog);

	TFLOAT m_afUOffset[s_iMaxPasses];
	TFLOAT m_afVOffset[s_iMaxPasses];
	TOrderTable* m_pOrderTable;
	TINT32 m_aMultiPassBlendTypes[s_iMaxPasses];
	TUINT8 m_ucAlphaRef;
	TUINT8 m_iUVStream[s_iMaxPasses];
	TUINT8 m_ucExtra;
	TUINT8 m_aTexCoordGen[s_iMaxPasses];
};

} // namespace Varen
