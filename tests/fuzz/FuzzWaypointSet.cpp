// libFuzzer target: a level's waypoint sets ("Waypoints.vrb") through the waypoint data's checks,
// then followed. An input is a 32-bit length, the waypoint file of that length, then control
// bytes: the platform's flags, start node and speed, and the frame times. A platform attached to
// each set the data kept runs its frames; its respawn record is advanced over the same times and
// given to a second platform, which runs them too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/AWaypointData.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

// Counts only the sets that the data kept, so null sets before them do not use up the limit.
constexpr TINT MAX_SETS_FOLLOWED = 4;
constexpr TINT MAX_FRAMES = 64;

// The path-following flags the control bytes may set.
constexpr TUINT32 PATH_FLAGS = APropPlatform::PLATFORMFLAG_Linear | APropPlatform::PLATFORMFLAG_Continuous |
                               APropPlatform::PLATFORMFLAG_Reset | APropPlatform::PLATFORMFLAG_Reverse |
                               APropPlatform::PLATFORMFLAG_RotateYOnly | APropPlatform::PLATFORMFLAG_LinearSpeed |
                               APropPlatform::PLATFORMFLAG_ResetToRoot | APropPlatform::PLATFORMFLAG_ForceAlwaysHighLOD;

class AFuzzPlatform : public APropPlatform
{
public:
	AFuzzPlatform(TUINT32 a_uiFlags, TFLOAT a_fSpeed, TBOOL a_bKeepsDistance) : m_bKeepsDistance(a_bKeepsDistance)
	{
		// Only the path bits come from the input; bits outside PATH_FLAGS keep the value the base
		// constructor gave them.
		m_uiPlatformFlags = (m_uiPlatformFlags & ~PATH_FLAGS) | (a_uiFlags & PATH_FLAGS);
		m_fSpeed = m_fConfiguredSpeed = a_fSpeed;
	}
	~AFuzzPlatform() override
	{
		// The platform lives on the stack of Follow, so its node has to leave the manager before
		// its memory goes.
		if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->RemovePlatform(m_oPlatformNode);
	}
	TBOOL KeepsDistanceOnLink() override { return m_bKeepsDistance; }

private:
	TBOOL m_bKeepsDistance;
};

class Controls
{
public:
	Controls(const uint8_t* a_pData, size_t a_uiSize) : m_pData(a_pData), m_uiSize(a_uiSize) {}

	// Low byte first: the bytes 0x34 0x12 give 0x1234. At most 4 bytes fit, as a fifth would shift
	// by the full 32 bits.
	uint32_t Take(size_t a_uiBytes)
	{
		uint32_t uiValue = 0;
		for (size_t i = 0; i < a_uiBytes; i++) uiValue |= uint32_t(Next()) << (8 * i);
		return uiValue;
	}
	// Past the end every byte reads as 0, so a short input still gives a complete set of controls.
	uint8_t Next() { return m_uiSize > 0 ? (m_uiSize--, *m_pData++) : 0; }

private:
	const uint8_t* m_pData;
	size_t m_uiSize;
};

void Check(const APropPlatform& a_rPlatform)
{
	const TVector4& rvAt = a_rPlatform.GetPosition();
	VarenFuzz::Touch(&rvAt, sizeof(rvAt));
	VarenFuzz::Fold(TUINT32(a_rPlatform.GetCurrentPoint()) ^ TUINT32(a_rPlatform.GetNextPoint()));
}

void Follow(TINT a_iSet, const AWaypointSet& a_rSet, Controls& a_rControls)
{
	const TUINT32 uiFlags = a_rControls.Take(4);
	// The extra one lets an index just past the last node through: with 3 nodes, 7 % 4 gives 3,
	// while the last node is 2.
	const TINT iStart = TINT(a_rControls.Take(2) % TUINT32(a_rSet.GetNodeCount() + 1));
	const TFLOAT fSpeed = TFLOAT(a_rControls.Take(1)) * 0.5f;
	const TINT iFrames = TINT(a_rControls.Take(1)) % MAX_FRAMES;
	std::vector<TFLOAT> vecSteps;
	// Taken before either platform runs, so both get the same steps. A byte of 64 gives 0.5, and 0
	// gives a frame of no length.
	for (TINT i = 0; i < iFrames; i++) vecSteps.push_back(TFLOAT(a_rControls.Take(1)) / 128.0f);

	AFuzzPlatform oPlatform(uiFlags, fSpeed, (uiFlags & 0x1) != 0);
	AFuzzPlatform oFollower(uiFlags, fSpeed, TTRUE);
	oPlatform.SetWaypointSet(a_iSet, iStart, TNULL, TNULL);
	// The control bytes are already used up here, so the next set reads on after them.
	if (oPlatform.GetWaypointSet() == TNULL) return;
	APropPlatform::RespawnData oRecord = {};
	// Saved before the first frame, so the record and the platform start from the same state and
	// take the same steps.
	oPlatform.SaveRespawnData(&oRecord);
	TVector4 vAt = oPlatform.GetPosition();
	for (TFLOAT fStep : vecSteps) {
		oPlatform.OnUpdate(fStep);
		AEntityIOPacket oWake(AEntityIOPacket::MESSAGE_TRIGGER);
		if (oPlatform.IsStopped()) oPlatform.OnMessage(TNULL, &oWake);
		Check(oPlatform);
		VarenFuzz::Fold(TUINT32(APropPlatform::SimulateRespawnData(fStep, &oRecord, &vAt)));
		VarenFuzz::Touch(&vAt, sizeof(vAt));
	}
	// The set index is -1 and the node 0, so the follower gets its place from the advanced
	// position and record alone.
	oFollower.SetWaypointSet(-1, 0, &vAt, &oRecord);
	for (TFLOAT fStep : vecSteps) {
		oFollower.OnUpdate(fStep);
		Check(oFollower);
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecWaypoints = VarenFuzz::TakeFile(a_pData, a_uiSize);
	TVRB oVRB;
	if (!VarenFuzz::LoadFile(oVRB, vecWaypoints)) return 0;
	// Declared after the container and before the waypoint data, so the data is destroyed first,
	// then the manager, and the container they were used with last.
	APlatformManager oManager;
	AWaypointData oData(&oVRB);
	// One reader serves all sets: each Follow takes 8 bytes plus one per frame, so 10 frames use
	// 18.
	Controls oControls(a_pData, a_uiSize);
	for (TINT i = 0, iFollowed = 0; i < oData.GetSetCount() && iFollowed < MAX_SETS_FOLLOWED; i++) {
		const AWaypointSet* pSet = oData.GetSet(i);
		if (pSet == TNULL) continue;
		Follow(i, *pSet, oControls);
		iFollowed++;
	}
	return 0;
}
