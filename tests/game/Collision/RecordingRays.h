#pragma once
// Installs itself as the collision physics for its lifetime: every ray is kept, and each hits
// geometry while m_bHit is set.

#include <vector>

#include "engine/Physics/TPhysicsRay.h"
#include "game/Collision/ACollisionPhysics.h"

class RecordingRays : public ACollisionPhysics
{
public:
	RecordingRays() : m_pPrevious(Install(this)) {}
	~RecordingRays() override { Install(m_pPrevious); }
	TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact*, TINT, Varen::TPhysicsPhantomContainer*) override
	{
		m_vecRays.push_back(a_rRay);
		return m_bHit ? 1 : 0;
	}

	std::vector<Varen::TPhysicsRay> m_vecRays;
	bool m_bHit = false;

private:
	ACollisionPhysics* m_pPrevious;
};
