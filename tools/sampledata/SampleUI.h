#pragma once
// The sample data set's user-interface packages: for each language folder "Data/xui/<code>/" the
// skins ("commonskin.vrb", "frontendskin.vrb", "skin.vrb"), the packages ("common.vrb",
// "frontend.vrb", "frontendcarousel.vrb", "ingame.vrb", "ingame_sp.vrb", "ingame_mp.vrb") and the
// loading screens, each a container of "txui" assets (scene files named "<stem>.xur"), and one
// string table.
//
// Every scene file is described here as a tree of elements; the same description gives the
// file's bytes (WriteUIFile) and the text xurdump prints for them (DescribeUIFile):
//   one line per element, two spaces of indent per depth:
//     <Type> "<Id>" <width>x<height> [at (<x>, <y>)] [own level]
//   own levels: figure <n> points closed|open fill 0xAARRGGBB; image "<path>" mode <size mode>;
//     ninegrid "<texture>" <left> <top> <right> <bottom>; text "<text>" 0xAARRGGBB <point size>
//     (the size of the font it is written with)
//   below it, indented once more, its named frames, then its timelines, then its children:
//     frame "<name>" <frame> [command <c> "<target>"]
//     timeline "<controlled id>" <property count> props, keys <time> ...
//   sizes in pixels (whole sixths shown with %g), positions from the vector table.
//   A control's levels are written but not described (xurdump prints the element tree only).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SampleData {

// A named frame; a frame with a command (1 stops the timeline there) names itself as target.
struct UINamedFrame
{
	std::u16string m_strName;
	uint32_t m_uiFrame = 0;
	uint8_t m_uiCommand = 0;
};

// A timeline of one float property of the controlled child's element level.
struct UITimeline
{
	std::u16string m_strControlled;
	// The property word (object index << 16 | property index << 8).
	uint32_t m_uiProperty = 0;
	std::vector<std::pair<uint32_t, float>> m_vecKeys; // frame, value
};

// A timeline of a vector property (a place, a size) of the controlled child's element level, its
// keys' values in the file's vector table.
struct UIVectorTimeline
{
	std::u16string m_strControlled;
	uint32_t m_uiProperty = 0;
	std::vector<std::pair<uint32_t, std::pair<float, float>>> m_vecKeys; // frame, (x, y)
};

struct UIFigure
{
	std::vector<std::pair<float, float>> m_vecCorners;
	uint32_t m_uiFillColour = 0xFFFFFFFF;
};

struct UIImage
{
	std::u16string m_strPath;
	uint32_t m_uiSizeMode = 0;
};

struct UINineGrid
{
	std::u16string m_strTexture;
	std::array<uint32_t, 4> m_auiOffsets = {}; // left, top, right, bottom
};

// A text element's text. The writer draws it in the sample font nearest its point size (see
// UI_GAME_FONT).
struct UIText
{
	UIText(std::u16string a_strText = {}, uint32_t a_uiColour = 0xFFFFFFFF, float a_fPointSize = 14.0f,
	       std::optional<uint32_t> a_oTextStyle = std::nullopt)
	    : m_strText(std::move(a_strText)), m_uiColour(a_uiColour), m_fPointSize(a_fPointSize), m_oTextStyle(a_oTextStyle)
	{
	}

	std::u16string m_strText;
	uint32_t m_uiColour;
	float m_fPointSize;
	// TextStyle bits: UI_TEXT_* below; unset, the record's default (left, one line).
	std::optional<uint32_t> m_oTextStyle;
};

// Where a control's visual shows a text: the control's own (data association 0) or one the
// control writes there (a slider's value is 1).
struct UITextPresenter
{
	uint32_t m_uiColour = 0xFFFFFFFF;
	float m_fPointSize = 14.0f;
	uint32_t m_uiTextStyle = 0;
	uint32_t m_uiDataAssociation = 0;
};

// One value of a control's class level: a string (an index into the file's strings) when
// m_oNumber is empty, else a 32-bit number, or one byte for a flag (m_bByte).
struct UIValue
{
	uint32_t m_uiBit = 0;
	std::u16string m_strText;
	std::optional<uint32_t> m_oNumber;
	bool m_bByte = false;
};

// A class level: absent (its presence byte 0) or its set values.
using UILevel = std::optional<std::vector<UIValue>>;

// The levels of a control after its element level: the control level (Visual, navigation
// names ...), then one level per class below the control's, base classes first.
struct UIControl
{
	std::vector<UIValue> m_vecControl;
	std::vector<UILevel> m_vecLevels;
};

struct UIElement
{
	std::u16string m_strType;
	std::u16string m_strId;
	float m_fWidth = 60.0f;
	float m_fHeight = 30.0f;
	std::optional<std::pair<float, float>> m_oPosition;
	std::optional<std::pair<float, float>> m_oScale;
	// Unset, the record's default (1): shown whole.
	std::optional<float> m_oOpacity;
	// Anchor bits: 1 left, 2 top, 4 right, 8 bottom (both of a pair: the element stretches with its
	// parent), 16 and 32 centred; 0 keeps its place and size.
	uint32_t m_uiAnchor = 0;
	std::optional<UIFigure> m_oFigure;
	std::optional<UIImage> m_oImage;
	std::optional<UINineGrid> m_oNineGrid;
	std::optional<UIText> m_oText;
	std::optional<UITextPresenter> m_oTextPresenter;
	std::optional<UIControl> m_oControl;
	std::vector<UINamedFrame> m_vecNamedFrames;
	std::vector<UITimeline> m_vecTimelines;
	std::vector<UIVectorTimeline> m_vecVectorTimelines;
	std::vector<UIElement> m_vecChildren;
};

// One scene file: its resource name ("splash.xur") and its "XuiCanvas" root.
struct UIFile
{
	std::string m_strResource;
	UIElement m_oRoot;
};

// A solid-coloured texture of a package, w x h texels, rows top first, 0xAABBGGRR.
struct UITexture
{
	std::string m_strName;
	uint32_t m_uiWidth = 0;
	uint32_t m_uiHeight = 0;
	std::vector<uint32_t> m_vecTexels;
};

struct UIPackage
{
	std::string m_strFile;
	std::vector<UIFile> m_vecFiles;
	std::vector<UITexture> m_vecTextures;
};

// TextStyle bits of texts and text presenters.
constexpr uint32_t UI_TEXT_NO_WRAP = 0x10;
constexpr uint32_t UI_TEXT_LEFT = 0x100;
constexpr uint32_t UI_TEXT_RIGHT = 0x200;
constexpr uint32_t UI_TEXT_CENTRE = 0x400;
constexpr uint32_t UI_TEXT_MIDDLE = 0x1000;
constexpr uint32_t UI_ANCHOR_STRETCH = 1 | 2 | 4 | 8;

// The sample's UI fonts: the UI's default font (no Font name) at 14 points, and the game's font
// "Plom_Font" at the sizes of SampleFonts.h's GAME_FONT_FACES. A text of 18 points or more is
// drawn in the game's font at the largest of those sizes not above its own, scaled up to its
// size when it is larger still; a smaller text in the default font.
constexpr const char16_t* UI_GAME_FONT = u"Plom_Font";
constexpr float UI_DEFAULT_FONT_SIZE = 14.0f;
// Sizes the sample scenes give their texts: captions and labels beside controls, control labels
// (on a 1280 x 720 display 16 and 19 pixels to the em), screen titles and the game's name on the
// title screens.
constexpr float UI_SMALL_TEXT_SIZE = 24.0f;
constexpr float UI_LABEL_TEXT_SIZE = 28.0f;
constexpr float UI_TITLE_TEXT_SIZE = 36.0f;
constexpr float UI_GAME_TITLE_TEXT_SIZE = 48.0f;

// The common skin's control visuals (0xAARRGGBB). A control's back is inset by its focus frame,
// which shows, with the lighter focus back, while the control has the focus; texts are white.
constexpr float UI_CONTROL_FRAME_WIDTH = 6.0f;
constexpr uint32_t UI_CONTROL_FRAME_COLOUR = 0xFFFFB000;
constexpr uint32_t UI_CONTROL_BACK_COLOUR = 0xFF24406C;
constexpr uint32_t UI_CONTROL_FOCUS_BACK_COLOUR = 0xFF3A6CB4;
constexpr uint32_t UI_CONTROL_TEXT_COLOUR = 0xFFFFFFFF;
// A control's text keeps this far from its sides.
constexpr float UI_CONTROL_TEXT_INSET = 16.0f;
constexpr uint32_t UI_ANCHOR_RIGHT = 4;
// A slider as its visual is authored; its value stands right of it.
constexpr float UI_SLIDER_WIDTH = 440.0f;
constexpr float UI_SLIDER_HEIGHT = 30.0f;
constexpr float UI_SLIDER_VALUE_WIDTH = 60.0f;
constexpr float UI_BACK_BUTTON_WIDTH = 260.0f;
constexpr float UI_BACK_BUTTON_HEIGHT = 60.0f;
// A button whose text is a caption's size, for the longer texts of narrow buttons.
constexpr const char16_t* UI_SMALL_BUTTON_VISUAL = u"SmallButton";
// A label whose text is half a control label's size, for a label its screen draws at twice its
// size.
constexpr const char16_t* UI_HALF_SIZE_LABEL_VISUAL = u"HalfSizeLabel";
// A label whose text stands in the middle of its box.
constexpr const char16_t* UI_CENTRED_LABEL_VISUAL = u"CentredLabel";
// A list of this visual lays out a column of items as wide as the list.
constexpr const char16_t* UI_WIDE_LIST_VISUAL = u"WideList";
constexpr float UI_WIDE_LIST_WIDTH = 480.0f;
// A list of this visual lays its items out in rows of UI_GRID_COLUMNS square cells.
constexpr const char16_t* UI_GRID_LIST_VISUAL = u"GridList";
constexpr float UI_GRID_CELL = 72.0f;
constexpr uint32_t UI_GRID_COLUMNS = 7;
constexpr uint32_t UI_GRID_ROWS = 4;

// Where the showcase stands, in authored (1920 x 1080) pixels.
constexpr float UI_IMAGE_X = 200.0f;
constexpr float UI_IMAGE_Y = 200.0f;
constexpr float UI_IMAGE_SIZE = 240.0f;
constexpr float UI_NINEGRID_X = 600.0f;
constexpr float UI_NINEGRID_Y = 200.0f;
constexpr float UI_NINEGRID_WIDTH = 480.0f;
constexpr float UI_NINEGRID_HEIGHT = 240.0f;
constexpr uint32_t UI_NINEGRID_OFFSET = 16;
// Both showcase textures are 64 x 64.
constexpr uint32_t UI_TEXTURE_SIZE = 64;
// The image's texture: four quadrants, top left, top right, bottom left, bottom right
// (0xAABBGGRR).
constexpr uint32_t UI_IMAGE_TEXELS[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF};
// The nine grid's texture: its corners (16 x 16) in one colour, the rest in another.
constexpr uint32_t UI_NINEGRID_CORNER = 0xFFFF00FF;
constexpr uint32_t UI_NINEGRID_REST = 0xFF404040;
// The showcase's controls: a column of five list items, with the navigation button to its
// right (the list's NavRight) and a slider and a check box below.
constexpr float UI_LIST_X = 1400.0f;
constexpr float UI_LIST_Y = 160.0f;
constexpr float UI_ITEM_WIDTH = 300.0f;
constexpr float UI_ITEM_HEIGHT = 40.0f;
constexpr uint32_t UI_LIST_ITEMS = 5;
// A list item wears the control look above; its text keeps to the left.
// The scene file the navigation button opens (common package) and its backdrop's colour.
constexpr const char* UI_SECOND_SCENE_FILE = "second.xur";
constexpr uint32_t UI_SECOND_SCENE_COLOUR = 0xFF30A050;
// The string table's file in each language folder.
constexpr const char* UI_STRING_TABLE_FILE = "splash.xus";

// The showcase of the user interface's elements and controls (common package), which the main
// menu's "Extras" opens.
constexpr const char* UI_SHOWCASE_SCENE_FILE = "showcase.xur";

// The packages of a language folder, in the sample's English (each language's folder holds them
// with its texts: WithLanguageTexts, SampleLanguageTexts.h). The showcase's textures stay loaded
// with the common package.
std::vector<UIPackage> UIPackages();
// The loading screens' containers ("loadingscreen.vrb", "loadingsprint.vrb",
// "loadingscreen_multi.vrb"), each with its scene file of the same stem.
std::vector<UIPackage> UILoadingScreens();
std::vector<uint8_t> WriteUIFile(const UIFile& a_rFile);
std::vector<uint8_t> WriteUIPackage(const UIPackage& a_rPackage);
std::string DescribeUIFile(const UIFile& a_rFile);
// The string table ("XUIS") of the sample scenes' texts in the language of that locale file stem.
std::vector<uint8_t> UIStringTable(const std::string& a_strStem);

} // namespace SampleData
