#pragma once
// The parameter of the attack messages (ids 6, 7, 10, 11, 12 and 34): what struck, where, how
// hard and in which direction.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class AAttackMessage
{
public:
	// The entity message that carries an attack.
	static constexpr TINT32 MESSAGE_Attack = 12;

	enum ATTACKTYPE : TINT32
	{
		ATTACK_PlayerSlamDirect = 3,
		ATTACK_ThrownImpact = 6,
		ATTACK_PlayerSlamSplash = 4,
		ATTACK_SlamFailedRecoil = 8,
	};

	void Init(TINT32 a_eType, const Varen::TVector4& a_rvPosition, TINT32 a_iValue, TINT32 a_iStrength,
	          const Varen::TVector4& a_rvDirection, TBOOL a_bFlag)
	{
		m_eType = a_eType;
		m_vPosition = a_rvPosition;
		m_iValue = a_iValue;
		m_iStrength = a_iStrength;
		m_vDirection = a_rvDirection;
		m_bFlag = a_bFlag;
	}

	TINT32 m_eType = 0;
	Varen::TVector4 m_vPosition = Varen::TVector4(0, 0, 0, 1);
	// The attacker's size index or damage.
	TINT32 m_iValue = 0;
	TINT32 m_iStrength = 0;
	Varen::TVector4 m_vDirection = Varen::TVector4(0, 0, 0, 0);
	TBOOL m_bFlag = TFALSE;
};
