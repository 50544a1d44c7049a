// libFuzzer target: the game's screen and HUD scenes over scene records from the input. Each
// input writes, through the UI test driver, one scene per registered screen class (and one
// plain scene) whose children, their types, ids, rectangles and class levels come from the
// input; each scene is created as its class, shown and ticked for a few hundred frames.
// A screen class that needs game services gets recording fakes here, beside its row.

#include <fuzzer/FuzzedDataProvider.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIScene.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/ElementTypes/AGUIMusicScene.h"
#include "game/XUI/FrontEnd/APlomChooseProfileMenu.h"
#include "game/XUI/FrontEnd/APlomDeleteProfileMenu.h"
#include "game/XUI/FrontEnd/APlomGermanicNameEntry.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"
#include "game/XUI/FrontEnd/APlomKONameSelect.h"
#include "game/XUI/FrontEnd/APlomLanguageMenu.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"
#include "game/XUI/FrontEnd/APlomSplash.h"
#include "game/XUI/FrontEnd/APlomOptionsMenu.h"
#include "game/XUI/FrontEnd/APlomTrackSelection.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

namespace {

// Size of the engine heap set up once at start-up. The other start-up path, VarenFuzz::Start, puts
// the memory manager on the C run time instead and is not used here.
constexpr TUINT32 FUZZ_SCREENS_HEAP_SIZE = 128u * 1024 * 1024;
// Limit for one parent, not for a whole scene. With nesting down to depth 2 a scene can reach 12 +
// 144 + 1728 = 1884 elements, so raising this grows the worst case by its cube.
constexpr int FUZZ_SCREENS_MAX_CHILDREN = 12;
constexpr int FUZZ_SCREENS_TICKS = 240;
constexpr size_t FUZZ_SCREENS_MAX_LEVEL_BYTES = 12;

// One kind of child the input can pick: the type written to the record, how many class levels
// follow it, and which driver call builds it.
struct FuzzScreensType
{
	const char16_t* m_wszType;
	// Class levels above the element level.
	int m_iLevels;
	// True builds the child through UiDriver::Control, which takes text and a class override;
	// false uses UiDriver::Element, which takes neither, so a class named in such a row would be
	// ignored.
	bool m_bControl;
	// A registered class the control is created as; none when null.
	const char16_t* m_wszClass = nullptr;
};

// A type may appear again with a class override, as XuiLabel does. The input picks a row by index
// within the table's size, so adding, removing or moving rows changes what existing inputs decode
// to.
constexpr FuzzScreensType s_aFuzzScreensTypes[] = {
    {u"XuiText", 1, false},   {u"XuiImage", 1, false},  {u"XuiFigure", 1, false}, {u"XuiGroup", 1, false},
    {u"XuiControl", 0, true}, {u"XuiButton", 1, true},  {u"XuiLabel", 1, true},   {u"XuiProgressBar", 1, true},
    {u"XuiScene", 1, true},   {u"XuiTabScene", 2, true},
    {u"XuiLabel", 1, true, u"APlomTextReveal"}, {u"XuiControl", 0, true, u"APlomBackgroundImage"},
    {u"XuiList", 1, true, u"APlomCarouselList"}, {u"XuiSlider", 1, true}, {u"XuiCheckbox", 1, true},
    {u"XuiList", 1, true, u"APlomTrackList"},
    {u"XuiBackButton", 2, true},
};

// Child ids the screens look their parts up by; a screen class adds the names it finds.
const char16_t* const s_apFuzzScreensIds[] = {
    u"",      u"Text",   u"Timer", u"Goal",   u"Score", u"Banner", u"Reticle", u"Splat",
    u"Meter", u"Bar",    u"Icon",  u"Glow",   u"Back",  u"Title",  u"Value",   u"Percent",
    u"GenericCounter", u"ChallengePaint1", u"ChallengePaint2", u"Paint1", u"Paint2", u"PaintNumber1", u"PaintNumber2",
    u"ColourEnergy", u"LandmarkShake", u"ProgressBody", u"Paint", u"Threat", u"PlayerMarker", u"Medal", u"ScaleGroup",
    u"MusicScene", u"Locked", u"Static", u"XuiMPFrame",
    u"TabScene", u"Tab1", u"Tab2", u"Tab3", u"Message", u"Next", u"Prev", u"XuiNineGridColored", u"bg1", u"bg2",
    u"Award1", u"Award2", u"Medals", u"gp", u"100percent", u"ItemType", u"Description", u"Bling", u"Sparkle",
    u"Sparkle1", u"RevHead1", u"RevHead4", u"Resume", u"Quit", u"Reset", u"Options", u"Challenge", u"Difficulty", u"Type",
    u"Summary", u"Layer1", u"Layer2", u"Layer3", u"Layer4", u"Layer5", u"SpeechBubble", u"Button", u"Continue",
    u"LoadingIndicator", u"LevelName", u"RaceButton", u"PlainButton", u"RacePulse", u"XuiLabel_Interact", u"XuiImage1_key",
    u"Achievement1", u"Achievement6", u"bgshape", u"XuiButton1", u"XuiButton4", u"XuiNavButton1", u"LevelName2",
};

// Gathers the classes to test in a fixed order, which decides the scene each one gets and so which
// input bytes it is fed.
std::vector<const TClass*> FuzzScreensClasses()
{
	std::vector<const TClass*> vecClasses;
	for (TINT i = 0; i < APlomXUIClasses::s_iNumRows; ++i) {
		// Rows without a class are skipped, and so are classes that do not derive from TXUIScene,
		// since each entry is put on a XuiScene record and shown.
		const TClass* pClass = APlomXUIClasses::s_aRows[i].m_pClass;
		if (pClass != TNULL && pClass->IsA(&TGetClass(TXUIScene))) vecClasses.push_back(pClass);
	}
	vecClasses.push_back(&TGetClass(AGUIMusicScene));
	vecClasses.push_back(&TGetClass(APlomOptionsMenu));
	for (const TClass* pTitle : {&TGetClass(APlomSplash), &TGetClass(APlomMainMenu), &TGetClass(APlomLanguageMenu)})
		vecClasses.push_back(pTitle);
	for (const TClass* pProfile : {&TGetClass(APlomChooseProfileMenu), &TGetClass(APlomDeleteProfileMenu),
	                               &TGetClass(APlomGermanicNameEntry), &TGetClass(APlomJPNNameEntryScene),
	                               &TGetClass(APlomKONameSelect)})
		vecClasses.push_back(pProfile);
	vecClasses.push_back(&TGetClass(APlomLevelSelection));
	vecClasses.push_back(&TGetClass(APlomTrackSelection));
	return vecClasses;
}

// Draws one class level. An absent level uses up a single bool and returns at once; a present one
// goes on to its mask and values.
VarenFormats::XURLevelSpec FuzzScreensLevel(FuzzedDataProvider& a_rInput)
{
	VarenFormats::XURLevelSpec oLevel;
	oLevel.m_bPresent = a_rInput.ConsumeBool();
	if (!oLevel.m_bPresent) return oLevel;
	oLevel.m_uiMask = a_rInput.ConsumeIntegral<uint8_t>();
	// The length is drawn apart from the mask, so the two need not agree: a mask with many bits
	// set may be followed by no value bytes at all.
	const size_t uiBytes = a_rInput.ConsumeIntegralInRange<size_t>(0, FUZZ_SCREENS_MAX_LEVEL_BYTES);
	for (uint8_t uiByte : a_rInput.ConsumeBytes<uint8_t>(uiBytes)) oLevel.m_oValues.U8(uiByte);
	return oLevel;
}

// The first two values can fall outside the 1280 by 720 scene on either side, and the last two can
// be zero but not negative. Braces evaluate from left to right, so the same bytes give the same
// rectangle.
UiRect FuzzScreensRect(FuzzedDataProvider& a_rInput)
{
	return {a_rInput.ConsumeFloatingPointInRange(-100.0f, 1400.0f), a_rInput.ConsumeFloatingPointInRange(-100.0f, 800.0f),
	        a_rInput.ConsumeFloatingPointInRange(0.0f, 600.0f), a_rInput.ConsumeFloatingPointInRange(0.0f, 400.0f)};
}

// Builds a list of siblings, calling itself for nested ones. Descendants are built before their
// parent, because the parent's driver call takes the finished inner list.
std::vector<VarenFormats::XURBlockSpec> FuzzScreensChildren(UiDriver& a_rDriver, FuzzedDataProvider& a_rInput,
                                                            int a_iDepth)
{
	std::vector<VarenFormats::XURBlockSpec> vecChildren;
	// The count is drawn once, before the loop. An exhausted provider returns the lowest value of
	// a range, here 0, so short inputs end the recursion early.
	for (int i = a_rInput.ConsumeIntegralInRange(0, FUZZ_SCREENS_MAX_CHILDREN); i > 0; --i) {
		const FuzzScreensType& rType =
		    s_aFuzzScreensTypes[a_rInput.ConsumeIntegralInRange<size_t>(0, std::size(s_aFuzzScreensTypes) - 1)];
		// Ids are drawn independently, so siblings may share one or have an empty one, and an id
		// may land on a type its screen does not expect.
		const std::u16string strId =
		    s_apFuzzScreensIds[a_rInput.ConsumeIntegralInRange<size_t>(0, std::size(s_apFuzzScreensIds) - 1)];
		const UiRect oRect = FuzzScreensRect(a_rInput);
		std::vector<VarenFormats::XURLevelSpec> vecLevels;
		for (int l = 0; l < rType.m_iLevels; ++l) vecLevels.push_back(FuzzScreensLevel(a_rInput));
		std::vector<VarenFormats::XURBlockSpec> vecInner;
		// The depth is tested first, so at depth 2 no bool is consumed. Any type may receive
		// children, even text and images.
		if (a_iDepth < 2 && a_rInput.ConsumeBool()) vecInner = FuzzScreensChildren(a_rDriver, a_rInput, a_iDepth + 1);
		if (rType.m_bControl) {
			UiControlProps oProps;
			oProps.m_strText = a_rInput.ConsumeBool() ? u"Text" : u"";
			if (rType.m_wszClass != nullptr) oProps.m_strClassOverride = rType.m_wszClass;
			vecChildren.push_back(a_rDriver.Control(rType.m_wszType, strId, oRect, oProps, vecLevels, vecInner));
		} else {
			vecChildren.push_back(a_rDriver.Element(rType.m_wszType, strId, oRect, vecLevels, vecInner));
		}
	}
	return vecChildren;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	TMemory::InitParams oParams{0, FUZZ_SCREENS_HEAP_SIZE};
	if (TMemory::Initialise(oParams) != 0) return 1;
	// Malformed input asserts and the driver reports refusals as test failures: neither is shown.
	TDebug_SetAssertHook([](const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {});
	// Release hands ownership of the printer to the caller, hence the delete; without the printer,
	// failures recorded by the driver print nothing.
	testing::TestEventListeners& rListeners = testing::UnitTest::GetInstance()->listeners();
	delete rListeners.Release(rListeners.default_result_printer());
	// Registration comes before any input runs, as the scenes and some children refer to their
	// classes by name.
	APlomXUIClasses::Register();
	APlomMenuClasses::Register();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	FuzzedDataProvider oInput(a_pData, a_uiSize);
	const std::vector<const TClass*> vecClasses = FuzzScreensClasses();
	// A new driver for each input, so its scenes do not carry over to the next one.
	UiDriver oDriver;
	for (const char16_t* wszId : s_apFuzzScreensIds) oDriver.S(wszId);
	// Scene i + 1 is created as class i; scene 0 stays plain.
	std::vector<std::u16string> vecScenes;
	// The bound is inclusive because of the plain scene: n classes give n + 1 scenes.
	for (size_t i = 0; i <= vecClasses.size(); ++i) {
		// Two letters keep the ids distinct: scene 0 is SAa, scene 25 is SZa, scene 26 is SAb and
		// scene 27 is SBb.
		const std::u16string strId = u"S" + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(1, char16_t(u'a' + i / 26));
		UiControlProps oProps;
		if (i > 0) {
			const std::string strName = vecClasses[i - 1]->GetName();
			oProps.m_strClassOverride = std::u16string(strName.begin(), strName.end());
		}
		// Drawn in its own statement so that the scene's level is read before its children; C++
		// leaves the evaluation order of function arguments open.
		std::vector<VarenFormats::XURLevelSpec> vecSceneLevels = {FuzzScreensLevel(oInput)};
		oDriver.AddScene(oDriver.Control(u"XuiScene", strId, {0.0f, 0.0f, 1280.0f, 720.0f}, oProps, vecSceneLevels,
		                                 FuzzScreensChildren(oDriver, oInput, 0)));
		vecScenes.push_back(strId);
	}
	// A refused file is an ordinary outcome for such input, not a finding.
	if (!oDriver.Load()) return 0;
	for (const std::u16string& rScene : vecScenes) {
		// A scene that could not be shown is skipped, and the remaining ones still run in the same
		// driver.
		if (oDriver.Show(rScene) == nullptr) continue;
		oDriver.Tick(FUZZ_SCREENS_TICKS);
	}
	return 0;
}
