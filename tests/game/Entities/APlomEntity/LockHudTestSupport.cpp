/*
 * Stands in for the user interface, 2D GUI and projection that the lock-on marker and hop meter
 * draw with. The constructor builds a tree of fake elements, and the component under test gets its
 * nodes back as opaque pointers through the lookup calls. Later calls cast those pointers back and
 * store what was set, so a test reads the result from the element, rectangle or material itself.
 * Entity questions are answered from maps the test fills, keyed by entity pointer. At the end, a
 * helper puts a target record straight into one of the component's priority groups.
 */
#include "tests/game/Entities/APlomEntity/LockHudTestSupport.h"

#include <gtest/gtest.h>

namespace HeroTest {

using Varen::TVector4;

namespace {

// Cuts each wide character down to one char, which keeps plain ASCII names intact; a null pointer
// gives an empty string.
std::string Narrow(const TWCHAR* a_szText)
{
	std::string str;
	for (; a_szText != nullptr && *a_szText != 0; a_szText++) str += char(*a_szText);
	return str;
}

constexpr TFLOAT SCREEN_CENTRE_X = 640.0f;
constexpr TFLOAT SCREEN_CENTRE_Y = 360.0f;
constexpr TFLOAT PIXELS_PER_UNIT = 10.0f;
constexpr TFLOAT OFF_SCREEN = -100.0f;

} // namespace

FakeXUIElement* FakeXUIElement::Add(const std::string& a_strName)
{
	// Children are allocated one by one, so pointers to them, and their own parent pointers,
	// survive growth of the vector.
	m_vecChildren.push_back(std::make_unique<FakeXUIElement>());
	FakeXUIElement* pChild = m_vecChildren.back().get();
	pChild->m_strName = a_strName;
	pChild->m_pParent = this;
	return pChild;
}

// Resolves one name per level and recurses on the rest: "EnergyFill/Score" looks for "EnergyFill"
// here, then for "Score" inside it. The first child with a matching name decides the result; if
// the rest is missing below it, later siblings of the same name are not tried.
FakeXUIElement* FakeXUIElement::Find(const std::string& a_strPath)
{
	const size_t uiSlash = a_strPath.find('/');
	const std::string strFirst = a_strPath.substr(0, uiSlash);
	for (const std::unique_ptr<FakeXUIElement>& rChild : m_vecChildren) {
		if (rChild->m_strName != strFirst) continue;
		return uiSlash == std::string::npos ? rChild.get() : rChild->Find(a_strPath.substr(uiSlash + 1));
	}
	return nullptr;
}

LockHudNeighbours::LockHudNeighbours()
{
	m_oScene.m_strName = "scene";
	// The scene root is the direct parent of marker and meter, so GetXUIParentPosition reports
	// this position for both.
	m_oScene.m_fX = HUD_PARENT_X;
	m_oScene.m_fY = HUD_PARENT_Y;
	m_pMarker = m_oScene.Add("LockHud");
	m_pMarker->m_fWidth = HUD_WIDTH;
	m_pMarker->m_fHeight = HUD_HEIGHT;
	FakeXUIElement* pVisual = m_pMarker->Add("visual");
	FakeXUIElement* pFill = pVisual->Add("EnergyFill");
	// The gaps between the times differ (2 and then 4), so interpolating straight from the first
	// to the last frame would give a different time at "100Point".
	pFill->m_mapFrames = {{"1Point", HUD_TIME_1}, {"100Point", HUD_TIME_100}, {"200Point", HUD_TIME_200}};
	pFill->Add("circleabove");
	// Part names count from 1, not 0.
	for (TINT i = 1; i <= 13; i++) pFill->Add("PaintMeter" + std::to_string(i));
	for (TINT i = 1; i <= 8; i++) pFill->Add("trailoutline" + std::to_string(i));
	pFill->Add("Score");
	pFill->Add("ScoreWhite");
	for (const char* szName : {"outline", "GreyFill", "cannotlock", "CannotTarget", "pout", "PassiveFill",
	                           "leftarrowcolour", "rightarrowcolour"})
		pVisual->Add(szName);
	FakeXUIElement* pZJump = pVisual->Add("Zjump");
	for (TINT i = 1; i <= 4; i++) pZJump->Add("zjump" + std::to_string(i));

	m_pMeter = m_oScene.Add("ZJumpMeter");
	m_pMeter->m_fWidth = HUD_WIDTH;
	m_pMeter->m_fHeight = HUD_HEIGHT;
	// Hidden from the start, unlike the other elements, so a test can tell when the meter gets
	// shown.
	m_pMeter->m_bVisible = TFALSE;
}

TVector4 LockHudNeighbours::ToScreen(const TVector4& a_rvPoint)
{
	// A point at z = 0 still projects normally. For example, (2, -3, 5) becomes (660, 330), and z
	// is passed on unchanged in both cases.
	if (a_rvPoint.z < 0.0f) return TVector4(OFF_SCREEN, OFF_SCREEN, a_rvPoint.z, 1.0f);
	return TVector4(SCREEN_CENTRE_X + PIXELS_PER_UNIT * a_rvPoint.x, SCREEN_CENTRE_Y + PIXELS_PER_UNIT * a_rvPoint.y,
	                a_rvPoint.z, 1.0f);
}

void* LockHudNeighbours::FindXUIChildElement(void* a_pParent, const TWCHAR* a_szName)
{
	return Of(a_pParent)->Find(Narrow(a_szName));
}

void* LockHudNeighbours::FindXUIChildControl(void* a_pParent, const TWCHAR* a_szName)
{
	// Control lookups are logged while element lookups are not, so tests can check when controls
	// are searched for.
	Record("FindControl " + Narrow(a_szName));
	return Of(a_pParent)->Find(Narrow(a_szName));
}

void LockHudNeighbours::SetXUIColour(void* a_pElement, TUINT32 a_uiARGB)
{
	Of(a_pElement)->m_uiColour = a_uiARGB;
	// Counts every call, even one that sets the same colour again, so tests can detect redundant
	// updates.
	Of(a_pElement)->m_iColourSets++;
}

void LockHudNeighbours::GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	a_rfWidth = Of(a_pElement)->m_fWidth;
	a_rfHeight = Of(a_pElement)->m_fHeight;
}

void LockHudNeighbours::SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY)
{
	Of(a_pElement)->m_fX = a_fX;
	Of(a_pElement)->m_fY = a_fY;
}

void LockHudNeighbours::GetXUIParentPosition(void* a_pElement, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	// Only the direct parent counts; positions further up are not added. An element without a
	// parent gets (0, 0).
	const FakeXUIElement* pParent = Of(a_pElement)->m_pParent;
	a_rfX = pParent != nullptr ? pParent->m_fX : 0.0f;
	a_rfY = pParent != nullptr ? pParent->m_fY : 0.0f;
}

void LockHudNeighbours::PlayXUIFrameRange(void* a_pElement, const TCHAR* a_szStart, const TCHAR* a_szEnd)
{
	Of(a_pElement)->m_vecRanges.push_back(std::string(a_szStart) + ".." + a_szEnd);
}

void LockHudNeighbours::SetXUITextPresenters(void* a_pElement, const TWCHAR* a_szText)
{
	// The text is checked but not stored, so m_strText still shows what SetXUIText wrote last.
	EXPECT_EQ(Narrow(a_szText), "");
	Of(a_pElement)->m_iTextPresenters++;
}

void LockHudNeighbours::SetXUIText(void* a_pControl, const TWCHAR* a_szText)
{
	Of(a_pControl)->m_strText = Narrow(a_szText);
}

TFLOAT LockHudNeighbours::GetXUINamedFrameTime(void* a_pTimeline, const TCHAR* a_szName)
{
	const std::map<std::string, TFLOAT>& rFrames = Of(a_pTimeline)->m_mapFrames;
	auto it = rFrames.find(a_szName);
	// An unknown name gives 0, which differs from all three frame times the constructor sets up.
	return it != rFrames.end() ? it->second : 0.0f;
}

void LockHudNeighbours::ResetXUITimeline(void* a_pTimeline)
{
	// A time of -1 tells a reset apart from a timeline that was set to 0 or never touched.
	Of(a_pTimeline)->m_fTime = -1.0f;
	Of(a_pTimeline)->m_iResets++;
}

void* LockHudNeighbours::CreateGUIMaterial(const TCHAR* a_szTexture)
{
	// The fake keeps ownership. Destroying a material or rectangle only sets its flag, so tests
	// can still inspect it afterwards.
	m_vecMaterials.push_back(std::make_unique<FakeGUIMaterial>());
	m_vecMaterials.back()->m_strTexture = a_szTexture;
	return m_vecMaterials.back().get();
}

Varen::T2GUIRectangle* LockHudNeighbours::CreateGUIRectangle(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	m_vecRectangles.push_back(std::make_unique<FakeGUIRectangle>());
	m_vecRectangles.back()->m_fWidth = a_fWidth;
	m_vecRectangles.back()->m_fHeight = a_fHeight;
	// The handle really points to a FakeGUIRectangle, so it must be turned back with Rectangle()
	// and never be used as a T2GUIRectangle.
	return reinterpret_cast<Varen::T2GUIRectangle*>(m_vecRectangles.back().get());
}

void LockHudNeighbours::SetGUIRectangleMaterial(Varen::T2GUIRectangle* a_pRectangle, void* a_pMaterial, TBOOL a_bMirrored)
{
	Rectangle(a_pRectangle).m_pMaterial = static_cast<FakeGUIMaterial*>(a_pMaterial);
	Rectangle(a_pRectangle).m_bMirrored = a_bMirrored;
}

void LockHudNeighbours::SetGUIAnchorAndPivot(Varen::T2GUIRectangle* a_pRectangle, TINT a_iAnchor, TINT a_iPivot)
{
	Rectangle(a_pRectangle).m_iAnchor = a_iAnchor;
	Rectangle(a_pRectangle).m_iPivot = a_iPivot;
}

void LockHudNeighbours::SetGUITransform(Varen::T2GUIRectangle* a_pRectangle, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fAngle)
{
	FakeGUIRectangle& rRectangle = Rectangle(a_pRectangle);
	rRectangle.m_fX = a_fX;
	rRectangle.m_fY = a_fY;
	rRectangle.m_fAngle = a_fAngle;
	rRectangle.m_iTransforms++;
}

Varen::TViewport* LockHudNeighbours::GetViewportForCamera(ACamera* a_pCamera)
{
	// Kept so that a test can check which camera was asked for; the returned viewport is the same
	// for every camera.
	m_pViewportCamera = a_pCamera;
	return reinterpret_cast<Varen::TViewport*>(&m_iViewportTag);
}

void LockHudNeighbours::GetViewportOrigin(Varen::TViewport* a_pViewport, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	// Fails the test if the caller passes a viewport that did not come from GetViewportForCamera.
	EXPECT_EQ(a_pViewport, reinterpret_cast<Varen::TViewport*>(&m_iViewportTag));
	a_rfX = VIEWPORT_X;
	a_rfY = VIEWPORT_Y;
}

void LockHudNeighbours::ScreenToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	a_rfX *= 0.5f;
	a_rfY *= 0.5f;
}

void LockHudNeighbours::WorldToGUI(TVector4& a_rvPoint, Varen::TViewport* a_pViewport)
{
	// Projects to pixels first and then halves them: (2, -3, 5) becomes (660, 330) and then (330,
	// 165).
	ProjectToScreen(a_rvPoint, a_pViewport);
	ScreenToGUI(a_rvPoint.x, a_rvPoint.y);
}

void LockHudNeighbours::WorldToT2GUI(TVector4& a_rvPoint, Varen::TViewport* a_pViewport)
{
	ProjectToScreen(a_rvPoint, a_pViewport);
	// Moves the origin to the screen centre without halving: (2, -3, 5) ends at (20, -30), and a
	// point with negative z at (-740, -460).
	a_rvPoint.x -= SCREEN_CENTRE_X;
	a_rvPoint.y -= SCREEN_CENTRE_Y;
}

TBOOL LockHudNeighbours::GetLeechBotState(ABaseEntity* a_pEntity, TUINT& a_ruiMode, TFLOAT& a_rfFill, TUINT& a_ruiColour)
{
	auto it = m_mapLeechBots.find(a_pEntity);
	// Entities outside the map leave all three outputs untouched, so callers must test the return
	// value first.
	if (it == m_mapLeechBots.end()) return TFALSE;
	a_ruiMode = it->second.m_uiMode;
	a_rfFill = it->second.m_fFill;
	a_ruiColour = it->second.m_uiColour;
	return TTRUE;
}

TBOOL LockHudNeighbours::GetBigPaintBotColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour)
{
	auto it = m_mapBigPaintBots.find(a_pEntity);
	if (it == m_mapBigPaintBots.end()) return TFALSE;
	a_ruiColour = it->second;
	return TTRUE;
}

TINT LockHudNeighbours::GetCarType(ABaseEntity* a_pEntity)
{
	auto it = m_mapCars.find(a_pEntity);
	// Answers per entity from the map, so the base fake's single m_iCarType has no effect here.
	return it != m_mapCars.end() ? it->second.first : -1;
}

TINT LockHudNeighbours::GetTankerFillState(ABaseEntity* a_pEntity)
{
	auto it = m_mapCars.find(a_pEntity);
	// An unlisted entity gives 0, the same as a listed car whose fill state is 0; GetCarType tells
	// the two apart.
	return it != m_mapCars.end() ? it->second.second : 0;
}

TBOOL LockHudNeighbours::GetBatonEliteColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour)
{
	auto it = m_mapBatonElites.find(a_pEntity);
	if (it == m_mapBatonElites.end()) return TFALSE;
	a_ruiColour = it->second;
	return TTRUE;
}

} // namespace HeroTest

APlomZJumpHudTestAccess::Target& APlomZJumpHudTestAccess::Group(Component& a_rZJump, ABaseEntity* a_pEntity, TINT a_iClass,
                                                                TUINT32 a_uiFlags, TFLOAT a_fScore)
{
	// Takes a record from the component's own pool, so the pool must still have a free one.
	Target* pTarget = a_rZJump.AllocTarget(a_fScore);
	EXPECT_NE(pTarget, nullptr);
	pTarget->m_eType = Target::TARGET_ENTITY;
	pTarget->m_pObject = a_pEntity;
	pTarget->m_iIndex = -1;
	pTarget->m_iClass = a_iClass;
	pTarget->m_iPriority = 1;
	pTarget->m_uiFlags = a_uiFlags;
	pTarget->m_fScore = a_fScore;
	APlomZJumpComponent::PriorityGroup& rGroup = a_rZJump.GroupOf(a_iClass);
	// The record is filled in before this call, so the insertion sees its final class, priority
	// and score. The group is relinked afterwards, when it already holds the new record.
	a_rZJump.InsertIntoGroup(rGroup.m_Targets, *pTarget);
	a_rZJump.RelinkGroup(rGroup);
	return *pTarget;
}
