#pragma once
// The hero's default properties, written to a file in memory and loaded for as long as the
// object lives: the start of every hero benchmark scene.

#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/RecordImage.h"

class BenchHeroProperties
{
public:
	BenchHeroProperties()
	{
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, VarenFormats::DefaultPlomProperties());
		m_vecBytes = oImage.ToVRB();
		VarenTest::UseArena(m_oVRB);
		m_bLoaded = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == Varen::TVRB::ERROR_OK &&
		            APlomProperties::Load(&m_oVRB);
	}
	~BenchHeroProperties()
	{
		APlomProperties::Unload();
		m_oVRB.Close();
	}
	BenchHeroProperties(const BenchHeroProperties&) = delete;
	BenchHeroProperties& operator=(const BenchHeroProperties&) = delete;

	bool IsLoaded() const { return m_bLoaded; }

private:
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	Varen::TVRB m_oVRB;
	bool m_bLoaded = false;
};
