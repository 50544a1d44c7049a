#pragma once
// Shares one pose set per name (letter case ignored) and keeps its sequence ids resolved
// against the skeleton of its model: lazily, once the model has loaded, and again after a
// reload.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/App/AStack.h"

class AAnimationPose;
class AModel2;

namespace Varen {
class TVRB;
}

class AAnimationPoseFactory : public Varen::TSingleton<AAnimationPoseFactory>
{
public:
	static constexpr TINT MAX_POSE_SETS = 128;

	struct Entry
	{
		AModel2* pModel;
		AAnimationPose* pPose;
		TBOOL bResolved;
	};

	AAnimationPoseFactory();
	~AAnimationPoseFactory();

	// The container pose sets are read from: the entity data's "PoseData.vrb", handed in by the
	// entity system's start.
	void SetPoseVRB(const Varen::TVRB* a_pVRB) { m_pPoseVRB = a_pVRB; }
	const Varen::TVRB* GetPoseVRB() const { return m_pPoseVRB; }

	// The shared pose set of that name; a new one when none exists. With the list full a new
	// set is refused (reported, null).
	AAnimationPose* GetPose(const TCHAR* a_szName, AModel2* a_pModel);
	// Once a frame: resolves sets whose model has loaded, forgets the resolution of models that
	// have not.
	void Update();

	TINT GetNumPoseSets() const { return m_lPoseList.Size(); }

private:
	static void Resolve(Entry* a_pEntry);

	AStack<Entry*, MAX_POSE_SETS> m_lPoseList;
	const Varen::TVRB* m_pPoseVRB;
};
