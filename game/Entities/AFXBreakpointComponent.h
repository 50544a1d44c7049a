#pragma once
// Starts the FX compositions a model's animations name at their break points: every frame it
// watches which of the model's animations play and fires each break point whose time the
// animation crossed during the frame. FX started on a bone follow it while they run. The data
// lies per model file under "Main" of the entity data's break-point container; the creation
// writes the animation ids and FX numbers into it and checks the model's records first.

#include <vector>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/AEntityComponent2.h"

namespace Varen {
class TVRB;
}

class AFXCompositionInstance;
class AModelInstance2;

class AFXBreakpointComponent : public AEntityComponent2
{
public:
	static constexpr TINT MAX_BONE_ATTACHED_FX = 16;
	static constexpr TINT MAX_FIRED = 5;
	static constexpr const TCHAR* SYMBOL = "Main";

	enum BREAKPOINTFLAG : TUINT16
	{
		BREAKPOINTFLAG_Tracked = 0x1,
		BREAKPOINTFLAG_NoSurfaceOnly = 0x2,
		BREAKPOINTFLAG_PositionOnly = 0x4,
		BREAKPOINTFLAG_GroundMaterial = 0x8,
		BREAKPOINTFLAG_GroundAligned = 0x10,
	};

	struct Breakpoint
	{
		Varen::TPtr32<const TCHAR> m_szFXName;
		// Written at creation.
		TINT16 m_iAnimationID;
		TINT16 m_iFXIndex;
		// Seconds into the animation.
		TFLOAT m_fTime;
		// -1: the owner's or the model's own transform.
		TINT32 m_iBone;
		TUINT16 m_uiFlags;
		TINT16 m_iSurface;
	};

	struct BreakpointGroup
	{
		TINT32 m_iCount;
		Varen::TPtr32<Breakpoint> m_pBreakpoints;
		// Written at creation: the sequence id of the animation on the model.
		TINT32 animationID;
		Varen::TPtr32<const TCHAR> m_szAnimation;
	};

	struct ModelBreakpoints
	{
		TINT32 m_iGroupCount;
		Varen::TPtr32<BreakpointGroup> groups;
		Varen::TPtr32<const TCHAR> m_szModel;
	};

	struct Header
	{
		TINT32 m_iModelCount;
		Varen::TPtr32<ModelBreakpoints> m_pModels;
	};

	// Null when the model has no record or no break points, or its record is malformed (one
	// line). Without an owner the given instance is watched.
	static AFXBreakpointComponent* Create(const TCHAR* a_szModelName, ABaseEntity* a_pOwner, AModelInstance2* a_pInstance);
	~AFXBreakpointComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;
	void SetEnabled(TBOOL a_bEnabled);
	AModelInstance2* GetModelInstance() const;

	// The matrix turned to face along the ground normal below it: identity orientation without
	// a hit; a normal tilted more than 40 degrees from straight up is brought back to 40.
	static void AlignToNormal(Varen::TMatrix44& a_rMatrix, TBOOL a_bHit, const Varen::TVector4& a_rvNormal);

	TINT GetFXCount() const { return m_iFXCount; }
	AFXCompositionInstance& GetFX(TINT a_iIndex);
	TINT GetNumAttached() const;

private:
	struct Attached
	{
		const Breakpoint* m_pBreakpoint;
		AFXCompositionInstance* m_pFX;
	};

	AFXBreakpointComponent(ABaseEntity* a_pOwner, AModelInstance2* a_pInstance, const ModelBreakpoints* a_pModel,
	                       TINT a_iFXCount);

	static TBOOL IsModelSound(const Varen::TVRB* a_pVRB, const ModelBreakpoints& a_rModel);
	// After the creation's writes: every record still sound and holding what was written.
	static TBOOL IsWrittenSound(const Varen::TVRB* a_pVRB, const ModelBreakpoints& a_rModel,
	                            const std::vector<TINT32>& a_rIDs, const std::vector<Breakpoint*>& a_rBreakpoints);
	void UpdateAttachedFX();
	TBOOL IsAttached(const Breakpoint* a_pBreakpoint) const;
	TINT FindFired(const Breakpoint* a_pBreakpoint) const;
	void StopTracked(TINT a_iAnimationID);
	void FireBreakpoint(const Breakpoint& a_rBreakpoint);
	Varen::TMatrix44 GetBoneMatrix(const Breakpoint& a_rBreakpoint) const;
	void AlignToGround(Varen::TMatrix44& a_rMatrix) const;
	void ClearSlots();

	AFXCompositionInstance* m_pFX;
	const Breakpoint* m_apFired[MAX_FIRED];
	Attached m_aAttached[MAX_BONE_ATTACHED_FX];
	TINT m_iFXCount;
	const ModelBreakpoints* m_pModel;
	AModelInstance2* m_pModelInstance;
};
