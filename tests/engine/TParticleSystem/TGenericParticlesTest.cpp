/*
 * Tests generic particles along two roads. GenericParticlesTest builds a settings record by hand,
 * with initialisers for newborn particles and a linked list of affectors that change them over
 * time, and drives one particle object directly. GenericParticlesLibraryTest writes the same kind
 * of settings into a library, loads it and lets effect keys start and size the particles. In the
 * first road a test fills its slots, calls Start, sets a count and then updates; expected numbers
 * are worked out from simple rates and moves. The last test checks that running frames allocate
 * nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TGenericParticlesSettings.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::TGenericParticles;
using Varen::TGenericParticlesSettings;
using Varen::TMatrix44;
using Varen::TParticleAffector;
using Varen::TParticleInit;
using Varen::TVector4;
using VarenFormats::ParticleLibraryWriter;

constexpr float GENERIC_TEST_TOLERANCE = 1e-4f;

// A settings record built in memory (on the engine heap, as 32-bit fields need) with its
// initialisers and affectors, and a generic particle object of the system running it.
class GenericParticlesTest : public ParticleTest::ParticleSystemFixture
{
protected:
	void SetUp() override
	{
		ParticleSystemFixture::SetUp();
		// The record starts out empty, so slots, affector list and style records stay unset until
		// a test fills them. Only the version and three plain limits are given here.
		m_pSettings = std::make_unique<TGenericParticlesSettings>();
		*m_pSettings = {};
		m_pSettings->m_uiVer = TGenericParticlesSettings::s_LatestVer;
		m_pSettings->m_iMaxNumParticles = 50;
		m_pSettings->m_fDrawDistance = 100.0f;
		m_pSettings->m_fRadius = 1.0f;
	}

	void TearDown() override
	{
		// Released while the system still exists, since the base class deletes it. A test that
		// releases the object itself must set m_pParticles to null, or it would be released twice
		// here.
		if (m_pParticles != nullptr) m_pSystem->ReleaseParticles(m_pParticles);
		ParticleSystemFixture::TearDown();
	}

	// An initialiser of the type with the payload floats in the slot.
	void SetInit(int a_iSlot, TINT32 a_iType, std::vector<float> a_vecPayload)
	{
		// The size covers the header and 4 bytes for each float, so three floats give the header
		// plus 12. It is stored in the record as well and has to match the payload.
		const TUINT32 uiSize = Varen::PARTICLE_INIT_HEADER_SIZE + 4 * TUINT32(a_vecPayload.size());
		// Allocated as words to keep the record aligned for its 32-bit fields, with one zeroed
		// word to spare behind it.
		auto pBlock = std::make_unique<TUINT32[]>(uiSize / 4 + 1);
		auto* pData = reinterpret_cast<Varen::TParticleInitData*>(pBlock.get());
		pData->m_iType = a_iType;
		pData->m_uiSize = uiSize;
		for (size_t i = 0; i < a_vecPayload.size(); i++) pData->SetFloat(TINT(i), a_vecPayload[i]);
		auto pInit = std::make_unique<TParticleInit>();
		*pInit = {};
		pInit->m_pData = pData;
		// The settings hold only a raw pointer. The vectors below own record and initialiser, and
		// since moving a unique_ptr does not move what it owns, the pointer stays good. Filling a
		// slot again replaces the pointer, while the older initialiser lives on until the test
		// ends.
		m_pSettings->m_apInits[a_iSlot] = pInit.get();
		m_vecBlocks.push_back(std::move(pBlock));
		m_vecInits.push_back(std::move(pInit));
	}

	// An affector of the type appended to the list.
	TParticleAffector* AddAffector(TINT32 a_iType, std::vector<float> a_vecParams)
	{
		const TUINT32 uiSize = sizeof(Varen::TParticleAffectorData) + 4 * TUINT32(a_vecParams.size());
		auto pBlock = std::make_unique<TUINT32[]>(uiSize / 4);
		auto* pData = reinterpret_cast<Varen::TParticleAffectorData*>(pBlock.get());
		pData->m_iType = a_iType;
		pData->m_uiSize = uiSize;
		// The parameters lie directly behind the header, so the first one sits at pData + 1.
		for (size_t i = 0; i < a_vecParams.size(); i++) reinterpret_cast<float*>(pData + 1)[i] = a_vecParams[i];
		auto pAffector = std::make_unique<TParticleAffector>();
		*pAffector = {};
		pAffector->m_pData = pData;
		TParticleAffector* pRaw = pAffector.get();
		// The first affector becomes the head of the list and a later one hangs on the one before
		// it. This has to happen before the push below, while back() is still the previous
		// affector.
		if (m_vecAffectors.empty()) m_pSettings->m_pAffectors = pRaw;
		else m_vecAffectors.back()->m_pNext = pRaw;
		m_vecBlocks.push_back(std::move(pBlock));
		m_vecAffectors.push_back(std::move(pAffector));
		return pRaw;
	}

	// The record's style record words, owned here.
	TUINT8* NewStyleRecord(TUINT32 a_uiSize)
	{
		// The size must be a multiple of 4, or the division would cut off its last bytes. The
		// words start at zero, so a test sets only the fields it needs.
		m_vecBlocks.push_back(std::make_unique<TUINT32[]>(a_uiSize / 4));
		return reinterpret_cast<TUINT8*>(m_vecBlocks.back().get());
	}

	// The settings' load step, then an object of the system taking them at a_rTransform.
	TGenericParticles* Start(const TMatrix44& a_rTransform = TMatrix44::IDENTITY, TUINT32 a_uiFlags = 0)
	{
		// The load step comes first because it works out the streams and cuts bad slot counts that
		// the particle object then relies on.
		m_pSettings->Init();
		m_pParticles = static_cast<TGenericParticles*>(m_pSystem->GetParticles(Varen::PARTICLES_GENERIC));
		EXPECT_NE(m_pParticles, nullptr);
		m_pParticles->SetSettings(m_pSettings.get());
		// Added after SetSettings, so the test's flags come on top of those the object has by
		// then. Flags and transform are both in place before the object's own Init.
		m_pParticles->m_uiFlags |= a_uiFlags;
		m_pParticles->SetTransform(a_rTransform);
		m_pParticles->Init();
		return m_pParticles;
	}

	static TMatrix44 Translation(float a_fX, float a_fY, float a_fZ)
	{
		TMatrix44 oMatrix = TMatrix44::IDENTITY;
		oMatrix.SetTranslation(TVector4(a_fX, a_fY, a_fZ, 1.0f));
		return oMatrix;
	}

	std::unique_ptr<TGenericParticlesSettings> m_pSettings;
	std::vector<std::unique_ptr<TUINT32[]>> m_vecBlocks;
	std::vector<std::unique_ptr<TParticleInit>> m_vecInits;
	std::vector<std::unique_ptr<TParticleAffector>> m_vecAffectors;
	TGenericParticles* m_pParticles = nullptr;
};

TEST_F(GenericParticlesTest, KeyAmountsGiveCounts)
{
	struct AmountCase
	{
		int m_iMax;
		float m_fAmount;
		int m_iCount;
	};
	// trunc((maximum + 0.9) x amount), at least one for any amount above 0.
	const AmountCase aCases[] = {{50, 0.0f, 0}, {50, 0.001f, 1}, {50, 1.0f, 50}, {50, 0.5f, 25}, {50, -1.0f, 0},
	                             {50, NAN, 0}};
	// With a maximum of 50, an amount of 0.5 gives 50.9 x 0.5 = 25.45, so 25, and 1.0 gives 50.9,
	// so 50. An amount of 0.001 gives 0.0509, which would cut to 0 and is lifted to 1. NaN
	// compares as not above 0 and has to end as no particles, like -1.
	for (const AmountCase& rCase : aCases)
		EXPECT_EQ(TGenericParticles::GetCountForAmount(rCase.m_iMax, rCase.m_fAmount), rCase.m_iCount) << rCase.m_fAmount;
}

TEST_F(GenericParticlesTest, RaisingTheCountSpreadsBirthsOverTheEmittersMove)
{
	// The fixed offset of 1 along x is added to the emitter's place, which is why the expected
	// positions start at 1 and not at 0.
	SetInit(TGenericParticlesSettings::INIT_POSITION, TParticleInit::TYPEV4_FIXED, {1.0f, 0.0f, 0.0f});
	SetInit(TGenericParticlesSettings::INIT_LIFE, TParticleInit::TYPEFLOAT_FIXED, {1.0f});
	TGenericParticles* pParticles = Start(Translation(0.0f, 0.0f, 0.0f));
	pParticles->SetNumParticles(10);
	// An update of no length ages nothing but leaves x = 0 as the emitter's last place, from which
	// the next births are spread.
	pParticles->Update(0.0f);
	pParticles->SetTransform(Translation(10.0f, 0.0f, 0.0f));
	pParticles->SetNumParticles(20);
	ASSERT_EQ(pParticles->GetNumParticles(), 20);
	// The ten newborns share the move from x = 0 to x = 10. For k = 3 the blend is 0.3, so the
	// particle lands at 3 + 1 = 4, and its life is still 0 as no time has passed.
	for (int k = 0; k < 10; k++) {
		// Blend k / 10 between the emitter's last place and its new one.
		EXPECT_NEAR(pParticles->m_avPosition[10 + k].x, 1.0f + float(k), GENERIC_TEST_TOLERANCE) << k;
		EXPECT_EQ(pParticles->m_afLife[10 + k], 0.0f);
	}
	// With a frame time each is advanced by its fraction of it.
	pParticles->InitParticles(10, 20, 0.5f, TTRUE, -1.0f);
	// The frame time of 0.5 s is shared out the same way at a life rate of 1: k = 4 gets 0.4 x 0.5
	// = 0.2.
	for (int k = 0; k < 10; k++) EXPECT_NEAR(pParticles->m_afLife[10 + k], 0.05f * float(k), GENERIC_TEST_TOLERANCE) << k;

	// Lowering drops the highest and makes nothing new.
	pParticles->m_avPosition[3].x = 42.0f;
	pParticles->SetNumParticles(5);
	EXPECT_EQ(pParticles->GetNumParticles(), 5);
	EXPECT_EQ(pParticles->m_avPosition[3].x, 42.0f);
}

TEST_F(GenericParticlesTest, CountsBeyondWhatArraysHoldShrinkToTheirCapacity)
{
	TGenericParticles* pParticles = Start();
	// One more than ten buffers of 32 can hold. The expected result is an empty system, not one
	// cut down to 320.
	pParticles->SetNumParticles(321);
	EXPECT_EQ(pParticles->GetNumParticles(), 0);

	// Leave three free buffers in the vector pool: positions hold 96, and every later array
	// takes that (velocities, from the same pool, are left out).
	pParticles->m_uiFlags &= ~TGenericParticlesSettings::STREAM_VELOCITY;
	std::vector<std::unique_ptr<Varen::TParticleV4Buffer>> vecHogs;
	// Takes at most ten buffers at a time until three are left: with 25 free it takes 10, 10 and
	// 2.
	while (Varen::TParticleV4Buffer::GetNumFreeBuffers() > 3) {
		const int iTake = std::min(10, Varen::TParticleV4Buffer::GetNumFreeBuffers() - 3);
		vecHogs.push_back(std::make_unique<Varen::TParticleV4Buffer>());
		ASSERT_TRUE(vecHogs.back()->SetSize(32 * iTake));
	}
	// 200 particles would need seven buffers of 32, but only three are free, so 3 x 32 = 96 is
	// what the positions get. The checks below make sure that lives and colours, which come from
	// other pools, and the count of drawn particles agree with it.
	pParticles->SetNumParticles(200);
	EXPECT_EQ(pParticles->GetNumParticles(), 96);
	EXPECT_EQ(pParticles->GetNumRenderingParticles(), 96);
	EXPECT_EQ(pParticles->m_afLife.GetSize(), 96);
	EXPECT_EQ(pParticles->m_auiColour.GetSize(), 96);
	pParticles->SetNumParticles(0);
}

TEST_F(GenericParticlesTest, RespawnedParticlesStartOverWithTheirOvershoot)
{
	SetInit(TGenericParticlesSettings::INIT_POSITION, TParticleInit::TYPEV4_FIXED, {0.0f, 0.0f, 0.0f});
	SetInit(TGenericParticlesSettings::INIT_LIFE, TParticleInit::TYPEFLOAT_FIXED, {2.0f});
	SetInit(TGenericParticlesSettings::INIT_VELOCITY, TParticleInit::TYPEV4_FIXED, {1.0f, 0.0f, 0.0f});
	AddAffector(TParticleAffector::TYPE_MOVE, {});
	TGenericParticles* pParticles = Start(TMatrix44::IDENTITY, TGenericParticles::FLAGS_RESPAWN);
	pParticles->SetNumParticles(1);
	pParticles->m_afLife[0] = 0.9f;
	// A place far from the birth point, so that a particle that merely moved on could not pass.
	// The overshoot of 0.2 at a rate of 2 is 0.1 s, and at speed 1 that puts the reborn particle
	// at x = 0.1.
	pParticles->m_avPosition[0].Set(5.0f, 0.0f, 0.0f, 1.0f);
	// 0.9 + 2 x 0.15 = 1.2: born again at 0.2, moved for the 0.1 s it overshot.
	EXPECT_TRUE(pParticles->Update(0.15f));
	EXPECT_NEAR(pParticles->m_afLife[0], 0.2f, GENERIC_TEST_TOLERANCE);
	EXPECT_NEAR(pParticles->m_avPosition[0].x, 0.1f, GENERIC_TEST_TOLERANCE);
}

TEST_F(GenericParticlesTest, SystemsEndWhenTheirLastLifePassesOne)
{
	struct LifeCase
	{
		float m_fRate;
		TUINT32 m_uiFlags;
		bool m_bAliveAfter;
	};
	// A rate of 0 never ages (and is never divided by); keep-alive outlives every particle.
	const LifeCase aCases[] = {{1.0f, 0, false}, {0.0f, 0, true}, {1.0f, TGenericParticles::FLAGS_KEEPALIVE, true}};
	for (const LifeCase& rCase : aCases) {
		SetInit(TGenericParticlesSettings::INIT_LIFE, TParticleInit::TYPEFLOAT_FIXED, {rCase.m_fRate});
		// Clears the flags, FLAGS_INITIALISED included, so that Init in each round starts from the
		// same state with the new rate.
		m_pSettings->m_uiFlags = 0;
		TGenericParticles* pParticles = Start(TMatrix44::IDENTITY, rCase.m_uiFlags);
		pParticles->SetNumParticles(4);
		EXPECT_TRUE(pParticles->Update(0.6f)) << rCase.m_fRate;
		// At a rate of 1 the two updates bring the lives to 0.6 and then 1.2, so the system ends
		// at the second one. At a rate of 0 the lives stay at 0.
		EXPECT_EQ(pParticles->Update(0.6f), rCase.m_bAliveAfter) << rCase.m_fRate;
		// Coming into view again re-makes particles at their age.
		pParticles->PreUpdate(0.0f);
		pParticles->SetNumRenderingParticles(4);
		// With a rate of 0 an age in seconds cannot be had by dividing by it; infinity or NaN
		// would show up here.
		EXPECT_TRUE(std::isfinite(pParticles->m_afLife[0]));
		m_pSystem->ReleaseParticles(pParticles);
		// Set to null because the object is already released, and TearDown would release it again.
		m_pParticles = nullptr;
	}
}

TEST_F(GenericParticlesTest, TheLargestViewCountIsSimulated)
{
	SetInit(TGenericParticlesSettings::INIT_POSITION, TParticleInit::TYPEV4_FIXED, {0.0f, 0.0f, 0.0f});
	SetInit(TGenericParticlesSettings::INIT_VELOCITY, TParticleInit::TYPEV4_FIXED, {0.0f, 1.0f, 0.0f});
	SetInit(TGenericParticlesSettings::INIT_LIFE, TParticleInit::TYPEFLOAT_FIXED, {0.1f});
	AddAffector(TParticleAffector::TYPE_MOVE, {});
	TGenericParticles* pParticles = Start();
	pParticles->SetNumParticles(60);
	pParticles->PreUpdate(0.0f);
	// Two views ask for different numbers within one frame. The larger one, 50, has to be in force
	// after the next PreUpdate.
	pParticles->SetNumRenderingParticles(30);
	pParticles->SetNumRenderingParticles(50);
	pParticles->PreUpdate(0.0f);
	EXPECT_EQ(pParticles->GetNumRenderingParticles(), 50);
	pParticles->Update(1.0f);
	// Particle 49 is the last of the 50 and rises by 1 x 1 s = 1. Particle 50 exists, since 60
	// were made, but lies outside the simulated range and stays put. The low life rate keeps them
	// all alive through the long step.
	EXPECT_NEAR(pParticles->m_avPosition[49].y, 1.0f, GENERIC_TEST_TOLERANCE);
	EXPECT_EQ(pParticles->m_avPosition[50].y, 0.0f);
}

TEST_F(GenericParticlesTest, EmitterSpaceDecidesWhereBirthsArePlaced)
{
	// A quarter turn about y (x goes to -z) and a move to (5, 0, 0).
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	oTransform.RotateY(Varen::TMath::HALF_PI);
	oTransform.SetTranslation(TVector4(5.0f, 0.0f, 0.0f, 1.0f));
	TVector4 vTurned;
	// The engine's own rotation supplies the expected direction, so the test follows whichever way
	// its matrices turn.
	TMatrix44::RotateVector(vTurned, oTransform, TVector4(1.0f, 0.0f, 0.0f, 1.0f));
	struct SpaceCase
	{
		TUINT32 m_uiFlags;
		TVector4 m_vPosition;
	};
	// The offset (1, 0, 0) turns into (0, 0, -1). In world space the birth is therefore at (5, 0,
	// -1). With FLAGS_TRANSWITHXFORM the emitter's place is left out, giving (0, 0, -1), and with
	// FLAGS_TRANSROTWITHXFORM its rotation is left out too, giving (1, 0, 0).
	const SpaceCase aCases[] = {
	    {0, TVector4(5.0f + vTurned.x, vTurned.y, vTurned.z, 1.0f)},
	    {TGenericParticles::FLAGS_TRANSWITHXFORM, vTurned},
	    {TGenericParticles::FLAGS_TRANSROTWITHXFORM, TVector4(1.0f, 0.0f, 0.0f, 1.0f)},
	};
	SetInit(TGenericParticlesSettings::INIT_POSITION, TParticleInit::TYPEV4_FIXED, {1.0f, 0.0f, 0.0f});
	for (const SpaceCase& rCase : aCases) {
		TGenericParticles* pParticles = Start(oTransform, rCase.m_uiFlags);
		pParticles->SetNumParticles(1);
		EXPECT_NEAR(pParticles->m_avPosition[0].x, rCase.m_vPosition.x, GENERIC_TEST_TOLERANCE) << rCase.m_uiFlags;
		EXPECT_NEAR(pParticles->m_avPosition[0].z, rCase.m_vPosition.z, GENERIC_TEST_TOLERANCE) << rCase.m_uiFlags;
		// Particles in the emitter's space move with it: their stored places do not change.
		pParticles->SetTransform(Translation(100.0f, 0.0f, 0.0f));
		// Without velocity or affectors nothing else may move the particle, so the world-space
		// case must keep its stored place as well.
		pParticles->Update(0.1f);
		EXPECT_NEAR(pParticles->m_avPosition[0].x, rCase.m_vPosition.x, GENERIC_TEST_TOLERANCE) << rCase.m_uiFlags;
		m_pSystem->ReleaseParticles(pParticles);
		m_pParticles = nullptr;
	}
}

TEST_F(GenericParticlesTest, SettingsLoadStepSetsStreamsOnceAndCutsSlotCounts)
{
	// Without ribbon settings every stream but the ribbon direction.
	TGenericParticlesSettings oPlain = *m_pSettings;
	// Runs on a copy, so the record used further down still goes through its first load step in
	// Start.
	oPlain.Init();
	EXPECT_EQ(oPlain.m_uiStreams, TGenericParticlesSettings::STREAMS_DEFAULT);

	auto* pRibbon = reinterpret_cast<Varen::TRibbonRenderSettings*>(NewStyleRecord(TGenericParticlesSettings::RIBBON_SETTINGS_SIZE));
	pRibbon->m_uiForwardDir = Varen::TRibbonRenderSettings::RIBBONFORWARD_EMITTERY;
	m_pSettings->m_pRibbonSettings = reinterpret_cast<TUINT8*>(pRibbon);
	auto* pQuad = reinterpret_cast<Varen::TQuadRenderSettings*>(NewStyleRecord(TGenericParticlesSettings::QUAD_SETTINGS_SIZE));
	// One more than the sixteen slots there are, the smallest count that has to be cut.
	pQuad->m_iNumRotations = 17;
	pQuad->m_fMinRate = 1.0f;
	pQuad->m_fMaxRate = 2.0f;
	pQuad->m_uiFlat = 0x5EED;
	m_pSettings->m_pQuadSettings = reinterpret_cast<TUINT8*>(pQuad);
	m_pSettings->m_uiFlags = TGenericParticlesSettings::FLAGS_ROTATE;

	// Opened before Start, because the load step that reports the slot count runs in there.
	VarenTest::LogCapture oLog;
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	// The turn moves the emitter's y axis away from (0, 1, 0), so a ribbon direction taken from an
	// unrotated axis would be noticed at the end.
	oTransform.RotateX(Varen::TMath::HALF_PI);
	TGenericParticles* pParticles = Start(oTransform);
	EXPECT_EQ(m_pSettings->m_uiStreams, TGenericParticlesSettings::STREAMS_RIBBON);
	// Seventeen slots would write past the sixteen rates into the next field.
	EXPECT_EQ(pQuad->m_iNumRotations, TGenericParticlesSettings::MAX_ROTATION_SLOTS);
	EXPECT_EQ(pQuad->m_uiFlat, 0x5EEDu);
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "rotation slot"), 1u);
	for (float fRate : pQuad->m_afRates) {
		EXPECT_GE(fRate, 1.0f);
		EXPECT_LT(fRate, 2.0f);
	}
	const float fFirstRate = pQuad->m_afRates[0];
	// A second load step must not draw the rates again, because particles already running would
	// change their spin. The exact comparison works since the value is expected to be untouched.
	m_pSettings->Init();
	EXPECT_EQ(pQuad->m_afRates[0], fFirstRate);

	// Ribbon points keep the emitter's y axis at their birth.
	pParticles->SetNumParticles(3);
	EXPECT_TRUE(pParticles->m_avRibbonDir[2] == oTransform.AsBasisVector4(1));
}

TEST_F(GenericParticlesTest, InitialisersRunByStreamAndReset)
{
	SetInit(TGenericParticlesSettings::INIT_LIFE, TParticleInit::TYPEFLOAT_FIXED, {0.5f});
	SetInit(TGenericParticlesSettings::INIT_SIZE, TParticleInit::TYPEFLOAT_FIXED, {3.0f});
	// Scales the particle's size, so sizes have to be made before masses: 2 x 3 = 6. In the other
	// order the mass would be computed from whatever the size array held before.
	SetInit(TGenericParticlesSettings::INIT_MASS, TParticleInit::TYPEFLOAT_SIZESCALE, {2.0f});
	TGenericParticles* pParticles = Start();
	pParticles->SetNumParticles(2);
	// Masses from the sizes made just before them.
	EXPECT_EQ(pParticles->m_afMass[1], 6.0f);

	// Without reset lives and their rates stay.
	pParticles->m_afLife[0] = 0.25f;
	// 0.25 and 7 are marks that the initialiser, with its rate of 0.5, would not leave behind.
	pParticles->m_afLifeLostPerSec[0] = 7.0f;
	m_pSettings->InitParticles(pParticles, 0, 1, TFALSE);
	EXPECT_EQ(pParticles->m_afLife[0], 0.25f);
	EXPECT_EQ(pParticles->m_afLifeLostPerSec[0], 7.0f);

	// An initialiser whose stream the settings do not keep does not run.
	m_pSettings->m_uiStreams &= ~TGenericParticlesSettings::STREAM_SIZE;
	pParticles->m_afSize[0] = -1.0f;
	// This time with reset. The rate going from 7 back to 0.5 proves that the initialisers did
	// run, so the untouched size of -1 comes from the cleared stream alone.
	m_pSettings->InitParticles(pParticles, 0, 1, TTRUE);
	EXPECT_EQ(pParticles->m_afSize[0], -1.0f);
	EXPECT_EQ(pParticles->m_afLifeLostPerSec[0], 0.5f);
}

TEST_F(GenericParticlesTest, AffectorsMoveParticlesByType)
{
	// One affector applied for one step to one particle. The type numbers are written out because
	// library files store them as numbers, so renumbering the types would fail here.
	struct AffectorCase
	{
		const char* m_szName;
		TINT32 m_iType;
		// For type 3 these are a direction, a force and a lift. The force is divided by the mass
		// and the lift is not: 9.8 / 2 x 0.1 = 0.49 downwards, and a lift of 3 gives 3 x 0.1 = 0.3
		// upwards even for mass 2.
		std::vector<float> m_vecParams;
		// Decides whether positions count from the world's origin or from the emitter. A particle
		// at (11, 0, 0) turns around the emitter at (10, 0, 0) and ends at (10, 0, -1), while in
		// emitter space (1, 0, 0) ends at (0, 0, -1).
		TUINT32 m_uiFlags;
		TVector4 m_vPosition;
		TVector4 m_vVelocity;
		// A mass of 0 is treated as 0.01 so that nothing divides by zero: 1 / 0.01 x 0.1 = 10.
		float m_fMass;
		// Most types scale with it, but type 5 turns by its full angle each step: 7 s still give
		// one quarter turn.
		float m_fDeltaTime;
		TVector4 m_vExpectedPosition;
		// Limits show here. Drag 20 over 0.1 s makes 2, more than the whole speed, and must stop
		// the particle instead of reversing it; -50 makes -5, yet the speed only doubles from 4 to
		// 8. Damping 0.5 over 0.1 s takes 5 percent: 10 becomes 9.5, while 5.1 would become 4.845
		// and is held at the floor of 5. A speed of 4, already below the floor, is not raised to
		// it.
		TVector4 m_vExpectedVelocity;
	};
	// The origin as a point. For the attractor in emitter space the pull is 2 x 0.5 s = 1 straight
	// along z; the expected world-space velocity is (-10, 0, 4) scaled to that same length of 1.
	const TVector4 vRest(0.0f, 0.0f, 0.0f, 1.0f);
	const float fPi = Varen::TMath::PI;
	// The emitter sits at (10, 0, 0).
	const AffectorCase aCases[] = {
	    {"move", 0, {}, 0, vRest, {1, 2, 3, 0}, 1, 0.5f, {0.5f, 1, 1.5f, 1}, {1, 2, 3, 0}},
	    {"drag stops", 1, {20}, 0, vRest, {4, 0, 0, 0}, 1, 0.1f, vRest, {0, 0, 0, 0}},
	    {"negative drag doubles", 1, {-50}, 0, vRest, {4, 0, 0, 0}, 1, 0.1f, vRest, {8, 0, 0, 0}},
	    {"damping above floor", 2, {0.5f, 5}, 0, vRest, {10, 0, 0, 0}, 1, 0.1f, vRest, {9.5f, 0, 0, 0}},
	    {"damping to floor", 2, {0.5f, 5}, 0, vRest, {5.1f, 0, 0, 0}, 1, 0.1f, vRest, {5, 0, 0, 0}},
	    {"damping below floor", 2, {0.5f, 5}, 0, vRest, {4, 0, 0, 0}, 1, 0.1f, vRest, {4, 0, 0, 0}},
	    {"gravity", 3, {0, -1, 0, 9.8f, 0}, 0, vRest, {0, 0, 0, 0}, 2, 0.1f, vRest, {0, -0.49f, 0, 0}},
	    {"tiny force only lifts", 3, {0, -1, 0, 0.0005f, 3}, 0, vRest, {0, 0, 0, 0}, 2, 0.1f, vRest, {0, 0.3f, 0, 0}},
	    {"massless as 0.01", 3, {0, -1, 0, 1, 0}, 0, vRest, {0, 0, 0, 0}, 0, 0.1f, vRest, {0, -10, 0, 0}},
	    {"turn once per step", 5, {0, fPi / 2, 0}, 0, vRest, {1, 0, 0, 0}, 1, 7.0f, vRest, {0, 0, -1, 0}},
	    {"attractor in emitter space", 6, {0, 0, 4, 2}, TGenericParticles::FLAGS_TRANSROTWITHXFORM, vRest, {0, 0, 0, 0}, 1,
	     0.5f, vRest, {0, 0, 1, 0}},
	    {"attractor in the world", 6, {0, 0, 4, 2}, 0, vRest, {0, 0, 0, 0}, 1, 0.5f, vRest, {-0.928477f, 0, 0.371391f, 0}},
	    {"rotate about y around the emitter", 8, {fPi / 2}, 0, {11, 0, 0, 1}, {0, 0, 0, 0}, 1, 1.0f, {10, 0, -1, 1}, {0, 0, 0, 0}},
	    {"rotate about y in emitter space", 8, {fPi / 2}, TGenericParticles::FLAGS_TRANSWITHXFORM, {1, 0, 0, 1}, {0, 0, 0, 0}, 1,
	     1.0f, {0, 0, -1, 1}, {0, 0, 0, 0}},
	    {"rotate about x", 7, {fPi / 2}, 0, {10, 1, 0, 1}, {0, 0, 0, 0}, 1, 1.0f, {10, 0, 1, 1}, {0, 0, 0, 0}},
	    {"rotate about z", 9, {fPi / 2}, 0, {11, 0, 0, 1}, {0, 0, 0, 0}, 1, 1.0f, {10, 1, 0, 1}, {0, 0, 0, 0}},
	    {"unknown type skipped", 11, {}, 0, vRest, {1, 0, 0, 0}, 1, 1.0f, vRest, {1, 0, 0, 0}},
	};
	TGenericParticles* pParticles = Start(Translation(10.0f, 0.0f, 0.0f));
	pParticles->SetNumParticles(1);
	VarenTest::LogCapture oLog;
	for (const AffectorCase& rCase : aCases) {
		TParticleAffector* pAffector = AddAffector(rCase.m_iType, rCase.m_vecParams);
		// Has to run before Apply, as it would when settings are loaded. Start ran its load step
		// earlier, before this affector existed.
		pAffector->Init();
		// Keeps the low 16 bits and puts the case's flags above them, so the space chosen by the
		// case before does not carry over.
		pParticles->m_uiFlags = (pParticles->m_uiFlags & 0xFFFF) | rCase.m_uiFlags;
		pParticles->m_avPosition[0] = rCase.m_vPosition;
		pParticles->m_avVelocity[0] = rCase.m_vVelocity;
		pParticles->m_afMass[0] = rCase.m_fMass;
		// Called directly for particle 0 alone. Update is not used, so the affectors of earlier
		// cases, which are still in the settings' list, do not act again.
		pAffector->Apply(pParticles, 0, 1, rCase.m_fDeltaTime);
		const TVector4& rvP = pParticles->m_avPosition[0];
		const TVector4& rvV = pParticles->m_avVelocity[0];
		EXPECT_NEAR(rvP.x, rCase.m_vExpectedPosition.x, GENERIC_TEST_TOLERANCE) << rCase.m_szName;
		EXPECT_NEAR(rvP.y, rCase.m_vExpectedPosition.y, GENERIC_TEST_TOLERANCE) << rCase.m_szName;
		EXPECT_NEAR(rvP.z, rCase.m_vExpectedPosition.z, GENERIC_TEST_TOLERANCE) << rCase.m_szName;
		EXPECT_NEAR(rvV.x, rCase.m_vExpectedVelocity.x, GENERIC_TEST_TOLERANCE) << rCase.m_szName;
		EXPECT_NEAR(rvV.y, rCase.m_vExpectedVelocity.y, GENERIC_TEST_TOLERANCE) << rCase.m_szName;
		EXPECT_NEAR(rvV.z, rCase.m_vExpectedVelocity.z, GENERIC_TEST_TOLERANCE) << rCase.m_szName;
	}
	// Init and Apply together may report the unknown type only once; an error for each step would
	// flood the log.
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "type 11"), 1u);
}

TEST_F(GenericParticlesTest, VectorAndFloatInitialisersFillTheirRange)
{
	Varen::TParticleRandom::ReseedAll(77);
	TGenericParticles* pParticles = Start();
	pParticles->SetNumParticles(64);
	for (int i = 0; i < 64; i++) {
		// At distance 5 from the emitter, so an outward vector of length 2 is (0, 3, 4) x 2 / 5 =
		// (0, 1.2, 1.6).
		pParticles->m_avPosition[i].Set(0.0f, 3.0f, 4.0f, 1.0f);
		pParticles->m_afSize[i] = 1.5f;
	}
	// A particle exactly at the emitter has no direction of its own, which would otherwise mean
	// dividing by a length of 0.
	pParticles->m_avPosition[1].Set(0.0f, 0.0f, 0.0f, 1.0f);
	Varen::TParticleV4Buffer oVectors;
	ASSERT_TRUE(oVectors.SetSize(64));
	Varen::TParticleFloatBuffer oFloats;
	ASSERT_TRUE(oFloats.SetSize(64));
	// The outward and size-scale types read positions and sizes from this object. The pointer is
	// shared by all initialisers, so it has to be set before those run.
	TParticleInit::SetParticles(pParticles);

	SetInit(0, TParticleInit::TYPEV4_FIXED, {1.0f, 2.0f, 3.0f});
	// SetInit just appended this initialiser, so back() is the newest. Its own load step runs here
	// by hand because Start has already been through.
	m_vecInits.back()->Init();
	m_vecInits.back()->InitV4(oVectors, 0, 64);
	EXPECT_TRUE(oVectors[63].IsEqual(TVector4(1.0f, 2.0f, 3.0f, 1.0f)));

	// Away from the emitter; a particle at the emitter goes along +z.
	SetInit(0, TParticleInit::TYPEV4_OUTWARD, {2.0f});
	m_vecInits.back()->Init();
	m_vecInits.back()->InitV4(oVectors, 0, 2);
	EXPECT_NEAR(oVectors[0].y, 1.2f, GENERIC_TEST_TOLERANCE);
	EXPECT_NEAR(oVectors[0].z, 1.6f, GENERIC_TEST_TOLERANCE);
	EXPECT_TRUE(oVectors[1].IsEqual(TVector4(0.0f, 0.0f, 2.0f, 1.0f)));

	SetInit(0, TParticleInit::TYPEV4_RING, {5.0f});
	m_vecInits.back()->Init();
	m_vecInits.back()->InitV4(oVectors, 0, 64);
	for (int i = 0; i < 64; i++) {
		EXPECT_NEAR(oVectors[i].MagnitudeXZ(), 5.0f, GENERIC_TEST_TOLERANCE);
		EXPECT_EQ(oVectors[i].y, 0.0f);
	}

	// The bowl's height follows the drawn distance d: (1 - (1 - d)^2) x height; d = 0.5 of
	// radius 2 is 1 across at 0.75 up.
	SetInit(0, TParticleInit::TYPEV4_BOWL, {2.0f, 1.0f});
	m_vecInits.back()->Init();
	m_vecInits.back()->InitV4(oVectors, 0, 64);
	for (int i = 0; i < 64; i++) {
		// The drawn distance is recovered from the result, so the curve can be checked without
		// knowing the random numbers.
		const float fD = oVectors[i].MagnitudeXZ() / 2.0f;
		EXPECT_NEAR(oVectors[i].y, 1.0f - (1.0f - fD) * (1.0f - fD), GENERIC_TEST_TOLERANCE);
	}

	SetInit(0, TParticleInit::TYPEFLOAT_SIZESCALE, {2.0f});
	m_vecInits.back()->Init();
	m_vecInits.back()->InitFloat(oFloats, 0, 64);
	// Size 1.5 times the scale of 2, an exact product in floating point.
	EXPECT_EQ(oFloats[10], 3.0f);

	// An empty range writes nothing and draws nothing.
	SetInit(0, TParticleInit::TYPEV4_RANGE, {0, 0, 0, 0, 1, 1, 1, 0});
	m_vecInits.back()->Init();
	Varen::TParticleRandom::ReseedAll(5);
	oVectors[0].Set(9.0f, 9.0f, 9.0f, 9.0f);
	m_vecInits.back()->InitV4(oVectors, 0, 0);
	EXPECT_EQ(oVectors[0].x, 9.0f);
	m_vecInits.back()->InitV4(oVectors, 0, 1);
	const TVector4 vFirstDraw = oVectors[0];
	// The same seed without the empty call in front. Had that call used up a random number, the
	// first vector would differ from the one kept above.
	Varen::TParticleRandom::ReseedAll(5);
	m_vecInits.back()->InitV4(oVectors, 0, 1);
	EXPECT_TRUE(oVectors[0].IsEqual(vFirstDraw));
	// The pointer is static and would outlive the particle object, so it is cleared before the
	// object goes away.
	TParticleInit::SetParticles(nullptr);
}

// The library road: settings records checked against their container, effects whose keys
// start generic particles.
class GenericParticlesLibraryTest : public ParticleTest::ParticleSystemFixture
{
protected:
	static ParticleLibraryWriter Library(float a_fAmount)
	{
		ParticleLibraryWriter oWriter;
		ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = "glow";
		oMaterial.m_strTexture = "white";
		oWriter.m_vecMaterials.push_back(oMaterial);
		ParticleLibraryWriter::Settings oSettings;
		oSettings.m_strName = "motes";
		oSettings.m_strMaterial = "glow";
		oSettings.m_iMaxNumParticles = 50;
		oSettings.m_uiFlags = TGenericParticlesSettings::FLAGS_LIGHTING;
		// A rate of 0.5 per second makes a life last 2 s.
		oSettings.m_aInits[TGenericParticlesSettings::INIT_LIFE] = ParticleLibraryWriter::Init{16, {VarenFormats::FloatWord(0.5f)}};
		oSettings.m_aInits[TGenericParticlesSettings::INIT_POSITION] =
		    ParticleLibraryWriter::Init{0, {VarenFormats::FloatWord(1.0f), 0, 0}};
		oSettings.m_vecAffectors = {{TParticleAffector::TYPE_MOVE, {}}, {TParticleAffector::TYPE_DRAG, {0.5f}}};
		// All words are zero, which is a valid record. Word 4 holds the forward direction, and the
		// malformed cases overwrite it.
		oSettings.m_optRibbon = ParticleLibraryWriter::StyleRecord{0, 0, 0, 0, 0};
		oWriter.m_vecSettings.push_back(oSettings);
		// Two effects over the same settings that differ only in name and in whether their
		// instances may be stolen.
		for (const char* szName : {"burst", "steady"}) {
			ParticleLibraryWriter::Effect oEffect;
			oEffect.m_strName = szName;
			oEffect.m_bStealable = std::string(szName) == "burst";
			ParticleLibraryWriter::System oSystem;
			oSystem.m_strSettings = "motes";
			// Both keys carry the same amount, so a blend between them changes nothing. The second
			// lies at 100, far beyond the few seconds the tests play.
			oSystem.m_oTimeline.m_vecKeys = {{8, 0.0f, 1, 0, ParticleLibraryWriter::SystemKeyPayload(a_fAmount)},
			                                 {8, 100.0f, 1, 0, ParticleLibraryWriter::SystemKeyPayload(a_fAmount)}};
			oEffect.m_vecSystems.push_back(oSystem);
			oWriter.m_vecEffects.push_back(oEffect);
		}
		return oWriter;
	}

	Varen::TParticleEffectManager* Effects() { return m_pSystem->GetEffectManager(); }
};

TEST_F(GenericParticlesLibraryTest, MalformedSettingsAreRefusedWithOneError)
{
	using Fault = ParticleLibraryWriter::Fault;
	struct SettingsFaultCase
	{
		Fault m_eFault;
		TUINT32 m_uiRibbonWord4;
		TUINT32 m_uiFlags;
	};
	const SettingsFaultCase aCases[] = {
	    {Fault::AffectorShortForType, 0, 0},
	    {Fault::AffectorLoop, 0, 0},
	    // A file's record that claims to be initialised already is checked all the same.
	    {Fault::AffectorLoop, 0, TGenericParticlesSettings::FLAGS_INITIALISED},
	    {Fault::RibbonPastEnd, 0, 0},
	    // A forward direction past the emitter's z axis.
	    {Fault::None, 0x0400, 0},
	};
	for (const SettingsFaultCase& rCase : aCases) {
		// A new library for each case, so that faults do not add up.
		ParticleLibraryWriter oWriter = Library(1.0f);
		oWriter.m_eFault = rCase.m_eFault;
		(*oWriter.m_vecSettings[0].m_optRibbon)[4] = rCase.m_uiRibbonWord4;
		oWriter.m_vecSettings[0].m_uiFlags |= rCase.m_uiFlags;
		VarenTest::LogCapture oLog;
		m_pSystem->LoadEffects(NewLibrary(oWriter), "library", TTRUE);
		// Exactly one error for each refused record: none would hide the refusal, and several
		// would mean that checking went on after it.
		EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "refused"), 1u) << int(rCase.m_eFault);
		EXPECT_EQ(Effects()->FindSettings("motes"), nullptr) << int(rCase.m_eFault);
		// Clears the library away, so the next case can load the same names again and find only
		// its own.
		m_pSystem->UnloadEffects();
	}
}

TEST_F(GenericParticlesLibraryTest, EffectKeysStartAndSizeTheirParticles)
{
	struct EmissionCase
	{
		float m_fAmount;
		int m_iUsedObjects;
		int m_iParticles;
	};
	// An amount of 0 must not even take an object from the pool. The smallest amounts take one
	// with a single particle, and the full amount reaches the maximum of 50.
	const EmissionCase aCases[] = {{0.0f, 0, 0}, {0.001f, 1, 1}, {1.0f, 1, 50}};
	for (const EmissionCase& rCase : aCases) {
		ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(Library(rCase.m_fAmount)), "library", TTRUE), 1);
		TGenericParticlesSettings* pSettings = Effects()->FindSettings("motes");
		ASSERT_NE(pSettings, nullptr);
		EXPECT_EQ(pSettings->m_uiStreams, TGenericParticlesSettings::STREAMS_DEFAULT);
		ASSERT_NE(Effects()->CreateInstance(Effects()->FindEffect("steady")), nullptr);
		// The first key has no key before it (blend 0); the second sizes the system.
		m_pSystem->Update(0.1f);
		m_pSystem->Update(0.1f);
		EXPECT_EQ(m_pSystem->GetNumUsedGenericSystems(), rCase.m_iUsedObjects) << rCase.m_fAmount;
		EXPECT_EQ(m_pSystem->GetNumParticles(), rCase.m_iParticles) << rCase.m_fAmount;
		// Particles point to settings inside the library, so they are released before it is
		// unloaded.
		m_pSystem->ReleaseAll();
		m_pSystem->UnloadEffects();
	}
}

TEST_F(GenericParticlesLibraryTest, AKeyWithoutAFreeObjectStealsAndTriesAgain)
{
	ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(Library(1.0f)), "library", TTRUE), 1);
	Varen::TParticleEffectHandle hStealable = Effects()->CreateInstance(Effects()->FindEffect("burst"));
	ASSERT_NE(hStealable, nullptr);
	m_pSystem->Update(0.1f);
	ASSERT_NE(hStealable->GetSystemParticles(0), nullptr);
	// Holds all remaining generic objects, so the next key finds the pool empty and can only get
	// one by stealing.
	std::vector<Varen::TParticles*> vecTaken;
	while (Varen::TParticles* pTaken = m_pSystem->GetParticles(Varen::PARTICLES_GENERIC)) vecTaken.push_back(pTaken);

	Varen::TParticleEffectHandle hLate = Effects()->CreateInstance(Effects()->FindEffect("steady"));
	ASSERT_NE(hLate, nullptr);
	m_pSystem->Update(0.1f);
	EXPECT_EQ(hLate->GetSystemParticles(0), nullptr);
	// Stealing only marks the instance in this update. "burst" is the one that allows it, and the
	// late key goes without particles until the mark has taken effect.
	EXPECT_NE(hStealable->GetFlags() & Varen::TParticleEffectInstance::FLAG_KILL, 0u);
	// The stolen instance's object is free at the next update, and the key takes it.
	m_pSystem->Update(0.1f);
	EXPECT_NE(hLate->GetSystemParticles(0), nullptr);
	// The objects taken by hand hold no particles and the stolen ones are gone, so the total is
	// that of the late instance alone.
	EXPECT_EQ(m_pSystem->GetNumParticles() - 0, hLate->GetSystemParticles(0)->GetNumParticles());
	// Given back before TearDown deletes the system they came from.
	for (Varen::TParticles* pTaken : vecTaken) m_pSystem->ReleaseParticles(pTaken);
}

TEST_F(GenericParticlesLibraryTest, ACopyOfTheSettingsBehavesTheSame)
{
	ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(Library(1.0f)), "library", TTRUE), 1);
	Varen::TParticleEffect* pClone = Effects()->FindEffect("steady")->Clone();
	ASSERT_NE(pClone, nullptr);
	TGenericParticlesSettings* pSource = Effects()->FindSettings("motes");
	// The clone has its own settings record and does not share the source's, which is why the
	// particles are compared with pCopy below.
	TGenericParticlesSettings* pCopy = pClone->GetSystem(0)->GetSettings();
	ASSERT_NE(pCopy, nullptr);
	EXPECT_STREQ(pCopy->m_szName.Get(), "motes_copy");
	EXPECT_EQ(pCopy->m_uiFlags, pSource->m_uiFlags);
	EXPECT_NE(pCopy->m_uiFlags & TGenericParticlesSettings::FLAGS_LIGHTING, 0u);
	EXPECT_EQ(pCopy->m_uiStreams, pSource->m_uiStreams);

	Varen::TParticleEffectHandle hInstance = Effects()->CreateInstance(pClone);
	ASSERT_NE(hInstance, nullptr);
	// The first key has no key before it (blend 0): one particle; the second sizes the system.
	m_pSystem->Update(0.1f);
	m_pSystem->Update(0.1f);
	TGenericParticles* pParticles = hInstance->GetSystemParticles(0);
	ASSERT_NE(pParticles, nullptr);
	EXPECT_EQ(pParticles->GetSettings(), pCopy);
	EXPECT_EQ(pParticles->GetNumParticles(), 50);
	// The rate comes from an initialiser, so the copy must have brought its initialisers along and
	// not only the plain fields.
	EXPECT_EQ(pParticles->m_afLifeLostPerSec[7], 0.5f);
	// The instance is still playing here. Deleting the clone has to end it and free its particle
	// object, or that object would keep pointing at deleted settings.
	Varen::TParticleEffect::DeleteClone(pClone);
	EXPECT_EQ(m_pSystem->GetNumUsedGenericSystems(), 0);
}

} // namespace

namespace {

TEST_F(GenericParticlesLibraryTest, PlayingFramesAllocateNothing)
{
	ParticleLibraryWriter oWriter = Library(1.0f);
	// More particles than four buffers, so every array grows past its first node table.
	oWriter.m_vecSettings[0].m_iMaxNumParticles = 200;
	ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(oWriter), "library", TTRUE), 1);
	Varen::TParticleEffect* pEffect = Effects()->FindEffect("steady");
	for (int i = 0; i < 3; i++) ASSERT_NE(Effects()->CreateInstance(pEffect), nullptr);
	// Frames that run before counting starts, so that one-time allocations of the first updates
	// and draws are over by then.
	for (int iFrame = 0; iFrame < 3; iFrame++) {
		m_pSystem->Update(1.0f / 60.0f);
		m_pSystem->Render();
		// The capture's table holds 256 draws, so it is emptied each frame; a lost draw would fail
		// the test in TearDown.
		m_pShader->ClearDraws();
	}
	// Three instances of 200 particles each, so all of them are at full size before the count
	// begins.
	ASSERT_EQ(m_pSystem->GetNumParticles(), 600);
	ParticleTest::AllocationCounter oCounter;
	// A counter that cannot count answers 0, and the check at the end would then pass without
	// proving anything.
	ASSERT_TRUE(oCounter.IsCounting());
	// Lives of 2 s at 1/60 s: particles age, and new instances start and size their systems.
	for (int iFrame = 0; iFrame < 200; iFrame++) {
		// A fourth instance starts while allocations are counted, so taking an object and growing
		// its arrays has to work from the pools alone. It brings the total to 4 x 200 = 800.
		if (iFrame == 100) Effects()->CreateInstance(pEffect);
		m_pSystem->Update(1.0f / 60.0f);
		m_pSystem->Render();
		m_pShader->ClearDraws();
	}
	EXPECT_EQ(oCounter.Count(), 0);
	EXPECT_EQ(m_pSystem->GetNumParticles(), 800);
}

} // namespace
