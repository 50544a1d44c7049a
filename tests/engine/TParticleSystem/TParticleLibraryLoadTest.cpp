/*
 * Loads particle libraries built in memory through the particle system and checks what comes out
 * of them: settings, effects, materials, log lines and meshes. Library() is the well-formed base
 * for all but the mesh test; a test may alter its writer or set a fault on it, then passes it
 * through NewLibrary to LoadEffects and looks the records up by name in the managers. Playback
 * advances only by explicit Update steps. Tests end by unloading, after releasing any instance
 * they created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::TParticleEffect;
using Varen::TParticleEffectInstance;
using Varen::TParticleKeyframe;
using VarenFormats::ParticleLibraryWriter;

// SetCallback gets a plain function and a null user pointer, so the count has to live at file
// level. It outlasts a test, which is why it is zeroed before an instance is created.
int s_iLibraryLoadFinishes = 0;

void LibraryLoadFinished(TParticleEffectInstance*, void*)
{
	s_iLibraryLoadFinishes++;
}

class ParticleLibraryLoad : public ParticleTest::ParticleSystemFixture
{
protected:
	// A material, settings "sparks" over it (by another letter case) with an integer and a
	// colour initialiser and a colour timeline, and an effect "burst" whose one system plays
	// three keys over one second.
	static ParticleLibraryWriter Library()
	{
		ParticleLibraryWriter oWriter;
		ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = "Glow";
		oMaterial.m_strTexture = "white";
		oWriter.m_vecMaterials.push_back(oMaterial);
		ParticleLibraryWriter::Settings oSettings;
		oSettings.m_strName = "sparks";
		oSettings.m_strMaterial = "GLOW";
		// The slot and the initialiser's own number are separate: slot 5 holds number 20 with two
		// payload words, slot 6 number 21 with one.
		oSettings.m_aInits[5] = ParticleLibraryWriter::Init{20, {0, 4}};
		oSettings.m_aInits[6] = ParticleLibraryWriter::Init{21, {0xFFFFFFFFu}};
		ParticleLibraryWriter::Timeline oColours;
		// The third value of a key is its curve. The second key asks for curve 9, outside the
		// table, so loading even this well-formed library logs one error. A test that counts
		// errors has to allow for that line.
		oColours.m_vecKeys = {{1, 0.0f, 1, 0, {0xFFFFFFFFu}}, {1, 1.0f, 9, 0, {0xFF0000FFu}}};
		oSettings.m_aTimelines[1] = oColours;
		oWriter.m_vecSettings.push_back(oSettings);
		ParticleLibraryWriter::Effect oEffect;
		oEffect.m_strName = "burst";
		ParticleLibraryWriter::System oSystem;
		oSystem.m_strSettings = "sparks";
		// These keys use curve 1, which is in the table, so they log nothing. The last one, at
		// 1.0, decides when the effect ends.
		oSystem.m_oTimeline.m_vecKeys = {{8, 0.0f, 1, 0, ParticleLibraryWriter::SystemKeyPayload(1.0f)},
		                                 {8, 0.5f, 1, 0, ParticleLibraryWriter::SystemKeyPayload(1.0f)},
		                                 {8, 1.0f, 1, 0, ParticleLibraryWriter::SystemKeyPayload(0.0f)}};
		oEffect.m_vecSystems.push_back(oSystem);
		oWriter.m_vecEffects.push_back(oEffect);
		return oWriter;
	}
};

TEST_F(ParticleLibraryLoad, SettingsAndEffectsAreInitialisedAndPlayed)
{
	VarenTest::LogCapture oLog;
	ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(Library()), "library", TTRUE), 1);
	// Only the key whose curve lies outside the table is logged.
	ASSERT_EQ(oLog.Errors().size(), 1u);
	EXPECT_NE(oLog.Errors()[0].find("curve 9"), std::string::npos);

	Varen::TGenericParticlesSettings* pSettings = m_pSystem->GetEffectManager()->FindSettings("sparks");
	ASSERT_NE(pSettings, nullptr);
	// The material is spelt "Glow" in its record, "GLOW" in the settings and "glow" here; all
	// three have to reach the same object.
	EXPECT_EQ(pSettings->m_pMaterial.Get(), m_pSystem->GetMaterialManager()->FindMaterial("glow"));
	EXPECT_NE(pSettings->GetInit(5)->m_uiInitFunction, 0u);
	EXPECT_EQ(pSettings->GetTimeline(1)->GetKeyframe(0)->m_auiOperations[2], TParticleKeyframe::PARTICLE_COLOUR);
	// A curve outside the table was made linear when the timeline was initialised.
	EXPECT_EQ(pSettings->GetTimeline(1)->GetKeyframe(1)->GetData()->m_uiCurve, TParticleKeyframe::CURVE_LINEAR);

	// The effect's system plays its keys and ends once the last is passed.
	TParticleEffect* pEffect = m_pSystem->GetEffectManager()->FindEffect("burst");
	ASSERT_NE(pEffect, nullptr);
	s_iLibraryLoadFinishes = 0;
	Varen::TParticleEffectHandle hInstance = m_pSystem->GetEffectManager()->CreateInstance(pEffect);
	ASSERT_NE(hInstance, nullptr);
	hInstance->SetCallback(&LibraryLoadFinished, nullptr);
	// Keys at 0, 0.5 and 1: passed at 0.3, 0.6 and 1.2.
	for (int iFrame = 0; iFrame < 3; iFrame++) m_pSystem->Update(0.3f);
	// Three steps reach 0.9, short of the last key, so the instance still counts as used. The
	// fourth passes it, and that one Update both makes the callback and gives the instance back.
	EXPECT_EQ(s_iLibraryLoadFinishes, 0);
	EXPECT_EQ(m_pSystem->GetEffectManager()->GetNumUsedInstances(), 1);
	m_pSystem->Update(0.3f);
	EXPECT_EQ(s_iLibraryLoadFinishes, 1);
	EXPECT_EQ(m_pSystem->GetEffectManager()->GetNumUsedInstances(), 0);

	m_pSystem->ReleaseAll();
	m_pSystem->UnloadEffects();
	EXPECT_EQ(m_pSystem->GetEffectManager()->GetNumEffects(), 0);
	EXPECT_EQ(m_pSystem->GetMaterialManager()->GetMaterialCount(), 0);
}

// Settings whose material the library lacks are kept without one, so their particles are not
// drawn; the material is named once however many settings name it, and the effect still plays.
TEST_F(ParticleLibraryLoad, AMissingMaterialIsNamedOnceAndLeavesTheSettingsWithoutOne)
{
	ParticleLibraryWriter oWriter = Library();
	oWriter.m_vecSettings[0].m_strMaterial = "Smoke";
	// Copied after the material was changed, so both settings name the missing one and differ only
	// in letter case.
	ParticleLibraryWriter::Settings oEmbers = oWriter.m_vecSettings[0];
	oEmbers.m_strName = "embers";
	oEmbers.m_strMaterial = "SMOKE";
	oWriter.m_vecSettings.push_back(oEmbers);
	VarenTest::LogCapture oLog;
	ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(oWriter), "library", TTRUE), 1);
	// Comparing the whole list also rules out any other warning. The one line carries the spelling
	// of the first settings, so "SMOKE" is recognised as the name already reported.
	EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{"TGenericParticlesSettings: particle material 'Smoke' not found; "
	                                                    "the particles are not drawn"});
	for (const char* szSettings : {"sparks", "embers"}) {
		Varen::TGenericParticlesSettings* pSettings = m_pSystem->GetEffectManager()->FindSettings(szSettings);
		ASSERT_NE(pSettings, nullptr) << szSettings;
		EXPECT_EQ(pSettings->m_pMaterial.Get(), nullptr) << szSettings;
	}
	TParticleEffect* pEffect = m_pSystem->GetEffectManager()->FindEffect("burst");
	ASSERT_NE(pEffect, nullptr);
	// No handle is kept, yet the instance is still in use after the update: it does not need a
	// holder to go on playing. At 0.3 the last key is still ahead.
	ASSERT_NE(m_pSystem->GetEffectManager()->CreateInstance(pEffect), nullptr);
	m_pSystem->Update(0.3f);
	EXPECT_EQ(m_pSystem->GetEffectManager()->GetNumUsedInstances(), 1);
	m_pSystem->ReleaseAll();
	m_pSystem->UnloadEffects();
}

TEST_F(ParticleLibraryLoad, MalformedKeysAndInitialisersRefuseTheirRecord)
{
	using Fault = ParticleLibraryWriter::Fault;
	// Which record each fault costs. The two timeline faults hit the effect and leave the
	// settings; the initialiser fault hits the settings, and the effect is still found although
	// its system names them.
	struct LibraryFaultCase
	{
		Fault m_eFault;
		bool m_bSettingsKept;
		bool m_bEffectKept;
	};
	const LibraryFaultCase aCases[] = {
	    {Fault::KeyShortForType, true, false},
	    {Fault::TimelineCountPastEnd, true, false},
	    {Fault::InitShortForType, false, true},
	};
	for (const LibraryFaultCase& rCase : aCases) {
		ParticleLibraryWriter oWriter = Library();
		oWriter.m_eFault = rCase.m_eFault;
		VarenTest::LogCapture oLog;
		m_pSystem->LoadEffects(NewLibrary(oWriter), "library", TTRUE);
		// Only lines containing "refused" are counted, because the curve 9 key may log an error of
		// its own. The capture is made anew for each case, so counts do not add up across the
		// loop.
		EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "refused"), 1u) << int(rCase.m_eFault);
		EXPECT_EQ(m_pSystem->GetEffectManager()->FindSettings("sparks") != nullptr, rCase.m_bSettingsKept)
		    << int(rCase.m_eFault);
		EXPECT_EQ(m_pSystem->GetEffectManager()->FindEffect("burst") != nullptr, rCase.m_bEffectKept)
		    << int(rCase.m_eFault);
		// Empties the managers so that the next case's lookups cannot be answered by records from
		// this one.
		m_pSystem->UnloadEffects();
	}
}

TEST_F(ParticleLibraryLoad, FillingAMeshHandsTheNextLockANewOne)
{
	ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(Materials({0})), "library", TTRUE), 1);
	m_pSystem->Update(0.0f);
	Varen::TParticleMaterial* pMaterial = m_pSystem->GetMaterialManager()->FindMaterial("m0");
	ASSERT_NE(pMaterial, nullptr);
	Varen::TParticleMesh* pWriter = m_pSystem->LockMesh(512, 4, pMaterial);
	ASSERT_NE(pWriter, nullptr);
	// Taken while the writer is still locked. The meshes are compared, not the writers, since the
	// system may hand out the same writer again.
	const Varen::TSysMesh* pFirst = pWriter->GetMesh();
	// 512 vertices are 128 quads, and at six indices each that makes 768. This fills the mesh, so
	// the commit itself ends the lock.
	pWriter->Commit(512, 768);
	EXPECT_FALSE(pWriter->IsLocked());
	Varen::TParticleMesh* pNext = m_pSystem->LockMesh(4, 4, pMaterial);
	ASSERT_NE(pNext, nullptr);
	EXPECT_TRUE(pNext->IsLocked());
	EXPECT_NE(pNext->GetMesh(), pFirst);
	pNext->Commit(4, 6);
	// One quad leaves room in the mesh, so this commit does not end the lock and it has to be
	// released by hand.
	pNext->Unlock();
	m_pSystem->UnloadEffects();
}

} // namespace
