// The floating button prompts: which prompt each situation of hero 0 chooses and where it is
// anchored, the swing prompt of the main HUD they swap in and out, the texts for pads and for
// keyboard and mouse, and the scene following its anchor on screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/XUI/TXUI.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/XUI/InGame/HUD/APlomInteractionHud.h"
#include "tests/game/XUI/OverlayHudTestFake.h"
#include "tests/game/XUI/OverlayHudTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace OverlayHudTest;

namespace {

using InteractionZ = APlomZJumpComponent;

// Scene files named here exist only for these tests; SetUp adds their scenes through the driver,
// and Make and the swing host look them up by the same names.
const std::string kInteractionFile = "interaction.xur";
const std::string kInteractionSwingFile = "swinghost.xur";

// One row of the decision table. The row's setup runs on a fresh fake, then a new HUD is ticked
// once and its prompt and anchor are compared.
struct InteractionDecisionCase
{
	const char* m_szName;
	// Picks the scene id: true makes "InteractZJumpAttack", false "InteractionHud2". It is also
	// the answer expected from IsZJumpAttack.
	bool m_bZScene;
	// Runs before the HUD is created, so the HUD sees the finished situation from its first tick.
	std::function<void(OverlayHudFake&)> m_fnSetUp;
	APlomInteractionHud::PROMPT m_ePrompt;
	// The anchor after the tick (the prompt's world point).
	Varen::TVector4 m_vAnchor;
};

// Expected wherever the prompt sets no world anchor: a new HUD's anchor reads as zero and stays
// so. The table test compares x, y and z, not w.
const Varen::TVector4 kInteractionOrigin(0.0f, 0.0f, 0.0f, 1.0f);
// The three coordinates differ, so a swapped axis would show, and the height of 20 makes each
// offset readable: 15 is 5 lower, 18 is 2 lower, 20 is unchanged.
const Varen::TVector4 kInteractionPlace(10.0f, 20.0f, 30.0f, 1.0f);

// The rows with false cover challenge and wind cannon, those with true the jump, swing, attack and
// door prompts. A row changes only the fields it names; the rest keep the fake's starting values.
const InteractionDecisionCase kInteractionDecisions[] = {
    {"offerable challenge", false,
     [](OverlayHudFake& f) {
	     f.m_bChallengeOffered = true;
	     f.m_vChallenge = kInteractionPlace;
	     // The hero is in the cannon as well, so this row also fixes the order: the challenge wins
	     // over the cannon. Its anchor lies 5 below the challenge, 20 - 5 = 15.
	     f.m_bInCannon = true;
     },
     APlomInteractionHud::PROMPT_Challenge, {10.0f, 15.0f, 30.0f, 1.0f}},
    {"wind cannon, rolling", false,
     [](OverlayHudFake& f) {
	     f.m_bInCannon = true;
	     // The anchor comes from the cannon's target, lowered by 5 like the challenge's.
	     f.m_vCannonTarget = kInteractionPlace;
     },
     APlomInteractionHud::PROMPT_WindCannon, {10.0f, 15.0f, 30.0f, 1.0f}},
    {"wind cannon, in the cannon state", false,
     [](OverlayHudFake& f) {
	     f.m_bInCannon = true;
	     // Being in the cannon is not enough: once the hero's own state is STATE_CANNON the prompt
	     // goes.
	     f.m_iHeroState = APlomEntity::STATE_CANNON;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"nothing to offer", false, [](OverlayHudFake&) {}, APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"swing target", true,
     [](OverlayHudFake& f) {
	     f.m_iZJumpState = InteractionZ::STATE_TARGETING;
	     // Targeting needs both flags for the swing prompt; the next row drops m_bSwingTarget and
	     // gets none. The anchor stays at zero, as this prompt is shown through the main HUD's
	     // control.
	     f.m_bZJumpTarget = f.m_bSwingTarget = true;
     },
     APlomInteractionHud::PROMPT_Swing, kInteractionOrigin},
    {"targeting what is no swing target", true,
     [](OverlayHudFake& f) {
	     f.m_iZJumpState = InteractionZ::STATE_TARGETING;
	     f.m_bZJumpTarget = true;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"at a point", true, [](OverlayHudFake& f) { f.m_iZJumpState = InteractionZ::STATE_ATPOINT; },
     APlomInteractionHud::PROMPT_Attack, kInteractionOrigin},
    {"aiming at a node", true, [](OverlayHudFake& f) { f.m_iZJumpState = InteractionZ::STATE_AIMNODE; },
     APlomInteractionHud::PROMPT_Attack, kInteractionOrigin},
    {"attackable landmark target", true,
     [](OverlayHudFake& f) {
	     f.m_iZJumpState = InteractionZ::STATE_TARGETLMARK;
	     // Unlike STATE_ATPOINT and STATE_AIMNODE, which give the attack prompt by themselves, a
	     // landmark target must also be attackable.
	     f.m_bZJumpTarget = f.m_bAttackTarget = true;
     },
     APlomInteractionHud::PROMPT_Attack, kInteractionOrigin},
    {"landmark target it cannot attack", true,
     [](OverlayHudFake& f) {
	     f.m_iZJumpState = InteractionZ::STATE_TARGETLMARK;
	     f.m_bZJumpTarget = true;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"on a node: the locked target", true,
     [](OverlayHudFake& f) {
	     f.m_iZJumpState = InteractionZ::STATE_ONNODE;
	     // The locked target is used as it stands, with no lowering: y remains 20.
	     f.m_vLocked = kInteractionPlace;
     },
     APlomInteractionHud::PROMPT_ZJump, kInteractionPlace},
    {"a point in reach", true,
     [](OverlayHudFake& f) {
	     f.m_bPointInReach = true;
	     // A point in reach is lowered by 2, not 5: 20 becomes 18.
	     f.m_vPoint = kInteractionPlace;
     },
     APlomInteractionHud::PROMPT_ZJump, {10.0f, 18.0f, 30.0f, 1.0f}},
    {"a point in reach while hopping", true,
     [](OverlayHudFake& f) {
	     // The hop state suppresses the prompt although a point is in reach.
	     f.m_iZJumpState = InteractionZ::STATE_HOP;
	     f.m_bPointInReach = true;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"HUD-message trigger of type 0", true,
     [](OverlayHudFake& f) {
	     f.m_iHudMessageType = 0;
	     // The trigger has no place of its own here: the anchor is the hero's position lowered by
	     // 2, so 20 becomes 18.
	     f.m_vHero = kInteractionPlace;
     },
     APlomInteractionHud::PROMPT_ZJump, {10.0f, 18.0f, 30.0f, 1.0f}},
    {"HUD-message trigger of type 1", true, [](OverlayHudFake& f) { f.m_iHudMessageType = 1; },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"door in state 1 within the radius, far above", true,
     [](OverlayHudFake& f) {
	     f.m_bDoor = true;
	     f.m_iDoorState = 1;
	     // Only the distance across the ground counts. From the origin it is sqrt(3*3 + 4*4) = 5,
	     // which is below 5.5, while the height of 100 is ignored. The anchor is 5 below the door,
	     // at 95.
	     f.m_vDoor = {3.0f, 100.0f, 4.0f, 1.0f};
	     f.m_fInteractionRadius = 5.5f;
     },
     APlomInteractionHud::PROMPT_ZJump, {3.0f, 95.0f, 4.0f, 1.0f}},
    {"door just outside the radius", true,
     [](OverlayHudFake& f) {
	     f.m_bDoor = true;
	     f.m_iDoorState = 1;
	     f.m_vDoor = {3.0f, 0.0f, 4.0f, 1.0f};
	     // The same ground distance of 5 against a radius of exactly 5: the comparison is strict,
	     // so a door on the edge is not offered.
	     f.m_fInteractionRadius = 5.0f;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"door in state 0", true,
     [](OverlayHudFake& f) {
	     f.m_bDoor = true;
	     f.m_fInteractionRadius = 5.0f;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"door while slamming", true,
     [](OverlayHudFake& f) {
	     f.m_bDoor = true;
	     f.m_iDoorState = 1;
	     f.m_fInteractionRadius = 5.0f;
	     // This row and the next two have a door in state 1 and add one thing each that bars it:
	     // the slam, a current target, or a hero flag.
	     f.m_iZJumpState = InteractionZ::STATE_ATTACKSLAM;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"door while targeting something", true,
     [](OverlayHudFake& f) {
	     f.m_bDoor = true;
	     f.m_iDoorState = 1;
	     f.m_fInteractionRadius = 5.0f;
	     f.m_iZJumpState = InteractionZ::STATE_TARGETING;
	     // The target is no swing target, so it earns no prompt itself, and it still keeps the
	     // door from stepping in.
	     f.m_bZJumpTarget = true;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
    {"door while leaving the level", true,
     [](OverlayHudFake& f) {
	     f.m_bDoor = true;
	     f.m_iDoorState = 1;
	     f.m_fInteractionRadius = 5.0f;
	     f.m_uiHeroFlags = 0x40000000u;
     },
     APlomInteractionHud::PROMPT_None, kInteractionOrigin},
};

class APlomInteractionHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The scenes added below name their class as text, so the classes have to be registered
		// before a scene is created from them.
		APlomXUIClasses::Register();
		// The frame names matter: the HUD plays "Show" and "Hide" on its own visual and picks the
		// button by playing "AButton" or "ZButton" on ScaleGroup.
		m_oDriver.AddSkinVisual(u"InteractVisual", Ranges({{u"Show", u"EndShow"}, {u"Hide", u"EndHide"}}),
		                        {FramedGroup(m_oDriver, u"ScaleGroup", {{u"AButton", u"EndAButton"}, {u"ZButton", u"EndZButton"}})});
		// The swing control opens with "Display", not "Show". Its three pictures are the
		// alternatives for the devices, and "Message" holds the text.
		m_oDriver.AddSkinVisual(u"SwingVisual", Ranges({{u"Display", u"EndDisplay"}, {u"Hide", u"EndHide"}}),
		                        {SkinElement(m_oDriver, u"XuiImage", u"Drum"), SkinElement(m_oDriver, u"XuiImage", u"lumrinswing"),
		                         SkinElement(m_oDriver, u"XuiImage", u"swing_pc"), SkinElement(m_oDriver, u"XuiText", u"Message")});
		// The first two ids are the ones the HUD knows; the third drives the unknown-id test.
		for (const char16_t* wszId : {u"InteractionHud2", u"InteractZJumpAttack", u"SomethingElse"}) {
			SceneFile oFile(m_oDriver, kInteractionFile);
			oFile.AddScene(wszId, u"APlomInteractionHud", u"InteractVisual", {});
		}
		SceneFile oSwing(m_oDriver, kInteractionSwingFile);
		oSwing.AddScene(u"SwingHost", u"", u"", {oSwing.Control(u"Swing", u"SwingVisual")});
		// Comes after every visual and scene has been added. A fatal failure in SetUp makes gtest
		// skip the test body, so the tests need not check the swing prompt again.
		ASSERT_TRUE(m_oDriver.Load());
		m_pLocale = std::make_unique<OverlayHudLocale>();
		Varen::TXUIScene* pHost = CreateScene<Varen::TXUIScene>(kInteractionSwingFile, u"SwingHost");
		ASSERT_NE(pHost, nullptr);
		// The HUD reaches the main HUD's swing prompt through the fake, so this control stands in
		// for it, and the Swing helpers below read the same one.
		m_oFake.m_pSwingPrompt = pHost->FindChildControl(u"Swing");
		ASSERT_NE(m_oFake.m_pSwingPrompt, nullptr);
	}

	APlomInteractionHud* Make(const std::u16string& a_strId)
	{
		return CreateScene<APlomInteractionHud>(kInteractionFile, a_strId);
	}
	std::string SwingFrame() { return UiDriver::Frame(m_oFake.m_pSwingPrompt); }
	std::u16string SwingText() { return OverlayTextOf(VisualChild(m_oFake.m_pSwingPrompt, u"Message")); }
	// A part that the visual lacks counts as not shown.
	bool SwingPartShown(const std::u16string& a_strName)
	{
		Varen::TXUIElement* pPart = VisualChild(m_oFake.m_pSwingPrompt, a_strName);
		return pPart != nullptr && pPart->IsVisible();
	}

	// Declared first, so it is built before the other members and destroyed after them, and
	// captures logging during their whole life.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	// Held by pointer because SetUp creates it only after the driver has loaded.
	std::unique_ptr<OverlayHudLocale> m_pLocale;
	OverlayHudFake m_oFake;
};

} // namespace

TEST_F(APlomInteractionHudTest, EachSituationChoosesItsPromptAndAnchor)
{
	for (const InteractionDecisionCase& rCase : kInteractionDecisions) {
		OverlayHudFake oFake;
		// A fresh fake keeps one row's settings out of the next, but it has to be given the swing
		// prompt again for the swing and attack rows.
		oFake.m_pSwingPrompt = m_oFake.m_pSwingPrompt;
		rCase.m_fnSetUp(oFake);
		APlomInteractionHud* pHud = Make(rCase.m_bZScene ? u"InteractZJumpAttack" : u"InteractionHud2");
		ASSERT_NE(pHud, nullptr) << rCase.m_szName;
		EXPECT_EQ(pHud->IsZJumpAttack(), rCase.m_bZScene) << rCase.m_szName;
		pHud->Tick(1.0f / 60.0f);
		EXPECT_EQ(pHud->GetPrompt(), rCase.m_ePrompt) << rCase.m_szName;
		// A reference into the HUD, so it is compared before the HUD is asked to end.
		const Varen::TVector4& rvAnchor = pHud->GetAnchor();
		EXPECT_FLOAT_EQ(rvAnchor.x, rCase.m_vAnchor.x) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rvAnchor.y, rCase.m_vAnchor.y) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rvAnchor.z, rCase.m_vAnchor.z) << rCase.m_szName;
		// Ends this row's HUD and gives the driver a tick before the next row creates its own.
		pHud->RequestEnd();
		m_oDriver.Tick();
	}
}

TEST_F(APlomInteractionHudTest, APromptPlaysItsButtonOnTheScaleGroupAndHidesWhenItGoes)
{
	APlomInteractionHud* pHud = Make(u"InteractionHud2");
	ASSERT_NE(pHud, nullptr);
	Varen::TXUIElement* pScale = pHud->GetVisual()->FindChildElement(u"ScaleGroup");
	m_oFake.m_bInCannon = true;
	// A tick of zero length is enough to choose a prompt and start its frame.
	pHud->Tick(0.0f);
	EXPECT_EQ(UiDriver::Frame(pHud), "Show");
	EXPECT_EQ(GroupFrame(pScale), "AButton");
	m_oFake.m_bInCannon = false;
	pHud->Tick(0.0f);
	EXPECT_EQ(UiDriver::Frame(pHud), "Hide");
	EXPECT_EQ(pHud->GetPrompt(), APlomInteractionHud::PROMPT_None);

	APlomInteractionHud* pZ = Make(u"InteractZJumpAttack");
	ASSERT_NE(pZ, nullptr);
	m_oFake.m_bPointInReach = true;
	pZ->Tick(0.0f);
	EXPECT_EQ(GroupFrame(pZ->GetVisual()->FindChildElement(u"ScaleGroup")), "ZButton");
}

TEST_F(APlomInteractionHudTest, AnUnknownSceneIdReportsAndActsAsTheZPrompt)
{
	// Has to exist before Make, since the report comes while the scene is being created.
	VarenTest::AssertCapture oUnknownId;
	APlomInteractionHud* pHud = Make(u"SomethingElse");
	ASSERT_NE(pHud, nullptr);
	EXPECT_TRUE(oUnknownId.Saw("InteractZJumpAttack"));
	EXPECT_TRUE(pHud->IsZJumpAttack());
	m_oFake.m_iZJumpState = InteractionZ::STATE_ATPOINT;
	pHud->Tick(0.0f);
	EXPECT_EQ(pHud->GetPrompt(), APlomInteractionHud::PROMPT_Attack);
}

TEST_F(APlomInteractionHudTest, ASwingPromptReplacedByTheZPromptIsHiddenFirst)
{
	APlomInteractionHud* pHud = Make(u"InteractZJumpAttack");
	ASSERT_NE(pHud, nullptr);
	m_oFake.m_iZJumpState = InteractionZ::STATE_TARGETING;
	m_oFake.m_bZJumpTarget = m_oFake.m_bSwingTarget = true;
	pHud->Tick(0.0f);
	ASSERT_EQ(pHud->GetPrompt(), APlomInteractionHud::PROMPT_Swing);
	EXPECT_EQ(SwingFrame(), "Display");

	// The target flags stay set, so it is the changed state alone that replaces the swing prompt.
	m_oFake.m_iZJumpState = InteractionZ::STATE_ONNODE;
	pHud->Tick(0.0f);
	EXPECT_EQ(pHud->GetPrompt(), APlomInteractionHud::PROMPT_ZJump);
	EXPECT_EQ(SwingFrame(), "Hide");
	EXPECT_EQ(UiDriver::Frame(pHud), "Show");
}

// The swing and attack prompts go with their situation, except over a landmark, where the
// hero's landmark state owns the swing prompt.
TEST_F(APlomInteractionHudTest, TheSwingPromptStaysWhileTheHeroPaintsALandmark)
{
	struct InteractionLeaveCase
	{
		TINT m_iHeroState;
		const char* m_szSwingFrame;
	};
	// The roll case runs first and leaves the control at "Hide", so "Display" in the landmark case
	// must come from that case's own attack prompt.
	for (const InteractionLeaveCase& rCase : {InteractionLeaveCase{APlomEntity::STATE_ROLL, "Hide"},
	                                          InteractionLeaveCase{APlomEntity::STATE_LMARK, "Display"}}) {
		APlomInteractionHud* pHud = Make(u"InteractZJumpAttack");
		ASSERT_NE(pHud, nullptr);
		m_oFake.m_iZJumpState = InteractionZ::STATE_ATPOINT;
		m_oFake.m_iHeroState = rCase.m_iHeroState;
		pHud->Tick(0.0f);
		m_oFake.m_iZJumpState = InteractionZ::STATE_NONE;
		pHud->Tick(0.0f);
		EXPECT_EQ(pHud->GetPrompt(), APlomInteractionHud::PROMPT_None);
		EXPECT_EQ(SwingFrame(), rCase.m_szSwingFrame) << rCase.m_iHeroState;
		pHud->RequestEnd();
		m_oDriver.Tick();
	}
}

TEST_F(APlomInteractionHudTest, TheSwingMessageSuitsTheInputDevice)
{
	APlomInteractionHud* pHud = Make(u"InteractZJumpAttack");
	ASSERT_NE(pHud, nullptr);
	m_oFake.m_iZJumpState = InteractionZ::STATE_ATPOINT;
	pHud->Tick(0.0f);
	// The expected texts are string numbers behind an "s": the attack prompt on a pad shows string
	// 813, the swing prompt with keyboard and mouse joins 877 and 492.
	EXPECT_EQ(SwingText(), u"s813");
	EXPECT_FALSE(SwingPartShown(u"Drum"));
	EXPECT_TRUE(SwingPartShown(u"lumrinswing"));
	EXPECT_FALSE(SwingPartShown(u"swing_pc"));

	// Device and situation change together, so the next tick goes from the attack to the swing
	// prompt and sets text and picture anew.
	m_oFake.m_bKeyboardMouse = true;
	m_oFake.m_iZJumpState = InteractionZ::STATE_TARGETING;
	m_oFake.m_bZJumpTarget = m_oFake.m_bSwingTarget = true;
	pHud->Tick(0.0f);
	EXPECT_EQ(SwingText(), u"s877 s492");
	EXPECT_FALSE(SwingPartShown(u"lumrinswing"));
	EXPECT_TRUE(SwingPartShown(u"swing_pc"));
}

TEST_F(APlomInteractionHudTest, TheSceneCentresOnItsAnchorInHeroZerosView)
{
	APlomInteractionHud* pHud = Make(u"InteractionHud2");
	ASSERT_NE(pHud, nullptr);
	m_oFake.m_fScreenX = 500.0f;
	m_oFake.m_fScreenY = 350.0f;
	pHud->SetPosition(7.0f, 9.0f);
	pHud->Tick(0.0f);
	// No anchor yet: the scene stays where it is.
	EXPECT_FLOAT_EQ(pHud->GetX(), 7.0f);

	m_oFake.m_bChallengeOffered = true;
	m_oFake.m_vChallenge = kInteractionPlace;
	// The first tick chooses the prompt and its anchor; the position is checked after a second
	// tick that starts with the anchor in place.
	pHud->Tick(0.0f);
	pHud->Tick(0.0f);
	// What is projected is the lowered anchor, 20 - 5 = 15, not the challenge's own position.
	EXPECT_FLOAT_EQ(m_oFake.m_vProjected.y, 15.0f);
	// The projected point is the scene's centre, so half the size is taken off: a width of 100
	// would put the left edge at 450.
	EXPECT_FLOAT_EQ(pHud->GetX(), 500.0f - pHud->GetWidth() * 0.5f);
	EXPECT_FLOAT_EQ(pHud->GetY(), 350.0f - pHud->GetHeight() * 0.5f);

	// Without a viewport the new screen x of 0 must be ignored; a scene that still followed it
	// would move to minus half its width.
	m_oFake.m_bViewport = false;
	m_oFake.m_fScreenX = 0.0f;
	pHud->Tick(0.0f);
	EXPECT_FLOAT_EQ(pHud->GetX(), 500.0f - pHud->GetWidth() * 0.5f);
}

namespace {

// The hero's neighbours over the fixture's swing prompt in place of the main HUD's.
class InteractionSwingHero : public APlomNeighbours
{
public:
	explicit InteractionSwingHero(Varen::TXUIElement* a_pPrompt) : m_pPrompt(a_pPrompt) {}
	Varen::TXUIElement* GetSwingPrompt() override { return m_pPrompt; }

private:
	// Not owned, and may be null, which stands for having no prompt to show.
	Varen::TXUIElement* m_pPrompt;
};

} // namespace

// The hero at a landmark shows the main HUD's swing prompt for its device (the drum picture, or
// the keyboard's) with a copy of its message, and hides it again; with no prompt nothing happens.
TEST_F(APlomInteractionHudTest, TheHerosLandmarkPromptShowsItsDeviceAndMessage)
{
	InteractionSwingHero oHero(m_oFake.m_pSwingPrompt);
	for (const bool bDrum : {true, false}) {
		SCOPED_TRACE(bDrum);
		char16_t awszMessage[] = u"Swing!";
		oHero.ShowSwingPrompt(nullptr, bDrum, awszMessage);
		// Changes the caller's buffer after the call: a prompt that kept the pointer would now
		// read "Xwing!".
		awszMessage[0] = u'X';
		EXPECT_EQ(SwingPartShown(u"Drum"), bDrum);
		EXPECT_EQ(SwingPartShown(u"swing_pc"), !bDrum);
		// This picture belongs to the HUD's own pad prompt, so the landmark prompt hides it for
		// both devices.
		EXPECT_FALSE(SwingPartShown(u"lumrinswing"));
		EXPECT_EQ(SwingText(), u"Swing!") << "the prompt keeps its own copy";
		EXPECT_EQ(SwingFrame(), "Display");
		oHero.HideSwingPrompt(nullptr);
		EXPECT_EQ(SwingFrame(), "Hide");
	}
	// Show and hide must both return without touching a control when GetSwingPrompt gives null.
	InteractionSwingHero oNoHud(nullptr);
	oNoHud.ShowSwingPrompt(nullptr, true, u"Swing!");
	oNoHud.HideSwingPrompt(nullptr);
	EXPECT_EQ(APlomNeighbours().GetSwingPrompt(), nullptr) << "no main HUD";
}
