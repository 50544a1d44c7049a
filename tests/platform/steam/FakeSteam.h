#pragma once
// Loads the fake store library (tests/platform/steam/fake) through the game's loader for one case,
// with its remote storage in a fresh temporary folder, and reaches its test controls. Without a
// variant the loader finds no library. The case's last act restores the program's folder.

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "platform/steam/SteamLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {

class FakeSteam
{
public:
	// a_szVariant: "full", "missing_export", or null for a folder without the library.
	explicit FakeSteam(const char* a_szVariant, uint64_t a_uiGameID)
	    : m_strStorage(UniqueTempFileName("steam_storage")), m_pHandle(nullptr)
	{
		std::filesystem::create_directories(m_strStorage);
		std::string strFolder = a_szVariant != nullptr ? std::string(VAREN_STEAM_FAKE_DIR) + "/" + a_szVariant : m_strStorage;
		Steam::SetLibraryFolder(strFolder.c_str());
		Steam::LoadSteamLibrary();
		// The loader's own handle, shared; null when the loader refused the library.
		if (Steam::IsSteamLoaded()) m_pHandle = dlopen((strFolder + "/" + Steam::LIBRARY_NAME).c_str(), RTLD_NOW | RTLD_NOLOAD);
		if (m_pHandle != nullptr) Get<void (*)(const char*, uint64_t)>("FakeSteam_Reset")(m_strStorage.c_str(), a_uiGameID);
	}
	~FakeSteam()
	{
		if (m_pHandle != nullptr) dlclose(m_pHandle);
		Steam::SetLibraryFolder(nullptr);
		std::filesystem::remove_all(m_strStorage);
	}
	FakeSteam(const FakeSteam&) = delete;
	FakeSteam& operator=(const FakeSteam&) = delete;

	template <typename F>
	F Get(const char* a_szExport) const
	{
		return reinterpret_cast<F>(dlsym(m_pHandle, a_szExport));
	}

	const std::string& GetStorageFolder() const { return m_strStorage; }

private:
	std::string m_strStorage;
	void* m_pHandle;
};

// Collects the log lines and debugger texts written while it lives.
class TextCapture
{
public:
	TextCapture()
	{
		s_pActive = this;
		Varen::TDebug_AddOutputCallback(&CollectDebug);
	}
	~TextCapture()
	{
		Varen::TDebug_RemoveOutputCallback(&CollectDebug);
		s_pActive = nullptr;
	}
	TextCapture(const TextCapture&) = delete;
	TextCapture& operator=(const TextCapture&) = delete;

	// Whether some line contains a_strText.
	bool Has(const std::string& a_strText) const
	{
		if (m_oLog.Saw(a_strText.c_str())) return true;
		for (const std::string& rLine : m_vecDebugLines) {
			if (rLine.find(a_strText) != std::string::npos) return true;
		}
		return false;
	}
	// Log lines of the level that contain a_szText.
	size_t LogCount(TINT a_iLevel, const char* a_szText) const { return m_oLog.Count(a_iLevel, a_szText); }

private:
	static void CollectDebug(const TCHAR* a_szText) { s_pActive->m_vecDebugLines.push_back(a_szText); }

	LogCapture m_oLog;
	std::vector<std::string> m_vecDebugLines;
	inline static TextCapture* s_pActive = nullptr;
};

} // namespace VarenTest
