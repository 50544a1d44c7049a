#pragma once
// A light shaft of the level's scenery: one engine model instance, drawn from a render callback
// of the entity factory, turned about its own up axis to face the camera and faded by its
// distance from it. Level scripting can toggle it. It takes no part in the spatial hash.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"

namespace Varen {
class TModelInstance;
}

class AGodRay : public ABaseEntity
{
	TDECLARE_CLASS(AGodRay, ABaseEntity)

public:
	enum GODRAYFLAG : TUINT8
	{
		GODRAYFLAG_StartInvisible = 0x1,
		GODRAYFLAG_ToggleOnTrigger = 0x2,
		GODRAYFLAG_Visible = 0x4,
	};

	AGodRay();
	~AGodRay() override;

	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;

	static void RenderCallback(void* a_pUserData);
	// The fade by the distance along the ray's facing axis, 0..1: in from 5 to 30 units, full to
	// 75, out to 200.
	static TFLOAT GetAlphaForDistance(TFLOAT a_fDistance);

	TBOOL IsShown() const { return (m_uiGodRayFlags & GODRAYFLAG_Visible) != 0; }
	Varen::TModelInstance* GetModelInstance() const { return m_pModelInstance; }

private:
	void Render();
	void DestroyModelInstance();

	// Null when "Mesh" named no loaded model.
	Varen::TModelInstance* m_pModelInstance;
	TUINT8 m_uiGodRayFlags;
	TBOOL m_bCallbackAdded;
};
