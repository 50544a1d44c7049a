#pragma once
// Writes a projectile type's record into a projectile-data image: 60 bytes, four text pointers
// at +4 to +20 (model, two flight compositions, trail effect, impact composition), then the
// tuning at +24 to +56. Texts go before the record, so that an image truncated right after the
// record's start cuts the record short.

#include <cstdint>
#include <string>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct ProjectileData
{
	static constexpr uint32_t RECORD_SIZE = 60;

	// Empty: a null pointer.
	std::string m_strModel;
	std::string m_strFlightFX1;
	std::string m_strFlightFX2;
	std::string m_strTrailEffect;
	std::string m_strImpactFX;
	float m_fSweepRadius = 0.25f;
	float m_fSplashRadius = 0.0f;
	int32_t m_iDamage = 1;
	int32_t m_iRecoil = 0;
	uint8_t m_uiAttackFlag = 0;
	float m_fSpeed = 65.0f;
	// Radians; negative: no lob.
	float m_fLobAngle = -1.0f;
	float m_fGravity = 30.0f;
	float m_fLifetime = 5.0f;
};

// The record's offset, under a_strSymbol.
uint32_t WriteProjectileData(RecordImage& a_rImage, const std::string& a_strSymbol, const ProjectileData& a_rData);

} // namespace VarenFormats
