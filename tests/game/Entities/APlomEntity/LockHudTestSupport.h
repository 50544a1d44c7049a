#pragma once
// The Z-jump's on-screen parts for tests: a HUD scene of recording XUI elements (the lock-on
// marker with every part it names, the hop meter), recording 2D GUI rectangles and materials,
// a scripted projection, and the entity data the marker tells apart.
//
// Projection, in display pixels: (640 + 10 x, 360 + 10 y) for a point with z >= 0, (-100, -100)
// nearer than that; GUI units are half display pixels (ScreenToGUI halves), and the centred GUI
// subtracts (640, 360) from the pixels.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace HeroTest {

// One element of the recorded scene; a control's visual is its child named "visual".
struct FakeXUIElement
{
	std::string m_strName;
	FakeXUIElement* m_pParent = nullptr;
	std::vector<std::unique_ptr<FakeXUIElement>> m_vecChildren;
	TBOOL m_bVisible = TTRUE;
	TUINT32 m_uiColour = 0;
	TINT m_iColourSets = 0;
	TFLOAT m_fX = 0.0f;
	TFLOAT m_fY = 0.0f;
	TFLOAT m_fWidth = 0.0f;
	TFLOAT m_fHeight = 0.0f;
	std::string m_strText;
	// Frame ranges played, as "start..end".
	std::vector<std::string> m_vecRanges;
	TINT m_iTimelineStops = 0;
	TINT m_iTextPresenters = 0;
	// The element's timeline: its time (-1 after a reset) and named frames.
	TFLOAT m_fTime = 0.0f;
	TINT m_iResets = 0;
	std::map<std::string, TFLOAT> m_mapFrames;

	FakeXUIElement* Add(const std::string& a_strName);
	// A child by its name, or by a path of names joined with '/'; null when missing.
	FakeXUIElement* Find(const std::string& a_strPath);
	std::string LastRange() const { return m_vecRanges.empty() ? std::string() : m_vecRanges.back(); }
};

struct FakeGUIMaterial
{
	std::string m_strTexture;
	TBOOL m_bDestroyed = TFALSE;
};

struct FakeGUIRectangle
{
	TFLOAT m_fWidth = 0.0f;
	TFLOAT m_fHeight = 0.0f;
	FakeGUIMaterial* m_pMaterial = nullptr;
	TBOOL m_bMirrored = TFALSE;
	TBOOL m_bVisible = TTRUE;
	TINT m_iAnchor = -1;
	TINT m_iPivot = -1;
	TBOOL m_bInRoot = TFALSE;
	TBOOL m_bDestroyed = TFALSE;
	TFLOAT m_fX = 0.0f;
	TFLOAT m_fY = 0.0f;
	TFLOAT m_fAngle = 0.0f;
	TINT m_iTransforms = 0;
};

// The marker's frame times of "1Point", "100Point" and "200Point".
constexpr TFLOAT HUD_TIME_1 = 1.0f;
constexpr TFLOAT HUD_TIME_100 = 3.0f;
constexpr TFLOAT HUD_TIME_200 = 7.0f;
// Size of the marker and of the hop meter, and where the marker's parent stands.
constexpr TFLOAT HUD_WIDTH = 40.0f;
constexpr TFLOAT HUD_HEIGHT = 20.0f;
constexpr TFLOAT HUD_PARENT_X = 30.0f;
constexpr TFLOAT HUD_PARENT_Y = 12.0f;
constexpr TFLOAT VIEWPORT_X = 100.0f;
constexpr TFLOAT VIEWPORT_Y = 50.0f;
constexpr TFLOAT METER_LENGTH = 4.0f;
constexpr TFLOAT CANVAS_X = 160.0f;

class LockHudNeighbours : public FakeHeroNeighbours
{
public:
	LockHudNeighbours();

	// The scene's marker, as the HUD binds it, and its visual.
	FakeXUIElement* Marker() { return m_pMarker; }
	FakeXUIElement* Visual() { return m_pMarker->Find("visual"); }
	// The single-player HUD's hop meter.
	FakeXUIElement* Meter() { return m_pMeter; }
	// A part below the visual, by path ("EnergyFill/Score").
	FakeXUIElement* Part(const std::string& a_strPath) { return Visual()->Find(a_strPath); }
	FakeGUIRectangle& Rectangle(Varen::T2GUIRectangle* a_pRectangle)
	{
		return *reinterpret_cast<FakeGUIRectangle*>(a_pRectangle);
	}
	// Projections as the scripted renderer gives them.
	static Varen::TVector4 ToScreen(const Varen::TVector4& a_rvPoint);

	void* FindXUIChildElement(void* a_pParent, const TWCHAR* a_szName) override;
	void* FindXUIChildControl(void* a_pParent, const TWCHAR* a_szName) override;
	void* GetXUIVisual(void* a_pControl) override { return Of(a_pControl)->Find("visual"); }
	// Operations on a null element do nothing, as the real user interface's.
	void SetXUIVisible(void* a_pElement, TBOOL a_bVisible) override
	{
		if (a_pElement != nullptr) Of(a_pElement)->m_bVisible = a_bVisible;
	}
	TBOOL IsXUIVisible(void* a_pElement) override { return a_pElement != nullptr && Of(a_pElement)->m_bVisible; }
	void SetXUIColour(void* a_pElement, TUINT32 a_uiARGB) override;
	void GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override;
	void SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY) override;
	void GetXUIParentPosition(void* a_pElement, TFLOAT& a_rfX, TFLOAT& a_rfY) override;
	void PlayXUIFrameRange(void* a_pElement, const TCHAR* a_szStart, const TCHAR* a_szEnd) override;
	void SetXUITextPresenters(void* a_pElement, const TWCHAR* a_szText) override;
	void StopXUITimeline(void* a_pElement) override
	{
		if (a_pElement != nullptr) Of(a_pElement)->m_iTimelineStops++;
	}
	void SetXUIText(void* a_pControl, const TWCHAR* a_szText) override;
	void* GetXUITimeline(void* a_pElement) override { return a_pElement; }
	void SetXUITimelineTime(void* a_pTimeline, TFLOAT a_fTime) override { Of(a_pTimeline)->m_fTime = a_fTime; }
	TFLOAT GetXUINamedFrameTime(void* a_pTimeline, const TCHAR* a_szName) override;
	void ResetXUITimeline(void* a_pTimeline) override;
	TFLOAT GetXUICanvasX() override { return CANVAS_X; }
	TBOOL IsWidescreen() override { return m_bWidescreen; }
	void* GetZJumpMeter() override { return m_bHasMeter ? m_pMeter : nullptr; }
	TFLOAT GetZJumpMeterLength() override { return METER_LENGTH; }

	void* CreateGUIMaterial(const TCHAR* a_szTexture) override;
	void DestroyGUIMaterial(void* a_pMaterial) override { static_cast<FakeGUIMaterial*>(a_pMaterial)->m_bDestroyed = TTRUE; }
	Varen::T2GUIRectangle* CreateGUIRectangle(TFLOAT a_fWidth, TFLOAT a_fHeight) override;
	void DestroyGUIRectangle(Varen::T2GUIRectangle* a_pRectangle) override { Rectangle(a_pRectangle).m_bDestroyed = TTRUE; }
	void SetGUIRectangleMaterial(Varen::T2GUIRectangle* a_pRectangle, void* a_pMaterial, TBOOL a_bMirrored) override;
	void SetGUIAnchorAndPivot(Varen::T2GUIRectangle* a_pRectangle, TINT a_iAnchor, TINT a_iPivot) override;
	void AddGUIRootChild(Varen::T2GUIRectangle* a_pRectangle) override { Rectangle(a_pRectangle).m_bInRoot = TTRUE; }
	void UnlinkGUIElement(Varen::T2GUIRectangle* a_pRectangle) override { Rectangle(a_pRectangle).m_bInRoot = TFALSE; }
	void SetGUITransform(Varen::T2GUIRectangle* a_pRectangle, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fAngle) override;
	void SetGUIVisible(Varen::T2GUIRectangle* a_pRectangle, TBOOL a_bVisible) override
	{
		Rectangle(a_pRectangle).m_bVisible = a_bVisible;
	}

	Varen::TViewport* GetViewportForCamera(ACamera* a_pCamera) override;
	void GetViewportOrigin(Varen::TViewport* a_pViewport, TFLOAT& a_rfX, TFLOAT& a_rfY) override;
	void ProjectToScreen(Varen::TVector4& a_rvPoint, Varen::TViewport*) override { a_rvPoint = ToScreen(a_rvPoint); }
	void ScreenToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY) override;
	void WorldToGUI(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport) override;
	void WorldToT2GUI(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport) override;

	TBOOL GetLeechBotState(ABaseEntity* a_pEntity, TUINT& a_ruiMode, TFLOAT& a_rfFill, TUINT& a_ruiColour) override;
	TBOOL GetBigPaintBotColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour) override;
	TINT GetCarType(ABaseEntity* a_pEntity) override;
	TINT GetTankerFillState(ABaseEntity* a_pEntity) override;
	TBOOL GetBatonEliteColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour) override;
	TBOOL CanAttackHero(APlomEntity*, ABaseEntity*) override { return m_bCanAttackHero; }

	static FakeXUIElement* Of(void* a_pElement) { return static_cast<FakeXUIElement*>(a_pElement); }

	// The entity kinds the marker tells apart.
	struct LeechBot
	{
		TUINT m_uiMode;
		TFLOAT m_fFill;
		TUINT m_uiColour;
	};
	std::map<ABaseEntity*, LeechBot> m_mapLeechBots;
	std::map<ABaseEntity*, TUINT> m_mapBigPaintBots;
	// Car type and tanker fill state.
	std::map<ABaseEntity*, std::pair<TINT, TINT>> m_mapCars;
	std::map<ABaseEntity*, TUINT> m_mapBatonElites;
	TBOOL m_bCanAttackHero = TTRUE;

	TBOOL m_bWidescreen = TTRUE;
	TBOOL m_bHasMeter = TTRUE;
	// The camera whose viewport the last projection asked for.
	ACamera* m_pViewportCamera = nullptr;
	std::vector<std::unique_ptr<FakeGUIMaterial>> m_vecMaterials;
	std::vector<std::unique_ptr<FakeGUIRectangle>> m_vecRectangles;

private:
	FakeXUIElement m_oScene;
	FakeXUIElement* m_pMarker;
	FakeXUIElement* m_pMeter;
	// The viewport handle the projections hand round; never looked into.
	TINT m_iViewportTag = 0;
};

} // namespace HeroTest

// The component's members the lock-on HUD tests set up.
class APlomZJumpHudTestAccess
{
public:
	using Component = APlomZJumpComponent;
	using Target = APlomZJumpComponent::PriorityTarget;

	static TINT& State(Component& a_rZJump) { return a_rZJump.m_eState; }
	static Target*& Lock(Component& a_rZJump) { return a_rZJump.m_pCurrentPriorityLock; }
	static const AZJumpData::Node*& NextNode(Component& a_rZJump) { return a_rZJump.m_pNextNode; }
	static const AZJumpData::Node*& CurrentNode(Component& a_rZJump) { return a_rZJump.m_pCurrentNode; }
	static TFLOAT& HopTimer(Component& a_rZJump) { return a_rZJump.m_fHopTimer; }
	static TFLOAT& HudOffsetX(Component& a_rZJump) { return a_rZJump.m_fHudOffsetX; }
	static Target& PoolRecord(Component& a_rZJump, TINT a_iIndex) { return a_rZJump.m_aTargets[a_iIndex]; }
	// A record of an entity that is not pooled, put into the group of its class in order.
	static Target& Group(Component& a_rZJump, ABaseEntity* a_pEntity, TINT a_iClass, TUINT32 a_uiFlags = 0,
	                     TFLOAT a_fScore = 0.0f);
	static TBOOL IsGroupLinked(Component& a_rZJump, TINT a_iClass) { return a_rZJump.GroupOf(a_iClass).IsLinked(); }
	static TBOOL IsFree(Component& a_rZJump, const Target& a_rTarget)
	{
		return a_rZJump.m_pFreeTargets->IsInList(&a_rTarget);
	}
};
