// libFuzzer target: whole XUI scene files. Each input is loaded from memory on the C run time's
// heap and measured; both must agree on whether the file is refused. A loaded file's tables
// and root records are looked up, and its scenes, visuals and canvas created, each ticked and
// drawn once into a recording renderer. Then the file is loaded into a pile of exactly the
// measured size, which must hold it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

// The heap the piles are carved from; inputs that measure more are only loaded plainly.
constexpr TUINT32 FUZZ_XUR_ARENA_SIZE = 64 * 1024 * 1024;
TMemoryHeap* s_pFuzzXURArena = TNULL;
RecordingGUIRenderer s_oFuzzXURRenderer;

// One frame of an element made from the file, drawn on its own, then the element is deleted.
void FuzzXURShowOnce(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL) return;
	a_pElement->Tick(TXUITimelineControl::SECONDS_PER_FRAME);
	a_pElement->PreRender();
	a_pElement->Render();
	a_pElement->PostRender();
	delete a_pElement;
}

void FuzzXURLookUp(TXUIResource& a_rResource)
{
	for (TUINT32 i = 0; i < a_rResource.GetNumStrings(); ++i) a_rResource.GetString(TUINT16(i));
	for (TINT i = -1; i < TINT(a_rResource.GetNumVectors()); ++i) a_rResource.GetVector(i);
	for (TINT i = -1; i < TINT(a_rResource.GetNumRotations()); ++i) a_rResource.GetZRotation(i);
	XURXUIObjectData* pRoot = a_rResource.GetRoot();
	if (pRoot == TNULL) return;
	for (TUINT32 i = 0; i <= pRoot->GetNumChildren(); ++i) {
		XURXUIObjectData* pScene = a_rResource.GetSceneDataByIndex(i);
		// A scene found by number is found by its name too (or an earlier one of that name).
		if (pScene != TNULL && a_rResource.FindSceneData(a_rResource.GetString(pScene->GetIdIndex())) == TNULL) abort();
		FuzzXURShowOnce(a_rResource.CreateSceneByIndex(i));
		if (i == pRoot->GetNumChildren()) break;
		const TWCHAR* wszId = a_rResource.GetString(pRoot->GetChild(i)->GetIdIndex());
		FuzzXURShowOnce(a_rResource.CreateScene(wszId));
		FuzzXURShowOnce(a_rResource.CreateVisual(wszId));
	}
	FuzzXURShowOnce(a_rResource.CreateCanvas());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFuzzXURArena = TMemory::CreateHeapInPlace(malloc(FUZZ_XUR_ARENA_SIZE), FUZZ_XUR_ARENA_SIZE, 0, "xui arena");
	T2GUI::Open(TNULL);
	T2GUI::GetInstance()->SetRenderer(&s_oFuzzXURRenderer);
	TXUI::CreateSingleton();
	return s_pFuzzXURArena != TNULL ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (a_uiSize > TXUIResource::MAX_FILE_SIZE) return 0;
	const TUINT32 uiSize = TUINT32(a_uiSize);
	TXUIResource oResource;
	const TBOOL bLoaded = oResource.LoadFromMemory(a_pData, uiSize);
	TXUIResource oMeasure;
	const TUINT32 uiMeasured = oMeasure.GetTotalSize(a_pData, uiSize);
	if (bLoaded != (uiMeasured != 0)) abort();
	if (!bLoaded) return 0;
	FuzzXURLookUp(oResource);

	TMemoryHeap* pPile = TMemory::CreateSubHeap(s_pFuzzXURArena, uiMeasured, TMEMORYHEAP_ALLOCASPILE, "xui pile");
	if (pPile == TNULL) return 0;
	TXUIResource* pPacked = new TXUIResource;
	pPacked->SetHeap(pPile);
	TXUI::s_pHeap = pPile;
	const TBOOL bPacked = pPacked->LoadFromMemory(a_pData, uiSize);
	TXUI::s_pHeap = TNULL;
	if (!bPacked) abort();
	FuzzXURLookUp(*pPacked);
	delete pPacked;
	return 0;
}
