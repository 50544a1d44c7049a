/*
 * Checks what keyframes do to a particle's colour, size, UV frame, mass and velocity. The fixture
 * owns one particle and a timeline over vectors of key data; UpdateAt sets the life and lets the
 * timeline pick the key. Colour and size are then read through TParticleKeyEffects, which blends
 * the stored value towards the current key by the particle's life, while UV, mass and velocity are
 * read straight from their streams. When a later key of the same kind takes over, the end value of
 * the segment before is written to the stream and becomes the new start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/Math/TRandom.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleKeyEffects.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"

namespace {

using Varen::TGenericParticles;
using Varen::TParticleKeyEffects;
using Varen::TParticleKeyframe;
using Varen::TParticleKeyframeData;
using Varen::TParticleKeyframeTimeline;
using Varen::TParticleKeyTarget;

// Payload words are raw 32-bit storage, so a float key value is passed by its bits and not
// converted: 2.0f becomes 0x40000000, not 2.
uint32_t KeyEffectsTestWord(float a_fValue)
{
	uint32_t uiWord;
	memcpy(&uiWord, &a_fValue, sizeof(uiWord));
	return uiWord;
}

// One particle with every stream the keys touch, and timelines of linear keys built as a
// library holds them.
class KeyEffectsTest : public ParticleTest::ParticleSystemFixture
{
protected:
	// For a colour or alpha key the value is a plain integer; for a size, UV or mass key it holds
	// the bits of a float.
	struct KeyEffectsKey
	{
		int32_t m_iType;
		float m_fTime;
		uint32_t m_uiValue;
	};

	void SetUp() override
	{
		ParticleSystemFixture::SetUp();
		m_pParticles = std::make_unique<TGenericParticles>();
		TGenericParticles& r = *m_pParticles;
		// The streams are grouped by class because the pointers in one braced list must share a
		// type; the key streams are of the same class as the colour.
		for (auto* pBuffer : {&r.m_auiColour, &r.m_apColourKey, &r.m_apSizeKey, &r.m_aiUVIndex}) pBuffer->SetSize(1);
		for (auto* pBuffer : {&r.m_afLife, &r.m_afSize, &r.m_afMass}) pBuffer->SetSize(1);
		r.m_avVelocity.SetSize(1);
		r.m_aui8EventKey.SetSize(1);
		r.m_auiColour[0] = 0xFFFFFFFFu;
		// Key 0 means that no key has taken hold of the particle yet, so its stored colour and
		// size are the start of the first blend.
		r.m_apColourKey[0] = 0;
		r.m_apSizeKey[0] = 0;
		r.m_aui8EventKey[0] = 0;
	}
	void TearDown() override
	{
		// The particles give up their streams before the base fixture is torn down, the reverse of
		// SetUp.
		m_pParticles.reset();
		ParticleSystemFixture::TearDown();
	}

	// Replaces the timeline built before. The vectors get their full size before the loop because
	// keys, data and pointers refer to each other by address, and a vector that grew later would
	// leave those addresses dangling.
	TParticleKeyframeTimeline* Timeline(std::initializer_list<KeyEffectsKey> a_lKeys)
	{
		m_vecKeyData.clear();
		m_vecKeys.clear();
		m_vecKeyData.resize(a_lKeys.size());
		m_vecKeys.resize(a_lKeys.size());
		m_vecKeyPointers.resize(a_lKeys.size());
		int i = 0;
		for (const KeyEffectsKey& rKey : a_lKeys) {
			TParticleKeyframeData& rData = m_vecKeyData[i];
			rData = {};
			rData.m_uiCurve = TParticleKeyframe::CURVE_LINEAR;
			rData.m_iType = rKey.m_iType;
			rData.m_fTime = rKey.m_fTime;
			rData.m_uiSize = sizeof(TParticleKeyframeData);
			rData.m_auiPayload[0] = rKey.m_uiValue;
			m_vecKeys[i] = {};
			m_vecKeys[i].m_pData = &rData;
			m_vecKeyPointers[i] = &m_vecKeys[i];
			i++;
		}
		m_oTimeline.m_aLoopKeyframes = m_vecKeyPointers.data();
		m_oTimeline.m_iNumLoopKeyframes = i;
		// The timeline's own Init is not called, so the keys are initialised and linked here. The
		// first key keeps a null previous key.
		for (int k = 0; k < i; k++) {
			m_vecKeys[k].Init();
			if (k > 0) m_vecKeys[k].m_pPrev = &m_vecKeys[k - 1];
		}
		return &m_oTimeline;
	}

	// The particle at the life, evaluated by the timeline as an update does.
	void UpdateAt(float a_fLife)
	{
		m_pParticles->m_afLife[0] = a_fLife;
		m_oTimeline.UpdateParticles(Target(), 0, 1);
	}
	TParticleKeyTarget Target()
	{
		return {m_pParticles.get(), &m_pParticles->m_afLife, &m_pParticles->m_aui8EventKey};
	}

	std::unique_ptr<TGenericParticles> m_pParticles;
	std::vector<TParticleKeyframeData> m_vecKeyData;
	std::vector<TParticleKeyframe> m_vecKeys;
	std::vector<Varen::TPtr32<TParticleKeyframe>> m_vecKeyPointers;
	TParticleKeyframeTimeline m_oTimeline{};
};

TEST_F(KeyEffectsTest, ColourKeysBlendFromTheBakedEndOfTheSegmentBefore)
{
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_COL, 0.5f, 0xFFFF0000u}, {TParticleKeyframe::KEYFRAMETYPE_COL, 1.0f, 0xFF0000FFu}});
	UpdateAt(0.25f);
	// Halfway from white to red: k = 128, 255 - 128 on green and blue.
	EXPECT_EQ(TParticleKeyEffects::GetKeyedColour(m_pParticles.get(), 0), 0xFFFF7F7Fu);
	// Taking over the second key stores red, the end of the first segment. Life 0.75 is halfway
	// from 0.5 to 1, so red falls from 255 to 127 and blue rises from 0 to 127.
	UpdateAt(0.75f);
	EXPECT_EQ(m_pParticles->m_auiColour[0], 0xFFFF0000u);
	EXPECT_EQ(TParticleKeyEffects::GetKeyedColour(m_pParticles.get(), 0), 0xFF7F007Fu);
	// Past the last key the particle keeps it, one step short of blue.
	UpdateAt(1.5f);
	EXPECT_EQ(TParticleKeyEffects::GetKeyedColour(m_pParticles.get(), 0), 0xFF0000FEu);
}

TEST_F(KeyEffectsTest, AlphaKeyBlendsOnlyTheAlpha)
{
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_ALPHA, 1.0f, 0u}});
	m_pParticles->m_auiColour[0] = 0xFF123456u;
	// Halfway to alpha 0 turns 255 into 127, which is 0x7F; the three colour bytes stay as stored.
	UpdateAt(0.5f);
	EXPECT_EQ(TParticleKeyEffects::GetKeyedColour(m_pParticles.get(), 0), 0x7F123456u);
}

TEST_F(KeyEffectsTest, SizeKeysScaleOrSetAndNeverReachZero)
{
	struct KeyEffectsSizeCase
	{
		int32_t m_iType;
		float m_fValue;
		float m_fLife;
		float m_fSize;
	};
	// From size 3, a scale of 2 at half life is 3 * 1.5 = 4.5 and at full life 3 * 2 = 6. A size
	// key of 1 at half life gives 3 + (1 - 3) * 0.5 = 2, and a target of 0 stops at 0.01.
	const KeyEffectsSizeCase aCases[] = {
	    {TParticleKeyframe::KEYFRAMETYPE_SIZESCALE, 2.0f, 0.5f, 4.5f},
	    {TParticleKeyframe::KEYFRAMETYPE_SIZESCALE, 2.0f, 1.0f, 6.0f},
	    {TParticleKeyframe::KEYFRAMETYPE_SIZE, 1.0f, 0.5f, 2.0f},
	    {TParticleKeyframe::KEYFRAMETYPE_SIZE, 0.0f, 1.0f, 0.01f},
	};
	for (const KeyEffectsSizeCase& rCase : aCases) {
		Timeline({{rCase.m_iType, 1.0f, KeyEffectsTestWord(rCase.m_fValue)}});
		m_pParticles->m_afSize[0] = 3.0f;
		// Clears the key left by the case before, so that each case starts from size 3 with no
		// key.
		m_pParticles->m_apSizeKey[0] = 0;
		UpdateAt(0.25f);
		// The life moves on without another update: the size is worked out from the life at the
		// time of reading, with the key the update recorded.
		m_pParticles->m_afLife[0] = rCase.m_fLife;
		EXPECT_FLOAT_EQ(TParticleKeyEffects::GetKeyedSize(m_pParticles.get(), 0), rCase.m_fSize)
		    << rCase.m_iType << " " << rCase.m_fValue << " at " << rCase.m_fLife;
	}
}

TEST_F(KeyEffectsTest, SizeScaleIsBakedWhenTheNextSizeKeyTakesOver)
{
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_SIZESCALE, 0.5f, KeyEffectsTestWord(2.0f)},
	          {TParticleKeyframe::KEYFRAMETYPE_SIZE, 1.0f, KeyEffectsTestWord(1.0f)}});
	m_pParticles->m_afSize[0] = 3.0f;
	UpdateAt(0.25f);
	UpdateAt(0.75f);
	// The first key's full scale is stored as 3 * 2 = 6, and the second key then blends halfway
	// from 6 to 1, which is 3.5.
	EXPECT_FLOAT_EQ(m_pParticles->m_afSize[0], 6.0f);
	EXPECT_FLOAT_EQ(TParticleKeyEffects::GetKeyedSize(m_pParticles.get(), 0), 3.5f);
}

TEST_F(KeyEffectsTest, UVFrameAndMassFollowTheKeyBefore)
{
	// A lone UV key changes nothing; the second takes the first key's frame.
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_UV, 0.5f, KeyEffectsTestWord(2.0f)}});
	m_pParticles->m_aiUVIndex[0] = 7;
	UpdateAt(0.25f);
	EXPECT_EQ(m_pParticles->m_aiUVIndex[0], 7u);
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_UV, 0.5f, KeyEffectsTestWord(2.9f)},
	          {TParticleKeyframe::KEYFRAMETYPE_UV, 1.0f, KeyEffectsTestWord(5.0f)}});
	// The frame 2.9 is cut to 2, not rounded to 3.
	UpdateAt(0.75f);
	EXPECT_EQ(m_pParticles->m_aiUVIndex[0], 2u);
	// A frame that is no integer is frame 0.
	m_vecKeyData[0].m_auiPayload[0] = KeyEffectsTestWord(-3.0f);
	UpdateAt(0.75f);
	EXPECT_EQ(m_pParticles->m_aiUVIndex[0], 0u);

	// Mass keys blend from the key before, or from the particle's mass; 0 is 0.01.
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_MASS, 0.5f, KeyEffectsTestWord(0.0f)},
	          {TParticleKeyframe::KEYFRAMETYPE_MASS, 1.0f, KeyEffectsTestWord(4.0f)}});
	m_pParticles->m_afMass[0] = 8.0f;
	m_pParticles->m_afLife[0] = 0.5f;
	m_oTimeline.InitParticles(Target(), 0, 1);
	EXPECT_FLOAT_EQ(m_pParticles->m_afMass[0], 0.01f);
	UpdateAt(0.75f);
	// The blend starts from the key's own 0, not from the stored 0.01: halfway to 4 is 2, where a
	// start at 0.01 would give 2.005.
	EXPECT_FLOAT_EQ(m_pParticles->m_afMass[0], 2.0f);
}

TEST_F(KeyEffectsTest, VelocityEventsFireOnceWhenLifePassesThem)
{
	Timeline({{TParticleKeyframe::KEYFRAMETYPE_REVERSEVELOCITY, 0.5f, 0u},
	          {TParticleKeyframe::KEYFRAMETYPE_RANDOMVELOCITY, 0.8f, 0u}});
	m_pParticles->m_avVelocity[0] = Varen::TVector4(1.0f, 2.0f, 3.0f, 7.0f);
	// Only the step from 0.4 to 0.6 passes the key at 0.5. Had the event fired again at 0.7, the
	// velocity would have its old signs back.
	for (float fLife : {0.4f, 0.6f, 0.7f}) {
		m_pParticles->m_afLife[0] = fLife;
		m_oTimeline.UpdateEvents(Target(), 0, 1);
	}
	EXPECT_TRUE(m_pParticles->m_avVelocity[0].IsEqual(Varen::TVector4(-1.0f, -2.0f, -3.0f, 7.0f)));

	Varen::TParticleRandom::ReseedAll(99);
	// ReseedAll gives a module the base seed plus the module's number, so this generator repeats
	// the draws of the velocity keys.
	Varen::TRandom oExpected(99 + Varen::TParticleRandom::MODULE_SYSTEMVELOCITYKEYS);
	// A braced list is evaluated from left to right, so the three draws are taken in the order x,
	// y, z.
	const float afDraws[3] = {oExpected.GetFloat2(), oExpected.GetFloat2(), oExpected.GetFloat2()};
	m_pParticles->m_afLife[0] = 0.9f;
	m_oTimeline.UpdateEvents(Target(), 0, 1);
	// The second call must do nothing; another firing would replace the velocity with draws four
	// to six.
	m_oTimeline.UpdateEvents(Target(), 0, 1);
	EXPECT_TRUE(m_pParticles->m_avVelocity[0].IsEqual(Varen::TVector4(afDraws[0], afDraws[1], afDraws[2], 7.0f)));
	// The stream holds the index of the next event, and 2 equals the number of keys, so none is
	// left.
	EXPECT_EQ(m_pParticles->m_aui8EventKey[0], 2u);
}

} // namespace
