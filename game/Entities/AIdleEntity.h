#pragma once
// An animated piece of scenery: a drawn entity with a model and FX break points that plays one
// default animation, starts shown or hidden, and is shown for good by a trigger. It takes no part
// in the spatial hash; while hidden it does not tick.

#include "engine/Core/TTypes.h"
#include "game/Entities/AVisibleEntity.h"

class AIdleEntity : public AVisibleEntity
{
	TDECLARE_CLASS(AIdleEntity, AVisibleEntity)

public:
	enum IDLEFLAG : TUINT8
	{
		IDLEFLAG_StartVisible = 0x1,
	};

	AIdleEntity();

	void OnCreate() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	// The model comes from "Mesh".
	const TCHAR* GetModelName() override { return TNULL; }

	void ApplyStartVisibility();

private:
	void PlayDefaultAnimation(const AEntityLoader::EntityData& a_rData);

	TUINT8 m_uiIdleFlags;
};
