// libFuzzer target: the XUI controls driven as a player drives them. Each input writes, through
// the UI test driver, a skin whose list visual holds an item template and scroll ends, and a
// scene of every control type (buttons, back, message-box and navigation buttons, check box,
// radio group and buttons, edit box, progress and slider bars, list, common list, group, label,
// HTML control and caret, beside HTML and sound elements) whose class levels, navigation names
// and class overrides come from the input; a second scene file is the target of navigation.
// When the files load, the input's remaining bytes are a script of UI commands, pointer moves
// and presses, frames and list operations with any index.

#include <fuzzer/FuzzedDataProvider.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

namespace {

// A list whose item count the input sets, as a game list sets its own.
class FuzzXCList : public TXUIList
{
	TDECLARE_CLASS(FuzzXCList, TXUIList)

public:
	FuzzXCList() { m_uiNumItems = s_uiItems; }

	static TUINT32 s_uiItems;
};

TUINT32 FuzzXCList::s_uiItems = 0;

} // namespace

constinit TClass FuzzXCList::ms_oClass("FuzzXCList", &TGetClass(TXUIList), &TCreateObject<FuzzXCList>,
                                      &TCreateObjectInPlace<FuzzXCList>, &TClassNoOperation, &TClassNoOperation,
                                      TUINT16(0), TUINT16(1), TUINT32(sizeof(FuzzXCList)),
                                      TUINT32(alignof(FuzzXCList)));
[[maybe_unused]] static const TBOOL s_bFuzzXUIControlsLinked = FuzzXCList::ms_oClass.AttachToParent();

namespace {

constexpr TUINT32 FUZZ_XC_MAX_ITEMS = 40;
constexpr TUINT32 FUZZ_XC_HEAP_SIZE = 128u * 1024 * 1024;
constexpr int FUZZ_XC_MAX_STEPS = 48;
constexpr int FUZZ_XC_MAX_TICKS = 30;
constexpr size_t FUZZ_XC_MAX_LEVEL_BYTES = 12;
constexpr int FUZZ_XC_POINTER_RANGE = 1400;

// A control type and the number of its class levels above the control level.
struct FuzzXCType
{
	const char16_t* m_wszType;
	int m_iLevels;
};

constexpr FuzzXCType s_aFuzzXCTypes[] = {
    {u"XuiButton", 1},    {u"XuiBackButton", 2},  {u"XuiMessageBoxButton", 2}, {u"XuiNavButton", 2},
    {u"XuiCheckbox", 1},  {u"XuiEdit", 1},        {u"XuiProgressBar", 1},      {u"XuiSlider", 1},
    {u"XuiList", 1},      {u"XuiCommonList", 2},  {u"XuiLabel", 1},            {u"XuiControl", 0},
    {u"XuiHtmlControl", 1}, {u"XuiCaret", 1},
};

// Element types beside the controls, with their class levels above the element level.
constexpr FuzzXCType s_aFuzzXCElementTypes[] = {
    {u"XuiHtmlElement", 1}, {u"XuiHtmlPresenter", 1}, {u"XuiSoundXACT", 2}, {u"XuiSoundXAudio", 2}};

// Strings written first, so that small string indices from the input name them.
const char16_t* const s_apFuzzXCStrings[] = {
    u"other.xur", u"Other.xur", u"Yes\r\nNo\r\nMaybe\r\n", u"a.png\r\nb.png\r\n", u"\r\nOther.xur\r\n",
    u"skin2XuiList", u"abc", u"FuzzXCList", u"UiDriverScene", u"C0", u"C1", u"C2", u"Radio",
};

const char16_t* const s_apFuzzXCOverrides[] = {u"", u"FuzzXCList", u"UiDriverScene", u"TXUIList", u"TXUIButton"};

// A class level whose presence, mask and value bytes are the input's.
VarenFormats::XURLevelSpec FuzzXCLevel(FuzzedDataProvider& a_rInput)
{
	VarenFormats::XURLevelSpec oLevel;
	oLevel.m_bPresent = a_rInput.ConsumeBool();
	if (!oLevel.m_bPresent) return oLevel;
	oLevel.m_uiMask = a_rInput.ConsumeIntegral<uint8_t>();
	const size_t uiBytes = a_rInput.ConsumeIntegralInRange<size_t>(0, FUZZ_XC_MAX_LEVEL_BYTES);
	for (uint8_t uiByte : a_rInput.ConsumeBytes<uint8_t>(uiBytes)) oLevel.m_oValues.U8(uiByte);
	return oLevel;
}

std::vector<VarenFormats::XURLevelSpec> FuzzXCLevels(FuzzedDataProvider& a_rInput, int a_iLevels)
{
	std::vector<VarenFormats::XURLevelSpec> vecLevels;
	for (int i = 0; i < a_iLevels; ++i) vecLevels.push_back(FuzzXCLevel(a_rInput));
	return vecLevels;
}

UiRect FuzzXCRect(FuzzedDataProvider& a_rInput)
{
	return {a_rInput.ConsumeFloatingPointInRange(-50.0f, 600.0f), a_rInput.ConsumeFloatingPointInRange(-50.0f, 400.0f),
	        a_rInput.ConsumeFloatingPointInRange(0.0f, 300.0f), a_rInput.ConsumeFloatingPointInRange(0.0f, 200.0f)};
}

std::u16string FuzzXCPick(FuzzedDataProvider& a_rInput, const std::vector<std::u16string>& a_rvecNames)
{
	return a_rvecNames[a_rInput.ConsumeIntegralInRange<size_t>(0, a_rvecNames.size() - 1)];
}

void FuzzXCWriteSkin(UiDriver& a_rDriver, FuzzedDataProvider& a_rInput)
{
	for (const char16_t* wszString : s_apFuzzXCStrings) a_rDriver.S(wszString, UI_SKIN_FILE);
	a_rDriver.File(UI_SKIN_FILE).Tables().Vector(a_rInput.ConsumeFloatingPointInRange(-10.0f, 10.0f),
	                                             a_rInput.ConsumeFloatingPointInRange(-10.0f, 10.0f));
	std::vector<VarenFormats::XURBlockSpec> vecVisual = {
	    a_rDriver.Control(u"XuiListItem", u"Item", FuzzXCRect(a_rInput), {}, FuzzXCLevels(a_rInput, 2), {}, UI_SKIN_FILE)};
	for (int i = a_rInput.ConsumeIntegralInRange(0, 4); i > 0; --i)
		vecVisual.push_back(
		    a_rDriver.Control(u"XuiScrollEnd", u"End", {}, {}, FuzzXCLevels(a_rInput, 1), {}, UI_SKIN_FILE));
	a_rDriver.AddSkinVisual(u"XuiList", UiDriver::StandardFrames(), vecVisual);
}

void FuzzXCWriteScenes(UiDriver& a_rDriver, FuzzedDataProvider& a_rInput)
{
	for (const char16_t* wszString : s_apFuzzXCStrings) a_rDriver.S(wszString);
	std::vector<std::u16string> vecIds = {u"", u"Radio"};
	for (size_t i = 0; i < std::size(s_aFuzzXCTypes); ++i) vecIds.push_back(u"C" + std::u16string(1, u'0' + char16_t(i)));

	std::vector<VarenFormats::XURBlockSpec> vecControls;
	for (size_t i = 0; i < std::size(s_aFuzzXCTypes); ++i) {
		UiControlProps oProps;
		oProps.m_strNavLeft = FuzzXCPick(a_rInput, vecIds);
		oProps.m_strNavRight = FuzzXCPick(a_rInput, vecIds);
		oProps.m_strNavUp = FuzzXCPick(a_rInput, vecIds);
		oProps.m_strNavDown = FuzzXCPick(a_rInput, vecIds);
		oProps.m_strText = a_rInput.ConsumeBool() ? u"Text" : u"";
		oProps.m_strClassOverride = s_apFuzzXCOverrides[a_rInput.ConsumeIntegralInRange<size_t>(
		    0, std::size(s_apFuzzXCOverrides) - 1)];
		if (a_rInput.ConsumeBool()) oProps.m_oEnabled = a_rInput.ConsumeBool();
		const FuzzXCType& rType = s_aFuzzXCTypes[i];
		vecControls.push_back(a_rDriver.Control(rType.m_wszType, vecIds[i + 2], FuzzXCRect(a_rInput), oProps,
		                                        FuzzXCLevels(a_rInput, rType.m_iLevels)));
	}
	std::vector<VarenFormats::XURBlockSpec> vecRadios;
	for (int i = a_rInput.ConsumeIntegralInRange(0, 3); i > 0; --i)
		vecRadios.push_back(a_rDriver.Control(u"XuiRadioButton", u"R" + std::u16string(1, u'0' + char16_t(i)),
		                                      FuzzXCRect(a_rInput), {}, FuzzXCLevels(a_rInput, 1)));
	vecControls.push_back(a_rDriver.Control(u"XuiRadioGroup", u"Radio", FuzzXCRect(a_rInput), {},
	                                        FuzzXCLevels(a_rInput, 1), vecRadios));
	for (const FuzzXCType& rType : s_aFuzzXCElementTypes)
		vecControls.push_back(
		    a_rDriver.Element(rType.m_wszType, u"", FuzzXCRect(a_rInput), FuzzXCLevels(a_rInput, rType.m_iLevels)));
	vecControls.push_back(a_rDriver.Element(u"XuiGroup", u"Group", FuzzXCRect(a_rInput), {FuzzXCLevel(a_rInput)},
	                                        {a_rDriver.Control(u"XuiButton", u"Inner", FuzzXCRect(a_rInput))}));
	a_rDriver.AddScene(a_rDriver.Scene(u"Menu", vecControls, FuzzXCPick(a_rInput, vecIds)));

	a_rDriver.S(u"Other", "other.xur");
	a_rDriver.AddScene(
	    a_rDriver.Scene(u"Other", {a_rDriver.Control(u"XuiBackButton", u"Back", {}, {}, {}, {}, "other.xur")}, u"Back",
	                    "other.xur"),
	    "other.xur");
}

// List operations with any index, as game code may call them.
void FuzzXCListStep(UiDriver& a_rDriver, FuzzedDataProvider& a_rInput)
{
	TXUIList* pList = a_rDriver.Get<TXUIList>(u"Menu\\C8");
	if (pList == nullptr) pList = a_rDriver.Get<TXUIList>(u"Menu\\C9");
	if (pList == nullptr) return;
	const int iIndex = a_rInput.ConsumeIntegralInRange(-2, int(FUZZ_XC_MAX_ITEMS) + 2);
	switch (a_rInput.ConsumeIntegralInRange(0, 5)) {
		case 0: pList->SetFocussedItem(iIndex); break;
		case 1: pList->ChangeFocussedItem(TUINT32(iIndex)); break;
		case 2: pList->SetItemChecked(iIndex, a_rInput.ConsumeBool()); break;
		case 3: pList->SetItemText(iIndex, u"Set"); break;
		case 4: pList->SetItemEnabled(iIndex, a_rInput.ConsumeBool()); break;
		default: pList->UpdateScrollIndicator(iIndex, a_rInput.ConsumeBool()); break;
	}
}

void FuzzXCRunScript(UiDriver& a_rDriver, FuzzedDataProvider& a_rInput)
{
	for (int iStep = 0; iStep < FUZZ_XC_MAX_STEPS && a_rInput.remaining_bytes() > 0; ++iStep) {
		const int iOp = a_rInput.ConsumeIntegralInRange(0, 9);
		if (iOp <= TXUIScene::BUTTON_RIGHT) {
			a_rDriver.Command(iOp, a_rInput.ConsumeIntegralInRange(0, 1));
		} else if (iOp == 6) {
			a_rDriver.PointerMove(a_rInput.ConsumeIntegralInRange(-FUZZ_XC_POINTER_RANGE, FUZZ_XC_POINTER_RANGE),
			                      a_rInput.ConsumeIntegralInRange(-FUZZ_XC_POINTER_RANGE, FUZZ_XC_POINTER_RANGE));
		} else if (iOp == 7) {
			a_rDriver.PointerButton(a_rInput.ConsumeIntegralInRange(0, 2));
		} else if (iOp == 8) {
			a_rDriver.Tick(a_rInput.ConsumeIntegralInRange(1, FUZZ_XC_MAX_TICKS));
		} else {
			FuzzXCListStep(a_rDriver, a_rInput);
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// The engine heap, as in the program: scene files load into piles carved from it.
	TMemory::InitParams oParams{0, FUZZ_XC_HEAP_SIZE};
	if (TMemory::Initialise(oParams) != 0) return 1;
	// Malformed input asserts and the driver reports refusals as test failures: neither is shown.
	TDebug_SetAssertHook([](const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {});
	testing::TestEventListeners& rListeners = testing::UnitTest::GetInstance()->listeners();
	delete rListeners.Release(rListeners.default_result_printer());
	TXUIResource::RegisterOverrideClass(&TGetClass(FuzzXCList));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	FuzzedDataProvider oInput(a_pData, a_uiSize);
	FuzzXCList::s_uiItems = oInput.ConsumeIntegralInRange<TUINT32>(0, FUZZ_XC_MAX_ITEMS);
	UiDriver oDriver;
	FuzzXCWriteSkin(oDriver, oInput);
	FuzzXCWriteScenes(oDriver, oInput);
	if (!oDriver.Load()) return 0;
	if (oDriver.Show(u"Menu") == nullptr) return 0;
	FuzzXCRunScript(oDriver, oInput);
	return 0;
}
