// libFuzzer target: a level's waypoint sets ("Waypoints.vrb"), Z-jump points ("ZJumpData.vrb")
// and navigation markers ("NavMarkers.vrb") through the container reader and their holders'
// checks. An input is two 32-bit lengths, the waypoint file and the Z-jump file of those lengths,
// then the marker file. What the holders accept is walked as the game walks it: every link of
// every node, every point standing on a fixture terrain instance, the markers' searches and set
// switches.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

constexpr TINT NAV_SETS_TRIED = 8;

// A record that may be null.
template <class T>
void TouchRecord(const T* a_pRecord)
{
	if (a_pRecord != TNULL) VarenFuzz::Touch(a_pRecord, sizeof(T));
}

void WalkWaypoints(const TVRB* a_pVRB)
{
	AWaypointData oData(a_pVRB);
	for (TINT i = 0; i < oData.GetSetCount(); i++) {
		const AWaypointSet* pSet = oData.GetSet(i);
		if (pSet == TNULL) continue;
		TouchRecord(pSet->GetNode(pSet->GetStartNodeIndex()));
		for (TINT n = 0; n < pSet->GetNodeCount(); n++) {
			const AWaypointNode* pNode = pSet->GetNode(n);
			for (TINT l = 0; l < pNode->GetLinkCount(); l++)
				TouchRecord(pNode->GetLinkedNode(l, *pSet));
		}
	}
}

void WalkZJump(const TVRB* a_pVRB)
{
	AZJumpData oData(a_pVRB);
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	TerrainTypes::Instance oInstance{};
	oInstance.transform = reinterpret_cast<const TFLOAT*>(&oMatrix);
	for (TINT i = 0; i < oData.GetPointCount(); i++) {
		const AZJumpData::Point* pPoint = oData.GetPoint(i);
		if (pPoint == TNULL) continue;
		// The terrain's part: the node stands on the fixture instance.
		AZJumpData::Node* pNode = const_cast<AZJumpData::Node*>(pPoint->m_pNode.Get());
		if (pNode->m_eType == AZJumpData::NodeType_Instance) pNode->m_pStandOn = &oInstance;
		const TVector4 vPosition = AZJumpData::GetNodePosition(pNode);
		VarenFuzz::Touch(&vPosition, sizeof(vPosition));
		TouchRecord(oData.FindPointInSet(pPoint->m_pSet.Get(), pNode));
		oData.SetMarkerActive(i, TTRUE);
		oData.UpdateMarker(i);
		oData.SetMarkerActive(i, TFALSE);
	}
	for (TINT i = 0; i < oData.GetSetCount(); i++) {
		const AZJumpData::Set* pSet = oData.GetSet(i);
		if (pSet == TNULL) continue;
		for (TINT n = 0; n < pSet->m_iNodeCount; n++)
			TouchRecord(oData.FindPointInSet(pSet, pSet->m_pNodes.Get() + n));
	}
}

void WalkMarkers(const TVRB* a_pVRB)
{
	ANavMarkers oMarkers(a_pVRB);
	for (TINT i = -1; i < NAV_SETS_TRIED; i++) {
		oMarkers.SetSetEnabled(i, (i & 1) != 0);
		VarenFuzz::Fold(TUINT32(oMarkers.GetSetMarkerCount(i)));
	}
	const ANavMarkers::Marker* pNearest = oMarkers.FindNearestEnabled(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	if (pNearest != TNULL) {
		TouchRecord(pNearest->m_pPrev.Get());
		TouchRecord(pNearest->m_pNext.Get());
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
	std::vector<uint8_t> vecZJump = VarenFuzz::TakeFile(a_pData, a_uiSize);
	std::vector<uint8_t> vecMarkers(a_pData, a_pData + a_uiSize);
	TVRB oWaypoints, oZJump, oMarkers;
	if (VarenFuzz::LoadFile(oWaypoints, vecWaypoints)) WalkWaypoints(&oWaypoints);
	if (VarenFuzz::LoadFile(oZJump, vecZJump)) WalkZJump(&oZJump);
	if (VarenFuzz::LoadFile(oMarkers, vecMarkers)) WalkMarkers(&oMarkers);
	return 0;
}
