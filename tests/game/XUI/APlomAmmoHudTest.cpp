// The ammo HUD over a scene file whose visual holds two figures and a text: hiding without a
// colour, tinting every figure (ink included), skipping the text, and the hero's pointer.

#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUIFigure.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/APlomAmmoHud.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;

namespace {

const std::string kAmmoHudFile = "ammohud.xur";

// Holds a HUD created from the scene file and a hero in player slot 1. The HUD is not tied to that
// hero until a test calls SetPlayer(1).
class APlomAmmoHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		const std::string& rSkin = UiTest::UI_SKIN_FILE;
		// The text sits between the two figures, so a HUD that stopped at the first child of
		// another type would leave Rim untinted.
		m_oDriver.AddSkinVisual(
		    u"AmmoVisual", Ranges({{u"Normal", u"EndNormal"}}),
		    {m_oDriver.Element(u"XuiFigure", u"Drop", {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {}, rSkin),
		     m_oDriver.Element(u"XuiText", u"Label", {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {}, rSkin),
		     m_oDriver.Element(u"XuiFigure", u"Rim", {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {}, rSkin)});
		SceneFile oFile(m_oDriver, kAmmoHudFile);
		oFile.AddScene(u"Ammo", u"APlomAmmoHud", u"AmmoVisual", {});
		ASSERT_TRUE(m_oDriver.Load());
		m_pHud = CreateScene<APlomAmmoHud>(kAmmoHudFile, u"Ammo");
		ASSERT_NE(m_pHud, nullptr);
		ASSERT_NE(m_pHud->GetVisual(), nullptr);
		m_pHero = std::make_unique<APlomEntity>();
		m_oPlayers.GetPlomData(TUINT8(1))->m_pPlom = m_pHero.get();
	}
	// Clears the slot before m_pHero is destroyed, since the player manager lives longer.
	void TearDown() override { m_oPlayers.GetPlomData(TUINT8(1))->m_pPlom = nullptr; }

	// The fill colours of the visual's figures, in order.
	std::vector<TUINT32> Fills()
	{
		std::vector<TUINT32> vecFills;
		Varen::TXUIElement* pVisual = m_pHud->GetVisual();
		for (Varen::T2GUIElement* pChild = pVisual->GetFirstChild(); pChild != nullptr; pChild = pVisual->GetNextChild(pChild)) {
			// The type is checked before the cast, so the text adds no entry and the result holds
			// two colours, Drop then Rim.
			if (static_cast<Varen::TXUIElement*>(pChild)->IsA(&TGetClass(Varen::TXUIFigure)))
				vecFills.push_back(static_cast<Varen::TXUIFigure*>(pChild)->GetFillColour());
		}
		return vecFills;
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	APlayerManager m_oPlayers;
	// Not deleted by the fixture; a test that deletes it sets it to null.
	APlomAmmoHud* m_pHud = nullptr;
	std::unique_ptr<APlomEntity> m_pHero;
};

} // namespace

TEST_F(APlomAmmoHudTest, NoColourHidesAndEachColourTintsEveryFigure)
{
	const TUINT aColours[] = {APlomColourComponent::COLOUR_YELLOW, APlomColourComponent::COLOUR_PURPLE,
	                          APlomColourComponent::COLOUR_BLACK};
	m_pHud->SetColour(0);
	EXPECT_FALSE(m_pHud->IsVisible());
	for (TUINT uiColour : aColours) {
		// A new capture for each colour, so the report about the text child has to come every time
		// and not just on the first pass.
		VarenTest::AssertCapture oNotAFigure;
		m_pHud->SetColour(uiColour);
		EXPECT_TRUE(m_pHud->IsVisible()) << uiColour;
		const TUINT32 uiARGB = APlomColourComponent::GetPaintARGB(uiColour);
		EXPECT_EQ(Fills(), (std::vector<TUINT32>{uiARGB, uiARGB})) << uiColour;
		EXPECT_TRUE(oNotAFigure.Saw("TXUIFigure")) << "the text child is reported and skipped";
		m_pHud->SetColour(0);
		EXPECT_FALSE(m_pHud->IsVisible());
	}
	// Created without a scene file, so it has no visual and must stay hidden even when given a
	// colour.
	APlomAmmoHud oLoose;
	oLoose.SetColour(APlomColourComponent::COLOUR_RED);
	EXPECT_FALSE(oLoose.IsVisible()) << "no visual: nothing to show";
}

TEST_F(APlomAmmoHudTest, TheHeroTellsItsColourUntilTheHudIsDestroyed)
{
	VarenTest::AssertCapture oNotAFigure;
	// Makes the HUD visible first, so that the hiding checked below must come from SetPlayer
	// reading the hero's missing colour.
	m_pHud->SetColour(APlomColourComponent::COLOUR_RED);
	m_pHud->SetPlayer(1);
	// SetPlayer links both ways: the hero now points to the HUD, and that is how later colour
	// changes reach it.
	EXPECT_EQ(m_pHero->GetAmmoHud(), m_pHud);
	EXPECT_FALSE(m_pHud->IsVisible()) << "a hero without a colour component is colourless";
	// Ink over green is shown as ink.
	APlomNeighbours::Get().OnColourChanged(m_pHero.get(), APlomColourComponent::COLOUR_InkBit | APlomColourComponent::COLOUR_GREEN);
	EXPECT_TRUE(m_pHud->IsVisible());
	// The hero reports ink bit plus green, but the expected fill is the paint of COLOUR_BLACK, so
	// the HUD has to reduce any inked colour to black before the lookup.
	const TUINT32 uiInk = APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_BLACK);
	EXPECT_EQ(Fills(), (std::vector<TUINT32>{uiInk, uiInk}));
	// The HUD's destructor has to clear the hero's pointer to it.
	delete m_pHud;
	m_pHud = nullptr;
	EXPECT_EQ(m_pHero->GetAmmoHud(), nullptr);
	// Has no expectation of its own: with the HUD gone, the change must simply find nothing to
	// tell. A pointer left behind would lead to freed memory here.
	APlomNeighbours::Get().OnColourChanged(m_pHero.get(), APlomColourComponent::COLOUR_BLUE);
}

TEST_F(APlomAmmoHudTest, APlayerPastTheFourthIsRefused)
{
	VarenTest::AssertCapture oAsserts;
	// Player indices start at zero, so MAX_PLAYERS is the first one out of range. It must raise
	// the assert and leave the hero in slot 1 unlinked.
	m_pHud->SetPlayer(APlayerManager::MAX_PLAYERS);
	EXPECT_TRUE(oAsserts.Saw("MAX_PLAYERS"));
	EXPECT_EQ(m_pHero->GetAmmoHud(), nullptr);
	// Index 2 is in range but its slot is empty, so the call has no hero to link and the one in
	// slot 1 stays untouched.
	m_pHud->SetPlayer(2);
	EXPECT_EQ(m_pHero->GetAmmoHud(), nullptr) << "player 3 has no hero";
}
