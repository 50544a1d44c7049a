#pragma once
// A small ambient animal placed in the level. It idles in place and plays a short reaction when
// the hero touches it or rolls close by; a critter that starts hidden is revealed by a level
// trigger, which scores. Each critter wears a random basic colour and is drawn a quarter larger
// than its model. No physics body, only a light collision object.

#include "engine/Core/TTypes.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Entities/ARollingReach.h"

class APlomEntity;

class ACritter : public AVisibleEntity
{
	TDECLARE_CLASS(ACritter, AVisibleEntity)

public:
	enum CRITTERFLAG : TUINT8
	{
		CRITTERFLAG_TypeMask = 0x3,
		CRITTERFLAG_StartInvisible = 0x4,
	};

	static constexpr TINT CRITTERTYPE_Max = 3;
	// Index of the critter points in the scoring record.
	static constexpr TINT SCORING_CritterPoints = 31;
	static constexpr TINT32 MESSAGE_ROLLEDBY = ARollingReach::MESSAGE_ROLLEDBY;
	static constexpr TINT32 MESSAGE_TOGGLE = 40;
	static constexpr TFLOAT MODEL_SCALE = 1.25f;

	ACritter();
	~ACritter() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollision; }
	void OnReset(ABaseEntity* a_pCaller) override;
	// A critter's model comes from "Mesh" only.
	const TCHAR* GetModelName() override { return TNULL; }

	TINT GetCritterType() const { return m_uiCritterFlags & CRITTERFLAG_TypeMask; }
	TUINT8 GetCritterFlags() const { return m_uiCritterFlags; }
	TINT GetIdleState() const { return 2 * GetCritterType(); }
	TINT GetReactionState() const { return 2 * GetCritterType() + 1; }
	// The basic colour 1..7 last chosen; 0 before the first.
	TINT GetCritterColour() const { return m_iColour; }

private:
	void ChooseColour();
	// Enters the reaction unless already in it.
	void React();
	TBOOL StartsInvisible() const { return (m_uiCritterFlags & CRITTERFLAG_StartInvisible) != 0; }

	ACollisionObject* m_pCollision;
	TUINT8 m_uiCritterFlags;
	TINT m_iColour;
};
