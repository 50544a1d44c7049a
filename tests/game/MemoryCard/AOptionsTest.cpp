/*
 * Exercises the options layer, which works on the options record inside a save image and pushes it
 * to the sound system and the follow camera. A case changes the record, through the setters or
 * directly, then calls Apply and compares what the recorders and the camera's static values show.
 * The changed marker links the two halves: a changed volume or screen size raises it, Apply clears
 * it, and the sound loader's state decides whether volumes go out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/Cameras/APlomFollowCamera.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Options/AOptions.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"

namespace {

using SoundTest::MusicRecorder;
using SoundTest::SoundRecorder;
// (event-system category, volume) in the order they were set.
using Volumes = std::vector<std::pair<TINT, TFLOAT>>;

// Camera speed and inversion are static and outlive a case, so the fixture saves them on
// construction and puts them back on destruction. m_oOptions works on the record inside
// m_oSaveData, which therefore has to be declared first.
class AOptionsTest : public testing::Test
{
protected:
	AOptionsTest()
	    : m_oOptions(m_oSaveData.GetOptions()), m_fCameraSpeed(APlomFollowCamera::GetSpeed()), m_fCameraInvert(APlomFollowCamera::GetInvert())
	{
		m_oLoader.SetState(ASoundLoadHelper::LOADEDGROUPS);
	}
	~AOptionsTest() override
	{
		APlomFollowCamera::SetSpeed(m_fCameraSpeed);
		// GetInvert gives a sign, -1.0 for inverted and 1.0 for upright, while SetInvert takes a
		// flag, hence the comparison with zero.
		APlomFollowCamera::SetInvert(m_fCameraInvert < 0.0f);
	}

	EnSaveData::OptionsData& Record() { return *m_oSaveData.GetOptions(); }
	static Volumes CategoryVolumes(const SoundRecorder& a_rSound)
	{
		Volumes vecOut;
		for (const SoundRecorder::Call& r : a_rSound.Calls(SoundRecorder::OP_CATEGORYVOLUME))
			vecOut.emplace_back(r.m_iCategory, r.m_fVolume);
		return vecOut;
	}
	// Effects go to game categories 2, 3, 4 (event-system 1, 2, 3), music to 1 (system 0).
	static Volumes Applied(TFLOAT a_fEffects, TFLOAT a_fMusic)
	{
		// The vectors are compared in order, so this also fixes that effects are set before music.
		return Volumes{{1, a_fEffects}, {2, a_fEffects}, {3, a_fEffects}, {0, a_fMusic}};
	}
	// A camera state that no options record gives.
	static void UnsetCamera()
	{
		// Neither value matches the defaults of 0.5 and upright, so a check can tell that Apply
		// really wrote the camera.
		APlomFollowCamera::SetSpeed(0.9f);
		APlomFollowCamera::SetInvert(TTRUE);
	}

	EnSaveData m_oSaveData;
	AOptions m_oOptions;
	// Its state gates the volumes: all loaded unless a case unloads it.
	ASoundLoadHelper m_oLoader;

private:
	TFLOAT m_fCameraSpeed;
	TFLOAT m_fCameraInvert;
};

TEST_F(AOptionsTest, DefaultsGiveEightTenthsToSoundAndMusicAndASlowUprightCamera)
{
	SoundRecorder oSound;
	MusicRecorder oMusic;
	UnsetCamera();
	EXPECT_EQ(m_oOptions.GetChangedMarker(), AOptions::CHANGED_ALL);

	// New options start with everything marked, so even an unforced Apply sends the volumes: a
	// stored 8 on the scale of 10 becomes 0.8.
	EXPECT_TRUE(m_oOptions.Apply(TFALSE));
	EXPECT_EQ(CategoryVolumes(oSound), Applied(0.8f, 0.8f));
	EXPECT_EQ(oMusic.m_vecCalls,
	          (std::vector<std::string>{"volumes " + std::to_string(0.8f) + " 1",
	                                    "volumes " + std::to_string(0.8f) + " 2", "categoryvolumes"}));
	EXPECT_EQ(APlomFollowCamera::GetSpeed(), 0.5f);
	EXPECT_EQ(APlomFollowCamera::GetInvert(), 1.0f);
	EXPECT_EQ(m_oOptions.GetChangedMarker(), 0u);
	EXPECT_FALSE(m_oOptions.IsCameraInverted());
	EXPECT_TRUE(m_oOptions.AreHintsShown());
}

TEST_F(AOptionsTest, StoredVolumesAreClampedIntoRangeWhenApplied)
{
	struct Case
	{
		TINT32 m_iSfx, m_iMusic;
		TFLOAT m_fAppliedSfx, m_fAppliedMusic;
		TINT32 m_iStoredSfx, m_iStoredMusic;
	};
	// Stored volumes run from 0 to 10 and go out as tenths. 14 is cut to 10, applied as 1.0 and
	// written back as 10; -3 becomes 0 in both places.
	const Case aCases[] = {
	    {8, 14, 0.8f, 1.0f, 8, 10},
	    {-3, 5, 0.0f, 0.5f, 0, 5},
	    {11, -1, 1.0f, 0.0f, 10, 0},
	    {0x7FFFFFFF, 10, 1.0f, 1.0f, 10, 10},
	};
	SoundRecorder oSound;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iMusic);
		oSound.Clear();
		Record().m_iSfxVolume = rCase.m_iSfx;
		Record().m_iMusicVolume = rCase.m_iMusic;
		// Writing the record directly raises no marker, so the application has to be forced once
		// the first pass has cleared it.
		m_oOptions.Apply(TTRUE);
		EXPECT_EQ(CategoryVolumes(oSound), Applied(rCase.m_fAppliedSfx, rCase.m_fAppliedMusic));
		EXPECT_EQ(Record().m_iSfxVolume, rCase.m_iStoredSfx);
		EXPECT_EQ(Record().m_iMusicVolume, rCase.m_iStoredMusic);
	}
}

TEST_F(AOptionsTest, OnlyAChangedVolumeMarksTheVolumesForTheNextApply)
{
	struct Case
	{
		const char* m_szSetter;
		void (AOptions::*m_pfnSet)(TINT32);
		TINT32 m_iValue;
		TUINT32 m_uiMarker;
	};
	// The cases share one record, so the four unchanged values come first, while it still holds
	// the defaults 8, 8, 2 and 0. After the fifth case has stored 3, setting 8 again would count
	// as a change.
	const Case aCases[] = {
	    {"same effects volume", &AOptions::SetSfxVolume, 8, 0},
	    {"same music volume", &AOptions::SetMusicVolume, 8, 0},
	    {"same reserved word", &AOptions::SetReserved, 2, 0},
	    {"same width", &AOptions::SetScreenWidth, 0, 0},
	    {"effects volume", &AOptions::SetSfxVolume, 3, AOptions::CHANGED_VOLUME},
	    {"music volume", &AOptions::SetMusicVolume, 4, AOptions::CHANGED_VOLUME},
	    {"reserved word", &AOptions::SetReserved, 7, AOptions::CHANGED_VOLUME},
	    {"width", &AOptions::SetScreenWidth, 640, AOptions::CHANGED_SCREENSIZE},
	    {"height", &AOptions::SetScreenHeight, 480, AOptions::CHANGED_SCREENSIZE},
	};
	SoundRecorder oSound;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szSetter);
		m_oOptions.Apply(TTRUE);
		oSound.Clear();
		// Done after the forced Apply, so that it is the unforced one below that has to bring the
		// camera back to 0.5 and upright.
		UnsetCamera();
		(m_oOptions.*rCase.m_pfnSet)(rCase.m_iValue);
		EXPECT_EQ(m_oOptions.GetChangedMarker(), rCase.m_uiMarker);

		m_oOptions.Apply(TFALSE);
		const TBOOL bVolumes = (rCase.m_uiMarker & AOptions::CHANGED_VOLUME) != 0;
		// Three effects categories and one for music make four calls.
		EXPECT_EQ(CategoryVolumes(oSound).size(), bVolumes ? 4u : 0u);
		EXPECT_EQ(APlomFollowCamera::GetSpeed(), 0.5f) << "the camera is applied every time";
		EXPECT_EQ(APlomFollowCamera::GetInvert(), 1.0f);
		EXPECT_EQ(m_oOptions.GetChangedMarker(), 0u);
	}
}

TEST_F(AOptionsTest, ApplyBeforeTheSoundSystemSetsTheCameraAndClearsTheMarker)
{
	m_oOptions.SetCameraSpeed(0.75f);
	m_oOptions.SetCameraInverted(TTRUE);
	m_oOptions.Apply(TFALSE);
	EXPECT_EQ(APlomFollowCamera::GetSpeed(), 0.75f);
	EXPECT_EQ(APlomFollowCamera::GetInvert(), -1.0f);
	EXPECT_EQ(m_oOptions.GetChangedMarker(), 0u);

	// The volumes wait for the next forced application, when the sound projects have loaded.
	SoundRecorder oSound;
	// The first Apply already cleared the marker, so an unforced one has nothing to send although
	// a recorder now listens.
	m_oOptions.Apply(TFALSE);
	EXPECT_TRUE(CategoryVolumes(oSound).empty());
	// Negative arguments select the stored volumes, here the default 8 for both, which gives 0.8.
	m_oOptions.ApplyVolumes(TTRUE, -1.0f, -1.0f);
	EXPECT_EQ(CategoryVolumes(oSound), Applied(0.8f, 0.8f));
}

TEST_F(AOptionsTest, BeforeTheSoundProjectsLoadTheVolumesAreOnlyClamped)
{
	SoundRecorder oSound;
	MusicRecorder oMusic;
	m_oLoader.UnloadGroups();
	Record().m_iMusicVolume = 14;
	m_oOptions.Apply(TTRUE);
	EXPECT_TRUE(CategoryVolumes(oSound).empty());
	EXPECT_TRUE(oMusic.m_vecCalls.empty());
	// Clamping does not depend on the loader: 14 becomes 10 although nothing was sent.
	EXPECT_EQ(Record().m_iMusicVolume, 10);
}

TEST_F(AOptionsTest, APreviewAppliesItsOwnVolumesAndKeepsTheStoredOnes)
{
	SoundRecorder oSound;
	m_oOptions.ApplyVolumes(TTRUE, 0.3f, 0.6f);
	EXPECT_EQ(CategoryVolumes(oSound), Applied(0.3f, 0.6f));
	EXPECT_EQ(Record().m_iSfxVolume, 8);
	EXPECT_EQ(Record().m_iMusicVolume, 8);
	EXPECT_EQ(m_oOptions.GetSfxVolume(), 0.8f);
}

// The record never holds a speed that the save's validation would change after the checksum.
TEST_F(AOptionsTest, CameraSpeedIsKeptInRange)
{
	struct Case
	{
		TFLOAT m_fSpeed;
		TFLOAT m_fStored;
	};
	// The range is 0.5 to 1.0. NaN fails every ordered comparison, so it needs its own row: it has
	// to end at 0.5 and not slip through.
	const Case aCases[] = {{2.0f, 1.0f}, {0.1f, 0.5f}, {0.75f, 0.75f}, {-INFINITY, 0.5f}, {NAN, 0.5f}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fSpeed);
		m_oOptions.SetCameraSpeed(rCase.m_fSpeed);
		EXPECT_EQ(m_oOptions.GetCameraSpeed(), rCase.m_fStored);

		EnSaveData::OptionsData oRecord = Record();
		oRecord.m_fCameraSpeed = rCase.m_fSpeed;
		// Copying a whole record is a second way in, so it has to clamp as the setter does, and it
		// marks everything as changed.
		m_oOptions.CopyFrom(&oRecord, AOptions::OPTIONS_MAXSIZE);
		EXPECT_EQ(m_oOptions.GetCameraSpeed(), rCase.m_fStored);
		EXPECT_EQ(m_oOptions.GetChangedMarker(), AOptions::CHANGED_ALL);

		// A record changed behind the options' back is clamped where it is applied.
		Record().m_fCameraSpeed = rCase.m_fSpeed;
		m_oOptions.Apply(TFALSE);
		EXPECT_EQ(APlomFollowCamera::GetSpeed(), rCase.m_fStored);
		// Stores the speed through the setter once more, so that the raw value written above
		// cannot reach the checksum taken after the loop.
		m_oOptions.SetCameraSpeed(rCase.m_fSpeed);
	}
	m_oSaveData.WriteHeader();
	m_oSaveData.UpdateChecksum();
	std::vector<TUINT8> vecImage(m_oSaveData.GetBuffer(), m_oSaveData.GetBuffer() + m_oSaveData.GetBufferSize());
	EXPECT_TRUE(m_oSaveData.GetSaveData()->Validate());
	// Validate clamps an out-of-range speed in place, which would alter bytes already summed. An
	// identical image shows that there was nothing left to clamp.
	EXPECT_EQ(memcmp(vecImage.data(), m_oSaveData.GetBuffer(), vecImage.size()), 0);
}

TEST_F(AOptionsTest, CopiesTakeOnlyAWholeRecord)
{
	m_oOptions.SetMusicVolume(3);
	// The spare byte behind the record shows whether CopyTo writes past the record's size when the
	// buffer is larger.
	TUINT8 aucOut[AOptions::OPTIONS_MAXSIZE + 1];
	memset(aucOut, 0xEE, sizeof(aucOut));
	m_oOptions.CopyTo(aucOut, sizeof(aucOut));
	EXPECT_EQ(memcmp(aucOut, &Record(), AOptions::OPTIONS_MAXSIZE), 0);
	EXPECT_EQ(aucOut[AOptions::OPTIONS_MAXSIZE], 0xEE);

	memset(aucOut, 0xEE, sizeof(aucOut));
	{
		VarenTest::AssertCapture oCapture;
		m_oOptions.CopyTo(aucOut, AOptions::OPTIONS_MAXSIZE - 1);
		EXPECT_TRUE(oCapture.Saw("OPTIONS_MAXSIZE <= a_uiMaxSize"));
	}
	EXPECT_EQ(aucOut[0], 0xEE);

	// Clears the marker raised by SetMusicVolume, so that the last check can show that a refused
	// CopyFrom does not raise it.
	m_oOptions.Apply(TFALSE);
	{
		VarenTest::AssertCapture oCapture;
		m_oOptions.CopyFrom(aucOut, AOptions::OPTIONS_MAXSIZE - 1);
		EXPECT_TRUE(oCapture.Saw("a_uiSize == OPTIONS_MAXSIZE"));
	}
	// aucOut is filled with 0xEE, so even a partial copy over this field would have replaced the
	// 3.
	EXPECT_EQ(Record().m_iMusicVolume, 3);
	EXPECT_EQ(m_oOptions.GetChangedMarker(), 0u);
}

TEST_F(AOptionsTest, FlagsAndScreenMode)
{
	m_oOptions.SetCameraInverted(TTRUE);
	m_oOptions.SetHintsShown(TFALSE);
	// The whole word is compared, which shows that each setter touches just its own bit: hints
	// start shown and the camera upright, and here both are the other way round.
	EXPECT_EQ(Record().m_uiFlags, AOptions::OPTIONFLAG_INVERTCAMERA);
	m_oOptions.SetHintsShown(TTRUE);
	m_oOptions.SetCameraInverted(TFALSE);
	EXPECT_EQ(Record().m_uiFlags, AOptions::OPTIONFLAG_SHOWHINTS);

	m_oOptions.SetScreenWidth(1280);
	m_oOptions.SetScreenHeight(720);
	EXPECT_STREQ(m_oOptions.GetScreenModeText().GetString(), "1280x720");
}

} // namespace
