/*
 * Reads a pose set in place from a TVRB container and serves its poses by id. Load finds the
 * header symbol, checks the records and fills the id table with pointers into the container.
 * ResolveSequences then writes sequence ids into those same records, so the container must be
 * writable and must outlive the use of the poses.
 */
#include "game/Animation/AAnimationPose.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TSkeleton.h"

using namespace Varen;

const AAnimationPoseComponent* AAnimationPoseRecord::GetPoseComponent(TINT a_iIndex) const
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_iPoseComponentCount;
	TASSERT(a_iIndex >= 0 && a_iIndex < m_iPoseComponentCount);
	return bValid ? &m_pPoseComponents.Get()[a_iIndex] : TNULL;
}

AAnimationPose::AAnimationPose(const TCHAR* a_szName) : m_pVRBInfo(TNULL), m_strName(a_szName), m_PoseHash{} {}

void AAnimationPose::Clear()
{
	// Only pointers are dropped; the records belong to the container.
	m_pVRBInfo = TNULL;
	for (Pose*& rpPose : m_PoseHash) rpPose = TNULL;
}

TBOOL AAnimationPose::IsSoundPose(const TVRB* a_pVRB, const Pose& a_rPose)
{
	if (!TVRBSpan::IsRecordArray(a_pVRB, a_rPose.m_pPoseComponents.Get(), a_rPose.m_iPoseComponentCount,
	                             sizeof(AAnimationPoseComponent)))
		return TFALSE;
	// Reading the name pointers is allowed only now that the array itself is known to lie inside
	// the container.
	for (TINT i = 0; i < a_rPose.m_iPoseComponentCount; i++) {
		if (!TVRBSpan::IsString(a_pVRB, a_rPose.m_pPoseComponents.Get()[i].m_szSequenceName)) return TFALSE;
	}
	return TTRUE;
}

void AAnimationPose::Load(const TVRB* a_pVRB)
{
	Clear();
	if (a_pVRB == TNULL) return;
	TString8 strSymbol(m_strName);
	strSymbol.Concat("_poses_Pose");
	auto* pHeader = static_cast<AAnimationPoseSetHeader*>(a_pVRB->GetSymbol(strSymbol.GetString()));
	if (pHeader == TNULL || !TVRBSpan::IsRecord(a_pVRB, pHeader, sizeof(AAnimationPoseSetHeader))) return;
	if (!TVRBSpan::IsRecordArray(a_pVRB, pHeader->m_pPoses.Get(), pHeader->m_iNumPoses, sizeof(Pose))) return;
	// Set before the single poses are checked, so IsLoaded is true even if each of them gets
	// skipped.
	m_pVRBInfo = pHeader;

	for (TINT i = 0; i < pHeader->m_iNumPoses; i++) {
		Pose& rPose = pHeader->m_pPoses.Get()[i];
		const TINT iID = rPose.m_iPoseID;
		const TBOOL bInRange = iID >= 0 && iID < MAX_POSES;
		TASSERT(m_pVRBInfo->m_pPoses[i].m_iPoseID >= 0 && m_pVRBInfo->m_pPoses[i].m_iPoseID < MAX_POSES);
		if (!bInRange || !IsSoundPose(a_pVRB, rPose)) continue;
		TASSERT(m_PoseHash[m_pVRBInfo->m_pPoses[i].m_iPoseID] == TNULL);
		// If two poses carry the same id, the later one takes the slot.
		m_PoseHash[iID] = &rPose;
	}
}

void AAnimationPose::ResolveSequences(const TSkeleton* a_pSkeleton)
{
	for (Pose* pPose : m_PoseHash) {
		if (pPose == TNULL) continue;
		for (TINT i = 0; i < pPose->m_iPoseComponentCount; i++) {
			AAnimationPoseComponent& rComponent = pPose->m_pPoseComponents.Get()[i];
			// Narrowed to 16 bits, the width in which AVarenAnimInterface2 takes sequence ids.
			rComponent.m_iSequenceID = TINT16(a_pSkeleton->GetSequenceID(rComponent.m_szSequenceName));
		}
	}
}

const AAnimationPose::Pose* AAnimationPose::GetPose(TINT a_iID) const
{
	const TBOOL bInRange = a_iID >= 0 && a_iID < MAX_POSES;
	TASSERT(a_iID >= 0 && a_iID < MAX_POSES);
	return bInRange ? m_PoseHash[a_iID] : TNULL;
}
