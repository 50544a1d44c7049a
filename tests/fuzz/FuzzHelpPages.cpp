// libFuzzer target: a spoken text from the input through the page split of the help scene and
// the challenge briefing, then through the help scene itself. Byte 0 says how many commands the
// script has, the next bytes are the script (even: accept, odd: tick that many frames), the rest
// the text in UTF-16 units. The split must give 1 to 8 pages whose starts and texts put the
// whole text back together; the scene shows it page by page and closes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/APlomTextPages.h"
#include "game/XUI/InGame/HUD/APlomHelpScene.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

namespace {

constexpr TUINT32 FUZZ_HELP_PAGES_HEAP_SIZE = 64u * 1024 * 1024;
constexpr size_t FUZZ_HELP_PAGES_MAX_UNITS = 2048;
const std::string kFuzzHelpPagesFile = "helphud.xur";

// The pages joined by the separator give the text back, and each start is where its page is.
void FuzzHelpPagesCheckSplit(const std::u16string& a_rText)
{
	APlomTextPages oPages;
	oPages.Split(a_rText.c_str());
	const int iPages = oPages.GetNumPages();
	if (iPages < 1 || iPages > APlomTextPages::MAXPAGES) abort();
	std::u16string strJoined;
	for (int i = 0; i < iPages; ++i) {
		if (oPages.GetPageStart(i) != int(strJoined.size())) abort();
		strJoined += oPages.GetPage(i);
		if (i + 1 < iPages) strJoined += APlomTextPages::SEPARATOR;
	}
	if (strJoined != a_rText) abort();
	if (oPages.GetPage(iPages) != nullptr || APlomTextPages::IsPaged(a_rText.c_str()) != (a_rText.find(u'*') != std::u16string::npos))
		abort();
}

// Scene 0 of "helphud.xur" with its parts at their load-order ids: the text (5) a reveal label.
void FuzzHelpPagesAddScene(UiDriver& a_rDriver)
{
	std::vector<VarenFormats::XURBlockSpec> vecParts;
	for (int iId = 1; iId <= APlomHelpScene::ID_Prompt; ++iId) {
		UiControlProps oProps;
		std::u16string strType = u"XuiControl";
		std::vector<VarenFormats::XURLevelSpec> vecLevels;
		if (iId == APlomHelpScene::ID_Text) {
			oProps.m_strClassOverride = u"APlomTextReveal";
			strType = u"XuiLabel";
			vecLevels.push_back(UiDriver::Absent());
		}
		const std::string strId = "Part" + std::to_string(iId);
		vecParts.push_back(a_rDriver.Control(strType, std::u16string(strId.begin(), strId.end()), {0.0f, 0.0f, 200.0f, 40.0f},
		                                     oProps, vecLevels, {}, kFuzzHelpPagesFile));
	}
	UiControlProps oScene;
	oScene.m_strClassOverride = u"APlomHelpScene";
	a_rDriver.AddScene(a_rDriver.Control(u"XuiScene", u"HelpHud", {0.0f, 0.0f, 800.0f, 600.0f}, oScene, {},
	                                     std::move(vecParts), kFuzzHelpPagesFile),
	                   kFuzzHelpPagesFile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	TMemory::InitParams oParams{0, FUZZ_HELP_PAGES_HEAP_SIZE};
	if (TMemory::Initialise(oParams) != 0) return 1;
	// The scene holds play only over the in-game state, which is absent here: its checks report.
	TDebug_SetAssertHook([](const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {});
	testing::TestEventListeners& rListeners = testing::UnitTest::GetInstance()->listeners();
	delete rListeners.Release(rListeners.default_result_printer());
	APlomXUIClasses::Register();
	TXUIResource::RegisterOverrideClass(&TGetClass(APlomTextReveal));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (a_uiSize < 1) return 0;
	const size_t uiCommands = a_pData[0] % 32;
	if (a_uiSize < 1 + uiCommands) return 0;
	const uint8_t* pScript = a_pData + 1;
	std::u16string strText;
	for (size_t i = 1 + uiCommands; i + 1 < a_uiSize && strText.size() < FUZZ_HELP_PAGES_MAX_UNITS; i += 2) {
		const char16_t cUnit = char16_t(a_pData[i] | (a_pData[i + 1] << 8));
		if (cUnit == 0) break;
		strText += cUnit;
	}
	FuzzHelpPagesCheckSplit(strText);

	UiDriver oDriver;
	FuzzHelpPagesAddScene(oDriver);
	if (!oDriver.Load()) return 0;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource(kFuzzHelpPagesFile.c_str()), u"HelpHud", TFALSE);
	if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomHelpScene))) abort();
	APlomHelpScene* pHelp = static_cast<APlomHelpScene*>(pScene);
	pHelp->SetText(-1, strText.c_str());
	pXUI->PushScene(TNULL, pHelp);
	for (size_t i = 0; i < uiCommands; ++i) {
		if (pScript[i] % 2 == 0) {
			oDriver.Command(TXUIScene::BUTTON_ACCEPT);
		} else {
			oDriver.Tick(pScript[i] / 2);
		}
	}
	oDriver.Tick(2);
	return 0;
}
