#pragma once
// A message from one entity to another: an id and a parameter (a number or a pointer, 0 when the
// message carries none), handed with the caller to the receiver's OnMessage.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class AEntityIOPacket
{
public:
	enum MESSAGE : TINT32
	{
		MESSAGE_NONE = 0,
		// The link message: what an entity sends along its link list when it fires.
		MESSAGE_TRIGGER = 1,
		// The hero touched the receiver.
		MESSAGE_TOUCHED = 4,
		// A pooled entity fell to low detail: no viewer is near it any more.
		MESSAGE_OUTOFRANGE = 41,
		MESSAGE_DESPAWN = 44,
		// Back to the state of the level's start.
		MESSAGE_RESET = 46,
	};

	explicit AEntityIOPacket(TINT32 a_eMessage, TINTPTR a_iParam = 0) : m_eMessage(a_eMessage), m_iParam(a_iParam) {}

	TINT32 GetMessage() const { return m_eMessage; }
	TINTPTR GetParam() const { return m_iParam; }
	void* GetParamPointer() const { return reinterpret_cast<void*>(m_iParam); }

private:
	TINT32 m_eMessage;
	TINTPTR m_iParam;
};

// What the hero's touch (MESSAGE_TOUCHED) carries: the contact point, the contact normal (from
// the receiver towards the hero) and the hero's velocity as it struck.
struct AEntityContact
{
	Varen::TVector4 m_vPosition;
	Varen::TVector4 m_vNormal;
	Varen::TVector4 m_vImpactVelocity;
};
