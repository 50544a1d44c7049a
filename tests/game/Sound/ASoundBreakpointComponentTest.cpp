// Animation-timed sounds on the audio kit's null output with the sample sound project: a skinned
// model "hero.txs" (sequences "Idle" and "Walk", 1 s each) plays its sequences at set times
// while the component fires the break points the frame reaches. The kit's clock does not run,
// so every started event stays active until it is stopped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundBreakpointComponent.h"
#include "game/Sound/ASoundInterface.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"
#include "tools/formats/SoundBreakpointWriter.h"
#include "tools/sampledata/SampleSoundProject.h"

using VarenFormats::SoundBreakpointModelSpec;
using VarenFormats::SoundBreakpointSpec;

namespace {

constexpr int kSoundBreakpointKitBlock = 16 * 1024 * 1024;
// About 0.0333 s, which at speed 1 is also the stretch of sequence time that one Update covers.
constexpr float kSoundBreakpointFrame = 1.0f / 30.0f;
constexpr const char* kSoundBreakpointGroup = "SFX/PLOM_SFX";
constexpr int kSoundBreakpointIdle = 0;
constexpr int kSoundBreakpointWalk = 1;

// One-shot events of the group (its indices 6 and 7 are loops).
std::string SoundBreakpointEvent(int a_iIndex)
{
	// Two digits with a leading zero, so 7 gives "plom_sfx_07". The number must equal the event's
	// index in the group, because Active looks the same event up by index.
	char szName[32];
	std::snprintf(szName, sizeof(szName), "plom_sfx_%02d", a_iIndex);
	return szName;
}

// The distance limit is squared: the default of 10000 allows 100 units.
SoundBreakpointSpec SoundBreakpointAt(float a_fMoment, uint16_t a_uiFlags, int a_iEvent, float a_fMaxDistanceSq = 10000.0f)
{
	return {a_fMaxDistanceSq, a_fMoment, a_uiFlags, kSoundBreakpointGroup, SoundBreakpointEvent(a_iEvent)};
}

// Tests follow one order: load the break points, make the component, play a sequence, then update.
// The component reads break point data that is static and shared, so the data has to be in place
// before the component is made, and TearDown has to clear it.
class SoundBreakpointKit : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_oFolder = VarenTest::UniqueTempFileName("soundbreakpoints");
		for (const SampleData::File& rFile : SampleData::SoundProjectFiles()) {
			const std::filesystem::path oPath = m_oFolder / "Data" / rFile.m_strPath;
			std::filesystem::create_directories(oPath.parent_path());
			std::ofstream(oPath, std::ios::binary).write(reinterpret_cast<const char*>(rFile.m_vecBytes.data()), std::streamsize(rFile.m_vecBytes.size()));
		}
		const std::string strMedia = (m_oFolder / "Data/Sound/EN/").string();
		ASSERT_TRUE(m_oKit.Start(kSoundBreakpointKitBlock, strMedia.c_str()));
		m_pSound = m_oKit.Get();
		ASSERT_NE(m_pProject = m_oKit.Load("Plom07.fev"), nullptr);
		// Active is read straight after the component's Update, so the group's samples are loaded
		// before any test begins.
		ASSERT_NE(nullptr, ASoundInterface::LoadEventGroup("Plom07", kSoundBreakpointGroup, ASoundInterface::RESOURCE_SAMPLES, 0));

		ASSERT_TRUE(m_oRender.Create());
		// The model file has to be loaded before the factory is asked for an instance, since
		// CreateInstance finds it by this name.
		ASSERT_NE(nullptr, m_oContainers.LoadAndInit(GameRenderTest::WriteSkeletonModel("hero.txs", 2, 4)));
		m_pFactory = new AModelFactory();
		m_pModel = m_pFactory->CreateInstance("hero.txs", TFALSE, TTRUE);
		ASSERT_NE(nullptr, m_pModel);
		ASSERT_NE(nullptr, m_pModel->GetModelInstance());
		m_pCameras = new ACameraManager;
		m_pCameras->SetCurrentCamera(m_pCameras->CreateCamera(ACamera::CT_FOLLOW), TTRUE);
		// Puts the camera at the origin, from which the distance limits are measured.
		m_pCameras->GetCurrentCamera()->SetTransform(Varen::TMatrix44::IDENTITY);
	}
	void TearDown() override
	{
		// The data is static and points into a file held by m_oContainers, which is destroyed
		// after TearDown. Clearing it here keeps a dangling pointer from reaching the next test.
		ASoundBreakpointComponent::LoadData(nullptr);
		// The model goes back to the factory that made it, so this must come before the factory is
		// deleted. It is null if SetUp stopped early.
		if (m_pModel != nullptr) m_pFactory->DestroyInstance(m_pModel);
		delete m_pCameras;
		delete m_pFactory;
		// The kit is stopped before its folder is removed, because Windows does not delete files
		// that are still open.
		m_oKit.Stop();
		std::filesystem::remove_all(m_oFolder);
	}

	// The data of "hero.txs" with the break points on one sequence.
	void LoadBreakpoints(const std::string& a_strSequence, const std::vector<SoundBreakpointSpec>& a_rvecBreakpoints)
	{
		const std::vector<SoundBreakpointModelSpec> vecModels{{"hero.txs", {{a_strSequence, a_rvecBreakpoints}}}};
		ASSERT_TRUE(ASoundBreakpointComponent::LoadData(m_oContainers.Load(VarenFormats::MakeSoundBreakpointFile(vecModels))));
	}
	// Call after LoadBreakpoints. ResolveSequences matches the sequence names in the data with
	// those of the model, and names the model lacks are passed over.
	std::unique_ptr<ASoundBreakpointComponent> MakeComponent()
	{
		auto pComponent = std::make_unique<ASoundBreakpointComponent>(m_pModel);
		pComponent->ResolveSequences(m_pModel->GetModelInstance());
		return pComponent;
	}
	Varen::TSkeletonInstance* Skeleton() { return m_pModel->GetModelInstance()->GetSkeletonInstance(); }
	// The sequence plays at the speed with running time a_fTime.
	Varen::TAnimation* Play(int a_iSequence, float a_fSpeed, float a_fTime)
	{
		Varen::TAnimation* pAnimation = Skeleton()->AddAnimation(a_iSequence, 1.0f, 0.0f);
		EXPECT_NE(nullptr, pAnimation);
		// EXPECT_NE records the failure but does not end the function, so null still has to be
		// handled here. The skeleton owns the animation; callers just hold a pointer to it.
		if (pAnimation == nullptr) return nullptr;
		pAnimation->SetSpeed(a_fSpeed);
		pAnimation->SetTime(a_fTime);
		return pAnimation;
	}
	// With the camera at the origin the squared distance is simply a_fX squared: 10000 for 100 and
	// 1600 for 40.
	void MoveModel(float a_fX)
	{
		Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
		oMatrix.SetTranslation(Varen::TVector4(a_fX, 0.0f, 0.0f, 1.0f));
		m_pModel->SetTransform(oMatrix);
	}
	// Because the kit's clock stands still, one-shot events do not run out. The count is therefore
	// the number of starts less the number of stops since the test began, and tests use it as a
	// counter.
	int Active(int a_iEvent)
	{
		FMOD::EventGroup* pGroup = nullptr;
		EXPECT_EQ(FMOD_OK, m_pProject->getGroup(kSoundBreakpointGroup, false, &pGroup));
		FMOD::Event oInfo;
		EXPECT_EQ(FMOD_OK, pGroup->getEventByIndex(a_iEvent, FMOD_EVENT_INFOONLY, &oInfo));
		FMOD_EVENT_INFO oRecord{};
		EXPECT_EQ(FMOD_OK, oInfo.getInfo(nullptr, nullptr, &oRecord));
		return oRecord.instancesactive;
	}

	std::filesystem::path m_oFolder;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	FMOD::EventProject* m_pProject = nullptr;
	GameRenderTest::TestRender m_oRender;
	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	// These three are created and destroyed by hand in SetUp and TearDown, so that they go while
	// the members above still exist.
	AModelFactory* m_pFactory = nullptr;
	AModelInstance2* m_pModel = nullptr;
	ACameraManager* m_pCameras = nullptr;
};

struct SoundBreakpointWindow
{
	const char* m_szName;
	float m_fMoment;
	uint16_t m_uiFlags;
	float m_fSpeed;
	// Running time; the sequence time is its place within the 1 s cycle.
	float m_fTime;
	bool m_bFires;
};

const SoundBreakpointWindow kSoundBreakpointWindows[] = {
    {"moment within the frame", 0.5f, 0x01, 1.0f, 0.49f, true},
    {"moment at the sequence time", 0.5f, 0x01, 1.0f, 0.5f, true},
    {"moment at the frame's end", 0.5f, 0x01, 1.0f, 0.5f - kSoundBreakpointFrame + 0.001f, true},
    {"moment past the frame", 0.5f, 0x01, 1.0f, 0.46f, false},
    {"moment already passed", 0.5f, 0x01, 1.0f, 0.51f, false},
    {"half speed falls short", 0.5f, 0x01, 0.5f, 0.48f, false},
    {"double speed reaches it", 0.5f, 0x01, 2.0f, 0.48f, true},
    {"second loop with 0x01", 0.5f, 0x01, 1.0f, 1.49f, true},
    {"second loop without 0x01", 0.5f, 0x00, 1.0f, 1.49f, false},
    {"first pass without 0x01", 0.5f, 0x00, 1.0f, 0.49f, true},
    {"moment 0 at time 0", 0.0f, 0x00, 1.0f, 0.0f, true},
};

TEST_F(SoundBreakpointKit, FiresInTheFrameThatReachesTheMoment)
{
	// Each row uses its own event, from 10 upwards, since instances started by earlier rows remain
	// in the counts.
	int iEvent = 10;
	for (const SoundBreakpointWindow& rRow : kSoundBreakpointWindows) {
		SCOPED_TRACE(rRow.m_szName);
		LoadBreakpoints("Walk", {SoundBreakpointAt(rRow.m_fMoment, rRow.m_uiFlags, iEvent)});
		auto pComponent = MakeComponent();
		Varen::TAnimation* pAnimation = Play(kSoundBreakpointWalk, rRow.m_fSpeed, rRow.m_fTime);
		pComponent->Update(kSoundBreakpointFrame);
		EXPECT_EQ(rRow.m_bFires ? 1 : 0, Active(iEvent));
		// Without this the next row would have two Walk animations on the skeleton, one of them at
		// the old time.
		Skeleton()->RemoveAnimation(pAnimation, 0.0f);
		iEvent++;
	}
}

TEST_F(SoundBreakpointKit, FiresOncePerLoopOverFrames)
{
	LoadBreakpoints("Walk", {SoundBreakpointAt(0.5f, 0x01, 10), SoundBreakpointAt(0.5f, 0x00, 11)});
	auto pComponent = MakeComponent();
	Varen::TAnimation* pAnimation = Play(kSoundBreakpointWalk, 1.0f, 0.0f);
	// Three loops of 30 frames, off the frame grid: the window is closed at both ends, so a
	// frame whose end lands exactly on the moment and the next frame would both fire.
	for (int i = 0; i < 90; i++) {
		// Frame 14 covers 0.4717 to 0.505 and is the one that reaches 0.5 in the first loop;
		// frames 44 and 74 do so in the next two. Without the 0.005, frame 14 would end at 0.5 and
		// frame 15 would start there.
		pAnimation->SetTime(0.005f + kSoundBreakpointFrame * float(i));
		pComponent->Update(kSoundBreakpointFrame);
	}
	EXPECT_EQ(3, Active(10));
	EXPECT_EQ(1, Active(11)) << "only in the first pass";
}

TEST_F(SoundBreakpointKit, TracksAtMostFiveAndEachPairOnce)
{
	std::vector<SoundBreakpointSpec> vecBreakpoints;
	for (int iEvent : {10, 11, 12, 13, 14, 15}) vecBreakpoints.push_back(SoundBreakpointAt(0.5f, 0x02, iEvent));
	// The pair of the first again, tracked another way.
	vecBreakpoints.push_back(SoundBreakpointAt(0.5f, 0x10, 10));
	// In order, the first five take the live slots, the sixth finds none free and is not started
	// at all, and the seventh must not add a second instance of event 10.
	LoadBreakpoints("Walk", vecBreakpoints);
	auto pComponent = MakeComponent();
	Play(kSoundBreakpointWalk, 1.0f, 0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	EXPECT_EQ(ASoundBreakpointComponent::MAX_LIVE_SOUNDS, pComponent->GetNumLiveSounds());
	for (int iEvent : {10, 11, 12, 13, 14}) EXPECT_EQ(1, Active(iEvent)) << iEvent;
	EXPECT_EQ(0, Active(15)) << "a sixth tracked sound";
}

TEST_F(SoundBreakpointKit, LivePairIsNotStartedAgain)
{
	// The first starts event 10 and tracks it. The second would track the same pair, finds it live
	// and is skipped. The third has no tracking flag, so it starts regardless: two instances, one
	// of them tracked.
	LoadBreakpoints("Walk", {SoundBreakpointAt(0.5f, 0x02, 10), SoundBreakpointAt(0.5f, 0x10, 10), SoundBreakpointAt(0.5f, 0x00, 10)});
	auto pComponent = MakeComponent();
	Play(kSoundBreakpointWalk, 1.0f, 0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	EXPECT_EQ(1, pComponent->GetNumLiveSounds());
	EXPECT_EQ(2, Active(10)) << "the tracked one and the untracked one";
}

TEST_F(SoundBreakpointKit, DistanceLimitsAllBut2D)
{
	// Camera at the origin, model 100 units away; 50 units allowed.
	LoadBreakpoints("Walk", {SoundBreakpointAt(0.5f, 0x00, 10, 2500.0f), SoundBreakpointAt(0.5f, 0x20, 11, 0.0f)});
	// The squared distance of 10000 is over the limit of 2500. The 2D break point ignores its own
	// limit, which is 0.
	MoveModel(100.0f);
	auto pComponent = MakeComponent();
	Varen::TAnimation* pAnimation = Play(kSoundBreakpointWalk, 1.0f, 0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	EXPECT_EQ(0, Active(10));
	EXPECT_EQ(1, Active(11)) << "2D starts at any distance";

	MoveModel(40.0f);
	// Plays the same frame again, so the distance, now 1600 squared, is what makes event 10 start.
	pAnimation->SetTime(0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	EXPECT_EQ(1, Active(10)) << "within range";
}

TEST_F(SoundBreakpointKit, SequenceStopStopsOnlyStopFlags)
{
	LoadBreakpoints("Walk", {SoundBreakpointAt(0.5f, 0x02, 10), SoundBreakpointAt(0.5f, 0x08, 11), SoundBreakpointAt(0.5f, 0x10, 12)});
	auto pComponent = MakeComponent();
	Varen::TAnimation* pAnimation = Play(kSoundBreakpointWalk, 1.0f, 0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	ASSERT_EQ(3, pComponent->GetNumLiveSounds());

	Skeleton()->RemoveAnimation(pAnimation, 0.0f);
	// Makes sure the sequence is really gone, since the component finds out by looking at the
	// skeleton in its next Update.
	ASSERT_EQ(nullptr, Skeleton()->IsAnimating(kSoundBreakpointWalk));
	pComponent->Update(kSoundBreakpointFrame);
	// Gives the sound system an update so that the stops have taken effect before the instances
	// are counted.
	m_pSound->Update();
	EXPECT_EQ(1, pComponent->GetNumLiveSounds());
	EXPECT_EQ(0, Active(10));
	EXPECT_EQ(0, Active(11));
	EXPECT_EQ(1, Active(12)) << "0x10 plays on";
}

TEST_F(SoundBreakpointKit, DisablingStopsAllAndEnablingRestartsNone)
{
	// Flag 0x12 gives a tracked sound; the one with 0x01 is started and then left to itself, so
	// the live count below is 1. Disabling stops the tracked one and has no hold on the other.
	LoadBreakpoints("Walk", {SoundBreakpointAt(0.5f, 0x12, 10), SoundBreakpointAt(0.5f, 0x01, 11)});
	auto pComponent = MakeComponent();
	Varen::TAnimation* pAnimation = Play(kSoundBreakpointWalk, 1.0f, 0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	ASSERT_EQ(1, pComponent->GetNumLiveSounds());

	pComponent->SetDisabled(TTRUE);
	EXPECT_EQ(0, pComponent->GetNumLiveSounds());
	EXPECT_EQ(0, Active(10)) << "stopped at once";
	// At 1.49 the second loop reaches 0.5, where flag 0x01 would fire again if the component were
	// enabled. A count still at 1 shows that it did not.
	pAnimation->SetTime(1.49f);
	pComponent->Update(kSoundBreakpointFrame);
	EXPECT_EQ(1, Active(11)) << "nothing fires while disabled";

	pComponent->SetDisabled(TFALSE);
	EXPECT_EQ(0, Active(10));
	EXPECT_EQ(0, pComponent->GetNumLiveSounds());
}

TEST_F(SoundBreakpointKit, UnknownSequenceAndMissingNamesAreSkipped)
{
	SoundBreakpointSpec oNoGroup = SoundBreakpointAt(0.5f, 0x01, 10);
	oNoGroup.m_strGroup.clear();
	// The model has no sequence "Run", and the first break point on "Walk" has no group name.
	// Event 12 comes after both and must still fire, so a bad entry is skipped without dropping
	// the ones behind it.
	const std::vector<SoundBreakpointModelSpec> vecModels{
	    {"hero.txs", {{"Run", {SoundBreakpointAt(0.5f, 0x01, 11)}}, {"Walk", {oNoGroup, SoundBreakpointAt(0.5f, 0x01, 12)}}}}};
	ASSERT_TRUE(ASoundBreakpointComponent::LoadData(m_oContainers.Load(VarenFormats::MakeSoundBreakpointFile(vecModels))));
	auto pComponent = MakeComponent();
	Play(kSoundBreakpointWalk, 1.0f, 0.49f);
	pComponent->Update(kSoundBreakpointFrame);
	EXPECT_EQ(0, Active(10));
	EXPECT_EQ(0, Active(11));
	EXPECT_EQ(1, Active(12));

	// The model name is passed in directly and has no entry in the data. Update must then do
	// nothing, without the caller having to check HasBreakpoints.
	ASoundBreakpointComponent oOther(m_pModel->GetModelInstance(), "villain.txs");
	EXPECT_FALSE(oOther.HasBreakpoints());
	oOther.Update(kSoundBreakpointFrame);
}

struct SoundBreakpointNameMatch
{
	const char* m_szModel;
	std::vector<std::string> m_vecEntries;
	// Index of the matching entry, -1 for none.
	int m_iMatch;
};

// An entry matches if it begins with the model name, ignoring case, and is at most four characters
// longer; the first match wins. "cranearms" is four longer than "crane" and is taken before the
// closer "CRANE.txs", while "craneArms2" is five longer and is passed over.
TEST(SoundBreakpointDataTest, ModelNamesMatchByPrefixWithinFourCharacters)
{
	const SoundBreakpointNameMatch aRows[] = {
	    {"crane", {"cranearms", "CRANE.txs"}, 0},
	    {"crane", {"craneArms2", "CRANE.txs"}, 1},
	    {"Crane", {"cranearmsx"}, -1},
	    {"crane", {"cran"}, -1},
	    {"crane", {"drone", "CRANE"}, 1},
	    {"", {"crane"}, -1},
	};
	GameRenderTest::MemoryContainers oContainers;
	for (const SoundBreakpointNameMatch& rRow : aRows) {
		SCOPED_TRACE(rRow.m_szModel);
		std::vector<SoundBreakpointModelSpec> vecModels;
		for (const std::string& rEntry : rRow.m_vecEntries) vecModels.push_back({rEntry, {}});
		ASSERT_TRUE(ASoundBreakpointComponent::LoadData(oContainers.Load(VarenFormats::MakeSoundBreakpointFile(vecModels))));
		const ASoundBreakpointComponent::Header* pHeader = ASoundBreakpointComponent::GetData();
		const ASoundBreakpointComponent::ModelEntry* pFound = ASoundBreakpointComponent::FindModelBreakpoints(pHeader, rRow.m_szModel);
		// Comparing addresses checks which entry was found, not merely that one was.
		EXPECT_EQ(rRow.m_iMatch < 0 ? nullptr : pHeader->m_pModels.Get() + rRow.m_iMatch, pFound);
	}
	// The static data points into oContainers, which ends with this test, so it is cleared first.
	ASoundBreakpointComponent::LoadData(nullptr);
}

TEST(SoundBreakpointDataTest, MalformedDataIsRefusedWithOneError)
{
	GameRenderTest::MemoryContainers oContainers;
	for (const VarenFormats::SoundBreakpointVariant& rVariant : VarenFormats::MakeMalformedSoundBreakpoints()) {
		SCOPED_TRACE(rVariant.m_strName);
		VarenTest::LogCapture oLog;
		Varen::TVRB* pVRB = oContainers.Load(rVariant.m_vecFile);
		// Some variants are already turned away as containers and never reach LoadData, so there
		// is nothing to check for them here.
		if (pVRB == nullptr) continue;
		EXPECT_FALSE(ASoundBreakpointComponent::LoadData(pVRB));
		EXPECT_EQ(nullptr, ASoundBreakpointComponent::GetData());
		EXPECT_EQ(1u, oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "Sound break points refused"));
	}
	// Valid data must still load after all the refusals, so a refused file leaves nothing behind
	// that blocks the next one.
	EXPECT_TRUE(ASoundBreakpointComponent::LoadData(oContainers.Load(VarenFormats::MakeSoundBreakpointFile(VarenFormats::MakeBasicSoundBreakpoints()))));
	ASoundBreakpointComponent::LoadData(nullptr);
}

} // namespace
