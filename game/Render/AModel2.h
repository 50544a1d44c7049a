#pragma once
// One engine model shared by every game instance made from it, found by file name through
// the model manager. The model keeps its instances renderable-first, so that its draw pass
// stops at the first one that is not.

#include "engine/Core/TTypes.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TString8.h"

class AModelInstance2;

namespace Varen {
class TModelInstance;
}

class AModel2 : public Varen::T2DList<AModel2>::Node
{
public:
	enum : TUINT32
	{
		// The engine model was found and bound.
		FLAG_Loaded = 0x1,
		// The factory's render pass draws the instances.
		FLAG_Render = 0x2,
	};

	struct AnimationLimit
	{
		const TCHAR* m_szFileName;
		TINT m_iAnimations;
	};

	static constexpr TINT NUM_ANIMATION_LIMITS = 5;
	static const AnimationLimit sm_aAnimationLimits[NUM_ANIMATION_LIMITS];

	AModel2();
	// Unloads; every instance must have been destroyed.
	virtual ~AModel2();

	AModel2(const AModel2&) = delete;
	AModel2& operator=(const AModel2&) = delete;

	// Finds the engine model by the "txs" form of the name and binds every instance to it. A
	// model not found stays unloaded for good: its instances are never drawn, and the miss is
	// reported in the requester's name (TMissingAssets).
	void Load(const TCHAR* a_szRequester = __builtin_FILE());
	// Releases every instance's engine instance once the GPU has finished the frame.
	void Unload();

	// An instance of the class the low three bits of the type choose, linked renderable-first.
	AModelInstance2* CreateInstance(TBOOL a_bSoundBreakpoints, TUINT32 a_uiInstanceType, TBOOL a_bAnimated);
	void DestroyInstance(AModelInstance2* a_pInstance);
	// Moves an instance to the front or the back of the instance list.
	void ReorderInstance(AModelInstance2* a_pInstance, TBOOL a_bFront);

	void RenderVisibleInstances();
	void RenderFlaggedInstances();

	TBOOL HasInstances() const { return !m_lInstances.IsEmpty(); }
	TBOOL IsLoaded() const { return (m_uiFlags & FLAG_Loaded) != 0; }
	TBOOL IsRenderEnabled() const { return (m_uiFlags & FLAG_Render) != 0; }
	// The null handle unless loaded.
	Varen::TModelPtr GetModelPtr() const { return IsLoaded() ? m_pModel : Varen::TModelPtr(); }
	const Varen::TString8& GetName() const { return m_strName; }
	void SetName(const Varen::TString8& a_rName) { m_strName = a_rName; }
	const Varen::T2DList<AModelInstance2>& GetInstances() const { return m_lInstances; }

	// Caps the animations per skeleton instance of the models the limit table names.
	static void ApplyAnimationLimits(const Varen::TModelPtr& a_pModel, const TCHAR* a_szFileName);

private:
	void BindModel(const Varen::TModelPtr& a_pModel);
	// A new engine instance of the bound model with the game's fade distances; null on failure.
	Varen::TModelInstance* CreateModelInstance();

	Varen::TModelPtr m_pModel;
	Varen::TString8 m_strName;
	Varen::T2DList<AModelInstance2> m_lInstances;
	TUINT32 m_uiFlags;
};
