#pragma once
// Drives the XUI system the way a player does: scene files are written with the XUR writer,
// packed into one asset container together with a skin whose visuals carry the standard named
// frames, and loaded as the system's common skin (so every file is a loaded resource that
// navigation can find). The driver ticks the system at the game's frame rate, sends UI
// commands per controller and pointer events, and reads element states, the named frame each
// visual stands at and a log of the notifications that reach its scenes.
//
// Scenes written through Scene() are created as UiDriverScene, which logs OnPress, OnChildCheck
// and OnChildSetFocus and answers them as SetScenesTake says.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "tools/formats/XURBuilder.h"

namespace VarenFormatsTest {
class MemoryFiles;
}

namespace Varen {
class RecordingGUIRenderer;
class TXUIControl;
class TXUIElement;
class TXUIRenderDevice;
} // namespace Varen

namespace UiTest {

// One frame of the UI, in seconds.
constexpr float UI_FRAME_SECONDS = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// The scene file the helpers write to when none is named, and the skin's file.
inline const std::string UI_DEFAULT_FILE = "scene.xur";
inline const std::string UI_SKIN_FILE = "skin.xur";

// A named frame of a skin visual.
struct UiFrame
{
	std::u16string m_strName;
	uint32_t m_uiFrame = 0;
	uint8_t m_uiCommand = 0;
	std::u16string m_strTarget = {};
};

// A value of a class level: its mask bit and its value at its byte width (1 bool, 2 string
// index, 4 integer).
struct UiValue
{
	uint32_t m_uiBit;
	uint32_t m_uiValue;
	uint32_t m_uiSize;
};

// Pixels, relative to the parent.
struct UiRect
{
	float m_fX = 0.0f;
	float m_fY = 0.0f;
	float m_fWidth = 100.0f;
	float m_fHeight = 40.0f;
};

// The control level's values; empty strings and unset values stay out of its mask.
struct UiControlProps
{
	std::u16string m_strVisual{};
	std::u16string m_strNavLeft{};
	std::u16string m_strNavRight{};
	std::u16string m_strNavUp{};
	std::u16string m_strNavDown{};
	std::u16string m_strText{};
	std::u16string m_strClassOverride{};
	std::optional<bool> m_oEnabled{};
};

// The scene class of Scene(): logs "Press <id> <controller>", "ChildCheck <id>" and
// "ChildSetFocus <id>" into UiDriver::Log().
class UiDriverScene : public Varen::TXUIScene
{
	TDECLARE_CLASS(UiDriverScene, Varen::TXUIScene)

public:
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildCheck(Varen::TXUIControl* a_pControl) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;
};

class UiDriver
{
public:
	// Opens the 2D GUI over a recording renderer, the file manager's memory files and the XUI
	// system (its renderer drawing through a_pDevice when given, which outlives the driver).
	explicit UiDriver(Varen::TXUIRenderDevice* a_pDevice = nullptr);
	// Destroys the system (and every scene), the skin and the GUI.
	~UiDriver();

	UiDriver(const UiDriver&) = delete;
	UiDriver& operator=(const UiDriver&) = delete;

	// ---- Writing scene files (before Load) ----
	// The builder of a scene file (lower-case name, made on first use).
	VarenFormats::XURBuilder& File(const std::string& a_strFile = UI_DEFAULT_FILE);
	// A string index of a file's table.
	uint16_t S(const std::u16string& a_strText, const std::string& a_strFile = UI_DEFAULT_FILE);
	// A one-byte-mask class level of these values (present; no values: present, mask 0).
	static VarenFormats::XURLevelSpec Level(const std::vector<UiValue>& a_rvecValues);
	// An absent class level (its presence byte 0).
	static VarenFormats::XURLevelSpec Absent() { return {}; }
	// The control level of these values.
	VarenFormats::XURLevelSpec ControlLevel(const UiControlProps& a_rProps,
	                                        const std::string& a_strFile = UI_DEFAULT_FILE);
	// A block of an element type: the element level (id, rect), then a_vecLevels as given.
	VarenFormats::XURBlockSpec Element(const std::u16string& a_strType, const std::u16string& a_strId,
	                                   const UiRect& a_rRect, std::vector<VarenFormats::XURLevelSpec> a_vecLevels,
	                                   std::vector<VarenFormats::XURBlockSpec> a_vecChildren = {},
	                                   const std::string& a_strFile = UI_DEFAULT_FILE);
	// A control block: the element level, the control level, then a_vecOwnLevels, or, when
	// that is empty, an absent level for each level the type has above the control level.
	VarenFormats::XURBlockSpec Control(const std::u16string& a_strType, const std::u16string& a_strId,
	                                   const UiRect& a_rRect, const UiControlProps& a_rProps = {},
	                                   std::vector<VarenFormats::XURLevelSpec> a_vecOwnLevels = {},
	                                   std::vector<VarenFormats::XURBlockSpec> a_vecChildren = {},
	                                   const std::string& a_strFile = UI_DEFAULT_FILE);
	// A UiDriverScene block of the authored size with these children; a_strDefaultFocus names
	// its default focus.
	VarenFormats::XURBlockSpec Scene(const std::u16string& a_strId, std::vector<VarenFormats::XURBlockSpec> a_vecChildren,
	                                 const std::u16string& a_strDefaultFocus = u"",
	                                 const std::string& a_strFile = UI_DEFAULT_FILE);
	// Adds a block (a scene) under a file's root canvas, in order: scene 0 is the first.
	void AddScene(const VarenFormats::XURBlockSpec& a_rScene, const std::string& a_strFile = UI_DEFAULT_FILE);
	// Adds a skin visual of that name: its named frames, a body child that the visual's
	// timeline spans to the last frame, then a_vecChildren (strings of File(UI_SKIN_FILE)).
	// Without one named "XuiControl" Load adds it with the standard frames: every control then
	// gets a visual.
	void AddSkinVisual(const std::u16string& a_strName, const std::vector<UiFrame>& a_rvecFrames = StandardFrames(),
	                   std::vector<VarenFormats::XURBlockSpec> a_vecChildren = {});
	// Every standard frame name in table order, each pair six frames long ("Normal" 0,
	// "EndNormal" 6, "NormalDisable" 12 ...), none with a command.
	static std::vector<UiFrame> StandardFrames();
	// StandardFrames less the frames of these names.
	static std::vector<UiFrame> StandardFramesWithout(const std::vector<std::u16string>& a_rvecNames);
	// The time of a standard frame in StandardFrames, in seconds.
	static float StandardFrameTime(const std::u16string& a_strName);

	// ---- Loading and showing ----
	// Packs the skin and every file into one container and loads it as the common skin; false
	// (with the test failed) when it is refused.
	bool Load();
	Varen::TXUIResource* Resource(const std::string& a_strFile = UI_DEFAULT_FILE);
	// Creates the scene of that id, pushes it and ticks until it is the active scene; null (the
	// test failed) when that does not happen within two seconds.
	Varen::TXUIScene* Show(const std::u16string& a_strScene, const std::string& a_strFile = UI_DEFAULT_FILE);

	// ---- Frames and input ----
	void Tick(int a_iFrames = 1);
	// Ticks until the time has passed (rounded up to whole frames).
	void TickSeconds(float a_fSeconds);
	// A UI command (TXUIScene::BUTTON_*) through the system; whether it was taken.
	bool Command(int a_iCommand, int a_iController = 0);
	bool PointerMove(int a_iX, int a_iY, int a_iController = 0);
	bool PointerButton(int a_iButton, int a_iController = 0);

	// ---- Reading ----
	// The element of that id (a backslash path) below the canvas; null when none.
	Varen::TXUIElement* Find(const std::u16string& a_strPath);
	template <class T>
	T* Get(const std::u16string& a_strPath)
	{
		Varen::TXUIElement* pElement = Find(a_strPath);
		return pElement != nullptr && pElement->IsA(&TGetClass(T)) ? static_cast<T*>(pElement) : nullptr;
	}
	// The name of the named frame a control's visual (or a visual) last reached or started
	// from; "" without a visual or frame.
	static std::string Frame(Varen::TXUIElement* a_pElement);
	// The notifications the driver's scenes received, in order; tests and fakes may add to it.
	static std::vector<std::string>& Log();
	// What UiDriverScene answers to each notification (true by default).
	static void SetScenesTake(bool a_bTake);
	static bool ScenesTake();

private:
	struct Impl;
	std::unique_ptr<Impl> m_pImpl;
};

} // namespace UiTest
