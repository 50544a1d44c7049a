// libFuzzer target: a level's AI network ("Network.vrb") through the container reader and the
// network's checked, time-sliced load, run to the end; then searches between nodes spread over
// what loaded and radius queries round them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AAINetwork.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

constexpr TINT SEARCHES = 8;
// Far more than any network needs, even sliced one item a call.
constexpr TINT MAX_LOAD_CALLS = 1 << 20;

void Search(AAINetwork& a_rNetwork)
{
	const TINT iNodes = a_rNetwork.GetNodeCount();
	for (TINT i = 0; i < SEARCHES && iNodes > 0; i++) {
		AAINode* pStart = a_rNetwork.GetNode(i * 7 % iNodes);
		AAINode* pGoal = a_rNetwork.GetNode((iNodes - 1 - i * 13 % iNodes + iNodes) % iNodes);
		TINT iLength = 0;
		TFLOAT fLength = 0.0f;
		AAINode** ppPath = a_rNetwork.FindPath(pStart, pGoal, TNULL, iLength, &fLength);
		for (TINT n = 0; ppPath != TNULL && n < iLength; n++) VarenFuzz::Touch(&ppPath[n]->GetPosition(), sizeof(TVector4));
		for (const AAINetwork::NodeDistance& rEntry : a_rNetwork.GetNodesInRadius(pStart->GetPosition(), 16, 50.0f, 0xFF))
			VarenFuzz::Fold(TUINT32(rEntry.pNode->GetLinkCount()));
		VarenFuzz::Fold(TUINT32(a_rNetwork.GetNearestNode(pGoal->GetPosition(), 20.0f, &pStart, 1) != TNULL));
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	const TBOOL bLoaded = VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize);
	AAINetwork oNetwork;
	oNetwork.BeginLoad(bLoaded ? &oVRB : TNULL);
	for (TINT i = 0; i < MAX_LOAD_CALLS && !oNetwork.UpdateLoad(); i++) {
	}
	Search(oNetwork);
	return 0;
}
