#pragma once
// Contact responders of a collision instance's body: the plain one plays the contact sound of a
// confirmed contact; the mover's one knocks its body when the hero or another instance's body
// runs into it.

#include "engine/Core/TTypes.h"
#include "engine/Physics/TPhysicsResponder.h"

class ABaseEntity;
class ACollisionInstance2;
class ACollisionInstanceMover;

class ACollisionInstanceResponder : public Varen::TPhysicsResponder
{
public:
	explicit ACollisionInstanceResponder(ACollisionInstance2* a_pInstance) : m_pInstance(a_pInstance), m_iHitSize(0) {}

	void OnContactPointConfirmed(Varen::TPhysicsCollisionInfo& a_rInfo) override;

	ACollisionInstance2* GetInstance() const { return m_pInstance; }
	TINT32 GetHitSize() const { return m_iHitSize; }
	void SetHitSize(TINT32 a_iHitSize) { m_iHitSize = a_iHitSize; }

private:
	ACollisionInstance2* m_pInstance;
	// The hero's size index must be at least this - 1 to knock the body.
	TINT32 m_iHitSize;
};

class ACollisionInstanceResponderMover : public ACollisionInstanceResponder
{
public:
	// Layers of the bodies whose contact knocks the mover's body.
	static constexpr TUINT32 KNOCKING_LAYERS = 0x044;

	explicit ACollisionInstanceResponderMover(ACollisionInstance2* a_pInstance)
	    : ACollisionInstanceResponder(a_pInstance), m_pMover(TNULL)
	{}

	void OnContactPointAdded(Varen::TPhysicsCollisionInfo& a_rInfo) override;

	void SetMover(ACollisionInstanceMover* a_pMover) { m_pMover = a_pMover; }
	ACollisionInstanceMover* GetMover() const { return m_pMover; }

private:
	// A hero whose size index is at least the hit size - 1 knocks the body.
	TBOOL IsBigEnough(ABaseEntity* a_pHero) const;

	ACollisionInstanceMover* m_pMover;
};
