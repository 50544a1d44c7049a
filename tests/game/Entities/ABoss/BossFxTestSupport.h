#pragma once
// The boss's aiming, marker, tint and camera-hint tests: the boss arena of BossTestSupport.h with
// the boss on a skinned test model (its four bones at known points and its nine aiming and
// shooting sequences, each of its own length), a frame of the system manager per frame, and
// neighbours that fake the HUD's marker scene and record what is done to its elements.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Entities/ABoss/ABoss.h"
#include "tests/game/Entities/ABoss/BossTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tools/formats/RecordImage.h"

class AProjectile;

namespace Varen {
class TAnimation;
class TSkeletonInstance;
} // namespace Varen

namespace BossFxTest {

constexpr const char* MODEL = "bossmech.txs";
constexpr const char* BARE_MODEL = "bossmech_bare.txs";
// Model-space points of the bones (x along the boss's right axis, y down, z forward).
constexpr float HAT[3] = {0.0f, -30.0f, 0.0f};
constexpr float EYE[3] = {0.0f, -25.0f, 3.0f};
constexpr float LEFT_GUN[3] = {-6.0f, -20.0f, 4.0f};
constexpr float RIGHT_GUN[3] = {6.0f, -20.0f, 4.0f};

// Seconds of each sequence.
struct Lengths
{
	float m_fHEye = 1.0f;
	float m_fVEye = 1.25f;
	float m_fHLeft = 1.5f;
	float m_fVLeft = 1.75f;
	float m_fHRight = 2.0f;
	float m_fVRight = 2.25f;
	float m_fBodyTurn = 2.5f;
	float m_fShoot = 0.5f;
};

// The model MODEL, or BARE_MODEL: the same sequences over a skeleton of the root bone only.
std::vector<uint8_t> WriteBossModel(bool a_bBones);

// "ABoss_PoseMap_Main": every state plays the model's "Idle".
VarenFormats::RecordImage BossPoseMap();

// A model-space point of the boss as it stands.
Varen::TVector4 BossPoint(const ABoss& a_rBoss, const float a_afPoint[3]);

// One element of the fake marker scene.
struct FakeElement
{
	std::string m_strName;
	bool m_bFigure = false;
	bool m_bVisible = true;
	TUINT32 m_uiFill = 0;
	float m_fX = 0.0f;
	float m_fY = 0.0f;
};

class FxNeighbours : public BossTest::BossNeighbours
{
public:
	void* CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester) override;
	void* FindXUIElement(void* a_pScene, const TCHAR* a_szName) override;
	TBOOL IsXUIFigure(void* a_pElement) override { return Element(a_pElement).m_bFigure; }
	void SetXUIVisible(void* a_pElement, TBOOL a_bVisible) override { Element(a_pElement).m_bVisible = a_bVisible; }
	void GetXUISize(void*, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override;
	void SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY) override;
	void BindXUIText(void*, const TWCHAR* a_pwszText) override { m_pwszText = a_pwszText; }
	void StopXUITimeline(void*) override { Log("timeline stopped"); }
	TFLOAT GetXUINamedFrameTime(void*, const TCHAR* a_szFrame) override;
	void SetXUITimelineTime(void*, TFLOAT a_fTime) override { m_vecTimes.push_back(a_fTime); }
	void SetXUIFillColour(void* a_pFigure, TUINT32 a_uiColour) override { Element(a_pFigure).m_uiFill = a_uiColour; }
	// The GUI sees the world's x and z, halved.
	void WorldToGUI(Varen::TVector4& a_rvPoint) override;
	TINT GetHeroColour(ABaseEntity*) override { return m_iHeroColour; }

	FakeElement& Element(void* a_pHandle) { return *static_cast<FakeElement*>(a_pHandle); }
	FakeElement& Named(const std::string& a_strName) { return m_mapElements.at(a_strName); }
	std::string Text() const;

	// Whether "hud.xur" is loaded; the elements of "LandmarkTarget" (a figure's name ends in '*').
	bool m_bHudLoaded = true;
	std::vector<std::string> m_vecElements = {"DropletLow*", "DropletHigh*", "XuiTextPresenter1", "XuiTextPresenter2"};
	std::map<std::string, FakeElement> m_mapElements;
	FakeElement m_oScene;
	const TWCHAR* m_pwszText = nullptr;
	std::vector<float> m_vecTimes;
	int m_iNamedFrameReads = 0;
	TINT m_iHeroColour = 0;
	static constexpr float HIGH_LOD_TIME = 0.5f;
	static constexpr float LOW_LOD_TIME = 2.0f;
	static constexpr float SCENE_WIDTH = 40.0f;
	static constexpr float SCENE_HEIGHT = 60.0f;
};

class BossFxFixture : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override;
	void TearDown() override;

	// A level whose boss data is a_rData (its model MODEL unless it names one), with one trigger
	// per round and a container of hazard points; the boss is placed and level-loaded.
	ABoss& Place(BossTest::BossData a_rData = BossTest::BossData());
	// One frame of the system manager and the level.
	void Frame();
	void Frames(int a_iCount);
	// Message 1, then frames until BOSS_Fight with the triggers held; afterwards they tick (and,
	// having no platforms, complete at once) only with a_bTriggersTick.
	bool StartFight(bool a_bTriggersTick);
	// Frames until the boss is in the state; false after a_iMaxFrames.
	bool RunUntil(TINT a_iState, int a_iMaxFrames = 400);
	Varen::TVector4 HeroAt(const Varen::TVector4& a_rvPosition);
	Varen::TSkeletonInstance* Skeleton();
	// The animation playing the sequence, or null; its time as a fraction of a_fLength.
	Varen::TAnimation* Playing(const char* a_szSequence);
	float Fraction(const char* a_szSequence, float a_fLength);
	// The boss shells in flight.
	std::vector<AProjectile*> Shells();

	ABoss& Boss() { return m_pLevel->Boss(); }
	BossTest::BossLevel& Level() { return *m_pLevel; }

	std::unique_ptr<BossTest::BossLevel> m_pLevel;
	FxNeighbours m_oFx;
	AEnemyNeighbours* m_pPreviousNeighbours = nullptr;
};

} // namespace BossFxTest
