#pragma once
// What physics records of a contact: each side's view for its responder, the manager's record
// of one contact event, and the small record a contact point carries while it lives.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TPhysicsObjectContainer;

// One body's view of a contact.
struct TPhysicsCollisionInfo
{
	struct Participant
	{
		TPhysicsObjectContainer* m_pBody;
		TVector4 m_vVelocity;           // linear, when the body is dynamic; else (0, 0, 0, 1)
		const TMatrix44* m_pTransform;  // a copy kept in the record, taken when it was made
		TUINT32 m_uiSurfaceFlags;
	};

	Participant m_self;
	Participant m_other;
	TFLOAT m_fRelativeSpeed;
	TVector4 m_vPosition; // w = 1
	TVector4 m_vNormal;   // towards m_self, w = 1
};

struct TPhysicsCollisionRecord
{
	enum Kind : TUINT16
	{
		KIND_CONFIRMED = 1,
		KIND_PROCESS = 2,
		KIND_ADDED = 8,
		KIND_CANCELLED = 0x10,
	};

	static constexpr TUINT16 NO_KEY = 0xFFFF;

	TPhysicsCollisionInfo m_aViews[2]; // A's view, then B's
	TUINT16 m_uiKind;
	TUINT16 m_uiKey;
	TMatrix44 m_aTransforms[2];
};

// Attached to a contact point from its creation to its removal.
struct TPhysicsContactPointInfo
{
	TUINT32 m_auiSurfaceFlags[2];
	TPhysicsObjectContainer* m_apBodies[2];
	TUINT8 m_uiInUse;
	TUINT8 m_uiTimeOfImpact; // read by nobody
};

} // namespace Varen
