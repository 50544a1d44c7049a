#pragma once
// One pose set: named combinations of weighted sequences, read in place from the entity
// data's pose container under "<name>_poses_Pose" and hashed by pose id. Records are checked
// against the container before use; a bad pose record is skipped.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/TString8.h"

namespace Varen {
class TSkeleton;
class TVRB;
}

struct AAnimationPoseComponent
{
	TFLOAT m_fWeight;
	TFLOAT m_fSpeed;
	// Seconds.
	TFLOAT m_fStartTime;
	// Written at run time from the name; -1 when the skeleton lacks it.
	TINT32 m_iSequenceID;
	Varen::TPtr32<const TCHAR> m_szSequenceName;
};

static_assert(sizeof(AAnimationPoseComponent) == 20);

struct AAnimationPoseRecord
{
	// An index outside the pose is reported; null then.
	const AAnimationPoseComponent* GetPoseComponent(TINT a_iIndex) const;
	TINT GetPoseComponentCount() const { return m_iPoseComponentCount; }

	Varen::TPtr32<AAnimationPoseComponent> m_pPoseComponents;
	TINT32 m_iPoseComponentCount;
	// 0..63.
	TINT32 m_iPoseID;
};

static_assert(sizeof(AAnimationPoseRecord) == 12);

struct AAnimationPoseSetHeader
{
	TINT32 m_iNumPoses;
	Varen::TPtr32<AAnimationPoseRecord> m_pPoses;
};

static_assert(sizeof(AAnimationPoseSetHeader) == 8);

class AAnimationPose
{
public:
	static constexpr TINT MAX_POSES = 64;
	typedef AAnimationPoseRecord Pose;

	explicit AAnimationPose(const TCHAR* a_szName);
	~AAnimationPose() { Clear(); }

	AAnimationPose(const AAnimationPose&) = delete;
	AAnimationPose& operator=(const AAnimationPose&) = delete;

	// Clears, then hashes the poses of "<name>_poses_Pose" in the container (none without it).
	void Load(const Varen::TVRB* a_pVRB);
	// Every component's sequence id from its name.
	void ResolveSequences(const Varen::TSkeleton* a_pSkeleton);
	void Clear();

	// Reported for an id outside 0..63; null then, and for an id no pose has.
	const Pose* GetPose(TINT a_iID) const;
	const Varen::TString8& GetName() const { return m_strName; }
	TBOOL IsLoaded() const { return m_pVRBInfo != TNULL; }

private:
	// The record, its components and their names lie inside the container.
	static TBOOL IsSoundPose(const Varen::TVRB* a_pVRB, const Pose& a_rPose);

	AAnimationPoseSetHeader* m_pVRBInfo;
	Varen::TString8 m_strName;
	Pose* m_PoseHash[MAX_POSES];
};
