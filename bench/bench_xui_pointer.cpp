// Pointer hit testing per mouse move: the XUI pointer input listener's move over a scene of 300
// controls (the scene's GetElementAt, then hover and focus of the control found), against a
// linear scan of the same rectangles held in a std::vector. Every move lands on another control,
// so each one changes the hover and the scene's focus. The counter "budget_share" is one move's
// cost as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputInterface.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIScene.h"
#include "platform/input/ScriptedInputBackend.h"

using namespace Varen;

namespace {

constexpr int kPointerColumns = 20;
constexpr int kPointerRows = 15;
constexpr int kPointerControls = kPointerColumns * kPointerRows;
constexpr TFLOAT kPointerCellWidth = 60.0f;
constexpr TFLOAT kPointerCellHeight = 40.0f;
constexpr TFLOAT kPointerPitchX = 64.0f;
constexpr TFLOAT kPointerPitchY = 48.0f;
constexpr int kPointerMoves = 1024;
constexpr TFLOAT kPointerFrameTime = 1.0f / 60.0f;

struct PointerBenchPoint
{
	TINT m_iX;
	TINT m_iY;
};

// Moves over the centres of the cells, hopping 37 cells each time (coprime with 300), so that
// every move lands on another control.
std::vector<PointerBenchPoint> MakePointerBenchMoves()
{
	std::vector<PointerBenchPoint> vecMoves;
	for (int i = 0; i < kPointerMoves; ++i) {
		int iCell = (i * 37) % kPointerControls;
		vecMoves.push_back({TINT((iCell % kPointerColumns) * kPointerPitchX + kPointerCellWidth / 2),
		                    TINT((iCell / kPointerColumns) * kPointerPitchY + kPointerCellHeight / 2)});
	}
	return vecMoves;
}

void SetPointerBenchCounters(benchmark::State& a_rState)
{
	a_rState.counters["controls"] = double(kPointerControls);
	a_rState.counters["budget_share"] =
	    benchmark::Counter(double(a_rState.iterations()) * double(kPointerFrameTime),
	                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class PointerBenchInput final : public TInputInterface
{
public:
	TBOOL Initialise() override { return TTRUE; }
	TBOOL Deinitialise() override { return TTRUE; }
};

// Without a display the pointer is the mouse's cursor position.
void BM_XUIPointerMoveOverScene(benchmark::State& a_rState)
{
	Input::ScriptedInputBackend oBackend;
	Input::InputBackend* pPreviousBackend = Input::SetBackend(&oBackend);
	PointerBenchInput* pInput = new PointerBenchInput;
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	TXUI* pXUI = TXUI::GetSingleton();
	TInputDXDeviceMouse* pMouse = new TInputDXDeviceMouse;

	TXUIScene* pScene = new TXUIScene;
	pScene->SetDimensions(kPointerColumns * kPointerPitchX, kPointerRows * kPointerPitchY);
	for (int i = 0; i < kPointerControls; ++i) {
		TXUIControl* pControl = new TXUIControl;
		pControl->SetPosition((i % kPointerColumns) * kPointerPitchX, (i / kPointerColumns) * kPointerPitchY);
		pControl->SetDimensions(kPointerCellWidth, kPointerCellHeight);
		pScene->AddChildTail(pControl);
	}
	pXUI->SetActiveScene(pScene);
	TXUIPointerInputListener* pListener = pXUI->GetPointerInputListener();

	const std::vector<PointerBenchPoint> vecMoves = MakePointerBenchMoves();
	size_t uiMove = 0;
	int iHovered = 0;
	for (auto _ : a_rState) {
		const PointerBenchPoint& rPoint = vecMoves[uiMove];
		uiMove = (uiMove + 1) % vecMoves.size();
		pMouse->SetCursorPosition(rPoint.m_iX, rPoint.m_iY);
		TInputInterface::InputEvent oEvent(pMouse, TInputDeviceMouse::AXIS_CURSOR, TInputInterface::EVENT_TYPE_MOVED_REL,
		                                   0, 0);
		benchmark::DoNotOptimize(pListener->HandleInputEvent(oEvent));
		iHovered += pListener->GetHoveredControl() != TNULL;
	}
	if (iHovered != TINT(a_rState.iterations())) a_rState.SkipWithError("a move missed its control");
	SetPointerBenchCounters(a_rState);

	pXUI->SetActiveScene(TNULL);
	delete pScene;
	delete pMouse;
	TXUI::DestroySingleton();
	T2GUI::Close();
	delete pInput;
	Input::SetBackend(pPreviousBackend);
}
BENCHMARK(BM_XUIPointerMoveOverScene);

struct PointerBenchRect
{
	TFLOAT m_fLeft, m_fTop, m_fRight, m_fBottom;
};

// The same rectangles, topmost last, scanned from the top; the hit becomes the hovered index
// and the focused index.
void BM_LinearScanOfRectangles(benchmark::State& a_rState)
{
	std::vector<PointerBenchRect> vecRects;
	for (int i = 0; i < kPointerControls; ++i) {
		TFLOAT fX = (i % kPointerColumns) * kPointerPitchX;
		TFLOAT fY = (i / kPointerColumns) * kPointerPitchY;
		vecRects.push_back({fX, fY, fX + kPointerCellWidth, fY + kPointerCellHeight});
	}
	const std::vector<PointerBenchPoint> vecMoves = MakePointerBenchMoves();
	size_t uiMove = 0;
	int iHovered = -1;
	int iFocused = -1;
	int iHits = 0;
	for (auto _ : a_rState) {
		const PointerBenchPoint& rPoint = vecMoves[uiMove];
		uiMove = (uiMove + 1) % vecMoves.size();
		TFLOAT fX = TFLOAT(rPoint.m_iX), fY = TFLOAT(rPoint.m_iY);
		int iFound = -1;
		for (int i = int(vecRects.size()) - 1; i >= 0; --i) {
			const PointerBenchRect& rRect = vecRects[size_t(i)];
			if (fX >= rRect.m_fLeft && fX < rRect.m_fRight && fY >= rRect.m_fTop && fY < rRect.m_fBottom) {
				iFound = i;
				break;
			}
		}
		if (iFound != iHovered) iFocused = iFound;
		iHovered = iFound;
		iHits += iFound >= 0;
		benchmark::DoNotOptimize(iFocused);
	}
	if (iHits != int(a_rState.iterations())) a_rState.SkipWithError("a move missed its rectangle");
	SetPointerBenchCounters(a_rState);
}
BENCHMARK(BM_LinearScanOfRectangles);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
