// The language step on the booted sample data with the store reporting French: the step takes
// the store's language, reloads the user interface's data from the French folder and hands over
// to the save/load start state without any input.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Varen/TUtil.h"
#include "game/GameInterface/ASaveLoadStartAppState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Main/SteamManager.h"
#include "game/XUI/FrontEnd/APlomLanguageMenu.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/platform/steam/FakeSteam.h"
#include "tests/support/LogCapture.h"

namespace VarenTest {
namespace {

constexpr TINT kLanguageStepFrench = 7;

class APlomLanguageMenuTest : public SampleApplicationTest
{
protected:
	void SetUp() override
	{
		m_pSteam = std::make_unique<FakeSteam>("full", SteamManager::STORE_APP_ID);
		m_pSteam->Get<void (*)(const char*)>("FakeSteam_SetLanguage")("french");
		SampleApplicationTest::SetUp();
	}
	void TearDown() override
	{
		SampleApplicationTest::TearDown();
		m_pSteam.reset();
	}

	const APlomLanguageMenu* LanguageStep() const
	{
		const AXUIState* pState = Varen::TObject::DynamicCast<AXUIState>(Current());
		const Varen::TXUIScene* pScene = pState != nullptr ? pState->GetScene() : nullptr;
		return pScene != nullptr && pScene->IsA(&TGetClass(APlomLanguageMenu)) ? static_cast<const APlomLanguageMenu*>(pScene)
		                                                                       : nullptr;
	}

	std::unique_ptr<FakeSteam> m_pSteam;
};

TEST_F(APlomLanguageMenuTest, TheStoresFrenchIsAppliedAndTheSaveLoadStartFollowsWithoutInput)
{
	LogCapture oLog;
	ASSERT_TRUE(FramesUntil([&] { return LanguageStep() != nullptr; }));
	EXPECT_EQ(LanguageStep()->GetSelection(), -1);
	ASSERT_NE(ALocaleManager::GetSingleton()->GetLanguage(), kLanguageStepFrench);

	ASSERT_TRUE(FramesUntil([&] { return Varen::TObject::DynamicCast<ASaveLoadStartAppState>(Current()) != nullptr; }));
	EXPECT_EQ(ALocaleManager::GetSingleton()->GetLanguage(), kLanguageStepFrench);
	// The skins and packages came from the French folder, and all of them loaded.
	EXPECT_STREQ(AXUIPackages::MakeXUIPath("common.vrb"), "data/xui/FR/common.vrb");
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Common));
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_TRUE(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty()) << oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).front();
}

} // namespace
} // namespace VarenTest
