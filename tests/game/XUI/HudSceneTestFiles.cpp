/*
 * Turns a tree of scene parts into the bytes of a scene file, then loads those bytes into a
 * running XUI system where tests can create scenes from them. Layout pads with dummies so that a
 * part's position in depth-first order equals its requested id, which CreateAs relies on when it
 * restarts the element counter. Probe controls write the ranges played on them to one log shared
 * by the whole process, which a new fixture empties.
 */
#include "tests/game/XUI/HudSceneTestFiles.h"

#include <algorithm>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tools/formats/XURBuilder.h"

using namespace Varen;
using namespace VarenFormats;

namespace HudSceneTest {

namespace {

std::vector<std::string> s_vecHudScenePlays;

// Keeps only the low byte of each character, enough for ASCII ids and range names; null gives an
// empty string.
std::string HudSceneNarrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* p = a_wszText; p != nullptr && *p != 0; ++p) strText += char(*p);
	return strText;
}

XURLevelSpec HudSceneOverrideLevel(XURSceneBuilder& a_rBuilder, const std::u16string& a_strClass)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	oLevel.m_uiMaskBytes = 2;
	// The mask announces a single property, so exactly one value may follow: the class name's
	// 16-bit string index.
	oLevel.m_uiMask = 1u << XURXUIControlData::Prop_ClassOverride;
	oLevel.m_oValues.U16(a_rBuilder.File().String(a_strClass));
	return oLevel;
}

XURBlockSpec HudScenePartBlock(XURSceneBuilder& a_rBuilder, const HudScenePart& a_rPart)
{
	const bool bScene = a_rPart.m_eKind == HudPartKind::Scene;
	XURBlockSpec oBlock = a_rBuilder.MakeElement(bScene ? u"XuiScene" : u"XuiControl", a_rPart.m_strId);
	// A probe ignores m_strClass, and a nested scene with an empty class gets no override level at
	// all.
	const std::u16string strClass = bScene ? a_rPart.m_strClass : u"HudSceneProbe";
	if (!strClass.empty()) oBlock.m_vecLevels[1] = HudSceneOverrideLevel(a_rBuilder, strClass);
	for (const HudSceneFrame& rFrame : a_rPart.m_vecFrames) {
		XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rBuilder.File().String(rFrame.m_strName);
		oFrame.m_uiFrame = rFrame.m_uiFrame;
		oBlock.m_vecNamedFrames.push_back(oFrame);
	}
	return oBlock;
}

// Appends the parts in id order below a_rParent, padding with dummies up to each id.
void HudSceneLayOut(XURSceneBuilder& a_rBuilder, XURBlockSpec& a_rParent, std::vector<HudScenePart> a_vecParts,
                    int& a_riNext)
{
	// Sorting works on the by-value copy, so callers may list siblings in any order.
	std::sort(a_vecParts.begin(), a_vecParts.end(),
	          [](const HudScenePart& a_rA, const HudScenePart& a_rB) { return a_rA.m_iLoadOrderId < a_rB.m_iLoadOrderId; });
	for (const HudScenePart& rPart : a_vecParts) {
		// Starting at 1 with parts at 3 and 5, this writes dummies 1 and 2, the part, dummy 4,
		// then the second part. An id the counter has already passed gets no padding and the part
		// lands on the next number, so a part's descendants must fit between its id and its next
		// sibling's.
		for (; a_riNext < rPart.m_iLoadOrderId; ++a_riNext)
			a_rParent.m_vecChildren.push_back(
			    a_rBuilder.MakeElement(u"XuiVisual", u"Pad" + std::u16string(1, char16_t(u'A' + a_riNext % 26)) +
			                                             std::u16string(1, char16_t(u'a' + a_riNext / 26))));
		XURBlockSpec oBlock = HudScenePartBlock(a_rBuilder, rPart);
		++a_riNext;
		// Children share the counter by reference, so the next sibling continues after the last
		// descendant.
		HudSceneLayOut(a_rBuilder, oBlock, rPart.m_vecChildren, a_riNext);
		a_rParent.m_vecChildren.push_back(std::move(oBlock));
	}
}

} // namespace

std::vector<std::string>& PlayLog()
{
	return s_vecHudScenePlays;
}

int CountPlays(const std::string& a_strEntry)
{
	return int(std::count(s_vecHudScenePlays.begin(), s_vecHudScenePlays.end(), a_strEntry));
}

TDEFINE_CLASS(HudSceneProbe, TXUIControl);

void HudSceneProbe::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	// Logged before the base call, so a request is recorded whether or not the control has such a
	// range. Playing "Show" to "EndShow" on "Bonus" gives "Bonus:Show-EndShow".
	s_vecHudScenePlays.push_back(HudSceneNarrow(GetID()) + ":" + HudSceneNarrow(a_wszFrom) + "-" +
	                             HudSceneNarrow(a_wszTo));
	TXUIControl::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

std::vector<uint8_t> BuildHudSceneFile(const std::u16string& a_strSceneId, const std::vector<HudScenePart>& a_rvecParts)
{
	XURSceneBuilder oBuilder;
	XURBlockSpec oScene = oBuilder.MakeElement(u"XuiScene", a_strSceneId);
	// The scene itself takes id 0, so its first descendant is 1.
	int iNext = 1;
	HudSceneLayOut(oBuilder, oScene, a_rvecParts, iNext);
	oBuilder.AddRootChild(oScene);
	return oBuilder.Build();
}

HudSceneFixture::HudSceneFixture(const std::vector<uint8_t>& a_rvecFile, const std::vector<TClass*>& a_rvecClasses)
    : m_vecFile(a_rvecFile), m_vecClasses(a_rvecClasses)
{
	s_vecHudScenePlays.clear();
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	// Adding the probe to the member list lets the destructor unregister it along with the
	// caller's classes.
	m_vecClasses.push_back(&TGetClass(HudSceneProbe));
	for (TClass* pClass : m_vecClasses) TXUIResource::RegisterOverrideClass(pClass);
	// Loads from the fixture's own copy, so the caller's vector may be a temporary.
	m_bLoaded = m_oResource.LoadFromMemory(m_vecFile.data(), TUINT32(m_vecFile.size()));
}

HudSceneFixture::~HudSceneFixture()
{
	// Released by hand because members are destroyed only after this body, when the XUI singleton
	// and the GUI are already gone.
	m_oResource.Release();
	for (TClass* pClass : m_vecClasses) TXUIResource::UnregisterOverrideClass(pClass);
	TXUI::DestroySingleton();
	T2GUI::Close();
}

bool HudSceneFixture::CreateAs(TXUIScene* a_pScene, const std::u16string& a_strSceneId)
{
	XURXUIObjectData* pRecord = m_oResource.FindSceneData(a_strSceneId.c_str());
	if (pRecord == nullptr) return false;
	// The counter is static and keeps its value from earlier creations; without the reset the ids
	// would not match the numbers the layout padded for.
	TXUIElement::s_iUIDCounter = 0;
	TXUIElement::s_iGenerateUIDs = 0;
	a_pScene->Create(&m_oResource, static_cast<XURXUIElementData*>(pRecord), TTRUE);
	TXUIElement::s_iUIDCounter = 0;
	a_pScene->OnCreated();
	return true;
}

std::unique_ptr<HudSceneFixture> MakeTimerHudFiles()
{
	std::vector<HudScenePart> vecParts = {HudNestedScene(u"Timer", APlomHud::ID_TimerHud, {}, u"APlomTimerHud")};
	// The four floats take consecutive ids, ID_ScoreFloatFirst to ID_ScoreFloatFirst + 3, which
	// works because none has children to use up numbers between them.
	for (int i = 0; i < 4; ++i)
		vecParts.push_back(HudNestedScene(u"Float" + std::u16string(1, char16_t(u'0' + i)), APlomHud::ID_ScoreFloatFirst + i, {},
		                                  u"APlomScoreFloatHud"));
	return std::make_unique<HudSceneFixture>(BuildHudSceneFile(u"HUD", vecParts),
	                                         std::vector<Varen::TClass*>{&TGetClass(APlomTimerHud), &TGetClass(APlomScoreFloatHud)});
}

} // namespace HudSceneTest
