// The positional sound manager on the kit's null output: the sample sound project with a few
// events made 3D loops (group 5: sound 85 at most 2 playbacks, sound 94 at most 1), TSound on the
// manual clock, a listener at the origin facing +z. Tests that watch the manager's choices attach
// the sound recorder over the kit: plays and stops go to it, event descriptions come from the kit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Sound/TSound.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundMap.h"
#include "game/Terrain2/TerrainTypes.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/SoundEmitterWriter.h"
#include "tools/sampledata/SampleSoundProject.h"

using Manager = APositionalSoundManager;
using Varen::TVector4;

namespace {

constexpr TINT kPositionalBlockSize = 32 * 1024 * 1024;
constexpr TINT kPositionalGroup = 5;
constexpr TINT kPositionalPairSound = 85;   // at most 2 playbacks
constexpr TINT kPositionalSingleSound = 94; // at most 1 playback
constexpr TINT kPositionalMissingGroup = 44;
constexpr TINT kPositionalMissingSound = 465; // removed from the project

TVector4 PositionalAt(TFLOAT a_fX, TFLOAT a_fZ = 0.0f) { return TVector4(a_fX, 0.0f, a_fZ, 1.0f); }

// The group number indexes the groups directly, while the sound number first goes through
// ASoundMap to become an index within its group. The result refers into the project itself, so
// changes made through it are written out with the project.
VarenFormats::KitPackEvent& PositionalEvent(VarenFormats::KitPackProject& a_rProject, TINT a_iGroup, TINT a_iSound)
{
	return a_rProject.m_vecGroups[size_t(a_iGroup)].m_vecEvents[size_t(ASoundMap::GetEventIndex(a_iSound))];
}

// Each test gets a fresh folder, kit and manager. A test that calls Record() checks which events
// the manager chose to start and stop; a test that does not lets the events reach the kit and
// checks its mix, pause state or instance counts.
class PositionalSoundTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		// A file manager that already exists is used and left alone. The flag remembers whether
		// this fixture created one, so that TearDown destroys just its own.
		m_bOwnFileManager = !Varen::TFileManager::IsSingletonCreated();
		if (m_bOwnFileManager) {
			ASSERT_TRUE(Varen::TFileManager::Create());
		}
		VarenFormats::KitPackProject oProject = SampleData::SoundProject();
		// Looping keeps a started event active until something stops it, so an event cannot end by
		// itself between two updates. The limits of 2 and 1 let the tests see competition for
		// playbacks within one sound while another sound is unaffected.
		for (const auto& [iSound, iMax] : {std::pair{kPositionalPairSound, 2}, std::pair{kPositionalSingleSound, 1}}) {
			VarenFormats::KitPackEvent& rEvent = PositionalEvent(oProject, kPositionalGroup, iSound);
			rEvent.m_bLoop = true;
			rEvent.m_b3D = true;
			rEvent.m_fMinDistance = 1.0f;
			rEvent.m_fMaxDistance = 100.0f;
			rEvent.m_iMaxPlaybacks = iMax;
		}
		// This removes by position, not by number: it takes out sound 465 because that is the last
		// event of group 44. If events are added to the end of that group, the constants above
		// must change too.
		oProject.m_vecGroups[kPositionalMissingGroup].m_vecEvents.pop_back();
		std::filesystem::create_directories("Sound/EN");
		// The kit reads the project from disk, so the edits above have to be finished before this
		// write. The paths are relative to the working folder, and Start below is given the same
		// place as a full path.
		WriteFile("Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
		WriteFile(SampleData::SOUND_BANK_PATH, VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));

		ASSERT_TRUE(m_oKit.Start(kPositionalBlockSize, (m_oFolder.Path() + "/Sound/EN/").c_str()));
		m_pSound = m_oKit.Get();
		ASSERT_NE(m_oKit.Load("Plom07.fev"), nullptr);
		const FMOD_VECTOR oOrigin {0.0f, 0.0f, 0.0f};
		const FMOD_VECTOR oForward {0.0f, 0.0f, 1.0f};
		const FMOD_VECTOR oUp {0.0f, 1.0f, 0.0f};
		// With the listener at the origin facing +z, events at x = 5 and x = -5 are heard on
		// opposite sides. The pan tests compare signs, so they do not depend on which side is
		// which.
		ASSERT_EQ(FMOD_OK, m_pSound->GetEventSystem()->set3DListenerAttributes(0, &oOrigin, nullptr, &oForward, &oUp));
		m_pManager = std::make_unique<Manager>();
	}

	void TearDown() override
	{
		// The manager goes while the kit still runs and before the VRB that its emitters were
		// loaded from is closed. TearDown also runs when an ASSERT ends SetUp early, so each step
		// has to cope with members that were never set.
		m_pRecorder.reset();
		m_pManager.reset();
		if (m_pVRB != nullptr) m_pVRB->Close();
		m_pVRB.reset();
		m_oKit.Stop();
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	static void WriteFile(const std::string& a_strPath, const std::vector<uint8_t>& a_rvecBytes)
	{
		// The stream is a temporary and closes at the end of this statement, so the file is
		// complete on disk before a caller goes on to load it.
		std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_rvecBytes.data()), std::streamsize(a_rvecBytes.size()));
	}

	// Plays and stops go to a recorder from here on.
	SoundTest::SoundRecorder& Record()
	{
		// Constructing a recorder is enough to attach it. The fixture owns it, so the returned
		// reference is valid until TearDown. Call this before the first update whose plays should
		// be seen.
		m_pRecorder = std::make_unique<SoundTest::SoundRecorder>();
		return *m_pRecorder;
	}

	// The VRB load is expected to succeed even for malformed emitter data, so a false result tells
	// of the manager's verdict on the contents. The VRB stays open as a member because the manager
	// was given a pointer to it; a later call closes it before loading the next.
	TBOOL LoadEmitters(const std::vector<uint8_t>& a_rvecFile)
	{
		WriteFile("emitters.vrb", a_rvecFile);
		if (m_pVRB != nullptr) m_pVRB->Close();
		m_pVRB = std::make_unique<Varen::TVRB>();
		EXPECT_EQ(Varen::TVRB::ERROR_OK, m_pVRB->Load("emitters.vrb", 0));
		return m_pManager->LoadSoundEmitters(m_pVRB.get());
	}

	// The x of every position the recorder's events were started at, in order.
	std::vector<TFLOAT> StartedAtX() const
	{
		// Record() must have been called first, as the recorder is used here without a check. The
		// order is that of the starts and is not sorted, so it also shows which record was chosen
		// first.
		std::vector<TFLOAT> vecX;
		for (const SoundTest::SoundRecorder::Call& rCall : m_pRecorder->Calls(SoundTest::SoundRecorder::OP_POSITION))
			vecX.push_back(rCall.m_vPosition.x);
		return vecX;
	}

	// (right - left) / (right + left) of the energy mixed over the next a_uiMs.
	TFLOAT NextPan(unsigned int a_uiMs)
	{
		std::vector<float> vecFrames;
		// The first take is thrown away: it drains what was mixed earlier, so that the second one
		// holds just the stretch advanced here.
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		EXPECT_EQ(FMOD_OK, m_pSound->GetSystem()->advance(a_uiMs));
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		double dLeft = 0.0;
		double dRight = 0.0;
		// Samples alternate left and right, so each step takes one pair. Testing i + 1 against the
		// size also handles an empty capture, for which the loop does not run.
		for (size_t i = 0; i + 1 < vecFrames.size(); i += 2) {
			dLeft += double(vecFrames[i]) * vecFrames[i];
			dRight += double(vecFrames[i + 1]) * vecFrames[i + 1];
		}
		// The result lies between -1 and 1: energies of 1 on the left and 3 on the right give (3 -
		// 1) / 4 = 0.5. Silence gives 0 instead of a division by zero, and 0 fails the callers'
		// strict sign checks, so a silent event cannot pass for a moved one.
		return dLeft + dRight > 0.0 ? TFLOAT((dRight - dLeft) / (dRight + dLeft)) : 0.0f;
	}

	// Asks the kit itself, so the handle must come from an event the kit started, not from a
	// recorder.
	static bool KitPaused(ASoundEvent a_oEvent)
	{
		bool bPaused = false;
		EXPECT_EQ(FMOD_OK, ASoundInterface::KitEvent(a_oEvent).getPaused(&bPaused));
		return bPaused;
	}

	// The info-only handle reads the event's description without adding an instance, which is what
	// lets a test expect 0 here. Plays that went to a recorder do not show up in this count.
	static int KitInstances(TINT a_iGroup, TINT a_iSound)
	{
		FMOD_EVENT_INFO oInfo {};
		ASoundInterface::KitEvent(ASoundInterface::GetEvent(a_iGroup, a_iSound, ASoundInterface::MODE_INFOONLY)).getInfo(nullptr, nullptr, &oInfo);
		return oInfo.instancesactive;
	}

	// Declared first and therefore destroyed last, after the kit and the VRB that read files from
	// it.
	VarenTest::TempWorkingFolder m_oFolder;
	bool m_bOwnFileManager = false;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	std::unique_ptr<Varen::TVRB> m_pVRB;
	std::unique_ptr<Manager> m_pManager;
	std::unique_ptr<SoundTest::SoundRecorder> m_pRecorder;
};

TEST_F(PositionalSoundTest, TheNearestPlayAndANearerWaitingRecordDisplacesAFartherPlayingOne)
{
	SoundTest::SoundRecorder& rRecorder = Record();
	// The records are added out of order, so that the result below can come from their distances
	// and not from the order of adding.
	for (TFLOAT fX : {3.0f, 1.0f, 5.0f, 2.0f, 4.0f}) ASSERT_TRUE(m_pManager->AddStaticSound(PositionalAt(fX), kPositionalGroup, kPositionalPairSound));
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_EQ((std::vector<TFLOAT>{1.0f, 2.0f}), StartedAtX());
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_EQ(2u, StartedAtX().size()) << "nothing changes while the camera stays";
	EXPECT_TRUE(rRecorder.Calls(SoundTest::SoundRecorder::OP_STOP).empty());

	// From x = 4.6 the records at 5 and 4 are the nearest: both displace the two playing ones.
	m_pManager->UpdateFrom(PositionalAt(4.6f));
	EXPECT_EQ((std::vector<TFLOAT>{1.0f, 2.0f, 5.0f, 4.0f}), StartedAtX());
	const auto vecStops = rRecorder.Calls(SoundTest::SoundRecorder::OP_STOP);
	ASSERT_EQ(2u, vecStops.size());
	for (const auto& rStop : vecStops) EXPECT_FALSE(rStop.m_bFlag) << "a displaced record fades out";
	// Of the four events started, those at 5 and 4 must still be live and those at 1 and 2 must
	// not.
	for (const auto& rCall : rRecorder.Calls(SoundTest::SoundRecorder::OP_POSITION))
		EXPECT_EQ(rCall.m_vPosition.x > 3.0f, bool(rRecorder.IsLive(rCall.m_oEvent))) << rCall.m_vPosition.x;
	// Displaced and waiting records stay in the manager and can play later; losing a playback does
	// not remove them.
	EXPECT_EQ(5, m_pManager->GetNumPositionalSounds());
}

TEST_F(PositionalSoundTest, ASoundWithoutPlaybacksNeverPlays)
{
	SoundTest::SoundRecorder& rRecorder = Record();
	VarenTest::LogCapture oLog;
	// The add itself is accepted, although the project has no such event. The repeated updates
	// then check that the record is not started on a later try either.
	ASSERT_TRUE(m_pManager->AddStaticSound(PositionalAt(1.0f), kPositionalMissingGroup, kPositionalMissingSound));
	for (int i = 0; i < 3; i++) m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_TRUE(rRecorder.Created().empty());
}

// RemoveSound answers for the pair of group and sound, not for the owner: it returns true while
// the pair has a descriptor, whether or not that owner had a record. Callers cannot take true as
// proof that a record was removed.
TEST_F(PositionalSoundTest, AddingAndRemovingAnswerForOwnersAndPairs)
{
	ABaseEntity oEntity;
	ABaseEntity oOther;
	EXPECT_TRUE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalPairSound));
	EXPECT_FALSE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalPairSound)) << "the same owner twice";
	EXPECT_TRUE(m_pManager->AddEntitySound(&oOther, kPositionalGroup, kPositionalPairSound));
	EXPECT_TRUE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalSingleSound));
	EXPECT_EQ(3, m_pManager->GetNumPositionalSounds());

	EXPECT_FALSE(m_pManager->RemoveSound(&oEntity, kPositionalGroup, 90)) << "a pair never added";
	EXPECT_TRUE(m_pManager->RemoveSound(&oEntity, kPositionalGroup, kPositionalPairSound));
	// The owner's record is already gone, but the other entity still holds 5/85, so the answer
	// stays true. Once that entity's record is removed below, nobody uses the pair and the same
	// call returns false.
	EXPECT_TRUE(m_pManager->RemoveSound(&oEntity, kPositionalGroup, kPositionalPairSound)) << "the pair is still in use";
	EXPECT_EQ(nullptr, m_pManager->FindRecord(&oEntity, kPositionalGroup, kPositionalPairSound));
	EXPECT_NE(nullptr, m_pManager->FindRecord(&oOther, kPositionalGroup, kPositionalPairSound));
	EXPECT_TRUE(m_pManager->RemoveSound(&oOther, kPositionalGroup, kPositionalPairSound));
	EXPECT_FALSE(m_pManager->RemoveSound(&oOther, kPositionalGroup, kPositionalPairSound)) << "its descriptor went back";
	EXPECT_EQ(1, m_pManager->GetNumPositionalSounds());
	// Used and free records add up to the size of the pool: three adds less two removals leave one
	// in use.
	EXPECT_EQ(Manager::MAX_POSITIONALS - 1, m_pManager->GetNumFreePositionalSounds());
}

TEST_F(PositionalSoundTest, FullPoolsRefuseTheAddAndSayWhy)
{
	VarenTest::LogCapture oLog;
	// A record taken again forgets its former owner.
	ABaseEntity oFormer;
	// Takes a record for 0/0 and gives it back, so that the fill below reuses it. Had it kept its
	// owner, the RemoveSound call after the fill would find it and take a static sound away.
	ASSERT_TRUE(m_pManager->AddEntitySound(&oFormer, 0, 0));
	ASSERT_TRUE(m_pManager->RemoveSound(&oFormer, 0, 0));
	// 128 distinct pairs fill the descriptors; a 129th pair is refused, logged.
	for (TINT i = 0; i < Manager::MAX_DESCRIPTORS; i++) ASSERT_TRUE(m_pManager->AddStaticSound(PositionalAt(0.0f), 0, i));
	// Only 128 of the 256 records are taken here, so it is the descriptors that run out, and the
	// logged error has to name them.
	EXPECT_FALSE(m_pManager->AddStaticSound(PositionalAt(0.0f), 1, 200));
	ASSERT_EQ(1u, oLog.Errors().size());
	EXPECT_NE(std::string::npos, oLog.Errors()[0].find("descriptors"));
	// Static sounds have no owner: they share a pair until the 256 records are taken.
	for (TINT i = Manager::MAX_DESCRIPTORS; i < Manager::MAX_POSITIONALS; i++) ASSERT_TRUE(m_pManager->AddStaticSound(PositionalAt(0.0f), 0, 0));
	EXPECT_EQ(0, m_pManager->GetNumFreePositionalSounds());
	// True because pair 0/0 is still in use, as in the test above; the unchanged count on the next
	// line shows that no record was removed.
	EXPECT_TRUE(m_pManager->RemoveSound(&oFormer, 0, 0));
	EXPECT_EQ(Manager::MAX_POSITIONALS, m_pManager->GetNumPositionalSounds()) << "no static record answered for the former owner";
	{
		VarenTest::AssertCapture oAsserts;
		// Pair 0/0 already has its descriptor, so now the records are what is missing. This case
		// raises an assert, where the full descriptors gave a logged error; the inner scope limits
		// the capture to this one add.
		EXPECT_FALSE(m_pManager->AddStaticSound(PositionalAt(0.0f), 0, 0));
		EXPECT_EQ(1u, oAsserts.Count());
	}
	m_pManager->ClearAll();
	EXPECT_EQ(Manager::MAX_POSITIONALS, m_pManager->GetNumFreePositionalSounds());
	// The pair refused earlier is accepted now, which shows that ClearAll gives back descriptors
	// as well as records.
	EXPECT_TRUE(m_pManager->AddStaticSound(PositionalAt(0.0f), 1, 200));
}

TEST_F(PositionalSoundTest, NothingIsAddedWhileSoundIsOff)
{
	// Declaring the object attaches it, like any recorder. The kit is running underneath, so it is
	// this override alone that makes sound look switched off.
	struct OffRecorder : SoundTest::SoundRecorder
	{
		TBOOL IsInitialised() override { return TFALSE; }
	} oOff;
	ABaseEntity oEntity;
	EXPECT_FALSE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalPairSound));
	EXPECT_FALSE(m_pManager->AddStaticSound(PositionalAt(0.0f), kPositionalGroup, kPositionalPairSound));
	EXPECT_EQ(0, m_pManager->GetNumPositionalSounds());
}

TEST_F(PositionalSoundTest, AnEmitterThatStartsDisabledIsSilentUntilEnabledAndAgainAfterARestart)
{
	SoundTest::SoundRecorder& rRecorder = Record();
	ASSERT_TRUE(LoadEmitters(VarenFormats::MakeSoundEmitterFile(VarenFormats::MakeBasicSoundEmitters())));
	ASSERT_EQ(3, m_pManager->GetNumEmitters());
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_EQ((std::vector<std::string>{"5/85", "5/94"}), rRecorder.Created()) << "the disabled emitter stays silent";

	// Emitters are numbered from 0, so this is the third and last. It shares 5/85 with the first
	// emitter and fits within that sound's limit of 2, so it starts without displacing anything.
	m_pManager->SetSoundEmitterDisabled(2, TFALSE);
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_EQ((std::vector<std::string>{"5/85", "5/94", "5/85"}), rRecorder.Created());
	EXPECT_EQ(-10.0f, StartedAtX().back());
	const ASoundEvent oEnabled = rRecorder.Find(kPositionalGroup, kPositionalPairSound);

	m_pManager->ResetSoundEmitters();
	const auto vecStops = rRecorder.CallsOn(oEnabled, SoundTest::SoundRecorder::OP_STOP);
	ASSERT_EQ(1u, vecStops.size());
	EXPECT_TRUE(vecStops[0].m_bFlag) << "a restart cuts it at once";
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	// The count staying at 3 also shows that the two enabled emitters were not started a second
	// time by the reset.
	EXPECT_EQ(3u, rRecorder.Created().size()) << "disabled again";

	m_pManager->SetSoundEmitterDisabled(3, TFALSE); // past the count: nothing
	m_pManager->ClearAll();
	EXPECT_EQ(0, m_pManager->GetNumEmitters());
	EXPECT_EQ(0, m_pManager->GetNumPositionalSounds());
}

TEST_F(PositionalSoundTest, MalformedEmittersAreRefusedWhole)
{
	// One manager serves all the variants, so a record or emitter left behind by one refused file
	// would show up in the counts of the next. The log capture is made anew for each, so one error
	// is expected per file.
	for (const VarenFormats::SoundEmitterVariant& rVariant : VarenFormats::MakeMalformedSoundEmitters()) {
		SCOPED_TRACE(rVariant.m_strName);
		VarenTest::LogCapture oLog;
		EXPECT_FALSE(LoadEmitters(rVariant.m_vecFile));
		EXPECT_EQ(1u, oLog.Errors().size());
		EXPECT_EQ(0, m_pManager->GetNumPositionalSounds());
		EXPECT_EQ(0, m_pManager->GetNumEmitters());
	}
	VarenTest::LogCapture oLog;
	// A file with no emitters is valid: it loads without an error, unlike the refused ones, though
	// both end with a count of 0.
	EXPECT_TRUE(LoadEmitters(VarenFormats::MakeSoundEmitterFile({})));
	EXPECT_EQ(0, m_pManager->GetNumEmitters());
	EXPECT_TRUE(oLog.Errors().empty());
}

TEST_F(PositionalSoundTest, PlayingEventsFollowTheirOwnersEveryFrame)
{
	ABaseEntity oEntity;
	oEntity.SetPosition(PositionalAt(5.0f));
	ASSERT_TRUE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalPairSound));
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	// No recorder is attached, so the kit mixes the event and its pan can be measured. The 0.2
	// limits below rule out silence and a centred event before the signs are compared.
	const TFLOAT fRight = NextPan(60);
	oEntity.SetPosition(PositionalAt(-5.0f));
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	const TFLOAT fLeft = NextPan(60);
	EXPECT_GT(std::fabs(fRight), 0.2f);
	EXPECT_GT(std::fabs(fLeft), 0.2f);
	EXPECT_LT(fRight * fLeft, 0.0f) << "the event moved to the other side with its owner";
}

TEST_F(PositionalSoundTest, WhilePausedNothingMovesOrStartsAndPlayingEventsPause)
{
	ABaseEntity oEntity;
	oEntity.SetPosition(PositionalAt(5.0f));
	ASSERT_TRUE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalPairSound));
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	const ASoundEvent oEvent {m_pManager->FindRecord(&oEntity, kPositionalGroup, kPositionalPairSound)->m_oEvent};
	ASSERT_FALSE(oEvent.IsNull());
	const TFLOAT fBefore = NextPan(40);

	m_pManager->SetPaused(TTRUE);
	EXPECT_TRUE(KitPaused(oEvent));
	// Adding is allowed while paused. The record just waits, and the update below must neither
	// start it nor pass on the owner's new position.
	ASSERT_TRUE(m_pManager->AddStaticSound(PositionalAt(-1.0f), kPositionalGroup, kPositionalSingleSound));
	oEntity.SetPosition(PositionalAt(-5.0f));
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_EQ(0, KitInstances(kPositionalGroup, kPositionalSingleSound));

	m_pManager->SetPaused(TFALSE);
	EXPECT_FALSE(KitPaused(oEvent));
	// No manager update has run since the pause ended, so the event must still sound from x = 5. A
	// positive product means the same side as before.
	EXPECT_GT(NextPan(40) * fBefore, 0.0f) << "not moved while paused";
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_EQ(1, KitInstances(kPositionalGroup, kPositionalSingleSound));
	// The update moved the event to x = -5 and started the static sound at x = -1. Both lie on the
	// same side, so the second sound cannot hide the change of sign.
	EXPECT_LT(NextPan(40) * fBefore, 0.0f);
}

TEST_F(PositionalSoundTest, ManualSoundsWaitForTheirStartAndStopWithTheMusic)
{
	SoundTest::SoundRecorder& rRecorder = Record();
	// Filled in by the add below. It points at the manager's own record, so the flags read through
	// it follow every later call.
	Manager::Positional* pRecord = nullptr;
	ASSERT_TRUE(m_pManager->AddStaticManualSound(PositionalAt(2.0f), kPositionalGroup, kPositionalPairSound, pRecord));
	ASSERT_NE(nullptr, pRecord);
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	EXPECT_TRUE(rRecorder.Created().empty());
	// The record has won its playback and counts as playing, but the event is held back until
	// StartPendingSounds is called with a mask that matches one of the record's flags.
	EXPECT_EQ(Manager::FLAG_Playing | Manager::FLAG_Pending, pRecord->m_uiFlags & (Manager::FLAG_Playing | Manager::FLAG_Pending | Manager::FLAG_Waiting));

	m_pManager->StartPendingSounds(Manager::FLAG_Car);
	EXPECT_TRUE(rRecorder.Created().empty()) << "the mask names no flag of the record";
	m_pManager->StartPendingSounds(Manager::FLAG_Manual);
	ASSERT_EQ(1u, rRecorder.Created().size());
	EXPECT_EQ(0, pRecord->m_uiFlags & Manager::FLAG_Pending);

	m_pManager->StopManualSounds();
	const auto vecStops = rRecorder.Calls(SoundTest::SoundRecorder::OP_STOP);
	ASSERT_EQ(1u, vecStops.size());
	EXPECT_FALSE(vecStops[0].m_bFlag);
	EXPECT_TRUE(pRecord->m_oEvent.IsNull());
	// Stopping keeps the record: it loses its event and goes back to waiting, with Stopped marking
	// why.
	EXPECT_EQ(Manager::FLAG_Stopped | Manager::FLAG_Waiting, pRecord->m_uiFlags & (Manager::FLAG_Playing | Manager::FLAG_Stopped | Manager::FLAG_Waiting));
}

// Static: a cell's instance array and transforms are 32-bit pointer fields.
TerrainTypes::Instance s_aPositionalCellInstances[3];
TFLOAT s_afPositionalCellTransforms[3][16];

TEST_F(PositionalSoundTest, CellInstancesPlayAtTheirTransformsAndLeaveWithTheirCell)
{
	SoundTest::SoundRecorder& rRecorder = Record();
	TerrainTypes::Cell oCell {};
	// The cell covers instances 0 and 1. Instance 2 lies next to them in the same array but
	// outside the count, so it must survive the cell's removal.
	oCell.instanceCount = 2;
	oCell.instances = &s_aPositionalCellInstances[0];
	for (int i = 0; i < 3; i++) {
		s_aPositionalCellInstances[i] = TerrainTypes::Instance {};
		// Indices 0, 5, 10 and 15 are the diagonal, which makes an identity matrix. Element 12 is
		// the x of the translation, so the instances stand at 10, 20 and 30.
		for (int j = 0; j < 16; j++) s_afPositionalCellTransforms[i][j] = (j % 5 == 0) ? 1.0f : 0.0f;
		s_afPositionalCellTransforms[i][12] = 10.0f * TFLOAT(i + 1);
		s_aPositionalCellInstances[i].transform = s_afPositionalCellTransforms[i];
	}
	ABaseEntity oEntity;
	ASSERT_TRUE(m_pManager->AddCellInstanceSound(&s_aPositionalCellInstances[0], kPositionalGroup, kPositionalPairSound));
	ASSERT_TRUE(m_pManager->AddCellInstanceSound(&s_aPositionalCellInstances[1], kPositionalGroup, kPositionalSingleSound));
	ASSERT_TRUE(m_pManager->AddCellInstanceSound(&s_aPositionalCellInstances[2], kPositionalGroup, kPositionalPairSound)) << "another cell's";
	ASSERT_TRUE(m_pManager->AddEntitySound(&oEntity, kPositionalGroup, kPositionalSingleSound));
	m_pManager->UpdateFrom(PositionalAt(0.0f));
	// Sorted because the order in which different sounds start is not what is tested here.
	std::vector<TFLOAT> vecStarted = StartedAtX();
	std::sort(vecStarted.begin(), vecStarted.end());
	// Sound 94 plays once: the entity at the origin is nearer than the instance at 20.
	EXPECT_EQ((std::vector<TFLOAT>{0.0f, 10.0f, 30.0f}), vecStarted);

	// Takes out the records at 10 and 20. The one at 20 had lost the single playback of sound 94
	// to the entity, so there is just one event to stop.
	m_pManager->RemoveCellInstanceSounds(&oCell);
	EXPECT_EQ(2, m_pManager->GetNumPositionalSounds());
	EXPECT_EQ(nullptr, m_pManager->FindRecord(&s_aPositionalCellInstances[0], kPositionalGroup, kPositionalPairSound));
	EXPECT_EQ(nullptr, m_pManager->FindRecord(&s_aPositionalCellInstances[1], kPositionalGroup, kPositionalSingleSound));
	EXPECT_NE(nullptr, m_pManager->FindRecord(&s_aPositionalCellInstances[2], kPositionalGroup, kPositionalPairSound));
	EXPECT_NE(nullptr, m_pManager->FindRecord(&oEntity, kPositionalGroup, kPositionalSingleSound));
	EXPECT_EQ(1u, rRecorder.Calls(SoundTest::SoundRecorder::OP_STOP).size()) << "only the playing one had an event";
}

// The choice goes through the bodies in order, and within one body through the surfaces in order;
// the first hit wins. The model name is looked at when no body gave a sound. So {0x10, 0x8000}
// gives water, as its body comes first, while 0x8010, which has both bits on one body, gives
// electric.
TEST(PositionalCellSoundTest, SurfacesChooseTheLoopInBodyAndTableOrder)
{
	struct PositionalCellCase
	{
		const char* m_szName;
		std::vector<TUINT32> m_vecBodies;
		const char* m_szModel;
		bool m_bChosen;
		TINT m_iGroup;
		TINT m_iSound;
	};
	const PositionalCellCase kPositionalCellCases[] = {
	    {"electric", {0x8000}, "wall", true, 5, 85},
	    {"water", {0x10}, "wall", true, 8, 154},
	    {"hot", {0x10000}, "wall", true, 5, 94},
	    {"inkwall", {0x20000}, "wall", true, 8, 140},
	    {"ink", {0x2000}, "wall", true, 8, 140},
	    {"mud", {0x8}, "wall", true, 8, 140},
	    {"electric before water", {0x8000, 0x10}, "wall", true, 5, 85},
	    {"water body first", {0x10, 0x8000}, "wall", true, 8, 154},
	    {"electric and water on one body", {0x8010}, "wall", true, 5, 85},
	    {"plain body, then hot", {0x1, 0x10000}, "wall", true, 5, 94},
	    {"large cog", {0x1}, "mill_cog_large_02", true, 8, 131},
	    {"small cog without bodies", {}, "cog_small", true, 8, 131},
	    {"surface before cog", {0x8}, "cog_large", true, 8, 140},
	    {"nothing", {0x1, 0x4}, "wall", false, 0, 0},
	    {"no model name", {}, nullptr, false, 0, 0},
	};
	for (const PositionalCellCase& rCase : kPositionalCellCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Starts at 0/0, the values that the rows without a choice expect, so those rows also
		// check that the output is left untouched.
		Manager::CellSound oSound {0, 0};
		EXPECT_EQ(rCase.m_bChosen, bool(Manager::ChooseCellSound(rCase.m_vecBodies.data(), TINT(rCase.m_vecBodies.size()), rCase.m_szModel, oSound)));
		EXPECT_EQ(rCase.m_iGroup, oSound.m_iGroup);
		EXPECT_EQ(rCase.m_iSound, oSound.m_iSound);
	}
}

} // namespace
