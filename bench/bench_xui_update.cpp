// The XUI system's frame, TXUI::Update then TXUI::Render, over a HUD-like tree: three scenes on
// the canvas holding 500 elements, 40 of them owners of a playing timeline control whose
// timeline moves a child's width over 10 keys. The renderer draws into a device that does
// nothing. Against it, the bare 2D GUI's tick and render of the same number of plain elements.
// The counter "budget_share" is the frame's cost as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/NullXUIRenderDevice.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// The 40 animated owners with 11 children each make 480 elements, and 20 plain ones fill up to
// 500. The three scenes come on top of that.
constexpr int SCENES = 3;
constexpr int ELEMENTS = 500;
constexpr int ANIMATED = 40;
constexpr int CHILDREN_PER_ANIMATED = 11;
constexpr int KEYS = 10;
constexpr TFLOAT FRAME_TIME = 1.0f / 60.0f;
constexpr TFLOAT DISPLAY_WIDTH = 1920.0f;
constexpr TFLOAT DISPLAY_HEIGHT = 1080.0f;

class BenchXUIElement : public TXUIElement
{
public:
	explicit BenchXUIElement(const TWCHAR* a_wszId = TNULL) { m_wszId = a_wszId; }
};

// An element whose timeline control plays one timeline on a child, restarted when it stops.
class BenchXUIAnimated : public BenchXUIElement
{
public:
	// The control is bound to this element, whose children its timeline drives.
	BenchXUIAnimated() : m_oTimelineControl(this) {}

	void Tick(TFLOAT a_fDeltaTime) override
	{
		// The restart comes straight after the update that may have stopped the control, so a new
		// run begins within the same tick. Without it the timelines would play once, and the later
		// iterations would measure idle controls.
		m_oTimelineControl.Update(a_fDeltaTime);
		if (!m_oTimelineControl.IsPlaying()) m_oTimelineControl.PlayRange(u"Start", u"End");
		BenchXUIElement::Tick(a_fDeltaTime);
	}

	TXUITimelineControl m_oTimelineControl;
};

// Owns what the XUI benchmark runs on. The device is a member because TXUI is given its address;
// the destructor's body destroys TXUI before the members go.
struct XUIUpdateInput
{
	XUITest::NullXUIRenderDevice m_oDevice{DISPLAY_WIDTH, DISPLAY_HEIGHT};
	TXUIResource m_oResource;
	std::unique_ptr<XURXUIObjectData> m_pRecord;
	std::vector<std::u16string> m_vecIds;
	int m_iElements = 0;
	int m_iPlaying = 0;

	XUIUpdateInput()
	{
		T2GUI::Open(TNULL);
		TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiGroup");
		// The pointer is not kept: the object is reached through GetSingleton and ended by
		// DestroySingleton.
		new TXUI(&m_oDevice);
		ReadRecord();
		// Leaves m_iPlaying at 0 and the tree unbuilt. The benchmark sees the null record and
		// skips, and the destructor still undoes the set-up above.
		if (!m_pRecord) return;

		TXUI* pXUI = TXUI::GetSingleton();
		std::vector<TXUIScene*> vecScenes;
		for (int s = 0; s < SCENES; ++s) {
			vecScenes.push_back(new TXUIScene);
			pXUI->GetCanvas()->AddChildTail(vecScenes.back());
		}
		for (int a = 0; a < ANIMATED; ++a) {
			BenchXUIAnimated* pAnimated = new BenchXUIAnimated;
			// The children go in first, so that the id named by the record's timeline is present
			// when Create runs. All 40 controls are created from the one record.
			for (const std::u16string& rstrId : m_vecIds) pAnimated->AddChildTail(new BenchXUIElement(rstrId.c_str()));
			pAnimated->m_oTimelineControl.Create(&m_oResource, m_pRecord.get());
			pAnimated->m_oTimelineControl.PlayRange(u"Start", u"End");
			// Counted so that the benchmark can refuse to run unless every control really started.
			m_iPlaying += pAnimated->m_oTimelineControl.IsPlaying() ? 1 : 0;
			// Dealt out in turn, so the three scenes get 14, 13 and 13 owners.
			vecScenes[size_t(a % SCENES)]->AddChildTail(pAnimated);
		}
		// The counter doubles as the loop index: it starts at 480 and ends at 500, adding 7, 7 and
		// 6 plain elements to the scenes.
		m_iElements = ANIMATED * (1 + CHILDREN_PER_ANIMATED);
		for (; m_iElements < ELEMENTS; ++m_iElements)
			vecScenes[size_t(m_iElements % SCENES)]->AddChildTail(new BenchXUIElement);
	}

	~XUIUpdateInput()
	{
		// TXUI goes first, while the record its timeline controls were created from still exists.
		// The record is released next, and the GUI is closed last.
		TXUI::DestroySingleton();
		m_pRecord.reset();
		TXUIResource::SetObjectDataClass(u"XuiGroup", TNULL, 0);
		T2GUI::Close();
	}

	// An owner record with the children's ids, one 10-key width timeline on the first child and
	// the named frames "Start" and "End" around it.
	void ReadRecord()
	{
		VarenFormats::XURTables oTables;
		const uint16_t uiGroup = oTables.String(u"XuiGroup");
		VarenFormats::XURBlockSpec oOwner;
		oOwner.m_uiType = uiGroup;
		oOwner.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
		for (int i = 0; i < CHILDREN_PER_ANIMATED; ++i) {
			std::u16string strId = u"Part";
			for (char c : std::to_string(i)) strId += char16_t(c);
			m_vecIds.push_back(strId);
			VarenFormats::XURElementProps oProps;
			oProps.m_oId = oTables.String(strId);
			VarenFormats::XURBlockSpec oChild;
			oChild.m_uiType = uiGroup;
			oChild.m_vecLevels.push_back(VarenFormats::MakeElementLevel(oProps));
			oOwner.m_vecChildren.push_back(oChild);
		}
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = oTables.String(m_vecIds[0]);
		oTimeline.m_vecProps = {{XURXUIElementData::Prop_Width << 8, std::nullopt}};
		// Ten keys at times 0, 12 and so on up to 108, with the width cycling through 10, 30 and
		// 50.
		for (uint32_t k = 0; k < KEYS; ++k) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = k * 12;
			oKey.m_oValues.Float(10.0f + float(k % 3) * 20.0f);
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oOwner.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
		// "End" lies at 9 * 12 = 108, exactly on the last key. Its stop command ends the run,
		// which BenchXUIAnimated::Tick then notices and restarts.
		oOwner.m_vecNamedFrames = {{oTables.String(u"Start"), 0, uint8_t(TXUITimelineControl::COMMAND_PLAY), 0},
		                           {oTables.String(u"End"), (KEYS - 1) * 12, uint8_t(TXUITimelineControl::COMMAND_STOP), 0}};
		// The string section is taken only now that the ids, "Start" and "End" have all been
		// added. No vector table is needed, since the only animated property is a float.
		const std::vector<uint8_t> vecBlock = VarenFormats::WriteBlock(oOwner);
		const std::vector<uint8_t> vecStrings = oTables.StringSection();
		TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
		m_oResource.LoadStringTable(oStrings);
		TXUIReader oReader(vecBlock.data(), TUINT32(vecBlock.size()));
		m_pRecord.reset(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL));
	}
};

// Shared by both benchmarks, so that their shares are worked out in the same way and can be
// compared.
void SetXUIUpdateCounters(benchmark::State& a_rState, int a_iElements)
{
	a_rState.counters["elements"] = double(a_iElements);
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(FRAME_TIME),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_XUIUpdateAndRender(benchmark::State& a_rState)
{
	XUIUpdateInput oInput;
	// Both conditions matter: a record can be read and still leave controls that do not play,
	// which would make the frame look cheaper than it is.
	if (!oInput.m_pRecord || oInput.m_iPlaying != ANIMATED) {
		a_rState.SkipWithError("timeline record refused");
		return;
	}
	TXUI* pXUI = TXUI::GetSingleton();
	for (auto _ : a_rState) {
		pXUI->Update(FRAME_TIME);
		pXUI->Render();
	}
	a_rState.counters["playing"] = double(oInput.m_iPlaying);
	// 500 elements and three scenes make 503, the same number the bare GUI benchmark builds.
	SetXUIUpdateCounters(a_rState, oInput.m_iElements + SCENES);
}
BENCHMARK(BM_XUIUpdateAndRender)->Unit(benchmark::kMicrosecond);

// The baseline creates no TXUI: it gives the 2D GUI an XUI renderer over the same kind of null
// device, so the difference lies in the element tree and its timelines.
void BM_Bare2DGUITickAndRender(benchmark::State& a_rState)
{
	XUITest::NullXUIRenderDevice oDevice(DISPLAY_WIDTH, DISPLAY_HEIGHT);
	T2GUI::Open(TNULL);
	TXUIRenderer* pRenderer = new TXUIRenderer(&oDevice);
	T2GUI* pGUI = T2GUI::GetInstance();
	pGUI->SetRenderer(pRenderer);
	const int iElements = ELEMENTS + SCENES;
	std::vector<T2GUIElement*> vecParents;
	for (int s = 0; s < SCENES; ++s) {
		vecParents.push_back(new T2GUIElement);
		pGUI->GetRootElement()->AddChildTail(vecParents.back());
	}
	// Starting at SCENES counts the three parents in, so 500 children are added and the total is
	// 503.
	for (int i = SCENES; i < iElements; ++i) vecParents[size_t(i % SCENES)]->AddChildTail(new T2GUIElement);
	for (auto _ : a_rState) {
		pGUI->Tick(FRAME_TIME);
		pGUI->Render();
	}
	SetXUIUpdateCounters(a_rState, iElements);
	// The children are deleted by hand before their parent. Unlinking each one makes GetFirstChild
	// return the next, until it returns null.
	for (T2GUIElement* pParent : vecParents) {
		while (T2GUIElement* pChild = pParent->GetFirstChild()) delete pChild->Unlink();
		delete pParent;
	}
	// The GUI must let go of the renderer before it is deleted, or it would be left holding a
	// dangling pointer when it closes.
	pGUI->SetRenderer(TNULL);
	delete pRenderer;
	T2GUI::Close();
}
BENCHMARK(BM_Bare2DGUITickAndRender)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
