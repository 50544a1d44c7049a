// Laying out 10,000-character paragraphs in the sample data's default font against measuring
// them in one lookup pass (GetTextWidth). Argument 0 is a Latin paragraph (words and spaces,
// default rule), 1 a Japanese one (kana with full stops, no spaces, Japanese rule). BreakLine
// walks the paragraph line by line at a 600-pixel width; DrawTextWrapped breaks and draws it
// into a renderer that records nothing, page by page. The counter "lines" is the paragraph's
// line count.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/sampledata/SampleFonts.h"

using namespace Varen;

namespace {

constexpr int PARAGRAPH_LENGTH = 10000;
constexpr float LINE_WIDTH = 600.0f;

// Takes every call and draws nothing.
class NullGUIRenderer : public T2GUIRenderer
{
public:
	void BeginScene() override {}
	void EndScene() override {}
	void SetMaterial(T2GUIMaterial*) override {}
	void PushTransform(const T2GUITransform&, const TVector2&, const TVector2&) override {}
	void PopTransform() override {}
	void SetTransform(const T2GUITransform&) override {}
	void SetColour(TUINT32) override {}
	void RenderRectangle(const TVector2& a_rvA, const TVector2&, const TVector2&, const TVector2&) override
	{
		benchmark::DoNotOptimize(&a_rvA);
	}
	void RenderTriStrip(const TVector2*, const TVector2*, TINT, TFLOAT, TFLOAT) override {}
	void RenderLine(const TVector2&, const TVector2&) override {}
	void RenderLine(TFLOAT, TFLOAT, TFLOAT, TFLOAT) override {}
	void RenderOutline(const TVector2&, const TVector2&) override {}
	void RenderFilledRectangle(const TVector2&, const TVector2&) override {}
	void RenderIndexedTriList(const TVector2*, const TVector2*, const void*, TINT, TINT, TINT, TFLOAT, TFLOAT) override {}
	void RenderIndexedTriStripColoured(const TVector2*, const TVector2*, const TUINT32*, const void*, TINT, TINT, TINT,
	                                   TFLOAT, TFLOAT) override
	{
	}
	void ScaleToGUI(TFLOAT&, TFLOAT&) override {}
	void BeginClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT) override {}
	void EndClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT) override {}
};

std::u16string Paragraph(bool a_bJapanese)
{
	const std::u16string aLatinWords[] = {u"paint", u"the", u"grey", u"city", u"with", u"colour", u"and", u"free",
	                                      u"everyone", u"from", u"its", u"dull", u"rule,", u"one", u"wall", u"at"};
	std::u16string strText;
	for (int i = 0; int(strText.size()) < PARAGRAPH_LENGTH; i++) {
		if (a_bJapanese) {
			strText += char16_t(0x3042 + (i * 7) % 80);
			if (i % 23 == 22) strText += char16_t(0x3002);
		} else {
			strText += aLatinWords[(i * 5) % 16];
			strText += u' ';
		}
	}
	strText.resize(PARAGRAPH_LENGTH);
	return strText;
}

// The default font loaded from its sample container, the 2D GUI root open around a renderer that
// draws nothing, and the line-break rule of the paragraph's language.
class FontBench
{
public:
	explicit FontBench(bool a_bJapanese) : m_strText(Paragraph(a_bJapanese))
	{
		T2GUIFont::s_pfnCanBreak = a_bJapanese ? &T2GUIFont::CanBreakJapanese : &T2GUIFont::CanBreakDefault;
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteFontData(oImage, SampleData::ArialUnicode14(), SampleData::DEFAULT_FONT);
		m_vecBytes = oImage.ToVRB();
		m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes));
		m_oFont.CreateFromVRB(SampleData::DEFAULT_FONT, &m_oVRB);
	}

	~FontBench()
	{
		m_oFont.Destroy();
		T2GUI::Close();
		T2GUIFont::s_pfnCanBreak = &T2GUIFont::CanBreakDefault;
	}

	T2GUIFont& Font() { return m_oFont; }
	const TWCHAR* Text() const { return m_strText.c_str(); }

private:
	std::u16string m_strText;
	NullGUIRenderer m_oRenderer;
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	T2GUIFont m_oFont;
};

void BM_GetTextWidth(benchmark::State& a_rState)
{
	FontBench oBench(a_rState.range(0) != 0);
	for (auto _ : a_rState) benchmark::DoNotOptimize(oBench.Font().GetTextWidth(oBench.Text(), 1.0f));
	a_rState.SetItemsProcessed(a_rState.iterations() * PARAGRAPH_LENGTH);
}

void BM_BreakLine(benchmark::State& a_rState)
{
	FontBench oBench(a_rState.range(0) != 0);
	int iLines = 0;
	for (auto _ : a_rState) {
		iLines = 0;
		const TWCHAR* pCursor = oBench.Text();
		while (*pCursor != 0) {
			TFLOAT fWidth;
			benchmark::DoNotOptimize(oBench.Font().BreakLine(pCursor, LINE_WIDTH, 1.0f, fWidth, TTRUE));
			iLines++;
		}
	}
	a_rState.counters["lines"] = iLines;
	a_rState.SetItemsProcessed(a_rState.iterations() * PARAGRAPH_LENGTH);
}

void BM_DrawTextWrapped(benchmark::State& a_rState)
{
	FontBench oBench(a_rState.range(0) != 0);
	for (auto _ : a_rState) {
		oBench.Font().DrawTextWrapped(oBench.Text(), 0.0f, 0.0f, LINE_WIDTH, 1.0e6f, 0xFFFFFFFF, 1.0f,
		                              T2GUIFont::ALIGN_LEFT, T2GUIFont::NO_MAXIMUM, TTRUE, 0, TTRUE);
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * PARAGRAPH_LENGTH);
}

} // namespace

BENCHMARK(BM_GetTextWidth)->Arg(0)->Arg(1);
BENCHMARK(BM_BreakLine)->Arg(0)->Arg(1);
BENCHMARK(BM_DrawTextWrapped)->Arg(0)->Arg(1);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
