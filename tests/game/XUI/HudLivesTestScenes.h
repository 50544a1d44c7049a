#pragma once
// Scene files of the lives, life-lost, ammo and challenge HUD tests, written through the UI test
// driver: a scene of a registered class with a skin visual, its parts at their load-order ids
// (named pads between), controls, figures and groups.

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/XUI/APlomXUIClasses.h"
#include "tests/engine/XUI/UiDriver.h"

namespace HudLivesTest {

using UiTest::UiDriver;
using UiTest::UiFrame;
using UiTest::UiRect;
using VarenFormats::XURBlockSpec;

// Each (start, end) pair six frames long, the end stopping there, one range after another.
inline std::vector<UiFrame> Ranges(const std::vector<std::pair<std::u16string, std::u16string>>& a_rvecRanges)
{
	std::vector<UiFrame> vecFrames;
	uint32_t uiFrame = 0;
	for (const auto& [strFrom, strTo] : a_rvecRanges) {
		vecFrames.push_back({strFrom, uiFrame, 0, u""});
		vecFrames.push_back({strTo, uiFrame + 6, 1, u""});
		uiFrame += 10;
	}
	return vecFrames;
}

// Builds one scene file; a_iNext is the load-order id the next named element takes.
class SceneFile
{
public:
	SceneFile(UiDriver& a_rDriver, std::string a_strFile) : m_rDriver(a_rDriver), m_strFile(std::move(a_strFile)) {}

	const std::string& Name() const { return m_strFile; }

	// Named pads until the next named element takes a_iId.
	void PadTo(std::vector<XURBlockSpec>& a_rvecChildren, int a_iId)
	{
		for (; m_iNext < a_iId; ++m_iNext)
			a_rvecChildren.push_back(m_rDriver.Element(u"XuiImage", u"Pad" + Number(m_iNext), {}, {UiDriver::Absent()}, {},
			                                           m_strFile));
	}
	XURBlockSpec Control(const std::u16string& a_strId, const std::u16string& a_strVisual = u"",
	                     std::vector<XURBlockSpec> a_vecChildren = {}, const UiRect& a_rRect = {0.0f, 0.0f, 20.0f, 10.0f})
	{
		++m_iNext;
		UiTest::UiControlProps oProps;
		oProps.m_strVisual = a_strVisual;
		return m_rDriver.Control(u"XuiControl", a_strId, a_rRect, oProps, {}, std::move(a_vecChildren), m_strFile);
	}
	XURBlockSpec Figure(const std::u16string& a_strId)
	{
		++m_iNext;
		return m_rDriver.Element(u"XuiFigure", a_strId, {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {}, m_strFile);
	}
	XURBlockSpec Group(const std::u16string& a_strId, std::vector<XURBlockSpec> a_vecChildren)
	{
		return m_rDriver.Element(u"XuiGroup", a_strId, {0.0f, 0.0f, 100.0f, 100.0f}, {UiDriver::Absent()},
		                         std::move(a_vecChildren), m_strFile);
	}
	// Counts the group before its children were made (call before making them).
	void CountElement() { ++m_iNext; }
	// A scene of the class, 800 x 600, and its visual; added to the file.
	void AddScene(const std::u16string& a_strId, const std::u16string& a_strClass, const std::u16string& a_strVisual,
	              std::vector<XURBlockSpec> a_vecChildren)
	{
		UiTest::UiControlProps oProps;
		oProps.m_strVisual = a_strVisual;
		oProps.m_strClassOverride = a_strClass;
		m_rDriver.AddScene(m_rDriver.Control(u"XuiScene", a_strId, {0.0f, 0.0f, 800.0f, 600.0f}, oProps, {},
		                                     std::move(a_vecChildren), m_strFile),
		                   m_strFile);
		m_iNext = 1;
	}

	static std::u16string Number(int a_iValue)
	{
		std::u16string str;
		for (char c : std::to_string(a_iValue)) str += char16_t(c);
		return str;
	}

private:
	UiDriver& m_rDriver;
	std::string m_strFile;
	int m_iNext = 1;
};

// The scene of that id created from a file (under the root canvas, not pushed), as its class;
// null when it is not one.
template <class T>
T* CreateScene(const std::string& a_strFile, const std::u16string& a_strId)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource(a_strFile.c_str()), a_strId.c_str(), TFALSE);
	return pScene != nullptr && pScene->IsA(&TGetClass(T)) ? static_cast<T*>(pScene) : nullptr;
}

inline std::u16string TextOf(Varen::TXUIElement* a_pControl)
{
	if (a_pControl == nullptr || !a_pControl->IsA(&TGetClass(Varen::TXUIControl))) return u"<none>";
	const TWCHAR* wszText = static_cast<Varen::TXUIControl*>(a_pControl)->GetText();
	return wszText != nullptr ? std::u16string(wszText) : u"<null>";
}

} // namespace HudLivesTest
