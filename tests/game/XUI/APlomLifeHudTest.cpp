// The lives counter over a scene file: registering with the player record, the printed lives,
// the change and pending animations, and the player manager and pickups reaching it.

#include <gtest/gtest.h>

#include <memory>

#include "game/Entities/APickupNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;

namespace {

const std::string kLifeHudFile = "lifehud.xur";

class APlomLifeHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		// The frame ranges the tests look for: EXPECT_EQ on Frame can only see names that this
		// visual carries.
		m_oDriver.AddSkinVisual(u"LivesVisual", Ranges({{u"ChangeLives", u"EndChangeLives"},
		                                                {u"StartLifePending", u"EndLifePending"},
		                                                {u"Normal", u"EndNormal"}}));
		SceneFile oFile(m_oDriver, kLifeHudFile);
		oFile.AddScene(u"Lives", u"APlomLifeHud", u"LivesVisual", {});
		ASSERT_TRUE(m_oDriver.Load());
		m_pHud = CreateScene<APlomLifeHud>(kLifeHudFile, u"Lives");
		ASSERT_NE(m_pHud, nullptr);
		// Written before any test calls SetPlayer, so binding finds 3 in the record and prints it
		// at once.
		Record().m_iLives = 3;
	}

	APlayerManager::PlomData& Record() { return *m_oPlayers.GetPlomData(TUINT8(0)); }

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	APlayerManager m_oPlayers;
	APlomLifeHud* m_pHud = nullptr;
};

} // namespace

TEST_F(APlomLifeHudTest, BindingToAPlayerRegistersWithItsRecordUntilDestroyed)
{
	m_pHud->SetPlayer(0);
	EXPECT_EQ(Record().m_pLifeHud, m_pHud);
	EXPECT_EQ(std::u16string(m_pHud->GetLivesText()), u"3");
	EXPECT_EQ(UiDriver::Frame(m_pHud), "ChangeLives");
	// The record holds a raw pointer to the HUD, so destruction has to clear it; otherwise the
	// LoseLife below would reach a deleted object.
	delete m_pHud;
	m_pHud = nullptr;
	EXPECT_EQ(Record().m_pLifeHud, nullptr);
	Record().LoseLife(TFALSE);
	EXPECT_EQ(Record().m_iLives, 2) << "a record without its HUD still counts";
}

TEST_F(APlomLifeHudTest, NoChangeAnimationPlaysWhileALifeIsPending)
{
	m_pHud->SetPlayer(0);
	m_pHud->SetLifePending(TTRUE);
	EXPECT_EQ(UiDriver::Frame(m_pHud), "StartLifePending");
	m_pHud->SetLives(7, TTRUE);
	EXPECT_EQ(std::u16string(m_pHud->GetLivesText()), u"7");
	EXPECT_EQ(UiDriver::Frame(m_pHud), "StartLifePending") << "no ChangeLives while pending";
	m_pHud->SetLifePending(TTRUE);
	// Pending is a state and not a count: after two calls with TTRUE, one TFALSE is enough to
	// return to "Normal".
	m_pHud->SetLifePending(TFALSE);
	EXPECT_EQ(UiDriver::Frame(m_pHud), "Normal");
	m_pHud->SetLives(6, TFALSE);
	EXPECT_EQ(UiDriver::Frame(m_pHud), "Normal") << "a quiet change only prints";
	// The longest text tried: a minus sign and six digits.
	m_pHud->SetLives(-123456, TTRUE);
	EXPECT_EQ(std::u16string(m_pHud->GetLivesText()), u"-123456") << "seven characters fit";
	EXPECT_EQ(UiDriver::Frame(m_pHud), "ChangeLives");
}

TEST_F(APlomLifeHudTest, ThePlayerManagerAndTheLifePickupUpdateTheRegisteredHud)
{
	m_pHud->SetPlayer(0);
	m_pHud->SetLifePending(TTRUE);
	// The record starts at 3, so the registered HUD prints 2 even though a life is pending.
	Record().LoseLife(TFALSE);
	EXPECT_EQ(std::u16string(m_pHud->GetLivesText()), u"2");
	m_pHud->SetLifePending(TFALSE);
	// Writing the field does not tell the HUD; PlayLifeChange is what makes it print the 4.
	Record().m_iLives = 4;
	APickupNeighbours::Get().PlayLifeChange(0);
	EXPECT_EQ(std::u16string(m_pHud->GetLivesText()), u"4");
	EXPECT_EQ(UiDriver::Frame(m_pHud), "ChangeLives");
	// MAX_PLAYERS is one past the last player index. Nothing is expected afterwards; the call just
	// has to return without reaching for a record.
	APickupNeighbours::Get().PlayLifeChange(APlayerManager::MAX_PLAYERS);
}
