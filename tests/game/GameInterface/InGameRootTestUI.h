#pragma once
// The in-game root scene's files for the in-game state's tests, loaded into an XUI system that
// lives as long as the object: "ingame.xur" whose "InGame" is an APlomInGame, the two pause
// menus ("PauseMenu", whose first child is named after its file) and the four end-of-level menus
// (each a scene whose id is its file name). Armed() reads what a pause or a level end left in
// the root scene.

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace VarenTest {

class InGameRootTestUI
{
public:
	InGameRootTestUI()
	{
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		APlomXUIClasses::Register();
		const std::vector<GameXUITestFrame> vecSingle = {
		    {u"TransToSprint", 0},     {u"EndTransToSprint", 10}, {u"TransToNormal", 20},
		    {u"EndTransToNormal", 30}, {u"TransToChallenge", 40}, {u"EndTransToChallenge", 50}};
		const std::vector<GameXUITestFrame> vecMulti = {{u"TransTo", 0}, {u"EndTransTo", 10}};
		std::vector<GameXUITestResource> vecFiles = {
		    {"ingame.xur", {{u"InGame", InGameRootTestChildren(), {}, u"APlomInGame"}}},
		    {"pausemenu.xur", {{u"PauseMenu", {u"pausemenu.xur"}, vecSingle}}},
		    {"mppausemenu.xur", {{u"PauseMenu", {u"mppausemenu.xur"}, vecMulti}}},
		};
		for (const char* szMenu : {"timeupmenu.xur", "scoremenu.xur", "sprintsummarymenu.xur", "multiplayerscoremenu.xur"})
			vecFiles.push_back({szMenu, {{std::u16string(szMenu, szMenu + std::char_traits<char>::length(szMenu)), {}, {}}}});
		m_bLoaded = LoadGameXUITestResources(m_oFiles, vecFiles);
	}
	~InGameRootTestUI()
	{
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}
	InGameRootTestUI(const InGameRootTestUI&) = delete;
	InGameRootTestUI& operator=(const InGameRootTestUI&) = delete;

	bool IsLoaded() const { return m_bLoaded; }

	// "pausemenu <file> <entry frame>" or "endmenu <file>" for the menu the root hosts as its
	// last child, with the root pushed; "" while the root hosts nothing.
	static std::string Armed()
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		Varen::TXUIScene* pScene = pXUI->FindScene(u"InGame");
		if (pScene == TNULL || !pScene->IsA(&TGetClass(APlomInGame))) return "";
		APlomInGame* pRoot = static_cast<APlomInGame*>(pScene);
		Varen::TXUIElement* pMenu = TNULL;
		for (Varen::T2GUIElement* pChild = pRoot->GetFirstChild(); pChild != TNULL; pChild = pRoot->GetNextChild(pChild))
			pMenu = static_cast<Varen::TXUIElement*>(pChild);
		if (pMenu == TNULL || pRoot->GetUsage() == APlomInGame::Usage_None || pXUI->GetTransToScene() != pRoot) return "";
		if (pRoot->GetUsage() == APlomInGame::Usage_EndMenu) return "endmenu " + Narrow(pMenu->GetID());

		// The menu's first child names its file; the entry range starts at the current frame.
		Varen::TXUIElement* pBody = static_cast<Varen::TXUIElement*>(pMenu->GetFirstChild());
		const Varen::TXUITimelineControl::NamedFrame* pFrame =
		    static_cast<Varen::TXUIScene*>(pMenu)->GetTimelineControl()->GetCurrentFrame();
		const std::string strFile = pBody != TNULL ? Narrow(pBody->GetID()) : "";
		return "pausemenu " + strFile + " " + (pFrame != TNULL ? Narrow(pFrame->m_wszName) : "none");
	}

private:
	// The root's parts in load order 1..9: four fillers, the trails' anchor, trails 3 to 0.
	static std::vector<std::u16string> InGameRootTestChildren()
	{
		return {u"Layer1", u"Layer2", u"Layer3", u"Layer4", u"Anchor", u"Trail3", u"Trail2", u"Trail1", u"Trail0"};
	}
	static std::string Narrow(const TWCHAR* a_wszText)
	{
		return a_wszText != TNULL ? std::string(a_wszText, a_wszText + std::char_traits<char16_t>::length(a_wszText))
		                          : std::string();
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	bool m_bLoaded = false;
};

} // namespace VarenTest
