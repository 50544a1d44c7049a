// The state data, pose map and pose controller of a drawn entity, on a skeleton model made in
// memory (sequences "Idle", "Walk", "Seq2", "Seq3", 1 s each) and entity data files built here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AAnimationPose.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AEntityStateComponent.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using Varen::TAnimation;
using VarenFormats::RecordImage;
typedef AEntityPoseController PC;

namespace {

// Positions of the sequences in the model's list, as IsAnimating and GetCurrentAnim use them.
// Seq2, at 2, needs no name here.
constexpr TINT IDLE = 0;
constexpr TINT POSE_WALK = 1;
constexpr TINT SEQ3 = 3;

// One state as the tests write it. A transition pairs a target state with the blend time towards
// it; m_fBlend serves targets that are not listed. A duration of 0 means no fixed time, and flag 1
// asks for a new pick at each cycle's end.
struct StateDesc
{
	float m_fDuration;
	std::vector<std::pair<int32_t, float>> m_vecTransitions;
	float m_fBlend;
	uint32_t m_uiFlags;
};

// One pose map entry, at the index of its state. m_iPose is -1 when the entry plays one of its
// variants instead of a pose. Each variant pairs a cumulative threshold with an animation name.
struct EntryDesc
{
	int32_t m_iPose;
	float m_fMult;
	std::vector<std::pair<float, const char*>> m_vecVariants;
};

// "<type>_StateData_Main"; a_iCountOverride replaces the state count when not negative.
RecordImage StateData(const std::vector<StateDesc>& a_rStates, int32_t a_iCountOverride = -1)
{
	RecordImage oImage;
	// Start of each state's transitions, one element per state. States without any still add a
	// null target, so that the index stays in step with a_rStates.
	std::vector<uint32_t> vecTransitions;
	for (const StateDesc& rState : a_rStates) {
		if (rState.m_vecTransitions.empty()) {
			vecTransitions.push_back(RecordImage::NULL_TARGET);
			continue;
		}
		vecTransitions.push_back(oImage.Size());
		for (const auto& rTransition : rState.m_vecTransitions) {
			oImage.AppendWord(uint32_t(rTransition.first));
			oImage.AppendFloat(rTransition.second);
		}
	}
	// The transitions vary in number, so they are written out beforehand and the state records can
	// follow as one unbroken array.
	const uint32_t uiStates = oImage.Size();
	for (size_t i = 0; i < a_rStates.size(); i++) {
		oImage.AppendFloat(a_rStates[i].m_fDuration);
		oImage.AppendPointer(vecTransitions[i]);
		oImage.AppendWord(uint32_t(a_rStates[i].m_vecTransitions.size()));
		oImage.AppendFloat(a_rStates[i].m_fBlend);
		oImage.AppendWord(a_rStates[i].m_uiFlags);
	}
	// The header is this pointer and the count after it. AppendPointer returns the place of the
	// pointer itself, which is what the symbol must name.
	const uint32_t uiHeader = oImage.AppendPointer(uiStates);
	// An override of 0 counts as given, so a test can claim no states while the records are there,
	// or 1000 where there are seven.
	oImage.AppendWord(uint32_t(a_iCountOverride >= 0 ? a_iCountOverride : int32_t(a_rStates.size())));
	oImage.Symbol("hero_StateData_Main", uiHeader);
	return oImage;
}

// "<type>_PoseMap_Main"; a_iVariantsOverride replaces every variant count when not negative.
RecordImage PoseMap(const std::vector<EntryDesc>& a_rEntries, int32_t a_iVariantsOverride = -1)
{
	RecordImage oImage;
	std::vector<uint32_t> vecVariants;
	// Where each name pointer sits and the text it should lead to. The texts go in last, so the
	// pointers start out null and are patched afterwards.
	std::vector<std::pair<uint32_t, const char*>> vecNames;
	for (const EntryDesc& rEntry : a_rEntries) {
		vecVariants.push_back(rEntry.m_vecVariants.empty() ? RecordImage::NULL_TARGET : oImage.Size());
		for (const auto& rVariant : rEntry.m_vecVariants) {
			oImage.AppendWord(uint32_t(-1));
			oImage.AppendFloat(rVariant.first);
			vecNames.emplace_back(oImage.AppendPointer(RecordImage::NULL_TARGET), rVariant.second);
		}
	}
	const uint32_t uiEntries = oImage.Size();
	for (size_t i = 0; i < a_rEntries.size(); i++) {
		oImage.AppendWord(uint32_t(a_rEntries[i].m_iPose));
		oImage.AppendFloat(a_rEntries[i].m_fMult);
		// The override changes the count of every entry but not its pointer, so an entry with no
		// variants then claims some behind a null pointer.
		const int32_t iCount = a_iVariantsOverride >= 0 ? a_iVariantsOverride : int32_t(a_rEntries[i].m_vecVariants.size());
		oImage.AppendWord(uint32_t(iCount));
		oImage.AppendPointer(vecVariants[i]);
	}
	// The count comes first here and the pointer second, the reverse of the state data header.
	const uint32_t uiHeader = oImage.AppendWord(uint32_t(a_rEntries.size()));
	oImage.AppendPointer(uiEntries);
	// A variant described with a null name keeps its null pointer.
	for (const auto& rName : vecNames)
		if (rName.second != nullptr) oImage.PatchPointer(rName.first, oImage.AppendText(rName.second));
	oImage.Symbol("hero_PoseMap_Main", uiHeader);
	return oImage;
}

// State 0 lasts 2 s and blends into state 1 over 0.25 s, elsewhere over 0.5 s; states 1 and 5
// re-pick their variant at each cycle's end.
const std::vector<StateDesc> STATES = {
	{2.0f, {{1, 0.25f}}, 0.5f, 0}, {0.0f, {}, 0.3f, 1}, {0.0f, {}, 0.2f, 0}, {0.0f, {}, 0.2f, 0},
	{0.0f, {}, 0.2f, 0},           {0.0f, {}, 0.4f, 1}, {0.0f, {}, 0.1f, 0},
};
// Without a random generator every draw is 0.
const std::vector<EntryDesc> ENTRIES = {
	{-1, 1.0f, {{0.3f, "Idle"}, {0.7f, "Walk"}, {1.0f, "Seq2"}}}, // 0
	{-1, 1.0f, {{1.0f, "Walk"}}},                                 // 1
	{-1, 1.0f, {}},                                               // 2: nothing
	{5, 1.0f, {}},                                                // 3: a pose, and no pose set
	{-1, 2.0f, {{1.0f, "NoSuchAnim"}}},                           // 4
	{-1, 1.0f, {{0.0f, "Idle"}, {1.0f, "Walk"}}},                 // 5: Walk at draw 0
	{-1, 2.0f, {{1.0f, "Walk"}}},                                 // 6
};

// An entity on the test model. It normally gets its components in OnCreate; with
// FLAG_CustomComponents the test calls MakeComponents afterwards to give the controller a pose
// set.
class APoseTestHero : public AVisibleEntity
{
public:
	~APoseTestHero() override
	{
		// Only components made by MakeComponents are deleted here, the controller first, in
		// reverse order of creation.
		if (!IsFlagged(FLAG_CustomComponents)) return;
		delete m_pPoseController;
		delete m_pModelComponent;
		delete m_pStateComponent;
	}
	const TCHAR* GetModelName() override { return "hero.vrb"; }
	// The components a class with a pose set makes itself.
	void MakeComponents(const AAnimationPose* a_pPoses)
	{
		CreateModelComponent();
		CreateStateComponent();
		// The pose set is borrowed, not owned: the caller must keep it alive as long as the hero.
		m_pPoseController = new AEntityPoseController(this, a_pPoses);
	}
};

// "hero_poses_Pose": pose 5 plays Idle and Walk at half weight, Walk at twice the speed.
RecordImage PoseSet()
{
	RecordImage oImage;
	const uint32_t uiComponents = oImage.Size();
	std::vector<uint32_t> vecNames;
	// Each round writes one component: weight, speed, two further fields and a name pointer that
	// is patched below, Idle for the first and Walk for the second.
	for (float fSpeed : {1.0f, 2.0f}) {
		oImage.AppendFloat(0.5f);
		oImage.AppendFloat(fSpeed);
		oImage.AppendFloat(0.0f);
		oImage.AppendWord(uint32_t(-1));
		vecNames.push_back(oImage.AppendPointer(RecordImage::NULL_TARGET));
	}
	// The pose record holds its components, their number and the pose number 5, which entry 3 of
	// ENTRIES asks for.
	const uint32_t uiPose = oImage.AppendPointer(uiComponents);
	oImage.AppendWord(2);
	oImage.AppendWord(5);
	const uint32_t uiHeader = oImage.AppendWord(1);
	oImage.AppendPointer(uiPose);
	oImage.PatchPointer(vecNames[0], oImage.AppendText("Idle"));
	oImage.PatchPointer(vecNames[1], oImage.AppendText("Walk"));
	oImage.Symbol("hero_poses_Pose", uiHeader);
	return oImage;
}

// Sets up the skeleton model and model factory for each test. A test then calls LoadData, MakeHero
// and Frame in that order, since the hero looks up its state data and pose map in the loaded
// files.
class AEntityPoseControllerTest : public GameRenderTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		// Drops what the base setup logged, so that tests comparing the error list see only their
		// own lines.
		m_oLog.Clear();
		ASSERT_TRUE(Varen::TSystemManager::Create());
		ASSERT_NE(m_oContainers.LoadAndInit(GameRenderTest::WriteSkeletonModel("hero.txs", 4, 8)), nullptr);
		m_pModels = std::make_unique<AModelFactory>();
	}
	void TearDown() override
	{
		// The hero goes first because it uses both the entity data and the model; the rest follows
		// in reverse order of setup.
		m_pHero.reset();
		UnloadData();
		m_pModels.reset();
		Varen::TSystemManager::Destroy();
		RenderFixture::TearDown();
	}

	void LoadData(const RecordImage& a_rStates, const RecordImage& a_rPoseMaps)
	{
		m_pFiles = std::make_unique<GameTest::ContainerFiles>();
		for (TINT i = 0; i < AEntityData::FILE_Count; i++) {
			// The last branch makes a temporary, so the whole expression yields a copy, and
			// binding it to a const reference keeps it alive for this round. Files other than the
			// two under test get an empty image.
			const RecordImage& rImage = i == AEntityData::FILE_StateData ? a_rStates
			                            : i == AEntityData::FILE_PoseMaps ? a_rPoseMaps
			                                                              : RecordImage();
			m_pFiles->Add(AEntityData::GetFileName(AEntityData::FILE(i)), rImage);
		}
		m_pData = std::make_unique<AEntityData>();
		ASSERT_TRUE(m_pData->Load());
	}
	void UnloadData()
	{
		// The check lets this run when nothing is loaded, as in TearDown after a test that has
		// already unloaded. The files are released only after the data read from them.
		if (m_pData != nullptr) m_pData->Unload();
		m_pData.reset();
		m_pFiles.reset();
	}

	// Replaces the hero with a new one. The last part of the type path is the prefix of the
	// symbols looked up, so "hero" leads to "hero_StateData_Main".
	APoseTestHero& MakeHero(TUINT32 a_uiFlags = 0, const char* a_szType = "data/entities/hero")
	{
		// Kept in the fixture because the entity is given its address and not a copy.
		m_oType = {nullptr, Varen::TString8(a_szType), nullptr};
		// Without this the assignment below would build the new hero while the old one still
		// existed.
		m_pHero.reset();
		m_pHero = std::make_unique<APoseTestHero>();
		// Flags and type are set before OnCreate so that creation already finds them. The flags
		// are added to those the constructor set.
		m_pHero->SetFlags(m_pHero->GetFlags() | a_uiFlags);
		m_pHero->SetEntityType(&m_oType);
		m_pHero->OnCreate();
		return *m_pHero;
	}

	// One frame of the entity with its state set first.
	void Frame(TINT a_iState, float a_fDeltaTime = 0.0f)
	{
		// Set before the update so that this same frame acts on the new state and a test can check
		// the result right after the call.
		m_pHero->SetState(a_iState);
		Varen::TSystemManager::GetSingleton()->Update();
		m_pHero->OnUpdate(a_fDeltaTime);
	}

	PC& Poses() { return *m_pHero->GetPoseController(); }
	Varen::TSkeletonInstance* Skeleton()
	{
		return m_pHero->GetModelComponent()->GetModelInstance()->GetAnimInterface()->GetSkeletonInstance();
	}
	// Null when the sequence is not playing. Tests compare the pointer to tell an animation that
	// went on from one that was started again.
	TAnimation* Playing(TINT a_iSequence) { return Skeleton()->IsAnimating(a_iSequence); }

	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	std::unique_ptr<AModelFactory> m_pModels;
	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	std::unique_ptr<AEntityData> m_pData;
	AEntityFactory::EntityType m_oType;
	std::unique_ptr<APoseTestHero> m_pHero;
	VarenTest::LogCapture m_oLog;
};

// The pick is the first variant whose threshold lies above the draw. With 0.3, 0.7 and 1.0, a draw
// of 0.29 gives variant 0 and 0.3 already gives 1. A draw of 1.0 lies below no threshold and falls
// back to 0.
TEST_F(AEntityPoseControllerTest, VariantThresholdsAreCumulativeAgainstTheDraw)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	MakeHero();
	const PC::PoseMapEntry& rThree = Poses().GetPoseMap()->m_pEntries.Get()[0];
	const PC::PoseMapEntry& rOne = Poses().GetPoseMap()->m_pEntries.Get()[1];
	const struct
	{
		float m_fDraw;
		int m_iThree;
	} aCases[] = {{0.0f, 0}, {0.29f, 0}, {0.3f, 1}, {0.69f, 1}, {0.7f, 2}, {0.99f, 2}, {1.0f, 0}};
	for (const auto& rCase : aCases) {
		EXPECT_EQ(PC::PickVariant(rThree, rCase.m_fDraw), rCase.m_iThree) << rCase.m_fDraw;
		EXPECT_EQ(PC::PickVariant(rOne, rCase.m_fDraw), 0);
	}
}

TEST_F(AEntityPoseControllerTest, BlendTimesComeFromTheStateData)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	MakeHero();
	const AEntityStateComponent& rStates = *m_pHero->GetStateComponent();
	EXPECT_FLOAT_EQ(rStates.GetBlendTime(-1, 1), 0.5f) << "from no state: state 0's default";
	EXPECT_FLOAT_EQ(rStates.GetBlendTime(-1, 6), 0.5f);
	// The listed transition from 0 to 1 wins over state 0's default of 0.5, which the next line
	// gets for the unlisted target 2.
	EXPECT_FLOAT_EQ(rStates.GetBlendTime(0, 1), 0.25f);
	EXPECT_FLOAT_EQ(rStates.GetBlendTime(0, 2), 0.5f);
	// The default belongs to the state being left: 0.4 of state 5, not 0.5 of state 0.
	EXPECT_FLOAT_EQ(rStates.GetBlendTime(5, 0), 0.4f);
	EXPECT_FLOAT_EQ(rStates.GetStateDuration(0), 2.0f);
	EXPECT_TRUE(rStates.IsRepickOnLoop(1));
	EXPECT_FALSE(rStates.IsRepickOnLoop(0));
	VarenTest::AssertCapture oCapture;
	// The states are 0 to 6, so 7 is the first index past the end: it is reported and answered
	// with 0.
	EXPECT_FLOAT_EQ(rStates.GetStateDuration(7), 0.0f);
	EXPECT_TRUE(oCapture.Saw("a_iState >= 0 && a_iState < pHeader->iDataCount"));
}

TEST_F(AEntityPoseControllerTest, StateChangesPlayTheMappedSequenceWithoutRestartingIt)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	MakeHero();
	Frame(1);
	TAnimation* pWalk = Playing(POSE_WALK);
	ASSERT_NE(pWalk, nullptr);
	EXPECT_FLOAT_EQ(pWalk->GetBlendInTime(), 0.5f);
	EXPECT_EQ(Poses().GetCurrentAnim(), POSE_WALK);
	Frame(1, 0.4f);
	const float fTime = pWalk->GetTime();

	// No time passes in this frame, so a restart would show as a changed time. At draw 0 entry 5
	// skips Idle, whose threshold 0.0 is not above the draw, and picks Walk, as state 1 did.
	Frame(5, 0.0f);
	EXPECT_EQ(Playing(POSE_WALK), pWalk) << "the same sequence and speed: left as it plays";
	EXPECT_FLOAT_EQ(pWalk->GetTime(), fTime);
	EXPECT_EQ(Poses().GetCurrentState(), 5);

	Frame(6);
	EXPECT_EQ(Playing(POSE_WALK), pWalk) << "a new speed re-weights the playing animation";
	EXPECT_FLOAT_EQ(pWalk->GetSpeed(), 2.0f);
	// A 1 s sequence at speed 2 lasts 0.5 s. The two updates below reach 0.3 s and then 0.6 s, one
	// on each side of that end.
	EXPECT_FLOAT_EQ(Poses().GetCurrentDuration(), 0.5f);
	m_pHero->OnUpdate(0.3f);
	EXPECT_FALSE(m_pHero->IsStateFinished());
	m_pHero->OnUpdate(0.3f);
	EXPECT_TRUE(m_pHero->IsStateFinished()) << "a state without duration ends with its animation";

	// Must come before the state change it is meant for. The move from state 6 to 0 would
	// otherwise blend over 0.1 s.
	Poses().SetSnap(TTRUE);
	Frame(0);
	ASSERT_NE(Playing(IDLE), nullptr);
	EXPECT_FLOAT_EQ(Playing(IDLE)->GetBlendInTime(), 0.0f) << "snap";
	Frame(1);
	EXPECT_FLOAT_EQ(Playing(POSE_WALK)->GetBlendInTime(), 0.25f) << "the snap is spent";
	EXPECT_FALSE(m_pHero->IsStateFinished());
}

// A pose keeps what it shares with the animation before it and stops what it does not.
TEST_F(AEntityPoseControllerTest, APoseOfThePoseSetTakesOverFromAnAnimation)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	// Declared before oPoses so that the loaded image outlives the pose set that reads it.
	CollisionTest::LoadedImages oImages;
	AAnimationPose oPoses("hero");
	oPoses.Load(oImages.Load(PoseSet()));
	APoseTestHero& rHero = MakeHero(ABaseEntity::FLAG_CustomComponents);
	rHero.MakeComponents(&oPoses);
	// Needs the skeleton, which exists only once MakeComponents has created the model component,
	// and must be done before a state plays the pose.
	oPoses.ResolveSequences(Skeleton()->GetSkeleton());
	Frame(1);
	TAnimation* pWalk = Playing(POSE_WALK);
	ASSERT_NE(pWalk, nullptr);

	// Entry 3 names pose 5, which plays Walk at weight 0.5 and speed 2. The running Walk takes on
	// these values instead of being replaced, and Idle starts beside it.
	Frame(3);
	EXPECT_EQ(Poses().GetCurrentPose(), 5);
	EXPECT_EQ(Poses().GetCurrentAnim(), -1);
	EXPECT_EQ(Playing(POSE_WALK), pWalk) << "shared with the pose: left playing";
	EXPECT_FLOAT_EQ(pWalk->GetSpeed(), 2.0f);
	EXPECT_FLOAT_EQ(pWalk->GetWeight(), 0.5f);
	ASSERT_NE(Playing(IDLE), nullptr);
	// Idle at speed 1 takes 1 s, Walk at speed 2 only 0.5 s.
	EXPECT_FLOAT_EQ(Poses().GetCurrentDuration(), 1.0f);

	Frame(2);
	EXPECT_EQ(Poses().GetCurrentPose(), -1);
	EXPECT_EQ(Skeleton()->IsAnimating(POSE_WALK), nullptr);
	EXPECT_EQ(Skeleton()->IsAnimating(IDLE), nullptr);
	// The controller still points at oPoses, which ends with this function, while the hero would
	// otherwise live until TearDown.
	m_pHero.reset();
}

TEST_F(AEntityPoseControllerTest, AManualOverlaySurvivesAStateThatPlaysNothing)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	MakeHero();
	Frame(1);
	ASSERT_NE(Poses().PlayManualOverlay("Seq3", 0.0f, 0.5f, 2.0f), nullptr);
	Frame(1, 0.2f);
	const float fSeqTime = Playing(SEQ3)->GetSeqTime();
	// Two ways of playing nothing: entry 2 has no variants, and entry 4 names an animation the
	// model lacks. Both must stop Walk and leave the overlay as it was.
	for (TINT iState : {2, 4}) {
		Frame(iState);
		EXPECT_EQ(Playing(POSE_WALK), nullptr) << iState;
		TAnimation* pOverlay = Playing(SEQ3);
		ASSERT_NE(pOverlay, nullptr) << iState;
		EXPECT_FLOAT_EQ(pOverlay->GetSeqTime(), fSeqTime);
		EXPECT_FLOAT_EQ(pOverlay->GetWeight(), 0.5f);
		EXPECT_FLOAT_EQ(pOverlay->GetSpeed(), 2.0f);
		EXPECT_EQ(Poses().GetCurrentAnim(), -1);
	}
	// The loop ended in state 4, whose entry has speed 2.
	EXPECT_FLOAT_EQ(Poses().GetCurrentMult(), 2.0f) << "an unknown animation keeps its state's speed";
	Poses().StopManualOverlay(0.0f);
	EXPECT_EQ(Poses().GetManualOverlayAnim(), -1);
}

// At a cycle's end a flagged state picks again: the same variant plays on from where it is, a
// different one takes over.
TEST_F(AEntityPoseControllerTest, RepickingAtTheCycleEndContinuesTheSameVariant)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	MakeHero();
	Frame(1);
	TAnimation* pWalk = Playing(POSE_WALK);
	// The controller looks before the model advances.
	Frame(1, 0.6f);
	// Walk is now at 1.2 s of a 1 s sequence, but the controller last looked at 0.6 s. It notices
	// the finished cycle only in the next frame, which adds no time, so 1.2 - 1.0 leaves 0.2 s.
	Frame(1, 0.6f);
	Frame(1);
	EXPECT_EQ(Playing(POSE_WALK), pWalk);
	EXPECT_NEAR(pWalk->GetTime(), 0.2f, 1e-4f) << "the running count starts again";

	Frame(5);
	PC::PoseMapVariant* pVariants = Poses().GetPoseMap()->m_pEntries.Get()[5].m_pVariants.Get();
	// Changes the loaded map after state 5 has already picked Walk. From now on a draw of 0 is
	// below variant 0's threshold, so the next pick gives Idle.
	pVariants[0].m_fThreshold = 1.0f;
	Frame(5, 0.6f);
	// Walk entered state 5 at 0.2 s, so the controller sees 0.8 s in this frame and 1.4 s in the
	// one after, where it picks again.
	Frame(5, 0.6f);
	EXPECT_EQ(Poses().GetCurrentAnim(), POSE_WALK) << "mid-cycle";
	Frame(5);
	EXPECT_EQ(Poses().GetCurrentAnim(), IDLE);
	ASSERT_NE(Playing(IDLE), nullptr);
	// The pick stays within state 5, which lists no transitions, so its own default of 0.4
	// applies.
	EXPECT_FLOAT_EQ(Playing(IDLE)->GetBlendInTime(), 0.4f);
}

// A pose entry on a controller without pose set, and a type without state data or pose map,
// play nothing, last no fixed time and blend over 0.
TEST_F(AEntityPoseControllerTest, MissingPoseSetStateDataOrPoseMapPlaysNothing)
{
	LoadData(StateData(STATES), PoseMap(ENTRIES));
	MakeHero();
	// Walk has to be running first, so that the check below shows it was stopped and not merely
	// absent.
	Frame(1);
	{
		// The inner scope limits the capture to the one frame that is expected to report.
		VarenTest::AssertCapture oCapture;
		Frame(3);
		EXPECT_TRUE(oCapture.Saw("eType == POSETYPE_Pose && m_pPoseInformation"));
	}
	EXPECT_EQ(Poses().GetCurrentPose(), -1);
	EXPECT_EQ(Playing(POSE_WALK), nullptr);
	TINT iIndex;
	TFLOAT fMult;
	// The kind of entry is still answered as a pose although this controller cannot play it; the
	// refusal happens when the state is entered.
	EXPECT_EQ(Poses().ResolveState(3, iIndex, fMult), PC::POSETYPE_Pose);
	EXPECT_EQ(Poses().ResolveState(40, iIndex, fMult), PC::POSETYPE_None) << "past the map";

	m_oLog.Clear();
	// The loaded files hold symbols for "hero" only, so this type finds neither state data nor a
	// pose map.
	MakeHero(0, "data/entities/ghost");
	EXPECT_EQ(m_pHero->GetStateComponent()->GetHeader(), nullptr);
	EXPECT_EQ(Poses().GetPoseMap(), nullptr);
	Frame(1);
	EXPECT_EQ(Poses().GetCurrentAnim(), -1);
	EXPECT_EQ(Skeleton()->IsAnimating(POSE_WALK), nullptr);
	EXPECT_FLOAT_EQ(m_pHero->GetStateComponent()->GetStateDuration(1), 0.0f);
	EXPECT_FLOAT_EQ(m_pHero->GetStateComponent()->GetBlendTime(1, 2), 0.0f);
	EXPECT_FALSE(m_pHero->GetStateComponent()->IsRepickOnLoop(1));
	EXPECT_FLOAT_EQ(Poses().GetCurrentDuration(), 0.0f);
	EXPECT_EQ(m_oLog.Errors(), std::vector<std::string>{}) << "absent data is no error";
}

// Each row builds files whose counts may not match their contents. A refusal must log exactly one
// line, even though a hero is created and a frame is run on the refused data.
TEST_F(AEntityPoseControllerTest, StateDataOrPoseMapOutsideTheFileIsRefusedWithOneLine)
{
	const struct
	{
		RecordImage m_oStates;
		RecordImage m_oPoses;
		// The expected error, or null when the data must be accepted. The middle row is valid: it
		// claims 0 states, so there is no state 0 to take a default blend time from.
		const char* m_szLine;
	} aCases[] = {
		{StateData(STATES, 1000), PoseMap(ENTRIES), "State data 'hero_StateData_Main' refused: states outside the file"},
		{StateData({{0.0f, {{1, 0.1f}}, 0.0f, 0}}, 0), PoseMap(ENTRIES), nullptr},
		{StateData(STATES), PoseMap(ENTRIES, 100000), "Pose map 'hero_PoseMap_Main' refused: variants outside the file"},
	};
	for (const auto& rCase : aCases) {
		m_oLog.Clear();
		LoadData(rCase.m_oStates, rCase.m_oPoses);
		MakeHero();
		Frame(1);
		if (rCase.m_szLine == nullptr) {
			EXPECT_TRUE(m_oLog.Errors().empty());
			EXPECT_FLOAT_EQ(m_pHero->GetStateComponent()->GetBlendTime(-1, 1), 0.0f) << "no state 0";
		} else {
			EXPECT_EQ(m_oLog.Errors(), std::vector<std::string>{rCase.m_szLine});
		}
		// Only the row with the refused pose map gets here; with refused state data the map itself
		// is still used.
		if (Poses().GetPoseMap() == nullptr) {
			EXPECT_EQ(Playing(POSE_WALK), nullptr);
		}
		// The hero's components point into the loaded data, so it must go before the data is
		// unloaded.
		m_pHero.reset();
		UnloadData();
	}
}

} // namespace
