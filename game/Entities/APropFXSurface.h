#pragma once
// An invisible volume that plays an enter effect when a character steps into it, an inside effect
// while the character's top is at or above the surface top, and an exit effect when it leaves. It
// follows up to eight characters; the eight tracking nodes are shared by every surface.
//
// The surface box is centred on the surface with half extents (1, 1, 1) in the surface's own
// frame: characters are tested in that frame, its top is y = -1 there (y grows downwards), and
// the effects are placed on the top below the character and brought back to the world.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AInvisibleEntity.h"
#include "game/FXComposition/AFXCompositionInstance.h"

class APropFXSurface : public AInvisibleEntity
{
	TDECLARE_CLASS(APropFXSurface, AInvisibleEntity)

public:
	static constexpr TINT MAX_TRACKED = 8;
	// The surface box in the surface's frame.
	static constexpr TFLOAT BOX_HALF_EXTENT = 1.0f;
	static constexpr TFLOAT SURFACE_TOP = -BOX_HALF_EXTENT;

	struct Slot
	{
		AFXCompositionInstance m_oEnter;
		AFXCompositionInstance m_oInside;
		AFXCompositionInstance m_oExit;
		TBOOL m_bInUse = TFALSE;
	};

	struct TrackingNode
	{
		TrackingNode* m_pNext;
		ABaseEntity* m_pCharacter;
		Slot* m_pSlot;
	};

	APropFXSurface();
	~APropFXSurface() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity*) override {}

	// The shared pool, made when the entity system starts and dropped when it stops. Without it
	// surfaces track nothing.
	static void CreateNodePool();
	static void DestroyNodePool();
	static TINT GetNumFreeNodes();

	TBOOL IsInside(ABaseEntity* a_pCharacter) const;
	// The surface's orientation placed on its top under the position.
	Varen::TMatrix44 GetEffectMatrix(const Varen::TVector4& a_rvPosition) const;
	TBOOL IsTracking(const ABaseEntity* a_pCharacter) const;
	const Slot& GetSlot(TINT a_iSlot) const { return m_aSlots[a_iSlot]; }

private:
	// The position in the surface's frame.
	Varen::TVector4 ToLocal(const Varen::TVector4& a_rvPosition) const;
	void OnTouched(ABaseEntity* a_pCharacter);
	// False when the character has left: its exit effect starts and its node goes back.
	TBOOL UpdateTracked(TrackingNode& a_rNode);
	void Release(TrackingNode* a_pNode);

	static TrackingNode sm_aNodes[MAX_TRACKED];
	static TrackingNode* sm_pFreeNodes;

	TrackingNode* m_pTracked;
	Slot m_aSlots[MAX_TRACKED];
};
