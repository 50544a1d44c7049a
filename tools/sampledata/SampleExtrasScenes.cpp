/*
 * Builds the screens of the front end's extras and the data files that go with them, all from
 * constants and tables in code. A scene function gathers nodes, each a load-order id with an
 * element, and passes them to ExtrasScene, which lays them out under a class scene; UICanvasFile
 * then binds the result to its resource name. Buttons refer to each other, and scenes to their
 * default focus, by id string, so an id and the links to it must change together. ExtrasSceneFiles
 * collects the screens, ExtrasDataFiles the picture libraries and clips.
 */
#include "tools/sampledata/SampleExtrasScenes.h"

#include <iterator>
#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleGalleries.h"
#include "tools/sampledata/SampleMovies.h"
#include "tools/sampledata/SampleLevelSelection.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using ExtrasControlData = Varen::XURXUIControlData;

// Top left of the first row. Panels of the column menus start 40 above and left of it and headings
// sit 140 above it, so these move together; the gallery and the popup have coordinates of their
// own.
constexpr float kExtrasX = 160.0f;
constexpr float kExtrasY = 240.0f;
constexpr float kExtrasButtonWidth = 420.0f;
constexpr float kExtrasButtonHeight = 60.0f;
// Height and gap give a row pitch of 80, which buttons, markers and the menu's panel height all
// derive from.
constexpr float kExtrasButtonGap = 20.0f;
// The mixer's colour buttons: the longest name ("Orange", "Purple" and a language's tag) inside
// the insets.
constexpr float kExtrasMixerButtonWidth = 280.0f;
constexpr uint32_t kExtrasGalleryIntroFrames = 12;
// The pulse's last frame, used both for the "EndPulse" mark and for the timeline's last key, so
// that the fade ends where the named range does.
constexpr uint32_t kExtrasMixerPulseFrames = 120;
// A figure's element level is object 1.
constexpr uint32_t kExtrasPanelOpacity = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);

UIElement ExtrasText(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText)
{
	// The box is 600 by 60 whatever the text is, so a longer text does not widen it. An empty text
	// still makes the element, which the mixer's "TrackName" relies on to keep its id.
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, 600.0f, 60.0f);
	oText.m_oText = UIText{std::move(a_strText), 0xFFFFFFFF, 32.0f};
	return oText;
}

UIElement ExtrasButton(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText)
{
	// Only the text is set here. Callers that need navigation links append them to the control's
	// values afterwards, through m_oControl.
	return UIPlacedControl(u"XuiButton", std::move(a_strId), a_fX, a_fY, kExtrasButtonWidth, kExtrasButtonHeight,
	                       {UIStringValue(ExtrasControlData::Prop_Text, std::move(a_strText))});
}

// Stands at a fixed height below the rows, not in one of them. The caller chooses its id, which
// differs between scenes: 8 in the menu, 9 in the music selection, 3 in the others that have one.
UIElement ExtrasBackButton()
{
	// A back button has a button level and its own.
	return UIPlacedControl(u"XuiBackButton", u"Back", kExtrasX, 960.0f, kExtrasButtonWidth, kExtrasButtonHeight,
	                       {UIStringValue(ExtrasControlData::Prop_Text, u"Back")}, 2);
}

// A navigation button of the extras' column, row a_iRow, opening a_wszScene.
UIElement ExtrasNavButton(std::u16string a_strId, int a_iRow, std::u16string a_strText, const char16_t* a_wszScene,
                          const char16_t* a_wszUp, const char16_t* a_wszDown)
{
	// Row 0 starts at 240 and row 3 at 240 + 3 * 80 = 480.
	const float fY = kExtrasY + float(a_iRow) * (kExtrasButtonHeight + kExtrasButtonGap);
	// Placed without a control, because the control is put together by hand below to give it a
	// second level.
	UIElement oButton = UIPlaced(u"XuiNavButton", std::move(a_strId), kExtrasX, fY, kExtrasButtonWidth, kExtrasButtonHeight);
	std::vector<UIValue> vecControl = {UIStringValue(ExtrasControlData::Prop_Text, std::move(a_strText))};
	// A null neighbour marks an end of the column: the property is left out, and the column does
	// not wrap round.
	if (a_wszUp != nullptr) vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavUp, a_wszUp));
	if (a_wszDown != nullptr) vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavDown, a_wszDown));
	// The nullopt leaves the first level empty so that the scene's file name lands in the second
	// one, as its property 0. Without that entry the name would go to the wrong level.
	oButton.m_oControl = UIControl{std::move(vecControl), {std::nullopt, std::vector<UIValue>{UIStringValue(0, a_wszScene)}}};
	return oButton;
}

// A "new" marker beside row a_iRow: a plain control with a yellow dot.
UIElement ExtrasMarker(std::u16string a_strId, int a_iRow)
{
	// The row's top plus 15 centres the 30 high marker on the 60 high button: (60 - 30) / 2. Row 1
	// gives 240 + 80 + 15 = 335.
	const float fY = kExtrasY + float(a_iRow) * (kExtrasButtonHeight + kExtrasButtonGap) + 15.0f;
	UIElement oMarker = UIPlacedControl(u"XuiControl", std::move(a_strId), kExtrasX + kExtrasButtonWidth + 10.0f, fY, 30.0f,
	                                    30.0f, {}, 0);
	oMarker.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, 30.0f, 30.0f, 0xFFF1D507));
	return oMarker;
}

// The scene with the nodes at their load-order ids, "Dummy<n>" figures between.
UIElement ExtrasScene(std::u16string a_strId, const char16_t* a_wszClass, const char16_t* a_wszDefaultFocus,
                      std::vector<UINode> a_vecNodes)
{
	// The default focus is given as an id, so it must match the id of one of the nodes exactly.
	UIElement oScene = UIClassScene(std::move(a_strId), a_wszClass,
	                                std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, a_wszDefaultFocus)});
	// Ids count from 1, the lowest id the node lists use.
	int iNext = 1;
	UILayOut(oScene, iNext, std::move(a_vecNodes));
	return oScene;
}

UIFile ExtrasMenuFile()
{
	// Six rows of 80 and 40 more make 520, so the panel runs from 200 to 720 and the last button
	// ends at 700. A further row needs the 6 raised.
	const float fPanelHeight = 6.0f * (kExtrasButtonHeight + kExtrasButtonGap) + 40.0f;
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, UIRectangle(u"Panel", kExtrasX - 40.0f, kExtrasY - 40.0f, kExtrasButtonWidth + 120.0f,
	                                   fPanelHeight, 0xFF203040)});
	vecNodes.push_back({2, ExtrasText(u"Title", kExtrasX, kExtrasY - 140.0f, u"Extras")});
	// The rows run down the screen while their ids run from 7 down to 3, so this list is not in id
	// order. Each button names its neighbours, so inserting a row means changing the links on both
	// sides of it as well as the row numbers.
	vecNodes.push_back({7, ExtrasNavButton(u"Galleries", 0, u"Galleries", u"galleries.xur", nullptr, u"Movies")});
	vecNodes.push_back({6, ExtrasNavButton(u"Movies", 1, u"Movies", u"movies.xur", u"Galleries", u"Cutscenes")});
	vecNodes.push_back({5, ExtrasNavButton(u"Cutscenes", 2, u"Cut-scenes", u"cutscenes.xur", u"Movies", u"Concepts")});
	vecNodes.push_back({4, ExtrasNavButton(u"Concepts", 3, u"Concept art", u"concept.xur", u"Cutscenes", u"Credits")});
	vecNodes.push_back({3, ExtrasNavButton(u"Credits", 4, u"Credits", u"credits.xur", u"Concepts", u"Music")});
	vecNodes.push_back({8, ExtrasBackButton()});
	// The row numbers must match those of the buttons the markers belong to; nothing else ties the
	// two together.
	vecNodes.push_back({9, ExtrasMarker(u"GalleriesNew", 0)});
	vecNodes.push_back({10, ExtrasMarker(u"MoviesNew", 1)});
	vecNodes.push_back({11, ExtrasMarker(u"CutscenesNew", 2)});
	// Sixth on the screen but with the id after the markers, which leaves the earlier ids
	// unchanged. It ends the column, so it has no link down.
	vecNodes.push_back({12, ExtrasNavButton(u"Music", 5, u"Music", EXTRAS_TRACK_SELECTION_FILE, u"Credits", nullptr)});
	return UICanvasFile("extras.xur", ExtrasScene(u"ExtrasScene", u"APlomExtrasMenu", u"Galleries", std::move(vecNodes)));
}

// A carousel menu's parts: panel (1), heading (2), back (3), carousel (4), field (5), next (6),
// previous (7), caption (8), in that order.
std::vector<UINode> ExtrasCarouselParts(std::u16string a_strHeading)
{
	// ExtrasTrackSelectionFile takes the back button and the carousel out of this list by index, 2
	// and 3, so the order here matters as well as the ids.
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, UIRectangle(u"Panel", kExtrasX - 40.0f, kExtrasY - 40.0f, 600.0f, 400.0f, 0xFF203040)});
	vecNodes.push_back({2, ExtrasText(u"Heading", kExtrasX, kExtrasY - 140.0f, std::move(a_strHeading))});
	vecNodes.push_back({3, ExtrasBackButton()});
	// The class override has to stay the first value, since the music selection replaces value 0
	// and keeps the visual behind it.
	vecNodes.push_back({4, UIPlacedControl(u"XuiList", u"Carousel", kExtrasX, kExtrasY, 480.0f, 120.0f,
	                                       {UIStringValue(ExtrasControlData::Prop_ClassOverride, u"APlomCarouselList"),
	                                        UIStringValue(ExtrasControlData::Prop_Visual, u"TrackCarousel")})});
	// Lies at the carousel's own top left corner and takes the default focus in the scenes made
	// from these parts.
	vecNodes.push_back({5, UIPlacedControl(u"XuiButton", u"Field", kExtrasX, kExtrasY, LEVELSELECTION_ITEM_WIDTH,
	                                       LEVELSELECTION_ITEM_HEIGHT,
	                                       {UIStringValue(ExtrasControlData::Prop_Visual, LEVELSELECTION_FIELD_VISUAL)})});
	// Ends at 160 + 420 + 60 = 640, level with the carousel's right edge, as "Prev" starts level
	// with its left one. Both are 30 below the carousel's bottom at 360.
	vecNodes.push_back({6, UIPlacedControl(u"XuiButton", u"Next", kExtrasX + 420.0f, kExtrasY + 150.0f, 60.0f, 40.0f,
	                                       {UIStringValue(ExtrasControlData::Prop_Text, u">")})});
	vecNodes.push_back({7, UIPlacedControl(u"XuiButton", u"Prev", kExtrasX, kExtrasY + 150.0f, 60.0f, 40.0f,
	                                       {UIStringValue(ExtrasControlData::Prop_Text, u"<")})});
	vecNodes.push_back({8, UIPlacedControl(u"XuiLabel", u"Caption", kExtrasX, kExtrasY + 200.0f, 480.0f, 40.0f)});
	return vecNodes;
}

UIFile ExtrasCarouselFile(const char* a_szResource, std::u16string a_strId, const char16_t* a_wszClass,
                          std::u16string a_strHeading)
{
	// The three carousel menus differ just in resource name, scene id, class and heading. "Field"
	// is the id of part 5.
	return UICanvasFile(a_szResource,
	                    ExtrasScene(std::move(a_strId), a_wszClass, u"Field", ExtrasCarouselParts(std::move(a_strHeading))));
}

UIFile ExtrasGalleryFile()
{
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, UIRectangle(u"Frame", 240.0f, 120.0f, 1440.0f, 840.0f, 0xFFFFFFFF)});
	// Inset by 40 on each side of the frame: 240 + 40 = 280 across, and 1440 - 2 * 40 = 1360 wide.
	vecNodes.push_back({2, UIPlacedControl(u"XuiControl", u"Picture", 280.0f, 160.0f, 1360.0f, 760.0f,
	                                       {UIStringValue(ExtrasControlData::Prop_ClassOverride, u"APlomBackgroundImage")}, 0)});
	vecNodes.push_back({3, ExtrasBackButton()});
	// The ids skip 4 and 5 so that the arrows keep the numbers they have in the carousel menus.
	vecNodes.push_back({6, UIPlacedControl(u"XuiButton", u"Next", 1720.0f, 500.0f, 60.0f, 60.0f,
	                                       {UIStringValue(ExtrasControlData::Prop_Text, u">")})});
	vecNodes.push_back({7, UIPlacedControl(u"XuiButton", u"Prev", 140.0f, 500.0f, 60.0f, 60.0f,
	                                       {UIStringValue(ExtrasControlData::Prop_Text, u"<")})});
	UIElement oScene = ExtrasScene(u"Gallery", u"APlomGallery", u"Next", std::move(vecNodes));
	// Set after the layout because ExtrasScene takes no frames. The range runs from 0 to 12, and
	// no timeline is added here to go with it.
	oScene.m_vecNamedFrames = {{u"169", 0}, {u"End169", kExtrasGalleryIntroFrames, 1}};
	return UICanvasFile("gallery.xur", std::move(oScene));
}

UIFile ExtrasConceptFile()
{
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, UIRectangle(u"Panel", kExtrasX - 40.0f, kExtrasY - 40.0f, kExtrasButtonWidth + 120.0f, 240.0f,
	                                   0xFF203040)});
	vecNodes.push_back({2, ExtrasText(u"Heading", kExtrasX, kExtrasY - 140.0f, u"Concept art")});
	vecNodes.push_back({3, ExtrasBackButton()});
	UIElement oMovie = ExtrasButton(EXTRAS_CONCEPT_MOVIE_BUTTON, kExtrasX, kExtrasY, u"Concept reel");
	// The control can be reached without a test because ExtrasButton makes its element through
	// UIPlacedControl. The link is added before the element is moved into the list.
	oMovie.m_oControl->m_vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavDown, EXTRAS_CONCEPT_PICTURE_BUTTON));
	UIElement oPicture = ExtrasButton(EXTRAS_CONCEPT_PICTURE_BUTTON, kExtrasX, kExtrasY + kExtrasButtonHeight + kExtrasButtonGap,
	                                  u"Concept picture");
	oPicture.m_oControl->m_vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavUp, EXTRAS_CONCEPT_MOVIE_BUTTON));
	vecNodes.push_back({4, std::move(oMovie)});
	vecNodes.push_back({5, std::move(oPicture)});
	return UICanvasFile("concept.xur",
	                    ExtrasScene(u"Concepts", u"APlomConceptsMenu", EXTRAS_CONCEPT_MOVIE_BUTTON, std::move(vecNodes)));
}

// The music selection: the carousel menu's parts, the track carousel (4) inside the scene
// "MusicScene" (3), which makes its items show the tracks' names, and the back button (9) in the
// place the scene takes.
UIFile ExtrasTrackSelectionFile()
{
	std::vector<UINode> vecNodes = ExtrasCarouselParts(u"Music");
	// These references point into vecNodes, so nothing may be added to it while they are in use: a
	// reallocation would leave them dangling.
	UINode& rBack = vecNodes[2];
	UINode& rCarousel = vecNodes[3];
	// Frees id 3 for the scene that takes this place in the load order.
	rBack.m_iId = 9;
	rCarousel.m_oElement.m_strId = u"Tracks";
	// Replaces the carousel's class override, value 0 of its control, and leaves the
	// "TrackCarousel" visual after it as it was.
	rCarousel.m_oElement.m_oControl->m_vecControl[0] = UIStringValue(ExtrasControlData::Prop_ClassOverride, u"APlomTrackList");
	// Starts at the origin and covers the whole canvas, so the carousel inside keeps the
	// coordinates it had directly in the menu.
	UIElement oMusicScene = UIPlaced(u"XuiScene", EXTRAS_MUSIC_SCENE, 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oMusicScene.m_oControl = UIControl{{}, {std::nullopt}};
	std::vector<UINode> vecInScene;
	// Must come before the assignment to vecNodes[3], which overwrites the very node rCarousel
	// refers to. The carousel keeps id 4 and so follows its new parent, 3.
	vecInScene.push_back(std::move(rCarousel));
	vecNodes[3] = UINode(3, std::move(oMusicScene), std::move(vecInScene));
	return UICanvasFile("trackselection.xur",
	                    ExtrasScene(u"MusicSelectMenu", u"APlomTrackSelection", u"Field", std::move(vecNodes)));
}

// The mixer: its texts, the intensity bar and the seven colour buttons in a row.
UIFile ExtrasMixerFile()
{
	const char16_t* const awszColours[][2] = {{u"RedSelect", u"Red"},     {u"OrangeSelect", u"Orange"},
	                                          {u"YellowSelect", u"Yellow"}, {u"GreenSelect", u"Green"},
	                                          {u"BlueSelect", u"Blue"},   {u"PurpleSelect", u"Purple"},
	                                          {u"BrownSelect", u"Brown"}};
	// Taken from the table, so the loop and its end checks follow when a colour is added. The
	// panel's width still assumes four buttons to a row.
	constexpr int kColours = int(std::size(awszColours));
	std::vector<UINode> vecNodes;
	// Four steps of 300 and 60 more make 1260, so the panel ends at 1380, 40 past the fourth
	// button's right edge at 1340.
	vecNodes.push_back({1, UIRectangle(u"Panel", kExtrasX - 40.0f, kExtrasY - 40.0f, 4.0f * (kExtrasMixerButtonWidth + 20.0f) + 60.0f,
	                                   400.0f, 0xFF203040)});
	vecNodes.push_back({2, ExtrasText(u"TrackName", kExtrasX, kExtrasY - 140.0f, u"")});
	vecNodes.push_back({3, ExtrasText(u"LoadingText", kExtrasX, kExtrasY + 300.0f, u"Loading")});
	vecNodes.push_back({4, UIPlacedControl(u"XuiProgressBar", u"MusicIntensity", kExtrasX, kExtrasY, 600.0f, 30.0f)});
	for (int i = 0; i < kColours; ++i) {
		std::vector<UIValue> vecControl = {UIStringValue(ExtrasControlData::Prop_Text, awszColours[i][1])};
		// The links follow the table and not the rows: right from "GreenSelect", the last of the
		// first row, leads to "BlueSelect", the first of the second. The first button has no left
		// link and the last no right one.
		if (i > 0) vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavLeft, awszColours[i - 1][0]));
		if (i + 1 < kColours) vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavRight, awszColours[i + 1][0]));
		// Four on the first row, three below.
		const float fX = kExtrasX + float(i % 4) * (kExtrasMixerButtonWidth + 20.0f);
		// The integer division picks the row. Purple, i = 5, is at x = 160 + 1 * 300 = 460 and y =
		// 340 + 1 * 80 = 420.
		const float fY = kExtrasY + 100.0f + float(i / 4) * (kExtrasButtonHeight + kExtrasButtonGap);
		// The ids go on from the four parts above: 5 for red to 11 for brown.
		vecNodes.push_back({5 + i, UIPlacedControl(u"XuiButton", awszColours[i][0], fX, fY, kExtrasMixerButtonWidth,
		                                           kExtrasButtonHeight, std::move(vecControl))});
	}
	UIElement oScene = ExtrasScene(u"MusicMixerScene", u"APlomMusicMixer", u"RedSelect", std::move(vecNodes));
	// A beat's pulse of the panel, two seconds of timeline.
	oScene.m_vecNamedFrames = {{u"Pulse", 0}, {u"EndPulse", kExtrasMixerPulseFrames, 1}};
	// The timeline finds its target by the id "Panel", so renaming the rectangle would detach it.
	// Opacity goes from 1.0 at frame 0 to 0.8 at frame 120.
	oScene.m_vecTimelines.push_back({u"Panel", kExtrasPanelOpacity, {{0, 1.0f}, {kExtrasMixerPulseFrames, 0.8f}}});
	return UICanvasFile("musicmixer.xur", std::move(oScene));
}

// The mixer's popup: continue, change tune and quit in a column.
UIFile ExtrasMixerPopupFile()
{
	const char16_t* const awszButtons[][2] = {
	    {u"btnContinue", u"Continue"}, {u"btnChangeTune", u"Change tune"}, {u"btnQuit", u"Quit"}};
	constexpr int kButtons = int(std::size(awszButtons));
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, UIRectangle(u"Panel", 720.0f, 360.0f, 480.0f, 360.0f, 0xE0203040)});
	for (int i = 0; i < kButtons; ++i) {
		// The rows use the same pitch of 80 from 400 down: the third button, i = 2, starts at 560
		// and ends at 620, inside the panel's bottom at 720.
		UIElement oButton = ExtrasButton(awszButtons[i][0], 780.0f, 400.0f + float(i) * (kExtrasButtonHeight + kExtrasButtonGap),
		                                 awszButtons[i][1]);
		if (i > 0) oButton.m_oControl->m_vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavUp, awszButtons[i - 1][0]));
		if (i + 1 < kButtons)
			oButton.m_oControl->m_vecControl.push_back(UIStringValue(ExtrasControlData::Prop_NavDown, awszButtons[i + 1][0]));
		// Id 1 is the panel, so the buttons take 2 to 4 in the table's order.
		vecNodes.push_back({2 + i, std::move(oButton)});
	}
	return UICanvasFile("popupmusicmixer.xur",
	                    ExtrasScene(u"MixerPopup", u"APlomPopupMusicMixer", u"btnContinue", std::move(vecNodes)));
}

// Gallery 0's pictures, in its order.
constexpr const char* s_aszExtrasGalleryPictures[] = {"bkg_plom2", "bkg_plom1", "bkg_plom3", "bkg_plom4",
                                                       "bkg_plom5", "bkg_plom6", "bkg_plom7"};
// The first name is the shared constant, which keeps this clip in step with the concept page's
// movie.
constexpr SampleMovie s_aExtrasMovies[] = {{EXTRAS_CONCEPT_MOVIE, 0xA06020, 660.0f},
                                           {"Teaser", 0x20A0C0, 770.0f},
                                           {"Sketches", 0xC0C020, 880.0f}};

} // namespace

std::vector<uint8_t> ExtrasPictureLibrary(const std::string& a_strName, uint32_t a_uiShade)
{
	VarenFormats::SkinModelWriter oLibrary;
	// Tiles are counted from 0 here but named from 1, so i = 0 makes "<name>_1.tga".
	for (uint32_t i = 0; i < 6; ++i) {
		VarenFormats::SkinModelWriter::Texture oTexture;
		oTexture.m_strName = a_strName + "_" + std::to_string(i + 1) + ".tga";
		oTexture.m_uiWidth = EXTRAS_PICTURE_TILE_WIDTH;
		oTexture.m_uiHeight = EXTRAS_PICTURE_TILE_HEIGHT;
		oTexture.m_uiFormat = VarenFormats::SkinModelWriter::FORMAT_R8G8B8A8;
		// Steps of 37 per picture and 23 per tile keep neighbours apart in colour, and the mask
		// wraps the sum into a byte. Shade 8, tile 5 gives 296 + 115 = 411, which wraps to 155.
		const uint32_t uiLevel = (a_uiShade * 37u + i * 23u) & 0xFFu;
		// One level drives two channels in opposite directions over a constant middle one. Level
		// 37 gives 0xFF2580DA, as 255 - 37 = 218 = 0xDA. All 16 * 8 = 128 texels get the same
		// value.
		oTexture.m_vecPixels.assign(size_t(EXTRAS_PICTURE_TILE_WIDTH) * EXTRAS_PICTURE_TILE_HEIGHT,
		                            0xFF000000u | (uiLevel << 16) | (0x80u << 8) | (0xFFu - uiLevel));
		oLibrary.AddTexture(oTexture);
	}
	return oLibrary.Finish();
}

std::vector<UIFile> ExtrasSceneFiles()
{
	// The braces build the vector from an initialiser list, whose elements are copied, so UIFile
	// has to stay copyable.
	return {ExtrasMenuFile(),
	        ExtrasCarouselFile("galleries.xur", u"Galleries", u"APlomGalleries", u"Galleries"),
	        ExtrasCarouselFile("cutscenes.xur", u"Cutscenes", u"APlomCutscenes", u"Cut-scenes"),
	        ExtrasCarouselFile("movies.xur", u"Movies", u"APlomMovies", u"Movies"),
	        ExtrasGalleryFile(),
	        ExtrasConceptFile(),
	        ExtrasTrackSelectionFile(),
	        ExtrasMixerFile(),
	        ExtrasMixerPopupFile()};
}

std::vector<ExtrasDataFile> ExtrasDataFiles()
{
	std::vector<ExtrasDataFile> vecFiles;
	// Raised before each use and carried on past the loop: the seven gallery pictures get 1 to 7
	// and the concept picture 8. Reordering the table therefore changes the pictures' colours.
	uint32_t uiShade = 0;
	for (const char* szPicture : s_aszExtrasGalleryPictures)
		vecFiles.push_back({std::string("matlibs/") + szPicture + ".vrb", ExtrasPictureLibrary(szPicture, ++uiShade)});
	vecFiles.push_back({std::string("matlibs/") + EXTRAS_CONCEPT_PICTURE + ".vrb",
	                    ExtrasPictureLibrary(EXTRAS_CONCEPT_PICTURE, ++uiShade)});
	for (const BackdropClip& rClip : EXTRAS_BACKDROP_CLIPS) vecFiles.push_back({BackdropClipPath(rClip), BackdropClipFile(rClip)});
	for (const SampleMovie& rMovie : s_aExtrasMovies) vecFiles.push_back({SampleMoviePath(rMovie), SampleMovieClip(rMovie)});
	for (const SampleMovie& rMovie : EXTRAS_MOVIE_CLIPS) vecFiles.push_back({SampleMoviePath(rMovie), SampleMovieClip(rMovie)});
	for (const SampleMovie& rMovie : CUTSCENE_CLIPS) vecFiles.push_back({SampleMoviePath(rMovie), SampleMovieClip(rMovie)});
	// Taken by non-const reference so that each file's path and bytes can be moved into the result
	// without a copy.
	for (ExtrasDataFile& rFile : GalleryPictureFiles()) vecFiles.push_back(std::move(rFile));
	return vecFiles;
}

} // namespace SampleData
