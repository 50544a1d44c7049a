// One scroll step of a 200-item grid list: a down or up command on a list whose area shows one
// row of ten items, so that every step moves the focus by a row and scrolls all 200 items by
// one row (positions, visibility, the old and new items' focus). The focus runs down to the last
// row and back up. The counter "budget_share" is one step's cost as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/XURXUIListItemData.h"

using namespace Varen;

namespace {

constexpr TUINT32 kListItems = 200;
constexpr TUINT32 kListItemsPerRow = 10;
constexpr TFLOAT kListItemWidth = 50.0f;
constexpr TFLOAT kListItemHeight = 40.0f;
constexpr TFLOAT kListFrameTime = 1.0f / 60.0f;

// A grid list whose items are laid out here, as the list lays out the items of its template.
class BenchGridList : public TXUIList
{
public:
	explicit BenchGridList(XURXUIListItemData* a_pTemplate)
	{
		m_uiNumItems = kListItems;
		m_pItemTemplate = a_pTemplate;
		m_aItems = new (TXUI::s_pHeap) TXUIListItem[kListItems];
		SetDimensions(kListItemWidth * kListItemsPerRow, kListItemHeight + 1.0f);
		for (TUINT32 i = 0; i < kListItems; ++i) {
			TXUIListItem& rItem = m_aItems[i];
			rItem.SetDimensions(kListItemWidth, kListItemHeight);
			rItem.SetPosition(TFLOAT(i % kListItemsPerRow) * kListItemWidth, TFLOAT(i / kListItemsPerRow) * kListItemHeight);
			rItem.SetVisible(i < kListItemsPerRow);
			AddChildTail(&rItem);
		}
		m_bScrollable = TTRUE;
	}
};

void BM_XUIGridListScrollStep(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	XURXUIListItemData oTemplate;
	oTemplate.m_uiLayout = TXUIList::LAYOUT_ROWS;
	BenchGridList* pList = new BenchGridList(&oTemplate);
	pList->SetFocus(TTRUE, TFALSE, TFALSE);

	TINT iCommand = TXUIList::COMMAND_DOWN;
	TINT iSteps = 0;
	for (auto _ : a_rState) {
		if (!pList->HandleButtonDown(iCommand, 0)) {
			iCommand = iCommand == TXUIList::COMMAND_DOWN ? TXUIList::COMMAND_UP : TXUIList::COMMAND_DOWN;
			pList->HandleButtonDown(iCommand, 0);
		}
		++iSteps;
	}
	// Each step leaves exactly the focused row shown.
	TINT iShown = 0;
	for (TUINT32 i = 0; i < kListItems; ++i) iShown += pList->GetItem(TINT(i))->IsVisible();
	if (iShown != TINT(kListItemsPerRow)) a_rState.SkipWithError("a step did not scroll by one row");
	a_rState.counters["items"] = double(kListItems);
	a_rState.counters["budget_share"] = benchmark::Counter(double(iSteps) * double(kListFrameTime),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

	delete pList;
	TXUI::DestroySingleton();
	T2GUI::Close();
}
BENCHMARK(BM_XUIGridListScrollStep);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
