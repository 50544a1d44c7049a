/*
 * Tests the text lines of the streaming debug display against a fake sound source with fixed
 * figures and a real terrain with queued cells. The source is installed through a static pointer,
 * the element polls it in Update, and read callbacks and the terrain queue feed its counters.
 * Those counters are printed before they are updated, so a change shows one update later, while
 * the source's figures show at once. The last tests cover how the line boxes hang together and
 * where they sit in the safe area.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GUI/T2GUI.h"

#include "game/Debug/AStreamingDataHudElement.h"
#include "game/Debug/AStreamingDataSource.h"
#include "game/GUI/AGUIManager.h"
#include "game/GUI/ASafeZone.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

class FakeSource : public AStreamingDataSource
{
public:
	TBOOL GetSoundMemory(TINT& a_riCurrent, TINT& a_riPeak) override
	{
		// Both figures are filled in even when the call returns false, so the error line proves
		// that the element goes by the return value.
		a_riCurrent = 3000;
		a_riPeak = 5000;
		return m_bMemoryReadable;
	}
	TINT GetSoundPoolSize() override { return 4000; }
	TINT GetPositionalSoundsInUse() override { return 10; }
	TINT GetPositionalSoundsFree() override { return 246; }
	void GetMusicState(MusicState& a_rState) override { a_rState = m_oMusic; }

	TBOOL m_bMemoryReadable = TTRUE;
	// Beat 1 of 4 and bar 2 of 8 count from zero; the display adds one and shows 2/4 and 3/8.
	MusicState m_oMusic = {1, 4, 2, 8, 100, 200, 50, TTRUE, TTRUE, TFALSE, 0, TFALSE, 4096};
};

// A terrain of four cells whose first a_iQueued cells wait in its load queue.
class QueuedTerrain
{
public:
	explicit QueuedTerrain(int a_iQueued)
	{
		VarenFormats::TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 4, 1));
		m_oFiles.Add("terrain.vrb", oTerrain.Build());
		EXPECT_EQ(m_oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		EXPECT_TRUE(m_oTerrain.Create(&m_oVRB, TTRUE, 1, 28));
		for (int i = 0; i < a_iQueued; i++) m_oTerrain.RequestCell(0, i, TTRUE, TFALSE);
	}
	~QueuedTerrain() { m_oTerrain.Release(); }

private:
	// Members are destroyed in reverse order, so the terrain goes before the resource it was
	// created from, and that before the files.
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	ATerrain2 m_oTerrain;
};

std::string Narrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* p = a_wszText; *p != 0; p++) strText += char(*p);
	return strText;
}

class StreamingDataHudTest : public ::testing::Test
{
protected:
	void SetUp() override { AStreamingDataSource::Set(&m_oSource); }
	// The source is a member of the fixture, so the static pointer must not outlive it.
	void TearDown() override { AStreamingDataSource::Set(TNULL); }

	std::string Line(TINT a_iLine) const { return Narrow(m_oElement.GetLine(a_iLine)); }

	FakeSource m_oSource;
	AStreamingDataHudElement m_oElement;
};

} // namespace

TEST_F(StreamingDataHudTest, LinesReportTheSourcesFigures)
{
	m_oElement.SetDisplayEnabled(TTRUE);
	// Expected figures: 3000 of 4000 is 75 percent, 10 sounds in use and 246 free add up to 256,
	// and the Re-Create timer has gathered this 0.5 s.
	m_oElement.Update(0.5f);
	const struct
	{
		TINT m_iLine;
		const char* m_szText;
	} aLines[] = {
		{0, "Current job not set"},
		{1, "Percent 75, Current: 3000 Peek: 5000 Max 4000"},
		{2, "Music READ Not Def for windows"},
		{10, "Num Positional sounds 10"},
		{11, "Num Free Positional sounds 246"},
		{12, "Add 256, Total 256"},
		{13, "Beat 2/4  Bar 3/8 Next BeatPos 100 Next Bar Pos 200"},
		{14, "Pos 50, bModifiedPitch =1 bGotBeatPos=1  bGotBarPos=0"},
		{15, "OpenState = READY! streamed amount = 4096 Re-Create 0.500000"},
		{16, ""},
		{17, "FMOD - NOT READING DISC"},
	};
	for (const auto& rLine : aLines) EXPECT_EQ(Line(rLine.m_iLine), rLine.m_szText) << rLine.m_iLine;
	EXPECT_TRUE(m_oElement.IsShowingLines());

	m_oSource.m_bMemoryReadable = TFALSE;
	m_oSource.m_oMusic.m_iOpenState = 7;
	m_oSource.m_oMusic.m_bStarving = TTRUE;
	m_oElement.Update(0.25f);
	EXPECT_EQ(Line(1), "FMOD MEMORY ERROR");
	EXPECT_EQ(Line(15), "OpenState = UNKNOWN! !STARVING! streamed amount = 4096 Re-Create 0.750000");
}

TEST_F(StreamingDataHudTest, CountersShowOneUpdateLateAndResetWhileDisabled)
{
	m_oElement.SetDisplayEnabled(TTRUE);
	auto pTerrain = std::make_unique<QueuedTerrain>(3);
	m_oElement.OnReadStart(2048);
	m_oElement.Update(0.5f);
	// The three cells are already queued and the read has begun, but this line was printed from
	// the counters as they stood before this update.
	EXPECT_EQ(Line(7), "Queue size 0 queue Peak 0"); // the previous update's values
	EXPECT_EQ(Line(17), "FMOD - PERFORMING DISC READ");

	pTerrain.reset();
	AStreamingDataHudElement::OnReadEnd(&m_oElement);
	// This read starts and ends between two updates, so it changes the last size to 512 but adds
	// no read time; the 0.5 s shown below come from the first read.
	m_oElement.OnReadStart(512);
	m_oElement.OnReadEnd();
	m_oElement.Update(0.25f);
	EXPECT_EQ(Line(5), "Terrain Process Queue Timer 0.500000");
	EXPECT_EQ(Line(7), "Queue size 3 queue Peak 3");
	EXPECT_EQ(Line(8), "FMOD read Size 512 Peak 2048");
	EXPECT_EQ(Line(9), "FMOD read time 0.500000 Peak 0.500000");

	m_oElement.Update(0.25f);
	// The second update found the queue empty and counted its 0.25 s as time since the read, which
	// this third update prints.
	EXPECT_EQ(Line(4), "Terrain Time Since Read 0.250000");
	EXPECT_EQ(Line(5), "Terrain Process Queue Timer 0.000000");
	EXPECT_EQ(Line(6), "Terrain Process Queue Peak 0.500000");
	EXPECT_EQ(Line(9), "FMOD read time 0.000000 Peak 0.500000");

	m_oElement.SetDisplayEnabled(TFALSE);
	// An update while disabled clears the counters, peaks included, and restarts the Re-Create
	// timer, so that one shows only the following 0.25 s.
	m_oElement.Update(0.25f);
	EXPECT_FALSE(m_oElement.IsShowingLines());
	m_oElement.SetDisplayEnabled(TTRUE);
	m_oElement.Update(0.25f);
	EXPECT_EQ(Line(7), "Queue size 0 queue Peak 0");
	EXPECT_EQ(Line(8), "FMOD read Size 0 Peak 0");
	EXPECT_EQ(Line(15), "OpenState = READY! streamed amount = 4096 Re-Create 0.250000");
}

TEST(StreamingDataHud, WithoutASourceItShowsZerosAndAMemoryError)
{
	AStreamingDataHudElement oElement;
	oElement.SetDisplayEnabled(TTRUE);
	oElement.Update(0.1f);
	EXPECT_EQ(Narrow(oElement.GetLine(1)), "FMOD MEMORY ERROR");
	EXPECT_EQ(Narrow(oElement.GetLine(12)), "Add 0, Total 256");
	EXPECT_EQ(AStreamingDataHudElement::GetSingleton(), &oElement);
}

TEST_F(StreamingDataHudTest, LinesHangInOneColumnOverTheirBuffers)
{
	m_oElement.CreateLines();
	for (TINT i = 0; i < AStreamingDataHudElement::NUM_LINES; i++) {
		Varen::T2GUITextBox& rBox = m_oElement.GetLineTextBox(i);
		// For pointers EXPECT_EQ compares addresses, so the box has to show the element's own
		// buffer and not a copy of it.
		EXPECT_EQ(rBox.GetText(), m_oElement.GetLine(i)) << i;
		EXPECT_EQ(rBox.GetWidth(), 600.0f) << i;
		EXPECT_EQ(rBox.GetHeight(), 21.0f) << i;
		EXPECT_EQ(rBox.GetColour(), 0xFFFFFF00u) << i;
		EXPECT_EQ(rBox.GetPivotIndex(), Varen::T2GUIElement::ANCHOR_TOPCENTRE) << i;
		if (i == 0) {
			EXPECT_EQ(rBox.GetAnchor(), Varen::T2GUIElement::ANCHOR_TOPCENTRE);
			continue;
		}
		EXPECT_EQ(rBox.GetAnchor(), Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE) << i;
		EXPECT_EQ(rBox.GetParent(), &m_oElement.GetLineTextBox(i - 1)) << i;
	}
	EXPECT_TRUE(m_oElement.IsShowingLines());
	m_oElement.Update(0.25f);
	EXPECT_FALSE(m_oElement.IsShowingLines()) << "disabled: line 0 and the column below it hide";
}

TEST(StreamingDataHudSafeAreaTest, LineZeroLeadsTheShownSafeArea)
{
	Varen::T2GUI::Open(TNULL);
	AGUIManager* pGUIManager = new AGUIManager;
	Varen::T2GUIElement* pSafeArea = pGUIManager->GetSafeArea();
	// Hidden beforehand, so that the visible flag checked below can only come from CreateLines.
	pSafeArea->SetVisible(TFALSE);
	{
		AStreamingDataHudElement oElement;
		oElement.CreateLines();
		EXPECT_EQ(pSafeArea->GetFirstChild(), &oElement.GetLineTextBox(0));
		EXPECT_TRUE(pSafeArea->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	}
	// The element's destructor has taken its lines out again, leaving the safe zone as first
	// child.
	EXPECT_NE(pSafeArea->GetFirstChild(), nullptr);
	EXPECT_EQ(pSafeArea->GetFirstChild(), static_cast<Varen::T2GUIElement*>(pGUIManager->GetSafeZone()));
	delete pGUIManager;
	Varen::T2GUI::Close();
}
