// The carousel list in scene files written through the UI test driver: its layout in timeline
// time after creation, scrolls and their wrap-around, jumps, locked items by profile and by the
// music list's own test, item images by parent menu, and item visuals that lack the named
// children.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;
using UiTest::UI_FRAME_SECONDS;
using UiTest::UI_SKIN_FILE;
using UiTest::UiControlProps;
using UiTest::UiDriver;
using VarenFormats::XURBlockSpec;

namespace CarouselListTest {

// The item visual's timeline: its length L and the two flip frames.
constexpr uint32_t kCarouselListEndFrame = 60;
constexpr uint32_t kCarouselListFlip1Frame = 20;
constexpr uint32_t kCarouselListFlip2Frame = 40;
// Times are compared in seconds of timeline. The expected values are fractions of L such as 5 * L
// / 6, which floats can't hold exactly, so the tests allow this much error except where they check
// that a value was snapped.
constexpr float kCarouselListTimeTolerance = 1e-5f;

// A music list: 13 tracks named by the list, the odd ones locked.
class CarouselListTestTracks : public APlomCarouselList
{
	TDECLARE_CLASS(CarouselListTestTracks, APlomCarouselList)

public:
	static constexpr TUINT32 NUM_TRACKS = 13;

	// The count is set in the constructor, so it is already there when the scene creates the list.
	// The music test then expects 13 items, which shows that the base class leaves a subclass's
	// own count alone.
	CarouselListTestTracks() { m_uiNumItems = NUM_TRACKS; }

	// Item 0 gets a text longer than the caption buffer so that the cut can be tested. Every other
	// index shares one short text, and the index is not range-checked.
	const TWCHAR* GetItemText(TINT a_iItemIndex) override
	{
		return a_iItemIndex == 0 ? u"A track whose name runs past the caption buffer" : u"Track";
	}
	// Even tracks are open and odd ones locked: 0, 2, ... 12 unlocked, 1, 3, ... 11 locked. The
	// music test expects the "Static" overlay on exactly the odd items.
	TBOOL IsItemUnlocked(TINT a_iItemIndex) override { return a_iItemIndex % 2 == 0; }
};

constinit TClass CarouselListTestTracks::ms_oClass(
    "CarouselListTestTracks", &TGetClass(APlomCarouselList), &TCreateObject<CarouselListTestTracks>,
    &TCreateObjectInPlace<CarouselListTestTracks>, &TClassNoOperation, &TClassNoOperation, TUINT16(0), TUINT16(1),
    TUINT32(sizeof(CarouselListTestTracks)), TUINT32(alignof(CarouselListTestTracks)));
// The flag exists so that its initialiser links the class to its parent before main runs. Nothing
// reads it, hence maybe_unused.
[[maybe_unused]] static const TBOOL s_bCarouselListTestTracksLinked = CarouselListTestTracks::ms_oClass.AttachToParent();

TClass* const s_apCarouselListTestClasses[] = {&TGetClass(CarouselListTestTracks)};

// A language whose text i is "s<i>", read from the UI driver's memory files into a static
// buffer (below 4 GiB, where the container's 32-bit addresses reach it).
constexpr uint32_t kCarouselListLocaleBufferSize = 32768;
constexpr uint32_t kCarouselListLocaleStrings = 830;
alignas(16) uint8_t s_aCarouselListLocaleBuffer[kCarouselListLocaleBufferSize];

class CarouselListTestLocale : public T2Locale
{
public:
	// Builds the whole string file in one section: word 0 holds the count, word 1 points to an
	// array of 830 pointers, and the texts follow. The content is 8 + 3320 + 8080 = 11408 bytes
	// before any alignment, well inside the 32768-byte buffer. Raising the string count means
	// checking that sum again.
	CarouselListTestLocale() : T2Locale(1, kCarouselListLocaleBufferSize, s_aCarouselListLocaleBuffer)
	{
		VarenFormats::VRBBuilder oVRB;
		const int iSection = oVRB.AddSection();
		const uint32_t uiTable = oVRB.AppendWord(iSection, kCarouselListLocaleStrings);
		const uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		// The pointer array is reserved as zeros first and filled in the loop, since a text's
		// offset is known once it has been appended. Slot i lies at uiArray + 4 * i, so text 124
		// is reached through the word 496 bytes into the array.
		const uint32_t uiArray = oVRB.AppendZeros(iSection, kCarouselListLocaleStrings * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < kCarouselListLocaleStrings; i++) {
			const std::string strText = "s" + std::to_string(i);
			const std::u16string strWide(strText.begin(), strText.end());
			// The size counts one more character than the text, so the terminating zero goes into
			// the file too. "s0" takes 6 bytes, "s124" takes 10.
			const uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		// The "mem" file system has to be mounted already, which is why a test makes this locale
		// after SetUp has built the UI driver. Without it the constructor returns early and no
		// language is set. The cast below is unchecked, so "mem" must be a MemoryFileSystem.
		TFileSystem* pSystem = TFileManager::GetSingleton()->FindFileSystem("mem");
		if (pSystem == nullptr) return;
		static_cast<VarenFormatsTest::MemoryFileSystem*>(pSystem)->Bytes("carousel_strings.vrb") = oVRB.Finish();
		// The file is stored before the language is chosen. This runs in the constructor body of
		// this class, so virtual calls made from here reach the GetLanguageFilename below and not
		// the base's.
		SetLanguage(0);
	}
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:carousel_strings.vrb"; }
};

} // namespace CarouselListTest

using namespace CarouselListTest;

// Scenes "Movies", "Galleries", "Cutscenes" (the menus, their other parts left out),
// "MusicScene" (a track list) and "Bare" (a movies menu whose item visuals have no named
// children), each with the carousel "Carousel" and the selection element "Caption", which takes
// the focus.
class APlomCarouselListTest : public testing::Test
{
protected:
	// The order matters: classes are registered before the scene files that name them are loaded,
	// and the driver exists before LockedGroup, Figure and ItemTemplate are called, because those
	// write through m_pUi. A failed load is fatal here, so the test body is then skipped while
	// TearDown still runs.
	void SetUp() override
	{
		APlomMenuClasses::Register();
		for (TClass* pClass : s_apCarouselListTestClasses) TXUIResource::RegisterOverrideClass(pClass);
		m_pUi = std::make_unique<UiDriver>();
		UiDriver& rUi = *m_pUi;
		rUi.AddSkinVisual(u"CarouselItem",
		                  {{u"Flip1", kCarouselListFlip1Frame, 0, u""},
		                   {u"Flip2", kCarouselListFlip2Frame, 0, u""},
		                   {u"End", kCarouselListEndFrame, 1, u""}},
		                  {LockedGroup(), Figure(u"Static"), Figure(u"XuiMPFrame")});
		rUi.AddSkinVisual(u"BareItem", {{u"End", kCarouselListEndFrame, 1, u""}});
		// Two visuals are chained by name: the list's visual holds an item template, and that
		// template names the visual each item gets. The flip frames and overlays belong to the
		// item's visual, so "BareVisual" differs from this one just in the item visual it leads
		// to.
		rUi.AddSkinVisual(u"CarouselVisual", UiDriver::StandardFrames(), {ItemTemplate(u"CarouselItem")});
		rUi.AddSkinVisual(u"BareVisual", UiDriver::StandardFrames(), {ItemTemplate(u"BareItem")});

		rUi.AddScene(MenuScene(u"Movies", u"APlomMovies", u"APlomCarouselList", u"CarouselVisual"));
		rUi.AddScene(MenuScene(u"Galleries", u"APlomGalleries", u"APlomCarouselList", u"CarouselVisual"));
		rUi.AddScene(MenuScene(u"Cutscenes", u"APlomCutscenes", u"APlomCarouselList", u"CarouselVisual"));
		rUi.AddScene(MenuScene(u"MusicScene", u"UiDriverScene", u"CarouselListTestTracks", u"CarouselVisual"));
		rUi.AddScene(MenuScene(u"Bare", u"APlomMovies", u"APlomCarouselList", u"BareVisual"));
		ASSERT_TRUE(rUi.Load());
	}

	void TearDown() override
	{
		// The driver is destroyed first, so the override class stays registered for as long as the
		// driver and its scenes exist.
		m_pUi.reset();
		for (TClass* pClass : s_apCarouselListTestClasses) TXUIResource::UnregisterOverrideClass(pClass);
	}

	// Shows the scene and returns its carousel; null (failed) when there is none.
	APlomCarouselList* Show(const std::u16string& a_strScene)
	{
		if (m_pUi->Show(a_strScene) == nullptr) return nullptr;
		m_pCaption = m_pUi->Find(a_strScene + u"\\Caption");
		APlomCarouselList* pCarousel = m_pUi->Get<APlomCarouselList>(a_strScene + u"\\Carousel");
		// The caption is attached after the scene has been shown, so creation runs without a
		// selection element. Both m_pCaption and the returned carousel belong to the scene shown
		// last; a test that shows another scene must fetch them again.
		if (pCarousel != nullptr) pCarousel->SetSelectionElement(m_pCaption);
		return pCarousel;
	}

	// Ticks until the move ends; false when it does not within a second.
	bool FinishMove(APlomCarouselList* a_pCarousel)
	{
		// The loop ends as soon as the move does, and the cap of 60 ticks keeps a move that never
		// ends from hanging the test. A step of L / 6 needs far fewer ticks.
		for (int i = 0; i < 60 && a_pCarousel->IsMoving(); ++i) m_pUi->Tick();
		return !a_pCarousel->IsMoving();
	}

	// Reads where the items are heading, not where they are. During a move the two differ, and
	// GetItemTime gives the current place.
	static std::vector<float> Targets(APlomCarouselList* a_pCarousel)
	{
		std::vector<float> vecTimes;
		for (TUINT32 i = 0; i < a_pCarousel->GetNumItems(); ++i) vecTimes.push_back(a_pCarousel->GetTargetTime(TINT(i)));
		return vecTimes;
	}

	static void ExpectTimes(const std::vector<float>& a_rvecActual, const std::vector<float>& a_rvecExpected)
	{
		// A fatal assertion in a helper leaves just the helper, so the calling test goes on after
		// a size mismatch. The check still has to come first, as it keeps the loop from reading
		// past the shorter vector.
		ASSERT_EQ(a_rvecActual.size(), a_rvecExpected.size());
		for (size_t i = 0; i < a_rvecActual.size(); ++i)
			EXPECT_NEAR(a_rvecActual[i], a_rvecExpected[i], kCarouselListTimeTolerance) << "item " << i;
	}

	// Returns null when the item, its visual or the named child is missing, so callers can tell a
	// missing child from a hidden one.
	static TXUIElement* ItemChild(APlomCarouselList* a_pCarousel, TINT a_iItem, const TWCHAR* a_wszName)
	{
		TXUIListItem* pItem = a_pCarousel->GetItem(a_iItem);
		return pItem != nullptr && pItem->GetVisual() != nullptr ? pItem->GetVisual()->FindChildElement(a_wszName)
		                                                          : nullptr;
	}

	// A missing child records a failure and then counts as hidden. Without that check an
	// EXPECT_FALSE on the result would pass for a child that does not exist.
	static bool ChildVisible(APlomCarouselList* a_pCarousel, TINT a_iItem, const TWCHAR* a_wszName)
	{
		TXUIElement* pChild = ItemChild(a_pCarousel, a_iItem, a_wszName);
		EXPECT_NE(pChild, nullptr) << "item " << a_iItem;
		return pChild != nullptr && pChild->IsVisible();
	}

	// The carousel's last children, last first, as item indices (-1 for other children).
	static std::vector<int> TopItems(APlomCarouselList* a_pCarousel, size_t a_uiCount)
	{
		// The children are walked from first to last and then read from the back, because a later
		// sibling is drawn over an earlier one. With the current item 0 on top, the first four
		// results are 0, 9, 8, 7. Asking for more than there are children gives a shorter vector.
		std::vector<T2GUIElement*> vecChildren;
		for (T2GUIElement* p = a_pCarousel->GetFirstChild(); p != nullptr; p = a_pCarousel->GetNextChild(p))
			vecChildren.push_back(p);
		std::vector<int> vecTop;
		for (size_t k = 0; k < a_uiCount && k < vecChildren.size(); ++k) {
			T2GUIElement* pChild = vecChildren[vecChildren.size() - 1 - k];
			int iItem = -1;
			for (TUINT32 i = 0; i < a_pCarousel->GetNumItems(); ++i)
				if (a_pCarousel->GetItem(TINT(i)) == pChild) iItem = int(i);
			vecTop.push_back(iItem);
		}
		return vecTop;
	}

	std::unique_ptr<UiDriver> m_pUi;
	TXUIElement* m_pCaption = nullptr;

private:
	XURBlockSpec Figure(const std::u16string& a_strId)
	{
		return m_pUi->Element(u"XuiFigure", a_strId, {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {}, UI_SKIN_FILE);
	}

	// "Locked": a group whose timeline runs from "Pulse" to "EndPulse".
	XURBlockSpec LockedGroup()
	{
		// The group's strings go into the skin file, like the group itself: each name is looked up
		// with UI_SKIN_FILE, since a string index is meaningful in the file it was made for.
		UiDriver& rUi = *m_pUi;
		XURBlockSpec oGroup = rUi.Element(u"XuiGroup", u"Locked", {0.0f, 0.0f, 40.0f, 40.0f}, {UiDriver::Absent()},
		                                  {Figure(u"LockedBox")}, UI_SKIN_FILE);
		for (const auto& [strName, uiFrame] : {std::pair{u"Pulse", 0u}, std::pair{u"EndPulse", 6u}}) {
			VarenFormats::XURNamedFrameSpec oFrame;
			oFrame.m_uiName = rUi.S(strName, UI_SKIN_FILE);
			oFrame.m_uiFrame = uiFrame;
			oGroup.m_vecNamedFrames.push_back(oFrame);
		}
		VarenFormats::XURTimelineSpec oTimeline;
		// The timeline drives the child by its id, so this name must match the figure made above.
		// Its width is keyed to 0 at frame 0 and 6 at frame 6, which gives the range from "Pulse"
		// to "EndPulse" a real length to play over.
		oTimeline.m_uiControlled = rUi.S(u"LockedBox", UI_SKIN_FILE);
		oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Width << 8), std::nullopt});
		for (uint32_t uiFrame : {0u, 6u}) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.Float(float(uiFrame));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oGroup.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
		return oGroup;
	}

	XURBlockSpec ItemTemplate(const std::u16string& a_strVisual)
	{
		UiControlProps oProps;
		oProps.m_strVisual = a_strVisual;
		return m_pUi->Control(u"XuiListItem", u"Item", {0.0f, 0.0f, 100.0f, 60.0f}, oProps,
		                      {UiDriver::Absent(), UiDriver::Level({{XURXUIListItemData::Prop_Layout, 99u, 4}})}, {},
		                      UI_SKIN_FILE);
	}

	// The scene class and the list class are both given by name, which lets one layout serve all
	// five scenes. The carousel's lock kind and images then follow from the scene's class. The
	// default focus is the caption, so showing the scene does not focus the carousel.
	XURBlockSpec MenuScene(const std::u16string& a_strId, const std::u16string& a_strClass,
	                       const std::u16string& a_strList, const std::u16string& a_strVisual)
	{
		UiDriver& rUi = *m_pUi;
		UiControlProps oList;
		oList.m_strClassOverride = a_strList;
		oList.m_strVisual = a_strVisual;
		UiControlProps oScene;
		oScene.m_strClassOverride = a_strClass;
		return rUi.Control(u"XuiScene", a_strId, {0.0f, 0.0f, 1280.0f, 720.0f}, oScene,
		                   {UiDriver::Level({{XURXUISceneData::Prop_DefaultFocus, rUi.S(u"Caption"), 2}})},
		                   {rUi.Control(u"XuiList", u"Carousel", {0.0f, 0.0f, 600.0f, 200.0f}, oList, {UiDriver::Absent()}),
		                    rUi.Control(u"XuiControl", u"Caption", {0.0f, 300.0f, 200.0f, 40.0f})});
	}
};

TEST_F(APlomCarouselListTest, CreationRestsTheItemsOnTheCarouselPath)
{
	APlomCarouselList* pCarousel = Show(u"Movies");
	ASSERT_NE(pCarousel, nullptr);
	const float L = pCarousel->GetTimelineLength();
	TXUIElement* pFirstVisual = pCarousel->GetItem(0)->GetVisual();
	ASSERT_TRUE(pFirstVisual != nullptr && pFirstVisual->IsA(&TGetClass(TXUIVisual)));
	// The length comes from the item visual's own timeline, so it is compared with the first
	// item's duration and not with a fixed number. The lower bound makes sure that the "End" frame
	// lies within it.
	EXPECT_GE(L, float(kCarouselListEndFrame) * UI_FRAME_SECONDS);
	EXPECT_EQ(L, static_cast<TXUIVisual*>(pFirstVisual)->GetTimelineControl()->GetDuration());
	EXPECT_EQ(pCarousel->GetUnlockKind(), APlomCarouselList::UNLOCK_MOVIES);
	ASSERT_EQ(pCarousel->GetNumItems(), APlomCarouselList::NUM_MOVIE_ITEMS);
	EXPECT_NEAR(pCarousel->GetItemStep(), L / 6.0f, kCarouselListTimeTolerance);

	// The current item rests at L / 2. Each item after it is one step of L / 6 earlier, down to 0,
	// and the items before it wrap from the end of the list: item 9 is one step later at 2 * L / 3
	// and item 8 two steps later at 5 * L / 6. Items 3 to 7 all wait at 0.
	const std::vector<float> vecRest = {L / 2, L / 3, L / 6, 0, 0, 0, 0, 0, 5 * L / 6, 2 * L / 3};
	ExpectTimes(Targets(pCarousel), vecRest);
	for (TINT i = 0; i < 10; ++i) {
		EXPECT_NEAR(pCarousel->GetItemTime(i), vecRest[size_t(i)], kCarouselListTimeTolerance) << "item " << i;
		// With no locale and a movies menu, an item's text is its number counted from one, so item
		// 9 reads "10".
		EXPECT_EQ(std::u16string(pCarousel->GetItem(i)->GetText()), std::u16string(pCarousel->GetItemNumber(i)));
	}
	EXPECT_EQ(std::u16string(pCarousel->GetItemNumber(9)), u"10");
	EXPECT_EQ(pCarousel->GetFocussedItem(), 0);
	EXPECT_FALSE(pCarousel->IsMoving());
	EXPECT_FALSE(pCarousel->IsEnabled());
	// The frame is hidden on the resting current item. It comes back as soon as the item starts to
	// leave, which the scroll test checks.
	EXPECT_FALSE(ChildVisible(pCarousel, 0, u"XuiMPFrame"));
	// The current item is drawn last, over the items before it.
	EXPECT_EQ(TopItems(pCarousel, 4), (std::vector<int>{0, 9, 8, 7}));
	// Pointer input never picks an item.
	EXPECT_EQ(pCarousel->GetElementAt(TVector2(0.0f, 0.0f), TVector2(1.0f, 1.0f), 0), nullptr);
}

TEST_F(APlomCarouselListTest, AScrollForwardGlidesEveryItemOneStepAndDropsRequestsMeanwhile)
{
	APlomCarouselList* pCarousel = Show(u"Movies");
	ASSERT_NE(pCarousel, nullptr);
	const float L = pCarousel->GetTimelineLength();

	EXPECT_TRUE(pCarousel->ScrollForward());
	EXPECT_TRUE(pCarousel->IsMoving());
	// The focus changes at the start of the move, while the item times still have to travel.
	// Targets and focus therefore describe the end state from the first frame on.
	EXPECT_EQ(pCarousel->GetFocussedItem(), 1);
	// Every moving item gains L / 6: item 0 goes from L / 2 to 2 * L / 3, item 3 leaves 0 for L /
	// 6, and item 8 goes from 5 * L / 6 to L. Items 4 to 7 stay at 0.
	const std::vector<float> vecNext = {2 * L / 3, L / 2, L / 3, L / 6, 0, 0, 0, 0, L, 5 * L / 6};
	ExpectTimes(Targets(pCarousel), vecNext);
	// Item 8 lands within the snap distance of the end: it is put there and does not wrap.
	EXPECT_EQ(pCarousel->GetTargetTime(8), L);
	// The target is already L but the current time is still the old resting place, since no frame
	// has passed.
	EXPECT_NEAR(pCarousel->GetItemTime(8), 5 * L / 6, kCarouselListTimeTolerance);
	EXPECT_FALSE(m_pCaption->IsVisible());
	EXPECT_TRUE(ChildVisible(pCarousel, 0, u"XuiMPFrame"));

	// Requests during the move are answered and dropped.
	m_pUi->Tick();
	EXPECT_TRUE(pCarousel->ScrollForward());
	EXPECT_TRUE(pCarousel->ScrollBack());
	EXPECT_EQ(pCarousel->GetFocussedItem(), 1);
	ExpectTimes(Targets(pCarousel), vecNext);

	// One second of timeline per second: a step of L/6 takes that long.
	int iFrames = 1;
	for (; iFrames < 60 && pCarousel->IsMoving(); ++iFrames) m_pUi->Tick();
	EXPECT_EQ(iFrames, int(std::ceil(L / 6.0f / UI_FRAME_SECONDS - 0.001f)));
	ASSERT_FALSE(pCarousel->IsMoving());
	for (TINT i = 0; i < 10; ++i) EXPECT_NEAR(pCarousel->GetItemTime(i), vecNext[size_t(i)], kCarouselListTimeTolerance);
	EXPECT_TRUE(m_pCaption->IsVisible());
	EXPECT_FALSE(ChildVisible(pCarousel, 1, u"XuiMPFrame"));
	// Passing the flip frame redrew the order around the new current item.
	EXPECT_EQ(TopItems(pCarousel, 4), (std::vector<int>{1, 0, 9, 8}));
}

TEST_F(APlomCarouselListTest, ScrollingWrapsBothWaysAndJumpsLandAtOnce)
{
	APlomCarouselList* pCarousel = Show(u"Movies");
	ASSERT_NE(pCarousel, nullptr);
	const float L = pCarousel->GetTimelineLength();

	// Back from the first item: item 7 re-enters from the far end, item 2 snaps to 0.
	EXPECT_TRUE(pCarousel->ScrollBack());
	EXPECT_EQ(pCarousel->GetFocussedItem(), 9);
	// Every time drops by L / 6. Item 7 waited at 0, so it is first placed at L and then heads for
	// 5 * L / 6, which the check of its current time shows. Item 2 is compared with exactly 0, so
	// a small remainder from L / 6 - L / 6 would fail.
	ExpectTimes(Targets(pCarousel), {L / 3, L / 6, 0, 0, 0, 0, 0, 5 * L / 6, 2 * L / 3, L / 2});
	EXPECT_EQ(pCarousel->GetTargetTime(2), 0.0f);
	EXPECT_NEAR(pCarousel->GetItemTime(7), L, kCarouselListTimeTolerance);
	ASSERT_TRUE(FinishMove(pCarousel));
	EXPECT_NEAR(pCarousel->GetItemTime(9), L / 2, kCarouselListTimeTolerance);

	// Forward from the last item.
	EXPECT_TRUE(pCarousel->ScrollForward());
	EXPECT_EQ(pCarousel->GetFocussedItem(), 0);
	ASSERT_TRUE(FinishMove(pCarousel));

	pCarousel->SetFocussedItem(5);
	EXPECT_EQ(pCarousel->GetFocussedItem(), 5);
	EXPECT_FALSE(pCarousel->IsMoving());
	// A jump lays the items out by distance from item 5, held between 0 and L: item 4 gets 2 * L /
	// 3, item 2 gets L, and items 0 and 1 would lie beyond the end and stay at L. Item 8 comes out
	// at 0 and item 9 is held there. Current times equal the targets at once.
	const std::vector<float> vecJump = {L, L, L, 5 * L / 6, 2 * L / 3, L / 2, L / 3, L / 6, 0, 0};
	ExpectTimes(Targets(pCarousel), vecJump);
	for (TINT i = 0; i < 10; ++i) EXPECT_NEAR(pCarousel->GetItemTime(i), vecJump[size_t(i)], kCarouselListTimeTolerance);
	EXPECT_FALSE(ChildVisible(pCarousel, 5, u"XuiMPFrame"));
	EXPECT_EQ(TopItems(pCarousel, 1), std::vector<int>{5});

	VarenTest::AssertCapture oAsserts;
	// One past the end and one below zero are both refused, with focus and layout left as they
	// were. Saw needs a single match, so it does not prove that each of the two calls asserted.
	pCarousel->SetFocussedItem(10);
	pCarousel->SetFocussedItem(-1);
	EXPECT_TRUE(oAsserts.Saw("a_iItemIndex >= 0 && TUINT32( a_iItemIndex ) < m_uiNumItems"));
	EXPECT_EQ(pCarousel->GetFocussedItem(), 5);
	ExpectTimes(Targets(pCarousel), vecJump);
}

TEST_F(APlomCarouselListTest, LockedMoviesShowTheirOverlaysAndPulse)
{
	EnSaveData oSave;
	// The save and profile manager are set up before the scene is shown, so that the lock state is
	// there when the items are created. The mask 0x5 has bits 0 and 2 set, so items 0 and 2 are
	// open and the other eight locked.
	APlayerProfileManager oProfiles(&oSave);
	oProfiles.SetCurrentSaveSlot(0);
	ASSERT_NE(oProfiles.GetCurrentProfile(), nullptr);
	oProfiles.GetCurrentProfile()->GetData()->m_uiMoviesUnlocked = 0x5;

	APlomCarouselList* pCarousel = Show(u"Movies");
	ASSERT_NE(pCarousel, nullptr);
	for (TINT i = 0; i < 10; ++i) {
		const bool bLocked = i != 0 && i != 2;
		EXPECT_EQ(ChildVisible(pCarousel, i, u"Locked"), bLocked) << "item " << i;
		EXPECT_EQ(ChildVisible(pCarousel, i, u"Static"), bLocked) << "item " << i;
	}

	pCarousel->SetFocussedItem(1);
	// The pulse plays on the focussed item, so a locked one is focussed first. No tick runs in
	// between, so the timeline still stands on its start frame "Pulse".
	pCarousel->PulseLocked();
	TXUIElement* pLocked = ItemChild(pCarousel, 1, u"Locked");
	ASSERT_NE(pLocked, nullptr);
	ASSERT_TRUE(pLocked->IsA(&TGetClass(TXUIGroup)));
	TXUITimelineControl* pPulse = static_cast<TXUIGroup*>(pLocked)->GetTimelineControl();
	EXPECT_TRUE(pPulse->IsPlaying());
	ASSERT_NE(pPulse->GetCurrentFrame(), nullptr);
	EXPECT_EQ(std::u16string(pPulse->GetCurrentFrame()->m_wszName), u"Pulse");
	// The slot is cleared while the manager and the save data still exist, so no current profile
	// is left selected when the two locals go out of scope.
	oProfiles.SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
}

TEST_F(APlomCarouselListTest, ItemImagesFollowTheParentMenu)
{
	APlomCarouselList* pCarousel = Show(u"Galleries");
	ASSERT_NE(pCarousel, nullptr);
	EXPECT_EQ(pCarousel->GetUnlockKind(), APlomCarouselList::UNLOCK_GALLERIES);
	// File names count from one, so index 0 gives Gallery1 and index 9 gives Gallery10.
	EXPECT_EQ(std::u16string(pCarousel->GetItem(0)->GetImagePath()), u"../Images/Gallery1.tga");
	EXPECT_EQ(std::u16string(pCarousel->GetItemImage(9)), u"../Images/Gallery10.tga");
	{
		// The gallery range admits an eleventh value, which has no image.
		VarenTest::AssertCapture oAsserts;
		EXPECT_EQ(pCarousel->GetItemImage(10), nullptr);
		// The assert count has to be read before the next two calls, which do assert. Index 10
		// passes the range check and 11 fails it, so all three return null but just the last two
		// are reported.
		EXPECT_EQ(oAsserts.Count(), 0u);
		EXPECT_EQ(pCarousel->GetItemImage(11), nullptr);
		EXPECT_EQ(pCarousel->GetItemImage(-1), nullptr);
		EXPECT_TRUE(oAsserts.Saw("a_iItemIndex >= 0 && a_iItemIndex < GalleryUnlock_NUMOF"));
	}
	// Without a profile every gallery is locked.
	EXPECT_TRUE(ChildVisible(pCarousel, 0, u"Locked"));
}

TEST_F(APlomCarouselListTest, CaptionsComeFromTheLocaleByKind)
{
	// The locale is made after the fixture's driver and before the first scene, as captions are
	// looked up through it.
	CarouselListTestLocale oLocale;
	const struct
	{
		const char16_t* m_wszScene;
		TINT m_iItem;
		// Captions are not one base plus the index: cutscenes 1 and 10 give s124 and s133, both
		// 123 plus the index, but the first and last cutscene use s821 and s822. The rows pick
		// such breaks in the order.
		const char16_t* m_wszCaption;
	} kCarouselListCaptions[] = {
	    {u"Cutscenes", 0, u"s821"}, {u"Cutscenes", 1, u"s124"}, {u"Cutscenes", 10, u"s133"}, {u"Cutscenes", 11, u"s822"},
	    {u"Galleries", 0, u"s784"}, {u"Galleries", 7, u"s798"}, {u"Galleries", 9, u"s789"},
	    {u"Movies", 0, u"s773"},    {u"Movies", 2, u"s772"},
	};
	APlomCarouselList* pCarousel = nullptr;
	std::u16string strShown;
	for (const auto& rCase : kCarouselListCaptions) {
		SCOPED_TRACE(testing::Message() << rCase.m_iItem);
		// A scene is shown again just when the name changes, so rows of the same scene must stay
		// together. The last rows are the movies, which the item count after the loop relies on.
		if (strShown != rCase.m_wszScene) {
			strShown = rCase.m_wszScene;
			pCarousel = Show(strShown);
		}
		ASSERT_NE(pCarousel, nullptr);
		pCarousel->SetFocussedItem(rCase.m_iItem);
		ASSERT_NE(pCarousel->GetCurrentText(), nullptr);
		EXPECT_EQ(std::u16string(pCarousel->GetCurrentText()), rCase.m_wszCaption);
	}
	EXPECT_EQ(pCarousel->GetNumItems(), APlomCarouselList::NUM_MOVIE_ITEMS);
}

TEST_F(APlomCarouselListTest, AMusicListKeepsItsTextsAndAsksItsOwnUnlocks)
{
	APlomCarouselList* pCarousel = Show(u"MusicScene");
	ASSERT_NE(pCarousel, nullptr);
	// This scene's class is none of the three menus, which leaves the list with the music kind.
	EXPECT_EQ(pCarousel->GetUnlockKind(), APlomCarouselList::UNLOCK_MUSIC);
	ASSERT_EQ(pCarousel->GetNumItems(), CarouselListTestTracks::NUM_TRACKS);
	EXPECT_EQ(std::u16string(pCarousel->GetItem(1)->GetText()), u"Track");
	for (TINT i = 0; i < TINT(CarouselListTestTracks::NUM_TRACKS); ++i)
		EXPECT_EQ(ChildVisible(pCarousel, i, u"Static"), i % 2 == 1) << "item " << i;
	// The caption is the current item's text, cut to the caption buffer.
	const std::u16string strCaption = pCarousel->GetCurrentText();
	// One place in the buffer is kept for the terminating zero, so CAPTION_SIZE - 1 characters
	// remain.
	EXPECT_EQ(strCaption, std::u16string(u"A track whose name runs past the caption buffer")
	                          .substr(0, APlomCarouselList::CAPTION_SIZE - 1));
	// Track images do not follow the index by a fixed offset: track 0 shows Mood5 while track 12
	// shows Mood13.
	EXPECT_EQ(std::u16string(pCarousel->GetItemImage(0)), u"../Images/Mood5.tga");
	EXPECT_EQ(std::u16string(pCarousel->GetItemImage(12)), u"../Images/Mood13.tga");
}

TEST_F(APlomCarouselListTest, ItemVisualsWithoutTheNamedChildrenAreLoggedOnceAndStillScroll)
{
	// The log is captured before the scene is shown, because the missing children are looked up
	// while the items are created. Ten items lack each name, yet one line per name is expected,
	// and the scroll and pulse that follow must not add another.
	VarenTest::LogCapture oLog;
	APlomCarouselList* pCarousel = Show(u"Bare");
	ASSERT_NE(pCarousel, nullptr);
	for (const char* szName : {"\"Locked\"", "\"Static\"", "\"XuiMPFrame\""})
		EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, szName), 1u) << szName;
	EXPECT_TRUE(pCarousel->ScrollForward());
	pCarousel->PulseLocked();
	ASSERT_TRUE(FinishMove(pCarousel));
	EXPECT_EQ(pCarousel->GetFocussedItem(), 1);
	EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, "\"Locked\""), 1u);
}
