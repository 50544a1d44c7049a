// The pointer cursor's vision look over a skin whose "Cursor" visual holds the ring and the two
// vision groups: the groups shown and the ring hidden, each group's "image" tinted with the paint
// colour of player 0's hero (ink as ink); off, the ring is back.

#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/APlayerManager.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using UiTest::UiDriver;

// Holds a GUI manager over a skin built in memory, and a hero with a colour component. The hero is
// not given to player 0 here, so a test can first look at the cursor without one.
class AGUICursorVisionTest : public testing::Test
{
protected:
	void SetUp() override
	{
		const std::string& rSkin = UiTest::UI_SKIN_FILE;
		// Makes a group with a single image child, both written to the skin file.
		auto fnGroup = [&](const char16_t* a_wszGroup, const char16_t* a_wszImage) {
			return m_oDriver.Element(u"XuiGroup", a_wszGroup, {0.0f, 0.0f, 40.0f, 40.0f}, {UiDriver::Absent()},
			                         {m_oDriver.Element(u"XuiImage", a_wszImage, {0.0f, 0.0f, 40.0f, 40.0f},
			                                            {UiDriver::Absent()}, {}, rSkin)},
			                         rSkin);
		};
		// Both vision groups name their child "image", so an image can only be told apart by going
		// through its group, as Part does.
		m_oDriver.AddSkinVisual(u"Cursor", UiDriver::StandardFrames(),
		                        {fnGroup(u"CircleGroup", u"XuiImage1"), fnGroup(u"PlomVisionGroup", u"image"),
		                         fnGroup(u"PlomVisionGroup1", u"image")});
		// On failure SetUp ends here with no hero made, yet TearDown still runs, which is why it
		// tests m_pHero.
		ASSERT_TRUE(m_oDriver.Load());
		m_pGUI = std::make_unique<AGUIManager>();
		m_pHero = std::make_unique<APlomEntity>();
		m_pColour = std::make_unique<APlomColourComponent>(m_pHero.get());
		APlomEntityTestAccess::ColourComponent(*m_pHero) = m_pColour.get();
	}
	void TearDown() override
	{
		// The player data outlives the hero, as m_oPlayers is declared before it, so the pointer
		// is cleared first.
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
		// Members are destroyed in reverse order, the colour component before the hero, so the
		// hero must let go of it here.
		if (m_pHero != nullptr) APlomEntityTestAccess::ColourComponent(*m_pHero) = nullptr;
	}

	// Finds a group of the cursor's visual, or a child within that group when a name is given. A
	// missing visual, group or child gives null.
	Varen::TXUIElement* Part(const char16_t* a_wszGroup, const char16_t* a_wszChild = nullptr)
	{
		Varen::TXUIElement* pVisual = m_pGUI->GetCursor()->GetScene()->GetVisual();
		Varen::TXUIElement* pGroup = pVisual != nullptr ? pVisual->FindChildElement(a_wszGroup) : nullptr;
		return pGroup != nullptr && a_wszChild != nullptr ? pGroup->FindChildElement(a_wszChild) : pGroup;
	}

	UiDriver m_oDriver;
	APlayerManager m_oPlayers;
	std::unique_ptr<AGUIManager> m_pGUI;
	std::unique_ptr<APlomEntity> m_pHero;
	std::unique_ptr<APlomColourComponent> m_pColour;
};

TEST_F(AGUICursorVisionTest, VisionShowsBothGroupsTintedWithPlayerZerosPaint)
{
	AGUICursor* pCursor = m_pGUI->GetCursor();
	ASSERT_NE(Part(u"PlomVisionGroup", u"image"), nullptr);
	ASSERT_NE(Part(u"PlomVisionGroup1", u"image"), nullptr);
	EXPECT_FALSE(Part(u"PlomVisionGroup")->IsVisible());
	// Without a hero the look changes and the tint stays.
	const TUINT32 uiUntinted = Part(u"PlomVisionGroup", u"image")->GetColour();
	pCursor->SetVisionMode(TTRUE);
	EXPECT_TRUE(Part(u"PlomVisionGroup")->IsVisible());
	EXPECT_FALSE(Part(u"CircleGroup")->IsVisible());
	EXPECT_EQ(Part(u"PlomVisionGroup", u"image")->GetColour(), uiUntinted);
	// Vision is switched off before the hero arrives, so the loop's first SetVisionMode(TTRUE) is
	// a real change that has to pick up the tint.
	pCursor->SetVisionMode(TFALSE);
	m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = m_pHero.get();
	// The second colour carries the ink bit over green, and the expected tint comes from the whole
	// value, so dropping the bit before the lookup would show wherever the two paints differ.
	for (TUINT uiColour : {TUINT(APlomColourComponent::COLOUR_RED),
	                        TUINT(APlomColourComponent::COLOUR_InkBit | APlomColourComponent::COLOUR_GREEN)}) {
		SCOPED_TRACE(uiColour);
		m_pColour->SetColour(uiColour);
		pCursor->SetVisionMode(TTRUE);
		const TUINT32 uiTint = APlomColourComponent::GetPaintARGB(uiColour);
		for (const char16_t* wszGroup : {u"PlomVisionGroup", u"PlomVisionGroup1"}) {
			EXPECT_TRUE(Part(wszGroup)->IsVisible());
			EXPECT_EQ(Part(wszGroup, u"image")->GetColour(), uiTint);
		}
		EXPECT_FALSE(Part(u"CircleGroup")->IsVisible());
		// Leaving vision restores the ring and also lets the next colour be read on a fresh
		// switch.
		pCursor->SetVisionMode(TFALSE);
		EXPECT_FALSE(Part(u"PlomVisionGroup")->IsVisible());
		EXPECT_FALSE(Part(u"PlomVisionGroup1")->IsVisible());
		EXPECT_TRUE(Part(u"CircleGroup")->IsVisible());
	}
}

} // namespace
