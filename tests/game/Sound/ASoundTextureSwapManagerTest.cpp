// Texture-swap sounds on the kit's null output: the sample sound project with the groups
// "physics/impacts" (one-shots "impact" and "impact_soft") and "physics/slides" (a loop
// "slide"), the writer's table, and three stand-in textures found by name ("swap_red",
// "swap_blue", and the invalid texture for any other name).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Math/TVector4.h"
#include "engine/Sound/TSound.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/TextureSwapSoundWriter.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace {

constexpr TINT kTextureSwapSoundBlockSize = 32 * 1024 * 1024;
// Stand-ins: only their addresses are compared.
alignas(16) unsigned char s_aTextureSwapSoundFakes[3][16];

Varen::TTexture* TextureSwapSoundFake(int a_iIndex)
{
	return reinterpret_cast<Varen::TTexture*>(s_aTextureSwapSoundFakes[a_iIndex]);
}

// The requesters the fake was asked for.
std::vector<std::string> s_vecTextureSwapSoundRequesters;

// Stands in for the texture lookup given to ResolveTextures. An unknown name gets the third fake
// and not null, so the manager sees a non-null texture for a name that was not found.
Varen::TTexture* FindTextureSwapSoundFake(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	s_vecTextureSwapSoundRequesters.push_back(a_szRequester);
	if (std::strcmp(a_szName, "swap_red") == 0) return TextureSwapSoundFake(0);
	if (std::strcmp(a_szName, "swap_blue") == 0) return TextureSwapSoundFake(1);
	return TextureSwapSoundFake(2);
}

class TextureSwapSoundTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		// The file manager is a singleton that may already exist, so the fixture remembers whether
		// it made it and destroys just its own.
		m_bOwnFileManager = !Varen::TFileManager::IsSingletonCreated();
		if (m_bOwnFileManager) {
			ASSERT_TRUE(Varen::TFileManager::Create());
		}
		VarenFormats::KitPackProject oProject = SampleData::SoundProject();
		VarenFormats::KitPackEvent oOneShot;
		VarenFormats::KitPackEvent oLoop;
		// Keeps the last looping and the last one-shot event of the sample project. Reusing them
		// gives the new groups events that already fit the project's bank.
		for (const VarenFormats::KitPackGroup& rGroup : oProject.m_vecGroups)
			for (const VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) (rEvent.m_bLoop ? oLoop : oOneShot) = rEvent;
		ASSERT_TRUE(oLoop.m_bLoop && !oOneShot.m_bLoop);
		// The two one-shots differ in name alone.
		VarenFormats::KitPackEvent oSoft = oOneShot;
		oOneShot.m_strName = "impact";
		oSoft.m_strName = "impact_soft";
		oLoop.m_strName = "slide";
		oProject.m_vecGroups.push_back({"physics/impacts", {oOneShot, oSoft}});
		oProject.m_vecGroups.push_back({"physics/slides", {oLoop}});
		// The relative paths resolve inside the temporary working folder, and the absolute media
		// path given to the kit below names the same place.
		std::filesystem::create_directories("Sound/EN");
		WriteFile("Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
		WriteFile(SampleData::SOUND_BANK_PATH, VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));

		ASSERT_TRUE(m_oKit.Start(kTextureSwapSoundBlockSize, (m_oFolder.Path() + "/Sound/EN/").c_str()));
		m_pSound = m_oKit.Get();
		ASSERT_NE(m_oKit.Load("Plom07.fev"), nullptr);
	}

	void TearDown() override
	{
		// The manager goes before the sound and the file manager, the reverse of the order in
		// which they were set up.
		m_pManager.reset();
		m_oKit.Stop();
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	static void WriteFile(const std::string& a_strPath, const std::vector<uint8_t>& a_rvecBytes)
	{
		// The stream is a temporary, so the file is flushed and closed when the statement ends and
		// can be read by the next one.
		std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_rvecBytes.data()), std::streamsize(a_rvecBytes.size()));
	}

	void Make(const std::vector<uint8_t>& a_rvecFile)
	{
		WriteFile("swap.vrb", a_rvecFile);
		// make_unique builds the new manager before the assignment frees the old one, so without
		// this reset both would be alive for a moment.
		m_pManager.reset();
		m_pManager = std::make_unique<ASoundTextureSwapManager>("swap.vrb");
	}

	// The playing instances of a group's event.
	int Playing(const char* a_szGroup, const char* a_szEvent) const
	{
		// The event is fetched for information, which starts no instance and so leaves the count
		// alone. A failed lookup gives -1, which keeps a misspelt group or event from passing as a
		// silent one.
		FMOD::EventProject* pProject = nullptr;
		FMOD::EventGroup* pGroup = nullptr;
		FMOD::Event oEvent;
		FMOD_EVENT_INFO oInfo {};
		if (m_pSound->GetEventSystem()->getProjectByIndex(0, &pProject) != FMOD_OK || pProject->getGroup(a_szGroup, false, &pGroup) != FMOD_OK ||
		    pGroup->getEvent(a_szEvent, FMOD_EVENT_INFOONLY, &oEvent) != FMOD_OK || oEvent.getInfo(nullptr, nullptr, &oInfo) != FMOD_OK)
			return -1;
		return oInfo.instancesactive;
	}

	// Playing instances of impact, impact_soft and slide.
	std::vector<int> PlayingEvents() const
	{
		return {Playing("physics/impacts", "impact"), Playing("physics/impacts", "impact_soft"), Playing("physics/slides", "slide")};
	}

	VarenTest::TempWorkingFolder m_oFolder;
	TBOOL m_bOwnFileManager = TFALSE;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	std::unique_ptr<ASoundTextureSwapManager> m_pManager;
};

TEST_F(TextureSwapSoundTest, ASwappedTexturePlaysEveryOneShotEntryOfIt)
{
	Make(VarenFormats::MakeTextureSwapSoundFile(VarenFormats::MakeBasicTextureSwapSounds()));
	ASSERT_TRUE(m_pManager->IsLoaded());
	const Varen::TVector4 vHero(1.0f, 0.0f, 2.0f, 1.0f);
	m_pManager->OnTextureSwapped(TextureSwapSoundFake(0), vHero);
	EXPECT_EQ((std::vector<int> {0, 0, 0}), PlayingEvents()); // textures not resolved yet

	s_vecTextureSwapSoundRequesters.clear();
	m_pManager->ResolveTextures(&FindTextureSwapSoundFake);
	ASSERT_FALSE(s_vecTextureSwapSoundRequesters.empty());
	// ResolveTextures is called above without naming a requester, yet the finder has to receive
	// the path of this file.
	EXPECT_EQ(s_vecTextureSwapSoundRequesters[0], __FILE__) << "the class that asked, not the manager";
	m_pManager->OnTextureSwapped(TextureSwapSoundFake(0), vHero);
	EXPECT_EQ((std::vector<int> {1, 1, 0}), PlayingEvents()); // the loop entry is not started
	m_pManager->OnTextureSwapped(TextureSwapSoundFake(1), vHero);
	// Blue has an entry for impact but none for impact_soft, so the first count alone goes from 1
	// to 2. The instance started by the red swap still counts as playing.
	EXPECT_EQ((std::vector<int> {2, 1, 0}), PlayingEvents());
	// "swap_none" resolved to the invalid texture, which no swap passes in; nor does null.
	m_pManager->OnTextureSwapped(nullptr, vHero);
	EXPECT_EQ((std::vector<int> {2, 1, 0}), PlayingEvents());
}

TEST_F(TextureSwapSoundTest, AMissingOrMalformedTablePlaysNothing)
{
	{
		VarenTest::LogCapture oLog;
		// Built directly because Make would write the file first. A missing table is accepted
		// without an error line, whereas each malformed one below must log exactly one.
		m_pManager = std::make_unique<ASoundTextureSwapManager>("missing.vrb");
		EXPECT_FALSE(m_pManager->IsLoaded());
		EXPECT_TRUE(oLog.Errors().empty());
	}
	for (const VarenFormats::TextureSwapSoundVariant& rVariant : VarenFormats::MakeMalformedTextureSwapSounds()) {
		SCOPED_TRACE(rVariant.m_strName);
		VarenTest::LogCapture oLog;
		Make(rVariant.m_vecFile);
		EXPECT_FALSE(m_pManager->IsLoaded());
		EXPECT_EQ(1u, oLog.Errors().size());
		// A manager that refused its table must still accept both calls, since its callers need
		// not ask IsLoaded first.
		m_pManager->ResolveTextures(&FindTextureSwapSoundFake);
		m_pManager->OnTextureSwapped(TextureSwapSoundFake(0), Varen::TVector4(1.0f, 0.0f, 0.0f, 1.0f));
		m_pManager.reset();
	}
}

} // namespace
