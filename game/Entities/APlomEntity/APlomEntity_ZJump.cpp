// What the Z-jump component asks of the hero beyond its accessors.

#include "game/Entities/APlomEntity/APlomEntity.h"

void APlomEntity::RequestSlam()
{
	if (m_eState == STATE_BALLISTIC) m_uiButtons |= BUTTON_BRAKE;
}

TBOOL APlomEntity::IsTouchingStamper() const
{
	return ((m_oMotion.m_uiGroundSurface | m_oMotion.m_uiWallSurface) & SURFACE_STAMPER) != 0;
}
