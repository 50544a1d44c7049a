#pragma once
// Texture cross-fades on world materials. An effect appends the new texture as an extra stage
// that the world shader blends in by one of its 16 cross-fade values; the value falls from full
// to nothing over half a second, and then the new texture moves into the target stage and the
// extra stage goes. Sixteen effects run at most, one per cross-fade slot.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TMaterial;
class TTexture;
class TWorldMaterialHAL;
}

class AShaderEffects : public Varen::TSingleton<AShaderEffects>
{
public:
	static constexpr TINT MAX_EFFECTS = 16;
	// Seconds a cross-fade takes.
	static constexpr TFLOAT FADE_TIME = 0.5f;

	// Multipass blend types of the stages involved.
	enum : TINT
	{
		BLEND_Base = 0,
		BLEND_Modulate = 1,
		BLEND_LightMapped = 19,
		BLEND_CrossFade = 23,
		BLEND_CrossFadeLitBase = 24,
		BLEND_CrossFadeLit = 25,
	};

	struct Effect;
	typedef void (*t_Callback)(Effect* a_pEffect, void* a_pUserData);

	struct Effect : public Varen::T2DList<Effect>::Node
	{
		// The world shader's cross-fade slot and the material's user-data index 2 while active.
		TINT16 m_iIndex = 0;
		TINT16 m_iTargetStage = 0;
		// 1 at the start, falling by 1 / FADE_TIME a second.
		TFLOAT m_fFade = 0.0f;
		Varen::TWorldMaterialHAL* m_pMaterial = TNULL;
		TBOOL m_bTwoStage = TFALSE;
		t_Callback m_fnCallback = TNULL;
		void* m_pUserData = TNULL;
		// Cleared on add and remove; the caller chains the effects it started through it.
		Effect* m_pChainLink = TNULL;
	};

	AShaderEffects();
	~AShaderEffects();

	AShaderEffects(const AShaderEffects&) = delete;
	AShaderEffects& operator=(const AShaderEffects&) = delete;

	// Null when all effects run or the material does not have the layout asked for: a two-stage
	// material has two stages of blend types 19 and 1, a one-stage material one stage of type 0.
	Effect* AddEffect(Varen::TMaterial* a_pMaterial, Varen::TTexture* a_pTexture, TINT16 a_iTargetStage,
	                  TBOOL a_bTwoStage, t_Callback a_fnCallback, void* a_pUserData);
	// Ends an active effect at once, without its callback; anything else is left alone.
	void RemoveEffect(Effect* a_pEffect);
	// Ends every active effect without callbacks (level restart).
	void RemoveAll();
	// dt in seconds; an effect whose fade runs out calls its callback once and ends.
	void Update(TFLOAT a_fDeltaTime);

	TINT GetNumActive() const { return m_lActive.Size(); }
	TBOOL IsActive(const Effect* a_pEffect) const { return m_lActive.IsInList(a_pEffect); }

private:
	static TBOOL Qualifies(const Varen::TWorldMaterialHAL* a_pMaterial, TBOOL a_bTwoStage);
	static void SetCrossfade(TINT a_iIndex, TUINT32 a_uiValue);

	Varen::T2DList<Effect> m_lActive;
	Varen::T2DList<Effect> m_lFree;
	Effect* m_pPool;
};
