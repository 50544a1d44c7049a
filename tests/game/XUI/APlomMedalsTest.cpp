// The medals page pushed under the front-end root over scene files written with the UI driver
// and a profile of a save image: the arrows by open levels, the wrap of the page turn through
// the timeline's "Repopulate" frame, the medal frames and titles a level word gives, the award
// count, focus by input device, the focus sounds, the extras movies and a page without profile.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIMovie.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/GUI/AGUIManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/InGame/APlomMedals.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"

using HudLivesTest::SceneFile;
using UiTest::UiDriver;
using VarenFormats::XURBlockSpec;

namespace {

// The tests drive a real medals page and read back what a player would see: the name of the frame
// a slot rests on, the text of a control, the sounds and movies asked for. The fixture writes skin
// and scene files into memory, loads them, then installs the locale and the profile manager. A
// test first fills the profile with SetProfile, then calls Show, which pushes the page and ticks
// until it has arrived, and after each page turn calls Settle before it reads anything. The movie
// log and the last UI input device are static, so the fixture resets them for every test.
const std::string kMedalsFile = "medals.xur";
const std::string kMedalsFrontEndFile = "frontend.xur";

// A language whose text i is "s<i>", read from the UI driver's memory files into a static buffer
// (below 4 GiB, where the container's 32-bit addresses reach it).
constexpr uint32_t kMedalsLocaleStrings = 430;
// The 430 texts and their pointers take about 6 KB, so the buffer leaves ample room. Raising the
// string count or lengthening the texts uses up that room.
constexpr uint32_t kMedalsLocaleBufferSize = 32768;
alignas(16) uint8_t s_aMedalsLocaleBuffer[kMedalsLocaleBufferSize];

// Because each text spells its own index, a check such as "s133" states which string index the
// page asked for, without depending on any real translation.
class MedalsTestLocale : public Varen::T2Locale
{
public:
	MedalsTestLocale() : T2Locale(1, kMedalsLocaleBufferSize, s_aMedalsLocaleBuffer)
	{
		// The layout is a word with the count, a word pointing to an array, and the array with one
		// 4-byte pointer per text. Text 12, for example, is reached through the pointer at uiArray
		// + 48.
		VarenFormats::VRBBuilder oVRB;
		const int iSection = oVRB.AddSection();
		const uint32_t uiTable = oVRB.AppendWord(iSection, kMedalsLocaleStrings);
		// Both the field and the array are reserved as zeros first and patched with Pointer once
		// the offsets of their targets are known.
		const uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		const uint32_t uiArray = oVRB.AppendZeros(iSection, kMedalsLocaleStrings * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < kMedalsLocaleStrings; i++) {
			const std::string strText = "s" + std::to_string(i);
			const std::u16string strWide(strText.begin(), strText.end());
			// The added 1 stores the terminating zero, so "s5" takes 6 bytes and "s124" takes 10.
			const uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		Varen::TFileSystem* pSystem = Varen::TFileManager::GetSingleton()->FindFileSystem("mem");
		if (pSystem == nullptr) return;
		// The cast relies on "mem" being registered with the test's MemoryFileSystem. The bytes
		// have to be stored before SetLanguage, which needs the file that GetLanguageFilename
		// names.
		static_cast<VarenFormatsTest::MemoryFileSystem*>(pSystem)->Bytes("medals_strings.vrb") = oVRB.Finish();
		// Called from this constructor's body, where virtual calls already reach the override
		// below. From the base constructor they would not.
		SetLanguage(0);
	}
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:medals_strings.vrb"; }
};

// Every movie the front end's backdrop is asked to play: "<movie>|<audio>".
std::vector<std::string> s_vecMedalsMovies;

// Records requests instead of decoding video. IsFinished stays false, so code that polls it sees a
// movie that runs without end, and the fixed 16 by 16 size gives callers a nonzero picture.
class MedalsTestMovie : public Varen::TXUIMovie
{
public:
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL, TFLOAT) override
	{
		// The bar is written even when there is no second name, so a movie played alone is logged
		// with a trailing "|".
		s_vecMedalsMovies.push_back(LastPart(a_wszMovie) + "|" + LastPart(a_wszAudio));
		return TTRUE;
	}
	void Stop() override {}
	void SetPaused(TBOOL) override {}
	void SetVolume(TFLOAT) override {}
	TBOOL IsFinished() override { return TFALSE; }
	TFLOAT GetWidth() override { return 16.0f; }
	TFLOAT GetHeight() override { return 16.0f; }
	void Update(TFLOAT) override {}
	void Render(TFLOAT, TFLOAT) override {}

	// Keeps what follows the last slash or backslash, or the whole string if there is none, so the
	// log does not depend on folders. Null gives an empty string. The narrowing copies unit by
	// unit and suits ASCII names only.
	static std::string LastPart(const TWCHAR* a_wszPath)
	{
		if (a_wszPath == nullptr) return "";
		std::u16string str(a_wszPath);
		const size_t uiSlash = str.find_last_of(u"/\\");
		if (uiSlash != std::u16string::npos) str = str.substr(uiSlash + 1);
		return std::string(str.begin(), str.end());
	}
};

// Supplies a keyboard's registry index for the focus test, which sets it as the last device that
// drove the UI. No key ever reads as down, so the machine's real keyboard cannot influence a test.
class MedalsTestKeyboard final : public Varen::TInputDXDeviceKeyboard
{
public:
	TBOOL IsDown(TINT) const override { return TFALSE; }
};

// Every medal frame of a slot's "gp" element, one frame of its own each.
std::vector<std::u16string> MedalsFrameNames()
{
	// The paint slot has a single frame for "no paint medal", whichever of the four grades could
	// be earned, so this name stands outside the On/Off pairs. With 13 pairs the list holds 27
	// names.
	std::vector<std::u16string> vecNames = {u"MedalPaintOff"};
	for (const char16_t* wszName : {u"Paint25", u"Paint50", u"Paint75", u"Paint100", u"Challenge", u"Time", u"Styles",
	                                u"Trees", u"Landmarks", u"Bill", u"Transform", u"Lumrin", u"Vista"}) {
		vecNames.push_back(u"Medal" + std::u16string(wszName) + u"On");
		vecNames.push_back(u"Medal" + std::u16string(wszName) + u"Off");
	}
	return vecNames;
}

// Named frames (name, frame, command) on a block and a width timeline over its named child.
void MedalsAnimate(UiDriver& a_rDriver, XURBlockSpec& a_rBlock, const std::vector<UiTest::UiFrame>& a_rvecFrames,
                   const std::u16string& a_strChild, const std::string& a_strFile)
{
	// The highest frame number is searched for rather than taken from the last entry, so the list
	// need not be sorted.
	uint32_t uiLast = 0;
	for (const UiTest::UiFrame& rFrame : a_rvecFrames) {
		VarenFormats::XURNamedFrameSpec oFrame;
		// S turns a name into the number the spec stores for a given file, so a_strFile must be
		// the file the block itself is written to.
		oFrame.m_uiName = a_rDriver.S(rFrame.m_strName, a_strFile);
		oFrame.m_uiFrame = rFrame.m_uiFrame;
		oFrame.m_uiCommand = rFrame.m_uiCommand;
		a_rBlock.m_vecNamedFrames.push_back(oFrame);
		uiLast = std::max(uiLast, rFrame.m_uiFrame);
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(a_strChild, a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	// Two keys span the timeline, the second ten frames past the last named frame, so every named
	// frame lies inside it. The medal frames end at 270, which puts the keys at 0 and 280. The
	// width merely equals the time; no test reads it.
	for (uint32_t uiKey : {0u, uiLast + 10}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiKey;
		oKey.m_oValues.Float(float(uiKey));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	a_rBlock.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
}

// Null becomes "<null>" so that a check for "" passes only for a text that is really set and
// empty. As in LastPart, only ASCII survives the narrowing.
std::string MedalsNarrow(const TWCHAR* a_wsz)
{
	if (a_wsz == nullptr) return "<null>";
	const std::u16string str(a_wsz);
	return std::string(str.begin(), str.end());
}

// One bit per open story level.
TUINT32 MedalsOpen(std::initializer_list<int> a_aLevels)
{
	// Levels 0 and 9 give 0x201. A level must be from 0 to 31 to fit the word.
	TUINT32 uiBits = 0;
	for (int iLevel : a_aLevels) uiBits |= 1u << iLevel;
	return uiBits;
}

// Members are destroyed in reverse order of declaration, so the save image outlives the profile
// manager that was given its address, and the log capture, declared first, covers the construction
// and destruction of all the others.
class APlomMedalsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecMedalsMovies.clear();
		APlomMenuClasses::Register();
		APlomXUIClasses::Register();
		// The files must be complete before the driver loads them. The movie callback in turn has
		// to be set before Show creates the front end, or the backdrop would not get the recording
		// movie.
		WriteFiles();
		ASSERT_TRUE(m_oDriver.Load());
		Varen::TXUI::GetSingleton()->SetCreateMovieCallback([](Varen::TXUI*) -> Varen::TXUIMovie* { return new MedalsTestMovie; });
		m_pLocale = std::make_unique<MedalsTestLocale>();
		m_pProfiles = std::make_unique<APlayerProfileManager>(&m_oSave);
		// The index -1 means that no device has driven the UI yet. The value is static, so it is
		// set here against leftovers of earlier tests and again in TearDown for later ones.
		Varen::TXUIPointerInputListener::SetLastUIInputDevice(-1);
	}
	void TearDown() override
	{
		Varen::TXUIPointerInputListener::SetLastUIInputDevice(-1);
		m_pProfiles.reset();
		m_pLocale.reset();
	}

	// Builds three things: the skin visual of a slot, the front end that hosts the page, and the
	// page itself with its turn animation.
	void WriteFiles()
	{
		std::vector<UiTest::UiFrame> vecMedalFrames;
		// Each medal name gets a frame of its own: "MedalPaintOff" at 10, "MedalPaint25On" at 20,
		// and so on in steps of ten. SlotFrame can therefore tell any two states apart.
		uint32_t uiFrame = 10;
		for (const std::u16string& rName : MedalsFrameNames()) {
			vecMedalFrames.push_back({rName, uiFrame, 1, u""});
			uiFrame += 10;
		}
		// The group needs the child "gpBody" because its timeline must control something; the
		// named frames themselves sit on "gp", where SlotFrame looks for them.
		XURBlockSpec oFrames = m_oDriver.Element(u"XuiGroup", u"gp", {0.0f, 0.0f, 40.0f, 40.0f}, {UiDriver::Absent()},
		                                         {m_oDriver.Element(u"XuiImage", u"gpBody", {}, {UiDriver::Absent()}, {},
		                                                            UiTest::UI_SKIN_FILE)},
		                                         UiTest::UI_SKIN_FILE);
		MedalsAnimate(m_oDriver, oFrames, vecMedalFrames, u"gpBody", UiTest::UI_SKIN_FILE);
		// These part names are the ones the tests look up in a slot's visual, so renaming one here
		// makes FindChildElement come back without it.
		std::vector<XURBlockSpec> vecSlot = {oFrames};
		for (const char16_t* wszText : {u"Title", u"100percent"})
			vecSlot.push_back(m_oDriver.Element(u"XuiText", wszText, {0.0f, 0.0f, 60.0f, 20.0f}, {UiDriver::Absent()}, {},
			                                    UiTest::UI_SKIN_FILE));
		vecSlot.push_back(m_oDriver.Element(u"XuiImage", u"bgshape", {0.0f, 0.0f, 60.0f, 20.0f}, {UiDriver::Absent()}, {},
		                                    UiTest::UI_SKIN_FILE));
		m_oDriver.AddSkinVisual(u"MedalsSlot", UiDriver::StandardFrames(), std::move(vecSlot));

		SceneFile oFrontEnd(m_oDriver, kMedalsFrontEndFile);
		// The movie, and the extras menu the page is reached from.
		oFrontEnd.AddScene(u"FrontEnd", u"APlomFrontEnd", u"",
		                   {m_oDriver.Element(u"XuiVideo", u"Movie", {0.0f, 0.0f, 64.0f, 64.0f}, {UiDriver::Absent()}, {},
		                                      kMedalsFrontEndFile),
		                    m_oDriver.Control(u"XuiScene", u"Extras", {0.0f, 0.0f, 64.0f, 64.0f}, {}, {}, {},
		                                      kMedalsFrontEndFile)});

		SceneFile oMedals(m_oDriver, kMedalsFile);
		std::vector<XURBlockSpec> vecParts;
		// PadTo fills the list up to the given id, so that the part added next lands where that id
		// expects it. "Next" is added without padding and so depends on its id following that of
		// "Prev" directly; the slots depend in the same way on following "Title".
		oMedals.PadTo(vecParts, APlomMedals::ID_Prev);
		vecParts.push_back(oMedals.Control(u"Prev"));
		vecParts.push_back(oMedals.Control(u"Next"));
		oMedals.PadTo(vecParts, APlomMedals::ID_Count);
		vecParts.push_back(oMedals.Control(u"Count"));
		oMedals.PadTo(vecParts, APlomMedals::ID_Title);
		vecParts.push_back(oMedals.Control(u"Title"));
		// The scene names count from 1 while GetSlot counts from 0, so "Achievement1" is slot 0.
		for (int i = 1; i <= APlomMedals::MAXACHIEVEMENTS; ++i)
			vecParts.push_back(oMedals.Control(u"Achievement" + SceneFile::Number(i), u"MedalsSlot"));
		UiTest::UiControlProps oProps;
		// The override makes the loader create an APlomMedals for this element instead of a plain
		// scene.
		oProps.m_strClassOverride = u"APlomMedals";
		XURBlockSpec oScene = m_oDriver.Control(u"XuiScene", u"Medals", {0.0f, 0.0f, 800.0f, 600.0f}, oProps, {},
		                                        std::move(vecParts), kMedalsFile);
		// The standard transitions, then the turns: twenty frames each, filling the page on their way.
		std::vector<UiTest::UiFrame> vecFrames = UiDriver::StandardFrames();
		uint32_t uiTurn = 0;
		// The turns start ten frames after the last standard frame, so the ranges do not overlap.
		// If that last frame were 100, "Next" would be at 110, its "Repopulate" at 120 and
		// "EndNext" at 130, with "Prev" following at 140.
		for (const UiTest::UiFrame& rFrame : vecFrames) uiTurn = std::max(uiTurn, rFrame.m_uiFrame + 10);
		// "Repopulate" appears twice because each direction plays its own range and has to cross
		// such a frame on the way; without it the page would keep the old level's contents.
		const std::pair<const char16_t*, uint8_t> aTurn[] = {{u"Next", 0}, {u"Repopulate", 0}, {u"EndNext", 1},
		                                                     {u"Prev", 0}, {u"Repopulate", 0}, {u"EndPrev", 1}};
		for (const auto& [wszName, uiCommand] : aTurn) {
			vecFrames.push_back({wszName, uiTurn, uiCommand, u""});
			uiTurn += 10;
		}
		// The timeline needs a named child to control, and the first padding element serves for
		// that. The padding before "Prev" must therefore hold at least one element.
		MedalsAnimate(m_oDriver, oScene, vecFrames, u"Pad1", kMedalsFile);
		m_oDriver.AddScene(oScene, kMedalsFile);
	}

	// The profile of slot 0: those levels open, those level words.
	void SetProfile(TUINT32 a_uiOpen, const std::vector<std::pair<int, TUINT32>>& a_rvecWords = {})
	{
		// Writes straight into the save image, then makes slot 0 current. A test that skips this
		// call has no current profile. It must come before Show, since the page fills itself on
		// arrival.
		EnSaveData::ProfileData* pData = &m_oSave.GetSlot(0)->m_oData;
		pData->m_uiLevelsUnlocked = a_uiOpen;
		for (const auto& [iLevel, uiWord] : a_rvecWords) pData->m_auiLevelMedals[iLevel] = uiWord;
		m_pProfiles->SetCurrentSaveSlot(0);
	}
	// The page pushed from the extras menu under the front-end root, once it has arrived.
	APlomMedals* Show()
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		m_pFrontEnd = dynamic_cast<APlomFrontEnd*>(m_oDriver.Show(u"FrontEnd", kMedalsFrontEndFile));
		EXPECT_NE(m_pFrontEnd, nullptr);
		if (m_pFrontEnd == nullptr) return nullptr;
		auto* pPage = HudLivesTest::CreateScene<APlomMedals>(kMedalsFile, u"Medals");
		EXPECT_NE(pPage, nullptr);
		if (pPage == nullptr) return nullptr;
		// The freshly created page is taken out of its present place before it becomes a child of
		// the front end, since an element can have only one parent.
		pPage->Unlink();
		m_pFrontEnd->AddChildTail(pPage);
		pXUI->PushScene(static_cast<Varen::TXUIScene*>(m_pFrontEnd->FindChildControl(u"Extras")), pPage);
		// The limit of 120 ticks turns a transition that never ends into a failed check on the
		// next line instead of a hanging test.
		for (int i = 0; i < 120 && pXUI->GetTransToScene() != nullptr; ++i) m_oDriver.Tick();
		EXPECT_EQ(pXUI->GetTransToScene(), nullptr);
		// Focused, the page plays its "Normal" range.
		Settle(pPage);
		// Starting from rest lets the tests read a playing timeline as a page turn in progress.
		EXPECT_FALSE(pPage->GetTimelineControl()->IsPlaying());
		return pPage;
	}
	// Ticks until a page turn has played out.
	void Settle(APlomMedals* a_pPage)
	{
		// Gives up silently after 120 ticks, so a turn that does not end shows up only in the
		// checks that follow.
		for (int i = 0; i < 120 && a_pPage->GetTimelineControl()->IsPlaying(); ++i) m_oDriver.Tick();
	}
	static std::string SlotFrame(APlomMedals* a_pPage, int a_iSlot)
	{
		// The frames belong to the group inside the slot's skin visual, not to the slot control.
		// Without a current frame the result is an empty string, which matches no medal name.
		Varen::TXUIElement* pFrames = a_pPage->GetSlot(a_iSlot)->GetVisual()->FindChildElement(u"gp");
		const auto* pFrame = static_cast<Varen::TXUIGroup*>(pFrames)->GetTimelineControl()->GetCurrentFrame();
		return pFrame != nullptr ? MedalsNarrow(pFrame->m_wszName) : "";
	}
	static std::string SlotTitle(APlomMedals* a_pPage, int a_iSlot)
	{
		auto* pTitle = static_cast<Varen::TXUIText*>(a_pPage->GetSlot(a_iSlot)->GetVisual()->FindChildElement(u"Title"));
		return MedalsNarrow(pTitle->GetText());
	}
	static std::string Title(APlomMedals* a_pPage)
	{
		return MedalsNarrow(static_cast<Varen::TXUIControl*>(a_pPage->FindChildControlByID(APlomMedals::ID_Title))->GetText());
	}
	std::vector<int> FocusSounds()
	{
		// Keeps the created sounds of group 4 and then empties the recorder, so each call reports
		// only what was played since the one before. Tests also call it just to discard the sounds
		// of the arrival.
		std::vector<int> vecSounds;
		for (const auto& rCall : m_oSound.Calls(SoundTest::SoundRecorder::OP_CREATE))
			if (rCall.m_iGroup == 4) vecSounds.push_back(rCall.m_iSound);
		m_oSound.Clear();
		return vecSounds;
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	SoundTest::SoundRecorder m_oSound;
	SoundTest::MusicRecorder m_oMusic;
	AGUIManager m_oGUI;
	EnSaveData m_oSave;
	std::unique_ptr<MedalsTestLocale> m_pLocale;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	// Set by Show and not deleted here; null until then.
	APlomFrontEnd* m_pFrontEnd = nullptr;
};

} // namespace

TEST_F(APlomMedalsTest, OnlyTheFirstLevelOpenHidesBothArrowsAndEdgesOnlyMoveTheFocus)
{
	SetProfile(MedalsOpen({0}));
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	ASSERT_NE(pPage->GetNext(), nullptr);
	EXPECT_FALSE(pPage->GetNext()->IsVisible());
	EXPECT_FALSE(pPage->GetPrev()->IsVisible());
	// The title index is 124 plus the level, so level 0 reads "s124" and level 9 reads "s133".
	EXPECT_EQ(Title(pPage), "s124");
	pPage->SetFocusElement(pPage->GetSlot(0), 0);
	pPage->GetSlot(0)->SetFocus(TTRUE, TFALSE, TTRUE);
	for (int iButton : {Varen::TXUIScene::BUTTON_LEFT, Varen::TXUIScene::BUTTON_RIGHT}) {
		pPage->HandleButtonDown(iButton, 0);
		EXPECT_EQ(pPage->GetLevel(), 0);
		EXPECT_FALSE(pPage->GetTimelineControl()->IsPlaying());
	}
}

TEST_F(APlomMedalsTest, PagesWrapBetweenTheFirstAndTheLastLevelThroughTheRepopulateFrame)
{
	// Neighbours are counted in a ring of the levels 0 to 9. On level 0 the previous one is 9,
	// which is open, and the next is 1, which is closed; on level 9 the next is 0 and the previous
	// 8.
	SetProfile(MedalsOpen({0, 9}), {{9, EnSaveData::MEDAL_Trees}});
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	EXPECT_TRUE(pPage->GetPrev()->IsVisible());
	EXPECT_FALSE(pPage->GetNext()->IsVisible()) << "level 1 is closed";
	pPage->GetSlot(0)->SetFocus(TTRUE, TFALSE, TTRUE);

	EXPECT_TRUE(pPage->HandleButtonDown(Varen::TXUIScene::BUTTON_LEFT, 0));
	// The level changes at the press, while the texts and medals change only when the timeline
	// crosses "Repopulate". Between the two, GetLevel and the title disagree, which is why the
	// title is checked both before and after Settle.
	EXPECT_EQ(pPage->GetLevel(), 9);
	EXPECT_TRUE(pPage->GetNext()->IsVisible());
	EXPECT_FALSE(Varen::TXUI::GetSingleton()->GetPointerInputListener()->IsEnabled()) << "no pointer during the turn";
	EXPECT_EQ(Title(pPage), "s124") << "filled only when the timeline says so";
	Settle(pPage);
	EXPECT_EQ(Title(pPage), "s133");
	EXPECT_EQ(SlotFrame(pPage, 4), "MedalTreesOn");
	EXPECT_FALSE(pPage->GetPrev()->IsVisible()) << "level 8 is closed";

	// An arrow key turns the page only from the slot at that edge, hence slot 4 for right and slot
	// 0 for left.
	pPage->GetSlot(4)->SetFocus(TTRUE, TFALSE, TTRUE);
	EXPECT_TRUE(pPage->HandleButtonDown(Varen::TXUIScene::BUTTON_RIGHT, 0));
	Settle(pPage);
	EXPECT_EQ(pPage->GetLevel(), 0);
	EXPECT_EQ(Title(pPage), "s124");
	EXPECT_EQ(SlotFrame(pPage, 4), "MedalTreesOff");
}

TEST_F(APlomMedalsTest, TheLowestPaintMedalWinsAndEachRowShowsItsFlag)
{
	// Two paint bits are set at once, and slot 0 must show the 50 medal, not the 100. The rank
	// bits share the word and must not light any slot.
	const TUINT32 uiWord = EnSaveData::MEDAL_Paint50 | EnSaveData::MEDAL_Paint100 | EnSaveData::MEDAL_Challenge |
	                       EnSaveData::MEDAL_Vista | EnSaveData::RANK_4;
	SetProfile(MedalsOpen({0, 1}), {{0, uiWord}});
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	struct MedalsSlotCase
	{
		int m_iSlot;
		const char* m_szFrame;
		const char* m_szTitle;
	};
	const MedalsSlotCase aCases[] = {
	    {0, "MedalPaint50On", "s64"},     {1, "MedalChallengeOn", "s60"}, {2, "MedalTimeOff", "s208"},
	    {3, "MedalStylesOff", "s61"},     {4, "MedalTreesOff", "s119"},   {5, "MedalLandmarksOff", "s121"},
	    {6, "MedalBillOff", "s122"},      {7, "MedalTransformOff", "s123"}, {8, "MedalLumrinOff", "s172"},
	    {9, "MedalVistaOn", "s302"},
	};
	for (const MedalsSlotCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iSlot);
		EXPECT_EQ(SlotFrame(pPage, rCase.m_iSlot), rCase.m_szFrame);
		EXPECT_EQ(SlotTitle(pPage, rCase.m_iSlot), rCase.m_szTitle);
		EXPECT_FALSE(pPage->GetSlot(rCase.m_iSlot)->GetVisual()->FindChildElement(u"100percent")->IsVisible());
		EXPECT_FLOAT_EQ(pPage->GetSlot(rCase.m_iSlot)->GetVisual()->FindChildElement(u"bgshape")->GetHeight(),
		                APlomMedals::SLOT_SHAPE_HEIGHT);
	}
	// Level 1 holds no paint medal.
	pPage->Next();
	// The frame and the text of slot 0 are replaced during the turn, so reading them before it has
	// played out would still give level 0's "MedalPaint50On" and "s64".
	Settle(pPage);
	EXPECT_EQ(SlotFrame(pPage, 0), "MedalPaintOff");
	EXPECT_EQ(SlotTitle(pPage, 0), "s420");
}

TEST_F(APlomMedalsTest, TheCountIsTheProfilesAwardsOutOfAHundredOnEveryPage)
{
	// Level 0: one paint medal however many of its bits are set, a challenge and a vista; level
	// 9: a paint medal and the trees. The rank bits are no awards.
	SetProfile(MedalsOpen({0, 9}), {{0, 0x10 | 0x20 | 0x100 | 0x10000 | 0x7}, {9, 0x80 | 0x800}});
	// Level 0 gives 3 awards, because 0x10 and 0x20 count once together and 0x100 and 0x10000 once
	// each. Level 9 gives 2, from 0x80 and 0x800, which makes 5.
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	auto* pCount = static_cast<Varen::TXUIControl*>(pPage->FindChildControlByID(APlomMedals::ID_Count));
	EXPECT_EQ(MedalsNarrow(pCount->GetText()), "5/100");
	pPage->Prev();
	Settle(pPage);
	EXPECT_EQ(MedalsNarrow(pCount->GetText()), "5/100");
	// A word of every bit still counts one award per slot.
	EXPECT_EQ(APlomMedals::CountAwards(0xFFFFFFFFu), APlomMedals::MAXACHIEVEMENTS);
}

TEST_F(APlomMedalsTest, TwoQuickArrowPressesTurnOnePage)
{
	SetProfile(MedalsOpen({0, 1, 2}));
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	ASSERT_TRUE(pPage->GetNext()->IsVisible());
	pPage->OnPress(pPage->GetNext(), 0);
	// One tick puts the turn under way. Level 2 is open as well, so if the second press counted,
	// the page would end on level 2 instead of 1.
	m_oDriver.Tick();
	pPage->OnPress(pPage->GetNext(), 0);
	Settle(pPage);
	EXPECT_EQ(pPage->GetLevel(), 1);
	EXPECT_EQ(Title(pPage), "s125");
	EXPECT_TRUE(Varen::TXUI::GetSingleton()->GetPointerInputListener()->IsEnabled()) << "the pointer is back";
}

TEST_F(APlomMedalsTest, KeysAndPadsBringTheFocusBackToTheFirstSlotTheMouseDoesNot)
{
	SetProfile(MedalsOpen({0, 1, 2}));
	MedalsTestKeyboard oKeyboard;
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	// SetFocus on one control does not by itself clear the state of the others here, so all slots
	// and both arrows are cleared first. Afterwards exactly one control is focused, and the checks
	// can tell a moved focus from a kept one.
	const auto FocusOnly = [pPage](Varen::TXUIControl* a_pControl) {
		for (int i = 0; i < APlomMedals::MAXACHIEVEMENTS; ++i) pPage->GetSlot(i)->SetFocus(TFALSE, TFALSE, TTRUE);
		pPage->GetNext()->SetFocus(TFALSE, TFALSE, TTRUE);
		pPage->GetPrev()->SetFocus(TFALSE, TFALSE, TTRUE);
		a_pControl->SetFocus(TTRUE, TFALSE, TTRUE);
	};

	EXPECT_FALSE(APlomMedals::IsPadOrKeyboardPointer()) << "nothing drove the UI yet";
	FocusOnly(pPage->GetSlot(2));
	pPage->Next();
	Settle(pPage);
	EXPECT_TRUE(pPage->GetSlot(2)->IsFocusedState()) << "the mouse keeps its focus";
	EXPECT_FALSE(pPage->GetSlot(0)->IsFocusedState());

	// From here the keyboard counts as the last device, so the same kind of turn that left slot 2
	// focused now moves the focus to slot 0.
	Varen::TXUIPointerInputListener::SetLastUIInputDevice(oKeyboard.GetRegistryIndex());
	EXPECT_TRUE(APlomMedals::IsPadOrKeyboardPointer());
	FocusOnly(pPage->GetSlot(2));
	pPage->Prev();
	Settle(pPage);
	EXPECT_TRUE(pPage->GetSlot(0)->IsFocusedState());
	EXPECT_FALSE(pPage->GetSlot(2)->IsFocusedState());
	EXPECT_EQ(pPage->GetFocusElement(0), pPage->GetSlot(0));

	// A focused arrow that the turn hides gives the focus to the first slot whatever drove it.
	Varen::TXUIPointerInputListener::SetLastUIInputDevice(-1);
	// The page stands on level 0 after the turn back, so this leads to level 1, where the next
	// arrow is visible and can hold the focus. The following turn reaches level 2, and since level
	// 3 is closed the arrow disappears with the focus on it.
	pPage->Next();
	Settle(pPage);
	FocusOnly(pPage->GetNext());
	pPage->Next();
	Settle(pPage);
	EXPECT_EQ(pPage->GetLevel(), 2);
	EXPECT_FALSE(pPage->GetNext()->IsVisible());
	EXPECT_TRUE(pPage->GetSlot(0)->IsFocusedState());
	EXPECT_FALSE(pPage->GetNext()->IsFocusedState());
}

TEST_F(APlomMedalsTest, FocusingASlotPlaysTheEarnedOrTheMissingSound)
{
	SetProfile(MedalsOpen({0}), {{0, EnSaveData::MEDAL_Paint75 | EnSaveData::MEDAL_Lumrin}});
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	// Drops whatever the arrival played, so the first case sees only its own sound.
	FocusSounds();
	struct MedalsSoundCase
	{
		int m_iSlot;
		int m_iSound;
	};
	// The word holds a paint medal and Lumrin, so slots 0 and 8 play the earned sound 77, while
	// slots 1 and 9 play 79. Comparing whole lists also proves that exactly one sound is played
	// per focus.
	for (const MedalsSoundCase& rCase : {MedalsSoundCase{0, 77}, MedalsSoundCase{1, 79}, MedalsSoundCase{8, 77},
	                                     MedalsSoundCase{9, 79}}) {
		SCOPED_TRACE(rCase.m_iSlot);
		EXPECT_TRUE(pPage->OnChildSetFocus(pPage->GetSlot(rCase.m_iSlot)));
		EXPECT_EQ(FocusSounds(), std::vector<int>{rCase.m_iSound});
	}
}

TEST_F(APlomMedalsTest, ArrivingPlaysTheExtrasTransitionThenItsLoopOnTheFrontEnd)
{
	SetProfile(MedalsOpen({0}));
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	// Asserted before indexing, and two entries ensure that the first and the last are different
	// requests.
	ASSERT_GE(s_vecMedalsMovies.size(), 2u);
	EXPECT_EQ(s_vecMedalsMovies[0],
	          MedalsNarrow(APlomFrontEnd::s_awszMovies[APlomMedals::MOVIE_EXTRAS_TRANSITION]) + "|" +
	              MedalsNarrow(APlomFrontEnd::s_awszMovies[APlomMedals::MOVIE_EXTRAS_LOOP]));
	EXPECT_EQ(s_vecMedalsMovies.back(), MedalsNarrow(APlomFrontEnd::s_awszMovies[APlomMedals::MOVIE_EXTRAS_LOOP]) + "|");
	EXPECT_EQ(m_pFrontEnd->GetCurrentMovie(), APlomMedals::MOVIE_EXTRAS_LOOP);
}

TEST_F(APlomMedalsTest, WithoutACurrentProfileThePageStaysEmpty)
{
	// SetProfile is deliberately not called, so no save slot is current when the page fills
	// itself.
	APlomMedals* pPage = Show();
	ASSERT_NE(pPage, nullptr);
	EXPECT_FALSE(pPage->GetNext()->IsVisible());
	EXPECT_FALSE(pPage->GetPrev()->IsVisible());
	EXPECT_EQ(MedalsNarrow(pPage->GetCountText()), "");
	for (int i = 0; i < APlomMedals::MAXACHIEVEMENTS; ++i) EXPECT_FALSE(pPage->GetSlot(i)->IsVisible()) << i;
	pPage->HandleButtonDown(Varen::TXUIScene::BUTTON_RIGHT, 0);
	EXPECT_EQ(pPage->GetLevel(), 0);
	FocusSounds();
	pPage->OnChildSetFocus(pPage->GetSlot(0));
	// With no profile to look in, a slot counts as not earned and plays 79.
	EXPECT_EQ(FocusSounds(), std::vector<int>{79});
}
