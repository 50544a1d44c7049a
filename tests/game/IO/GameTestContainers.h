#pragma once
// In-memory asset containers for the game's tests: while a ContainerFiles is alive, every
// TVRB load is served from the images added to it by file name (one section, pointer words
// relocated against the section, symbols). Unknown names fail as a missing file.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "game/IO/AAssetLoader.h"
#include "tools/formats/RecordImage.h"

namespace GameTest {

// One section's records; an image of no bytes is served as four zero bytes.
using ContainerImage = VarenFormats::RecordImage;

class ContainerFiles
{
public:
	ContainerFiles();
	~ContainerFiles();

	void Add(const std::string& a_strName, const ContainerImage& a_rImage);
	// Names asked for, in order.
	const std::vector<std::string>& Loads() const { return m_vecLoads; }

private:
	static TINT Read(Varen::TVRB& a_rVRB, const TCHAR* a_szFileName);

	static ContainerFiles* ms_pCurrent;
	std::map<std::string, ContainerImage> m_mapImages;
	std::vector<std::string> m_vecLoads;
};

// An asset loader driven by the test: Complete runs the oldest queued load.
class FakeAssetLoader final : public AAssetLoader
{
public:
	FakeAssetLoader() { AAssetLoader::Set(this); }
	~FakeAssetLoader();

	Request* QueueLoad(Varen::TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
	                   void* a_pUserData) override;
	TBOOL IsFinished(const Request* a_pRequest) const override;
	void FreeRequest(Request* a_pRequest) override;

	// Runs the oldest load that has not run; false when none is left.
	bool Complete();
	int NumQueued() const { return static_cast<int>(m_vecJobs.size()); }
	const std::string& PathOf(int a_iIndex) const { return m_vecJobs[a_iIndex]->m_strPath; }
	// How many more requests it accepts.
	int m_iFreeJobs = 256;

private:
	struct Job : Request
	{
		Varen::TVRB* m_pVRB;
		std::string m_strPath;
		t_OnLoaded m_fnOnLoaded;
		void* m_pUserData;
		bool m_bFinished;
		bool m_bFreed;
	};
	std::vector<Job*> m_vecJobs;
};

} // namespace GameTest
