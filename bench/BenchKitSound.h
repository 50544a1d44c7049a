#pragma once
// A sound benchmark's run: a temporary working folder with "Data/Sound/EN", the file manager,
// and the engine sound system on the audio kit's null output with that folder as media path.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/File/TFileManager.h"
#include "engine/Sound/TSound.h"
#include "tests/game/Sound/KitTestSound.h"

class BenchKitSound
{
public:
	// Makes the folder "/tmp/varen_bench_<a_szName>_XXXXXX" and works in it.
	explicit BenchKitSound(const char* a_szName)
	{
		std::string strFolder = std::string("/tmp/varen_bench_") + a_szName + "_XXXXXX";
		if (mkdtemp(strFolder.data()) == nullptr || chdir(strFolder.c_str()) != 0) std::abort();
		m_strFolder = strFolder;
		std::filesystem::create_directories("Data/Sound/EN");
	}

	~BenchKitSound()
	{
		m_oKit.Stop();
		Varen::TFileManager::Destroy();
		std::filesystem::remove_all(m_strFolder);
	}

	// Once the files are written: the file manager, and the sound system on a_iBlockSize bytes
	// (a_iSpeakerMode as KitTestSound::Start) with the project a_szProject loaded when given.
	void Start(int a_iBlockSize, int a_iSpeakerMode = -1, const char* a_szProject = nullptr)
	{
		Varen::TFileManager::Create();
		if (!m_oKit.Start(a_iBlockSize, "Data/Sound/EN/", a_iSpeakerMode)) std::abort();
		if (a_szProject != nullptr && m_oKit.Load(a_szProject) == nullptr) std::abort();
	}

	Varen::TSound* Sound() const { return m_oKit.Get(); }

private:
	std::string m_strFolder;
	VarenTest::KitTestSound m_oKit;
};
