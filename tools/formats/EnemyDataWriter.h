#pragma once
// Writes the enemies' records into an entity-data image: an enemy class's record
// ("<type>_data_EntityData", 276 bytes: class and model name pointers, then the tuning at fixed
// offsets, the half-extents behind a pointer) and the enemy manager's record
// ("Enemies_data_EntityData", 88 bytes). Texts and vectors go before each record, so that an
// image truncated right after a record cuts that record short.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct EnemyData
{
	static constexpr uint32_t RECORD_SIZE = 276;

	std::string m_strClass;
	// Empty: a null pointer.
	std::string m_strModel;
	int32_t m_iHitPoints = 3;
	// Empty pointer when m_bHalfExtents is false.
	bool m_bHalfExtents = true;
	std::array<float, 4> m_afHalfExtents = {0.5f, 1.0f, 0.5f, 0.0f};
	int32_t m_iEnemyType = 0;
	float m_fSightRadius = 20.0f;
	float m_fWalkSpeed = 2.0f;
	float m_fRunSpeed = 5.0f;
	float m_fTurnSpeedScale = 1.0f;
	float m_fAlertDuration = 1.0f;
	float m_fPathTimeLimit = 5.0f;
	float m_fReplanInterval = 1.0f;
	float m_fAttackDistanceMin = 0.5f;
	float m_fAttackDistanceMax = 2.0f;
	float m_fApproachDistanceMin = 2.0f;
	float m_fApproachDistanceMax = 6.0f;
	float m_fApproachReach = 2.5f;
	float m_fRecoverTime = 0.5f;
	float m_fPatrolTimeLimit = 4.0f;
	float m_fMinDist = 2.0f;
	float m_fMaxDist = 8.0f;
	float m_fFidgetChance = 0.2f;
	float m_fLeashRadius = 10.0f;
	float m_fHomeRange = 5.0f;
	int32_t m_iFirstProjectileType = -1;
	int32_t m_iSecondProjectileType = -1;
	// Further words of the kinds: (byte offset, word), written last over the defaults; at a pointer's
	// offset (0, 4, 92) the raw word stays, unrelocated.
	std::vector<std::pair<uint32_t, uint32_t>> m_vecExtraWords;
};

struct EnemyManagerData
{
	static constexpr const char* SYMBOL = "Enemies_data_EntityData";
	static constexpr uint32_t RECORD_SIZE = 88;

	int32_t m_iPerceptionPeriod = 2;
	int32_t m_iThinkPeriod = 2;
	float m_fArriveDistance = 0.5f;
	// At bytes 32 to 52.
	std::array<float, 6> m_afThreatTuning = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float m_fApproachPenaltyStep = 0.5f;
	float m_fApproachPenaltyCap = 3.0f;
	float m_fRemovalDelay = 3.0f;
};

// The record's offset; its symbol is "<a_strType>_data_EntityData".
uint32_t WriteEnemyData(RecordImage& a_rImage, const std::string& a_strType, const EnemyData& a_rData);
uint32_t WriteEnemyManagerData(RecordImage& a_rImage, const EnemyManagerData& a_rData);

} // namespace VarenFormats
