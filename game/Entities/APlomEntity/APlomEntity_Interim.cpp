// The smallest forms of the state switch and the paint operations the entity itself calls, kept
// until the hero's states and paint rules land beside this class; this file goes away with them.
#include "game/Entities/APlomEntity/APlomEntity.h"

#include <algorithm>

void APlomEntity::OnMessage(ABaseEntity*, AEntityIOPacket*) {}

void APlomEntity::SetState(TINT a_eState)
{
	m_eState = a_eState;
}

void APlomEntity::SetPaintPoints(TUINT32 a_uiPoints)
{
	m_uiPoints = std::min(a_uiPoints, POINTS_MAX);
	if (!(m_uiFlags & BFLAG_SIZELOCKED))
		m_iSize = (m_uiFlags & BFLAG_RAINBOW) ? PLOM_SIZE_RAINBOW : std::min(TINT(m_uiPoints / 10), PLOM_SIZE_MAX);
}

TUINT32 APlomEntity::SpendPaint(TUINT32 a_uiPoints, TBOOL)
{
	if (a_uiPoints < m_uiPoints) {
		SetPaintPoints(m_uiPoints - a_uiPoints);
		return 0;
	}
	TUINT32 uiMissing = a_uiPoints - m_uiPoints;
	SetPaintPoints(0);
	return uiMissing;
}

TBOOL APlomEntity::IsEvilPlom() const
{
	return TFALSE;
}

void APlomEntity::UpdateRainbow(TFLOAT) {}

void APlomEntity::EndRainbow()
{
	m_uiFlags &= ~BFLAG_RAINBOW;
}
