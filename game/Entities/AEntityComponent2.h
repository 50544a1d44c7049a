#pragma once
// Base of the parts an entity is built from. The owner creates, calls and deletes its components;
// a component may sit in an intrusive list of its owner's or a manager's, and must have left it
// before it is deleted.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

class ABaseEntity;
class AEntityIOPacket;

class AEntityComponent2 : public Varen::T2DList<AEntityComponent2>::Node
{
public:
	explicit AEntityComponent2(ABaseEntity* a_pOwner) : m_pOwner(a_pOwner), m_bEnabled(TTRUE) {}
	virtual ~AEntityComponent2() = default;

	AEntityComponent2(const AEntityComponent2&) = delete;
	AEntityComponent2& operator=(const AEntityComponent2&) = delete;

	virtual void OnUpdate(TFLOAT) {}
	virtual void OnReset() {}
	virtual TBOOL IsEnabled() const { return m_bEnabled; }
	virtual void OnMessage(ABaseEntity*, AEntityIOPacket*) {}

	ABaseEntity* GetOwner() const { return m_pOwner; }
	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }

private:
	ABaseEntity* m_pOwner;
	TBOOL m_bEnabled;
};
