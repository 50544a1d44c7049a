#pragma once
// HUD scene files for the HUD scene tests, laid out with the scene builder: a scene of parts at
// load-order ids (numbered depth first, the scene 0, dummies between), each part a probe control
// that logs the ranges played on it, or a nested scene (of a registered class when named) with
// its named frames. Scenes are created from the file as a given class, as the XUI system does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"

namespace HudSceneTest {

// "<id>:<from>-<to>" per range played on a probe or a logging scene, in order.
std::vector<std::string>& PlayLog();
// How many entries of the log are exactly a_strEntry.
int CountPlays(const std::string& a_strEntry);

// A control that logs the named ranges played on it.
class HudSceneProbe : public Varen::TXUIControl
{
	TDECLARE_CLASS(HudSceneProbe, Varen::TXUIControl)

public:
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
};

struct HudSceneFrame
{
	std::u16string m_strName;
	uint32_t m_uiFrame;
};

enum class HudPartKind
{
	Probe,
	Scene,
};

struct HudScenePart
{
	std::u16string m_strId;
	int m_iLoadOrderId;
	HudPartKind m_eKind = HudPartKind::Probe;
	std::vector<HudSceneFrame> m_vecFrames;
	// A nested scene's registered class ("" plain scene).
	std::u16string m_strClass;
	std::vector<HudScenePart> m_vecChildren;
};

inline HudScenePart HudProbe(const std::u16string& a_strId, int a_iLoadOrderId)
{
	HudScenePart oPart;
	oPart.m_strId = a_strId;
	oPart.m_iLoadOrderId = a_iLoadOrderId;
	return oPart;
}

inline HudScenePart HudNestedScene(const std::u16string& a_strId, int a_iLoadOrderId,
                                   std::vector<HudSceneFrame> a_vecFrames, std::u16string a_strClass = u"",
                                   std::vector<HudScenePart> a_vecChildren = {})
{
	HudScenePart oPart = HudProbe(a_strId, a_iLoadOrderId);
	oPart.m_eKind = HudPartKind::Scene;
	oPart.m_vecFrames = std::move(a_vecFrames);
	oPart.m_strClass = std::move(a_strClass);
	oPart.m_vecChildren = std::move(a_vecChildren);
	return oPart;
}

// One scene file holding one scene of the id with these parts.
std::vector<uint8_t> BuildHudSceneFile(const std::u16string& a_strSceneId, const std::vector<HudScenePart>& a_rvecParts);

// Opens the 2D GUI and the XUI system, registers the probe and the classes as override classes,
// loads the file; closes everything in reverse.
class HudSceneFixture
{
public:
	HudSceneFixture(const std::vector<uint8_t>& a_rvecFile, const std::vector<Varen::TClass*>& a_rvecClasses);
	~HudSceneFixture();
	HudSceneFixture(const HudSceneFixture&) = delete;
	HudSceneFixture& operator=(const HudSceneFixture&) = delete;

	bool IsLoaded() const { return m_bLoaded; }
	Varen::TXUIResource& Resource() { return m_oResource; }

	// The scene of that id created as a_pScene (which it fills and runs OnCreated on); false when
	// the file has no such scene.
	bool CreateAs(Varen::TXUIScene* a_pScene, const std::u16string& a_strSceneId);

private:
	std::vector<uint8_t> m_vecFile;
	std::vector<Varen::TClass*> m_vecClasses;
	Varen::TXUIResource m_oResource;
	bool m_bLoaded = false;
};

// The file of a "HUD" scene holding the timer scene and the four floating scores the HUD asks
// for, loaded with their classes.
std::unique_ptr<HudSceneFixture> MakeTimerHudFiles();

} // namespace HudSceneTest
