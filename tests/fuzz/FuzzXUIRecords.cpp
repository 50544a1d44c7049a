// libFuzzer target: XUI record blocks over their tables. The input is three big-endian u16
// sizes (string, vector and rotation sections), those sections, then one object block. The
// tables are read, the bytes after the sections also serve as the custom data (where figure
// points lie), the block is measured and loaded (both must consume the same bytes and agree),
// and a loaded tree is made into elements, texts, figures and controls among them, whose
// navigation names are resolved, and drawn into a recording renderer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUIFigureData.h"
#include "engine/XUI/XURXUITextData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

class FuzzXUIElement : public TXUIElement
{
	TDECLARE_CLASS(FuzzXUIElement, TXUIElement)
};

TDEFINE_CLASS(FuzzXUIElement, TXUIElement);

RecordingGUIRenderer s_oFuzzXUIRecordsRenderer;

// An element record whose blocks become FuzzXUIElement elements.
class FuzzXUIElementRecord : public XURXUIElementData
{
public:
	FuzzXUIElementRecord() { m_pClass = &TGetClass(FuzzXUIElement); }
};

TUINT16 ReadSize(const uint8_t*& a_rpData, size_t& a_ruiSize)
{
	if (a_ruiSize < 2) return 0;
	TUINT16 uiValue = TUINT16((a_rpData[0] << 8) | a_rpData[1]);
	a_rpData += 2;
	a_ruiSize -= 2;
	return uiValue;
}

// The next section: a_uiWanted bytes, or fewer at the end of the input.
TXUIReader TakeSection(const uint8_t*& a_rpData, size_t& a_ruiSize, TUINT16 a_uiWanted)
{
	size_t uiTaken = a_uiWanted < a_ruiSize ? a_uiWanted : a_ruiSize;
	TXUIReader oReader(a_rpData, TUINT32(uiTaken));
	a_rpData += uiTaken;
	a_ruiSize -= uiTaken;
	return oReader;
}

// The first scene below the root, made twice, pushed, popped and shown as a popup over 120
// ticks while every command reaches the UI system from every controller, one an index past
// the last.
void RunScenes(TXUIResource& a_rResource)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pFirst = pXUI->CreateSceneByIndex(&a_rResource, 0);
	if (pFirst == TNULL) return;
	TXUIScene* pSecond = pXUI->CreateSceneByIndex(&a_rResource, 0);
	pSecond->SetPersistent();
	T2GUIElement* pCanvas = pXUI->GetCanvas();
	for (TINT iTick = 0; iTick < 120; ++iTick) {
		if (iTick == 0) pXUI->PushScene(TNULL, pFirst);
		if (iTick == 30) pXUI->PushScene(TNULL, pSecond);
		if (iTick == 60 || iTick == 100) pXUI->PopScene(pSecond);
		if (iTick == 80) {
			if (pSecond->GetParent() == TNULL) pCanvas->AddChildTail(pSecond);
			pXUI->PushPopup(TNULL, pSecond);
		}
		pXUI->HandleButtonDown(iTick % 6, iTick % (TXUIScene::MAXCONTROLLERS + 1));
		pCanvas->Tick(TXUITimelineControl::SECONDS_PER_FRAME);
	}
	pXUI->Reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	T2GUI::Open(TNULL);
	T2GUI::GetInstance()->SetRenderer(&s_oFuzzXUIRecordsRenderer);
	TXUI::CreateSingleton();
	TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiCanvas");
	TXUIResource::SetObjectDataClass<FuzzXUIElementRecord>(u"XuiGroup");
	TXUIResource::SetObjectDataClass<XURXUITextData>(u"XuiText");
	TXUIResource::SetObjectDataClass<XURXUIFigureData>(u"XuiFigure");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TUINT16 uiStrings = ReadSize(a_pData, a_uiSize);
	TUINT16 uiVectors = ReadSize(a_pData, a_uiSize);
	TUINT16 uiRotations = ReadSize(a_pData, a_uiSize);
	TXUIResource oResource;
	TXUIReader oStrings = TakeSection(a_pData, a_uiSize, uiStrings);
	TXUIReader oVectors = TakeSection(a_pData, a_uiSize, uiVectors);
	TXUIReader oRotations = TakeSection(a_pData, a_uiSize, uiRotations);
	if (!oResource.LoadStringTable(oStrings) || !oResource.LoadVectorTable(oVectors) ||
	    !oResource.LoadQuaternionTable(oRotations))
		return 0;
	TXUIReader oCust(a_pData, TUINT32(a_uiSize));
	if (!oResource.LoadCustData(oCust)) return 0;

	TXUIReader oMeasureReader(a_pData, TUINT32(a_uiSize));
	TUINT32 uiMeasured = 0;
	XURXUIObjectData* pMeasured = XURXUIObjectData::ReadBlock(&oResource, oMeasureReader, &uiMeasured);
	TXUIReader oLoadReader(a_pData, TUINT32(a_uiSize));
	XURXUIObjectData* pLoaded = XURXUIObjectData::ReadBlock(&oResource, oLoadReader, TNULL);
	if ((pMeasured == TNULL) != (pLoaded == TNULL) || oMeasureReader.GetOffset() != oLoadReader.GetOffset() ||
	    oLoadReader.GetOffset() > a_uiSize)
		abort();
	delete pMeasured;
	if (pLoaded == TNULL) return 0;

	// Every record of these types has an element level.
	auto* pRoot = new FuzzXUIElement;
	pRoot->Create(&oResource, static_cast<XURXUIElementData*>(pLoaded), TTRUE);
	if (oResource.GetIDStackCount() != 1) abort();
	// Controls link to one another by name across the tree.
	for (T2GUIElement* pChild = pRoot->GetFirstChild(); pChild != TNULL; pChild = pRoot->GetNextChild(pChild))
		if (pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) static_cast<TXUIElement*>(pChild)->ResolveNavLinks(pRoot);
	pRoot->PreRender();
	pRoot->Render();
	pRoot->PostRender();
	s_oFuzzXUIRecordsRenderer.ClearCalls();
	delete pRoot;
	oResource.SetRoot(pLoaded);
	RunScenes(oResource);
	return 0;
}
