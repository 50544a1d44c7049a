/*
 * Checks that cloning a particle effect yields a deep, independent copy and that deleting the
 * clone cleans up after it. A hand-built source effect supplies every kind of record the copy has
 * to follow, with recognisable values in each. The fixture keeps a particle system alive around
 * it, because clones register their settings with its effect manager and deleting a clone ends the
 * instances that play it. The tests compare source and clone record by record, edit one side and
 * look at the other, destroy the source first, and feed in records that are missing, short or of
 * the wrong type.
 */
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

typedef TGenericParticlesSettings CloneSettings;

constexpr TUINT32 COLOUR = 0x80102030;

// A library-like effect of two systems, every record a block of its own below 4 GiB: a system
// matrix, settings with two affectors, a position and a colour initialiser, both ramps, a quad
// record and a colour timeline, and a timeline of two particle-system keys. Freeing it poisons
// every block, so a copy that still pointed into it would be caught.
class LibraryEffect
{
public:
	// Builds both systems from the same recipe with values that depend on the index: matrix
	// entries 1 and 2, particle counts 10 and 20. A clone that mixed up its systems would fail the
	// comparison.
	LibraryEffect()
	{
		m_pEffect = New<TParticleEffect>();
		m_pEffect->m_uiVer = TParticleEffect::s_LatestVer;
		m_pEffect->m_szName = Text("Spark");
		m_pEffect->m_iNumSystems = 2;
		m_pEffect->m_iStealable = 1;
		m_pEffect->m_uiReserved = 0x5EED;
		// Unlike separate records, the systems must lie side by side, as they are reached by
		// index, so one block holds both. It too is freed through m_vecBlocks.
		TParticleEffectSystem* pSystems = New<TParticleEffectSystem>(2 * sizeof(TParticleEffectSystem));
		m_pEffect->m_pSystems = pSystems;
		for (int i = 0; i < 2; i++) {
			TMatrix44* pMatrix = New<TMatrix44>();
			*pMatrix = TMatrix44::IDENTITY;
			pMatrix->m_f41 = float(i + 1);
			pSystems[i].m_pMatrix = pMatrix;
			pSystems[i].m_pSettings = Settings(i == 0 ? "SparkCore" : "SparkTrail", 10 * (i + 1));
			// The system and its settings point to the same string, and the clone is expected to
			// keep that sharing.
			pSystems[i].m_szSettingsName = pSystems[i].m_pSettings->m_szName.Get();
			// Both keys start with a settings word of 0, so an address found there in the clone
			// can only have been written by cloning.
			pSystems[i].m_pTimeline = Timeline(TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM, {0, 0});
			pSystems[i].m_uiFlags = TParticleEffectSystem::FLAGS_TRANSWITHXFORM;
		}
	}

	~LibraryEffect()
	{
		for (void* p : m_vecBlocks) operator delete(p);
	}

	TParticleEffect* Effect() const { return m_pEffect; }

	// Hands out zeroed memory without running a constructor and keeps the block for the
	// destructor. Fields a test does not set therefore read as null or 0.
	template <class T>
	T* New(size_t a_uiBytes = sizeof(T))
	{
		void* p = operator new(a_uiBytes);
		memset(p, 0, a_uiBytes);
		m_vecBlocks.push_back(p);
		return static_cast<T*>(p);
	}

	const TCHAR* Text(const char* a_szText)
	{
		// The extra byte holds the terminator. The string belongs to this effect and ends with it.
		TCHAR* sz = New<TCHAR>(strlen(a_szText) + 1);
		strcpy(sz, a_szText);
		return sz;
	}

	// Keys of a type with a particle-system payload: settings, previous key, amount.
	TParticleKeyframeTimeline* Timeline(TINT32 a_iType, const std::vector<TUINT32>& a_vecWords)
	{
		TParticleKeyframeTimeline* pTimeline = New<TParticleKeyframeTimeline>();
		TPtr32<TParticleKeyframe>* pKeys = New<TPtr32<TParticleKeyframe>>(4 * a_vecWords.size());
		for (size_t i = 0; i < a_vecWords.size(); i++) {
			TParticleKeyframe* pKey = New<TParticleKeyframe>();
			// The record is a 20-byte header and three 4-byte payload words, 32 bytes in all. Only
			// the first word is filled here; the others stay 0.
			TParticleKeyframeData* pData = New<TParticleKeyframeData>(32);
			pData->m_iType = a_iType;
			pData->m_fTime = float(i);
			pData->m_uiSize = 32;
			pData->m_auiPayload[0] = a_vecWords[i];
			pKey->m_pData = pData;
			// Keys are made in order, so the previous entry is already in the array. The first key
			// has no predecessor and gets null.
			pKey->m_pPrev = i > 0 ? pKeys[i - 1].Get() : nullptr;
			// The type doubles as a marker in the operations table, letting a test see that the
			// table was copied.
			pKey->m_auiOperations[1] = TUINT32(a_iType);
			pKeys[i] = pKey;
		}
		pTimeline->m_aLoopKeyframes = pKeys;
		pTimeline->m_iNumLoopKeyframes = TINT32(a_vecWords.size());
		return pTimeline;
	}

	TParticleInit* Init(TINT32 a_iType, TUINT32 a_uiWord)
	{
		TParticleInit* pInit = New<TParticleInit>();
		TParticleInitData* pData = New<TParticleInitData>(44);
		pData->m_iType = a_iType;
		pData->m_uiSize = 44;
		// The payload is eight consecutive words, so 1 gives 1 to 8. For a colour only the first
		// word is the colour looked at by the tests.
		for (int i = 0; i < 8; i++) pData->m_auiPayload[i] = a_uiWord + TUINT32(i);
		pInit->m_pData = pData;
		// A stand-out value to compare after copying; nothing here calls it as a function.
		pInit->m_uiInitFunction = TUINT32(a_iType);
		return pInit;
	}

	TParticleAffector* Affector(TINT32 a_iType, float a_fParameter, TParticleAffector* a_pNext)
	{
		TParticleAffector* pAffector = New<TParticleAffector>();
		TParticleAffectorData* pData = New<TParticleAffectorData>(16);
		pData->m_iType = a_iType;
		pData->m_uiSize = 16;
		// The parameter goes directly behind the header, within the 16 bytes the record declares,
		// so it survives a copy only if the declared size is honoured.
		memcpy(pData + 1, &a_fParameter, 4);
		pAffector->m_pData = pData;
		pAffector->m_pNext = a_pNext;
		pAffector->m_uiApply = TUINT32(a_iType);
		return pAffector;
	}

	// Makes an opaque block filled with one byte value. Different fills, such as 0x11 and 0x22 for
	// the two ramps, reveal a copy taken from the wrong record.
	TUINT8* Record(TUINT32 a_uiSize, TUINT8 a_uiFill)
	{
		TUINT8* p = New<TUINT8>(a_uiSize);
		memset(p, a_uiFill, a_uiSize);
		return p;
	}

	CloneSettings* Settings(const char* a_szName, int a_iCount)
	{
		CloneSettings* pSettings = New<CloneSettings>();
		pSettings->m_uiVer = CloneSettings::s_LatestVer;
		pSettings->m_szName = Text(a_szName);
		pSettings->m_szMaterialName = Text("mat_spark");
		// Set although these settings are not of the model style, to show that the clone leaves
		// the name null.
		pSettings->m_szModelName = Text("model");
		pSettings->m_iMaxNumParticles = a_iCount;
		pSettings->m_fDrawDistance = 300.0f;
		pSettings->m_fRadius = 2.5f;
		pSettings->m_uiFlags = 0x80000008;
		pSettings->m_uiStreams = 1011;
		// The inner call runs first and makes the tail, so the list reads type 1, then type 3,
		// then null.
		pSettings->m_pAffectors = Affector(1, 0.5f, Affector(3, 9.8f, nullptr));
		pSettings->m_apInits[CloneSettings::INIT_POSITION] = Init(TParticleInit::TYPEV4_RANGE, 1);
		pSettings->m_apInits[CloneSettings::INIT_COLOUR] = Init(TParticleInit::TYPECOLOUR_FIXED, COLOUR);
		pSettings->m_pColourRamp = Record(CloneSettings::RAMP_SIZE, 0x11);
		pSettings->m_pSizeRamp = Record(CloneSettings::RAMP_SIZE, 0x22);
		pSettings->m_pQuadSettings = Record(CloneSettings::QUAD_SETTINGS_SIZE, 0x33);
		pSettings->m_apTimelines[CloneSettings::TIMELINE_COLOUR] =
		    Timeline(TParticleKeyframe::KEYFRAMETYPE_COL, {0x00FFFFFF, 0xC0000000});
		return pSettings;
	}

private:
	TParticleEffect* m_pEffect;
	std::vector<void*> m_vecBlocks;
};

// Lets a unique_ptr release a clone through DeleteClone, which also ends its instances and removes
// its settings from the manager. A plain delete would do neither.
struct CloneDeleter
{
	void operator()(TParticleEffect* a_pClone) const { TParticleEffect::DeleteClone(a_pClone); }
};
typedef std::unique_ptr<TParticleEffect, CloneDeleter> ClonePtr;

TUINT32 ColourOf(const TParticleEffect* a_pEffect, int a_iSystem)
{
	return a_pEffect->GetSystem(a_iSystem)->GetSettings()->GetInit(CloneSettings::INIT_COLOUR)->GetData()->m_auiPayload[0];
}

TUINT32 KeyColourOf(const TParticleEffect* a_pEffect, int a_iSystem, int a_iKey)
{
	const TParticleKeyframeTimeline* pKeys = a_pEffect->GetSystem(a_iSystem)->GetSettings()->GetTimeline(CloneSettings::TIMELINE_COLOUR);
	return pKeys->GetKeyframe(a_iKey)->GetData()->m_auiPayload[0];
}

// Finish callback that adds one to the int behind the user pointer. That int must outlive the
// instance, since the callback may run as late as the particle system's own end.
void CountEnd(TParticleEffectInstance*, void* a_pCount)
{
	++*static_cast<int*>(a_pCount);
}

// Members end in reverse order: the system first, whose end kills the instances still alive
// (calling their finish callbacks with the counts) while the effect they play still stands.
class TParticleEffectCloneTest : public ::testing::Test
{
protected:
	int m_iCloneEnds = 0;
	int m_iSourceEnds = 0;
	LibraryEffect m_oSource;
	// Four instances are enough for the largest use below, which is three. Clone receives no
	// manager as an argument, yet its settings show up in this system's manager.
	TParticleSystem m_oSystem{4};
};

TEST_F(TParticleEffectCloneTest, ACloneCopiesEveryRecordIntoBlocksOfItsOwn)
{
	const TParticleEffect* pSource = m_oSource.Effect();
	ClonePtr pClone(pSource->Clone());
	ASSERT_NE(pClone, nullptr);
	EXPECT_EQ(pClone->m_uiVer, TParticleEffect::s_LatestVer);
	EXPECT_STREQ(pClone->GetName(), "Spark");
	EXPECT_TRUE(pClone->IsStealable());
	EXPECT_EQ(pClone->m_uiReserved, 0x5EEDu);
	EXPECT_EQ(pClone->m_pNext.Get(), nullptr);
	// The clone is not entered in the effect list, although its settings can be found by name
	// further down.
	EXPECT_EQ(m_oSystem.GetEffectManager()->GetNumEffects(), 0);
	ASSERT_EQ(pClone->GetNumSystems(), 2);
	EXPECT_NE(pClone->m_pSystems.Get(), pSource->m_pSystems.Get());
	for (int i = 0; i < 2; i++) {
		SCOPED_TRACE(i);
		const TParticleEffectSystem* pFrom = pSource->GetSystem(i);
		const TParticleEffectSystem* pTo = pClone->GetSystem(i);
		EXPECT_NE(pTo->m_pMatrix.Get(), pFrom->m_pMatrix.Get());
		EXPECT_EQ(pTo->m_pMatrix->m_f41, float(i + 1));
		EXPECT_EQ(pTo->m_uiFlags, TUINT32(TParticleEffectSystem::FLAGS_TRANSWITHXFORM));
		const CloneSettings* pFromSettings = pFrom->GetSettings();
		const CloneSettings* pSettings = pTo->GetSettings();
		ASSERT_NE(pSettings, pFromSettings);
		EXPECT_STREQ(pTo->GetName(), i == 0 ? "SparkCore_copy" : "SparkTrail_copy");
		// Compares addresses, not text: the system and its settings must share one copied string,
		// as they do in the source.
		EXPECT_EQ(pSettings->m_szName.Get(), pTo->GetName());
		// The "_copy" suffix gives the settings a name different from the source's, so this lookup
		// reaches the clone's record.
		EXPECT_EQ(m_oSystem.GetEffectManager()->FindSettings(pTo->GetName()), pSettings);
		// Material and model names are shared; a model name only for the model style.
		EXPECT_EQ(pSettings->m_szMaterialName.Get(), pFromSettings->m_szMaterialName.Get());
		EXPECT_EQ(pSettings->m_szModelName.Get(), nullptr);
		EXPECT_EQ(pSettings->m_iMaxNumParticles, 10 * (i + 1));
		EXPECT_EQ(pSettings->m_uiFlags, 0x80000008u);
		EXPECT_EQ(pSettings->m_uiStreams, 1011u);
		EXPECT_EQ(pSettings->m_fRadius, 2.5f);
		// Affectors in the source order, each with its own data.
		const TParticleAffector* pAffector = pSettings->m_pAffectors;
		ASSERT_NE(pAffector, nullptr);
		EXPECT_NE(pAffector, pFromSettings->m_pAffectors.Get());
		EXPECT_NE(pAffector->m_pData.Get(), pFromSettings->m_pAffectors->m_pData.Get());
		EXPECT_EQ(pAffector->m_pData->m_iType, 1);
		EXPECT_EQ(pAffector->m_uiApply, 1u);
		ASSERT_NE(pAffector->m_pNext.Get(), nullptr);
		EXPECT_EQ(pAffector->m_pNext->m_pData->m_iType, 3);
		EXPECT_EQ(pAffector->m_pNext->m_pNext.Get(), nullptr);
		// Initialisers, ramps and style records.
		const TParticleInit* pInit = pSettings->GetInit(CloneSettings::INIT_POSITION);
		EXPECT_NE(pInit, pFromSettings->GetInit(CloneSettings::INIT_POSITION));
		EXPECT_NE(pInit->GetData(), pFromSettings->GetInit(CloneSettings::INIT_POSITION)->GetData());
		// 44 bytes cover the header and all eight payload words.
		EXPECT_EQ(memcmp(pInit->GetData(), pFromSettings->GetInit(CloneSettings::INIT_POSITION)->GetData(), 44), 0);
		EXPECT_EQ(pInit->m_uiInitFunction, TUINT32(TParticleInit::TYPEV4_RANGE));
		// The source has no size initialiser; an absent record must stay null instead of becoming
		// an empty one.
		EXPECT_EQ(pSettings->GetInit(CloneSettings::INIT_SIZE), nullptr);
		EXPECT_NE(pSettings->m_pQuadSettings.Get(), pFromSettings->m_pQuadSettings.Get());
		EXPECT_EQ(memcmp(pSettings->m_pQuadSettings.Get(), pFromSettings->m_pQuadSettings.Get(), CloneSettings::QUAD_SETTINGS_SIZE), 0);
		// Looking at the last byte shows that the ramp was copied to its full length.
		EXPECT_EQ(pSettings->m_pSizeRamp.Get()[CloneSettings::RAMP_SIZE - 1], 0x22);
		EXPECT_EQ(pSettings->m_pAxisSettings.Get(), nullptr);
		EXPECT_EQ(KeyColourOf(pClone.get(), i, 1), 0xC0000000u);
		// The system's keys play the copied settings, each after the copied key before it.
		const TParticleKeyframeTimeline* pTimeline = pTo->m_pTimeline;
		ASSERT_NE(pTimeline, pFrom->m_pTimeline.Get());
		ASSERT_EQ(pTimeline->GetNumKeyframes(), 2);
		const TParticleKeyframe* pFirst = pTimeline->GetKeyframe(0);
		const TParticleKeyframe* pSecond = pTimeline->GetKeyframe(1);
		EXPECT_EQ(pFirst->m_pPrev.Get(), nullptr);
		EXPECT_EQ(pSecond->m_pPrev.Get(), pFirst);
		EXPECT_EQ(pSecond->m_auiOperations[1], TUINT32(TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM));
		// The first payload word holds the address of the settings to play. Cloning has to rewrite
		// it to the copied settings, as a plain byte copy would leave the source's 0.
		EXPECT_EQ(pFirst->GetData()->m_auiPayload[0], TPtr32<const CloneSettings>::ToAddress(pSettings));
		// The second word names the previous key by address and must match the copied m_pPrev,
		// otherwise the key would refer to another record than its own link does.
		EXPECT_EQ(pSecond->GetData()->m_auiPayload[1], TPtr32<const TParticleKeyframe>::ToAddress(pFirst));
		// The addresses are written to the copied keys only; the source's word is still 0.
		EXPECT_EQ(pFrom->m_pTimeline->GetKeyframe(0)->GetData()->m_auiPayload[0], 0u);
	}
}

TEST_F(TParticleEffectCloneTest, EditsToACloneOrItsSourceStayOnTheirSide)
{
	TParticleEffect* pSource = m_oSource.Effect();
	ClonePtr pClone(pSource->Clone());
	// A second clone of the same source shows that clones are separate from each other as well as
	// from the source.
	ClonePtr pSecond(pSource->Clone());
	AParticleEffectHelper::SetColour(pClone.get(), 0x00AABBCC, nullptr);
	// Writes into the position payload, whose first word is 1 in the source. The loop below
	// expects that 1 still in the source and in the second clone.
	AParticleEffectHelper::SetEmissionAreaUniform(pClone.get(), 7.0f);
	pClone->GetSystem(0)->GetSettings()->m_iMaxNumParticles = 99;
	EXPECT_EQ(ColourOf(pClone.get(), 0), 0x80AABBCCu);
	EXPECT_EQ(KeyColourOf(pClone.get(), 1, 1), 0xC0AABBCCu);
	const TParticleEffect* apOthers[] = {pSource, pSecond.get()};
	for (const TParticleEffect* pOther : apOthers) {
		EXPECT_EQ(ColourOf(pOther, 0), COLOUR);
		EXPECT_EQ(KeyColourOf(pOther, 1, 1), 0xC0000000u);
		EXPECT_EQ(pOther->GetSystem(0)->GetSettings()->GetInit(CloneSettings::INIT_POSITION)->GetData()->m_auiPayload[0], 1u);
		EXPECT_EQ(pOther->GetSystem(0)->GetSettings()->m_iMaxNumParticles, 10);
	}
	// The other direction: the source is recoloured after cloning, and the clone keeps the colour
	// it was given earlier.
	AParticleEffectHelper::SetColour(pSource, 0x00010203, nullptr);
	EXPECT_EQ(ColourOf(pClone.get(), 1), 0x80AABBCCu);
}

TEST_F(TParticleEffectCloneTest, ACloneOutlivesItsSourceAndCanBeClonedAgain)
{
	ClonePtr pClone;
	{
		// The inner scope frees every block of the source before the clone is used, so any address
		// still leading back there would now dangle.
		LibraryEffect oShortLived;
		pClone.reset(oShortLived.Effect()->Clone());
	}
	// The source's blocks are freed; the clone reads and writes only its own.
	AParticleEffectHelper::SetColour(pClone.get(), 0x00445566, "SparkTrail");
	EXPECT_EQ(ColourOf(pClone.get(), 1), 0x80445566u);
	// Walks two links into the clone's affector list to check that the whole chain was copied, not
	// just its head.
	EXPECT_EQ(pClone->GetSystem(1)->GetSettings()->m_pAffectors->m_pNext->m_pData->m_iType, 3);
	// Copying a copy adds the suffix once more and starts from the edited state, so the new colour
	// 0x80445566 is carried along.
	ClonePtr pCopyOfCopy(pClone->Clone());
	EXPECT_STREQ(pCopyOfCopy->GetSystem(1)->GetName(), "SparkTrail_copy_copy");
	EXPECT_EQ(ColourOf(pCopyOfCopy.get(), 1), 0x80445566u);
	EXPECT_EQ(pCopyOfCopy->GetSystem(0)->m_pMatrix->m_f41, 1.0f);
}

TEST_F(TParticleEffectCloneTest, DeletingACloneKillsOnlyItsInstancesAndForgetsItsSettings)
{
	TParticleEffectManager* pManager = m_oSystem.GetEffectManager();
	// Held as a raw pointer because the test deletes the clone itself; an owning pointer would
	// delete it a second time.
	TParticleEffect* pClone = m_oSource.Effect()->Clone();
	// Two instances play the clone and one plays the source, each group with its own counter, so
	// the counts show whose instances were ended.
	for (int i = 0; i < 2; i++) pManager->CreateInstance(pClone)->SetCallback(&CountEnd, &m_iCloneEnds);
	pManager->CreateInstance(m_oSource.Effect())->SetCallback(&CountEnd, &m_iSourceEnds);
	ASSERT_EQ(pManager->GetNumUsedInstances(), 3);
	// Ends the clone's instances at once, without waiting for an update: the counter is 2 right
	// after the call, and the source's instance remains as the only one in use.
	TParticleEffect::DeleteClone(pClone);
	EXPECT_EQ(m_iCloneEnds, 2);
	EXPECT_EQ(m_iSourceEnds, 0);
	ASSERT_EQ(pManager->GetNumUsedInstances(), 1);
	EXPECT_EQ(pManager->GetFirstUsedInstance()->GetEffect(), m_oSource.Effect());
	EXPECT_EQ(pManager->FindSettings("SparkCore_copy"), nullptr);
	// Deleting null is allowed and does nothing that the test would notice.
	TParticleEffect::DeleteClone(nullptr);
}

TEST_F(TParticleEffectCloneTest, MissingAndShortRecordsCopyAsTheyStand)
{
	TParticleEffect* pSource = m_oSource.Effect();
	TParticleEffectSystem* pSystem = pSource->GetSystem(1);
	pSystem->m_pMatrix = nullptr;
	pSystem->m_pTimeline = nullptr;
	// The system keeps its own name pointer, so without settings to copy the clone still answers
	// "SparkCore", with no suffix.
	pSource->GetSystem(0)->m_pSettings = nullptr;
	// A key whose data is its header alone: the copy gets no settings word written past it.
	TParticleKeyframeTimeline* pShort = m_oSource.Timeline(TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM, {7});
	// Only the declared size shrinks; the block keeps its 32 bytes with 7 in the first payload
	// word. A copy that ignored m_uiSize would bring the 7 across.
	pShort->GetKeyframe(0)->GetData()->m_uiSize = 20;
	pSource->GetSystem(0)->m_pTimeline = pShort;
	ClonePtr pClone(pSource->Clone());
	EXPECT_EQ(pClone->GetSystem(0)->GetSettings(), nullptr);
	EXPECT_STREQ(pClone->GetSystem(0)->GetName(), "SparkCore");
	EXPECT_EQ(pClone->GetSystem(0)->m_pTimeline->GetKeyframe(0)->GetData()->m_auiPayload[0], 0u);
	// Absent matrix and timeline stay null, and they do not stop the settings of the same system
	// from being copied and renamed.
	EXPECT_EQ(pClone->GetSystem(1)->m_pMatrix.Get(), nullptr);
	EXPECT_EQ(pClone->GetSystem(1)->m_pTimeline.Get(), nullptr);
	EXPECT_STREQ(pClone->GetSystem(1)->GetName(), "SparkTrail_copy");

	TParticleEffect oEmpty{};
	// The count claims three systems while the array pointer is null. The clone reports 0, so a
	// loop over its systems does not touch a missing array.
	oEmpty.m_iNumSystems = 3;
	ClonePtr pEmpty(oEmpty.Clone());
	EXPECT_EQ(pEmpty->GetNumSystems(), 0);
}

TEST_F(TParticleEffectCloneTest, AKeyOfAnotherTypeInASystemTimelineIsReported)
{
	TParticleEffect* pSource = m_oSource.Effect();
	// A system timeline is expected to hold particle-system keys, whose words are addresses. A
	// colour key there must raise an assertion naming the expected type.
	pSource->GetSystem(0)->m_pTimeline = m_oSource.Timeline(TParticleKeyframe::KEYFRAMETYPE_COL, {0});
	VarenTest::AssertCapture oCapture;
	ClonePtr pClone(pSource->Clone());
	EXPECT_TRUE(oCapture.Saw("KEYFRAMETYPE_PARTICLESYSTEM"));
}

} // namespace
