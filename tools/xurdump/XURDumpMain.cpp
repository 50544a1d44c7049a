// Prints the element tree of XUI scene files (XURDump.h):
//
//   xurdump <file> ...
//
// A ".xur" file is read as a scene file; any other as an asset container whose "txui" assets
// are printed one after another. Exit code 0 when every file was read, 1 otherwise (the reader's
// Error lines say why).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "tools/xurdump/XURDump.h"

namespace {

constexpr unsigned MEMORY_SIZE = 256u * 1024 * 1024;

bool EndsWith(const std::string& a_strText, const std::string& a_strEnd)
{
	return a_strText.size() >= a_strEnd.size() && a_strText.compare(a_strText.size() - a_strEnd.size(), a_strEnd.size(), a_strEnd) == 0;
}

bool Dump(const std::string& a_strPath, std::string& a_rText)
{
	if (EndsWith(a_strPath, ".xur")) {
		std::ifstream oFile(a_strPath, std::ios::binary);
		const std::vector<char> vecBytes((std::istreambuf_iterator<char>(oFile)), std::istreambuf_iterator<char>());
		if (!oFile.good() && !oFile.eof()) return false;
		return XURDump::DumpFile(vecBytes.data(), uint32_t(vecBytes.size()), a_rText);
	}
	Varen::TVRB oContainer;
	if (oContainer.Load(a_strPath.c_str(), 0) != Varen::TVRB::ERROR_OK) return false;
	const bool bRead = XURDump::DumpContainer(oContainer, a_rText);
	oContainer.Close();
	return bRead;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2) {
		std::fprintf(stderr, "usage: xurdump <file> ...\n");
		return 1;
	}
	Varen::TMemory::InitParams oParams{0, MEMORY_SIZE};
	if (Varen::TMemory::Initialise(oParams) != 0 || !Varen::TFileManager::Create()) {
		std::fprintf(stderr, "xurdump: the engine's memory or file manager did not start\n");
		return 1;
	}
	bool bAllRead = true;
	for (int i = 1; i < argc; ++i) {
		std::string strText;
		const bool bRead = Dump(argv[i], strText);
		std::printf("== %s\n%s", argv[i], strText.c_str());
		if (!bRead) std::fprintf(stderr, "xurdump: %s could not be read\n", argv[i]);
		bAllRead = bAllRead && bRead;
	}
	Varen::TFileManager::Destroy();
	return bAllRead ? 0 : 1;
}
