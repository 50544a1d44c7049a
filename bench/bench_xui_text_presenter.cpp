// Fifty text presenters drawn as one frame (clip, shown-text copy, word wrap at 300 pixels)
// into the recording renderer, against the same fifty texts drawn straight through the font in
// the same boxes. The texts carry controller button images among their words, as the prompts
// do. The counter "glyphs" is the number of glyph quads drawn per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUITextPresenterData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/sampledata/SampleFonts.h"

using namespace Varen;

namespace {

constexpr int NUM_PRESENTERS = 50;
constexpr float PRESENTER_WIDTH = 300.0f;
constexpr float PRESENTER_HEIGHT = 90.0f;

std::u16string PresenterText(int a_iIndex)
{
	const std::u16string aWords[] = {u"press", u"to", u"paint", u"the", u"wall", u"and", u"jump", u"over", u"it"};
	std::u16string strText;
	for (int i = 0; i < 14; i++) {
		strText += aWords[(a_iIndex + i * 4) % 9];
		strText += u' ';
		// A controller button image every few words.
		if (i % 5 == a_iIndex % 5) strText += char16_t(0x0080 + (a_iIndex + i) % 11), strText += u' ';
	}
	return strText;
}

// The sample default font registered with the font manager; fifty word-wrapped presenters
// created from a record that names no font, each with its own text; the 2D GUI root open
// around the recording renderer.
class TextPresenterBench
{
public:
	TextPresenterBench()
	{
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		T2GUIFontManager::Open();
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteFontAsset(oImage, SampleData::ArialUnicode14());
		m_vecBytes = oImage.ToVRB();
		m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes));
		TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
		TXUI::SetDefaultFontName(SampleData::DEFAULT_FONT);

		XURXUITextPresenterData oRecord;
		for (int i = 0; i < NUM_PRESENTERS; i++) {
			m_vecTexts.push_back(PresenterText(i));
			auto pPresenter = std::make_unique<TXUITextPresenter>();
			pPresenter->Create(&m_oResource, &oRecord, TFALSE);
			pPresenter->SetDimensions(PRESENTER_WIDTH, PRESENTER_HEIGHT);
			pPresenter->SetText(m_vecTexts.back().c_str(), TXUITextPresenter::ALL_CHARACTERS);
			m_vecPresenters.push_back(std::move(pPresenter));
		}
		m_pFont = m_vecPresenters[0]->GetFont();
	}

	~TextPresenterBench()
	{
		m_vecPresenters.clear();
		TXUI::SetDefaultFontName(TNULL);
		TAssetInit::DeinitAssets(&m_oVRB);
		T2GUIFontManager::Close();
		T2GUI::Close();
	}

	void DrawPresenters()
	{
		m_oRenderer.ClearCalls();
		for (auto& rpPresenter : m_vecPresenters) rpPresenter->Render();
	}

	void DrawThroughFont()
	{
		m_oRenderer.ClearCalls();
		for (const std::u16string& rText : m_vecTexts)
			m_pFont->DrawTextWrapped(rText.c_str(), -PRESENTER_WIDTH * 0.5f, -PRESENTER_HEIGHT * 0.5f, PRESENTER_WIDTH,
			                         PRESENTER_HEIGHT, 0xFF000000, 1.0f, T2GUIFont::ALIGN_LEFT, T2GUIFont::NO_MAXIMUM,
			                         TTRUE, 0, TTRUE);
	}

	size_t Glyphs() const { return m_oRenderer.GetCalls(RecordingGUIRenderer::Op::RenderRectangle).size(); }
	bool HasFont() const { return m_pFont != TNULL; }

private:
	RecordingGUIRenderer m_oRenderer;
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	TXUIResource m_oResource;
	std::vector<std::u16string> m_vecTexts;
	std::vector<std::unique_ptr<TXUITextPresenter>> m_vecPresenters;
	T2GUIFont* m_pFont = TNULL;
};

void BM_TextPresentersFrame(benchmark::State& a_rState)
{
	TextPresenterBench oBench;
	if (!oBench.HasFont()) {
		a_rState.SkipWithError("the sample font did not register");
		return;
	}
	for (auto _ : a_rState) oBench.DrawPresenters();
	a_rState.counters["glyphs"] = double(oBench.Glyphs());
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_PRESENTERS);
}

void BM_TextsThroughFontFrame(benchmark::State& a_rState)
{
	TextPresenterBench oBench;
	if (!oBench.HasFont()) {
		a_rState.SkipWithError("the sample font did not register");
		return;
	}
	for (auto _ : a_rState) oBench.DrawThroughFont();
	a_rState.counters["glyphs"] = double(oBench.Glyphs());
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_PRESENTERS);
}

} // namespace

BENCHMARK(BM_TextPresentersFrame);
BENCHMARK(BM_TextsThroughFontFrame);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
