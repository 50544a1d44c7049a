// A level's environment: the blend of its two settings records, the fade, the renderer's fog,
// the draw-distance table, the ambient particle copies, and files that are refused.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Fx/AEnvironmentSettings.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/Sky/ASky_DX11.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EnvFXWriter.h"

namespace {

using Varen::TParticleEffect;
using Varen::TVector4;
using VarenFormats::EnvFXWriter;
// Short name for the settings record, whose OFFSET_ constants are byte offsets into it; the tests
// use them both to write records and to read blended ones.
typedef AEnvironmentSettings S;

constexpr const char* ENV_PATH = "data/envfx/testlevel.vrb";

// At file scope because the log sink is a plain function with no object to write to. SetUp empties
// it, so a test sees only its own messages.
std::vector<std::string> s_vecErrors;

void CollectErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// Keeps the level 2 messages alone and drops assertion texts, so that a test counting errors
	// gets the reasons the environment logged and not the assertions raised beside them.
	if (a_iLevel == 2 && std::strncmp(a_szMessage, "Assertion (", 11) != 0) s_vecErrors.push_back(a_szMessage);
}

int CountOf(const TParticleEffect* a_pEffect)
{
	// Reads the cap in the settings of the effect's first system. A playing copy has settings of
	// its own, so this tells a thinned copy from the effect it was made from.
	return a_pEffect->GetSystem(0)->GetSettings()->m_iMaxNumParticles;
}

// Record 0 grey and foggy, record 1 bright; colours are written 0-255.
EnvFXWriter::Record Grey()
{
	// Loading divides the colours by 255: the fog becomes pure red, tint A 0.2 and tint B 0.4 in
	// each of x, y and z.
	EnvFXWriter::Record oRecord;
	oRecord.SetVector(S::OFFSET_FogColour, 255.0f, 0.0f, 0.0f, 255.0f);
	oRecord.SetVector(S::OFFSET_TintA, 51.0f, 51.0f, 51.0f, 255.0f);
	oRecord.SetVector(S::OFFSET_TintB, 102.0f, 102.0f, 102.0f, 255.0f);
	oRecord.Set(S::OFFSET_FogStart, 10.0f);
	oRecord.Set(S::OFFSET_FogEnd, 100.0f);
	// Four different distances, so that a mix-up of the table's order shows: the fields at 576,
	// 580, 584 and 588 go to entries 0, 2, 3 and 1.
	oRecord.Set(S::OFFSET_DrawDistance0, 150.0f);
	oRecord.Set(S::OFFSET_DrawDistance1, 160.0f);
	oRecord.Set(S::OFFSET_DrawDistance2, 170.0f);
	oRecord.Set(S::OFFSET_DrawDistance3, 180.0f);
	return oRecord;
}

EnvFXWriter::Record Bright()
{
	// Starts from the grey record, so both tints and the last three draw distances are equal in
	// the two and only the fields set below can change with the blend.
	EnvFXWriter::Record oRecord = Grey();
	oRecord.SetVector(S::OFFSET_FogColour, 0.0f, 255.0f, 0.0f, 255.0f);
	oRecord.Set(S::OFFSET_FogStart, 50.0f);
	oRecord.Set(S::OFFSET_FogEnd, 300.0f);
	// Far from the grey record's 150 on purpose: if draw distances were blended, half way would
	// give 275.
	oRecord.Set(S::OFFSET_DrawDistance0, 400.0f);
	return oRecord;
}

// Gives each test a renderer, a streaming queue, an environment with its sky and two registered
// particle effects. The environment's results land in the renderer and in static tables of the
// model and shader classes, which outlive a test; that is why SetUp saves the tints and TearDown
// puts tints and distances back.
class AEnvironmentFXTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecErrors.clear();
		m_fnPreviousSink = Varen::TUtil::SetLogSink(CollectErrors);
		m_pRain = AddEffect("rain", 101);
		m_pSun = AddEffect("sun", 40);
		m_pRenderer = new ARenderer;
		// Blue fog from 1 to 2 matches neither test record, so a test can tell whether the
		// environment applied anything at all.
		m_pRenderer->SetFogColour(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
		m_pRenderer->SetFogDistance(1.0f, 2.0f);
		m_pStreaming = new AAssetStreaming();
		m_pEnvironment = new AEnvironmentFX();
		// The sky is made by a call of its own after construction, so tests that replace the
		// environment repeat it before loading.
		m_pEnvironment->CreateSky();
		// Saved before any load, since applying a record overwrites these statics.
		m_avWorldTints[0] = Varen::TWorldShaderHAL::s_avLerpColours[0];
		m_avWorldTints[1] = Varen::TWorldShaderHAL::s_avLerpColours[1];
		m_avSkinTints[0] = ASkinShaderHAL::s_vTevReg0Scale;
		m_avSkinTints[1] = ASkinShaderHAL::s_vTevReg1Scale;
	}

	void TearDown() override
	{
		// Taken down in the reverse of the order they were made: the environment goes while the
		// streaming and the renderer still exist.
		delete m_pEnvironment;
		delete m_pStreaming;
		delete m_pRenderer;
		// The fixture allocated these settings in AddEffect and frees them itself, once the
		// environment that played copies of the effects is gone.
		for (Varen::TGenericParticlesSettings* pSettings : m_vecSettings) delete pSettings;
		for (int i = 0; i < 4; i++) AModelInstance2::SetLODDistance(i, DEFAULT_DISTANCES[i]);
		Varen::TWorldShaderHAL::s_avLerpColours[0] = m_avWorldTints[0];
		Varen::TWorldShaderHAL::s_avLerpColours[1] = m_avWorldTints[1];
		ASkinShaderHAL::s_vTevReg0Scale = m_avSkinTints[0];
		ASkinShaderHAL::s_vTevReg1Scale = m_avSkinTints[1];
		Varen::TUtil::SetLogSink(m_fnPreviousSink);
	}

	TParticleEffect* AddEffect(const char* a_szName, int a_iCount)
	{
		TParticleEffect* pEffect = m_oEffects.Add(a_szName);
		// The braces zero all the other settings; only the particle count matters to these tests.
		Varen::TGenericParticlesSettings* pSettings = new Varen::TGenericParticlesSettings{};
		pSettings->m_iMaxNumParticles = a_iCount;
		pEffect->GetSystem(0)->m_pSettings = pSettings;
		m_vecSettings.push_back(pSettings);
		return pEffect;
	}

	// Streams the file in; what the last poll of the load answers.
	bool Load(const VarenFormats::RecordImage& a_rImage)
	{
		// Puts the image into the in-memory containers under the path the environment is then told
		// to load, so no file on disk is involved.
		m_oContainers.Add(ENV_PATH, a_rImage.ToVRB());
		m_pEnvironment->Load(ENV_PATH);
		// Each round lets the streaming advance, then polls. The poll is what finishes the load,
		// so its answer is taken before asking whether the load is still pending. With a 1 ms
		// sleep a round, the loop gives up after some five seconds at the least.
		for (int i = 0; i < 5000; i++) {
			m_pStreaming->Update(0.0f);
			const bool bResult = m_pEnvironment->PollLoad();
			if (!m_pEnvironment->IsLoadPending()) return bResult;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		// A fatal ASSERT cannot be used in a function that returns a value, so the failure is
		// recorded and false returned, which stops a caller that asserts the result.
		ADD_FAILURE() << "the load never finished";
		return false;
	}
	bool Load(const EnvFXWriter& a_rWriter) { return Load(a_rWriter.Image()); }

	static EnvFXWriter TwoRecords()
	{
		EnvFXWriter oWriter;
		oWriter.m_vecRecords = {Grey(), Bright()};
		return oWriter;
	}

	TVector4 Fog() const { return m_pRenderer->GetFogColour(); }

	// Squared distances, as the table holds them: 200, 200, 250 and 300 units.
	static constexpr float DEFAULT_DISTANCES[4] = {40000.0f, 40000.0f, 62500.0f, 90000.0f};

	Varen::TUtil::LogSink m_fnPreviousSink = nullptr;
	GameRenderTest::MemoryContainers m_oContainers;
	GameRenderTest::TestEffects m_oEffects;
	// Owns the settings AddEffect makes; the effects hold plain pointers to them.
	std::vector<Varen::TGenericParticlesSettings*> m_vecSettings;
	TParticleEffect* m_pRain = nullptr;
	TParticleEffect* m_pSun = nullptr;
	ARenderer* m_pRenderer = nullptr;
	AAssetStreaming* m_pStreaming = nullptr;
	AEnvironmentFX* m_pEnvironment = nullptr;
	TVector4 m_avWorldTints[2];
	TVector4 m_avSkinTints[2];
};

TEST(AEnvironmentSettingsTest, EachFieldIsLerpedCopiedFromTheFirstRecordOrNeverBlended)
{
	S oA{};
	S oB{};
	S oOut{};
	// Field i is i in the first record and 1000 + i in the second, so a quarter blend adds exactly
	// 250 to any lerped field. The output starts at -1, a value neither record nor a blend of them
	// can give, which marks the fields left untouched.
	for (int i = 0; i < S::NUM_FLOATS; i++) {
		oA.m_afValues[i] = float(i);
		oB.m_afValues[i] = float(1000 + i);
		oOut.m_afValues[i] = -1.0f;
	}
	oA.m_uiWord640 = 7;
	oB.m_uiWord640 = 9;
	oA.m_fValue644 = 2.0f;
	oB.m_fValue644 = 6.0f;
	oOut.m_uiWord640 = 1;
	AEnvironmentFX::BlendSettings(&oOut, &oA, &oB, 0.25f);

	enum Kind { LERP, FIRST, KEPT };
	const struct
	{
		// The offsets sit on both sides of each change of rule: copied up to 44, lerped from 48 to
		// 92, copied from 96 to 108, lerped from 112 to 572, untouched from 576 to 588 (the four
		// draw distances) and lerped again from 592.
		unsigned m_uiOffset;
		Kind m_eKind;
	} aCases[] = {
		{0, FIRST},   {44, FIRST},  {48, LERP},  {76, LERP},  {80, LERP},  {92, LERP},  {96, FIRST},
		{108, FIRST}, {112, LERP},  {144, LERP}, {272, LERP}, {524, LERP}, {528, LERP}, {560, LERP},
		{568, LERP},  {572, LERP},  {576, KEPT}, {580, KEPT}, {584, KEPT}, {588, KEPT}, {592, LERP},
		{612, LERP},  {624, LERP},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiOffset);
		const float fA = oA.Get(rCase.m_uiOffset);
		const float fExpected = rCase.m_eKind == LERP ? fA + 250.0f : rCase.m_eKind == FIRST ? fA : -1.0f;
		EXPECT_FLOAT_EQ(oOut.Get(rCase.m_uiOffset), fExpected);
	}
	// The word at 640 is copied whole from the first record, while the value at 644 is lerped: 2 +
	// 0.25 * (6 - 2) = 3.
	EXPECT_EQ(oOut.m_uiWord640, 7u);
	EXPECT_FLOAT_EQ(oOut.m_fValue644, 3.0f);
}

TEST_F(AEnvironmentFXTest, LoadingAppliesTheFirstRecordToFogBackgroundTintsAndDrawDistances)
{
	ASSERT_TRUE(Load(TwoRecords()));
	EXPECT_EQ(m_pEnvironment->GetNumSettings(), 2);
	EXPECT_FLOAT_EQ(Fog().x, 1.0f);
	EXPECT_FLOAT_EQ(Fog().z, 0.0f);
	// The background takes the fog's colour, packed as alpha, red, green, blue: opaque red.
	EXPECT_EQ(m_pRenderer->GetBackgroundColour(), 0xFFFF0000u);
	EXPECT_TRUE(m_pRenderer->IsFogEnabled());
	EXPECT_FLOAT_EQ(m_pRenderer->GetFogStart(), 10.0f);
	EXPECT_FLOAT_EQ(m_pRenderer->GetFogEnd(), 100.0f);
	// 576 -> entry 0, 588 -> 1, 580 -> 2, 584 -> 3, squared.
	EXPECT_FLOAT_EQ(AModelInstance2::GetLODDistance(0), 150.0f * 150.0f);
	EXPECT_FLOAT_EQ(AModelInstance2::GetLODDistance(1), 180.0f * 180.0f);
	EXPECT_FLOAT_EQ(AModelInstance2::GetLODDistance(2), 160.0f * 160.0f);
	EXPECT_FLOAT_EQ(AModelInstance2::GetLODDistance(3), 170.0f * 170.0f);
	TVector4 vTint;
	m_pEnvironment->GetAmbientTint(&vTint, 0.5f);
	// The ambient tint runs from tint A to tint B: half way between 0.2 and 0.4.
	EXPECT_FLOAT_EQ(vTint.x, 0.3f);

	// Half painted, applied at once: colours and fog distances half way, draw distances kept.
	m_pEnvironment->SetBlend(0.5f, 0.0f, TFALSE);
	// With a fade time of 0 the new blend is reached in this one update, even though no time
	// passes.
	m_pEnvironment->Update(0.0f);
	EXPECT_FALSE(m_pEnvironment->IsFading());
	EXPECT_FLOAT_EQ(Fog().x, 0.5f);
	EXPECT_FLOAT_EQ(Fog().y, 0.5f);
	// Half way from 10 to 50.
	EXPECT_FLOAT_EQ(m_pRenderer->GetFogStart(), 30.0f);
	EXPECT_FLOAT_EQ(AModelInstance2::GetLODDistance(0), 150.0f * 150.0f) << "draw distances are never blended";
	EXPECT_TRUE(s_vecErrors.empty());
}

// The applied tints are the world shader's lerp colours and the skin shader's tevReg scales of
// their two-colour blends (type 19): A the first, B the second, as they blend.
TEST_F(AEnvironmentFXTest, TheAppliedTintsDriveBothShadersTwoColourBlends)
{
	EnvFXWriter oWriter;
	EnvFXWriter::Record oPainted = Bright();
	// Divided by 255 these are 0.6, 0.8, 1 and, for tint B, 1, 0.2, 0. From the grey record's 0.2
	// and 0.4, half a blend gives the middle case below: A 0.4, 0.5, 0.6 and B 0.7, 0.3, 0.2.
	oPainted.SetVector(S::OFFSET_TintA, 153.0f, 204.0f, 255.0f, 255.0f);
	oPainted.SetVector(S::OFFSET_TintB, 255.0f, 51.0f, 0.0f, 255.0f);
	oWriter.m_vecRecords = {Grey(), oPainted};
	ASSERT_TRUE(Load(oWriter));
	const struct
	{
		float m_fBlend;
		TVector4 m_vA;
		TVector4 m_vB;
	} aCases[] = {
		{0.0f, TVector4(0.2f, 0.2f, 0.2f, 1.0f), TVector4(0.4f, 0.4f, 0.4f, 1.0f)},
		{0.5f, TVector4(0.4f, 0.5f, 0.6f, 1.0f), TVector4(0.7f, 0.3f, 0.2f, 1.0f)},
		{1.0f, TVector4(0.6f, 0.8f, 1.0f, 1.0f), TVector4(1.0f, 0.2f, 0.0f, 1.0f)},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fBlend);
		m_pEnvironment->SetBlend(rCase.m_fBlend, 0.0f, TTRUE);
		m_pEnvironment->Update(0.0f);
		// Pairs of tint A and tint B for each shader, so that one loop holds the world and the
		// skin shader to the same values and the two cannot drift apart.
		const TVector4* apShaders[][2] = {
		    {&Varen::TWorldShaderHAL::s_avLerpColours[0], &Varen::TWorldShaderHAL::s_avLerpColours[1]},
		    {&ASkinShaderHAL::s_vTevReg0Scale, &ASkinShaderHAL::s_vTevReg1Scale},
		};
		for (const auto& rPair : apShaders) {
			for (int c = 0; c < 4; c++) {
				// Steps through x, y, z and w as four floats in a row. The tolerance is needed
				// because the blended fractions are not exact in floating point.
				EXPECT_NEAR((&rPair[0]->x)[c], (&rCase.m_vA.x)[c], 1e-5f) << "tint A " << c;
				EXPECT_NEAR((&rPair[1]->x)[c], (&rCase.m_vB.x)[c], 1e-5f) << "tint B " << c;
			}
		}
	}
}

TEST_F(AEnvironmentFXTest, AFadeIgnoresANewBlendUnlessForcedAndOneRecordAlwaysGivesItself)
{
	ASSERT_TRUE(Load(TwoRecords()));
	// A fade of two seconds to fully painted; the one-second update below leaves it half done,
	// with the green at 0.5.
	m_pEnvironment->SetBlend(1.0f, 2.0f, TFALSE);
	m_pEnvironment->Update(1.0f);
	EXPECT_TRUE(m_pEnvironment->IsFading());
	EXPECT_FLOAT_EQ(Fog().y, 0.5f) << "half the fade time: half way from the fog as it was";

	m_pEnvironment->SetBlend(0.0f, 2.0f, TFALSE);
	// GetBlend tells the blend being faded to, not how far the fade has come: it is already 1
	// while the fog is only half way.
	EXPECT_FLOAT_EQ(m_pEnvironment->GetBlend(), 1.0f) << "ignored during the fade";
	// Forcing replaces the running fade with a new one of two seconds, so the update below has to
	// cover the full two seconds before the fog is red again.
	m_pEnvironment->SetBlend(0.0f, 2.0f, TTRUE);
	EXPECT_FLOAT_EQ(m_pEnvironment->GetBlend(), 0.0f);
	m_pEnvironment->Update(2.0f);
	EXPECT_FALSE(m_pEnvironment->IsFading());
	EXPECT_FLOAT_EQ(Fog().x, 1.0f);

	// Replaced through the same member, so that TearDown deletes the new environment.
	delete m_pEnvironment;
	m_pEnvironment = new AEnvironmentFX();
	m_pEnvironment->CreateSky();
	EnvFXWriter oOne;
	oOne.m_vecRecords = {Grey()};
	ASSERT_TRUE(Load(oOne));
	// With a single record there is nothing to blend towards: 0.7 must leave the fog pure red
	// rather than mix in anything else.
	m_pEnvironment->SetBlend(0.7f, 0.0f, TFALSE);
	m_pEnvironment->Update(0.0f);
	EXPECT_FLOAT_EQ(Fog().x, 1.0f);
	EXPECT_FLOAT_EQ(Fog().y, 0.0f);
}

TEST_F(AEnvironmentFXTest, TheAmbientEffectsOfBothRecordsRunAtCountsThinnedByTheBlend)
{
	EnvFXWriter oWriter = TwoRecords();
	// Written in capitals while the effect is registered as "rain": the lookup has to ignore case.
	oWriter.m_vecRecords[0].m_strEffect = "RAIN";
	oWriter.m_vecRecords[1].m_strEffect = "sun";
	ASSERT_TRUE(Load(oWriter));
	ASSERT_NE(m_pEnvironment->GetEffectInstance(0), nullptr) << "unpainted: the grey record's effect in full";
	EXPECT_EQ(m_pEnvironment->GetEffectInstance(1), nullptr);
	EXPECT_EQ(CountOf(m_pEnvironment->GetEffectInstance(0)->GetEffect()), 101);
	EXPECT_NE(m_pEnvironment->GetEffectInstance(0)->GetEffect(), m_pRain) << "a copy plays";

	m_pEnvironment->SetBlend(0.5f, 0.0f, TFALSE);
	m_pEnvironment->Update(0.0f);
	ASSERT_NE(m_pEnvironment->GetEffectInstance(1), nullptr);
	// The first record's effect is thinned by 1 minus the blend and the second's by the blend. The
	// odd 101 shows that the half is cut off: 50.5 becomes 50, and 40 becomes 20.
	EXPECT_EQ(CountOf(m_pEnvironment->GetEffectInstance(0)->GetEffect()), 50);
	EXPECT_EQ(CountOf(m_pEnvironment->GetEffectInstance(1)->GetEffect()), 20);
	// Thinning works on the copy. Were the registered effect changed, the next copy would start
	// from the smaller count.
	EXPECT_EQ(CountOf(m_pRain), 101);

	m_pEnvironment->SetBlend(1.0f, 0.0f, TFALSE);
	m_pEnvironment->Update(0.0f);
	// An effect whose share has fallen to nothing is dropped rather than kept playing with no
	// particles.
	EXPECT_EQ(m_pEnvironment->GetEffectInstance(0), nullptr);
	EXPECT_NE(m_pEnvironment->GetEffectInstance(1), nullptr);

	// Effects killed by others are forgotten; a restart kills the environment's own.
	m_oEffects.Manager().KillAll();
	EXPECT_EQ(m_pEnvironment->GetEffectInstance(1), nullptr);
	m_pEnvironment->SetBlend(0.5f, 0.0f, TFALSE);
	m_pEnvironment->Update(0.0f);
	EXPECT_EQ(m_oEffects.NumPlaying(), 2);
	m_pEnvironment->Reset();
	// Only the effect manager is updated here. An update of the environment would start its
	// effects again and hide whether Reset had killed them.
	m_oEffects.Manager().Update(0.0f);
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
	EXPECT_FLOAT_EQ(Fog().x, 1.0f);
}

TEST_F(AEnvironmentFXTest, TheSameLevelLoadedTwiceGivesTheSameColours)
{
	// Loading scales the colours from 0-255 within the loaded data, so this guards against a
	// second load starting from colours already scaled.
	ASSERT_TRUE(Load(TwoRecords()));
	m_pEnvironment->SetBlend(0.25f, 0.0f, TFALSE);
	m_pEnvironment->Update(0.0f);
	const TVector4 vFirst = Fog();
	const TUINT32 uiBackground = m_pRenderer->GetBackgroundColour();

	delete m_pEnvironment;
	// Back to blue, so that the second result cannot be left over from the first load.
	m_pRenderer->SetFogColour(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
	m_pEnvironment = new AEnvironmentFX();
	m_pEnvironment->CreateSky();
	ASSERT_TRUE(Load(TwoRecords()));
	m_pEnvironment->SetBlend(0.25f, 0.0f, TFALSE);
	m_pEnvironment->Update(0.0f);
	EXPECT_FLOAT_EQ(Fog().x, vFirst.x);
	EXPECT_FLOAT_EQ(Fog().y, vFirst.y);
	EXPECT_EQ(m_pRenderer->GetBackgroundColour(), uiBackground);
	// A fixed value as well as the comparison, since two loads wrong in the same way would agree:
	// a quarter of the way from red leaves 0.75.
	EXPECT_FLOAT_EQ(Fog().x, 0.75f);
}

TEST_F(AEnvironmentFXTest, TheLevelsDefaultBlockGivesTheSameColoursInEveryLevelLoad)
{
	// Registered in lower case under the data folder but asked for below as "ENVFX/Default.vrb",
	// so the match must not depend on case or on that folder.
	m_oContainers.Add("data/envfx/default.vrb", TwoRecords().Finish());
	ALevelInformation::LevelProperties oLevel{};
	oLevel.m_directory = "testlevel";
	TVector4 avFog[2];
	// Two full rounds of loading the level, applying its environment and unloading it; the fog of
	// each is kept for comparison.
	for (TVector4& rvFog : avFog) {
		m_pRenderer->SetFogColour(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
		ACurrentLevelInformation* pLevel = new ACurrentLevelInformation(&oLevel);
		pLevel->StartStreaming(TFALSE);
		// The level must have finished streaming before the environment asks for the block; only
		// then can Load set it up without a poll.
		for (int i = 0; i < 5000 && pLevel->IsStreaming(); i++) {
			m_pStreaming->Update(0.0f);
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		ASSERT_FALSE(pLevel->IsStreaming());
		m_pEnvironment->Load("ENVFX/Default.vrb");
		EXPECT_FALSE(m_pEnvironment->IsLoadPending()) << "the level's block, set up at once";
		EXPECT_EQ(m_pEnvironment->GetNumSettings(), 2);
		m_pEnvironment->SetBlend(0.25f, 0.0f, TFALSE);
		m_pEnvironment->Update(0.0f);
		rvFog = Fog();
		// The environment goes with the level, before its blocks.
		delete m_pEnvironment;
		// Made now for the next round, and after the last round for TearDown to delete.
		m_pEnvironment = new AEnvironmentFX();
		m_pEnvironment->CreateSky();
		pLevel->UnloadDataBlocks();
		delete pLevel;
	}
	EXPECT_FLOAT_EQ(avFog[0].x, 0.75f);
	EXPECT_FLOAT_EQ(avFog[1].x, avFog[0].x);
	EXPECT_FLOAT_EQ(avFog[1].y, avFog[0].y);
}

TEST_F(AEnvironmentFXTest, ASkySpaceTransitionBlendsByTheSquareOfItsProgress)
{
	EnvFXWriter oWriter = TwoRecords();
	oWriter.m_bSkySpace = true;
	// Four seconds of transition. The second value, the cloud descent time, is unused by the
	// checks here but must be above 0 or the file is refused.
	oWriter.m_afSkySpace = {4.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
	ASSERT_TRUE(Load(oWriter));
	m_pEnvironment->StartSkySpace();
	EXPECT_TRUE(m_pEnvironment->IsSkySpaceRunning());
	m_pEnvironment->Update(2.0f);
	// Two of four seconds is half way, and the square of 0.5 is 0.25.
	EXPECT_FLOAT_EQ(m_pEnvironment->GetBlend(), 0.25f);
	EXPECT_FLOAT_EQ(Fog().y, 0.25f);
	// Five seconds in all, past the end: the blend must stop at 1 instead of following the square
	// to about 1.56.
	m_pEnvironment->Update(3.0f);
	EXPECT_FALSE(m_pEnvironment->IsSkySpaceRunning());
	EXPECT_FLOAT_EQ(m_pEnvironment->GetBlend(), 1.0f);

	// The sky switches once: a second trigger changes nothing until the level restarts.
	m_pEnvironment->StartSkySpace();
	EXPECT_FALSE(m_pEnvironment->IsSkySpaceRunning());
	EXPECT_FLOAT_EQ(m_pEnvironment->GetBlend(), 1.0f);
	// Reset also clears the mark that the switch has happened, so the next trigger runs again.
	m_pEnvironment->Reset();
	m_pEnvironment->StartSkySpace();
	EXPECT_TRUE(m_pEnvironment->IsSkySpaceRunning());
}

// The sky groups are four 64-byte groups of four vectors from 272: the background's, then the
// three dome layers'; vectors 0 and 2 of a group are its zenith and horizon.
TEST_F(AEnvironmentFXTest, TheSkyTakesItsColoursTurnSpeedAndSkySpaceFromTheEnvironment)
{
	EnvFXWriter oWriter = TwoRecords();
	// Both records get the same sky, so the colours and the turn speed do not depend on the blend.
	for (EnvFXWriter::Record& rRecord : oWriter.m_vecRecords) {
		rRecord.SetVector(S::OFFSET_SkyGroups, 255.0f, 0.0f, 0.0f, 255.0f);
		// Vectors are 16 bytes, so 32 is the background group's vector 2, its horizon, and 64 is
		// vector 0 of the next group.
		rRecord.SetVector(S::OFFSET_SkyGroups + 32, 0.0f, 0.0f, 255.0f, 255.0f);
		rRecord.SetVector(S::OFFSET_SkyGroups + 64, 0.0f, 255.0f, 0.0f, 255.0f);
		rRecord.Set(S::OFFSET_SkyValue, 0.5f);
	}
	oWriter.m_bSkySpace = true;
	// Transition time, then cloud descent time, descent speed, star drop, star speed, star time.
	oWriter.m_afSkySpace = {4.0f, 2.0f, 1.0f, 3.0f, 0.5f, 1.0f};
	ASSERT_TRUE(Load(oWriter));
	// Held to the end of the test: Reset has to restore this same sky in place, not make another.
	const ASky* pSky = m_pEnvironment->GetSky();
	ASSERT_NE(pSky, nullptr);
	EXPECT_EQ(pSky->GetTopColour(), 0xFFFF0000u);
	EXPECT_EQ(pSky->GetBottomColour(), 0xFF0000FFu);
	EXPECT_EQ(pSky->GetSlotColours(0).m_uiColour0, 0xFF00FF00u) << "the first dome layer's zenith";

	m_pEnvironment->Update(1.0f);
	EXPECT_FLOAT_EQ(pSky->GetDomeAngle(0), 0.5f);
	// The third dome layer turns three times as fast as the first: 3 * 0.5 in one second.
	EXPECT_FLOAT_EQ(pSky->GetDomeAngle(2), 1.5f);

	m_pEnvironment->StartSkySpace();
	EXPECT_TRUE(pSky->IsTransitionStarted());
	// The stars start lowered by the star drop of 3.
	EXPECT_EQ(pSky->GetStarOffset().y, -3.0f);
	m_pEnvironment->Update(0.5f);
	EXPECT_EQ(pSky->GetBackgroundFade(), 0.0f);
	// Speed 1 grown by 2 per second for half a second, then moved for half a second.
	EXPECT_FLOAT_EQ(pSky->GetCloudOffset().y, 1.0f);
	// Now 2.5 seconds in, past the cloud descent time of 2, so the clouds are hidden although the
	// four-second transition is still running.
	m_pEnvironment->Update(2.0f);
	EXPECT_FALSE(pSky->AreCloudsVisible());

	m_pEnvironment->Reset();
	EXPECT_TRUE(pSky->AreCloudsVisible());
	EXPECT_FALSE(pSky->IsTransitionStarted());
	EXPECT_EQ(pSky->GetBackgroundFade(), 1.0f);
}

TEST_F(AEnvironmentFXTest, ABadFileAppliesNothingAndSaysWhyOnce)
{
	const auto NoSettings = [] {
		EnvFXWriter oWriter = TwoRecords();
		oWriter.m_bSettings = false;
		return oWriter.Image();
	};
	// Pointers out of the section are the container loader's to refuse; these stay inside it.
	const auto RecordAt = [](int a_iFromEnd) {
		// Aims the array's first entry at a place counted back from the image's end. A record
		// takes 648 bytes: at -8 it runs out of the file, while -1302 leaves ample room but starts
		// two bytes off a 4-byte boundary, so the alignment alone refuses it.
		VarenFormats::RecordImage oImage = TwoRecords().Image();
		oImage.PatchPointer(1304, uint32_t(int(oImage.Size()) + a_iFromEnd));
		return oImage;
	};
	const auto SameRecordTwice = [] {
		VarenFormats::RecordImage oImage = TwoRecords().Image();
		// The second entry now names the record at 0, as the first does.
		oImage.PatchPointer(1308, 0);
		return oImage;
	};
	// Record 1 moved so that its effect copy word (636) is the array's first entry.
	const auto RecordOnTheArray = [] {
		VarenFormats::RecordImage oImage = TwoRecords().Image();
		// That is 668, so the record would cover 668 to 1316 and the array at 1304 with it.
		oImage.PatchPointer(1308, 1304 - 636);
		return oImage;
	};
	// A third record (at 1312; the array at 1960) listed over record 0, which is written.
	const auto ThirdRecordOnTheFirst = [] {
		EnvFXWriter oWriter = TwoRecords();
		oWriter.m_vecRecords.push_back(Grey());
		VarenFormats::RecordImage oImage = oWriter.Image();
		// The array's third entry (1960 + 8) now names offset 8: a partial overlap with record 0,
		// between entries that are not neighbours in the list.
		oImage.PatchPointer(1968, 8);
		return oImage;
	};
	// Record 0's effect name inside record 1's fog colour, which is scaled.
	const auto NameOnARecord = [] {
		VarenFormats::RecordImage oImage = TwoRecords().Image();
		// The word at 628 is record 0's pointer to its effect name. Scaling record 1's colours
		// would overwrite the very bytes the name is read from.
		oImage.PatchPointer(628, 656 + S::OFFSET_FogColour);
		return oImage;
	};
	const auto BadSkySpace = [] {
		EnvFXWriter oWriter = TwoRecords();
		oWriter.m_bSkySpace = true;
		// The same transition as a valid file but for the descent time of 0.
		oWriter.m_afSkySpace = {4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
		return oWriter.Image();
	};
	// Record 0 at 0, record 1 at 656 (16-aligned), the array after them.
	const struct
	{
		const char* m_szName;
		VarenFormats::RecordImage m_oImage;
		const char* m_szReason;
	} aCases[] = {
		{"no settings", NoSettings(), "no \"settings\""},
		{"record running past the end", RecordAt(-8), "settings record outside the file"},
		{"record off its 4-byte boundary", RecordAt(-1302), "settings record outside the file"},
		{"sky space without descent", BadSkySpace(), "sky-space descent time not above 0"},
		{"one record listed twice", SameRecordTwice(), "settings records overlap"},
		{"record over the settings array", RecordOnTheArray(), "settings records overlap"},
		{"third record over the first", ThirdRecordOnTheFirst(), "settings records overlap"},
		{"effect name inside a record", NameOnARecord(), "settings records overlap"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Emptied for each case because exactly one message is expected; the fresh environment
		// below likewise keeps one refusal from affecting the next.
		s_vecErrors.clear();
		delete m_pEnvironment;
		m_pEnvironment = new AEnvironmentFX();
		m_pEnvironment->CreateSky();
		EXPECT_FALSE(Load(rCase.m_oImage));

		// The poll that meets the bad file answers false, but a later one answers true, so a
		// loader waiting on the environment goes on without it. The message count below also shows
		// that this second poll logs nothing more.
		EXPECT_TRUE(m_pEnvironment->PollLoad()) << "the loader's poll ends";
		EXPECT_EQ(m_pEnvironment->GetNumSettings(), 0);
		ASSERT_EQ(s_vecErrors.size(), 1u);
		EXPECT_EQ(s_vecErrors[0], std::string("Environment file refused: ") + rCase.m_szReason);
		// Even a forced blend has no record to apply, so the fog, the fog start and the draw
		// distances must stay as SetUp and the defaults left them.
		m_pEnvironment->SetBlend(1.0f, 0.0f, TTRUE);
		m_pEnvironment->Update(0.0f);
		EXPECT_FLOAT_EQ(Fog().z, 1.0f) << "the renderer keeps its fog";
		EXPECT_FLOAT_EQ(m_pRenderer->GetFogStart(), 1.0f);
		EXPECT_FLOAT_EQ(AModelInstance2::GetLODDistance(0), DEFAULT_DISTANCES[0]);
	}
}

} // namespace
