#pragma once
// Tracks the motion of a moving collision entity between frames and answers the velocity and
// rotation a rider standing on it must take to be carried along.

#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityComponent2.h"
#include "game/Entities/AEntityHash.h"

class APlayerMoverComponent : public AEntityComponent2
{
public:
	explicit APlayerMoverComponent(ABaseEntity* a_pOwner);

	void OnUpdate(TFLOAT a_fDeltaTime) override;

	// Over the system timer's frame time.
	Varen::TVector4 GetSurfaceVelocity(const ABaseEntity* a_pRider) const;
	Varen::TQuaternion GetSurfaceRotation() const;
	// The velocity of the point over a frame of a_fFrameTime seconds: the finite difference of
	// the last two samples. No time, no motion: zero for a frame time of 0 or less.
	Varen::TVector4 GetSurfaceVelocityAt(const Varen::TVector4& a_rvPoint, TFLOAT a_fFrameTime) const;
	Varen::TQuaternion GetSurfaceRotationOver(TFLOAT a_fFrameTime) const;

private:
	void Sample(Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqRotation) const;

	Varen::TVector4 m_vPosition;
	Varen::TQuaternion m_qRotation;
	Varen::TVector4 m_vLastPosition;
	Varen::TQuaternion m_qLastRotation;
};

// Takes player entities only.
class APlayerOnlyHashFilter : public AEntityHashFilter
{
public:
	TBOOL Accept(ABaseEntity* a_pEntity) override;
};
