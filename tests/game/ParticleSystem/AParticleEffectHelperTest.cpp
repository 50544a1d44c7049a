/*
 * Checks the helper that recolours, rescales and resizes a particle effect in place, using small
 * effects assembled by hand. A builder lays out the records for each requested system and fills
 * every initialiser with the floats 1 to 8, so a test can tell a written value from one left
 * alone. Each test builds one or two effects, passes them to the static helper calls and reads the
 * records back through the builder's accessors. The helper edits the records directly, so later
 * expectations in a test depend on the calls made before them. Misuse is checked by capturing the
 * text of the assertion that fires.
 */
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TParticleSystem/TParticleRecords.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// An effect built in memory (below 4 GiB, where records live): per system a name, a particle
// count, an emission initialiser, a float initialiser, a fixed colour and colour keys.
class EffectBuilder
{
public:
	// One row per system. The two type fields go to different slots, the emission type to the
	// position initialiser and the float type to the size initialiser, so each can be varied
	// alone.
	struct SystemDesc
	{
		const char* m_szName;
		TINT32 m_iCount;
		TINT32 m_iEmissionType;
		TINT32 m_iFloatType;
	};

	explicit EffectBuilder(const std::vector<SystemDesc>& a_vecSystems)
	{
		m_pEffect = New<TParticleEffect>();
		m_pEffect->m_iNumSystems = TINT16(a_vecSystems.size());
		// The systems are a real array from new[], value-initialised to zero, and are not listed
		// in m_vecBlocks. That is why the destructor releases them separately with delete[].
		m_pSystems = new TParticleEffectSystem[a_vecSystems.size()]{};
		m_pEffect->m_pSystems = m_pSystems;
		for (size_t i = 0; i < a_vecSystems.size(); i++) {
			const SystemDesc& rDesc = a_vecSystems[i];
			TGenericParticlesSettings* pSettings = New<TGenericParticlesSettings>();
			pSettings->m_iMaxNumParticles = rDesc.m_iCount;
			pSettings->m_apInits[TGenericParticlesSettings::INIT_POSITION] = Init(rDesc.m_iEmissionType);
			pSettings->m_apInits[TGenericParticlesSettings::INIT_SIZE] = Init(rDesc.m_iFloatType);
			TParticleInit* pColour = Init(TParticleInit::TYPECOLOUR_FIXED);
			// The alpha 0x80 differs from the alphas of both keys below, 0x00 and 0xC0, so a
			// colour change that overwrote or mixed up alphas would show.
			pColour->GetData()->m_auiPayload[0] = 0x80102030;
			pSettings->m_apInits[TGenericParticlesSettings::INIT_COLOUR] = pColour;
			pSettings->m_apTimelines[TGenericParticlesSettings::TIMELINE_COLOUR] = ColourKeys({0x00FFFFFF, 0xC0000000});
			m_pSystems[i].m_pSettings = pSettings;
			m_pSystems[i].m_szSettingsName = rDesc.m_szName;
		}
	}

	// The blocks came from plain operator new and are released the same way, without running
	// destructors. Pointers obtained from the accessors end with the builder.
	~EffectBuilder()
	{
		for (void* p : m_vecBlocks) operator delete(p);
		delete[] m_pSystems;
	}

	TParticleEffect* Effect() const { return m_pEffect; }
	TGenericParticlesSettings* Settings(int a_iSystem) const { return m_pSystems[a_iSystem].GetSettings(); }
	TParticleInitData* Emission(int a_iSystem) const
	{
		return Settings(a_iSystem)->GetInit(TGenericParticlesSettings::INIT_POSITION)->GetData();
	}
	TUINT32 Colour(int a_iSystem) const
	{
		return Settings(a_iSystem)->GetInit(TGenericParticlesSettings::INIT_COLOUR)->GetData()->m_auiPayload[0];
	}
	TUINT32 Key(int a_iSystem, int a_iKey) const
	{
		const TParticleKeyframeTimeline* pKeys = Settings(a_iSystem)->GetTimeline(TGenericParticlesSettings::TIMELINE_COLOUR);
		return pKeys->GetKeyframe(a_iKey)->GetData()->m_auiPayload[0];
	}

private:
	// Returns a zeroed block without running a constructor, so pointers and counts not set
	// afterwards read as null or 0. A size larger than T leaves room for a payload or an array
	// behind it, and the block is recorded for the destructor to free.
	template <class T>
	T* New(size_t a_uiBytes = sizeof(T))
	{
		void* p = operator new(a_uiBytes);
		memset(p, 0, a_uiBytes);
		m_vecBlocks.push_back(p);
		return static_cast<T*>(p);
	}

	TParticleInit* Init(TINT32 a_iType)
	{
		TParticleInit* pInit = New<TParticleInit>();
		// The 12-byte header and eight 4-byte floats make the 44 bytes declared in m_uiSize. Float
		// i holds i + 1, so index 6 starts as 7.
		TParticleInitData* pData = New<TParticleInitData>(12 + 32);
		pData->m_iType = a_iType;
		pData->m_uiSize = 44;
		for (int i = 0; i < 8; i++) pData->SetFloat(i, float(i + 1));
		pInit->m_pData = pData;
		return pInit;
	}

	TParticleKeyframeTimeline* ColourKeys(const std::vector<TUINT32>& a_vecColours)
	{
		TParticleKeyframeTimeline* pTimeline = New<TParticleKeyframeTimeline>();
		// Each entry is a 32-bit record pointer, hence 4 bytes per key: two colours need 8 bytes.
		TPtr32<TParticleKeyframe>* pKeys = New<TPtr32<TParticleKeyframe>>(4 * a_vecColours.size());
		for (size_t i = 0; i < a_vecColours.size(); i++) {
			TParticleKeyframe* pKey = New<TParticleKeyframe>();
			TParticleKeyframeData* pData = New<TParticleKeyframeData>();
			pData->m_iType = TParticleKeyframe::KEYFRAMETYPE_COL;
			pData->m_auiPayload[0] = a_vecColours[i];
			pKey->m_pData = pData;
			pKeys[i] = pKey;
		}
		pTimeline->m_aLoopKeyframes = pKeys;
		pTimeline->m_iNumLoopKeyframes = TINT32(a_vecColours.size());
		return pTimeline;
	}

	TParticleEffect* m_pEffect;
	TParticleEffectSystem* m_pSystems;
	std::vector<void*> m_vecBlocks;
};

// Short names for the initialiser types used in the tables below. The first three describe
// emission shapes, the last two a fixed float and a float range.
constexpr TINT32 HELPER_BOX = TParticleInit::TYPEV4_RANGE;
constexpr TINT32 SIZE = TParticleInit::TYPEV4_RANDOMDIR2;
constexpr TINT32 AREA = TParticleInit::TYPEV4_BOXSURFACE;
constexpr TINT32 FIXED = TParticleInit::TYPEFLOAT_FIXED;
constexpr TINT32 RANGE = TParticleInit::TYPEFLOAT_RANGE;

TEST(AParticleEffectHelperTest, SetColourTakesRGBKeepsEveryAlphaAndFiltersByNamePrefixInAnyCase)
{
	EffectBuilder oEffect({{"PaintSplash", 5, HELPER_BOX, FIXED}, {"paintDrops", 5, HELPER_BOX, FIXED}, {"BigPaint", 5, HELPER_BOX, FIXED}});
	EXPECT_EQ(AParticleEffectHelper::SetColour(oEffect.Effect(), 0x00AABBCC, "PAINT"), 3);
	for (int s : {0, 1}) {
		// Only the low 24 bits change: 0x80102030 with 0x00AABBCC gives 0x80AABBCC, and the second
		// key goes from 0xC0000000 to 0xC0AABBCC.
		EXPECT_EQ(oEffect.Colour(s), 0x80AABBCCu) << s;
		EXPECT_EQ(oEffect.Key(s, 0), 0x00AABBCCu) << s;
		EXPECT_EQ(oEffect.Key(s, 1), 0xC0AABBCCu) << s;
	}
	// "BigPaint" contains the word but does not start with it, so the filter leaves its colour as
	// built.
	EXPECT_EQ(oEffect.Colour(2), 0x80102030u);
	// A null filter selects every system. The 0xFF alpha passed in is ignored, so the third system
	// ends at 0x80010203.
	AParticleEffectHelper::SetColour(oEffect.Effect(), 0xFF010203, nullptr);
	EXPECT_EQ(oEffect.Colour(2), 0x80010203u);
}

TEST(AParticleEffectHelperTest, ScaleCountTruncatesAndReturnsTheLargestNewCount)
{
	EffectBuilder oSource({{"a", 5, HELPER_BOX, FIXED}, {"b", 9, HELPER_BOX, FIXED}});
	EffectBuilder oDest({{"a", 0, HELPER_BOX, FIXED}, {"b", 0, HELPER_BOX, FIXED}});
	// 5 * 0.5 = 2.5 becomes 2. The filter "a" leaves system b at its count of 0.
	EXPECT_EQ(AParticleEffectHelper::ScaleCount(oSource.Effect(), oDest.Effect(), 0.5f, "a"), 2);
	EXPECT_EQ(oDest.Settings(1)->m_iMaxNumParticles, 0);
	// Counts are taken from the source each time, so the earlier result does not compound: 5 gives
	// 2, 9 gives 4.5 cut to 4, and the larger one is returned.
	EXPECT_EQ(AParticleEffectHelper::ScaleCount(oSource.Effect(), oDest.Effect(), 0.5f, nullptr), 4);
	EXPECT_EQ(AParticleEffectHelper::ScaleCount(oSource.Effect(), oDest.Effect(), 0.0f, nullptr), 0);
	// No system name starts with "c", so nothing is scaled and the result is 0.
	EXPECT_EQ(AParticleEffectHelper::ScaleCount(oSource.Effect(), oDest.Effect(), 1.0f, "c"), 0);
	VarenTest::AssertCapture oCapture;
	// SetCount expects an effect with a single system. With two it raises the assertion, yet still
	// writes the first system's count.
	AParticleEffectHelper::SetCount(oDest.Effect(), 3);
	EXPECT_TRUE(oCapture.Saw("1 == a_pEffect->GetNumSystems()"));
	EXPECT_EQ(oDest.Settings(0)->m_iMaxNumParticles, 3);
}

TEST(AParticleEffectHelperTest, EmissionAreasFollowTheirTypeAndANegativeYLeavesYAlone)
{
	EffectBuilder oEffect({{"box", 1, HELPER_BOX, FIXED}, {"area", 1, AREA, FIXED}, {"size", 1, SIZE, FIXED}});
	AParticleEffectHelper::SetEmissionArea(oEffect.Effect(), 3.0f, -1.0f, 4.0f);
	// The box keeps its minimum in floats 0 to 2 and its maximum in 4 to 6. X becomes -3 and 3, Z
	// becomes -4 and 4, while Y keeps 2 and 6 because the argument is negative; floats 3 and 7
	// keep 4 and 8.
	const float afBox[8] = {-3, 2, -4, 4, 3, 6, 4, 8};
	for (int i = 0; i < 8; i++) EXPECT_EQ(oEffect.Emission(0)->GetFloat(i), afBox[i]) << i;
	// This type takes the extent itself, not a minimum and maximum, so X is written once as 3.
	EXPECT_EQ(oEffect.Emission(1)->GetFloat(0), 3.0f);
	EXPECT_EQ(oEffect.Emission(1)->GetFloat(1), 2.0f);
	// The size type is skipped by SetEmissionArea and still holds its built value; only
	// SetEmissionSize changes it.
	EXPECT_EQ(oEffect.Emission(2)->GetFloat(0), 1.0f);
	AParticleEffectHelper::SetEmissionSize(oEffect.Effect(), 9.0f);
	EXPECT_EQ(oEffect.Emission(2)->GetFloat(0), 9.0f);

	EffectBuilder oBase({{"box", 1, HELPER_BOX, FIXED}, {"area", 1, AREA, FIXED}, {"size", 1, SIZE, FIXED}});
	// The factors apply to the base effect's values and the results go to the first effect. Box
	// float 0 becomes 1 * 2 = 2, although the first effect held -3 there, and float 6 becomes 7 *
	// 10 = 70.
	AParticleEffectHelper::ScaleEmissionArea(oEffect.Effect(), oBase.Effect(), TVector3(2.0f, -1.0f, 10.0f));
	EXPECT_EQ(oEffect.Emission(0)->GetFloat(0), 2.0f);
	EXPECT_EQ(oEffect.Emission(0)->GetFloat(1), 2.0f);
	EXPECT_EQ(oEffect.Emission(0)->GetFloat(6), 70.0f);
	EXPECT_EQ(oEffect.Emission(1)->GetFloat(2), 30.0f);
}

TEST(AParticleEffectHelperTest, FloatInitialisersReadAndWriteByType)
{
	// The third system puts a vector type in the float slot, to cover a type that is neither fixed
	// nor a range.
	EffectBuilder oEffect({{"fixed", 1, HELPER_BOX, FIXED}, {"range", 1, HELPER_BOX, RANGE}, {"other", 1, HELPER_BOX, HELPER_BOX}});
	float fMin = -1.0f, fMax = -1.0f;
	// A fixed initialiser has one value, so minimum and maximum both receive the first float, 1.
	// The range below reads the first two, 1 and 2.
	EXPECT_EQ(AParticleEffectHelper::GetFloatInit(oEffect.Effect(), 0, &fMin, &fMax), FIXED);
	EXPECT_EQ(fMin, 1.0f);
	EXPECT_EQ(fMax, 1.0f);
	EXPECT_EQ(AParticleEffectHelper::GetFloatInit(oEffect.Effect(), 1, &fMin, &fMax), RANGE);
	EXPECT_EQ(fMax, 2.0f);
	fMin = fMax = -1.0f;
	// For another type the call still returns that type but leaves the outputs untouched, so a
	// caller must check the result before using them.
	EXPECT_EQ(AParticleEffectHelper::GetFloatInit(oEffect.Effect(), 2, &fMin, &fMax), HELPER_BOX);
	EXPECT_EQ(fMin, -1.0f);
	AParticleEffectHelper::SetFloatInit(oEffect.Effect(), 5.0f, 6.0f, RANGE);
	// SetFloatInit replaces the type along with the values: system 0 was fixed and now reads back
	// as a range from 5 to 6.
	EXPECT_EQ(AParticleEffectHelper::GetFloatInit(oEffect.Effect(), 0, &fMin, &fMax), RANGE);
	EXPECT_EQ(fMin, 5.0f);
	EXPECT_EQ(fMax, 6.0f);
	VarenTest::AssertCapture oCapture;
	// Index 3 is one past the last of three systems; the call asserts and returns -1.
	EXPECT_EQ(AParticleEffectHelper::GetFloatInit(oEffect.Effect(), 3, &fMin, &fMax), -1);
	EXPECT_TRUE(oCapture.Saw("a_iSystem < a_pEffect->GetNumSystems()"));
}

} // namespace
