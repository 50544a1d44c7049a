#pragma once
// Base of the parts an IO entity is built from: each is made from one component record of the
// entity's object record and answers the action numbers that have no handler of their own. The
// owner keeps its components in a singly linked list, newest first, and deletes them.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
} // namespace Varen

class ABaseEntity;
class AEntityIOPacket;
class AIOEntity;
struct AIOActionData;
struct AIOComponentData;

class AIOEntityComponent
{
public:
	// The action numbers components answer.
	enum ACTION : TINT32
	{
		IOACTION_SetVisible = 25,
		IOACTION_SetCollision = 26,
		IOACTION_SpawnEnemy = 33,
		IOACTION_PlayMovie = 37,
		IOACTION_Popup = 40,
		IOACTION_KeyframeStart = 68,
		IOACTION_KeyframePause = 69,
		IOACTION_KeyframeResume = 70,
		IOACTION_KeyframeStop = 71,
		IOACTION_SetConveyorSpeed = 73,
	};

	enum FLAGS : TUINT32
	{
		// The owner calls OnUpdate every active update.
		FLAG_Update = 0x1,
	};

	AIOEntityComponent(TINT32 a_eType, AIOEntity* a_pOwner) : m_eType(a_eType), m_pOwner(a_pOwner), m_pNext(TNULL), m_uiFlags(0) {}
	virtual ~AIOEntityComponent() = default;

	AIOEntityComponent(const AIOEntityComponent&) = delete;
	AIOEntityComponent& operator=(const AIOEntityComponent&) = delete;

	// The component of the (checked) record's kind for a_pOwner, its Create run with the record
	// and the container that holds it. Null, with one log line, for a kind that has no
	// component here.
	static AIOEntityComponent* CreateFromRecord(const AIOComponentData* a_pRecord, AIOEntity* a_pOwner,
	                                            Varen::TVRB* a_pContainer);

	virtual void OnLevelLoaded() {}
	virtual void OnUpdate(TFLOAT) {}
	// Reads the kind's data block.
	virtual void Create(const AIOComponentData*, Varen::TVRB*) {}
	// True stops the owner from offering the action to later components.
	virtual TBOOL HandleAction(const AIOActionData*, AIOEntity*, ABaseEntity*) { return TFALSE; }
	virtual void OnEntityEvent(ABaseEntity*, AEntityIOPacket*) {}

	// AIOComponentData's componentType.
	TINT32 GetType() const { return m_eType; }
	AIOEntity* GetOwner() const { return m_pOwner; }
	AIOEntityComponent* GetNext() const { return m_pNext; }
	void SetNext(AIOEntityComponent* a_pNext) { m_pNext = a_pNext; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	TBOOL WantsUpdate() const { return (m_uiFlags & FLAG_Update) != 0; }

protected:
	// Reports a record of another kind handed to a kind's Create; the data is read all the same.
	static void CheckType(TBOOL a_bCorrectType);

	TINT32 m_eType;
	AIOEntity* m_pOwner;
	AIOEntityComponent* m_pNext;
	TUINT32 m_uiFlags;
};
