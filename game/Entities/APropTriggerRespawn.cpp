/*
 * Loads a respawn point, a facing and sequence settings, and hands them to the hero who sets off
 * the volume. ReadParams fills the members from the record, and OnTriggered passes them to
 * SetRespawnPoint without changing them. When there is a building link, the point is worked out
 * afresh from instance 0 at each firing.
 */
#include "game/Entities/APropTriggerRespawn.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "game/Entities/AEntityParams.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TVector4;

TDEFINE_CLASS(APropTriggerRespawn, APropTrigger);

APropTriggerRespawn::APropTriggerRespawn()
    : m_vRespawnPosition(0.0f, 0.0f, 0.0f, 1.0f), m_vRespawnDirection(0.0f, 0.0f, 0.0f, 1.0f), m_fSeqStartRatio(0.75f),
      m_fSeqEndRatio(1.0f), m_uiRespawnFlags(RESPAWNFLAG_TransSeq)
{
}

void APropTriggerRespawn::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	// The pair's eight words are the point's and the direction's floats.
	const AEntityParam::Respawn* pPair = TNULL;
	if (a_rData.GetRespawnData(pPair)) {
		// Guards the two copies below: words 0 to 3 are the point, 4 to 7 the direction. memcpy
		// takes their bits unchanged, where assigning integer words would convert their values.
		static_assert(sizeof(pPair->m_auiWords) == 2 * sizeof(TVector4));
		std::memcpy(&m_vRespawnPosition, &pPair->m_auiWords[0], sizeof(TVector4));
		std::memcpy(&m_vRespawnDirection, &pPair->m_auiWords[4], sizeof(TVector4));
		m_uiRespawnFlags |= RESPAWNFLAG_HasDirection;
	}
	TINT32 iValue = 0;
	if (a_rData.GetInt(iValue, "PlaySeq") && iValue != 0) m_uiRespawnFlags |= RESPAWNFLAG_PlaySeq;
	iValue = 0;
	if (a_rData.GetInt(iValue, "TransSeq") && iValue != 0) m_uiRespawnFlags |= RESPAWNFLAG_TransSeq;
	if (a_rData.GetFloat(m_fSeqStartRatio, "StartRatio")) Varen::TMath::Clamp(m_fSeqStartRatio, 0.0f, 1.0f);
	if (a_rData.GetFloat(m_fSeqEndRatio, "EndRatio")) Varen::TMath::Clamp(m_fSeqEndRatio, 0.0f, 1.0f);
	// Clamping can make the two equal: a StartRatio of 1.4 becomes 1, which fails against the
	// default end of 1.
	TASSERT_MSG(m_fSeqStartRatio < m_fSeqEndRatio, "m_fSeqStartRatio < m_fSeqEndRatio");
	APropTrigger::ReadParams(a_rData);
}

TBOOL APropTriggerRespawn::GetInstancePoint(TVector4& a_rvOut) const
{
	const TerrainTypes::Instance* pInstance = GetInstance(0);
	const TFLOAT* pMatrix = pInstance != TNULL ? pInstance->transform.Get() : TNULL;
	if (pMatrix == TNULL) return TFALSE;
	// Raised (y grows downwards) by the instance's half height and the clearance.
	const TerrainTypes::InstanceBounds* pBounds = pInstance->bounds.Get();
	const TFLOAT* pExtents = pBounds != TNULL ? pBounds->extents.Get() : TNULL;
	// Without bounds the height counts as 0, and the clearance alone raises the point.
	const TFLOAT fHalfHeight = pExtents != TNULL ? pExtents[1] : 0.0f;
	// Elements 12 to 14 hold the translation. With y at 10 and a half height of 2, the point lies
	// at 10 - 2 - 0.5 = 7.5.
	a_rvOut = TVector4(pMatrix[12], pMatrix[13] - fHalfHeight - INSTANCE_CLEARANCE, pMatrix[14], 1.0f);
	return TTRUE;
}

void APropTriggerRespawn::OnTriggered()
{
	// IsA also admits classes derived from APlomEntity, and it is what makes the static_cast below
	// valid.
	if (m_pActivator == TNULL || !m_pActivator->IsA(&TGetClass(APlomEntity))) return;
	// A link that names no instance leaves the placed point.
	TVector4 vPoint = m_vRespawnPosition;
	if (GetNumInstances() > 0) GetInstancePoint(vPoint);
	const TVector4& rvDirection = m_vRespawnDirection;
	static_cast<APlomEntity*>(m_pActivator)
	    ->SetRespawnPoint(vPoint, rvDirection.x, rvDirection.y, rvDirection.z, rvDirection.w,
	                      (m_uiRespawnFlags & RESPAWNFLAG_HasDirection) != 0, (m_uiRespawnFlags & RESPAWNFLAG_PlaySeq) != 0,
	                      (m_uiRespawnFlags & RESPAWNFLAG_TransSeq) != 0, m_fSeqStartRatio, m_fSeqEndRatio);
}
